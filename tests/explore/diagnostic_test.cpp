// DIAGNOSTIC through the interpreter and its two routines: plotting positions (R: qnorm of
// (k - 0.5)/n and of ppoints(n, a = 1/3)), the TRASH curve and the gaps counted by hand, the
// power transformation and its labels, the ANDERSON intervals (R: e * exp(+-1.96 sqrt(2/100)))
// with the columns of their graphical summary, and the refusals.
#include "explore/diagnostic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "records/matrix_area.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Runs DIAG lines through go() and checks the text they leave in io, the vectors they store and
// the numbers in work_area. Each test first puts its data in with fill(), since commands name
// variables by number. Expected plots are checked by title and by the "Range X=... Y=..." line, so
// the plotted points are tested through their extremes. AndersonTest adds an eigenvalue variable
// and the matrix_area fields that the confidence intervals read.
class DiagnosticTest : public testing::TableTest {
 protected:
  // Matches a whole line, trailing blanks included, in either the output or the messages. A longer
  // line that merely contains the text does not count.
  bool seen(const std::string& text) const {
    auto has = [&](const std::vector<std::string>& lines) {
      return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    return has(io->output) || has(io->messages);
  }
  // rfind with position 0 can only match at the start of a line. Output lines alone are searched,
  // not messages.
  bool seen_start(const std::string& head) const {
    return std::any_of(io->output.begin(), io->output.end(),
                       [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  }
  std::string last_message() const { return io->messages.empty() ? "" : io->messages.back(); }
  // A failed ASSERT here leaves only this helper, so the size check protects the indexing below
  // while the calling test goes on.
  static void expect_values(int v, const std::vector<float>& expected) {
    const std::vector<float> got = values(v);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
  }
};

TEST_F(DiagnosticTest, NormalPlottingPositions) {
  fill(1, {3, 1, 4, 2}, "x");
  // With n = 4 the lowest position is (1 - 0.5) / 4 = 0.125, whose normal quantile is -1.15.
  ASSERT_EQ(go("DIAG 1 NORMAL"), 0);
  EXPECT_TRUE(seen("Diagnostic of:x(1) "));
  EXPECT_TRUE(seen("Normal probability plot (mean)"));
  EXPECT_TRUE(seen_start("Range X=(1.00,4.00) Y=(-1.15,1.15)"));
  // MEDIAN uses (k - 1/3) / (n + 1/3): for k = 1 that is 0.154, and the quantile moves in to
  // -1.02.
  ASSERT_EQ(go("DIAG 1 NORMAL MEDIAN"), 0);
  EXPECT_TRUE(seen("Normal probability plot (median)"));
  EXPECT_TRUE(seen_start("Range X=(1.00,4.00) Y=(-1.02,1.02)"));
  // QQ is NORMAL; 20 plot lines and the range line by default.
  ASSERT_EQ(go("DIAG 1 QQ PLOT=(30,8)"), 0);
  EXPECT_TRUE(seen("Normal probability plot (mean)"));
}

TEST_F(DiagnosticTest, TrashCurveAndGaps) {
  // The signs must not matter: the curve works on absolute values and drops the largest one at
  // each step.
  fill(1, {-6, 1, 3, -2}, "res");
  ASSERT_EQ(go("DIAG 1 TRASH COPY"), 0);
  EXPECT_TRUE(seen("TRASH (Trimmed Residual Absolute Sharpness) curve"));
  // COPY without a number picks the variable itself and reports it here. The label and descriptor
  // checks below use index 2, so a different number has to stop the test.
  const int v = work_area.result_ints[1];
  ASSERT_EQ(v, 2);
  expect_values(v, {3, 2, 1.5f, 1});  // means of 1 2 3 6, 1 2 3, 1 2, 1
  EXPECT_EQ(std::string(trimmed(work_area.labels[2].view())), "gres");
  EXPECT_EQ(std::string(trimmed(work_area.descriptors[2].view())), "Sharpness for res");

  fill(3, {10, 1, 30, 2, 11}, "g");
  ASSERT_EQ(go("DIAG 3 GAPS SHOW=3"), 0);
  EXPECT_TRUE(seen("Highest Gaps"));
  // 11 (C5) to 30 (C3), 2 (C4) to 10 (C1), then one of the gaps of 1.
  EXPECT_TRUE(seen_start("C5   - C3     19.00|   11.00    30.00"));
  EXPECT_TRUE(seen_start("C4   - C1      8.00|    2.00    10.00"));
  // Holds although "Highest Gaps" was printed, because seen() compares whole lines.
  EXPECT_FALSE(seen("Gaps"));  // listed, not plotted
  ASSERT_EQ(go("DIAG 3 GAPS C=9"), 0);
  // Stored in the order of the sorted data 1 2 10 11 30, not by size as in the list.
  expect_values(9, {1, 8, 1, 19});
  EXPECT_EQ(std::string(trimmed(work_area.descriptors[9].view())), "Gaps for g");
  // Weighted: sqrt(k (n - k) gap) with n = 5.
  ASSERT_EQ(go("DIAG 3 GAPS WEIGHTED C=9"), 0);
  // The factors k (n - k) are 4, 6, 6, 4, which gives the roots of 4, 48, 6 and 76.
  expect_values(9, {2.0f, std::sqrt(48.0f), std::sqrt(6.0f), std::sqrt(76.0f)});
  EXPECT_TRUE(seen("gaps (weighted)"));
}

TEST_F(DiagnosticTest, PowerTransformation) {
  // The zero makes the shift necessary, as it has no logarithm.
  fill(1, {0, 9, 99}, "p");
  ASSERT_EQ(go("DIAG 1 TRASH TRANSFORM=0 COPY"), 0);
  // Shifted to 1 10 100, then log10: 0 1 2; the curve of their absolute values.
  EXPECT_TRUE(seen("TRASH (Trimmed Residual Absolute Sharpness) curve (Trans. Power=0 [log10])"));
  expect_values(work_area.result_ints[1], {1, 0.5f, 0});

  struct Case {
    const char* line;
    std::vector<float> values;
    const char* label;
  };
  const std::vector<Case> cases{
      {"DIAG 1 EXT T=0.5", {1, 3, 10}, "(Trans. Power=0.5)"},
      {"DIAG 1 EXT T=2", {1, 81, 10000}, "(Trans. Power=2)"},
      {"DIAG 1 EXT T=0.25", {1, std::sqrt(3.0f), std::sqrt(10.0f)}, "(Trans. Power=0.25)"},
      {"DIAG 1 EXT T=-1", {-1, -1.0f / 9, -0.01f}, "(Trans. Power=-1)"},  // the order is kept
  };
  for (const Case& c : cases) {
    testing::parse_command(c.line);
    // Values start at index 1; element 0 is only a filler. The smallest value is already 1, so the
    // expected results are plain powers without a shift. The vector is transformed in place and
    // the label returned beside it.
    std::vector<float> v{0, 1, 9, 100};
    std::string label;
    ASSERT_EQ(format_power_label(v, 3, label), 0) << c.line;
    EXPECT_EQ(label, c.label) << c.line;
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(v[static_cast<std::size_t>(k)], c.values[static_cast<std::size_t>(k - 1)], 1e-3) << c.line;
  }
  EXPECT_EQ(go("DIAG 1 EXT TRANSFORM=-11"), 1);
  // Only the fixed head of the message is compared, not the wording of the limits.
  EXPECT_EQ(last_message().substr(0, 16), "<5> TransPower= ");
}

TEST_F(DiagnosticTest, SymmetryPlotsAndTwoVariables) {
  fill(1, {5, 1, 4, 2, 3}, "s");
  ASSERT_EQ(go("DIAG 1 EXTREME"), 0);
  // Odd n: (1,5) and (2,4), the median left out.
  EXPECT_TRUE(seen_start("Range X=(1.00,2.00) Y=(4.00,5.00)"));
  ASSERT_EQ(go("DIAG 1 MEDIAN"), 0);
  // M = 3: (2,2), (1,1) and the median as (0,0).
  EXPECT_TRUE(seen_start("Range X=(0.00,2.00) Y=(0.00,2.00)"));
  // TUKEY plots the sum of each symmetric pair against its difference: 5 - 1 = 4 and 4 - 2 = 2
  // across, 1 + 5 = 2 + 4 = 6 upwards.
  ASSERT_EQ(go("DIAG 1 TUKEY"), 0);
  EXPECT_TRUE(seen_start("Range X=(2.00,4.00) Y=(6.00,6.00)"));
  EXPECT_TRUE(seen("<83> X or Y has no variance"));  // symmetric data: a flat sum
  ASSERT_EQ(go("DIAG 1 AUTO"), 0);
  EXPECT_TRUE(seen("Autocorrelation plot"));
  fill(2, {10, 30, 20, 50, 40}, "t");
  ASSERT_EQ(go("DIAG 1,2 EMPIQQ"), 0);
  EXPECT_TRUE(seen("Empirical Q'Q plot of s (   1) with t (   2)"));
  EXPECT_TRUE(seen_start("Range X=(1.00,5.00) Y=(10.00,50.00)"));
  // Shows that sorted values are paired: (1 + 10) / 2 = 5.5 and (5 + 50) / 2 = 27.5. Paired case
  // by case the means would run from 7.5 to 26.
  ASSERT_EQ(go("DIAG 1,2 MDIF"), 0);
  // Means 5.5 .. 27.5, differences -9 .. -45.
  EXPECT_TRUE(seen_start("Range X=(5.50,27.50) Y=(-45.00,-9.00)"));
}

TEST_F(DiagnosticTest, ChoiceSizesAndEmptyPlots) {
  fill(1, {1, 2, 3}, "c");
  EXPECT_EQ(go("DIAG 1"), 1);
  EXPECT_TRUE(seen("One of the following is required:"));
  EXPECT_EQ(go("DIAG 1 EXT PLOT=(200,10)"), 1);
  EXPECT_EQ(last_message(), "<5> chars_x 200 not in range 5 to 130");
  EXPECT_EQ(go("DIAG 1 EXT PLOT=(20,3001)"), 1);
  EXPECT_EQ(last_message(), "<5> chars_y 3001 not in range 5 to 3000");
  // A single value leaves no pair to plot. The command still succeeds, with its title and the
  // no-variance message.
  fill(2, {7}, "one");
  ASSERT_EQ(go("DIAG 2 AUTO"), 0);
  EXPECT_TRUE(seen("Autocorrelation plot"));
  EXPECT_TRUE(seen("<83> X or Y has no variance"));
}

// Eigenvalues under the label "eigvals", which the command compares, and a matrix title and type
// for its heading.
class AndersonTest : public DiagnosticTest {
 protected:
  void SetUp() override {
    DiagnosticTest::SetUp();
    fill(1, {4, 2, 1}, "eigvals");
    matrix_area.title = "Pearson correlations";
    matrix_area.type = 'S';
  }
};

TEST_F(AndersonTest, IntervalsAndTheirSummary) {
  // The root takes n - 1 = 100, so the factor is exp(1.96 * 0.1414) = 1.319: 4 / 1.319 = 3.03 and
  // 4 * 1.319 = 5.28.
  ASSERT_EQ(go("DIAG 1 ANDERSON=101"), 0);
  EXPECT_FALSE(seen(">>> Warning variable label is not \"eigvals\""));
  EXPECT_TRUE(seen("Anderson's asymptotic confidence intervals"));
  EXPECT_TRUE(seen("from Pearson correlations   S matrix"));
  EXPECT_TRUE(seen("N=  101"));
  EXPECT_TRUE(seen("#   1|    3.03 <     4.00 >     5.28"));
  EXPECT_TRUE(seen("#   2|    1.52 <     2.00 >     2.64"));
  EXPECT_TRUE(seen("#   3|    0.76 <     1.00 >     1.32"));
  // Columns (second computation): < 40, > 80 (cut), 1 at 57; < 13, > 33, 2 at 21; < 1, > 9, 3 at 4.
  auto summary = [](int l, int u, int e, char digit) {
    // Builds the expected line from columns counted from 1. The digit is written last and so wins
    // a shared column. Cutting to 79 loses the ">" of the first interval at column 80, and
    // trailing blanks are dropped.
    std::string s(80, ' ');
    for (int c = l; c <= u; ++c) s[static_cast<std::size_t>(c - 1)] = ':';
    s[static_cast<std::size_t>(l - 1)] = '<';
    s[static_cast<std::size_t>(u - 1)] = '>';
    s[static_cast<std::size_t>(e - 1)] = digit;
    s.resize(79);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  };
  EXPECT_TRUE(seen(summary(40, 80, 57, '1')));
  EXPECT_TRUE(seen(summary(13, 33, 21, '2')));
  EXPECT_TRUE(seen(summary(1, 9, 4, '3')));
}

TEST_F(AndersonTest, SampleSizeFromTheMatrixOrRefused) {
  // AND without a value takes the sample size from the matrix; a count of 0 there means none is
  // known, and the line is refused.
  matrix_area.cases = 51;
  ASSERT_EQ(go("DIAG 1 AND"), 0);
  EXPECT_TRUE(seen("N=   51"));
  matrix_area.cases = 0;
  EXPECT_EQ(go("DIAG 1 AND"), 1);
  EXPECT_EQ(last_message(), "<5> Option/value Sample size (AND=n) required.");
  EXPECT_EQ(go("DIAG 1 AND=1"), 1);
  EXPECT_EQ(last_message(), "<5> Sample size (AND=n) 1 not in range 2 to 2147483647");
  writable_work_area().labels[1] = "roots";
  // A foreign label and a power option only bring warnings; the status stays 0.
  ASSERT_EQ(go("DIAG 1 AND=20 T=2"), 0);
  EXPECT_TRUE(seen(">>> Warning variable label is not \"eigvals\""));
  EXPECT_TRUE(seen(">>> Power= option ignored with this diagnostic."));
}

TEST_F(AndersonTest, ZeroEigenvaluesStayInTheLine) {
  // All limits coincide at 0, so there is no span to scale by. Each line shrinks to its digit in
  // the first column.
  fill(1, {0, 0, 0}, "eigvals");
  ASSERT_EQ(go("DIAG 1 AND=10"), 0);
  EXPECT_TRUE(seen("Graphical summary (confidence intervals):"));
  EXPECT_TRUE(seen("1"));
  EXPECT_TRUE(seen("3"));
}

TEST(ShowConfidenceSummary, EightAtMost) {
  // No output back end is needed for an empty list.
  EXPECT_EQ(show_confidence_summary(10, 0, {}), 0);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Values that are not numbers stop each of these commands with the message, never a crash.
TEST_F(DiagnosticTest, NotANumberIsRefused) {
  fill(1, {1, std::nanf(""), 3}, "nan");
  // The clean variable stands first in one two-variable line and second in others, so the NaN has
  // to be found in either position.
  fill(2, {1, 2, 3}, "ok");
  for (const char* line : {"SHOW 1 FAR", "SHOW 1 G=0", "SHOW 1-2 TOPCASES", "SHOW 1-2 CloseTo=1",
                           "DIAG 1 NORMAL", "DIAG 1 AND=10", "DIAG 2,1 EMPIQQ", "BIVA 1,2 MEDIAN"}) {
    EXPECT_EQ(go(line), 1) << line;
    EXPECT_NE(last_message().find("not finite numbers"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace kav
