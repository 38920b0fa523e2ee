// Multi-line macros, loops and the macro run time through the line reader and the interpreter:
// EXECUTE, LOOP, LEAVE, CYCLE, IF .. DO blocks, the FOR and INDEX loops of statements and the
// macro line supply. Expected values worked out by hand.
#include <string>
#include <vector>

#include "expressions/macro_loops.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/command_queue.h"
#include "kernel/macro_file.h"
#include "kernel/results.h"
#include "kernel/upper_services.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Lines = std::vector<std::string>;

class MacroTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    session_settings.switch_words[7].at(2) = 'N';  // SET EXPRESSION NOQUERY
  }

  static void macro(const Lines& lines) {
    std::vector<Text<80>> texts(lines.begin(), lines.end());
    ASSERT_EQ(define_macro(texts), 0);
  }
  static bool running() {
    return macro_execution_state.macro_active() || macro_execution_state.loop_mode != 0;
  }
  // Types the lines and runs them as the command loop does, with the lines that macros, loops,
  // split lines and the replay queue supply, until nothing is left. Returns the output and
  // message lines that are not blank, in order.
  Lines session(const Lines& typed) {
    io->output.clear();
    io->messages.clear();
    for (const std::string& l : typed) io->input.push_back(l);
    io->input.push_back("!");  // the reader reaches it once the last macro has ended
    for (int guard = 0; guard < 2000; ++guard) {
      bool more = !io->input.empty() || running() || command_history.queued_count > 0 ||
                  interpreter_state.flags[FLAG_SPLIT_PENDING] != 0;
      if (!more) break;
      int end = 0;
      if (read_command_line(end) != 0) {
        if (session_switches.help_request() == 0)
          recover_after_error(interpreter_state.flags[FLAG_SPLIT_PENDING], command_history.queued_count);
        finish_command_status();
        continue;
      }
      if (end == 0) interpret_command_line();
    }
    EXPECT_FALSE(running()) << "still running";
    Lines seen;
    // Output and messages are captured apart; their order is rebuilt from the capture order
    // only within each stream, so tests look at one stream at a time.
    for (const std::string& l : io->output)
      if (!trimmed(l).empty() && l.front() != '[') seen.push_back(l);
    return seen;
  }
  Lines messages() const {
    Lines m;
    for (const std::string& l : io->messages)
      if (!trimmed(l).empty()) m.push_back(l);
    return m;
  }
  static LetterVariable& letter(char c) {
    return letter_variables.letters[static_cast<std::size_t>(c - 'A' + 1)];
  }
};

TEST_F(MacroTest, EveryPassRunsEachLineOnce) {
  macro({"CALC A", "CALC A*10"});
  EXPECT_EQ(session({"EXECUTE FOR A END=3"}),
            (Lines{"1.00", "10.00", "2.00", "20.00", "3.00", "30.00", "Macro terminated."}));
  EXPECT_FALSE(letter('A').defined);  // a loop that ran out leaves its letter undefined
  EXPECT_EQ(macro_scratch_file.position, 0u);
  // A single pass, then the next typed line: the last macro line is not interpreted again.
  EXPECT_EQ(session({"A=2", "EXECUTE", "CALC 7"}), (Lines{"2.00", "20.00", "Macro terminated.", "7.00"}));
}

