// BOXPLOT: schematic plots of a variable list, one after the other (with case lists and density
// lines) or on one common scale (PARALLEL), and the ladder of powers (LADDER). Also the boxplot
// family's entry, which hands COMPARE, TRACES, DLINE and REEXPRESS to their own routines.
// Reads current_vlist, option_table, case_selection and the session's widths and common scale;
// writes $5, $6 (PARALLEL: the data range) and, with DLINE, Z$, $0 and $1.
#include "explore/boxplot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "explore/boxplot_kernel.h"
#include "explore/compare.h"
#include "explore/dline.h"
#include "explore/explore_commands.h"
#include "explore/reexpress.h"
#include "explore/traces.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 13> HELP_LINES{
    " Display boxplots",
    "   BOXPLOT vlist [SHORT] [STANDARDIZE | RESCALE]",
    "                 [NOTCHED] [DLINE {FREQMIN=f}{\"alt.symb\"}]",
    "",
    " Parallel boxplots",
    "   BOXPLOT vlist PARALLEL [FULL | SHORT] [CSCALE] [NOTCHED]",
    "                 [HIGHLIMIT=max] [LOWLIMIT=min]",
    "",
    " Display Tukey's ladder of powers",
    "   BOXPLOT v1    LADDER",
    "",
    " Related commands: TRACES (groupwise boxplots), COMPARE",
    "       REEXPRESS (reexpression of variables)",
};

constexpr std::string_view LADDER_HEADING = "Cube    Square   Raw    Sqroot  Log     Rec.Rt. Recipr. Rec.Sq.";
constexpr std::string_view LADDER_GAP = "     ";

// Channels.
constexpr int OUT = 1;     // window and print output
constexpr int SCREEN = 2;  // window only

// Named values by letter slot.
constexpr int SLOT_H = 8;
constexpr int SLOT_L = 12;
constexpr int SLOT_U = 21;

// Box variants.
constexpr int VARIANT_FULL = 0;      // box with case lists
constexpr int VARIANT_PARALLEL = 1;  // parallel box without lists

// Layout.
constexpr int PRINT_MARGIN = 48;     // print width given to other text beside a plot
constexpr int RIGHT_MARGIN = 5;      // columns kept free right of a plot
constexpr int MIN_PLOT_WIDTH = 20;   // narrowest plot drawn, whatever the line widths
constexpr int PARALLEL_MARGIN = 10;  // parallel plots are this much narrower and start behind it
constexpr int PARALLEL_LOW_COLUMN = 7;
constexpr int RULE_EXTRA = 8;  // the rule under a parallel scale is w + 8 long
constexpr int LINES_PER_BOX = 7;
constexpr int LINES_WITH_DLINE = 8;
constexpr int LINES_PARALLEL = 3;
constexpr double NOTCH_FACTOR = 1.58;
constexpr float UNBOUNDED = 1.0e10f;
constexpr float LEAST_RANGE = 0.001f;

// Item kinds of item_text.
constexpr int ITEM_LABEL = 10;
constexpr int ITEM_CASE = 20;

// How this command draws: fixed by the options before the first box.
struct BoxplotForm {
  int mode = 0;                     // standardisation: 0 none, 1 STANDARDIZE, 11 RESCALE
  std::string caption = "Boxplot";  // caption of each box (not parallel)
  bool notched = false;             // notch marks around the median
  bool dline = false;               // density line under each box
  bool parallel = false;            // all variables on one scale
  int variant = VARIANT_FULL;       // VARIANT_FULL, VARIANT_PARALLEL or VARIANT_SHORT
  int width = 0;                    // plot width w
  int number_width = 8;             // display number width
  int cases = 0;                    // parallel: the common number of selected cases
  float low = 0.0f;                 // parallel: the common scale
  float high = 0.0f;
  BoxplotSymbols symbols;  // horizontal templates of the variant
};

// The three lines of one box, w characters each.
struct PlotLines {
  std::string top;
  std::string middle;
  std::string bottom;
};

