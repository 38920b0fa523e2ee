// ANACOR on a 5 x 4 table of counts with a supplementary fifth column: the records it writes, the
// refusals that change nothing, and the sub-commands' checks. Expected numbers: N by hand; the
// masses and squared distances, the eigenvalues and the supplementary point from R's
// MASS::corresp of the same table (eigenvalues 0.2073809 0.1358872 0.0585748).
#include "dimensional/anacor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "work_area_values.h"

namespace kav {
namespace {

// Each inner list is one variable over the five cases, so a list is a column of the table, not a
// row. The first four lists sum to 25, 29, 30 and 27, which gives N = 111. The fifth belongs to N
// only where a test analyses the whole work area.
const std::vector<std::vector<float>> COUNTS{
    {10, 4, 2, 6, 3}, {5, 12, 3, 2, 7}, {3, 6, 15, 4, 2}, {2, 1, 8, 11, 5}, {4, 7, 1, 3, 9}};

// Variables 1 to 5 are filled before each test, so the first free variable is 6 and the numbers
// expected of stored vectors follow from that. The order of the runs inside a test matters: the
// first ANACOR line computes, and later ones act as sub-commands on the stored state, C1 and C2
// until another command comes between.
class AnacorTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    for (int v = 1; v <= 5; ++v) testing::fill_variable(v, COUNTS[static_cast<std::size_t>(v - 1)]);
  }
};

TEST_F(AnacorTest, WritesMatrixConfigurationsStateAndResultValues) {
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  // The order counts the variables, the columns of the table; cases counts its rows.
  EXPECT_EQ(matrix_area.order, 4);
  EXPECT_EQ(matrix_area.cases, 5);
  EXPECT_EQ(matrix_area.kind, 110);
  EXPECT_EQ(matrix_area.title_and_type().view(), "Chi square (ANACOR)    D");
  EXPECT_EQ(c1_config.kind, 203);
  EXPECT_EQ(c1_config.points, 4);
  EXPECT_EQ(c1_config.dimensions, 2);
  EXPECT_EQ(c1_config.title.trimmed(), "Anacor config.");
  EXPECT_EQ(c2_config.kind, 103);
  EXPECT_EQ(c2_config.points, 5);
  EXPECT_EQ(c2_config.title.trimmed(), "Ancor. config (cases)");
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 111.0f);  // $5 = N
  // The result arrays are indexed from 1, so $0 is result_ints[1] and $5 is result_reals[1]. A
  // value of -1 says that the vector was not stored as a variable; the next test has the four
  // numbers in the same places.
  EXPECT_EQ(work_area.result_ints[1], -1);             // $0
  EXPECT_EQ(work_area.result_ints[2], -1);             // $1
  EXPECT_FLOAT_EQ(work_area.result_reals[2], -1.0f);   // $6
  EXPECT_FLOAT_EQ(work_area.result_reals[3], -1.0f);   // $7
  const AnacorState& s = anacor_state;
  // N=2 limits the configurations to two dimensions, but the state holds all three nontrivial
  // eigenvalues that a 5 x 4 table can have, min(5, 4) - 1 = 3.
  EXPECT_NEAR(s.eigenvalue[1], 0.2073809f, 1e-6);
  EXPECT_NEAR(s.eigenvalue[2], 0.1358872f, 1e-6);
  EXPECT_NEAR(s.eigenvalue[3], 0.0585748f, 1e-6);
  EXPECT_NEAR(s.column_mass[1], 25.0f / 111.0f, 1e-6);
  EXPECT_NEAR(s.row_mass[5], 17.0f / 111.0f, 1e-6);
  // Squared chi-square distance of a case profile from the average profile. Case 1 is (10, 5, 3,
  // 2) / 20, and the sum of p * p / column mass is 1.1100 + 0.2392 + 0.0833 + 0.0411 = 1.4736;
  // less 1 this is 0.4736.
  EXPECT_NEAR(s.row_distance2[1], 0.4735852f, 1e-5);
  EXPECT_NEAR(s.column_distance2[4], 0.4100579f, 1e-5);
  // Variable 5 is in the work area but not in the list, which is what leaves room for SUPVARS.
  EXPECT_TRUE(s.subset_analysed);
  EXPECT_FALSE(s.scores_suppressed);
  // The trivial dimension is not in C1: the mass-weighted coordinates of each dimension sum to 0.
  for (int k = 1; k <= 2; ++k) {
    double sum = 0.0;
    for (int j = 1; j <= 4; ++j) sum += s.column_mass[static_cast<std::size_t>(j)] * c1_config.at(j, k);
    EXPECT_NEAR(sum, 0.0, 1e-6) << k;
  }
  EXPECT_TRUE(shown("   2 Factor solution computed (results in C1 and C2)"));
  EXPECT_TRUE(shown("Subcommands available."));
}

