// PLOT of three to six variables (or of one or two with SCAT): up to five Y variables against one
// X, or one variable against its case order, as a labelled grid of characters on nice scales,
// on the screen or with BIG on the print file alone; and the router of PLOT, PI, LINE and LOWESS.
// Reads current_vlist, option_table and the WA; writes plot_inspect_words.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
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
#include "kernel/plot_scale.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "plots/plot_commands.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"

namespace kav {
namespace {

// Channel numbers. The pieces of one output line go to the negated channel, and the last piece
// goes to the plain one.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT_ONLY = 3;
constexpr int MOST_VARIABLES = 6;
// The highest line number is 94, so at most 19 lines (0, 5, .. 90) carry a Y label, which fits the
// label slots below.
constexpr int MOST_LINES = 95;
// A row has 10 characters before its first cell, so one column stays spare: a width of 80 gives 69
// positions and rows of 79 characters.
constexpr int LEFT_COLUMNS = 11;  // label field and axis before the first position
// Positions between two X labels. This is tied to the factor 0.1 that makes xstep in plot and to
// the ten columns each label takes under the axis, so the three must change together.
constexpr int X_INTERVAL = 10;
// Lines between two Y labels, tied in the same way to the factor 0.2 that makes ystep.
constexpr int Y_INTERVAL = 5;
constexpr int LABEL_WIDTH = 6;
constexpr int LABEL_SLOTS = 20;
constexpr std::size_t ITEM_WIDTH = 12;
// One symbol for each Y variable: variable k of 2..6 uses index k - 2.
constexpr std::size_t SYMBOLS = 5;
// Indexes 0 and 1 are the upper and lower half marks of a density plot, and 2..10 stand for two
// points up to ten or more in one cell.
constexpr std::size_t COUNT_SYMBOLS = 11;

// Slots of the option table that hold the values of X= and Y=.
constexpr int SLOT_X = 24;
constexpr int SLOT_Y = 25;

constexpr std::array<std::string_view, 14> PLOT_HELP{
    " PLOT v1,[v2] [XUNITS=val][YUNITS=val] [FULL | SYMWID=n] [BIG*]",
    "             [DOTS | CASID | NUMBER | GVAR{=v#} | THREE=v# {\"altsym\"}]",
    "             [NO{X|Y}| BOX | [BA{X|Y}] [FRAME]",
    "             [GLOBAL | PERCENT | LIMIT[=(xmin,xmax,ymin,ymax)]",
    "                     | NOFAROUT | NOUTLIER",
    "   => Use PI to inspect plot",
    "",
    " PLOT v1,v2,v3,[v4,v5,v6] [XUNITS=val] [YUNITS=val]",
    "             [LETTERS|\"symbols\"] [BIG*] [LIMIT{=(xmin,xmax,ymin,ymax)}]",
    "             [DENSITY {\"symbols\"}][BIG*] [LIMIT{=(xmin,xmax,ymin,ymax)}]",
    " PLOT v1,v2  SCAT        same params",
    "",
    "   *) Print file must be open",
    " Symbol type and plot size defaults as set by SET PLOT",
};

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The plotted values: column 1 X, columns 2..nv the Y variables; values[k][i], i = 1..n.
struct PlotData {
  // Counts the X column too, so there are nv - 1 Y variables. A plot of one variable also ends up
  // with 2 here.
  int nv = 0;
  int n = 0;
  std::array<std::vector<float>, MOST_VARIABLES + 1> values;
};

// One axis as plot uses it: start is the value at the first position, unit the distance between
// two labels, and labels run from index 1 to ticks. A power or offset taken out of the labels is
// printed on a line of its own.
struct Scale {
  float start = 0.0f;
  float unit = 0.0f;
  int ticks = 0;
  int exponent = 0;
  int decimals = 0;
  float offset = 0.0f;
  int power = 0;
  std::array<float, LABEL_SLOTS + 1> labels{};
};

std::string label_of(int v) {
  return trimmed_copy(get_var_label(v).view());
}

// Returns 1 so that a caller can pass the failure on in the same statement.
int too_large() {
  write_message(83, "Range too large for a plot scale.");
  return 1;
}

// The scale of one axis and its labels. 0, or 1 (after a message where the scale cannot serve).
int build_scale(float low, float high, int positions, int interval, Scale& s, bool x_axis) {
  // An axis needs room for more than one interval: 10 columns are refused here and 11 pass,
  // although X= itself accepts 8. The Y axis needs no such test, as its interval is 5.
  if (x_axis && interval >= positions) {
    write_message(83, "Plot too narrow for its X scale.");
    return 1;
  }
  const int status = compute_nice_scale(low, high, positions, interval, s.start, s.unit, s.ticks, s.exponent);
  if (status == SCALE_RANGE_TOO_LARGE) return too_large();
  // Other failures end the plot with no message from here.
  if (status >= 1) return 1;
  const int label_status = format_scale_labels(s.start, s.unit, s.ticks, LABEL_WIDTH, s.exponent, s.decimals,
                                               s.offset, s.power, s.labels, LABEL_SLOTS);
  if (label_status == 16) return too_large();
  return label_status >= 1 ? 1 : 0;
}

std::string label_format(int decimals) {
  // Holding the decimals to 0..9 keeps them one digit, as in "(F8.2)" for 2.
  return "(F8." + std::to_string(std::clamp(decimals, 0, 9)) + ")";
}

// A label of the scale: -0.0 and the like lose their minus sign.
std::string label_text(const std::string& format, float value) {
  std::string text = format_field(format, value, false, 8);
  // A text without a digit from 1 to 9 shows zero. Its minus is overwritten with a blank rather
  // than removed, so the label keeps its 8 columns and the axis stays aligned.
  if (text.find_first_of("123456789") == std::string::npos) {
    const std::size_t minus = text.find('-');
    if (minus != std::string::npos) text[minus] = ' ';
  }
  return text;
}

int power_and_offset_lines(int channel, const Scale& s, int column) {
  // Prints nothing for a power of 0 and an offset of 0. A column above 1 indents each line, as the
  // X axis asks for.
  if (s.power != 0) {
    if (column > 1) set_column(column);
    if (put_text(-channel, "Times 10**") != 0 || put_int(channel, 1, s.power, 0, "") != 0) return 1;
  }
  if (s.offset != 0.0f) {
    if (column > 1) set_column(column);
    if (put_real(channel, 5, s.offset, 1, "Offset=") != 0) return 1;
  }
  return 0;
}

// Position of value on an axis of the scale: p = floor((value - start) / step + shift). A value
// within the range the scale was built for is held to first..last; others count as outside.
bool position_of(float value, float start, float step, float shift, float low, float high, int first,
                 int last, int& p) {
  // With start 0 and step 1, a shift of 1.5 sends 3.4 to column 4 and 3.5 to column 5: the nearest
  // position, counted from 1. A shift of 0.5 rounds the same way but counts from 0, as the lines
  // do.
  const float q = std::floor((value - start) / step + shift);
  if (value >= low && value <= high) {
    // Rounding can push a value at the edge of the range one position too far, and the clamp
    // brings it back. It also comes before the cast, so that a huge q is not converted to int.
    p = static_cast<int>(std::clamp(q, static_cast<float>(first), static_cast<float>(last)));
    return true;
  }
  // Written as a negated range test so that a NaN counts as outside too.
  if (!(q >= static_cast<float>(first) && q <= static_cast<float>(last))) return false;
  p = static_cast<int>(q);
  return true;
}

// A row of the plot, or a list of symbols: a cell a whole character.
using Cells = std::vector<CharacterCell>;

// The first n characters of text in n cells, blanks after its end.
Cells symbol_cells(std::string_view text, std::size_t n) {
  Cells cells(n);
  put_cells(cells.data(), n, text);
  return cells;
}

bool same_symbol(const CharacterCell& a, const CharacterCell& b) {
  return a.view() == b.view();
}

// Puts point k's symbol into its cell of a row: the cell's own symbol when it is free, else the
// count symbol that follows the one it holds (2 for a single symbol, at most the last one).
void put_symbol(CharacterCell& cell, const CharacterCell& symbol, const Cells& counts) {
  // A blank cell counts as free, which is why the rows start out blank.
  if (cell == ' ') {
    cell = symbol;
    return;
  }
  // With the counts "  23456789" and a last symbol, a cell goes from * to 2, then 3, and after 9
  // to the last symbol, where it stays. Anything not found among the counts is taken for a single
  // point, so the second one makes it counts[2].
  for (std::size_t found = 2; found <= 9; ++found) {
    if (same_symbol(cell, counts[found])) {
      cell = counts[found + 1];
      return;
    }
  }
  if (!same_symbol(cell, counts[10])) cell = counts[2];
}

// Fills d and prints the title. Returns nonzero when the fetch, the test for finite values or the
// output fails, and plot then stops before any scale is built.
int read_data(PlotData& d, bool density, const Cells& symbols, int channel) {
  d.nv = current_vlist.count;
  int total = 0;
  if (d.nv == 1) {
    const int v = current_vlist.variables[1];
    if (fetch_selected_values(total, d.n, v) != 0) return 1;
    // Infinite and NaN values are refused here, before they can reach the minimum, the maximum and
    // the scale.
    if (!all_finite(&scratch_vectors.analysis_values[1], d.n)) return refuse_non_finite(v);
    d.values[1].assign(at(d.n) + 1, 0.0f);
    d.values[2].assign(at(d.n) + 1, 0.0f);
    // The case number serves as X, so the rest of plot can treat this as a plot of two variables.
    for (int i = 1; i <= d.n; ++i) {
      d.values[1][at(i)] = static_cast<float>(i);
      d.values[2][at(i)] = scratch_vectors.analysis_values[at(i)];
    }
    // Only d.nv changes. The variable list still counts 1, and plot goes by that list when it
    // picks the symbols and the plot size.
    d.nv = 2;
    return put_text(channel, "Plot of " + label_of(v) + " (on Y) against sequence ");
  }
  std::array<std::int32_t, MOST_VARIABLES + 1> vars{};
  for (int k = 1; k <= d.nv; ++k) vars[at(k)] = current_vlist.variables[at(k)];
  if (fetch_selected_matrix(total, d.n, d.nv, vars, 0) != 0) return 1;
  for (int k = 1; k <= d.nv; ++k) {
    d.values[at(k)].assign(at(d.n) + 1, 0.0f);
    // The matrix is a shared scratch area, so each column is copied into the plot's own vectors,
    // still counted from 1.
    for (int i = 1; i <= d.n; ++i) d.values[at(k)][at(i)] = scratch_buffer.matrix(k, i);
    if (!all_finite(&d.values[at(k)][1], d.n)) return refuse_non_finite(vars[at(k)]);
  }
  std::string title = "Plot of " + label_of(vars[1]) + " (on X) with ";
  for (int k = 2; k <= d.nv; ++k) {
    const std::string label = label_of(vars[at(k)]);
    // A density plot does not tell the Y variables apart, so it lists plain labels in 12 columns.
    // Otherwise each label is followed by its symbol, as in "AGE(*)".
    title += density ? fixed_columns(label, ITEM_WIDTH)
                     : label + "(" + std::string(symbols[at(k - 2)].view()) + ") ";
  }
  if (put_trimmed_text(channel, title) != 0) return 1;
  return density ? put_text(channel, "Density plot") : 0;
}

// Checks the list, picks the symbols and the size, reads the data, settles the ranges, builds both
// scales, gives each point a column and a line, and prints from the top line down to the X labels.
// The channel is a reference because BIG redirects everything after it to the print file.
int plot(int& channel) {
  // The arrays for the variables have room for indexes 1..6, so this test has to come before
  // read_data.
  if (current_vlist.count > MOST_VARIABLES) {
    write_message(83, "No more than 6 variables allowed");
    return 1;
  }
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty.");
    return 1;
  }
  const char axis = get_plot_symbol(2);
  const char tick = get_plot_symbol(33);
  const bool density = keyword_given("DEN", 3) == 1;
  std::string quoted;
  if (option_table.quoted_length > 0)
    quoted = std::string(option_table.quoted_text.view().substr(0, at(option_table.quoted_length)));
  // Symbols and count symbols are characters.
  std::string symbols;
  std::string counts;
  if (!density) {
    // Two blanks fill the places of the density marks, so that the digit for d points stands at
    // index d.
    counts = std::string("  23456789") + get_plot_symbol(5);
    // Quoted symbols come first. The symbol from the settings is for a list of exactly two
    // variables; a list of one takes the first of the letters or signs below.
    if (!quoted.empty()) {
      symbols = quoted;
    } else if (current_vlist.count == 2) {
      symbols = std::string(1, get_plot_symbol(4));
    } else {
      symbols = keyword_given("LET", 3) == 1 ? "abcde" : "*+ox=";
    }
  } else {
    // In a density plot the quoted text replaces the whole list: its first two characters mark a
    // single point in the upper and lower half of a cell, and the third marks two points.
    counts = quoted.empty() ? std::string("',:3456789") + get_plot_symbol(5) : quoted;
  }
  const Cells symbol = symbol_cells(symbols, SYMBOLS);
  const Cells count = symbol_cells(counts, COUNT_SYMBOLS);

