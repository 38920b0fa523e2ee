// The eigen-decomposition and inversion kernels. Expected values checked with R:
// eigen(R5, symmetric = TRUE) with each vector's first largest component made positive,
// solve(R5), det(R5); R5 = cor(X) of the 8 x 5 data below.
#include "kernel/matrix_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <vector>

#include "records/matrix_area.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

using testing::SessionTest;

constexpr int LDA = 100;

struct Square {
  std::vector<float> a = std::vector<float>(LDA * LDA, 0.0f);
  float& operator()(int i, int j) { return a[static_cast<std::size_t>((i - 1) * LDA + (j - 1))]; }
};

Square square(int n, const std::vector<double>& rows) {
  Square s;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      s(i, j) = static_cast<float>(rows[static_cast<std::size_t>((i - 1) * n + (j - 1))]);
  }
  return s;
}

// cor(X), X = cbind(c(2,4,3,7,5,6,9,8), c(1,3,2,5,6,4,8,7), c(9,7,8,4,5,6,2,3), c(3,1,4,1,5,9,2,6),
// c(2,7,1,8,2,8,1,8)).
const std::vector<double> R5{1.0,          0.928571429,  -0.976190476, 0.074270818, 0.319404954,
                             0.928571429,  1.0,          -0.976190476, 0.074270818, 0.112223362,
                             -0.976190476, -0.976190476, 1.0,          0.010610117, -0.215814158,
                             0.074270818,  0.074270818,  0.010610117,  1.0,         0.209655319,
                             0.319404954,  0.112223362,  -0.215814158, 0.209655319, 1.0};

class MatrixKernelsTest : public SessionTest {};

TEST_F(MatrixKernelsTest, DiagonalMatrixGivesPermutedUnitVectors) {
  Square a = square(3, {1, 0, 0, 0, 3, 0, 0, 0, 2});
  Square v;
  std::array<float, 3> d{};
  ASSERT_EQ(diagonalize_symmetric_matrix(a.a, 3, LDA, v.a, d), 0);
  EXPECT_FLOAT_EQ(d[0], 3.0f);
  EXPECT_FLOAT_EQ(d[1], 2.0f);
  EXPECT_FLOAT_EQ(d[2], 1.0f);
  // Column 1 is e2, column 2 is e3, column 3 is e1, each with its nonzero component positive.
  const std::array<std::array<float, 3>, 3> expected{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(v(i, k), expected[i - 1][k - 1]) << i << "," << k;
  }
}

TEST_F(MatrixKernelsTest, OrderOne) {
  Square a = square(1, {-2.5});
  std::array<float, 1> d{};
  ASSERT_EQ(diagonalize_symmetric_matrix(a.a, 1, LDA, a.a, d), 0);  // a and v the same storage
  EXPECT_FLOAT_EQ(d[0], -2.5f);
  EXPECT_FLOAT_EQ(a(1, 1), 1.0f);
}

TEST_F(MatrixKernelsTest, CorrelationMatrixOfOrderFive) {
  Square a = square(5, R5);
  Square v;
  std::array<float, 5> d{};
  ASSERT_EQ(diagonalize_symmetric_matrix(a.a, 5, LDA, v.a, d), 0);
  const std::array<double, 5> values{2.99810088533, 1.16568661209, 0.78692001305, 0.04664841027,
                                     0.00264407927};
  const std::array<std::array<double, 5>, 5> vectors{{
      {-0.5700421434, -0.0176637729, 0.0228938654, 0.7263210672, 0.3829797961},
      {-0.5565784506, -0.1383472641, -0.1878086421, -0.6657025156, 0.4389174610},
      {0.5706508799, 0.1366656469, 0.0142816062, 0.0240287745, 0.8092581343},
      {-0.0588031647, 0.7453747768, -0.6591844996, 0.0316245268, -0.0737178053},
      {-0.1901897586, 0.6374064392, 0.7276507515, -0.1664943707, 0.0185713597},
  }};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(d[k - 1], values[k - 1], 2e-6) << k;
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(v(i, k), vectors[i - 1][k - 1], 2e-4) << i << "," << k;
  }
}

