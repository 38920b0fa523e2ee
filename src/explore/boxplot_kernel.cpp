// The boxplot family's drawing kernel: code lines, symbol templates, vertical boxplots, density
// lines, letter values, standardisation and the range over the selected cases.
#include "explore/boxplot_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr double RANGE_WIDENING = 1.0e-5;  // keeps a constant vector from dividing by zero
constexpr float LEAST_SPREAD = 0.001f;     // smallest spread a standardisation divides by
constexpr int SCREEN_CHANNEL = 2;
constexpr int FREQMIN_SLOT = 6;  // named value F

// Plot symbols that the templates take by number.
constexpr int SYMBOL_MEDIAN = 25;
constexpr int SYMBOL_FILLED_BOX = 22;
constexpr int SYMBOL_ADJACENT = 27;
constexpr int SYMBOL_ALL_IN_ONE = 28;
constexpr int SYMBOL_OUTSIDE = 16;
constexpr int SYMBOL_FAR_OUT = 15;
constexpr int FIRST_DENSITY_SYMBOL = 7;
constexpr int LAST_DENSITY_SYMBOL = 10;

// Symbol numbers a to g of the two styles.
struct StyleSymbols {
  // Roles as build_boxplot_symbols uses them: a is the edge and whisker line, b and c mark the
  // lower and upper hinge in the middle template, d and f are the corners at the lower hinge, e
  // and g those at the upper hinge.
  int a, b, c, d, e, f, g;
};
constexpr StyleSymbols HORIZONTAL_SYMBOLS{1, 29, 30, 11, 12, 13, 14};
constexpr StyleSymbols VERTICAL_SYMBOLS{2, 32, 31, 13, 11, 14, 12};

// The counts under coinciding outliers: codes 12..19 and 22..29 show "2".."9".
constexpr std::string_view COUNT_DIGITS = "            23456789  23456789";
// Indexed directly by a count from 0 to 9, so the leading blank stands for an empty cell.
constexpr std::string_view DIGIT_TEMPLATE = " 123456789";

// Sets the characters drawn for code c in the three templates (a symbol number, 0 for a blank).
void set_code(BoxplotSymbols& s, int c, int top, int middle, int bottom) {
  // Zero is tested before the lookup, so get_plot_symbol is never asked for symbol 0 here.
  auto symbol = [](int k) { return k == 0 ? ' ' : get_plot_symbol(k); };
  // The templates are indexed by code plus one. The readers of the templates, draw_lines and
  // scale_and_draw_boxplot, apply the same shift, so the three places must change together.
  const auto pos = static_cast<std::size_t>(c + 1);
  s.s1.at(pos) = symbol(top);
  s.s2.at(pos) = symbol(middle);
  s.s3.at(pos) = symbol(bottom);
}

// The column of value v on a line of scale and offset.
struct ColumnOf {
  double scale;
  double offset;
  int w;
  // Clamping happens twice, first of the position and then of the rounded column, so the result
  // lies in 1..w and codes[column - 1] stays inside an array of w entries.
  int operator()(float v) const { return plot_column(plot_position(v, scale, offset, w), w); }
};

// Mean of the 1-based order statistics a and b of x, in double.
double order_mean(const float* x, int a, int b) {
  // With a equal to b this is the order statistic itself, which lets compute_letter_values use one
  // formula for whole and half depths.
  return 0.5 * (static_cast<double>(x[a - 1]) + static_cast<double>(x[b - 1]));
}

}  // namespace

// Finds scale and offset so that value * scale + offset runs from 1 at low to just under w at
// high. For low 2, high 12 and w 21, scale is about 2 and offset about -3: 2 lands on 1 and 12 on
// about 21.
void plot_scale(float low, float high, int w, double& scale, double& offset) {
  // The widening is added in double; in float it would vanish beside a high of 1000, and a
  // constant vector would give a range of 0.
  const double range = (static_cast<double>(high) + RANGE_WIDENING) - static_cast<double>(low);
  scale = 0.0;
  offset = 1.0;
  // The negated test also catches NaN. Scale 0 and offset 1 then put finite values at position 1.
  if (!(range > 0.0) || !std::isfinite(range)) return;
  scale = static_cast<double>(w - 1) / range;
  offset = 1.0 - static_cast<double>(low) * scale;
}

