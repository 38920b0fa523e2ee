// GVAR NAME, COMPARE_WITH=, CHECK, RENUMBER, RECODE, GINFO and MEMBERS (also the MEMBERS
// command). Reads the GVAR part of the WA, option_table and case_selection; writes group numbers
// and names, new variables (GINFO), $0..$2 and Z$.
#include "workarea/gvar_groups.h"

#include <algorithm>
#include <array>
#include <cmath>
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
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Works on a grouping that is already in the WA, where gvar_groups[c] is the group of case c for c
// in 1..gvar_length and 0 means no group. Sub-commands that walk through the groups call
// sorted_group_ids first, which fails when no grouping is stored, and then take sizes from
// member_counts or cases from cases_of_group. Names sit apart from the numbers in
// group_labels[1..group_label_count], a run without gaps, so code that names or renumbers groups
// has to fill the positions it skips. Lists handed between the functions are 1-based, with slot 0
// unused.
constexpr std::array<std::string_view, 5> MEMBERS_HELP = {
    " Shows members of the groups defined by the current GVAR",
    "",
    " MEMBERS [SHORT]     Membership of all groups",
    " MEMBER  GROUP=g#     Members of group g#",
    " MEMBER  CASE=cas#    Group membership of case cas#",
};

constexpr std::array<std::string_view, 6> NAME_HELP = {
    " Enter a group name of up to 8 letters. This name will be",
    " used to label groups on graphs and tables. The name should",
    " preferably be a single word without any special characters.",
    "",
    " If you type <return> (i.e. you enter a blank string), the",
    " current name shown with the prompt will be used.",
};

// A channel passed with a minus sign, as in put_text(-OUT, ...), adds to a line that stays open;
// the plain channel or emit_line(OUT) ends it. A chain of -OUT calls has to finish with one of
// these, or later output runs on in the same line.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NAME_WIDTH = 8;
constexpr int CASID_ITEM = 5;  // a casid and its blank in member lists
constexpr int DEFAULT_MINFREQ = 3;
constexpr int GROUP_TYPE_CODE = 3;
constexpr int AUTOMATIC = 8;  // put_int's narrowest field

using GroupList = std::array<std::int32_t, MCAS + 1>;

// True only when keyword_given answers exactly 1; any other answer counts as not given.
bool word(std::string_view w) {
  return keyword_given(w, static_cast<int>(w.size())) == 1;
}

// Returns a reference into the stored GVAR, so assigning to it recodes case c at once. c must lie
// in 1..gvar_length; nothing is checked here.
int& group_of(int c) {
  return writable_work_area().gvar_groups[static_cast<std::size_t>(c)];
}

// Members of each group of ids[1..k], in the same order.
std::vector<int> member_counts(const GroupList& ids, int k) {
  // One pass over the cases counts every group, so the cost does not grow with k. A number in ids
  // that no case has would come out as 0.
  std::map<int, int> counts;
  for (int c = 1; c <= work_area.gvar_length; ++c) ++counts[group_of(c)];
  std::vector<int> out(static_cast<std::size_t>(k) + 1, 0);
  for (int i = 1; i <= k; ++i) out[static_cast<std::size_t>(i)] = counts[ids[static_cast<std::size_t>(i)]];
  return out;
}

int gvar_is_line() {
  return put_text(OUT, "GVAR is " + std::string(work_area.gvar_description.trimmed()));
}

// "Group" and g in two columns: the default name of group g.
std::string default_name(int g) {
  // Group 3 gives "Group 3" and group 12 gives "Group12": 7 characters, which fit the 8 of a
  // stored name.
  std::string number = std::to_string(g);
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return "Group" + number;
}

// A position above group_label_count may still hold text from earlier use, so it is reported as
// having no name instead of being read.
std::string current_name(int g) {
  return g >= 1 && g <= work_area.group_label_count
             ? work_area.group_labels[static_cast<std::size_t>(g)].str()
             : std::string();
}

