// ANALYSE (SETL), MISSVAL and PUSH through the interpreter, and what the fetch then gives.
#include "workarea/case_selection_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/output_line.h"
#include "kernel/substitution.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Cases = std::vector<std::int32_t>;

// Every test starts from the fixture's six cases, whose variable 1 holds 10 30 10 20 30 10. The
// expected case lists and fetched values below are traced from these numbers, so a change to that
// data changes almost all of them.
class SelectionTest : public testing::SixCases {
 protected:
  // Values of v that a fetch gives under the selection in force.
  static std::vector<float> fetched(int v) {
    int total = 0;
    int count = 0;
    // A refused fetch gives an empty vector, the same as a fetch that finds no values. Tests that
    // care about the refusal call fetch_selected_values themselves and look at its status and
    // message.
    if (fetch_selected_values(total, count, v) != 0) return {};
    // The fetched values start at index 1, so slot 0 is skipped and the last one taken is at index
    // count.
    return std::vector<float>(scratch_vectors.analysis_values.begin() + 1,
                              scratch_vectors.analysis_values.begin() + 1 + count);
  }
};

TEST_F(SelectionTest, RangeSelectsAndLeavesCountBaseAndText) {
  session_settings.screen[SCR_INTERACTION] = 0;  // the status bar shows
  ASSERT_EQ(run("ANALYSE 1 START=2 END=4"), 0);
  EXPECT_EQ(selected(), (Cases{2, 3, 4}));
  EXPECT_EQ(case_selection.selection_in_force, 1);
  // The basis is the full length of variable 1, not the 3 cases chosen. The fetch holds later
  // variables against this length.
  EXPECT_EQ(case_selection.selection_basis_length, 6);
  EXPECT_TRUE(output_seen("   3 cases selected."));
  // The result array counts from 1 while the $ names count from 0, so $0 is read at index 1.
  EXPECT_EQ(work_area.result_ints[1], 3);  // $0
  EXPECT_EQ(work_area.result_ints[2], 6);  // $1
  EXPECT_EQ(get_string_variable(0), "ANALYSE 1 START=2 END=4");
  ASSERT_FALSE(io->status.empty());
  EXPECT_NE(io->status.back().find(" S:ANALYSE 1 START=2 END=4"), std::string::npos);
  // The road through the fetch: cases 2..4 of variable 1.
  EXPECT_EQ(fetched(1), (std::vector<float>{30, 10, 20}));
}

struct FormCase {
  const char* line;
  Cases expected;
};

class FormTest : public SelectionTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormTest, BuildsTheCaseList) {
  fill(2, {3, 1, 3});               // index variable (cases 3, 1, 3)
  // The 0.25 in case 6 lies between the default limit 0 and BREAK=0.5. Case 6 is therefore in the
  // list without BREAK and missing from it with BREAK.
  fill(3, {0, 1, 0, 1, 1, 0.25f});  // logical variable
  // The widest value, 12, sets the width for matching, so 5 is compared as "05". That is why "0*"
  // finds cases 1 and 3 and "*7" finds case 3.
  fill(4, {5, 12, 7});              // whole numbers of two digits: 05 12 07
  // Group 1 is cases 1, 3 and 6, group 2 is case 4, group 3 is cases 2 and 5. GROUP=(2,2) thus
  // lists case 4 twice, while GVAR=(3,1) merges two groups in case order, not in the order the
  // groups were named.
  gvar({1, 3, 1, 2, 3, 1});
  ASSERT_EQ(run(GetParam().line), 0) << last_message();
  EXPECT_EQ(selected(), GetParam().expected);
}

