// GSUMMARY and GANALYSIS: one statistic pair (GSUMMARY) or the coded difference from the grand
// value (GANALYSIS) of every group side by side with the overall values, and the long format
// (LONG) with one block per group.
#include "cluster/group_summaries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/cluster_commands.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Reports a statistic pair for each group of cases beside the overall values, as a table with one
// column per group or as one block per group. Control runs from cmd_gsummary to run, which fixes
// the analysed cases, gives each case a group, drops small groups and then picks a layout.
// GroupTables carries the result of those steps, so they must run in that order. Values are
// fetched through the shared scratch_vectors and copied out at once, because the next fetch reuses
// them. On the output calls a negative channel keeps the line open and a positive one ends it;
// status 1 stops the command.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT_ONLY = 3;
constexpr int KEEP = 4;
constexpr int MAX_NMIN = MCAS;
constexpr int SYM_DASH = 1;
constexpr int SYM_BAR = 2;

constexpr std::array<std::string_view, 8> GSUMMARY_HELP{
    " Display summary statistics for groups.",
    "",
    " GSUMMARY <sum> <options>",
    "",
    " <sum> [MEDIAN] | MEAN | IFENces | OFENces | HINGes | RANGE",
    "",
    " See also: DISPLAY BYGVAR and GANALYSIS.",
    "",
};
constexpr std::array<std::string_view, 5> GANALYSIS_HELP{
    " Displays coded group summaries.", "", " GANALYSIS | [MEDIAN] | [DIV_unit=val] <options>",
    "           |  MEAN    | ",         "",
};
constexpr std::array<std::string_view, 9> OPTIONS_HELP{
    " <options> [GVAR=var#] [NMIN=min_members]  [KEEP_GROUP_0]",
    "           [LONG {DIFFERENCES} {BOXPLOT}]",
    "",
    " - Requires a defined GVAR or a GVAR=var# option.",
    " - If not all groups can be shown on a single line, you will",
    "   be asked to enter a selection of groups (LONG format",
    "   excepted).",
    " - Command turns selection of.",
    "",
};

// The values index TITLES, whose entry 0 is empty, so both must keep the same order.
enum Statistic : int { ST_MEAN = 1, ST_HINGES, ST_OFENCES, ST_IFENCES, ST_RANGE, ST_MEDIAN };
constexpr std::array<std::string_view, 7> TITLES{"",
                                                 "mean & stand.dev",
                                                 "Upper/Lower hinges",
                                                 "Outer fences ",
                                                 "Inner fences ",
                                                 "Min and max ",
                                                 "median & midspread "};

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The first keyword found in this order wins, and none at all means the median. MEAN needs three
// letters because MEDIAN also begins with ME.
Statistic choose_statistic() {
  if (keyword_given("MEA", 3) == 1) return ST_MEAN;
  if (keyword_given("HI", 2) == 1) return ST_HINGES;
  if (keyword_given("OF", 2) == 1) return ST_OFENCES;
  if (keyword_given("IF", 2) == 1) return ST_IFENCES;
  if (keyword_given("RA", 2) == 1) return ST_RANGE;
  return ST_MEDIAN;
}

struct Group {
  int number = 0;
  int count = 0;
  int first = 0;  // index into members
};

// Filled in two steps: case_groups sets of_case and group_variable, then drop_small_groups builds
// members and groups. A group owns the slice members[first .. first + count - 1], and the
// positions in it index the 1-based value vectors. Cases of dropped groups appear in no slice.
struct GroupTables {
  int n = 0;
  int group_variable = 0;             // var# of GVAR=, 0 for the stored GVAR
  std::vector<std::int32_t> of_case;  // [1..n] group of each analysed case
  std::vector<std::int32_t> members;  // positions 1..n, group by group
  std::vector<Group> groups;
};

