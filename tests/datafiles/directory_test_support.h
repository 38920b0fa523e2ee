// What the tests of the directory commands share: running a command line with files limited in
// size, so that writes fail part way.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "interpreter/interpret.h"
#include "records/command_state.h"

namespace kav::testing {

// Runs line as the interpreter does, with every file written limited to limit bytes.
inline int run_with_file_size_limit(const std::string& line, rlim_t limit) {
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = limit;
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  command_line.text = line;
  int status = interpret_command_line();
  setrlimit(RLIMIT_FSIZE, &saved);
  return status;
}

}  // namespace kav::testing
