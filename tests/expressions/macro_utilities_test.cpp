// The macro utility commands: the fixed-field reader of PARSE (expected values read by gfortran
// with the same edit descriptors), the item scanner through PARSE LINE, PARSE under a case
// selection, STACK at its 3000-value limit, FMG with long names and names a shell would split,
// RAWIN on long and odd records, and MMG's save file.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "expressions/engine_fixture.h"
#include "expressions/expressions_commands.h"
#include "expressions/record_parsing.h"
#include "expressions/scratch_directory.h"
#include "kernel/file_units.h"
#include "platform/system.h"
#include "records/session_records.h"

namespace kav {
namespace {

class MacroUtilitiesTest : public EngineTest {
 protected:
  static std::string z() { return std::string(string_variables.values[0].trimmed()); }
  static void set_z(const std::string& text) { string_variables.values[0] = text; }
  static int result(int k) { return work_area.result_ints[static_cast<std::size_t>(k) + 1]; }
  static std::string label(int v) {
    return std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed());
  }
};

// Fields read as Iw or Fw.d; the values are what gfortran's READ gives for the same field and
// descriptor (blanks inside a field are ignored, a field without a point has d implied decimals).
TEST_F(MacroUtilitiesTest, FixedFieldsReadAsFortranEditDescriptors) {
  struct Case {
    const char* field;
    int decimals;
    float expected;
  };
  const Case cases[] = {
      {"1234", 2, 12.34f}, {"12.5", 2, 12.5f},  {" 42 ", 0, 42.0f},
      {"1 2 ", 1, 1.2f},   {"-123", 1, -12.3f}, {"    ", 0, 0.0f},
  };
  for (const Case& c : cases) {
    float value = -5.0f;
    EXPECT_EQ(parse_z_number(c.field, 4, c.decimals, value, 1, -9.0f), 0) << c.field;
    EXPECT_FLOAT_EQ(value, c.expected) << c.field;
  }
  io->output.clear();
  float value = 0.0f;
  EXPECT_EQ(parse_z_number("12a4", 4, 2, value, 1, -9.0f), 0);
  EXPECT_FLOAT_EQ(value, -9.0f);
  EXPECT_TRUE(output_seen(">>> Incorrect number \"12a4\" <missing> assigned."));
  io->output.clear();
  EXPECT_EQ(parse_z_number("1.5", 3, 0, value, 0, -7.0f), 0);  // no point in an I field
  EXPECT_FLOAT_EQ(value, -7.0f);
  EXPECT_TRUE(io->output.empty());
  EXPECT_EQ(parse_z_number("x", 1, 0, value, 2, -7.0f), 1);  // ABORT stops the command
}

TEST_F(MacroUtilitiesTest, ItemScannerSeparatorsQuotesAndStrings) {
  struct Case {
    const char* z;
    std::vector<float> values;
    int missing;
  };
  const Case cases[] = {
      {"1,,2", {1, 2}, 0},                     // two separators in a row count once
      {"1,,,2", {1, -1, 2}, 1},                // the third makes an empty item
      {"'a b' 3 12abc 4", {-1, 3, -1, 4}, 2},  // no label wanted: every string is missing
      {"1;2:3\t4", {1, 2, 3, 4}, 0},           // the default separators
      {"  5    6  ", {5, 6}, 0},               // runs of blanks
  };
  for (const Case& c : cases) {
    set_z(c.z);
    ASSERT_EQ(go("PARSE LINE VARIABLE=20 NOLABEL"), 0) << c.z << ": " << last_message();
    EXPECT_EQ(values(20), c.values) << c.z;
    EXPECT_EQ(result(0), c.missing) << c.z;
    EXPECT_EQ(result(1), static_cast<int>(c.values.size())) << c.z;
  }
  set_z("'a b' 3 12abc 4");  // one quoted item; 12abc is a string
  ASSERT_EQ(go("PARSE LINE VARIABLE=21"), 0);
  EXPECT_EQ(values(21), (std::vector<float>{3, 4}));
  EXPECT_EQ(label(21), "a b");
  EXPECT_EQ(std::string(work_area.descriptors[21].trimmed()), "12abc");
  set_z("1|2|3");
  ASSERT_EQ(go("PARSE LINE VARIABLE=20 NOLABEL \"|\""), 0);
  EXPECT_EQ(values(20), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(go("PARSE LINE VARIABLE=20 \"abcdefghijk\""), 1);
  EXPECT_EQ(last_message(), "<17> More than 10 separators.");
  set_z("a b c");
  EXPECT_EQ(go("PARSE LINE VARIABLE=20 IGNORESTRINGS"), 1);
  EXPECT_TRUE(output_seen("<27> No data found in string:a b c"));
}

// The new case of PARSE vlist LINE follows the variables' own length: a case selection that
// holds one case must not make it overwrite case 2.
TEST_F(MacroUtilitiesTest, ParseLineAppendsAfterTheLastCaseUnderASelection) {
  fill(1, {1, 2, 3});
  fill(2, {4, 5, 6});
  ASSERT_EQ(go("ANALYSE 1 START=1 END=1"), 0);
  set_z("C 7 8");
  ASSERT_EQ(go("PARSE 1 2 LINE"), 0) << last_message();
  EXPECT_EQ(values(1), (std::vector<float>{1, 2, 3, 7}));
  EXPECT_EQ(values(2), (std::vector<float>{4, 5, 6, 8}));
  EXPECT_EQ(std::string(work_area.casids[4].trimmed()), "C");
  set_z("9 9");
  ASSERT_EQ(go("PARSE 1 2 LINE CASE=2 NOCASID"), 0) << last_message();
  EXPECT_EQ(values(1), (std::vector<float>{1, 9, 3, 7}));
  EXPECT_EQ(go("PARSE 1 3 LINE"), 1);
  EXPECT_EQ(last_message(), "<174> PARSE vlist: Some variables do not exist, some do!");
  EXPECT_EQ(values(1).size(), 4u);
}

TEST_F(MacroUtilitiesTest, SingleValueTargets) {
  set_z("7.9 rest");
  ASSERT_EQ(go("PARSE $4"), 0);
  EXPECT_EQ(result(4), 7);
  set_z("1e30");
  ASSERT_EQ(go("PARSE $2"), 0);  // held to the INTEGER range
  EXPECT_EQ(result(2), 2147483647);
  set_z("-2.5");
  ASSERT_EQ(go("PARSE VARIABLE=30"), 0);
  ASSERT_EQ(go("PARSE VARIABLE=30"), 0);
  EXPECT_EQ(values(30), (std::vector<float>{-2.5f, -2.5f}));
  EXPECT_EQ(label(30), "PARSE");
  set_z("xx12345");
  ASSERT_EQ(go("PARSE FORMAT=(3,4,2,30,1)"), 0);
  EXPECT_FLOAT_EQ(work_area.x(30, 1), 12.34f);
  EXPECT_EQ(go("PARSE FORMAT=(3,4,2,31)"), 1);
  EXPECT_EQ(last_message(), "<23> PARSE target var# must be created before using it.");
  EXPECT_EQ(go("PARSE FORMAT=(3,4,2,30,3)"), 1);
  EXPECT_EQ(last_message(), "<27> Target cas# outside variable length");
  set_z("Name rest of it");
  ASSERT_EQ(go("PARSE LABEL=30 PULL"), 0);
  EXPECT_EQ(label(30), "Name");
  EXPECT_EQ(z(), "rest of it");
  EXPECT_EQ(result(1), 10);
}

// FORMAT=(position,width) counts the characters of Z$, not its bytes, and PULL takes the whole
// characters parsed; Z$ keeps its 80 bytes.
TEST_F(MacroUtilitiesTest, FormatColumnsAreCharacters) {
  struct Case {
    const char* z;
    const char* command;
    int result2;          // $2 after the command
    const char* z_after;  // Z$ after it, nullptr when unchanged
    int length;           // $1 after a PULL
  };
  const Case cases[] = {
      {"\xC3\xA9\xC3\xA9 5 x", "PARSE $2 FORMAT=(4)", 5, nullptr, 0},  // character 4 is the 5
      {"\xC3\xA9\xC3\xA9 5 x", "PARSE $2 FORMAT=(4,1) PULL", 5, " x", 2},
      {"\xC3\xA9\xE6\x97\xA5"
       "xy12345",
       "PARSE $2 FORMAT=(5,4) PULL", 1234, "5", 1},
      {"\xF0\x9D\x84\x9E 8,9", "PARSE $2 FORMAT=(2) PULL", 8, "9", 1},  // the scanner from character 2
      {"ab 8,9", "PARSE $2 FORMAT=(2) PULL", -1, "8,9", 3},             // b is a string: the error value
  };
  for (const Case& c : cases) {
    set_z(c.z);
    work_area.result_ints[3] = -1;
    ASSERT_EQ(go(c.command), 0) << c.z << " " << c.command << ": " << last_message();
    EXPECT_EQ(result(2), c.result2) << c.z << " " << c.command;
    EXPECT_EQ(z(), c.z_after != nullptr ? c.z_after : c.z) << c.z << " " << c.command;
    if (c.z_after != nullptr) {
      EXPECT_EQ(result(1), c.length) << c.z << " " << c.command;
    }
  }
  // The width is checked against the characters from the position to the last non-blank one.
  set_z("\xC3\xA9\xC3\xA9 5");
  EXPECT_EQ(go("PARSE $2 FORMAT=(4,2)"), 1);
  EXPECT_NE(last_message().find("format=(,wid,"), std::string::npos) << last_message();
  set_z("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc");
  ASSERT_EQ(go("PARSE LABEL=30 FORMAT=(2,2) PULL"), 0);
  EXPECT_EQ(label(30), "\xE6\x9C\xAC\xE8\xAA\x9E");
  EXPECT_EQ(z(), " abc");
  EXPECT_EQ(result(1), 4);
  // An item that runs to the end of a Z$ of 40 two-byte characters: PULL takes all 40 (at most
  // 79 characters), never 79 bytes that would leave half a character.
  std::string full;
  for (int k = 0; k < 40; ++k) full += "\xC3\xA9";
  set_z(full);
  ASSERT_EQ(go("PARSE LABEL=30 PULL"), 0);
  EXPECT_EQ(label(30), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_EQ(z(), "");
  EXPECT_EQ(result(1), 0);
}

TEST_F(MacroUtilitiesTest, BadFormatValuesAreRefused) {
  set_z("12345");
  for (const char* line : {"PARSE A FORMAT=(0)", "PARSE A FORMAT=(81)", "PARSE A FORMAT=(1e30)",
                           "PARSE A FORMAT=(1,6)", "PARSE A FORMAT=(1,4,3)", "PARSE A FORMAT=(1,0)"}) {
    EXPECT_EQ(go(line), 1) << line;
    EXPECT_NE(last_message().find("<5>"), std::string::npos) << line << ": " << last_message();
  }
}

TEST_F(MacroUtilitiesTest, StackKeepsAtMost3000Values) {
  ASSERT_EQ(go("STACK $5"), 0);
  const int target = work_area.stack_target;
  for (int k = 1; k <= MCAS + 1; ++k) {
    work_area.result_reals[1] = static_cast<float>(k);
    collect_result_value();
  }
  ASSERT_EQ(go("STACK"), 0);
  EXPECT_TRUE(output_seen("Stack full. Turn it off."));
  ASSERT_EQ(go("STACK OFF"), 0);
  EXPECT_TRUE(output_seen("<161> Warning: Stack overflow."));
  EXPECT_EQ(std::abs(work_area.directory[target].length), MCAS);
  EXPECT_EQ(work_area.directory[target].type_code, 1);
  EXPECT_FLOAT_EQ(work_area.x(target, MCAS), static_cast<float>(MCAS));
  EXPECT_EQ(result(1), MCAS);
  EXPECT_EQ(work_area.stack_source, -1);
}

// Only a command given with /S adds to the stack.
TEST_F(MacroUtilitiesTest, OnlySlashSCommandsAreStacked) {
  ASSERT_EQ(go("STACK $5 VAR=9"), 0);
  ASSERT_EQ(go("CALC 3"), 0);
  ASSERT_EQ(go("CALC 4 \\ /S"), 0);
  ASSERT_EQ(go("STACK OFF"), 0);
  EXPECT_EQ(values(9), (std::vector<float>{4}));
}

class FileManagerTest : public MacroUtilitiesTest {
 protected:
  void SetUp() override {
    MacroUtilitiesTest::SetUp();
    old_directory_ = platform::current_directory();
    ASSERT_TRUE(platform::change_directory(dir_.file("")));
  }
  void TearDown() override {
    platform::change_directory(old_directory_);
    MacroUtilitiesTest::TearDown();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.file(name)); }
  testing::ScratchDirectory dir_;
  std::string old_directory_;
};

// RENAME takes both names whole, not cut at 30 and 48 characters.
TEST_F(FileManagerTest, RenameTakesLongNamesWhole) {
  struct Case {
    std::string from;
    std::string to;
  };
  const Case cases[] = {{std::string(34, 'a'), "short"}, {"b", std::string(52, 'c')}};
  for (const Case& c : cases) {
    dir_.write_bytes(c.from, "x\n");
    ASSERT_EQ(go("FMG RENAME \"" + c.from + "," + c.to + "\""), 0);
    EXPECT_EQ(result(0), 1) << c.from;
    EXPECT_TRUE(exists(c.to)) << c.to;
    EXPECT_FALSE(exists(c.from)) << c.from;
    EXPECT_EQ(z(), c.to);
  }
}

TEST_F(FileManagerTest, NamesAreNeverHandedToAShell) {
  dir_.write_bytes("keep.txt", "x\n");
  for (const char* line : {"FMG DELETE \"x;rm keep.txt\"", "FMG EXIST \"$(rm keep.txt)\"",
                           "FMG RENAME \"x`rm keep.txt`,y\"", "FMG MD \"d;rm keep.txt\""}) {
    go(line);
    EXPECT_EQ(result(0), line[4] == 'M' ? 1 : 0) << line;
    EXPECT_TRUE(exists("keep.txt")) << line;
  }
  EXPECT_TRUE(exists("d;rm keep.txt"));
}

TEST_F(FileManagerTest, DeleteLeavesDirectoriesAndSaysWhy) {
  std::filesystem::create_directory(dir_.file("sub"));
  ASSERT_EQ(go("FMG DELETE \"sub\""), 0);
  EXPECT_EQ(result(0), 0);
  EXPECT_NE(result(1), 0);
  EXPECT_TRUE(exists("sub"));
  EXPECT_EQ(go("FMG DELETE \"none\" ABORT"), 1);
  EXPECT_TRUE(io->messages.empty());
}

// A name too long for Z$ is reported, never cut.
TEST_F(FileManagerTest, FullNameTooLongForZ) {
  const std::string deep(40, 'd');
  std::filesystem::create_directory(dir_.file(deep));
  ASSERT_TRUE(platform::change_directory(dir_.file(deep)));
  const std::string name(40, 'n');
  dir_.write_bytes(deep + "/" + name, "x\n");
  set_z("before");
  ASSERT_EQ(go("FMG FULLNAME \"" + name + "\""), 0);
  EXPECT_EQ(result(0), 0);
  EXPECT_EQ(z(), "before");
  EXPECT_TRUE(message_seen("<37> Name too long for Z$")) << last_message();
  ASSERT_TRUE(platform::change_directory(dir_.file("")));
  dir_.write_bytes("short", "x\n");
  ASSERT_EQ(go("FMG FULLNAME \"short\""), 0);
  EXPECT_EQ(result(0), 1);
  const std::string full = std::filesystem::weakly_canonical(dir_.file("short")).string();
  if (full.size() <= 80) {
    EXPECT_EQ(z(), full);
  }
}

TEST_F(FileManagerTest, DoRunsThroughTheShellOnlyWhenProgramsMayStart) {
  ASSERT_EQ(go("FMG DO \"true\""), 0);
  EXPECT_EQ(result(0), 1);
  ASSERT_EQ(go("FMG DO \"exit 3\""), 0);
  EXPECT_EQ(result(0), 0);
  platform::allow_process_starts(false);
  ASSERT_EQ(go("FMG DO \"touch made\""), 0);
  platform::allow_process_starts(true);
  EXPECT_EQ(result(0), 0);
  EXPECT_FALSE(exists("made"));
}

TEST_F(FileManagerTest, RawinRecords) {
  dir_.write_bytes("raw.txt", std::string(100, '7') + "\r\n\r\nlast\r\n");
  ASSERT_EQ(go("SET RAWIN \"raw.txt\""), 0);
  ASSERT_EQ(go("RAWIN"), 0);
  EXPECT_EQ(z(), std::string(80, '7'));
  EXPECT_EQ(result(1), 80);
  EXPECT_TRUE(output_seen(">>> RAWIN record longer than 80 characters"));
  ASSERT_EQ(go("RAWIN BLANKSKIP"), 0);
  EXPECT_EQ(z(), "last");
  EXPECT_EQ(result(1), 4);
  ASSERT_EQ(go("RAWIN"), 0);
  EXPECT_EQ(result(0), -1);
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
  EXPECT_EQ(go("RAWIN"), 1);
  EXPECT_EQ(last_message(), "<67> RAWIN not open. Use SET RAWIN first.");
}

// $1 and POS= count characters; Z$ holds whole characters, and the note on a record it cannot
// hold says how many.
TEST_F(FileManagerTest, RawinCountsCharacters) {
  std::string fifty;
  for (int k = 0; k < 50; ++k) fifty += "\xC3\xA9";
  dir_.write_bytes("raw.txt", fifty + "\n" +
                                  "xx\xC3\xA9\xE6\x97\xA5"
                                  "abc 12\n");
  ASSERT_EQ(go("SET RAWIN \"raw.txt\""), 0);
  ASSERT_EQ(go("RAWIN"), 0);
  EXPECT_EQ(z(), fifty.substr(0, 80));
  EXPECT_EQ(result(1), 40);
  EXPECT_FALSE(output_seen("longer than 80 characters"));
  EXPECT_TRUE(
      output_seen(">>> RAWIN record longer than Z$ holds (80 bytes); Z$ holds its first 40 characters."));
  ASSERT_EQ(go("RAWIN"), 0);
  EXPECT_EQ(result(1), 10);
  struct Case {
    const char* command;
    bool found;
  };
  const Case cases[] = {
      {"RAWIN SEARCH \"\xE6\x97\xA5"
       "a\" POS=4 REWINDBEFORE NOCLOSE",
       true},  // character 4
      {"RAWIN SEARCH \"\xE6\x97\xA5"
       "a\" POS=6 REWINDBEFORE NOCLOSE",
       false},  // byte 6
      {"RAWIN SEARCH \"a*\" POS=5 REWINDBEFORE NOCLOSE", true},
      {"RAWIN SEARCH \"b*\" POS=5 REWINDBEFORE NOCLOSE", false},
      {"RAWIN SEARCH \"c 1\" POS=7 REWINDBEFORE NOCLOSE", true},
      {"RAWIN SEARCH \"c 1\" POS=9 REWINDBEFORE NOCLOSE", false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(go(c.command), 0) << c.command << ": " << last_message();
    EXPECT_EQ(result(0), c.found ? 0 : -1) << c.command;
    if (c.found) {
      EXPECT_EQ(z(),
                "xx\xC3\xA9\xE6\x97\xA5"
                "abc 12")
          << c.command;
    }
  }
}

TEST_F(FileManagerTest, SaveFileKeepsGroupsAnEarlierSaveStored) {
  letter_variables.letters[1] = LetterVariable{1, 0.0f, 11.0f, 0.0f, 0.0f};
  letter_variables.letters[14] = LetterVariable{1, 0.0f, 22.0f, 0.0f, 0.0f};
  work_area.result_ints[1] = 5;
  ASSERT_EQ(go("MMG SAVEVAR LETTER RESVAR"), 0);
  letter_variables.letters[1].value = 0.0f;
  letter_variables.letters[14].value = 0.0f;
  ASSERT_EQ(go("MMG SAVEVAR NTOZ"), 0);  // replaces N..Z only
  work_area.result_ints[1] = 0;
  ASSERT_EQ(go("MMG RESTORE ALL"), 0);
  EXPECT_FLOAT_EQ(letter_variables.letters[1].value, 11.0f);
  EXPECT_FLOAT_EQ(letter_variables.letters[14].value, 0.0f);
  EXPECT_EQ(work_area.result_ints[1], 5);
}

}  // namespace
}  // namespace kav
