// LIST: the listing's own index sort, the coded bar, the orders and keys that read MATRIX, C1 and
// C2 (filled here, since no command fills them yet), the listing SHOW hands over (mode 1, also
// SHOW CODED), the stream and coded listings, and what every exit leaves behind. Expected orders
// were worked out with a separate implementation of the sort's passes (Python); hinges and
// fences by hand (R fivenum).
#include "explore/list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "explore/explore_commands.h"
#include "explore_fixture.h"
#include "kernel/output_line.h"
#include "records/limits.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"

namespace kav {
namespace {

class ListTest : public testing::ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    make_var(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, "x");
    make_var(2, {2.7f, 0, 9, 10, -1, 0.7f, 4.4f, 4.5f, 5.5f, 5.6f}, "y");
    make_var(3, {3, 1, 2, 5, 4, 6, 7, 8, 9, 10}, "z");
  }
  int list(std::string_view line, int mode = 0) {
    return run(line, [mode] { return cmd_list(mode); });
  }
  // The casids of the data lines, in order.
  std::vector<std::string> listed_casids() const {
    std::vector<std::string> ids;
    for (const std::string& line : io->output) {
      if (line.size() > 9 && line[4] == ' ' && line[5] == 'A')
        ids.push_back(std::string(trimmed(line.substr(5, 4))));
    }
    return ids;
  }
  static std::vector<float> column(const std::vector<std::vector<float>>& rows, std::size_t k) {
    std::vector<float> keys;
    for (const auto& row : rows) keys.push_back(row[k]);
    return keys;
  }
};

// Sorts rows of keys (row r, key k) with sort_index_for_list; the key table is column by column.
std::vector<std::int32_t> sorted(const std::vector<std::vector<float>>& rows, int descending) {
  const int n = static_cast<int>(rows.size());
  const int keys = n == 0 ? 0 : static_cast<int>(rows[0].size());
  std::vector<float> table(static_cast<std::size_t>(n * keys));
  for (int k = 0; k < keys; ++k)
    for (int r = 0; r < n; ++r)
      table[static_cast<std::size_t>(k * n + r)] =
          rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
  std::vector<std::int32_t> index(static_cast<std::size_t>(n));
  sort_index_for_list(n, keys, n, table.data(), descending, index.data());
  return index;
}

