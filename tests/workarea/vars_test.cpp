// VARS, DS and DESCRIBE: the listings, the list-building options (typed list, ALL, TYPE=, FROM=,
// the string searches), ADD/REMOVE, UNIQUE, ALPHABETIZE, AS/INTO, and the refusals that leave
// the current list as it was. Data: AGE, INC1, INC2 over 12 cases (values listed below).
#include "workarea/vars.h"

#include <cstdint>
#include <string>
#include <vector>

#include "language/variable_list.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using List = std::vector<std::int32_t>;

// Only variables 1 to 3 hold data, all of type 1. The tests use higher numbers on purpose as free
// places.
class VarsTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    fill(1, {23, 35, 41, 29, 52, 47, 38, 61, 33, 44, 27, 56}, "AGE", "age in years");
    fill(2, {1.2f, 2.5f, 3.1f, 1.8f, 4.0f, 3.6f, 2.2f, 4.8f, 2.0f, 3.3f, 1.5f, 4.4f}, "INC1",
         "income kg first");
    fill(3, {2.0f, 1.1f, 3.5f, 2.4f, 0.9f, 3.0f, 2.8f, 1.7f, 3.9f, 2.6f, 1.3f, 3.2f}, "INC2",
         "income second");
  }
};

TEST_F(VarsTest, TypedListIsListedAndCounted) {
  // VARS does not ask for data: variables 4 to 7 are free and still enter the list.
  ASSERT_EQ(go("VARS 3-7"), 0) << last_message();
  EXPECT_EQ(list(), (List{3, 4, 5, 6, 7}));
  EXPECT_TRUE(output_seen("    3    4    5    6    7"));
  EXPECT_EQ(work_area.result_ints[1], 5);  // $0
}

TEST_F(VarsTest, WildCardLabelsInTheShortListing) {
  ASSERT_EQ(go("DS #INC*"), 0) << last_message();
  EXPECT_EQ(list(), (List{2, 3}));
  EXPECT_TRUE(output_seen("INC1    (   2) INC2    (   3) "));
}

TEST_F(VarsTest, ShortListingMarksFreeSlots) {
  ASSERT_EQ(go("DS 3,9"), 0) << last_message();
  // A free variable keeps its place in the listing, with <empty> where the label would stand.
  EXPECT_TRUE(output_seen("INC2    (   3) <empty> (   9) "));
}

TEST_F(VarsTest, DescribeAllShowsTheWaLineHeadingAndFlags) {
  // The directory is changed directly to get one of each flag. A negative length means protected,
  // yet column N still shows 12, and a tie of 0 is left blank.
  writable_work_area().directory[2].length = -12;   // protected
  writable_work_area().directory[3].type_code = 2;  // integer
  writable_work_area().directory[3].tie = 7;
  ASSERT_EQ(go("DESCRIBE ALL"), 0) << last_message();
  ASSERT_GE(io->output.size(), 5u);
  EXPECT_EQ(io->output[0].rfind("WA:Noname", 0), 0u);
  // Columns with the 4-wide number format: Seq# 1, TPD 7-9 over the flags, N 13, Label 20.
  EXPECT_EQ(io->output[1], "Seq#  TPD   N tie  Label    descriptor");
  EXPECT_EQ(io->output[2], "    1      12      AGE      age in years");
  EXPECT_EQ(io->output[3], "    2  p   12      INC1     income kg first");
  EXPECT_EQ(io->output[4], "    3 I    12    7 INC2     income second");
}

TEST_F(VarsTest, DescribeMarksDocumentsOnlyWhenDocumentsAreInUse) {
  // Type code -1 stands for a document. The same variable is listed twice, and only the document
  // status decides whether the star appears.
  writable_work_area().directory[1].type_code = -1;
  ASSERT_EQ(go("DESCRIBE 1"), 0);
  EXPECT_TRUE(output_seen("    1      12      AGE"));
  session_settings.document_status = 1;
  ASSERT_EQ(go("DESCRIBE 1"), 0);
  EXPECT_TRUE(output_seen("    1   *  12      AGE"));
}

