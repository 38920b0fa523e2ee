// The configuration command, its listings and displays, and MDIAGNOSTIC.
// Expected numbers: the listing's communalities and explanation ratios from R
// (rowSums(A^2), colSums(A^2)/sum(A^2), colSums(A^2)/nrow(A) of the loadings below); the
// chi-square quantiles from R's qchisq and the incomplete gamma integrals from R's pgamma; the
// coded cells, profile positions and highlight marks by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "dimensional/configuration_services.h"
#include "dimensional/dimensional_commands.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// These codes tell cmd_config which of the two commands is being run. A line that starts with C2
// must be run with C2_CODE, because run passes C1_CODE by default.
constexpr int C1_CODE = 215;
constexpr int C2_CODE = 216;

// Each test fills c1_config or c2_config with set, gives the points labels, and sends one line at
// a time through run. The records stay as a command leaves them, so later lines in a test work on
// the result of earlier ones.
class ConfigurationTest : public testing::SessionTest {
 protected:
  int run(const std::string& line, int code = C1_CODE) {
    io->output.clear();
    io->messages.clear();
    parse_command(line);
    return cmd_config(code);
  }
  bool shown(const std::string& text) const { return testing::written_somewhere(*io, text); }
  // Finds the first matching output line and ignores messages. When nothing matches the result is
  // empty, so substr from 0 then compares unequal, while substr from 8 throws.
  std::string line_with(const std::string& text) const {
    for (const auto& l : io->output)
      if (l.find(text) != std::string::npos) return l;
    return {};
  }
  // The outer vector runs over points, the opposite of a list of columns, and must not be empty
  // because rows[0] gives the dimension count. It is a template because C1 and C2 have different
  // point capacities.
  template <int P>
  static void set(Configuration<P>& c, int kind, const std::vector<std::vector<float>>& rows,
                  const std::string& title = "Test config") {
    c.points = static_cast<int>(rows.size());
    c.dimensions = static_cast<int>(rows[0].size());
    c.kind = kind;
    c.title = Text<24>(title);
    for (std::size_t p = 0; p < rows.size(); ++p)
      for (std::size_t d = 0; d < rows[p].size(); ++d)
        c.at(static_cast<int>(p) + 1, static_cast<int>(d) + 1) = rows[p][d];
  }
  // Points of kind 2xx are variables in these tests and take their names from the row labels of
  // the MATRIX area, counted from 1.
  static void label_variables(const std::vector<std::string>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) matrix_area.row_labels[i + 1] = Text<8>(labels[i]);
  }
  // Writes the same name to the configuration's case labels and to the work area's casids, so a
  // test can change one of them and see which is used.
  static void label_cases(int n) {
    for (int i = 1; i <= n; ++i) {
      const std::string id = "P" + std::to_string(i);
      config_case_labels[static_cast<std::size_t>(i)] = Text<4>(id);
      set_casid(i, id);
    }
  }
  // FACTOR's loadings of the five-variable example (two factors).
  static void factor_loadings() {
    set(c1_config, 201,
        {{0.6823f, 0.6737f},
         {0.7744f, 0.5484f},
         {0.7913f, -0.4791f},
         {0.8384f, -0.2876f},
         {0.5077f, -0.5203f}},
        "Princ. factors");
    label_variables({"V1", "V2", "V3", "V4", "V5"});
  }
};

TEST_F(ConfigurationTest, InfoAloneAndWithInfoShowsBoth) {
  set(c1_config, 201, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, "Principal comp.");
  // SETDIM=(5,2) names the size C1 already has and asks for no action, so that line ends in the
  // same two info lines as the bare command.
  for (const std::string line : {"C1", "C1 INFO", "C1 SETDIM=(5,2)"}) {
    EXPECT_EQ(run(line), 0);
    ASSERT_EQ(io->output.size(), 2u) << line;
    EXPECT_EQ(io->output[0], "C1 :Principal comp.          dim=   2 # coord=   5") << line;
    EXPECT_EQ(io->output[1], "C2 is empty.") << line;
  }
  EXPECT_EQ(c1_config.points, 5);
}

TEST_F(ConfigurationTest, UnknownOptionAndMissingConfiguration) {
  set(c1_config, 201, {{1, 2}});
  EXPECT_EQ(run("C1 FOO"), 1);
  EXPECT_TRUE(shown("<5> Unknown option FOO"));
  EXPECT_EQ(run("C2 LIST", C2_CODE), 1);
  EXPECT_TRUE(shown("<43> No C2 stored."));
  // SCORES turns a C1 line towards C2, which is why the message names C2 although C1 is stored.
  EXPECT_EQ(run("C1 SCORES LIST"), 1);
  EXPECT_TRUE(shown("<43> No C2 stored."));
}

