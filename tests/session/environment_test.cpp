#include "session/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "interpreter/command_loop.h"
#include "kernel/options.h"
#include "language/parser.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class EnvironmentTest : public testing::SessionTest {
 protected:
  int run(const std::string& line) {
    command_line.text = line;
    reset_command_options();
    int position = 1;
    int end = 0;
    next_token(command_line.text.view(), position, end);
    if (end == 0 && parse_command_tail(position, end) != 0) return -1;
    return cmd_environment();
  }
  static std::string queued(int k) {
    return std::string(
        command_history.lines[static_cast<std::size_t>((command_history.history_index + k) % HISTORY_SLOTS)]
            .trimmed());
  }
};

TEST_F(EnvironmentTest, RequiresAnOption) {
  EXPECT_EQ(run("ENVIRONMENT"), 1);
  EXPECT_EQ(io->messages.back(), "<5> ENVIRONMENT requires an option.");
  EXPECT_EQ(command_history.queued_count, 0);
}

TEST_F(EnvironmentTest, RestartQueuesQuitAndRestart) {
  EXPECT_EQ(run("ENVIRONMENT RESTART"), 0);
  ASSERT_EQ(command_history.queued_count, 2);
  EXPECT_EQ(queued(1), "QUIT NWWW");
  EXPECT_EQ(queued(2), "ENV NWWW \".\"");
}

TEST_F(EnvironmentTest, MissingProfileChangesNothing) {
  EXPECT_EQ(run("ENVIRONMENT \"/nonexistent/profile.kav\""), 0);
  EXPECT_EQ(io->output.back(), "No such profile:/nonexistent/profile.kav");
  EXPECT_EQ(command_history.queued_count, 0);
}

TEST_F(EnvironmentTest, RefusedInBatchAndCommandFiles) {
  session_settings.screen[SCR_INTERACTION] = 2;
  EXPECT_EQ(run("ENVIRONMENT RESTART"), 1);
  session_settings.screen[SCR_INTERACTION] = 0;
  macro_execution_state.command_file_mode = 1;
  EXPECT_EQ(run("ENVIRONMENT RESTART"), 1);
  macro_execution_state.command_file_mode = 0;
  EXPECT_EQ(command_history.queued_count, 0);
}

TEST_F(EnvironmentTest, RestartLineItselfIsRefusedInBatch) {
  session_settings.screen[SCR_INTERACTION] = 2;
  session_settings.switch_words[1] = "OFF";
  EXPECT_EQ(run("ENV NWWW \".\""), 1);
  EXPECT_EQ(io->messages.back(), "<5> ENVIRONMENT is not possible in batch mode or in a command file.");
  EXPECT_TRUE(session_settings.switch_words[1] == "OFF");  // no new session
}

TEST_F(EnvironmentTest, RestartLineStartsTheSessionAgain) {
  session_settings.switch_words[1] = "OFF";
  EXPECT_EQ(run("ENV NWWW \".\""), 0);
  EXPECT_TRUE(session_settings.switch_words[1] == "ON");
}

}  // namespace
}  // namespace kav
