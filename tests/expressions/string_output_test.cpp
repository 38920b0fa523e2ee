// String variables (SET s$, STATUS s$, the modifiers and ITEMIZE) and the OUT line with its
// procedures. Expected texts are worked out by hand from the rules of each item, modifier and
// procedure; the data: variable 1 = 1..9, 30, variable 2 = 1,2,3,9,1,2,3,9,1,2, casids A1..A10.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "expressions/engine_fixture.h"
#include "expressions/output_procedures.h"
#include "expressions/string_modifiers.h"
#include "kernel/command_queue.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/out_buffer.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav {
namespace {

// Drives the SET, STATUS, OUT and IF commands through the engine as typed lines, and a few helpers
// directly, then checks the status, the lines written and the globals left behind. The fixture
// loads the same two variables and ten casids before each test; a test then puts its own text into
// string_variables or out_buffer, runs go and reads the result back. That state is global and
// carries over from one command to the next within a test, so the order of commands matters.
// String variables are indexed by letter (A$ is 1, F$ is 6), and $k stands in
// work_area.result_ints[k + 1]. Table-driven tests derive from the same fixture and take their
// rows as parameters.
class StringOutputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30});
    fill(2, {1, 2, 3, 9, 1, 2, 3, 9, 1, 2});
    casids({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"});
  }
  // Output and messages of one command line, in the order of the regions.
  std::vector<std::string> lines_of(const std::string& line, int& status) {
    // The status comes back through the reference so the lines can be the return value. Output
    // goes in before messages, so all.back() is the last message whenever there is one.
    status = go(line);
    std::vector<std::string> all = io->output;
    all.insert(all.end(), io->messages.begin(), io->messages.end());
    return all;
  }
  std::vector<std::string> output_of(const std::string& line) {
    int status = 0;
    // The status is checked with EXPECT because an ASSERT macro returns without a value and cannot
    // stand in a function that returns one. After a failure the lines are still returned, so the
    // caller's comparison is reported too.
    std::vector<std::string> all = lines_of(line, status);
    EXPECT_EQ(status, 0) << line << ": " << last_message();
    return written();
  }
  // The output lines without the blank line that ends every command.
  std::vector<std::string> written() const {
    // Works on a copy, so io->output keeps its blank lines. Lines of one blank are dropped at the
    // end only; one between two texts stays and counts in a comparison.
    std::vector<std::string> lines = io->output;
    while (!lines.empty() && lines.back() == " ") lines.pop_back();
    return lines;
  }
  static std::string queued_line() {
    // A queued command stands one entry past the current history index, and history_slot turns
    // that entry number into a place in the lines array. The index is widened to 64 bits before 1
    // is added.
    const int slot = history_slot(static_cast<std::int64_t>(command_history.history_index) + 1);
    return std::string(command_history.lines[static_cast<std::size_t>(slot)].trimmed());
  }
  static std::string var(int k) {
    // Reads the stored value without its trailing blanks; leading blanks stay, so justified values
    // can be compared. A value of blanks alone reads as an empty string.
    return std::string(string_variables.values[static_cast<std::size_t>(k)].trimmed());
  }
  static void store_matrix_and_configurations() {
    // Labels are stored from index 1. The sizes differ on purpose: the matrix and C1 reach 3 and
    // C2 reaches 4, so label 4 is valid for KLB and out of range for CLB. The CLB and KLB rows of
    // ProcedureErrorCase need the opposite start, with nothing stored.
    matrix_area.order = 3;
    for (int i = 1; i <= 3; ++i)
      matrix_area.row_labels[static_cast<std::size_t>(i)] = "ROW" + std::to_string(i);
    c1_config.points = 3;
    c1_config.dimensions = 2;
    c2_config.points = 4;
    c2_config.dimensions = 2;
    for (int i = 1; i <= 4; ++i) config_case_labels[static_cast<std::size_t>(i)] = "K" + std::to_string(i);
  }
};

// ---- SET s$ ----------------------------------------------------------------------------------

struct SetCase {
  const char* before;   // A$ before the command
  const char* command;  // the SET line
  const char* after;    // B$ afterwards (trailing blanks dropped)
};

// WithParamInterface adds the parameter to a fixture that already is a gtest Test; TestWithParam
// would bring in a second Test base.
class SetStringTest : public StringOutputTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetStringTest, StoresTheResult) {
  string_variables.values[1] = GetParam().before;
  // B$ starts with a text of its own so that the rows can tell replacing from appending: "SET B$&"
  // must give "oldabc", while "SET B$= \"\"" must leave nothing of "old".
  string_variables.values[2] = "old";
  ASSERT_EQ(go(GetParam().command), 0) << GetParam().command << ": " << last_message();
  EXPECT_EQ(var(2), GetParam().after) << GetParam().command;
}