// W: the plot width of one box from the screen and print widths.
int plot_width() {
  const int screen = get_session_value(5, SCR_WIDTH);
  const int print = get_session_value(5, SCR_PRINT_WIDTH);
  return std::clamp(std::min(screen, print - PRINT_MARGIN) - RIGHT_MARGIN, MIN_PLOT_WIDTH,
                    MAX_PLOT_WIDTH - PARALLEL_MARGIN);
}

// " low" from low_column and " high" (number format 1) from high_column, on channel 1.
int write_scale_line(int low_column, float low, int high_column, float high) {
  set_column(low_column);
  if (put_text(-OUT, " ") != 0 || put_real(-OUT, 8, low, 0, "") != 0) return 1;
  set_column(std::max(high_column, 1));
  if (put_text(-OUT, " ") != 0) return 1;
  return put_real(OUT, 1, high, 0, "");
}

// Parallel: the common range of the list (result values 1 and 2), then the limits or the common
// scale. form.cases := the number of selected cases.
int choose_parallel_range(BoxplotForm& form) {
  int total = 0;
  if (check_analysis_variables(current_vlist, form.cases, total, 0) != 0) return 1;
  const int n = form.cases;
  float low = 0.0f;
  float high = 0.0f;
  for (int k = 1; k <= current_vlist.count; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    copy_selected_case_values(v, n, scratch_vectors.analysis_values);
    if (!all_finite(&scratch_vectors.analysis_values[1], n)) return refuse_non_finite(v);
    float v_low = 0.0f;
    float v_high = 0.0f;
    find_minmax_over_cases(v, n, v_low, v_high);
    low = k == 1 ? v_low : std::min(low, v_low);
    high = k == 1 ? v_high : std::max(high, v_high);
  }
  work_area.result_reals[1] = low;
  work_area.result_reals[2] = high;

  if (keyword_given("CSC", 3) == 1) {
    if (use_common_scale(low, high) != 0) return 1;
  } else if (named_value_given(SLOT_U) != 0 || named_value_given(SLOT_H) != 0 ||
             named_value_given(SLOT_L) != 0) {
    if (get_real_option(SLOT_U, OPTION_UNCHANGED, 1, high, high, UNBOUNDED, "UPLIM", high) != 0) return 1;
    if (get_real_option(SLOT_H, OPTION_UNCHANGED, 1, high, high, UNBOUNDED, "HIGHLIMIT", high) != 0) return 1;
    if (get_real_option(SLOT_L, OPTION_UNCHANGED, 1, low, -UNBOUNDED, low, "LOWLIMIT", low) != 0) return 1;
    if (std::fabs(static_cast<double>(low) - high) < LEAST_RANGE || high < low) {
      write_message(5, "UPLIM/LOWLIM error or no variance.");
      return 1;
    }
  }
  form.low = low;
  form.high = high;
  return 0;
}

// The options, the widths and (parallel) the common scale with its heading lines.
int prepare_form(BoxplotForm& form) {
  if (keyword_given("STA", 3) == 1) {
    form.mode = 1;
    form.caption = "Boxplot (stand.)";
  } else if (keyword_given("RES", 3) == 1) {
    form.mode = 11;
    form.caption = "Boxplot (rescaled)";
  }
  arm_listing_paging(1);
  form.number_width = get_session_value(0, 0);
  form.notched = keyword_given("NOT", 3) == 1;
  form.dline = keyword_given("DLI", 3) == 1;
  form.width = plot_width();
  form.parallel = keyword_given("PAR", 3) == 1;
  if (form.parallel) {
    if (form.dline) {
      if (put_text(SCREEN, ">>> DLINE ignored with PARALLEL boxplots.") != 0) return 1;
      form.dline = false;
    }
    if (form.mode != 0) {
      if (put_text(SCREEN, ">>> STANDARDIZE/RESCALE ignored with PARALLEL.") != 0) return 1;
      form.mode = 0;
      form.caption = "Boxplot";
    }
    if (choose_parallel_range(form) != 0) return 1;
    form.width -= PARALLEL_MARGIN;
    if (put_text(OUT, "Parallel Boxplots") != 0) return 1;
    form.variant = keyword_given("FUL", 3) == 1 ? VARIANT_FULL : VARIANT_PARALLEL;
    if (write_scale_line(PARALLEL_LOW_COLUMN, form.low, form.width + PARALLEL_MARGIN - form.number_width,
                         form.high) != 0)
      return 1;
    if (put_symbols(OUT, 1, form.width + RULE_EXTRA) != 0) return 1;
  } else if (current_vlist.count < 1) {
    return list_is_empty();
  }
  if (keyword_given("SHO", 3) == 1) form.variant = VARIANT_SHORT;
  build_boxplot_symbols(STYLE_HORIZONTAL, form.variant, form.symbols);
  return 0;
}

