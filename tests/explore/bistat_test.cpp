// The bivariate median: points on one line, a small example whose minimum over all crossings of
// two data lines was found by an exhaustive search in a second program, equal points, and the
// command's refusals.
#include "explore/bistat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "records/work_area.h"

namespace kav {
namespace {

struct MedianCase {
  std::vector<double> x;
  std::vector<double> y;
  double mx;
  double my;
};

class BivariateMedianTest : public testing::SessionTest {};

TEST_F(BivariateMedianTest, KnownMedians) {
  const std::vector<MedianCase> cases{
      // Collinear: the midpoint of the 2nd and 3rd in y order, the 3rd of five.
      {{1, 2, 4, 3}, {2, 4, 8, 6}, 2.5, 5.0},
      {{5, 1, 3, 2, 4}, {9, 1, 5, 3, 7}, 3.0, 5.0},
      // A horizontal line: the middle in x.
      {{4, 1, 3, 2, 5}, {7, 7, 7, 7, 7}, 3.0, 7.0},
      // Equal points.
      {{2, 2, 2}, {3, 3, 3}, 2.0, 3.0},
      // The least sum of triangle areas is 26.3 at (2.8, 3.8).
      {{1, 3, 4, 2, 6, 5}, {2, 1, 5, 4, 3, 6}, 2.8, 3.8},
  };
  for (const MedianCase& c : cases) {
    double mx = 0.0;
    double my = 0.0;
    ASSERT_EQ(find_bivariate_median(c.x, c.y, mx, my), 0);
    EXPECT_NEAR(mx, c.mx, 1e-9);
    EXPECT_NEAR(my, c.my, 1e-9);
  }
}

class BistatCommandTest : public testing::TableTest {};

TEST_F(BistatCommandTest, ResultsAndRefusals) {
  fill(1, {1, 3, 4, 2, 6, 5}, "x");
  fill(2, {2, 1, 5, 4, 3, 6}, "y");
  ASSERT_EQ(go("BIVA 1,2 MEDIAN"), 0);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 2.8f);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 3.8f);
  EXPECT_EQ(go("BIVA 1,2"), 1);
  EXPECT_EQ(io->messages.back(), "<5> Option required");
  fill(3, {1, 2, 3}, "short");
  EXPECT_EQ(go("BIVA 1,3 MEDIAN"), 1);
}

}  // namespace
}  // namespace kav
