// MDS and TSCALE on MATRIX and C2 contents that a transcript cannot set up: a start from C2, the
// refusals of an unfit or collapsed C2 and of values that are not numbers, a configuration that
// reproduces the order, the stored results; DISTANCE's refusal of values that are not numbers.
// Expected values by hand: points on a line at 0, 1, 3, 6 have distances whose order a start on
// that line reproduces (stress 0 at iteration 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "kernel/results.h"
#include "records/matrix_area.h"
#include "records/work_area.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// A second method for the stress of a stored solution: the distances of C1 in data order (the
// MATRIX pairs sorted stably by value), fitted by pool-adjacent-violators on a stack (secondary:
// the means of the tie blocks weighted by their sizes; primary: each block sorted by distance).
double stress_of_c1(bool descending, bool primary, bool formula2, bool city_block) {
  const int n = matrix_area.order;
  const int nd = c1_config.dimensions;
  struct Pair {
    double value;
    double d;
  };
  std::vector<Pair> pairs;
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= nd; ++k) {
        const double t = static_cast<double>(c1_config.at(i, k)) - c1_config.at(j, k);
        sum += city_block ? std::fabs(t) : t * t;
      }
      pairs.push_back({matrix_area.at(i, j), city_block ? sum : std::sqrt(sum)});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [&](const Pair& a, const Pair& b) {
    return descending ? a.value > b.value : a.value < b.value;
  });
  // Blocks to fit: (sum, weight, count) in order.
  std::vector<double> ys;
  std::vector<double> ws;
  std::vector<double> ds;
  for (std::size_t b = 0; b < pairs.size();) {
    std::size_t e = b;
    while (e < pairs.size() && pairs[e].value == pairs[b].value) ++e;
    std::vector<double> block;
    for (std::size_t k = b; k < e; ++k) block.push_back(pairs[k].d);
    if (primary) {
      std::sort(block.begin(), block.end());
      for (double d : block) {
        ys.push_back(d);
        ws.push_back(1.0);
      }
    } else {
      ys.push_back(std::accumulate(block.begin(), block.end(), 0.0) / static_cast<double>(block.size()));
      ws.push_back(static_cast<double>(block.size()));
    }
    ds.insert(ds.end(), block.begin(), block.end());
    b = e;
  }
  struct Level {
    double sum, weight, count;
  };
  std::vector<Level> stack;
  for (std::size_t k = 0; k < ys.size(); ++k) {
    stack.push_back({ys[k] * ws[k], ws[k], primary ? 1.0 : ws[k]});
    while (stack.size() > 1 && stack[stack.size() - 2].sum / stack[stack.size() - 2].weight >=
                                   stack.back().sum / stack.back().weight) {
      const Level top = stack.back();
      stack.pop_back();
      stack.back().sum += top.sum;
      stack.back().weight += top.weight;
      stack.back().count += top.count;
    }
  }
  std::vector<double> fit;
  for (const Level& l : stack) fit.insert(fit.end(), static_cast<std::size_t>(l.count), l.sum / l.weight);
  const double mean = std::accumulate(ds.begin(), ds.end(), 0.0) / static_cast<double>(ds.size());
  double sn = 0.0;
  double st = 0.0;
  for (std::size_t k = 0; k < ds.size(); ++k) {
    sn += (ds[k] - fit[k]) * (ds[k] - fit[k]);
    st += (ds[k] - (formula2 ? mean : 0.0)) * (ds[k] - (formula2 ? mean : 0.0));
  }
  return std::sqrt(sn / st);
}

