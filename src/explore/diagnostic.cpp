// DIAGNOSTIC: diagnostic plots of the distribution of one variable (symmetry, eighths, normal
// probability, lag, TRASH, gaps) or of two (empirical Q-Q, mean-difference) as a character
// scatter plot, after an optional power transformation; and ANDERSON, the asymptotic confidence
// intervals of eigenvalues. Reads current_vlist, the option table, the case selection, the WA
// and the MATRIX title and case count; writes output, a stored curve or gaps and $0.
#include "explore/diagnostic.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Turns one or two variables into point pairs held in a Plot, which draw then prints as a
// character scatter plot. cmd_diagnostic answers a help request or calls run_diagnostic, which
// picks the diagnostic, fetches the selected values, stops on non-finite ones and applies the
// optional power before one_variable fills the Plot. The two-variable diagnostics fill it in
// run_diagnostic itself, ANDERSON prints intervals instead of a plot, and GAPS with SHOW prints a
// table. The data vectors are 1-based with element 0 unused, and a helper that returns an int
// status uses nonzero to stop the command.
constexpr std::array<std::string_view, 15> HELP{
    " DIAGNOSTIC v1 <diag> [PLOT=(x_char#,y_char#) [TRANSFORM=power]",
    " <diag>",
    "   EXTREME plot x(1),x(n) x(2),x(n-1) ",
    "   MEDIAN plot M-x(1),x(n)-M  M-x(2),x(n-1)-M",
    "   BOXES decile plot",
    "   NORMAL normal probability plot (theoret. Q'Q plot)",
    "   NORMAL MEDIAN (approx. median instead of mean)",
    "   TUKEY's sum-difference plot",
    "   v1,v2 EMPIQQ empirical Q'Q plot",
    "   v1,v2 MDIF Tukey's mean-difference plot",
    "   AUTOCORRELATION plot",
    "   TRASH [COPY{=var#}] for residuals",
    "   ANDERSON{=sample_size} diagnostic for eigenvalues",
    "   GAPS [WEIGHTED] [COPY{=var#}] [SHOW{=n}]",
    "",
};

// Each value is the 1-based place of its keyword in DIAGNOSTICS, because run_diagnostic uses the
// position set by choose_keyword directly as the diagnostic. Reordering one list without the other
// would run the wrong diagnostic; 0 is left for "no keyword given".
enum Diagnostic : int {
  EXTREME = 1,
  TRASH = 2,
  ANDERSON = 3,
  AUTOCORRELATION = 4,
  MEDIAN = 5,
  BOXES = 6,
  NORMAL = 7,
  GAPS = 8,
  TUKEY = 9,
  EMPIQQ = 10,
  QQ = 11,
  MDIF = 12,
};
constexpr std::array<std::string_view, 12> DIAGNOSTICS{"EXT", "TRA", "AND", "AUT", "MED", "BOX",
                                                       "NOR", "GAP", "TUK", "EMP", "QQ",  "MDI"};

// A negated channel leaves the output line open for further pieces and the positive channel
// completes it, so a table row is a run of -OUT calls closed by one OUT call.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
// Used only negated, so the pieces stay on the output line until take_composed lifts them off as a
// string.
constexpr int COMPOSE = 9;
constexpr int POINT_SYMBOL = 4;
constexpr int DEFAULT_WIDTH = 50;
constexpr int DEFAULT_HEIGHT = 20;
constexpr int MAX_HEIGHT = 3000;
constexpr int MAX_WIDTH = 130;
constexpr int DEFAULT_GAPS = 10;
constexpr int MAX_EIGENVALUES = 8;
constexpr int SUMMARY_COLUMNS = 80;

// What one command draws: points x[1..m], y[1..m].
struct Plot {
  std::vector<float> x;
  std::vector<float> y;
  int m = 0;
  std::string title;
  std::string label;  // the transformation, blank when none
  // Cleared when a GAPS table has already been printed in place of the plot.
  bool draw = true;
};

// Gives both vectors m + 1 zeroed elements, so that indices 1..m are valid. A negative m, such as
// n - 1 with n = 0, becomes an empty plot instead of a huge unsigned size.
void resize(Plot& p, int m) {
  p.m = std::max(m, 0);
  p.x.assign(static_cast<std::size_t>(p.m) + 1, 0.0f);
  p.y.assign(static_cast<std::size_t>(p.m) + 1, 0.0f);
}

