// The text formatter: sections between markers, dot commands, lists, colon commands and the rule
// for commands that a file carries. Expected lines are worked out by hand from the column rules.
#include "kernel/text_formatter.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "interpreter/command_loop.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

constexpr int DOC_UNIT = 41;
constexpr int WINDOW = 2;

using Lines = std::vector<std::string>;

class TextFormatterTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav_fmt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::string unused;
    int found = 0;
    choose_document(0, ' ', unused, unused, found);
  }
  void TearDown() override {
    close_unit(DOC_UNIT);
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }
  std::string write_file(const std::string& name, const Lines& lines) {
    return testing::write_lines(dir_ / name, lines);
  }
  // Shows lines in mode on the output window; returns the status.
  int show(const Lines& lines, int mode, std::string_view start = "", std::string_view end = "") {
    std::string path = write_file("doc.txt", lines);
    EXPECT_EQ(open_unit(DOC_UNIT, path, OpenMode::read), 0);
    std::string line;
    return format_text_file(DOC_UNIT, WINDOW, start, end, mode, line);
  }
  std::filesystem::path dir_;
};

TEST_F(TextFormatterTest, EndMarkerOnTheFirstLineShowsNothing) {
  EXPECT_EQ(show({"@END", "text"}, FORMAT_ONE_SECTION, "", "@END"), 0);
  EXPECT_TRUE(io->output.empty());
  EXPECT_FALSE(unit_is_open(DOC_UNIT));
}

TEST_F(TextFormatterTest, StartMarkerThatNeverOccursShowsNothing) {
  EXPECT_EQ(show({"one", "two"}, FORMAT_ONE_SECTION, "@START", ""), 0);
  EXPECT_TRUE(io->output.empty());
}

TEST_F(TextFormatterTest, MarkersAreComparedOverTheirTrimmedLength) {
  // The marker lines themselves are not shown; "@S  " matches a line "@S1".
  EXPECT_EQ(show({"before", "@S1", "inside", "@E1", "after"}, FORMAT_ONE_SECTION, "@S  ", "@E   "), 0);
  EXPECT_EQ(io->output, (Lines{"inside"}));
}

TEST_F(TextFormatterTest, ModeTwoShowsEverySectionAndSkipsWhatLiesBetween) {
  Lines file{"intro", "@S", "one", "@E", "between", "@S", "two", "@E", "tail"};
  EXPECT_EQ(show(file, FORMAT_ALL_SECTIONS, "@S", "@E"), 0);
  EXPECT_EQ(io->output, (Lines{"one", "two"}));
  io->output.clear();
  EXPECT_EQ(show(file, FORMAT_ONE_SECTION, "@S", "@E"), 0);
  EXPECT_EQ(io->output, (Lines{"one"}));
}

TEST_F(TextFormatterTest, PlainModesShowDotAndColonLinesAsText) {
  Lines file{".TI Title", ":S status", "text   "};
  for (int mode : {FORMAT_PLAIN, FORMAT_PLAIN_PAGED}) {
    io->output.clear();
    EXPECT_EQ(show(file, mode), 0);
    EXPECT_EQ(io->output, (Lines{".TI Title", ":S status", "text"})) << "mode " << mode;
  }
  EXPECT_TRUE(io->status.empty());
}

