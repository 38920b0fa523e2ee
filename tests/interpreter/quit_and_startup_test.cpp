// Start-up seeds and QUIT's refusals.
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/session_start.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "session/quit.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class QuitTest : public testing::SessionTest {};

TEST_F(QuitTest, SeedsFromTheTimeOfDay) {
  // 10:20:30: 10203 is odd and kept; 2030 is even, + 3 = 2033; (10203 + 2033) / 3 = 4078, even, - 1.
  seed_from_time_text("10:20:30");
  EXPECT_EQ(output_line.random_seeds[1], 10203);
  EXPECT_EQ(output_line.random_seeds[2], 2033);
  EXPECT_EQ(output_line.random_seeds[3], 4077);
  seed_from_time_text("xx");
  EXPECT_EQ(output_line.random_seeds[1], 12345);
  EXPECT_EQ(output_line.random_seeds[2], 3233);
}

TEST_F(QuitTest, RefusedInCommandFileAndMacro) {
  macro_execution_state.command_file_mode = 1;
  command_line.text = "QUIT";
  EXPECT_EQ(cmd_quit(0), 1);
  EXPECT_EQ(io->messages.back(), "<27> QUIT/STOP ignored in command file (Use QUIT KAV if intended.)");
  macro_execution_state.command_file_mode = 0;
  macro_execution_state.macro_mode = 1;
  EXPECT_EQ(cmd_quit(0), 1);
  EXPECT_EQ(io->messages.back(), "<27> QUIT/STOP ignored in macro mode.");
  EXPECT_FALSE(program_exit_requested());
  macro_execution_state.macro_mode = 0;
}

// A variable list before the options is read as one: a bad list refuses QUIT and the session goes
// on; a good one (of any form) is accepted.
TEST_F(QuitTest, VariableListBeforeTheOptions) {
  struct Case {
    const char* line;
    const char* message;  // empty: QUIT ends the session
  };
  const Case cases[] = {
      {"QUIT 200", "<2> Variable reference out of range."},
      {"QUIT 5-3", "<3> Empty variable list."},
      {"QUIT 1 2", ""},
      {"QUIT 1 3-5", ""},
      {"STOP +1 KLOG", ""},
  };
  for (const Case& c : cases) {
    io->messages.clear();
    clear_program_exit();
    begin_session();
    command_line.text = c.line;
    EXPECT_EQ(cmd_quit(0), 1) << c.line;
    bool ends = std::string(c.message).empty();
    EXPECT_EQ(program_exit_requested(), ends) << c.line;
    EXPECT_EQ(session_ended(), ends) << c.line;
    if (ends) {
      EXPECT_TRUE(io->messages.empty()) << c.line << ": " << io->messages.front();
    } else {
      ASSERT_FALSE(io->messages.empty()) << c.line;
      EXPECT_EQ(io->messages.back(), c.message) << c.line;
    }
  }
  clear_program_exit();
}

// The protected-WA question: asking for its help asks again, and No after it keeps the session
// (help was once taken as leaving the WA).
TEST_F(QuitTest, HelpAtTheProtectedWaQuestionAsksAgain) {
  session_settings.screen[SCR_INTERACTION] = 0;
  session_switches.switches[SW_WA_PROTECTED] = 1;
  io->answers = {platform::Answer::help, platform::Answer::no};
  clear_program_exit();
  begin_session();
  command_line.text = "QUIT";
  EXPECT_EQ(cmd_quit(0), 1);
  EXPECT_FALSE(program_exit_requested());
  EXPECT_EQ(io->prompts, (std::vector<std::string>{"Leave protected WA", "Leave protected WA"}));
  session_switches.switches[SW_WA_PROTECTED] = 0;
}

}  // namespace
}  // namespace kav
