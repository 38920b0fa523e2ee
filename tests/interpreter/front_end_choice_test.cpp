// Which front end the program's start chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window_front_end.h"

namespace kav {
namespace {

struct Choice {
  std::vector<std::string> args;
  bool terminal;  // standard input is a terminal
  bool display;   // a display is at hand
  bool window;    // the window front end is wanted
};

TEST(FrontEndChoiceTest, WindowSwitchOrADesktopStartWithoutFileOrBatch) {
  const Choice table[] = {
      {{"/WINDOW"}, true, false, true},  // the switch wins even at a terminal
      {{"-window"}, true, true, true},   // in either form and case
      {{"/Window", "jobs.cmd"}, true, true, true},
      {{}, false, true, true},             // started from a desktop launcher
      {{}, false, false, false},           // piped input without a display
      {{}, true, true, false},             // typed at a terminal
      {{"jobs.cmd"}, false, true, false},  // a file argument
      {{"/BATCH"}, false, true, false},    // batch mode
      {{"/bat"}, false, true, false},
      {{"/NOPROF"}, false, true, true},              // other switches do not matter
      {{"/home/u/jobs.cmd"}, false, true, false},    // a path is a file, not a switch
      {{"/DO=LIST", "/WINDOW"}, true, true, false},  // argument text of /DO=
      {{"/ARG", "/WINDOW"}, true, true, false},
      {{"/WINDOWS"}, true, true, false},
  };
  for (const Choice& c : table) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(platform::window_front_end_wanted(c.args, c.terminal, c.display), c.window)
        << shown << "terminal=" << c.terminal << " display=" << c.display;
  }
}

}  // namespace
}  // namespace kav
