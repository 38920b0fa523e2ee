#include "kernel/channels.h"

#include <cfenv>
#include <cstdlib>
#include <string>

#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {
namespace {

// Blank the line and put the next column at the left margin: the end of every routed emit.
void clear_line() {
  output_line.line_text.clear();
  output_line.next_column = output_line.left_margin;
}

bool warnings_hidden() {
  return session_settings.switch_words[4].at(1) == 'F';
}

bool status_bar_shown() {
  return session_settings.screen[SCR_STATUS_BAR] != 0 && session_settings.screen[SCR_INTERACTION] <= 0;
}

void window(std::string_view line) {
  if (interpreter_state.display_on() == 1) write_output_line(file_units[UE_SCREEN], line);
}

// Reports a failed write. The lost line is taken off the output line first, so that the message
// is composed on an empty line.
int write_failed(int status, std::string_view name) {
  output_line.line_text.clear();
  output_line.next_column = 1;
  write_file_error(status, name);
  output_line.next_column = 1;
  return 1;
}

// A print write that failed: reported, and the print file closed and kept, so that the command
// goes on and its lines still reach the window. Always 0.
int print_failed(int status) {
  write_failed(status, "PrintFile");
  close_unwritable_print_file();
  return 0;
}

// One print record (a blank, then the line) to the print output unit, when printing is on.
int print(std::string_view line) {
  if (session_switches.switches[SW_PRINT_FILE_ACTIVE] != 1 || interpreter_state.print_on() != 1) return 0;
  int status = write_record(session_switches.print_output_unit, " " + std::string(line));
  return status != 0 ? print_failed(status) : 0;
}

// One record to the print-file unit itself, whatever the print mode.
int print_file_record(std::string_view line) {
  if (session_switches.print_file_open == 0) return 0;
  int status = write_record(file_units[UE_PRINT_FILE], " " + std::string(line));
  return status != 0 ? print_failed(status) : 0;
}

void status_bar(std::string_view line) {
  if (!status_bar_shown()) return;
  show_status_text(line);
  output_line.saved_status_text = line.substr(0, std::min<std::size_t>(line.size(), 70));
  output_line.saved_status_length = static_cast<std::int32_t>(std::min<std::size_t>(line.size(), 70));
}

}  // namespace

int emit_line(int n) {
  int length = std::max(output_line.next_column - 1, 1);
  std::string line(composed_columns(std::min(length, 130)));
  if (length > 130) line = fixed_columns(line, static_cast<std::size_t>(length));
  return emit_text_line(n, line);
}

int emit_text_line(int n, std::string_view line) {
  // A stop asked for by SIGINT: every output line reports it until the interpreter takes it.
  if (platform::interrupt_pending()) {
    clear_line();
    return 1;
  }
  int channel = std::abs(n);
  if (channel > 20) channel = 19;
  switch (channel) {
    case 0:
    case 1:
    case 15:
      if (print(line)) return 1;
      window(line);
      break;
    case 2:
    case 16:
      window(line);
      break;
    case 3:
      if (print(line)) return 1;
      break;
    case 4:
      window(line);
      output_line.next_column = output_line.next_column <= 1 ? 2 : output_line.next_column;
      return 0;
    case 5:
    case 17:
      status_bar(line);
      break;
    case 6:
    case 7:
      if (warnings_hidden()) break;
      if (print(line)) return 1;
      window(line);
      break;
    case 8:
      write_second_window_line(file_units[UE_SCREEN], line);
      break;
    case 9:
      output_line.next_column = output_line.left_margin;
      return 0;
    case 10:
      if (session_settings.screen[SCR_STATUS_BAR] == 0)
        window(line);
      else
        status_bar(line);
      break;
    case 11:
      if (session_switches.switches[SW_RAWOUT_OPEN] != 0) {
        int status = write_record(file_units[UE_RAWOUT], line);
        if (status != 0) return write_failed(status, "RAWOUT");
      }
      break;
    case 12:
      break;
    case 13:
      if (print_file_record(line)) return 1;
      break;
    case 14:
      if (print_file_record(line)) return 1;
      window(line);
      break;
    case 18:
      if (n > 0 && session_settings.screen[SCR_STATUS_BAR] == 0)
        window(line);
      else
        status_bar(line);
      break;
    case 19:
      if (session_settings.switch_words[4].at(3) == 'F') {
        window(line);
      } else {
        if (print(line)) return 1;
        window(line);
      }
      break;
    case 20: {
      int unit = session_switches.current_output_unit;
      if (unit == file_units[UE_PRINT_FILE]) {
        if (print_file_record(line)) return 1;
      } else {
        int status = write_record(unit, line);
        if (status != 0) return write_failed(status, unit_file_name(unit));
      }
      break;
    }
    default:
      break;
  }
  clear_line();
  return 0;
}

