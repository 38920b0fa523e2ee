// Lower-tail probabilities, the inverse normal and the Wichmann-Hill uniform generator.
#include "kernel/distributions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "kernel/output_line.h"

namespace kav {

namespace {

constexpr float ZERO_ARGUMENT = 1.0e-7f;           // |x| below this gives the fixed probability
constexpr double CHI_SQUARE_DENOMINATOR = 1.0e10;  // denominator df standing for chi-square
constexpr double NORMAL_CUT = 6.0;                 // |z| beyond this gives 0 or 1 for the F-based codes
constexpr double SMALL_DF = 3.0;                   // denominator df up to this get the z correction
constexpr double EXP_FLOOR = 700.0;                // exp(-v) for v beyond this is taken as 0

// Modulus and multiplier of each of the three generators, and the reciprocals as float constants.
constexpr std::int32_t SEED_MODULUS[4] = {0, 30269, 30307, 30323};
constexpr std::int32_t SEED_MULTIPLIER[4] = {0, 171, 172, 170};
constexpr std::int32_t SEED_QUOTIENT[4] = {0, 177, 176, 178};  // modulus / multiplier
constexpr std::int32_t SEED_REMAINDER[4] = {0, 2, 35, 63};     // modulus mod multiplier

// Phi(z) by Abramowitz-Stegun 26.2.17 with the coefficients rounded to six decimals. cut: |z| > 6
// gives exactly 0 or 1. A negative zero counts as negative.
double normal_lower_tail(double z, bool cut) {
  const double az = std::fabs(z);
  if (cut && az > NORMAL_CUT) return z > 0.0 ? 1.0 : 0.0;
  const double t = 1.0 / (1.0 + 0.2316419 * az);
  const double half_square = 0.5 * z * z;
  const double phi = half_square > EXP_FLOOR ? 0.0 : 0.3989423 * std::exp(-half_square);
  const double s = t * (0.319382 + t * (-0.356564 + t * (1.781478 + t * (-1.821256 + t * 1.330274))));
  return std::signbit(z) ? phi * s : 1.0 - phi * s;
}

// A probability rounded to float; values too small for a normal float become 0.
float probability_result(double p) {
  if (std::fabs(p) < static_cast<double>(std::numeric_limits<float>::min())) return 0.0f;
  return static_cast<float>(p);
}

// One step of generator k on seed s: multiplier * s mod modulus without overflow.
std::int32_t next_seed(std::int32_t s, int k) {
  std::int32_t v = SEED_MULTIPLIER[k] * (s % SEED_QUOTIENT[k]) - SEED_REMAINDER[k] * (s / SEED_QUOTIENT[k]);
  if (v < 0) v += SEED_MODULUS[k];
  return v;
}

}  // namespace

float probability_by_code(int code, float x, int df1, int df2) {
  const bool symmetric = code != DIST_CHI_SQUARE && code != DIST_F;
  if (std::fabs(x) < ZERO_ARGUMENT) return symmetric ? 0.5f : 0.0f;
  if (code != DIST_CHI_SQUARE && code != DIST_STUDENT_T && code != DIST_F) {
    return probability_result(normal_lower_tail(x, false));
  }
  if (code != DIST_STUDENT_T && x < 0.0f) return 0.0f;
  const double d1 = df1 < 1 ? 1.0 : static_cast<double>(df1);
  const double d2 = df2 < 1 ? 1.0 : static_cast<double>(df2);
  const double xv = x;
  double f = 0.0;
  double a = 0.0;
  double b = 0.0;
  if (code == DIST_CHI_SQUARE) {
    f = xv / d1;
    a = d1;
    b = CHI_SQUARE_DENOMINATOR;
  } else if (code == DIST_STUDENT_T) {
    f = xv * xv;
    a = 1.0;
    b = d1;
  } else {
    f = xv;
    a = d1;
    b = d2;
  }
  const bool below_one = f < 1.0;
  if (below_one) {
    f = 1.0 / f;
    std::swap(a, b);
  }
  const double big_a = 2.0 / (9.0 * a);
  const double big_b = 2.0 / (9.0 * b);
  const double cube_root = std::pow(f, static_cast<double>(1.0f / 3.0f));
  const double two_thirds = std::pow(f, static_cast<double>(0.666667f));
  double z = ((1.0 - big_b) * cube_root - (1.0 - big_a)) / std::sqrt(big_a + big_b * two_thirds);
  if (b <= SMALL_DF) z *= 1.0 + 0.08 * (z * z * z * z) / (b * b * b);
  double p = normal_lower_tail(z, true);
  if (below_one) p = 1.0 - p;
  if (code == DIST_STUDENT_T) p = x > 0.0f ? (1.0 + p) / 2.0 : (1.0 - p) / 2.0;
  return probability_result(p);
}

double normal_cdf(double z) {
  constexpr double TAIL_START = 5.5;
  const double a = std::fabs(z);
  double q = 0.0;
  if (!(a > TAIL_START)) {
    q = std::exp(-((83.0 * a + 351.0) * a + 562.0) * a / (703.0 + 165.0 * a));
  } else {
    const double pi = 4.0 * std::atan(1.0);
    q = std::sqrt(2.0 / pi) * std::exp(-a * a / 2.0 - 0.94 / (a * a)) / a;
  }
  return z > 0.0 ? 1.0 - q / 2.0 : q / 2.0;
}

float inverse_normal(float p) {
  if (std::isnan(p)) return p;
  if (p <= 0.0f) return -std::numeric_limits<float>::infinity();
  if (p >= 1.0f) return std::numeric_limits<float>::infinity();
  const double pv = p;
  const double q = pv > 0.5 ? 1.0 - pv : pv;
  const double t = std::sqrt(std::log(1.0 / (q * q)));
  const double z = t - (2.30753 + 0.27061 * t) / (1.0 + 0.99229 * t + 0.04481 * t * t);
  return static_cast<float>(pv < 0.5 ? -z : z);
}

float uniform_random() {
  auto& seeds = output_line.random_seeds;
  double u = 0.0;
  for (int k = 1; k <= 3; ++k) {
    seeds[k] = next_seed(seeds[k], k);
    const float reciprocal = 1.0f / static_cast<float>(SEED_MODULUS[k]);
    u += static_cast<double>(seeds[k]) * static_cast<double>(reciprocal);
  }
  const float value = static_cast<float>(u - std::floor(u));
  // A fraction within half a float step of 1 would round up to 1 itself.
  return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

}  // namespace kav
