// Structured raw files: the format built from a column dictionary, bad variable records, the
// selections, access rules, lead-in lines, the "$$FOR" and "$$DAT" sections, documents and link
// records; append_format_item and check_format_lines.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "datafiles/raw_read.h"
#include "datafiles/raw_read_plan.h"
#include "file_read_fixture.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/substitution.h"
#include "records/work_area.h"

namespace kav {
namespace {

using testing::FileReadTest;

// A variable-information record: columns 2-9 label, 10-12 deck, 13-15 start, 16-18 end, 19 kind,
// 20-22 tie, 33-80 descriptor. Fields given as text, so that blanks and bad digits can be written.
std::string var(const std::string& label, const std::string& deck, const std::string& start,
                const std::string& end, char kind, const std::string& tie, const std::string& descriptor) {
  auto right = [](const std::string& s) {
    return std::string(3 - std::min<std::size_t>(3, s.size()), ' ') + s;
  };
  std::string r = "$" + label + std::string(8 - label.size(), ' ') + right(deck) + right(start) + right(end) +
                  std::string(1, kind) + right(tie);
  r.resize(32, ' ');
  return r + descriptor;
}

std::string header(const std::string& name) {
  std::string h = "$$KAV";
  h.resize(24, ' ');
  return h + name;
}

std::string lines(const std::vector<std::string>& v) {
  std::string all;
  for (const std::string& l : v) all += l + "\n";
  return all;
}

// The survey file: ID (casids) 1-4, AGE 5-12 and INC 13-20 with two decimals, INC tie 2 and a
// document.
std::string survey() {
  return lines({header("SURVEY  Household survey"), "MStructured survey file", "$$LAB COL",
                var("ID", "1", "1", "4", 'A', "", "Case identifier"),
                var("AGE", "1", "5", "12", '2', "1", "Age in years"),
                var("INC", "1", "13", "20", '2', "2", "Income"), "Income document title",
                "Income in thousands", "$$DAT", "h001   34.00   51.25", "h002   41.50   62.00",
                "h003   29.00   38.75"});
}

std::string format_text() {
  std::string t;
  for (int i = 1; i <= raw_read_plan.format_line_count; ++i)
    t += std::string(raw_read_plan.format_lines[static_cast<std::size_t>(i)].trimmed());
  return t;
}

TEST_F(FileReadTest, SurveyFileLabelsTiesDocumentsAndCasids) {
  write_file("s.dat", survey());
  ASSERT_EQ(run("*READ RAW \"s.dat\""), 0);
  EXPECT_TRUE(seen("Structured survey file"));
  EXPECT_EQ(format_text(), "(A4,2F8.2)");
  EXPECT_EQ(work_area.labels[NVAR + 1], "SURVEY");
  EXPECT_EQ(work_area.descriptors[NVAR + 1], "Household survey");
  EXPECT_EQ(work_area.labels[1], "AGE");
  EXPECT_EQ(work_area.descriptors[2], "Income");
  EXPECT_EQ(work_area.directory[2].tie, 2);
  EXPECT_LT(work_area.directory[2].type_code, 0);  // INC has a document
  EXPECT_GT(work_area.directory[1].type_code, 0);
  EXPECT_EQ(work_area.casids[3], "h003");
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 62.0f);
  EXPECT_EQ(session_settings.document_status % 10, 1);
}

// The lines of a document scratch file ("D" or "T").
std::vector<std::string> scratch_lines(char letter) {
  int number = 0;
  std::string name;
  std::vector<std::string> out;
  const int unit = file_units[UE_SPARE_20];
  if (open_scratch_file(-3, unit, number, 1, letter, name) != 0) return out;
  std::string record;
  while (read_record(unit, record) == 0) out.push_back(record);
  close_unit(unit);
  return out;
}

TEST_F(FileReadTest, DocumentsGoToTheScratchFiles) {
  write_file("s.dat",
             lines({header("DOCS"), "$$LAB COL", "The WA's own document", "#a line that looks like a title",
                    var("A", "", "1", "4", '0', "", "First variable"), "replaced by the title", "text of A",
                    "$$DAT", "   1"}));
  ASSERT_EQ(run("*READ RAW \"s.dat\""), 0);
  const std::vector<std::string> d = scratch_lines('D');
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0], "The WA's own document");
  EXPECT_EQ(d[1], "##a line that looks like a title");
  EXPECT_EQ(d[2], "#A       First variable");
  EXPECT_EQ(d[3], "text of A");
  const std::vector<std::string> t = scratch_lines('T');
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], "#A       First variable");
  EXPECT_LT(work_area.directory[1].type_code, 0);
  // NODOCUMENTS reads the data and no document.
  ASSERT_EQ(run("*READ RAW \"s.dat\" NODOCUMENTS"), 0);
  EXPECT_GT(work_area.directory[1].type_code, 0);
}

