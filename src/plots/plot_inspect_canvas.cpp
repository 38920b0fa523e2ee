// Plot Inspect canvas: the storage of the plot, the positions of the points, the axes, the ruler,
// the print of the canvas with its header and footer, the status line, and what sub-commands put
// onto the canvas (point labels, marks, traces, line marks); IDentify and DCases.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "plots/plot_inspect.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr int STATUS_CHANNEL = 17;
constexpr int SCREEN = 2;

// The functions below share this one object. rebuild_canvas leaves scales, point positions and
// cells in it, and marks, traces and case listings work from those, so a change of window, columns
// or level needs a rebuild before they are used again.
PlotInspect the_plot;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// Column (or line) of v on an axis of width positions: trunc(scale v - scale low) + 1, in double,
// since a window over values near the ends of the float range is wider than the range.
int raw_position(float v, double scale, float low) {
  // With low 0 and scale 5, a value of 3.3 gives 16.5, truncated to 16, so position 17. The +1 is
  // left out at the largest int32 value, where adding it would overflow.
  const std::int32_t cells = truncate_to_int(scale * v - scale * low);
  return cells == std::numeric_limits<std::int32_t>::max() ? cells : cells + 1;
}

// The upper end of a window falls one position too far: over 0 to 10 with 50 cells the scale is 5,
// and the value 10 gives 50 + 1 = 51. The clamp brings it back to 50, so that the largest point
// stays in the plot.
int held_position(float v, double scale, float low, int width) {
  int p = raw_position(v, scale, low);
  return std::clamp(p, 1, width);
}

}  // namespace

PlotInspect& plot_inspect() {
  return the_plot;
}

// Rows are numbered from 1, so one extra element is allocated and index 0 stays spare. The three
// row vectors grow together and do not shrink here; a row that exists in one exists in all, which
// draw_axes and print_canvas rely on when they index row_names directly. Growth can move the
// storage, so references taken earlier must not be used after it.
void PlotCanvas::ensure(int count, int w) {
  width = w;
  const std::size_t n = at(std::max(count, 0) + 1);
  if (lines.size() < n) {
    lines.resize(n);
    row_labels.resize(n, std::string(5, ' '));
    row_names.resize(n);
  }
  // Runs over old rows as well as new ones: a new row starts empty and gets its cells here, and an
  // old row is cut or widened to the new width while keeping the cells that still fit.
  for (auto& l : lines) l.resize(at(width), CharacterCell{});
}

PlotCanvas::Row& PlotCanvas::line(int r) {
  if (r < 0 || at(r) >= lines.size()) ensure(r, width);
  return lines[at(r)];
}

std::string& PlotCanvas::label(int r) {
  if (r < 0 || at(r) >= row_labels.size()) ensure(r, width);
  return row_labels[at(r)];
}

// Gives a writable cell, unlike cell_at, which returns a copy. A position off the canvas yields a
// shared scratch cell, blanked on each such call, so a write to it is lost instead of touching a
// neighbouring row.
CharacterCell& PlotCanvas::cell(int r, int c) {
  static CharacterCell outside;
  if (r < 1 || at(r) >= lines.size() || c < 1 || c > width) {
    outside = CharacterCell{};
    return outside;
  }
  return lines[at(r)][at(c - 1)];
}

void PlotCanvas::put(int r, int c, CharacterCell symbol) {
  if (r < 1 || at(r) >= lines.size() || c < 1 || c > width) return;
  lines[at(r)][at(c - 1)] = symbol;
}

CharacterCell PlotCanvas::cell_at(int r, int c) const {
  if (r < 1 || at(r) >= lines.size() || c < 1 || c > width) return CharacterCell{};
  return lines[at(r)][at(c - 1)];
}

// Returns up to the given number of columns from the left. A negative count becomes 0, a count
// past the row's end is cut to its length, and a row that does not exist gives an empty string.
std::string PlotCanvas::text(int r, int columns) const {
  if (r < 0 || at(r) >= lines.size()) return {};
  const Row& l = lines[at(r)];
  return cells_text(l.data(), std::min(at(std::max(columns, 0)), l.size()));
}

// Has to run before anything is drawn, since labels, axes and traces take their characters from
// these settings.
void build_pi_text_settings() {
  PiTextSettings& t = the_plot.text;
  t.x_ladder_name.clear();
  t.y_ladder_name.clear();
  t.y_axis_char = get_plot_symbol(2);
  t.x_axis_char = get_plot_symbol(1);
  t.trace_char = '.';
  // Both box strings keep one order of four characters, which schematic_plot_line receives as its
  // symbols; x and y differ in the second and third.
  t.y_box_chars = {get_plot_symbol(21), get_plot_symbol(2), ':', get_plot_symbol(16)};
  t.x_box_chars = {get_plot_symbol(21), get_plot_symbol(1), '_', get_plot_symbol(16)};
  t.long_label_symbol = get_plot_symbol(20);
  t.collision_symbol = get_plot_symbol(5);
  t.dot_symbol = get_plot_symbol(4);
  t.corner_char = get_plot_symbol(26);
  // Ten characters indexed by how many points share a cell: index 0 is the dot for one point,
  // index 1 is '2', index 8 is '9', and index 9 is the collision symbol for ten or more.
  // place_plot_label steps along this string, so its order and length matter.
  t.count_symbols = std::string(1, t.dot_symbol) + "23456789" + t.collision_symbol;
}