// Expected lists worked out by hand from the data above.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormTest,
    ::testing::Values(FormCase{"ANALYSE 1 START=2 END=4 EXCEPT", {1, 5, 6}}, FormCase{"SETL 1 END=2", {1, 2}},
                      FormCase{"ANALYSE 1 START=5", {5, 6}},
                      FormCase{"ANALYSE 1 VAR=2", {3, 1, 3}},             // in order, repeats kept
                      FormCase{"ANALYSE 1 VAR=2 NOT", {2, 4, 5, 6}},      // complement ascending
                      FormCase{"ANALYSE 1 LOGICAL_VAR=3", {2, 4, 5, 6}},  // x - 0 > 0
                      FormCase{"ANALYSE 1 LOGICAL_VAR=3 BREAK=0.5", {2, 4, 5}},
                      FormCase{"ANALYSE 1 VAR=3 LOGICAL", {2, 4, 5, 6}},
                      FormCase{"ANALYSE 1 CASES \"AB*\"", {1, 2}},  // casid pattern
                      FormCase{"ANALYSE 1 CASES \"**01\"", {1, 3, 5}},
                      FormCase{"ANALYSE 1 CASES \"*1\"", {1, 3, 5}},  // "*" takes any run
                      FormCase{"ANALYSE 1 CASES \"*D0*\"", {3, 4}}, FormCase{"ANALYSE 1 VAR=4 \"*7\"", {3}},
                      FormCase{"ANALYSE 1 CASES \"CD*\" NEGATE", {1, 2, 5, 6}},
                      FormCase{"ANALYSE 1 VAR=1 \"3*\"", {2, 5}},  // values 10 30 10 20 30 10
                      FormCase{"ANALYSE 1 VAR=4 \"0*\"", {1, 3}},  // 05 and 07: leading zeros
                      FormCase{"ANALYSE GROUP=2", {4}},            // groups 1 3 1 2 3 1
                      FormCase{"ANALYSE GROUP=(2,2)", {4, 4}},
                      FormCase{"ANALYSE GVAR=(3,1)", {1, 2, 3, 5, 6}},  // case order
                      FormCase{"ANALYSE EXCEPT GROUP=1", {2, 4, 5}}));

TEST_F(SelectionTest, RepeatedCasesAreFetchedRepeatedly) {
  gvar({1, 3, 1, 2, 3, 1});
  ASSERT_EQ(run("ANALYSE GROUP=(2,2)"), 0);
  // Case 4 is the one case of group 2 and holds 20. Naming the group twice lists the case twice,
  // and the fetch repeats the value instead of dropping the duplicate.
  EXPECT_EQ(fetched(1), (std::vector<float>{20, 20}));
  fill(2, {3, 1, 3});
  ASSERT_EQ(run("ANALYSE 1 VAR=2"), 0);
  // The index variable gives cases 3, 1 and 3, each holding 10. The third value comes from the
  // repeat of case 3.
  EXPECT_EQ(fetched(1), (std::vector<float>{10, 10, 10}));
}

TEST_F(SelectionTest, GroupSelectionTexts) {
  gvar({1, 2, 3, 1, 2, 3});
  // Groups 4 and 5 have no cases here. The command still succeeds, because groups 1 to 3 supply
  // some, and the text names all five as typed.
  ASSERT_EQ(run("ANALYSE GROUP=(1,2,3,4,5)"), 0);
  EXPECT_EQ(session_settings.selection_text.trimmed(), "Groups 1 2 3 4 5");
  EXPECT_EQ(get_string_variable(0), "Groups 1 2 3 4 5");
  ASSERT_EQ(run("ANALYSE GROUP=(1,2,3,4,5) EXCEPT"), 1);  // every case is in 1..3
  // Leaving out group 1 and the caseless groups 4, 5 and 6 keeps the cases of groups 2 and 3, so
  // unlike the line before this one has something to select.
  ASSERT_EQ(run("ANALYSE GROUP=(1,4,5,6) EXCEPT"), 0);
  EXPECT_EQ(session_settings.selection_text.trimmed(), "Not in groups 1 4 5 6");
  ASSERT_EQ(run("ANALYSE GROUP=2"), 0);
  EXPECT_EQ(session_settings.selection_text.trimmed(), "Group  2");  // unnamed: two columns
  EXPECT_TRUE(output_seen("GVAR:old gvar"));
  // Named groups; a text past 30 characters ends in ">" at character 30.
  writable_work_area().group_labels[1] = "AAAAAAAA";
  writable_work_area().group_labels[2] = "BBBBBBBB";
  writable_work_area().group_labels[3] = "CCCCCCCC";
  writable_work_area().group_label_count = 3;
  ASSERT_EQ(run("ANALYSE GROUP=(1,2,3)"), 0);
  EXPECT_EQ(session_settings.selection_text.trimmed(), "AAAAAAAA BBBBBBBB CCCCCCCC");
  ASSERT_EQ(run("ANALYSE GROUP=(1,2,3) NOT"), 1);
  // Group 4 lies beyond the three labels, so it appears in the unnamed form. "Not " takes 4
  // characters, the two names with their blanks 18 and "Group  " 7, which makes 29 and puts the
  // ">" at character 30.
  ASSERT_EQ(run("ANALYSE GROUP=(1,2,4) NOT"), 0);
  EXPECT_EQ(session_settings.selection_text.view(), "Not AAAAAAAA BBBBBBBB Group  >");
}

