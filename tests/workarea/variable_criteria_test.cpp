// The criterion step of VARS, DS and DESCRIBE: each criterion's value, IF with its relations and
// fuzz, SORT and its direction, the absolute values of the correlation criteria and OVDABS,
// IFVAL and the plain SORT, and the refusals. Values checked with R on AGE, INC1, INC2 below
// (mean, population sd, moments of z, cor) and by hand for the hinge and quantile rules.
#include "workarea/variable_criteria.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "language/variable_list.h"
#include "records/scratch.h"
#include "records/text_watch.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using List = std::vector<std::int32_t>;

// Three variables of 12 cases each, with case c at index c - 1. The equal lengths matter, because
// a correlation needs its pairs complete.
const std::vector<float> AGE{23, 35, 41, 29, 52, 47, 38, 61, 33, 44, 27, 56};
const std::vector<float> INC1{1.2f, 2.5f, 3.1f, 1.8f, 4.0f, 3.6f, 2.2f, 4.8f, 2.0f, 3.3f, 1.5f, 4.4f};
const std::vector<float> INC2{2.0f, 1.1f, 3.5f, 2.4f, 0.9f, 3.0f, 2.8f, 1.7f, 3.9f, 2.6f, 1.3f, 3.2f};

class CriteriaTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    fill(1, AGE, "AGE", "age in years");
    fill(2, INC1, "INC1", "income first");
    fill(3, INC2, "INC2", "income second");
  }
};

// The text in how says where the expected number comes from and is printed when a case fails.
struct CriterionValueCase {
  int code;
  float expected;
  const char* how;
};

class CriterionValueTest : public ::testing::TestWithParam<CriterionValueCase> {};

TEST_P(CriterionValueTest, CriterionOfAge) {
  // The criterion functions count cases from 1, so element 0 is only a filler and the ages start
  // at x[1]. The count passed on is 12, without the filler.
  std::vector<float> x{0};
  x.insert(x.end(), AGE.begin(), AGE.end());
  // The percentile is not an argument; it is read from the shared command state. A quarter of 12
  // ages is exactly 3, which leads to the mean of the third and fourth sorted ages.
  vars_command_state.percentile_fraction = 0.25f;
  EXPECT_NEAR(variable_criterion(GetParam().code, 1, x, 12), GetParam().expected, 1e-4) << GetParam().how;
}

// Sorted ages 23 27 29 33 35 38 41 44 47 52 56 61; hinges 31 and 49.5 (R fivenum), H-spread 18.5,
// inner fences at 1.0 and outer at 1.5 H-spreads.
INSTANTIATE_TEST_SUITE_P(Codes, CriterionValueTest,
                         ::testing::Values(CriterionValueCase{CRIT_MEDIAN, 39.5f, "R median"},
                                           CriterionValueCase{CRIT_MIDSPREAD, 18.5f, "fivenum"},
                                           CriterionValueCase{CRIT_MEAN, 40.5f, "R mean"},
                                           CriterionValueCase{CRIT_SD, 11.4054081f, "sqrt(mean((x-m)^2))"},
                                           CriterionValueCase{CRIT_RANGE, 38.0f, "61 - 23"},
                                           CriterionValueCase{CRIT_MINIMUM, 23.0f, "min"},
                                           CriterionValueCase{CRIT_MAXIMUM, 61.0f, "max"},
                                           CriterionValueCase{CRIT_UPPER_HINGE, 49.5f, "fivenum"},
                                           CriterionValueCase{CRIT_LOWER_HINGE, 31.0f, "fivenum"},
                                           CriterionValueCase{CRIT_UPPER_INNER, 68.0f, "49.5 + 18.5"},
                                           CriterionValueCase{CRIT_LOWER_INNER, 12.5f, "31 - 18.5"},
                                           CriterionValueCase{CRIT_UPPER_OUTER, 77.25f, "49.5 + 27.75"},
                                           CriterionValueCase{CRIT_LOWER_OUTER, 3.25f, "31 - 27.75"},
                                           CriterionValueCase{CRIT_SUM, 486.0f, "R sum"},
                                           CriterionValueCase{CRIT_PERCENTILE, 31.0f,
                                                              "m = 3: (x3 + x4) / 2 = (29 + 33) / 2"},
                                           CriterionValueCase{CRIT_KURTOSIS, -1.018479f, "R mean(z^4) - 3"},
                                           CriterionValueCase{CRIT_SKEWNESS, 0.23775767f, "R mean(z^3)"}));