void show_pi_status_line() {
  if (session_settings.screen[SCR_STATUS_BAR] == 0) return;
  const PlotInspectState& s = the_plot.state;
  const PlotInspectSession& w = the_plot.session;
  const PlotPointTable& p = the_plot.points;
  std::string text = "PI:";
  text += s.print_on == 1 ? " print " : " noprt ";
  // Columns 3 and 4 carry the name of the ladder transformation after their own name; other
  // columns show the name alone.
  auto axis = [&](int column) {
    std::string part(p.name[at(column)].trimmed());
    if (column == 3) part += " " + std::string(the_plot.text.x_ladder_name.view());
    if (column == 4) part += " " + std::string(the_plot.text.y_ladder_name.view());
    return part;
  };
  text += "| X:" + axis(w.plot_x_column) + "  Y:" + axis(w.plot_y_column);
  // A negative channel number adds to the pending line without ending it. The pieces gather this
  // way until emit_line sends the whole status line.
  if (put_text(-STATUS_CHANNEL, text) != 0) return;
  if (put_int(-STATUS_CHANNEL, 1, s.points_shown, 1, " ") != 0) return;
  if (put_int(-STATUS_CHANNEL, 1, s.point_count, 1, " ") != 0) return;
  if (put_text(-STATUS_CHANNEL, " " + std::string(w.window_description.trimmed())) != 0) return;
  emit_line(STATUS_CHANNEL);
}

void clear_canvas() {
  PlotInspectState& s = the_plot.state;
  // Asks for three rows above the plot height, so that the axis or ruler row below the plot has
  // room, and for eight columns beyond the line width, so that a label starting near the right
  // edge still fits.
  the_plot.canvas.ensure(s.plot_height + 3, s.line_width + 8);
  // Blanks the plot rows alone. Rows numbered above plot_height are filled by draw_axes or
  // draw_position_ruler when they take one.
  for (int r = 1; r <= s.plot_height; ++r)
    std::fill(the_plot.canvas.line(r).begin(), the_plot.canvas.line(r).end(), CharacterCell{});
}

void clear_row_labels() {
  PlotInspectState& s = the_plot.state;
  the_plot.canvas.ensure(s.plot_height + 3, s.line_width + 8);
  for (int r = 1; r <= s.plot_height; ++r) the_plot.canvas.label(r) = std::string(5, ' ');
  // Every row: a plot drawn higher before may have left a character of its name below this one.
  for (std::string& name : the_plot.canvas.row_names) name.clear();
  // Nothing is printed below the plot until an axis or ruler raises last_print_row. Without this
  // reset draw_axes, which adds one to it, would push the axis a row further down at each rebuild.
  s.last_print_row = s.plot_height;
  // Width 1 prints just the label column that holds the y name; width 2 adds the column for the y
  // axis or the ruler digits.
  s.margin_width = 1;
}

int compute_point_positions() {
  PlotInspectState& s = the_plot.state;
  // Equal ends would make the scale below divide by zero, so the function stops with a message and
  // returns 1, leaving scales and positions as they were.
  if (s.window_x_low == s.window_x_high) {
    write_message(83, "Variable on X has no variance.");
    return 1;
  }
  if (s.window_y_low == s.window_y_high) {
    write_message(83, "Variable on Y has no variance.");
    return 1;
  }
  // Gives cells per unit: a window from 0 to 20 over 40 cells has scale 2. The subtraction is done
  // in double, because the distance between two floats can exceed the float range.
  const auto scale = [](float low, float high, int cells) {
    return std::fabs((1.0 / (static_cast<double>(low) - high)) * cells);
  };
  s.x_scale = scale(s.window_x_low, s.window_x_high, s.plot_width);
  s.y_scale = scale(s.window_y_low, s.window_y_high, s.plot_height);
  PlotPointTable& p = the_plot.points;
  const auto& xv = p.value[at(the_plot.session.plot_x_column)];
  const auto& yv = p.value[at(the_plot.session.plot_y_column)];
  for (int i = 1; i <= s.point_count; ++i) {
    // Points of another level keep whatever position they had before, so callers test the level
    // before they trust column and row.
    if (p.level[at(i)] != s.current_level) continue;
    p.column[at(i)] = held_position(xv[at(i)], s.x_scale, s.window_x_low, s.plot_width);
    p.row[at(i)] = held_position(yv[at(i)], s.y_scale, s.window_y_low, s.plot_height);
  }
  return 0;
}

