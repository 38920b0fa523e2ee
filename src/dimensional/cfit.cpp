// CFIT: fits configuration C1 to the target configuration C2 by one of three target rotations
// (orthogonal Procrustes with translation and dilation, Kaiser's rotation of normalised
// patterns, the oblique least-squares rotation) and keeps the residuals in C1 (RESID) or the
// best fit in C2 (FIT). Reads c1_config, c2_config, the MATRIX labels and option_table; writes
// c1_config, c2_config, $5..$7 and, for the inversions, matrix_work.inversion.
#include "dimensional/cfit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "kernel/channels.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

using Matrix = Eigen::MatrixXd;

constexpr std::array<std::string_view, 3> CFIT_HELP{
    " Target rotation/configuration fitting",
    " CFIT <meth> [FIT] [RESID]",
    "    <meth>::= SCHONEMANN | KAISER | AHAMVAARA {FULL}",
};

// The position in this table, counted from 1, is the method number on which cmd_cfit branches, so
// the order here and the branches there must agree.
constexpr std::array<std::string_view, 3> METHODS{"SCHO", "KAIS", "AHAM"};

// A negative channel number adds to the pending line of that channel and emit_line ends it. PRINT
// takes the extra tables of FULL, and NOTE the remarks on what was stored.
constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int PRINT = 3;
constexpr int NOTE = 7;
// Relative to the largest root: with a largest root of 2, report_kaiser_trace stops at the first
// one below 2.0e-10.
constexpr float ROOT_FLOOR = 1.0e-10f;
// Applied by rotate_target_oblique to the rows of L: a row no longer than this share of the
// longest row counts as zero.
constexpr double ROW_ZERO_SHARE = 1.0e-5;  // a root below this share of the largest is not extracted

// Residual and best fit of the last method, n x MXFAC each, column a for C1's dimension a.
struct CfitResult {
  // Both arrays are stored by rows at stride MXFAC and addressed from 1. The rotations fill them
  // through keep_result and cmd_cfit reads them only after status 0, and then only for the n
  // points and p dimensions of the current C1.
  std::array<float, C1_POINTS * MXFAC> residual{};
  std::array<float, C1_POINTS * MXFAC> fit{};
  float& res(int i, int a) { return residual[static_cast<std::size_t>((i - 1) * MXFAC + (a - 1))]; }
  float& best(int i, int a) { return fit[static_cast<std::size_t>((i - 1) * MXFAC + (a - 1))]; }
};

CfitResult result;

// Shifts the subscripts from 1-based to Eigen's 0-based and widens to double, so the rotations
// compute in double even though configurations are stored as float.
template <int Points>
Matrix configuration_matrix(const Configuration<Points>& c, int n, int dims) {
  Matrix m(n, dims);
  for (int i = 1; i <= n; ++i)
    for (int a = 1; a <= dims; ++a) m(i - 1, a - 1) = c.at(i, a);
  return m;
}

bool computation_detail_on() {
  return session_settings.switch_words[4].at(2) == 'O';
}

int field_width3() {
  return get_line_metric(3, 3);
}

int index_width() {
  return get_line_metric(2, 1);
}

// " " and the value in number format 3, appended on channel -channel.
int put_value(int channel, double value) {
  return put_real(-channel, 3, static_cast<float>(value), 1, " ");
}

// The labels over the columns: each column number preceded by the blanks that right-align it
// with a number-format-3 field and its blank.
int put_column_numbers(int channel, int cols) {
  // With a field width of 8 and an index width of 2 the pad is 7 blanks, and 7 + 2 equals the
  // blank plus 8 columns of a value. The lower bound of 0 matters because a negative length would
  // turn into a huge unsigned one.
  const std::string pad(static_cast<std::size_t>(std::max(field_width3() - index_width(), 0) + 1), ' ');
  for (int j = 1; j <= cols; ++j)
    if (put_int(-channel, 1, j, 1, pad) != 0) return 1;
  return emit_line(channel);
}

// MATRIX label i as an 8-character text.
std::string point_label(int i) {
  // Numbers outside the label table give eight blanks, so the columns after the label stay
  // aligned.
  if (i < 1 || i > MATRIX_ORDER) return std::string(8, ' ');
  return matrix_area.row_labels[static_cast<std::size_t>(i)].shown();
}

