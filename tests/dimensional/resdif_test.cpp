// RESDIF on a panel of 25 cases: three variables observed twice. Expected numbers from R on the
// same data, every mean and variance with divisor n (X1, X2 centred, both divided by the pooled
// spread sqrt((ss1 + ss2) / 2n)): s <- svd(crossprod(X1, X2) / n) gives sqrt(lambda) 1.07125900
// 0.98143506 0.35870019; F1 = X1 U, F2 = X2 V; similarity lambda / var(F2) 0.98407566 0.72023692
// 0.24219946; Y = X2 V diag(slope) U'; eigen(crossprod(X1 - Y) / n) 0.66749613 0.19655781
// 0.15467037; total variance of X1 2.9652364. The means test: differences of the standardised means
// -0.18795903 -0.75551509 -0.76832925, axis statistics 0.5398 0.9593 0.0014 against 2 / sqrt(25),
// corrected -0.18715917 -0.75635173 -0.76769997. M2 (X2 %*% the inverse root of its covariance):
// similarities 1.01843125 0.71607322 0.24067187; STX1 (scaled by X1 only): 0.90682369 0.82467668
// 0.24266422 with total variance 3. Plot of the variables on axes 1, 2: cos -0.091010343, x
// -0.73104409 -0.66941255 0.039204942, y -0.19427313 0.36988124 0.73870342 (up to the sign of
// each axis); case scores on axis 1: 1.4014174 0.11957148 0.37377653 (up to sign).
#include "dimensional/resdif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// Runs whole RESDIF command lines on a small in-memory session and checks both the text written to
// the scripted io and the numbers left in resdif_state, c1_config, c2_config and matrix_area.
// SetUp loads the panel as variables 1 to 6, and run() parses a line, empties the captured text
// and calls cmd_resdif. The previous argument of run() tells the command what ran before it: PLOT
// and SAVE work on the results of the preceding analysis, so these calls need RESDIF_CODE there
// and a successful analysis first. Axis signs are arbitrary, so coordinates are compared by
// absolute value.
constexpr int RESDIF_CODE = 222;

// Each row is a variable, not a case, and variable v is row v - 1. Rows 1 to 3 are the first
// observation and rows 4 to 6 the second in the same order, so the pairs are 1 with 4, 2 with 5
// and 3 with 6. The order matters because each pair shares one pooled spread.
const std::vector<std::vector<float>> PANEL{
    {7.3f, 10.6f, 7.8f, 13.7f, 13.5f, 8.1f, 11.3f, 12.2f, 15.1f, 10.7f, 12.2f, 16.6f, 4.2f,
     8.9f, 9.4f,  7.2f, 10.2f, 11.7f, 8.8f, 11.3f, 8.8f,  7.7f,  10.0f, 14.9f, 9.0f},
    {7.4f, 8.8f,  11.3f, 5.8f,  12.2f, 7.9f, 10.9f, 8.6f, 8.7f,  13.0f, 2.4f,  15.8f, 9.1f,
     8.0f, 16.3f, 12.2f, 12.0f, 6.0f,  9.7f, 14.4f, 8.9f, 13.9f, 3.6f,  10.5f, 7.9f},
    {12.3f, 9.4f,  8.1f,  11.3f, 11.8f, 8.6f,  11.9f, 8.5f, 11.7f, 8.1f,  11.0f, 11.9f, 16.7f,
     8.3f,  10.5f, 16.8f, 14.1f, 11.0f, 10.3f, 10.0f, 8.7f, 7.9f,  11.5f, 9.0f,  7.1f},
    {7.4f, 10.5f, 7.6f, 13.9f, 12.4f, 9.9f,  12.7f, 10.9f, 14.1f, 13.1f, 8.2f,  15.5f, 4.8f,
     9.8f, 12.4f, 7.0f, 11.7f, 12.8f, 10.6f, 13.6f, 9.2f,  10.9f, 10.8f, 13.6f, 10.4f},
    {6.0f,  14.7f, 12.8f, 12.2f, 17.9f, 11.9f, 12.9f, 10.1f, 12.6f, 13.3f, 9.3f,  19.2f, 14.2f,
     10.2f, 17.6f, 15.5f, 14.6f, 9.4f,  9.3f,  12.0f, 11.6f, 13.9f, 5.6f,  12.7f, 9.0f},
    {14.2f, 8.9f,  8.7f,  13.4f, 15.8f, 8.3f,  17.1f, 8.9f, 14.2f, 12.6f, 12.2f, 13.1f, 20.1f,
     8.7f,  13.9f, 18.5f, 14.6f, 12.9f, 12.2f, 11.0f, 9.7f, 12.9f, 13.1f, 12.1f, 11.9f},
};

class ResdifTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // resdif_state outlives a single test, so without this reset the results of an earlier
    // analysis would still be there for the next test to find.
    testing::reset_to_stored(resdif_state);
    for (int v = 1; v <= 6; ++v) testing::fill_variable(v, PANEL[static_cast<std::size_t>(v - 1)]);
    session_settings.screen[SCR_INTERACTION] = 2;  // batch: a missing N= is not asked for
  }
  bool shown(const std::string& text) const { return testing::written_somewhere(*io, text); }
  // The captured text is emptied after parsing, so shown() sees only what cmd_resdif wrote for
  // this line, and a negative check is not upset by an earlier run. The numeric records are not
  // cleared: C1, C2 and the matrix carry over from run to run within a test.
  int run(const std::string& line, int previous = 0) {
    interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return cmd_resdif(RESDIF_CODE, previous);
  }
  static float sim(int k) { return ResdifState::at(resdif_state.similarity, k); }
};

TEST_F(ResdifTest, SimilarityAnalysisOfThePanel) {
  ASSERT_EQ(run("RESDIF 1-3&4-6 N=2"), 0);
  EXPECT_TRUE(shown("Compare two tables from a panel."));
  EXPECT_TRUE(shown("Method: Lafosse's similarity analysis (M1) (Standardize table (X1,X2))."));
  EXPECT_TRUE(shown("            Similarity                      Difference"));
  EXPECT_TRUE(shown("   #  expl%   cum%    cum-var%     Eigenvalues       expl%   cum%    cum-var%"));
  // The first percentage is the share of the column's own sum, the last the cumulated share of the
  // variance of X1. For axis 1: 0.98408 / 1.94651 = 50.56% and 0.98408 / 2.96524 = 33.19%. On the
  // difference side 0.66750 / 1.01872 = 65.52% and 0.66750 / 2.96524 = 22.51%.
  EXPECT_TRUE(shown("    1  50.56%  50.56%  33.19%      0.984 |      0.667  65.52%  65.52%  22.51%"));
  EXPECT_TRUE(shown("    3  12.44% 100.00%  65.64%      0.242 |      0.155  15.18% 100.00%  34.36%"));
  // Similarity and difference add up to the variance of X1: 1.94651 + 1.01872 = 2.96524. The
  // printed parts seem to give 2.966 only because each is rounded by itself; the 65.64% and 34.36%
  // of the last axis likewise make 100%.
  EXPECT_TRUE(shown("Tot. Variance of X1     2.965=      1.947 +      1.019"));
  EXPECT_TRUE(shown("C1 and C2 contain differences information."));
  EXPECT_TRUE(shown(">>> Use subcommands to inspect similarity."));
  EXPECT_NEAR(sim(1), 0.98407566f, 1e-5f);
  EXPECT_NEAR(sim(2), 0.72023692f, 1e-5f);
  EXPECT_NEAR(sim(3), 0.24219946f, 1e-5f);
  // The eigen field holds the squares of the singular values, hence the root before comparing.
  const float sigma[3] = {1.07125900f, 0.98143506f, 0.35870019f};
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(std::sqrt(ResdifState::at(resdif_state.eigen, k)), sigma[k - 1], 1e-5f);
  EXPECT_NEAR(resdif_state.total_variance1, 2.9652364f, 1e-5f);
  // N=2 limits the axes kept in C1 and C2, not those computed: the third similarity is checked
  // above and the third axis is printed.
  EXPECT_EQ(resdif_state.axis_count, 2);
  EXPECT_EQ(c1_config.kind, 220);
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.dimensions, 2);
  EXPECT_EQ(c1_config.title.str(), "Differences ResDif (M1 ,");
  EXPECT_NEAR(std::fabs(c1_config.at(1, 1)), 0.51538222f, 1e-5f);
  EXPECT_NEAR(std::fabs(c1_config.at(2, 2)), 0.139058182f, 1e-5f);
  EXPECT_NEAR(std::fabs(c1_config.at(3, 2)), 0.420345547f, 1e-5f);
  EXPECT_EQ(c2_config.kind, 120);
  EXPECT_EQ(c2_config.points, 25);
  EXPECT_NEAR(std::fabs(c2_config.at(1, 1)), 0.62481040f, 1e-5f);
  EXPECT_NEAR(std::fabs(c2_config.at(2, 2)), 0.22194464f, 1e-5f);
  EXPECT_EQ(matrix_area.order, 3);
  EXPECT_EQ(matrix_area.cases, 25);
  EXPECT_EQ(matrix_area.kind, 0);
  EXPECT_EQ(matrix_area.title_and_type().str(), "ResDif Matrix           ");
  EXPECT_EQ(matrix_area.row_labels[1], get_var_label(1));
}

