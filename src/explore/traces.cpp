// TRACES: the strip display (vertical boxplots or density lines of the groups side by side) and
// the trace display (one letter value of each group), each with the boxplot or density line of
// all values at the left.
#include "explore/traces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/boxplot_kernel.h"
#include "explore/compare.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/help_display.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 20> HELP_PAGE_1{
    "",
    " Shows vertical boxplots or traces for each group, defined",
    " by a GVAR or produced with the BREAK option (strip boxplots).",
    " DLINE options shows density lines instead of boxplots.",
    "",
    " TRACES v <f> [<opt>] [DLINES {<dopt>} | HINGES | SHINGES]",
    " TRACES v <f> [<opt>] TRACES[=lettervalue* | FULLRANGE]",
    "                        [NOMEDIAN] [LINK]",
    "",
    " <f> | [GVAR]   | GVAR=var# | GVAR=(var#,div) ",
    "",
    "     | BREAK=v# | {FRACTILES} [NSTRIPS=n_of_breaks**] <bopt>",
    "                | EXACT [NSTRIPS=n_of_breaks**] <bopt>",
    "                | INTERVALS [NSTRIPS=n_of_breaks**] <bopt>",
    "                | CUTPOINTS=(val1,val2,...) <bopt>",
    "                | READ_CUTPOINTS <bopt>",
    "",
    " *)  Letter value: default median (trace=1); trace=2 (hinges)",
    "     Trace=3 (eights) =4..=9 (16th, 32th ..); trace=0 (range)",
    " **) By default v is broken into 3 strips",
};
constexpr std::array<std::string_view, 9> HELP_PAGE_2{
    " <opt>   [MINFREQ=nmin] [REEXPRESS=reexp.power]",
    "         [SORT <crit> {DES | ASCENDING}]",
    "         [REMOVE_MEDIAN | STANDARDIZE]",
    "",
    " <crit>  [MEDIAN] | MEAN |  N | MIDSPREAD | SDEVIATION",
    "                  | RANGE     | VAR=critvar#",
    " <dopt>  DLINE [NUMERICAL]. See ?DLINE for other options.",
    " <bopt>  [NOHBOX] [STOREGVAR{=var}]",
    "",
};

// The index is the value of Trace, 0 to 9, and trace_display accepts no value outside that range
// before it reads this table.
constexpr std::array<std::string_view, 10> LETTER_NAMES{
    "O (range)", "M (medians)", "H (hinges)", "E (eighths)", "D (16ths)",
    "C (32ths)", "B (64ths)",   "A (128ths)", "Z (256ths)",  "X (512ths)",
};

constexpr int OUT = 1;
constexpr int ROWS = 17;
// One row less than the usual 17, which makes up for the line of strip boxes written under the
// grid.
constexpr int ROWS_WITH_STRIP_BOXES = 16;
constexpr int MAX_GROUPS = 125;
constexpr int MAX_STRIP_BOX = 15;
constexpr int STRIP_BOX_GROUPS = 7;  // strip boxes are shown for fewer groups than this
// At most 6 groups get strip boxes.
constexpr int LETTER_BOUND = 10;
constexpr int FEW_VALUES = 4;  // fewer values have only the median and the extremes
constexpr int SYM_LINE = 2;
constexpr int SYM_MEDIAN = 25;
constexpr int SYM_LOWER_MARK = 44;
constexpr int SYM_UPPER_MARK = 45;