// Unformatted records framed by their length before and after.
std::string framed(const std::string& body) {
  std::string frame;
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return frame + body + frame;
}

std::string framed_line(std::string text) {
  text.resize(80, ' ');
  return framed(text);
}

TEST_F(FileReadTest, BinaryStructuredFileWithCasids) {
  std::string file = framed_line(header("BIN") + "$$KAVB") + framed_line("$$LAB BC") +
                     framed_line(var("A", "", "", "", ' ', "", "first")) +
                     framed_line(var("B", "", "", "", ' ', "", "second")) + framed_line("$$DAT");
  for (int c = 1; c <= 2; ++c) {
    std::string body = "c00" + std::to_string(c);
    for (float v : {static_cast<float>(c), 10.0f * static_cast<float>(c)}) {
      char bytes[4];
      std::memcpy(bytes, &v, 4);
      body.append(bytes, 4);
    }
    file += framed(body);
  }
  write_file("b.dat", file);
  ASSERT_EQ(run("*READ RAW \"b.dat\" CASID"), 0);
  EXPECT_EQ(work_area.labels[2], "B");
  EXPECT_EQ(work_area.casids[2], "c002");
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 20.0f);
  ASSERT_EQ(run("*READ RAW \"b.dat\" CASID S=(2)"), 0);
  EXPECT_EQ(work_area.labels[1], "B");
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 10.0f);
  EXPECT_EQ(length(2), 0);
}

TEST_F(FileReadTest, DictListsAndReadsNothing) {
  write_file("s.dat", survey());
  ASSERT_EQ(run("*READ RAW \"s.dat\" DICT"), 0);
  EXPECT_TRUE(seen("#1 ID       Case identifier"));
  EXPECT_TRUE(seen("#3 INC      Income"));
  EXPECT_EQ(length(1), 0);
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

TEST_F(FileReadTest, TieAndPickSelectVariables) {
  write_file("s.dat", survey());
  ASSERT_EQ(run("*READ RAW \"s.dat\" TIE=2"), 0);
  EXPECT_EQ(work_area.labels[1], "INC");
  EXPECT_EQ(length(2), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 3), 38.75f);
  io->input = {"AG*"};
  ASSERT_EQ(run("*READ RAW \"s.dat\" PICK"), 0);
  EXPECT_EQ(work_area.labels[1], "AGE");
  EXPECT_EQ(length(2), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 41.5f);
  // ANY finds the word in a descriptor ("Income" holds "COME").
  io->input = {"come"};
  ASSERT_EQ(run("*READ RAW \"s.dat\" PICK ANY"), 0);
  EXPECT_EQ(work_area.labels[1], "INC");
}

struct FormatCase {
  const char* what;
  std::vector<std::string> records;
  const char* format;
};

class BuiltFormat : public FileReadTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BuiltFormat, FromTheColumnsOfTheDictionary) {
  std::vector<std::string> file{header("F"), "$$LAB COL"};
  for (const std::string& r : GetParam().records) file.push_back(r);
  file.push_back("$$DAT");
  file.push_back("");
  file.push_back("");
  write_file("f.dat", lines(file));
  run("*READ RAW \"f.dat\" REPLACE");
  EXPECT_EQ(format_text(), GetParam().format) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Dictionaries, BuiltFormat,
    ::testing::Values(
        FormatCase{"casid and a repeated field",
                   {var("ID", "", "1", "4", 'A', "", ""), var("AGE", "", "5", "12", '2', "", ""),
                    var("INC", "", "13", "20", '2', "", "")},
                   "(A4,2F8.2)"},
        FormatCase{"a field after a gap",
                   {var("ID", "", "1", "4", 'A', "", ""), var("AGE", "", "5", "12", '2', "", ""),
                    var("INC", "", "13", "20", '2', "", ""), var("X", "", "30", "37", '2', "", "")},
                   "(A4,2F8.2,T30,F8.2)"},
        FormatCase{"equal fields separated by gaps",
                   {var("A", "", "1", "8", '2', "", ""), var("B", "", "10", "17", '2', "", ""),
                    var("C", "", "19", "26", '2', "", "")},
                   "(F8.2,T10,F8.2,T19,F8.2)"},
        FormatCase{"a second deck",
                   {var("A", "1", "1", "8", '2', "", ""), var("B", "2", "1", "8", '2', "", "")},
                   "(F8.2,/F8.2)"},
        FormatCase{"blank columns continue with the same width",
                   {var("A", "", "1", "8", '2', "", ""), var("B", "", "", "", ' ', "", "")},
                   "(2F8.2)"},
        FormatCase{
            "a start without an end is one column", {var("A", "", "3", "", '0', "", "")}, "(T3,F1.0)"}));

