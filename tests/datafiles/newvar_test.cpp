// NEWVAR: values typed at the keyboard (several to a line, empty items, NCAS=, the cancel
// signal), the label step, DICT_ONLY and CENTER.
#include "datafiles/newvar.h"

#include <string>

#include "file_read_fixture.h"
#include "records/work_area.h"

namespace kav {
namespace {

using testing::FileReadTest;

// The WA starts with two variables of three cases, so the first variable NEWVAR makes is number 3
// and the next one is number 4.
class NewvarTest : public FileReadTest {
 protected:
  void SetUp() override {
    FileReadTest::SetUp();
    write_file("data.txt", "(2F4.0)\n   1   2\n   3   4\n   5   6\n");
    ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
    // The setup read writes texts of its own; they are dropped so that seen() finds only what
    // NEWVAR says.
    io->output.clear();
    io->messages.clear();
  }
  static float x(int v, int c) { return work_area.x(v, c); }
};

TEST_F(NewvarTest, ValuesOnOneLineMakeAProtectedVariable) {
  io->input = {"1, 2 3", "", ""};
  ASSERT_EQ(run("NEWVAR"), 0);
  EXPECT_TRUE(seen(">>> Terminate with a blank line."));
  EXPECT_TRUE(seen("Enter variable #3"));
  // A protected variable keeps its case count negated in the directory: -3 means three cases.
  EXPECT_EQ(length(3), -3);
  EXPECT_FLOAT_EQ(x(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(x(3, 2), 2.0f);
  EXPECT_FLOAT_EQ(x(3, 3), 3.0f);
  EXPECT_EQ(work_area.labels[3], "V0003");
  EXPECT_EQ(work_area.descriptors[3].view().substr(0, 17), "V0003    read on ");
  EXPECT_EQ(work_area.descriptors[3].at(48), '*');
  EXPECT_EQ(work_area.result_ints[1], 3);
  EXPECT_EQ(session_switches.switches[SW_WA_PROTECTED], 1);
  ASSERT_FALSE(io->prompts.empty());
  EXPECT_NE(io->prompts[0].find("case 1(1):"), std::string::npos) << io->prompts[0];
}

TEST_F(NewvarTest, EmptyItemsByTheMissingOptions) {
  io->input = {"1,,3", "", ""};
  ASSERT_EQ(run("NEWVAR DMISS"), 0);
  // The empty item takes the replacement value -1 and still uses up a case, so the 3 stays in case
  // 3.
  EXPECT_FLOAT_EQ(x(3, 2), -1.0f);
  EXPECT_FLOAT_EQ(x(3, 3), 3.0f);
  // A trailing comma adds no empty item.
  io->input = {"4,5,", "", ""};
  ASSERT_EQ(run("NEWVAR DMISS"), 0);
  EXPECT_EQ(length(4), -2);
}

TEST_F(NewvarTest, ExactCountWithNcas) {
  // Reaching NCAS ends the data entry without a blank line, so the one empty entry left answers
  // the label step.
  io->input = {"1 2 3 4 5", ""};
  ASSERT_EQ(run("NEWVAR NCAS=4"), 0);
  EXPECT_EQ(length(3), -4);
  EXPECT_TRUE(seen("Excess ignored. Starting with: 5"));
  // The blank after two values comes too early for NCAS=4: the entry goes on until 3 and 4
  // complete it, and the last blank is the label.
  io->input = {"1 2", "", "3 4", ""};
  ASSERT_EQ(run("NEWVAR NCAS=4"), 0);
  EXPECT_TRUE(seen(" values entered, "));
  EXPECT_TRUE(seen(" more required. Continue..."));
  EXPECT_EQ(length(4), -4);
  EXPECT_FLOAT_EQ(x(4, 4), 4.0f);
}

TEST_F(NewvarTest, CancelSignal) {
  // After values, the signal only ends the entry and 7 and 8 are kept; alone on the first line, as
  // below, it cancels the command.
  io->input = {"7 8 //", ""};
  ASSERT_EQ(run("NEWVAR"), 0);
  EXPECT_EQ(length(3), -2);
  EXPECT_FLOAT_EQ(x(3, 2), 8.0f);
  io->input = {"// "};
  EXPECT_EQ(run("NEWVAR"), 1);
  EXPECT_TRUE(seen(">>> cancelled."));
  EXPECT_EQ(length(4), 0);
}

TEST_F(NewvarTest, LabelTypedAndCancelConfirmed) {
  // The label takes the first eight columns, here WEIGHT and two blanks, and the rest becomes the
  // description.
  io->input = {"5", "", "WEIGHT  Weight in kg"};
  ASSERT_EQ(run("NEWVAR"), 0);
  EXPECT_EQ(work_area.labels[3], "WEIGHT");
  EXPECT_EQ(work_area.descriptors[3], "Weight in kg");
  // Nothing is queued for the label step; the Yes confirms the cancel, and the value 6 already
  // typed is dropped.
  io->input = {"6", ""};
  io->answers = {platform::Answer::yes};
  EXPECT_EQ(run("NEWVAR"), 1);
  EXPECT_EQ(length(4), 0);
}

TEST_F(NewvarTest, NoDataNoVariable) {
  // The first blank leaves variable 3 without data; 9 and a blank then fill variable 4, and the
  // last blank is its label.
  io->input = {"", "9", "", ""};
  ASSERT_EQ(run("NEWVAR 3 4"), 0);
  EXPECT_TRUE(seen("<23> No data, variable not created."));
  EXPECT_TRUE(seen(">>> Skip to next variable (if any)."));
  EXPECT_EQ(length(3), 0);
  EXPECT_EQ(length(4), -1);
}

TEST_F(NewvarTest, DictOnly) {
  EXPECT_EQ(run("NEWVAR DICT_ONLY"), 1);
  EXPECT_TRUE(seen("<5> Variable list required for DICT_ONLY."));
  io->prompts.clear();
  const Text<8> before = work_area.labels[2];
  // NODICT takes away the label step, the only thing DICT_ONLY would ask, so no prompt appears.
  ASSERT_EQ(run("NEWVAR 2 DICT_ONLY NODICT"), 0);
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_EQ(work_area.labels[2], before);
  io->input = {"B       Second"};
  ASSERT_EQ(run("NEWVAR 2 DICT_ONLY"), 0);
  EXPECT_EQ(work_area.labels[2], "B");
  EXPECT_EQ(work_area.descriptors[2], "Second");
  EXPECT_EQ(length(2), 3);  // values untouched
}

TEST_F(NewvarTest, Center) {
  io->input = {"1 2 9", "", ""};
  // The median of 1, 2 and 9 is 2, so a stored 2.5 can only come from the option.
  ASSERT_EQ(run("NEWVAR CENTER=2.5"), 0);
  EXPECT_FLOAT_EQ(work_area.directory[3].median, 2.5f);
  // CENTER without a value adds a question after the label, hence the fourth entry.
  io->input = {"1 2 9", "", "", ""};
  ASSERT_EQ(run("NEWVAR CENTER"), 0);
  EXPECT_FLOAT_EQ(work_area.directory[4].median, 2.0f);  // an empty answer keeps the median
  io->input = {"1 2 9", "", "", "7"};
  ASSERT_EQ(run("NEWVAR CENTER"), 0);
  EXPECT_FLOAT_EQ(work_area.directory[5].median, 7.0f);
}

}  // namespace
}  // namespace kav
