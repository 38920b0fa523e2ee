// Worksheet files: the record primitives and range parsers, sheets written here record by record
// (every byte spelled out by the helpers below, which follow the record layout: code and length
// as 16-bit low byte first, then the body) and read with *READ SPREADSHEET, the writer's files
// compared byte for byte with sheets built the same way, and the bad files the reader must refuse.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/spreadsheet_records.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// ---- sheets spelled out ------------------------------------------------------------------------

std::string le16(int v) {
  // Masking each byte makes negative and large values come out as their low 16 bits: -5 gives FB
  // FF and 65535 gives FF FF. The brace list keeps zero bytes that a C string would end at.
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// The length field comes from the body, so a record built here cannot disagree with its own
// header. A test that needs a false length writes the code and length itself with le16.
std::string record(int code, const std::string& body) {
  return le16(code) + le16(static_cast<int>(body.size())) + body;
}
std::string bof(int version = 0x0406) {
  return record(0x00, le16(version));
}
std::string eof() {
  return record(0x01, "");
}
// Arguments go column before row, counted from zero with both ends included: range(0, 0, 2, 3) is
// A1..C4.
std::string range(int sc, int sr, int ec, int er) {
  return record(0x06, le16(sc) + le16(sr) + le16(ec) + le16(er));
}
// Shifting the value instead of copying memory puts the low byte first whatever the byte order of
// the machine running the test.
std::string bits8(std::uint64_t u) {
  std::string s;
  for (int k = 0; k < 8; ++k) s.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
  return s;
}
// The body is 1 format byte + 2 column + 2 row + 8 value bytes = 13, so the whole record takes 17
// bytes.
std::string number(int col, int row, double v, int format = 2) {
  return record(0x0E, std::string(1, static_cast<char>(format)) + le16(col) + le16(row) +
                          bits8(std::bit_cast<std::uint64_t>(v)));
}
// Takes the eight value bytes as a bit pattern, so a test can place an exact infinity or NaN in a
// cell without going through floating-point arithmetic.
std::string pattern_cell(int col, int row, std::uint64_t pattern) {
  return record(0x0E, std::string(1, '\x02') + le16(col) + le16(row) + bits8(pattern));
}
// The value has only 16 signed bits here, so a whole number such as 40000 needs a number record
// instead.
std::string integer(int col, int row, int v, int format = 0) {
  return record(0x0D, std::string(1, static_cast<char>(format)) + le16(col) + le16(row) + le16(v));
}
// The text stands between an apostrophe prefix and a NUL, both counted in the length: "C001" gives
// a body of 5 + 1 + 4 + 1 = 11 and a record of 15 bytes.
std::string label(int col, int row, const std::string& text) {
  return record(0x0F, std::string(1, '\x75') + le16(col) + le16(row) + "'" + text + std::string(1, '\0'));
}
// The computed value sits where a number record has its own; the length of the formula code and
// the code itself follow it, so a reader can take the value without understanding the code.
std::string formula(int col, int row, double v, const std::string& code) {
  return record(0x10, std::string(1, '\x02') + le16(col) + le16(row) +
                          bits8(std::bit_cast<std::uint64_t>(v)) + le16(static_cast<int>(code.size())) +
                          code);
}
// The name field is always 16 bytes: the name, a NUL, then blanks. A name of 16 or more characters
// would be cut by the resize and lose its NUL, so keep names to 15.
std::string name_record(const std::string& name, int sc, int sr, int ec, int er) {
  std::string field = name + std::string(1, '\0');
  field.resize(16, ' ');
  return record(0x0B, field + le16(sc) + le16(sr) + le16(ec) + le16(er));
}

// ---- record layer ------------------------------------------------------------------------------

TEST(WorksheetRecords, ColumnLetters) {
  // Columns count from zero and one-letter names are padded to two characters. The cases sit on
  // the edges: 25 is the last single letter, 26 starts the pairs, and 701 = 26 + 26 x 26 - 1 is
  // the last pair.
  const std::pair<int, const char*> cases[] = {{0, "A "},  {25, "Z "},  {26, "AA"},
                                               {27, "AB"}, {255, "IV"}, {701, "ZZ"}};
  for (auto [col, letters] : cases) EXPECT_EQ(cell_column_letters(col), letters) << col;
  // The row is zero-based as well, so row 11 is printed as 12.
  EXPECT_EQ(cell_name(27, 11), "AB12");
}

TEST(WorksheetRecords, WriterPrimitivesSpellTheLayout) {
  // The expected strings carry an explicit length because they hold zero bytes, at which a plain
  // literal conversion would stop.
  EXPECT_EQ(put_int16_le(0x0406), std::string("\x06\x04", 2));
  EXPECT_EQ(put_int16_le(65535), std::string("\xFF\xFF", 2));
  std::string out;
  // The trailing blanks of the text must not reach the file: five characters go in and two are
  // stored.
  write_label_cell(out, 1, 2, "AB   ");
  // code 0F, length 9 (5 + 2 characters + prefix and NUL), format 75, column 1, row 2, 'AB NUL
  EXPECT_EQ(out, std::string("\x0F\x00\x09\x00\x75\x01\x00\x02\x00\x27\x41\x42\x00", 13));
  out.clear();
  write_range_name(out, 1, 1, 3, "AGE");
  // One column and two rows go in, and the column is written as both start and end. The literal is
  // split before AGE because the A would otherwise be read as another hex digit of the preceding
  // \x00.
  EXPECT_EQ(out, std::string("\x0B\x00\x18\x00"
                             "AGE\x00            "
                             "\x01\x00\x01\x00\x01\x00\x03\x00",
                             28));
  out.clear();
  // -5 is stored in two's complement: 65536 - 5 = 65531 = FFFB, low byte first.
  write_integer_cell(out, 0, 2, 3, -5);
  EXPECT_EQ(out, std::string("\x0D\x00\x07\x00\x00\x02\x00\x03\x00\xFB\xFF", 11));
}

// ---- whole commands ----------------------------------------------------------------------------

class SpreadsheetTest : public testing::ScratchDirectoryTest {
 protected:
  // Binary mode keeps a 0A byte inside a record from being translated on platforms that do so. The
  // temporary stream is closed at the end of the statement, so the bytes are in the file before a
  // command reads it, and an existing file is replaced.
  static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string bytes_of(const std::string& name) { return testing::read_text(name); }
  // Variables and cases are numbered from 1 in the work area, while sheet columns and rows count
  // from 0. The stored texts are trimmed so that tests can compare them with plain literals.
  static std::string label_of(int v) { return std::string(work_area.labels[v].trimmed()); }
  static std::string descriptor_of(int v) { return std::string(work_area.descriptors[v].trimmed()); }
  static std::string casid_of(int c) { return std::string(work_area.casids[c].trimmed()); }
  static int length_of(int v) { return work_area.directory[v].length; }
  // Shifts the index by one, so result(0) is result_ints[1]. After a whole-sheet read the tests
  // find the cases in 0, the variables in 1, the NA/ERR cells in 2 and the missing cells in 3.
  static int result(int k) { return work_area.result_ints[k + 1]; }
  // A WA of two variables (23, 45 and 1.5, 2.25) with casids C001, C002.
  void two_by_two() {
    // The fields touch each other: after the four casid characters, " 23.001.50" splits into "
    // 23.0" and "01.50", giving 23 and 1.5. Changing a width or a blank shifts every value behind
    // it.
    std::ofstream("d.txt") << "(A4,2F5.2)\nC001 23.001.50\nC002 45.002.25\n";
    ASSERT_EQ(run("*READ RAW \"d.txt\" VARS=2"), 0);
  }
};

// One parser case: the text, the expected status, and the zero-based corners with the row before
// the column, the reverse of the order range() takes. For a refused text the corners are not
// compared and message is the start of the expected error.
struct RangeCase {
  const char* text;
  int result;
  int sr, sc, er, ec;
  const char* message;
};

TEST_F(SpreadsheetTest, CellRanges) {
  // B2..IV8192 shows the conversion to zero-based corners, rows 1 to 8191 and columns 1 to 255.
  // The refused texts lack an end, have a part missing or in the wrong order, or go out of bounds,
  // such as row 0 or a three-letter column.
  const RangeCase cases[] = {
      {"$A$1..$F$30", 0, 0, 0, 29, 5, ""},
      {"a1:f30", 0, 0, 0, 29, 5, ""},
      {"A1 - F30", 0, 0, 0, 29, 5, ""},
      {"B2..IV8192", 0, 1, 1, 8191, 255, ""},
      {"A1..B", 1, 0, 0, 0, 0, "<817>"},
      {"1A..B2", 1, 0, 0, 0, 0, "<816> Bad row reference"},
      {"A1", 1, 0, 0, 0, 0, "<815>"},
      {"..B2", 1, 0, 0, 0, 0, "<815>"},
      {"AAA1..B2", 1, 0, 0, 0, 0, "<816> Bad column reference"},
      {"A0..B2", 1, 0, 0, 0, 0, "<816> Bad row reference"},
      {"A1..B40000", 1, 0, 0, 0, 0, "<816> Bad row reference"},
      {"A*1..B2", 1, 0, 0, 0, 0, "<816> Bad column reference *"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, so that the last message looked at below was produced by this text
    // and not by an earlier one.
    io->messages.clear();
    std::string text = c.text;
    int sr = 0, sc = 0, er = 0, ec = 0;
    EXPECT_EQ(parse_cell_range(text, sr, sc, er, ec), c.result);
    if (c.result == 0) {
      EXPECT_EQ(sr, c.sr);
      EXPECT_EQ(sc, c.sc);
      EXPECT_EQ(er, c.er);
      EXPECT_EQ(ec, c.ec);
    } else {
      ASSERT_FALSE(io->messages.empty());
      // Searching backwards from position 0 can only match at the start, so this is a prefix test
      // and a bare number such as "<815>" is enough.
      EXPECT_EQ(io->messages.back().rfind(c.message, 0), 0u) << io->messages.back();
    }
  }
}

// Labels in row 1, descriptors in row 2, casids in column A: layout B1.
std::string b1_sheet() {
  // Two rows of text come before the first number, which is what makes the second row descriptors
  // instead of data. AGE holds an integer record in one row and a number record in the next, so
  // both kinds must land in the same variable.
  return bof() + range(0, 0, 2, 3) + label(0, 0, "CASID") + label(1, 0, "AGE") + label(2, 0, "SEX") +
         label(0, 1, "Case identifiers") + label(1, 1, "Age in years") + label(2, 1, "Sex (1 f, 2 m)") +
         label(0, 2, "Anna") + integer(1, 2, 31) + integer(2, 2, 1) + label(0, 3, "Bert") +
         number(1, 3, 45.5) + integer(2, 3, 2) + eof();
}

// Compares the written file as a whole with one built by the helpers, then reads it back, so that
// the writer and the reader are each held to the same layout.
TEST_F(SpreadsheetTest, TheWritersFileIsTheRecordLayout) {
  two_by_two();
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"t.wk1\""), 0);
  const std::string expected = bof(0x0406) + range(0, 0, 2, 2) + label(0, 0, "CASID") +
                               label(1, 0, "V00001") + label(2, 0, "V00002") + label(0, 1, "C001") +
                               number(1, 1, 23.0) + number(2, 1, 1.5) + label(0, 2, "C002") +
                               number(1, 2, 45.0) + number(2, 2, 2.25) + eof();
  EXPECT_EQ(bytes_of("t.wk1"), expected);
  // 6 + 12 + 16 + 17 + 17 + 2 x (15 + 17 + 17) + 4
  EXPECT_TRUE(seen("(Size=170 bytes)"));
  // The BOF and RANGE records are spelled out once more as raw bytes, so a mistake in the helpers
  // that happened to match the writer would still show.
  EXPECT_EQ(bytes_of("t.wk1").substr(0, 18),
            std::string("\x00\x00\x02\x00\x06\x04\x06\x00\x08\x00\x00\x00\x00\x00"
                        "\x02\x00\x02\x00",
                        18));
  // The second write meets the file made by the first and must fail instead of replacing it.
  EXPECT_EQ(run("*WRITE 1 2 SPREADSHEET \"t.wk1\""), 1);
  EXPECT_TRUE(seen("<37> Already exists. File t.wk1"));
  // Read back as written.
  ASSERT_EQ(run("ERASE"), 0);
  // The work area was erased just before, so whatever is found now must come from the file.
  ASSERT_EQ(run("*READ SPREADSHEET \"t.wk1\""), 0);
  EXPECT_TRUE(seen("Spreadsheet range:A1..C3"));
  EXPECT_TRUE(seen("CASID is column A"));
  EXPECT_EQ(label_of(1), "V00001");
  EXPECT_EQ(casid_of(2), "C002");
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 2.25f);
  // The slot after the last variable describes the work area as a whole; the reader fills it with
  // the file name without its extension and a note of the source.
  EXPECT_EQ(label_of(NVAR + 1), "t");
  EXPECT_EQ(descriptor_of(NVAR + 1), "read from spreadsheet t.wk1");
  EXPECT_EQ(result(0), 2);
  EXPECT_EQ(result(1), 2);
}

