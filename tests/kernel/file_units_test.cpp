// Units with sequential-file behaviour: open status codes, records, end-file, close dispositions.
#include "kernel/file_units.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/messages.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

constexpr int UNIT = 40;

class FileUnitsTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav-units-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    SessionTest::TearDown();  // closes the units before their directory goes
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void write_file(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_, old_;
};

TEST_F(FileUnitsTest, NegativeStatusFiveReadsShared) {
  write_file("a.txt", "one\r\ntwo\n");
  int iostat = -7;
  ASSERT_EQ(open_file_checked(UNIT, "a.txt", -5, 1, iostat), 0);
  EXPECT_EQ(iostat, 0);
  std::string r;
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r, "one");  // CR dropped
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r, "two");
  EXPECT_EQ(read_record(UNIT, r), -1);
  EXPECT_NE(write_record(UNIT, "x"), 0);  // read-only
}

// A UTF-8 byte-order mark that an editor wrote at the start of a text file is no part of its
// first record, whenever the file is read from its start; elsewhere the bytes stay.
TEST_F(FileUnitsTest, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string file;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {bom + "CALC 1\r\nCALC 2\n", {"CALC 1", "CALC 2"}},
      {bom + "\n", {""}},
      {bom, {}},  // a mark alone: an empty file, as one without the mark
      {"CALC 1\n" + bom + "CALC 2\n", {"CALC 1", bom + "CALC 2"}},  // only at the start
      {"\xEF\xBB"
       "CALC\n",
       {"\xEF\xBB"
        "CALC"}},  // part of a mark is text
  };
  for (const Case& c : cases) {
    write_file("bom.txt", c.file);
    int iostat = 0;
    ASSERT_EQ(open_file_checked(UNIT, "bom.txt", 5, 1, iostat), 0);
    for (int pass = 0; pass < 2; ++pass) {  // read again after a rewind
      std::vector<std::string> got;
      std::string r;
      while (read_record(UNIT, r) == 0) got.push_back(r);
      EXPECT_EQ(got, c.records) << c.file << " pass " << pass;
      ASSERT_EQ(rewind_unit(UNIT), 0);
    }
    close_unit(UNIT);
  }
}

TEST_F(FileUnitsTest, NewOnExistingFileWithOverwriteSetting) {
  write_file("b.txt", "old\n");
  session_settings.switch_words[8] = " O";
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "b.txt", 1, 1, iostat), 0);
  ASSERT_GE(io->output.size(), 2u);
  EXPECT_EQ(io->output[io->output.size() - 2], "already exists:b.txt");
  EXPECT_EQ(io->output.back(), "File overwritten.");
  close_unit(UNIT);
  EXPECT_EQ(read_file("b.txt"), "");
}

TEST_F(FileUnitsTest, NewOnExistingFileAnsweredNo) {
  write_file("c.txt", "keep\n");
  io->answers.push_back(platform::Answer::no);
  session_settings.screen[SCR_INTERACTION] = 0;
  int iostat = 0;
  EXPECT_EQ(open_file_checked(UNIT, "c.txt", 1, 1, iostat), 1);
  EXPECT_EQ(iostat, IOSTAT_CANCELLED);
  EXPECT_FALSE(unit_is_open(UNIT));
  EXPECT_EQ(read_file("c.txt"), "keep\n");
}

// Asking for the help (a question closed with Escape in the window) shows the question with its
// help lines again; only the answer after it decides.
TEST_F(FileUnitsTest, NewOnExistingFileAsksAgainAfterHelp) {
  session_settings.screen[SCR_INTERACTION] = 0;
  struct Case {
    platform::Answer after_help;
    int status;
    const char* left;
  };
  const Case cases[] = {{platform::Answer::no, 1, "keep\n"}, {platform::Answer::yes, 0, ""}};
  for (const Case& c : cases) {
    write_file("e.txt", "keep\n");
    io->prompts.clear();
    io->answers = {platform::Answer::help, c.after_help};
    int iostat = 0;
    EXPECT_EQ(open_file_checked(UNIT, "e.txt", 1, 1, iostat), c.status);
    EXPECT_EQ(io->prompts,
              (std::vector<std::string>{"File exists. Overwrite it?", "File exists. Overwrite it?"}));
    close_unit(UNIT);
    EXPECT_EQ(read_file("e.txt"), c.left);
  }
}

