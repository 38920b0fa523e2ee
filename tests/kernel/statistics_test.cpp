// Order statistics and robust summaries. Data live in vectors of exactly n values, so the
// sanitizer build catches any read outside them. Expected values are checked with R (fivenum,
// median, sd with divisor n, a direct transcription of the biweight iteration) or by hand.
#include "kernel/statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "records/session_records.h"

namespace kav {
namespace {

std::vector<float> one_to(int n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  std::iota(x.begin(), x.end(), 1.0f);
  return x;
}

// 1..n in a scrambled order (fixed seed).
std::vector<float> scrambled_one_to(int n) {
  std::vector<float> x = one_to(n);
  std::mt19937 gen(12345);
  std::shuffle(x.begin(), x.end(), gen);
  return x;
}

// Restores the fence factors that a test changes.
class FenceFactors : public ::testing::Test {
 protected:
  void SetUp() override {
    inner_ = session_settings.inner_fence_factor;
    outer_ = session_settings.outer_fence_factor;
    session_settings.inner_fence_factor = 1.0f;
    session_settings.outer_fence_factor = 1.5f;
  }
  void TearDown() override {
    session_settings.inner_fence_factor = inner_;
    session_settings.outer_fence_factor = outer_;
  }

 private:
  float inner_ = 0.0f;
  float outer_ = 0.0f;
};

// ---- shell_sort_real ----

TEST(ShellSortReal, SortsLikeTheStandardSort) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
  for (int n : {0, 1, 2, 3, 7, 64, 255, 3000}) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) v = std::round(dist(gen));  // rounding makes ties
    std::vector<float> expected = x;
    std::sort(expected.begin(), expected.end());
    shell_sort_real(x.data(), n);
    EXPECT_EQ(x, expected) << "n = " << n;
  }
}

TEST(ShellSortReal, EqualValuesAreNeverSwapped) {
  // 0 and -0 compare equal: any swap among them would show in the signs.
  std::vector<float> zeros = {0.0f, -0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.0f};
  std::vector<float> sorted = {-2.0f, -0.0f, 0.0f, 0.0f, -0.0f, 1.0f, 1.0f, 3.0f};
  for (std::vector<float>* v : {&zeros, &sorted}) {
    std::vector<bool> signs_before;
    for (float f : *v) signs_before.push_back(std::signbit(f));
    shell_sort_real(v->data(), static_cast<int>(v->size()));
    std::vector<bool> signs_after;
    for (float f : *v) signs_after.push_back(std::signbit(f));
    EXPECT_EQ(signs_after, signs_before);
  }
}

// ---- sort_index ----

TEST(SortIndex, AscendingAndDescendingLeaveKeysInPlace) {
  const std::vector<float> keys = {3.5f, -1.0f, 7.0f, 0.0f, 2.0f};
  const std::vector<float> keys_before = keys;
  std::vector<std::int32_t> index(5, 0);
  sort_index(0, 5, 5, keys.data(), 0, index.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{2, 4, 5, 1, 3}));  // by hand
  sort_index(0, 5, 5, keys.data(), 1, index.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{3, 1, 5, 4, 2}));
  EXPECT_EQ(keys, keys_before);
}

TEST(SortIndex, InitFlagKeepsTheGivenStartingOrder) {
  // Equal keys are never swapped, so the starting order shows through.
  const std::vector<float> keys = {1.0f, 1.0f, 1.0f};
  std::vector<std::int32_t> index = {3, 1, 2};
  sort_index(1, 3, 3, keys.data(), 0, index.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{3, 1, 2}));
  sort_index(0, 3, 3, keys.data(), 0, index.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(SortIndex, GappedPassesDoNotKeepEqualKeysInOrder) {
  // Traced by hand: gap 2 moves entry 3 ahead of entry 2, and gap 1 never swaps them back.
  const std::vector<float> keys = {2.0f, 1.0f, 1.0f, 0.0f};
  std::vector<std::int32_t> index(4, 0);
  sort_index(0, 4, 4, keys.data(), 0, index.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{4, 3, 2, 1}));
}

TEST(SortIndex, ResortsEntriesThatPointAnywhereInTheCapacity) {
  const std::vector<float> keys = {9.0f, 5.0f, 9.0f, 1.0f, 9.0f, 3.0f};
  std::vector<std::int32_t> index = {2, 6, 4};
  sort_index(1, 3, 6, keys.data(), 0, index.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{4, 6, 2}));
}

TEST(SortIndex, StartingEntriesOutsideTheKeysStartFromThePlainOrder) {
  const std::vector<float> keys = {3.0f, 1.0f, 2.0f};
  for (std::int32_t bad : {0, -5, 4, 1000000}) {
    std::vector<std::int32_t> index = {1, bad, 2};
    sort_index(1, 3, 3, keys.data(), 0, index.data());
    EXPECT_EQ(index, (std::vector<std::int32_t>{2, 3, 1})) << "entry " << bad;
  }
}

// ---- quantile and quantile_sorted ----