void draw_position_ruler() {
  PlotInspectState& s = the_plot.state;
  PlotCanvas& c = the_plot.canvas;
  // If the last printed row is still the top plot row, no axis row lies below the plot and the
  // ruler takes a new one. Otherwise it overwrites the axis row already there.
  if (s.last_print_row == s.plot_height) {
    s.last_print_row += 1;
    std::fill(c.line(s.last_print_row).begin(), c.line(s.last_print_row).end(), CharacterCell{});
    c.label(s.last_print_row) = std::string(5, ' ');
  }
  if (s.margin_width == 1) s.margin_width = 2;
  // Shows the last digit of the position, with a star at each ten: 9 gives '9', 10 gives '*', 12
  // gives '2'.
  auto digit = [](int k) { return k % 10 == 0 ? '*' : static_cast<char>('0' + k % 10); };
  for (int col = 1; col <= s.plot_width; ++col) c.cell(s.last_print_row, col) = digit(col);
  for (int r = 1; r <= s.plot_height; ++r) c.label(r)[1] = digit(r);
}

// Style 1 is a plain line, 2 a box plot and 3 no axis. The first keyword that matches decides, and
// a keyword for one axis leaves the style of the other as it was.
void set_axis_styles() {
  PlotInspectState& s = the_plot.state;
  if (keyword_given("BOX", 3) == 1) {
    s.x_axis_style = 2;
    s.y_axis_style = 2;
  } else if (keyword_given("BAX", 3) == 1) {
    s.x_axis_style = 2;
  } else if (keyword_given("BAY", 3) == 1) {
    s.y_axis_style = 2;
  } else if (keyword_given("NOX", 3) == 1) {
    s.x_axis_style = 3;
  } else if (keyword_given("NOY", 3) == 1) {
    s.y_axis_style = 3;
  } else if (keyword_given("NO", 2) == 1) {
    s.x_axis_style = 3;
    s.y_axis_style = 3;
  } else {
    s.x_axis_style = 1;
    s.y_axis_style = 1;
  }
  // A negative sign keeps the style but turns off the zero lines: draw_axes looks for zero
  // positions when x_axis_style is positive, and otherwise puts the axes on the border. A box
  // style 2 thus becomes -2, still a box.
  if (keyword_given("FRA", 3) == 1) {
    s.x_axis_style = -std::abs(s.x_axis_style);
    s.y_axis_style = -std::abs(s.y_axis_style);
  }
}

namespace {

// The schematic plot of a value column of all points over width positions.
std::string box_axis(int column, int width, std::string_view symbols) {
  const PlotInspectState& s = the_plot.state;
  std::vector<float> x(at(s.point_count + 1));
  const auto& v = the_plot.points.value[at(column)];
  std::copy(v.begin() + 1, v.begin() + 1 + s.point_count, x.begin() + 1);
  std::sort(x.begin() + 1, x.end());
  std::string line(at(width), ' ');
  std::array<float, 7> fences{};
  if (s.point_count > 0) schematic_plot_line(x, s.point_count, fences, line, symbols);
  return line;
}

}  // namespace

// Runs after place_points, because axis lines inside the plot fill blank cells and leave plotted
// symbols alone. The y axis goes first, so that the x axis can recognise its characters and put a
// corner where they cross.
void draw_axes() {
  PlotInspectState& s = the_plot.state;
  PlotCanvas& c = the_plot.canvas;
  const PiTextSettings& t = the_plot.text;
  int zero_column = 0;
  int zero_row = 0;
  // An axis goes inside the plot when zero lies strictly between the window's ends. For x from -5
  // to 5 over 50 columns the scale is 5, and |5 * -5| + 1 puts it in column 26, where raw_position
  // would place the value 0. A window that starts at 0 keeps its axis on the border.
  if (s.x_axis_style > 0) {
    if (s.window_x_low < 0.0f && 0.0f < s.window_x_high)
      zero_column = static_cast<int>(truncate_to_int(std::fabs(s.x_scale * s.window_x_low))) + 1;
    if (s.window_y_low < 0.0f && 0.0f < s.window_y_high)
      zero_row = static_cast<int>(truncate_to_int(std::fabs(s.y_scale * s.window_y_low))) + 1;
  }
  // Zero lines are held to the plot area.
  if (zero_column > s.plot_width) zero_column = 0;
  // Zero here means that there is no zero line in the plot, and sends the axis to the border
  // below.
  if (zero_row > s.plot_height) zero_row = 0;
  std::string y_line;
  if (std::abs(s.y_axis_style) == 2) {
    y_line = box_axis(the_plot.session.plot_y_column, s.plot_height, t.y_box_chars);
  } else if (std::abs(s.y_axis_style) == 3) {
    return;
  } else {
    y_line.assign(at(s.plot_height), t.y_axis_char);
  }
  // The border y axis goes in the second label character, which print_canvas shows once
  // margin_width is 2. Element r - 1 belongs to row r, and row 1 is the lowest.
  if (zero_column == 0) {
    for (int r = 1; r <= s.plot_height; ++r) c.label(r)[1] = y_line[at(r - 1)];
    s.margin_width = 2;
  } else {
    for (int r = 1; r <= s.plot_height; ++r)
      if (c.cell(r, zero_column) == ' ') c.cell(r, zero_column) = y_line[at(r - 1)];
    s.margin_width = 1;
  }
  std::string x_line;
  if (std::abs(s.x_axis_style) == 2) {
    x_line = box_axis(the_plot.session.plot_x_column, s.plot_width, t.x_box_chars);
  } else if (std::abs(s.x_axis_style) == 3) {
    return;
  } else {
    x_line.assign(at(s.plot_width), t.x_axis_char);
  }
  // The border x axis takes a new row numbered above the plot rows, though it is printed beneath
  // them. The corner character goes in the second label position, in line with the y axis above
  // it.
  if (zero_row == 0) {
    s.last_print_row += 1;
    PlotCanvas::Row& l = c.line(s.last_print_row);
    std::fill(l.begin(), l.end(), CharacterCell{});
    for (int col = 1; col <= s.plot_width; ++col) c.cell(s.last_print_row, col) = x_line[at(col - 1)];
    c.label(s.last_print_row) = std::string(" ") + t.corner_char + "   ";
  } else {
    for (int col = 1; col <= s.plot_width; ++col) {
      CharacterCell& cell = c.cell(zero_row, col);
      if (cell == ' ')
        cell = x_line[at(col - 1)];
      else if (cell == t.y_axis_char)
        cell = t.corner_char;
    }
  }
  const int h = s.plot_height;
  // Centres the name on the left margin. With height 20, half is 6 and the name runs from row 14
  // down to row 6, nine characters at most; longer names are cut. Below height 8, half turns
  // negative, and the min and max hold the range to the plot's rows.
  const int half = (h - 8) / 2;
  const int top = std::min(h - half, h);
  const int bottom = std::max(half, 1);
  const std::string_view name = the_plot.points.name[at(the_plot.session.plot_y_column)].trimmed();
  // One character of the name a row, down the margin.
  std::size_t k = 1;
  for (int r = top; r >= bottom && k <= character_count(name); --r, ++k) {
    c.label(r);  // the row exists
    c.row_names[at(r)] = std::string(character_at(name, k));
  }
}

