// The two-way table printer: layout of the count table of XTAB (checked by hand against R's
// table(y, x) for x = 1,1,2,2,2,3 and y = 1,2,1,1,2,2), cell widths from the values and the labels,
// blanks for zeros and marked cells, and count_equal_entries.
#include "explore/table_printer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/output_line.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class TablePrinterTest : public testing::SessionTest {
 protected:
  std::vector<std::string> print(TablePrintRequest& r) {
    io->output.clear();
    EXPECT_EQ(print_two_way_table(r), 0);
    return io->output;
  }
  // A request for cells of rows x columns under the given labels; everything else as it starts.
  static TablePrintRequest request(const std::vector<float>& cells, int rows, int columns,
                                   std::vector<Text<8>>& row_labels, std::vector<Text<8>>& column_labels) {
    TablePrintRequest r;
    r.cells = cells;
    r.rows = rows;
    r.columns = columns;
    r.row_labels = row_labels;
    r.column_labels = column_labels;
    return r;
  }
  static std::vector<Text<8>> labels(std::initializer_list<const char*> texts) {
    std::vector<Text<8>> out;
    for (const char* t : texts) out.emplace_back(t);
    return out;
  }
};

TEST_F(TablePrinterTest, CountTableWithMarginsAndFrame) {
  const std::vector<float> cells{1, 1, 2, 1, 0, 1};
  const std::vector<float> row_totals{3, 3};
  const std::vector<float> column_totals{2, 3, 1};
  std::vector<Text<8>> rows = labels({"1", "2"});
  std::vector<Text<8>> columns = labels({"1", "2", "3"});
  TablePrintRequest r;
  r.integer_cells = true;
  r.row_margin = true;
  r.row_margin_header = "#";
  r.column_margin = true;
  r.column_margin_label = "#";
  r.cells = cells;
  r.rows = 2;
  r.columns = 3;
  r.title = "counts";
  r.row_labels = rows;
  r.column_labels = columns;
  r.row_margins = row_totals;
  r.column_margins = column_totals;
  r.overall = 6;
  // Widths: labels of 1 character give lw = 2, so M = 10 and cells are I2; rows take 4.
  const std::vector<std::string> expected{
      "Table shows counts", "      1  2  3  #", "    +--------+",  "1   | 1  2   |3",
      "2   | 1  1  1|3",    "    +--------+",   "#     2  3  1 6",
  };
  EXPECT_EQ(print(r), expected);
  EXPECT_EQ(output_line.formats.int_format[7], "(I2)");  // the scratch format stays defined
}

TEST_F(TablePrinterTest, WidthsFromValuesAndLabels) {
  struct Case {
    std::vector<float> cells;
    bool integer;
    std::vector<Text<8>> columns;
    std::vector<std::string> expected;  // heading and the one row
  };
  const std::vector<Case> cases{
      // A negative count needs a position for its sign: M = 10 x 5 = 50, I2.
      {{-5, 3}, true, labels({"a", "b"}), {"      a  b ", "r1  |-5  3|"}},
      // All negative: M = 10 x |-3| = 30, then 10 x |-12| = 120: I3.
      {{-12, -3}, true, labels({"a", "b"}), {"       a   b ", "r1  |-12  -3|"}},
      // Integer columns are as wide as the first and last label; a longer middle one is cut.
      {{1, 2, 3}, true, labels({"abcd", "abcdefg", "x"}), {"     abcd abcd    x ", "r1  |   1    2    3|"}},
      // REAL columns take their width from the values alone: the labels are cut.
      {{1.5f, 2.25f}, false, labels({"abcdefgh", "x"}), {"     abcd    x ", "r1  |1.50 2.25|"}},
  };
  for (const Case& c : cases) {
    std::vector<Text<8>> columns = c.columns;
    std::vector<Text<8>> rows = labels({"r1"});
    TablePrintRequest r = request(c.cells, 1, static_cast<int>(c.cells.size()), rows, columns);
    r.integer_cells = c.integer;
    const std::vector<std::string> lines = print(r);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], c.expected[0]);
    EXPECT_EQ(lines[3], c.expected[1]);
  }
}

TEST_F(TablePrinterTest, OneColumnRuleIsOneCellWide) {
  const std::vector<float> cells{12.5f, 3};
  std::vector<Text<8>> rows(2);
  std::vector<Text<8>> columns(1);
  TablePrintRequest r = request(cells, 2, 1, rows, columns);
  r.default_labels = true;
  r.title = "x";
  const std::vector<std::string> lines = print(r);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "    +-----+");  // F5.2: exactly w rule characters
  EXPECT_EQ(lines[3], "r1  |12.50|");
  EXPECT_EQ(lines[4], "r2  | 3.00|");
  EXPECT_EQ(rows[1], "r2");  // the generated labels are left in the caller's arrays
  EXPECT_EQ(columns[0], "c1");
}

TEST_F(TablePrinterTest, MarkedCellsAndZeroCountsAreBlank) {
  const std::vector<float> cells{0, 7, 1, 0.5f, 9, 2};
  const std::vector<std::int32_t> markers{0, 1, 0, 0, 0, 0};
  std::vector<Text<8>> rows = labels({"a", "a very long", "b"});
  std::vector<Text<8>> columns = labels({"1", "2"});
  TablePrintRequest r = request(cells, 3, 2, rows, columns);
  r.markers = markers;
  r.blank_marked = true;
  std::vector<std::string> lines = print(r);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "a   |0.00 0.50|");  // a REAL zero is shown
  EXPECT_EQ(lines[4], "a ve|     9.00|");  // marked: blank; only the first and last label set the width
  r.integer_cells = true;
  lines = print(r);
  EXPECT_EQ(lines[3], "a   |     |");  // an integer zero, and 0.5 truncated to 0: blank
  EXPECT_EQ(lines[5], "b   | 1  2|");
}

TEST_F(TablePrinterTest, DefaultLabelsPastThreeDigits) {
  std::vector<float> cells(1000, 1.0f);
  std::vector<Text<8>> rows(1);
  std::vector<Text<8>> columns(1000);
  TablePrintRequest r = request(cells, 1, 1000, rows, columns);
  r.integer_cells = true;
  r.default_labels = true;
  print(r);
  EXPECT_EQ(columns[998], "c999");
  EXPECT_EQ(columns[999], "c1000");
}

TEST(CountEqualEntries, CountsTheFirstEntries) {
  const std::array<std::int32_t, 6> list{3, 1, 3, 2, 3, 1};
  struct Case {
    int n;
    std::int32_t value;
    int expected;
  };
  for (const Case& c : {Case{6, 3, 3}, Case{2, 3, 1}, Case{6, 4, 0}, Case{0, 3, 0}, Case{-1, 3, 0}})
    EXPECT_EQ(count_equal_entries(list.data(), c.n, c.value), c.expected) << c.n << " " << c.value;
}

}  // namespace
}  // namespace kav