TEST_F(SelectionTest, NamedGroupsMatchTheQuotedString) {
  gvar({1, 2, 1, 2, 2, 1});
  EXPECT_EQ(run("ANALYSE \"Sel*\""), 1);
  EXPECT_EQ(last_message(), "<error> No group names defined. Use ANALYSE GROUP=num.");
  writable_work_area().group_labels[1] = "Selected";
  writable_work_area().group_labels[2] = "NonSelec";
  writable_work_area().group_label_count = 2;
  // The pattern must match from the first character: "Sel*" finds "Selected" but not "NonSelec",
  // although that name contains the same letters. Only group 1 is taken, which is cases 1, 3 and
  // 6.
  ASSERT_EQ(run("ANALYSE \"Sel*\""), 0);
  EXPECT_EQ(selected(), (Cases{1, 3, 6}));
  EXPECT_EQ(session_settings.selection_text.trimmed(), "Selected");
  ASSERT_EQ(run("ANALYSE GROUP \"NonSelec\""), 0);
  EXPECT_EQ(selected(), (Cases{2, 4, 5}));
  EXPECT_EQ(run("ANALYSE GROUP"), 1);
  EXPECT_EQ(last_message(), "<error> Specify a group name. ANALYSE \"group\" (quotes needed!).");
  EXPECT_EQ(run("ANALYSE \"X*\""), 1);
  EXPECT_EQ(last_message(), "<error> No such group(s):X*");
}

struct BadCase {
  const char* line;
  const char* message;
};

class BadSelectionTest : public SelectionTest, public ::testing::WithParamInterface<BadCase> {};

// Each row runs with cases 1 and 2 already selected. A refused command must leave the list, the
// flag and the basis length as they were, so nothing may be stored before all checks have passed.
TEST_P(BadSelectionTest, StopsAndKeepsThePreviousSelection) {
  fill(2, {1, 7});     // index 7 beyond the 6 cases
  fill(3, {0, 2});     // index 0
  fill(4, {1, 0, 1});  // logical variable of another length
  // With this variable in WITH= six cases are given beforehand, so N= must be at least 6 + 1 = 7
  // while only 6 cases exist. That is how the message comes to read "7 to 6".
  fill(5, {2, 2, 2, 2, 2, 2});
  ASSERT_EQ(run("ANALYSE 1 START=1 END=2"), 0);
  const Cases before = selected();
  EXPECT_EQ(run(GetParam().line), 1);
  // Rows may hold just a part of the message, such as "<23>", so the text is searched for and not
  // compared as a whole.
  EXPECT_NE(last_message().find(GetParam().message), std::string::npos) << last_message();
  EXPECT_EQ(selected(), before);
  EXPECT_EQ(case_selection.selection_in_force, 1);
  EXPECT_EQ(case_selection.selection_basis_length, 6);
}

