// The configuration plot: labels or overprint symbols on a character canvas, the axes through the
// origin, a legend down the right margin and, on the print file, a list of the points. Reads
// option_table, config_case_labels, matrix_area labels, the work-area directory and GVAR.
#include "dimensional/configuration_plot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {
namespace {

// Scales the points to a grid of character cells, writes a label for each and sends the grid out
// line by line. Points 1 to split are cases and the rest take their names from the matrix area;
// mode and the LAB and NUM keywords decide what is drawn. The order in draw matters: the canvas,
// which is kept between plots, is cleared first, then come the legend, the points and last the
// axes, which fill cells that are still blank.
constexpr int LINE = 150;
constexpr int MAX_ROWS = 8000;
constexpr int OUT = 1;
constexpr int PRINT = 3;
constexpr int NOTE = 7;
constexpr int BIG_CHANNEL = 13;
constexpr int APPEND = 0;
constexpr int LABEL_NUM = 1;
constexpr int LABEL_LAB = 2;

// [1..rows+1], line 1 at the bottom; made at the first plot, so that the program carries no canvas
// of blank cells in its data.
using CanvasLines = std::array<std::array<CharacterCell, LINE>, MAX_ROWS + 2>;
std::unique_ptr<CanvasLines> canvas_lines;
CanvasLines& canvas_store() {
  if (!canvas_lines) canvas_lines = std::make_unique<CanvasLines>();
  return *canvas_lines;
}

// Row and column both count from 1 and are not checked here: callers must keep c within 1 to LINE
// and r within the canvas rows.
CharacterCell& cell(int r, int c) {
  return canvas_store()[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)];
}

// Writes the characters of text into row r from column c on, one a column, up to column last.
void put_characters(int r, int c, std::string_view text, int last) {
  if (c < 1 || c > last) return;
  put_cells(&cell(r, c), static_cast<std::size_t>(last - c + 1), text);
}

std::string matrix_label(int j) {
  if (j < 1 || j > MATRIX_ORDER) return std::to_string(j);
  return std::string(matrix_area.row_labels[static_cast<std::size_t>(j)].view());
}

std::string case_label(int i) {
  if (i < 1 || i > C2_POINTS) return std::to_string(i);
  return std::string(config_case_labels[static_cast<std::size_t>(i)].view());
}

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Label {
  std::string text;  // what is drawn
  std::string full;  // the full label for the detail list
};

// A number drawn left-justified; symbol 20 when it does not fit.
Label number_label(int k, int max_width) {
  std::string digits = std::to_string(k);
  if (static_cast<int>(digits.size()) > max_width) return {std::string(1, get_plot_symbol(20)), digits};
  return {digits, digits};
}

// The letters run out at 26: 27 is drawn as symbol 20, with 27 kept as the full label.
Label letter_label(int k, bool upper, int max_width) {
  (void)max_width;
  if (k < 1 || k > 26) return {std::string(1, get_plot_symbol(20)), std::to_string(k)};
  const char c = static_cast<char>((upper ? 'A' : 'a') + k - 1);
  return {std::string(1, c), std::string(1, c)};
}

Label cut(const std::string& text, int max_width) {
  std::string t = trim(text);
  // A blank label becomes ? so that the point still leaves a mark.
  if (t.empty()) t = "?";
  return {t.substr(0, character_prefix_length(t, static_cast<std::size_t>(max_width))), t};
}

// Chooses the text for point i. j counts the points after the split: with split 5, point 7 has j =
// 2 and is drawn as b in mode 5. Mode 7 shows the group of a case and mode 8 the directory word 3
// of a variable, with ? where there is none; their other points fall through to the general rule
// at the end.
Label point_label(int mode, int label_mode, int i, int split, int max_width) {
  const bool first = i <= split;
  const int j = i - split;
  switch (mode) {
    case 3:
      return number_label(i, max_width);
    case 4:
      return {first ? "A" : "B", first ? "A" : "B"};
    case 5:
    case 6:
      return first ? letter_label(i, true, max_width) : letter_label(j, false, max_width);
    case 7:
      if (first) {
        int found = 0;
        int group = 0;
        find_case_by_casid(case_label(i), found, group, 0);
        if (found == 0 || group == 0) return {"?", "?"};
        return number_label(group, max_width);
      }
      break;
    case 8:
      if (!first) {
        if (j > MATRIX_ORDER) return number_label(j, max_width);
        const int v = find_var_by_label(matrix_label(j), 0);
        const int location = v == 0 ? 0 : get_dir_word(v, 3);
        if (location == 0) return {"?", "?"};
        return number_label(location, max_width);
      }
      break;
    default:
      break;
  }
  // With neither LAB nor NUM, cases are drawn with their labels and the other points with numbers.
  if (first) return label_mode == LABEL_NUM ? number_label(i, max_width) : cut(case_label(i), max_width);
  if (label_mode == LABEL_LAB && j <= MATRIX_ORDER)
    return cut(std::string(utf8_prefix(matrix_label(j), 4)), max_width);
  return number_label(j, max_width);
}

