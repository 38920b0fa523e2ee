// GVAR NAME, CHECK, RENUMBER, RECODE, GINFO and MEMBERS on small GVARs whose results were worked
// out by hand.
#include "workarea/gvar_groups.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/substitution.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Groups = std::vector<std::int32_t>;

// Four cases cover the kinds of group the commands tell apart: the number 0, which stands for no
// group, group 3 with two members, and group 7 with one. Variable 1 holds the same numbers.
class GvarGroupsTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    fill(1, {0, 3, 7, 3});
    casids({"c1", "c2", "c3", "c4"});
    gvar({0, 3, 7, 3});
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int g = 1; g <= work_area.group_label_count; ++g)
      out.emplace_back(work_area.group_labels[g].trimmed());
    return out;
  }
};

TEST_F(GvarGroupsTest, SortedIds) {
  std::array<std::int32_t, MCAS + 1> ids{};
  int k = 0;
  ASSERT_EQ(sorted_group_ids(k, ids), 0);
  // The ids stand in elements 1 to k; element 0 is not part of the result. Group 0 counts as an
  // id, and the repeated 3 appears once, so k is 3.
  EXPECT_EQ(Groups(ids.begin() + 1, ids.begin() + 1 + k), (Groups{0, 3, 7}));
}

TEST_F(GvarGroupsTest, NameGivesEarlierGroupsTheirDefaultText) {
  // Names are kept by group number in one list from 1 up, so naming group 3 makes the list three
  // long. The places before it need a text even though the GVAR has no groups 1 and 2.
  ASSERT_EQ(run("GVAR NAME GROUP=3 \"Third\""), 0) << last_message();
  EXPECT_EQ(names(), (std::vector<std::string>{"Group 1", "Group 2", "Third"}));
  EXPECT_EQ(go("GVAR NAME GROUP=5 \"x\""), 1);  // 5 is no group of the GVAR
  EXPECT_TRUE(output_seen("Group #5 not found."));
  EXPECT_EQ(go("GVAR NAME GROUP=9 \"x\""), 1);  // only 1..8 have names
  EXPECT_EQ(names().size(), 3u);
}

struct RenumberCase {
  const char* line;
  Groups groups;
  std::vector<std::string> names;
};

class RenumberTest : public GvarGroupsTest, public ::testing::WithParamInterface<RenumberCase> {};

// Groups 0, 3, 7, 3 with group 3 named "Third" (names 1 and 2 default).
TEST_P(RenumberTest, NamesFollowTheirGroups) {
  ASSERT_EQ(run("GVAR NAME GROUP=3 \"Third\""), 0);
  ASSERT_EQ(go(GetParam().line), 0) << last_message();
  EXPECT_TRUE(output_seen("GVAR renumbered from 1."));
  // Without INCLUDEZERO the 0 stays and 3 becomes 1, 7 becomes 2, so "Third" is now the first
  // name. With it, 0 becomes 1 and 3 becomes 2, and "Third" moves to the second place behind a
  // default text.
  EXPECT_EQ(gvar_groups(), GetParam().groups);
  EXPECT_EQ(names(), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RenumberTest,
    ::testing::Values(RenumberCase{"GVAR RENUMBER", {0, 1, 2, 1}, {"Third"}},
                      RenumberCase{"GVAR RENUMBER INCLUDEZERO", {1, 2, 3, 2}, {"Group 1", "Third"}}));

TEST_F(GvarGroupsTest, GinfoStoresIdsAndCounts) {
  ASSERT_EQ(run("GVAR GINFO N"), 0) << last_message();
  EXPECT_EQ(work_area.result_ints[1], 3);  // $0 groups
  // The results are the numbers of the two new variables, not their contents. They are read before
  // the next GINFO replaces them.
  const int ids = work_area.result_ints[2];
  const int counts = work_area.result_ints[3];
  EXPECT_EQ(values(ids), (std::vector<float>{0, 3, 7}));
  EXPECT_EQ(values(counts), (std::vector<float>{1, 2, 1}));
  EXPECT_EQ(work_area.labels[ids].trimmed(), "GrpIds");
  EXPECT_EQ(work_area.labels[counts].trimmed(), "GrpFreqs");
  ASSERT_EQ(go("GVAR GINFO MINFREQ=2"), 0);
  EXPECT_EQ(values(work_area.result_ints[2]), (std::vector<float>{3}));
}

TEST_F(GvarGroupsTest, CheckAndRecodeSmallGroups) {
  ASSERT_EQ(run("GVAR CHECK MINFREQ=1"), 0);
  EXPECT_EQ(work_area.result_ints[1], 2);  // groups 0 and 7 have one member
  // Both cases of group 3 join group 7, which then has three members. The result counts the
  // recoded cases.
  ASSERT_EQ(go("GVAR RECODE GROUP=3 INTO=7"), 0);
  EXPECT_TRUE(output_seen("Group #3 recoded as 7 (2)."));
  EXPECT_EQ(work_area.result_ints[1], 2);
  EXPECT_EQ(gvar_groups(), (Groups{0, 7, 7, 7}));
  // GROUP= is checked against 1..GVAR length.
  EXPECT_EQ(go("GVAR RECODE GROUP=7"), 1);
  ASSERT_EQ(go("GVAR RECODE GROUP=4"), 0);
  EXPECT_TRUE(output_seen("Nothing recoded. No group#4 in GVAR."));
  // Without GROUP= every group of at most 3 members goes to INTO (default 0).
  ASSERT_EQ(go("GVAR RECODE"), 0);
  EXPECT_EQ(gvar_groups(), (Groups{0, 0, 0, 0}));
  EXPECT_EQ(work_area.result_ints[1], 2);  // groups 0 (1 member) and 7 (3 members)
  // The second result is the number of cases recoded, one from group 0 and three from group 7.
  EXPECT_EQ(work_area.result_ints[2], 4);
  ASSERT_EQ(go("GVAR CHECK"), 0);
  EXPECT_TRUE(output_seen(">>> No small groups."));
  EXPECT_EQ(work_area.result_ints[1], 0);
}

TEST_F(GvarGroupsTest, Members) {
  ASSERT_EQ(run("MEMBERS CASE=1"), 0);
  EXPECT_TRUE(output_seen("Case c1  (1) is a member of no group (0)"));
  EXPECT_EQ(work_area.result_ints[1], 0);
  ASSERT_EQ(go("MEMBERS GROUP=3"), 0);
  EXPECT_TRUE(output_seen("Group  3 (3) has 2 members: c2   c4"));
  EXPECT_EQ(work_area.result_ints[1], 2);
  EXPECT_EQ(go("MEMBERS GROUP=9"), 1);
  EXPECT_TRUE(output_seen("Empty group #"));
  ASSERT_EQ(go("GVAR MEMBERS SHORT"), 0);
  EXPECT_TRUE(output_seen("Group  0 (0) has 1 members. (0=member of no group)."));
  // MEMBERS GROUP=3 has printed this very list earlier in the test, so the check also relies on
  // each line starting with fresh output.
  EXPECT_FALSE(output_seen("c2   c4"));
}

// The variable has three cases against four in the GVAR. The lengths must agree, since the
// comparison goes case by case.
TEST_F(GvarGroupsTest, CompareWithALengthThatDiffers) {
  fill(2, {1, 2, 3});
  EXPECT_EQ(run("GVAR COMPARE_WITH=2"), 1);
  EXPECT_EQ(last_message(), "<76> GVAR/COMPARE= length mismatch.");
}

}  // namespace
}  // namespace kav
