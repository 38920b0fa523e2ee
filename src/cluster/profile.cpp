// PROFILE: one character row per variable that places a case (by its distributional code), up to
// ten cases, up to ten members of a group with the group's median or mean, or the medians or means
// of up to ten groups on the variable's scale between its minimum and maximum.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/cluster_commands.h"
#include "cluster/group_summaries.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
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

// Output channel numbers. Passing one negated, as in -OUT, adds text to a line that a later call
// ends.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT_ONLY = 3;
constexpr int KEEP = 4;
constexpr int INFO = 7;
// Upper limit on marked cases or groups. It equals the number of default symbols in Profile,
// because symbols[i] is read for each marked entry.
constexpr int MAX_MARKED = 10;
constexpr int MAX_ROW = 80;
constexpr int SYM_COLLISION = 5;
constexpr int SYM_FRAME = 2;
constexpr int MAX_VALUE_LIST = 8;  // values of one value list

// The declared size must follow the number of lines: a further line fails to compile until it is
// raised, and a removed one leaves an empty entry at the end.
constexpr std::array<std::string_view, 15> HELP_1{
    " Case and group rofiles.",
    "",
    " Case profiles (up to 10 cases): Queries for casids, unless",
    " CASE= is present (Single case profiles show distributional codes):",
    "   PROFILE vlist [CASE=cas#] [<opt>]",
    "   PROFILE vlist [CASE=(cas#,...)] [<opt>]",
    "",
    " Profile of specified group: Shows group centroid (default",
    " median) and group members:",
    "",
    "   PROFILE vlist GROUP=grp# [MEAN] [<opt>]",
    "",
    " Group profiles: displays group centroids for up to 10 groups:",
    "   PROFILE vlist GROUPS{=g1,g2,..} [MEAN][NMIN=min_memb][<opt>]",
    "",
};
constexpr std::array<std::string_view, 12> HELP_2{
    " (PROFILE options): <opt>",
    "",
    " \"alt-sym\"       Use alternate symbols for profiles",
    " GLOBAL          Use global min/max with selections",
    " NOMINMAX        Show only profile (no min/max/value columns)",
    " REFERENCE[=v]   Show reference value in profile",
    "                 default median (mean with MEAN option)",
    " NOREFERENCE     Do not show reference values",
    " COMMONSCALE     Use a common scale for all variables",
    "",
    " Group oriented profiles require a GVAR.",
    "",
};

enum Form : int { SINGLE_CASE, CASE_LIST, SINGLE_GROUP, GROUPS };

// Turns an int into a container index. Many arrays here count from 1 while vectors count from 0,
// so callers write at(i) or at(i - 1) depending on what they read.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

struct Marked {
  int number = 0;                   // case number, or group number
  // Filled by groups_form only; the case forms and the single group leave it empty. Positions
  // count from 1, so rows() subtracts 1 before reading a value.
  std::vector<std::int32_t> cases;  // groups: the selected members (positions in the selection)
};

// The state of one PROFILE run. The form functions fill it from the options, scales_and_formats()
// settles the reference, and title_lines(), header_line() and rows() print from it.
struct Profile {
  Form form = SINGLE_CASE;
  int n_sel = 0;
  int n_tot = 0;
  bool minmax = true;
  bool mean = false;
  bool from_selection = false;
  // 0 shows no reference, 1 a typed value, 2 a median or mean computed from the fetched values, 3
  // the last value returned by get_var_summary(). Mode 3 is never requested directly:
  // scales_and_formats() derives it from mode 2.
  int reference_mode = 2;
  float reference_value = 0.0f;
  std::string reference_text;
  // Entry i of marked is drawn with character i, so this has to stay at least as long as marked
  // can grow.
  std::string symbols = "1234567890";
  std::string column_label;
  std::vector<Marked> marked;
  // Kept apart from marked, which stops at ten, so that the group's median or mean still covers
  // every member.
  std::vector<std::int32_t> group_members;  // single group: all members (positions)
  int group = 0;
};

