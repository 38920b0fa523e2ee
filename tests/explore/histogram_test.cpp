// HISTOGRAM and ROOTOGRAM: the bin counts, the rootogram bars, floor_with_tolerance, the leaf
// symbol widths and group leaves as tables, then whole displays through the family entry.
// Counts checked with R (hist with right = FALSE), the fit with R (pnorm, and an R
// transcription of the normal approximation for the stored values), bars and leaves by hand.
#include "explore/histogram.h"

#include <limits>
#include <string>
#include <vector>

#include "explore/display_fixture.h"

namespace kav {
namespace {

// Runs the histogram and rootogram code at two levels. The plain tests feed tables of inputs to
// the helper functions; the fixture tests send a whole command line through run() with one of the
// two command codes below, then read back what it left. Display text comes back through from() and
// fields(), numbers through work_area.result_ints and result_reals, where $0 sits at index 1, so
// $n is at n + 1. The meaning of a slot depends on the command: $1 counts unplaced values for
// HISTOGRAM but names a stored variable for ROOTOGRAM.
constexpr int HISTOGRAM = 6;
constexpr int ROOTOGRAM = 10;

// Both defaults cut off the fraction: for n = 50, 10 log10 n is 16.99 and gives 16, 2 sqrt n is
// 14.14 and gives 14. A single value gets 0 bins by the first rule, the case NoBinForASingleValue
// runs as a command.
TEST(HistogramBins, DefaultVellemanAndBinWidth) {
  struct Default {
    int n;
    bool velleman;
    int k;
  };
  // int(10 log10 n) and int(2 sqrt n).
  const Default defaults[] = {{100, false, 20}, {100, true, 20}, {50, false, 16},   {50, true, 14},
                              {1, false, 0},    {1, true, 2},    {3000, false, 34}, {3000, true, 109}};
  for (const Default& d : defaults) EXPECT_EQ(default_bin_count(d.n, d.velleman), d.k) << d.n << d.velleman;
  struct Width {
    float lo, hi, w;
    int k;
  };
  // Rounded half away from zero: 3.33 -> 3, 3.57 -> 4, 2.5 -> 3 (the typed 0.4, in single
  // precision), 10000 bins are too many.
  const Width widths[] = {{0, 1, 0.3f, 3}, {0, 1, 0.28f, 4},    {0, 1, 0.4f, 3},
                          {0, 5, 1, 5},    {0, 10, 0.001f, -1}, {-3e38f, 3e38f, 1e36f, 600}};
  // The last row spans 6e38, beyond the largest float (about 3.4e38), so a plain single-precision
  // hi - lo would be infinite instead of leading to 600 bins. A result of -1 stands for a refused
  // width.
  for (const Width& w : widths) EXPECT_EQ(bin_count_for_width(w.lo, w.hi, w.w), w.k) << w.w;
}

TEST(RootogramBars, FiveColumnsAUnitAboutTheZeroLine) {
  // Left end of the frame: the dot in column 6 marks -2, ten columns before the zero line, which
  // lies between columns 16 and 17. The matching dot for +2 is in column 27.
  const std::string dot = "     .";
  struct Row {
    float d;
    std::string bar;
  };
  // A begun column is drawn whole: 0.3 x 5 = 1.5 gives two signs, yet 0.000001 gives none. At 2.2
  // the eleventh sign replaces the dot. Beyond 15 columns (3 units) the bar is cut and "*" ends
  // it, also for 1e30. Exactly 0 returns an empty string, not an empty frame.
  const Row rows[] = {
      {0.0f, ""},
      {0.3f, dot + std::string(10, ' ') + "++" + std::string(8, ' ') + "."},
      {-0.4f, dot + std::string(8, ' ') + "--" + std::string(10, ' ') + "."},
      {2.0f, dot + std::string(10, ' ') + std::string(10, '+') + "."},
      {-2.0f, dot + std::string(10, '-') + std::string(10, ' ') + "."},
      {2.2f, dot + std::string(10, ' ') + std::string(11, '+') + std::string(5, ' ')},
      {-2.2f, std::string(5, ' ') + std::string(11, '-') + std::string(10, ' ') + "."},
      {3.5f, dot + std::string(10, ' ') + std::string(15, '+') + "*"},
      {-3.5f, "*" + std::string(15, '-') + std::string(10, ' ') + "."},
      {1e30f, dot + std::string(10, ' ') + std::string(15, '+') + "*"},
      {-1e30f, "*" + std::string(15, '-') + std::string(10, ' ') + "."},
      {0.000001f, dot + std::string(20, ' ') + "."},
  };
  for (const Row& r : rows) EXPECT_EQ(rootogram_bar(r.d), r.bar) << r.d;
}

TEST(FloorWithTolerance, NegativeValuesNearAnInteger) {
  struct Row {
    float x;
    int floor;
  };
  // Values a hair below an integer count as that integer: -2.000004 gives -2, where a plain floor
  // gives -3, while 2.99 stays 2. Results outside the int range are held at its ends, since
  // converting such a float to int is undefined in C++. The lowest int is written as a difference
  // because 2147483648 is no int literal.
  const Row rows[] = {{-2.000004f, -2},   {-2.5f, -3}, {2.99f, 2},  {-0.000001f, 0},
                      {-1.0f, -1},        {3.0f, 3},   {-0.5f, -1}, {-1e30f, -2147483647 - 1},
                      {1e30f, 2147483647}};
  for (const Row& r : rows) EXPECT_EQ(floor_with_tolerance(r.x), r.floor) << r.x;
}

TEST(HistogramLeaves, SymbolWidths) {
  const std::vector<std::string> casids(3, "AB34 ");
  // Leaves are padded to five characters; the width is the longest trimmed length, plus one for
  // the separating blank when they run sideways: 4 + 1 = 5 here, 4 upright.
  EXPECT_EQ(leaf_symbol_width(casids, true, true), 5);
  EXPECT_EQ(leaf_symbol_width(casids, false, true), 4);
  // One-character casids keep their separating blank; upright they need none.
  const std::vector<std::string> one_char(4, "A    ");
  EXPECT_EQ(leaf_symbol_width(one_char, true, true), 2);
  EXPECT_EQ(leaf_symbol_width(one_char, false, true), 1);
  const std::vector<std::string> two_chars(4, "A1   ");
  EXPECT_EQ(leaf_symbol_width(two_chars, true, true), 3);
  // Group numbers 1 to 9 (and single coding symbols): width 1, no separating blank.
  const std::vector<std::string> digits{"1    ", "9    ", "5    "};
  EXPECT_EQ(leaf_symbol_width(digits, true, false), 1);
  EXPECT_EQ(leaf_symbol_width(std::vector<std::string>{"12   "}, true, false), 3);
  // Only the first five, the last six and the middle one (position n div 2) count.
  std::vector<std::string> twenty(20, "A1   ");
  // Index 7 is position 8, outside 1 to 5, 10 and 15 to 20, so the longer leaf goes unnoticed and
  // the width stays 3. Index 9 below is position 10, the middle one, and raises it to 5.
  twenty[7] = "ABCD ";
  EXPECT_EQ(leaf_symbol_width(twenty, true, true), 3);
  twenty[9] = "ABCD ";
  EXPECT_EQ(leaf_symbol_width(twenty, true, true), 5);
  // An all-blank leaf still takes one column, so the width never drops to 0 here.
  EXPECT_EQ(leaf_symbol_width(std::vector<std::string>{"     "}, true, false), 1);
}

TEST(HistogramLeaves, GroupNumbers) {
  struct Row {
    int kind, code;
    const char* casid;
    const char* leaf;
  };
  // Kind 1 writes the number alone in four characters, kind 2 the first two characters of the
  // casid and then the number in two. A number too long for its place becomes asterisks: 12345
  // needs five characters, 100 and -10 need three. A short casid keeps its padding, hence "A 7".
  const Row rows[] = {
      {1, 12, "", "12   "},    {1, -999, "", "-999 "},    {1, 12345, "", "**** "},   {2, 12, "AB34", "AB12 "},
      {2, 5, "AB34", "AB5  "}, {2, 100, "AB34", "AB** "}, {2, -10, "AB34", "AB** "}, {2, 7, "A", "A 7  "},
  };
  for (const Row& r : rows) EXPECT_EQ(group_leaf(r.kind, r.code, r.casid), r.leaf) << r.kind << " " << r.code;
}

class HistogramTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // With five bins of width 1 the cases split 1, 2, 4, 2, 1. The values 0 and 5 lie on the outer
    // limits, so the last bin must take in its upper end.
    make_var(1, {0, 1.2f, 1.7f, 2.1f, 2.4f, 2.6f, 2.9f, 3.3f, 3.6f, 5});
    writable_work_area().labels[1] = "x";
  }
  // The part of each line after " | ", from the line after "midpoint" on.
  std::vector<std::string> fields() const {
    std::vector<std::string> out;
    const std::vector<std::string> lines = from("midpoint");
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::size_t at = lines[i].find(" | ");
      // The first line without the separator ends the collection, which keeps continuation lines
      // and closing notes out of the result.
      if (at == std::string::npos) break;
      out.push_back(lines[i].substr(at + 3));
    }
    return out;
  }
};

