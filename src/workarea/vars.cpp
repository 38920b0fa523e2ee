// VARS, DS and DESCRIBE (codes 804, 806, 805): one routine that parses its own line, builds the
// new variable list, combines it with the previous one, orders it, lists it and may store it.
// Reads command_line, option_table and the WA directory; writes current_vlist, $0, $1 and, with
// AS/INTO, one WA variable.
#include "workarea/vars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "workarea/correlation_helpers.h"

namespace kav {
namespace {

// cmd_vars stores code - 800 in list_command, so 804 gives 4, 805 gives 5 and 806 gives 6;
// show_help and write_listing choose by these values.
constexpr int CMD_VARS = 4;
constexpr int CMD_DESCRIBE = 5;
constexpr int CMD_DS = 6;

// Output channels. The listings pass a channel negated to add a piece to the current line, and
// emit_line with the positive channel then ends that line.
constexpr int OUT = 1;      // window and print file
constexpr int SCREEN = 2;   // window only
constexpr int RAWOUT = 11;  // the RAWOUT file
constexpr int VARDOC = 19;  // variable documentation
constexpr int HELP_COLUMN = 40;

constexpr int WA_ENTRY = NDIR - 1;  // directory entry of the WA name and description

// Letters of the named values read here.

constexpr std::string_view TYPE_LETTERS = " InobtT??";

// The empty last entry puts a blank line between this heading and the option lines that show_help
// appends.
constexpr std::array<std::string_view, 3> VARS_LINES{" VARS              displays current variable list",
                                                     " VARS [vlist | ALL]  <options>", ""};
constexpr std::array<std::string_view, 4> DS_LINES{
    " DS             displays the names of the variables in the",
    "                current variable list (short form)", " DS [vlist | ALL] <options>", ""};
constexpr std::array<std::string_view, 6> DESCRIBE_LINES{
    " DESCRIBE [vlist | ALL] <options>",
    "",
    " Shows dictionnary information for specified variables or ALL",
    " variables [labels, descriptors,position, T(ype) P(rotection)",
    " D(ocuments]. [See also DS (Describe_Short) and VARS]",
    ""};

// An option line: the form, then the explanation from column 40.
std::string option_line(std::string_view form, std::string_view explanation) {
  // The form is padded to 39 characters so that the explanation starts in column 40. A form of 39
  // or more is left as it is, and the explanation follows it directly.
  std::string line(form);
  if (line.size() < HELP_COLUMN - 1) line.resize(HELP_COLUMN - 1, ' ');
  return line + std::string(explanation);
}

std::vector<std::string> option_lines() {
  const std::string word = "\"string\"";
  return {
      " <options> [ADD | REMOVE] [PRINT | WRITE] [UNIQUE]",
      std::string(10, ' ') + "Create a new variable list by matching or ordering variables.",
      " ALPHABETIZE [EXACT][LIM=(st,end)] sort list by name/descriptor",
      option_line(" [DESCR] " + word + " [S=startpos]", "search var. names/descrip."),
      option_line(" SEARCH [ANY] \"str\"", "search string in labels & descriptors"),
      option_line(" TYPE=vartype", "match variable type"),
      option_line(" FROM=var# | AS[=var#]", "get vlist FROM/store AS var#"),
      option_line(" IFVAL<|>|=|~val [MINFREQ=n]", "match if values present"),
      option_line(" IF<|>|=|~val [SORT] <crit> [OVDABS]", "select on <crit>"),
      option_line(" SORT [ASC|DESC] [<crit>] [OVDABS]", "sort vlist on <crit>"),
      "",
      " " + word + "  may contain wildcards (unless ANY is present)",
      "",
      " <crit>  MEDI | MIDS | MEAN | SD | RANGE | MIN | MAX |UHI | LHI | UOF",
      std::string(9, ' ') + "LOF | UIF | LIF | SUM | Perc=val | MATRIX | KURT | SKEW| CEN | V=var#",
      std::string(9, ' ') + "C1 [D=dim#] | Case=casid# | R{=v#} [RESISTANT]",
  };
}

// Joins the heading of one command with the shared option lines. The returned status is that of
// answer_help_request.
int show_help(int command) {
  std::vector<std::string> lines;
  auto add = [&](auto& table) {
    for (std::string_view l : table) lines.emplace_back(l);
  };
  if (command == CMD_VARS) add(VARS_LINES);
  if (command == CMD_DS) add(DS_LINES);
  if (command == CMD_DESCRIBE) add(DESCRIBE_LINES);
  for (std::string& l : option_lines()) lines.push_back(std::move(l));
  // The views point into the strings of lines, so they are made after the last push_back: a
  // growing vector moves its strings and would leave earlier views dangling.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return answer_help_request(views);
}

// The record outlives a command, so run_vars resets the modes, counts and flags before it parses.
VarsCommandState& state() {
  return vars_command_state;
}

// Columns count from 1. A column outside the line reads as blank, so the parser may look one past
// the end without a test of its own.
char line_at(int column) {
  return column >= 1 && column <= static_cast<int>(LINE_LENGTH)
             ? command_line.text.at(static_cast<std::size_t>(column))
             : ' ';
}

// Also true when column lies beyond LINE_LENGTH, since the loop then has nothing to look at.
bool rest_is_blank(int column) {
  for (int c = column; c <= static_cast<int>(LINE_LENGTH); ++c) {
    if (line_at(c) != ' ') return false;
  }
  return true;
}

// The keyword AS (first two letters AS, not ASC).
bool as_keyword_given() {
  // ASC is left out because alphabetize reads it as the ascending order. The slot that matches is
  // marked as used here, as this loop looks at the slots directly instead of asking keyword_given.
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    const Text<4>& slot = option_table.keywords[static_cast<std::size_t>(k)];
    if (slot.at(1) == 'A' && slot.at(2) == 'S' && slot.at(3) != 'C') {
      option_table.keyword_used[static_cast<std::size_t>(k)] = 1;
      return true;
    }
  }
  return false;
}

// The clamp keeps loops from 1 to the count inside the list even if the stored count is out of
// range.
int list_count() {
  return std::clamp(current_vlist.count, 0, NVAR);
}

// k counts from 1 and is not checked; callers keep it within 1..NVAR. The reference goes straight
// into current_vlist, so a builder overwrites the old list while it works, and cmd_vars has to
// restore it on failure.
std::int32_t& entry(int k) {
  return current_vlist.variables[static_cast<std::size_t>(k)];
}

// Set when a search found nothing: the command then ends with var# 1 alone as the current list
// instead of the list it started with.
bool found_nothing = false;

// A search that found nothing: message 82 with its text, so that no list of an earlier command
// passes for the result. Status 1.
int no_match(const std::string& text) {
  // The flag matters because status 1 alone would make cmd_vars bring back the starting list.
  // cmd_vars tests it after that restore.
  write_message(82, text);
  found_nothing = true;
  return 1;
}

// The variable list and the options after the command word. Status 0 or 1.
int parse_line(bool has_data) {
  VarsCommandState& s = state();
  int position = 1;
  int end = 0;
  // Moves position past the command word. When nothing follows, the current list stays as it is
  // and is simply listed.
  next_token(command_line.text.view(), position, end);
  if (end != 0 || rest_is_blank(position)) return 0;
  if (has_data) {
    // A leading sign is short for ADD or REMOVE: "DS -3,7" sets VLIST_REMOVE, and the typed 3,7 is
    // later taken out of the previous list by combine_lists. The keywords ADD and REM, read later
    // in run_vars, replace this mode.
    if (line_at(position) == '+' || line_at(position) == '-') {
      s.list_mode = line_at(position) == '+' ? VLIST_ADD : VLIST_REMOVE;
      ++position;
      while (position <= static_cast<int>(LINE_LENGTH) && line_at(position) == ' ') ++position;
      if (rest_is_blank(position)) return 0;
    }
    // A line that goes on with an option word has no typed list; current_vlist is then left alone
    // and the options work on it.
    if (starts_number(line_at(position)) && parse_variable_list(0, position, end) != 0) return 1;
  } else if ((line_at(position) == '+' || starts_number(line_at(position))) &&
             parse_variable_list(0, position, end) != 0) {
    return 1;
  }
  // What remains after the list goes to the option parser. The keyword and named-value queries in
  // the later steps depend on this call.
  if (end == 0 && !rest_is_blank(position) && parse_command_tail(position, end) != 0) return 1;
  s.column = position;
  s.line_ended = end;
  return 0;
}

// Takes the existing variables in ascending order. n cannot pass v, so the writes stay within
// NVAR. The count is set directly and not through new_count, because the ALL branch of run_vars
// skips the step that copies new_count into the list.
int list_all_variables() {
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length)) entry(++n) = v;
  }
  current_vlist.count = n;
  return 0;
}