// Pair (above, below) of x[0..n-1] for the statistic; x is reordered.
void statistic_pair(Statistic st, std::vector<float>& x, float& first, float& second) {
  // Callers that still need the case order must pass a copy. What the pair means depends on the
  // statistic: mean and standard deviation, upper and lower hinge or fence, smallest and largest
  // value, or median and midspread.
  const int n = static_cast<int>(x.size());
  float lower = 0.0f;
  float upper = 0.0f;
  std::array<float, FENCE_VALUES + 1> f{};
  switch (st) {
    case ST_MEAN:
      first = mean_and_sd(second, x.data(), n);
      return;
    case ST_HINGES:
      hinges(0, x.data(), n, lower, upper);
      first = upper;
      second = lower;
      return;
    case ST_OFENCES:
    case ST_IFENCES:
      // The fence constants count from 1, so the array has one spare slot in front and the routine
      // is handed the address of element 1.
      hinges_and_fences(0, x.data(), n, &f[1]);
      first = f[at(st == ST_OFENCES ? UPPER_OUTER_FENCE : UPPER_INNER_FENCE)];
      second = f[at(st == ST_OFENCES ? LOWER_OUTER_FENCE : LOWER_INNER_FENCE)];
      return;
    case ST_RANGE:
      shell_sort_real(x.data(), n);
      // front() and back() are undefined on an empty vector, so no values give the pair 0, 0.
      first = n > 0 ? x.front() : 0.0f;
      second = n > 0 ? x.back() : 0.0f;
      return;
    case ST_MEDIAN:
      first = quantile(x.data(), n, 0.5f);
      hinges(1, x.data(), n, lower, upper);
      second = upper - lower;
      return;
  }
}

// Collects one group's values into a new 0-based vector, which statistic_pair may reorder without
// disturbing all. Since members holds positions from 1, all must be the 1-based vector made by
// fetch_values.
std::vector<float> group_values(const GroupTables& t, const Group& g, const std::vector<float>& all) {
  std::vector<float> x;
  x.reserve(at(g.count));
  for (int i = 0; i < g.count; ++i) x.push_back(all[at(t.members[at(g.first + i)])]);
  return x;
}

// Values of v for the analysed cases into all[1..n].
int fetch_values(int v, int n, std::vector<float>& all) {
  int total = 0;
  int count = 0;
  if (fetch_values_without_note(total, count, v) != 0) return 1;
  // Slot 0 is a filler that keeps positions 1-based. The vector has n + 1 slots whatever the fetch
  // returned: extra values are cut off and absent ones stay 0, so a later lookup by position stays
  // in range.
  all.assign(at(n) + 1, 0.0f);
  std::copy_n(scratch_vectors.analysis_values.begin() + 1, std::min(n, count), all.begin() + 1);
  return 0;
}

// The group of every analysed case. total the variables' length before selection.
int case_groups(GroupTables& t, int total) {
  t.of_case.assign(at(t.n) + 1, 0);
  // GVAR=var# takes precedence over the stored GVAR, which is then not looked at.
  if (named_value_given(letter_slot('G')) != 0) {
    int gv = 0;
    if (get_int_option(letter_slot('G'), OPTION_REQUIRED, 3, 0, 1, NVAR, "GVAR=var#", gv) != 0) return 1;
    int length = 0;
    int count = 0;
    if (fetch_values_without_note(length, count, gv) != 0) return 1;
    if (length != t.n) {
      write_message(76, "GROUPVAR/vlist length mismatch.");
      return 1;
    }
    // Group numbers are the variable's values with the fraction cut off, so 2.7 belongs to group
    // 2. They are copied here because fetching the analysis variables later overwrites the same
    // scratch vector.
    for (int i = 1; i <= t.n; ++i) t.of_case[at(i)] = truncate_to_int(scratch_vectors.analysis_values[at(i)]);
    t.group_variable = gv;
    Text<48> descriptor;
    get_var_label_descriptor(gv, descriptor);
    return put_text(OUT, "Groups defined by :" + std::string(descriptor.trimmed()) + " ");
  }
  if (!check_gvar_stored()) return 1;
  // The stored groups are looked up below by original case number, not by position among the
  // selected cases, so their length has to match the length before selection. With cases 11 to 20
  // selected, position 1 would read the group of case 11.
  if (work_area.gvar_length != total) {
    write_message(76, "GVAR/vlist length mismatch.");
    return 1;
  }
  for (int i = 1; i <= t.n; ++i)
    t.of_case[at(i)] = work_area.gvar_groups[at(case_selection.selected_cases[at(i)])];
  return put_text(OUT, "Groups defined by GVAR:" + std::string(work_area.gvar_description.trimmed()) + " ");
}

