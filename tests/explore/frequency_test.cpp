// FREQUENCY: codes by truncation (after SLIDE=), ranges and code variables, the minimum count,
// the bar chart and its unit, the case lists, counts by GVAR group, the stored vector and the
// result variables. Counts and percentages checked with R table() and prop.table().
#include "explore/frequency.h"

#include <limits>
#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"

namespace kav {
namespace {

// Runs FREQUENCY lines through go() and compares the printed table from its "Codes" heading on,
// then the result variables and stored vectors in work_area. Variable 1 holds the codes 1 1 2 3 3
// 3 0 for every test; tests that need other data fill variable 2. Settings that a command reads
// from shared state, such as the screen width, the GVAR and the case selection, are written
// directly before the line is run. The unit of the bar chart is also tested alone, as a plain
// function.
class FrequencyTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    fill(1, {1, 1, 2, 3, 3, 3, 0}, "f");
  }
  // The lines after the heading "Codes ...".
  std::vector<std::string> code_lines() const {
    std::vector<std::string> lines = from("Codes");
    // Erasing from an empty vector is undefined, so a missing heading yields an empty list and the
    // comparison fails cleanly.
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
};

TEST_F(FrequencyTest, CountsPercentagesAndResults) {
  ASSERT_EQ(go("FREQUENCY 1"), 0);
  EXPECT_TRUE(output_seen("Frequency:f(1) "));
  // R: table(c(1,1,2,3,3,3,0)) = 1 2 1 3; prop.table: 14.29 28.57 14.29 42.86 %.
  const std::vector<std::string> expected{
      "Codes   #", " 0 :    1  14.29%", " 1 :    2  28.57%", " 2 :    1  14.29%", " 3 :    3  42.86%",
  };
  EXPECT_EQ(from("Codes"), expected);
  EXPECT_EQ(work_area.result_ints[1], 4);  // $0 codes
  EXPECT_EQ(work_area.result_ints[2], 6);  // $1 cases not coded 0
  EXPECT_EQ(work_area.result_ints[3], 7);  // $2 cases
  // The share of cases not coded 0, in percent: 6 of 7 is 85.71.
  EXPECT_NEAR(work_area.result_reals[1], 600.0f / 7.0f, 1e-4f);
}

TEST_F(FrequencyTest, CodesAreTruncatedTowardZero) {
  // The negative values tell truncation from rounding down: -0.7 becomes 0 and -1.5 becomes -1,
  // where a floor would give -1 and -2.
  fill(2, {1.9f, 2.1f, -0.7f, -1.5f}, "t");
  ASSERT_EQ(go("FREQUENCY 2"), 0);
  // The minus sign widens the code column by one for every row.
  const std::vector<std::string> expected{" -1 :    1  25.00%", "  0 :    1  25.00%", "  1 :    1  25.00%",
                                          "  2 :    1  25.00%"};
  EXPECT_EQ(code_lines(), expected);
}

TEST_F(FrequencyTest, SlideMovesTheDecimalPoint) {
  struct Case {
    std::vector<float> values;
    const char* line;
    const char* first;
  };
  // The shift comes before truncation: 1.25 and 1.29 become 12.5 and 12.9 and share code 12, while
  // 25 becomes 2.5 and code 2. As a float 0.7 lies slightly below its decimal value, so ten times
  // it must not be cut down to 6.
  const std::vector<Case> cases{
      {{1.25f, 1.29f}, "FREQUENCY 2 SLIDE=1", " 12 :    2 100.00%"},
      {{25, 25}, "FREQUENCY 2 SLIDE=-1", " 2 :    2 100.00%"},
      {{0.7f, 0.7f}, "FREQUENCY 2 S=1", " 7 :    2 100.00%"},
  };
  for (const Case& c : cases) {
    fill(2, c.values, "s");
    ASSERT_EQ(go(c.line), 0) << c.line;
    const std::vector<std::string> lines = code_lines();
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0], c.first) << c.line;
  }
  EXPECT_EQ(go("FREQUENCY 2 SLIDE=21"), 1);
  EXPECT_EQ(last_message(), "<5> Slide= 21 not in range -20 to 20");
}

