// MEDPOLISH and ADDFIT: the half-steps of median polish, the fit of a plain variable read with
// TABLE= and of a table of counts, the stored effects, residuals and comparison values, the coded
// residuals and the refusals. Median polish checked with R: medpolish(x, eps = 0, maxiter = H/2)
// on the matrix filled by columns (R's column effects less their median, its overall value plus
// that median); CFIRST with medpolish(t(x)). ADDFIT checked with a few lines of R that follow its
// steps in double precision.
#include "explore/medpolish.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "explore/table_fixture.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"

namespace kav {
namespace {

// The 3 x 4 table, by columns: rows 14 10 12 11 / 7 5 2 6 / 9 20 8 13.
const std::vector<float> TABLE_3X4{14, 7, 9, 10, 5, 20, 12, 2, 8, 11, 6, 13};

class MedpolishTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    fill(1, TABLE_3X4, "v");
  }
  static void expect_near(const std::vector<float>& actual, const std::vector<float>& expected,
                          float tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << k;
  }
};

TEST(PolishHalfSteps, SweepsAlternateFromRowsOrColumns) {
  // Rows 3 1 8 / 2 9 4 / 7 5 6. From rows: the third sweep changes nothing and ends the polish.
  const std::vector<float> x{3, 2, 7, 1, 9, 5, 8, 4, 6};
  struct Case {
    std::int64_t half_steps;
    bool columns_first;
    std::int64_t done;
    std::vector<float> residuals;
    std::vector<float> rows;
    std::vector<float> columns;
  };
  const std::vector<Case> cases{
      {1, false, 1, {0, -2, 1, -2, 5, -1, 5, 0, 0}, {3, 4, 6}, {0, 0, 0}},
      {1, true, 1, {0, -1, 4, -4, 4, 0, 2, -2, 0}, {0, 0, 0}, {3, 5, 6}},
      {4, false, 3, {0, -2, 1, -1, 6, 0, 5, 0, 0}, {3, 4, 6}, {0, -1, 0}},
      {4, true, 3, {0, 0, 4, -4, 5, 0, 2, -1, 0}, {0, -1, 0}, {3, 5, 6}},
      {2147483647, false, 3, {0, -2, 1, -1, 6, 0, 5, 0, 0}, {3, 4, 6}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> e(9);
    std::vector<float> a(3, 0.0f);
    std::vector<float> b(3, 0.0f);
    EXPECT_EQ(polish_half_steps(x.data(), 3, 3, a.data(), b.data(), e.data(), c.half_steps, c.columns_first),
              c.done);
    EXPECT_EQ(e, c.residuals) << c.half_steps << c.columns_first;
    EXPECT_EQ(a, c.rows) << c.half_steps << c.columns_first;
    EXPECT_EQ(b, c.columns) << c.half_steps << c.columns_first;
  }
}

TEST(PolishHalfSteps, AHugeCountOfHalfStepsEnds) {
  // Rounding leaves medians of about 1.0E-9 on such data for ever; they change nothing a REAL
  // value shows, and the polish ends there. Values near the largest REAL do not overflow.
  std::mt19937 gen(7);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (float spread : {1.0f, 1.5e36f}) {
    std::vector<float> x(220);
    for (float& v : x) v = dist(gen) * spread;
    std::vector<float> e(220);
    std::vector<float> a(22, 0.0f);
    std::vector<float> b(10, 0.0f);
    const std::int64_t done =
        polish_half_steps(x.data(), 22, 10, a.data(), b.data(), e.data(), 2147483647, false);
    EXPECT_LT(done, 1000) << spread;
    for (float v : e) EXPECT_TRUE(std::isfinite(v)) << spread;
  }
}

TEST(PolishHalfSteps, EffectsAreAddedTo) {
  const std::vector<float> x{1, 2};
  std::vector<float> e(2);
  std::vector<float> a{10};
  std::vector<float> b{0, 0};
  polish_half_steps(x.data(), 1, 2, a.data(), b.data(), e.data(), 1, false);
  EXPECT_EQ(a[0], 11.5f);
  EXPECT_EQ(e, (std::vector<float>{-0.5f, 0.5f}));
}

TEST_F(MedpolishTest, ResidualsAndEffects) {
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4)"), 0);
  const std::vector<std::string> expected{
      "Median polish of 3 x 4 table: v(1) ", "Table shows Residuals",
      "        c1    c2    c3    c4  Eff.",  "    +-----------------------+",
      "r1  | 1.00 -1.00  4.00 -1.00| 0.00",  "r2  | 0.00  0.00  0.00  0.00|-6.00",
      "r3  |-4.25  8.75 -0.25  0.75| 0.25",  "    +-----------------------+",
      "Eff.  1.50 -0.50 -3.50  0.50 11.50",
  };
  EXPECT_EQ(from("Median polish"), expected);
  EXPECT_EQ(work_area.result_ints[1], 4);       // $0 = H
  EXPECT_EQ(work_area.result_reals[4], 11.5f);  // result value 4: the typical value
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4) CFIRST"), 0);
  EXPECT_EQ(lines_after("Table shows Residuals", 6)[4], "r3  |-4.50  8.50 -0.50  0.50| 0.50");
}