TEST_F(HistogramTest, BarsOfFiveBins) {
  ASSERT_EQ(run("HISTOGRAM 1 DETAILS=5 BARS", HISTOGRAM), 0);
  // R: hist(x, breaks = 0:5, right = FALSE)$counts = 1 2 4 2 1.
  const std::vector<std::string> expected{"#", "##", "####", "##", "#"};
  EXPECT_EQ(fields(), expected);
  EXPECT_EQ(from("midpoint")[1], " 0.50 | #");
  EXPECT_EQ(work_area.result_ints[1], 5);  // $0 = k
  EXPECT_EQ(work_area.result_ints[4], 1);  // $3 = values per symbol
  EXPECT_EQ(work_area.result_ints[2], 0);  // $1: every value placed
  // Lower end, upper end and width of the bins.
  EXPECT_EQ(work_area.result_reals[1], 0.0f);
  EXPECT_EQ(work_area.result_reals[2], 5.0f);
  EXPECT_EQ(work_area.result_reals[3], 1.0f);
}

TEST_F(HistogramTest, GaussianPointBeyondTheFieldIsDrawnAtItsEnd) {
  // -1, a hundred 0s and 1: mean 0, variance 2 / 102, three bins of 2/3. The middle bin holds 100
  // values: 2 per symbol, a bar of 50. Its point int(102 x density x w / 2 + 0.5) = 97 (R) lies
  // beyond column 65. The outer bins: a count of 1 makes no symbol, and their points are 0.
  std::vector<float> x(100, 0.0f);
  x.push_back(-1);
  x.push_back(1);
  make_var(2, x);
  ASSERT_EQ(run("HISTOGRAM 2 DETAILS=3 BARS GAUSS", HISTOGRAM), 0);
  // 50 symbols, 14 blanks and the point make 65 columns.
  const std::vector<std::string> expected{"", std::string(50, '#') + std::string(14, ' ') + "+", ""};
  EXPECT_EQ(fields(), expected);
  EXPECT_FALSE(from("Data values per symbol").empty());
  EXPECT_EQ(work_area.result_ints[4], 2);
}

