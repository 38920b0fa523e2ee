// TRACES group formation: the group code of every case from the GVAR, a group variable or the
// strips of a break variable; the group list with small groups dropped; medians removed or groups
// standardised; the power re-expression; the order of the groups; and STOREGVAR.
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "explore/boxplot_kernel.h"
#include "explore/compare.h"
#include "explore/traces.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Turns the first list variable into groups for the trace: a group code per case, a checked group
// list, adjusted values and a display order. make_traces_groups runs the stages in turn, and they
// share one TracesGroups record in which values and case_groups run parallel by case, codes and
// sizes by group. Codes come from strips of a break variable, from a group variable or from the
// stored GVAR; later stages look only at the codes. A stage that stops returns 1, which is passed
// straight up, so the record may then be half filled.
constexpr int SCREEN = 2;
// Channel numbers are passed negated for the pieces of a line that a later call continues, and
// positive for the piece that completes it.
constexpr int OUT = 1;
// Limits only the cutpoints given in the option; those typed at the prompt are limited by the
// caller's maximum.
constexpr int MAX_GIVEN_CUTPOINTS = 8;
constexpr int DEFAULT_STRIPS = 3;
// Neighbouring quantile cutpoints closer than this bring a warning, but the trace goes on.
constexpr float LEAST_GAP = 0.001f;
// Floor for the divisor in center_groups, so that a group of identical values is not divided by
// zero.
constexpr float LEAST_MIDSPREAD = 0.001f;
constexpr std::size_t DESCRIPTION_LENGTH = 70;
constexpr std::size_t STORE_DESCRIPTION_LENGTH = 48;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;

// The text item_text composes for kind and v.
std::string item_string(int kind, int v) {
  return composed_text([kind, v] { item_text(-OUT, kind, v); });
}

// Message 97 with the text, and the number when given.
int refuse_groups(std::string_view text, int number = -1) {
  // The result is 1 on both paths, so a caller can write the message and stop in one return
  // statement. A negative number means that the text stands alone.
  if (number < 0) {
    write_message(97, text);
    return 1;
  }
  if (put_text(-8, "<97> ") == 0 && put_text(-8, text) == 0 && put_int(-8, 8, number, 0, "") == 0)
    finish_message(97);
  return 1;
}

// Quartiles, median and friends of the values of one group.
struct GroupValues {
  // A copy of the group's values, so sorting it leaves the case order of TracesGroups::values
  // alone.
  std::vector<float> x;
  // Replaces the previous contents, which lets one object serve group after group. Cases are
  // matched by code, so the cost is one pass over all cases per group.
  void gather(const TracesGroups& g, int code) {
    x.clear();
    for (int i = 0; i < g.n; ++i)
      if (g.case_groups[static_cast<std::size_t>(i)] == code)
        x.push_back(g.values[static_cast<std::size_t>(i)]);
  }
  int size() const { return static_cast<int>(x.size()); }
  // The values are sorted on each call because gather leaves them in case order and
  // quantile_sorted needs them ascending.
  float q(float p) {
    sort_values(x.data(), size());
    return quantile_sorted(x.data(), size(), p);
  }
};

// The codes of the strips of break_values by the cutpoints c(1..m): the first k with value < c(k).
void codes_by_cutpoints(TracesGroups& g, const std::vector<float>& cuts) {
  // m cutpoints give codes 1 to m + 1, and a value equal to a cutpoint goes to the strip above it.
  // With cutpoints 10 and 20, the value 9 gets 1, 10 gets 2 and 25 gets 3. Without cutpoints every
  // case gets 1, which list_the_groups later refuses as a single group.
  const int m = static_cast<int>(cuts.size());
  for (int i = 0; i < g.n; ++i) {
    const float v = g.break_values[static_cast<std::size_t>(i)];
    int k = 1;
    while (k <= m && !(v < cuts[static_cast<std::size_t>(k - 1)])) ++k;
    g.case_groups[static_cast<std::size_t>(i)] = k;
  }
}

int read_strips(int maximum, int& strips) {
  // The upper limit is maximum - 1 but never below 1, so that the range stays valid for a small
  // maximum.
  return get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, DEFAULT_STRIPS, 1, std::max(maximum - 1, 1),
                        "NStrips=N", strips);
}

