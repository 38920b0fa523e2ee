// The command-line parser: token kinds, value lists, quoted strings, expressions, global options,
// and the option-table queries.
#include "language/parser.h"

#include <string>

#include "interpreter/command_loop.h"
#include "kernel/options.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// The tests feed whole command lines to the parser and inspect what it leaves in option_table, the
// interpreter flags and the captured messages. Later queries such as named_value, get_value_list
// and keyword_given read that same table, so a parse has to come before them.
class ParserTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // With command input on the command file's unit, a query that lacks its keyword returns
    // instead of prompting. A test that wants prompts must set the units back, as
    // ChooseKeywordAsksUntilTheAnswerIsInTheList does.
    file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
  }
  // Parses the options of line from its second token on.
  int parse(const std::string& line) {
    // The table is shared between calls, so it is cleared first; otherwise values and keywords of
    // the previous line would show up in the next parse.
    reset_command_options();
    command_line.text = line;
    int position = 1;
    int end = 0;
    // This steps over the command word. A nonzero end means that nothing follows it, so a bare "X"
    // returns 0 without parse_command_tail being called.
    next_token(command_line.text.view(), position, end);
    if (end != 0) return 0;
    return parse_command_tail(position, end);
  }
  // Letters map to slots from 1: 'A' is 1 and 'X' is 88 - 65 + 1 = 24, the same number that
  // list_owner and get_value_list use.
  static float value(char letter) { return option_table.value[static_cast<std::size_t>(letter - 'A' + 1)]; }
  static int given(char letter) {
    return option_table.value_given[static_cast<std::size_t>(letter - 'A' + 1)];
  }
};

