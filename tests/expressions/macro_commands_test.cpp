// MACRO (typed, from a file, LIST, WRITE), RUN and command files through the interpreter.
#include <filesystem>
#include <string>
#include <vector>

#include "expressions/command_files.h"
#include "expressions/scratch_directory.h"
#include "interpreter/interpret.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/macro_file.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using testing::ScratchDirectory;

using Lines = std::vector<std::string>;

// Drives macro definition, RUN and command files through go() and compares what they print, queue
// and leave in the global state records. Files are made in a scratch directory and passed by
// quoted path. screen() and messages() filter the captured streams, while macro_lines() and
// queued() read the stored macro and the waiting commands directly. The expectations rely on go()
// starting with empty streams; the tests that call read_command_line() themselves clear the output
// first.
class MacroCommandTest : public testing::WaTest {
 protected:
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string read_file(const std::string& name) const { return dir_.read_file(name); }
  void write_bytes(const std::string& name, const std::string& bytes) const { dir_.write_bytes(name, bytes); }
  static Lines macro_lines() {
    Lines l;
    for (const Text<80>& t : macro_scratch_file.lines) l.emplace_back(t.trimmed());
    return l;
  }
  Lines screen() const {
    Lines s;
    // The blank test comes first because front() needs a non-empty line. Lines starting with '['
    // are dropped from the comparison.
    for (const std::string& l : io->output)
      if (!trimmed(l).empty() && l.front() != '[') s.push_back(l);
    return s;
  }
  Lines messages() const {
    Lines m;
    for (const std::string& l : io->messages)
      if (!trimmed(l).empty()) m.push_back(l);
    return m;
  }
  // Queued commands sit in the history ring just after history_index, so entry k is found through
  // history_slot(history_index + k). The order returned is the order in which they were queued.
  static Lines queued() {
    Lines q;
    for (int k = 1; k <= command_history.queued_count; ++k)
      q.emplace_back(
          command_history.lines[static_cast<std::size_t>(history_slot(command_history.history_index + k))]
              .trimmed());
    return q;
  }

 private:
  ScratchDirectory dir_;
};

TEST_F(MacroCommandTest, AMacroFromAFile) {
  // Mixes CR LF and LF endings, then fills all 80 columns and adds two blanks and a tab. Only text
  // past column 80 counts as too long, so this line is accepted. The final empty line is a macro
  // line too, which makes four.
  write_bytes("m.kav", "CALC A\r\nCALC A*10\n" + std::string(80, 'X') + "  \t\n\n");
  EXPECT_EQ(go("EXECUTE"), 1);
  EXPECT_EQ(messages(), (Lines{"<79> No macro defined."}));
  ASSERT_EQ(go("MACRO \"" + file("m.kav") + "\""), 0);
  EXPECT_EQ(screen(), (Lines{"MACRO defined. Execute with EXECUTE."}));
  EXPECT_EQ(macro_lines(), (Lines{"CALC A", "CALC A*10", std::string(80, 'X'), ""}));
  ASSERT_EQ(go("MACRO LIST"), 0);
  // The blank fourth line is missing here because screen() drops it, but the count still includes
  // it.
  EXPECT_EQ(screen(), (Lines{"CALC A", "CALC A*10", std::string(80, 'X'), "Lines=4"}));
  // MACRO WRITE: the lines without trailing blanks, a blank line as one blank.
  ASSERT_EQ(go("MACRO WRITE \"" + file("out.kav") + "\""), 0);
  EXPECT_EQ(screen(), (Lines{"Macro written to file:" + file("out.kav")}));
  EXPECT_EQ(read_file("out.kav"), "CALC A\nCALC A*10\n" + std::string(80, 'X') + "\n \n");
}

// A line with text past its 80 columns would be cut: the file is refused, naming the line, and the
// current macro stays as it was.
TEST_F(MacroCommandTest, AMacroFileLinePastColumn80IsRefused) {
  write_bytes("m.kav", "CALC 1\n");
  ASSERT_EQ(go("MACRO \"" + file("m.kav") + "\""), 0);
  // "CALC 1" and 75 more digits make 81 characters, so the last digit is the first text past the
  // limit. Cut at 80, the line would still look like a valid CALC with a different number.
  write_bytes("long.kav", "CALC 5\nCALC 1" + std::string(75, '1') + "+1\nCALC 7\n");
  EXPECT_EQ(go("MACRO \"" + file("long.kav") + "\""), 1);
  EXPECT_EQ(messages(),
            (Lines{"<26> Command line too long: text in column 81 of line 2 (80 bytes at most)."}));
  EXPECT_EQ(macro_lines(), (Lines{"CALC 1"}));
}

TEST_F(MacroCommandTest, AFailedDefinitionKeepsTheCurrentMacro) {
  write_bytes("m.kav", "CALC 1\n");
  write_bytes("empty.kav", "");
  ASSERT_EQ(go("MACRO \"" + file("m.kav") + "\""), 0);
  EXPECT_EQ(go("MACRO \"" + file("missing.kav") + "\""), 1);
  EXPECT_EQ(messages(), (Lines{"<79> Macro file " + file("missing.kav") + " not found."}));
  // A directory exists under the given name, so this takes a different case from the missing file
  // above.
  std::filesystem::create_directories(file("adir"));
  EXPECT_EQ(go("MACRO \"" + file("adir") + "\""), 1);
  EXPECT_EQ(go("MACRO \"" + file("empty.kav") + "\""), 1);
  EXPECT_EQ(screen(), (Lines{">>> No commands. Old macro unchanged"}));
  EXPECT_EQ(macro_lines(), (Lines{"CALC 1"}));
  EXPECT_EQ(macro_execution_state.macro_defined, 1);
}

