// Test helper of the dimensional tests: a session in which command lines run as the interpreter
// runs them, and a look for a text among the output and message lines.
#pragma once

#include <string>

#include "interpreter/interpret.h"
#include "records/command_state.h"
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