// The notch columns around the median of sorted(1..n): the truncated positions of the median
// minus and plus 1.58 H-spread / sqrt(n), at least column 1.
void notch_columns(float* sorted, int n, double scale, double offset, int& low, int& high) {
  const double median = quantile_sorted(sorted, n, 0.5f);
  float lower = 0.0f;
  float upper = 0.0f;
  hinges(1, sorted, n, lower, upper);
  const double half = NOTCH_FACTOR * std::fabs(static_cast<double>(upper) - lower) / std::sqrt(n);
  low = std::max(1, static_cast<int>(truncate_to_int((median - half) * scale + offset)));
  high = std::max(1, static_cast<int>(truncate_to_int((median + half) * scale + offset)));
}

// The three lines of the sorted values x(1..n) on a line of scale and offset, with the notch
// marks when wanted.
void draw_lines(const BoxplotForm& form, const float* x, int n, double scale, double offset, int notch_low,
                int notch_high, PlotLines& lines) {
  const int w = form.width;
  std::array<std::int32_t, MAX_PLOT_WIDTH> codes{};
  draw_boxplot_line(x, n, scale, offset, codes.data(), w);
  lines.top.assign(static_cast<std::size_t>(w), ' ');
  lines.middle.assign(static_cast<std::size_t>(w), ' ');
  lines.bottom.assign(static_cast<std::size_t>(w), ' ');
  for (int p = 0; p < w; ++p) {
    const auto c = static_cast<std::size_t>(codes[static_cast<std::size_t>(p)] + 1);
    const auto i = static_cast<std::size_t>(p);
    lines.top[i] = form.symbols.s1.at(c);
    lines.middle[i] = form.symbols.s2.at(c);
    lines.bottom[i] = form.symbols.s3.at(c);
  }
  if (!form.notched) return;
  if (notch_low <= w) lines.middle[static_cast<std::size_t>(notch_low - 1)] = '{';
  if (notch_high <= w) lines.middle[static_cast<std::size_t>(notch_high - 1)] = '}';
}

// One top or bottom line (parallel: behind the label column).
int emit_edge_line(const BoxplotForm& form, const std::string& line) {
  if (form.parallel && put_text(-OUT, std::string(PARALLEL_MARGIN - 1, ' ')) != 0) return 1;
  return put_trimmed_text(OUT, line);
}

// The middle line; parallel: behind the label, and in the print file followed by the descriptor.
int emit_middle_line(const BoxplotForm& form, int v, const std::string& line) {
  if (!form.parallel) return put_trimmed_text(OUT, line);
  if (item_text(-OUT, -ITEM_LABEL, v) != 0 || put_text(-OUT, ":") != 0) return 1;
  return emit_plot_line_with_descriptor(v, line);
}

int emit_box(const BoxplotForm& form, int v, const PlotLines& lines) {
  const bool short_box = form.variant == VARIANT_SHORT;
  if (!short_box && emit_edge_line(form, lines.top) != 0) return 1;
  if (emit_middle_line(form, v, lines.middle) != 0) return 1;
  if (!short_box && emit_edge_line(form, lines.bottom) != 0) return 1;
  return 0;
}

// Appends the cases of sorted values first..last (index(k) is the entry of sorted value k).
int put_cases(const std::int32_t* index, int first, int last) {
  for (int k = first; k <= last; ++k) {
    const int c = case_selection.selected_cases[static_cast<std::size_t>(index[k - 1])];
    if (item_text(-OUT, ITEM_CASE, c) != 0) return 1;
  }
  return 0;
}

