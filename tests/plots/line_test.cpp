// LINE's methods, LOWESS and REGRESS. Expected values: the thirds and half slopes by hand from
// the splitting rules; least squares with R (lm, cor, summary(lm)$sigma); LAV as the least sum
// over the lines through two points; LOWESS and REGRESS with R lines that follow their steps
// (lowess() and MASS::rlm differ on purpose).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "plots/line_fits.h"
#include "plots/plot_commands.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/command_fixture.h"

namespace kav {
namespace {

using testing::AnalysisCommandTest;

class LineTest : public AnalysisCommandTest {
 protected:
  int line(std::string_view text) {
    return run(text, [] { return dispatch_plot_commands(3, 0); });
  }
  int lowess(std::string_view text) {
    return run(text, [] { return dispatch_plot_commands(4, 0); });
  }
  int regress(std::string_view text) { return run(text, cmd_regress); }
  static std::vector<float> stored(int v) {
    std::vector<float> out;
    for (int c = 1; c <= get_var_attribute(v, 2); ++c) out.push_back(work_area.x(v, c));
    return out;
  }
  bool wrote(std::string_view text) const {
    for (const std::string& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static std::vector<float> range(int from, int to) {
    std::vector<float> v;
    for (int i = from; i <= to; ++i) v.push_back(static_cast<float>(i));
    return v;
  }
};

TEST_F(LineTest, ResistantLineThirds) {
  struct Case {
    std::vector<float> x;
    int code;
    int left;
    int middle;
    int right;
  };
  const std::vector<Case> cases{
      {range(1, 6), LINE_SPLIT_TOO_UNEVEN, 0, 0, 0},  // 2-2-2
      {range(1, 7), 0, 2, 3, 2},
      {range(1, 9), 0, 3, 3, 3},
      {{1, 1, 1, 1, 1, 1, 2, 3, 4}, 0, 6, 0, 3},  // no x below the median value
      {{1, 2, 3, 4, 5, 6, 7, 7, 7, 7}, 0, 3, 3, 4},
      {{5, 5, 5, 5, 5, 5, 5}, LINE_ALL_X_EQUAL, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> y;
    for (float v : c.x) y.push_back(3 * v - 2);
    ResistantFit fit;
    ASSERT_EQ(fit_resistant_line(1, c.x, y, 50, 0.001f, false, fit), 0);
    EXPECT_EQ(fit.code, c.code) << c.x.size();
    if (c.code != 0) continue;
    EXPECT_EQ(fit.left, c.left) << c.x.size();
    EXPECT_EQ(fit.middle, c.middle) << c.x.size();
    EXPECT_EQ(fit.right, c.right) << c.x.size();
    EXPECT_NEAR(fit.b, 3.0f, 1e-5f);
    EXPECT_NEAR(fit.a, -2.0f, 1e-5f);
  }
  ResistantFit fit;
  EXPECT_EQ(fit_resistant_line(1, range(1, 5), range(1, 5), 50, 0.001f, false, fit), 1);
  EXPECT_TRUE(message_is("<83> Not enough cases for resistant line."));
}

TEST_F(LineTest, ResistantLineCommand) {
  make_var(1, range(1, 9));
  std::vector<float> y;
  for (int i = 1; i <= 9; ++i) y.push_back(3.0f * i - 2.0f);
  make_var(2, y);
  ASSERT_EQ(line("LINE 1,2 RESIDUAL"), 0);
  EXPECT_TRUE(wrote("Resistant line (median of thirds): V00002 = 3.00 * V00001 - 2.00"));
  EXPECT_TRUE(wrote("Half-slope-ratio 1.00 (HSR1 1.00)"));
  EXPECT_TRUE(wrote(">>> Linear fit is appropriate"));
  // 8 of 9 cases in the concordant quadrants, the median case counts 0.5: sin(pi (8.5/9 - 0.5)).
  EXPECT_TRUE(wrote("Fit = 1.00 Resistant correlation = 0.98"));
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 3.0f);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], -2.0f);
  EXPECT_EQ(work_area.result_ints[1], 3);
  EXPECT_EQ(work_area.labels[3].view().substr(0, 8), "Residual");
  EXPECT_EQ(std::string(work_area.descriptors[3].view()).substr(0, 32), "Resistant line V00001 on V00002 ");
  // Constant y: no H-spread, the fit value -1.0E6.
  make_var(3, std::vector<float>(9, 4.0f));
  ASSERT_EQ(line("LINE 1,3"), 0);
  EXPECT_TRUE(wrote("Fit cannot be computed."));
  EXPECT_FLOAT_EQ(work_area.result_reals[5], -1.0e6f);
  // SET YVAR=2 with one variable listed.
  session_settings.y_variable = 2;
  ASSERT_EQ(line("LINE 1 LSQ"), 0);
  EXPECT_EQ(work_area.result_ints[3], 2);
  session_settings.y_variable = 0;
  make_var(4, {1, 2, 3});
  make_var(5, {1, 2, 4});
  EXPECT_EQ(line("LINE 4,5"), 1);
  EXPECT_TRUE(message_is("<83> Number of cases too small."));
}

// Near the ends of the float range the resistant line is computed in double. y = (x - shift) c
// with c = 1.5 2^125 (every y a float): the outer thirds' medians differ by 6c = 3.8e38, past the
// float range, and the line is y = c x - shift c exactly (by hand: slope 6c / 6, residuals 0).
// With shift 6 the intercept -6c = -3.8e38 lies past the range and is said as Overflow; the
// fitted values and residuals (0) are floats and are stored.
TEST_F(LineTest, ResistantLineNearTheEndsOfTheFloatRange) {
  const double c = 1.5 * std::ldexp(1.0, 125);
  struct Case {
    int shift;
    std::string equation;
  };
  const std::vector<Case> cases{
      {0, "Resistant line (median of thirds): V00002 =      0.6380E+38 * V00001 + 0.00"},
      {6, "Resistant line (median of thirds): V00002 =      0.6380E+38 * V00001 - Overflow"},
  };
  for (const Case& k : cases) {
    std::vector<float> x;
    std::vector<float> y;
    for (int i = -4; i <= 4; ++i) {
      x.push_back(static_cast<float>(i + k.shift));
      y.push_back(static_cast<float>(i * c));
    }
    ResistantFit fit;
    ASSERT_EQ(fit_resistant_line(1, x, y, 50, 0.001f, false, fit), 0);
    EXPECT_EQ(fit.b, c) << k.shift;
    EXPECT_EQ(fit.a, -k.shift * c) << k.shift;
    EXPECT_EQ(fit.hsr, 1.0) << k.shift;
    make_var(1, x);
    make_var(2, y);
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(line("LINE 1,2 RESIDUAL=3 FITTED=4"), 0) << k.shift;
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO)) << k.shift;
    EXPECT_TRUE(wrote(k.equation)) << k.shift;
    EXPECT_TRUE(wrote("Half-slope-ratio 1.00 (HSR1 1.00)")) << k.shift;
    EXPECT_TRUE(wrote("Fit = 1.00 Resistant correlation = 0.98")) << k.shift;
    EXPECT_EQ(stored(3), std::vector<float>(9, 0.0f)) << k.shift;
    EXPECT_EQ(stored(4), y) << k.shift;
  }
}

