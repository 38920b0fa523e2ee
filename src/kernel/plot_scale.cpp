// Nice scales and their labels for the character plots.
#include "kernel/plot_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kav {
namespace {

// The mantissa table; it goes on by decades: m(j + 10) = 10 m(j).
constexpr std::array<float, 12> MANTISSAS{12, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120, 150};
constexpr int MOST_MANTISSAS = 40;
constexpr int MOST_FIT_ROUNDS = 40;
constexpr int MOST_DIGIT_STEPS = 40;

// j counts from 1 and must not be lower; j = 13 becomes 3 with scale 10 and gives 200, the value
// after 150.
float mantissa(int j) {
  float scale = 1.0f;
  for (; j > static_cast<int>(MANTISSAS.size()); j -= 10) scale *= 10.0f;
  return MANTISSAS[static_cast<std::size_t>(j - 1)] * scale;
}

float power_of_ten(int k) {
  return std::pow(10.0f, static_cast<float>(k));
}

// True when t divides m, as the scale search tests it.
bool divides(float m, float t) {
  // The slack of 0.1 absorbs rounding: for m = 12, t = 4 passes (3 x 4 = 12) and t = 5 fails (2 x
  // 5 = 10).
  return std::trunc((m + 0.1f) / t) * t >= m - 0.1f;
}

}  // namespace

int compute_nice_scale(float low, float high, int positions, int interval, float& start, float& unit,
                       int& ticks, int& exponent) {
  int status = 0;
  if (low > high) status += 1;
  if (positions < 2 || positions > 10000) status += 2;
  if (interval < 1 || interval >= positions) status += 4;
  if (status != 0) return status;
  float lo = low;
  float hi = high;
  float r = hi - lo;
  // Finite ends can still overflow in the subtraction, so r is tested too; a NaN passes the
  // comparison with low > high and stops here.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(r)) return SCALE_RANGE_TOO_LARGE;
  const float biggest = std::max(std::fabs(lo), std::fabs(hi));
  // A range lost in float precision is stretched to zero or one: 5..5 becomes 0..5, -5..-5 becomes
  // -5..0 and 0..0 becomes 0..1.
  if (r <= 5.0e-6f * biggest) {
    status = -1;
    if (hi < 0.0f) {
      hi = 0.0f;
      r = -lo;
    } else if (hi == 0.0f) {
      hi = 1.0f;
      r = 1.0f - lo;
    } else {
      lo = 0.0f;
      r = hi;
    }
  }
  r *= 1.00002f;
  if (!std::isfinite(r) || r <= 0.0f) return SCALE_RANGE_TOO_LARGE;
  const float d = static_cast<float>(positions) / static_cast<float>(interval);
  // u is the range per label step, brought into (10, 100] by 10^e. For 0..100 on 101 positions
  // with interval 10, 9.9 becomes 99 and e = 1.
  float u = r / d;
  int e = 0;
  if (u <= 10.0f) {
    while (u <= 10.0f) {
      u *= 10.0f;
      ++e;
    }
  }
  while (u > 100.0f) {
    u *= 0.1f;
    --e;
  }
  int j = 1;
  while (u > mantissa(j)) ++j;
  const int first = j;
  const float half = 0.5f / static_cast<float>(interval);
  for (; j < first + MOST_MANTISSAS; ++j) {
    const float m = mantissa(j);
    const float step_unit = m * power_of_ten(-e);
    // The start is a multiple of step_unit / t, so a larger t allows finer starts for the same
    // unit.
    for (float t = 1.0f; t <= m; t += 1.0f) {
      if (!divides(m, t)) continue;
      const float step = step_unit / t;
      if (!(step > 0.0f) || !std::isfinite(step)) return SCALE_RANGE_TOO_LARGE;
      const float w = lo / step + (half - 1.0e-5f * d) * t;
      const float s = std::floor(w) * step;
      // The upper edge of the last position, half a position past its value, must exceed hi. In
      // the example m = 100 gives unit 10, start 0 and an edge near 100.5.
      if (s + (0.99999f * d - half) * step_unit > hi) {
        // Trailing zeros of m / t need no decimals: with m = 100 and t = 1 both factors divide, so
        // e goes from 1 to -1.
        for (const float f : {10.0f * t, 100.0f * t}) {
          if (std::trunc((m + 0.1f) / f) * f > m - 0.1f) --e;
        }
        start = s;
        unit = step_unit;
        ticks = (positions - 1) / interval + 1;
        exponent = e;
        return status;
      }
      // Finer starts are tried only while the span this unit is sure to cover stays below 0.7 of
      // the next mantissa's; otherwise the next mantissa is taken.
      if (!((1.0f - 1.0f / (t * d)) * m / mantissa(j + 1) < 0.7f)) break;
    }
  }
  return SCALE_RANGE_TOO_LARGE;
}