struct QuantileCase {
  int n;
  float p;
  float expected;  // data are 1..n, so values name positions
};

TEST(Quantile, PositionsFromNTimesP) {
  // By hand from a = int(n*p + 0.75), b = int(n*p + 1) with p in single precision: 0.95f is
  // slightly below 0.95, so 100 * p lies just under 95 and only x(95) counts.
  const QuantileCase cases[] = {
      {10, 0.25f, 3.0f},  {10, 0.1f, 1.5f}, {8, 0.9f, 7.5f}, {100, 0.95f, 95.0f},
      {20, 0.95f, 19.0f}, {4, 0.5f, 2.5f},  {5, 0.5f, 3.0f}, {1, 0.25f, 1.0f},
      {1, 0.5f, 1.0f},    {1, 0.99f, 1.0f}, {2, 0.5f, 1.5f}, {9, 0.75f, 7.0f},
  };
  for (const QuantileCase& c : cases) {
    std::vector<float> x = scrambled_one_to(c.n);
    EXPECT_FLOAT_EQ(quantile(x.data(), c.n, c.p), c.expected) << "n = " << c.n << " p = " << c.p;
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  }
}

TEST(Quantile, PositionsOutsideTheDataAreHeldToTheEnds) {
  // n*p below 0.25 would read x(0); p = 1 would read x(n + 1).
  const QuantileCase cases[] = {
      {20, 0.01f, 1.0f}, {10, 0.0f, 1.0f}, {10, -3.0f, 1.0f}, {10, 1.0f, 10.0f}, {25, 1.0f, 25.0f},
      {3, 50.0f, 3.0f},  {1, 0.1f, 1.0f},  {1, 1.0f, 1.0f},   {25, 0.01f, 1.0f}, {4, 1.5f, 4.0f},
  };
  for (const QuantileCase& c : cases) {
    std::vector<float> x = scrambled_one_to(c.n);
    EXPECT_FLOAT_EQ(quantile(x.data(), c.n, c.p), c.expected) << "n = " << c.n << " p = " << c.p;
  }
  std::vector<float> x = one_to(5);
  EXPECT_FLOAT_EQ(quantile_sorted(x.data(), 5, std::nanf("")), 1.0f);
  EXPECT_EQ(quantile(nullptr, 0, 0.5f), 0.0f);
  EXPECT_EQ(quantile_sorted(nullptr, 0, 0.5f), 0.0f);
}

TEST(Quantile, SortedEntryGivesTheSameValue) {
  std::mt19937 gen(3);
  std::normal_distribution<float> dist(50.0f, 20.0f);
  for (int n : {1, 2, 7, 40, 333}) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) v = dist(gen);
    std::vector<float> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    for (float p = 0.0f; p <= 1.0f; p += 0.01f) {
      std::vector<float> copy = x;
      EXPECT_EQ(quantile(copy.data(), n, p), quantile_sorted(sorted.data(), n, p)) << n << " " << p;
    }
  }
}

TEST(Quantile, SelectionGivesTheValueOfTheSort) {
  const QuantileCase cases[] = {{10, 0.25f, 3.0f}, {4, 0.5f, 2.5f}, {5, 0.5f, 3.0f},
                                {1, 0.5f, 1.0f},   {2, 0.5f, 1.5f}, {10, 1.0f, 10.0f}};
  for (const QuantileCase& c : cases) {
    std::vector<float> x = scrambled_one_to(c.n);
    EXPECT_FLOAT_EQ(quantile_selected(x.data(), c.n, c.p), c.expected) << c.n << " " << c.p;
  }
  // Ties and a long vector: the same value as the sort, for every p.
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> dist(1, 20);
  for (int n : {3, 8, 3000}) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) v = static_cast<float>(dist(gen));
    for (float p = 0.0f; p <= 1.0f; p += 0.05f) {
      std::vector<float> a = x;
      std::vector<float> b = x;
      EXPECT_EQ(quantile_selected(a.data(), n, p), quantile(b.data(), n, p)) << n << " " << p;
    }
  }
  EXPECT_EQ(quantile_selected(nullptr, 0, 0.5f), 0.0f);
}

// The selection by two full selections, positions a and then b after a: how quantile_selected
// has its value and its signs of zero, for the comparison below.
float selected_twice(std::vector<float> x, float p) {
  const int n = static_cast<int>(x.size());
  auto held = [n](double v) { return v < 1.0 ? 1 : v >= n ? n : static_cast<int>(v); };
  const double np = static_cast<double>(n) * static_cast<double>(p);
  const int a = held(np + 0.75);
  const int b = held(np + 1.0);
  std::nth_element(x.begin(), x.begin() + (a - 1), x.end());
  if (b > a) std::nth_element(x.begin() + a, x.begin() + (b - 1), x.end());
  return static_cast<float>(0.5 * (static_cast<double>(x[static_cast<std::size_t>(a - 1)]) +
                                   static_cast<double>(x[static_cast<std::size_t>(b - 1)])));
}