// The text composed on the output line, taken back (the line is cleared).
std::string take_composed() {
  std::string text;
  int column = 0;
  take_line_text(text, OUTPUT_LENGTH, column, 1);
  // The text length is one less than the column reported, so column 11 keeps 10 characters. The
  // clamp stops a column of 0 from turning into an enormous size.
  text.resize(static_cast<std::size_t>(std::clamp(column - 1, 0, static_cast<int>(OUTPUT_LENGTH))));
  return text;
}

// The curve or the gaps y[1..m] as a variable "g" + label; $0 := its var#.
int copy_curve(const Plot& p, int v, std::string_view what) {
  const int slot_c = letter_slot('C');
  int target = 0;
  // Three cases: a bare COPY goes on with target 0, COPY=var# must pass the range check first, and
  // with neither the function returns 0 without storing, which lets callers invoke it
  // unconditionally.
  if (keyword_given("COP", 3) != 1) {
    if (named_value_given(slot_c) == 0) return 0;
    if (check_var_range(target, named_value(slot_c), "COPY=") != 0) return 1;
  }
  const std::string label(trimmed(get_var_label(v).view()));
  const std::string name = "g" + std::string(utf8_prefix(label, 7));
  if (store_result(target, p.y, p.m, std::string(what) + label, name, 1, 0, 1) != 0) return 1;
  work_area.result_ints[1] = target;  // $0
  return 0;
}

// GAPS SHOW: the largest gaps with the cases on either side.
int show_gaps(const Plot& p, const std::vector<std::int32_t>& order, const std::vector<float>& values) {
  int count = std::min(p.m, DEFAULT_GAPS);
  if (named_value_given(letter_slot('S')) != 0 &&
      get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, count, 1, std::max(p.m, 1), "show=", count) != 0)
    return 1;
  // With no gaps at all (m = 0) the option's range still allows 1, so the count is cut back to 0
  // here and the loop reads nothing.
  count = std::min(count, p.m);
  std::vector<std::int32_t> index(static_cast<std::size_t>(p.m) + 1);
  // Sorts gap numbers by size, largest first; p.y itself keeps its order, so a gap number still
  // leads to its two neighbours in order.
  sort_index(0, p.m, p.m, &p.y[1], 1, &index[1]);
  if (put_text(OUT, "Highest " + p.title) != 0) return 1;
  for (int g = 1; g <= count; ++g) {
    // Gap k lies between the k-th and (k+1)-th smallest values. For values 5, 1, 12 the ascending
    // order is 2, 1, 3 and the gaps are 4 and 7; the largest is k = 2, between positions 1 (value
    // 5) and 3 (value 12).
    const int k = index[static_cast<std::size_t>(g)];
    const int below = order[static_cast<std::size_t>(k)];
    const int above = order[static_cast<std::size_t>(k) + 1];
    // Positions among the fetched values become case numbers here, which relies on fetched value i
    // belonging to selected case i.
    const int case_below = case_selection.selected_cases[static_cast<std::size_t>(below)];
    const int case_above = case_selection.selected_cases[static_cast<std::size_t>(above)];
    if (item_text(-OUT, -12, case_below) != 0 || put_text(-OUT, " - ") != 0 ||
        item_text(-OUT, -12, case_above) != 0 ||
        put_real(-OUT, 4, p.y[static_cast<std::size_t>(k)], 0, "") != 0 ||
        put_real(-OUT, 4, values[static_cast<std::size_t>(below)], 1, "|") != 0 ||
        put_real(OUT, 4, values[static_cast<std::size_t>(above)], 1, " ") != 0)
      return 1;
  }
  return 0;
}

