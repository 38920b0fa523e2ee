// A session for the commands of the analysis families: batch interaction (a refused option is not
// asked again), widths 129 and 132, variables made from value lists with casids A1, A2, ... and
// their directory summaries, a runner that parses a command line as the interpreter does, a print
// file of its own, and the output from or after a given line.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

class AnalysisCommandTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 2;  // batch: refused options are not asked again
    session_settings.screen[SCR_WIDTH] = 129;
    session_settings.screen[SCR_PRINT_WIDTH] = 132;
    clear_case_selection();
  }
  void TearDown() override {
    if (!print_path_.empty()) {
      close_unit(PRINT_UNIT);
      std::filesystem::remove(print_path_);
    }
    clear_case_selection();
    reset_command_options();
    SessionTest::TearDown();
  }

  // Variable v with the values, casids made of prefix and the case number, its label when one is
  // given, and its summary.
  static void make_var(int v, const std::vector<float>& values, std::string_view label = {},
                       std::string_view prefix = "A") {
    for (std::size_t c = 1; c <= values.size(); ++c) {
      writable_work_area().x(v, static_cast<int>(c)) = values[c - 1];
      writable_work_area().casids[c] = std::string(prefix) + std::to_string(c);
    }
    set_var_entry(v, static_cast<int>(values.size()), 1, 0, 0);
    if (!label.empty()) writable_work_area().labels[static_cast<std::size_t>(v)] = label;
    update_var_summary(v, 0);
    refresh_wa_summary();
  }

  // Parses line (keyword, variable list, options) as the interpreter does, clears the captured
  // output and runs command.
  template <typename Command>
  int run(std::string_view line, Command command) {
    interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
    interpreter_state.display_on() = 1;
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return command();
  }

  // The output from the line that starts with caption on.
  std::vector<std::string> from(std::string_view caption) const {
    std::vector<std::string> lines;
    bool on = false;
    for (const std::string& line : io->output) {
      on = on || line.rfind(caption, 0) == 0;
      if (on) lines.push_back(line);
    }
    return lines;
  }

  // The output lines that follow the first line starting with head (none when there is none).
  std::vector<std::string> after(std::string_view head) const {
    std::vector<std::string> lines;
    bool on = false;
    for (const std::string& line : io->output) {
      if (on) lines.push_back(line);
      on = on || line.rfind(head, 0) == 0;
    }
    return lines;
  }

  // Whether an output line or a message is exactly text.
  bool seen(std::string_view text) const {
    for (const std::string& line : io->output)
      if (line == text) return true;
    for (const std::string& line : io->messages)
      if (line == text) return true;
    return false;
  }

  bool message_is(std::string_view text) const {
    return !io->messages.empty() && io->messages.back() == text;
  }

  // A line that the command refuses, and its message.
  struct Refusal {
    const char* line;
    const char* message;
  };

  // Opens a print file on a unit of its own and makes it the active print output; print_file()
  // reads back what was written (one blank column before each line).
  void open_print_file() {
    print_path_ =
        std::filesystem::temp_directory_path() / ("kav_explore_" + std::to_string(::getpid()) + ".prt");
    ASSERT_EQ(open_unit(PRINT_UNIT, print_path_.string(), OpenMode::replace), 0);
    session_switches.print_file_open = 1;
    session_switches.switches[SW_PRINT_FILE_ACTIVE] = 1;
    session_switches.print_output_unit = PRINT_UNIT;
  }
  std::vector<std::string> print_file() const {
    close_unit(PRINT_UNIT);
    std::ifstream in(print_path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  static constexpr int PRINT_UNIT = 10;
  std::filesystem::path print_path_;
};

}  // namespace kav::testing
