// Two-way tables kept as WA variables: the type code rows x 1000 + kind, the length rows x
// columns, and the one cell order every writer and reader of such a table uses: value k (from
// 1) is the cell in row ((k - 1) mod rows) + 1 and column ((k - 1) div rows) + 1, so the values
// run down column 1, then down column 2, and so on.
#pragma once

#include <cstdint>

namespace kav {

// Kinds: the last decimal digit of a table variable's type code.
constexpr int TABLE_KIND_COMPARISON = 5;  // comparison values of an additive fit
constexpr int TABLE_KIND_COUNTS = 6;      // counts (or counts minus the expected count)
constexpr int TABLE_KIND_STATISTIC = 7;   // a statistic per cell
constexpr int TABLE_ROW_FACTOR = 1000;    // type code = rows x TABLE_ROW_FACTOR + kind

// Row and column (from 1) of value k (from 1) of a table of rows rows (rows >= 1).
constexpr int table_row_of(int k, int rows) {
  return (k - 1) % rows + 1;
}
constexpr int table_column_of(int k, int rows) {
  return (k - 1) / rows + 1;
}
// Position k (from 1) of the cell in row, column.
constexpr int table_cell_index(int row, int column, int rows) {
  return (column - 1) * rows + row;
}
// rows x 1000 + kind, held to the 32-bit range.
std::int32_t table_type_code(int rows, int kind);

// True when var# v holds values and its kind is 6 or 7: the table commands read such a variable
// as a table of table_variable_rows(v) rows without being told its shape.
bool is_table_variable(int v);
// The rows of var# v as its type code says (|type code| div 1000); 0 when v is out of range.
int table_variable_rows(int v);
// The shape of table variable v read as count values: its rows and count div rows columns.
// Status 0, or 1 after message 131 when that leaves no row or no column.
int table_variable_shape(int v, int count, int& rows, int& columns);

}  // namespace kav
