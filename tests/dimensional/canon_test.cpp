// CANON on 12 cases (left set 1-3, right set 4-5): the records it writes and drops, the set
// refusals, the required options and the numeric kernel. Expected numbers from R: cancor(X, Y)$cor
// 0.98066575 0.26962740, Wilks' lambda 0.035510707 0.927301067, Bartlett's chi-square
// 26.703368 0.603816, C1 = cor(X, X %*% xcoef) (-0.97602977 -0.90827795 0.93981612 on the first
// factor, up to sign), C2 (-0.98658444 -0.64793973), left redundancy 0.85298686; the kernel's
// 2 x 2 cases by hand.
#include "dimensional/canon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "work_area_values.h"

namespace kav {
namespace {

// Each inner list is one variable over the 12 cases. Variables 1-3 form the left set and 4-5 the
// right one; variable 3 runs against the others, which gives it the opposite sign on the first
// factor.
const std::vector<std::vector<float>> DATA{{3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 3, 6},
                                           {2, 4, 4, 7, 5, 3, 8, 2, 6, 6, 1, 5},
                                           {9, 7, 8, 3, 4, 6, 2, 9, 1, 5, 8, 4},
                                           {4, 6, 3, 9, 5, 5, 8, 2, 9, 6, 2, 7},
                                           {1, 3, 2, 2, 4, 1, 3, 2, 4, 3, 1, 2}};

// The variables are refilled before each test, and the first free one is 6. Tests that start from
// a MATRIX have to run CORRELATE first, and again after each CANON that succeeds in using it,
// because the solution drops the MATRIX.
class CanonTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    for (int v = 1; v <= 5; ++v) testing::fill_variable(v, DATA[static_cast<std::size_t>(v - 1)]);
  }
};

TEST_F(CanonTest, RootsStructureCorrelationsAndTheDroppedMatrix) {
  ASSERT_EQ(run("CANON 1-3&4,5 FACT=2"), 0);
  // Wilks' lambda is (1 - 0.9617) (1 - 0.0727) = 0.0355. Bartlett's factor is 12 - 1 - (3 + 2 + 1)
  // / 2 = 8, so chi-square is -8 ln 0.035511 = 26.70 with 3 * 2 = 6 degrees of freedom. With the
  // first root removed, (3 - 1) (2 - 1) = 2 remain.
  EXPECT_TRUE(shown("          0       0.9807       0.9617      0.0355   26.7034     6"));
  EXPECT_TRUE(shown("          1       0.2696       0.0727      0.9273    0.6038     2"));
  EXPECT_EQ(work_area.result_ints[1], 2);  // $0 factors
  EXPECT_EQ(work_area.result_ints[2], 2);  // $1 right set
  EXPECT_EQ(work_area.result_ints[3], 3);  // $2 left set
  EXPECT_EQ(c1_config.kind, 210);
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.title.trimmed(), "Left set (canonical)");
  EXPECT_EQ(c2_config.kind, 310);
  EXPECT_EQ(c2_config.points, 2);
  EXPECT_EQ(c2_config.title.trimmed(), "Right set(canonical)");
  // The sign of a pair of canonical variates is arbitrary, but both change together. One sign
  // taken from C1 therefore has to serve for C2 too; separate absolute values would miss a pair
  // that disagrees.
  const float sign = c1_config.at(1, 1) < 0.0f ? 1.0f : -1.0f;
  EXPECT_NEAR(sign * c1_config.at(1, 1), -0.97602977f, 1e-5);
  EXPECT_NEAR(sign * c1_config.at(3, 1), 0.93981612f, 1e-5);
  EXPECT_NEAR(sign * c2_config.at(1, 1), -0.98658444f, 1e-5);
  EXPECT_NEAR(sign * c2_config.at(2, 1), -0.64793973f, 1e-5);
  // The second factor has a sign of its own, independent of the first, hence the absolute value.
  EXPECT_NEAR(std::fabs(c1_config.at(2, 2)), 0.321469306f, 1e-4);
  // The mean squared correlation of the left set with its first variate is (0.9526 + 0.8250 +
  // 0.8832) / 3 = 0.887; times the squared root 0.9617 it gives the redundancy 0.853.
  EXPECT_TRUE(shown("    1 |    0.887    0.853"));
  // An order of 0 marks the MATRIX as dropped, while its number of cases stays.
  EXPECT_EQ(matrix_area.order, 0);
  EXPECT_EQ(matrix_area.cases, 12);
  EXPECT_TRUE(shown("Can.corr:Left set in C1, right set in C2, MATRIX dropped"));
}

