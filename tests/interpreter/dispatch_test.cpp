// Whole lines through the interpreter: prefixes, repetition, the variable list and options the
// command receives, and every command code reaching the routine its group table names.
#include "interpreter/dispatch.h"

#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// What the test routine saw when it ran.
struct Received {
  int argument = 0;
  int code = 0;
  int previous_code = 0;
  std::vector<int> variables;
  OptionTable options;
  int print_on = 1;
  int help = 0;
};
// The recorder is a plain function with no object to hold its results, so they are collected here,
// one entry for each run in order. SetUp empties the list, because it outlives the single test.
std::vector<Received> received;

int recording_routine(int argument, int previous_code) {
  Received r;
  r.argument = argument;
  // The routine is handed only its argument and the previous code; its own code has to be read
  // from the interpreter's state.
  r.code = line_interpreter.current_code;
  r.previous_code = previous_code;
  // The variable list counts from 1, so entry 0 is skipped: with a count of 2, entries 1 and 2 are
  // copied.
  r.variables.assign(current_vlist.variables.begin() + 1,
                     current_vlist.variables.begin() + 1 + current_vlist.count);
  // A copy is kept because the next line changes the shared table, and the tests compare the
  // options of earlier runs after later ones.
  r.options = option_table;
  r.print_on = interpreter_state.flags[FLAG_PRINT_ON];
  r.help = session_switches.help_request();
  received.push_back(r);
  return 0;
}

// Replaces the BOXPLOT routine by the recorder, so that a test can type whole lines and then look
// at what the command was given instead of at its printed results.
class DispatchTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    received.clear();
    // Lets "#AGE" stand for variable 7. The loop below sets entries for variables 1 to 10, the
    // ones the typed lines refer to.
    writable_work_area().labels[7] = "AGE";
    for (int v = 1; v <= 10; ++v) set_var_entry(v, 5, 1, 0, 0);
    override_command_routine(2, recording_routine);  // BOXPLOT
  }
  void TearDown() override {
    // The override is not part of the fixture object, so it must be taken back here or it would
    // still hold in the next test.
    override_command_routine(2, nullptr);
    SessionTest::TearDown();
  }
  // Types the lines and interprets them as the command loop does, split parts and queued lines
  // included. Returns the status of the last line interpreted.
  int type(std::vector<std::string> lines) {
    for (auto& l : lines) io->input.push_back(l);
    int status = 0;
    // Bounds the loop at 100 lines, so a line that kept queueing others would end the test instead
    // of hanging it.
    for (int guard = 0; guard < 100; ++guard) {
      // Empty typed input is not enough to stop: after "LIST 1;BOXPLOT 2" is read, the second part
      // waits as a split remainder, and pushed lines wait in the queue.
      bool more = !io->input.empty() || interpreter_state.flags[FLAG_SPLIT_PENDING] != 0 ||
                  command_history.queued_count > 0;
      if (!more) break;
      int end = 0;
      if (read_command_line(end) != 0) {
        status = 1;  // the reader refused the line
        break;
      }
      status = interpret_command_line();
    }
    return status;
  }
  // Matches any part of any message since the last clear, so a test must clear io->messages first
  // when an earlier line could have given the same text.
  bool message_contains(std::string_view text) const {
    for (const auto& m : io->messages) {
      if (m.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(DispatchTest, TheRoutineReceivesListAndOptions) {
  // The list mixes three forms: 1 as it stands, 3-5 expanded to 3, 4, 5, and #AGE looked up as 7.
  // The order typed is kept.
  EXPECT_EQ(type({"BOXPLOT 1 3-5 #AGE CODED L=5 \"T\" /P"}), 0);
  ASSERT_EQ(received.size(), 1u);
  const Received& r = received[0];
  EXPECT_EQ(r.argument, 1);
  EXPECT_EQ(r.variables, (std::vector<int>{1, 3, 4, 5, 7}));
  // Keywords are stored by their first four characters, so CODED is found as CODE.
  EXPECT_EQ(r.options.keywords[1], "CODE");
  // Letter options are indexed by their place in the alphabet, with A as 1, so L is entry 12.
  EXPECT_EQ(r.options.value_given[12], 1);
  EXPECT_EQ(r.options.value[12], 5.0f);
  EXPECT_EQ(r.options.quoted_text, "T");
  EXPECT_EQ(r.print_on, 0);
  ASSERT_FALSE(io->output.empty());
  EXPECT_NE(std::find(io->output.begin(), io->output.end(), "[BOXPLOT 1 3-5 #AGE CODED L=5 \"T\" /P]"),
            io->output.end());
}

TEST_F(DispatchTest, ParseErrorsStopTheCommand) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Nine values in one list are too many, 101 is no valid variable number, and ZZZZ is no command.
  // Each gives status 1, and the check after the loop shows that the routine did not run for the
  // BOXPLOT lines.
  const Case cases[] = {
      {"BOXPLOT X=(1,2,3,4,5,6,7,8,9)", "<124> Too many values in list."},
      {"BOXPLOT 101", "<2> Variable reference out of range."},
      {"ZZZZ 1", "<1> Unknown command ZZZZ"},
  };
  for (const Case& c : cases) {
    io->messages.clear();
    EXPECT_EQ(type({c.line}), 1) << c.line;
    EXPECT_TRUE(message_contains(c.message)) << c.line;
  }
  EXPECT_TRUE(received.empty());
  io->messages.clear();
  // Unlike the errors above this one is only a warning: the status is 0 and the routine runs once,
  // without G.
  EXPECT_EQ(type({"BOXPLOT A B C D E F G"}), 0);  // the seventh keyword is only dropped
  EXPECT_TRUE(message_contains("<3> Too many keywords, excess ignored."));
  ASSERT_EQ(received.size(), 1u);
}

TEST_F(DispatchTest, SplitLinesRunInOrder) {
  // SetUp overrides BOXPLOT only, so LIST needs the recorder as well for both halves of the line
  // to be seen.
  override_command_routine(12, recording_routine);  // LIST
  type({"LIST 1;BOXPLOT 2"});
  override_command_routine(12, nullptr);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].code, 12);
  EXPECT_EQ(received[0].variables, std::vector<int>{1});
  EXPECT_EQ(received[1].code, 2);
  EXPECT_EQ(received[1].variables, std::vector<int>{2});
}

