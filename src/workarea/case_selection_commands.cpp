// PUSH, SETL, ANALYSE and MISSVAL (codes 105..108). ANALYSE and SETL build a case list by one of
// seven forms (typed casids, a casid or value pattern, GVAR groups, a range, a logical variable,
// an index variable, a random sample) or turn the selection off; MISSVAL turns value screening
// on; PUSH reorders the WA so that the listed cases come first.
// Reads current_vlist, option_table, the WA and its GVAR; writes case_selection and the selection
// text, and (ANALYSE, SETL, MISSVAL) $0 = count, $1 = list base, Z$ = the selection text.
#include "workarea/case_selection_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 1> PUSH_HELP{
    "PUSH : pushes selected cases to top of work area.",
};
constexpr std::array<std::string_view, 1> SETL_HELP{
    "same as ANALYSE v {Start=cas.ref} {END=cas.ref}",
};
constexpr std::array<std::string_view, 3> MISSVAL_HELP{
    "MISSVAL EXCLUDE | VALUE=val | GREATER=val | LESS=val ",
    " Only one case selection may be active at the same time.",
    " A case selection without option disactivates case selection",
};
constexpr std::array<std::string_view, 12> ANALYSE_HELP_1{
    " Activates a case selection",
    "",
    " ANALYSE v CASES                    cases whose casids you type",
    " ANALYSE v CASES \"s\"                cases whose casid matches \"s\"",
    " ANALYSE v VAR=var# \"s\"             cases whose value of var# matches \"s\"",
    " ANALYSE [EXCEPT] GVAR=group#       the cases of GVAR groups",
    "         GROUP=group#",
    "         GVAR=(group1,group2...)",
    "         {GROUP} \"groupname\"",
    "",
    " Wildcards in \"s\": * (e.g. \"A*\", \"*1\").",
    " (continued on the next screen)",
};
constexpr std::array<std::string_view, 12> ANALYSE_HELP_2{
    " ANALYSE v [START=c#][END=c#]       a range of cases",
    " ANALYSE v LOGICAL_VAR=selv# [BREAK=val]",
    "                                    cases where selv# is above val (0)",
    " ANALYSE v VAR=var#                 the case numbers held in var#",
    " ANALYSE v N=ncase [DRAW] or ROLL [WITH=indvar#]",
    "                                    a random sample (ROLL: with replacement)",
    " ANALYSE                            turns the selection off",
    "",
    " NEGATE, EXCEPT or NOT selects the other cases (any form but the last).",
    " SETL is the same command as ANALYSE.",
    " Only one case selection may be active at the same time.",
    " A case selection without option disactivates case selection",
};

// Forms of cmd_case_selection (code - 104).
constexpr int CODE_BASE = 104;
constexpr int FORM_PUSH = 1;
constexpr int FORM_SETL = 2;
[[maybe_unused]] constexpr int FORM_ANALYSE = 3;  // the form the others fall through to
constexpr int FORM_MISSVAL = 4;

// Channels.
constexpr int OUT = 1;
constexpr int SCREEN = 2;

// Named values by letter slot.
constexpr int SLOT_B = 2;
constexpr int SLOT_E = 5;
constexpr int SLOT_G = 7;
constexpr int SLOT_L = 12;
constexpr int SLOT_N = 14;
constexpr int SLOT_S = 19;
constexpr int SLOT_V = 22;
constexpr int SLOT_W = 23;

// Range kinds of get_int_option.
constexpr int RANGE_LO_HI = 1;
constexpr int RANGE_VARIABLE = 3;

constexpr int CASE_WORD = 2;  // naming word of cases
constexpr int ITEM_GVAR = 5;  // item_text: "GVAR:" and the GVAR description
constexpr int SELECTION_TEXT_LENGTH = 30;
constexpr int CASID_PATTERN_LENGTH = 4;
constexpr int MAX_GROUPS = 8;       // groups of one group selection
constexpr int MAX_NAMED_SHOWN = 3;  // group selections shown by name up to this many groups
constexpr float NO_BREAK = 0.0f;    // default BREAK= of the logical-variable form
constexpr int LOWEST_GROUP = -2147483647;
constexpr int HIGHEST_GROUP = 2147483647;

// The list a form builds: cases in selection order, its list base N and, for a group
// selection, the groups that made it.
struct NewList {
  std::vector<std::int32_t> cases;
  int base = 0;
  bool by_groups = false;
  std::vector<int> groups;
};