// The four vectors take the free variables from 6 on in the order of the keywords. The vectors of
// the variables have four entries and those of the cases five, so x(6, 1) belongs to variable 1
// and x(9, 3) to case 3.
TEST_F(AnacorTest, StoringKeywordsWriteVariablesAndTheirNumbers) {
  ASSERT_EQ(run("ANACOR 1-4 N=1 VDIST2 CDIST2 VWEIGHTS CWEIGHTS"), 0);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 6.0f);  // $6 VDIST2
  EXPECT_FLOAT_EQ(work_area.result_reals[3], 7.0f);  // $7 CDIST2
  EXPECT_EQ(work_area.result_ints[2], 8);            // $1 VWEIGHTS
  EXPECT_EQ(work_area.result_ints[1], 9);            // $0 CWEIGHTS
  EXPECT_EQ(get_var_label(6).trimmed(), "VDIST2");
  EXPECT_EQ(get_var_label(8).trimmed(), "VWeig");
  EXPECT_NEAR(work_area.x(6, 1), 0.4089254f, 1e-5);
  EXPECT_NEAR(work_area.x(7, 2), 0.4357723f, 1e-5);
  EXPECT_NEAR(work_area.x(9, 3), 28.0f / 111.0f, 1e-6);
}

// Under a case list the case vectors go to the cases of the table rows, the replacement value to
// the others. R on the rows of cases 4, 2 and 3 (columns 1-4): squared distances 0.3884154
// 0.5798681 0.2329632, masses 23/74 23/74 28/74.
TEST_F(AnacorTest, CaseVectorsGoToTheirCasesUnderASelection) {
  // The cases are listed out of order on purpose: table row 1 is case 4. A vector copied in row
  // order would put 0.3884154 into case 1 or 2, while the expected lists below are arranged by
  // case number.
  for (int i = 1; i <= 3; ++i)
    case_selection.selected_cases[static_cast<std::size_t>(i)] = std::array{4, 2, 3}[i - 1];
  case_selection.selected_count = 3;
  case_selection.selection_basis_length = 5;
  case_selection.selection_in_force = 1;
  ASSERT_EQ(run("ANACOR 1-4 N=1 CDIST2 CWEIGHTS"), 0);
  const std::vector<float> distance{-1, 0.5798681f, 0.2329632f, 0.3884154f, -1};
  const std::vector<float> mass{-1, 23.0f / 74, 28.0f / 74, 23.0f / 74, -1};
  // The stored variables are as long as the selection basis, 5, and not as the three selected
  // cases, so that they line up with the other variables.
  ASSERT_EQ(get_var_attribute(6, 2), 5);
  ASSERT_EQ(get_var_attribute(7, 2), 5);
  for (int c = 1; c <= 5; ++c) {
    EXPECT_NEAR(work_area.x(6, c), distance[static_cast<std::size_t>(c - 1)], 1e-5) << c;
    EXPECT_NEAR(work_area.x(7, c), mass[static_cast<std::size_t>(c - 1)], 1e-6) << c;
  }
  // The case contributions of the sub-command too.
  ASSERT_EQ(run("ANACOR CCON COPY"), 0);
  ASSERT_EQ(get_var_attribute(8, 2), 5);
  EXPECT_EQ(work_area.x(8, 1), -1.0f);
  EXPECT_EQ(work_area.x(8, 5), -1.0f);
  // The absolute contributions of a dimension are percentages over the rows of the table, so the
  // three selected cases make up the whole 100. The -1 of cases 1 and 5 stays out of the sum.
  EXPECT_NEAR(work_area.x(8, 2) + work_area.x(8, 3) + work_area.x(8, 4), 100.0f, 1e-3);
}

