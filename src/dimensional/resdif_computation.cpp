// The numeric steps of a RESDIF run on resdif_state: standardisation, sphering, the similarity
// axes from the cross-covariance of the two tables, their order, the fit of the first table from
// the second and the principal components of the differences. Sums are accumulated in double.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "dimensional/resdif.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"

namespace kav {

// Holds the one state of RESDIF and the numeric steps that work on it. The tables are centred and
// scaled in place, the second is sphered for M2, and the singular vectors of their
// cross-covariance become paired axes. From these the first table is fitted by the second, and
// what the fit leaves over is split into principal components. Each step reads what earlier ones
// wrote, so the order of calls matters, and a status of 1 can leave the state partly changed.
ResdifState resdif_state;

namespace {

using S = ResdifState;

constexpr float LAMBDA_FLOOR = 1.0e-10f;
// Smallest eigenvalue of cov2, relative to the largest, that still counts as positive.
constexpr double DEFINITE_LIMIT = 1.0e-6;

S& st() {
  return resdif_state;
}

void swap_columns(S::Square& m, int i, int j, int rows) {
  for (int r = 1; r <= rows; ++r) std::swap(S::at(m, r, i), S::at(m, r, j));
}

void swap_columns(S::Table& t, int i, int j, int rows) {
  for (int r = 1; r <= rows; ++r) std::swap(S::at(t, r, i), S::at(t, r, j));
}

}  // namespace

int diagonalize_resdif_matrix(int order, ResdifState::Square& matrix, std::span<float> values) {
  static std::array<float, RESDIF_WIDTH * RESDIF_WIDTH> vectors{};
  // The matrix and the vector buffer have room for 20 x 20 values, so other orders are refused
  // before the kernel is called.
  if (order < 1 || order > RESDIF_WIDTH) return 1;
  if (diagonalize_symmetric_matrix(matrix, order, RESDIF_WIDTH, vectors, values) != 0) return 1;
  // The full array is copied, not only the leading block, so cells outside order x order must not
  // be relied on afterwards.
  matrix = vectors;
  return 0;
}

int standardize_resdif_tables(int mode) {
  S& s = st();
  const int n = s.case_count;
  const int p = s.table_width;
  for (int j = 1; j <= p; ++j) {
    double sum1 = 0.0;
    double sum2 = 0.0;
    for (int c = 1; c <= n; ++c) {
      sum1 += S::at(s.first_table, c, j);
      sum2 += S::at(s.second_table, c, j);
    }
    // The mean is rounded to float before it is subtracted, so mean1 and mean2 hold exactly the
    // amounts taken off.
    const float m1 = static_cast<float>(sum1 / n);
    const float m2 = static_cast<float>(sum2 / n);
    S::at(s.mean1, j) = m1;
    S::at(s.mean2, j) = m2;
    double ss1 = 0.0;
    double ss2 = 0.0;
    for (int c = 1; c <= n; ++c) {
      float& x1 = S::at(s.first_table, c, j);
      float& x2 = S::at(s.second_table, c, j);
      x1 -= m1;
      x2 -= m2;
      ss1 += static_cast<double>(x1) * x1;
      ss2 += static_cast<double>(x2) * x2;
    }
    // Spreads divide by n, not n - 1. With n = 4 and sums of squares 8 and 24, mode 1 gives sqrt(8
    // / 4) = 1.41 and mode 2 gives sqrt(32 / 8) = 2.
    double spread = 1.0;
    if (mode == 1) spread = std::sqrt(ss1 / n);
    if (mode == 2) spread = std::sqrt((ss1 + ss2) / (2.0 * n));
    // Written as a negation so that NaN is refused as well. Mode 0 cannot fail here, and mode 1
    // looks at the first table alone, so a constant column in the second table passes.
    if (!(spread > 0.0)) {
      const Text<8> label = get_var_label(s.first_vars[static_cast<std::size_t>(j)]);
      write_message(83, "Variable " + std::string(label.trimmed()) + " has no spread, RESDIF not done.");
      return 1;
    }
    S::at(s.scale, j) = static_cast<float>(spread);
    // One factor serves both tables, so a difference in spread between the paired variables
    // survives the scaling.
    const float factor = static_cast<float>(1.0 / spread);
    for (int c = 1; c <= n; ++c) {
      S::at(s.first_table, c, j) *= factor;
      S::at(s.second_table, c, j) *= factor;
    }
  }
  for (int i = 1; i <= p; ++i)
    for (int k = 1; k <= p; ++k) {
      double sum = 0.0;
      for (int c = 1; c <= n; ++c)
        sum += static_cast<double>(S::at(s.second_table, c, i)) * S::at(s.second_table, c, k);
      S::at(s.cov2, i, k) = static_cast<float>(sum / n);
    }
  return 0;
}

// Gives the second table an identity covariance, up to rounding, by multiplying it with the
// inverse square root of cov2. The table stays centred, because the product is linear.
int sphere_resdif_table() {
  S& s = st();
  const int n = s.case_count;
  const int p = s.table_width;
  S::Square g = s.cov2;
  std::array<float, RESDIF_WIDTH> values{};
  if (diagonalize_resdif_matrix(p, g, values) != 0) return 1;
  // The eigenvalues are in descending order, so the first and the last are enough to judge them
  // all. With a largest value of 4 the smallest must exceed 0.000004; this also keeps the division
  // by the roots below well away from zero.
  if (!(values[0] > 0.0f) || !(values[static_cast<std::size_t>(p - 1)] > DEFINITE_LIMIT * values[0])) {
    write_message(83, "Covariance of X2 is not positive definite, M2 not possible.");
    return 1;
  }
  S::Square r{};
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= p; ++j) {
      double sum = 0.0;
      // Summing over the eigenvectors with weights 1 / sqrt(value) gives the symmetric root: an
      // eigenvalue of 4 contributes with weight 0.5.
      for (int k = 1; k <= p; ++k)
        sum += static_cast<double>(S::at(g, i, k)) * S::at(g, j, k) /
               std::sqrt(static_cast<double>(values[static_cast<std::size_t>(k - 1)]));
      S::at(r, i, j) = static_cast<float>(sum);
    }
  // Each new value needs all old values of its row, so the row is collected here before it is
  // written back.
  std::array<double, RESDIF_WIDTH> row{};
  for (int c = 1; c <= n; ++c) {
    for (int j = 1; j <= p; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= p; ++k) sum += static_cast<double>(S::at(s.second_table, c, k)) * S::at(r, k, j);
      row[static_cast<std::size_t>(j - 1)] = sum;
    }
    for (int j = 1; j <= p; ++j)
      S::at(s.second_table, c, j) = static_cast<float>(row[static_cast<std::size_t>(j - 1)]);
  }
  return 0;
}

