// MEDPOLISH (mode 2) and ADDFIT (mode 1): the additive fit of a two-way table by median polish
// or by an iterated biweight-weighted fit, the residual table with the effects in its margins,
// the stored effects, residuals and comparison values, their plot and the coded residuals.
// Reads current_vlist, option_table, the WA and the fence factors; writes stored variables,
// $0 to $2 and result values 1 to 4; a table variable switches the case selection off.
#include "explore/medpolish.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "explore/table_printer.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/table_variable.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 7> ADDFIT_HELP{
    " Fits an additive relationship to a table.",
    " ADDFIT t [<opt>]",
    " ADDFIT v TABLE=(nrows,ncols) [<opt>]",
    " <opt>",
    "   CUTOFF=val   Tuning constant (default 4)",
    "   EPSILON=val  (default 0.1)",
    "   CENTER       Center row/col.effects (row/col median)",
};

constexpr std::array<std::string_view, 7> MEDPOLISH_HELP{
    " Median polish of a table.",
    " MEDPOLISH t [<opt>]",
    " MEDPOLISH v TABLE=(nrows,ncols) [<opt>]",
    " <opt>",
    "   CFIRST       Polish column first ",
    "   HSTEPS=n     Number of half steps to perform",
    "   NOCENTER     Do not center row/col.effects",
};

constexpr std::array<std::string_view, 6> COMMON_HELP{
    "   RESID[=var#] Copy residual table",
    "   COLeffects   Copy column effects into a variable",
    "   ROWeffects   Copy row effects into a variable",
    "   COMPVAL [COPY] Plot (and copy) comparision values",
    "   CODRES       Show coded residual table",
    "                [\"str\"] | ALT coding symbols (ALT= \"M=- +#P\")",
};