std::string statistic_name(const Profile& p) {
  return p.mean ? "mean" : "median";
}

// The selected cases whose GVAR value is g, as case numbers in selection order.
std::vector<std::int32_t> list_group_cases(int n_sel, int g) {
  std::vector<std::int32_t> list;
  for (int i = 1; i <= n_sel; ++i) {
    const int c = case_selection.selected_cases[at(i)];
    // The range test comes first because c is used as an index into gvar_groups; a case number
    // outside the stored GVAR is passed over.
    if (c >= 1 && c <= work_area.gvar_length && work_area.gvar_groups[at(c)] == g) list.push_back(c);
  }
  return list;
}

// GVAR is indexed by case number, so its length has to match the total number of cases and not the
// number selected.
int check_gvar(const Profile& p) {
  if (!check_gvar_stored()) return 1;
  if (work_area.gvar_length != p.n_tot) {
    write_message(76, "GVAR and variables disagree in length.");
    return 1;
  }
  return 0;
}

// Position in the selection of case c; 0 when the selection leaves it out.
int selected_position(const Profile& p, int c) {
  // Linear search. The result counts from 1, which leaves 0 free to mean absent.
  for (int i = 1; i <= p.n_sel; ++i)
    if (case_selection.selected_cases[at(i)] == c) return i;
  return 0;
}

// Returns 1 in every case, so that a caller can report the case and fail in one statement.
int refuse_case(int c) {
  put_text(-8, std::string(get_casid(c).trimmed()) + " not found.");
  finish_message(5);
  write_message(134, "Not in selection.");
  return 1;
}

// Handles GROUP= with one number. The first ten members get their own symbols, while all members
// go into group_members for the '#' mark.
int single_group(Profile& p) {
  p.form = SINGLE_GROUP;
  if (check_gvar(p) != 0) return 1;
  // This form shows a reference only on request: the default mode 2 becomes 0. If run() set mode 1
  // for a named R option, the REF keyword turns it into the computed reference, and otherwise the
  // typed value stays.
  p.reference_mode = p.reference_mode == 1 ? (keyword_given("REF", 3) == 1 ? 2 : 1) : 0;
  if (get_int_option(letter_slot('G'), OPTION_REQUIRED, 6, 0, 1, MCAS, "Group=", p.group) != 0) return 1;
  // Returns case numbers; they are turned into selection positions below, because fetched values
  // are addressed by position.
  const std::vector<std::int32_t> members = list_group_cases(p.n_sel, p.group);
  if (members.empty()) {
    write_message(58, "Group does not exist or not in selection.");
    return 1;
  }
  // One member gives no group statistic worth marking, so the user is sent to the case form.
  if (members.size() == 1) {
    write_message(50, "Less than 2 cases in group. Use case profile instead.");
    return 1;
  }
  if (members.size() > MAX_MARKED && put_int(OUT, 1, MAX_MARKED, 4, "Showing only first ") != 0) return 1;
  for (const int c : members) p.group_members.push_back(selected_position(p, c));
  for (std::size_t i = 0; i < members.size() && i < MAX_MARKED; ++i) p.marked.push_back({members[i], {}});
  p.column_label = "grp";
  return 0;
}

// Gathers the cases from CASE= or, without it, from the prompt. Both branches fill
// cases[1..count], so the selection check below serves both.
int case_forms(Profile& p) {
  std::array<std::int32_t, MAX_MARKED + 1> cases{};
  int count = 0;
  if (named_value_given(letter_slot('C')) == 0) {
    if (prompt_casid_list(1, 0, cases, MAX_MARKED, count) != 0) return 1;
    if (count == 0) {
      write_message(5, "PROFILE requires at least 1 case.");
      return 1;
    }
  } else {
    std::array<float, MAX_VALUE_LIST + 1> values{};
    if (get_value_list(letter_slot('C'), 1, "Cases=(C1,...)", values, MAX_VALUE_LIST, count) != 0) return 1;
    // Checks each value, which arrives as a float, and stores it as an integer case number in
    // cases.
    for (int i = 1; i <= count; ++i)
      if (check_int_range(cases[at(i)], values[at(i)], 1, MCAS, "Case=") != 0) return 1;
  }
  for (int i = 1; i <= count; ++i) {
    // A case outside the selection ends the command. rows() relies on this: it subtracts 1 from
    // the position without testing for 0.
    if (selected_position(p, cases[at(i)]) == 0) return refuse_case(cases[at(i)]);
    p.marked.push_back({cases[at(i)], {}});
  }
  // One case gets the single form with distributional codes, even when it was given as a list.
  p.form = count == 1 ? SINGLE_CASE : CASE_LIST;
  return 0;
}

