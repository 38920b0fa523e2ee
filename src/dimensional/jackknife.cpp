// The jackknife of CORRELATE: groups, subsets, Fisher's z and the pseudo-value mean.
#include "dimensional/jackknife.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kav {
namespace {

// Estimates a correlation by leaving out one group of cases at a time and averaging the
// pseudo-values on the z scale. jackknife_groups fixes the group size and count for both the case
// listing and the estimate, so the two agree on which cases a subset holds. jackknife_by_groups
// gets each subset's sums by subtracting a group from the sample, while jackknife_one_subset works
// directly from the pairs it is given. Nothing is kept between calls.
constexpr double Z_GUARD = 0.001;
constexpr double PERFECT_NEGATIVE = -1.0 + 1.0E-6;  // a REAL coefficient this close to -1 is -1
constexpr double SPREAD_FLOOR = 1.0E-12;            // a subset sum of squares this small, relative to the
                                                    // sample's, counts as no spread

// Sums of the deviations from (mx, my), their squares and products, over cases from+1..to.
struct PairSums {
  double x = 0.0;
  double y = 0.0;
  double xx = 0.0;
  double yy = 0.0;
  double xy = 0.0;
};

PairSums pair_sums(const float* x, const float* y, int from, int to, double mx, double my) {
  PairSums s;
  for (int i = from; i < to; ++i) {
    const double dx = x[i] - mx;
    const double dy = y[i] - my;
    s.x += dx;
    s.y += dy;
    s.xx += dx * dx;
    s.yy += dy * dy;
    s.xy += dx * dy;
  }
  return s;
}

}  // namespace

// The count can exceed g: n = 10 and g = 4 give size 2 and 5 groups. An n or g below 1 gives no
// groups, which jackknife_by_groups answers with status 1.
JackknifeGroups jackknife_groups(int n, int g) {
  JackknifeGroups groups;
  if (n < 1 || g < 1) return groups;
  groups.size = std::max(1, n / g);
  groups.count = n / groups.size;
  return groups;
}

int jackknife_subset_cases(int n, int g, int k, std::span<int> cases) {
  const JackknifeGroups groups = jackknife_groups(n, g);
  int count = 0;
  for (int c = 1; c <= n; ++c) {
    const bool left_out = c > (k - 1) * groups.size && c <= k * groups.size;
    // A short span limits the result too: count stops at its size, so the return is the number of
    // cases written.
    if (!left_out && static_cast<std::size_t>(count) < cases.size())
      cases[static_cast<std::size_t>(count++)] = c;
  }
  return count;
}

// The guard keeps the divisor above zero at r = 1, where z is 0.5 ln(2 / 0.001), about 3.80. At r
// = -1 the logarithm would have no finite value, so z(1) is negated instead.
double fisher_z(double r) {
  if (r <= PERFECT_NEGATIVE) return -fisher_z(1.0);
  return 0.5 * std::log((1.0 + r) / ((1.0 - r) + Z_GUARD));
}

int jackknife_by_groups(int n, const float* x, const float* y, int g, float r0, float& rjack) {
  const JackknifeGroups groups = jackknife_groups(n, g);
  if (groups.count < 2) return 1;
  double mx = 0.0;
  double my = 0.0;
  for (int i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= n;
  my /= n;
  const PairSums sample = pair_sums(x, y, 0, n, mx, my);
  const double z0 = fisher_z(r0);
  const double big_g = groups.count;
  const double kept = n - groups.size;
  double mean = 0.0;
  for (int k = 1; k <= groups.count; ++k) {
    const PairSums group = pair_sums(x, y, (k - 1) * groups.size, k * groups.size, mx, my);
    const double ax = sample.x - group.x;
    const double ay = sample.y - group.y;
    // The deviations are about the sample means, so the subset's own mean lies ax / kept away;
    // subtracting ax * ax / kept moves the sum of squares to that mean. With two groups or more,
    // kept is at least 1.
    const double qxx = (sample.xx - group.xx) - ax * ax / kept;
    const double qyy = (sample.yy - group.yy) - ay * ay / kept;
    const double qxy = (sample.xy - group.xy) - ax * ay / kept;
    // The negated test also refuses NaN, and a constant x, where both sides are 0.
    if (!(qxx > SPREAD_FLOOR * sample.xx)) return 1;
    if (!(qyy > SPREAD_FLOOR * sample.yy)) return 2;
    const double rk = std::clamp(qxy / std::sqrt(qxx * qyy), -1.0, 1.0);
    const double q = big_g * z0 - (big_g - 1.0) * fisher_z(rk);
    mean += (q - mean) / k;
  }
  rjack = static_cast<float>(std::tanh(mean));
  return 0;
}

double jackknife_one_subset(int k, const float* a, const float* b) {
  if (k < 1) return std::numeric_limits<double>::quiet_NaN();
  double mx = a[0];
  double my = b[0];
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  for (int i = 2; i <= k; ++i) {
    // dx is measured from the mean before this case. For a = 1, 3 it is 2, ax is 1 and sxx gains 4
    // - 2 = 2, the sum of squares about the new mean 2.
    const double dx = a[i - 1] - mx;
    const double dy = b[i - 1] - my;
    const double ax = dx / i;
    const double ay = dy / i;
    mx += ax;
    my += ay;
    sxx += dx * dx - ax * dx;
    syy += dy * dy - ay * dy;
    sxy += dx * dy - dx * ay;
  }
  if (!(sxx > 0.0) || !(syy > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  return sxy / std::sqrt(sxx * syy);
}

}  // namespace kav
