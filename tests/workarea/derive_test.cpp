// The commands that derive variables: STANDARDIZE to DICHOTOMIZE, WEIGHT, CODE, PERCENT,
// PCTCHECK, MAKE, REPVAL, REARRANGE, COUNT, REVERT, CENTER and GENERATE. Expected values were
// worked out by hand or with R (named at each test); none is copied from the program's output.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/distributions.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "workarea/reorganise_fixture.h"

namespace kav {
namespace {

using Values = std::vector<float>;

class DeriveTest : public testing::ReorganiseFixture {
 protected:
  static void expect_values(int v, const Values& expected, float tolerance = 1e-4f) {
    const Values got = values(v);
    ASSERT_EQ(got.size(), expected.size()) << "variable " << v;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], tolerance) << "value " << i + 1;
  }
  static int length(int v) { return work_area.directory[v].length; }
};

// --- STANDARDIZE, NORMALIZE --------------------------------------------------------------

TEST_F(DeriveTest, StandardizeForms) {
  // Hand: median 3 and hinges 2, 4; R: scale(c(2,4,6)) * sqrt(3/2) (divisor n);
  // NORMALIZE RESCALE subtracts one less than the minimum.
  struct Case {
    const char* line;
    Values x;
    Values expected;
    const char* mark;
  };
  const std::vector<Case> cases{
      {"STANDARDIZE 3", {1, 2, 3, 4, 5}, {-1, -0.5f, 0, 0.5f, 1}, "*s*"},
      {"STANDARDIZE 3 MEAN", {2, 4, 6}, {-1.224745f, 0, 1.224745f}, "*s*"},
      {"NORMALIZE 3 RESCALE", {5, 7, 9}, {1, 3, 5}, "*n*"},
      {"NORMALIZE 3", {1, 2, 10}, {-1, 0, 8}, "*n*"},
  };
  for (const Case& c : cases) {
    fill(3, c.x, "X", "the values");
    ASSERT_EQ(go(c.line), 0) << c.line;
    expect_values(3, c.expected);
    EXPECT_EQ(descriptor(3).substr(45), c.mark) << c.line;
    EXPECT_EQ(descriptor(3).substr(0, 10), "the values");
  }
}

TEST_F(DeriveTest, StandardizeLeavesAConstantVariableAlone) {
  fill(3, {4, 4, 4}, "X", "const");
  ASSERT_EQ(go("STANDARDIZE 3"), 0);
  EXPECT_TRUE(output_seen("Zero divide, nothing done to variable #"));
  expect_values(3, {4, 4, 4});
  EXPECT_EQ(descriptor(3).substr(0, 5), "const");
}

TEST_F(DeriveTest, StandardizeNewvarKeepsTheSources) {
  fill(3, {1, 2, 3, 4, 5}, "A");
  fill(4, {2, 4, 6}, "B");
  ASSERT_EQ(go("STANDARDIZE 3,4 NEWVAR"), 0);
  expect_values(3, {1, 2, 3, 4, 5});
  expect_values(1, {-1, -0.5f, 0, 0.5f, 1});
  // B: median 4, hinges 3 and 5.
  expect_values(2, {-1, 0, 1});
  EXPECT_EQ(result(0), 2);
  EXPECT_EQ(label(2), "B");
}

TEST_F(DeriveTest, NormalizeCenterSubtractsTheStoredCentre) {
  fill(3, {1, 2, 3});
  set_var_summary(3, 1, 3, 10);
  ASSERT_EQ(go("NORMALIZE 3 CENTER"), 0);
  expect_values(3, {-9, -8, -7});
}

// --- ADDVARS, MIN, MAX, DICHOTOMIZE --------------------------------------------------------

TEST_F(DeriveTest, MinAndMaxIgnoreAValue) {
  // Hand. The last case: every value above 1.0E8 (the minimum starts from the first value).
  fill(1, {-1, -1, 2e8f, 3}, "A");
  fill(2, {5, -1, 3e8f, -1}, "B");
  ASSERT_EQ(go("MIN 1,2 IGNORE=-1 NOLAB"), 0);
  expect_values(3, {5, -1, 2e8f, 3}, 1.0f);
  EXPECT_EQ(label(3), "Min");
  EXPECT_EQ(descriptor(3).substr(0, 24), "Min: MIN 1,2 IGNORE=-1 N");
  ASSERT_EQ(go("MAX 1,2 NOLAB"), 0);
  expect_values(4, {5, -1, 3e8f, 3}, 1.0f);
  ASSERT_EQ(go("MAX 1,2 IGNORE NOLAB VAR=10"), 0);
  EXPECT_EQ(result(0), 10);
  expect_values(10, {5, -1, 3e8f, 3}, 1.0f);
}

TEST_F(DeriveTest, AddvarsSumsAndCollapses) {
  fill(1, {1, 2, 3}, "AA");
  fill(2, {10, 20, 30}, "BB");
  fill(3, {100, 200, 300}, "CC");
  ASSERT_EQ(go("ADDVARS 1,2,3 NOLAB VAR=10"), 0);
  expect_values(10, {111, 222, 333});
  EXPECT_EQ(label(10), "Sum");
  ASSERT_EQ(go("ADDVARS 1,2 COLLAPS_INTO=1"), 0);
  expect_values(1, {11, 22, 33});
  EXPECT_FALSE(exists(2));
  EXPECT_TRUE(exists(3));
  EXPECT_EQ(label(1), "ADDV");
  EXPECT_EQ(descriptor(1).substr(0, 6), "AA+BB ");
}