// Builds marked from the listed groups or, when none were listed, from all groups. run() sends a
// list of exactly one group to single_group(), so here the list is either empty or has at least
// two entries.
int groups_form(Profile& p, const std::vector<int>& listed) {
  p.form = GROUPS;
  if (check_gvar(p) != 0) return 1;
  std::vector<int> groups;
  if (listed.size() >= 2) {
    groups = listed;
  } else {
    std::array<std::int32_t, MCAS + 1> all{};
    int count = 0;
    if (list_groups(count, all) != 0) return 1;
    // list_groups() fills its array from index 1, hence the offset at both ends.
    groups.assign(all.begin() + 1, all.begin() + 1 + count);
    std::sort(groups.begin(), groups.end());
  }
  // In practice this is met when groups come from list_groups(), since a typed list holds at most
  // eight. The labels are shown and the user's answer replaces the whole list.
  if (groups.size() > MAX_MARKED) {
    if (put_text(-SCREEN, "Too many groups. Enter up to 10. Choose from...") != 0) return 1;
    // Each group is one piece, so that the line wraps between groups.
    for (const int g : groups) {
      const int status = put_composed_item(-SCREEN, [g](int ch) {
        return put_int(ch, 8, g, 1, "=") != 0 ||
                       put_text(ch, std::string(cluster_group_label(g, 0).trimmed()) + " ") != 0
                   ? 1
                   : 0;
      });
      if (status != 0) return 1;
    }
    if (end_pending_line(SCREEN) != 0) return 1;
    std::array<float, MAX_MARKED + 1> values{};
    int count = 0;
    if (prompt_value_list(values, MAX_MARKED, count, 0, 0, 0) != 0) return 1;
    groups.clear();
    for (int i = 1; i <= count; ++i) groups.push_back(truncate_to_int(values[at(i)]));
  }
  int nmin = 1;
  if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 1, 2, std::max(p.n_sel, 2), "Nmin=", nmin) != 0)
    return 1;
  for (const int g : groups) {
    // A group without selected members is skipped with a message and the run goes on; it fails
    // only if no group is left.
    const std::vector<std::int32_t> members = list_group_cases(p.n_sel, g);
    if (static_cast<int>(members.size()) > nmin) {
      Marked m{g, {}};
      // Stores positions instead of case numbers, so that rows() can pick the members' values
      // straight out of the fetched vector.
      for (const int c : members) m.cases.push_back(selected_position(p, c));
      p.marked.push_back(m);
    } else if (put_int(SCREEN, 1, g, 1,
                       members.empty() ? "Not in selection. Group skipped: Group#"
                                       : "Small group skipped: Group#") != 0) {
      return 1;
    }
  }
  if (p.marked.empty()) {
    write_message(133, "No groups left for analysis.");
    return 1;
  }
  // Keeps marked within the ten symbols.
  if (p.marked.size() > MAX_MARKED) p.marked.resize(MAX_MARKED);
  return 0;
}

