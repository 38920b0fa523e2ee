/*
 * Reads digits out of one packed constant, and launches commands either as words split here or
 * through the shell.
 */
#include "kernel/programs.h"

#include <string>
#include <vector>

#include "platform/system.h"
#include "records/text.h"

namespace kav {

namespace {

constexpr int PLATFORM_CAPABILITIES = 113111;

}  // namespace

int system_capability(int n) {
  int v = PLATFORM_CAPABILITIES;
  // n = 4 divides three times, 113111 to 113, giving 3; n past 6 gives 0.
  for (int k = 1; k < n; ++k) v /= 10;
  return v % 10;
}

void start_program(int mode, std::string_view command, int& failed) {
  failed = 0;
  std::string c(trimmed(command));
  if (mode == 1) {
    std::vector<std::string> words;
    std::size_t p = 0;
    while (p < c.size()) {
      while (p < c.size() && c[p] == ' ') ++p;
      // Only blanks split words; quotes stay in them as ordinary characters.
      std::size_t q = c.find(' ', p);
      if (q == std::string::npos) q = c.size();
      if (q > p) words.push_back(c.substr(p, q - p));
      p = q;
    }
    failed = platform::start_process(words, false) < 0 ? 1 : 0;
    return;
  }
  if (mode == -1) {
    // The shell returns at once, so failed stays 0 however the command ends.
    platform::run_shell_command(c + " &");
    return;
  }
  failed = platform::run_shell_command(c) < 0 ? 1 : 0;
}

}  // namespace kav
