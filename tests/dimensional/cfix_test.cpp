// CFIX on small MATRIX areas. Expected numbers: the identity cases by hand; the principal-axis
// case from R's eigen() of the 3 x 3 correlation matrix (1 .5 .3 / .5 1 .2 / .3 .2 1): values
// 1.683908632 0.828930841 0.487160526, loadings A = V sqrt(d) of the first two, R - A A'.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// Runs cmd_cfix on a MATRIX and a C1 that each test fills by hand, then compares the printed lines
// and the stored records with known numbers. The helpers write the global records matrix_area and
// c1_config, and run parses one command line and executes it. Results come back in three places:
// the session's output and message lines, c2_config when CONFIG is given, and matrix_area when
// RESID is given. Several runs in one test therefore build on what the earlier ones left in those
// records.
class CfixTest : public testing::SessionTest {
 protected:
  bool shown(const std::string& text) const { return testing::written_somewhere(*io, text); }
  // The rows must form a square: n is the row count and is also used as the column count of every
  // row. Indices in the area and its labels start at 1.
  static void set_matrix(const std::vector<std::vector<float>>& rows) {
    const int n = static_cast<int>(rows.size());
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j)
        matrix_area.at(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      matrix_area.row_labels[static_cast<std::size_t>(i)] = Text<8>("VAR" + std::to_string(i));
    }
    matrix_area.order = n;
    matrix_area.cases = 20;
    matrix_area.kind = 101;
    // The text fills all 24 characters. Its last one, S, is what matrix_area.type reads back as,
    // so the padding before it must keep its length.
    matrix_area.set_title_and_type(Text<24>("Pearson corr.          S"));
    renew_matrix_stamp();
  }
  // The outer vector runs over dimensions, so columns[d][k] is point k + 1 on dimension d + 1. The
  // first column sets the point count for all.
  static void set_c1(const std::vector<std::vector<float>>& columns, int kind) {
    c1_config.points = static_cast<int>(columns[0].size());
    c1_config.dimensions = static_cast<int>(columns.size());
    c1_config.kind = kind;
    c1_config.title = Text<24>("Princ components");
    for (std::size_t d = 0; d < columns.size(); ++d)
      for (std::size_t k = 0; k < columns[d].size(); ++k)
        c1_config.at(static_cast<int>(k) + 1, static_cast<int>(d) + 1) = columns[d][k];
  }
  int run(const std::string& line) {
    parse_command(line);
    // Clearing after the parse leaves only what cmd_cfix itself writes, so no text of an earlier
    // run can satisfy a check.
    io->output.clear();
    io->messages.clear();
    return cmd_cfix();
  }
};