// Like the other builders, it writes entries at once but leaves current_vlist.count alone; the
// length goes to new_count, which run_vars turns into the count after ADD/REMOVE and UNIQUE.
int list_by_type() {
  VarsCommandState& s = state();
  if (get_int_option(letter_slot('T'), OPTION_REQUIRED, 3, 0, 1, NVAR, "Type=vartype", s.type_wanted) != 0)
    return 1;
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) {
    if (var_has_type(v, s.type_wanted)) entry(++n) = v;
  }
  if (n == 0) return no_match("No match for this type.");
  s.new_count = n;
  return 0;
}

// The counterpart of store_list: the values of the source variable are taken as var#s, in case
// order and with repeats kept.
int list_from_values() {
  VarsCommandState& s = state();
  int source = 0;
  if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 3, 0, 1, NVAR, "From=var#", source) != 0) return 1;
  int total = 0;
  int count = 0;
  if (fetch_selected_values(total, count, source) != 0) return 1;
  // Must come before the loop, which writes one entry for each value and would otherwise run past
  // the end of the list.
  if (count > NVAR) {
    write_message(3, "Too many variables in vlist.");
    return 1;
  }
  for (int k = 1; k <= count; ++k) {
    const float value = scratch_vectors.analysis_values[static_cast<std::size_t>(k)];
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. The fraction is dropped afterwards: 12.7 passes and becomes var# 12, while 0.9 is
    // refused here.
    if (!(value >= 1.0f && value <= static_cast<float>(NVAR))) {
      write_message(2, "Variable(s)# smaller than 0 or larger than NVAR");
      return 1;
    }
    entry(k) = truncate_to_int(value);
  }
  // A count of 0 would read as "no new list" in run_vars, and the count of the current list would
  // stay.
  s.new_count = count;
  return 0;
}

