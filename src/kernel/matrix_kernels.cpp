// The symmetric eigen-decomposition (Eigen3's self-adjoint solver: Householder tridiagonal
// reduction and implicit QL/QR steps, in double) and the inversion: diagonal-pivot Gauss-Jordan
// for covariance and correlation matrices, LU with row exchanges for any other matrix.
#include "kernel/matrix_kernels.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

using KernelMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, KERNEL_ORDER, KERNEL_ORDER>;

constexpr int RAISED_FLAGS = FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO;
constexpr double SMALLEST_PIVOT = 1.0E-19;
// A pivot that elimination has brought below this fraction of its diagonal element as given is
// zero up to the rounding of the REAL matrix: the row is a linear combination of the rows before
// it (for a covariance matrix, the variable is a linear function of the variables before it).
constexpr double PIVOT_RELATIVE = 1.0E-6;
// An eigenvalue within this fraction of the largest magnitude is zero up to the rounding of the
// REAL input: it does not scale its vector.
constexpr double ZERO_EIGENVALUE = 1.0E-6;

// Saves the caller's floating-point flags and clears them; restores them when it goes.
class FlagGuard {
 public:
  FlagGuard() {
    std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  ~FlagGuard() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
  bool raised() const { return std::fetestexcept(RAISED_FLAGS) != 0; }

 private:
  std::fexcept_t saved_{};
};

// x as a REAL; values too small for a normal REAL become 0.
float to_real(double x) {
  if (std::fabs(x) < static_cast<double>(std::numeric_limits<float>::min())) return 0.0f;
  return static_cast<float>(x);
}

std::size_t cell(int i, int j, int lda) {
  return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(lda) + static_cast<std::size_t>(j - 1);
}

bool fits(std::span<const float> a, int n, int lda) {
  return n >= 1 && n <= KERNEL_ORDER && lda >= n && a.size() >= cell(n, n, lda) + 1;
}

int cannot_diagonalize() {
  write_message(83, "Matrix cannot be diagonalized. Check it.");
  return 1;
}

// The decomposition into v and d; scale 1 multiplies the columns by the roots of their values;
// test_flags false leaves the floating-point flags raised inside untested.
int decompose(std::span<const float> a, int n, int lda, std::span<float> v, std::span<float> d, int scale,
              bool test_flags = true) {
  if (!fits(a, n, lda) || !fits(v, n, lda) || d.size() < static_cast<std::size_t>(n))
    return cannot_diagonalize();
  KernelMatrix m(n, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double x = a[cell(i, j, lda)];
      if (!std::isfinite(x)) return cannot_diagonalize();
      m(i - 1, j - 1) = x;
    }
  }
  bool raised = false;
  bool converged = true;
  std::array<double, KERNEL_ORDER> values{};
  KernelMatrix vectors(n, n);
  {
    FlagGuard guard;
    KernelMatrix sym = 0.5 * (m + m.transpose());
    Eigen::SelfAdjointEigenSolver<KernelMatrix> solver(sym, Eigen::ComputeEigenvectors);
    converged = solver.info() == Eigen::Success;
    if (converged) {
      vectors = solver.eigenvectors();
      for (int k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = solver.eigenvalues()(k);
      // Descending by selection: the first largest value wins; columns move with their values.
      for (int i = 0; i < n - 1; ++i) {
        int best = i;
        for (int k = i + 1; k < n; ++k) {
          if (values[static_cast<std::size_t>(k)] > values[static_cast<std::size_t>(best)]) best = k;
        }
        if (best != i) {
          std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(best)]);
          vectors.col(i).swap(vectors.col(best));
        }
      }
      double largest = 0.0;
      for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(values[static_cast<std::size_t>(k)]));
      bool scaling = scale == 1;
      for (int k = 0; k < n; ++k) {
        int lead = 0;
        for (int i = 1; i < n; ++i) {
          if (std::fabs(vectors(i, k)) > std::fabs(vectors(lead, k))) lead = i;
        }
        if (vectors(lead, k) < 0.0) vectors.col(k) = -vectors.col(k);
        scaling = scaling && values[static_cast<std::size_t>(k)] > ZERO_EIGENVALUE * largest;
        if (scaling) vectors.col(k) *= std::sqrt(values[static_cast<std::size_t>(k)]);
      }
    }
    raised = std::fetestexcept(RAISED_FLAGS) != 0;
  }
  if (!converged) {
    write_message(83, "Diagonalization did not converge in 30 iterations");
    return 1;
  }
  if (raised && test_flags) {
    put_text(1, "Watch-out : Numeric exception during last command.");
    return cannot_diagonalize();
  }
  for (int k = 1; k <= n; ++k) {
    d[static_cast<std::size_t>(k - 1)] = to_real(values[static_cast<std::size_t>(k - 1)]);
    for (int i = 1; i <= n; ++i) v[cell(i, k, lda)] = to_real(vectors(i - 1, k - 1));
  }
  return 0;
}

}  // namespace