// Turns the group of each case into per-group slices and leaves out groups under nmin. With groups
// 2, 1, 2, 3, 1 for cases 1 to 5 and nmin 2, the sorted positions are 2, 5, 1, 3, 4: group 1 gets
// first 0 and count 2, group 2 gets first 2 and count 2, and group 3 is reported as skipped.
int drop_small_groups(GroupTables& t, int nmin, bool keep_zero) {
  std::vector<std::int32_t> numbers(at(t.n) + 1, 0);
  const int distinct = distinct_sorted_ints(t.of_case.data() + 1, t.n, numbers.data() + 1);
  int from = 1;
  if (distinct > 0 && numbers[1] == 0 && !keep_zero) {
    from = 2;
    if (put_text(OUT, "Group #0 (=non-members) removed") != 0) return 1;
  }
  // Positions of each group in increasing order: a counting pass over the sorted numbers.
  std::vector<std::int32_t> order(at(t.n));
  for (int i = 0; i < t.n; ++i) order[at(i)] = i + 1;
  // The stable sort keeps cases of the same group in their original order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return t.of_case[at(a)] < t.of_case[at(b)]; });
  t.members.clear();
  t.groups.clear();
  bool skipped = false;
  std::size_t p = 0;
  for (int d = 1; d <= distinct; ++d) {
    const int g = numbers[at(d)];
    const std::size_t begin = p;
    while (p < order.size() && t.of_case[at(order[p])] == g) ++p;
    // This test must follow the loop that moves p. Group 0 is left out, but its positions have to
    // be stepped over or the next group would start at the wrong place.
    if (d < from) continue;
    const int count = static_cast<int>(p - begin);
    if (count >= nmin) {
      // The current size of members is where this group's slice will begin, so the group is
      // recorded before its positions are appended.
      t.groups.push_back({g, count, static_cast<int>(t.members.size())});
      t.members.insert(t.members.end(), order.begin() + static_cast<std::ptrdiff_t>(begin),
                       order.begin() + static_cast<std::ptrdiff_t>(p));
      continue;
    }
    // The heading is written once, before the first skipped group; the following ones continue the
    // same open line, which the final return ends if it was started.
    if (!skipped && (put_int(-OUT, 1, nmin, 1, "Skip groups: (N <") != 0 || put_text(-OUT, ") :") != 0))
      return 1;
    skipped = true;
    // Label, "(", number and ")" are one piece, so that the line wraps between groups.
    const int status = put_composed_item(-OUT, [&](int ch) {
      return put_text(ch, std::string(cluster_group_label(g, t.group_variable).trimmed()) + "(") != 0 ||
                     put_int(ch, 1, g, 0, "") != 0 || put_text(ch, ")") != 0
                 ? 1
                 : 0;
    });
    if (status != 0) return 1;
  }
  return skipped ? emit_line(OUT) : 0;
}