TEST_F(HistogramTest, OneCharacterCasidsKeepASeparatingBlank) {
  // Casids 1 .. 4: bins [1, 2) and [2, 3]. Group numbers of one digit stay without blanks.
  make_var(4, {7, 8, 9, 5});
  make_var(3, {1, 2, 2, 3}, "", "");
  ASSERT_EQ(run("HISTOGRAM 3 DETAILS=2", HISTOGRAM), 0);
  const std::vector<std::string> casids{"1 ", "2 3 4 "};
  EXPECT_EQ(fields(), casids);
  ASSERT_EQ(run("HISTOGRAM 3 DETAILS=2 GVAR=4", HISTOGRAM), 0);
  // Each leaf is the value variable 4 holds for the same case, in case order: 7 for case 1, then
  // 8, 9 and 5 for cases 2 to 4.
  const std::vector<std::string> groups{"7", "895"};
  EXPECT_EQ(fields(), groups);
}

TEST_F(HistogramTest, CasidLeavesContinueUnderTheFirstLeaf) {
  std::vector<float> x(60, 1.0f);
  x.push_back(2);
  make_var(2, x);
  ASSERT_EQ(run("HISTOGRAM 2 DETAILS=1", HISTOGRAM), 0);
  const std::vector<std::string> lines = from("midpoint");
  // 61 leaves of four columns need 244, more than one line holds. Without a third line the loop
  // below would check nothing.
  ASSERT_GE(lines.size(), 3u);
  const std::size_t first = lines[1].find(" | ") + 3;
  // Symbol width 4: A1 .. A5 and A56 .. A61 and A30 are at most 3 long.
  EXPECT_EQ(lines[1].substr(first, 8), "A1  A2  ");
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, first), std::string(first, ' ')) << i;
    // Starting with "A" shows that no casid is split across two lines.
    EXPECT_EQ(lines[i][first], 'A') << i;
  }
  for (const std::string& line : io->output) EXPECT_LE(line.size(), 129u);
}

