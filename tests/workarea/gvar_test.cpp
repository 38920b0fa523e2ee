// GVAR: STORE (plain, CODE, ASIS, SLIDE=, POS=, DELETE), SELECTION, DEFINE, CASID, SET, LOAD,
// SWAP, DROP and DISPLAY, with the refusals that leave the GVAR as it was.
#include "workarea/gvar.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/substitution.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Groups = std::vector<std::int32_t>;

class GvarTest : public testing::WaTest {};

// Plain STORE cuts off the decimals: 3.9 becomes 3 and 0.4 becomes 0. SLIDE moves the decimal
// point first, so 0.25 with SLIDE=1 is 2.5 and gives 2, while 130 with SLIDE=-1 gives 13. POS
// counts digits from the right: places 2 and 3 of 12345 are 4 and 3, read as 34.
struct StoreCase {
  const char* line;
  std::vector<float> values;
  Groups expected;
};

class StoreTest : public GvarTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTest, GroupNumbersFromTheVariable) {
  fill(1, GetParam().values, "SCORE", "test scores");
  ASSERT_EQ(run(GetParam().line), 0) << last_message();
  // CODE numbers the distinct values from 1: 10, 20, 30 in ascending order make 30 the third
  // group, while NOSORT goes by first appearance and makes it the second. The values are truncated
  // before they are told apart, so -2.5 and -2.1 fall together as -2.
  EXPECT_EQ(gvar_groups(), GetParam().expected);
  EXPECT_EQ(work_area.group_label_count, 0);
}

// Expected groups worked out by hand.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoreTest,
    ::testing::Values(StoreCase{"GVAR 1 STORE", {1.7f, 2.2f, 3.9f, 0.4f}, {1, 2, 3, 0}},  // truncated
                      StoreCase{"GVAR 1 STORE CODE", {10, 30, 10, 20}, {1, 3, 1, 2}},     // by value
                      StoreCase{"GVAR 1 STORE CODE NOSORT", {10, 30, 10, 20}, {1, 2, 1, 3}},
                      StoreCase{"GVAR 1 STORE CODE", {-2.5f, 7, -2.1f}, {1, 2, 1}},  // trunc -2 both
                      StoreCase{"GVAR 1 STORE SLIDE=1", {0.25f, 1.5f}, {2, 15}},
                      StoreCase{"GVAR 1 STORE SLIDE=-1", {25, 130}, {2, 13}},
                      StoreCase{"GVAR 1 STORE POS=(2,3)", {12345, 100}, {34, 10}},  // digits 3 and 2
                      StoreCase{"GVAR 1 STORE POS=2", {12345, 100}, {4, 0}},
                      StoreCase{"GVAR 1 STORE ASIS", {3001, 2}, {3001, 2}}));

TEST_F(GvarTest, StoreCodeCountsTheGroupsAndTakesTheDescription) {
  fill(1, {10, 30, 10, 20, 30, 10}, "SCORE", "test scores");
  ASSERT_EQ(run("GVAR 1 STORE CODE"), 0);
  // The distinct values are 10, 20 and 30, so six cases give three groups. The description comes
  // from the descriptor, as none is typed in the command.
  EXPECT_TRUE(output_seen("3 groups defined."));
  EXPECT_EQ(work_area.gvar_description.trimmed(), "test scores");
  fill(2, {1, 2, 1, 2, 1, 2}, "HALF", "");
  ASSERT_EQ(run("GVAR 2 STORE"), 0);
  EXPECT_EQ(work_area.gvar_description.trimmed(), "HALF");  // blank descriptor: the label
  ASSERT_EQ(run("GVAR 2 STORE \"halves\" DELETE"), 0);
  EXPECT_EQ(work_area.gvar_description.trimmed(), "halves");
  EXPECT_EQ(work_area.directory[2].length, 0);  // DELETE cleared the variable
  EXPECT_EQ(work_area.directory[NVAR + 1].length, 1);
}

struct BadStoreCase {
  const char* line;
  std::vector<float> values;
  const char* message;
};

class BadStoreTest : public GvarTest, public ::testing::WithParamInterface<BadStoreCase> {};

