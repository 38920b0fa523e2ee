// *READ RAW end to end: formats, free field, binary records, the plan options, the case limit,
// unreadable records and bad files; the *READ dispatcher; the work-area reset and ERASE.
#include "datafiles/raw_read.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/raw_read_plan.h"
#include "file_read_fixture.h"
#include "interpreter/command_loop.h"
#include "interpreter/file_dispatch.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "records/session_records.h"
#include "support/session_fixture.h"
#include "workarea/tie.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// The reader tests' session (the messages and the output are searched apart by the fixture).
class RawReadTest : public testing::FileReadTest {};

TEST_F(RawReadTest, FormatOnFirstRecordWithCasids) {
  write_file("data.txt", "(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc003    5.00    6.50\n");
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  EXPECT_TRUE(output_seen("# of format lines found 1"));
  EXPECT_TRUE(output_seen(">>> Casids read from file"));
  EXPECT_TRUE(output_seen("Data read from file \"data.txt\"."));
  EXPECT_TRUE(output_seen("Cases=3, variables=2"));
  EXPECT_EQ(length(1), 3);
  EXPECT_EQ(length(2), 3);
  EXPECT_EQ(length(3), 0);
  EXPECT_EQ(work_area.directory[1].type_code, 1);
  const float v1[] = {1.5f, 3.25f, 5.0f};
  const float v2[] = {2.0f, 4.0f, 6.5f};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(work_area.x(1, c), v1[c - 1]);
    EXPECT_EQ(work_area.x(2, c), v2[c - 1]);
  }
  EXPECT_EQ(work_area.casids[1], "c001");
  EXPECT_EQ(work_area.casids[3], "c003");
  EXPECT_EQ(work_area.casids[4], "4");  // the reset's default casid
  EXPECT_EQ(work_area.labels[1], "V00001");
  EXPECT_EQ(work_area.result_ints[1], 2);  // $0
  EXPECT_EQ(work_area.result_ints[2], 3);  // $1
  EXPECT_EQ(work_area.result_ints[3], 0);  // $2: no record without variance
  EXPECT_EQ(string_variables.values[0], "data.txt");
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
  EXPECT_FALSE(unit_is_open(file_units[UE_RAWIN]));
}

// Each row: format, data records, values per case, expected values of case 1 (and the casid).
// The expected values are what gfortran's formatted READ gives for the same format and record.
struct FormatCase {
  const char* format;
  const char* records;
  int vars;
  std::vector<float> expected;
  const char* casid;
};

TEST_F(RawReadTest, FormatItemsReadAsFortranDoes) {
  const FormatCase cases[] = {
      // F with implied decimals, blanks inside a field ignored; "5  -4" is 5E-4 (gfortran)
      {"(A4,F4.1,F5.2,F5.0)", "c001 12 3  1.5  -4 5", 3, {1.2f, 31.0f, 0.0005f}, "c001"},
      // T, TL, TR and X (gfortran: 23, 5.6, 8)
      {"(T5,F3.0,TL2,F2.0,TR1,F2.1,1X,F1.0)", "abcd123456789", 4, {123.0f, 23.0f, 5.6f, 8.0f}, nullptr},
      // A wider than the casid keeps its rightmost characters (gfortran: "case")
      {"(A6,F3.0)", "xxcase  7", 1, {7.0f}, "case"},
      // E and D exponents; a point overrides the implied decimals (gfortran: 125, 0.35, 1.25)
      {"(E9.2,E7.2,E5.2)", " 1.25E+02 3.5D-1  125", 3, {125.0f, 0.35f, 1.25f}, nullptr},
      // "/" takes the next record (gfortran: 1, 2, 3)
      {"(2F3.0/F3.0)", "  1  2\n  3", 3, {1.0f, 2.0f, 3.0f}, nullptr},
      // format reversion: one value per record (gfortran: 4, 5)
      {"(F3.0)", "  4\n  5", 2, {4.0f, 5.0f}, nullptr},
      // a repeated group (gfortran: 6.5, 7.5)
      {"(2(F4.1))", " 6.5 7.5", 2, {6.5f, 7.5f}, nullptr},
      // an all-blank field reads 0, columns past the record's end read as blanks
      {"(F4.0,F4.0,F4.0)", "   9", 3, {9.0f, 0.0f, 0.0f}, nullptr},
  };
  for (const FormatCase& fc : cases) {
    SCOPED_TRACE(fc.format);
    write_file("f.txt", std::string(fc.format) + "\n" + fc.records + "\n");
    ASSERT_EQ(run("*READ RAW \"f.txt\" VARS=" + std::to_string(fc.vars)), 0);
    EXPECT_EQ(length(1), 1);
    for (int k = 1; k <= fc.vars; ++k)
      EXPECT_FLOAT_EQ(work_area.x(k, 1), fc.expected[k - 1]) << "value " << k;
    if (fc.casid != nullptr) {
      EXPECT_EQ(work_area.casids[1], fc.casid);
    }
  }
}

TEST_F(RawReadTest, TwoLineFormatThenData) {
  write_file("two.txt", "(A4,\n2F4.0)\nxy01   1   2\nxy02   3   4\n");
  ASSERT_EQ(run("*READ RAW \"two.txt\" VARS=2"), 0);
  EXPECT_TRUE(output_seen("# of format lines found 2"));
  EXPECT_EQ(length(1), 2);
  EXPECT_EQ(work_area.x(2, 2), 4.0f);
  EXPECT_EQ(work_area.casids[2], "xy02");
}

