// Prompts from the keyboard and from a command file, the entry prompts, the Yes/No question,
// the value dialogs and the prompting test.
#include "kernel/prompts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/macro_file.h"
#include "kernel/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

using platform::Answer;

class PromptsTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    console_unit_ = file_units[UE_COMMAND_INPUT];
    session_settings.screen[SCR_INTERACTION] = 0;
    reset_input_end();
  }
  void TearDown() override {
    file_units[UE_COMMAND_INPUT] = console_unit_;
    session_settings.screen[SCR_INTERACTION] = 0;
    if (!command_file_.empty()) {
      close_unit(COMMAND_FILE_UNIT);
      std::remove(command_file_.c_str());
    }
    SessionTest::TearDown();
  }
  // Commands (and answers) now come from a file holding these lines: the command-input entry of
  // the file units points at it, as a running command file does.
  void run_from_command_file(const std::string& lines) {
    command_file_ = ::testing::TempDir() + "prompts_test_commands_" + std::to_string(::getpid()) + ".kav";
    std::ofstream(command_file_) << lines;
    ASSERT_EQ(open_unit(COMMAND_FILE_UNIT, command_file_, OpenMode::read), 0);
    file_units[UE_COMMAND_INPUT] = COMMAND_FILE_UNIT;
  }
  static constexpr int COMMAND_FILE_UNIT = 41;

 private:
  int console_unit_ = 0;
  std::string command_file_;
};

TEST_F(PromptsTest, KeyboardPromptHidesTheStar) {
  io->input = {"yes"};
  std::string answer;
  ASSERT_EQ(prompt_input("*Press <return> to continue:", answer, 80), 0);
  EXPECT_EQ(answer, "yes");
  ASSERT_EQ(io->prompts.size(), 1u);
  EXPECT_EQ(io->prompts[0], "Press <return> to continue:");
  EXPECT_TRUE(io->output.empty());
}

TEST_F(PromptsTest, CancelSignalAndEndOfInputCancel) {
  io->input = {"//", "  //"};
  std::string answer;
  EXPECT_EQ(prompt_input("*x:", answer, 80), 1);
  EXPECT_EQ(prompt_input("*x:", answer, 80), 0);  // only at the start of the answer
  EXPECT_EQ(prompt_input("*x:", answer, 80), 1);  // no more input
}

// An answer is taken whole or refused, never cut: text past the capacity refuses it with the
// limit named; only blanks may go past it. At the keyboard the prompt asks again.
TEST_F(PromptsTest, AnswerPastItsCapacityIsRefusedAndAskedAgain) {
  struct Case {
    std::string typed;
    std::size_t capacity;
    int column;          // of the refusal; 0 when the answer is taken at once
    std::string answer;  // as taken
  };
  const Case cases[] = {
      {"abc", 3, 0, "abc"},
      {"abc   ", 3, 0, "abc"},  // blanks past the limit are no text
      {"abcd", 3, 4, "ok"},
      {"TR" + std::string(75, ' ') + "X=55", 80, 81, "ok"},
      {"\xc3\xa9\xc3\xa9", 3, 2, "ok"},  // the second character does not fit in 3 bytes
  };
  for (const Case& c : cases) {
    io->input = {c.typed, "ok"};
    io->messages.clear();
    std::string answer;
    ASSERT_EQ(prompt_input("*x:", answer, c.capacity), 0) << c.typed;
    EXPECT_EQ(answer, c.answer) << c.typed;
    if (c.column == 0) {
      EXPECT_TRUE(io->messages.empty()) << c.typed;
    } else {
      ASSERT_EQ(io->messages.size(), 1u) << c.typed;
      EXPECT_EQ(io->messages[0], "<22> Input line too long: text in column " + std::to_string(c.column) +
                                     " (" + std::to_string(c.capacity) + " bytes at most).");
    }
    EXPECT_FALSE(take_refused_answer());
  }
}