// BREAK=bv: the strips, the description, and STOREGVAR.
int break_into_strips(int maximum, int bv, int total, TracesGroups& g) {
  const std::string name = item_string(ITEM_LABEL_NUMBER, bv);
  g.description = "Break " + name + " ";
  std::vector<float> cuts;
  bool exact = false;
  // The first match decides: typed cutpoints, then cutpoints in the option, then strips computed
  // from the data. NSTRIPS is read only in the last case.
  if (keyword_given("REA", 3) == 1) {
    float low = 0.0f;
    float high = 0.0f;
    float centre = 0.0f;
    get_var_summary(bv, low, high, centre);
    if (put_text(-SCREEN, "Enter cutpoints for " + name + " range :") != 0 ||
        put_real(-SCREEN, 8, low, 0, "") != 0 || put_text(-SCREEN, " to ") != 0 ||
        put_real(SCREEN, 8, high, 0, "") != 0)
      return 1;
    // The list is filled from element 1, hence the extra element and the copy from begin() + 1. At
    // most maximum - 1 cutpoints are taken, since they make one strip more than their number.
    std::vector<float> typed(static_cast<std::size_t>(maximum) + 1, 0.0f);
    int count = 0;
    if (prompt_value_list(typed, maximum - 1, count, 0, 0, 1) != 0) return 1;
    cuts.assign(typed.begin() + 1, typed.begin() + 1 + count);
    g.description += "using supplied cutpoints.";
  } else if (named_value_given(letter_slot('C')) != 0) {
    std::array<float, MAX_GIVEN_CUTPOINTS + 1> given{};
    int count = 0;
    if (get_value_list(letter_slot('C'), 1, "cutpoints=(val1,...)", given, MAX_GIVEN_CUTPOINTS, count) != 0)
      return 1;
    cuts.assign(given.begin() + 1, given.begin() + 1 + count);
    g.description += "using supplied cutpoints.";
  } else {
    int strips = DEFAULT_STRIPS;
    if (read_strips(maximum, strips) != 0) return 1;
    float low = 0.0f;
    float high = 0.0f;
    vector_min_max(g.break_values.data(), g.n, low, high);
    if (keyword_given("INT", 3) == 1) {
      // Only the inner boundaries become cutpoints. For values from 0 to 12 and 3 strips the width
      // is 4 and the cutpoints are 4 and 8; the largest value falls in the last strip because
      // nothing bounds that strip above.
      const double width = std::fabs(static_cast<double>(high) - low) / strips;
      for (int k = 1; k < strips; ++k) cuts.push_back(static_cast<float>(low + k * width));
      g.description += "using intervals of equal width.";
    } else if (keyword_given("EXA", 3) == 1) {
      // The strips are cut by rank instead of by value, so equal values can land in different
      // strips. No cutpoints describe such a division, and codes_by_cutpoints is skipped below.
      exact = true;
      g.description += "using equal size (exact).";
      std::vector<std::int32_t> order(static_cast<std::size_t>(g.n));
      sort_index(0, g.n, g.n, g.break_values.data(), 0, order.data());
      // Kept as a fraction and summed, so the remainder is spread over the strips. With 10 cases
      // and 3 strips the size is 3.33 and the boundaries are 3, 6 and 10, giving strips of 3, 3
      // and 4 cases.
      const double size = static_cast<double>(g.n) / strips;
      double sum = size;
      int boundary = static_cast<int>(sum);
      int k = 1;
      for (int i = 1; i <= g.n; ++i) {
        if (i > boundary) {
          sum += size;
          boundary = static_cast<int>(sum);
          // If rounding leaves the last sum just under n, the final case would pass one more
          // boundary; the test keeps it in the last strip instead of opening another.
          if (boundary <= g.n) ++k;
        }
        // sort_index delivers case numbers counted from 1, so 1 is taken off to reach the position
        // in case_groups.
        g.case_groups[static_cast<std::size_t>(order[static_cast<std::size_t>(i - 1)] - 1)] = k;
      }
    } else {
      g.description += "using (approx.) equal sizes.";
      // Sorted in a copy, because break_values must stay in case order for codes_by_cutpoints.
      std::vector<float> sorted(g.break_values);
      sort_values(sorted.data(), g.n);
      for (int k = 1; k < strips; ++k)
        cuts.push_back(
            quantile_sorted(sorted.data(), g.n, static_cast<float>(static_cast<double>(k) / strips)));
      // Tied data can give equal cutpoints, and no value fits between them. With cutpoints 5 and
      // 5, the value 4 gets code 1 and 5 gets code 3, so code 2 stays empty and never enters the
      // group list. One warning is enough, hence the break.
      for (std::size_t k = 1; k < cuts.size(); ++k) {
        if (std::fabs(static_cast<double>(cuts[k]) - cuts[k - 1]) < LEAST_GAP) {
          if (put_text(SCREEN, ">>> Beware: One or more cutpoints are identical (or close).") != 0) return 1;
          break;
        }
      }
    }
  }
  if (!exact) codes_by_cutpoints(g, cuts);
  if (g.description.size() > DESCRIPTION_LENGTH) g.description.resize(DESCRIPTION_LENGTH);

  if (keyword_given("STO", 3) != 1 && named_value_given(letter_slot('S')) == 0) return 0;
  // Not a refusal: the result is that of put_text, so the trace continues with the exact strips
  // once the notice is written.
  if (exact) return put_text(SCREEN, ">>> STOREGVAR ignored with EXACT.");
  // With fewer cases in use than the variable holds, codes exist only for the selected ones, and
  // position i is no longer case i.
  if (g.n < total) {
    write_message(0, "STOREGVAR not available with active SELECTION.");
    return 1;
  }
  // Stays 0 when only the keyword was given, which sends the codes to the GVAR; a number sends
  // them to that variable.
  int target = 0;
  if (named_value_given(letter_slot('S')) != 0 &&
      get_int_option(letter_slot('S'), OPTION_REQUIRED, 3, 0, 1, NVAR, "STOREGVAR=var#", target) != 0)
    return 1;
  std::string description;
  get_session_name(9, 0, "", description, STORE_DESCRIPTION_LENGTH);
  if (description.size() > STORE_DESCRIPTION_LENGTH) description.resize(STORE_DESCRIPTION_LENGTH);
  if (target == 0) {
    // Copied one place up, with element 0 unused, to match the numbering from 1 of the stored
    // arrays.
    std::vector<std::int32_t> groups(static_cast<std::size_t>(g.n) + 1, 0);
    std::copy(g.case_groups.begin(), g.case_groups.end(), groups.begin() + 1);
    return store_gvar(groups, g.n, description);
  }
  std::vector<float> codes(static_cast<std::size_t>(g.n) + 1, 0.0f);
  for (int i = 0; i < g.n; ++i)
    codes[static_cast<std::size_t>(i) + 1] = static_cast<float>(g.case_groups[static_cast<std::size_t>(i)]);
  return store_result(target, codes, g.n, description, "Break", 1, 0, 1);
}

