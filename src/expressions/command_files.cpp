// Command files: a line "name" [/D] switches the command input to the file until its end; the
// end (or LEAVE) switches back. Reads the command line and the option table; writes
// macro_execution_state (command-file mode, saved input unit) and entry 1 of file_units.
#include "expressions/command_files.h"

#include <array>
#include <string>

#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr int CHANNEL_PRINT_AND_WINDOW = 6;
constexpr int BATCH_COMMAND_FILE = 3;

constexpr std::array<std::string_view, 6> COMMAND_FILE_HELP{
    " Command file",
    "",
    " \"name\"  [/d]",
    "",
    " directs KAV to read commands from the specified file.",
    " If /D is not present each command read is displayed.",
};

// The end of the command file, or a file that could not be opened: back to the saved input.
void end_command_file() {
  MacroExecutionState& ms = macro_execution_state;
  if (ms.command_file_mode == BATCH_COMMAND_FILE) {
    push_command("QUIT KAV");
    return;
  }
  close_command_file();
  put_text(CHANNEL_PRINT_AND_WINDOW, ">>> End of command file.");
}

int start_command_file() {
  MacroExecutionState& ms = macro_execution_state;
  if (ms.command_file_mode != 0) {
    write_message(27, "Command file within command file not allowed.");
    return 1;
  }
  reset_command_options();
  int position = 1;
  int end = 0;
  if (parse_command_tail(position, end) != 0) return 1;
  std::string name(option_table.quoted_text.trimmed());
  if (option_table.quoted_length == 0 || name.empty()) {
    write_message(37, "No file name specified (command file)");
    return 1;
  }
  if (!file_exists(name)) {
    if (!report_not_a_file(name, name)) write_message(37, "Command file " + name + " does not exist.");
    return 1;
  }
  ms.command_file_mode = global_option_flag(FLAG_DISPLAY_ON) == 0 ? 2 : 1;
  ms.saved_input_unit = file_units[UE_COMMAND_INPUT];
  file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];
  int iostat = 0;
  if (open_file_checked(file_units[UE_COMMAND_FILE], name, 2, 1, iostat) != 0) {
    write_file_error(iostat, "Command file.");
    end_command_file();
    return 1;
  }
  put_text(CHANNEL_PRINT_AND_WINDOW, ">>> Commands read from command file \"" + name + "\".");
  reset_command_options();
  return 0;
}

}  // namespace

void close_command_file() {
  MacroExecutionState& ms = macro_execution_state;
  ms.command_file_mode = 0;
  close_unit(file_units[UE_COMMAND_FILE]);
  file_units[UE_COMMAND_INPUT] = ms.saved_input_unit;
}

int run_command_file(int action) {
  if (action == 1) {
    end_command_file();
    return 0;
  }
  if (session_switches.help_request() != 0) return answer_help_request(COMMAND_FILE_HELP);
  return start_command_file();
}

}  // namespace kav
