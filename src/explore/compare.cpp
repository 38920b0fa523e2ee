// COMPARE: vertical boxplots of the variables of a list side by side on one scale, plain, after a
// power re-expression, with the medians removed or standardised; and the symbol table and group
// power re-expression that TRACES shares.
#include "explore/compare.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/boxplot_kernel.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 7> HELP_LINES{
    " Displays vertical boxplots.",
    "",
    " COMPARE vlist [CSCALE]",
    "               [REEXPRESS=Power | REMOVEMEDIAN | STANDARDIZE]",
    "",
    " See also BOXPLOT PARALLEL and TRACES,",
    "",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int ROWS = 15;         // rows of the plot
constexpr int MAX_SHOWN = 3200;  // most variables whatever the line width
constexpr int COLUMN_WIDTH = 5;  // a blank, the 3 characters of a box, a blank
// This one limit serves two tests: the midspread STANDARDIZE divides by, and the range of the
// whole plot. Anything smaller is refused.
constexpr float LEAST_RANGE = 0.001f;
// Powers closer to zero than this are taken as logarithms, since x to the power 0 would turn every
// value into 1.
constexpr float LEAST_POWER = 0.001f;
constexpr float LOWEST_POWER = -10.0f;
constexpr float HIGHEST_POWER = 1.0e10f;

enum Mode { PLAIN = 0, POWER = 1, MEDIANS_REMOVED = 2, STANDARDIZED = 3 };

// Symbol numbers of the plot-symbol table.
constexpr int SYM_LINE = 2;
constexpr int SYM_FILL = 10;
constexpr int SYM_UPPER_LEFT = 11;
constexpr int SYM_UPPER_RIGHT = 12;
constexpr int SYM_LOWER_LEFT = 13;
constexpr int SYM_LOWER_RIGHT = 14;
constexpr int SYM_FAR_OUT = 15;
constexpr int SYM_OUTSIDE = 16;
constexpr int SYM_MEDIAN = 25;
constexpr int SYM_ADJACENT = 27;
constexpr int SYM_ALL_IN_ONE = 28;
constexpr int SYM_UPPER_EDGE = 31;
constexpr int SYM_LOWER_EDGE = 32;

// Symbol number 0 stands for a blank and is not looked up in the plot symbols.
void set_entry(PlotSymbolTable& table, int code, int left, int middle, int right) {
  auto symbol = [](int k) { return k == 0 ? ' ' : get_plot_symbol(k); };
  table[static_cast<std::size_t>(code)] = {symbol(left), symbol(middle), symbol(right)};
}

// Copies what the source entry holds at this moment, so the source has to be set first.
void copy_entry(PlotSymbolTable& table, int code, int from) {
  table[static_cast<std::size_t>(code)] = table[static_cast<std::size_t>(from)];
}

// The outlying codes 11..19 and 21..29: the mark and, for 2 or more, the count beside it.
void set_outliers(PlotSymbolTable& table) {
  // The first code of each span means a single value and shows the mark alone. From the second on,
  // the digit goes in the right-hand position: code 13 gives a blank, the mark and '3'.
  for (int c = CODE_INSIDE_SPAN + 1; c <= CODE_MAX_OUTSIDE; ++c) {
    set_entry(table, c, 0, SYM_OUTSIDE, 0);
    if (c > CODE_INSIDE_SPAN + 1) table[static_cast<std::size_t>(c)][2] = static_cast<char>('0' + c - 10);
  }
  for (int c = CODE_OUTSIDE_SPAN + 1; c <= CODE_MAX_FAR_OUT; ++c) {
    set_entry(table, c, 0, SYM_FAR_OUT, 0);
    if (c > CODE_OUTSIDE_SPAN + 1) table[static_cast<std::size_t>(c)][2] = static_cast<char>('0' + c - 20);
  }
}

// The median of x(1..n) from a sorted copy in work.
float median_of(const float* x, float* work, int n) {
  // The caller's x keeps its order. The sorted values stay in work, and STANDARDIZE goes on to
  // take its quartiles from there.
  std::copy(x, x + n, work);
  return quantile(work, n, 0.5f);
}