// The user's choice of at most maxg groups. Status 1 when cancelled or refused.
int choose_groups(GroupTables& t, int maxg) {
  // A copy of the full list is kept so that each new attempt searches all groups. t.groups is
  // replaced only once a whole answer has been accepted.
  const std::vector<Group> all = t.groups;
  for (;;) {
    if (put_int(-SCREEN, 1, maxg, 1, "Too many groups. Enter up to ") != 0 ||
        put_text(SCREEN, " groups for analysis") != 0 ||
        put_text(SCREEN, "Choose from the following groups") != 0)
      return 1;
    for (const Group& g : all)
      if (put_int(-SCREEN, 1, g.number, 1, " ") != 0) return 1;
    if (emit_line(SCREEN) != 0) return 1;
    std::vector<float> values(at(maxg) + 1, 0.0f);
    int count = 0;
    if (prompt_value_list(values, maxg, count, 0, 0, 0) != 0) return 1;
    bool error = false;
    std::vector<Group> chosen;
    if (count == 0) {
      write_message(5, "No groups specified.");
      error = true;
    } else {
      // Sorting the answer puts the table's columns in increasing group number, whatever order was
      // typed. Element 0 is unused, hence the offset of one.
      std::sort(values.begin() + 1, values.begin() + count + 1);
      for (int i = 1; i <= count && !error; ++i) {
        const int g = truncate_to_int(values[at(i)]);
        const auto found =
            std::find_if(all.begin(), all.end(), [g](const Group& x) { return x.number == g; });
        if (found == all.end()) {
          // The message is put together piece by piece on an open line, and finish_message
          // completes it.
          put_int(-8, 1, g, 1, "<58> group#");
          put_text(-8, " does not exist or has been excluded.");
          finish_message(58);
          error = true;
        } else {
          chosen.push_back(*found);
        }
      }
    }
    if (!error) {
      t.groups = chosen;
      return 0;
    }
    // Without a user to correct the list, asking again could not help, so a wrong answer ends the
    // command.
    if (!is_interactive()) return 1;
    if (put_text(SCREEN, "Correct and repeat group list...") != 0) return 1;
  }
}

struct Coding {
  float div = 2.0f;
  char above = '+';
  char below = '-';
  char overflow = '$';
};

// Reads the symbols and the unit for code_group_difference. A unit of 2, the default, makes each
// symbol stand for half a spread; 0.1 to 1000 is accepted.
int read_coding(Coding& c) {
  c.above = get_plot_symbol(37);
  c.below = get_plot_symbol(35);
  c.overflow = get_plot_symbol(43);
  // A blank here would hide that a field was cut short, so the dollar sign takes its place.
  if (c.overflow == ' ') c.overflow = '$';
  return get_real_option(letter_slot('D'), OPTION_DEFAULT, 1, 2.0f, 0.1f, 1000.0f, "DIV=unit", c.div);
}

std::string label_of(int v) {
  return get_var_label(v).shown();
}

// Ends a table row. With the print file active the variable's descriptor is added on the print
// channel alone, so the row is first emitted through KEEP and then extended.
int finish_row(int v) {
  if (session_switches.print_file_active() == 0) return emit_line(OUT);
  if (emit_line(KEEP) != 0) return 1;
  int found = 0;
  const Text<48> descriptor = lookup_label_descriptor(get_var_label(v).trimmed(), found);
  return put_text(-PRINT_ONLY, " : " + std::string(descriptor.trimmed())) != 0 || emit_line(PRINT_ONLY) != 0;
}

std::string symbols(int k, int count) {
  // A negative count gives an empty string. header_line relies on this when a label is longer than
  // its column, because a negative number converted to a size would be huge.
  return std::string(at(std::max(count, 0)), get_plot_symbol(k));
}

// Each group takes colw characters plus one joining symbol, the same step the rows use. The label
// is pushed right by dashes: with colw 10, "Group 03" gets two in front.
int header_line(const GroupTables& t, int colw) {
  std::string line = "Variable" + symbols(11, 1);
  for (std::size_t k = 0; k < t.groups.size(); ++k) {
    const std::string label(cluster_group_label(t.groups[k].number, t.group_variable).trimmed());
    line += symbols(SYM_DASH, colw - static_cast<int>(character_count(label))) + label;
    line += symbols(k + 1 == t.groups.size() ? 12 : 32, 1);
  }
  return put_text(OUT, line + " Overall");
}

