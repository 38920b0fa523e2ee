// BREAK and XTAB through the interpreter: categories, counts, REST, DROP=, the stored table,
// GVAR numbering, refusals, and the cell statistics of WITH=. Data: x = 1,1,2,2,2,3,
// y = 1,2,1,1,2,2, z = 10,20,...,60. Counts checked with R table(y, x); cell statistics with
// tapply(z, list(y, x), ...) (SD with divisor n: sqrt(mean((v - mean(v))^2))).
#include "explore/break_xtab.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"

namespace kav {
namespace {

class BreakXtabTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    fill(1, {1, 1, 2, 2, 2, 3}, "x", 2);
    fill(2, {1, 2, 1, 1, 2, 2}, "y", 2);
    fill(3, {10, 20, 30, 40, 50, 60}, "z", 2);
  }
  // The rows of the table printed after the title line "Table shows <title>".
  std::vector<std::string> table_rows(const std::string& title, std::size_t rows) const {
    std::vector<std::string> lines = from("Table shows " + title);
    std::vector<std::string> out;
    for (std::size_t k = 3; k < 3 + rows && k < lines.size(); ++k) out.push_back(lines[k]);
    return out;
  }
};

// WITH= COUNT with a mark and fuzz on decimal values: 17.4 and 18.0 lie on the fuzz 0.3 from 17.7
// (within it for IF=, not outside it for IF~), 17.39 and 18.01 past it. All in one cell (x = 1,
// y = 1).
TEST_F(BreakXtabTest, CountsTakeValuesOnTheFuzzAsWithinIt) {
  fill(1, {1, 1, 1, 1, 1, 1}, "x", 2);
  fill(2, {1, 1, 1, 1, 1, 1}, "y", 2);
  fill(3, {17.39f, 17.4f, 17.7f, 18.0f, 18.01f, 17.7f}, "z", 2);
  struct Case {
    const char* line;
    const char* title;
    const char* row;
  };
  const std::vector<Case> cases{
      {"XTAB 1,2 WITH=3 COUNT IF=17.7 F=0.3", "Count (=17.70 )", "r1  | 4|"},
      {"XTAB 1,2 WITH=3 COUNT IF~17.7 F=0.3", "Count (~17.70 )", "r1  | 2|"},
      {"XTAB 1,2 WITH=3 COUNT IF>17.7 F=0.3", "Count (>17.70 )", "r1  | 2|"},
      {"XTAB 1,2 WITH=3 COUNT IF<17.7 F=0.3", "Count (<17.70 )", "r1  | 2|"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_EQ(table_rows(c.title, 1), std::vector<std::string>{c.row}) << c.line;
  }
}

TEST(FindCategories, TruncatedCodesInAscendingOrder) {
  const std::vector<float> values{1.2f, 1.7f, 2.0f, -0.5f, 2.9f};
  std::vector<std::int32_t> index(5);
  std::vector<float> codes(5);
  std::vector<std::int32_t> positions(5);
  int count = 0;
  ASSERT_EQ(find_categories(values.data(), 5, 3000, index.data(), codes.data(), count, positions.data()), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(codes[0], 0.0f);  // -0.5 falls into category 0
  EXPECT_EQ(codes[1], 1.0f);
  EXPECT_EQ(codes[2], 2.0f);
  EXPECT_EQ(positions, (std::vector<std::int32_t>{2, 2, 3, 1, 3}));
}

class FindCategoriesTest : public testing::SessionTest {};

TEST_F(FindCategoriesTest, MoreThanTheLimitIsRefused) {
  const std::vector<float> values{1, 2, 3};
  std::vector<std::int32_t> index(3);
  std::vector<float> codes(3);
  std::vector<std::int32_t> positions(3);
  int count = 0;
  EXPECT_EQ(find_categories(values.data(), 3, 2, index.data(), codes.data(), count, positions.data()), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<17> Too many categories.");
}

TEST_F(BreakXtabTest, CrosstabCountsAndTotals) {
  ASSERT_EQ(go("XTAB 1,2"), 0);
  const std::vector<std::string> expected{
      "Crosstab of x(1) with y(2) ",
      "Table shows counts",
      "      1  2  3  #",
      "    +--------+",
      "1   | 1  2   |3",
      "2   | 1  1  1|3",
      "    +--------+",
      "#     2  3  1 6",
  };
  EXPECT_EQ(from("Crosstab of"), expected);
  EXPECT_FALSE(output_seen("non integer"));  // the variables are of an integer type
}

TEST_F(BreakXtabTest, OneVariableHasOneRowAndNoTotalRow) {
  fill(4, {1.2f, 1.7f, 2.0f, -0.5f}, "r");
  ASSERT_EQ(go("XTAB 4"), 0);
  EXPECT_TRUE(output_seen(">>> Warning: non integer variable:r(4) "));
  const std::vector<std::string> expected{
      "Table shows counts", "      0  1  2  #", "    +--------+", "    | 1  2  1|4", "    +--------+",
  };
  EXPECT_EQ(from("Table shows"), expected);
}

TEST_F(BreakXtabTest, CopyTableStoresTheCellsDownTheColumns) {
  ASSERT_EQ(go("XTAB 1,2 COPYTABLE"), 0);
  EXPECT_EQ(work_area.result_ints[1], 4);  // $0
  EXPECT_EQ(work_area.directory[4].type_code, 2006);
  EXPECT_EQ(values(4), (std::vector<float>{1, 1, 2, 1, 0, 1}));
  EXPECT_EQ(work_area.labels[4], "XTAB");
  EXPECT_EQ(work_area.descriptors[4], "Crosstab   x        & y");
  // Shown again as a table variable: the same cells under the default labels.
  ASSERT_EQ(go("XTAB 4"), 0);
  const std::vector<std::string> expected{
      "2 x 3 table: XTAB(4) Crosstab   x        & y ",
      "Table shows ",
      "     c1 c2 c3 ",
      "    +--------+",
      "r1  | 1  2   |",
      "r2  | 1  1  1|",
      "    +--------+",
  };
  EXPECT_EQ(from("2 x 3"), expected);
  // C=v stores into that var#; a one-variable table has a blank second label.
  ASSERT_EQ(go("XTAB 1 C=7"), 0);
  EXPECT_EQ(work_area.result_ints[1], 7);
  EXPECT_EQ(work_area.directory[7].type_code, 1006);
  EXPECT_EQ(work_area.descriptors[7], "Crosstab   x        &");
}

TEST_F(BreakXtabTest, RestShowsDifferencesFromTheRoundedExpectation) {
  // 10 cases in 2 x 2 cells: 2.5 rounded half away from zero is 3.
  fill(4, {1, 1, 1, 1, 1, 1, 2, 2, 2, 2}, "a", 2);
  fill(5, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, "b", 2);
  ASSERT_EQ(go("XTAB 4,5 REST"), 0);
  EXPECT_TRUE(output_seen("Theoretical frequency (rounded) for each cell:   3"));
  // Counts 5 0 / 1 4 less 3; the totals stay those of the counts.
  const std::vector<std::string> rows{"1   | 2 -3|5", "2   |-2  1|5"};
  EXPECT_EQ(table_rows("differences", 2), rows);
  EXPECT_TRUE(output_seen("#     6  4 10"));
}

TEST_F(BreakXtabTest, DropBlanksSmallCellsOnly) {
  fill(4, {1, 1, 1, 2, 2, 3, 3, 3, 3}, "a", 2);
  ASSERT_EQ(go("XTAB 4 DROP=2"), 0);
  // Counts 3 2 4: the 2 is dropped, 3 and 4 stay; the total stays 9.
  EXPECT_EQ(table_rows("counts", 1), std::vector<std::string>{"    | 3     4|9"});
}

TEST_F(BreakXtabTest, GvarNumberings) {
  struct Case {
    const char* line;
    std::vector<std::int32_t> groups;
  };
  const std::vector<Case> cases{
      {"XTAB 1,2 GVAR", {1, 2, 3, 3, 4, 6}},
      {"XTAB 1,2 GVAR COLUMNWISE", {1, 4, 2, 2, 5, 6}},
      {"XTAB 1,2 GVAR DOUBLE", {11, 12, 21, 21, 22, 32}},
      {"XTAB 1,2 GVAR DOUBLE COLUMNWISE", {11, 21, 12, 12, 22, 23}},
      {"XTAB 1 GVAR DOUBLE", {1, 1, 2, 2, 2, 3}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_EQ(gvar_groups(), c.groups) << c.line;
    EXPECT_TRUE(output_seen(">>> GVAR stored.")) << c.line;
  }
  EXPECT_EQ(work_area.gvar_description, "From BREAK/XTAB:XTAB 1 GVAR DOUBLE");
}

TEST_F(BreakXtabTest, ColumnwiseGroupsOfThreeRowsAndTwoColumnsDoNotRepeat) {
  fill(4, {1, 1, 1, 2, 2, 2}, "a", 2);
  fill(5, {1, 2, 3, 1, 2, 3}, "b", 2);
  ASSERT_EQ(go("XTAB 4,5 GVAR COLUMNWISE"), 0);
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{1, 3, 5, 2, 4, 6}));
}

TEST_F(BreakXtabTest, DoubleNeedsBothDimensionsBelowTen) {
  std::vector<float> many;
  for (int i = 1; i <= 10; ++i) many.push_back(static_cast<float>(i));
  fill(4, many, "ten", 2);
  fill(5, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, "two", 2);
  ASSERT_EQ(go("XTAB 4,5 GVAR DOUBLE"), 0);
  EXPECT_TRUE(output_seen(">>> DOUBLE ignored. One of the dimensions > 10"));
  EXPECT_EQ(gvar_groups()[9], 20);  // case 10: cell (10 - 1) x 2 + 2
}

TEST_F(BreakXtabTest, GvarRefusedUnderACaseSelection) {
  writable_work_area().gvar_length = 0;
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 3;
  case_selection.selection_basis_length = 6;
  case_selection.selected_cases[1] = 2;
  case_selection.selected_cases[2] = 4;
  case_selection.selected_cases[3] = 6;
  EXPECT_EQ(go("XTAB 1,2 GVAR"), 1);
  EXPECT_EQ(last_message(), "<error> STOREGVAR not available with active SELECTION.");
  EXPECT_EQ(work_area.gvar_length, 0);
}

TEST_F(BreakXtabTest, BreakCutsAtTheQuantiles) {
  fill(4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "nine");
  // Cut points quantile 1/3 = 3.5 and 2/3 = 6.5 (R: quantile-type rule 0.5 (x3 + x4), 0.5 (x6 + x7)).
  ASSERT_EQ(go("BREAK 4"), 0);
  EXPECT_EQ(table_rows("counts", 1), std::vector<std::string>{"r1  | 3  3  3|9"});
  // 1 2 3 3.5 ...: the median cut of 8 values 1, 2, 3, 3.5, 3.5, 5, 6, 7 is 3.5, and both 3.5 go up.
  fill(5, {1, 2, 3, 3.5f, 3.5f, 5, 6, 7}, "ties");
  ASSERT_EQ(go("BREAK 5 TWO"), 0);
  EXPECT_EQ(table_rows("counts", 1), std::vector<std::string>{"r1  | 3  5|8"});
  // Width 2: cuts 3, 5, 7. The note is left on the line and begins the next one.
  ASSERT_EQ(go("BREAK 4 INTERVALS FOUR"), 0);
  EXPECT_EQ(lines_after("Intervals of equal width, Table shows counts", 3),
            (std::vector<std::string>{"     c1 c2 c3 c4  #", "    +-----------+", "r1  | 2  2  2  3|9"}));
}

TEST_F(BreakXtabTest, AllValuesEqual) {
  fill(4, {5, 5, 5, 5}, "same", 2);
  // Every cut point is 5 and no value lies below it: all four fall into the last interval.
  ASSERT_EQ(go("BREAK 4"), 0);
  EXPECT_EQ(table_rows("counts", 1), std::vector<std::string>{"r1  |       4|4"});
  ASSERT_EQ(go("XTAB 4,4"), 0);
  EXPECT_EQ(table_rows("counts", 1), std::vector<std::string>{"5   | 4|4"});
}

TEST_F(BreakXtabTest, Refusals) {
  fill(4, {1, 1, 2, 1, 0, 1}, "XTAB", 2006);
  struct Case {
    const char* line;
    const char* message;  // the last message, or the last output line when it starts with ">"
  };
  const std::vector<Case> cases{
      {"BREAK 1 X=1", "<5> Xdim= 1 not in range 2 to 20"},
      {"BREAK 1,2 Y=21", "<5> Ydim= 21 not in range 2 to 20"},
      {"XTAB 1,4", "Table variable found:XTAB(4) "},
      {"XTAB 1 DROP=0", "<5> Drop=fmin 0 not in range 1 to 3000"},
      {"XTAB 1 WITH=101", "<5> WITH= 101 not in range 1 to 100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(go(c.line), 1) << c.line;
    EXPECT_EQ(last_message(), c.message) << c.line;
  }
  EXPECT_EQ(go("BREAK 1,2,3"), 1);
  EXPECT_TRUE(output_seen("Crossbreak of x(1) with y(2)  by z(3) Can't handle 3rd variable yet."));
}

TEST_F(BreakXtabTest, CodesTooWideForEightColumns) {
  fill(4, {123456789.0f, 5, 5}, "wide");
  fill(5, {-1234567.0f, -12345678.0f, -1234567.0f}, "neg");
  ASSERT_EQ(go("XTAB 4,5"), 0);
  EXPECT_TRUE(output_seen(">>> Rnn row/Cnn column headers indicate very large codes."));
  std::vector<std::string> lines = from("Table shows counts");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "          5 C2  #");  // 123456789 needs 9 positions
  EXPECT_EQ(lines[3], "R1      | 1   |1");   // -12345678 too
  EXPECT_EQ(lines[4], "-1234567| 1  1|2");
}

TEST_F(BreakXtabTest, MoreThanMaxCellsIsRefused) {
  std::vector<float> a;
  std::vector<float> b;
  for (int i = 0; i < 100; ++i) {
    a.push_back(static_cast<float>(i % 60));
    b.push_back(static_cast<float>(i % 51));
  }
  fill(4, a, "a", 2);
  fill(5, b, "b", 2);
  EXPECT_EQ(go("XTAB 4,5"), 1);  // 60 x 51 = 3060 cells
  EXPECT_EQ(last_message(), "<83> Too many cells. MCAS reached.");
}

TEST_F(BreakXtabTest, ThreeThousandCategoriesOfOneVariable) {
  std::vector<float> codes;
  for (int i = 1; i <= 3000; ++i) codes.push_back(static_cast<float>(i));
  fill(4, codes, "all", 2);
  ASSERT_EQ(go("XTAB 4 COPYTABLE"), 0);
  EXPECT_EQ(work_area.directory[5].type_code, 1006);
  EXPECT_EQ(values(5), std::vector<float>(3000, 1.0f));
}

TEST_F(BreakXtabTest, NonFiniteValuesAreRefused) {
  fill(4, {1, std::numeric_limits<float>::quiet_NaN(), 2, 2, 3, 3}, "nan");
  fill(5, {1, 2, std::numeric_limits<float>::infinity(), 2, 3, 3}, "inf");
  EXPECT_EQ(go("XTAB 4,1"), 1);
  EXPECT_EQ(last_message(), "<error> nan(4) holds values that are not finite numbers.");
  EXPECT_EQ(go("BREAK 1,5"), 1);
  EXPECT_EQ(last_message(), "<error> inf(5) holds values that are not finite numbers.");
  EXPECT_EQ(go("XTAB 1,2 WITH=4"), 1);
  EXPECT_EQ(last_message(), "<error> nan(4) holds values that are not finite numbers.");
}

TEST_F(BreakXtabTest, CellStatistics) {
  struct Case {
    const char* line;
    const char* title;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases{
      {"XTAB 1,2 WITH=3 MEAN",
       "cell means. Overall mean=35.00",
       {"r1  |10.00 35.00      |", "r2  |20.00 50.00 60.00|"}},
      {"XTAB 1,2 WITH=3 SD",
       "cell Std.dev.s. Overall Std.dev.=17.08",
       {"r1  |0.00 5.00     |", "r2  |0.00 0.00 0.00|"}},
      {"XTAB 1,2 WITH=3",
       "cell medians. Overall median=35.00",
       {"r1  |10.00 35.00      |", "r2  |20.00 50.00 60.00|"}},
      {"XTAB 1,2 WITH=3 MIN",
       "cell minimums. Overall minimum=10.00",
       {"r1  |10.00 30.00      |", "r2  |20.00 50.00 60.00|"}},
      {"XTAB 1,2 WITH=3 MAX",
       "cell maximums. Overall maximum=60.00",
       {"r1  |10.00 40.00      |", "r2  |20.00 50.00 60.00|"}},
      // Hinges of 30, 40 are 30 and 40; of all six values 20 and 50.
      {"XTAB 1,2 WITH=3 MID",
       "cell midspreads. Overall midspread=30.00",
       {"r1  | 0.00 10.00      |", "r2  | 0.00  0.00  0.00|"}},
      // The median of a cell equal to the overall median 35 shows 0; an empty cell too (0 - 35 is stored).
      {"XTAB 1,2 WITH=3 DIFF",
       "cell median differences from overall median=35.00",
       {"r1  |-25.00   0.00       |", "r2  |-15.00  15.00  25.00|"}},
      // COUNT IF=35 F=5: 30 and 40 lie in 30..40; IF~35 F=5 counts what lies outside.
      {"XTAB 1,2 WITH=3 COUNT IF=35 F=5", "Count (=35.00 )", {"r1  |    2   |", "r2  |        |"}},
      {"XTAB 1,2 WITH=3 COUNT IF~35 F=5", "Count (~35.00 )", {"r1  | 1      |", "r2  | 1  1  1|"}},
      {"XTAB 1,2 WITH=3 COUNT IF>30", "Count (>30.00 )", {"r1  |    1   |", "r2  |    1  1|"}},
      {"XTAB 1,2 WITH=3 COUNT IF<30", "Count (<30.00 )", {"r1  | 1      |", "r2  | 1      |"}},
      // Without IF: the values above the fuzz 0.01.
      {"XTAB 1,2 WITH=3 COUNT",
       "cell count (> 0)s. Overall count (> 0)=0.01",
       {"r1  | 1  2   |", "r2  | 1  1  1|"}},
      // Reference 35 (RefVal: the stored median) less the cell mean; a mean equal to it shows 0.
      {"XTAB 1,2 WITH=3 REFVAL MEAN",
       "cell mean differences from     RefVal 35.00",
       {"r1  | 25.00   0.00       |", "r2  | 15.00 -15.00 -25.00|"}},
      {"XTAB 1,2 WITH=3 R=20",
       "cell median differences from 20.00",
       {"r1  | 10.00 -15.00       |", "r2  |  0.00 -30.00 -40.00|"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_TRUE(output_seen("Cell contents based on z(3) ")) << c.line;
    EXPECT_EQ(table_rows(c.title, 2), c.rows) << c.line;
  }
  ASSERT_EQ(go("XTAB 1,2 WITH=3 COUNT DIFF"), 0);
  EXPECT_TRUE(output_seen(">>> DIFFERENCE option ignored!"));
}

TEST_F(BreakXtabTest, CellStatisticsCopy) {
  ASSERT_EQ(go("XTAB 1,2 WITH=3 DIFF C=9"), 0);
  EXPECT_EQ(work_area.result_ints[1], 9);
  EXPECT_EQ(work_area.directory[9].type_code, 2007);
  EXPECT_EQ(work_area.labels[9], "XBREAK");
  EXPECT_EQ(work_area.descriptors[9], "cell median differences from overall median=35.0");
  // The empty cell (row 1, column 3) holds 0 less the overall median.
  EXPECT_EQ(values(9), (std::vector<float>{-25, -15, 0, 15, -35, 25}));
}

TEST_F(BreakXtabTest, WithVariableOfAnotherLength) {
  fill(4, {1, 2, 3}, "short");
  EXPECT_EQ(go("XTAB 1,2 WITH=4"), 1);
  EXPECT_EQ(last_message(), "<76> Length error: Table n and WITHvar n disagree.");
}

}  // namespace
}  // namespace kav
