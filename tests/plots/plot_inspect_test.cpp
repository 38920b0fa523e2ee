// Plot Inspect: the canvas (axes, labels, marks, lines), windows, the ladder of re-expressions,
// the axis variables and the session's prompt. Expected numbers by hand: positions are
// trunc(scale * (v - low)) + 1 with scale = width / (high - low); ladder values checked with R
// (-1 / x^2 of 1, 2, 4 and log(x + 0.001)); hinges of 1..10 are 3 and 8 (R fivenum).
#include "plots/plot_inspect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kernel/option_queries.h"
#include "plots/plot_commands.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/scratch.h"
#include "records/work_area.h"
#include "support/command_fixture.h"

namespace kav {
namespace {

using testing::AnalysisCommandTest;

class PlotInspectTest : public AnalysisCommandTest {
 protected:
  void SetUp() override {
    AnalysisCommandTest::SetUp();
    plot_inspect_words.plot_unavailable = 1;
    build_pi_text_settings();
  }
  void TearDown() override {
    c1_config.points = 0;
    c1_config.dimensions = 0;
    line_macro_table.any_defined = 0;
    line_macro_table.names[1].clear();
    AnalysisCommandTest::TearDown();
  }

  // x = 1..10, y = 2 9 4 8 5 7 1 10 3 6, t = 0..9, casids A1..A10.
  void standard_data() {
    std::vector<float> x;
    std::vector<float> t;
    for (int i = 1; i <= 10; ++i) {
      x.push_back(static_cast<float>(i));
      t.push_back(static_cast<float>(i - 1));
    }
    make_var(1, x, "X");
    make_var(2, {2, 9, 4, 8, 5, 7, 1, 10, 3, 6}, "Y");
    make_var(3, t, "T");
  }

  // Runs PLOT line, then the PI command with the sub-command lines answered at the prompt.
  int session(std::string_view plot_line, const std::vector<std::string>& lines) {
    if (run(plot_line, [] { return dispatch_plot_commands(1, 0); }) != 0) return -1;
    command_line.text = "PI";
    reset_command_options();
    for (const std::string& l : lines) io->input.push_back(l);
    io->output.clear();
    io->messages.clear();
    return dispatch_plot_commands(2, 1);
  }

  bool shows(std::string_view text) const {
    for (const std::string& line : io->output)
      if (line.find(text) != std::string::npos) return true;
    for (const std::string& line : io->messages)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // A bare canvas of w x h with the given window and no points.
  static PlotInspect& bare(int w, int h, float xl, float xh, float yl, float yh) {
    PlotInspect& p = plot_inspect();
    p.state.plot_width = w;
    p.state.plot_height = h;
    p.state.line_width = 129;
    p.state.symbol_width = 2;
    p.state.point_count = 0;
    p.state.window_x_low = xl;
    p.state.window_x_high = xh;
    p.state.window_y_low = yl;
    p.state.window_y_high = yh;
    p.session.plot_x_column = 1;
    p.session.plot_y_column = 2;
    p.points.name[2] = "YNAME";
    p.state.x_axis_style = 1;
    p.state.y_axis_style = 1;
    clear_canvas();
    clear_row_labels();
    EXPECT_EQ(compute_point_positions(), 0);
    return p;
  }
};

TEST_F(PlotInspectTest, AxesThroughZeroAndAtTheEdges) {
  struct Case {
    const char* keywords;
    float y_low;
    int zero_column;  // canvas column that holds the Y axis, 0 = in the row labels
    int x_axis_line;  // canvas line that holds the X axis, 0 = none
    int margin;
    int last_row;
  };
  // Width 20 over -5..5: scale 2, x = 0 at column 11. Height 10 over -5..5: y = 0 on line 6.
  const Case cases[] = {
      {"AX", 0.0f, 11, 11, 1, 11},  // Y window 0..10: X axis below the plot
      {"AX", -5.0f, 11, 6, 1, 10},  // both through the origin
      {"AX FRAME", -5.0f, 0, 11, 2, 11},
  };
  for (const Case& c : cases) {
    command_line.text = c.keywords;
    reset_command_options();
    int position = 1;
    int end = 0;
    parse_command_tail(position, end);
    PlotInspect& p = bare(20, 10, -5.0f, 5.0f, c.y_low, c.y_low + 10.0f);
    set_axis_styles();
    draw_axes();
    EXPECT_EQ(p.state.margin_width, c.margin) << c.keywords << c.y_low;
    EXPECT_EQ(p.state.last_print_row, c.last_row) << c.keywords << c.y_low;
    if (c.zero_column != 0) {
      EXPECT_EQ(p.canvas.cell(3, c.zero_column), '|') << c.keywords << c.y_low;
    } else {
      EXPECT_EQ(p.canvas.label(3)[1], '|');
    }
    EXPECT_EQ(p.canvas.cell(c.x_axis_line, 2), '-') << c.keywords << c.y_low;
    if (c.x_axis_line == 6) {
      EXPECT_EQ(p.canvas.cell(6, 11), '+');  // the crossing
    }
    if (c.x_axis_line == 11) {
      EXPECT_EQ(p.canvas.label(11).substr(0, 2), " +");
    }
  }
}

TEST_F(PlotInspectTest, NoAxisStyles) {
  command_line.text = "AX NOY";
  reset_command_options();
  int position = 1;
  int end = 0;
  parse_command_tail(position, end);
  PlotInspect& p = bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);
  set_axis_styles();
  draw_axes();
  EXPECT_EQ(p.state.margin_width, 1);
  EXPECT_EQ(p.state.last_print_row, 10);
  EXPECT_EQ(p.canvas.label(5), "     ");  // no axis and no name

