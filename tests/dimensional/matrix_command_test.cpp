// CORRELATE and MATRIX on a small work area: what a refusal leaves of the MATRIX, non-finite
// values, and the stamp that every MATRIX writer renews.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/work_area.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// Runs CORRELATE and MATRIX lines on three variables of five cases and looks at the stored MATRIX,
// its stamp and the last message. The stamp identifies the present contents: commands that change
// the MATRIX raise it, while readers and refused commands leave it alone. Other records keep a
// copy of the stamp to show which matrix they belong to. Tests usually build the MATRIX with
// CORRELATE first, then change the data or the elements directly.
class MatrixCommandTest : public testing::SessionTest {
 protected:
  static void fill(int v, const std::vector<float>& values) { testing::fill_variable(v, values); }
  void SetUp() override {
    SessionTest::SetUp();
    fill(1, {1, 2, 3, 4, 5});
    fill(2, {2, 1, 4, 3, 6});
    fill(3, {5, 3, 4, 1, 2});
  }
  // The commands take their options from the last parsed line, so parsing and calling are kept
  // together here.
  static int run(int (*command)(), const char* line) {
    parse_command(line);
    return command();
  }
};

TEST_F(MatrixCommandTest, RefusedCorrelateKeepsTheStoredMatrix) {
  ASSERT_EQ(run(cmd_correlate, "CORRELATE 1-3"), 0);
  // A full copy, because the live record is the one a refused command might have changed.
  const MatrixArea before = matrix_area;
  writable_work_area().x(2, 3) = std::numeric_limits<float>::quiet_NaN();
  // VARCOV would turn the kind into 202, so the 101 found below shows that not even the type was
  // set before the data were checked.
  EXPECT_EQ(run(cmd_correlate, "CORRELATE 1-3 VARCOV"), 1);
  EXPECT_NE(io->messages.back().find("V00002"), std::string::npos);
  EXPECT_NE(io->messages.back().find("holds values that are not finite numbers."), std::string::npos);
  EXPECT_EQ(matrix_area.stamp, before.stamp);
  EXPECT_EQ(matrix_area.kind, 101);
  EXPECT_EQ(matrix_area.title_and_type().view(), before.title_and_type().view());
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(matrix_area.at(i, j), before.at(i, j));
  }
}

TEST_F(MatrixCommandTest, CovariancesOfOneCaseAreZero) {
  // A single case equals its own mean, so the deviations and all covariances are 0. That is a
  // valid result here, while correlations would divide by a standard deviation of 0.
  fill(1, {4});
  fill(2, {-2});
  fill(3, {7});
  ASSERT_EQ(run(cmd_correlate, "CORRELATE 1-3 VARCOV"), 0);
  EXPECT_EQ(matrix_area.order, 3);
  EXPECT_EQ(matrix_area.cases, 1);
  EXPECT_EQ(matrix_area.kind, 202);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(matrix_area.at(i, j), 0.0f) << i << "," << j;
  }
  // Correlations of one case have no spread to divide by.
  EXPECT_EQ(run(cmd_correlate, "CORRELATE 1-3"), 1);
  EXPECT_NE(io->messages.back().find("No variance in V00001, MATRIX not changed."), std::string::npos)
      << io->messages.back();
  EXPECT_EQ(matrix_area.kind, 202);
}

TEST_F(MatrixCommandTest, EveryWriterRenewsTheStamp) {
  ASSERT_EQ(run(cmd_correlate, "CORRELATE 1-3"), 0);
  const auto first = matrix_area.stamp;
  EXPECT_NE(first, 0u);
  EXPECT_EQ(matrix_work.correlate_stamp, first);
  // R cor(c(1,2,3,4,5), c(2,1,4,3,6)) = 0.8219949.
  EXPECT_NEAR(matrix_area.at(1, 2), 0.8219949f, 1e-6);
  // The lines run one after the other on the same MATRIX, so each works on what the one before it
  // left. DROP comes last, and CORRELATE builds a new matrix before the readers are tried.
  const std::vector<const char*> writers{"MATRIX SET DIS", "MATRIX DIAGONAL=1",    "MATRIX SYMMETRIZE LO",
                                         "MATRIX INVERSE", "MATRIX EIGENANALYSIS", "MATRIX 1,2 SUBSET",
                                         "MATRIX DROP"};
  auto last = first;
  for (const char* line : writers) {
    ASSERT_EQ(run(cmd_matrix, line), 0) << line;
    // Stamps must grow, not just differ, so an earlier value cannot return and make an old copy
    // look current.
    EXPECT_GT(matrix_area.stamp, last) << line;
    last = matrix_area.stamp;
  }
  // The copy made by CORRELATE keeps its old value, which shows that its data no longer belong to
  // the MATRIX.
  EXPECT_NE(matrix_work.correlate_stamp, matrix_area.stamp);
  // Readers do not renew it.
  ASSERT_EQ(run(cmd_correlate, "CORRELATE 1-3"), 0);
  last = matrix_area.stamp;
  for (const char* line : {"MATRIX", "MATRIX LIST", "MATRIX SUMMARY", "MATRIX CHECK", "MATRIX INVERSE NOS"}) {
    ASSERT_EQ(run(cmd_matrix, line), 0) << line;
    EXPECT_EQ(matrix_area.stamp, last) << line;
  }
  // INVERSE NOS leaves the MATRIX as it is but records the stamp of the matrix it inverted.
  EXPECT_EQ(matrix_work.inversion_stamp, last);
}