// Prints the y maximum, the tick sizes, the rows from top to bottom, the x footer and the y
// minimum. A nonzero status from an output call ends the print early, and the result is 0 in that
// case too.
int print_canvas() {
  PlotInspectState& s = the_plot.state;
  const int ch = s.output_channel;
  if (put_real(-ch, 8, s.window_y_high, 1, " ") != 0) return 0;
  // A tick in double: the window's extent can lie past the float range where the tick does not.
  const auto tick = [](float low, float high, int cells) {
    return static_cast<float>(std::fabs(static_cast<double>(low) - static_cast<double>(high)) /
                              static_cast<double>(cells));
  };
  if (put_real(-ch, 8, tick(s.window_x_low, s.window_x_high, s.plot_width), 1, "      One tick on x =") != 0)
    return 0;
  if (put_real(ch, 8, tick(s.window_y_low, s.window_y_high, s.plot_height), 1, " units, on y =") != 0)
    return 0;
  // Rows and footer are emitted whole: a plot as wide as the line takes the margin and the
  // symbol room beyond it, and its X maximum stays on the footer line.
  PlotCanvas& c = the_plot.canvas;
  // A label may start in the last plot column and run on, so the row is shown further: width 50
  // with symbols of 4 gives 50 - 1 + 4 = 53 columns.
  const int shown = std::max(s.plot_width - 1 + s.symbol_width, 0);
  auto print_row = [&](int r) -> int {
    // (columns are characters: a label or a plotted symbol outside ASCII is cut whole)
    std::string text(column_range(c.label(r), 1, at(s.margin_width)));
    const std::string& name = c.row_names[at(r)];
    // The character of the y name replaces the first label character. The replaced length is
    // measured in bytes for one whole character, since either may take several bytes.
    if (!name.empty() && !text.empty()) text.replace(0, character_length(text, 0), name);
    c.line(r);  // the row exists
    text += c.text(r, shown);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return emit_text_line(ch, text);
  };
  for (int r = s.plot_height; r >= 1; --r)
    if (print_row(r) != 0) return 0;
  // Axis and ruler rows have numbers above plot_height but belong under row 1, so they get a
  // second loop that counts upward.
  for (int r = s.plot_height + 1; r <= s.last_print_row; ++r)
    if (print_row(r) != 0) return 0;
  int status = 0;
  int k = 0;
  // Both limits are composed into strings first, so that the footer can be laid out before any of
  // it is sent. The field width k is read right after the low value is formatted and then sets the
  // columns of the name and the high value.
  const std::string x_low = composed_apart(
      [&](int n) {
        const int put = put_real(n, 8, s.window_x_low, 1, " ");
        k = output_line.formats.real_width[8];
        return put;
      },
      status);
  const std::string x_high =
      composed_apart([&](int n) { return put_real(n, 8, s.window_x_high, 1, " "); }, status);
  std::string footer;
  // Pads with blanks up to the given column and does nothing when the footer is already that long,
  // so a long variable name pushes the maximum to the right without being overwritten.
  auto go_to = [&footer](int column) {  // columns are characters
    const std::size_t used = character_count(footer);
    if (column > 1 && used < at(column - 1)) footer.append(at(column - 1) - used, ' ');
  };
  go_to(s.margin_width);
  footer += x_low;
  go_to(k + 5);
  footer += " " + std::string(the_plot.points.name[at(the_plot.session.plot_x_column)].trimmed());
  go_to(s.plot_width + 3 - k);
  footer += x_high;
  if (emit_text_line(ch, footer) != 0) return 0;
  put_real(ch, 8, s.window_y_low, 1, " ");
  return 0;
}

