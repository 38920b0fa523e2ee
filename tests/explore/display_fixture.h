// A session for the exploration displays in batch mode (refused options are not asked again)
// with the widths 129 and 132: variables made from literal values with casids, the univariate
// displays (STEMLEAF, HISTOGRAM, ROOTOGRAM) run through their entry as the interpreter would,
// and the output from a given line on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

class DisplayTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 2;  // batch: refused options are not asked again
    session_settings.screen[SCR_WIDTH] = 129;
    session_settings.screen[SCR_PRINT_WIDTH] = 132;
    clear_case_selection();
  }
  void TearDown() override {
    clear_case_selection();
    reset_command_options();
    SessionTest::TearDown();
  }

  // Variable v with the values, casids made of prefix and the case number, its label when one is
  // given, and its summary.
  static void make_var(int v, const std::vector<float>& values, std::string_view label = {},
                       std::string_view prefix = "A") {
    for (std::size_t c = 1; c <= values.size(); ++c) {
      work_area.x(v, static_cast<int>(c)) = values[c - 1];
      work_area.casids[c] = std::string(prefix) + std::to_string(c);
    }
    set_var_entry(v, static_cast<int>(values.size()), 1, 0, 0);
    if (!label.empty()) work_area.labels[static_cast<std::size_t>(v)] = label;
    update_var_summary(v, 0);
    refresh_wa_summary();
  }

  // Runs the line (keyword, variable list, options) with the univariate display code.
  int run(std::string_view line, int code) {
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return dispatch_univariate_displays(code);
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

  // Runs the line with the boxplot family's selector (1 BOXPLOT .. 5 REEXPRESS) as the
  // interpreter would.
  int run_family_member(std::string_view line, int selector) {
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return dispatch_boxplot_commands(selector);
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
  // Each line ends with status 1 and its message as the last one written.
  void expect_refusals(std::span<const Refusal> refusals, int code) {
    for (const Refusal& r : refusals) {
      EXPECT_EQ(run(r.line, code), 1) << r.line;
      EXPECT_TRUE(message_is(r.message))
          << r.line << ": " << (io->messages.empty() ? "" : io->messages.back());
    }
  }
};

}  // namespace kav::testing