TEST_F(SpreadsheetTest, WriterOptionsReadBackAsWritten) {
  two_by_two();
  writable_work_area().descriptors[1] = "Weight in kg";
  // The name has no extension, so the writer adds .WK1. DESCRIPTOR puts a row of descriptors under
  // the labels, which moves the two cases to rows 2 and 3 counted from zero.
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"o\" DESCRIPTOR NAMES"), 0);
  std::string b = bytes_of("o.WK1");
  // RANGE ends in row nc + 1; the NAME of variable 1 covers B3..B4.
  EXPECT_EQ(b.substr(6, 12), range(0, 0, 2, 3));
  EXPECT_NE(b.find(name_record("V00001", 1, 2, 1, 3)), std::string::npos);
  EXPECT_NE(b.find(label(1, 1, "Weight in kg")), std::string::npos);
  ASSERT_EQ(run("*READ SPREADSHEET \"o.WK1\""), 0);
  EXPECT_EQ(descriptor_of(1), "Weight in kg");
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 45.0f);
  EXPECT_EQ(casid_of(1), "C001");

  // Without casids the variables start in column A. The label row stays empty but keeps its place:
  // the range still ends in row 2, and the first record after the 18 header bytes is already the
  // number in row 1.
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"n\" NOLABEL NOCASID LOTUS"), 0);
  b = bytes_of("n.WKS");
  EXPECT_EQ(b.substr(0, 18), bof(0x0404) + range(0, 0, 1, 2));
  EXPECT_EQ(b.substr(18, 17), number(0, 1, 23.0));
  // SYMPHONY changes the extension to .WRK and the version in BOF to 0405; GENERAL changes the
  // format byte of the number cells from 02 to 71.
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"w\" SYMPHONY GENERAL"), 0);
  b = bytes_of("w.WRK");
  EXPECT_EQ(b.substr(0, 6), bof(0x0405));
  EXPECT_NE(b.find(number(1, 1, 23.0, 0x71)), std::string::npos);
  // An extension the writer does not know is kept and draws a warning; the file gets version 0404
  // in its BOF record.
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"out.txt\""), 0);
  EXPECT_TRUE(seen("<809> Unknown extension used. Beware!"));
  EXPECT_EQ(bytes_of("out.txt").substr(0, 6), bof(0x0404));
}

