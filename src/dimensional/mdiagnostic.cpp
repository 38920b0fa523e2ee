// MDIAGNOSTIC: the chi-square probability plot of the squared Mahalanobis distances of the
// selected cases (a check of multivariate normality), with the chi-square quantiles and the
// incomplete gamma integral it needs; ANDREWS draws the Andrews curves of C2. Reads option_table,
// current_vlist and the work area; writes matrix_work.inversion (the covariance matrix).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dimensional/configuration_services.h"
#include "dimensional/dimensional_commands.h"
#include "kernel/coding.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr int ALLVARS_KIND = 9;
constexpr int PLOT_LINE = 50;  // the line buffer of the plot: at most 49 columns
// Largest plot height in rows, which also bounds the line buffer that probability_plot allocates.
constexpr int MOST_ROWS = 10000;
// Bounds both refinement loops of chi_square_quantile, so that neither can run on without end when
// the estimate keeps changing.
constexpr int MOST_STEPS = 1000;

constexpr std::array<std::string_view, 3> HELP{
    " MDIAGNOSTIC [vlis] PROBABILITY [PLOT=(x_char#,y_char#)]",
    " MDIAGNOSTIC [vlis] ANDREWS [PLOT=(x_char#,y_char#)] [VERTICAL]",
    " command is ALLVARS sensitive, ANDREWS requires C2",
};

// z, w and d are 0-based and sized from the case count, while mean, d2 and q are 1-based and
// fixed. The number of selected cases must therefore not exceed MCAS.
struct ProbabilityWork {
  std::vector<double> z;  // (c, k) at (k - 1) * n + c - 1, centred: each variable contiguous
  std::vector<double> w;  // [0..n-1] a row of inverse(a, .) times the centred values
  std::vector<double> d;  // [0..n-1] the squared distances being summed
  std::array<double, NVAR + 1> mean{};
  std::array<float, MCAS + 1> d2{};
  std::array<float, MCAS + 1> q{};
};
// One shared instance at file level, which keeps the fixed arrays off the stack. Its contents hold
// for a single run, and the vectors are refilled by assign each time.
ProbabilityWork probability_work;

// The covariances (divisor n) of the centred values into the inversion matrix.
void covariances(int n, int p) {
  // Expects z already centred, so a covariance is just the mean product of two columns. The upper
  // triangle is computed and mirrored, so the matrix is exactly symmetric before it is inverted.
  ProbabilityWork& pw = probability_work;
  for (int a = 1; a <= p; ++a) {
    for (int b = a; b <= p; ++b) {
      const double* za = &pw.z[static_cast<std::size_t>(a - 1) * static_cast<std::size_t>(n)];
      const double* zb = &pw.z[static_cast<std::size_t>(b - 1) * static_cast<std::size_t>(n)];
      double sum = 0.0;
      for (int c = 0; c < n; ++c) sum += za[c] * zb[c];
      const auto value = static_cast<float>(sum / n);
      matrix_work.inversion(a, b) = value;
      matrix_work.inversion(b, a) = value;
    }
  }
  matrix_work.inversion_stamp = 0;
}

// Sets the defaults of 50 by 20 first, so a command without PLOT= leaves with usable sizes. The
// two limits work differently: a width outside 5..130 stops the command, while a height is pulled
// into range, so PLOT=(60,3) draws 5 rows.
int plot_size(int& xchars, int& ychars) {
  xchars = 50;
  ychars = 20;
  if (named_value_given(letter_slot('P')) == 0) return 0;
  std::array<float, 3> values{};
  int count = 0;
  if (get_value_list(letter_slot('P'), 2, "plot=(chars_x,chars_y)", values, 2, count) != 0) return 1;
  if (check_int_range(xchars, values[1], 5, 130, "chars_x") != 0) return 1;
  ychars = std::clamp(static_cast<int>(truncate_to_int(values[2])), 5, MOST_ROWS);
  return 0;
}