TEST_F(DeriveTest, DichotomizeMakesOneDummyPerCode) {
  fill(4, {1, 2, 2, 3.7f}, "abc", "codes");
  ASSERT_EQ(go("DICHOTOMIZE 4"), 0);
  EXPECT_TRUE(output_seen("# of generated variables:   3"));
  expect_values(1, {1, 0, 0, 0});
  expect_values(2, {0, 1, 1, 0});
  expect_values(3, {0, 0, 0, 1});
  EXPECT_EQ(label(1), "abc_d");
  EXPECT_EQ(descriptor(2).substr(0, 21), "abc      c=   2 codes");
  // Seven characters keep six before "_d".
  fill(4, {1, 2}, "ABCDEFG");
  ASSERT_EQ(go("DICHOTOMIZE 4 MAXCAT=2"), 0);
  EXPECT_EQ(label(5), "ABCDEF_d");
}

TEST_F(DeriveTest, DichotomizeSkipsAVariableWithTooManyCodes) {
  Values x;
  for (int c = 1; c <= 12; ++c) x.push_back(static_cast<float>(c));
  fill(4, x, "many");
  ASSERT_EQ(go("DICHOTOMIZE 4"), 0);
  EXPECT_TRUE(output_seen("12 categories exceed MAXCAT=  10 for variable #   4"));
  EXPECT_TRUE(message_seen("<83> => skip to next variable"));
  EXPECT_FALSE(exists(1));
  EXPECT_EQ(go("DICHOTOMIZE 4 MAXCAT=101"), 1);
}

// --- WEIGHT ----------------------------------------------------------------------------------

TEST_F(DeriveTest, WeightReplicatesCases) {
  // R: rep(c(5, 6, 7), trunc(abs(c(1, 0, 2)))).
  fill(1, {5, 6, 7});
  fill(2, {1, 0, 2.7f});
  ASSERT_EQ(go("WEIGHT 1 BY=2"), 0);
  expect_values(1, {5, 7, 7});
  EXPECT_TRUE(output_seen("New N of cases is :   3"));
  // Weights of 1e9: refused, nothing changed.
  fill(1, {5, 6, 7});
  fill(2, {1, 1e9f, -2.9f});
  EXPECT_EQ(go("WEIGHT 1 BY=2"), 1);
  EXPECT_EQ(last_message(), "<17> WEIGHT would produce too many cases.");
  expect_values(1, {5, 6, 7});
  fill(2, {1, 2});
  EXPECT_EQ(go("WEIGHT 1 BY=2"), 1);
  EXPECT_EQ(last_message(), "<76> Length (N) of BY=# and of vlist differ.");
}

TEST_F(DeriveTest, BiweightWeightsFollowTheCases) {
  // An outlier in case 1: its weight is the only one that is 0 (hand: |u| > 1 at C = 4).
  fill(1, {1000, 1, 2, 3, 4, 5});
  ASSERT_EQ(go("WEIGHT 1 BIWEIGHT"), 0);
  const Values w = values(result(0));
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0], 0.0f);
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_GT(w[i], 0.5f);
  EXPECT_EQ(label(result(0)), "weights");
}

// Under a case selection the weights go to their cases: the same weights as for the selected
// values alone, the replacement value at the other cases.
TEST_F(DeriveTest, BiweightWeightsUnderASelectionStayAtTheirCases) {
  fill(1, {1, 1000, 2, 3, 4, 5});
  ASSERT_EQ(go("WEIGHT 1 BIWEIGHT"), 0);
  const Values all = values(result(0));
  fill(1, {1, 1000, 2, 77, 3, 4, 88, 5});
  case_selection.selection_in_force = 1;
  case_selection.selection_basis_length = 8;
  case_selection.selected_count = 6;
  const std::array<std::int32_t, 6> cases{1, 2, 3, 5, 6, 8};
  std::copy(cases.begin(), cases.end(), case_selection.selected_cases.begin() + 1);
  ASSERT_EQ(go("WEIGHT 1 BIWEIGHT"), 0);
  const Values w = values(result(0));
  const Values expected{all[0], all[1], all[2], -1, all[3], all[4], -1, all[5]};
  EXPECT_EQ(w, expected);
}

// --- CODE ------------------------------------------------------------------------------------