TEST_F(MatrixKernelsTest, ScalingStopsAtTheFirstValueNotPositive) {
  // Q diag(4, 1, 0, -2) Q with Q = I - J/2 (R: eigen gives 4, 1, 0, -2 and the columns of Q).
  Square a = square(4, {0.75, -1.75, -1.25, -0.25, -1.75, 0.75, 0.25, 1.25, -1.25, 0.25, 0.75, 1.75, -0.25,
                        1.25, 1.75, 0.75});
  Square v;
  std::array<float, 4> d{};
  ASSERT_EQ(diagonalize_and_scale_vectors(a.a, 4, LDA, v.a, d), 0);
  const std::array<double, 4> values{4, 1, 0, -2};
  const std::array<double, 4> lengths{2, 1, 1, 1};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(d[k - 1], values[k - 1], 1e-5);
    double norm = 0.0;
    for (int i = 1; i <= 4; ++i) norm += static_cast<double>(v(i, k)) * v(i, k);
    EXPECT_NEAR(std::sqrt(norm), lengths[k - 1], 1e-5) << k;
    // Every component of these vectors is +-0.5 times the length.
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(std::fabs(v(i, k)), 0.5 * lengths[k - 1], 1e-5);
  }
}

TEST_F(MatrixKernelsTest, FlagsOfTheCallerNeitherFailNorVanish) {
  std::feraiseexcept(FE_UNDERFLOW | FE_INVALID);
  Square a = square(2, {2, 1e-30, 1e-30, 1});
  Square v;
  std::array<float, 2> d{};
  EXPECT_EQ(diagonalize_symmetric_matrix(a.a, 2, LDA, v.a, d), 0);
  EXPECT_NE(std::fetestexcept(FE_INVALID), 0);
  EXPECT_NE(std::fetestexcept(FE_UNDERFLOW), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_FLOAT_EQ(d[0], 2.0f);
}

TEST_F(MatrixKernelsTest, NonFiniteInputIsRefused) {
  Square a = square(2, {1, NAN, NAN, 1});
  Square v;
  std::array<float, 2> d{};
  EXPECT_EQ(diagonalize_symmetric_matrix(a.a, 2, LDA, v.a, d), 1);
  EXPECT_EQ(io->messages.back(), "<83> Matrix cannot be diagonalized. Check it.");
}

void load_inversion(int n, const std::vector<double>& rows) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      matrix_work.inversion(i, j) = static_cast<float>(rows[static_cast<std::size_t>((i - 1) * n + (j - 1))]);
  }
}

TEST_F(MatrixKernelsTest, InversionOfOrderFive) {
  load_inversion(5, R5);
  float det = 0.0f;
  ASSERT_EQ(invert_matrix(det, 5), 0);
  EXPECT_NEAR(det, 0.000339211026, 2e-6);
  const std::array<std::array<double, 5>, 5> inverse{{
      {66.890658564, 53.31208310, 117.48039853, -10.204497913, 0.145291636},
      {53.312083098, 82.52491521, 133.86847089, -12.608690274, 5.244823423},
      {117.480398530, 133.86847089, 247.82225834, -22.481862508, 5.650002915},
      {-10.204497913, -12.60869027, -22.48186251, 3.106667785, -0.828876854},
      {0.145291636, 5.24482342, 5.65000291, -0.828876854, 1.758130476},
  }};
  // The float rounding of R5 moves an inverse this ill-conditioned by about 1e-4 relative.
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 5; ++j) {
      EXPECT_NEAR(matrix_work.inversion(i, j), inverse[i - 1][j - 1], 2e-3 * 250) << i << "," << j;
    }
  }
}