float plot_position(float value, double scale, double offset, int w) {
  const double p = static_cast<double>(value) * scale + offset;
  // Written as a negation so that a NaN position becomes 1 as well.
  if (!(p >= 1.0)) return 1.0f;
  if (p > static_cast<double>(w)) return static_cast<float>(w);
  return static_cast<float>(p);
}

int plot_column(float p, int w) {
  // Adding a half and truncating rounds to the nearest column: 3.4 gives 3 and 3.5 gives 4. The
  // range tests come before the cast because converting NaN or an oversized double to int is
  // undefined.
  const double c = static_cast<double>(p) + 0.5;
  if (!(c >= 1.0)) return 1;
  if (c >= static_cast<double>(w)) return w;
  return static_cast<int>(c);
}

// Builds the code line from the outside inwards, later steps overwriting earlier ones: far-out
// counts, the inner span, outside counts, whiskers, box, hinges and median. x must be ascending
// and codes must hold w entries; with n or w below 1 codes is left untouched.
void draw_boxplot_line(const float* x, int n, double scale, double offset, std::int32_t* codes, int w) {
  if (w < 1 || n < 1) return;
  const ColumnOf column{scale, offset, w};
  // hinges_and_fences only reads x when told that it is sorted.
  std::array<float, FENCE_VALUES> fence{};
  hinges_and_fences(1, const_cast<float*>(x), n, fence.data());
  const float lower_inner = fence[LOWER_INNER_FENCE - 1];
  const float upper_inner = fence[UPPER_INNER_FENCE - 1];
  const float lower_outer = fence[LOWER_OUTER_FENCE - 1];
  const float upper_outer = fence[UPPER_OUTER_FENCE - 1];
  const float median = quantile_sorted(x, n, 0.5f);
  const double hs = hinge_scale(fence[LOWER_HINGE - 1], fence[UPPER_HINGE - 1]);

  std::fill(codes, codes + w, CODE_OUTSIDE_SPAN);
  // i and j close in from the two ends and carry on through both fence stages. The bounds i < n
  // and j > i keep at least one value between them, so x[i - 1] and x[j - 1] below are valid even
  // if the fence tests would pass everything.
  int i = 1;
  for (; i < n && below_limit(x[i - 1], lower_outer, hs); ++i) codes[column(x[i - 1]) - 1] += 1;
  int j = n;
  for (; j > i && above_limit(x[j - 1], upper_outer, hs); --j) codes[column(x[j - 1]) - 1] += 1;
  const int p1 = column(x[i - 1]);
  const int p2 = column(x[j - 1]);
  // Refilling the span gives its columns a new base code, so the next two loops count outside
  // values separately from the far-out ones. A far-out count already in column p1 or p2 is
  // replaced.
  for (int p = p1; p <= p2; ++p) codes[p - 1] = CODE_INSIDE_SPAN;

  for (; i < j && below_limit(x[i - 1], lower_inner, hs); ++i) codes[column(x[i - 1]) - 1] += 1;
  for (; j > i && above_limit(x[j - 1], upper_inner, hs); --j) codes[column(x[j - 1]) - 1] += 1;
  const int a1 = column(x[i - 1]);
  const int a2 = column(x[j - 1]);
  // The min and max keep the loop inside 1..w when an adjacent value sits in the last or first
  // column.
  for (int p = std::min(a1 + 1, w); p <= std::max(a2 - 1, 1); ++p) codes[p - 1] = CODE_WHISKER;
  // The adjacent mark is set only on a column still at its base code, so an outside value sharing
  // the column keeps its count.
  if (codes[a1 - 1] == CODE_INSIDE_SPAN) codes[a1 - 1] = CODE_ADJACENT;
  if (codes[a2 - 1] == CODE_INSIDE_SPAN) codes[a2 - 1] = CODE_ADJACENT;

  const int h1 = column(fence[LOWER_HINGE - 1]);
  const int h2 = column(fence[UPPER_HINGE - 1]);
  for (int p = h1; p <= h2; ++p) codes[p - 1] = CODE_BOX;
  // The hinge columns are cleared so that codes can be added there. The median is assigned after
  // the clearing and before the additions: on the lower hinge's column the result is
  // CODE_LOWER_HINGE + CODE_MEDIAN, which has its own template entry, and when both hinges and the
  // median share one column the three codes add up.
  codes[h1 - 1] = 0;
  codes[h2 - 1] = 0;
  codes[column(median) - 1] = CODE_MEDIAN;
  codes[h1 - 1] += CODE_LOWER_HINGE;
  codes[h2 - 1] += CODE_UPPER_HINGE;

  // Inside the span counts are capped first, at the lower limit, so a crowded column is not read
  // as a far-out code. The second pass caps the rest of the line.
  for (int p = p1; p <= p2; ++p)
    codes[p - 1] = std::min(codes[p - 1], static_cast<std::int32_t>(CODE_MAX_OUTSIDE));
  for (int p = 1; p <= w; ++p)
    codes[p - 1] = std::min(codes[p - 1], static_cast<std::int32_t>(CODE_MAX_FAR_OUT));
}