// The plot of k columns of n values each (columns[j], ascending after the call) on low..high.
int draw_columns(std::vector<std::vector<float>>& columns, int n, float low, float high,
                 std::string_view heading, const std::vector<int>& vars) {
  PlotSymbolTable table{};
  build_plot_symbol_table(SYMBOLS_FULL, table);
  double scale = 0.0;
  double offset = 1.0;
  plot_scale(low, high, ROWS, scale, offset);
  const int k = static_cast<int>(columns.size());
  // Column j owns the 5 positions from j * 5 and writes only the middle three, so neighbouring
  // boxes never touch: j = 2 owns 10 to 14 and writes 11 to 13.
  std::vector<std::string> grid(ROWS, std::string(static_cast<std::size_t>(k * COLUMN_WIDTH), ' '));
  std::array<std::int32_t, ROWS> codes{};
  for (int j = 0; j < k; ++j) {
    float* x = columns[static_cast<std::size_t>(j)].data();
    sort_values(x, n);
    draw_boxplot_line(x, n, scale, offset, codes.data(), ROWS);
    for (int r = 1; r <= ROWS; ++r) {
      // Codes run from the low end of the scale upwards while the grid is printed from the top, so
      // row 1 takes codes[14] and row 15 takes codes[0].
      const auto& entry = table[static_cast<std::size_t>(codes[static_cast<std::size_t>(ROWS - r)])];
      std::copy(entry.begin(), entry.end(),
                grid[static_cast<std::size_t>(r - 1)].begin() + j * COLUMN_WIDTH + 1);
    }
  }

  if (heading.empty()) {
    if (put_text(OUT, "Compare ") != 0) return 1;
  } else if (put_text(OUT, "Compare [" + std::string(heading) + "]") != 0) {
    return 1;
  }
  // Labels go on two lines, variables 1, 3, 5 on the first and 2, 4, 6 on the second, which starts
  // one box column further right. They stay above their boxes as long as a label with its two
  // blanks fills two box columns, 10 positions.
  for (int first = 0; first < 2; ++first) {
    std::string labels(first == 0 ? 0 : COLUMN_WIDTH, ' ');
    for (int j = first; j < k; j += 2) {
      labels += get_var_label(vars[static_cast<std::size_t>(j)]).shown();
      labels += "  ";
    }
    if (put_trimmed_text(OUT, labels) != 0) return 1;
  }
  if (put_text(-OUT, " ") != 0 || put_real(OUT, 8, high, 0, "") != 0) return 1;
  for (const std::string& row : grid)
    if (put_trimmed_text(OUT, row) != 0) return 1;
  if (put_text(-OUT, " ") != 0 || put_real(OUT, 8, low, 0, "") != 0) return 1;
  return 0;
}