TEST_F(FileUnitsTest, AppendNeedsAnExistingFile) {
  int iostat = 0;
  EXPECT_EQ(open_file_checked(UNIT, "missing.txt", 6, 1, iostat), 1);
  EXPECT_GT(iostat, 0);
  write_file("d.txt", "1\n");
  ASSERT_EQ(open_file_checked(UNIT, "d.txt", 6, 1, iostat), 0);
  write_record(UNIT, "2");
  close_unit(UNIT);
  EXPECT_EQ(read_file("d.txt"), "1\n2\n");
}

TEST_F(FileUnitsTest, ScratchLeavesNothingBehind) {
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "ignored.name", 4, 2, iostat), 0);
  EXPECT_FALSE(std::filesystem::exists("ignored.name"));
  EXPECT_FALSE(is_formatted_unit(UNIT));
  std::string path = unit_file_name(UNIT);
  EXPECT_TRUE(std::filesystem::exists(path));
  close_unit(UNIT, 0, iostat);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileUnitsTest, UnformattedRecordsAreFramed) {
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "u.bin", 3, 2, iostat), 0);
  write_record(UNIT, "abc");
  close_unit(UNIT);
  // 4-byte little-endian length before and after: 3 0 0 0 a b c 3 0 0 0.
  EXPECT_EQ(read_file("u.bin"), std::string("\3\0\0\0abc\3\0\0\0", 11));
  ASSERT_EQ(open_file_checked(UNIT, "u.bin", 2, 2, iostat), 0);
  std::string r;
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r, "abc");
  EXPECT_EQ(read_record(UNIT, r), -1);
}

// A damaged unformatted file is reported as what is wrong with it, not as a failed system call.
TEST_F(FileUnitsTest, DamagedUnformattedFileSaysWhatIsWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {"length word past any record",
       std::string("\xff\xff\xff\x7f"
                   "abc",
                   7),
       IOSTAT_BAD_LENGTH, "Damaged file: a record's length word is wrong."},
      {"length word cut", std::string("\3\0", 2), IOSTAT_CUT_RECORD, "Damaged file: a record is cut short."},
      {"record cut",
       std::string("\5\0\0\0"
                   "abc",
                   7),
       IOSTAT_CUT_RECORD, "Damaged file: a record is cut short."},
      {"closing word missing",
       std::string("\3\0\0\0"
                   "abc",
                   7),
       IOSTAT_CUT_RECORD, "Damaged file: a record is cut short."},
      {"closing word differs",
       std::string("\3\0\0\0"
                   "abc\4\0\0\0",
                   11),
       IOSTAT_CUT_RECORD, "Damaged file: a record is cut short."},
  };
  for (const Case& c : cases) {
    write_file("bad.bin", c.bytes);
    int iostat = 0;
    ASSERT_EQ(open_file_checked(UNIT, "bad.bin", 2, 2, iostat), 0) << c.name;
    std::string r;
    EXPECT_EQ(read_record(UNIT, r), c.status) << c.name;
    EXPECT_EQ(io_status_text(c.status), c.text) << c.name;
    close_unit(UNIT);
  }
}

TEST_F(FileUnitsTest, EndFileCutsAndRewinds) {
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "e.txt", 3, 1, iostat), 0);
  write_record(UNIT, "1");
  write_record(UNIT, "2");
  rewind_unit(UNIT);
  std::string r;
  read_record(UNIT, r);
  end_file(UNIT);
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r, "1");
  EXPECT_EQ(read_record(UNIT, r), -1);
}

TEST_F(FileUnitsTest, CloseDispositions) {
  int iostat = 0;
  for (int code : {0, 1, 2}) {
    ASSERT_EQ(open_file_checked(UNIT, "f.txt", 3, 1, iostat), 0);
    close_unit(UNIT, code, iostat);
    EXPECT_EQ(std::filesystem::exists("f.txt"), code != 2) << code;
  }
}

TEST_F(FileUnitsTest, NameFoundWhateverItsCase) {
  write_file("jobs.cmd", "X\n");
  EXPECT_TRUE(file_exists("JOBS.CMD"));
  EXPECT_TRUE(file_exists(".\\jobs.cmd"));
}

