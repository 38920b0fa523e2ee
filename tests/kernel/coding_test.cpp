// Variable coding and the character-plot helpers: the choice of a coding from the options, the
// codes of each kind (the worked cases checked by hand), the schematic line and the scatter plot.
#include "kernel/coding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "kernel/options.h"
#include "language/parser.h"
#include "records/text_watch.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class CodingTest : public testing::SessionTest {
 protected:
  void TearDown() override {
    reset_command_options();
    SessionTest::TearDown();
  }
  // The options of "X " + tail in the option table.
  static void options(const std::string& tail) {
    reset_command_options();
    command_line.text = "X " + tail;
    int position = 3;
    int end = 0;
    if (!tail.empty()) parse_command_tail(position, end);
  }
  // Codes of values with kind and k; cut receives the cutpoints.
  static std::vector<std::int32_t> codes_of(int kind, std::vector<float> values, int k,
                                            std::array<float, 8>& cut) {
    values.insert(values.begin(), 0.0f);
    std::vector<std::int32_t> codes(values.size(), 0);
    EXPECT_EQ(apply_coding(kind, values, static_cast<int>(values.size()) - 1, k, codes, cut), 0);
    return std::vector<std::int32_t>(codes.begin() + 1, codes.end());
  }
};

struct CodingChoiceCase {
  const char* tail;
  int kind;
  const char* symbols;
  int count;
  const char* description;
};

class CodingChoiceTest : public CodingTest, public ::testing::WithParamInterface<CodingChoiceCase> {};

TEST_P(CodingChoiceTest, KindSymbolsAndDescription) {
  options(GetParam().tail);
  int kind = 0;
  std::string symbols;
  std::string description;
  int count = 0;
  std::array<float, 3> parameters{};
  ASSERT_EQ(code_variable(kind, CODING_EQUAL_WIDTH, symbols, description, count, parameters), 0);
  EXPECT_EQ(kind, GetParam().kind);
  EXPECT_EQ(symbols, GetParam().symbols);
  EXPECT_EQ(count, GetParam().count);
  EXPECT_EQ(description, GetParam().description);
}

// Symbols are those of the start-up plot-symbol table.
INSTANTIATE_TEST_SUITE_P(
    Options, CodingChoiceTest,
    ::testing::Values(CodingChoiceCase{"ASIS", CODING_AS_IS, "0123456789-+", 10, "as is"},
                      CodingChoiceCase{"ASIS \"abc\"", CODING_AS_IS, "abc-+", 3, "as is"},
                      CodingChoiceCase{"DIC", CODING_DICHOTOMY, "01", 2, "as is (dichotomous)"},
                      CodingChoiceCase{"DIS", CODING_ZONES, "&=-*+#@", 7, "Distributional coding"},
                      CodingChoiceCase{"DIS SIM", CODING_ZONES, "@#+*+#@", 7, "Distributional coding"},
                      CodingChoiceCase{"EXA", CODING_EXACT_COUNTS, ".:*#", 4, "Bins: equal counts (exact)"},
                      CodingChoiceCase{"REA \"xy\"", CODING_USER_CUTS, "xy", 2,
                                       "bins: user defined boundaries"},
                      CodingChoiceCase{"REF", CODING_REFERENCE, "- +", 3, "Reference coding"},
                      CodingChoiceCase{"M=5", CODING_MARK_EQUAL, "@ ", 2, "Mark values (condition)"},
                      CodingChoiceCase{"I>5", CODING_MARK_ABOVE, "@ ", 2, "Mark values (condition)"},
                      CodingChoiceCase{"I<5", CODING_MARK_BELOW, "@ ", 2, "Mark values (condition)"},
                      CodingChoiceCase{"I~5", CODING_MARK_OUTSIDE, "@ ", 2, "Mark values (condition)"},
                      CodingChoiceCase{"FRA", CODING_FRACTILES, ".:*#", 4, "Bins: equal counts (approx.)"},
                      CodingChoiceCase{"", CODING_EQUAL_WIDTH, ".:*#", 4, "Bins of of equal width"}));