int show_names() {
  const WorkArea& wa = work_area;
  if (wa.group_label_count == 0) return put_text(SCREEN, ">>> No group names defined.");
  if (put_text(OUT, "Group names:") != 0) return 1;
  for (int g = 1; g <= wa.group_label_count; ++g) {
    std::string number = std::to_string(g);
    // size() is unsigned: the min keeps 2 - size from wrapping round to a huge count for a number
    // of three or more digits.
    number.insert(0, 2 - std::min<std::size_t>(number.size(), 2), ' ');
    if (put_text(OUT, number + ": " + wa.group_labels[static_cast<std::size_t>(g)].shown()) != 0) return 1;
  }
  return 0;
}

// Names the group given by GROUP=. The name comes from the quoted string if there is one,
// otherwise from a prompt. Nothing is stored until the group has been found and the name is known,
// so a cancelled prompt leaves the names as they were.
int name_one_group() {
  int g = 0;
  if (get_int_option(letter_slot('G'), OPTION_DEFAULT, 1, 0, 1, GVAR_LABELS, "Group=g#", g) != 0) return 1;
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  // The search covers ids[1..k] and stops there, because the zeros behind it are unused slots and
  // not group 0.
  if (std::find(ids.begin() + 1, ids.begin() + 1 + k, g) == ids.begin() + 1 + k) {
    if (put_int(-SCREEN, AUTOMATIC, g, 1, "Group #") != 0) return 1;
    (void)put_text(SCREEN, " not found.");
    return 1;
  }
  std::string name;
  if (option_table.quoted_count > 0) {
    // The cut falls between characters, so a UTF-8 character that would cross byte 8 is left out
    // whole.
    name = std::string(option_table.quoted_text.view().substr(
        0, utf8_cut_length(option_table.quoted_text.view(), NAME_WIDTH)));
  } else if (prompt_group_name(default_name(g), current_name(g), name) != 0) {
    return 1;
  }
  WorkArea& wa = writable_work_area();
  // Names have to fill 1..group_label_count without gaps. With 1 name stored and g = 4, positions
  // 2 and 3 get "Group 2" and "Group 3" before the count becomes 4.
  for (int p = wa.group_label_count + 1; p < g; ++p)
    wa.group_labels[static_cast<std::size_t>(p)] = default_name(p);
  // Naming a group below the highest named one must not shorten the list, hence the max.
  wa.group_label_count = std::max(wa.group_label_count, g);
  wa.group_labels[static_cast<std::size_t>(g)] = name;
  return 0;
}

// Asks for a name group by group in ascending order and stores each answer at once. A cancelled
// prompt returns 1, but the names entered before it stay.
int name_all_groups() {
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  WorkArea& wa = writable_work_area();
  for (int i = 1; i <= k; ++i) {
    const int g = ids[static_cast<std::size_t>(i)];
    // Group 0 stands for cases in no group and position 0 of the names is unused, so it is passed
    // over.
    if (g == 0) continue;
    // The ids ascend, so the first number above GVAR_LABELS means that no later group can have a
    // name either. This ends the command normally, with status 0.
    if (g > GVAR_LABELS) {
      (void)put_text(SCREEN, ">>> Only group numbers up to 8 can have names.");
      return 0;
    }
    std::string name;
    if (prompt_group_name(default_name(g), current_name(g), name) != 0) return 1;
    // Positions skipped on the way (numbers that are no group) get their default texts, as with
    // GROUP=, instead of whatever an earlier GVAR left there.
    for (int p = wa.group_label_count + 1; p < g; ++p)
      wa.group_labels[static_cast<std::size_t>(p)] = default_name(p);
    wa.group_labels[static_cast<std::size_t>(g)] = name;
    wa.group_label_count = g;
  }
  return 0;
}

