/*
 * Packs the row count and kind of a table variable into one type code and reads them back; the
 * column count is not stored but derived from the number of values.
 */
#include "kernel/table_variable.h"

#include <algorithm>
#include <cstdint>

#include "kernel/messages.h"
#include "kernel/work_area.h"
#include "records/limits.h"

namespace kav {

std::int32_t table_type_code(int rows, int kind) {
  // Twelve rows of kind 6 give 12006; the 64-bit product cannot overflow before it is cut to
  // LARGEST_INT.
  const std::int64_t code = static_cast<std::int64_t>(std::max(rows, 0)) * TABLE_ROW_FACTOR + kind;
  return static_cast<std::int32_t>(std::min<std::int64_t>(code, LARGEST_INT));
}

bool is_table_variable(int v) {
  if (!var_has_type(v, 0)) return false;
  const int kind = get_var_attribute(v, 1);
  return kind == TABLE_KIND_COUNTS || kind == TABLE_KIND_STATISTIC;
}

int table_variable_rows(int v) {
  return v >= 1 && v <= NVAR ? get_var_attribute(v, 4) : 0;
}

int table_variable_shape(int v, int count, int& rows, int& columns) {
  rows = table_variable_rows(v);
  columns = rows >= 1 ? count / rows : 0;
  if (rows >= 1 && columns >= 1) return 0;
  write_message(131, "row x col <> n of TABLE variable.");
  return 1;
}

}  // namespace kav