TEST_F(ResdifTest, IdenticalTablesAgreeCompletely) {
  // Copies under new numbers are needed because a variable that appears in both sets is refused.
  // With X1 equal to X2 the two sets of axes coincide and every slope is 1, so Y reproduces X1:
  // correlations of 1 and difference eigenvalues of 0.
  for (int v = 7; v <= 9; ++v) testing::fill_variable(v, PANEL[static_cast<std::size_t>(v - 7)]);
  ASSERT_EQ(run("RESDIF 1-3&7-9 FULL N=3"), 0);
  EXPECT_TRUE(shown("Covariances"));
  EXPECT_TRUE(shown("Corr. of couples"));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(ResdifState::at(resdif_state.couple_correlation, k), 1.0f, 1e-5f);
    EXPECT_NEAR(ResdifState::at(resdif_state.difference_eigen, k), 0.0f, 1e-5f);
  }
  EXPECT_TRUE(shown("      0.000"));
}

TEST_F(ResdifTest, MeansTestAndItsThreshold) {
  ASSERT_EQ(run("RESDIF 1-3&4-6 MEAN N=2"), 0);
  // The 0.4 is the threshold 2 / sqrt(25). The axis statistics 0.5398 and 0.9593 lie above it,
  // 0.0014 below.
  EXPECT_TRUE(shown("Differences: Means test (normality assumed) 0.4"));
  EXPECT_TRUE(shown(" Axes tested (5%)"));
  bool first = false;
  // The three pieces must stand on the same line, which separate calls of shown() could not tell.
  // They are -0.18795903 and 0.5398 rounded to two decimals.
  for (const auto& l : io->output)
    if (l.find("-0.19") != std::string::npos && l.find("|") != std::string::npos &&
        l.find("0.54") != std::string::npos)
      first = true;
  EXPECT_TRUE(first);
  EXPECT_TRUE(shown("-0.76"));
  EXPECT_TRUE(shown("-0.77"));
  // A previous code other than RESDIF_CODE still gives a fresh analysis. MEAN together with M2 is
  // dropped with a message and does not stop the run, so the return value stays 0.
  ASSERT_EQ(run("RESDIF 1-3&4-6 M2 MEAN N=2", RESDIF_CODE + 1), 0);
  EXPECT_TRUE(shown(">>> MEAN option ignored with M2"));
  EXPECT_TRUE(shown("Method: Rao's PCAVI (M2) (Standardize table (X1,X2))."));
  EXPECT_FALSE(shown("Means test"));
  EXPECT_NEAR(sim(1), 1.01843125f, 1e-4f);
  EXPECT_NEAR(sim(2), 0.71607322f, 1e-4f);
  EXPECT_NEAR(sim(3), 0.24067187f, 1e-4f);
  EXPECT_EQ(c1_config.title.str(), "Differences ResDif (M2 ,");
  ASSERT_EQ(run("RESDIF 1-3&4-6 STX1 NOST N=1"), 0);
  EXPECT_TRUE(shown("(Standardize table X1)."));
  EXPECT_NEAR(sim(1), 0.90682369f, 1e-5f);
  EXPECT_NEAR(sim(2), 0.82467668f, 1e-5f);
  // Divided by its own spread, each of the three columns of X1 has variance 1, so the total is 3
  // instead of the 2.965 found with the pooled spread.
  EXPECT_NEAR(resdif_state.total_variance1, 3.0f, 1e-5f);
}