TEST_F(MacroCommandTest, TypedMacroLines) {
  session_settings.screen[SCR_INTERACTION] = 0;  // from the keyboard
  // A typed & is stored as $, as the expected lines below show. The closing // is not stored.
  io->input = {"LIST &Z$ &A$", "CALC 2", "//"};
  ASSERT_EQ(go("MACRO"), 0);
  EXPECT_EQ(screen(),
            (Lines{"Enter commands for macro, terminate with //", "MACRO defined. Execute with EXECUTE."}));
  EXPECT_EQ(macro_lines(), (Lines{"LIST $Z$ $A$", "CALC 2"}));
  io->input = {"//"};
  EXPECT_EQ(go("MACRO"), 1);
  // The prompt for typed lines is printed first, so only the last line is compared.
  EXPECT_EQ(screen().back(), ">>> No commands. Old macro unchanged");
  // With no macro to fall back on, the same empty entry gives an error message and leaves
  // macro_defined at 0.
  drop_macro();
  io->input = {"//"};
  EXPECT_EQ(go("MACRO"), 1);
  EXPECT_EQ(messages(), (Lines{"<27> No commands for macro. Not defined."}));
  EXPECT_EQ(macro_execution_state.macro_defined, 0);
  EXPECT_EQ(go("MACRO LIST"), 1);
  EXPECT_EQ(messages(), (Lines{"<79> No MACRO defined."}));
}

TEST_F(MacroCommandTest, RunQueuesTheLinesThatLoadAndRun) {
  ASSERT_EQ(go("RUN \"my \"\"best\"\" macro\""), 0);
  // The doubled quotes stay doubled in the queued line, because MACRO has to parse the name again.
  EXPECT_EQ(queued(), (Lines{"MACRO \"my \"\"best\"\" macro\"", "EXECUTE"}));
  // Discards the queued lines unrun, so the next check sees only what the next RUN adds.
  command_history.queued_count = 0;
  ASSERT_EQ(go("RUN ABC"), 0);
  EXPECT_EQ(queued(), (Lines{"TAR ABC      &MX"}));
  command_history.queued_count = 0;
  ASSERT_EQ(go("RUN &DIR"), 0);
  EXPECT_EQ(queued(), (Lines{"TAR &M &S"}));
  EXPECT_EQ(screen(), (Lines{"Show contents of macro library"}));
  command_history.queued_count = 0;
  EXPECT_EQ(go("RUN"), 1);
  EXPECT_EQ(messages(), (Lines{"<5> Name required."}));
}

TEST_F(MacroCommandTest, ACommandFileAndItsEnd) {
  // The second line names the file itself. It must be refused without ending the file, so CALC 6
  // still runs.
  testing::write_lines(file("c.txt"), {"CALC 5", "\"" + file("c.txt") + "\"", "", "CALC 6"});
  const int keyboard = file_units[UE_COMMAND_INPUT];
  ASSERT_EQ(go("\"" + file("c.txt") + "\""), 0);
  EXPECT_EQ(screen(), (Lines{">>> Commands read from command file \"" + file("c.txt") + "\"."}));
  EXPECT_EQ(macro_execution_state.command_file_mode, 1);
  // Input is switched by replacing the unit number; the keyboard's unit is kept in
  // saved_input_unit and must be back once the file ends.
  EXPECT_EQ(file_units[UE_COMMAND_INPUT], file_units[UE_COMMAND_FILE]);
  EXPECT_EQ(macro_execution_state.saved_input_unit, keyboard);
  io->output.clear();
  // The guard stops after ten reads, so a mode that never returns to 0 fails the checks below
  // instead of hanging the test.
  for (int guard = 0; guard < 10 && macro_execution_state.command_file_mode != 0; ++guard) {
    int end = 0;
    if (read_command_line(end) == 0 && end == 0) interpret_command_line();
  }
  // In mode 1 each command is echoed after "->". The blank line leaves no echo.
  EXPECT_EQ(screen(), (Lines{"->CALC 5", "5.00", "->\"" + file("c.txt") + "\"", "->CALC 6", "6.00",
                             ">>> End of command file."}));
  EXPECT_EQ(messages(), (Lines{"<27> Command file within command file not allowed."}));
  EXPECT_EQ(file_units[UE_COMMAND_INPUT], keyboard);
  // A command file that cannot be started is a failed command.
  EXPECT_EQ(go("\"" + file("none.txt") + "\""), 1);
  EXPECT_EQ(messages(), (Lines{"<37> Command file " + file("none.txt") + " does not exist."}));
  EXPECT_EQ(go("\"\""), 1);
  EXPECT_EQ(messages(), (Lines{"<37> No file name specified (command file)"}));
  EXPECT_EQ(macro_execution_state.command_file_mode, 0);
}

TEST_F(MacroCommandTest, LeaveEndsACommandFile) {
  testing::write_lines(file("c.txt"), {"CALC 5", "LEAVE", "CALC 6"});
  ASSERT_EQ(go("\"" + file("c.txt") + "\" /D"), 0);
  EXPECT_EQ(macro_execution_state.command_file_mode, 2);
  interpreter_state.flags[FLAG_RESET_PENDING] = 1;  // as the command loop leaves it: /D was this line's
  io->output.clear();
  for (int guard = 0; guard < 10 && macro_execution_state.command_file_mode != 0; ++guard) {
    int end = 0;
    if (read_command_line(end) == 0 && end == 0) interpret_command_line();
  }
  // Mode 2 shows the result without the "->" echo, and no 6.00 appears because LEAVE ends the file
  // before its third line.
  EXPECT_EQ(screen(), (Lines{"5.00", "End of command file."}));
}

}  // namespace
}  // namespace kav
