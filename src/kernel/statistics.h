// The statistics kernel: order statistics and robust summaries of one vector (or two). Every
// analysis takes its quantiles, hinges, fences, mean and SD, biweight, distances and sorts from
// here. The routines keep no state, write no output and report no errors; the only globals they
// read are the fence factors of `session_settings`, at every call.
//
// Vectors: every vector argument is a pointer to its first value followed by n values, so x[0]
// holds value 1 of the 1-based numbering (callers pass `&v[1]` of a 1-based std::array).
// Index vectors hold 1-based positions. n is at most MCAS in every caller; n <= 0 is accepted
// and reads and writes nothing.
//
// Precision: values are float; sums are accumulated in double and rounded when stored.
// The routines that sort (`quantile`, `hinges` and `hinges_and_fences` with sorted = 0,
// `biweight_location`) leave x ascending as `sort_values` does, and do no sorting work on data
// in order already; pass a scratch copy when the order matters.
#pragma once

#include <cstdint>

namespace kav {

// Positions in the six-value result of `hinges_and_fences` (1-based, as the result vector).
enum FenceIndex : int {
  LOWER_HINGE = 1,
  UPPER_HINGE = 2,
  LOWER_INNER_FENCE = 3,
  UPPER_INNER_FENCE = 4,
  LOWER_OUTER_FENCE = 5,
  UPPER_OUTER_FENCE = 6,
};
constexpr int FENCE_VALUES = 6;

// Most iterations of `biweight_location`; the estimate reached then is returned.
constexpr int BIWEIGHT_MAX_STEPS = 100;

// Sorts x(1..n) ascending in place by a Shell sort with the gaps n/2, n/4, ..., 1. Equal values
// are never swapped, so sorted or all-equal data are left untouched (and cost one pass over x).
void shell_sort_real(float* x, int n);

// Sorts x(1..n) ascending in place, leaving exactly what shell_sort_real leaves (signs of zero
// included): one pass over x when it is in order already, else a radix sort in O(n) (the Shell
// sort's passes only for data with NaN or with both 0 and -0).
void sort_values(float* x, int n);

// Orders index(1..n) so that keys(index(1)), keys(index(2)), ... ascend (descending = 0) or
// descend (descending != 0); keys are not moved. init = 0 starts from index(i) = i; otherwise
// the index's current contents are re-sorted. capacity is the length of keys: a starting entry
// outside 1..capacity (or 1..n when capacity < n) makes the sort start from index(i) = i.
// Same gapped passes as `shell_sort_real`, so equal keys may change their relative order.
void sort_index(int init, int n, int capacity, const float* keys, int descending, std::int32_t* index);

// The two ends of the ascending order of sort_index(0, n, n, keys, 0, index): index(1..low) and
// index(n - high + 1..n) receive what that sort leaves there, the order of equal keys included;
// the entries between are left without meaning. sorted(1..n) holds the keys ascending (as
// sort_values leaves them). One pass over the keys when the keys at the ends are distinct; the
// passes of sort_index with the keys between the ends taken as one when they are not.
void sort_index_ends(int n, const float* keys, const float* sorted, int low, int high, std::int32_t* index);

// The p-quantile of x(1..n): with m = n*p (formed in double), positions a = int(m + 0.75) and
// b = int(m + 1), each held to 1..n, give 0.5 * (x(a) + x(b)). So p = 0.5 is the median;
// p below 0.25/n gives x(1) and p >= 1 gives x(n). n <= 0 gives 0. `quantile` sorts x first;
// `quantile_sorted` takes an x already ascending and gives the identical value.
float quantile(float* x, int n, float p);
float quantile_sorted(const float* x, int n, float p);
// The value of `quantile` for values without NaN, found by selection in O(n): x is reordered,
// not sorted. For callers that need one quantile of many long vectors.
float quantile_selected(float* x, int n, float p);
// The same p-quantile of double values, for fits carried out in double; sorts x first.
double quantile(double* x, int n, double p);

// Tukey's hinges: with f = (n + 1) / 2 and g = f / 2, lower = 0.5 * (x(g + 1) + x(f - g)) and
// upper = 0.5 * (x(n + 1 - (f - g)) + x(n - g)), the hinge at depth (f + 1) / 2 from each end.
// Sorts x first when sorted is 0. n <= 0 gives 0 and 0.
void hinges(int sorted, float* x, int n, float& lower, float& upper);

// The hinges and the fences at `inner_fence_factor` and `outer_fence_factor` times the
// H-spread outside them, into out(1..6) in the order of FenceIndex. Sorts x first when sorted
// is 0. n <= 0 gives six zeros.
void hinges_and_fences(int sorted, float* x, int n, float* out);

// The mean of x(1..n), returned; sd receives the standard deviation with divisor n (population
// form), by the two-pass formula in double, both narrowed by narrowed_real. n = 1 gives x(1) and 0;
// n <= 0 gives 0 and 0.
float mean_and_sd(float& sd, const float* x, int n);

// The mean and the variance with divisor n of x(1..n), both in double and by two passes (the sum
// of squared deviations from the mean), for callers that go on computing with them. n <= 0 gives
// 0 and 0.
void mean_and_variance(const float* x, int n, double& mean, double& variance);

// Tukey's biweight location of x(1..n) with tuning constant c: starts at the median (sorting x),
// then iterates T = sum(w*x) / sum(w) with w = (1 - u^2)^2 for |u| <= 1 and 0 beyond, where
// u = (x - T) / (c * S) and S is the mean absolute deviation about the latest T. Stops when the
// relative change (the absolute change when T is 0) is at most tolerance, after
// BIWEIGHT_MAX_STEPS steps, or when no value has weight left; estimate receives the last T and
// weights(1..n) the weights of the last step, in the sorted order of x. When all values are
// equal (S = 0) the estimate is the median and every weight 1. n <= 0 gives estimate 0.
void biweight_location(float* x, float& estimate, int n, float c, float tolerance, float* weights);

// (sum of |x(i) - y(i)|^p)^(1/r): the integer power p (0 gives 1 per term, negative the
// reciprocal) and the real root 1/r. p = r = 1 is the city-block and p = r = 2 the Euclidean
// distance. r = 0 takes 1/r as +infinity.
float minkowski_distance(const float* x, const float* y, int n, int p, int r);
// The same distance in double, before it is narrowed to a float.
double minkowski_distance_whole(const float* x, const float* y, int n, int p, int r);

// The sum of x(1..n) in case order in double, each addition's rounding carried apart (values near
// the ends of the float range that cancel leave the small ones whole). n <= 0 gives 0.
double compensated_sum(const float* x, int n);
// The sum (compensated_sum) and the sum of squares of x(1..n) in case order, accumulated in double
// (left to the caller to round). n <= 0 gives 0 and 0.
void value_sums(const float* x, int n, double& sum, double& squares);

// Pearson's product-moment correlation of the n pairs (x(i), y(i)) from the five raw sums,
// accumulated in double: (n Sxy - Sx Sy) / sqrt((n Sxx - Sx^2)(n Syy - Sy^2)). The denominator
// is not tested: a constant vector gives the non-finite quotient (and raises its floating-point
// exception).
double product_moment_correlation(const float* x, const float* y, int n);

}  // namespace kav
