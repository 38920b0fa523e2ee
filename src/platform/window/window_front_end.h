// The window front end: the main window "KAV" with its status bar, the output window with its
// output text region, message region and input line, and the help window. The command interpreter
// keeps its blocking calls: it runs on a thread of its own, and the back end that this front end
// installs makes each call wait for the window's answer, so that only that thread ever touches the
// shared records. Built only where the windowing kit is at hand (KAV_HAVE_WINDOW).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kav::platform {

// True when the program's start asks for the window front end: the /WINDOW (or -window) switch,
// or standard input that is not a terminal with no file argument and no /BATCH while a display is
// at hand (a start from a desktop launcher).
bool window_front_end_wanted(const std::vector<std::string>& args, bool input_is_terminal,
                             bool display_at_hand);
// True when a display for windows is at hand (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();

// The action of a menu item, run on the interpreter's thread while it waits for an input line;
// true when the action ended the session (Exit), so that no further line is read.
using MenuHandler = std::function<bool(int number)>;

// Runs session on its own thread while the windows serve the platform's calls; returns when
// session has returned. argc/argv are handed to the windowing kit; style holds the letters that
// a window style's name begins with (the first such style is taken; "" keeps the default). The return value
// is 0, or 1 when no window could be shown.
int run_window_front_end(int argc, char** argv, const std::string& style, const MenuHandler& on_menu,
                         const std::function<void()>& session);

}  // namespace kav::platform
