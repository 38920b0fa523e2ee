// DISC on 12 cases of 3 variables in 3 groups of 4: the records it writes, the group numbering,
// the refusals that leave C1 and C2, and the list-directed determinant line. Expected numbers
// from R: cancor(X, model.matrix(~factor(g))[, -1])$cor^2 = 0.76240749 0.15010583 (cases 1-3,
// 5-7, 9-11 only: 0.74967797 0.10075906), det(cov(X) * 11 / 12) = 3.98263889; the determinant
// texts from gfortran's list-directed WRITE of the same REAL values.
#include "dimensional/disc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "work_area_values.h"

namespace kav {
namespace {

const std::vector<std::vector<float>> DATA{{3, 5, 2, 8, 6, 4, 7, 1, 9, 5, 3, 6},
                                           {2, 4, 4, 7, 5, 3, 8, 2, 6, 6, 1, 5},
                                           {9, 7, 8, 3, 4, 6, 2, 9, 1, 5, 8, 4}};

class DiscTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    for (int v = 1; v <= 3; ++v) testing::fill_variable(v, DATA[static_cast<std::size_t>(v - 1)]);
    set_groups({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
  }
  static void set_groups(const std::vector<std::int32_t>& groups) {
    writable_work_area().gvar_length = static_cast<std::int32_t>(groups.size());
    for (std::size_t c = 0; c < groups.size(); ++c) writable_work_area().gvar_groups[c + 1] = groups[c];
  }
};

TEST_F(DiscTest, EigenvaluesCoefficientsAndScores) {
  ASSERT_EQ(run("DISC 1-3"), 0);
  EXPECT_TRUE(shown("Discriminant"));
  EXPECT_TRUE(shown("   3.982638"));  // the determinant of T, held as REAL
  EXPECT_TRUE(shown("    0.7624            83.5503             83.5503"));
  EXPECT_TRUE(shown("    0.1501            16.4497            100.0000"));
  EXPECT_EQ(c1_config.kind, 230);
  EXPECT_EQ(c1_config.points, 3);
  EXPECT_EQ(c1_config.dimensions, 3);
  EXPECT_EQ(c2_config.kind, 130);
  EXPECT_EQ(c2_config.points, 12);
  EXPECT_EQ(matrix_area.row_labels[2].trimmed(), "V00002");
  // The scores of the first function separate the groups as the root says: the share of their
  // between-group sum of squares is the first eigenvalue.
  double total = 0.0;
  std::vector<double> group_sum(3, 0.0);
  for (int c = 1; c <= 12; ++c) {
    total += static_cast<double>(c2_config.at(c, 1)) * c2_config.at(c, 1);
    group_sum[static_cast<std::size_t>((c - 1) / 4)] += c2_config.at(c, 1);
  }
  double between = 0.0;
  for (double s : group_sum) between += s * s / 4.0;
  EXPECT_NEAR(between / total, 0.76240749, 1e-4);
  // The third function belongs to the zero eigenvalue: its scores do not separate the groups.
  for (int g = 0; g < 3; ++g) {
    double s = 0.0;
    for (int c = 4 * g + 1; c <= 4 * g + 4; ++c) s += c2_config.at(c, 3);
    EXPECT_NEAR(s, 0.0, 1e-3) << g;
  }
}

TEST_F(DiscTest, GroupNumbersWithGapsGiveTheSameFunctions) {
  ASSERT_EQ(run("DISC 1-3"), 0);
  const float first = c1_config.at(1, 1);
  const float second = c1_config.at(3, 2);
  set_groups({2, 2, 2, 2, 5, 5, 5, 5, 9, 9, 9, 9});
  ASSERT_EQ(run("DISC 1-3"), 0);
  EXPECT_NEAR(std::fabs(c1_config.at(1, 1)), std::fabs(first), 1e-5);
  EXPECT_NEAR(std::fabs(c1_config.at(3, 2)), std::fabs(second), 1e-5);
  set_groups({-1, -1, -1, -1, 40, 40, 40, 40, 7, 7, 7, 7});
  ASSERT_EQ(run("DISC 1-3"), 0);
  EXPECT_NEAR(std::fabs(c1_config.at(1, 1)), std::fabs(first), 1e-5);
}

TEST_F(DiscTest, RefusalsLeaveC1AndC2) {
  c1_config.points = 9;
  c2_config.points = 9;
  struct Refusal {
    std::vector<std::int32_t> groups;
    std::string line;
    std::string message;
  };
  const std::vector<Refusal> refusals{
      {{1, 1, 1, 1, 2, 2, 0, 2, 3, 3, 3, 3}, "DISC 1-3", "<error>  GVAR contains zeroes."},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}, "DISC 1-3", "<error>  Too many groups. Max=8"},
      {{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3}, "DISC 1-3", "<98> GVAR and variable length mismatch."},
      {{}, "DISC 1-3", "<57> No GVAR stored."},
      {{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, "DISC 1,1", "   0.00000000    "},
  };
  for (const Refusal& r : refusals) {
    set_groups(r.groups);
    io->messages.clear();
    io->output.clear();
    EXPECT_EQ(run(r.line), 1) << r.message;
    EXPECT_TRUE(shown(r.message)) << r.message;
    EXPECT_EQ(c1_config.points, 9) << r.message;
    EXPECT_EQ(c2_config.points, 9) << r.message;
  }
  set_groups({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
  testing::fill_variable(2, {2, 4, 4, 7, 5, 3, std::numeric_limits<float>::infinity(), 2, 6, 6, 1, 5});
  EXPECT_EQ(run("DISC 1-3"), 1);
  EXPECT_TRUE(shown("not finite numbers"));
  EXPECT_EQ(c1_config.points, 9);
}

TEST_F(DiscTest, TheSelectedCasesAreTheScores) {
  const std::vector<std::int32_t> cases{1, 2, 3, 5, 6, 7, 9, 10, 11};
  for (std::size_t i = 0; i < cases.size(); ++i) case_selection.selected_cases[i + 1] = cases[i];
  case_selection.selected_count = static_cast<std::int32_t>(cases.size());
  case_selection.selection_basis_length = 12;
  case_selection.selection_in_force = 1;
  set_casid(5, "G2A");
  ASSERT_EQ(run("DISC 1-3"), 0);
  EXPECT_TRUE(shown("    0.7497"));
  EXPECT_TRUE(shown("    0.1008"));
  EXPECT_EQ(c2_config.points, 9);
  EXPECT_EQ(config_case_labels[4].trimmed(), "G2A");
}

TEST_F(DiscTest, OnlyTheWindowShowsTheTables) {
  ASSERT_EQ(run("DISC 1-3"), 0);
  // The eigenvector table: EV-1 and EV-2 of the two eigenvalue rows, one line per group.
  int rows = 0;
  for (const auto& l : io->output)
    if (l.size() == 23 &&
        (l.rfind("    1  ", 0) == 0 || l.rfind("    2  ", 0) == 0 || l.rfind("    3  ", 0) == 0))
      ++rows;
  EXPECT_EQ(rows, 3);
}

TEST(ListDirectedReal, AsGfortranWritesIt) {
  const std::vector<std::pair<float, std::string>> cases{
      {1.0f, "   1.00000000    "},
      {0.5f, "  0.500000000    "},
      {123.456f, "   123.456001    "},
      {1.0e-3f, "   1.00000005E-03"},
      {-2.5f, "  -2.50000000    "},
      {0.0f, "   0.00000000    "},
      {1.0e9f, "   1.00000000E+09"},
      {123456789.0f, "   123456792.    "},
      {0.1f, "  0.100000001    "},
      {0.09999f, "   9.99900028E-02"},
      {-1.5e-7f, "  -1.50000005E-07"},
      {2.1234567e12f, "   2.12345671E+12"},
      {3.4e38f, "   3.39999995E+38"},
      // No number: the words of every field.
      {std::numeric_limits<float>::infinity(), "         Overflow"},
      {-std::numeric_limits<float>::infinity(), "        -Overflow"},
      {std::numeric_limits<float>::quiet_NaN(), "        Undefined"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(list_directed_real(value), text) << value;
}

}  // namespace
}  // namespace kav
