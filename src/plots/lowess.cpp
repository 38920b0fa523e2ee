// LOWESS: y smoothed against x by locally weighted straight lines through the neighbours in x
// order, then once more with robustness weights from the first residuals. Mode 0 is the command,
// which stores the smooth (and the residuals) and queues PLOT x,y,smooth; mode n > 0 smooths the
// n points Plot Inspect left in the x and y vectors. Afterwards the x vector holds the residuals
// and the y vector the fitted values, in case order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/command_queue.h"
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

constexpr std::array<std::string_view, 7> HELP_LINES{
    " Locally weighted regression scatter plot smoothing",
    "",
    " LOWESS vx,vy  [F=val (default val=0.25)] [NOROBUST]",
    "               [SMOOTHED=var#] [RESID{=var#}] [NOPLOT]",
    "",
    " Produces a variable containing smooth values",
    " (var#: a number, SMOOTHED=12, or # and a label; #12 names the label 12)",
};

constexpr int SLOT_F = 6;
constexpr int SLOT_R = 18;
constexpr int SLOT_S = 19;
constexpr int MESSAGE_CHANNEL = 8;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;
constexpr std::size_t TEXT_PART = 30;
constexpr std::size_t ROBUST_AT = 41;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

struct LowessFit {
  int n = 0;
  int h = 0;
  std::vector<float> xs;
  std::vector<float> ys;
  std::vector<std::int32_t> index;  // sorted position -> case (1-based)
  std::vector<float> rw;            // robustness weights by sorted position
  std::vector<float> fitted;        // by case
  std::vector<float> residual;      // by case
  std::vector<double> sorted_residual;
  std::vector<float> distance_weight;  // [k] cos(k (pi/2) / h) for rank distance k = 0..h
};

int constant_strip() {
  write_message(83, "x is constant in a strip. Change F=");
  if (put_text(MESSAGE_CHANNEL, "A local regression cannot be done (no variation in x)") != 0) return 1;
  put_text(MESSAGE_CHANNEL, "Increase the strip size (F=).");
  return 1;
}

// The weighted line of sorted position i over its strip; b and a out. The line is kept in double:
// its slope and intercept on values near the ends of the float range lie past it, while the
// fitted values they give are floats again.
int fit_lowess_strip(const LowessFit& f, int i, double& b, double& a) {
  const int first = std::max(1, i - f.h);
  const int last = std::min(f.n, i + f.h);
  double sv = 0.0;
  double svx = 0.0;
  double svy = 0.0;
  std::vector<double> v(at(last - first + 1));
  for (int j = first; j <= last; ++j) {
    const double weight = static_cast<double>(f.distance_weight[at(std::abs(j - i))]) * f.rw[at(j)];
    v[at(j - first)] = weight;
    sv += weight;
    svx += weight * f.xs[at(j)];
    svy += weight * f.ys[at(j)];
  }
  if (sv == 0.0) return constant_strip();
  const double mx = svx / sv;
  const double my = svy / sv;
  double sxx = 0.0;
  double sxy = 0.0;
  for (int j = first; j <= last; ++j) {
    const double dx = f.xs[at(j)] - mx;
    sxx += v[at(j - first)] * dx * dx;
    sxy += v[at(j - first)] * dx * (f.ys[at(j)] - my);
  }
  if (sxx == 0.0) return constant_strip();
  b = sxy / sxx;
  a = my - b * mx;
  return 0;
}

// A smooth or residual past the float range is never kept in the work area or handed on.
bool all_finite(const std::vector<float>& values) {
  return std::all_of(values.begin() + 1, values.end(), [](float v) { return std::isfinite(v); });
}

int beyond_range(std::string_view what) {
  write_message(83, std::string(what) + " beyond the range of numbers: not stored.");
  return 1;
}

// Fitted values are computed in double and narrowed as they are kept; a residual is the value
// less the fitted value as kept, in double (one past the float range is kept as infinity; the
// robustness weights take it in double). A fitted value past the float range stops the smooth.
int pass(LowessFit& f) {
  for (int i = 1; i <= f.n; ++i) {
    double b = 0.0;
    double a = 0.0;
    if (fit_lowess_strip(f, i, b, a) != 0) return 1;
    const float fitted = narrowed_real(b * f.xs[at(i)] + a);
    if (!std::isfinite(fitted)) return beyond_range("Smooth");
    const double residual = f.ys[at(i)] - static_cast<double>(fitted);
    const int c = f.index[at(i)];
    f.fitted[at(c)] = fitted;
    f.residual[at(c)] = narrowed_real(residual);
    f.sorted_residual[at(i)] = residual;
  }
  return 0;
}

void compute_lowess_weights(LowessFit& f) {
  double m = 0.0;
  for (int j = 1; j <= f.n; ++j) m = std::max(m, std::fabs(f.sorted_residual[at(j)]));
  if (m == 0.0) return;
  const double quarter = std::acos(0.0);
  for (int j = 1; j <= f.n; ++j)
    f.rw[at(j)] = static_cast<float>(std::cos(quarter * f.sorted_residual[at(j)] / m));
}

std::string five_digits(int v) {
  std::string digits = std::to_string(v);
  return std::string(5 - std::min<std::size_t>(digits.size(), 5), '0') + digits;
}