int footer_line(const GroupTables& t, int colw) {
  if (put_text(-OUT, "Group N ") != 0) return 1;
  // The joining symbol, the dashes and the count field together fill one column step. With colw 8
  // and an integer width of 5, pad2 is 4: one symbol, three dashes and five places make 9.
  const int pad2 = std::max(colw - output_line.formats.int_width[1], 0) + 1;
  for (std::size_t k = 0; k < t.groups.size(); ++k) {
    const std::string lead = symbols(k == 0 ? 13 : 31, 1) + symbols(SYM_DASH, pad2 - 1);
    if (put_text(-OUT, lead) != 0 || put_int(-OUT, 1, t.groups[k].count, 0, "") != 0) return 1;
  }
  return put_text(OUT, symbols(14, 1));
}

int put_padded_value(int pad, float value, int code) {
  return put_text(-OUT, symbols(SYM_BAR, 1) + std::string(at(pad - 1), ' ')) != 0 ||
         put_real(-OUT, code, value, 0, "") != 0;
}

// Mode 1 prints two rows per variable, the first values of all pairs above the second ones. Mode 2
// prints one row of coded differences. In both, the overall value closes the row.
int table(GroupTables& t, int mode, Statistic st, int colw, int pad) {
  Coding coding;
  if (mode == 2) {
    st = keyword_given("MEA", 3) == 1 ? ST_MEAN : ST_MEDIAN;
    if (read_coding(coding) != 0) return 1;
    const std::string what = st == ST_MEAN ? " standard deviation from the grand mean."
                                           : " midspread deviation from the grand median.";
    if (put_text(OUT, "Coded group differences.") != 0 ||
        put_text(OUT, "Each symbol corresponds to 1/" + div_text(coding.div) + what) != 0)
      return 1;
  } else if (put_text(OUT, "Group summaries: " + std::string(trimmed(TITLES[at(st)])) + " (above/below)") !=
             0) {
    return 1;
  }
  if (header_line(t, colw) != 0) return 1;
  // Hinges, fences and range are set beside the overall median and midspread; the mean alone is
  // set beside the overall mean and standard deviation.
  const Statistic overall = st == ST_MEAN ? ST_MEAN : ST_MEDIAN;
  // Stays in force until the end of the table. The early returns in between leave it set, and
  // cmd_gsummary puts it back to 1.
  set_line_width(2);
  std::vector<float> all;
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = current_vlist.variables[at(j)];
    if (fetch_values(v, t.n, all) != 0) return 1;
    // statistic_pair reorders its input, while group_values below still needs all in case order.
    std::vector<float> copy(all.begin() + 1, all.end());
    float o1 = 0.0f;
    float o2 = 0.0f;
    statistic_pair(overall, copy, o1, o2);
    std::vector<std::pair<float, float>> pairs;
    for (const Group& g : t.groups) {
      std::vector<float> x = group_values(t, g, all);
      float a = 0.0f;
      float b = 0.0f;
      statistic_pair(mode == 2 ? overall : st, x, a, b);
      pairs.emplace_back(a, b);
    }
    if (put_text(-OUT, label_of(v)) != 0) return 1;
    if (mode == 2) {
      // The difference is coded from the group's centre and measured in the overall spread, so the
      // group's own spread b plays no part here.
      for (const auto& [a, b] : pairs) {
        if (put_text(-OUT, symbols(SYM_BAR, 1) + code_group_difference(o1, o2, a, coding.div, coding.above,
                                                                       coding.below, coding.overflow)) != 0)
          return 1;
      }
      if (put_text(-OUT, symbols(SYM_BAR, 1)) != 0 || put_real(-OUT, 1, o1, 0, "") != 0) return 1;
      if (finish_row(v) != 0) return 1;
      continue;
    }
    for (const auto& [a, b] : pairs)
      if (put_padded_value(pad, a, 7) != 0) return 1;
    if (put_text(-OUT, symbols(SYM_BAR, 1)) != 0 || put_real(-OUT, 7, o1, 0, "") != 0) return 1;
    if (finish_row(v) != 0) return 1;
    // The variable's name takes eight columns, so starting at column 9 leaves the space under it
    // blank and lines up the second row's bars with the first.
    set_column(9);
    for (const auto& [a, b] : pairs)
      if (put_padded_value(pad, b, 7) != 0) return 1;
    if (put_text(-OUT, symbols(SYM_BAR, 1)) != 0 || put_real(OUT, 7, o2, 0, "") != 0) return 1;
  }
  if (footer_line(t, colw) != 0) return 1;
  set_line_width(1);
  return 0;
}