// The diagnostics of one variable; values[1..n] as fetched (and transformed).
int one_variable(int d, int v, std::vector<float>& values, int n, Plot& p) {
  // Sorting works on a copy because AUTOCORRELATION depends on the fetched order and GAPS on the
  // original positions.
  std::vector<float> sorted(values);
  sort_values(&sorted[1], n);
  auto smallest = [&](int k) { return sorted[static_cast<std::size_t>(k)]; };
  // Counts from the top: with n = 5, largest(2) is sorted[4].
  auto largest = [&](int k) { return sorted[static_cast<std::size_t>(n + 1 - k)]; };
  switch (d) {
    case EXTREME:
      // Integer division leaves the middle value of an odd n unpaired: n = 5 gives two points.
      resize(p, n / 2);
      for (int k = 1; k <= p.m; ++k) {
        p.x[static_cast<std::size_t>(k)] = smallest(k);
        p.y[static_cast<std::size_t>(k)] = largest(k);
      }
      p.title = "Plot extremes:   x(1),x(n)  x(2),x(n-1) ...";
      return 0;
    case MEDIAN: {
      // Unlike EXTREME, an odd n keeps its middle value, paired with itself: n = 5 gives three
      // points, the last at the origin when the median is that value. A symmetric distribution
      // follows the line y = x.
      resize(p, n % 2 == 0 ? n / 2 : (n + 1) / 2);
      const float m = quantile_sorted(&sorted[1], n, 0.5f);
      for (int k = 1; k <= p.m; ++k) {
        p.x[static_cast<std::size_t>(k)] = m - smallest(k);
        p.y[static_cast<std::size_t>(k)] = largest(k) - m;
      }
      p.title = "Median";
      return 0;
    }
    case TUKEY:
      resize(p, n / 2);
      for (int k = 1; k <= p.m; ++k) {
        // For symmetric data the sum stays at twice the centre whatever the difference, so a slope
        // in the points shows skewness.
        p.x[static_cast<std::size_t>(k)] = largest(k) - smallest(k);
        p.y[static_cast<std::size_t>(k)] = largest(k) + smallest(k);
      }
      p.title = "Tukey's sum-difference plot";
      return 0;
    case BOXES: {
      // The points are the median, the quartiles, the eighths and the sixteenths: going outwards,
      // each tail probability is half the one before.
      constexpr std::array<float, 7> PROBABILITIES{1.0f / 16, 1.0f / 8, 1.0f / 4,  1.0f / 2,
                                                   3.0f / 4,  7.0f / 8, 15.0f / 16};
      resize(p, 7);
      for (int k = 1; k <= 7; ++k) {
        p.x[static_cast<std::size_t>(k)] = PROBABILITIES[static_cast<std::size_t>(k - 1)];
        p.y[static_cast<std::size_t>(k)] =
            quantile_sorted(&sorted[1], n, PROBABILITIES[static_cast<std::size_t>(k - 1)]);
      }
      p.title = "Deciles plot";
      return 0;
    }
    case NORMAL:
    case QQ: {
      const bool median = keyword_given("MED", 3) == 1;
      resize(p, n);
      for (int k = 1; k <= n; ++k) {
        // Both formulas stay strictly between 0 and 1, where the inverse normal is finite; a plain
        // k / n would reach 1 at the last value. For n = 10 and k = 1 they give about 0.0645
        // (median) and 0.05 (mean).
        const double position = median ? (k - 1.0 / 3.0) / (n + 1.0 / 3.0) : (k - 0.5) / n;
        p.x[static_cast<std::size_t>(k)] = smallest(k);
        p.y[static_cast<std::size_t>(k)] = inverse_normal(static_cast<float>(position));
      }
      p.title = median ? "Normal probability plot (median)" : "Normal probability plot (mean)";
      return 0;
    }
    case AUTOCORRELATION:
      resize(p, n - 1);
      for (int k = 1; k <= p.m; ++k) {
        // Each point sets a value against the one fetched just before it, so n values give n - 1
        // points and the order of the cases matters.
        p.x[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k) + 1];
        p.y[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)];
      }
      p.title = "Autocorrelation plot";
      return 0;
    case TRASH: {
      for (int k = 1; k <= n; ++k)
        sorted[static_cast<std::size_t>(k)] = std::fabs(values[static_cast<std::size_t>(k)]);
      sort_values(&sorted[1], n);
      resize(p, n);
      // Starts from the full total and takes off the largest remaining value after each point,
      // which avoids summing again for every j. Residuals 3, -1, 2 sort to 1, 2, 3 with sum 6, and
      // the curve is 6/3 = 2, 3/2 = 1.5, 1/1 = 1.
      double sum = 0.0;
      for (int k = 1; k <= n; ++k) sum += sorted[static_cast<std::size_t>(k)];
      // y(j): the mean of the n - j + 1 smallest absolute values.
      for (int j = 1; j <= n; ++j) {
        p.x[static_cast<std::size_t>(j)] = static_cast<float>(j);
        p.y[static_cast<std::size_t>(j)] = static_cast<float>(sum / (n - j + 1));
        sum -= sorted[static_cast<std::size_t>(n - j + 1)];
      }
      p.title = "TRASH (Trimmed Residual Absolute Sharpness) curve";
      return copy_curve(p, v, "Sharpness for ");
    }
    default: {  // GAPS
      std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 2, 0);
      // Sorts positions in ascending order and leaves values untouched, since show_gaps needs the
      // positions to find the cases.
      sort_index(0, n, n, &values[1], 0, &order[1]);
      resize(p, n - 1);
      const bool weighted = keyword_given("WE", 2) == 1;
      for (int k = 1; k <= p.m; ++k) {
        const float gap = std::fabs(values[static_cast<std::size_t>(order[static_cast<std::size_t>(k) + 1])] -
                                    values[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
        p.x[static_cast<std::size_t>(k)] = static_cast<float>(k);
        // The weight k(n - k) favours gaps that split the data evenly. With n = 10 a gap of 4
        // gives sqrt(1 x 9 x 4) = 6 after the first value but sqrt(5 x 5 x 4) = 10 in the middle.
        // Converting k to double first keeps the product from overflowing an int.
        p.y[static_cast<std::size_t>(k)] =
            weighted ? static_cast<float>(std::sqrt(static_cast<double>(k) * (n - k) * gap)) : gap;
      }
      p.title = weighted ? "gaps (weighted)" : "Gaps";
      // Comes before the SHOW test, so COPY and SHOW can be given together.
      if (copy_curve(p, v, "Gaps for ") != 0) return 1;
      if (keyword_given("SH", 2) == 1 || named_value_given(letter_slot('S')) != 0) {
        p.draw = false;
        return show_gaps(p, order, values);
      }
      return 0;
    }
  }
}

