// PUT, REPLACE and DROP when a write fails: the directory and the WA files stay as they were.
#include "datafiles/directory_commands.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "datafiles/directory_test_support.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

class DirectoryCommandsTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    previous_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("kav_dircmd_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    testing::write_lines("profile.kav", {"DIR=MYDATA  U" + (dir_ / "mydata.dir").string()});
    int iostat = 0;
    ASSERT_EQ(open_file_checked(file_units[UE_SESSION_PROFILE], "profile.kav", 5, 1, iostat), 0);
    session_settings.screen[SCR_ARCHIVE_MODE] = 2;
    testing::write_lines("data.txt", {"(A4,2F8.2)", "c001    1.50    2.00", "c002    3.25    4.00"});
    ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  }
  void TearDown() override {
    SessionTest::TearDown();
    fs::current_path(previous_dir_);
    for (const auto& f : fs::recursive_directory_iterator(dir_))
      fs::permissions(f.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  static int run(const std::string& line) {
    command_line.text = line;
    return interpret_command_line();
  }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool message_seen(const std::string& text) const {
    for (const std::string& m : io->messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  static int run_limited(const std::string& line, rlim_t limit) {
    return testing::run_with_file_size_limit(line, limit);
  }

 private:
  fs::path previous_dir_;
  fs::path dir_;
};

TEST_F(DirectoryCommandsTest, FailedReplaceWriteKeepsOldFileAndEntry) {
  ASSERT_EQ(run("PUT VOTES NODESCRIPTOR"), 0);
  std::string directory = read_file("mydata.dir");
  std::string wa = read_file("VOTES.KB");
  ASSERT_GT(wa.size(), 200u);
  EXPECT_EQ(run_limited("REPLACE VOTES NOASK", 100), 1);
  EXPECT_TRUE(message_seen("<202> WA not saved"));
  EXPECT_EQ(read_file("mydata.dir"), directory);
  EXPECT_EQ(read_file("VOTES.KB"), wa);
  EXPECT_FALSE(fs::exists("~VOTES.KB"));
}

TEST_F(DirectoryCommandsTest, FailedCommitKeepsDirectoryAndDroppedFile) {
  for (const char* name : {"A", "B", "C", "D", "VOTES"})
    ASSERT_EQ(run(std::string("PUT ") + name + " NODESCRIPTOR"), 0);
  std::string directory = read_file("mydata.dir");
  ASSERT_GT(directory.size(), 150u);
  EXPECT_EQ(run_limited("DROP VOTES NOASK", 40), 1);
  EXPECT_TRUE(message_seen("<208> Error during directory write, directory unchanged."));
  EXPECT_EQ(read_file("mydata.dir"), directory);
  EXPECT_TRUE(fs::exists("VOTES.KB"));
  // PUT with a failing commit: no entry, and the WA keeps its name and protection state.
  EXPECT_EQ(run_limited("PUT NEW NODESCRIPTOR", 40), 1);
  EXPECT_EQ(read_file("mydata.dir"), directory);
}

// PUT and REPLACE write the WA file and the directory with its entry as one set: when the
// directory cannot be written (it is larger than the file-size limit, the WA file is not), neither
// changes, so no WA file is left without an entry for a later PUT to stumble on, and no replaced
// WA file beside its old entry; without the limit both are in place.
TEST_F(DirectoryCommandsTest, PutWritesTheWaFileAndItsEntryTogether) {
  ASSERT_EQ(run("PUT A NODESCRIPTOR"), 0);
  const auto wa_size = fs::file_size("A.KB");
  for (int k = 10; fs::file_size("mydata.dir") < 2 * wa_size + 200; ++k)
    ASSERT_EQ(run("PUT P" + std::to_string(k) + " NODESCRIPTOR"), 0);
  const std::string directory = read_file("mydata.dir");
  EXPECT_EQ(run_limited("PUT NEW NODESCRIPTOR", wa_size + 100), 1);
  EXPECT_TRUE(message_seen("<208> Error during directory write, directory unchanged."));
  EXPECT_TRUE(message_seen("<202> WA not saved"));
  EXPECT_EQ(read_file("mydata.dir"), directory);
  EXPECT_FALSE(fs::exists("NEW.KB"));
  EXPECT_EQ(run("PUT NEW NODESCRIPTOR"), 0);
  EXPECT_NE(read_file("mydata.dir").find("$NEW     WA"), std::string::npos);
  EXPECT_EQ(fs::status("NEW.KB").permissions() & fs::perms::owner_write, fs::perms::none);

  // REPLACE alike: the old WA file and its entry stay together, the new WA goes nowhere.
  const std::string directory_after = read_file("mydata.dir");
  const std::string old_wa = read_file("A.KB");
  testing::write_lines("other.txt", {"(A4,2F8.2)", "c001    7.50    8.00", "c002    9.25    6.00"});
  ASSERT_EQ(run("*READ RAW \"other.txt\" VARS=2"), 0);
  EXPECT_EQ(run_limited("REPLACE A NOASK", wa_size + 100), 1);
  EXPECT_TRUE(message_seen("<202> WA not saved"));
  EXPECT_EQ(read_file("mydata.dir"), directory_after);
  EXPECT_EQ(read_file("A.KB"), old_wa);
  EXPECT_EQ(fs::status("A.KB").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(run("REPLACE A NOASK"), 0);
  EXPECT_NE(read_file("A.KB"), old_wa);
  EXPECT_EQ(fs::status("A.KB").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DirectoryCommandsTest, DeclinedDropLeavesEverything) {
  ASSERT_EQ(run("PUT VOTES NODESCRIPTOR"), 0);
  std::string directory = read_file("mydata.dir");
  io->answers.push_back(platform::Answer::no);
  EXPECT_EQ(run("DROP VOTES"), 1);
  EXPECT_EQ(read_file("mydata.dir"), directory);
  EXPECT_TRUE(fs::exists("VOTES.KB"));
}

}  // namespace
}  // namespace kav