int compare_list() {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  if (n < 1) return list_is_empty();
  int mode = PLAIN;
  // The modes exclude each other, and the first match wins: a power given with R= overrides
  // REMOVEMEDIAN, which overrides STANDARDIZE.
  if (named_value_given(letter_slot('R')) != 0) {
    mode = POWER;
  } else if (keyword_given("REM", 3) == 1) {
    mode = MEDIANS_REMOVED;
  } else if (keyword_given("STA", 3) == 1) {
    mode = STANDARDIZED;
  }
  const int csc = keyword_given("CSC", 3);
  int k = current_vlist.count;
  // One box column of the line is left unused: a width of 80 gives 80 / 5 - 1 = 15 variables. On a
  // very narrow line the bound can fall below 1, and one variable is still shown.
  const int bound = std::min(get_session_value(5, SCR_WIDTH) / COLUMN_WIDTH - 1, MAX_SHOWN);
  if (k > bound) {
    k = std::max(bound, 1);
    if (put_int(-SCREEN, 8, k, 0, "") != 0 || put_text(SCREEN, " shown only.") != 0) return 1;
  }
  std::string heading;
  if (mode == MEDIANS_REMOVED) heading = "Medians removed";
  if (mode == STANDARDIZED) heading = "Standardized (-median/midspread)";
  std::vector<std::vector<float>> columns(static_cast<std::size_t>(k));
  std::vector<int> vars(static_cast<std::size_t>(k));
  float* work = &scratch_vectors.work1[1];
  float low = 0.0f;
  float high = 0.0f;
  // Each pass reuses the same scratch vectors, so a variable is fetched, checked, re-expressed and
  // then copied into its own column before the next one overwrites it.
  for (int j = 1; j <= k; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(j)];
    copy_selected_case_values(v, n, scratch_vectors.analysis_values);
    float* x = &scratch_vectors.analysis_values[1];
    if (!all_finite(x, n)) return refuse_non_finite(v);
    if (mode == POWER) {
      // The power option is read again for each variable, and each is shifted by its own minimum.
      // The heading comes out the same every time.
      if (reexpress_group_power(x, n, heading) != 0) return 1;
      // Finite input can still overflow under a large power, hence a second check after the
      // re-expression.
      if (!all_finite(x, n)) return refuse_overflow(v);
    } else if (mode == MEDIANS_REMOVED) {
      const double m = median_of(x, work, n);
      for (int i = 0; i < n; ++i) x[i] = static_cast<float>(x[i] - m);
    } else if (mode == STANDARDIZED) {
      const double m = median_of(x, work, n);
      // Relies on median_of having just left work sorted; another use of work in between would
      // give wrong quartiles.
      const double spread = std::fabs(static_cast<double>(quantile_sorted(work, n, 0.75f)) -
                                      static_cast<double>(quantile_sorted(work, n, 0.25f)));
      // Written as a negated comparison so that a NaN would be refused too. One variable with too
      // small a spread stops the whole command.
      if (!(spread >= LEAST_RANGE)) {
        put_text(SCREEN, "Zero divide, variance too small");
        return 1;
      }
      // With median 10 and quartiles 8 and 12 the spread is 4, so a value of 16 becomes 1.5.
      for (int i = 0; i < n; ++i) x[i] = static_cast<float>((x[i] - m) / spread);
    }
    float v_low = 0.0f;
    float v_high = 0.0f;
    vector_min_max(x, n, v_low, v_high);
    // The first variable sets the range outright; otherwise the initial zeros would be counted as
    // data.
    low = j == 1 ? v_low : std::min(low, v_low);
    high = j == 1 ? v_high : std::max(high, v_high);
    columns[static_cast<std::size_t>(j - 1)].assign(x, x + n);
    vars[static_cast<std::size_t>(j - 1)] = v;
  }
  // The results take the range of the re-expressed data, before CSCALE is applied to it.
  work_area.result_reals[1] = low;
  work_area.result_reals[2] = high;
  if (csc == 1 && use_common_scale(low, high) != 0) return 1;
  // Tested after CSCALE, so the range that counts is the one the plot will use.
  if (!(std::fabs(static_cast<double>(low) - high) >= LEAST_RANGE)) {
    write_message(83, "No variation to show. Constants?");
    return 1;
  }
  return draw_columns(columns, n, low, high, trimmed_copy(heading), vars);
}

}  // namespace

int refuse_overflow(int v) {
  refuse_non_finite(v);
  // The values are dropped with their report: the overflow is no fault left behind.
  std::feclearexcept(FE_ALL_EXCEPT);
  return 1;
}

// Picks the shortest form by the hundredths of the power: 2 gives 200 and prints as an integer,
// 0.5 gives 50 and prints with one decimal, 0.25 gives 25 and prints with two. The absolute value
// serves only this choice; the sign comes from p itself.
std::string power_number_text(float p) {
  const std::int64_t hundredths = truncate_to_int(100.0 * std::fabs(static_cast<double>(p)));
  if (hundredths % 100 == 0)
    return trimmed_copy(
        justify_text(3, format_field("(I14)", static_cast<double>(truncate_to_int(p)), true, 14), 14));
  const char* format = hundredths % 10 == 0 ? "(F14.1)" : "(F14.2)";
  return trimmed_copy(justify_text(3, format_field(format, p, false, 14), 14));
}