// Finds pairs of axes, one per table, whose scores have the largest covariance. It is a singular
// value decomposition done through the eigenvectors of the cross-covariance times its transpose:
// these are the axes of the first table, and the axes of the second follow from them.
int compute_resdif_rotation(bool full_table, int destination, bool mean_test) {
  S& s = st();
  const int n = s.case_count;
  const int p = s.table_width;
  std::array<double, RESDIF_WIDTH * RESDIF_WIDTH> cross{};
  auto sx = [&cross](int a, int b) -> double& {
    return cross[static_cast<std::size_t>(a - 1) * RESDIF_WIDTH + static_cast<std::size_t>(b - 1)];
  };
  for (int a = 1; a <= p; ++a)
    for (int b = 1; b <= p; ++b) {
      double sum = 0.0;
      for (int c = 1; c <= n; ++c)
        sum += static_cast<double>(S::at(s.first_table, c, a)) * S::at(s.second_table, c, b);
      sx(a, b) = sum / n;
    }
  S::Square t{};
  for (int a = 1; a <= p; ++a)
    for (int b = 1; b <= p; ++b) {
      double sum = 0.0;
      // The product of the cross-covariance with its own transpose, so the eigenvalues are squared
      // singular values.
      for (int k = 1; k <= p; ++k) sum += sx(a, k) * sx(b, k);
      S::at(t, a, b) = static_cast<float>(sum);
    }
  if (diagonalize_resdif_matrix(p, t, s.eigen) != 0) return 1;
  s.axes1 = t;
  // The floor keeps the division by the root finite when the tables share fewer than p dimensions;
  // the root is then at least 0.00001.
  for (int k = 1; k <= p; ++k) S::at(s.eigen, k) = std::max(S::at(s.eigen, k), LAMBDA_FLOOR);
  for (int a = 1; a <= p; ++a)
    for (int k = 1; k <= p; ++k) {
      double sum = 0.0;
      for (int i = 1; i <= p; ++i) sum += sx(i, a) * S::at(s.axes1, i, k);
      S::at(s.axes2, a, k) = static_cast<float>(sum / std::sqrt(static_cast<double>(S::at(s.eigen, k))));
    }
  // Row 0 is the heading. The rows follow in the order of the eigenvalues, because the axes are
  // sorted by similarity only at the end.
  if (full_table && write_resdif_couple(destination, 0, 0.0f, 0.0f, 0.0f) != 0) return 1;
  for (int k = 1; k <= p; ++k) {
    double v1 = 0.0;
    double v2 = 0.0;
    for (int c = 1; c <= n; ++c) {
      double f1 = 0.0;
      double f2 = 0.0;
      for (int j = 1; j <= p; ++j) {
        f1 += static_cast<double>(S::at(s.axes1, j, k)) * S::at(s.first_table, c, j);
        f2 += static_cast<double>(S::at(s.axes2, j, k)) * S::at(s.second_table, c, j);
      }
      S::at(s.score1, c, k) = static_cast<float>(f1);
      S::at(s.score2, c, k) = static_cast<float>(f2);
      v1 += f1 * f1;
      v2 += f2 * f2;
    }
    v1 /= n;
    v2 /= n;
    S::at(s.score1_variance, k) = static_cast<float>(v1);
    S::at(s.score2_variance, k) = static_cast<float>(v2);
    // sigma is the covariance of the paired scores. With sigma 2, v1 2 and v2 4 the slope of the
    // first score on the second is 0.5, the correlation 2 / sqrt(8) = 0.71 and the similarity 4 /
    // 4 = 1, which is the first-table variance the axis reproduces: 0.5 squared times 4.
    const double lambda = S::at(s.eigen, k);
    const double sigma = std::sqrt(lambda);
    // An axis whose second-table scores have no variance carries no similarity.
    S::at(s.couple_slope, k) = v2 > 0.0 ? static_cast<float>(sigma / v2) : 0.0f;
    S::at(s.couple_correlation, k) = v1 * v2 > 0.0 ? static_cast<float>(sigma / std::sqrt(v1 * v2)) : 0.0f;
    S::at(s.similarity, k) = v2 > 0.0 ? static_cast<float>(lambda / v2) : 0.0f;
    // Inner product of the paired axes: close to 1 when both tables weight the variables alike.
    double cosine = 0.0;
    for (int j = 1; j <= p; ++j) cosine += static_cast<double>(S::at(s.axes2, j, k)) * S::at(s.axes1, j, k);
    if (full_table && write_resdif_couple(destination, k, static_cast<float>(sigma),
                                          static_cast<float>(cosine), S::at(s.couple_correlation, k)) != 0)
      return 1;
  }
  // The means test runs before the sort, so it meets the axes in the same order as the couples
  // table.
  if (mean_test && test_resdif_differences(destination) != 0) return 1;
  sort_resdif_axes();
  return 0;
}