// A selection reads each case from its own records: the fields not read still take up their
// decks and columns. decks.dat: ID (casids) and A, B on deck 1, C, D on deck 2, E on deck 3; B and
// D continue after the field before them (blank deck and columns), ties A 1, B 2, C 1, D 3, E 2.
// Values by hand from the data lines: A 11 21, B 12 22, C 13 23, D 14 24, E 15 25.
struct SelectionCase {
  const char* options;
  const char* format;
  std::vector<std::string> labels;
  std::vector<float> case2;  // the values of case 2, one per variable read
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << '"' << c.options << '"';
}

class SelectionOfADeckFile : public FileReadTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionOfADeckFile, ReadsEveryCaseFromItsOwnRecords) {
  const SelectionCase& c = GetParam();
  write_file("decks.dat",
             lines({header("DECKS"), "$$LAB COL", var("ID", "1", "1", "4", 'A', "", ""),
                    var("A", "1", "5", "12", '0', "1", ""), var("B", "", "", "", ' ', "2", ""),
                    var("C", "2", "1", "8", '0', "1", ""), var("D", "", "", "", ' ', "3", ""),
                    var("E", "3", "1", "8", '0', "2", ""), "$$DAT", "c001      11      12",
                    "      13      14", "      15", "c002      21      22", "      23      24", "      25"}));
  ASSERT_EQ(run(std::string("*READ RAW \"decks.dat\" ") + c.options), 0);
  EXPECT_EQ(format_text(), c.format);
  for (std::size_t v = 0; v < c.labels.size(); ++v) {
    SCOPED_TRACE(c.labels[v]);
    EXPECT_EQ(work_area.labels[v + 1], c.labels[v]);
    EXPECT_EQ(length(static_cast<int>(v) + 1), 2);
    EXPECT_FLOAT_EQ(work_area.x(static_cast<int>(v) + 1, 2), c.case2[v]);
  }
  EXPECT_EQ(length(static_cast<int>(c.labels.size()) + 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectionOfADeckFile,
                         ::testing::Values(SelectionCase{"",
                                                         "(A4,2F8.0,/2F8.0,/F8.0)",
                                                         {"A", "B", "C", "D", "E"},
                                                         {21, 22, 23, 24, 25}},
                                           SelectionCase{"S=(1,3)", "(A4,2F8.0,//)", {"A", "B"}, {21, 22}},
                                           SelectionCase{"S=(5,5)", "(/T9,F8.0,/)", {"D"}, {24}},
                                           SelectionCase{"TIE=1", "(T5,F8.0,/F8.0,/)", {"A", "C"}, {21, 23}},
                                           SelectionCase{"TIE=2", "(T13,F8.0,//F8.0)", {"B", "E"}, {22, 25}},
                                           SelectionCase{"TIE=3", "(/T9,F8.0,/)", {"D"}, {24}}));

// The last case of a deck file lacks its third deck: the cases before it are read, and one line
// says which case was left out, also when the variables read all lie on its first deck.
TEST_F(FileReadTest, DeckFileWithAnIncompleteLastCase) {
  write_file("decks.dat", lines({header("DECKS"), "$$LAB COL", var("ID", "1", "1", "4", 'A', "", ""),
                                 var("A", "1", "5", "12", '0', "1", ""), var("B", "", "", "", ' ', "2", ""),
                                 var("C", "2", "1", "8", '0', "1", ""), var("D", "", "", "", ' ', "3", ""),
                                 var("E", "3", "1", "8", '0', "2", ""), "$$DAT", "c001      11      12",
                                 "      13      14", "      15", "c002      21      22", "      23      24",
                                 "      25", "c003      31      32", "      33      34"}));
  struct Read {
    const char* options;
    const char* said;
  };
  for (const Read& r :
       {Read{"", ">>> Incomplete last case #3 (c003) not read: 5 of 6 fields (2 records)."},
        Read{"S=(1,3)", ">>> Incomplete last case #3 (c003) not read: 3 of 3 fields (2 records)."}}) {
    SCOPED_TRACE(r.options);
    io->output.clear();
    ASSERT_EQ(run(std::string("*READ RAW \"decks.dat\" ") + r.options), 0);
    EXPECT_EQ(length(1), 2);
    EXPECT_TRUE(output_seen(r.said));
  }
}

struct BadRecord {
  std::vector<std::string> records;
  const char* problem;
};

class BadVariableRecord : public FileReadTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadVariableRecord, IsReportedAndReadsNothing) {
  std::vector<std::string> file{header("F"), "$$LAB COL"};
  for (const std::string& r : GetParam().records) file.push_back(r);
  file.push_back("$$DAT");
  file.push_back("1");
  write_file("f.dat", lines(file));
  EXPECT_EQ(run("*READ RAW \"f.dat\""), 1);
  EXPECT_TRUE(seen("<37> Bad variable information: record is:"));
  EXPECT_TRUE(seen(std::string("Problem with: ") + GetParam().problem)) << GetParam().problem;
  EXPECT_EQ(length(1), 0);
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadVariableRecord,
    ::testing::Values(BadRecord{{var("A", "x", "1", "2", '0', "", "")}, "deck number"},
                      BadRecord{{var("A", "2", "1", "2", '0', "", ""), var("B", "1", "1", "2", '0', "", "")},
                                "deck number descends"},
                      BadRecord{{var("A", "", "ab", "2", '0', "", "")}, "starting column"},
                      BadRecord{{var("A", "", "1", "zz", '0', "", "")}, "ending column"},
                      BadRecord{{var("A", "", "10", "5", '0', "", "")}, "start col. larger than end col"},
                      BadRecord{{var("A", "", "", "", '0', "", "")}, "start col. larger than end col"},
                      BadRecord{{var("A", "", "1", "2", 'x', "", "")}, "number of decimals"},
                      BadRecord{{var("A", "", "1", "2", '0', "", ""), var("ID", "", "3", "6", 'A', "", "")},
                                "Alpha var. must be first variable"},
                      BadRecord{{var("A", "", "1", "2", '0', "ab", "")}, "Var. tie not numeric"}));

TEST_F(FileReadTest, TooManyVariablesAndTooLongCasids) {
  std::vector<std::string> file{header("F"), "$$LAB COL"};
  for (int i = 1; i <= 101; ++i) file.push_back(var("V" + std::to_string(i), "", "", "", '0', "", ""));
  file[2] = var("V1", "", "1", "1", '0', "", "");
  file.push_back("$$DAT");
  write_file("f.dat", lines(file));
  EXPECT_EQ(run("*READ RAW \"f.dat\""), 1);
  EXPECT_TRUE(seen("<17> Too may variables in file."));
  EXPECT_TRUE(seen(" >>> Use a selection option"));
  write_file("c.dat", lines({header("F"), "$$LAB COL", var("ID", "", "1", "81", 'A', "", ""), "$$DAT"}));
  EXPECT_EQ(run("*READ RAW \"c.dat\""), 1);
  EXPECT_TRUE(seen("Alpha var too long"));
}

TEST_F(FileReadTest, AccessRuleChosenByItsName) {
  std::vector<std::string> file{header("RULES"), "PDTwo ways to read", "PQALL$ ",
                                "PQINC1$SEL S=(3,7) REPLACE", "$$LAB COL"};
  for (int i = 1; i <= 8; ++i)
    file.push_back(
        var("V" + std::to_string(i), "", std::to_string(5 * i - 4), std::to_string(5 * i), '0', "", ""));
  file.push_back("$$DAT");
  file.push_back("    1    2    3    4    5    6    7    8");
  write_file("r.dat", lines(file));
  io->input = {"?", "xyz", "inc"};
  ASSERT_EQ(run("*READ RAW \"r.dat\""), 0);
  EXPECT_TRUE(seen("Two ways to read"));
  EXPECT_TRUE(seen(" 2 - INC1"));
  EXPECT_TRUE(seen("This file contains several access rules"));
  EXPECT_TRUE(seen("No such rule. Try again."));
  EXPECT_TRUE(seen("Rule selected is:INC1"));
  EXPECT_EQ(work_area.labels[1], "V3");
  EXPECT_EQ(work_area.labels[5], "V7");
  EXPECT_EQ(length(6), 0);
  EXPECT_FLOAT_EQ(work_area.x(5, 1), 7.0f);
  // R= chooses by number; out of range is refused in batch.
  ASSERT_EQ(run("*READ RAW \"r.dat\" R=1"), 0);
  EXPECT_EQ(length(8), 1);
  batch();
  EXPECT_EQ(run("*READ RAW \"r.dat\" R=3"), 1);
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

TEST_F(FileReadTest, RuleWithoutDollarAndCancelledChoice) {
  write_file("r.dat", lines({header("R"), "PQNODOLLAR", "$$DAT"}));
  EXPECT_EQ(run("*READ RAW \"r.dat\" VARS=1"), 1);
  EXPECT_TRUE(seen("<127> No rule on query."));
  EXPECT_TRUE(seen("error while searching a $$ mark"));
  write_file("q.dat", lines({header("R"), "PQA$ ", "$$DAT"}));
  io->input = {"//"};
  EXPECT_EQ(run("*READ RAW \"q.dat\" VARS=1"), 1);
  EXPECT_TRUE(seen(">>> Cancelled."));
}

TEST_F(FileReadTest, RuleLimitsSelectionsAndParameterLines) {
  std::vector<std::string> rules{header("R")};
  for (int i = 1; i <= 21; ++i) rules.push_back("PQR" + std::to_string(i) + "$ ");
  rules.push_back("$$DAT");
  write_file("r.dat", lines(rules));
  batch();
  EXPECT_EQ(run("*READ RAW \"r.dat\" VARS=1 R=1"), 1);
  EXPECT_TRUE(seen("<83> Too many access rules (max. 20)."));
  EXPECT_FALSE(seen("error while searching"));
  // A selection that accepts no variable.
  write_file("s.dat", survey());
  EXPECT_EQ(run("*READ RAW \"s.dat\" TIE=9"), 1);
  EXPECT_TRUE(seen("<3> Variable list is empty."));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
  // A fixed parameter line gives its options to the read.
  std::string text = survey();
  text.insert(text.find('\n') + 1, "P$M TIE=2\n");
  write_file("p.dat", text);
  ASSERT_EQ(run("*READ RAW \"p.dat\""), 0);
  EXPECT_EQ(work_area.labels[1], "INC");
  EXPECT_EQ(length(2), 0);
  // A document file name longer than the 60 columns of its link record.
  std::string doc = "$$DOC";
  doc.resize(19, ' ');
  doc += std::string(61, 'd');
  write_file("d.dat", lines({header("D"), doc, "$$FOR      1", "(F5.0)", "$$DAT", "    1"}));
  EXPECT_EQ(run("*READ RAW \"d.dat\""), 1);
  EXPECT_TRUE(seen("Document file name longer than 60 characters"));
}

TEST_F(FileReadTest, QuestionLandsInZAndCommandRunsAfterTheRead) {
  write_file("q.dat",
             lines({header("Q"), "QYour name?", "CLIST 1", "$$FOR      1", "(F5.0)", "$$DAT", "    7"}));
  io->input = {"Anna"};
  io->answers = {platform::Answer::yes};
  ASSERT_EQ(run("*READ RAW \"q.dat\""), 0);
  EXPECT_EQ(get_string_variable(0), "Anna");
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 7.0f);
  EXPECT_EQ(command_history.queued_count, 1);
}

TEST_F(FileReadTest, CommandOfTheFileSkippedWhenNobodyCanAgree) {
  write_file("q.dat", lines({header("Q"), "CLIST 1", "$$FOR      1", "(F5.0)", "$$DAT", "    7"}));
  batch();
  ASSERT_EQ(run("*READ RAW \"q.dat\""), 0);
  EXPECT_TRUE(seen("skipped"));
  EXPECT_EQ(command_history.queued_count, 0);
}

TEST_F(FileReadTest, FormatSectionRefusesAnIAndCutFilesFail) {
  write_file("i.dat", lines({header("F"), "$$FOR      2", "(2i5)", "$$DAT", "    1    2"}));
  EXPECT_EQ(run("*READ RAW \"i.dat\""), 1);
  EXPECT_TRUE(seen("<37> I format not allowed for real data"));
  EXPECT_TRUE(seen(">>> File disconnected."));
  write_file("f.dat", lines({header("F"), "$$FOR      2", "(2f5.0)", "$$DAT", "    1    2", "    3    4"}));
  ASSERT_EQ(run("*READ RAW \"f.dat\""), 0);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 4.0f);
  std::vector<std::string> many{header("F"), "$$FOR      2"};
  for (int i = 0; i < 21; ++i) many.push_back("(");
  many.push_back("$$DAT");
  write_file("m.dat", lines(many));
  EXPECT_EQ(run("*READ RAW \"m.dat\""), 1);
  EXPECT_TRUE(seen("<83> Too many Format lines, simplify!"));
  write_file("cut.dat", lines({header("F"), "MHello", "$$LAB COL", var("A", "", "1", "2", '0', "", "")}));
  EXPECT_EQ(run("*READ RAW \"cut.dat\""), 1);
  EXPECT_TRUE(seen("error while searching a $$ mark"));
}

