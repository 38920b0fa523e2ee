// Tukey's jackknife of a correlation over leave-one-group-out subsets, on Fisher's z scale.
#pragma once

#include <span>

namespace kav {

// Groups of the jackknife of n cases asked for g groups (2 <= g <= n): group size m = n div g and
// G = n div m groups; group k is cases (k - 1) m + 1 .. k m, and the trailing n - G m cases are in
// every subset.
struct JackknifeGroups {
  int size = 0;   // m
  int count = 0;  // G
};
JackknifeGroups jackknife_groups(int n, int g);

// The cases (from 1, ascending) of subset k (1..G), all cases but group k, into cases[0..];
// returns their number, n - m.
int jackknife_subset_cases(int n, int g, int k, std::span<int> cases);

// Fisher's z with the guard of the jackknife: 0.5 ln((1 + r) / ((1 - r) + 0.001)); r = -1 (within
// 1.0E-6, the rounding of a REAL coefficient) is taken as -z(1).
double fisher_z(double r);

// rjack of the pair x[0..n-1], y[0..n-1] whose whole-sample coefficient is r0: the mean of the
// pseudo-values G z(r0) - (G - 1) z(r_k) over the subsets, back through tanh. Subset moments are
// the sample's minus the left-out group's, about the sample means, in double. Status 0, or 1
// when x and 2 when y has no spread in a subset (rjack unchanged).
int jackknife_by_groups(int n, const float* x, const float* y, int g, float r0, float& rjack);

// Pearson's r of the k pairs (a[i], b[i]) by one-pass updating of the means and sums, in double;
// NaN when either has no spread.
double jackknife_one_subset(int k, const float* a, const float* b);

}  // namespace kav