// One line holding the casids of cases[1..n] (5 columns each), wrapped as it fills.
int casid_lines(const GroupList& cases, int n) {
  for (int i = 1; i <= n; ++i) {
    // Room is asked for before the item is added, so a casid is not split over two lines.
    if (ensure_line_room(OUT, CASID_ITEM) != 0) return 1;
    if (put_text(-OUT,
                 work_area.casids[static_cast<std::size_t>(cases[static_cast<std::size_t>(i)])].shown() +
                     " ") != 0)
      return 1;
  }
  return emit_line(OUT);
}

// Minimum frequency shared by CHECK and RECODE: 3 unless given, and between 1 and the number of
// cases. GINFO reads the same option itself because it starts from 1.
int minfreq(int& m) {
  return get_int_option(letter_slot('M'), OPTION_DEFAULT, 1, DEFAULT_MINFREQ, 1, work_area.gvar_length,
                        "Minfreq=n", m);
}

}  // namespace

// Sorts ids[1..count] and leaves slot 0 alone. The ascending order matters to callers:
// name_all_groups stops at the first number too high, and gvar_renumber hands out new numbers in
// this order.
int sorted_group_ids(int& count, GroupList& ids) {
  if (list_groups(count, ids) != 0) return 1;
  std::sort(ids.begin() + 1, ids.begin() + 1 + count);
  return 0;
}

// Repeats until it has an answer or the prompt is cancelled. "?" shows the help and asks again, so
// a group cannot be named "?". A blank answer keeps the current name, or takes default_text when
// there is none, so the answer is not blank as long as default_text is not.
int prompt_group_name(const std::string& default_text, const std::string& current, std::string& answer) {
  const std::string shown = std::string(trimmed(current));
  const std::string prompt = shown.empty() ? "*Enter name for " + default_text + ":"
                                           : "*Enter name for " + default_text + "(" + shown + "):";
  for (;;) {
    if (prompt_input(prompt, answer, NAME_WIDTH) != 0) return 1;
    if (trimmed(answer) == "?") {
      write_help_lines(NAME_HELP);
      continue;
    }
    if (trimmed_length(answer) == 0) answer = shown.empty() ? default_text : current;
    return 0;
  }
}

// Groups the cases by the integer part of variable v and lists the groups in ascending order.
// Values 2.0 and 2.7 both fall in group 2.
int compare_with_variable(int v) {
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  put_caption_item("Show groups of ", v);
  if (put_text(OUT, "Groups in parenthesis are GVAR: " + std::string(work_area.gvar_description.trimmed())) !=
      0)
    return 1;
  // The n fetched values have to match the GVAR in length before the two groupings are compared;
  // the fetch goes by the case selection, so a selection that drops cases ends here.
  if (n != work_area.gvar_length) {
    write_message(76, "GVAR/COMPARE= length mismatch.");
    return 1;
  }
  std::map<int, std::vector<int>> cases;
  for (int i = 1; i <= n; ++i) {
    const double value = scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
    // Value i belongs to case selected_cases[i], not to case i, so the case number is what gets
    // stored.
    cases[truncate_to_int(value)].push_back(case_selection.selected_cases[static_cast<std::size_t>(i)]);
  }
  for (const auto& [u, members] : cases) {
    if (put_int(-OUT, AUTOMATIC, u, 1, "Group #:") != 0 ||
        put_int(-OUT, AUTOMATIC, static_cast<std::int64_t>(members.size()), 1, " has ") != 0 ||
        put_text(OUT, " members:") != 0)
      return 1;
    for (int c : members) {
      // These items are wider than a plain casid, so three times the usual room is reserved.
      if (ensure_line_room(OUT, CASID_ITEM * 3) != 0 || item_text(-OUT, 20, c) != 0) return 1;
    }
    if (emit_line(OUT) != 0) return 1;
  }
  return 0;
}

