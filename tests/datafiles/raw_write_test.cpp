// *WRITE: the field widths and the record format builder, the setup names, the SAS informats,
// the quoting of fields and literals, and whole commands into files (setups with descriptors and
// a GVAR, delimited headers, values that are not numbers, files that keep their old contents).
#include "datafiles/raw_write.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "kernel/number_format.h"
#include "kernel/results.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// ---- field widths and the builder ----------------------------------------------------------

// Each row: minimum, maximum, decimals and the width the formula gives, worked out by hand:
// a = mn + 0.5 (or |mn - 0.5| x 10 below 0), b likewise, m = max(max(a, 1), b), w = int(log10 m) + d + 2.
struct WidthCase {
  float mn, mx;
  int d;
  int width;
};

TEST(FieldWidth, FollowsTheRangeAndTheDecimals) {
  const WidthCase cases[] = {
      {0.0f, 0.0f, 2, 4},      // a = b = 0.5, m = 1
      {-12.3f, 4.0f, 2, 6},    // a = 128
      {23.0f, 45.0f, 2, 5},    // b = 45.5
      {1.5f, 2.25f, 2, 4},     // b = 2.75
      {-0.4f, -0.4f, 2, 4},    // a = 9: F4.2 writes -.40
      {0.0f, 99.996f, 2, 6},   // b = 100.496: 99.996 rounds to 100.00
      {-5.0f, -5.0f, 0, 3},    // a = 55: F3.0 writes -5.
      {9.0f, 9.0f, 0, 2},      // b = 9.5
      {0.0f, 1.0e10f, 1, 13},  // o = 10
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mn) + ".." + std::to_string(c.mx));
    RecordFormat f;
    add_field_width(f, 1, c.d, c.mn, c.mx, 1);
    EXPECT_EQ(f.widths[1], c.width);
    // The field holds both ends of the range (no asterisks).
    for (float v : {c.mn, c.mx}) {
      std::string field;
      std::string format = "(F" + std::to_string(c.width) + "." + std::to_string(c.d) + ")";
      ASSERT_TRUE(format_value(format, v, false, field));
      EXPECT_EQ(field.find('*'), std::string::npos) << field;
    }
  }
  std::string field;
  ASSERT_TRUE(format_value("(F4.2)", -0.4, false, field));
  EXPECT_EQ(field, "-.40");  // as gfortran writes it
}

TEST(FieldWidth, EqualFieldsMakeOneRun) {
  RecordFormat f;
  add_field_width(f, 1, 2, 0.0f, 9.0f, 1);
  add_field_width(f, 0, 2, 1.0f, 8.0f, 2);
  add_field_width(f, 0, 2, 0.0f, 50.0f, 3);
  add_field_width(f, 0, 2, 0.0f, 9.0f, 4);
  ASSERT_EQ(f.run_count, 3);
  EXPECT_EQ(f.runs[1].count, 2);
  EXPECT_EQ(f.runs[1].width, 4);
  EXPECT_EQ(f.runs[2].width, 5);
  EXPECT_EQ(f.runs[3].count, 1);
  // A first call starts the list anew.
  add_field_width(f, 1, 1, 0.0f, 0.0f, 1);
  EXPECT_EQ(f.run_count, 1);
  EXPECT_EQ(f.runs[1].width, 3);
}

RecordFormat runs_of(const std::vector<int>& widths, int d = 2) {
  RecordFormat f;
  for (int w : widths) {
    int k = f.run_count;
    if (k > 0 && f.runs[static_cast<std::size_t>(k)].width == w) {
      f.runs[static_cast<std::size_t>(k)].count += 1;
    } else {
      f.runs[static_cast<std::size_t>(++f.run_count)] = FormatRun{1, w, d};
    }
  }
  return f;
}

std::string format_text(const RecordFormat& f) {
  std::string text;
  for (int k = 1; k <= f.line_count; ++k) text += std::string(f.lines[static_cast<std::size_t>(k)].trimmed());
  return text;
}

// Each row: the field widths, the prefix and its last column, the record length, SPACE, the
// format and the records per case (worked out by hand from the column counts).
struct BuildCase {
  std::vector<int> widths;
  const char* prefix;
  int column;
  int length;
  bool space;
  const char* text;
  int records;
};