// The drawing of one command.
struct Display {
  // traces settles this before draw_overall runs, because the left column, the scale and the grid
  // are all sized by it.
  int rows = ROWS;
  int maximum = MAX_GROUPS;
  bool strip_boxes = false;
  int dline_mode = 0;  // 0 boxplots, 1 digits, 2 symbols
  float low = 0.0f;
  float high = 0.0f;
  // scale and offset come from the range of all values and serve the groups as well, so the
  // columns can be compared with each other and with the left one.
  double scale = 0.0;
  double offset = 1.0;
  std::vector<std::string> overall;  // [row - 1] 3 characters
  std::vector<std::string> grid;     // [row - 1]
  // Low values get low row numbers: row 1 is the bottom line of the display, as write_rows prints
  // from the highest row down.
  int row_of(float v) const { return plot_column(plot_position(v, scale, offset, rows), rows); }
  // Puts a symbol, a whole character, at a column of a row (a column a character).
  void put(int row, int column, std::string_view symbol) {
    std::string& line = grid[static_cast<std::size_t>(row - 1)];
    // Columns are counted in characters and not in bytes, because a symbol may take several bytes.
    const std::size_t columns = character_count(line);
    // A row starts empty and grows when needed: putting column 5 into "ab" first adds three
    // blanks, and the symbol then replaces the fifth character.
    if (columns < static_cast<std::size_t>(column))
      line.append(static_cast<std::size_t>(column) - columns, ' ');
    put_at_column(line, static_cast<std::size_t>(column), symbol);
  }
  // The view points at the parameter c, which lives long enough because the other put finishes
  // before this one returns.
  void put(int row, int column, char c) { put(row, column, std::string_view(&c, 1)); }
};

int write_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_PAGE_1) != 0) return 1;
  if (page_pause(0) != 0) return 1;
  write_help_lines(HELP_PAGE_2);
  // Help ends with 1 also when both pages were shown, and cmd_traces returns that as its status.
  return 1;
}

// The values of group code in members order.
std::vector<float> group_values(const TracesGroups& g, const std::vector<float>& from, int code) {
  // The members index the given list of values, so values and break_values must both be in the
  // case order of case_groups. The result is a new vector, which callers may sort without
  // disturbing the groups.
  std::vector<int> members;
  collect_group_members(code, members, g.case_groups);
  std::vector<float> x;
  x.reserve(members.size());
  for (const int i : members) x.push_back(from[static_cast<std::size_t>(i)]);
  return x;
}

// The left column from all values, low and high, scale and offset. 1 when the density line's
// options were refused or its prompt cancelled.
int draw_overall(const TracesGroups& g, Display& d) {
  // A copy is drawn from because the drawing may reorder the values, while group_values still
  // needs g.values in case order.
  std::vector<float> x(g.values);
  const int n = g.n;
  d.overall.assign(static_cast<std::size_t>(d.rows), "   ");
  if (d.dline_mode == 0) {
    BoxplotSymbols symbols;
    build_boxplot_symbols(STYLE_VERTICAL, 0, symbols);
    std::string out(static_cast<std::size_t>(3 * d.rows), ' ');
    scale_and_draw_boxplot(x.data(), n, out.data(), d.low, d.high, symbols, d.rows);
    // The boxplot comes as one string of three characters a row, top row first. With 17 rows, row
    // 17 is read at offset 0 and row 1 at offset 48.
    for (int p = 1; p <= d.rows; ++p)
      d.overall[static_cast<std::size_t>(p - 1)] = out.substr(static_cast<std::size_t>(3 * (d.rows - p)), 3);
  } else {
    std::array<std::int32_t, MAX_PLOT_WIDTH> counts{};
    std::array<CharacterCell, MAX_PLOT_WIDTH> line{};
    if (draw_density_line(d.dline_mode, 0, x.data(), n, counts.data(), line.data(), d.rows, d.rows, 0.0f,
                          0.0f) != 0)
      return 1;
    // Taking the ends as lowest and highest value relies on draw_density_line leaving x in
    // ascending order.
    d.low = x.front();
    d.high = x.back();
    for (int k = 1; k <= d.rows; ++k)
      d.overall[static_cast<std::size_t>(k - 1)] =
          " " + std::string(line[static_cast<std::size_t>(k - 1)].view()) + " ";
  }
  // This must follow the drawing above, which supplies low and high.
  plot_scale(d.low, d.high, d.rows, d.scale, d.offset);
  d.grid.assign(static_cast<std::size_t>(d.rows), std::string());
  return 0;
}

// The rows from the top: the overall column, " :  " and the grid.
int write_rows(const Display& d) {
  for (int r = d.rows; r >= 1; --r) {
    const std::string line =
        d.overall[static_cast<std::size_t>(r - 1)] + " :  " + d.grid[static_cast<std::size_t>(r - 1)];
    if (put_trimmed_text(OUT, line) != 0) return 1;
  }
  return 0;
}

int write_value_line(float value) {
  return put_text(-OUT, " ") != 0 || put_real(OUT, 8, value, 0, "") != 0;
}