TEST_F(CanonTest, SetRefusalsLeaveTheConfigurations) {
  // Nine points fit neither set, so the value shows that a refused line has not touched the
  // configurations.
  c1_config.points = 9;
  c2_config.points = 9;
  struct Refusal {
    std::string line;
    std::string message;
  };
  // The right set may not be larger than the left, so 2 against 3 variables is refused. Its size
  // also limits FACT: with two variables on the right at most two factors exist.
  for (const Refusal& r : std::vector<Refusal>{
           {"CANON 1,2&3-5 FACT=1", "<97> The right set set must be smaller set."},
           {"CANON 1-3&3,4 FACT=1", "<92> v#   3 appears in both sets "},
           {"CANON 1-5 FACT=1", "<31> Two vlists required: CANON lset&rset"},
           {"CANON 1-3&4,5 FACT=3", "<5> Enter number of desired factors 3 not in range 1 to 2"},
       }) {
    io->messages.clear();
    io->output.clear();
    EXPECT_EQ(run(r.line), 1) << r.line;
    EXPECT_TRUE(shown(r.message)) << r.line;
    EXPECT_EQ(c1_config.points, 9) << r.line;
    EXPECT_EQ(c2_config.points, 9) << r.line;
  }
  // Where nobody can be asked (a command file, batch), a missing FACT= is message 5.
  session_settings.screen[SCR_INTERACTION] = 2;
  run("CANON 1-3&4,5");
  EXPECT_TRUE(shown("<5> Option/value Enter number of desired factors required."));
  EXPECT_EQ(c1_config.points, 9);
}

TEST_F(CanonTest, FiftyOneVariablesInASetAreTooMany) {
  // Variables 6 to 60 are filled so that each number in the lists exists and has 12 cases. The
  // left list has 51 variables, one over the limit, and the right one only four.
  for (int v = 6; v <= 60; ++v) {
    std::vector<float> values(12);
    for (int c = 0; c < 12; ++c)
      values[static_cast<std::size_t>(c)] = static_cast<float>((c * v) % 11 + c % 3);
    testing::fill_variable(v, values);
  }
  EXPECT_EQ(run("CANON 1-51&52-55 FACT=1"), 1);
  EXPECT_TRUE(shown("<17> Left set contains too many variables."));
  EXPECT_TRUE(shown("Max. number allowed:50"));
}

TEST_F(CanonTest, NocomputeTakesRowsRearrangesLabelsAndRefusesScores) {
  ASSERT_EQ(run("CORRELATE 1-5"), 0);
  // Clearing the number of cases makes NCAS= necessary, since the tests of the roots depend on it.
  // After a fresh CORRELATE the lines below do without it.
  matrix_area.cases = 0;
  const auto interaction = session_settings.screen[SCR_INTERACTION];
  session_settings.screen[SCR_INTERACTION] = 2;
  run("CANON NOCOMPUTE FACT=1 SCORES");
  EXPECT_TRUE(shown("<5> Option/value Number of cases required."));  // once the MATRIX records none
  session_settings.screen[SCR_INTERACTION] = interaction;
  // The answers are read in order: the question mark brings the help text and the prompt comes
  // again, then follow the rows of the left and of the right set.
  io->input = {"?", "1-3", "4,5"};
  // The result is 1 because scores need the data and not just correlations, yet the solution is
  // complete: C1 is written and the MATRIX is dropped.
  EXPECT_EQ(run("CANON NOCOMPUTE FACT=1 NCAS=12 SCORES"), 1);
  EXPECT_TRUE(shown("Enter the variables in corresponding set"));
  EXPECT_TRUE(shown("          0       0.9807       0.9617      0.0355   26.7034     6"));
  EXPECT_TRUE(shown(">>> NOCOMPUTE option, no SCORES possible,"));
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(matrix_area.order, 0);
  // Rows typed in another order: the labels follow the sets.
  ASSERT_EQ(run("CORRELATE 1-5"), 0);
  // The numbers are rows of the MATRIX. Left rows 3, 2, 1 come first and right rows 5, 4 after
  // them, so label 1 is V00003 and label 4 is V00005.
  io->input = {"3,2,1", "5,4"};
  ASSERT_EQ(run("CANON NOCOMPUTE FACT=1"), 0);
  EXPECT_EQ(matrix_area.row_labels[1].trimmed(), "V00003");
  EXPECT_EQ(matrix_area.row_labels[4].trimmed(), "V00005");
  EXPECT_EQ(matrix_area.row_labels[5].trimmed(), "V00004");
  // One CORRELATE serves the three refusals that follow, because a refused line leaves the MATRIX
  // in place.
  ASSERT_EQ(run("CORRELATE 1-5"), 0);
  io->input = {"1,2", "2,3"};
  EXPECT_EQ(run("CANON NOCOMPUTE FACT=1"), 1);
  EXPECT_TRUE(shown("<92> v#   2 appears in both sets"));
  io->input = {"1,2", "7"};
  EXPECT_EQ(run("CANON NOCOMPUTE FACT=1"), 1);
  EXPECT_TRUE(shown("<92> v#   7 not in MATRIX"));
  io->input = {"//"};
  EXPECT_EQ(run("CANON NOCOMPUTE FACT=1"), 1);
  // After the cancelled prompt the command line has to read as it was typed, without traces of the
  // answers.
  EXPECT_EQ(command_line.text.trimmed(), "CANON NOCOMPUTE FACT=1");
}

