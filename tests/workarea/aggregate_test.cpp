// AGGREGATE: the statistics by GVAR groups (in order of first appearance), VAR= with SLIDE=,
// GRP=, LIMIT=, NAGDROP, FREQMIN=, NEW with MODIFYDOC, COUNT, the case documentation, and the
// refusals that leave the WA as it was. Group values checked with R aggregate() on the data
// below; casids and lengths by hand.
#include "workarea/aggregate.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/substitution.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Values = std::vector<float>;

// Runs AGGREGATE command lines on a small work area of 12 cases and compares what is left with
// numbers worked out beforehand. SetUp() stores three variables, the casids C01 to C12 and a GVAR
// of three groups; a test may then replace the GVAR or add variables before it calls go(), which
// gives 0 for a command carried out and 1 for a refused one. The checks then read the variables,
// casids, GVAR length, result integers and printed text. Two parameterized suites build on the
// same fixture, so their rows also start from fresh data.
class AggregateTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    fill(1, {23, 35, 41, 29, 52, 47, 38, 61, 33, 44, 27, 56}, "AGE", "age in years");
    fill(2, {1.2f, 2.5f, 3.1f, 1.8f, 4.0f, 3.6f, 2.2f, 4.8f, 2.0f, 3.3f, 1.5f, 4.4f}, "INC1", "income first");
    fill(3, {2.0f, 1.1f, 3.5f, 2.4f, 0.9f, 3.0f, 2.8f, 1.7f, 3.9f, 2.6f, 1.3f, 3.2f}, "INC2",
         "income second");
    casids({"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09", "C10", "C11", "C12"});
    // Four neighbouring cases a group: AGE splits into {23,35,41,29}, {52,47,38,61} and
    // {33,44,27,56}, the sets behind most expected values below.
    gvar({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, "three groups");
  }
  // The size check comes first because the loop indexes want by the length of got. A failed ASSERT
  // here leaves this helper and not the calling test, whose later checks still run.
  static void expect_near(const Values& got, const Values& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "case " << i + 1;
  }
};

TEST_F(AggregateTest, MeanByGvarInPlace) {
  // No variable is listed, so the three stored ones are aggregated. For AGE in group 1 that is
  // (23+35+41+29)/4 = 32.
  ASSERT_EQ(go("AGGREGATE MEAN"), 0) << last_message();
  // R: aggregate(cbind(age, inc1, inc2), list(g), mean).
  expect_near(values(1), {32.0f, 49.5f, 40.0f});
  expect_near(values(2), {2.15f, 3.65f, 2.8f});
  expect_near(values(3), {2.25f, 2.10f, 2.75f});
  EXPECT_TRUE(output_seen("Groups defined by:three groups"));
  EXPECT_TRUE(output_seen(" Groups=new cases:  new casids Gxxx defined"));
  EXPECT_TRUE(output_seen(">>> GVAR dropped (each case is in a different group)."));
  EXPECT_TRUE(output_seen("   3 variables aggregated on MEAN    forming 3 groups."));
  // A new casid is G and the group number right-aligned in three places. Casids count from 1,
  // while the vector from values() counts from 0.
  EXPECT_EQ(work_area.casids[1], "G  1");
  EXPECT_EQ(work_area.casids[3], "G  3");
  // After the command each of the three cases is a group of its own, so the GVAR is dropped and
  // its length becomes 0.
  EXPECT_EQ(work_area.gvar_length, 0);
  EXPECT_EQ(work_area.row_name, "ag_case");
  EXPECT_EQ(work_area.descriptors[1].columns(46, 48), "*a*");
  // The result integers are stored one place up: $0 is in element 1, $1 in element 2, and so on.
  EXPECT_EQ(work_area.result_ints[1], 3);  // $0
  EXPECT_EQ(work_area.result_ints[2], 2);  // $1
  EXPECT_EQ(get_string_variable(0), "MEAN");
}

