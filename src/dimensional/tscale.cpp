// TSCALE: Torgerson's metric scaling of the MATRIX. The dissimilarities (similarities turned
// into mx - s), plus an additive constant, are squared and double-centred into B, whose leading
// unit eigenvectors become C1. Reads option_table and matrix_area; writes matrix_area (BMATRIX),
// matrix_work.work (the eigenvectors) and c1_config.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "dimensional/eigenvalue_report.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 4> TSCALE_HELP{
    "TSCALE Torgerson-scaling (metric MDS)",
    "TSCALE [vlist] [N=#dimensions] [BMATRIX] [C=const]",
    "      [NOCOMPUTE | R=metric {EIGEN=v#}] [SIMILAR | DISSIMILAR]",
    "command is ALLVARS sensitive, uses MATRIX, produces C1",
};

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr std::int32_t KIND_TSCALE = 211;
constexpr std::size_t LD = MATRIX_ORDER;

// Stored by rows with the fixed stride MATRIX_ORDER whatever n is, and kept between commands. A
// run rewrites only the leading n by n block, so nothing outside it may be read.
std::array<float, MATRIX_ORDER * MATRIX_ORDER> b_matrix{};
std::array<float, MATRIX_ORDER> eigenvalues{};

// -1 undecided, 0 dissimilarities, 1 similarities.
int matrix_sense(bool nocompute) {
  // Without NOCOMPUTE the matrix is taken as dissimilarities. Otherwise the later tests win, so
  // the stored type overrides the keyword: SIMILAR typed for a matrix of type D still gives 0.
  if (!nocompute) return 0;
  int similar = -1;
  if (keyword_given("SIM", 3) == 1) similar = 1;
  if (keyword_given("DIS", 3) == 1) similar = 0;
  if (matrix_area.type == 'S') similar = 1;
  if (matrix_area.type == 'D') similar = 0;
  return similar;
}

int write_heading(int n) {
  Text<48> descriptor;
  get_var_label_descriptor(101, descriptor);
  if (put_text(APPEND, "T-scale on WA:") != 0 || put_text(OUT, descriptor.shown()) != 0) return 1;
  if (put_text(APPEND, "MATRIX analyzed is:") != 0 ||
      put_text(APPEND, matrix_area.title_and_type().shown()) != 0 || put_int(APPEND, 1, n, 1, " (") != 0)
    return 1;
  return put_text(OUT, " variables)");
}

// B from the MATRIX: A in double, then -0.5 (Q - r/n - s/n + T/n^2) with Q = A^2.
void compute_b(int n, bool similar, bool constant_given, double constant) {
  static std::array<double, MATRIX_ORDER * MATRIX_ORDER> q{};
  double mx = 0.0;
  if (similar) {
    // Starting from an element instead of 0 gives the right maximum when all similarities are
    // negative. The diagonal takes part: with a largest value of 1, a similarity of 0.3 becomes
    // 0.7.
    mx = matrix_area.at(1, 1);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) mx = std::max(mx, static_cast<double>(matrix_area.at(i, j)));
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      double a = matrix_area.at(i, j);
      if (similar) a = mx - a;
      // The constant comes after the reversal and before the squaring: 0.7 with C=2 becomes 2.7
      // and enters Q as 7.29.
      if (constant_given) a += constant;
      const auto ij = static_cast<std::size_t>(i - 1) * LD + static_cast<std::size_t>(j - 1);
      const auto ji = static_cast<std::size_t>(j - 1) * LD + static_cast<std::size_t>(i - 1);
      // Only the lower triangle of the MATRIX is read. Writing both halves makes Q symmetric,
      // which the use of row sums as column sums below depends on.
      q[ij] = a * a;
      q[ji] = a * a;
    }
  }
  static std::array<double, MATRIX_ORDER> rows{};
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += q[static_cast<std::size_t>(i) * LD + static_cast<std::size_t>(j)];
    rows[static_cast<std::size_t>(i)] = sum;
    total += sum;
  }
  // Q is symmetric, so the column sums are the row sums.
  const double dn = n;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const auto ij = static_cast<std::size_t>(i) * LD + static_cast<std::size_t>(j);
      // After this each row and column of B sums to zero, up to rounding. For two points at
      // distance 2, Q has 0 on the diagonal and 4 beside it, the row sums are 4 and the total is
      // 8. The diagonal of B is -0.5 (0 - 2 - 2 + 2) = 1, the other elements -0.5 (4 - 2 - 2 + 2)
      // = -1.
      b_matrix[ij] = static_cast<float>(-0.5 * (q[ij] - rows[static_cast<std::size_t>(i)] / dn -
                                                rows[static_cast<std::size_t>(j)] / dn + total / (dn * dn)));
    }
  }
}

