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

struct MacroExecutionState {
  std::int32_t loop_line_count = 0;  // stored LOOP lines (at most 8)
  std::int32_t macro_defined = 0;
  std::int32_t macro_mode_1 = 0;  // either mode flag non-zero while a macro runs
  std::int32_t macro_mode_2 = 0;
  std::int32_t loop_body_running = 0;  // non-zero while a LOOP body is replayed
  std::int32_t if_do_state = 0;
  std::int32_t command_file_mode = 0;  // 0 none, 1 with echo, 2 without echo, 3 batch command file
  std::int32_t saved_input_unit = 0;   // command-input unit to return to after a command file

  bool macro_running() const { return macro_mode_1 != 0 || macro_mode_2 != 0; }
};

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