TEST_F(AnacorTest, RefusalsBeforeTheComputationChangeNothing) {
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  const float c1 = c1_config.at(1, 1);
  const float k1 = c2_config.at(1, 1);
  // The stamp, together with one coordinate of each configuration, shows whether a refused line
  // has written to the MATRIX, C1 or C2.
  const std::uint64_t stamp = matrix_area.stamp;
  struct Case {
    std::string line;
    std::vector<float> values;
    std::string message;
  };
  // One bad line for each check: a negative count, a NaN, and too few variables. The last one puts
  // the good counts back into variable 1, so that only the length of the list can be the reason
  // for the refusal.
  const std::vector<Case> cases{
      {"ANACOR 1-4 N=2", {10, 4, -2, 6, 3}, "<83> ANACOR needs non-negative values: V00001"},
      {"ANACOR 1-4 N=2", {10, 4, std::numeric_limits<float>::quiet_NaN(), 6, 3}, "not finite numbers"},
      {"ANACOR 1 N=1", COUNTS[0], "<3> ANACOR needs at least 2 variables and 2 cases."},
  };
  for (const Case& c : cases) {
    testing::fill_variable(1, c.values);
    // Messages are emptied for each case, so that a text from the case before cannot satisfy the
    // check.
    io->messages.clear();
    run("CALC 1");  // another command in between: the next ANACOR line computes
    EXPECT_EQ(run(c.line), 1) << c.message;
    EXPECT_TRUE(shown(c.message)) << c.message;
    EXPECT_EQ(matrix_area.stamp, stamp);
    EXPECT_EQ(c1_config.at(1, 1), c1);
    EXPECT_EQ(c2_config.at(1, 1), k1);
  }
}

TEST_F(AnacorTest, AfterAStoppedComputationAnAnacorLineComputesAnew) {
  // The negative value lies in variable 2 and stops the first line. If that line still switched
  // sub-command mode on, the repeated line would not compute and its heading would be absent.
  testing::fill_variable(2, {5, 12, -3, 2, 7});
  EXPECT_EQ(run("ANACOR 1-4 N=2"), 1);
  testing::fill_variable(2, COUNTS[1]);
  // Output of the stopped run is dropped, so the heading found below must come from the second
  // run.
  io->output.clear();
  EXPECT_EQ(run("ANACOR 1-4 N=2"), 0);
  EXPECT_TRUE(shown("Analyse factorielle des correspondances"));
}

TEST_F(AnacorTest, AnotherCommandEndsSubcommandModeEvenAcrossAHelpRequest) {
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  run("CALC 1");
  run("?ANACOR");
  io->output.clear();
  // In sub-command mode VCON would only print contributions. The heading of the analysis proves
  // that the line was taken as a new computation, and that the help request did not bring the mode
  // back.
  EXPECT_EQ(run("ANACOR 1-4 N=2 VCON"), 0);
  EXPECT_TRUE(shown("Analyse factorielle des correspondances"));
}

// Case 2 is set to zero in the four active variables and variable 3 in all cases, so one row and
// one column of the table have no total to divide by. The small value 0.001 stands in for it and
// the analysis goes on with a notice.
TEST_F(AnacorTest, ZeroTotalsAreReplacedAndTheCaseSitsAtTheOrigin) {
  for (int v = 1; v <= 4; ++v) {
    std::vector<float> values = COUNTS[static_cast<std::size_t>(v - 1)];
    values[1] = 0.0f;
    testing::fill_variable(v, values);
  }
  testing::fill_variable(3, {0, 0, 0, 0, 0});
  set_casid(2, "R2");
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  EXPECT_TRUE(shown("Case R2   has zero sum (set to small value)"));
  EXPECT_TRUE(shown("Variable V00003   has zero sum (set to small value)"));
  // The remaining totals are 21 + 17 + 0 + 26 = 64, without the 0.001 put in for the empty row and
  // column.
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 64.0f);  // N keeps the original totals
  EXPECT_FLOAT_EQ(c2_config.at(2, 1), 0.0f);
  EXPECT_FLOAT_EQ(c2_config.at(2, 2), 0.0f);
  // The replaced total does enter the mass: 0.001 / 64 instead of 0.
  EXPECT_NEAR(anacor_state.row_mass[2], 0.001f / 64.0f, 1e-9);
}

