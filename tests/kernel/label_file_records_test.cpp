// Label file records: the header, the fields of the data records, keywords, group numbers,
// languages and the whole-file reader with its stop conditions.
#include "kernel/label_file_records.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kernel/file_units.h"
#include "records/text_watch.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

constexpr int UNIT = 41;

struct HeaderCase {
  const char* record;
  bool ok;
  char marker;
  bool dly;
  bool multi;
};

constexpr HeaderCase HEADERS[] = {
    {"$$ALB", true, '$', false, false},     {"$$ALB     free text", true, '$', false, false},
    {"$$ALB#DLY", true, '#', true, false},  {"$$ALB DLYM", true, '$', true, true},
    {"$$ALB    M", true, '$', false, true}, {"$$ALB dly", true, '$', false, false},  // DLY is upper case only
    {"$$ALBdDLY", true, 'd', true, false},  {"$$AL", false, '$', false, false},
    {"$$alb", false, '$', false, false},    {"", false, '$', false, false},
    {" $$ALB", false, '$', false, false},
};

TEST(LabelFileHeaderTest, Columns) {
  for (const HeaderCase& c : HEADERS) {
    LabelFileHeader h;
    EXPECT_EQ(parse_label_file_header(c.record, h), c.ok) << c.record;
    if (!c.ok) continue;
    EXPECT_EQ(h.marker, c.marker) << c.record;
    EXPECT_EQ(h.descriptors_only, c.dly) << c.record;
    EXPECT_EQ(h.multi_language, c.multi) << c.record;
  }
}

TEST(LabelFileRecordTest, Fields) {
  LabelFileHeader h;
  LabelFileRecord r;
  //                           1234567890123456789
  ASSERT_TRUE(parse_label_file_record("$EAGE     YEARS   Age in years", h, r));
  EXPECT_EQ(r.language, 'E');
  EXPECT_EQ(r.key, "AGE");
  EXPECT_EQ(r.new_label, "YEARS");
  EXPECT_EQ(r.text, "Age in years");
  EXPECT_EQ(r.keyword, LabelFileKeyword::none);
  EXPECT_FALSE(parse_label_file_record("* comment", h, r));
  EXPECT_FALSE(parse_label_file_record("", h, r));
  // Short records are padded: every field blank.
  ASSERT_TRUE(parse_label_file_record("$", h, r));
  EXPECT_TRUE(r.key.is_blank());
  EXPECT_TRUE(r.new_label.is_blank());
  EXPECT_TRUE(r.text.is_blank());
  // The text runs to column 66; columns 67-80 and whatever lies beyond 80 are ignored.
  std::string longer = "$ X       Y       " + std::string(48, 'd') + std::string(10000, 'z');
  ASSERT_TRUE(parse_label_file_record(longer, h, r));
  EXPECT_EQ(r.text, std::string(48, 'd'));
}

TEST(LabelFileRecordTest, FieldsNeverSplitUtf8) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  LabelFileHeader h;
  LabelFileRecord r;
  // "ÄÄÄÄ" is 8 bytes: it fills columns 3-10 exactly. "ABCDEFGÄ" puts the two bytes of Ä into
  // columns 10 and 11, so the label keeps ABCDEFG and the new-label field begins inside Ä.
  ASSERT_TRUE(parse_label_file_record("$ \xC3\x84\xC3\x84\xC3\x84\xC3\x84NEW", h, r));
  EXPECT_EQ(r.key, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
  EXPECT_EQ(r.new_label, "NEW");
  ASSERT_TRUE(parse_label_file_record("$ ABCDEFG\xC3\x84", h, r));
  EXPECT_EQ(r.key, "ABCDEFG");
  EXPECT_TRUE(r.new_label.is_blank());  // no tail of the Ä
  // An "é" across columns 18 and 19: neither the new label nor the descriptor holds a part of it.
  ASSERT_TRUE(
      parse_label_file_record("$ OLD     NEWLABE\xC3\xA9"
                              "descriptor",
                              h, r));
  EXPECT_EQ(r.new_label, "NEWLABE");
  EXPECT_EQ(r.text, "descriptor");
  // A two-byte character at the descriptor's first column is the descriptor's own.
  ASSERT_TRUE(parse_label_file_record("$ OLD     NEW     \xC3\xA9t", h, r));
  EXPECT_EQ(r.text, "\xC3\xA9t");
  EXPECT_TRUE(whole_utf8(r.text.view()));
}