TEST_F(SpreadsheetTest, NoDecimalsWritesIntegersOnlyForWholeValues) {
  two_by_two();
  // Three values for the three outcomes: 40000 is whole but over 32767, -5 fits an integer record,
  // and 2.7 is not whole and must not be rounded.
  writable_work_area().x(1, 1) = 40000.0f;
  writable_work_area().x(1, 2) = -5.0f;
  writable_work_area().x(2, 1) = 2.7f;
  session_settings.number_decimals = 0;
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"z.wk1\""), 0);
  const std::string b = bytes_of("z.wk1");
  EXPECT_NE(b.find(number(1, 1, 40000.0, 0)), std::string::npos);
  EXPECT_NE(b.find(integer(1, 2, -5, 0)), std::string::npos);
  // The work area holds floats, so the expected bytes are those of 2.7f widened to double; the
  // double 2.7 has different bits and would not be found.
  EXPECT_NE(b.find(number(2, 1, static_cast<double>(2.7f), 0)), std::string::npos);
  EXPECT_TRUE(seen("Some integer values were written as real numbers(>32767)"));
  ASSERT_EQ(run("*READ SPREADSHEET \"z.wk1\""), 0);
  EXPECT_FLOAT_EQ(work_area.x(2, 1), 2.7f);
  EXPECT_FLOAT_EQ(work_area.x(1, 2), -5.0f);
}

