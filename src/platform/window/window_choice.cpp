// Which front end starts. Needs no windowing kit, so that the terminal program can ask it too.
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

}  // namespace

bool window_front_end_wanted(const std::vector<std::string>& args, bool input_is_terminal,
                             bool display_at_hand) {
  bool file_given = false;
  bool batch = false;
  for (const std::string& w : args) {
    if (!is_switch(w)) {
      file_given = true;
      continue;
    }
    std::string name = upper_name(w);
    if (name == "WINDOW") return true;
    if (name == "ARG" || name == "DO") break;  // the rest is argument text
    if (name.compare(0, 3, "BAT") == 0) batch = true;
  }
  return !input_is_terminal && !file_given && !batch && display_at_hand;
}

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* kit = std::getenv("QT_QPA_PLATFORM");  // e.g. offscreen
  auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
  return set(x) || set(wayland) || set(kit);
}

}  // namespace kav::platform
