// GVAR (mode 2) and MEMBERS (mode 1): the sub-commands STORE, SELECTION, DEFINE, CASID, SET,
// LOAD, SWAP, DROP (DELETE) and DISPLAY of the grouping variable. The group-name, check,
// recoding and listing sub-commands (NAME, COMPARE_WITH=, CHECK, RENUMBER, RECODE, GINFO,
// MEMBERS) are in gvar_groups.cpp.
// Reads current_vlist, option_table, the WA and case_selection; writes the GVAR part of the WA
// and, for LOAD and SWAP, a WA variable; $0 (LOAD, DISPLAY) and Z$ (DISPLAY).
#include "workarea/gvar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "workarea/gvar_groups.h"

namespace kav {
namespace {

// One help line: the syntax from column 8 (column 2 for the first line), the explanation from
// column 45.
struct HelpItem {
  std::string_view syntax;
  std::string_view explanation;
};

constexpr std::array<HelpItem, 14> HELP_SCREEN_1{{
    {"v STORE [ASIS] [<o>]", "Stores a variable as GVAR"},
    {"v STORE CODE [NOSORT] [<o>]", "Codes a variable as GVAR"},
    {"   <o> [DELETE]  [\"name\"]", ""},
    {"       [SLIDE=decimals] [POS=(begpos{,endpos})]", ""},
    {"LOAD", "Loads the current GVAR into the WA"},
    {"v SWAP", "Swap v and GVAR"},
    {"[v] SELECTION", "Define GVAR from current selection"},
    {"DROP or DELETE", "Drops the current GVAR"},
    {"MEMBERS <opt>", "Same as MEMBERS command"},
    {"glist DEFINE [\"name\"]", "Define GVAR (interactive entry)"},
    {"", "Also used to modify current GVAR."},
    {"NAME [DEFINE | Group=g# {\"Gname\"}]", "Define group names"},
    {"CASID [POS=(first,last)][N=nn]", "Each different casid defines a group"},
    {"CHECK [MINFREQ=m]", "Check for small groups"},
}};

// These lines follow the page pause in show_help; the split into two tables marks where the screen
// breaks.
constexpr std::array<HelpItem, 7> HELP_SCREEN_2{{
    {"RENUMBER [INCLUDEZERO]", "Renumber groups from 1"},
    {"RECODE Group=g# [INTO=new.g#]", "Recode g#"},
    {"RECODE [MINFREQ=n][INTO=g#]", "Recode small (def.=3) groups"},
    {"COMPARE_WITH=gvar.var#", "Compare two GVARs"},
    {"", ""},
    {"SET [LENGTH=n] [\"name\"]", "(*) Set GVAR length/name"},
    {"GINFO [N][MINFREQ=m]", "(*) Get GVAR info for macros."},
}};

constexpr std::array<std::string_view, 9> HELP_END{
    "",
    " Note: Group ids of 0 = member of no group.",
    "",
    " Related commands (for GVAR editing):",
    " Expressions  GVAR or G[] reference, e.g. IF GVAR>5 THEN GVAR=2",
    " CODE GVAR    create a gvar from other variables",
    "",
    " GVARs can be created with many commands: all cluster",
    "  analysis commands, HISTOGRAM, BREAK and others.",
};

constexpr int SYNTAX_COLUMN = 8;
constexpr int EXPLANATION_COLUMN = 45;

// Channels.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTE = 6;

// Named values by letter slot.
constexpr int SLOT_C = 3;
constexpr int SLOT_L = 12;
constexpr int SLOT_N = 14;
constexpr int SLOT_P = 16;
constexpr int SLOT_S = 19;

constexpr int RANGE_LO_HI = 1;
constexpr int MAX_SLIDE = 20;                   // SLIDE= decimals either way
constexpr int CASID_CHARACTERS = 4;             // characters of a casid
constexpr int GVAR_TYPE_CODE = 3;               // type code of variables made from the GVAR
// Larger numbers are refused unless ASIS is given.
constexpr int MAX_PLAIN_GROUP = 3000;           // largest group number of a plain STORE
// This is the largest 32-bit signed integer, so a number that passes the check in store fits the
// type of the group array.
constexpr double LARGEST_GROUP = 2147483647.0;  // largest group number of STORE ASIS

// Columns count from 1, so a syntax column of 8 means seven leading blanks, and the explanation is
// preceded by 44 characters. Syntax that already reaches past that point is not cut; the
// explanation then follows it directly.
std::string line_of(const HelpItem& item, int syntax_column) {
  std::string line(static_cast<std::size_t>(syntax_column - 1), ' ');
  line += item.syntax;
  if (!item.explanation.empty()) {
    if (line.size() < static_cast<std::size_t>(EXPLANATION_COLUMN - 1))
      line.resize(EXPLANATION_COLUMN - 1, ' ');
    line += item.explanation;
  }
  return line;
}

int write_help_item(const HelpItem& item, int syntax_column) {
  std::string line = line_of(item, syntax_column);
  // The array holds only a view of line, so line has to stay alive until write_help_lines returns.
  const std::array<std::string_view, 1> one{line};
  return write_help_lines(one);
}

int write_help_text(std::string_view text) {
  const std::array<std::string_view, 1> one{text};
  return write_help_lines(one);
}

int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_text(" Manage the GVAR (grouping variable; defines groups of observations).") != 0 ||
      write_help_text("") != 0 || write_help_item({" GVAR  {DISPLAY}", "Info on current GVAR"}, 1) != 0)
    return 1;
  for (const HelpItem& item : HELP_SCREEN_1) {
    if (write_help_item(item, SYNTAX_COLUMN) != 0) return 1;
  }
  if (page_pause(0) != 0 || write_help_text(" (GVAR command, continued)") != 0) return 1;
  for (const HelpItem& item : HELP_SCREEN_2) {
    if (write_help_item(item, SYNTAX_COLUMN) != 0) return 1;
  }
  write_help_lines(HELP_END);
  // Showing help counts as the command not being carried out, so 1 is returned even when the whole
  // text was written.
  return 1;
}