void build_boxplot_symbols(int style, int variant, BoxplotSymbols& symbols) {
  // Any style other than STYLE_HORIZONTAL gets the vertical set.
  const StyleSymbols& y = style == STYLE_HORIZONTAL ? HORIZONTAL_SYMBOLS : VERTICAL_SYMBOLS;
  const bool short_box = variant == VARIANT_SHORT;
  symbols.s1.clear();
  symbols.s2.clear();
  // The digits go in before the set_code calls, which overwrite their own positions. The loops at
  // the end change only s2, so the digits remain in s3 beside the outlier symbols.
  symbols.s3 = COUNT_DIGITS;
  // In the short variant the box has no top and bottom lines.
  auto edge = [short_box](int k) { return short_box ? 0 : k; };
  set_code(symbols, CODE_MEDIAN, edge(y.a), SYMBOL_MEDIAN, edge(y.a));
  set_code(symbols, CODE_LOWER_HINGE, edge(y.d), y.b, edge(y.f));
  set_code(symbols, CODE_LOWER_HINGE + CODE_MEDIAN, edge(y.d), SYMBOL_MEDIAN, edge(y.f));
  set_code(symbols, CODE_UPPER_HINGE, edge(y.e), y.c, edge(y.g));
  set_code(symbols, CODE_UPPER_HINGE + CODE_MEDIAN, edge(y.e), SYMBOL_MEDIAN, edge(y.g));
  set_code(symbols, CODE_BOX, edge(y.a), short_box ? SYMBOL_FILLED_BOX : 0, edge(y.a));
  set_code(symbols, CODE_ALL_IN_ONE, SYMBOL_ALL_IN_ONE, SYMBOL_MEDIAN, SYMBOL_ALL_IN_ONE);
  set_code(symbols, CODE_WHISKER, 0, y.a, 0);
  set_code(symbols, CODE_ADJACENT, 0, SYMBOL_ADJACENT, 0);
  for (int c = CODE_INSIDE_SPAN + 1; c <= CODE_MAX_OUTSIDE; ++c)
    symbols.s2.at(static_cast<std::size_t>(c + 1)) = get_plot_symbol(SYMBOL_OUTSIDE);
  for (int c = CODE_OUTSIDE_SPAN + 1; c <= CODE_MAX_FAR_OUT; ++c)
    symbols.s2.at(static_cast<std::size_t>(c + 1)) = get_plot_symbol(SYMBOL_FAR_OUT);
}

