// SUMMARY, DISPLAY, QSUMMARY and CMPT: statuses, result variables, the mends (SUMMARY's status
// after a kernel failure, DISPLAY STORE all or nothing), the group routine and the edge cases.
// Expected values by hand or R (fivenum, mad(x, constant = 1), moments with divisor n).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "explore/display.h"
#include "explore/explore_commands.h"
#include "explore_fixture.h"
#include "records/macro_state.h"
#include "records/work_area.h"

namespace kav {
namespace {

class SummariesTest : public testing::ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "nine");
  }
  static float real(int k) { return work_area.result_reals[static_cast<std::size_t>(k - 4)]; }
  static int integer(int k) { return work_area.result_ints[static_cast<std::size_t>(k + 1)]; }
  static float center(int v) { return work_area.directory[v].median; }
};

TEST_F(SummariesTest, SummaryFiveNumbers) {
  ASSERT_EQ(run("SUMM 1", cmd_summary), 0);
  // R: fivenum(1:9) = 1 3 5 7 9.
  EXPECT_EQ(real(5), 5.0f);
  EXPECT_EQ(real(6), 3.0f);
  EXPECT_EQ(real(7), 7.0f);
  EXPECT_EQ(real(8), 1.0f);
  EXPECT_EQ(real(9), 9.0f);
  const std::vector<std::string> expected{"       5.00", "    +-----------+", " H  | 3.00 7.00 | ",
                                          " O  | 1.00 9.00 | "};
  EXPECT_EQ(after("Summary:"), expected);
}

TEST_F(SummariesTest, SummaryAllOf3000Cases) {
  std::vector<float> values;
  for (int c = 1; c <= MCAS; ++c) values.push_back(static_cast<float>((c * 7) % 3001));
  make_var(2, values, "many");
  ASSERT_EQ(run("SUMM 2 ALL COMPLETE", cmd_summary), 0);
  // Depths 1500.5, then (int(d) + 1) / 2 while above 2: 750.5, 375.5, 188, 94.5, 47.5, 24, 12.5,
  // 6.5, 3.5, 2: ten letter rows H .. W, then the extremes at depth 1.
  const std::vector<std::string> lines = after("Summary:");
  ASSERT_EQ(lines.size(), 2u + 10u + 1u + 3u);  // the table and three copy notes
  std::string letters;
  for (std::size_t k = 2; k < 12; ++k) letters += lines[k][1];
  EXPECT_EQ(letters, "HEDCBAZYXW");
  EXPECT_EQ(lines[12].substr(0, 3), " O ");
  const int depth_var = integer(0);
  ASSERT_GT(depth_var, 0);
  const std::vector<float> depths{1500.5f, 750.5f, 375.5f, 188, 94.5f, 47.5f, 24, 12.5f, 6.5f, 3.5f, 2, 1};
  ASSERT_EQ(get_var_attribute(depth_var, 2), 12);
  for (int k = 1; k <= 12; ++k)
    EXPECT_EQ(work_area.x(depth_var, k), depths[static_cast<std::size_t>(k - 1)]) << k;
}

TEST_F(SummariesTest, SummaryStatuses) {
  make_var(2, {1, 2}, "two");
  EXPECT_EQ(run("SUMM 2", cmd_summary), 1);
  EXPECT_EQ(io->messages.back(), "<83> Less than three cases for SUMMARY.");
  // A failure that the kernel reported ends with status 1: no such variable, a refused copy.
  EXPECT_EQ(run("SUMM 7", cmd_summary), 1);
  EXPECT_EQ(run("SUMM 1 LVALUES=200", cmd_summary), 1);
  EXPECT_EQ(io->messages.back(), "<65> var# 200 out of range, copy not done/incomplete.");
  make_var(3, {1, std::numeric_limits<float>::quiet_NaN(), 3}, "nan");
  EXPECT_EQ(run("SUMM 3", cmd_summary), 1);
  EXPECT_EQ(io->messages.back(), "<error> nan(3) holds values that are not finite numbers.");
}

TEST_F(SummariesTest, SummaryOnlyStoresAndLeavesTheResults) {
  work_area.result_reals.fill(-1.0f);
  ASSERT_EQ(run("SUMM 1 ONLY", cmd_summary), 0);
  const int v = integer(0);
  ASSERT_EQ(get_var_attribute(v, 2), 7);
  const std::vector<float> expected{1, 2, 3, 5, 7, 8, 9};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(work_area.x(v, k), expected[static_cast<std::size_t>(k - 1)]);
  EXPECT_EQ(real(5), -1.0f);
  EXPECT_TRUE(after("Summary:").size() == 1u);  // only the copy note
}