// Returns 0 when the list is empty; list entries are counted from 1.
int first_variable() {
  return current_vlist.count >= 1 ? current_vlist.variables[1] : 0;
}

bool quoted_given() {
  return option_table.quoted_count > 0;
}

// The WA totals made fresh; the common length of a rectangular WA, else 0.
int common_length() {
  refresh_wa_summary();
  const DirectoryEntry& totals = work_area.directory[NVAR + 1];
  // The totals entry uses tie as the mark of a rectangular work area and median as the common
  // length. The clamp keeps later loops inside arrays that have MCAS as their last case.
  return totals.tie == 1 ? std::clamp(static_cast<int>(std::abs(totals.median)), 0, MCAS) : 0;
}

// POS=(b[,e]) over values x(1..n) whose largest is maximum: every value becomes its digits b to
// e, counted from the units digit.
int keep_digit_positions(std::vector<double>& x, int n, double maximum) {
  // Without POS= the values are left as they are and the call succeeds.
  if (option_table.list_owner != SLOT_P && named_value_given(SLOT_P) == 0) return 0;
  std::array<float, MAX_LIST_VALUES + 1> values{};
  int count = 0;
  if (get_value_list(SLOT_P, 1, "POS=(begpos,endpos)", values, 2, count) != 0) return 1;
  // Digits of the largest value; none when it is below 1, and then no position can be chosen.
  int digits = maximum >= 1.0 ? static_cast<int>(std::floor(std::log10(maximum))) + 1 : 0;
  int first = 0;
  int last = 0;
  if (check_int_range(first, values[1], 1, digits, "begpos=") != 0) return 1;
  // A single position selects one digit, so POS=(2) works like POS=(2,2).
  last = first;
  if (count >= 2 && check_int_range(last, values[2], first, digits, "endpos=") != 0) return 1;
  // For 52347 and POS=(2,3), below is 10 and span is 100: dividing and truncating gives 5234, and
  // the remainder is 34.
  const double below = std::pow(10.0, first - 1);
  const double span = std::pow(10.0, last - first + 1);
  for (int i = 1; i <= n; ++i) {
    double& v = x[static_cast<std::size_t>(i)];
    // The inner truncation drops decimals before digits are counted. The remainder keeps the sign,
    // so with CODE a value of -347 and POS=(2,3) gives -34.
    v = std::fmod(std::trunc(std::trunc(v) / below), span);
  }
  return 0;
}

