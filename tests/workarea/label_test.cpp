// LABEL: SET from a quoted string, the rename rules, STANDARD's width check, EXTRACT with the
// remembered values, renames of documented variables, and LABEL MATCH on label files.
#include "workarea/label.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/text_value_table.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

// Drives the LABEL command through typed command lines and checks the labels, descriptors and
// casids it leaves behind. Each test starts from five variables, V1 to V5, with three cases and
// blank descriptors. Tests prepare special states by writing straight into the global work area,
// run a command, then compare the return code, the output or the stored text. Label files are
// written into a directory that belongs to the running process and is removed after each test.
class LabelTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    // The table of remembered values is global, so it is emptied here; otherwise a value stored by
    // one test could answer a lookup in the next.
    text_value_table = TextValueTable{};
    session_settings.switch_words[6].at(3) = 'O';  // SET OPTIONS NOREPEAT: each line its own options
    // The process id keeps test programs that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("kav-label-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    for (int v = 1; v <= 5; ++v) fill(v, {1, 2, 3}, "V" + std::to_string(v), "");
  }
  void TearDown() override {
    WaTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Trimming hides the padding of the 8-byte label. Tests in which the position of blanks matters
  // compare work_area.labels[v].str() instead.
  static std::string label(int v) {
    return std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed());
  }
  static std::string descriptor(int v) {
    return std::string(work_area.descriptors[static_cast<std::size_t>(v)].trimmed());
  }
  std::string file(const std::string& name, const std::vector<std::string>& lines) {
    return testing::write_lines(dir_ / name, lines);
  }

  std::filesystem::path dir_;
};

TEST_F(LabelTest, SetFromAString) {
  // The first blank ends the label and the rest becomes the descriptor. A comma ends the label as
  // well, so "AGE,X Age" further down gives "AGE" and "X Age".
  ASSERT_EQ(run("LABEL 4 SET \"AGE Age in years\""), 0);
  EXPECT_EQ(label(4), "AGE");
  EXPECT_EQ(descriptor(4), "Age in years");
  ASSERT_EQ(run("LABEL 3 SET \"AGE,X Age\""), 0);
  EXPECT_EQ(label(3), "AGE");
  EXPECT_EQ(descriptor(3), "X Age");
  // With the LABEL option the string changes the label alone: "LONGLABEL1" has ten characters and
  // is cut to eight, while the descriptor from the first command stays.
  ASSERT_EQ(run("LABEL 4 SET LABEL \"LONGLABEL1\""), 0);
  EXPECT_EQ(label(4), "LONGLABE");
  EXPECT_EQ(descriptor(4), "Age in years");
  ASSERT_EQ(run("LABEL 4 SET DESCRIPTOR \"new text\""), 0);
  EXPECT_EQ(descriptor(4), "new text");
  EXPECT_EQ(run("LABEL 9 SET \"X\""), 1);
  EXPECT_EQ(last_message(), "<23> Variable does not exist.");
}

// One rename: the command line, the label put into variable 2 beforehand, and the full 8-byte
// label expected afterwards, padding included. ROTATE works on the padded field, so "abcd" plus
// four blanks becomes "bcd    a". INVERT swaps the two halves but does not split a character: in
// "ab日本" the fourth byte lies inside "日", so the cut falls before it and gives "日本ab".
struct RenameCase {
  const char* line;
  const char* before;
  const char* after;
};

class RenameTest : public LabelTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, Rule) {
  // The parameter goes into label 2 directly, so the lines of the suite have to name variable 2 to
  // have an effect that is checked.
  writable_work_area().labels[2] = GetParam().before;
  ASSERT_EQ(run(GetParam().line), 0) << last_message();
  EXPECT_EQ(work_area.labels[2].str(), GetParam().after);
}