TEST_F(FrequencyTest, RangeListsEveryCode) {
  // A single number means 1 up to it. The case coded 0 is not listed but stays in the base of the
  // percentages: 2 of 7 is 28.57.
  ASSERT_EQ(go("FREQUENCY 1 RANGE=3"), 0);
  EXPECT_EQ(code_lines(),
            (std::vector<std::string>{" 1 :    2  28.57%", " 2 :    1  14.29%", " 3 :    3  42.86%"}));
  EXPECT_EQ(work_area.result_ints[2], 7);  // no code 0 in the list: $1 = n
  // Neither code occurs, so FREQMIN=2 would hide both rows if it were applied.
  ASSERT_EQ(go("FREQUENCY 1 RANGE=(4,5) FREQMIN=2"), 0);
  EXPECT_TRUE(output_seen(">>> FREQMIN= ignored with RANGE="));
  EXPECT_EQ(code_lines(), (std::vector<std::string>{" 4 :    0   0.00%", " 5 :    0   0.00%"}));
  EXPECT_EQ(go("FREQUENCY 1 RANGE=(1,3001)"), 1);
  EXPECT_EQ(last_message(), "<17> Too many categories.");
  // 3000 codes are the most accepted, one fewer than the line refused above. Codes without cases
  // count too.
  ASSERT_EQ(go("FREQUENCY 1 RANGE=(1,3000) NOTABLE"), 0);
  EXPECT_EQ(work_area.result_ints[1], 3000);
}

TEST_F(FrequencyTest, FreqminHidesRareCodes) {
  ASSERT_EQ(go("FREQUENCY 1 FREQMIN=2"), 0);
  EXPECT_EQ(code_lines(), (std::vector<std::string>{" 1 :    2  28.57%", " 3 :    3  42.86%"}));
  // FREQMIN only thins the printed table; the number of codes still includes 0 and 2.
  EXPECT_EQ(work_area.result_ints[1], 4);  // all codes still count
}

TEST_F(FrequencyTest, CodesFromAVariableInTheirOrder) {
  // The list keeps its own order instead of being sorted, and its values are truncated like the
  // data, so 1.5 asks for code 1.
  fill(2, {3, 9, 1.5f}, "c");
  ASSERT_EQ(go("FREQUENCY 1 CODES=2"), 0);  // FREQMIN 0: the code 9 is shown with its 0
  EXPECT_EQ(code_lines(),
            (std::vector<std::string>{" 3 :    3  42.86%", " 9 :    0   0.00%", " 1 :    2  28.57%"}));
}

TEST(BarUnit, LargestCountOverTheColumnsLeft) {
  struct Case {
    int largest;
    int columns;
    int unit;
  };
  // The unit is the quotient rounded up: 60 fits 60 columns at 1, 61 already needs 2. It is at
  // least 1 for an empty table, and with no columns left it is worked out as for one column.
  for (const Case& c : {Case{200, 60, 4}, Case{60, 60, 1}, Case{61, 60, 2}, Case{0, 60, 1}, Case{5, 0, 5}})
    EXPECT_EQ(bar_unit(c.largest, c.columns), c.unit) << c.largest << " " << c.columns;
}

TEST_F(FrequencyTest, BarChartWithItsUnit) {
  std::vector<float> many(200, 1.0f);
  many.insert(many.end(), 9, 2.0f);
  fill(2, many, "many");
  // " 1 :  200  95.69% |" takes 19 columns: 60 are left of 79, one symbol per 4 occurrences.
  session_settings.screen[SCR_WIDTH] = 79;
  set_line_width(1);
  ASSERT_EQ(go("FREQUENCY 2 BARCHART"), 0);
  // 200 / 4 fills 50 symbols; 9 / 4 = 2.25 draws 2.
  const std::vector<std::string> expected{
      " 1 :  200  95.69% |" + std::string(50, '#'),
      " 2 :    9   4.31% |##",
      "Barchart: One symbol represents 4 occurrences.",
  };
  EXPECT_EQ(code_lines(), expected);
}