  const int one_variable = current_vlist.count == 1 ? 1 : 0;
  // Columns and lines packed in one number: 60020000 means 60 columns and 20 lines. The last three
  // digits are not used here.
  const int packed = one_variable != 0 ? session_settings.time_plot_size : session_settings.plot_size;
  int max_columns = 0;
  int columns = 0;
  int lines = 0;
  if (keyword_given("BIG", 3) == 1) {
    // Tested before anything is printed, since BIG sends the whole plot to the print file.
    if (session_switches.print_file_open == 0) {
      write_message(57, "No print file open");
      return 1;
    }
    max_columns = session_settings.screen[SCR_PRINT_WIDTH] - LEFT_COLUMNS;
    columns = max_columns;
    lines = std::min(session_settings.screen[SCR_PRINT_LINES] - 1, MOST_LINES);
    channel = PRINT_ONLY;
    // This width outlasts the function. draw_character_plot sets it back to 0 on every return, so
    // a new caller of plot must do the same.
    set_line_width(2);
  } else {
    max_columns = session_settings.screen[SCR_WIDTH] - LEFT_COLUMNS;
    columns = std::min(packed / 1000000, max_columns);
    lines = std::min((packed / 1000) % 1000, MOST_LINES);
  }
  // The upper bound is held to at least 8, so that the range stays valid on a very narrow screen.
  if (named_value_given(SLOT_X) != 0 &&
      check_int_range(columns, option_table.value[at(SLOT_X)], 8, std::max(max_columns, 8), "X=") != 0)
    return 1;
  if (named_value_given(SLOT_Y) != 0 &&
      check_int_range(lines, option_table.value[at(SLOT_Y)], 8, MOST_LINES, "Y=") != 0)
    return 1;