// The refusal of a method: message 83 with the text, status 1.
int refuse(std::string_view text) {
  write_message(83, text);
  return 1;
}

// Sum and SSQ lines under a matrix: a caption of width columns, the column values, then the total.
int put_sum_line(int channel, std::string_view caption, int width, const Eigen::VectorXd& values) {
  if (put_text(-channel, fixed_columns(caption, static_cast<std::size_t>(width))) != 0) return 1;
  for (Eigen::Index j = 0; j < values.size(); ++j)
    if (put_value(channel, values(j)) != 0) return 1;
  if (put_value(channel, values.sum()) != 0) return 1;
  return emit_line(channel);
}

// The labelled rows of the structure and T matrices of FULL: columns 1..q and the row sums of
// squares, then the column sums and the column sums of squares with their total.
int print_labelled_matrix(std::string_view title, const Matrix& s) {
  if (put_text(PRINT, title) != 0) return 1;
  for (Eigen::Index i = 0; i < s.rows(); ++i) {
    if (put_text(-PRINT, point_label(static_cast<int>(i) + 1)) != 0) return 1;
    for (Eigen::Index j = 0; j < s.cols(); ++j)
      if (put_value(PRINT, s(i, j)) != 0) return 1;
    if (put_value(PRINT, s.row(i).squaredNorm()) != 0 || emit_line(PRINT) != 0) return 1;
  }
  const Eigen::VectorXd sums = s.colwise().sum().transpose();
  const Eigen::VectorXd squares = s.colwise().squaredNorm().transpose();
  if (put_text(-PRINT, fixed("Sum", 8)) != 0) return 1;
  for (Eigen::Index j = 0; j < sums.size(); ++j)
    if (put_value(PRINT, sums(j)) != 0) return 1;
  if (emit_line(PRINT) != 0) return 1;
  return put_sum_line(PRINT, "SSQ", 8, squares);
}

// Inverts the order x order matrix a through the inversion kernel (message 85 on failure).
int invert(const Matrix& a, Matrix& inverse) {
  // The kernel works in the shared float store, so an inverse has only single precision, which is
  // why rotate_target_oblique needs a tolerance for zero rows. The stamp is cleared because the
  // store no longer holds whatever it described before.
  const int order = static_cast<int>(a.rows());
  for (int i = 1; i <= order; ++i)
    for (int j = 1; j <= order; ++j) matrix_work.inversion(i, j) = static_cast<float>(a(i - 1, j - 1));
  matrix_work.inversion_stamp = 0;
  float det = 0.0f;
  if (invert_matrix(det, order) != 0) return 1;
  inverse.resize(order, order);
  for (int i = 1; i <= order; ++i)
    for (int j = 1; j <= order; ++j) inverse(i - 1, j - 1) = matrix_work.inversion(i, j);
  return 0;
}

int print_matrix(const Matrix& m, int channel) {
  // Two columns more than MXFAC leave room for the row sums and row sums of squares that FULL
  // appends to L.
  static std::array<float, C1_POINTS*(MXFAC + 2)> values{};
  const int rows = static_cast<int>(m.rows());
  const int cols = static_cast<int>(m.cols());
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      values[static_cast<std::size_t>(i * (MXFAC + 2) + j)] = static_cast<float>(m(i, j));
  return print_cfit_matrix(values, MXFAC + 2, rows, cols, channel);
}

// Copies the first p columns of a method's fit and residual into the result record; columns
// beyond those the method computed are 0.
void keep_result(const Matrix& fit, const Matrix& residual, int n, int p) {
  // The stored width is always C1's p, whatever the method produced. With p = 3 and a fit of 2
  // columns the third becomes 0; with a fit of 4 columns the fourth is dropped.
  for (int i = 1; i <= n; ++i)
    for (int a = 1; a <= p; ++a) {
      const bool inside = a <= fit.cols();
      result.best(i, a) = inside ? static_cast<float>(fit(i - 1, a - 1)) : 0.0f;
      result.res(i, a) = inside ? static_cast<float>(residual(i - 1, a - 1)) : 0.0f;
    }
}