TEST_F(RawReadTest, FreeFieldWithQuotedCasids) {
  write_file("free.txt", "'a1' 1, 2, 3\n'a2' 4 5 6\n");
  ASSERT_EQ(run("*READ RAW \"free.txt\" VARS=3"), 0);
  EXPECT_TRUE(output_seen("Free field input."));
  EXPECT_TRUE(output_seen(">>> Casids read from file"));
  EXPECT_EQ(length(3), 2);
  EXPECT_EQ(work_area.casids[1], "a1");
  EXPECT_EQ(work_area.casids[2], "a2");
  EXPECT_EQ(work_area.x(1, 1), 1.0f);
  EXPECT_EQ(work_area.x(3, 1), 3.0f);
  EXPECT_EQ(work_area.x(2, 2), 5.0f);
}

TEST_F(RawReadTest, FreeFieldRepeatCountsAndCasesOverLines) {
  write_file("rep.txt", "3*7 1\n2\n2*0.5 9\n");
  ASSERT_EQ(run("*READ RAW \"rep.txt\" FREEFIELD VARS=2"), 0);
  // As a list-directed READ of two values per case (gfortran): (7,7) with the rest of its line
  // ignored, then (2,0.5) over two lines; the 9 is left on its line.
  EXPECT_EQ(length(1), 2);
  EXPECT_EQ(work_area.x(1, 1), 7.0f);
  EXPECT_EQ(work_area.x(2, 1), 7.0f);
  EXPECT_EQ(work_area.x(1, 2), 2.0f);
  EXPECT_EQ(work_area.x(2, 2), 0.5f);
}

TEST_F(RawReadTest, FreeFieldCommaBeforeTheCasidIsRefused) {
  write_file("late.txt", "1, 'a1' 2\n");
  EXPECT_EQ(run("*READ RAW \"late.txt\" VARS=2"), 1);
  EXPECT_TRUE(message_seen("<83> CASID must be first on line"));
  EXPECT_EQ(length(1), 0);
}

