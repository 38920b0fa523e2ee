// The boxplot drawing kernel: code lines, templates, vertical boxplots, density lines, letter
// values and the standardisation. Expected codes are worked out by hand from the hinges and
// fences of each vector; statistics are checked with R.
#include "explore/boxplot_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class BoxplotKernelTest : public testing::SessionTest {
 protected:
  // Batch mode: a refused option is reported, never asked again.
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 2;
    reset_command_options();
    clear_case_selection();
  }
  void TearDown() override {
    clear_case_selection();
    reset_command_options();
    SessionTest::TearDown();
  }

  // The code line of sorted x; scale 1 and offset 0 take the values as plot positions.
  static std::vector<std::int32_t> code_line(std::vector<float> x, int w, double scale = 1.0,
                                             double offset = 0.0) {
    std::vector<std::int32_t> codes(static_cast<std::size_t>(w), -1);
    draw_boxplot_line(x.data(), static_cast<int>(x.size()), scale, offset, codes.data(), w);
    return codes;
  }
  // A code line written as runs of (count, code).
  static std::vector<std::int32_t> runs(const std::vector<std::pair<int, std::int32_t>>& r) {
    std::vector<std::int32_t> codes;
    for (const auto& [count, code] : r) codes.insert(codes.end(), static_cast<std::size_t>(count), code);
    return codes;
  }
  static std::vector<float> repeated(std::vector<float> x, float v, int count) {
    x.insert(x.end(), static_cast<std::size_t>(count), v);
    return x;
  }
};

struct CodeLineCase {
  const char* what;
  std::vector<float> x;
  int w;
  std::vector<std::int32_t> codes;
};

TEST_F(BoxplotKernelTest, CodeLines) {
  // 1..9, 20: hinges 3 and 8, median 5.5 (column 6), fences -2 / 13 and -4.5 / 15.5.
  // 3 3 4 4 5 5 5 6 6 6 8 8.6 9: hinges 4 and 6, fences 2 / 8 and 1 / 9; 8 lies on the inner
  // fence (adjacent), 9 on the outer one (outside, not far out), so 8.6 and 9 share column 9.
  // Ten 1s below 31 copies of 10: hinges 10 and 10, the 1s far out at column 1, capped at 29.
  // Ten 8.7s, twenty 10s, twenty 11s: hinges 10 and 11, fences 9 / 12 and 8.5 / 12.5: the 8.7s
  // are ten outside values at column 9, capped at 19.
  const std::vector<float> ten_outside = repeated(repeated(repeated({}, 8.7f, 10), 10.0f, 20), 11.0f, 20);
  const std::vector<CodeLineCase> cases{
      {"far out above", {1, 2, 3, 4, 5, 6, 7, 8, 9, 20}, 20, {9,  8,  2,  6,  6,  1,  6,  4,  9,  20,
                                                              20, 20, 20, 20, 20, 20, 20, 20, 20, 21}},
      {"values on the fences",
       {3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 8, 8.6f, 9},
       12,
       {20, 20, 9, 2, 1, 4, 8, 9, 12, 20, 20, 20}},
      {"constant", {1, 1, 1}, 5, {7, 20, 20, 20, 20}},
      {"ten far out",
       repeated(repeated({}, 1.0f, 10), 10.0f, 31),
       12,
       {29, 20, 20, 20, 20, 20, 20, 20, 20, 7, 20, 20}},
      {"ten outside", ten_outside, 12, {20, 20, 20, 20, 20, 20, 20, 20, 19, 3, 4, 20}},
  };
  for (const CodeLineCase& c : cases) {
    std::vector<float> x = c.x;
    std::sort(x.begin(), x.end());
    EXPECT_EQ(code_line(x, c.w), c.codes) << c.what;
  }
}

