// The cell order of table variables (values run down column 1, then column 2, ...), their type
// codes and which variables count as tables.
#include "kernel/table_variable.h"

#include "kernel/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

TEST(TableVariableOrder, ValuesRunDownTheColumns) {
  struct Case {
    int k;
    int rows;
    int row;
    int column;
  };
  // A 2 x 3 table: k = 1..6 are (1,1) (2,1) (1,2) (2,2) (1,3) (2,3); a 1-row table runs along.
  for (const Case& c : {Case{1, 2, 1, 1}, Case{2, 2, 2, 1}, Case{3, 2, 1, 2}, Case{6, 2, 2, 3},
                        Case{5, 1, 1, 5}, Case{7, 3, 1, 3}}) {
    EXPECT_EQ(table_row_of(c.k, c.rows), c.row) << c.k;
    EXPECT_EQ(table_column_of(c.k, c.rows), c.column) << c.k;
    EXPECT_EQ(table_cell_index(c.row, c.column, c.rows), c.k) << c.k;
  }
}

TEST(TableVariableOrder, TypeCodeHoldsRowsAndKind) {
  EXPECT_EQ(table_type_code(2, TABLE_KIND_COUNTS), 2006);
  EXPECT_EQ(table_type_code(1, TABLE_KIND_STATISTIC), 1007);
  EXPECT_EQ(table_type_code(3000000, TABLE_KIND_COUNTS), 2147483647);  // held to the 32-bit range
}

class TableVariableTest : public testing::SessionTest {};

TEST_F(TableVariableTest, OnlyCountsAndStatisticsAreTables) {
  struct Case {
    std::int32_t type;
    bool table;
    int rows;
  };
  for (const Case& c : {Case{2006, true, 2}, Case{3007, true, 3}, Case{2005, false, 2}, Case{1, false, 0},
                        Case{-2006, true, 2}}) {
    set_var_entry(4, 6, c.type, 0, 0);
    EXPECT_EQ(is_table_variable(4), c.table) << c.type;
    EXPECT_EQ(table_variable_rows(4), c.rows) << c.type;
  }
  set_var_entry(4, 0, 0, 0, 0);
  EXPECT_FALSE(is_table_variable(4));  // a free entry
  EXPECT_FALSE(is_table_variable(0));
  EXPECT_EQ(table_variable_rows(101), 0);
}

}  // namespace
}  // namespace kav