TEST_F(SpreadsheetTest, LayoutB1TakesLabelsDescriptorsAndCasids) {
  write_file("b1.wk1", b1_sheet());
  // The name is given without an extension and still finds b1.wk1.
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\""), 0);
  EXPECT_EQ(length_of(1), 2);
  // Three columns give two variables, because the casid column is not stored as one; the third
  // slot stays empty.
  EXPECT_EQ(length_of(3), 0);
  EXPECT_EQ(label_of(1), "AGE");
  EXPECT_EQ(descriptor_of(2), "Sex (1 f, 2 m)");
  EXPECT_EQ(casid_of(1), "Anna");
  EXPECT_EQ(casid_of(2), "Bert");
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 45.5f);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 2.0f);
  EXPECT_EQ(label_of(NVAR + 1), "b1");
}

TEST_F(SpreadsheetTest, LayoutATakesColumnLetters) {
  // The first row already holds numbers, so it is the first case and there is no label row. Column
  // A holds text and supplies the casids, which are cut to four characters, "first" becoming
  // "firs".
  write_file("a.wk1", bof() + range(0, 0, 2, 2) + label(0, 0, "first") + number(1, 0, 1.0) +
                          number(2, 0, 2.0) + label(0, 1, "second") + number(1, 1, 3.0) + number(2, 1, 4.0) +
                          number(1, 2, 5.0) + number(2, 2, 6.0) + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"a.wk1\""), 0);
  EXPECT_EQ(label_of(1), "B");
  EXPECT_EQ(label_of(2), "C");
  EXPECT_EQ(descriptor_of(1), "");
  EXPECT_EQ(casid_of(1), "firs");
  EXPECT_EQ(casid_of(2), "seco");
  EXPECT_EQ(casid_of(3), "????");  // a casid column without a label in this row
  EXPECT_FLOAT_EQ(work_area.x(2, 3), 6.0f);
}

TEST_F(SpreadsheetTest, NaErrFormulaAndMissingCells) {
  // The head fills the label row and the descriptor row, so the rows appended to it become cases
  // 1, 2 and so on.
  const std::string head = bof() + range(0, 0, 2, 4) + label(0, 0, "ID") + label(1, 0, "X") +
                           label(2, 0, "Y") + label(0, 1, "desc") + label(1, 1, "x values") +
                           label(2, 1, "y values");
  // The two bit patterns are negative and positive infinity in IEEE terms, and both are counted as
  // NA/ERR. A formula cell gives its stored value, whatever its code bytes are.
  const std::string rows = label(0, 2, "r1") + pattern_cell(1, 2, 0xFFF0000000000000ULL) + number(2, 2, 1.0) +
                           label(0, 3, "r2") + pattern_cell(1, 3, 0x7FF0000000000000ULL) +
                           formula(2, 3, 7.25, "\x01\x02\x03") + label(0, 4, "r3") + label(1, 4, "text") +
                           eof();
  write_file("n.wk1", head + rows);
  ASSERT_EQ(run("*READ SPREADSHEET \"n.wk1\" MISS=99"), 0);
  EXPECT_TRUE(seen(">>> 2 NA/ERR cells set to <missing>."));
  EXPECT_TRUE(seen(">>> 2 missing cells set to <missing>"));  // the text and the empty Y of r3
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 99.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 2), 99.0f);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 7.25f);
  EXPECT_FLOAT_EQ(work_area.x(2, 3), 99.0f);
  EXPECT_EQ(result(2), 2);
  EXPECT_EQ(result(3), 2);
  // With NOFORMULA the formula cell counts as missing, which raises that count from 2 to 3 while
  // the NA/ERR count does not enter into it.
  ASSERT_EQ(run("*READ SPREADSHEET \"n.wk1\" MISS=99 NOFORMULA"), 0);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 99.0f);
  EXPECT_EQ(result(3), 3);
  // A value outside the REAL range, NaN and infinity count as NA/ERR too.
  write_file("f.wk1", head + label(0, 2, "r1") + number(1, 2, 1.0e300) + number(2, 2, 1.0) +
                          label(0, 3, "r2") + pattern_cell(1, 3, 0x7FF8000000000001ULL) +
                          number(2, 3, -1.0 / 0.0) + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"f.wk1\" MISS=5"), 0);
  // The three are 1.0e300, far above the largest float of about 3.4e38, the NaN and the negative
  // infinity.
  EXPECT_EQ(result(2), 3);
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 5.0f);
}

TEST_F(SpreadsheetTest, AlphaconvertAndLongLabels) {
  const std::string long_text(60, 'x');
  // Cell B3 holds the text "12.5", which is missing in the first read and a number in the second.
  // The "-" in A2 fills the descriptor row of the casid column.
  write_file("l.wk1", bof() + range(0, 0, 1, 3) + label(0, 0, "ID") + label(1, 0, "X") + label(0, 1, "-") +
                          label(1, 1, long_text) + label(0, 2, "a") + label(1, 2, "12.5") + label(0, 3, "b") +
                          number(1, 3, 3.0) + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"l.wk1\" MISS=0"), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 0.0f);
  EXPECT_EQ(result(3), 1);
  // The descriptor keeps 47 characters of the 60: the prefix and the last character are dropped.
  EXPECT_EQ(descriptor_of(1), std::string(47, 'x'));
  ASSERT_EQ(run("*READ SPREADSHEET \"l.wk1\" ALPHACONVERT"), 0);
  EXPECT_FLOAT_EQ(work_area.x(1, 1), 12.5f);
  EXPECT_EQ(result(3), 0);
}