// Values exactly on a fence, drawn over their own range (the scale of a plain box of 77 columns or a
// parallel one of 67): the fences are compared with the data values, so the rounding of the plot
// positions cannot move a value across a fence. Columns int(1 + (w - 1)(v - min) / (range + 1.0E-5)
// + 0.5), checked with R; hinges and fences from fivenum.
// 5 6 6 7 10: hinges 6 and 7, inner fences 5 and 8, outer 4.5 and 8.5; columns 1 16 16 31 77.
// 2 3 5 6 6 6 7 9 10: hinges 5 and 7, inner 3 and 9, outer 2 and 10; columns 1 9 26 34 34 34 42 59 67.
// 0 1 3 3 5 5 6 9 11: hinges 3 and 6, inner 0 and 9, outer -1.5 and 10.5; columns 1 8 22 22 36 36
// 42 63 77.
TEST_F(BoxplotKernelTest, ValuesOnFencesAreClassifiedByValue) {
  const std::vector<CodeLineCase> cases{
      {"on the lower inner fence: adjacent",
       {5, 6, 6, 7, 10},
       77,
       runs({{1, 9}, {14, 8}, {1, 3}, {14, 6}, {1, 4}, {45, 20}, {1, 21}})},
      {"on the outer fences: outside, the inner ones adjacent",
       {2, 3, 5, 6, 6, 6, 7, 9, 10},
       67,
       runs({{1, 11},
             {7, 10},
             {1, 9},
             {16, 8},
             {1, 2},
             {7, 6},
             {1, 1},
             {7, 6},
             {1, 4},
             {16, 8},
             {1, 9},
             {7, 10},
             {1, 11}})},
      {"on both inner fences",
       {0, 1, 3, 3, 5, 5, 6, 9, 11},
       77,
       runs({{1, 9}, {20, 8}, {1, 2}, {13, 6}, {1, 1}, {5, 6}, {1, 4}, {20, 8}, {1, 9}, {13, 20}, {1, 21}})},
  };
  for (const CodeLineCase& c : cases) {
    double scale = 0.0;
    double offset = 0.0;
    plot_scale(c.x.front(), c.x.back(), c.w, scale, offset);
    EXPECT_EQ(code_line(c.x, c.w, scale, offset), c.codes) << c.what;
  }
}

// Values on an inner fence as decimals: the adjacent value, never outside. 0, 0.2, 0.5, 0.7, 1.2 has
// hinges 0.2 and 0.7 and the upper inner fence 1.2 (R: boxplot.stats(c(0,.2,.5,.7,1.2), coef=1)
// lists no outlier); 1..9 and 13 has hinges 3 and 8 and the fence 13. Past the fence's slack the
// value is outside.
TEST_F(BoxplotKernelTest, ValuesOnAFenceAsDecimalsAreAdjacent) {
  const std::vector<std::vector<float>> on{{0.0f, 0.2f, 0.5f, 0.7f, 1.2f}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 13}};
  for (const auto& x : on) {
    double scale = 0.0;
    double offset = 0.0;
    plot_scale(x.front(), x.back(), 77, scale, offset);
    const std::vector<std::int32_t> codes = code_line(x, 77, scale, offset);
    EXPECT_EQ(codes.front(), 9) << x.back();
    EXPECT_EQ(codes.back(), 9) << x.back();
  }
  std::vector<float> past{1, 2, 3, 4, 5, 6, 7, 8, 9, 13.01f};
  double scale = 0.0;
  double offset = 0.0;
  plot_scale(past.front(), past.back(), 77, scale, offset);
  EXPECT_NE(code_line(past, 77, scale, offset).back(), 9);
}

