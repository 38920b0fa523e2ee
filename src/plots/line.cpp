// LINE: a straight line y = a + b x through a cloud of points by one of six methods (resistant
// line, Tukey line, least absolute values, least squares plain, centred and orthogonal), its
// equation and quality figures, the stored residuals and fitted values and the residual
// sharpness report. Mode 0 is the command; mode n > 0 fits the n points Plot Inspect left in the
// x and y vectors. Reads current_vlist, option_table and the WA; writes $0..$9.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "plots/line_fits.h"
#include "plots/plot_commands.h"
#include "records/limits.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 13> HELP_LINES{
    " Computes a straight line through a cloud of points",
    "",
    " LINE x,y <method> [RESIDUAL{=var#}][FITTED{=var#}] [TRASH]",
    "",
    " <method> | [RLINE] [TRACE] [STEPS=maxsteps] [SHORT][Tolerance=t]",
    "          | TUKEY [STEPS=n] [SHORT]",
    "          | LAV (Least absolute value)",
    "          | LSQ",
    "          | LSQ2 ",
    "          | LSQORTHOGONAL",
    " If the y-variable is omitted, the variable set by SET YVAR is used.",
    " LINE right after LINE keeps its options: after LINE 1,2 LSQ, LINE 1,2",
    " is LSQ again (RLINE: resistant). SET OPTIONS NOREP keeps none.",
};

// Slots of the option table for FITTED, RESIDUAL, STEPS, Tolerance and YHA.
constexpr int SLOT_F = 6;
constexpr int SLOT_R = 18;
constexpr int SLOT_S = 19;
constexpr int SLOT_T = 20;
constexpr int SLOT_Y = 25;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;
// An absolute width, not scaled to the data: values nearer than this to the median count as ties,
// and a y whose H-spread is 0.0005 counts as having none.
constexpr float CLOSE = 0.001f;
// Stored in place of the fit when y has practically no spread to compare with.
constexpr float NO_FIT = -1.0e6f;
constexpr float PI = 3.14159265f;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

enum class Method { resistant, tukey, lav, lsq, lsq_center, lsq_orthogonal };

// Tested in order, so TUKEY wins over LAV and LAV over LSQ when several are given. With none of
// them the resistant line is taken.
Method method_of_keywords() {
  if (keyword_given("TUKE", 4) == 1) return Method::tukey;
  if (keyword_given("LAV", 3) == 1) return Method::lav;
  if (keyword_given("LSQ", 3) == 1) {
    // The longer forms are looked for once LSQ itself has matched. Without either, it is the plain
    // least squares line.
    if (keyword_given("LSQ2", 4) == 1) return Method::lsq_center;
    if (keyword_given("LSQO", 4) == 1) return Method::lsq_orthogonal;
    return Method::lsq;
  }
  return Method::resistant;
}

// "ylabel = b * xlabel + a" (or " - |a|"), b and a in format 9.
int print_line_equation(int channel, std::string_view heading, const Text<8>& x_label, const Text<8>& y_label,
                        float b, float a) {
  if (put_text(-channel, heading) != 0 || put_text(-channel, trimmed_copy(y_label.shown())) != 0 ||
      put_real(-channel, 9, b, 1, " = ") != 0 || put_text(-channel, " * ") != 0 ||
      put_text(-channel, trimmed_copy(x_label.shown())) != 0)
    return 1;
  // The sign is printed apart from the number: a = -2.5 gives " - " and 2.5. A negative zero goes
  // with " + ".
  if (!std::signbit(a) || a == 0.0f) return put_real(channel, 9, a, 1, " + ");
  return put_real(channel, 9, std::fabs(a), 1, " - ");
}

// The resistant correlation and the spreads of the resistant line are taken in double: the
// differences of values near the ends of the float range lie past it.
float resistant_correlation(const std::vector<float>& x, const std::vector<float>& y) {
  const int n = static_cast<int>(x.size());
  const double ma = median_of(y);
  const double mb = median_of(x);
  float count = 0.0f;
  for (int i = 0; i < n; ++i) {
    const double a = y[at(i)];
    const double b = x[at(i)];
    // Counts the points in the two quadrants where x and y lie on the same side of their medians.
    // A point close to either median adds a half, and points in the other two quadrants add
    // nothing.
    if ((a > ma && b > mb) || (a < ma && b < mb)) {
      count += 1.0f;
    } else if (std::fabs(b - mb) < CLOSE || std::fabs(a - ma) < CLOSE) {
      count += 0.5f;
    }
  }
  // Turns the share of agreeing points into -1..1: 10 of 10 give 1, 5 of 10 give 0, none gives -1,
  // and 8 of 10 give about 0.81.
  return std::sin(PI * (count / static_cast<float>(n) - 0.5f));
}

