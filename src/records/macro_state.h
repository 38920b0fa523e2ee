// Records of the expression and macro subsystem that the interpreter reads: letter variables,
// line macros, the macro execution state and the loop levels.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

struct LetterVariable {
  std::int32_t defined = 0;  // non-zero = defined
  float kind = 0.0f;         // 0 value, 1000 counter, 1000 + var# sequence over that variable
  float value = 0.0f;        // for a sequence the data value at the current case
  float step = 0.0f;         // counter increment; for a sequence the current case number
  float end = 0.0f;          // for a sequence the last case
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

  // True while a macro runs (either macro mode word is set).
  bool macro_active() const { return macro_mode != 0 || macro_running != 0; }
};

constexpr int MAXLOOPLINES = 8;  // lines of one LOOP body

struct MacroLoopLevel {
  std::int32_t loop_type = -1;
  std::int32_t end_flag = 1;
};

struct MacroLoopLevels {
  std::array<MacroLoopLevel, 4> levels{};  // [1..3]
};

extern LetterVariableTable letter_variables;
extern LineMacroTable line_macro_table;
extern MacroExecutionState macro_execution_state;
extern MacroLoopLevels macro_loop_levels;

}  // namespace kav
