// The contract between the program and the window back end's module (kav-window.so). The module is
// built on the windowing kit and loaded at run time only when the window front end starts, so that
// a terminal or batch start never loads the kit. Its one entry point, kav_window_module, returns
// the table below. The module names no symbol of the program: what it calls back (the session, the
// menu actions, the installing of its back end) is handed to it in the call, so that it loads
// alike into the release program (the core linked in statically) and into the test build (the core
// a shared library). Program and module are built together from one source tree; the version
// refuses a module left from another build.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace kav::platform {

// The file name of the module, found beside the program (or in ../lib/kav/ from it).
inline constexpr char WINDOW_MODULE_FILE[] = "kav-window.so";
inline constexpr char WINDOW_MODULE_ENTRY[] = "kav_window_module";
inline constexpr int WINDOW_MODULE_VERSION = 3;

// The action of a menu item, run on the interpreter's thread while it waits for an input line;
// true when the action ended the session (Exit), so that no further line is read.
using MenuHandler = std::function<bool(int number)>;
// Installs a back end and returns the previous one (set_backend of the platform layer).
using BackendInstaller = std::unique_ptr<Backend> (*)(std::unique_ptr<Backend>);
// Ends the program when the windowing kit has lost its display (the X server went away), as an
// ending signal does; it does not return. Called on the window's thread, once the interpreter has
// stopped at its next call into the window (or after a few seconds, when a long computation makes
// none).
using DisplayLostHandler = void (*)();

struct WindowModule {
  int version;
  // Runs session on its own thread while the windows serve the platform's calls (the window's back
  // end installed through install for that time); when session has returned, the windows close
  // and run returns what session returned (the program's exit status). style holds the letters
  // that a window style's name begins with (the first such style is taken; "" keeps the default).
  // The windowing kit's application object is made for the run unless one exists already. When the
  // kit loses its display during the run, display_lost ends the program instead of the kit.
  int (*run)(const std::string& style, const MenuHandler& on_menu, const std::function<int()>& session,
             BackendInstaller install, DisplayLostHandler display_lost);
  // True when the windowing kit can start on the display the environment names; false with the
  // kit's reason in one line when it cannot (no server, an unknown platform), so that the program
  // can run at the terminal instead of being ended by the kit. Tried in a child process.
  bool (*display_reachable)(std::string& reason);
};

}  // namespace kav::platform

extern "C" const kav::platform::WindowModule* kav_window_module();
