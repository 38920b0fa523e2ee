// The line reader's sources and order, the replay queue and the history slots.
#include "interpreter/command_loop.h"

#include "support/session_fixture.h"

namespace kav {
namespace {

// The tests call push_command and read_command_line directly and look at the text, the status and
// the shared records left behind, chiefly command_history and the flags. Typed lines come from
// io->input. Nothing is interpreted here, so a test sets by hand the flags that would otherwise
// change between two reads.
class CommandLoopTest : public testing::SessionTest {};

TEST_F(CommandLoopTest, TenPushesFitTheEleventhIsRefused) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(push_command("LIST " + std::to_string(i)), 0);
  // A refusal is status 1 with a message; the count below stays at 10, so the refused line takes
  // no place in the queue.
  EXPECT_EQ(push_command("LIST 10"), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<173> Command stack full.");
  EXPECT_EQ(command_history.queued_count, 10);
}

TEST_F(CommandLoopTest, SplitRemainderFirstThenQueueInOrderThenTheUser) {
  push_command("A1");
  push_command("A2");
  push_command("A3");
  command_line.split_remainder = "SPLIT";
  interpreter_state.flags[FLAG_SPLIT_PENDING] = 1;
  io->input = {"TYPED"};
  int end = 0;
  ASSERT_EQ(read_command_line(end), 0);
  EXPECT_EQ(command_line.text, "SPLIT");
  interpreter_state.flags[FLAG_SPLIT_PENDING] = 0;  // the interpreter recomputes it
  // TYPED was waiting in io->input from the start, yet it comes out last: typed input is taken
  // only once the queue is empty.
  for (const char* expected : {"A1", "A2", "A3", "TYPED"}) {
    ASSERT_EQ(read_command_line(end), 0);
    EXPECT_EQ(command_line.text, expected);
  }
  EXPECT_EQ(end, 0);
}

TEST_F(CommandLoopTest, FirstTypedLineIsNumber101InSlotOne) {
  io->input = {"LIST 1"};
  int end = 0;
  ASSERT_EQ(read_command_line(end), 0);
  // The index stands at 100 before any line is kept, so the first line gets 101 and slot 1. The
  // slot after it holds "!", not blanks.
  EXPECT_EQ(command_history.history_index, 101);
  EXPECT_EQ(command_history.lines[1], "LIST 1");
  EXPECT_EQ(command_history.lines[2], "!");
}

// A typed ":" line is no command: the reader hands back the history line CLED selected, to be
// interpreted, whichever action the ":" line gave; the ":" line itself is not stored.
TEST_F(CommandLoopTest, CorrectionLineHandsBackTheSelectedLineToRun) {
  struct Case {
    const char* typed;
    const char* runs;
    int history_index;
  };
  const Case cases[] = {{"CALC 1", "CALC 1", 101}, {"CALC 2", "CALC 2", 102}, {":A+5", "CALC 2+5", 102},
                        {":", "CALC 2+5", 102},    {":-", "CALC 1", 101},     {":L", "CALC 1", 101},
                        {":Z", "CALC 1", 101}};
  for (const Case& c : cases) io->input.push_back(c.typed);
  int end = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(read_command_line(end), 0) << c.typed;
    EXPECT_EQ(std::string(command_line.text.trimmed()), c.runs) << c.typed;
    EXPECT_EQ(command_history.history_index, c.history_index) << c.typed;
  }
  EXPECT_EQ(io->messages.back(), "<1> bad correction specification \":Z\"");
}

TEST_F(CommandLoopTest, EndOfTypedInputEndsTheSession) {
  int end = 0;
  EXPECT_EQ(read_command_line(end), 1);
  EXPECT_TRUE(session_ended());
}

TEST_F(CommandLoopTest, OverlongLinesAreRefusedAndBinaryLinesKept) {
  std::string line(10000, 'x');
  line[3] = '\0';
  line[5] = '\x01';
  std::string eighty(80, 'y');
  eighty[3] = '\0';
  // The second line is 84 bytes long but accepted, because the four blanks beyond column 80 do not
  // count. at() counts from 1, so the zero byte at index 3 of the string is at(4) below.
  io->input = {line, eighty + "    ", std::string("\xff\xfe\xc3", 3)};
  int end = 0;
  EXPECT_EQ(read_command_line(end), 1);
  EXPECT_EQ(io->messages,
            (std::vector<std::string>{"<26> Command line too long: text in column 81 (80 bytes at most)."}));
  EXPECT_EQ(command_history.history_index, 100);  // the refused line is not kept
  ASSERT_EQ(read_command_line(end), 0);
  EXPECT_EQ(command_line.text.view().size(), 80u);
  EXPECT_EQ(command_line.text.at(4), '\0');
  ASSERT_EQ(read_command_line(end), 0);
  EXPECT_EQ(command_line.text.at(1), '\xff');
}

TEST_F(CommandLoopTest, ResetsRunBeforeEachLineButNotAfterAPrintLine) {
  io->input = {"A", "B"};
  int end = 0;
  session_switches.help_request() = 1;
  interpreter_state.print_on() = 0;
  interpreter_state.flags[FLAG_RESET_PENDING] = 0;  // as after a ">" line
  // With the flag at 0 this read skips the resets, and the next one makes them without the test
  // touching the flag again.
  read_command_line(end);
  EXPECT_EQ(session_switches.help_request(), 1);
  EXPECT_EQ(interpreter_state.print_on(), 0);
  read_command_line(end);
  EXPECT_EQ(session_switches.help_request(), 0);
  EXPECT_EQ(interpreter_state.print_on(), 1);
}

}  // namespace
}  // namespace kav