// Tabs outside double quotes are blanks in every answer; inside quotes they stay.
TEST_F(PromptsTest, TabsOutsideQuotesAreBlanks) {
  io->input = {"1\t2\t3", "\"a\tb\"\tc"};
  std::string answer;
  ASSERT_EQ(prompt_input("*d:", answer, 80), 0);
  EXPECT_EQ(answer, "1 2 3");
  ASSERT_EQ(prompt_input("*d:", answer, 80), 0);
  EXPECT_EQ(answer, "\"a\tb\" c");
}

// Where nobody can give the answer again (a command file or a batch job), the refused answer
// fails: status 1, and the interpreter is told to fail the command.
TEST_F(PromptsTest, RefusedAnswerOfAJobFailsTheCommand) {
  run_from_command_file(std::string(81, 'x') + "\nnext\n");
  std::string answer;
  EXPECT_EQ(prompt_input("*x:", answer, 80), 1);
  EXPECT_TRUE(answer.empty());
  EXPECT_TRUE(take_refused_answer());
  EXPECT_FALSE(take_refused_answer());
  ASSERT_EQ(prompt_input("*x:", answer, 80), 0);  // the next line was not read as a second answer
  EXPECT_EQ(answer, "next");
}

TEST_F(PromptsTest, CommandFileWritesThePromptAndReadsTheNextRecord) {
  run_from_command_file("first answer\n//\n");
  EXPECT_FALSE(is_interactive());
  std::string answer;
  ASSERT_EQ(prompt_input(0, "*Press <return> to continue:", answer), 0);
  EXPECT_EQ(answer, "first answer");
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "*Press <return> to continue:");
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_EQ(prompt_input(0, "*again:", answer), 1);  // the cancel signal
  EXPECT_EQ(prompt_input(0, "*again:", answer), 1);  // end of the file, no message
  EXPECT_TRUE(io->messages.empty());
}

