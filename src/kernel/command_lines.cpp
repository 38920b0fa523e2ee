// The tab and 80-column rules of command lines, kept here for every route into the interpreter.
#include "kernel/command_lines.h"

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/prompts.h"
#include "kernel/substitution.h"
#include "kernel/work_area_watch.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {

namespace {

constexpr int LINE_TOO_LONG = 26;
constexpr int INPUT_LINE_TOO_LONG = 22;
constexpr int TED_INPUT_MODE = 3;
// Room for a line that string substitution lengthens: every reference can insert the 80
// characters of a string variable.
constexpr std::size_t SUBSTITUTION_ROOM = LINE_LENGTH * (LINE_LENGTH / 3 + 2);

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// "<number> what: text in column N[where] (limit bytes at most)."; status 1.
int say_too_long(int number, std::string_view what, int column, std::string_view where, std::size_t limit) {
  write_message(number, overlong_line_text(what, column, where, limit));
  return 1;
}

}  // namespace

std::string overlong_line_text(std::string_view what, int column, std::string_view where, std::size_t limit) {
  return std::string(what) + ": text in column " + std::to_string(column) + std::string(where) + " (" +
         std::to_string(limit) + " bytes at most).";
}

int overlong_line_column(std::string_view line, LineKind kind, std::size_t limit) {
  const char comment = special_characters.chars.at(3);
  const char separator = special_characters.chars.at(9);
  // A print line is never split and writes what follows its ">", a comment character too.
  const bool commands = kind == LineKind::command && !(!line.empty() && line[0] == '>');
  bool quoted = false;
  bool in_comment = false;
  int column = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = character_length(line, i);
    const char c = line[i];
    ++column;
    if (n == 1 && c == '"') {
      quoted = !quoted;
    } else if (n == 1 && commands && !quoted) {
      if (c == separator) {
        in_comment = false;
      } else if (c == comment && !in_comment &&
                 (i == 0 || line[i - 1] == ' ' || line[i - 1] == ',' || line[i - 1] == separator)) {
        in_comment = true;
      }
    }
    if (i + n > limit && !in_comment && !is_blank(c)) return column;
    i += n;
  }
  return 0;
}

void blank_tabs_outside_quotes(std::string& line) {
  bool quoted = false;
  for (char& c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '\t' && !quoted) c = ' ';
  }
}

int refuse_overlong_line(std::string_view line, LineKind kind, std::string_view where) {
  const int column = overlong_line_column(line, kind);
  if (column == 0) return 0;
  return say_too_long(LINE_TOO_LONG, "Command line too long", column, where, LINE_LENGTH);
}

int take_command_line(std::string line) {
  const LineKind kind = interpreter_state.input_mode == TED_INPUT_MODE ? LineKind::text : LineKind::command;
  blank_tabs_outside_quotes(line);
  if (refuse_overlong_line(line, kind) != 0) return 1;
  if (substitute_strings(line, SUBSTITUTION_ROOM) != 0) return 1;
  blank_tabs_outside_quotes(line);
  if (const int column = overlong_line_column(line, kind); column != 0)
    return say_too_long(LINE_TOO_LONG, "Command line too long after string substitution", column, {},
                        LINE_LENGTH);
  command_line.text = line;
  return 0;
}

int prompt_bounded_line(std::string_view prompt, std::string& answer, std::size_t limit, LineKind kind) {
  // A line refused and typed again is no failure of the command that takes it.
  const auto mark = failure_mark();
  for (bool refused = false;; refused = true) {
    if (prompt_input(prompt, answer, MAX_TEXT_RECORD) != 0) return 1;
    if (kind == LineKind::command) blank_tabs_outside_quotes(answer);
    const int column = overlong_line_column(answer, kind, limit);
    if (column == 0) {
      if (refused) go_on_from(mark);
      return 0;
    }
    if (kind == LineKind::command)
      say_too_long(LINE_TOO_LONG, "Command line too long", column, {}, limit);
    else
      say_too_long(INPUT_LINE_TOO_LONG, "Input line too long", column, {}, limit);
    answer.clear();
    // Nobody can type the line again: the next line of a job or command file is no answer to it.
    if (!is_interactive() || session_settings.run_mode() == 2) return 2;
  }
}

}  // namespace kav