TEST_F(ParserTest, KeywordsNamedValuesQuotedTextAndGlobalOptions) {
  ASSERT_EQ(parse("LIST CODED LIMIT=5 \"T\" /P"), 0);
  // Keywords are stored with four characters, while first_keyword keeps the word as typed.
  EXPECT_EQ(option_table.keywords[1], "CODE");
  EXPECT_EQ(option_table.first_keyword, "CODED");
  EXPECT_EQ(given('L'), 1);
  EXPECT_EQ(value('L'), 5.0f);
  EXPECT_EQ(option_table.quoted_text, "T");
  EXPECT_EQ(option_table.quoted_length, 1);
  EXPECT_EQ(option_table.quoted_count, 1);
  EXPECT_EQ(interpreter_state.flags[FLAG_PRINT_ON], 0);
  EXPECT_EQ(interpreter_state.flags[FLAG_DISPLAY_ON], 1);
  EXPECT_EQ(interpreter_state.flags[FLAG_OPTIONS_GIVEN], 1);
  // Global options may be separated by a comma or a blank. The unknown /Q is reported but does not
  // fail the parse, and /D and /S still take effect.
  ASSERT_EQ(parse("LIST /D,/S /Q"), 0);
  EXPECT_EQ(interpreter_state.flags[FLAG_DISPLAY_ON], 0);
  EXPECT_EQ(interpreter_state.flags[FLAG_STACK_RESULT], 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<5> Bad global option Q");
}

TEST_F(ParserTest, RelationsOfNamedValuesBeginningWithI) {
  struct Case {
    const char* line;
    float value;
    int relation;
  };
  // The relation is kept as a code beside the value: 0 for =, 1 for >, 2 for < and 3 for ~. The
  // value goes to the slot of I, whatever letter follows it in the name.
  const Case cases[] = {{"X IF>3", 3, 1}, {"X IF<4", 4, 2}, {"X IF~5", 5, 3}, {"X IN=3", 3, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(parse(c.line), 0) << c.line;
    EXPECT_EQ(given('I'), 1) << c.line;
    EXPECT_EQ(value('I'), c.value) << c.line;
    EXPECT_EQ(named_value_relation(), c.relation) << c.line;
  }
  ASSERT_EQ(parse("X IF>3 ID"), 0);
  EXPECT_EQ(option_table.keywords[1], "ID");
  EXPECT_EQ(value('I'), 3.0f);
  EXPECT_EQ(given('I'), 1);
}

TEST_F(ParserTest, ValueLists) {
  // Commas and blanks both separate list values. The first value also fills X's own slot, and the
  // single value Y=7 after it leaves the list and its owner untouched.
  ASSERT_EQ(parse("X X=(1,2 3) Y=7"), 0);
  EXPECT_EQ(option_table.list_owner, 24);
  EXPECT_EQ(option_table.list_count, 3);
  EXPECT_EQ(option_table.list_values[1], 1.0f);
  EXPECT_EQ(option_table.list_values[2], 2.0f);
  EXPECT_EQ(option_table.list_values[3], 3.0f);
  EXPECT_EQ(value('X'), 1.0f);
  EXPECT_EQ(value('Y'), 7.0f);
  // Negative arguments ask about the list itself: -1 gives its owner, 24 for X, and -2 the number
  // of values.
  EXPECT_EQ(named_value(-1), 24.0f);
  EXPECT_EQ(named_value(-2), 3.0f);
  std::array<float, 9> values{};
  int count = 0;
  // The second argument is the least count accepted and the fifth the greatest. Values are stored
  // from index 1, so eight of them need an array of nine.
  EXPECT_EQ(get_value_list(24, 2, "X=", values, 8, count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values[3], 3.0f);
  EXPECT_EQ(get_value_list(25, 0, "Y=", values, 8, count), 0);  // a single value is a list of one
  EXPECT_EQ(count, 1);
  EXPECT_EQ(values[1], 7.0f);
  EXPECT_EQ(get_value_list(26, -1, "Z=", values, 8, count), 0);
  EXPECT_EQ(count, 0);
  // Three values are fewer than the 4 asked for, which gives two messages. The next call allows at
  // most 2 and gives one message plus an output line.
  EXPECT_EQ(get_value_list(24, 4, "X=", values, 8, count), 1);
  EXPECT_EQ(get_value_list(24, 1, "X=", values, 2, count), 1);
  EXPECT_EQ(io->messages, (std::vector<std::string>{"<5> Value list too short", "<5> X=", "<5> X="}));
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.back(), "Too many values in value list");
}

TEST_F(ParserTest, ValueListLongerThanTheCallersArray) {
  ASSERT_EQ(parse("LIST X=(1,2,3)"), 0);
  std::array<float, 3> values{};  // room for two values
  int count = 0;
  // The caller claims room for 8, but the array has indexes 1 and 2 only. The array's size must
  // win over the claim, and the count stays 0.
  EXPECT_EQ(get_value_list(24, 1, "X=", values, 8, count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(io->messages, (std::vector<std::string>{"<5> X="}));
  EXPECT_EQ(io->output.back(), "Too many values in value list");
}

TEST_F(ParserTest, SyntaxErrors) {
  struct Case {
    const char* line;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"X X=(1,2,3,4,5,6,7,8,9)", {"<124> Too many values in list."}},
      {"X X=(1,2", {"<124> ) missing from list."}},
      {"X X=(1,,2)", {"<124> Value missing in value list."}},
      {"X X=()", {"<124> Value missing in value list."}},
      {"X SPLIT(#1>3", {"<3> ) missing from log. expression"}},
      {"X CODED 5", {">>>5", "<4> Numeric character not expected."}},
      {"X L=#NOSUCH", {"<5> NOSUCH   not found."}},
      {"X L=1+2+3", {"<4> s-expression too complex."}},
      {"X +=3", {"<7> Found + instead of letter A..Z."}},
  };
  for (const Case& c : cases) {
    // Messages pile up over the session, so they are cleared to compare each line's complete list.
    io->messages.clear();
    EXPECT_EQ(parse(c.line), 1) << c.line;
    EXPECT_EQ(io->messages, c.messages) << c.line;
  }
}

TEST_F(ParserTest, ValueOmittedAfterTheEqualsSign) {
  // Neither an empty value nor "$" counts as given, and neither stops the parse: Z=2 is still
  // read.
  ASSERT_EQ(parse("X X= Y=$ Z=2"), 0);
  EXPECT_EQ(given('X'), 0);
  EXPECT_EQ(given('Y'), 0);
  EXPECT_EQ(given('Z'), 1);
}

TEST_F(ParserTest, SeventhAndEighthKeywordsAreDropped) {
  // There are six keyword slots. G7 and H8 each draw a message of their own, but the line is still
  // accepted.
  ASSERT_EQ(parse("X A1 B2 C3 D4 E5 F6 G7 H8"), 0);
  EXPECT_EQ(option_table.keywords[6], "F6");
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0], "<3> Too many keywords, excess ignored.");
  EXPECT_EQ(io->messages[1], "<3> Too many keywords, excess ignored.");
}

TEST_F(ParserTest, QuotedStrings) {
  // A doubled quote inside the string stands for one quote, so five characters remain: a, blank,
  // quote, b, quote.
  ASSERT_EQ(parse("X \"a \"\"b\"\"\""), 0);
  EXPECT_EQ(option_table.quoted_text, "a \"b\"");
  EXPECT_EQ(option_table.quoted_count, 5);
  ASSERT_EQ(parse("X \"first\" \"second\" CODED"), 0);
  EXPECT_EQ(option_table.quoted_text, "second");
  EXPECT_EQ(option_table.keywords[1], "CODE");
  ASSERT_EQ(parse("X \"open to the end"), 0);  // an unclosed string runs to the end of the line
  EXPECT_EQ(option_table.quoted_text, "open to the end");
  EXPECT_EQ(option_table.quoted_count, 15);
  EXPECT_EQ(option_table.quoted_cut, 0);  // the blanks that pad the line after it were not typed
  // The limit is 60 characters: exactly 60 are kept without the cut mark, and 61 set it. Both
  // strings are unclosed, so padding blanks must not count towards the limit.
  ASSERT_EQ(parse("X \"" + std::string(60, 'q')), 0);
  EXPECT_EQ(option_table.quoted_cut, 0);
  ASSERT_EQ(parse("X \"" + std::string(61, 'q')), 0);
  EXPECT_EQ(option_table.quoted_cut, 1);
  ASSERT_EQ(parse("X \"" + std::string(70, 'q') + "\""), 0);
  EXPECT_EQ(option_table.quoted_cut, 1);
  EXPECT_EQ(option_table.quoted_count, 60);
  EXPECT_EQ(option_table.quoted_text.trimmed_length(), 60u);
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.back(), ">>> String truncated.");
}