  PlotData d;
  if (read_data(d, density, symbol, channel) != 0) return 1;
  if (d.n < 1) return 1;

  // A maximum below its minimum means that no limits are set, and the range is then taken from the
  // data. The same holds for limits typed in reverse: 5,1 for X gives the data's X range while the
  // Y limits still apply.
  float xmin = 1.0f;
  float xmax = -1.0f;
  float ymin = 1.0f;
  float ymax = -1.0f;
  if (keyword_given("LIM", 3) == 1) {
    if (put_text(SCREEN, "Enter new values for xmin,xmax,ymin,ymax") != 0) return 1;
    std::array<float, 5> limits{};
    int wanted = 4;
    if (prompt_value_list(limits, 4, wanted, 0, 0, 0) != 0) return 1;
    xmin = limits[1];
    xmax = limits[2];
    ymin = limits[3];
    ymax = limits[4];
    // The prompt goes to the screen channel, so the limits are also written to the print file when
    // it is open and active.
    if (session_switches.print_file_open != 0 && session_switches.switches[SW_PRINT_FILE_ACTIVE] != 0) {
      if (put_real(-PRINT_ONLY, 5, xmin, 1, "new xmin/xmax ") != 0 ||
          put_real(-PRINT_ONLY, 5, xmax, 1, " ") != 0 ||
          put_real(-PRINT_ONLY, 5, ymin, 1, " ymin/ymax ") != 0 || put_real(PRINT_ONLY, 5, ymax, 1, " ") != 0)
        return 1;
    }
  }
  if (xmax < xmin) vector_min_max(&d.values[1][1], d.n, xmin, xmax);
  // All Y variables share one scale, so the range runs from the smallest minimum to the largest
  // maximum.
  if (ymax < ymin) {
    vector_min_max(&d.values[2][1], d.n, ymin, ymax);
    for (int k = 3; k <= d.nv; ++k) {
      float lo = 0.0f;
      float hi = 0.0f;
      vector_min_max(&d.values[at(k)][1], d.n, lo, hi);
      ymin = std::min(ymin, lo);
      ymax = std::max(ymax, hi);
    }
  }
  Scale xs;
  Scale ys;
  if (build_scale(xmin, xmax, columns, X_INTERVAL, xs, true) != 0) return 1;
  if (build_scale(ymin, ymax, lines, Y_INTERVAL, ys, false) != 0) return 1;
  // The value width of one column and of one line: a label unit covers 10 columns or 5 lines.
  const float xstep = 0.1f * xs.unit;
  const float ystep = 0.2f * ys.unit;