bool quoted_given() {
  return option_table.quoted_count > 0;
}

std::string quoted_pattern() {
  return std::string(option_table.quoted_text.trimmed());
}

bool group_value_given() {
  return named_value_given(SLOT_G) != 0 || option_table.list_owner == SLOT_G;
}

bool complement_wanted() {
  return keyword_given("NEG", 3) == 1 || keyword_given("EXC", 3) == 1 || keyword_given("NOT", 3) == 1;
}

// The first 30 characters of the command line.
Text<SELECTION_TEXT_LENGTH> command_text() {
  return Text<SELECTION_TEXT_LENGTH>(command_line.text.columns(1, SELECTION_TEXT_LENGTH));
}

// The name of a group or case list used as the text of match_wildcard: trimmed, at least one
// character.
std::string_view match_text(std::string_view text) {
  std::string_view t = trimmed(text);
  return t.empty() ? std::string_view(" ") : t;
}

// base := |length| of the lead variable (the first var# of vlist). 1 after message 3 or 23.
int lead_length(const VariableList& vlist, int& base) {
  base = 0;
  if (vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  return check_var_exists(base, vlist.variables[1], 1);
}

// Fetches v under the selection in force; cases[i] := the case number of fetched value i.
int fetch_with_cases(int v, int& total, int& count, std::vector<std::int32_t>& cases) {
  if (fetch_selected_values(total, count, v) != 0) return 1;
  cases.assign(static_cast<std::size_t>(count) + 1, 0);
  for (int i = 1; i <= count; ++i)
    cases[static_cast<std::size_t>(i)] = case_selection.selected_cases[static_cast<std::size_t>(i)];
  return 0;
}

float fetched(int i) {
  return scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
}

// Form 1: the casids the user types.
int casids_typed(const VariableList& vlist, NewList& list) {
  if (turn_selection_off() != 0) return 1;
  if (lead_length(vlist, list.base) != 0) return 1;
  std::array<std::int32_t, MCAS + 1> typed{};
  int k = 0;
  if (prompt_casid_list(1, 0, typed, list.base, k) != 0) return 1;
  for (int i = 1; i <= k; ++i) list.cases.push_back(typed[static_cast<std::size_t>(i)]);
  return 0;
}

// Form 2, value search: the cases whose value of v, written as a whole number with leading
// zeros in the width of v's range, matches the pattern.
int value_pattern(int v, const std::string& pattern, NewList& list) {
  if (put_text(-OUT, "Search pattern on variable:") != 0 ||
      put_trimmed_text(OUT, get_var_label(v).view()) != 0)
    return 1;
  int total = 0;
  int count = 0;
  std::vector<std::int32_t> cases;
  if (fetch_with_cases(v, total, count, cases) != 0) return 1;
  float minimum = 0.0f;
  float maximum = 0.0f;
  float median = 0.0f;
  get_var_summary(v, minimum, maximum, median);
  int width = 0;
  choose_number_format(0, minimum, maximum, 0, true, width);
  if (static_cast<int>(pattern.size()) > width) {
    write_message(2, "\"string\" exceeds var-lenght");
    return 1;
  }
  set_wildcard_pattern(pattern);
  for (int i = 1; i <= count; ++i) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%0*.0f", width, std::trunc(static_cast<double>(fetched(i))));
    if (match_wildcard(digits)) list.cases.push_back(cases[static_cast<std::size_t>(i)]);
  }
  return 0;
}

// Form 2: a casid pattern, or with VAR / VAR= a value pattern, over VAR= or the lead variable.
int pattern_search(const VariableList& vlist, NewList& list) {
  bool by_value = keyword_given("VAR", 3) == 1 || named_value_given(SLOT_V) != 0;
  int v = 0;
  if (named_value_given(SLOT_V) != 0) {
    if (get_int_option(SLOT_V, OPTION_REQUIRED, RANGE_VARIABLE, 0, 1, NVAR, "VAR=", v) != 0) return 1;
    if (check_var_exists(list.base, v, 1) != 0) return 1;
  } else {
    if (lead_length(vlist, list.base) != 0) return 1;
    v = vlist.variables[1];
  }
  std::string pattern = quoted_pattern();
  if (by_value) return value_pattern(v, pattern, list);
  if (put_text(OUT, "Search pattern on case identifiers") != 0) return 1;
  if (static_cast<int>(pattern.size()) > CASID_PATTERN_LENGTH) {
    write_message(2, "\"string\" exceeds 4 chars");
    return 1;
  }
  set_wildcard_pattern(pattern);
  for (int c = 1; c <= list.base; ++c) {
    if (match_wildcard(match_text(get_casid(c).view()))) list.cases.push_back(c);
  }
  return 0;
}