// In ITEMIZE DATA numbers stay bare and other items are quoted. The empty item of 1.5;x;;2 becomes
// " -1", is left out with NSKIP and stays empty with NKEEP. With EURO the comma is the decimal
// mark, so 1,5;2,25 is two numbers. KAVDATA keeps a leading text but drops a later one: AB 12 x 7
// loses its x. ITEM_EXTRACT keeps the quotes of an item, and a separator inside them does not
// split it.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, SetStringTest,
    ::testing::Values(SetCase{"abcdef", "SET B$= A$ SUBSTRING=(2,4)", "bcd"},
                      SetCase{"abcdef", "SET B$= A$ SUBSTRING=3", "cdef"},
                      SetCase{"abc", "SET B$= \"Mixed Case\" ", "Mixed Case"},
                      SetCase{"AbC", "SET B$= A$ LOWERCASE", "abc"},
                      // UPPERCASE wins over LOWERCASE.
                      SetCase{"AbC", "SET B$= A$ LOWERCASE UPPERCASE", "ABC"},
                      SetCase{"12-3/4", "SET B$= A$ REMCHARS \"-/\"", "1234"},
                      SetCase{" a b c", "SET B$= A$ REMSPACES", "abc"},
                      SetCase{"a b;;c", "SET B$= A$ ITEMIZE", "a,b,,c"},
                      // A blank run next to a separator counts for nothing.
                      SetCase{"a ; b  c", "SET B$= A$ ITEMIZE", "a,b,c"},
                      SetCase{"1.5;x;;2", "SET B$= A$ ITEMIZE DATA \";\"", "1.5,'x', -1,2"},
                      SetCase{"1.5;x;;2", "SET B$= A$ ITEMIZE DATA \";\" NSKIP", "1.5,'x',2"},
                      SetCase{"1.5;x;;2", "SET B$= A$ ITEMIZE DATA \";\" NKEEP", "1.5,'x',,2"},
                      SetCase{"1,5;2,25", "SET B$= A$ ITEMIZE DATA EURO", "1.5,2.25"},
                      SetCase{"AB 12 x 7", "SET B$= A$ ITEMIZE KAVDATA", "'AB',12,7"},
                      SetCase{"AB 12 7 x", "SET B$= A$ ITEMIZE KAVDATA", "'AB',12,7"},
                      SetCase{"5", "SET B$= A$ ITEMIZE KAVDATA", "5"},
                      SetCase{"ABC", "SET B$= A$ ITEMIZE KAVDATA", "'ABC'"},
                      SetCase{"red,green,blue", "SET B$= A$ ITEM_EXTRACT=3", "blue"},
                      SetCase{"a,\"b,c\",d", "SET B$= A$ ITEM_EXTRACT=2", "\"b,c\""},
                      SetCase{"a,'b,c',d", "SET B$= A$ ITEM_EXTRACT=3", "d"},
                      SetCase{"c:\\data\\x.txt", "SET B$= A$ FNAME", "x"},
                      SetCase{"c:\\data\\x.txt", "SET B$= A$ FNPATH", "c:/data/"},
                      SetCase{"c:\\data\\x.txt", "SET B$= A$ FNEXTENSION", "txt"},
                      SetCase{"/data/a", "SET B$= A$ FNAME", "a"},
                      SetCase{"  abc", "SET B$= A$ LEFTJUSTIFY", "abc"},
                      SetCase{"abc", "SET B$& A$", "oldabc"}, SetCase{"abc", "SET B$& \"def\"", "olddef"},
                      SetCase{"x", "SET B$= \"\"", ""}, SetCase{"x", "SET B$ \"no equals\"", "no equals"}));

TEST_F(StringOutputTest, JustifiesInTheWidthOfTheTarget) {
  string_variables.values[1] = "ABC";
  // With no source named, the target's own value is justified. The text must end at the last of 80
  // places, so it begins at offset 80 - 3 = 77.
  ASSERT_EQ(go("SET A$= RIGHTJUSTIFY"), 0);
  EXPECT_EQ(string_variables.values[1].view().substr(77, 3), "ABC");
  EXPECT_EQ(string_variables.values[1].trimmed_length(), 80u);
  // A$ now holds 77 leading blanks from the step before. They must not count as text: ABC lands at
  // (80 - 3) div 2 = 38, as if it had been stored without them.
  ASSERT_EQ(go("SET A$= CENTER"), 0);
  EXPECT_EQ(string_variables.values[1].view().substr(38, 3), "ABC");
  // O$ is 132 wide: (132 - 3) div 2 = 64 blanks.
  ASSERT_EQ(go("SET O$= \"ABC\""), 0);
  ASSERT_EQ(go("SET O$= CENTER"), 0);
  EXPECT_EQ(out_buffer.text.view().substr(64, 3), "ABC");
  // The fill position follows the end of the text, 64 + 3 = 67, because a later OUT goes on from
  // there.
  EXPECT_EQ(out_buffer.fill, 67);
}

// A string variable holds 80 bytes. Right-justified, a text of characters of more than one byte
// ends at the field's last byte, whole: 75 blanks and é日 (5 bytes), not 78 blanks, which the
// field could not hold beside them. Centred, the blanks are counted in characters: (80 - 2) div 2.
TEST_F(StringOutputTest, JustifiesWholeCharactersInTheBytesOfTheTarget) {
  string_variables.values[1] = "é日";
  ASSERT_EQ(go("SET A$= RIGHTJUSTIFY"), 0);
  // The view covers the whole field, so this compares all 80 bytes: 75 blanks, 2 bytes for é and 3
  // for 日.
  EXPECT_EQ(std::string(string_variables.values[1].view()), std::string(75, ' ') + "é日");
  string_variables.values[1] = "é日";
  ASSERT_EQ(go("SET A$= CENTER"), 0);
  // The 39 blanks and 5 bytes of text end at byte 44; the rest of the field is blank and is
  // trimmed away before the comparison.
  EXPECT_EQ(std::string(string_variables.values[1].trimmed()), std::string(39, ' ') + "é日");
}

TEST_F(StringOutputTest, SubstringOfTheOutTextReaches132) {
  // The digits stand at positions 101 to 110 and the z's at 111 to 132, all beyond the 80 places
  // of an ordinary string variable.
  const std::string text = std::string(100, 'a') + "0123456789" + std::string(22, 'z');
  out_buffer.text = text;
  out_buffer.fill = 132;
  ASSERT_EQ(go("SET O$= SUBSTRING=(101,110)"), 0) << last_message();
  EXPECT_EQ(out_buffer.text.trimmed(), "0123456789");
  // The command before replaced O$ with the ten digits, so the long text is put back first.
  out_buffer.text = text;
  // The limit of 132 belongs to the source, not the target: B$ holds only 80, yet start 125 is
  // accepted. Positions 125 to 132 give 8 characters.
  ASSERT_EQ(go("SET B$= O$ SUBSTRING=(125)"), 0) << last_message();
  EXPECT_EQ(var(2), std::string(8, 'z'));
  // Any other source is cut at 80.
  EXPECT_EQ(go("SET B$= \"x\" SUBSTRING=(81)"), 1);
}

