// Start-up seeds and QUIT's refusals.
#include "expressions/macro_state.h"
#include "interpreter/command_loop.h"
#include "interpreter/quit.h"
#include "interpreter/session_start.h"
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

}  // namespace
}  // namespace kav