// Writes the title and the legend. The last line is left open on purpose: reference_note()
// continues or ends it, so it has to be called before header_line().
int title_lines(Profile& p) {
  const std::string gvar = "GVAR:" + std::string(work_area.gvar_description.trimmed());
  switch (p.form) {
    case SINGLE_CASE: {
      const std::string id(get_casid(p.marked[0].number).trimmed());
      // The casid heads the extra value column, which exists only when the min and max columns are
      // shown.
      if (p.minmax) p.column_label = id;
      return put_text(-OUT, "Profile of case \"" + id + "\". Codes are: " +
                                std::string(1, get_plot_symbol(38)) + " (far) " + get_plot_symbol(39) +
                                " (out) " + get_plot_symbol(17) + " (adj) " + get_plot_symbol(18) + " (in).");
    }
    case GROUPS:
      if (put_text(OUT, "Profile of groups:" + gvar) != 0) return 1;
      for (std::size_t i = 0; i < p.marked.size(); ++i) {
        const int g = p.marked[i].number;
        const std::string head =
            std::string(" '") + p.symbols[i] + "'=" + std::string(cluster_group_label(g, 0).trimmed()) + " (";
        const int status = put_composed_item(-OUT, [&](int ch) {
          return put_text(ch, head) != 0 || put_int(ch, 8, g, 0, "") != 0 || put_text(ch, ")") != 0 ? 1 : 0;
        });
        if (status != 0) return 1;
      }
      if (end_pending_line(OUT) != 0) return 1;
      return put_text(-OUT, "Positions mark group " + statistic_name(p) + ".");
    case SINGLE_GROUP:
      if (put_text(-OUT, "Profile of group " + std::string(cluster_group_label(p.group, 0).trimmed()) +
                             " (") != 0 ||
          put_int(-OUT, 8, p.group, 0, "") != 0 || put_text(OUT, ")." + gvar) != 0)
        return 1;
      // A single group has its members marked one by one, so it shares the legend of the case
      // list.
      [[fallthrough]];
    case CASE_LIST:
      break;
  }
  if (put_text(-OUT, "Legend: ") != 0) return 1;
  set_column(-3);
  for (std::size_t i = 0; i < p.marked.size(); ++i) {
    if (put_text(-OUT,
                 std::string("'") + p.symbols[i] + "'=" + get_casid(p.marked[i].number).shown() + "  ") != 0)
      return 1;
  }
  if (p.form == SINGLE_GROUP && put_text(-OUT, "\"#\" marks group " + statistic_name(p)) != 0) return 1;
  return put_char_after_text(0, '.');
}

// Takes its own copy of the values, so the caller's vector keeps its order whatever the statistics
// routines do with theirs. An empty vector gives 0.
float statistic_of(const Profile& p, std::vector<float> x) {
  if (x.empty()) return 0.0f;
  float sd = 0.0f;
  return p.mean ? mean_and_sd(sd, x.data(), static_cast<int>(x.size()))
                : quantile(x.data(), static_cast<int>(x.size()), 0.5f);
}

// Fetches variable v for the selected cases. The result is copied out of the shared scratch
// vector, which the next fetch uses again, and moves from counting at 1 to counting at 0. It comes
// back empty on failure, which callers treat as an error. Element i - 1 is taken to belong to the
// case at selection position i, and every lookup by position depends on that.
std::vector<float> selected_values(int v) {
  int total = 0;
  int count = 0;
  std::vector<float> x;
  if (fetch_values_without_note(total, count, v) != 0) return x;
  x.assign(scratch_vectors.analysis_values.begin() + 1, scratch_vectors.analysis_values.begin() + 1 + count);
  return x;
}

std::string number_field(const std::string& format, int width, float value) {
  return format_field(format, value, false, width);
}

// The axis ends of each variable, at index j - 1 for variable j of the list, and the formats and
// widths of the min and max columns that header_line() and rows() share.
struct Scales {
  std::vector<float> low;
  std::vector<float> high;
  std::string min_format;
  std::string max_format;
  int w_min = 0;
  int w_max = 0;
};

// x must hold at least one value, since the iterators are dereferenced without a test.
void range_of(const std::vector<float>& x, float& lo, float& hi) {
  lo = *std::min_element(x.begin(), x.end());
  hi = *std::max_element(x.begin(), x.end());
}