void sort_resdif_axes() {
  S& s = st();
  const int n = s.case_count;
  const int p = s.table_width;
  for (int i = 1; i < p; ++i)
    for (int j = i + 1; j <= p; ++j) {
      // Equal similarities stay where they are. Values 1, 3, 2 become 3, 1, 2 and then 3, 2, 1.
      if (!(S::at(s.similarity, i) < S::at(s.similarity, j))) continue;
      // The statistics, axes and scores of an axis must move together, since later steps and the
      // subcommands combine them by the same index k.
      for (S::Column* v :
           {&s.similarity, &s.couple_correlation, &s.couple_slope, &s.score1_variance, &s.score2_variance})
        std::swap(S::at(*v, i), S::at(*v, j));
      swap_columns(s.axes2, i, j, p);
      swap_columns(s.axes1, i, j, p);
      swap_columns(s.score1, i, j, n);
      swap_columns(s.score2, i, j, n);
    }
}

// Predicts the first table from the second: project on axes2, multiply by the slope, and go back
// along axes1. All p axes are used, so the sorting does not affect the fit, and neither does the
// number of axes chosen with N=.
void fit_resdif_similarity() {
  S& s = st();
  const int n = s.case_count;
  const int p = s.table_width;
  double total = 0.0;
  for (int c = 1; c <= n; ++c)
    for (int j = 1; j <= p; ++j)
      total += static_cast<double>(S::at(s.first_table, c, j)) * S::at(s.first_table, c, j);
  // After scaling by the spread of the first table each column has variance 1, so five variables
  // give a total of about 5.
  s.total_variance1 = static_cast<float>(total / n);
  // The three factors are multiplied into one p x p coefficient matrix first, so each case needs
  // just one product with its row of the second table.
  std::array<double, RESDIF_WIDTH * RESDIF_WIDTH> b{};
  for (int bb = 1; bb <= p; ++bb)
    for (int a = 1; a <= p; ++a) {
      double sum = 0.0;
      for (int k = 1; k <= p; ++k)
        sum += static_cast<double>(S::at(s.axes2, bb, k)) * S::at(s.couple_slope, k) * S::at(s.axes1, a, k);
      b[static_cast<std::size_t>(bb - 1) * RESDIF_WIDTH + static_cast<std::size_t>(a - 1)] = sum;
    }
  for (int c = 1; c <= n; ++c)
    for (int a = 1; a <= p; ++a) {
      double sum = 0.0;
      for (int bb = 1; bb <= p; ++bb)
        sum += S::at(s.second_table, c, bb) *
               b[static_cast<std::size_t>(bb - 1) * RESDIF_WIDTH + static_cast<std::size_t>(a - 1)];
      S::at(s.fitted1, c, a) = static_cast<float>(sum);
    }
}

// Both tables are centred and the fit is linear, so the differences have mean zero and their mean
// products are covariances without another centring.
int analyse_resdif_differences() {
  S& s = st();
  const int n = s.case_count;
  const int p = s.table_width;
  S::Square d{};
  for (int a = 1; a <= p; ++a)
    for (int b = a; b <= p; ++b) {
      double sum = 0.0;
      for (int c = 1; c <= n; ++c)
        sum += (static_cast<double>(S::at(s.first_table, c, a)) - S::at(s.fitted1, c, a)) *
               (static_cast<double>(S::at(s.first_table, c, b)) - S::at(s.fitted1, c, b));
      S::at(d, a, b) = static_cast<float>(sum / n);
      // Only b >= a is summed; the mirror image makes the matrix exactly symmetric for the
      // diagonalisation.
      S::at(d, b, a) = S::at(d, a, b);
    }
  if (diagonalize_resdif_matrix(p, d, s.difference_eigen) != 0) return 1;
  s.difference_axes = d;
  // The report's status becomes that of the step, so a failed report ends the run before its
  // results are stored.
  return report_resdif_eigenvalues(s.similarity, s.difference_eigen, p, s.total_variance1);
}

}  // namespace kav