TEST_F(BoxplotKernelTest, PositionsNeverLeaveTheLine) {
  EXPECT_EQ(plot_column(0.2f, 10), 1);
  EXPECT_EQ(plot_column(10.5f, 10), 10);
  EXPECT_EQ(plot_column(std::numeric_limits<float>::quiet_NaN(), 10), 1);
  // A constant of large magnitude: 1000 + 1.0E-5 is 1000 in REAL arithmetic, and 1.0E20 even in
  // double; every value stands at position 1 instead of dividing by zero.
  for (float v : {1000.0f, 1.0e20f, -3.0e38f}) {
    double scale = 0.0;
    double offset = 0.0;
    plot_scale(v, v, 77, scale, offset);
    EXPECT_EQ(plot_position(v, scale, offset, 77), 1.0f) << v;
  }
  double scale = 0.0;
  double offset = 0.0;
  plot_scale(-3.0e38f, 3.0e38f, 77, scale, offset);
  EXPECT_EQ(plot_column(plot_position(3.0e38f, scale, offset, 77), 77), 77);
  EXPECT_EQ(plot_column(plot_position(-3.0e38f, scale, offset, 77), 77), 1);
}

struct TemplateCase {
  int style;
  int variant;
  int code;
  const char* drawn;  // s1, s2, s3
};

TEST_F(BoxplotKernelTest, TemplatesFromTheDefaultSymbols) {
  const std::vector<TemplateCase> cases{
      {STYLE_HORIZONTAL, 0, 0, "   "},  {STYLE_HORIZONTAL, 0, 1, "-*-"},  {STYLE_HORIZONTAL, 0, 2, "+|+"},
      {STYLE_HORIZONTAL, 0, 3, "+*+"},  {STYLE_HORIZONTAL, 0, 4, "+|+"},  {STYLE_HORIZONTAL, 0, 5, "+*+"},
      {STYLE_HORIZONTAL, 0, 6, "- -"},  {STYLE_HORIZONTAL, 0, 7, "=*="},  {STYLE_HORIZONTAL, 0, 8, " - "},
      {STYLE_HORIZONTAL, 0, 9, " x "},  {STYLE_HORIZONTAL, 0, 10, "   "}, {STYLE_HORIZONTAL, 0, 11, " o "},
      {STYLE_HORIZONTAL, 0, 12, " o2"}, {STYLE_HORIZONTAL, 0, 19, " o9"}, {STYLE_HORIZONTAL, 0, 20, "   "},
      {STYLE_HORIZONTAL, 0, 21, " @ "}, {STYLE_HORIZONTAL, 0, 22, " @2"}, {STYLE_HORIZONTAL, 0, 29, " @9"},
      {STYLE_HORIZONTAL, 2, 1, " * "},  {STYLE_HORIZONTAL, 2, 2, " | "},  {STYLE_HORIZONTAL, 2, 6, " # "},
      {STYLE_HORIZONTAL, 2, 7, "=*="},  {STYLE_HORIZONTAL, 2, 9, " x "},  {STYLE_VERTICAL, 0, 1, "|*|"},
      {STYLE_VERTICAL, 0, 2, "+-+"},    {STYLE_VERTICAL, 0, 4, "+-+"},    {STYLE_VERTICAL, 0, 6, "| |"},
      {STYLE_VERTICAL, 0, 8, " | "},    {STYLE_VERTICAL, 0, 13, " o3"},
  };
  for (const TemplateCase& c : cases) {
    BoxplotSymbols s;
    build_boxplot_symbols(c.style, c.variant, s);
    const auto k = static_cast<std::size_t>(c.code + 1);
    EXPECT_EQ(std::string({s.s1.at(k), s.s2.at(k), s.s3.at(k)}), c.drawn)
        << "style " << c.style << " variant " << c.variant << " code " << c.code;
  }
}

TEST_F(BoxplotKernelTest, TemplatesFollowTheSessionSymbols) {
  const auto saved = character_tables.plot_symbols;
  character_tables.plot_symbols.at(25) = 'M';
  BoxplotSymbols s;
  build_boxplot_symbols(STYLE_HORIZONTAL, 0, s);
  character_tables.plot_symbols = saved;
  EXPECT_EQ(s.s2.at(2), 'M');
}