TEST_F(CodingTest, MarkNeedsACondition) {
  options("MARK");
  int kind = 0;
  std::string symbols;
  std::string description;
  int count = 0;
  std::array<float, 3> parameters{};
  EXPECT_EQ(code_variable(kind, 1, symbols, description, count, parameters), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<3> MARK requires condition.");
  options("M=5 F=-0.5");
  ASSERT_EQ(code_variable(kind, 1, symbols, description, count, parameters), 0);
  EXPECT_EQ(parameters[1], 5.0f);
  EXPECT_EQ(parameters[2], 0.5f);  // |F=|
  options("R=3");
  ASSERT_EQ(code_variable(kind, 1, symbols, description, count, parameters), 0);
  EXPECT_EQ(parameters[2], 0.01f);  // the session's fuzz
}

TEST_F(CodingTest, CallerSymbolsWhenNoneAreTyped) {
  options("BINS");
  int kind = 0;
  std::string symbols = "abc   ";
  std::string description;
  int count = 0;
  std::array<float, 3> parameters{};
  ASSERT_EQ(code_variable(kind, 1, symbols, description, count, parameters), 0);
  EXPECT_EQ(symbols, "abc");
  EXPECT_EQ(count, 3);
}

TEST_F(CodingTest, AsIsAndDichotomy) {
  std::array<float, 8> cut{};
  EXPECT_EQ(codes_of(CODING_AS_IS, {0, 9, 10, 12.7f, -3, -0.5f}, 10, cut),
            (std::vector<std::int32_t>{1, 10, 12, 12, 11, 1}));
  EXPECT_EQ(codes_of(CODING_DICHOTOMY, {0.0f, 0.001f, -1}, 2, cut), (std::vector<std::int32_t>{1, 2, 1}));
}

TEST_F(CodingTest, EqualWidthAndGivenRange) {
  std::array<float, 8> cut{};
  EXPECT_EQ(codes_of(CODING_EQUAL_WIDTH, {0, 24.9f, 25, 50, 74, 100}, 4, cut),
            (std::vector<std::int32_t>{1, 1, 2, 3, 3, 4}));
  EXPECT_EQ(cut[1], 25.0f);
  EXPECT_EQ(cut[2], 50.0f);
  EXPECT_EQ(cut[3], 75.0f);
  cut[1] = 0;
  cut[2] = 10;
  EXPECT_EQ(codes_of(CODING_GIVEN_RANGE, {1, 5, 9, 11}, 2, cut), (std::vector<std::int32_t>{1, 2, 2, 2}));
  EXPECT_EQ(codes_of(17, {0, 100, 60}, 2, cut), (std::vector<std::int32_t>{1, 2, 2}));  // 15..19 as 10
}

TEST_F(CodingTest, FractilesUseTheKernelQuantiles) {
  std::array<float, 8> cut{};
  // 1..8: p = 0.25 gives m = 2, (x2 + x3) / 2 = 2.5; p = 0.5 4.5; p = 0.75 6.5.
  EXPECT_EQ(codes_of(CODING_FRACTILES, {8, 1, 2, 3, 4, 5, 6, 7}, 4, cut),
            (std::vector<std::int32_t>{4, 1, 1, 2, 2, 3, 3, 4}));
  EXPECT_EQ(cut[1], 2.5f);
  EXPECT_EQ(cut[3], 6.5f);
  EXPECT_EQ(codes_of(5, {8, 1}, 2, cut), (std::vector<std::int32_t>{2, 1}));  // below 10: as 1
}

TEST_F(CodingTest, ExactCountsSplitTies) {
  std::array<float, 8> cut{};
  // w = 6 / 3 = 2: positions 1-2 code 1, 3-4 code 2, 5-6 code 3, in sorted order.
  EXPECT_EQ(codes_of(CODING_EXACT_COUNTS, {60, 10, 30, 20, 50, 40}, 3, cut),
            (std::vector<std::int32_t>{3, 1, 2, 1, 3, 2}));
}

TEST_F(CodingTest, ReferenceBands) {
  std::array<float, 8> cut{};
  cut[1] = 10;
  cut[2] = 2;
  EXPECT_EQ(codes_of(CODING_REFERENCE, {7.9f, 8, 11.9f, 12}, 3, cut),
            (std::vector<std::int32_t>{1, 2, 2, 3}));
  EXPECT_EQ(cut[1], 8.0f);
  EXPECT_EQ(cut[2], 12.0f);
  cut[1] = 10;
  cut[2] = 2;
  EXPECT_EQ(codes_of(CODING_REFERENCE, {-100, 10, 100}, 2, cut), (std::vector<std::int32_t>{1, 1, 1}));
  // k = 5: 4 cutpoints 6, 8, 12, 14.
  cut[1] = 10;
  cut[2] = 2;
  EXPECT_EQ(codes_of(CODING_REFERENCE, {5, 7, 10, 13, 15}, 5, cut),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(CodingTest, ZonesKeepTheOrderOfTheValues) {
  std::array<float, 8> cut{};
  std::vector<float> values{0, 5, 1, 3};
  std::vector<std::int32_t> codes(4, 0);
  ASSERT_EQ(apply_coding(CODING_ZONES, values, 3, 7, codes, cut), 0);
  EXPECT_EQ(values, (std::vector<float>{0, 1, 3, 5}));  // sorted in place
  // Hinges 2 and 4, fences 0 and 6 (inner), -1 and 7 (outer): 5 above the upper hinge, 1 below
  // the lower one, 3 inside the box.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0, 5, 3, 4}));
  EXPECT_EQ(cut[1], 2.0f);
  EXPECT_EQ(cut[6], 7.0f);
}

TEST_F(CodingTest, MarksAndRefusedKinds) {
  std::array<float, 8> cut{};
  cut[1] = 5;
  cut[2] = 0;
  EXPECT_EQ(codes_of(CODING_MARK_ABOVE, {5.0f, 5.1f}, 2, cut), (std::vector<std::int32_t>{2, 1}));
  cut[1] = 5;
  cut[2] = 0.5f;
  EXPECT_EQ(codes_of(CODING_MARK_EQUAL, {4.5f, 5.5f, 5.6f}, 2, cut), (std::vector<std::int32_t>{1, 1, 2}));
  EXPECT_EQ(codes_of(CODING_MARK_OUTSIDE, {4.5f, 5.6f}, 2, cut), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(codes_of(40, {1, 2}, 2, cut), (std::vector<std::int32_t>{2, 2}));
  std::vector<float> values{0, 1};
  std::vector<std::int32_t> codes(2, 0);
  EXPECT_EQ(apply_coding(25, values, 1, 2, codes, cut), 1);
  cut[1] = 2;
  cut[2] = 4;
  EXPECT_EQ(codes_of(CODING_GIVEN_CUTS, {1, 3, 5}, 2, cut), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(CodingTest, UserCutpointsFromTheCommandInput) {
  session_settings.screen[SCR_INTERACTION] = 1;
  io->input.push_back("3 6");
  std::array<float, 8> cut{};
  EXPECT_EQ(codes_of(CODING_USER_CUTS, {1, 4, 7}, 3, cut), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_FALSE(io->output.empty());
}

// Five values [2a - b, a, a, b, 2b - a] / 10 for one-decimal hinges a < b from 0.1 to 6.0: the
// hinges are a and b (depth 2 of 5), and the first and last value lie on the inner fences at
// 1.0 H-spread as decimals; [5a - 3b, a, a, b, 5b - 3a] / 20 on the outer fences at 1.5. A value
// on a fence is inside it (326 of these upper inner fences lay past their float fence before).
struct FenceData {
  std::vector<float> x;
  const char* fence;
};

std::vector<FenceData> fence_walk(double nudge) {
  std::vector<FenceData> all;
  for (int a = 1; a <= 60; ++a) {
    for (int b = a + 1; b <= 60; ++b) {
      const auto f = [](double v) { return static_cast<float>(v); };
      const double lo_inner = (2 * a - b) / 10.0;
      const double hi_inner = (2 * b - a) / 10.0;
      const double lo_outer = (5 * a - 3 * b) / 20.0;
      const double hi_outer = (5 * b - 3 * a) / 20.0;
      // nudge is relative to the larger hinge, the scale the fences carry.
      const auto down = [&](double v) { return f(v - b / 10.0 * nudge); };
      const auto up = [&](double v) { return f(v + b / 10.0 * nudge); };
      all.push_back({{down(lo_inner), f(a / 10.0), f(a / 10.0), f(b / 10.0), up(hi_inner)}, "inner"});
      all.push_back({{down(lo_outer), f(a / 10.0), f(a / 10.0), f(b / 10.0), up(hi_outer)}, "outer"});
    }
  }
  return all;
}

TEST_F(CodingTest, ValuesOnTheFencesAreInside) {
  std::array<float, 8> cut{};
  for (const FenceData& d : fence_walk(0.0)) {
    // Zones: 3 between the lower inner fence and the hinge, 5 above the upper hinge; on an outer
    // fence the zones 2 and 6 between the fences.
    const bool inner = std::string(d.fence) == "inner";
    const std::vector<std::int32_t> expected{inner ? 3 : 2, 4, 4, 4, inner ? 5 : 6};
    EXPECT_EQ(codes_of(CODING_ZONES, d.x, 7, cut), expected) << d.fence << " " << d.x[1] << " " << d.x[3];
    if (!inner) continue;
    std::vector<float> sorted{0.0f};
    sorted.insert(sorted.end(), d.x.begin(), d.x.end());
    std::array<float, 7> fences{};
    std::string line(30, ' ');
    schematic_plot_line(sorted, 5, fences, line, "M=-*");
    EXPECT_EQ(line.find('*'), std::string::npos) << d.x[1] << " " << d.x[3] << ": " << line;
    EXPECT_EQ(line.front(), '-') << d.x[1] << " " << d.x[3] << ": " << line;
    EXPECT_EQ(line.back(), '-') << d.x[1] << " " << d.x[3] << ": " << line;
  }
}

TEST_F(CodingTest, ValuesPastTheSlackOfAFenceAreOutside) {
  std::array<float, 8> cut{};
  // 1E-5 of the larger hinge is some 80 units of single precision past the fence.
  for (const FenceData& d : fence_walk(1.0e-5)) {
    const bool inner = std::string(d.fence) == "inner";
    const std::vector<std::int32_t> expected{inner ? 2 : 1, 4, 4, 4, inner ? 6 : 7};
    EXPECT_EQ(codes_of(CODING_ZONES, d.x, 7, cut), expected) << d.fence << " " << d.x[1] << " " << d.x[3];
  }
}

// Bins of equal width over 0.0, 0.1, ..., 2.4: the value i/10 lies in bin int(i k / 24) + 1 (the
// top value in bin k), a value on a cutpoint in the bin above it.
TEST_F(CodingTest, ValuesOnEqualWidthCutpointsGoToTheBinAbove) {
  std::vector<float> grid;
  for (int i = 0; i <= 24; ++i) grid.push_back(static_cast<float>(i / 10.0));
  for (const int k : {3, 4, 6, 8}) {
    std::array<float, 8> cut{};
    std::vector<std::int32_t> expected;
    for (int i = 0; i <= 24; ++i) expected.push_back(std::min(i * k / 24 + 1, k));
    EXPECT_EQ(codes_of(CODING_EQUAL_WIDTH, grid, k, cut), expected) << k << " bins";
    EXPECT_EQ(cut[1], static_cast<float>(2.4 / k)) << k << " bins";
  }
}

// Reference bands at 17.7 with a width of 0.3 (R=17.7 FUZZ=0.3): cutpoints 17.4 and 18.0, a value
// on one in the band above; marks within the fuzz of 17.7 (on it too), outside it past it.
TEST_F(CodingTest, BandsAndMarksTakeTheirLimitsInside) {
  const std::vector<float> x{17.39f, 17.4f, 17.7f, 17.99f, 18.0f, 18.01f};
  std::array<float, 8> cut{};
  cut[1] = 17.7f;
  cut[2] = 0.3f;
  EXPECT_EQ(codes_of(CODING_REFERENCE, x, 3, cut), (std::vector<std::int32_t>{1, 2, 2, 2, 3, 3}));
  cut[1] = 17.7f;
  cut[2] = 0.3f;
  EXPECT_EQ(codes_of(CODING_MARK_EQUAL, x, 2, cut), (std::vector<std::int32_t>{2, 1, 1, 1, 1, 2}));
  cut[1] = 17.7f;
  cut[2] = 0.3f;
  EXPECT_EQ(codes_of(CODING_MARK_OUTSIDE, x, 2, cut), (std::vector<std::int32_t>{1, 2, 2, 2, 2, 1}));
  // IF~17.7 FUZZ=0.1: 17.6 and 17.8 are on the fuzz, not outside it.
  cut[1] = 17.7f;
  cut[2] = 0.1f;
  EXPECT_EQ(codes_of(CODING_MARK_OUTSIDE, {17.59f, 17.6f, 17.8f, 17.81f}, 2, cut),
            (std::vector<std::int32_t>{1, 2, 2, 1}));
  cut[1] = 17.7f;
  cut[2] = 0.0f;
  EXPECT_EQ(codes_of(CODING_MARK_ABOVE, {17.69f, 17.7f, 17.71f}, 2, cut),
            (std::vector<std::int32_t>{2, 2, 1}));
}

// 1..9 and 13: hinges 3 and 8, the upper inner fence 13 (R: fivenum); 13 is the adjacent value,
// drawn as whisker; 13.01 lies outside.
TEST(SchematicPlotLine, AValueOnTheFenceIsTheWhiskersEnd) {
  std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13};
  std::array<float, 7> fences{};
  std::string line(30, ' ');
  schematic_plot_line(x, 10, fences, line, "M=-*");
  EXPECT_EQ(line.back(), '-') << line;
  EXPECT_EQ(line.find('*'), std::string::npos) << line;
  x[10] = 13.01f;
  schematic_plot_line(x, 10, fences, line, "M=-*");
  EXPECT_EQ(line.back(), '*') << line;
}

TEST(ScalePosition, HeldToTheWidth) {
  EXPECT_EQ(scale_position(0.0f, 10.0f, 0.0f, 50), 1);
  EXPECT_EQ(scale_position(0.35f, 10.0f, 0.0f, 50), 4);  // INT(3.5) + 1
  EXPECT_EQ(scale_position(-2.0f, 10.0f, 0.0f, 50), 1);
  EXPECT_EQ(scale_position(9.0f, 10.0f, 0.0f, 50), 50);
}

TEST(SchematicPlotLine, BoxWhiskersOutsideAndMedian) {
  // 1..9 and 30: hinges 3 and 8, inner fences -2 and 13; scale 30 / (29 + 1E-5).
  std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30};
  std::array<float, 7> fences{};
  std::string line(30, ' ');
  schematic_plot_line(x, 10, fences, line, "M=-*");
  EXPECT_EQ(fences[1], 3.0f);
  EXPECT_EQ(fences[4], 13.0f);
  // Columns INT(30 (v - 1) / 29.00001) + 1: 1 -> 1, 3 -> 3, 5.5 -> 5, 8 -> 8, 9 -> 9, 30 -> 30.
  EXPECT_EQ(line, "--==M===-                    *");
}

TEST_F(CodingTest, ScatterPlotRowsAndTheConstantCase) {
  std::vector<std::string> lines(6);  // L = 5: range line, rows 2..4, axis
  ScatterCanvas canvas{lines, 1, 0};
  std::array<float, 5> ranges{};
  const std::vector<float> x{0, 0, 5, 10};
  const std::vector<float> y{0, 0, 5, 10};
  ASSERT_EQ(draw_scatter_plot(1, 1, x, y, 10, 3, canvas, 'o', ranges, 80), 0);
  EXPECT_EQ(ranges[2], 10.0f);
  // Bands of h = 10 / 3 from the top; columns 1 + INT(x) + 1.
  EXPECT_EQ(lines[2], "|         o");
  EXPECT_EQ(lines[3], "|     o    ");
  EXPECT_EQ(lines[4], "|o         ");
  EXPECT_EQ(lines[5].substr(0, 11), "+----------");
  EXPECT_EQ(lines[1].rfind("Range X=(", 0), 0u);
  const std::vector<float> same{0, 4, 4, 4};
  EXPECT_EQ(draw_scatter_plot(1, 1, same, y, 10, 3, canvas, 'o', ranges, 80), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<83> X or Y has no variance");
}

TEST_F(CodingTest, PrintedScatterPlotWritesEachRow) {
  std::vector<std::string> lines(6);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  const std::vector<float> x{0, 0, 10, 10};
  const std::vector<float> y{0, 0, 10, 10};
  ASSERT_EQ(draw_scatter_plot(2, 1, x, y, 10, 3, canvas, 'o', ranges, 80), 0);
  // Two points in one cell show the several-points symbol.
  ASSERT_EQ(io->output.size(), 5u);
  EXPECT_EQ(io->output[1], "|         $");
  EXPECT_EQ(io->output[2], "|");
  EXPECT_EQ(io->output[3], "|o");
  EXPECT_EQ(io->output[4], "+----------");
}

// Canvas lines that already hold characters of more than one byte (text left in the line by
// an earlier output) are drawn over whole: a character the plot's edge or a cell cuts into
// becomes blanks, so no printed row holds half of one.
TEST_F(CodingTest, ScatterPlotOverOtherTextKeepsWholeCharacters) {
  const std::string before = "x\xC3\xA9\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5";
  std::vector<std::string> lines(6, before);
  ScatterCanvas canvas{lines, 3, 1};  // column 3 is the second byte of the first character
  std::array<float, 5> ranges{};
  const std::vector<float> x{0, 0, 10, 10};
  const std::vector<float> y{0, 0, 10, 10};
  ASSERT_EQ(draw_scatter_plot(2, 1, x, y, 10, 3, canvas, 'o', ranges, 80), 0);
  ASSERT_EQ(io->output.size(), 5u);
  for (const std::string& line : io->output) EXPECT_TRUE(whole_utf8(line)) << line;
  EXPECT_EQ(io->output[1], "|         $");
  EXPECT_EQ(io->output[4], "+----------");
  EXPECT_EQ(lines[1].substr(0, 2), "x ");  // the character cut by column 3 is blanked whole
}

// The top band reaches up without limit: 3.0E8 + 13 rounds to 3.0E8 in single precision, so a
// band closed there would drop the largest value.
TEST_F(CodingTest, ScatterPlotDrawsTheLargestValueOfAHugeRange) {
  std::vector<std::string> lines(6);
  ScatterCanvas canvas{lines, 1, 0};
  std::array<float, 5> ranges{};
  const std::vector<float> x{0, 0, 10};
  const std::vector<float> y{0, 0, 3.0e8f};
  ASSERT_EQ(draw_scatter_plot(1, 1, x, y, 10, 2, canvas, 'o', ranges, 80), 0);
  EXPECT_EQ(lines[2], "|         o");
  EXPECT_EQ(lines[4], "|o         ");
}

}  // namespace
}  // namespace kav