  command_line.text = "AX NOX";
  reset_command_options();
  position = 1;
  end = 0;
  parse_command_tail(position, end);
  bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);  // the Y style goes back to plain
  set_axis_styles();
  draw_axes();
  EXPECT_EQ(p.canvas.label(5)[1], '|');
  EXPECT_EQ(p.state.last_print_row, 10);  // no X axis line
  EXPECT_EQ(p.canvas.label(5)[0], ' ');   // and no name
}

TEST_F(PlotInspectTest, YNameRunsDownTheMiddle) {
  // Height 20: half = 6, the name runs from line 14 down to line 6 (9 characters at most), one
  // character a line: "x日本" is three characters in seven bytes.
  struct {
    const char* name;
    std::map<int, std::string> rows;  // line: its character ("" none)
  } const cases[] = {
      {"ABCDEFGHIJKL", {{15, ""}, {14, "A"}, {13, "B"}, {6, "I"}, {5, ""}}},
      {"x日本", {{15, ""}, {14, "x"}, {13, "日"}, {12, "本"}, {11, ""}}},
  };
  for (const auto& c : cases) {
    PlotInspect& p = bare(20, 20, 0.0f, 10.0f, 0.0f, 10.0f);
    p.points.name[2] = c.name;
    draw_axes();
    for (const auto& [line, character] : c.rows)
      EXPECT_EQ(p.canvas.row_names[static_cast<std::size_t>(line)], character) << c.name << " line " << line;
  }
}

TEST_F(PlotInspectTest, LabelsCountCollideAndCut) {
  struct Case {
    int placement;
    int room;
    std::vector<std::string> texts;  // placed one after the other at column 5
    std::string expected;            // canvas columns 5..
  };
  const Case cases[] = {
      {0, 2, {"*"}, "*"},
      {0, 2, {"*", "*"}, "2"},
      {0, 2, std::vector<std::string>(9, "*"), "9"},
      {0, 2, std::vector<std::string>(10, "*"), "$"},
      {0, 2, std::vector<std::string>(12, "*"), "$"},
      {2, 4, {"A12", "A13", "A14"}, "$12"},  // the first casid stays, its cell shows the collision
      {2, 1, {"A12"}, "A "},                 // cut to the room
      {1, 2, {"123"}, "# "},                 // a number wider than the room
      // A cell takes a whole character: a casid of two characters fills a room of two, whatever
      // their bytes; cut to the room by characters.
      {2, 2, {"\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9 "},
      {2, 2, {"x\xF0\x9D\x84\x9E"}, "x\xF0\x9D\x84\x9E "},
      {2, 1, {"\xE6\x97\xA5\xE6\x9C\xAC"}, "\xE6\x97\xA5 "},
      {2,
       4,
       {"\xE6\x97\xA5"
        "a",
        "b"},
       "$a"},                                         // the collision mark replaces the whole character
      {0, 2, {"\xE6\x97\xA5", "*"}, "\xE6\x97\xA5"},  // no count for a symbol not among them
  };
  for (const Case& c : cases) {
    bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);
    for (const std::string& t : c.texts) place_plot_label(5, 3, c.placement, 8, c.room, t);
    EXPECT_EQ(plot_inspect().canvas.text(3, 20).substr(4, c.expected.size()), c.expected)
        << c.placement << " " << c.texts.size();
  }
  // A label whose cells are partly taken is not written; only its first cell changes.
  bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);
  plot_inspect().canvas.cell(3, 7) = 'z';
  place_plot_label(5, 3, 2, 8, 4, "ABC");
  EXPECT_EQ(plot_inspect().canvas.text(3, 20).substr(4, 3), "$ z");
}