// The principal roots of the symmetric p x p matrix s (descending, at most q of them) into lambda
// and their vectors, each of length sqrt(root), into the columns of v; q := the number extracted,
// which ends at a root below ROOT_FLOOR of the largest. With SET CDETAIL ON the trace line.
int report_kaiser_trace(const Matrix& s, int& q, Matrix& v, Eigen::VectorXd& lambda) {
  // On entry q is the most roots wanted, on return the number found, and the caller must size its
  // later matrices by the new value.
  const int p = static_cast<int>(s.rows());
  static std::array<float, KERNEL_ORDER * KERNEL_ORDER> work{};
  static std::array<float, KERNEL_ORDER * KERNEL_ORDER> vectors{};
  static std::array<float, KERNEL_ORDER> roots{};
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j)
      work[static_cast<std::size_t>(i * KERNEL_ORDER + j)] = static_cast<float>(s(i, j));
  if (diagonalize_symmetric_matrix(work, p, KERNEL_ORDER, vectors, roots) != 0) return 1;
  const double trace = s.trace();
  const double largest = roots[0];
  int extracted = 0;
  // The roots are in descending order, so the count can end at the first small one. The test of
  // the largest root stops a zero matrix at once; q is then 0 and the method is refused.
  while (extracted < std::min(p, q) && largest > 0.0 &&
         roots[static_cast<std::size_t>(extracted)] >= ROOT_FLOOR * largest)
    ++extracted;
  q = extracted;
  if (q == 0) return refuse("C1 and C2 have no common direction, KAISER not done.");
  v.resize(p, q);
  lambda.resize(q);
  for (int r = 0; r < q; ++r) {
    lambda(r) = roots[static_cast<std::size_t>(r)];
    for (int i = 0; i < p; ++i)
      v(i, r) = vectors[static_cast<std::size_t>(i * KERNEL_ORDER + r)] * std::sqrt(lambda(r));
  }
  if (!computation_detail_on()) return 0;
  // The percentage is the share of the trace covered by the extracted roots; the guard avoids
  // dividing by a zero trace.
  const double pct = trace > 0.0 ? 100.0 * lambda.sum() / trace : 0.0;
  if (put_real(-OUT, 5, static_cast<float>(trace), 1, "Trace=") != 0 ||
      put_real(-OUT, 5, static_cast<float>(pct), 1, ";") != 0 ||
      put_int(-OUT, 4, q, 1, " extracted from ") != 0)
    return 1;
  return put_text(OUT, "roots");
}

}  // namespace

int print_cfit_matrix(std::span<const float> a, int lda, int rows, int cols, int channel) {
  if (put_text(-channel, std::string(static_cast<std::size_t>(index_width() + 1), ' ')) != 0 ||
      put_column_numbers(channel, cols) != 0)
    return 1;
  // The array is addressed by the stride lda and not by cols, so a caller can print the leading
  // columns of a wider store.
  for (int i = 1; i <= rows; ++i) {
    if (put_int(-channel, 1, i, 1, "") != 0) return 1;
    for (int j = 1; j <= cols; ++j)
      if (put_value(channel, a[static_cast<std::size_t>((i - 1) * lda + (j - 1))]) != 0) return 1;
    if (emit_line(channel) != 0) return 1;
  }
  return 0;
}