// END= is checked before START= and becomes its upper limit: with END=3 the start 4 is refused
// against 1 to 3, not 1 to 6.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadSelectionTest,
    ::testing::Values(BadCase{"ANALYSE 1 START=7", "<5> Start=cas# 7 not in range 1 to 6"},
                      BadCase{"ANALYSE 1 END=9", "<5> End=cas# 9 not in range 1 to 6"},
                      BadCase{"ANALYSE 1 START=4 END=3", "<5> Start=cas# 4 not in range 1 to 3"},
                      BadCase{"ANALYSE 9 START=1", "<23>"},
                      BadCase{"ANALYSE GROUP=2", "<57> No GVAR stored."},
                      BadCase{"ANALYSE 1 VAR=2", "<83> Variable contains index outside limits"},
                      BadCase{"ANALYSE 1 VAR=3", "<83> Variable contains index outside limits"},
                      BadCase{"ANALYSE 1 N=3 WITH=2", "<83> WITH= variable contains an index out of bounds."},
                      BadCase{"ANALYSE 1 N=7", "<5> N= 7 not in range 1 to 6"},
                      BadCase{"ANALYSE 1 N=1 WITH=5", "<5> N= 1 not in range 7 to 6"},
                      BadCase{"ANALYSE 1 DRAW", "<5> Option/value N= required."},
                      BadCase{"ANALYSE 1 CASES \"ABCDE\"", "<2> \"string\" exceeds 4 chars"},
                      BadCase{"ANALYSE 1 VAR=1 \"123\"", "<2> \"string\" exceeds var-lenght"},
                      BadCase{"ANALYSE 1 LOGICAL_VAR=4", "<18> Case selection not based on this variable"},
                      BadCase{"ANALYSE 4 VAR=4 \"1*\"", "<18> Case selection not based on this variable"}));

TEST_F(SelectionTest, BadGroupNumbers) {
  gvar({1, 3, 1, 2, 3, 1});
  ASSERT_EQ(run("ANALYSE 1 START=1 END=2"), 0);
  // No case has group -1 or 5, so the choice is empty. Here the earlier selection stays, unlike a
  // casid pattern that matches nothing, which turns it off.
  EXPECT_EQ(run("ANALYSE GROUP=(-1,5)"), 1);
  EXPECT_EQ(last_message(), "<58> Group(s) empty.");
  EXPECT_EQ(run("ANALYSE GROUP=(1,2,3,1,2,3,1,2,3)"), 1);  // more than 8 groups
  // A group number that is not a number: the range message, nothing changed.
  reset_command_options();
  // The command is called directly with its text and option value planted by hand, so the NaN
  // reaches the range check without a typed line being run.
  command_line.text = "ANALYSE GROUP=nan";
  option_table.value_given[7] = 1;
  // Every ordered comparison with NaN is false. A check that only asks whether the value is below
  // the low limit or above the high one would let it pass.
  option_table.value[7] = std::nanf("");
  EXPECT_EQ(cmd_case_selection(current_vlist, 107), 1);
  EXPECT_NE(last_message().find("<5> group=()"), std::string::npos) << last_message();
  // Cases 1 and 2 from the start of the test have outlived all three refusals.
  EXPECT_EQ(selected(), (Cases{1, 2}));
}

TEST_F(SelectionTest, EmptySelectionIsTurnedOffAndStops) {
  ASSERT_EQ(run("ANALYSE 1 START=1 END=2"), 0);
  // The pattern is valid but fits no casid. The command counts 0 cases, drops the earlier
  // selection and returns 1, so a caller can't go on with the old list by mistake.
  EXPECT_EQ(run("ANALYSE 1 CASES \"ZZ*\""), 1);
  EXPECT_TRUE(output_seen("   0 cases selected."));
  EXPECT_TRUE(output_seen(">>> Selection turned off."));
  EXPECT_TRUE(selection_off());
}

TEST_F(SelectionTest, AnalyseAloneTurnsOffAlways) {
  session_settings.screen[SCR_INTERACTION] = 0;  // the status bar shows
  ASSERT_EQ(run("ANALYSE"), 0);
  EXPECT_TRUE(output_seen(">>> Selection turned off."));  // also when nothing was on
  EXPECT_TRUE(selection_off());
  // Without a selection both results are 3000, not the 6 cases of the data.
  EXPECT_EQ(work_area.result_ints[1], 3000);
  EXPECT_EQ(work_area.result_ints[2], 3000);
  ASSERT_EQ(run("ANALYSE 1 START=3"), 0);
  ASSERT_EQ(run("ANALYSE"), 0);
  EXPECT_TRUE(selection_off());
  EXPECT_EQ(fetched(1).size(), 6u);
  ASSERT_FALSE(io->status.empty());
  EXPECT_NE(io->status.back().find("NoSelect"), std::string::npos);
}