TEST_F(SpreadsheetTest, ZudozLimitsTheRead) {
  // The name matches ZUDOZ without regard to case and with more characters behind it. It covers
  // B2..C3, so the text in A1, the 9 in column D and the 8 in row 4 must all stay out.
  write_file("z.wk1", bof() + range(0, 0, 3, 3) + name_record("zudozRange", 1, 1, 2, 2) +
                          label(0, 0, "junk") + label(1, 1, "P") + label(2, 1, "Q") + number(1, 2, 1.0) +
                          number(2, 2, 2.0) + number(3, 2, 9.0) + number(1, 3, 8.0) + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"z.wk1\""), 0);
  EXPECT_TRUE(seen("Read only range named ZUDOZ."));
  EXPECT_EQ(label_of(1), "P");
  EXPECT_EQ(length_of(1), 1);  // the row below the range ends the read
  EXPECT_FLOAT_EQ(work_area.x(2, 1), 2.0f);
  EXPECT_EQ(length_of(3), 0);
}

TEST_F(SpreadsheetTest, ManyColumnsAndManyRows) {
  std::string wide = bof() + range(0, 0, 119, 1);
  // There is no text in column A, so it is a variable too. Variable 100 is column 99 counted from
  // zero, and its second case is 99 + 1000 = 1099.
  for (int c = 0; c < 120; ++c) wide += number(c, 0, c);
  for (int c = 0; c < 120; ++c) wide += number(c, 1, c + 1000);
  write_file("wide.wk1", wide + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"wide.wk1\""), 0);
  EXPECT_TRUE(seen("<802> WARNING: Too many columns."));
  EXPECT_TRUE(seen("reading only 100 columns."));
  EXPECT_EQ(result(1), 100);
  EXPECT_FLOAT_EQ(work_area.x(100, 2), 1099.0f);

  std::string tall = bof() + range(0, 0, 0, 3000);
  // Rows 0 to 3000 make 3001 rows, one more than the limit. The last casid read, "2999", is the
  // zero-based row; the cell there holds 2999 % 1000 = 999, so the casid is not taken from the
  // value.
  for (int r = 0; r <= 3000; ++r) tall += integer(0, r, r % 1000);
  write_file("tall.wk1", tall + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"tall.wk1\""), 0);
  EXPECT_TRUE(seen("<804> Size limit. Only 3000 cases (rows) read."));
  EXPECT_EQ(length_of(1), 3000);
  EXPECT_EQ(casid_of(3000), "2999");
}

// A WA of NVAR variables comes back whole through the sheet its writer makes, the casid column
// beside them; a sheet with more variable columns than that reads NVAR of them and names the rest.
TEST_F(SpreadsheetTest, FullWorkAreaComesBackAndDroppedColumnsAreNamed) {
  ASSERT_EQ(run("GENERATE 1-100 INDEX N=3"), 0);
  // The second case gets the number of its own variable, so a column lost or shifted on the way
  // through the file shows up as a wrong value.
  for (int v = 1; v <= NVAR; ++v) writable_work_area().x(v, 2) = static_cast<float>(v);
  ASSERT_EQ(run("*WRITE 1-100 SPREADSHEET \"full.wk1\""), 0);
  ASSERT_EQ(run("ERASE"), 0);
  io->messages.clear();
  ASSERT_EQ(run("*READ SPREADSHEET \"full.wk1\""), 0);
  // The sheet has 101 columns, 100 variables and the casids. The limit must apply to the variables
  // alone.
  EXPECT_FALSE(seen("Too many columns"));
  EXPECT_FALSE(seen("First row shorter"));
  EXPECT_EQ(result(1), 100);
  EXPECT_EQ(length_of(100), 3);
  EXPECT_FLOAT_EQ(work_area.x(100, 2), 100.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 3), 3.0f);

  // One sheet around the limit of 100 variables, with the message expected from the reader.
  struct Sheet {
    const char* what;
    int variables;      // variable columns beside the casid column A
    bool labels;        // a label row (layout B) or numbers in the first row (layout A)
    const char* named;  // the columns said to be left out; empty when none is
  };
  for (const Sheet& sheet : {Sheet{"A, 100 columns", 100, false, ""}, Sheet{"B, 100 columns", 100, true, ""},
                             Sheet{"A, 102 columns", 102, false, ">>> Columns CX to CY not read."},
                             Sheet{"B, 101 columns", 101, true, ">>> Column CX not read."}}) {
    SCOPED_TRACE(sheet.what);
    const int rows = sheet.labels ? 3 : 2;
    // The casid column is column 0, so the last variable column has the index sheet.variables.
    // With 102 of them, the first dropped is index 101 = 3 x 26 + 23, which is CX, and the last is
    // CY.
    std::string wide = bof() + range(0, 0, sheet.variables, rows - 1);
    for (int r = 0; r < rows; ++r) {
      wide += label(0, r, r == 0 && sheet.labels ? "id" : "c" + std::to_string(r));
      for (int c = 1; c <= sheet.variables; ++c)
        wide += r == 0 && sheet.labels ? label(c, r, "v" + std::to_string(c)) : number(c, r, 1000 * r + c);
    }
    write_file("wide.wk1", wide + eof());
    ASSERT_EQ(run("ERASE"), 0);
    // Messages and output are both emptied, so a warning about the previous sheet cannot decide
    // the checks for this one.
    io->messages.clear();
    io->output.clear();
    ASSERT_EQ(run("*READ SPREADSHEET \"wide.wk1\""), 0);
    EXPECT_EQ(result(1), 100);
    // A cell holds 1000 x row + column. In layout A the first case is row 0, giving 100; in layout
    // B row 0 holds labels and the first case is row 1, giving 1100.
    EXPECT_FLOAT_EQ(work_area.x(100, 1), sheet.labels ? 1100.0f : 100.0f);
    // Comparing for equality tests both directions: the warning must be there when columns are
    // dropped and must be absent when they all fit.
    EXPECT_EQ(seen("<802> WARNING: Too many columns."), *sheet.named != '\0');
    if (*sheet.named != '\0') {
      EXPECT_TRUE(seen(sheet.named));
    }
    EXPECT_FALSE(seen("First row shorter"));
  }
}