TEST_F(ParserTest, QuotedStringsKeepWholeCharacters) {
  // The string is kept to 60 bytes; a character across byte 60 is left out whole. "é" is two
  // bytes, "日" three, "𝄞" four; the prefix puts the character's first byte at byte 60.
  struct {
    std::string prefix, character;
  } const cases[] = {{std::string(59, 'd'), "é"},
                     {std::string(58, 'd'), "日"},
                     {std::string(59, 'd'), "日"},
                     {std::string(57, 'd'), "𝄞"},
                     {std::string(59, 'd'), "𝄞"}};
  // Each prefix and first character together come to 61 or more bytes, as 58 + 3 does, so just the
  // prefix may remain.
  for (const auto& c : cases) {
    ASSERT_EQ(parse("X \"" + c.prefix + c.character + c.character + "\""), 0);
    EXPECT_EQ(option_table.quoted_text.trimmed(), c.prefix) << c.prefix.size() << c.character;
  }
  // 56 + 3 = 59 bytes fit, while the second character would end at byte 62. The cut falls between
  // characters and leaves byte 60 unused.
  ASSERT_EQ(parse("X \"" + std::string(56, 'd') + "日日\""), 0);  // 62 bytes: one "日" fits
  EXPECT_EQ(option_table.quoted_text.trimmed(), std::string(56, 'd') + "日");
}

TEST_F(ParserTest, ExpressionsAndComments) {
  ASSERT_EQ(parse("STEM SPLIT(X>3) CODED"), 0);
  EXPECT_EQ(option_table.expression_word, "SPLI");
  EXPECT_EQ(option_table.expression_text, "X>3");
  // The length is stored negative for an expression of three characters.
  EXPECT_EQ(option_table.expression_length, -3);
  EXPECT_EQ(option_table.keywords[1], "CODE");
  // A blank may stand before the parenthesis, and inner parentheses are paired, so the text runs
  // to the outer closing one.
  ASSERT_EQ(parse("STEM CODED (A(B)C)"), 0);
  EXPECT_EQ(option_table.expression_word, "CODE");
  EXPECT_EQ(option_table.expression_text, "A(B)C");
  // An exclamation mark outside quotes ends the options, so NOTE does not become a second keyword
  // and L=3 is not read.
  ASSERT_EQ(parse("BOXPLOT CODED ! NOTE L=3"), 0);
  EXPECT_EQ(option_table.keywords[2], "    ");
  EXPECT_EQ(given('L'), 0);
}

TEST_F(ParserTest, KeywordQueries) {
  ASSERT_EQ(parse("X NOCOMPUTE TREE"), 0);
  // A successful query also marks the keyword's slot as used.
  EXPECT_EQ(keyword_given("NOCO", 4), 1);
  EXPECT_EQ(option_table.keyword_used[1], 1);
  EXPECT_EQ(keyword_given("TRE", 3), 1);
  // Only four characters of TREE are stored, so the fifth is compared as a blank: "TREES" fails
  // and "TREE " matches.
  EXPECT_EQ(keyword_given("TREES", 5), 0);  // a fifth character never matches
  EXPECT_EQ(keyword_given("TREE ", 5), 1);
  EXPECT_EQ(keyword_given("XYZ", 3), 0);
  static constexpr std::string_view LIST[] = {"ABC", "TRE", "NOC"};
  int position = 0;
  // The typed order decides, not the list order: NOCOMPUTE comes first on the line, so the result
  // is 3 although TRE stands at 2.
  EXPECT_EQ(choose_keyword(0, position, LIST, "Pick"), 0);
  EXPECT_EQ(position, 3);  // NOCOMPUTE is in the first slot
  ASSERT_EQ(parse("X"), 0);
  position = 0;
  EXPECT_EQ(choose_keyword(0, position, LIST, "Pick"), 0);
  EXPECT_EQ(position, 0);
}

