// The eigenvalue table, FACTOR on a small MATRIX, SCORES refusals and the rotation of C1.
// Expected numbers: the eigenvalue table by hand; the rotations from an R transcription of the
// rotation steps (normalised rows, quarter angles below 0.01 skipped, stop at a gain of 1e-4),
// which R's varimax(normalize = TRUE) agrees with to 0.01; the rest by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dimensional/configuration_plot.h"
#include "dimensional/dimensional_commands.h"
#include "dimensional/eigenvalue_report.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// Runs the factor commands on small records held in memory and checks return codes, stored C1, C2
// and MATRIX contents, and the lines written to io. A test fills variables or the records, parses
// a command line, then calls the command or report function, which takes its options from that
// parsed line; parsing must therefore come first. The records are shared global state, so the
// order of calls within a test matters. Tests of a refusal often put a two-point C1 in place
// beforehand and look for it afterwards.
class FactorTest : public testing::SessionTest {
 protected:
  static void fill(int v, const std::vector<float>& values) { testing::fill_variable(v, values); }
  bool shown(const std::string& text) const { return testing::written_somewhere(*io, text); }
  // Counts the lines holding "% |", the end of the cumulative percentage just before the bar.
  // Headings and notes lack that text, so the result is the number of eigenvalue rows shown.
  int table_rows() const {
    int rows = 0;
    for (const auto& l : io->output)
      if (l.find("% |") != std::string::npos) ++rows;
    return rows;
  }
  // Each inner vector is one dimension, its elements the points, and both indices shift from 0 to
  // 1 on the way into C1. The first column alone sets the number of points, so there must be at
  // least one column and the others need the same length.
  static void set_c1(const std::vector<std::vector<float>>& columns) {
    c1_config.points = static_cast<int>(columns[0].size());
    c1_config.dimensions = static_cast<int>(columns.size());
    c1_config.kind = 202;
    c1_config.title = Text<24>("Princ components");
    for (std::size_t d = 0; d < columns.size(); ++d)
      for (std::size_t k = 0; k < columns[d].size(); ++k)
        c1_config.at(static_cast<int>(k) + 1, static_cast<int>(d) + 1) = columns[d][k];
  }
};

TEST_F(FactorTest, EigenvalueTableSharesBarsAndZeroCount) {
  // The sum is 4, so the shares are 2.5/4 = 62.5%, 25% and 12.5%. The last value, 1e-6, counts as
  // zero: it is set to exactly 0 in the caller's array and goes into the zero count, not the
  // negative one.
  std::array<float, 4> d{2.5f, 1.0f, 0.5f, 1e-6f};
  parse_command("FACTOR N=2");
  int nfac = 0;
  ASSERT_EQ(report_eigenvalues(d, 4, nfac), 0);
  EXPECT_EQ(nfac, 2);
  EXPECT_EQ(d[3], 0.0f);
  EXPECT_EQ(work_area.result_ints[4], 1);  // $3
  EXPECT_EQ(work_area.result_ints[5], 0);  // $4
  // A full bar has 20 marks, one for each whole 5% of the cumulative share, rounded down: 62.5 / 5
  // = 12.5 gives 12 and 87.5 / 5 = 17.5 gives 17.
  const std::vector<std::pair<std::string, int>> rows{{"62.50%    62.50% |", 12},
                                                      {"25.00%    87.50% |", 17},
                                                      {"12.50%   100.00% |", 20},
                                                      {"0.00%   100.00% |", 20}};
  for (const auto& [text, bars] : rows) {
    bool found = false;
    for (const auto& l : io->output) {
      const auto at = l.find(text);
      if (at == std::string::npos) continue;
      found = true;
      // The rest of the line after the text must be the bar and nothing else, so a trailing blank
      // would fail here too.
      EXPECT_EQ(l.substr(at + text.size()), std::string(static_cast<std::size_t>(bars), '#')) << l;
    }
    EXPECT_TRUE(found) << text;
  }
  EXPECT_TRUE(shown(">>>   1 eigenvalues are zero"));
  EXPECT_TRUE(shown("      2.5000000"));
}