// Worked out by hand from the rules.
INSTANTIATE_TEST_SUITE_P(
    Rules, RenameTest,
    ::testing::Values(
        RenameCase{"LABEL 2 SIMPLE", "2nd-try", "V2ndtry "},
        RenameCase{"LABEL 2 SIMPLE", "a_b.c", "abc     "}, RenameCase{"LABEL 2 SIMPLE", "", "V       "},
        RenameCase{"LABEL 2 ROTATE", "abcd", "bcd    a"},
        RenameCase{"LABEL 2 INVERT", "ABCDEFGH", "EFGHABCD"},
        // Characters move whole: "Ä" is two bytes, "日" three.
        RenameCase{"LABEL 2 ROTATE", "Äbcdef", "bcdef Ä"}, RenameCase{"LABEL 2 ROTATE", "日本", "本  日"},
        RenameCase{"LABEL 2 INVERT", "Äbcdef", "def Äbc"}, RenameCase{"LABEL 2 INVERT", "ab日本", "日本ab"},
        RenameCase{"LABEL 2 INSERT \"x\"", "ABCDEFGH", "ABCDEFGx"},
        RenameCase{"LABEL 2 UPPERCASE", "abc", "ABC     "}, RenameCase{"LABEL 2 STANDARD", "x", "VAR0002 "},
        RenameCase{"LABEL 2 STANDARD \"X\"", "x", "X0002   "},
        RenameCase{"LABEL 2 STANDARD WIDTH=5", "x", "VAR00002"},
        RenameCase{"LABEL 2 STANDARD \"ABCDEFG\" WIDTH=1", "x", "ABCDEFG2"}));

TEST_F(LabelTest, StandardWidthFitsTheRoot) {
  // WIDTH= may take the 8 - r columns the root leaves: 5 after VAR, 1 after a 7-character root.
  EXPECT_EQ(run("LABEL 2 STANDARD \"ABCDEFG\" WIDTH=2"), 1);
  // The refused command must leave the label as SetUp made it.
  EXPECT_EQ(label(2), "V2");
  ASSERT_EQ(run("LABEL 7 9 STANDARD LISTNUM"), 0);  // 7 and 9 do not exist: nothing to label
  // LISTNUM numbers by place in the list, not by variable number: variable 4 is first and gets
  // 0001, variable 5 gets 0002. Without it, variable 2 gets VAR0002 in the rename cases.
  ASSERT_EQ(run("LABEL 4 5 STANDARD LISTNUM"), 0);
  EXPECT_EQ(label(4), "VAR0001");
  EXPECT_EQ(label(5), "VAR0002");
}

TEST_F(LabelTest, TransposeExchangesLabelAndCasid) {
  fill(3, {1, 2, 3}, "SEXGROUP", "");
  casids({"c001", "c002", "c003"});
  // Variable 3 is paired with case 3. A casid holds 4 bytes, so it takes "SEXG" and the tail
  // "ROUP" is lost from the label, which becomes "c003".
  ASSERT_EQ(run("LABEL 3 TRANSPOSE"), 0);
  EXPECT_EQ(work_area.casids[3].str(), "SEXG");
  EXPECT_EQ(label(3), "c003");
  // The first exchange changed both fields, so both are put back before NODEL is tried. NODEL then
  // keeps columns 5-8, giving "c003" followed by "ROUP".
  writable_work_area().labels[3] = "SEXGROUP";
  writable_work_area().casids[3] = "c003";
  ASSERT_EQ(run("LABEL 3 TRANSPOSE NODEL"), 0);
  EXPECT_EQ(label(3), "c003ROUP");
  // "ab日本": the casid takes the characters that fit its 4 bytes ("ab"); NODEL keeps the
  // characters that start after them ("本", bytes 6-8).
  writable_work_area().labels[3] = "ab日本";
  // "日" takes bytes 3-5 and straddles the 4-byte limit, so it goes neither into the casid nor back
  // into the label.
  writable_work_area().casids[3] = "c003";
  ASSERT_EQ(run("LABEL 3 TRANSPOSE NODEL"), 0);
  EXPECT_EQ(work_area.casids[3].str(), "ab  ");
  EXPECT_EQ(label(3), "c003本");
}

TEST_F(LabelTest, ExchangeDuplicateClear) {
  writable_work_area().labels[1] = "AGE";
  writable_work_area().descriptors[1] = "Age of the person";
  ASSERT_EQ(run("LABEL 1 EXCHANGE"), 0);  // part 6: columns 41-48, blank here
  EXPECT_EQ(label(1), "");
  EXPECT_EQ(work_area.descriptors[1].columns(41, 48), "AGE     ");
  writable_work_area().labels[2] = "X2";
  writable_work_area().descriptors[2] = "First8chRest";
  // DUPLICATE takes the first eight columns of the descriptor as the new label and saves the old
  // label "X2" in columns 41-48.
  ASSERT_EQ(run("LABEL 2 DUPLICATE"), 0);
  EXPECT_EQ(label(2), "First8ch");
  EXPECT_EQ(work_area.descriptors[2].columns(41, 48), "X2      ");
  // Columns 46-48 are the ones CLEAR blanks, so a mark is put there first to give it something to
  // remove.
  writable_work_area().descriptors[2].put(46, "ab*");
  ASSERT_EQ(run("LABEL 2 CLEAR"), 0);
  EXPECT_EQ(work_area.descriptors[2].columns(46, 48), "   ");
}