TEST_F(AnacorTest, NoscoreKeepsC2AndRefusesWhatNeedsIt) {
  // Marks that this analysis would not produce itself, since it would write 5 points and kind 103.
  // They survive only if NOSCORE leaves C2 alone.
  c2_config.points = 7;
  c2_config.kind = 130;
  ASSERT_EQ(run("ANACOR 1-4 N=2 NOSCORE"), 0);
  EXPECT_EQ(c2_config.points, 7);
  EXPECT_EQ(c2_config.kind, 130);
  EXPECT_TRUE(shown("Factor solution computed (results in C1 and C2)"));
  // Each of these lines needs the case scores in C2. VCON works on C1 and is therefore accepted
  // after the loop.
  for (const std::string line : {"ANACOR 1,2 PLOT", "ANACOR 5 SUPVARS", "ANACOR CCON"}) {
    io->messages.clear();
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_TRUE(shown("<5> >>> NOSCORE option used, subcommand not done.")) << line;
  }
  EXPECT_EQ(run("ANACOR VCON"), 0);
}

TEST_F(AnacorTest, SupplementaryVariablesAndTheirRefusals) {
  // Three variables with one property each: 6 has a zero sum, 7 has three cases instead of five,
  // and 8 is acceptable but carries a label of eight characters.
  testing::fill_variable(6, {0, 0, 0, 0, 0});
  testing::fill_variable(7, {1, 2, 3});
  testing::fill_variable(8, {4, 2, 1, 0, 3});
  set_var_label_descriptor(8, "LONGNAME", "");
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  struct Refusal {
    std::string line;
    std::string reason;
  };
  // The last line pairs the good variable 5 with the bad variable 6. Its points must stay at 4 as
  // well, so a list is checked as a whole before a point is added.
  for (const Refusal& r : std::vector<Refusal>{{"ANACOR 2 SUPVARS", "V00002(2) is an active variable."},
                                               {"ANACOR 6 SUPVARS", "V00006(6) has zero sum."},
                                               {"ANACOR 7 SUPVARS", "V00007(7) has another length."},
                                               {"ANACOR 5,6 SUPVARS", "V00006(6) has zero sum."}}) {
    io->messages.clear();
    EXPECT_EQ(run(r.line), 1) << r.line;
    EXPECT_TRUE(shown("<83> Cannot add supplementary variable...")) << r.line;
    EXPECT_TRUE(shown(r.reason)) << r.line;
    EXPECT_EQ(c1_config.points, 4) << r.line;
  }
  ASSERT_EQ(run("ANACOR 5,8 SUPVARS"), 0);
  EXPECT_EQ(c1_config.points, 6);
  // Supplementary points follow the active ones, in C1 as in the row labels. The label is a plus
  // sign with the first six characters of the name, so LONGNAME becomes +LONGNA.
  EXPECT_EQ(matrix_area.row_labels[5].view(), "+V00005 ");
  EXPECT_EQ(matrix_area.row_labels[6].view(), "+LONGNA ");
  // The point of variable 5, up to the sign of each dimension.
  EXPECT_NEAR(std::fabs(c1_config.at(5, 1)), 0.5207454f, 1e-5);
  EXPECT_NEAR(std::fabs(c1_config.at(5, 2)), 0.0022006f, 1e-5);
  io->messages.clear();
  EXPECT_EQ(run("ANACOR 5 SUPVARS"), 1);
  EXPECT_TRUE(shown("already added."));
  // An eight-character label escapes the test and is added again.
  EXPECT_EQ(run("ANACOR 8 SUPVARS"), 0);
  EXPECT_EQ(c1_config.points, 7);
  // C1 holds at most 100 points.
  c1_config.points = 99;
  io->messages.clear();
  // This line brings C1 from 99 to exactly 100 points and passes; the next one would make 101 and
  // is refused with the count unchanged.
  EXPECT_EQ(run("ANACOR 8 SUPVARS"), 0);
  EXPECT_EQ(run("ANACOR 8 SUPVARS"), 1);
  EXPECT_TRUE(shown("<17> C1 is limited to 100 coordinates."));
  EXPECT_EQ(c1_config.points, 100);
}

