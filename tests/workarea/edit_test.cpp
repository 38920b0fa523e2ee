// The data editor: the sub-command word table and line macros, SAVE and UNDO, the
// transformations that read the saved copy, SORT, the case operations with their casid side,
// CORR and the refusals of immediate mode. Expected values worked out by hand from the small
// work areas each test builds.
#include "workarea/edit.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/work_area_reset.h"
#include "records/editor_state.h"
#include "records/macro_state.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Each test gets a scratch directory of its own as the current directory, so bare names such as
// "add.txt" are created there and found again by the commands that open them. The process number
// in the directory name keeps test programs that run side by side apart.
class EditTest : public testing::WaTest {
 protected:
  // The old directory is noted before the change, because TearDown has nothing else to return to.
  // create_directories has to come first: fs::current_path throws when its target does not exist.
  void SetUp() override {
    WaTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kav-edit-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The process steps out of the directory before removing it, since a process's own current
  // directory cannot be removed on some systems and elsewhere leaves later relative paths without
  // a base. The base class comes last, in the reverse order of SetUp.
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    WaTest::TearDown();
  }
  // Variables 1 and 2 of five cases with casids c001..c005, then EDIT 1.
  void five_cases() {
    // Variable 2 is ten times variable 1 in each case, and the casid carries the case number. A
    // value or casid that lands in the wrong case is therefore visible in the expected lists.
    fill(1, {1, 2, 3, 4, 5}, "ONE");
    fill(2, {10, 20, 30, 40, 50}, "TWO");
    casids({"c001", "c002", "c003", "c004", "c005"});
    ASSERT_EQ(run("EDIT 1"), 0);
    // Mode 2 is the state after a successful EDIT; the immediate-mode tests below expect 1. A
    // failing ASSERT here leaves this helper but not the test that called it, so later failures in
    // that test may just follow from this one.
    ASSERT_EQ(interpreter_state.input_mode, 2);
  }
  // Answers for the prompts of the lines that follow, typed at the keyboard.
  void answers(const std::vector<std::string>& lines) {
    // Call this before the command that asks, because a command takes its answers while it runs.
    // New lines go behind those still waiting, so their order must be the order of the prompts.
    session_settings.screen[SCR_INTERACTION] = 0;
    for (const std::string& l : lines) io->input.push_back(l);
  }
  // Cases count from 1 as in the commands. The padding is trimmed, so that casids of different
  // lengths can be joined and compared with plain text.
  static std::string casid(int c) {
    return std::string(work_area.casids[static_cast<std::size_t>(c)].trimmed());
  }
  // The three columns 46 to 48 of a variable's descriptor hold the mark of the last kind of
  // change. The tests see *e* after "=", *r* after RECODE, *d* after DCAS and *i* after ICAS.
  static std::string stamp(int v) {
    return std::string(work_area.descriptors[static_cast<std::size_t>(v)].columns(46, 48));
  }

 private:
  fs::path dir_;
  fs::path old_;
};

// The code counts only where the status is 0; in the refused rows it is a filler that is not
// compared. "VALUE 3" and "VAL" both give 1 because they agree in three characters, while "VA" is
// refused, being neither three characters long nor an entry of its own like "L".
struct WordCase {
  const char* line;
  int status;
  int code;
};

class WordTest : public EditTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(WordTest, SubcommandWord) {
  // The parser is called directly on the command line text, so these rows need no work area, no
  // EDIT and no valid operands after the word.
  command_line.text = GetParam().line;
  int column = 1;
  int end = 0;
  int code = 0;
  EXPECT_EQ(edit_parse_subcommand(column, end, code), GetParam().status) << GetParam().line;
  if (GetParam().status == 0) {
    EXPECT_EQ(code, GetParam().code) << GetParam().line;
  }
}

// Only the first three characters count; one- and two-letter words are whole entries.
INSTANTIATE_TEST_SUITE_P(Words, WordTest,
                         ::testing::Values(WordCase{"VALUE 3", 0, 1}, WordCase{"VAL", 0, 1},
                                           WordCase{"val", 0, 1}, WordCase{"V", 1, 0}, WordCase{"VA", 1, 0},
                                           WordCase{"L 7", 0, 8}, WordCase{"N", 0, 9},
                                           WordCase{"P +1", 0, 13}, WordCase{"Q", 0, 26},
                                           WordCase{"?", 0, 33}, WordCase{"!!!", 0, 45},
                                           WordCase{"CLDESCRIPTOR", 0, 48}, WordCase{"CORR", 0, 47},
                                           WordCase{"STATISTICS", 0, 24}, WordCase{"XYZ", 1, 0}));