// The LONG layout: one block per group with one line per variable. Both modes arrive here, and the
// statistic comes from the keywords in either case. Unlike in table, the overall pair uses the
// same statistic as the groups, since the differences are taken between like values.
int show_group_differences(const GroupTables& t) {
  const Statistic st = choose_statistic();
  const bool differences = keyword_given("DIF", 3) == 1;
  const bool boxplot = keyword_given("BOX", 3) == 1;
  const std::string title = "Group summaries: " + std::string(trimmed(TITLES[at(st)]));
  if (!differences) {
    if (put_text(OUT, title + "(Column 1 & 2)") != 0) return 1;
  } else if (put_text(OUT, title) != 0 ||
             put_text(OUT, "(Column 1 & 2: overall, col 3 & 4: Group differences)") != 0) {
    return 1;
  }
  Coding coding;
  // Coding needs a centre and a spread, which only the median and mean pairs supply. A box plot
  // takes the same place at the end of the line and so rules it out.
  const bool coded = !boxplot && (st == ST_MEDIAN || st == ST_MEAN);
  if (coded) {
    if (read_coding(coding) != 0) return 1;
    const std::string what = st == ST_MEAN ? " standard deviation from the grand mean"
                                           : " midspread deviation from the grand median";
    if (put_text(OUT, "Each symbol corresponds to 1/" + div_text(coding.div) + what) != 0) return 1;
  }
  const std::string box_symbols{get_plot_symbol(21), get_plot_symbol(22), get_plot_symbol(1),
                                get_plot_symbol(24)};
  const int nv = current_vlist.count;
  // The variables are fetched once, before the group loop, and all their values are held in
  // memory; otherwise every group would fetch each of them again.
  std::vector<std::vector<float>> values(at(nv) + 1);
  std::vector<std::pair<float, float>> overall(at(nv) + 1);
  for (int j = 1; j <= nv; ++j) {
    if (fetch_values(current_vlist.variables[at(j)], t.n, values[at(j)]) != 0) return 1;
    std::vector<float> copy(values[at(j)].begin() + 1, values[at(j)].end());
    statistic_pair(st, copy, overall[at(j)].first, overall[at(j)].second);
  }
  for (const Group& g : t.groups) {
    if (put_text(-OUT, cluster_group_label(g.number, t.group_variable).shown() + "(") != 0 ||
        put_int(-OUT, 1, g.number, 0, "") != 0 || put_int(-OUT, 1, g.count, 1, ") has ") != 0 ||
        put_text(OUT, " members") != 0)
      return 1;
    for (int j = 1; j <= nv; ++j) {
      std::vector<float> x = group_values(t, g, values[at(j)]);
      float gc = 0.0f;
      float gs = 0.0f;
      std::vector<float> work = x;
      statistic_pair(st, work, gc, gs);
      set_column(3);
      if (item_text(-OUT, 14, current_vlist.variables[at(j)]) != 0) return 1;
      set_column(17);
      const auto [o1, o2] = overall[at(j)];
      std::string text;
      if (!differences) {
        text = " " + real_field(1, gc) + " " + real_field(1, gs);
      } else {
        // The sign is written as text and the size through fabs, so signs line up. An overall 50
        // and a group value 47.5 give a minus followed by the field for 2.5.
        const float d1 = gc - o1;
        const float d2 = gs - o2;
        text = " " + real_field(1, o1) + " " + real_field(1, o2) + (d1 >= 0 ? " : +" : " : -") +
               real_field(1, std::fabs(d1)) + (d2 >= 0 ? " : +" : " : -") + real_field(1, std::fabs(d2));
      }
      if (put_text(-OUT, text) != 0) return 1;
      if (boxplot) {
        // Three characters are set aside for the " : " in front of the plot, and the plot is at
        // least 10 wide even on a narrow line.
        const int bw = std::max(get_line_metric(1, 0) - 3, 10);
        std::vector<float> sorted(x.size() + 1, 0.0f);
        std::copy(x.begin(), x.end(), sorted.begin() + 1);
        sort_values(sorted.data() + 1, static_cast<int>(x.size()));
        std::array<float, 7> fences{};
        std::string line(at(bw), ' ');
        schematic_plot_line(sorted, static_cast<int>(x.size()), fences, line, box_symbols);
        if (put_text(OUT, " : " + line) != 0) return 1;
      } else if (coded) {
        const std::string field =
            code_group_difference(o1, o2, gc, coding.div, coding.above, coding.below, coding.overflow);
        if (put_text(OUT, " : " + field) != 0) return 1;
      } else if (emit_line(OUT) != 0) {
        return 1;
      }
    }
  }
  return 0;
}