TEST_F(VarsTest, UniqueReportsTheRemovedRepeats) {
  ASSERT_EQ(go("VARS 1,1,2 UNIQUE"), 0) << last_message();
  EXPECT_EQ(list(), (List{1, 2}));
  EXPECT_TRUE(output_seen("# of variables removed :   1"));
  set_list({1, 2, 5});
  // The addition is made first and UNIQUE works on the joined list, so the second 5 goes and the
  // first keeps its place.
  ASSERT_EQ(go("VARS +5 UNIQUE"), 0);
  EXPECT_EQ(list(), (List{1, 2, 5}));
}

struct VarsCombineCase {
  const char* line;
  List before;
  List after;
};

// REMOVE takes out each occurrence: 3, 1, 3, 2 without 3 leaves 1, 2. Free variables such as 8 and
// 9 may be added. ALL and TYPE= replace the old list, and ALL does so even together with REMOVE.
class VarsCombineTest : public VarsTest, public ::testing::WithParamInterface<VarsCombineCase> {};

TEST_P(VarsCombineTest, AddAndRemoveWorkOnThePreviousList) {
  set_list(GetParam().before);
  ASSERT_EQ(go(GetParam().line), 0) << last_message();
  EXPECT_EQ(list(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Forms, VarsCombineTest,
                         ::testing::Values(VarsCombineCase{"VARS +8,9", {1, 2}, {1, 2, 8, 9}},
                                           VarsCombineCase{"VARS 8,9 ADD", {1, 2}, {1, 2, 8, 9}},
                                           VarsCombineCase{"VARS -3", {3, 1, 3, 2}, {1, 2}},
                                           VarsCombineCase{"VARS 3 REMOVE", {3, 1, 3, 2}, {1, 2}},
                                           VarsCombineCase{"VARS", {4, 2}, {4, 2}},
                                           VarsCombineCase{"VARS ALL", {7}, {1, 2, 3}},
                                           VarsCombineCase{"VARS ALL REMOVE", {7}, {1, 2, 3}},
                                           VarsCombineCase{"VARS TYPE=1", {7}, {1, 2, 3}}));

struct VarsRefusalCase {
  const char* line;
  const char* message;
};

class VarsRefusalTest : public VarsTest, public ::testing::WithParamInterface<VarsRefusalCase> {};

TEST_P(VarsRefusalTest, StopsAndKeepsTheList) {
  // The list runs 2, 1 so that a command that reset or sorted it before stopping would be noticed.
  // It also makes REMOVE of 1,2 a case that would leave nothing.
  set_list({2, 1});
  EXPECT_EQ(go(GetParam().line), 1);
  EXPECT_TRUE(message_seen(GetParam().message) || output_seen(GetParam().message)) << last_message();
  EXPECT_EQ(list(), (List{2, 1}));
}

// S= is the column where the match starts, so 8 characters from column 2 would end in column 9 of
// an 8-character label. The star counts too: AB* from column 7 also reaches 9. FROM=3 reads INC2,
// where 0.9 cuts down to 0, which is no variable number.
INSTANTIATE_TEST_SUITE_P(
    Messages, VarsRefusalTest,
    ::testing::Values(VarsRefusalCase{"VARS \"ABCDEFGH\" S=2", "<5> match label length exceeded (8 chars)"},
                      VarsRefusalCase{"VARS \"AB*\" S=7", "<5> match label length exceeded (8 chars)"},
                      VarsRefusalCase{"VARS 1,2 REMOVE", "<3>"}, VarsRefusalCase{"VARS -1,2", "<3>"},
                      VarsRefusalCase{"DS 1-3 WRITE", "<67> RAWOUT not open"},
                      VarsRefusalCase{"VARS FROM=3", "<2> Variable(s)# smaller than 0 or larger than NVAR"},
                      VarsRefusalCase{"VARS #XY*", "<"}, VarsRefusalCase{"VARS 1 ALPH LIM=(20,10)", "<5>"}));

class VarsNoMatchTest : public VarsTest, public ::testing::WithParamInterface<VarsRefusalCase> {};

// A type or string search that finds nothing leaves var# 1 alone as the current list, not the
// list of the command before.
TEST_P(VarsNoMatchTest, StopsWithVarOneAlone) {
  // Neither 2 nor 3 is the expected 1, so an old list that was left in place cannot pass for the
  // right result.
  set_list({2, 3});
  EXPECT_EQ(go(GetParam().line), 1);
  EXPECT_TRUE(message_seen(GetParam().message)) << last_message();
  EXPECT_EQ(list(), (List{1}));
}

// S= fixes the column in a descriptor search too. The last case finds nothing because no
// descriptor has an A in column 8; in "age in years" that column holds the y.
INSTANTIATE_TEST_SUITE_P(Searches, VarsNoMatchTest,
                         ::testing::Values(VarsRefusalCase{"VARS TYPE=3", "<82> No match for this type."},
                                           VarsRefusalCase{"DS TYPE=3", "<82> No match for this type."},
                                           VarsRefusalCase{"VARS \"ZZ\"", "<82> No match found for ZZ"},
                                           VarsRefusalCase{"VARS \"XX*\"", "<82> No match found for XX*"},
                                           VarsRefusalCase{"DS \"XX*\"", "<82> No match found for XX*"},
                                           VarsRefusalCase{"VARS \"qq\" ANY", "<82> No match found for qq"},
                                           VarsRefusalCase{"VARS \"A\" DES S=8",
                                                           "<82> No match found for A"}));

TEST_F(VarsTest, AddBeyondOneHundredEntries) {
  List full;
  // Repeated entries count towards the limit, so 99 times variable 1 nearly fills the list.
  for (int v = 1; v <= 99; ++v) full.push_back(1);
  set_list(full);
  // Two more would make 101. The addition is refused as a whole: the count stays at 99 and the
  // entry that would still fit is not taken.
  EXPECT_EQ(go("VARS +2,3"), 1);
  EXPECT_TRUE(message_seen("<3> Cannot ADD; new list exceeds NVAR"));
  EXPECT_EQ(current_vlist.count, 99);
  ASSERT_EQ(go("VARS +2"), 0);
  EXPECT_EQ(current_vlist.count, 100);
}

TEST_F(VarsTest, FromReadsTheListFromAVariable) {
  fill(4, {3, 1, 3.7f});
  // The repeated 3 stays in the list, since only UNIQUE takes repeats out.
  ASSERT_EQ(go("VARS FROM=4"), 0) << last_message();
  EXPECT_EQ(list(), (List{3, 1, 3}));  // truncated
}

TEST_F(VarsTest, FromWithMoreThanOneHundredValuesStops) {
  // Each value is 1, a valid variable number, so nothing but the count of 101 can stop the
  // command.
  fill(4, std::vector<float>(101, 1.0f));
  set_list({2});
  EXPECT_EQ(go("VARS FROM=4"), 1);
  EXPECT_TRUE(message_seen("<3> Too many variables in vlist."));
  EXPECT_EQ(list(), (List{2}));
}

struct VarsSearchCase {
  const char* line;
  List found;
};

// The three extra variables separate the kinds of search: AB as the start of a label and as a
// whole one, XB only inside a label, and a descriptor that is empty.
class VarsSearchTest : public VarsTest, public ::testing::WithParamInterface<VarsSearchCase> {
 protected:
  void SetUp() override {
    VarsTest::SetUp();
    fill(4, {1}, "ABLE", "a weight");
    fill(5, {1}, "xaXb", "B weight kg");
    fill(6, {1}, "AB", "");
  }
};

TEST_P(VarsSearchTest, MatchesLabelsOrDescriptors) {
  ASSERT_EQ(go(GetParam().line), 0) << last_message();
  EXPECT_EQ(list(), GetParam().found);
}

// Without an option the text must start the label, and upper and lower case are the same, so "ab"
// finds ABLE and AB. S=3 moves the start to column 3, where xaXb has its X. ANY looks at every
// place in the label, and SEARCH does so in the descriptors.
INSTANTIATE_TEST_SUITE_P(
    Forms, VarsSearchTest,
    ::testing::Values(VarsSearchCase{"VARS \"AB*\"", {4, 6}}, VarsSearchCase{"VARS \"ab\"", {4, 6}},
                      VarsSearchCase{"VARS \"X\" S=3", {5}}, VarsSearchCase{"VARS \"INC\"", {2, 3}},
                      VarsSearchCase{"VARS \"A WEIGHT\" DESCR", {4}},
                      VarsSearchCase{"VARS \"income*\" DESCR", {2, 3}},
                      VarsSearchCase{"VARS SEARCH \"kg\"", {2, 5}}, VarsSearchCase{"VARS ANY \"XB\"", {5}}));

TEST_F(VarsTest, AlphabetizeByLabelDescriptorAndExactCodes) {
  // The lower case label shows the difference: it sorts as INC0 ahead of INC1, but by exact codes
  // i (105) comes after I (73), which puts it last.
  fill(4, {1}, "inc0", "zz");
  ASSERT_EQ(go("DS 1-4 ALPH"), 0) << last_message();
  EXPECT_EQ(list(), (List{1, 4, 2, 3}));  // AGE INC0 INC1 INC2
  ASSERT_EQ(go("DS 1-4 ALPH EXACT"), 0);
  EXPECT_EQ(list(), (List{1, 2, 3, 4}));  // lower case after upper case
  ASSERT_EQ(go("DS 1-4 ALPH DESC"), 0);
  EXPECT_EQ(list(), (List{3, 2, 4, 1}));
  // Columns 10..56: the descriptors "age in years", "income kg first", "income second", "zz".
  ASSERT_EQ(go("DS 4,3,2,1 ALPH LIM=(10,56)"), 0);
  // Column 10 lies past the label, so the labels play no part. The list was typed in reverse, so
  // this order can only come from the sort.
  EXPECT_EQ(list(), (List{1, 2, 3, 4}));
}

TEST_F(VarsTest, AsStoresTheListInTheFirstFreeVariable) {
  ASSERT_EQ(go("DS 3,1 AS"), 0) << last_message();
  // Variables 1 to 3 are in use, so the list goes to variable 4, and its number is reported.
  EXPECT_EQ(work_area.result_ints[2], 4);  // $1
  EXPECT_EQ(values(4), (std::vector<float>{3, 1}));
  EXPECT_EQ(work_area.labels[4], "Vlist");
  EXPECT_EQ(work_area.descriptors[4], "vlist:DS 3,1 AS");
  EXPECT_EQ(work_area.directory[4].tie, -1);
  // ASC begins with the same letters as AS. If it were taken for AS, the list would have been
  // stored in variable 5, the next free one.
  ASSERT_EQ(go("DS 1-3 SORT ASC MEAN"), 0);  // ASC is not AS
  EXPECT_EQ(work_area.directory[5].length, 0);
  // A number after AS= names the target, so the free variables before 9 are passed over.
  ASSERT_EQ(go("VARS 2 INTO AS=9"), 0);
  EXPECT_EQ(values(9), (std::vector<float>{2}));
}

TEST_F(VarsTest, EmptyWorkArea) {
  // A fresh directory makes every variable free, and the summary must follow it, or the commands
  // would still go by the old state.
  writable_work_area().directory = VariableDirectory{};
  refresh_wa_summary();
  EXPECT_EQ(go("DS"), 1);
  EXPECT_TRUE(message_seen("<15> WA empty - No data."));
  // DS has nothing to show and stops, but VARS only builds a list of numbers, so it gives a
  // warning and goes on.
  ASSERT_EQ(go("VARS 4,5"), 0);
  EXPECT_TRUE(output_seen(">>> Warning: no data in WA."));
  EXPECT_EQ(list(), (List{4, 5}));
}

TEST_F(VarsTest, HelpListsTheCommandThenTheOptions) {
  session_switches.help_request() = 1;
  EXPECT_EQ(cmd_vars(806), 1);
  // The request flag is shared session state. It is cleared straight after the call, before
  // ASSERT_GE can leave the test early, so that later commands are not taken for help requests.
  session_switches.help_request() = 0;
  ASSERT_GE(io->output.size(), 10u);
  EXPECT_TRUE(output_seen(" DS             displays the names of the variables in the"));
  EXPECT_TRUE(output_seen(" TYPE=vartype                          match variable type"));
  EXPECT_TRUE(output_seen("         C1 [D=dim#] | Case=casid# | R{=v#} [RESISTANT]"));
}

}  // namespace
}  // namespace kav
