// Matrix work shared by the multivariate commands: the eigen-decomposition of a symmetric matrix
// (with and without scaling of the vectors) and the in-place inversion of the matrix in
// matrix_work.inversion. Matrices are REAL arrays with element (i, j), both from 1, at
// (i - 1) * lda + (j - 1), the layout of the MATRIX area; the work is done in double.
//
// The kernels watch the floating-point flags only for what they raise themselves (invalid
// operation, overflow, division by zero); results too small for a REAL are stored as 0, and the
// caller's flags are as they were when a kernel returns. Status 0 done, 1 failed with the
// message written.
#pragma once

#include <span>

namespace kav {

constexpr int KERNEL_ORDER = 100;  // largest order the kernels take

// Eigenvalues of the symmetric n x n matrix a (1 <= n <= 100; (a + a')/2 is taken, which is a for
// every symmetric a) into d[0..n-1] in descending order (a selection sort: the first largest
// value wins), and the unit eigenvectors into the columns of v: v(i, k) is component i of vector
// k. Each vector's first component of largest magnitude is positive. a and v may be the same
// storage. Non-finite input or a flag raised inside: "Watch-out" (when a flag was raised) and
// "<83> Matrix cannot be diagonalized. Check it."; no convergence: "<83> Diagonalization did not
// converge in 30 iterations".
int diagonalize_symmetric_matrix(std::span<const float> a, int n, int lda, std::span<float> v,
                                 std::span<float> d);

// As diagonalize_symmetric_matrix, then column k of v is multiplied by sqrt(d[k-1]) for
// k = 1, 2, ... up to the first eigenvalue that is zero or negative; that column and the later
// ones keep unit length. An eigenvalue within 1.0E-6 of the largest magnitude counts as zero
// (the rounding of REAL input leaves a zero eigenvalue at about that size, of either sign).
int diagonalize_and_scale_vectors(std::span<const float> a, int n, int lda, std::span<float> v,
                                  std::span<float> d);

// As diagonalize_symmetric_matrix, without the test of the floating-point flags raised inside
// (non-finite input is still refused).
int diagonalize_without_flag_test(std::span<const float> a, int n, int lda, std::span<float> v,
                                  std::span<float> d);

// Gauss-Jordan inversion in place of the leading n x n block of matrix_work.inversion, pivots
// taken on the diagonal in order, no exchanges. det := the product of the pivots; $9 := det,
// $8 := -1.0 when det < 0, else 1.0; with SET CDETAIL ON the line "Determinant of inverse matrix"
// and det. A pivot below 1.0E-19 in magnitude or below 1.0E-6 of its diagonal element as given
// (a row that is a linear combination of the rows before it, up to the rounding of REAL values),
// a non-finite pivot or a flag raised inside:
// "<85> Matrix inversion not possible.", status 1, the matrix and the result values unchanged.
// kind INVERT_COVARIANCE: the matrix is a covariance or correlation matrix, inverted as above.
// kind INVERT_ANY: a symmetric positive definite matrix as above; any other matrix by LU with row
// exchanges, refused when a pivot is at most n times the REAL rounding of its largest magnitude.
constexpr int INVERT_COVARIANCE = 0;
constexpr int INVERT_ANY = 1;
int invert_matrix(float& det, int n, int kind = INVERT_COVARIANCE);

}  // namespace kav
