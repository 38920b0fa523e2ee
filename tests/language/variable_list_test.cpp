// The variable-list parser: numbers, ranges, ties, labels, letter and result variables, "+",
// "-" and "&", and its errors.
#include "language/variable_list.h"

#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "kernel/work_area.h"
#include "records/macro_state.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class VariableListTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
    // Variables 1..6 exist; 2 and 5 are tied as tie 2; labels AGE, INCOME, INCTAX.
    for (int v = 1; v <= 6; ++v) set_var_entry(v, 10, 1, 0, 0);
    writable_work_area().directory[2].tie = 2;
    writable_work_area().directory[5].tie = 2;
    writable_work_area().labels[3] = "AGE";
    writable_work_area().labels[4] = "INCOME";
    writable_work_area().labels[6] = "INCTAX";
  }
  // Parses text as the list of a command line.
  int parse(const std::string& text, int mode = 0) {
    command_line.text = text;
    position = 1;
    end = 0;
    return parse_variable_list(mode, position, end);
  }
  static std::vector<int> list() {
    return std::vector<int>(current_vlist.variables.begin() + 1,
                            current_vlist.variables.begin() + 1 + current_vlist.count);
  }
  static void set_list(std::vector<int> vars) {
    current_vlist.count = static_cast<int>(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i) current_vlist.variables[i + 1] = vars[i];
  }
  int position = 1;
  int end = 0;
};

TEST_F(VariableListTest, ListsThatParse) {
  letter_variables.letters[11] = LetterVariable{1, 0.0f, 4.0f, 0.0f, 0.0f};  // K = 4
  work_area.result_ints[2] = 6;                                              // $1 = 6
  struct Case {
    const char* text;
    std::vector<int> before;
    std::vector<int> expected;  // written out by hand from the list syntax
  };
  const Case cases[] = {
      {"1 3-5", {}, {1, 3, 4, 5}},
      {"1 5-3", {}, {1}},
      {"3 - 5", {}, {3, 4, 5}},
      {"98-", {}, {98, 99, 100}},
      {"1,2", {}, {1, 2}},
      {"1 1", {}, {1, 1}},
      {"+7", {1, 2}, {1, 2, 7}},
      {"-3", {3, 1, 3}, {1}},
      {"-2-4", {1, 2, 3, 4, 5}, {1, 5}},
      {"-2-4E8", {1, 2, 3, 100}, {1}},
      {"#0", {}, {1, 2, 3, 4, 5, 6}},
      {"#2", {}, {2, 5}},
      {"##2", {}, {2, 5}},
      {"#AGE 1", {}, {3, 1}},
      {"#INC*", {}, {4, 6}},
      {"#K", {}, {4}},
      {"#K+1", {}, {5}},
      {"#$1", {}, {6}},
      {"2 #AGE-5", {}, {2, 3, 4, 5}},
      // A range that starts at the high end of the range before it: 3-5 then 5-8; 5-5 then 5-8.
      {"3-5-8", {}, {3, 4, 5, 6, 7, 8}},
      {"5-5-8", {}, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    set_list(c.before);
    EXPECT_EQ(parse(c.text), 0) << c.text;
    EXPECT_EQ(list(), c.expected) << c.text;
  }
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(VariableListTest, TwoSetsAndWhereTheListEnds) {
  ASSERT_EQ(parse("1 2 & 3 4 CODED"), 0);
  EXPECT_EQ(list(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(wa_limits.second_list_start, 3);
  EXPECT_EQ(position, 11);  // at CODED
  EXPECT_EQ(end, 0);
  EXPECT_EQ(interpreter_state.flags[FLAG_VLIST_GIVEN], 1);
  ASSERT_EQ(parse("1 2 ! note"), 0);
  EXPECT_EQ(end, 1);
  ASSERT_EQ(parse("5"), 0);
  EXPECT_EQ(wa_limits.second_list_start, 0);
}

TEST_F(VariableListTest, WildCardWithoutMatchOnlyWarns) {
  ASSERT_EQ(parse("1 #ZZ* 2"), 0);
  EXPECT_EQ(list(), (std::vector<int>{1, 2}));
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], ">>> No match for ZZ*");
}

TEST_F(VariableListTest, ErrorsKeepWhatWasTakenBefore) {
  struct Case {
    const char* text;
    int mode;
    std::vector<std::string> messages;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"1 101", 0, {"<2> Variable reference out of range."}, {1}},
      {"0", 0, {"<2> Variable reference out of range."}, {}},
      {"5-3", 0, {"<3> Empty variable list."}, {}},
      {"1 #AGE", 1, {"<3> # reference not allowed."}, {1}},
      {"#", 0, {"<5> # without specification."}, {}},
      {"#101", 0, {"<52> Invalid tie number."}, {}},
      {"#NOSUCH", 0, {"<23> 'NOSUCH  ' not found."}, {}},
      {"#Q", 0, {"<54> Q not found or defined."}, {}},
      {"2 1234567890", 0, {"<4> Too many digits", "  ^^^^^^^^^^"}, {2}},
      {"1 2.5.1", 0, {"<4> Badly formed number:2.5.1", "  ^^^^^"}, {1}},
  };
  for (const Case& c : cases) {
    io->messages.clear();
    EXPECT_EQ(parse(c.text, c.mode), 1) << c.text;
    EXPECT_EQ(io->messages, c.messages) << c.text;
    EXPECT_EQ(list(), c.kept) << c.text;
  }
}

TEST_F(VariableListTest, TieWithoutVariables) {
  EXPECT_EQ(parse("#7"), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0].substr(0, 17), "<51> No such tie#");
  EXPECT_EQ(io->messages[0].back(), '7');
}

