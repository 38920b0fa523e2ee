// Scratch-file names, area paths, file-name splitting and the file operations.
#include "kernel/file_areas.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kernel/file_units.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Runs the kernel's file naming, path building, copying, profile lookup and document opening
// against real files in a directory made for each test. The fixture makes that directory the
// process's current one, so bare names such as "src.txt" land there. Units, settings and scratch
// numbering are shared state outside the fixture, so set-up resets the numbering and tear-down
// closes the units first.
class FileAreasTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The process id keeps test processes running side by side out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("kav-areas-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // Numbering starts again at 001 with no letters taken, whatever ran before in this process.
    scratch_file_state = ScratchFileState{};
  }
  void TearDown() override {
    SessionTest::TearDown();  // closes the units before their directory goes
    // Step out before deleting, so the process is not left in a directory that is gone.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_, old_;
};

TEST_F(FileAreasTest, ScratchNamesAreNumberedAndLettered) {
  int number = 0;
  std::string name;
  ASSERT_EQ(open_scratch_file(2, 41, number, 1, ' ', name), 0);
  EXPECT_EQ(name, "K&A&V&S.001");
  // The counter is carried by the caller: 0 became 1 in the first call and becomes 2 here, giving
  // .002.
  ASSERT_EQ(open_scratch_file(1, 41, number, 1, ' ', name), 0);
  EXPECT_EQ(name, "K&A&V&S.002");
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(std::filesystem::exists("K&A&V&S.002"));  // kept in the private directory
  EXPECT_TRUE(file_exists("K&A&V&S.002"));
  ASSERT_EQ(open_scratch_file(-2, 41, number, 1, 'A', name), 0);
  EXPECT_EQ(name, "K&A&V&S.ASC");
  // Asking for the same letter again succeeds without recording it twice.
  open_scratch_file(-2, 41, number, 1, 'A', name);
  EXPECT_EQ(scratch_file_state.letters, "A");
  // B to H bring the letters in use to eight, A to H; the ninth, I, is refused with status 1 and a
  // message.
  for (char c : std::string("BCDEFGH")) open_scratch_file(-2, 41, number, 1, c, name);
  EXPECT_EQ(open_scratch_file(-2, 41, number, 1, 'I', name), 1);
  EXPECT_EQ(io->messages.back(), "<37> Error on KAV system scratch.");
}

struct PathCase {
  const char* name;
  int area;
  const char* extension;
  const char* directory;
  const char* expected;
};

TEST_F(FileAreasTest, AreaPaths) {
  environment_paths.paths[AREA_HLP] = "/opt/kav/help/";
  environment_paths.paths[AREA_KAV] = "/opt/kav/";
  // An empty extension adds no dot, and the directory goes between the area's path and the name.
  // With area 0, "a.b" comes back unchanged. Area -1 puts only the directory in front, its
  // backslash turned into a slash.
  constexpr PathCase CASES[] = {
      {"X", AREA_HLP, "HLP", "", "/opt/kav/help/X.HLP"},
      {"TED", AREA_KAV, "", "tool", "/opt/kav/tool/TED"},
      {"a.b", 0, "HLP", "", "a.b"},
      {"n", -1, "kav", "d\\e", "d/en.kav"},
  };
  for (const PathCase& c : CASES)
    EXPECT_EQ(area_file_path(c.name, c.area, c.extension, c.directory), c.expected) << c.name;
}

TEST_F(FileAreasTest, SplitAndExtension) {
  std::string d, f, e;
  split_file_name("C:\\DIR\\A.TXT", d, f, e);
  EXPECT_EQ(d, "C:/DIR/");
  EXPECT_EQ(f, "A");
  EXPECT_EQ(e, "TXT");
  // The dot counts even inside a directory name: all that follows it is the extension, and the
  // name is empty.
  split_file_name("/dir.x/README", d, f, e);
  EXPECT_EQ(f, "");
  EXPECT_EQ(e, "x/README");
  // Case is ignored, but the whole extension must match.
  EXPECT_TRUE(has_file_extension("REPORT.htm", "HTM"));
  EXPECT_FALSE(has_file_extension("REPORT.htm", "HTML"));
  EXPECT_FALSE(has_file_extension("REPORT", "HTM"));
  // The first argument places the letter: 1 as extension, 2 at the end of the name, 3 as a
  // directory before the file name.
  EXPECT_EQ(localized_file_name(1, 'E', "HELP"), "HELP.E");
  EXPECT_EQ(localized_file_name(2, 'E', "HELP"), "HELPE");
  EXPECT_EQ(localized_file_name(3, 'E', "D\\X.HLP"), "D/E/X.HLP");
}

TEST_F(FileAreasTest, CopyOperations) {
  std::ofstream("src.txt") << "data\n";
  std::ofstream("dst.txt") << "other\n";
  std::string to = "dst.txt";
  EXPECT_EQ(file_operation("CF", "src.txt", to), 2);
  // A missing source gives 1 although the target exists too, so it takes precedence over status 2.
  EXPECT_EQ(file_operation("CF", "none.txt", to), 1);
  EXPECT_EQ(file_operation("CO", "none.txt", to), 1);
  to = "new.txt";
  EXPECT_EQ(file_operation("CF", "src.txt", to), 0);
  EXPECT_TRUE(std::filesystem::exists("src.txt"));
  EXPECT_EQ(std::filesystem::file_size("new.txt"), 5u);
  std::string none;
  EXPECT_EQ(file_operation("ZZ", "x", none), -1);
}

TEST_F(FileAreasTest, ProfileEntryLookup) {
  int iostat = 0;
  ASSERT_EQ(open_file_checked(file_units[UE_SESSION_PROFILE], "", 4, 2, iostat), 0);
  for (const char* r : {"SPR=DEFAULT  lp &P&", "SPR=OTHER    lpr", "//"})
    write_record(file_units[UE_SESSION_PROFILE], r);
  std::string value, record;
  // The unit stands at its end after the writes, so 0 has to search from the top; 1 goes on after
  // the last hit. The value is what follows the entry's name and blanks.
  EXPECT_EQ(find_profile_entry(0, "SPR=", value, record), 0);
  EXPECT_EQ(value, "lp &P&");
  EXPECT_EQ(find_profile_entry(1, "SPR=", value, record), 0);
  EXPECT_EQ(value, "lpr");
  EXPECT_EQ(find_profile_entry(1, "SPR=", value, record), 1);
  EXPECT_EQ(find_profile_entry(0, "EPF=", value, record), 1);
}

TEST_F(FileAreasTest, DocumentWithLowerCaseIdLine) {
  std::ofstream("doc.txt") << ".id first\nbody\n";
  int has_id = 0, opened = 0;
  std::string first;
  open_text_document(42, "doc.txt", 2, has_id, first, "No file.", opened);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(has_id, 1);
  std::string r;
  // The id line was consumed by the open, so reading starts at the body.
  read_record(42, r);
  EXPECT_EQ(r, "body");
}

TEST_F(FileAreasTest, EmptyDocumentOpensWithoutError) {
  std::ofstream("empty.txt").close();
  // Starts at 1 so that the 0 expected below proves the call sets it.
  int has_id = 1, opened = 0;
  std::string first = "x";
  open_text_document(42, "empty.txt", 2, has_id, first, "No file.", opened);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(has_id, 0);
  EXPECT_TRUE(io->messages.empty());
  std::string r;
  EXPECT_EQ(read_record(42, r), -1);
  close_unit(42);
}

}  // namespace
}  // namespace kav
