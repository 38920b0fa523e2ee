// Nice plot scales and their labels. Expected scales were worked through by hand with the
// search's formulas (the mantissa, its divisor, the start as a floor of steps, the fit test).
#include "kernel/plot_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace kav {
namespace {

// One call of compute_nice_scale: the first four fields go in, the others must come out. In these
// rows unit times ten to the power exponent is a whole mantissa: 1.2 with exponent 1 is 12, 50
// with exponent -1 is 5.
struct ScaleCase {
  float low;
  float high;
  int positions;
  int interval;
  int status;
  float start;
  float unit;
  int ticks;
  int exponent;
};

// Ticks stand interval positions apart from position 1 on, so 42 positions at interval 10 give 41
// / 10 + 1 = 5. The last tick may lie below high if high still has a position: for 1..10 it is
// 8.5, and 10 falls (10 - 1) / 2.5 * 10 = 36 positions after the start, inside the 38.
TEST(PlotScaleTest, NiceScales) {
  const std::vector<ScaleCase> cases{
      {0, 100, 50, 10, 0, 0, 25, 5, 0},
      {3.2f, 7.9f, 42, 10, 0, 3.0f, 1.2f, 5, 1},  // mantissa 12 with divisor 2
      {1, 300, 72, 10, 0, 0, 50, 8, -1},
      {1.0e6f, 5.0e6f, 42, 10, 0, 1.0e6f, 1.0e6f, 5, -6},
      {5, 5, 38, 10, -1, 0, 1.5f, 4, 1},        // widened to 0..5
      {0, 0, 38, 10, -1, 0, 0.3f, 4, 1},        // widened to 0..1
      {-3, -3, 38, 10, -1, -3.0f, 1.0f, 4, 0},  // widened to -3..0: 80 and its divisors fail
      {1, 10, 38, 10, 0, 1.0f, 2.5f, 4, 1},     // PLOT's X of 1..10: 1.0 3.5 6.0 8.5
      {1, 20, 19, 5, 0, 0, 6, 4, 0},            // its Y of 1..20: 0 6 12 18
  };
  for (const ScaleCase& c : cases) {
    // No row expects 99, and it is set again for each row, so an output the call leaves alone
    // shows up. Status -1 must fill all four as well.
    float start = 99;
    float unit = 99;
    int ticks = 99;
    int exponent = 99;
    EXPECT_EQ(compute_nice_scale(c.low, c.high, c.positions, c.interval, start, unit, ticks, exponent),
              c.status)
        << c.low << ".." << c.high;
    EXPECT_FLOAT_EQ(start, c.start) << c.low << ".." << c.high;
    EXPECT_FLOAT_EQ(unit, c.unit) << c.low << ".." << c.high;
    EXPECT_EQ(ticks, c.ticks) << c.low << ".." << c.high;
    EXPECT_EQ(exponent, c.exponent) << c.low << ".." << c.high;
  }
}

TEST(PlotScaleTest, ScaleErrors) {
  float start = 7;
  float unit = 7;
  int ticks = 7;
  int exponent = 7;
  EXPECT_EQ(compute_nice_scale(2, 1, 50, 10, start, unit, ticks, exponent), 1);
  // Codes add up: one position is too few (2) and also cannot hold an interval of 10 (4). In the
  // next call an interval equal to the positions gives 4 alone.
  EXPECT_EQ(compute_nice_scale(0, 1, 1, 10, start, unit, ticks, exponent), 2 + 4);
  EXPECT_EQ(compute_nice_scale(0, 1, 50, 50, start, unit, ticks, exponent), 4);
  EXPECT_EQ(start, 7.0f);  // nothing set on an error
  const float inf = INFINITY;
  // Both ends are finite, but their distance of 6.0e38 is beyond the largest float, about 3.4e38.
  EXPECT_EQ(compute_nice_scale(-3.0e38f, 3.0e38f, 50, 10, start, unit, ticks, exponent),
            SCALE_RANGE_TOO_LARGE);
  EXPECT_EQ(compute_nice_scale(0, inf, 50, 10, start, unit, ticks, exponent), SCALE_RANGE_TOO_LARGE);
  // NaN compares false with every number, so a test for low > high cannot catch it; the range code
  // is expected, not 1.
  EXPECT_EQ(compute_nice_scale(NAN, 1, 50, 10, start, unit, ticks, exponent), SCALE_RANGE_TOO_LARGE);
}

struct LabelCase {
  float start;
  float unit;
  int ticks;
  int exponent;
  int decimals;
  int power;
  float offset;
  std::vector<float> labels;
};

// With power 6 a label is the tick value divided by 1.0e6; with power 0 it is the value itself, as
// in 3.0 + 3 * 1.2 = 6.6.
TEST(PlotScaleTest, Labels) {
  const std::vector<LabelCase> cases{
      {0, 25, 5, 0, 0, 0, 0, {0, 25, 50, 75, 100}},
      {3.0f, 1.2f, 5, 1, 1, 0, 0, {3.0f, 4.2f, 5.4f, 6.6f, 7.8f}},
      {0, 50, 8, -1, 0, 0, 0, {0, 50, 100, 150, 200, 250, 300, 350}},
      {1.0e6f, 1.0e6f, 5, -6, 0, 6, 0, {1, 2, 3, 4, 5}},
  };
  for (const LabelCase& c : cases) {
    int decimals = -1;
    float offset = -1;
    int power = -1;
    std::array<float, 21> labels{};
    ASSERT_EQ(
        format_scale_labels(c.start, c.unit, c.ticks, 6, c.exponent, decimals, offset, power, labels, 20), 0)
        << c.start;
    EXPECT_EQ(decimals, c.decimals) << c.start;
    EXPECT_EQ(power, c.power) << c.start;
    EXPECT_EQ(offset, c.offset) << c.start;
    // Label i is in slot i, while the expected list counts from 0; 21 slots therefore serve the
    // limit of 20.
    for (int i = 1; i <= c.ticks; ++i)
      EXPECT_NEAR(labels[static_cast<std::size_t>(i)], c.labels[static_cast<std::size_t>(i - 1)], 1.0e-4f)
          << c.start;
  }
  int decimals = 0;
  float offset = 0;
  int power = 0;
  std::array<float, 21> labels{};
  // Each call breaks one argument and gets that argument's own bit; 21 ticks, for example, exceed
  // the limit of 20 passed last.
  EXPECT_EQ(format_scale_labels(0, 1, 1, 6, 0, decimals, offset, power, labels, 20), 1);
  EXPECT_EQ(format_scale_labels(5, -1, 3, 6, 0, decimals, offset, power, labels, 20), 2);
  EXPECT_EQ(format_scale_labels(0, 1, 3, 1, 0, decimals, offset, power, labels, 20), 4);
  EXPECT_EQ(format_scale_labels(0, 1, 21, 6, 0, decimals, offset, power, labels, 20), 8);
  EXPECT_EQ(format_scale_labels(0, 1, 3, 6, 21, decimals, offset, power, labels, 20), 16);
}

}  // namespace
}  // namespace kav