TEST(Quantile, SelectionKeepsTheValueAndTheSignOfTwoSelections) {
  // Few distinct values with both zeros, so the middle values are often tied and often zero.
  std::mt19937 gen(99);
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -3.0f, 2.0e20f};
  std::uniform_int_distribution<int> pick(0, 6);
  for (int round = 0; round < 600; ++round) {
    const int n = 1 + (round * 7) % 301;
    const int spread = round % 2 == 0 ? 1 : 6;  // zeros alone, or all the values
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) v = values[pick(gen) % (spread + 1)];
    for (float p : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
      std::vector<float> copy = x;
      const float got = quantile_selected(copy.data(), n, p);
      const float want = selected_twice(x, p);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
          << "n " << n << " p " << p << ": " << got << " against " << want;
    }
  }
}

TEST(Quantile, DoubleValuesTakeTheSamePositions) {
  // The positions of the float cases above, and a spread that single precision cannot hold.
  const QuantileCase cases[] = {
      {10, 0.25f, 3.0f}, {4, 0.5f, 2.5f}, {5, 0.5f, 3.0f}, {1, 0.5f, 1.0f}, {10, 1.0f, 10.0f}};
  for (const QuantileCase& c : cases) {
    std::vector<float> f = scrambled_one_to(c.n);
    std::vector<double> x(f.begin(), f.end());
    EXPECT_DOUBLE_EQ(quantile(x.data(), c.n, static_cast<double>(c.p)), c.expected) << c.n << " " << c.p;
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  }
  std::vector<double> wide{1.0e39, 1.0, 3.0e39, 2.0};
  EXPECT_DOUBLE_EQ(quantile(wide.data(), 4, 0.5), 0.5 * (2.0 + 1.0e39));
  EXPECT_EQ(quantile(static_cast<double*>(nullptr), 0, 0.5), 0.0);
}

// ---- hinges and fences ----

TEST(Hinges, PositionsForSmallSamples) {
  // x(i) = i^2, given in reverse, so each hinge value names its two positions; the values
  // agree with R's fivenum((1:n)^2).
  struct Row {
    int n, lower_a, lower_b, upper_a, upper_b;
  };
  const Row rows[] = {
      {1, 1, 1, 1, 1}, {2, 1, 1, 2, 2}, {3, 2, 1, 3, 2}, {4, 2, 1, 4, 3}, {5, 2, 2, 4, 4},
      {6, 2, 2, 5, 5}, {7, 3, 2, 6, 5}, {8, 3, 2, 7, 6}, {9, 3, 3, 7, 7}, {10, 3, 3, 8, 8},
  };
  auto sq = [](int i) { return static_cast<float>(i * i); };
  for (const Row& r : rows) {
    std::vector<float> x;
    for (int i = r.n; i >= 1; --i) x.push_back(sq(i));
    float lower = -1.0f;
    float upper = -1.0f;
    hinges(0, x.data(), r.n, lower, upper);
    EXPECT_FLOAT_EQ(lower, 0.5f * (sq(r.lower_a) + sq(r.lower_b))) << "n = " << r.n;
    EXPECT_FLOAT_EQ(upper, 0.5f * (sq(r.upper_a) + sq(r.upper_b))) << "n = " << r.n;
  }
}

TEST(Hinges, SortedFlagSkipsTheSort) {
  // Unsorted data passed as sorted are read as they stand: positions 3 and 7 of 9.
  std::vector<float> x = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  float lower = 0.0f;
  float upper = 0.0f;
  hinges(1, x.data(), 9, lower, upper);
  EXPECT_FLOAT_EQ(lower, 7.0f);
  EXPECT_FLOAT_EQ(upper, 3.0f);
  EXPECT_EQ(x[0], 9.0f);
}

TEST_F(FenceFactors, OneToNineAndOneToEight) {
  // fivenum(1:9) hinges 3 and 7, step 4: inner fences 1 step out, outer fences 1.5 steps.
  std::array<float, FENCE_VALUES + 1> out{};
  std::vector<float> x = scrambled_one_to(9);
  hinges_and_fences(0, x.data(), 9, &out[1]);
  EXPECT_FLOAT_EQ(out[LOWER_HINGE], 3.0f);
  EXPECT_FLOAT_EQ(out[UPPER_HINGE], 7.0f);
  EXPECT_FLOAT_EQ(out[LOWER_INNER_FENCE], -1.0f);
  EXPECT_FLOAT_EQ(out[UPPER_INNER_FENCE], 11.0f);
  EXPECT_FLOAT_EQ(out[LOWER_OUTER_FENCE], -3.0f);
  EXPECT_FLOAT_EQ(out[UPPER_OUTER_FENCE], 13.0f);
  EXPECT_EQ(out[0], 0.0f);

  // fivenum(1:8) hinges 2.5 and 6.5.
  std::vector<float> y = scrambled_one_to(8);
  hinges_and_fences(0, y.data(), 8, &out[1]);
  EXPECT_FLOAT_EQ(out[LOWER_HINGE], 2.5f);
  EXPECT_FLOAT_EQ(out[UPPER_HINGE], 6.5f);
  EXPECT_FLOAT_EQ(out[LOWER_INNER_FENCE], -1.5f);
  EXPECT_FLOAT_EQ(out[UPPER_OUTER_FENCE], 12.5f);
}