// The plot of p on channel 1.
int draw(Plot& p) {
  std::string heading(trimmed(p.title));
  if (!trimmed(p.label).empty()) heading += " " + std::string(trimmed(p.label));
  if (put_text(OUT, heading) != 0) return 1;
  int width = DEFAULT_WIDTH;
  int height = DEFAULT_HEIGHT;
  // PLOT= may arrive as a single named value or as the option table's list; either one replaces
  // the default size.
  if (named_value_given(letter_slot('P')) != 0 || option_table.list_owner == letter_slot('P')) {
    std::array<float, 3> size{};
    int count = 0;
    if (get_value_list(letter_slot('P'), 2, "plot=(chars_x,chars_y)", size, 2, count) != 0) return 1;
    if (check_int_range(width, size[1], 5, MAX_WIDTH, "chars_x") != 0) return 1;
    // A height below 5 is raised to 5 before the check, so only the upper limit can refuse it,
    // whereas the width is checked as given. PLOT=(60,3) therefore draws 60 by 5.
    const float h = std::max(5.0f, std::trunc(size[2]));
    if (check_int_range(height, h, 5, MAX_HEIGHT, "chars_y") != 0) return 1;
  }
  std::vector<std::string> lines(static_cast<std::size_t>(height) + 1);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  draw_scatter_plot(OUT, 1, p.x, p.y, width, p.m, canvas, get_plot_symbol(POINT_SYMBOL), ranges,
                    get_line_metric(4, 0));
  // A plot without variance is only reported (message 83); the command goes on.
  return 0;
}

// ANDERSON: the MATRIX title with its type letter and its case count, read in one place.
void matrix_title_and_cases(std::string& title, int& cases) {
  title = std::string(matrix_area.title_and_type().view());
  cases = matrix_area.cases;
}