TEST_F(DispatchTest, SeparatorInsideQuotesDoesNotSplit) {
  // Had the ";" inside the quotes split the line, the routine would have received only "a" or an
  // unclosed text.
  type({"BOXPLOT 1 \"a;b\""});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].options.quoted_text, "a;b");
}

TEST_F(DispatchTest, BlankFirstColumnRepeatsTheLastCommand) {
  // The calculation in between does not count as the command to repeat: " 3" runs BOXPLOT again
  // with the new list 3, and the previous code it receives is still 2.
  type({"BOXPLOT 1", "X=1", " 3"});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].code, 2);
  EXPECT_EQ(received[1].previous_code, 2);
  EXPECT_EQ(received[1].variables, std::vector<int>{3});
  // Letter variables count from A as 1, so X is entry 24.
  EXPECT_EQ(letter_variables.letters[24].defined, 1);  // X=1 was a calculation: X is 1
  EXPECT_EQ(letter_variables.letters[24].value, 1.0f);
}

TEST_F(DispatchTest, PrintLineKeepsTheOptionsOfTheCommandBefore) {
  // The ">" line prints its text and does not run the routine, so only the two BOXPLOT lines are
  // recorded in this test.
  type({"BOXPLOT 1 CODED /P", ">hello"});
  EXPECT_NE(std::find(io->output.begin(), io->output.end(), "hello"), io->output.end());
  EXPECT_EQ(interpreter_state.flags[FLAG_RESET_PENDING], 0);  // the next read skips its resets
  type({"BOXPLOT 2"});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].options.keywords[1], "CODE");  // the same command keeps its options
  EXPECT_EQ(received[1].print_on, 1);                  // /P held for its own command only
}

