// Everything the system asks the user: one line, a Yes/No question, a value with a range, and
// the entry prompts built on prompt_input. Reads `session_settings` (interaction mode, prompt
// suppression letter, HTML mode, user rights), `session_switches` and `file_units`.
#include "kernel/prompts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area_watch.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav {
namespace {

constexpr int READ_RETRIES = 3;  // read errors tolerated on one prompt before it gives up
constexpr int CASE_WORD = 2;     // naming word of cases
constexpr std::size_t ENTRY_ANSWER_LENGTH = 80;
constexpr std::size_t MAX_SUBSTITUTED_ANSWER = 1u << 16;  // room string substitution gives an answer
constexpr std::size_t LABEL_ANSWER_LENGTH = 56;
constexpr int IDS_PER_LINE = 10;
constexpr double LARGEST_DIALOG_REAL = 3.4e38;  // the largest REAL the value dialog takes

bool refused_answer_pending = false;  // an answer was refused where nobody can give it again
bool typed_end_pending = false;       // an end of input was typed at a prompt (Ctrl-D)

// A prompt found the lines of the command input ended: a job's file, a command file, a start-up
// file, a macro read from a file. In an unattended run (a batch job, /BATCH, /DO=) the end is
// the run's; in a session it is the source's own: the command fails, and a further request ends it.
void take_command_input_end(std::string_view prompt) {
  const int file_mode = macro_execution_state.command_file_mode;
  const bool job_input = (file_mode == 0 || file_mode == 3) && !answers_from_macro();
  if (session_settings.run_mode() == 2 || job_input) {
    take_input_end(InputReader::prompt, prompt);
  } else if (take_source_end(prompt)) {
    refused_answer_pending = true;
  }
}

// Nothing came from the keyboard: a cancel, or the end of piped input, which the input's end
// rule takes (a further request ends the run). 1.
int ended_here(std::string_view prompt) {
  if (platform::interrupt_pending()) return 1;
  if (!platform::backend().can_ask())
    take_input_end(InputReader::prompt, prompt);
  else
    typed_end_pending = true;  // Ctrl-D typed at the terminal: that prompt only is cancelled
  return 1;
}

// "<22> Input line too long: text in column N (capacity bytes at most)." and 1 when answer has
// text past capacity bytes (trailing blanks may go past them); nothing of it is kept.
int refuse_long_answer(std::string& answer, std::size_t capacity) {
  const int column = overlong_line_column(answer, LineKind::text, capacity);
  if (column == 0) {
    if (answer.size() > capacity) answer.resize(capacity);  // only blanks past the limit
    return 0;
  }
  write_message(22, "Input line too long: text in column " + std::to_string(column) + " (" +
                        std::to_string(capacity) + " bytes at most).");
  answer.clear();
  return 1;
}

// answer starts with the cancel signal (the answer taken as padded with blanks).
bool starts_with_cancel(std::string_view answer) {
  std::string cancel = get_cancel_signal();
  if (trimmed(cancel).empty()) return false;
  return fixed(answer.substr(0, std::min(answer.size(), cancel.size())), cancel.size()) == cancel;
}

// Blanks everything from the cancel signal on; true when the answer held it.
bool cut_at_cancel(std::string& answer) {
  std::string cancel = get_cancel_signal();
  if (trimmed(cancel).empty()) return false;
  std::size_t at = answer.find(cancel);
  if (at == std::string::npos) return false;
  std::fill(answer.begin() + static_cast<std::ptrdiff_t>(at), answer.end(), ' ');
  return true;
}

// prompt_input with the answer blank-padded to length, as the entry prompts scan it.
int ask_padded(std::string_view prompt, std::string& answer, std::size_t length) {
  if (prompt_input(prompt, answer, length) != 0) return 1;
  answer = fixed(answer, length);
  return 0;
}

bool is_help_answer(std::string_view answer) {
  std::size_t first = answer.find_first_not_of(' ');
  return first != std::string_view::npos && answer[first] == '?';
}

// The range text of a value dialog: composed apart from the caller's output line.
std::string range_text(int kind, bool integer, double lo, double hi) {
  Text<OUTPUT_BYTES> text = output_line.line_text;
  std::int32_t next = output_line.next_column;
  std::int32_t margin = output_line.left_margin;
  std::int32_t channel = output_line.pending_channel;
  output_line.line_text.clear();
  output_line.next_column = 1;
  output_line.left_margin = 1;
  auto number = [integer](double x) {
    return integer ? put_int(-9, 8, static_cast<std::int64_t>(x), 0, "")
                   : put_real(-9, 8, static_cast<float>(x), 0, "");
  };
  if (kind == 2) {
    put_text(-9, " (");
    number(lo);
    put_text(-9, " or greater)");
  } else if (kind != 0) {
    put_text(-9, " ( ");
    number(lo);
    put_text(-9, " to ");
    number(hi);
    put_text(-9, ")");
  }
  std::string result;
  int old_column = 0;
  take_line_text(result, LINE_LENGTH, old_column, 1);
  result.resize(
      std::min<std::size_t>(trimmed_length(result), static_cast<std::size_t>(std::max(old_column - 1, 0))));
  output_line.line_text = text;
  output_line.next_column = next;
  output_line.left_margin = margin;
  output_line.pending_channel = channel;
  return result;
}

// A refused answer of the value dialog: the range message "<5> name value not in range lo to hi".
// An answer that is no number of the type (a word, a command line, an empty field) names no value
// of its own: the message names the value under correction (corrected, when the dialog corrects
// one that lies outside the range), or none. A range with a lower bound only, or none, is given
// the upper (and lower) bound that the option services give such a range.
void refuse_value(std::string_view name, const double* corrected, bool number, double d, int kind,
                  bool integer, double lo, double hi) {
  const double top = integer ? static_cast<double>(numeric_constants.largest_int)
                             : static_cast<double>(numeric_constants.unbounded);
  if (kind == 0) {
    lo = integer ? -top - 1.0 : -top;
    hi = top;
  } else if (kind == 2) {
    hi = top;
  }
  if (!number && corrected != nullptr && std::isfinite(*corrected) &&
      (*corrected < lo || (kind != 2 && *corrected > hi))) {
    number = true;
    d = *corrected;
  }
  if (number) {
    if (integer) {
      range_message_int(name, static_cast<std::int64_t>(d), static_cast<std::int64_t>(lo),
                        static_cast<std::int64_t>(hi));
    } else {
      range_message_real(name, static_cast<float>(d), static_cast<float>(lo), static_cast<float>(hi));
    }
    return;
  }
  auto bound = [integer](double x, std::string_view before) {
    return integer ? put_int(-8, 8, static_cast<std::int64_t>(x), 1, before)
                   : put_real(-8, 8, static_cast<float>(x), 1, before);
  };
  std::string text = "<5> " + std::string(trimmed(name));
  if (put_text(-8, text) || bound(lo, " not in range ") || bound(hi, " to ")) return;
  finish_message(5);
}

// The value dialog: asks until a number within the range is given; 1 when cancelled. corrected:
// the value given before, when the dialog asks for its correction (nullptr otherwise).
int value_dialog(int kind, std::string_view caption, std::string_view name, bool integer, double lo,
                 double hi, double& value, const double* corrected) {
  if (!dialog_possible()) {
    if (session_settings.run_mode() != 2) ended_here(trimmed(caption));
    return 1;
  }
  std::string range = range_text(kind, integer, lo, hi);
  platform::Backend::ValueQuestion question{trimmed(caption), range};
  // A value refused and typed again is no failure of the command that takes it.
  const auto mark = failure_mark();
  for (;;) {
    auto line = platform::ask_value_line(platform::backend(), question);
    if (!line) return ended_here(trimmed(caption));
    note_input_text(*line);
    if (starts_with_cancel(*line)) return 1;
    std::string_view typed = trimmed(*line);
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    std::string text(typed);
    char* end = nullptr;
    errno = 0;
    double d =
        integer ? static_cast<double>(std::strtoll(text.c_str(), &end, 10)) : std::strtod(text.c_str(), &end);
    bool number = !text.empty() && end != text.c_str() && *end == '\0' && errno == 0 && std::isfinite(d);
    if (number && integer && (d < -LARGEST_INT - 1.0 || d > LARGEST_INT)) number = false;
    if (number && !integer && std::fabs(d) > LARGEST_DIALOG_REAL) number = false;
    bool in_range = kind == 0 || (d >= lo && (kind == 2 || d <= hi));
    if (number && in_range) {
      value = d;
      go_on_from(mark);
      return 0;
    }
    refuse_value(name.empty() ? caption : name, corrected, number, d, kind, integer, lo, hi);
    // Piped answers are not typed in reply to the refusal: the next line is no correction.
    if (!platform::backend().input_typed()) {
      refused_answer_pending = true;
      return 1;
    }
  }
}

// The answer to prompt, read as it comes: from the keyboard (the dialog, or the input line for a
// "**" prompt) or as a record of unit u. 1 when nothing was read (cancelled, the end of the
// input, a read error that cannot be repeated, a stop pending).
int read_answer(std::string_view prompt, std::string& answer, int u, bool echo_answer) {
  if (platform::interrupt_pending()) return 1;
  const std::string_view shown_text = trimmed(
      prompt.substr(prompt.find_first_not_of('*') == std::string_view::npos ? prompt.size()
                                                                            : prompt.find_first_not_of('*')));
  // A macro copied from a file answers with its next line, which then does not run as a command;
  // its end is the end of a source, as a command file's is.
  if (u == file_units[UE_COMMAND_INPUT] && answers_from_macro()) {
    if (put_text(echo_answer ? -2 : 2, prompt) != 0) return 1;
    Text<80> line;
    const int status = read_macro_line(line);
    if (status == 0) answer = std::string(line.trimmed());
    if (echo_answer) {
      if (status == 0 && put_text(-2, answer) != 0) return 1;
      if (emit_line(2) != 0) return 1;
    }
    if (status == 0) return 0;
    take_command_input_end(shown_text);
    return 1;
  }
  for (int errors = 0;;) {
    if (u == session_switches.command_input_unit && session_settings.screen[SCR_INTERACTION] == 0) {
      if (prompt.substr(0, 2) == "**") {
        auto line = platform::read_input_line(platform::backend(), "");
        if (!line) return ended_here(shown_text);
        note_input_text(*line);
        answer = std::move(*line);
      } else {
        std::string_view shown = prompt;
        if (!shown.empty() && shown[0] == '*') shown.remove_prefix(1);
        if (ask_input_line(shown, answer) != 0) return ended_here(shown_text);
      }
      return 0;
    }
    if (put_text(echo_answer ? -2 : 2, prompt) != 0) return 1;
    int status = read_record(u, answer);
    if (echo_answer) {
      if (status == 0 && put_text(-2, answer) != 0) return 1;
      if (emit_line(2) != 0) return 1;
    }
    if (status == -1) {
      if (u == file_units[UE_COMMAND_INPUT]) take_command_input_end(shown_text);
      return 1;
    }
    if (status > 0) {
      write_file_error(status, "input. Repeat ...");
      if (is_interactive() && ++errors < READ_RETRIES) continue;
      // A line the reader refuses (past the longest record) is a refused answer too.
      if (!may_answer_again()) refused_answer_pending = true;
      return 1;
    }
    return 0;
  }
}

// The answer of a Yes/No question as a line: Y or N (either case) after any blanks is Yes or No, "?"
// Help; nullopt for any other line.
std::optional<platform::Answer> yes_no_of(std::string_view line) {
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  switch (line[first]) {
    case 'Y':
    case 'y':
      return platform::Answer::yes;
    case 'N':
    case 'n':
      return platform::Answer::no;
    case '?':
      return platform::Answer::help;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool is_interactive() {
  int mode = session_settings.screen[SCR_INTERACTION];
  bool keyboard =
      (session_switches.command_input_unit == file_units[UE_COMMAND_INPUT] && mode == 0) || mode == -1;
  return keyboard && session_settings.switch_words[7].at(1) != 'E' && !answers_from_macro();
}

bool answers_from_macro() {
  return macro_execution_state.macro_active() && macro_execution_state.macro_defined != 0 &&
         macro_scratch_file.from_file;
}

bool reject_in_html_mode(int mode) {
  if (mode == 1) return session_settings.user_rights.at(1) != 'A';
  if (session_settings.html_mode == 0) return false;
  string_variables.values[0] = "HTML: Not allowed in HTML mode.";
  session_settings.html_mode = -1;
  return true;
}

bool dialog_possible() {
  return session_settings.run_mode() != 2 && platform::backend().can_ask();
}

bool may_ask_again() {
  return session_settings.run_mode() != 2;
}

int prompt_input(std::string_view prompt, std::string& answer, std::size_t capacity, int unit,
                 bool echo_answer) {
  int u = unit == 0 ? file_units[UE_COMMAND_INPUT] : unit;
  // An answer refused and typed again is no failure of the command that takes it.
  const auto mark = failure_mark();
  for (bool refused = false;; refused = true) {
    if (read_answer(prompt, answer, u, echo_answer) != 0) return 1;
    const int status = accept_answer(answer, capacity);
    if (status == 0 && refused) go_on_from(mark);
    if (status != 2) return status;
    if (!may_answer_again()) {
      refused_answer_pending = true;
      return 1;
    }
  }
}

int accept_answer(std::string& answer, std::size_t capacity) {
  if (platform::interrupt_pending()) return 1;
  blank_tabs_outside_quotes(answer);
  if (refuse_long_answer(answer, capacity) != 0) return 2;
  if (starts_with_cancel(answer)) return 1;
  // Substitution keeps what the answer may hold: a longer answer is the caller's to judge.
  if (substitute_strings(answer, std::clamp(capacity, LINE_LENGTH, MAX_SUBSTITUTED_ANSWER)) != 0) return 1;
  write_log_line('O', answer);
  return 0;
}

bool may_answer_again() {
  return is_interactive() && session_settings.run_mode() != 2;
}

bool take_refused_answer() {
  forget_source_end();  // the command has ended
  return std::exchange(refused_answer_pending, false);
}

bool take_typed_end() {
  return std::exchange(typed_end_pending, false);
}

bool typed_keys_end_waits() {
  return session_settings.run_mode() != 2 && platform::backend().input_typed();
}

void note_typed_end() {
  typed_end_pending = true;
}

int prompt_input(int unit, std::string_view prompt, std::string& answer, std::size_t capacity) {
  return prompt_input(prompt, answer, capacity, unit);
}

int ask_input_line(std::string_view prompt, std::string& answer) {
  auto line = platform::ask_input_line_of(platform::backend(), prompt);
  if (!line) return 1;
  note_input_text(*line);
  answer = std::move(*line);
  return 0;
}

int read_console_line(std::string& line) {
  auto got = platform::read_input_line(platform::backend(), "");
  if (!got) return -1;
  note_input_text(*got);
  line = std::move(*got);
  return 0;
}

std::optional<std::string> keep_front_end_answer(std::optional<std::string> (*read)(std::string_view,
                                                                                    std::string_view),
                                                 std::string_view first, std::string_view second,
                                                 std::size_t capacity) {
  const auto mark = failure_mark();
  for (bool refused = false;; refused = true) {
    auto line = read(first, second);
    if (!line) return std::nullopt;
    note_input_text(*line);
    const int status = accept_answer(*line, capacity);
    if (status == 0) {
      if (refused) go_on_from(mark);
      return line;
    }
    if (status == 2 && may_answer_again()) continue;
    if (status == 2) refused_answer_pending = true;
    return std::nullopt;
  }
}

std::optional<std::string> ask_front_end_line(std::string_view prompt, std::size_t capacity) {
  return keep_front_end_answer(
      [](std::string_view p, std::string_view) { return platform::read_input_line(platform::backend(), p); },
      prompt, {}, capacity);
}

std::optional<std::string> choose_front_end_font(std::string_view title, std::string_view current) {
  return keep_front_end_answer(
      [](std::string_view t, std::string_view c) {
        return platform::choose_font_line(platform::backend(), t, c);
      },
      title, current, DIALOG_ANSWER_LENGTH);
}

int read_window_line() {
  auto line = platform::read_input_line(platform::backend(), "");
  if (!line) return 1;
  note_input_text(*line);
  command_line.text = *line;
  return 0;
}

void show_dos_prefix_hint() {
  platform::backend().write_output(" Use $ prefix to execute a DOS command.");
}

bool answers_from_job() {
  const int file_mode = macro_execution_state.command_file_mode;
  return session_settings.run_mode() == 2 || file_mode == 1 || file_mode == 2 || answers_from_macro();
}

platform::Answer answer_from_job(std::string_view question) {
  std::string line;
  if (prompt_input(std::string(question) + " (Y/N) ", line, LINE_LENGTH, 0, true) != 0)
    return platform::Answer::cancel;
  return yes_no_of(line).value_or(platform::Answer::cancel);
}

platform::Answer read_yes_no(std::string_view title, std::string_view question, bool end_noted) {
  platform::Backend& io = platform::backend();
  if (!platform::asks_yes_no_on_input_line(io)) {
    // The window's buttons: the answer is kept as the line it stands for.
    const platform::Answer chosen = platform::ask_yes_no_question(io, title, question);
    if (chosen == platform::Answer::cancel) {
      if (end_noted) ended_here(trimmed(question));
      return chosen;
    }
    std::string line = chosen == platform::Answer::yes ? "Y" : chosen == platform::Answer::no ? "N" : "?";
    return accept_answer(line, LINE_LENGTH) == 0 ? chosen : platform::Answer::cancel;
  }
  // At the input line the question is a prompt as any other: its answer is read as the keyboard's
  // answers are (ask_input_line, as read_answer reads them), then kept by accept_answer: tabs
  // blanked, a line past its capacity refused aloud (and asked again where it can be), logged.
  for (std::string_view rest = title; !rest.empty();) {
    std::size_t end = std::min(rest.find('\n'), rest.size());
    io.write_output(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  // The prompt is shown as it stands (a leading "*" too), as the input line shows a typed answer's.
  const std::string prompt = std::string(question) + " (Y/N) ";
  for (;;) {
    std::string line;
    if (ask_input_line(prompt, line) != 0) {
      if (end_noted) ended_here(trimmed(question));
      return platform::Answer::cancel;
    }
    const int status = accept_answer(line, LINE_LENGTH);
    if (status == 1) return platform::Answer::cancel;
    if (status == 2) {
      if (may_answer_again()) continue;
      refused_answer_pending = true;
      return platform::Answer::cancel;
    }
    if (auto answer = yes_no_of(line)) return *answer;
    // A command typed in place of the answer: the question says what it takes before it asks again.
    if (!trimmed(line).empty()) io.write_output(" Answer Y (yes) or N (no).");
  }
}

platform::Answer ask_past_help(std::string_view lines, std::string_view question) {
  for (;;) {
    platform::Answer answer = platform::Answer::cancel;
    if (answers_from_job()) {
      for (std::string_view rest = lines; !rest.empty();) {
        std::size_t end = std::min(rest.find('\n'), rest.size());
        if (put_text(2, rest.substr(0, end)) != 0) return platform::Answer::cancel;
        rest.remove_prefix(std::min(end + 1, rest.size()));
      }
      answer = answer_from_job(question);
    } else {
      answer = read_yes_no(lines, question);
    }
    if (answer != platform::Answer::help) return answer;
  }
}

platform::Answer ask_question(std::string_view question, std::string_view help1, std::string_view help2,
                              std::string_view help3, std::string_view title) {
  const bool from_job = answers_from_job();
  for (;;) {
    if (!from_job && !dialog_possible()) {
      add_dialog_line(DIALOG_HELP_CLOSE, " ");
      ended_here(trimmed(question));
      return platform::Answer::cancel;
    }
    const platform::Answer answer = from_job ? answer_from_job(question) : read_yes_no(title, question);
    if (answer != platform::Answer::help) {
      add_dialog_line(DIALOG_HELP_CLOSE, " ");
      return answer;
    }
    if (!help1.empty() && help1[0] == '?') return answer;
    // A batch job has no help window: its help lines go to the listing.
    auto help_line = [from_job](std::string_view text) {
      if (from_job)
        put_text(2, text);
      else
        add_dialog_line(DIALOG_HELP_LINE, text);
    };
    if (!from_job) add_dialog_line(DIALOG_HELP_OPEN, "Help");
    if (trimmed_length(help1) > 0) {
      help_line(trimmed(help1));
      help_line("");
    }
    if (trimmed_length(help2) > 0) help_line(trimmed(help2));
    if (trimmed_length(help3) > 0) help_line(trimmed(help3));
  }
}

void confirm_dialog(int& answer, std::string_view question, int style, std::string_view help1,
                    std::string_view help2, std::string_view help3, std::string_view title) {
  (void)style;  // every question is laid out alike
  switch (ask_question(question, help1, help2, help3, title)) {
    case platform::Answer::yes:
      answer = CONFIRM_YES;
      break;
    case platform::Answer::help:
      answer = CONFIRM_HELP;
      break;
    default:
      answer = CONFIRM_NO;
      break;
  }
}

void add_dialog_line(int kind, std::string_view text) {
  platform::Backend& io = platform::backend();
  switch (kind) {
    case DIALOG_HELP_OPEN:
      io.open_help_block(text);
      break;
    case DIALOG_HELP_LINE:
      if (!io.write_help_block(text)) io.write_output(text);
      break;
    case DIALOG_HELP_CLOSE:
      io.close_help_block();
      break;
    default:
      break;
  }
}

void range_message_int(std::string_view name, std::int64_t k, std::int64_t lo, std::int64_t hi) {
  if (put_text(-8, "<5> ") || put_text(-8, trimmed(name)) || put_int(-8, 8, k, 1, " ") ||
      put_int(-8, 8, lo, 1, " not in range ") || put_int(-8, 8, hi, 1, " to ")) {
    return;
  }
  finish_message(5);
}

void range_message_real(std::string_view name, float v, float lo, float hi) {
  if (put_text(-8, "<5> ") || put_text(-8, trimmed(name)) || put_real(-8, 8, v, 1, " ") ||
      put_real(-8, 8, lo, 1, " not in range ") || put_real(-8, 8, hi, 1, " to ")) {
    return;
  }
  finish_message(5);
}

int ask_real_value(int kind, std::string_view caption, float lo, float hi, float& value, int& flag,
                   std::string_view name) {
  double d = 0.0;
  // A named value is the correction of the value given, which value holds.
  const double given = value;
  if (value_dialog(kind, caption, name, false, lo, hi, d, name.empty() ? nullptr : &given) != 0) return 1;
  value = static_cast<float>(d);
  flag = 0;
  return 0;
}

int ask_int_value(int kind, std::string_view caption, int lo, int hi, int& value, int& flag,
                  std::string_view name) {
  double d = 0.0;
  const double given = value;
  if (value_dialog(kind, caption, name, true, lo, hi, d, name.empty() ? nullptr : &given) != 0) return 1;
  value = static_cast<int>(d);
  flag = 0;
  return 0;
}

int prompt_value_list(std::span<float> values, int capacity, int& n, int empty_rule, int range_check,
                      int casid_mode) {
  capacity = std::clamp(capacity, 0, values.empty() ? 0 : static_cast<int>(values.size()) - 1);
  if (capacity == 0) {  // no room for a value: nothing to ask
    n = 0;
    return 0;
  }
  const int given = std::clamp(n, 0, capacity);
  const int wanted = given == 0 ? capacity : given;
  int count = 0;
  for (;;) {
    std::string answer;
    // A line past its 80 columns is refused whole, not cut.
    if (const int status = prompt_bounded_line("*d:", answer, ENTRY_ANSWER_LENGTH, LineKind::text);
        status != 0) {
      if (status == 1) put_text(7, ">>> cancelled");
      return 1;
    }
    answer = fixed(answer, ENTRY_ANSWER_LENGTH);
    if (is_help_answer(answer)) {
      put_text(20, "Enter a list of data values (simple expressions).");
      put_text(20, "Terminate with a blank line or cancel with " + get_cancel_signal());
      continue;
    }
    std::size_t first = answer.find_first_not_of(' ');
    answer.erase(0, first == std::string::npos ? answer.size() : first);
    bool last_line = cut_at_cancel(answer);
    std::string line(trimmed(answer));
    if (!line.empty() && line.back() == ',') line.pop_back();
    if (!line.empty()) {
      std::size_t p = 0;
      while (p < line.size()) {
        std::size_t stop = line.find_first_of(" ,", p);
        if (stop == std::string::npos) stop = line.size();
        std::string item = line.substr(p, stop - p);
        p = stop;
        while (p < line.size() && line[p] == ' ') ++p;
        if (p < line.size() && line[p] == ',') ++p;
        while (p < line.size() && line[p] == ' ') ++p;
        float value = 0.0f;
        if (count + 1 <= capacity) value = values[static_cast<std::size_t>(count + 1)];
        if (evaluate_value_list(item, value, empty_rule, range_check, casid_mode) != 0) return 1;
        values[static_cast<std::size_t>(++count)] = value;
        if (count >= wanted) {
          if (given == 0 && put_text(2, "End of input (KAV limits)") != 0) return 1;
          if (p < line.size() && put_text(2, "Excess ignored. Starting with: " + line.substr(p)) != 0)
            return 1;
          n = count;
          return 0;
        }
      }
      if (!last_line) continue;
    }
    if (given == 0) {
      n = count;
      return 0;
    }
    if (put_int(-2, 1, count, 1, " ") != 0 || put_int(-2, 1, wanted - count, 1, " values entered, ") != 0 ||
        put_text(2, " more required. Continue...") != 0 || !may_ask_again()) {
      return 1;
    }
  }
}

int prompt_label_descriptor(Text<48>& descriptor, Text<8>& label) {
  for (;;) {
    std::string answer;
    if (ask_padded("Label   Descriptor                                    .", answer, LABEL_ANSWER_LENGTH) !=
        0)
      return 1;
    if (is_help_answer(answer)) {
      put_text(20, "Enter label (8 chars) and descriptor (48c)");
      continue;
    }
    if (answer.compare(0, 2, "  ") == 0) return 0;
    label = std::string_view(answer).substr(0, LABEL_LENGTH);
    descriptor = std::string_view(answer).substr(LABEL_LENGTH, DESCRIPTOR_LENGTH);
    return 0;
  }
}

int prompt_casid_list(int announce, int exact, std::span<std::int32_t> cases, int max, int& count,
                      std::span<const Text<4>> casids) {
  count = 0;
  max = std::clamp(max, 0, cases.empty() ? 0 : static_cast<int>(cases.size()) - 1);
  if (announce == 1 && put_int(2, 1, max, 4, "Enter up to  ") != 0) return 1;
  for (;;) {
    std::string answer;
    if (ask_padded("*c:", answer, ENTRY_ANSWER_LENGTH) != 0) return 1;
    if (is_help_answer(answer)) {
      put_text(2, "Enter a sequence of casids separated by a single blank or ,");
      put_text(2, "Terminate with a blank line.");
      continue;
    }
    bool last = cut_at_cancel(answer);
    bool ended = trimmed_length(answer) == 0;
    std::size_t p = 0;
    while (!ended && p < answer.size()) {
      std::size_t stop = p;
      // A casid is typed as up to CASID_LENGTH characters (kept as the whole characters that fit
      // its bytes); a shorter one is ended by the separators after it.
      for (std::size_t typed = 0;
           stop < answer.size() && typed < CASID_LENGTH && answer[stop] != ' ' && answer[stop] != ',';
           ++typed)
        stop += character_length(answer, stop);
      std::string casid = answer.substr(p, stop - p);
      if (casid.empty()) {
        ended = true;
        break;
      }
      p = stop;
      if (character_count(casid) < CASID_LENGTH) {
        while (p < answer.size() && (answer[p] == ' ' || answer[p] == ',')) ++p;
      } else if (p < answer.size() && (answer[p] == ' ' || answer[p] == ',')) {
        ++p;
      }
      if (++count > max) {
        count = max;
        return put_int(2, 1, 1, 4, "Too many. Ignore excess ");
      }
      int& found = cases[static_cast<std::size_t>(count)];
      while (find_selected_case_by_casid(found, casid, casids) != 0) {
        if (put_text(-8, "<54>") != 0 || item_text(-8, CASE_WORD, 0) != 0 ||
            put_text(-8, " " + fixed_columns(casid, CASID_LENGTH) + " not found.") != 0) {
          return 1;
        }
        if (!is_interactive()) {
          finish_message(54);
          return 1;
        }
        if (emit_line(2) != 0) return 1;
        if (prompt_input("*Replace or cancel:", casid, CASID_LENGTH) != 0) return 1;
      }
      if (exact == 1 && count == max) return 0;
    }
    if (!ended && !last) continue;
    if (exact == 1 && count < max) {
      if (put_text(-8, "<3> More needed. Add...") != 0 || put_int(-8, 1, max - count, 4, "") != 0) return 1;
      if (!is_interactive()) {
        finish_message(3);
        return 1;
      }
      if (emit_line(2) != 0) return 1;
      continue;
    }
    return 0;
  }
}

int prompt_case_ids(int n, std::span<Text<4>> ids) {
  n = std::clamp(n, 0, ids.empty() ? 0 : static_cast<int>(ids.size()) - 1);
  if (n == 0) return 0;
  for (;;) {
    int got = 0;
    int left = n;
    if (put_text(-2, "Enter ") != 0 || put_int(-2, 1, left, 0, "") != 0 || item_text(-2, CASE_WORD, 0) != 0 ||
        put_text(2, " ids, 10 per line") != 0) {
      return 1;
    }
    bool again = false;
    while (got < n && !again) {
      std::string answer;
      if (ask_padded("1   2   3   4   5   6   7   8   9   10", answer, ENTRY_ANSWER_LENGTH) != 0) return 1;
      if (is_help_answer(answer)) {
        put_text(20, "Enter case ids (4 characters)");
        again = true;
        break;
      }
      int take = std::min(left, IDS_PER_LINE);
      // Id k is columns 4k-3..4k of the line, a column a character.
      const std::string columns = fixed_columns(answer, static_cast<std::size_t>(4 * IDS_PER_LINE));
      auto id = [&columns](int k) {
        return column_range(columns, static_cast<std::size_t>(4 * k - 3), static_cast<std::size_t>(4 * k));
      };
      bool blank = false;
      for (int k = 1; k <= take && !blank; ++k) blank = trimmed_length(id(k)) == 0;
      if (blank) {
        if (put_text(2, ">>> blank id rejected (repeat last line)") != 0) return 1;
        if (!is_interactive()) return 1;
        continue;
      }
      for (int k = 1; k <= take; ++k) ids[static_cast<std::size_t>(got + k)] = id(k);
      got += take;
      left -= IDS_PER_LINE;
    }
    if (!again) return put_text(7, "Done.");
  }
}

}  // namespace kav