TEST_F(AggregateTest, GroupsInOrderOfFirstAppearance) {
  gvar({3, 3, 1, 1, 3, 2, 2, 2, 1, 3, 1, 2}, "mixed");
  ASSERT_EQ(go("AGGREGATE 1 SUM NOGVAR_DROP"), 0) << last_message();
  // Groups 3 (cases 1 2 5 10), 1 (3 4 9 11), 2 (6 7 8 12): sums 23+35+52+44, 41+29+33+27, 47+38+61+56.
  expect_near(values(1), {154, 130, 202});
  EXPECT_EQ(work_area.casids[1], "G  3");
  EXPECT_EQ(work_area.casids[2], "G  1");
  EXPECT_EQ(work_area.gvar_length, 12);  // NOGVAR_DROP leaves the stored length
  // Only three cases remain, so the first three entries, counted from 0 here, carry the group
  // numbers in order of first appearance.
  EXPECT_EQ(gvar_groups()[0], 3);
  EXPECT_EQ(gvar_groups()[1], 1);
  EXPECT_EQ(gvar_groups()[2], 2);
}

struct AggregateStatisticCase {
  const char* line;
  Values expected;
  const char* how;
};

// Deriving from the fixture as well as the parameter interface gives each row its own SetUp(), so
// a row never sees data already aggregated by another.
class AggregateStatisticTest : public AggregateTest,
                               public ::testing::WithParamInterface<AggregateStatisticCase> {};

TEST_P(AggregateStatisticTest, OfEachGroup) {
  ASSERT_EQ(go(GetParam().line), 0) << last_message();
  expect_near(values(2), GetParam().expected);
}

// The first row names no statistic and expects the median, which is thus the default: group 1 of
// INC1 sorted is 1.2, 1.8, 2.5, 3.1, giving (1.8+2.5)/2 = 2.15.
INSTANTIATE_TEST_SUITE_P(
    Statistics, AggregateStatisticTest,
    ::testing::Values(AggregateStatisticCase{"AGGREGATE 2", {2.15f, 3.8f, 2.65f}, "R median"},
                      AggregateStatisticCase{"AGGREGATE 2 MIN", {1.2f, 2.2f, 1.5f}, "by hand"},
                      AggregateStatisticCase{"AGGREGATE 2 MAX", {3.1f, 4.8f, 4.4f}, "by hand"},
                      AggregateStatisticCase{"AGGREGATE 2 SUM", {8.6f, 14.6f, 11.2f}, "R sum"},
                      // Quantile rule at p = 0.25 of 4 values: m = 1, (x1 + x2) / 2.
                      AggregateStatisticCase{"AGGREGATE 2 CENTIL=25", {1.5f, 2.9f, 1.75f}, "by hand"},
                      AggregateStatisticCase{
                          "AGGREGATE 2 MEAN C=50", {2.15f, 3.8f, 2.65f}, "C= wins: the median"}));

// Results are stored in place, so a second pass over variable 1 must not take the first pass's
// three means as its input.
TEST_F(AggregateTest, ListedTwiceReadsOnlyOldValues) {
  ASSERT_EQ(go("AGGREGATE 1,1 MEAN"), 0) << last_message();
  expect_near(values(1), {32.0f, 49.5f, 40.0f});
}

TEST_F(AggregateTest, LimitMakesOneGroupOfARange) {
  // The limits are inclusive case numbers. Case 3 held 41 before as well, so it is the length of
  // 10 and the 47 in fourth place that show the merge.
  ASSERT_EQ(go("AGGREGATE 1 LIMIT=(3,5)"), 0) << last_message();
  // Cases 3..5 (41, 29, 52) become case 3 with their median 41; 12 - 2 cases remain.
  expect_near(values(1), {23, 35, 41, 47, 38, 61, 33, 44, 27, 56});
  EXPECT_EQ(work_area.casids[3], "G  1");
  EXPECT_EQ(work_area.casids[4], "C06");
}

TEST_F(AggregateTest, GrpAggregatesOneGroup) {
  // Cases 5 to 8 shrink to one case with their maximum 61, placed where the group began; 12 - 4 +
  // 1 = 9 cases remain and C09 moves up to place 6.
  ASSERT_EQ(go("AGGREGATE 1 GRP=2 MAX"), 0) << last_message();
  expect_near(values(1), {23, 35, 41, 29, 61, 33, 44, 27, 56});
  EXPECT_EQ(work_area.casids[5], "G  2");
  EXPECT_EQ(work_area.casids[6], "C09");
  EXPECT_EQ(work_area.gvar_length, 9);  // not every case is in a group of its own
}