TEST_F(LineTest, TukeyLsqAndLav) {
  make_var(1, range(1, 9));
  std::vector<float> y;
  for (int i = 1; i <= 9; ++i) y.push_back(3.0f * i - 2.0f);
  make_var(2, y);
  // q1 2, q2 3.5, q3 6.5, q4 8: step 1 finds db = 3, step 2 db = 0.
  ASSERT_EQ(line("LINE 1,2 TUKEY"), 0);
  EXPECT_TRUE(wrote("Legend: Step,Slope,(slope improve),intercept"));
  ASSERT_EQ(line("LINE 1,2 TUKEY SHORT"), 0);
  EXPECT_FALSE(wrote("Legend:"));
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 3.0f);
  make_var(3, {1, 1, 1, 1, 1, 1, 1, 1, 2});
  EXPECT_EQ(line("LINE 3,2 TUKEY"), 1);  // q4 = q1
  EXPECT_TRUE(message_is("<83> x spread too small for a Tukey line."));

  make_var(4, {1, 2, 3, 4});
  make_var(5, {1, 2, 2, 4});
  ASSERT_EQ(line("LINE 4,5 LSQ"), 0);  // R: lm b 0.9 a 0, cor 0.9234, sigma 0.5916
  EXPECT_NEAR(work_area.result_reals[1], 0.9f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[2], 0.0f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[3], 0.92338f, 1e-5f);
  EXPECT_NEAR(work_area.result_reals[4], 0.59161f, 1e-5f);
  ASSERT_EQ(line("LINE 4,5 LSQ2"), 0);  // R: lm(I(y - 2) ~ 0 + I(x - 2.5))
  EXPECT_NEAR(work_area.result_reals[2], -0.25f, 1e-6f);
  ASSERT_EQ(line("LINE 4,5 LSQO"), 0);  // sign(r) sd(y) / sd(x) = 0.97468
  EXPECT_NEAR(work_area.result_reals[1], 0.97468f, 1e-5f);
  make_var(6, {2, 2, 2, 2});
  EXPECT_EQ(line("LINE 6,5 LSQ"), 1);
  EXPECT_TRUE(message_is("<83> All x-values equal. No line possible."));

  // y = 1..6, 30: the line through (1,1) and (2,2) leaves 23 to the last case.
  make_var(7, range(1, 7));
  make_var(8, {1, 2, 3, 4, 5, 6, 30});
  ASSERT_EQ(line("LINE 7,8 LAV"), 0);
  EXPECT_NEAR(work_area.result_reals[1], 1.0f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[2], 0.0f, 1e-6f);
  EXPECT_NEAR(work_area.result_reals[3], 23.0f, 1e-5f);
}

