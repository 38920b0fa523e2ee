// CLUSTER, the coding of group differences and its DIV text, and the distance of the relocation.
// Expected partitions and ratios checked with R (kmeans with algorithm = "Lloyd" and "MacQueen"),
// the rest by hand as noted at each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/cluster_commands.h"
#include "cluster/group_summaries.h"
#include "cluster/kmeans.h"
#include "kernel/option_queries.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/cluster_partition.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

struct CodeCase {
  float grand;
  float spread;
  float group;
  float div;
  const char* field;
};

TEST(CodeGroupDifference, SymbolsPerUnit) {
  const std::vector<CodeCase> cases{
      {0.0f, 1.0f, 1.3f, 2.0f, "      ++"},    // 2.6 half units above
      {0.0f, 1.0f, -4.0f, 2.0f, "--------"},   // exactly 8: no overflow mark
      {0.0f, 1.0f, -4.5f, 2.0f, "$-------"},   // 9: the overflow form
      {5.0f, 2.0f, 5.0f, 2.0f, "        "},    // no difference
      {5.0f, 2.0f, 5.9f, 2.0f, "        "},    // less than one unit
      {0.0f, 0.0f, 0.006f, 2.0f, "       +"},  // spread 0: the unit is 0.01
      {0.0f, 0.0f, 1.0f, 2.0f, "$+++++++"},    // ... so most differences overflow
      {0.0f, 1.0f, 1e30f, 1000.0f, "$+++++++"},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(code_group_difference(c.grand, c.spread, c.group, c.div, '+', '-', '$'), c.field)
        << c.grand << " " << c.spread << " " << c.group << " " << c.div;
  }
}

TEST(ClusterDistance, MinkowskiForms) {
  const float a[2] = {0.0f, 0.0f};
  const double b[2] = {3.0, 4.0};
  EXPECT_DOUBLE_EQ(cluster_distance(a, b, 2, 2, 2), 5.0);
  EXPECT_DOUBLE_EQ(cluster_distance(a, b, 2, 1, 1), 7.0);
  EXPECT_DOUBLE_EQ(cluster_distance(a, b, 2, 2, 1), 25.0);
  // p = r = 1000 on values up to 100: 100 * 2^(1/1000) = 100.0693 (R), finite.
  const float c[2] = {0.0f, 100.0f};
  const double d[2] = {100.0, 0.0};
  const double same[2] = {0.0, 100.0};
  EXPECT_NEAR(cluster_distance(c, d, 2, 1000, 1000), 100.0693, 1e-4);
  EXPECT_DOUBLE_EQ(cluster_distance(c, same, 2, 1000, 1000), 0.0);
  // A centroid past the float range (a reflection step) is measured whole: 5.1e38 - 3.4e38.
  const float top[1] = {3.4e38f};
  const double beyond[1] = {5.1e38};
  EXPECT_NEAR(cluster_distance(top, beyond, 1, 2, 2), 5.1e38 - static_cast<double>(3.4e38f), 1e24);
}

class ClusterTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 2;  // batch: nothing is asked
    cluster_partition = ClusterPartition{};
  }
  void TearDown() override {
    reset_command_options();
    SessionTest::TearDown();
  }
  static void make_var(int v, const std::vector<float>& values) {
    for (std::size_t c = 1; c <= values.size(); ++c) {
      writable_work_area().x(v, static_cast<int>(c)) = values[c - 1];
      writable_work_area().casids[c] = "c" + std::to_string(c);
    }
    set_var_entry(v, static_cast<int>(values.size()), 1, 0, 0);
    update_var_summary(v, 0);
    refresh_wa_summary();
  }
  int run(std::string_view line, int previous = 0) {
    testing::parse_command(line);
    io->output.clear();
    io->messages.clear();
    return cmd_cluster(previous);
  }
  bool said(std::string_view text) const {
    for (const std::string& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    for (const std::string& l : io->messages)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<int> members(int n) const {
    return {cluster_partition.membership.begin() + 1, cluster_partition.membership.begin() + 1 + n};
  }
};

// The DIV text is formed with REAL format 4 of the session (F8.2).
TEST_F(ClusterTest, DivText) {
  const std::vector<std::pair<float, std::string>> cases{
      {2.0f, "2"},       {0.25f, "0.25"}, {1.5f, "1.5"}, {10.0f, "10"},
      {1000.0f, "1000"}, {2.5f, "2.5"},   {0.1f, "0.1"},
  };
  for (const auto& [div, text] : cases) EXPECT_EQ(div_text(div), text) << div;
}

TEST_F(ClusterTest, JanceyMatchesLloyd) {
  make_var(1, {1, 2, 10, 11, 12});
  ASSERT_EQ(run("CLUSTER 1 INIT=(1,3) JANCEY"), 0);
  EXPECT_EQ(members(5), (std::vector<int>{1, 1, 2, 2, 2}));
  EXPECT_EQ(work_area.result_ints[1], 2);                  // $0 k
  EXPECT_EQ(work_area.result_ints[2], 2);                  // $1 method
  EXPECT_EQ(work_area.result_ints[3], 2);                  // $2 passes
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 3.0f);        // 0.5 + 0.5 + 1 + 0 + 1
  EXPECT_NEAR(work_area.result_reals[2], 97.74368, 1e-3);  // R: 100 betweenss / totss
  EXPECT_NEAR(work_area.result_reals[3], 100.0 * (97.74368 - 20.0) / 80.0, 1e-3);
  EXPECT_TRUE(said("Cluster:   1 (   2 members)"));
}

