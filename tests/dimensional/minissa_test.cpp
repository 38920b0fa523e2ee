// MINISSA's pieces on small cases worked by hand or in R: the block monotone regression (R's
// isoreg), rank images and the criterion, the stop rules, the tied blocks and their limit, the
// start matrices (R's eigen and cmdscale), the elbow and centrality lines; and the command's
// refusals and the mends of RDIST and ELBOW on a MATRIX set up directly.
#include "dimensional/minissa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

using testing::parse_command;

class MinissaTest : public testing::SessionTest {
 protected:
  static bool written(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  bool said(const std::string& text) const {
    return written(io->output, text) || written(io->messages, text);
  }
  // A MATRIX of the Euclidean distances of the points (type D).
  static void distances_of(const std::vector<std::pair<double, double>>& points, char type = 'D') {
    const int n = static_cast<int>(points.size());
    matrix_area.order = n;
    matrix_area.type = type;
    matrix_area.title = Text<23>("Test points");
    for (int i = 1; i <= n; ++i) {
      matrix_area.row_labels[static_cast<std::size_t>(i)] = Text<8>(std::string("P") + std::to_string(i));
      for (int j = 1; j <= n; ++j) {
        const double dx =
            points[static_cast<std::size_t>(i - 1)].first - points[static_cast<std::size_t>(j - 1)].first;
        const double dy =
            points[static_cast<std::size_t>(i - 1)].second - points[static_cast<std::size_t>(j - 1)].second;
        matrix_area.at(i, j) = static_cast<float>(std::sqrt(dx * dx + dy * dy));
      }
    }
  }
  static std::vector<std::pair<double, double>> eight_points() {
    return {{0, 0}, {1, 0}, {0, 1}, {2, 2}, {3, 1}, {1, 3}, {4, 4}, {0, 3}};
  }
  static int run(const std::string& line) {
    parse_command(line);
    return cmd_minissa();
  }
};

// Expected values: R isoreg(y)$yf, and the definition for N = 0 and 1.
TEST(MonotoneRegressionTest, PoolsAdjacentViolatorsUpAndDown) {
  struct Case {
    std::vector<double> values;  // by item
    std::vector<int> order;      // items in order
    std::vector<double> fitted;  // by item
  };
  const std::vector<Case> cases{
      {{1, 3, 2, 4}, {1, 2, 3, 4}, {1, 2.5, 2.5, 4}},
      {{1, 5, 2, 2, 6, 0, 7}, {1, 2, 3, 4, 5, 6, 7}, {1, 3, 3, 3, 3, 3, 7}},
      {{3, 1, 2}, {1, 2, 3}, {2, 2, 2}},
      {{5}, {1}, {5}},
      // The order decides: in order 2, 4, 3, 1 the values 1, 2, 3, 4 rise; in order 1..4 they
      // are 4, 1, 3, 2, whose isoreg is 2.5 everywhere.
      {{4, 1, 3, 2}, {2, 4, 3, 1}, {4, 1, 3, 2}},
      {{4, 1, 3, 2}, {1, 2, 3, 4}, {2.5, 2.5, 2.5, 2.5}},
      {{2, 2, 2}, {1, 2, 3}, {2, 2, 2}},
      {{9, 7, 5, 3}, {1, 2, 3, 4}, {6, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.values.size());
    std::vector<double> values(1, 0.0);
    values.insert(values.end(), c.values.begin(), c.values.end());
    std::vector<std::int32_t> order(1, 0);
    order.insert(order.end(), c.order.begin(), c.order.end());
    std::vector<double> work(static_cast<std::size_t>(n) + 1);
    std::vector<double> result(static_cast<std::size_t>(n) + 1, -1.0);
    std::vector<std::int32_t> counts(static_cast<std::size_t>(n) + 1);
    fit_block_monotone_regression(n, values.data(), order.data(), work.data(), result.data(), counts.data());
    for (int k = 1; k <= n; ++k)
      EXPECT_DOUBLE_EQ(result[static_cast<std::size_t>(k)], c.fitted[static_cast<std::size_t>(k - 1)])
          << "case of " << n << " item " << k;
  }
  double untouched[2] = {0.0, 7.0};
  fit_block_monotone_regression(0, nullptr, nullptr, nullptr, untouched, nullptr);
  EXPECT_EQ(untouched[1], 7.0);
}

TEST_F(MinissaTest, RankImagesAndTheirCriterion) {
  // Data order 2, 1, 3; d = 0.5, 0.9, 0.2: the pair in data position r gets the r-th smallest
  // distance. A = 0.25 + 0.81 + 0.04 = 1.1, B = 0.25 + 0.18 + 0.18 = 0.61, 1 - B/A = 0.445454...
  const double d[4] = {0, 0.5, 0.9, 0.2};
  const std::int32_t data_order[4] = {0, 2, 1, 3};
  std::int32_t distance_order[4] = {0, 0, 0, 0};
  sort_index_by_distance(0, 3, d, distance_order);
  EXPECT_EQ(distance_order[1], 3);
  EXPECT_EQ(distance_order[2], 1);
  EXPECT_EQ(distance_order[3], 2);
  double t[4] = {0, 0, 0, 0};
  assign_rank_images(3, d, data_order, distance_order, t);
  EXPECT_DOUBLE_EQ(t[1], 0.5);
  EXPECT_DOUBLE_EQ(t[2], 0.2);
  EXPECT_DOUBLE_EQ(t[3], 0.9);
  double a = 0.0;
  double b = 0.0;
  const double criterion = fit_criterion(3, d, t, false, a, b);
  EXPECT_NEAR(a, 1.1, 1e-12);
  EXPECT_NEAR(b, 0.61, 1e-12);
  EXPECT_NEAR(criterion, 0.445454545, 1e-9);
  // The next trace line shows its root, sqrt(0.4454545) = 0.667424.
  MinissaState& s = minissa_state;
  define_number_format(2, "(F8.5)", 8);  // as the command sets it
  s.silent_flag = 0;
  s.display_frequency = 2;
  s.iteration_count = 2;
  s.criterion = criterion;
  ASSERT_EQ(start_counted_iteration(s), 0);
  EXPECT_EQ(s.iteration_count, 3);
  EXPECT_TRUE(said(" iteration            2 stress= 0.66742")) << io->output.back();
}

// The state at the start of a run of p dimensions of n points, MAXIT 50.
MinissaState& fresh_run(int single_phase, int n, int p) {
  MinissaState& s = minissa_state;
  s.single_phase_flag = single_phase;
  s.monotone_mode = 0;
  s.n_objects = n;
  s.current_dim = p;
  s.max_iterations = 50;
  s.stress_minimum = 1.0E-6f;
  s.best_criterion = 1.0;
  s.ring_sum = 0.0;
  s.ring_position = 5;
  s.worsening_count = 0;
  return s;
}

// Counted iterations 1..5 with the criterion 0.1, then iteration 6 with the given one.
StopDecision sixth_kruskal_iteration(double sixth) {
  MinissaState& s = fresh_run(1, 3, 1);
  for (int k = 1; k <= 5; ++k) {
    s.iteration_count = k;
    s.criterion = 0.1;
    if (judge_counted_iteration(s) != StopDecision::Go) return StopDecision::Restart;
  }
  s.iteration_count = 6;
  s.criterion = sixth;
  return judge_counted_iteration(s);
}

// Four points in two dimensions with every pair in the fit; fitted values t(k) = k/4 or the
// distances themselves.
void four_points(MinissaState& s, bool fitted_are_distances, bool cblock) {
  const double x[4][2] = {{1.0, 0.2}, {-1.0, 0.4}, {0.5, -0.9}, {-0.5, 0.3}};
  s.n_objects = 4;
  s.current_dim = 2;
  s.ordered_count = 6;
  s.tolerance = 1.0E-6f;
  s.cblock_flag = cblock ? 1 : 0;
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 2; ++k) s.working_configuration(i, k) = x[i - 1][k - 1];
  int r = 0;
  for (int i = 1; i < 4; ++i) {
    for (int j = i + 1; j <= 4; ++j) {
      ++r;
      s.pair_first[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(i);
      s.pair_second[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(j);
      s.fit_pair_of(i, j) = s.fit_pair_of(j, i) = static_cast<std::int16_t>(r);
      const double d = point_distance(s.working_configuration, i, j, 2, cblock);
      s.distances[static_cast<std::size_t>(r)] = d;
      s.fitted_values[static_cast<std::size_t>(r)] = fitted_are_distances ? d : r / 4.0;
    }
  }
}

TEST_F(MinissaTest, EuclideanCorrectionIsGuttmansTransform) {
  // R: with B = -t/d off the diagonal and rows summing to 0, B %*% X / 4 for the centred X.
  MinissaState& s = minissa_state;
  s.monotone_mode = 0;
  four_points(s, false, false);
  correct_configuration(s);
  const double expected[4][2] = {{0.300999909524, 0.0951045127708},
                                 {-0.557543556239, 0.2312379092740},
                                 {0.377266052534, -0.5656114241363},
                                 {-0.120722405819, 0.2392690020915}};
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(s.working_configuration(i, k), expected[i - 1][k - 1], 1e-12);
}

TEST_F(MinissaTest, EveryCorrectionKeepsAPerfectFit) {
  MinissaState& s = minissa_state;
  struct Form {
    int monotone_mode;
    bool cblock;
  };
  for (const Form form : {Form{0, false}, Form{1, false}, Form{0, true}}) {
    s.monotone_mode = form.monotone_mode;
    four_points(s, true, form.cblock);
    const MinissaConfiguration before = s.working_configuration;
    correct_configuration(s);
    for (int i = 1; i <= 4; ++i)
      for (int k = 1; k <= 2; ++k)
        EXPECT_NEAR(s.working_configuration(i, k), before(i, k), 1e-12) << form.monotone_mode << form.cblock;
  }
}

TEST_F(MinissaTest, KruskalStopsWithoutHalfAPercentGain) {
  // 5 x 0.0996 / 0.5 = 0.996 > 0.995 stops; 0.099 gives 0.99 and is not worse than 0.1.
  EXPECT_EQ(sixth_kruskal_iteration(0.0996), StopDecision::Stop);
  EXPECT_EQ(minissa_state.worsening_count, 0);
  // The sixth is the best so far: it was saved before the rule restored the best.
  EXPECT_DOUBLE_EQ(minissa_state.criterion, 0.0996);
  EXPECT_EQ(sixth_kruskal_iteration(0.099), StopDecision::Go);
}

TEST_F(MinissaTest, GuttmanLingoesSmallProblemRestartsOnceThenStops) {
  MinissaState& s = fresh_run(0, 6, 2);
  for (int k = 1; k <= 5; ++k) {
    s.iteration_count = k;
    s.criterion = 0.2 - 0.01 * k;
    ASSERT_EQ(judge_counted_iteration(s), StopDecision::Go);
  }
  s.iteration_count = 6;
  s.criterion = 0.5;  // worse than iteration 1 (0.19): restore, single phase
  EXPECT_EQ(judge_counted_iteration(s), StopDecision::Restart);
  EXPECT_EQ(s.worsening_count, 1);
  EXPECT_EQ(s.ring_position, 5);  // the same slot is compared again
  EXPECT_DOUBLE_EQ(s.criterion, 0.15);
  s.iteration_count = 7;
  s.criterion = 0.6;
  EXPECT_EQ(judge_counted_iteration(s), StopDecision::Stop);
  EXPECT_EQ(s.worsening_count, 2);
  // With ten points and two dimensions the first worsening stops.
  s.n_objects = 10;
  s.worsening_count = 0;
  s.ring_position = 5;
  s.iteration_count = 8;
  s.criterion = 0.9;
  EXPECT_EQ(judge_counted_iteration(s), StopDecision::Stop);
}

TEST_F(MinissaTest, TiedBlocksGetMidRanks) {
  MinissaState& s = minissa_state;
  // Sorted, the values 2.0 stand in positions 4, 5 and 6: one block (3, 4), each rank 5.0.
  std::vector<float> values{0, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 3.0f};
  std::vector<std::int32_t> order(8);
  sort_index(0, 7, 7, values.data() + 1, 0, order.data() + 1);
  std::vector<float> ranks(8);
  for (int p = 1; p <= 7; ++p)
    ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = static_cast<float>(p);
  ASSERT_EQ(find_tied_blocks(s, 7, values.data(), order.data(), ranks.data(), true), 0);
  EXPECT_EQ(s.tie_table_length, 2);
  EXPECT_EQ(s.tied_block_table[1], 3);
  EXPECT_EQ(s.tied_block_table[2], 4);
  for (int k : {4, 5, 6}) EXPECT_EQ(ranks[static_cast<std::size_t>(k)], 5.0f);
  EXPECT_EQ(ranks[7], 7.0f);
  // 2.0 and 2.0000002 are not equal: the block is (2, 4) with ranks 4.5, the third keeps 6.
  values[6] = 2.0000002f;
  ASSERT_NE(values[6], 2.0f);
  sort_index(0, 7, 7, values.data() + 1, 0, order.data() + 1);
  for (int p = 1; p <= 7; ++p)
    ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])] = static_cast<float>(p);
  ASSERT_EQ(find_tied_blocks(s, 7, values.data(), order.data(), ranks.data(), true), 0);
  EXPECT_EQ(s.tie_table_length, 2);
  EXPECT_EQ(s.tied_block_table[1], 2);
  EXPECT_EQ(ranks[4], 4.5f);
  EXPECT_EQ(ranks[6], 6.0f);
}

