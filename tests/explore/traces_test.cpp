// TRACES through the family entry: group formation (GVAR, GVAR=(v,div), the strips of BREAK=),
// the refusals of the group checks, the strip display with its strip boxes and the trace display.
// Cutpoints checked with R (quantile(b, c(1, 2) / 3, type = 2) gives 4 and 7); rows are
// int(1 + (w - 1) (v - low) / (high + 1.0E-5 - low) + 0.5), worked out by hand.
#include "explore/traces.h"

#include <string>
#include <string_view>
#include <vector>

#include "explore/display_fixture.h"
#include "explore/explore_commands.h"
#include "kernel/results.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

class TracesTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
    make_var(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "b");
  }
  int run(std::string_view line) { return run_family_member(line, 3); }
  void make_w() {
    std::vector<float> w;
    for (int i = 0; i < 200; ++i) w.push_back(static_cast<float>(i));
    make_var(5, w, "w");
  }
};

TEST_F(TracesTest, BreakIntoThreeStrips) {
  ASSERT_EQ(run("TRACES 1 BREAK=4"), 0);
  const std::vector<std::string> lines = from("Range:");
  // Title, label line, 16 rows, the strip boxes and the sizes.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "Range: 1.00 - 30.00 ; Groups: Break b(4) using (approx.) equal sizes. ");
  // Strips b < 4, 4 <= b < 7 and b >= 7; the step is min((124 - 3 + 1) / 3, 15) + 1 = 16.
  EXPECT_EQ(lines[19], "    N       3               3               4");
  // Strip boxes of width 15 from column 6: each strip's own range of b.
  EXPECT_EQ(lines[18].substr(0, 5), "     ");
  EXPECT_EQ(lines[18].size(), 5u + 3u * 16u - 1u);
  // Strip 1 (x = 1, 2, 3): hinges 1.5 and 2.5 at rows 1 and 2, median 2 at row 2: rows 1..2.
  EXPECT_EQ(lines[17], " x  :      +-+");
  EXPECT_EQ(lines[16], "+-+ :      +*+");
}

TEST_F(TracesTest, SortBySizeFollowsTheSessionOrderUnlessTold) {
  // The strips hold 3, 3 and 4 cases; the session's order letter is blank (ascending) or "D".
  struct {
    char order;
    const char* command;
    const char* sizes;
  } const cases[] = {
      {' ', "TRACES 1 BREAK=4 SORT N", "    N       3               3               4"},
      {' ', "TRACES 1 BREAK=4 SORT N DES", "    N       4               3               3"},
      {'D', "TRACES 1 BREAK=4 SORT N", "    N       4               3               3"},
      {'D', "TRACES 1 BREAK=4 SORT N ASC", "    N       3               3               4"},
      {' ', "TRACES 1 BREAK=4 SORT N ASC DES", "    N       4               3               3"},
  };
  for (const auto& c : cases) {
    session_settings.switch_words[2].at(4) = c.order;
    ASSERT_EQ(run(c.command), 0) << c.command;
    EXPECT_EQ(from("Range:").back(), c.sizes) << c.order << " " << c.command;
  }
  session_settings.switch_words[2].at(4) = ' ';
}

TEST_F(TracesTest, SortBySizeOnlyForTheWordN) {
  // Groups by var 6: group 1 holds x = 5, 6, 7 (mean 6, median 6), group 2 x = 1..4 (mean and
  // median 2.5), group 3 x = 8, 9, 30 (mean 15.67, median 9): by mean or median, ascending, the
  // sizes read 4 3 3; by size 3 3 4. Words that only begin with N choose nothing.
  make_var(6, {2, 2, 2, 2, 1, 1, 1, 3, 3, 3}, "g");
  struct {
    const char* command;
    const char* sizes;
  } const cases[] = {
      {"TRACES 1 GVAR=6 SORT N", "3        3        4"},
      {"TRACES 1 GVAR=6 SORT MEAN NOMEDIAN", "4        3        3"},
      {"TRACES 1 GVAR=6 SORT NUMERICAL", "4        3        3"},
      {"TRACES 1 GVAR=6 SORT NOHBOX", "4        3        3"},
      {"TRACES 1 GVAR=6 SORT MEAN N", "3        3        4"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run(c.command), 0) << c.command;
    EXPECT_EQ(from("Range:").back(), std::string("    N   ") + c.sizes) << c.command;
  }
}

TEST_F(TracesTest, HingeTraceMarksMissingLevels) {
  ASSERT_EQ(run("TRACES 1 BREAK=4 TRACE=2"), 0);
  const std::vector<std::string> lines = from("Show letter value");
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "Show letter value H (hinges) for groups:Break b(4) using (approx.) equal sizes. ");
  EXPECT_EQ(lines[1], " 30.00");
  // The strips of three cases have no hinges: "?" in the lowest row.
  EXPECT_EQ(lines[17], " x  :  ??");
  EXPECT_EQ(lines[18], " 1.00");
}

TEST_F(TracesTest, GroupRefusals) {
  const std::vector<Refusal> refusals{
      {"TRACES 1 BREAK=4 MINFREQ=3", "<97> Only 1 group. TRACE not done."},
      {"TRACES 1 BREAK=4 MINFREQ=4", "<97> No groups left. Trace not done."},
      {"TRACES 1 BREAK=4 NSTRIPS=1", "<97> Only 1 group. TRACE not done."},
      {"TRACES 1 GVAR=4 NSTRIPS=3", "<5> NStrip= option only valid with BREAK=var# option."},
      {"TRACES 1", "<57> No GVAR stored."},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(run(r.line), 1) << r.line;
    EXPECT_TRUE(io->messages.empty() ? false
                                     : io->messages.back().rfind(std::string(r.message).substr(0, 4), 0) == 0)
        << r.line << ": " << (io->messages.empty() ? "" : io->messages.back());
    EXPECT_TRUE(from("Range:").empty()) << r.line;
  }
  ASSERT_EQ(run("TRACES 1 BREAK=4 MINFREQ=3"), 1);
  EXPECT_TRUE(seen(" 2 Small groups removed."));
  EXPECT_TRUE(seen("<97> Only 1 group. TRACE not done."));
}