TEST_F(EditTest, UnknownWordMessageShowsFourCharacters) {
  command_line.text = "V";
  int column = 1;
  int end = 0;
  int code = 0;
  EXPECT_EQ(edit_parse_subcommand(column, end, code), 1);
  // The word is shown in a field of four characters, so the single V is followed by three blanks.
  // They belong to the expected text.
  EXPECT_EQ(last_message(), "<1> Invalid EDIT command V   ");
}

// The macro is called VALX and the typed word is VAL: three equal characters are enough for the
// macro to take the place of the editor's word. Entry 3 comes back as code 503, well apart from
// the editor's own code 1 for VAL.
TEST_F(EditTest, LineMacroHidesTheEditWordOnce) {
  line_macro_table.names[3] = "VALX";
  line_macro_table.definitions[3] = "P +1";
  // The table is filled by hand here, so the mark that there are macros at all has to be set along
  // with the entry.
  line_macro_table.any_defined = 1;
  command_line.text = "VAL 2";
  int column = 1;
  int end = 0;
  int code = 0;
  ASSERT_EQ(edit_parse_subcommand(column, end, code), 0);
  EXPECT_EQ(code, 503);
  // While an expansion runs, the word is the editor's own.
  line_macro_table.expansion_running = 1;
  // The start column is put back so that the second call parses the same line from its beginning.
  // The only difference left between the two calls is the running expansion.
  column = 1;
  ASSERT_EQ(edit_parse_subcommand(column, end, code), 0);
  EXPECT_EQ(code, 1);
  // The mark must be cleared again, or the VAL typed in EDIT below would be read as the editor's
  // word and not be expanded.
  line_macro_table.expansion_running = 0;

  // Typed in EDIT, the expansion lists the current case and the next one.
  five_cases();
  EXPECT_EQ(go("VAL"), 0);
  EXPECT_TRUE(output_seen("Case#"));
  EXPECT_EQ(editor_state.current_case, 2);
  // An expansion whose own word names a line macro reads it as the editor word VAL.
  line_macro_table.definitions[3] = "VALX 4";
  EXPECT_EQ(go("VALX"), 0);
  EXPECT_EQ(editor_state.current_case, 4);
}

// "=" names no target of its own: it writes to the item shown last, which VAL 3 made case 3 of
// variable 1. The two lines work only as a pair in this order.
TEST_F(EditTest, ItemAlterationStampsAndUpdatesTheSummary) {
  five_cases();
  ASSERT_EQ(go("VAL 3"), 0);
  EXPECT_TRUE(output_seen("c003("));
  ASSERT_EQ(go("=9"), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 3), 9.0f);
  EXPECT_EQ(stamp(1), "*e*");
  // The data are now 1, 2, 9, 4, 5, so the maximum in the directory must move from 5 to 9 with the
  // alteration and not wait for a later command.
  EXPECT_FLOAT_EQ(work_area.directory[1].maximum, 9.0f);
  // The modification mark compares with the copy taken on entry.
  ASSERT_EQ(go("VAL 3"), 0);
  EXPECT_TRUE(output_seen(" * "));
}

TEST_F(EditTest, EqualsAfterNoItemOrAfterBlankLineOfTextItemChangesNothing) {
  five_cases();
  ASSERT_EQ(go("SAVE"), 0);
  // The status is 0 although nothing is altered: the refusal is a line of output and not an error.
  // That is why the descriptor and the value are checked as well at the end.
  EXPECT_EQ(go("=9"), 0);
  EXPECT_TRUE(output_seen("altering what, PLEASE????"));
  ASSERT_EQ(go("DES"), 0);
  ASSERT_EQ(go(""), 0);  // shows the current case
  EXPECT_EQ(go("=new text"), 0);
  EXPECT_TRUE(output_seen("altering what, PLEASE????"));
  // Both possible wrong targets are looked at: the descriptor, which DES had made the current
  // item, and the value of case 1, which the blank line had displayed.
  EXPECT_TRUE(work_area.descriptors[1].is_blank());
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 1.0f);
}

// One change of each kind follows the SAVE: a value, a casid, a label and a new variable. UNDO
// must bring all of them back together, along with the directory entries that depend on them.
TEST_F(EditTest, UndoRestoresEverythingSinceSave) {
  five_cases();
  // The text is set before SAVE so that it belongs to the saved copy. The alteration of case 2
  // touches this descriptor with its stamp, and the later comparison with plain "scores" shows
  // that the stamp is undone too.
  writable_work_area().descriptors[1] = "scores";
  ASSERT_EQ(go("SAVE"), 0);
  ASSERT_EQ(go("VAL 2"), 0);
  ASSERT_EQ(go("=99"), 0);
  ASSERT_EQ(go("CAS 2"), 0);
  ASSERT_EQ(go("=zzzz"), 0);
  ASSERT_EQ(go("LAB"), 0);
  ASSERT_EQ(go("=CHANGED"), 0);
  ASSERT_EQ(go("CREATE V=7 N=3 C=2"), 0);
  ASSERT_EQ(work_area.directory[7].length, 3);
  ASSERT_EQ(go("UNDO"), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 2.0f);
  EXPECT_EQ(casid(2), "c002");
  EXPECT_EQ(work_area.labels[1], "ONE");
  EXPECT_EQ(work_area.descriptors[1], "scores");
  // Variable 7 did not exist at the time of SAVE, so undoing its creation means a length of 0
  // again. Likewise the maximum of variable 1 falls from 99 back to 5.
  EXPECT_EQ(work_area.directory[7].length, 0);
  EXPECT_FLOAT_EQ(work_area.directory[1].maximum, 5.0f);
}