// The supply on its own: a line per call, no line at the call that finds the end of a pass, and
// the level advanced at the call after it.
TEST_F(MacroTest, TheSupplyGivesOneLinePerCallAndNoneAtAPassEnd) {
  macro({"CALC 1", "! skipped", "CALC 2"});
  ASSERT_EQ(upper_services.next_macro_line(1, 1), 0);  // the start of a macro that a file brings
  EXPECT_EQ(macro_execution_state.macro_mode, 1);
  EXPECT_EQ(macro_loop_levels.levels[1].loop_type, 0);
  ASSERT_EQ(get_next_macro_line(0, 1), 0);
  EXPECT_EQ(command_line.text, "CALC 1");
  ASSERT_EQ(get_next_macro_line(0, 1), 0);
  EXPECT_EQ(command_line.text, "CALC 2");
  EXPECT_EQ(get_next_macro_line(0, 1), 1);  // the single pass ends the macro
  EXPECT_EQ(macro_execution_state.macro_mode, 0);
  EXPECT_EQ(macro_loop_levels.levels[1].loop_type, -1);
  // A two-line body under FOR B END=2: slots 9 and 8, the end of each pass reported apart.
  command_history.lines[9] = "CALC B";
  command_history.lines[8] = "CALC B*10";
  command_history.ring_size = 8;
  macro_execution_state.loop_line_count = 2;
  macro_execution_state.loop_mode = 1;
  testing::parse_command("LOOP FOR B END=2");
  ASSERT_EQ(setup_for_loop(2), 0);
  const std::vector<std::pair<int, std::string>> calls = {
      {0, "CALC B"}, {0, "CALC B*10"}, {1, ""}, {0, "CALC B"}, {0, "CALC B*10"}, {1, ""}, {1, ""}};
  for (const auto& [status, line] : calls) {
    ASSERT_EQ(get_next_macro_line(0, 2), status) << line;
    if (status == 0) {
      EXPECT_EQ(command_line.text, line);
    }
  }
  EXPECT_EQ(macro_execution_state.loop_mode, 0);
  EXPECT_EQ(command_history.ring_size, 10);
  EXPECT_FALSE(letter('B').defined);
}

TEST_F(MacroTest, PassEndCommentAndLoopEndLinesAreNeverRun) {
  macro({"! a comment", "CALC 1", "&/", "CALC 2"});
  EXPECT_EQ(session({"EXECUTE FOR B END=2"}), (Lines{"1.00", "1.00", "Macro terminated."}));
  EXPECT_TRUE(messages().empty());
}

TEST_F(MacroTest, ALoopBodyLiesInTheTopHistorySlots) {
  macro({"LOOP FOR B END=2", "CALC B", "! not stored", "CALC B*10", "&LOOPEND", "CALC 99"});
  io->input = {"EXECUTE"};
  int end = 0;
  ASSERT_EQ(read_command_line(end), 0);
  interpret_command_line();
  ASSERT_EQ(read_command_line(end), 0);
  EXPECT_EQ(command_line.text, "LOOP FOR B END=2");
  interpret_command_line();
  EXPECT_EQ(command_history.ring_size, 8);
  EXPECT_EQ(macro_execution_state.loop_line_count, 2);
  EXPECT_EQ(command_history.lines[9], "CALC B");
  EXPECT_EQ(command_history.lines[8], "CALC B*10");
  EXPECT_EQ(session({}), (Lines{"1.00", "10.00", "2.00", "20.00", "99.00", "Macro terminated."}));
  EXPECT_EQ(command_history.ring_size, 10);
  EXPECT_EQ(macro_execution_state.loop_line_count, 0);
}

struct ForCase {
  const char* control;
  Lines values;
};

