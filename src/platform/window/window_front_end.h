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

// True when the program's start asks for the window front end: the /WINDOW (or -window) switch,
// or standard input that is not a terminal with no file argument and no /BATCH while a display is
// at hand (a start from a desktop launcher).
bool window_front_end_wanted(const std::vector<std::string>& args, bool input_is_terminal,
                             bool display_at_hand);
// True when a display for windows is at hand (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();

// Loads the window module from beside the program (by its absolute path, never from a search
// path) and runs session in the window front end as WindowModule::run does; true when it ran.
// false, with the loader's reason in reason, when the module or the kit could not be loaded; the
// session has then not run.
bool run_window_front_end(const std::string& style, const MenuHandler& on_menu,
                          const std::function<int()>& session, std::string& reason);

}  // namespace kav::platform