// Box variant 0 after the box: the density line, then the cases of the extreme and adjacent
// values and of the values beyond the inner fences, for values(1..n) in selection-list order
// and sorted(1..n), the same values ascending.
int list_cases(const BoxplotForm& form, const float* values, float* sorted, int n) {
  if (form.dline) {
    std::array<std::int32_t, MAX_PLOT_WIDTH> counts{};
    std::array<CharacterCell, MAX_PLOT_WIDTH> line{};
    const int w = form.width;
    if (draw_density_line(2, 0, sorted, n, counts.data(), line.data(), w, w, 0.0f, 0.0f) != 0) return 1;
    if (put_trimmed_text(OUT, cells_text(line.data(), static_cast<std::size_t>(w))) != 0) return 1;
  }
  std::array<float, FENCE_VALUES> fence{};
  hinges_and_fences(1, sorted, n, fence.data());
  const float lower_inner = fence[LOWER_INNER_FENCE - 1];
  const float upper_inner = fence[UPPER_INNER_FENCE - 1];
  int low_adjacent = 1;
  const double hs = hinge_scale(fence[LOWER_HINGE - 1], fence[UPPER_HINGE - 1]);
  while (low_adjacent < n && below_limit(sorted[low_adjacent - 1], lower_inner, hs)) ++low_adjacent;
  int high_adjacent = n;
  while (high_adjacent > 1 && above_limit(sorted[high_adjacent - 1], upper_inner, hs)) --high_adjacent;
  // The cases of the listed ends, equal values in the order of sort_index.
  std::int32_t* index = &index_buffer.index[1];
  sort_index_ends(n, values, sorted, low_adjacent, n - high_adjacent + 1, index);

  if (put_text(-OUT, "Extreme values (LO,HI): ") != 0 || put_cases(index, 1, 1) != 0 ||
      put_cases(index, n, n) != 0 || put_text(-OUT, "adjacent(LO,HI): ") != 0 ||
      put_cases(index, low_adjacent, low_adjacent) != 0 ||
      put_cases(index, high_adjacent, high_adjacent) != 0 || emit_line(OUT) != 0)
    return 1;
  if (low_adjacent > 1) {
    if (put_text(-OUT, "Lo outliers:") != 0 || put_cases(index, 1, low_adjacent - 1) != 0 ||
        emit_line(OUT) != 0)
      return 1;
  }
  if (high_adjacent < n) {
    if (put_text(-OUT, "Hi outliers:") != 0 || put_cases(index, high_adjacent + 1, n) != 0 ||
        emit_line(OUT) != 0)
      return 1;
  }
  return 0;
}

// One variable: its values, caption and scale line (not parallel), the box, and in variant 0 the
// case lists.
int draw_variable(const BoxplotForm& form, int v) {
  float* values = &scratch_vectors.analysis_values[1];
  float* sorted = &scratch_vectors.work1[1];
  int n = form.cases;
  if (form.parallel) {
    copy_selected_case_values(v, n, scratch_vectors.analysis_values);
  } else {
    int total = 0;
    if (fetch_selected_values(total, n, v) != 0) return 1;
    if (n < 1) return list_is_empty();
    if (!all_finite(values, n)) return refuse_non_finite(v);
    Text<8> tag;
    if (form.mode != 0 && standardize_for_boxplot(form.mode, values, &scratch_vectors.work2[1], n, tag) != 0)
      return 1;
    put_caption_item(form.caption + " ", v);
  }
  std::copy(values, values + n, sorted);
  sort_values(sorted, n);  // the parallel display of a full WA sorts 100 vectors
  float low = form.low;
  float high = form.high;
  if (!form.parallel) {
    low = sorted[0];
    high = sorted[n - 1];
    if (write_scale_line(1, low, form.width - form.number_width, high) != 0) return 1;
  }
  double scale = 0.0;
  double offset = 1.0;
  plot_scale(low, high, form.width, scale, offset);
  int notch_low = 0;
  int notch_high = 0;
  if (form.notched) notch_columns(sorted, n, scale, offset, notch_low, notch_high);
  PlotLines lines;
  draw_lines(form, sorted, n, scale, offset, notch_low, notch_high, lines);
  if (emit_box(form, v, lines) != 0) return 1;
  if (form.variant == VARIANT_FULL) return list_cases(form, values, sorted, n);
  return 0;
}

