// COMPARE through the family entry, and the symbol table and group power it shares with TRACES.
// Rows are int(1 + 14 (v - low) / (high + 1.0E-5 - low) + 0.5), worked out by hand; hinges,
// medians and fences of 1..9, 30 checked with R (fivenum, boxplot.stats with coef = 1).
#include "explore/compare.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "explore/display_fixture.h"
#include "explore/explore_commands.h"
#include "kernel/utilities.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

class CompareTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
    make_var(2, {11, 12, 13, 14, 15, 16, 17, 18, 19, 40}, "y");
    make_var(3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, "c");
    make_var(4, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}, "neg");
  }
  int run(std::string_view line) { return run_family_member(line, 2); }
  // Column j (from 0) of a plot row: 5 characters, blank padded.
  static std::string column(const std::string& row, std::size_t j) {
    std::string padded = row + std::string(10, ' ');
    return padded.substr(j * 5, 5);
  }
};

TEST_F(CompareTest, TwoVariablesOnOneScale) {
  ASSERT_EQ(run("COMPARE 1,2"), 0);
  // low 1, high 40. x: adjacent 1 (row 1), hinges 3 and 8 (rows 2 and 4), median 5.5 (3), 30 far
  // out (11). y: hinges 13 and 18 (rows 5 and 7), median 15.5 (6), 40 far out (15).
  // An empty plot row is written as one blank.
  const std::vector<std::string> expected{
      "Compare ", "x", "     y",    " 40.00",    "       @",  " ",    " ",    " ",    "  @", " ",
      " ",        " ", "      +-+", "      |*|", "      +-+", " +-+", " |*|", " +-+", "  x", " 1.00",
  };
  EXPECT_EQ(from("Compare"), expected);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 1.0f);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 40.0f);
}

TEST_F(CompareTest, MediansRemovedGiveEqualBoxes) {
  ASSERT_EQ(run("COMPARE 1,2 REMOVEMEDIAN"), 0);
  const std::vector<std::string> lines = from("Compare");
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "Compare [Medians removed]");
  // Both run from -4.5 to 24.5 (R: fivenum(x - 5.5)): every row holds two equal boxes.
  EXPECT_EQ(lines[3], " 24.50");
  EXPECT_EQ(lines[19], " -4.50");
  for (std::size_t r = 4; r < 19; ++r) EXPECT_EQ(column(lines[r], 0), column(lines[r], 1)) << r;
  EXPECT_EQ(lines[16], " |*|  |*|");  // row 3: the median 0
}

TEST_F(CompareTest, PowerZeroIsTheLogarithm) {
  ASSERT_EQ(run("COMPARE 1 REEXPRESS=0"), 0);
  EXPECT_EQ(from("Compare")[0], "Compare [Trans.Power=0 [log10]]");
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 0.0f);
  EXPECT_NEAR(work_area.result_reals[2], 1.477121f, 1e-6);  // log10(30)
}

TEST_F(CompareTest, EachVariableIsShiftedByItsOwnMinimum) {
  // neg runs from -3: shifted by -4 to 1..10, squared to 1..100; x keeps 1..900.
  ASSERT_EQ(run("COMPARE 4,1 REEXPRESS=2"), 0);
  EXPECT_EQ(from("Compare")[0], "Compare [Trans.Power=2]");
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 1.0f);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 900.0f);
}

TEST_F(CompareTest, StandardizedByMedianAndMidspread) {
  ASSERT_EQ(run("COMPARE 1 STANDARDIZE"), 0);
  EXPECT_EQ(from("Compare")[0], "Compare [Standardized (-median/midspread)]");
  // (x - 5.5) / 5: -0.9 .. 4.9.
  EXPECT_NEAR(work_area.result_reals[1], -0.9f, 1e-6);
  EXPECT_NEAR(work_area.result_reals[2], 4.9f, 1e-6);
}

