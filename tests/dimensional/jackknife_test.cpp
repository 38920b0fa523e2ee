// The jackknife of a correlation. Expected values from an R function written from the method
// (cor on each leave-one-group-out subset, pseudo-values G z(r0) - (G - 1) z(r_k), tanh of
// their mean); see the numbers' comments.
#include "dimensional/jackknife.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kav {
namespace {

// Checks how cases are split into groups, which cases remain when a group is left out, and the
// corrected correlation built from those subsets. The group and subset functions are tested on
// small tables of case numbers, then the whole calculation on ten pairs of values. Later tests
// take its limits: perfect correlation, and a subset in which one variable is constant.
struct SubsetCase {
  int n;
  int g;
  int size;
  int count;
  std::vector<std::vector<int>> subsets;
};

TEST(JackknifeTest, GroupsAndSubsets) {
  // The size is n / g rounded down and the count is n / size, so the count can exceed g: 10 cases
  // with g = 4 give size 2 and 5 groups. With g = 3 the size is 3, and case 10 is in no group and
  // stays in each subset.
  const std::vector<SubsetCase> cases{
      {8, 2, 4, 2, {{5, 6, 7, 8}, {1, 2, 3, 4}}},
      {10, 3, 3, 3, {{4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 10}}},
      {10,
       4,
       2,
       5,
       {{3, 4, 5, 6, 7, 8, 9, 10},
        {1, 2, 5, 6, 7, 8, 9, 10},
        {1, 2, 3, 4, 7, 8, 9, 10},
        {1, 2, 3, 4, 5, 6, 9, 10},
        {1, 2, 3, 4, 5, 6, 7, 8}}},
  };
  for (const SubsetCase& c : cases) {
    const JackknifeGroups groups = jackknife_groups(c.n, c.g);
    EXPECT_EQ(groups.size, c.size) << c.n << " " << c.g;
    ASSERT_EQ(groups.count, c.count) << c.n << " " << c.g;
    for (int k = 1; k <= groups.count; ++k) {
      std::array<int, 16> got{};
      const int m = jackknife_subset_cases(c.n, c.g, k, got);
      EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + m), c.subsets[static_cast<std::size_t>(k - 1)])
          << c.n << " " << c.g << " subset " << k;
    }
  }
}

TEST(JackknifeTest, CorrectedCoefficientsAgainstR) {
  const std::array<float, 10> x{3.1f, 4.7f, 2.2f, 8.9f, 5.5f, 6.1f, 7.3f, 1.8f, 9.4f, 4.0f};
  const std::array<float, 10> y{2.0f, 5.1f, 2.9f, 7.7f, 4.2f, 7.9f, 6.0f, 3.3f, 8.1f, 6.6f};
  const float r0 = 0.8215925031f;  // R cor(x, y)
  const std::array<std::pair<int, double>, 3> expected{
      {{2, 0.7389886178}, {3, 0.8718427368}, {4, 0.8060707233}}};
  for (const auto& [g, rjack] : expected) {
    float got = 0.0f;
    ASSERT_EQ(jackknife_by_groups(10, x.data(), y.data(), g, r0, got), 0);
    EXPECT_NEAR(got, rjack, 2e-6) << g;
  }
  // One subset by the one-pass update: R cor(x[-(1:2)], y[-(1:2)]).
  EXPECT_NEAR(jackknife_one_subset(8, x.data() + 2, y.data() + 2), 0.8209327443, 1e-7);
}

TEST(JackknifeTest, PerfectPairsStayFinite) {
  std::array<float, 10> x{};
  std::array<float, 10> up{};
  std::array<float, 10> down{};
  for (int i = 0; i < 10; ++i) {
    x[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    up[static_cast<std::size_t>(i)] = 2.0f * static_cast<float>(i + 1) + 1.0f;
    down[static_cast<std::size_t>(i)] = -static_cast<float>(i + 1);
  }
  float rjack = 0.0f;
  ASSERT_EQ(jackknife_by_groups(10, x.data(), up.data(), 2, 1.0f, rjack), 0);
  // Every subset has the same r, so each pseudo-value G z - (G - 1) z is just z. The expected
  // value keeps z finite: (1 + r) / (1 - r) = 2000 at r = 1999/2001, where r = 1 would divide by
  // 0.
  EXPECT_NEAR(rjack, 1999.0 / 2001.0, 1e-6);
  ASSERT_EQ(jackknife_by_groups(10, x.data(), down.data(), 2, -1.0f, rjack), 0);
  EXPECT_NEAR(rjack, -1999.0 / 2001.0, 1e-6);
}

TEST(JackknifeTest, SubsetWithoutSpreadIsReported) {
  // Leaving out cases 1-2 leaves x constant.
  const std::array<float, 6> x{1, 2, 5, 5, 5, 5};
  const std::array<float, 6> y{1, 2, 3, 4, 5, 7};
  float rjack = 0.25f;
  // The return value tells which variable is constant, 1 for the first and 2 for the second, as
  // the swapped call shows. The result argument keeps its old 0.25 in both cases.
  EXPECT_EQ(jackknife_by_groups(6, x.data(), y.data(), 3, 0.5f, rjack), 1);
  EXPECT_EQ(jackknife_by_groups(6, y.data(), x.data(), 3, 0.5f, rjack), 2);
  EXPECT_FLOAT_EQ(rjack, 0.25f);
}

}  // namespace
}  // namespace kav
