// Interpretation of one command line, from its prefix characters to the steps after the command.
#include "interpreter/interpret.h"

#include <cctype>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "documents/documents_commands.h"
#include "explore/explore_commands.h"
#include "expressions/command_files.h"
#include "expressions/expressions_commands.h"
#include "interpreter/command_loop.h"
#include "interpreter/dispatch.h"
#include "interpreter/file_dispatch.h"
#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "language/recognition.h"
#include "language/variable_list.h"
#include "output/output_commands.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "session/quit.h"
#include "session/set_group.h"
#include "toolbox/toolbox_commands.h"
#include "workarea/workarea_commands.h"

namespace kav {

LineInterpreter line_interpreter;

namespace {

constexpr int LAST_COLUMN = static_cast<int>(LINE_LENGTH);
constexpr int CALCULATION_CODE = 1300;
constexpr int LEAVE_CODE = 416;
constexpr int TOOLBOX_CODE = 1101;
constexpr int MAX_MACRO_PASSES = 4;  // a definition is never expanded again, so two suffice

// How a pass over the line ended.
enum class Next { after_command, error_path, final_step, finish_only, nothing, restart };

struct Outcome {
  Next next;
  int status;
};

Text<80>& line() {
  return command_line.text;
}
char column(int p) {
  return line().at(static_cast<std::size_t>(p));
}
std::int32_t& flag(int i) {
  return interpreter_state.flags[static_cast<std::size_t>(i)];
}
char special(int k) {
  return special_characters.chars.at(static_cast<std::size_t>(k));
}

Outcome ran(int status) {
  return {status == 0 ? Next::after_command : Next::error_path, status};
}

// Routines with a signature of their own run through the guarded call as well.
int guarded(int (*routine)(int, int), int argument = 0, int previous_code = 0) {
  return run_guarded(routine, argument, previous_code);
}

void final_step() {
  write_second_window_line(0, " ");
}

void error_path() {
  // A failed command's records to the kept connections are settled before a batch run ends.
  commit_kept_units();
  take_refused_answer();
  if (session_switches.help_request() == 0) {
    recover_after_error(flag(FLAG_SPLIT_PENDING), command_history.queued_count);
  }
  finish_command_status();
}

void after_command_steps() {
  // An answer refused where nobody could give it again fails the command, whatever the command
  // made of the missing answer.
  if (take_refused_answer()) {
    error_path();
    return;
  }
  int echo = session_switches.print_file_active() != 0 && flag(FLAG_ECHO_CANDIDATE) == 1 ? 1 : 0;
  echo_command_line(echo);
  if (end_command_image() != 0) {
    error_path();
    return;
  }
  if (interpreter_state.last_message_number < 0) {
    recover_after_error(flag(FLAG_SPLIT_PENDING), command_history.queued_count);
  } else if (flag(FLAG_STACK_RESULT) == 1) {
    collect_result_value();
  }
  finish_command_status();
  final_step();
}

Outcome print_line() {
  int status = 0;
  if (column(2) == '>') {
    status = page_pause(static_cast<int>(line().trimmed_length()));
  } else {
    status = put_text(1, trimmed(line().columns(2, LAST_COLUMN)));
  }
  if (status != 0) return {Next::error_path, 1};
  flag(FLAG_RESET_PENDING) = 0;
  flag(FLAG_SPLIT_PENDING) = 0;
  return {Next::final_step, 0};
}

void split_line() {
  // TED's text lines and corrections may hold the separator: they are never split.
  int p = interpreter_state.input_mode == 3 ? 0 : find_char_outside_quotes(line().view(), special(9));
  if (p == 0) {
    flag(FLAG_SPLIT_PENDING) = 0;
    return;
  }
  command_line.split_remainder = line().columns(static_cast<std::size_t>(p) + 1, LAST_COLUMN);
  for (int q = p; q <= LAST_COLUMN; ++q) line().at(static_cast<std::size_t>(q)) = ' ';
  flag(FLAG_SPLIT_PENDING) = 1;
}

// Column of the first token of a line whose first column is blank.
int first_token_column() {
  int p = 1;
  int end = 0;
  next_token(line().view(), p, end);
  return p;
}

Outcome statement(int code, bool blank_first_column) {
  if (session_switches.help_request() != 0) {
    guarded([](int c, int) { return cmd_help(c); }, code);
    return {Next::error_path, 1};
  }
  int position = blank_first_column ? first_token_column() : 1;
  return ran(guarded([](int c, int p) { return cmd_expression_statement(c, p); }, code, position));
}

Outcome letter_assignment() {
  int position = 1;
  int end = 0;
  Text<8> token;
  int letter = 0;
  float value = 0.0f;
  if (classify_option_token(position, end, token, letter, value) != 0) return {Next::error_path, 1};
  if (end == 0 && parse_command_tail(position, end) != 0) return {Next::error_path, 1};
  if (letter < 1 || letter > 26) {
    write_message(7,
                  "Found " + std::string(character_holding(line().view(), 0)) + " instead of letter A..Z.");
    return {Next::error_path, 1};
  }
  // The guarded call takes a plain routine; the letter and value reach it through these.
  static int assigned_letter = 0;
  static float assigned_value = 0.0f;
  assigned_letter = letter;
  assigned_value = value;
  return ran(guarded([](int, int) { return set_letter_variable(0, assigned_letter, assigned_value); }));
}

Outcome input_mode_line() {
  switch (interpreter_state.input_mode) {
    case 2:
      return ran(guarded([](int, int) { return cmd_edit(current_vlist, interpreter_state.input_mode); }));
    case 3:
      return ran(guarded([](int, int) { return run_ted(interpreter_state.input_mode); }));
    default:
      return ran(guarded([](int, int) { return cmd_tool(interpreter_state.input_mode); }));
  }
}

Outcome settings_group(int code) {
  int status = 1;
  if (code == 807 || code == 808) {
    status = guarded([](int, int) { return cmd_quit(0); });
  } else if (code == 809) {
    status = guarded([](int, int) { return cmd_glossary(); });
  } else if (code >= 804 && code <= 806) {
    status = guarded([](int c, int) { return cmd_vars(c); }, code);
  } else if (code >= 801 && code <= 803) {
    status = guarded([](int c, int) { return dispatch_set_group(c); }, code);
  }
  return ran(status);
}

// The command tail from position; the command of LEAVE DO <command> is that command's own line
// and is not parsed as options of LEAVE, and the tool code and file names of a toolbox line (up
// to the control-parameter delimiter) are the toolbox's own, not options. Status 0 or 1.
int parse_tail_of_line(int& position, int& end) {
  std::size_t from = 0;  // first column left out of the parse (1-based); 0 none
  std::size_t to = LINE_LENGTH;
  if (line_interpreter.current_code == LEAVE_CODE) {
    const std::size_t do_at = upper_copy(line().view()).find(" DO ");
    if (do_at != std::string::npos) from = do_at + 4;
  } else if (line_interpreter.current_code == TOOLBOX_CODE) {
    const std::size_t delimiter = line().view().find(special(2));
    from = static_cast<std::size_t>(std::max(position, 1));
    if (delimiter != std::string::npos) to = delimiter + 1;
  }
  if (from == 0 || from > to) return parse_command_tail(position, end);
  const Text<80> whole = line();
  for (std::size_t q = from; q <= to; ++q) line().at(q) = ' ';
  int status = parse_command_tail(position, end);
  line() = whole;
  return status;
}

// Reads the variable list and the options of the line. Status 0 or 1.
int parse_operands() {
  LineInterpreter& li = line_interpreter;
  bool keep = li.current_code == li.previous_code && session_settings.switch_words[6].at(3) != 'O';
  if (line_macro_table.expansion_running == 0 && !keep) reset_command_options();
  li.option_position = 1;
  li.end_flag = 0;
  int position = 1;
  int end = 0;
  next_token(line().view(), position, end);
  if (end == 0 && position <= LAST_COLUMN) {
    char c = column(position);
    if ((c == '+' || starts_number(c)) && parse_variable_list(0, position, end) != 0) {
      li.option_position = position;
      li.end_flag = end;
      return 1;
    }
  }
  if (end == 0 && position <= LAST_COLUMN && parse_tail_of_line(position, end) != 0) return 1;
  li.option_position = position;
  li.end_flag = end;
  if (session_switches.help_request() == 0) {
    int context_flag = 0;
    show_command_context(1, context_flag);
  }
  return 0;
}

Outcome line_macro(int code) {
  if (session_switches.help_request() != 0) {
    guarded([](int c, int) { return show_line_macro_definition(c); }, code);
    return {Next::error_path, 1};
  }
  int entry = code - 500;
  if (entry < 1 || entry > NLMAC) return {Next::error_path, 1};
  line_macro_table.expansion_running = 1;
  line() = line_macro_table.definitions[static_cast<std::size_t>(entry)];
  if (flag(FLAG_ECHO_CANDIDATE) == 1) echo_command_line(session_switches.print_file_active());
  flag(FLAG_ECHO_CANDIDATE) = 0;
  if (take_command_line(line().str()) != 0) return {Next::error_path, 1};
  return {Next::restart, 0};
}

// The words of a line, outside double quotes, split at blanks and commas.
std::vector<std::string> line_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == ',')) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A command of the analysis groups runs. When its line began with words where a variable list
// stands and the command asked for none of them, one line says what was ignored and how a
// variable is named, so that a label typed without the variable-reference character (BOXPLOT
// mpg, PLOT wt mpg) does not run the command on the current list in silence. Words after a
// variable list, or after a word the command took, are options it may leave to their defaults and
// are not said. The keywords are taken before the command runs (some commands clear the options
// when they end). Commands whose first word is a sub-command they read themselves (Plot Inspect,
// CASID, GVAR, MEMBERS, C1, C2, CONFIG, MATRIX) are left out. Nothing of the parse changes.
template <typename Command>
int run_noting_ignored_words(int group, int code, Command command) {
  constexpr int PI_CODE = 9;
  constexpr int CASID_CODE = 32;
  constexpr int GVAR_CODE = 44;
  constexpr int MEMBERS_CODE = 45;
  constexpr int FIRST_CONFIGURATION_CODE = 215;  // C1, C2, CONFIG
  constexpr int LAST_CONFIGURATION_CODE = 217;
  constexpr int MATRIX_CODE = 219;
  const auto slots = option_table.keywords;
  int status = command();
  if (status != 0 || session_switches.help_request() != 0) return status;
  if ((group == 1 && (code == PI_CODE || code == CASID_CODE || code == GVAR_CODE || code == MEMBERS_CODE)) ||
      (group == 6 &&
       ((code >= FIRST_CONFIGURATION_CODE && code <= LAST_CONFIGURATION_CODE) || code == MATRIX_CODE)))
    return status;
  // The keyword slot of a word that no test of the command took, or 0.
  auto unused_slot = [&slots](const std::string& word) {
    Text<4> key(upper_copy(fixed(word, 4)));
    int found = 0;
    for (int k = 1; k <= MAX_KEYWORDS; ++k) {
      if (!(slots[static_cast<std::size_t>(k)] == key)) continue;
      if (option_table.keyword_used[static_cast<std::size_t>(k)] != 0) return 0;
      if (found == 0) found = k;
    }
    return found;
  };
  std::vector<std::string> words = line_words(line().view());
  std::string ignored;
  std::string first;
  for (std::size_t w = column(1) == ' ' ? 0 : 1; w < words.size(); ++w) {
    const std::string& typed = words[w];
    bool plain_word = std::isalpha(static_cast<unsigned char>(typed[0])) != 0 &&
                      typed.find_first_of("=\"(") == std::string::npos;
    if (!plain_word || unused_slot(typed) == 0) break;
    if (first.empty()) first = typed;
    ignored += " " + typed;
  }
  if (ignored.empty()) return status;
  std::string command_word = column(1) != ' ' && !words.empty()
                                 ? upper_copy(words[0])
                                 : std::string(command_line.help_word.trimmed());
  std::string reference(1, get_special_character(1));
  put_text(7, ">>> Not used by " + command_word + ":" + ignored + ". A variable is named " + reference +
                  "label, as " + reference + first + ".");
  return status;
}

