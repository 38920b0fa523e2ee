// Every prompt the sources ask (the list in prompt_table.txt, which batch/prompt_table.sh keeps
// equal to the prompts passed to the prompt routines) keeps the answer rules: an over-long answer
// is refused with its limit named and asked again at the keyboard, a refused answer fails the
// command where nobody can answer again, tabs outside quotes are blanks, Ctrl-D at a terminal
// cancels the prompt (the session goes on), and the end of a job's input cancels it once: asked
// again, the run ends with the prompt named.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/prompts.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

struct RunEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void end_by_throwing(std::string_view line) {
  throw RunEnded(std::string(line));
}

// The prompts of the table, with the C++ escapes of the source spelling taken out.
std::vector<std::string> table_prompts() {
  std::ifstream in(std::string(KAV_SOURCE_DIR) + "/tests/kernel/prompt_table.txt");
  std::vector<std::string> prompts;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i)
      text += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
    prompts.push_back(text);
  }
  return prompts;
}

class PromptTableTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 0;
    set_run_ender(end_by_throwing);
  }
};

TEST_F(PromptTableTest, TheTableHoldsThePromptsOfTheSources) {
  // The list itself is checked against the sources by batch/prompt_table.sh; here it must be read.
  EXPECT_GT(table_prompts().size(), 80u);
}

TEST_F(PromptTableTest, EveryPromptRefusesAnOverLongAnswerAndBlanksTabs) {
  for (const std::string& prompt : table_prompts()) {
    io->input = {std::string(LINE_LENGTH, 'x') + "y", "a\tb \"c\td\""};
    io->messages.clear();
    std::string answer;
    ASSERT_EQ(prompt_input(prompt, answer, LINE_LENGTH), 0) << prompt;
    EXPECT_EQ(answer, "a b \"c\td\"") << prompt;
    ASSERT_EQ(io->messages.size(), 1u) << prompt;
    EXPECT_EQ(io->messages[0], "<22> Input line too long: text in column 81 (80 bytes at most).") << prompt;
    EXPECT_FALSE(take_refused_answer()) << prompt;
  }
}

TEST_F(PromptTableTest, EveryPromptFailsTheCommandOnAnOverLongAnswerOfAJob) {
  const std::string file = ::testing::TempDir() + "prompt_table_job.kav";
  for (const std::string& prompt : table_prompts()) {
    std::ofstream(file) << std::string(LINE_LENGTH + 1, 'x') << "\nnext\n";
    ASSERT_EQ(open_unit(41, file, OpenMode::read), 0);
    file_units[UE_COMMAND_INPUT] = 41;
    std::string answer;
    EXPECT_EQ(prompt_input(prompt, answer, LINE_LENGTH), 1) << prompt;
    EXPECT_TRUE(take_refused_answer()) << prompt;
    close_unit(41);
    file_units[UE_COMMAND_INPUT] = session_switches.command_input_unit;
  }
}

TEST_F(PromptTableTest, CtrlDAtATerminalCancelsEveryPromptAndTheSessionGoesOn) {
  for (const std::string& prompt : table_prompts()) {
    io->input.clear();
    io->askable = true;  // a terminal: the end typed there only cancels
    std::string answer;
    EXPECT_EQ(prompt_input(prompt, answer, LINE_LENGTH), 1) << prompt;
    EXPECT_EQ(prompt_input(prompt, answer, LINE_LENGTH), 1) << prompt;  // asked again: no end of the run
  }
}

TEST_F(PromptTableTest, EveryPromptAskedAgainAfterTheEndOfTheInputEndsTheRun) {
  for (const std::string& prompt : table_prompts()) {
    reset_input_end();
    io->input.clear();
    io->askable = false;  // piped input that has ended
    std::string answer;
    EXPECT_EQ(prompt_input(prompt, answer, LINE_LENGTH), 1) << prompt;
    std::string shown = prompt.substr(std::min(prompt.find_first_not_of('*'), prompt.size()));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    try {
      prompt_input(prompt, answer, LINE_LENGTH);
      ADD_FAILURE() << prompt << ": asked again after the end of the input";
    } catch (const RunEnded& e) {
      EXPECT_EQ(std::string(e.what()), input_end_line(shown, false)) << prompt;
    }
  }
}

// A job file's end: the same rule on the route of a batch job (the prompt reads a record).
TEST_F(PromptTableTest, TheEndOfAJobFileEndsTheRunAtTheSecondRequest) {
  const std::string file = ::testing::TempDir() + "prompt_table_end.kav";
  std::ofstream(file) << "";
  ASSERT_EQ(open_unit(41, file, OpenMode::read), 0);
  file_units[UE_COMMAND_INPUT] = 41;
  std::string answer;
  EXPECT_EQ(prompt_input("*Ready (Y/N)", answer, LINE_LENGTH), 1);
  EXPECT_THROW(prompt_input("*Ready (Y/N)", answer, LINE_LENGTH), RunEnded);
  close_unit(41);
  file_units[UE_COMMAND_INPUT] = session_switches.command_input_unit;
}

// Different prompts one after the other (a cancel leading to the next question) take the end,
// up to a bound; the same prompt asked again ends the run at once.
TEST_F(PromptTableTest, AChainOfPromptsTakesTheEndUpToABound) {
  io->input.clear();
  io->askable = false;
  std::string answer;
  int taken = 0;
  try {
    for (int k = 0; k < 20; ++k) {
      prompt_input("*question " + std::to_string(k) + ":", answer, LINE_LENGTH);
      ++taken;
    }
  } catch (const RunEnded& e) {
    EXPECT_EQ(std::string(e.what()), input_end_line("question 8:", false));
  }
  EXPECT_EQ(taken, 8);
}

}  // namespace
}  // namespace kav