// The H-spread of values (copied): the upper hinge less the lower.
double h_spread(std::vector<double> values) {
  const int n = static_cast<int>(values.size());
  // Without values there are no hinges to index, so the spread is 0.
  if (n == 0) return 0.0;
  std::sort(values.begin(), values.end());
  // Each hinge is the mean of two order statistics, which may be the same one. For n = 9, f is 5
  // and g is 2, giving the 7th value less the 3rd; for n = 8 it is the mean of the 6th and 7th
  // less the mean of the 2nd and 3rd.
  const int f = (n + 1) / 2;
  const int g = f / 2;
  // Takes ranks counted from 1, while the vector counts from 0.
  const auto mean_at = [&values](int i, int j) { return 0.5 * (values[at(i - 1)] + values[at(j - 1)]); };
  return mean_at(n + 1 - (f - g), n - g) - mean_at(g + 1, f - g);
}

// What a fit hands back to cmd_line: the title for the descriptor of stored variables, and the
// line itself, rounded for print and in double for the fitted values.
struct LineResult {
  std::string title;
  float b = 0.0f;
  float a = 0.0f;
  // The line as computed, for the fitted values and residuals: the resistant line's double,
  // which may lie past the float range where the fitted values do not; else b and a.
  double whole_b = 0.0;
  double whole_a = 0.0;
  // Set by the resistant and least squares fits. The Tukey and least absolute values fits leave it
  // false, and cmd_line then works from b and a.
  bool whole = false;
};

// Fits and prints the line, then its half-slope ratio with a verdict, then the resistant
// correlation and the fit. The figures go to real results 3 (correlation), 4 (half-slope ratio)
// and 5 (fit).
int resistant(int channel, const std::vector<float>& x, const std::vector<float>& y, const Text<8>& xl,
              const Text<8>& yl, LineResult& out) {
  out.title = "Resistant line";
  int steps = 50;
  if (get_int_option(SLOT_S, OPTION_DEFAULT, 1, 50, 1, 500, "STEPS", steps) != 0) return 1;
  float tolerance = 0.001f;
  if (get_real_option(SLOT_T, OPTION_DEFAULT, 0, 0.001f, 0.0f, 0.0f, "Tolerance", tolerance) != 0) return 1;
  ResistantFit fit;
  if (fit_resistant_line(channel, x, y, steps, tolerance, keyword_given("TRAC", 4) == 1, fit) != 0) return 1;
  // Data that allow no line are reported through fit.code and not through the return value, so
  // both codes must be tested before the line is used.
  if (fit.code == LINE_ALL_X_EQUAL) {
    write_message(83, "All x-values equal. No line possible.");
    return 1;
  }
  if (fit.code == LINE_SPLIT_TOO_UNEVEN) {
    write_message(83, "Split too uneven for resistant line.");
    return 1;
  }
  // The narrowed pair is for print and for the results; the double pair is kept for the fitted
  // values.
  out.b = narrowed_real(fit.b);
  out.a = narrowed_real(fit.a);
  out.whole_b = fit.b;
  out.whole_a = fit.a;
  out.whole = true;
  if (print_line_equation(channel, "Resistant line (median of thirds): ", xl, yl, out.b, out.a) != 0)
    return 1;
  // Without a middle third there are no two half slopes to compare, so 0 is stored and no verdict
  // is printed.
  if (!fit.middle_third) {
    if (put_text(channel, "Half-slope-ratio not computed (no middle third)") != 0) return 1;
    work_area.result_reals[4] = 0.0f;
  } else {
    const float hsr = narrowed_real(fit.hsr);
    if (put_real(-channel, 9, hsr, 1, "Half-slope-ratio ") != 0 ||
        put_real(-channel, 9, narrowed_real(fit.hsr1), 1, " (HSR1 ") != 0 || put_text(channel, ")") != 0)
      return 1;
    work_area.result_reals[4] = hsr;
    // The verdict goes by hsr1, not by the stored ratio: 0.3 is inappropriate, 0.7 may be
    // inappropriate, and 0.9 or more is appropriate. SHORT leaves it out.
    if (keyword_given("SHO", 3) == 0) {
      std::string_view verdict = ">>> Linear fit is appropriate";
      if (std::signbit(fit.hsr1) && fit.hsr1 != 0.0) {
        verdict = ">>> Watch out: Half slope ratio is negative";
      } else if (fit.hsr1 < 0.5) {
        verdict = ">>> Linear fit inappropriate: try reexpression of X and/or Y";
      } else if (fit.hsr1 < 0.9) {
        verdict = ">>> Linear fit may be inappropriate";
      }
      if (put_text(channel, verdict) != 0) return 1;
    }
  }
  const float rc = resistant_correlation(x, y);
  std::vector<double> e(x.size());
  // Residuals from the line in double, for the spread alone. cmd_line computes those that are
  // stored.
  for (std::size_t i = 0; i < x.size(); ++i) e[i] = y[i] - (fit.a + fit.b * x[i]);
  const double hy = h_spread(std::vector<double>(y.begin(), y.end()));
  float value = 0.0f;
  // Guards the division below: a y whose middle half hardly varies gives no usable ratio.
  if (hy < CLOSE) {
    value = NO_FIT;
    if (put_text(channel, "Fit cannot be computed.") != 0 ||
        put_real(channel, 9, rc, 1, " Resistant correlation = ") != 0)
      return 1;
  } else {
    // Compares the spread left around the line with the spread of y: residuals with an H-spread of
    // 2 against 10 for y give a fit of 0.8.
    const double q = h_spread(e) / hy;
    // The residuals spread more than y itself. Question marks are printed, and the stored fit
    // stays 0.
    if (q > 1.0) {
      if (put_text(-channel, "Fit= ???") != 0) return 1;
    } else {
      value = static_cast<float>(1.0 - q);
      if (put_real(-channel, 9, value, 1, "Fit = ") != 0) return 1;
    }
    if (put_real(channel, 9, rc, 1, " Resistant correlation = ") != 0) return 1;
  }
  work_area.result_reals[3] = rc;
  work_area.result_reals[5] = value;
  return 0;
}