// Maps low..high onto 1..size + 1, dropping fractions. With size 76 and a range of -1 to 1, 0
// lands on 76 / 2 + 1 = 39 and 1 on 77. A range of zero is replaced by 1 to avoid dividing by it.
int position(float value, float low, float high, int size) {
  float range = high - low;
  if (!(range != 0.0f)) range = 1.0f;
  const double at = static_cast<double>(size) * static_cast<double>(value - low) / range + 1.0;
  return std::clamp(static_cast<int>(at), 1, size + 1);
}

struct Legend {
  int line = 0;
  int column = 0;
  int rows = 0;
  void entry(const std::string& text, int step) {
    if (--line <= 0) {
      line = rows + 1;
      column += step;
    }
    if (column < 1) return;
    // Clears the canvas line from here to its end, so the legend has to be written before the
    // points.
    for (int c = column; c <= LINE; ++c) cell(line, c) = ' ';
    put_characters(line, column, text, LINE);
  }
};

std::string padded(const std::string& text, std::size_t width) {
  return fixed_columns(text, width);
}

int write_detail(const Label& label, const std::string& name, int c, int r, float x, float y) {
  std::string head = padded(label.text, 5) + padded(label.full, 8);
  if (put_text(APPEND, head) != 0 || put_text(APPEND, " ") != 0 || put_text(APPEND, name) != 0 ||
      put_int(APPEND, 1, c, 1, " ") != 0 || put_int(APPEND, 1, r, 1, " ") != 0 ||
      put_real(APPEND, 1, x, 1, " ") != 0)
    return 1;
  return put_real(PRINT, 1, y, 1, " ");
}