// A running macro copied from a file answers with its own next line, which it then does not run,
// and a yes/no question with it too; at its end the prompt is cancelled. A typed macro asks the
// keyboard, as no macro does.
TEST_F(PromptsTest, AMacroFromAFileAnswersWithItsNextLines) {
  struct Row {
    const char* name;
    bool from_file;
    bool running;
    const char* answered;  // the prompt's answer
    std::size_t position;  // the macro's read position after it
  };
  const Row rows[] = {
      {"a macro from a file", true, true, "Y", 2},
      {"a macro typed", false, true, "typed", 1},
      {"a macro from a file, not running", true, false, "typed", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(define_macro({Text<80>("CALC 1"), Text<80>("Y"), Text<80>("N")}, row.from_file), 0);
    macro_scratch_file.position = 1;  // its first line is the command that asks
    macro_execution_state.macro_mode = row.running ? 1 : 0;
    io->input = {"typed", "typed"};
    std::string answer;
    ASSERT_EQ(prompt_input("*Go on?:", answer, 80), 0);
    EXPECT_EQ(answer, row.answered);
    EXPECT_EQ(macro_scratch_file.position, row.position);
    EXPECT_EQ(answers_from_job(), row.from_file && row.running);
    EXPECT_EQ(is_interactive(), !(row.from_file && row.running));
    if (row.from_file && row.running) {
      EXPECT_EQ(ask_question("Again", "", "", ""), platform::Answer::no);  // the line "N"
      EXPECT_EQ(prompt_input("*More?:", answer, 80), 1);                   // the macro's end
      EXPECT_EQ(io->input.size(), 2u);                                     // nothing typed was read
    }
    macro_execution_state.macro_mode = 0;
    drop_macro();
  }
}

// The end of a source of lines inside a session (a command file started there, a start-up file,
// a macro read from a file) is the source's own: the first request is a cancel and fails the
// command; a further one in the same command ends the command (inside the guarded call of a
// command by CommandEndedByInput; elsewhere a cancel again), said with the prompt named. The next
// command meets the end afresh. In an unattended run the same end is the run's: asked again, the
// run ends.
TEST_F(PromptsTest, TheEndOfASourceInASessionEndsTheCommandAskedAgain) {
  struct RunEnded {
    std::string line;
  };
  set_run_ender([](std::string_view line) { throw RunEnded{std::string(line)}; });
  struct Row {
    const char* name;
    int file_mode;  // the command file's mode (0 none, 1 with echo, 2 without: a start-up file)
    bool macro;     // a macro read from a file answers
    int run_mode;   // 0 a session, 2 an unattended run (/DO=, /BATCH)
  };
  const Row rows[] = {
      {"a command file typed or piped at the prompt", 1, false, 0},
      {"a start-up file", 2, false, 0},
      {"a macro from a file", 0, true, 0},
      {"a command file of a /DO= run", 1, false, 2},
      {"a macro from a file in a /DO= run", 0, true, 2},
  };
  const std::string ended = ">>> No more input for the prompt \"Ready (Y/N)\": the command ends.";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset_input_end();
    take_refused_answer();
    run_from_command_file("");
    macro_execution_state.command_file_mode = row.file_mode;
    session_settings.screen[SCR_INTERACTION] = row.run_mode;
    if (row.macro) {
      ASSERT_EQ(define_macro({Text<80>("CALC 1")}, true), 0);
      macro_scratch_file.position = 1;
      macro_execution_state.macro_mode = 1;
    }
    io->output.clear();
    io->input = {"typed"};
    std::string answer;
    EXPECT_EQ(prompt_input("*Ready (Y/N)", answer, 80), 1);
    if (row.run_mode == 2) {
      try {
        prompt_input("*Ready (Y/N)", answer, 80);
        ADD_FAILURE() << "asked again after the end of the run's input";
      } catch (const RunEnded& e) {
        EXPECT_EQ(e.line, input_end_line("Ready (Y/N)", false));
      }
    } else {
      EXPECT_TRUE(take_refused_answer());  // the command fails, whatever it made of the cancel
      EXPECT_EQ(prompt_input("*Ready (Y/N)", answer, 80), 1);  // a new command: a cancel again
      {
        CommandInputGuard guard;
        EXPECT_THROW(prompt_input("*Other:", answer, 80), CommandEndedByInput);
      }
      EXPECT_EQ(std::count(io->output.begin(), io->output.end(),
                           ">>> No more input for the prompt \"Other:\": the command ends."),
                1);
      // Outside a guarded command the request is a cancel, said once more.
      EXPECT_EQ(prompt_input("*Ready (Y/N)", answer, 80), 1);
      EXPECT_EQ(std::count(io->output.begin(), io->output.end(), ended), 1);
      // While the session is being closed its questions take the end as a cancel.
      {
        SessionClosing closing;
        CommandInputGuard guard;
        EXPECT_EQ(prompt_input("*Save?", answer, 80), 1);
      }
      take_refused_answer();
    }
    EXPECT_EQ(io->input.size(), 1u);  // nothing typed was read
    macro_execution_state.macro_mode = 0;
    macro_execution_state.command_file_mode = 0;
    drop_macro();
    close_unit(COMMAND_FILE_UNIT);
  }
  set_run_ender(nullptr);
}

TEST_F(PromptsTest, ReadErrorsDoNotRepeatForever) {
  session_settings.screen[SCR_INTERACTION] = -1;  // ALWAYS: the read is tried again
  std::string answer;
  EXPECT_EQ(prompt_input("*x:", answer, 80, 77), 1);  // unit 77 is not open
  EXPECT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<37> Error on input. Repeat ...");
}

struct InteractiveCase {
  int mode;
  bool command_file;
  const char* letter;
  bool expected;
};

TEST_F(PromptsTest, IsInteractive) {
  const InteractiveCase cases[] = {
      {0, false, "", true}, {0, true, "", false},   {1, false, "", false},  {2, false, "", false},
      {-1, true, "", true}, {-1, true, "E", false}, {0, false, "E", false},
  };
  for (const InteractiveCase& c : cases) {
    session_settings.screen[SCR_INTERACTION] = c.mode;
    file_units[UE_COMMAND_INPUT] = c.command_file ? COMMAND_FILE_UNIT : session_switches.command_input_unit;
    session_settings.switch_words[7] = c.letter;
    EXPECT_EQ(is_interactive(), c.expected) << c.mode << " " << c.command_file << " " << c.letter;
  }
}