int format_scale_labels(float start, float unit, int ticks, int width, int exponent, int& decimals,
                        float& offset, int& power, std::span<float> labels, int max_labels) {
  const float last = start + static_cast<float>(ticks - 1) * unit;
  int status = 0;
  if (ticks < 2) status += 1;
  if (ticks >= 2 && !(last > start)) status += 2;
  if (width < 2 || width > 20) status += 4;
  if (ticks > max_labels || ticks >= static_cast<int>(labels.size())) status += 8;
  if (exponent > 20) status += 16;
  if (status != 0) return status;
  const float big = power_of_ten(width);
  float a = std::fabs(last);
  float b = std::fabs(start);
  int e = 0;
  // Both ends are scaled together until the larger is below 1, so e counts its digits before the
  // decimal point: 90000 gives 5.
  for (int k = 0; (a >= 1.0f || b >= 1.0f) && k < MOST_DIGIT_STEPS * 2; ++k) {
    a *= 0.1f;
    b *= 0.1f;
    ++e;
  }
  for (int k = 0; a < 0.1f && k < MOST_DIGIT_STEPS * 2; ++k) {
    if (b >= 0.1f) break;
    a *= 10.0f;
    b *= 10.0f;
    --e;
  }
  int tot = e + exponent;
  int c = tot;
  // With both ends on one side of zero, leading digits they share are dropped from c: 1230 and
  // 1290 share two of four, leaving c = 2.
  if (start > 0.0f || last < 0.0f) {
    for (int k = 0;; ++k) {
      a = (a - std::trunc(a)) * 10.0f;
      b = (b - std::trunc(b)) * 10.0f;
      if (c < 1 || k == MOST_DIGIT_STEPS) return 16;
      if (std::trunc(a) != std::trunc(b)) break;
      --c;
    }
  }
  for (int round = 0; round < MOST_FIT_ROUNDS; ++round) {
    power = 0;
    offset = 0.0f;
    decimals = std::max(exponent, 0);
    const int ep = std::max(e, 0);
    if (decimals + ep > width) {
      if (tot > width) {
        decimals = width - 1;
        power = std::max(c, width) - 1 - exponent;
      } else {
        // Few digits but long numbers need only a power: 10000..90000 with width 4 and exponent -4
        // prints as 1..9 with power 4.
        power = e - 1;
        decimals = tot - 1;
      }
    }
    const float s = power_of_ten(-power);
    const float step = unit * s;
    float v = start * s;
    // Too many digits for the field: the tens and above of the scaled start move into offset, so
    // 12.345 becomes 2.345 with offset 10.
    if (tot > width) {
      const float q = std::trunc(0.1f * v) * 10.0f;
      v -= q;
      offset = q;
    }
    labels[1] = v;
    for (int i = 2; i <= ticks; ++i)
      labels[static_cast<std::size_t>(i)] = labels[static_cast<std::size_t>(i - 1)] + step;
    const float f = power_of_ten(-decimals);
    if (std::fabs(labels[static_cast<std::size_t>(ticks)]) * f + 0.5f < big &&
        std::fabs(labels[1]) * f + 0.5f < big)
      return 0;
    ++e;
    ++tot;
    ++c;
  }
  return 16;
}

}  // namespace kav