TEST_F(FrequencyTest, CasesOfEachCode) {
  ASSERT_EQ(go("FREQUENCY 1 IDENTIFY"), 0);
  const std::vector<std::string> expected{
      " 0 :    1  14.29% |C7 ",
      " 1 :    2  28.57% |C1 C2 ",
      " 2 :    1  14.29% |C3 ",
      " 3 :    3  42.86% |C4 C5 C6 ",
  };
  EXPECT_EQ(code_lines(), expected);
  // NOFREQTABLE leaves out counts and percentages, so the case list follows the code directly.
  ASSERT_EQ(go("FREQUENCY 1 HISTOGRAM NOFREQTABLE"), 0);
  EXPECT_TRUE(output_seen(" 3 |C4 C5 C6 "));
  // A long list goes on under its first case.
  std::vector<float> ones(40, 1.0f);
  fill(2, ones, "ones");
  ASSERT_EQ(go("FREQUENCY 2 IDENTIFY"), 0);
  const std::vector<std::string> lines = code_lines();
  // The first line takes 19 columns, nine cases of 3 and twenty of 4, 126 in all. C30 and its
  // blank would end at 130, past the 129 of the line.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 22), std::string(19, ' ') + "C30");
}

TEST_F(FrequencyTest, CountsByGvarGroup) {
  EXPECT_EQ(go("FREQUENCY 1 BYGVAR"), 1);
  EXPECT_EQ(last_message(), "<57> No GVAR stored.");
  // Group entries are indexed by case number from 1. The numbers 1 and 5 leave a gap, which must
  // not produce empty columns.
  for (int c = 1; c <= 7; ++c)
    writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = c % 2 == 0 ? 1 : 5;
  writable_work_area().gvar_length = 7;
  writable_work_area().gvar_description = "odd and even";
  ASSERT_EQ(go("FREQUENCY 1 BYGVAR"), 0);
  EXPECT_TRUE(output_seen("GVAR:odd and even"));
  // Groups 1 (cases 2, 4, 6) and 5 (cases 1, 3, 5, 7), ascending; a zero is blank.
  const std::vector<std::string> expected{
      "Codes   #        g#    1    5", " 0 :    1  14.29% |         1", " 1 :    2  28.57% |    1    1",
      " 2 :    1  14.29% |         1", " 3 :    3  42.86% |    2    1",
  };
  EXPECT_EQ(from("Codes"), expected);
  // Bars and group counts would both stand after the "|", so the two cannot be combined.
  EXPECT_EQ(go("FREQUENCY 1 BYGVAR BARCHART"), 1);
  EXPECT_EQ(last_message(), "<5> Incompatible BYGVAR and HISTO/BAR options.");
}

TEST_F(FrequencyTest, GroupsBeyondTheLineAreDropped) {
  std::vector<float> codes(40, 1.0f);
  fill(2, codes, "one");
  // Each case gets its own group, numbered downwards, so the ascending heading cannot come from
  // case order.
  for (int c = 1; c <= 40; ++c) writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = 41 - c;
  writable_work_area().gvar_length = 40;
  ASSERT_EQ(go("FREQUENCY 2 BYGVAR"), 0);
  // "g#" stands in column 18 of 129: (129 - 18 - 2) / 5 = 21 groups fit, 1 to 21.
  std::string heading = "Codes   #        g#";
  for (int g = 1; g <= 21; ++g) heading += (g < 10 ? "    " : "   ") + std::to_string(g);
  const std::vector<std::string> lines = from("Codes");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], heading);
  std::string counts = " 1 :   40 100.00% |";
  for (int g = 1; g <= 21; ++g) counts += "    1";  // one case in each group
  EXPECT_EQ(lines[1], counts);
  EXPECT_EQ(lines[2], ">>> Not all groups shown.");
}