int anderson(int v, const std::vector<float>& values, int n) {
  // A different label only brings a warning; the values are still treated as eigenvalues.
  if (trimmed(get_var_label(v).view()) != "eigvals" &&
      put_text(SCREEN, ">>> Warning variable label is not \"eigvals\"") != 0)
    return 1;
  std::string title;
  int cases = 0;
  matrix_title_and_cases(title, cases);
  if (put_text(OUT, "Anderson's asymptotic confidence intervals") != 0 ||
      put_text(OUT, "for up to 8 first eigenvalues (0.95 level):") != 0 ||
      put_text(OUT, "from " + title + " matrix") != 0)
    return 1;
  const int slot_a = letter_slot('A');
  constexpr std::string_view NAME = "Sample size (AND=n)";
  int sample = 0;
  if (named_value_given(slot_a) != 0) {
    // The sign and fraction of AND= are dropped, and the size is capped while still a double
    // because converting an out-of-range double to int is undefined. A result of 0, as from
    // AND=0.7, falls back to the matrix case count and, if that is also 0, to the required option.
    const double a = std::trunc(std::fabs(static_cast<double>(named_value(slot_a))));
    sample = a > INT_MAX ? INT_MAX : static_cast<int>(a);
  }
  if (sample == 0) sample = cases;
  if (sample == 0) {
    if (get_int_option(slot_a, OPTION_REQUIRED, 1, 2, 2, INT_MAX, NAME, sample) != 0) return 1;
  }
  // The interval width divides by N - 1.
  if (sample < 2 && check_int_range(sample, static_cast<float>(sample), 2, INT_MAX, NAME) != 0) return 1;
  if (put_int(OUT, 4, sample, 1, "N=") != 0) return 1;
  // Drops the unused element 0, because show_confidence_summary counts from 0. The eigenvalues go
  // over in fetched order and are not sorted here, so the variable must already hold them from
  // largest to smallest.
  return show_confidence_summary(sample, n,
                                 std::span<const float>(values).subspan(1, static_cast<std::size_t>(n)));
}

int run_diagnostic() {
  int position = 0;
  // AND=n carries a value, and its presence alone selects ANDERSON, ahead of any keyword search.
  if (named_value_given(letter_slot('A')) != 0) {
    position = ANDERSON;
  } else {
    if (choose_keyword(is_interactive() ? 1 : 0, position, DIAGNOSTICS, "*") != 0) return 1;
    if (position == 0) {
      if (put_text(SCREEN, "One of the following is required:") != 0) return 1;
      for (const std::string_view w : DIAGNOSTICS)
        if (put_text(-SCREEN, std::string(w) + " ") != 0) return 1;
      emit_line(SCREEN);
      return 1;
    }
  }
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  const int v = current_vlist.variables[1];
  const bool transform = named_value_given(letter_slot('T')) != 0;
  Plot p;
  int total = 0;
  int n = 0;
  if (position == EMPIQQ || position == MDIF) {
    std::array<std::int32_t, 3> vars{0, v, current_vlist.count >= 2 ? current_vlist.variables[2] : 0};
    if (fetch_selected_matrix(total, n, 2, vars, 1) != 0) return 1;
    std::vector<float> a(static_cast<std::size_t>(n) + 1, 0.0f);
    std::vector<float> b(a.size(), 0.0f);
    for (int i = 1; i <= n; ++i) {
      a[static_cast<std::size_t>(i)] = scratch_buffer.matrix(1, i);
      b[static_cast<std::size_t>(i)] = scratch_buffer.matrix(2, i);
    }
    if (!all_finite(&a[1], n)) return refuse_non_finite(vars[1]);
    if (!all_finite(&b[1], n)) return refuse_non_finite(vars[2]);
    if (put_text(-COMPOSE, position == EMPIQQ ? "Empirical Q'Q plot of " : "Tukey's mean-difference plot ") !=
            0 ||
        put_trimmed_text(-COMPOSE, get_var_label(vars[1]).view()) != 0 ||
        put_int(-COMPOSE, 1, vars[1], 1, " (") != 0 || put_text(-COMPOSE, ") with ") != 0 ||
        put_trimmed_text(-COMPOSE, get_var_label(vars[2]).view()) != 0 ||
        put_int(-COMPOSE, 1, vars[2], 1, " (") != 0 || put_text(-COMPOSE, ")") != 0)
      return 1;
    // The title must be taken off the output line before format_power_label runs, since that
    // function composes its own text on the same line.
    p.title = take_composed();
    // Each sample is sorted by itself, which gives up the pairing by case: the k-th smallest of
    // one meets the k-th smallest of the other. Samples (3, 1) and (10, 20) give the points (1,
    // 10) and (3, 20) for EMPIQQ, or (5.5, -9) and (11.5, -17) for MDIF.
    sort_values(&a[1], n);
    sort_values(&b[1], n);
    // Transforming after the sort is possible because the re-expression keeps ascending order.
    // Each sample gets its own shift, and the second call overwrites the label with the same
    // power's text.
    if (transform && (format_power_label(a, n, p.label) != 0 || format_power_label(b, n, p.label) != 0))
      return 1;
    resize(p, n);
    for (int k = 1; k <= n; ++k) {
      const float x = a[static_cast<std::size_t>(k)];
      const float y = b[static_cast<std::size_t>(k)];
      p.x[static_cast<std::size_t>(k)] = position == MDIF ? (x + y) * 0.5f : x;
      p.y[static_cast<std::size_t>(k)] = position == MDIF ? x - y : y;
    }
    return draw(p);
  }
  if (fetch_selected_values(total, n, v) != 0) return 1;
  std::vector<float> values(static_cast<std::size_t>(n) + 1, 0.0f);
  // Takes a private 1-based copy of the shared scratch vector, so the transformation changes only
  // this copy.
  std::copy(scratch_vectors.analysis_values.begin() + 1, scratch_vectors.analysis_values.begin() + 1 + n,
            values.begin() + 1);
  // Must come before any sorting, because a NaN has no place in an ordering.
  if (!all_finite(&values[1], n)) return refuse_non_finite(v);
  put_caption_item("Diagnostic of", v);
  if (transform) {
    if (position == ANDERSON) {
      if (put_text(SCREEN, ">>> Power= option ignored with this diagnostic.") != 0) return 1;
    } else if (format_power_label(values, n, p.label) != 0) {
      return 1;
    }
  }
  if (position == ANDERSON) return anderson(v, values, n);
  if (one_variable(position, v, values, n, p) != 0) return 1;
  return p.draw ? draw(p) : 0;
}

}  // namespace