TEST_F(PlotInspectTest, PointPositionsAtTheWindowEdges) {
  PlotInspect& p = bare(38, 19, 1.0f, 10.0f, 1.0f, 10.0f);
  p.state.point_count = 3;
  const float xs[] = {1.0f, 10.0f, 5.5f};
  for (int i = 1; i <= 3; ++i) {
    p.points.value[1][static_cast<std::size_t>(i)] = xs[i - 1];
    p.points.value[2][static_cast<std::size_t>(i)] = xs[i - 1];
    p.points.level[static_cast<std::size_t>(i)] = 0;
  }
  ASSERT_EQ(compute_point_positions(), 0);
  EXPECT_EQ(p.points.column[1], 1);
  EXPECT_EQ(p.points.column[2], 38);  // at the upper limit: the last column
  EXPECT_EQ(p.points.row[2], 19);
  EXPECT_EQ(p.points.column[3], 20);  // trunc(4.5 * 38 / 9) + 1 = trunc(19.0) + 1
  EXPECT_EQ(p.points.row[3], 10);     // trunc(4.5 * 19 / 9) + 1 = trunc(9.5) + 1
  p.state.window_x_high = 1.0f;
  EXPECT_EQ(compute_point_positions(), 1);
  EXPECT_TRUE(shows("<83> Variable on X has no variance."));
}

TEST_F(PlotInspectTest, LineMarksAndPoints) {
  reset_command_options();
  PlotInspect& p = bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);
  add_line_marks(0.0f, 1.0f);  // the diagonal: corners
  EXPECT_EQ(p.canvas.cell(1, 1), 'x');
  EXPECT_EQ(p.canvas.cell(10, 20), 'x');
  bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);
  add_line_marks(5.0f, 0.0f);  // horizontal at 5: left and right borders, no division by 0
  EXPECT_EQ(p.canvas.cell(6, 1), 'x');
  EXPECT_EQ(p.canvas.cell(6, 20), 'x');
  io->output.clear();
  add_line_marks(50.0f, 0.0f);
  EXPECT_TRUE(shows("Line outside current window"));
  bare(20, 10, 0.0f, 10.0f, 0.0f, 10.0f);
  mark_point(0.0f, 0.0f);
  EXPECT_EQ(p.canvas.cell(1, 1), '+');
  mark_point(-1.0f, 5.0f);  // outside: nothing anywhere
  for (int r = 1; r <= 10; ++r)
    EXPECT_EQ(p.canvas.text(r, 20).find_first_not_of(' ', r == 1 ? 1 : 0), std::string::npos);
}

