// Lower-tail probabilities, the inverse normal and the uniform generator. Each expected
// probability is given twice: the value of the approximation, from an independent R
// transcription of the formulas, and the exact value from R (pnorm, pchisq, pt, pf, qnorm),
// which the approximation must stay within 0.01 of.
#include "kernel/distributions.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kernel/output_line.h"

namespace kav {
namespace {

struct ProbabilityCase {
  int code;
  float x;
  int df1, df2;
  double approximation;  // R transcription of the formulas
  double exact;          // R's distribution function
};

TEST(ProbabilityByCode, NormalChiSquareTAndF) {
  const ProbabilityCase cases[] = {
      {1, 0.0f, 0, 0, 0.5, 0.5},
      {1, 1.96f, 0, 0, 0.9750022, 0.975002},
      {1, -1.0f, 0, 0, 0.1586553, 0.158655},
      {1, 3.0f, 0, 0, 0.99865, 0.99865},
      {9, 1.96f, 0, 0, 0.9750022, 0.975002},  // unknown code: normal
      {2, 0.0f, 5, 0, 0.0, 0.0},
      {2, 11.07f, 5, 0, 0.9504986, 0.94999},
      {2, 18.307f, 10, 0, 0.9502341, 0.949999},
      {2, 0.001f, 10, 0, 0.0, 2.60308e-19},  // exchanged F beyond the cut at 6
      {2, 2.0f, 3, 0, 0.4237418, 0.427593},  // small-b correction after the exchange
      {2, 0.5f, 1, 0, 0.5134727, 0.5205},
      {2, 5.0f, 10, 0, 0.1084474, 0.108822},
      {3, 0.0f, 10, 0, 0.5, 0.5},
      {3, 2.228f, 10, 0, 0.9758695, 0.974994},
      {3, -2.228f, 10, 0, 0.02413051, 0.0250059},
      {3, -100.0f, 10, 0, 0.0, 1.22484e-16},
      {3, 1.0f, 1, 0, 0.75, 0.75},
      {3, -1.5f, 2, 0, 0.1366316, 0.136197},
      {3, 0.5f, 30, 0, 0.6869348, 0.689638},
      {4, 0.0f, 5, 10, 0.0, 0.0},
      {4, 3.0f, 5, 10, 0.9344633, 0.934442},
      {4, 3.0f, 5, 3, 0.803414, 0.802577},  // b = 3: corrected
      {4, 0.5f, 5, 10, 0.2289014, 0.229975},
      {4, 9.28f, 3, 3, 0.9497254, 0.950024},
      {4, 0.2f, 2, 2, 0.1675905, 0.166667},
  };
  for (const ProbabilityCase& c : cases) {
    const float p = probability_by_code(c.code, c.x, c.df1, c.df2);
    EXPECT_NEAR(p, c.approximation, 2e-6) << "code " << c.code << " x " << c.x << " df " << c.df1;
    EXPECT_NEAR(p, c.exact, 1e-2) << "code " << c.code << " x " << c.x << " df " << c.df1;
  }
}

TEST(ProbabilityByCode, NormalHasNoCutAtSix) {
  // R transcription: 1.288128e-12 at -7 (pnorm: 1.27981e-12); the t code cuts and gives 0.
  EXPECT_NEAR(probability_by_code(1, -7.0f, 0, 0), 1.288128e-12, 1e-17);
  EXPECT_EQ(probability_by_code(3, -1.0e4f, 10, 0), 0.0f);
}

TEST(ProbabilityByCode, ArgumentsOutsideTheDomain) {
  // P(X <= x) of a distribution on x >= 0 is 0 below zero.
  EXPECT_EQ(probability_by_code(2, -3.0f, 4, 0), 0.0f);
  EXPECT_EQ(probability_by_code(4, -0.5f, 3, 7), 0.0f);
  // Degrees of freedom below 1 are taken as 1.
  EXPECT_EQ(probability_by_code(2, 2.0f, 0, 0), probability_by_code(2, 2.0f, 1, 0));
  EXPECT_EQ(probability_by_code(3, 1.5f, -4, 0), probability_by_code(3, 1.5f, 1, 0));
  EXPECT_EQ(probability_by_code(4, 2.0f, 0, -1), probability_by_code(4, 2.0f, 1, 1));
  EXPECT_FALSE(std::isnan(probability_by_code(4, 2.0f, 0, 0)));
}

TEST(ProbabilityByCode, ExtremeArgumentsRaiseNoFloatingPointFlag) {
  // The command loop warns about any raised flag, so ordinary extremes must not raise one.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(probability_by_code(1, -40.0f, 0, 0), 0.0f);
  EXPECT_EQ(probability_by_code(1, 40.0f, 0, 0), 1.0f);
  EXPECT_EQ(probability_by_code(1, -3.0e38f, 0, 0), 0.0f);
  EXPECT_EQ(probability_by_code(1, -13.5f, 0, 0), 0.0f);  // Phi below the smallest normal float
  EXPECT_EQ(probability_by_code(2, 2.0e-7f, 10, 0), 0.0f);
  EXPECT_EQ(probability_by_code(3, 1.0e6f, 30, 0), 1.0f);
  EXPECT_EQ(probability_by_code(4, 1.0e30f, 1, 30), 1.0f);
  EXPECT_EQ(probability_by_code(3, -3.0e38f, 30, 0), 0.0f);
  EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW), 0);
}

