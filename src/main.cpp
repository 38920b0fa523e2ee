// The program's entry: the front end starts, runs the interpreter until the session ends and
// settles the session output file; the session's files and scratch directory are settled on the
// way out. The exit status is 1 when the run failed (a batch or /DO= run that aborted, a start-up
// that was stopped, output that could not be written), else 0. Where the program is built with the
// window back end, /WINDOW (or a start with no terminal and nothing to read on standard input
// while a display is named, as from a desktop launcher) runs the session in the window front end,
// whose module is loaded only then; a display it cannot reach leaves the session at the terminal.
#include <cstdio>
#include <string>

#include "interpreter/front_end.h"
#include "interpreter/session_start.h"
#include "interpreter/window_menus.h"
#include "kernel/file_units.h"
#include "platform/system.h"
#include "platform/window/window_front_end.h"

namespace {

#ifdef KAV_HAVE_WINDOW
// The two letters of /U=, which name the window style.
std::string window_style_letters(const std::vector<std::string>& args) {
  std::string letters;
  for (const std::string& w : args) {
    if (w.size() > 3 && (w[0] == '/' || w[0] == '-') && (w[1] == 'U' || w[1] == 'u') && w[2] == '=') {
      letters = w.substr(3, 2);
    }
  }
  return letters;
}
#endif

void run_session() {
  const auto& args = kav::platform::program_arguments();
  kav::platform::StartSetting start = kav::platform::start_setting();
  bool wanted = kav::platform::window_front_end_wanted(args, start);
#ifdef KAV_HAVE_WINDOW
  if (wanted) {
    if (!start.display) {
      std::fputs("No display for the window: the terminal front end starts.\n", stderr);
    } else {
      std::string reason;
      auto session = [] {
        kav::main_program();
        return kav::platform::exit_status();
      };
      switch (kav::platform::run_window_front_end(window_style_letters(args), kav::window_menu_action,
                                                  session, reason)) {
        case kav::platform::WindowStart::ran:
          return;
        case kav::platform::WindowStart::no_display:
          std::fprintf(stderr, "The window cannot reach its display (%s): the terminal front end starts.\n",
                       reason.c_str());
          break;
        case kav::platform::WindowStart::not_loaded:
          std::fprintf(stderr,
                       "The window front end could not be loaded (%s): the terminal front end starts.\n",
                       reason.c_str());
          break;
      }
    }
  }
#else
  // Only the /WINDOW switch itself is answered: a start that merely could have had the window
  // runs at the terminal without a word.
  kav::platform::StartSetting terminal;
  terminal.terminal = true;
  if (wanted && kav::platform::window_front_end_wanted(args, terminal)) {
    std::fputs("This program was built without the window front end.\n", stderr);
  }
#endif
  kav::main_program();
}

}  // namespace

int main(int argc, char** argv) {
  kav::platform::set_program_arguments(argc, argv);
  // --version is answered before any session starts: nothing is read, written or left behind.
  if (kav::program_version_asked(kav::platform::program_arguments())) {
    std::fputs((kav::program_name_and_version() + "\n").c_str(), stdout);
    return 0;
  }
  kav::platform::remove_scratch_directory_on_signals();
  kav::platform::handle_interrupts();
  run_session();
  kav::close_all_units();
  kav::platform::remove_scratch_directory();
  kav::platform::flush_standard_output();
  return kav::platform::exit_status();
}