// Centres the data, inverts the covariance matrix, sums the squared distance of each case, then
// plots the sorted distances against chi-square quantiles with p degrees of freedom. Points near a
// straight line speak for multivariate normality.
int probability_plot() {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, ALLVARS_KIND) != 0) return 1;
  const int p = std::clamp(static_cast<int>(current_vlist.count), 1, NVAR);
  Text<48> descriptor;
  const Text<8> name = get_var_label_descriptor(101, descriptor);
  if (put_text(APPEND, "Probability plotting WA :") != 0 || put_text(APPEND, name.shown()) != 0 ||
      put_text(APPEND, descriptor.shown()) != 0 || put_int(OUT, 1, p, 1, "N of variables ") != 0)
    return 1;
  ProbabilityWork& pw = probability_work;
  pw.z.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(p), 0.0);
  for (int k = 1; k <= p; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    double sum = 0.0;
    for (int c = 1; c <= n; ++c)
      sum += work_area.x(v, case_selection.selected_cases[static_cast<std::size_t>(c)]);
    // The mean needs a full pass over the cases before the second pass can subtract it. Centring
    // here lets both the covariances and the distances use z as it stands.
    const double mean = sum / n;
    pw.mean[static_cast<std::size_t>(k)] = mean;
    for (int c = 1; c <= n; ++c)
      pw.z[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c - 1)] =
          work_area.x(v, case_selection.selected_cases[static_cast<std::size_t>(c)]) - mean;
  }
  covariances(n, p);
  float det = 0.0f;
  // The inverse replaces the covariances in matrix_work.inversion, and the distance loops below
  // read it from there. A nonzero return ends the command before they run.
  if (invert_matrix(det, p) != 0) return 1;
  // d(c) = sum over a of z(c, a) w(c, a), w(c, a) = sum over b of z(c, b) inverse(a, b).
  pw.d.assign(static_cast<std::size_t>(n), 0.0);
  pw.w.assign(static_cast<std::size_t>(n), 0.0);
  auto column = [&](int k) { return &pw.z[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(n)]; };
  // The innermost loops run over cases, down contiguous columns of z. For one variable with values
  // 1, 2, 3, 4 the variance is 1.25 and the distances are 1.8, 0.2, 0.2, 1.8. They sum to 4, which
  // is n times p, as the divisor n implies.
  for (int a = 1; a <= p; ++a) {
    std::fill(pw.w.begin(), pw.w.end(), 0.0);
    for (int b = 1; b <= p; ++b) {
      const double s = matrix_work.inversion(a, b);
      const double* zb = column(b);
      for (int c = 0; c < n; ++c) pw.w[static_cast<std::size_t>(c)] += zb[c] * s;
    }
    const double* za = column(a);
    for (int c = 0; c < n; ++c)
      pw.d[static_cast<std::size_t>(c)] += za[c] * pw.w[static_cast<std::size_t>(c)];
  }
  for (int c = 1; c <= n; ++c)
    pw.d2[static_cast<std::size_t>(c)] = static_cast<float>(pw.d[static_cast<std::size_t>(c - 1)]);
  // Sorting drops the link between a distance and its case. The plot needs rank order alone,
  // because position i is paired with the i-th quantile.
  shell_sort_real(&pw.d2[1], n);
  const double v = p;
  // The log gamma of v/2 is the same for each quantile, so it is computed once and passed in.
  const double lng = std::lgamma(0.5 * v);
  for (int i = 1; i <= n; ++i) {
    int error = 0;
    // The probability is the midpoint of the i-th of n equal slices, so it never reaches 0 or 1,
    // where no finite quantile exists at the upper end. With n = 10 it runs from 0.05 to 0.95.
    const double q = chi_square_quantile((i - 0.5) * (1.0 / n), v, lng, error);
    if (error > 0) {
      write_message(83, "cannot compute probability");
      return 1;
    }
    pw.q[static_cast<std::size_t>(i)] = static_cast<float>(q);
  }
  int xchars = 0;
  int ychars = 0;
  if (plot_size(xchars, ychars) != 0) return 1;
  std::vector<std::string> lines(static_cast<std::size_t>(ychars) + 1);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  return draw_scatter_plot(OUT, 1, pw.q, pw.d2, xchars, n, canvas, get_plot_symbol(4), ranges, PLOT_LINE);
}

}  // namespace

