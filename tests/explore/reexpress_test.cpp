// REEXPRESS with its sub-commands typed as answers: the moves and their texts, BACK, the ladder,
// APPLY and its descriptor flags, MARK, REPLACE, SUMMARY and the refusals. Letter values of
// 1..9, 30 checked with R (fivenum: 1, 3, 5.5, 8, 30); the eighths 2 and 9 by hand (depth 3).
#include "explore/reexpress.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "explore/display_fixture.h"
#include "explore/explore_commands.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

class ReexpressTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 0;  // the answers are typed
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
    std::vector<float> w;
    for (int i = 0; i < 200; ++i) w.push_back(static_cast<float>(i));
    make_var(2, w, "w");
    make_var(3, {-2, -1, 0, 1, 2}, "sym");
  }
  // Runs the line with the answers typed at the prompts.
  int run(std::string_view line, std::initializer_list<std::string> answers, int selector = 5) {
    io->input.assign(answers.begin(), answers.end());
    return run_family_member(line, selector);
  }
  // A line equal to text once runs of blanks are taken as one (the field widths follow the
  // number format of the work area's range).
  bool seen_squeezed(std::string_view text) const {
    for (const std::string& l : io->output) {
      std::string squeezed;
      for (char c : l)
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed.push_back(c);
      while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
      if (squeezed == text) return true;
    }
    return false;
  }
  int count(std::string_view text) const {
    int k = 0;
    for (const std::string& l : io->output) k += l == text ? 1 : 0;
    return k;
  }
};

TEST_F(ReexpressTest, LogOfValuesWithZeroIsShiftedAndApplied) {
  ASSERT_EQ(run("REEXPRESS 2", {"LO", "AP"}), 0);
  EXPECT_TRUE(seen("Message: Rescaled (some values <=0)."));
  EXPECT_TRUE(seen("Current reexpression: Log; Rescaled to > 0"));
  EXPECT_TRUE(seen("All variables done"));
  EXPECT_EQ(work_area.descriptors[2].trimmed(), "(> LO)");
  // 0..199 shifted to 1..200, the rung's log10(x + 0.001): 0.000434 and 2.301032.
  EXPECT_NEAR(work_area.x(2, 1), 0.000434f, 1e-6);
  EXPECT_NEAR(work_area.x(2, 200), 2.301032f, 1e-6);
}

TEST_F(ReexpressTest, BackOneStepOnly) {
  ASSERT_EQ(run("REEXPRESS 1", {"+ 5", "BA", "BA", "Q"}), 0);
  EXPECT_TRUE(seen("Current reexpression: + 5"));
  EXPECT_TRUE(seen("Message: Back to previous reexpression."));
  EXPECT_TRUE(seen("Message: No previous reexpression"));
  EXPECT_TRUE(seen("Quit, current variable not reexpressed."));
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 1.0f);
}

TEST_F(ReexpressTest, BackAlsoRestoresThePowerBase) {
  // After + 5 and BACK the cube starts from 1..9, 30 again: the largest value is 27000.
  ASSERT_EQ(run("REEXPRESS 1", {"+ 5", "BA", "CU", "W"}), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 10), 27000.0f);
  EXPECT_EQ(work_area.descriptors[1].trimmed(), "(  CU)");
}

TEST_F(ReexpressTest, RungsStartFromThePowerBase) {
  ASSERT_EQ(run("REEXPRESS 1", {"SQUARE", "CU", "SQR", "UP", "HI", "Q"}), 0);
  EXPECT_TRUE(seen("<5> No such command. ? for help."));
  EXPECT_TRUE(seen("Current reexpression: Cube"));
  EXPECT_TRUE(seen("Current reexpression: SquareRoot"));
  EXPECT_TRUE(seen("Current reexpression: Raw"));
  // HISTORY: the four entries, one per line.
  EXPECT_EQ(count("Cube"), 1);
  EXPECT_EQ(count("SquareRoot"), 1);
}

TEST_F(ReexpressTest, LadderEnds) {
  ASSERT_EQ(run("REEXPRESS 1", {"CU", "UP", "RS", "DO", "Q"}), 0);
  EXPECT_TRUE(seen("Message: No further up, top"));
  EXPECT_TRUE(seen("Message: Bottom, no further down"));
}