TEST_F(DispatchTest, OptionsAreNotKeptUnderNorep) {
  // Changing the third character of this switch word is enough: the second BOXPLOT then starts
  // with blank keywords instead of taking over CODE.
  session_settings.switch_words[6].at(3) = 'O';
  type({"BOXPLOT 1 CODED", "BOXPLOT 2"});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[1].options.keywords[1].is_blank());
}

TEST_F(DispatchTest, HelpRequestAndComments) {
  // A leading "?" still runs the command's routine, but with the help request set, and the line is
  // not echoed in brackets in the output.
  type({"?BOXPLOT"});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].help, 1);
  EXPECT_EQ(std::find(io->output.begin(), io->output.end(), "[BOXPLOT]"), io->output.end());
  // With "!" in the first column the whole line is a comment, so the count of runs stays at 1.
  type({"!BOXPLOT 1"});
  EXPECT_EQ(received.size(), 1u);
  // After a command, "!" ends the part that is read. Without that, the words of the note would
  // turn up as keywords.
  type({"BOXPLOT 1 ! a note"});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[1].options.keywords[1].is_blank());
}

TEST_F(DispatchTest, BlankLinesAndAutorepeat) {
  // This must come first in the test, while there is no earlier command that a blank line could
  // repeat.
  EXPECT_EQ(type({" "}), 1);  // nothing recognised yet
  EXPECT_TRUE(message_contains("<1> Incorrect command type."));
  // The empty line runs BOXPLOT a second time with variable 4, which makes two records from one
  // typed command.
  type({"BOXPLOT 4", ""});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].variables, std::vector<int>{4});  // same command, options kept
  session_settings.switch_words[6] = "OFF";
  // With the switch word at OFF the same empty line repeats nothing, so the count is still 2.
  type({""});
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(DispatchTest, LineMacroExpandsOnce) {
  // Defines the macro in slot 1 directly in the table, so the test depends on expansion alone and
  // not on the commands that define macros.
  line_macro_table.names[1] = "BX";
  line_macro_table.definitions[1] = "BOXPLOT 6 CODED";
  line_macro_table.any_defined = 1;
  type({"BX"});
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].variables, std::vector<int>{6});
  EXPECT_EQ(received[0].options.keywords[1], "CODE");
  line_macro_table.definitions[1] = "BX 7";  // a name inside its own definition is no macro
  io->messages.clear();
  // BX becomes "BX 7", and that BX is looked up as a command and not expanded again. The line ends
  // as an unknown command where a repeated expansion would never finish.
  EXPECT_EQ(type({"BX"}), 1);
  EXPECT_TRUE(message_contains("<1> Unknown command BX"));
}

TEST_F(DispatchTest, MultivariatePreparations) {
  // CANON needs two lists joined by "&"; "1 2" is a single list, so the command stops with a
  // message that shows the form.
  type({"CANON 1 2"});
  EXPECT_TRUE(message_contains("<31> Two vlists required: CANON lset&rset"));
  io->messages.clear();
  type({"VHIERARCHY NOCOMPUTE"});
  EXPECT_TRUE(message_contains("No MATRIX stored."));
  // VHIERARCHY and MDS give the same message, so without this clear the last check would pass on
  // the text left by VHIERARCHY.
  io->messages.clear();
  type({"MDS 1 2 NOCOMPUTE"});
  EXPECT_TRUE(message_contains("No MATRIX stored."));
}