TEST_F(HistogramTest, VerticalLeavesStopAtTheLastColumn) {
  // Upright, each of the 200 leaves takes one column, more than fit, so all four rows are cut at
  // the same column and end in ">".
  std::vector<float> x(199, 1.0f);
  x.push_back(2);
  make_var(2, x);
  ASSERT_EQ(run("HISTOGRAM 2 DETAILS=1 VERTICAL", HISTOGRAM), 0);
  const std::vector<std::string> lines = from("midpoint");
  ASSERT_EQ(lines.size(), 5u);  // four rows: A100 is four characters
  for (std::size_t r = 1; r < lines.size(); ++r) {
    EXPECT_EQ(lines[r].size(), 128u) << r;
    EXPECT_EQ(lines[r].back(), '>') << r;
  }
}

TEST_F(HistogramTest, BinWidthLimitsAndStoredBoundaries) {
  ASSERT_EQ(run("HISTOGRAM 1 LOWLIM=0 UPLIM=1 BINWIDTH=0.3 SAVE_BOUNDARIES", HISTOGRAM), 0);
  const int v = work_area.result_ints[3];  // $2
  ASSERT_GT(v, 1);
  // 1 / 0.3 rounds to three bins, but the last boundary is the upper limit 1.0, not 0.9: the last
  // bin takes up the remainder. Three bins store four boundaries.
  const std::vector<float> expected{0.0f, 0.3f, 0.6f, 1.0f};
  ASSERT_EQ(get_var_attribute(v, 2), 4);
  for (int c = 1; c <= 4; ++c) EXPECT_FLOAT_EQ(work_area.x(v, c), expected[static_cast<std::size_t>(c - 1)]);
  EXPECT_EQ(std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed()), "B_x");
  EXPECT_EQ(std::string(work_area.descriptors[static_cast<std::size_t>(v)].trimmed()),
            "Bin_boundaries for x");
  EXPECT_EQ(work_area.result_ints[2], 9);  // $1: only 0 lies in 0 .. 1
  EXPECT_FLOAT_EQ(work_area.result_reals[3], 0.3f);
  EXPECT_EQ(from("Cases not included=").front(), "Cases not included=   9");
  ASSERT_EQ(run("HISTOGRAM 1 LOWLIM=0 UPLIM=1 BINWIDTH=0.28 SAVE_BOUNDARIES", HISTOGRAM), 0);
  const int w = work_area.result_ints[3];
  // Here 1 / 0.28 rounds up to four bins, so the last one, 0.84 to 1.0, is narrower than the width
  // asked for.
  const std::vector<float> narrow{0.0f, 0.28f, 0.56f, 0.84f, 1.0f};
  ASSERT_EQ(get_var_attribute(w, 2), 5);
  for (int c = 1; c <= 5; ++c) EXPECT_FLOAT_EQ(work_area.x(w, c), narrow[static_cast<std::size_t>(c - 1)]);
}

