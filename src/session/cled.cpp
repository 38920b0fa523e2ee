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

// What the ":" line asked for; run is true when the selected line is to be interpreted.
int run_cled(int& execute_flag, bool& run) {
  execute_flag = 0;
  run = false;
  const Text<80> colon_line = command_line.text;
  char action = colon_line.at(2);
  bool numbered = false;
  if (action != '-' && starts_number(action)) {
    std::size_t last = colon_line.trimmed_length();
    if (!starts_number(colon_line.at(last))) {
      action = colon_line.at(last);
      --last;
    } else {
      action = ' ';
    }
    float value = 0.0f;
    if (evaluate_value_item(NO_CASID, colon_line.columns(2, last), value) != 0) return 1;
    int n = 0;
    if (check_int_range(n, value, 1, command_history.ring_size, "command #") != 0) return 1;
    command_history.history_index = command_history.history_index - n + 1;
    numbered = true;
  }
  action = session_switches.help_request() != 0 ? '?' : upper_char(action);
  switch (action) {
    case ' ':
      if (show_selected() != 0) return 1;
      run = numbered;
      break;
    case 'A': {
      std::string joined = std::string(selected().trimmed()) + std::string(colon_line.columns(3, 80));
      selected() = joined;
      if (show_selected() != 0) return 1;
      break;
    }
    case 'X':
      execute_flag = 1;
      run = true;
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
      std::string line = selected().str();
      std::string answer;
      if (line_correction_edit(line, answer, 80, 80) != 0) return 1;
      selected() = line;
      execute_flag = 1;
      run = true;
      break;
    }
    default:
      write_message(1, std::string("bad correction specification \":") + action + "\"");
      break;
  }
  command_line.text = selected();
  return 0;
}

// The corrected line for one answer (command letter at answer column c, from 1); false when the
// letter is not a correction command.
bool apply_correction(std::string& line, const std::string& answer, std::size_t c, std::size_t line_length,
                      char letter) {
  char delimiter = special_characters.chars.at(4);
  std::size_t d = answer.find(delimiter, c);                     // 0-based: answer column d + 1
  std::size_t e = d == std::string::npos ? line_length : d - 1;  // last line column covered
  if (e < c) return true;
  // The correction string: answer columns c + 1 .. e + 1 stand under line columns c .. e.
  std::string text = answer.substr(std::min(c, answer.size()));
  text.resize(e - c + 1, ' ');
  std::string head = line.substr(0, c - 1);
  std::string tail = line.substr(std::min(e, line.size()));
  switch (letter) {
    case 'O':
      for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == ' ') text[k] = c - 1 + k < line.size() ? line[c - 1 + k] : ' ';
      line = head + text + tail;
      break;
    case 'R':
      line = head + text + tail;
      break;
    case 'D':
      line = head + tail;
      break;
    case 'I':
      line = head + text + line.substr(c - 1);
      break;
    default:
      return false;
  }
  line.resize(line_length, ' ');
  return true;
}

}  // namespace

int line_correction_edit(std::string& line, std::string& answer, std::size_t line_length,
                         std::size_t answer_length) {
  line.resize(line_length, ' ');
  for (;;) {
    if (put_text(2, ":" + std::string(trimmed(line))) != 0) return 1;
    if (prompt_input("**", answer, answer_length) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') {
      std::string delimiter(1, special_characters.chars.at(4));
      put_text(20, " Correction commands: O[verlay] I[nsert] R[eplace] or D[elete].");
      put_text(20, " Terminate correction string with a " + delimiter + ".");
      put_text(20, " Leave (and execute) with <return>");
      continue;
    }
    std::size_t first = answer.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    std::size_t c = first + 1;
    char letter = upper_char(answer[first]);
    if (c > line_length) continue;
    if (!apply_correction(line, answer, c, line_length, letter)) {
      if (put_text(2, std::string("Bad edit spec:") + letter) != 0) return 1;
    }
  }
}

int cmd_cled(int& execute_flag) {
  bool run = false;
  return run_cled(execute_flag, run);
}

int cmd_cled() {
  int execute_flag = 0;
  bool run = false;
  if (run_cled(execute_flag, run) != 0) return 1;
  return run ? 0 : 1;
}

}  // namespace kav