TEST_F(LineTest, ResidualSharpness) {
  ASSERT_EQ(report_residual_sharpness(1, 8, {1, -2, 3, -4}), 0);
  EXPECT_TRUE(wrote("Residuals: Sharpness (overall,-1,-2): 2.50, 1.50, 1.00"));
  ASSERT_EQ(report_residual_sharpness(1, 8, {0, 0, 0, 0}), 0);
  EXPECT_TRUE(message_is("<83> X or Y has no variance"));
}

TEST_F(LineTest, Lowess) {
  make_var(1, range(1, 10));
  make_var(2, {1, 3, 2, 5, 4, 6, 20, 8, 9, 10});
  ASSERT_EQ(lowess("LOWESS 1,2 F=0.5 NOPLOT"), 0);
  const std::vector<float> robust{1, 2.12f, 3.17f, 3.83f, 4.82f, 6, 7, 8, 9, 10};
  const std::vector<float> smooth = stored(3);
  ASSERT_EQ(smooth.size(), robust.size());
  for (std::size_t i = 0; i < robust.size(); ++i) EXPECT_NEAR(smooth[i], robust[i], 0.005f) << i;
  EXPECT_EQ(work_area.labels[3].view().substr(0, 8), "LOW00002");
  EXPECT_EQ(std::string(work_area.descriptors[3].view()), "Lowess of V00001 on V00002    (f=0.50)   Robust ");
  ASSERT_EQ(lowess("LOWESS 1,2 F=0.5 NOROBUST NOPLOT"), 0);
  const std::vector<float> plain = stored(4);
  EXPECT_NEAR(plain[5], 9.51f, 0.005f);
  EXPECT_NEAR(plain[6], 12.38f, 0.005f);
  EXPECT_NEAR(plain[7], 11.81f, 0.005f);
  // n F < 2: every strip is its case alone.
  EXPECT_EQ(lowess("LOWESS 1,2 F=0.1 NOPLOT"), 1);
  bool constant = false;
  for (const std::string& m : io->messages)
    constant = constant || m == "<83> x is constant in a strip. Change F=";
  EXPECT_TRUE(constant);
  EXPECT_EQ(get_var_attribute(5, 2), 0);
}

TEST_F(LineTest, Regress) {
  make_var(1, range(1, 10));
  make_var(2, {2, 1, 4, 3, 6, 5, 8, 7, 10, 30});
  make_var(3, {3.1f, 4.2f, 6.8f, 7.1f, 9.9f, 10.2f, 13.5f, 13.9f, 16.2f, 40});
  ASSERT_EQ(regress("REGRESS 1,2 Y=3"), 0);
  EXPECT_NEAR(work_area.result_reals[2], 0.93f, 0.005f);
  EXPECT_NEAR(work_area.result_reals[3], 5.37f, 0.005f);
  EXPECT_FLOAT_EQ(work_area.result_reals[4], 4.0f);
  EXPECT_NEAR(work_area.result_reals[5], 0.85f, 0.005f);
  // Weights 1: least squares, R coef(lm(y ~ x1 + x2)) 1.0644 0.5487 1.1063.
  ASSERT_EQ(regress("REGRESS 1,2 Y=3 CUTOFF=1E6 BCOEFFS"), 0);
  const std::vector<float> b = stored(4);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_NEAR(b[0], 1.06436f, 1e-4f);
  EXPECT_NEAR(b[1], 0.54868f, 1e-4f);
  EXPECT_NEAR(b[2], 1.10630f, 1e-4f);
  EXPECT_FLOAT_EQ(work_area.result_reals[4], 2.0f);
  ASSERT_EQ(regress("REGRESS 3,1,2 NOCONSTANT CUTOFF=1E6 BCOEFFS=4"), 0);  // R: 0.7458 1.0769
  EXPECT_NEAR(work_area.x(4, 1), 0.74581f, 1e-4f);
  EXPECT_NEAR(work_area.x(4, 2), 1.07689f, 1e-4f);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 0.0f);
  EXPECT_EQ(regress("REGRESS 1,2,1 Y=3"), 1);
  EXPECT_TRUE(message_is("<128> Bad variable list for REGRESS"));
  make_var(5, std::vector<float>(10, 0.0f));
  ASSERT_EQ(regress("REGRESS 1,2 Y=5"), 0);  // all-0 data: converged at once, coefficients 0
  EXPECT_TRUE(wrote("Fit cannot be computed."));
}

}  // namespace
}  // namespace kav