int gvar_name() {
  if (word("DEF")) return name_all_groups();
  if (named_value_given(letter_slot('G')) != 0) return name_one_group();
  return show_names();
}

int gvar_compare_with() {
  int v = 0;
  if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 3, 0, 1, NVAR, "Compare_with=", v) != 0) return 1;
  return compare_with_variable(v);
}

int gvar_check() {
  if (gvar_is_line() != 0) return 1;
  int m = 0;
  if (minfreq(m) != 0) return 1;
  if (put_int(OUT, AUTOMATIC, m, 1, "Small groups (n less or equal)") != 0) return 1;
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  const std::vector<int> counts = member_counts(ids, k);
  int listed = 0;
  for (int i = 1; i <= k; ++i) {
    // A group with exactly m members is small. With m = 3 and sizes 10, 3 and 2, the last two are
    // listed and result_ints[1] becomes 2. Group 0 is judged by its size like the others.
    if (counts[static_cast<std::size_t>(i)] > m) continue;
    ++listed;
    if (put_text(-OUT, group_label(ids[static_cast<std::size_t>(i)], 0).shown()) != 0 ||
        put_int(OUT, AUTOMATIC, counts[static_cast<std::size_t>(i)], 1, " # of members=") != 0)
      return 1;
  }
  if (listed == 0 && put_text(OUT, ">>> No small groups.") != 0) return 1;
  work_area.result_ints[1] = listed;
  return 0;
}

// Gives the groups consecutive numbers from 1 in their old order and moves the names along. Groups
// 0, 3 and 7 become 0, 1 and 2, or 1, 2 and 3 with INCLUDE, where group 0 turns into an ordinary
// group.
int gvar_renumber() {
  if (gvar_is_line() != 0) return 1;
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  const bool include_zero = word("INC");
  std::map<int, int> renumbered;
  int next = 1;
  for (int i = 1; i <= k; ++i) {
    const int g = ids[static_cast<std::size_t>(i)];
    // next advances only when it is used, so keeping group 0 at 0 leaves no gap and the first real
    // group still gets 1.
    renumbered[g] = (g == 0 && !include_zero) ? 0 : next++;
  }
  WorkArea& wa = writable_work_area();
  // The map is complete before any case changes and each case is looked up once by its old number.
  // Replacing group after group in place could merge two groups when a new number equals an old
  // one not yet treated.
  for (int c = 1; c <= wa.gvar_length; ++c) group_of(c) = renumbered[group_of(c)];
  // Names move with their groups; a position left between named ones gets the default text, a
  // name moved past the last nameable group is dropped.
  std::array<Text<8>, GVAR_LABELS + 1> names{};
  // Names are gathered in a separate array because they can move upwards: with INCLUDE, groups 0,
  // 1 and 2 become 1, 2 and 3, and copying in place would put name 1 over name 2 before that was
  // read. Position 1, the former group 0, has no name and gets "Group 1".
  std::array<bool, GVAR_LABELS + 1> named{};
  int highest = 0;
  for (const auto& [old_group, new_group] : renumbered) {
    if (old_group < 1 || old_group > wa.group_label_count || new_group < 1 || new_group > GVAR_LABELS)
      continue;
    names[static_cast<std::size_t>(new_group)] = wa.group_labels[static_cast<std::size_t>(old_group)];
    named[static_cast<std::size_t>(new_group)] = true;
    highest = std::max(highest, new_group);
  }
  for (int p = 1; p <= highest; ++p)
    wa.group_labels[static_cast<std::size_t>(p)] =
        named[static_cast<std::size_t>(p)] ? names[static_cast<std::size_t>(p)] : Text<8>(default_name(p));
  wa.group_label_count = highest;
  return put_text(SCREEN, "GVAR renumbered from 1.");
}