// Both commands choose their cases by the saved copy but write to the working data. A chain of
// recodings therefore does not feed on its own results, as long as no SAVE comes between.
TEST_F(EditTest, RecodeAndPutReadTheSavedCopy) {
  five_cases();
  ASSERT_EQ(go("RECODE 1 INTO 2"), 0);
  EXPECT_TRUE(output_seen("1 case modified."));
  // Case 1 now holds 2, but the saved copy holds 2 only at case 2.
  ASSERT_EQ(go("RECODE 2 INTO 3"), 0);
  EXPECT_TRUE(output_seen("1 case modified."));
  // Read from the working data 2, 2, 3, 4, 5, the second recoding would have changed cases 1 and 2
  // and given 3, 3, 3, 4, 5. Read from the saved 1, 2, 3, 4, 5, it changes case 2 alone.
  EXPECT_EQ(values(1), (std::vector<float>{2, 3, 3, 4, 5}));
  EXPECT_EQ(stamp(1), "*r*");
  // GT on the saved criterion 10..50: cases 4 and 5.
  ASSERT_EQ(go("PUT 0 IF 2 GT=30"), 0);
  EXPECT_TRUE(output_seen("2 cases modified."));
  // The 2 after IF is a variable number and not a value. Of 10 to 50 only 40 and 50 exceed 30; the
  // 30 of case 3 is equal and stays out.
  EXPECT_EQ(values(1), (std::vector<float>{2, 3, 3, 0, 0}));
}

// With no fuzz the equality test must still accept the exact value: case 3 holds 30 and gets the
// 7, and the other four cases get the 8. EQUAL and NOTEQUAL split the cases between them with none
// left over. The 7 is then really present in case 3 when L fails to find it.
TEST_F(EditTest, EqualAndNotEqualWithFuzzZero) {
  five_cases();
  session_settings.fuzz = 0.0f;
  ASSERT_EQ(go("PUT 7 IF 2 EQUAL=30"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 7, 4, 5}));
  ASSERT_EQ(go("PUT 8 IF 2 NOTEQUAL=30"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{8, 8, 7, 8, 8}));
  // L with fuzz 0 finds nothing: both comparisons are strict.
  ASSERT_EQ(go("L 7"), 0);
  EXPECT_TRUE(output_seen("Not found "));
}

// The refused lines follow each other in one EDIT session, so each must leave the editor ready for
// the next. The values are compared once at the end, which covers partial writes by the lines
// before it.
TEST_F(EditTest, OperandErrorsOfTransformations) {
  five_cases();
  EXPECT_EQ(go("RECODE 1 2"), 1);
  EXPECT_EQ(last_message(), "<5> INTO required");
  EXPECT_EQ(go("PUT"), 1);
  EXPECT_EQ(last_message(), "<5> PUT requires <newval>.");
  EXPECT_EQ(go("PUT 1 WHEN 2"), 1);
  EXPECT_EQ(last_message(), "<5> IF required");
  EXPECT_EQ(go("PUT 1 IF"), 1);
  EXPECT_EQ(last_message(), "<5> Var# required after IF.");
  EXPECT_EQ(go("PUT 1 IF 2 X=3"), 1);
  EXPECT_EQ(last_message(), "<5> condition required");
  EXPECT_EQ(go("COPY"), 1);
  EXPECT_EQ(last_message(), "<5> COPY requires source var#.");
  // Variable 9 was not filled. The operand itself is well formed, hence a message with another
  // number than for the missing operand above.
  EXPECT_EQ(go("COPY 9"), 1);
  EXPECT_EQ(last_message(), "<23> Source variable is empty.");
  EXPECT_EQ(go("VAL " + std::string(40, '1')), 1);
  EXPECT_EQ(last_message(), "<4> Expression too complex: " + std::string(40, '1'));
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3, 4, 5}));
}

// COPY takes over the length of the source as well as its values: a target of two cases becomes
// one of three. Keeping the old length would lose the 7.
TEST_F(EditTest, CopyLengthensToTheSource) {
  fill(1, {1, 2}, "SHORT");
  fill(2, {5, 6, 7}, "LONG");
  ASSERT_EQ(run("EDIT 1"), 0);
  ASSERT_EQ(go("COPY 2"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{5, 6, 7}));
  EXPECT_EQ(work_area.directory[1].type_code, 1);
}