TEST_F(FileReadTest, SeparateDataAndDocumentFilesBesideTheStructuredFile) {
  std::filesystem::create_directory("sub");
  std::string dat = "$$DAT";
  dat.resize(19, ' ');
  dat += "values.txt";
  std::string doc = "$$DOC";
  doc.resize(19, ' ');
  doc += "notes.doc";
  write_file("sub/s.dat", lines({header("S"), doc, "$$FOR      1", "(F5.0)", dat}));
  write_file("sub/values.txt", "    5\n    6\n");
  ASSERT_EQ(run("*READ RAW \"sub/s.dat\""), 0);
  EXPECT_EQ(length(1), 2);
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 6.0f);
  EXPECT_EQ(session_settings.document_status / 100, 1);
  EXPECT_EQ(session_settings.document_status / 10 % 10, 1);
  // The link record: "DOC" in columns 2-4, the name from column 7.
  int link = file_units[UE_LINK_FILE];
  rewind_unit(link);
  std::string record;
  ASSERT_EQ(read_record(link, record), 0);
  EXPECT_EQ(record.substr(1, 3), "DOC");
  EXPECT_EQ(record.substr(6, 13), "sub/notes.doc");
}

TEST_F(FileReadTest, AppendFormatItemSplitsAndOverflows) {
  std::array<Text<80>, MAX_FORMAT_LINES + 1> lines{};
  lines[1] = "(";
  int line = 1;
  int column = 1;
  int repeat = 12;
  ASSERT_EQ(append_format_item(repeat, "F8.2", line, column, lines, 20), 0);
  EXPECT_EQ(repeat, 0);
  EXPECT_EQ(lines[1].trimmed(), "(12F8.2");
  column = 78;
  lines[1].put(8, std::string(71, 'x'));
  repeat = 1;
  ASSERT_EQ(append_format_item(repeat, "T100", line, column, lines, 20), 0);
  EXPECT_EQ(lines[1].columns(79, 80), ",T");
  EXPECT_EQ(lines[2].trimmed(), "100");
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 3);
  line = 20;
  column = 80;
  repeat = 1;
  EXPECT_EQ(append_format_item(repeat, "F1.0", line, column, lines, 20), 1);
}