// The order matters: clearing sizes the canvas and resets the margins, positions must exist before
// points are placed, and axes come last because they fill what the points left blank. A window
// without extent returns 1 with the canvas cleared and nothing drawn.
int rebuild_canvas() {
  clear_canvas();
  clear_row_labels();
  if (compute_point_positions() != 0) return 1;
  place_points();
  draw_axes();
  return 0;
}

// ---- points, marks, traces, lines

int place_plot_label(int column, int line, int placement, int length, int room, std::string_view text) {
  // The label's first length characters without trailing blanks, a cell a character.
  std::vector<CharacterCell> t(at(std::clamp(length, 0, 8)));
  t.resize(put_cells(t.data(), t.size(), text));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  int l = static_cast<int>(t.size());
  // A label wider than its room becomes the single long-label symbol under placement 1; otherwise
  // its first characters are kept.
  if (l > room) {
    if (placement == 1) {
      t.assign(1, CharacterCell(the_plot.text.long_label_symbol));
      l = 1;
    } else {
      l = std::max(room, 0);
    }
  }
  if (l == 0) return 0;
  PlotCanvas& c = the_plot.canvas;
  // A label goes in whole or not at all: one occupied cell under any of its characters is enough
  // to refuse it, and then no cell but the first can change.
  bool free = true;
  for (int k = 0; k < l; ++k)
    if (c.cell_at(line, column + k) != ' ') free = false;
  if (free) {
    for (int k = 0; k < l; ++k) c.put(line, column + k, t[at(k)]);
    return 0;
  }
  const char cell = c.cell_at(line, column);
  if (placement == 0) {
    const std::string& counts = the_plot.text.count_symbols;
    const std::size_t pos = counts.find(cell);
    // Finds how many points the cell stands for and moves one symbol on. The dot is at position 0,
    // so k is 1 and the cell becomes '2'; '9' gives k = 9 and becomes the collision symbol. That
    // symbol gives 10, and a character not in the string gives 0, and both stay as they are.
    const int k = pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
    if (k >= 1 && k <= 9) c.put(line, column, counts[at(k)]);
  } else {
    c.put(line, column, the_plot.text.collision_symbol);
  }
  return 1;
}

// Needs the positions from compute_point_positions. points_shown counts the points of the current
// level, including those whose label collided or was blank.
void place_points() {
  PlotInspectState& s = the_plot.state;
  PlotPointTable& p = the_plot.points;
  s.points_shown = 0;
  for (int i = 1; i <= s.point_count; ++i) {
    if (p.level[at(i)] != s.current_level) continue;
    s.points_shown += 1;
    std::string text(p.symbol[at(i)].view());
    int length = s.symbol_length;
    // A symbol range cuts a part out of each label, with both ends included: first 3 and last 5
    // give a length of 3.
    if (s.symbol_first != 0) {
      text = std::string(column_range(text, at(s.symbol_first), at(s.symbol_last)));
      length = s.symbol_last - s.symbol_first + 1;
    }
    place_plot_label(p.column[at(i)], p.row[at(i)], s.symbol_placement, length, s.symbol_width, text);
  }
}

// The caller sets the defaults beforehand. Without the option both stay unchanged, and with a
// single value just prox_x is replaced. Returns 1 for a list that cannot be read or a value
// outside the plot's size.
int read_proximity(int& prox_x, int& prox_y) {
  if (named_value_given(letter_slot('P')) == 0) return 0;
  const PlotInspectState& s = the_plot.state;
  std::array<float, 9> v{};
  int n = 0;
  if (get_value_list(letter_slot('P'), 1, "prox=()", v, 2, n) != 0) return 1;
  if (check_int_range(prox_x, v[1], 1, s.plot_width, "ProxX") != 0) return 1;
  if (n >= 2 && check_int_range(prox_y, v[2], 1, s.plot_height, "ProxY") != 0) return 1;
  return 0;
}

int point_of_case(int c) {
  const PlotPointTable& t = the_plot.points;
  const int n = the_plot.state.point_count;
  // The selection index is a quick first guess, accepted when the table holds that case at that
  // place. If not, the table is searched from the start.
  const int p = case_index_in_selection(c);
  if (p >= 1 && p <= n && t.case_number[at(p)] == c) return p;
  // A case that is no plotted point (case_index_in_selection gives it its own number) is 0.
  for (int i = 1; i <= n; ++i)
    if (t.case_number[at(i)] == c) return i;
  return 0;
}