TEST_F(StringOutputTest, ProfileEntriesForUserAndTags) {
  // Values stand in columns 14 to 80 of a profile record.
  testing::fill_session_profile(
      {"USR=         JaneDoeWithALongName", "TAG=         first", "TAG=         second"});
  // Cleared first so that the 1 at the end can only come from the tag that is not found.
  work_area.result_ints[1] = 0;
  ASSERT_EQ(go("SET A$= USER"), 0) << last_message();
  // USER takes at most 12 characters of the entry, fewer than the target could hold.
  EXPECT_EQ(var(1), "JaneDoeWithA");
  ASSERT_EQ(go("SET A$= PTAG \"TAG=\""), 0) << last_message();
  EXPECT_EQ(var(1), "first");
  // NEXT goes on from the entry the previous PTAG found, so these two commands must follow each
  // other; without NEXT the search gave the first TAG= entry.
  ASSERT_EQ(go("SET A$= PTAG \"TAG=\" NEXT"), 0) << last_message();
  EXPECT_EQ(var(1), "second");
  EXPECT_EQ(work_area.result_ints[1], 0);
  // A tag that is not in the profile is no error: the status is 0, the value becomes "?" and $0 is
  // set to 1.
  ASSERT_EQ(go("SET A$= PTAG \"NONE\""), 0);
  EXPECT_EQ(var(1), "?");
  EXPECT_EQ(work_area.result_ints[1], 1);
}

TEST_F(StringOutputTest, ItemExtractSetsResultZero) {
  string_variables.values[1] = "red,green,blue";
  ASSERT_EQ(go("SET B$= A$ ITEM_EXTRACT=2"), 0);
  EXPECT_EQ(var(2), "green");
  EXPECT_EQ(work_area.result_ints[1], 0);
  // An item number past the end of the list also gives status 0, with an empty value and 1 in $0.
  // Only this result tells a missing item from one that is really empty.
  ASSERT_EQ(go("SET B$= A$ ITEM_EXTRACT=4"), 0);
  EXPECT_EQ(var(2), "");
  EXPECT_EQ(work_area.result_ints[1], 1);
}

struct RefusedCase {
  const char* command;
  const char* message;  // start of the last message
};

class RefusedSetTest : public StringOutputTest, public ::testing::WithParamInterface<RefusedCase> {};

// Every refusal: status 1, its message, A$ unchanged.
TEST_P(RefusedSetTest, LeavesTheVariable) {
  string_variables.values[1] = "a b c";
  int status = 0;
  std::vector<std::string> all = lines_of(GetParam().command, status);
  EXPECT_EQ(status, 1) << GetParam().command;
  EXPECT_EQ(var(1), "a b c") << GetParam().command;
  bool found = false;
  // A match anywhere in a line of output or messages is enough. Several rows leave out the number
  // in front of the message, so a comparison from the start of the line would fail for them.
  for (const std::string& l : all) found = found || l.find(GetParam().message) != std::string::npos;
  EXPECT_TRUE(found) << GetParam().command << " gave " << (all.empty() ? std::string() : all.back());
}

// The lower limit of a second SUBSTRING value is the first one, so (5,3) is refused against 5 to
// 80. EURO refuses a comma as separator because it is the decimal mark there, and a blank may not
// be listed because it separates anyway. Q$ is refused as a source and G$ as a target, each with
// its own wording.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedSetTest,
    ::testing::Values(RefusedCase{"SET A$= SUBSTRING=(0)", "SubString= 0 not in range 1 to 80"},
                      RefusedCase{"SET A$= SUBSTRING=(1E9)", "not in range 1 to 80"},
                      RefusedCase{"SET A$= SUBSTRING=(5,3)", "Substring= 3 not in range 5 to 80"},
                      RefusedCase{"SET A$= ITEM_EXTRACT=0", "item= 0 not in range"},
                      RefusedCase{"SET A$= REMCHARS", "REMCHARS requires \"chars\"."},
                      RefusedCase{"SET A$= ITEMIZE EURO \",\"", "Cannot use \",\" as separator"},
                      RefusedCase{"SET A$= ITEMIZE \"; ,\"", "Common separator blank may not be specified."},
                      RefusedCase{"SET A$= Q$", "<125> $Q not a valid string variable."},
                      RefusedCase{"SET G$= \"x\"", "<125> $G is an invalid string variable."},
                      RefusedCase{"SET A$= PTAG", "<3> \"tag\" required."},
                      RefusedCase{"SET A$= MENU", "<5> Menu file required."},
                      RefusedCase{"SET A$= DATTIM Format=5", "Format= 5 not in range 1 to 4"},
                      RefusedCase{"SET A$= PATHNAM=11", "PATHNUM= 11 not in range 1 to 10"},
                      RefusedCase{"SET A$= \"x~\"", "Bad control character:"},
                      RefusedCase{"SET A$= &R", "<37> RAWOUT not open."}));