TEST_F(RawReadTest, TabInTheFirstRecordMeansFreeField) {
  batch();
  write_file("tab.txt", "1\t2\t3\n4\t5\t6\n");
  ASSERT_EQ(run("*READ RAW \"tab.txt\" VARS=3"), 0);
  EXPECT_TRUE(output_seen("Free field input."));
  EXPECT_FALSE(output_seen(">>> No format found on first record."));
  EXPECT_EQ(length(3), 2);
  EXPECT_EQ(work_area.x(1, 1), 1.0f);
  EXPECT_EQ(work_area.x(3, 1), 3.0f);
  EXPECT_EQ(work_area.x(2, 2), 5.0f);
  // A tab before the quoted casid, like a comma, puts the casid out of its place.
  write_file("late.txt", "1\t'a1' 2\n");
  EXPECT_EQ(run("*READ RAW \"late.txt\" VARS=2"), 1);
  EXPECT_TRUE(message_seen("<83> CASID must be first on line"));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

// Free-field data with empty fields, as other programs export a missing observation. Each row:
// the file, the values per case, the values expected case by case (M: missing, the replacement
// value) and the empty fields the read reports.
struct EmptyFieldCase {
  const char* what;
  const char* records;
  int vars;
  std::vector<std::vector<float>> cases;
  int empty;
};

constexpr float M = -1.0f;

const EmptyFieldCase empty_field_cases[] = {
    {"first field", ",2,3\n4,5,6\n", 3, {{M, 2, 3}, {4, 5, 6}}, 1},
    {"middle field", "1,,3\n4,5,6\n", 3, {{1, M, 3}, {4, 5, 6}}, 1},
    {"last field", "1,2,\n4,5,\n", 3, {{1, 2, M}, {4, 5, M}}, 2},
    {"a record of commas only", "1,2,3\n,,\n7,8,9\n", 3, {{1, 2, 3}, {M, M, M}, {7, 8, 9}}, 3},
    {"blanks between commas", "1,  ,3\n , 5 ,  \n", 3, {{1, M, 3}, {M, 5, M}}, 3},
    {"tabs: empty middle, first and last",
     "1\t\t3\n\t5\t6\n7\t8\t\n",
     3,
     {{1, M, 3}, {M, 5, 6}, {7, 8, M}},
     3},
    // Tabs beside commas are blanks: no empty field.
    {"tabs after commas", "1,\t2,\t3\n4 ,\t5,6\n", 3, {{1, 2, 3}, {4, 5, 6}}, 0},
    // Values that are simply absent: the case goes on on the next line.
    {"absent trailing values", "1,2\n3\n4,5,6\n", 3, {{1, 2, 3}, {4, 5, 6}}, 0},
    // Each line is a record of its own: a trailing and a leading comma each leave a field empty.
    {"a case over two records", "1,2,\n,5\n", 5, {{1, 2, M, M, 5}}, 2},
    {"blank-separated values in fields", "1 2,,4\n", 4, {{1, 2, M, 4}}, 1},
    // The null repeat r* stands for r empty fields, beside empty fields and blank-separated.
    {"a null repeat", "1,2*,4\n5,6,7,8\n", 4, {{1, M, M, 4}, {5, 6, 7, 8}}, 2},
    {"null repeats and an empty field", "3*,,\n1 2* 4\n", 4, {{M, M, M, M}, {1, M, M, 4}}, 6},
    {"a null repeat past the last value", "1,5*\n", 3, {{1, M, M}}, 2},
    // A "/" ends the case: the fields after it are missing, counted with the empty ones.
    {"a slash after a value", "1,/\n4,5,6\n", 3, {{1, M, M}, {4, 5, 6}}, 2},
    {"a slash alone", "1,2,3\n/\n", 3, {{1, 2, 3}, {M, M, M}}, 3},
    {"a slash after an empty field", "1,,/\n4 5 6 /\n", 4, {{1, M, M, M}, {4, 5, 6, M}}, 4},
};

// A file that ends inside a case: the cases before it are read, and one line names the case left
// out and the fields it had.
TEST_F(RawReadTest, IncompleteLastCaseIsSaid) {
  struct Incomplete {
    const char* records;
    const char* options;
    int cases;
    const char* said;  // empty: the last case is whole
  };
  for (const Incomplete& c : {Incomplete{"\"a\",1,2,3,4\n\"b\",1,2\n", "VARS=4", 1,
                                         ">>> Incomplete last case #2 (b) not read: 3 of 5 fields."},
                              Incomplete{"1,2,3\n4\n5\n", "VARS=3", 1,
                                         ">>> Incomplete last case #2 not read: 2 of 3 fields (2 records)."},
                              Incomplete{"1,2,3\n4,5,6\n", "VARS=3", 2, ""}}) {
    SCOPED_TRACE(c.records);
    write_file("inc.txt", c.records);
    io->output.clear();
    ASSERT_EQ(run(std::string("*READ RAW \"inc.txt\" ") + c.options), 0);
    EXPECT_EQ(work_area.directory[1].length, c.cases);
    EXPECT_EQ(output_seen(">>> Incomplete last case"), *c.said != '\0');
    if (*c.said != '\0') {
      EXPECT_TRUE(output_seen(c.said));
    }
  }
}

TEST_F(RawReadTest, EmptyFreeFieldsAreReadAsMissing) {
  for (const EmptyFieldCase& c : empty_field_cases) {
    SCOPED_TRACE(c.what);
    write_file("empty.txt", c.records);
    io->output.clear();
    ASSERT_EQ(run("*READ RAW \"empty.txt\" VARS=" + std::to_string(c.vars)), 0);
    EXPECT_TRUE(output_seen("Free field input."));
    ASSERT_EQ(length(1), static_cast<int>(c.cases.size()));
    for (std::size_t k = 0; k < c.cases.size(); ++k)
      for (std::size_t v = 0; v < c.cases[k].size(); ++v)
        EXPECT_EQ(work_area.x(static_cast<int>(v) + 1, static_cast<int>(k) + 1), c.cases[k][v])
            << "case " << k + 1 << " value " << v + 1;
    const std::string report =
        ">>> " + std::to_string(c.empty) + " empty fields read as missing (replacement value -1.00).";
    EXPECT_EQ(output_seen(report), c.empty > 0);
    EXPECT_EQ(output_seen("empty fields"), c.empty > 0);
  }
}

TEST_F(RawReadTest, EmptyFieldsTakeTheSessionsReplacementValueAndCountAsMissing) {
  ASSERT_EQ(run("SET REPVAL=-9"), 0);
  write_file("m.csv", "'a1',0,,3\n'a2',,,6\n'a3',7,0,\n");
  ASSERT_EQ(run("*READ RAW \"m.csv\" VARS=3"), 0);
  EXPECT_TRUE(output_seen(">>> 4 empty fields read as missing (replacement value -9.00)."));
  EXPECT_EQ(work_area.casids[2], "a2");
  const float expected[3][3] = {{0, -9, 3}, {-9, -9, 6}, {7, 0, -9}};
  for (int c = 1; c <= 3; ++c)
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(work_area.x(v, c), expected[c - 1][v - 1]) << c << "," << v;
  // REPVAL counts them, the real zeros not.
  ASSERT_EQ(run("REPVAL 1-3"), 0);
  EXPECT_TRUE(seen("V00001(1)  N=3; missing N=1"));
  EXPECT_TRUE(seen("V00002(2)  N=3; missing N=2"));
  EXPECT_TRUE(seen("V00003(3)  N=3; missing N=1"));
  // MISSVAL EXCLUDE drops them from each variable and keeps the real zeros: v1 0 and 7, v2 0,
  // v3 3 and 6.
  ASSERT_EQ(run("MISSVAL EXCLUDE"), 0);
  ASSERT_EQ(run("QSUM 1-3"), 0);
  EXPECT_TRUE(seen("v#   1 V00001  (   2) : 0.00      < 3.50>        7.00"));
  EXPECT_TRUE(seen("v#   2 V00002  (   1) : 0.00      < 0.00>        0.00"));
  EXPECT_TRUE(seen("v#   3 V00003  (   2) : 3.00      < 4.50>        6.00"));
  ASSERT_EQ(run("MISSVAL"), 0);
  ASSERT_EQ(run("SET REPVAL=-1"), 0);
}

TEST_F(RawReadTest, EmptyFieldsOfValuesNotStoredAreNotCounted) {
  // Only values 2 and 3 are stored: the empty first field of case 1 is not reported.
  write_file("sel.csv", ",2,\n4,,6\n");
  ASSERT_EQ(run("*READ RAW \"sel.csv\" VARS=3 SELECTVARS=(2,3)"), 0);
  EXPECT_TRUE(output_seen(">>> 2 empty fields read as missing (replacement value -1.00)."));
  EXPECT_EQ(work_area.x(1, 1), 2.0f);
  EXPECT_EQ(work_area.x(2, 1), -1.0f);
  EXPECT_EQ(work_area.x(1, 2), -1.0f);
  EXPECT_EQ(work_area.x(2, 2), 6.0f);
  // CASE=(2,2) stores the second record only.
  io->output.clear();
  ASSERT_EQ(run("*READ RAW \"sel.csv\" VARS=3 CASE=(2,2)"), 0);
  EXPECT_TRUE(output_seen(">>> 1 empty fields read as missing (replacement value -1.00)."));
  // An aggregate sums the values that are there: key 1 gets 5 + 7, the empty field adds nothing.
  write_file("agg.csv", "1,5\n1,\n1,7\n2,\n");
  ASSERT_EQ(run("*READ RAW \"agg.csv\" VARS=2 AGGREGATE"), 0);
  EXPECT_EQ(work_area.x(2, 1), 12.0f);
  EXPECT_EQ(work_area.x(2, 2), 0.0f);
}

TEST_F(RawReadTest, TextWhereANumberBelongsIsStillUnreadable) {
  for (const char* text : {"NA", "."}) {
    SCOPED_TRACE(text);
    write_file("na.csv", std::string("1,2\n") + text + ",4\n5,6\n");
    io->output.clear();
    ASSERT_EQ(run("*READ RAW \"na.csv\" VARS=2 REPLACE"), 0);
    EXPECT_TRUE(message_seen("Error reading case #2"));
    EXPECT_FALSE(output_seen("empty fields"));
    EXPECT_EQ(work_area.casids[2], "erro");
    EXPECT_EQ(work_area.x(1, 2), -1.0f);
    EXPECT_EQ(work_area.x(2, 2), -1.0f);
    EXPECT_EQ(work_area.x(2, 3), 6.0f);
  }
}

// A read that stops before its first data record leaves the WA as it was: its variables, values
// and casids.
TEST_F(RawReadTest, ReadThatCannotStartKeepsTheWa) {
  session_settings.switch_words[7] = "E";  // no prompting, but no batch run that ends at an error
  write_file("wa.txt", "(A4,2F4.0)\nc001   1   2\nc002   3   4\n");
  write_file("g.txt", "(2F4.0)\n   7   8\n");
  write_file("free.txt", "7 8\n");
  const std::vector<std::string> refused{
      "*READ RAW \"g.txt\" VARS=2 RANDOM NCASES=2 FROM=1",   // more draws than records
      "*READ RAW \"g.txt\"",                                 // VARS= required in batch
      "*READ RAW \"g.txt\" VARS=2 SELECTVARS=(3)",           // beyond the record
      "*READ RAW \"g.txt\" VARS=2 GROUP=(1,2,3,2)",          // digits out of order
      "*READ RAW \"free.txt\" VARS=2",                       // no format, none typed in batch
      "*READ 1 2 RAW \"g.txt\" VARS=2 ADDCASES AGGREGATE",   // refused after AGGREGATE was seen
      "*READ RAW \"g.txt\" VARS=2 AGGREGATE GROUP=(1,2,1)",  // digits out of order
  };
  for (const std::string& line : refused) {
    ASSERT_EQ(run("*READ RAW \"wa.txt\" VARS=2"), 0);
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_EQ(length(1), 2) << line;
    EXPECT_EQ(length(2), 2) << line;
    EXPECT_EQ(work_area.x(1, 1), 1.0f) << line;
    EXPECT_EQ(work_area.x(2, 2), 4.0f) << line;
    EXPECT_EQ(work_area.casids[2], "c002") << line;
    EXPECT_EQ(session_switches.switches[SW_WA_HAS_DATA], 1) << line;
    EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0) << line;
  }
}