TEST_F(DeriveTest, CodeMethods) {
  // R: findInterval(1:9, quantile(1:9, c(1/3, 2/3), type = 2)) + 1; exact fractiles by hand
  // (limits 3, 7, 10); CUT=(5,2) keeps the order: 3 < 5 is bin 1.
  struct Case {
    const char* line;
    int n;
    std::vector<int> codes;
  };
  const std::vector<Case> cases{
      {"CODE 1 VAR=5", 9, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
      {"CODE 1 EXACT VAR=5", 10, {1, 1, 1, 2, 2, 2, 2, 3, 3, 3}},
      {"CODE 1 CUT=(5,2) VAR=5", 6, {1, 1, 1, 1, 3, 3}},
      {"CODE 1 INTERVALS NBINS=2 VAR=5", 4, {1, 1, 2, 2}},
      {"CODE 1 NBINS=1 VAR=5", 3, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Values x;
    for (int i = 1; i <= c.n; ++i) x.push_back(static_cast<float>(i));
    fill(1, x, "X");
    ASSERT_EQ(go(c.line), 0) << c.line;
    const Values got = values(5);
    ASSERT_EQ(got.size(), c.codes.size()) << c.line;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<float>(c.codes[i])) << c.line;
    EXPECT_EQ(type_digit(work_area.directory[5].type_code), 3);
  }
}

// R's airquality Temp (datasets package), the 153 days in their order.
const Values AIRQUALITY_TEMP{
    67, 72, 74, 62, 56, 66, 65, 59, 61, 69, 74, 69, 66, 68, 58, 64, 66, 57, 68, 62, 59, 73, 61, 61, 57, 58,
    57, 67, 81, 79, 76, 78, 74, 67, 84, 85, 79, 82, 87, 90, 87, 93, 92, 82, 80, 79, 77, 72, 65, 73, 76, 77,
    76, 76, 76, 75, 78, 73, 80, 77, 83, 84, 85, 81, 84, 83, 83, 88, 92, 92, 89, 82, 73, 81, 91, 80, 81, 82,
    84, 87, 85, 74, 81, 82, 86, 85, 82, 86, 88, 86, 83, 81, 81, 81, 82, 86, 85, 87, 89, 90, 90, 92, 86, 86,
    82, 80, 79, 77, 79, 76, 78, 78, 77, 72, 75, 79, 81, 86, 88, 97, 94, 96, 94, 91, 92, 93, 93, 87, 84, 80,
    78, 75, 73, 81, 76, 77, 71, 71, 78, 67, 76, 68, 82, 64, 71, 81, 69, 63, 70, 77, 75, 76, 68};

TEST_F(DeriveTest, ExactFractilesSplitTiesInTheShellSortOrder) {
  // Ties fall on both sides of a bin limit; they are split by their place in the index Shell
  // sort (gaps 76, 38, ..., 1), not in case order. Worked out by a separate script of that sort:
  // CODE's limits round(k * 153 / 4) = 38, 77, 115 and CASID's truncated running bounds 38, 76,
  // 114. A stable sort would give cases 30 and 37 (Temp 79) code 2, 107 and 116 code 3, 36
  // (Temp 85) code 3, 97 code 4, 48 (Temp 72) code 1 and 114 code 2.
  const std::string code_digits =
      "1121111111211111111112111111332221343344444332221222222222323343333444432343333442334434443333"
      "34344444443322322221223444444444443322232211212131131112221";
  const std::string casid_symbols =
      "..:.......:..........:......**:::.*#**#####**:::.:::::::::*:**#****####*:*#****##:**##*###**"
      "***#########**::*::::.:**###########**:::*::..:.:.*..*...:::.";
  fill(4, AIRQUALITY_TEMP, "Temp");
  ASSERT_EQ(go("CODE 4 EXACT NBINS=3 VAR=7 NOREPORT"), 0);
  const Values codes = values(7);
  ASSERT_EQ(codes.size(), code_digits.size());
  for (std::size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(codes[i], static_cast<float>(code_digits[i] - '0')) << "case " << i + 1;
  ASSERT_EQ(go("CASID 4 CODE EXACT"), 0);
  for (std::size_t i = 0; i < casid_symbols.size(); ++i)
    EXPECT_EQ(casid(static_cast<int>(i) + 1), std::string(1, casid_symbols[i])) << "case " << i + 1;
}

TEST_F(DeriveTest, CodeCutpointsAndGaps) {
  fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "X");
  ASSERT_EQ(go("CODE 1 NOCOPY SAVECUTPOINTS=7"), 0);
  expect_values(7, {3.5f, 6.5f});
  EXPECT_EQ(label(7), "CP_X");
  EXPECT_EQ(result(1), 3);
  EXPECT_EQ(result(4), 7);
  // Exact fractiles save no cutpoints.
  ASSERT_EQ(go("CODE 1 EXACT NOCOPY SAVECUTPOINTS"), 0);
  EXPECT_EQ(result(4), 0);
  // Gaps: the two widest gaps (2..6 and 6..9 of 1, 2, 6, 9, 9.001), each cut 0.002 above its
  // lower value; a gap narrower than 0.002 is cut at its middle, so that it still parts.
  fill(1, {1, 2, 6, 9, 9.001f}, "X");
  ASSERT_EQ(go("CODE 1 GAPS VAR=5 SAVECUTPOINTS=7"), 0);
  expect_values(7, {2.002f, 6.002f});
  expect_values(5, {1, 1, 2, 3, 3});
  ASSERT_EQ(go("CODE 1 GAPS NBINS=4 VAR=5 SAVECUTPOINTS=7"), 0);
  expect_values(5, {1, 2, 3, 4, 5});
  EXPECT_NEAR(values(7)[3], 9.0005f, 1e-4f);
}

TEST_F(DeriveTest, CodeGapsCutAboveTheLowerValueInTheIndexSortOrder) {
  // Sorted 1 2 3 3 3 3 5 7 10 20: nine gaps, all cut; the three empty gaps among the 3s are cut
  // at 3.002 like the gap 3..5, so the 3s stay in bin 3 and the bins above them start at 7.
  fill(1, {5, 1, 3, 3, 10, 3, 7, 2, 3, 20}, "X");
  ASSERT_EQ(go("CODE 1 GAPS NBINS=9 VAR=5 SAVECUTPOINTS=7"), 0);
  expect_values(5, {7, 1, 3, 3, 9, 3, 8, 2, 3, 10});
  expect_values(7, {1.002f, 2.002f, 3.002f, 3.002f, 3.002f, 3.002f, 5.002f, 7.002f, 10.002f});
  // Gaps 1 2 1 2 1 2: of the three widest the index sort ranks the one from 4 to 6 first.
  fill(1, {0, 1, 3, 4, 6, 7, 9}, "X");
  ASSERT_EQ(go("CODE 1 GAPS NBINS=1 VAR=5 SAVECUTPOINTS=7"), 0);
  expect_values(7, {4.002f});
  expect_values(5, {1, 1, 1, 1, 2, 2, 2});
}

TEST_F(DeriveTest, CodeRefusesBadOptions) {
  fill(1, {1, 2, 3, 4, 5}, "X");
  EXPECT_EQ(go("CODE 1 NBINS=0 VAR=5"), 1);
  EXPECT_EQ(go("CODE 1 GAPS NBINS=5 VAR=5"), 1);
  EXPECT_EQ(go("CODE 1 CUT=(1,2,3,4,5,6,7,8,9) VAR=5"), 1);
  EXPECT_FALSE(exists(5));
  fill(2, {1, std::nanf(""), 3});
  EXPECT_EQ(go("CODE 2 VAR=5"), 1);
  EXPECT_FALSE(exists(5));
}

TEST_F(DeriveTest, CodeUnderASelectionWritesTheSelectedCases) {
  fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "X");
  ASSERT_EQ(go("ANALYSE 1 START=4 END=9"), 0);
  // R: quantile(4:9, c(1/3, 2/3), type = 2) = 5.5, 7.5.
  ASSERT_EQ(go("CODE 1 GVAR"), 0);
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{0, 0, 0, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(result(0), 0);
  // Into another variable each code goes to its case; the cases left out get the replacement
  // value (-1), so the variable keeps its length and its cases.
  ASSERT_EQ(go("CODE 1 VAR=5"), 0);
  expect_values(5, {-1, -1, -1, 1, 1, 2, 2, 3, 3});
  EXPECT_EQ(result(0), 5);
  ASSERT_EQ(go("CODE 1"), 0);
  EXPECT_EQ(result(0), 2);
  expect_values(2, {-1, -1, -1, 1, 1, 2, 2, 3, 3});
  // In place the codes would stand beside the raw values of cases 1-3: refused, nothing changed,
  // by REPLACE and by VAR= naming the variable itself.
  for (const char* line : {"CODE 1 REPLACE", "CODE 1 VAR=1", "CODE 1 PLAY"}) {
    if (std::string(line) == "CODE 1 PLAY") {
      session_settings.screen[SCR_INTERACTION] = -1;
      io->input = {"RES REPLACE", "S"};
    }
    io->messages.clear();
    EXPECT_EQ(go(line), 1) << line;
    EXPECT_TRUE(message_seen("REPLACE under a case selection would lose the values of the other cases."))
        << line;
    expect_values(1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(label(1), "X");
  }
  // Cases left out that hold the replacement value lose nothing: in place is taken.
  fill(1, {-1, -1, -1, 4, 5, 6, 7, 8, 9}, "X");
  ASSERT_EQ(go("ANALYSE 1 START=4 END=9"), 0);
  ASSERT_EQ(go("CODE 1 REPLACE"), 0);
  expect_values(1, {-1, -1, -1, 1, 1, 2, 2, 3, 3});
}

TEST_F(DeriveTest, CodePlayMode) {
  session_settings.screen[SCR_INTERACTION] = -1;
  fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "X");
  io->input = {"DROP=2", "RENUM S=10", "FROM=3", "junk (", ""};
  ASSERT_EQ(go("CODE 1 PLAY VAR=5"), 0);
  EXPECT_TRUE(output_seen("Incorrect command. ? for help."));
  expect_values(5, {10, 10, 10, 0, 0, 0, 11, 11, 11});
  io->input = {"JOIN=(1,3)", "GROUP=3", "Q"};
  ASSERT_EQ(go("CODE 1 PLAY VAR=6"), 0);
  EXPECT_TRUE(output_seen("Quit, no result stored."));
  EXPECT_TRUE(output_seen("c001 c002 c003 c007 c008 c009") || output_seen("Member of category #"));
  EXPECT_FALSE(exists(6));
  // The input ends inside play mode: nothing stored, no endless loop.
  io->input = {"LIMIT"};
  EXPECT_EQ(go("CODE 1 PLAY VAR=6"), 1);
  EXPECT_FALSE(exists(6));
  io->input = {"L=1", "4.5", "ADD=8.5", "S"};
  ASSERT_EQ(go("CODE 1 PLAY VAR=6"), 0);
  expect_values(6, {1, 1, 1, 1, 2, 2, 3, 3, 4});
}

// --- PERCENT, PCTCHECK ---------------------------------------------------------------------

TEST_F(DeriveTest, PercentOfTheCaseTotals) {
  // R: 100 * X / rowSums(X) for the rows (1,1,2), (2,3,5); the third row is all zero.
  fill(1, {1, 2, 0}, "A");
  fill(2, {1, 3, 0}, "B");
  fill(3, {2, 5, 0}, "C");
  ASSERT_EQ(go("PERCENT 1,2,3 TABLE REP=-9"), 0);
  expect_values(1, {25, 20, -9});
  expect_values(2, {25, 30, -9});
  expect_values(3, {50, 50, -9});
  EXPECT_EQ(descriptor(1).substr(45), "*%*");
  EXPECT_EQ(result(0), 3);
  // Centre of A: its sum 3 of the grand total 14.
  float minimum = 0;
  float maximum = 0;
  float centre = 0;
  get_var_summary(1, minimum, maximum, centre);
  EXPECT_NEAR(centre, 100.0f * 3 / 14, 1e-3f);
  EXPECT_EQ(std::string(work_area.labels[102].trimmed()), "GlobPerc");
  fill(1, {0, 0}, "A");
  fill(2, {0, 0}, "B");
  EXPECT_EQ(go("PERCENT 1,2 TABLE"), 1);
  EXPECT_EQ(last_message(), "<83> Sum of criterion is 0.");
}

TEST_F(DeriveTest, PercentInPlaceUnderASelectionKeepsTheLength) {
  fill(1, {10, 20, 30, 40}, "A");
  ASSERT_EQ(go("ANALYSE 1 START=2 END=3"), 0);
  ASSERT_EQ(go("PERCENT 1 CONSTANT=200 NOCENTERDEFINE"), 0);
  expect_values(1, {10, 10, 15, 40});
  EXPECT_EQ(length(1), 4);
}

TEST_F(DeriveTest, PctcheckListsTheCasesBelow) {
  // Sums of fractions: 1.0, 0.9, 1.1, 0.94 with limits 0.95 and 1.05.
  fill(1, {5, 4, 6, 4.7f}, "A");
  fill(2, {5, 5, 5, 4.7f}, "B");
  fill(3, {10, 10, 10, 10}, "T");
  casids({"AAAA", "BBBB", "CCCC", "DDDD"});
  ASSERT_EQ(go("PCTCHECK 1,2 BY=3 TOL=5 REPORT_CASES BELOW"), 0);
  EXPECT_TRUE(output_seen(">>BBBB  >>DDDD"));
  EXPECT_FALSE(output_seen("CCCC"));
  EXPECT_EQ(result(1), 1);
  EXPECT_EQ(result(2), 2);
}

// A sum that equals its limit in decimal is inside; the parts are single-precision numbers, so a
// sum within two units of single precision of a limit counts as on it. The rows walk a part one
// and three (four) units either side of each limit: 21 and 19 have units of 2^-19, 70 of 2^-17;
// with limits 1 -+ tol widened by 2^-22 of themselves, three units of 21 or 19 (2.7e-7 and
// 3.0e-7 of the sum) lie beyond, one unit (0.9e-7) within. Checked in R on the same doubles:
// (21 + k * 2^-19) / 20 against 1.05 + 2^-22 * 1.05, and so on.
TEST_F(DeriveTest, PctcheckLimitsHoldTheirDecimalValues) {
  const float u21 = 0x1p-19f;
  const float u70 = 0x1p-17f;
  struct Row {
    std::vector<float> parts;
    float base;
    const char* tol;
    int above;
    int below;
  };
  const std::vector<Row> rows{
      {{21.0f}, 20.0f, "TOL=5", 0, 0},
      {{21.0f + u21}, 20.0f, "TOL=5", 0, 0},
      {{21.0f - u21}, 20.0f, "TOL=5", 0, 0},
      {{21.0f + 8 * u21}, 20.0f, "TOL=5", 1, 0},
      {{21.0f - 8 * u21}, 20.0f, "TOL=5", 0, 0},
      {{19.0f}, 20.0f, "TOL=5", 0, 0},
      {{19.0f + u21}, 20.0f, "TOL=5", 0, 0},
      {{19.0f - u21}, 20.0f, "TOL=5", 0, 0},
      {{19.0f - 8 * u21}, 20.0f, "TOL=5", 0, 1},
      {{19.0f + 8 * u21}, 20.0f, "TOL=5", 0, 0},
      {{30.0f, 70.0f}, 100.0f, "TOL=0", 0, 0},
      {{30.0f, 70.0f + u70}, 100.0f, "TOL=0", 0, 0},
      {{30.0f, 70.0f - u70}, 100.0f, "TOL=0", 0, 0},
      {{30.0f, 70.0f + 10 * u70}, 100.0f, "TOL=0", 1, 0},
      {{30.0f, 70.0f - 10 * u70}, 100.0f, "TOL=0", 0, 1},
      // Parts of both signs: the slack follows their magnitudes. (1000 - 999.95) / 0.05 = 1 in
      // decimal; 999.9 and 999.99 give 2 and 0.2.
      {{1000.0f, -999.95f}, 0.05f, "TOL=0", 0, 0},
      {{1000.0f, -999.9f}, 0.05f, "TOL=0", 1, 0},
      {{1000.0f, -999.99f}, 0.05f, "TOL=0", 0, 1},
      // Decimal parts of a decimal total: 33.3 + 66.7 = 100.
      {{33.3f, 66.7f}, 100.0f, "TOL=0", 0, 0},
      {{0.1f, 0.2f, 0.7f}, 1.0f, "TOL=0", 0, 0},
  };
  for (const Row& row : rows) {
    const int parts = static_cast<int>(row.parts.size());
    for (int j = 0; j < parts; ++j) fill(j + 1, {row.parts[static_cast<std::size_t>(j)]}, "P");
    fill(parts + 1, {row.base}, "T");
    const std::string line =
        "PCTCHECK 1-" + std::to_string(parts) + " BY=" + std::to_string(parts + 1) + " " + row.tol;
    ASSERT_EQ(go(line), 0) << line;
    EXPECT_EQ(result(1), row.above) << line << ", first part " << row.parts.back();
    EXPECT_EQ(result(2), row.below) << line << ", first part " << row.parts.back();
  }
}

TEST_F(DeriveTest, PctcheckFindsNoCaseOutOfAnExactTable) {
  // Each row adds up exactly to its base in decimal; with TOL=0 none is outside (by hand).
  fill(1, {33.3f, 0.1f, 12.5f, 1.1f, 0.3f}, "A");
  fill(2, {33.3f, 0.2f, 12.5f, 2.2f, 0.3f}, "B");
  fill(3, {33.4f, 0.7f, 75.0f, 6.7f, 0.4f}, "C");
  ASSERT_EQ(go("PCTCHECK 1,2,3 TABLE TOL=0"), 0);
  EXPECT_EQ(result(1), 0);
  EXPECT_EQ(result(2), 0);
  EXPECT_FALSE(output_seen("Cases above limits="));
}

TEST_F(DeriveTest, PctcheckTakesASumOnItsLimitAsInside) {
  // 21/20 = 1.05 is the upper limit of TOL=5, 19/20 = 0.95 the lower; the third base is zero.
  fill(1, {21, 19, 1}, "A");
  fill(2, {20, 20, 0}, "T");
  casids({"z1", "z2", "z3"});
  ASSERT_EQ(go("PCTCHECK 1 BY=2 TOL=5 REPORT_CASES"), 0);
  EXPECT_FALSE(output_seen("<<z1"));
  EXPECT_FALSE(output_seen(">>z2"));
  EXPECT_FALSE(output_seen("Cases above limits="));
  EXPECT_TRUE(output_seen("N of zero divisions="));
  EXPECT_EQ(result(0), 1);
  EXPECT_EQ(result(1), 0);
  EXPECT_EQ(result(2), 0);
}

// --- MAKE ------------------------------------------------------------------------------------

TEST_F(DeriveTest, MakeConcatenatesAndTables) {
  fill(1, {1, 2, 3}, "A");
  fill(2, {4, 5, 6}, "B");
  ASSERT_EQ(go("MAKE 1,2 CON"), 0);
  expect_values(3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(label(3), "CVAR");
  EXPECT_EQ(result(1), 6);
  ASSERT_EQ(go("MAKE 1,2 CON TRANSPOSED"), 0);
  expect_values(4, {1, 4, 2, 5, 3, 6});
  ASSERT_EQ(go("MAKE 1,2 TABLE STORE_GVAR"), 0);
  EXPECT_EQ(work_area.directory[5].type_code, 3007);
  EXPECT_TRUE(output_seen("Made 3 rows x 2 columns table."));
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}));
  // One variable per row of the table, its cells in column order. No list on this line (the
  // command loop clears the mark before every line).
  interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
  ASSERT_EQ(go("MAKE FROM=5"), 0) << last_message();
  expect_values(6, {1, 4});
  expect_values(8, {3, 6});
  EXPECT_EQ(go("MAKE 1"), 1);
  EXPECT_EQ(last_message(), "<5> MAKE requires an option.");
}