// Values at the ends of the float range: the centroids and deviations are computed in double, so
// the partition is the one the values give. JANCEY from cases 1 and 3 is R's
// kmeans(x, x[c(1,3)], algorithm="Lloyd"): {a}, {b..f}, 100 betweenss/totss = 60. FORGY from cases
// 1 and 2 (by hand): pass 1 gives {a,c}, {b,d,e,f} (e and f tie, the higher cluster wins); the
// reflections 1e30 and 1.7e38 give {b..f}, {a}; the next reflection carries centroid 2 to 5.1e38,
// past the float range, and the partition holds. The summed deviations (above 5e38) say Overflow.
TEST_F(ClusterTest, ExtremeValuesArePartitionedWhole) {
  struct Case {
    std::string_view command;
    std::vector<int> members;
    bool deviations_overflow;
  };
  const std::vector<Case> cases{
      {"CLUSTER 1 INIT=(1,3) JANCEY", {1, 2, 2, 2, 2, 2}, true},
      {"CLUSTER 1 INIT=(1,2)", {2, 1, 1, 1, 1, 1}, true},
      {"CLUSTER 1 INIT=(1,2) JANCEY", {1, 2, 2, 2, 2, 2}, true},
  };
  for (const Case& c : cases) {
    make_var(1, {3.4e38f, -3.4e38f, 1e30f, -1e30f, 5.0f, 1e-42f});
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(run(c.command), 0) << c.command;
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO)) << c.command;
    EXPECT_EQ(members(6), c.members) << c.command;
    EXPECT_NEAR(work_area.result_reals[2], 60.0, 1e-3) << c.command;
    EXPECT_EQ(said("summed deviations=Overflow"), c.deviations_overflow) << c.command;
    EXPECT_FALSE(said("Inf") || said("NaN")) << c.command;
  }
}

// A partition that explains almost nothing of a variable spread past 1e20 (its sums of squares
// past the float range): the average explanation is stored as the tiny value it is, and nothing
// raises a flag, underflow included, which the session reports as a numeric exception.
TEST_F(ClusterTest, ATinyExplanationRaisesNoFlag) {
  make_var(1, {1.0f, 2.0f, 3e20f, -3e20f, 5.0f});
  std::feclearexcept(FE_ALL_EXCEPT);
  ASSERT_EQ(run("CLUSTER 1 INIT=(1,2)"), 0);
  EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW));
  // k = 2 of n = 5: random part 20%, explanation coefficient 100 (a - 20) / 80.
  EXPECT_NEAR(work_area.result_reals[3], 100.0 * (work_area.result_reals[2] - 20.0) / 80.0, 1e-3);
  EXPECT_FALSE(said("Inf") || said("NaN"));
}

TEST_F(ClusterTest, ConvergenceMatchesMacQueenOnTwoVariables) {
  make_var(1, {1, 2, 1, 8, 9, 8, 5, 4});
  make_var(2, {1, 1, 2, 8, 8, 9, 5, 6});
  ASSERT_EQ(run("CLUSTER 1 2 INIT=(1,7) CONVERGENCE"), 0);
  EXPECT_EQ(members(8), (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 2}));
  EXPECT_NEAR(work_area.result_reals[2], 79.56431, 1e-3);  // R: mean of 74.21634 and 84.91228
}

TEST_F(ClusterTest, MacQueenSeedPass) {
  make_var(1, {1, 2, 10, 11, 12});
  ASSERT_EQ(run("CLUSTER 1 MACQUEEN NCLUSTERS=2"), 0);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 7.75f);  // by hand: 0 + 1 + 1.25 + 2.25 + 3.25
  EXPECT_EQ(work_area.result_ints[3], -1);
  EXPECT_TRUE(said("Summed deviations about seed point=7.75"));
}

TEST_F(ClusterTest, RefusedConfigurations) {
  make_var(1, {1, 2, 10, 11, 12});
  EXPECT_EQ(run("CLUSTER 1 MACQUEEN NCLUSTERS=6"), 1);
  EXPECT_TRUE(said("<83> More clusters than objects."));
  EXPECT_EQ(run("CLUSTER 1 RANDOM NCLUSTERS=6"), 1);
  EXPECT_TRUE(said("<83> More clusters than objects."));
  EXPECT_EQ(run("CLUSTER 1 SIZES=(3,4)"), 1);
  EXPECT_TRUE(said("<70> total # of members <> # of cases."));
  EXPECT_EQ(run("CLUSTER 1 SIZES=(6,-1)"), 1);
  EXPECT_EQ(run("CLUSTER 1 INIT=(1,9)"), 1);
  EXPECT_TRUE(said("<5> 9 not found"));
  EXPECT_EQ(run("CLUSTER 1 VARIABLEWISE"), 1);
  EXPECT_TRUE(said("<5>  Add an INIT=(), SIZES=() or RANDOM option."));
  EXPECT_EQ(cluster_partition.valid, 0);
}

