// Which front end starts. Needs no windowing kit, so that the terminal program can ask it too.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/window_front_end.h"

namespace kav::platform {
namespace {

std::string upper_name(const std::string& word) {
  std::string name;
  for (std::size_t k = 1; k < word.size() && word[k] != '='; ++k) {
    char c = word[k];
    name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return name;
}

bool is_switch(const std::string& word) {
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return false;
  return upper_name(word).find('/') == std::string::npos;
}

// fd is closed, or open on the null device: reading it gives nothing.
bool nothing_to_read(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno == EBADF;
  if (!S_ISCHR(st.st_mode)) return false;
  struct stat null {};
  return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == st.st_rdev;
}

}  // namespace

bool window_front_end_wanted(const std::vector<std::string>& args, const StartSetting& start) {
  bool stays_at_terminal = false;  // a file (or "?"), /BATCH or a call for help
  for (const std::string& w : args) {
    if (!is_switch(w)) {
      stays_at_terminal = true;
      continue;
    }
    std::string name = upper_name(w);
    if (name == "WINDOW") return true;
    if (name == "ARG") break;  // the rest is argument text
    if (name == "DO") return false;
    if (name.compare(0, 3, "BAT") == 0 || name == "?" || name[0] == 'H' || name == "-HELP")
      stays_at_terminal = true;
  }
  return !stays_at_terminal && !start.terminal && !start.input_to_read && start.display;
}

StartSetting start_setting() {
  StartSetting s;
  s.terminal = isatty(STDIN_FILENO) != 0 || isatty(STDOUT_FILENO) != 0 || isatty(STDERR_FILENO) != 0;
  s.input_to_read = !nothing_to_read(STDIN_FILENO);
  s.display = display_available();
  return s;
}

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* kit = std::getenv("QT_QPA_PLATFORM");  // e.g. offscreen
  auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  return set(x) || set(wayland) || set(kit);
}

}  // namespace kav::platform