// The GVAR is filled beforehand so that a partial write would show. With 1, 3001, 2 the first
// value is valid, and storing while checking would already have replaced the 4. The values must
// therefore be checked as a whole before the first is written.
TEST_P(BadStoreTest, LeavesTheGvarAsItWas) {
  gvar({4, 5, 6}, "kept");
  fill(1, GetParam().values);
  EXPECT_EQ(run(GetParam().line), 1);
  // The expected text is looked for anywhere in the message, so a row may give just its beginning,
  // as "<23>" does.
  EXPECT_NE(last_message().find(GetParam().message), std::string::npos) << last_message();
  EXPECT_EQ(gvar_groups(), (Groups{4, 5, 6}));
  EXPECT_EQ(work_area.gvar_description.trimmed(), "kept");
}

// A NaN compares false with both ends of a range, so a test for "too small or too large" lets it
// pass, and its conversion to an integer is undefined. The same conversion is why 3.0e9, beyond
// the 32-bit range, must be refused while still a float.
const float NOT_A_NUMBER = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Errors, BadStoreTest,
    ::testing::Values(
        BadStoreCase{"GVAR 1 STORE", {1, 3001, 2}, "<60> Invalid group number 3001"},
        BadStoreCase{"GVAR 1 STORE", {1, -1, 2}, "<83> Invalid negative group memberships found."},
        BadStoreCase{"GVAR 1 STORE", {0.25f}, "<83> Not done. Variable defines no groups."},
        BadStoreCase{"GVAR 1 STORE", {1, NOT_A_NUMBER}, "<60> Invalid group number"},
        BadStoreCase{"GVAR 1 STORE CODE", {1, NOT_A_NUMBER}, "<60> Invalid group number"},
        BadStoreCase{"GVAR 1 STORE ASIS", {1, 3.0e9f}, "<60> Invalid group number 3000000000"},
        BadStoreCase{"GVAR 1 STORE SLIDE=21", {1}, "<5> Slide=decimals 21 not in range -20 to 20"},
        BadStoreCase{"GVAR 1 STORE POS=6", {12345}, "<5> begpos= 6 not in range 1 to 5"},
        BadStoreCase{"GVAR 1 STORE POS=(3,2)", {12345}, "<5> endpos= 2 not in range 3 to 5"},
        BadStoreCase{"GVAR 1 STORE CODE POS=1", {0.5f}, "<5> begpos="},
        BadStoreCase{"GVAR 9 STORE", {1}, "<23>"}));

TEST_F(GvarTest, StoreTurnsTheSelectionOffAndTakesEveryCase) {
  fill(1, {1, 2, 3, 4});
  // The selection leaves cases 3 and 4. STORE has to switch it off, or the GVAR would cover a part
  // of the cases only.
  ASSERT_EQ(run("ANALYSE 1 START=3"), 0);
  ASSERT_EQ(run("GVAR 1 STORE"), 0);
  EXPECT_TRUE(selection_off());
  EXPECT_EQ(gvar_groups(), (Groups{1, 2, 3, 4}));
}

TEST_F(GvarTest, SelectionMakesTwoNamedGroups) {
  fill(1, {10, 30, 10, 20, 30, 10});
  EXPECT_EQ(run("GVAR SELECTION"), 1);
  EXPECT_EQ(last_message(), "<61> No selection active.");
  ASSERT_EQ(run("ANALYSE 1 START=2 END=4"), 0);
  ASSERT_EQ(run("GVAR SELECTION"), 0);
  // Cases 2 to 4 are selected and become group 1, the rest group 2. The description keeps the
  // command that made the selection.
  EXPECT_EQ(gvar_groups(), (Groups{2, 1, 1, 1, 2, 2}));
  EXPECT_EQ(work_area.group_label_count, 2);
  EXPECT_EQ(work_area.group_labels[1], "Selected");
  EXPECT_EQ(work_area.group_labels[2], "NonSelec");
  EXPECT_EQ(work_area.gvar_description.trimmed(), "Selection:ANALYSE 1 START=2 END=4");
  EXPECT_TRUE(output_seen("GVAR: Group 1= selected, group 2= non selected"));
  EXPECT_EQ(case_selection.selection_in_force, 1);  // the selection stays on
  // Value screening: the list of the variable fetched, its length as the GVAR length.
  ASSERT_EQ(run("MISSVAL VALUE=10"), 0);
  ASSERT_EQ(run("GVAR 1 SELECTION"), 0);
  // The value 10 stands in cases 1, 3 and 6, so these are screened out and form group 2.
  EXPECT_EQ(gvar_groups(), (Groups{2, 1, 2, 1, 1, 2}));
}