// The groups of a group selection: GROUP= (GVAR=) values, or the named groups matching the
// quoted string.
int chosen_groups(std::vector<int>& groups) {
  if (group_value_given()) {
    std::array<float, MAX_LIST_VALUES + 1> values{};
    int n = 0;
    if (get_value_list(SLOT_G, 0, "group=() ", values, MAX_GROUPS, n) != 0) return 1;
    for (int k = 1; k <= n; ++k) {
      int g = 0;
      if (check_int_range(g, values[static_cast<std::size_t>(k)], LOWEST_GROUP, HIGHEST_GROUP, "group=() ") !=
          0)
        return 1;
      groups.push_back(g);
    }
    return 0;
  }
  const WorkArea& wa = work_area;
  if (wa.group_label_count <= 0) {
    write_message(0, "No group names defined. Use ANALYSE GROUP=num.");
    return 1;
  }
  if (!quoted_given()) {
    write_message(0, "Specify a group name. ANALYSE \"group\" (quotes needed!).");
    return 1;
  }
  set_wildcard_pattern(quoted_pattern());
  int named = std::min<int>(wa.group_label_count, GVAR_LABELS);
  for (int g = 1; g <= named; ++g) {
    if (match_wildcard(match_text(wa.group_labels[static_cast<std::size_t>(g)].view()))) groups.push_back(g);
  }
  if (groups.empty()) {
    write_message(0, "No such group(s):" + quoted_pattern());
    return 1;
  }
  return 0;
}

// Form 3: every case of the GVAR, in case order, once for each chosen group it belongs to.
int group_cases(NewList& list) {
  if (!check_gvar_stored()) return 1;
  if (chosen_groups(list.groups) != 0) return 1;
  if (item_text(OUT, ITEM_GVAR, 0) != 0) return 1;
  const WorkArea& wa = work_area;
  list.by_groups = true;
  list.base = std::clamp(wa.gvar_length, 0, MCAS);
  for (int c = 1; c <= list.base; ++c) {
    for (int g : list.groups) {
      if (g == wa.gvar_groups[static_cast<std::size_t>(c)]) list.cases.push_back(c);
    }
  }
  if (list.cases.empty()) {
    write_message(58, "Group(s) empty.");
    return 1;
  }
  return 0;
}

// Form 4: START= to END= (defaults 1 and the lead variable's length).
int case_range(const VariableList& vlist, NewList& list) {
  if (lead_length(vlist, list.base) != 0) return 1;
  int last = list.base;
  int first = 1;
  if (get_int_option(SLOT_E, OPTION_DEFAULT, RANGE_LO_HI, list.base, 1, list.base, "End=cas#", last) != 0)
    return 1;
  if (get_int_option(SLOT_S, OPTION_DEFAULT, RANGE_LO_HI, 1, 1, last, "Start=cas#", first) != 0) return 1;
  for (int c = first; c <= last; ++c) list.cases.push_back(c);
  return 0;
}

// Form 5: the cases where the logical variable exceeds BREAK=.
int logical_cases(const VariableList& vlist, NewList& list) {
  if (lead_length(vlist, list.base) != 0) return 1;
  int lv = 0;
  int status = named_value_given(SLOT_L) != 0
                   ? get_int_option(SLOT_L, OPTION_REQUIRED, RANGE_VARIABLE, 0, 1, NVAR, "LogVar=", lv)
                   : get_int_option(SLOT_V, OPTION_REQUIRED, RANGE_VARIABLE, 0, 1, NVAR, "LOG VAR=", lv);
  if (status != 0) return 1;
  float cut = NO_BREAK;
  if (get_real_option(SLOT_B, OPTION_DEFAULT, 0, NO_BREAK, 0.0f, 0.0f, "BREAK=", cut) != 0) return 1;
  int total = 0;
  int count = 0;
  std::vector<std::int32_t> cases;
  if (fetch_with_cases(lv, total, count, cases) != 0) return 1;
  // Positions of a variable of another length are no cases of the lead variable.
  if (total != list.base) {
    if (put_text(-8, "<76>") == 0 && item_text(-8, 1, 1) == 0 &&
        put_text(-8, " have different lengths.") == 0)
      finish_message(76);
    return 1;
  }
  for (int i = 1; i <= count; ++i) {
    if (static_cast<double>(fetched(i)) - cut > 0.0) list.cases.push_back(cases[static_cast<std::size_t>(i)]);
  }
  return 0;
}

