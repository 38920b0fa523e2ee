// Order statistics and robust summaries: sorts, quantiles, hinges and fences, mean and SD,
// biweight location and the Minkowski distance. Vectors are pointers to value 1 (see header).
#include "kernel/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "records/session_records.h"

namespace kav {

namespace {

// Position v (1-based, not yet truncated) held to 1..n; truncation toward zero inside.
int held_position(double v, int n) {
  if (!(v >= 1.0)) return 1;
  if (v >= static_cast<double>(n)) return n;
  return static_cast<int>(v);
}

// The mean of values a and b (1-based positions of x).
float mean_of_positions(const float* x, int a, int b) {
  return static_cast<float>(0.5 * (static_cast<double>(x[a - 1]) + static_cast<double>(x[b - 1])));
}

// |d|^p by repeated squaring in double; p = 0 gives 1, p < 0 the reciprocal of |d|^-p.
double integer_power(double d, int p) {
  double base = std::fabs(d);
  unsigned long long e = p < 0 ? static_cast<unsigned long long>(-static_cast<long long>(p))
                               : static_cast<unsigned long long>(p);
  double result = 1.0;
  while (e != 0) {
    if (e & 1U) result *= base;
    e >>= 1U;
    if (e != 0) base *= base;
  }
  return p < 0 ? 1.0 / result : result;
}

// (1/n) * sum |x(i) - t|.
double mean_absolute_deviation(const float* x, int n, double t) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += std::fabs(static_cast<double>(x[i]) - t);
  return sum / n;
}

}  // namespace

// Each pass moves value j + gap down its gap chain while the value before it is strictly
// greater: the chain of swaps, done as one shift and one store.
void sort_values(float* x, int n) {
  if (n > 1) std::sort(x, x + n);
}

void shell_sort_real(float* x, int n) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int j = gap; j < n; ++j) {
      const float moving = x[j];
      int i = j;
      for (; i >= gap && x[i - gap] > moving; i -= gap) x[i] = x[i - gap];
      x[i] = moving;
    }
  }
}

void sort_index(int init, int n, int capacity, const float* keys, int descending, std::int32_t* index) {
  if (n <= 0) return;
  bool start_plain = init == 0;
  const int limit = capacity >= n ? capacity : n;
  for (int i = 0; i < n && !start_plain; ++i) {
    if (index[i] < 1 || index[i] > limit) start_plain = true;
  }
  if (start_plain) {
    for (int i = 0; i < n; ++i) index[i] = i + 1;
  }
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int j = gap; j < n; ++j) {
      const std::int32_t moving = index[j];
      const float key = keys[moving - 1];
      int i = j;
      for (; i >= gap; i -= gap) {
        const float before = keys[index[i - gap] - 1];
        if (!(descending == 0 ? key < before : key > before)) break;
        index[i] = index[i - gap];
      }
      index[i] = moving;
    }
  }
}

float quantile(float* x, int n, float p) {
  shell_sort_real(x, n);
  return quantile_sorted(x, n, p);
}

float quantile_sorted(const float* x, int n, float p) {
  if (n <= 0) return 0.0f;
  const double np = static_cast<double>(n) * static_cast<double>(p);
  return mean_of_positions(x, held_position(np + 0.75, n), held_position(np + 1.0, n));
}

float quantile_selected(float* x, int n, float p) {
  if (n <= 0) return 0.0f;
  const double np = static_cast<double>(n) * static_cast<double>(p);
  const int a = held_position(np + 0.75, n);
  const int b = held_position(np + 1.0, n);
  std::nth_element(x, x + (a - 1), x + n);
  // Position b (a or a + 1) holds the smallest value after position a.
  if (b > a) std::nth_element(x + a, x + (b - 1), x + n);
  return mean_of_positions(x, a, b);
}

double quantile(double* x, int n, double p) {
  if (n <= 0) return 0.0;
  std::sort(x, x + n);
  const double np = static_cast<double>(n) * p;
  return 0.5 * (x[held_position(np + 0.75, n) - 1] + x[held_position(np + 1.0, n) - 1]);
}