TEST_F(FactorTest, NegativeEigenvaluesRefuseTooManyFactors) {
  // Percentages are taken from the positive sum 3 + 1 = 4, which makes the negative value -0.5/4 =
  // -12.5%. Two values are positive, so the three factors asked for are refused.
  std::array<float, 3> d{3.0f, 1.0f, -0.5f};
  parse_command("FACTOR N=3");
  int nfac = 0;
  EXPECT_EQ(report_eigenvalues(d, 3, nfac), 1);
  EXPECT_EQ(work_area.result_ints[5], 1);
  EXPECT_TRUE(shown(">>>   1 negative eigenvalues"));
  EXPECT_TRUE(shown("Percentages based on sum of pos. eigenvalues"));
  EXPECT_TRUE(shown("-12.50%"));
  EXPECT_TRUE(shown(">>> No Euclidean solution for this configuration."));
}

TEST_F(FactorTest, AtMostEightRowsAndFactors) {
  std::array<float, 12> d{};
  // The values 12, 11, ... 1 are all positive, so it is the limit of eight, not the sign of an
  // eigenvalue, that cuts the table and refuses N=9.
  for (int k = 0; k < 12; ++k) d[static_cast<std::size_t>(k)] = 12.0f - k;
  int nfac = 0;
  parse_command("FACTOR N=8");
  ASSERT_EQ(report_eigenvalues(d, 12, nfac), 0);
  EXPECT_EQ(nfac, 8);
  EXPECT_EQ(table_rows(), 8);
  session_settings.screen[SCR_INTERACTION] = 2;  // batch: a bad value is not asked for again
  parse_command("FACTOR N=9");
  EXPECT_EQ(report_eigenvalues(d, 12, nfac), 1);
}

// A rank-5 matrix of 11 variables: N= ranges over 1 to 5 at once, so that one message (or the new
// prompt) names the number of positive eigenvalues, not the 8 rows of the table first.
TEST_F(FactorTest, FactorsRangeOverThePositiveEigenvalues) {
  const std::array<float, 11> rank_five{5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0};
  std::array<float, 11> d = rank_five;
  int nfac = 0;
  session_settings.screen[SCR_INTERACTION] = 2;  // batch: the refusal alone
  parse_command("FACTOR N=9");
  // The last argument turns on the positive-only rule, which lowers the upper limit from 8 to the
  // 5 positive values.
  EXPECT_EQ(report_eigenvalues(d, 11, nfac, true), 1);
  EXPECT_EQ(io->messages,
            (std::vector<std::string>{"<5> Enter number of desired factors: 9 not in range 1 to 5"}));
  // Clearing the messages makes front() below the first message of the typed run instead of the
  // one left from the batch run.
  io->messages.clear();
  session_settings.screen[SCR_INTERACTION] = 0;  // typed: asked again within 1 to 5
  // The 9 on the command line is refused first, then the typed 6, which is also above 5; the
  // second answer, 5, is taken.
  io->input = {"6", "5"};
  // The report may write into the array it is given, as it does when it sets tiny values to zero,
  // so each run starts from a fresh copy.
  d = rank_five;
  ASSERT_EQ(report_eigenvalues(d, 11, nfac, true), 0);
  EXPECT_EQ(nfac, 5);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.front(), "<5> Enter number of desired factors: 9 not in range 1 to 5");
  // Without the positive-only rule (ANACOR, TSCALE) zero eigenvalues still count up to 8.
  d = rank_five;
  session_settings.screen[SCR_INTERACTION] = 2;
  parse_command("FACTOR N=7");
  ASSERT_EQ(report_eigenvalues(d, 11, nfac), 0);
  EXPECT_EQ(nfac, 7);
}

TEST_F(FactorTest, NoPositiveEigenvalueShowsZeroShares) {
  // There is no positive sum to divide by, and dividing by 0 would put nan into the table. The
  // shares are shown as 0.00 instead, and N=1 is still accepted because the zero eigenvalue counts
  // without the positive-only rule.
  std::array<float, 2> d{0.0f, -1.0f};
  int nfac = 0;
  parse_command("FACTOR N=1");
  ASSERT_EQ(report_eigenvalues(d, 2, nfac), 0);
  EXPECT_TRUE(shown(" 0.00%     0.00% |"));
  EXPECT_FALSE(shown("nan"));
}

