// The inspection loop of BREAK and XTAB, fed with typed lines: ID by codes, by labels and by
// I=(c,r), the messages of bad references and empty cells, SI, DI, SE, help and unknown words.
// Data: x = 1,1,2,2,2,3 and y = 1,2,1,1,2,2 (casids C1..C6): the cell of codes (2,1) holds C3
// and C4, (3,1) is empty, (1,2) holds C2 (counted by hand from the table of R's table(y, x)).
#include "explore/table_inspection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "records/work_area.h"

namespace kav {
namespace {

class TableInspectionTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    fill(1, {1, 1, 2, 2, 2, 3}, "x", 2);
    fill(2, {1, 2, 1, 1, 2, 2}, "y", 2);
  }
  int inspect(const std::string& command, const std::vector<std::string>& typed) {
    io->input.assign(typed.begin(), typed.end());
    return go(command);
  }
  bool seen(const std::string& text) const {
    auto has = [&](const std::vector<std::string>& lines) {
      return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    return has(io->output) || has(io->messages);
  }
  int count(const std::string& head) const {
    return static_cast<int>(std::count_if(io->output.begin(), io->output.end(),
                                          [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
  }
};

TEST_F(TableInspectionTest, TheLoopInTheOrderTyped) {
  ASSERT_EQ(
      inspect("XTAB 1,2 INSPECT", {"SI", "ID 9,1", "ID 3,1", "ID 2,1", "SI", "XX", "DI", "ID 3,1", "SI", ""}),
      0);
  EXPECT_TRUE(seen("<139> No current cell selected. Do an ID first."));
  EXPECT_TRUE(seen("(Column) No such cell."));
  EXPECT_TRUE(seen(">>> Cell is empty."));
  EXPECT_TRUE(seen("Cell [2,1]:   2 cases C3   C4   "));
  EXPECT_TRUE(seen("Unknown command XX"));
  EXPECT_EQ(count("Table shows counts"), 2);  // DI printed it again
  // SI stored the positions 3 and 4 as TABINDX; $1 its var#.
  const int v = work_area.result_ints[2];
  ASSERT_EQ(v, 3);
  EXPECT_EQ(std::string(trimmed(work_area.labels[3].view())), "TABINDX");
  EXPECT_EQ(std::string(trimmed(work_area.descriptors[3].view())), "Index table cell:Cell [2,1]");
  EXPECT_EQ(values(3), (std::vector<float>{3, 4}));
  // The empty cell left no current cell: the second SI was refused.
  EXPECT_EQ(
      std::count(io->messages.begin(), io->messages.end(), "<139> No current cell selected. Do an ID first."),
      2);
}

TEST_F(TableInspectionTest, ReferencesByPromptOptionAndRow) {
  ASSERT_EQ(inspect("XTAB 1,2 ID", {"ID", "1,2", "I=(3,2)", "ID 1,5", "ID 1 2 7", "Q"}), 0);
  EXPECT_TRUE(seen("Enter cell reference col,row"));
  EXPECT_TRUE(seen("Cell [1,2]:   1 case C2   "));
  EXPECT_TRUE(seen("Cell [3,2]:   1 case C6   "));
  EXPECT_TRUE(seen("(Row) No such cell."));
  // A third token is not needed with two variables.
  EXPECT_EQ(count("Cell [1,2]:"), 2);
}

TEST_F(TableInspectionTest, LabelsAndUnknownLabels) {
  ASSERT_EQ(inspect("BREAK 1,2 INSPECT", {"ID 3,3", "ID 1,2", "ID ZZ,1", "Q"}), 0);
  // BREAK numbers its classes 1..3. Cuts at the thirds: x at 1.5 and 2, y at 1 and 2, so
  // class 3 of both (x >= 2, y >= 2) holds C5 and C6, class 1 of x with class 2 of y holds C1.
  EXPECT_TRUE(seen("Cell [3,3]:   2 cases C5   C6   "));
  EXPECT_TRUE(seen("Cell [1,2]:   1 case C1   "));
  EXPECT_TRUE(seen("<error> Reference not found ZZ"));
}

TEST_F(TableInspectionTest, SelectionEndsTheCommandAndPointsAtTheRightCases) {
  ASSERT_EQ(go("ANALYSE 1 START=2 END=6"), 0);
  ASSERT_EQ(inspect("XTAB 1,2 INSPECT GVAR", {"SE", "ID 2,1", "SE"}), 0);
  EXPECT_TRUE(seen(">>> Old selection replaced."));
  EXPECT_TRUE(seen("Selection defined."));
  EXPECT_EQ(case_selection.selected_count, 2);
  EXPECT_EQ(case_selection.selected_cases[1], 3);
  EXPECT_EQ(case_selection.selected_cases[2], 4);
  EXPECT_EQ(case_selection.selection_basis_length, 6);
  EXPECT_EQ(std::string(trimmed(session_settings.selection_text.view())), "Table cell:Cell [2,1]");
  // SE ends the command: the GVAR step is not reached.
  EXPECT_FALSE(seen(">>> GVAR stored."));
}

TEST_F(TableInspectionTest, LeavingKeepsTheCommandOptionsForGvar) {
  ASSERT_EQ(inspect("XTAB 1,2 INSPECT GVAR", {"?", "ID 1,1", ""}), 0);
  EXPECT_TRUE(seen(" Table inspect module"));
  EXPECT_TRUE(seen(" Q                  Quit (same as blank line)"));
  EXPECT_TRUE(seen(">>> GVAR stored."));
  // The end of the input cancels the prompt and leaves the loop too.
  ASSERT_EQ(inspect("XTAB 1 INSPECT", {}), 0);
}

TEST(LookupCellReference, NumbersLabelsAndBlanks) {
  const std::vector<Text<8>> labels{Text<8>("low"), Text<8>("high")};
  float value = 0.0f;
  EXPECT_EQ(lookup_cell_reference(" 3 ,", labels, 2, value), 0);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(lookup_cell_reference("high,", labels, 2, value), 0);
  EXPECT_EQ(value, 2.0f);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST_F(TableInspectionTest, TooManyReferenceValues) {
  ASSERT_EQ(inspect("XTAB 1,2 INSPECT", {"I=(1,1,1,1)", "ID 1,1", "Q"}), 0);
  EXPECT_TRUE(seen("Too many values in value list"));
  // The loop goes on after the refused reference.
  EXPECT_TRUE(seen("Cell [1,1]:   1 case C1   "));
}

}  // namespace
}  // namespace kav