// Label (8) or descriptor (48) of v, upper-cased.
std::string upper_field(int v, bool descriptor) {
  // One call gives both texts: the label is returned and the descriptor comes back through desc.
  // view() is used rather than trimmed() because search_fixed_columns cuts columns out of the
  // result, and substr throws when the start lies beyond the end.
  Text<48> desc;
  const Text<8> label = get_var_label_descriptor(v, desc);
  return upper_copy(descriptor ? desc.view() : label.view());
}

// Matches at fixed columns (S= on); the number of matches, or -1 after a message.
int search_fixed_columns(const std::string& text, int length) {
  VarsCommandState& s = state();
  // S= gives the first column compared, from 1 to 8, and is 1 when not given. The upper limit is 8
  // for descriptors as well.
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, 8, "StartCol=", s.start_column) != 0)
    return -1;
  // Last column covered by the text: S=3 with a text of 4 characters gives columns 3 to 6.
  s.end_column = s.start_column + length - 1;
  // Hands the pattern over to the matcher. match_wildcard in the loop below gets just the field
  // text, so this call has to come first.
  s.has_wildcards = set_wildcard_pattern(trimmed(text)) ? 1 : 0;
  s.search_descriptors = keyword_given("DES", 3) == 1 ? 1 : 0;
  const int field =
      s.search_descriptors == 1 ? static_cast<int>(DESCRIPTOR_LENGTH) : static_cast<int>(LABEL_LENGTH);
  // Tested before the wildcard case widens the range, so a pattern must itself fit the field. With
  // S=3 a text of 7 characters ends in column 9 and is refused for labels, but fits a descriptor.
  if (s.end_column > field) {
    write_message(5, s.search_descriptors == 1 ? "match desc length exceeded (48 chars)"
                                               : "match label length exceeded (8 chars)");
    return -1;
  }
  // A wildcard may stand for more characters than it takes up in the pattern, so the comparison
  // runs to the end of the field: with S=3 on labels, columns 3 to 8.
  if (s.has_wildcards == 1) s.end_column = field;
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int size = 0;
    if (!var_exists_with_length(v, size)) continue;
    const std::string whole = upper_field(v, s.search_descriptors == 1);
    s.match_text = whole.substr(static_cast<std::size_t>(s.start_column - 1),
                                static_cast<std::size_t>(s.end_column - s.start_column + 1));
    // With wildcards the whole cut is matched; without them the first length characters must be
    // equal. Both sides are in upper case by now, so case does not matter.
    const bool hit = s.has_wildcards == 1
                         ? match_wildcard(s.match_text.view().substr(
                               0, static_cast<std::size_t>(s.end_column - s.start_column + 1)))
                         : s.match_text.view().substr(0, static_cast<std::size_t>(length)) ==
                               std::string_view(text).substr(0, static_cast<std::size_t>(length));
    if (hit) entry(++n) = v;
  }
  return n;
}