int draw_boxplots() {
  BoxplotForm form;
  if (prepare_form(form) != 0) return 1;
  const int lines_per_box = form.parallel ? LINES_PARALLEL : form.dline ? LINES_WITH_DLINE : LINES_PER_BOX;
  for (int k = 1; k <= current_vlist.count; ++k) {
    if (draw_variable(form, current_vlist.variables[static_cast<std::size_t>(k)]) != 0) return 1;
    if (page_break_if_needed(lines_per_box) != 0) return 1;
  }
  return 0;
}

// BOXPLOT ... LADDER: the first variable of the list under the eight rungs.
int run_ladder() {
  if (current_vlist.count < 1) return list_is_empty();
  const int v = current_vlist.variables[1];
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  if (n < 1) return list_is_empty();
  float* values = &scratch_vectors.analysis_values[1];
  if (!all_finite(values, n)) return refuse_non_finite(v);
  put_caption_item("Ladder of power ", v);
  if (show_ladder_boxplots(OUT, values, n, &scratch_vectors.work1[1]) != 0) return 1;
  show_wa_status();
  return 0;
}

}  // namespace

void apply_ladder_power(int rung, const float* x, float* out, int n) {
  constexpr double SHIFT = 0.001;
  for (int i = 0; i < n; ++i) {
    const double v = x[i];
    double r = v;
    switch (rung) {
      case 1:
        r = v * v * v;
        break;
      case 2:
        r = v * v;
        break;
      case 4:
        r = std::sqrt(v + SHIFT);
        break;
      case 5:
        r = std::log10(v + SHIFT);
        break;
      case 6:
        r = -1.0 / std::sqrt(v + SHIFT);
        break;
      case 7:
        r = -1.0 / v;
        break;
      case 8:
        r = -1.0 / (v * v);
        break;
      default:
        break;
    }
    out[i] = static_cast<float>(r);
  }
}

int show_ladder_boxplots(int channel, float* x, int n, float* work) {
  if (n < 1) return 0;
  BoxplotSymbols symbols;
  build_boxplot_symbols(STYLE_VERTICAL, VARIANT_FULL, symbols);
  float low = 0.0f;
  float high = 0.0f;
  vector_min_max(x, n, low, high);
  if (low <= 0.0f) {
    Text<8> tag;
    if (standardize_for_boxplot(10, x, work, n, tag) != 0) return 1;
    if (put_text(channel, ">>> Rescaled (some values <=0).") != 0) return 1;
  }
  constexpr int ROW_CHARS = 3;
  std::array<std::array<char, ROW_CHARS * LADDER_ROWS>, LADDER_RUNGS> grid{};
  for (int k = 1; k <= LADDER_RUNGS; ++k) {
    apply_ladder_power(k, x, work, n);
    scale_and_draw_boxplot(work, n, grid[static_cast<std::size_t>(k - 1)].data(), low, high, symbols,
                           LADDER_ROWS);
  }
  if (put_text(channel, LADDER_HEADING) != 0) return 1;
  for (int r = 0; r < LADDER_ROWS; ++r) {
    std::string row;
    for (const auto& column : grid) {
      row.append(column.data() + ROW_CHARS * r, ROW_CHARS);
      row.append(LADDER_GAP);
    }
    if (put_trimmed_text(channel, row) != 0) return 1;
  }
  return 0;
}

int cmd_boxplot() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  if (keyword_given("LAD", 3) == 1 || keyword_given("REE", 3) == 1) return run_ladder();
  if (keyword_given("TRA", 3) == 1) return cmd_reexpress();
  const int status = draw_boxplots();
  set_line_width(1);
  return status;
}

int dispatch_boxplot_commands(int selector) {
  int status = 0;
  switch (selector) {
    case 1:
      status = keyword_given("BYG", 3) == 1 ? cmd_traces() : cmd_boxplot();
      break;
    case 2:
      status = cmd_compare();
      break;
    case 3:
      status = cmd_traces();
      break;
    case 4:
      status = cmd_dline();
      break;
    case 5:
      status = run_reexpress();
      break;
    default:
      return 0;
  }
  return status != 0 ? 1 : 0;
}

}  // namespace kav
