// ROOTOGRAM: the counts of the bins (or of a frequency variable) against the counts of a
// gaussian whose centre and spread come from the hinges of the binned data (or SIGMA= and
// MU=), with the raw and double-root residuals and the double-root residual drawn as a bar
// hanging about a zero line; the fit and the residuals can be stored.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "explore/histogram.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/limits.h"
#include "records/scratch.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SEPARATOR_SYMBOL = 2;
constexpr double SPREAD_FACTOR = 0.7412899;  // sigma per hinge spread of a gaussian
constexpr int UNIT = 5;                      // bar columns per unit of d
constexpr int HALF = 10;                     // columns on each side of the zero line up to the dots
constexpr int LONGEST = 15;                  // longest bar

// The fit of one rootogram: K rows of counts, fitted counts and residuals.
struct RootogramFit {
  std::vector<double> c;  // counts c(1..K)
  std::vector<double> e;  // fitted counts
  std::vector<double> r;  // raw residuals
  std::vector<double> d;  // double-root residuals
};

// The counts of the data bins (or the frequencies) with the empty end bins.
int rootogram_counts(HistogramRun& run, std::vector<double>& c) {
  if (named_value_given(letter_slot('F')) == 0) {
    count_bins(run);
    c.assign(run.counts.begin(), run.counts.end());
  } else {
    int fv = 0;
    if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 3, 0, 1, NVAR, "FREQ=var#", fv) != 0) return 1;
    int total = 0;
    int n = 0;
    if (fetch_selected_values(total, n, fv) != 0) return 1;
    const float* x = &scratch_vectors.analysis_values[1];
    if (!all_finite(x, n)) return refuse_non_finite(fv);
    put_caption_item("Suspended rootogram", fv);
    run.label = trimmed_copy(get_var_label(fv).view());
    if (n + 1 != static_cast<int>(run.b.size())) {
      write_message(5, "FREQ/VBOUND length mismatch,");
      return 1;
    }
    if (std::any_of(x, x + n, [](float f) { return f < 0.0f; })) {
      write_message(83, "There are negative frequencies?!");
      return 1;
    }
    run.freq = true;
    run.frequencies.assign(x, x + n);
    c.assign(x, x + n);
  }
  c.insert(c.begin(), 0.0);
  c.push_back(0.0);
  return 0;
}

// mu and sigma from the hinges interpolated within the bins. 0 or 1.
int hinge_fit(const std::vector<float>& b, const std::vector<double>& c, double& mu, double& sigma) {
  const int bins = static_cast<int>(c.size());
  double total = 0.0;
  for (double x : c) total += x;
  const double h = 0.5 * std::trunc((total + 1.0) * 0.5);
  if (!(c[0] < h)) {
    write_message(83, "Left hinge interpolation not possible");
    return 1;
  }
  // Row i (1-based) between b(i - 1) and b(i): b[i - 2] and b[i - 1].
  auto lower_end = [&](int i) { return static_cast<double>(b[static_cast<std::size_t>(i - 2)]); };
  auto upper_end = [&](int i) { return static_cast<double>(b[static_cast<std::size_t>(i - 1)]); };
  double sum = c[0];
  double lower = 0.0;
  bool found = false;
  for (int i = 2; i <= bins - 1 && !found; ++i) {
    const double before = sum;
    sum += c[static_cast<std::size_t>(i - 1)];
    if (sum >= h) {
      lower = lower_end(i) +
              (upper_end(i) - lower_end(i)) * (h - before - 0.5) / c[static_cast<std::size_t>(i - 1)];
      found = true;
    }
  }
  if (!found) {
    write_message(83, "Right Hinge interpolation not possible");
    return 1;
  }
  sum = c[static_cast<std::size_t>(bins - 1)];
  double upper = 0.0;
  found = false;
  for (int i = bins - 1; i >= 2 && !found; --i) {
    const double before = sum;
    sum += c[static_cast<std::size_t>(i - 1)];
    if (sum >= h) {
      upper = upper_end(i) -
              (upper_end(i) - lower_end(i)) * (h - before - 0.5) / c[static_cast<std::size_t>(i - 1)];
      found = true;
    }
  }
  if (!found) {
    write_message(83, "Hinge interpolation not possible");
    return 1;
  }
  mu = (lower + upper) * 0.5;
  sigma = SPREAD_FACTOR * (upper - lower);
  return 0;
}