// Looks for the text at any position of descriptor and label together, without wildcards or S=. An
// empty text is found in each existing variable, since find then returns 0.
int search_anywhere(const std::string& text) {
  int n = 0;
  const std::string_view wanted = trimmed(text);
  for (int v = 1; v <= NVAR; ++v) {
    int size = 0;
    if (!var_exists_with_length(v, size)) continue;
    const std::string haystack = upper_field(v, true) + upper_field(v, false);
    if (haystack.find(wanted) != std::string::npos) entry(++n) = v;
  }
  return n;
}

int list_by_search() {
  VarsCommandState& s = state();
  // Two forms of the quoted text: the one as typed for the message, the upper-case one for
  // comparing with the output of upper_field.
  const std::string typed(option_table.quoted_text.trimmed());
  const std::string text = upper_copy(option_table.quoted_text.view());
  s.search_text = text;
  const int length = static_cast<int>(trimmed_length(text));
  int found = 0;
  if (keyword_given("ANY", 3) == 1 || keyword_given("SEA", 3) == 1) {
    found = search_anywhere(text);
  } else {
    found = search_fixed_columns(text, length);
    // -1 means that a message has already been written, so the command fails and gets its old list
    // back. 0 means a valid search without a hit and goes through no_match, which ends with var# 1
    // as the list.
    if (found < 0) return 1;
  }
  if (found == 0) return no_match("No match found for " + typed);
  s.new_count = found;
  return 0;
}

bool quoted_string_given() {
  return option_table.quoted_count != 0 || option_table.quoted_length > 0;
}

// The list-building options; the first that applies writes the new list.
int build_list() {
  // The order of the tests is the priority. With both TYPE= and a quoted string, the type alone
  // builds the list and the string is not searched for.
  if (named_value_given(letter_slot('T')) != 0) return list_by_type();
  if (keyword_given("SOR", 3) == 1 || named_value_given(letter_slot('I')) != 0)
    return apply_variable_criteria();
  if (named_value_given(letter_slot('F')) != 0) return list_from_values();
  if (quoted_string_given()) return list_by_search();
  // No builder applies: new_count stays 0 and the typed or current list in current_vlist stands.
  return 0;
}