class ScalingTest : public testing::SessionTest {
 protected:
  bool shown(const std::string& text) const {
    for (const auto& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    for (const auto& l : io->messages)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The distances of points on a line at xs, as a dissimilarity MATRIX.
  static void line_matrix(const std::vector<double>& xs) {
    const int n = static_cast<int>(xs.size());
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        matrix_area.at(i, j) = static_cast<float>(
            std::fabs(xs[static_cast<std::size_t>(i - 1)] - xs[static_cast<std::size_t>(j - 1)]));
    matrix_area.order = n;
    matrix_area.cases = 1;
    matrix_area.kind = 120;
    matrix_area.title = Text<23>("line");
    matrix_area.type = 'D';
  }
  static void set_c2(const std::vector<std::vector<float>>& points) {
    c2_config.points = static_cast<int>(points.size());
    c2_config.dimensions = static_cast<int>(points[0].size());
    c2_config.title = Text<24>("start");
    for (std::size_t i = 0; i < points.size(); ++i)
      for (std::size_t d = 0; d < points[i].size(); ++d)
        c2_config.at(static_cast<int>(i) + 1, static_cast<int>(d) + 1) = points[i][d];
  }
  static void mark_c1() {
    c1_config.points = 1;
    c1_config.kind = 1;
  }
};

TEST_F(ScalingTest, StartFromC2ThatReproducesTheOrderHasZeroStress) {
  line_matrix({0, 1, 3, 6});
  set_c2({{0.0f}, {1.0f}, {3.0f}, {6.0f}});
  parse_command("MDS NOCOMP ICONFIG");
  ASSERT_EQ(cmd_mds(), 0);
  EXPECT_TRUE(shown("Initial configuration is: start"));
  EXPECT_TRUE(shown("Zero stress was reached in            0 iterations"));
  EXPECT_EQ(c1_config.kind, 213);
  EXPECT_EQ(c1_config.points, 4);
  EXPECT_EQ(c1_config.dimensions, 1);
  EXPECT_EQ(work_area.result_ints[1], 1);   // $0
  EXPECT_EQ(work_area.result_ints[2], 0);   // $1
  EXPECT_EQ(work_area.result_ints[3], 0);   // $2
  EXPECT_EQ(work_area.result_reals[1], 0);  // $5
  // Centred (mean 2.5: -2.5 -1.5 0.5 3.5, squares 21) and scaled to a sum of squares of n = 4.
  const double f = std::sqrt(4.0 / 21.0);
  EXPECT_NEAR(c1_config.at(1, 1), -2.5 * f, 1e-6);
  EXPECT_NEAR(c1_config.at(4, 1), 3.5 * f, 1e-6);
}

// Distances of 9 points in 3 dimensions; rounded to whole numbers they hold ties.
void spread_matrix(bool rounded) {
  const int n = 9;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= 3; ++k) {
        const double t = std::sin(i * k * 1.7 + k) * 10.0 - std::sin(j * k * 1.7 + k) * 10.0;
        sum += t * t;
      }
      matrix_area.at(i, j) = static_cast<float>(rounded ? std::round(std::sqrt(sum)) : std::sqrt(sum));
    }
  }
  matrix_area.order = n;
  matrix_area.type = 'D';
}

TEST_F(ScalingTest, StressOfTheStoredSolutionRecomputedFromC1) {
  struct Run {
    const char* line;
    bool rounded, descending, primary, formula2, city_block;
  };
  const std::vector<Run> runs{
      {"MDS NOCOMP NDIM=2 SILENT", false, false, false, false, false},
      {"MDS NOCOMP NDIM=1 SILENT", false, false, false, false, false},
      {"MDS NOCOMP NDIM=2 SILENT CBLOCK", false, false, false, false, true},
      {"MDS NOCOMP NDIM=2 SILENT STR2", false, false, false, true, false},
      {"MDS NOCOMP NDIM=2 SILENT SIMIL", false, true, false, false, false},
      {"MDS NOCOMP NDIM=2 SILENT", true, false, false, false, false},
      {"MDS NOCOMP NDIM=2 SILENT PRIMARY", true, false, true, false, false},
      {"MDS NOCOMP ELBOW KEEP=3 SILENT", false, false, false, false, false},
  };
  for (const Run& r : runs) {
    spread_matrix(r.rounded);
    parse_command(r.line);
    ASSERT_EQ(cmd_mds(), 0) << r.line;
    EXPECT_NEAR(work_area.result_reals[1], stress_of_c1(r.descending, r.primary, r.formula2, r.city_block),
                1e-4)
        << r.line;
    EXPECT_GT(work_area.result_reals[1], 0.0f) << r.line;
  }
}