TEST_F(FenceFactors, FactorsAreReadAtEveryCall) {
  std::array<float, FENCE_VALUES + 1> out{};
  std::vector<float> x = one_to(9);
  session_settings.inner_fence_factor = 1.5f;
  session_settings.outer_fence_factor = 3.0f;
  hinges_and_fences(1, x.data(), 9, &out[1]);
  // By hand: 3 - 1.5 * 4, 7 + 1.5 * 4, 3 - 3 * 4, 7 + 3 * 4.
  EXPECT_FLOAT_EQ(out[LOWER_INNER_FENCE], -3.0f);
  EXPECT_FLOAT_EQ(out[UPPER_INNER_FENCE], 13.0f);
  EXPECT_FLOAT_EQ(out[LOWER_OUTER_FENCE], -9.0f);
  EXPECT_FLOAT_EQ(out[UPPER_OUTER_FENCE], 19.0f);
}

TEST_F(FenceFactors, OneValueAndNoValues) {
  std::array<float, FENCE_VALUES + 1> out{};
  std::vector<float> x = {4.25f};
  hinges_and_fences(0, x.data(), 1, &out[1]);
  for (int k = 1; k <= FENCE_VALUES; ++k) EXPECT_EQ(out[k], 4.25f) << k;
  out.fill(7.0f);
  hinges_and_fences(0, nullptr, 0, &out[1]);
  for (int k = 1; k <= FENCE_VALUES; ++k) EXPECT_EQ(out[k], 0.0f) << k;
  std::vector<float> two = {8.0f, -2.0f};
  hinges_and_fences(0, two.data(), 2, &out[1]);
  EXPECT_EQ(out[LOWER_HINGE], -2.0f);
  EXPECT_EQ(out[UPPER_HINGE], 8.0f);
}

// ---- mean_and_sd ----

TEST(MeanAndSd, PopulationForm) {
  struct Row {
    std::vector<float> x;
    float mean, sd;
  };
  // R: mean(x) and sqrt(mean((x - mean(x))^2)).
  const Row rows[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 5.0f, 2.5819889f},
      {{1, 3}, 2.0f, 1.0f},
      {{-4.5f}, -4.5f, 0.0f},
      // float values 100000.1015625, 100000.203125, 100000.296875: R gives 100000.201, 0.0797572543
      {{100000.1f, 100000.2f, 100000.3f}, 100000.201f, 0.0797572543f},
  };
  for (const Row& r : rows) {
    float sd = -1.0f;
    const float mean = mean_and_sd(sd, r.x.data(), static_cast<int>(r.x.size()));
    EXPECT_FLOAT_EQ(mean, r.mean);
    EXPECT_NEAR(sd, r.sd, 1e-6f * std::max(1.0f, r.sd));
  }
}

TEST(MeanAndSd, NearlyConstantDataGiveZeroNotNan) {
  std::vector<float> x(3000, 0.3f);
  x[1234] = std::nextafter(0.3f, 1.0f);  // one float step away
  float sd = -1.0f;
  const float mean = mean_and_sd(sd, x.data(), 3000);
  EXPECT_FALSE(std::isnan(sd));
  EXPECT_GT(sd, 0.0f);  // about 3E-8 / sqrt(3000)
  EXPECT_LT(sd, 1e-8f);
  EXPECT_FLOAT_EQ(mean, 0.3f);
  std::vector<float> same(2999, 123456.7f);
  mean_and_sd(sd, same.data(), 2999);
  EXPECT_EQ(sd, 0.0f);
  EXPECT_EQ(mean_and_sd(sd, nullptr, 0), 0.0f);
  EXPECT_EQ(sd, 0.0f);
}

// ---- mean_and_variance ----

TEST(MeanAndVariance, TwoPassesInDouble) {
  // The float values 100000.1015625, 100000.203125, 100000.296875: R mean 100000.2005208333,
  // mean((x - m)^2) 0.00636121961806. One pass in float would lose the spread.
  const std::vector<float> x = {100000.1f, 100000.2f, 100000.3f};
  double mean = 0.0;
  double variance = 0.0;
  mean_and_variance(x.data(), 3, mean, variance);
  EXPECT_NEAR(mean, 100000.2005208333, 1e-9);
  EXPECT_NEAR(variance, 0.00636121961806, 1e-13);
  mean_and_variance(x.data(), 1, mean, variance);
  EXPECT_EQ(mean, 100000.1015625);
  EXPECT_EQ(variance, 0.0);
  mean_and_variance(nullptr, 0, mean, variance);
  EXPECT_EQ(mean, 0.0);
  EXPECT_EQ(variance, 0.0);
}

