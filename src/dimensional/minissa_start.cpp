// MINISSA's start configurations: the standard start matrix of the ranks (each row summing to n),
// the Lingoes-Roskam matrix (the double-centred ranks with the sign reversed), and their
// principal coordinates: eigenvectors scaled by the roots of their positive eigenvalues.
#include <cmath>
#include <cstddef>

#include "dimensional/minissa.h"
#include "kernel/matrix_kernels.h"

namespace kav {

// Builds the matrices a MINISSA run can start from and turns one into coordinates. Both builders
// read the ranks as a 1-based list of the pairs i < j, row by row, and fill both triangles of
// s.work. The configuration step then works on whatever matrix span it is given, scaling the
// eigenvectors in place.
void build_standard_start_matrix(MinissaState& s, int n, const float* ranks) {
  const double pairs = static_cast<double>(n) * (n - 1) / 2.0;
  int k = 0;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      ++k;
      // With n = 3 there are 3 pairs, so ranks 1, 2, 3 give 0.667, 0.333 and 0.
      const auto c = static_cast<float>(1.0 - static_cast<double>(ranks[k]) / pairs);
      s.work(i, j) = c;
      s.work(j, i) = c;
    }
  }
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j)
      if (j != i) sum += s.work(i, j);
    // The diagonal takes up the rest of the row: 3 - (0.667 + 0.333) = 2 for row 1 of that
    // example.
    s.work(i, i) = static_cast<float>(n - sum);
  }
}

void build_lingoes_roskam_start_matrix(MinissaState& s, int n, const float* ranks) {
  static Vector1<double, MINISSA_POINTS> row_mean{};
  int k = 0;
  for (int i = 1; i <= n; ++i) s.work(i, i) = 0.0f;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      ++k;
      s.work(i, j) = ranks[k];
      s.work(j, i) = ranks[k];
    }
  }
  // The means of all rows must be complete before the loop below starts to overwrite the ranks.
  double grand = 0.0;
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += s.work(i, j);
    row_mean[static_cast<std::size_t>(i)] = sum / n;
    grand += row_mean[static_cast<std::size_t>(i)];
  }
  grand /= n;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      // Each pair is visited once, so work(i, j) still holds its rank here. For n = 2 and rank 1
      // the row means and the grand mean are 0.5, giving 0.5 on the diagonal and -0.5 off it.
      const double b = row_mean[static_cast<std::size_t>(i)] + row_mean[static_cast<std::size_t>(j)] - grand -
                       static_cast<double>(s.work(i, j));
      s.work(i, j) = static_cast<float>(b);
      s.work(j, i) = static_cast<float>(b);
    }
  }
}

int diagonalize_minissa_matrix(std::span<const float> matrix, int n, int lda, std::span<float> vectors,
                               std::span<float> values) {
  return diagonalize_without_flag_test(matrix, n, lda, vectors, values);
}

int build_minissa_initial_config(std::span<const float> matrix, int n, int lda, std::span<float> vectors,
                                 std::span<float> values) {
  if (diagonalize_minissa_matrix(matrix, n, lda, vectors, values) != 0) return 1;
  for (int k = 1; k <= n; ++k) {
    const double value = values[static_cast<std::size_t>(k - 1)];
    // Stops at the first value that is not positive, NaN included; that column and the later ones
    // keep their unscaled vectors.
    if (!(value > 0.0)) break;
    const double root = std::sqrt(value);
    for (int i = 1; i <= n; ++i) {
      float& x = vectors[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(lda) +
                         static_cast<std::size_t>(k - 1)];
      x = static_cast<float>(x * root);
    }
  }
  return 0;
}

}  // namespace kav