// Sets the axis ends, then the reference mode and text, then the number formats. It has to run
// before reference_note() and rows(), which read the settled mode.
int scales_and_formats(Profile& p, Scales& s) {
  const int nv = current_vlist.count;
  s.low.assign(at(nv), 0.0f);
  s.high.assign(at(nv), 0.0f);
  for (int j = 1; j <= nv; ++j) {
    const int v = current_vlist.variables[at(j)];
    // With a partial selection the ends come from the selected cases, otherwise from the
    // variable's stored summary. Under GLOBAL a marked case is therefore placed on the scale of
    // the whole file.
    if (p.from_selection) {
      const std::vector<float> x = selected_values(v);
      if (x.empty()) return 1;
      vector_min_max(x.data(), static_cast<int>(x.size()), s.low[at(j - 1)], s.high[at(j - 1)]);
    } else {
      float median = 0.0f;
      get_var_summary(v, s.low[at(j - 1)], s.high[at(j - 1)], median);
    }
  }
  // When the scale is global the reference is global too: mode 3 makes rows() take it from
  // get_var_summary() instead of computing it from the selection.
  if (p.reference_mode == 2 && !p.from_selection) {
    p.reference_mode = 3;
    Text<48> descriptor;
    get_var_label_descriptor(NDIR, descriptor);
    p.reference_text = descriptor.str();
  } else if (p.reference_mode == 2) {
    p.reference_text = statistic_name(p) + " of selection";
  }
  float min_lo = 0.0f;
  float min_hi = 0.0f;
  float max_lo = 0.0f;
  float max_hi = 0.0f;
  // Finds the smallest and largest of the minima, then of the maxima. One format per column has to
  // suit all variables.
  range_of(s.low, min_lo, min_hi);
  range_of(s.high, max_lo, max_hi);
  // COMMONSCALE gives each variable the widest range. Minima 2 and 5 with maxima 10 and 40 put
  // both variables on the axis 2 to 40.
  if (keyword_given("COM", 3) == 1) {
    std::fill(s.low.begin(), s.low.end(), min_lo);
    std::fill(s.high.begin(), s.high.end(), max_hi);
    s.min_format = choose_number_format(1, min_lo, min_lo, -1, false, s.w_min);
    s.max_format = choose_number_format(1, max_hi, max_hi, -1, false, s.w_max);
  } else if (p.minmax) {
    s.min_format = choose_number_format(1, min_lo, min_hi, -1, false, s.w_min);
    s.max_format = choose_number_format(1, max_lo, max_hi, -1, false, s.w_max);
  }
  // The common scale branch sets widths even under NOMINMAX; they are cleared because those
  // columns are not printed.
  if (!p.minmax) s.w_min = s.w_max = 0;
  return 0;
}

// Completes the line title_lines() left open, with the meaning of the frame symbol inside a row,
// or just ends it when there is no reference.
int reference_note(const Profile& p) {
  if (p.reference_mode == 0) return end_pending_line(OUT);
  if (put_text(-OUT, std::string("Reference [") + get_plot_symbol(SYM_FRAME) + "(!)] is ") != 0) return 1;
  if (p.reference_mode == 1) {
    if (put_real(-OUT, 8, p.reference_value, 0, "") != 0 || put_text(-OUT, " ") != 0) return 1;
  } else if (put_text(-OUT, trimmed(p.reference_text)) != 0) {
    return 1;
  }
  set_column(-2);
  return put_char_after_text(OUT, '.');
}

bool single_form(const Profile& p) {
  return p.form == SINGLE_CASE || p.form == SINGLE_GROUP;
}

