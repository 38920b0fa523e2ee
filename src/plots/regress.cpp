// REGRESS (code 115): multiple linear regression of one dependent variable on up to 99
// independent ones by iteratively reweighted least squares with biweight weights (a weighted
// modified Gram-Schmidt sweep per iteration), with its trace, the stored residuals, fitted values
// and coefficients and the residual sharpness report. Reads current_vlist, option_table and the
// WA; writes $0..$4 and $6..$9.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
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
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 11> HELP_LINES{
    "",
    " Perform Multiple biweight regression",
    " REGRESS vlist [Y=yvar#]*)",
    "               [NOCONSTANT] [CUTOFF=val] [EPSI=v] ",
    "               [MAXITERATIONS=num] [TRACE {FULL}]",
    "               [TRASH]",
    "               [RESIDUALS{=v#}] [FITTED{=v#}] ",
    "               [BCOEFFS{=v#}]",
    "",
    " You may use SET YVAR=var#.",
    " *) Obsolete form REGRESS vdep,vlist <options>",
};

// Each slot is the place of its letter in the alphabet (B = 2, C = 3, Y = 25) and indexes
// option_table.value.
constexpr int SLOT_B = 2;
constexpr int SLOT_C = 3;
constexpr int SLOT_E = 5;
constexpr int SLOT_F = 6;
constexpr int SLOT_M = 13;
constexpr int SLOT_R = 18;
constexpr int SLOT_Y = 25;
constexpr int MOST_COLUMNS = 99;
// Compared with a column's weighted sum of squares as it stands, not relative to the data, so very
// small-valued variables can fall below it and be left out of the sweep.
constexpr double SMALL_NORM = 1.0e-5;
// Stored as the fit when the dependent's hinges coincide and no ratio can be formed.
constexpr float NO_FIT = -1.0e6f;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

std::string label_of(int v) {
  return get_var_label(v).shown();
}

// Returns 1 so that callers can end with it directly, after printing which variable was at fault.
int bad_list() {
  write_message(128, "Bad variable list for REGRESS");
  return 1;
}

// " LABEL(v#) " composed on the line (label of 8 characters, var# in format code 1).
int put_variable(int channel, int v) {
  // A negative channel number keeps the line open for more text; a later call with a positive one
  // completes it.
  const int append = -std::abs(channel);
  if (put_text(append, label_of(v)) != 0 || put_int(append, 1, v, 1, "(") != 0) return 1;
  return put_text(append, ") ");
}

std::string command_text() {
  return trimmed_copy(command_line.text.view());
}

std::string cut(std::string text) {
  if (text.size() > 48) text.resize(48);
  return text;
}

// A stored-variable request: R= gives the var#, the keyword alone the first free one; -1 none.
int stored_request(int slot, std::string_view keyword, int& v) {
  // Callers test for v >= 0, so 0 is a real request. R=12 gives 12, RES alone gives 0, and neither
  // leaves -1; an R= number outside 1..NVAR returns nonzero.
  v = -1;
  if (named_value_given(slot) != 0) return check_int_range(v, option_table.value[at(slot)], 1, NVAR, keyword);
  if (keyword_given(keyword, 3) == 1) v = 0;
  return 0;
}

