// QSUMMARY: one line per variable with the number of values, minimum, median, maximum and the
// numbers of values beyond the inner fences (OUTLIERS_ONLY: only variables that have some). CMPT:
// counts, sums and fences for macros, written nowhere but into the result variables (DICHO
// NORESVAR: into letter variables). Reads current_vlist, option_table and the selected cases;
// writes $0..$9 and, with NORESVAR, the letters A, B, C, D and N.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "explore/explore_commands.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 5> QSUMMARY_HELP{
    " QSUMMARY [vlist] [OUTLIERS_ONLY]",
    "",
    " Displays a Quick-Summary for the listed variables, i.e.",
    " (min, max, median and number of (lo/hi) outliers)",
    "",
};

constexpr std::array<std::string_view, 6> CMPT_HELP{
    " CMPT v1,v2 | DICHO [DIVISION=val][NORESVAR]",
    "            | SUMS",
    " CMPT v1    | DISTRIBUTION [DETAILED | FENCES]",
    " Advanced command producing ResVars only. Used in macros",
    " to facilitate otherwise cumbersome computing.",
    "",
};

// The order fixes the form numbers: choose_keyword yields 1 for DIC, 2 for SUM and 3 for DIS. The
// third has no constant, because cmd_cmpt treats it as what is left over.
constexpr std::array<std::string_view, 3> CMPT_FORMS{"DIC", "SUM", "DIS"};
constexpr int FORM_DICHO = 1;
constexpr int FORM_SUMS = 2;

// Channels.
constexpr int OUT = 1;         // window and print output
constexpr int PRINT_ONLY = 3;  // print output only
constexpr int SHOWN_KEPT = 4;  // window, the line kept for appending

constexpr int ITEM_VARIABLE_WORD = 1;
constexpr int ITEM_LABEL = 10;

// $0..$4 and $5..$9.
void set_int_result(int k, int value) {
  // k runs from 0 to 4 and lands in element k + 1, so $0 is element 1; element 0 is not used here.
  work_area.result_ints[static_cast<std::size_t>(k + 1)] = value;
}
// k runs from 5 to 9 and is shifted down by 4, so $5 is element 1 and $9 is element 5.
void set_real_result(int k, float value) {
  work_area.result_reals[static_cast<std::size_t>(k - 4)] = value;
}

// ---- QSUMMARY -------------------------------------------------------------------------------------------

int write_heading() {
  // Each column is derived from the one before, so a wider number field pushes the later headings
  // to the right, as it does the values in write_quick_line. With metrics 5 and 8, wi is 5 and wr
  // is 9, and the headings start in columns 27, 35, 45, 52 and 60.
  const int wi = get_line_metric(2, 1);
  const int wr = get_line_metric(3, 1) + 1;
  const int c1 = 2 * wi + 17;
  const int c2 = c1 - 1 + wr;
  const int c3 = c2 + 5 + wi;
  const int c4 = c3 - 2 + wr;
  const int c5 = c4 + 3 + wi;
  if (item_text(-OUT, ITEM_VARIABLE_WORD, 1) != 0) return 1;
  const std::array<std::pair<int, std::string_view>, 5> heads{
      {{c1, "Min"}, {c2, "#out"}, {c3, "med"}, {c4, "#out"}, {c5, "max"}}};
  for (const auto& [column, text] : heads) {
    set_column(column);
    if (put_text(-OUT, text) != 0) return 1;
  }
  return emit_line(OUT);
}

// The line of variable v with its n sorted values x(1..n) and its outlier counts.
int write_quick_line(int v, const float* x, int n, int low, int high, float median) {
  // With a print file active the line goes out first and is then continued with the descriptor on
  // the print output alone. The caller must pass n >= 1, since x[0] and x[n - 1] are read.
  const int channel = session_switches.print_file_active() == 1 ? -SHOWN_KEPT : -OUT;
  if (put_int(channel, 1, v, 1, "v#") != 0 || put_text(channel, " ") != 0 ||
      item_text(channel, -ITEM_LABEL, v) != 0 || put_int(channel, 1, n, 2, "(") != 0 ||
      put_real(channel, 1, x[0], 1, ") :") != 0 || put_int(channel, 1, low, 2, " ") != 0 ||
      put_real(channel, 1, median, 1, " <") != 0 || put_int(channel, 1, high, 2, ">  ") != 0 ||
      put_real(channel, 1, x[n - 1], 1, " ") != 0)
    return 1;
  if (channel == -OUT) return emit_line(OUT);
  if (emit_line(SHOWN_KEPT) != 0 || put_text(-PRINT_ONLY, " ") != 0) return 1;
  const std::string_view descriptor = work_area.descriptors[static_cast<std::size_t>(v)].trimmed();
  if (!descriptor.empty() && put_text(-PRINT_ONLY, descriptor) != 0) return 1;
  return emit_line(PRINT_ONLY);
}

