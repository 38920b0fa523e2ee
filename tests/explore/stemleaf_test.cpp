// STEMLEAF: the line-width rule, stem labels, leaf rows and hi/lo rows as tables, then whole
// displays through the family entry. Expected displays worked out by hand from the rules
// (line width, line table, fences) and cross-checked with an independent script of them;
// fences of 1..9 and 30 as in R (fivenum).
#include "explore/stemleaf.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "explore/display_fixture.h"

namespace kav {
namespace {

constexpr int STEMLEAF = 3;

TEST(StemLineWidth, TableOfTheRule) {
  struct Row {
    float hi;  // lo = 0
    int n;
    float f;
    int L;
  };
  // R = hi + 0.001 with f = 1: 19 (g = 0), 30 (g = 1), 60 (g = 2)
  // n <= 25 (d = 2), 26..100 (d = 1), >= 101 (d = 0).
  const Row rows[] = {
      {19, 20, 1, 5},
      {19, 50, 10, 20},
      {19, 200, 10, 10},
      {30, 20, 1, 10},
      {30, 50, 1, 5},
      {30, 200, 10, 20},
      {60, 20, 1, 20},
      {60, 50, 1, 10},
      {60, 200, 1, 5},
      // The limits of d: 25 and 26, 100 and 101.
      {19, 25, 1, 5},
      {19, 26, 10, 20},
      {19, 100, 10, 20},
      {19, 101, 10, 10},
  };
  for (const Row& r : rows) {
    float f = 0.0f;
    int L = 0;
    ASSERT_EQ(choose_line_width(0.0f, r.hi, 1.0f, r.n, f, L), 0);
    EXPECT_EQ(f, r.f) << r.hi << " " << r.n;
    EXPECT_EQ(L, r.L) << r.hi << " " << r.n;
  }
}

TEST(StemLineWidth, ExamplesAndTheSinglePrecisionFactor) {
  float f = 0.0f;
  int L = 0;
  // 0.13 .. 0.98, n = 20: R = 0.851, f = 100, R f = 85.1, t = 6.
  ASSERT_EQ(choose_line_width(0.13f, 0.98f, 1.0f, 20, f, L), 0);
  EXPECT_EQ(f, 100.0f);
  EXPECT_EQ(L, 20);
  // -12 .. 15, n = 4: f = 1, L = 10.
  ASSERT_EQ(choose_line_width(-12.0f, 15.0f, 1.0f, 4, f, L), 0);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(L, 10);
  // R = 24.999 + 0.001 = 25 in single precision: 0.04 x 25 is 1 in single precision (g = 1,
  // L = 10), but 0.9999999776 when the single 0.04 is multiplied in double (g = 0, L = 5).
  ASSERT_EQ(choose_line_width(0.0f, 24.999f, 1.0f, 20, f, L), 0);
  EXPECT_EQ(L, 10);
  // SCALE divides the range: 60 / 2 = 30 behaves as 30.
  ASSERT_EQ(choose_line_width(0.0f, 60.0f, 2.0f, 50, f, L), 0);
  EXPECT_EQ(L, 5);
}

TEST(StemLabels, StemModuloHundredWithItsSign) {
  struct Row {
    double u;
    bool negative;
    const char* label;
  };
  const Row rows[] = {
      {5, false, "  5"},   {0, true, " -0"},    {12, false, " 12"},  {-12, true, "-12"},
      {123, false, " 23"}, {-0.5, true, " -0"}, {-1.5, true, " -1"}, {2.5, false, "  2"},
  };
  for (const Row& r : rows) EXPECT_EQ(stem_label(r.u, r.negative), r.label) << r.u;
}

TEST(StemLeafRows, CountOfLeavesNotShown) {
  struct Row {
    std::string leaves;
    int width;
    int room;
    std::string row;
  };
  const Row rows[] = {
      {"12345", 10, 10, "12345"},
      {std::string(40, '0'), 40, 40, std::string(40, '0')},
      // W + 1 leaves: W - 3 shown, "+" and the 4 not shown.
      {std::string(41, '0'), 40, 40, std::string(37, '0') + "+4"},
      {std::string(40, '7'), 30, 30, std::string(27, '7') + "+13"},
      // A three-digit count still follows W - 3 leaves where the line has room for it ...
      {std::string(240, '1'), 40, 124, std::string(37, '1') + "+203"},
      // ... and keeps the "+" and its digits inside the room where it has not (a field of W).
      {std::string(240, '1'), 40, 40, std::string(36, '1') + "+204"},
      {std::string(100009, '2'), 10, 10, "222+100006"},
      // W leaves that do not fit the room: W - 3 shown as for more.
      {std::string(125, '3'), 125, 124, std::string(122, '3') + "+3"},
  };
  for (const Row& r : rows) {
    const std::string row = leaf_row_text(r.leaves, r.width, r.room);
    EXPECT_EQ(row, r.row) << r.leaves.size() << " in " << r.width << ", " << r.room;
    EXPECT_LE(static_cast<int>(row.size()), r.room);
  }
}

TEST(StemHiloRows, CasidsOrTheirNumber) {
  const std::vector<std::string> two{"A1", "A10"};
  EXPECT_EQ(hilo_row_text(two, 40), "A1 A10");
  // "A1 A10 " ends at column 8: W = 8 is reached.
  EXPECT_EQ(hilo_row_text(two, 8), "(* 2)");
  std::vector<std::string> twelve;
  for (int i = 49; i <= 60; ++i) twelve.push_back("AB" + std::to_string(i));
  EXPECT_EQ(hilo_row_text(twelve, 10), "(*12)");
  EXPECT_EQ(hilo_row_text(std::vector<std::string>(100, "X"), 10), "(***)");
  EXPECT_EQ(hilo_row_text(std::vector<std::string>{""}, 10), " ");
}

class StemleafTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30});
    make_var(2, {-12, -3, 4, 15, 0, 0, 0, 0, 0, 0});
    set_var_entry(2, 4, 1, 0, 0);
  }
  std::vector<std::string> display() const { return from("Legend:"); }
};