// Group numbers by CODE: cases visited in ascending order of x (case order with NOSORT); each
// new truncated value opens the next group. Returns the number of groups.
int code_groups(const std::vector<double>& x, int n, bool sorted, std::vector<std::int32_t>& groups) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) order[static_cast<std::size_t>(i)] = i;
  if (sorted && n > 0) {
    // sort_index takes float keys counted from 0, whereas x and order count from 1; hence the i -
    // 1 and the address of order[1].
    std::vector<float> keys(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
      keys[static_cast<std::size_t>(i - 1)] = static_cast<float>(x[static_cast<std::size_t>(i)]);
    sort_index(0, n, n, keys.data(), 0, &order[1]);
  }
  // With values 30, 10.7, 30, 10 the sorted visit meets 10 first, so the groups are 2, 1, 2, 1.
  // With NOSORT 30 comes first and they are 1, 2, 1, 2. In both cases 10.7 and 10 share a group,
  // because the key is the truncated value.
  std::map<double, std::int32_t> opened;
  for (int k = 1; k <= n; ++k) {
    int c = order[static_cast<std::size_t>(k)];
    double t = std::trunc(x[static_cast<std::size_t>(c)]);
    // The candidate number is worked out before the insertion, so the first key gets 1. A key
    // already present keeps the number it has.
    auto [it, added] = opened.try_emplace(t, static_cast<std::int32_t>(opened.size() + 1));
    groups[static_cast<std::size_t>(c)] = it->second;
  }
  return static_cast<int>(opened.size());
}

// v STORE [CODE [NOSORT] | ASIS] [DELETE] ["name"] [SLIDE=d] [POS=(b,e)].
int store(int v) {
  // Must come before the fetch: with a selection in force only the selected cases would arrive,
  // and the group numbers would no longer line up with the case numbers.
  if (turn_selection_off() != 0) return 1;
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  int slide = 0;
  if (get_int_option(SLOT_S, OPTION_DEFAULT, RANGE_LO_HI, 0, -MAX_SLIDE, MAX_SLIDE, "Slide=decimals",
                     slide) != 0)
    return 1;
  std::vector<double> x(static_cast<std::size_t>(n) + 1, 0.0);
  // SLIDE moves the decimal point before truncation: 2.35 with SLIDE=1 becomes 23.5 and ends in
  // group 23, while 347 with SLIDE=-1 becomes 34.7 and ends in group 34.
  const double factor = std::pow(10.0, slide);
  for (int i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i)] =
        static_cast<double>(scratch_vectors.analysis_values[static_cast<std::size_t>(i)]) * factor;
    // Values that are not finite are stopped here because the minimum, the maximum and the
    // conversion to integers below depend on ordinary numbers.
    if (!std::isfinite(x[static_cast<std::size_t>(i)]))
      return invalid_group_number(x[static_cast<std::size_t>(i)]);
  }
  const bool code = keyword_given("COD", 3) == 1;
  // Element 0 of x is unused and must be left out, or its 0 would count as a value. With no cases
  // both limits are 0, which the plain form then refuses.
  double minimum = n > 0 ? *std::min_element(x.begin() + 1, x.end()) : 0.0;
  double maximum = n > 0 ? *std::max_element(x.begin() + 1, x.end()) : 0.0;
  // CODE hands out its own numbers, so it accepts negative and small values. The other forms use
  // the value itself as the group number, where 0 means no group.
  if (!code) {
    if (minimum < 0.0) {
      write_message(83, "Invalid negative group memberships found.");
      return 1;
    }
    if (std::trunc(maximum) < 1.0) {
      write_message(83, "Not done. Variable defines no groups.");
      put_text(SCREEN, "Check variable and/or SLIDE= error.");
      return 1;
    }
  }
  if (keep_digit_positions(x, n, maximum) != 0) return 1;

  // The numbers are collected in a local vector first, so a value refused halfway leaves the
  // current GVAR unchanged.
  std::vector<std::int32_t> groups(static_cast<std::size_t>(n) + 1, 0);
  int defined = 0;
  if (code) {
    defined = code_groups(x, n, keyword_given("NOS", 3) != 1, groups);
  } else {
    const double highest = keyword_given("ASI", 3) == 1 ? LARGEST_GROUP : MAX_PLAIN_GROUP;
    for (int i = 1; i <= n; ++i) {
      double t = std::trunc(x[static_cast<std::size_t>(i)]);
      if (t < 0.0 || t > highest) return invalid_group_number(t);
      groups[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(t);
    }
  }

  WorkArea& wa = writable_work_area();
  for (int i = 1; i <= n; ++i)
    wa.gvar_groups[static_cast<std::size_t>(i)] = groups[static_cast<std::size_t>(i)];
  wa.gvar_length = n;
  // Group names belong to the numbers they were given for, and those numbers have just been
  // replaced.
  wa.group_label_count = 0;
  if (quoted_given()) {
    wa.gvar_description = option_table.quoted_text.view();
  } else {
    Text<48> descriptor;
    Text<8> label = get_var_label_descriptor(v, descriptor);
    // Without a quoted name the description comes from the variable's descriptor, or from its
    // label when the descriptor is blank.
    wa.gvar_description = descriptor.is_blank() ? Text<48>(label.view()) : descriptor;
  }
  // Deletion comes after the values, the label and the descriptor have been taken from v, since it
  // clears the variable's entry.
  if (keyword_given("DEL", 3) == 1) {
    set_var_entry(v, 0, 0, 0, 0);
    refresh_wa_summary();
  }
  if (code && put_int(OUT, 8, defined, -1, "groups defined.") != 0) return 1;
  return 0;
}