// A staged file appears under its name only when it is closed and kept; until then, and when it
// is dropped, an existing file of the name keeps its contents, and nothing is left beside it.
TEST_F(FileUnitsTest, StagedFileReplacesItsNameWhenKept) {
  session_settings.switch_words[8].at(2) = 'O';  // overwrite without a question
  write_file("s.txt", "old\n");
  int iostat = 0;
  ASSERT_EQ(open_file_staged(UNIT, "s.txt", iostat), 0);
  EXPECT_EQ(unit_file_name(UNIT), "s.txt");
  ASSERT_EQ(write_record(UNIT, "new"), 0);
  EXPECT_EQ(read_file("s.txt"), "old\n");
  EXPECT_EQ(close_unit(UNIT, true), 0);
  EXPECT_EQ(read_file("s.txt"), "new\n");
  ASSERT_EQ(open_file_staged(UNIT, "s.txt", iostat), 0);
  ASSERT_EQ(write_record(UNIT, "dropped"), 0);
  close_unit(UNIT, false);
  EXPECT_EQ(read_file("s.txt"), "new\n");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);
  // A new name appears with the mode of a new file.
  ASSERT_EQ(open_file_staged(UNIT, "fresh.txt", iostat), 0);
  EXPECT_FALSE(std::filesystem::exists("fresh.txt"));
  close_unit(UNIT, true);
  EXPECT_TRUE(std::filesystem::exists("fresh.txt"));
  EXPECT_NE(std::filesystem::status("fresh.txt").permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

// "File overwritten." comes once the new content is in place: not at the open, not when the
// replacement is dropped, and not when putting it in place fails.
TEST_F(FileUnitsTest, TheOverwriteIsSaidOnceTheNewContentIsInPlace) {
  session_settings.switch_words[8].at(2) = 'O';  // overwrite without a question
  auto said = [&] { return std::count(io->output.begin(), io->output.end(), "File overwritten."); };
  write_file("s.txt", "old\n");
  int iostat = 0;
  ASSERT_EQ(open_file_staged(UNIT, "s.txt", iostat), 0);
  ASSERT_EQ(write_record(UNIT, "new"), 0);
  EXPECT_EQ(said(), 0);
  EXPECT_EQ(close_unit(UNIT, true), 0);
  EXPECT_EQ(said(), 1);
  ASSERT_EQ(open_file_staged(UNIT, "s.txt", iostat), 0);
  close_unit(UNIT, false);
  EXPECT_EQ(said(), 1);
  // A provisional unit after the question, committed; then one that fails on a full device.
  ASSERT_EQ(confirm_file_replace("s.txt", iostat), 0);
  ASSERT_EQ(open_unit_provisional(UNIT, "s.txt", 1, iostat), 0);
  EXPECT_EQ(said(), 1);
  ASSERT_EQ(commit_unit_file(UNIT), 0);
  close_unit(UNIT, true);
  EXPECT_EQ(said(), 2);
  std::filesystem::create_symlink("/dev/full", "full");
  ASSERT_EQ(open_file_staged(UNIT, "full", iostat), 0);
  ASSERT_EQ(write_record(UNIT, "lost"), 0);
  EXPECT_NE(close_unit(UNIT, true), 0);
  EXPECT_EQ(said(), 2);
  // A text file written whole.
  ASSERT_EQ(write_text_file("s.txt", {"whole"}, iostat), 0);
  EXPECT_EQ(said(), 3);
  EXPECT_EQ(read_file("s.txt"), "whole\n");
  // NEW on an existing file (status 1): said once the open has emptied it; not of a device, which
  // keeps nothing the open replaced. (An open refused to an ordinary user: the batch tests.)
  ASSERT_EQ(open_file_checked(UNIT, "s.txt", 1, 1, iostat), 0);
  EXPECT_EQ(said(), 4);
  EXPECT_EQ(read_file("s.txt"), "");
  close_unit(UNIT);
  ASSERT_EQ(open_file_checked(UNIT, "full", 1, 1, iostat), 0);
  EXPECT_EQ(said(), 4);
  close_unit(UNIT);
  // A file written in several steps (a system file block by block) is in place after each step
  // with every step so far; a step dropped leaves it as it was before that step.
  ASSERT_EQ(confirm_file_replace("s.txt", iostat), 0);
  ASSERT_EQ(open_unit_provisional(UNIT, "s.txt", 1, iostat), 0);
  ASSERT_EQ(write_record(UNIT, "first"), 0);
  EXPECT_EQ(read_file("s.txt"), "");
  ASSERT_EQ(commit_unit_file(UNIT), 0);
  EXPECT_EQ(read_file("s.txt"), "first\n");
  EXPECT_EQ(said(), 5);
  ASSERT_EQ(continue_unit_file(UNIT), 0);
  ASSERT_EQ(write_record(UNIT, "second"), 0);
  EXPECT_EQ(read_file("s.txt"), "first\n");
  ASSERT_EQ(commit_unit_file(UNIT), 0);
  EXPECT_EQ(read_file("s.txt"), "first\nsecond\n");
  ASSERT_EQ(continue_unit_file(UNIT), 0);
  ASSERT_EQ(write_record(UNIT, "dropped"), 0);
  EXPECT_EQ(close_unit(UNIT, false), 0);
  EXPECT_EQ(read_file("s.txt"), "first\nsecond\n");
  EXPECT_EQ(said(), 5);
  // The next step of a file on a full device fails at its commit; the unit is then dropped.
  ASSERT_EQ(open_unit_provisional(UNIT, "full", 1, iostat), 0);
  ASSERT_EQ(write_record(UNIT, "lost"), 0);
  EXPECT_EQ(commit_unit_file(UNIT), ENOSPC);
  close_unit(UNIT, false);
  EXPECT_TRUE(std::filesystem::is_symlink("full"));
}

// A new file through a symbolic link that leads to a name not yet taken is made at the link's
// end, as every other writer does; the link stays.
TEST_F(FileUnitsTest, ANewFileFollowsADanglingLink) {
  std::filesystem::create_symlink("made.txt", "dangling");
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "dangling", 1, 1, iostat), 0) << iostat;
  ASSERT_EQ(write_record(UNIT, "through"), 0);
  close_unit(UNIT);
  EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
  EXPECT_EQ(read_file("made.txt"), "through\n");
  // A link in a loop is still refused.
  std::filesystem::create_symlink("loop2", "loop1");
  std::filesystem::create_symlink("loop1", "loop2");
  EXPECT_EQ(open_file_checked(UNIT, "loop1", 1, 1, iostat), 1);
  EXPECT_EQ(iostat, ELOOP);
}