// Returns 1 on success too, so a help request ends with the same status as a stopped command.
int write_help(int mode) {
  if (show_command_help() != 0) return 1;
  if (mode == 1) {
    write_help_lines(GSUMMARY_HELP);
  } else {
    write_help_lines(GANALYSIS_HELP);
  }
  write_help_lines(OPTIONS_HELP);
  return 1;
}

int run(int mode) {
  GroupTables t;
  int total = 0;
  if (check_analysis_variables(current_vlist, t.n, total, 0) != 0) return 1;
  if (case_groups(t, total) != 0) return 1;
  // The default and the lowest accepted value are both 2, so a group of one case is dropped in
  // every run.
  int nmin = 2;
  if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 2, 2, MAX_NMIN, "NMIN=", nmin) != 0) return 1;
  if (drop_small_groups(t, nmin, keyword_given("KEE", 3) == 1) != 0) return 1;
  // Having nothing to show is not an error: the status is that of writing the note, 0 when it
  // succeeds.
  if (t.groups.empty()) return put_text(OUT, ">>> No groups left for analysis.");
  int colw = 8;
  int pad = 1;
  // Mode 1 sizes its columns by the smallest and largest value over all listed variables, so that
  // one number format fits every cell. Mode 2 keeps 8, the length of a coded field.
  if (mode == 1) {
    float lo = 0.0f;
    float hi = 0.0f;
    for (int j = 1; j <= current_vlist.count; ++j) {
      float mn = 0.0f;
      float mx = 0.0f;
      float md = 0.0f;
      get_var_summary(current_vlist.variables[at(j)], mn, mx, md);
      lo = j == 1 ? mn : std::min(lo, mn);
      hi = j == 1 ? mx : std::max(hi, mx);
    }
    int w = 0;
    choose_number_format(2, lo, hi, -1, false, w);
    colw = std::max(8, w);
    // The bar, pad - 1 blanks and a number of w characters fill one step. For w = 6, colw is 8 and
    // pad 3, so 1 + 2 + 6 = 9; for w = 10, pad is 1 and the step 11.
    pad = std::max(8 - w, 0) + 1;
  }
  const int step = colw + 1;
  const int width = global_option_flag(3) == 0 ? session_settings.screen[SCR_PRINT_WIDTH]
                                               : session_settings.screen[SCR_WIDTH];
  // Takes off the name column with its joining symbol (9) and the overall column with its bar. For
  // a width of 80, a real width of 8 and a step of 9, (80 - 9 - 9) / 9 leaves room for 6 groups.
  // At least one group is allowed however narrow the line.
  const int maxg = std::max((width - (output_line.formats.real_width[1] + 1) - 9) / step, 1);
  const bool long_format = keyword_given("LON", 3) == 1;
  if (static_cast<int>(t.groups.size()) > maxg && !long_format && choose_groups(t, maxg) != 0) return 1;
  if (long_format) return show_group_differences(t);
  return table(t, mode, mode == 1 ? choose_statistic() : ST_MEDIAN, colw, pad);
}

}  // namespace