// Every word of the table groups reaches the row of its code, which hands the routine the
// argument of the dispatch tables (taken from the command tables, not from the code).
TEST_F(DispatchTest, EveryTableCodeReachesItsRow) {
  // Takes back the recorder that SetUp gave BOXPLOT, so that in each round of the loop only the
  // code under test is overridden.
  override_command_routine(2, nullptr);
  special_characters.chars.at(3) = '%';  // so that the words beginning with "!" are reached
  struct Case {
    const char* word;
    int code;
    int argument;
  };
  // The argument is often not the code: BOXP has code 2 and argument 1, CHEC has 16 and 123, while
  // HIER gets its own code 201. A changed row in a dispatch table therefore shows up here even
  // when the word still reaches the right code.
  const Case cases[] = {
      {"PLOT", 1, 1},     {"BOXP", 2, 1},    {"STEM", 3, 3},     {"COMP", 4, 2},     {"LABE", 5, 0},
      {"HIST", 6, 6},     {"SMOO", 7, 0},    {"REEX", 8, 5},     {"PI", 9, 2},       {"ROOT", 10, 10},
      {"BERT", 11, 0},    {"LIST", 12, 0},   {"REVE", 13, 1},    {"COUN", 14, 0},    {"PCTC", 15, 4},
      {"CHEC", 16, 123},  {"TABL", 17, 0},   {"AGGR", 18, 0},    {"CENT", 19, 2},    {"GENE", 20, 0},
      {"REAR", 21, 0},    {"MARC", 22, 0},   {"CODE", 23, 2},    {"DLIN", 24, 4},    {"QSUM", 25, 0},
      {"SUMM", 26, 0},    {"SHOW", 27, 0},   {"LOWE", 28, 4},    {"CMPT", 29, 0},    {"MAP", 30, 0},
      {"LINE", 31, 3},    {"CASI", 32, 0},   {"DELE", 33, 1},    {"PACK", 34, 2},    {"NORM", 35, 7},
      {"STAN", 36, 4},    {"TRAC", 37, 3},   {"!SOR", 38, 1},    {"!SWI", 39, 2},    {"DISP", 40, 0},
      {"ADDV", 41, 104},  {"DICH", 42, 105}, {"MATC", 43, 0},    {"GVAR", 44, 2},    {"MEMB", 45, 1},
      {"BIVA", 46, 0},    {"RESH", 47, 0},   {"!48", 48, 111},   {"!49", 49, 112},   {"TIE", 50, 1},
      {"KEEP", 51, 111},  {"CTRA", 52, 114}, {"CUTO", 53, 113},  {"COMB", 54, 6},    {"WEIG", 55, 1},
      {"COPY", 56, 118},  {"DCOP", 57, 119}, {"PERC", 58, 3},    {"MAKE", 59, 5},    {"SWAP", 60, 125},
      {"MIN", 61, 115},   {"MAX", 62, 116},  {"MOVE", 63, 119},  {"REPV", 64, 6},    {"ASSO", 109, 1},
      {"SELE", 110, 1},   {"BASS", 111, 0},  {"ADDF", 112, 1},   {"BREA", 113, 3},   {"PROF", 114, 0},
      {"REGR", 115, 0},   {"FREQ", 116, 5},  {"TRAN", 117, 0},   {"XTAB", 118, 4},   {"GSUM", 119, 1},
      {"GANA", 120, 2},   {"MEDP", 121, 2},  {"SELM", 122, 2},   {"HIER", 201, 201}, {"CLUS", 202, 0},
      {"SCOR", 203, 203}, {"TSCA", 204, 0},  {"VHIE", 205, 205}, {"ANAC", 206, 0},   {"DIST", 207, 0},
      {"CFIX", 208, 0},   {"CFIT", 209, 0},  {"DIAG", 210, 0},   {"CANO", 211, 0},   {"MDS", 212, 0},
      {"CORR", 213, 0},   {"FACT", 214, 0},  {"C1", 215, 215},   {"C2", 216, 216},   {"CONF", 217, 217},
      {"ROTA", 218, 218}, {"MATR", 219, 0},  {"MDIA", 220, 0},   {"TREE", 221, 221}, {"RESD", 222, 222},
      {"DISC", 224, 0},
  };
  for (const Case& c : cases) {
    received.clear();
    override_command_routine(c.code, recording_routine);
    // Makes each word start as if no command had come before it, so a row does not depend on the
    // one above.
    interpreter_state.last_code = 0;
    type({std::string(c.word) + " 1"});
    // The override is removed before the checks, because the ASSERT leaves the test at the first
    // failure and would otherwise leave the recorder in place for this code.
    override_command_routine(c.code, nullptr);
    ASSERT_EQ(received.size(), 1u) << c.word;
    EXPECT_EQ(received[0].code, c.code) << c.word;
    EXPECT_EQ(received[0].argument, c.argument) << c.word;
  }
}