// Works out the layout and prints the top line. w, the number of plot cells, and frame_column,
// where the left frame stands, are handed to rows(), so that header and rows line up.
int header_line(const Profile& p, const Scales& s, int& w, int& frame_column) {
  const int width = get_line_metric(4, 0);
  // At least 3, to leave room for the heading "min" above narrow numbers.
  const int wp = std::max(s.w_min, 3);
  if (!p.minmax) {
    frame_column = 9;
    w = width - 10;
  } else {
    frame_column = 9 + wp;
    // The single forms print one more number after the maximum, so they give up w_max twice. With
    // width 80, w_min 5 and w_max 6 this leaves 50 cells, against 57 for the other forms, and the
    // frame starts at column 14.
    w = single_form(p) ? width - 13 - 2 * s.w_max - s.w_min : width - 12 - s.w_max - s.w_min;
  }
  // A narrow line could make w zero or negative, and rows() needs at least one cell to write into.
  w = std::clamp(w, 1, MAX_ROW);
  if (p.minmax) {
    set_column(6 + wp);
    if (put_text(-OUT, "min") != 0) return 1;
  }
  set_column(frame_column);
  if (put_text(-OUT, std::string(1, get_plot_symbol(11)) + std::string(at(w), get_plot_symbol(1)) +
                         get_plot_symbol(12)) != 0)
    return 1;
  if (p.minmax) {
    set_column(7 + wp + w + s.w_max);
    if (put_text(-OUT, "max") != 0) return 1;
    if (single_form(p) && !p.column_label.empty()) {
      set_column(12 + wp + w + s.w_max);
      // The label is cut to what is left of the line, and dropped when nothing is left.
      const int room = get_line_metric(1, 0);
      if (room > 0 && put_text(-OUT, p.column_label.substr(0, at(room))) != 0) return 1;
    }
  }
  return emit_line(OUT);
}

// Classifies x against the fences and hinges of the variable. The tests run from the outside in,
// because a value beyond an outer fence is also beyond the inner one. The vector is passed by
// reference, and rows() goes on to use it as sorted data.
char distributional_code(float x, std::vector<float>& values) {
  // Index 0 is unused: the routine gets the address of f[1], so that the named positions count
  // from 1.
  std::array<float, FENCE_VALUES + 1> f{};
  hinges_and_fences(0, values.data(), static_cast<int>(values.size()), &f[1]);
  const double hs = hinge_scale(f[LOWER_HINGE], f[UPPER_HINGE]);
  if (below_limit(x, f[LOWER_OUTER_FENCE], hs) || above_limit(x, f[UPPER_OUTER_FENCE], hs))
    return get_plot_symbol(38);
  if (below_limit(x, f[LOWER_INNER_FENCE], hs) || above_limit(x, f[UPPER_INNER_FENCE], hs))
    return get_plot_symbol(39);
  if (x < f[LOWER_HINGE] || x > f[UPPER_HINGE]) return get_plot_symbol(17);
  return get_plot_symbol(18);
}