// The fitted counts and both residuals of the gaussian (mu, sigma). 0 or 1.
int fit_gaussian(const std::vector<float>& b, RootogramFit& fit, double mu, double sigma) {
  const std::size_t bins = fit.c.size();
  double total = 0.0;
  for (double x : fit.c) total += x;
  fit.e.assign(bins, 0.0);
  fit.r.assign(bins, 0.0);
  fit.d.assign(bins, 0.0);
  double previous = 0.0;
  for (std::size_t i = 0; i < bins; ++i) {
    const double p = i + 1 < bins ? normal_cdf((b[i] - mu) / sigma) : 1.0;
    fit.e[i] = (p - previous) * total;
    previous = p;
  }
  for (std::size_t i = 0; i < bins; ++i) {
    const double spread = 1.0 + 4.0 * fit.e[i];
    if (spread < 0.0) {
      write_message(83, "SQRT from negative number; check data");
      return 1;
    }
    fit.r[i] = fit.c[i] - fit.e[i];
    fit.d[i] =
        fit.c[i] == 0.0 ? 1.0 - std::sqrt(spread) : std::sqrt(2.0 + 4.0 * fit.c[i]) - std::sqrt(spread);
  }
  return 0;
}

std::vector<float> as_floats(const std::vector<double>& x) {
  return std::vector<float>(x.begin(), x.end());
}

// The table: header, then one row a bin in display order with its bar.
int show_table(const RootogramFit& fit, bool descending) {
  const std::vector<float> c = as_floats(fit.c);
  const std::vector<float> r = as_floats(fit.r);
  const std::vector<float> d = as_floats(fit.d);
  std::vector<float> all = c;
  all.insert(all.end(), r.begin(), r.end());
  all.insert(all.end(), d.begin(), d.end());
  float lo = 0.0f;
  float hi = 0.0f;
  vector_min_max(all.data(), static_cast<int>(all.size()), lo, hi);
  int f7 = 0;
  choose_number_format(2, lo, hi, 1, false, f7);
  const int f1 = get_line_metric(2, 1);
  // Each heading from its column, but never over the one before it (narrow fields).
  const std::array<std::string_view, 4> headings{"Bin", "Count", "RawRes", "Drres"};
  for (int h = 0; h < 4; ++h) {
    if (h > 0) set_column(std::max(f1 + 1 + (h - 1) * (f7 + 1), get_line_metric(0, 0) + 1));
    if (put_text(h == 3 ? OUT : -OUT, headings[static_cast<std::size_t>(h)]) != 0) return 1;
  }
  const int bins = static_cast<int>(c.size());
  const std::string gap = std::string(" ") + get_plot_symbol(SEPARATOR_SYMBOL) + " ";
  for (int step = 1; step <= bins; ++step) {
    const int i = descending ? bins + 1 - step : step;
    const std::size_t at = static_cast<std::size_t>(i - 1);
    if (put_int(-OUT, 1, i, 1, " ") != 0 || put_real(-OUT, 7, c[at], 1, " ") != 0 ||
        put_real(-OUT, 7, r[at], 1, " ") != 0 || put_real(-OUT, 7, d[at], 1, " ") != 0 ||
        put_text(OUT, gap + rootogram_bar(d[at])) != 0)
      return 1;
  }
  return 0;
}

// d, r or e as a result when its keyword or its named value was given, into results; which
// := the result's place, or -1. 0, or 1 after a refused var#.
int result_if_asked(std::string_view keyword, char letter, std::string_view name,
                    const std::vector<double>& x, const HistogramRun& run, std::string_view text,
                    std::vector<ResultVariable>& results, int& which) {
  which = -1;
  if (keyword_given(keyword, 3) != 1 && named_value_given(letter_slot(letter)) == 0) return 0;
  int v = 0;
  if (get_int_option(letter_slot(letter), OPTION_UNCHANGED, 3, 0, 1, NVAR, name, v) != 0) return 1;
  std::vector<float> stored(x.size() + 1, 0.0f);
  std::copy(x.begin(), x.end(), stored.begin() + 1);
  which = static_cast<int>(results.size());
  results.push_back(result_variable(v, stored, static_cast<int>(x.size()), run.label + std::string(text),
                                    run.label, 1, 0, 1));
  return 0;
}

}  // namespace

int floor_with_tolerance(float x) {
  const std::int32_t t = truncate_to_int(x);
  if (x < 0.0f && !nearly_equal(0, x, static_cast<float>(t)) && t > std::numeric_limits<std::int32_t>::min())
    return t - 1;
  return t;
}

