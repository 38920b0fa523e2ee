// DLINE through the family entry: one variable across 76 columns, a list of labelled lines with
// the "*" marker, the coded symbols with their legend, FREQMIN= and the print file. Cells are
// counted by hand: cell k holds the values below low + k (high - low) / w.
#include "explore/dline.h"

#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "explore/explore_fixture.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

class DlineTest : public testing::ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
    make_var(2, {11, 12, 13, 14, 15, 16, 17, 18, 19, 40}, "y");
    // Twelve values at 1 and one at 2: the first cell holds 12.
    make_var(3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "heap");
    make_var(4, {5, 5, 5}, "c");
  }
  int run(std::string_view line) {
    return ExploreTest::run(line, [] { return dispatch_boxplot_commands(4); });
  }
};

TEST_F(DlineTest, OneVariableAcrossTheLine) {
  ASSERT_EQ(run("DLINE 1"), 0);
  const std::vector<std::string> lines = after("Density line for :x(1)");
  ASSERT_EQ(lines.size(), 1u);
  // Cells of 29 / 76: 1 in cell 1, 2 in cell 3 (2 - 1 = 1 is 2.6 cells), ..., 30 in the last.
  EXPECT_EQ(lines[0].size(), 76u);
  EXPECT_EQ(lines[0].substr(0, 12), "1 1  1 1  1 ");
  EXPECT_EQ(lines[0].back(), '1');
}

TEST_F(DlineTest, ListOfLabelledLines) {
  ASSERT_EQ(run("DLINE 1,3"), 0);
  const std::vector<std::string> lines = after("Density line:");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), " x       :");
  EXPECT_EQ(lines[0].size(), 10u + 66u);
  // A cell of 12 values shows "*" and marks the line.
  EXPECT_EQ(lines[1].substr(0, 11), "*heap    :*");
  EXPECT_EQ(lines[1].back(), '1');
}

TEST_F(DlineTest, CodedWithLegend) {
  ASSERT_EQ(run("DLINE 3 CODED"), 0);
  std::vector<std::string> lines = after("Density line for :heap(3)");
  ASSERT_EQ(lines.size(), 2u);
  // Four levels " .:*#" for a largest count of 12: 3 occurrences per step; 12 -> "#", 1 -> ".".
  EXPECT_EQ(lines[0].front(), '#');
  EXPECT_EQ(lines[0].back(), '.');
  EXPECT_EQ(lines[1], "A \".\" symbol corresponds approx. to 3 occurrences.");
  EXPECT_EQ(work_area.result_ints[1], 12);
  EXPECT_EQ(work_area.result_ints[2], 3);
  // A largest count of 1: one occurrence per step, no legend.
  ASSERT_EQ(run("DLINE 1 CODED"), 0);
  EXPECT_EQ(after("Density line for :x(1)").size(), 1u);
}

TEST_F(DlineTest, FreqminAboveTheLargestCountIsRefused) {
  EXPECT_EQ(run("DLINE 3 CODED FREQMIN=13"), 1);
  EXPECT_EQ(io->messages.back().substr(0, 4), "<5> ");
  EXPECT_TRUE(after("Density line for :heap(3)").empty());
  ASSERT_EQ(run("DLINE 3 CODED FREQMIN=12"), 0);
  // The single 2 drops below FREQMIN: only the first cell is drawn.
  EXPECT_EQ(after("Density line for :heap(3)")[0], "#");
}

TEST_F(DlineTest, ConstantAndRefusedVariables) {
  ASSERT_EQ(run("DLINE 4"), 0);
  EXPECT_EQ(after("Density line for :c(4)")[0], "3");
  EXPECT_EQ(run("DLINE 9"), 1);
  EXPECT_EQ(io->messages.back().substr(0, 4), "<23>");
  EXPECT_EQ(run("DLINE 1,4"), 0);  // lists of other lengths are drawn line by line
}

TEST_F(DlineTest, PrintFileGetsTheDescriptor) {
  writable_work_area().descriptors[1] = "the x values";
  open_print_file();
  ASSERT_EQ(run("DLINE 1,2"), 0);
  const std::vector<std::string> printed = print_file();
  bool found = false;
  for (const std::string& l : printed) found = found || l.find(":the x values") != std::string::npos;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace kav