TEST_F(FileReadTest, CheckFormatLinesTable) {
  std::array<Text<80>, MAX_FORMAT_LINES + 1> lines{};
  std::int32_t casids = 0;
  lines[1] = "(a4,4f8.2)";
  EXPECT_EQ(check_format_lines(lines, 1, casids), 0);
  EXPECT_EQ(lines[1], "(A4,4F8.2)");
  EXPECT_EQ(casids, 1);
  casids = 0;
  lines[1] = "(f8.2,";
  lines[2] = "'in' f3.0)";
  lines[3] = "(a4)";
  EXPECT_EQ(check_format_lines(lines, 3, casids), 1);
  EXPECT_TRUE(seen("<37> I format not allowed for real data"));
  EXPECT_EQ(lines[1], "(F8.2,");
  EXPECT_EQ(lines[2], "'in' f3.0)");  // the refused line and those after it stay as they were
  EXPECT_EQ(lines[3], "(a4)");
  EXPECT_EQ(casids, 0);
  lines[1] = "(f1.0)";
  casids = 1;
  EXPECT_EQ(check_format_lines(lines, 0, casids), 0);
  EXPECT_EQ(lines[1], "(f1.0)");
  EXPECT_EQ(casids, 1);  // never cleared
}

}  // namespace
}  // namespace kav
