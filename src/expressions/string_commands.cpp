// SET s$, SET s$& and STATUS s$: the string variables Z$, A$ to F$ and the O$ text of the OUT
// line. SET takes one item, passes it through the modifiers, forms and justifies the result, may
// run, show or write it, and stores it; STATUS shows the variable, analyses its first character
// or looks something up with it.
#include "expressions/string_commands.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "expressions/string_modifiers.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/out_buffer.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Dispatches on the letter of a string variable and either reports on its value or builds a new
// one for it. cmd_set_string turns the letter into an index, chooses status_string or set_string
// by kind, and returns through finish, which resets the command's options. Both branches first
// call parse_rest, because the later steps read their keywords, named values and quoted text from
// the shared option table rather than from arguments. In set_string a value goes from take_item
// through apply_string_modifiers, the append, justify_string_result and run_operation to the
// store. A nonzero status at any of these steps leaves the variable as it was, while numeric
// results already written to work_area stay there.
constexpr int O_TEXT = -1;  // the target or source O$
constexpr std::size_t VALUE_LENGTH = STRING_VALUE_LENGTH;

// The variable of a letter (upper case): 0 Z$, 1..6 A$ to F$, O_TEXT for O$, -2 for none.
int variable_of(char letter) {
  if (letter == 'Z') return 0;
  if (letter == 'O') return O_TEXT;
  if (letter >= 'A' && letter <= 'F') return letter - 'A' + 1;
  return -2;
}

std::string padded(std::string s) {
  s.resize(VALUE_LENGTH, ' ');
  return s;
}

// The index must be 0 to 6 or O_TEXT. The -2 that variable_of gives for an unknown letter has to
// be refused beforehand, because it would be used here as an array index.
std::string value_of(int variable) {
  if (variable == O_TEXT) return out_buffer.text.str();
  return padded(string_variables.values[static_cast<std::size_t>(variable)].str());
}

// Slot k lies one place further on in the array, so result_int(0) is result_ints[1], the same
// element that the item= modifier sets directly.
int& result_int(int k) {
  return work_area.result_ints[static_cast<std::size_t>(k) + 1];
}

int finish(int status) {
  reset_command_options();
  return status;
}

// Parses the command line from column p on (nothing when the rest is blank).
int parse_rest(int p) {
  // A blank rest returns without calling the parser, so the option table then keeps the state it
  // had on entry. This is why finish has to reset it after every command.
  std::string_view rest = command_line.text.columns(static_cast<std::size_t>(std::max(p, 1)), LINE_LENGTH);
  if (trimmed(rest).empty()) return 0;
  int end = 0;
  return parse_command_tail(p, end);
}

std::string quoted_string() {
  // The stored length is held to 0 to 60 before it becomes a size, so a negative or overlong one
  // cannot select a wild range.
  return std::string(option_table.quoted_text.columns(
      1, static_cast<std::size_t>(std::clamp(static_cast<int>(option_table.quoted_length), 0, 60))));
}

bool any_keyword() {
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    if (!option_table.keywords[static_cast<std::size_t>(k)].is_blank()) return true;
  }
  return false;
}

// A value list is recorded through list_owner as well, so checking the 26 letter slots alone could
// miss it.
bool any_named_value() {
  for (int k = 1; k <= 26; ++k) {
    if (option_table.value_given[static_cast<std::size_t>(k)] != 0) return true;
  }
  return option_table.list_owner != 0;
}

// ---- STATUS s$ -------------------------------------------------------------------------------

// The character position (from 1) at which part first stands in text; 0 when it is absent.
int character_position(std::string_view text, std::string_view part) {
  const std::size_t p = text.find(part);
  // The byte offset is turned into a character count: for "é=5" and "=", find gives byte 2, one
  // character stands before it, and the result is 2.
  return p == std::string_view::npos ? 0 : static_cast<int>(character_count(text.substr(0, p))) + 1;
}