// ---- biweight_location ----

TEST(BiweightLocation, TwoDistinctValuesConvergeAtOnceToTheirMean) {
  // By hand: T = 5, S = 3, u = +-3 / 12, w = (1 - 1/16)^2 = 0.87890625.
  std::vector<float> x = {8.0f, 2.0f};
  std::vector<float> w(2, -1.0f);
  float estimate = 0.0f;
  biweight_location(x.data(), estimate, 2, 4.0f, 0.01f, w.data());
  EXPECT_FLOAT_EQ(estimate, 5.0f);
  EXPECT_FLOAT_EQ(w[0], 0.87890625f);
  EXPECT_FLOAT_EQ(w[1], 0.87890625f);
  EXPECT_EQ(x[0], 2.0f);
}

TEST(BiweightLocation, FarValueGetsNoWeight) {
  // R transcription of the iteration: 2.5000003 after 2 steps, weights in sorted order
  // 0.999317 0.999924 0.999924 0.999318 0 (the 100 is beyond c * S).
  std::vector<float> x = {100.0f, 1.0f, 3.0f, 2.0f, 4.0f};
  std::vector<float> w(5, -1.0f);
  float estimate = 0.0f;
  biweight_location(x.data(), estimate, 5, 4.0f, 0.01f, w.data());
  EXPECT_NEAR(estimate, 2.5f, 1e-5f);
  EXPECT_EQ(x[4], 100.0f);
  EXPECT_EQ(w[4], 0.0f);
  EXPECT_NEAR(w[0], 0.999317f, 2e-6f);
  EXPECT_NEAR(w[1], 0.999924f, 2e-6f);
  EXPECT_NEAR(w[3], 0.999318f, 2e-6f);
}

TEST(BiweightLocation, ToleranceDecidesTheSteps) {
  // R transcription: tolerance 0.01 stops after 2 steps at 10.202069; c = 2, tolerance 0.001
  // after 5 steps at 9.3942594 with the 40 at weight 0.
  const std::vector<float> data = {16.9f, 6.4f, 7.9f,  8.8f,  7.1f,  7.2f,
                                   12.2f, 9.6f, 10.5f, 16.6f, 11.1f, 40.0f};
  std::vector<float> w(data.size());
  float estimate = 0.0f;
  std::vector<float> x = data;
  biweight_location(x.data(), estimate, 12, 4.0f, 0.01f, w.data());
  EXPECT_NEAR(estimate, 10.202069f, 2e-5f);
  x = data;
  biweight_location(x.data(), estimate, 12, 2.0f, 0.001f, w.data());
  EXPECT_NEAR(estimate, 9.3942594f, 2e-5f);
  EXPECT_NEAR(w[0], 0.831896f, 1e-5f);
  EXPECT_EQ(w[11], 0.0f);
}

TEST(BiweightLocation, ToleranceOfZeroOrBelowStillStops) {
  // R transcription run for the full 100 steps: 10.20413 (the fixed point).
  const std::vector<float> data = {16.9f, 6.4f, 7.9f,  8.8f,  7.1f,  7.2f,
                                   12.2f, 9.6f, 10.5f, 16.6f, 11.1f, 40.0f};
  for (float tolerance : {0.0f, -1.0f}) {
    std::vector<float> x = data;
    std::vector<float> w(data.size());
    float estimate = 0.0f;
    biweight_location(x.data(), estimate, 12, 4.0f, tolerance, w.data());
    EXPECT_NEAR(estimate, 10.20413f, 2e-5f) << tolerance;
  }
}

TEST(BiweightLocation, AllValuesEqualGiveTheMedian) {
  std::vector<float> x = {2.5f, 2.5f, 2.5f, 2.5f};
  std::vector<float> w(4, -1.0f);
  float estimate = 0.0f;
  biweight_location(x.data(), estimate, 4, 4.0f, 0.01f, w.data());
  EXPECT_EQ(estimate, 2.5f);
  for (float v : w) EXPECT_EQ(v, 1.0f);
  std::vector<float> one = {-7.0f};
  biweight_location(one.data(), estimate, 1, 4.0f, 0.01f, w.data());
  EXPECT_EQ(estimate, -7.0f);
}

TEST(BiweightLocation, NoValueWithinReachKeepsTheLastEstimate) {
  // c * S = 0.05 around T = 5: both values fall outside, so no weighted mean exists.
  std::vector<float> x = {10.0f, 0.0f};
  std::vector<float> w(2, -1.0f);
  float estimate = 0.0f;
  biweight_location(x.data(), estimate, 2, 0.01f, 0.01f, w.data());
  EXPECT_EQ(estimate, 5.0f);
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_EQ(w[1], 0.0f);
  x = {3.0f, 1.0f, 2.0f};
  w.assign(3, -1.0f);
  biweight_location(x.data(), estimate, 3, 0.0f, 0.01f, w.data());
  EXPECT_EQ(estimate, 2.0f);
}