// A text record longer than MAX_TEXT_RECORD is refused without being held, and reading goes on
// at the next line; one of exactly that length is read.
TEST_F(FileUnitsTest, ARecordLongerThanTheLimitIsPassedOver) {
  {
    std::ofstream out("long.txt", std::ios::binary);
    out << "first\n"
        << std::string(MAX_TEXT_RECORD + 1, '7') << "\n"
        << std::string(MAX_TEXT_RECORD, '8') << "\r\n"
        << std::string(MAX_TEXT_RECORD + 5, '9');  // the last line without its newline
  }
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "long.txt", 5, 1, iostat), 0);
  std::string r;
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r, "first");
  EXPECT_EQ(read_record(UNIT, r), IOSTAT_RECORD_TOO_LONG);
  EXPECT_LT(r.capacity(), MAX_TEXT_RECORD);
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r.size(), MAX_TEXT_RECORD);
  EXPECT_TRUE(r == std::string(MAX_TEXT_RECORD, '8'));
  EXPECT_EQ(read_record(UNIT, r), IOSTAT_RECORD_TOO_LONG);
  EXPECT_EQ(read_record(UNIT, r), -1);
  EXPECT_EQ(io_status_text(IOSTAT_RECORD_TOO_LONG), "Record longer than 4800000 characters.");
}

// Text records are read a block at a time: lines as long as a block and either side of it, a CR
// or a NUL where a block ends, NULs anywhere in a line, empty lines and a last line without its
// newline come back as they were written, less the newline and one trailing CR.
TEST_F(FileUnitsTest, TextRecordsComeBackWholeWhateverTheirLength) {
  constexpr std::size_t BLOCK = 65534;  // bytes of a line taken at a time
  const std::string nul(1, '\0');
  auto run = [](std::size_t n, char c) { return std::string(n, c); };
  struct Line {
    std::string written;
    std::string read;
  };
  const std::vector<Line> lines{
      {"", ""},
      {run(BLOCK - 1, 'a'), run(BLOCK - 1, 'a')},
      {run(BLOCK, 'b'), run(BLOCK, 'b')},
      {run(BLOCK + 1, 'c'), run(BLOCK + 1, 'c')},
      {run(BLOCK - 1, 'd') + "\r", run(BLOCK - 1, 'd')},  // the CR ends a block, its newline the next
      {run(BLOCK, 'e') + "\r", run(BLOCK, 'e')},
      {"a" + nul + "b", "a" + nul + "b"},
      {nul, nul},
      {nul + nul + "\r", nul + nul},
      {"ab" + nul, "ab" + nul},
      {run(BLOCK - 1, 'f') + nul + "g", run(BLOCK - 1, 'f') + nul + "g"},
      {run(BLOCK - 2, 'h') + nul, run(BLOCK - 2, 'h') + nul},
      {run(2 * BLOCK + 3, 'i'), run(2 * BLOCK + 3, 'i')},
      {"\r\r", "\r"},
      {"", ""},
      {"x" + nul, "x" + nul},  // the last line, without a newline
  };
  {
    std::ofstream out("blocks.txt", std::ios::binary);
    for (std::size_t k = 0; k < lines.size(); ++k)
      out << lines[k].written << (k + 1 < lines.size() ? "\n" : "");
  }
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "blocks.txt", 5, 1, iostat), 0);
  std::string r;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ASSERT_EQ(read_record(UNIT, r), 0) << "line " << k + 1;
    EXPECT_TRUE(r == lines[k].read) << "line " << k + 1 << ": " << r.size() << " bytes";
  }
  EXPECT_EQ(read_record(UNIT, r), -1);
  EXPECT_EQ(read_record(UNIT, r), -1);
}

