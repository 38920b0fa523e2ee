// The running smoothers and the SMOOTH command. Expected series were worked out by hand from the
// smoothers' definitions, or with R: runmed(x, k, endrule = "keep") away from the ends, and
// smooth(x, "3") / smooth(x, "3R").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/plot_commands.h"
#include "plots/smooth_kernel.h"
#include "records/work_area.h"
#include "support/command_fixture.h"

namespace kav {
namespace {

using testing::AnalysisCommandTest;

class SmoothTest : public AnalysisCommandTest {
 protected:
  static SmoothSeries series(const std::vector<float>& values) {
    SmoothSeries s;
    s.n = static_cast<int>(values.size());
    for (int i = 1; i <= s.n; ++i) s.v[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i - 1)];
    s.lastv = s.v[static_cast<std::size_t>(s.n)];
    return s;
  }
  static std::vector<float> values(const SmoothSeries& s) { return {s.v.begin() + 1, s.v.begin() + 1 + s.n}; }
  static std::vector<float> stored(int v) {
    std::vector<float> out;
    for (int c = 1; c <= get_var_attribute(v, 2); ++c) out.push_back(work_area.x(v, c));
    return out;
  }
};

TEST_F(SmoothTest, RunningMediansOfThree) {
  struct Case {
    std::vector<float> in;
    int local;
    std::vector<float> out;
  };
  const std::vector<Case> cases{
      {{1, 5, 2, 8, 3}, 0, {1, 2, 5, 3, 3}},  // R: smooth(x, "3") before its end rule
      // Local variant at 3: medians 6, med(5, 7.5, 9) = 7.5 and med(6, 8, 9) = 8 give 7.5.
      {{0, 5, 9, 6, 2}, 0, {0, 5, 6, 6, 2}},
      {{0, 5, 9, 6, 2}, 1, {0, 5, 7.5f, 6, 2}},
  };
  for (const Case& c : cases) {
    SmoothSeries s = series(c.in);
    s.local = c.local;
    running_median_3(s);
    EXPECT_EQ(values(s), c.out);
  }
  SmoothSeries s = series({1, 5, 2, 8, 3});
  EXPECT_TRUE(repeated_median_3(s));
  EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 3, 3}));
  EXPECT_FLOAT_EQ(s.d, 9.0f);  // |5 - 2| + |2 - 3| + |8 - 3| against the input
}