TEST_F(BoxplotKernelTest, VerticalBoxplotHighestPositionFirst) {
  // 5 4 3 2 1 over 5 rows: hinges 2 and 4, median 3, whiskers to 1 and 5.
  std::vector<float> x{5, 4, 3, 2, 1};
  BoxplotSymbols s;
  build_boxplot_symbols(STYLE_VERTICAL, 0, s);
  std::string out(15, '?');
  float low = 0.0f;
  float high = 0.0f;
  scale_and_draw_boxplot(x.data(), 5, out.data(), low, high, s, 5);
  EXPECT_EQ(low, 1.0f);
  EXPECT_EQ(high, 5.0f);
  EXPECT_EQ(out, " x +-+|*|+-+ x ");
  EXPECT_FLOAT_EQ(x[0], 1.0f);  // x holds the positions now
  EXPECT_NEAR(x[4], 5.0f, 1.0e-4f);
}

TEST_F(BoxplotKernelTest, ConstantVectorOfLargeValuesIsOneRow) {
  std::vector<float> x{1000, 1000, 1000};
  BoxplotSymbols s;
  build_boxplot_symbols(STYLE_VERTICAL, 0, s);
  std::string out(12, '?');
  float low = 0.0f;
  float high = 0.0f;
  scale_and_draw_boxplot(x.data(), 3, out.data(), low, high, s, 4);
  EXPECT_EQ(out, "         =*=");
}

// Density lines over low..high = 0..w: cell c takes the values in c - 1 .. c.
class DensityLineTest : public BoxplotKernelTest {
 protected:
  int draw(int mode, std::vector<float> x, int w, std::string& line, int range = 1) {
    std::vector<std::int32_t> counts(static_cast<std::size_t>(w), -1);
    std::vector<CharacterCell> cells(static_cast<std::size_t>(w), CharacterCell('?'));
    int status = draw_density_line(mode, range, x.data(), static_cast<int>(x.size()), counts.data(),
                                   cells.data(), w, w, 0.0f, static_cast<float>(w));
    line = cells_text(cells.data(), cells.size());
    last_counts = counts;
    return status;
  }
  static std::vector<float> cells(const std::vector<int>& per_cell) {
    std::vector<float> x;
    for (std::size_t c = 0; c < per_cell.size(); ++c)
      x.insert(x.end(), static_cast<std::size_t>(per_cell[c]), static_cast<float>(c) + 0.5f);
    return x;
  }
  std::vector<std::int32_t> last_counts;
};

TEST_F(DensityLineTest, QuotedSymbolsWithStepsOfTwo) {
  option_table.quoted_text = "abc";
  option_table.quoted_length = 3;
  std::string line;
  ASSERT_EQ(draw(2, cells({1, 3, 7}), 3, line), 0);
  // Largest count 7, three levels: 7 / 3 = 2 per level; 1 -> 1, 3 -> 2, 7 -> 4 held to 3.
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(work_area.result_ints[1], 7);  // $0
  EXPECT_EQ(work_area.result_ints[2], 2);  // $1
  EXPECT_EQ(get_string_variable(0), " abc");
}

// The levels are the template's characters, whatever their bytes: the same counts as above.
TEST_F(DensityLineTest, QuotedSymbolsAreCharacters) {
  option_table.quoted_text = "\xC3\xA9\xE6\x97\xA5\xF0\x9D\x84\x9E";
  option_table.quoted_length = 9;
  std::string line;
  ASSERT_EQ(draw(2, cells({1, 3, 7}), 3, line), 0);
  EXPECT_EQ(line, "\xC3\xA9\xE6\x97\xA5\xF0\x9D\x84\x9E");
  EXPECT_EQ(work_area.result_ints[1], 7);
  EXPECT_EQ(work_area.result_ints[2], 2);
  EXPECT_EQ(get_string_variable(0), " \xC3\xA9\xE6\x97\xA5\xF0\x9D\x84\x9E");
}

