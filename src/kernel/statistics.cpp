// Order statistics and robust summaries: sorts, quantiles, hinges and fences, mean and SD,
// biweight location and the Minkowski distance. Vectors are pointers to value 1 (see header).
#include "kernel/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {

namespace {

// Position v (1-based, not yet truncated) held to 1..n; truncation toward zero inside.
int held_position(double v, int n) {
  if (!(v >= 1.0)) return 1;
  if (v >= static_cast<double>(n)) return n;
  return static_cast<int>(v);
}

// The mean of values a and b (1-based positions of x), narrowed by the float rule: the mean of
// two small values can be a denormal, which is no exception of the command.
float mean_of_positions(const float* x, int a, int b) {
  return narrowed_real(0.5 * (static_cast<double>(x[a - 1]) + static_cast<double>(x[b - 1])));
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

// True when x(1..n) ascends and compares throughout (no NaN), so that no pass would move a value.
bool in_order(const float* x, int n) {
  for (int i = 1; i < n; ++i) {
    if (!(x[i - 1] <= x[i])) return false;
  }
  return true;
}

// The passes of the Shell sort with the gaps n/2, n/4, ..., 1: each moves entry j down its gap
// chain while the entry before it is greater (one shift and one store), so every pass sorts each
// chain as a stable sort would, and equal entries are never swapped.
template <typename T, typename Greater>
void gapped_passes(T* x, int n, Greater greater) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int j = gap; j < n; ++j) {
      if (!greater(x[j - gap], x[j])) continue;
      const T moving = x[j];
      int i = j;
      do {
        x[i] = x[i - gap];
        i -= gap;
      } while (i >= gap && greater(x[i - gap], moving));
      x[i] = moving;
    }
  }
}

using ByteCounts = std::array<std::array<std::uint32_t, 256>, 4>;

// Sorts the order words x(0..n-1) ascending, one byte at a time from the lowest (no comparisons,
// so no branch that the data decide), counts holding how often each value of each byte occurs,
// and writes the floats of the sorted words to out; buffer holds n words. A byte that every word
// shares costs no pass.
void radix_sort(std::uint32_t* x, std::uint32_t* buffer, std::size_t n, ByteCounts& counts, float* out) {
  int last = -1;
  for (std::size_t b = 0; b < 4; ++b) {
    if (counts[b][(x[0] >> (8 * b)) & 0xFFu] != n) last = static_cast<int>(b);
  }
  auto put = [out](std::size_t at, std::uint32_t word) { out[at] = float_of_order_word(word); };
  if (last < 0) {
    for (std::size_t i = 0; i < n; ++i) put(i, x[i]);
    return;
  }
  std::uint32_t* from = x;
  std::uint32_t* to = buffer;
  for (std::size_t b = 0; b <= static_cast<std::size_t>(last); ++b) {
    // A local copy: the stores into to cannot touch it, so it stays in place through the pass.
    std::array<std::uint32_t, 256> count = counts[b];
    const unsigned shift = static_cast<unsigned>(8 * b);
    if (count[(from[0] >> shift) & 0xFFu] == n) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& c : count) {
      const std::uint32_t here = c;
      c = start;
      start += here;
    }
    if (b == static_cast<std::size_t>(last)) {
      for (std::size_t i = 0; i < n; ++i) put(count[(from[i] >> shift) & 0xFFu]++, from[i]);
      return;
    }
    for (std::size_t i = 0; i < n; ++i) to[count[(from[i] >> shift) & 0xFFu]++] = from[i];
    std::swap(from, to);
  }
}

// An index entry packed with its key's label: the label in the high half, the entry in the low.
std::uint64_t pack_item(std::uint32_t label, std::int32_t entry) {
  return (static_cast<std::uint64_t>(label) << 32) | static_cast<std::uint32_t>(entry);
}
std::int32_t item_entry(std::uint64_t item) {
  return static_cast<std::int32_t>(item & 0xFFFFFFFFu);
}
// The label of before is greater than that of moving (a function object, so that the passes
// compare inline).
constexpr auto key_greater = [](std::uint64_t before, std::uint64_t moving) {
  return before > (moving | 0xFFFFFFFFu);
};