TEST_F(DeriveTest, MakeCutsAVariableIntoPieces) {
  Values x;
  for (int c = 1; c <= 12; ++c) x.push_back(static_cast<float>(c));
  fill(1, x, "INCOME", "yearly income");
  ASSERT_EQ(go("MAKE FROM=1 NCAS=4 TIE=3"), 0);
  expect_values(2, {1, 2, 3, 4});
  expect_values(4, {9, 10, 11, 12});
  EXPECT_EQ(std::string(work_area.labels[3].view()), "INCOME 2");
  EXPECT_EQ(descriptor(3).substr(0, 16), "yearly income(2)");
  EXPECT_EQ(work_area.directory[4].tie, 3);
  EXPECT_EQ(go("MAKE FROM=1 NCAS=5"), 1);
  EXPECT_EQ(last_message(), "<76> MAKE: N/NCAS must exactly match the n. of vars to make.");
  EXPECT_EQ(go("MAKE FROM=1 NCAS=0"), 1);
  ASSERT_EQ(go("MAKE 10,11,12 FROM=1"), 0);
  expect_values(11, {5, 6, 7, 8});
}

// --- REPVAL ----------------------------------------------------------------------------------

TEST_F(DeriveTest, RepvalCountsAndFills) {
  // R: median(c(1, 2, 9)) = 2, mean(c(1, 2, 9)) = 4.
  const Values x{1, -1, 2, -1, 9};
  fill(1, x, "A");
  ASSERT_EQ(go("REPVAL 1"), 0);
  EXPECT_TRUE(output_seen("; missing N=2"));
  EXPECT_EQ(result(0), 2);
  ASSERT_EQ(go("REPVAL 1 MEDIAN"), 0);
  expect_values(1, {1, 2, 2, 2, 9});
  fill(1, x, "A");
  ASSERT_EQ(go("REPVAL 1 MEAN"), 0);
  expect_values(1, {1, 4, 2, 4, 9});
  fill(1, {5, 150, 99, 100}, "A");
  ASSERT_EQ(go("REPVAL 1 GREATER=99 VALUE=0"), 0);
  expect_values(1, {5, 0, 99, 0});
}