// MATRIX INVERSE of a stored matrix that is no covariance matrix: m3 inverts (R: solve(M)
// row 1 = -1.000001e-06, 1.000001, -1.000001), a singular one is refused.
TEST_F(MatrixCommandTest, InverseOfAnyMatrixJudgesItsOwnScale) {
  // The determinant is 1 × (1.000001 - 1) - 1 × 1 = -0.999999, far from 0, but the upper left 2 x
  // 2 block has a determinant of only 1e-6. Elimination without row exchange would meet that tiny
  // pivot and could take the matrix for singular.
  const std::vector<std::vector<float>> m3{{1, 1, 0}, {1, 1.000001f, 1}, {0, 1, 1}};
  matrix_area.order = 3;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      matrix_area.at(i, j) = m3[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  ASSERT_EQ(run(cmd_matrix, "MATRIX INVERSE"), 0);
  EXPECT_NEAR(matrix_area.at(1, 1), -1.000001e-06, 1e-7);
  EXPECT_NEAR(matrix_area.at(1, 2), 1.000001, 1e-6);
  EXPECT_NEAR(matrix_area.at(1, 3), -1.000001, 1e-6);
  // The rows are 1 2 3, 4 5 6 and 7 8 9. The first and third add up to twice the second, so no
  // inverse exists.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) matrix_area.at(i, j) = static_cast<float>(3 * (i - 1) + j);
  EXPECT_EQ(run(cmd_matrix, "MATRIX INVERSE"), 1);
  EXPECT_EQ(io->messages.back(), "<85> Matrix inversion not possible.");
}

TEST_F(MatrixCommandTest, NonFiniteMatrixIsNeitherInvertedNorDecomposed) {
  ASSERT_EQ(run(cmd_correlate, "CORRELATE 1-3"), 0);
  // Both halves are set, so the matrix stays symmetric and NaN is the one reason for the refusals.
  matrix_area.at(2, 3) = std::numeric_limits<float>::quiet_NaN();
  matrix_area.at(3, 2) = std::numeric_limits<float>::quiet_NaN();
  const auto stamp = matrix_area.stamp;
  EXPECT_EQ(run(cmd_matrix, "MATRIX EIGENANALYSIS"), 1);
  EXPECT_EQ(io->messages.back(), "<83> Matrix cannot be diagonalized. Check it.");
  EXPECT_EQ(run(cmd_matrix, "MATRIX INVERSE"), 1);
  EXPECT_EQ(io->messages.back(), "<85> Matrix inversion not possible.");
  EXPECT_EQ(matrix_area.stamp, stamp);
  EXPECT_FLOAT_EQ(matrix_area.at(1, 1), 1.0f);
  EXPECT_TRUE(std::isnan(matrix_area.at(2, 3)));
}

TEST_F(MatrixCommandTest, RankTiesTakeConsecutiveRanks) {
  // x has a tie; NOROB ranks 1..5 in the order the index sort leaves the tie, so the
  // coefficient is Spearman's of one of the two orders: R cor(c(1,2,3,4,5), c(1,2,4,3,5)) = 0.9
  // or of c(1,2,3,4,5) with itself, 1.
  fill(4, {1, 2, 3, 3, 5});
  ASSERT_EQ(run(cmd_correlate, "CORRELATE 1,4 RANK NOROB"), 0);
  const float r = matrix_area.at(1, 2);
  // Average ranks for the tie, 3.5 and 3.5, would give about 0.975, which neither comparison
  // accepts.
  EXPECT_TRUE(std::fabs(r - 0.9f) < 1e-6 || std::fabs(r - 1.0f) < 1e-6) << r;
  EXPECT_EQ(matrix_area.title_and_type().view(), "Pearson corr.(mean)rnk S");
}

}  // namespace
}  // namespace kav