// Recodes one group with GROUP=, otherwise every group with at most Minfreq members, into the
// number INTO. INTO starts at 1, so cases cannot be moved to group 0. If INTO is an existing
// group, the cases join it.
int gvar_recode() {
  if (gvar_is_line() != 0) return 1;
  int into = 0;
  if (get_int_option(letter_slot('I'), OPTION_DEFAULT, 1, 0, 1, MCAS, "INTO=newval", into) != 0) return 1;
  const WorkArea& wa = work_area;
  if (named_value_given(letter_slot('G')) != 0) {
    int g = 0;
    if (get_int_option(letter_slot('G'), OPTION_DEFAULT, 1, 0, 1, wa.gvar_length, "Group=g#", g) != 0)
      return 1;
    int count = 0;
    for (int c = 1; c <= wa.gvar_length; ++c) {
      if (group_of(c) != g) continue;
      group_of(c) = into;
      ++count;
    }
    // With no case found, result_ints keeps its earlier contents and the status is still 0.
    if (count == 0) {
      if (put_int(-OUT, AUTOMATIC, g, 1, "Nothing recoded. No group#") != 0) return 1;
      return put_text(OUT, " in GVAR.");
    }
    if (put_int(-OUT, AUTOMATIC, g, 1, "Group #") != 0 ||
        put_int(-OUT, AUTOMATIC, into, 1, " recoded as ") != 0 ||
        put_int(-OUT, AUTOMATIC, count, 1, " (") != 0 || put_text(OUT, ").") != 0)
      return 1;
    work_area.result_ints[1] = count;
    return 0;
  }
  int m = 0;
  if (minfreq(m) != 0) return 1;
  if (put_int(-OUT, AUTOMATIC, m, 1, "Small groups (n less or equal)") != 0 ||
      put_int(OUT, AUTOMATIC, into, 1, " recoded as ") != 0)
    return 1;
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  const std::vector<int> counts = member_counts(ids, k);
  // The small groups are settled from the sizes before recoding, so a group that grows by the
  // recoding is not judged again. With m = 3, INTO=9 and sizes 10, 2 and 3, two groups with 5
  // cases become group 9, and result_ints[1] and [2] are 2 and 5.
  std::vector<int> small;
  int cases = 0;
  for (int i = 1; i <= k; ++i) {
    if (counts[static_cast<std::size_t>(i)] > m) continue;
    const int g = ids[static_cast<std::size_t>(i)];
    small.push_back(g);
    cases += counts[static_cast<std::size_t>(i)];
    if (put_text(-OUT, group_label(g, 0).shown()) != 0 ||
        put_int(OUT, AUTOMATIC, counts[static_cast<std::size_t>(i)], 1, " # of members=") != 0)
      return 1;
  }
  for (int c = 1; c <= wa.gvar_length; ++c)
    if (std::find(small.begin(), small.end(), group_of(c)) != small.end()) group_of(c) = into;
  if (small.empty() && put_text(OUT, ">>> No small groups.") != 0) return 1;
  work_area.result_ints[1] = static_cast<std::int32_t>(small.size());
  work_area.result_ints[2] = cases;
  return 0;
}