TEST_F(CanonTest, ScoresFromTheNextVariableOn) {
  // SCORES=10 names the last variable before the scores: two factors for two sets fill 11 to 14,
  // first the left scores and then the right ones.
  ASSERT_EQ(run("CANON 1-3&4,5 FACT=2 SCORES=10"), 0);
  const std::vector<std::string> labels{"cscol001", "cscol002", "cscor001", "cscor002"};
  for (int v = 11; v <= 14; ++v) {
    EXPECT_EQ(get_var_label(v).trimmed(), labels[static_cast<std::size_t>(v - 11)]);
    // Unit variance (divisor n) and mean 0.
    double sum = 0.0;
    double squares = 0.0;
    for (int c = 1; c <= 12; ++c) {
      sum += work_area.x(v, c);
      squares += static_cast<double>(work_area.x(v, c)) * work_area.x(v, c);
    }
    EXPECT_NEAR(sum / 12.0, 0.0, 1e-5) << v;
    EXPECT_NEAR(squares / 12.0, 1.0, 1e-4) << v;
  }
  EXPECT_EQ(get_var_attribute(11, 3), 100);
  EXPECT_EQ(get_var_attribute(13, 3), 99);
  // The first left and right variates correlate as the first root.
  double cross = 0.0;
  // With mean 0 and variance 1 the mean product is the correlation itself. The absolute value is
  // taken because the test does not depend on the sign of the variates.
  for (int c = 1; c <= 12; ++c) cross += static_cast<double>(work_area.x(11, c)) * work_area.x(13, c);
  EXPECT_NEAR(std::fabs(cross / 12.0), 0.98066575, 1e-4);
}

// Variable 6 is the sum of variables 1 and 2, so a set that holds all three has no inverse. It is
// tried on the left and on the right, as each set has a correlation matrix of its own.
TEST_F(CanonTest, SingularSetsAreRefused) {
  std::vector<float> sum(12);
  for (int c = 0; c < 12; ++c)
    sum[static_cast<std::size_t>(c)] =
        DATA[0][static_cast<std::size_t>(c)] + DATA[1][static_cast<std::size_t>(c)];
  testing::fill_variable(6, sum);
  EXPECT_EQ(run("CANON 1,2,6&4,5 FACT=1"), 1);
  EXPECT_TRUE(shown("<85> Matrix inversion not possible."));
  io->messages.clear();
  // Both sets have three variables here: equal sizes pass the check of the right set, and the line
  // gets as far as the inversion.
  EXPECT_EQ(run("CANON 3-5&1,2,6 FACT=1"), 1);
  EXPECT_TRUE(shown("<85> Matrix inversion not possible."));
}

TEST_F(CanonTest, KernelGivesRootsAndUnitWeights) {
  // The matrices have rows of 50 whatever the order in use, so element (2, 2) is at 50 + 1 = 51.
  // In v the weight vectors are columns: v[0] and v[50] are the two components of the first.
  std::array<float, 50 * 50> q{};
  std::array<float, 50 * 50> a{};
  std::array<float, 50 * 50> v{};
  std::array<float, 50> d{};
  // R22 = I, Q = diag(0.09, 0.64): the roots are the diagonal, descending.
  a[0] = 1.0f;
  a[51] = 1.0f;
  q[0] = 0.09f;
  q[51] = 0.64f;
  ASSERT_EQ(compute_canonical_roots(50, q, 2, a, v, d), 0);
  EXPECT_NEAR(d[0], 0.64f, 1e-6);
  EXPECT_NEAR(d[1], 0.09f, 1e-6);
  EXPECT_NEAR(std::fabs(v[50]), 1.0f, 1e-6);  // b_1 = e_2
  EXPECT_NEAR(v[0], 0.0f, 1e-6);
  // R22 = diag(4, 1), Q = diag(1, 0.25): R22^-1 Q = diag(0.25, 0.25) has the double root 0.25.
  a[0] = 4.0f;
  q[0] = 1.0f;
  q[51] = 0.25f;
  ASSERT_EQ(compute_canonical_roots(50, q, 2, a, v, d), 0);
  EXPECT_NEAR(d[0], 0.25f, 1e-6);
  EXPECT_NEAR(d[1], 0.25f, 1e-6);
  // With a double root each direction in the plane is a valid vector, so only its length can be
  // tested.
  EXPECT_NEAR(std::hypot(v[0], v[50]), 1.0f, 1e-6);
  // A singular R22.
  a = {};
  a[0] = 1.0f;
  EXPECT_EQ(compute_canonical_roots(50, q, 2, a, v, d), 1);
  EXPECT_TRUE(shown("<85> Matrix inversion not possible."));
}

}  // namespace
}  // namespace kav