// More than 10 separators: message 17, and the value passes unchanged with status 0. Ten are
// taken as separators.
TEST_F(StringOutputTest, ItemizeWithTooManySeparatorsPassesTheValue) {
  string_variables.values[1] = "x;y z";
  // Starts at 1 so that the 0 checked below must come from the command.
  int status = 1;
  // This list has 11 characters. The second command drops the "=" to make ten; there both ";" and
  // the unlisted blank split x;y z into three items.
  std::vector<std::string> all = lines_of("SET B$= A$ ITEMIZE \";,:/-+*#!?=\"", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(var(2), "x;y z");
  EXPECT_NE(std::find(all.begin(), all.end(), "<17> More than 10 separators."), all.end());
  ASSERT_EQ(go("SET B$= A$ ITEMIZE \";,:/-+*#!?\""), 0);
  EXPECT_EQ(var(2), "x,y,z");
}

TEST_F(StringOutputTest, AskedValueAndItsCancel) {
  string_variables.values[3] = "keep";
  // Answers are queued before the command that reads them. A bare "SET C$=" asks for the value,
  // and "//" cancels: status 1, and the old text stays.
  io->input.push_back("//");
  EXPECT_EQ(go("SET C$="), 1);
  EXPECT_EQ(var(3), "keep");
  // "?" is not taken as the value; the prompt goes on to the next queued line, "typed".
  io->input.push_back("?");
  io->input.push_back("typed");
  EXPECT_EQ(go("SET C$= ASK"), 0);
  EXPECT_EQ(var(3), "typed");
}

TEST_F(StringOutputTest, ItemizeResultPast132CharactersIsRefused) {
  // 65 letters with blanks between (129 characters) become 65 quoted items (259 characters).
  std::string letters;
  for (int i = 0; i < 65; ++i) letters += std::string(i == 0 ? "" : " ") + "x";
  out_buffer.text = letters;
  // Text and fill position are separate fields, so a test that writes the text directly must set
  // both to get the state SET O$ leaves.
  out_buffer.fill = static_cast<int>(letters.size());
  EXPECT_EQ(go("SET O$= ITEMIZE DATA"), 1);
  EXPECT_EQ(out_buffer.text.trimmed(), letters);
  // Plain ITEMIZE of the same text is as long as the text.
  EXPECT_EQ(go("SET O$= ITEMIZE"), 0);
  EXPECT_EQ(out_buffer.text.trimmed().size(), letters.size());
  // at() counts from 1: the text is now "x,x,...", so its second character is the first separator.
  EXPECT_EQ(out_buffer.text.at(2), ',');
}

TEST_F(StringOutputTest, PathTooLongForItsTargetIsRefused) {
  // The path is 1 + 99 + 1 = 101 characters, too long for the 80 of A$ and within the 132 of O$.
  // It is refused rather than cut, since a shortened path would name another place.
  const std::string path = "/" + std::string(99, 'p') + "/";
  environment_paths.paths[1] = path;
  string_variables.values[1] = "keep";
  EXPECT_EQ(go("SET A$= PATHNAM=1"), 1);
  EXPECT_NE(last_message().find("<125>"), std::string::npos) << last_message();
  EXPECT_EQ(var(1), "keep");
  // O$ holds 132 characters: the whole path fits.
  EXPECT_EQ(go("SET O$= PATHNAM=1"), 0);
  EXPECT_EQ(out_buffer.text.trimmed(), path);
}

TEST_F(StringOutputTest, RunOperationQueuesAtMost80Characters) {
  // The command is 6 + 90 + 2 = 98 characters with its "+1" beyond place 80. Cutting it would
  // queue plain CALC 1, a valid command with another result, so it must be refused and nothing
  // queued.
  const std::string command = "CALC 1" + std::string(90, ' ') + "+1";
  out_buffer.text = command;
  out_buffer.fill = static_cast<int>(command.size());
  EXPECT_EQ(go("SET O$= &E"), 1);
  EXPECT_EQ(command_history.queued_count, 0);
  string_variables.values[1] = "CALC 7";
  EXPECT_EQ(go("SET A$= \"CALC 8\" &E"), 0);
  ASSERT_EQ(command_history.queued_count, 1);
  // &E queues the value A$ held before the command, not the text given on the same line.
  EXPECT_EQ(queued_line(), "CALC 7");
}

TEST_F(StringOutputTest, BytesPassUnchanged) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  ASSERT_EQ(go("SET A$= \"caf\xc3\xa9 \x01\xff\""), 0);
  // A two-byte é, a control byte and a byte that is not UTF-8 must all come back byte for byte.
  EXPECT_EQ(var(1), "caf\xc3\xa9 \x01\xff");
  // A UTF-8 sequence is never cut at the end of the 80 characters of A$.
  string_variables.values[2] = std::string(79, 'x');
  // The 79 letters leave one byte free and é needs two. The whole character is dropped and the
  // status is still 0; storing its first byte would leave a broken sequence at the end of B$.
  ASSERT_EQ(go("SET B$& \"\xc3\xa9\""), 0);
  EXPECT_EQ(var(2), std::string(79, 'x'));
}

// ---- STATUS s$ -------------------------------------------------------------------------------

struct LookupCase {
  const char* value;
  const char* command;
  int result;
};

class LookupTest : public StringOutputTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, PutsTheResultInZero) {
  string_variables.values[1] = GetParam().value;
  // No row expects -7, so a lookup that leaves $0 untouched fails the test.
  work_area.result_ints[1] = -7;
  ASSERT_EQ(go(GetParam().command), 0) << last_message();
  EXPECT_EQ(work_area.result_ints[1], GetParam().result) << GetParam().command;
}