TEST_F(SpreadsheetTest, ExtractPeekAndRanges) {
  // Columns C and D have values in rows 2, 3 and 6 counted from zero, with a gap at rows 4 and 5.
  // Column A has a single value in row 5.
  write_file("e.wk1", bof() + range(0, 0, 3, 6) + label(2, 0, "COLC") + number(1, 1, 5.0) +
                          number(2, 2, 1.0) + number(3, 2, 1.0) + number(2, 3, 2.0) + number(3, 3, 2.0) +
                          number(0, 5, 7.0) + number(2, 6, 3.0) + number(3, 6, 3.0) + eof());
  // Column D: the values of rows 2 and 3, the MISS value twice, the value of row 6.
  ASSERT_EQ(run("*READ SPREADSHEET EXTRACT \"e.wk1\" COL=3 MISS=0"), 0);
  EXPECT_EQ(descriptor_of(1), "spreadsheet extract column D");
  EXPECT_EQ(length_of(1), 5);
  EXPECT_FLOAT_EQ(work_area.x(1, 4), 0.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 5), 3.0f);
  EXPECT_EQ(result(0), 5);
  EXPECT_EQ(result(3), 2);
  // Index 4 gives the variable that received the extract. Successive extracts go to the next free
  // variable, so the column C extract below reports 2.
  EXPECT_EQ(result(4), 1);
  // Column C: its label in row 0 names the variable and counts as the row before the values, so
  // row 1 is missing too.
  ASSERT_EQ(run("*READ SPREADSHEET EXTRACT \"e.wk1\" COL=2 MISS=0"), 0);
  EXPECT_EQ(label_of(2), "COLC");
  EXPECT_EQ(length_of(2), 6);
  EXPECT_EQ(result(3), 3);
  EXPECT_EQ(result(4), 2);
  // ROW= counts from zero, so this is sheet row 2, where B2 is the only cell.
  ASSERT_EQ(run("*READ SPREADSHEET EXTRACT \"e.wk1\" ROW=1"), 0);
  EXPECT_EQ(descriptor_of(3), "spreadsheet extract row#   1");
  EXPECT_EQ(length_of(3), 1);
  EXPECT_EQ(run("*READ SPREADSHEET EXTRACT \"e.wk1\" ROW=9"), 1);
  EXPECT_TRUE(seen("<5>"));
  // The limit stops at row 4, while the only value of column A is in row 5, so nothing is left to
  // extract.
  EXPECT_EQ(run("*READ SPREADSHEET EXTRACT \"e.wk1\" COL=0 LIMIT=(0,4)"), 1);
  EXPECT_TRUE(seen("<811> No data in this row/column."));
  EXPECT_TRUE(seen(">>> row/column is empty"));
  EXPECT_EQ(run("*READ SPREADSHEET EXTRACT \"e.wk1\""), 1);
  EXPECT_TRUE(seen("<3> EXTRACT requires COL= or ROW="));

  io->output.clear();
  // PEEK=0 shows the cells of row 0 alone: C1 appears, and B2 from the next row does not.
  ASSERT_EQ(run("*READ SPREADSHEET PEEK=0 \"e.wk1\""), 0);
  EXPECT_TRUE(seen("Range is :A1..D7"));
  EXPECT_TRUE(seen("C1:COLC"));
  EXPECT_FALSE(seen("B2:"));
  EXPECT_EQ(result(2), 0);
  EXPECT_EQ(result(3), 6);

  // RANGE=(2) leaves the ends open: the overall-range check refuses it unless NOCHECK.
  EXPECT_EQ(run("*READ SPREADSHEET \"e.wk1\" RANGE=(2)"), 1);
  EXPECT_TRUE(seen("<814> Ending row not in spreadsheet (overall range)."));
  // With NOCHECK it reads from column B, row 1 on: the label row holds COLC alone, the next row
  // no number under it (layout B1), the data rows are rows 3, 4 and 7 of column C.
  ASSERT_EQ(run("*READ SPREADSHEET \"e.wk1\" RANGE=(2) NOCHECK MISS=0"), 0);
  EXPECT_EQ(label_of(1), "COLC");
  EXPECT_EQ(length_of(1), 3);
  EXPECT_FLOAT_EQ(work_area.x(1, 3), 3.0f);
  // A range may follow the file name in parentheses. A faulty one is reported twice, by the range
  // parser and then by the command that names the step.
  EXPECT_EQ(run("*READ SPREADSHEET \"e(A1..B)\""), 1);
  EXPECT_TRUE(seen("<817>"));
  EXPECT_TRUE(seen("<806> Error during Specify a range to read."));
}