// The key 3, 1, 2 puts the rows in the order 2, 3, 1, and variable 2 and the casids follow the
// same exchange. Variable 1 has three cases, so the fourth row, 40 with casid "d", lies outside
// the sort and stays in place.
TEST_F(EditTest, SortAllModeReordersTheCurrentLengthOnly) {
  fill(1, {3, 1, 2}, "KEY");
  fill(2, {30, 10, 20, 40}, "OTHER");
  casids({"c", "a", "b", "d"});
  ASSERT_EQ(run("EDIT 1"), 0);
  ASSERT_EQ(go("SET ALL"), 0);
  ASSERT_EQ(go("SORT"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(values(2), (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(casid(1) + casid(2) + casid(3) + casid(4), "abcd");
  // Now the casids are the key, in descending order. Only the three rows within the length of
  // variable 1 take part, so "d" does not move to the front although it is the largest.
  ASSERT_EQ(go("SORT CAS DES"), 0);
  EXPECT_EQ(casid(1) + casid(2) + casid(3), "cba");
  EXPECT_EQ(values(1), (std::vector<float>{3, 2, 1}));
  ASSERT_EQ(go("SET ALL OFF"), 0);
  EXPECT_EQ(go("SORT CAS"), 1);
  EXPECT_EQ(last_message(), "<5> Options invalid for single variable sort.");
}

TEST_F(EditTest, DcasOfTheLastCaseAndOfTheOnlyCase) {
  five_cases();
  // The two variables have the same length, and the deletion works on both without a SET ALL
  // before it. Tests that want one variable alone switch the mode off first.
  ASSERT_EQ(go("DCAS A=5"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(values(2), (std::vector<float>{10, 20, 30, 40}));
  // The place behind the last remaining case is not left with its old casid but filled with four
  // asterisks, so c005 cannot turn up twice or refer to a deleted case.
  EXPECT_EQ(casid(5), "****");
  EXPECT_EQ(stamp(1), "*d*");
  EXPECT_EQ(go("DCAS A=5"), 1);  // beyond the length now
  fill(3, {7}, "SINGLE");
  ASSERT_EQ(go("EDIT 3"), 0);
  // Without this line the deletion of case 1 would not be confined to variable 3, whose only case
  // it is. Removing it leaves a length of 0, which is an empty variable.
  ASSERT_EQ(go("SET ALL OFF"), 0);
  ASSERT_EQ(go("DCAS A=1"), 0);
  EXPECT_TRUE(output_seen(">>> No cases left. Deleted."));
  EXPECT_EQ(work_area.directory[3].length, 0);
}

// A variable shorter than the deleted case keeps all its values.
TEST_F(EditTest, DcasLeavesAShorterVariableAlone) {
  fill(1, {1, 2, 3, 4}, "LONG");
  fill(2, {5, 6}, "SHORT");
  ASSERT_EQ(run("EDIT 1"), 0);
  ASSERT_EQ(go("SET ALL"), 0);
  // Variable 1 closes the gap, 4 moving from case 4 to case 3. Variable 2 ends at case 2, so there
  // is nothing to move, and its length must not be lowered merely because the mode covers it.
  ASSERT_EQ(go("DCAS A=3"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 4}));
  EXPECT_EQ(values(2), (std::vector<float>{5, 6}));
}

TEST_F(EditTest, IcasAsksValuesAndCasid) {
  five_cases();
  // The answers are taken in the order of the prompts: the new value of variable 1, that of
  // variable 2, then the casid of the new case.
  answers({"7", "70", "c00X"});
  ASSERT_EQ(go("ICAS A=2"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 7, 3, 4, 5}));
  EXPECT_EQ(values(2), (std::vector<float>{10, 20, 70, 30, 40, 50}));
  // A=2 puts the new case behind case 2, as case 3. What was case 3 is now case 4 and what was
  // case 5 is now case 6, and the casids have moved up with the values.
  EXPECT_EQ(casid(3) + casid(4) + casid(6), "c00Xc003c005");
  EXPECT_EQ(stamp(2), "*i*");
  // Six cases exist after the insertion, so 9 is refused. The option is written At here and is
  // taken for A.
  EXPECT_EQ(go("ICAS At=9"), 1);
  EXPECT_EQ(last_message(), "<5> A is larger than N of cases.");
}

// A full variable gets no new case, and the casids stay where they are.
TEST_F(EditTest, IcasBeyondMcasStopsBeforeTheCasids) {
  std::vector<float> full(MCAS, 1.0f);
  fill(1, full, "FULL");
  fill(2, {1, 2}, "SHORT");
  // The casid stands in the case right behind the insertion point, the first one that a shift
  // would move. If it still reads "keep", the casids were not touched.
  writable_work_area().casids[2] = "keep";
  ASSERT_EQ(run("EDIT 1"), 0);
  answers({"5", "zzzz"});
  EXPECT_EQ(go("ICAS A=1"), 1);
  EXPECT_EQ(last_message(), "<19> MCAS exceeded.");
  EXPECT_EQ(work_area.directory[1].length, MCAS);
  EXPECT_EQ(casid(2), "keep");
}

// The group numbers 1, 2, 1, 2, 2 mark cases 2, 4 and 5 for deletion, so cases 1 and 3 close up to
// the front. The GVAR shrinks with them to 1, 1. A group without members, as G=9, is no error and
// changes nothing.
TEST_F(EditTest, DgroupRemovesTheGroupFromAllVariables) {
  five_cases();
  gvar({1, 2, 1, 2, 2});
  ASSERT_EQ(go("DGROUP G=2"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 3}));
  EXPECT_EQ(values(2), (std::vector<float>{10, 30}));
  EXPECT_EQ(casid(1) + casid(2) + casid(3), "c001c003****");
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(go("DGROUP G=9"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 3}));
}

// Only variable 1 loses cases 1 and 3, but the casids and the GVAR exist once for the whole work
// area and close up all the same. Case 1 is now c002, which fits the value 2 in variable 1, while
// variable 2 still begins with 10.
TEST_F(EditTest, DgroupInOneModeMovesCasidsForTheWholeWa) {
  five_cases();
  gvar({1, 2, 1, 2, 2});
  ASSERT_EQ(go("SET ALL OFF"), 0);
  ASSERT_EQ(go("DGROUP G=1"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{2, 4, 5}));
  EXPECT_EQ(values(2), (std::vector<float>{10, 20, 30, 40, 50}));
  EXPECT_EQ(casid(1), "c002");
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{2, 2, 2}));
  EXPECT_EQ(go("DGROUP"), 0);  // group 0: none
  writable_work_area().gvar_length = 0;
  EXPECT_EQ(go("DGROUP G=2"), 1);
  EXPECT_EQ(last_message(), "<57> No GVAR stored.");
}