// Without EXACT_MATCH case is ignored. A plain LOOKUP compares from the first character that is
// not blank, ITEM gives the number of the item, ANYWHERE the position of the text, and CASID the
// case number. "A10 and more" must give case 10, not case 1, whose casid A1 is also how the value
// begins.
INSTANTIATE_TEST_SUITE_P(Lookups, LookupTest,
                         ::testing::Values(LookupCase{"ABC", "STATUS A$ LOOKUP \"ab\"", 1},
                                           LookupCase{"ABC", "STATUS A$ LOOKUP \"ab\" EXACT_MATCH", 0},
                                           LookupCase{"  ABC", "STATUS A$ LOOKUP \"abc\"", 1},
                                           LookupCase{"green", "STATUS A$ LOOKUP ITEM \"red,green,blue\"", 2},
                                           LookupCase{"grey", "STATUS A$ LOOKUP ITEM \"red,green,blue\"", 0},
                                           LookupCase{"abc", "STATUS A$ LOOKUP ANYWHERE \"c\"", 3},
                                           LookupCase{"abc", "STATUS A$ LOOKUP ANYWHERE \"d\"", 0},
                                           LookupCase{"a3", "STATUS A$ LOOKUP CASID", 3},
                                           LookupCase{"a3", "STATUS A$ LOOKUP CASID EXACT_MATCH", 0},
                                           LookupCase{"A10 and more", "STATUS A$ LOOKUP CASID", 10},
                                           LookupCase{"v00002", "STATUS A$ LOOKUP LABEL", 2}));

TEST_F(StringOutputTest, AnalyseAndShow) {
  string_variables.values[1] = "12,x";
  ASSERT_EQ(go("STATUS A$ ANALYSE"), 0);
  // Element 0 is skipped, so the vector holds $0 to $4. $0 is the length 4, and $1 is 1 because
  // the value begins with a number.
  EXPECT_EQ(std::vector<int>(work_area.result_ints.begin() + 1, work_area.result_ints.end()),
            (std::vector<int>{4, 1, 0, 0, 0}));
  string_variables.values[1] = ";x";
  ASSERT_EQ(go("STATUS A$ ANALYSE"), 0);
  // $4 is the place of the value's first character in the separator list, here the list used when
  // none is given, where ";" is second. It is 0 when that character is not in the list, as for the
  // blank in the next step.
  EXPECT_EQ(work_area.result_ints[5], 2);
  string_variables.values[1] = " x";
  ASSERT_EQ(go("STATUS A$ ANALYSE \"ab\""), 0);
  EXPECT_EQ(work_area.result_ints[4], 2);
  EXPECT_EQ(work_area.result_ints[5], 0);
  // The variable-reference character "#" does not begin a number here.
  string_variables.values[1] = "#1";
  ASSERT_EQ(go("STATUS A$ ANALYSE"), 0);
  EXPECT_EQ(work_area.result_ints[2], 0);
  string_variables.values[1] = "abcdef";
  EXPECT_EQ(output_of("STATUS A$"), (std::vector<std::string>{"A$ = abcdef"}));
  string_variables.values[1].clear();
  // An empty value is refused with status 1, unlike a lookup that finds nothing, which succeeds
  // with 0 in $0.
  EXPECT_EQ(go("STATUS A$ LOOKUP \"a\""), 1);
  EXPECT_EQ(last_message(), "<83> Cannot look up in empty string.");
}

// Lengths and positions count characters, as SUBSTRING= does: a UTF-8 sequence is one
// character (counted by hand), and ASCII is unchanged.
struct PositionCase {
  const char* value;
  const char* command;
  int result;  // k of $k
  int expected;
};

class CharacterPositionTest : public StringOutputTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(CharacterPositionTest, CountsCharacters) {
  const PositionCase& c = GetParam();
  string_variables.values[1] = c.value;
  ASSERT_EQ(go(c.command), 0) << c.command;
  // $0 stands in element 1 of result_ints, hence the shift by one.
  EXPECT_EQ(work_area.result_ints[static_cast<std::size_t>(c.result) + 1], c.expected)
      << c.value << " " << c.command;
}

// The rows are chosen so that counting bytes would give other numbers. In ééabc the c is character
// 5 but byte 7. For the value "x;" the first character, x, is third in the list "é,x" but stands
// at byte 4. Trailing blanks do not count in the length.
INSTANTIATE_TEST_SUITE_P(Positions, CharacterPositionTest,
                         ::testing::Values(PositionCase{"aéb", "STATUS A$ ANALYSE", 0, 3},
                                           PositionCase{"ééééé", "STATUS A$ ANALYSE", 0, 5},
                                           PositionCase{"日本語テキスト  ", "STATUS A$ ANALYSE", 0, 7},
                                           PositionCase{"abc  ", "STATUS A$ ANALYSE", 0, 3},
                                           PositionCase{"é;x", "STATUS A$ ANALYSE \"xé\"", 4, 2},
                                           PositionCase{"ÄÖx", "STATUS A$ ANALYSE \"ÖÄ\"", 4, 2},
                                           PositionCase{"Öx", "STATUS A$ ANALYSE \"ÄÖ\"", 4, 2},
                                           PositionCase{"x;", "STATUS A$ ANALYSE \"é,x\"", 4, 3},
                                           PositionCase{"ééabc", "STATUS A$ LOOKUP ANYWHERE \"c\"", 0, 5},
                                           PositionCase{"xéa", "STATUS A$ LOOKUP ANYWHERE \"éa\"", 0, 2},
                                           PositionCase{"abcd", "STATUS A$ LOOKUP ANYWHERE \"cd\"", 0, 3}));

TEST_F(StringOutputTest, TheAnalysedLengthCutsAtTheLastCharacter) {
  for (const char* value : {"aéb", "ééééb", "abcdb"}) {
    string_variables.values[1] = value;
    ASSERT_EQ(go("STATUS A$ ANALYSE"), 0);
    // SUBSTRING with one number runs to the end, so starting at the length leaves just the last
    // character. A length in bytes would break this: ééééb has 5 characters in 9 bytes, and a
    // start at 9 lies past its end. F$ is variable 6.
    ASSERT_EQ(go("SET F$= A$ SUBSTRING=($0)"), 0);
    EXPECT_EQ(string_variables.values[6].trimmed(), "b") << value;
  }
}