// ---- minkowski_distance ----

TEST(MinkowskiDistance, PowersAndRoots) {
  // Differences 3, -4, 0. By hand, and R: 91^(1/3) = 4.4979414, sqrt(3) = 1.7320508.
  const std::vector<float> x = {1.0f, 2.0f, 3.0f};
  const std::vector<float> y = {4.0f, -2.0f, 3.0f};
  struct Row {
    int p, r;
    float expected;
  };
  const Row rows[] = {
      {1, 1, 7.0f}, {2, 2, 5.0f}, {2, 1, 25.0f}, {3, 3, 4.4979414f}, {0, 1, 3.0f}, {0, 2, 1.7320508f},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(minkowski_distance(x.data(), y.data(), 3, r.p, r.r), r.expected) << r.p << " " << r.r;
  }
  // Negative power: 1/2 + 1/4.
  const std::vector<float> a = {0.0f, 0.0f};
  const std::vector<float> b = {2.0f, -4.0f};
  EXPECT_FLOAT_EQ(minkowski_distance(a.data(), b.data(), 2, -1, 1), 0.75f);
}

TEST(MinkowskiDistance, EqualVectors) {
  const std::vector<float> x = {1.5f, -2.0f, 8.0f, 0.0f};
  for (int p : {1, 2, 5}) EXPECT_EQ(minkowski_distance(x.data(), x.data(), 4, p, 2), 0.0f) << p;
  EXPECT_FLOAT_EQ(minkowski_distance(x.data(), x.data(), 4, 0, 2), 2.0f);  // 4^(1/2)
  EXPECT_EQ(minkowski_distance(nullptr, nullptr, 0, 2, 2), 0.0f);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// The fast sort leaves the same ascending values as the Shell sort (here with ties and negatives).
TEST(SortValues, SameValuesAsTheShellSort) {
  std::vector<float> a{5.0f, -1.0f, 3.0f, 3.0f, 0.5f, -7.25f, 5.0f, 2.0f, 1.0e8f, -1.0e-8f};
  std::vector<float> b = a;
  shell_sort_real(a.data(), static_cast<int>(a.size()));
  sort_values(b.data(), static_cast<int>(b.size()));
  EXPECT_EQ(a, b);
  EXPECT_EQ(b.front(), -7.25f);
  EXPECT_EQ(b.back(), 1.0e8f);
  sort_values(b.data(), 0);  // nothing to do, nothing read
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// The Shell sort of an index as the passes are written down: entry j + gap moves down its gap
// chain while the key before it is greater (ascending) or smaller (descending).
std::vector<std::int32_t> reference_index_sort(const std::vector<float>& keys,
                                               std::vector<std::int32_t> index, bool descending) {
  const int n = static_cast<int>(index.size());
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int j = gap; j < n; ++j) {
      for (int i = j; i >= gap; i -= gap) {
        const float a = keys[static_cast<std::size_t>(index[static_cast<std::size_t>(i - gap)] - 1)];
        const float b = keys[static_cast<std::size_t>(index[static_cast<std::size_t>(i)] - 1)];
        if (!(descending ? b > a : b < a)) break;
        std::swap(index[static_cast<std::size_t>(i - gap)], index[static_cast<std::size_t>(i)]);
      }
    }
  }
  return index;
}

std::vector<std::int32_t> plain_index(int n) {
  std::vector<std::int32_t> index(static_cast<std::size_t>(n));
  std::iota(index.begin(), index.end(), 1);
  return index;
}

// Keys drawn from a few values (many ties, 0 and -0 among them), from many values (few ties) or
// from a continuous range (no ties).
std::vector<float> keys_with_ties(std::mt19937& gen, int n, int distinct) {
  std::uniform_int_distribution<int> pick(-distinct / 2, distinct / 2);
  std::vector<float> keys(static_cast<std::size_t>(n));
  for (float& k : keys) {
    const int v = pick(gen);
    k = v == 0 && (gen() & 1U) != 0 ? -0.0f : static_cast<float>(v) * 0.25f;
  }
  return keys;
}

TEST(SortIndex, SameOrderAsThePassesWrittenDown) {
  std::mt19937 gen(59);
  for (int n : {2, 3, 5, 16, 17, 100, 1000, 3000}) {
    for (int distinct : {2, 7, 50, 100000}) {
      const std::vector<float> keys = keys_with_ties(gen, n, distinct);
      for (int descending : {0, 1}) {
        std::vector<std::int32_t> index(static_cast<std::size_t>(n), 0);
        sort_index(0, n, n, keys.data(), descending, index.data());
        EXPECT_EQ(index, reference_index_sort(keys, plain_index(n), descending != 0))
            << "n = " << n << " distinct = " << distinct << " descending = " << descending;
        // A given starting order is re-sorted from where it stands.
        std::vector<std::int32_t> start = plain_index(n);
        std::shuffle(start.begin(), start.end(), gen);
        index = start;
        sort_index(1, n, n, keys.data(), descending, index.data());
        EXPECT_EQ(index, reference_index_sort(keys, start, descending != 0)) << "n = " << n << " re-sorted";
      }
    }
  }
}