// Form 6: the case numbers held as the values of VAR=, in order, repeats included. The index
// variable lists cases rather than holding values of cases: all its values count, whatever
// selection is in force.
int index_cases(const VariableList& vlist, NewList& list) {
  if (lead_length(vlist, list.base) != 0) return 1;
  int iv = 0;
  if (get_int_option(SLOT_V, OPTION_REQUIRED, RANGE_VARIABLE, 0, 1, NVAR, "VAR=", iv) != 0) return 1;
  int count = 0;
  if (copy_var_values(iv, scratch_vectors.analysis_values, count) != 0) return 1;
  for (int i = 1; i <= count; ++i) {
    float x = fetched(i);
    if (!(x > 0.0f) || std::trunc(static_cast<double>(x)) > list.base) {
      write_message(83, "Variable contains index outside limits");
      return 1;
    }
    list.cases.push_back(static_cast<std::int32_t>(std::trunc(x)));
  }
  return 0;
}

// Form 7: a random sample of N= cases, started by the cases of WITH=; DRAW (the default) draws
// each case once, ROLL with replacement. Every case is equally likely: k = floor(u N) + 1. As an
// index variable, WITH= counts with all its values.
int random_cases(const VariableList& vlist, NewList& list) {
  if (lead_length(vlist, list.base) != 0) return 1;
  const int base = list.base;
  if (named_value_given(SLOT_W) != 0) {
    int wv = 0;
    if (get_int_option(SLOT_W, OPTION_REQUIRED, RANGE_VARIABLE, 0, 1, NVAR, "WITH=", wv) != 0) return 1;
    int count = 0;
    if (copy_var_values(wv, scratch_vectors.analysis_values, count) != 0) return 1;
    for (int i = 1; i <= count; ++i) {
      float x = fetched(i);
      double t = std::trunc(static_cast<double>(x));
      if (std::isnan(x) || t < 1.0 || t > base) {
        write_message(83, "WITH= variable contains an index out of bounds.");
        return 1;
      }
      list.cases.push_back(static_cast<std::int32_t>(t));
    }
  }
  const int m = static_cast<int>(list.cases.size());
  int n = 0;
  if (get_int_option(SLOT_N, OPTION_REQUIRED, RANGE_LO_HI, 0, m + 1, base, "N=", n) != 0) return 1;
  const bool roll = keyword_given("ROL", 3) == 1;
  std::vector<bool> taken(static_cast<std::size_t>(base) + 1, false);
  for (std::int32_t c : list.cases) taken[static_cast<std::size_t>(c)] = true;
  for (int i = m + 1; i <= n; ++i) {
    int k = 0;
    do {
      k = std::min(static_cast<int>(std::floor(static_cast<double>(uniform_random()) * base)) + 1, base);
    } while (!roll && taken[static_cast<std::size_t>(k)]);
    taken[static_cast<std::size_t>(k)] = true;
    list.cases.push_back(k);
  }
  return 0;
}

// Builds the list of the first form that applies. 0 with the list; 1 stopped. turned_off := true
// for the form without options (the selection is then off already).
int build_list(const VariableList& vlist, NewList& list, bool& turned_off) {
  turned_off = false;
  const bool cases_word = keyword_given("CAS", 3) == 1;
  if (cases_word && !quoted_given()) return casids_typed(vlist, list);
  if (quoted_given() && (cases_word || keyword_given("VAR", 3) == 1 || named_value_given(SLOT_V) != 0))
    return pattern_search(vlist, list);
  if (group_value_given() || keyword_given("GRO", 3) == 1 || quoted_given()) return group_cases(list);
  if (named_value_given(SLOT_E) != 0 || named_value_given(SLOT_S) != 0) return case_range(vlist, list);
  if (named_value_given(SLOT_L) != 0 || (named_value_given(SLOT_V) != 0 && keyword_given("LOG", 3) == 1))
    return logical_cases(vlist, list);
  if (named_value_given(SLOT_V) != 0) return index_cases(vlist, list);
  if (named_value_given(SLOT_N) != 0 || keyword_given("DRA", 3) == 1 || keyword_given("ROL", 3) == 1)
    return random_cases(vlist, list);
  turned_off = true;
  case_selection.selection_in_force = 1;
  return turn_selection_off();
}