TEST_F(ConfigurationTest, SetdimChecksBothValuesBeforeChangingAny) {
  set(c1_config, 201, {{1, 2}, {3, 4}});
  // 200 is refused, and the valid 3 beside it must not be applied either.
  EXPECT_EQ(run("C1 SETDIM=(200,3) LIST"), 1);
  EXPECT_EQ(c1_config.dimensions, 2);
  EXPECT_EQ(c1_config.points, 2);
  EXPECT_EQ(run("C1 SETDIM=(5,3) \"new name\" LIST"), 0);
  EXPECT_EQ(c1_config.points, 5);
  EXPECT_EQ(c1_config.dimensions, 3);
  // The new name is padded so that *U* takes the last 3 of the 24 characters.
  EXPECT_EQ(c1_config.title, "new name             *U*");
  EXPECT_TRUE(shown("Configuration set to 5 by 3"));
}

TEST_F(ConfigurationTest, RelabelRemoveDropAndExchange) {
  set(c1_config, 213, {{1, 2}, {3, 4}});
  // CASLABEL changes only the hundreds digit of the kind, 213 to 113, and the LIST on the same
  // line is not carried out.
  EXPECT_EQ(run("C1 LIST CASLABEL"), 0);
  EXPECT_EQ(c1_config.kind, 113);
  EXPECT_TRUE(io->output.empty());
  EXPECT_EQ(run("C1 LIST VARLABEL"), 0);
  EXPECT_EQ(c1_config.kind, 213);
  // Removing one of two dimensions would leave a single one, so nothing is removed, yet the
  // command returns 0.
  EXPECT_EQ(run("C1 REMOVE"), 0);
  EXPECT_TRUE(shown(">>> 1 dimension left, not done (use DROP)"));
  EXPECT_EQ(c1_config.dimensions, 2);
  set(c1_config, 213, {{1, 2, 3, 4}});
  EXPECT_EQ(run("C1 REMOVE DIM=2"), 0);
  EXPECT_EQ(c1_config.dimensions, 2);
  // 150 points fit C2 but not C1. The exchange must find this out before it moves anything, or C1
  // would lose its one point.
  std::vector<std::vector<float>> many(150, {1.0f, 2.0f});
  set(c2_config, 101, many);
  EXPECT_EQ(run("C1 EXCHANGE"), 1);
  EXPECT_TRUE(shown("<90> Transfer impossible, C1 size too small"));
  EXPECT_EQ(c1_config.points, 1);
  set(c2_config, 101, {{7, 8, 9}, {10, 11, 12}, {13, 14, 15}}, "Scores");
  EXPECT_EQ(run("C1 EXCHANGE"), 0);
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.dimensions, 3);
  EXPECT_EQ(c1_config.kind, 101);
  EXPECT_EQ(c1_config.at(3, 3), 15.0f);
  EXPECT_EQ(c2_config.points, 1);
  // The 2 comes from the original row 1, 2, 3, 4, so REMOVE kept the leading dimensions and
  // dropped the trailing ones.
  EXPECT_EQ(c2_config.at(1, 2), 2.0f);
  EXPECT_EQ(c2_config.kind, 213);
  EXPECT_EQ(run("C2 DROP", C2_CODE), 0);
  EXPECT_TRUE(shown("Requested configuration dropped."));
  // A point count of 0 is what marks a configuration as empty.
  EXPECT_EQ(c2_config.points, 0);
}

TEST_F(ConfigurationTest, LoadStoresDimensionsAndRenamesCases) {
  testing::fill_variable(1, {1, 2, 3});
  label_cases(3);
  set(c2_config, 101, {{0.5f, -1}, {1.5f, -2}, {2.5f, -3}}, "Scores");
  // Case 2 now has the casid P2 but the configuration label bb. This difference is what LOAD
  // reports and copies into the casids.
  config_case_labels[2] = Text<4>("bb");
  EXPECT_EQ(run("C2 LOAD", C2_CODE), 0);
  EXPECT_TRUE(shown("Configuration copied as list#100"));
  EXPECT_TRUE(shown("Casids modified."));
  // Variable 1 is taken, so without AT the two dimensions land in variables 2 and 3.
  EXPECT_EQ(get_var_label(2), "Dim01");
  EXPECT_EQ(get_var_label(3), "Dim02");
  EXPECT_EQ(work_area.x(3, 2), -2.0f);
  // Attribute 3 holds the list number: 100 when none is given, otherwise the number from L= or T=
  // as below.
  EXPECT_EQ(get_var_attribute(2, 3), 100);
  EXPECT_EQ(get_casid(2), "bb");
  Text<48> descriptor;
  get_var_label_descriptor(3, descriptor);
  EXPECT_EQ(descriptor, "Dim02     Scores");
  EXPECT_EQ(run("C2 LOAD L=7 AT=10 NOMOD", C2_CODE), 0);
  EXPECT_EQ(get_var_attribute(10, 3), 7);
  EXPECT_EQ(get_var_label(11), "Dim02");
  EXPECT_EQ(run("C2 LOAD T=5 AT=20 NOMOD", C2_CODE), 0);
  EXPECT_EQ(get_var_attribute(20, 3), 5);
}