TEST_F(EditTest, AgroupFromFile) {
  five_cases();
  gvar({1, 1, 1, 1, 1});
  // The first record is the format, two fields of width 4; each further record fills one variable.
  // " 6.0 7.0" gives 6 and 7 for variable 1, and the last record gives 60 and 70 for variable 2.
  testing::write_lines("add.txt", {"(2F4.1)", " 6.0 7.0", " 60. 70."});
  // One answer line holds the casids of both new cases, cut into pieces of four characters.
  // Without it the values would be in place but the casids missing.
  answers({"x001x002"});
  ASSERT_EQ(go("AGROUP N=2 G=3 FILE \"add.txt\""), 0);
  EXPECT_TRUE(output_seen("Added: 2 variables, 2 cases"));
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(values(2), (std::vector<float>{10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(casid(6) + casid(7), "x001x002");
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 3, 3}));
}

// The two lengths tell how far the reading got before it stopped. In the short file variable 1
// already has its 7 cases when variable 2 finds no more records and stays at 5.
struct AddFileCase {
  const char* name;
  std::vector<std::string> lines;  // empty name: no file
  int status;
  const char* seen;  // a message or output line that must appear
  int length1;       // length of variable 1 afterwards
  int length2;
};

class AddFileTest : public EditTest, public ::testing::WithParamInterface<AddFileCase> {};

TEST_P(AddFileTest, BadFiles) {
  const AddFileCase& p = GetParam();
  five_cases();
  if (!p.lines.empty()) testing::write_lines(p.name, p.lines);
  // An empty list normally means that no file is written, so the file that exists but holds
  // nothing needs this line of its own.
  if (std::string(p.name) == "empty.txt") testing::write_lines(p.name, {});
  std::string line = std::string("AGROUP N=2 FILE \"") + p.name + "\"";
  EXPECT_EQ(go(line), p.status) << p.name;
  // Errors arrive as messages and the count of added cases as output, so the expected text may be
  // in either place.
  bool seen = message_seen(p.seen) || output_seen(p.seen);
  EXPECT_TRUE(seen) << p.name << ": " << p.seen;
  EXPECT_EQ(work_area.directory[1].length, p.length1) << p.name;
  EXPECT_EQ(work_area.directory[2].length, p.length2) << p.name;
}