int strip_display(const TracesGroups& g, Display& d) {
  const int count = static_cast<int>(g.codes.size());
  // The full symbols take three columns a group and are used while the groups are few: with a
  // maximum of 125 they serve up to 31 groups, and from 32 the one-column style takes over.
  int style = count > d.maximum / 4 ? SYMBOLS_FILLED : SYMBOLS_FULL;
  // HINGES is tested first and wins over SHINGES; either one replaces the style chosen by the
  // number of groups.
  if (keyword_given("HIN", 3) == 1) {
    style = SYMBOLS_BOX_ONLY;
  } else if (keyword_given("SHI", 3) == 1) {
    style = SYMBOLS_HINGE_LINE;
  }
  PlotSymbolTable table{};
  build_plot_symbol_table(style, table);
  int first = 1;
  int step = 0;
  int box_width = 0;
  if (d.strip_boxes) {
    first = 5;
    // A strip box takes an equal share of the width, at most 15 columns, and one blank. With a
    // maximum of 75, 6 groups give 70 / 6 = 11 and a step of 12, while 3 groups give 24, cut to
    // 15, and a step of 16. count divides here, so it must not be 0.
    step = std::min((d.maximum - count + 1) / count, MAX_STRIP_BOX) + 1;
    box_width = step - 1;
  } else if (style == SYMBOLS_FULL) {
    // With a maximum of 125, up to 13 groups stand 9 columns apart, which leaves room for labels;
    // from 14 on the step is 4, three columns of symbols and a gap.
    step = count > d.maximum / 9 ? 4 : 9;
  } else {
    // These styles need one column a group, so a gap is kept up to half the maximum and dropped
    // beyond that.
    step = count > d.maximum / 2 ? 1 : 2;
  }
  const std::string box_symbols{get_plot_symbol(21), get_plot_symbol(22), get_plot_symbol(1),
                                get_plot_symbol(24)};
  // The box line is written without the left column and its separator. After these 5 blanks a box
  // of 15 covers columns 6 to 20, and the three symbols of its group stand at 12 to 14, under
  // which it is centred.
  std::string boxes(5, ' ');
  std::array<std::int32_t, MAX_PLOT_WIDTH> codes{};
  std::array<std::int32_t, MAX_PLOT_WIDTH> counts{};
  std::array<CharacterCell, MAX_PLOT_WIDTH> cells{};
  for (int k = 0; k < count; ++k) {
    const int code = g.codes[static_cast<std::size_t>(k)];
    const int column = first + k * step;
    if (d.strip_boxes) {
      std::vector<float> b = group_values(g, g.break_values, code);
      std::string box(static_cast<std::size_t>(box_width), ' ');
      // A group without break values keeps a box of blanks.
      if (box_width > 0 && !b.empty()) {
        if (d.dline_mode != 0) {
          if (draw_density_line(d.dline_mode, 0, b.data(), static_cast<int>(b.size()), counts.data(),
                                cells.data(), box_width, box_width, 0.0f, 0.0f) != 0)
            return 1;
          box = cells_text(cells.data(), static_cast<std::size_t>(box_width));
        } else {
          // The values are moved up by one so that they start at index 1, which is also where the
          // sort begins; slot 0 is unused.
          std::vector<float> one(b.size() + 1, 0.0f);
          std::copy(b.begin(), b.end(), one.begin() + 1);
          sort_values(&one[1], static_cast<int>(b.size()));
          std::array<float, 7> fences{};
          schematic_plot_line(one, static_cast<int>(b.size()), fences, box, box_symbols);
        }
      }
      // The box and its blank make up exactly one step, and a blank box is appended too, so that
      // later boxes stay under their groups.
      boxes += box + " ";
    }
    std::vector<float> x = group_values(g, g.values, code);
    const int n = static_cast<int>(x.size());
    // An empty group leaves its columns blank but keeps its place, since the column is computed
    // from k. Its strip box has already been added above.
    if (n < 1) continue;
    if (d.dline_mode == 0) {
      sort_values(x.data(), n);
      draw_boxplot_line(x.data(), n, d.scale, d.offset, codes.data(), d.rows);
      for (int r = 1; r <= d.rows; ++r) {
        // draw_boxplot_line gives a code for each row, and the table turns the code into three
        // symbols. The full style puts all three, the narrow styles just the middle one.
        const auto& entry = table[static_cast<std::size_t>(codes[static_cast<std::size_t>(r - 1)])];
        if (style == SYMBOLS_FULL) {
          for (int c = 0; c < 3; ++c) d.put(r, column + c, entry[static_cast<std::size_t>(c)]);
        } else {
          d.put(r, column, entry[1]);
        }
      }
    } else {
      // The common low and high are passed on so that the group's line lies on the axis of the
      // left column; draw_overall passed zeros and took the range from the values.
      if (draw_density_line(d.dline_mode, 1, x.data(), n, counts.data(), cells.data(), d.rows, d.rows, d.low,
                            d.high) != 0)
        return 1;
      for (int r = 1; r <= d.rows; ++r) d.put(r, column, cells[static_cast<std::size_t>(r - 1)].view());
    }
  }

  // The full style states the range in its heading. The others write the highest value above the
  // rows and the lowest below them.
  if (style == SYMBOLS_FULL) {
    if (put_text(-OUT, "Range: ") != 0 || put_real(-OUT, 8, d.low, 0, "") != 0 ||
        put_text(-OUT, " - ") != 0 || put_real(-OUT, 8, d.high, 0, "") != 0 ||
        put_text(OUT, " ; Groups: " + g.description + " " + g.heading) != 0)
      return 1;
    if (put_text(-OUT, "   g#") != 0) return 1;
    for (int k = 0; k < count; ++k) {
      const int code = g.codes[static_cast<std::size_t>(k)];
      set_column(first + k * step + 6);
      // A step of 4 has room for a code of three digits; from 9 on the group's label is written
      // instead.
      if (step < 9) {
        if (put_text(-OUT, format_field("(I3)", code, true, 3)) != 0) return 1;
      } else if (put_text(-OUT, group_label(code, g.source == 0 ? 0 : 1).shown()) != 0) {
        return 1;
      }
    }
    if (emit_line(OUT) != 0) return 1;
  } else {
    if (put_text(-OUT, " ") != 0 || put_real(-OUT, 8, d.high, 0, "") != 0 ||
        put_text(OUT, " : Groups :" + g.description + " " + g.heading) != 0)
      return 1;
  }
  if (write_rows(d) != 0) return 1;
  if (d.strip_boxes && put_trimmed_text(OUT, boxes) != 0) return 1;
  if (style != SYMBOLS_FULL) return write_value_line(d.low);
  if (put_text(-OUT, "    N") != 0) return 1;
  for (int k = 0; k < count; ++k) {
    // The same column expression as for the g# line puts each size under its group's code or
    // label.
    set_column(first + k * step + 6);
    if (put_text(-OUT, format_field("(I3)", g.sizes[static_cast<std::size_t>(k)], true, 3)) != 0) return 1;
  }
  return emit_line(OUT);
}