TEST_F(SelectionTest, FetchRefusesVariablesOfAnotherLength) {
  fill(2, {1, 2, 3, 4});
  ASSERT_EQ(run("ANALYSE 1 START=2 END=4"), 0);
  int total = 0;
  int count = 0;
  // Cases 2 to 4 all exist in the four values of variable 2, yet the fetch refuses. What counts is
  // that its length 4 differs from the basis 6, not whether the indices would fit.
  EXPECT_EQ(fetch_selected_values(total, count, 2), 1);
  EXPECT_EQ(last_message(), "<18> Case selection not based on this variable/these variables.");
}

TEST_F(SelectionTest, TypedCasidsInTheOrderTyped) {
  session_settings.screen[SCR_INTERACTION] = -1;
  // CD01 is case 3 and AB01 is case 1, so the list follows the typing order and is not sorted.
  io->input = {"CD01 AB01", ""};
  ASSERT_EQ(run("ANALYSE 1 CASES"), 0) << last_message();
  EXPECT_EQ(selected(), (Cases{3, 1}));
  // The prompt cancelled: the selection is off (turned off before asking).
  io->input = {"//"};
  EXPECT_EQ(run("ANALYSE 1 CASES"), 1);
  EXPECT_TRUE(selection_off());
}

TEST_F(SelectionTest, RollDrawsEveryCaseEquallyLikely) {
  // Expected draws from the same generator state: k = floor(u * 6) + 1.
  const auto seeds = output_line.random_seeds;
  Cases expected;
  for (int i = 0; i < 5; ++i) expected.push_back(static_cast<int>(std::floor(uniform_random() * 6.0)) + 1);
  // Working out the expected list has advanced the generator. The seeds must be put back before
  // the command runs, or it would draw the numbers that follow. As an example of the formula, u =
  // 0.5 gives floor(3.0) + 1 = case 4.
  output_line.random_seeds = seeds;
  ASSERT_EQ(run("ANALYSE 1 N=5 ROLL"), 0);
  EXPECT_EQ(selected(), expected);
}

TEST_F(SelectionTest, DrawTakesEachCaseOnceAfterTheWithCases) {
  fill(2, {6, 2});
  // The WITH= cases count towards N=: 6 and 2 come first in the order of the variable, and the
  // other 4 are drawn from the cases left.
  ASSERT_EQ(run("ANALYSE 1 N=6 DRAW WITH=2"), 0);
  Cases got = selected();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], 6);
  EXPECT_EQ(got[1], 2);
  EXPECT_EQ(std::set<std::int32_t>(got.begin(), got.end()), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(run("ANALYSE 1 N=3"), 0);  // N= alone draws without repeats
  got = selected();
  // A set drops repeats, so a size of 3 means three different cases were drawn.
  EXPECT_EQ(std::set<std::int32_t>(got.begin(), got.end()).size(), 3u);
}

struct MissvalCase {
  const char* line;
  std::vector<float> expected;
};

class MissvalTest : public SelectionTest, public ::testing::WithParamInterface<MissvalCase> {};

TEST_P(MissvalTest, ScreensEveryFetch) {
  ASSERT_EQ(run(GetParam().line), 0);
  EXPECT_EQ(case_selection.missval_active, 1);
  // Screening and a case list are separate states: MISSVAL sets its own flag and leaves the
  // selection flag at 0.
  EXPECT_EQ(case_selection.selection_in_force, 0);
  // The limit itself is kept by GREATER= and LESS=: GREATER=20 drops both 30s but not the 20, and
  // LESS=20 drops the three 10s. EXCLUDE drops nothing here because variable 1 has no -1.
  EXPECT_EQ(fetched(1), GetParam().expected);
}