TEST_F(StemleafTest, SignsAndTheirStems) {
  ASSERT_EQ(run("STEMLEAF 2", STEMLEAF), 0);
  const std::vector<std::string> expected{
      "Legend: -1|2 stands for -12.00;   1|5 for 15.00", "  -1|2", "  -0|3", "   0|4", "   1|5",
  };
  EXPECT_EQ(display(), expected);
  EXPECT_EQ(work_area.result_ints[1], 4);   // $0 lines
  EXPECT_EQ(work_area.result_ints[4], 10);  // $3 L
  EXPECT_EQ(work_area.result_reals[1], 1);  // f
  EXPECT_EQ(work_area.result_reals[2], 1);  // u of the last line
  ASSERT_EQ(run("STEMLEAF 2 DES", STEMLEAF), 0);
  const std::vector<std::string> reversed{
      "Legend: -1|2 stands for -12.00;   1|5 for 15.00", "   1|5", "   0|4", "  -0|3", "  -1|2",
  };
  EXPECT_EQ(display(), reversed);
}

TEST_F(StemleafTest, ZeroWithNegativeDataOnTheNegativeZeroLine) {
  make_var(3, {-12, 0, 15});
  ASSERT_EQ(run("STEMLEAF 3", STEMLEAF), 0);
  const std::vector<std::string> expected{
      "Legend: -1|2 stands for -12.00;   1|5 for 15.00", "  -1|2", "  -0|0", "   0|", "   1|5",
  };
  EXPECT_EQ(display(), expected);
}

TEST_F(StemleafTest, LeavesOfALeafUnitAboveOneRoundHalvesUp) {
  // R = 8000.001: f = 0.01 (leaf unit 10), R f = 80, g = 2, n = 5, d = 2, t = 6: L = 20. In leaf
  // units 1150 is 11.5 (leaf 2 of stem 0's line), 4250 is 42.5 (leaf 3), 4750 is 47.5 (leaf 8).
  make_var(3, {1000, 1150, 4250, 4750, 9000});
  ASSERT_EQ(run("STEMLEAF 3 NOHILOSTEM", STEMLEAF), 0);
  const std::vector<std::string> expected{
      "Legend:  0|0 stands for 1000.00;   8|0 for 9000.00", "   0|02", "   2|", "   4|38", "   6|", "   8|0",
  };
  EXPECT_EQ(display(), expected);
}

TEST_F(StemleafTest, RangeBeyondTheFloats) {
  // -3e38 .. 3e38: R = 6e38 overflows a float. In double k = 48, f = 1e-37, R f = 60, g = 2,
  // n = 4, d = 2, t = 6: L = 20. -3e38 is -30 leaf units (stem -2, leaf 0), 1 and 2 round to 0
  // on the negative zero line, 3e38 is 30 (stem 2, leaf 0).
  make_var(3, {3e38f, -3e38f, 1, 2});
  ASSERT_EQ(run("STEMLEAF 3 NOHILOSTEM", STEMLEAF), 0);
  std::vector<std::string> lines = display();
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> stems(lines.begin() + 1, lines.end());
  const std::vector<std::string> expected{"  -2|0", "  -0|00", "   0|", "   2|0"};
  EXPECT_EQ(stems, expected);
  EXPECT_EQ(work_area.result_ints[4], 20);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 1e-37f);
  // SCALE=5000: R = 1.2e35 is a float, the difference of the values is not. k = 45, f = 1e-34,
  // R f = 12, t = 0: L = 5, and the 60000 leaf units need far more than 3000 lines.
  EXPECT_EQ(run("STEMLEAF 3 NOHILOSTEM SCALE=5000", STEMLEAF), 1);
  EXPECT_TRUE(message_is("<17> Stemleaf: too many stems. Shorten with SCALE=."));
}

