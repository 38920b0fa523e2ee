// CFIT's three target rotations on small configurations stored from work-area variables.
// Expected numbers from R on the same six points (X = C1, Y = C2 below):
//   SCHONEMANN: s <- svd(crossprod(Xc, Yc)); T <- s$u %*% t(s$v), c = sum(diag(t(C) %*% T)) / sum(Xc^2),
//     gamma = my - c t(T) mx, fit = c Xc T + my; L = RSS / sum(Y^2), S = RSS / sum(Yc^2).
//   KAISER: A, B the row-normalised X and Y, P = crossprod(A, B), T = (PP')^-1/2 P by eigen(P %*% t(P)),
//     R = B %*% t(T), fit_i = rowSums(A * R), best = h R, residual = B - best.
//   AHAMVAARA: L = qr.solve(X, Y), M = X L, ICC from the mean squares, r = cor(c(Y), c(M)).
#include "dimensional/cfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"
#include "work_area_values.h"

namespace kav {
namespace {

using testing::parse_command;

// The six points by column: point i is (X1[i], X2[i]) in C1 and (Y1[i], Y2[i]) in C2. Y3 is a
// third dimension for the test with unequal numbers of dimensions.
const std::vector<float> X1{1, 3, -1, 2, 0, -2};
const std::vector<float> X2{2, 1, 0, -2, 3, -1};
const std::vector<float> Y1{1.5f, 2.2f, -0.8f, 3.1f, -1.2f, -1.9f};
const std::vector<float> Y2{1.8f, 2.9f, -0.5f, 0.4f, 2.7f, -2.2f};
const std::vector<float> Y3{0.5f, -1, 2, 0, 1, -0.5f};

// Configurations are built the way a user builds them: variables are filled, then store passes
// them to C1 and C2 with STORE lines. CFIT with RESID or FIT overwrites C1 or C2, so a test that
// needs the input again has to store it again.
class CfitTest : public testing::SessionTest {
 protected:
  static void fill(int v, const std::vector<float>& values) { testing::fill_variable(v, values); }
  bool shown(const std::string& text) const { return testing::written_somewhere(*io, text); }
  // C1 from the variables of c1_list, C2 from those of c2_list.
  static void store(const std::string& c1_list, const std::string& c2_list) {
    // The parsed line is what define_c1 works from, so each parse must come directly before its
    // own command. A failed ASSERT here leaves only this function, not the test that called it.
    parse_command("C1 " + c1_list + " STORE");
    ASSERT_EQ(define_c1(1), 0);
    parse_command("C2 " + c2_list + " STORE VARI");
    ASSERT_EQ(define_c2(1), 0);
  }
  int run(const std::string& line) {
    // Parsing comes before the clearing, so shown sees only what cmd_cfit itself writes.
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return cmd_cfit();
  }
  void SetUp() override {
    SessionTest::SetUp();
    fill(1, X1);
    fill(2, X2);
    fill(3, Y1);
    fill(4, Y2);
    fill(5, Y3);
  }
};

TEST_F(CfitTest, SchonemannOfAConfigurationWithItselfIsTheIdentity) {
  store("1,2", "1,2");
  ASSERT_EQ(run("CFIT SCHO"), 0);
  EXPECT_TRUE(shown("Configuration comparison (target rotation of)"));
  EXPECT_TRUE(shown("Schonemann & Carroll: orthogonal Procrustes (rigid) rotation"));
  EXPECT_NEAR(work_area.result_reals[1], 0.0f, 1e-6f);  // L
  // S is tested through its root, which enlarges rounding: an S of 1e-6 already gives 1e-3. Hence
  // the wider tolerance.
  EXPECT_NEAR(work_area.result_reals[2], 0.0f, 1e-3f);  // S**0.5
  EXPECT_NEAR(work_area.result_reals[3], 1.0f, 1e-6f);  // contraction
  // gamma 0, T the identity: rows "   1    1.000   -0.000" or "0.000".
  bool identity = false;
  for (const auto& l : io->output)
    if (l.rfind("   1    1.000", 0) == 0 && (l.find("0.000") != std::string::npos)) identity = true;
  EXPECT_TRUE(identity);
}

// C2 is 2 X + (1, -3), without rotation. The contraction must come out as 2 and the shift as (1,
// -3), with no loss left.
TEST_F(CfitTest, SchonemannFindsDilationAndShift) {
  std::vector<float> a;
  std::vector<float> b;
  for (std::size_t i = 0; i < X1.size(); ++i) {
    a.push_back(2 * X1[i] + 1);
    b.push_back(2 * X2[i] - 3);
  }
  fill(6, a);
  fill(7, b);
  store("1,2", "6,7");
  ASSERT_EQ(run("CFIT SCHO"), 0);
  EXPECT_NEAR(work_area.result_reals[3], 2.0f, 1e-5f);
  EXPECT_NEAR(work_area.result_reals[1], 0.0f, 1e-6f);
  EXPECT_TRUE(shown("    1.000   -3.000"));
}

TEST_F(CfitTest, SchonemannGeneralFitWithResidualsAndBestFit) {
  store("1,2", "3,4");
  c1_config.kind = 203;
  ASSERT_EQ(run("CFIT SCHO RESID FIT"), 0);
  EXPECT_NEAR(work_area.result_reals[1], 0.096832894f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[2], 0.33231551f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[3], 1.0188629f, 1e-6f);
  EXPECT_TRUE(shown("    0.296    0.154"));  // gamma
  EXPECT_TRUE(shown("   1    0.867    0.499"));
  EXPECT_TRUE(shown("   2   -0.499    0.867"));
  EXPECT_EQ(c1_config.kind, 299);
  EXPECT_EQ(c2_config.kind, 299);
  EXPECT_EQ(c1_config.title.str(), "CFIT resid  :Schoen.&Car");
  EXPECT_EQ(c2_config.title.str(), "CFIT best fit Mat. Schoe");
  // The residual is C2 minus the fit: for point 1 on dimension 1, 1.5 - 0.1619 = 1.3381. The two
  // stored matrices add up to the old C2.
  EXPECT_NEAR(c1_config.at(1, 1), 1.338095238f, 1e-5f);
  EXPECT_NEAR(c1_config.at(6, 2), -0.45428571f, 1e-5f);
  EXPECT_NEAR(c2_config.at(1, 1), 0.16190476f, 1e-5f);
  EXPECT_NEAR(c2_config.at(4, 2), -0.59428571f, 1e-5f);
  EXPECT_TRUE(shown("Residual matrix stored in C1"));
  EXPECT_TRUE(shown("Matrix of best fit stored in C2"));
}

// C1 has two dimensions and C2 three, so the rotation is done in three and the shift has three
// values. Only the first two dimensions are stored, and there fit and residual still add up:
// 2.45693 - 0.65693 = 1.8, the first value of Y2.
TEST_F(CfitTest, TwoAgainstThreeDimensionsFitInThreeAndCopyTwo) {
  store("1,2", "3,4,5");
  ASSERT_EQ(run("CFIT SCHO RESID FIT"), 0);
  EXPECT_NEAR(work_area.result_reals[1], 0.16337984f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[3], 1.0420374f, 1e-6f);
  EXPECT_TRUE(shown("    0.288    0.140    0.336"));
  EXPECT_EQ(c2_config.dimensions, 2);
  EXPECT_NEAR(c2_config.at(1, 1), 0.20091462f, 1e-5f);
  EXPECT_NEAR(c2_config.at(1, 2), 2.45693448f, 1e-5f);
  EXPECT_NEAR(c1_config.at(1, 2), -0.65693448f, 1e-5f);
  EXPECT_NEAR(c1_config.at(6, 1), -0.92845870f, 1e-5f);
}

TEST_F(CfitTest, RefusalsLeaveTheConfigurations) {
  EXPECT_EQ(run("CFIT SCHO"), 1);
  EXPECT_TRUE(shown("No C1 stored."));
  store("1,2", "3,4");
  // Only the recorded number of points is changed, which is enough for the refusal; it is put back
  // before the next check.
  c2_config.points = 5;
  EXPECT_EQ(run("CFIT SCHO FIT"), 1);
  EXPECT_TRUE(shown("<94> N of vars in C1 & C2 do not match"));
  c2_config.points = 6;
  c1_config.at(2, 2) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(run("CFIT KAIS RESID"), 1);
  EXPECT_TRUE(shown("<83> C1 holds coordinates that are not finite numbers."));
  c1_config.at(2, 2) = 1.0f;
  // No method: asked for, and "//" cancels.
  io->input.push_back("//");
  EXPECT_EQ(run("CFIT RESID"), 1);
  EXPECT_TRUE(shown("requires option KAISER SCHONEMANN or AHAMVAARA"));
  // 1.5 is the first value of Y1, so C2 has come through all the refusals above as it was stored.
  EXPECT_FLOAT_EQ(c2_config.at(1, 1), 1.5f);
  EXPECT_EQ(c2_config.dimensions, 2);
  // A configuration without spread.
  fill(6, {1, 1, 1, 1, 1, 1});
  store("6", "3");
  // All points of C1 coincide. The centred sum of squares, by which the contraction is divided,
  // would be 0.
  EXPECT_EQ(run("CFIT SCHO"), 1);
  EXPECT_TRUE(shown("<83> C1 has no spread, SCHONEMANN not done."));
}

TEST_F(CfitTest, KaiserOfAConfigurationWithItself) {
  store("1,2", "1,2");
  ASSERT_EQ(run("CFIT KAIS FIT"), 0);
  EXPECT_TRUE(shown("Procrustes rotation(Kaiser)"));
  EXPECT_TRUE(shown("Fit of variables to new structure (correlations)"));
  EXPECT_TRUE(shown("   1    1.000"));
  EXPECT_FALSE(shown("Trace="));
  for (int i = 1; i <= 6; ++i) {
    // Each point is fitted with its own length restored, so C1 against itself returns the
    // coordinates and not the unit vectors that the rotation works with.
    EXPECT_NEAR(c2_config.at(i, 1), X1[static_cast<std::size_t>(i - 1)], 1e-5f);
    EXPECT_NEAR(c2_config.at(i, 2), X2[static_cast<std::size_t>(i - 1)], 1e-5f);
  }
  EXPECT_EQ(c2_config.kind, 209);
  EXPECT_EQ(c2_config.title.str(), "CFIT best fit Mat. Kaise");
  int ones = 0;
  for (const auto& l : io->output)
    for (std::size_t at = l.find("    1.000"); at != std::string::npos; at = l.find("    1.000", at + 1))
      ++ones;
  // Six fits of 1.000 and two diagonal elements make at least 8; more are allowed, as other output
  // may hold the same text.
  EXPECT_GE(ones, 6 + 2);  // every fit and the diagonal of T
}

TEST_F(CfitTest, KaiserRotationAgreesWithTheInverseRootOfPPt) {
  store("1,2", "3,4");
  // This switch brings out the Trace line, which the test above finds absent without it.
  session_settings.switch_words[4].at(2) = 'O';
  ASSERT_EQ(run("CFIT KAIS RESID FIT"), 0);
  EXPECT_TRUE(shown("   1    0.901    0.433"));
  EXPECT_TRUE(shown("   2   -0.433    0.901"));
  EXPECT_TRUE(shown("Trace=       19.12;      100.00 extracted from     2roots"));
  // Fit of point 1: its normalised row of C1 (0.4472, 0.8944) times the rotated normalised row of
  // C2 (0.9098, 0.4150) is 0.4069 + 0.3712 = 0.778.
  EXPECT_TRUE(shown("    0.778"));
  EXPECT_TRUE(shown("    0.988"));
  EXPECT_NEAR(c2_config.at(1, 1), 2.131644529f, 1e-5f);
  EXPECT_NEAR(c2_config.at(5, 2), 2.95334974f, 1e-5f);
  // The KAISER residual is taken from the normalised C2 and not from the stored one. Point 1 has
  // 1.5 / 2.3431 = 0.6402, and 0.6402 - 2.1316 = -1.4915, so fit and residual do not add up to C2
  // as they do for SCHONEMANN.
  EXPECT_NEAR(c1_config.at(1, 1), -1.491460129f, 1e-5f);
  EXPECT_NEAR(c1_config.at(6, 2), 0.40312266f, 1e-5f);
}

TEST_F(CfitTest, KaiserRefusesAPointOfLengthZero) {
  // Point 2 is the origin in both variables. KAISER divides each row by its length, which is 0
  // here.
  fill(6, {1, 0, 1, 1, 1, 1});
  fill(7, {1, 0, 2, 1, 3, 1});
  store("6,7", "3,4");
  EXPECT_EQ(run("CFIT KAIS RESID"), 1);
  EXPECT_TRUE(shown("<83> Point 2 of C1 has length 0, KAISER not done."));
  EXPECT_FLOAT_EQ(c1_config.at(1, 2), 1.0f);
}

TEST_F(CfitTest, AhamvaaraIsExactForALinearTransformOfC1) {
  // C2 = C1 M with M = (1 -0.3 / 0.5 2).
  std::vector<float> a;
  std::vector<float> b;
  for (std::size_t i = 0; i < X1.size(); ++i) {
    a.push_back(X1[i] + 0.5f * X2[i]);
    b.push_back(-0.3f * X1[i] + 2 * X2[i]);
  }
  fill(6, a);
  fill(7, b);
  store("1,2", "6,7");
  // FULL without an open print file brings only a notice; the line goes on and returns 0.
  ASSERT_EQ(run("CFIT AHAM FULL FIT"), 0);
  EXPECT_TRUE(shown(">>> FULL igored, no print file open"));
  EXPECT_TRUE(shown("Intraclass correlation=       1.000"));
  EXPECT_TRUE(shown("Product-moment correlation=   1.000"));
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 1.0f);
  EXPECT_NEAR(work_area.result_reals[2], 1.0f, 1e-6f);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(c2_config.at(i, 2), b[static_cast<std::size_t>(i - 1)], 1e-5f);
}

TEST_F(CfitTest, AhamvaaraGeneralFit) {
  store("1,2", "3,4");
  ASSERT_EQ(run("CFIT AHAM RESID"), 0);
  EXPECT_TRUE(shown("Correlations between factors"));
  // The printed rows are those of L scaled to length 1: (1.0432, 0.7381) / 1.2779 = (0.816,
  // 0.578). The factor correlation below is the product of the two scaled rows, -0.318 + 0.532 =
  // 0.214.
  EXPECT_TRUE(shown("   1    0.816    0.578"));
  EXPECT_TRUE(shown("   2   -0.389    0.921"));
  EXPECT_TRUE(shown("   1    1.000    0.214"));
  EXPECT_NEAR(work_area.result_reals[1], 0.9722926f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[2], 0.97182285f, 1e-6f);
  // AHAMVAARA stores the fit minus C2, the opposite sign to SCHONEMANN: 0.42955 - 1.5 = -1.07045.
  EXPECT_NEAR(c1_config.at(1, 1), -1.07045455f, 1e-5f);
  EXPECT_NEAR(c1_config.at(5, 2), -0.5232954545f, 1e-5f);
  EXPECT_EQ(c1_config.title.str(), "CFIT resid  :Ahamvaara  ");
}

TEST_F(CfitTest, AhamvaaraRefusesASingularCrossProduct) {
  // The second column of C1 is twice the first, so the cross-product matrix has no inverse. The
  // last check finds 2 * 3 = 6 still at point 2, which shows C1 unchanged.
  std::vector<float> a;
  for (float v : X1) a.push_back(2 * v);
  fill(6, a);
  store("1,6", "3,4");
  EXPECT_EQ(run("CFIT AHAM RESID"), 1);
  EXPECT_TRUE(shown("<85> Matrix inversion not possible."));
  EXPECT_FLOAT_EQ(c1_config.at(2, 2), 6.0f);
}

TEST_F(CfitTest, MatrixPrinterAlignsTheColumnNumbers) {
  // The values lie row by row, so -2.25 is element (1, 2). Row numbers take four columns and
  // values nine with three decimals; the heading starts with five blanks.
  const std::vector<float> a{1.5f, -2.25f, 0.0f, 10.0f};
  io->output.clear();
  ASSERT_EQ(print_cfit_matrix(a, 2, 2, 2, 1), 0);
  ASSERT_EQ(io->output.size(), 3u);
  EXPECT_EQ(io->output[0], std::string(5, ' ') + "        1" + "        2");
  EXPECT_EQ(io->output[1], "   1    1.500   -2.250");
  EXPECT_EQ(io->output[2], "   2    0.000   10.000");
}

}  // namespace
}  // namespace kav