Outcome group_dispatch(int group, int code, int previous_code) {
  switch (group) {
    case 1:
      return ran(run_noting_ignored_words(group, code, [&] { return dispatch_group1(code, previous_code); }));
    case 2:
      return line_macro(code);
    case 3:
      return {Next::after_command, 0};
    case 4:
      if (code >= 414 && code <= 421) {
        return ran(guarded([](int c, int) { return macro_control_dispatch(c - 413); }, code));
      }
      return ran(guarded([](int c, int) { return macro_group_dispatch(c); }, code));
    case 5:
      if (code >= 101 && code <= 104) {
        int status = guarded([](int c, int p) { return print_group_dispatch(c, p); }, code, previous_code);
        // PRINT leaves the command before it as the last one: a blank start repeats that command.
        if (code == 101 && interpreter_state.last_code == previous_code) {
          interpreter_state.last_group = line_interpreter.previous_group;
          command_line.help_word = command_line.previous_help_word;
        }
        if (status != 0) return {Next::error_path, 1};
        return {Next::finish_only, 0};
      }
      if (code >= 105 && code <= 108) {
        return ran(guarded([](int c, int) { return cmd_case_selection(current_vlist, c); }, code));
      }
      return ran(run_noting_ignored_words(group, code, [&] { return dispatch_group5(code); }));
    case 6:
      return ran(run_noting_ignored_words(group, code, [&] { return dispatch_group6(code, previous_code); }));
    case 7:
      return ran(run_noting_ignored_words(group, code,
                                          [] { return guarded([](int, int) { return cmd_minissa(); }); }));
    case 9:
      return {Next::nothing, 0};
    case 10:
      return ran(
          guarded([](int c, int p) { return dispatch_file_commands(c, p, interpreter_state.input_mode); },
                  code, previous_code));
    case 11:
      return ran(guarded([](int, int) { return cmd_tool(interpreter_state.input_mode); }));
    case 12:
      if (code == 1209) return ran(guarded([](int, int) { return cmd_help(0); }));
      if (code == 1206) return ran(guarded([](int, int) { return cmd_view(); }));
      if (code == 1211) {
        return ran(guarded([](int, int) { return cmd_edit(current_vlist, interpreter_state.input_mode); }));
      }
      return ran(guarded([](int c, int) { return cmd_man(c); }, code));
    default:
      write_message(1, "Incorrect command type.");
      return {Next::final_step, 1};
  }
}