TEST_F(ResdifTest, ListRefusalsLeaveTheRecords) {
  // Order 0 serves as a marker: it must still be 0 after the refused lines, which shows that none
  // of them stored a matrix.
  matrix_area.order = 0;
  EXPECT_EQ(run("RESDIF 1-3&4-5 N=2"), 1);
  EXPECT_TRUE(shown("<error> Tables have different size."));
  // Both sets hold three variables here, so the size check passes and the shared variable 3 is
  // what stops the line.
  EXPECT_EQ(run("RESDIF 1-3&3-5 N=2"), 1);
  EXPECT_TRUE(shown("<92> v#   3 appears in both sets"));
  EXPECT_EQ(run("RESDIF 1-6 N=2"), 1);
  EXPECT_TRUE(shown("Two sets required on <vlist>"));
  for (int v = 7; v <= 48; ++v) testing::fill_variable(v, PANEL[static_cast<std::size_t>(v % 6)]);
  // This makes 21 variables per set, one more than the 20 that TwentyVariablesPerSetAreAccepted
  // runs with.
  EXPECT_EQ(run("RESDIF 7-27&28-48 N=2"), 1);
  EXPECT_TRUE(shown("Tables too big. Reduce size"));
  // N= missing in batch.
  EXPECT_EQ(run("RESDIF 1-3&4-6"), 1);
  EXPECT_TRUE(shown("<5>"));
  EXPECT_EQ(matrix_area.order, 0);
  EXPECT_EQ(c1_config.points, 0);
  // A column without spread.
  testing::fill_variable(7, std::vector<float>(25, 3.0f));
  // Variables 7 and 8 form a pair, and both have to be constant: the pooled spread is 0 only if
  // both sums of squares are 0, and the columns would then be divided by zero.
  testing::fill_variable(8, std::vector<float>(25, 3.0f));
  EXPECT_EQ(run("RESDIF 1,7&4,8 N=1"), 1);
  EXPECT_TRUE(shown("has no spread, RESDIF not done."));
  // A covariance of X2 that is singular under M2.
  std::vector<float> twice;
  // Variable 9 is exactly twice variable 4, so the covariance of the second set has rank 1 and no
  // inverse root, which M2 needs.
  for (float v : PANEL[3]) twice.push_back(2 * v);
  testing::fill_variable(9, twice);
  EXPECT_EQ(run("RESDIF 1-2&4,9 M2 N=1"), 1);
  EXPECT_TRUE(shown("Covariance of X2 is not positive definite"));
  EXPECT_EQ(c1_config.points, 0);
  EXPECT_EQ(c2_config.points, 0);
}

TEST_F(ResdifTest, OneCaseAndValuesThatAreNotNumbersAreRefused) {
  std::vector<float> bad = PANEL[0];
  bad[4] = std::numeric_limits<float>::quiet_NaN();
  testing::fill_variable(7, bad);
  EXPECT_EQ(run("RESDIF 7,2&4,5 N=1"), 1);
  EXPECT_TRUE(shown("not finite"));
  // The work area is emptied first, so that the one-case variables do not stand beside others of
  // 25 cases.
  testing::reset_to_stored(work_area);
  for (int v = 1; v <= 2; ++v) testing::fill_variable(v, {static_cast<float>(v)});
  EXPECT_EQ(run("RESDIF 1&2 N=1"), 1);
  EXPECT_TRUE(shown("<83> RESDIF needs at least 2 cases."));
  EXPECT_EQ(c1_config.points, 0);
  EXPECT_FALSE(resdif_state.completed);
}

TEST_F(ResdifTest, TwentyVariablesPerSetAreAccepted) {
  for (int v = 7; v <= 46; ++v) {
    std::vector<float> values;
    for (int c = 0; c < 25; ++c)
      values.push_back(static_cast<float>(std::sin(0.7 * v * (c + 1)) + 0.01 * v * c));
    testing::fill_variable(v, values);
  }
  EXPECT_EQ(run("RESDIF 7-26&27-46 N=2"), 0);
  // 20 axes less the 12 not shown leaves 8 printed, although N=2: the length of the table does not
  // follow N.
  EXPECT_TRUE(shown(">>> Remaining   12axes not shown."));
}

TEST_F(ResdifTest, ExchangeSortOfTheAxes) {
  resdif_state.case_count = 1;
  resdif_state.table_width = 4;
  const float similarities[4] = {2, 1, 2, 3};
  for (int k = 1; k <= 4; ++k) {
    ResdifState::at(resdif_state.similarity, k) = similarities[k - 1];
    // The correlations 11 to 14 and the axis entries 1 to 4 act as tags that show whether the
    // companion values move along with their similarity.
    ResdifState::at(resdif_state.couple_correlation, k) = static_cast<float>(10 + k);
    ResdifState::at(resdif_state.axes1, 1, k) = static_cast<float>(k);
  }
  sort_resdif_axes();
  const float sorted[4] = {3, 2, 2, 1};
  // Descending order, with ties not kept in their first order. From axes 1 2 3 4, axis 4 changes
  // places with 1 (4 2 3 1), then 3 with 2 (4 3 2 1), then 1 with 2 (4 3 1 2). A stable sort would
  // put axis 1 before 3 and fail here.
  const int axes[4] = {4, 3, 1, 2};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(sim(k), sorted[k - 1]);
    EXPECT_EQ(ResdifState::at(resdif_state.couple_correlation, k), static_cast<float>(10 + axes[k - 1]));
    EXPECT_EQ(ResdifState::at(resdif_state.axes1, 1, k), static_cast<float>(axes[k - 1]));
  }
}