TEST_F(AggregateTest, VarWithSlideAndCasidsFromGroupLabels) {
  fill(4, {0.7f, 0.7f, 0.1f, 0.1f, 0.1f, 0.7f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f}, "CODE", "codes");
  // Labels reach up to code 6 only, so code 12 has none and its casid falls back to the number
  // form.
  writable_work_area().group_label_count = 6;
  writable_work_area().group_labels[1] = "ONE";
  writable_work_area().group_labels[6] = "SIXTH";
  // SLIDE=1: 0.7 as a float times 10 lies just below 7, so code 6; 0.1 gives 1, 1.2 gives 12.
  ASSERT_EQ(go("AGGREGATE 1 VAR=4 SLIDE=1 COUNT"), 0) << last_message();
  // Groups 6 (cases 1 2 6), 1 (3 4 5), 12 (7..12): medians of {23,35,47}, {41,29,52} and
  // {38,61,33,44,27,56}.
  expect_near(values(1), {35, 41, 41});
  // The label SIXTH is cut to four characters, the width of a casid.
  EXPECT_EQ(work_area.casids[1], "SIXT");
  EXPECT_EQ(work_area.casids[2], "ONE");
  EXPECT_EQ(work_area.casids[3], "G 12");
  // The counts go into variable 5, the first free one after CODE, and $2 reports that number.
  // Small whole numbers are exact as floats, so plain equality will do.
  EXPECT_EQ(values(5), (Values{3, 3, 6}));
  EXPECT_EQ(work_area.labels[5], "AggNCOU");
  EXPECT_EQ(work_area.result_ints[3], 5);  // $2
}

TEST_F(AggregateTest, ValuesBelowOneWithoutSlideFormNoGroup) {
  // Without SLIDE= the code is the whole part of the value, and 0.5 gives 0, which means no group.
  // The command still succeeds and the 12 cases stay.
  fill(4, Values(12, 0.5f), "HALF", "");
  ASSERT_EQ(go("AGGREGATE 1 VAR=4"), 0) << last_message();
  EXPECT_EQ(values(1).size(), 12u);
}

TEST_F(AggregateTest, NagdropAndFreqmin) {
  gvar({1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 3, 4}, "with gaps");
  ASSERT_EQ(go("AGGREGATE 1 NAGDROP FREQMIN=3"), 0) << last_message();
  // Groups 1 (2 cases) and 4 (1 case) dropped, the two cases in no group dropped.
  expect_near(values(1), {47, 38.5f});     // medians of {29,52,47} and {61,33,44,27}
  EXPECT_EQ(work_area.result_ints[4], 2);  // $3
  EXPECT_EQ(work_area.result_ints[5], 2);  // $4
  EXPECT_TRUE(output_seen("groups dropped (FreqMin: n too small)."));
}

TEST_F(AggregateTest, NagdropOfEveryCaseChangesNothing) {
  gvar(std::vector<std::int32_t>(12, 0), "no groups");
  // Dropping the cases in no group would empty the work area here, so the command returns 1 and
  // leaves the data, the casids and the case naming word alone.
  EXPECT_EQ(go("AGGREGATE 1 NAGDROP"), 1);
  EXPECT_TRUE(output_seen(">>> No observations left!"));
  EXPECT_EQ(values(1).size(), 12u);
  EXPECT_EQ(work_area.x(1, 1), 23.0f);
  EXPECT_EQ(work_area.casids[1], "C01");
  EXPECT_EQ(work_area.row_name, "case");
}

TEST_F(AggregateTest, CasesInNoGroupStay) {
  gvar({0, 1, 1, 0, 2, 2, 2, 2, 3, 3, 3, 3}, "zeros");
  ASSERT_EQ(go("AGGREGATE 1 MIN KEEP_CASID"), 0) << last_message();
  // Cases 1 and 4 have group 0 and keep their values 23 and 29 in their old order among the group
  // minima: 35 from cases 2 and 3, then 38 and 27.
  expect_near(values(1), {23, 35, 29, 38, 27});
  EXPECT_EQ(work_area.casids[2], "C02");
  EXPECT_TRUE(output_seen(" new casids: casid of first (old) case in grp"));
}