TEST_F(MedpolishTest, NocenterLeavesTheTypicalValueAtZero) {
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4) NOCENTER H=1 ORI"), 0);
  const std::vector<std::string> original{"        c1    c2    c3    c4 ", "    +-----------------------+",
                                          "r1  |14.00 10.00 12.00 11.00|"};
  EXPECT_EQ(lines_after("Table shows Original values", 3), original);
  const std::vector<std::string> lines = from("Table shows Residuals");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], "r1  | 2.50 -1.50  0.50 -0.50|11.50");  // one row sweep: the row medians
  EXPECT_EQ(lines[7], "Eff.  0.00  0.00  0.00  0.00 0.00");
  EXPECT_EQ(work_area.result_reals[4], 0.0f);
  EXPECT_EQ(work_area.result_ints[1], 1);
}

TEST_F(MedpolishTest, StoredEffectsResidualsAndComparisonValues) {
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4) ROW COL RESID COMPVAL COPY"), 0);
  EXPECT_EQ(work_area.result_ints[2], 2);  // $1
  EXPECT_EQ(work_area.result_ints[3], 3);  // $2
  EXPECT_EQ(values(2), (std::vector<float>{0, -6, 0.25f}));
  EXPECT_EQ(work_area.labels[2], "row_eff");
  EXPECT_EQ(work_area.descriptors[2], "row_effects from MEDPOLISH");
  EXPECT_EQ(values(3), (std::vector<float>{1.5f, -0.5f, -3.5f, 0.5f}));
  EXPECT_EQ(work_area.descriptors[3], "column_effects from MEDPOLISH");
  EXPECT_EQ(values(4), (std::vector<float>{1, 0, -4.25f, -1, 0, 8.75f, 4, 0, -0.25f, -1, 0, 0.75f}));
  EXPECT_EQ(work_area.labels[4], "ResTab");
  EXPECT_EQ(work_area.descriptors[4], "Residuals:MEDPOL of v");
  EXPECT_EQ(work_area.directory[4].type_code, 3001);
  // a x b / (11.5 + 0.00001): row 2, column 1 is -6 x 1.5 / 11.50001.
  EXPECT_EQ(work_area.labels[5], "CompVal");
  EXPECT_EQ(work_area.descriptors[5], "CompVal:MEDPOL for v");
  EXPECT_EQ(work_area.directory[5].type_code, 3005);
  expect_near(values(5),
              {0, -0.7826080f, 0.0326087f, 0, 0.2608693f, -0.0108696f, 0, 1.8260854f, -0.0760869f, 0,
               -0.2608693f, 0.0108696f},
              1e-6f);
  EXPECT_TRUE(output_seen("Plot comparison values (x) vs. residuals (y)"));
  EXPECT_TRUE(output_seen("Range X=(-0.78,1.83) Y=(-4.25,8.75)"));
  // The comparison values of a kind-5 table are a plain variable: TABLE= is needed again.
  EXPECT_EQ(go("MEDPOLISH 5"), 1);
  EXPECT_EQ(last_message(), "<137> No table specified.");
}

TEST_F(MedpolishTest, TableOfCountsPrintsIntegers) {
  // Rows 5 3 1 / 2 9 4: R residuals 3 -1.5 0 / -3 1.5 0, rows -1.5 1.5, columns 0 2.5 -1, 3.5.
  fill(2, {5, 2, 3, 9, 1, 4}, "XTAB", 2006);
  ASSERT_EQ(go("MEDPOLISH 2 RESID"), 0);
  const std::vector<std::string> expected{
      "Median polish of 2 x 3 table: XTAB(2) ",
      "Table shows Residuals",
      "     c1 c2 c3  Eff.",
      "    +--------+",
      "r1  | 3 -1   |-1",
      "r2  |-3  1   | 1",
      "    +--------+",
      "Eff.     2 -1 3",
      "ResTab copied into var#   3",
  };
  EXPECT_EQ(from("Median polish"), expected);
  EXPECT_EQ(work_area.directory[3].type_code, 2006);  // the residual table keeps the kind
  EXPECT_EQ(values(3), (std::vector<float>{3, -3, -1.5f, 1.5f, 0, 0}));
}