// ADD and REMOVE against the list the command started with.
int combine_lists() {
  VarsCommandState& s = state();
  // A builder leaves its length in new_count; a list typed on the line has new_count 0 and its
  // length in current_vlist.count.
  const int m = s.new_count != 0 ? s.new_count : list_count();
  const int p = std::clamp(s.previous_count, 0, NVAR);
  if (s.list_mode == VLIST_ADD) {
    // Tested before the list is written, as the sum may exceed the array. Repeats count too,
    // because ADD does not drop them; that is left to UNIQUE.
    if (p + m > NVAR) {
      write_message(3, "Cannot ADD; new list exceeds NVAR");
      return 1;
    }
    // The new entries are set aside because the previous list is about to be written over them.
    // With p = 5 and m = 3 the previous list takes places 1 to 5, the new entries 6 to 8, and
    // new_count becomes 8.
    std::array<std::int32_t, NVAR + 1> added{};
    for (int k = 1; k <= m; ++k) added[static_cast<std::size_t>(k)] = entry(k);
    for (int k = 1; k <= p; ++k) entry(k) = s.previous_list[static_cast<std::size_t>(k)];
    for (int k = 1; k <= m; ++k) entry(p + k) = added[static_cast<std::size_t>(k)];
    s.new_count = p + m;
  } else {
    // Copied for the same reason: the kept variables are written into the array that holds the
    // var#s to remove. Previous 1 2 3 4 with 2 4 to remove leaves 1 3, in the previous order. A
    // var# that is not in the previous list has no effect.
    std::array<std::int32_t, NVAR + 1> removed{};
    for (int k = 1; k <= m; ++k) removed[static_cast<std::size_t>(k)] = entry(k);
    int kept = 0;
    for (int k = 1; k <= p; ++k) {
      const std::int32_t v = s.previous_list[static_cast<std::size_t>(k)];
      if (std::find(removed.begin() + 1, removed.begin() + 1 + m, v) == removed.begin() + 1 + m)
        entry(++kept) = v;
    }
    // An empty result could not be passed on, since new_count 0 means no new list. Status 1 makes
    // cmd_vars restore the starting list.
    if (kept == 0) {
      write_message(3, "REMOVE would leave no variable; list not changed.");
      return 1;
    }
    s.new_count = kept;
  }
  // listed_values were computed for the list before it was combined and no longer line up with its
  // entries, so DS must fall back to the short form.
  s.show_criterion = 0;
  return 0;
}

// Keeps the first of equal var#s and the order of the rest: 5 2 5 7 2 becomes 5 2 7 and reports 2
// removed. Working in place is possible because kept is at most k.
int drop_repeats() {
  VarsCommandState& s = state();
  const int n = s.new_count != 0 ? std::min(s.new_count, NVAR) : list_count();
  // Slots 0 and NVAR + 1 catch var#s outside 1..NVAR, so that the clamped index stays within the
  // array.
  std::array<bool, NVAR + 2> seen{};
  int kept = 0;
  for (int k = 1; k <= n; ++k) {
    const std::int32_t v = entry(k);
    const auto slot = static_cast<std::size_t>(std::clamp(v, 0, NVAR + 1));
    if (seen[slot]) continue;
    seen[slot] = true;
    ++kept;
    entry(kept) = v;
    // The criterion values move with their variables, otherwise list_criterion would print them
    // beside the wrong labels.
    s.listed_values[static_cast<std::size_t>(kept)] = s.listed_values[static_cast<std::size_t>(k)];
  }
  if (kept < n) {
    if (put_int(SCREEN, 1, n - kept, 1, "# of variables removed :") != 0) return 1;
    s.new_count = kept;
  }
  return 0;
}

// PRINT wins over WRITE when both are given. The channel serves list_criterion and
// list_dictionary; list_numbers and list_short write to SCREEN whatever is chosen here.
int choose_output_channel() {
  VarsCommandState& s = state();
  s.output_channel = VARDOC;
  if (keyword_given("PRI", 3) == 1) {
    s.output_channel = OUT;
  } else if (keyword_given("WRI", 3) == 1) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(67, "RAWOUT not open");
      return 1;
    }
    s.output_channel = RAWOUT;
  }
  return 0;
}

