#include "kernel/prompts.h"

#include "interpreter/session_records.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "platform/platform.h"

namespace kav {

bool is_interactive() {
  int mode = session_settings.screen[SCR_INTERACTION];
  bool keyboard =
      (session_switches.command_input_unit == file_units[UE_COMMAND_INPUT] && mode == 0) || mode == -1;
  return keyboard && session_settings.switch_words[7].at(1) != 'E';
}

int prompt_input(std::string_view prompt, std::string& answer, std::size_t capacity, int unit) {
  int u = unit == 0 ? file_units[UE_COMMAND_INPUT] : unit;
  for (;;) {
    if (u == session_switches.command_input_unit && session_settings.screen[SCR_INTERACTION] == 0) {
      std::string_view shown = prompt;
      if (shown.substr(0, 2) == "**")
        shown = "";
      else if (!shown.empty() && shown[0] == '*')
        shown.remove_prefix(1);
      auto line = platform::backend().read_line(shown);
      if (!line) return 1;
      answer = std::move(*line);
      break;
    }
    if (put_text(2, prompt) != 0) return 1;
    int status = read_record(u, answer);
    if (status == -1) return 1;
    if (status > 0) {
      write_file_error(status, "input. Repeat ...");
      if (is_interactive()) continue;
      return 1;
    }
    break;
  }
  if (answer.size() > capacity) answer.resize(utf8_cut_length(answer, capacity));
  if (answer.compare(0, 2, get_cancel_signal()) == 0) return 1;
  if (substitute_strings(answer) != 0) return 1;
  write_log_line('O', answer);
  return 0;
}

}  // namespace kav
