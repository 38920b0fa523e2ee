// The two-way table printer shared by BREAK, XTAB, MEDPOLISH and ADDFIT, its one-cell routine,
// count_equal_entries, and dispatch_table_commands, the entry of the five table commands.
// Reads the plot symbols and the display decimals; redefines output number format code 7.
#include "explore/table_printer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "explore/break_xtab.h"
#include "explore/explore_commands.h"
#include "explore/frequency.h"
#include "explore/medpolish.h"
#include "kernel/channels.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"

namespace kav {
namespace {

// Plot symbols of the frame.
constexpr int RULE = 1;
constexpr int BORDER = 2;
// The top corners close the rule above the rows and the bottom corners the rule below them;
// put_rule takes the pair as arguments.
constexpr int TOP_LEFT = 11;
constexpr int TOP_RIGHT = 12;
constexpr int BOTTOM_LEFT = 13;
constexpr int BOTTOM_RIGHT = 14;

constexpr std::size_t LABEL_FIELD = 8;   // labels, the corner text and the margin label
constexpr std::size_t HEADER_FIELD = 4;  // the row-margin header
// These minimum widths apply when the first and last labels are shorter, and also when there are
// no labels at all.
constexpr int LEAST_LABEL_WIDTH = 2;
constexpr int LEAST_ROW_LABEL_WIDTH = 4;
// define_cell_format sets this format for one table and print_table_cell reads it for each cell,
// so nothing may redefine it between the two.
constexpr int SCRATCH_FORMAT = 7;

// "r1", "r2", ...: the letter and the number without blanks.
void write_default_labels(std::span<Text<8>> labels, int count, char letter) {
  // The loop stops at the shorter of count and the span, so labels are not written past its end.
  for (int i = 1; i <= count && static_cast<std::size_t>(i) <= labels.size(); ++i)
    labels[static_cast<std::size_t>(i - 1)] = std::string(1, letter) + std::to_string(i);
}

// Just the first and last labels are measured, which suffices for the generated ones: "c1" to
// "c12" give 3, the width of the last. A longer label in between does not widen the field.
int first_last_width(std::span<Text<8>> labels, int count, int least) {
  if (count < 1 || labels.empty()) return least;
  const auto last = static_cast<std::size_t>(std::min<int>(count, static_cast<int>(labels.size())) - 1);
  return std::max(
      {least, static_cast<int>(labels[0].trimmed_length()), static_cast<int>(labels[last].trimmed_length())});
}

// An integer field of value truncated toward zero ("!!!!!" when it has no 64-bit integer part).
std::string integer_field(std::string_view format, float value, int width) {
  // Truncation goes toward zero, so -2.7 is shown as -2 and not as -3.
  return format_field(format, std::trunc(static_cast<double>(value)), true, width);
}

// The cell format (number format code 7) over the cells (and the column margins): w.
int define_cell_format(const TablePrintRequest& r, int cell_count, int label_width) {
  float low = 0.0f;
  float high = 0.0f;
  vector_min_max(r.cells.data(), cell_count, low, high);
  // The margin row is printed through print_table_cell in the same format as the cells, so its
  // values must count in the range. Row margins have a format of their own and are left out.
  if (r.column_margin && r.columns >= 1) {
    float m_low = 0.0f;
    float m_high = 0.0f;
    vector_min_max(r.column_margins.data(), r.columns, m_low, m_high);
    low = std::min(low, m_low);
    high = std::max(high, m_high);
  }
  int width = 0;
  // For real cells the range alone sets the width; the label width plays no part.
  if (!r.integer_cells) {
    choose_number_format(2, low, high, -1, false, width);
    return width;
  }
  // For integers a single non-negative number m stands for the widest field. A negative value
  // counts ten times its size to gain a place for the minus sign: low -250 and high 40 give m =
  // 2500, whose four digits make room for "-250".
  double m = high;
  if (m < 0.0) m = 10.0 * std::fabs(m);
  if (low < 0.0f) m = std::max(m, 10.0 * std::fabs(static_cast<double>(low)));
  // This keeps a column at least as wide as its label: a label width of 3 gives 100, the smallest
  // number of three digits.
  const double least = std::pow(10.0, label_width - 1);
  if (m < least) m = least;
  choose_number_format(2, 0.0f, static_cast<float>(m), -1, true, width);
  return width;
}

int put_rule(int channel, int row_label_width, int left, int right, int length) {
  if (put_text(-channel, std::string(static_cast<std::size_t>(row_label_width), ' ')) != 0 ||
      put_symbols(-channel, left, 1) != 0 || put_symbols(-channel, RULE, length) != 0)
    return 1;
  // The positive channel ends the line; the pieces before it went to the negated channel and were
  // just appended.
  return put_symbols(channel, right, 1);
}

int put_heading(const TablePrintRequest& r, int rw, int w) {
  const int ch = r.channel;
  // The corner text is first cut to 8 columns and then fitted to the row label width. The blank
  // after it stands above the left border.
  if (put_text(-ch,
               fixed_columns(fixed_columns(r.corner, LABEL_FIELD), static_cast<std::size_t>(rw)) + " ") != 0)
    return 1;
  for (int j = 1; j <= r.columns; ++j) {
    const Text<8>& label = r.column_labels[static_cast<std::size_t>(j - 1)];
    // Each label takes w columns and a blank, while a cell takes a separator and w columns. As the
    // corner already ended with a blank, label and cell begin in the same column.
    if (put_text(-ch, justify_columns(1, label.shown(), static_cast<std::size_t>(w)) + " ") != 0) return 1;
  }
  if (r.row_margin && put_text(-ch, " " + r.row_margin_header.substr(0, HEADER_FIELD)) != 0) return 1;
  return emit_line(ch);
}

int put_rows(const TablePrintRequest& r, int rw, int w, std::string_view margin_format, int margin_width) {
  const int ch = r.channel;
  const char border = get_plot_symbol(BORDER);
  for (int i = 1; i <= r.rows; ++i) {
    const Text<8>& label = r.row_labels[static_cast<std::size_t>(i - 1)];
    if (put_text(-ch, fixed_columns(label.shown(), static_cast<std::size_t>(rw))) != 0) return 1;
    for (int j = 1; j <= r.columns; ++j) {
      // Cells run down the columns: with 3 rows, row 2 of column 3 is at (3 - 1) * 3 + 1 = 7.
      const auto k = static_cast<std::size_t>((j - 1) * r.rows + (i - 1));
      // A marker list that is empty or shorter than the table counts as 0 for the cells beyond its
      // end.
      const int marker = k < r.markers.size() ? r.markers[k] : 0;
      // The separator of the first cell doubles as the left border of the frame; the right border
      // follows after the last cell.
      if (print_table_cell(ch, r.integer_cells, r.cells[k], j == 1 ? border : ' ', r.blank_marked, marker,
                           w) != 0)
        return 1;
    }
    if (put_symbols(-ch, BORDER, 1) != 0) return 1;
    if (r.row_margin) {
      const float v = r.row_margins[static_cast<std::size_t>(i - 1)];
      const std::string field = r.integer_cells ? integer_field(margin_format, v, margin_width)
                                                : format_field(margin_format, v, false, margin_width);
      if (put_text(-ch, field) != 0) return 1;
    }
    if (emit_line(ch) != 0) return 1;
  }
  return 0;
}

int put_margin_row(const TablePrintRequest& r, int rw, int w) {
  const int ch = r.channel;
  if (put_text(-ch, fixed_columns(fixed_columns(r.column_margin_label, LABEL_FIELD),
                                  static_cast<std::size_t>(rw))) != 0)
    return 1;
  for (int j = 1; j <= r.columns; ++j) {
    // The margin row lies below the frame, so its first separator is a blank too. With blank false
    // no marker can hide a value, but an integer zero is still left blank.
    if (print_table_cell(ch, r.integer_cells, r.column_margins[static_cast<std::size_t>(j - 1)], ' ', false,
                         0, w) != 0)
      return 1;
  }
  if (put_text(-ch, " ") != 0) return 1;
  if (!r.integer_cells) return put_real(ch, 8, r.overall, 0, "");
  const double t = std::trunc(static_cast<double>(r.overall));
  // A zero total is shown blank like a zero cell, yet something has to go to the positive channel
  // to end the line.
  if (t == 0.0) return put_text(ch, " ");
  int width = 0;
  // The total has its own format, fitted to this one number, since it was not part of the range
  // behind the cell format and may be wider than the cells.
  const std::string format =
      choose_number_format(1, static_cast<float>(t), static_cast<float>(t), 0, true, width);
  return put_text(ch, integer_field(format, static_cast<float>(t), width));
}

}  // namespace

int print_table_cell(int channel, bool integer_cells, float value, char separator, bool blank, int marker,
                     int width) {
  // Either sign of the channel is accepted; the cell is appended and the line is left open.
  const int ch = -std::abs(channel);
  // A negative width turned into an unsigned size would become enormous, so it is raised to 0
  // first.
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  std::string piece(1, separator);
  const NumberFormats& nf = output_line.formats;
  if (blank && marker != 0) {
    piece.append(w, ' ');
  } else if (integer_cells) {
    // The zero test follows the truncation, so 0.4 and -0.9 are left blank as well as an exact 0.
    const double t = std::trunc(static_cast<double>(value));
    piece +=
        t == 0.0 ? std::string(w, ' ') : integer_field(nf.int_format[SCRATCH_FORMAT].view(), value, width);
  } else {
    piece += format_field(nf.real_format[SCRATCH_FORMAT].view(), value, false, width);
  }
  return put_text(ch, piece);
}

int print_two_way_table(TablePrintRequest& r) {
  const int ch = r.channel;
  // An empty table prints nothing, not even its title, and is no error. The range searches below
  // can therefore count on at least one cell.
  if (r.rows < 1 || r.columns < 1) return 0;
  const int cell_count = r.rows * r.columns;
  // The labels must be written before the widths are measured from them.
  if (r.default_labels) {
    write_default_labels(r.row_labels, r.rows, 'r');
    write_default_labels(r.column_labels, r.columns, 'c');
  }
  const int lw = first_last_width(r.column_labels, r.columns, LEAST_LABEL_WIDTH);
  std::string margin_format;
  int margin_width = 0;
  if (r.row_margin) {
    float low = 0.0f;
    float high = 0.0f;
    vector_min_max(r.row_margins.data(), r.rows, low, high);
    margin_format = choose_number_format(1, low, high, -1, r.integer_cells, margin_width);
  }
  const int w = define_cell_format(r, cell_count, lw);
  const int rw = first_last_width(r.row_labels, r.rows, LEAST_ROW_LABEL_WIDTH);
  // With w = 4 and 3 columns the rule has 5 * 3 - 1 = 14 symbols: three cells and the two blanks
  // between them. The separator before the first cell falls under the corner and is not counted.
  const int length = (w + 1) * r.columns - 1;

  if (put_text(ch, "Table shows " + std::string(trimmed(r.title))) != 0) return 1;
  if (put_heading(r, rw, w) != 0) return 1;
  if (put_rule(ch, rw, TOP_LEFT, TOP_RIGHT, length) != 0) return 1;
  if (put_rows(r, rw, w, margin_format, margin_width) != 0) return 1;
  if (put_rule(ch, rw, BOTTOM_LEFT, BOTTOM_RIGHT, length) != 0) return 1;
  if (r.column_margin && put_margin_row(r, rw, w) != 0) return 1;
  return 0;
}

int print_plain_table(int channel, bool integer_cells, std::span<const float> cells, int rows, int columns,
                      std::string_view title, std::span<const std::int32_t> markers) {
  // The request holds spans into these two vectors, so they must live until the table is printed.
  // A negative count is raised to 0 because it would become a huge size.
  std::vector<Text<8>> row_labels(static_cast<std::size_t>(std::max(rows, 0)));
  std::vector<Text<8>> column_labels(static_cast<std::size_t>(std::max(columns, 0)));
  TablePrintRequest r;
  r.channel = channel;
  r.integer_cells = integer_cells;
  r.default_labels = true;
  r.cells = cells;
  r.markers = markers;
  r.blank_marked = !markers.empty();
  r.rows = rows;
  r.columns = columns;
  r.title = title;
  r.row_labels = row_labels;
  r.column_labels = column_labels;
  return print_two_way_table(r);
}

int count_equal_entries(const std::int32_t* list, int n, std::int32_t value) {
  // Returning here keeps the pointer arithmetic away from an empty list, whose pointer may then be
  // null.
  if (n < 1) return 0;
  return static_cast<int>(std::count(list, list + n, value));
}

int dispatch_table_commands(int code) {
  int status = 0;
  switch (code) {
    case 1:
      status = cmd_medpolish(1);
      break;
    case 2:
      status = cmd_medpolish(2);
      break;
    case 3:
      status = cmd_break_xtab(1);
      break;
    case 4:
      status = cmd_break_xtab(2);
      break;
    case 5:
      status = cmd_frequency();
      break;
    default:
      // A code outside 1 to 5 does nothing and counts as success.
      return 0;
  }
  // Whatever non-zero status a command gives is passed on as 1.
  return status != 0 ? 1 : 0;
}

}  // namespace kav