// The selection text of a group selection.
Text<SELECTION_TEXT_LENGTH> group_selection_text(const std::vector<int>& groups, bool complement) {
  std::string text;
  if (static_cast<int>(groups.size()) <= MAX_NAMED_SHOWN) {
    if (complement) text += "Not ";
    for (int g : groups) {
      text += group_label(g, 0).trimmed();
      text += ' ';
    }
  } else {
    text += complement ? "Not in group" : "Group";
    text += 's';
    for (int g : groups) text += " " + std::to_string(g);
  }
  if (text.size() > static_cast<std::size_t>(SELECTION_TEXT_LENGTH)) {
    text.resize(SELECTION_TEXT_LENGTH);
    text.back() = '>';
  }
  return Text<SELECTION_TEXT_LENGTH>(text);
}

// Z$, $0 = count, $1 = list base, the status line; the options are reset.
int common_end() {
  show_wa_status();
  set_result_string(session_settings.selection_text.view());
  work_area.result_ints[1] = case_selection.selected_count;
  work_area.result_ints[2] = case_selection.selection_basis_length;
  reset_command_options();
  return 0;
}

// ANALYSE and SETL.
int analyse(const VariableList& vlist) {
  refresh_wa_summary();
  if (work_area.directory[NVAR + 1].tie != 1 && put_text(SCREEN, ">>> Warning: WA not rectangular.") != 0)
    return 1;
  NewList list;
  bool turned_off = false;
  if (build_list(vlist, list, turned_off) != 0) return 1;
  if (turned_off) return common_end();

  // Typed casids may name cases beyond the lead variable's length: no cases of it.
  for (std::int32_t c : list.cases) {
    if (c < 1 || c > list.base) {
      write_message(18, "Case selection not based on this variable/these variables.");
      return 1;
    }
  }
  const bool complement = complement_wanted();
  std::vector<std::int32_t> chosen;
  if (complement) {
    std::vector<bool> listed(static_cast<std::size_t>(list.base) + 1, false);
    for (std::int32_t c : list.cases) {
      if (c >= 1 && c <= list.base) listed[static_cast<std::size_t>(c)] = true;
    }
    for (int c = 1; c <= list.base; ++c) {
      if (!listed[static_cast<std::size_t>(c)]) chosen.push_back(c);
    }
  } else {
    chosen = std::move(list.cases);
  }
  if (chosen.size() > static_cast<std::size_t>(MCAS)) {
    write_message(19, "More than MCAS cases selected.");
    return 1;
  }
  const int count = static_cast<int>(chosen.size());
  if (put_int(SCREEN, 1, count, -(CASE_WORD + 2), "selected.") != 0) return 1;

  CaseSelection& cs = case_selection;
  cs.selection_basis_length = list.base;
  cs.selected_count = count;
  for (int i = 1; i <= count; ++i)
    cs.selected_cases[static_cast<std::size_t>(i)] = chosen[static_cast<std::size_t>(i - 1)];
  cs.selection_in_force = 1;
  cs.missval_active = 0;
  cs.made_by_statement = 0;
  if (count == 0) {
    // Nothing to analyse: the selection goes off, and the command says it did not select.
    turn_selection_off();
    return 1;
  }
  session_settings.selection_text =
      list.by_groups ? group_selection_text(list.groups, complement) : command_text();
  return common_end();
}

// MISSVAL: value screening against VALUE=, GREATER=, LESS= or the replacement value (EXCLUDE).
int missval() {
  CaseSelection& cs = case_selection;
  if (cs.missval_active != 0 || cs.selection_in_force != 0) clear_case_selection();
  session_settings.selection_text = command_text();
  float value = 0.0f;
  int relation = 0;
  int status = 0;
  if (named_value_given(SLOT_V) != 0) {
    status = get_real_option(SLOT_V, OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f, "Val=", value);
  } else if (named_value_given(SLOT_G) != 0) {
    status = get_real_option(SLOT_G, OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f, "Greater=", value);
    relation = 1;
  } else if (named_value_given(SLOT_L) != 0) {
    status = get_real_option(SLOT_L, OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f, "Less=", value);
    relation = 2;
  } else if (keyword_given("EXC", 3) == 1) {
    value = session_settings.replacement_value;
  } else {
    cs.selection_in_force = 1;
    if (turn_selection_off() != 0) return 1;
    return common_end();
  }
  if (status != 0) return 1;
  cs.missval_value = value;
  cs.missval_mode = relation;
  cs.missval_active = 1;
  cs.made_by_statement = 0;
  return common_end();
}