// ---- list helpers ----------------------------------------------------------------------------

TEST(ListHelpers, SeparatorOutsideQuotes) {
  // Positions count from 1, which leaves 0 free for "not found".
  EXPECT_EQ(find_separator("a,b", ','), 2);
  EXPECT_EQ(find_separator("\"a,b\",c", ','), 6);
  // Inside single quotes a double quote is ordinary text and opens nothing, so the comma at 7 is
  // found.
  EXPECT_EQ(find_separator("'a,\"b',c", ','), 7);
  // A quote that is never closed hides every separator after it.
  EXPECT_EQ(find_separator("\"a,b", ','), 0);
  std::string item;
  EXPECT_TRUE(extract_item(1, "a, b ,c", item));
  EXPECT_EQ(item, "a");
  EXPECT_TRUE(extract_item(2, "a, b ,c", item));
  // Blanks around an item are kept; a caller that does not want them must trim.
  EXPECT_EQ(item, " b ");
  // "a,," is three items, the last two empty. An empty item returns true, so the return value and
  // not the text tells whether the item exists; numbers 4 and 0 give false.
  EXPECT_TRUE(extract_item(3, "a,,", item));
  EXPECT_EQ(item, "");
  EXPECT_FALSE(extract_item(4, "a,,", item));
  EXPECT_FALSE(extract_item(0, "a", item));
}

// ---- the OUT line ----------------------------------------------------------------------------

struct OutCase {
  const char* command;
  const char* line;  // the one line written
};

class OutLineTest : public StringOutputTest, public ::testing::WithParamInterface<OutCase> {};

TEST_P(OutLineTest, WritesTheLine) {
  EXPECT_EQ(output_of(GetParam().command), (std::vector<std::string>{GetParam().line})) << GetParam().command;
}

// A value on a tie goes to the even digit: 2.25 with one decimal prints 2.2, and width 0 adds no
// blanks. SCD picks a character by value, and the 9 lies past "abc", so it shows "?". TAB can move
// back, and the next text then overwrites: Z replaces the b of abc. FLUSH(4) takes the blank out
// of "a b". None of the other rows flushes; the end of the command writes the line.
INSTANTIATE_TEST_SUITE_P(
    Procedures, OutLineTest,
    ::testing::Values(OutCase{"OUT FMT(6,2),PRT(3.14159)", "  3.14"},
                      OutCase{"OUT FMT(5,0),PRT(12.7)", "   13"},
                      OutCase{"OUT FMT(0,1),PRT(2.25,-1)", "2.2-1.0"},
                      OutCase{"OUT TAB(10),PRT(\"x\")", "         x"}, OutCase{"OUT CHA(65,66)", "AB"},
                      OutCase{"OUT CHA(-1,256,1E30)", "-??"}, OutCase{"OUT SCD(#2,\"abc\")", "abc?abc?ab"},
                      OutCase{"OUT IFY(#1>5)", "A6  A7  A8  A9  A10"}, OutCase{"OUT IFY(#1>99)", "No cases."},
                      OutCase{"OUT SPC(2),PRT(\"a\")", "  a"}, OutCase{"OUT CAS(2),LAB(0)", "A2  Noname"},
                      OutCase{"OUT PRT(\"abc\"),TAB(2),PRT(\"Z\")", "aZc"},
                      OutCase{"OUT PRT(\"a b\"),FLUSH(4)", "ab"},
                      OutCase{"OUT PRT(1,CC(2,3)),PRT(SUM(CC(4,5)))", " 1.00 2.00 3.00 9.00"}));

TEST_F(StringOutputTest, FmtTextsGoToTheFormatEngine) {
  ASSERT_EQ(go("OUT FMT(8,2)"), 0);
  EXPECT_EQ(output_line.formats.real_format[0].trimmed(), "(F 8.2)");
  EXPECT_EQ(output_line.formats.real_width[0], 8);
  ASSERT_EQ(go("OUT FMT(5,0)"), 0);
  // With no decimals the stored format is one column wider than asked, because an F6.0 edit still
  // writes the decimal point. The printed field has the five columns asked for, as the FMT(5,0)
  // row above shows.
  EXPECT_EQ(output_line.formats.real_format[0].trimmed(), "(F 6.0)");
  EXPECT_EQ(output_line.formats.real_width[0], 6);
  // A typed text the engine refuses: message 89 with the reason, the format unchanged.
  EXPECT_EQ(go("OUT FMT(8,\"(F8.2\")"), 1);
  EXPECT_NE(last_message().find("<89> Format (F8.2 refused: "), std::string::npos) << last_message();
  // The format outlasts its command, so the refused text must leave the last accepted one in
  // force.
  EXPECT_EQ(output_line.formats.real_format[0].trimmed(), "(F 6.0)");
  EXPECT_EQ(go("OUT FMT(21)"), 1);
  EXPECT_EQ(go("OUT FMT(CC(1,2))"), 1);
  EXPECT_EQ(last_message(), "<89> Non-scalar argument.");
}

TEST_F(StringOutputTest, OutBufferContinuesOAndDropsOnFlushMinusOne) {
  ASSERT_EQ(go("SET O$= \"ab\""), 0);
  // SET O$ and OUT share out_buffer: OUT appends at the fill position, and the end of the command
  // writes the joined text.
  EXPECT_EQ(output_of("OUT PRT(\"cd\")"), (std::vector<std::string>{"abcd"}));
  // FLUSH(-1) throws the collected text away, so there is no line and the fill position returns to
  // 0.
  EXPECT_EQ(output_of("OUT PRT(\"ab\"),FLUSH(-1)"), std::vector<std::string>{});
  EXPECT_EQ(out_buffer.fill, 0);
}

