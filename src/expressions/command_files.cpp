#include "expressions/command_files.h"

#include <string>

#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace kav {

// Action 0 starts the command file named by the quoted string of a line that begins with a
// double quote; action 1 closes the command file that has ended. The end of the batch command
// file queues QUIT KAV instead.
void run_command_file(int action) {
  MacroExecutionState& ms = macro_execution_state;
  int unit = file_units[UE_COMMAND_FILE];
  if (action == 1) {
    close_unit(unit);
    if (ms.command_file_mode == 3) {
      push_command("QUIT KAV");
      return;
    }
    ms.command_file_mode = 0;
    put_text(2, ">>> End of command file.");
    file_units[UE_COMMAND_INPUT] = ms.saved_input_unit;
    return;
  }
  if (ms.command_file_mode != 0) {
    put_text(2, "Command file within command file not allowed.");
    return;
  }
  std::string_view line = command_line.text.view();
  std::size_t open = line.find('"');
  std::string name;
  if (open != std::string_view::npos) {
    std::size_t close = line.find('"', open + 1);
    name = std::string(trimmed(
        line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1)));
  }
  if (name.empty()) {
    put_text(2, "No file name specified (command file)");
    return;
  }
  if (!file_exists(name)) {
    write_message(37, "Does not exist:" + name);
    return;
  }
  int iostat = 0;
  if (open_file_checked(unit, name, 5, 1, iostat) != 0) {
    write_file_error(iostat, name);
    return;
  }
  ms.command_file_mode = interpreter_state.display_on() == 0 ? 2 : 1;
  ms.saved_input_unit = file_units[UE_COMMAND_INPUT];
  file_units[UE_COMMAND_INPUT] = unit;
  put_text(2, ">>> Commands read from command file " + name);
  reset_command_options();
}

int get_next_macro_line(int, int) {
  macro_execution_state.macro_mode = macro_execution_state.macro_running = 0;
  macro_execution_state.loop_mode = 0;
  return not_available_yet("Macros");
}

int abort_macro() {
  macro_execution_state.macro_mode = macro_execution_state.macro_running = 0;
  macro_execution_state.loop_mode = 0;
  return 0;
}

}  // namespace kav