// Prints one line per variable. Symbols are placed first and the reference last, since the
// reference mark depends on whether its cell is already taken.
int rows(const Profile& p, const Scales& s, int w, int frame_column, bool& out_of_range) {
  const int nv = current_vlist.count;
  for (int j = 1; j <= nv; ++j) {
    const int v = current_vlist.variables[at(j)];
    std::vector<float> x = selected_values(v);
    if (x.empty()) return 1;
    std::string row(at(w), ' ');
    const float lo = s.low[at(j - 1)];
    const float hi = s.high[at(j - 1)];
    // Cells per unit, computed in double. A variable with equal ends gets scale 0, which puts each
    // value in the first cell instead of dividing by zero.
    const double scale = hi > lo ? std::fabs(w / (static_cast<double>(hi) - lo)) : 0.0;
    // Maps a value to a cell counted from 1, with w + 1 standing for beyond the right end. On an
    // axis from 0 to 10 with 50 cells, 5 gives 25, 10 gives 50, 0 gives 1, and 11 gives 55, cut to
    // 51. The negated test also sends NaN to cell 1, and the upper test keeps the cast to int in
    // range.
    auto pos = [&](float value) {
      const double q = scale * value - scale * lo;
      if (!(q >= 1.0)) return 1;
      return q > w + 1.0 ? w + 1 : static_cast<int>(q);
    };
    auto place = [&](float value, char symbol) {
      // Values past the right end are drawn in the last cell, since only the reference reports
      // being out of range.
      const int k = std::min(pos(value), w);
      char& cell = row[at(k - 1)];
      // A cell already in use gets the collision symbol, so two cases or groups at one spot do not
      // hide each other.
      cell = cell == ' ' ? symbol : get_plot_symbol(SYM_COLLISION);
    };
    float shown = 0.0f;
    float reference = p.reference_value;
    // A working copy. x has to stay in selection order, because positions index it below.
    std::vector<float> sorted = x;
    if (p.form == SINGLE_CASE) {
      shown = x[at(selected_position(p, p.marked[0].number) - 1)];
      // Must come before quantile_sorted(), which reads the same vector and expects ordered
      // values.
      const char code = distributional_code(shown, sorted);
      row[at(std::min(pos(shown), w) - 1)] = code;
      if (p.reference_mode == 2)
        reference = quantile_sorted(sorted.data(), static_cast<int>(sorted.size()), 0.5f);
    } else if (p.form == GROUPS) {
      for (std::size_t i = 0; i < p.marked.size(); ++i) {
        std::vector<float> members;
        for (const int position : p.marked[i].cases) members.push_back(x[at(position - 1)]);
        place(statistic_of(p, members), p.symbols[i]);
      }
      if (p.reference_mode == 2) reference = statistic_of(p, sorted);
    } else {
      for (std::size_t i = 0; i < p.marked.size(); ++i)
        place(x[at(selected_position(p, p.marked[i].number) - 1)], p.symbols[i]);
      if (p.form == SINGLE_GROUP) {
        std::vector<float> members;
        for (const int position : p.group_members) members.push_back(x[at(position - 1)]);
        shown = statistic_of(p, members);
        // Written straight over the cell, so the group mark stays visible where a member shares
        // its place.
        row[at(std::min(pos(shown), w) - 1)] = '#';
        if (p.reference_mode == 2) reference = statistic_of(p, sorted);
      } else if (p.reference_mode == 2) {
        reference = quantile(sorted.data(), static_cast<int>(sorted.size()), 0.5f);
      }
    }
    // Replaces the reference with the variable's own summary value; the minimum and maximum are
    // not needed here.
    if (p.reference_mode == 3) {
      float mn = 0.0f;
      float mx = 0.0f;
      get_var_summary(v, mn, mx, reference);
    }
    if (p.reference_mode != 0) {
      const int k = pos(reference);
      // The reference is not drawn at the edge when it lies beyond the last cell; the flag makes
      // run() print one note after all rows.
      if (k > w) {
        out_of_range = true;
      } else {
        char& cell = row[at(k - 1)];
        // '!' shows that the reference falls on a cell already holding a symbol.
        cell = cell == ' ' ? get_plot_symbol(SYM_FRAME) : '!';
      }
    }
    if (put_text(-OUT, get_var_label(v).shown()) != 0) return 1;
    if (p.minmax && put_text(-OUT, number_field(s.min_format, s.w_min, lo)) != 0) return 1;
    set_column(frame_column);
    const std::string frame(1, get_plot_symbol(SYM_FRAME));
    if (put_text(-OUT, frame + row + frame) != 0) return 1;
    if (p.minmax) {
      std::string tail = number_field(s.max_format, s.w_max, hi);
      // The extra column: the value of the single case, or the median or mean of the single group.
      if (single_form(p)) tail += " " + number_field(s.max_format, s.w_max, shown);
      if (put_text(-OUT, tail) != 0) return 1;
    }
    if (session_switches.print_file_active() == 0) {
      if (emit_line(0) != 0) return 1;
      continue;
    }
    // With a print file active, the line is emitted with KEEP and then extended by the variable's
    // descriptor for the print file alone. The other width setting holds for that and is put back
    // after each row.
    set_line_width(2);
    Text<48> descriptor;
    get_var_label_descriptor(v, descriptor);
    if (emit_line(KEEP) != 0 || put_text(-PRINT_ONLY, " " + descriptor.shown()) != 0 ||
        emit_line(PRINT_ONLY) != 0)
      return 1;
    set_line_width(1);
  }
  if (p.minmax && !s.max_format.empty()) define_number_format(2, s.max_format, s.w_max);
  return 0;
}