// Returns the lower regularised integral P(shape, x). The caller supplies ln gamma(shape), which
// must match shape. Error 1 means a shape that is not positive, error 2 a negative x; the negated
// comparisons send NaN the same way.
double incomplete_gamma_integral(double x, double shape, double ln_gamma_shape, int& error) {
  constexpr double ACCURACY = 1.0e-8;
  constexpr double OVERFLOW = 1.0e+20;
  error = 0;
  if (!(shape > 0.0)) {
    error = 1;
    return 0.0;
  }
  if (!(x >= 0.0)) {
    error = 2;
    return 0.0;
  }
  // Leaves before the logarithm of x is taken.
  if (x == 0.0) return 0.0;
  const double factor = std::exp(shape * std::log(x) - x - ln_gamma_shape);
  // Here the continued fraction gives the upper tail, which is subtracted from 1. For shape 1 and
  // x = 2 the first two convergents are both 0.5, so the result is 1 - 2 exp(-2) * 0.5, about
  // 0.8647.
  if (x > 1.0 && x >= shape) {
    double a = 1.0 - shape;
    double b = a + x + 1.0;
    double term = 0.0;
    // Even positions hold numerators and odd positions denominators of successive convergents,
    // with the two newest in 4 and 5.
    std::array<double, 6> pn{1.0, x, x + 1.0, x * b, 0.0, 0.0};
    double gin = pn[2] / pn[3];
    for (int step = 0; step < 100000; ++step) {
      a += 1.0;
      b += 2.0;
      term += 1.0;
      const double an = a * term;
      pn[4] = b * pn[2] - an * pn[0];
      pn[5] = b * pn[3] - an * pn[1];
      if (pn[5] != 0.0) {
        const double rn = pn[4] / pn[5];
        const double dif = std::fabs(gin - rn);
        // The change must be small both absolutely and relative to the value, so a small tail is
        // not accepted too early.
        if (dif <= ACCURACY && dif <= ACCURACY * rn) return 1.0 - factor * gin;
        gin = rn;
      }
      for (int i = 0; i < 4; ++i) pn[static_cast<std::size_t>(i)] = pn[static_cast<std::size_t>(i + 2)];
      // Numerators and denominators grow without limit. Dividing all four by the same number
      // leaves their ratios unchanged and keeps them finite.
      if (std::fabs(pn[4]) >= OVERFLOW)
        for (int i = 0; i < 4; ++i) pn[static_cast<std::size_t>(i)] /= OVERFLOW;
    }
    return 1.0 - factor * gin;
  }
  double gin = 1.0;
  double term = 1.0;
  double rn = shape;
  // The series for the lower tail. In this branch x is at most 1 or below shape, so x / rn is
  // below 1 and the terms shrink from the start. For shape 1 and x = 1 the sum tends to 1.71828,
  // and times exp(-1) that gives 0.63212.
  do {
    rn += 1.0;
    term *= x / rn;
    gin += term;
  } while (term > ACCURACY);
  return gin * factor / shape;
}