TEST_F(ReexpressTest, RefusedMovesLeaveTheState) {
  ASSERT_EQ(run("REEXPRESS 1", {"REP DEPTH=1", "/ 0", "% 0.0001", "REP", "REP OUT", "POW", "NICE L=(5,5)",
                                "PR", "P=1E10", "Q"}),
            0);
  EXPECT_TRUE(seen("Message: No values replaced."));
  EXPECT_EQ(count("<83> /val zero divide."), 0);
  EXPECT_EQ(std::count(io->messages.begin(), io->messages.end(), "<83> /val zero divide."), 2);
  EXPECT_TRUE(seen("<5> Specify FAR, OUT, ADJ or DEPTH=d."));
  EXPECT_TRUE(seen("<5> BY=, MEDIAN or MISS required."));
  EXPECT_TRUE(seen("<5> Specify POWER=pow."));
  EXPECT_TRUE(seen("<5> high-low too small"));
  EXPECT_TRUE(seen("<35> No print file open"));
  EXPECT_TRUE(seen("<error> x(1) holds values that are not finite numbers."));
  // Nothing was accepted: every display after the first shows the start text alone.
  EXPECT_FALSE(seen("Last reexpression: No transformation"));
  EXPECT_FLOAT_EQ(work_area.x(1, 10), 30.0f);
}

TEST_F(ReexpressTest, ReplaceBeyondTheFences) {
  // Inner fences -2 and 13: 30 is replaced by the median 5.5.
  ASSERT_EQ(run("REEXPRESS 1", {"REP OUT MEDIAN", "AP"}), 0);
  EXPECT_TRUE(seen("# of low values replaced=0"));
  EXPECT_TRUE(seen("# of high values replaced=1"));
  EXPECT_FLOAT_EQ(work_area.x(1, 10), 5.5f);
  EXPECT_EQ(work_area.descriptors[1].trimmed(), "(    )");
}

TEST_F(ReexpressTest, SummaryOfLetterValues) {
  ASSERT_EQ(run("REEXPRESS 1", {"SU", "Q"}), 0);
  EXPECT_TRUE(seen_squeezed("Let low high mid p"));
  EXPECT_TRUE(seen_squeezed("M 5.50"));
  // x = (2.5^2 + 2.5^2) / 22, y = 0: p = 1.
  EXPECT_TRUE(seen_squeezed("H 3.00 8.00 5.50 1.00"));
  EXPECT_TRUE(seen_squeezed("E 2.00 9.00 5.50 1.00"));
  EXPECT_TRUE(seen_squeezed("O 1.00 30.00 15.50"));
  EXPECT_TRUE(seen("Median p=1.00"));
}

TEST_F(ReexpressTest, SummaryWithAZeroMedianShowsNoPower) {
  ASSERT_EQ(run("REEXPRESS 3", {"SU PLOT", "Q"}), 0);
  EXPECT_TRUE(seen_squeezed("H -1.00 1.00 0.00 !!!!!"));
  EXPECT_TRUE(seen("Median p=!!!!!"));
}

TEST_F(ReexpressTest, ApplyFlagsAndTheNewVariable) {
  ASSERT_EQ(run("REEXPRESS 1", {"OR", "AP", "AP NEW"}), 0);
  EXPECT_TRUE(seen(">>> Variable does not need saving."));
  // The copy goes to the first free var#, unchanged.
  EXPECT_EQ(work_area.labels[4].trimmed(), "x");
  EXPECT_FLOAT_EQ(work_area.x(4, 10), 30.0f);
  writable_work_area().descriptors[1] = std::string(47, 'd');
  ASSERT_EQ(run("REEXPRESS 1", {"ST", "SC POS", "AP"}), 0);
  // The flags stand at character 43 at the latest; SCALE POSITION_ONLY wrote "r".
  EXPECT_EQ(work_area.descriptors[1].view().substr(36), std::string(6, 'd') + "( r  )");
}

TEST_F(ReexpressTest, MarkAndTheList) {
  ASSERT_EQ(run("REEXPRESS 1,2", {"INFO", "MA", "N"}), 0);
  EXPECT_TRUE(seen("Variable list contains the following variables:"));
  EXPECT_TRUE(seen("current     : x(1) "));
  EXPECT_TRUE(seen("marked"));
  EXPECT_TRUE(seen(" variables marked for inspection 1"));
  EXPECT_EQ(work_area.descriptors[1].view().substr(45), "*?*");
}