// Sorts the list by a text key of label, blank and descriptor, of which LIM= selects a range of
// columns.
int alphabetize() {
  VarsCommandState& s = state();
  s.start_column = 1;
  s.end_column = static_cast<int>(SORT_KEY_LENGTH);
  // Both tests are needed: the option may hold a single value, or own the value list of the line.
  if (named_value_given(letter_slot('L')) != 0 || option_table.list_owner == letter_slot('L')) {
    std::array<float, MAX_LIST_VALUES + 1> limits{};
    int count = 0;
    if (get_value_list(letter_slot('L'), 1, "Limit=", limits, 2, count) != 0) return 1;
    if (check_int_range(s.start_column, limits[1], 1, static_cast<int>(SORT_KEY_LENGTH), "Limit1") != 0)
      return 1;
    // The lower bound is the start column just read, so end is never less than start and the key
    // has at least one character. LIM=(3,5) takes 3 characters from offset 2. With one limit, the
    // end stays at SORT_KEY_LENGTH.
    if (count == 2 && check_int_range(s.end_column, limits[2], s.start_column,
                                      static_cast<int>(SORT_KEY_LENGTH), "Limit2") != 0) {
      return 1;
    }
  }
  const bool exact = keyword_given("EXA", 3) == 1;
  const int n = list_count();
  for (int k = 1; k <= n; ++k) {
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(entry(k), descriptor);
    std::string text = fixed(label.str() + " " + descriptor.str(), SORT_KEY_LENGTH);
    // Without EXACT, upper and lower case sort alike.
    if (!exact) text = upper_copy(text);
    s.sort_keys[static_cast<std::size_t>(k)] =
        text.substr(static_cast<std::size_t>(s.start_column - 1),
                    static_cast<std::size_t>(s.end_column - s.start_column + 1));
  }
  // The session setting gives the default direction, and a keyword on the line overrides it. DES
  // is tested last and wins if both are given.
  s.sort_descending = session_settings.switch_words[2].at(4) == 'D' ? 1 : 0;
  if (keyword_given("ASC", 3) == 1) s.sort_descending = 0;
  if (keyword_given("DES", 3) == 1) s.sort_descending = 1;
  std::array<std::int32_t, NVAR + 1> index{};
  sort_index_by_text(n, s.sort_keys, s.sort_descending, index);
  // index tells which old place goes to each new place. The copies are needed because entry(k)
  // overwrites places that a later k may still have to read. The criterion values are reordered in
  // the same way to stay beside their variables.
  const VariableList old = current_vlist;
  const std::array<float, NVAR + 1> values = s.listed_values;
  for (int k = 1; k <= n; ++k) {
    const auto from = static_cast<std::size_t>(index[static_cast<std::size_t>(k)]);
    entry(k) = old.variables[from];
    s.listed_values[static_cast<std::size_t>(k)] = values[from];
  }
  return 0;
}

// Listings.

int list_numbers() {
  const int n = list_count();
  for (int k = 1; k <= n; ++k) {
    // The pieces collect on one line, and the emit_line after the loop writes what is left. For an
    // empty list that call is all that happens.
    if (put_int(-SCREEN, 1, entry(k), 1, " ") != 0) return 1;
  }
  return emit_line(SCREEN);
}

int list_short() {
  const int n = list_count();
  for (int k = 1; k <= n; ++k) {
    const int v = entry(k);
    int length = 0;
    // A listed var# without a variable behind it is still shown, as "<empty> (12) " for var# 12,
    // so the list can be seen in full.
    const std::string head = var_exists_with_length(v, length) ? get_var_label(v).shown() + "(" : "<empty> (";
    // Label, var# and ") " are one piece, so that the line wraps between variables.
    const int status = put_composed_item(-SCREEN, [&](int ch) {
      return put_text(ch, head) != 0 || put_int(ch, 1, v, 1, "") != 0 || put_text(ch, ") ") != 0 ? 1 : 0;
    });
    if (status != 0) return 1;
  }
  return emit_line(SCREEN);
}

int list_criterion() {
  const VarsCommandState& s = state();
  const int channel = s.output_channel;
  // The heading goes to OUT whatever channel was chosen; the rows below follow output_channel.
  if (put_text(OUT, "Criterion is " + std::string(s.criterion_description.trimmed())) != 0) return 1;
  const int n = list_count();
  float lo = 0.0f;
  float hi = 0.0f;
  // vector_min_max gets the address of element 1, as the values are stored from 1. The format has
  // to be chosen from the smallest and largest value before the first row, so that the rows share
  // it.
  vector_min_max(&s.listed_values[1], n, lo, hi);
  int width = 0;
  choose_number_format(2, lo, hi, session_settings.number_decimals, false, width);
  for (int k = 1; k <= n; ++k) {
    const int v = entry(k);
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(v, descriptor);
    if (put_int(-channel, 1, v, 1, "#") != 0 || put_text(-channel, " ") != 0 ||
        put_text(-channel, label.shown() + " ") != 0 ||
        put_real(-channel, 7, s.listed_values[static_cast<std::size_t>(k)], 1, " ") != 0 ||
        put_text(-channel, " ") != 0 || put_text(-channel, descriptor.trimmed()) != 0 ||
        emit_line(channel) != 0) {
      return 1;
    }
  }
  return 0;
}

