#include "interpreter/window_menus.h"

#include <string>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/front_end_menus.h"
#include "kernel/command_queue.h"
#include "platform/platform.h"

namespace kav {

bool window_menu_action(int number) {
  if (number == MENU_RUN_CLIPBOARD) {
    // Commands run only where the next command is awaited, never inside a running one's question.
    bool& waiting = waiting_at_command_prompt();
    if (!waiting) {
      platform::backend().message_box(
          "Run Clipboard", "A command is waiting for an answer: the clipboard runs at the command prompt.");
      return false;
    }
    // In TED, EDIT or the toolbox the clipboard's lines would go to that mode as its commands.
    if (std::string_view mode = still_in_input_mode(); !mode.empty()) {
      platform::backend().message_box("Run Clipboard",
                                      "The clipboard runs at the command prompt. " + std::string(mode));
      return false;
    }
    waiting = false;
    handle_menu_command(number);
    waiting = true;
    // The clipboard's lines may have ended the session (QUIT KAV, STOP KAV).
    return session_ended();
  }
  handle_menu_command(number);
  return session_ended();
}

}  // namespace kav