// The moments divide by the standard deviation, which is 0 for equal values, so the result is NaN
// and not 0. A mean of no cases is NaN too. The standard deviation of a single case is still 0,
// because it divides by n = 1 and not by n - 1.
TEST(CriterionEdges, MomentsOfAConstantAreUndefined) {
  std::vector<float> x{0, 5, 5, 5};
  EXPECT_TRUE(std::isnan(variable_criterion(CRIT_SKEWNESS, 1, x, 3)));
  EXPECT_TRUE(std::isnan(variable_criterion(CRIT_KURTOSIS, 1, x, 3)));
  EXPECT_TRUE(std::isnan(variable_criterion(CRIT_MEAN, 1, x, 0)));
  EXPECT_EQ(variable_criterion(CRIT_SD, 1, x, 1), 0.0f);
}

TEST_F(CriteriaTest, SortByDescendingMean) {
  ASSERT_EQ(go("DS 3,1,2 SORT DESC MEAN"), 0) << last_message();
  EXPECT_EQ(list(), (List{1, 2, 3}));  // means 40.5, 2.867, 2.367 (R)
  ASSERT_GE(io->output.size(), 4u);
  EXPECT_EQ(io->output[0], "Criterion is mean");
  EXPECT_EQ(io->output[1], "#   1 AGE       40.50 age in years");
  EXPECT_EQ(io->output[2], "#   2 INC1       2.87 income first");
  // Without a direction word the sort is ascending: 2.367, 2.867, 40.5 gives variables 3, 2, 1.
  ASSERT_EQ(go("DS 1-3 SORT MEAN"), 0);
  EXPECT_EQ(list(), (List{3, 2, 1}));
  // The setting changes only the default direction. The sort without a word now runs descending,
  // while a typed ASC still wins over it.
  session_settings.switch_words[2].at(4) = 'D';  // SET SORT DESCEND
  ASSERT_EQ(go("DS 3,1,2 SORT MEAN"), 0);
  EXPECT_EQ(list(), (List{1, 2, 3}));
  ASSERT_EQ(go("DS 3,1,2 SORT ASC MEAN"), 0);
  EXPECT_EQ(list(), (List{3, 2, 1}));
}

TEST_F(CriteriaTest, CorrelationUsesAbsoluteValuesUnlessOvdabs) {
  std::vector<float> negative;
  // With every sign turned, NEG correlates with AGE at -0.9905, as strongly as INC1 but in the
  // other direction.
  for (float v : INC1) negative.push_back(-v);
  fill(4, negative, "NEG", "");
  // cor(AGE, INC1) = 0.9905, cor(AGE, INC2) = 0.0211 (R), NEG the opposite of INC1.
  ASSERT_EQ(go("DS 2-3 IF>0.5 R=1"), 0) << last_message();
  EXPECT_EQ(list(), (List{2}));
  EXPECT_TRUE(output_seen("Criterion is (Pearsonian) correlation"));
  ASSERT_EQ(go("DS 2-4 IF>0.5 R=1"), 0);
  EXPECT_EQ(list(), (List{2, 4}));
  EXPECT_TRUE(output_seen("#   4 NEG       -0.99"));  // the listing shows the sign
  // OVDABS compares the signed value, so -0.99 is no longer above 0.5 and variable 4 drops out.
  ASSERT_EQ(go("DS 2-4 IF>0.5 R=1 OVDABS"), 0);
  EXPECT_EQ(list(), (List{2}));
  ASSERT_EQ(go("DS 3,4,2 SORT DESC R=1"), 0);
  ASSERT_EQ(list().size(), 3u);
  // Variables 4 and 2 have the same |r|, so their order between themselves is left open and only
  // the last place is checked.
  EXPECT_EQ(list()[2], 3);  // |r|: 0.9905 twice, then 0.0211
}

