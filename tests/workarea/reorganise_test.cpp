// CHECK, SELECT, SELMANAGER, TRANSPOSE, RESHAPE, MATCH and the multi-key index sort of SORT.
// Expected values are worked out by hand (transposes and splits as R's t() and split() give them).
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/command_queue.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "workarea/reorganise_fixture.h"
#include "workarea/sort_switch.h"

namespace kav {
namespace {

using Values = std::vector<float>;
using Ints = std::vector<std::int32_t>;

// Checks the commands that rearrange or inspect the whole work area. A test fills a few short
// variables, adds casids or a grouping variable where needed, and runs command lines through go,
// which resets the options first so that nothing carries over from the command before. It then
// reads back the values, the names and the result variables $0, $1 and so on. Refusals are tested
// along with the data they must leave untouched. The multi-key sort is called directly at the end,
// without a command line.
class ReorganiseTest : public testing::ReorganiseFixture {};

TEST_F(ReorganiseTest, CodesAreTruncatedAndStored) {
  fill(1, {5, 5, 5, 5});
  // Variable 2 is left free on purpose, because the codes go into that gap. 2.7 is cut to 2, so
  // the values count as 2, 1, 2, 1 and give two codes, stored in rising order.
  fill(3, {2.7f, 1, 2, 1});
  ASSERT_EQ(go("CHECK 3 CODES"), 0);
  EXPECT_EQ(values(2), (Values{1, 2}));
  EXPECT_EQ(label(2), "CODES");
  EXPECT_EQ(result(0), 2);
  EXPECT_EQ(result(1), 2);
  EXPECT_EQ(result(2), 1);
  EXPECT_TRUE(output_seen("Distinct codes"));
}

TEST_F(ReorganiseTest, MoreThanMcasCodesStoreNothing) {
  Values a;
  Values b;
  // The two variables share no value, so together they bring 4000 distinct codes, 2000 from each.
  for (int c = 1; c <= 2000; ++c) {
    a.push_back(static_cast<float>(c));
    b.push_back(static_cast<float>(c + 2000));
  }
  fill(1, a);
  fill(2, b);
  EXPECT_EQ(go("CHECK 1,2 CODES"), 1);
  EXPECT_EQ(last_message(), "<83> More than MCAS codes");
  // Variable 3 would be the next free place; it must still be empty after the refusal.
  EXPECT_FALSE(exists(3));
}

// One comparison of variable 2 with the fixed values 1, 2, 3, 4. $0 is a flag, not a count: two
// differences also give 1. A difference equal to SMALL is tolerated, so with SMALL=0.5 the pair 2
// and 2.5 passes and 4 against 5 is the one counted. Different lengths set the flag too, while the
// command itself still returns 0.
struct DifferenceCase {
  const char* line;
  Values second;
  int result0;
  const char* seen;
};
class DifferenceTest : public ReorganiseTest, public ::testing::WithParamInterface<DifferenceCase> {};

TEST_P(DifferenceTest, ComparesTwoVariables) {
  fill(1, {1, 2, 3, 4});
  fill(2, GetParam().second);
  ASSERT_EQ(go(GetParam().line), 0);
  EXPECT_EQ(result(0), GetParam().result0);
  EXPECT_TRUE(output_seen(GetParam().seen)) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Differences, DifferenceTest,
    ::testing::Values(
        DifferenceCase{"CHECK 1,2 DIFFERENCES", {1, 2, 3, 4}, 0, "Variables are identical"},
        DifferenceCase{"CHECK 1,2 DIFFERENCES", {1, 2.5f, 3, 5}, 1, "# of differences=   2"},
        DifferenceCase{"CHECK 1,2 DIFFERENCES SMALL=0.5", {1, 2.5f, 3, 5}, 1, "# of differences=   1"},
        DifferenceCase{"CHECK 1,2 DIFFERENCES", {1, 2, 3}, 1, "Variables have different length."}));

TEST_F(ReorganiseTest, VarianceFlagsAConstantVariable) {
  for (int v = 1; v <= 5; ++v) fill(v, {1.0f * v, 2.0f * v, 3.0f});
  // Variable 4 is overwritten with a constant, which makes it the one variable the check should
  // flag.
  fill(4, {7, 7, 7});
  ASSERT_EQ(go("CHECK 1-5 VARIANCE"), 0);
  EXPECT_EQ(result(0), 1);
  EXPECT_EQ(result(1), -1);
  EXPECT_TRUE(output_seen(": insufficient variance, min="));
}

TEST_F(ReorganiseTest, CleanupQueuesDeleteAndPack) {
  for (int v = 1; v <= 5; ++v) fill(v, {1.0f * v, 2.0f * v, 3.0f});
  fill(4, {7, 7, 7});
  // The count is taken before the command, so the check further down does not depend on what was
  // queued earlier.
  const int queued = command_history.queued_count;
  ASSERT_EQ(go("CHECK 1-5 VARIANCE CLEANUP"), 0);
  EXPECT_TRUE(output_seen("Cleaning up WA..."));
  // The flagged variable is left in the list, and the two clean-up commands, delete and pack, are
  // waiting in the queue.
  EXPECT_EQ(list(), (Ints{4}));
  EXPECT_EQ(command_history.queued_count, queued + 2);
}

TEST_F(ReorganiseTest, ValidNOfCases) {
  fill(1, {-1, 1, -1});
  fill(2, {-1, 2, 5});
  fill(3, {-1, 3, -1});
  fill(4, {4, 4, 4});
  fill(5, {5, -1, 5});
  // Valid values per case: 2, 4, 3; fewer than 3 only in case 1.
  ASSERT_EQ(go("CHECK 1-5 NMIN CASES N=3 MISS=-1"), 0);
  // The check by cases puts its one flagged case in $1 and -1 in $0; the variance check above has
  // it the other way round.
  EXPECT_EQ(result(0), -1);
  EXPECT_EQ(result(1), 1);
  ASSERT_EQ(go("CHECK 1-5 NMIN CASES N=3 MISS=-1 CLEANUP"), 0);
  // The clean-up removes case 1 from variables that had a valid value there too, so variable 4
  // shrinks from three cases to two.
  EXPECT_EQ(values(4), (Values{4, 4}));
}

TEST_F(ReorganiseTest, DataRangeListsEveryValueOutside) {
  // The bounds belong to the range: 0 and 10 pass, while -1 and 11 are the two values reported.
  fill(3, {-1, 5, 11, 10, 0});
  casids({"a", "b", "c", "d", "e"});
  ASSERT_EQ(go("CHECK 3 DATA RANGE=(0,10)"), 0);
  EXPECT_EQ(result(0), 2);
  EXPECT_TRUE(output_seen("End scan            2 diagnostics."));
}

TEST_F(ReorganiseTest, LabelsAndCasids) {
  fill(1, {1, 2, 3}, "SAME");
  fill(2, {1, 2, 3}, "SAME");
  fill(3, {1, 2, 3});
  writable_work_area().labels[3].clear();
  casids({"A", "B", "A"});
  ASSERT_EQ(go("CHECK LABELS"), 0);
  EXPECT_EQ(result(0), 2);  // one duplicate pair, one blank label
  // The check reports the duplicate and leaves both labels as they are.
  EXPECT_EQ(label(1), "SAME");
  ASSERT_EQ(go("CHECK CASIDS"), 0);
  EXPECT_EQ(result(0), 1);
  EXPECT_TRUE(output_seen(": duplicate casid# "));
}

TEST_F(ReorganiseTest, ReportNeedsAPrintFile) {
  fill(1, {1, 2});
  EXPECT_EQ(go("CHECK LABELS REPORT"), 1);
  EXPECT_EQ(last_message(), "<25> No print file open.");
}

TEST_F(ReorganiseTest, IncompleteDocumentation) {
  // Both variables have a label and a descriptor; the "*s*" mark at the end of this one makes it
  // count as incomplete.
  fill(1, {1, 2}, "A", "standardized                                 *s*");
  fill(2, {1, 2}, "B", "fine");
  ASSERT_EQ(go("CHECK"), 0);
  EXPECT_EQ(result(0), 1);
}

TEST_F(ReorganiseTest, SelectKeepsTheSelectedCases) {
  Values a;
  std::vector<std::string> ids;
  Ints groups;
  for (int c = 1; c <= 20; ++c) {
    a.push_back(static_cast<float>(c));
    ids.push_back("k" + std::to_string(c));
    groups.push_back(c % 3);
  }
  fill(1, a);
  fill(2, a);
  casids(ids);
  gvar(groups);
  // The selection comes from an earlier command and stays active, so SELECT needs no range of its
  // own. It cuts variable 2 as well, although ANALYSE named just variable 1.
  ASSERT_EQ(go("ANALYSE 1 START=11 END=20"), 0);
  ASSERT_EQ(go("SELECT"), 0);
  EXPECT_TRUE(output_seen("WA contains now 10 cases"));
  EXPECT_EQ(values(2)[0], 11.0f);
  EXPECT_EQ(values(2).size(), 10u);
  EXPECT_EQ(casid(1), "k11");
  // Case 11 is now the first case and brings its own group along: 11 % 3 = 2.
  EXPECT_EQ(gvar_groups()[0], 2);
  EXPECT_EQ(result(0), 10);
  EXPECT_EQ(result(1), 20);
  // The chosen cases are now the whole work area, so the selection is switched off and a second
  // SELECT has nothing to work on.
  EXPECT_TRUE(selection_off());
  EXPECT_EQ(go("SELECT"), 1);
  EXPECT_EQ(last_message(), "<61> No active selection.");
}

TEST_F(ReorganiseTest, SelmanagerSavesTheSelection) {
  fill(1, {1, 2, 3, 4, 5});
  fill(2, {0, 1, 0, 1, 0});
  ASSERT_EQ(go("ANALYSE 1 LOGICAL_VAR=2"), 0);
  // LOGICAL stores a 0/1 indicator with one entry for each of the five cases, in the free variable
  // 3. Without it the numbers of the selected cases are stored, here 2 and 4.
  ASSERT_EQ(go("SELMANAGER LOGICAL"), 0);
  EXPECT_EQ(values(3), (Values{0, 1, 0, 1, 0}));
  EXPECT_EQ(label(3), "SelIndL");
  ASSERT_EQ(go("SELMANAGER VAR=10"), 0);
  EXPECT_EQ(values(10), (Values{2, 4}));
  EXPECT_EQ(label(10), "SelInd");
  // Unlike SELECT, SELMANAGER leaves the selection active, which is why the second call above
  // could still use it.
  EXPECT_FALSE(selection_off());
}

TEST_F(ReorganiseTest, TransposeExchangesCasesAndVariables) {
  // t() of the 5 x 3 matrix with columns (1..5), (6..10), (11..15).
  fill(1, {1, 2, 3, 4, 5}, "ALPHA");
  fill(2, {6, 7, 8, 9, 10}, "BETA");
  fill(3, {11, 12, 13, 14, 15}, "GAMMA");
  casids({"c001", "c002", "c003", "c004", "c005"});
  ASSERT_EQ(go("TRANSPOSE"), 0);
  EXPECT_TRUE(output_seen("WA transposed."));
  // New variable v is old case v: for v = 2 the values are 2, 7 and 12.
  for (int v = 1; v <= 5; ++v) EXPECT_EQ(values(v), (Values{1.0f * v, 5.0f + v, 10.0f + v})) << v;
  EXPECT_FALSE(exists(6));
  EXPECT_EQ(label(2), "c002");
  EXPECT_EQ(descriptor(2).substr(0, 20), "c002 * transposed * ");
  // Labels and casids change places as well. "BETA" fills the 4 bytes of a casid exactly, so the
  // second TRANSPOSE can give it back whole; "ALPHA" is too long for that.
  EXPECT_EQ(casid(2), "BETA");
  EXPECT_EQ(work_area.gvar_length, 0);
  ASSERT_EQ(go("TRANSPOSE"), 0);
  EXPECT_EQ(values(2), (Values{6, 7, 8, 9, 10}));
  EXPECT_EQ(casid(2), "c002");
  EXPECT_EQ(label(2), "BETA");
}

TEST_F(ReorganiseTest, TransposeRefusals) {
  fill(1, Values(101, 1.0f));
  EXPECT_EQ(go("TRANSPOSE"), 1);
  EXPECT_EQ(last_message(), "<64> Cannot transpose. More than  100 cases");
  // Removing one case brings the length down to the limit of 100, so the next refusal has a
  // different cause: variable 3 is filled while 2 is empty, which leaves a gap.
  ASSERT_EQ(go("DELETE CASES=(1)"), 0);
  fill(3, Values(100, 2.0f));
  EXPECT_EQ(go("TRANSPOSE"), 1);
  EXPECT_EQ(last_message(), "<64> Cannot transpose, WA not packed.");
}

TEST_F(ReorganiseTest, ReshapeByGroups) {
  // split(A, g) with g = 2,1,2,1,1,2: group 1 = cases 2, 4, 5; group 2 = cases 1, 3, 6.
  fill(1, {1, 2, 3, 4, 5, 6}, "A");
  fill(2, {11, 12, 13, 14, 15, 16}, "B");
  gvar({2, 1, 2, 1, 1, 2});
  ASSERT_EQ(go("RESHAPE 1,2 BYGROUPS"), 0);
  EXPECT_TRUE(output_seen("WA reshaped. GVAR dropped."));
  // Results are laid out group by group: A and B of group 1 go to variables 1 and 2, A and B of
  // group 2 to 3 and 4. Cases keep their order within a group.
  EXPECT_EQ(values(1), (Values{2, 4, 5}));
  EXPECT_EQ(values(2), (Values{12, 14, 15}));
  EXPECT_EQ(values(3), (Values{1, 3, 6}));
  EXPECT_EQ(values(4), (Values{11, 13, 16}));
  EXPECT_EQ(label(1), "A_1");
  EXPECT_EQ(label(4), "B_2");
  EXPECT_EQ(std::string(work_area.descriptors[3].trimmed()), "(2)");
  EXPECT_EQ(work_area.directory[3].tie, 2);
  EXPECT_EQ(work_area.gvar_length, 0);
}

TEST_F(ReorganiseTest, ReshapeRefusesWithoutRoom) {
  for (int v = 1; v <= 50; ++v) fill(v, {1, 2, 3});
  gvar({1, 2, 3});
  EXPECT_EQ(go("RESHAPE 1-50 BYGROUPS"), 1);
  EXPECT_EQ(last_message(), "<36> Not enough free variable locations.");
  // GVAR is dropped by a successful RESHAPE, so its length of 3 shows that the refusal came before
  // any change.
  EXPECT_EQ(work_area.gvar_length, 3);
  fill(60, {1, 2, 3});
  EXPECT_EQ(go("RESHAPE 1-2 BYGROUPS"), 1);  // the copies would go to 3-6, which hold variables
  EXPECT_EQ(last_message(), "<36> The group copies would overwrite variables 3-6.");
  EXPECT_EQ(values(3), (Values{1, 2, 3}));
}

TEST_F(ReorganiseTest, ReshapeNamesTheVariablesItWouldOverwrite) {
  // Two groups: the copies of 1-4 go to 5-8; of three groups, the copies of 1-2 go to 3-6.
  struct Case {
    // The variables that exist beforehand. Together with the group count they decide which target
    // places are taken.
    std::vector<int> filled;
    const char* line;
    Values groups;
    const char* message;
  };
  // Neighbouring numbers are joined into ranges, and four entries are named before "and more". In
  // the last case ten groups of two variables would fill 3-20, where 15, 17 and 19-20 are taken as
  // well but go unnamed.
  const std::vector<Case> cases{
      {{1, 2, 3, 4, 5, 6},
       "RESHAPE 1-4 BYGROUPS",
       {1, 2, 1},
       "<36> The group copies would overwrite variables 5-6."},
      {{1, 2, 4, 6},
       "RESHAPE 1-2 BYGROUPS",
       {1, 2, 3},
       "<36> The group copies would overwrite variables 4, 6."},
      {{1, 2, 3, 4, 6, 7, 8, 10, 11, 13, 15, 17, 19, 20},
       "RESHAPE 1-2 BYGROUPS",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "<36> The group copies would overwrite variables 3-4, 6-8, 10-11, 13 and more."},
  };
  for (const Case& c : cases) {
    // The cases share one work area, so the directory is emptied first; a variable left by the
    // previous case would show up in the message.
    for (int v = 1; v <= NVAR; ++v) set_var_entry(v, 0, 0, 0, 0);
    // Each variable holds its own number in as many cases as GVAR has entries. Data copied over
    // another variable would therefore show where it came from.
    for (const int v : c.filled) fill(v, Values(c.groups.size(), static_cast<float>(v)));
    std::vector<std::int32_t> g(c.groups.begin(), c.groups.end());
    gvar(g);
    EXPECT_EQ(go(c.line), 1) << c.line;
    EXPECT_EQ(last_message(), c.message) << c.line;
    for (const int v : c.filled) EXPECT_EQ(values(v), Values(c.groups.size(), static_cast<float>(v)));
    EXPECT_EQ(work_area.gvar_length, static_cast<int>(c.groups.size()));
  }
}

// One matching: m goes into variable 3, and entry i of m names the old case that becomes case i.
// {3, 1, 2} turns 10, 20, 30 into 30, 10, 20. For {1, 1, 2} the repeated case is removed by
// default, kept with NOCHECK, and summed with AGGREGATE, so 10 + 10 gives 20 beside the 20 of case
// 2. In {2, 0, 5} neither 0 nor 5 is an existing case, which leaves 20 alone.
struct MatchCase {
  const char* line;
  Values m;
  Values a;  // the first variable afterwards
  const char* seen;
};
class MatchTest : public ReorganiseTest, public ::testing::WithParamInterface<MatchCase> {};

// a = 10, 20, 30 (a[m] in R for the plain forms).
TEST_P(MatchTest, RearrangesByTheMatchingVariable) {
  fill(1, {10, 20, 30});
  fill(2, {1, 2, 3});
  fill(3, GetParam().m);
  casids({"x1", "x2", "x3"});
  ASSERT_EQ(go(GetParam().line), 0);
  EXPECT_EQ(values(1), GetParam().a);
  EXPECT_TRUE(output_seen(GetParam().seen)) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Matches, MatchTest,
    ::testing::Values(
        MatchCase{"MATCH 1,2 BY=3 SORT", {3, 1, 2}, {30, 10, 20}, "All variables matched."},
        MatchCase{"MATCH 1,2 BY=3 SORT", {1, 1, 2}, {10, 20}, ">>>    1 duplicates will be removed"},
        MatchCase{"MATCH 1,2 BY=3 SORT NOCHECK", {1, 1, 2}, {10, 10, 20}, "Casids changed."},
        MatchCase{"MATCH 1,2 BY=3 SORT AGGREGATE", {1, 1, 2}, {20, 20}, "duplicates will be aggregated"},
        MatchCase{"MATCH 1,2 BY=3 SORT", {2, 0, 5}, {20}, ">>> Match case #   3 Cannot be matched to#   5"}));

TEST_F(ReorganiseTest, MatchMovesCasidsAndACoveringGvar) {
  fill(1, {10, 20, 30});
  fill(2, {3, 1, 2});
  casids({"x1", "x2", "x3"});
  // The groups cover all three cases, so they can be moved with the same order as the casids: 7,
  // 8, 9 becomes 9, 7, 8.
  gvar({7, 8, 9});
  ASSERT_EQ(go("MATCH 1 BY=2 SORT"), 0);
  EXPECT_EQ(casid(1), "x3");
  EXPECT_EQ(gvar_groups(), (Ints{9, 7, 8}));
  EXPECT_TRUE(output_seen("Casids and GVAR changed."));
  EXPECT_EQ(result(0), 3);
}

TEST_F(ReorganiseTest, MatchWithNothingToMatchKeepsTheData) {
  fill(1, {10, 20, 30});
  // None of 0, 7 and 9 is a case number from 1 to 3. The command must fail before touching the
  // data, since going on would leave no cases.
  fill(2, {0, 7, 9});
  EXPECT_EQ(go("MATCH 1 BY=2 SORT"), 1);
  EXPECT_EQ(values(1), (Values{10, 20, 30}));
}

// Keys lie one after the other, not item by item: {2, 1, 2, 5, 9, 4} for three items means first
// keys 2, 1, 2 and second keys 5, 9, 4. Direction 0 sorts upwards: item 2 has the smallest first
// key, then item 3 goes before item 1 because 4 < 5. Direction 1 sorts downwards. The expected
// order holds item numbers from 1.
struct MultikeyCase {
  std::vector<float> keys;  // key 1 of items 1..n, then key 2
  int direction;
  Ints order;
};
class MultikeyTest : public ::testing::TestWithParam<MultikeyCase> {};

TEST_P(MultikeyTest, SortsByTheKeysInTurn) {
  const MultikeyCase& p = GetParam();
  // The number of items comes from the expected order, so keys must hold twice as many values. The
  // index is sized before the call because the sort receives just a pointer to it.
  const int n = static_cast<int>(p.order.size());
  Ints index(static_cast<std::size_t>(n));
  sort_index_multikey(n, 2, n, p.keys.data(), p.direction, index.data());
  // Items with equal keys need not keep their order: in the last case items 2 and 3 agree in both
  // keys, yet 3 is expected first.
  EXPECT_EQ(index, p.order);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MultikeyTest,
    ::testing::Values(MultikeyCase{{2, 1, 2, 5, 9, 4}, 0, {2, 3, 1}},
                      MultikeyCase{{2, 1, 2, 5, 9, 4}, 1, {1, 3, 2}},
                      // First keys within 1.0E-4, the earlier not greater: the second key decides.
                      MultikeyCase{{1.0f, 1.00005f, 5, 4}, 0, {2, 1}},
                      // The earlier first key greater by that amount: exchanged whatever the second.
                      MultikeyCase{{1.00005f, 1.0f, 4, 5}, 0, {2, 1}},
                      MultikeyCase{{3, 3, 3, 3, 2, 1, 1, 2}, 0, {3, 2, 1, 4}}));

}  // namespace
}  // namespace kav