// Derenzo's approximation: its value from an independent R transcription of the formula, and
// pnorm, which it must stay within 7.2E-5 of (the largest difference over -8..8 in steps of
// 0.0005, found in R, is 7.18E-5 near z = -1).
TEST(NormalCdf, DerenzoApproximation) {
  struct Row {
    double z, approximation, exact;
  };
  const Row rows[] = {
      {-6, 9.86548020952e-10, 9.86587645038e-10},
      {-2, 0.0227503164865, 0.0227501319482},
      {-1, 0.158720161434, 0.158655253931},
      {-0.3, 0.382067312089, 0.382088577811},
      {0, 0.5, 0.5},
      {0.5, 0.69142845216, 0.691462461274},
      {1.5, 0.933172499904, 0.933192798731},
      {3, 0.998650478613, 0.998650101968},
      {5.5, 0.999999981016, 0.99999998101},
      {5.6, 0.999999989286, 0.999999989282},
      {6, 0.999999999013, 0.999999999013},
  };
  for (const Row& r : rows) {
    const double p = normal_cdf(r.z);
    EXPECT_NEAR(p, r.approximation, 1e-11 + 1e-10 * r.approximation) << r.z;
    EXPECT_NEAR(p, r.exact, 7.2e-5) << r.z;
  }
}

TEST(NormalCdf, SymmetricAndBoundedAtTheEnds) {
  for (double z : {0.25, 1.0, 2.5, 5.5, 5.51, 7.0})
    EXPECT_NEAR(normal_cdf(-z), 1.0 - normal_cdf(z), 1e-15) << z;
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(normal_cdf(inf), 1.0);
  EXPECT_EQ(normal_cdf(-inf), 0.0);
  EXPECT_TRUE(std::isnan(normal_cdf(std::numeric_limits<double>::quiet_NaN())));
}

TEST(InverseNormal, AbramowitzStegunApproximation) {
  struct Row {
    float p;
    double approximation;  // R transcription of the formula
    double exact;          // R qnorm
  };
  const Row rows[] = {
      {0.975f, 1.960448, 1.959964},  {0.025f, -1.960448, -1.959964}, {0.9f, 1.280126, 1.281552},
      {0.05f, -1.644492, -1.644854}, {0.001f, -3.092623, -3.090232},
  };
  for (const Row& r : rows) {
    const float z = inverse_normal(r.p);
    EXPECT_NEAR(z, r.approximation, 2e-5) << r.p;
    EXPECT_NEAR(z, r.exact, 3e-3) << r.p;  // the published error bound
  }
  // R transcription: 3.435306e-06 at 0.5, not exactly 0.
  EXPECT_NEAR(inverse_normal(0.5f), 3.435306e-06, 1e-8);
}