TEST_F(ConfigurationTest, ListOfLoadingsShowsCommunalitiesAndRatios) {
  factor_loadings();
  EXPECT_EQ(run("C1 LIST NOSORT"), 0);
  EXPECT_TRUE(shown("Last column=communalities"));
  EXPECT_TRUE(shown("          Dim01  Dim02"));
  // The communality is 0.6823² + 0.6737² = 0.919, shown as 0.92.
  EXPECT_EQ(line_with("V1 ").substr(0, 30), "V1         0.68   0.67 |  0.92");
  EXPECT_EQ(line_with("V5 ").substr(0, 30), "V5         0.51  -0.52 |  0.53");
  // The column sums of squares are 2.652 and 1.338, together 3.990. Struct. divides by that sum,
  // giving 0.66 and 0.34; Total divides by the 5 variables, giving 0.53 and 0.27.
  EXPECT_EQ(line_with("Struct."), "Struct.    0.66   0.34 |  1.00");
  EXPECT_EQ(line_with("Total"), "Total      0.53   0.27 |  0.80");
  // Sorted on dimension 1 (ascending by default).
  EXPECT_EQ(run("C1 LIST"), 0);
  std::vector<std::string> rows;
  for (const auto& l : io->output)
    if (l.size() > 2 && l[0] == 'V') rows.push_back(l.substr(0, 2));
  // Dimension 1 rises from 0.51 for V5 to 0.84 for V4.
  EXPECT_EQ(rows, (std::vector<std::string>{"V5", "V1", "V2", "V3", "V4"}));
  EXPECT_EQ(run("C1 LIST K=2 DES"), 0);
  rows.clear();
  for (const auto& l : io->output)
    if (l.size() > 2 && l[0] == 'V') rows.push_back(l.substr(0, 2));
  // The sort on dimension 2 goes by signed value, not by size: 0.67, 0.55, -0.29, -0.48, -0.52.
  EXPECT_EQ(rows, (std::vector<std::string>{"V1", "V2", "V4", "V3", "V5"}));
  EXPECT_EQ(run("C1 LIST K=3"), 1);
}

TEST_F(ConfigurationTest, PlusLabelIsListedButLeftOutOfRatios) {
  set(c1_config, 201, {{0.6f, 0.0f}, {0.0f, 0.8f}, {0.9f, 0.9f}});
  // The leading plus sign in the label is what excludes the third point.
  label_variables({"A", "B", "+C"});
  EXPECT_EQ(run("C1 LIST NOSORT"), 0);
  EXPECT_EQ(line_with("+C").substr(0, 30), "+C         0.90   0.90 |  0.00");
  // SS = 0.36 and 0.64 over the two included points.
  EXPECT_EQ(line_with("Struct."), "Struct.    0.36   0.64 |  1.00");
  EXPECT_EQ(line_with("Total"), "Total      0.18   0.32 |  0.33");
}

TEST_F(ConfigurationTest, BlankBandAndLimits) {
  set(c1_config, 213, {{0.04f, -0.05f}, {0.0f, 0.3f}});
  label_variables({"A", "B"});
  EXPECT_EQ(run("C1 LIST NOSORT"), 0);
  EXPECT_FALSE(shown("Last column"));
  // Both values lie inside the default blank band, so their two cells of 7 columns stay empty
  // after the 8 label columns.
  EXPECT_EQ(line_with("A "), "A" + std::string(21, ' ') + " (1) ");
  // With limit 0 the small values appear, but an exact 0 is still blanked, as the first cell of B
  // shows.
  EXPECT_EQ(run("C1 LIST NOSORT LIM=0"), 0);
  EXPECT_EQ(line_with("A ").substr(0, 22), "A" + std::string(10, ' ') + "0.04  -0.05");
  EXPECT_EQ(line_with("B ").substr(0, 22), "B" + std::string(17, ' ') + "0.30");
  // A pair of limits gives a band that need not be symmetric. SHORT narrows the cells from 7 to 6
  // columns, hence 19 blanks after the A instead of 21.
  EXPECT_EQ(run("C1 LIST NOSORT L=(-0.1,0.35) SHORT"), 0);
  EXPECT_EQ(line_with("A "), "A" + std::string(19, ' ') + " (1) ");
  // 0.04 falls in the band, while -0.05 lies below it and prints as -0.1 with one decimal. STAT
  // adds the communality column, which this kind does not get by itself: 0.0016 + 0.0025 rounds to
  // 0.0.
  EXPECT_EQ(run("C1 LIST NOSORT L=(0,0.1) SHORT STAT"), 0);
  EXPECT_EQ(line_with("A ").substr(0, 27), "A" + std::string(15, ' ') + "-0.1 |  0.0");
}