std::string rootogram_bar(float d) {
  if (d == 0.0f) return "";
  const std::string left(UNIT, ' ');
  if (d < 0.0f) {
    const std::int64_t q = -static_cast<std::int64_t>(floor_with_tolerance(UNIT * d));
    if (q <= HALF) {
      return left + "." + std::string(static_cast<std::size_t>(HALF - q), ' ') +
             std::string(static_cast<std::size_t>(q), '-') + std::string(HALF, ' ') + ".";
    }
    const char mark = q > LONGEST ? '*' : ' ';
    const int shown = static_cast<int>(std::min<std::int64_t>(q, LONGEST));
    return std::string(static_cast<std::size_t>(HALF + 6 - shown), mark) +
           std::string(static_cast<std::size_t>(shown), '-') + std::string(HALF, ' ') + ".";
  }
  const std::int64_t p = -static_cast<std::int64_t>(floor_with_tolerance(-UNIT * d));
  if (p <= HALF) {
    return left + "." + std::string(HALF, ' ') + std::string(static_cast<std::size_t>(p), '+') +
           std::string(static_cast<std::size_t>(HALF - p), ' ') + ".";
  }
  const char mark = p > LONGEST ? '*' : ' ';
  const int shown = static_cast<int>(std::min<std::int64_t>(p, LONGEST));
  return left + "." + std::string(HALF, ' ') + std::string(static_cast<std::size_t>(shown), '+') +
         std::string(static_cast<std::size_t>(HALF + 6 - shown), mark);
}

int show_rootogram(HistogramRun& run) {
  if (named_value_given(letter_slot('F')) != 0 && named_value_given(letter_slot('V')) == 0) {
    write_message(5, "FREQ=var# requires VBOUND= option.");
    return 1;
  }
  if (fix_boundaries(run) != 0) return 1;
  RootogramFit fit;
  if (rootogram_counts(run, fit.c) != 0) return 1;
  if (fit.c.size() < 3) {
    write_message(83, "(Rootogram) Not enough bins");
    return 1;
  }
  double mu = 0.0;
  double sigma = 0.0;
  if (named_value_given(letter_slot('S')) == 0) {
    if (hinge_fit(run.b, fit.c, mu, sigma) != 0) return 1;
  } else {
    float given_sigma = 0.0f;
    float given_mu = 0.0f;
    if (get_real_option(letter_slot('S'), OPTION_UNCHANGED, 0, 0.0f, 0.0f, 0.0f, "SIGMA=", given_sigma) !=
            0 ||
        get_real_option(letter_slot('M'), OPTION_DEFAULT, 0, 0.0f, 0.0f, 0.0f, "MU=", given_mu) != 0)
      return 1;
    sigma = given_sigma;
    mu = given_mu;
  }
  // A gaussian needs a spread: equal hinges (bins of no width) or SIGMA= 0 or below have none.
  if (!(sigma > 0.0)) {
    write_message(83, "Sigma is 0 or negative; check data");
    return 1;
  }
  work_area.result_reals[4] = static_cast<float>(sigma);
  work_area.result_reals[5] = static_cast<float>(mu);
  if (fit_gaussian(run.b, fit, mu, sigma) != 0) return 1;
  if (show_table(fit, run.descending) != 0) return 1;
  const WorkArea& wa = work_area;
  std::vector<ResultVariable> results;
  std::array<int, 3> which{};
  if (result_if_asked("TDR", 'T', "TDRRS=var#", fit.d, run, " Rootogram: Double root residuals", results,
                      which[0]) != 0 ||
      result_if_asked("RES", 'R', "RESID=var#", fit.r, run, " Rootogram: Raw residuals", results, which[1]) !=
          0 ||
      result_if_asked("YHA", 'Y', "YHAT=var#", fit.e, run, " rootogram: Yhat", results, which[2]) != 0)
    return 1;
  if (results.empty()) return 0;
  if (store_results(results) != 0) return 1;
  const std::array<std::int32_t*, 3> numbers{&wa.result_ints[2], &wa.result_ints[4], &wa.result_ints[5]};
  for (std::size_t k = 0; k < which.size(); ++k)
    if (which[k] >= 0) *numbers[k] = results[static_cast<std::size_t>(which[k])].v;
  return 0;
}

}  // namespace kav