TEST(InverseNormal, ProbabilitiesOutsideTheOpenInterval) {
  EXPECT_EQ(inverse_normal(0.0f), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(inverse_normal(-2.0f), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(inverse_normal(1.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(inverse_normal(7.0f), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isfinite(inverse_normal(std::numeric_limits<float>::denorm_min())));
  EXPECT_TRUE(std::isfinite(inverse_normal(std::nextafter(1.0f, 0.0f))));
}

// Sets the seeds the generator works on and restores them afterwards.
class Seeds : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = output_line.random_seeds; }
  void TearDown() override { output_line.random_seeds = saved_; }
  static void set(std::int32_t s1, std::int32_t s2, std::int32_t s3) {
    output_line.random_seeds = {0, s1, s2, s3};
  }
  static std::array<std::int32_t, 4> seeds() { return output_line.random_seeds; }

 private:
  std::array<std::int32_t, 4> saved_{};
};

TEST_F(Seeds, FromOneOneOne) {
  // R: (171/30269 + 172/30307 + 170/30323) mod 1 = 0.0169309, then 0.8952539.
  set(1, 1, 1);
  EXPECT_NEAR(uniform_random(), 0.0169309, 1e-6);
  EXPECT_EQ(seeds(), (std::array<std::int32_t, 4>{0, 171, 172, 170}));
  EXPECT_NEAR(uniform_random(), 0.8952539, 1e-6);
  EXPECT_EQ(seeds(), (std::array<std::int32_t, 4>{0, 29241, 29584, 28900}));
}

TEST_F(Seeds, FromTheFallbackStartValues) {
  // R: c(12345, 3233, 5191) * c(171, 172, 170) %% c(30269, 30307, 30323); value 0.1915903.
  set(12345, 3233, 5191);
  EXPECT_NEAR(uniform_random(), 0.1915903, 1e-6);
  EXPECT_EQ(seeds(), (std::array<std::int32_t, 4>{0, 22434, 10550, 3103}));
}

TEST_F(Seeds, MatchesTheDirectProductsModuloAndStaysBelowOne) {
  // A second method: the seeds as 64-bit products modulo each modulus.
  const std::int64_t modulus[4] = {0, 30269, 30307, 30323};
  const std::int64_t multiplier[4] = {0, 171, 172, 170};
  set(12345, 3233, 5191);
  std::int64_t s[4] = {0, 12345, 3233, 5191};
  for (int step = 0; step < 20000; ++step) {
    const float u = uniform_random();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    for (int k = 1; k <= 3; ++k) {
      s[k] = multiplier[k] * s[k] % modulus[k];
      ASSERT_EQ(output_line.random_seeds[k], s[k]) << "step " << step << " seed " << k;
    }
  }
}

TEST_F(Seeds, FractionJustBelowOneDoesNotRoundToOne) {
  // The seeds move to (1, 1891, 28430), where the sum lies 5.1E-9 below 1 and would round to
  // 1.0 in single precision (found by search; predecessors by modular inverse in Python).
  set(15046, 10407, 19788);
  const float u = uniform_random();
  EXPECT_EQ(seeds(), (std::array<std::int32_t, 4>{0, 1, 1891, 28430}));
  EXPECT_LT(u, 1.0f);
  EXPECT_EQ(u, std::nextafter(1.0f, 0.0f));
}

TEST_F(Seeds, SameSeedsSameSequence) {
  set(101, 202, 303);
  std::array<float, 10> first{};
  for (float& v : first) v = uniform_random();
  set(101, 202, 303);
  for (float v : first) EXPECT_EQ(uniform_random(), v);
}

}  // namespace
}  // namespace kav