TEST_F(DeriveTest, RepvalGroupwiseAndCasewise) {
  // R: ave(c(1, 5, 3, 7, 6), c(1, 1, 2, 2, 2), FUN = median) at the missing positions.
  fill(1, {1, -1, 5, 3, -1, 7, 6}, "A");
  gvar({1, 1, 1, 2, 2, 2, 2});
  ASSERT_EQ(go("REPVAL 1 GROUPWISE"), 0);
  expect_values(1, {1, 3, 5, 3, 6, 7, 6});
  fill(1, {-1, -1, 2}, "A");
  fill(2, {1, 1, 1}, "B");
  EXPECT_EQ(go("REPVAL 1,2 CASEWISE"), 1);
  EXPECT_EQ(last_message(), "<5> Requires at least 2 other variables.");
  fill(3, {3, -1, 3}, "C");
  ASSERT_EQ(go("REPVAL 1,2,3 CASEWISE"), 0);
  expect_values(1, {2, -1, 2});
  EXPECT_EQ(result(1), 1);
  EXPECT_EQ(go("REPVAL 1 MEDIAN NMIN=3001"), 1);
}

// --- REARRANGE, COUNT ------------------------------------------------------------------------

TEST_F(DeriveTest, RearrangeAutorecode) {
  fill(1, {2, 5, 9, 5.5f}, "A");
  ASSERT_EQ(go("REARRANGE 1 AUTORECODE"), 0);
  expect_values(1, {1, 2, 3, 2});
  EXPECT_EQ(result(0), 3);
  fill(1, {2, 5, 9}, "A");
  ASSERT_EQ(go("REARRANGE 1 AUTORECODE START=10"), 0);
  expect_values(1, {10, 11, 12});
  fill(1, {1, 2, 3}, "A");
  ASSERT_EQ(go("REARRANGE 1 AUTORECODE"), 0);
  EXPECT_TRUE(output_seen("already contiguous"));
  EXPECT_EQ(go("REARRANGE 1"), 1);
  EXPECT_EQ(last_message(), "<5> Option required");
}