// Sorts x in place, draws it as w rows of three characters and finally replaces x by its plot
// positions, so a caller that needs the values must keep a copy. low and high receive the
// extremes; with n or w below 1 nothing is written. out needs 3 * w characters.
void scale_and_draw_boxplot(float* x, int n, char* out, float& low, float& high,
                            const BoxplotSymbols& symbols, int w) {
  if (n < 1 || w < 1) return;
  w = std::min(w, MAX_PLOT_WIDTH);
  sort_values(x, n);  // as the Shell sort leaves it, in O(n)
  low = x[0];
  high = x[n - 1];
  double scale = 0.0;
  double offset = 1.0;
  plot_scale(low, high, w, scale, offset);
  std::array<std::int32_t, MAX_PLOT_WIDTH> codes{};
  draw_boxplot_line(x, n, scale, offset, codes.data(), w);
  // Must follow draw_boxplot_line, which needs the original values for its fences.
  for (int i = 0; i < n; ++i) x[i] = plot_position(x[i], scale, offset, w);
  for (int p = 1; p <= w; ++p) {
    const auto c = static_cast<std::size_t>(codes[static_cast<std::size_t>(p - 1)] + 1);
    // Position 1 goes to the last row, so large values are on top: with w 18, position 18 starts
    // at out[0] and position 1 at out[51].
    char* row = out + 3 * (w - p);
    row[0] = symbols.s1.at(c);
    row[1] = symbols.s2.at(c);
    row[2] = symbols.s3.at(c);
  }
}

// Counts x into w cells and turns the counts into characters: mode 1 shows digits, mode 2 symbol
// levels, and any other mode fills only counts and leaves line at default cells. x is sorted in
// place, and in mode 2 counts ends up holding levels where scaling applies.
int draw_density_line(int display_mode, int range_flag, float* x, int n, std::int32_t* counts,
                      CharacterCell* line, int w, int cells_to_clear, float low, float high) {
  if (n < 1 || w < 1) return 0;
  std::fill(line, line + w, CharacterCell{});
  // The cell index c below only moves forward, so the values have to be ascending.
  if (n != 1) sort_values(x, n);
  std::fill(counts, counts + w, 0);
  if (range_flag != 0) std::fill(counts, counts + std::max(cells_to_clear, 0), 0);
  // The cells' upper edges first + c step, in double; a value on an edge (the same decimal
  // number) goes to the next cell.
  const double first = range_flag != 0 ? low : x[0];
  const double last = range_flag != 0 ? high : x[n - 1];
  const double step = (last - first) / w;
  const double magnitude = std::max(std::fabs(first), std::fabs(last));
  auto upper_edge = [&](int cell) { return n == 1 && range_flag == 0 ? first + 0.5 : first + cell * step; };
  int c = 1;
  for (int i = 0; i < n; ++i) {
    const float v = x[i];
    // With a given range, values below it fall into cell 1 and values above it into cell w. Over 0
    // to 10 with w 5 the step is 2, so 4 goes to cell 3, while 10 stays in cell 5 because c stops
    // at w. Equal values give step 0 and share cell 1.
    if ((step > 0.0 && std::isfinite(step)) || (n == 1 && range_flag == 0)) {
      while (c < w && !below_limit(v, upper_edge(c), magnitude, step)) ++c;
    }
    counts[c - 1] += 1;
  }

  if (display_mode == 1) {
    for (int k = 1; k <= w; ++k) {
      const std::int32_t count = counts[k - 1];
      // Counts of 10 to 19 show as a star and 20 or more as a hash.
      line[k - 1] = count < 10 ? DIGIT_TEMPLATE[static_cast<std::size_t>(count)] : count < 20 ? '*' : '#';
    }
    set_result_string(DIGIT_TEMPLATE);
    return 0;
  }
  if (display_mode != 2) return 0;

  std::string symbols;
  if (get_session_flag(2, 0)) {
    // The length is held to 0..60 before it becomes unsigned, since a negative value would turn
    // into a huge one.
    const auto length = static_cast<std::size_t>(std::clamp(option_table.quoted_length, 0, 60));
    symbols = utf8_prefix(option_table.quoted_text.view(), length);
  } else {
    for (int k = FIRST_DENSITY_SYMBOL; k <= LAST_DENSITY_SYMBOL; ++k) symbols.push_back(get_plot_symbol(k));
  }
  // The template's levels are its characters: level k shows character k + 1.
  const std::string template_text = fixed_columns(" " + symbols, DENSITY_TEMPLATE_LENGTH);
  std::array<CharacterCell, DENSITY_TEMPLATE_LENGTH> levels_of{};
  put_cells(levels_of.data(), levels_of.size(), template_text);
  // The leading blank is level 0 and is not counted. The floor of 1 keeps the division below valid
  // when no symbols were given.
  const int levels = std::max(static_cast<int>(character_count(trimmed(template_text))) - 1, 1);
  std::int32_t largest = *std::max_element(counts, counts + w);
  int freqmin = 1;
  // The largest count is taken before thinning and is the upper bound passed for FREQMIN. A
  // refusal returns 1 with line still at default cells.
  if (get_int_option(FREQMIN_SLOT, OPTION_DEFAULT, 1, 1, 1, largest, "FREQMIN", freqmin) != 0) return 1;
  work_area.result_ints[1] = largest;
  work_area.result_ints[2] = 1;
  if (freqmin > 1) {
    for (int k = 0; k < w; ++k)
      if (counts[k] < freqmin) counts[k] = 0;
  }
  // Scaling is needed only when the counts reach the number of levels; smaller counts serve as
  // levels themselves. The condition also makes per_level at least 1, so the division is defined.
  if (levels <= largest) {
    const std::int32_t per_level = largest / levels;
    work_area.result_ints[2] = per_level;
    for (int k = 0; k < w; ++k) {
      if (counts[k] == 0) continue;
      // Rounds to the nearest level, with a nonzero count never dropping to blank. For a largest
      // count of 10 and 4 levels, per_level is 2: a count of 1 gives 1, 3 gives 2, and 10 gives 5,
      // cut to 4.
      const double level = std::floor(static_cast<double>(counts[k]) / per_level + 0.5);
      counts[k] = static_cast<std::int32_t>(std::clamp(level, 1.0, static_cast<double>(levels)));
    }
  }
  for (int k = 0; k < w; ++k) {
    const int level = std::clamp(counts[k], 0, levels);
    line[k] = levels_of[static_cast<std::size_t>(level)];
  }
  set_result_string(template_text);
  return 0;
}