// Writes the full square, then the title, and renews the stamp last, once the content is in place.
// It runs before the diagonalization, so the MATRIX stays replaced even if a later step of the
// command fails.
int replace_matrix_by_b(int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      matrix_area.at(i, j) = b_matrix[static_cast<std::size_t>(i - 1) * LD + static_cast<std::size_t>(j - 1)];
  matrix_area.set_title_and_type(Text<24>("T-Scale: B-matrix"));
  renew_matrix_stamp();
  return put_text(OUT, "MATRIX has been replaced by B-Matrix");
}

}  // namespace

// The order of steps matters: the options and the stored order are checked before output of the
// heading, B is built before BMATRIX may overwrite its source, and C1 is touched only after the
// eigenvalue report has fixed the number of dimensions. A failure before that leaves the former C1
// as it was.
int cmd_tscale() {
  if (session_switches.help_request() != 0) return answer_help_request(TSCALE_HELP);
  const bool constant_given = named_value_given(letter_slot('C')) != 0;
  const double constant = constant_given ? named_value(letter_slot('C')) : 0.0;
  if (constant_given && put_text(OUT, "User set additive constant") != 0) return 1;
  const bool bmatrix = keyword_given("BMAT", 4) == 1;
  const bool nocompute = keyword_given("NOC", 3) == 1;
  const int similar = matrix_sense(nocompute);
  if (nocompute) {
    if (matrix_area.stored_order() < 1) {
      write_message(43, "No MATRIX stored");
      return 1;
    }
    // Reached when neither a keyword nor the stored type tells the sense of the values; reversing
    // or not reversing them would give different configurations, so the command stops.
    if (similar < 0) {
      write_message(5, "Parameter DISSIM/SIMIL needed");
      return 1;
    }
  }
  const int n = matrix_area.stored_order();
  if (n < 1) {
    write_message(43, "No MATRIX stored");
    return 1;
  }
  if (write_heading(n) != 0) return 1;
  compute_b(n, similar == 1, constant_given, constant);
  if (bmatrix && replace_matrix_by_b(n) != 0) return 1;
  // The stamp is cleared before the eigenvectors replace the former content of matrix_work, so
  // that it no longer vouches for that content.
  matrix_work.work_stamp = 0;
  if (diagonalize_symmetric_matrix(b_matrix, n, MATRIX_ORDER, matrix_work.work_values, eigenvalues) != 0)
    return 1;
  int k = 0;
  if (report_eigenvalues(std::span<float>(eigenvalues.data(), static_cast<std::size_t>(n)), n, k) != 0)
    return 1;
  // The eigenvectors are copied as they stand, without a factor from the eigenvalues, so the
  // spread of an axis in C1 does not show its share of the variance.
  for (int i = 1; i <= n; ++i)
    for (int d = 1; d <= k; ++d) c1_config.at(i, d) = matrix_work.work(i, d);
  c1_config.points = n;
  c1_config.dimensions = k;
  c1_config.kind = KIND_TSCALE;
  c1_config.title = Text<24>("T-scale dimensions");
  return put_text(OUT, ">>> Configuration stored in C1");
}

}  // namespace kav