TEST(BuildOutputFormat, LaysTheFieldsIntoRecords) {
  const std::vector<int> twenty(20, 8);
  const BuildCase cases[] = {
      {{6, 6, 9}, "(A4,", 4, 80, false, "(A4,2F6.2,F9.2)", 1},
      // 4 + 9 x 8 = 76; 10 x 8 = 80; one left
      {twenty, "(A4,", 4, 80, false, "(A4,9F8.2/10F8.2/F8.2)", 3},
      // NOCASID: the first record counts from column 1, so it takes 9 fields of 8
      {std::vector<int>(10, 8), "(", 1, 80, false, "(9F8.2/F8.2)", 2},
      {{5, 5}, "(A4,", 4, 80, true, "(A4,2F6.2)", 1},
      {{5, 4}, "(A4,", 4, 9, false, "(A4,F5.2/F4.2)", 2},
      // the casid field alone fills a record
      {{5}, "(A4,", 4, 5, false, "(A4/F5.2)", 2},
      // a field as wide as the record without a casid field
      {{5}, "(", 1, 5, false, "(F5.2)", 1},
      {{5, 5, 5}, "(A8,", 8, 80, false, "(A8,3F5.2)", 1},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.text);
    RecordFormat f = runs_of(c.widths);
    ASSERT_EQ(build_output_format(f, c.prefix, c.column, c.length, c.space), FormatBuild::done);
    EXPECT_EQ(format_text(f), c.text);
    EXPECT_EQ(f.records_per_case, c.records);
    EXPECT_EQ(f.line_count, 1);
  }
}

TEST(BuildOutputFormat, KeepsWhereEachFieldGoes) {
  RecordFormat f = runs_of(std::vector<int>(20, 8));
  ASSERT_EQ(build_output_format(f, "(A4,", 4, 80, false), FormatBuild::done);
  EXPECT_EQ(f.item_record[1], 1);
  EXPECT_EQ(f.item_column[1], 5);
  EXPECT_EQ(f.item_column[9], 69);
  EXPECT_EQ(f.item_record[10], 2);
  EXPECT_EQ(f.item_column[10], 1);
  EXPECT_EQ(f.item_column[19], 73);
  EXPECT_EQ(f.item_record[20], 3);
  EXPECT_EQ(f.item_width[20], 8);
}

TEST(BuildOutputFormat, LinesOf80CharactersNeverSplitAnItem) {
  std::vector<int> widths;
  for (int i = 0; i < 30; ++i) widths.push_back(i % 2 == 0 ? 5 : 6);
  RecordFormat f = runs_of(widths);
  ASSERT_EQ(build_output_format(f, "(A4,", 4, 20000, false), FormatBuild::done);
  ASSERT_EQ(f.line_count, 2);
  // "(A4," and 15 items of 5 characters make 79; the 16th goes whole to line 2.
  EXPECT_EQ(f.lines[1].trimmed_length(), 79u);
  EXPECT_EQ(f.lines[1].trimmed().substr(0, 14), "(A4,F5.2,F6.2,");
  EXPECT_EQ(f.lines[2].trimmed().substr(0, 5), "F6.2,");
  EXPECT_EQ(f.lines[2].trimmed().back(), ')');
}

TEST(BuildOutputFormat, RefusesWhatCannotBeLaidOut) {
  RecordFormat wide = runs_of({6});
  EXPECT_EQ(build_output_format(wide, "(A4,", 4, 5, false), FormatBuild::record_too_small);
  RecordFormat label = runs_of({5});
  EXPECT_EQ(build_output_format(label, "(A8,", 8, 7, false), FormatBuild::record_too_small);
  RecordFormat many;
  many.run_count = 1;
  many.runs[1] = FormatRun{3000, 5, 2};
  EXPECT_EQ(build_output_format(many, "(", 1, 5, false), FormatBuild::too_many_lines);
}

// ---- names, informats and quoting ------------------------------------------------------------

struct NameCase {
  const char* label;
  bool sas;
  bool modify;
  const char* name;
  int invalid;
};