// A short file: variable 1 gets its two values, variable 2 finds the end of the file. CRLF
// lines read as their text. Commands come from a file: no casid can be asked (status 1 then).
INSTANTIATE_TEST_SUITE_P(
    Files, AddFileTest,
    ::testing::Values(
        AddFileCase{"missing.txt", {}, 1, "<37> Error on missing.txt", 5, 5},
        AddFileCase{"empty.txt", {}, 1, "<37> Error on empty.txt", 5, 5},
        AddFileCase{"short.txt", {"(F4.1)", " 6.0", " 7.0"}, 1, "<62> Warning end of file found.", 7, 5},
        AddFileCase{"crlf.txt",
                    {"(F4.1)\r", " 6.0\r", " 7.0\r", " 8.0\r", " 9.0\r"},
                    1,
                    "Added: 2 variables, 2 cases",
                    7,
                    7},
        AddFileCase{"text.txt", {"(A4)", "abcd", "efgh"}, 1, "<37> Error on text.txt", 5, 5},
        AddFileCase{"badfmt.txt", {"(F4.1", " 6.0"}, 1, "<37> Error on badfmt.txt", 5, 5},
        // What is wrong with the file is said, not a system error that did not happen.
        AddFileCase{
            "text2.txt", {"(A4)", "abcd", "efgh"}, 1, "<799> Format item does not suit the value read", 5, 5},
        AddFileCase{"badfmt2.txt", {"(F4.1", " 6.0"}, 1, "<799> Bad format in record 1: ", 5, 5}));

TEST_F(EditTest, CorrWritesAndRecomputesTheSummary) {
  five_cases();
  // The first answer writes 0.5 to case 2, and "=9" without a casid goes on to case 3. The blank
  // line writes nothing. "2:" changes to variable 2 for its first case, and "/" ends the dialogue.
  answers({"c002=0.5", "=9", "", "2:c001=4", "/"});
  ASSERT_EQ(go("CORR"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 0.5f, 9, 4, 5}));
  EXPECT_FLOAT_EQ(work_area.directory[1].minimum, 0.5f);
  EXPECT_EQ(values(2), (std::vector<float>{4, 20, 30, 40, 50}));
  EXPECT_FLOAT_EQ(work_area.directory[2].minimum, 4.0f);
  // The variable chosen inside CORR stays the current one after it ends, so following editor
  // commands work on variable 2 and not on the variable named in EDIT.
  EXPECT_EQ(editor_state.current_var, 2);
  EXPECT_TRUE(output_seen("CORR exit"));
}

// CORR's "var:" refuses a protected variable as EDIT var# does.
TEST_F(EditTest, CorrRefusesAProtectedVariable) {
  five_cases();
  // A negative length marks the variable as protected, with the absolute value still the number of
  // cases. The data are complete and only writing to them is refused.
  writable_work_area().directory[2].length = -5;
  answers({"2:c001=4", "/"});
  EXPECT_EQ(go("CORR"), 1);
  EXPECT_EQ(last_message(), "<21> Variable is protected. Current variable not changed");
  EXPECT_FLOAT_EQ(work_area.x(2, 1), 10.0f);
  EXPECT_EQ(editor_state.current_var, 1);
}