TEST_F(ParserTest, ChooseKeywordAsksUntilTheAnswerIsInTheList) {
  // Default units undo the fixture's setting, so that choose_keyword can prompt and read from
  // io->input.
  file_units = FileUnits{};
  session_switches.command_input_unit = file_units[UE_COMMAND_INPUT];
  ASSERT_EQ(parse("X"), 0);
  static constexpr std::string_view LIST[] = {"SIM", "DIS"};
  // "maybe" is not in the list and is passed over; "dis" matches despite its case and is stored as
  // DIS, as if typed on the command line.
  io->input = {"maybe", "dis"};
  int position = 0;
  EXPECT_EQ(choose_keyword(1, position, LIST, "*"), 0);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(option_table.keywords[1], "DIS");
  EXPECT_EQ(keyword_given("DIS", 3), 1);
  ASSERT_GE(io->output.size(), 2u);
  EXPECT_EQ(io->output[0], "One of the following is required:");
  EXPECT_EQ(io->output[1], "SIM DIS ");  // each word followed by a blank
  // The cancel signal ends the asking, and the call returns 1.
  io->input = {"//"};
  EXPECT_EQ(choose_keyword(1, position, std::span<const std::string_view>(LIST).first(1), "Pick one"), 1);
}

TEST_F(ParserTest, ListCountAgainstWhatACommandTakes) {
  current_vlist.count = 3;
  int taken = 0;
  // With 1 as the first argument the count must be exact, so 3 variables fail against 4. With 0
  // the second argument is an upper limit, and the surplus is skipped: 3 - 2 = 1.
  EXPECT_EQ(check_list_count(1, 4, taken), 1);
  EXPECT_EQ(io->messages.back(), "<42> Command requires 4");
  EXPECT_EQ(check_list_count(0, 2, taken), 0);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(io->output.back(), ">>> Took 2. Skip remaining 1 in list.");
  session_settings.switch_words[6].at(4) = 'I';
  io->output.clear();
  EXPECT_EQ(check_list_count(0, 2, taken), 0);
  EXPECT_TRUE(io->output.empty());
  session_settings.switch_words[6].at(4) = 'E';
  EXPECT_EQ(check_list_count(0, 2, taken), 1);
  EXPECT_EQ(io->messages.back(), "<42> Command requires no more than 2");
}

TEST_F(ParserTest, SplitExpressionOnAVariable) {
  set_var_entry(1, 4, 1, 0, 0);
  const float data[] = {1, 5, 2, 8};
  for (int c = 1; c <= 4; ++c) writable_work_area().x(1, c) = data[c - 1];
  // The values were written straight into the work area, so the switch that says it holds data is
  // set by hand.
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  ASSERT_EQ(parse("STEM SPLIT(#1>3)"), 0);
  // Results are stored by case number from 1, hence the extra element. For #1>3 the values 1, 5,
  // 2, 8 give 0, 1, 0, 1.
  std::array<float, MCAS + 1> left{};
  std::array<float, MCAS + 1> right{};
  int count = 0;
  ASSERT_EQ(evaluate_split_expression(left, right, count), 0);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(left[1], 0.0f);
  EXPECT_EQ(left[2], 1.0f);
  EXPECT_EQ(left[3], 0.0f);
  EXPECT_EQ(left[4], 1.0f);
  ASSERT_EQ(parse("STEM SPLIT(#1=2)"), 0);
  ASSERT_EQ(evaluate_split_expression(left, right, count), 0);
  EXPECT_EQ(left[3], 1.0f);  // 2 lies within the tolerance of 2
  EXPECT_EQ(left[1], 0.0f);
  // A variable without a relation parses, since the parser just stores the text; the error comes
  // when the expression is evaluated.
  ASSERT_EQ(parse("STEM SPLIT(#1)"), 0);
  EXPECT_EQ(evaluate_split_expression(left, right, count), 1);
  EXPECT_EQ(io->messages.back(), "<27> Bad logical expression");
}

}  // namespace
}  // namespace kav