// The three least squares lines share this path. They differ in the kind passed to the fit, the
// heading and title, and the centre, which is filled in for LSQ2 alone.
int lsq(int channel, Method method, int mode, const std::vector<float>& x, const std::vector<float>& y,
        const Text<8>& xl, const Text<8>& yl, LineResult& out) {
  float xc = 0.0f;
  float yc = 0.0f;
  int kind = 1;
  std::string_view heading = "Least Squares Line: ";
  out.title = "Least squares";
  if (method == Method::lsq_center) {
    kind = 0;
    out.title = "Least squares (center)";
    heading = "Least Squares Line (center): ";
    float minimum = 0.0f;
    float maximum = 0.0f;
    // The medians kept for the listed variables; points Plot Inspect shows from other columns
    // (a re-expression, residuals) are centred on their own medians.
    if (mode == 0 || plot_inspect_words.axes_show_loaded_columns != 0) {
      get_var_summary(current_vlist.variables[1], minimum, maximum, xc);
      get_var_summary(current_vlist.variables[2], minimum, maximum, yc);
    } else {
      xc = median_of(x);
      yc = median_of(y);
    }
  } else if (method == Method::lsq_orthogonal) {
    kind = 2;
    out.title = "Orthogonal LSQ";
    heading = "Orthogonal least Squares Line: ";
  }
  float r = 0.0f;
  double sse = 0.0;
  // Fills both the rounded b and a and their double forms, so whole can be set for all three
  // kinds.
  if (fit_lsq_line(kind, x, y, xc, yc, out.b, out.a, r, sse, out.whole_b, out.whole_a) != 0) return 1;
  out.whole = true;
  if (print_line_equation(channel, heading, xl, yl, out.b, out.a) != 0) return 1;
  const auto n = static_cast<double>(x.size());
  // The average residual divides by n and the standard error by n - 2: with sse 32 and n 10 they
  // are about 1.79 and 2. cmd_line has already refused fewer than 4 points, so the divisor is at
  // least 2.
  const float error = narrowed_real(std::sqrt(sse / (n - 2.0)));
  if (put_real(-channel, 9, r, 1, "r = ") != 0 || put_real(-channel, 9, r * r, 1, " R2 = ") != 0 ||
      put_real(-channel, 8, narrowed_real(std::sqrt(sse / n)), 1, " Av. residual = ") != 0 ||
      put_real(channel, 8, error, 1, " St. err= ") != 0)
    return 1;
  // The meaning of a result slot depends on the method: slot 4 holds the standard error here and
  // the half-slope ratio after a resistant line.
  work_area.result_reals[3] = r;
  work_area.result_reals[4] = error;
  work_area.result_reals[5] = r * r;
  return 0;
}

