// The monotone fit of nonmetric scaling and its exchange sort. Expected values by hand (means of
// pooled blocks) and from R: isoreg(c(3, 1, 4, 1, 5, 9, 2, 6, 5, 3))$yf = 2 2 2.5 2.5 5 5 5 5 5 5,
// isoreg(c(5, 2, 2, 6))$yf = 3 3 3 6.
#include "dimensional/mds_fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kav {
namespace {

// A data list whose tie blocks have the given lengths; pair codes carry i = 2 + entry, j = 1.
struct List {
  // Parallel arrays with one slot per entry. fitted starts at -1, so an entry the fit never
  // reached can be told from a fitted one.
  std::vector<double> value, distance, fitted, weight;
  std::vector<std::int32_t> code, block;
  // The block lengths must add up to d.size(), because value and code grow by block while the
  // other arrays are sized from d. Without w every entry weighs 1.
  List(const std::vector<double>& d, const std::vector<int>& blocks, std::vector<double> w = {})
      : distance(d),
        fitted(d.size(), -1.0),
        weight(w.empty() ? std::vector<double>(d.size(), 1.0) : w),
        block(d.size(), 0) {
    int k = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      for (int t = 0; t < blocks[b]; ++t, ++k) {
        value.push_back(static_cast<double>(b));
        // k runs on across blocks, and each entry carries the length of its whole block: with
        // blocks {1, 3}, entry 1 gets length 3 and i = 3.
        code.push_back(blocks[b] * TIE_BLOCK_UNIT + (k + 2) * POINT_UNIT + 1);
      }
    }
  }
  // Works on the members in place. Approach 1 may reorder the entries within a tie block, so each
  // case needs a new List.
  void fit(int approach) {
    fit_mds_monotone_regression(value, code, distance, fitted, block, weight,
                                static_cast<int>(distance.size()), approach);
  }
};

std::vector<int> singles(std::size_t n) {
  return std::vector<int>(n, 1);
}

// approach 1 (primary) lets tied entries take different fitted values, 2 (secondary) gives a tie
// block one value. expected is in the order after the fit.
struct FitCase {
  const char* name;
  std::vector<double> distance;
  std::vector<int> blocks;
  int approach;
  std::vector<double> expected;
};