// The case note and the line width changed here are put back by cmd_qsummary, so an early return
// needs no clean-up of its own.
int quick_summaries() {
  const bool outliers_only = keyword_given("OUT", 3) == 1;
  session_switches.suppress_case_note = 1;
  set_line_width(2);
  if (write_heading() != 0) return 1;
  for (int k = 1; k <= std::clamp(current_vlist.count, 0, NVAR); ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    int total = 0;
    int n = 0;
    if (fetch_selected_values(total, n, v) != 0) return 1;
    float* x = &scratch_vectors.analysis_values[1];
    // Checked before sorting, because a NaN has no place in an order. A refused variable ends the
    // command; the lines already written stay.
    if (!all_finite(x, n)) return refuse_non_finite(v);
    std::array<float, FENCE_VALUES> f{};
    // Minimum and maximum are later read from the two ends, and both counting loops stop at the
    // first value that is not beyond its fence, so the values must be in order.
    sort_values(x, n);
    // The first argument is 1 here, where x is already sorted, and 0 in distribution(), where it
    // is not. The fence constants count from 1, hence the - 1 in every index into f.
    hinges_and_fences(1, x, n, f.data());
    int low = 0;
    const double hs = hinge_scale(f[LOWER_HINGE - 1], f[UPPER_HINGE - 1]);
    while (low < n && below_limit(x[low], f[LOWER_INNER_FENCE - 1], hs)) ++low;
    // The bound n - low keeps a value already counted as low from being counted again as high.
    int high = 0;
    while (high < n - low && above_limit(x[n - 1 - high], f[UPPER_INNER_FENCE - 1], hs)) ++high;
    // Stored before the skip below, so $0 to $2 describe the last variable examined, while $5 to
    // $7 describe the last one that got a line.
    set_int_result(0, low);
    set_int_result(1, high);
    set_int_result(2, low + high);
    if (n < 1 || (outliers_only && low + high == 0)) continue;
    const float median = quantile_sorted(x, n, 0.5f);
    set_real_result(5, median);
    set_real_result(6, x[0]);
    set_real_result(7, x[n - 1]);
    if (write_quick_line(v, x, n, low, high, median) != 0) return 1;
  }
  return 0;
}

// ---- CMPT
// ---------------------------------------------------------------------------------------------------

// DICHO and SUMS over the pairs of the first two variables of the list.
int pairs(int form) {
  // Element 0 is a filler: the variables and the matrix rows and columns all count from 1.
  std::array<std::int32_t, 3> vars{0, current_vlist.variables[1], current_vlist.variables[2]};
  int total = 0;
  int n = 0;
  if (fetch_selected_matrix(total, n, 2, vars, 1) != 0) return 1;
  if (form == FORM_SUMS) {
    // Summed in double and narrowed once at the end, so rounding to single precision does not
    // build up over the cases.
    double sx = 0.0;
    double sy = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double x = scratch_buffer.matrix(1, i);
      const double y = scratch_buffer.matrix(2, i);
      sx += x;
      sy += y;
      sxx += x * x;
      syy += y * y;
      sxy += x * y;
    }
    // The results are stored first and tested afterwards, so they are set even when the message
    // appears. The negated comparison below also catches a NaN, and the message is written once,
    // for the first sum that fails.
    set_real_result(5, narrowed_real(sx));
    set_real_result(6, narrowed_real(sy));
    set_real_result(7, narrowed_real(sxx));
    set_real_result(8, narrowed_real(syy));
    set_real_result(9, narrowed_real(sxy));
    set_int_result(0, n);
    // A sum past the single-precision range is stored as an overflow: said in words.
    constexpr double REAL_MAX = 3.4028234663852886e38;
    for (double sum : {sx, sy, sxx, syy, sxy})
      if (!(std::fabs(sum) <= REAL_MAX))
        return put_text(2, ">>> Sums beyond the range of numbers: stored as Overflow.");
    return 0;
  }
  // Without DIVISION the pairs are split at 0. The test is strict, so a value equal to the
  // division counts as low: with DIVISION=2 the pair (3,2) goes to hl.
  const int slot = letter_slot('D');
  const float division = named_value_given(slot) != 0 ? named_value(slot) : 0.0f;
  int hh = 0;
  int hl = 0;
  int lh = 0;
  for (int i = 1; i <= n; ++i) {
    const bool x_high = scratch_buffer.matrix(1, i) - division > 0.0f;
    const bool y_high = scratch_buffer.matrix(2, i) - division > 0.0f;
    hh += x_high && y_high ? 1 : 0;
    hl += x_high && !y_high ? 1 : 0;
    lh += !x_high && y_high ? 1 : 0;
  }
  // Taken as the remainder, so the four cells add up to n.
  const int ll = n - hh - hl - lh;
  // The letters follow the order hh, hl, lh, ll, n, the same as $0 to $4 below, which are left
  // alone in this case. A failure stops the loop with the earlier letters already set.
  if (keyword_given("NOR", 3) == 1 || keyword_given("NOZ", 3) == 1) {
    const std::array<std::pair<char, int>, 5> letters{{{'A', hh}, {'B', hl}, {'C', lh}, {'D', ll}, {'N', n}}};
    for (const auto& [letter, value] : letters) {
      if (set_letter_variable(1, letter_slot(letter), static_cast<float>(value)) != 0) return 1;
    }
    return 0;
  }
  const std::array<int, 5> counts{hh, hl, lh, ll, n};
  for (int k = 0; k < 5; ++k) set_int_result(k, counts[static_cast<std::size_t>(k)]);
  return 0;
}

