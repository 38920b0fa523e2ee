// The two-way table printer that BREAK, XTAB, MEDPOLISH and ADDFIT share, its one-cell routine
// and a small counting routine; table_printer.cpp also holds dispatch_table_commands (declared in
// explore_commands.h), the entry of ADDFIT, MEDPOLISH, BREAK, XTAB and FREQUENCY. The printer redefines
// output number format code 7 for its cells and leaves it so; it keeps nothing else between calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// What print_two_way_table prints. Cells run in the table-variable order (down column 1, then
// column 2, ...); every span is 0-based and at least as long as its count.
struct TablePrintRequest {
  int channel = 1;                        // lines are emitted on it, pieces appended with -channel
  bool integer_cells = false;             // cells, margins and the overall value truncated to integers
  bool row_margin = false;                // each row is followed by its margin value
  bool column_margin = false;             // a margin row and the overall value follow the table
  bool default_labels = false;            // the labels are first set to "r1", "r2", ... and "c1", ...
  std::string row_margin_header;          // heading of the margin column (first 4 characters)
  std::string column_margin_label;        // label of the margin row (first 8 characters)
  std::span<const float> cells;           // rows x columns cells
  std::span<const std::int32_t> markers;  // one per cell; empty: no cell is marked
  bool blank_marked = false;              // a cell whose marker is not 0 is printed blank
  int rows = 0;
  int columns = 0;
  std::string title;                      // "Table shows " + title
  std::string corner;                     // text above the row labels (first 8 characters)
  std::span<Text<8>> row_labels;          // one per row
  std::span<Text<8>> column_labels;       // one per column
  std::span<const float> row_margins;     // one per row (with row_margin)
  std::span<const float> column_margins;  // one per column (with column_margin)
  float overall = 0.0f;                   // at the end of the margin row
};

// Prints the table; 1 when the output was interrupted, else 0. With default_labels the labels
// generated are left in the request's label spans.
int print_two_way_table(TablePrintRequest& request);

// A table without margins under the default labels ("r1", ... and "c1", ...) on the channel, with
// integer or REAL cells; a cell whose marker is not 0 is blank (no markers: none is). 1 when the
// output was interrupted.
int print_plain_table(int channel, bool integer_cells, std::span<const float> cells, int rows, int columns,
                      std::string_view title, std::span<const std::int32_t> markers = {});

// Appends one cell on -channel: the separator, then width blanks when blank and marker are both
// non-zero, otherwise the value in number format code 7 (integer cells: truncated toward zero,
// a zero shown blank). 1 when the output was interrupted.
int print_table_cell(int channel, bool integer_cells, float value, char separator, bool blank, int marker,
                     int width);

// How many of list[0..n-1] equal value; 0 when n < 1.
int count_equal_entries(const std::int32_t* list, int n, std::int32_t value);

}  // namespace kav