// Runs the chosen fit, which prints its own equation and quality figures and leaves the line in
// out. A return of 1 means that out must not be used.
int fit_line(int mode, int channel, const std::vector<float>& x, const std::vector<float>& y,
             const Text<8>& xl, const Text<8>& yl, LineResult& out) {
  const Method method = method_of_keywords();
  switch (method) {
    // This case prints the equation but puts no quality figures of its own into the results.
    case Method::tukey: {
      out.title = "Tukey line (iterated) ";
      int steps = 10;
      if (get_int_option(SLOT_S, OPTION_DEFAULT, 1, 10, 1, 100, "STEPS", steps) != 0) return 1;
      if (fit_tukey_line(channel, x, y, steps, keyword_given("SHO", 3) == 1, out.b, out.a) != 0) return 1;
      return print_line_equation(channel, out.title, xl, yl, out.b, out.a);
    }
    case Method::lav: {
      out.title = "Least abs. Value";
      float sum = 0.0f;
      int iterations = 0;
      std::vector<float> r;
      // The call takes a before b, the reverse of the Tukey and least squares fits. Both are
      // floats, so a swap would compile without complaint.
      if (fit_lav_line(x, y, sum, out.a, out.b, r, iterations) != 0) return 1;
      if (print_line_equation(channel, "Least Absolute Values line:", xl, yl, out.b, out.a) != 0) return 1;
      if (put_int(channel, 8, iterations, 1, "# of iterations ") != 0) return 1;
      // Here slot 3 holds the sum that the fit returns, not a correlation, and the iteration count
      // goes to integer result 5.
      work_area.result_reals[3] = sum;
      work_area.result_ints[5] = iterations;
      return 0;
    }
    case Method::resistant:
      return resistant(channel, x, y, xl, yl, out);
    default:
      return lsq(channel, method, mode, x, y, xl, yl, out);
  }
}

}  // namespace

// The singular of the work area's naming word k (the part before "/" when it holds one).
std::string naming_singular(int k) {
  // A word such as "case/cases" gives "case"; a word without a slash comes back whole.
  std::string word = trimmed_copy(work_area.naming_word(k).view());
  const std::size_t slash = word.find('/');
  return slash == std::string::npos ? word : word.substr(0, slash);
}

namespace {}  // namespace