TEST_F(ClusterTest, RandomStartsAreDistinctObjects) {
  make_var(1, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(run("CLUSTER 1 RANDOM NCLUSTERS=8"), 0);
  std::vector<int> m = members(8);
  std::sort(m.begin(), m.end());
  EXPECT_EQ(m, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));  // every object its own start
}

TEST_F(ClusterTest, ProblemSizeOfVariablewiseRuns) {
  std::vector<float> values(2251);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 7);
  for (int v = 1; v <= 8; ++v) make_var(v, values);
  EXPECT_EQ(run("CLUSTER 1-8 VARIABLEWISE RANDOM NCLUSTERS=7"), 0);  // 2 x 2251 x 7 fits
  EXPECT_EQ(run("CLUSTER 1-8 VARIABLEWISE RANDOM NCLUSTERS=8"), 1);  // 36016 > 36000
  EXPECT_TRUE(said("<17> Program limits reached (problem size)."));
}

TEST_F(ClusterTest, CentroidCasesAfterTheVariablesAndNoRoomBeyondMcas) {
  make_var(1, {1, 2, 10, 11, 12});
  session_settings.centroid_marker = ' ';
  ASSERT_EQ(run("CLUSTER 1 INIT=(1,3) LOADCENTROID"), 0);
  // The plot inspection shows the centroid cases from now on.
  EXPECT_EQ(session_settings.centroid_marker, '*');
  session_settings.centroid_marker = ' ';
  EXPECT_EQ(get_casid(6), "C01*");
  EXPECT_FLOAT_EQ(work_area.x(1, 6), 1.5f);
  EXPECT_FLOAT_EQ(work_area.x(1, 7), 11.0f);
  EXPECT_EQ(work_area.directory[1].length, 7);
  ASSERT_EQ(run("CLUSTER STORE_GVAR", 202), 0);
  EXPECT_EQ(work_area.gvar_length, 7);
  EXPECT_EQ(work_area.gvar_groups[7], 2);
  std::vector<float> full(MCAS, 1.0f);
  full[0] = 5.0f;
  make_var(2, full);
  EXPECT_EQ(run("CLUSTER 2 INIT=(1,2) LOADCENTROID"), 1);
  EXPECT_TRUE(said("<19> No room for the centroid cases."));
}

TEST_F(ClusterTest, SaveSubCommandsAndSelection) {
  make_var(1, {1, 2, 10, 11, 12});
  ASSERT_EQ(run("CLUSTER 1 INIT=(1,3)"), 0);
  ASSERT_EQ(run("CLUSTER GVAR=5", 202), 0);
  EXPECT_EQ(work_area.result_ints[4], 5);
  EXPECT_FLOAT_EQ(work_area.x(5, 3), 2.0f);
  // A failed run leaves no partition: the save line then runs an analysis (and fails again).
  EXPECT_EQ(run("CLUSTER 1 INIT=(1,9)"), 1);
  EXPECT_EQ(run("CLUSTER STORE_GVAR", 202), 1);
  EXPECT_NE(work_area.gvar_length, 5);
  // Under a selection the memberships would land on the wrong cases of the GVAR.
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 3;
  case_selection.selected_cases[1] = 3;
  case_selection.selected_cases[2] = 4;
  case_selection.selected_cases[3] = 5;
  case_selection.selection_basis_length = 5;
  EXPECT_EQ(run("CLUSTER 1 INIT=(3,5) STORE_GVAR"), 1);
  EXPECT_TRUE(said("STOREGVAR not available with active SELECTION."));
  EXPECT_EQ(run("CLUSTER 1 GVAR=6", 202), 0);
  EXPECT_EQ(work_area.directory[6].length, 3);
}

TEST_F(ClusterTest, NotANumberIsRefusedAndTheGroupDisplaysKeepGoing) {
  make_var(1, {1, 2, 10, 11, 12, 13});
  make_var(2, {1, 1, 1, 2, 2, 2});
  writable_work_area().x(1, 2) = std::nanf("");
  EXPECT_EQ(run("CLUSTER 1 INIT=(1,3)"), 1);
  EXPECT_TRUE(said("not finite"));
  EXPECT_EQ(cluster_partition.valid, 0);
  testing::parse_command("GSUMMARY 1 GVAR=2");
  EXPECT_EQ(cmd_gsummary(1), 0);
  testing::parse_command("GANALYSIS 1 GVAR=2 LONG");
  EXPECT_EQ(cmd_gsummary(2), 0);
  std::vector<std::int32_t> groups{0, 1, 1, 1, 2, 2, 2};
  ASSERT_EQ(store_gvar(groups, 6, "g"), 0);
  testing::parse_command("PROFILE 1 GROUPS");
  EXPECT_EQ(cmd_profile(), 0);
}

}  // namespace
}  // namespace kav