TEST_F(CriteriaTest, RelationsAndFuzz) {
  // Each of these variables has one value, so its mean is that value and the limits can be hit
  // exactly.
  fill(4, {2.5f}, "A", "");
  fill(5, {3.5f}, "B", "");
  fill(6, {3.6f}, "C", "");
  fill(7, {2.4f}, "D", "");
  // The fuzz limits belong to the range: 3 with a fuzz of 0.5 takes 2.5 to 3.5 and keeps both
  // ends, while 3.6 and 2.4 lie 0.6 away.
  ASSERT_EQ(go("VARS 4-7 IF=3 FUZZ=0.5 MEAN"), 0) << last_message();
  EXPECT_EQ(list(), (List{4, 5}));
  // The relation ~ is the exact complement of = with the same fuzz, so the two results together
  // make up the whole list.
  ASSERT_EQ(go("VARS 4-7 IF~3 FUZZ=0.5 MEAN"), 0);
  EXPECT_EQ(list(), (List{6, 7}));
  // The relation < is strict: 2.5 itself does not pass, only 2.4.
  ASSERT_EQ(go("VARS 4-7 IF<2.5 MEAN"), 0);
  EXPECT_EQ(list(), (List{7}));
  // F is the fuzz here, not FROM=: means from -2 to 4 stay.
  ASSERT_EQ(go("VARS 1-7 FROM=3 IF=1 MEAN"), 0);
  // A fuzz of 3 around 1 drops AGE alone, whose mean is 40.5.
  EXPECT_EQ(list(), (List{2, 3, 4, 5, 6, 7}));
}

TEST_F(CriteriaTest, RepeatedEntriesAreJudgedTogether) {
  // INC2 has a mean of 2.367, so both of its entries go, not just the first one.
  ASSERT_EQ(go("DS 3,1,3 IF>2.5 MEAN"), 0);
  EXPECT_EQ(list(), (List{1}));
  // UNIQUE keeps the place of the first entry, so 3 stays ahead of 1. The criterion values have to
  // be closed up together with the list, or the lines would show the value of another variable.
  ASSERT_EQ(go("DS 3,1,3 IF>0 MEAN UNIQUE"), 0);
  EXPECT_EQ(list(), (List{3, 1}));
  EXPECT_TRUE(output_seen("#   3 INC2"));
  EXPECT_TRUE(output_seen("#   1 AGE       40.50"));  // each line keeps its own value
}

TEST_F(CriteriaTest, IfvalAndPlainSort) {
  // Without a criterion word, IF looks at the single values, and one value that meets the relation
  // is enough. INC2 ends at 3.9 and falls out.
  ASSERT_EQ(go("VARS 1-3 IF>4.5"), 0) << last_message();
  EXPECT_EQ(list(), (List{1, 2}));  // INC1 has 4.8
  // MINFREQ sets how many values must meet the relation. INC1 has only 4.8 above 4.5, the next one
  // being 4.4, so it fails at 2.
  ASSERT_EQ(go("VARS 1-3 IF>4.5 MINFREQ=2"), 0);
  EXPECT_EQ(list(), (List{1}));
  ASSERT_EQ(go("VARS 3,1,2 IF>4.5 SORT"), 0);
  EXPECT_EQ(list(), (List{1, 2}));  // still IFVAL, no order
  ASSERT_EQ(go("VARS 3,1,2 SORT"), 0);
  EXPECT_EQ(list(), (List{1, 2, 3}));
  // A SORT without a criterion orders by variable number, and DESC does not turn that order round.
  ASSERT_EQ(go("VARS 3,1,2 SORT DESC"), 0);
  EXPECT_EQ(list(), (List{1, 2, 3}));
}