int end_pending_line(int n) {
  if (output_line.next_column > output_line.left_margin) {
    output_line.left_margin = 1;
    return emit_line(n);
  }
  output_line.left_margin = 1;
  output_line.line_text.clear();
  output_line.next_column = 1;
  return 0;
}

int ensure_line_room(int n, int m) {
  if (output_line.line_width - output_line.next_column + 1 >= m) return 0;
  return emit_line(n);
}

void redisplay_status_text() {
  if (!status_bar_shown()) return;
  int len = std::clamp(output_line.saved_status_length, 0, 70);
  show_status_text(output_line.saved_status_text.view().substr(0, static_cast<std::size_t>(len)));
}

int write_output_line(int, std::string_view text) {
  platform::backend().write_output(text);
  session_settings.lines_written += 1;
  return 0;
}

void write_second_window_line(int, std::string_view text) {
  platform::backend().write_message(text);
}

void show_status_text(std::string_view text) {
  platform::backend().set_status(trimmed(text));
}

int page_pause(int k) {
  if (k == -1 || !is_interactive()) return 0;
  // After SET PAGE NEVER no pause waits, the help's pages and ">>" pauses included; a ">>>" line
  // still asks whether its command runs.
  bool question = command_line.text.view().size() >= 3 && command_line.text.view()[2] == '>' && k > 3;
  if (session_settings.pauses_off != 0 && (k < 3 || !question)) return 0;
  // A pause is for a person reading the screen: from a pipe or a file nothing waits, and the next
  // line of the input stays a command.
  if (k < 3 && !platform::backend().input_typed()) return 0;
  if (k < 3) {
    for (;;) {
      std::string answer;
      // Only the first letter counts: any line of the input answers the pause.
      if (prompt_input("*Press <return> to continue:", answer, MAX_TEXT_RECORD,
                       session_switches.command_input_unit) != 0)
        return 1;
      char c = answer.empty() ? ' ' : answer[0];
      if (c == '/') {
        interpreter_state.display_on() = 0;
      } else if (c == 'Q' || c == 'q') {
        return 1;
      } else if (c == '?') {
        put_text(2, "Output image not finished. You can");
        put_text(2, "<return> to continue; " + get_cancel_signal() + " or Q to cancel; / to stop display.");
        continue;
      }
      redisplay_status_text();
      return 0;
    }
  }
  std::string_view line = command_line.text.view();
  std::size_t len = static_cast<std::size_t>(std::min(k, 80));
  std::string answer;
  if (line.size() >= 3 && line[2] == '>' && k > 3) {
    std::string rest(line.substr(3, len - 3));
    if (prompt_input("*==> " + rest, answer, 80, session_switches.command_input_unit) != 0) return 1;
    if (answer.empty() || answer[0] != '/') {
      if (push_command(rest) != 0) return 1;
    }
    put_text(18, rest);
    return 0;
  }
  std::string rest(line.substr(2, len > 2 ? len - 2 : 0));
  if (prompt_input("*" + rest, answer, 80, session_switches.command_input_unit) != 0) return 1;
  redisplay_status_text();
  return 0;
}

void check_numeric_exceptions(int& word) {
  int raised = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised != 0) {
    put_text(1, "Watch-out : Numeric exception during last command.");
    word = -1;
  }
}

}  // namespace kav
