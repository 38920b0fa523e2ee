// The listings of the MATRIX command: LIST (a character picture of the lower triangle, plain,
// CODED or VALUE) and SUMMARY (interval counts per row), with the coefficient range they share.
#pragma once

namespace kav {

// Range of the lower-triangle coefficients (diagonal left out): min and max (stretched to 0..1
// or -1..1 unless NOADJUST), A = max(|min|, |max|), unit = 1 when the stretched range is 0..1
// or -1..1, cutoff = |C=| or 0.01. An order-1 MATRIX has the range 0..0 before stretching.
struct CoefficientRange {
  float min = 0.0f;
  float max = 0.0f;
  float largest = 0.0f;
  int unit = 0;
  float cutoff = 0.0f;
};
CoefficientRange matrix_coefficient_range();

// MATRIX LIST [CODED ["sym"] | VALUE=v [FUZZ=f] | VALUE=(lo,hi)] [SORT[=k] [ASC|DESC]] [W=w]
// [CUTOFF=c] [NOADJUST] [NOROUND]; with VALUE, $0 := the number of marked pairs.
int list_matrix();
// MATRIX SUMMARY [CUTOFF=c] [NOADJUST].
int summarize_matrix();

}  // namespace kav