TEST_F(AnacorTest, WholeWorkAreaHasNoSupplementaryVariables) {
  ASSERT_EQ(run("ANACOR N=2"), 0);  // ALLVARS: all five variables
  EXPECT_EQ(c1_config.points, 5);
  // With all variables active there is none left that could be supplementary, and SUPVARS is
  // refused by this flag even for a valid number.
  EXPECT_FALSE(anacor_state.subset_analysed);
  EXPECT_EQ(run("ANACOR 1 SUPVARS"), 1);
  EXPECT_TRUE(shown(">>> Anacor performed on whole WA. No SUPVARS available"));
}

TEST_F(AnacorTest, ContributionsReplaceAConfigurationAndBlockWhatNeedsIt) {
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  ASSERT_EQ(run("ANACOR 5 SUPVARS"), 0);
  const float supplementary = c1_config.at(5, 1);
  ASSERT_EQ(run("ANACOR VCON CONFIG"), 0);
  EXPECT_EQ(c1_config.kind, 211);
  EXPECT_EQ(c1_config.title.trimmed(), "ANACOR abs.cont.");
  double sum = 0.0;
  // The sum runs over the four active points only. A supplementary point has no part in the
  // solution and so no contribution to it.
  for (int j = 1; j <= 4; ++j) sum += c1_config.at(j, 1);
  EXPECT_NEAR(sum, 100.0, 1e-3);
  EXPECT_NEAR(c1_config.at(1, 1), 12.28826f, 1e-3);
  EXPECT_EQ(c1_config.at(5, 1), supplementary);  // supplementary points keep their coordinates
  // All three lines need the coordinates of C1, which VCON CONFIG has just overwritten with
  // percentages.
  for (const std::string line : {"ANACOR PLOT", "ANACOR 5 SUPVARS", "ANACOR VCON"}) {
    io->messages.clear();
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_TRUE(shown("<5> >>> C1/C2 modified, subcommand not possible.")) << line;
  }
  // C1 and C2 are tracked separately: CCON still works here because C2 holds its scores, and is
  // refused below once CONFIG has replaced those too.
  ASSERT_EQ(run("ANACOR RELATIVE CCON CONFIG"), 0);
  EXPECT_EQ(c2_config.kind, 111);
  EXPECT_EQ(c2_config.title.trimmed(), "ANACOR rel.cont.");
  EXPECT_NEAR(c2_config.at(1, 1), 0.4183065f, 1e-4);
  EXPECT_EQ(run("ANACOR CCON"), 1);
}

TEST_F(AnacorTest, PlotWithoutTwoEntriesUsesTheFirstTwoDimensions) {
  ASSERT_EQ(run("ANACOR 1-4 N=2"), 0);
  io->output.clear();
  EXPECT_EQ(run("ANACOR PLOT CASES"), 0);
  EXPECT_TRUE(shown("Anacor plot dim1 against dim2"));
  // The first entry of the list is named first in the title, so 2,1 swaps the axes of the default
  // plot.
  EXPECT_EQ(run("ANACOR 2,1 PLOT"), 0);
  EXPECT_TRUE(shown("Anacor plot dim2 against dim1"));
  // The upper limit is the N=2 of the solution, not the three dimensions the table could give. The
  // second entry is the one reported as dimY.
  EXPECT_EQ(run("ANACOR 1,3 PLOT"), 1);
  EXPECT_TRUE(shown("dimY 3 not in range 1 to 2"));
}

}  // namespace
}  // namespace kav