// One pass over the line (a line-macro expansion asks for another). help_line := true when the
// line asks for a command's help.
Outcome interpret_once(bool& help_line) {
  LineInterpreter& li = line_interpreter;
  if (column(1) == '>') return print_line();
  split_line();
  if (session_settings.switch_words[6].columns(1, 2) == "OF" && line().is_blank())
    return {Next::final_step, 0};
  // Right after a help request a blank line asks for that help again: it never runs the command.
  if (line().is_blank() && !interpreter_state.help_line.is_blank()) line() = interpreter_state.help_line;
  if (column(1) == '?') {
    help_line = true;
    interpreter_state.help_line = line();
    session_switches.help_request() = 1;
    std::string shifted(line().columns(2, LAST_COLUMN));
    line() = shifted;
  }
  if (column(1) == special(3)) return {Next::after_command, 0};
  if (column(1) == session_settings.system_call_prefix)
    return ran(guarded([](int, int) { return dos_shell(); }));
  // "/=value" is the immediate alteration of the data editor, not an assignment.
  if (column(1) != '/' && (column(2) == '=' || starts_number(column(1)))) {
    if (interpreter_state.input_mode == 1) return statement(CALCULATION_CODE, false);
    if (!starts_number(column(1))) return letter_assignment();
  }
  if (macro_execution_state.command_file_mode == 1) {
    std::string echo = "->" + std::string(trimmed(line().columns(1, 65)));
    if (put_text(2, trimmed(echo)) != 0) return {Next::error_path, 1};
  }
  if (interpreter_state.input_mode >= 2 && interpreter_state.input_mode <= 4) return input_mode_line();
  if (column(1) == '"') {
    // A command file that cannot be started is a failed command.
    if (run_command_file(0) != 0) return {Next::error_path, 1};
    return {Next::final_step, 0};
  }
  if (column(1) == '/') {
    int status = guarded([](int, int) { return edit_immediate_command(current_vlist); });
    interpreter_state.last_code = 0;
    return ran(status);
  }

  li.previous_code = interpreter_state.last_code;
  li.previous_group = interpreter_state.last_group;
  li.current_code = interpreter_state.last_code;
  bool blank_first = column(1) == ' ';
  if (blank_first) {
    li.current_group = interpreter_state.last_group;
    li.command_word = command_line.help_word;
  } else {
    std::string word = command_word(line().view());
    int group = 0;
    int code = 0;
    if (find_command_code(word, group, code) != 0) return {Next::error_path, 1};
    li.current_group = group;
    li.current_code = code;
    li.command_word = word;
  }
  command_line.previous_help_word = command_line.help_word;
  command_line.help_word = li.command_word;
  interpreter_state.last_code = li.current_code;
  interpreter_state.last_group = li.current_group;

  if (li.current_group == 13) return statement(li.current_code, blank_first);
  if (li.current_group == 8) return settings_group(li.current_code);
  if (parse_operands() != 0) return {Next::error_path, 1};
  return group_dispatch(li.current_group, li.current_code, li.previous_code);
}

}  // namespace