void hinges(int sorted, float* x, int n, float& lower, float& upper) {
  if (n <= 0) {
    lower = upper = 0.0f;
    return;
  }
  if (sorted == 0) shell_sort_real(x, n);
  const int f = (n + 1) / 2;
  const int g = f / 2;
  lower = mean_of_positions(x, g + 1, f - g);
  upper = mean_of_positions(x, n + 1 - (f - g), n - g);
}

void hinges_and_fences(int sorted, float* x, int n, float* out) {
  float lower = 0.0f;
  float upper = 0.0f;
  hinges(sorted, x, n, lower, upper);
  const double hl = lower;
  const double hu = upper;
  const double spread = hu - hl;
  const double f1 = session_settings.inner_fence_factor;
  const double f2 = session_settings.outer_fence_factor;
  out[LOWER_HINGE - 1] = lower;
  out[UPPER_HINGE - 1] = upper;
  out[LOWER_INNER_FENCE - 1] = static_cast<float>(hl - f1 * spread);
  out[UPPER_INNER_FENCE - 1] = static_cast<float>(hu + f1 * spread);
  out[LOWER_OUTER_FENCE - 1] = static_cast<float>(hl - f2 * spread);
  out[UPPER_OUTER_FENCE - 1] = static_cast<float>(hu + f2 * spread);
}

void mean_and_variance(const float* x, int n, double& mean, double& variance) {
  mean = 0.0;
  variance = 0.0;
  if (n <= 0) return;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += x[i];
  mean = sum / n;
  double squares = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = static_cast<double>(x[i]) - mean;
    squares += d * d;
  }
  variance = squares / n;
}

float mean_and_sd(float& sd, const float* x, int n) {
  sd = 0.0f;
  if (n <= 0) return 0.0f;
  if (n == 1) return x[0];
  double mean = 0.0;
  double variance = 0.0;
  mean_and_variance(x, n, mean, variance);
  sd = static_cast<float>(std::sqrt(variance));
  return static_cast<float>(mean);
}

void biweight_location(float* x, float& estimate, int n, float c, float tolerance, float* weights) {
  if (n <= 0) {
    estimate = 0.0f;
    return;
  }
  estimate = quantile(x, n, 0.5f);
  double scale = mean_absolute_deviation(x, n, estimate);
  if (scale == 0.0) {
    // All values equal the median: each sits at the estimate with full weight.
    for (int i = 0; i < n; ++i) weights[i] = 1.0f;
    return;
  }
  const double tol = tolerance;
  for (int step = 1; step <= BIWEIGHT_MAX_STEPS; ++step) {
    const double t_old = estimate;
    const double width = static_cast<double>(c) * scale;
    double weight_sum = 0.0;
    double weighted_sum = 0.0;
    for (int i = 0; i < n; ++i) {
      double w = 0.0;
      if (width != 0.0) {
        const double u = (static_cast<double>(x[i]) - t_old) / width;
        if (u * u <= 1.0) w = (1.0 - u * u) * (1.0 - u * u);
      }
      weights[i] = static_cast<float>(w);
      weight_sum += w;
      weighted_sum += w * static_cast<double>(x[i]);
    }
    // No value within reach of the estimate: the last estimate stands.
    if (!(weight_sum > 0.0)) return;
    estimate = static_cast<float>(weighted_sum / weight_sum);
    const double t_new = estimate;
    const double change = t_old == 0.0 ? std::fabs(t_new) : std::fabs(1.0 - t_new / t_old);
    if (!(change > tol)) return;
    scale = mean_absolute_deviation(x, n, t_new);
  }
}

float minkowski_distance(const float* x, const float* y, int n, int p, int r) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += integer_power(static_cast<double>(x[i]) - static_cast<double>(y[i]), p);
  const float root = r == 0 ? std::numeric_limits<float>::infinity() : 1.0f / static_cast<float>(r);
  return static_cast<float>(std::pow(sum, static_cast<double>(root)));
}

}  // namespace kav
