// RESDIF: the comparison of two tables of the same cases (similarity analysis), its state for
// the sub-commands, the numeric steps of a run and its printed reports.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr int RESDIF_WIDTH = 20;  // variables per table

// The arrays have no initialiser: the one state lives in static storage, which starts as zeros,
// so that a session without RESDIF never writes their pages.
struct ResdifState {
  using Table = std::array<float, static_cast<std::size_t>(MCAS) * RESDIF_WIDTH>;
  using Square = std::array<float, RESDIF_WIDTH * RESDIF_WIDTH>;
  using Column = std::array<float, RESDIF_WIDTH>;

  std::int32_t case_count = 0;                      // n
  std::int32_t case_total = 0;                      // cases of the variables the tables came from
  std::array<std::int32_t, MCAS + 1> case_numbers;  // [1..n] the work-area case of each row
  std::int32_t table_width = 0;                     // p
  std::int32_t axis_count = 0;                      // axes chosen by N=
  bool completed = false;                           // the last run stored its results
  Text<20> run_title;
  std::array<std::int32_t, RESDIF_WIDTH + 1> first_vars;  // [1..p] var#s of the first set
  Table first_table;
  Table second_table;
  Column mean1;
  Column mean2;
  Column scale;
  Square cov2;
  Square axes1;
  Square axes2;
  Column eigen;
  Table score1;
  Table score2;
  Column score1_variance;
  Column score2_variance;
  Column couple_slope;
  Column couple_correlation;
  Column similarity;
  Table fitted1;
  float total_variance1 = 0.0f;
  Square difference_axes;
  Column difference_eigen;

  // Element (c, j) of an n x p table and (i, k) of a p x p matrix, both from 1.
  static float& at(Table& t, int c, int j) {
    return t[static_cast<std::size_t>(c - 1) * RESDIF_WIDTH + static_cast<std::size_t>(j - 1)];
  }
  static float& at(Square& s, int i, int k) {
    return s[static_cast<std::size_t>(i - 1) * RESDIF_WIDTH + static_cast<std::size_t>(k - 1)];
  }
  static float& at(Column& v, int k) { return v[static_cast<std::size_t>(k - 1)]; }
};

extern ResdifState resdif_state;

// Centres both tables and scales column j of both: mode 0 by 1, 1 by the spread of X1, 2 by the
// pooled spread; then cov2. A scale of 0 is refused (message 83 naming the variable): status 1.
int standardize_resdif_tables(int mode);
// M2: X2 times the inverse symmetric square root of cov2; a covariance that is not positive
// definite is refused (message 83). Status 0 or 1.
int sphere_resdif_table();
// The similarity axes from the cross-covariance, the per-axis statistics, the couples table
// (full_table, on channel destination), the means test (mean_test) and the sort. Status 0 or 1.
int compute_resdif_rotation(bool full_table, int destination, bool mean_test);
// Orders the axes by decreasing similarity (exchange sort).
void sort_resdif_axes();
// The fit of X1 from X2 along the axes and the total variance of X1.
void fit_resdif_similarity();
// Principal components of the differences and the eigenvalue table with N=. Status 0 or 1.
int analyse_resdif_differences();
// Eigen-decomposition of the leading order x order block of the 20 x 20 matrix: the vectors
// (columns, descending) replace it, values[0..order-1] the eigenvalues. Status 0 or 1.
int diagonalize_resdif_matrix(int order, ResdifState::Square& matrix, std::span<float> values);

// The reports.
int test_resdif_differences(int destination);
int report_resdif_eigenvalues(ResdifState::Column& similarity, const ResdifState::Column& difference_eigen,
                              int p, float total_variance1);
// Row k of the couples table, or its heading (k = 0), on channel destination.
int write_resdif_couple(int destination, int k, float sigma, float cosine, float correlation);

}  // namespace kav
