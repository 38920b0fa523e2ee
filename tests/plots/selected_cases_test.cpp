// The values that LINE, LOWESS, REGRESS and SMOOTH store one per analysed case, under a case list
// and under the MISSVAL filter: each at the case it was computed from, the replacement value at
// every other case, the length of the source. The ten analysed cases are x = 1..10,
// y = 1 3 2 5 4 6 20 8 9 10 (cases 3 and 9 hold -1 in both variables). Expected values with R on
// those ten cases alone: lm(y ~ x) residuals and fitted values; smooth(y, "3") and y minus it;
// LOWESS by R lines that follow the command's steps (F = 0.5, one robustness pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "plots/plot_commands.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/command_fixture.h"

namespace kav {
namespace {

using testing::AnalysisCommandTest;

constexpr float MISSING = -1.0f;
const std::vector<int> ANALYSED{1, 2, 4, 5, 6, 7, 8, 10, 11, 12};

class SelectedCasesTest : public AnalysisCommandTest {
 protected:
  void SetUp() override {
    AnalysisCommandTest::SetUp();
    make_var(1, {1, 2, MISSING, 3, 4, 5, 6, 7, MISSING, 8, 9, 10}, "x");
    make_var(2, {1, 3, MISSING, 2, 5, 4, 6, 20, MISSING, 8, 9, 10}, "y");
  }
  static void case_list(const std::vector<int>& cases, int basis) {
    clear_case_selection();
    for (std::size_t i = 0; i < cases.size(); ++i) case_selection.selected_cases[i + 1] = cases[i];
    case_selection.selected_count = static_cast<int>(cases.size());
    case_selection.selection_basis_length = basis;
    case_selection.selection_in_force = 1;
  }
  static void missval_exclude() {
    clear_case_selection();
    case_selection.missval_active = 1;
    case_selection.missval_mode = 0;
    case_selection.missval_value = session_settings.replacement_value;
  }
  // Variable v holds expected[i] at case ANALYSED[i] and the replacement value elsewhere.
  static void expect_at_cases(int v, const std::vector<float>& expected, float tolerance,
                              const std::string& what) {
    ASSERT_EQ(work_area.directory[v].length, 12) << what;
    std::vector<float> want(12, session_settings.replacement_value);
    for (std::size_t i = 0; i < ANALYSED.size(); ++i)
      want[static_cast<std::size_t>(ANALYSED[i] - 1)] = expected[i];
    for (int c = 1; c <= 12; ++c)
      EXPECT_NEAR(work_area.x(v, c), want[static_cast<std::size_t>(c - 1)], tolerance)
          << what << " case " << c;
  }
};

int line_command() {
  return dispatch_plot_commands(3, 0);
}
int lowess_command() {
  return dispatch_plot_commands(4, 0);
}

// R: residuals and fitted values of lm(y ~ x) on the ten analysed cases.
const std::vector<float> LSQ_RESIDUALS{-0.3454545f, 0.4424242f, -1.769697f, 0.01818182f, -2.193939f,
                                       -1.406061f,  11.38182f,  -1.830303f, -2.042424f,  -2.254545f};
const std::vector<float> LSQ_FITTED{1.345455f, 2.557576f, 3.769697f, 4.981818f, 6.193939f,
                                    7.406061f, 8.618182f, 9.830303f, 11.04242f, 12.25455f};

struct Store {
  const char* line;
  int (*command)();
  int v;  // the stored variable
  std::vector<float> expected;
  float tolerance;
};

const std::vector<Store>& stores() {
  static const std::vector<Store> table{
      {"LINE 1,2 LSQ RESIDUAL=3", line_command, 3, LSQ_RESIDUALS, 1e-4f},
      {"LINE 1,2 LSQ FITTED=3", line_command, 3, LSQ_FITTED, 1e-4f},
      {"LOWESS 1,2 F=0.5 SMOOTHED=3 NOPLOT",
       lowess_command,
       3,
       {1, 2.120715f, 3.174709f, 3.825291f, 4.822921f, 6, 7, 8, 9, 10},
       1e-4f},
      {"LOWESS 1,2 F=0.5 SMOOTHED=4 RESID=3 NOPLOT",
       lowess_command,
       3,
       {0, 0.8792847f, -1.174709f, 1.174709f, -0.8229209f, 0, 13, 0, 0, 0},
       1e-4f},
      // Weights that stay 1 (CUTOFF=1E6) make the biweight regression least squares.
      {"REGRESS 1 Y=2 CUTOFF=1E6 RESIDUALS=3", cmd_regress, 3, LSQ_RESIDUALS, 1e-3f},
      {"REGRESS 1 Y=2 CUTOFF=1E6 FITTED=3", cmd_regress, 3, LSQ_FITTED, 1e-3f},
      {"SMOOTH 2,3 \"3\" NOPLOT", cmd_smooth, 3, {1, 2, 3, 4, 5, 6, 8, 9, 9, 9}, 0.0f},
      {"SMOOTH 2,4 \"3\" ROUGH=3 NOPLOT", cmd_smooth, 3, {0, 1, -1, 1, -1, 0, 12, -1, 0, 1}, 0.0f},
  };
  return table;
}

TEST_F(SelectedCasesTest, StoredAtTheirCasesUnderACaseListAndUnderMissval) {
  for (const bool screening : {false, true}) {
    for (const Store& s : stores()) {
      const std::string what = std::string(s.line) + (screening ? " (MISSVAL)" : " (case list)");
      if (screening)
        missval_exclude();
      else
        case_list(ANALYSED, 12);
      writable_work_area().directory[3].length = 0;
      ASSERT_EQ(run(s.line, s.command), 0) << what;
      expect_at_cases(s.v, s.expected, s.tolerance, what);
      // The source and the result can be fetched together again, and the filter screens out
      // the cases that were not analysed (and those whose result is the missing value itself,
      // as three of the roughs are).
      if (screening) {
        const std::array<std::int32_t, 3> vars{0, 1, s.v};
        int total = 0;
        int n = 0;
        ASSERT_EQ(fetch_selected_matrix(total, n, 2, vars, 0), 0) << what;
        const auto missing = std::count(s.expected.begin(), s.expected.end(), MISSING);
        EXPECT_EQ(n, 10 - missing) << what;
      }
    }
  }
}

// A case list in another order, and one of fewer cases: the values still go to their own cases.
TEST_F(SelectedCasesTest, ACaseListInAnyOrder) {
  make_var(1, {1, 2, 3, 4, 5, 6});
  make_var(2, {2, 4, 5, 4, 5, 7});
  case_list({6, 1, 4, 2}, 6);
  ASSERT_EQ(run("LINE 1,2 LSQ RESIDUAL=3 FITTED=4", line_command), 0);
  // R: lm(y ~ x) on (6,7) (1,2) (4,4) (2,4).
  const std::vector<float> fitted{2.305085f, 3.169492f, -1, 4.898305f, -1, 6.627119f};
  const std::vector<float> residual{-0.3050847f, 0.8305085f, -1, -0.8983051f, -1, 0.3728814f};
  ASSERT_EQ(work_area.directory[3].length, 6);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_NEAR(work_area.x(4, c), fitted[static_cast<std::size_t>(c - 1)], 1e-5f) << c;
    EXPECT_NEAR(work_area.x(3, c), residual[static_cast<std::size_t>(c - 1)], 1e-5f) << c;
  }
}

// Without a selection nothing changes: n values, in case order.
TEST_F(SelectedCasesTest, WithoutASelectionTheValuesStandAsComputed) {
  make_var(1, {1, 2, 3, 4});
  make_var(2, {1, 2, 2, 4});
  ASSERT_EQ(run("LINE 1,2 LSQ RESIDUAL=3", line_command), 0);
  ASSERT_EQ(work_area.directory[3].length, 4);
  // R: residuals(lm(y ~ x)) 0.1 0.2 -0.7 0.4.
  const std::vector<float> residual{0.1f, 0.2f, -0.7f, 0.4f};
  for (int c = 1; c <= 4; ++c)
    EXPECT_NEAR(work_area.x(3, c), residual[static_cast<std::size_t>(c - 1)], 1e-5f);
}

// The smooth of an odd number of even spans lies between the cases (one value more than the
// cases). Under a selection it goes to the cases all the same, value i at the i-th case in use as
// its rough pairs them, so that the WA keeps its length: smooth + rough gives the data back at
// every analysed case, and both hold the replacement value at the cases left out.
TEST_F(SelectedCasesTest, AnOffsetSmoothGoesToTheCasesUnderASelection) {
  missval_exclude();
  ASSERT_EQ(run("SMOOTH 2,3 \"2\" ROUGH=4 NOPLOT", cmd_smooth), 0);
  EXPECT_TRUE(seen(">>> Sequence offset (even-span smoother not recentered)"));
  EXPECT_EQ(work_area.directory[3].length, 12);
  EXPECT_EQ(work_area.directory[4].length, 12);
  for (int v : {3, 4}) {
    EXPECT_EQ(work_area.x(v, 3), session_settings.replacement_value);
    EXPECT_EQ(work_area.x(v, 9), session_settings.replacement_value);
  }
  for (int c : ANALYSED) EXPECT_FLOAT_EQ(work_area.x(3, c) + work_area.x(4, c), work_area.x(2, c)) << c;
}

// Without a selection the offset smooth stays the sequence of n + 1 values it is.
TEST_F(SelectedCasesTest, AnOffsetSmoothWithoutASelectionIsASequence) {
  make_var(5, {1, 3, 2, 5, 4, 6, 20, 8, 9, 10}, "y10");
  ASSERT_EQ(run("SMOOTH 5,6 \"2\" NOPLOT", cmd_smooth), 0);
  EXPECT_EQ(work_area.directory[6].length, 11);
}

// A result's left-out cases are left out again by the MISSVAL filter in force, whichever form it
// has: LINE's residuals of x = 1 2 . 4 5 6 7 8 and y = 2 4 6 9 10 12 15 15 (case 3's x the
// missing code) fetch back as 7 cases of mean 0. R: resid(lm(y ~ x)) on the 7 cases.
TEST_F(SelectedCasesTest, LeftOutCasesAreLeftOutByTheFilterInForce) {
  const std::vector<float> residuals{-0.3043478f, -0.2608696f, 0.8260870f, -0.1304348f,
                                     -0.0869565f, 0.9565217f,  -1.0000000f};
  struct Filter {
    const char* what;
    int mode;       // 0 VALUE=, 1 GREATER=, 2 LESS=
    float compare;  // the MISSVAL value
    float code;     // case 3's x
  };
  const Filter filters[] = {
      {"VALUE=-99", 0, -99.0f, -99.0f},
      {"GREATER=50", 1, 50.0f, 99.0f},
      {"LESS=-50", 2, -50.0f, -99.0f},
  };
  // (EXCLUDE is not a row: case 8's residual is -1 itself, the replacement value, and EXCLUDE
  // leaves out every value equal to it.)
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.what);
    clear_case_selection();
    for (int v = 1; v <= 4; ++v) set_var_entry(v, 0, 0, 0, 0);
    make_var(1, {1, 2, f.code, 4, 5, 6, 7, 8}, "x");
    make_var(2, {2, 4, 6, 9, 10, 12, 15, 15}, "y");
    case_selection.missval_active = 1;
    case_selection.missval_mode = f.mode;
    case_selection.missval_value = f.compare;
    ASSERT_EQ(run("LINE 1,2 LSQ RESIDUAL=3", line_command), 0);
    ASSERT_EQ(work_area.directory[3].length, 8);
    int total = 0;
    int n = 0;
    ASSERT_EQ(fetch_selected_values(total, n, 3), 0);
    ASSERT_EQ(n, 7);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(scratch_vectors.analysis_values[static_cast<std::size_t>(i)],
                  residuals[static_cast<std::size_t>(i - 1)], 1e-5f);
      sum += scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(sum / n, 0.0, 1e-6);
  }
  clear_case_selection();
}

}  // namespace
}  // namespace kav