TEST_F(AggregateTest, NewVariablesLeaveTheListedOnes) {
  ASSERT_EQ(go("AGGREGATE 1,2 NEW MEAN"), 0) << last_message();
  EXPECT_EQ(values(1).size(), 12u);
  // The results take the first free variables, 4 and 5, and are three cases long beside the 12 of
  // the listed ones.
  expect_near(values(4), {32.0f, 49.5f, 40.0f});
  EXPECT_EQ(work_area.labels[4], "A_AGE");
  EXPECT_EQ(work_area.descriptors[5], "A_MEAN     income first");
  EXPECT_EQ(work_area.casids[1], "C01");  // not modified
  EXPECT_EQ(work_area.gvar_length, 12);
  EXPECT_TRUE(output_seen("Casid/GVAR not modified."));
  // This second command can still group 12 cases because the first one left the GVAR alone. With
  // MODIFYDOC the casids do change, though the results are again new variables.
  ASSERT_EQ(go("AGGREGATE 3 NEW MODIFYDOC"), 0);
  EXPECT_EQ(work_area.casids[1], "G  1");
}

TEST_F(AggregateTest, OneCaseGroupsKeepTheirValue) {
  gvar({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1000}, "singles");
  ASSERT_EQ(go("AGGREGATE 1 BIWEIGHT"), 0) << last_message();
  EXPECT_EQ(values(1).size(), 12u);
  EXPECT_EQ(work_area.x(1, 12), 56.0f);
  // The number 1000 does not fit the three places after G, so asterisks stand in for it.
  EXPECT_EQ(work_area.casids[12], "G***");
}

// The message is looked for among both the messages and the printed output, as refusals are
// reported in either place.
struct AggregateRefusalCase {
  const char* line;
  const char* message;
};

class AggregateRefusalTest : public AggregateTest,
                             public ::testing::WithParamInterface<AggregateRefusalCase> {};

TEST_P(AggregateRefusalTest, ChangesNothing) {
  // Variable 4 has 3 cases against 12 elsewhere; the rows with VAR=4 and with the list 1,4 depend
  // on this mismatch.
  fill(4, {1, 2, 3}, "SHORT", "");
  const Values before = values(1);
  EXPECT_EQ(go(GetParam().line), 1);
  EXPECT_TRUE(message_seen(GetParam().message) || output_seen(GetParam().message)) << last_message();
  EXPECT_EQ(values(1), before);
  EXPECT_EQ(work_area.casids[1], "C01");
  EXPECT_EQ(work_area.gvar_length, 12);
}

// FREQMIN=5 is refused because the groups have four cases each and none would be left. In the last
// row SLIDE= has no VAR= beside it and shifts the GVAR itself: 1 x 10^10.
INSTANTIATE_TEST_SUITE_P(
    Messages, AggregateRefusalTest,
    ::testing::Values(AggregateRefusalCase{"AGGREGATE 1 VAR=1 GRP=99", "<48> empty group#  99"},
                      AggregateRefusalCase{"AGGREGATE 1 FREQMIN=5", "<83> Cannot aggregate."},
                      AggregateRefusalCase{"AGGREGATE 1 \"other\"", "<83> Cannot Aggregate"},
                      AggregateRefusalCase{"AGGREGATE 1 VAR=4", "<83> Cannot aggregate."},
                      AggregateRefusalCase{"AGGREGATE 1 LIMIT=(5,3)", "<5>"},
                      AggregateRefusalCase{"AGGREGATE 1 CENTIL=0", "<5>"},
                      AggregateRefusalCase{"AGGREGATE 1,4", "<76>"},
                      // Codes past 2147483647 (23 x 10^8 and up, 10^10) would all become one group.
                      AggregateRefusalCase{"AGGREGATE 2 VAR=1 SLIDE=8",
                                           "<60> Invalid group number 2300000000"},
                      AggregateRefusalCase{"AGGREGATE 2 VAR=1 SLIDE=20", "<60> Invalid group number "},
                      AggregateRefusalCase{"AGGREGATE 1 SLIDE=10", "<60> Invalid group number 10000000000"}));

