// A session for the univariate displays (STEMLEAF, HISTOGRAM, ROOTOGRAM): variables made from
// literal values with casids, commands run through the family entry as the interpreter would,
// and the output from the caption line on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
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

  // Variable v with the values, casids made of prefix and the case number, and its summary.
  static void make_var(int v, const std::vector<float>& values, std::string_view prefix = "A") {
    for (std::size_t c = 1; c <= values.size(); ++c) {
      work_area.x(v, static_cast<int>(c)) = values[c - 1];
      work_area.casids[c] = std::string(prefix) + std::to_string(c);
    }
    set_var_entry(v, static_cast<int>(values.size()), 1, 0, 0);
    update_var_summary(v, 0);
    refresh_wa_summary();
  }

  // Runs the line (keyword, variable list, options) with the univariate display code.
  int run(std::string_view line, int code) {
    command_line.text = line;
    command_line.help_word = line.substr(0, 4);
    reset_command_options();
    int position = 1;
    int end = 0;
    next_token(command_line.text.view(), position, end);
    if (end == 0 && starts_number(command_line.text.at(static_cast<std::size_t>(position))))
      parse_variable_list(0, position, end);
    if (end == 0) parse_command_tail(position, end);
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

  bool message_is(std::string_view text) const {
    return !io->messages.empty() && io->messages.back() == text;
  }
};

}  // namespace kav::testing