namespace {

int interpret_watched_line() {
  InterpreterState& is = interpreter_state;
  // Each line is a command of its own (also in the toolbox and the editor) for the result stores.
  ++is.command_serial;
  const std::int32_t ran_code = is.last_code;
  const std::int32_t ran_group = is.last_group;
  const Text<4> ran_word = command_line.help_word;
  const Text<4> ran_previous_word = command_line.previous_help_word;
  bool help_line = false;
  Outcome outcome{Next::final_step, 0};
  for (int pass = 0; pass < MAX_MACRO_PASSES; ++pass) {
    outcome = interpret_once(help_line);
    if (outcome.next != Next::restart) break;
  }
  int status = outcome.status;
  switch (outcome.next) {
    case Next::after_command:
      after_command_steps();
      break;
    case Next::error_path:
    case Next::restart:
      error_path();
      status = 1;
      break;
    case Next::finish_only:
      finish_command_status();
      final_step();
      break;
    case Next::final_step:
      final_step();
      break;
    case Next::nothing:
      break;
  }
  // What the command wrote to the connections kept open between commands is in place once it
  // ends; a failure there fails the command.
  if (commit_kept_units() != 0 && status == 0) {
    error_path();
    status = 1;
  }
  if (help_line) {
    // A help request is no command to repeat: a blank line repeats the command that last ran.
    is.last_code = ran_code;
    is.last_group = ran_group;
    command_line.help_word = ran_word;
    command_line.previous_help_word = ran_previous_word;
  } else {
    is.help_line.clear();
  }
  return status;
}

}  // namespace

int interpret_command_line() {
  // The line runs inside the work-area watch of the test build (a line run by a line is part of it).
  static int depth = 0;
  if (depth++ == 0) watch_work_area_before_command();
  const int status = interpret_watched_line();
  if (--depth == 0) check_work_area_after_command(status);
  return status;
}

}  // namespace kav