  define_number_format(2, label_format(ys.decimals), 8);
  // The power and offset of the Y scale stand above the grid. Those of the X scale follow under
  // its labels.
  if (power_and_offset_lines(channel, ys, 1) != 0) return 1;

  // Every point's column and line (0 when it falls off the grid); the half of its cell for the
  // density symbols.
  std::vector<int> column(at(d.n) + 1, 0);
  std::vector<std::vector<int>> row(at(d.nv) + 1);
  std::vector<std::vector<char>> upper(at(d.nv) + 1);
  for (int i = 1; i <= d.n; ++i) {
    int c = 0;
    if (position_of(d.values[1][at(i)], xs.start, xstep, 1.5f, xmin, xmax, 1, columns, c)) column[at(i)] = c;
  }
  for (int k = 2; k <= d.nv; ++k) {
    // Off the grid is -1 here, unlike the 0 used for columns, because 0 is the bottom line.
    row[at(k)].assign(at(d.n) + 1, -1);
    upper[at(k)].assign(at(d.n) + 1, 0);
    for (int i = 1; i <= d.n; ++i) {
      const float value = d.values[at(k)][at(i)];
      int r = 0;
      if (position_of(value, ys.start, ystep, 0.5f, ymin, ymax, 0, lines - 1, r)) {
        row[at(k)][at(i)] = r;
        // Compares the floor without the shift. At 3.2 steps the line is 3 and the floor 3, so the
        // point lies in the upper half; at 2.8 steps the line is also 3 but the floor is 2, so it
        // lies in the lower half.
        upper[at(k)][at(i)] = std::floor((value - ys.start) / ystep) == static_cast<float>(r) ? 1 : 0;
      }
    }
  }
  // Which points lie on each line, so that a line costs its own points only.
  std::vector<std::vector<std::pair<int, int>>> on_line(at(lines));
  for (int i = 1; i <= d.n; ++i) {
    // A case outside the X range is dropped for all its Y variables at once.
    if (column[at(i)] == 0) continue;
    for (int k = 2; k <= d.nv; ++k) {
      const int r = row[at(k)][at(i)];
      if (r >= 0) on_line[at(r)].emplace_back(i, k);
    }
  }
  const std::string yformat = label_format(ys.decimals);
  int hits = 0;
  int next_label = ys.ticks;
  for (int l = lines - 1; l >= 0; --l) {
    Cells buffer(at(columns));
    for (const auto& [i, k] : on_line[at(l)]) {
      ++hits;
      put_symbol(buffer[at(column[at(i)] - 1)],
                 density ? count[upper[at(k)][at(i)] != 0 ? 0 : 1] : symbol[at(k - 2)], count);
    }
    std::string text;
    // The test of next_label keeps the countdown from reading the unused label 0.
    if (l % Y_INTERVAL == 0 && next_label >= 1) {
      text = " " + label_text(yformat, ys.labels[at(next_label--)]) + tick;
    } else {
      // Nine blanks and the axis take the same 10 characters as a blank, a label of 8 and the
      // tick, so the cells line up.
      text = std::string(9, ' ') + axis;
    }
    text += cells_text(buffer.data(), buffer.size());
    if (put_trimmed_text(channel, text) != 0) return 1;
  }
  std::string axis_line =
      std::string(9, ' ') + get_plot_symbol(26) + std::string(at(columns), get_plot_symbol(1));
  // Position p stands at index 9 + p, after the corner at index 9. The first mark is at position
  // 11, index 20, and the test of p keeps a mark from falling past the end of the string.
  for (int k = 1; k <= xs.ticks - 1; ++k) {
    const int p = 1 + X_INTERVAL * k;
    if (p <= columns) axis_line[at(9 + p)] = get_plot_symbol(34);
  }
  if (put_trimmed_text(channel, axis_line) != 0) return 1;
  const std::string xformat = label_format(xs.decimals);
  define_number_format(2, xformat, 8);
  // One blank and then 10 columns for each label put the last character of label k at text column
  // 10k + 1, right under its position on the axis.
  std::string labels(" ");
  for (int k = 1; k <= xs.ticks; ++k) labels += "  " + label_text(xformat, xs.labels[at(k)]);
  if (put_trimmed_text(channel, labels) != 0) return 1;
  if (power_and_offset_lines(channel, xs, 14) != 0) return 1;
  // Counts points, not cases: 50 cases with two Y variables make 100 points, and 97 hits leave 3
  // outside. A case outside in X counts once for each Y variable.
  const int outside = d.n * (d.nv - 1) - hits;
  if (outside != 0 && put_int(channel, 1, outside, 1, "points outside limits=") != 0) return 1;
  return 0;
}

}  // namespace

