// CFIX: fits a given configuration C1, whose points are the variables of the MATRIX, to the
// MATRIX factor by factor: each dimension of C1 weights the variables, the factor it defines is
// extracted and removed. Reads c1_config, matrix_area and option_table; writes c2_config
// (CONFIG) and the MATRIX values and title (RESID).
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
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

// Works on a double-precision copy of the matrix from which one factor per C1 dimension is peeled
// off, so the stored records stay as they are until the whole fit has succeeded. The dimensions
// are taken in order, and each sees only what the earlier ones left, so reordering C1 changes the
// factors. The loadings then feed the variance bars and either a printed pattern or C2, while the
// remainder of the matrix can replace the MATRIX.
constexpr std::array<std::string_view, 5> CFIX_HELP{
    " Fits C1 to the stored MATRIX",
    " CFIX [RESID] [CONFIG]",
    " requires MATRIX and C1",
    " RESID replaces MATRIX, CONFIG replaces/stores C2",
    "",
};

constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int NOTE = 7;
constexpr int MESSAGE = -8;
constexpr int BAR_SYMBOL = 3;
constexpr double ZERO_SHARE = 1.0e-6;

}  // namespace

int cmd_cfix() {
  if (session_switches.help_request() != 0) return answer_help_request(CFIX_HELP);
  if (matrix_area.order <= 0) {
    write_message(43, "No MATRIX stored");
    return 1;
  }
  if (c1_config.dimensions <= 0 || c1_config.points <= 0) {
    write_message(43, "No C1 stored");
    return 1;
  }
  const int n = matrix_area.stored_order();
  // Dimensions of C1 beyond MXFAC take no part in the fit.
  const int k = std::min(static_cast<int>(c1_config.dimensions), MXFAC);
  if (c1_config.points != matrix_area.order) {
    write_message(86, "C1/MATRIX length do not conform");
    if (put_int(WINDOW, 1, matrix_area.order, 1, ">>> # of elements in MATRIX=") != 0) return 1;
    put_int(WINDOW, 1, c1_config.points, 1, ">>> # of variables in C1=");
    return 1;
  }
  Eigen::MatrixXd r(n, n);
  Eigen::MatrixXd c(n, k);
  for (int i = 1; i <= n; ++i) {
    // The records count from 1 and Eigen from 0, hence the shift by one.
    for (int j = 1; j <= n; ++j) r(i - 1, j - 1) = matrix_area.at(i, j);
    for (int d = 1; d <= k; ++d) c(i - 1, d - 1) = c1_config.at(i, d);
  }
  // Has to come before the extraction, since one NaN or infinity would spread through the products
  // into the factors and the residual.
  if (!r.allFinite() || !c.allFinite()) {
    write_message(83, "MATRIX or C1 holds values that are not finite numbers.");
    return 1;
  }
  if (put_int(-OUT, 1, k, 1, "Fit of the ") != 0 || put_text(-OUT, " dimensional C1 :") != 0 ||
      put_text(OUT, c1_config.title.shown()) != 0 || put_text(-OUT, std::string(15, ' ')) != 0 ||
      put_text(-OUT, " to MATRIX:") != 0 || put_text(OUT, matrix_area.title_and_type().shown()) != 0)
    return 1;
  // The rounding of REAL coefficients leaves a weighted sum that should vanish at about this
  // share of the weights' length times the largest coefficient.
  const double largest = r.cwiseAbs().maxCoeff();
  Eigen::MatrixXd f(n, k);
  for (int d = 0; d < k; ++d) {
    // For weights c, u = Rc holds the covariances of the variables with the weighted sum, and s2 =
    // c'Rc is the variance of that sum. Dividing u by the root of s2 gives the loadings.
    const Eigen::VectorXd u = r * c.col(d);
    const double s2 = c.col(d).dot(u);
    // A weight vector without positive variance on what is left defines no factor.
    if (!(s2 > ZERO_SHARE * largest * c.col(d).squaredNorm())) {
      if (put_text(MESSAGE, "<87) Zero sum in dim#") == 0 && put_int(MESSAGE, 1, d + 1, 1, "") == 0 &&
          put_text(MESSAGE, " cannot CFIX") == 0)
        finish_message(87);
      return 1;
    }
    f.col(d) = u / std::sqrt(s2);
    // For a symmetric matrix this leaves r times the current weights at zero, so a later column
    // that repeats an earlier one finds no variance and is refused above.
    r -= f.col(d) * f.col(d).transpose();
  }
  if (put_text(OUT, "% of variance explained by each factor") != 0) return 1;
  const char bar = get_plot_symbol(BAR_SYMBOL);
  double cumulative = 0.0;
  for (int d = 0; d < k; ++d) {
    // Dividing by n treats every variable as having variance 1. With n = 4 and loadings 0.8, 0.6,
    // 0.5, 0.5 the squares sum to 1.5, a share of 0.375.
    const double share = f.col(d).squaredNorm() / n;
    cumulative += share;
    // One symbol per full 5 percent of the cumulative share: 37.5 is cut to 37, and 37 / 5 gives 7
    // symbols. The clamp keeps the repeat count usable when the share is negative or far above 1.
    const int bars = std::clamp(static_cast<int>(100.0 * cumulative) / 5, 0, 100);
    if (put_int(-OUT, 1, d + 1, 1, "#") != 0 ||
        put_real(-OUT, 3, static_cast<float>(100.0 * share), 1, " : ") != 0 ||
        put_real(-OUT, 3, static_cast<float>(100.0 * cumulative), 1, "%") != 0 ||
        put_text(-OUT, "%cum |") != 0 || put_text_repeated(OUT, std::string_view(&bar, 1), bars) != 0)
      return 1;
  }
  // Row sums of squared loadings: 0.6 and 0.5 give 0.36 + 0.25 = 0.61.
  const Eigen::VectorXd h = f.rowwise().squaredNorm();
  if (keyword_given("CON", 3) == 0) {
    if (put_text(OUT, "Factor pattern (last column = communality)") != 0) return 1;
    for (int i = 1; i <= n; ++i) {
      if (put_text(-OUT, matrix_area.row_labels[static_cast<std::size_t>(i)].shown()) != 0) return 1;
      for (int d = 0; d < k; ++d)
        if (put_real(-OUT, 3, static_cast<float>(f(i - 1, d)), 1, " ") != 0) return 1;
      if (put_real(OUT, 3, static_cast<float>(h(i - 1)), 1, " | ") != 0) return 1;
    }
  } else {
    // C2 is overwritten only here, after every dimension has been accepted, so a refused fit
    // leaves the former C2 in place.
    for (int i = 1; i <= n; ++i)
      for (int d = 1; d <= k; ++d) c2_config.at(i, d) = static_cast<float>(f(i - 1, d - 1));
    const Text<24> title("CFIX " + c1_config.title.str());
    c2_config.points = n;
    c2_config.dimensions = k;
    c2_config.kind = c1_config.kind;
    c2_config.title = title;
    if (put_text(NOTE, "C2 stored") != 0) return 1;
  }
  if (keyword_given("RESI", 4) == 1) {
    // By now r is the matrix less all k factors. The copy back comes last because it destroys the
    // input of the fit.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) matrix_area.at(i, j) = static_cast<float>(r(i - 1, j - 1));
    matrix_area.set_title_and_type(Text<24>(" Resid.matrix(CFIX)"));
    renew_matrix_stamp();
    if (put_text(NOTE, "Residual MATRIX stored") != 0) return 1;
  }
  return 0;
}

}  // namespace kav
