// Extended command help by help level and mode, the built-in syntax lines and the command context.
#include "kernel/help_display.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "interpreter/command_loop.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Checks which help lines a command prints for a given help setting, and when the command's own
// text is echoed. The fixture writes a help file with two sections, points the help area at it and
// raises the help request; each test then picks a setting and compares the captured output. In the
// setting, the units digit is the mode and the tens digit the level, so 32 is level 3, mode 2.
constexpr std::array<std::string_view, 2> SYNTAX{"BOXPLOT vlist [options]", " options: FENCES"};

class HelpDisplayTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // One directory per test process: ctest runs the cases of this fixture side by side.
    area_ = std::filesystem::path(::testing::TempDir()) / ("kav_help_area_" + std::to_string(::getpid()));
    std::filesystem::create_directories(area_);
    std::ofstream(area_ / "BOXP.HLP") << ".$I\nbeginner text\n.$A\nadvanced text\n";
    environment_paths.paths[AREA_HLP] = area_.string() + "/";
    command_line.help_word = "BOXP";
    session_switches.help_request() = 1;
  }
  void TearDown() override {
    std::filesystem::remove_all(area_);
    SessionTest::TearDown();
  }
  std::filesystem::path area_;
};

TEST_F(HelpDisplayTest, ModeZeroShowsOnlyTheBuiltInLines) {
  session_settings.help_settings = 10;
  // Mode 0 leaves the file unread for display and returns 0, so the built-in lines are still
  // printed below.
  EXPECT_EQ(show_command_help(), 0);
  EXPECT_TRUE(io->output.empty());
  EXPECT_EQ(answer_help_request(SYNTAX), 1);
  ASSERT_EQ(io->output.size(), 2u);
  EXPECT_EQ(io->output[0], "BOXPLOT vlist [options]");
  EXPECT_EQ(io->output[1], " options: FENCES");
}

TEST_F(HelpDisplayTest, ModeOneReplacesTheBuiltInLines) {
  session_settings.help_settings = 11;  // level 1: the advanced section
  EXPECT_EQ(answer_help_request(SYNTAX), 1);
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "advanced text");
}

TEST_F(HelpDisplayTest, ModeTwoShowsBoth) {
  session_settings.help_settings = 32;  // other levels: the beginner section
  EXPECT_EQ(answer_help_request(SYNTAX), 1);
  // One line from the file, then the two built-in ones.
  ASSERT_EQ(io->output.size(), 3u);
  EXPECT_EQ(io->output[0], "beginner text");
  EXPECT_EQ(io->output[1], "BOXPLOT vlist [options]");
}

TEST_F(HelpDisplayTest, MissingHelpFileIsNoError) {
  session_settings.help_settings = 11;
  // The fixture wrote no file for this word.
  command_line.help_word = "XTAB";
  EXPECT_EQ(show_command_help(), 0);
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(HelpDisplayTest, CommandContext) {
  command_line.text = "BOXPLOT 1 FENCES";
  // Starts at 5 so that the 0 below shows the flag is cleared even when nothing is printed.
  int flag = 5;
  show_command_context(1, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(io->output.empty());  // help was requested
  session_switches.help_request() = 0;
  show_command_context(1, flag);
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "[BOXPLOT 1 FENCES]");
  // With 80 nothing is added, so the count stays at 1.
  show_command_context(80, flag);
  EXPECT_EQ(io->output.size(), 1u);
}

}  // namespace
}  // namespace kav