int show_plot_help() {
  return write_help_lines(PLOT_HELP);
}

int draw_character_plot() {
  int channel = OUT;
  const int status = plot(channel);
  // Runs after a failed plot too, so that the wide line of BIG does not stay in force.
  set_line_width(0);
  return status;
}

int dispatch_plot_commands(int selector, int previous_code) {
  int status = 0;
  switch (selector) {
    case 1:
      // Help requests and lists of up to two variables without SCAT go to Plot Inspect; the rest
      // is drawn as characters.
      if (session_switches.help_request() != 0 ||
          (current_vlist.count <= 2 && keyword_given("SCA", 3) == 0)) {
        status = run_plot_inspect(0, previous_code);
        // The flag changes only on success, so a failed command leaves it as it was.
        if (status == 0) plot_inspect_words.plot_unavailable = 0;
      } else {
        status = draw_character_plot();
        if (status == 0) {
          reset_command_options();
          plot_inspect_words.plot_unavailable = 1;
        }
      }
      break;
    case 2:
      status = run_plot_inspect(1, previous_code);
      break;
    case 3: {
      // Static, so the labels outlive the call. cmd_line fills them once it has fetched the pair.
      static Text<8> x_label;
      static Text<8> y_label;
      status = cmd_line(0, OUT, x_label, y_label);
      break;
    }
    default:
      status = cmd_lowess(0, OUT);
      break;
  }
  // Only a status of 1 is passed on as a failure; other nonzero codes come back as 0.
  return status == 1 ? 1 : 0;
}

}  // namespace kav