// An empty cell between two cells of an extracted row is a missing value, as in a column; a text
// cell takes its place without a value.
TEST_F(SpreadsheetTest, ExtractedRowKeepsItsEmptyCellsAsMissing) {
  write_file("r.wk1", bof() + range(0, 0, 6, 1) + label(0, 0, "ROWA") + number(1, 0, 1.0) +
                          number(3, 0, 3.0) + label(4, 0, "text") + number(6, 0, 6.0) + number(0, 1, 9.0) +
                          eof());
  ASSERT_EQ(run("*READ SPREADSHEET EXTRACT \"r.wk1\" ROW=0"), 0);
  // The first text of the row becomes the label and the later one the descriptor; neither takes a
  // place among the five values.
  EXPECT_EQ(label_of(1), "ROWA");
  EXPECT_EQ(descriptor_of(1), "text");
  ASSERT_EQ(length_of(1), 5);
  // Without MISS= the missing value is -1.
  const float expected[] = {1.0f, -1.0f, 3.0f, -1.0f, 6.0f};  // columns B, C (empty), D, F (empty), G
  for (int c = 1; c <= 5; ++c) EXPECT_FLOAT_EQ(work_area.x(1, c), expected[c - 1]) << c;
  EXPECT_EQ(result(0), 5);
  EXPECT_EQ(result(3), 2);
  // MISS= gives the value of the empty cells.
  ASSERT_EQ(run("*READ SPREADSHEET EXTRACT \"r.wk1\" ROW=0 MISS=-9"), 0);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), -9.0f);
  EXPECT_FLOAT_EQ(work_area.x(2, 4), -9.0f);
}

TEST_F(SpreadsheetTest, AppendNumbersAfterTheWa) {
  two_by_two();
  write_file("b1.wk1", b1_sheet());
  // Two variables starting at 100 would need slots 100 and 101, one more than the work area has.
  EXPECT_EQ(run("*READ SPREADSHEET \"b1\" APPEND=100"), 1);
  EXPECT_TRUE(seen("<37> cannot add 2 Variables, starting at v#100"));
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\" APPEND LEGENDFILE"), 0);
  EXPECT_TRUE(seen("Appended to WA."));
  EXPECT_EQ(label_of(3), "AGE");
  EXPECT_EQ(casid_of(1), "C001");
  EXPECT_EQ(bytes_of("b1.cid"), "");  // appended rows have no casids
  // An existing legend file is replaced only when the question is answered.
  EXPECT_EQ(run("*READ SPREADSHEET \"b1\" LEGENDFILE"), 1);
  fs::remove("b1.cid");
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\" LEGENDFILE"), 0);
  // A legend line holds the casid and then the label from the sheet; they look alike here because
  // both names have just four letters.
  EXPECT_EQ(bytes_of("b1.cid"), "Anna Anna\nBert Bert\n");
}

TEST_F(SpreadsheetTest, LookupLearnsThenFinds) {
  session_settings.screen[SCR_INTERACTION] = 0;
  write_file("b1.wk1", b1_sheet());
  // The answers are used in order: first the name of the list, then a casid for each row whose
  // label is not in it. Reordering them would make a casid the file name.
  io->input = {"names.lst", "AN01", "BE02"};
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\" LOOKUP LEARN"), 0);
  EXPECT_EQ(casid_of(1), "AN01");
  EXPECT_EQ(bytes_of("names.lst"), "AN01 Anna\nBE02 Bert\n");
  io->input = {"names.lst"};
  io->prompts.clear();
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\" LOOKUP ONLY"), 0);
  EXPECT_EQ(casid_of(2), "BE02");
  // One prompt, the one for the file name, shows that both labels were found in the list saved by
  // the first read.
  EXPECT_EQ(io->prompts.size(), 1u);
  // ONLY: a name missing from the file keeps the row's own casid; a missing file is asked again.
  std::ofstream("one.lst") << "XX01 Anna\n";
  io->input = {"nosuch.lst", "one.lst"};
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\" LOOKUP ONLY"), 0);
  EXPECT_TRUE(seen("<37> nosuch.lst does not exist."));
  EXPECT_EQ(casid_of(1), "XX01");
  EXPECT_EQ(casid_of(2), "Bert");
  // ASK without a file asks for every row and saves nothing.
  io->input = {"", "Q1", "Q2"};
  ASSERT_EQ(run("*READ SPREADSHEET \"b1\" LOOKUP ASK"), 0);
  EXPECT_TRUE(seen("Warning:The casids you will enter will not be saved."));
  EXPECT_EQ(casid_of(2), "Q2");
}

TEST_F(SpreadsheetTest, ShortFirstRowAndCellsStoredColumnwise) {
  // Row 5 comes before row 4 in the file.
  write_file("s.wk1", bof() + range(0, 0, 3, 4) + label(0, 0, "A") + label(1, 0, "B") + number(0, 1, 1.0) +
                          number(1, 1, 2.0) + number(0, 2, 3.0) + number(1, 2, 4.0) + number(1, 4, 6.0) +
                          number(0, 3, 5.0) + eof());
  ASSERT_EQ(run("*READ SPREADSHEET \"s.wk1\" MISS=0"), 0);
  EXPECT_TRUE(seen("<803> WARNING: First row shorter than spreadsheet."));
  EXPECT_TRUE(seen("<813> WARNING: Some cells were stored columnwise"));
  EXPECT_EQ(length_of(1), 4);
  // Cases follow the order of the file, so sheet row 5 becomes case 3 and row 4 case 4. Each lacks
  // one of its two cells, which gives the two missing values.
  EXPECT_FLOAT_EQ(work_area.x(2, 3), 6.0f);
  EXPECT_FLOAT_EQ(work_area.x(1, 4), 5.0f);
  EXPECT_EQ(result(3), 2);
}