// Variable 1 = 10 30 10 20 30 10.
INSTANTIATE_TEST_SUITE_P(Relations, MissvalTest,
                         ::testing::Values(MissvalCase{"MISSVAL VALUE=10", {30, 20, 30}},
                                           MissvalCase{"MISSVAL GREATER=20", {10, 10, 20, 10}},
                                           MissvalCase{"MISSVAL LESS=20", {30, 20, 30}},
                                           MissvalCase{"MISSVAL EXCLUDE", {10, 30, 10, 20, 30, 10}}));

TEST_F(SelectionTest, MissvalExcludeUsesTheReplacementValueWithinTolerance) {
  // The second value is 0.000005 away from -1 and counts as missing. The third is 0.0001 away,
  // outside the tolerance, and stays.
  fill(2, {-1.0f, -0.999995f, -0.9999f, 4.0f});
  ASSERT_EQ(run("MISSVAL EXCLUDE"), 0);
  EXPECT_EQ(fetched(2), (std::vector<float>{-0.9999f, 4.0f}));  // |x + 1| < 1.0E-5 dropped
}

TEST_F(SelectionTest, MissvalReplacesACaseListQuietlyAndAloneTurnsOff) {
  ASSERT_EQ(run("ANALYSE 1 START=2 END=4"), 0);
  // The output is emptied first, so the check that no message appears concerns the MISSVAL line
  // alone.
  io->output.clear();
  ASSERT_EQ(run("MISSVAL VALUE=30"), 0);
  EXPECT_FALSE(output_seen(">>> Selection turned off."));
  EXPECT_EQ(case_selection.selection_in_force, 0);
  EXPECT_EQ(get_string_variable(0), "MISSVAL VALUE=30");
  // Values from all six cases come back except the two 30s, which shows that the list 2 to 4 no
  // longer limits the fetch.
  EXPECT_EQ(fetched(1), (std::vector<float>{10, 10, 20, 10}));
  ASSERT_EQ(run("MISSVAL"), 0);
  EXPECT_TRUE(selection_off());
  // ANALYSE replaces the screening.
  ASSERT_EQ(run("MISSVAL VALUE=30"), 0);
  ASSERT_EQ(run("ANALYSE 1 END=2"), 0);
  EXPECT_EQ(case_selection.missval_active, 0);
  // The 30 of case 2 is back, so the screening for 30 has really ended and not just its flag.
  EXPECT_EQ(fetched(1), (std::vector<float>{10, 30}));
}