TEST_F(CriteriaTest, ValuesFromCaseAndPercentile) {
  // With V=4 the values of variable 4 are matched to the list by position: 7 goes to variable 1, 9
  // to 2 and 8 to 3. Ascending, that is 1, 3, 2.
  fill(4, {7, 9, 8});
  ASSERT_EQ(go("DS 1-3 SORT V=4"), 0) << last_message();
  EXPECT_EQ(list(), (List{1, 3, 2}));
  EXPECT_TRUE(output_seen("Criterion is values from variable V00004"));
  // The case is asked for by its number, but the heading shows its casid, so case 2 gets one that
  // is easy to recognise.
  writable_work_area().casids[2] = "AB02";
  ASSERT_EQ(go("DS 1-3 SORT DESC C=2"), 0);
  EXPECT_EQ(list(), (List{1, 2, 3}));  // 35, 2.5, 1.1
  EXPECT_TRUE(output_seen("Criterion is case id =AB02"));
  ASSERT_EQ(go("DS 1-3 SORT P=25"), 0);
  EXPECT_TRUE(output_seen("Criterion is  25th percentile"));
}

TEST_F(CriteriaTest, ResistantKeywordSelectsTheCorrelation) {
  // RESISTANT is given without R=, so the Y variable has to come from the session settings. Here
  // that is AGE.
  session_settings.y_variable = 1;
  ASSERT_EQ(go("DS 2-3 SORT DESC RESISTANT"), 0) << last_message();
  EXPECT_TRUE(output_seen("Criterion is Resistant correlation"));
  EXPECT_EQ(list(), (List{2, 3}));
}

struct CriteriaStopCase {
  const char* line;
  const char* message;
};

class CriteriaStopTest : public CriteriaTest, public ::testing::WithParamInterface<CriteriaStopCase> {};