// Unformatted records framed by their length before and after, as gfortran writes them.
std::string framed(const std::string& casid, const std::vector<float>& values) {
  std::string body = casid;
  for (float v : values) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  }
  std::string frame;
  std::uint32_t n = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return frame + body + frame;
}

TEST_F(RawReadTest, BinaryRecordsWithCasids) {
  write_file("b.dat", framed("ab01", {1.5f, -2.0f}) + framed("ab02", {3.0f, 4.25f}));
  ASSERT_EQ(run("*READ RAW \"b.dat\" BINARY CASID VARS=2"), 0);
  EXPECT_EQ(length(2), 2);
  EXPECT_EQ(work_area.x(2, 1), -2.0f);
  EXPECT_EQ(work_area.x(2, 2), 4.25f);
  EXPECT_EQ(work_area.casids[2], "ab02");
}

TEST_F(RawReadTest, ShortBinaryRecordIsUnreadable) {
  batch();
  write_file("b.dat", framed("", {1.0f, 2.0f}) + framed("", {3.0f}));
  EXPECT_EQ(run("*READ RAW \"b.dat\" BINARY VARS=2"), 1);
  EXPECT_TRUE(message_seen("Error reading case #2"));
  EXPECT_EQ(length(1), 0);
}

TEST_F(RawReadTest, MoreThanMcasCases) {
  batch();
  std::string text = "(F4.0)\n";
  for (int i = 0; i <= MCAS; ++i) text += "   " + std::to_string(i % 10) + "\n";
  write_file("many.txt", text);
  EXPECT_EQ(run("*READ RAW \"many.txt\" VARS=1"), 1);
  EXPECT_TRUE(message_seen("<19> More than MCAS cases on file."));
  EXPECT_EQ(length(1), 0);
  ASSERT_EQ(run("*READ RAW \"many.txt\" VARS=1 IGNORE"), 0);
  EXPECT_TRUE(output_seen(">>> Only MCAS cases read. More data on file."));
  EXPECT_EQ(length(1), MCAS);
  EXPECT_EQ(work_area.x(1, MCAS), 9.0f);  // record 3000 holds 2999 % 10
}