TEST_F(LabelTest, RenamesOfDocumentedVariables) {
  session_settings.document_status = 1;
  writable_work_area().directory[2].type_code = -1;  // variable 2 has a document
  writable_work_area().labels[2] = "abcd";
  writable_work_area().labels[3] = "abcd";
  session_settings.switch_words[8] = "O";  // SECURE on
  // One list mixes both kinds: variable 2 is documented and refused, variable 3 is not and gets
  // renamed. The refusal is a printed note, so the command still returns 0.
  ASSERT_EQ(run("LABEL 2 3 ROTATE"), 0);
  EXPECT_TRUE(output_seen("Use RENAME to change :abcd"));
  EXPECT_EQ(label(2), "abcd");
  EXPECT_EQ(work_area.labels[3].str(), "bcd    a");
  // With SECURE off the same rename goes through, and the output warns that the document is lost.
  session_settings.switch_words[8] = " ";
  ASSERT_EQ(go("LABEL 2 ROTATE"), 0);
  EXPECT_TRUE(output_seen("Document lost for abcd"));
  EXPECT_EQ(work_area.labels[2].str(), "bcd    a");
  ASSERT_EQ(go("LABEL 3 ROTATE DOCCHECK"), 0);  // undocumented: renamed whatever the check
  // The first command printed this very text, so the check depends on go starting with fresh
  // output.
  EXPECT_FALSE(output_seen("Use RENAME"));
  // SET renames the same way: the label of the documented variable stays, its descriptor is set.
  ASSERT_EQ(go("LABEL 2 SET DOCCHECK \"NEW new descriptor\""), 0);
  // SECURE is off by now, so DOCCHECK on the line is what protects the label. Variable 2 still
  // counts as documented after its earlier rename.
  EXPECT_TRUE(output_seen("Use RENAME to change :bcd    a"));
  EXPECT_EQ(work_area.labels[2].str(), "bcd    a");
  EXPECT_EQ(descriptor(2), "new descriptor");
}