TEST(SortIndex, KeysThatAreNotNumbersKeepThePassesOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> keys = {5.0f, nan, 1.0f, nan, 3.0f, 1.0f, nan, 0.0f};
  std::vector<std::int32_t> index(keys.size(), 0);
  const int n = static_cast<int>(keys.size());
  sort_index(0, n, n, keys.data(), 0, index.data());
  EXPECT_EQ(index, reference_index_sort(keys, plain_index(n), false));
}

TEST(SortIndexEnds, SameEndsAsTheFullSort) {
  std::mt19937 gen(2059);
  for (int n : {1, 2, 3, 9, 64, 500, 3000}) {
    for (int distinct : {3, 40, 1000, 1000000}) {
      const std::vector<float> keys = keys_with_ties(gen, n, distinct);
      std::vector<float> sorted = keys;
      sort_values(sorted.data(), n);
      const std::vector<std::int32_t> full = reference_index_sort(keys, plain_index(n), false);
      std::uniform_int_distribution<int> count(0, std::max(n / 4, 1));
      for (int trial = 0; trial < 6; ++trial) {
        const int low = trial == 0 ? 1 : count(gen);
        const int high = trial == 0 ? 1 : trial == 5 ? n : count(gen);
        std::vector<std::int32_t> index(static_cast<std::size_t>(n), 0);
        sort_index_ends(n, keys.data(), sorted.data(), low, high, index.data());
        for (int k = 0; k < n; ++k) {
          if (k >= low && k < n - high) continue;
          ASSERT_EQ(index[static_cast<std::size_t>(k)], full[static_cast<std::size_t>(k)])
              << "n = " << n << " distinct = " << distinct << " low = " << low << " high = " << high
              << " place " << k + 1;
        }
      }
    }
  }
}

// Few entries at the ends among many between, as a boxplot's outliers are: values rounded to
// hundredths (ties everywhere), a tail shifted far out, ends clipped to one value many times, and
// a low end of zeros of both signs (equal keys whose bits differ).
TEST(SortIndexEnds, FewTiedEndsAmongManyValues) {
  std::mt19937 gen(97);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int n : {40, 333, 3000}) {
    for (int form = 0; form < 4; ++form) {
      std::vector<float> keys(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        float v = std::round(dist(gen) * 100.0f) / 100.0f;
        if (form >= 1 && (i + 1) % 97 == 0) v += 120.0f;
        if (form == 2) v = std::clamp(v, 80.0f, 125.0f);
        if (form == 3 && v < 75.0f) v = i % 3 == 0 ? -0.0f : 0.0f;
        keys[static_cast<std::size_t>(i)] = v;
      }
      std::vector<float> sorted = keys;
      sort_values(sorted.data(), n);
      const std::vector<std::int32_t> full = reference_index_sort(keys, plain_index(n), false);
      for (int low : {1, 2, 5, n / 40}) {
        for (int high : {1, 3, n / 30, n / 20}) {
          std::vector<std::int32_t> index(static_cast<std::size_t>(n), 0);
          sort_index_ends(n, keys.data(), sorted.data(), low, high, index.data());
          for (int k = 0; k < n; ++k) {
            if (k >= low && k < n - high) continue;
            ASSERT_EQ(index[static_cast<std::size_t>(k)], full[static_cast<std::size_t>(k)])
                << "n = " << n << " form = " << form << " low = " << low << " high = " << high << " place "
                << k + 1;
          }
        }
      }
    }
  }
}