TEST(CountGroupMembers, PositionsInIncreasingOrder) {
  const std::vector<std::int32_t> groups{2, 1, 2, 0, 2, 7};
  std::vector<std::int32_t> positions(groups.size());
  int count = -1;
  count_group_members(count, 2, positions.data(), groups.data(), static_cast<int>(groups.size()));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(positions[1], 3);
  EXPECT_EQ(positions[2], 5);
  count_group_members(count, 5, positions.data(), groups.data(), static_cast<int>(groups.size()));
  EXPECT_EQ(count, 0);
}

TEST_F(SummariesTest, DisplayStatistics) {
  struct Case {
    const char* line;
    float first;
    float second;
  };
  // R: mean, sqrt(mean((z - mean(z))^2)), fivenum, mad(z, constant = 1); skewness 0, kurtosis
  // sum(((z - 5) / s)^4) / 9 - 3; Durbin-Watson sum(diff(z)^2) / sum(z^2) = 8 / 285.
  const std::vector<Case> cases{
      {"DISP 1", 5, 4},
      {"DISP 1 MEAN", 5, 2.581989f},
      {"DISP 1 RANGE", 1, 9},
      {"DISP 1 HINGES", 3, 7},
      {"DISP 1 IFENCES", -1, 11},
      {"DISP 1 OFENCES", -3, 13},
      {"DISP 1 SHAPE", 0, -1.23f},
      {"DISP 1 MAD", 5, 2},
      {"DISP 1 PERCENTILES=90", 8.5f, NAN},
      {"DISP 1 SUM", 45, NAN},
      {"DISP 1 DURBIN_WATSON", 0.02807018f, NAN},
      {"DISP 1 BIWEIGHT", 5, NAN},
  };
  for (const Case& c : cases) {
    work_area.result_reals[2] = NAN;
    ASSERT_EQ(run(c.line, cmd_display), 0) << c.line;
    EXPECT_NEAR(real(5), c.first, 1e-5) << c.line;
    if (std::isnan(c.second)) {
      EXPECT_TRUE(std::isnan(real(6))) << c.line;  // no second value: $6 left as it was
    } else {
      EXPECT_NEAR(real(6), c.second, 1e-5) << c.line;
    }
    EXPECT_EQ(integer(2), 9) << c.line;
  }
}

TEST_F(SummariesTest, DisplayTrimming) {
  std::vector<float> values;
  for (int k = 1; k <= 25; ++k) values.push_back(static_cast<float>(k));
  make_var(2, values, "t25");
  ASSERT_EQ(run("DISP 2 MEAN TRIM=10", cmd_display), 0);
  EXPECT_EQ(real(5), 13.0f);  // mean of 3..23
  EXPECT_EQ(integer(2), 21);
  EXPECT_NE(io->output.back().find(" (Trimmed by  10%, N=  21)"), std::string::npos);
  make_var(3, {1, 2, 3, 4, 5}, "five");
  EXPECT_EQ(run("DISP 3 TRIM=49.9", cmd_display), 1);
  EXPECT_EQ(io->messages.back(), "<83> Less than 3 cases after trimming");
}

TEST_F(SummariesTest, DisplayStoreIsAllOrNothing) {
  make_var(2, {10, 20, 30, 40}, "b");
  make_var(3, {1, 2}, "short");
  const float before = center(1);
  // The second variable fails after the first was computed: no center is replaced and entry 102
  // keeps its name.
  EXPECT_EQ(run("DISP 1 9 MEAN STORE", cmd_display), 1);
  EXPECT_EQ(center(1), before);
  EXPECT_EQ(work_area.labels[NDIR], "Default");
  EXPECT_EQ(run("DISP 1 3 MEAN TRIM=10 STORE", cmd_display), 1);
  EXPECT_EQ(center(1), before);
  ASSERT_EQ(run("DISP 1 2 MEAN STORE", cmd_display), 0);
  EXPECT_EQ(center(1), 5.0f);
  EXPECT_EQ(center(2), 25.0f);
  EXPECT_EQ(work_area.labels[NDIR], "Mean");
  EXPECT_EQ(work_area.descriptors[NDIR], "Mean (set by DISP)");
  EXPECT_EQ(io->output.back(), "CENTER set to Mean");
}

TEST_F(SummariesTest, DisplayNotComputed) {
  make_var(2, {7, 7, 7}, "seven");
  make_var(3, {0, 0, 0}, "zero");
  // The values in REAL format 1, F4.2 for the WA range 0..9.
  ASSERT_EQ(run("DISP 2 SHAPE", cmd_display), 0);
  EXPECT_EQ(io->output.back().substr(16), ">>> Statistic not computed. Data value=7.00");
  EXPECT_EQ(real(5), 7.0f);
  ASSERT_EQ(run("DISP 3 DURBIN_WATSON", cmd_display), 0);
  EXPECT_EQ(io->output.back().substr(16), ">>> Statistic not computed. Data value=0.00");
  ASSERT_EQ(run("DISP 2 MAD", cmd_display), 0);
  EXPECT_EQ(real(6), 0.0f);
}

