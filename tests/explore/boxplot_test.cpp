// BOXPLOT through the family entry: the box and its case lists, notches, the parallel scale and
// its refusals, the ladder, and bad data. Widths 129 and 132 make a box 79 columns wide. Expected
// columns are int(1 + 78 (v - low) / (high + 1.0E-5 - low) + 0.5), worked out by hand; hinges and
// fences checked with R (fivenum, boxplot.stats with coef = 1).
#include "explore/boxplot.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "explore/display_fixture.h"
#include "explore/explore_commands.h"
#include "interpreter/command_loop.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class BoxplotTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
    make_var(2, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, "c");
    make_var(3, {1, 2, 3, 4, 5, 6, 7, 8, 40, 30}, "two");
  }

  // Runs "BOXPLOT ..." (or another member with its selector) as the interpreter would.
  int run(std::string_view line, int selector = 1) {
    testing::parse_command(line);
    io->output.clear();
    io->messages.clear();
    return dispatch_boxplot_commands(selector);
  }

  // The output from the caption line on (the case note before it is the fetch's).
  std::vector<std::string> from_caption() const {
    std::vector<std::string> lines;
    bool on = false;
    for (const std::string& line : io->output) {
      on = on || line.rfind("Boxplot", 0) == 0 || line.rfind("Ladder", 0) == 0 ||
           line.rfind("Parallel", 0) == 0;
      if (on) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(BoxplotTest, BoxWithCaseLists) {
  ASSERT_EQ(run("BOXPLOT 1"), 0);
  // Hinges 3 and 8 (columns 6 and 20), median 5.5 (13), adjacent 1 and 9 (1 and 23); 30 beyond
  // the outer fence 15.5 (79). No value below the inner fence -2: no "Lo outliers:" line.
  const std::vector<std::string> expected{
      "Boxplot :x(1) ",       " 1.00" + std::string(69, ' ') + "30.00",
      "     +-------------+", "x----|      *      |--x" + std::string(55, ' ') + "@",
      "     +-------------+", "Extreme values (LO,HI): A1 A10 adjacent(LO,HI): A1 A9 ",
      "Hi outliers:A10 ",
  };
  EXPECT_EQ(from_caption(), expected);
}

TEST_F(BoxplotTest, HighOutliersInAscendingOrderOfValue) {
  ASSERT_EQ(run("BOXPLOT 3"), 0);
  // 40 at case A9 and 30 at A10 are both beyond 15.5; the list runs by value.
  const std::vector<std::string> lines = from_caption();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "x---|    *    |" + std::string(43, ' ') + "@" + std::string(19, ' ') + "@");
  EXPECT_EQ(lines[5], "Extreme values (LO,HI): A1 A9 adjacent(LO,HI): A1 A8 ");
  EXPECT_EQ(lines[6], "Hi outliers:A10 A9 ");
}

TEST_F(BoxplotTest, TiedOutliersInTheOrderOfTheGappedPasses) {
  // Two 30s, at cases 1 and 4, beyond the outer fence 15.5 (hinges 3 and 8, R fivenum). Traced by
  // hand: the gap-5 pass moves case 1 behind case 6 and case 4 behind case 9, the gap-2 pass
  // carries case 1 past case 4, and the last pass keeps equal values as they stand. So case 4
  // comes first and case 1 is the high extreme.
  make_var(4, {30, 1, 2, 30, 3, 4, 5, 6, 7, 8}, "ties");
  ASSERT_EQ(run("BOXPLOT 4"), 0);
  const std::vector<std::string> lines = from_caption();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "Extreme values (LO,HI): A2 A1 adjacent(LO,HI): A2 A10 ");
  EXPECT_EQ(lines[6], "Hi outliers:A4 A1 ");
}

TEST_F(BoxplotTest, NotchesAroundTheMedian) {
  ASSERT_EQ(run("BOXPLOT 1 NOTCHED"), 0);
  // 5.5 -+ 1.58 x 5 / sqrt(10) = 3.0018 and 7.9982 (R: boxplot.stats conf), truncated columns 6
  // and 19.
  const std::vector<std::string> lines = from_caption();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "x----{      *     }|--x" + std::string(55, ' ') + "@");
}

TEST_F(BoxplotTest, NotchLeftOfThePlotStaysInColumnOne) {
  make_var(4, {0, 0, 0, 0, 10, 10}, "left");
  ASSERT_EQ(run("BOXPLOT 4 NOTCHED"), 0);
  // Median 0, hinges 0 and 10: the notch half-width 1.58 x 10 / sqrt(6) = 6.45 puts the lower
  // notch at -49.3; it is drawn in column 1 (not mirrored to column 49), the upper one at 51.
  const std::vector<std::string> lines = from_caption();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "{" + std::string(49, ' ') + "}" + std::string(27, ' ') + "|");
}

