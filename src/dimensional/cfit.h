// CFIT's three target rotations and the matrix printer they share.
#pragma once

#include <span>

namespace kav {

// Prints the rows x cols REAL matrix a (element (i, j) at (i - 1) * lda + (j - 1)) on channel with
// the column numbers on top and the row numbers on the left, in number format 3. Status 0 or 1.
int print_cfit_matrix(std::span<const float> a, int lda, int rows, int cols, int channel);

// Each reads C1 and C2 (same point count, checked by cmd_cfit), prints its report and keeps the
// residuals and the best fit for the command. Status 0, or 1 after a refusal or an interruption.
int rotate_procrustes_orthogonal();
int rotate_procrustes_kaiser();
int rotate_target_oblique();

}  // namespace kav