// The result is a true exchange. Taken from the working data, the second step would read variable
// 1 after it had been overwritten, and both variables would hold 10 to 50. The labels travel with
// the data.
TEST_F(EditTest, ReorderExchangesFromTheSavedCopy) {
  five_cases();
  ASSERT_EQ(go("REORDER 2,1"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{10, 20, 30, 40, 50}));
  EXPECT_EQ(values(2), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(work_area.labels[1], "TWO");
  EXPECT_EQ(go("REORDER 1,2 A=100"), 1);
  EXPECT_EQ(last_message(), "<65> NVAR reached, command not done or incomplete");
}

TEST_F(EditTest, ConstructByTiesAndGroups) {
  fill(1, {1, 2, 3}, "AAA");
  fill(2, {4, 5, 6}, "BBB");
  fill(3, {7, 8, 9}, "CCC");
  writable_work_area().directory[1].tie = 1;
  writable_work_area().directory[2].tie = 2;
  writable_work_area().directory[3].tie = 1;
  casids({"x1", "x2", "x3"});
  gvar({5, 6, 5});
  ASSERT_EQ(run("EDIT 1"), 0);
  // Tie 1 (variables 1 and 3), group 5 (cases 1 and 3).
  ASSERT_EQ(go("CONSTRUCT R=0 C=0 I=1 J=5 V=4"), 0);
  // The values are stacked variable by variable: cases 1 and 3 of variable 1, then the same cases
  // of variable 3. Each new casid joins the old one with the first two letters of the label, so
  // "x3" of "CCC" becomes "x3CC".
  EXPECT_EQ(values(4), (std::vector<float>{1, 3, 7, 9}));
  EXPECT_EQ(casid(1) + casid(2) + casid(3) + casid(4), "x1AAx3AAx1CCx3CC");
  EXPECT_TRUE(output_seen("Constructed var#4 contains 4 cases"));
  EXPECT_EQ(go("CONSTRUCT C=0 I=1 J=5"), 1);
  EXPECT_EQ(last_message(), "<5> Row= option required.");
}

// A leading "/" runs one editor command without entering EDIT. The input mode stays 1, and the
// commands in the loop below are refused there. The variable altered by "/=9" is the one in the
// list, variable 2.
TEST_F(EditTest, ImmediateModeRefusalsAndAlteration) {
  fill(1, {1, 2, 3}, "AAA");
  fill(2, {4, 5, 6}, "BBB");
  set_list({2});
  EXPECT_EQ(run("/=9"), 0);  // last_code starts as VAL: case 1
  EXPECT_EQ(values(2), (std::vector<float>{9, 5, 6}));
  EXPECT_EQ(go("/VAL 2"), 0);
  EXPECT_TRUE(output_seen("2) = "));
  EXPECT_EQ(interpreter_state.input_mode, 1);
  for (const char* line : {"/SAVE", "/UNDO", "/RECODE 1 INTO 2", "/SET ALL", "/EXIT"}) {
    EXPECT_EQ(go(line), 1) << line;
    EXPECT_EQ(last_message(), "<8> Command not allowed in immediate mode") << line;
  }
  EXPECT_EQ(go("?/VAL 2"), 1);
  EXPECT_TRUE(output_seen(">>> No help in immediate mode. Enter EDIT."));
  session_switches.help_request() = 0;  // the command loop clears it before the next line
  writable_work_area().directory[2].length = -3;
  EXPECT_EQ(go("/VAL 1"), 1);
  EXPECT_EQ(last_message(), "<21> Variable is protected. Cannot EDIT.");
}

TEST_F(EditTest, NewEntersCasewiseAndProtects) {
  five_cases();
  // The entry goes case by case: "1 2" is case 1 of variables 5 and 6, "3 4" is case 2. Then comes
  // one line for each variable, with the label in front and the text from column 9 on.
  answers({"1 2", "3 4", "AAA     first", "BBB     second"});
  ASSERT_EQ(go("NEW 5,6 N=2"), 0);
  EXPECT_EQ(values(5), (std::vector<float>{1, 3}));
  EXPECT_EQ(values(6), (std::vector<float>{2, 4}));
  // New data are protected at once: -2 means two cases, closed to alteration. Hence the EDIT 5
  // below is refused and the input mode remains 1.
  EXPECT_EQ(work_area.directory[5].length, -2);
  EXPECT_EQ(work_area.labels[6], "BBB");
  ASSERT_EQ(go("EXIT"), 0);
  EXPECT_EQ(go("EDIT 5"), 1);
  EXPECT_EQ(last_message(), "<21> Variable is protected. Cannot EDIT.");
  EXPECT_EQ(interpreter_state.input_mode, 1);
}

TEST_F(EditTest, AppendRefusesDifferentLengths) {
  fill(1, {1, 2}, "AAA");
  fill(2, {4, 5, 6}, "BBB");
  ASSERT_EQ(run("EDIT 1"), 0);
  EXPECT_EQ(go("APPEND 1,2 N=1"), 1);
  EXPECT_EQ(last_message(), "<18> Var#2 has different length");
  // The answer is supplied only now, so the refused line before had no input waiting. The
  // comparison of lengths, 2 against 3, has to be made before anything is asked.
  answers({"3"});
  ASSERT_EQ(go("APPEND 1 N=1"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(work_area.directory[1].length, -3);
}

TEST_F(EditTest, EmptyVariableAsksItsDataUnlessHack) {
  fill(1, {1, 2}, "AAA");
  // The first two answers are the values and the third is the label. HACK below asks for nothing
  // and enters EDIT with the variable still at length 0.
  answers({"8", "9", "NEWV"});
  ASSERT_EQ(run("EDIT 3"), 0);
  EXPECT_EQ(values(3), (std::vector<float>{8, 9}));
  ASSERT_EQ(go("EXIT"), 0);
  ASSERT_EQ(go("EDIT 4 HACK"), 0);
  EXPECT_TRUE(output_seen("Warning: Hack mode turned on"));
  EXPECT_EQ(work_area.directory[4].length, 0);
  EXPECT_EQ(editor_state.var_status, 0);
}

// The fields are given values unlike their starting ones, so that a reset which skips one is
// noticed. The code of the last command is not among the fields put back: 12 survives.
TEST_F(EditTest, ResetOfTheWaPutsTheEditorPointersBack) {
  editor_state.current_case = 7;
  editor_state.locate_value = 3.0f;
  editor_state.correction_value = 4.0f;
  editor_state.last_code = 12;
  reset_work_area(1, 1, 1);
  EXPECT_EQ(editor_state.current_case, 1);
  EXPECT_EQ(editor_state.locate_value, 0.0f);
  EXPECT_EQ(editor_state.correction_value, 0.0f);
  EXPECT_EQ(editor_state.last_code, 12);
}

TEST_F(EditTest, MovementRunsOffTheVariable) {
  five_cases();
  // Listing nine cases runs past the fifth, which returns the pointer to case 1. Running off the
  // end is reported as output, with status 0.
  ASSERT_EQ(go("N 9"), 0);
  EXPECT_TRUE(output_seen("End of variable."));
  EXPECT_EQ(editor_state.current_case, 1);
  ASSERT_EQ(go("P +10"), 0);
  EXPECT_TRUE(output_seen("End of variable"));
  ASSERT_EQ(go("P 3"), 0);
  ASSERT_EQ(go("P -2"), 0);
  EXPECT_EQ(editor_state.current_case, 1);
  ASSERT_EQ(go("L 4"), 0);
  EXPECT_EQ(editor_state.current_case, 4);
  ASSERT_EQ(go("TYP"), 0);
  // After TYP the "=" would alter the type code. 10 is refused with status 1, and the code stays
  // 1.
  EXPECT_EQ(go("=10"), 1);
  EXPECT_EQ(work_area.directory[1].type_code, 1);
}

// A value held in the data is found at every magnitude, also where the fuzz (0.01) is far below
// the spacing of single-precision numbers (from 262144 = 2^18 on).
TEST_F(EditTest, LocateFindsAnEqualValueAtEveryMagnitude) {
  const std::vector<float> held{0.0f, 1.0f, 1000.0f, 262144.0f, 300000.0f, 12345678.0f, 1e10f, 1e20f, 1e30f};
  fill(1, held, "BIG");
  ASSERT_EQ(run("EDIT 1"), 0);
  struct Case {
    const char* line;
    int found;  // case found, 0 = not found
  };
  // 1000.005 lies within 0.01 of the 1000 in case 3 and finds it, while 1000.02 does not. 300001
  // and 12345679 are whole numbers that single precision can still tell from the data beside them,
  // so they must not be found.
  const std::vector<Case> cases{
      {"L 1", 2},    {"L 1000", 3}, {"L 262144", 4}, {"L 300000", 5},   {"L 12345678", 6}, {"L 1e10", 7},
      {"L 1e20", 8}, {"L 1e30", 9}, {"L 300001", 0}, {"L 12345679", 0}, {"L 1000.005", 3}, {"L 1000.02", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go("P 1"), 0);
    io->output.clear();
    ASSERT_EQ(go(c.line), 0) << c.line;
    EXPECT_EQ(output_seen("Not found "), c.found == 0) << c.line;
    // A search that fails leaves the pointer at case 1, where the line before had put it.
    EXPECT_EQ(editor_state.current_case, c.found == 0 ? 1 : c.found) << c.line;
  }
  // The case line of 1e30 is in the display format of very big numbers (G15.4, checked with
  // gfortran: "     0.1000E+31"), not a fixed-point field of 31 digits.
  ASSERT_EQ(go("P 1"), 0);
  io->output.clear();
  ASSERT_EQ(go("L 1e30"), 0);
  EXPECT_TRUE(output_seen("(   9) =      0.1000E+31")) << ::testing::PrintToString(io->output);
  EXPECT_FALSE(output_seen("000000000000"));
}

// RECODE, PUT EQUAL= and NOTEQUAL= take the fuzz around the value exactly: at 2^25 (spacing 4) a
// fuzz of 3 keeps the neighbour 4 away out, where v + 3 rounded in single precision would take it in.
TEST_F(EditTest, FuzzRangesOfRecodeAndPutAreExact) {
  fill(1, {33554432.0f, 33554436.0f, 1e30f}, "BIG");
  fill(2, {0, 0, 0}, "OUT");
  ASSERT_EQ(run("EDIT 1"), 0);
  session_settings.fuzz = 3.0f;
  ASSERT_EQ(go("RECODE 33554432 INTO 5"), 0);
  EXPECT_EQ(values(1), (std::vector<float>{5, 33554436.0f, 1e30f}));
  ASSERT_EQ(go("EDIT 2"), 0);
  // Case 1 of variable 1 now holds 5, yet it still meets EQUAL=33554432: the criterion is read
  // from the saved copy, and changing to variable 2 has not renewed that copy.
  ASSERT_EQ(go("PUT 7 IF 1 EQUAL=33554432"), 0);
  EXPECT_EQ(values(2), (std::vector<float>{7, 0, 0}));
  ASSERT_EQ(go("PUT 8 IF 1 NOTEQUAL=33554432"), 0);
  EXPECT_EQ(values(2), (std::vector<float>{7, 8, 8}));
  session_settings.fuzz = 0.01f;
  // A fuzz of 0.01 vanishes beside 1e30 in single precision, so the value itself has to count as
  // inside its own range. Case 3 goes from 8 to 9.
  ASSERT_EQ(go("PUT 9 IF 1 EQUAL=1e30"), 0);
  EXPECT_EQ(values(2), (std::vector<float>{7, 8, 9}));
}

}  // namespace
}  // namespace kav