// The groups without a table: while a routine is not built, its answer names it.
TEST_F(DispatchTest, EveryOtherCodeReachesItsRoutine) {
  override_command_routine(2, nullptr);
  special_characters.chars.at(3) = '%';
  struct Case {
    const char* word;
    const char* reached;  // "(routine argument)" as an unbuilt routine reports it
  };
  // Several words share a routine and differ only in the argument, as ERRO and VIF do with 3 and
  // 13, so the number is checked together with the name. The last row has no command word at all:
  // a line that starts as an expression goes to the expression routine with 1300.
  const Case cases[] = {
      {"PRIN", "(print_group_dispatch 101)"},
      {"P", "(print_group_dispatch 102)"},
      {"LAST", "(print_group_dispatch 103)"},
      {"TEXT", "(print_group_dispatch 104)"},
      {"PUSH", "(cmd_case_selection 105)"},
      {"SETL", "(cmd_case_selection 106)"},
      {"ANAL", "(cmd_case_selection 107)"},
      {"MISS", "(cmd_case_selection 108)"},
      {"MINI", "(cmd_minissa)"},
      {"DEFM", "(macro_group_dispatch 401)"},
      {"DELM", "(macro_group_dispatch 402)"},
      {"ERRO", "(cmd_vif 3)"},
      {"MACR", "(macro_group_dispatch 404)"},
      {"STAC", "(cmd_stack)"},
      {"SKIP", "(cmd_skip)"},
      {"FMG", "(cmd_fmg)"},
      {"RUN", "(macro_group_dispatch 408)"},
      {"RAWI", "(cmd_parse 9)"},
      {"PARS", "(cmd_parse 10)"},
      {"INPU", "(cmd_input)"},
      {"LOAD", "(cmd_load)"},
      {"VIF", "(cmd_vif 13)"},
      {"EXEC", "(macro_control_dispatch 1)"},
      {"LOOP", "(macro_control_dispatch 2)"},
      {"LEAV", "(macro_control_dispatch 3)"},
      {"CYCL", "(macro_control_dispatch 4)"},
      {"&END", "(macro_control_dispatch 5)"},
      {"&ELS", "(macro_control_dispatch 6)"},
      {"MMG", "(cmd_mmg)"},
      {"&LOO", "(macro_control_dispatch 8)"},
      {"RAWO", "(cmd_rawout)"},
      {"VAR", "(cmd_vars 804)"},
      {"DES", "(cmd_vars 805)"},
      {"DS", "(cmd_vars 806)"},
      {"GLO", "(cmd_glossary)"},
      {"SET", "(dispatch_set_group 801)"},
      {"ASS", "(dispatch_set_group 802)"},
      {"STA", "(dispatch_set_group 803)"},
      {"MAN", "(cmd_man 1201)"},
      {"EXP", "(cmd_man 1202)"},
      {"EXA", "(cmd_man 1203)"},
      {"INF", "(cmd_man 1204)"},
      {"TAR", "(cmd_man 1205)"},
      {"VIE", "(cmd_view)"},
      {"APR", "(cmd_man 1207)"},
      {"TUT", "(cmd_man 1208)"},
      {"HEL", "(cmd_help 0)"},
      {"!!!", "(cmd_man 1210)"},
      {"EDI", "(cmd_edit 1)"},
      {"OUT", "(cmd_expression_statement 1301)"},
      {"ELS", "(cmd_expression_statement 1302)"},
      {"LET", "(cmd_expression_statement 1303)"},
      {"CAL", "(cmd_expression_statement 1304)"},
      {"IF", "(cmd_expression_statement 1305)"},
      {"END", "(cmd_expression_statement 1306)"},
      {"AND", "(cmd_expression_statement 1307)"},
      {"OR", "(cmd_expression_statement 1308)"},
      {"REM", "(cmd_expression_statement 1309)"},
      {"BUT", "(cmd_expression_statement 1310)"},
      {"EXC", "(cmd_expression_statement 1311)"},
      {"INC", "(cmd_expression_statement 1312)"},
      {"TOOL", "(cmd_tool)"},
      {")X", "(cmd_tool)"},
      {"3+4", "(cmd_expression_statement 1300)"},
  };
  for (const Case& c : cases) {
    io->messages.clear();
    interpreter_state.last_code = 0;
    // Set again for each word, since a command run earlier in the loop may have left another input
    // mode.
    interpreter_state.input_mode = 1;
    type({std::string(c.word) + " 1"});
    EXPECT_FALSE(message_contains("<1> Unknown command")) << c.word;
    // A routine that is built gives no such answer; for it the test only shows that the word was
    // recognised. The name and argument are compared for the others.
    bool stub_answered = message_contains("is not available yet.");
    if (stub_answered) {
      EXPECT_TRUE(message_contains(c.reached)) << c.word << " gave " << io->messages.front();
    }
  }
}