int trace_display(const TracesGroups& g, Display& d) {
  int k = 1;
  // FULLRANGE is tested first, so it overrides a value given with TRACES=. Without either, k stays
  // 1, the median.
  if (keyword_given("FUL", 3) == 1) {
    k = 0;
  } else if (named_value_given(letter_slot('T')) != 0) {
    if (get_int_option(letter_slot('T'), OPTION_REQUIRED, 1, 1, 0, 9, "Trace=", k) != 0) return 1;
  }
  const bool link = keyword_given("LIN", 3) == 1;
  const bool no_median = keyword_given("NOM", 3) == 1;
  std::string name(LETTER_NAMES[static_cast<std::size_t>(k)]);
  if (k == 1 && named_value_given(letter_slot('T')) == 0) name = "M (median)";
  const char lower_mark = get_plot_symbol(SYM_LOWER_MARK);
  const char upper_mark = get_plot_symbol(SYM_UPPER_MARK);
  const char link_mark = get_plot_symbol(SYM_LINE);
  char median_mark = get_plot_symbol(SYM_MEDIAN);
  // NOMEDIAN has no effect when the median itself is the trace. With LINK the median gets the link
  // symbol and not a blank, so that the line between the two marks has no hole.
  if (k != 1 && no_median) median_mark = link ? link_mark : ' ';

  std::array<float, LETTER_BOUND> depth{};
  std::array<float, LETTER_BOUND> lower{};
  std::array<float, LETTER_BOUND> upper{};
  const int count = static_cast<int>(g.codes.size());
  // Each group takes one column without a gap, and an empty group leaves its column blank.
  for (int column = 1; column <= count; ++column) {
    std::vector<float> x = group_values(g, g.values, g.codes[static_cast<std::size_t>(column - 1)]);
    const int n = static_cast<int>(x.size());
    if (n < 1) continue;
    int levels = 0;
    if (n < FEW_VALUES) {
      sort_values(x.data(), n);
      // For fewer than 4 values the levels are filled by hand: slot 0 holds the median on both
      // sides, slot 1 the extremes. The values 2, 5, 9 give 5 and 5, then 2 and 9.
      lower[0] = upper[0] = quantile_sorted(x.data(), n, 0.5f);
      lower[1] = x.front();
      upper[1] = x.back();
      levels = 2;
    } else {
      compute_letter_values(n, depth.data(), lower.data(), upper.data(), x.data(), levels, LETTER_BOUND);
    }
    const int median_row = d.row_of(lower[0]);
    d.put(median_row, column, median_mark);
    if (k == 1) continue;
    // Levels count from 1 and the arrays from 0, hence the level - 1 below. Trace 0 takes the last
    // level, which holds the extremes.
    const int level = k == 0 ? levels : k;
    // The last level is not accepted as a named letter value. A group of 3 values has 2 levels, so
    // Trace=2 fails the test 2 < 2 and the group is marked with a question mark, while Trace=0
    // still shows its range.
    if (k == 0 || level < levels) {
      const int low_row = d.row_of(lower[static_cast<std::size_t>(level - 1)]);
      const int high_row = d.row_of(upper[static_cast<std::size_t>(level - 1)]);
      d.put(low_row, column, lower_mark);
      d.put(high_row, column, upper_mark);
      if (link) {
        for (int r = low_row; r <= high_row; ++r) d.put(r, column, link_mark);
        // The link line has just run over the median's row, so the median is put in again.
        d.put(median_row, column, median_mark);
      }
    } else {
      d.put(1, column, '?');
      // With NOMEDIAN the mark may be the link symbol, which has nothing to join in a column
      // without letter values.
      if (no_median) d.put(median_row, column, ' ');
    }
  }
  if (put_text(OUT, "Show letter value " + name + " for groups:" + g.description + " " + g.heading) != 0)
    return 1;
  if (write_value_line(d.high) != 0 || write_rows(d) != 0) return 1;
  return write_value_line(d.low);
}

