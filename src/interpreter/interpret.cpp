#include "interpreter/interpret.h"

#include <string>

#include "interpreter/command_loop.h"
#include "interpreter/option_table.h"
#include "interpreter/recognition.h"
#include "interpreter/session_records.h"
#include "kernel/channels.h"
#include "kernel/messages.h"

namespace kav {

void reset_command_options() {
  Text<60> keep_quoted = option_table.quoted_text;
  option_table = OptionTable{};
  option_table.quoted_text = keep_quoted;
}

int interpret_command_line() {
  int status = 0;
  if (!command_line.text.is_blank()) {
    std::string word = command_word(command_line.text.view());
    int group = 0;
    int code = 0;
    status = find_command_code(word, group, code);
    if (status == 0) {
      interpreter_state.last_code = code;
      interpreter_state.last_group = group;
      command_line.previous_help_word = command_line.help_word;
      command_line.help_word = word;
      status = not_available_yet(word);
    }
  }
  if (status != 0 && session_switches.help_request() == 0)
    recover_after_error(interpreter_state.flags[FLAG_SPLIT_PENDING], command_history.queued_count);
  finish_command_status();
  write_second_window_line(0, " ");
  return status;
}

}  // namespace kav
