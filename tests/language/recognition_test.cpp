// Keyword recognition over all eight tables, the line macros and the toolbox words.
#include "language/recognition.h"

#include "records/macro_state.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

using testing::SessionTest;

// Checks how a typed command becomes a group and a code. command_word cuts the text to a
// blank-padded, upper-case word of four characters, and find_command_code turns that word into the
// pair, or fails with a message. One test runs whole commands through both steps, another walks
// the tables entry by entry, and the rest cover unknown words, line macros and the cutting itself.
struct Recognised {
  const char* typed;
  // Can't be worked out from the code: 215 and 224 belong to group 6, but 223 to group 7.
  int group;
  int code;
};

// Expected pairs follow from the table positions and the search order.
constexpr Recognised CASES[] = {
    {"boxplot", 1, 2},
    {"BOXPLOTX", 1, 2},
    {"p", 5, 102},
    {"pi", 1, 9},
    {"c1", 6, 215},
    {"MINISSA", 7, 223},
    {"TOOL", 11, 1101},
    {")X", 11, 1101},
    {"TOPLOT", 11, 1101},
    {"DS", 8, 806},
    {"DESCRIBE", 8, 805},
    {"STATUS", 8, 803},
    {"STOP", 8, 808},
    {"QUIT", 8, 807},
    {"SETL", 5, 106},
    {"SETX", 8, 801},
    {"SET", 8, 801},
    {"STACK", 4, 405},
    {"STANDARDIZE", 1, 36},
    {"EXECUTE", 4, 414},
    {"HELP", 12, 1209},
    {"VIEW", 12, 1206},
    {"INFO", 12, 1204},
    {"EDIT", 12, 1211},
    {"MANUAL", 12, 1201},
    {"EXAMPLE", 12, 1203},
    {"TED", 10, 1017},
    {"DIR", 10, 1008},
    {"DICT", 10, 1007},
    {"DICHOTOMIZE", 1, 42},
    {"PLOT", 1, 1},
    {"REPVAL", 1, 64},
    {"SELMANAGER", 5, 122},
    {"HIERARCHY", 6, 201},
    {"DISC", 6, 224},
    {"DEFMAC", 4, 401},
    {"RAWOUT", 4, 422},
    {"&END", 4, 418},
    {"GLOSSARY", 8, 809},
    {"PUT", 10, 1001},
    {"ENVIRONMENT", 10, 1019},
    {"*READ", 10, 1009},
    {"OUT", 13, 1301},
    {"INCLUDE", 13, 1312},
    {"IF", 13, 1305},
    {"!SORT", 1, 38},
    {"!!!", 12, 1210},
    {"MAP", 1, 30},
    {"MIN", 1, 61},
    {"TIE", 1, 50},
    {"MDS", 6, 212},
    {"FMG", 4, 407},
};

class RecognitionTest : public SessionTest {};

TEST_F(RecognitionTest, EveryTableAndTheSearchOrder) {
  for (const Recognised& c : CASES) {
    // No case expects -5, so a lookup that leaves an output unset fails the comparison.
    int group = -5;
    int code = -5;
    EXPECT_EQ(find_command_code(command_word(c.typed), group, code), 0) << c.typed;
    EXPECT_EQ(group, c.group) << c.typed;
    EXPECT_EQ(code, c.code) << c.typed;
  }
  // Checked once after the loop, so a message from any of the lookups shows up here.
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(RecognitionTest, EveryPositionOfEveryTableGivesItsCode) {
  for (const KeywordTable& t : KEYWORD_TABLES) {
    // The words lie end to end in one string, each t.width characters wide, so word i starts at i
    // * t.width.
    std::size_t n = t.words.size() / static_cast<std::size_t>(t.width);
    for (std::size_t i = 0; i < n; ++i) {
      std::string word(
          t.words.substr(i * static_cast<std::size_t>(t.width), static_cast<std::size_t>(t.width)));
      int code = 0;
      int group = 0;
      // Stops at a miss, since code and group would then hold nothing worth comparing.
      ASSERT_TRUE(search_keyword_table(word, t, code, group)) << word;
      // A word found in an earlier table keeps that table's code (none in the shipped tables).
      EXPECT_EQ(code, t.base + static_cast<int>(i) + 1) << word;
      EXPECT_EQ(group, t.group);
    }
  }
}

TEST_F(RecognitionTest, UnknownWordWritesMessageOne) {
  int group = 0;
  int code = 0;
  EXPECT_EQ(find_command_code(command_word("ZZZZ"), group, code), 1);
  EXPECT_EQ(code, -1);
  ASSERT_EQ(io->messages.size(), 1u);
  // The number in brackets is also the one kept in last_message_number.
  EXPECT_EQ(io->messages[0], "<1> Unknown command ZZZZ");
  EXPECT_EQ(interpreter_state.last_message_number, 1);
}

TEST_F(RecognitionTest, LineMacroHidesKeywordExceptWhileExpanding) {
  // Stored in the four-character form that command_word gives for BOXPLOT; slot 3 comes back as
  // code 503.
  line_macro_table.names[3] = "BOXP";
  line_macro_table.any_defined = 1;
  int group = 0;
  int code = 0;
  ASSERT_EQ(find_command_code(command_word("BOXPLOT"), group, code), 0);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(code, 503);
  // Nothing else changes between the two lookups, so this flag alone brings back the keyword's own
  // pair, 1 and 2.
  line_macro_table.expansion_running = 1;
  ASSERT_EQ(find_command_code(command_word("BOXPLOT"), group, code), 0);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(code, 2);
}

TEST_F(RecognitionTest, CommandWordStopsAtBlankAndUpperCases) {
  EXPECT_EQ(command_word("p 1 2"), "P   ");
  EXPECT_EQ(command_word("boxplot"), "BOXP");
  // Empty input still gives four blanks, not an empty string.
  EXPECT_EQ(command_word(""), "    ");
}

}  // namespace
}  // namespace kav