TEST_F(AggregateTest, ProtectedAndFullWorkArea) {
  // A negative length marks a variable as protected. Variable 1 is not protected, yet it must stay
  // whole too, since one protected variable in the list stops the command.
  writable_work_area().directory[2].length = -12;
  EXPECT_EQ(go("AGGREGATE 1,2"), 1);
  EXPECT_TRUE(message_seen("<83> Cannot aggregate. Protected variable(s)"));
  EXPECT_EQ(values(1).size(), 12u);
  // The protection has to be lifted before the next command, or that refusal would come up instead
  // of the one for lack of space.
  writable_work_area().directory[2].length = 12;
  for (int v = 4; v <= NVAR; ++v) fill(v, Values(12, 1.0f));
  EXPECT_EQ(go("AGGREGATE 1,2 NEW"), 1);
  EXPECT_TRUE(output_seen("<36> cannot aggregate    2 variables. Not enough space in WA"));
  EXPECT_EQ(values(1).size(), 12u);
}

// COUNT needs a free var# of its own besides the NEW variables: without one the command stops
// before the WA changes (casids, GVAR, the case naming word and the variables as they were).
TEST_F(AggregateTest, CountWithoutRoomChangesNothing) {
  // In the first row variables 99 and 100 are free but two results and the counts need three; in
  // the second one is free and two are needed; in the third none is free for the counts. The rows
  // share one work area, so filled_to must rise from row to row.
  const struct {
    int filled_to;  // variables 4..filled_to hold data
    const char* line;
  } cases[] = {
      {98, "AGGREGATE 1,2 NEW COUNT"}, {99, "AGGREGATE 1 NEW MODIFYDOC COUNT"}, {NVAR, "AGGREGATE 1 COUNT"}};
  const Values before = values(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (int v = 4; v <= c.filled_to; ++v) fill(v, Values(12, 1.0f));
    // The rows expect the same message, so the one from the row before must be cleared or it would
    // satisfy the check.
    io->messages.clear();
    EXPECT_EQ(go(c.line), 1);
    EXPECT_TRUE(message_seen("<36> WA full. No free locations.")) << last_message();
    EXPECT_FALSE(output_seen("Casid/GVAR updated."));
    EXPECT_EQ(values(1), before);
    EXPECT_EQ(work_area.casids[1], "C01");
    EXPECT_EQ(work_area.gvar_length, 12);
    EXPECT_EQ(work_area.row_name, "case");
    // Variables above the filled ones must still be empty, which shows that no result was stored
    // before the lack of room was noticed.
    for (int v = c.filled_to + 1; v <= NVAR; ++v) EXPECT_EQ(work_area.directory[v].length, 0) << v;
  }
}

// With just the room it needs, NEW MODIFYDOC COUNT stores the new variable and the counts (4
// cases a group).
TEST_F(AggregateTest, CountTakesTheLastFreeVariable) {
  // Variables 99 and 100 stay free, one for the medians and one for the counts.
  for (int v = 4; v <= 98; ++v) fill(v, Values(12, 1.0f));
  ASSERT_EQ(go("AGGREGATE 1 NEW MODIFYDOC COUNT"), 0) << last_message();
  // Medians by hand: (29+35)/2, (47+52)/2, (33+44)/2.
  expect_near(values(99), {32.0f, 49.5f, 38.5f});
  expect_near(values(100), {4, 4, 4});
  EXPECT_EQ(work_area.labels[100], "AggNCOU");
  EXPECT_EQ(work_area.result_ints[3], 100);  // $2
  EXPECT_EQ(work_area.casids[1], "G  1");
}

TEST_F(AggregateTest, NoGvarStored) {
  // A length of 0 means that no GVAR is stored, and without VAR= the command has nothing else to
  // group by.
  writable_work_area().gvar_length = 0;
  EXPECT_EQ(go("AGGREGATE 1"), 1);
  EXPECT_TRUE(message_seen("<57> No GVAR stored."));
}

}  // namespace
}  // namespace kav