TEST_F(StemleafTest, HiRowBelowTheStemsAndNoHiloStem) {
  ASSERT_EQ(run("STEMLEAF 1", STEMLEAF), 0);
  std::vector<std::string> lines = display();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5], "   8|00");
  EXPECT_EQ(lines[6], " ");
  EXPECT_EQ(lines[7], " hi |A10");
  EXPECT_EQ(work_area.result_ints[3], 1);  // $2
  ASSERT_EQ(run("STEMLEAF 1 NOHILOSTEM", STEMLEAF), 0);
  const std::vector<std::string> kept{
      "Legend:  0|1 stands for 1.00;   3|0 for 30.00", "   0|123456789", "   1|", "   2|", "   3|0",
  };
  EXPECT_EQ(display(), kept);
  EXPECT_EQ(work_area.result_ints[2], 0);
  EXPECT_EQ(work_area.result_ints[3], 0);
}

TEST_F(StemleafTest, ManyValuesSetApartShowTheirNumber) {
  // 48 values 1..48 and 12 of 1000: hinges 15.5 and 45.5, upper fence 75.5.
  std::vector<float> x;
  for (int i = 1; i <= 48; ++i) x.push_back(static_cast<float>(i));
  for (int i = 0; i < 12; ++i) x.push_back(1000);
  make_var(3, x, "", "AB");
  ASSERT_EQ(run("STEMLEAF 3 WIDTH=10", STEMLEAF), 0);
  EXPECT_EQ(display().back(), " hi |(*12)");
  EXPECT_EQ(work_area.result_ints[3], 12);
}

TEST_F(StemleafTest, RefusalsLeaveTheResults) {
  work_area.result_ints[1] = -7;
  make_var(3, {5, 5, 5, 5.0005f});
  const Refusal refusals[] = {
      {"STEMLEAF 3", "<83> No variation in variable. STEM not done"},
      {"STEMLEAF 1 SPLIT", "<5> STEM SPLIT requires (log-expression)."},
      {"STEMLEAF 1 SCALE=5000", "<17> Stemleaf: too many stems. Shorten with SCALE=."},
      {"STEMLEAF 1 BYGVAR", "<57> No GVAR stored."},
      {"STEMLEAF 1 GVAR=2", "<76> variable/group length do not match"},
      {"STEMLEAF 1 SPLIT (#2>0)", "<76> Logical expression/data mismatch."},
      {"STEMLEAF 1 WIDTH=200", "<5> Width= 200 not in range 10 to 125"},
  };
  expect_refusals(refusals, STEMLEAF);
  EXPECT_EQ(work_area.result_ints[1], -7);
}

TEST_F(StemleafTest, ValuesThatAreNoNumbersAreRefused) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    make_var(3, {1, 2, bad, 4});
    EXPECT_EQ(run("STEMLEAF 3", STEMLEAF), 1);
    EXPECT_NE(io->messages.back().find("holds values that are not finite numbers."), std::string::npos);
    make_var(4, {1, 2, 3, 4});
    EXPECT_EQ(run("STEMLEAF 4,3 BACKTOBACK", STEMLEAF), 1);
    EXPECT_NE(io->messages.back().find("(3) holds values that are not finite numbers."), std::string::npos);
  }
}

TEST_F(StemleafTest, BackToBackMirrorsTheLeftGroupAndKeepsItsCount) {
  // Group 1: forty 10s, group 2: 11 and 25 (NOHILOSTEM). R = 15.001: g = 0, n = 42, d = 1,
  // t = 1: f = 10, L = 20. Line 10 holds the forty 10s (left) and 11 (right).
  std::vector<float> x(40, 10.0f);
  x.push_back(11);
  x.push_back(25);
  std::vector<float> g(40, 1.0f);
  g.push_back(2);
  g.push_back(2);
  make_var(3, x);
  make_var(4, g);
  ASSERT_EQ(run("STEMLEAF 3 GVAR=4 NOHILOSTEM", STEMLEAF), 0);
  const std::vector<std::string> lines = display();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(9, ' ') + "Group  1" + std::string(20, ' ') + "Group  2");
  // From the stem outward: 27 leaves, "+", 1 and 3.
  EXPECT_EQ(lines[2], "31+" + std::string(27, '0') + "| 10|0");
  EXPECT_EQ(lines.back(), std::string(30, ' ') + "| 24|0");
}