TEST_F(DensityLineTest, FreqminBlanksSparseCells) {
  option_table.value_given[6] = 1;
  option_table.value[6] = 3.0f;
  std::string line;
  ASSERT_EQ(draw(2, cells({1, 2, 3, 7}), 4, line), 0);
  // 1 2 3 7 become 0 0 3 7; template " .:*#" has four levels and 7 / 4 = 1 per level, so 3 is
  // level 3 ("*") and 7 is held to level 4 ("#").
  EXPECT_EQ(line, "  *#");
  EXPECT_EQ(get_string_variable(0), " .:*#");
}

TEST_F(DensityLineTest, FreqminAboveTheLargestCountIsRefused) {
  option_table.value_given[6] = 1;
  option_table.value[6] = 9.0f;
  std::string line;
  EXPECT_EQ(draw(2, cells({1, 2, 3, 7}), 4, line), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<5> FREQMIN 9 not in range 1 to 7");
}

TEST_F(DensityLineTest, DigitsStarsAndHashes) {
  std::string line;
  ASSERT_EQ(draw(1, cells({0, 5, 12, 25}), 4, line), 0);
  EXPECT_EQ(line, " 5*#");
  EXPECT_EQ(get_string_variable(0), " 123456789");
}

TEST_F(DensityLineTest, OwnRangeCells) {
  std::string line;
  // 0..4 in four cells of 1: the maximum shares the last cell.
  ASSERT_EQ(draw(1, {4, 3, 2, 1, 0}, 4, line, 0), 0);
  EXPECT_EQ(line, "1112");
  // All equal, and a single value: everything in cell 1.
  ASSERT_EQ(draw(1, {5, 5, 5}, 3, line, 0), 0);
  EXPECT_EQ(line, "3  ");
  ASSERT_EQ(draw(1, {5}, 3, line, 0), 0);
  EXPECT_EQ(line, "1  ");
  // Values outside low..high go to the end cells.
  ASSERT_EQ(draw(1, {-7, 0.5f, 9}, 3, line), 0);
  EXPECT_EQ(line, "2 1");
}

// The cells' edges are single-precision numbers, the step added once a cell: a value that is the
// same decimal number as an edge goes to the next cell, and one unit of single precision below it
// stays. Checked in R with single-precision rounding emulated (round to 24 bits, ties to even):
// 1.7, 5.7, 20.7 over 76 cells have the step 0.25 and 5.7 on the 16th upper edge (cell 17);
// 0, 4, 19 likewise; 0.7 and 1.4 on the edges of 0 .. 2.1 in three cells.
TEST_F(DensityLineTest, ValuesOnAnEdgeGoToTheNextCell) {
  // A unit of single precision either side of an edge is on it; 1E-5 relative is past the slack.
  const auto below = [](float v) { return std::nextafter(v, -INFINITY); };
  const auto above = [](float v) { return std::nextafter(v, INFINITY); };
  const auto past_below = [](float v) { return v * (1.0f - 1.0e-5f); };
  const auto past_above = [](float v) { return v * (1.0f + 1.0e-5f); };
  struct Row {
    const char* what;
    std::vector<float> x;
    int w;
    int range;  // 1: over 0 .. high
    float high;
    std::vector<int> cells;  // of the values, in increasing order
  };
  const std::vector<Row> rows{
      {"5.7 on the 16th edge", {1.7f, 5.7f, 20.7f}, 76, 0, 0, {1, 17, 76}},
      {"a unit below it", {1.7f, below(5.7f), 20.7f}, 76, 0, 0, {1, 17, 76}},
      {"a unit above it", {1.7f, above(5.7f), 20.7f}, 76, 0, 0, {1, 17, 76}},
      {"past the slack below it", {1.7f, past_below(5.7f), 20.7f}, 76, 0, 0, {1, 16, 76}},
      {"past the slack above it", {1.7f, past_above(5.7f), 20.7f}, 76, 0, 0, {1, 17, 76}},
      {"4 on the 16th edge", {0, 4, 19}, 76, 0, 0, {1, 17, 76}},
      {"a unit below 4", {0, below(4), 19}, 76, 0, 0, {1, 17, 76}},
      {"past the slack below 4", {0, past_below(4), 19}, 76, 0, 0, {1, 16, 76}},
      {"range: 0.7 and 1.4 on edges", {0.7f, 1.4f}, 3, 1, 2.1f, {2, 3}},
      {"range: a unit below each", {below(0.7f), below(1.4f)}, 3, 1, 2.1f, {2, 3}},
      {"range: past the slack below each", {past_below(0.7f), past_below(1.4f)}, 3, 1, 2.1f, {1, 2}},
      {"range: a unit above each", {above(0.7f), above(1.4f)}, 3, 1, 2.1f, {2, 3}},
      // A spread far below the values' resolution.
      {"large offset, small spread", {1.0e7f, 1.0e7f + 1.0f}, 76, 0, 0, {1, 76}},
  };
  for (const Row& row : rows) {
    std::vector<float> x = row.x;
    std::vector<std::int32_t> counts(static_cast<std::size_t>(row.w), -1);
    std::vector<CharacterCell> line(static_cast<std::size_t>(row.w), CharacterCell('?'));
    ASSERT_EQ(draw_density_line(0, row.range, x.data(), static_cast<int>(x.size()), counts.data(),
                                line.data(), row.w, row.w, 0.0f, row.high),
              0)
        << row.what;
    std::vector<std::int32_t> expected(static_cast<std::size_t>(row.w), 0);
    for (int c : row.cells) ++expected[static_cast<std::size_t>(c - 1)];
    EXPECT_EQ(counts, expected) << row.what;
  }
}

// The 77 values 0, 0.1, ..., 7.6 (and shifted by 1 and by 10) over 76 cells of 0.1: the value
// k/10 lies on the k-th upper edge, so it goes to cell k + 1; the last value stays in the last
// cell. Every cell holds 1 and the last 2, whatever the shift.
TEST_F(DensityLineTest, TheTenthsGridFillsOneCellEach) {
  for (const double shift : {0.0, 1.0, 10.0}) {
    std::vector<float> x;
    for (int k = 0; k <= 76; ++k) x.push_back(static_cast<float>(shift + k / 10.0));
    std::vector<std::int32_t> counts(76, -1);
    std::vector<CharacterCell> line(76, CharacterCell('?'));
    ASSERT_EQ(draw_density_line(0, 0, x.data(), 77, counts.data(), line.data(), 76, 76, 0.0f, 0.0f), 0);
    std::vector<std::int32_t> expected(76, 1);
    expected.back() = 2;
    EXPECT_EQ(counts, expected) << "shift " << shift;
  }
}

struct LetterValueCase {
  const char* what;
  std::vector<float> x;
  int bound;
  std::vector<float> depth, lower, upper;
};

TEST_F(BoxplotKernelTest, LetterValues) {
  std::vector<float> twenty;
  for (int i = 20; i >= 1; --i) twenty.push_back(static_cast<float>(i));
  const std::vector<LetterValueCase> cases{
      // R: fivenum(1:20) = 1 5.5 10.5 15.5 20; the eighths at depth 3 are x(3) and x(18).
      {"n = 20", twenty, 10, {10.5f, 5.5f, 3, 2, 1}, {10.5f, 5.5f, 3, 2, 1}, {10.5f, 15.5f, 18, 19, 20}},
      {"bound 3", twenty, 3, {10.5f, 5.5f, 1}, {10.5f, 5.5f, 1}, {10.5f, 15.5f, 20}},
      {"n = 1", {7}, 10, {1, 1, 1}, {7, 7, 7}, {7, 7, 7}},
      {"n = 2", {9, 4}, 10, {1.5f, 1, 1}, {6.5f, 4, 4}, {6.5f, 9, 9}},
  };
  for (const LetterValueCase& c : cases) {
    std::vector<float> x = c.x;
    std::array<float, 12> depth{}, lower{}, upper{};
    int count = 0;
    compute_letter_values(static_cast<int>(x.size()), depth.data(), lower.data(), upper.data(), x.data(),
                          count, c.bound);
    ASSERT_EQ(count, static_cast<int>(c.depth.size())) << c.what;
    for (int k = 0; k < count; ++k) {
      const auto i = static_cast<std::size_t>(k);
      EXPECT_EQ(depth[i], c.depth[i]) << c.what << " entry " << k + 1;
      EXPECT_EQ(lower[i], c.lower[i]) << c.what << " entry " << k + 1;
      EXPECT_EQ(upper[i], c.upper[i]) << c.what << " entry " << k + 1;
    }
  }
}

TEST_F(BoxplotKernelTest, LetterValuesWithTooSmallABoundWriteNothing) {
  std::vector<float> x{3, 1, 2};
  std::array<float, 2> depth{-1, -1}, lower{-1, -1}, upper{-1, -1};
  int count = 9;
  compute_letter_values(3, depth.data(), lower.data(), upper.data(), x.data(), count, 2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(depth[1], -1.0f);
}

struct StandardizeCase {
  int mode;
  const char* label;
  float first, last;  // the values of 1 and 30
};

TEST_F(BoxplotKernelTest, Standardisations) {
  // 1..9, 30: median 5.5, hinges 3 and 8 (R: fivenum), minimum 1, range 29.
  const std::vector<StandardizeCase> cases{
      {0, "NormMedi", -4.5f, 24.5f},
      {1, "StanMedi", -0.9f, 4.9f},
      {10, "NormResc", 1.0f, 30.0f},
      {11, "StanResc", 1.0f / 29.0f, 30.0f / 29.0f},
  };
  for (const StandardizeCase& c : cases) {
    std::vector<float> x{30, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<float> work(10);
    Text<8> label;
    ASSERT_EQ(standardize_for_boxplot(c.mode, x.data(), work.data(), 10, label), 0) << c.mode;
    EXPECT_EQ(label, c.label);
    EXPECT_FLOAT_EQ(x[1], c.first) << c.mode;
    EXPECT_FLOAT_EQ(x[0], c.last) << c.mode;
  }
}

TEST_F(BoxplotKernelTest, DividingByNoSpreadIsRefusedAndLeavesTheValues) {
  for (int mode : {1, 11}) {
    std::vector<float> x{4, 4, 4, 4};
    std::vector<float> work(4);
    Text<8> label;
    io->output.clear();
    EXPECT_EQ(standardize_for_boxplot(mode, x.data(), work.data(), 4, label), 1);
    EXPECT_EQ(x, (std::vector<float>{4, 4, 4, 4}));
    ASSERT_EQ(io->output.size(), 1u);
    EXPECT_EQ(io->output[0], "Zero divide, variance too small");
  }
  // Hinges 2 and 2 although the values differ: still no spread to divide by.
  std::vector<float> x{1, 2, 2, 2, 2, 9};
  std::vector<float> work(6);
  Text<8> label;
  EXPECT_EQ(standardize_for_boxplot(1, x.data(), work.data(), 6, label), 1);
}

TEST_F(BoxplotKernelTest, RangeOverTheSelectedCases) {
  for (int c = 1; c <= 5; ++c) writable_work_area().x(1, c) = static_cast<float>(c * c);
  set_var_summary(1, 1.0f, 25.0f, 9.0f);
  float low = 0.0f;
  float high = 0.0f;
  find_minmax_over_cases(1, 5, low, high);
  EXPECT_EQ(low, 1.0f);
  EXPECT_EQ(high, 25.0f);
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 2;
  case_selection.selected_cases[1] = 4;
  case_selection.selected_cases[2] = 2;
  find_minmax_over_cases(1, 2, low, high);
  EXPECT_EQ(low, 4.0f);
  EXPECT_EQ(high, 16.0f);
}

}  // namespace
}  // namespace kav