// x / g and x % g for every x below 2^16 by one multiplication: with m = ceil(2^32 / g) the error
// of x * m / 2^32 against x / g stays below 1 / g, so the floor is exact (g < 2^16).
struct Divisor {
  explicit Divisor(std::uint32_t g)
      : g_(g), m_((std::uint64_t{1} << 32) / g + ((std::uint64_t{1} << 32) % g != 0)) {}
  std::uint32_t quotient(std::uint32_t x) const { return static_cast<std::uint32_t>((x * m_) >> 32); }
  std::uint32_t remainder(std::uint32_t x) const { return x - quotient(x) * g_; }

 private:
  std::uint32_t g_;
  std::uint64_t m_;
};

// The passes of sort_index_ends's tied case, following the entries of the ends only. A pass of
// gap g sorts each gap chain stably by label: in its chain the low entries take the first places
// in label order (equal labels in chain order), the high entries the last places, and the entries
// between, which share one label, fill the places left. The end entries are kept in label order,
// equal labels in place order; walked in that order each chain's entries come in the order they
// take, so a pass is one walk with a count per chain, and afterwards only the runs of equal labels
// are put back in place order. Costs a walk of the end entries per pass instead of a pass over
// all n; n < 2^16.
constexpr int MOST_FOLLOWED = 0xFFFF;

struct FollowedEntry {
  std::uint32_t place;  // 0-based place in the index
  std::int32_t entry;
};

template <typename IsEnd>
void follow_end_entries(int n, const float* keys, int lows, int low, int high, IsEnd is_end,
                        std::int32_t* index) {
  // The end entries by key, equal keys by entry: the words of the keys (0 for -0, which compares
  // equal to 0) above the entries.
  std::vector<std::uint64_t> by_key;
  for (int i = 0; i < n; ++i) {
    const float v = keys[i];
    if (!is_end(v)) continue;
    const float same = v == 0.0f ? 0.0f : v;
    by_key.push_back(static_cast<std::uint64_t>(float_order_word(same)) << 32 |
                     static_cast<std::uint32_t>(i));
  }
  std::sort(by_key.begin(), by_key.end());
  const std::size_t count = by_key.size();
  const auto first_high = static_cast<std::size_t>(lows);  // the low entries come first
  std::vector<FollowedEntry> ends(count);
  // Runs of two or more equal keys: [start, end) in ends.
  std::vector<std::pair<std::size_t, std::size_t>> ties;
  for (std::size_t k = 0; k < count;) {
    std::size_t e = k + 1;
    while (e < count && (by_key[e] >> 32) == (by_key[k] >> 32)) ++e;
    if (e - k > 1) ties.emplace_back(k, e);
    for (; k < e; ++k) {
      const auto i = static_cast<std::uint32_t>(by_key[k] & 0xFFFFFFFFu);
      ends[k] = FollowedEntry{i, static_cast<std::int32_t>(i + 1)};
    }
  }
  const auto size = static_cast<std::uint32_t>(n);
  std::vector<std::uint32_t> lows_taken(size / 2 + 1, 0);
  std::vector<std::uint32_t> highs_in(size / 2 + 1, 0);
  for (std::uint32_t gap = size / 2; gap > 0; gap /= 2) {
    const Divisor by_gap(gap);
    for (std::size_t k = first_high; k < count; ++k) ++highs_in[by_gap.remainder(ends[k].place)];
    for (std::size_t k = 0; k < first_high; ++k) {
      const std::uint32_t chain = by_gap.remainder(ends[k].place);
      ends[k].place = chain + gap * lows_taken[chain]++;
    }
    for (std::size_t k = first_high; k < count; ++k) {
      const std::uint32_t chain = by_gap.remainder(ends[k].place);
      const std::uint32_t length = by_gap.quotient(size - 1 - chain) + 1;
      // The chain's high entries end it; highs_in counts down the ones still to place.
      ends[k].place = chain + gap * (length - highs_in[chain]--);
    }
    for (std::size_t k = 0; k < first_high; ++k) lows_taken[by_gap.remainder(ends[k].place)] = 0;
    for (const auto& [a, b] : ties)
      std::sort(ends.begin() + static_cast<std::ptrdiff_t>(a), ends.begin() + static_cast<std::ptrdiff_t>(b),
                [](const FollowedEntry& x, const FollowedEntry& y) { return x.place < y.place; });
  }
  for (const FollowedEntry& e : ends) {
    const auto at = static_cast<int>(e.place);
    if (at < low || at >= n - high) index[at] = e.entry;
  }
}

}  // namespace