TEST_F(BoxplotTest, ShortBoxHasNoLists) {
  ASSERT_EQ(run("BOXPLOT 1 SHORT"), 0);
  const std::vector<std::string> expected{
      "Boxplot :x(1) ",
      " 1.00" + std::string(69, ' ') + "30.00",
      "x----|######*######|--x" + std::string(55, ' ') + "@",
  };
  EXPECT_EQ(from_caption(), expected);
}

TEST_F(BoxplotTest, DensityLineUnderTheBox) {
  ASSERT_EQ(run("BOXPLOT 1 DLINE"), 0);
  // Cells of 29 / 79: the values 1..9 fall in cells 1, 3, 6, 9, 11, 14, 17, 20, 22, and 30 in 79.
  const std::vector<std::string> lines = from_caption();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5], ". .  .  . .  .  .  . ." + std::string(56, ' ') + ".");
  EXPECT_EQ(work_area.result_ints[1], 1);  // $0: the largest count
}

TEST_F(BoxplotTest, StandardizeStopsAtAConstantVariable) {
  EXPECT_EQ(run("BOXPLOT 1 2 STANDARDIZE"), 1);
  const std::vector<std::string> lines = from_caption();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Boxplot (stand.) :x(1) ");
  EXPECT_EQ(lines[1].substr(0, 6), " -0.90");  // (1 - 5.5) / 5
  EXPECT_EQ(lines.back(), "Zero divide, variance too small");
}

TEST_F(BoxplotTest, ParallelOnOneScale) {
  ASSERT_EQ(run("BOXPLOT 1 2 PARALLEL"), 0);
  // 1..30 over 69 columns from column 10: 1 -> 1, 3 -> 6, 5.5 -> 12, 8 -> 17, 9 -> 20, 30 -> 69,
  // and the constant 5 -> 10.
  const std::vector<std::string> expected{
      "Parallel Boxplots",
      "       1.00" + std::string(63, ' ') + "30.00",
      std::string(77, '-'),
      "              +----------+",
      "x       :x----|     *    |--x" + std::string(48, ' ') + "@",
      "              +----------+",
      "                  =",
      "c       :         *",
      "                  =",
  };
  EXPECT_EQ(from_caption(), expected);
  EXPECT_EQ(work_area.result_reals[1], 1.0f);   // $5
  EXPECT_EQ(work_area.result_reals[2], 30.0f);  // $6
}