// Each line must fail without touching the list, including those that fail only after the
// criterion has been worked out, such as IF>100.
TEST_P(CriteriaStopTest, StopsWithItsMessageAndKeepsTheList) {
  // SHORT has three cases, so it has no case 5, its length does not fit AGE, and as V=4 it offers
  // three values for a list of two.
  fill(4, {1, 2, 3}, "SHORT", "");
  // CONST has the full 12 cases but no spread, which leaves its correlation and its skewness
  // undefined.
  fill(5, std::vector<float>(12, 5.0f), "CONST", "");
  set_list({3, 2});
  EXPECT_EQ(go(GetParam().line), 1);
  // A text counts as seen in either place, among the messages or in the output, so the table need
  // not say which way a stop reports.
  EXPECT_TRUE(message_seen(GetParam().message) || output_seen(GetParam().message)) << last_message();
  EXPECT_EQ(list(), (List{3, 2}));
  // The switch is shared session state. A stop that left it on would carry over into the commands
  // that follow.
  EXPECT_EQ(session_switches.suppress_case_note, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CriteriaStopTest,
    ::testing::Values(CriteriaStopCase{"VARS 1-3 IF>100 MEAN", ">>> No variables selected"},
                      CriteriaStopCase{"VARS 1-3 IF>100", ">>> No variables selected"},
                      CriteriaStopCase{"VARS 1,2 SORT V=4", "<76> <vlist> and V= length mismatch"},
                      CriteriaStopCase{"VARS 1,4 SORT C=5", "<16> Case not found in SHORT"},
                      CriteriaStopCase{"VARS 1-3 SORT R", "<129> No Y variable defined for R=."},
                      CriteriaStopCase{"VARS 1,4 SORT R=1", "<76>"},
                      CriteriaStopCase{"VARS 1,5 SORT R=1", "<83> Criterion undefined for CONST"},
                      CriteriaStopCase{"VARS 1,5 SORT SKEW", "<83> Criterion undefined for CONST"},
                      CriteriaStopCase{"VARS 1,9 SORT MEAN", "<23>"},
                      CriteriaStopCase{"VARS 1-3 SORT MATRIX", "<43> No MATRIX stored."},
                      CriteriaStopCase{"VARS 1-3 SORT C1", "<43> No C1 stored."},
                      CriteriaStopCase{"VARS 1-3 SORT AVERAGE", "<3> Unknown criterion AVER."},
                      CriteriaStopCase{"VARS 1-3 SORT P=101", "<5>"}));

// Row 1 of the scratch matrix is y and row 2 is x, with cases in columns from 1. The vectors start
// at 0, hence the i - 1.
TEST(CorrelationHelpers, PearsonAgainstR) {
  for (int i = 1; i <= 12; ++i) {
    scratch_buffer.matrix(1, i) = AGE[static_cast<std::size_t>(i - 1)];
    scratch_buffer.matrix(2, i) = INC1[static_cast<std::size_t>(i - 1)];
  }
  EXPECT_NEAR(pearson_correlation(12), 0.99045312f, 1e-6);  // R cor(age, inc1)
  // Only row 2 is replaced. A constant has no variance, so the correlation is NaN, as it is for no
  // pairs at all.
  for (int i = 1; i <= 12; ++i) scratch_buffer.matrix(2, i) = 3.0f;
  EXPECT_TRUE(std::isnan(pearson_correlation(12)));
  EXPECT_TRUE(std::isnan(pearson_correlation(0)));
}

// The count c enters as sin(pi sin(c / n - 0.5)). With 4 of 4 pairs agreeing, the inner term is 1
// - 0.5 = 0.5. The second check reuses the first three columns, whose medians are 2 and 20.
TEST(CorrelationHelpers, ResistantOnARisingLine) {
  // 4 pairs on a rising line: two below both medians, two above: c = 4, sin(pi sin(0.5)).
  const float y[] = {1, 2, 3, 4};
  const float x[] = {10, 20, 30, 40};
  for (int i = 1; i <= 4; ++i) {
    scratch_buffer.matrix(1, i) = y[i - 1];
    scratch_buffer.matrix(2, i) = x[i - 1];
  }
  EXPECT_NEAR(resistant_correlation(4), 0.9979118f, 1e-5);  // R sin(pi*sin(0.5))
  // 3 pairs: the middle one lies on both medians (half), the others agree: c = 2.5.
  EXPECT_NEAR(resistant_correlation(3), std::sin(3.1415929f * std::sin(2.5f / 3.0f - 0.5f)), 1e-6);
}

TEST(SortIndexByText, ShellOrderByBytes) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  // Keys count from 1, so the first, empty one is a filler and n is 5. In the last key the hex
  // escape ends before the t, because t is no hex digit.
  std::vector<Text<SORT_KEY_LENGTH>> keys{"", "beta", "Alpha", "alpha", "beta", "\xe9t\xe9"};
  std::vector<std::int32_t> index(6, 0);
  // The keys stay where they are: index[k] receives the number of the key in place k, so the order
  // is read through keys[index[k]].
  sort_index_by_text(5, keys, 0, index);
  // Byte order: "Alpha" (A = 65) < "alpha" < "beta" = "beta" < 0xE9.
  EXPECT_EQ(keys[static_cast<std::size_t>(index[1])], "Alpha");
  EXPECT_EQ(keys[static_cast<std::size_t>(index[2])], "alpha");
  EXPECT_EQ(keys[static_cast<std::size_t>(index[3])], "beta");
  EXPECT_EQ(keys[static_cast<std::size_t>(index[5])], "\xe9t\xe9");
  // The fourth argument picks the direction, 0 ascending and 1 descending. Byte 0xE9 is the
  // highest first byte, so key 5 now leads.
  sort_index_by_text(5, keys, 1, index);
  EXPECT_EQ(index[1], 5);
  EXPECT_EQ(keys[static_cast<std::size_t>(index[5])], "Alpha");
  sort_index_by_text(9, keys, 0, index);  // n beyond the arrays is held to them
}

}  // namespace
}  // namespace kav