TEST_F(GvarTest, CasidPartsDefineGroups) {
  fill(1, {1, 2, 3});
  casids({"AB01", "AB02", "CD01"});
  ASSERT_EQ(run("GVAR CASID POS=(1,2)"), 0);
  // Characters 1 and 2 are AB, AB, CD, which makes two groups; from character 3 on they are 01,
  // 02, 01. Without POS the whole casid counts, and three different casids give three groups.
  EXPECT_EQ(gvar_groups(), (Groups{1, 1, 2}));
  EXPECT_TRUE(output_seen("2 Groups defined from CASIDs."));
  EXPECT_EQ(work_area.gvar_description.trimmed(), "groups from casids:dflt");
  ASSERT_EQ(run("GVAR CASID POS=3"), 0);  // characters 3 to 4
  EXPECT_EQ(gvar_groups(), (Groups{1, 2, 1}));
  ASSERT_EQ(run("GVAR CASID"), 0);
  EXPECT_EQ(gvar_groups(), (Groups{1, 2, 3}));
  EXPECT_EQ(run("GVAR CASID POS=(3,2)"), 1);
  // A range that ends before it begins is refused, and the groups of the previous command remain.
  EXPECT_EQ(gvar_groups(), (Groups{1, 2, 3}));
}

TEST_F(GvarTest, DefineTakesTypedMembers) {
  fill(1, {1, 2, 3, 4});
  casids({"AB01", "AB02", "CD01", "CD02"});
  gvar({7, 7, 7, 7});
  session_settings.screen[SCR_INTERACTION] = -1;
  // The first line answers for group 1 and the second for group 2. CD02 is named in neither, so
  // DEFINE changes the existing GVAR there rather than starting from zeros.
  io->input = {"AB01 CD01", "AB02"};  // one answer line per group
  ASSERT_EQ(run("GVAR 1,2 DEFINE"), 0) << last_message();
  EXPECT_EQ(gvar_groups(), (Groups{1, 2, 1, 7}));  // case 4 keeps its old number
  EXPECT_TRUE(output_seen(">>> GVAR will be altered."));
  EXPECT_TRUE(output_seen("Enter members for group#2"));
  EXPECT_TRUE(output_seen("GVAR defined."));
  EXPECT_EQ(work_area.gvar_description.trimmed(), "User defined GVAR");
}

TEST_F(GvarTest, DefineOnAWaThatIsNotRectangularNeedsTheFirstVariable) {
  session_settings.screen[SCR_INTERACTION] = -1;
  io->input = {"AB01"};
  EXPECT_EQ(run("GVAR 9 DEFINE"), 1);  // an empty WA
  EXPECT_EQ(last_message(), "<23> variable 9 does not exist.");
  fill(1, {1, 2, 3});
  fill(2, {1, 2});
  casids({"AB01", "AB02", "CD01"});
  gvar({4, 5, 6}, "kept");
  EXPECT_EQ(run("GVAR 9 DEFINE"), 1);
  EXPECT_TRUE(output_seen(">>> Warning: WA not rectangular"));
  EXPECT_EQ(last_message(), "<23> variable 9 does not exist.");
  // The answer is still waiting, which proves that the missing variable was noticed before the
  // first prompt. The GVAR is untouched for the same reason.
  EXPECT_EQ(io->input.size(), 1u);  // nothing asked
  EXPECT_EQ(gvar_groups(), (Groups{4, 5, 6}));
  // The first number of the list names a variable: its length is the GVAR length.
  ASSERT_EQ(run("GVAR 2 DEFINE"), 0) << last_message();
  EXPECT_EQ(work_area.gvar_length, 2);
  // The 2 serves twice: variable 2 gives the length of two cases, and 2 is the group number that
  // AB01 receives. Case 2 keeps its 5, and the third old number falls outside the new length.
  EXPECT_EQ(gvar_groups(), (Groups{2, 5}));
}

// Values below one have no digit in front of the decimal point, so the permitted range is 1 to 0
// and empty. Asking again could never end, since no answer fits. Both waiting lines must still be
// there afterwards.
TEST_F(GvarTest, DigitPositionsOfValuesBelowOneAreRefusedWithoutAsking) {
  session_settings.screen[SCR_INTERACTION] = -1;
  io->input = {"1", "1"};  // no answer fits the range 1 to 0
  fill(1, {0.5f, 0.25f});
  gvar({4, 5}, "kept");
  EXPECT_EQ(run("GVAR 1 STORE CODE POS=(1)"), 1);
  EXPECT_EQ(last_message(), "<5> begpos= 1 not in range 1 to 0");
  EXPECT_EQ(io->input.size(), 2u);
  EXPECT_EQ(gvar_groups(), (Groups{4, 5}));
}