TEST_F(DeriveTest, RearrangeMergesRareCategories) {
  fill(1, {1, 1, 1, 1, 1, 2.5f, 3}, "A");
  ASSERT_EQ(go("REARRANGE 1 NLE=1 VAL=99"), 0);
  expect_values(1, {1, 1, 1, 1, 1, 99, 99});
  EXPECT_EQ(result(1), 3);
  EXPECT_EQ(result(0), 1);
  EXPECT_EQ(result(2), 2);
  EXPECT_TRUE(output_seen(" : only one category remains"));
}

TEST_F(DeriveTest, CountCriteria) {
  fill(1, {2.9f, 1, 0.5f}, "A");
  fill(2, {3, 1, 1.5f}, "B");
  fill(3, {5, 0, 3}, "C");
  struct Case {
    const char* line;
    Values counts;
  };
  const std::vector<Case> cases{
      {"COUNT 1,2,3 GREATER=2 NOLABEL_QUERY", {2, 0, 1}},
      {"COUNT 1,2,3 GREATER=2 NOINTEGER NOLABEL_QUERY", {3, 0, 1}},
      {"COUNT 1,2,3 EQUAL=1 FUZZ=0.5 NOINTEGER NOLABEL_QUERY", {0, 2, 2}},
      {"COUNT 1,2,3 DIFFERENT_VALUES NOLABEL_QUERY", {3, 2, 3}},
      {"COUNT 1,2,3 DIFFERENT_VALUES NONZERO NOLABEL_QUERY", {3, 1, 2}},
      {"COUNT 1,2,3 IN=(1,3) NOLABEL_QUERY", {2, 2, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    expect_values(result(0), c.counts);
    EXPECT_EQ(label(result(0)), "Count");
  }
  EXPECT_EQ(go("COUNT 1,2,3 IN=(5,1) NOLABEL_QUERY"), 1);
  EXPECT_EQ(last_message(), "<5> in=(low,high): high is smaller than low");
  EXPECT_EQ(go("COUNT 1,2,3 NOLABEL_QUERY"), 1);
  EXPECT_EQ(last_message(), "<5> Criterion required.");
}

// Equal values are one value however large, also where the fuzz is far below the spacing of
// single-precision numbers.
TEST_F(DeriveTest, CountDifferentValuesOfLargeMagnitudes) {
  fill(1, {300000, 1e30f, 12345678});
  fill(2, {300000, 1e30f, 12345679});
  fill(3, {300001, 1e30f, 12345678});
  ASSERT_EQ(go("COUNT 1,2,3 DIFFERENT_VALUES NOINTEGER NOLABEL_QUERY"), 0);
  expect_values(result(0), {2, 1, 2});
}

// --- REVERT, CENTER --------------------------------------------------------------------------

TEST_F(DeriveTest, RevertAndCenter) {
  fill(3, {1, 2, 3}, "A");
  ASSERT_EQ(go("REVERT 3"), 0);
  EXPECT_TRUE(output_seen(" is protected."));
  EXPECT_LT(length(3), 0);
  ASSERT_EQ(go("REVERT 3"), 0);
  EXPECT_TRUE(output_seen(" is unprotected."));
  EXPECT_EQ(length(3), 3);
  ASSERT_EQ(go("CENTER \"Mean average values\""), 0);
  EXPECT_EQ(std::string(work_area.labels[102].trimmed()), "Mean");
  EXPECT_EQ(std::string(work_area.descriptors[102].trimmed()), "average values");
  ASSERT_EQ(go("CENTER \"Percentages\""), 0);
  EXPECT_EQ(std::string(work_area.labels[102].view()), "Percenta");
  EXPECT_EQ(std::string(work_area.descriptors[102].trimmed()), "ges");
  fill(1, {5, 6, 7, 8, 9, 10, 11}, "C");
  ASSERT_EQ(go("CENTER 1 STORE"), 0);
  EXPECT_TRUE(output_seen(">>> Less variables than centers. Excess ignored."));
  ASSERT_EQ(go("CENTER 1,3 SET=42"), 0);
  ASSERT_EQ(go("CENTER LOAD"), 0);
  expect_values(result(0), {42, 6});
}

// --- GENERATE --------------------------------------------------------------------------------

TEST_F(DeriveTest, GenerateIndexAndOrder) {
  Values x(50, 1.0f);
  fill(1, x);
  ASSERT_EQ(go("GENERATE"), 0);
  Values index;
  for (int i = 1; i <= 50; ++i) index.push_back(static_cast<float>(i));
  expect_values(2, index);
  EXPECT_EQ(label(2), "gene0002");
  // R: 1 - 0.5^(1/3), 0.5, 0.5^(1/3).
  ASSERT_EQ(go("GENERATE ORDER N=3"), 0);
  expect_values(3, {0.2062995f, 0.5f, 0.7937005f});
  // Filliben: (2 - 0.3175) / (5 + 0.365) for n = 5.
  ASSERT_EQ(go("GENERATE ORDER N=5"), 0);
  EXPECT_NEAR(values(4)[1], 1.6825f / 5.365f, 1e-5f);
  EXPECT_EQ(go("GENERATE ORDER N=1"), 1);
  EXPECT_EQ(last_message(), "<83> N too small.");
  EXPECT_EQ(go("GENERATE N=3001"), 1);
}

TEST_F(DeriveTest, GenerateSampleIsAPermutation) {
  ASSERT_EQ(go("GENERATE SAMPLE N=10 POPSIZE=10"), 0);
  Values got = values(1);
  std::sort(got.begin(), got.end());
  expect_values(1, values(1));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], static_cast<float>(i + 1));
  EXPECT_EQ(go("GENERATE SAMPLE N=10 POPSIZE=9"), 1);
  EXPECT_EQ(go("GENERATE POISSON N=5 LAMBDA=701"), 1);
}