int rotate_procrustes_orthogonal() {
  if (put_text(OUT, "Schonemann & Carroll: orthogonal Procrustes (rigid) rotation") != 0) return 1;
  const int n = c1_config.points;
  const int p = c1_config.dimensions;
  const int q = c2_config.dimensions;
  // The narrower configuration is padded with zero columns to the larger dimension, which makes
  // the rotation square. With p = 2 and q = 3, T is 3 x 3 and C1 gets an empty third axis.
  const int k = std::max(p, q);
  Matrix x = Matrix::Zero(n, k);
  Matrix y = Matrix::Zero(n, k);
  x.leftCols(p) = configuration_matrix(c1_config, n, p);
  y.leftCols(q) = configuration_matrix(c2_config, n, q);
  const Eigen::RowVectorXd mx = x.colwise().mean();
  const Eigen::RowVectorXd my = y.colwise().mean();
  // Taken about the origin, whereas ssy below is taken about the centroid. L divides the residual
  // by the first and S by the second, so moving C2 as a whole changes L but not S.
  const double syy = y.squaredNorm();
  const Matrix xc = x.rowwise() - mx;
  const Matrix yc = y.rowwise() - my;
  const double ssx = xc.squaredNorm();
  const double ssy = yc.squaredNorm();
  // These tests protect the divisions by ssx and ssy. They also cover syy, which is never smaller
  // than ssy.
  if (!(ssx > 0.0)) return refuse("C1 has no spread, SCHONEMANN not done.");
  if (!(ssy > 0.0)) return refuse("C2 has no spread, SCHONEMANN not done.");
  const Matrix c = xc.transpose() * yc;
  // With C = U D V', the orthogonal T = U V' makes the trace of C' T as large as possible, namely
  // the sum of the singular values. The sign of the determinant is not constrained, so T may
  // include a reflection.
  Eigen::JacobiSVD<Matrix> svd(c, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const Matrix t = svd.matrixU() * svd.matrixV().transpose();
  // The least-squares dilation for this T. If C1 is C2 doubled in size, the trace is 2 ssy and ssx
  // is 4 ssy, so the factor is 0.5.
  const double contraction = (c.transpose() * t).trace() / ssx;
  // Gamma is the shift to apply to the uncentred C1 after rotation and dilation. The fit on the
  // next line reaches the same points from the centred C1 by adding C2's centroid.
  const Eigen::RowVectorXd gamma = my - contraction * (t.transpose() * mx.transpose()).transpose();
  const Matrix fit = (contraction * xc * t).rowwise() + my;
  const Matrix residual = y - fit;
  const double rss = residual.squaredNorm();
  const double l = rss / syy;
  const double s = rss / ssy;
  work_area.result_reals[1] = static_cast<float>(l);
  work_area.result_reals[2] = static_cast<float>(std::sqrt(s));
  work_area.result_reals[3] = static_cast<float>(contraction);
  if (put_real(OUT, 5, static_cast<float>(l), 1, "Non-symmetric fit L=") != 0 ||
      put_real(OUT, 5, static_cast<float>(std::sqrt(s)), 1, "Symmetric coefficient of alienation S**0.5 =") !=
          0 ||
      put_real(OUT, 5, static_cast<float>(contraction), 1, "Contraction factor=") != 0 ||
      put_text(OUT, "Translation vector gamma") != 0 || put_column_numbers(OUT, k) != 0)
    return 1;
  for (int j = 0; j < k; ++j)
    if (put_value(OUT, gamma(j)) != 0) return 1;
  if (emit_line(OUT) != 0 || put_text(OUT, "Transformation matrix:") != 0) return 1;
  // The fit has k columns, but only the first p are kept, so that the result has the shape of C1.
  keep_result(fit, residual, n, p);
  return print_matrix(t, OUT);
}

int rotate_procrustes_kaiser() {
  if (put_text(OUT, "Procrustes rotation(Kaiser)") != 0) return 1;
  const int n = c1_config.points;
  const int p = c1_config.dimensions;
  int q = c2_config.dimensions;
  Matrix a = configuration_matrix(c1_config, n, p);
  Matrix b = configuration_matrix(c2_config, n, q);
  Eigen::VectorXd h(n);
  // Both patterns are scaled to rows of unit length, which makes inner products of rows cosines.
  // The lengths of C2's rows are kept in h to scale the fit later. A row of length 0 has no
  // direction and would divide by zero, so it ends the method; if both rows are zero the message
  // names C1.
  for (int i = 0; i < n; ++i) {
    const double la = a.row(i).norm();
    const double lb = b.row(i).norm();
    if (!(la > 0.0) || !(lb > 0.0)) {
      if (put_text(-8, "<83> Point ") != 0 || put_int(-8, 8, i + 1, 1, "") != 0 ||
          put_text(-8, la > 0.0 ? " of C2" : " of C1") != 0 ||
          put_text(-8, " has length 0, KAISER not done.") != 0)
        return 1;
      finish_message(83);
      return 1;
    }
    a.row(i) /= la;
    b.row(i) /= lb;
    h(i) = lb;
  }
  // S is p x p but has rank at most the smaller of p and C2's dimensions, which is why q starts as
  // C2's dimension count and may shrink in the call below.
  const Matrix pm = a.transpose() * b;
  const Matrix s = pm * pm.transpose();
  Matrix v;
  Eigen::VectorXd lambda;
  if (report_kaiser_trace(s, q, v, lambda) != 0) return 1;
  Matrix w = pm.transpose() * v;  // (C2 dims) x q
  // The columns of v have length sqrt(root), so the power -1.5 leaves T = (P P')^-1/2 P, the
  // rotation nearest to P. For a single dimension with P = 4 the root is 16, v is 4, w is 4 * 4 /
  // 64 = 0.25 and T is 1.
  for (int j = 0; j < q; ++j) w.col(j) *= std::pow(lambda(j), -1.5);
  const Matrix t = v * w.transpose();  // p x (C2 dims)
  if (put_text(OUT, "Cosines among factors") != 0 || print_matrix(t, OUT) != 0) return 1;
  // The transpose carries the normalised C2 into the p axes of C1. Its rows can therefore be
  // compared with those of a, and each inner product below is at most 1 up to rounding.
  const Matrix rotated = b * t.transpose();  // n x p
  const Matrix fit = h.asDiagonal() * rotated;
  if (put_text(OUT, "Fit of variables to new structure (correlations)") != 0) return 1;
  const std::string format(output_line.formats.real_format[3].trimmed());
  const int width = field_width3();
  for (int i = 0; i < n; ++i) {
    const double cosine = a.row(i).dot(rotated.row(i));
    std::string piece = " " + point_label(i + 1) + " " + format_field(format, cosine, false, width);
    if (put_text(-OUT, piece) != 0) return 1;
  }
  if (emit_line(OUT) != 0) return 1;
  // Columns of the normalised target beyond its own count read as 0.
  Matrix target = Matrix::Zero(n, p);
  const int shared = std::min(p, static_cast<int>(b.cols()));
  target.leftCols(shared) = b.leftCols(shared);
  const Matrix residual = target - fit;
  keep_result(fit, residual, n, p);
  return 0;
}

int rotate_target_oblique() {
  if (put_text(OUT, "Ahamvaara/Rummel (non-othogonal) target rotation") != 0) return 1;
  // FULL writes its tables to the print file. Without one the option is switched off after a
  // warning and the rotation goes on with the normal output.
  bool full = keyword_given("FULL", 4) == 1;
  if (full && session_switches.print_file_active() == 0) {
    if (put_text(WINDOW, ">>> FULL igored, no print file open") != 0) return 1;
    full = false;
  }
  const int n = c1_config.points;
  const int p = c1_config.dimensions;
  const int q = c2_config.dimensions;
  const Matrix c1 = configuration_matrix(c1_config, n, p);
  const Matrix b = configuration_matrix(c2_config, n, q);
  // The fit statistics treat each coordinate of C2 as one observation, n * q in all. At least 2
  // are needed because the between mean square divides by count - 1, and C2 must vary because its
  // variation is a divisor in r.
  const double count = static_cast<double>(n) * q;
  const double sb = b.sum();
  const double ssb = b.squaredNorm();
  if (count < 2.0 || !(ssb - sb * sb / count > 0.0)) return refuse("C2 has no spread, AHAMVAARA not done.");
  Matrix g_inverse;
  // Least-squares solution of C1 L = C2 through the normal equations. Linearly dependent columns
  // of C1 make C1' C1 singular, and the inversion can then fail and end the method.
  if (invert(c1.transpose() * c1, g_inverse) != 0) return 1;
  const Matrix l = g_inverse * c1.transpose() * b;  // p x q
  if (full) {
    Matrix extended(p, q + 2);
    extended.leftCols(q) = l;
    extended.col(q) = l.rowwise().sum();
    extended.col(q + 1) = l.rowwise().squaredNorm();
    if (put_text(PRINT, "L matrix tranformation") != 0 || print_matrix(extended, PRINT) != 0) return 1;
  }
  // A row of L without length (within the rounding of the inverted REAL matrix, relative to the
  // longest row) stays a zero row.
  Matrix t = l;
  const double longest = l.rowwise().norm().maxCoeff();
  for (int a = 0; a < p; ++a) {
    const double length = l.row(a).norm();
    // The strict comparison also covers an L that is entirely zero: longest is then 0, no row
    // passes and nothing is divided by zero.
    if (length > ROW_ZERO_SHARE * longest) {
      t.row(a) /= length;
    } else {
      t.row(a).setZero();
    }
  }
  if (put_text(OUT, "Correlations between factors") != 0 || print_matrix(t, OUT) != 0) return 1;
  // The best fit uses L itself; T, with its rows brought to unit length, serves only to describe
  // the angles between the factors.
  const Matrix m = c1 * l;  // n x q
  const double sm = m.sum();
  const double ssm = m.squaredNorm();
  const double mb = sb / count;
  const double mm = sm / count;
  const double sbm = b.cwiseProduct(m).sum();
  const double vb = ssb - count * mb * mb;
  const double vm = ssm - count * mm * mm;
  if (!(vm > 0.0)) return refuse("Best fit has no spread, AHAMVAARA not done.");
  // Target and fit count as two ratings of each cell. For targets 1 and 3 with fits 1 and 2, msw
  // is 1 / 4 = 0.25, msb is 14.5 - 12.25 = 2.25 and the intraclass correlation is 2 / 2.5 = 0.8.
  // The product-moment r is 1, as it ignores differences in level and scale.
  const double msw = (ssb + ssm - 2.0 * sbm) / (2.0 * count);
  const double msb = ((ssb + ssm) / 2.0 + sbm - count * (mb + mm) * (mb + mm) / 2.0) / (count - 1.0);
  const double icc = (msb - msw) / (msb + msw);
  const double r = (sbm - count * mm * mb) / std::sqrt(vb * vm);
  work_area.result_reals[1] = static_cast<float>(icc);
  work_area.result_reals[2] = static_cast<float>(r);
  if (put_real(OUT, 3, static_cast<float>(icc), 1, "Intraclass correlation=    ") != 0 ||
      put_real(OUT, 3, static_cast<float>(r), 1, "Product-moment correlation=") != 0)
    return 1;
  // Here the residual is fit minus target, while the other two methods take target minus fit, so
  // the signs of a stored residual depend on the method.
  const Matrix residual = m - b;
  keep_result(m, residual, n, p);
  // The elements are the cosines between the unit rows of T. The diagonal is 1 for a normal row
  // and 0 for one that was set to zero.
  Matrix qm = t * t.transpose();
  if (put_text(OUT, "Q matrix (non-orthogonality of factors)") != 0 || print_matrix(qm, OUT) != 0) return 1;
  if (!full) return 0;
  // Taking off the identity leaves only the departure from orthogonality, so orthogonal factors
  // give a zero matrix; a row that was set to zero shows -1 on the diagonal.
  qm -= Matrix::Identity(p, p);
  const int pad = index_width() + 1;
  if (put_text(PRINT, "M matrix") != 0 || print_matrix(qm, PRINT) != 0 ||
      put_sum_line(PRINT, "Sum", pad, qm.colwise().sum().transpose()) != 0 ||
      put_sum_line(PRINT, "SSQ", pad, qm.colwise().squaredNorm().transpose()) != 0)
    return 1;
  // The remaining tables need the inverse of L, which exists only for a square matrix. Otherwise
  // the note is written and, if that succeeds, RESID and FIT are still carried out. A failed
  // inversion below ends the command before either is stored.
  if (q != p) return put_text(PRINT, ">>> S matrix not computed, L not square");
  Matrix l_inverse;
  if (invert(l, l_inverse) != 0) return 1;
  if (print_labelled_matrix("Structure matrix in transformed space , F2*L-1'", b * l_inverse) != 0) return 1;
  Matrix t_inverse;
  if (invert(t, t_inverse) != 0) return 1;
  return print_labelled_matrix("T-matrix", residual * t_inverse);
}

int cmd_cfit() {
  if (session_switches.help_request() != 0) return answer_help_request(CFIT_HELP);
  if (!check_wa_content(2, 1, 0) || !check_wa_content(3, 1, 0)) return 1;
  const int n = c1_config.points;
  const int p = c1_config.dimensions;
  const int q = c2_config.dimensions;
  if (c2_config.points != n) {
    write_message(94, "N of vars in C1 & C2 do not match");
    return 1;
  }
  // The rotations index fixed arrays of C1_POINTS by MXFAC without testing again, so these bounds
  // have to hold before any of them is called.
  if (n < 1 || n > C1_POINTS || p < 1 || p > MXFAC || q < 1 || q > MXFAC) {
    write_message(43, p < 1 || p > MXFAC || n > C1_POINTS ? "No C1 stored." : "No C2 stored.");
    return 1;
  }
  // A NaN or an infinity would spread through the sums and decompositions into the whole result,
  // so both configurations are searched before any output is written.
  for (int i = 1; i <= n; ++i) {
    for (int a = 1; a <= p; ++a)
      if (!std::isfinite(c1_config.at(i, a)))
        return refuse("C1 holds coordinates that are not finite numbers.");
    for (int a = 1; a <= q; ++a)
      if (!std::isfinite(c2_config.at(i, a)))
        return refuse("C2 holds coordinates that are not finite numbers.");
  }
  if (put_text(OUT, "Configuration comparison (target rotation of)") != 0 || put_text(-OUT, "C1: ") != 0 ||
      put_text(-OUT, c1_config.title.shown()) != 0 || put_int(-OUT, 1, n, 1, " ") != 0 ||
      put_int(OUT, 1, p, 1, " x") != 0 || put_text(-OUT, "C2: ") != 0 ||
      put_text(-OUT, c2_config.title.shown()) != 0 || put_int(-OUT, 1, n, 1, " ") != 0 ||
      put_int(OUT, 1, q, 1, " x") != 0)
    return 1;
  int method = 0;
  if (choose_keyword(1, method, METHODS, "requires option KAISER SCHONEMANN or AHAMVAARA") != 0 || method < 1)
    return 1;
  // The new code keeps the hundreds of C1's old kind and replaces the rest: 210 gives 299 for
  // SCHONEMANN and 209 for the other two. It is derived here because RESID overwrites the kind,
  // and FIT stores the same code in C2.
  const int base = (c1_config.kind / 100) * 100;
  int code = base + 9;
  std::string_view name;
  int status = 0;
  if (method == 1) {
    code = base + 99;
    name = "Schoen.&Carr";
    status = rotate_procrustes_orthogonal();
  } else if (method == 2) {
    name = "Kaiser";
    status = rotate_procrustes_kaiser();
  } else {
    name = "Ahamvaara";
    status = rotate_target_oblique();
  }
  if (status != 0) return 1;
  // Nothing is stored until the rotation has succeeded. Both options can be given together, since
  // the fit comes from the result record and not from the C1 overwritten here. The points and
  // dimensions of C1 stay valid because the residual has the same shape.
  if (keyword_given("RES", 3) == 1) {
    for (int i = 1; i <= n; ++i)
      for (int a = 1; a <= p; ++a) c1_config.at(i, a) = result.res(i, a);
    c1_config.kind = code;
    c1_config.title = Text<24>("CFIT resid  :" + std::string(name));
    if (put_text(NOTE, "Residual matrix stored in C1") != 0) return 1;
  }
  if (keyword_given("FIT", 3) == 1) {
    for (int i = 1; i <= n; ++i)
      for (int a = 1; a <= p; ++a) c2_config.at(i, a) = result.best(i, a);
    // The best fit has C1's number of columns, so C2 changes from q to p dimensions. Its number of
    // points was checked to equal n and needs no change.
    c2_config.dimensions = p;
    c2_config.kind = code;
    c2_config.title = Text<24>("CFIT best fit Mat. " + std::string(name));
    if (put_text(NOTE, "Matrix of best fit stored in C2") != 0) return 1;
  }
  return 0;
}

}  // namespace kav