// The group code of every case. total := the variable's length.
int form_codes(int maximum, TracesGroups& g) {
  const int v = current_vlist.variables[1];
  int gv = 0;
  int bv = 0;
  double divisor = 1.0;
  // BREAK is tested first, so GVAR= is not read when both are given. With neither, bv and gv stay
  // 0 and the stored GVAR is used.
  if (named_value_given(letter_slot('B')) != 0) {
    if (get_int_option(letter_slot('B'), OPTION_REQUIRED, 3, 0, 1, NVAR, "Break=var#", bv) != 0) return 1;
    g.source = -1;
    g.from_break = true;
  } else if (named_value_given(letter_slot('G')) != 0) {
    if (named_value_given(letter_slot('N')) != 0) {
      write_message(5, "NStrip= option only valid with BREAK=var# option.");
      return 1;
    }
    std::array<float, 3> given{};
    int count = 0;
    if (get_value_list(letter_slot('G'), 1, "GVAR=var#", given, 2, count) != 0) return 1;
    // An optional second value divides the group variable, so that leading digits can serve as
    // groups.
    if (count > 1) divisor = given[2];
    if (check_var_range(gv, given[1], "GVAR=var#") != 0) return 1;
    g.source = gv;
  }
  const int other = bv != 0 ? bv : gv;
  std::array<std::int32_t, 3> vars{0, v, other};
  int total = 0;
  int n = 0;
  // Row 1 of the scratch matrix then holds the variable and row 2 the break or group variable.
  // Both are fetched together so that column i is the same case in each; n counts the cases in
  // use, total the whole variable.
  if (fetch_selected_matrix(total, n, other != 0 ? 2 : 1, vars, 0) != 0) return 1;
  if (n < 1) return list_is_empty();
  g.n = n;
  g.values.resize(static_cast<std::size_t>(n));
  g.case_groups.assign(static_cast<std::size_t>(n), 0);
  for (int i = 1; i <= n; ++i) g.values[static_cast<std::size_t>(i - 1)] = scratch_buffer.matrix(1, i);
  if (!all_finite(g.values.data(), n)) return refuse_non_finite(v);
  put_caption_item("Trace of ", v);

  if (other == 0) {
    if (!check_gvar_stored()) return 1;
    // Compared with total and not with n, because the stored codes are looked up by original case
    // number even under a selection.
    if (work_area.gvar_length != total) {
      write_message(98, "GVAR and variable length mismatch.");
      return 1;
    }
    for (int i = 1; i <= n; ++i) {
      // Translates position i among the cases in use into its case number. A number outside
      // 1..MCAS gets group 0 instead of reading past the table.
      const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
      g.case_groups[static_cast<std::size_t>(i - 1)] =
          c >= 1 && c <= MCAS ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0;
    }
    g.description = trimmed_copy(work_area.gvar_description.view());
    return 0;
  }
  if (gv != 0) {
    g.description = item_string(ITEM_LABEL_DESCRIPTOR, gv);
    // A divisor of 0 makes no group numbers: the first value over 0, without a division.
    if (divisor == 0.0) {
      const double x = scratch_buffer.matrix(2, 1);
      invalid_group_number(x == 0.0 ? std::numeric_limits<double>::quiet_NaN()
                                    : std::copysign(std::numeric_limits<double>::infinity(), x));
      std::feclearexcept(FE_ALL_EXCEPT);  // showing the quotient is no fault of the data
      return 1;
    }
    const double factor = 1.0 / divisor;
    for (int i = 1; i <= n; ++i) {
      // Truncation is towards zero. With divisor 10, the value 37 gives group 3, while 4 and -4
      // both give group 0.
      const double code = std::trunc(static_cast<double>(scratch_buffer.matrix(2, i)) * factor);
      // Must come before the cast, since converting a non-finite or too large double to a 32-bit
      // integer is undefined.
      if (!std::isfinite(code) || std::fabs(code) > 2147483647.0) return invalid_group_number(code);
      g.case_groups[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(code);
    }
    if (g.description.size() > DESCRIPTION_LENGTH) g.description.resize(DESCRIPTION_LENGTH);
    return 0;
  }
  g.break_values.resize(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) g.break_values[static_cast<std::size_t>(i - 1)] = scratch_buffer.matrix(2, i);
  // Also protects the strips: a NaN compares false with any cutpoint and would slip into the last
  // one.
  if (!all_finite(g.break_values.data(), n)) return refuse_non_finite(bv);
  return break_into_strips(maximum, bv, total, g);
}

// The distinct codes in order of first appearance, small groups dropped, and the count checks.
int list_the_groups(int maximum, TracesGroups& g) {
  g.codes.clear();
  g.sizes.clear();
  for (int i = 0; i < g.n; ++i) {
    const std::int32_t c = g.case_groups[static_cast<std::size_t>(i)];
    // sizes is kept parallel to codes, so the place found here also addresses the count.
    const auto at = std::find(g.codes.begin(), g.codes.end(), c);
    if (at == g.codes.end()) {
      g.codes.push_back(c);
      g.sizes.push_back(1);
    } else {
      ++g.sizes[static_cast<std::size_t>(at - g.codes.begin())];
    }
  }
  if (named_value_given(letter_slot('M')) != 0) {
    int least = 1;
    if (get_int_option(letter_slot('M'), OPTION_REQUIRED, 1, 1, 1, g.n, "MINFREQ", least) != 0) return 1;
    std::vector<std::int32_t> codes;
    std::vector<std::int32_t> sizes;
    for (std::size_t k = 0; k < g.codes.size(); ++k) {
      // A group stays only if it is larger than the given number: with 3, groups of 1 to 3 cases
      // go. Their cases keep their codes in case_groups and their values in values; only the group
      // list forgets them.
      if (g.sizes[k] <= least) continue;
      codes.push_back(g.codes[k]);
      sizes.push_back(g.sizes[k]);
    }
    const int dropped = static_cast<int>(g.codes.size() - codes.size());
    g.codes = codes;
    g.sizes = sizes;
    if (dropped > 0) {
      if (put_text(-OUT, " ") != 0 || put_int(-OUT, 8, dropped, 0, "") != 0 ||
          put_text(OUT, " Small groups removed.") != 0)
        return 1;
    }
    if (g.codes.empty()) return refuse_groups("No groups left. Trace not done.");
  }
  if (g.codes.size() == 1) return refuse_groups("Only 1 group. TRACE not done.");
  // Tested after the small groups are dropped, so MINFREQ can bring a long list within the
  // maximum.
  if (static_cast<int>(g.codes.size()) > maximum) return refuse_groups("Too many groups, max=", maximum);
  return 0;
}

// REMOVE_MEDIAN or STANDARDIZE within each group; mode := its text.
void center_groups(TracesGroups& g, std::string& mode) {
  // REMOVE_MEDIAN wins when both words are given.
  const bool remove = keyword_given("REM", 3) == 1;
  const bool standardize = !remove && keyword_given("STA", 3) == 1;
  if (!remove && !standardize) return;
  mode = remove ? "group medians removed" : "groups standardized (-med/mid)";
  GroupValues group;
  for (const std::int32_t code : g.codes) {
    group.gather(g, code);
    // Median and spread are taken from the gathered copy before the loop below overwrites the
    // values. With median 10 and quartiles 8 and 12, standardizing turns 14 into (14 - 10) / 4 =
    // 1. Cases of dropped groups are left as they were.
    const double m = group.q(0.5f);
    double spread = 1.0;
    if (standardize) {
      spread = std::fabs(static_cast<double>(group.q(0.75f)) - group.q(0.25f));
      spread = std::max(spread, static_cast<double>(LEAST_MIDSPREAD));
    }
    for (int i = 0; i < g.n; ++i) {
      if (g.case_groups[static_cast<std::size_t>(i)] != code) continue;
      float& x = g.values[static_cast<std::size_t>(i)];
      x = static_cast<float>((x - m) / spread);
    }
  }
}

// The key of each group for SORT; 1 after a refused option or a length mismatch.
int sort_keys(TracesGroups& g, std::vector<float>& keys) {
  const int count = static_cast<int>(g.codes.size());
  keys.assign(static_cast<std::size_t>(count), 0.0f);
  GroupValues group;
  // The median is the key when no other word is given. The tests below run in a fixed order and
  // the first match wins.
  enum { MEDIAN, MIDSPREAD, SIZE, RANGE, MEAN, SD, CRITVAR } key = MEDIAN;
  if (keyword_given("MID", 3) == 1) {
    key = MIDSPREAD;
  } else if (keyword_given("N", 2) == 1) {  // the word N itself, not NOMEDIAN or NUMERICAL
    key = SIZE;
  } else if (keyword_given("RAN", 3) == 1) {
    key = RANGE;
  } else if (keyword_given("MEA", 3) == 1) {
    key = MEAN;
  } else if (keyword_given("SD", 2) == 1) {
    key = SD;
  } else if (named_value_given(letter_slot('V')) != 0) {
    key = CRITVAR;
  }
  if (key == CRITVAR) {
    int critvar = 0;
    if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 3, 0, 1, NVAR, "Critvar=", critvar) != 0) return 1;
    int length = 0;
    if (check_var_exists(length, critvar, 1) != 0) return 1;
    // One key per remaining group is needed, so dropped groups do not count towards the length.
    if (length != count) {
      write_message(76, "N of groups/VAR=v# length mismatch.");
      return 1;
    }
    // Value k goes to the group at place k of codes, which at this point is the order of first
    // appearance in the data.
    for (int k = 0; k < count; ++k) keys[static_cast<std::size_t>(k)] = work_area.x(critvar, k + 1);
    return 0;
  }
  for (int k = 0; k < count; ++k) {
    // The statistics use the values as centred and re-expressed, not the raw ones.
    group.gather(g, g.codes[static_cast<std::size_t>(k)]);
    float sd = 0.0f;
    float& out = keys[static_cast<std::size_t>(k)];
    switch (key) {
      case MIDSPREAD:
        out = group.q(0.75f) - group.q(0.25f);
        break;
      case SIZE:
        out = static_cast<float>(group.size());
        break;
      case RANGE:
        out = group.q(1.0f) - group.q(0.0f);
        break;
      case MEAN:
        out = mean_and_sd(sd, group.x.data(), group.size());
        break;
      case SD:
        mean_and_sd(sd, group.x.data(), group.size());
        out = sd;
        break;
      default:
        out = group.q(0.5f);
        break;
    }
  }
  return 0;
}