TEST(SortIndexForList, PassesAndTies) {
  struct Case {
    std::vector<std::vector<float>> rows;
    int descending;
    std::vector<std::int32_t> expected;
  };
  const std::vector<Case> cases{
      // Equal keys are left as the gapped passes leave them.
      {{{1}, {2}, {1}, {3}, {2}, {0}, {1}, {3}, {2}, {1}}, 0, {6, 7, 3, 1, 10, 9, 2, 5, 4, 8}},
      {{{1}, {2}, {1}, {3}, {2}, {0}, {1}, {3}, {2}, {1}}, 1, {8, 4, 5, 2, 9, 3, 1, 10, 7, 6}},
      {{{2, 9}, {1, 3}, {2, 1}, {1, 2}, {3, 0}}, 0, {4, 2, 3, 1, 5}},
      {{{2, 9}, {1, 3}, {2, 1}, {1, 2}, {3, 0}}, 1, {5, 1, 3, 2, 4}},
      // First keys 1.0E-4 apart or closer, in ascending order: the second key decides.
      {{{1.0f, 2}, {1.00005f, 1}}, 0, {2, 1}},
      {{{1.0f, 1}, {1.00005f, 2}}, 0, {1, 2}},
      // The same pair with the first key descending is swapped on the first key alone.
      {{{1.00005f, 1}, {1.0f, 2}}, 0, {2, 1}},
      // Descending exchanges the roles of the two rows.
      {{{1.0f, 1}, {1.00005f, 2}}, 1, {2, 1}},
      {{{1.00005f, 1}, {1.0f, 2}}, 1, {2, 1}},
      // No key decides: the pair stays.
      {{{5, 1}, {5, 1}, {5, 1}}, 0, {1, 2, 3}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(c.rows, c.descending), c.expected);
}

TEST(SortIndexForList, NanKeysNeitherCrashNorLoseRows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::int32_t> index = sorted({{3}, {nan}, {1}, {nan}, {2}}, 0);
  std::sort(index.begin(), index.end());
  EXPECT_EQ(index, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST(FormatListValue, StepsOfSpreadOverUnit) {
  struct Case {
    float center, spread, value, unit;
    const char* expected;
  };
  const std::vector<Case> cases{
      {5.5f, 5, 8, 2, "       +"},                                  // exactly one step of 2.5
      {5.5f, 5, 30, 2, "$+++++++"},                                 // 9.8 steps
      {5.5f, 5, 1, 2, "       -"},                                  // 1.8 steps below
      {5.5f, 5, 5.5f, 2, "        "}, {5.5f, 5, 6, 2, "        "},  // less than one step
      {0, 1, 8, 1, "++++++++"},                                     // eight steps fill the bar
      {0, 1, -9, 1, "$-------"},                                    // nine
      {0, 0, 0.015f, 1, "       +"},                                // spread 0 counts steps of 0.01
  };
  std::string field;
  for (const Case& c : cases) {
    format_list_value(c.center, c.spread, c.value, c.unit, field, '+', '-', '$');
    EXPECT_EQ(field, c.expected) << c.value;
  }
  format_list_value(0, 1, std::numeric_limits<float>::quiet_NaN(), 1, field, '+', '-', '$');
  EXPECT_EQ(field.size(), 8u);
}

TEST_F(ListTest, FindLabelInListIsExactOnEightCharacters) {
  matrix_area.row_labels[1] = "y";
  matrix_area.row_labels[2] = "x";
  matrix_area.row_labels[3] = "X";
  EXPECT_EQ(find_label_in_list(1, 3), 2);
  EXPECT_EQ(find_label_in_list(2, 3), 1);
  EXPECT_EQ(find_label_in_list(1, 1), 0);
  EXPECT_EQ(find_label_in_list(3, 3), 0);
  EXPECT_EQ(find_label_in_list(200, 3), 0);
}

TEST_F(ListTest, CaseSortByC2Dimension) {
  c2_config.kind = 100;
  c2_config.points = 10;
  c2_config.dimensions = 2;
  for (int c = 1; c <= 10; ++c)
    c2_config.coordinates[static_cast<std::size_t>(c - 1) * MXFAC + 1] = static_cast<float>(11 - c);
  ASSERT_EQ(list("LIST 1 SORT KEYS=(0.2)"), 0);
  EXPECT_EQ(listed_casids(),
            (std::vector<std::string>{"A10", "A9", "A8", "A7", "A6", "A5", "A4", "A3", "A2", "A1"}));
  ASSERT_EQ(list("LIST 1 SORT C2"), 0);  // dimension 1 is all 0: the passes leave the order
  EXPECT_EQ(listed_casids().front(), "A1");
}

TEST_F(ListTest, C2Refusals) {
  c2_config.kind = 200;
  c2_config.points = 10;
  c2_config.dimensions = 1;
  EXPECT_EQ(list("LIST 1 SORT KEYS=(0.2)"), 1);
  EXPECT_EQ(io->messages.back(), "<32> C2 Dimension does not exist");
  EXPECT_NE(std::find(io->output.begin(), io->output.end(),
                      ">>> Beware C2 might contain data not related to cases"),
            io->output.end());
  ASSERT_EQ(list("LIST 1 SORT C2"), 0);  // only a warning
  c2_config.points = 9;
  EXPECT_EQ(list("LIST 1 SORT C2"), 1);
  EXPECT_EQ(io->messages.back(), "<76> C2/variables length mismatch");
}

TEST_F(ListTest, KeysOverrideTheKeywords) {
  ASSERT_EQ(list("LIST 1 SORT CASID KEYS=(3)"), 0);
  EXPECT_EQ(io->output[1], "Keys= overrides CASID/GVAR/C2 specification");
  EXPECT_EQ(listed_casids(),
            (std::vector<std::string>{"A2", "A3", "A1", "A5", "A4", "A6", "A7", "A8", "A9", "A10"}));
}

TEST_F(ListTest, OrderByMatrixEntries) {
  matrix_area.order = 3;
  matrix_area.row_labels[1] = "z";
  matrix_area.row_labels[2] = "x";
  matrix_area.row_labels[3] = "y";
  // Column of x (row 2 of MATRIX): |M(x, x)| = 1, |M(y, x)| = 0.2, |M(z, x)| = 0.9.
  auto at = [](int i, int j) -> float& {
    return matrix_area
        .values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  };
  at(2, 2) = 1.0f;
  at(3, 2) = -0.2f;
  at(1, 2) = -0.9f;
  ASSERT_EQ(list("LIST 1 2 3 ORDER MATRIX"), 0);
  EXPECT_EQ(current_vlist.count, 3);
  EXPECT_EQ(current_vlist.variables[1], 2);
  EXPECT_EQ(current_vlist.variables[2], 3);
  EXPECT_EQ(current_vlist.variables[3], 1);
  matrix_area.row_labels[3] = "w";
  EXPECT_EQ(list("LIST 1 2 ORDER MATRIX"), 1);
  EXPECT_EQ(io->messages.back(), "<32> y");
}

TEST_F(ListTest, OrderByC1Coordinates) {
  c1_config.kind = 200;
  c1_config.points = 3;
  c1_config.dimensions = 2;
  matrix_area.row_labels[1] = "x";
  matrix_area.row_labels[2] = "y";
  matrix_area.row_labels[3] = "z";
  auto at = [](int p, int d) -> float& {
    return c1_config.coordinates[static_cast<std::size_t>(p - 1) * MXFAC + static_cast<std::size_t>(d - 1)];
  };
  at(1, 1) = 0.5f;
  at(2, 1) = -0.1f;
  at(3, 1) = 0.3f;
  at(1, 2) = 0.1f;
  at(2, 2) = -0.9f;
  at(3, 2) = 0.2f;
  ASSERT_EQ(list("LIST 1 2 3 ORDER C1"), 0);  // |0.5|, |-0.1|, |0.3|
  EXPECT_EQ(current_vlist.variables[1], 2);
  EXPECT_EQ(current_vlist.variables[2], 3);
  EXPECT_EQ(current_vlist.variables[3], 1);
  ASSERT_EQ(list("LIST 1 2 3 ORDER=0.2 DES"), 0);  // |0.1|, |-0.9|, |0.2|
  EXPECT_EQ(current_vlist.variables[1], 2);
  EXPECT_EQ(current_vlist.variables[2], 3);
  EXPECT_EQ(current_vlist.variables[3], 1);
  EXPECT_EQ(list("LIST 1 ORDER=0.3"), 1);
  EXPECT_EQ(io->messages.back(), "<32> C1 dimension does not exist.");
  c1_config.points = 2;
  EXPECT_EQ(list("LIST 1 2 3 ORDER C1"), 1);
  EXPECT_EQ(io->messages.back(), "<32> z not in C1");
  c1_config.kind = 100;
  EXPECT_EQ(list("LIST 1 ORDER C1"), 1);
  EXPECT_EQ(io->messages.back(), "<33> C1 does not contain variable related data");
}

TEST_F(ListTest, ShowListingTakesTheHandedOverCases) {
  case_selection.listing_count = 3;
  case_selection.listing_total = 10;
  index_buffer.index[1] = 7;
  index_buffer.index[2] = 2;
  index_buffer.index[3] = 10;
  ASSERT_EQ(list("SHOW 1 2", 1), 0);
  const std::vector<std::string> expected{
      " cases         x     y", std::string(22, ' '),     "   7 A7     7.00  4.40",
      "   2 A2     2.00  0.00", "  10 A10   30.00  5.60",
  };
  EXPECT_EQ(io->output, expected);
}

TEST_F(ListTest, ShowCodedClassesFromTheSelectedCases) {
  // z: hinges 3 and 8, inner fences -2 and 13, outer -4.5 and 15.5 over all ten cases; x in
  // the first column (format 1, F5.2 for the WA range -1..30).
  make_var(4, {-5, -3, 0, 3, 5, 8, 9, 14, 20, 6}, "w");
  case_selection.listing_count = 10;
  case_selection.listing_total = 10;
  for (int i = 1; i <= 10; ++i) index_buffer.index[static_cast<std::size_t>(i)] = i;
  ASSERT_EQ(list("SHOW 1 4 CODED", 1), 0);
  // w: sorted -5 -3 0 3 5 6 8 9 14 20, hinges 0 and 9, inner fences -9 and 18, outer -13.5 and
  // 22.5: 20 above the inner fence "#", 14 above the upper hinge "+", -5 and -3 below the lower
  // hinge "-", the others between. The coded column (5 wide) follows x's field and a blank.
  EXPECT_EQ(io->output[0], "legend for coded values: (HI far)@ # +   - = &  (LO far)");
  const int w1 = output_line.formats.real_width[1];
  const auto coded = static_cast<std::size_t>(10 + w1 + 1);
  const std::string symbols = "--     +# ";
  ASSERT_EQ(io->output.size(), 13u);
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(io->output[3 + i].substr(coded), "   " + symbols.substr(i, 1)) << i;
  const std::string x1 =
      "   1 A1   " + format_field(output_line.formats.real_format[1].view(), 1.0, false, w1);
  ASSERT_EQ(list("SHOW 1 4 4 CODED Width=1", 1), 0);
  EXPECT_EQ(io->output[3], x1 + " --");
  ASSERT_EQ(list("SHOW 1 4 4 CODED Width=2", 1), 0);
  EXPECT_EQ(io->output[3], x1 + " - -");
  EXPECT_EQ(list("SHOW 1 CODED", 1), 1);
  EXPECT_EQ(io->messages.back(), "<83> Only one variable for SHOW CODED.");
}

TEST_F(ListTest, EveryExitResetsTheWidthAndSuccessClearsTheOptions) {
  const std::vector<std::string> lines{"LIST 1 W=21",       "LIST 1 L=5",     "LIST 1 KEYS=(9)",
                                       "LIST 1 MARK",       "LIST 1 CASE=11", "LIST 1 START=11",
                                       "LIST 1 ORDER C1",   "LIST 1 BYGVAR",  "LIST 1 STREAM W=0",
                                       "LIST 1 ASIS END=0", "LIST 1 TOP"};
  for (const std::string& line : lines) {
    output_line.line_width = 40;
    EXPECT_EQ(list(line), 1) << line;
    EXPECT_EQ(output_line.line_width, 129) << line;
  }
  for (const std::string line :
       {"LIST 1 2 FLAG", "LIST 1 STREAM", "LIST 1 DIS", "LIST 1 TOPV", "LIST 1 NOD"}) {
    output_line.line_width = 40;
    EXPECT_EQ(list(line), 0) << line;
    EXPECT_EQ(output_line.line_width, 129) << line;
    EXPECT_TRUE(option_table.keywords[1].is_blank()) << line;
  }
}

TEST_F(ListTest, NothingToDoWritesOnlyItsLine) {
  ASSERT_EQ(list("LIST 1 NODISPLAY"), 0);
  EXPECT_EQ(io->output, (std::vector<std::string>{">>> Nothing to do! (no print/no display)."}));
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(ListTest, CaseListsTheWaCaseSelectedOrNot) {
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 2;
  case_selection.selection_basis_length = 10;
  case_selection.selected_cases[1] = 4;
  case_selection.selected_cases[2] = 6;
  ASSERT_EQ(list("LIST 1 CASE=6"), 0);
  EXPECT_EQ(listed_casids(), (std::vector<std::string>{"A6"}));
  ASSERT_EQ(list("LIST 1 CASE=9"), 0);
  EXPECT_EQ(listed_casids(), (std::vector<std::string>{"A9"}));
  // The bars take their center and spread over the selected cases (4 and 6: median 5, hinges
  // 4 and 6): 9 is four steps of 2 / 2 above.
  ASSERT_EQ(list("LIST 1 CODED CASE=9"), 0);
  EXPECT_EQ(io->output.back(), "   9 A9       ++++");
}

TEST_F(ListTest, NotFiniteValuesAreListed) {
  make_var(5, {1, std::numeric_limits<float>::quiet_NaN(), 3, std::numeric_limits<float>::infinity()}, "nan");
  ASSERT_EQ(list("LIST 5 W=6"), 0);
  // No number is said in words, never as NaN or Inf; the word is written whole.
  EXPECT_EQ(io->output[5], "   2 A2    Undefined");
  EXPECT_EQ(io->output[7], "   4 A4    Overflow");
  for (const std::string line : {"LIST 5 SORT", "LIST 5 CODED", "LIST 5 DEC=0", "LIST 5 FLAG", "LIST 5 DIS",
                                 "LIST 5 BINS", "LIST 5 ASIS", "LIST 5 STREAM D=0", "LIST 5 ORDER"}) {
    EXPECT_EQ(list(line), 0) << line;
  }
}

TEST_F(ListTest, IntegerDisplayShowsWholeNumbersPastThirtyTwoBits) {
  // 3E9 and 2^32 are whole floats; 1E30 has 31 digits, more than a float holds: the very-big
  // format (gfortran's G15.4 of 1e30 is "     0.1000E+31").
  make_var(5, {3e9f, -3e9f, 4294967296.0f, 1e30f, -1e30f, 12.7f, -12.7f}, "big");
  const std::string plus = "0.1000E+31";
  const std::string minus = "-0.1000E+31";
  struct {
    const char* command;
    std::vector<std::string> fields;
  } const cases[] = {
      {"LIST 5 W=14 INTEGER", {"3000000000", "-3000000000", "4294967296", plus, minus, "12", "-12"}},
      {"LIST 5 W=14 ROUNDED", {"3000000000", "-3000000000", "4294967296", plus, minus, "13", "-13"}},
      {"LIST 5 W=14 DEC=0", {"3000000000", "-3000000000", "4294967296", plus, minus, "12", "-12"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(list(c.command), 0) << c.command;
    for (std::size_t k = 0; k < c.fields.size(); ++k) {
      const std::string& line = io->output[k + 4];
      ASSERT_GE(line.size(), 14u) << c.command << ": " << line;
      const std::string field = line.substr(line.size() - 14);
      EXPECT_EQ(field, std::string(14 - c.fields[k].size(), ' ') + c.fields[k]) << c.command << ": " << line;
    }
  }
}

TEST_F(ListTest, HeadingSplitsALabelBetweenCharacters) {
  // "abcßxy" is six characters in seven bytes: the heading's first line takes four characters
  // ("abcß", five bytes), the second the rest; both end in the column of the values.
  // The lines are those of the ASCII label "abcdxy" with the "d" as "ß".
  make_var(5, {1, 2, 3}, "abcdxy");
  ASSERT_EQ(list("LIST 5"), 0);
  std::vector<std::string> ascii = io->output;
  ASSERT_GE(ascii.size(), 4u);
  ASSERT_NE(ascii[2].find("abcd"), std::string::npos) << ascii[2];
  ASSERT_NE(ascii[3].find("xy"), std::string::npos) << ascii[3];
  ascii[2].replace(ascii[2].find("abcd") + 3, 1, "ß");
  make_var(5, {1, 2, 3}, "abcßxy");
  ASSERT_EQ(list("LIST 5"), 0);
  EXPECT_EQ(io->output, ascii);
}

TEST_F(ListTest, StreamWrapsAtItemsPerLine) {
  ASSERT_EQ(list("LIST 1 STREAM START=3 I=5"), 0);
  ASSERT_EQ(io->output.size(), 4u);
  EXPECT_EQ(io->output[2], "  3.00  4.00  5.00");
  EXPECT_EQ(io->output[3], "  6.00  7.00  8.00  9.00 30.00");
  ASSERT_EQ(list("LIST 2 STREAM D=0 \", \""), 0);
  EXPECT_EQ(io->output[2], ",     2,      ,     9,    10,    -1,      ,     4,     4,     5,     5");
}

TEST_F(ListTest, CodedListingsOfOneVariable) {
  struct Case {
    const char* line;
    const char* codes;
  };
  const std::vector<Case> cases{
      {"LIST 2 ASIS", "2 9+- 4455"},
      {"LIST 2 DICHOTOMY", "1 11 11111"},
      {"LIST 2 MARK IF~5 FUZZ=0.5", "@@@@@@@  @"},
      {"LIST 2 R=5 FUZZ=0", "--++----++"},
      {"LIST 2 DIS", "*-++-*****"},
      {"LIST 2 BINS EXACT", ":.##.::**#"},
      {"LIST 2 ASIS START=3 END=5", "9+-"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(list(c.line), 0) << c.line;
    EXPECT_EQ(io->output.back(), std::string("y       |") + c.codes) << c.line;
  }
}

TEST_F(ListTest, FullWorkAreaSortedOnAllVariables) {
  for (int v = 1; v <= NVAR; ++v) {
    for (int c = 1; c <= MCAS; ++c) writable_work_area().x(v, c) = static_cast<float>((c * (v + 7)) % 101);
    set_var_entry(v, MCAS, 1, 0, 0);
    update_var_summary(v, 0);
  }
  refresh_wa_summary();
  ASSERT_EQ(list("LIST 1-100 SORT ALL"), 0);
  // Case c holds (v + 7) c mod 101 in variable v: the least value 0 only at the multiples of 101,
  // where every variable is 0 (a tie on all keys), the greatest 100 in variable 1 at 8c = 100
  // mod 101, c = 63 + 101 k.
  EXPECT_EQ(io->output[2], ">>>> Not all variables shown.");
  ASSERT_EQ(io->output.size(), 3u + 2u + 3000u);
  EXPECT_EQ(std::stoi(io->output[5].substr(0, 4)) % 101, 0);
  EXPECT_EQ(std::stoi(io->output.back().substr(0, 4)) % 101, 63);
}

TEST_F(ListTest, PrintFileOnlyWithNodisplay) {
  open_print_file();
  ASSERT_EQ(list("LIST 1 NODISPLAY CODED GLOBAL"), 0);
  const std::vector<std::string> printed = print_file();
  // The title and the legend go to both, the rest to the print file only.
  EXPECT_EQ(io->output,
            (std::vector<std::string>{"   10 cases", " variable listing", "Units of 1/2.00 midspread"}));
  ASSERT_EQ(printed.size(), 3u + 1u + 2u + 10u);
  EXPECT_EQ(printed[2], " Global center/deviation");
  EXPECT_EQ(printed.back(), "   10 A10  $+++++++");
}

TEST_F(ListTest, CodedListingOnBothChannels) {
  open_print_file();
  ASSERT_EQ(list("LIST 2 ASIS"), 0);
  const std::vector<std::string> printed = print_file();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), " y       |2 9+- 4455");
  EXPECT_EQ(io->output.back(), "y       |2 9+- 4455");
}

}  // namespace
}  // namespace kav