TEST_F(SelectionTest, PushMovesTheListedCasesToTheTop) {
  // Variable 2 holds the case numbers, so after PUSH it shows which old case stands in each place.
  fill(2, {1, 2, 3, 4, 5, 6});
  gvar({1, 3, 1, 2, 3, 1});
  ASSERT_EQ(run("ANALYSE 1 START=4 END=6"), 0);
  ASSERT_EQ(run("PUSH"), 0);
  EXPECT_TRUE(output_seen("Selected cases pushed to top of WA."));
  EXPECT_EQ(values(1), (std::vector<float>{20, 30, 10, 10, 30, 10}));
  EXPECT_EQ(values(2), (std::vector<float>{4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(work_area.casids[1], "CD02");
  EXPECT_EQ(work_area.casids[4], "AB01");
  // Casids and group codes must move along with the values, or a case would end up under another's
  // name and group.
  EXPECT_EQ(gvar_groups(), (Cases{2, 3, 1, 1, 3, 1}));
  // The list is renumbered to the new places 1 to 3. Left at 4 to 6 it would point at the
  // unselected cases.
  EXPECT_EQ(selected(), (Cases{1, 2, 3}));
  EXPECT_EQ(case_selection.selection_in_force, 1);
  EXPECT_EQ(fetched(2), (std::vector<float>{4, 5, 6}));
}

TEST_F(SelectionTest, PushOfRepeatedCasesLosesNoCase) {
  fill(2, {1, 2, 3, 4, 5, 6});
  gvar({1, 3, 1, 2, 3, 1});
  ASSERT_EQ(run("ANALYSE GROUP=(3,3)"), 0);
  // Each case is listed once per mention of its group, with its repeats side by side.
  EXPECT_EQ(selected(), (Cases{2, 2, 5, 5}));
  ASSERT_EQ(run("PUSH"), 0);
  // Cases 2 and 5 move once each; the rest follow in case order.
  EXPECT_EQ(values(2), (std::vector<float>{2, 5, 1, 3, 4, 6}));
  // Old case 2 is now in place 1 and old case 5 in place 2. The list keeps its repeats, so a fetch
  // gives the same values as before the push.
  EXPECT_EQ(selected(), (Cases{1, 1, 2, 2}));
  EXPECT_EQ(fetched(2), (std::vector<float>{2, 2, 5, 5}));
}

TEST_F(SelectionTest, LogicalVariableOfAnotherLength) {
  fill(2, {1, 0, 1});
  // No selection is active here, so the length 3 against 6 is reported as <76>. With a selection
  // on, the same kind of variable gives <18>, as in the table of bad selections.
  EXPECT_EQ(run("ANALYSE 1 LOGICAL_VAR=2"), 1);
  EXPECT_EQ(last_message(), "<76> variables have different lengths.");
  EXPECT_TRUE(selection_off());
}

TEST_F(SelectionTest, PushRefusals) {
  EXPECT_EQ(run("PUSH"), 1);
  EXPECT_EQ(last_message(), "<61> No case selection active.");
  ASSERT_EQ(run("MISSVAL VALUE=10"), 0);
  // MISSVAL screening has no list of cases to move, so PUSH treats it as no selection at all.
  EXPECT_EQ(run("PUSH"), 1);
  EXPECT_EQ(last_message(), "<61> No case selection active.");
  ASSERT_EQ(run("ANALYSE 1 END=3"), 0);
  fill(2, {1, 2});
  EXPECT_EQ(run("PUSH"), 1);
  EXPECT_EQ(last_message(), "<38> WA not rectangular.");
  // The refusal comes before any value is moved, so variable 1 keeps its order.
  EXPECT_EQ(values(1), (std::vector<float>{10, 30, 10, 20, 30, 10}));
}

TEST_F(SelectionTest, EmptyWaIsRefused) {
  for (int v = 1; v <= NVAR; ++v) set_var_entry(v, 0, 0, 0, 0);
  // The summary is rebuilt after the entries are cleared. Before that step it would still describe
  // the old data.
  refresh_wa_summary();
  // Even SETL alone, which would otherwise just turn the selection off, is refused when there is
  // no data.
  for (const char* line : {"ANALYSE 1 START=1", "PUSH", "MISSVAL VALUE=1", "SETL"}) {
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_EQ(last_message(), "<15> WA empty - no data.") << line;
  }
}

TEST_F(SelectionTest, NonRectangularWaIsWarnedAbout) {
  fill(2, {1, 2});
  // Unequal lengths bring only a warning here, while PUSH refuses them. The open end is taken from
  // variable 1, which gives cases 5 and 6 although variable 2 stops at 2.
  ASSERT_EQ(run("ANALYSE 1 START=5"), 0);
  EXPECT_TRUE(output_seen(">>> Warning: WA not rectangular."));
  EXPECT_EQ(selected(), (Cases{5, 6}));
}

TEST_F(SelectionTest, HelpOfEachCommandFitsTheScreen) {
  for (const char* line : {"?PUSH", "?SETL", "?ANALYSE", "?MISSVAL"}) {
    io->output.clear();
    // Asking for help returns 1 even though nothing went wrong, as the command itself is not
    // carried out.
    EXPECT_EQ(run(line), 1) << line;
    ASSERT_FALSE(io->output.empty()) << line;
    for (const auto& text : io->output) EXPECT_LE(text.size(), 80u) << text;
  }
  // The output is emptied at each turn of the loop, so this text and the next must come from the
  // last help shown, that of MISSVAL.
  EXPECT_TRUE(output_seen(" Only one case selection may be active at the same time."));
  EXPECT_TRUE(output_seen(" A case selection without option disactivates case selection"));
}

}  // namespace
}  // namespace kav
