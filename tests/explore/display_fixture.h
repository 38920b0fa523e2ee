// A session for the exploration displays (see support/command_fixture.h), with runners that enter
// the univariate displays (STEMLEAF, HISTOGRAM, ROOTOGRAM) and the boxplot family as the
// interpreter would.
#pragma once

#include <span>
#include <string_view>

#include "explore/explore_commands.h"
#include "support/command_fixture.h"

namespace kav::testing {

class DisplayTest : public AnalysisCommandTest {
 protected:
  using AnalysisCommandTest::run;

  // Runs the line (keyword, variable list, options) with the univariate display code.
  int run(std::string_view line, int code) {
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return dispatch_univariate_displays(code);
  }

  // Runs the line with the boxplot family's selector (1 BOXPLOT .. 5 REEXPRESS) as the
  // interpreter would.
  int run_family_member(std::string_view line, int selector) {
    parse_command(line);
    io->output.clear();
    io->messages.clear();
    return dispatch_boxplot_commands(selector);
  }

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
