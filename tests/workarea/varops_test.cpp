// DELETE, KEEP and PACK of variables, the deletion of cases, COPY, MOVE, SWAP, COMBINE, CUTOUT
// and CTRANS. Expected values are worked out by hand from the small work areas below.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/work_area.h"
#include "platform/platform.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "workarea/reorganise_fixture.h"

namespace kav {
namespace {

using Values = std::vector<float>;
using Cases = std::vector<std::int32_t>;

// Each value tells where it came from: 203 is case 3 of variable 2, wherever it ends up. This lets
// the tests see at once which cases and variables were moved or lost.
class VaropsTest : public testing::ReorganiseFixture {
 protected:
  // Variables 1..count of n cases: variable v holds 100 v + c at case c, casids c001, c002, ...
  static void grid(int count, int n) {
    // The casids are padded to three digits, so they all have the same length up to case 999.
    std::vector<std::string> ids;
    for (int c = 1; c <= n; ++c)
      ids.push_back("c" + std::string(c < 10 ? "00" : c < 100 ? "0" : "") + std::to_string(c));
    casids(ids);
    for (int v = 1; v <= count; ++v) {
      Values x;
      for (int c = 1; c <= n; ++c) x.push_back(static_cast<float>(100 * v + c));
      fill(v, x, "V" + std::to_string(v));
    }
  }
};

TEST_F(VaropsTest, DeleteCountsTheVariablesThatWereNotThere) {
  grid(4, 3);
  // Variable 5 does not exist. That is no error: the command still returns 0, deletes variable 3
  // and counts the other one separately.
  ASSERT_EQ(go("DELETE 3,5"), 0);
  EXPECT_FALSE(exists(3));
  EXPECT_TRUE(exists(4));
  EXPECT_TRUE(output_seen("1 deleted."));
  EXPECT_TRUE(output_seen("1 did not exist in WA."));
  EXPECT_TRUE(label(3).empty());
}

TEST_F(VaropsTest, DeleteNeedsItsOwnListOrForce) {
  grid(4, 3);
  // A current list alone is not enough for a bare DELETE, since it may stem from an earlier
  // command. FORCE is what lets the command use it.
  set_list({2});
  EXPECT_EQ(go("DELETE"), 1);
  EXPECT_EQ(last_message(), "<5> >>> Use explicit vlist or FORCE option. Command not done.");
  EXPECT_TRUE(exists(2));
  EXPECT_EQ(go("DELETE FORCE"), 0);
  EXPECT_FALSE(exists(2));
}

TEST_F(VaropsTest, DeleteZeroClearsEveryValueAndProtectedStays) {
  grid(3, 3);
  // Case 3000 lies far beyond the three cases of the variable. ZERO must clear the whole row, not
  // just the part that the length covers.
  writable_work_area().x(2, 3000) = 5.0f;
  // A negative length marks a protected variable, and its absolute value is still the number of
  // cases. The entry is written directly, so the summary has to be refreshed before the next
  // command relies on it.
  set_var_entry(3, -3, 0, 0, 2);
  refresh_wa_summary();
  ASSERT_EQ(go("DELETE 2,3 ZERO"), 0);
  EXPECT_EQ(work_area.x(2, 1), 0.0f);
  EXPECT_EQ(work_area.x(2, 3000), 0.0f);
  EXPECT_TRUE(exists(3));
  EXPECT_TRUE(message_seen("not deleted (protected)."));
}

TEST_F(VaropsTest, SecurityAsksUnlessNoquery) {
  grid(3, 3);
  session_settings.switch_words[8] = "O";
  // One prepared answer waits for the security question. The empty queue afterwards proves that
  // the question was asked. With NOQUERY there is no answer ready, and none is needed.
  io->answers.push_back(platform::Answer::no);
  ASSERT_EQ(go("DELETE 3"), 0);
  EXPECT_TRUE(exists(3));
  EXPECT_TRUE(io->answers.empty());
  EXPECT_TRUE(output_seen("0 deleted."));
  ASSERT_EQ(go("DELETE 3 NOQUERY"), 0);
  EXPECT_FALSE(exists(3));
}

TEST_F(VaropsTest, KeepLeavesTheDeletedListCurrent) {
  grid(9, 2);
  ASSERT_EQ(go("KEEP 2,7"), 0);
  // The current list ends up with the variables that were deleted, not with the two that were
  // kept.
  EXPECT_EQ(list(), (Cases{1, 3, 4, 5, 6, 8, 9}));
  for (int v = 1; v <= 9; ++v) EXPECT_EQ(exists(v), v == 2 || v == 7) << v;
}

TEST_F(VaropsTest, KeepOfAMissingVariableDeletesNothing) {
  grid(9, 2);
  // Variable 2 exists and 12 does not. The list is checked before the first deletion, because a
  // KEEP that ran on would remove nearly everything.
  EXPECT_EQ(go("KEEP 2,12"), 1);
  EXPECT_EQ(last_message(), "<23> KEEP not done.");
  for (int v = 1; v <= 9; ++v) EXPECT_TRUE(exists(v));
}

TEST_F(VaropsTest, PackMovesDownAndKeepsProtection) {
  fill(2, {1, 2}, "B");
  fill(5, {3, 4, 5}, "E");
  fill(9, {6}, "I");
  // The protected variable lies between the others, so it has to move from 5 to 2. Its minus sign
  // must go with it, or PACK would lift the protection.
  set_var_entry(5, -3, 0, 0, 2);
  refresh_wa_summary();
  ASSERT_EQ(go("PACK"), 0);
  EXPECT_EQ(result(0), 3);
  EXPECT_TRUE(output_seen("WA packed:"));
  EXPECT_EQ(label(1), "B");
  EXPECT_EQ(label(2), "E");
  EXPECT_EQ(label(3), "I");
  EXPECT_EQ(work_area.directory[2].length, -3);
  EXPECT_EQ(values(2), (Values{3, 4, 5}));
  EXPECT_EQ(values(3), (Values{6}));
  EXPECT_FALSE(exists(5));
  EXPECT_FALSE(exists(9));
}

TEST_F(VaropsTest, DeleteCasesOnceEachWithCasidsAndGroups) {
  grid(2, 10);
  gvar({1, 2, 1, 2, 1, 2, 1, 2, 1, 2});
  // Case 5 is named twice but counts once, so 8 of the 10 cases remain. Values, casids and GVAR
  // must all close up by the same cases, or they would no longer belong together.
  ASSERT_EQ(go("DELETE CASES=(2,5,5)"), 0);
  EXPECT_EQ(values(1), (Values{101, 103, 104, 106, 107, 108, 109, 110}));
  EXPECT_EQ(casid(2), "c003");
  EXPECT_EQ(casid(4), "c006");
  EXPECT_EQ(gvar_groups(), (Cases{1, 1, 2, 2, 1, 2, 1, 2}));
  EXPECT_TRUE(output_seen("Done."));
}

TEST_F(VaropsTest, KeepCasesKeepsOnlyTheNamedOnes) {
  grid(2, 10);
  // The order in which the cases are typed has no effect: they stay in their old order, 2 before
  // 5.
  ASSERT_EQ(go("KEEP CASES=(5,2)"), 0);
  EXPECT_EQ(values(2), (Values{202, 205}));
  EXPECT_EQ(casid(1), "c002");
  EXPECT_EQ(casid(2), "c005");
}

TEST_F(VaropsTest, ShortVariableLosesOnlyTheCasesItHas) {
  grid(2, 10);
  fill(3, {1, 2, 3, 4, 5});
  // Case 9 does not exist in variable 3, so that variable loses only case 2 and ends with four
  // values, while the long ones end with eight.
  ASSERT_EQ(go("DELETE CASES=(2,9)"), 0);
  EXPECT_EQ(values(3), (Values{1, 3, 4, 5}));
  EXPECT_EQ(values(1).size(), 8u);
}

struct ConditionCase {
  const char* line;
  Values kept;  // variable 1 afterwards
};
// With two variables, one match is enough: above 10 are cases 2 and 3 of variable 4 and cases 1
// and 3 of variable 5, so only case 4 is left. AND asks for both, which only case 3 meets. KEEP
// turns the choice round and leaves the cases that match.
class ConditionTest : public VaropsTest, public ::testing::WithParamInterface<ConditionCase> {};

// Variable 4 = 5, 12, 20, 8 and variable 5 = 11, 3, 30, 9 over cases 1..4 (variable 1 = 1..4).
TEST_P(ConditionTest, DeletesTheCasesThatMeetIt) {
  fill(1, {1, 2, 3, 4});
  fill(4, {5, 12, 20, 8});
  fill(5, {11, 3, 30, 9});
  ASSERT_EQ(go(GetParam().line), 0);
  EXPECT_EQ(values(1), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Conditions, ConditionTest,
                         ::testing::Values(ConditionCase{"DELETE 4 CASES IF>10", {1, 4}},
                                           ConditionCase{"DELETE 4,5 CASES IF>10", {4}},
                                           ConditionCase{"DELETE 4,5 CASES IF>10 AND", {1, 2, 4}},
                                           ConditionCase{"DELETE 4 CASES IF<10", {2, 3}},
                                           ConditionCase{"DELETE 4 CASES IF=12", {1, 3, 4}},
                                           ConditionCase{"DELETE 4 CASES IF=11 FUZZ=1", {1, 3, 4}},
                                           ConditionCase{"DELETE 4 CASES IF~12", {2}},
                                           ConditionCase{"KEEP 4 CASES IF>10", {2, 3}}));

TEST_F(VaropsTest, CaseDeletionRefusals) {
  grid(2, 10);
  EXPECT_EQ(go("DELETE CASES IF=3"), 1);
  EXPECT_EQ(last_message(), "<error> Explicit vlist required for IF.");
  // Both numbers lie just outside the valid range of 1 to 10.
  EXPECT_EQ(go("DELETE CASES=(0,11)"), 1);
  EXPECT_TRUE(output_seen("Invalid ("));
  EXPECT_EQ(last_message(), "<5> Incorrect case=#cas reference");
  EXPECT_EQ(go("DELETE GROUP=(2)"), 1);
  EXPECT_EQ(last_message(), "<57> No GVAR stored.");
  // A single protected variable blocks the deletion of cases for the whole work area, because
  // closing up the cases would change every variable that has them.
  set_var_entry(2, -10, 0, 0, 2);
  refresh_wa_summary();
  EXPECT_EQ(go("DELETE CASES=(1)"), 1);
  EXPECT_EQ(last_message(), "<45> WA is protected.");
  EXPECT_EQ(values(1).size(), 10u);
}

TEST_F(VaropsTest, DeleteGroupShortensTheGvar) {
  grid(1, 6);
  gvar({1, 2, 2, 3, 2, 1});
  // Group 2 is named twice and still counts once. Cases 2, 3 and 5 belong to it, and their entries
  // leave the GVAR as well.
  ASSERT_EQ(go("DELETE GROUP=(2,2)"), 0);
  EXPECT_EQ(values(1), (Values{101, 104, 106}));
  EXPECT_EQ(gvar_groups(), (Cases{1, 3, 1}));
}

// A GVAR shorter than the data loses only the deleted cases it covers: it does not grow.
TEST_F(VaropsTest, ShortGvarDoesNotGrow) {
  grid(1, 6);
  // This GVAR covers cases 1 to 3. Of the deleted cases only 2 lies within it, so it goes from
  // three entries to two.
  gvar({4, 5, 6});
  ASSERT_EQ(go("DELETE CASES=(2,5)"), 0);
  EXPECT_EQ(gvar_groups(), (Cases{4, 6}));
}

TEST_F(VaropsTest, AVariableWithoutCasesLeftIsFreed) {
  fill(1, {1, 2, 3, 4});
  fill(2, {7, 8});
  // Variable 2 has only the two cases that go. It gives up its place instead of staying behind
  // with a length of 0.
  ASSERT_EQ(go("DELETE CASES=(1,2)"), 0);
  EXPECT_FALSE(exists(2));
  EXPECT_TRUE(output_seen(" removed, no cases left."));
  EXPECT_EQ(values(1), (Values{3, 4}));
}

TEST_F(VaropsTest, CopyMoveAndSwap) {
  grid(3, 4);
  fill(7, {9});
  ASSERT_EQ(go("COPY 3,7"), 0);
  EXPECT_TRUE(output_seen(">>> Warning: var#   7 overwritten."));
  EXPECT_EQ(values(7), (Values{301, 302, 303, 304}));
  EXPECT_EQ(label(7), "V3");
  // Without a target, COPY takes the first free variable. Variables 1, 2, 3 and 7 are in use, so
  // it is 4, and the result reports that number.
  ASSERT_EQ(go("COPY 3"), 0);
  EXPECT_EQ(result(0), 4);
  // Source and target are the same here. A move that copied and then cleared its source would wipe
  // out the data.
  ASSERT_EQ(go("MOVE 2,2"), 0);
  EXPECT_EQ(values(2), (Values{201, 202, 203, 204}));
  ASSERT_EQ(go("MOVE 2,9"), 0);
  EXPECT_FALSE(exists(2));
  EXPECT_EQ(label(9), "V2");
  EXPECT_EQ(values(9), (Values{201, 202, 203, 204}));
  // The lengths differ, 4 against 2, so SWAP has to exchange the directory entries and labels
  // along with the values.
  fill(5, {1, 2});
  ASSERT_EQ(go("SWAP 1,5"), 0);
  EXPECT_EQ(values(1), (Values{1, 2}));
  EXPECT_EQ(values(5), (Values{101, 102, 103, 104}));
  EXPECT_EQ(label(5), "V1");
  EXPECT_EQ(go("SWAP 1"), 1);
  EXPECT_EQ(last_message(), "<27> SWAP requires two variables.");
  session_settings.switch_words[8] = "M";
  EXPECT_EQ(go("COPY 3,7"), 1);
  EXPECT_TRUE(message_seen("<65> Security: Can't overwrite var#"));
}

TEST_F(VaropsTest, CombineStacksAndRefusesOverMcas) {
  Values a(10, 1.0f);
  Values b(15, 2.0f);
  fill(1, a, "A");
  fill(2, b, "B");
  // With two variables the second is also the target. The values of A come first and B's own
  // follow from case 11, so B must not be overwritten before it has been read.
  ASSERT_EQ(go("COMBINE 1,2"), 0);
  EXPECT_TRUE(output_seen("   10 cases from v1 and   15 cases from v2 -->   25 cases "));
  EXPECT_EQ(values(2).size(), 25u);
  EXPECT_EQ(values(2)[9], 1.0f);
  EXPECT_EQ(values(2)[10], 2.0f);
  EXPECT_EQ(label(2), "trans");
  EXPECT_EQ(descriptor(2).substr(0, 11), "A       &B ");
  ASSERT_EQ(go("COMBINE 1,1,6"), 0);
  EXPECT_TRUE(exists(6));  // a third target is a variable of type 1
  // Together these make 3500 cases, more than a variable can hold. The refusal comes before the
  // target is written, so variable 4 keeps its 1500.
  fill(3, Values(2000, 1.0f));
  fill(4, Values(1500, 1.0f));
  EXPECT_EQ(go("COMBINE 3,4"), 1);
  EXPECT_EQ(last_message(), "<83> variable to be constructed exceeds mcas");
  EXPECT_EQ(values(4).size(), 1500u);
  EXPECT_EQ(session_switches.suppress_case_note, 0);
}

TEST_F(VaropsTest, CutoutIntoAnotherVariableAndInPlace) {
  grid(4, 30);
  // Both ends belong to the piece: 20 - 11 + 1 = 10 values, from 411 to 420.
  ASSERT_EQ(go("CUTOUT 4,9 START=11 END=20"), 0);
  EXPECT_EQ(values(9).size(), 10u);
  EXPECT_EQ(values(9)[0], 411.0f);
  EXPECT_EQ(values(9)[9], 420.0f);
  EXPECT_EQ(descriptor(9).substr(45, 3), "*t*");
  // The command line gets 22 columns of the descriptor, from 23 up to the mark at 45. Here 21
  // characters of it fit, followed by a blank.
  EXPECT_EQ(descriptor(9).substr(23, 22), "CUTOUT 4,9 START=11 E ");
  ASSERT_EQ(go("CUTOUT 4 START=11 END=20"), 0);
  EXPECT_EQ(values(4).size(), 10u);
  EXPECT_EQ(go("CUTOUT 3 START=11 END=31"), 1);  // past the 30 values of variable 3
  EXPECT_EQ(values(3).size(), 30u);
}

TEST_F(VaropsTest, CutoutCasesRenumbersTheRest) {
  grid(1, 6);
  // The casids of cases 3 to 5 move to the top, and from case 4 to the last one, 3000, each place
  // gets its own number in four digits. The variable keeps its length of six.
  ASSERT_EQ(go("CUTOUT CASES START=3 END=5"), 0);
  EXPECT_EQ(casid(1), "c003");
  EXPECT_EQ(casid(3), "c005");
  EXPECT_EQ(casid(4), "0004");
  EXPECT_EQ(casid(3000), "3000");
  EXPECT_EQ(values(1).size(), 6u);
}

TEST_F(VaropsTest, CtransGathersOneCaseOfATie) {
  grid(4, 6);
  writable_work_area().directory[2].tie = 2;
  writable_work_area().directory[4].tie = 2;
  // The tie selects variables 2 and 4, and their values at case 5 become cases 1 and 2 of variable
  // 20. The label is built from the casid of that case.
  ASSERT_EQ(go("CTRANS 20 CASE=5 TIE=2"), 0);
  EXPECT_EQ(values(20), (Values{205, 405}));
  EXPECT_EQ(label(20), "c005-t-");
  EXPECT_EQ(descriptor(20).substr(0, 14), "c005case-trans");
  EXPECT_EQ(descriptor(20).substr(45, 3), "*t*");
  // START and END give a range of variables here, not of cases.
  ASSERT_EQ(go("CTRANS 21 CASE=2 START=2 END=3"), 0);
  EXPECT_EQ(values(21), (Values{202, 302}));
  // A variable without a value at the case gives none: variable 5 has two values only.
  fill(5, {1, 2});
  ASSERT_EQ(go("CTRANS 21 CASE=3 START=3 END=5"), 0);
  EXPECT_EQ(values(21), (Values{303, 403}));
  EXPECT_EQ(go("CTRANS 22 CASE=3001"), 1);
  EXPECT_FALSE(exists(22));
}

TEST_F(VaropsTest, EmptyWorkAreaRefusesButHelpWorks) {
  EXPECT_EQ(go("DELETE 1"), 1);
  EXPECT_EQ(last_message(), "<15> WA empty - no data.");
  session_settings.help_settings = 0;
  EXPECT_EQ(go("?PACK"), 1);
  EXPECT_TRUE(output_seen(" PACK    (packs the whole WA)"));
}

}  // namespace
}  // namespace kav