// A row longer than the screen keeps its tail when 12 columns remain after the numbers.
TEST_F(ConfigurationTest, LongRowsAreCutToTheScreen) {
  testing::fill_variable(1, {1, 2});
  set_var_label_descriptor(1, "A", "a descriptor long enough to pass the screen");
  label_variables({"A"});
  session_settings.screen[SCR_WIDTH] = 40;
  set(c1_config, 213, {{1.0f, 2.0f}});
  EXPECT_EQ(run("C1 LIST"), 0);
  // Label and two cells use 8 + 14 = 22 columns, leaving 18, so the tail is kept and cut at column
  // 40.
  EXPECT_EQ(line_with("A "), "A          1.00   2.00 (1,0) a descripto");  // 40 columns
  set(c1_config, 213, {{1.0f, 2.0f, 3.0f, 4.0f}});
  EXPECT_EQ(run("C1 LIST"), 0);
  // Four cells end at 8 + 28 = 36. The 4 columns left are too few for a tail, so the row stops
  // after the numbers.
  EXPECT_EQ(line_with("A "), "A          1.00   2.00   3.00   4.00");
}

TEST_F(ConfigurationTest, CodedCellsAndOverflow) {
  set(c1_config, 213, {{0.26f, 1.2f}, {-0.5f, 0.0f}});
  label_variables({"A", "B"});
  EXPECT_EQ(run("C1 LIST CODED D=8 NOSORT"), 0);
  // A cell is a blank and 8 places. 0.26 * 8 = 2.08 gives two plus signs at the right edge; 1.2
  // would need more than 8, so a $ takes the first place.
  EXPECT_EQ(line_with("A ").substr(0, 26), "A" + std::string(14, ' ') + "++ $+++++++");
  // -0.5 * 8 gives four minus signs, and 0 gives an empty cell.
  EXPECT_EQ(line_with("B ").substr(0, 26), "B" + std::string(12, ' ') + "----" + std::string(9, ' '));
  EXPECT_EQ(run("C1 LIST CODED D=9"), 1);
  EXPECT_EQ(run("C1 LIST CODED STAT NOSORT"), 0);
  EXPECT_EQ(line_with("A ").substr(0, 26), "A              ++ $+++++++");
  EXPECT_TRUE(shown("Struct."));
}

TEST_F(ConfigurationTest, ShowListsBothEndsOfTheSortedOrder) {
  std::vector<std::vector<float>> rows;
  // Values run against the case numbers: P1 gets 10 and P10 gets 1, so sorted order and storage
  // order cannot be confused.
  for (int i = 10; i >= 1; --i) rows.push_back({static_cast<float>(i), 0.0f});
  set(c2_config, 101, rows);
  label_cases(10);
  EXPECT_EQ(run("C2 1 SHOW N=3", C2_CODE), 0);
  EXPECT_TRUE(shown("Showing    3 Lo/Hi coordinates for dimension #   1"));
  std::vector<std::string> listed;
  bool header = false;
  // Names are collected only below the heading, since the title line above it is not a row. The
  // entry of one blank is the line between the low and the high end.
  for (const auto& l : io->output) {
    if (l.find("Dim01") != std::string::npos)
      header = true;
    else if (header)
      listed.push_back(l.substr(0, 4));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"P10 ", "P9  ", "P8  ", " ", "P3  ", "P2  ", "P1  "}));
  // Two ends of 6 would need 12 points and there are only 10. The next line asks for a dimension
  // that is not there.
  EXPECT_EQ(run("C2 1 SHOW N=6", C2_CODE), 1);
  EXPECT_EQ(run("C2 3 SHOW", C2_CODE), 1);
}