int diagonalize_symmetric_matrix(std::span<const float> a, int n, int lda, std::span<float> v,
                                 std::span<float> d) {
  return decompose(a, n, lda, v, d, 0);
}

int diagonalize_and_scale_vectors(std::span<const float> a, int n, int lda, std::span<float> v,
                                  std::span<float> d) {
  return decompose(a, n, lda, v, d, 1);
}

int diagonalize_without_flag_test(std::span<const float> a, int n, int lda, std::span<float> v,
                                  std::span<float> d) {
  return decompose(a, n, lda, v, d, 0, false);
}

namespace {

using InversionMatrix = std::array<double, static_cast<std::size_t>(KERNEL_ORDER) * KERNEL_ORDER>;

// Gauss-Jordan with the pivots on the diagonal in order: sound for a covariance or correlation
// matrix, where a pivot is its diagonal element times 1 - R^2 of the variable on the variables
// before it. false when a pivot is zero by that rule or not finite; product := their product.
bool invert_by_diagonal_pivots(InversionMatrix& a, int n, double& product) {
  auto at = [&a](int i, int j) -> double& { return a[cell(i, j, KERNEL_ORDER)]; };
  std::array<double, KERNEL_ORDER + 1> given_diagonal{};
  for (int k = 1; k <= n; ++k) given_diagonal[static_cast<std::size_t>(k)] = std::fabs(at(k, k));
  product = 1.0;
  for (int k = 1; k <= n; ++k) {
    const double pivot = at(k, k);
    product *= pivot;
    const double smallest =
        std::max(SMALLEST_PIVOT, PIVOT_RELATIVE * given_diagonal[static_cast<std::size_t>(k)]);
    if (!std::isfinite(pivot) || std::fabs(pivot) < smallest) return false;
    at(k, k) = 1.0 / pivot;
    for (int j = 1; j <= n; ++j) {
      if (j != k) at(k, j) = at(k, k) * at(k, j);
    }
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      const double factor = at(i, k);
      for (int j = 1; j <= n; ++j) {
        if (j != k) at(i, j) = at(i, j) - factor * at(k, j);
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (i != k) at(i, k) = -(at(k, k) * at(i, k));
    }
  }
  return true;
}

// Any other matrix: LU with row exchanges, a pivot judged against the largest magnitude of the
// matrix (zero up to the rounding of its REAL elements). false when singular by that rule;
// product := the determinant.
bool invert_by_row_pivots(InversionMatrix& a, int n, double& product) {
  KernelMatrix m(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) m(i - 1, j - 1) = a[cell(i, j, KERNEL_ORDER)];
  const double scale = m.cwiseAbs().maxCoeff();
  Eigen::PartialPivLU<KernelMatrix> lu(m);
  const double smallest =
      std::max(SMALLEST_PIVOT, n * static_cast<double>(std::numeric_limits<float>::epsilon()) * scale);
  for (int k = 0; k < n; ++k) {
    const double pivot = lu.matrixLU()(k, k);
    if (!std::isfinite(pivot) || std::fabs(pivot) <= smallest) return false;
  }
  product = lu.determinant();
  const KernelMatrix inverse = lu.inverse();
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) a[cell(i, j, KERNEL_ORDER)] = inverse(i - 1, j - 1);
  return true;
}

// Symmetric with a Cholesky factor: a covariance or correlation matrix by its content.
bool positive_definite(const InversionMatrix& a, int n) {
  KernelMatrix m(n, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (a[cell(i, j, KERNEL_ORDER)] != a[cell(j, i, KERNEL_ORDER)]) return false;
      m(i - 1, j - 1) = a[cell(i, j, KERNEL_ORDER)];
    }
  }
  return Eigen::LLT<KernelMatrix>(m).info() == Eigen::Success;
}

}  // namespace

int invert_matrix(float& det, int n, int kind) {
  if (n < 1 || n > KERNEL_ORDER) {
    write_message(85, "Matrix inversion not possible.");
    return 1;
  }
  static InversionMatrix a{};
  auto at = [](int i, int j) -> double& { return a[cell(i, j, KERNEL_ORDER)]; };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) at(i, j) = matrix_work.inversion(i, j);
  }
  double product = 1.0;
  bool failed = false;
  {
    FlagGuard guard;
    const bool diagonal_pivots = kind == INVERT_COVARIANCE || positive_definite(a, n);
    failed =
        diagonal_pivots ? !invert_by_diagonal_pivots(a, n, product) : !invert_by_row_pivots(a, n, product);
    if (!failed && (guard.raised() || !std::isfinite(product))) failed = true;
  }
  if (failed) {
    write_message(85, "Matrix inversion not possible.");
    return 1;
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) matrix_work.inversion(i, j) = to_real(at(i, j));
  }
  det = static_cast<float>(product);
  work_area.result_reals[5] = det;
  work_area.result_reals[4] = det < 0.0f ? -1.0f : 1.0f;
  if (session_settings.switch_words[4].at(2) == 'O')
    return put_real(1, 8, det, 1, "Determinant of inverse matrix");
  return 0;
}

}  // namespace kav
