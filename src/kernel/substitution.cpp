/*
 * Expands string references in command lines, writes the command log and decides when a long
 * listing pauses. substitute_strings finds a reference, selected_variable turns its letter into an
 * index, and the text at that index of string_variables is spliced into the line. Slot 0 is
 * shared: set_result_string and a record read for "<" both overwrite it.
 */
#include "kernel/substitution.h"

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int STRING_SUBSTITUTION_ERROR = 125;
constexpr int NOT_A_LETTER = 7;

// Index of the string variable selected by c (0..6), -1 after the messages.
int selected_variable(char c) {
  char s = upper_char(c);
  if (s == 'Z') return 0;
  if (s == '<') {
    std::string record;
    int status = read_record(file_units[UE_RAWIN], record);
    // The end of RAWIN gives -2 without a message; substitute_strings stops on either negative
    // value.
    if (status == -1) return -2;
    if (status > 0) {
      write_file_error(status, "RAWIN.");
      write_message(STRING_SUBSTITUTION_ERROR, "String substitution error.");
      return -1;
    }
    set_result_string(record);
    return 0;
  }
  if (s < 'A' || s > 'Z') {
    write_message(NOT_A_LETTER, std::string("Found ") + c + " instead of letter A..Z.");
    write_message(STRING_SUBSTITUTION_ERROR, "String substitution error.");
    return -1;
  }
  // Z has returned above, so A to F give 1 to 6, and G, at 7, is the first letter refused.
  int index = s - 'A' + 1;
  if (index > 6) {
    write_message(STRING_SUBSTITUTION_ERROR, "String substitution error.");
    return -1;
  }
  return index;
}

}  // namespace

int substitute_strings(std::string& line, std::size_t n) {
  if (line.find('$') == std::string::npos) return 0;
  std::size_t width = std::max(n, line.size());
  std::string text = line;
  text.resize(width, ' ');
  bool changed = false;
  int status = 0;
  std::size_t p = 0;  // scan position, from 0
  for (;;) {
    std::size_t j = text.find('$', p);
    if (j == std::string::npos) break;
    p = j + 1;
    // When no reference fits, only the one $ is passed, so in $$A$ the second $ still opens a
    // reference. The width test also keeps j + 3 within the text for substr.
    if (j + 2 >= width || text[j + 2] != '$') continue;
    int v = selected_variable(text[j + 1]);
    if (v < 0) {
      status = 1;
      break;
    }
    std::string kept = text.substr(j + 3, 80);
    // The value overwrites the line from the reference on; the kept text then follows the last
    // non-blank character, so a blank value takes the blanks before the reference with it.
    text = text.substr(0, j) + string_variables.values[static_cast<std::size_t>(v)].str();
    text.resize(width, ' ');
    std::size_t last = trimmed_length(text);
    text.resize(last);
    // Going on behind the value keeps $ signs inside it from being expanded in turn.
    p = last;
    text += kept;
    text.resize(width, ' ');
    changed = true;
  }
  // After a failed reference, line still receives the replacements made before it.
  if (changed) line = text.substr(0, trimmed_length(text));
  return status;
}

void set_result_string(std::string_view text) {
  string_variables.values[0] = text;
}

std::string get_string_variable(int n) {
  if (n < 0 || n > 6) return std::string();
  return std::string(string_variables.values[static_cast<std::size_t>(n)].trimmed());
}

void write_log_line(char, std::string_view text) {
  int unit = interpreter_state.log_unit;
  if (unit <= 0) return;
  std::string_view t = trimmed(text);
  int status = write_record(unit, t.empty() ? std::string_view(" ") : t);
  if (status > 0) {
    write_file_error(status, "Log file (turned OFF).");
    // With the unit at -1 later calls return at once, so they do not try the failed log again.
    interpreter_state.log_unit = -1;
    // The log lost lines: it is not called kept, and a batch run fails.
    interpreter_state.log_failed = 1;
    if (session_settings.run_mode() == 2) platform::mark_run_failed();
  }
}

int page_break_if_needed(int n) {
  if (session_settings.paging_flag == 0) return 0;
  // With 24 screen lines and n = 3 the pause comes once 21 lines are written.
  if (session_settings.lines_written < session_settings.screen[SCR_LINES] - n) return 0;
  if (page_pause(0) != 0) return 1;
  session_settings.lines_written = 0;
  return 0;
}

}  // namespace kav