TEST(SetupNames, ReplaceWhatThePackagesRefuse) {
  const NameCase cases[] = {
      {"1990", false, true, "V990", 1},
      {"1990", true, true, "_990", 1},
      {"A-B", false, true, "A_B", 1},
      {"A-B", true, true, "A_B", 1},
      {"A B", false, true, "A_B", 1},
      {"X1.5", false, true, "X1_5", 1},
      {"AGE", false, true, "AGE", 0},
      {"A-B", false, false, "A-B", 1},
      // A UTF-8 letter is no name character, and one character of the label is one of the name.
      {"\xc3\x89T", false, true, "VT", 1},
      {"é日x", false, true, "V_x", 2},
      {"é日x", true, true, "__x", 2},
      {"é", false, true, "V", 1},
      {"é", true, true, "_", 1},
      {"é日x", false, false, "é日x", 2},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    Text<8> name;
    EXPECT_EQ(make_setup_name(c.label, c.sas, c.modify, name), c.invalid);
    EXPECT_EQ(name, c.name);
  }
}

TEST(SasInformat, ConvertsTheRecordFormat) {
  const std::pair<const char*, const char*> cases[] = {
      {"I2,5F10.2/F8.0)", "2. 5*10.2/ 8. )"},
      {"F5.2,F4.2)", " 5.2  4.2)"},
      {"I1,F3.0,F2.0)", "1.  3.   2. )"},
      {"9F8.2/", "9*8.2/"},
  };
  for (const auto& [line, informat] : cases) EXPECT_EQ(sas_informat_line(line), informat) << line;
}

TEST(Quoting, LiteralsAreCutBeforeTheirClosingApostrophe) {
  EXPECT_EQ(quote_literal("it's"), "'it''s'");
  EXPECT_EQ(quote_literal("it's").view().size(), LITERAL_LENGTH);
  EXPECT_EQ(quote_literal("   "), "''");
  std::string long_text(70, 'a');
  Text<LITERAL_LENGTH> cut = quote_literal(long_text);
  EXPECT_EQ(cut, "'" + std::string(58, 'a') + "'");
  // 57 letters and an apostrophe: the doubled apostrophe does not fit and is left out whole.
  Text<LITERAL_LENGTH> doubled = quote_literal(std::string(57, 'b') + "'x");
  EXPECT_EQ(doubled, "'" + std::string(57, 'b') + "'");
}

TEST(Quoting, FieldsAndSpssStrings) {
  EXPECT_EQ(quote_field("ABC     ", '\'', ','), "'ABC',");
  EXPECT_EQ(quote_field("    ", '\'', ','), "' ',");
  EXPECT_EQ(quote_field("", '\'', ','), "' ',");
  EXPECT_EQ(quote_field("a'b", '\'', ','), "'a''b',");
  EXPECT_EQ(quote_field("a\"b", '"', ' '), "\"a\"\"b\" ");
  EXPECT_EQ(quote_field("a b", ' ', ','), " a b ,");  // CSPACE: blanks frame the text
  EXPECT_EQ(spss_string("say \"hi\"   "), "\"say \"\"hi\"\"\"");
}

// ---- whole commands ----------------------------------------------------------------------------

class RawWriteTest : public testing::ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    std::ofstream("d.txt") << "(A4,2F5.2)\nC001 23.001.50\nC002 45.002.25\n";
    ASSERT_EQ(run("*READ RAW \"d.txt\" VARS=2"), 0);
  }
  // Files of the directory other than the data file.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir())) {
      std::string n = e.path().filename().string();
      if (n != "d.txt") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(RawWriteTest, SpssSetupWithDescriptorsAndAGvar) {
  writable_work_area().descriptors[NVAR + 1] = "Trial \"A\"";
  writable_work_area().labels[1] = "1990";
  writable_work_area().descriptors[1] = "Age in \"years\"";
  ASSERT_EQ(run("GVAR 2 STORE CODE"), 0);
  writable_work_area().group_label_count = 2;
  writable_work_area().group_labels[1] = "low";
  writable_work_area().group_labels[2] = "hi\"gh";
  writable_work_area().gvar_description = "Groups";
  ASSERT_EQ(run("*WRITE 1 2 SPSS \"s\" D=1"), 0);
  const std::vector<std::string> expected{
      "TITLE \"KAV Work area Trial \"\"A\"\"\".",
      "PRESERVE.",
      "SET DECIMAL=DOT.",
      "DATA LIST RECORDS=   1 / CASID 1-4 (A)",
      " GVAR 5 V990  6- 9(1) V00002 10-12(1)  .",
      "VALUE LABELS GVAR",
      "    1 \"low     \"",  // a blank and the group number in number format 1 (I4)
      "    2 \"hi\"\"gh   \"",
      ".",
      "VARIABLE LABELS GVAR \"Groups\".",
      "VARIABLE LABELS",
      " V990     \"Age in \"\"years\"\"\"",
      ".",
      "BEGIN DATA.",
      "C001123.01.5",
      "C002245.02.2",
      "END DATA.",
      "RESTORE.",
  };
  EXPECT_EQ(lines_of("s.SPS"), expected);
  EXPECT_TRUE(output_seen(">>> # of labels changed (removed special characters)"));
  EXPECT_EQ(string_variables.values[0], "s.SPS");
}