// Returns 1 even when all pages were shown, so a help request does not count as a completed
// profile.
int write_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_1) != 0) return 1;
  if (page_pause(0) != 0) return 1;
  write_help_lines(HELP_2);
  return 1;
}

// Reads the options, lets one form function choose what to mark, then prints. Nothing of the
// profile is written until the marked cases or groups are settled, and each step stops the run by
// returning 1.
int run() {
  Profile p;
  if (check_analysis_variables(current_vlist, p.n_sel, p.n_tot, 0) != 0) return 1;
  if (get_session_flag(2, 0)) {
    std::string quoted;
    get_session_name(1, 0, "", quoted, 60);
    if (quoted.size() > MAX_MARKED) {
      if (put_text(INFO, ">>> Too many symbols in \"s\".") != 0) return 1;
      quoted.resize(MAX_MARKED);
    }
    // Replaces only as many default symbols as were given: "ab" yields "ab34567890".
    p.symbols.replace(0, quoted.size(), quoted);
  }
  p.minmax = keyword_given("NOM", 3) != 1;
  if (named_value_given(letter_slot('R')) != 0) {
    p.reference_mode = 1;
    if (get_real_option(letter_slot('R'), OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f,
                        "Refval=", p.reference_value) != 0)
      return 1;
  } else if (keyword_given("NOR", 3) == 1) {
    p.reference_mode = 0;
  }
  // True only for a partial selection without GLOBAL. When all cases are selected the stored
  // summaries serve.
  p.from_selection = p.n_sel != p.n_tot && keyword_given("GLO", 3) != 1;
  std::vector<int> listed;
  if (named_value_given(letter_slot('G')) != 0) {
    std::array<float, MAX_VALUE_LIST + 1> values{};
    int count = 0;
    if (get_value_list(letter_slot('G'), 1, "Groups=(g1,...)", values, MAX_VALUE_LIST, count) != 0) return 1;
    for (int i = 1; i <= count; ++i) listed.push_back(truncate_to_int(values[at(i)]));
  }
  int status = 0;
  // One number means a group with its members. Several numbers, or the GRO keyword without a list,
  // mean a comparison of groups, and anything else is a profile of cases.
  if (listed.size() == 1) {
    status = single_group(p);
  } else if (listed.size() < 2 && keyword_given("GRO", 3) != 1) {
    status = case_forms(p);
  } else {
    status = groups_form(p, listed);
  }
  if (status != 0) return 1;
  // Has to follow the choice of form, as MEAN applies to groups only, and precede title_lines(),
  // which names the statistic.
  p.mean = p.form != SINGLE_CASE && p.form != CASE_LIST && keyword_given("MEA", 3) == 1;
  if (title_lines(p) != 0) return 1;
  Scales s;
  if (scales_and_formats(p, s) != 0) return 1;
  if (reference_note(p) != 0) return 1;
  int w = 0;
  int frame_column = 0;
  if (header_line(p, s, w, frame_column) != 0) return 1;
  bool out_of_range = false;
  if (rows(p, s, w, frame_column, out_of_range) != 0) return 1;
  if (out_of_range && put_text(OUT, ">>> Some reference values out of shown range.") != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace

// Entry point. The line width and the case note switch are reset after run() whether it succeeded
// or not, because rows() can return early while the other width is set.
int cmd_profile() {
  if (session_switches.help_request() != 0) return write_help();
  const int status = run();
  set_line_width(1);
  session_switches.suppress_case_note = 0;
  return status;
}

}  // namespace kav