TEST_F(SmoothTest, HanningSplittingAndTheEndRule) {
  struct Case {
    std::vector<float> in;
    int span;
    std::vector<float> out;
  };
  const std::vector<Case> cases{
      {{0, 0, 4, 0, 0}, 3, {0, 1, 2, 1, 0}},
      {{0, 0, 0, 8, 0, 0, 0}, 5, {0, 0, 1, 4, 1, 0, 0}},
      {{0, 0, 0, 0, 16, 0, 0, 0, 0}, 7, {0, 0, 2, 2, 4, 2, 2, 0, 0}},
      {{0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0}, 9, {0, 0, 0, 2, 3, 2, 3, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SmoothSeries s = series(c.in);
    ASSERT_EQ(hanning(s, c.span), 0);
    EXPECT_EQ(values(s), c.out) << "span " << c.span;
  }
  // K's span-7 windows at positions 4 and n - 3 need seven values.
  SmoothSeries short_series = series({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(hanning(short_series, 9), 1);
  EXPECT_TRUE(message_is("<83> Sequence too short, cannot smooth"));
  EXPECT_EQ(values(short_series), (std::vector<float>{1, 2, 3, 4, 5, 6}));

  SmoothSeries peak = series({1, 2, 9, 9, 2, 1});
  split_plateaus(peak);
  EXPECT_EQ(values(peak), (std::vector<float>{1, 2, 4, 4, 2, 1}));
  SmoothSeries rising = series({1, 2, 2, 3, 4});
  split_plateaus(rising);
  EXPECT_EQ(values(rising), (std::vector<float>{1, 2, 2, 3, 4}));

  // v(1) = med(5, 1, 3 - 6) = 1; v(5) = med(9, 4, 12 - 6) = 6.
  struct EndCase {
    int mode;
    int always;
    std::vector<float> out;
  };
  const std::vector<EndCase> ends{
      {END_RULE_APPLY, 0, {1, 1, 3, 4, 6}},
      {END_RULE_IF_ALWAYS, 0, {5, 1, 3, 4, 9}},
      {END_RULE_IF_ALWAYS, 1, {1, 1, 3, 4, 6}},
      {END_RULE_NEVER, 1, {5, 1, 3, 4, 9}},
  };
  for (const EndCase& e : ends) {
    SmoothSeries s = series({5, 1, 3, 4, 9});
    s.always = e.always;
    apply_end_rule(s, e.mode);
    EXPECT_EQ(values(s), e.out) << "mode " << e.mode << " always " << e.always;
  }
}

TEST_F(SmoothTest, WindowStatistics) {
  std::vector<float> w{10, 3, 1, 2};
  EXPECT_FLOAT_EQ(window_statistic(WINDOW_MEDIAN, w.data(), 4), 2.5f);
  w = {10, 3, 1, 2};
  EXPECT_FLOAT_EQ(window_statistic(WINDOW_LOW_MEDIAN, w.data(), 4), 2.0f);
  w = {10, 3, 1, 2};
  EXPECT_FLOAT_EQ(window_statistic(WINDOW_HIGH_MEDIAN, w.data(), 4), 3.0f);
  w = {10, 3, 1, 2};
  EXPECT_FLOAT_EQ(window_statistic(WINDOW_MEAN, w.data(), 4), 4.0f);
}

TEST_F(SmoothTest, OddSpansAgreeWithRunningMediansAwayFromTheEnds) {
  const std::vector<float> x{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4};
  struct Case {
    char span;
    std::vector<float> r;  // R: runmed(x, k, endrule = "keep")
  };
  const std::vector<Case> cases{
      {'5', {3, 1, 3, 4, 4, 5, 5, 5, 5, 5, 5, 7, 8, 8, 7, 3, 3, 3, 8, 4}},
      {'7', {3, 1, 4, 3, 4, 5, 5, 5, 5, 5, 6, 7, 7, 7, 7, 7, 4, 3, 8, 4}},
      {'9', {3, 1, 4, 1, 4, 4, 5, 5, 5, 6, 6, 6, 5, 5, 7, 7, 2, 3, 8, 4}},
  };
  for (const Case& c : cases) {
    SmoothSeries s = series(x);
    ASSERT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, c.span), 0);
    const int h = (c.span - '0') / 2;
    for (int i = h + 1; i <= 20 - h; ++i)
      EXPECT_EQ(s.v[static_cast<std::size_t>(i)], c.r[static_cast<std::size_t>(i - 1)])
          << c.span << " at " << i;
  }
  // The end windows of span 9: w(2) = med(3, 1, 4) = 3, w(3) = med(3, 1, 4, 1, 5) = 3,
  // w(4) = med(3, 1, 4, 1, 5, 9, 2) = 3.
  SmoothSeries s = series(x);
  ASSERT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, '9'), 0);
  EXPECT_EQ(s.v[2], 3.0f);
  EXPECT_EQ(s.v[3], 3.0f);
  EXPECT_EQ(s.v[4], 3.0f);
}