TEST_F(CompareTest, Refusals) {
  const std::vector<testing::DisplayTest::Refusal> refusals{
      {"COMPARE 3", "<83> No variation to show. Constants?"},
      {"COMPARE 1 CSCALE", "<59> Common scale not set."},
      {"COMPARE 3 STANDARDIZE", "Zero divide, variance too small"},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(run(r.line), 1) << r.line;
    EXPECT_TRUE(seen(r.message)) << r.line;
    EXPECT_TRUE(from("Compare").empty()) << r.line;
  }
  session_settings.cscale_set = 1;
  session_settings.cscale_low = 2.0f;
  session_settings.cscale_high = 50.0f;
  EXPECT_EQ(run("COMPARE 1 CSCALE"), 1);
  EXPECT_TRUE(message_is("<63> Common scale would exclude data."));
  session_settings.cscale_low = 0.0f;
  ASSERT_EQ(run("COMPARE 1 CSCALE"), 0);
  EXPECT_EQ(from("Compare")[3], " 50.00");
}

TEST_F(CompareTest, PowerThatOverflowsIsRefused) {
  EXPECT_EQ(run("COMPARE 1 REEXPRESS=1E10"), 1);
  EXPECT_TRUE(message_is("<error> x(1) holds values that are not finite numbers."));
  EXPECT_EQ(run("COMPARE 1 REEXPRESS=-11"), 1);
}

TEST_F(CompareTest, AtMostTwentyFourOnAScreenLine) {
  for (int v = 5; v <= 30; ++v) make_var(v, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30});
  ASSERT_EQ(run("COMPARE 5-30"), 0);
  EXPECT_TRUE(seen("24 shown only."));
  const std::vector<std::string> lines = from("Compare");
  ASSERT_EQ(lines.size(), 20u);
  // The lowest row holds the adjacent value 1 of every variable shown.
  std::string bottom;
  for (int j = 0; j < 24; ++j) bottom += "  x  ";
  EXPECT_EQ(lines[18], bottom.substr(0, bottom.size() - 2));
}

TEST_F(CompareTest, SymbolStylesFromTheDefaultSymbols) {
  PlotSymbolTable t{};
  auto entry = [&t](int code) { return std::string(t[static_cast<std::size_t>(code)].data(), 3); };
  build_plot_symbol_table(SYMBOLS_FULL, t);
  EXPECT_EQ(entry(1), "|*|");
  EXPECT_EQ(entry(2), "+-+");
  EXPECT_EQ(entry(6), "| |");
  EXPECT_EQ(entry(7), "=*=");
  EXPECT_EQ(entry(9), " x ");
  EXPECT_EQ(entry(13), " o3");
  EXPECT_EQ(entry(29), " @9");
  build_plot_symbol_table(SYMBOLS_FILLED, t);
  EXPECT_EQ(entry(2), " # ");
  EXPECT_EQ(entry(5), "|*|");
  EXPECT_EQ(entry(8), " | ");
  EXPECT_EQ(entry(12), " o2");
  build_plot_symbol_table(SYMBOLS_BOX_ONLY, t);
  EXPECT_EQ(entry(6), " # ");
  EXPECT_EQ(entry(8), "   ");
  EXPECT_EQ(entry(11), "   ");
  build_plot_symbol_table(SYMBOLS_HINGE_LINE, t);
  EXPECT_EQ(entry(4), " | ");
  build_plot_symbol_table(SYMBOLS_MEDIAN, t);
  EXPECT_EQ(entry(1), "|*|");
  EXPECT_EQ(entry(2), "   ");
}

TEST(PowerNumberText, DecimalsByHundredths) {
  EXPECT_EQ(power_number_text(2.0f), "2");
  EXPECT_EQ(power_number_text(-1.0f), "-1");
  EXPECT_EQ(power_number_text(0.5f), "0.5");
  EXPECT_EQ(power_number_text(0.25f), "0.25");
  EXPECT_EQ(power_number_text(-0.333f), "-0.33");
}

}  // namespace
}  // namespace kav
