// A fresh session for unit tests: start values applied, the work area reset, and a scripted
// platform back end that captures the output text region, the message region and the status bar.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/session_records.h"
#include "interpreter/session_start.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "platform/scripted.h"
#include "workarea/reset.h"

namespace kav::testing {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<platform::ScriptedBackend>();
    io = backend.get();
    previous_ = platform::set_backend(std::move(backend));
    // Back to the stored values, so that no test sees what an earlier one changed.
    session_switches = SessionSwitches{};
    session_settings = SessionSettings{};
    file_units = FileUnits{};
    environment_paths = EnvironmentPaths{};
    special_characters = SpecialCharacters{};
    string_variables = StringVariables{};
    viewer_programs = ViewerPrograms{};
    command_line = CommandLine{};
    command_history = CommandHistory{};
    interpreter_state = InterpreterState{};
    work_area.values.fill(0.0f);
    work_area.directory = VariableDirectory{};
    init_character_tables(character_tables);
    apply_start_values();
    reset_work_area(1, 1, 1);
  }
  void TearDown() override { platform::set_backend(std::move(previous_)); }

  // The composed output line up to the column before next_column.
  static std::string pending_line() {
    int n = output_line.next_column - 1;
    return n <= 0 ? std::string()
                  : std::string(output_line.line_text.columns(1, static_cast<std::size_t>(n)));
  }

  platform::ScriptedBackend* io = nullptr;

 private:
  std::unique_ptr<platform::Backend> previous_;
};

}  // namespace kav::testing