TEST_F(FactorTest, EigenKeywordStoresIntoTheEigvalsVariable) {
  fill(1, {1, 2, 3});
  // Variable 4 must exist and carry the label "eigvals" before the report runs: the keyword finds
  // its target by that label, and result 3 returns the variable number.
  fill(4, {0, 0});
  set_var_label_descriptor(4, "eigvals", "old");
  std::array<float, 2> d{1.5f, 0.5f};
  int nfac = 0;
  parse_command("FACTOR N=1 EIGEN");
  ASSERT_EQ(report_eigenvalues(d, 2, nfac), 0);
  EXPECT_EQ(work_area.result_ints[3], 4);  // $2
  EXPECT_FLOAT_EQ(work_area.x(4, 1), 1.5f);
  EXPECT_FLOAT_EQ(work_area.x(4, 2), 0.5f);
}

// A 3 x 3 correlation MATRIX with off-diagonal elements 0.5 (1,2), 0.3 (1,3) and 0.2 (2,3).
void store_small_matrix(std::int32_t kind) {
  const float r[3][3] = {{1, 0.5f, 0.3f}, {0.5f, 1, 0.2f}, {0.3f, 0.2f, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) matrix_area.at(i, j) = r[i - 1][j - 1];
  matrix_area.order = 3;
  matrix_area.cases = 10;
  matrix_area.kind = kind;
  // Writing elements through at() leaves the stamp as it was, so it is renewed by hand to mark the
  // contents as a new matrix.
  renew_matrix_stamp();
}

TEST_F(FactorTest, MaxrowReplacesTheDiagonalAndStoresPrincipalAxes) {
  store_small_matrix(101);
  parse_command("FACTOR NOCOMP MAXROW N=1");
  ASSERT_EQ(cmd_factor(0), 0);
  // Each diagonal element becomes the largest other element of its row: 0.5 from (0.5, 0.3), 0.5
  // from (0.5, 0.2) and 0.3 from (0.3, 0.2). The change stays in the stored MATRIX after the
  // command.
  EXPECT_FLOAT_EQ(matrix_area.at(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(matrix_area.at(2, 2), 0.5f);
  EXPECT_FLOAT_EQ(matrix_area.at(3, 3), 0.3f);
  EXPECT_EQ(c1_config.kind, 201);
  EXPECT_EQ(c1_config.title.view().substr(0, 14), "Principal Axes");
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.dimensions, 1);
  EXPECT_TRUE(shown(">>> No scores computed"));
  // A FACTOR line right after is a sub-command.
  parse_command("FACTOR 1,2 PLOT");
  // The argument 214 takes the line as a sub-command of the FACTOR just done. NOCOMP left no
  // scores, so there is nothing to plot.
  EXPECT_EQ(cmd_factor(214), 1);
  EXPECT_TRUE(shown("<49> No scores computed, NOCOMPUTE parameter"));
}

TEST_F(FactorTest, NocompOnCovariancesWithoutCorrelateSpreadsIsNotNormalised) {
  // Kind 202 marks covariances. The matrix is written by hand and not by CORRELATE, so no standard
  // deviations belong to it and the loadings cannot be brought to correlation scale.
  store_small_matrix(202);
  parse_command("FACTOR NOCOMP N=1");
  ASSERT_EQ(cmd_factor(0), 0);
  EXPECT_TRUE(shown(">>> MATRIX not normalized"));
  EXPECT_TRUE(shown(">>> C1 will not be normalized"));
}

TEST_F(FactorTest, NanInTheMatrixLeavesC1Unchanged) {
  // The old C1 has two points while the MATRIX has order 3, so a C1 that was overwritten would
  // show in the number of points.
  set_c1({{0.5f, 0.25f}});
  store_small_matrix(101);
  matrix_area.at(1, 2) = std::numeric_limits<float>::quiet_NaN();
  parse_command("FACTOR NOCOMP N=1");
  EXPECT_EQ(cmd_factor(0), 1);
  EXPECT_EQ(c1_config.points, 2);
  EXPECT_FLOAT_EQ(c1_config.at(1, 1), 0.5f);
  // After a FACTOR that stopped, the next FACTOR line is a new analysis.
  EXPECT_FALSE(factor_subcommand_due(214));
}

TEST_F(FactorTest, SubcommandOtherThanPlotOrVscoresIsRefused) {
  store_small_matrix(101);
  parse_command("FACTOR NOCOMP N=1");
  ASSERT_EQ(cmd_factor(0), 0);
  parse_command("FACTOR NOCOMP N=1");
  // A finished FACTOR makes the next FACTOR line a sub-command, even when it repeats the same
  // words. Without NEW, PLOT or VSCORES it is refused and no second analysis starts.
  EXPECT_TRUE(factor_subcommand_due(214));
  EXPECT_EQ(cmd_factor(214), 1);
  EXPECT_TRUE(shown("<2> Valid subcommands: NEW PLOT VSCOR(Gabriel)"));
  parse_command("FACTOR VSCORES");
  EXPECT_EQ(cmd_factor(214), 1);
  EXPECT_TRUE(shown(">>> No variable scores, use C1 for loadings"));
}

TEST_F(FactorTest, RotationOfTwoLoadingsColumns) {
  set_c1({{0.8f, 0.7f, 0.2f}, {0.3f, 0.4f, 0.9f}});
  parse_command("ROTATE");
  ASSERT_EQ(cmd_rotate(1), 0);
  // A rotation keeps the sum of squares of each row: 0.8² + 0.3² = 0.73 before, and 0.825974² +
  // 0.218555² = 0.73 after.
  const float expected[3][2] = {{0.825974f, 0.218555f}, {0.736468f, 0.328047f}, {0.288935f, 0.875509f}};
  for (int k = 1; k <= 3; ++k)
    for (int d = 1; d <= 2; ++d)
      EXPECT_NEAR(c1_config.at(k, d), expected[k - 1][d - 1], 1e-4) << k << "," << d;
  // The method name is cut so that the title fits its 24 characters: 16 for "Princ components" and
  // 8 for " R=Varim".
  EXPECT_EQ(c1_config.title.view(), "Princ components R=Varim");
  EXPECT_TRUE(shown("C1 rotated using Varimax"));
  EXPECT_FALSE(shown("C2 is not rotated"));
}

TEST_F(FactorTest, PointAtTheOriginStaysThere) {
  // Point 2 has length 0, so normalising its row would divide 0 by 0. A NaN from there would enter
  // the column sums behind the angle and spread to the other points, which is why those are
  // checked as well.
  set_c1({{0.8f, 0.0f, 0.7f, 0.2f}, {0.3f, 0.0f, 0.4f, 0.9f}});
  parse_command("ROTATE");
  ASSERT_EQ(cmd_rotate(1), 0);
  EXPECT_EQ(c1_config.at(2, 1), 0.0f);
  EXPECT_EQ(c1_config.at(2, 2), 0.0f);
  for (int k : {1, 3, 4})
    for (int d = 1; d <= 2; ++d) EXPECT_TRUE(std::isfinite(c1_config.at(k, d)));
}

TEST_F(FactorTest, OneDimensionComesBackUnchanged) {
  // With a single column there is no pair to rotate. Rows are still divided by their length and
  // multiplied back, hence the small tolerance instead of exact equality.
  set_c1({{0.8f, -0.7f, 0.2f}});
  // Giving C2 some points is enough to bring out the warning that its scores no longer match the
  // rotated C1.
  c2_config.points = 3;
  parse_command("ROTATE QUARTIMAX");
  ASSERT_EQ(cmd_rotate(1), 0);
  EXPECT_NEAR(c1_config.at(1, 1), 0.8f, 1e-6);
  EXPECT_NEAR(c1_config.at(2, 1), -0.7f, 1e-6);
  EXPECT_EQ(c1_config.title.view(), "Princ components R=Quart");
  EXPECT_TRUE(shown(">>> C2 is not rotated. Use SCORES to recompute factor scores, if needed."));
}

TEST_F(FactorTest, QuartimaxRaisesTheSumOfFourthPowers) {
  set_c1({{0.8f, 0.7f, 0.2f, 0.5f}, {0.3f, 0.4f, 0.9f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.6f}});
  parse_command("ROTATE QUARTIMAX");
  ASSERT_EQ(cmd_rotate(1), 0);
  double fourth = 0.0;
  for (int k = 1; k <= 4; ++k)
    for (int d = 1; d <= 3; ++d) fourth += std::pow(c1_config.at(k, d), 4.0);
  EXPECT_NEAR(fourth, 1.903235, 1e-4);  // 1.6055 before
  // Swapping columns or changing signs leaves the sum of fourth powers the same, so one coordinate
  // is checked as well to fix the order and sign of the result.
  EXPECT_NEAR(c1_config.at(4, 3), 0.3024546f, 1e-4);
}

TEST_F(FactorTest, MoreFactorsThanPositiveEigenvaluesAreRefused) {
  // Three cases of four variables: R gives the eigenvalues 2.866, 1.134, 0 and 0.
  fill(1, {1, 2, 3});
  // Three cases have at most two independent deviations from the mean, so four variables can give
  // no more than two positive eigenvalues. The two sum to 4, the trace of the correlation matrix.
  fill(2, {3, 1, 2});
  fill(3, {2, 2, 5});
  fill(4, {1, 3, 3});
  session_settings.screen[SCR_INTERACTION] = 2;  // batch: a bad value is not asked for again
  set_c1({{0.5f, 0.25f}});
  c2_config.points = 0;
  parse_command("FACTOR 1-4 N=3");
  // With 213, FACTOR works on the MATRIX that CORRELATE has just made from the same parsed line,
  // so the two calls belong together in this order.
  ASSERT_EQ(cmd_correlate(), 0);
  EXPECT_EQ(cmd_factor(213), 1);
  EXPECT_TRUE(shown("<5> Enter number of desired factors: 3 not in range 1 to 2"));
  EXPECT_EQ(c1_config.points, 2);
  EXPECT_EQ(c2_config.points, 0);
  parse_command("FACTOR 1-4 N=2");
  ASSERT_EQ(cmd_correlate(), 0);
  ASSERT_EQ(cmd_factor(213), 0);
  ASSERT_EQ(c1_config.dimensions, 2);
  ASSERT_EQ(c2_config.dimensions, 2);
  for (int f = 1; f <= 2; ++f) {
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(c1_config.at(i, f))) << i << "," << f;
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(std::isfinite(c2_config.at(k, f))) << k << "," << f;
  }
  // The loadings of a factor have the sum of squares of its eigenvalue.
  double squares = 0.0;
  for (int i = 1; i <= 4; ++i) squares += c1_config.at(i, 1) * c1_config.at(i, 1);
  EXPECT_NEAR(squares, 2.866025, 1e-4);
}

// Each test starts from a successful two-factor analysis of three variables and five cases, then
// spoils one thing that SCORES depends on. The variables, MATRIX, C1 and C2 agree with each other
// until the test changes one of them.
class ScoresTest : public FactorTest {
 protected:
  void SetUp() override {
    FactorTest::SetUp();
    fill(1, {1, 2, 3, 4, 5});
    fill(2, {2, 1, 4, 3, 6});
    fill(3, {5, 3, 4, 1, 2});
    parse_command("FACTOR 1-3 N=2");
    ASSERT_EQ(cmd_correlate(), 0);
    ASSERT_EQ(cmd_factor(213), 0);
    c2_before = c2_config;
  }
  // Runs a plain SCORES and compares C2 with the copy taken at set-up. The number of points and
  // one coordinate stand for the whole record.
  void expect_refused(const std::string& text) {
    parse_command("SCORES");
    EXPECT_EQ(cmd_scores(0), 1);
    EXPECT_TRUE(shown(text)) << text;
    EXPECT_EQ(c2_config.points, c2_before.points);
    EXPECT_EQ(c2_config.at(1, 1), c2_before.at(1, 1));
  }
  Configuration<C2_POINTS> c2_before;
};

TEST_F(ScoresTest, LabelTwiceIsRefused) {
  fill(4, {1, 2, 3, 4, 5});
  // SCORES finds the variables again by the labels in the MATRIX. Variable 4 now carries the label
  // of variable 2, so that label no longer points to one variable.
  set_var_label_descriptor(4, std::string(get_var_label(2).view()), "copy");
  expect_refused("<84> WA altered, cannot compute scores.");
}

TEST_F(ScoresTest, C1OfOtherLengthIsRefused) {
  // C1 now has 2 points against a MATRIX of order 3, so the loadings cannot be matched to the
  // variables.
  c1_config.points = 2;
  expect_refused("<86> C1/MATRIX length do not conform");
}

TEST_F(ScoresTest, DistancesAreRefused) {
  matrix_area.kind = 120;
  expect_refused("<84> MATRIX holds no correlations, cannot compute scores.");
}

TEST_F(ScoresTest, ConstantVariableIsRefused) {
  // The MATRIX still holds correlations from the old values, but the scores need the data itself,
  // and a constant variable cannot be divided by its standard deviation of 0.
  for (int c = 1; c <= 5; ++c) writable_work_area().x(3, c) = 2.0f;
  expect_refused("<83> No variance in V00003, scores not computed.");
}

TEST_F(ScoresTest, LoadingsWithoutVarianceInAFactorAreRefused) {
  // A factor whose loadings are all zero (an eigenvalue of 0) makes A'A singular.
  for (int i = 1; i <= 3; ++i) c1_config.at(i, 2) = 0.0f;
  expect_refused("<85> Matrix inversion not possible.");
}

TEST_F(ScoresTest, ComponentScoresHaveUnitVariance) {
  parse_command("SCORES COEF");
  ASSERT_EQ(cmd_scores(0), 0);
  EXPECT_EQ(c2_config.kind, 102);
  EXPECT_EQ(c2_config.points, 5);
  EXPECT_EQ(c2_config.title.view().substr(0, 23), "Scores Princ components");
  // Coefficients A (A'A)^-1 of standardized variables (divisor N): each score column has mean 0
  // and mean square 1 (by hand: z V D^-1/2 with z'z/N = R and V'RV = D).
  for (int d = 1; d <= 2; ++d) {
    double sum = 0.0;
    double squares = 0.0;
    for (int c = 1; c <= 5; ++c) {
      sum += c2_config.at(c, d);
      squares += c2_config.at(c, d) * c2_config.at(c, d);
    }
    EXPECT_NEAR(sum, 0.0, 1e-5);
    EXPECT_NEAR(squares / 5.0, 1.0, 1e-4);
  }
  EXPECT_TRUE(shown("Factor score coefficients"));
}

TEST_F(ScoresTest, PlotDimensionOutOfRangeIsRefused) {
  session_settings.screen[SCR_INTERACTION] = 2;
  parse_command("FACTOR 1,9 PLOT CASES");
  EXPECT_TRUE(factor_subcommand_due(214));
  EXPECT_EQ(cmd_factor(214), 1);
  EXPECT_TRUE(shown("<5> dimY 9 not in range 1 to 2"));
  EXPECT_FALSE(shown("Scale X="));
  // A refused sub-command does not end the analysis: the corrected line plots the same scores
  // without a new FACTOR.
  parse_command("FACTOR 1,2 PLOT CASES");
  EXPECT_EQ(cmd_factor(214), 0);
  EXPECT_TRUE(shown("Plot of factor scores"));
}

TEST_F(FactorTest, PlotOverprintAndTooLongNumbers) {
  // Points 1 and 2 share the position (1, 1), so two labels compete for one place and the
  // overprint mark is shown.
  std::array<float, 4> x{1.0f, 1.0f, 0.5f, 0.0f};
  std::array<float, 4> y{1.0f, 1.0f, 0.5f, 0.0f};
  for (int k = 1; k <= 4; ++k) config_case_labels[static_cast<std::size_t>(k)] = Text<4>("ab");
  parse_command("FACTOR");
  plot_configuration(1, x, y, 4, 4);
  EXPECT_TRUE(shown("@"));
  io->output.clear();
  // Mode 3 numbers all points; 123 does not fit into 2 columns on a narrow screen.
  session_settings.screen[SCR_WIDTH] = 80;
  std::vector<float> xs(123, 0.0f);
  std::vector<float> ys(123, 0.0f);
  // The first 122 points lie on the origin. Only point 123 stands apart, so its mark comes from a
  // number of three digits that is too wide, not from overprinting.
  xs[122] = 1.0f;
  ys[122] = 1.0f;
  plot_configuration(3, xs, ys, 123, 123);
  EXPECT_TRUE(shown("#"));
  EXPECT_TRUE(shown("Points are numbered from 1 to  123"));
}

TEST_F(FactorTest, PlotModeOneDrawsOnlyTheFirstSet) {
  std::array<float, 10> x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::array<float, 10> y{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  parse_command("FACTOR NUM");
  // Ten points are passed, three of them in the first set. The scale ends at 3.00 and not 10.00,
  // so the points left out do not stretch the axes either.
  plot_configuration(1, x, y, 10, 3);
  EXPECT_TRUE(shown("Scale X=(0.00,3.00)"));
  EXPECT_FALSE(shown("Variables are numbered"));
}

TEST_F(FactorTest, BigWithoutPrintFileIsRefused) {
  std::array<float, 2> x{1, 2};
  parse_command("FACTOR BIG");
  plot_configuration(0, x, x, 2, 1);
  EXPECT_TRUE(shown("<25> Print file not open for BIG or DETAIL"));
  EXPECT_FALSE(shown("Scale X="));
}

TEST_F(FactorTest, StoreC1RefusesMoreThanHundredPoints) {
  // One value more than the limit of 100 points, with a two-point C1 in place to show that the
  // refusal comes before anything is stored.
  std::vector<float> values(101);
  for (int c = 0; c < 101; ++c) values[static_cast<std::size_t>(c)] = static_cast<float>(c);
  fill(1, values);
  set_c1({{0.5f, 0.25f}});
  parse_command("C1 1 STORE");
  EXPECT_EQ(define_c1(1), 1);
  EXPECT_TRUE(shown("<17> C1 is limited to NVAR coordinates."));
  EXPECT_EQ(c1_config.points, 2);
}

TEST_F(FactorTest, StoreC2KeepsEightDimensionsAndLabelsTheCases) {
  // Variable v holds v, 2v and 3v, so case 3 of dimension 8 must be 3 × 8 = 24. Variables 9 and 10
  // are dropped with a note, not refused.
  for (int v = 1; v <= 10; ++v) fill(v, {1.0f * v, 2.0f * v, 3.0f * v});
  set_casid(2, "abc");
  parse_command("C2 1-10 STORE \"a title of more than twenty-four characters\"");
  ASSERT_EQ(define_c2(1), 0);
  EXPECT_EQ(c2_config.dimensions, 8);
  EXPECT_EQ(c2_config.points, 3);
  EXPECT_EQ(c2_config.kind, 199);
  EXPECT_FLOAT_EQ(c2_config.at(3, 8), 24.0f);
  EXPECT_EQ(c2_config.title.view(), "a title of more than twe");
  EXPECT_TRUE(shown(">>>more than MXFAC variables, excess ignored"));
  EXPECT_EQ(config_point_label(c2_config.kind, 2).view(), "abc     ");
}

TEST_F(FactorTest, StoreC1WithoutCaslabelWritesTheMatrixLabels) {
  fill(1, {1, 2});
  fill(2, {3, 4});
  set_casid(1, "xy");
  parse_command("C1 1,2 STORE");
  ASSERT_EQ(define_c1(1), 0);
  EXPECT_EQ(c1_config.kind, 299);
  EXPECT_EQ(c1_config.title.view().substr(0, 15), "User defined C1");
  // The points of this C1 are cases, so the case label is written over the MATRIX row label,
  // padded to eight characters, and kind 299 reads its point labels back from there.
  EXPECT_EQ(matrix_area.row_labels[1].view(), "xy      ");
  EXPECT_EQ(config_point_label(299, 1).view(), "xy      ");
  // Points beyond the MATRIX labels show their number.
  EXPECT_EQ(config_point_label(299, 101).view(), "101     ");
  c1_config.points = 99;
  EXPECT_EQ(config_point_label(310, 5).view(), "5       ");
}

}  // namespace
}  // namespace kav