TEST_F(HistogramTest, NoBinForASingleValue) {
  make_var(2, {7});
  // LOWLIM=0 gives the range a width, so the limits are valid and the missing bins come from the
  // default count for n = 1. HISTOGRAM accepts this and reports the value as unplaced; ROOTOGRAM
  // has nothing to fit and refuses.
  ASSERT_EQ(run("HISTOGRAM 2 LOWLIM=0", HISTOGRAM), 0);
  EXPECT_EQ(work_area.result_ints[1], 0);
  EXPECT_EQ(work_area.result_reals[3], 0.0f);
  EXPECT_EQ(work_area.result_ints[2], 1);
  ASSERT_EQ(run("HISTOGRAM 2 LOWLIM=0 BARS NSAVE", HISTOGRAM), 0);
  EXPECT_EQ(run("ROOTOGRAM 2 LOWLIM=0", ROOTOGRAM), 1);
  EXPECT_TRUE(message_is("<83> (Rootogram) Not enough bins"));
}

TEST_F(HistogramTest, LargestValueIsPlacedAlsoWhereTheExtensionIsLostInAFloat) {
  // 50000 + 0.001 is 50000 in single precision.
  make_var(2, {0, 50000});
  writable_work_area().labels[2] = "big";
  ASSERT_EQ(run("HISTOGRAM 2 DETAILS=2 BARS NSAVE", HISTOGRAM), 0);
  EXPECT_EQ(fields(), (std::vector<std::string>{"#", "#"}));
  // Floats near 50000 are about 0.0039 apart, so adding 0.001 changes nothing. With bins open on
  // the right, 50000 would then fall past the last one; 0 unplaced values shows it did not.
  EXPECT_EQ(work_area.result_ints[2], 0);
  const int v = work_area.result_ints[5];  // $4
  EXPECT_EQ(work_area.x(v, 1), 1.0f);
  EXPECT_EQ(work_area.x(v, 2), 1.0f);
  EXPECT_EQ(std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed()), "N_big");
}

TEST_F(HistogramTest, StoreGvarHoldsTheBinsAndIsRefusedUnderASelection) {
  ASSERT_EQ(run("HISTOGRAM 1 DETAILS=5 STORE_GVAR", HISTOGRAM), 0);
  const std::vector<int> bins{1, 2, 2, 3, 3, 3, 3, 4, 4, 5};
  ASSERT_EQ(work_area.gvar_length, 10);
  for (int c = 1; c <= 10; ++c)
    EXPECT_EQ(work_area.gvar_groups[static_cast<std::size_t>(c)], bins[static_cast<std::size_t>(c - 1)]) << c;
  EXPECT_EQ(std::string(work_area.gvar_description.trimmed()), "Histogram intervals of x");
  // Cleared so that the last check can tell that the refused command stored nothing. The refusal
  // must also come before any display line is written.
  writable_work_area().gvar_length = 0;
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 5;
  case_selection.selection_basis_length = 10;
  EXPECT_EQ(run("HISTOGRAM 1 DETAILS=5 STORE_GVAR", HISTOGRAM), 1);
  EXPECT_TRUE(message_is("<error> STOREGVAR not available with active SELECTION."));
  EXPECT_TRUE(io->output.empty());
  EXPECT_EQ(work_area.gvar_length, 0);
}