int run() {
  // The independent variables, then the dependent one.
  std::vector<int> independents;
  int dependent = 0;
  // A Y= option overrides the session's setting. If both leave 0, the first variable of the list
  // is the dependent: the list 5,7,9 then regresses 5 on 7 and 9, the same as Y=5 with the list
  // 7,9.
  int yvar = session_settings.y_variable;
  if (named_value_given(SLOT_Y) != 0 &&
      check_int_range(yvar, option_table.value[at(SLOT_Y)], 1, NVAR, "YVAR=") != 0)
    return 1;
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty.");
    return 1;
  }
  int first = 1;
  if (yvar != 0) {
    dependent = yvar;
  } else {
    dependent = current_vlist.variables[1];
    first = 2;
  }
  for (int k = first; k <= current_vlist.count; ++k) {
    const int v = current_vlist.variables[at(k)];
    // A repeated variable is refused, since the sweep would reduce its second column to zero and
    // leave that coefficient at 0.
    if (std::find(independents.begin(), independents.end(), v) != independents.end()) {
      if (put_text(-1, naming_singular(3) + " " + naming_singular(1) + " " +
                           trimmed_copy(get_var_label(v).view()) + " found more than once") != 0 ||
          end_pending_line(1) != 0)
        return 1;
      return bad_list();
    }
    independents.push_back(v);
  }
  // A dependent among its own predictors would be fitted exactly by itself.
  if (std::find(independents.begin(), independents.end(), dependent) != independents.end()) {
    if (put_text(1, naming_singular(4) + " " + naming_singular(1) + " " +
                        trimmed_copy(get_var_label(dependent).view()) + " " + " also specified as " +
                        naming_singular(3) + " " + naming_singular(1)) != 0)
      return 1;
    return bad_list();
  }
  // The dependent is added last and checked together with the independents. Places count from 1,
  // hence the increment before each store.
  VariableList list;
  for (int v : independents) list.variables[at(++list.count)] = v;
  list.variables[at(++list.count)] = dependent;
  if (list.count > NVAR) {
    write_message(66, "Too many variables in regression list");
    return 1;
  }
  int n = 0;
  int total = 0;
  if (check_analysis_variables(list, n, total, 0) != 0) return 1;
  float c = 4.0f;
  float epsilon = 0.01f;
  if (get_real_option(SLOT_C, OPTION_DEFAULT, 0, 4.0f, 0.0f, 0.0f, "CUTOFF", c) != 0) return 1;
  if (get_real_option(SLOT_E, OPTION_DEFAULT, 0, 0.01f, 0.0f, 0.0f, "EPSI", epsilon) != 0) return 1;
  int trace = 0;
  if (keyword_given("TRAC", 4) == 1) trace = keyword_given("FUL", 3) == 1 ? 2 : 1;
  int maxit = 999;
  // The sign is dropped, so M=-20 allows 20 steps. With M=0 the loop does not run: the
  // coefficients stay 0 and the residuals are the dependent's own values.
  if (named_value_given(SLOT_M) != 0) maxit = std::abs(truncate_to_int(option_table.value[at(SLOT_M)]));
  if (put_text(-1, "Multiple biweight regression") != 0 || put_text(-1, ":") != 0 ||
      put_real(-1, 5, c, 1, " C= ") != 0 || put_real(1, 5, epsilon, 1, " epsi=") != 0)
    return 1;
  Text<48> descriptor;
  const Text<8> dependent_label = get_var_label_descriptor(dependent, descriptor);
  if (put_text(-1, naming_singular(4) + " " + std::string(dependent_label.shown())) != 0 ||
      put_int(-1, 1, dependent, 1, "(") != 0 || put_text(-1, ") ") != 0 ||
      put_text(1, std::string(descriptor.shown())) != 0)
    return 1;
  // The constant takes one of the 99 columns, so 99 independents fit only with NOCONSTANT.
  const bool constant = keyword_given("NOC", 3) == 0;
  const int p = static_cast<int>(independents.size()) + (constant ? 1 : 0);
  if (p > MOST_COLUMNS) {
    write_message(66, "Too many variables in regression list");
    return 1;
  }
  // Columns z[0..p] of n values; z[p] the dependent, which the sweeps turn into the residuals.
  std::vector<std::vector<double>> z(at(p) + 1, std::vector<double>(at(n)));
  std::vector<float> yvalues(at(n));
  for (int i = 0; i < n; ++i) {
    const int cs = case_selection.selected_cases[at(i + 1)];
    int column = 0;
    // With a constant, column 0 is all ones and every independent moves up by one; the later
    // "constant ? 1 : 0" offsets undo this shift.
    if (constant) z[at(column++)][at(i)] = 1.0;
    for (int v : independents) z[at(column++)][at(i)] = work_area.x(v, cs);
    yvalues[at(i)] = work_area.x(dependent, cs);
    z[at(p)][at(i)] = yvalues[at(i)];
  }
  // Column 0 of a constant is all ones and passes, so the index into independents never falls
  // below 0.
  for (int k = 0; k <= p; ++k) {
    if (!all_finite(std::vector<float>(z[at(k)].begin(), z[at(k)].end()).data(), n))
      return refuse_non_finite(k == p ? dependent : independents[at(k - (constant ? 1 : 0))]);
  }
  // t[row][column]: every column as a combination of the columns as first filled.
  std::vector<std::vector<double>> t(at(p), std::vector<double>(at(p) + 1, 0.0));
  for (int k = 0; k < p; ++k) t[at(k)][at(k)] = 1.0;
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += std::fabs(z[at(p)][at(i)]);
  // The first scale is the mean absolute value of the dependent itself, before anything is fitted.
  s /= n;
  std::vector<double> w(at(n));
  double sar = 0.0;
  int iterations = 0;
  bool ran_out = true;
  for (int iter = 1; iter <= maxit; ++iter) {
    iterations = iter;
    // A zero scale means every residual is zero, so the fit is exact; going on would divide 0 by 0
    // in the weights.
    if (s == 0.0) {
      sar = 0.0;
      ran_out = false;
      break;
    }
    for (int i = 0; i < n; ++i) {
      // Biweight: with c = 4 and s = 1 a residual of 2 gives u = 0.5, v = 0.75 and weight 0.5625.
      // From 4 upward the min makes the weight 0, so the case has no say in this step.
      const double u = z[at(p)][at(i)] / (s * c);
      const double v = 1.0 - std::min(u * u, 1.0);
      w[at(i)] = v * v;
    }
    // Each column is swept out of all later ones, the dependent being the last. The columns are
    // not refilled between iterations: the next weights work on the columns already swept, and t
    // accumulates the total change.
    for (int k = 0; k < p; ++k) {
      double d = 0.0;
      for (int i = 0; i < n; ++i) d += z[at(k)][at(i)] * z[at(k)][at(i)] * w[at(i)];
      // A column with almost no weighted length, for instance one that earlier columns already
      // explain, is passed over in this step; dividing by d would blow up rounding errors.
      if (d < SMALL_NORM) continue;
      for (int j = k + 1; j <= p; ++j) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) sum += z[at(k)][at(i)] * w[at(i)] * z[at(j)][at(i)];
        const double f = sum / d;
        for (int i = 0; i < n; ++i) z[at(j)][at(i)] -= f * z[at(k)][at(i)];
        // The same subtraction must be made on t as on z, or the coefficients would no longer
        // match the residuals.
        for (int row = 0; row < p; ++row) t[at(row)][at(j)] -= f * t[at(row)][at(k)];
      }
    }
    sar = 0.0;
    for (int i = 0; i < n; ++i) sar += std::fabs(z[at(p)][at(i)]);
    // s * n is the previous sum of absolute residuals, so this tests the relative change. From
    // 100.5 to 100 it is 0.005, which stops at the default epsilon of 0.01. The zero test comes
    // first to avoid a division by zero.
    if (sar == 0.0 || std::fabs(1.0 - s * n / sar) < epsilon) {
      ran_out = false;
      break;
    }
    s = sar / n;
    // Placed after the convergence test, so the step that ends the loop is not traced; its figures
    // appear in the final report.
    if (trace >= 1) {
      if (put_int(-1, 6, iter, 1, "** Trace at step#") != 0 ||
          put_real(1, 8, narrowed_real(sar), 1, " SAR = ") != 0)
        return 1;
      if (trace == 2) {
        if (constant && put_real(1, 8, narrowed_real(-t[0][at(p)]), 1, "Constant ") != 0) return 1;
        for (std::size_t k = 0; k < independents.size(); ++k) {
          const std::size_t row = k + (constant ? 1 : 0);
          if (put_variable(-1, independents[k]) != 0 ||
              put_real(1, 1, narrowed_real(-t[row][at(p)]), 1, " ") != 0)
            return 1;
        }
      }
    }
  }
  // Running out of steps is not an error: the last step's coefficients and residuals are still
  // reported and stored.
  if (ran_out) {
    iterations = maxit;
    if (put_int(-1, 6, maxit, 1, "Minimum not achieved. Maxit reached=") != 0) return 1;
  }
  // Element 0 is unused. With a constant, element 1 is the constant and the independents start at
  // 2.
  std::vector<float> coefficients(at(p) + 1, 0.0f);
  // + 0.0 turns the -0 of a coefficient without weight into 0.
  for (int k = 0; k < p; ++k) coefficients[at(k + 1)] = narrowed_real(-t[at(k)][at(p)] + 0.0);
  if (constant) {
    if (put_real(1, 8, coefficients[1], 1, "Constant ") != 0) return 1;
  } else if (put_text(1, "No constant option selected") != 0) {
    return 1;
  }
  for (std::size_t k = 0; k < independents.size(); ++k) {
    const int v = independents[k];
    Text<48> d;
    get_var_label_descriptor(v, d);
    if (put_variable(-1, v) != 0 || put_real(-1, 1, coefficients[k + 1 + (constant ? 1 : 0)], 1, " ") != 0 ||
        put_text(1, " :" + trimmed_copy(d.shown())) != 0)
      return 1;
  }
  std::vector<float> residuals(at(n) + 1, 0.0f);
  std::vector<float> fits(at(n) + 1, 0.0f);
  for (int i = 0; i < n; ++i) {
    residuals[at(i + 1)] = narrowed_real(z[at(p)][at(i)]);
    // The fitted value is y minus the residual, which avoids multiplying the coefficients out
    // again.
    fits[at(i + 1)] = narrowed_real(static_cast<double>(yvalues[at(i)]) - z[at(p)][at(i)]);
  }
  int residual_var = -1;
  int fitted_var = -1;
  int coefficient_var = -1;
  // All three requests are checked before anything is stored, so a bad variable number leaves no
  // partial set of results.
  if (stored_request(SLOT_R, "RES", residual_var) != 0 || stored_request(SLOT_F, "FIT", fitted_var) != 0 ||
      stored_request(SLOT_B, "BCO", coefficient_var) != 0)
    return 1;
  int length = 0;
  int type = 0;
  int tie = 0;
  // The tie of the first listed variable goes to the residuals and fitted values, which run by
  // case; the coefficients run by column and get 0.
  get_var_info(current_vlist.variables[1], length, type, tie);
  const std::string from = cut("from:" + command_text());
  std::vector<ResultVariable> results;
  if (residual_var >= 0)
    results.push_back(case_result_variable(residual_var, residuals, n, total, from, "Resid", 1, tie, 1));
  if (fitted_var >= 0)
    results.push_back(case_result_variable(fitted_var, fits, n, total, from, "Predict", 1, tie, 1));
  if (coefficient_var >= 0)
    results.push_back(result_variable(coefficient_var, coefficients, p,
                                      cut("Regression coefficients:" + command_text()), "BCoeff", 1, 0, 1));
  // A value past the float range is never stored in the work area.
  for (const ResultVariable& r : results) {
    if (!std::all_of(r.values.begin() + 1, r.values.end(), [](float v) { return std::isfinite(v); })) {
      write_message(83, trimmed_copy(r.label) + " beyond the range of numbers: not stored.");
      return 1;
    }
  }
  if (store_results(results) != 0) return 1;
  {
    // The results lie in the order they were pushed, and next advances only for those requested.
    // With only FITTED and BCOEFFS, result 0 belongs to fitted_var and result 1 to
    // coefficient_var; each receives the variable number held in its result.
    std::size_t next = 0;
    for (int* v : {&residual_var, &fitted_var, &coefficient_var})
      if (*v >= 0) *v = results[next++].v;
  }
  std::vector<float> sorted_residuals(residuals.begin() + 1, residuals.end());
  float lower = 0.0f;
  float upper = 0.0f;
  hinges(0, yvalues.data(), n, lower, upper);
  // The spreads in double: the gap of two hinges near the ends of the float range lies past it.
  const double dependent_spread = static_cast<double>(upper) - lower;
  float fit = NO_FIT;
  if (dependent_spread == 0.0) {
    if (put_text(1, "Fit cannot be computed.") != 0) return 1;
  } else {
    hinges(0, sorted_residuals.data(), n, lower, upper);
    // One minus the ratio of the hinge spreads: 2 for the residuals against 10 for the dependent
    // gives 0.8. Residuals spread wider than the dependent make it negative.
    fit = narrowed_real(1.0 - (static_cast<double>(upper) - lower) / dependent_spread);
    if (put_real(-1, 5, fit, 1, "Fit ") != 0) return 1;
  }
  if (put_int(-1, 6, iterations, 1, " # iterations =") != 0) return 1;
  if (ran_out && put_text(-1, " (maxit reached) ") != 0) return 1;
  if (put_real(1, 8, narrowed_real(sar), 1, " SAR=") != 0) return 1;
  if (keyword_given("TRAS", 4) == 1) {
    if (n < 3) {
      if (put_text(1, ">>> TRASH needs 3 or more cases.") != 0) return 1;
    } else if (report_residual_sharpness(1, 1, std::vector<float>(residuals.begin() + 1, residuals.end())) !=
               0) {
      return 1;
    }
  }
  // Reached only on success, so an earlier error return leaves these results unset by this run.
  // The variable numbers stay -1 for results not requested, and the last count leaves out the
  // constant.
  work_area.result_reals[2] = constant ? coefficients[1] : 0.0f;
  work_area.result_reals[3] = narrowed_real(sar);
  work_area.result_reals[4] = static_cast<float>(iterations);
  work_area.result_reals[5] = fit;
  work_area.result_ints[1] = residual_var;
  work_area.result_ints[2] = fitted_var;
  work_area.result_ints[3] = dependent;
  work_area.result_ints[4] = coefficient_var;
  work_area.result_ints[5] = static_cast<int>(independents.size());
  return 0;
}

}  // namespace

// A help request is answered before any option or variable is read, so it needs no valid list.
int cmd_regress() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  return run();
}

}  // namespace kav
