// The 31 binary association coefficients on the counts (a, b, c, d) = (3, 1, 2, 4), m = 10, and
// the dichotomisation and Czekanowski's coefficient on small vectors. Expected values: the
// formulas evaluated in R (e = 0.001), and by hand for the vectors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "dimensional/association_coefficients.h"

namespace kav {
namespace {

TEST(AssociationTest, AllCodesOnOneTable) {
  const std::array<double, ASSOCIATION_CODES> expected{
      0.6748462854, 0.6708036234, 0.7040220442, 0.4898975403, 0.1666663889,
      0.3333333333, 0.4201179834, 0.3,          0.15,         0.7,
      0.4999166806, 0.5384615385, 0.6665926008, 0.3,          0.8235294118,
      0.3332963004, 2.332555815,  0.4898779494, 0.9996667777, 0.6748462854,
      0.4,          0.7142346975, 0.4082316245, 1.732050808,  3,
      0.01,         0.02,         0.29,         0.1,          0.075,
      0.3332963004,
  };
  const std::string_view dissimilar = "MDI BEU SBE SIZ PAT BSH DIS VAR BLW";
  for (int code = 1; code <= ASSOCIATION_CODES; ++code) {
    char type = '?';
    const double v = association_from_counts(code, 3, 1, 2, 4, 10, type);
    EXPECT_NEAR(v, expected[static_cast<std::size_t>(code - 1)], 1e-9) << code;
    const std::string_view key = association_keywords[static_cast<std::size_t>(code - 1)].substr(0, 3);
    EXPECT_EQ(type, dissimilar.find(key) != std::string_view::npos ? 'D' : 'S') << key;
    const std::string_view name = association_names[static_cast<std::size_t>(code - 1)];
    EXPECT_EQ(name.size(), 23u) << code;
    EXPECT_EQ(name.substr(0, 2), key.substr(0, 2)) << code;
  }
}

TEST(AssociationTest, DichotomisationAtTheDivision) {
  const std::vector<float> x{2.5f, 2.6f, 0.0f, 3.0f};
  const std::vector<float> y{2.6f, 2.6f, -1.0f, 1.0f};
  char type = ' ';
  // Above 2.5: x = 0 1 0 1, y = 1 1 0 0: a 1, b 1, c 1, d 1, SBE = b + c.
  EXPECT_DOUBLE_EQ(compute_association_coefficient(25, 4, x, y, type, 2.5f), 2.0);
  EXPECT_EQ(type, 'D');
  // Above 0: x = 1 1 0 1, y = 1 1 0 1: identical, PHI = ad / (ad + e) with a 3, d 1.
  EXPECT_NEAR(compute_association_coefficient(23, 4, x, y, type, 0.0f), 3.0 / 3.001, 1e-12);
  EXPECT_EQ(type, 'S');
  EXPECT_DOUBLE_EQ(compute_association_coefficient(14, 4, x, y, type, 0.0f), 0.0);  // MDI
}

TEST(AssociationTest, LambdaOfConstantObjectsIsUndefinedAndAndersonZero) {
  const std::vector<float> x{1, 1, 1};
  char type = ' ';
  EXPECT_TRUE(std::isnan(compute_association_coefficient(LAMBDA_CODE, 3, x, x, type, 0.0f)));
  EXPECT_DOUBLE_EQ(compute_association_coefficient(9, 3, x, x, type, 0.0f), 0.0);
}

TEST(AssociationTest, Czekanowski) {
  const std::vector<float> x{1, 4, 0};
  const std::vector<float> y{2, 1, 3};
  char type = ' ';
  // 2 (1 + 1 + 0) / (5 + 6 + 0.001)
  EXPECT_NEAR(compute_czekanowski(1, 3, x, y, type), 4.0 / 11.001, 1e-12);
  EXPECT_EQ(type, 'S');
  const std::vector<float> zero{0, 0, 0};
  EXPECT_DOUBLE_EQ(compute_czekanowski(1, 3, zero, zero, type), 0.0);
}

}  // namespace
}  // namespace kav
