// Line correction (":" lines typed at the prompt) over command_history, and the inline correction
// editor. Reads and moves command_history.history_index; leaves the selected line in command_line.
#include "session/cled.h"

#include <algorithm>
#include <string>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr std::size_t LIST_WIDTH = 75;  // characters of a line in the :L listing
constexpr int NO_CASID = 1;             // a line number is never a case identifier

// History numbers run on without wrapping and may go below zero; the second remainder brings them
// into the ring. With a ring of 20, number -1 gives slot 19. An unset ring size falls back to
// HISTORY_SLOTS, which avoids a division by zero.
Text<80>& history_line(std::int64_t number) {
  int ring = command_history.ring_size > 0 ? command_history.ring_size : HISTORY_SLOTS;
  int slot = static_cast<int>(((number % ring) + ring) % ring);
  return command_history.lines[static_cast<std::size_t>(slot)];
}

Text<80>& selected() {
  return history_line(command_history.history_index);
}

int show_selected() {
  return put_trimmed_text(2, selected().view());
}

// Line p is p - 1 steps back from the selected line, the same count that a number after the colon
// uses, so a listed number can be typed as it stands.
int list_history() {
  for (int p = 1; p <= command_history.ring_size; ++p) {
    std::string_view text =
        history_line(static_cast<std::int64_t>(command_history.history_index) - p + 1).view();
    if (put_text(-2, " ") != 0 || put_int(-2, 1, p, 0, "") != 0 || put_text(-2, ":") != 0) return 1;
    std::string_view shown = trimmed(text.substr(0, LIST_WIDTH));
    if (put_text(2, shown.empty() ? std::string_view(" ") : shown) != 0) return 1;
  }
  return 0;
}

}  // namespace

// Returns 1 as soon as a step fails, leaving command_line as it was typed; otherwise the selected
// line replaces it, even after a bad action. execute_flag becomes 1 only for X and a completed E.
int cmd_cled(int& execute_flag) {
  execute_flag = 0;
  const Text<80> colon_line = command_line.text;
  char action = colon_line.at(2);
  std::size_t action_at = 2;  // where the action stands, so that a message shows it whole
  // A number may be followed by an action in the last nonblank position: ":3x" gives value 3 and
  // action x, while ":3" just shows the line.
  if (action != '-' && starts_number(action)) {
    std::size_t last = colon_line.trimmed_length();
    if (!starts_number(colon_line.at(last))) {
      action = colon_line.at(last);
      action_at = last;
      --last;
    } else {
      action = ' ';
    }
    float value = 0.0f;
    if (evaluate_value_item(NO_CASID, colon_line.columns(2, last), value) != 0) return 1;
    int n = 0;
    if (check_int_range(n, value, 1, command_history.ring_size, "command #") != 0) return 1;
    // 1 keeps the selection; from index 12, 3 selects 10. Later numbers count from the new
    // selection, which stays moved even if the action is then refused.
    command_history.history_index = command_history.history_index - n + 1;
  }
  action = session_switches.help_request() != 0 ? '?' : upper_char(action);
  switch (action) {
    case ' ':
      if (show_selected() != 0) return 1;
      break;
    case 'A': {
      // Text is taken from position 3 on, blanks included: ":A,B" turns "PLOT Y" into "PLOT Y,B".
      // The assignment cuts the result to 80 bytes.
      std::string joined = std::string(selected().trimmed()) + std::string(colon_line.columns(3, 80));
      selected() = joined;
      if (show_selected() != 0) return 1;
      break;
    }
    case 'X':
      execute_flag = 1;
      break;
    case 'L':
      if (list_history() != 0) return 1;
      break;
    case '?':
      if (put_text(2, "use HELP CLED") != 0) return 1;
      break;
    case '-':
      command_history.history_index -= 1;
      if (show_selected() != 0) return 1;
      break;
    case 'E': {
      // The edit works on a copy, so a failed one leaves the history line unchanged.
      std::string line = selected().str();
      std::string answer;
      if (line_correction_edit(line, answer, 80, 80) != 0) return 1;
      selected() = line;
      execute_flag = 1;
      break;
    }
    default:
      // A byte from 0x80 on is only part of a character, so the whole one is fetched from the
      // typed line; action_at counts from 1, character_holding from 0.
      write_message(1, "bad correction specification \":" +
                           (static_cast<unsigned char>(action) < 0x80
                                ? std::string(1, action)
                                : std::string(character_holding(colon_line.view(), action_at - 1))) +
                           "\"");
      break;
  }
  command_line.text = selected();
  return 0;
}

// For callers that do not need to know whether the line is to be executed.
int cmd_cled() {
  int execute_flag = 0;
  return cmd_cled(execute_flag);
}

}  // namespace kav