// Stores the group numbers as a new variable, and with N their sizes as a second one in the same
// order.
int gvar_ginfo() {
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  const std::vector<int> counts = member_counts(ids, k);
  int m = 1;
  // The default 1 keeps all groups. Here a group of exactly m members is kept, whereas in CHECK
  // and RECODE m is the largest size that counts as small.
  if (get_int_option(letter_slot('M'), OPTION_DEFAULT, 1, 1, 1, work_area.gvar_length, "Minfreq=n", m) != 0)
    return 1;
  // The leading 0 fills the unused slot 0, so the values start at index 1 and n is the size less
  // 1.
  std::vector<float> kept_ids(1, 0.0f);
  std::vector<float> kept_counts(1, 0.0f);
  for (int i = 1; i <= k; ++i) {
    if (counts[static_cast<std::size_t>(i)] < m) continue;
    kept_ids.push_back(static_cast<float>(ids[static_cast<std::size_t>(i)]));
    kept_counts.push_back(static_cast<float>(counts[static_cast<std::size_t>(i)]));
  }
  const int n = static_cast<int>(kept_ids.size()) - 1;
  const std::string description(work_area.gvar_description.view());
  const bool with_counts = word("N");
  std::vector<ResultVariable> results{
      result_variable(0, kept_ids, n, description, "GrpIds", GROUP_TYPE_CODE, 0, 1)};
  if (with_counts)
    results.push_back(result_variable(0, kept_counts, n, description, "GrpFreqs", GROUP_TYPE_CODE, 0, 1));
  if (store_results(results) != 0) return 1;
  work_area.result_ints[1] = n;
  // The variable numbers are read back from results, so this has to follow store_results.
  work_area.result_ints[2] = results[0].v;
  set_result_string(description);
  if (with_counts) work_area.result_ints[3] = results[1].v;
  return 0;
}

// Lists one group (GROUP=), the group of one case (CASE=) or all groups, tried in that order. The
// first two leave a number in result_ints[1]; the full list leaves none.
int gvar_members() {
  if (gvar_is_line() != 0) return 1;
  const WorkArea& wa = work_area;
  GroupList cases{};
  if (named_value_given(letter_slot('G')) != 0) {
    // The sign and any fraction are dropped, so -3 and 3.7 both mean group 3.
    const int g = truncate_to_int(std::fabs(static_cast<double>(named_value(letter_slot('G')))));
    int n = 0;
    if (cases_of_group(n, g, cases) != 0) return 1;
    if (put_text(-OUT, group_label(g, 0).shown()) != 0 || put_int(-OUT, AUTOMATIC, g, 1, " (") != 0 ||
        put_int(-OUT, AUTOMATIC, n, 1, ") has ") != 0 || put_text(-OUT, " members: ") != 0)
      return 1;
    if (casid_lines(cases, n) != 0) return 1;
    // result_ints can be assigned through the const wa, while the group numbers are changed
    // through writable_work_area().
    wa.result_ints[1] = n;
    return 0;
  }
  if (named_value_given(letter_slot('C')) != 0) {
    int c = 0;
    if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 1, 0, 1, wa.gvar_length, "Case=cas#", c) != 0)
      return 1;
    const int g = group_of(c);
    if (put_text(-OUT, "Case " + wa.casids[static_cast<std::size_t>(c)].shown()) != 0 ||
        put_int(-OUT, AUTOMATIC, c, 1, "(") != 0)
      return 1;
    const std::string rest = g == 0 ? ") is a member of no group (0)"
                                    : ") is a member of " + std::string(group_label(g, 0).trimmed());
    if (put_text(OUT, rest) != 0) return 1;
    wa.result_ints[1] = g;
    return 0;
  }
  const bool short_form = word("SHO");
  GroupList ids{};
  int k = 0;
  if (sorted_group_ids(k, ids) != 0) return 1;
  for (int i = 1; i <= k; ++i) {
    const int g = ids[static_cast<std::size_t>(i)];
    int n = 0;
    if (cases_of_group(n, g, cases) != 0) return 1;
    if (put_text(-OUT, group_label(g, 0).shown()) != 0 || put_int(-OUT, AUTOMATIC, g, 1, " (") != 0 ||
        put_int(-OUT, AUTOMATIC, n, 1, ") has ") != 0 ||
        put_text(OUT, g == 0 ? " members. (0=member of no group)." : " members.") != 0)
      return 1;
    // SHORT leaves out the casids, so a group takes its one heading line.
    if (!short_form && casid_lines(cases, n) != 0) return 1;
  }
  return 0;
}

// Returns 1 even after the help was shown, the status that stands for a stopped command.
int members_help() {
  if (show_command_help() != 0) return 1;
  write_help_lines(MEMBERS_HELP);
  return 1;
}

}  // namespace kav