TEST_F(StringOutputTest, FieldReachingTheWidthWritesTheLineFirst) {
  // Start width 80: a field that would reach it writes the line first.
  EXPECT_EQ(session_settings.out_width, 80);
  // TAB(200) moves past the width, so "a" is written before "b", and "b" starts the new line in
  // its first column.
  EXPECT_EQ(output_of("OUT PRT(\"a\"),TAB(200),PRT(\"b\")"), (std::vector<std::string>{"a", "b"}));
  // TAB leaves the fill position before the move in $3.
  EXPECT_EQ(work_area.result_ints[4], 1);
}

TEST_F(StringOutputTest, FieldLongerThanTheTextIsCutAt132) {
  const std::string field(200, 'f');
  // The buffer is empty, so there is no line to write first. The field passes the width of 80 and
  // is cut only at the 132 characters the text can hold.
  ASSERT_EQ(append_out_field(0, field, 200), 0);
  EXPECT_EQ(out_buffer.fill, OUT_TEXT_LENGTH);
  EXPECT_EQ(out_buffer.text.view(), std::string(132, 'f'));
  // The full buffer is past the line width, so its line is written first and "g" begins an empty
  // one.
  ASSERT_EQ(append_out_field(0, "g", 1), 0);
  EXPECT_EQ(out_buffer.fill, 1);
  EXPECT_EQ(out_buffer.text.trimmed(), "g");
}

TEST_F(StringOutputTest, ConditionalFlushWithThresholdBelowOne) {
  // After TAB(200) the fill is 81: 80 - 81 = -1 columns are left; only n above that writes.
  auto flush_at = [](float n) {
    out_buffer.text = "a";
    out_buffer.fill = 81;
    // The two arguments go straight onto the expression stack, one value each in places 1 and 2,
    // with top at the last. Text and fill are set again on each call because a flush empties them.
    expression_stack.length[1] = 1;
    expression_stack.at(1, 1) = 1.0f;
    expression_stack.length[2] = 1;
    expression_stack.at(2, 1) = n;
    int top = 2;
    return eval_output_procedure(7, top);
  };
  ASSERT_EQ(flush_at(-5.0f), 0);
  EXPECT_EQ(out_buffer.fill, 81);
  EXPECT_TRUE(written().empty());
  ASSERT_EQ(flush_at(0.0f), 0);
  EXPECT_EQ(out_buffer.fill, 0);
  EXPECT_EQ(written(), (std::vector<std::string>{"a"}));
}

TEST_F(StringOutputTest, QuotesAndSeparatorsOfTheItemWord) {
  // One number packs two character codes: the quote times 1000 plus the separator, here 39 * 1000
  // + 59 = 39059.
  session_settings.out_item_word = '\'' * 1000 + ';';
  // Only the text of PRT is quoted; the number and the CHA character are not. Separators stand
  // between items, so there is none after the last, and a FLUSH adds none either.
  EXPECT_EQ(output_of("OUT PRT(\"ab\"),PRT(1),CHA(65)"), (std::vector<std::string>{"'ab'; 1.00;A"}));
  EXPECT_EQ(output_of("OUT PRT(\"ab\"),FLUSH(5)"), (std::vector<std::string>{"'ab'"}));
}

TEST_F(StringOutputTest, ValuesWithoutARangeAreRefused) {
  fill(4, {std::numeric_limits<float>::quiet_NaN()});
  int status = 0;
  lines_of("OUT LAB(#4)", status);
  EXPECT_EQ(status, 1);
  lines_of("OUT SPC(1E30)", status);
  EXPECT_EQ(status, 1);
  lines_of("OUT CAS(0)", status);
  EXPECT_EQ(status, 1);
  // None of the refused commands may leave part of a line in the buffer, or the OUT below would
  // print it.
  EXPECT_EQ(out_buffer.fill, 0);
  // CHA and TAB pass over a value that is not a number and do nothing, while LAB refuses it.
  // CAS(0) is refused as well, although LAB(0) prints Noname.
  EXPECT_EQ(output_of("OUT CHA(#4),TAB(#4),PRT(\"x\")"), (std::vector<std::string>{"x"}));
}

struct ProcedureErrorCase {
  const char* command;
  const char* message;
};

class ProcedureErrorTest : public StringOutputTest,
                           public ::testing::WithParamInterface<ProcedureErrorCase> {};

TEST_P(ProcedureErrorTest, StopsWithItsMessage) {
  // Text is waiting in the buffer before the failing command, so the last check shows that an
  // error does not write a half-finished line.
  ASSERT_EQ(go("SET O$= \"partial\""), 0);
  EXPECT_EQ(go(GetParam().command), 1) << GetParam().command;
  EXPECT_EQ(last_message(), GetParam().message) << GetParam().command;
  EXPECT_TRUE(written().empty()) << GetParam().command;
}