int list_dictionary() {
  const VarsCommandState& s = state();
  const int channel = s.output_channel;
  // The WA name and description are written for ALL alone, before the column headings.
  if (s.all_given == 1) {
    if (put_text(-channel, "WA:") != 0 || item_text(-channel, 10, WA_ENTRY) != 0 ||
        item_text(-channel, 11, WA_ENTRY) != 0 || emit_line(channel) != 0) {
      return 1;
    }
  }
  // The headings are placed from the width w of a number: for w = 6 they start in columns 1, 8, 17
  // and 26. The rows set no columns, so a change in the widths or separators of a row needs a
  // matching change here.
  const int w = get_line_metric(2, 1);
  set_column(1);
  if (put_text(-channel, "Seq#") != 0) return 1;
  set_column(w + 2);
  if (put_text(-channel, " TPD") != 0) return 1;
  set_column(2 * w + 5);
  if (put_text(-channel, "N tie") != 0) return 1;
  set_column(3 * w + 8);
  if (put_text(-channel, "Label    descriptor") != 0 || emit_line(channel) != 0) return 1;
  const int n = list_count();
  for (int k = 1; k <= n; ++k) {
    const int v = entry(k);
    int length = 0;
    int type = 0;
    int tie = 0;
    get_var_info(v, length, type, tie);
    // Variables whose type has no letter are passed over without a row; they remain in the list
    // and in its count. Types count from 1, so type 2 takes the letter at offset 1, 'I'.
    if (type < 1 || type > static_cast<int>(TYPE_LETTERS.size())) continue;
    std::string flags = "    ";
    flags[1] = TYPE_LETTERS[static_cast<std::size_t>(type - 1)];
    // The sign of the length carries the protection: -50 is shown as 50 with a 'p'. The star for
    // documents comes in the same way from a negative directory word, read when document_status is
    // set.
    if (length < 0) flags[2] = 'p';
    if (session_settings.document_status != 0 && get_dir_word(v, 1) < 0) flags[3] = '*';
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(v, descriptor);
    if (put_int(-channel, 1, v, 1, " ") != 0 || put_int(-channel, 1, std::abs(length), 1, flags) != 0 ||
        put_int(-channel, 1, tie, 2, " ") != 0 || put_text(-channel, " ") != 0 ||
        put_text(-channel, label.shown()) != 0 || put_text(-channel, " ") != 0 ||
        put_text(-channel, descriptor.trimmed()) != 0 || emit_line(channel) != 0) {
      return 1;
    }
  }
  return 0;
}

// DS has two forms: criterion values when show_criterion is still 1 and NOS is not given, else the
// short list. Unlike the other two, VARS has no case of its own and takes the default.
int write_listing() {
  const VarsCommandState& s = state();
  switch (s.list_command) {
    case CMD_DS:
      if (s.show_criterion == 1 && keyword_given("NOS", 3) == 0) return list_criterion();
      return list_short();
    case CMD_DESCRIBE:
      return list_dictionary();
    default:
      return list_numbers();
  }
}