// DISTRIBUTION of the first variable: the fences, or the counts of the seven classes.
int distribution() {
  int total = 0;
  int n = 0;
  // An empty list is passed on as variable 0, which leaves the outcome to the fetch.
  const int v = current_vlist.count >= 1 ? current_vlist.variables[1] : 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  float* x = &scratch_vectors.analysis_values[1];
  if (!all_finite(x, n)) return refuse_non_finite(v);
  std::array<float, FENCE_VALUES> f{};
  hinges_and_fences(0, x, n, f.data());
  const float lh = f[LOWER_HINGE - 1];
  const float uh = f[UPPER_HINGE - 1];
  const float lif = f[LOWER_INNER_FENCE - 1];
  const float uif = f[UPPER_INNER_FENCE - 1];
  const float lof = f[LOWER_OUTER_FENCE - 1];
  const float uof = f[UPPER_OUTER_FENCE - 1];
  // FENCES needs no counts, so it returns before the classification.
  if (keyword_given("FEN", 3) == 1) {
    set_real_result(5, lif);
    set_real_result(6, uif);
    set_real_result(7, lof);
    set_real_result(8, uof);
    return 0;
  }
  int far_low = 0;
  int far_high = 0;
  int out_low = 0;
  int out_high = 0;
  int near_low = 0;
  int near_high = 0;
  int inside = 0;
  // The outer fences must be tested first, because a value beyond an outer fence is beyond the
  // inner one too. With lof = -10 and lif = -4, the value -12 is far_low and -6 is out_low. The
  // tests are strict: a value equal to a limit falls into the class nearer the middle.
  for (int i = 0; i < n; ++i) {
    const float value = x[i];
    if (value < lof) {
      ++far_low;
    } else if (value > uof) {
      ++far_high;
    } else if (value < lif) {
      ++out_low;
    } else if (value > uif) {
      ++out_high;
    } else if (value < lh) {
      ++near_low;
    } else if (value > uh) {
      ++near_high;
    } else {
      ++inside;
    }
  }
  set_int_result(0, far_low + far_high + out_low + out_high);
  set_int_result(1, far_low + far_high);
  set_int_result(2, out_low + out_high);
  // The integer results end at $4, so the remaining five class counts are stored as reals in $5 to
  // $9, where the other form puts the fences.
  if (keyword_given("DET", 3) == 1) {
    set_int_result(3, far_low);
    set_int_result(4, far_high);
    set_real_result(5, static_cast<float>(out_low));
    set_real_result(6, static_cast<float>(out_high));
    set_real_result(7, static_cast<float>(near_low));
    set_real_result(8, static_cast<float>(near_high));
    set_real_result(9, static_cast<float>(inside));
    return 0;
  }
  set_int_result(3, near_low + near_high);
  set_int_result(4, inside);
  set_real_result(5, lif);
  set_real_result(6, uif);
  set_real_result(7, lof);
  set_real_result(8, uof);
  return 0;
}

}  // namespace

// The width and the case note are reset whatever the status, which covers all the early returns of
// quick_summaries. A help request returns before either has been changed.
int cmd_qsummary() {
  if (session_switches.help_request() != 0) return answer_help_request(QSUMMARY_HELP);
  const int status = quick_summaries();
  set_line_width(1);
  session_switches.suppress_case_note = 0;
  return status;
}

// A form of 0 means that no keyword was chosen and counts as a failure.
int cmd_cmpt() {
  if (session_switches.help_request() != 0) return answer_help_request(CMPT_HELP);
  int form = 0;
  if (choose_keyword(1, form, CMPT_FORMS, "*") != 0 || form == 0) return 1;
  return form == FORM_DICHO || form == FORM_SUMS ? pairs(form) : distribution();
}

}  // namespace kav