// A line many times the limit is passed over holding no more than the limit.
TEST_F(FileUnitsTest, ALineFarPastTheLimitHoldsNoMoreThanTheLimit) {
  {
    std::ofstream out("huge.txt", std::ios::binary);
    out << std::string(3 * MAX_TEXT_RECORD + 17, 'z') << "\nafter\n";
  }
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "huge.txt", 5, 1, iostat), 0);
  std::string r;
  EXPECT_EQ(read_record(UNIT, r), IOSTAT_RECORD_TOO_LONG);
  EXPECT_LT(r.capacity(), MAX_TEXT_RECORD);
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(r, "after");
}

TEST_F(FileUnitsTest, StagedFileRefusals) {
  std::filesystem::create_directory("d");
  int iostat = 0;
  EXPECT_EQ(open_file_staged(UNIT, "d", iostat), 1);
  EXPECT_EQ(iostat, EISDIR);
  EXPECT_EQ(open_file_staged(UNIT, "missing/x", iostat), 1);
  EXPECT_EQ(iostat, ENOENT);
  // A batch job answers No: an existing file is not replaced.
  session_settings.screen[SCR_INTERACTION] = 2;
  write_file("job.cmd", "N\n");
  const int console = file_units[UE_COMMAND_INPUT];
  constexpr int JOB_UNIT = 41;
  ASSERT_EQ(open_unit(JOB_UNIT, "job.cmd", OpenMode::read), 0);
  file_units[UE_COMMAND_INPUT] = JOB_UNIT;
  write_file("e.txt", "keep\n");
  EXPECT_EQ(open_file_staged(UNIT, "e.txt", iostat), 1);
  EXPECT_EQ(iostat, IOSTAT_CANCELLED);
  EXPECT_EQ(read_file("e.txt"), "keep\n");
  close_unit(JOB_UNIT);
  file_units[UE_COMMAND_INPUT] = console;
}

TEST_F(FileUnitsTest, CutBackToAnEarlierLength) {
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "c.txt", 1, 1, iostat), 0);
  write_record(UNIT, "one");
  long at = unit_position(UNIT);
  EXPECT_EQ(at, 4);
  write_record(UNIT, "two");
  EXPECT_EQ(truncate_unit(UNIT, at), 0);
  write_record(UNIT, "three");
  close_unit(UNIT, true);
  EXPECT_EQ(read_file("c.txt"), "one\nthree\n");
  EXPECT_EQ(unit_position(UNIT), -1);
}

TEST_F(FileUnitsTest, DirectoriesFoundWhateverTheirCase) {
  std::filesystem::create_directories("Fmt/Sub");
  write_file("Fmt/Sub/hdocfor", "x\n");
  EXPECT_TRUE(file_exists("FMT/SUB/HDOCFOR"));
  EXPECT_EQ(system_file_path("fmt/sub/HDocFor"), "Fmt/Sub/hdocfor");
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(system_file_path(here + "/FMT/SUB/HDOCFOR"), here + "/Fmt/Sub/hdocfor");
  EXPECT_FALSE(file_exists("fmt/none/hdocfor"));
  EXPECT_FALSE(file_exists("FMT"));  // a directory is no file
}

TEST_F(FileUnitsTest, DateTimeStamp) {
  // The test clock is 2026-01-02 03:04:05: day, month, year, hours, minutes, seconds.
  EXPECT_EQ(date_time_stamp(), "02012026030405");
}