// Writes one line for a case: its casid, its group when a grouping is active, its symbol, its x
// and y values, and its column and line. The pieces wait on the negative channel until the closing
// bracket ends the line. A caller may have put a lead-in there first, as mark_case does.
int print_pi_position(int case_number, int point, int column, int line, int& count) {
  const PlotInspectState& s = the_plot.state;
  const int ch = s.output_channel;
  const PlotPointTable& p = the_plot.points;
  if (put_text(-ch, get_casid(case_number).shown()) != 0) return 1;
  if (work_area.gvar_length > 0) {
    int g =
        case_number >= 1 && case_number <= work_area.gvar_length ? work_area.gvar_groups[at(case_number)] : 0;
    if (put_text(-ch, ":") != 0 || put_int(-ch, 1, g, 2, "") != 0) return 1;
  }
  // The symbol is brought to a fixed number of columns so that the values line up from case to
  // case.
  const std::string sym = fixed_columns(p.symbol[at(point)].view(), at(std::clamp(s.symbol_width, 0, 8)));
  if (put_text(-ch, " " + sym) != 0) return 1;
  if (put_real(-ch, 1, p.value[at(the_plot.session.plot_x_column)][at(point)], 1, " at=(") != 0) return 1;
  if (put_real(-ch, 1, p.value[at(the_plot.session.plot_y_column)][at(point)], 1, ",") != 0) return 1;
  if (put_int(-ch, 1, column, 1, ") (") != 0) return 1;
  if (put_int(-ch, 1, line, 1, ",") != 0) return 1;
  count += 1;
  return put_text(ch, ")");
}

CharacterCell put_plot_symbol(char fallback) {
  CharacterCell symbol(fallback);
  if (option_table.quoted_length > 0) symbol.set_from(option_table.quoted_text.view(), 0);
  return symbol;
}

int mark_case(int case_number) {
  PlotInspectState& s = the_plot.state;
  const int p = point_of_case(case_number);
  // The level is tested because positions of points on other levels may be left from an earlier
  // plot.
  if (p == 0 || the_plot.points.level[at(p)] != s.current_level) {
    return put_text(s.output_channel, ">>> Requested case outside display area");
  }
  if (put_text(-s.output_channel, "Case marked is ") != 0) return 1;
  int count = 0;
  const int col = the_plot.points.column[at(p)];
  const int row = the_plot.points.row[at(p)];
  if (print_pi_position(case_number, p, col, row, count) != 0) return 0;
  the_plot.canvas.put(row, col, put_plot_symbol(get_plot_symbol(6)));
  return 0;
}

// Works on a collected copy, so the point table is left as it is. With no points at the current
// level the result is 0.
float median_of_shown(int column) {
  const PlotInspectState& s = the_plot.state;
  std::vector<float> x;
  for (int i = 1; i <= s.point_count; ++i)
    if (the_plot.points.level[at(i)] == s.current_level)
      x.push_back(the_plot.points.value[at(column)][at(i)]);
  if (x.empty()) return 0.0f;
  return quantile(x.data(), static_cast<int>(x.size()), 0.5f);
}

// Mode 0 draws no trace, 1 places it at the median of the shown points, and 3 takes the value as a
// column or row number; any other mode takes it as a data value. The column and row are stored for
// the quadrant search in identify_pi_cases, with 0 meaning no trace in that direction.
int draw_traces(float x_value, int x_mode, float y_value, int y_mode) {
  PlotInspectState& s = the_plot.state;
  PlotCanvas& c = the_plot.canvas;
  s.trace_column = 0;
  s.trace_row = 0;
  if (x_mode != 0) {
    if (x_mode == 1) x_value = median_of_shown(the_plot.session.plot_x_column);
    // The min brings a value on the window's upper end, which falls at width + 1, back to the last
    // column.
    int col = x_mode == 3 ? static_cast<int>(truncate_to_int(x_value))
                          : std::min(raw_position(x_value, s.x_scale, s.window_x_low), s.plot_width);
    if (col >= 1 && col <= s.plot_width) {
      s.trace_column = col;
      for (int r = 1; r <= s.plot_height; ++r)
        if (c.cell(r, col) == ' ') c.cell(r, col) = the_plot.text.trace_char;
    }
  }
  if (y_mode != 0) {
    if (y_mode == 1) y_value = median_of_shown(the_plot.session.plot_y_column);
    int row = y_mode == 3 ? static_cast<int>(truncate_to_int(y_value))
                          : std::min(raw_position(y_value, s.y_scale, s.window_y_low), s.plot_height);
    if (row >= 1 && row <= s.plot_height) {
      s.trace_row = row;
      for (int col = 1; col <= s.plot_width; ++col)
        if (c.cell(row, col) == ' ') c.cell(row, col) = the_plot.text.trace_char;
    }
  }
  const int ch = s.output_channel;
  if (x_mode != 3 && put_real(-ch, 8, x_value, 1, "xtrace=") != 0) return 0;
  if (y_mode != 3) put_real(ch, 8, y_value, 1, ", ytrace=");
  return 0;
}

