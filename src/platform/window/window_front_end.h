// The window front end: the main window "KAV" with its status bar, the output window with its
// output text region, message region and input line, and the help window. The command interpreter
// keeps its blocking calls: it runs on a thread of its own, and the back end that this front end
// installs makes each call wait for the window's answer, so that only that thread ever touches the
// shared records. The windows live in a module of their own (window_module.h), loaded only when
// this front end starts; what is declared here needs no windowing kit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/window_module.h"

namespace kav::platform {

// What the start of the program finds around it.
struct StartSetting {
  bool terminal = false;       // standard input, output or error is a terminal
  bool input_to_read = false;  // standard input is open on something other than the null device
  bool display = false;        // a display for windows is named (display_available)
};
// The setting of this process.
StartSetting start_setting();

// True when the program's start asks for the window front end: the /WINDOW (or -window) switch
// before any /DO= or /ARG; or, with no file argument, /BATCH, /DO= or call for help, a start with
// no terminal and nothing to read on standard input while a display is named (a desktop
// launcher). Piped or redirected input, /DO=, --help and batch runs stay at the terminal.
bool window_front_end_wanted(const std::vector<std::string>& args, const StartSetting& start);
// True when a display for windows is named (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set);
// whether it can be reached is the window module's to find out.
bool display_available();

// How a start of the window front end went.
enum class WindowStart {
  ran,         // the session ran in the window
  not_loaded,  // the module or the kit could not be loaded
  no_display,  // the kit cannot reach the display
};
// Loads the window module from beside the program (by its absolute path, never from a search
// path, and only once its ELF headers show it whole), tests the display and runs session in the
// window front end as WindowModule::run does. Unless it ran, reason holds why in a few words and
// the session has not run.
WindowStart run_window_front_end(const std::string& style, const MenuHandler& on_menu,
                                 const std::function<int()>& session, std::string& reason);

}  // namespace kav::platform