// [v] SELECTION: group 1 the selected cases, group 2 the others.
int from_selection() {
  const CaseSelection& cs = case_selection;
  // Either a case selection or the screening of missing values is enough to define the two groups.
  if (cs.selection_in_force == 0 && cs.missval_active == 0) {
    write_message(61, "No selection active.");
    return 1;
  }
  int base = cs.selection_basis_length;
  int count = cs.selected_count;
  // Value screening has a case list only for the variable just fetched.
  if (global_option_flag(FLAG_VLIST_GIVEN) != 0 || cs.missval_active != 0) {
    int total = 0;
    if (fetch_selected_values(total, count, first_variable()) != 0) return 1;
    // Under value screening the length is that of the fetched variable, not the basis length
    // recorded for the selection.
    if (cs.missval_active != 0) base = total;
  }
  base = std::clamp(base, 0, MCAS);
  count = std::clamp(count, 0, MCAS);
  WorkArea& wa = writable_work_area();
  // The order matters: each case starts in group 2, then the listed ones are moved to group 1.
  // With five cases and 2 and 4 selected, the result is 2, 1, 2, 1, 2.
  for (int c = 1; c <= base; ++c) wa.gvar_groups[static_cast<std::size_t>(c)] = 2;
  for (int i = 1; i <= count; ++i) {
    int c = cs.selected_cases[static_cast<std::size_t>(i)];
    // Case numbers outside 1..base are passed over, so nothing is written beyond the length being
    // set.
    if (c >= 1 && c <= base) wa.gvar_groups[static_cast<std::size_t>(c)] = 1;
  }
  wa.gvar_description = "Selection:" + std::string(session_settings.selection_text.view());
  wa.gvar_length = base;
  wa.group_labels[1] = "Selected";
  wa.group_labels[2] = "NonSelec";
  wa.group_label_count = 2;
  return put_text(SCREEN, "GVAR: Group 1= selected, group 2= non selected");
}

// glist DEFINE ["name"]: the members of each listed group typed as casids.
int define() {
  // Works on the group numbers in place and does not clear them first. Cases that are not typed
  // keep their earlier group, which is what lets DEFINE modify an existing GVAR.
  WorkArea& wa = writable_work_area();
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  if (wa.gvar_length != 0 && put_text(NOTE, ">>> GVAR will be altered.") != 0) return 1;
  int n = common_length();
  // common_length has just refreshed this entry, so the test sees current totals.
  if (work_area.directory[NVAR + 1].tie != 1) {
    if (put_text(SCREEN, ">>> Warning: WA not rectangular") != 0) return 1;
    // With unequal lengths there is no common n, so it is taken from the variable that has the
    // first listed number, although the list otherwise holds group numbers.
    if (check_var_exists(n, current_vlist.variables[1], 1) != 0) return 1;
  } else if (n <= 0 && check_var_exists(n, current_vlist.variables[1], 1) != 0) {
    return 1;  // an empty WA: the first number names no variable either
  }
  if (n <= 0) {
    write_message(15, "WA empty - no data.");
    return 1;
  }
  if (put_text(SCREEN, "Enter members for each group; strike return to stop") != 0) return 1;
  std::array<std::int32_t, MCAS + 1> members{};
  for (int k = 1; k <= current_vlist.count; ++k) {
    int g = current_vlist.variables[static_cast<std::size_t>(k)];
    if (put_int(SCREEN, 8, g, 1, "Enter members for group#") != 0) return 1;
    int count = 0;
    if (prompt_casid_list(0, 0, members, n, count) != 0) return 1;
    for (int i = 1; i <= count; ++i) {
      int c = members[static_cast<std::size_t>(i)];
      // A case typed under several groups ends in the last of them: case 7 entered for group 1 and
      // again for group 2 belongs to group 2.
      if (c >= 1 && c <= n) wa.gvar_groups[static_cast<std::size_t>(c)] = g;
    }
  }
  wa.gvar_length = n;
  wa.gvar_description = quoted_given() ? option_table.quoted_text.view() : "User defined GVAR";
  return put_text(SCREEN, "GVAR defined.");
}

