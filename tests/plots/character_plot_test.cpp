// PLOT of several variables and MARCOM. Gini and discrepancy values were checked with R:
// sum(abs(outer(x, x, "-"))) / (2 * n * (n - 1) * mean(x)), and the areas by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/plot_commands.h"
#include "records/scratch.h"
#include "records/work_area.h"
#include "support/command_fixture.h"

namespace kav {
namespace {

using testing::AnalysisCommandTest;

class CharacterPlotTest : public AnalysisCommandTest {
 protected:
  int plot(std::string_view line) {
    return run(line, [] { return dispatch_plot_commands(1, 0); });
  }
  int marcom(std::string_view line) { return run(line, cmd_marcom); }
  // The plot lines (those with the axis or a tick in column 10).
  std::vector<std::string> grid() const {
    std::vector<std::string> lines;
    for (const std::string& line : io->output) {
      if (line.size() >= 10 && (line[9] == '|' || line[9] == '+')) lines.push_back(line);
    }
    return lines;
  }
  bool has_line(std::string_view text) const {
    for (const std::string& line : io->output) {
      if (line.rfind(text, 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(CharacterPlotTest, CountSymbolsInOneCell) {
  // Eleven points in one cell of X, Y1 and Y2: the counts go 2 .. 9, then "$" and stay there.
  struct Case {
    int points;
    char symbol;
  };
  for (const Case c : {Case{2, '2'}, Case{9, '9'}, Case{10, '$'}, Case{11, '$'}}) {
    std::vector<float> x(static_cast<std::size_t>(c.points), 5.0f);
    std::vector<float> y(static_cast<std::size_t>(c.points), 5.0f);
    x.push_back(1.0f);
    y.push_back(1.0f);
    x.push_back(10.0f);
    y.push_back(10.0f);
    make_var(1, x);
    make_var(2, y);
    ASSERT_EQ(plot("PLOT 1,2 SCAT"), 0);
    bool found = false;
    for (const std::string& line : grid()) found = found || line.find(c.symbol) != std::string::npos;
    EXPECT_TRUE(found) << c.points;
    EXPECT_EQ(plot_inspect_words.plot_unavailable, 1);
  }
}

TEST_F(CharacterPlotTest, DensityHalvesAndOutsidePoints) {
  // Y scale 0..20 on 19 lines (unit 6, step 1.2): 13.3 is 11.08 steps up (upper half of line
  // 11), 12.7 is 10.58 (lower half of line 11); two points in one cell show ":".
  make_var(1, {1, 3, 5, 9, 9});
  make_var(2, {0, 13.3f, 12.7f, 20, 20});
  ASSERT_EQ(plot("PLOT 1,2 SCAT DENSITY Y=19"), 0);
  bool upper = false;
  bool lower = false;
  bool two = false;
  for (const std::string& line : grid()) {
    upper = upper || line.find('\'') != std::string::npos;
    lower = lower || line.find(',') != std::string::npos;
    two = two || line.find(':') != std::string::npos;
  }
  EXPECT_TRUE(upper);
  EXPECT_TRUE(lower);
  EXPECT_TRUE(two);
  EXPECT_FALSE(has_line("points outside limits="));
}

TEST_F(CharacterPlotTest, ValuesAtTheEdgesAreDrawn) {
  // In single precision 29044.6953 falls more than half a column below position 1 of 95.
  make_var(1, {29044.6953f, 29045.1f, 29045.5098f});
  make_var(2, {1, 2, 3});
  make_var(3, {3, 2, 1});
  ASSERT_EQ(plot("PLOT 1,2,3 X=95"), 0);
  EXPECT_FALSE(has_line("points outside limits="));
  int first_column = 0;
  for (const std::string& line : grid()) {
    if (line.size() > 10 && line[10] != ' ' && line[10] != '-') ++first_column;
  }
  EXPECT_EQ(first_column, 2);  // both points of the first case in position 1
}

TEST_F(CharacterPlotTest, Refusals) {
  for (int v = 1; v <= 7; ++v) make_var(v, {1, 2, 3, 4, 5});
  const Refusal refusals[] = {
      {"PLOT 1-7", "<83> No more than 6 variables allowed"},
      {"PLOT 1,2,3 BIG", "<57> No print file open"},
      {"PLOT 1,2,3 X=7", "<5> X= 7 not in range 8 to 118"},
      {"PLOT 1,2,3 Y=96", "<5> Y= 96 not in range 8 to 95"},
      {"PLOT 1,2,3 X=9", "<83> Plot too narrow for its X scale."},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(plot(r.line), 1) << r.line;
    EXPECT_TRUE(message_is(r.message)) << r.line;
  }
  make_var(8, {3.0e38f, -3.0e38f, 0, 1, 2});
  EXPECT_EQ(plot("PLOT 1,8 SCAT"), 1);
  EXPECT_TRUE(message_is("<83> Range too large for a plot scale."))
      << (io->messages.empty() ? "" : io->messages.back());
  EXPECT_EQ(get_line_metric(4, 0), 129);
}

TEST_F(CharacterPlotTest, BigPlotGoesToThePrintFileOnly) {
  make_var(1, {1, 2, 3, 4, 5});
  make_var(2, {2, 4, 6, 8, 10});
  make_var(3, {5, 4, 3, 2, 1});
  open_print_file();
  ASSERT_EQ(plot("PLOT 1,2,3 BIG"), 0);
  EXPECT_TRUE(grid().empty());
  const std::vector<std::string> printed = print_file();
  bool title = false;
  for (const std::string& line : printed) title = title || line.find("Plot of") != std::string::npos;
  EXPECT_TRUE(title);
  EXPECT_EQ(get_line_metric(4, 0), 129);  // back to the screen width
}

TEST_F(CharacterPlotTest, MarcomIndexes) {
  struct Case {
    std::vector<float> x;
    float gini;
  };
  // R: 0.5 for 1 2 3 4 10, 0 for equal values, 1 when one case holds the total.
  for (const Case& c : {Case{{1, 2, 3, 4, 10}, 0.5f}, Case{{5, 5, 5, 5}, 0.0f}, Case{{0, 0, 0, 12}, 1.0f}}) {
    make_var(1, c.x);
    ASSERT_EQ(marcom("MARCOM 1"), 0);
    EXPECT_NEAR(work_area.result_reals[1], c.gini, 1.0e-6f);
  }
  // a = 1 2 3 against b = 3 2 1: area 52/72 by the trapezoids, discrepancy 0.2222.
  make_var(1, {1, 2, 3});
  make_var(2, {3, 2, 1});
  ASSERT_EQ(marcom("MARCOM 1,2 INEQ"), 0);
  EXPECT_NEAR(work_area.result_reals[2], 0.44444f, 1.0e-5f);
  EXPECT_NEAR(work_area.result_reals[3], 0.22222f, 1.0e-5f);
  make_var(3, {0, 0, 0});
  EXPECT_EQ(marcom("MARCOM 3"), 1);
  EXPECT_TRUE(message_is("<83> Total of V00003 is 0; shares undefined.")) << io->messages.back();
  make_var(4, {7});
  EXPECT_EQ(marcom("MARCOM 4"), 1);
  EXPECT_TRUE(message_is("<83> Too few cases for MARCOM."));
}

}  // namespace
}  // namespace kav