TEST_F(PlotInspectTest, LadderSteps) {
  PlotInspect& p = plot_inspect();
  p.state.point_count = 3;
  const float v[] = {1.0f, 2.0f, 4.0f};
  for (int i = 1; i <= 3; ++i) p.points.value[1][static_cast<std::size_t>(i)] = v[i - 1];
  p.points.name[1] = "X";
  struct Case {
    const char* code;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"RS", {-1.0f, -0.25f, -0.0625f}},
      {"LO", {std::log(1.001f), std::log(2.001f), std::log(4.001f)}},
      {"SQ", {1.0f, 4.0f, 16.0f}},
  };
  for (const Case& c : cases) {
    int step = 0;
    int column = 1;
    Text<10> name;
    ASSERT_EQ(step_plot_ladder(c.code, step, name, 3, 3, column, 3), 0) << c.code;
    EXPECT_EQ(column, 3);
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(p.points.value[3][static_cast<std::size_t>(i)], c.expected[static_cast<std::size_t>(i - 1)],
                  1e-5)
          << c.code;
  }
  // The steps compose: the cube of the squares; beyond the cube there is no step.
  int step = 7;
  int column = 3;
  Text<10> name;
  ASSERT_EQ(step_plot_ladder("UP", step, name, 3, 3, column, 3), 0);
  EXPECT_FLOAT_EQ(p.points.value[3][3], 4096.0f);
  EXPECT_EQ(std::string(p.points.name[3].view()).substr(0, 8), "cub sqr ");
  EXPECT_EQ(step_plot_ladder("UP", step, name, 3, 3, column, 3), 1);
  EXPECT_TRUE(shows(">>> Cannot go further up"));
  EXPECT_EQ(step_plot_ladder("ZZ", step, name, 3, 3, column, 3), 1);
  EXPECT_TRUE(shows("<5> Incorrect transformation."));
  // Values of -3 .. 5 are shifted to 1 .. 9 before the logarithm.
  const float w[] = {-3.0f, 1.0f, 5.0f};
  for (int i = 1; i <= 3; ++i) p.points.value[1][static_cast<std::size_t>(i)] = w[i - 1];
  step = 0;
  column = 1;
  ASSERT_EQ(step_plot_ladder("LO", step, name, 3, 3, column, 3), 0);
  EXPECT_TRUE(shows(">>> rescaled "));
  EXPECT_NEAR(p.points.value[3][1], std::log(1.001f), 1e-5);
  EXPECT_NEAR(p.points.value[3][3], std::log(9.001f), 1e-5);
  // A cube of 1E13 is not a number a plot can take: refused, the axis unchanged.
  p.points.value[1][1] = 1.0e13f;
  step = 0;
  column = 1;
  EXPECT_EQ(step_plot_ladder("CU", step, name, 3, 3, column, 3), 1);
  EXPECT_TRUE(shows("<83> Re-expression out of range."));
  EXPECT_EQ(column, 1);
  EXPECT_EQ(step, 0);
}

TEST_F(PlotInspectTest, PlotHeaderAndFooter) {
  standard_data();
  ASSERT_EQ(run("PLOT 1,2", [] { return dispatch_plot_commands(1, 0); }), 0);
  EXPECT_EQ(plot_inspect_words.plot_unavailable, 0);
  // 9 units over 38 columns (0.2368) and 19 lines (0.4737).
  EXPECT_TRUE(shows("One tick on x =0.24 units, on y =0.47"));
  EXPECT_TRUE(shows("V00001") || shows("X"));
  EXPECT_TRUE(shows(">>> All cases shown."));
}

TEST_F(PlotInspectTest, WindowsAndSelection) {
  standard_data();
  // Hinges 3 and 8 on both axes keep A3 .. A6; QU SE makes them the selection.
  ASSERT_EQ(session("PLOT 1,2", {"WI HINGES", "QU SE"}), 0);
  EXPECT_TRUE(shows("6 dropped."));
  ASSERT_EQ(case_selection.selected_count, 4);
  EXPECT_EQ(case_selection.selected_cases[1], 3);
  EXPECT_EQ(case_selection.selected_cases[4], 6);
  EXPECT_EQ(session_settings.selection_text.trimmed(), "Plot Window=hinges");
  // The reused plot keeps its own cases: A3 is still the third point.
  command_line.text = "PI";
  reset_command_options();
  io->input.push_back("ID W=3");
  io->input.push_back("");
  io->output.clear();
  ASSERT_EQ(dispatch_plot_commands(2, 9), 0);
  EXPECT_TRUE(shows("A3 "));
  // SE SIL or X SEQ followed by an empty line leaves the selection alone.
  for (const char* line : {"SE SIL", "X SEQ"}) {
    clear_case_selection();
    ASSERT_EQ(session("PLOT 1,2", {"WI HINGES", line, ""}), 0) << line;
    EXPECT_EQ(case_selection.selection_in_force, 0) << line;
  }
  // A window that would leave one point is not applied: the hinges window stays.
  ASSERT_EQ(session("PLOT 1,2", {"WI HINGES", "WI A=3 P=(1,1)", "QU SE"}), 0);
  EXPECT_TRUE(shows(">>> 0 or 1 case left in subset."));
  EXPECT_FALSE(shows(">>> All cases shown."));
  EXPECT_EQ(case_selection.selected_count, 4);
  clear_case_selection();
  // A window that shows every point does not select.
  ASSERT_EQ(session("PLOT 1,2", {"WI", "QU SELECT"}), 0);
  EXPECT_TRUE(shows(">>> Window contains all points. SELECTION ignored"));
}