// The options are tried in the order CASID, LABEL, ITEM, ANYWHERE and then the plain prefix test,
// and the first one given decides. Not finding something is no error: the status is 0 and the
// first result is 0. Status 1 is kept for an empty key or a missing quoted string.
int lookup(std::string_view value) {
  std::string_view key = trimmed(value);
  const std::size_t first = key.find_first_not_of(' ');
  key = first == std::string_view::npos ? std::string_view() : key.substr(first);
  if (key.empty()) {
    write_message(83, "Cannot look up in empty string.");
    return 1;
  }
  // Cleared before the search, because an ITEM search without a match leaves the loop without
  // writing a result.
  result_int(0) = 0;
  const bool exact = keyword_given("EXACT_MATCH", 3) != 0;
  const int fold = exact ? 0 : 1;
  if (keyword_given("CASID", 3) != 0) {
    int found = 0;
    int group = 0;
    find_case_by_casid(fixed(key, 4), found, group, fold);
    result_int(0) = found;
    // The group is passed on only for a found case and when a group variable length is set.
    // Otherwise the second result is not touched.
    if (found != 0 && work_area.gvar_length != 0) result_int(1) = group;
    return 0;
  }
  if (keyword_given("LABEL", 3) != 0) {
    const int v = find_var_by_label(fixed(key, 8), fold);
    result_int(0) = v;
    result_int(1) = 0;
    // Length, type and tie are fetched only for a variable that exists. For an unknown label the
    // first two results are 0 and the other two keep their values.
    if (v != 0) {
      int length = 0, type = 0, tie = 0;
      get_var_info(v, length, type, tie);
      result_int(1) = length;
      result_int(2) = type;
      result_int(3) = tie;
    }
    return 0;
  }
  const bool anywhere = keyword_given("ANYWHERE", 3) != 0;
  const bool item = keyword_given("ITEM", 3) != 0;
  std::string text(trimmed(quoted_string()));
  if (text.empty()) {
    write_message(5, anywhere || item ? "ANY/ITEM require a \"s\" string." : "LOOKUP requires an option.");
    return 1;
  }
  std::string k(key);
  // Key and quoted text are both folded, so that the three comparisons below ignore case unless
  // EXACT_MATCH is given.
  if (!exact) {
    k = upper_copy(k);
    text = upper_copy(text);
  }
  if (item) {
    std::string entry;
    for (int i = 1; extract_item(i, text, entry); ++i) {
      // The comparison runs over the entry's length, so an entry matches when the key begins with
      // it: key "ABC" matches the entry "AB", but key "A" does not. The minimum of 1 keeps an
      // empty entry from matching everything, since the key starts with a non-blank.
      const std::size_t n = std::max<std::size_t>(trimmed_length(entry), 1);
      if (fixed(k, n) == fixed(entry, n)) {
        result_int(0) = i;
        break;
      }
    }
    return 0;
  }
  if (anywhere) {
    // The quoted text is searched in the key, not the reverse, and the position counts from the
    // key's first non-blank: "CD" in a variable holding "  ABCD" gives 3, not 5.
    result_int(0) = character_position(k, text);
    return 0;
  }
  // A key shorter than the quoted text compares unequal, so "AB" against "ABC" gives 0.
  result_int(0) = k.compare(0, text.size(), text) == 0 ? 1 : 0;
  return 0;
}

int analyse(std::string_view value) {
  // Lengths and positions count characters, as SUBSTRING= does.
  result_int(0) = static_cast<int>(character_count(trimmed(value)));
  // An empty value is treated as if it began with a blank, so the tests below need no case of
  // their own for it.
  const char c = value.empty() ? ' ' : value[0];
  const bool number = c == '-' || c == '.' || (c >= '0' && c <= '9');
  // A digit, sign or point that equals special character 1 does not count as the start of a
  // number.
  result_int(1) = number && c != special_characters.chars.at(1) ? 1 : 0;
  const char u = upper_char(c);
  result_int(2) = u >= 'A' && u <= 'Z' ? 1 : 0;
  // A leading blank is reported as 2, not 1, and an empty value gives the same.
  result_int(3) = c == ' ' ? 2 : 0;
  std::string list = quoted_string();
  // Without a quoted list the first character is looked up in , ; ' and ", so a value beginning
  // with ";" gives 2 in the fifth result.
  if (trimmed(list).empty()) list = ",;'\"";
  result_int(4) =
      character_position(trimmed(list), value.empty() ? std::string_view(" ") : character_at(value, 1));
  return 0;
}

int status_string(int variable, char letter, int p) {
  if (parse_rest(p) != 0) return 1;
  const std::string value = value_of(variable);
  // LOOKUP is tested before ANALYSE, so it wins when both are given. With neither, the value is
  // shown as "A$ = text".
  if (keyword_given("LOOKUP", 3) != 0) return lookup(value);
  if (keyword_given("ANALYSE", 3) != 0) return analyse(value);
  std::string shown = std::string(1, letter) + "$ = " + std::string(trimmed(value));
  return put_trimmed_text(1, shown) != 0 ? 1 : 0;
}

