// *READ DICT and *READ LABEL: labels and descriptors line by line, the options, blank lines and
// the counts of lines against variables.
#include <string>

#include "file_read_fixture.h"
#include "records/work_area.h"

namespace kav {
namespace {

using testing::FileReadTest;

class DictionaryTest : public FileReadTest {
 protected:
  void SetUp() override {
    FileReadTest::SetUp();
    write_file("data.txt", "(3F4.0)\n   1   2   3\n");
    ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=3"), 0);
    // Variable 2 alone gets a descriptor, which lets the tests tell a descriptor that was kept
    // from one that was emptied.
    writable_work_area().descriptors[2] = "Age in years";
    io->output.clear();
  }
  static std::string label(int v) {
    return std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed());
  }
  static std::string descriptor(int v) {
    return std::string(work_area.descriptors[static_cast<std::size_t>(v)].trimmed());
  }
};

TEST_F(DictionaryTest, LabelAndDescriptorPerLine) {
  // The command names no file, so the lines are read from DICTIN. The comma and the blank after it
  // both count as separator and do not enter the descriptor.
  write_file("DICTIN", "INCOME, Yearly income\nAGE\n");
  ASSERT_EQ(run("*READ 1 2 DICT"), 0);
  EXPECT_TRUE(seen("Looking for labels/descriptors for 2 variables"));
  EXPECT_EQ(label(1), "INCOME");
  EXPECT_EQ(descriptor(1), "Yearly income");
  EXPECT_EQ(label(2), "AGE");
  // A line with a label and no further text leaves the old descriptor in place.
  EXPECT_EQ(descriptor(2), "Age in years");
  EXPECT_TRUE(seen("Labels/descriptors read: 2"));
  EXPECT_FALSE(seen("More labels"));
}

struct LineCase {
  const char* options;
  const char* line;
  const char* label;
  const char* descriptor;
};

class DictionaryLine : public DictionaryTest, public ::testing::WithParamInterface<LineCase> {};

// Each line runs as a test of its own with a new SetUp, so variable 2 starts again with the label
// V00002 and the descriptor "Age in years". These are the values to expect wherever an option or a
// short line leaves a field alone.
TEST_P(DictionaryLine, GivesLabelAndDescriptor) {
  write_file("d.txt", std::string(GetParam().line) + "\n");
  ASSERT_EQ(run(std::string("*READ 2 LABEL \"d.txt\" ") + GetParam().options), 0);
  EXPECT_EQ(label(2), GetParam().label) << GetParam().line;
  EXPECT_EQ(descriptor(2), GetParam().descriptor) << GetParam().line;
}

// A word longer than 8 bytes is split and not shortened: LONGLABELX gives LONGLABE, and the
// descriptor begins with the remaining LX. A line of separators only sets the label to "?" and
// empties the descriptor, unless NODESCRIPTOR protects it. START_COL=5 skips the four characters
// "xxx ".
INSTANTIATE_TEST_SUITE_P(Lines, DictionaryLine,
                         ::testing::Values(LineCase{"", "LONGLABELX rest", "LONGLABE", "LX rest"},
                                           LineCase{"", "EXACTLY8 rest", "EXACTLY8", "rest"},
                                           // 8 bytes hold 日本 (6) but not 語; four é (2 bytes each)
                                           LineCase{"", "日本語ab rest", "日本", "語ab rest"},
                                           LineCase{"", "ééééé rest", "éééé", "é rest"},
                                           LineCase{"", "EXACTLY8", "EXACTLY8", "Age in years"},
                                           LineCase{"", "\tTAB\tafter tab", "TAB", "after tab"},
                                           LineCase{"DESONLY", "WORD and more", "V00002", "WORD and more"},
                                           LineCase{"NODESCRIPTOR", "NEW words", "NEW", "Age in years"},
                                           LineCase{"START_COL=5", "xxx AGE2 years", "AGE2", "years"},
                                           LineCase{"", "  ", "?", ""}, LineCase{"", ",,\t, ", "?", ""},
                                           LineCase{"NODESCRIPTOR", "", "?", "Age in years"}));

TEST_F(DictionaryTest, BlankLineWarnsWithTheVariable) {
  write_file("d.txt", "\n");
  ASSERT_EQ(run("*READ 2 DICT \"d.txt\""), 0);
  // The text is checked in two pieces, which leaves the line number printed between them open.
  EXPECT_TRUE(seen(" Warning: blank line#"));
  EXPECT_TRUE(seen(", label set to '?'"));
}

TEST_F(DictionaryTest, CountsOfLinesAndVariables) {
  write_file("d.txt", "A\nB\nC\nD\n");
  ASSERT_EQ(run("*READ DICT \"d.txt\""), 0);
  EXPECT_EQ(label(3), "C");
  EXPECT_TRUE(seen(">>> More labels on file, ignored"));
  write_file("e.txt", "X\n");
  // Lines go to the variables in the order typed, so the only line names variable 3. Variable 1
  // gets none and keeps the A of the first read; running short is a warning and the command still
  // returns 0.
  ASSERT_EQ(run("*READ 3 1 DICT \"e.txt\""), 0);
  EXPECT_EQ(label(3), "X");
  EXPECT_EQ(label(1), "A");
  EXPECT_TRUE(seen(">>> Not enough labels for all variables."));
  EXPECT_TRUE(seen("Labels/descriptors read: 1"));
}

TEST_F(DictionaryTest, Failures) {
  EXPECT_EQ(run("*READ DICT \"none.txt\""), 1);
  EXPECT_TRUE(seen("<37> Cannot find Label file \"none.txt\"."));
  write_file("d.txt", "A\n");
  EXPECT_EQ(run("*READ 7 DICT \"d.txt\""), 1);
  EXPECT_TRUE(seen("does not exist."));
  reset_work_area(1, 1, 1);
  // The file d.txt still exists, so this failure comes from the reset work area and not from a
  // missing file.
  EXPECT_EQ(run("*READ DICT \"d.txt\""), 1);
}

TEST_F(DictionaryTest, SubstitutionUnlessNoSubstitute) {
  // String variable 1 is the one written $A$ in a line. Both reads use the same file, so the
  // second also shows that the stored line was not altered by the substitution.
  string_variables.values[1] = "Ages";
  write_file("d.txt", "AGE $A$ of people\n");
  ASSERT_EQ(run("*READ 2 DICT \"d.txt\""), 0);
  EXPECT_EQ(descriptor(2), "Ages of people");
  ASSERT_EQ(run("*READ 2 DICT \"d.txt\" NOSUBSTITUTE"), 0);
  EXPECT_EQ(descriptor(2), "$A$ of people");
}

}  // namespace
}  // namespace kav