struct KeywordCase {
  const char* key;
  LabelFileKeyword keyword;
};

constexpr KeywordCase KEYWORDS[] = {
    {"$GVAR", LabelFileKeyword::gvar},     {"$GVARN", LabelFileKeyword::gvarn},
    {"$ROWNAM", LabelFileKeyword::rownam}, {"$COLNAM", LabelFileKeyword::colnam},
    {"$XNAME", LabelFileKeyword::xname},   {"$YNAME", LabelFileKeyword::yname},
    {"$TABLE", LabelFileKeyword::table},   {"$TIE", LabelFileKeyword::tie},
    {"$gvar", LabelFileKeyword::other},    {"$GVARNX", LabelFileKeyword::other},
    {"$", LabelFileKeyword::other},        {"GVAR", LabelFileKeyword::none},
};

TEST(LabelFileRecordTest, Keywords) {
  LabelFileHeader h;
  for (const KeywordCase& c : KEYWORDS) {
    LabelFileRecord r;
    ASSERT_TRUE(parse_label_file_record(std::string("$ ") + c.key, h, r));
    EXPECT_EQ(r.keyword, c.keyword) << c.key;
  }
}

struct GroupCase {
  const char* field;  // columns 11-18
  int group;
};

constexpr GroupCase GROUPS[] = {
    {"3", 3},  {"       3", 3}, {"   8    ", 8}, {"+1", 1}, {"9", 0},   {"0", 0},
    {"-3", 0}, {"", 0},         {"x", 0},        {"3x", 0}, {"3 4", 0}, {"99999999", 0},
};

TEST(LabelFileRecordTest, GroupNumbers) {
  LabelFileHeader h;
  for (const GroupCase& c : GROUPS) {
    LabelFileRecord r;
    ASSERT_TRUE(parse_label_file_record("$ $GVARN  " + fixed(c.field, 8) + "Third", h, r));
    EXPECT_EQ(label_file_group_number(r), c.group) << '"' << c.field << '"';
  }
}

TEST(LabelFileRecordTest, Languages) {
  LabelFileHeader single;
  LabelFileHeader multi;
  multi.multi_language = true;
  LabelFileRecord r;
  r.language = 'F';
  EXPECT_TRUE(label_file_record_wanted(single, r, 'E'));
  EXPECT_FALSE(label_file_record_wanted(multi, r, 'E'));
  EXPECT_TRUE(label_file_record_wanted(multi, r, 'F'));
}

class LabelFileReadTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav-labfile-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SessionTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  int read(const std::string& text, LabelFileRecords& out) {
    std::string path = (dir_ / "f.alb").string();
    std::ofstream(path, std::ios::binary) << text;
    int iostat = 0;
    EXPECT_EQ(open_file_checked(UNIT, path, 5, 1, iostat), 0);
    int status = read_label_file_records(UNIT, out);
    close_unit(UNIT);
    return status;
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(LabelFileReadTest, MarkerRecordsInOrderWithLineNumbers) {
  LabelFileRecords out;
  ASSERT_EQ(read("$$ALB#DLY\r\n# AGE\r\n$ SKIPPED\r\ncomment\r\n#FSEX     GENDER  Sex\r\n", out), 0);
  EXPECT_EQ(out.header.marker, '#');
  EXPECT_TRUE(out.header.descriptors_only);
  ASSERT_EQ(out.records.size(), 2u);
  EXPECT_EQ(out.records[0].line, 2);
  EXPECT_EQ(out.records[0].key, "AGE");
  EXPECT_EQ(out.records[1].line, 5);
  EXPECT_EQ(out.records[1].language, 'F');
  EXPECT_EQ(out.records[1].text, "Sex");  // the CR of the Windows line is not part of the text
  EXPECT_EQ(out.iostat, 0);
}

TEST_F(LabelFileReadTest, BadOrMissingHeader) {
  LabelFileRecords out;
  EXPECT_EQ(read("", out), 1);
  EXPECT_EQ(read("$$ALX\n$ AGE\n", out), 1);
  EXPECT_TRUE(out.records.empty());
  EXPECT_EQ(read(std::string("\0\1\2$$ALB\n", 9), out), 1);
  EXPECT_EQ(read("$$ALB", out), 0);  // a header without line end and no records
  EXPECT_TRUE(out.records.empty());
}

}  // namespace
}  // namespace kav