// Marks two points where the line y = b x + a meets the window border. With both axes from 0 to
// 10, a = 5 and b = 1, the right border gives y = 15, outside; the left gives (0, 5); the top
// gives (5, 10). Those two are marked.
int add_line_marks(float a, float b) {
  PlotInspectState& s = the_plot.state;
  const CharacterCell m = put_plot_symbol('x');
  std::vector<std::pair<float, float>> found;
  auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
  auto add = [&](float x, float y) {
    if (found.size() < 2) found.emplace_back(x, y);
  };
  float y = s.window_x_high * b + a;
  if (within(y, s.window_y_low, s.window_y_high)) add(s.window_x_high, y);
  y = s.window_x_low * b + a;
  if (within(y, s.window_y_low, s.window_y_high)) add(s.window_x_low, y);
  // A horizontal line crosses only the vertical borders.
  if (b != 0.0f) {
    float x = (1.0f / b) * (s.window_y_high - a);
    if (within(x, s.window_x_low, s.window_x_high)) add(x, s.window_y_high);
    x = (1.0f / b) * (s.window_y_low - a);
    if (within(x, s.window_x_low, s.window_x_high)) add(x, s.window_y_low);
  }
  if (found.size() != 2) return put_text(s.output_channel, "Line outside current window");
  for (const auto& [px, py] : found) {
    // The points lie on the border, and one on the upper or right side would fall a cell outside,
    // so held positions are needed here.
    const int col = held_position(px, s.x_scale, s.window_x_low, s.plot_width);
    const int row = held_position(py, s.y_scale, s.window_y_low, s.plot_height);
    the_plot.canvas.put(row, col, m);
  }
  return 0;
}

// Uses raw positions, so a position beyond the plot leaves the canvas unchanged instead of moving
// the mark to the border.
void mark_point(float x, float y) {
  PlotInspectState& s = the_plot.state;
  const CharacterCell m = put_plot_symbol('+');
  const int col = raw_position(x, s.x_scale, s.window_x_low);
  const int row = raw_position(y, s.y_scale, s.window_y_low);
  if (col >= 1 && col <= s.plot_width && row >= 1 && row <= s.plot_height) the_plot.canvas.put(row, col, m);
}

// ---- IDentify and DCases

namespace {

int report_point(int i, int& count) {
  return print_pi_position(the_plot.points.case_number[at(i)], i, the_plot.points.column[at(i)],
                           the_plot.points.row[at(i)], count);
}

bool shown(int i) {
  return the_plot.points.level[at(i)] == the_plot.state.current_level;
}

int list_casids(std::string_view word) {
  const PlotInspectState& s = the_plot.state;
  const int ch = s.output_channel;
  // The word as typed. A name without wildcards is one casid, compared as stored, case included,
  // whether it is quoted ('ab1) or not; a wildcard pattern matches whatever the case.
  std::string pattern(word);
  if (!pattern.empty() && pattern[0] == '\'') {
    pattern.erase(0, 1);
    if (!pattern.empty() && pattern.back() == '\'') pattern.pop_back();
  }
  // The cut falls between whole characters. Trailing blanks go afterwards, because the pattern is
  // compared with the trimmed casid.
  pattern.resize(utf8_cut_length(pattern, CASID_LENGTH));
  while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
  bool wild = false;
  if (pattern.empty()) {
    if (put_text(ch, "List all cases in current window.") != 0) return 1;
  } else {
    // The pattern is kept by the wildcard matcher and not passed again, so it must be set before
    // the loop. Pattern and casid are both upper-cased, which makes the match ignore case.
    wild = set_wildcard_pattern(upper_copy(pattern));
  }
  int listed = 0;
  for (int i = 1; i <= s.point_count; ++i) {
    if (!shown(i)) continue;
    const Text<4> casid = get_casid(the_plot.points.case_number[at(i)]);
    bool ok = pattern.empty();
    if (!ok && wild) ok = match_wildcard(upper_copy(casid.view()));
    if (!ok && !wild) ok = casid.trimmed() == pattern;
    if (!ok) continue;
    listed += 1;
    if (put_text(-ch, std::string(casid.shown()) + " ") != 0) return 1;
  }
  if (listed == 0) return put_text(ch, "No match found.");
  if (end_pending_line(ch) != 0) return 1;
  return put_int(ch, 1, listed, -1, "matched.");
}

}  // namespace