// Fills the median first, then letter values at successively halved depths, and last the extremes
// at depth 1. bound is the capacity of the three output arrays; at least three entries are
// written, hence the refusal below 3. x is sorted in place.
void compute_letter_values(int n, float* depth, float* lower, float* upper, float* x, int& count, int bound) {
  count = 0;
  if (n <= 0 || bound < 3) return;
  sort_values(x, n);
  const int m = n / 2;
  lower[0] = upper[0] = static_cast<float>(order_mean(x, m + 1, n - m));
  depth[0] = static_cast<float>((n + 1) / 2.0);
  int d = n;
  int k = 1;
  do {
    ++k;
    // Halves the depth, dropping any half from the previous one. For n = 9 the depths are 5, 3 and
    // 2, taken at x[4], x[2] and x[1] from below, and the extremes bring count to 4.
    d = (d + 1) / 2;
    const int h = d / 2;
    lower[k - 1] = static_cast<float>(order_mean(x, h + 1, d - h));
    upper[k - 1] = static_cast<float>(order_mean(x, n - h, n - d + h + 1));
    // The loop ends at depth 2 or less, or when only one array entry remains, which the extremes
    // take.
    depth[k - 1] = static_cast<float>((d + 1) / 2.0);
  } while (k + 1 < bound && depth[k - 1] > 2.0f);
  const int last = k + 1;
  lower[last - 1] = x[0];
  upper[last - 1] = x[n - 1];
  depth[last - 1] = 1.0f;
  count = last;
}