TEST_F(ConfigurationTest, CasePointsEndWithTheirGroup) {
  testing::fill_variable(1, {1, 2, 3});
  label_cases(3);
  // Slot 0 of the group vector is unused, so cases 1 to 3 belong to groups 2, 1 and 2.
  store_gvar(std::vector<std::int32_t>{0, 2, 1, 2}, 3, "groups");
  set(c2_config, 101, {{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(run("C2 LIST NOSORT", C2_CODE), 0);
  EXPECT_NE(line_with("P1 ").find("(2)"), std::string::npos);
  EXPECT_NE(line_with("P2 ").find("(1)"), std::string::npos);
}

TEST_F(ConfigurationTest, RotatedConfigurationHasNoRatios) {
  factor_loadings();
  // Loadings and kind are those of the ratio test above. Only the title differs, so the title
  // alone tells the command that the configuration is rotated.
  c1_config.title.put(17, " R=Varim");
  EXPECT_EQ(run("C1 LIST"), 0);
  EXPECT_TRUE(shown(">>> explanation ratios not computed for rotated configuration"));
  EXPECT_FALSE(shown("Struct."));
}

TEST_F(ConfigurationTest, HighlightCutsToTheScreenAndMarksBeyondTheCut) {
  std::vector<std::vector<float>> rows(120, {0.0f, 0.0f});
  // The two points straddle the cut of 0.3: a value equal to it stays blank and only 0.31 or -0.31
  // gets a mark.
  rows[0] = {0.3f, -0.31f};
  rows[1] = {0.31f, -0.3f};
  set(c2_config, 101, rows);
  label_cases(120);
  EXPECT_EQ(run("C2 HIGHLIGHT C=0.3", C2_CODE), 0);
  EXPECT_TRUE(shown(">>> some not displayed"));
  EXPECT_TRUE(shown("+ means >   0.300 - means <  -0.300"));
  const std::string first = line_with("Dim01");
  // The 8 label columns leave room for 118 of the 120 points, one column each, which is why the
  // message about undisplayed points appears.
  EXPECT_EQ(first.size(), 8u + 118u);
  EXPECT_EQ(first.substr(8, 3), " + ");
  EXPECT_EQ(line_with("Dim02").substr(8, 3), "-  ");
  EXPECT_EQ(line_with("--------"), std::string(126, '-'));
  EXPECT_TRUE(shown(" Top-three coordinates for each dimension:"));
  EXPECT_TRUE(shown("Dimension    1 Scale min=   0.000 Scale max=   0.310"));
  // The high end is listed in rising order, so the largest coordinate comes last.
  EXPECT_NE(line_with("  High:").find("P1         0.300 P2         0.310"), std::string::npos);
  EXPECT_EQ(run("C2 HIGHLIGHT SHORT", C2_CODE), 0);
  EXPECT_FALSE(shown("Top-three"));
}

TEST_F(ConfigurationTest, ProfileRowsRanksAndScale) {
  set(c1_config, 201, {{-1.0f, -1.0f}, {1.0f, 0.5f}, {0.0f, 0.0f}});
  label_variables({"A", "B", "C"});
  EXPECT_EQ(run("C1 PROFILE"), 0);
  EXPECT_TRUE(shown("Range is   -1.000 to    1.000"));
  // The rule covers 8 label columns, the bar and 39 scale columns, 48 in all. After it come the
  // numbers of the dimensions shown.
  EXPECT_EQ(line_with("||-"), std::string(48, '_') + "||-1-2");
  // factor 39 / 2: -1 at 1, 1 at 39, 0.5 at int(29.25 + 1) = 30, 0 at int(19.5 + 1) = 20.
  EXPECT_EQ(line_with("A  "), "A       |*        .         :         .         || 1 1");
  // A digit names its dimension, and * stands where both dimensions fall in the same column, as
  // for A and C. The figures after the double bar fit ranks by absolute size: in dimension 2, 0.5
  // comes second after -1.
  EXPECT_EQ(line_with("B  "), "B       |         .         :         2        1|| 2 2");
  EXPECT_EQ(line_with("C  "), "C       |         .         *         .         || 3 3");
  EXPECT_EQ(run("C1 1,3 PROFILE SELECT"), 1);
  EXPECT_TRUE(shown("<99> Requested dimension not in config."));
  EXPECT_EQ(run("C1 2 PROFILE SELECT U=2"), 0);
  EXPECT_TRUE(shown("Range is   -2.000 to    2.000"));
  EXPECT_EQ(line_with("||-"), std::string(48, '_') + "||-2");
  // A limit of 0.5 cannot hold coordinates of size 1, so the command falls back to the default
  // scale and still succeeds.
  EXPECT_EQ(run("C1 PROFILE U=0.5"), 0);
  EXPECT_TRUE(shown(">>> effective min/max of scale is larger than set, default used"));
}

TEST_F(ConfigurationTest, ProfileUnitAndEqualCoordinates) {
  set(c1_config, 201, {{0.5f, -0.2f}, {0.1f, 0.4f}});
  label_variables({"A", "B"});
  // UNIT fixes the scale at -1 to 1 although the largest coordinate is only 0.5.
  EXPECT_EQ(run("C1 PROFILE UNIT"), 0);
  EXPECT_TRUE(shown("Range is   -1.000 to    1.000"));
  set(c1_config, 201, {{2.0f, 2.0f}, {2.0f, 2.0f}});
  EXPECT_EQ(run("C1 PROFILE UNIT"), 0);
  EXPECT_TRUE(shown(">>>effective min/max of scale > 1, default used"));
  // When all coordinates are equal the mark lands in column 20, the middle of the 39.
  EXPECT_EQ(line_with("A  "), "A       |         .         *         .         || 1 1");
}

TEST_F(ConfigurationTest, PlotChecksAxesAndShowsTies) {
  testing::fill_variable(1, {1, 2, 3, 4});
  set(c1_config, 201, {{1, 2}, {2, 1}, {3, 3}});
  label_variables({"A", "B", "C"});
  // XVAR brings in a variable of 4 cases, which cannot be paired with 3 points.
  EXPECT_EQ(run("C1 1,2 PLOT XVAR"), 1);
  EXPECT_TRUE(shown("<76> Variable length mismatch."));
  EXPECT_EQ(run("C1 1,5 PLOT"), 1);
  EXPECT_EQ(run("C1 1,2 PLOT TIE"), 0);
  EXPECT_TRUE(shown("Plot of:dim1 against dim2 C: Test config"));
  EXPECT_TRUE(shown("Variable ties shown, ? means no tie."));
}

TEST_F(ConfigurationTest, JointPlotPutsCasePointsFirst) {
  factor_loadings();
  set(c2_config, 101, {{1, 2}, {2, 1}, {3, 3}}, "Scores");
  label_cases(3);
  EXPECT_EQ(run("C1 1,3 DPLOT"), 1);
  EXPECT_TRUE(shown("<99> C1 does not contain requested dimensions"));
  EXPECT_EQ(run("C1 1,2 DPLOT"), 0);
  EXPECT_TRUE(shown("Plot dim#1 and 2"));
  EXPECT_TRUE(shown(" C1 is Princ. factors          | C2 is Scores"));
  // C1 holds variables and C2 cases, so the two sets can be told apart without running numbers.
  EXPECT_FALSE(shown("C2 numbered from"));
  EXPECT_EQ(run("C1 1,2 DPLOT CONF"), 0);
  // CONF marks points by configuration, and C2 gets A because its case points are plotted first.
  EXPECT_TRUE(shown("C2 shown as A, C1 shown as B"));
  // C1 of cases comes first; kinds of the same hundreds digit are numbered.
  set(c1_config, 101, {{1, 2}, {2, 1}});
  EXPECT_EQ(run("C1 1,2 DPLOT"), 0);
  // C1 has 2 points, so the 3 points of C2 continue as 3 to 5.
  EXPECT_TRUE(shown("C1 numbered from 1 to 2 C2 from 3 to 5"));
  set(c2_config, 201, {{1, 2}, {2, 1}, {3, 3}});
  EXPECT_EQ(run("C1 1,2 DPLOT ALPHA"), 0);
  EXPECT_TRUE(shown(">>> Origins of C1 and C2 are not of the same kind"));
  EXPECT_TRUE(shown(" C1 shown in uppercase C2 in lowercase"));
  c2_config.points = 0;
  EXPECT_EQ(run("C1 1,2 DPLOT"), 1);
  EXPECT_TRUE(shown("<95> Both configs required for DPLOT"));
}

TEST(ChiSquareQuantile, AgreesWithPublishedValues) {
  struct Row {
    double p, v, expected;
  };
  // qchisq(p, v) of R.
  const std::vector<Row> rows{{0.5, 0.3, 0.012470},     {0.9, 0.3, 0.889597},      {0.999, 0.3, 7.555207},
                              {0.5, 1, 0.454936},       {0.9, 1, 2.705543},        {0.999, 1, 10.827566},
                              {0.0166667, 2, 0.033614}, {0.5, 2, 1.386294},        {0.9, 2, 4.605170},
                              {0.0166667, 3, 0.162971}, {0.5, 3, 2.365974},        {0.999, 3, 16.266236},
                              {1e-5, 10, 0.545170},     {0.0166667, 10, 2.915953}, {0.9, 10, 15.987179},
                              {1e-5, 50, 18.158844},    {0.5, 50, 49.334937},      {0.999, 50, 86.660815},
                              {1e-5, 100, 50.710938},   {0.9, 100, 118.498004},    {0.999, 100, 149.449253}};
  for (const Row& r : rows) {
    // The start value -1 makes sure that the call itself sets the error to 0.
    int error = -1;
    const double q = chi_square_quantile(r.p, r.v, std::lgamma(0.5 * r.v), error);
    EXPECT_EQ(error, 0);
    // The ratio is tested because the expected values run from 0.01 to 149, where one absolute
    // tolerance would not suit both ends.
    EXPECT_NEAR(q / r.expected, 1.0, 1e-3) << r.p << " " << r.v;
  }
  int error = 0;
  // Out-of-range input returns -1, which no quantile can be, and the code tells the cause: 1 for
  // the probability, 2 for the degrees of freedom. A probability of 1e-5 is still accepted above.
  EXPECT_EQ(chi_square_quantile(0.000001, 3, std::lgamma(1.5), error), -1.0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(chi_square_quantile(0.5, 0, 0, error), -1.0);
  EXPECT_EQ(error, 2);
  // Tiny quantiles come from the small-v start: within the tolerance 0.0005 of R's 0.000436.
  EXPECT_NEAR(chi_square_quantile(0.0166667, 1, std::lgamma(0.5), error), 0.000436, 0.0005);
}

TEST(IncompleteGammaIntegral, AgreesWithPublishedValues) {
  struct Row {
    double shape, x, expected;
  };
  // pgamma(x, shape) of R.
  const std::vector<Row> rows{{0.5, 0.1, 0.3452791540}, {0.5, 1, 0.8427007929}, {0.5, 20, 0.9999999997},
                              {1.5, 0.1, 0.0224107022}, {1.5, 4, 0.9539882943}, {5, 0.1, 0.0000000767},
                              {5, 1, 0.0036598468},     {5, 4, 0.3711630648},   {5, 20, 0.9999830553}};
  for (const Row& r : rows) {
    int error = -1;
    // The argument order is x, then shape, then the log gamma of the shape, which the caller must
    // supply.
    EXPECT_NEAR(incomplete_gamma_integral(r.x, r.shape, std::lgamma(r.shape), error), r.expected, 1e-7);
    EXPECT_EQ(error, 0);
  }
  int error = 0;
  EXPECT_EQ(incomplete_gamma_integral(1, 0, 0, error), 0.0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(incomplete_gamma_integral(-1, 2, 0, error), 0.0);
  EXPECT_EQ(error, 2);
  // x = 0 is valid input with the integral 0, so only the error code tells this 0 from the two
  // refusals before it.
  EXPECT_EQ(incomplete_gamma_integral(0, 2, 0, error), 0.0);
  EXPECT_EQ(error, 0);
}

// Adds the second command to the same fixture: mdiag works as run does but calls cmd_mdiagnostic,
// while labels, set and line_with are shared.
class MdiagnosticTest : public ConfigurationTest {
 protected:
  int mdiag(const std::string& line) {
    io->output.clear();
    io->messages.clear();
    parse_command(line);
    return cmd_mdiagnostic();
  }
  // The plot rows after the range line: their count and widest length.
  void plot_shape(std::size_t& rows, std::size_t& widest) const {
    rows = 0;
    widest = 0;
    bool in = false;
    for (const auto& l : io->output) {
      // The range line opens the plot and is not counted itself, so a plot of 20 lines gives 19
      // rows.
      if (l.rfind("Range X=", 0) == 0) {
        in = true;
        continue;
      }
      if (!in) continue;
      ++rows;
      widest = std::max(widest, l.size());
    }
  }
};

TEST_F(MdiagnosticTest, ProbabilityPlotSizes) {
  std::vector<float> a;
  std::vector<float> b;
  for (int i = 1; i <= 40; ++i) {
    a.push_back(static_cast<float>(std::sin(i * 1.3)));
    // The added trend and the other frequency keep the second variable from being a multiple of
    // the first, which the distances need.
    b.push_back(static_cast<float>(std::cos(i * 0.7) + 0.1 * i));
  }
  testing::fill_variable(1, a);
  testing::fill_variable(2, b);
  EXPECT_EQ(mdiag("MDIAGNOSTIC 1,2"), 0);
  EXPECT_TRUE(shown("N of variables    2"));
  std::size_t rows = 0;
  std::size_t widest = 0;
  plot_shape(rows, widest);
  EXPECT_EQ(rows, 19u);  // 20 lines with the range line
  EXPECT_LE(widest, 50u);
  // The requested width of 100 is cut to 50, but the height of 30 lines is used in full.
  EXPECT_EQ(mdiag("MDIAGNOSTIC 1,2 PLOT=(100,30)"), 0);
  plot_shape(rows, widest);
  EXPECT_EQ(rows, 29u);
  EXPECT_EQ(widest, 50u);  // the axis symbol and 49 columns
  EXPECT_EQ(mdiag("MDIAGNOSTIC 1,2 PLOT=(20,2)"), 0);
  plot_shape(rows, widest);
  // A height of 2 is raised to 5 lines including the range line, whereas a width of 4 below is
  // refused.
  EXPECT_EQ(rows, 4u);
  EXPECT_EQ(mdiag("MDIAGNOSTIC 1,2 PLOT=(4,10)"), 1);
  EXPECT_TRUE(shown("chars_x"));
  // Variable 3 repeats variable 1, so their covariance matrix is singular and no distances can be
  // formed.
  testing::fill_variable(3, a);
  EXPECT_EQ(mdiag("MDIAGNOSTIC 1,3"), 1);
  EXPECT_TRUE(shown("<85>"));
}

// The distances do not change when every value is moved by 10^5: a one-pass REAL covariance
// would lose all digits there (the values are multiples of 1/8, exact at 10^5 too).
TEST_F(MdiagnosticTest, DistancesKeepTheirDigitsFarFromZero) {
  std::vector<float> a;
  std::vector<float> b;
  for (int i = 1; i <= 30; ++i) {
    a.push_back(static_cast<float>(std::round(16.0 * std::sin(i * 1.3)) / 8.0));
    b.push_back(static_cast<float>(std::round(16.0 * std::cos(i * 0.7)) / 8.0));
  }
  testing::fill_variable(1, a);
  testing::fill_variable(2, b);
  ASSERT_EQ(mdiag("MDIAGNOSTIC 1,2"), 0);
  const std::string near = line_with("Range X=");
  for (auto& x : a) x += 100000.0f;
  for (auto& x : b) x += 100000.0f;
  testing::fill_variable(1, a);
  testing::fill_variable(2, b);
  ASSERT_EQ(mdiag("MDIAGNOSTIC 1,2"), 0);
  EXPECT_EQ(line_with("Range X="), near);
  // Without this check two missing range lines would compare as equal empty strings and the test
  // would pass.
  EXPECT_FALSE(near.empty());
}

TEST_F(MdiagnosticTest, AndrewsDialogueDrawsAndRestoresCasids) {
  EXPECT_EQ(mdiag("MDIAGNOSTIC ANDREWS"), 1);
  EXPECT_TRUE(shown("<43> No C2 stored."));
  // The work area has four cases but C2 only three points, so the restored casids must include one
  // that no point corresponds to.
  testing::fill_variable(1, {1, 2, 3, 4});
  for (int i = 1; i <= 4; ++i) set_casid(i, "w" + std::to_string(i));
  set(c2_config, 101, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "Scores");
  config_case_labels[1] = Text<4>("a");
  config_case_labels[2] = Text<4>("b");
  config_case_labels[3] = Text<4>("c");
  // A list runs until an empty line; an unknown label is asked for again.
  io->input = {"a b", "zz", "c", "", "c", "", ""};
  EXPECT_EQ(mdiag("MDIAGNOSTIC ANDREWS"), 0);
  EXPECT_TRUE(shown("Andrews plot of :Scores"));
  EXPECT_TRUE(shown("strike \"RETURN\" to stop"));
  EXPECT_TRUE(shown("Andrew's plot for:a    \"a\" b    \"b\" c    \"c\" "));
  // Curve letters start again at a in each plot: c was the third curve before and is the first one
  // here.
  EXPECT_TRUE(shown("Andrew's plot for:c    \"a\" "));
  EXPECT_TRUE(shown("<54>"));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(get_casid(i), "w" + std::to_string(i));
  // End of input ends the dialogue as an empty answer does.
  io->input.clear();
  EXPECT_EQ(mdiag("MDIAGNOSTIC ANDREWS VERTICAL"), 0);
  EXPECT_EQ(get_casid(1), "w1");
  // A height of 308 is refused with a message before the dialogue starts, while 307 is accepted
  // further down. Both return 0, so only the text shows the difference.
  EXPECT_EQ(mdiag("MDIAGNOSTIC ANDREWS PLOT=(70,308)"), 0);
  EXPECT_TRUE(shown("chars_y="));
  EXPECT_FALSE(shown("strike"));
  io->input = {"a", ""};
  EXPECT_EQ(mdiag("MDIAGNOSTIC ANDREWS PLOT=(130,307)"), 0);
  std::size_t widest = 0;
  for (const auto& l : io->output) widest = std::max(widest, l.size());
  // The Andrews plot uses the full requested width of 130, without the limit of 50 that holds for
  // the probability plot.
  EXPECT_EQ(widest, 130u);
}

// One dimension: every curve is the constant x1 / sqrt(2), all 20 samples in one row.
TEST_F(MdiagnosticTest, OneDimensionGivesFlatCurves) {
  testing::fill_variable(1, {1, 2});
  set(c2_config, 101, {{1.0f}, {-1.0f}}, "One");
  // The labels p and q differ from the curve letters a and b, so counting those letters in plot
  // rows finds curve points only.
  config_case_labels[1] = Text<4>("p");
  config_case_labels[2] = Text<4>("q");
  io->input = {"p q", "", ""};
  EXPECT_EQ(mdiag("MDIAGNOSTIC ANDREWS"), 0);
  // The constants are 1 / sqrt(2) = 0.71 and -0.71, and they alone set the Y range.
  EXPECT_TRUE(shown("Range X=(-3.14,3.14) Y=(-0.71,0.71)"));
  int rows_a = 0;
  int rows_b = 0;
  for (const auto& l : io->output) {
    // Plot rows start with the axis bar. Other lines, such as the legend, may contain the letters
    // a and b too and must not be counted.
    if (l.empty() || l[0] != '|') continue;
    const auto a = std::count(l.begin(), l.end(), 'a');
    const auto b = std::count(l.begin(), l.end(), 'b');
    if (a > 0) {
      EXPECT_EQ(a, 20) << l;
    }
    if (b > 0) {
      EXPECT_EQ(b, 20) << l;
    }
    rows_a += a > 0;
    rows_b += b > 0;
  }
  // The counts inside the loop are checked only for rows that hold the letter, so this total is
  // what proves that each curve was drawn, and in a single row.
  EXPECT_EQ(rows_a, 1);
  EXPECT_EQ(rows_b, 1);
}

}  // namespace
}  // namespace kav