std::string descriptor_of(std::string_view head, int vx, int vy, float f, bool robust) {
  std::string text = std::string(head) + trimmed_copy(get_var_label(vx).view()) + " on " +
                     trimmed_copy(get_var_label(vy).view());
  text.resize(TEXT_PART, ' ');
  text += "(f=" + format_field("(F4.2)", f, false, 4) + ")";
  text.resize(ROBUST_AT, ' ');
  if (robust) text += "Robust";
  return text;
}

}  // namespace

int cmd_lowess(int mode, int channel) {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  LowessFit f;
  std::vector<float> x;
  std::vector<float> y;
  int vx = 0;
  int vy = 0;
  int smoothed_var = 0;
  if (mode == 0) {
    if (fetch_line_pair(vx, vy, x, y) != 0) return 1;
    if (get_int_option(SLOT_S, OPTION_DEFAULT, 0, 0, 0, 0, "Smoothed=var#", smoothed_var) != 0) return 1;
    if (put_text(channel, "LOWESS:") != 0 || put_text(-channel, naming_singular(3) + " : ") != 0 ||
        item_text(channel, ITEM_LABEL_DESCRIPTOR, vx) != 0 ||
        put_text(-channel, naming_singular(4) + " : ") != 0 ||
        item_text(channel, ITEM_LABEL_DESCRIPTOR, vy) != 0)
      return 1;
  } else {
    take_plot_points(mode, x, y);
    if (put_text(channel, "Lowess scatterplot smoothing") != 0 ||
        put_text(channel, "Fit contains lowess;Resid contains residuals") != 0)
      return 1;
  }
  const bool robust = keyword_given("NOR", 3) == 0;
  if (!robust && put_text(channel, ">>> Result is sensitive to outliers (NOROBUST)") != 0) return 1;
  float fraction = 0.25f;
  if (get_real_option(SLOT_F, OPTION_DEFAULT, 1, 0.25f, 0.0f, 1.0f, "F", fraction) != 0) return 1;
  int residual_var = -1;
  if (get_int_option(SLOT_R, OPTION_KEYWORD, 0, 0, 0, 0, "RES", residual_var) != 0) return 1;
  f.n = static_cast<int>(x.size());
  if (f.n < 1) return 1;
  std::vector<float> keys(x);
  f.index.assign(at(f.n) + 1, 0);
  sort_index(0, f.n, f.n, keys.data(), 0, &f.index[1]);
  f.xs.assign(at(f.n) + 1, 0.0f);
  f.ys.assign(at(f.n) + 1, 0.0f);
  for (int i = 1; i <= f.n; ++i) {
    f.xs[at(i)] = x[at(f.index[at(i)] - 1)];
    f.ys[at(i)] = y[at(f.index[at(i)] - 1)];
  }
  f.rw.assign(at(f.n) + 1, 1.0f);
  f.fitted.assign(at(f.n) + 1, 0.0f);
  f.residual.assign(at(f.n) + 1, 0.0f);
  f.sorted_residual.assign(at(f.n) + 1, 0.0);
  f.h = static_cast<int>(0.5f * static_cast<float>(f.n) * fraction);
  const float quarter = std::acos(0.0f);
  f.distance_weight.assign(at(f.h) + 1, 1.0f);
  for (int k = 1; k <= f.h; ++k)
    f.distance_weight[at(k)] = std::cos(static_cast<float>(k) * quarter / static_cast<float>(f.h));
  if (pass(f) != 0) return 1;
  if (robust) {
    compute_lowess_weights(f);
    if (pass(f) != 0) return 1;
  }
  if (!all_finite(f.fitted)) return beyond_range("Smooth");
  if ((mode > 0 || residual_var >= 0) && !all_finite(f.residual)) return beyond_range("Residual");
  std::copy(f.residual.begin() + 1, f.residual.end(), scratch_vectors.analysis_values.begin() + 1);
  std::copy(f.fitted.begin() + 1, f.fitted.end(), scratch_vectors.work1.begin() + 1);
  if (mode > 0) return 0;

  int length = 0;
  int type = 0;
  int tie = 0;
  get_var_info(vx, length, type, tie);
  const int total = std::abs(length);
  std::vector<ResultVariable> results;
  results.push_back(case_result_variable(smoothed_var, f.fitted, f.n, total,
                                         descriptor_of("Lowess of ", vx, vy, fraction, robust),
                                         "LOW" + five_digits(vy), 1, tie, 1));
  if (residual_var >= 0)
    results.push_back(case_result_variable(residual_var, f.residual, f.n, total,
                                           descriptor_of("Res-Lowes ", vx, vy, fraction, robust),
                                           "RL" + five_digits(vy), 1, tie, 1));
  if (store_results(results) != 0) return 1;
  smoothed_var = results[0].v;
  work_area.result_ints[1] = smoothed_var;
  if (residual_var >= 0) {
    residual_var = results[1].v;
    work_area.result_ints[2] = residual_var;
  }
  if (keyword_given("NOP", 3) == 1) return 0;
  std::string line =
      "PLOT " + std::to_string(vx) + "," + std::to_string(vy) + "," + std::to_string(smoothed_var);
  return push_command(line);
}

}  // namespace kav