TEST_F(RawReadTest, ReplaceGivesErroAndTheReplacementValue) {
  write_file("bad.txt", "(A4,2F8.2)\nc001    1.50    2.00\nc002    x.25    4.00\nc003    5.00    6.50\n");
  ASSERT_EQ(run("*READ RAW \"bad.txt\" VARS=2 REPLACE"), 0);
  EXPECT_TRUE(message_seen("Error reading case #2"));
  EXPECT_TRUE(message_seen("<37> Error on bad.txt"));
  EXPECT_TRUE(output_seen("system replacement value assigned, casid is \"erro\""));
  EXPECT_EQ(length(1), 3);
  EXPECT_EQ(work_area.casids[2], "erro");
  EXPECT_EQ(work_area.x(1, 2), -1.0f);
  EXPECT_EQ(work_area.x(2, 2), -1.0f);
  EXPECT_EQ(work_area.x(1, 3), 5.0f);
}

TEST_F(RawReadTest, UnreadableRecordWithoutReplaceInBatch) {
  batch();
  write_file("bad.txt", "(A4,2F8.2)\nc001    1.50    2.00\nc002    x.25    4.00\nc003    5.00    6.50\n");
  EXPECT_EQ(run("*READ RAW \"bad.txt\" VARS=2"), 1);
  EXPECT_TRUE(message_seen("Error reading case #2"));
  EXPECT_TRUE(message_seen("Last case read was c001"));
  EXPECT_EQ(length(1), 0);  // no directory entry points at the half-read data
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

TEST_F(RawReadTest, AnsweringNoKeepsTheCasesReadBeforeTheError) {
  write_file("bad.txt", "(2F4.0)\n   1   2\n   x   4\n   5   6\n");
  io->answers = {platform::Answer::no};
  ASSERT_EQ(run("*READ RAW \"bad.txt\" VARS=2"), 0);
  EXPECT_TRUE(message_seen("Last case read was #1"));
  EXPECT_TRUE(output_seen(">>> WARNING: Input prematurely terminated. Not all data read."));
  EXPECT_EQ(length(1), 1);
}

// A cancelled question is taken as No: the cases before the error are kept, and said.
TEST_F(RawReadTest, CancellingTheQuestionKeepsTheCasesReadBeforeTheError) {
  write_file("bad.txt", "(A2,2F4.0)\nA1   1   2\nA2   x   4\nA3   5   6\n");
  io->answers = {platform::Answer::cancel};
  ASSERT_EQ(run("*READ RAW \"bad.txt\" VARS=2 CASID"), 0);
  EXPECT_TRUE(output_seen(">>> WARNING: Input prematurely terminated. Not all data read."));
  EXPECT_TRUE(output_seen("Cases=1, variables=2"));
  EXPECT_EQ(length(1), 1);
  EXPECT_EQ(length(2), 1);
  EXPECT_EQ(work_area.casids[1], "A1");
  EXPECT_EQ(work_area.x(2, 1), 2.0f);
}

struct BadFile {
  const char* name;
  std::string content;
  const char* command_tail;
  const char* message;
};

TEST_F(RawReadTest, BadFilesFailWithTheirMessageAndLeaveNoVariables) {
  batch();
  const BadFile cases[] = {
      {"missing.txt", "", "VARS=1", "<37> File missing.txt does not exist"},
      {"empty.txt", "", "VARS=1", "<37> Error on empty.txt"},
      {"paren.txt", "(2F8.2\n", "VARS=2", "<37> Error on paren.txt"},
      {"unknown.txt", "(2Q8.2)\n  1  2\n", "VARS=2", "First case was in error."},
      {"ival.txt", "(2I8)\n  1  2\n", "VARS=2", "<37> I format not allowed for real data"},
      {"huge.txt", "(2F8.0)\n   1e999       1\n", "VARS=2", "not a number within the range of REAL"},
      {"nan.txt", "(2F8.0)\n     nan       1\n", "VARS=2", "not a number within the range of REAL"},
      {"garbage.bin", std::string("\x03\x02\x01\x00\xff\xfe", 6), "BINARY VARS=2",
       "<37> Error on garbage.bin"},
      {"text.bin", "(F8.2)\n    1.00\n", "BINARY VARS=1", "<37> Error on text.bin"},
      {"ctl.txt", std::string("\x01\x02,\x7f\x00 9\n", 7), "FREEFIELD VARS=2", "First case was in error."},
  };
  for (const BadFile& bf : cases) {
    SCOPED_TRACE(bf.name);
    io->messages.clear();
    if (std::string(bf.name) != "missing.txt") write_file(bf.name, bf.content);
    EXPECT_EQ(run(std::string("*READ RAW \"") + bf.name + "\" " + bf.command_tail), 1);
    EXPECT_TRUE(message_seen(bf.message));
    EXPECT_EQ(length(1), 0);
    EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
  }
}

TEST_F(RawReadTest, DirectoryIsNoDataFile) {
  batch();
  fs::create_directory("adir");
  EXPECT_EQ(run("*READ RAW \"adir\" VARS=1"), 1);
  EXPECT_TRUE(message_seen("<37> adir is a folder, not a file."));
}

TEST_F(RawReadTest, CrlfAndVeryLongLines) {
  write_file("crlf.txt", "(2F4.1)\r\n 1.5 2.5\r\n 3.5 4.5\r\n");
  ASSERT_EQ(run("*READ RAW \"crlf.txt\" VARS=2"), 0);
  EXPECT_EQ(work_area.x(2, 2), 4.5f);
  write_file("long.txt", "(2F4.0)\n   1   2" + std::string(10000, ' ') + "9\n   3   4\n");
  ASSERT_EQ(run("*READ RAW \"long.txt\" VARS=2"), 0);
  EXPECT_EQ(length(1), 2);
  EXPECT_EQ(work_area.x(1, 2), 3.0f);
}

TEST_F(RawReadTest, SelectVarsAndAppend) {
  write_file("five.txt", "1 2 3 4 5 6 7 8 9,\n11 12 13 14 15 16 17 18 19\n");
  ASSERT_EQ(run("*READ RAW \"five.txt\" VARS=9 SELECTVARS=(5,9)"), 0);
  EXPECT_EQ(length(5), 2);
  EXPECT_EQ(length(6), 0);
  EXPECT_EQ(work_area.x(1, 1), 5.0f);
  EXPECT_EQ(work_area.x(5, 2), 19.0f);
  write_file("three.txt", "1 2 3,\n4 5 6\n");
  batch();
  io->output.clear();
  EXPECT_EQ(run("*READ RAW \"three.txt\" VARS=3 APPEND=99"), 1);
  EXPECT_TRUE(output_seen("<37> cannot add 3 Variables, starting at v#99"));
  ASSERT_EQ(run("*READ RAW \"three.txt\" VARS=3 APPEND=98"), 0);  // 98, 99 and 100 fit
  EXPECT_EQ(length(100), 2);
  ASSERT_EQ(run("*READ RAW \"three.txt\" VARS=3 APPEND=50"), 0);
  EXPECT_EQ(length(5), 2);  // the earlier variables stay
  EXPECT_EQ(length(52), 2);
  EXPECT_EQ(work_area.x(52, 2), 6.0f);
}

TEST_F(RawReadTest, CaseRangeAndGroupFilter) {
  write_file("g.txt", "1 7,\n2 17\n3 7\n4 8\n5 7\n6 7\n7 7\n");
  ASSERT_EQ(run("*READ RAW \"g.txt\" VARS=2 CASE=(3,5)"), 0);
  EXPECT_EQ(length(1), 3);
  EXPECT_EQ(work_area.x(1, 1), 3.0f);
  EXPECT_EQ(work_area.x(1, 3), 5.0f);
  ASSERT_EQ(run("*READ RAW \"g.txt\" VARS=2 GROUP=(7,2)"), 0);
  EXPECT_EQ(length(1), 5);  // records 1 3 5 6 7
  EXPECT_EQ(work_area.x(1, 2), 3.0f);
  // tens digit of the second value: 1 for 17 only
  ASSERT_EQ(run("*READ RAW \"g.txt\" VARS=2 GROUP=(1,2,2,2)"), 0);
  EXPECT_EQ(length(1), 1);
  EXPECT_EQ(work_area.x(1, 1), 2.0f);
}

TEST_F(RawReadTest, AggregateSumsRecordsWithEqualKeys) {
  write_file("agg.txt", "1 10,\n2 20\n1 5\n3 1\n2 2\n");
  ASSERT_EQ(run("*READ RAW \"agg.txt\" VARS=2 AGGREGATE"), 0);
  // keys 1, 2, 3 in order of first appearance; sums by hand: 15, 22, 1; counts 2, 2, 1
  EXPECT_EQ(length(1), 3);
  EXPECT_EQ(work_area.labels[1], "AGGID");
  EXPECT_EQ(work_area.x(1, 2), 2.0f);
  EXPECT_EQ(work_area.x(2, 1), 15.0f);
  EXPECT_EQ(work_area.x(2, 2), 22.0f);
  EXPECT_EQ(work_area.x(2, 3), 1.0f);
  EXPECT_EQ(work_area.labels[3], "AGGN");
  EXPECT_EQ(work_area.x(3, 1), 2.0f);
  EXPECT_EQ(work_area.x(3, 3), 1.0f);
  EXPECT_EQ(work_area.result_ints[4], 3);  // $3
  EXPECT_EQ(work_area.result_ints[5], 1);  // $4
}

TEST_F(RawReadTest, NoVarianceWarning) {
  write_file("same.txt", "(2F4.0)\n   3   3\n   1   2\n");
  ASSERT_EQ(run("*READ RAW \"same.txt\" VARS=2"), 0);
  EXPECT_TRUE(output_seen("Warning, case #1 has no variance, value="));
  EXPECT_EQ(work_area.result_ints[3], 1);  // $2
}

TEST_F(RawReadTest, MatchingWithoutCasidsClosesRawin) {
  write_file("data.txt", "(2F4.0)\n   1   2\n");
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  EXPECT_EQ(run("*READ RAW \"data.txt\" VARS=2 MATCHCASES"), 1);
  EXPECT_TRUE(message_seen("Need casids on file for MATCH"));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
  EXPECT_EQ(length(1), 1);  // MATCHCASES appends: the WA was not reset
}

TEST_F(RawReadTest, LeaveOpenThenContinue) {
  write_file("lo.txt", "(F4.0)\n   1\n");
  ASSERT_EQ(run("*READ RAW \"lo.txt\" VARS=1 LEAVE_OPEN"), 0);
  EXPECT_TRUE(output_seen(">>> RAWIN left open."));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 1);
  session_settings.switch_words[7] = "E";  // no prompting, but no batch run that ends at an error
  EXPECT_EQ(run("*READ RAW VARS=1"), 1);
  EXPECT_TRUE(message_seen("<37> RAWIN is open; close it first."));
  // CONTINUE reads on at the end of the file: the first record is an end-of-file error
  EXPECT_EQ(run("*READ RAW VARS=1 CONTINUE"), 1);
  EXPECT_TRUE(message_seen("<37> Error on lo.txt"));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

TEST_F(RawReadTest, ProtectedWaIsRefused) {
  session_switches.switches[SW_WA_PROTECTED] = 1;
  EXPECT_EQ(run("*READ RAW VARS=1"), 1);
  EXPECT_TRUE(message_seen("<45> WA is protected."));
}

TEST_F(RawReadTest, TypedFormatWhenTheFileHasNone) {
  write_file("plain.txt", "   1   2\n   3   4\n");
  io->input = {"?", "(2F4.0)"};
  ASSERT_EQ(run("*READ RAW \"plain.txt\" VARS=2"), 0);
  EXPECT_TRUE(output_seen(">>> No format found on first record."));
  EXPECT_TRUE(output_seen(" (A4,4F8.2) if the first item contains casids"));
  EXPECT_EQ(length(1), 2);  // the first record is data
  EXPECT_EQ(work_area.x(2, 1), 2.0f);
  io->input = {"*"};
  ASSERT_EQ(run("*READ RAW \"plain.txt\" VARS=2"), 0);
  EXPECT_EQ(length(2), 2);
  EXPECT_EQ(work_area.x(1, 2), 3.0f);
}

TEST_F(RawReadTest, TypedSelectionOfAWideFile) {
  std::string record;
  for (int v = 1; v <= 150; ++v) record += std::to_string(v) + (v < 150 ? "," : "\n");
  write_file("wide.txt", record);
  io->input = {"1 -60 101 -140", ""};
  ASSERT_EQ(run("*READ RAW \"wide.txt\" VARS=150"), 0);
  EXPECT_TRUE(output_seen("The WA is too small to hold all 150 variables in the file."));
  EXPECT_EQ(length(100), 1);
  EXPECT_EQ(work_area.x(60, 1), 60.0f);
  EXPECT_EQ(work_area.x(61, 1), 101.0f);
  EXPECT_EQ(work_area.x(100, 1), 140.0f);
}

TEST_F(RawReadTest, AssistedAsksForTheFileName) {
  write_file("data.txt", "(2F4.0)\n   1   2\n");
  io->input = {"nothere.txt", "data.txt"};
  ASSERT_EQ(run("*READ ASSISTED VARS=2"), 0);
  EXPECT_TRUE(output_seen("This file does not exist. Did you spell it's name correctly?"));
  EXPECT_EQ(string_variables.values[0], "data.txt");
}

TEST_F(RawReadTest, StructuredFileWithTheHeaderOnly) {
  write_file("s.txt", "$$KAV\n");
  EXPECT_EQ(run("*READ RAW \"s.txt\" VARS=1"), 1);
  EXPECT_TRUE(message_seen("error while searching a $$ mark"));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

TEST_F(RawReadTest, VerifyShowsTheFirstRecordInBatch) {
  batch();
  write_file("v.txt", "(A4,2F4.0)\nab12   5   6\n");
  ASSERT_EQ(run("*READ RAW \"v.txt\" VARS=2 VERIFY"), 0);
  EXPECT_TRUE(output_seen("# = sequence, d# = destination"));
  EXPECT_EQ(work_area.x(2, 1), 6.0f);
}

TEST_F(RawReadTest, AddCasesGoBelowTheListedVariables) {
  write_file("a.txt", "(2F4.0)\n   1   2\n   3   4\n");
  write_file("b.txt", "(2F4.0)\n   5   6\n");
  ASSERT_EQ(run("*READ RAW \"a.txt\" VARS=2"), 0);
  ASSERT_EQ(run("*READ 1 2 RAW \"b.txt\" VARS=2 ADDCASES GVAR=3"), 0);
  EXPECT_EQ(length(1), 3);
  EXPECT_EQ(work_area.x(1, 1), 1.0f);
  EXPECT_EQ(work_area.x(2, 3), 6.0f);
  EXPECT_EQ(work_area.gvar_length, 3);
  EXPECT_EQ(work_area.gvar_groups[2], 0);
  EXPECT_EQ(work_area.gvar_groups[3], 3);
  EXPECT_EQ(run("*READ 1 RAW \"b.txt\" VARS=2 ADDCASES"), 1);
  EXPECT_TRUE(message_seen("<49> N of vars in vlist and the n of vars to be read are different"));
}

TEST_F(RawReadTest, AggregateKeyMustBeAValueRead) {
  write_file("a.txt", "(2F4.0)\n   1   2\n");
  batch();
  EXPECT_EQ(run("*READ RAW \"a.txt\" VARS=2 AGGREGATE GROUP=(3)"), 1);
  EXPECT_TRUE(message_seen("<5> group=var# 3 not in range 1 to 2"));
}

TEST(RawReadPlanTest, CountSubstringCountsOverlaps) {
  EXPECT_EQ(count_substring("aaaa", "aa"), 3);
  EXPECT_EQ(count_substring("(A4,(2F8.2))", "("), 2);
  EXPECT_EQ(count_substring("", "("), 0);
}

TEST(RawReadPlanTest, CheckFormatLinesUpperCasesAndFindsCasids) {
  std::array<Text<80>, MAX_FORMAT_LINES + 1> lines{};
  lines[1] = "(a4,";
  lines[2] = "2f8.2)";
  std::int32_t casids = 0;
  EXPECT_EQ(check_format_lines(lines, 2, casids), 0);
  EXPECT_EQ(lines[1], "(A4,");
  EXPECT_EQ(lines[2], "2F8.2)");
  EXPECT_EQ(casids, 1);
  lines[1] = "('id',f8.2)";  // an "i" inside a quoted text refuses the format too
  EXPECT_EQ(check_format_lines(lines, 1, casids), 1);
}

// ---- The *READ dispatcher. ----

TEST_F(RawReadTest, ReadKeywordWithoutReaderShowsTheHelp) {
  EXPECT_EQ(run("*READ CAS"), 0);
  EXPECT_TRUE(output_seen(" *READ: reads data from an external file."));
  EXPECT_TRUE(output_seen("Enter one of the *READ commands."));
}

TEST_F(RawReadTest, CodesOutsideTheGroupReturnOne) {
  std::int32_t mode = 1;
  EXPECT_EQ(dispatch_file_commands(1000, 0, mode), 1);
  EXPECT_EQ(dispatch_file_commands(1020, 0, mode), 1);
  EXPECT_TRUE(io->messages.empty());
}

// ---- Reset and ERASE. ----

TEST_F(RawReadTest, ResetRelabelsAndKeepsValues) {
  writable_work_area().x(7, 5) = 42.0f;
  writable_work_area().labels[7] = "HEIGHT";
  writable_work_area().casids[5] = "zz";
  set_var_entry(7, 5, 1, 0, 0);
  reset_work_area(0, 1, 1);
  EXPECT_EQ(work_area.labels[7], "V00007");
  EXPECT_EQ(work_area.labels[100], "V00100");
  EXPECT_EQ(work_area.casids[5], "5");
  EXPECT_EQ(work_area.casids[3000], "3000");
  EXPECT_EQ(length(7), 0);
  EXPECT_EQ(work_area.x(7, 5), 42.0f);
  EXPECT_EQ(work_area.labels[101], "Noname");
  EXPECT_EQ(work_area.descriptors[102], "default (median)");
  EXPECT_EQ(session_settings.wa_modified, 0);
}

TEST_F(RawReadTest, ResetWithoutRelabelKeepsLabelsAndCasids) {
  writable_work_area().labels[7] = "HEIGHT";
  writable_work_area().casids[5] = "zz";
  writable_work_area().gvar_length = 9;
  reset_work_area(0, 1, 0);
  EXPECT_EQ(work_area.labels[7], "HEIGHT");
  EXPECT_EQ(work_area.casids[5], "zz");
  EXPECT_EQ(work_area.gvar_length, 0);
}

TEST_F(RawReadTest, ResetBlanksTheGvarAndTieDescriptions) {
  writable_work_area().gvar_description = "from somewhere";
  writable_tie_description() = "by hand";
  writable_work_area().group_label_count = 2;
  for (int relabel : {0, 1}) {
    reset_work_area(0, 1, relabel);
    EXPECT_TRUE(work_area.gvar_description.trimmed().empty()) << relabel;
    EXPECT_TRUE(tie_description.trimmed().empty()) << relabel;
    EXPECT_EQ(work_area.group_label_count, 0) << relabel;
    writable_tie_description() = "by hand";
  }
  writable_tie_description().clear();
}

TEST_F(RawReadTest, EraseRelabelsAndZeroClearsValues) {
  write_file("data.txt", "(A4,2F8.2)\nc001    1.50    2.00\n");
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  writable_work_area().labels[1] = "FIRST";
  ASSERT_EQ(run("ERASE"), 0);
  EXPECT_TRUE(output_seen(">>> WA erased."));
  EXPECT_EQ(work_area.labels[1], "V00001");
  EXPECT_EQ(work_area.casids[1], "1");
  EXPECT_EQ(length(1), 0);
  EXPECT_EQ(work_area.x(1, 1), 1.5f);  // ERASE alone keeps X
  ASSERT_EQ(run("ERASE ZERO"), 0);
  EXPECT_EQ(work_area.x(1, 1), 0.0f);
}

TEST_F(RawReadTest, EraseRefusesProtectedVariables) {
  set_var_entry(3, -5, 1, 0, 0);
  EXPECT_EQ(run("ERASE"), 1);
  EXPECT_TRUE(message_seen("<21> WA contains protected variables."));
  EXPECT_EQ(length(3), -5);
  session_switches.switches[SW_WA_PROTECTED] = 1;
  EXPECT_EQ(run("ERASE"), 1);
  EXPECT_TRUE(message_seen("<31> WA protected, not done."));
}

TEST_F(RawReadTest, EraseAsksUnderSecurity) {
  session_settings.switch_words[8] = "O";
  session_switches.switches[SW_WA_PROTECTED] = 1;  // not consulted after a Yes
  io->answers = {platform::Answer::no, platform::Answer::yes};
  EXPECT_EQ(run("ERASE"), 1);
  EXPECT_FALSE(output_seen(">>> WA erased."));
  EXPECT_EQ(run("ERASE"), 0);
  EXPECT_TRUE(output_seen(">>> WA erased."));
  ASSERT_FALSE(io->prompts.empty());
  EXPECT_EQ(io->prompts.back(), "Confirm that you want to erase all data in the WA.");
}

}  // namespace
}  // namespace kav