TEST(SortIndexEnds, TiedValuesAtAnEndByHand) {
  // Traced by hand through gaps 2 and 1: entry 3 passes entry 1 in the gap-2 pass and lands ahead
  // of entry 2, so the two 1s leave in the order 3, 2; the two 9s keep theirs (1, 5). The 4 in
  // the middle is not asked for.
  const std::vector<float> keys = {9.0f, 1.0f, 1.0f, 4.0f, 9.0f};
  const std::vector<float> sorted = {1.0f, 1.0f, 4.0f, 9.0f, 9.0f};
  std::vector<std::int32_t> index(5, 0);
  sort_index_ends(5, keys.data(), sorted.data(), 2, 2, index.data());
  EXPECT_EQ(index[0], 3);
  EXPECT_EQ(index[1], 2);
  EXPECT_EQ(index[3], 1);
  EXPECT_EQ(index[4], 5);
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(SortValues, SameBitsAsTheShellSort) {
  std::mt19937 gen(590);
  std::normal_distribution<float> dist(0.0f, 1.0e3f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<std::vector<float>> cases = {
      {0.0f, -0.0f, 3.0f, -0.0f, 0.0f, -1.0f, 0.0f},        // both zeros: the Shell sort's own order
      {-0.0f, 2.0f, -0.0f, -5.0f},                          // one kind of zero
      {nan, 3.0f, 1.0f, nan, -2.0f, 0.5f},                  // values that compare with nothing
      {-inf, inf, 1.0e-45f, -1.0e-45f, 3.4e38f, -3.4e38f},  // ends of the range
      {1.0f, 1.0f, 2.0f, 2.0f, 3.0f},                       // in order already
  };
  for (int n : {2, 3, 100, 3000}) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) v = std::round(dist(gen)) / 8.0f;
    cases.push_back(x);
  }
  for (const std::vector<float>& c : cases) {
    std::vector<float> a = c;
    std::vector<float> b = c;
    shell_sort_real(a.data(), static_cast<int>(a.size()));
    sort_values(b.data(), static_cast<int>(b.size()));
    EXPECT_TRUE(same_bits(a, b)) << "n = " << c.size();
  }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// ---- value_sums, product_moment_correlation ----

TEST(ValueSums, DoubleSumsOfLargeValues) {
  // R: sum(x) = 400010, sum(x^2) = 40002000030 (beyond a float's 24 bits).
  const std::vector<float> x = {100001.0f, 100002.0f, 100004.0f, 100003.0f};
  double sum = -1.0;
  double squares = -1.0;
  value_sums(x.data(), 4, sum, squares);
  EXPECT_EQ(sum, 400010.0);
  EXPECT_EQ(squares, 40002000030.0);
  value_sums(x.data(), 0, sum, squares);
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(squares, 0.0);
}

// Sums whose big values cancel keep the small ones (by hand: the big values cancel in pairs;
// a plain double sum in case order loses what it added to them, as R's sum() does on the first
// row, which gives 2).
TEST(CompensatedSum, SmallValuesSurviveCancellingBigOnes) {
  struct Case {
    std::vector<float> x;
    double expected;
  };
  const Case cases[] = {
      {{3.4e38f, -3.4e38f, 1e30f, -1e30f, 5.0f, 1e-42f, 3e38f, -3e38f, 2.0f}, 7.0},
      {{3.4e38f, 5.0f, -3.4e38f}, 5.0},
      {{1.0f, 1e30f, 1.0f, -1e30f}, 2.0},
      {{-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f, 0.5f}, 0.5},
      {{100001.0f, 100002.0f, 100004.0f, 100003.0f}, 400010.0},
      {{}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compensated_sum(c.x.data(), static_cast<int>(c.x.size())), c.expected) << c.x.size();
    double sum = -1.0;
    double squares = -1.0;
    value_sums(c.x.data(), static_cast<int>(c.x.size()), sum, squares);
    EXPECT_EQ(sum, c.expected) << c.x.size();
  }
}

// The mean of the nine extreme values is 7 / 9, their standard deviation (divisor n, R on the
// float values) 2.137495924e38; neither raises a floating-point flag.
TEST(MeanAndSd, ExtremeValuesWithoutFlag) {
  const std::vector<float> x = {3.4e38f, -3.4e38f, 1e30f, -1e30f, 5.0f, 1e-42f, 3e38f, -3e38f, 2.0f};
  std::feclearexcept(FE_ALL_EXCEPT);
  float sd = 0.0f;
  const float mean = mean_and_sd(sd, x.data(), 9);
  EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW));
  EXPECT_FLOAT_EQ(mean, 7.0f / 9.0f);
  EXPECT_NEAR(sd / 2.137495924e38f, 1.0f, 1e-6f);
}

// A median between two small normal values can be a denormal: R gives 5.000001077e-40 for the
// mean of the floats 1.5e-38 and -1.4e-38. No underflow flag is raised by either selection.
TEST(Quantile, DenormalMeanOfTwoMiddleValuesRaisesNoFlag) {
  for (int selected = 0; selected <= 1; ++selected) {
    std::vector<float> x = {1.5e-38f, -1.4e-38f, 1.0f, -1.0f};
    std::feclearexcept(FE_ALL_EXCEPT);
    const float m = selected == 1 ? quantile_selected(x.data(), 4, 0.5f) : quantile(x.data(), 4, 0.5f);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW)) << selected;
    EXPECT_NEAR(m, 5.000001077e-40f, 1e-45f) << selected;
  }
}

TEST(ProductMomentCorrelation, AgreesWithR) {
  // R cor(x, y) = 0.377964473: values near 10^5 with a small spread need the double sums.
  const std::vector<float> x = {100001.0f, 100002.0f, 100004.0f, 100003.0f};
  const std::vector<float> y = {5.0f, 7.0f, 6.0f, 9.0f};
  EXPECT_NEAR(product_moment_correlation(x.data(), y.data(), 4), 0.377964473, 1e-9);
  EXPECT_NEAR(product_moment_correlation(x.data(), x.data(), 4), 1.0, 1e-12);
  // A constant vector: the quotient is not finite.
  const std::vector<float> c = {2.0f, 2.0f, 2.0f, 2.0f};
  EXPECT_FALSE(std::isfinite(product_moment_correlation(x.data(), c.data(), 4)));
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace kav