void shell_sort_real(float* x, int n) {
  if (in_order(x, n)) return;
  gapped_passes(x, n, [](float before, float moving) { return before > moving; });
}

void sort_values(float* x, int n) {
  if (in_order(x, n)) return;
  const auto size = static_cast<std::size_t>(n);
  // Every word is written before it is read: no clearing.
  const auto words = std::make_unique_for_overwrite<std::uint32_t[]>(2 * size);
  ByteCounts counts{};
  bool not_a_number = false;
  bool negative_zero = false;
  bool positive_zero = false;
  for (std::size_t i = 0; i < size; ++i) {
    std::uint32_t b = 0;
    std::memcpy(&b, x + i, sizeof b);
    not_a_number |= (b & 0x7FFFFFFFu) > 0x7F800000u;
    negative_zero |= b == 0x80000000u;
    positive_zero |= b == 0u;
    const std::uint32_t w = float_order_word(x[i]);
    words[i] = w;
    for (std::size_t k = 0; k < 4; ++k) ++counts[k][(w >> (8 * k)) & 0xFFu];
  }
  // Values that compare equal without being the same (0 and -0), and values that compare with
  // nothing: their order is the Shell sort's own. Otherwise values that compare equal are the
  // same, and there is one ascending order only.
  if (not_a_number || (negative_zero && positive_zero)) {
    gapped_passes(x, n, [](float before, float moving) { return before > moving; });
    return;
  }
  radix_sort(words.get(), words.get() + size, size, counts, x);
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
  gapped_passes(index, n, [keys, descending](std::int32_t before, std::int32_t moving) {
    return descending == 0 ? keys[moving - 1] < keys[before - 1] : keys[moving - 1] > keys[before - 1];
  });
}

void sort_index_ends(int n, const float* keys, const float* sorted, int low, int high, std::int32_t* index) {
  if (n <= 0) return;
  low = std::clamp(low, 0, n);
  high = std::clamp(high, 0, n);
  const bool comparable = std::none_of(keys, keys + n, [](float v) { return v != v; });
  const float* end = sorted + n;
  // Keys up to the low-th and from the (n - high + 1)-th in order, with the keys equal to them.
  const float low_key = low > 0 ? sorted[low - 1] : 0.0f;
  const float high_key = high > 0 ? sorted[n - high] : 0.0f;
  const int lows = low > 0 ? static_cast<int>(std::upper_bound(sorted, end, low_key) - sorted) : 0;
  const int highs = high > 0 ? static_cast<int>(end - std::lower_bound(sorted, end, high_key)) : 0;
  if (!comparable || low + high >= n || lows + highs > n) {
    sort_index(0, n, n, keys, 0, index);
    return;
  }
  auto is_low = [&](float v) { return low > 0 && v <= low_key; };
  auto is_high = [&](float v) { return high > 0 && v >= high_key; };
  // The first place of v among the sorted keys from..to: its rank when it is the only one.
  auto place = [sorted, n](float v, int from, int to) {
    return std::min(static_cast<int>(std::lower_bound(sorted + from, sorted + to, v) - sorted), n - 1);
  };
  const bool distinct = lows == low && highs == high &&
                        std::adjacent_find(sorted, sorted + low) == sorted + low &&
                        std::adjacent_find(end - high, end) == end;
  if (distinct) {
    for (int i = 0; i < n; ++i) {
      const float v = keys[i];
      if (is_low(v))
        index[place(v, 0, low)] = i + 1;
      else if (is_high(v))
        index[place(v, n - high, n)] = i + 1;
    }
    return;
  }
  // Equal keys at an end: the passes of sort_index with every key between the ends taken as one
  // and the same. The entries of the ends move exactly as in the passes over all keys, since a
  // pass orders each gap chain as a stable sort would and the keys between only ever fill the
  // same places of a chain.
  if (16 * (lows + highs) <= n && n <= MOST_FOLLOWED) {
    follow_end_entries(
        n, keys, lows, low, high, [&](float v) { return is_low(v) || is_high(v); }, index);
    return;
  }
  std::vector<std::uint64_t> items(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float v = keys[i];
    int label = lows;
    if (is_low(v)) label = place(v, 0, lows);
    if (is_high(v)) label = place(v, n - highs, n);
    items[static_cast<std::size_t>(i)] = pack_item(static_cast<std::uint32_t>(label), i + 1);
  }
  gapped_passes(items.data(), n, key_greater);
  for (int k = 0; k < n; ++k) {
    if (k < low || k >= n - high) index[k] = item_entry(items[static_cast<std::size_t>(k)]);
  }
}