// A provisional file is invisible under its name until it is committed; closing it before that
// leaves an older file of that name as it was.
TEST_F(FileUnitsTest, ProvisionalFileAppearsOnlyWhenCommitted) {
  write_file("p.dat", "old\n");
  int iostat = 0;
  ASSERT_EQ(open_unit_provisional(UNIT, "p.dat", 1, iostat), 0);
  EXPECT_TRUE(unit_is_provisional(UNIT));
  EXPECT_EQ(unit_file_name(UNIT), "p.dat");
  ASSERT_EQ(write_record(UNIT, "new"), 0);
  EXPECT_EQ(read_file("p.dat"), "old\n");
  ASSERT_EQ(commit_unit_file(UNIT), 0);
  EXPECT_FALSE(unit_is_provisional(UNIT));
  EXPECT_EQ(read_file("p.dat"), "new\n");
  // Written on after the commit, then cut back to the end of the first record.
  long mark = unit_position(UNIT);
  EXPECT_EQ(mark, 4);
  ASSERT_EQ(write_record(UNIT, "more"), 0);
  ASSERT_EQ(commit_unit_file(UNIT), 0);  // a flush once the file is in place
  EXPECT_EQ(read_file("p.dat"), "new\nmore\n");
  ASSERT_EQ(write_record(UNIT, "lost"), 0);  // still in the buffer when the file is cut
  ASSERT_EQ(truncate_unit(UNIT, mark), 0);
  ASSERT_EQ(write_record(UNIT, "last"), 0);
  ASSERT_EQ(commit_unit_file(UNIT), 0);
  EXPECT_EQ(read_file("p.dat"), "new\nlast\n");
  close_unit(UNIT);

  ASSERT_EQ(open_unit_provisional(UNIT, "p.dat", 2, iostat), 0);
  ASSERT_EQ(write_record(UNIT, "lost"), 0);
  close_unit(UNIT);
  EXPECT_EQ(read_file("p.dat"), "new\nlast\n");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Status 7: an existing file is replaced only when the unit is closed and kept.
TEST_F(FileUnitsTest, ReplacementTakesThePlaceOfTheOldFileAtTheClose) {
  write_file("r.txt", "old\n");
  session_settings.switch_words[8] = " O";  // OVERWRITE ON: no question
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "r.txt", 7, 1, iostat), 0);
  write_record(UNIT, "new");
  EXPECT_EQ(read_file("r.txt"), "old\n");  // still the old one while it is written
  EXPECT_EQ(unit_file_name(UNIT), "r.txt");
  EXPECT_EQ(close_unit(UNIT), 0);
  EXPECT_EQ(read_file("r.txt"), "new\n");
  // A close with delete drops the new records and leaves the old file.
  ASSERT_EQ(open_file_checked(UNIT, "r.txt", 7, 1, iostat), 0);
  write_record(UNIT, "half");
  close_unit(UNIT, false);
  EXPECT_EQ(read_file("r.txt"), "new\n");
  // Without an old file the new one is written in place; nothing else is left in the directory.
  ASSERT_EQ(open_file_checked(UNIT, "s.txt", 7, 1, iostat), 0);
  write_record(UNIT, "s");
  close_unit(UNIT);
  EXPECT_EQ(read_file("s.txt"), "s\n");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
  // Refused when the user says No, and a directory cannot be replaced.
  session_settings.switch_words[8] = "  ";
  io->answers = {platform::Answer::no};
  EXPECT_EQ(open_file_checked(UNIT, "r.txt", 7, 1, iostat), 1);
  EXPECT_EQ(iostat, IOSTAT_CANCELLED);
  std::filesystem::create_directory("d");
  session_settings.switch_words[8] = " O";
  EXPECT_EQ(open_file_checked(UNIT, "d", 7, 1, iostat), 1);
  EXPECT_EQ(read_file("r.txt"), "new\n");
}

TEST_F(FileUnitsTest, SkipToEndAppendsAfterARewind) {
  int iostat = 0;
  ASSERT_EQ(open_file_checked(UNIT, "e.txt", 3, 1, iostat), 0);
  write_record(UNIT, "one");
  rewind_unit(UNIT);
  std::string r;
  EXPECT_EQ(read_record(UNIT, r), 0);
  EXPECT_EQ(skip_to_end(UNIT), 0);
  write_record(UNIT, "two");
  close_unit(UNIT);
  EXPECT_EQ(read_file("e.txt"), "one\ntwo\n");
  EXPECT_NE(skip_to_end(UNIT), 0);  // not open
}

}  // namespace
}  // namespace kav