// The tens digit of mode selects the centre, median or minimum less 1, and the units digit whether
// to divide by the spread. For 2, 4, 10, mode 10 gives 1, 3, 9, and mode 11 divides these by the
// range 8. show_ladder_boxplots uses mode 10 to get positive arguments for its logs and roots.
int standardize_for_boxplot(int mode, float* x, float* work, int n, Text<8>& label) {
  if (n <= 0) return 0;
  std::copy(x, x + n, work);
  const bool by_minimum = mode / 10 != 0;
  const bool divide = mode % 10 != 0;
  // The lines below rely on work being ascending after this call: they read work[0] and work[n -
  // 1] as the extremes and tell hinges that it is sorted.
  const float median = quantile(work, n, 0.5f);
  double centre = median;
  double spread = 1.0;
  if (by_minimum) {
    centre = static_cast<double>(work[0]) - 1.0;
    spread = static_cast<double>(work[n - 1]) - static_cast<double>(work[0]);
  } else {
    float lower = 0.0f;
    float upper = 0.0f;
    hinges(1, work, n, lower, upper);
    spread = static_cast<double>(upper) - static_cast<double>(lower);
  }
  // Tested before x is changed, so a refusal leaves the caller's values as they were. The negation
  // also refuses a NaN spread.
  if (divide && !(spread >= LEAST_SPREAD)) {
    put_text(SCREEN_CHANNEL, "Zero divide, variance too small");
    return 1;
  }
  for (int i = 0; i < n; ++i) {
    const double shifted = static_cast<double>(x[i]) - centre;
    x[i] = static_cast<float>(divide ? shifted / spread : shifted);
  }
  label = std::string(divide ? "Stan" : "Norm") + (by_minimum ? "Resc" : "Medi");
  return 0;
}

// Replaces low and high by the session's scale only if that scale covers them; on either error
// both keep their values.
int use_common_scale(float& low, float& high) {
  if (session_settings.cscale_set == 0) {
    write_message(59, "Common scale not set.");
    return 1;
  }
  const float scale_low = get_session_real(1, 0);
  const float scale_high = get_session_real(2, 0);
  if (low < scale_low || high > scale_high) {
    write_message(63, "Common scale would exclude data.");
    return 1;
  }
  low = scale_low;
  high = scale_high;
  return 0;
}

// Sets the pending line text aside, lets compose build on an empty line, takes the result and puts
// the earlier text back. compose must leave its text pending, because a line it emits is gone
// before the second take.
std::string composed_text(const std::function<void()>& compose) {
  std::string pending;
  int old_column = 0;
  take_line_text(pending, OUTPUT_LENGTH, old_column, 1);
  compose();
  std::string text;
  take_line_text(text, OUTPUT_LENGTH, old_column, 1);
  if (!trimmed_copy(pending).empty()) put_text(-1, trimmed_copy(pending));
  return trimmed_copy(text);
}

int emit_plot_line_with_descriptor(int v, std::string_view line) {
  constexpr int OUT = 1;
  constexpr int PRINT_ONLY = 3;
  constexpr int SHOWN_KEPT = 4;
  constexpr int ITEM_DESCRIPTOR = 11;
  if (session_switches.print_file_active() == 0) return put_trimmed_text(OUT, line);
  set_line_width(2);
  // The status chain replaces early returns so that the line width is set back to 1 after a failed
  // output too.
  int status = put_text(-SHOWN_KEPT, line);
  if (status == 0) status = emit_line(SHOWN_KEPT);
  if (status == 0) status = put_text(-PRINT_ONLY, ":");
  if (status == 0) status = item_text(-PRINT_ONLY, -ITEM_DESCRIPTOR, v);
  if (status == 0) status = emit_line(PRINT_ONLY);
  set_line_width(1);
  return status;
}

// Without a selection or missing-value handling the stored summary of v is used and its centre
// dropped; otherwise the first n entries of the selection list are scanned. Both results are 0
// when no entry is usable. Values should be finite, since a NaN in first place would stay:
// comparisons with it are false.
void find_minmax_over_cases(int v, int n, float& low, float& high) {
  const CaseSelection& cs = case_selection;
  if (cs.selection_in_force == 0 && cs.missval_active == 0) {
    float centre = 0.0f;
    get_var_summary(v, low, high, centre);
    return;
  }
  low = high = 0.0f;
  n = std::clamp(n, 0, MCAS);
  bool first = true;
  for (int i = 1; i <= n; ++i) {
    const int c = cs.selected_cases[static_cast<std::size_t>(i)];
    if (v < 1 || v > NVAR || c < 1 || c > MCAS) continue;
    const float value = work_area.x(v, c);
    // The flag makes the first usable value replace the initial zeros, which would otherwise count
    // as data: for 5 and 7 low would stay 0.
    if (first || value < low) low = value;
    if (first || value > high) high = value;
    first = false;
  }
}

}  // namespace kav