TEST_F(ResdifTest, SubcommandsPlotAndSave) {
  ASSERT_EQ(run("RESDIF 1-3&4-6 N=2"), 0);
  ASSERT_EQ(run("RESDIF PLOT", RESDIF_CODE), 0);
  EXPECT_TRUE(shown("Variables: Plot of similarity :Dim01(across) by Dim02 (down). Cos="));
  // Turning one axis round changes the sign of the cosine, so both signs are accepted.
  EXPECT_TRUE(shown("Cos=0.09") || shown("Cos=-0.09"));
  ASSERT_EQ(run("RESDIF 2,1 PLOT CASES", RESDIF_CODE), 0);
  EXPECT_TRUE(shown("Cases: Plot of similarity :Dim02(across) by Dim01(down)."));
  EXPECT_EQ(run("RESDIF 1,9 PLOT", RESDIF_CODE), 1);
  EXPECT_TRUE(shown("ResDif dim#2"));
  EXPECT_EQ(run("RESDIF", RESDIF_CODE), 1);
  EXPECT_TRUE(shown("<2> Subcommands: PLOT SAVE or NEW"));
  ASSERT_EQ(run("RESDIF SAVE", RESDIF_CODE), 0);
  // SAVE appends after the last variable in use: 7 and 8 hold one value per variable of a set, and
  // the later SAVE CASES adds 9 and 10 with one value per case.
  EXPECT_EQ(get_var_label(7).str(), "Dim01   ");
  EXPECT_EQ(get_var_label(8).str(), "Dim02   ");
  const float x[3] = {-0.73104409f, -0.66941255f, 0.039204942f};
  const float y[3] = {-0.19427313f, 0.36988124f, 0.73870342f};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_NEAR(std::fabs(work_area.x(7, j)), std::fabs(x[j - 1]), 1e-5f);
    EXPECT_NEAR(std::fabs(work_area.x(8, j)), std::fabs(y[j - 1]), 1e-5f);
  }
  ASSERT_EQ(run("RESDIF SAVE CASES", RESDIF_CODE), 0);
  EXPECT_EQ(get_var_label(9).str(), "Dim01   ");
  EXPECT_EQ(get_var_label(10).str(), "Dim02   ");
  EXPECT_NEAR(std::fabs(work_area.x(9, 1)), 1.4014174f, 1e-5f);
  EXPECT_NEAR(std::fabs(work_area.x(9, 3)), 0.37377653f, 1e-5f);
  // SAVE WA replaces the differences that the analysis left in C1 by the similarities, which the
  // changed title shows. With CASES the same happens to C2.
  ASSERT_EQ(run("RESDIF SAVE WA", RESDIF_CODE), 0);
  EXPECT_TRUE(shown(">>> Similarities copied to C1."));
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.dimensions, 2);
  EXPECT_EQ(c1_config.kind, 220);
  EXPECT_EQ(c1_config.title.str(), "Similarities ResDif (M1 ");
  EXPECT_NEAR(std::fabs(c1_config.at(2, 1)), 0.66941255f, 1e-5f);
  ASSERT_EQ(run("RESDIF SAVE WA CASES", RESDIF_CODE), 0);
  EXPECT_TRUE(shown(">>> Similarities copied into C2."));
  EXPECT_EQ(c2_config.points, 25);
  EXPECT_NEAR(std::fabs(c2_config.at(2, 1)), 0.11957148f, 1e-5f);
  // After a run that stopped early the line is a new analysis.
  EXPECT_EQ(run("RESDIF 1-3&4-5 NEW N=2", RESDIF_CODE), 1);
  EXPECT_EQ(run("RESDIF PLOT", RESDIF_CODE), 1);
  EXPECT_FALSE(shown("Plot of similarity"));
}

}  // namespace
}  // namespace kav