TEST_F(BoxplotTest, ParallelRefusals) {
  struct Case {
    const char* line;
    const char* message;
  };
  const std::vector<Case> cases{
      {"BOXPLOT 1 PARALLEL CSCALE", "<59> Common scale not set."},
      {"BOXPLOT 2 PARALLEL H=5", "<5> UPLIM/LOWLIM error or no variance."},
      {"BOXPLOT 1 PARALLEL HIGHLIMIT=20", "<5> HIGHLIMIT 20.00 not in range 30.00 to 10000000000.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), 1) << c.line;
    ASSERT_FALSE(io->messages.empty()) << c.line;
    EXPECT_EQ(io->messages.back(), c.message);
  }
  session_settings.cscale_set = 1;
  session_settings.cscale_low = 2.0f;
  session_settings.cscale_high = 40.0f;
  EXPECT_EQ(run("BOXPLOT 1 PARALLEL CSCALE"), 1);
  EXPECT_EQ(io->messages.back(), "<63> Common scale would exclude data.");
  session_settings.cscale_low = 0.0f;
  EXPECT_EQ(run("BOXPLOT 1 PARALLEL CSCALE"), 0);
  EXPECT_EQ(io->output[2], "       0.00" + std::string(63, ' ') + "40.00");
  session_settings.cscale_set = 0;
}

TEST_F(BoxplotTest, LadderOfAVariableWithAZero) {
  make_var(4, {0, 1, 2, 3}, "z");
  ASSERT_EQ(run("BOXPLOT 4 LADDER"), 0);
  const std::vector<std::string> lines = from_caption();
  ASSERT_EQ(lines.size(), 2u + 1u + LADDER_ROWS);
  EXPECT_EQ(lines[0], "Ladder of power :z(4) ");
  EXPECT_EQ(lines[1], ">>> Rescaled (some values <=0).");
  EXPECT_EQ(lines[2], "Cube    Square   Raw    Sqroot  Log     Rec.Rt. Recipr. Rec.Sq.");
  // Raw, shifted to 1..4: hinges 1.5 and 3.5 in rows 15 and 4 of the third column.
  EXPECT_EQ(lines[3 + 3].substr(16, 3), "+-+");
  EXPECT_EQ(lines[3 + 14].substr(16, 3), "+-+");
}

TEST_F(BoxplotTest, LadderRungs) {
  const std::vector<float> x{4};
  std::vector<float> out(1);
  const std::vector<float> expected{64, 16, 4, 2.00025f, 0.60217f, -0.49994f, -0.25f, -0.0625f};
  for (int rung = 1; rung <= LADDER_RUNGS; ++rung) {
    apply_ladder_power(rung, x.data(), out.data(), 1);
    EXPECT_NEAR(out[0], expected[static_cast<std::size_t>(rung - 1)], 1.0e-5f) << rung;
  }
}

TEST_F(BoxplotTest, BadData) {
  make_var(5, {1, std::numeric_limits<float>::quiet_NaN(), 3}, "nan");
  make_var(6, {1, std::numeric_limits<float>::infinity(), 3}, "inf");
  for (const char* line : {"BOXPLOT 5", "BOXPLOT 6", "BOXPLOT 5 PARALLEL", "BOXPLOT 6 LADDER"}) {
    EXPECT_EQ(run(line), 1) << line;
    ASSERT_FALSE(io->messages.empty()) << line;
    EXPECT_NE(io->messages.back().find("holds values that are not finite numbers."), std::string::npos)
        << line;
    EXPECT_TRUE(from_caption().empty() || from_caption().size() == 1) << line;
  }
  EXPECT_EQ(run("BOXPLOT 9"), 1);
  EXPECT_EQ(io->messages.back().substr(0, 4), "<23>");
}

TEST_F(BoxplotTest, NoCasesUnderTheSelection) {
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 0;
  case_selection.selection_basis_length = 10;
  EXPECT_EQ(run("BOXPLOT 1"), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back().substr(0, 4), "<39>");
}

TEST_F(BoxplotTest, OneCaseAndAFullVariableStayOnTheLine) {
  make_var(7, {7}, "one");
  ASSERT_EQ(run("BOXPLOT 7"), 0);
  std::vector<std::string> lines = from_caption();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], "=");
  EXPECT_EQ(lines[3], "*");

  // 3000 values spread over 60 orders of magnitude, drawn alone and in parallel.
  std::vector<float> wide;
  for (int c = 1; c <= MCAS; ++c) wide.push_back(c % 7 == 0 ? 1.0e30f : c % 11 == 0 ? -1.0e30f : c * 0.5f);
  make_var(8, wide, "wide");
  for (const char* line : {"BOXPLOT 8 NOTCHED DLINE", "BOXPLOT 8 8 PARALLEL NOTCHED"}) {
    EXPECT_EQ(run(line), 0) << line;
    // The plot lines up to the case lists, which wrap at the line width.
    for (const std::string& out : io->output) {
      if (out.rfind("Extreme", 0) == 0) break;
      EXPECT_LE(out.size(), 79u + 1u) << line << ": " << out;
    }
  }
}

TEST_F(BoxplotTest, HelpAndTheOtherFamilyMembers) {
  session_switches.help_request() = 1;
  EXPECT_EQ(run("BOXPLOT"), 1);
  session_switches.help_request() = 0;
  ASSERT_EQ(io->output.size(), 13u);
  EXPECT_EQ(io->output[0], " Display boxplots");
  EXPECT_EQ(io->output[9], "   BOXPLOT v1    LADDER");
  for (const std::string& line : io->output) EXPECT_LE(line.size(), 80u);

  // Selectors 2 to 5 reach COMPARE, TRACES, DLINE and REEXPRESS: each answers its own help.
  const std::vector<std::string> first_lines{" Displays vertical boxplots.",
                                             " Shows vertical boxplots or traces for each group, defined",
                                             " Displays a density line (a one-line histogram)",
                                             " A collection of tools for re-expressing variables."};
  for (int selector = 2; selector <= 5; ++selector) {
    session_switches.help_request() = 1;
    EXPECT_EQ(run("COMPARE 1", selector), 1) << selector;
    session_switches.help_request() = 0;
    const std::string& first = first_lines[static_cast<std::size_t>(selector - 2)];
    EXPECT_NE(std::find(io->output.begin(), io->output.end(), first), io->output.end()) << selector;
  }
  // BYGVAR: TRACES of the stored GVAR, which there is none of.
  EXPECT_EQ(run("BOXPLOT 1 BYGVAR"), 1);
  EXPECT_EQ(io->messages.back().substr(0, 4), "<57>");
  EXPECT_EQ(run("BOXPLOT 1", 9), 0);
  EXPECT_TRUE(io->output.empty());
}

}  // namespace
}  // namespace kav