TEST_F(VariableListTest, AtMostOneHundredEntries) {
  EXPECT_EQ(parse("1-100 1"), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<3> Too many variables in vlist.");
  EXPECT_EQ(current_vlist.count, 100);
  EXPECT_EQ(current_vlist.variables[100], 100);
}

TEST_F(VariableListTest, ChainedRangesAndOpenRanges) {
  struct Case {
    const char* text;
    std::vector<int> before;
    std::vector<int> expected;  // written out by hand from the list syntax
  };
  std::vector<int> all(100);
  for (int v = 1; v <= 100; ++v) all[static_cast<std::size_t>(v - 1)] = v;
  std::vector<int> three_on(all.begin() + 2, all.end());
  std::vector<int> below_98(all.begin(), all.begin() + 97);
  const Case cases[] = {
      {"1-3-5", {}, {1, 2, 3, 4, 5}},  // the high end of one range is the low end of the next
      {"3-", {}, three_on},            // open range
      {"1-1", {}, {1}},                // a range of one
      {"-98-", all, below_98},         // a full list loses an open range
      {"-2-3-", {1, 2, 3, 4}, {1}},    // remove 2..3, then 3..100
      {"+4-6", {1}, {1, 4, 5, 6}},     // appended range
      {"-5-2", {1, 2, 5, 3}, {1, 3}},  // both ends go; the empty range between removes nothing
  };
  for (const Case& c : cases) {
    set_list(c.before);
    EXPECT_EQ(parse(c.text), 0) << c.text;
    EXPECT_EQ(list(), c.expected) << c.text;
  }
  EXPECT_TRUE(io->messages.empty());
}

// Lines found by fuzzing: a range whose low end an earlier range has taken off again (5-2 then
// -3) once pushed the count below 0 and wrote before the list. Such a range is refused; the list
// keeps only what was taken before it, and the limit words behind the list are untouched.
TEST_F(VariableListTest, RangeWithoutItsLowEndIsRefused) {
  struct Case {
    const char* text;
    std::vector<int> before;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"5-2-3-2-1-2-2-2-", {}, {}},
      {"3-2-1-2-2-2-", {}, {}},
      {"6-3--1-\"W80", {}, {}},
      {"9-4-3-2,,,,,,-1-2-2-2", {}, {}},
      {"81-4-3--1-QSUM", {}, {}},
      {"1 5-2-3", {}, {1}},  // the 1 before is not the low end of -3
      {"5-2-", {}, {}},      // open range after an empty one
      {"&-5", {}, {}},       // a range with nothing before it
      {"+5-2-3", {7}, {7}},  // the same while appending
      {"1 5-3-8", {}, {1}},
      {"4 9-7--8", {}, {4}},
      {"99-94--8--9-99", {}, {}},
  };
  for (const Case& c : cases) {
    set_list(c.before);
    io->messages.clear();
    const WaLimits limits = wa_limits;
    EXPECT_EQ(parse(c.text), 1) << c.text;
    EXPECT_EQ(io->messages, std::vector<std::string>{"<2> Variable reference out of range."}) << c.text;
    EXPECT_EQ(list(), c.kept) << c.text;
    EXPECT_EQ(wa_limits.first_variable, limits.first_variable);
    EXPECT_EQ(wa_limits.last_variable, limits.last_variable);
    EXPECT_EQ(wa_limits.first_case, limits.first_case);
    EXPECT_EQ(wa_limits.last_case, limits.last_case);
  }
}

TEST_F(VariableListTest, ReferenceCheckRefusesACountOutsideTheList) {
  int low = 0;
  int high = 0;
  for (int count : {-1, -5}) {
    io->messages.clear();
    EXPECT_EQ(check_variable_reference(VLIST_ADD, 3, count, low, high), 1);
    EXPECT_EQ(io->messages, std::vector<std::string>{"<2> Variable reference out of range."});
  }
  int over = NVAR + 7;
  EXPECT_EQ(check_variable_reference(VLIST_REMOVE, 3, over, low, high), 0);  // reads 1..NVAR only
}

}  // namespace
}  // namespace kav