TEST_F(SmoothTest, EvenSpansMoveHalfAPosition) {
  // Span 4 on 1..8: the medians i + 1.5 at the upper middle, 1.5 and 7.5 at the ends, and the
  // last value before the step as a ninth.
  SmoothSeries s = series({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, '4'), 0);
  EXPECT_EQ(values(s), (std::vector<float>{1, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8}));
  EXPECT_EQ(s.evenshift, 1);
  // Then span 2 re-centres: pair means at the lower position, back to 8 values.
  s.lastv = s.v[9];
  ASSERT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, '2'), 0);
  EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 7.75f}));
  EXPECT_EQ(s.evenshift, 0);

  // Span 12 (the reference character) on 1..12: every window of consecutive integers has its
  // median half a position up, positions 6 and n - 4 from windows of ten values.
  std::vector<float> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(static_cast<float>(i));
  SmoothSeries t = series(twelve);
  ASSERT_EQ(run_smoother_by_mode(t, WINDOW_MEDIAN, '#'), 0);
  std::vector<float> expected{1};
  for (int i = 1; i <= 11; ++i) expected.push_back(static_cast<float>(i) + 0.5f);
  expected.push_back(12);
  EXPECT_EQ(values(t), expected);

  // Low and high medians of the pair for span 2.
  SmoothSeries low = series({1, 4, 2, 8, 5});
  ASSERT_EQ(run_smoother_by_mode(low, WINDOW_LOW_MEDIAN, '2'), 0);
  EXPECT_EQ(values(low), (std::vector<float>{1, 2, 2, 5, 5, 5}));
}

TEST_F(SmoothTest, SpanErrorsLeaveTheSeries) {
  SmoothSeries s = series({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, '#'), 1);
  EXPECT_TRUE(message_is("<83> Sequence too short, cannot smooth"));
  EXPECT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, '9'), 1);
  EXPECT_EQ(run_smoother_by_mode(s, WINDOW_MEDIAN, '1'), 1);
  EXPECT_EQ(run_smoother_by_mode(s, 7, '3'), 1);
  EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SmoothTest, CommandStoresSmoothRoughAndResults) {
  make_var(1, {1, 5, 2, 8, 3});
  ASSERT_EQ(run("SMOOTH 1 \"3R\" ROUGH NOPLOT", cmd_smooth), 0);
  EXPECT_EQ(stored(2), (std::vector<float>{1, 2, 3, 3, 3}));  // R: smooth(x, "3R")
  EXPECT_EQ(stored(3), (std::vector<float>{0, 3, -1, 5, 0}));
  EXPECT_EQ(work_area.labels[2].view().substr(0, 8), "S_V00001");
  EXPECT_EQ(work_area.labels[3].view().substr(0, 8), "R_V00001");
  EXPECT_EQ(work_area.result_ints[1], 2);
  EXPECT_EQ(work_area.result_ints[2], 3);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 9.0f);
  EXPECT_EQ(std::string(string_variables.values[0].view()).substr(0, 3), "3R ");

  ASSERT_EQ(run("SMOOTH 1,7 \"3\" NOPLOT", cmd_smooth), 0);
  EXPECT_EQ(stored(7), (std::vector<float>{1, 2, 5, 3, 3}));  // R: smooth(x, "3")
}

TEST_F(SmoothTest, RefusalsStoreNothing) {
  make_var(1, {1, 5, 2, 8, 3});
  const Refusal refusals[] = {
      {"SMOOTH 1 \"<5\"", "<5> <,> not followed by 2,4,6 or 8"},
      {"SMOOTH 1 \"<x\"", "<5> < not followed by number"},
      {"SMOOTH 1 \"3RX\"", "<5> Smooth specification error"},
      {"SMOOTH 1 MEAN \"3R\"", "<5> Smooth specification error"},
      {"SMOOTH 1 \"=5R\"", "<5> Smooth specification error"},
      {"SMOOTH 1 \"R\"", "<5> R in invalid location"},
      {"SMOOTH 1 \"#\"", "<83> Sequence too short, cannot smooth"},
      {"SMOOTH 1 \"K\"", "<83> Sequence too short, cannot smooth"},
      {"SMOOTH 1", "<5> Smoother required"},
      {"SMOOTH 1 PLAY PRINT \"3\"", "<25> No print file open."},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(run(r.line, cmd_smooth), 1) << r.line;
    EXPECT_TRUE(message_is(r.message)) << r.line;
    EXPECT_EQ(get_var_attribute(2, 2), 0) << r.line;
  }
  make_var(4, {1, 2, 3, 4});
  EXPECT_EQ(run("SMOOTH 4 \"3\"", cmd_smooth), 1);
  EXPECT_TRUE(message_is("<83> N too small for smoothing"));
}