// Moves the values of 1..n of every existing variable, the casids and the GVAR group numbers
// so that new case i holds old case order[i].
void permute_cases(const std::vector<std::int32_t>& order, int n) {
  WorkArea& wa = writable_work_area();
  std::vector<float> old_values(static_cast<std::size_t>(n) + 1);
  for (int v = 1; v <= NVAR; ++v) {
    if (wa.directory[v].length == 0 || type_digit(wa.directory[v].type_code) == 0) continue;
    for (int c = 1; c <= n; ++c) old_values[static_cast<std::size_t>(c)] = wa.x(v, c);
    for (int i = 1; i <= n; ++i)
      wa.x(v, i) = old_values[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
  }
  std::vector<Text<4>> old_casids(wa.casids.begin(), wa.casids.begin() + n + 1);
  std::vector<std::int32_t> old_groups(wa.gvar_groups.begin(), wa.gvar_groups.begin() + n + 1);
  for (int i = 1; i <= n; ++i) {
    std::size_t from = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
    wa.casids[static_cast<std::size_t>(i)] = old_casids[from];
    wa.gvar_groups[static_cast<std::size_t>(i)] = old_groups[from];
  }
}

// PUSH: the listed cases, in list order, become cases 1, 2, ...; the rest follow in case order.
// A case listed twice moves once and stays listed twice.
int push() {
  CaseSelection& cs = case_selection;
  if (cs.selection_in_force == 0) {
    write_message(61, "No case selection active.");
    return 1;
  }
  refresh_wa_summary();
  const DirectoryEntry& totals = work_area.directory[NVAR + 1];
  if (totals.tie != 1) {
    write_message(38, "WA not rectangular.");
    return 1;
  }
  const int n = cs.selection_basis_length;
  const int count = std::clamp(cs.selected_count, 0, MCAS);
  bool fits = n >= 1 && n <= MCAS && n == static_cast<int>(totals.median);
  for (int i = 1; i <= count && fits; ++i) {
    std::int32_t c = cs.selected_cases[static_cast<std::size_t>(i)];
    fits = c >= 1 && c <= n;
  }
  if (!fits) {
    write_message(18, "Case selection not based on this variable/these variables.");
    return 1;
  }
  std::vector<std::int32_t> order(1, 0);
  std::vector<std::int32_t> new_position(static_cast<std::size_t>(n) + 1, 0);
  auto place = [&](std::int32_t c) {
    if (new_position[static_cast<std::size_t>(c)] != 0) return;
    order.push_back(c);
    new_position[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(order.size() - 1);
  };
  for (int i = 1; i <= count; ++i) place(cs.selected_cases[static_cast<std::size_t>(i)]);
  for (int c = 1; c <= n; ++c) place(c);
  permute_cases(order, n);
  for (int i = 1; i <= count; ++i) {
    std::int32_t& c = cs.selected_cases[static_cast<std::size_t>(i)];
    c = new_position[static_cast<std::size_t>(c)];
  }
  session_switches.switches[SW_WA_CHANGED] = 1;
  if (put_text(-OUT, "Selected") != 0 || item_text(-OUT, CASE_WORD, 1) != 0) return 1;
  return put_text(OUT, " pushed to top of WA.");
}

int show_help(int form) {
  if (show_command_help() != 0) return 1;
  switch (form) {
    case FORM_PUSH:
      write_help_lines(PUSH_HELP);
      break;
    case FORM_SETL:
      write_help_lines(SETL_HELP);
      break;
    case FORM_MISSVAL:
      write_help_lines(MISSVAL_HELP);
      break;
    default:
      if (write_help_lines(ANALYSE_HELP_1) == 0 && page_pause(0) == 0) write_help_lines(ANALYSE_HELP_2);
      break;
  }
  return 1;
}

}  // namespace

int cmd_case_selection(const VariableList& vlist, int code) {
  const int form = code - CODE_BASE;
  if (form < FORM_PUSH || form > FORM_MISSVAL) return 1;
  if (session_switches.help_request() != 0) return show_help(form);
  if (!check_wa_content(0, 1, 0)) return 1;
  switch (form) {
    case FORM_PUSH:
      return push();
    case FORM_MISSVAL:
      return missval();
    default:
      return analyse(vlist);
  }
}

}  // namespace kav