TEST_F(SummariesTest, DisplayVsaSortsTheListAstatKeepsTheItems) {
  make_var(2, {30, 20, 10}, "b");
  make_var(3, {2, 4, 6}, "c");
  ASSERT_EQ(run("DISP 1 2 3 MEAN VSA DES ASTAT", cmd_display), 0);
  // Means 5, 20, 4: descending 2, 1, 3.
  EXPECT_EQ(current_vlist.variables[1], 2);
  EXPECT_EQ(current_vlist.variables[2], 1);
  EXPECT_EQ(current_vlist.variables[3], 3);
  const int v = integer(0);
  EXPECT_EQ(work_area.x(v, 1), 5.0f);
  EXPECT_EQ(work_area.x(v, 2), 20.0f);
  EXPECT_EQ(work_area.x(v, 3), 4.0f);
  EXPECT_EQ(work_area.labels[static_cast<std::size_t>(v)], "Mean");
  ASSERT_EQ(run("DISP 1 2 SUM VSB BSTAT", cmd_display), 0);
  EXPECT_EQ(current_vlist.variables[1], 1);
  EXPECT_EQ(integer(1), 0);
  EXPECT_EQ(io->messages, (std::vector<std::string>{"<5> No second statistic for this <stat>.",
                                                    "<5> BSTAT: No second statistics with this <stat>"}));
}

TEST_F(SummariesTest, DisplayGroups) {
  // 120 groups of two values each (group g holds g and g + 0.5): no cap on the groups.
  std::vector<float> values;
  std::vector<float> groups;
  for (int g = 1; g <= 120; ++g) {
    values.insert(values.end(), {static_cast<float>(g), g + 0.5f});
    groups.insert(groups.end(), {g + 0.9f, g + 0.2f});  // the integer parts give g
  }
  make_var(2, values, "v");
  make_var(3, groups, "g");
  ASSERT_EQ(run("DISP 2 GVAR=3 MEAN", cmd_display), 0);
  const std::vector<std::string> lines = after("Groups are:");
  ASSERT_EQ(lines.size(), 1u + 120u);  // the case note of the variable's fetch, then the groups
  EXPECT_EQ(lines[1].substr(0, 17), "Group  1 (N=   2)");
  EXPECT_EQ(lines.back().substr(0, 17), "Group ** (N=   2)");
  EXPECT_EQ(real(5), 120.25f);
  EXPECT_EQ(real(6), 0.25f);
  EXPECT_EQ(run("DISP 2 GVAR=3 CENTER", cmd_display), 1);
  EXPECT_EQ(io->messages.back(), "<5> Statistic not available with BYGVAR.");
  EXPECT_EQ(run("DISP 2 BYGVAR", cmd_display), 1);
  EXPECT_EQ(io->messages.back(), "<57> No GVAR stored.");
}

TEST_F(SummariesTest, CeskaAndMoravec) {
  // Three 0/1 variables over four cases: n(j) = 2, 4, 1; S0 = 7, S1 = 2 + 12 + 0 = 14, CESKA
  // 14 / (3 x 7) = 0.666667. MORAVEC with CUTOFF=50: constancies 50, 100, 25, M = 100 (50 does not
  // count); presences per case 3, 2, 1, 1, R = 7 / 4, H = 57.142857, corrected
  // H / (1 + 0.5 x 2 / R) = 36.363636 (by hand).
  make_var(2, {1, 1, 0, 0}, "a");
  make_var(3, {1, 1, 1, 1}, "b");
  make_var(4, {1, 0, 0, 0}, "c");
  ASSERT_EQ(run("DISP 2-4 CESKA", cmd_display), 0);
  EXPECT_NEAR(real(5), 0.666667f, 1e-5);
  EXPECT_EQ(real(6), 7.0f);
  EXPECT_EQ(integer(0), 3);
  ASSERT_EQ(run("DISP 2-4 MORAVEC CUTOFF=50", cmd_display), 0);
  EXPECT_NEAR(real(5), 57.142857f, 1e-4);
  EXPECT_NEAR(real(6), 36.363636f, 1e-4);
  make_var(5, {1}, "one");
  make_var(6, {1}, "two");
  ASSERT_EQ(run("DISP 5 6 CESKA", cmd_display), 0);  // one case: 0
  EXPECT_EQ(real(5), 0.0f);
  EXPECT_EQ(run("DISP 2 CESKA", cmd_display), 1);
  EXPECT_EQ(io->messages.back(), "<83> Not enough variables.");
}