// Messages are compared whole, number included. PLT must stand alone in its command, so it is
// refused after PRT(1). IFY checks its second argument even when no case meets the condition. In
// the length mismatch X has 10 values and Y has 3.
INSTANTIATE_TEST_SUITE_P(
    Messages, ProcedureErrorTest,
    ::testing::Values(
        ProcedureErrorCase{"OUT TAB(#1)", "<89> TAB()/SPC()/FLUSH() requires scalar argument."},
        ProcedureErrorCase{"OUT SPC(1,2)", "<89> Incorrect use of output proc."},
        ProcedureErrorCase{"OUT NAM(#1,1)", "<89> Non-scalar argument."},
        ProcedureErrorCase{"OUT BXP(#1,#1)", "<89> 2nd argument to BXP not scalar."},
        ProcedureErrorCase{"OUT BXP(5)", "<89> BXP() requires vector argument."},
        ProcedureErrorCase{"OUT IFY(#1>99,5)", "<89> IFY 2nd arg. not a string."},
        ProcedureErrorCase{"OUT CHA(\"a\")", "<83> String argument not expected."},
        ProcedureErrorCase{"OUT HTM(\"a\")", "<83> String argument not expected."},
        ProcedureErrorCase{"OUT PLT(#1,#2,#1)", "<83> PLT() incorrect use."},
        ProcedureErrorCase{"OUT PRT(1),PLT(#1)", "<83> PLT() incorrect use."},
        ProcedureErrorCase{"OUT PRT(SUM(CC(1,2,9)))", "<83> Incorrect use of operator/function after PRT"},
        ProcedureErrorCase{"OUT PRT(CC(1,2,9)),PRT(1)", "<83> Incorrect use of operator/function after PRT"},
        ProcedureErrorCase{"OUT 5,PRT(1)", "<83> Incorrect use of operator/function after PRT"},
        ProcedureErrorCase{"OUT PLT(\"ab\")", "<83> String argument to PLT."},
        ProcedureErrorCase{"OUT PLT(#1,\"ab\")", "<83> String argument to PLT()."},
        ProcedureErrorCase{"OUT PLT(#1,SUB(#1,1,3))", "<83> PLT() X and Y length mismatch."},
        ProcedureErrorCase{"OUT CLB(1)", "<43> No MATRIX stored."},
        ProcedureErrorCase{"OUT KLB(1)", "<43> No C2 stored."}));

TEST_F(StringOutputTest, ScdMessagesAreUnnumbered) {
  EXPECT_EQ(go("OUT SCD(#2,5)"), 1);
  EXPECT_NE(last_message().find("SCD string argument required (2nd)."), std::string::npos);
  // A message without a number must show no number at all, not a "<0>" in front.
  EXPECT_EQ(last_message().find("<0>"), std::string::npos);
  EXPECT_EQ(go("OUT SCD(1,\"ab\")"), 1);
  EXPECT_NE(last_message().find("SCD vector argument required (1st)."), std::string::npos);
}

TEST_F(StringOutputTest, ConfigurationAndMatrixLabels) {
  store_matrix_and_configurations();
  // A label fills 8 columns, so ROW2 is followed by four blanks before K3.
  EXPECT_EQ(output_of("OUT CLB(2),KLB(3)"), (std::vector<std::string>{"ROW2    K3"}));
  // With C1 alone CLB writes no message and takes the labels up to C1's points.
  matrix_area.order = 0;
  EXPECT_EQ(output_of("OUT CLB(3)"), (std::vector<std::string>{"ROW3"}));
  for (const std::string& m : io->messages) EXPECT_EQ(m.find("No MATRIX"), std::string::npos) << m;
  int status = 0;
  lines_of("OUT CLB(4)", status);
  EXPECT_EQ(status, 1);
  // C2 has 4 points, so 5 is the first number KLB refuses; for CLB above it is 4, one past the 3
  // points of C1.
  lines_of("OUT KLB(5)", status);
  EXPECT_EQ(status, 1);
}

TEST_F(StringOutputTest, ListingWithLabelColumns) {
  store_matrix_and_configurations();
  fill(3, {4, 2});
  // "$C" labels each row by its own number, while "$K*" takes the numbers from the next argument:
  // #3 holds 4 and 2, giving K4 and K2. The longest argument, #1, sets the ten rows.
  std::vector<std::string> rows = output_of("OUT LST(\"$C\",\"$K*\",#3,#1)");
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "ROW1    K4   1.00");
  EXPECT_EQ(rows[1], "ROW2    K2   2.00");
  // Row 3: no value of #3, so the K number is out of range and shows "??"; C label 3 exists.
  EXPECT_EQ(rows[2], "ROW3    ?? 3.00");
  EXPECT_EQ(rows[9], "        ??30.00");
  rows = output_of("OUT LST(\"$Q\",\"lit\",SUB(#1,1,2))");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "??lit 1.00");
}

TEST_F(StringOutputTest, ListingOfFiftyColumnsStaysInTheLine) {
  const int n = 50;
  for (int k = 1; k <= n; ++k) {
    // Fifty columns of two values each are put on the stack directly. The negative second row
    // needs more room than the first, -10.00 against 10.00.
    expression_stack.length[static_cast<std::size_t>(k)] = 2;
    expression_stack.at(k, 1) = static_cast<float>(k);
    expression_stack.at(k, 2) = -static_cast<float>(k);
  }
  int top = n;
  ASSERT_EQ(eval_lst_procedure(top), 0);
  // The listing must take all fifty operands off the stack; any left would be read as arguments by
  // what runs next.
  EXPECT_EQ(top, 0);
  ASSERT_GE(io->output.size(), 2u);
  for (const std::string& line : io->output) EXPECT_LE(line.size(), OUTPUT_LENGTH);
}

TEST_F(StringOutputTest, IdentifyInsideAThenPart) {
  // The THEN part runs over cases 6..10, where c is 2, 3, 9, 1, 2: true at cases 7 and 8.
  EXPECT_EQ(output_of("IF #1>5 THEN IFY(#2>2)"), (std::vector<std::string>{"A7  A8"}));
}

TEST_F(StringOutputTest, PlotOfTwoVariables) {
  std::vector<std::string> lines = output_of("OUT PLT(#1,#2)");
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 looks only at the start, so the line may go on after the ranges, which
  // are the smallest and largest values of the two variables.
  EXPECT_EQ(lines[0].rfind("Range X=(1.00,30.00) Y=(1.00,9.00)", 0), 0u) << lines[0];
  // Relies on output_of dropping the closing blank line, so that the last line is the axis.
  EXPECT_EQ(lines.back().substr(0, 2), "+-");
}

}  // namespace
}  // namespace kav