TEST_F(HistogramTest, GroupAndCodingLeaves) {
  make_var(2, {1, 2, 12, 100, -10, 5, 3, 3, 7, 1});
  ASSERT_EQ(run("HISTOGRAM 1 DETAILS=5 BOTH GVAR=2", HISTOGRAM), 0);
  // The third bin holds cases 4 to 7, whose groups are 100, -10, 5 and 3; the first two do not fit
  // in two characters.
  EXPECT_EQ(fields()[2], "A4** A5** A65  A73  ");
  // Even-numbered cases hold 1, so the second bin, cases 2 and 3, reads "11 10".
  make_var(3, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  ASSERT_EQ(run("HISTOGRAM 1 DETAILS=5 CODING=(1,3) DICHOTOMY", HISTOGRAM), 0);
  // First symbol: x above 0, second: the alternating variable.
  EXPECT_EQ(fields(), (std::vector<std::string>{"00 ", "11 10 ", "11 10 11 10 ", "11 10 ", "11 "}));
  EXPECT_EQ(from("as is").front(), "as is (dichotomous); Symbols: (lo)\"01\"(hi).");
}

TEST_F(HistogramTest, RootogramFitAndStoredResiduals) {
  ASSERT_EQ(run("ROOTOGRAM 1 DETAILS=5 TDRRS RESID YHAT", ROOTOGRAM), 0);
  // Hinges 1.5 and 3.5: mu 2.5, sigma 0.7412899 x 2.
  EXPECT_FLOAT_EQ(work_area.result_reals[4], 1.4825798f);
  EXPECT_FLOAT_EQ(work_area.result_reals[5], 2.5f);
  // The five bins asked for plus an open tail on either side, both with count 0.
  EXPECT_EQ(work_area.result_ints[1], 7);
  const std::vector<std::string> lines = from("Bin");
  ASSERT_GE(lines.size(), 8u);  // the table, then the notes of the stored variables
  EXPECT_EQ(lines[0], "Bin Count RawRes Drres");
  EXPECT_EQ(lines[1], "    1  0.0 -0.5 -0.7 |      .      ----          .");
  // The bar follows the double root residual, not the raw one: 0.842 x 5 = 4.21 gives five signs,
  // and -0.684 in the first bin gives four.
  EXPECT_EQ(lines[4], "    4  4.0  1.4  0.8 |      .          +++++     .");
  // R transcription of the fit with the normal approximation (pnorm differs by up to 7.2E-5).
  const std::vector<double> e{0.458830, 1.100098, 2.120606, 2.640930, 2.120606, 1.100098, 0.458830};
  // Count minus fitted count: 4 - 2.640930 = 1.359070 in the middle bin.
  const std::vector<double> r{-0.458830, -0.100098, -0.120606, 1.359070, -0.120606, -0.100098, -0.458830};
  // The values agree with sqrt(4 count + 2) - sqrt(4 fit + 1): in the middle bin 4.242641 -
  // 3.400547 = 0.842094. For a count of 0 the first term is 1: 1 - 1.683841 = -0.683841.
  const std::vector<double> d{-0.683841, 0.125615, 0.082923, 0.842093, 0.082923, 0.125615, -0.683841};
  const int vd = work_area.result_ints[2];  // $1
  const int vr = work_area.result_ints[4];  // $3
  const int ve = work_area.result_ints[5];  // $4
  for (int i = 1; i <= 7; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    // The tolerance is far tighter than the 7.2E-5 by which the approximation can differ from
    // pnorm, so swapping in exact normal probabilities can break these checks.
    EXPECT_NEAR(work_area.x(vd, i), d[at], 2e-6) << i;
    EXPECT_NEAR(work_area.x(vr, i), r[at], 2e-6) << i;
    EXPECT_NEAR(work_area.x(ve, i), e[at], 2e-6) << i;
  }
  EXPECT_EQ(std::string(work_area.descriptors[static_cast<std::size_t>(vd)].trimmed()),
            "x Rootogram: Double root residuals");
}

TEST_F(HistogramTest, RootogramFromFrequencies) {
  make_var(4, {0, 1, 2, 3, 4, 5});
  make_var(5, {1, 2, 4, 2, 1});
  make_var(6, {1, -2, 4, 2, 1});
  ASSERT_EQ(run("ROOTOGRAM 1 DETAILS=5", ROOTOGRAM), 0);
  const std::vector<std::string> from_data = from("Bin");
  // Variable 5 holds the counts of variable 1 between the six boundaries in variable 4, so both
  // routes must print the same table. Frequencies need one boundary more than their number, which
  // is why VBOUNDARIES=5, with five values, is refused below.
  ASSERT_EQ(run("ROOTOGRAM 1 VBOUNDARIES=4 FREQ=5", ROOTOGRAM), 0);
  EXPECT_EQ(from("Bin"), from_data);
  EXPECT_EQ(from("Suspended rootogram").size(), 9u);
  const Refusal refusals[] = {
      {"ROOTOGRAM 1 FREQ=5", "<5> FREQ=var# requires VBOUND= option."},
      {"ROOTOGRAM 1 VBOUNDARIES=5 FREQ=5", "<5> FREQ/VBOUND length mismatch,"},
      {"ROOTOGRAM 1 VBOUNDARIES=4 FREQ=6", "<83> There are negative frequencies?!"},
      {"ROOTOGRAM 1 LOWLIM=10 UPLIM=20", "<83> Left hinge interpolation not possible"},
      {"ROOTOGRAM 1 DETAILS=5 SIGMA=0", "<83> Sigma is 0 or negative; check data"},
  };
  expect_refusals(refusals, ROOTOGRAM);
}

TEST_F(HistogramTest, Refusals) {
  make_var(2, {1, 2, 3});
  // 3000 rising values serve as boundaries: too many for BARS, accepted for leaves at the end of
  // this test.
  std::vector<float> many(3000);
  for (int i = 0; i < 3000; ++i) many[static_cast<std::size_t>(i)] = static_cast<float>(i);
  make_var(3, many);
  make_var(4, {1, 2, std::numeric_limits<float>::quiet_NaN()});
  // Over the range 0 to 5 the widths 0.0001 and 0.001 ask for 50000 and 5000 bins, and each meets
  // a different message. Variable 2 has three values against ten in variable 1, which triggers
  // both length refusals.
  const Refusal refusals[] = {
      {"HISTOGRAM 1 LOWLIM=5 UPLIM=5", "<83> xmin > xmax."},
      {"HISTOGRAM 1 BINWIDTH=0.0001", "<83> BINWIDTH= too small."},
      {"HISTOGRAM 1 BINWIDTH=0.001", "<83> Too many bins produced. Reduce."},
      {"HISTOGRAM 1 GVAR", "<57> No GVAR stored."},
      {"HISTOGRAM 1 GVAR=2", "<83> GVAR length disagrees."},
      {"HISTOGRAM 1 CODING=2", "<83> Coded variable(s)/HISTO var# length mismatch"},
      {"HISTOGRAM 1 VBOUNDARIES=3 BARS", "<17> Too may boundaries."},
      {"HISTOGRAM 1 SYMBOL_WIDTH=6", "<5> Symbol_width= 6 not in range 1 to 5"},
      {"HISTOGRAM 1 DETAILS=2999", "<5> Details= 2999 not in range 1 to 2998"},
  };
  expect_refusals(refusals, HISTOGRAM);
  EXPECT_EQ(run("HISTOGRAM 4 BARS", HISTOGRAM), 1);
  EXPECT_NE(io->messages.back().find("holds values that are not finite numbers."), std::string::npos);
  // 3000 boundaries are allowed in the leaf form: 2999 bins.
  EXPECT_EQ(run("HISTOGRAM 1 VBOUNDARIES=3", HISTOGRAM), 0);
}

}  // namespace
}  // namespace kav
