// The running smoothers of SMOOTH.
#include "plots/smooth_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"

namespace kav {
namespace {

constexpr int MESSAGE_CHANNEL = 8;
constexpr int OUT = 1;
constexpr int LARGEST_SPAN = 12;

// Converts the signed positions used here to vector indices without a sign warning; i must not be
// negative, since -1 would wrap to a huge index.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// Σ |a(i) - b(i)| over 1..n. In double: differences of values near the ends of the single range
// lie beyond it.
float total_change(const std::vector<float>& a, const std::vector<float>& b, int n) {
  double d = 0.0;
  for (int i = 1; i <= n; ++i) d += std::fabs(static_cast<double>(a[at(i)]) - b[at(i)]);
  return narrowed_real(d);
}

// Compares the old series in v with the new one in w, so it has to run before take_new_series;
// afterwards both hold the same values and the result would be 0.
float change(const SmoothSeries& s, int n) {
  return total_change(s.v, s.w, n);
}

// Copies s.n values as s.n stands now, so an even span must set the new length first. Element 0 is
// unused and stays as it is.
void take_new_series(SmoothSeries& s) {
  std::copy(s.w.begin() + 1, s.w.begin() + 1 + s.n, s.v.begin() + 1);
}

// The weighted mean of w(i) from v(i - h .. i + h) with the weights listed from v(i - h).
template <std::size_t K>
float weighted(const SmoothSeries& s, int i, const std::array<float, K>& weights) {
  // K is odd, so h values lie on either side of i; the caller must keep i - h >= 1 and i + h <= n.
  const int h = static_cast<int>(K / 2);
  float sum = 0.0f;
  for (std::size_t j = 0; j < K; ++j) sum += weights[j] * s.v[at(i - h + static_cast<int>(j))];
  return sum;
}

// The weights of each span add up to 1, so a constant stretch keeps its level. All are sums of
// powers of two and exact in single precision.
constexpr std::array<float, 3> HANNING_3{0.25f, 0.5f, 0.25f};
constexpr std::array<float, 5> HANNING_5{0.125f, 0.125f, 0.5f, 0.125f, 0.125f};
constexpr std::array<float, 7> HANNING_7{0.125f, 0.125f, 0.125f, 0.25f, 0.125f, 0.125f, 0.125f};
constexpr std::array<float, 9> HANNING_9{0.0625f, 0.0625f, 0.125f,  0.1875f, 0.125f,
                                         0.1875f, 0.125f,  0.0625f, 0.0625f};

// The statistic of v(first .. first + k - 1).
float statistic_of(const SmoothSeries& s, int statistic, int first, int k) {
  std::array<float, LARGEST_SPAN> window{};
  std::copy(s.v.begin() + first, s.v.begin() + first + k, window.begin());
  return window_statistic(statistic, window.data(), k);
}

}  // namespace

// The end-point extrapolation 3a - 2b and the half step 1.5a - 0.5b in single precision; in
// double near the ends of the single range, where they lie beyond it and are infinite without
// a numeric exception.
constexpr float SINGLE_SAFE = 1.0e37f;
bool near_range_end(float a, float b) {
  // Written as a negated "both below" so that a NaN, for which every comparison is false, also
  // counts as near the end.
  return !(std::fabs(a) < SINGLE_SAFE && std::fabs(b) < SINGLE_SAFE);
}
// Continues the line through b and a two steps past a: a + 2(a - b). With a = 4 and b = 3 this
// gives 6.
float end_value(float a, float b) {
  if (near_range_end(a, b)) return narrowed_real(3.0 * static_cast<double>(a) - 2.0 * static_cast<double>(b));
  return 3.0f * a - 2.0f * b;
}
// Goes half a step past a on the same line: a + (a - b) / 2, so a = 4 and b = 2 give 5.
float half_step(float a, float b) {
  if (near_range_end(a, b)) return narrowed_real(1.5 * static_cast<double>(a) - 0.5 * static_cast<double>(b));
  return 1.5f * a - 0.5f * b;
}

namespace {

// The mean of two values, and of values(0 .. k - 1): in single precision, in double near the ends
// of the single range, where a sum can lie beyond it though the mean never does.
float mean_of_two(float a, float b) {
  if (near_range_end(a, b)) return narrowed_real((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
  return (a + b) / 2.0f;
}
float mean_of(const float* values, int k) {
  const bool near_end = std::any_of(values, values + k, [](float v) { return near_range_end(v, 0.0f); });
  if (near_end) {
    double sum = 0.0;
    for (int i = 0; i < k; ++i) sum += values[i];
    return narrowed_real(sum / k);
  }
  float sum = 0.0f;
  for (int i = 0; i < k; ++i) sum += values[i];
  return sum / static_cast<float>(k);
}

}  // namespace

// Orders a and b, caps b at c, then takes the larger of the two. For 5, 1, 3: a = 1, b = 5, b
// drops to 3, result 3.
float median_of_three(float a, float b, float c) {
  if (a > b) std::swap(a, b);
  if (b > c) b = c;
  return a > b ? a : b;
}

float window_statistic(int statistic, float* values, int k) {
  if (statistic == WINDOW_MEAN) return mean_of(values, k);
  shell_sort_real(values, k);
  // With an odd k the three medians coincide. They differ only for an even k: sorted 1, 2, 5, 9
  // give low 2, high 5 and median 3.5.
  if (k % 2 == 1) return values[k / 2];
  const float low = values[k / 2 - 1];
  const float high = values[k / 2];
  if (statistic == WINDOW_HIGH_MEDIAN) return high;
  if (statistic == WINDOW_LOW_MEDIAN) return low;
  return mean_of_two(low, high);
}

void apply_end_rule(SmoothSeries& s, int mode) {
  if (mode == END_RULE_NEVER || (mode == END_RULE_IF_ALWAYS && s.always == 0) || s.n < 3) return;
  auto& v = s.v;
  const int n = s.n;
  // The end value becomes the median of itself, its neighbour and the extrapolation from the next
  // two. For 9, 4, 3 that is the median of 9, 4 and 6, so v(1) becomes 6.
  v[1] = median_of_three(v[1], v[2], end_value(v[2], v[3]));
  v[at(n)] = median_of_three(v[at(n)], v[at(n - 1)], end_value(v[at(n - 1)], v[at(n - 2)]));
  // Kept for run_span_smoother, which appends lastv when an even span lengthens the series.
  s.lastv = v[at(n)];
}

void running_median_3(SmoothSeries& s) {
  const auto& v = s.v;
  auto& w = s.w;
  const int n = s.n;
  w[1] = v[1];
  w[at(n)] = v[at(n)];
  // The local variant reads two values on each side of i, which needs at least five values;
  // shorter series take the plain medians.
  if (s.local == 0 || n < 5) {
    for (int i = 2; i <= n - 1; ++i) w[at(i)] = median_of_three(v[at(i - 1)], v[at(i)], v[at(i + 1)]);
  } else {
    w[2] = median_of_three(v[1], v[2], v[3]);
    w[at(n - 1)] = median_of_three(v[at(n - 2)], v[at(n - 1)], v[at(n)]);
    for (int i = 3; i <= n - 2; ++i) {
      const float m1 = median_of_three(v[at(i - 1)], v[at(i)], v[at(i + 1)]);
      // m2 and m3 ask what the left and right side alone suggest for i, by a half step outward
      // from each. In 1, 2, 5, 2, 1 the plain median m1 cuts the peak to 2, while m2 and m3 are
      // 2.5, so the peak keeps 2.5.
      const float m2 = median_of_three(v[at(i - 1)], half_step(v[at(i - 1)], v[at(i - 2)]), v[at(i)]);
      const float m3 = median_of_three(v[at(i + 1)], half_step(v[at(i + 1)], v[at(i + 2)]), v[at(i)]);
      w[at(i)] = median_of_three(m1, m2, m3);
    }
  }
  // Measured before the end rule, so d covers the medians alone.
  s.d = change(s, n);
  take_new_series(s);
  apply_end_rule(s, END_RULE_IF_ALWAYS);
}

bool repeated_median_3(SmoothSeries& s) {
  // Copied from element 0 so that positions 1..n match those of v in total_change.
  const std::vector<float> input(s.v.begin(), s.v.begin() + 1 + s.n);
  bool converged = false;
  for (int pass = 1; pass <= std::max(s.n, 1); ++pass) {
    running_median_3(s);
    // Here d is the change of this one pass; after the loop it is overwritten with the change
    // against the input, end rule included. Without convergence the series still holds the result
    // of the last pass.
    if (s.d <= s.thr) {
      converged = true;
      break;
    }
  }
  s.d = total_change(input, s.v, s.n);
  return converged;
}

int hanning(SmoothSeries& s, int span) {
  const int n = s.n;
  // The span-7 windows of K at positions 4 and n - 3 need seven values.
  if (n < 3 || (span == 9 && n < 7)) {
    write_message(83, "Sequence too short, cannot smooth");
    return 1;
  }
  auto& w = s.w;
  w[1] = s.v[1];
  w[at(n)] = s.v[at(n)];
  if (span == 3) {
    for (int i = 2; i <= n - 1; ++i) w[at(i)] = weighted(s, i, HANNING_3);
  } else {
    // Windows shrink towards the ends. For span 9 and n = 9, positions 1 and 9 are copied, 2 and 8
    // use span 3, 3 and 7 span 5, 4 and 6 span 7, and only 5 the full span.
    w[2] = weighted(s, 2, HANNING_3);
    w[at(n - 1)] = weighted(s, n - 1, HANNING_3);
    if (span == 5) {
      for (int i = 3; i <= n - 2; ++i) w[at(i)] = weighted(s, i, HANNING_5);
    } else {
      w[3] = weighted(s, 3, HANNING_5);
      w[at(n - 2)] = weighted(s, n - 2, HANNING_5);
      if (span == 7) {
        for (int i = 4; i <= n - 3; ++i) w[at(i)] = weighted(s, i, HANNING_7);
      } else {
        w[4] = weighted(s, 4, HANNING_7);
        w[at(n - 3)] = weighted(s, n - 3, HANNING_7);
        for (int i = 5; i <= n - 4; ++i) w[at(i)] = weighted(s, i, HANNING_9);
      }
    }
  }
  s.d = change(s, n);
  take_new_series(s);
  return 0;
}

void split_plateaus(SmoothSeries& s) {
  const auto& v = s.v;
  auto& w = s.w;
  const int n = s.n;
  // Positions outside a split plateau carry over unchanged. Tests and replacements read v only, so
  // an earlier split does not influence a later one.
  std::copy(v.begin() + 1, v.begin() + 1 + n, w.begin() + 1);
  for (int i = 2; i <= n - 2; ++i) {
    if (v[at(i)] != v[at(i + 1)]) continue;
    const bool rising = v[at(i - 1)] <= v[at(i)] && v[at(i + 1)] <= v[at(i + 2)];
    const bool falling = v[at(i)] <= v[at(i - 1)] && v[at(i + 2)] <= v[at(i + 1)];
    // Only a two-point peak or valley is split. A flat step in a rise or fall stays, and so does a
    // run of three or more equal values, since equality satisfies one of the two tests.
    if (rising || falling) continue;
    if (i == 2) {
      w[2] = v[1];
      if (n >= 5) w[3] = median_of_three(v[3], v[4], end_value(v[4], v[5]));
    } else if (i <= n - 3) {
      // Each half is treated as the end point of its own side. In 1, 2, 6, 6, 3, 3 the left 6
      // becomes the median of 6, 2, 4, that is 4, and the right 6 the median of 6, 3, 3, that is
      // 3.
      w[at(i)] = median_of_three(v[at(i)], v[at(i - 1)], end_value(v[at(i - 1)], v[at(i - 2)]));
      w[at(i + 1)] = median_of_three(v[at(i + 1)], v[at(i + 2)], end_value(v[at(i + 2)], v[at(i + 3)]));
    } else {
      w[at(n - 1)] = v[at(n)];
      if (n >= 5)
        w[at(n - 2)] = median_of_three(v[at(n - 2)], v[at(n - 3)], end_value(v[at(n - 3)], v[at(n - 4)]));
    }
  }
  s.d = change(s, n);
  take_new_series(s);
}

int run_smoother_by_mode(SmoothSeries& s, int median_mode, char c) {
  if (median_mode < WINDOW_MEDIAN || median_mode > WINDOW_MEAN) {
    put_text(2, "prog. error. in median mode");
    return 1;
  }
  return run_span_smoother(s, median_mode, c);
}

int run_span_smoother(SmoothSeries& s, int statistic, char c) {
  int k = 0;
  if (c == get_special_character(1)) {
    k = LARGEST_SPAN;
  } else if (c >= '0' && c <= '9') {
    k = c - '0';
  }
  // k is still 0 for any character that is neither a digit nor the special one, so this also
  // rejects those along with 0 and 1.
  if (k < 2) {
    put_text(-MESSAGE_CHANNEL, "incorrect smoother specification:");
    put_text(MESSAGE_CHANNEL, std::string_view(&c, 1));
    return 1;
  }
  const int n = s.n;
  if (n < k) {
    write_message(83, "Sequence too short, cannot smooth");
    return 1;
  }
  const auto& v = s.v;
  auto& w = s.w;
  // Positions that no window below reaches, such as 1 and n for an odd span, keep their old value.
  std::copy(v.begin() + 1, v.begin() + 1 + n, w.begin() + 1);
  if (k == 2) {
    for (int i = 2; i <= n - 1; ++i) {
      const float a = v[at(i)];
      const float b = v[at(i + 1)];
      if (statistic == WINDOW_LOW_MEDIAN) {
        w[at(i)] = std::min(a, b);
      } else if (statistic == WINDOW_HIGH_MEDIAN) {
        w[at(i)] = std::max(a, b);
      } else {
        w[at(i)] = mean_of_two(a, b);
      }
    }
  } else {
    // The window v(first .. first + k - 1) goes to position first + k / 2 (the upper middle for
    // an even span). The window is kept sorted: each step replaces the oldest value.
    std::array<float, LARGEST_SPAN> sorted{};
    std::copy(v.begin() + 1, v.begin() + 1 + k, sorted.begin());
    shell_sort_real(sorted.data(), k);
    const int centre = k / 2 + 1;
    for (int first = 1; first + k - 1 <= n; ++first) {
      std::array<float, LARGEST_SPAN> window{};
      if (statistic == WINDOW_MEAN) {
        std::copy(v.begin() + first, v.begin() + first + k, window.begin());
      } else {
        if (first > 1) {
          const float oldest = v[at(first - 1)];
          // Among equal values any match will do, as the array is sorted again. With span 3 over
          // 5, 1, 4, 2 the sorted 1, 4, 5 loses 5, gains 2 and becomes 1, 2, 4.
          auto slot = std::find(sorted.begin(), sorted.begin() + k, oldest);
          if (slot == sorted.begin() + k) {
            // Only a value that is not equal to itself (a NaN) is never found.
            put_text(2, "problem in running median");
            // Only w has been written so far, so the current series and its length are intact.
            return 1;
          }
          *slot = v[at(first + k - 1)];
          shell_sort_real(sorted.data(), k);
        }
        window = sorted;
      }
      w[at(first + centre - 1)] = window_statistic(statistic, window.data(), k);
    }
    // Full windows reach positions k / 2 + 1 to n - k / 2; the odd spans below k fill the rest,
    // each centred on its position.
    if (k % 2 == 1) {
      if (k >= 5) {
        w[2] = statistic == WINDOW_MEAN ? mean_of(&v[1], 3) : median_of_three(v[1], v[2], v[3]);
        w[at(n - 1)] = statistic == WINDOW_MEAN ? mean_of(&v[at(n - 2)], 3)
                                                : median_of_three(v[at(n - 2)], v[at(n - 1)], v[at(n)]);
      }
      if (k >= 7) {
        w[3] = statistic_of(s, statistic, 1, 5);
        w[at(n - 2)] = statistic_of(s, statistic, n - 4, 5);
      }
      if (k == 9) {
        w[4] = statistic_of(s, statistic, 1, 7);
        w[at(n - 3)] = statistic_of(s, statistic, n - 6, 7);
      }
    } else {
      // Even spans give position i the window whose upper middle is i. For span 4 and n = 6, full
      // windows fill 3 to 5, and 2 and 6 get means of two, whatever the statistic.
      w[2] = mean_of_two(v[1], v[2]);
      w[at(n)] = mean_of_two(v[at(n - 1)], v[at(n)]);
      if (k >= 6) {
        w[3] = statistic_of(s, statistic, 1, 4);
        w[at(n - 1)] = statistic_of(s, statistic, n - 3, 4);
      }
      if (k >= 8) {
        w[4] = statistic_of(s, statistic, 1, 6);
        w[at(n - 2)] = statistic_of(s, statistic, n - 5, 6);
      }
      if (k == LARGEST_SPAN) {
        w[5] = statistic_of(s, statistic, 1, 8);
        w[at(n - 3)] = statistic_of(s, statistic, n - 7, 8);
        // Positions 6 and n - 4 continue the end windows with ten values.
        w[6] = statistic_of(s, statistic, 1, 10);
        w[at(n - 4)] = statistic_of(s, statistic, n - 9, 10);
      }
    }
  }
  const int before = n;
  if (k % 2 == 0) {
    // Even spans alternate between lengthening and shortening: 20 values become 21, then 20 again.
    // The series thus never grows by more than one, which the buffer size relies on.
    if (s.evenshift == 0) {
      s.n = n + 1;
      w[at(s.n)] = s.lastv;
    } else {
      s.n = n - 1;
    }
    s.evenshift = 1 - s.evenshift;
  }
  // Compares only positions present both before and after the step; an appended value has no
  // predecessor in v.
  s.d = change(s, std::min(before, s.n));
  take_new_series(s);
  apply_end_rule(s, END_RULE_IF_ALWAYS);
  return 0;
}

int list_series(std::string_view title, const std::vector<float>& values, int n) {
  if (put_trimmed_text(OUT, title) != 0) return 1;
  for (int i = 1; i <= n; ++i) {
    // The first failed write ends the listing with 1; otherwise the status of closing the line is
    // returned.
    if (put_text(-OUT, " ") != 0 || put_real(-OUT, 7, values[at(i)], 0, "") != 0) return 1;
  }
  return end_pending_line(OUT);
}

}  // namespace kav
