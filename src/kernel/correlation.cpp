// Pearson's correlation of fetched pairs, two-pass in double.
#include "kernel/correlation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "records/limits.h"
#include "records/scratch.h"

namespace kav {

float pearson_correlation(int n) {
  // Pairs beyond MCAS are ignored.
  n = std::min(n, MCAS);
  if (n < 1) return std::numeric_limits<float>::quiet_NaN();
  double sy = 0.0;
  double sx = 0.0;
  for (int i = 1; i <= n; ++i) {
    sy += scratch_buffer.matrix(1, i);
    sx += scratch_buffer.matrix(2, i);
  }
  // Subtracting the means before multiplying keeps precision when values are large but vary
  // little.
  const double my = sy / n;
  const double mx = sx / n;
  double syy = 0.0;
  double sxx = 0.0;
  double sxy = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double dy = scratch_buffer.matrix(1, i) - my;
    const double dx = scratch_buffer.matrix(2, i) - mx;
    syy += dy * dy;
    sxx += dx * dx;
    sxy += dx * dy;
  }
  // The negated comparisons also catch NaN sums, which a test for <= 0.0 would let through.
  if (!(syy > 0.0) || !(sxx > 0.0)) return std::numeric_limits<float>::quiet_NaN();
  // For y = 1, 2, 3 and x = 2, 4, 6: 4 / sqrt(2 * 8) = 1.
  return static_cast<float>(sxy / std::sqrt(syy * sxx));
}

}  // namespace kav