float quantile(float* x, int n, float p) {
  sort_values(x, n);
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
  if (b == a) return mean_of_positions(x, a, a);
  // Position b = a + 1 takes the smallest value after position a. A scan finds it; only two
  // zeros, whose signs the mean shows, take the order a selection would give them.
  float least = 0.0f;
  float greatest = 0.0f;
  vector_min_max(x + a, n - a, least, greatest);
  if (least == 0.0f && x[a - 1] == 0.0f) {
    std::nth_element(x + a, x + (b - 1), x + n);
    return mean_of_positions(x, a, b);
  }
  return narrowed_real(0.5 * (static_cast<double>(x[a - 1]) + static_cast<double>(least)));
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
  if (sorted == 0) sort_values(x, n);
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
  mean = compensated_sum(x, n) / n;
  // Values with an infinite mean spread without bound: the variance is infinite too.
  if (std::isinf(mean)) {
    variance = std::numeric_limits<double>::infinity();
    return;
  }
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
  sd = narrowed_real(std::sqrt(variance));
  return narrowed_real(mean);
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

double minkowski_distance_whole(const float* x, const float* y, int n, int p, int r) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += integer_power(static_cast<double>(x[i]) - static_cast<double>(y[i]), p);
  const double root = r == 0 ? std::numeric_limits<double>::infinity() : 1.0 / static_cast<double>(r);
  return std::pow(sum, root);
}

float minkowski_distance(const float* x, const float* y, int n, int p, int r) {
  return static_cast<float>(minkowski_distance_whole(x, y, n, p, r));
}

double compensated_sum(const float* x, int n) {
  // Each addition's rounding is carried apart and added at the end: a small value added to one
  // near the end of the float range is not lost when the big ones cancel later.
  double sum = 0.0;
  double carried = 0.0;
  for (int i = 0; i < n; ++i) {
    const double v = x[i];
    const double t = sum + v;
    // An infinite term (an overflowed value) makes the sum infinite, not undefined: no rounding
    // is carried from it.
    if (std::isfinite(t)) carried += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  return std::isfinite(sum) ? sum + carried : sum;
}

void value_sums(const float* x, int n, double& sum, double& squares) {
  sum = compensated_sum(x, n);
  squares = 0.0;
  for (int i = 0; i < n; ++i) {
    const double v = x[i];
    squares += v * v;
  }
}

double product_moment_correlation(const float* x, const float* y, int n) {
  double sx = 0.0;
  double sy = 0.0;
  double sxx = 0.0;
  double syy = 0.0;
  double sxy = 0.0;
  for (int i = 0; i < n; ++i) {
    const double a = x[i];
    const double b = y[i];
    sx += a;
    sy += b;
    sxx += a * a;
    syy += b * b;
    sxy += a * b;
  }
  const double count = n;
  return (count * sxy - sx * sy) / std::sqrt((count * sxx - sx * sx) * (count * syy - sy * sy));
}

}  // namespace kav