TEST_F(RawWriteTest, SasSetupDoublesApostrophes) {
  writable_work_area().descriptors[2] = "it's";
  ASSERT_EQ(run("*WRITE 1 2 SAS \"s\""), 0);
  const std::vector<std::string> expected{
      "DATA Noname   ; INPUT (CASID",
      "V00001 V00002 )",
      "($4.",
      " 5.2  4.2)",
      ";LABEL",
      "V00001   = ''",
      "V00002   = 'it''s'",
      ";",
      "DATALINES;",
      "C00123.001.50",
      "C00245.002.25",
      ";",
      "RUN;",
  };
  EXPECT_EQ(lines_of("s.SAS"), expected);
}

TEST_F(RawWriteTest, NomodlabKeepsLabelsAndSaysWhy) {
  writable_work_area().labels[1] = "A-B C";
  ASSERT_EQ(run("*WRITE 1 2 SPSS \"s\" NOMODLAB"), 0);
  int lines = 0;
  for (const auto& l : io->output) lines += l == "A-B C    contains invalid (special) characters" ? 1 : 0;
  EXPECT_EQ(lines, 2);
  EXPECT_TRUE(output_seen(">>> Incorrect labels will cause trouble with SPSS/SAS"));
  EXPECT_EQ(lines_of("s.SPS")[4], " A-B C  5- 9(2) V00002 10-13(2)  .");
}

TEST_F(RawWriteTest, DelimitedHeadersHoldLabelsAndDescriptors) {
  writable_work_area().descriptors[1] = "First, 'one'";
  ASSERT_EQ(run("*WRITE 1 2 DELIMITED \"o.csv\" SET D=2"), 0);
  const std::vector<std::string> expected{
      ",'V00001','V00002'",
      ",'First, ''one''',' '",
      "'C001', 23.00,1.50",
      "'C002', 45.00,2.25",
  };
  EXPECT_EQ(lines_of("o.csv"), expected);
  EXPECT_EQ(session_switches.switches[SW_RAWOUT_OPEN], 0);
}

TEST_F(RawWriteTest, ValuesThatAreNoNumbersWriteNoFile) {
  for (const char* command : {"*WRITE 1 2 \"n\"", "*WRITE 1 2 DELIMITED \"n\"", "*WRITE 1 2 SPSS \"n\""}) {
    SCOPED_TRACE(command);
    writable_work_area().x(2, 2) = std::nanf("");
    EXPECT_EQ(run(command), 1);
    EXPECT_TRUE(message_seen("holds values that are not finite numbers."));
    writable_work_area().x(2, 2) = INFINITY;
    EXPECT_EQ(run(command), 1);
    EXPECT_EQ(files(), std::vector<std::string>{});
    EXPECT_EQ(session_switches.switches[SW_RAWOUT_OPEN], 0);
  }
}

TEST_F(RawWriteTest, AFailedWriteLeavesTheOldFile) {
  std::ofstream("old") << "old contents\n";
  session_settings.switch_words[8].at(2) = 'O';  // overwriting allowed without a question
  EXPECT_EQ(run("*WRITE 1 2 \"old\" R=5 SPACE"), 1);
  EXPECT_TRUE(message_seen("<175> Record size too small to contain all variables."));
  EXPECT_EQ(lines_of("old"), std::vector<std::string>{"old contents"});
  EXPECT_EQ(files(), std::vector<std::string>{"old"});  // nothing left beside it
  EXPECT_EQ(run("*WRITE 1 2 DELIMITED \"old\" SET R=5"), 1);
  EXPECT_EQ(lines_of("old"), std::vector<std::string>{"old contents"});
  EXPECT_EQ(files(), std::vector<std::string>{"old"});
  // A write that completes replaces it.
  EXPECT_EQ(run("*WRITE 1 2 \"old\" D=2"), 0);
  EXPECT_EQ(lines_of("old"), (std::vector<std::string>{"C00123.001.50", "C00245.002.25"}));
  EXPECT_EQ(files(), std::vector<std::string>{"old"});
}

