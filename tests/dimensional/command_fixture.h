// Test helper of the dimensional tests: a session in which command lines run as the interpreter
// runs the lines it reads, and a look for a text among the output and message lines.
#pragma once

#include <string>

#include "interpreter/interpret.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

class CommandTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    io->askable = false;  // a value that is missing is asked for and not answered
  }
  static int run(const std::string& line) {
    command_line.text = line;
    // What the command loop resets before each line it reads.
    interpreter_state.flags[FLAG_RESET_PENDING] = 1;
    interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
    session_switches.help_request() = 0;
    return interpret_command_line();
  }
  bool shown(const std::string& text) const {
    for (const auto& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    for (const auto& l : io->messages)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace kav::testing