TEST_F(DispatchTest, TablesCoverTheirCodeRanges) {
  // Counting the rows finds both kinds of mistake, a code without a row and a code with two.
  for (int code = 1; code <= 64; ++code) {
    EXPECT_EQ(std::count_if(group1_rows().begin(), group1_rows().end(),
                            [code](const DispatchRow& r) { return r.code == code; }),
              1)
        << code;
  }
  EXPECT_EQ(group5_rows().size(), 14u);
  EXPECT_EQ(group6_rows().size(), 24u);
  // Both codes lie just outside a table: 65 follows the last code of group 1, and 108 comes before
  // 109, the lowest group 5 code.
  EXPECT_EQ(dispatch_group1(65, 0), 1);
  EXPECT_EQ(dispatch_group5(108), 1);
  EXPECT_TRUE(io->messages.empty());  // out-of-table codes stop without a message
}

// Lines no command can make sense of end in a message and status 1, never in a crash.
TEST_F(DispatchTest, BadLinesEndInAMessage) {
  std::string many = "BOXPLOT";
  // Makes a line of 407 characters, far over the 80 allowed, so it is refused by the reader and
  // type() returns 1 without interpreting it.
  for (int i = 0; i < 200; ++i) many += " 1";
  // Unclosed quotes and brackets, numbers too large for a float, names left out and bytes that are
  // not text. The line with explicit length 15 has 14 visible bytes in its literal, so it also
  // carries the closing zero byte.
  const std::string lines[] = {
      "BOXPLOT 1 \"unclosed L=(",
      "BOXPLOT 1 X=(1,2",
      "BOXPLOT 1 SPLIT((((",
      many,
      "BOXPLOT 1 L=1E38*1E38",
      "BOXPLOT 1 L=99999999999999999999",
      "BOXPLOT 1 L=NAN",
      "BOXPLOT #",
      "BOXPLOT 1 =5",
      std::string("BOXPLOT 1 \xff\xfe=\x01", 15),
      "BOXPLOT 1 L=$DAT.1.9999",
  };
  for (const std::string& line : lines) {
    // Messages and records are emptied for each line, so that one line's message cannot satisfy
    // the check for the next.
    io->messages.clear();
    received.clear();
    int status = type({line});
    if (status == 0) {
      // A line the parser can still read runs.
      EXPECT_EQ(received.size(), 1u) << line;
    } else {
      // The test does not fix which lines must fail, only that a failure is not silent: status 1
      // needs at least one message, and status 0 needs exactly one run.
      EXPECT_FALSE(io->messages.empty()) << line;
    }
  }
}

}  // namespace
}  // namespace kav
