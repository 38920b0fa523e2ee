// Scratch-file names, area paths, file-name splitting and the file operations.
#include "kernel/file_areas.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "expressions/macro_state.h"
#include "kernel/file_units.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class FileAreasTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    saved_ = Saved{};
    dir_ = std::filesystem::temp_directory_path() / ("kav-areas-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    scratch_file_state = ScratchFileState{};
  }
  void TearDown() override {
    close_all_units();
    saved_.restore();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }

  // Records the tests change, put back afterwards so that later tests start from the same state.
  struct Saved {
    SessionSettings settings = session_settings;
    SessionSwitches switches = session_switches;
    FileUnits units = file_units;
    EnvironmentPaths paths = environment_paths;
    SpecialCharacters specials = special_characters;
    CharacterTables tables = character_tables;
    StringVariables strings = string_variables;
    LineMacroTable macros = line_macro_table;
    MacroExecutionState macro_state = macro_execution_state;
    CommandHistory history = command_history;
    void restore() const {
      session_settings = settings;
      session_switches = switches;
      file_units = units;
      environment_paths = paths;
      special_characters = specials;
      character_tables = tables;
      string_variables = strings;
      line_macro_table = macros;
      macro_execution_state = macro_state;
      command_history = history;
    }
  };
  Saved saved_;

 private:
  std::filesystem::path dir_, old_;
};

TEST_F(FileAreasTest, ScratchNamesAreNumberedAndLettered) {
  int number = 0;
  std::string name;
  ASSERT_EQ(open_scratch_file(2, 41, number, 1, ' ', name), 0);
  EXPECT_EQ(name, "K&A&V&S.001");
  ASSERT_EQ(open_scratch_file(1, 41, number, 1, ' ', name), 0);
  EXPECT_EQ(name, "K&A&V&S.002");
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(std::filesystem::exists("K&A&V&S.002"));  // kept in the private directory
  EXPECT_TRUE(file_exists("K&A&V&S.002"));
  ASSERT_EQ(open_scratch_file(-2, 41, number, 1, 'A', name), 0);
  EXPECT_EQ(name, "K&A&V&S.ASC");
  open_scratch_file(-2, 41, number, 1, 'A', name);
  EXPECT_EQ(scratch_file_state.letters, "A");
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
  split_file_name("/dir.x/README", d, f, e);
  EXPECT_EQ(f, "");
  EXPECT_EQ(e, "x/README");
  EXPECT_TRUE(has_file_extension("REPORT.htm", "HTM"));
  EXPECT_FALSE(has_file_extension("REPORT.htm", "HTML"));
  EXPECT_FALSE(has_file_extension("REPORT", "HTM"));
  EXPECT_EQ(localized_file_name(1, 'E', "HELP"), "HELP.E");
  EXPECT_EQ(localized_file_name(2, 'E', "HELP"), "HELPE");
  EXPECT_EQ(localized_file_name(3, 'E', "D\\X.HLP"), "D/E/X.HLP");
}

TEST_F(FileAreasTest, CopyOperations) {
  std::ofstream("src.txt") << "data\n";
  std::ofstream("dst.txt") << "other\n";
  std::string to = "dst.txt";
  EXPECT_EQ(file_operation("CF", "src.txt", to), 2);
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
  read_record(42, r);
  EXPECT_EQ(r, "body");
}

}  // namespace
}  // namespace kav