TEST_F(DeriveTest, GenerateRandomFollowsTheKernelGenerator) {
  // R, the three multiplicative generators from the seeds 1, 2, 3:
  // s <- (c(171, 172, 170) * s) %% c(30269, 30307, 30323); sum(s / m) %% 1, three times.
  output_line.random_seeds = {0, 1, 2, 3};
  ASSERT_EQ(go("GENERATE RANDOM N=3"), 0);
  expect_values(1, {0.0338188f, 0.7775419f, 0.0527352f}, 1e-6f);
  EXPECT_EQ(label(1), "rand0001");
}

TEST_F(DeriveTest, BoxMullerPairsRunAcrossCommands) {
  // The pair computed from the kernel's next two uniform values by the Box-Muller formulas.
  const auto seeds = output_line.random_seeds;
  const double u1 = uniform_random();
  const double u2 = uniform_random();
  output_line.random_seeds = seeds;
  const double r = std::sqrt(-2.0 * std::log(u1));
  ASSERT_EQ(go("GENERATE BOXMULLER N=1"), 0);
  ASSERT_EQ(go("GENERATE BOXMULLER N=1"), 0);
  EXPECT_NEAR(values(1)[0], r * std::sin(6.283185 * u2), 1e-4);
  EXPECT_NEAR(values(2)[0], r * std::cos(6.283185 * u2), 1e-4);
}