// Gets the points, fits and prints the line, and then works out fitted values and residuals if
// something needs them. Mode 0 fetches the listed pair and fills both labels; another mode takes
// the points from Plot Inspect and uses the labels as the caller passed them.
int cmd_line(int mode, int channel, Text<8>& x_label, Text<8>& y_label) {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  std::vector<float> x;
  std::vector<float> y;
  int vx = 0;
  int vy = 0;
  if (mode == 0) {
    // A list of one variable is completed with the default y. The shared list itself is changed,
    // because later code reads variables 1 and 2 from it.
    if (current_vlist.count == 1 && session_settings.y_variable != 0) {
      current_vlist.variables[2] = session_settings.y_variable;
      current_vlist.count = 2;
    }
    if (fetch_line_pair(vx, vy, x, y) != 0) return 1;
    if (item_text(-channel, ITEM_LABEL_DESCRIPTOR, vx) != 0 ||
        put_text(-channel, " (" + naming_singular(3) + ") ") != 0 ||
        item_text(-channel, ITEM_LABEL_DESCRIPTOR, vy) != 0 ||
        put_text(channel, " (" + naming_singular(4) + ")") != 0)
      return 1;
    x_label = get_var_label(vx);
    y_label = get_var_label(vy);
  } else {
    vx = current_vlist.variables[1];
    vy = current_vlist.variables[2];
    take_plot_points(mode, x, y);
  }
  const int n = static_cast<int>(x.size());
  // Tested for both sources of points before any fit, which also keeps the n - 2 in the standard
  // error positive.
  if (n < 4) {
    write_message(83, "Number of cases too small.");
    return 1;
  }
  LineResult fit;
  if (fit_line(mode, channel, x, y, x_label, y_label, fit) != 0) return 1;
  // -1 means that the variable was not asked for, and the tests below look for 0 or more. These
  // options are read after the fit, so a bad number stops the command when the equation has
  // already been printed.
  int residual_var = -1;
  int fitted_var = -1;
  if (get_int_option(SLOT_R, OPTION_KEYWORD, 1, 0, 1, NVAR, "RES", residual_var) != 0) return 1;
  if (get_int_option(SLOT_F, OPTION_KEYWORD, 1, 0, 1, NVAR, "FIT", fitted_var) != 0) return 1;
  // YHA is another way to ask for the fitted values and is looked up only when FITTED was not
  // given.
  if (fitted_var < 0 && get_int_option(SLOT_Y, OPTION_KEYWORD, 1, 0, 1, NVAR, "YHA", fitted_var) != 0)
    return 1;
  const bool trash = keyword_given("TRAS", 4) == 1;
  std::vector<float> fitted(at(n));
  std::vector<float> residuals(at(n));
  // Worked out when a variable is to be stored, when Plot Inspect will use them, or for the TRASH
  // report. Otherwise the scratch vectors are left untouched.
  if (residual_var >= 0 || fitted_var >= 0 || mode > 0 || trash) {
    // In double: the line through values near the ends of the float range can lie past it where
    // its fitted values do not. A residual is the value less the fitted value as stored.
    for (int i = 0; i < n; ++i) {
      const double f = fit.whole ? fit.whole_a + fit.whole_b * x[at(i)]
                                 : static_cast<double>(fit.a) + static_cast<double>(fit.b) * x[at(i)];
      fitted[at(i)] = narrowed_real(f);
      // Subtracting the rounded fitted value, not f, makes the stored pair add up to y again,
      // apart from the rounding of the residual.
      residuals[at(i)] = narrowed_real(y[at(i)] - static_cast<double>(fitted[at(i)]));
    }
    // A fitted value or residual past the float range is never stored or handed on.
    const auto finite = [](const std::vector<float>& v) {
      return std::all_of(v.begin(), v.end(), [](float value) { return std::isfinite(value); });
    };
    // Tested before the copy, so a refusal leaves the scratch vectors as they were, and the line
    // is not put into the results either.
    if (!finite(fitted) || !finite(residuals)) {
      write_message(83, "Fitted values or residuals beyond the range of numbers: not stored.");
      return 1;
    }
    // Fitted values go to work1 and residuals to analysis_values, both starting at index 1, while
    // the local vectors start at 0.
    std::copy(fitted.begin(), fitted.end(), scratch_vectors.work1.begin() + 1);
    std::copy(residuals.begin(), residuals.end(), scratch_vectors.analysis_values.begin() + 1);
  }
  if (trash && report_residual_sharpness(channel, 8, residuals) != 0) return 1;
  // New variables are made by the command alone. In the other modes the values are just left in
  // the scratch vectors.
  if (mode == 0 && (residual_var >= 0 || fitted_var >= 0)) {
    std::string descriptor =
        trimmed_copy(fit.title) + " " + trimmed_copy(x_label.view()) + " on " + trimmed_copy(y_label.view());
    // The descriptor is cut to 48 characters, so long labels lose their end.
    if (descriptor.size() > 48) descriptor.resize(48);
    int length = 0;
    int type = 0;
    int tie = 0;
    // The new variables take their length, without its sign, and their tie from the x variable.
    get_var_info(vx, length, type, tie);
    std::vector<float> values(at(n) + 1, 0.0f);
    std::vector<ResultVariable> results;
    if (residual_var >= 0) {
      std::copy(residuals.begin(), residuals.end(), values.begin() + 1);
      results.push_back(
          case_result_variable(residual_var, values, n, std::abs(length), descriptor, "Residual", 1, tie, 1));
    }
    if (fitted_var >= 0) {
      std::copy(fitted.begin(), fitted.end(), values.begin() + 1);
      results.push_back(
          case_result_variable(fitted_var, values, n, std::abs(length), descriptor, "Fitted", 1, tie, 1));
    }
    // Both variables go in one call, the residual first when it was asked for.
    if (store_results(results) != 0) return 1;
    std::size_t next = 0;
    // Takes over the numbers found in the results after storing. The index moves on only past a
    // residual, so fitted values stored alone are found at 0.
    if (residual_var >= 0) residual_var = results[next++].v;
    if (fitted_var >= 0) fitted_var = results[next].v;
  }
  // Reached only when every step has succeeded. The slope comes first and the intercept second,
  // and a variable that was not asked for is reported as -1.
  work_area.result_reals[1] = fit.b;
  work_area.result_reals[2] = fit.a;
  work_area.result_ints[1] = residual_var;
  work_area.result_ints[2] = fitted_var;
  work_area.result_ints[3] = vy;
  work_area.result_ints[4] = vx;
  return 0;
}

}  // namespace kav
