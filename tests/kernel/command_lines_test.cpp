// The rules of command lines on their way into the interpreter: the 80-column rule with its
// comment exemption and the column counted in characters, tabs outside quotes, substitution that
// lengthens a line, and prompts for lines of a bounded length.
#include "kernel/command_lines.h"

#include <string>

#include "kernel/file_units.h"
#include "kernel/prompts.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class CommandLinesTest : public testing::SessionTest {};

TEST_F(CommandLinesTest, OverlongLineColumn) {
  struct Case {
    std::string line;
    LineKind kind;
    int column;
  };
  const LineKind C = LineKind::command;
  const std::string eighty = "CALC 1" + std::string(74, '1');
  std::string e_acute;
  for (int k = 0; k < 69; ++k) e_acute += "\xC3\xA9";
  const Case cases[] = {
      {"CALC 1", C, 0},
      {eighty, C, 0},                                  // exactly 80 columns
      {eighty + "   \t ", C, 0},                       // only blanks and tabs after column 80
      {eighty + "+1", C, 81},                          // text right after column 80
      {fixed("STATUS", 85) + "WAP", C, 86},            // an option far past the end
      {fixed("CALC 5", 90) + "! note", C, 0},          // a comment past column 80
      {"CALC 5 ! note" + std::string(80, 'x'), C, 0},  // a comment that starts early
      {fixed("!", 100) + "x", C, 0},                   // a comment line
      {fixed("TEXT \"a !b", 85) + "c\"", C, 86},       // "!" inside quotes is no comment
      {fixed("CALC 5!", 85) + "x", C, 86},             // "!" inside a word is no comment
      {fixed("CALC 5,!", 85) + "x", C, 0},             // after a comma it is
      // A separator ends the comment: what follows it is a command of its own.
      {"CALC 5 ! note;CALC " + std::string(81, '1'), C, 81},
      {"CALC 5 ! note;" + std::string(70, ' ') + "CALC 1", C, 85},
      {"CALC 5 ! \"a;b\" " + std::string(80, 'x'), C, 0},      // a separator inside quotes does not
      {"CALC 5;! note" + std::string(80, 'x'), C, 0},          // a comment right after a separator
      {"CALC 5;!" + std::string(80, 'x') + ";CALC 6", C, 89},  // the separator is text
      {fixed("> text ! more", 85) + "x", C, 86},               // a print line writes its "!" too
      {fixed("1 text ! more", 85) + "x", LineKind::text, 86},
      // Columns count characters, the limit bytes: 8 + 69 letters of 2 bytes pass byte 80 at
      // the 37th letter, column 45; a letter in bytes 79-80 fits, one in bytes 80-81 does not.
      {"SET A$ \"" + e_acute + "\"", C, 45},
      {std::string(78, 'a') + "\xC3\xA9", C, 0},
      {std::string(79, 'a') + "\xC3\xA9", C, 80},
  };
  for (const Case& c : cases) EXPECT_EQ(overlong_line_column(c.line, c.kind), c.column) << c.line;
  EXPECT_EQ(overlong_line_column("1 2 3 4", LineKind::text, 5), 7);  // another limit
}

TEST_F(CommandLinesTest, TabsOutsideQuotesBecomeBlanks) {
  struct Case {
    std::string line, blanked;
  };
  const Case cases[] = {
      {"CALC\t5+1", "CALC 5+1"},
      {"\tCALC 7", " CALC 7"},
      {"CALC 2+\t3", "CALC 2+ 3"},
      {"SET A$ \"x\ty\"\t!", "SET A$ \"x\ty\" !"},
      {"\"a\tb\" \t \"c\td", "\"a\tb\"   \"c\td"},  // an open quote keeps the rest
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    blank_tabs_outside_quotes(line);
    EXPECT_EQ(line, c.blanked);
  }
}

TEST_F(CommandLinesTest, TakeCommandLineRefusesWhatSubstitutionMakesTooLong) {
  string_variables.values[1] = std::string(40, '1');  // A$
  command_line.text = "CALC 0";
  EXPECT_EQ(take_command_line("CALC $A$+$A$"), 1);  // 5 + 40 + 1 + 40 = 86 bytes
  EXPECT_TRUE(message_seen(
      "<26> Command line too long after string substitution: text in column 81 (80 bytes at most)."));
  EXPECT_EQ(command_line.text.trimmed(), "CALC 0");  // nothing of the line taken
  ASSERT_EQ(take_command_line("CALC\t$A$+1"), 0);
  EXPECT_EQ(command_line.text.trimmed(), "CALC " + std::string(40, '1') + "+1");
  EXPECT_EQ(take_command_line(std::string(81, 'x')), 1);
  EXPECT_TRUE(message_seen("<26> Command line too long: text in column 81 (80 bytes at most)."));
}

TEST_F(CommandLinesTest, BoundedPromptAsksAgainWhereTheUserAnswers) {
  io->input = {std::string(81, '1'), "1 2"};
  std::string answer;
  ASSERT_EQ(prompt_bounded_line("*d:", answer, 80, LineKind::text), 0);
  EXPECT_EQ(answer, "1 2");
  EXPECT_TRUE(message_seen("<22> Input line too long: text in column 81 (80 bytes at most)."));
  io->input = {"CALC 1 " + std::string(80, '+'), "//"};
  EXPECT_EQ(prompt_bounded_line("*m:", answer, 80, LineKind::command), 1);  // then cancelled
  EXPECT_TRUE(message_seen("<26> Command line too long: text in column 81 (80 bytes at most)."));
}

TEST_F(CommandLinesTest, BoundedPromptFailsInABatchJob) {
  session_settings.screen[SCR_INTERACTION] = 2;
  io->input = {std::string(81, '1'), "1 2"};
  std::string answer;
  EXPECT_EQ(prompt_bounded_line("*d:", answer, 80, LineKind::text), 2);
  EXPECT_TRUE(answer.empty());
}

}  // namespace
}  // namespace kav