TEST_F(StemleafTest, GroupWithoutStemValuesIsListedApart) {
  // 30 (A10) is the only value of group 2 and lies beyond the fences.
  make_var(3, {1, 1, 1, 1, 1, 3, 3, 3, 3, 2});
  ASSERT_EQ(run("STEMLEAF 1 GVAR=3", STEMLEAF), 0);
  const std::vector<std::string> lines = from("Groups defined by");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], " Outliers not shown:A10  ");
  // The hi row is written (the side has a value set apart), empty for both groups.
  EXPECT_EQ(lines.back(), std::string(30, ' ') + "|hi |");
}

TEST_F(StemleafTest, ParallelColumnsKeepOneColumnFree) {
  make_var(3, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2});
  ASSERT_EQ(run("STEMLEAF 1 GVAR=3 PARALLEL WIDTH=10", STEMLEAF), 0);
  const std::vector<std::string> lines = display();
  ASSERT_GE(lines.size(), 3u);
  // Groups at columns 5 and 5 + 11.
  EXPECT_EQ(lines[1], "    Group  1   Group  2");
  EXPECT_EQ(lines[2], "   0|0" + std::string(9, ' ') + "|");
  EXPECT_EQ(lines[4], "   4|00" + std::string(8, ' ') + "|");
  EXPECT_EQ(lines[5], "   6|" + std::string(10, ' ') + "|00");
}

TEST_F(StemleafTest, TooManyGroupsForOneScreen) {
  make_var(3, {1, 2, 3, 4, 5, 6, 7, 1, 2, 3});
  EXPECT_EQ(run("STEMLEAF 1 GVAR=3", STEMLEAF), 1);
  EXPECT_TRUE(message_is("<17> Too many groups for one screen. Use NGROUPS= or ALL to see more."));
  // Narrower columns fit more groups on a line: (129 - 5) div 11 = 11.
  EXPECT_EQ(run("STEMLEAF 1 GVAR=3 WIDTH=10", STEMLEAF), 0);
  // The widest columns still show one group a panel.
  EXPECT_EQ(run("STEMLEAF 1 GVAR=3 WIDTH=124 ALL", STEMLEAF), 0);
  for (const std::string& line : io->output) EXPECT_LE(line.size(), 129u) << line;
}

TEST_F(StemleafTest, ThreeDigitCountsShowWMinusThreeLeavesWhereTheyFit) {
  // 240 ones and a 2 (NOHILOSTEM): R = 1.001, f = 10, g = 0, n = 241, d = 0, t = 2: f = 100,
  // L = 10. Line 10 holds the 240 ones: W - 3 = 37 leaves, "+" and the 203 not shown.
  std::vector<float> x(240, 1.0f);
  x.push_back(2);
  make_var(3, x);
  ASSERT_EQ(run("STEMLEAF 3 NOHILOSTEM", STEMLEAF), 0);
  std::vector<std::string> lines = display();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "  10|" + std::string(37, '0') + "+203");
  // Back to back (n = 482, the same rule): the right row as above with W = 30, the left one
  // keeps its count inside its field, read outward from the stem.
  ASSERT_EQ(run("STEMLEAF 3,3 BACKTOBACK NOHILOSTEM", STEMLEAF), 0);
  lines = display();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "412+" + std::string(26, '0') + "| 10|" + std::string(27, '0') + "+213");
}

TEST_F(StemleafTest, NoLinePassesTheScreenWidth) {
  // WIDTH=W0 - 4 with 200 leaves on one line: the row stays within the 129 columns.
  std::vector<float> x(200, 1.0f);
  x.push_back(2);
  make_var(3, x);
  ASSERT_EQ(run("STEMLEAF 3 NOHILOSTEM WIDTH=125", STEMLEAF), 0);
  std::vector<std::string> lines = display();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "  10|" + std::string(121, '0') + "+79");
  for (const std::string& line : io->output) EXPECT_LE(line.size(), 129u) << line;
  // Back to back at the widest W = 62: the right row of 59 leaves and "+141" would end in
  // column 130, so it shows one leaf fewer.
  ASSERT_EQ(run("STEMLEAF 3,3 BACKTOBACK NOHILOSTEM WIDTH=62", STEMLEAF), 0);
  lines = display();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(62), "| 10|" + std::string(58, '0') + "+142");
  for (const std::string& line : io->output) EXPECT_LE(line.size(), 129u) << line;
}

}  // namespace
}  // namespace kav