TEST_F(MatrixKernelsTest, NegativeDeterminantGoesToTheResultValues) {
  load_inversion(2, {1, 2, 2, 2});
  float det = 0.0f;
  ASSERT_EQ(invert_matrix(det, 2), 0);
  EXPECT_FLOAT_EQ(det, -2.0f);
  EXPECT_FLOAT_EQ(work_area.result_reals[5], -2.0f);  // $9
  EXPECT_FLOAT_EQ(work_area.result_reals[4], -1.0f);  // $8
  EXPECT_FLOAT_EQ(matrix_work.inversion(1, 1), -1.0f);
  EXPECT_FLOAT_EQ(matrix_work.inversion(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(matrix_work.inversion(2, 1), 1.0f);
  EXPECT_FLOAT_EQ(matrix_work.inversion(2, 2), -0.5f);
}

TEST_F(MatrixKernelsTest, ZeroFirstPivotIsRefusedAndNothingChanges) {
  work_area.result_reals[5] = 7.0f;
  load_inversion(2, {0, 1, 1, 0});
  float det = 3.0f;
  EXPECT_EQ(invert_matrix(det, 2), 1);
  EXPECT_EQ(io->messages.back(), "<85> Matrix inversion not possible.");
  EXPECT_FLOAT_EQ(work_area.result_reals[5], 7.0f);
  EXPECT_FLOAT_EQ(det, 3.0f);
  EXPECT_FLOAT_EQ(matrix_work.inversion(1, 2), 1.0f);
}

// A pivot is judged against its diagonal element as given, so the scale of the matrix does not
// decide: the covariance of x and 2x + 1 (variance v = 8.25e-6, the last element rounded one
// unit up in single precision) leaves a pivot of about 4e-12, far above 1.0E-19 yet a rounding
// remainder (1.2e-7 of its diagonal); small but regular matrices are inverted.
TEST_F(MatrixKernelsTest, PivotsAreJudgedAgainstTheirDiagonal) {
  constexpr float v = 8.25e-6f;
  struct Case {
    const char* what;
    std::vector<double> cells;
    int status;
  };
  const std::vector<Case> cases{
      {"x and 2x + 1", {v, 2 * v, 2 * v, std::nextafter(4 * v, 1.0f)}, 1},
      {"x and 2x + 1 exactly", {v, 2 * v, 2 * v, 4 * v}, 1},
      {"small diagonal", {1e-10f, 0, 0, 1e-12f}, 0},
      {"correlation 0.999", {1, 0.999f, 0.999f, 1}, 0},
  };
  for (const Case& c : cases) {
    load_inversion(2, c.cells);
    float det = 0.0f;
    EXPECT_EQ(invert_matrix(det, 2), c.status) << c.what;
  }
}

// Any matrix (MATRIX INVERSE): one that is not a covariance or correlation matrix is judged
// against its own scale. m3 (indefinite; R: kappa(M, exact = TRUE) 5.83) inverts to R's solve(M)
// = (-1.000001e-06, 1.000001, -1.000001 / 1.000001, -1.000001, 1.000001 / -1.000001, 1.000001,
// -1.000001e-06), det(M) = -0.999999; a permutation needs its rows exchanged; singular matrices
// and the covariance of x and 2x + 1 (positive definite only by rounding) are still refused.
TEST_F(MatrixKernelsTest, AnyMatrixIsJudgedAgainstItsOwnScale) {
  constexpr float v = 8.25e-6f;
  struct Case {
    const char* what;
    int n;
    std::vector<double> cells;
    int status;
    std::vector<double> inverse;  // row by row; empty when refused
    double det;
  };
  const std::vector<Case> cases{
      {"m3",
       3,
       {1, 1, 0, 1, 1.000001, 1, 0, 1, 1},
       0,
       {-1.000001e-06, 1.000001, -1.000001, 1.000001, -1.000001, 1.000001, -1.000001, 1.000001,
        -1.000001e-06},
       -0.999999},
      {"a permutation", 2, {0, 1, 1, 0}, 0, {0, 1, 1, 0}, -1.0},
      {"rows in arithmetic progression", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, {}, 0},
      {"a row twice another", 2, {1, 2, 2, 4}, 1, {}, 0},
      {"x and 2x + 1", 2, {v, 2 * v, 2 * v, std::nextafter(4 * v, 1.0f)}, 1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_inversion(c.n, c.cells);
    float det = 0.0f;
    ASSERT_EQ(invert_matrix(det, c.n, INVERT_ANY), c.status);
    if (c.status != 0) continue;
    EXPECT_NEAR(det, c.det, 1e-6);
    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.n; ++j)
        EXPECT_NEAR(matrix_work.inversion(i, j), c.inverse[static_cast<std::size_t>((i - 1) * c.n + j - 1)],
                    1e-6)
            << i << "," << j;
  }
  // A correlation matrix keeps the rule of its own kind.
  load_inversion(5, R5);
  float det = 0.0f;
  ASSERT_EQ(invert_matrix(det, 5, INVERT_ANY), 0);
  EXPECT_NEAR(det, 0.000339211026, 2e-6);
}

TEST_F(MatrixKernelsTest, DetailSettingShowsTheDeterminant) {
  session_settings.switch_words[4].at(2) = 'O';
  load_inversion(2, {1, 2, 2, 2});
  float det = 0.0f;
  ASSERT_EQ(invert_matrix(det, 2), 0);
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.back().rfind("Determinant of inverse matrix", 0), 0u);
  EXPECT_NE(io->output.back().find("-2"), std::string::npos);
}

}  // namespace
}  // namespace kav