// Draws the group's distance from the grand value as a bar of 8 characters, filled from the right.
// With grand 50, spread 10, group 62 and div 2, q is 12 * 2 / 10 = 2.4, which gives six blanks and
// two above symbols.
std::string code_group_difference(float grand, float spread, float group, float div, char above, char below,
                                  char overflow) {
  const float d = group - grand;
  // A zero spread would mean dividing by zero, so 0.01 stands in and even small differences become
  // long bars.
  const long double s = spread == 0.0f ? 0.01L : static_cast<long double>(spread);
  const char symbol = d < 0.0f ? below : above;
  const long double q = std::fabs(static_cast<long double>(d) * (1.0L / ((1.0L / div) * s)));
  std::string field(8, ' ');
  // Written as a negated comparison so that a NaN also lands here. From 8 up to just under 9 the
  // field is full without the overflow mark; from 9 on the mark replaces the first symbol.
  if (!(q < 9.0L)) {
    field.assign(8, symbol);
    field[0] = overflow;
    return field;
  }
  const int m = static_cast<int>(q);
  for (int i = 8 - m; i < 8; ++i) field[at(i)] = symbol;
  return field;
}

// Gives the number in the fixed width that belongs to the code, which keeps the LONG columns
// aligned.
std::string real_field(int code, float value) {
  const auto& f = output_line.formats;
  return format_field(f.real_format[at(code)].view(), value, false, f.real_width[at(code)]);
}

// Stored labels apply to the stored GVAR alone, not to groups read from a variable. Otherwise 0 to
// 99 become "Group 00" to "Group 99", exactly the 8 characters that fit; other numbers are left to
// group_label.
Text<8> cluster_group_label(int g, int group_variable) {
  if (group_variable == 0 && g >= 1 && g <= work_area.group_label_count) return group_label(g, 0);
  if (g < 0 || g > 99) return group_label(g, 1);
  return Text<8>("Group " + std::string(g < 10 ? "0" : "") + std::to_string(g));
}

// Shortens the unit for a heading: a field reading 2.500 becomes 2.5 and one reading 2.000 becomes
// 2. Zeros must go before the point, which is last only once they are gone.
std::string div_text(float div) {
  std::string text(trimmed(" " + real_field(4, div)));
  const std::size_t start = text.find_first_not_of(' ');
  text = start == std::string::npos ? std::string() : text.substr(start, 8);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

int cmd_gsummary(int mode) {
  if (session_switches.help_request() != 0) return write_help(mode);
  const int status = run(mode);
  // These two resets follow run whatever its status, because run has many early returns that leave
  // the line width changed.
  set_line_width(1);
  session_switches.suppress_case_note = 0;
  return status;
}

int note_groups_variable(int v) {
  const std::string n = std::to_string(v);
  return put_text(2, ">>> Var# " + n + " holds the groups, not the GVAR: GSUMMARY GVAR=" + n + " uses it.");
}

}  // namespace kav