// ---- SET s$ items ----------------------------------------------------------------------------

int ask_answer(char letter, std::string_view quoted, std::string& value) {
  // Without quoted text the prompt for A$ is "*A$=". With "Name" it becomes "*Name?:".
  const std::string prompt =
      quoted.empty() ? "*" + std::string(1, letter) + "$=" : "*" + std::string(trimmed(quoted)) + "?:";
  const bool any_answer = keyword_given("QUE", 3) != 0;
  const bool no_empty = keyword_given("NOEMPTY", 3) != 0;
  while (true) {
    std::string answer;
    if (prompt_input(prompt, answer, VALUE_LENGTH) != 0) return 1;
    // A reply starting with "?" asks for help and repeats the prompt. QUE switches this off, so
    // that such a reply can be stored.
    if (!any_answer && !answer.empty() && answer[0] == '?') {
      put_text(2, "Enter a string to define a str.var");
      continue;
    }
    if (no_empty && trimmed_length(answer) == 0) {
      put_text(2, "A non-blank string is required");
      // A refused blank reply is asked for again only while may_ask_again agrees. Otherwise the
      // command stops, which keeps the loop from running on without input.
      if (!may_ask_again()) return 1;
      continue;
    }
    if (check_control_character(answer, VALUE_LENGTH) != 0) return 1;
    value = padded(answer);
    return 0;
  }
}

int yes_no_answer(std::string_view quoted, std::string& value) {
  int preselected = 0;
  if (get_int_option(letter_slot('D'), OPTION_DEFAULT, 1, 0, 0, 2, "DefaultAns=", preselected) != 0) return 1;
  // The -1 lies outside the 0 to 2 range requested for AbortAns=, so without that option no answer
  // stops the command.
  int abort_code = -1;
  if (named_value_given(letter_slot('A')) != 0 &&
      get_int_option(letter_slot('A'), OPTION_DEFAULT, 1, 0, 0, 2, "AbortAns=", abort_code) != 0)
    return 1;
  const std::string question = quoted.empty() ? std::string("Answer ") : std::string(trimmed(quoted));
  // A reply that nobody gives is the pre-selected answer (0: no answer).
  int answer = preselected;
  // No answer (a cancel, the end of input) leaves the pre-selected one. The question is put also
  // when nobody can answer any more: asked again after the end of the input, it ends the run.
  const platform::Answer reply = ask_question(question, "", "", "");
  if (reply == platform::Answer::yes) answer = CONFIRM_YES;
  if (reply == platform::Answer::no) answer = CONFIRM_NO;
  result_int(0) = answer;
  value = padded(answer == CONFIRM_YES ? "YES" : answer == CONFIRM_NO ? "NO" : "?");
  // The answer is already in result_int(0) when an abort is reported. The caller then stops before
  // storing, so the number is kept while the variable keeps its old text.
  return answer == abort_code ? 1 : 0;
}