// --- Bad input ---------------------------------------------------------------------------------

TEST_F(DeriveTest, BadInputIsRefusedAndChangesNothing) {
  struct Case {
    const char* line;
    Values x;
  };
  const std::vector<Case> cases{
      {"CODE 1 NBINS=0 VAR=5", {1, 2, 3}},     {"CODE 1 CUT=(1,2,3,4,5,6,7,8,9) VAR=5", {1, 2, 3}},
      {"CODE 1 VAR=5", {1, std::nanf(""), 3}}, {"WEIGHT 1 BIWEIGHT", {1, std::nanf(""), 3}},
      {"WEIGHT 2 BY=1", {1e9f, 1, 1}},         {"MAKE FROM=1 NCAS=0", {1, 2, 3}},
      {"MAKE FROM=1 NCAS=2", {1, 2, 3}},       {"GENERATE N=3001", {1, 2, 3}},
      {"GENERATE BINOM N=3", {1, 2, 3}},       {"PERCENT 1 BY=2", {0, 0, 0}},
      {"REPVAL 1 NMIN=1 MEDIAN", {1, 2, 3}},   {"DICHOTOMIZE 1 MAXCAT=-1", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    fill(1, c.x, "A");
    fill(2, {0, 0, 0}, "B");
    EXPECT_EQ(go(c.line), 1) << c.line;
    EXPECT_FALSE(exists(3)) << c.line;
    EXPECT_FALSE(exists(5)) << c.line;
    const Values got = values(1);
    ASSERT_EQ(got.size(), c.x.size()) << c.line;
    for (std::size_t i = 0; i < got.size(); ++i)
      if (!std::isnan(c.x[i])) {
        EXPECT_EQ(got[i], c.x[i]) << c.line;
      }
  }
}

TEST_F(DeriveTest, OneCaseAndNotANumber) {
  // One value: no scale ("Zero divide"), NaN values: no scale either, nothing written.
  fill(1, {7}, "A");
  ASSERT_EQ(go("STANDARDIZE 1"), 0);
  expect_values(1, {7});
  fill(1, {1, std::nanf(""), 3}, "A");
  ASSERT_EQ(go("STANDARDIZE 1"), 0);
  EXPECT_EQ(values(1)[0], 1.0f);
  ASSERT_EQ(go("CODE 1 EXACT NBINS=1 NOCOPY"), 1);
}

}  // namespace
}  // namespace kav