// Mode 2 lists casids by word. Otherwise the first option present decides, in the order quadrant,
// neighbours, then column, row or case; with none of them all shown points are listed. Returns 1
// when an option, the requested case or an output call fails.
int identify_pi_cases(int mode, std::string_view word) {
  if (mode == 2) return list_casids(word);
  const PlotInspectState& s = the_plot.state;
  const PlotPointTable& p = the_plot.points;
  const int ch = s.output_channel;
  int count = 0;
  if (named_value_given(letter_slot('Q')) != 0) {
    if (s.trace_column == 0 && s.trace_row == 0) {
      put_text(SCREEN, ">>> Add a TRACE first.");
      return 1;
    }
    int q = 0;
    if (check_int_range(q, named_value(letter_slot('Q')), 1, 4, "Q") != 0) return 1;
    if (put_int(ch, 1, q, 1, "Identify cases in Q") != 0) return 1;
    for (int i = 1; i <= s.point_count; ++i) {
      if (!shown(i)) continue;
      const int r = p.row[at(i)];
      const int c = p.column[at(i)];
      // Points on a trace count as left or lower. With traces at column 20 and row 10, a point at
      // column 20, row 11 is in quadrant 1. Without a row trace trace_row is 0, so every point
      // counts as upper; without a column trace none counts as left.
      const bool upper = r > s.trace_row;
      const bool left = c <= s.trace_column;
      const bool in = (q == 1 && upper && left) || (q == 2 && upper && !left) || (q == 3 && !upper && left) ||
                      (q == 4 && !upper && !left);
      if (in && report_point(i, count) != 0) return 1;
    }
    return 0;
  }
  if (named_value_given(letter_slot('N')) != 0) {
    int c_number = 0;
    if (check_int_range(c_number, named_value(letter_slot('N')), 1, MCAS, "Neighbour_of=case#") != 0)
      return 1;
    // Unless the option says otherwise, the neighbours are the points in the same cell and the
    // eight cells around it, less where the plot ends.
    int prox_x = 1;
    int prox_y = 1;
    if (read_proximity(prox_x, prox_y) != 0) return 1;
    const int pt = point_of_case(c_number);
    if (pt == 0 || !shown(pt)) {
      put_text(ch, ">>> Requested case outside display area.");
      return 1;
    }
    if (put_text(-ch, "Neighbours of case ") != 0) return 1;
    if (report_point(pt, count) != 0) return 1;
    const int c0 = p.column[at(pt)];
    const int r0 = p.row[at(pt)];
    for (int i = 1; i <= s.point_count; ++i) {
      if (i == pt || !shown(i)) continue;
      const int c = p.column[at(i)];
      const int r = p.row[at(i)];
      if (c >= std::max(c0 - prox_x, 1) && c <= std::min(c0 + prox_x, s.plot_width) &&
          r >= std::max(r0 - prox_y, 1) && r <= std::min(r0 + prox_y, s.plot_height) &&
          report_point(i, count) != 0)
        return 1;
    }
    return 0;
  }
  const bool c_given = named_value_given(letter_slot('C')) != 0;
  const bool r_given = named_value_given(letter_slot('R')) != 0;
  const bool w_given = named_value_given(letter_slot('W')) != 0;
  const bool row_word = keyword_given("RO", 2) == 1;
  const bool column_word = keyword_given("CO", 2) == 1;
  if (!c_given && !r_given && !w_given && !row_word && !column_word) {
    for (int i = 1; i <= s.point_count; ++i)
      if (shown(i) && report_point(i, count) != 0) return 1;
    return 0;
  }
  // Zero means no restriction in that direction. The branches below set at least one of the two
  // before the search.
  int column = 0;
  int line = 0;
  // Without a column or row number the search takes its position from a case. The row word keeps
  // its row, the column word its column; both words or neither keep both, which finds the points
  // in the same cell.
  if (!c_given && !r_given) {
    int c_number = 0;
    if (get_int_option(letter_slot('W'), OPTION_REQUIRED, 4, 0, 1, MCAS, "WithCase=", c_number) != 0)
      return 1;
    const int pt = point_of_case(c_number);
    if (pt == 0 || !shown(pt)) {
      put_text(ch, ">>> Requested case outside display area.");
      return 1;
    }
    if (row_word) line = p.row[at(pt)];
    if (column_word) column = p.column[at(pt)];
    if (!row_word && !column_word) {
      line = p.row[at(pt)];
      column = p.column[at(pt)];
    }
    if (report_point(pt, count) != 0) return 1;
  } else {
    if (c_given && check_int_range(column, named_value(letter_slot('C')), 1, s.plot_width, "Col(X)=") != 0)
      return 1;
    if (r_given && check_int_range(line, named_value(letter_slot('R')), 1, s.plot_height, "Row(Y)=") != 0)
      return 1;
  }
  if (put_text(-ch, "Identify cases in ") != 0) return 1;
  if (line == 0) {
    if (put_int(ch, 1, column, 1, " column #") != 0) return 1;
  } else if (column != 0) {
    if (put_int(-ch, 1, line, 1, " row#") != 0 || put_int(ch, 1, column, 1, " and column #") != 0) return 1;
  } else {
    if (put_int(ch, 1, line, 1, " row#") != 0) return 1;
  }
  for (int i = 1; i <= s.point_count; ++i) {
    if (!shown(i)) continue;
    const bool col_ok = column == 0 || p.column[at(i)] == column;
    const bool row_ok = line == 0 || p.row[at(i)] == line;
    if (col_ok && row_ok && report_point(i, count) != 0) return 1;
  }
  return 0;
}

}  // namespace kav