// CASID [POS=(first,last)] [N=n]: every different casid (or part of it) opens a group.
int from_casids() {
  int n = common_length();
  // When the variables share no length, the number of casids to look at has to be given as N=.
  if (n == 0 && get_int_option(SLOT_N, OPTION_REQUIRED, 4, 0, 1, MCAS, "Length N= ", n) != 0) return 1;
  std::array<float, MAX_LIST_VALUES + 1> values{};
  int count = 0;
  if (get_value_list(SLOT_P, -1, "pos=(first", values, 2, count) != 0) return 1;
  int first = 1;
  int last = CASID_CHARACTERS;
  // Without POS= the whole casid counts. A single position sets only the start, so POS=(2) means
  // characters 2 to 4, and the end may not lie before the start.
  if (count >= 1 && check_int_range(first, values[1], 1, CASID_CHARACTERS, "pos=(first") != 0) return 1;
  if (count >= 2 && check_int_range(last, values[2], first, CASID_CHARACTERS, "pos=(,last)") != 0) return 1;
  WorkArea& wa = writable_work_area();
  std::map<std::string, std::int32_t> opened;
  for (int c = 1; c <= n; ++c) {
    std::string part(wa.casids[static_cast<std::size_t>(c)].columns(static_cast<std::size_t>(first),
                                                                    static_cast<std::size_t>(last)));
    // Groups are numbered in the order their text first appears. With POS=(1,1) the casids B001,
    // A001 and B002 give groups 1, 2 and 1.
    auto [it, added] = opened.try_emplace(part, static_cast<std::int32_t>(opened.size() + 1));
    wa.gvar_groups[static_cast<std::size_t>(c)] = it->second;
  }
  wa.gvar_length = n;
  wa.group_label_count = 0;
  wa.gvar_description = "groups from casids:" + std::string(wa.casid_state[2].trimmed());
  return put_int(SCREEN, 8, static_cast<std::int64_t>(opened.size()), -1, "Groups defined from CASIDs.");
}

// SET [LENGTH=n] ["name"].
int set_length_name() {
  WorkArea& wa = writable_work_area();
  int length = wa.gvar_length;
  // Without LENGTH= the current length stays, so a name alone changes only the description.
  if (get_int_option(SLOT_L, OPTION_UNCHANGED, RANGE_LO_HI, 0, 1, MCAS, "Length=", length) != 0) return 1;
  // Only the length changes. Numbers beyond a shorter length remain in gvar_groups and count again
  // if the length is raised later.
  wa.gvar_length = length;
  if (quoted_given()) wa.gvar_description = option_table.quoted_text.view();
  return put_text(SCREEN, "Done.");
}

// LOAD: the group numbers as a new variable labelled GVAR; $0 := its var#.
int load() {
  const WorkArea& wa = work_area;
  std::array<float, MCAS + 1> values{};
  const int n = std::clamp(wa.gvar_length, 0, MCAS);
  for (int c = 1; c <= n; ++c)
    values[static_cast<std::size_t>(c)] = static_cast<float>(wa.gvar_groups[static_cast<std::size_t>(c)]);
  // A variable number of 0 asks store_result for a new variable; afterwards v holds the number
  // that goes into $0.
  int v = 0;
  if (store_result(v, values, n, wa.gvar_description.view(), "GVAR", GVAR_TYPE_CODE, 0, 1) != 0) return 1;
  work_area.result_ints[1] = v;
  return 0;
}