TEST_F(MinissaTest, FifteenHundredTiedBlocksAndNoMore) {
  MinissaState& s = minissa_state;
  for (int blocks : {1500, 1501}) {
    const int count = 2 * blocks;
    std::vector<float> values(static_cast<std::size_t>(count) + 1);
    std::vector<std::int32_t> order(static_cast<std::size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) {
      values[static_cast<std::size_t>(k)] = static_cast<float>((k + 1) / 2);
      order[static_cast<std::size_t>(k)] = k;
    }
    io->messages.clear();
    const int status = find_tied_blocks(s, count, values.data(), order.data(), nullptr, true);
    if (blocks == 1500) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(s.tie_table_length, 3000);
      EXPECT_EQ(s.tied_block_table[2999], 2);
      EXPECT_EQ(s.tied_block_table[3000], 2999);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(written(io->messages, "<17> More than 1500 tied blocks"));
      EXPECT_EQ(interpreter_state.last_message_number, 17);
    }
  }
}

TEST_F(MinissaTest, StandardStartMatrixOfThreePoints) {
  // Ranks 1, 2, 3 of the pairs (1,2), (1,3), (2,3): 1 - r/3 off the diagonal, rows summing to 3.
  MinissaState& s = minissa_state;
  const float ranks[4] = {0, 1, 2, 3};
  build_standard_start_matrix(s, 3, ranks);
  EXPECT_FLOAT_EQ(s.work(1, 2), 2.0f / 3);
  EXPECT_FLOAT_EQ(s.work(3, 1), 1.0f / 3);
  EXPECT_FLOAT_EQ(s.work(2, 3), 0.0f);
  EXPECT_FLOAT_EQ(s.work(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(s.work(2, 2), 7.0f / 3);
  EXPECT_FLOAT_EQ(s.work(3, 3), 8.0f / 3);
  std::vector<float> values(MINISSA_POINTS);
  ASSERT_EQ(build_minissa_initial_config(std::span<const float>(s.work_matrix), 3, MATRIX_ORDER,
                                         std::span<float>(s.eigenvectors), values),
            0);
  // R eigen(): 3, 2.577350269, 1.422649731; vector 1 constant, vector 2 (0.2113249, 0.5773503,
  // -0.7886751), each scaled by the root of its value.
  EXPECT_NEAR(values[0], 3.0, 1e-5);
  EXPECT_NEAR(values[1], 2.577350269, 1e-5);
  EXPECT_NEAR(values[2], 1.422649731, 1e-5);
  const double root3 = std::sqrt(3.0);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(std::fabs(s.vector(i, 1)), 0.5773502692 * root3, 1e-5);
  const double sign = s.vector(1, 2) > 0 ? 1.0 : -1.0;
  const double root2 = std::sqrt(2.577350269);
  EXPECT_NEAR(s.vector(1, 2), sign * 0.2113248654 * root2, 1e-5);
  EXPECT_NEAR(s.vector(2, 2), sign * 0.5773502692 * root2, 1e-5);
  EXPECT_NEAR(s.vector(3, 2), sign * -0.7886751346 * root2, 1e-5);
}

TEST_F(MinissaTest, LingoesRoskamStartIsClassicalScaling) {
  // R: W from the ranks 3 7 1 9 5 2 10 4 8 6 of the pairs of 5 points in pair order;
  // cmdscale(as.dist(sqrt(2 * W)), k = 2)$points.
  MinissaState& s = minissa_state;
  const float ranks[11] = {0, 3, 7, 1, 9, 5, 2, 10, 4, 8, 6};
  build_lingoes_roskam_start_matrix(s, 5, ranks);
  std::vector<float> values(MINISSA_POINTS);
  ASSERT_EQ(build_minissa_initial_config(std::span<const float>(s.work_matrix), 5, MATRIX_ORDER,
                                         std::span<float>(s.eigenvectors), values),
            0);
  const double points[5][2] = {{-1.2033265179, 1.2167716636},
                               {-1.4166365821, -0.1426345129},
                               {0.2353997832, -2.2175539238},
                               {-0.4837863722, 0.4461618101},
                               {2.8683496890, 0.6972549631}};
  EXPECT_NEAR(values[0], 11.97174616, 1e-4);
  EXPECT_NEAR(values[1], 7.103648135, 1e-4);
  for (int k = 1; k <= 2; ++k) {
    const double sign = (s.vector(1, k) > 0) == (points[0][k - 1] > 0) ? 1.0 : -1.0;
    for (int i = 1; i <= 5; ++i)
      EXPECT_NEAR(s.vector(i, k), sign * points[i - 1][k - 1], 1e-4) << i << "," << k;
  }
}

TEST(MinissaElbowTest, LineColumns) {
  struct Case {
    int d;
    float criterion;
    int iterations;
    const char* line;
  };
  const Case cases[] = {
      // 0.1234 after 50 of MAXIT=50: "?" in column 14, 12 bar symbols from column 16.
      {2, 0.1234f, 50, " 2  0.123  50?|############"},
      {1, 0.3f, 12, " 1  0.300  12 |##############################"},
      {3, 0.95f, 7, " 3  0.950   7 |##############################"},
      {4, 0.005f, 3, " 4  0.005   3 |"},
  };
  for (const Case& c : cases) EXPECT_EQ(elbow_line(c.d, c.criterion, c.iterations, 50), c.line);
}

TEST_F(MinissaTest, CentralityLinesHoldThreeEntries) {
  for (int i = 1; i <= 5; ++i)
    matrix_area.row_labels[static_cast<std::size_t>(i)] = Text<8>(std::string(1, 'A' + (i - 1)));
  const double c[6] = {0, 0.5, 1.25, 0.0, 1.0, 0.3333};
  for (int n : {4, 5}) {
    io->output.clear();
    ASSERT_EQ(write_centrality_lines(n, std::span<const double>(c, 6)), 0);
    ASSERT_EQ(io->output.size(), 2u);
    EXPECT_EQ(trimmed(io->output[0]), " #  1 A        0.500 | #  2 B        1.250 | #  3 C        0.000 |");
    EXPECT_EQ(trimmed(io->output[1]),
              n == 4 ? " #  4 D        1.000 |" : " #  4 D        1.000 | #  5 E        0.333 |");
  }
}

TEST_F(MinissaTest, RefusalsLeaveC1AndMatrixAlone) {
  struct Case {
    const char* line;
    std::function<void()> setup;
    const char* message;
  };
  const std::vector<Case> cases{
      {"MINISSA NDIM=2", [] { matrix_area.at(3, 1) = std::numeric_limits<float>::quiet_NaN(); },
       "not finite"},
      {"MINISSA NDIM=2",
       [] {
         for (int i = 1; i <= 8; ++i)
           for (int j = 1; j <= 8; ++j) matrix_area.at(i, j) = i == j ? 0.0f : 2.0f;
       },
       "<83> All coefficients are equal"},
      {"MINISSA NDIM=2 CUT=0", [] {}, "<83> All coefficients are equal"},
      {"MINISSA NDIM=2 INLR",
       [] {
         for (int i = 1; i <= 8; ++i)
           for (int j = 1; j <= 8; ++j) matrix_area.at(i, j) = i == j ? 0.0f : -999999.0f;
       },
       "<83> Number of variables too small"},
      {"MINISSA NDIM=7", [] {}, "not in range"},
      {"MINISSA NDIM=2 MAXIT=5", [] {}, "not in range"},
      {"MINISSA NDIM=2 STRMIN=0.9", [] {}, "not in range"},
      {"MINISSA NDIM=2", [] { matrix_area.type = ' '; }, "<96> MATRIX type unknown"},
      {"MINISSA ELBOW", [] { matrix_area.order = 2; }, "<83> Number of variables too small"},
      {"MINISSA NDIM=2 ICONF", [] {}, "<43> No C2 stored."},
      {"MINISSA NDIM=2 ICONF",
       [] {
         c2_config.points = 5;
         c2_config.dimensions = 2;
       },
       "<86> C2/MATRIX length do not conform"},
      {"MINISSA NDIM=2 ICONF",
       [] {
         c2_config.points = 8;
         c2_config.dimensions = 2;
         for (int i = 1; i <= 8; ++i) c2_config.at(i, 1) = c2_config.at(i, 2) = 1.5f;
       },
       "<83> Initial configuration has no spread."},
  };
  for (const Case& c : cases) {
    distances_of(eight_points());
    c2_config.points = 0;
    c1_config.points = 3;
    c1_config.kind = 202;
    c.setup();
    const MatrixArea before = matrix_area;
    io->messages.clear();
    io->output.clear();
    EXPECT_EQ(run(c.line), 1) << c.line;
    EXPECT_TRUE(said(c.message)) << c.line << ": " << c.message;
    EXPECT_EQ(c1_config.points, 3) << c.line;
    EXPECT_EQ(c1_config.kind, 202) << c.line;
    EXPECT_EQ(matrix_area.stamp, before.stamp) << c.line;
    for (int i = 1; i <= before.stored_order(); ++i)
      for (int j = 1; j <= before.stored_order(); ++j) {
        const float a = matrix_area.at(i, j);
        const float b = before.at(i, j);
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << c.line;
      }
  }
}

TEST_F(MinissaTest, DerivedCoefficientsFillBothTrianglesAsDistances) {
  // Similarities: the negated distances of eight points.
  distances_of(eight_points(), 'S');
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) matrix_area.at(i, j) = -matrix_area.at(i, j);
  ASSERT_EQ(run("MINISSA NDIM=2 RDIST SILENT"), 0);
  EXPECT_TRUE(said("MATRIX now contains derived coefficients"));
  EXPECT_EQ(matrix_area.type, 'D');
  EXPECT_EQ(matrix_area.title, "Minissa derived coeffs");
  // Both triangles hold the distance of the C1 points (C1 is the configuration times s, less 1
  // on each axis, so its distances are the derived coefficients).
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(matrix_area.at(i, i), 0.0f);
    for (int j = i + 1; j <= 8; ++j) {
      const double dx = c1_config.at(i, 1) - c1_config.at(j, 1);
      const double dy = c1_config.at(i, 2) - c1_config.at(j, 2);
      EXPECT_NEAR(matrix_area.at(j, i), std::sqrt(dx * dx + dy * dy), 1e-5);
      EXPECT_EQ(matrix_area.at(i, j), matrix_area.at(j, i));
    }
  }
}