TEST_F(MedpolishTest, TableVariableTurnsTheSelectionOff) {
  fill(2, {5, 2, 3, 9, 1, 4}, "XTAB", 2006);
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 2;
  case_selection.selection_basis_length = 6;
  ASSERT_EQ(go("MEDPOLISH 2"), 0);
  EXPECT_TRUE(output_seen(">>> Selection turned off."));
  EXPECT_EQ(case_selection.selection_in_force, 0);
  EXPECT_TRUE(output_seen("Median polish of 2 x 3 table"));
}

TEST_F(MedpolishTest, CodedResiduals) {
  // Residuals sorted: -4.25 -1 -1 -0.25 0 0 0 0 0.75 1 4 8.75: hinges -0.625 and 0.875, inner
  // fences -2.125 and 2.375, outer -2.875 and 3.125 (R: fivenum-style hinges of the 12 values).
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4) CODRES"), 0);
  const std::vector<std::string> expected{
      "Coded residuals. Symbols used @#+ -=&", "   1234", "-------", " 1|+-@-", " 2|", " 3|&@",
  };
  EXPECT_EQ(from("Coded residuals"), expected);
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4) CODRES ALT"), 0);
  EXPECT_EQ(from("Coded residuals").back(), " 3|PM..");
  ASSERT_EQ(go("MEDPOLISH 1 TABLE=(3,4) CODRES \"abcdefg\""), 0);
  EXPECT_EQ(from("Coded residuals")[3], " 1|ceae");
}

TEST_F(MedpolishTest, ResidualOnAHingeGetsTheInnerSymbol) {
  // A 1 x 5 table 0 1 2 3 4 after NOCENTER and one row sweep: residuals -2 -1 0 1 2, hinges -1
  // and 1, fences -3 and 3, -4 and 4: -1 and 1 lie on the hinges and show the middle symbol.
  fill(2, {0, 1, 2, 3, 4}, "five");
  ASSERT_EQ(go("MEDPOLISH 2 TABLE=(1,5) H=1 NOCENTER CODRES \"1234567\""), 0);
  EXPECT_EQ(from("Coded residuals").back(), " 1|54443");
}

TEST_F(MedpolishTest, LargeCodedDisplaysAreRefused) {
  fill(2, std::vector<float>(500, 1.0f), "big");
  fill(3, std::vector<float>(90, 1.0f), "wide");
  struct Case {
    const char* line;
    const char* message;
  };
  session_settings.screen[SCR_WIDTH] = 80;
  const std::vector<Case> cases{
      {"MEDPOLISH 2 TABLE=(100,5) CODRES", "<130> Too many rows. Internal limit=99."},
      {"MEDPOLISH 2 TABLE=(5,100) CODRES", "<130> Too many columns. Internal limit=99."},
      {"MEDPOLISH 3 TABLE=(1,90) CODRES", "<132> Too many columns. Screen width limit."},
  };
  for (const Case& c : cases) {
    work_area.result_ints[1] = -1;
    EXPECT_EQ(go(c.line), 1) << c.line;
    EXPECT_EQ(last_message(), c.message) << c.line;
    EXPECT_EQ(work_area.result_ints[1], -1) << c.line;  // no results after a refused display
  }
}