constexpr std::array<std::string_view, 6> CLOSING_HELP{
    " This command analyses a table. A table is either a variable",
    " defined as a table or a \"normal\" variable containing a table:",
    " then the TABLE=(row,col) option is required.",
    " Tables are defined automatically by some commands like BREAK",
    " or XTAB. You may also create a table from variables using the",
    " MAKE vlist TABLE command.",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;

// The slot of an option is the position of its letter in the alphabet: C is 3, T is 20.
constexpr int SLOT_C = 3;
constexpr int SLOT_E = 5;
constexpr int SLOT_H = 8;
constexpr int SLOT_R = 18;
constexpr int SLOT_T = 20;

constexpr int ADDFIT_MODE = 1;
constexpr float DEFAULT_CUTOFF = 4.0f;
constexpr float DEFAULT_EPSILON = 0.01f;
constexpr int DEFAULT_HALF_STEPS = 4;
constexpr double NEGLIGIBLE_MEDIAN = 4.0;     // times the REAL epsilon and the table's largest magnitude
// Keeps the divisors above zero when all cells of a row or column have weight 0. The sum is then 0
// as well, 0 / 0.00001 is 0, and the effect stays as it was.
constexpr double FIRST_WEIGHT = 0.00001;      // weight sums start here
// Keeps the division defined when the typical value is exactly 0, as it is after a median polish
// with NOCENTER.
constexpr double COMPARISON_SHIFT = 0.00001;  // added to the typical value in the comparison values
constexpr std::size_t WORD_PART = 6;          // characters of the command word in descriptors
constexpr int ITEM_LABEL_DESCRIPTOR = 15;
constexpr int PLOT_WIDTH = 40;
constexpr int PLOT_LINES = 14;
constexpr int POINT_SYMBOL = 4;
constexpr int CODE_SYMBOLS = 7;
constexpr std::string_view ALT_SYMBOLS = "M=-.+#P";
constexpr std::array<int, CODE_SYMBOLS> DEFAULT_CODE_SYMBOLS{38, 39, 17, 0, 40, 41, 42};  // 0: a blank

// The table of one command and its fit.
struct FitTable {
  int mode = ADDFIT_MODE;
  std::string word;  // "ADDFIT" or "MEDPOLISH"
  int v = 0;         // the analysed variable
  int rows = 0;
  int columns = 0;
  int n = 0;                   // rows x columns cells
  bool integer_cells = false;  // a table of counts
  std::vector<float> x;        // the cells, table-variable order
  std::vector<float> a;        // row effects
  std::vector<float> b;        // column effects
  float m = 0.0f;              // typical value
  // Once compute_residuals has run, each cell equals m + row effect + column effect + residual, up
  // to REAL rounding.
  std::vector<float> e;        // residuals
};

// Returns 1 even when the whole help was shown, so the command ends without an analysis. That is
// also why the status of the closing lines does not matter.
int help(int mode) {
  if (show_command_help() != 0) return 1;
  if ((mode == ADDFIT_MODE ? write_help_lines(ADDFIT_HELP) : write_help_lines(MEDPOLISH_HELP)) != 0) return 1;
  if (write_help_lines(COMMON_HELP) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(CLOSING_HELP);
  return 1;
}

int refuse_shape() {
  write_message(131, "row x col <> n of TABLE variable.");
  return 1;
}

// The analysed values and the table's shape: a table variable, or a plain variable with TABLE=.
int read_table(FitTable& t) {
  if (current_vlist.count < 1) return list_is_empty();
  if (current_vlist.count > 1) {
    write_message(136, "Command requires a single table");
    put_text(SCREEN, "Note: Command has been reworked completely!");
    return 1;
  }
  t.v = current_vlist.variables[1];
  const bool table = is_table_variable(t.v);
  if (table) {
    // The position of a cell gives its row and column, so a table variable needs all its cases; a
    // selection would drop cells and shift the rest. A plain variable keeps the selection, and its
    // selected values must then fill the table.
    if (turn_selection_off() != 0) return 1;
  } else if (named_value_given(SLOT_T) == 0) {
    write_message(137, "No table specified.");
    return 1;
  }
  int total = 0;
  if (fetch_values_without_note(total, t.n, t.v) != 0) return 1;
  std::int64_t rows = 0;
  std::int64_t columns = 0;
  if (table) {
    int table_rows = 0;
    int table_columns = 0;
    if (table_variable_shape(t.v, t.n, table_rows, table_columns) != 0) return 1;
    rows = table_rows;
    columns = table_columns;
    t.integer_cells = get_var_attribute(t.v, 1) == TABLE_KIND_COUNTS;
  } else {
    // Element 0 is not used; the two numbers arrive in elements 1 and 2.
    std::array<float, 3> shape{};
    int given = 0;
    if (get_value_list(SLOT_T, 2, "table=(r,c)", shape, 2, given) != 0) return 1;
    rows = truncate_to_int(shape[1]);
    columns = truncate_to_int(shape[2]);
    // The product is formed in 64 bits, so a shape such as (100000,100000) gives 10000000000 and
    // is refused instead of wrapping round to some number that might match.
    if (rows * columns != t.n) return refuse_shape();
  }
  // The product alone does not rule out bad shapes: (-2,-3) gives 6 and would pass for six values,
  // and (0,5) would pass for none.
  if (rows < 1 || columns < 1) return refuse_shape();
  t.rows = static_cast<int>(rows);
  t.columns = static_cast<int>(columns);
  t.n = t.rows * t.columns;
  const float* values = &scratch_vectors.analysis_values[1];
  // One NaN or infinity would spread through the weighted sums and the medians to other cells, so
  // such a table is refused before any fitting.
  if (!all_finite(values, t.n)) return refuse_non_finite(t.v);
  // The table keeps its own copy, as the analysis values live in a shared scratch area. The
  // effects start at 0, which both fits need.
  t.x.assign(values, values + t.n);
  t.a.assign(static_cast<std::size_t>(t.rows), 0.0f);
  t.b.assign(static_cast<std::size_t>(t.columns), 0.0f);
  t.e.assign(static_cast<std::size_t>(t.n), 0.0f);
  return 0;
}

// "Median polish of r x c table: label(v#) descriptor"; ADDFIT leaves "[C=.. Epsilon=..] " on
// the line for the next one.
int write_title(const FitTable& t, float cutoff, float epsilon) {
  if (put_text(-OUT, t.mode == ADDFIT_MODE ? "Addfit" : "Median polish") != 0 ||
      put_int(-OUT, 8, t.rows, 1, " of ") != 0 || put_int(-OUT, 8, t.columns, 1, " x ") != 0 ||
      put_text(-OUT, " table: ") != 0 || item_text(OUT, ITEM_LABEL_DESCRIPTOR, t.v) != 0)
    return 1;
  if (t.mode != ADDFIT_MODE) return 0;
  if (put_real(-OUT, 9, cutoff, 1, "[C=") != 0 || put_real(-OUT, 10, epsilon, 4, " Epsilon=") != 0) return 1;
  return put_text(-OUT, "] ");
}

// The residual of cell k (1..n) for the effects still being fitted, in double. The final residuals
// come from compute_residuals, which uses the stored REAL effects.
double residual_of(const FitTable& t, int k, double m, const std::vector<double>& a,
                   const std::vector<double>& b) {
  const auto uk = static_cast<std::size_t>(k - 1);
  return t.x[uk] - m - a[static_cast<std::size_t>(table_row_of(k, t.rows) - 1)] -
         b[static_cast<std::size_t>(table_column_of(k, t.rows) - 1)];
}

// The ADDFIT iterations, in double. iterations and s (the mean absolute residual as it stood at
// the last test) are returned for the closing line and the result values.
int fit_additive(FitTable& t, float cutoff, float epsilon, int& iterations, double& s) {
  const auto rows = static_cast<std::size_t>(t.rows);
  const auto columns = static_cast<std::size_t>(t.columns);
  std::vector<double> a(rows, 0.0);
  std::vector<double> b(columns, 0.0);
  double m = 0.0;
  s = 0.0;
  // With all effects at 0 the residuals are the cells themselves, so the first scale is the mean
  // absolute cell value.
  for (float v : t.x) s += std::fabs(static_cast<double>(v));
  s /= t.n;
  if (put_real(-OUT, 9, static_cast<float>(s), 1, "Mean abs. residuals ") != 0 ||
      put_text(OUT, " (initial)") != 0)
    return 1;
  iterations = 0;
  std::vector<double> row_weight(rows);
  std::vector<double> row_sum(rows);
  std::vector<double> column_weight(columns);
  std::vector<double> column_sum(columns);
  // A table of zeros never enters the loop, which also keeps the scale below from dividing by s =
  // 0.
  while (s != 0.0 && iterations < MAX_ADDFIT_ITERATIONS) {
    ++iterations;
    std::fill(row_weight.begin(), row_weight.end(), FIRST_WEIGHT);
    std::fill(column_weight.begin(), column_weight.end(), FIRST_WEIGHT);
    std::fill(row_sum.begin(), row_sum.end(), 0.0);
    std::fill(column_sum.begin(), column_sum.end(), 0.0);
    // A residual of cutoff times s or more gets weight 0. With s = 2 and cutoff 4 the limit is 8:
    // a residual of 4 has u = 0.25 and weight 0.75 x 0.75 = 0.5625, one of 8 or 20 has none.
    const double scale = 1.0 / (s * cutoff);
    for (int k = 1; k <= t.n; ++k) {
      const double e = residual_of(t, k, m, a, b);
      double u = (scale * e) * (scale * e);
      // Written as a negation so that a NaN, for example from an infinite scale times a residual
      // of 0, also ends as weight 0.
      if (!(u <= 1.0)) u = 1.0;
      const double w = (1.0 - u) * (1.0 - u);
      const auto r = static_cast<std::size_t>(table_row_of(k, t.rows) - 1);
      const auto c = static_cast<std::size_t>(table_column_of(k, t.rows) - 1);
      // Rows and columns collect from the same residuals in one pass; neither sees the other's
      // correction until the next iteration.
      row_weight[r] += w;
      row_sum[r] += w * e;
      column_weight[c] += w;
      column_sum[c] += w * e;
    }
    double mean_a = 0.0;
    double mean_b = 0.0;
    // Each effect grows by the weighted mean residual of its line, and the grown effects are
    // summed at the same time for the centering below.
    for (std::size_t r = 0; r < rows; ++r) mean_a += (a[r] += row_sum[r] / row_weight[r]);
    for (std::size_t c = 0; c < columns; ++c) mean_b += (b[c] += column_sum[c] / column_weight[c]);
    double total_weight = 0.0;
    double total_sum = 0.0;
    for (std::size_t c = 0; c < columns; ++c) {
      total_weight += column_weight[c];
      total_sum += column_sum[c];
    }
    mean_a /= static_cast<double>(rows);
    mean_b /= static_cast<double>(columns);
    for (double& v : a) v -= mean_a;
    for (double& v : b) v -= mean_b;
    // The row step and the column step have each taken up the overall mean residual, so it is
    // subtracted once. Take a table with 10 in all cells: in the first iteration the row and
    // column effects all become about 10, both means are about 10, and m becomes 0 + 10 + 10 - 10
    // = 10 with all effects back near 0.
    m = m + mean_a + mean_b - total_sum / total_weight;
    double sum = 0.0;
    for (int k = 1; k <= t.n; ++k) sum += std::fabs(residual_of(t, k, m, a, b));
    // Has to be caught before the test, which divides by sum.
    if (sum == 0.0) {
      s = 0.0;  // an exact fit
      break;
    }
    // The relative change of the mean absolute residual. With epsilon 0.01, going from 2.0 to 1.9
    // gives about 0.053 and the loop goes on; going from 1.9 to 1.89 gives about 0.005 and it
    // stops. The effects of that last pass are kept, while s stays at 1.9. A NaN stops the loop
    // too.
    const double test = std::fabs(1.0 - s * t.n / sum);
    if (!(test >= epsilon)) break;
    s = sum / t.n;
  }
  for (std::size_t r = 0; r < rows; ++r) t.a[r] = static_cast<float>(a[r]);
  for (std::size_t c = 0; c < columns; ++c) t.b[c] = static_cast<float>(b[c]);
  t.m = static_cast<float>(m);
  if (put_text(-OUT, std::string(13, ' ') + "..." + std::string(4, ' ')) != 0 ||
      put_real(-OUT, 8, static_cast<float>(s), 0, "") != 0 || put_int(-OUT, 8, iterations, 1, " after ") != 0)
    return 1;
  return put_text(OUT, " iterations.");
}

// Median-centres the effects: their medians move into the typical value.
void center_effects(FitTable& t) {
  // Medians are taken from a copy so that the effects keep their row and column order. The fit of
  // a cell does not change: row effects 1, 3, 8 become -2, 0, 5 while 3 is added to the typical
  // value.
  std::vector<float> work = t.a;
  const float row_median = quantile(work.data(), t.rows, 0.5f);
  t.m += row_median;
  for (float& v : t.a) v -= row_median;
  work = t.b;
  const float column_median = quantile(work.data(), t.columns, 0.5f);
  t.m += column_median;
  for (float& v : t.b) v -= column_median;
}

// Must run after centering, as it uses the final m and effects. Starting again from the cells
// makes the residuals agree with the REAL effects printed beside them, and it replaces those left
// by polish_half_steps.
void compute_residuals(FitTable& t) {
  for (int k = 1; k <= t.n; ++k) {
    const double e = static_cast<double>(t.x[static_cast<std::size_t>(k - 1)]) - t.m -
                     t.a[static_cast<std::size_t>(table_row_of(k, t.rows) - 1)] -
                     t.b[static_cast<std::size_t>(table_column_of(k, t.rows) - 1)];
    t.e[static_cast<std::size_t>(k - 1)] = static_cast<float>(e);
  }
}

int print_residuals(const FitTable& t) {
  std::vector<Text<8>> row_labels(static_cast<std::size_t>(t.rows));
  std::vector<Text<8>> column_labels(static_cast<std::size_t>(t.columns));
  TablePrintRequest r;
  r.integer_cells = t.integer_cells;
  r.default_labels = true;
  r.row_margin = true;
  r.row_margin_header = "Eff.";
  r.column_margin = true;
  r.column_margin_label = "Eff.";
  r.cells = t.e;
  r.rows = t.rows;
  r.columns = t.columns;
  r.title = "Residuals";
  r.row_labels = row_labels;
  r.column_labels = column_labels;
  // The effects and the typical value go along as margins and overall value, so the printed table
  // shows the complete fit.
  r.row_margins = t.a;
  r.column_margins = t.b;
  r.overall = t.m;
  return print_two_way_table(r);
}

ResultVariable vector_result(int v, const std::vector<float>& values, std::string_view descriptor,
                             std::string_view label, std::int32_t type_code, std::int32_t tie) {
  // Shifts the values up by one, since stored vectors are read from element 1.
  std::vector<float> stored(values.size() + 1);
  std::copy(values.begin(), values.end(), stored.begin() + 1);
  return result_variable(v, stored, static_cast<int>(values.size()), descriptor, label, type_code, tie, 1);
}

// The comparison values a x b / (m + 0.00001) of the cells.
std::vector<float> comparison_values_of(const FitTable& t) {
  std::vector<float> values(static_cast<std::size_t>(t.n));
  for (int k = 1; k <= t.n; ++k) {
    const double a = t.a[static_cast<std::size_t>(table_row_of(k, t.rows) - 1)];
    const double b = t.b[static_cast<std::size_t>(table_column_of(k, t.rows) - 1)];
    // With m = 20, a row effect of 4 and a column effect of 5 the comparison value is 20 / 20, or
    // about 1.
    values[static_cast<std::size_t>(k - 1)] = static_cast<float>(a * b / (t.m + COMPARISON_SHIFT));
  }
  return values;
}

// ROWEFFECTS ($1), COLEFFECTS ($2), RESID and COMPVAL COPY, all or none.
int store_fit_results(const FitTable& t) {
  // The results are gathered first and stored in a single call, so a refused RESID= variable
  // leaves nothing stored. Positions in the vector are remembered rather than pointers, because
  // push_back may move the elements.
  std::vector<ResultVariable> results;
  int row = -1;
  int column = -1;
  if (keyword_given("ROW", 3) == 1) {
    row = static_cast<int>(results.size());
    results.push_back(vector_result(0, t.a, "row_effects from " + t.word, "row_eff", 1, 0));
  }
  if (keyword_given("COL", 3) == 1) {
    column = static_cast<int>(results.size());
    results.push_back(vector_result(0, t.b, "column_effects from " + t.word, "col_eff", 1, 0));
  }
  // Stays 0 for RESID without a variable number, the same value the other results pass.
  int v = 0;
  const bool resid = named_value_given(SLOT_R) != 0 || keyword_given("RES", 3) == 1;
  if (named_value_given(SLOT_R) != 0 && check_var_range(v, named_value(SLOT_R), "RESID=") != 0) return 1;
  if (resid) {
    const std::string descriptor =
        "Residuals:" + t.word.substr(0, WORD_PART) + " of " + std::string(get_var_label(t.v).view());
    results.push_back(vector_result(v, t.e, descriptor, "ResTab",
                                    table_type_code(t.rows, get_var_attribute(t.v, 1)),
                                    get_var_attribute(t.v, 3)));
  }
  if (keyword_given("COM", 3) == 1 && keyword_given("COP", 3) == 1) {
    const std::string descriptor =
        "CompVal:" + t.word.substr(0, WORD_PART) + " for " + std::string(get_var_label(t.v).view());
    results.push_back(vector_result(0, comparison_values_of(t), descriptor, "CompVal",
                                    table_type_code(t.rows, TABLE_KIND_COMPARISON),
                                    get_var_attribute(t.v, 3)));
  }
  // Cleared first, so that a command that stores no effects does not leave the variable numbers of
  // an earlier one behind.
  work_area.result_ints[2] = 0;
  work_area.result_ints[3] = 0;
  if (results.empty()) return 0;
  if (store_results(results) != 0) return 1;
  // The number is read back after storing, because the result went in with variable number 0.
  if (row >= 0) work_area.result_ints[2] = results[static_cast<std::size_t>(row)].v;
  if (column >= 0) work_area.result_ints[3] = results[static_cast<std::size_t>(column)].v;
  return 0;
}

// COMPVAL: the plot of the comparison values (kept with COPY, stored with the other results)
// against the residuals.
int comparison_values(const FitTable& t) {
  // In this plot a straight trend through the points suggests a transformation of the data; a
  // slope near 1 points to logarithms. No trend speaks for the additive fit.
  const std::vector<float> values = comparison_values_of(t);
  if (put_text(OUT, "Plot comparison values (x) vs. residuals (y)") != 0) return 1;
  // The plot vectors count from 1, so the values are copied behind a filler in element 0.
  std::vector<float> x(static_cast<std::size_t>(t.n) + 1, 0.0f);
  std::vector<float> y(static_cast<std::size_t>(t.n) + 1, 0.0f);
  std::copy(values.begin(), values.end(), x.begin() + 1);
  std::copy(t.e.begin(), t.e.end(), y.begin() + 1);
  std::array<float, 5> ranges{};
  vector_min_max(&x[1], t.n, ranges[1], ranges[2]);
  vector_min_max(&y[1], t.n, ranges[3], ranges[4]);
  // True when all comparison values or all residuals are equal, for instance when the fit is exact
  // and the residuals are all 0.
  const bool flat = !(ranges[2] - ranges[1] != 0.0f) || !(ranges[4] - ranges[3] != 0.0f);
  std::vector<std::string> lines(PLOT_LINES + 1);
  ScatterCanvas canvas{lines, 1, 1};
  const int status = draw_scatter_plot(OUT, 11, x, y, PLOT_WIDTH, t.n, canvas, get_plot_symbol(POINT_SYMBOL),
                                       ranges, get_line_metric(4, 0));
  // A flat plot is only reported (message 83); the command goes on.
  return flat ? 0 : status;
}

// The seven symbols of the coded display.
std::string code_symbols() {
  std::string quoted;
  // Quoted symbols win over ALT, and ALT over the default set. The quoted text is padded or cut to
  // seven characters, because code_of picks positions 0 to 6 without a check.
  if (option_table.quoted_length > 0) {
    get_session_name(1, 0, "", quoted, 60);
    return fixed(quoted, CODE_SYMBOLS);
  }
  if (keyword_given("ALT", 3) == 1) return std::string(ALT_SYMBOLS);
  std::string symbols;
  for (int k : DEFAULT_CODE_SYMBOLS) symbols += k == 0 ? ' ' : get_plot_symbol(k);
  return symbols;
}

char code_of(float e, const std::array<float, FENCE_VALUES>& f, const std::string& symbols) {
  // The limits are numbered from 1 but the array starts at 0, hence the - 1 on each index.
  const double hs = hinge_scale(f[LOWER_HINGE - 1], f[UPPER_HINGE - 1]);
  // The tests go from the outside in, since a value beyond an outer fence is also beyond the inner
  // fence and the hinge on that side. With upper hinge 1, inner fence 4 and outer fence 7, a
  // residual of 5 passes over the outer tests and stops at the inner one; testing the hinge first
  // would hide both fences.
  if (below_limit(e, f[LOWER_OUTER_FENCE - 1], hs)) return symbols[6];
  if (above_limit(e, f[UPPER_OUTER_FENCE - 1], hs)) return symbols[0];
  if (below_limit(e, f[LOWER_INNER_FENCE - 1], hs)) return symbols[5];
  if (above_limit(e, f[UPPER_INNER_FENCE - 1], hs)) return symbols[1];
  if (below_limit(e, f[LOWER_HINGE - 1], hs)) return symbols[4];
  if (above_limit(e, f[UPPER_HINGE - 1], hs)) return symbols[2];
  return symbols[3];
}

// CODRES: each residual as the symbol of its zone among the hinges and fences of all residuals.
int coded_residuals(const FitTable& t) {
  const std::string symbols = code_symbols();
  if (put_text(OUT, "Coded residuals. Symbols used " + symbols) != 0) return 1;
  // Row numbers and column headings have room for two digits, so larger tables are refused before
  // anything is coded.
  if (t.columns > MAX_CODED_SIZE) {
    write_message(130, "Too many columns. Internal limit=99.");
    return 1;
  }
  if (t.rows > MAX_CODED_SIZE) {
    write_message(130, "Too many rows. Internal limit=99.");
    return 1;
  }
  if (t.columns > get_session_value(5, SCR_WIDTH)) {
    write_message(132, "Too many columns. Screen width limit.");
    return 1;
  }
  // The hinges are computed from a copy, because the loop below needs the residuals in cell order.
  std::vector<float> sorted = t.e;
  std::array<float, FENCE_VALUES> fences{};
  hinges_and_fences(0, sorted.data(), t.n, fences.data());
  // Three blanks stand over the two-digit row number and the bar, so each heading digit lines up
  // with its column.
  std::string tens = "   ";
  std::string units = "   ";
  for (int j = 1; j <= t.columns; ++j) {
    // Column numbers are written downwards: column 12 has 1 in the upper row and 2 in the lower.
    // Up to column 9 the upper row is blank, and with no more than nine columns it is left out.
    tens += j < 10 ? ' ' : static_cast<char>('0' + (j / 10) % 10);
    units += static_cast<char>('0' + j % 10);
  }
  if (t.columns > 9 && put_text(OUT, tens) != 0) return 1;
  if (put_text(OUT, units) != 0 || put_symbols(OUT, 1, t.columns + 3) != 0) return 1;
  for (int i = 1; i <= t.rows; ++i) {
    std::string line = (i < 10 ? " " : "") + std::to_string(i) + get_plot_symbol(2);
    for (int j = 1; j <= t.columns; ++j)
      line += code_of(t.e[static_cast<std::size_t>(table_cell_index(i, j, t.rows) - 1)], fences, symbols);
    // Symbols may be blanks, so a line can end in blanks that need not be written.
    if (put_trimmed_text(OUT, line) != 0) return 1;
  }
  return 0;
}

// The options of the fit; 1 after a refused value.
int fit_options(int mode, float& cutoff, float& epsilon, int& half_steps) {
  if (mode == ADDFIT_MODE) {
    if (get_real_option(SLOT_C, OPTION_DEFAULT, 0, DEFAULT_CUTOFF, 0.0f, 0.0f, "CUTOFF=", cutoff) != 0)
      return 1;
    return get_real_option(SLOT_E, OPTION_DEFAULT, 0, DEFAULT_EPSILON, 0.0f, 0.0f, "EPSILON=", epsilon);
  }
  return get_int_option(SLOT_H, OPTION_DEFAULT, 2, DEFAULT_HALF_STEPS, 1, LARGEST_INT, "Half_Steps ",
                        half_steps);
}

}  // namespace

std::int64_t polish_half_steps(const float* values, int rows, int columns, float* row_effects,
                               float* column_effects, float* residuals, std::int64_t half_steps,
                               bool columns_first) {
  // The effects passed in are starting values that the medians are added to, while the residuals
  // start as the plain values. The effects and residuals add up to the values again just when the
  // caller passes effects of 0, as cmd_medpolish does. There is no overall term here;
  // center_effects forms it afterwards.
  const auto n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  std::vector<double> e(values, values + n);
  std::vector<double> a(row_effects, row_effects + rows);
  std::vector<double> b(column_effects, column_effects + columns);
  // A median within rounding of 0 at the table's scale changes nothing that REAL values can show.
  double scale = 0.0;
  for (double v : e) scale = std::max(scale, std::fabs(v));
  // For a table whose largest magnitude is 100 this is 4 x 0.00000012 x 100, or about 0.00005.
  const double negligible = NEGLIGIBLE_MEDIAN * std::numeric_limits<float>::epsilon() * scale;
  // Long enough for a row or a column, so both directions can share it.
  std::vector<double> work(static_cast<std::size_t>(std::max(rows, columns)));
  std::int64_t done = 0;
  bool by_rows = !columns_first;
  while (done < half_steps) {
    ++done;
    bool changed = false;
    const int lines = by_rows ? rows : columns;
    const int length = by_rows ? columns : rows;
    for (int l = 1; l <= lines; ++l) {
      // Position q of line l in the table: l is the row when polishing by rows and the column
      // otherwise. This lets one loop serve both directions.
      auto at = [&](int q) {
        return static_cast<std::size_t>(
            (by_rows ? table_cell_index(l, q, rows) : table_cell_index(q, l, rows)) - 1);
      };
      // The median is taken from a fresh copy of the line, so the residuals stay in their cells.
      for (int q = 1; q <= length; ++q) work[static_cast<std::size_t>(q - 1)] = e[at(q)];
      const double median = length == 1 ? work[0] : quantile(work.data(), length, 0.5);
      (by_rows ? a : b)[static_cast<std::size_t>(l - 1)] += median;
      for (int q = 1; q <= length; ++q) e[at(q)] -= median;
      // Written as a negation so that a NaN median counts as a change.
      changed = changed || !(std::fabs(median) <= negligible);
    }
    // One idle half step says nothing about the other direction. Two rows of -1, 0, 1 have row
    // medians 0, but their column medians are -1, 0 and 1, so the second half step still has work.
    // From the second on, an idle half step follows one that has just cleared the other direction,
    // and further steps would change nothing.
    if (!changed && done >= 2) break;
    by_rows = !by_rows;
  }
  for (std::size_t k = 0; k < n; ++k) residuals[k] = static_cast<float>(e[k]);
  for (int r = 0; r < rows; ++r) row_effects[r] = static_cast<float>(a[static_cast<std::size_t>(r)]);
  for (int c = 0; c < columns; ++c) column_effects[c] = static_cast<float>(b[static_cast<std::size_t>(c)]);
  // Smaller than half_steps when the polish settled early; the last, idle half step is counted.
  return done;
}

int cmd_medpolish(int mode) {
  if (session_switches.help_request() != 0) return help(mode);
  FitTable t;
  t.mode = mode;
  t.word = mode == ADDFIT_MODE ? "ADDFIT" : "MEDPOLISH";
  if (read_table(t) != 0) return 1;
  float cutoff = DEFAULT_CUTOFF;
  float epsilon = DEFAULT_EPSILON;
  int half_steps = DEFAULT_HALF_STEPS;
  // The options are checked before the title, so a refused value leaves no half-written output.
  if (fit_options(mode, cutoff, epsilon, half_steps) != 0) return 1;
  if (write_title(t, cutoff, epsilon) != 0) return 1;
  if (keyword_given("ORI", 3) == 1 &&
      print_plain_table(OUT, t.integer_cells, t.x, t.rows, t.columns, "Original values") != 0)
    return 1;
  int iterations = 0;
  double s = 0.0;
  if (mode == ADDFIT_MODE) {
    if (fit_additive(t, cutoff, epsilon, iterations, s) != 0) return 1;
    // The iteration has already centered the effects to mean 0, so centering them on their medians
    // is left to the CENTER option.
    if (keyword_given("CEN", 3) == 1) center_effects(t);
  } else {
    polish_half_steps(t.x.data(), t.rows, t.columns, t.a.data(), t.b.data(), t.e.data(), half_steps,
                      keyword_given("CFI", 3) == 1);
    // The polish leaves the typical value inside the effects and m at 0, so centering is the rule
    // here and NOCENTER the exception.
    if (keyword_given("NOC", 3) != 1) center_effects(t);
  }
  compute_residuals(t);
  // The fit is stored before the plot and the coded table are tried, so a table too large for the
  // coded display still has its requested variables.
  if (print_residuals(t) != 0 || store_fit_results(t) != 0) return 1;
  if (keyword_given("COM", 3) == 1 && comparison_values(t) != 0) return 1;
  if (keyword_given("COD", 3) == 1 && coded_residuals(t) != 0) return 1;
  if (mode == ADDFIT_MODE) {
    // Result integers 2 and 3 are not set here, as store_fit_results has already filled them with
    // the variables of the effects.
    work_area.result_reals[1] = epsilon;
    work_area.result_reals[2] = cutoff;
    work_area.result_reals[3] = static_cast<float>(s);
    work_area.result_ints[1] = iterations;
  } else {
    work_area.result_ints[1] = half_steps;
  }
  work_area.result_reals[4] = t.m;
  set_line_width(1);
  return 0;
}

}  // namespace kav