int format_power_label(std::vector<float>& values, int n, std::string& label) {
  float power = 1.0f;
  if (get_real_option(letter_slot('T'), OPTION_UNCHANGED, 2, power, -10.0f, 0.0f, "TransPower=", power) != 0)
    return 1;
  n = std::clamp(n, 0, static_cast<int>(values.size()) - 1);
  float low = 0.0f;
  float high = 0.0f;
  if (n >= 1) vector_min_max(&values[1], n, low, high);
  // Zero and negative values have no logarithm, and a negative power of 0 is infinite. A minimum
  // of -4 gives a shift of 5, so -4 becomes 1 and 0 becomes 5; data that are already positive are
  // not shifted, even below 1.
  if (n >= 1 && low <= 0.0f) {
    const float shift = 1.0f - low;
    for (int k = 1; k <= n; ++k) values[static_cast<std::size_t>(k)] += shift;
  }
  // A power of 0 would turn every value into 1, so the logarithm takes its place around zero.
  if (std::fabs(power) < 0.001f) {
    for (int k = 1; k <= n; ++k)
      values[static_cast<std::size_t>(k)] = std::log10(values[static_cast<std::size_t>(k)]);
    label = "(Trans. Power=0 [log10])";
    return 0;
  }
  // Negating the result of a negative power keeps the order of the data: with power -1, 2 and 4
  // become -0.5 and -0.25, still ascending.
  const float sign = power < 0.0f ? -1.0f : 1.0f;
  for (int k = 1; k <= n; ++k) {
    float& x = values[static_cast<std::size_t>(k)];
    x = sign * std::pow(x, power);
  }
  const int hundredths = static_cast<int>(std::fabs(power) * 100.0f);
  // Shows only the decimals needed: 2 gives 200 hundredths and no decimals, 0.5 gives 50 and one,
  // 0.25 gives 25 and two.
  const int decimals = hundredths % 100 == 0 ? 0 : hundredths % 10 == 0 ? 1 : 2;
  if (put_text(-COMPOSE, "(Trans. Power=") != 0 ||
      put_real(-COMPOSE, decimals == 0 ? 11 : 10, power, decimals, "") != 0 || put_text(-COMPOSE, ")") != 0)
    return 1;
  label = take_composed();
  return 0;
}

