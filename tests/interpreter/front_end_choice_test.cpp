// Which front end the program's start chooses, and what the start finds around it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/window/window_front_end.h"

namespace kav {
namespace {

struct Choice {
  std::vector<std::string> args;
  bool terminal;  // standard input, output or error is a terminal
  bool input;     // standard input has something to read (a pipe, a file)
  bool display;   // a display is named
  bool window;    // the window front end is wanted
};

TEST(FrontEndChoiceTest, TheWindowOnlyForWindowOrALauncherStart) {
  const Choice table[] = {
      // /WINDOW wins over every setting, in either form and case.
      {{"/WINDOW"}, true, true, false, true},
      {{"-window"}, true, false, true, true},
      {{"/Window", "jobs.cmd"}, false, true, true, true},
      {{"/WINDOW", "/DO=LIST"}, false, true, true, true},
      {{"/WINDOW", "/BATCH", "jobs.cmd"}, false, true, true, true},
      // A start from a desktop launcher: no terminal, nothing to read.
      {{}, false, false, true, true},
      {{"/NOPROF"}, false, false, true, true},  // other switches do not matter
      {{}, false, false, false, false},         // without a display
      // A terminal anywhere, or anything to read on standard input, keeps the terminal.
      {{}, true, false, true, false},
      {{}, true, true, true, false},
      {{}, false, true, true, false},  // piped or redirected input
      // A file, /BATCH, /DO= and a call for help stay at the terminal even from a launcher.
      {{"jobs.cmd"}, false, false, true, false},
      {{"/home/u/jobs.cmd"}, false, false, true, false},  // a path is a file, not a switch
      {{"/BATCH"}, false, false, true, false},
      {{"/bat"}, false, false, true, false},
      {{"/DO=CALC 2+3"}, false, false, true, false},
      {{"/do=QUIT"}, false, false, true, false},
      {{"--help"}, false, false, true, false},
      {{"/HELP"}, false, false, true, false},
      {{"-h"}, false, false, true, false},
      {{"?"}, false, false, true, false},
      // /WINDOW as argument text of /DO= or /ARG, or a longer word, is not the switch.
      {{"/DO=LIST", "/WINDOW"}, true, true, true, false},
      {{"/ARG", "/WINDOW"}, true, true, true, false},
      {{"/WINDOWS"}, true, true, true, false},
  };
  for (const Choice& c : table) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    platform::StartSetting start;
    start.terminal = c.terminal;
    start.input_to_read = c.input;
    start.display = c.display;
    EXPECT_EQ(platform::window_front_end_wanted(c.args, start), c.window)
        << shown << "terminal=" << c.terminal << " input=" << c.input << " display=" << c.display;
  }
}

// Standard input on the null device or closed has nothing to read; a pipe or a file has, even
// when empty.
TEST(FrontEndChoiceTest, NothingToReadIsTheNullDeviceOrAClosedInput) {
  int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  auto input_on = [](int fd) {
    dup2(fd, STDIN_FILENO);
    close(fd);
    return platform::start_setting().input_to_read;
  };
  EXPECT_FALSE(input_on(open("/dev/null", O_RDONLY)));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_TRUE(input_on(fds[0]));
  close(fds[1]);
  char name[] = "/tmp/kav-choice-XXXXXX";
  int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  EXPECT_TRUE(input_on(file));
  close(STDIN_FILENO);
  EXPECT_FALSE(platform::start_setting().input_to_read);
  dup2(saved, STDIN_FILENO);
  close(saved);
}

}  // namespace
}  // namespace kav
