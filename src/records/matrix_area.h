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
  std::array<float, MATRIX_ORDER * MATRIX_ORDER> values{};  // (i, j) at (i-1)*100 + (j-1)
  std::array<Text<8>, MATRIX_ORDER + 1> row_labels{};       // [1..n]
  Text<23> title;
  char type = 'D';  // "D" dissimilarities, "S" similarities
};

template <int Points>
struct Configuration {
  Text<40> title;
  std::int32_t kind = 0;        // points are cases or variables, or user defined
  std::int32_t points = 0;      // 0 = not stored
  std::int32_t dimensions = 0;  // at most MXFAC
  std::array<float, static_cast<std::size_t>(Points) * MXFAC> coordinates{};
};

extern MatrixArea matrix_area;
extern Configuration<C1_POINTS> c1_config;
extern Configuration<C2_POINTS> c2_config;
// [1..3000] the 4-character labels of C2's points when they are cases.
extern std::array<Text<4>, C2_POINTS + 1> config_case_labels;

}  // namespace kav