int show_confidence_summary(int sample, int count, std::span<const float> eigenvalues) {
  // The span's size also limits the count, so a count that is too large cannot read past the end;
  // with nothing to show the function returns 0 without output.
  const int k_max = std::min({count, MAX_EIGENVALUES, static_cast<int>(eigenvalues.size())});
  if (k_max < 1) return 0;
  // Half the interval's width on the log scale, so the limits are a ratio away from e, not a
  // distance. A sample of 201 gives 1.96 x sqrt(2/200) = 0.196, and e = 10 lies between about 8.22
  // and 12.17.
  const double h = 1.96 * std::sqrt(2.0 / (static_cast<double>(sample) - 1.0));
  std::vector<double> lower(static_cast<std::size_t>(k_max));
  std::vector<double> upper(static_cast<std::size_t>(k_max));
  for (int k = 0; k < k_max; ++k) {
    const double e = eigenvalues[static_cast<std::size_t>(k)];
    lower[static_cast<std::size_t>(k)] = e * std::exp(-h);
    upper[static_cast<std::size_t>(k)] = e * std::exp(h);
    if (put_int(-OUT, 1, k + 1, 1, "#") != 0 ||
        put_real(-OUT, 4, static_cast<float>(lower[static_cast<std::size_t>(k)]), 1, "|") != 0 ||
        put_real(-OUT, 4, static_cast<float>(e), 1, " < ") != 0 ||
        put_real(OUT, 4, static_cast<float>(upper[static_cast<std::size_t>(k)]), 1, " > ") != 0)
      return 1;
  }
  if (put_text(OUT, "Graphical summary (confidence intervals):") != 0) return 1;
  // The scale runs from the lower limit of the last eigenvalue shown to the upper limit of the
  // first, which spans all the intervals only if the eigenvalues descend.
  const double lo = lower[static_cast<std::size_t>(k_max - 1)];
  const double f = SUMMARY_COLUMNS / (upper[0] - lo);
  // A position that is not a finite number (no positive eigenvalue) counts as below 1.
  auto column = [&](double value) {
    // With lo = 2 and a top limit of 10, f is 10 and the value 5 falls in column 30. The value lo
    // itself gives 0 and is moved to column 1.
    const double c = std::trunc((value - lo) * f);
    if (!std::isfinite(c) || c < 1.0) return 1;
    return c >= SUMMARY_COLUMNS ? SUMMARY_COLUMNS : static_cast<int>(c);
  };
  for (int k = 0; k < k_max; ++k) {
    std::string line(SUMMARY_COLUMNS, ' ');
    const int pl = column(lower[static_cast<std::size_t>(k)]);
    const int pu = column(upper[static_cast<std::size_t>(k)]);
    const int pe = column(eigenvalues[static_cast<std::size_t>(k)]);
    // The order of writing settles shared columns: the limits overwrite the colons, and the
    // eigenvalue's digit overwrites a limit, so a very narrow interval still shows its number.
    for (int c = pl; c <= pu; ++c) line[static_cast<std::size_t>(c - 1)] = ':';
    line[static_cast<std::size_t>(pl - 1)] = '<';
    line[static_cast<std::size_t>(pu - 1)] = '>';
    line[static_cast<std::size_t>(pe - 1)] = static_cast<char>('0' + (k + 1) % 10);
    if (put_trimmed_text(OUT, line.substr(0, SUMMARY_COLUMNS - 1)) != 0) return 1;
  }
  return 0;
}

int cmd_diagnostic() {
  if (session_switches.help_request() != 0) {
    // The built-in lines are written only when show_command_help returns 0. Help ends with status
    // 1, like an early stop, and leaves the options as they are.
    if (show_command_help() == 0) write_help_lines(HELP);
    return 1;
  }
  const int status = run_diagnostic();
  // Runs whatever the status, whereas the options are reset only after success and so remain set
  // when the command stopped early.
  set_line_width(1);
  if (status == 0) reset_command_options();
  return status;
}

}  // namespace kav
