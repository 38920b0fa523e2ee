// The eigenvalue table: classification, shares, bars, the number of factors and EIGEN[=v].
// Reads option_table; writes $2, $3, $4 and number format 7.
#include "dimensional/eigenvalue_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/limits.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Cleans and counts the eigenvalues in one pass over all n, then prints a table of at most MXFAC
// rows, asks for the number of factors and, on request, stores the values as a variable. The first
// pass writes its zeros back into the caller's array, so the table, the stored variable and the
// caller's later use agree. The counts it collects also decide how many factors are accepted.
constexpr int OUT = 1;
constexpr int NOTE = 7;
constexpr int APPEND = 0;
constexpr float ZERO_LIMIT = 1.0e-5f;
constexpr int BAR_SYMBOL = 3;

}  // namespace

int report_eigenvalues(std::span<float> d, int n, int& nfac, bool positive_only) {
  n = std::clamp(n, 0, static_cast<int>(d.size()));
  if (put_text(OUT, "    Eigenvalues  explanation ratio cum%") != 0) return 1;
  int zeros = 0;
  int negatives = 0;
  int non_negative = 0;
  int positive = 0;
  double sum = 0.0;
  for (int k = 0; k < n; ++k) {
    float& value = d[static_cast<std::size_t>(k)];
    // Tiny values of either sign count as zero and as non-negative, but not as positive: 2.5, 0.5,
    // 0.000004, -0.2 give zeros 1, negatives 1, non_negative 3, positive 2 and sum 3.0.
    if (std::fabs(value) <= ZERO_LIMIT) {
      value = 0.0f;
      ++zeros;
    }
    if (value >= 0.0f) {
      ++non_negative;
      if (value > 0.0f) ++positive;
      sum += value;
    } else {
      ++negatives;
    }
  }
  work_area.result_ints[5] = negatives;
  if (negatives > 0 &&
      (put_int(APPEND, 1, negatives, 1, ">>>") != 0 || put_text(OUT, " negative eigenvalues") != 0 ||
       put_text(NOTE, "Percentages based on sum of pos. eigenvalues") != 0))
    return 1;
  work_area.result_ints[4] = zeros;
  if (zeros > 0 && (put_int(APPEND, 1, zeros, 1, ">>>") != 0 || put_text(OUT, " eigenvalues are zero") != 0))
    return 1;
  const int m = std::min(n, MXFAC);
  define_number_format(2, "(F14.7)", 14);
  const char bar = get_plot_symbol(BAR_SYMBOL);
  // With no positive eigenvalue the shares are shown as 0.
  const double factor = sum > 0.0 ? 100.0 / sum : 0.0;
  double cum = 0.0;
  for (int k = 1; k <= m; ++k) {
    const float value = d[static_cast<std::size_t>(k - 1)];
    const double ratio = factor * value;
    cum += ratio;
    // One symbol stands for 5 percent, cut down to a whole number: 83.3 gives 16. The clamp holds
    // the bar within 0..20 when negative shares or rounding push cum outside 0..100.
    const int bars = std::clamp(static_cast<int>(0.2 * static_cast<float>(cum)), 0, 20);
    if (put_int(APPEND, 1, k, 1, " ") != 0 || put_real(APPEND, 7, value, 1, " ") != 0 ||
        put_real(APPEND, 4, static_cast<float>(ratio), 1, " ") != 0 ||
        put_real(APPEND, 4, static_cast<float>(cum), 1, "% ") != 0 || put_text(APPEND, "% |") != 0 ||
        put_text_repeated(OUT, std::string_view(&bar, 1), bars) != 0)
      return 1;
  }
  // One range for N=, so that a refusal or a new prompt names the largest usable number.
  const int most = positive_only ? std::min(m, positive) : m;
  // With no positive eigenvalue the upper limit is still 1, which keeps the range valid; the test
  // after it then refuses the factor.
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 1, 1, std::max(most, 1),
                     "Enter number of desired factors:", nfac) != 0)
    return 1;
  if (non_negative < nfac || (positive_only && positive < nfac)) {
    put_text(NOTE, ">>> No Euclidean solution for this configuration.");
    return 1;
  }
  const bool by_value = named_value_given(letter_slot('E')) != 0;
  if (!by_value && keyword_given("EIG", 3) == 0) return 0;
  int v = -1;
  if (by_value && check_var_range(v, named_value(letter_slot('E')), "EIGEN=") != 0) return 1;
  static std::array<float, MCAS + 1> values{};
  // The variable is filled from index 1 and takes all n values, including those beyond the printed
  // rows.
  for (int k = 1; k <= n; ++k) values[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k - 1)];
  if (store_result(v, values, n, "eigenvalues", "eigvals", 1, 0, 1) != 0) return 1;
  work_area.result_ints[3] = v;
  return 0;
}

}  // namespace kav
