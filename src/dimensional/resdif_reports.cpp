// The printed reports of a RESDIF run: the couples table, the means test of the differences and
// the eigenvalue table with the choice of the number of axes and EIGEN[=v]. Reads and writes
// resdif_state; writes $2..$4 and number format 7.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "dimensional/resdif.h"
#include "kernel/channels.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/work_area.h"

namespace kav {
namespace {

using S = ResdifState;

// Pieces sent to channel 0 gather on the pending line, and the next piece sent with OUT completes
// it. Each table row below is built this way.
constexpr int OUT = 1;
constexpr int NOTE = 7;
// The limit is absolute and works on either sign: an eigenvalue of -0.000004 is set to 0 and
// counts as zero, not as negative.
constexpr float ZERO_LIMIT = 1.0e-5f;
constexpr int BAR_SYMBOL = 2;

// The label of the k-th first-set variable without trailing blanks, and a blank.
int put_label(int channel, int k) {
  const Text<8> label = get_var_label(resdif_state.first_vars[static_cast<std::size_t>(k)]);
  return put_text(-channel, std::string(label.trimmed()) + " ");
}

// The negative channel keeps the line open so that several columns can share a row. The caller has
// to end the row with a positive channel or emit_line.
int put_at(int channel, int column, float value) {
  set_column(column);
  return put_real(-channel, 1, value, 1, " ");
}

// Percentage of total; a total of zero or less gives 0 instead of a division. share(3, 4) is 75.
double share(double value, double total) {
  return total > 0.0 ? 100.0 * value / total : 0.0;
}

}  // namespace

// With k = 0 the three values are ignored and the heading row is written. From k = 1 on, k is the
// 1-based position in first_vars and one table row is written. Returns nonzero when an output call
// does.
int write_resdif_couple(int destination, int k, float sigma, float cosine, float correlation) {
  if (k == 0) {
    set_column(10);
    if (put_text(-destination, "Covariances") != 0) return 1;
    set_column(30);
    if (put_text(-destination, "Rot. angles") != 0) return 1;
    set_column(50);
    return put_text(destination, "Corr. of couples");
  }
  if (put_label(destination, k) != 0 || put_at(destination, 10, sigma) != 0 ||
      put_at(destination, 30, cosine) != 0 || put_at(destination, 50, correlation) != 0)
    return 1;
  // All pieces of the row went to the negative channel, so the line is still open here.
  return emit_line(destination);
}

// Projects every case, shifted by the standardized mean differences, onto axes1, compares each
// axis mean with the threshold, and rebuilds the differences from the axes that pass. Needs the
// means, scale, first_table, axes1 and score1_variance filled beforehand, case_count at least 1
// and nonzero scales; overwrites score1.
int test_resdif_differences(int destination) {
  S& s = resdif_state;
  const int n = s.case_count;
  const int p = s.table_width;
  // A mean divided by its standard deviation has standard error 1/sqrt(n), and two of these
  // approximate the 5% bound of the normal distribution. With 100 cases the threshold is 0.2, with
  // 400 it is 0.1.
  const float threshold = static_cast<float>(2.0 / std::sqrt(static_cast<double>(n)));
  if (put_real(destination, 8, threshold, 1, "Differences: Means test (normality assumed) ") != 0) return 1;
  set_column(10);
  if (put_text(-destination, "Initial") != 0) return 1;
  set_column(30);
  if (put_text(-destination, "Corrected") != 0) return 1;
  set_column(50);
  if (put_text(destination, " Axes tested (5%)") != 0) return 1;
  std::array<double, RESDIF_WIDTH + 1> difference{};
  // Differences are in units of scale: means 5 and 3 with scale 2 give 1.0. Element 0 stays
  // unused, as these arrays count from 1 like the state tables.
  for (int j = 1; j <= p; ++j)
    difference[static_cast<std::size_t>(j)] =
        (static_cast<double>(S::at(s.mean1, j)) - S::at(s.mean2, j)) / S::at(s.scale, j);
  std::array<double, RESDIF_WIDTH + 1> test{};
  std::array<bool, RESDIF_WIDTH + 1> significant{};
  for (int k = 1; k <= p; ++k) {
    double sum = 0.0;
    for (int c = 1; c <= n; ++c) {
      double f = 0.0;
      // The same difference is added to each case's row, so the mean score of axis k contains the
      // projection of the differences on that axis. If the columns of first_table are centred, it
      // is exactly that projection.
      for (int j = 1; j <= p; ++j)
        f += (difference[static_cast<std::size_t>(j)] + S::at(s.first_table, c, j)) * S::at(s.axes1, j, k);
      S::at(s.score1, c, k) = static_cast<float>(f);
      sum += f;
    }
    const double variance = S::at(s.score1_variance, k);
    // An axis without variance gets 0 and so cannot pass the threshold. A mean score of 0.5 with
    // variance 4 gives 0.5 / 2 = 0.25, which passes at 100 cases (0.2).
    test[static_cast<std::size_t>(k)] = variance > 0.0 ? std::fabs(sum / n) / std::sqrt(variance) : 0.0;
    significant[static_cast<std::size_t>(k)] =
        static_cast<float>(test[static_cast<std::size_t>(k)]) > threshold;
  }
  const char bar = get_plot_symbol(BAR_SYMBOL);
  // A row holds two separate things: columns 10 and 30 belong to variable j, the value after the
  // bar to axis j. They share a row because there are p of each.
  for (int j = 1; j <= p; ++j) {
    double corrected = 0.0;
    for (int k = 1; k <= p; ++k) {
      // Axes that fail the test contribute nothing, so with no significant axis each corrected
      // difference is 0. The others add loading times summed score, and the division by n
      // afterwards turns the sums into means.
      if (!significant[static_cast<std::size_t>(k)]) continue;
      double sum = 0.0;
      for (int c = 1; c <= n; ++c) sum += S::at(s.score1, c, k);
      corrected += S::at(s.axes1, j, k) * sum;
    }
    corrected /= n;
    if (put_label(destination, j) != 0 ||
        put_at(destination, 10, static_cast<float>(difference[static_cast<std::size_t>(j)])) != 0 ||
        put_at(destination, 30, static_cast<float>(corrected)) != 0)
      return 1;
    set_column(50);
    if (put_text(-destination, std::string_view(&bar, 1)) != 0 ||
        put_real(destination, 1, static_cast<float>(test[static_cast<std::size_t>(j)]), 1, " ") != 0)
      return 1;
  }
  return 0;
}

// Counts and cleans the eigenvalues, prints the table, asks for the number of axes and stores the
// eigenvalues if EIGEN or E= was given. It changes the caller's similarity column, and returns 1
// also when the chosen number of axes has no solution.
int report_resdif_eigenvalues(ResdifState::Column& similarity, const ResdifState::Column& difference_eigen,
                              int p, float total_variance1) {
  int negatives = 0;
  int zeros = 0;
  int non_negative = 0;
  double sum_sim = 0.0;
  double sum_diff = 0.0;
  for (int i = 1; i <= p; ++i) {
    // A reference, so the zeroing below reaches the caller's column and the values stored by EIGEN
    // as well.
    float& value = S::at(similarity, i);
    if (std::fabs(value) <= ZERO_LIMIT) {
      value = 0.0f;
      ++zeros;
    }
    // Zeros count as non-negative. A negative eigenvalue is left out of both sums together with
    // its difference partner: 3, 1, 0.000001, -0.5 give three non-negative, one zero, one negative
    // and sum_sim 4.
    if (value >= 0.0f) {
      ++non_negative;
      sum_sim += value;
      sum_diff += difference_eigen[static_cast<std::size_t>(i - 1)];
    } else {
      ++negatives;
    }
  }
  work_area.result_ints[5] = negatives;
  work_area.result_ints[4] = zeros;
  if (negatives > 0 &&
      (put_int(0, 1, negatives, 1, ">>>") != 0 || put_text(OUT, " negative eigenvalues") != 0 ||
       put_text(NOTE, "Percentages based on sum of pos. eigenvalues") != 0))
    return 1;
  if (zeros > 0 && (put_int(0, 1, zeros, 1, ">>>") != 0 || put_text(OUT, " eigenvalues are zero") != 0))
    return 1;
  const int shown = p > 7 ? MXFAC : p;
  define_number_format(2, "(F10.3)", 10);
  if (put_text(OUT, "            Similarity                      Difference") != 0 ||
      put_text(0, "   #  expl%   cum%    cum-var%     Eigenvalues     ") != 0 ||
      put_text(OUT, "  expl%   cum%    cum-var%") != 0)
    return 1;
  const char bar = get_plot_symbol(BAR_SYMBOL);
  const double total = total_variance1;
  double cum_sim = 0.0;
  double cum_diff = 0.0;
  int eigen_column = 1;
  // The running sums do include negative eigenvalues, although the bases do not. For 3, 1, -0.5
  // the cumulative percentages are 75, 100 and 87.5.
  for (int i = 1; i <= shown; ++i) {
    const double s = S::at(similarity, i);
    const double d = difference_eigen[static_cast<std::size_t>(i - 1)];
    cum_sim += s;
    cum_diff += d;
    if (put_int(0, 1, i, 1, " ") != 0 || put_real(0, 2, static_cast<float>(share(s, sum_sim)), 1, " ") != 0 ||
        put_real(0, 2, static_cast<float>(share(cum_sim, sum_sim)), 1, "% ") != 0 ||
        put_real(0, 2, static_cast<float>(share(cum_sim, total)), 1, "% ") != 0)
      return 1;
    // Remembers the column where the eigenvalues start; the value from the last row is used to
    // align the total line under the table.
    eigen_column = get_line_metric(0, 0);
    if (put_real(0, 7, static_cast<float>(s), 1, "% ") != 0 || put_text(0, " ") != 0 ||
        put_text(0, std::string_view(&bar, 1)) != 0 || put_real(0, 7, static_cast<float>(d), 1, " ") != 0 ||
        put_real(0, 2, static_cast<float>(share(d, sum_diff)), 1, " ") != 0 ||
        put_real(0, 2, static_cast<float>(share(cum_diff, sum_diff)), 1, "% ") != 0 ||
        put_real(0, 2, static_cast<float>(share(cum_diff, total)), 1, "% ") != 0 || put_text(OUT, "%") != 0)
      return 1;
  }
  if (p > shown &&
      (put_int(0, 1, p - shown, 1, ">>> Remaining ") != 0 || put_text(OUT, "axes not shown.") != 0))
    return 1;
  if (put_real(0, 7, static_cast<float>(sum_sim + sum_diff), 1, "Tot. Variance of X1") != 0) return 1;
  // Back under the eigenvalues, unless the total already reaches past them.
  set_column(std::max(eigen_column, get_line_metric(0, 0)));
  if (put_real(0, 7, static_cast<float>(sum_sim), 1, "= ") != 0 ||
      put_real(OUT, 7, static_cast<float>(sum_diff), 1, " + ") != 0)
    return 1;
  int axes = 0;
  // The upper bound is the number of rows printed, so no axis beyond the table can be requested.
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 2, 1, shown,
                     "Enter number of desired factors:", axes) != 0)
    return 1;
  resdif_state.axis_count = axes;
  // An axis with a negative eigenvalue has no real coordinates, so asking for 4 axes with 3
  // non-negative eigenvalues is refused. Comparing counts relies on the eigenvalues coming in
  // descending order. axis_count already holds the refused number at this point.
  if (axes > non_negative) {
    put_text(NOTE, ">>> No euclidean solution for this configuration.");
    return 1;
  }
  const bool by_value = named_value_given(letter_slot('E')) != 0;
  if (!by_value && keyword_given("EIG", 3) == 0) return 0;
  // The default of -1 marks that no variable number was given with EIGEN.
  int v = -1;
  if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, -1, 1, NVAR, "Eigen var#", v) != 0) return 1;
  static std::array<float, MCAS + 1> values{};
  // The array is static and counts from 1. Elements beyond p may be left from an earlier run,
  // which is why p is passed along as the count.
  for (int i = 1; i <= p; ++i) values[static_cast<std::size_t>(i)] = S::at(similarity, i);
  if (store_result(v, values, p, "eigenvalues", "eigvals", 1, 0, 1) != 0) return 1;
  work_area.result_ints[3] = v;
  return 0;
}

}  // namespace kav