TEST_F(TextFormatterTest, TitleIsUnderlinedWithOneStarPerCharacterAndShownInTheStatusBar) {
  // "Introduction" has 12 characters: 12 stars, both from column 5.
  EXPECT_EQ(show({".TI Introduction"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{"    Introduction", "    ************", " "}));
  ASSERT_FALSE(io->status.empty());
  EXPECT_EQ(io->status.back(), "Introduction");
}

TEST_F(TextFormatterTest, LowerCaseDotCommandsWorkLikeUpperCase) {
  EXPECT_EQ(show({".ti Introduction", ".de Options", ".pr"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{"    Introduction", "    ************", " ", "Options", "-------", " "}));
}

struct DotCase {
  const char* line;
  Lines expected;
};

// One dot command on its own; a blank line is one blank.
const DotCase DOT_CASES[] = {
    {".PR", {" "}},
    {".S", {" "}},
    {".SP", {" "}},
    {".AS", {" "}},
    {".FI", {" "}},
    {".PA", {" "}},
    {".P", {" "}},
    {".PC", {" "}},
    {".PC 3", {" "}},
    {".PC abc", {}},  // a bad number drops the command
    {".EL x = 1", {" ", "    x = 1", " "}},
    {".ED LIST A", {" ", "    >LIST A", " "}},
    {".DE", {}},
    {".TI", {" "}},
    {".H1 Heading", {"Heading", " "}},
    {".SE", {}},
    {".XY unknown", {}},
    {".", {}},
};

TEST_F(TextFormatterTest, DotCommandsWriteTheirLines) {
  for (const DotCase& c : DOT_CASES) {
    io->output.clear();
    EXPECT_EQ(show({c.line}, FORMAT_ONE_SECTION), 0) << c.line;
    EXPECT_EQ(io->output, c.expected) << c.line;
  }
}

TEST_F(TextFormatterTest, BulletedListMarksTheFirstLineOfEachItem) {
  Lines file{".LI", "first", "second", "", "third", ".IT", "fourth", ".SP", "fifth", "./L", "after"};
  EXPECT_EQ(show(file, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{" ", " ", " - first", "   second", " - ", "   third", " ", " - fourth", " ",
                               " - fifth", " ", "after"}));
}

TEST_F(TextFormatterTest, OpenListStartsAnItemAfterOneBlank) {
  Lines file{".OP", "Term one", "continued", ".S", "Term two", "./O", "after"};
  EXPECT_EQ(show(file, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{" ", " Term one", "   continued", " ", " Term two", " ", "after"}));
}

TEST_F(TextFormatterTest, HeadingEndsTheListButKeepsItsIndent) {
  Lines file{".UL", "item", ".H2 Next", "text"};
  EXPECT_EQ(show(file, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{" ", " ", " - item", "Next", " ", "   text"}));
}

TEST_F(TextFormatterTest, SeeLinesCollectDocumentsWithTheFileDirectory) {
  EXPECT_EQ(show({".SE Tutorial", ".SS Hidden"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{"   >>> See Tutorial"}));
  ASSERT_EQ(see_also_list.count, 2);
  EXPECT_EQ(see_also_list.entries[1].name.trimmed(), "Tutorial");
  EXPECT_EQ(see_also_list.entries[2].name.trimmed(), "Hidden");
  EXPECT_EQ(see_also_list.entries[1].kind, 'F');
  EXPECT_EQ(see_also_list.entries[1].directory, dir_.string() + "/");
}

TEST_F(TextFormatterTest, StatusColonLineGoesToTheStatusBarOnly) {
  EXPECT_EQ(show({":S Reading the guide", "text"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(io->output, (Lines{"text"}));
  ASSERT_FALSE(io->status.empty());
  EXPECT_EQ(io->status.back(), "Reading the guide");
}

TEST_F(TextFormatterTest, PagingFlagIsOffDuringTheDisplayAndNotLeftOnAfterIt) {
  session_settings.paging_flag = 1;
  EXPECT_EQ(show({":P", "text"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(session_settings.paging_flag, 0);
}

TEST_F(TextFormatterTest, QueuedCommandOfAnInstalledHelpFileRunsWithoutAsking) {
  environment_paths.paths[AREA_HLP] = dir_.string() + "/";
  io->askable = false;
  int before = command_history.queued_count;
  EXPECT_EQ(show({":Q LIST", "text"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(command_history.queued_count, before + 1);
  EXPECT_TRUE(io->prompts.empty());
}

TEST_F(TextFormatterTest, CommandOfAnyOtherFileIsSkippedWhenNobodyCanBeAsked) {
  io->askable = false;
  int before = command_history.queued_count;
  std::string marker = (dir_ / "ran").string();
  EXPECT_EQ(show({":Q LIST", ":X touch " + marker, "text"}, FORMAT_ONE_SECTION), 0);
  EXPECT_EQ(command_history.queued_count, before);
  EXPECT_FALSE(std::filesystem::exists(marker));
  ASSERT_EQ(io->output.size(), 3u);
  EXPECT_EQ(io->output[0].rfind(">>> ", 0), 0u);
  EXPECT_NE(io->output[0].find("LIST"), std::string::npos);
  EXPECT_EQ(io->output[2], "text");
}

TEST_F(TextFormatterTest, CommandOfAnyOtherFileRunsOnlyWhenTheUserSaysYes) {
  std::string yes_marker = (dir_ / "yes").string();
  std::string no_marker = (dir_ / "no").string();
  io->answers = {platform::Answer::no, platform::Answer::yes};
  EXPECT_EQ(show({":X touch " + no_marker, ":X touch " + yes_marker}, FORMAT_ONE_SECTION), 0);
  EXPECT_FALSE(std::filesystem::exists(no_marker));
  EXPECT_TRUE(std::filesystem::exists(yes_marker));
  ASSERT_EQ(io->prompts.size(), 2u);
  EXPECT_NE(io->prompts[0].find("touch " + no_marker), std::string::npos);
}

TEST_F(TextFormatterTest, FullCommandStackEndsTheDisplayWithStatusOne) {
  environment_paths.paths[AREA_HLP] = dir_.string();
  Lines file;
  for (int k = 0; k <= HISTORY_SLOTS; ++k) file.push_back(":Q LIST");
  file.push_back("never shown");
  EXPECT_EQ(show(file, FORMAT_ONE_SECTION), 1);
  EXPECT_EQ(io->messages.back(), "<173> Command stack full.");
  EXPECT_TRUE(io->output.empty());
}

TEST_F(TextFormatterTest, ReadErrorIsReportedAsTextFile) {
  // A file whose reads fail: the unit's descriptor is made a folder's, which cannot be read.
  const std::string file = (dir_ / "t.txt").string();
  std::ofstream(file) << "text\n";
  ASSERT_EQ(open_unit(DOC_UNIT, file, OpenMode::read), 0);
  const int folder = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_GE(dup2(folder, unit_descriptor(DOC_UNIT)), 0);
  close(folder);
  std::string line;
  EXPECT_EQ(format_text_file(DOC_UNIT, WINDOW, "", "", FORMAT_ONE_SECTION, line), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<37> Error on text file");
}

TEST_F(TextFormatterTest, FailedOutputStopsTheDisplayAndLeavesTheUnitOpen) {
  session_switches.current_output_unit = 77;  // no file connected: every write fails
  std::string path = write_file("doc.txt", {"one", "two"});
  ASSERT_EQ(open_unit(DOC_UNIT, path, OpenMode::read), 0);
  std::string line;
  EXPECT_EQ(format_text_file(DOC_UNIT, 20, "", "", FORMAT_ONE_SECTION, line), 1);
  EXPECT_TRUE(unit_is_open(DOC_UNIT));
  EXPECT_EQ(line, "one");
}

}  // namespace
}  // namespace kav