TEST_F(PlotInspectTest, WindowForms) {
  standard_data();
  struct Case {
    const char* line;
    const char* seen;
  };
  const Case cases[] = {
      {"WI W=(0,0,0,0)", ">>> 0 or 1 case left in subset."},
      {"WI W=(1,30)", "Selection User specified window"},
      {"WI A=20", ">>> Requested case outside current window."},
      {"WI C=(1,11)", ">>> Requested case outside current window."},  // case 11 is no point
      {"WI C=(1,3001)", "<5> Case2 3001 not in range"},
      {"WI Q=5", "<5> Q 5 not in range 1 to 4"},
      {"WI P=(500) A=1", "<5> ProxX 500 not in range 1 to 38"},
      {"SL PERCENT", "Percent scale"},
      {"ID N=1", "Neighbours of case A1"},
      {"MA=11", "<5> Mark=cas# 11 not in range 1 to 10"},
      {"TR T=4", "xtrace=4.00, ytrace=8.00"},
      {"TR T=11", ">>> Requested case outside display area."},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(session("PLOT 1,2", {c.line, "ST", ""}), 0) << c.line;
    EXPECT_TRUE(shows(c.seen)) << c.line;
  }
}

TEST_F(PlotInspectTest, AxisVariablesAndRefusals) {
  standard_data();
  make_var(4, {1, 2, 3, 4, 5}, "SHORT");
  struct Case {
    const char* line;
    const char* seen;
  };
  const Case cases[] = {
      {"X VAR=4", "<83> X/Y: New variable has a different length"},
      {"X C=1", "<43> No C1 stored."},
      {"Y K=1", "<43> No C2 stored."},
      {"X", "X/Y: variable required."},
      {"X RESID", "No LINE done."},
      {"P R", "No R or FIT available"},
      {"P XT", "X has not been transformed."},
      {"XT ZZ", "<5> Incorrect transformation."},
      {"FOO", "<1> No such inspect command (? for help)"},
      {"TY GVAR", "<57> No GVAR stored."},
      {"SI X=7", "<5> X 7 not in range 8 to 129"},
      {"TY P=9", "<5> Pos=char# 9 not in range 1 to 8"},
      {"SE FOO", "<1> Invalid SET option (PI)"},
      {"P X X", "X and Y are the same!"},
      {"ID Q=1", "Identify cases in Q"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(session("PLOT 1,2", {c.line, ""}), 0) << c.line;
    EXPECT_TRUE(shows(c.seen)) << c.line;
  }
}

TEST_F(PlotInspectTest, ConfigurationDimensionOnX) {
  standard_data();
  c1_config.points = 10;
  c1_config.dimensions = 2;
  c1_config.title = "Test conf";
  for (int i = 0; i < 10; ++i) c1_config.coordinates[static_cast<std::size_t>(i * MXFAC + 1)] = 20.0f + i;
  ASSERT_EQ(session("PLOT 1,2", {"X C=2", "ST", ""}), 0);
  EXPECT_TRUE(shows("X : Dim02        (c1)Test conf"));
  EXPECT_FLOAT_EQ(plot_inspect().points.value[1][1], 20.0f);
  EXPECT_FLOAT_EQ(plot_inspect().state.window_x_high, 29.0f);
  ASSERT_EQ(session("PLOT 1,2", {"X C=3", ""}), 0);
  EXPECT_TRUE(shows("<5> C1dim= 3 not in range 1 to 2"));
}

TEST_F(PlotInspectTest, LineOnTheShownPoints) {
  standard_data();
  // R: lm(y ~ x) for x = 1..8: intercept 4.5714, slope 0.2619; first residual -2.8333.
  ASSERT_EQ(session("PLOT 1,2", {"WI W=(1,30)", "LI LSQ", "SH", ""}), 0);
  EXPECT_TRUE(shows(">>> Analyse data subset only."));
  EXPECT_TRUE(shows("0.26 * "));
  EXPECT_NEAR(plot_inspect().points.value[5][1], -2.8333f, 1e-3);
  EXPECT_NEAR(plot_inspect().points.value[6][8], 6.6667f, 1e-3);
  EXPECT_EQ(plot_inspect().points.name[5].trimmed(), "Resid");
  EXPECT_EQ(plot_inspect().session.fit_kind, 1);
}

// SA puts each shown point's value at its own case and the replacement value at the other cases,
// on a plot drawn under a case list and on a plot of all cases alike.
TEST_F(PlotInspectTest, SavedColumnsAndTheirCases) {
  standard_data();
  const std::array<std::int32_t, 5> cases{9, 2, 5, 7, 1};
  std::copy(cases.begin(), cases.end(), case_selection.selected_cases.begin() + 1);
  case_selection.selected_count = 5;
  case_selection.selection_basis_length = 10;
  case_selection.selection_in_force = 1;
  ASSERT_EQ(session("PLOT 1,2", {"SA Y", ""}), 0);
  ASSERT_EQ(work_area.directory[4].length, 10);
  const std::vector<float> y{2, 9, -1, -1, 5, -1, 1, -1, 3, -1};
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(work_area.x(4, c), y[static_cast<std::size_t>(c - 1)]) << c;
  clear_case_selection();
  // Hinges 3 and 8 on both axes keep A3 .. A6.
  ASSERT_EQ(session("PLOT 1,2", {"WI HINGES", "SA Y", ""}), 0);
  ASSERT_EQ(work_area.directory[5].length, 10);
  for (int c = 1; c <= 10; ++c)
    EXPECT_EQ(work_area.x(5, c), c >= 3 && c <= 6 ? work_area.x(2, c) : -1.0f) << c;
}

TEST_F(PlotInspectTest, SymbolsOfAThirdVariable) {
  standard_data();
  // t = 0..9 in four bins of 2.25: 0-2 "a", 3-4 "b", 5-6 "c", 7-9 "d".
  ASSERT_EQ(session("PLOT 1,2", {"TY THIRD=3 \"abcd\"", ""}), 0);
  EXPECT_TRUE(shows(" Range=( 0.00, 9.00) Depth symbols: (lo)\"abcd\"(hi)."));
  const std::string expected = "aaabbccddd";
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(plot_inspect().points.symbol[static_cast<std::size_t>(i)].at(1),
              expected[static_cast<std::size_t>(i - 1)])
        << i;
  // MARK= with another sub-command word belongs to that sub-command.
  ASSERT_EQ(session("PLOT 1,2", {"TY THIRD=3 MARK=2", ""}), 0);
  EXPECT_FALSE(shows("Case marked is"));
}

TEST_F(PlotInspectTest, GroupSymbolsShowCentroidCases) {
  standard_data();
  std::array<std::int32_t, 11> groups{0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  ASSERT_EQ(store_gvar(groups, 10, "halves"), 0);
  writable_work_area().casids[3] = "C1*";  // a centroid case: its casid ends in "*"
  // Without the centroid marker every point shows its group number.
  ASSERT_EQ(session("PLOT 1,2", {"TY GVAR", ""}), 0);
  EXPECT_EQ(plot_inspect().points.symbol[3].at(1), '1');
  session_settings.centroid_marker = '*';
  ASSERT_EQ(session("PLOT 1,2", {"TY GVAR", ""}), 0);
  EXPECT_TRUE(shows("GVAR:halves (show centroids)"));
  EXPECT_EQ(std::string(plot_inspect().points.symbol[3].view()).substr(0, 2), "C1");
  EXPECT_EQ(plot_inspect().points.symbol[7].at(1), '2');
  session_settings.centroid_marker = ' ';
}

TEST_F(PlotInspectTest, ReaderLines) {
  standard_data();
  // A line macro whose text begins with its name is expanded once.
  line_macro_table.any_defined = 1;
  line_macro_table.names[1] = "WW";
  line_macro_table.definitions[1] = "WW Q=1";
  ASSERT_EQ(session("PLOT 1,2", {"WW", "A=3", "> note", "! comment", "ST; ID", ""}), 0);
  EXPECT_TRUE(shows("<1> No such inspect command (? for help)"));
  EXPECT_FLOAT_EQ(letter_variables.letters[1].value, 3.0f);
  EXPECT_TRUE(shows(" note"));
  EXPECT_TRUE(shows("Selection ALL"));
  EXPECT_TRUE(shows("A10 "));
  // A cancelled prompt ends PI with status 1.
  ASSERT_EQ(session("PLOT 1,2", {"//"}), 1);
}

TEST_F(PlotInspectTest, PrintTheCanvas) {
  standard_data();
  open_print_file();
  ASSERT_EQ(session("PLOT 1,2", {"PR", ""}), 0);
  EXPECT_TRUE(shows("Plot written to print file."));
  bool header = false;
  for (const std::string& line : print_file())
    if (line.find("One tick on x =0.24 units, on y =0.47") != std::string::npos) header = true;
  EXPECT_TRUE(header);
}

// Every width that SI takes (up to the line width, 129) draws every point, the ones in the last
// columns too, and keeps the X maximum on the footer line. x = 1, 2, 30 over 1..30, y = 1, 9, 5
// over 1..9 on 19 lines: a at (1,1); b at column trunc(w / 29) + 1 = 5, line 19; c at (w, 10).
TEST_F(PlotInspectTest, WidthsUpToTheLineWidthShowEveryPoint) {
  make_var(1, {1, 2, 30}, "X");
  make_var(2, {1, 9, 5}, "Y");
  writable_work_area().casids[1] = "a";
  writable_work_area().casids[2] = "b";
  writable_work_area().casids[3] = "c";
  for (int w = 125; w <= 129; ++w) {
    const std::string si = "SI X=" + std::to_string(w);
    ASSERT_EQ(session("PLOT 1,2", {si, "ID", ""}), 0) << si;
    ASSERT_EQ(plot_inspect().state.plot_height, 19) << si;
    // ID's line of c, its number fields without their blanks.
    bool identified = false;
    for (std::string line : io->output) {
      if (!line.starts_with("c ")) continue;
      std::erase(line, ' ');
      identified = identified || line.ends_with("(" + std::to_string(w) + ",10)");
    }
    EXPECT_TRUE(identified) << si;
    // The last display: its header, 19 rows (line 19 first), the X axis and the footer.
    std::size_t header = io->output.size();
    for (std::size_t i = 0; i < io->output.size(); ++i)
      if (io->output[i].find("One tick on x =") != std::string::npos) header = i;
    ASSERT_LT(header + 21, io->output.size()) << si;
    auto row = [&](int r) -> const std::string& {
      return io->output[header + 1 + static_cast<std::size_t>(19 - r)];
    };
    // Two margin characters (the Y axis is in the row labels), then the canvas columns.
    EXPECT_EQ(row(1).substr(2), "*") << si;
    EXPECT_EQ(row(19).substr(2), "    *") << si;
    EXPECT_EQ(row(10).size(), static_cast<std::size_t>(w) + 2) << si;
    EXPECT_EQ(row(10).back(), '*') << si;
    EXPECT_EQ(io->output[header + 20].substr(2), std::string(static_cast<std::size_t>(w), '-')) << si;
    const std::string& footer = io->output[header + 21];
    EXPECT_NE(footer.find(" X "), std::string::npos) << si << ": " << footer;
    EXPECT_TRUE(footer.ends_with(" 30.00")) << si << ": " << footer;
  }
}

TEST_F(PlotInspectTest, BadData) {
  make_var(1, {1, 1, 1});
  make_var(2, {1, 2, 3});
  EXPECT_EQ(run("PLOT 1,2", [] { return dispatch_plot_commands(1, 0); }), 1);
  EXPECT_TRUE(shows("<83> Variable on X has no variance."));
  make_var(1, {1, 2, std::nanf("")});
  make_var(2, {1, 2, 3});
  EXPECT_EQ(run("PLOT 1,2", [] { return dispatch_plot_commands(1, 0); }), 1);
  EXPECT_TRUE(shows("not finite"));
  // After the character plotter no plot is in place: PI PRINT without a print file does not draw
  // one, and its sub-commands are refused.
  make_var(1, {1, 2, 3});
  make_var(3, {1, 2, 3});
  ASSERT_EQ(run("PLOT 1,2,3", [] { return dispatch_plot_commands(1, 0); }), 0);
  EXPECT_EQ(plot_inspect_words.plot_unavailable, 1);
  command_line.text = "PI PRINT";
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  parse_command_tail(position, end);
  io->input.push_back("ID");
  io->input.push_back("");
  EXPECT_EQ(dispatch_plot_commands(2, 1), 0);
  EXPECT_TRUE(shows("<25> PrintFile not open."));
  EXPECT_TRUE(shows("<46> do a PLOT before a subcommand"));
}

}  // namespace
}  // namespace kav