TEST_F(LabelTest, SetCutsUtf8LabelsWhole) {
  // Five 2-byte letters: the label takes the four that fit in 8 bytes.
  ASSERT_EQ(run("LABEL 1 SET \"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84 text\""), 0);
  // The fifth letter is dropped, not carried over into the descriptor.
  EXPECT_EQ(label(1), "\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
  EXPECT_EQ(descriptor(1), "text");
}

TEST_F(LabelTest, RememberedValues) {
  Text<4> text = "X   ";
  text_value_table.count = 1;
  // Entries count from 1, so a table with count 1 has its text and value at index 1.
  text_value_table.texts[1] = text;
  text_value_table.values[1] = 42.0f;
  EXPECT_EQ(label_value_prompt(text, -1.0f), 42.0f);
  // Nothing can be asked here: the missing value, with its note.
  EXPECT_EQ(label_value_prompt("Y   ", -1.0f), -1.0f);
  EXPECT_TRUE(output_seen(">>> Missing value assigned for Y"));
  // A missing value that was merely assigned is not remembered: the count stays at the one entry
  // made above.
  EXPECT_EQ(text_value_table.count, 1);
}

TEST_F(LabelTest, Errors) {
  EXPECT_EQ(run("LABEL"), 1);
  EXPECT_EQ(last_message(), "<5> LABEL requires an option.");
  // The positions run backwards here, and in the next line part 7 lies beyond the six 8-column
  // parts of a 48-column descriptor. Both are refused.
  EXPECT_EQ(go("LABEL 1 EXTRACT POS=(3,2)"), 1);
  EXPECT_EQ(go("LABEL 1 EXCHANGE PART=7"), 1);
  reset_work_area(1, 1, 1);
  // The summary is brought in line with the emptied work area, so that LABEL reports the empty WA.
  refresh_wa_summary();
  EXPECT_EQ(go("LABEL 1 ROTATE"), 1);
  EXPECT_EQ(last_message(), "<1> No data - WA empty.");
}

TEST_F(LabelTest, MatchPlainFile) {
  writable_work_area().labels[1] = "age";
  // Columns of a record: the mark, a language letter or blank, the old label in 3-10, the new
  // label in 11-18, then the descriptor. Names such as $GVARN stand in the old-label field and
  // address something other than a variable.
  file("lab.alb", {"$$ALB", "$ AGE     YEARS   Age in years", "* a comment", "$ V2               ",
                   "$ $GVARN  3       Third", "$ $GVARN  9       Ninth", "$ $ROWNAM         person",
                   "$ $TABLE          table text"});
  option_table.quoted_text = (dir_ / "lab.alb").string();
  ASSERT_EQ(run("LABEL MATCH \"" + (dir_ / "lab.alb").string() + "\""), 0) << last_message();
  EXPECT_TRUE(output_seen("Looking for labels/descriptors."));
  // The label "age" matched the record for "AGE", so case is ignored unless EXACT is given.
  EXPECT_EQ(label(1), "YEARS");
  EXPECT_EQ(descriptor(1), "Age in years");
  EXPECT_EQ(label(2), "V2");  // blank new label: kept
  EXPECT_EQ(work_area.group_labels[3].trimmed(), "Third");
  // The record for group 9 must not end up in the slot of group 8.
  EXPECT_TRUE(work_area.group_labels[8].is_blank());
  // Groups up to 3 are named; 1 and 2 keep the labels they are shown with unnamed.
  EXPECT_EQ(work_area.group_label_count, 3);
  EXPECT_EQ(group_label(1, 0), Text<8>("Group  1"));
  EXPECT_EQ(group_label(3, 0).trimmed(), "Third");
  EXPECT_EQ(work_area.column_name.trimmed(), "person");
  EXPECT_EQ(tie_description.trimmed(), "table text");
  EXPECT_TRUE(output_seen("Warning:Only"));  // 2 of 5 variables matched
}

TEST_F(LabelTest, MatchExactDescriptorsOnlyAndLanguages) {
  writable_work_area().labels[1] = "age";
  // The character after "$$ALB" replaces "$" as the mark of the records, here "#". DLY follows it
  // and limits the changes to descriptors.
  const std::string exact = file("ex.alb", {"$$ALB#DLY", "#EAGE     NEW     from the file"});
  // A file in which nothing matches is no error: the command returns 0 and leaves the descriptor
  // blank.
  ASSERT_EQ(run("LABEL MATCH EXACT \"" + exact + "\""), 0);
  EXPECT_TRUE(output_seen(" Warning: Not checking for language."));
  EXPECT_EQ(descriptor(1), "");  // age is not AGE when matched exactly
  ASSERT_EQ(go("LABEL MATCH \"" + exact + "\""), 0);
  EXPECT_EQ(label(1), "age");  // DLY: the label stays
  EXPECT_EQ(descriptor(1), "from the file");
  const std::string multi = file("m.alb", {"$$ALB    M", "$FV3      TROIS   French",
                                           "$EV3      THREE   English", "$FV2      DEUX    French"});
  ASSERT_EQ(go("LABEL MATCH \"" + multi + "\""), 0);
  EXPECT_TRUE(output_seen("Multi-language file. Looking for \"F\""));
  // V3 has a French and an English record. The later English one does not replace "TROIS", because
  // the language looked for is "F".
  EXPECT_EQ(label(3), "TROIS");
  EXPECT_EQ(label(2), "DEUX");
  const std::string bad = file("bad.alb", {"$$ALX"});
  EXPECT_EQ(go("LABEL MATCH \"" + bad + "\""), 1);
  EXPECT_EQ(last_message(), "<error>  Bad header record.");
  EXPECT_EQ(go("LABEL MATCH \"" + (dir_ / "none.alb").string() + "\""), 1);
  EXPECT_EQ(last_message(), "<37> File does not exist.");
}

TEST_F(LabelTest, MatchDuplicatesAndAllChanged) {
  // Clearing the directory entries of 3 to 5 leaves two variables, so a file with two matching
  // records covers the whole work area.
  for (int v = 3; v <= 5; ++v) writable_work_area().directory[v] = DirectoryEntry{};
  refresh_wa_summary();
  const std::string all = file("all.alb", {"$$ALB", "$ V1      A", "$ V2      B"});
  ASSERT_EQ(run("LABEL MATCH \"" + all + "\""), 0);
  EXPECT_TRUE(output_seen("All labels and descriptors changed."));
  // Variable 1 was renamed to "A" by the previous file, so both "A" records apply to it and the
  // second descriptor wins.
  const std::string dup = file("dup.alb", {"$$ALB", "$ A       A       one", "$ A       A       two", "$ B"});
  ASSERT_EQ(go("LABEL MATCH \"" + dup + "\""), 0);
  EXPECT_TRUE(output_seen("Warning: duplicates in file (last taken)."));
  EXPECT_EQ(descriptor(1), "two");
}

}  // namespace
}  // namespace kav