TEST_F(CfixTest, UnitVectorsOnTheIdentityExplainAQuarterEach) {
  set_matrix({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  set_c1({{1, 0, 0, 0}, {0, 1, 0, 0}}, 202);
  ASSERT_EQ(run("CFIX"), 0);
  EXPECT_TRUE(shown("Fit of the    2 dimensional C1 :Princ components"));
  EXPECT_TRUE(shown("                to MATRIX:Pearson corr.          S"));
  EXPECT_TRUE(shown("% of variance explained by each factor"));
  // Each unit vector takes 1 of the trace 4, hence 25%. The bar follows the cumulative value, one
  // mark for 5%: 5 marks, then 10.
  EXPECT_TRUE(shown("#   1 :   25.000%  25.000%cum |#####"));
  EXPECT_TRUE(shown("#   2 :   25.000%  50.000%cum |##########"));
  EXPECT_TRUE(shown("Factor pattern (last column = communality)"));
  // The communality is the row's sum of squared loadings, 1 for VAR1 and 0 for VAR4, which neither
  // vector touches.
  EXPECT_TRUE(shown("VAR1        1.000    0.000 |    1.000"));
  EXPECT_TRUE(shown("VAR2        0.000    1.000 |    1.000"));
  EXPECT_TRUE(shown("VAR4        0.000    0.000 |    0.000"));
  EXPECT_FALSE(shown("C2 stored"));
}

TEST_F(CfixTest, PrincipalAxisLoadingsReproduceThemselves) {
  set_matrix({{1, 0.5f, 0.3f}, {0.5f, 1, 0.2f}, {0.3f, 0.2f, 1}});
  set_c1({{-0.839007499f, -0.788445710f, -0.598605388f}, {-0.174510887f, -0.415083344f, 0.791317009f}}, 202);
  ASSERT_EQ(run("CFIX CONFIG RESID"), 0);
  // Explained share is the eigenvalue over the trace: 1.683908632 / 3 = 56.130%, and with
  // 0.828930841 added 83.761%.
  EXPECT_TRUE(shown("#   1 :   56.130%  56.130%cum |###########"));
  EXPECT_TRUE(shown("#   2 :   27.631%  83.761%cum |################"));
  // With CONFIG the loadings go to C2 instead of being printed.
  EXPECT_FALSE(shown("Factor pattern"));
  EXPECT_TRUE(shown("C2 stored"));
  EXPECT_TRUE(shown("Residual MATRIX stored"));
  EXPECT_EQ(c2_config.points, 3);
  EXPECT_EQ(c2_config.dimensions, 2);
  EXPECT_EQ(c2_config.kind, 202);
  EXPECT_EQ(c2_config.title.str(), "CFIX Princ components   ");
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 2; ++d) EXPECT_NEAR(c2_config.at(i, d), c1_config.at(i, d), 1e-5f) << i << "," << d;
  // The residual is R - A A': 1 - 0.839008² - 0.174511² = 0.265612 on the diagonal, and 0.5 -
  // 0.733948 = -0.233948 at (1, 2).
  EXPECT_NEAR(matrix_area.at(1, 1), 0.2656123662f, 1e-5f);
  EXPECT_NEAR(matrix_area.at(1, 2), -0.2339484263f, 1e-5f);
  EXPECT_NEAR(matrix_area.at(3, 3), 0.0154889809f, 1e-5f);
  EXPECT_EQ(matrix_area.title_and_type().str(), " Resid.matrix(CFIX)     ");
  EXPECT_EQ(matrix_area.type, ' ');
  EXPECT_EQ(matrix_area.kind, 101);
  EXPECT_EQ(matrix_area.cases, 20);
}

// The refusals are met in the order of the checks: MATRIX, C1, equal length, then the fit. Each
// step supplies just what the previous run lacked.
TEST_F(CfixTest, RefusalsChangeNothing) {
  EXPECT_EQ(run("CFIX"), 1);
  EXPECT_TRUE(shown("<43> No MATRIX stored"));
  set_matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_EQ(run("CFIX"), 1);
  EXPECT_TRUE(shown("<43> No C1 stored"));
  set_c1({{1, 0, 0, 0}}, 202);
  EXPECT_EQ(run("CFIX"), 1);
  EXPECT_TRUE(shown("<86> C1/MATRIX length do not conform"));
  EXPECT_TRUE(shown(">>> # of elements in MATRIX=   3"));
  EXPECT_TRUE(shown(">>> # of variables in C1=   4"));
  // The second dimension repeats the first: nothing left to fit.
  set_c1({{1, 0, 0}, {1, 0, 0}}, 202);
  EXPECT_EQ(run("CFIX CONFIG RESID"), 1);
  EXPECT_TRUE(shown("<87) Zero sum in dim#   2 cannot CFIX"));
  // Dimension 1 had already been fitted when dimension 2 failed, so an unchanged 1 shows that
  // residuals reach matrix_area only after every dimension has passed.
  EXPECT_FLOAT_EQ(matrix_area.at(1, 1), 1.0f);
  EXPECT_EQ(c2_config.points, 0);
  // A negative weighted sum has no square root: refused the same way.
  set_matrix({{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // The weighted sum here is the matrix element (1, 1), that is -1.
  set_c1({{1, 0, 0}}, 202);
  EXPECT_EQ(run("CFIX RESID"), 1);
  EXPECT_TRUE(shown("<87) Zero sum in dim#   1 cannot CFIX"));
  EXPECT_FLOAT_EQ(matrix_area.at(1, 1), -1.0f);
  EXPECT_EQ(matrix_area.type, 'S');
  c1_config.at(2, 1) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(run("CFIX"), 1);
  EXPECT_TRUE(shown("not finite"));
}

}  // namespace
}  // namespace kav
