// SHOW through the interpreter: the fence and value criteria with their edges, the case order of
// the names, LONG, SPLIT, the listing of several variables, SAVINDEX and SELECTION; the ranking
// forms, CloseTo/AwayFrom and BERT.
//
// Fence data (R: fivenum): 0.5 1 2 4 4 4 5 6 6 6 8 9 9.5 has hinges 4 and 6, so with the fence
// factors 1.0 and 1.5 the inner fences are 2 and 8 and the outer 1 and 9: every fence is a value.
// Ranking data: x = 1..9, 30 and y = 2.7 0 9 10 -1 0.7 4.4 4.5 5.5 5.6 (casids A1..A10); ranks
// and distances below are counted by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "kernel/statistics.h"
#include "records/scratch.h"
#include "records/work_area.h"

namespace kav {
namespace {

class ShowTest : public testing::TableTest {
 protected:
  // In case order: C8 = 0.5, C3 = 1, C5 = 2, C1 C6 C12 = 4, C9 = 5, C4 C10 C13 = 6, C7 = 8,
  // C11 = 9, C2 = 9.5.
  void fences() { fill(1, {4, 9.5, 1, 6, 2, 4, 8, 0.5, 5, 6, 9, 4, 6}, "v", 1); }
  void ranking() {
    fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x", 1);
    fill(2, {2.7f, 0, 9, 10, -1, 0.7f, 4.4f, 4.5f, 5.5f, 5.6f}, "y", 1);
    for (int c = 1; c <= 10; ++c)
      writable_work_area().casids[static_cast<std::size_t>(c)] = "A" + std::to_string(c);
  }
  // The line that follows the first line starting with head.
  std::string after(const std::string& head) const {
    const auto& out = io->output;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
      if (out[i].rfind(head, 0) == 0) return out[i + 1];
    return "<none>";
  }
  bool seen(const std::string& line) const {
    return std::find(io->output.begin(), io->output.end(), line) != io->output.end();
  }
  bool seen_start(const std::string& head) const {
    return std::any_of(io->output.begin(), io->output.end(),
                       [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  }
  static int result(int k) { return work_area.result_ints[static_cast<std::size_t>(k) + 1]; }
  std::string last_message() const { return io->messages.empty() ? "" : io->messages.back(); }
};

TEST_F(ShowTest, FenceCriteriaTakeTheFencesThemselvesAsInside) {
  fences();
  struct Case {
    const char* line;
    const char* result;
    const char* names;
    int k;
  };
  const std::vector<Case> cases{
      {"SHOW 1 FAR", "The 2 cases shown are Far-Out in v(1) ", "C8 C2 ", 2},
      {"SHOW 1 OUT", "The 2 cases shown are Out in v(1) ", "C3 C11 ", 2},
      {"SHOW 1 ADJ", "The 2 cases shown are Adjacent in v(1) ", "C5 C7 ", 2},
      {"SHOW 1 EXTREME", "The 4 cases shown are Far-Out or Out in v(1) ", "C8 C3 C11 C2 ", 4},
      {"SHOW 1 OUTSIDE", "The 6 cases shown are outside the hinges in v(1) ", "C8 C3 C5 C7 C11 C2 ", 6},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_TRUE(seen("Median=5.00 LHinge= 4.00 UHinge=6.00 Step=2.00")) << c.line;
    EXPECT_EQ(after("Median="), c.result) << c.line;
    EXPECT_EQ(after("The "), c.names) << c.line;
    EXPECT_EQ(result(0), c.k) << c.line;
  }
  // ADJ, INSIDE and EXTREME share out every case.
  ASSERT_EQ(go("SHOW 1 INSIDE"), 0);
  EXPECT_EQ(result(0), 7);
}

TEST_F(ShowTest, ValueCriteria) {
  fences();
  struct Case {
    const char* line;
    const char* result;
    int k;
  };
  const std::vector<Case> cases{
      {"SHOW 1 IF=(2,4)", "shown    4 cases are in 2.00 to 4.00", 4},  // both ends belong
      {"SHOW 1 IF=(4,2)", "shown    0 cases are in 4.00 to 2.00", 0},
      {"SHOW 1 G=8", "The 2 cases shown are greater than 8.00 in v(1) ", 2},
      {"SHOW 1 IF<1", "The 1 cases shown are less than 1.00 in v(1) ", 1},
      {"SHOW 1 E=5.01", "The 1 shown cases are equal 5.01 (Fuzz=0.01).", 1},  // the session fuzz
      {"SHOW 1 E=5.01 FUZZ=0", "The 0 shown cases are equal 5.01 (Fuzz=0.00).", 0},
      {"SHOW 1 IF~6 FUZZ=1", "The 9 shown cases are not equal 6.00 (Fuzz=1.00).", 9},  // not 5 to 7
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_TRUE(seen(c.result)) << c.line;
    EXPECT_EQ(result(0), c.k) << c.line;
  }
  ASSERT_EQ(go("SHOW 1 IF<1"), 0);
  EXPECT_EQ(after("The 1"), "C8 ");
}

TEST_F(ShowTest, LongSplitAndTheirRefusals) {
  fences();
  ASSERT_EQ(go("SHOW 1 FAR LONG"), 0);
  EXPECT_EQ(after("The 2").substr(0, 4), "C8 [");
  EXPECT_NE(after("The 2").find("0.50] C2 ["), std::string::npos);
  ASSERT_EQ(go("SHOW 1 FAR SPLIT SORT"), 0);
  EXPECT_TRUE(seen("The 2 cases shown in the left column are Far-Out in v(1) "));
  const std::vector<std::string> split = from("Split:left column contains selected cases");
  ASSERT_EQ(split.size(), 14u);
  // Chosen values stand left, the others one field further right.
  EXPECT_LT(split[1].find("0.50"), split[2].find("1.00"));
  EXPECT_EQ(split[1].find("0.50"), split[13].find("9.50") + 0);
  fill(2, std::vector<float>(13, 1.0f), "w", 1);
  EXPECT_EQ(go("SHOW 1-2 SPLIT FAR"), 1);
  EXPECT_EQ(last_message(), "<5> SHOW SPLIT not valid with more than 1 variable.");
  EXPECT_EQ(go("SHOW 1 SPLIT"), 1);
  EXPECT_EQ(last_message(), "<5> Split requires a split criterion.");
}

TEST_F(ShowTest, SeveralVariablesGoToTheListingInValueOrder) {
  fences();
  fill(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "w", 1);
  ASSERT_EQ(go("SHOW 1-2 FAR"), 0);
  EXPECT_EQ(case_selection.listing_count, 2);
  EXPECT_EQ(case_selection.listing_total, 13);
  EXPECT_EQ(index_buffer.index[1], 8);
  EXPECT_EQ(index_buffer.index[2], 2);
  EXPECT_TRUE(seen_start("   8 C8 "));
  EXPECT_TRUE(seen_start("   2 C2 "));
  // Without a criterion every case follows, sorted by the first variable.
  ASSERT_EQ(go("SHOW 1-2"), 0);
  EXPECT_EQ(case_selection.listing_count, 13);
  EXPECT_EQ(index_buffer.index[1], 8);
  EXPECT_EQ(index_buffer.index[13], 2);
}

TEST_F(ShowTest, SavindexAndSelection) {
  fences();
  ASSERT_EQ(go("SHOW 1 FAR SAVINDEX"), 0);
  const int v = result(1);
  ASSERT_GT(v, 1);
  EXPECT_EQ(std::string(trimmed(work_area.labels[static_cast<std::size_t>(v)].view())), "SHOWINDX");
  EXPECT_EQ(values(v), (std::vector<float>{8, 2}));
  ASSERT_EQ(go("SHOW 1 OUT S=7"), 0);
  EXPECT_EQ(result(1), 7);
  EXPECT_EQ(values(7), (std::vector<float>{3, 11}));
  // No case chosen: nothing is stored.
  ASSERT_EQ(go("SHOW 1 G=100 SAVINDEX"), 0);
  EXPECT_EQ(result(1), 0);

  ASSERT_EQ(go("ANALYSE 1 START=1 END=13"), 0);
  ASSERT_EQ(go("SHOW 1 EXTREME SEL"), 0);
  EXPECT_TRUE(std::find(io->output.begin(), io->output.end(), ">>> Old Selection replaced.") !=
              io->output.end());
  EXPECT_EQ(case_selection.selection_in_force, 1);
  EXPECT_EQ(case_selection.selected_count, 4);
  EXPECT_EQ(case_selection.selection_basis_length, 13);
  EXPECT_EQ(case_selection.selected_cases[1], 8);
  EXPECT_EQ(case_selection.selected_cases[4], 2);
  EXPECT_EQ(std::string(session_settings.selection_text.view()).substr(0, 15), "Show:SHOW 1 EXT");
  // A later analysis of the variable sees the four cases.
  ASSERT_EQ(go("SHOW 1 G=0"), 0);
  EXPECT_EQ(result(0), 4);
}

TEST_F(ShowTest, TopAndBottomForms) {
  ranking();
  ASSERT_EQ(go("SHOW 1-2 BOTCASES S=2"), 0);
  EXPECT_TRUE(seen("Showing bottom (smallest) 2 cases"));
  EXPECT_TRUE(seen("x       :A1   A2   "));
  EXPECT_TRUE(seen("y       :A5   A2   "));
  ASSERT_EQ(go("SHOW 1-2 BOTCASES S=1 DES"), 0);
  EXPECT_TRUE(seen("Showing bottom (largest) 1 case"));
  EXPECT_TRUE(seen("y       :A4   "));
  ASSERT_EQ(go("SHOW 1-2 TOPCASES S=3 NOALIGN"), 0);
  EXPECT_TRUE(seen("x :A10 A9 A8 "));
  EXPECT_TRUE(seen("y :A4 A3 A10 "));
  ASSERT_EQ(go("SHOW 1-2 TOPVARS S=1"), 0);
  EXPECT_TRUE(seen("A1  :y        "));
  EXPECT_TRUE(seen("A2  :x        "));
  EXPECT_TRUE(seen("A4  :y        "));
  ASSERT_EQ(go("SHOW 1-2 TOPVARS S=1 ASC"), 0);
  EXPECT_TRUE(seen("A1  :x        "));
  EXPECT_TRUE(seen("A2  :y        "));
  ASSERT_EQ(go("SHOW 1-2 TOPRANKS S=3"), 0);
  EXPECT_TRUE(seen("Showing top (largest) 3 cases on 1st variable; rankings for the others."));
  const std::vector<std::string> ranks = from("x       :");
  ASSERT_GE(ranks.size(), 2u);
  EXPECT_EQ(ranks[0], "x       : A10  A9   A8  ");
  // Under each top case of x its rank on y: 30 (A10) is 3rd, 9 (A9) 4th, 8 (A8) 5th.
  EXPECT_EQ(ranks[1], "y       :    3    4    5");
  EXPECT_EQ(go("SHOW 1-2 TOPCASES S=11"), 1);
  EXPECT_EQ(last_message(), "<5> ShowItems= 11 not in range 1 to 10");
}

TEST_F(ShowTest, RanksFor) {
  ranking();
  ASSERT_EQ(go("SHOW 1-2 RANKS_FOR=7"), 0);
  EXPECT_TRUE(seen("Show ranks on variables for case A7 "));
  EXPECT_NE(after("Show ranks").find("x           4 y           6 "), std::string::npos);
  ASSERT_EQ(go("SHOW 1-2 RANKS_FOR=7 ASC"), 0);
  EXPECT_NE(after("Show ranks").find("x           7 y           5 "), std::string::npos);
  ASSERT_EQ(go("ANALYSE 1 START=1 END=6"), 0);
  EXPECT_EQ(go("SHOW 1-2 RANKS_FOR=7"), 1);
  EXPECT_NE(last_message().find("not coherent"), std::string::npos);
}

TEST_F(ShowTest, CloseToAndAwayFrom) {
  ranking();
  ASSERT_EQ(go("SHOW 1 CloseTo=5 DISTANCE=-2"), 0);
  EXPECT_TRUE(std::find(io->output.begin(), io->output.end(),
                        ">>> Negative distance: take absolute value.") != io->output.end());
  EXPECT_TRUE(seen("Show cases within a distance of 2.00 from A5 "));
  EXPECT_TRUE(seen("x       :A4   A6   "));  // 3 and 7 lie at the distance itself
  ASSERT_EQ(go("SHOW 1 AwayFrom=5 N=3"), 0);
  EXPECT_EQ(after("Show the").substr(0, 14), "x       :A10  ");
  ASSERT_EQ(go("SHOW 1 CloseTo=5 U=100"), 0);
  EXPECT_TRUE(seen("x       :All cases"));
  ASSERT_EQ(go("SHOW 1 CloseTo=5 DISTANCE=0.5"), 0);
  EXPECT_TRUE(seen("x       :No cases"));
  // DETAILS with half a midspread (x: 5 x 0.5 = 2.5, y: 4.9 x 0.5 = 2.45).
  ASSERT_EQ(go("SHOW 1-2 CloseTo=5 DETAILS"), 0);
  EXPECT_TRUE(seen("Legend: (-) below (+) above (=) equal (plus/minus fuzz)"));
  EXPECT_TRUE(seen("x       :(+)A6   A7   "));
  EXPECT_TRUE(seen("         (-)A4   A3   "));
  EXPECT_TRUE(seen("y       :(+)A2   A6   "));
  ASSERT_EQ(go("SHOW 1-2 CloseTo=5 DETAILS COUNTSONLY"), 0);
  EXPECT_TRUE(seen("x       : 2                   2"));
  ASSERT_EQ(go("SHOW 1 AwayFrom=5 DETAILS U=0.5"), 0);
  EXPECT_TRUE(seen("x       :(+)A10  A9   A8   "));
  EXPECT_TRUE(seen("         (-)A2   A1   "));
  // N= switches DETAILS off: the nearest by absolute distance.
  ASSERT_EQ(go("SHOW 1-2 CloseTo=5 N=2 DETAILS"), 0);
  EXPECT_TRUE(seen("y       :A2   A6   "));
  // Equal values stand in brackets before the others.
  fill(3, {1, 2, 3, 4, 5, 5, 7, 8, 9, 10}, "z", 1);
  for (int c = 1; c <= 10; ++c)
    writable_work_area().casids[static_cast<std::size_t>(c)] = "A" + std::to_string(c);
  ASSERT_EQ(go("SHOW 3 CloseTo=5 DISTANCE=1.5 FUZZ=0"), 0);
  EXPECT_TRUE(seen("z       :[A6   ] A4   "));
  ASSERT_EQ(go("SHOW 3 CloseTo=5 DISTANCE=1.5 FUZZ=0 NOMARK"), 0);
  EXPECT_TRUE(seen("z       :A6   A4   "));
}

TEST_F(ShowTest, ReferenceCaseOutsideTheSelectionOrBeyondTheVariables) {
  ranking();
  EXPECT_EQ(go("SHOW 1 CloseTo=11"), 1);
  EXPECT_EQ(last_message(), "<5> CloseTo= 11 not in range 1 to 10");
  ASSERT_EQ(go("ANALYSE 1 START=1 END=4"), 0);
  // Case 9 is not selected: all four selected cases are compared with its value 9.
  ASSERT_EQ(go("SHOW 1 AwayFrom=9 N=4"), 0);
  EXPECT_TRUE(seen("x       :A1   A2   A3   A4   "));
}

TEST_F(ShowTest, BertWritesNothing) {
  ranking();
  EXPECT_EQ(go("BERT MAT ROW"), 0);
  auto quiet = [](const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l == " " || l.empty() || l.rfind("[BERT", 0) == 0;
    });
  };
  EXPECT_TRUE(quiet(io->output));
  EXPECT_TRUE(quiet(io->messages));
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// The forms without DETAILS order only the end of the distances they show: with many equal
// distances the names are those the full order of sort_index gives.
TEST_F(ShowTest, PartialOrderNamesWhatTheFullOrderNames) {
  std::vector<float> x;
  for (int c = 1; c <= 40; ++c) x.push_back(static_cast<float>((c * 7) % 5));
  fill(1, x, "t", 1);
  std::vector<float> distances;
  for (float v : x) distances.push_back(std::fabs(v - x[4]));
  std::vector<std::int32_t> index(40);
  sort_index(0, 40, 40, distances.data(), 0, index.data());
  std::vector<int> near;
  for (int p : index)
    if (p != 5) near.push_back(p);
  for (const int k : {3, 9, 20}) {
    ASSERT_EQ(go("SHOW 1 CloseTo=5 NOALIGN N=" + std::to_string(k)), 0);
    std::string expected = "t :";
    for (int i = 0; i < k; ++i) expected += "C" + std::to_string(near[static_cast<std::size_t>(i)]) + " ";
    EXPECT_TRUE(seen(expected)) << k;
    ASSERT_EQ(go("SHOW 1 AwayFrom=5 NOALIGN N=" + std::to_string(k)), 0);
    expected = "t :";
    for (int i = 0; i < k; ++i)
      expected += "C" + std::to_string(near[near.size() - 1 - static_cast<std::size_t>(i)]) + " ";
    EXPECT_TRUE(seen(expected)) << k;
  }
}

}  // namespace
}  // namespace kav
