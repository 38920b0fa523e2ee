// Loading the window module. Only the program's own directory is looked in, by absolute path:
// beside the program (the build tree) and ../lib/kav/ from it (the installed layout). The module
// stays loaded to the end of the process (the windowing kit keeps state that must not be unloaded).
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_open.h"
#include "platform/system.h"
#include "platform/window/shared_object_check.h"
#include "platform/window/window_front_end.h"

namespace kav::platform {
namespace {

// The places where the module may be, first to last.
std::vector<std::string> module_candidates() {
  std::string program = program_path();
  std::size_t slash = program.rfind('/');
  if (program.empty() || program[0] != '/' || slash == std::string::npos) return {};
  std::string dir = program.substr(0, slash + 1);
  return {dir + WINDOW_MODULE_FILE, dir + "../lib/kav/" + WINDOW_MODULE_FILE};
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The loaded module's table; null with the reason when it cannot be had.
const WindowModule* load_window_module(std::string& reason) {
  std::vector<std::string> candidates = module_candidates();
  if (candidates.empty()) {
    reason = "the program's own path is not known";
    return nullptr;
  }
  // The first place that holds a file is the one loaded; when none does, the loader's reason for
  // the first place is given.
  std::string path = candidates.front();
  for (const std::string& c : candidates) {
    if (file_exists(c)) {
      path = c;
      break;
    }
  }
  // The module is read once, through the file layer; the loader would map a file cut short past
  // its end (SIGBUS): its headers are looked at first, and the bytes looked at are those loaded.
  std::string image;
  if (int error = platform::read_file_content(path, image); error != 0) {
    std::string_view status = file_open_status_text(error);
    reason = path + ": " + (status.empty() ? std::string(std::strerror(error)) : std::string(status));
    return nullptr;
  }
  if (std::string problem = shared_object_problem(image); !problem.empty()) {
    reason = path + ": " + problem;
    return nullptr;
  }
  void* handle = load_shared_object(image, path, reason);
  if (handle == nullptr) return nullptr;
  using Entry = const WindowModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, WINDOW_MODULE_ENTRY));
  const WindowModule* module = entry != nullptr ? entry() : nullptr;
  if (module == nullptr || module->version != WINDOW_MODULE_VERSION || module->run == nullptr ||
      module->display_reachable == nullptr) {
    reason = path + ": not the window module of this program";
    return nullptr;
  }
  return module;
}

// The display of the window went away: the session ends as on a hang-up of its terminal, through
// the routine of the ending signals (the temporaries and the scratch directory removed, the session
// output file kept as it stands), after one line on standard error.
[[noreturn]] void end_on_lost_display() {
  static constexpr char LINE[] = "The window lost its display: KAV ends.\n";
  ssize_t written = write(STDERR_FILENO, LINE, sizeof LINE - 1);
  static_cast<void>(written);
  end_program_on_signal(SIGHUP);
}

}  // namespace

WindowStart run_window_front_end(const std::string& style, const MenuHandler& on_menu,
                                 const std::function<int()>& session, std::string& reason) {
  const WindowModule* module = load_window_module(reason);
  if (module == nullptr) return WindowStart::not_loaded;
  if (!module->display_reachable(reason)) return WindowStart::no_display;
  module->run(style, on_menu, session, &set_backend, &end_on_lost_display);
  return WindowStart::ran;
}

}  // namespace kav::platform