TEST_F(GvarTest, SetLoadSwapDisplayDrop) {
  fill(1, {5, 6, 7, 8}, "FIVE", "five to eight");
  gvar({1, 2, 1, 2}, "pairs");
  ASSERT_EQ(run("GVAR"), 0);
  EXPECT_TRUE(output_seen("GVAR is pairs"));
  EXPECT_TRUE(output_seen(" Length (N) is:4"));
  EXPECT_EQ(work_area.result_ints[1], 4);
  EXPECT_EQ(get_string_variable(0), "pairs");

  ASSERT_EQ(run("GVAR LOAD"), 0);
  // Variable 1 is in use, so the copy goes to variable 2, and its number is returned as the
  // result.
  EXPECT_EQ(work_area.result_ints[1], 2);  // first free var#
  EXPECT_EQ(values(2), (std::vector<float>{1, 2, 1, 2}));
  EXPECT_EQ(work_area.labels[2], "GVAR");
  EXPECT_EQ(work_area.directory[2].type_code, 3);
  EXPECT_TRUE(output_seen("GVAR copied into var#"));

  writable_work_area().group_labels[1] = "one";
  writable_work_area().group_label_count = 1;
  // Values and descriptions change places. The group names belonged to the numbers 1 and 2, which
  // have left the GVAR for 5 to 8, so they are dropped and not carried along.
  ASSERT_EQ(run("GVAR 1 SWAP"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 1, 2}));
  EXPECT_EQ(gvar_groups(), (Groups{5, 6, 7, 8}));
  EXPECT_EQ(work_area.gvar_description.trimmed(), "five to eight");
  EXPECT_EQ(work_area.descriptors[1].trimmed(), "pairs");
  EXPECT_EQ(work_area.group_label_count, 0);
  EXPECT_TRUE(output_seen(">>> Group names dropped."));
  EXPECT_TRUE(output_seen("GVAR and variable swapped (exchanged)."));

  fill(3, {1, 2});
  // Variable 3 has two cases against four in the GVAR. An exchange needs equal lengths, because
  // each side must fit into the place of the other.
  EXPECT_EQ(run("GVAR 3 SWAP"), 1);
  EXPECT_EQ(last_message(), "<76> GVAR and swap variable do no agree in length.");

  ASSERT_EQ(run("GVAR SET LENGTH=2 \"short\""), 0);
  EXPECT_EQ(work_area.gvar_length, 2);
  EXPECT_EQ(work_area.gvar_description.trimmed(), "short");
  EXPECT_EQ(run("GVAR SET LENGTH=3001"), 1);
  // The refused length leaves the 2 set just before in force.
  EXPECT_EQ(work_area.gvar_length, 2);

  ASSERT_EQ(run("GVAR DROP"), 0);
  EXPECT_TRUE(output_seen("GVAR dropped."));
  EXPECT_EQ(work_area.gvar_length, 0);
  EXPECT_EQ(work_area.gvar_groups[1], 0);
  EXPECT_TRUE(work_area.gvar_description.is_blank());
}

TEST_F(GvarTest, SubCommandsThatNeedAGvar) {
  // A variable is present, so the missing GVAR is the one reason left for a refusal, even for
  // SWAP, which names variable 1.
  fill(1, {1, 2});
  for (const char* line : {"GVAR", "GVAR LOAD", "GVAR 1 SWAP", "GVAR DROP", "GVAR DELETE", "GVAR NAME"}) {
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_EQ(last_message(), "<57> No GVAR stored.") << line;
  }
}

TEST_F(GvarTest, HelpFitsTheScreen) {
  EXPECT_EQ(run("?GVAR"), 1);
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.front(), " Manage the GVAR (grouping variable; defines groups of observations).");
  bool explained = false;
  for (const auto& line : io->output) {
    EXPECT_LE(line.size(), 80u) << line;
    // rfind with position 0 tests whether the line begins with this text. Positions count from 0,
    // so 44 is column 45. The flag starts as false, and a help text without a LOAD line fails as
    // well.
    if (line.rfind("       LOAD", 0) == 0) explained = line.find("Loads the current GVAR into the WA") == 44;
  }
  EXPECT_TRUE(explained);  // syntax from column 8, explanation from column 45
}

}  // namespace
}  // namespace kav