// Codes add up when several parts of a box fall in one row, so a hinge sharing its row with the
// median has an entry of its own. Codes a style does not set remain blank, which is how the
// simpler styles leave out whiskers and outlying values.
void build_plot_symbol_table(int style, PlotSymbolTable& table) {
  for (auto& entry : table) entry = {' ', ' ', ' '};
  set_entry(table, CODE_MEDIAN, SYM_LINE, SYM_MEDIAN, SYM_LINE);
  if (style == SYMBOLS_MEDIAN) return;
  if (style == SYMBOLS_FULL) {
    set_entry(table, CODE_LOWER_HINGE, SYM_LOWER_LEFT, SYM_LOWER_EDGE, SYM_LOWER_RIGHT);
    set_entry(table, CODE_LOWER_HINGE + CODE_MEDIAN, SYM_LOWER_LEFT, SYM_MEDIAN, SYM_LOWER_RIGHT);
    set_entry(table, CODE_UPPER_HINGE, SYM_UPPER_LEFT, SYM_UPPER_EDGE, SYM_UPPER_RIGHT);
    set_entry(table, CODE_UPPER_HINGE + CODE_MEDIAN, SYM_UPPER_LEFT, SYM_MEDIAN, SYM_UPPER_RIGHT);
    set_entry(table, CODE_BOX, SYM_LINE, 0, SYM_LINE);
    set_entry(table, CODE_ALL_IN_ONE, SYM_ALL_IN_ONE, SYM_MEDIAN, SYM_ALL_IN_ONE);
    set_entry(table, CODE_WHISKER, 0, SYM_LINE, 0);
    set_entry(table, CODE_ADJACENT, 0, SYM_ADJACENT, 0);
    set_outliers(table);
    return;
  }
  set_entry(table, CODE_LOWER_HINGE, 0, style == SYMBOLS_HINGE_LINE ? SYM_LINE : SYM_FILL, 0);
  // In these styles the median mark wins over a hinge in the same row.
  for (int c : {CODE_LOWER_HINGE + CODE_MEDIAN, CODE_UPPER_HINGE + CODE_MEDIAN, int{CODE_ALL_IN_ONE}})
    copy_entry(table, c, CODE_MEDIAN);
  // The upper hinge and the box body repeat the lower hinge, so its entry must be set before these
  // copies.
  copy_entry(table, CODE_UPPER_HINGE, CODE_LOWER_HINGE);
  copy_entry(table, CODE_BOX, CODE_LOWER_HINGE);
  if (style != SYMBOLS_FILLED) return;
  set_entry(table, CODE_WHISKER, 0, SYM_LINE, 0);
  set_entry(table, CODE_ADJACENT, 0, SYM_LINE, 0);
  set_outliers(table);
}

// Changes x in place and sets text to the heading. R= is preferred over P= when both are given.
// The option is read even when there are no values, and text is then left as it was. Results are
// not checked for overflow here; compare_list does that after the call.
int reexpress_group_power(float* x, int n, std::string& text) {
  float p = 0.0f;
  const bool r_given = named_value_given(letter_slot('R')) != 0;
  const int slot = r_given ? letter_slot('R') : letter_slot('P');
  const std::string_view name = r_given ? "Reexpress_power=" : "power=";
  if (get_real_option(slot, OPTION_REQUIRED, 1, 0.0f, LOWEST_POWER, HIGHEST_POWER, name, p) != 0) return 1;
  if (n < 1) return 0;
  float low = 0.0f;
  float high = 0.0f;
  vector_min_max(x, n, low, high);
  // Logs and fractional powers need positive values, so a minimum of zero or less is moved to 1:
  // with a minimum of -3 the shift is -4, and -3 becomes 1 while 0 becomes 4. Positive data are
  // not shifted.
  const double shift = low <= 0.0f ? static_cast<double>(low) - 1.0 : 0.0;
  const bool logs = std::fabs(p) < LEAST_POWER;
  for (int i = 0; i < n; ++i) {
    const double v = static_cast<double>(x[i]) - shift;
    const double r = logs ? std::log10(v) : std::pow(v, static_cast<double>(p));
    // A negative power reverses the order of the values, and the minus sign restores it: with
    // power -1, 2 and 4 become -0.5 and -0.25, so the larger value stays on top in the plot.
    x[i] = static_cast<float>(!logs && p < 0.0f ? -r : r);
  }
  text = logs ? "Trans.Power=0 [log10]" : "Trans.Power=" + power_number_text(p);
  return 0;
}

int cmd_compare() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  return compare_list();
}

}  // namespace kav
