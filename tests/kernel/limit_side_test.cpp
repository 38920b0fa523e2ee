// The comparison with a limit computed from the data: on the limit within the slack, below or
// above past it, at the magnitude of the value, the limit or the given scale.
#include "kernel/limit_side.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace kav {
namespace {

// units of single precision at magnitude m
double units(double m, double k) {
  return m * k * static_cast<double>(FLT_EPSILON);
}

TEST(LimitSide, OnWithinTheSlackAndPastItEitherSide) {
  struct Row {
    const char* what;
    double value;
    double limit;
    double scale;
    LimitSide side;
  };
  const double l = 1.2;
  const std::vector<Row> rows{
      {"equal", l, l, 0.0, LimitSide::on},
      {"the float of the decimal", static_cast<float>(l), l, 0.0, LimitSide::on},
      {"3.5 units above", l + units(l, 3.5), l, 0.0, LimitSide::on},
      {"3.5 units below", l - units(l, 3.5), l, 0.0, LimitSide::on},
      {"4.5 units above", l + units(l, 4.5), l, 0.0, LimitSide::above},
      {"4.5 units below", l - units(l, 4.5), l, 0.0, LimitSide::below},
      {"a large value", 3.0e38, 3.0e38 * (1 + 2 * FLT_EPSILON), 0.0, LimitSide::on},
      {"a large value past", 3.0e38, 3.0e38 * (1 + 6 * FLT_EPSILON), 0.0, LimitSide::below},
      // An edge near 0 of a range of magnitude 10: the slack of the range.
      {"0 on an edge near it", 0.0, 1.0e-7, 10.0, LimitSide::on},
      {"0 below that edge without the scale", 0.0, 1.0e-7, 0.0, LimitSide::below},
      {"0 past the slack of the range", 0.0, units(10.0, 4.5), 10.0, LimitSide::below},
      {"infinite value", INFINITY, 1.0e38, 0.0, LimitSide::above},
      {"infinite limit", 1.0e38, INFINITY, 0.0, LimitSide::below},
      {"NaN", NAN, 1.0, 0.0, LimitSide::on},
  };
  for (const Row& r : rows) EXPECT_EQ(limit_side(r.value, r.limit, r.scale), r.side) << r.what;
  EXPECT_TRUE(below_limit(1.0, 2.0));
  EXPECT_FALSE(below_limit(static_cast<float>(0.8), 2.4f / 3.0f));
  EXPECT_TRUE(above_limit(2.0, 1.0));
}

TEST(LimitSide, WholeNumbersOnTheirLimit) {
  EXPECT_EQ(nearest_whole_on_limit(static_cast<double>(0.7f) * 10.0), 7.0);
  EXPECT_EQ(std::trunc(nearest_whole_on_limit(static_cast<double>(0.7f) * 10.0 - 1.0e-5)), 6.0);
  EXPECT_EQ(nearest_whole_on_limit(2.5), 2.5);
  EXPECT_EQ(nearest_whole_on_limit(-3.0000001), -3.0);
}

}  // namespace
}  // namespace kav