TEST_F(SmoothTest, RepeatedEvenSpansStopAfterNPasses) {
  make_var(1, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(run("SMOOTH 1 \"4R\" NOPLOT", cmd_smooth), 0);
  bool warned = false;
  for (const std::string& line : io->output)
    warned = warned || line == ">>> running medians of 4(rep.) did not converge.";
  EXPECT_TRUE(warned);
}

TEST_F(SmoothTest, ASmoothLongerThanAVariableIsNotStored) {
  std::vector<float> x;
  for (int i = 1; i <= MCAS; ++i) x.push_back(static_cast<float>(i % 7));
  make_var(1, x);
  EXPECT_EQ(run("SMOOTH 1 \"4\" NOPLOT", cmd_smooth), 1);
  EXPECT_TRUE(message_is("<83> Smooth has more than MCAS values; not stored."));
  EXPECT_EQ(get_var_attribute(2, 2), 0);
  // A command that stops stores nothing: not even the copy ";" made before the even span.
  EXPECT_EQ(run("SMOOTH 1 \"3;4\" NOPLOT", cmd_smooth), 1);
  EXPECT_EQ(get_var_attribute(2, 2), 0);
  // Two even spans come back to MCAS values; the copy made on the way is stored with the smooth.
  EXPECT_EQ(run("SMOOTH 1 \"3;42\" NOPLOT", cmd_smooth), 0);
  EXPECT_EQ(get_var_attribute(2, 2), MCAS);
  EXPECT_EQ(get_var_attribute(3, 2), MCAS);
}

// A step of the play module that stops goes back to the prompt with nothing stored: the copy ";"
// made before the R in its invalid place is not kept.
TEST_F(SmoothTest, PlayStepThatStopsStoresNoCopy) {
  make_var(1, {1, 5, 2, 8, 3});
  io->input = {"", "Q"};
  EXPECT_EQ(run("SMOOTH 1 PLAY \";R\" NOPLOT", cmd_smooth), 1);
  EXPECT_TRUE(message_is("<5> R in invalid location"));
  EXPECT_EQ(get_var_attribute(2, 2), 0);
}

TEST_F(SmoothTest, PlayModuleSavesQuitsAndRefuses) {
  make_var(1, {1, 5, 2, 8, 3});
  // Two steps of 3RSSH (3R, then S), then S: the two-step smooth, not 3RSSH's.
  io->input = {"", "S"};
  ASSERT_EQ(run("SMOOTH 1 PLAY \"3RSSH\" NOPLOT", cmd_smooth), 0);
  EXPECT_EQ(stored(2), (std::vector<float>{1, 2, 3, 3, 3}));
  bool warned = false;
  for (const std::string& line : io->output)
    warned = warned || line == ">>> Not all smoothing specs procecessed";
  EXPECT_TRUE(warned);
  // Q stores nothing.
  io->input = {"", "Q"};
  EXPECT_EQ(run("SMOOTH 1 PLAY \"3RSSH\" NOPLOT", cmd_smooth), 1);
  EXPECT_EQ(get_var_attribute(3, 2), 0);
  // An error of a step returns to the prompt; a too long addition is refused there.
  io->input = {"=" + std::string(60, '3'), "/H", "S"};
  ASSERT_EQ(run("SMOOTH 1 PLAY \"3R\" NOPLOT", cmd_smooth), 0);
  bool too_long = false;
  for (const std::string& line : io->messages) too_long = too_long || line == "<5> Added section too long";
  EXPECT_TRUE(too_long);
  // /H starts again from the data. H applies the end rule first: median(1, 5, 15 - 4) = 5 and
  // median(3, 8, 24 - 4) = 8, then hanning of 5 5 2 8 8 gives 5 4.25 4.25 6.5 8, and the end
  // rule of the finish median(5, 4.25, 4.25) = 4.25, median(8, 6.5, 19.5 - 8.5) = 8.
  EXPECT_EQ(stored(3), (std::vector<float>{4.25f, 4.25f, 4.25f, 6.5f, 8}));
}

}  // namespace
}  // namespace kav