TEST_F(TracesTest, GroupsOfAVariableDivided) {
  make_w();
  ASSERT_EQ(run("TRACES 5 GVAR=(5,20)"), 0);
  const std::vector<std::string> lines = from("Range:");
  EXPECT_EQ(lines.back(),
            "    N  20       20       20       20       20       20       20       20       20       20");
  ASSERT_EQ(run("TRACES 5 GVAR=(5,20) FULLRANGE LINK"), 0);
  const std::vector<std::string> trace = from("Show letter value O (range)");
  ASSERT_EQ(trace.size(), 20u);
  // Group 0 runs from 0 to 19, rows 1 to 2.5: "|" in rows 1 and 2, its median 9.5 in row 2.
  EXPECT_EQ(trace[18], " x  :  |");
  EXPECT_EQ(trace[17], " |  :  *");
  EXPECT_EQ(run("TRACES 5 GVAR=(5,1)"), 1);
  EXPECT_TRUE(seen("<97> Too many groups, max=124"));
  EXPECT_EQ(run("TRACES 5 GVAR=(5,0)"), 1);
  EXPECT_TRUE(io->messages.back().rfind("<60> Invalid group number ", 0) == 0);
  make_var(6, {1e30f, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(run("TRACES 1 GVAR=6"), 1);
  EXPECT_TRUE(io->messages.back().rfind("<60> Invalid group number ", 0) == 0);
}

TEST_F(TracesTest, StoreGvarOfTheStrips) {
  ASSERT_EQ(run("TRACES 1 BREAK=4 STOREGVAR"), 0);
  ASSERT_EQ(work_area.gvar_length, 10);
  const std::vector<int> expected{1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
  for (int c = 1; c <= 10; ++c)
    EXPECT_EQ(work_area.gvar_groups[static_cast<std::size_t>(c)], expected[c - 1]) << c;
  // The stored GVAR makes the same groups.
  ASSERT_EQ(run("TRACES 1"), 0);
  EXPECT_EQ(from("Range:").back(), "    N   3        3        4");
  ASSERT_EQ(run("TRACES 1 BREAK=4 STOREGVAR=7"), 0);
  EXPECT_EQ(work_area.labels[7].trimmed(), "Break");
  EXPECT_FLOAT_EQ(work_area.x(7, 10), 3.0f);
}

TEST_F(TracesTest, StoreGvarRefusedOrIgnored) {
  writable_work_area().gvar_length = 0;
  ASSERT_EQ(run("TRACES 1 BREAK=4 EXACT STOREGVAR"), 0);
  EXPECT_TRUE(seen(">>> STOREGVAR ignored with EXACT."));
  EXPECT_EQ(work_area.gvar_length, 0);
  // EXACT: 10 / 3 per strip: ranks 1-3, 4-6, 7-10.
  EXPECT_EQ(from("Range:").back(), "    N       3               3               4");

  case_selection.selection_in_force = 1;
  case_selection.selected_count = 9;
  case_selection.selection_basis_length = 10;
  for (int c = 1; c <= 9; ++c) case_selection.selected_cases[static_cast<std::size_t>(c)] = c;
  EXPECT_EQ(run("TRACES 1 BREAK=4 STOREGVAR"), 1);
  EXPECT_TRUE(seen("<error> STOREGVAR not available with active SELECTION."));
  EXPECT_EQ(work_area.gvar_length, 0);
}

TEST_F(TracesTest, CutpointsGivenInAnyOrder) {
  // Cutpoints outside the data and out of order: every case finds its first cutpoint above.
  ASSERT_EQ(run("TRACES 1 BREAK=4 CUTPOINTS=(8,3,100)"), 0);
  // b < 8 (1..7) -> 1, none in 2, b = 8, 9, 10 < 100 -> 3.
  EXPECT_EQ(from("Range:").back(), "    N       7               3");
  ASSERT_EQ(run("TRACES 1 BREAK=4 INTERVALS NSTRIPS=2"), 0);
  EXPECT_EQ(from("Range:").back(), "    N       5               5");
}

TEST_F(TracesTest, DensityLinesAsDigits) {
  ASSERT_EQ(run("TRACES 1 BREAK=4 DLINES NUMERICAL"), 0);
  const std::vector<std::string> lines = from("Range:");
  ASSERT_EQ(lines.size(), 20u);
  // The overall column: 1..9 and 30 in 16 cells of 29 / 16: 30 alone in the top cell.
  EXPECT_EQ(lines[2].substr(0, 4), " 1  ");
  // Strip 3 (7, 8, 9, 30) over the common scale: 30 in the top row, in grid column 5 + 2 x 16
  // = 37, which is column 44 of the line (behind 3 characters and " :  ").
  EXPECT_EQ(lines[2].substr(39), "    1");
}

TEST_F(TracesTest, HelpInTwoPages) {
  session_switches.help_request() = 1;
  io->input = {""};
  EXPECT_EQ(run("TRACES"), 1);
  session_switches.help_request() = 0;
  EXPECT_TRUE(seen(" **) By default v is broken into 3 strips"));
  EXPECT_TRUE(seen(" <bopt>  [NOHBOX] [STOREGVAR{=var}]"));
}

}  // namespace
}  // namespace kav