TEST_F(ScalingTest, C2ThatDoesNotFitOrHasNoSpreadIsRefused) {
  line_matrix({0, 1, 3, 6});
  mark_c1();
  set_c2({{0.0f}, {1.0f}, {3.0f}});
  parse_command("MDS NOCOMP ICONFIG");
  EXPECT_EQ(cmd_mds(), 1);
  EXPECT_TRUE(shown("<86> C2/MATRIX length do not conform"));
  set_c2({{0.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, {3.0f, 0.0f, 1.0f}, {6.0f, 1.0f, 0.0f}});
  parse_command("MDS NOCOMP ICONFIG");
  EXPECT_EQ(cmd_mds(), 1);  // 3 dimensions for 4 points: at most n - 2
  set_c2({{2.0f}, {2.0f}, {2.0f}, {2.0f}});
  parse_command("MDS NOCOMP ICONFIG");
  EXPECT_EQ(cmd_mds(), 1);
  EXPECT_TRUE(shown("<83> Initial configuration has no spread."));
  EXPECT_EQ(c1_config.kind, 1);
}

TEST_F(ScalingTest, ValuesThatAreNotNumbersAreRefused) {
  line_matrix({0, 1, 3, 6});
  matrix_area.at(3, 2) = std::numeric_limits<float>::quiet_NaN();
  mark_c1();
  parse_command("MDS NOCOMP NDIM=1");
  EXPECT_EQ(cmd_mds(), 1);
  EXPECT_TRUE(shown("<83> MATRIX holds values that are not finite numbers."));
  EXPECT_EQ(c1_config.kind, 1);
  testing::fill_variable(1, {1.0f, 2.0f, 3.0f});
  testing::fill_variable(2, {1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f});
  const std::uint64_t stamp = matrix_area.stamp;
  parse_command("DISTANCE 1-2");
  EXPECT_EQ(cmd_distance(), 1);
  EXPECT_EQ(matrix_area.stamp, stamp);
}

TEST_F(ScalingTest, DistanceCasewiseOnAHundredCases) {
  std::vector<float> a(100);
  std::vector<float> b(100);
  for (int c = 0; c < 100; ++c) {
    a[static_cast<std::size_t>(c)] = static_cast<float>(c);
    b[static_cast<std::size_t>(c)] = static_cast<float>(2 * c);
  }
  testing::fill_variable(1, a);
  testing::fill_variable(2, b);
  set_casid(3, "AB");
  parse_command("DISTANCE 1-2 CASEWISE R=1");
  ASSERT_EQ(cmd_distance(), 0);
  EXPECT_EQ(matrix_area.order, 100);
  EXPECT_EQ(matrix_area.cases, 2);  // the number of variables
  EXPECT_EQ(matrix_area.row_labels[3].str(), "AB      ");
  // Cases 1 and 4: |0 - 3| + |0 - 6|.
  EXPECT_FLOAT_EQ(matrix_area.at(1, 4), 9.0f);
  EXPECT_FLOAT_EQ(matrix_area.at(4, 1), 9.0f);
  EXPECT_TRUE(matrix_area.title == "Distance p= 1 r= 1");
}

TEST_F(ScalingTest, TscaleTakesSimilaritiesFromTheLargestValue) {
  // Similarities 1 - |x_i - x_j| / 10 of points at 0, 3, 4: mx = 1 (diagonal), so A holds the
  // distances / 10 and B has one positive eigenvalue with the centred points as its vector.
  const std::vector<double> xs{0, 3, 4};
  line_matrix(xs);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) matrix_area.at(i, j) = 1.0f - matrix_area.at(i, j) / 10.0f;
  matrix_area.type = 'S';
  parse_command("TSCALE NOCOMPUTE N=1 DISSIMILAR");
  ASSERT_EQ(cmd_tscale(), 0);
  // Centred points -7/3, 2/3, 5/3 of unit length: divided by sqrt(78/9).
  const double norm = std::sqrt(78.0 / 9.0);
  const double sign = c1_config.at(1, 1) < 0 ? 1.0 : -1.0;
  EXPECT_NEAR(c1_config.at(1, 1), sign * (-7.0 / 3.0) / norm, 1e-5);
  EXPECT_NEAR(c1_config.at(3, 1), sign * (5.0 / 3.0) / norm, 1e-5);
  EXPECT_EQ(c1_config.kind, 211);
}

}  // namespace
}  // namespace kav