int traces() {
  Display d;
  // The 5 columns taken off the screen width leave 75 for the groups on a screen of 80.
  d.maximum = std::min(get_session_value(5, SCR_WIDTH) - 5, MAX_GROUPS);
  TracesGroups g;
  if (make_traces_groups(d.maximum, g) != 0) return 1;
  d.strip_boxes =
      g.from_break && static_cast<int>(g.codes.size()) < STRIP_BOX_GROUPS && keyword_given("NOH", 3) != 1;
  if (d.strip_boxes) d.rows = ROWS_WITH_STRIP_BOXES;
  // DLINES alone gives symbols, and NUMERICAL together with it gives digits; NUMERICAL by itself
  // changes nothing here.
  if (keyword_given("DLI", 3) == 1) d.dline_mode = keyword_given("NUM", 3) == 1 ? 1 : 2;
  // Both displays need what this sets up: the left column, the common scale and the empty grid.
  if (draw_overall(g, d) != 0) return 1;
  // Any one of TRACES=, TRACES or FULLRANGE chooses the trace display; without them the strips are
  // drawn.
  const bool trace = named_value_given(letter_slot('T')) != 0 || keyword_given("TRA", 3) == 1 ||
                     keyword_given("FUL", 3) == 1;
  return trace ? trace_display(g, d) : strip_display(g, d);
}

}  // namespace

int cmd_traces() {
  if (session_switches.help_request() != 0) return write_help();
  const int status = traces();
  // The options are cleared after the drawing, whatever its status, because the displays query
  // them while they run.
  reset_command_options();
  return status;
}

}  // namespace kav