TEST_F(PromptsTest, RejectInHtmlMode) {
  string_variables.values[0] = "old";
  EXPECT_FALSE(reject_in_html_mode(0));
  EXPECT_EQ(string_variables.values[0], "old");
  session_settings.html_mode = 1;
  EXPECT_TRUE(reject_in_html_mode(0));
  EXPECT_EQ(string_variables.values[0], "HTML: Not allowed in HTML mode.");
  EXPECT_EQ(session_settings.html_mode, -1);
  session_settings.user_rights = "";
  EXPECT_TRUE(reject_in_html_mode(1));
  session_settings.user_rights = "ADM";
  EXPECT_FALSE(reject_in_html_mode(1));
}

TEST_F(PromptsTest, ValueListSeparators) {
  io->input = {"3 4,5 , 6"};
  std::array<float, 9> v{};
  int n = 4;
  ASSERT_EQ(prompt_value_list(v, 8, n, 0, 0, 1), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(v[1], 3.0f);
  EXPECT_EQ(v[2], 4.0f);
  EXPECT_EQ(v[3], 5.0f);
  EXPECT_EQ(v[4], 6.0f);
  EXPECT_TRUE(io->output.empty());
}

TEST_F(PromptsTest, ValueListFullBeforeTheLineEnds) {
  io->input = {"1 2 3 4"};
  std::array<float, 4> v{};
  int n = 0;
  ASSERT_EQ(prompt_value_list(v, 3, n, 0, 0, 1), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v[3], 3.0f);
  ASSERT_EQ(io->output.size(), 2u);
  EXPECT_EQ(io->output[0], "End of input (KAV limits)");
  EXPECT_EQ(io->output[1], "Excess ignored. Starting with: 4");
}

TEST_F(PromptsTest, ValueListAsksForTheMissingValues) {
  io->input = {"1 2 3", "", "4 5"};
  std::array<float, 9> v{};
  int n = 5;
  ASSERT_EQ(prompt_value_list(v, 8, n, 0, 0, 1), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(v[5], 5.0f);
  ASSERT_EQ(io->output.size(), 1u);
  // " ", 3 in I4, then 2 in I4
  EXPECT_EQ(io->output[0], "    3 values entered,    2 more required. Continue...");
}

TEST_F(PromptsTest, ValueListEndsAtAnEmptyLineOrTheCancelSignal) {
  io->input = {"7 8 // 9"};
  std::array<float, 9> v{};
  int n = 0;
  ASSERT_EQ(prompt_value_list(v, 8, n, 0, 0, 1), 0);
  EXPECT_EQ(n, 2);
  io->input = {"//"};
  EXPECT_EQ(prompt_value_list(v, 8, n, 0, 0, 1), 1);
  EXPECT_EQ(io->output.back(), ">>> cancelled");
}

TEST_F(PromptsTest, ValueListWithoutRoomAsksNothing) {
  io->input = {"1 2"};
  std::array<float, 1> v{};  // values[0] only, which is never a value
  int n = 2;
  ASSERT_EQ(prompt_value_list(v, 2, n, 0, 0, 1), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(io->input.size(), 1u);  // the line is still unread
}

TEST_F(PromptsTest, LabelDescriptor) {
  Text<8> label = "OLD";
  Text<48> descriptor = "old descriptor";
  io->input = {"  NEW     text after two blanks", "AGE     Age in years"};
  ASSERT_EQ(prompt_label_descriptor(descriptor, label), 0);
  EXPECT_EQ(label, "OLD");
  EXPECT_EQ(descriptor, "old descriptor");
  ASSERT_EQ(prompt_label_descriptor(descriptor, label), 0);
  EXPECT_EQ(label, "AGE");
  EXPECT_EQ(descriptor, "Age in years");
  EXPECT_EQ(io->prompts[0], "Label   Descriptor                                    .");
}

TEST_F(PromptsTest, CasidListSeparators) {
  writable_work_area().casids[1] = "ABCD";
  writable_work_area().casids[2] = "EFGH";
  writable_work_area().casids[3] = "AB";
  writable_work_area().casids[4] = "CD";
  std::array<std::int32_t, 11> cases{};
  int count = 0;
  io->input = {"ABCD  EFGH"};  // the second blank after four characters ends the list
  ASSERT_EQ(prompt_casid_list(0, 0, cases, 10, count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(cases[1], 1);
  io->input = {"AB   CD", ""};
  ASSERT_EQ(prompt_casid_list(0, 0, cases, 10, count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(cases[1], 3);
  EXPECT_EQ(cases[2], 4);
}

TEST_F(PromptsTest, CasidListTooManyAndAnnounce) {
  writable_work_area().casids[1] = "A";
  writable_work_area().casids[2] = "B";
  std::array<std::int32_t, 3> cases{};
  int count = 0;
  io->input = {"A B A"};
  ASSERT_EQ(prompt_casid_list(1, 0, cases, 2, count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(io->output.at(0), "Enter up to     2 cases");
  EXPECT_EQ(io->output.at(1), "Too many. Ignore excess    1 case");
}

TEST_F(PromptsTest, CasidListInACommandFile) {
  // Not interactive: the prompt goes to the window, the answer is the file's next record, and
  // what would be asked again becomes a message and status 1.
  writable_work_area().casids[1] = "A";
  std::array<std::int32_t, 4> cases{};
  int count = 0;
  run_from_command_file("ZZ\nA\n\n");
  EXPECT_EQ(prompt_casid_list(0, 0, cases, 3, count), 1);
  EXPECT_EQ(io->output.at(0), "*c:");
  EXPECT_EQ(io->messages.at(0), "<54> case ZZ   not found.");
  io->messages.clear();
  EXPECT_EQ(prompt_casid_list(0, 1, cases, 3, count), 1);  // exactly 3 needed, 1 given
  EXPECT_EQ(io->messages.at(0), "<3> More needed. Add...   2 cases");
  EXPECT_TRUE(io->prompts.empty());
}

TEST_F(PromptsTest, CaseIdsTenPerLine) {
  std::array<Text<4>, 13> ids{};
  io->input = {"A1  A2  A3  A4  A5  A6  A7  A8  A9  A10 ", "B1  B2  "};
  ASSERT_EQ(prompt_case_ids(12, ids), 0);
  EXPECT_EQ(io->prompts.size(), 2u);
  EXPECT_EQ(ids[10], "A10");
  EXPECT_EQ(ids[12], "B2");
  EXPECT_EQ(io->output.front(), "Enter   12 case ids, 10 per line");
  EXPECT_EQ(io->output.back(), "Done.");
}

TEST_F(PromptsTest, CaseIdsBlankIdRepeatsTheLine) {
  std::array<Text<4>, 3> ids{};
  io->input = {"X1      ", "X1  X2  "};
  ASSERT_EQ(prompt_case_ids(2, ids), 0);
  EXPECT_EQ(ids[2], "X2");
  EXPECT_EQ(io->output.at(1), ">>> blank id rejected (repeat last line)");
}

TEST_F(PromptsTest, ConfirmShowsHelpAndAsksAgain) {
  io->answers = {Answer::help, Answer::yes};
  int answer = -1;
  confirm_dialog(answer, "File exists. Overwrite it?", 1, "The file specified already exists.  ",
                 "Yes overwrites it (deleting current contents).", "");
  EXPECT_EQ(answer, CONFIRM_YES);
  EXPECT_EQ(io->prompts.size(), 2u);
  ASSERT_EQ(io->output.size(), 3u);
  EXPECT_EQ(io->output[0], "The file specified already exists.");
  EXPECT_EQ(io->output[1], "");
  EXPECT_EQ(io->output[2], "Yes overwrites it (deleting current contents).");
}

TEST_F(PromptsTest, ConfirmWithCallersOwnHelpAndWithoutAnyone) {
  io->answers = {Answer::help};
  int answer = -1;
  confirm_dialog(answer, "Q?", 1, "?", "", "");
  EXPECT_EQ(answer, CONFIRM_HELP);
  EXPECT_TRUE(io->output.empty());
  confirm_dialog(answer, "Q?", 1, "h1", "", "");  // no answer can come: cancel
  EXPECT_EQ(answer, CONFIRM_NO);
}

// In a batch run the answer is the job's next line, shown after the question; the terminal is
// never asked. A line that is neither Yes nor No, the cancel signal and the end of the job's
// input cancel (No for confirm_dialog); "?" shows the help lines and reads the next line.
TEST_F(PromptsTest, BatchQuestionsReadTheirAnswerFromTheJob) {
  struct Case {
    const char* lines;
    Answer expected;
    const char* shown;  // the listing line of the question
  };
  const Case cases[] = {
      {"Y\n", Answer::yes, "Q? (Y/N) Y"},    {"yes\n", Answer::yes, "Q? (Y/N) yes"},
      {"  n\n", Answer::no, "Q? (Y/N)   n"}, {"CALC 6*7\n", Answer::cancel, "Q? (Y/N) CALC 6*7"},
      {"\n", Answer::cancel, "Q? (Y/N) "},   {"//\n", Answer::cancel, "Q? (Y/N) //"},
      {"", Answer::cancel, "Q? (Y/N) "},     {"?\nN\n", Answer::no, "Q? (Y/N) N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    run_from_command_file(c.lines);
    session_settings.screen[SCR_INTERACTION] = 2;
    io->output.clear();
    io->answers = {Answer::yes};
    EXPECT_EQ(ask_question("Q?", "h1", "h2", ""), c.expected);
    EXPECT_EQ(io->answers.size(), 1u);  // the terminal was never asked
    EXPECT_NE(std::find(io->output.begin(), io->output.end(), c.shown), io->output.end());
    close_unit(COMMAND_FILE_UNIT);
  }
  // The help lines of "?" go to the listing before the question is asked again.
  EXPECT_NE(std::find(io->output.begin(), io->output.end(), "h2"), io->output.end());
  run_from_command_file("Y\n");
  int answer = -1;
  confirm_dialog(answer, "Q?", 1, "h1", "", "");
  EXPECT_EQ(answer, CONFIRM_YES);
  close_unit(COMMAND_FILE_UNIT);
  run_from_command_file("maybe\n");
  confirm_dialog(answer, "Q?", 1, "h1", "", "");
  EXPECT_EQ(answer, CONFIRM_NO);
}

TEST_F(PromptsTest, IntValueDialogAsksUntilTheValueFits) {
  io->input = {"abc", "500", " 50 "};
  int value = 0;
  int flag = 1;
  ASSERT_EQ(ask_int_value(1, "N=", 1, 100, value, flag), 0);
  EXPECT_EQ(value, 50);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(io->prompts.size(), 3u);
  EXPECT_EQ(io->prompts[0], "N= ( 1 to 100): ");
}

TEST_F(PromptsTest, RealValueDialog) {
  io->input = {"-3", "2.5"};
  float value = 0.0f;
  int flag = 1;
  ASSERT_EQ(ask_real_value(2, "Fuzz=", 0.0f, 0.0f, value, flag), 0);
  EXPECT_EQ(value, 2.5f);
  EXPECT_EQ(io->prompts[0], "Fuzz= (0.00 or greater): ");
  io->input = {"//"};
  EXPECT_EQ(ask_real_value(0, "X=", 0.0f, 0.0f, value, flag), 1);
  EXPECT_EQ(ask_real_value(0, "X=", 0.0f, 0.0f, value, flag), 1);  // input ended
}

}  // namespace
}  // namespace kav