// The item of SET s$ into value; source becomes the variable whose text the item is (O_TEXT for
// O$, also as OBU or as the old value of O$), -2 for the other items.
int take_item(char letter, int old_variable, bool empty_quotes, std::string_view quoted, std::string& value,
              int& source) {
  // The tests below run in a fixed order and the first that applies supplies the item, so a
  // variable name in the first keyword goes before everything else. Set to -2 here, source changes
  // only for items that are the text of a variable.
  source = -2;
  const Text<4>& first = option_table.keywords[1];
  // A source variable is a first keyword of exactly two characters ending in $: "B$" gives index
  // 2, while "G$" is refused with a message.
  if (!first.is_blank() && first.at(2) == '$' && first.trimmed_length() == 2) {
    const char l = upper_char(first.at(1));
    const int v = variable_of(l);
    if (v == -2) {
      write_message(125, "$" + std::string(1, l) + " not a valid string variable.");
      return 1;
    }
    source = v;
    value = value_of(v);
    return 0;
  }
  if (keyword_given("USER", 4) != 0) {
    std::string entry, record;
    if (find_profile_entry(0, "USR=", entry, record) == 0) {
      value = padded(std::string(trimmed(entry)).substr(0, 12));
    } else {
      // A missing entry does not stop the command: "?" goes on as the item and result_int(0)
      // becomes 1. Success does not write that result. PTAG works the same way.
      value = padded("?");
      result_int(0) = 1;
    }
    return 0;
  }
  if (keyword_given("PTAG", 3) != 0) {
    if (quoted.empty()) {
      write_message(3, "\"tag\" required.");
      return 1;
    }
    std::string entry, record;
    const int next = keyword_given("NEXT", 3) != 0 ? 1 : 0;
    if (find_profile_entry(next, fixed(quoted, 4), entry, record) == 0) {
      value = padded(fixed(entry, 128));
    } else {
      value = padded("?");
      result_int(0) = 1;
    }
    return 0;
  }
  if (named_value_given(letter_slot('P')) != 0) {
    int area = 0;
    if (get_int_option(letter_slot('P'), OPTION_REQUIRED, 1, 0, 1, 10, "PATHNUM=", area) != 0) return 1;
    const std::string& path = environment_paths.paths[static_cast<std::size_t>(area)];
    // The room depends on the target, so a path of 95 characters fits O$ but is refused for A$. It
    // is refused rather than cut, since a shortened path would name something else.
    const std::size_t room = old_variable == O_TEXT ? VALUE_LENGTH : STRING_VARIABLE_LENGTH;
    if (trimmed_length(path) > room) {
      write_message(125, "Path of " + std::string(AREA_NAMES[static_cast<std::size_t>(area)]) +
                             " too long for $" + std::string(1, letter) + ".");
      return 1;
    }
    value = padded(path);
    return 0;
  }
  if (keyword_given("TIME", 3) != 0) {
    value = padded(time_of_day_text().str());
    return 0;
  }
  if (keyword_given("DATTIM", 4) != 0) {
    int layout = 1;
    if (get_int_option(letter_slot('F'), OPTION_DEFAULT, 1, 1, 1, 4, "Format=", layout) != 0) return 1;
    value = padded(date_time_text(layout).str());
    return 0;
  }
  if (keyword_given("DATE", 4) != 0) {
    value = padded(date_time_text(1).str().substr(0, 10));
    return 0;
  }
  if (keyword_given("LASTCOMMAND", 3) != 0) {
    const int slot = history_slot(static_cast<std::int64_t>(command_history.history_index) - 1);
    value = padded(command_history.lines[static_cast<std::size_t>(slot)].str());
    return 0;
  }
  if (keyword_given("OBU", 3) != 0) {
    // Naming O_TEXT as the source raises the SUBSTRING= limit in set_string from 80 to 132.
    source = O_TEXT;
    value = value_of(O_TEXT);
    return 0;
  }
  if (keyword_given("MENU", 4) != 0) {
    if (quoted.empty()) {
      write_message(5, "Menu file required.");
      return 1;
    }
    put_text(2, "MENU: not yet implemented");
    value = padded("");
    return 0;
  }
  // A command with nothing after the variable prompts as ASK does. Empty quotes are excluded here
  // so that they can blank the variable further down, and a named value so that it can work on the
  // old text.
  if (keyword_given("ASK", 3) != 0 ||
      (!any_keyword() && !any_named_value() && quoted.empty() && !empty_quotes)) {
    return ask_answer(letter, quoted, value);
  }
  if (keyword_given("YESNO", 3) != 0) return yes_no_answer(quoted, value);
  // Quoted text is the item only when no keyword is given. With a keyword such as REMCHARS it
  // belongs to that modifier and the old value becomes the item. Named values do not count as
  // keywords, so "abcdef" with SUBSTRING=2,3 gives "bc".
  if (!any_keyword() && !quoted.empty()) {
    value = padded(std::string(quoted));
    return 0;
  }
  if (!any_keyword() && empty_quotes) {
    value = padded("");
    return 0;
  }
  source = old_variable;
  value = value_of(old_variable);
  return 0;
}

// The operation of the result: 0 done (result blanked by &O), 1 stopped.
int run_operation(std::string& result) {
  // Works on a copy, so blanking result for &O cannot affect the text being written. At most one
  // operation runs, the first found in the order of the tests.
  const std::string text(trimmed(result));
  if (keyword_given("&E", 2) != 0) {
    // A result can hold 132 characters but a command line cannot, so a longer text is refused
    // instead of being run cut off.
    if (text.size() > LINE_LENGTH) {
      write_message(125, "Command longer than 80 characters not run.");
      return 1;
    }
    return push_command(text) != 0 ? 1 : 0;
  }
  if (keyword_given("&D", 2) != 0) return put_trimmed_text(1, text) != 0 ? 1 : 0;
  if (keyword_given("&P", 2) != 0) return put_trimmed_text(3, text) != 0 ? 1 : 0;
  if (keyword_given("&R", 2) != 0) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(37, "RAWOUT not open.");
      return 1;
    }
    return put_trimmed_text(11, text) != 0 ? 1 : 0;
  }
  if (keyword_given("&H", 2) != 0) return put_trimmed_text(20, text) != 0 ? 1 : 0;
  if (keyword_given("&O", 2) != 0) {
    if (put_trimmed_text(session_settings.out_channel, text) != 0) return 1;
    // Blanked only after the write has succeeded. set_string then stores this blank text in the
    // target.
    result = padded("");
  }
  return 0;
}