TEST_F(ReexpressTest, HistoryKeepsTwenty) {
  std::vector<std::string> answers(21, "+ 1");
  answers.push_back("HI");
  answers.push_back("AP");
  testing::parse_command("REEXPRESS 1");
  io->input.assign(answers.begin(), answers.end());
  ASSERT_EQ(dispatch_boxplot_commands(5), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 22.0f);
  // HISTORY shows entry 1 and 19 entries "+ 1".
  EXPECT_EQ(count("No transformation"), 1 + 1);
}

TEST_F(ReexpressTest, ApplyUnderASelectionKeepsTheOtherCases) {
  case_selection.selection_in_force = 1;
  case_selection.selection_basis_length = 10;
  case_selection.selected_count = 2;
  case_selection.selected_cases[1] = 2;
  case_selection.selected_cases[2] = 4;
  ASSERT_EQ(run("REEXPRESS 1", {"* 10", "AP"}), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 20.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 4), 40.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 10), 30.0f);
}

// A case list in another order that takes every case: the values go back to their own cases. With
// NEW the new variable has the source's length, the replacement value at the cases left out.
TEST_F(ReexpressTest, ApplyUnderASelectionWritesEachValueAtItsCase) {
  case_selection.selection_in_force = 1;
  case_selection.selection_basis_length = 5;
  case_selection.selected_count = 5;
  const std::array<std::int32_t, 5> order{5, 4, 3, 2, 1};
  std::copy(order.begin(), order.end(), case_selection.selected_cases.begin() + 1);
  ASSERT_EQ(run("REEXPRESS 3", {"+ 10", "AP"}), 0);
  for (int c = 1; c <= 5; ++c) EXPECT_FLOAT_EQ(work_area.x(3, c), static_cast<float>(c - 3 + 10)) << c;
  case_selection.selected_count = 2;
  case_selection.selected_cases[1] = 4;
  case_selection.selected_cases[2] = 2;
  ASSERT_EQ(run("REEXPRESS 3", {"* 2", "AP NEW"}), 0);
  const std::vector<float> expected{-1, 18, -1, 22, -1};  // 2 x (9, 11)
  ASSERT_EQ(work_area.directory[4].length, 5);
  for (int c = 1; c <= 5; ++c)
    EXPECT_FLOAT_EQ(work_area.x(4, c), expected[static_cast<std::size_t>(c - 1)]) << c;
}

TEST_F(ReexpressTest, EndOfInputAndCancelEndTheTool) {
  EXPECT_EQ(run("REEXPRESS 1", {}), 1);
  EXPECT_EQ(run("REEXPRESS 1", {"//", "Q"}), 0);
  EXPECT_EQ(run("REEXPRESS 9", {"Q"}), 1);
  EXPECT_TRUE(seen("REEXPRESS not entered."));
  // From BOXPLOT with a keyword beginning with TRA.
  EXPECT_EQ(run("BOXPLOT 1 TRANSFORM", {"Q"}, 1), 0);
  EXPECT_TRUE(seen("Quit, current variable not reexpressed."));
}

TEST_F(ReexpressTest, HelpPagesWithPausesAndTheEntryHelp) {
  ASSERT_EQ(run("REEXPRESS 1", {"?", "", "", "Q"}), 0);
  EXPECT_TRUE(seen(" Search for a reexpression of the current variable. Use any"));
  EXPECT_TRUE(seen(" Power transformations:"));
  EXPECT_TRUE(seen(" Utility commands:"));
  session_switches.help_request() = 1;
  EXPECT_EQ(run("REEXPRESS 1", {}), 1);
  session_switches.help_request() = 0;
  EXPECT_TRUE(seen("     Type ? within REEXPRESS for more information."));
}

TEST_F(ReexpressTest, DescriptorAndPrint) {
  ASSERT_EQ(run("REEXPRESS 1", {"DE \"logs of x\"", "LO", "AP"}), 0);
  EXPECT_EQ(work_area.descriptors[1].trimmed(), "logs of x(  LO)");
  ASSERT_EQ(run("REEXPRESS 1", {"DE", "?", "typed one", "+ 1", "AP"}), 0);
  EXPECT_TRUE(seen(" Enter a new descriptor for the current variable in order"));
  EXPECT_EQ(work_area.descriptors[1].trimmed(), "typed one(    )");
}

}  // namespace
}  // namespace kav
