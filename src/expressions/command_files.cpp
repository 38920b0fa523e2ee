#include "expressions/command_files.h"

#include "expressions/macro_state.h"
#include "kernel/messages.h"

namespace kav {

// Command files and macros arrive with the macro subsystem.
void run_command_file(int) {
  not_available_yet("Command files");
  macro_execution_state.command_file_mode = 0;
}

int get_next_macro_line(int, int) {
  macro_execution_state.macro_mode_1 = macro_execution_state.macro_mode_2 = 0;
  macro_execution_state.loop_body_running = 0;
  return not_available_yet("Macros");
}

int abort_macro() {
  macro_execution_state.macro_mode_1 = macro_execution_state.macro_mode_2 = 0;
  macro_execution_state.loop_body_running = 0;
  return 0;
}

}  // namespace kav