TEST(MdsFitTest, TableOfFits) {
  // In the case of blocks {1, 3}, the tied 3, 1, 2 first become their mean 2 with weight 3; 4
  // exceeds it, so all four get (4 + 3 * 2) / 4 = 2.5.
  const std::vector<FitCase> cases{
      {"increasing unchanged", {1, 2, 3, 5}, singles(4), 2, {1, 2, 3, 5}},
      {"decreasing pooled to the mean", {4, 3, 2, 1}, singles(4), 2, {2.5, 2.5, 2.5, 2.5}},
      {"equal distances of two tie blocks pooled", {5, 2, 2, 6}, {1, 1, 1, 1}, 2, {3, 3, 3, 6}},
      {"equal means pool", {1, 3, 3, 5}, singles(4), 1, {1, 3, 3, 5}},
      {"no ties as isoreg",
       {3, 1, 4, 1, 5, 9, 2, 6, 5, 3},
       singles(10),
       2,
       {2, 2, 2.5, 2.5, 5, 5, 5, 5, 5, 5}},
      {"secondary: one value per tie block", {3, 1, 2}, {3}, 2, {2, 2, 2}},
      {"secondary block pools with its neighbour", {4, 3, 1, 2}, {1, 3}, 2, {2.5, 2.5, 2.5, 2.5}},
      {"primary unties", {3, 1, 2}, {3}, 1, {1, 2, 3}},
  };
  for (const FitCase& c : cases) {
    List l(c.distance, c.blocks);
    l.fit(c.approach);
    for (std::size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_DOUBLE_EQ(l.fitted[k], c.expected[k]) << c.name << " " << k;
  }
}

TEST(MdsFitTest, PrimaryReordersTheTieBlockWithItsCompanions) {
  // The leading 9 is a block of its own and stays first although it is the largest: sorting does
  // not cross block borders. Distinct weights show which entry went where.
  List l({9, 3, 1, 2}, {1, 3}, {1, 2, 3, 4});
  // Copied before the fit, which permutes l.code itself.
  const std::vector<std::int32_t> codes = l.code;
  l.fit(1);
  EXPECT_EQ(l.distance, (std::vector<double>{9, 1, 2, 3}));
  EXPECT_EQ(l.weight, (std::vector<double>{1, 3, 4, 2}));
  EXPECT_EQ(l.code, (std::vector<std::int32_t>{codes[0], codes[2], codes[3], codes[1]}));
  // 9 pools with 1 (weights 1, 3): 3; with 2 (weight 4): 2.5; 3 stays (weighted mean 2.5 < 3).
  EXPECT_DOUBLE_EQ(l.fitted[0], 2.5);
  EXPECT_DOUBLE_EQ(l.fitted[1], 2.5);
  EXPECT_DOUBLE_EQ(l.fitted[2], 2.5);
  EXPECT_DOUBLE_EQ(l.fitted[3], 3.0);
}

TEST(MdsFitTest, WeightsEnterTheMeans) {
  // (1 * 4 + 3 * 1) / 4 = 1.75, where equal weights would give 2.5.
  List l({4, 1}, singles(2), {1, 3});
  l.fit(2);
  EXPECT_DOUBLE_EQ(l.fitted[0], 1.75);
  EXPECT_DOUBLE_EQ(l.fitted[1], 1.75);
}

TEST(MdsFitTest, BadBlockLengthsEndTheFitEarly) {
  List l({1, 2, 3}, {1, 1, 1});
  // The last of three entries now claims a block of two, so its fitted value must keep the -1 set
  // by the constructor.
  l.code[2] = 2 * TIE_BLOCK_UNIT + 4 * POINT_UNIT + 1;  // runs past the end
  l.fit(2);
  EXPECT_DOUBLE_EQ(l.fitted[2], -1.0);
}

TEST(MdsFitTest, SortWithCompanionsIsStableAndKeepsItsDirection) {
  std::vector<double> keys{2, 1, 2, 1};
  std::vector<std::int32_t> codes{10, 20, 30, 40};
  std::vector<double> first{0.1, 0.2, 0.3, 0.4};
  std::vector<double> second{5, 6, 7, 8};
  // The count 2 moves codes and first along with the keys. Codes 20 before 40 and 10 before 30
  // show that equal keys keep their order.
  sort_with_companions(keys, 4, codes, first, second, 2, 1.0);
  EXPECT_EQ(keys, (std::vector<double>{1, 1, 2, 2}));
  EXPECT_EQ(codes, (std::vector<std::int32_t>{20, 40, 10, 30}));
  EXPECT_EQ(first, (std::vector<double>{0.2, 0.4, 0.1, 0.3}));
  EXPECT_EQ(second, (std::vector<double>{5, 6, 7, 8}));  // two companions only
  sort_with_companions(keys, 4, codes, first, second, 0, -1.0);
  EXPECT_EQ(keys, (std::vector<double>{2, 2, 1, 1}));
  EXPECT_EQ(codes, (std::vector<std::int32_t>{20, 40, 10, 30}));  // no companions moved
  keys = {1, 3, 2, 3};
  // Direction 0 depends on the call before it, here -1, so these calls cannot be reordered. Codes
  // start from 20, 40, 10, 30 as left above.
  sort_with_companions(keys, 4, codes, first, second, 3, 0.0);  // the previous direction
  EXPECT_EQ(keys, (std::vector<double>{3, 3, 2, 1}));
  EXPECT_EQ(codes, (std::vector<std::int32_t>{40, 30, 10, 20}));
  EXPECT_EQ(second, (std::vector<double>{6, 8, 7, 5}));
  keys = {2, 1};
  // The count passed, not the size of keys, limits the sort: with n = 2 the ascending direction
  // would swap these two.
  sort_with_companions(keys, 1, codes, first, second, 3, 1.0);  // n < 2: unchanged
  EXPECT_EQ(keys, (std::vector<double>{2, 1}));
}

}  // namespace
}  // namespace kav