int set_string(int variable, char letter, int p) {
  const std::string_view line = command_line.text.view();
  auto at = [&](int c) {
    return c >= 1 && c <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(c - 1)] : ' ';
  };
  while (p <= static_cast<int>(LINE_LENGTH) && at(p) == ' ') ++p;
  // The old text is kept for the append form, where it becomes the left part of the result
  // whatever item is taken.
  const std::string old = value_of(variable);
  bool append = false;
  if (at(p) == '=') {
    ++p;
  } else if (at(p) == '&') {
    append = true;
    ++p;
  }
  // The raw line is searched because the parsed text cannot tell "" from no quotes at all. The
  // start is held within the line, since p may point beyond its end, where substr would throw.
  const bool has_quote =
      line.substr(static_cast<std::size_t>(std::min<int>(p, static_cast<int>(line.size())) - 1)).find('"') !=
      std::string_view::npos;
  if (parse_rest(p) != 0) return 1;
  std::string quoted = quoted_string();
  if (!trimmed(quoted).empty() && check_control_character(quoted, quoted.size()) != 0) return 1;
  quoted = std::string(trimmed(quoted));
  // Quotes holding nothing but blanks also count as empty, because quoted has been trimmed.
  const bool empty_quotes = has_quote && quoted.empty();

  std::string value;
  int source = -2;
  if (take_item(letter, variable, empty_quotes, quoted, value, source) != 0) return 1;
  // This limit follows the source of the item, whereas width below follows the target: SET A$ from
  // O$ may cut up to column 132 but is justified within 80.
  const int limit = source == O_TEXT ? static_cast<int>(VALUE_LENGTH) : STRING_VARIABLE_LENGTH;
  if (apply_string_modifiers(value, limit, quoted) != 0) return 1;

  std::string result;
  if (append) {
    // The old text loses its trailing blanks but the new part keeps its leading ones: "AB" with
    // "CD" gives "ABCD", with " CD" it gives "AB CD". The modifiers have worked on the new part
    // alone, while justification sees the joined text. Anything beyond 132 is cut without a
    // message.
    result = std::string(trimmed(old)) + std::string(trimmed(value));
    result = fixed(result, VALUE_LENGTH);
  } else {
    result = padded(value);
  }
  const int width = variable == O_TEXT ? static_cast<int>(VALUE_LENGTH) : STRING_VARIABLE_LENGTH;
  justify_string_result(result, width);
  // Runs before the store, so a failed write or a refused command leaves the variable unchanged.
  if (run_operation(result) != 0) return 1;
  if (variable == O_TEXT) {
    out_buffer.text = result;
    // The fill must follow the text, because it holds the used length of the buffer.
    out_buffer.fill = static_cast<std::int32_t>(out_buffer.text.trimmed_length());
  } else {
    string_variables.values[static_cast<std::size_t>(variable)] = result;
  }
  return 0;
}

}  // namespace

int cmd_set_string(int& kind, int& column) {
  const char c =
      command_line.text.at(static_cast<std::size_t>(std::clamp(column, 1, static_cast<int>(LINE_LENGTH))));
  const char letter = upper_char(c);
  int n = 0;
  if (!(letter >= 'A' && letter <= 'Z')) {
    letter_index(command_line.text.view(),
                 static_cast<std::size_t>(std::clamp(column, 1, static_cast<int>(LINE_LENGTH)) - 1), n);
    write_message(125, "Bad string variable.");
    return finish(1);
  }
  const int variable = variable_of(letter);
  // This check must come before the dispatch, because both branches use the index without testing
  // it.
  if (variable == -2) {
    write_message(125, "$" + std::string(1, letter) + " is an invalid string variable.");
    return finish(1);
  }
  // Skips the letter and the $: with A in column 5 the rest begins in column 7. Kinds 1 and 2 both
  // go to set_string below.
  const int p = column + 2;
  const int status = kind == 3 ? status_string(variable, letter, p) : set_string(variable, letter, p);
  return finish(status);
}

}  // namespace kav