// A FOR loop ends once its value passes END in the step's direction.
TEST_F(MacroTest, ForLoopsStepTowardTheirEnd) {
  const std::vector<ForCase> cases = {
      {"FOR A END=3", {"1.00", "2.00", "3.00"}},
      {"FOR A START=10 END=7 INCREMENT=-1", {"10.00", "9.00", "8.00", "7.00"}},
      {"FOR A START=1 END=10 INCREMENT=-1", {}},
      {"FOR A START=5 END=1", {}},
      {"FOR A START=0 END=1 INCREMENT=0.5", {"0.00", "0.50", "1.00"}},
      {"FOR A START=-2 END=-3 INCREMENT=-0.5", {"-2.00", "-2.50", "-3.00"}},
  };
  for (const ForCase& c : cases) {
    EXPECT_EQ(session({std::string("CALC A \\ ") + c.control}), c.values) << c.control;
    Lines loop = c.values;
    EXPECT_EQ(session({std::string("LOOP ") + c.control + " \"CALC A\""}), loop) << c.control;
  }
  EXPECT_EQ(session({"CALC A \\ FOR A END=3 INCREMENT=0"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<5> INCREMENT= 0.00 not in range (0 excluded)"}));
  EXPECT_EQ(session({"CALC A \\ FOR A"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<5> FOR A requires an END=."}));
  EXPECT_EQ(session({"CALC A \\ FOR 9 END=2"}), Lines{});
  EXPECT_EQ(session({"LOOP FOR END=2 \"CALC 1\""}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<5> FOR/INDEX <index_variable> required."}));
  // A step too small to move the value ends the loop instead of running it for ever.
  EXPECT_EQ(session({"CALC 1 \\ FOR A START=16777216 END=16777220"}), (Lines{"1.00"}));
}

TEST_F(MacroTest, AListIndexLoopReservesItsVariableAndFreesIt) {
  fill(1, {1, 2, 3});
  fill(2, {4, 5, 6});
  EXPECT_EQ(session({"CALC B \\ 1 3 INDEX B"}), (Lines{"1.00", "3.00"}));
  EXPECT_EQ(work_area.directory[3].type_code, 0);  // the temporary variable is gone
  // A new variable made inside the loop does not take the loop's temporary variable.
  session_settings.switch_words[7].at(3) = 'C';  // SET EXPRESSION COPY: a vector makes a variable
  macro({"CALC #1*B"});
  session({"EXECUTE 2 1 INDEX B"});
  EXPECT_EQ(values(4), (std::vector<float>{2, 4, 6}));
  EXPECT_EQ(values(5), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(work_area.directory[3].type_code, 0);
  EXPECT_EQ(work_area.directory[3].length, 0);
}

TEST_F(MacroTest, IndexVariableStepsThroughTheUsersVariable) {
  fill(5, {10, 20, 30});
  EXPECT_EQ(session({"CALC V \\ INDEX V VARIABLE=5"}), (Lines{"10.00", "20.00", "30.00"}));
  EXPECT_EQ(values(5), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(work_area.directory[5].type_code, 1);
  macro({"CALC V*2"});
  EXPECT_EQ(session({"EXECUTE INDEX V VARIABLE=5"}), (Lines{"20.00", "40.00", "60.00", "Macro terminated."}));
  EXPECT_EQ(work_area.directory[5].length, 3);
}

TEST_F(MacroTest, LeaveFreesTheTemporaryVariableAndKeepsTheLetter) {
  fill(1, {1, 2});
  macro({"LOOP 1 1 INDEX B", "LEAVE", "&LOOPEND", "CALC B"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"1.00", "Macro terminated."}));
  EXPECT_EQ(work_area.directory[2].type_code, 0);
  EXPECT_EQ(work_area.directory[2].length, 0);
  EXPECT_TRUE(letter('B').defined);
}

TEST_F(MacroTest, EveryWayOutOfAStatementEndsItsLoop) {
  session({"SET ERROR OFF"});
  EXPECT_EQ(session({"CALC 1/(A-1) \\ FOR A END=3", "CALC 5"}), (Lines{"5.00"}));
  EXPECT_EQ(macro_loop_levels.levels[3].loop_type, -1);
  // IF .. DO with FOR decides once; the statement after it runs once.
  EXPECT_EQ(session({"IF A>0 DO CALC A*100 \\ FOR A END=3", "CALC 6"}), (Lines{"100.00", "6.00"}));
  EXPECT_EQ(macro_loop_levels.levels[3].loop_type, -1);
}

TEST_F(MacroTest, ConditionalBlocks) {
  macro({"IF A>1 DO", "CALC 1", "&ELSE", "CALC 2", "&END"});
  EXPECT_EQ(session({"A=5", "EXECUTE"}), (Lines{"1.00", "Macro terminated."}));
  EXPECT_EQ(session({"A=0", "EXECUTE"}), (Lines{"2.00", "Macro terminated."}));
  // &ELSE twice gives the first branch again.
  macro({"IF A>1 DO", "CALC 1", "&ELSE", "CALC 2", "&ELSE", "CALC 3", "&END"});
  EXPECT_EQ(session({"A=5", "EXECUTE"}), (Lines{"1.00", "3.00", "Macro terminated."}));
  // A one-line IF .. DO inside a block decides its own command only.
  macro({"IF 1>0 DO", "IF 0>1 DO CALC 5", "CALC 6", "&END"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"6.00", "Macro terminated."}));
  // A block without &END abandons the macro; nothing runs after it.
  macro({"IF A>1 DO", "CALC 1"});
  EXPECT_EQ(session({"A=5", "EXECUTE FOR B END=3"}), (Lines{"1.00"}));
  EXPECT_EQ(messages(), (Lines{"<167> &END missing.", "Macro aborted."}));
  EXPECT_EQ(macro_execution_state.if_do_state, 0);
}

TEST_F(MacroTest, ABlockAroundALoopAndABlockInsideItsBody) {
  macro({"IF 1>0 DO", "LOOP FOR B END=2", "CALC B", "&LOOPEND", "&END", "CALC 9"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"1.00", "2.00", "9.00", "Macro terminated."}));
  macro({"LOOP FOR B END=3", "IF B>1 DO", "CALC B", "&END", "&LOOPEND"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"2.00", "3.00", "Macro terminated."}));
  macro({"LOOP FOR B END=2", "IF B>1 DO", "CALC B", "&LOOPEND"});
  EXPECT_EQ(session({"EXECUTE"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<167> &END missing.", "Macro aborted."}));
}

TEST_F(MacroTest, ABlockWithAVectorConditionIsRefused) {
  fill(1, {1, 2, 3});
  macro({"IF #1>1 DO", "CALC 1", "&END"});
  EXPECT_EQ(session({"EXECUTE"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<12> Result not scalar.", "Macro aborted."}));
  EXPECT_EQ(macro_execution_state.if_do_state, 0);
}

TEST_F(MacroTest, TheLetterOfARunningOuterLoopIsRefused) {
  macro({"LOOP FOR I END=2", "CALC I", "&LOOPEND"});
  EXPECT_EQ(session({"EXECUTE FOR I END=2"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<165> Index Iin use by outer loop", "Macro aborted."}));
  EXPECT_EQ(command_history.ring_size, 10);
  // The aborted loop's letter no longer counts: I is free for the next loop.
  EXPECT_EQ(session({"LOOP FOR I END=1 \"CALC I\""}), (Lines{"1.00"}));
}

TEST_F(MacroTest, LoopBodyErrors) {
  Lines nine = {"LOOP FOR B END=2"};
  for (int k = 1; k <= 9; ++k) nine.push_back("CALC " + std::to_string(k));
  nine.push_back("&LOOPEND");
  macro(nine);
  EXPECT_EQ(session({"EXECUTE"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<170> Too many commands in LOOP.", "Macro aborted."}));
  // Under SET ERROR OFF the macro goes on after the lines read, and the slots are free again.
  session({"SET ERROR OFF"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"Macro terminated."}));
  EXPECT_EQ(command_history.ring_size, 10);
  EXPECT_EQ(macro_execution_state.loop_line_count, 0);
  macro({"LOOP FOR B END=2", "CALC B", "&/", "&LOOPEND"});
  session({"SET ERROR ON"});
  EXPECT_EQ(session({"EXECUTE"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<172> &LOOPEND not found for LOOP.", "Macro aborted."}));
  // Eight lines fit; an empty body runs nothing.
  Lines eight = {"LOOP FOR B END=1"};
  for (int k = 1; k <= 8; ++k) eight.push_back("CALC " + std::to_string(k));
  eight.push_back("&l");
  macro(eight);
  EXPECT_EQ(session({"EXECUTE"}).size(), 9u);
  macro({"LOOP FOREVER", "&LOOPEND", "CALC 4"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"4.00", "Macro terminated."}));
}

TEST_F(MacroTest, CommandsInTheWrongPlace) {
  struct Case {
    const char* line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"LOOP FOR A END=2", "<166> LOOP not allowed outside macros"},
      {"LOOP \"CALC 1\"", "<171> Control options required."},
      {"LEAVE", "<166> LEAVE used outside macro/command file."},
      {"CYCLE", "<166> &END/&ELSE ignored outside macro"},
      {"&END", "<166> &END/&ELSE ignored outside macro"},
      {"&ELSE", "<166> &END/&ELSE ignored outside macro"},
      {"&LOOPEND", "<172> &LOOPEND found outside LOOP."},
      {"EXECUTE", "<79> No macro defined."},
  };
  for (const Case& c : cases) {
    session({c.line});
    EXPECT_EQ(messages(), (Lines{c.message})) << c.line;
  }
  macro({"&END", "CALC 1"});
  EXPECT_EQ(session({"EXECUTE"}), Lines{});
  EXPECT_EQ(messages(), (Lines{"<166> &END/&ELSE outside IF .. DO.", "Macro aborted."}));
  macro({"LOOP FOR A END=2", "LOOP FOR B END=2", "&LOOPEND"});
  session({"EXECUTE"});
  EXPECT_EQ(messages(), (Lines{"<168> Nested LOOP.", "Macro aborted."}));
  macro({"LOOP FOR A END=2", "LOOP FOR B END=2 \"CALC 1\"", "&LOOPEND"});
  session({"EXECUTE"});
  EXPECT_EQ(messages(), (Lines{"<168> LOOP \"cmd\" not allowed within LOOP.", "Macro aborted."}));
}

TEST_F(MacroTest, CycleStartsTheNextPass) {
  macro({"CALC A", "CYCLE", "CALC 99"});
  EXPECT_EQ(session({"EXECUTE FOR A END=2"}), (Lines{"1.00", "2.00", "Macro terminated."}));
  // In a LOOP body; with OUTER at the last inner pass the macro's own loop goes on as well.
  macro({"LOOP FOR B END=2", "CALC A*10+B", "CYCLE OUTER", "CALC 99", "&LOOPEND", "CALC 98"});
  EXPECT_EQ(session({"EXECUTE FOR A END=2"}),
            (Lines{"11.00", "12.00", "21.00", "22.00", "Macro terminated."}));
  // CYCLE without a loop ends a single-pass macro.
  macro({"CALC 1", "CYCLE", "CALC 2"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"1.00", "Macro terminated."}));
}

TEST_F(MacroTest, LeaveByLevels) {
  macro({"LOOP FOR B END=3", "CALC B", "LEAVE", "&LOOPEND", "CALC 9"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"1.00", "9.00", "Macro terminated."}));
  macro({"LOOP FOR B END=3", "CALC B", "LEAVE MACRO", "&LOOPEND", "CALC 9"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"1.00", "Macro terminated."}));
  macro({"CALC 1", "LEAVE \"Done\"", "CALC 2"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"1.00", "Done"}));
  // LEAVE DO queues its command with the rest of a split line; no closing text.
  macro({"LEAVE DO CALC 3;CALC 4", "CALC 2"});
  EXPECT_EQ(session({"EXECUTE"}), (Lines{"3.00", "4.00"}));
  EXPECT_EQ(session({"LOOP FOR A END=3 \"LEAVE\"", "CALC 8"}), (Lines{"8.00"}));
  EXPECT_EQ(command_history.ring_size, 10);
}

TEST_F(MacroTest, MacrosThatRunThemselvesAreStopped) {
  macro({"CALC 1", "EXECUTE FOR A END=2"});
  Lines out = session({"EXECUTE", "CALC 77"});
  EXPECT_EQ(out.back(), "77.00");
  Lines m = messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[0], "<160> Macro runs itself. Stopped.");
  macro({"CALC A", "CYCLE SAME"});
  out = session({"EXECUTE FOR A END=2", "CALC 78"});
  EXPECT_EQ(out.back(), "78.00");
  EXPECT_EQ(static_cast<int>(out.size()), MAX_MACRO_RESTARTS + 1);  // the first pass and 99 restarts
  macro({"CALC 5", "LEAVE DO EXECUTE"});
  out = session({"EXECUTE", "CALC 79"});
  EXPECT_EQ(out.back(), "79.00");
  // A macro typed anew is no restart: each typed EXECUTE starts from zero.
  macro({"CALC 6"});
  Lines many(150, "EXECUTE");
  EXPECT_EQ(session(many).size(), 300u);
}

TEST_F(MacroTest, AForeverMacroWhosePassSuppliesNoLineEnds) {
  macro({"! nothing but a comment", "&/"});
  EXPECT_EQ(session({"EXECUTE FOREVER", "CALC 3"}), (Lines{"Macro terminated.", "3.00"}));
  macro({"! nothing"});
  EXPECT_EQ(session({"EXECUTE FOR A END=500"}), (Lines{"Macro terminated."}));
}

TEST_F(MacroTest, ASingleLineLoopUsesTheTopSlot) {
  io->input = {"LOOP FOR J END=2 \"CALC J\""};
  int end = 0;
  ASSERT_EQ(read_command_line(end), 0);
  interpret_command_line();
  EXPECT_EQ(command_history.ring_size, 9);
  EXPECT_EQ(command_history.lines[9], "CALC J");
  EXPECT_EQ(session({}), (Lines{"1.00", "2.00"}));
  EXPECT_EQ(command_history.ring_size, 10);
  // A failing set-up gives the slot back.
  session({"LOOP FOR J \"CALC J\""});
  EXPECT_EQ(command_history.ring_size, 10);
  EXPECT_EQ(macro_execution_state.loop_mode, 0);
}

}  // namespace
}  // namespace kav
