/*
 * Carries text between the back end's output region and its clipboard, or on to be run as
 * commands; when the clipboard fails, one shared message box and status 1 end the action.
 */
#include "interpreter/front_end_clipboard.h"

#include <string>

#include "interpreter/front_end_menus.h"
#include "platform/platform.h"
#include "records/text_watch.h"

namespace kav {

namespace {

int no_clipboard() {
  platform::backend().message_box("Clipboard", "No clipboard is at hand: nothing was copied or run.");
  return 1;
}

}  // namespace

int copy_output_region(bool cut) {
  platform::Backend& b = platform::backend();
  auto mark = b.marked_output_lines();
  int count = b.output_line_count();
  int first = mark ? mark->first : 1;
  int last = mark ? mark->second : count;
  std::string text = count > 0 ? b.output_lines(first, last) : std::string();
  // Copying comes before deleting, so a refused clipboard leaves both the lines and the mark
  // untouched.
  if (!b.set_clipboard_text(text)) return no_clipboard();
  if (cut && count > 0) {
    if (mark)
      b.delete_output_lines(first, last);
    else
      b.clear_output();
  }
  b.cancel_output_mark();
  return 0;
}

int clear_output_region() {
  platform::backend().clear_output();
  return 0;
}

int copy_last_output() {
  platform::Backend& b = platform::backend();
  // The region's current line position is the line that the next write goes to.
  int first = 0, last = 0;
  copy_last_output_range(b.output_line_count() + 1, first, last);
  std::string text = b.output_lines(first, last);
  if (!b.set_clipboard_text(text)) return no_clipboard();
  return 0;
}

int run_clipboard() {
  auto text = platform::backend().clipboard_text();
  // Only an absent text stops here; an empty one is still run.
  if (!text) return no_clipboard();
  note_input_text(*text);
  return run_clipboard_commands(*text);
}

}  // namespace kav
