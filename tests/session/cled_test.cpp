#include "session/cled.h"

#include <gtest/gtest.h>

#include <string>

#include "interpreter/command_loop.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class CledTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    for (int k = 1; k <= 12; ++k) add("LINE " + std::to_string(k));  // LINE 12 is the newest
  }
  static void add(const std::string& line) {
    command_history.history_index += 1;
    command_history.lines[static_cast<std::size_t>(command_history.history_index % HISTORY_SLOTS)] = line;
  }
  int colon(const std::string& line) {
    command_line.text = line;
    return cmd_cled();
  }
};

TEST_F(CledTest, ListingLeavesTheSelectedLineToRun) {
  EXPECT_EQ(colon(":L"), 0);
  ASSERT_EQ(io->output.size(), 10u);
  EXPECT_EQ(io->output.front(), "    1:LINE 12");
  EXPECT_EQ(io->output.back(), "   10:LINE 3");
  EXPECT_TRUE(command_line.text == "LINE 12");
}

// Every action leaves the selected history line in the command line to be interpreted next, a
// mistyped action after its message as well.
TEST_F(CledTest, EveryActionLeavesTheSelectedLineToRun) {
  struct Case {
    const char* line;
    const char* runs;
  };
  const Case cases[] = {{":", "LINE 12"},        {":-", "LINE 11"},       {":?", "LINE 11"},
                        {":Q", "LINE 11"},       {":Afoo", "LINE 11foo"}, {":X", "LINE 11foo"},
                        {":a+5", "LINE 11foo+5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(colon(c.line), 0) << c.line;
    EXPECT_EQ(std::string(command_line.text.trimmed()), c.runs) << c.line;
  }
  EXPECT_EQ(io->messages.at(0), "<1> bad correction specification \":Q\"");
}

TEST_F(CledTest, NumberSelectsAndRuns) {
  EXPECT_EQ(colon(":2"), 0);
  EXPECT_TRUE(command_line.text == "LINE 11");
  EXPECT_EQ(colon(":11"), 1);  // outside 1..10
  EXPECT_EQ(colon(":A X"), 0);
  EXPECT_TRUE(command_line.text == "LINE 11 X");  // appended directly
}

TEST_F(CledTest, CorrectionEditor) {
  std::string line = "BOXPLOT 1 2";
  std::string answer;
  // Answer column k + 1 stands under line column k: "O" at answer column 8, "9" at 10 (line column 9).
  io->input = {"       O 9@", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)), "BOXPLOT 9 2");
  line = "ABCDEF";
  io->input = {"  D@", "  I12@", "", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)),
            "AB12CDEF");  // D@ covers nothing; I at answer column 3: before column 3
  line = std::string(79, 'x') + "y";
  io->input = {" Iab@", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(line, "xab" + std::string(77, 'x'));  // inserted before column 2; "y" and one "x" pushed out
  // Without the delimiter the correction string runs to the end of the line: the inserted columns
  // (the text and its trailing blanks) push the rest of the line beyond column 80.
  line = "ABCDEF";
  io->input = {"  Ixy", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)), "ABxy");
  // Delete and replace without the delimiter reach the end of the line as well.
  line = "ABCDEF";
  io->input = {"  D", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)), "AB");
  line = "ABCDEF";
  io->input = {"   Rz", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)), "ABCz");  // R at answer column 4: from line column 4
  io->input = {"//"};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 1);
}

// Columns are characters: the answer stands under the characters shown, whatever their bytes.
TEST_F(CledTest, CorrectionCountsCharacters) {
  std::string answer;
  std::string line = "SET A$= \"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\"";
  io->input = {"              Rxyz@", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)), "SET A$= \"\u00e9\u00e9\u00e9\u00e9\u00e9xyz");
  // Overlay and insert over characters of 3 and 4 bytes; the 80 bytes are cut at a whole one.
  line = "a\u65e5\U0001D11Eb";
  io->input = {"  O x@", "  I\u00e9@", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(std::string(trimmed(line)), "a\u65e5\u00e9\U0001D11Ex");
  line = std::string(78, 'x') + "ab";
  io->input = {" I\u00e9@", ""};
  EXPECT_EQ(line_correction_edit(line, answer, 80, 80), 0);
  EXPECT_EQ(line, "x\u00e9" + std::string(77, 'x'));  // 81 bytes: cut before the last character
}

}  // namespace
}  // namespace kav