void draw(int mode, std::span<const float> x, std::span<const float> y, int n, int split) {
  // 1 lists each plotted point, 2 just the overprinted ones; OVER counts only together with DETA.
  const int detail = keyword_given("DETA", 4) == 1 ? (keyword_given("OVER", 4) == 1 ? 2 : 1) : 0;
  int label_mode = keyword_given("LAB", 3) == 1 ? LABEL_LAB : keyword_given("NUM", 3) == 1 ? LABEL_NUM : 0;
  const bool big = keyword_given("BIG", 3) == 1;
  n = std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size())));
  split = std::clamp(split, 0, n);
  // Mode 2 leaves out the cases and mode 1 leaves out everything after the split.
  const int first = mode == 2 ? split + 1 : 1;
  const int last = mode == 1 ? split : n;
  if ((detail != 0 || big) && session_switches.print_file_open == 0) {
    write_message(25, "Print file not open for BIG or DETAIL");
    return;
  }
  // Starting at zero keeps the origin inside the range, so both axes fall on the canvas:
  // coordinates from 0.2 to 0.9 are scaled from 0 to 0.9.
  float xmin = 0.0f;
  float xmax = 0.0f;
  float ymin = 0.0f;
  float ymax = 0.0f;
  for (int i = first; i <= last; ++i) {
    xmin = std::min(xmin, x[static_cast<std::size_t>(i - 1)]);
    xmax = std::max(xmax, x[static_cast<std::size_t>(i - 1)]);
    ymin = std::min(ymin, y[static_cast<std::size_t>(i - 1)]);
    ymax = std::max(ymax, y[static_cast<std::size_t>(i - 1)]);
  }
  int width = session_settings.screen[SCR_WIDTH];
  int height = session_settings.screen[SCR_LINES];
  int channel = OUT;
  if (big) {
    set_line_width(2);
    width = session_settings.screen[SCR_PRINT_WIDTH];
    height = session_settings.screen[SCR_PRINT_LINES];
    channel = BIG_CHANNEL;
    if (put_text(NOTE, ">>> BIG option, no screen output") != 0) return;
  }
  // At most 151, so that shown is at most 150, the cells of a canvas line; at least 40, so that
  // the plot keeps a few columns beside a legend.
  width = std::clamp(width, 40, LINE + 1);
  bool legend = mode == 5 || mode == 6 || (mode != 1 && label_mode != LABEL_LAB);
  if (mode == 4 || mode == 7 || keyword_given("NOL", 3) == 1) legend = false;
  const int shown = width - 1;
  int cols = 0;
  Legend box;
  // Divides the line between plot and legend. With width 80 and a numbered legend, cols ends as
  // 46, the plot uses columns 1 to 47 and the legend starts at 52; without a legend cols ends as
  // 77.
  if (mode == 1 || label_mode == LABEL_LAB || !legend) {
    cols = shown;
    if (legend) {
      cols = width - 28;
      box.column = width - 24;
    }
  } else {
    cols = width - 32;
    box.column = width - 28;
  }
  cols = std::max(cols - 2, 1);
  const int rows = std::clamp(height - 4, 1, MAX_ROWS);
  const int max_width = cols > 100 || big || keyword_given("FUL", 3) == 1 ? 4 : 2;
  for (int r = 1; r <= rows + 1; ++r) canvas_store()[static_cast<std::size_t>(r)].fill(CharacterCell{});
  const int c0 = position(0.0f, xmin, xmax, cols);
  const int r0 = position(0.0f, ymin, ymax, rows);
  box.line = rows + 2;
  box.rows = rows;
  if (mode == 3) {
    label_mode = LABEL_NUM;
    if (put_int(OUT, 1, n, 1, "Points are numbered from 1 to ") != 0) return;
  } else if ((mode == 5 || mode == 6) && legend) {
    for (int k = 1; k <= std::min(26, n - split); ++k) {
      std::string entry(1, static_cast<char>('A' + k - 1));
      entry += "=";
      entry += mode == 5 ? padded(matrix_label(k), 8) : padded(case_label(k), 4);
      box.entry(entry, 12);
    }
  } else if ((mode == 0 || mode == 2) && label_mode != LABEL_LAB) {
    if (legend) {
      for (int k = 1; k <= std::min(2 * (rows + 1), n - split); ++k) {
        std::string entry = std::to_string(k);
        entry = std::string(entry.size() < 4 ? 4 - entry.size() : 0, ' ') + entry + " " +
                padded(matrix_label(k), 8);
        box.entry(entry, 14);
      }
    }
    if (put_int(OUT, 1, n - split, 1, "Variables are numbered from 1 to ") != 0) return;
  }
  if (put_real(APPEND, 8, xmin, 1, "Scale X=(") != 0 || put_real(APPEND, 8, xmax, 1, ",") != 0 ||
      put_real(APPEND, 8, ymin, 1, ") Y=(") != 0 || put_real(APPEND, 8, ymax, 1, ",") != 0 ||
      put_text(channel, ")") != 0)
    return;
  if (detail != 0 && (put_text(detail == 2 ? APPEND : PRINT, "Details:") != 0 ||
                      (detail == 2 && put_text(PRINT, "(overtyped items)") != 0) ||
                      put_text(PRINT, "plotted symbol, symbol  rows/columns (x,y)  coordinates (x,y)") != 0))
    return;
  for (int i = first; i <= last; ++i) {
    const float xi = x[static_cast<std::size_t>(i - 1)];
    const float yi = y[static_cast<std::size_t>(i - 1)];
    const int c = position(xi, xmin, xmax, cols);
    const int r = position(yi, ymin, ymax, rows);
    Label label = point_label(mode, label_mode, i, split, max_width);
    const int w = static_cast<int>(character_count(label.text));
    bool overprint = false;
    for (int k = 0; k < w; ++k)
      if (c + k > LINE || cell(r, c + k) != ' ') overprint = true;
    // One taken cell is enough to replace the whole label by a single sign, written over whatever
    // stands at the point's own cell: symbol 19 for a case, 5 for another point. The detail list
    // then shows that sign beside the unchanged full label.
    if (overprint) {
      label.text = std::string(1, get_plot_symbol(i <= split ? 19 : 5));
      cell(r, c) = label.text[0];
    } else {
      put_characters(r, c, label.text, c + w - 1);
    }
    const std::string name = i <= split ? case_label(i) : matrix_label(i - split);
    if ((detail == 1 || (detail == 2 && overprint)) && write_detail(label, name, c, r, xi, yi) != 0) return;
  }
  const char horizontal = get_plot_symbol(1);
  const char vertical = get_plot_symbol(2);
  // The axis fills blank cells only, so labels lying on it stay readable.
  for (int c = 1; c <= std::min(cols + 1, LINE); ++c)
    if (cell(r0, c) == ' ') cell(r0, c) = horizontal;
  if (c0 <= LINE) {
    for (int r = 1; r <= rows + 1; ++r) {
      if (cell(r, c0) == ' ') {
        cell(r, c0) = vertical;
      } else if (cell(r, c0) == horizontal) {
        // The vertical axis meets the horizontal one here, and the crossing gets a symbol of its
        // own.
        cell(r, c0) = get_plot_symbol(26);
      }
    }
  }
  const std::size_t printed = static_cast<std::size_t>(std::min(shown, LINE));
  for (int r = rows + 1; r >= 1; --r) {
    const auto& line = canvas_store()[static_cast<std::size_t>(r)];
    if (put_text(channel, cells_text(line.data(), printed)) != 0) return;
  }
}

}  // namespace

// draw has many early returns, some after BIG has changed the line width; setting it here covers
// them all.
void plot_configuration(int mode, std::span<const float> x, std::span<const float> y, int n, int split) {
  draw(mode, x, y, n, split);
  set_line_width(1);
}

}  // namespace kav