TEST_F(FrequencyTest, CaseBeyondTheGvarIsRefused) {
  for (int c = 1; c <= 5; ++c) writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = 1;
  // Case 6 has a plausible group although the GVAR ends at 5. The refusal therefore has to rest on
  // gvar_length, not on what the entry holds.
  writable_work_area().gvar_groups[6] = 2;  // left from an earlier, longer GVAR
  writable_work_area().gvar_length = 5;
  EXPECT_EQ(go("FREQUENCY 1 BYGVAR"), 1);
  EXPECT_EQ(last_message(), "<98> GVAR and variable length mismatch.");
}

TEST_F(FrequencyTest, StoredCountsPercentagesOrCodes) {
  writable_work_area().descriptors[1] = "scores";
  // Variable 5 exists beforehand with its own label and descriptor, so that KDLAB has something to
  // keep.
  fill(5, {0}, "other");
  writable_work_area().descriptors[5] = "its own";
  struct Case {
    const char* line;
    int var;
    std::vector<float> values;
    const char* label;
    const char* descriptor;
  };
  // VAR without a number stores in variable 2, as 1 and 5 are taken. Values follow the ascending
  // codes 0 to 3. In the last case FREQMIN=3 and NOTABLE affect printing only: all four counts are
  // stored, and the descriptor is built from the target's own text.
  const std::vector<Case> cases{
      {"FREQUENCY 1 VAR", 2, {1, 2, 1, 3}, "f", "Freq:scores"},
      {"FREQUENCY 1 VAR=8 CODES", 8, {0, 1, 2, 3}, "f", "Codes:scores"},
      {"FREQUENCY 1 V=5 KDLAB FREQMIN=3 NOTABLE", 5, {1, 2, 1, 3}, "other", "Freq:its own"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_EQ(work_area.result_ints[4], c.var) << c.line;  // $3
    EXPECT_EQ(values(c.var), c.values) << c.line;
    EXPECT_EQ(work_area.labels[static_cast<std::size_t>(c.var)], c.label) << c.line;
    EXPECT_EQ(work_area.descriptors[static_cast<std::size_t>(c.var)], c.descriptor) << c.line;
  }
  ASSERT_EQ(go("FREQUENCY 1 VAR=9 PERCENT"), 0);
  const std::vector<float> percent = values(9);
  ASSERT_EQ(percent.size(), 4u);
  // Code 3 comes last and has 3 of the 7 cases.
  EXPECT_NEAR(percent[3], 300.0f / 7.0f, 1e-4f);
  EXPECT_EQ(work_area.descriptors[9], "Freq%:scores");
}

TEST_F(FrequencyTest, SevenOfTenNotZero) {
  fill(2, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, "ten");
  ASSERT_EQ(go("FREQUENCY 2"), 0);
  EXPECT_EQ(work_area.result_ints[2], 7);
  // The percentage refers to the 7 cases not coded 0 out of 10, not to the most frequent code.
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 70.0f);
}

TEST_F(FrequencyTest, UnderACaseSelection) {
  // Selects cases 4, 5 and 7, with the values 3, 3 and 0; the entries start at index 1.
  // Percentages and $2 then rest on 3 cases, while the list still shows the original case numbers.
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 3;
  case_selection.selection_basis_length = 7;
  case_selection.selected_cases[1] = 4;
  case_selection.selected_cases[2] = 5;
  case_selection.selected_cases[3] = 7;
  ASSERT_EQ(go("FREQUENCY 1 IDENTIFY"), 0);
  EXPECT_EQ(code_lines(), (std::vector<std::string>{" 0 :    1  33.33% |C7 ", " 3 :    2  66.67% |C4 C5 "}));
  EXPECT_EQ(work_area.result_ints[3], 3);
}

TEST_F(FrequencyTest, NonFiniteValuesAreRefused) {
  // A NaN has no integer code, and converting it to int is undefined, so the values must be
  // checked before truncation.
  fill(2, {1, std::numeric_limits<float>::quiet_NaN()}, "nan");
  EXPECT_EQ(go("FREQUENCY 2"), 1);
  EXPECT_EQ(last_message(), "<error> nan(2) holds values that are not finite numbers.");
}

}  // namespace
}  // namespace kav