TEST_F(SummariesTest, DisplayRefusesValuesThatAreNotNumbers) {
  make_var(2, {1, std::numeric_limits<float>::infinity(), 3}, "inf");
  EXPECT_EQ(run("DISP 2 MEAN", cmd_display), 1);
  EXPECT_EQ(io->messages.back(), "<error> inf(2) holds values that are not finite numbers.");
}

TEST_F(SummariesTest, QsummaryCountsAndResults) {
  make_var(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
  // Hinges 3 and 8, inner fences -2 and 13: 30 is the one high outlier.
  ASSERT_EQ(run("QSUM 2", cmd_qsummary), 0);
  EXPECT_EQ(integer(0), 0);
  EXPECT_EQ(integer(1), 1);
  EXPECT_EQ(integer(2), 1);
  EXPECT_EQ(real(5), 5.5f);
  EXPECT_EQ(real(6), 1.0f);
  EXPECT_EQ(real(7), 30.0f);
  ASSERT_EQ(io->output.size(), 2u);  // no case-count line
  EXPECT_EQ(session_switches.suppress_case_note, 0);
  ASSERT_EQ(run("QSUM 1 OUTLIERS_ONLY", cmd_qsummary), 0);
  EXPECT_EQ(io->output.size(), 1u);
  EXPECT_EQ(integer(1), 0);
  // Hinges 3 and 8: the upper inner fence 8 + 5 = 13 is the largest value, which is no outlier.
  make_var(3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 13}, "edge");
  ASSERT_EQ(run("QSUM 3", cmd_qsummary), 0);
  EXPECT_EQ(integer(2), 0);
  EXPECT_EQ(run("QSUM 1 9", cmd_qsummary), 1);
  EXPECT_EQ(session_switches.suppress_case_note, 0);
  EXPECT_EQ(output_line.line_width, 129);
}

TEST_F(SummariesTest, CmptForms) {
  make_var(2, {2, 5, 6, 8}, "x");
  make_var(3, {6, 1, 5, 9}, "y");
  ASSERT_EQ(run("CMPT 2,3 DICHO DIVISION=5", cmd_cmpt), 0);
  EXPECT_EQ(io->output.size(), 1u);  // the case-count line only
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(integer(k), 1) << k;
  EXPECT_EQ(integer(4), 4);
  work_area.result_ints.fill(-7);
  ASSERT_EQ(run("CMPT 2,3 DICHO D=5 NORESVAR", cmd_cmpt), 0);
  EXPECT_EQ(integer(0), -7);
  for (char letter : {'A', 'B', 'C', 'D'}) {
    const LetterVariable& l = letter_variables.letters[static_cast<std::size_t>(letter - 'A' + 1)];
    EXPECT_EQ(l.defined, 1) << letter;
    EXPECT_EQ(l.value, 1.0f) << letter;
    EXPECT_EQ(l.kind, 0.0f) << letter;
  }
  EXPECT_EQ(letter_variables.letters[14].value, 4.0f);  // N
  make_var(4, {1, 2, 3}, "s1");
  make_var(5, {4, 5, 6}, "s2");
  ASSERT_EQ(run("CMPT 4,5 SUMS", cmd_cmpt), 0);
  const std::vector<float> sums{6, 15, 14, 77, 32};
  for (int k = 5; k <= 9; ++k) EXPECT_EQ(real(k), sums[static_cast<std::size_t>(k - 5)]) << k;
  EXPECT_EQ(integer(0), 3);
  // Fences of 1..9: -1, 11, -3, 13, and nothing else changes.
  work_area.result_ints.fill(-7);
  work_area.result_reals[5] = -7.0f;
  ASSERT_EQ(run("CMPT 1 DISTRIBUTION FENCES", cmd_cmpt), 0);
  EXPECT_EQ(real(5), -1.0f);
  EXPECT_EQ(real(6), 11.0f);
  EXPECT_EQ(real(7), -3.0f);
  EXPECT_EQ(real(8), 13.0f);
  EXPECT_EQ(real(9), -7.0f);
  EXPECT_EQ(integer(0), -7);
  // No sub-command: nobody can be asked in a batch run.
  EXPECT_EQ(run("CMPT 1", cmd_cmpt), 1);
}

TEST_F(SummariesTest, QsummaryPrintFileCarriesTheDescriptor) {
  writable_work_area().descriptors[1] = "one to nine";
  open_print_file();
  ASSERT_EQ(run("QSUM 1", cmd_qsummary), 0);
  const std::vector<std::string> printed = print_file();
  ASSERT_EQ(io->output.size(), 2u);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], " " + io->output[0]);
  // The window line ends with the maximum, the print-file line goes on with the descriptor.
  EXPECT_EQ(io->output[1].substr(io->output[1].size() - 4), "9.00");
  EXPECT_EQ(printed[1], " " + io->output[1] + " one to nine");
}

}  // namespace
}  // namespace kav