// AS, AS= and INTO: the list's var#s stored as a variable.
int store_list() {
  // as_keyword_given comes last and is reached when the other two forms are absent; it also marks
  // its keyword as used.
  const bool wanted =
      named_value_given(letter_slot('A')) != 0 || keyword_given("INTO", 4) == 1 || as_keyword_given();
  const int n = list_count();
  if (!wanted || n == 0) return 0;
  int target = 0;
  // AS or INTO without a number leaves target at 0. The var# reported below is read from target
  // after store_result has run.
  if (get_int_option(letter_slot('A'), OPTION_DEFAULT, 3, 0, 1, NVAR, "IntoVar=var#", target) != 0) return 1;
  std::array<float, NVAR + 1> values{};
  // The var#s become the values of cases 1 to n, which FROM= can read back as a list.
  for (int k = 1; k <= n; ++k) values[static_cast<std::size_t>(k)] = static_cast<float>(entry(k));
  const std::string descriptor =
      fixed("vlist:" + std::string(command_line.text.trimmed()), DESCRIPTOR_LENGTH);
  if (store_result(target, values, n, descriptor, "Vlist", 1, -1, 0) != 0) return 1;
  refresh_wa_summary();
  show_wa_status();
  work_area.result_ints[2] = target;
  return 0;
}

// Everything after the help test; the caller restores the list on status 1.
int run_vars() {
  VarsCommandState& s = state();
  const bool has_data = session_switches.switches[SW_WA_HAS_DATA] != 0;
  // The fields still hold what the last command left. new_count 0 in particular has a meaning: no
  // builder has made a list.
  s.list_mode = 0;
  s.all_given = 0;
  s.new_count = 0;
  s.absolute_values = 0;
  s.show_criterion = 0;
  s.output_channel = VARDOC;
  // Without data VARS goes on with a warning, since a list of var#s can be typed and shown. ALL,
  // the builders, UNIQUE and sorting are skipped on this path.
  if (!has_data) {
    if (s.list_command != CMD_VARS) {
      write_message(15, "WA empty - No data.");
      return 1;
    }
    if (put_text(SCREEN, ">>> Warning: no data in WA.") != 0) return 1;
    if (parse_line(false) != 0) return 1;
  } else {
    if (parse_line(true) != 0) return 1;
    if (keyword_given("ALL", 3) == 1) {
      s.all_given = 1;
      // ALL replaces the list outright, so ADD, REMOVE, the builders and UNIQUE have no effect
      // beside it.
      list_all_variables();
    } else {
      if (keyword_given("ADD", 3) == 1) {
        s.list_mode = VLIST_ADD;
      } else if (keyword_given("REM", 3) == 1) {
        s.list_mode = VLIST_REMOVE;
      }
      // The order matters: build the new list, combine it with the previous one, then drop
      // repeats, so that UNIQUE also catches those brought in by ADD. Not until then does
      // new_count become the count of the list.
      if (build_list() != 0) return 1;
      if (s.list_mode != 0 && combine_lists() != 0) return 1;
      if (keyword_given("UNI", 3) == 1 && drop_repeats() != 0) return 1;
      if (s.new_count != 0) current_vlist.count = std::min(s.new_count, NVAR);
    }
    if (choose_output_channel() != 0) return 1;
    // Comes after the count is set, because alphabetize takes its length from list_count and not
    // from new_count.
    if (keyword_given("ALPH", 4) == 1 && alphabetize() != 0) return 1;
  }
  if (write_listing() != 0) return 1;
  // The list is stored after it has been shown, so a failure here leaves the listing on the screen
  // although the list itself is restored.
  if (store_list() != 0) return 1;
  // Must follow write_listing and store_list, which still read keywords and named values.
  reset_command_options();
  work_area.result_ints[1] = list_count();
  return 0;
}

}  // namespace

int cmd_vars(int code) {
  VarsCommandState& s = state();
  s.list_command = code - 800;
  // Help returns before anything is changed, so the current list and the options stay as they are.
  if (session_switches.help_request() != 0) return show_help(s.list_command);
  arm_listing_paging(1);
  reset_command_options();
  s.column = 1;
  s.line_ended = 0;
  s.previous_count = list_count();
  // Two copies with different uses: previous_list is what combine_lists adds to or removes from,
  // started_with is what a failed command puts back.
  s.previous_list = current_vlist.variables;
  const VariableList started_with = current_vlist;
  found_nothing = false;
  const int status = run_vars();
  session_switches.suppress_case_note = 0;
  // The restore comes first and the var# 1 list second; in the other order a search without a hit
  // would end with the old list.
  if (status != 0) current_vlist = started_with;
  if (found_nothing) {
    entry(1) = 1;
    current_vlist.count = 1;
  }
  return status;
}

}  // namespace kav
