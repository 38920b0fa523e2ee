// Records of the expression and macro subsystem that the interpreter reads: letter variables,
// line macros, the macro execution state and the loop levels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

struct LetterVariable {
  std::int32_t defined = 0;  // non-zero = defined
  float kind = 0.0f;         // 0 value, 1000 counter, 1000 + var# sequence over that variable
  float value = 0.0f;        // for a sequence the data value at the current case
  float step = 0.0f;         // counter and FOR loop: the increment; sequence: the current case number;
                             // INDEX loop: the var# that holds the index values
  float end = 0.0f;          // counter and FOR loop: the end value; sequence: the last case; INDEX loop:
                             // the number of index values
};

struct LetterVariableTable {
  std::array<LetterVariable, 28> letters{};  // [1..26] A..Z, [27] the extra slot
};

struct LineMacroTable {
  std::array<Text<4>, NLMAC + 1> names{};         // [1..10]; the comment character marks a free slot
  std::array<Text<80>, NLMAC + 1> definitions{};  // [1..10]
  std::int32_t any_defined = 0;                   // some line macro is defined
  std::int32_t expansion_running = 0;             // a definition is being interpreted
};

// The state of macro, loop and command-file execution, and of the conditional block that
// IF .. DO opens in a macro. All fields 0 at start-up.
struct MacroExecutionState {
  std::int32_t loop_line_count = 0;     // LOOP body lines kept in the history (0..MAXLOOPLINES)
  std::int32_t macro_defined = 0;       // 1 when a current macro exists
  std::int32_t macro_mode = 0;          // 1 while the current macro runs (loop level 1)
  std::int32_t macro_running = 0;       // set and cleared together with macro_mode
  std::int32_t command_file_mode = 0;   // 0 none, 1 with echo, 2 without echo, 3 batch command file
  std::int32_t saved_input_unit = 0;    // command-input unit to return to after a command file
  std::int32_t if_do_state = 0;         // 0 no block; 1 opened on the macro's lines; -1 in a LOOP body
  std::int32_t branch_active = 0;       // 1 while the open block's lines run, 0 while skipped
  std::int32_t loop_mode = 0;           // 1 while a loop of level 2 runs
  std::int32_t loop_body_position = 0;  // body lines handed out in the current LOOP pass
  std::int32_t macro_restarts = 0;      // starts of the running macro since a line came from outside

  // True while a macro runs (either macro mode word is set).
  bool macro_active() const { return macro_mode != 0 || macro_running != 0; }
};

constexpr int MAXLOOPLINES = 8;  // lines of one LOOP body

// One loop level: 1 the running macro, 2 a LOOP (body or single line), 3 the FOR or INDEX loop
// of an expression statement.
struct MacroLoopLevel {
  std::int32_t iteration = 0;    // advances of the level since its set-up
  std::int32_t loop_letter = 0;  // 1..26 the letter the loop steps; 0 none
  std::int32_t loop_type = -1;   // -1 none (ended or left), 0 one pass, 1 FOR, 2 INDEX, 3 FOREVER
  std::int32_t end_pending = 1;  // 1 when the next line request first advances the level
  // An INDEX loop over the values of a variable of the user's (INDEX letter VARIABLE=v): the
  // loop's end leaves that variable alone, where the list form frees its temporary variable.
  std::int32_t user_index_variable = 0;
};

struct MacroLoopLevels {
  std::array<MacroLoopLevel, 4> levels{};  // [1..3]
};

// The current multi-line macro: its lines in order and the read position (the number of lines
// already read; 0 = rewound). The same store serves MACRO, TED MACRO and the macros that files
// bring; kernel/macro_file.h is the way to it.
struct MacroScratchFile {
  std::vector<Text<80>> lines;
  std::size_t position = 0;
  // The lines were copied from a text file (MACRO "fnam", RUN "fnam"): while they run, the
  // prompts and questions of their commands take their answers from the next lines, as those of
  // a command file do.
  bool from_file = false;
};

extern LetterVariableTable letter_variables;
extern LineMacroTable line_macro_table;
extern MacroExecutionState macro_execution_state;
extern MacroLoopLevels macro_loop_levels;
extern MacroScratchFile macro_scratch_file;

}  // namespace kav