// Bad files: status 1 with the reader's message, the WA as it was.
TEST_F(SpreadsheetTest, BadFilesLeaveTheWa) {
  two_by_two();
  const std::string good = b1_sheet();
  // Looks at a label, a casid, a value and the unused third variable, since a read that failed
  // halfway could have altered one of them and not the others.
  auto unchanged = [&]() {
    return label_of(1) == "V00001" && casid_of(1) == "C001" && work_area.x(2, 2) == 2.25f &&
           length_of(3) == 0;
  };
  // Tries every proper prefix, from the empty file to the sheet lacking its last byte, so cuts
  // fall between records as well as inside headers and bodies.
  for (std::size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    write_file("cut.wk1", good.substr(0, n));
    EXPECT_EQ(run("*READ SPREADSHEET \"cut.wk1\""), 1);
    // An assertion that stops the test, because once the work area has changed every later cut
    // would fail for the same reason.
    ASSERT_TRUE(unchanged());
  }
  EXPECT_TRUE(seen("<812>  No EOF record. File probably damaged."));
  struct Bad {
    std::string bytes;
    const char* message;
  };
  // The short bodies fall just under what a record needs: 12 bytes for a number that takes 13, and
  // 4 for a label whose format, column and row take 5. The formula ends in 00 05, a code length of
  // 1280 with no code behind it. The length 65535 is followed by 20 bytes only.
  const Bad bad[] = {
      {bof() + range(0xFFFF, 0, 2, 2) + eof(), "<808> No range in spreadsheet."},
      {bof() + range(0, 0, 2, 2) + record(0x0E, std::string(12, '\0')) + eof(),
       "<37> Error on spreadsheet file."},
      {bof() + range(0, 0, 2, 2) + record(0x0F, std::string(4, '\0')) + eof(),
       "<37> Error on spreadsheet file."},
      {bof() + range(0, 0, 2, 2) + record(0x10, std::string(14, '\0') + "\x05") + eof(),
       "<37> Error on spreadsheet file."},
      {bof() + le16(0x0E) + le16(65535) + std::string(20, '\0'), "<799> End of file."},
      {bof() + range(0, 0, 2, 2) + eof(), "<805> Premature end of file encountered."},
      {bof() + range(0, 0, 1, 1) + label(0, 0, "A") + label(1, 0, "B") + eof(), "<805>"},
      {bof() + range(0, 0, 1, 2) + number(1, 0, 1.0) + number(0, 1, 2.0) + label(1, 1, "") + eof(),
       "<807> Irregular spreadsheet structure."},
      {record(0x00, "") + eof(), "<37> Error on spreadsheet file."},
      {"(A4,F5.2)\n", "<801> bad.wk1 is not a spreadsheet file (unknown format)."},
      // Labels only, all in the casid column: no variable.
      {bof() + range(0, 0, 0, 2) + label(0, 0, "ID") + label(0, 1, "x") + label(0, 2, "Anna") + eof(),
       "<818> No variables (columns) to read."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    io->messages.clear();
    write_file("bad.wk1", b.bytes);
    EXPECT_EQ(run("*READ SPREADSHEET \"bad.wk1\""), 1);
    EXPECT_TRUE(seen(b.message));
    EXPECT_TRUE(seen("<806> Error during "));
    EXPECT_TRUE(unchanged());
  }
  // A range that holds no variable column: "$A$1..$C$3" after string substitution (A$ and C$
  // blank) is "1..3".
  ASSERT_EQ(run("*WRITE 1 2 SPREADSHEET \"t.wk1\""), 0);
  // The second range covers column A alone, which holds the casids, so no column is left for a
  // variable.
  for (const char* range : {"t.wk1(1..3)", "t.wk1(A1..A3)"}) {
    SCOPED_TRACE(range);
    io->messages.clear();
    EXPECT_EQ(run(std::string("*READ SPREADSHEET \"") + range + "\""), 1);
    EXPECT_TRUE(seen("<818> No variables (columns) to read."));
    EXPECT_TRUE(unchanged());
  }
  // No such file is created here, so the refusal rests on the extension and comes without opening
  // anything.
  EXPECT_EQ(run("*READ SPREADSHEET \"sales.wk3\""), 1);
  EXPECT_TRUE(seen("Sorry. Cannot read .WK3 files."));
  EXPECT_EQ(run("*READ SPREADSHEET \"missing\""), 1);
  EXPECT_TRUE(seen("<37> missing.wk1 does not exist."));
  // The name exists but is a directory, so it passes for a file by name and must still fail with
  // status 1 in both reading and writing.
  fs::create_directory("adir.wk1");
  EXPECT_EQ(run("*READ SPREADSHEET \"adir.wk1\""), 1);
  EXPECT_EQ(run("*WRITE 1 2 SPREADSHEET \"adir.wk1\""), 1);
  EXPECT_TRUE(unchanged());
}

}  // namespace
}  // namespace kav