// Inverts the chi-square distribution: a rough start chosen by v and p, then refinement against
// incomplete_gamma_integral. lng must be ln gamma(v/2). Failure returns -1 with error 1 for p out
// of range, 2 for v not positive, 3 for a breakdown in the refinement.
double chi_square_quantile(double p, double v, double lng, int& error) {
  constexpr double AA = 0.6931471806;
  constexpr double E = 0.0005;
  error = 1;
  if (!(p >= 0.000002 && p <= 0.999998)) return -1.0;
  error = 2;
  if (!(v > 0.0)) return -1.0;
  error = 0;
  const double xx = 0.5 * v;
  const double c = xx - 1.0;
  double ch = 0.0;
  // Start for small v or small p, from the leading term of the distribution near 0. For p = 0.05
  // and v = 2 the limit is 3.71, so this branch applies and gives 0.1; the exact quantile is
  // 0.1026. A start below E is returned unrefined.
  if (v < -1.24 * std::log(p)) {
    ch = std::pow(p * xx * std::exp(lng + xx * AA), 1.0 / xx);
    if (ch - E < 0.0) return ch;
  } else if (v <= 0.32) {
    ch = 0.4;
    const double a = std::log(1.0 - p);
    for (int step = 0; step < MOST_STEPS; ++step) {
      const double q = ch;
      const double p1 = 1.0 + ch * (4.67 + ch);
      const double p2 = ch * (6.73 + ch * (6.66 + ch));
      const double t = -0.5 + (4.67 + 2.0 * ch) / p1 - (6.73 + ch * (13.32 + 3.0 * ch)) / p2;
      ch -= (1.0 - std::exp(a + lng + 0.5 * ch + c * AA) * p2 / p1) / t;
      if (!(std::fabs(q / ch - 1.0) > 0.01)) break;
    }
  } else {
    // Wilson-Hilferty start: the cube root of chi-square over v is nearly normal. For p = 0.5 and
    // v = 2, x is 0 and ch is 1.405, against the exact 1.386. Far out in the upper tail the next
    // line replaces it by a tail formula.
    const double x = inverse_normal(static_cast<float>(p));
    const double p1 = 0.222222 / v;
    ch = v * std::pow(x * std::sqrt(p1) + 1.0 - p1, 3.0);
    if (ch > 2.2 * v + 6.0) ch = -2.0 * (std::log(1.0 - p) - c * std::log(0.5 * ch) + lng);
  }
  for (int step = 0; step < MOST_STEPS; ++step) {
    const double q = ch;
    const double p1 = 0.5 * ch;
    int gamma_error = 0;
    const double p2 = p - incomplete_gamma_integral(p1, xx, lng, gamma_error);
    // A previous step that took ch below 0 makes the integral report an error, so it ends here as
    // error 3.
    if (gamma_error != 0 || !std::isfinite(p2)) {
      error = 3;
      return -1.0;
    }
    // The probability still missing divided by the density at ch, which is the plain Newton step.
    // The terms s1 to s6 below add higher Taylor corrections to it.
    const double t = p2 * std::exp(xx * AA + lng + p1 - c * std::log(ch));
    const double b = t / ch;
    const double a = 0.5 * t - b * c;
    const double s1 = (210.0 + a * (140.0 + a * (105.0 + a * (84.0 + a * (70.0 + 60.0 * a))))) / 420.0;
    const double s2 = (420.0 + a * (735.0 + a * (966.0 + a * (1141.0 + 1278.0 * a)))) / 2520.0;
    const double s3 = (210.0 + a * (462.0 + a * (707.0 + 932.0 * a))) / 2520.0;
    const double s4 = (252.0 + a * (672.0 + 1182.0 * a) + c * (294.0 + a * (889.0 + 1740.0 * a))) / 5040.0;
    const double s5 = (84.0 + 264.0 * a + c * (175.0 + 606.0 * a)) / 2520.0;
    const double s6 = (120.0 + c * (346.0 + 127.0 * c)) / 5040.0;
    ch += t * (1.0 + 0.5 * t * s1 - b * c * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))));
    if (!std::isfinite(ch)) {
      error = 3;
      return -1.0;
    }
    // Written as a negated comparison so that a NaN ratio also ends the loop.
    if (!(std::fabs(q / ch - 1.0) > E)) break;
  }
  return ch;
}

int cmd_mdiagnostic() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP);
  // ANDREWS is the one keyword tested; without it the probability plot is drawn, whether or not
  // PROBABILITY was typed.
  if (keyword_given("ANDR", 4) == 1) return plot_andrews_curves();
  return probability_plot();
}

}  // namespace kav