TEST_F(MedpolishTest, Refusals) {
  fill(2, {1, 2, 3}, "w");
  fill(3, {1, std::numeric_limits<float>::infinity(), 3, 4}, "inf");
  struct Case {
    const char* line;
    const char* message;
  };
  const std::vector<Case> cases{
      {"MEDPOLISH 1", "<137> No table specified."},
      {"MEDPOLISH 1 TABLE=(3,3)", "<131> row x col <> n of TABLE variable."},
      {"MEDPOLISH 1 TABLE=(0,5)", "<131> row x col <> n of TABLE variable."},
      {"MEDPOLISH 1 TABLE=(-3,-4)", "<131> row x col <> n of TABLE variable."},
      {"MEDPOLISH 1 TABLE=(3,4) H=0", "<5> Half_Steps 0 not in range 1 to 2147483647"},
      {"MEDPOLISH 1 TABLE=(3,4) R=0", "<5> RESID= 0 not in range 1 to 100"},
      {"MEDPOLISH 1,2", "Note: Command has been reworked completely!"},
      {"ADDFIT 3 TABLE=(2,2)", "<error> inf(3) holds values that are not finite numbers."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(go(c.line), 1) << c.line;
    const std::string last = io->output.empty() ? "" : io->output.back();
    EXPECT_TRUE(last_message() == c.message || last == c.message) << c.line << ": " << last_message();
  }
  EXPECT_EQ(go("MEDPOLISH 1,2"), 1);
  EXPECT_EQ(last_message(), "<136> Command requires a single table");
}

TEST_F(MedpolishTest, AllValuesEqual) {
  fill(2, {3, 3, 3, 3, 3, 3}, "same");
  ASSERT_EQ(go("MEDPOLISH 2 TABLE=(2,3) H=2147483647 RESID"), 0);
  EXPECT_EQ(work_area.result_reals[4], 3.0f);
  EXPECT_EQ(values(3), std::vector<float>(6, 0.0f));
  ASSERT_EQ(go("ADDFIT 2 TABLE=(2,3)"), 0);
  EXPECT_NEAR(work_area.result_reals[4], 3.0f, 1e-4f);
}

TEST_F(MedpolishTest, OneCellTable) {
  fill(2, {7}, "one");
  ASSERT_EQ(go("MEDPOLISH 2 TABLE=(1,1) COMPVAL CODRES"), 0);
  EXPECT_EQ(work_area.result_reals[4], 7.0f);
  EXPECT_TRUE(message_seen("<83> X or Y has no variance"));  // the plot is only reported
  ASSERT_EQ(go("ADDFIT 2 TABLE=(1,1)"), 0);
  EXPECT_NEAR(work_area.result_reals[4], 7.0f, 1e-4f);
}

TEST_F(MedpolishTest, AddfitFollowsItsSteps) {
  // R: s 2.007238 after 5 iterations; m 8.8259; rows 2.917 -3.8163 0.8993; columns 1.2363
  // -0.8461 -1.5333 1.1432.
  ASSERT_EQ(go("ADDFIT 1 TABLE=(3,4) ROW COL RES"), 0);
  const std::vector<std::string> head{
      "Addfit of 3 x 4 table: v(1) ",
      "[C=4.00 Epsilon=0.0100] Mean abs. residuals 9.75 (initial)",  // 9.75 shows one whole digit
      "             ...    2.01 after 5 iterations.",
  };
  std::vector<std::string> lines = from("Addfit");
  lines.resize(3);
  EXPECT_EQ(lines, head);
  EXPECT_EQ(work_area.result_ints[1], 5);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 0.01f);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 4.0f);
  EXPECT_NEAR(work_area.result_reals[3], 2.007238f, 1e-5f);
  EXPECT_NEAR(work_area.result_reals[4], 8.8259f, 1e-4f);
  expect_near(values(2), {2.917f, -3.8163f, 0.8993f}, 1e-4f);
  expect_near(values(3), {1.2363f, -0.8461f, -1.5333f, 1.1432f}, 1e-4f);
  expect_near(values(4),
              {1.0209f, 0.7542f, -1.9614f, -0.8967f, 0.8365f, 11.1210f, 1.7904f, -1.4763f, -0.1918f, -1.8860f,
               -0.1528f, 2.1317f},
              1e-4f);
  // CENTER: the medians of the effects move into the typical value (R: 9.8736).
  ASSERT_EQ(go("ADDFIT 1 TABLE=(3,4) CENTER"), 0);
  EXPECT_NEAR(work_area.result_reals[4], 9.8736f, 1e-4f);
  // Another cutoff and tolerance (R: s 1.997234 after 19 iterations, m 8.9083).
  ASSERT_EQ(go("ADDFIT 1 TABLE=(3,4) CUTOFF=6 EPSILON=0.001"), 0);
  EXPECT_EQ(work_area.result_ints[1], 19);
  EXPECT_NEAR(work_area.result_reals[3], 1.997234f, 1e-5f);
  EXPECT_NEAR(work_area.result_reals[4], 8.9083f, 1e-4f);
}

TEST_F(MedpolishTest, AddfitStopsAtAnExactFitAndAfterTheIterationLimit) {
  fill(2, {0, 0, 0, 0}, "zero");
  ASSERT_EQ(go("ADDFIT 2 TABLE=(2,2)"), 0);
  EXPECT_EQ(work_area.result_ints[1], 0);  // nothing to fit: no iteration
  EXPECT_TRUE(output_seen("             ...    0.00 after 0 iterations."));
  // A tolerance that no test can meet: the fit ends after the iteration limit.
  ASSERT_EQ(go("ADDFIT 1 TABLE=(3,4) EPSILON=-1"), 0);
  EXPECT_EQ(work_area.result_ints[1], MAX_ADDFIT_ITERATIONS);
  // An additive table ends long before it.
  fill(3, {11, 12, 21, 22, 31, 32}, "sum");
  ASSERT_EQ(go("ADDFIT 3 TABLE=(2,3) RESID"), 0);
  EXPECT_LT(work_area.result_ints[1], MAX_ADDFIT_ITERATIONS);
  for (float e : values(4)) EXPECT_NEAR(e, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kav