TEST_F(MinissaTest, BlankTypeStopsAfterTheHeading) {
  distances_of(eight_points(), ' ');
  EXPECT_EQ(run("MINISSA NDIM=2"), 1);
  ASSERT_GE(io->output.size(), 2u);
  EXPECT_EQ(io->output[0], "MINISSA Smallest Space Analysis (Guttman-Lingoes)");
  EXPECT_EQ(io->output[1], "    8 elements in MATRIX Test points             ");
  EXPECT_TRUE(written(io->messages, "<96> MATRIX type unknown, specify SIMI or DISSimilar"));
  // SIMILAR decides: the negated distances as similarities give the same configuration.
  io->output.clear();
  ASSERT_EQ(run("MINISSA NDIM=2 DISSIMILAR SILENT"), 0);
  const Configuration<C1_POINTS> dissimilar = c1_config;
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) matrix_area.at(i, j) = -matrix_area.at(i, j);
  ASSERT_EQ(run("MINISSA NDIM=2 SIMILAR SILENT"), 0);
  for (int i = 1; i <= 8; ++i)
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(c1_config.at(i, k), dissimilar.at(i, k), 1e-5);
}

TEST_F(MinissaTest, StartFromC2) {
  // C2 holds the eight points themselves: their distances are the MATRIX, so the first counted
  // iteration fits exactly and stops on the stress minimum.
  distances_of(eight_points());
  const auto points = eight_points();
  c2_config.points = 8;
  c2_config.dimensions = 2;
  c2_config.title = Text<24>("the points");
  for (int i = 1; i <= 8; ++i) {
    c2_config.at(i, 1) = static_cast<float>(points[static_cast<std::size_t>(i - 1)].first);
    c2_config.at(i, 2) = static_cast<float>(points[static_cast<std::size_t>(i - 1)].second);
  }
  ASSERT_EQ(run("MINISSA ICONF"), 0);
  EXPECT_TRUE(said("Initial configuration in C2 is the points"));
  EXPECT_TRUE(said("Minimum stress achieved"));
  EXPECT_TRUE(said(" in    1 iterations"));
  EXPECT_EQ(c1_config.kind, MINISSA_CONFIG_KIND);
  EXPECT_EQ(c1_config.points, 8);
  EXPECT_EQ(c1_config.dimensions, 2);
  EXPECT_EQ(c1_config.title, "Minissa configuration");
  // The stored configuration is the points rotated and rescaled: its distances are those of the
  // MATRIX times one factor.
  const double dx = c1_config.at(1, 1) - c1_config.at(2, 1);
  const double dy = c1_config.at(1, 2) - c1_config.at(2, 2);
  const double factor = std::sqrt(dx * dx + dy * dy) / matrix_area.at(2, 1);
  for (int i = 1; i <= 8; ++i)
    for (int j = i + 1; j <= 8; ++j) {
      const double ex = c1_config.at(i, 1) - c1_config.at(j, 1);
      const double ey = c1_config.at(i, 2) - c1_config.at(j, 2);
      EXPECT_NEAR(std::sqrt(ex * ex + ey * ey), factor * matrix_area.at(j, i), 1e-5);
    }
  // The widest axis runs from -1 to 1.
  float lo = 0.0f;
  float hi = 0.0f;
  for (int i = 1; i <= 8; ++i) {
    lo = std::min(lo, c1_config.at(i, 1));
    hi = std::max(hi, c1_config.at(i, 1));
  }
  EXPECT_NEAR(lo, -1.0f, 1e-6);
  EXPECT_NEAR(hi, 1.0f, 1e-6);
}

TEST_F(MinissaTest, ElbowWithoutItsKeepRunSaysSo) {
  distances_of(eight_points());
  c1_config.points = 3;
  c1_config.kind = 202;
  // Stopped at dimensionality 2 by RDIST, KEEP=3 is never run.
  ASSERT_EQ(run("MINISSA ELBOW KEEP=3 RDIST SILENT"), 0);
  EXPECT_TRUE(said("Elbow (scree) diagram"));
  EXPECT_TRUE(said(">>> KEEP=3 not reached: C1 not stored"));
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.kind, 202);
}

}  // namespace
}  // namespace kav
