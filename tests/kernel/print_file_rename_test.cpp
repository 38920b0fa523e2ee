// Keeping the print file under a new name.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/file_units.h"
#include "kernel/print_file.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Each test starts with an open print file of one record, in a directory named after the process,
// so the tests can use plain relative names.
class PrintFileRenameTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kav-print-file-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The way back is noted before the change of directory, and the change comes before the open
    // because pf.lst is a relative name.
    old_ = fs::current_path();
    fs::current_path(dir_);
    int iostat = 0;
    ASSERT_EQ(open_file_checked(unit(), "pf.lst", 3, 1, iostat), 0);
    write_record(unit(), "results");
  }
  void TearDown() override {
    SessionTest::TearDown();
    // The process leaves the directory before it is deleted; otherwise its current directory would
    // no longer exist.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static int unit() { return file_units[UE_PRINT_FILE]; }
  // rename_print_file takes the wanted name from option_table, not from an argument, so a test
  // calls this before keep().
  static void quote(const std::string& name) {
    option_table.quoted_text = name;
    option_table.quoted_count = static_cast<int>(name.size());
    option_table.quoted_length = static_cast<int>(name.size());
  }
  // A missing file gives an empty line, so a match with "results" also proves that the file
  // exists.
  static std::string first_line(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }
  std::string keep() {
    std::string name, message;
    rename_print_file(unit(), name, message);
    EXPECT_FALSE(unit_is_open(unit()));
    EXPECT_EQ(message, "Print file kept as file " + name);
    return name;
  }

 private:
  fs::path dir_, old_;
};

TEST_F(PrintFileRenameTest, QuotedNameIsTheNewName) {
  quote("kept.lst");
  EXPECT_EQ(keep(), "kept.lst");
  EXPECT_EQ(first_line("kept.lst"), "results");
  EXPECT_FALSE(fs::exists("pf.lst"));
}

TEST_F(PrintFileRenameTest, TypedNameAfterHelp) {
  // With nothing quoted the name is asked for; "?" brings the help text, and the second answer is
  // taken.
  io->input = {"?", "typed.lst"};
  EXPECT_EQ(keep(), "typed.lst");
  EXPECT_EQ(io->prompts.front(), "Name for print file [pf.lst]* ?:");
  EXPECT_EQ(io->output.front(), " Enter a new name for the print file.");
  EXPECT_EQ(first_line("typed.lst"), "results");
}

TEST_F(PrintFileRenameTest, BlankAnswerKeepsTheName) {
  io->input = {""};
  EXPECT_EQ(keep(), "pf.lst");
  EXPECT_EQ(first_line("pf.lst"), "results");
}

TEST_F(PrintFileRenameTest, ExistingFileStaysAfterNo) {
  // The temporary stream closes at the end of this statement, so the old text is written before
  // the rename starts.
  std::ofstream("old.lst") << "old\n";
  quote("old.lst");
  // No: another name is asked for, and the existing file stays.
  io->answers = {platform::Answer::no};
  io->input = {"other.lst"};
  EXPECT_EQ(keep(), "other.lst");
  EXPECT_EQ(first_line("old.lst"), "old");
  EXPECT_NE(std::find(io->output.begin(), io->output.end(), "File already exists."), io->output.end());
}

TEST_F(PrintFileRenameTest, ExistingFileReplacedAfterYes) {
  std::ofstream("old.lst") << "old\n";
  quote("old.lst");
  io->answers = {platform::Answer::yes};
  EXPECT_EQ(keep(), "old.lst");
  EXPECT_EQ(first_line("old.lst"), "results");
}

TEST_F(PrintFileRenameTest, NobodyToAskKeepsTheName) {
  // With this setting at 2 the replace question is not put: the quoted name is given up and both
  // files keep their contents.
  session_settings.screen[SCR_INTERACTION] = 2;
  std::ofstream("old.lst") << "old\n";
  quote("old.lst");
  EXPECT_EQ(keep(), "pf.lst");
  EXPECT_EQ(first_line("old.lst"), "old");
  EXPECT_EQ(first_line("pf.lst"), "results");
}

}  // namespace
}  // namespace kav
