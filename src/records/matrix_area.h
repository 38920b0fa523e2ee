// The MATRIX area (one similarity or dissimilarity matrix) and the configurations C1 and C2.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr int MATRIX_ORDER = 100;
constexpr int C1_POINTS = 100;
constexpr int C2_POINTS = 3000;

struct MatrixArea {
  std::int32_t order = 0;  // n; 0 = no MATRIX stored
  std::int32_t cases = 0;  // number of cases behind it
  std::int32_t kind = 0;   // 101 Pearson, 202 covariances, 120 distances, 110 ANACOR, 121 association
  // Read and written through at(i, j). No initialiser: the one MATRIX lives in static storage,
  // which starts as zeros, so that start-up writes none of its pages.
  std::array<float, MATRIX_ORDER * MATRIX_ORDER> values;
  std::array<Text<8>, MATRIX_ORDER + 1> row_labels{};  // [1..n]
  Text<23> title;
  char type = 'D';          // "D" dissimilarities, "S" similarities
  std::uint64_t stamp = 0;  // renewed by every writer (renew_matrix_stamp); 0 before the first

  // The order held to 0..MATRIX_ORDER.
  int stored_order() const { return order < 0 ? 0 : order > MATRIX_ORDER ? MATRIX_ORDER : order; }
  // Coefficient of row i and column j (both 1..MATRIX_ORDER).
  float& at(int i, int j) {
    return values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
  float at(int i, int j) const {
    return values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
  // The title and the type character as the one 24-character text that listings show.
  Text<24> title_and_type() const {
    Text<24> text(title.view());
    text.at(24) = type;
    return text;
  }
  // Columns 1..23 of text become the title, column 24 the type character.
  void set_title_and_type(const Text<24>& text) {
    title = text.columns(1, 23);
    type = text.at(24);
  }
};

// Work storage of the matrix commands, apart from the scratch vectors. Each block carries the
// stamp of the MATRIX it was made for: a reader that needs it for the stored MATRIX compares
// the block's stamp with matrix_area.stamp.
struct MatrixWork {
  // The square matrix that invert_matrix inverts in place; (i, j) through inversion(i, j).
  std::array<float, MATRIX_ORDER * MATRIX_ORDER> inversion_values{};
  std::uint64_t inversion_stamp = 0;
  // A second square work matrix of the multivariate commands; (i, j) through work(i, j).
  std::array<float, MATRIX_ORDER * MATRIX_ORDER> work_values{};
  std::uint64_t work_stamp = 0;
  // CORRELATE's copy of the data, value of list variable i at the k-th case through data(i, k):
  // centred (and, for correlations, scaled) when CORRELATE has stored its MATRIX.
  std::array<float, static_cast<std::size_t>(MATRIX_ORDER) * MCAS> correlate_values{};
  // [1..100] CORRELATE's standard deviations (1.0 after a correlation run, s_i after VARCOV).
  std::array<float, MATRIX_ORDER + 1> correlate_spread{};
  std::int32_t correlate_variables = 0;  // p and n of the copy
  std::int32_t correlate_cases = 0;
  // [1..correlate_cases] the work-area case of each column of the copy, and the cases of the
  // variables it came from: results of one value per case go back to their own cases.
  std::array<std::int32_t, MCAS + 1> correlate_case_numbers{};
  std::int32_t correlate_total = 0;
  std::uint64_t correlate_stamp = 0;

  float& inversion(int i, int j) {
    return inversion_values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
  float& work(int i, int j) {
    return work_values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
  float& data(int i, int k) {
    return correlate_values[static_cast<std::size_t>(i - 1) * MCAS + static_cast<std::size_t>(k - 1)];
  }
  // The n values of list variable i, contiguous.
  float* data_row(int i) { return &correlate_values[static_cast<std::size_t>(i - 1) * MCAS]; }
};

// A configuration: points in at most MXFAC dimensions. The hundreds digit of kind says what the
// points are: 1 cases (labelled by config_case_labels), 2 variables (MATRIX label i), 3 variables
// of a second set (MATRIX label C1 points + i).
template <int Points>
struct Configuration {
  Text<24> title;
  std::int32_t kind = 0;        // 0 when never set
  std::int32_t points = 0;      // 0 = not stored
  std::int32_t dimensions = 0;  // at most MXFAC
  // Through at(p, d). No initialiser: the configurations live in static storage, which starts as
  // zeros, so that start-up writes none of their pages.
  std::array<float, static_cast<std::size_t>(Points) * MXFAC> coordinates;

  // Coordinate of point p (1..Points) on dimension d (1..MXFAC).
  float& at(int p, int d) {
    return coordinates[static_cast<std::size_t>(p - 1) * MXFAC + static_cast<std::size_t>(d - 1)];
  }
  float at(int p, int d) const {
    return coordinates[static_cast<std::size_t>(p - 1) * MXFAC + static_cast<std::size_t>(d - 1)];
  }
};

extern MatrixArea matrix_area;
extern MatrixWork matrix_work;

// Gives matrix_area a new stamp, never given before; every command that writes the MATRIX
// calls it.
void renew_matrix_stamp();
extern Configuration<C1_POINTS> c1_config;
extern Configuration<C2_POINTS> c2_config;
// The casid label of each C2 point ([1..points]).
extern std::array<Text<4>, C2_POINTS + 1> config_case_labels;

}  // namespace kav