TEST_F(RawWriteTest, AnExistingFileIsNotReplacedWithoutAnAnswer) {
  std::ofstream("old") << "old contents\n";
  EXPECT_EQ(run("*WRITE 1 2 \"old\""), 1);
  EXPECT_EQ(lines_of("old"), std::vector<std::string>{"old contents"});
}

// A file left open holds what each *WRITE said it wrote once that command has ended, and is whole
// when the session ends.
TEST_F(RawWriteTest, AFileLeftOpenIsCompleteWhenTheSessionEnds) {
  ASSERT_EQ(run("*WRITE 1 2 \"kept\" LEAVEOPEN D=2"), 0);
  EXPECT_EQ(lines_of("kept"), (std::vector<std::string>{"C00123.001.50", "C00245.002.25"}));
  ASSERT_EQ(run("*WRITE 1 2 D=1"), 0);
  EXPECT_EQ(lines_of("kept"),
            (std::vector<std::string>{"C00123.001.50", "C00245.002.25", "C00123.01.5", "C00245.02.2"}));
  close_all_units();
  EXPECT_EQ(lines_of("kept"),
            (std::vector<std::string>{"C00123.001.50", "C00245.002.25", "C00123.01.5", "C00245.02.2"}));
}

TEST_F(RawWriteTest, TransposedFieldsAreWideEnoughForEveryValue) {
  // The display width (5) suits 2 decimals; with 5 the ranges need F8.5 (23..45: o = 1,
  // w = 1 + 5 + 2) and F7.5 (1.5..2.25), and the widest is taken.
  ASSERT_EQ(session_settings.number_width, 5);
  ASSERT_EQ(run("*WRITE 1 2 TRANSPOSED \"t\" D=5"), 0);
  EXPECT_EQ(lines_of("t"),
            (std::vector<std::string>{"V00001  23.0000045.00000", "V00002   1.50000 2.25000"}));
}

TEST_F(RawWriteTest, TypedFormatsThatCannotServe) {
  // A 21st line is refused.
  for (int k = 0; k < 21; ++k) io->input.push_back("F5.2,");
  EXPECT_EQ(run("*WRITE 1 2 \"u\" USER_FORMAT"), 1);
  EXPECT_TRUE(message_seen("<83> Format too long, simplify!"));
  // Unbalanced, unknown, or unfit for the values: a write error, and no file.
  for (const char* typed : {"(F5.2,F4.2)", "F5.2,Z4)", "2I5)"}) {
    SCOPED_TRACE(typed);
    io->messages.clear();
    io->input.clear();
    io->input.push_back(typed);
    EXPECT_EQ(run("*WRITE 1 2 \"u\" USER_FORMAT"), 1);
    EXPECT_TRUE(message_seen("<37> Error on u"));
  }
  EXPECT_EQ(files(), std::vector<std::string>{});
  // The records of a typed format: 1 + its "/" per case.
  io->input.push_back("F6.1/");
  io->input.push_back("2X,F6.3)");
  ASSERT_EQ(run("*WRITE 1 2 \"u\" USER_FORMAT"), 0);
  EXPECT_TRUE(output_seen("    2 records/case. Format used is : (A4,F6.1/"));
  EXPECT_EQ(lines_of("u"), (std::vector<std::string>{"C001  23.0", "   1.500", "C002  45.0", "   2.250"}));
}

TEST_F(RawWriteTest, CkfmSetsTheResultsOnly) {
  work_area.result_ints[1] = work_area.result_ints[2] = 9;
  // The record length of the last connection counts: CKFM connects nothing, so R= is not read.
  session_settings.rawout_record_length = -9;
  ASSERT_EQ(run("*WRITE 1 2 CKFM R=80"), 0);
  EXPECT_EQ(work_area.result_ints[1], 2);  // $0: (A4,F5.2/F4.2)
  EXPECT_EQ(work_area.result_ints[2], 1);  // $1
  EXPECT_EQ(files(), std::vector<std::string>{});
  // With another form CKFM is dropped: the delimited file is written.
  ASSERT_EQ(run("*WRITE 1 2 DELIMITED CKFM \"o.csv\""), 0);
  EXPECT_EQ(files(), std::vector<std::string>{"o.csv"});
}

}  // namespace
}  // namespace kav