// Reorders the group list by keys (descending or not).
void reorder(TracesGroups& g, const std::vector<float>& keys, int descending) {
  const int count = static_cast<int>(g.codes.size());
  std::vector<std::int32_t> index(static_cast<std::size_t>(count));
  // The index counts from 1. Codes and sizes are rebuilt through the same index, so each size
  // stays with its group.
  sort_index(0, count, count, keys.data(), descending, index.data());
  std::vector<std::int32_t> codes;
  std::vector<std::int32_t> sizes;
  for (const std::int32_t i : index) {
    codes.push_back(g.codes[static_cast<std::size_t>(i - 1)]);
    sizes.push_back(g.sizes[static_cast<std::size_t>(i - 1)]);
  }
  g.codes = codes;
  g.sizes = sizes;
}

}  // namespace

void collect_group_members(int code, std::vector<int>& members,
                           const std::vector<std::int32_t>& case_groups) {
  // Emptied first, so a caller can reuse one vector; a code without cases leaves it empty.
  members.clear();
  for (std::size_t i = 0; i < case_groups.size(); ++i)
    if (case_groups[i] == code) members.push_back(static_cast<int>(i));
}

int make_traces_groups(int maximum, TracesGroups& g) {
  if (current_vlist.count < 1) return list_is_empty();
  if (current_vlist.count > 1) {
    if (put_text(-SCREEN, ">>> Took first. Ignore remaining ") != 0 ||
        put_int(SCREEN, 8, current_vlist.count - 1, 0, "") != 0)
      return 1;
  }
  // The order of the stages matters: centring walks the group list, so the list must exist and be
  // pruned first, and the sort keys read the final values, so sorting comes last.
  if (form_codes(maximum, g) != 0) return 1;
  if (list_the_groups(maximum, g) != 0) return 1;
  std::string mode;
  center_groups(g, mode);
  std::string power;
  if (named_value_given(letter_slot('R')) != 0 || named_value_given(letter_slot('P')) != 0) {
    // Applied to all n values at once, after any centring. The check that follows covers the cases
    // of dropped groups too, so an overflow there also stops the trace.
    if (reexpress_group_power(g.values.data(), g.n, power) != 0) return 1;
    if (!all_finite(g.values.data(), g.n)) return refuse_overflow(current_vlist.variables[1]);
  }
  if (keyword_given("SOR", 3) == 1) {
    std::vector<float> keys;
    if (sort_keys(g, keys) != 0) return 1;
    reorder(g, keys, descending_order_chosen() ? 1 : 0);
  } else {
    // Without SORT the groups are shown by ascending code. Places are sorted instead of the codes
    // themselves so that sizes can follow; the codes are distinct, so the order is unambiguous.
    std::vector<std::size_t> order(g.codes.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&g](std::size_t a, std::size_t b) { return g.codes[a] < g.codes[b]; });
    // Copies are needed because the loop writes into the vectors it would otherwise still be
    // reading.
    const std::vector<std::int32_t> codes(g.codes);
    const std::vector<std::int32_t> sizes(g.sizes);
    for (std::size_t k = 0; k < order.size(); ++k) {
      g.codes[k] = codes[order[k]];
      g.sizes[k] = sizes[order[k]];
    }
  }
  // The separator appears only when both texts exist, and the power stands first although centring
  // was done before it. With neither the heading is empty.
  g.heading = power.empty() ? mode : mode.empty() ? power : power + "; " + mode;
  return 0;
}

}  // namespace kav