// v SWAP: v and the GVAR exchange their values and descriptions.
int swap(int v) {
  // With the selection off, fetched value c belongs to case c, as the exchange by case number
  // below requires.
  if (turn_selection_off() != 0) return 1;
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  WorkArea& wa = writable_work_area();
  // The exchange runs over one common range of cases, so both sides must have equal lengths. This
  // test and the write check below come before the first value is moved.
  if (n != wa.gvar_length) {
    write_message(76, "GVAR and swap variable do no agree in length.");
    return 1;
  }
  if (!check_var_writable(v, 1)) return 1;
  // The old descriptor is saved now because set_var_label_descriptor replaces it before the GVAR
  // can take it over.
  Text<48> old_descriptor;
  get_var_label_descriptor(v, old_descriptor);
  for (int c = 1; c <= n; ++c) {
    float old_value = scratch_vectors.analysis_values[static_cast<std::size_t>(c)];
    wa.x(v, c) = static_cast<float>(wa.gvar_groups[static_cast<std::size_t>(c)]);
    // Group numbers are integers, so a value of 2.7 becomes group 2. Swapping a second time
    // therefore does not bring fractions back.
    wa.gvar_groups[static_cast<std::size_t>(c)] = truncate_to_int(old_value);
  }
  set_var_entry(v, n, GVAR_TYPE_CODE, 0, 0);
  set_var_label_descriptor(v, "GVAR", wa.gvar_description.view());
  // Has to follow the new values and the new entry, since the summary describes them.
  update_var_summary(v, 0);
  wa.gvar_description = old_descriptor;
  // The names described the groups that have just moved into the variable, so they do not fit the
  // new numbers.
  if (wa.group_label_count != 0) {
    if (put_text(SCREEN, ">>> Group names dropped.") != 0) return 1;
    wa.group_label_count = 0;
  }
  return put_text(NOTE, "GVAR and variable swapped (exchanged).");
}

// DROP or DELETE.
int drop() {
  WorkArea& wa = writable_work_area();
  wa.group_label_count = 0;
  wa.gvar_length = 0;
  wa.gvar_description.clear();
  // Clearing the numbers as well as the length matters to a later DEFINE, which writes only the
  // cases typed and leaves the rest as found.
  wa.gvar_groups.fill(0);
  return put_text(SCREEN, "GVAR dropped.");
}

// GVAR alone: the description and the length; $0 := the length, Z$ := the description.
int display() {
  const WorkArea& wa = work_area;
  if (put_text(SCREEN, "GVAR is " + std::string(wa.gvar_description.trimmed())) != 0) return 1;
  if (put_int(SCREEN, 8, wa.gvar_length, 1, " Length (N) is:") != 0) return 1;
  work_area.result_ints[1] = wa.gvar_length;
  set_result_string(wa.gvar_description.view());
  return 0;
}

// The compared length is fixed at 3, so w should be a three-letter abbreviation.
bool word(std::string_view w) {
  return keyword_given(w, 3) == 1;
}

}  // namespace

// Mode 1 goes straight to the member listing; other modes choose a sub-command by keyword. The
// first match wins, so the order of the tests is part of the syntax.
int cmd_gvar(int mode) {
  if (mode == 1) {
    if (session_switches.help_request() != 0) return members_help();
    return check_gvar_stored() ? gvar_members() : 1;
  }
  if (session_switches.help_request() != 0) return show_help();
  const int v = first_variable();
  // Tested before DELETE, because STORE accepts DELETE as an option: "v STORE DELETE" must store v
  // and not drop the GVAR.
  if (word("STO")) return store(v);
  if (word("SEL")) return from_selection();
  // Tested before DEFINE, so that NAME DEFINE reaches the group names and not define(). It needs a
  // stored GVAR and checks for one itself, as it stands above the common check.
  if (word("NAM")) return check_gvar_stored() ? gvar_name() : 1;
  if (word("DEF")) return define();
  if (word("CAS")) return from_casids();
  if (word("SET")) return set_length_name();
  // The sub-commands tested below need an existing GVAR. STORE, SELECTION, DEFINE, CASID and SET
  // stand above this line because they can work without one.
  if (!check_gvar_stored()) return 1;
  if (word("LOA")) return load();
  if (word("SWA")) return swap(v);
  // COMPARE_WITH= is recognised by its named value in the slot for C, not by a keyword as its
  // neighbours are.
  if (named_value_given(SLOT_C) != 0) return gvar_compare_with();
  if (word("DRO") || word("DEL")) return drop();
  if (word("CHE")) return gvar_check();
  if (word("REN")) return gvar_renumber();
  if (word("REC")) return gvar_recode();
  if (word("GIN")) return gvar_ginfo();
  if (word("MEM")) return gvar_members();
  // Reached when no sub-command matched, so an unrecognised word also ends in the display.
  return display();
}

}  // namespace kav
