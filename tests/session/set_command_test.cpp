/*
 * Runs SET, ASSUME and STATUS lines through the group dispatcher and checks the settings, tables
 * and captured text they leave behind. The run helper puts the line into the shared command line
 * and hands the dispatcher a numeric code; the tests then read the global records directly. Status
 * 0 means accepted and 1 refused, and a refused line must leave the old value in place. The
 * fixture resets the records before each test, but lines inside one test build on each other, so
 * their order matters.
 */
#include "session/set_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "interpreter/command_loop.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "records/session_records.h"
#include "session/set_group.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class SetCommandTest : public testing::SessionTest {
 protected:
  // Runs one SET/ASSUME/STATUS line through the group dispatcher.
  int run(const std::string& line) {
    command_line.text = line;
    // With no blank in the line, find returns npos and substr takes the whole text, so a bare
    // "SET" still yields its word.
    std::string word = line.substr(0, line.find(' '));
    int code = word == "STATUS" ? 803 : word == "ASSUME" ? 802 : 801;
    return dispatch_set_group(code);
  }
  // Interaction 2 is batch: a refused option is not asked again, so tests with refused lines need
  // no scripted answers.
  void batch() { session_settings.screen[SCR_INTERACTION] = 2; }
  std::string last_message() const { return io->messages.empty() ? std::string() : io->messages.back(); }
  std::string last_output() const { return io->output.empty() ? std::string() : io->output.back(); }
};

struct ControlCase {
  const char* text;
  const char* expected;  // converted text without trailing blanks; nullptr: a bad sequence
};

TEST_F(SetCommandTest, ControlCharacterNotation) {
  // Codes by hand: ~065 is "A", ~g and ~G are BEL (7), ~a is 1, ~~ one prefix.
  const ControlCase cases[] = {
      {"a~~b", "a~b"},    {"~065x", "Ax"},   {"x~g", "x\x07"},  {"~A~a", "\x01\x01"}, {"plain", "plain"},
      {"~12 z", nullptr}, {"~12A", nullptr}, {"end~", nullptr}, {"~*", nullptr},      {"~300", nullptr},
  };
  for (const ControlCase& c : cases) {
    std::string text = c.text;
    // The second argument is the length the converted text is padded to: "~065x" becomes "Ax" and
    // 18 blanks, which is why the comparison trims first.
    int status = check_control_character(text, 20);
    if (c.expected == nullptr) {
      EXPECT_EQ(status, 1) << c.text;
    } else {
      EXPECT_EQ(status, 0) << c.text;
      EXPECT_EQ(std::string(trimmed(text)), c.expected) << c.text;
      EXPECT_EQ(text.size(), 20u);
    }
  }
}

TEST_F(SetCommandTest, PowerKeepsOrReplacesPowerAndRoot) {
  EXPECT_EQ(run("SET POWER P=3"), 0);
  // Power and root share one integer, 100 x power + root. P=3 alone leaves the root at 3 as well,
  // giving 303; R=1 then keeps the power and gives 301.
  EXPECT_EQ(session_settings.distance_power, 303);
  EXPECT_EQ(last_message(), "Power metric: power=    3 root=    3");  // channel 8: the message region
  EXPECT_EQ(run("SET POWER R=1"), 0);
  EXPECT_EQ(session_settings.distance_power, 301);
  // Without options both parts go back to 2, hence 202.
  EXPECT_EQ(run("SET POWER"), 0);
  EXPECT_EQ(session_settings.distance_power, 202);
}

TEST_F(SetCommandTest, ItemLookupAndSwitches) {
  EXPECT_EQ(run("ASSUME PAGE ON"), 0);
  EXPECT_EQ(last_output(), "Paging ON");
  EXPECT_EQ(run("SET OFF ALLVARS"), 0);  // the second keyword names the item
  EXPECT_TRUE(session_settings.switch_words[1] == "OFF");
  EXPECT_EQ(run("SET SECURE MAX"), 0);
  EXPECT_EQ(last_output(), "Security off");
  // Plants a letter in column 2 so that the blank expected below can only come from the command
  // clearing it.
  session_settings.switch_words[8].at(2) = 'O';
  EXPECT_EQ(run("SET SECURE ON MAX"), 0);
  EXPECT_EQ(last_output(), "Maximal security on");
  EXPECT_EQ(session_settings.switch_words[8].at(2), ' ');
  EXPECT_EQ(run("STATUS PAGE OFF"), 0);  // STATUS only shows
  // Still ON from the ASSUME line at the top of this test, although the STATUS line said OFF.
  EXPECT_TRUE(session_settings.switch_words[5] == "ON");
  EXPECT_EQ(run("SET"), 1);
  // The message ends in a four-column field for the item name, which stays blank when no item was
  // given.
  EXPECT_EQ(last_message(), "<1> Unknown SET/STATUS option     ");
}

TEST_F(SetCommandTest, NamedValueSettings) {
  batch();
  // The sign is dropped: I=-2 stores 2.0, just as ATOM=-0.5 below stores 0.5.
  EXPECT_EQ(run("SET DEFOUTLIERS I=-2"), 0);
  EXPECT_FLOAT_EQ(session_settings.inner_fence_factor, 2.0f);
  EXPECT_FLOAT_EQ(session_settings.outer_fence_factor, 1.5f);
  EXPECT_EQ(run("SET ATOM=-0.5"), 0);
  EXPECT_FLOAT_EQ(numeric_constants.atom, 0.5f);
  EXPECT_EQ(run("SET FUZZ"), 0);
  EXPECT_FLOAT_EQ(session_settings.fuzz, 0.5f);
  // 4 differs from the 2 that a bare DECIMALS sets, so the refused D=10 and the return to the
  // default can be told apart.
  session_settings.number_decimals = 4;
  EXPECT_EQ(run("SET D=10"), 1);
  EXPECT_EQ(session_settings.number_decimals, 4);
  EXPECT_EQ(run("SET DECIMALS"), 0);
  EXPECT_EQ(session_settings.number_decimals, 2);
  // A nonzero start value proves that Y=0 really writes the first integer result.
  work_area.result_ints[1] = 7;
  EXPECT_EQ(run("SET Y=0"), 0);
  EXPECT_EQ(work_area.result_ints[1], 0);
  EXPECT_EQ(run("SET Y=5"), 1);  // no variable 5 in an empty WA
  EXPECT_EQ(session_settings.y_variable, 0);
}

TEST_F(SetCommandTest, FormatStoresWidthAndOutputUsesIt) {
  EXPECT_EQ(run("SET FORMAT SMALL \"(F7.2)\""), 0);
  // SMALL is entry 3 of the format tables and VBIG entry 6; INT selects the integer table. The
  // width is taken from the format text, so "(F7.2)" stores 7.
  EXPECT_TRUE(output_line.formats.real_format[3] == "(F7.2)");
  EXPECT_EQ(output_line.formats.real_width[3], 7);
  // Output starts at column 1 so that pending_line returns the number alone.
  output_line.next_column = 1;
  put_real(0, 3, 1.5f, 0, "");
  EXPECT_EQ(pending_line(), "   1.50");  // F7.2 of 1.5 by hand: three blanks, "1.50"
  EXPECT_EQ(run("SET FORMAT VBIG INT \"(I10)\""), 0);
  EXPECT_EQ(output_line.formats.int_width[6], 10);
}

TEST_F(SetCommandTest, BadFormatChangesNothing) {
  batch();
  // One copy taken before the loop serves every line, so a change made by an earlier bad format
  // would show up later too.
  const NumberFormats before = output_line.formats;
  const char* bad[] = {"SET FORMAT SMALL \"(X7.2)\"", "SET FORMAT SMALL \"(\"",
                       "SET FORMAT SMALL \"(F8.2,F8.2,F8.2)\"", "SET FORMAT SMALL INT \"(I5,I5,I5)\"",
                       "SET FORMAT SMALL"};
  for (const char* line : bad) {
    EXPECT_EQ(run(line), 1) << line;
    EXPECT_TRUE(output_line.formats.real_format[3] == before.real_format[3]) << line;
    EXPECT_EQ(output_line.formats.real_width[3], before.real_width[3]) << line;
    EXPECT_TRUE(output_line.formats.int_format[3] == before.int_format[3]) << line;
    EXPECT_EQ(output_line.formats.int_width[3], before.int_width[3]) << line;
  }
}

TEST_F(SetCommandTest, SeedsFromThePromptAllOrNothing) {
  io->input = {"1 2 3"};
  EXPECT_EQ(run("SET SEED"), 0);
  EXPECT_EQ(output_line.random_seeds[1], 1);
  EXPECT_EQ(output_line.random_seeds[3], 3);
  EXPECT_EQ(work_area.result_ints[2], 2);
  // The zero makes the second answer unacceptable and "//" ends the prompt; 5 and 6 must not have
  // been stored by then.
  io->input = {"5 6 0", "//"};
  EXPECT_EQ(run("SET SEED"), 1);
  EXPECT_EQ(output_line.random_seeds[1], 1);  // no seed half changed
  EXPECT_EQ(output_line.random_seeds[2], 2);
}

TEST_F(SetCommandTest, SeedNewAtMidnight) {
  setenv("KAV_TEST_CLOCK", "2026-01-02 00:00:00", 1);
  EXPECT_EQ(run("SET SEED NEW"), 0);
  // The environment belongs to the whole process, so the fixed clock is removed before it can
  // reach other tests.
  unsetenv("KAV_TEST_CLOCK");
  // digits 00000 and 0000 are even: 0 + 1, 0 + 3, (1 + 3) / 3 = 1
  EXPECT_EQ(output_line.random_seeds[1], 1);
  EXPECT_EQ(output_line.random_seeds[2], 3);
  EXPECT_EQ(output_line.random_seeds[3], 1);
}

TEST_F(SetCommandTest, CharacterItems) {
  EXPECT_EQ(run("SET SEPARATOR TAB"), 0);
  EXPECT_EQ(last_output(), "Output separator is:<tab> (=   9 decimal).");
  // Two characters are refused and the apostrophe stays; "~034" counts as one, the double quote
  // with code 34.
  EXPECT_EQ(run("SET QUOTE \"ab\""), 1);
  EXPECT_EQ(special_characters.chars.at(11), '\'');
  EXPECT_EQ(run("SET QUOTE \"~034\""), 0);
  EXPECT_EQ(special_characters.chars.at(11), '"');
  Text<50> before = character_tables.plot_symbols;
  // "~1" is an incomplete control sequence, and it rejects the whole list, including the valid "a"
  // and "b".
  EXPECT_EQ(run("SET GRAPH DIS \"ab~1\""), 1);
  EXPECT_TRUE(character_tables.plot_symbols == before);
  EXPECT_EQ(run("SET GRAPH DIS SIMPLE"), 0);
  EXPECT_EQ(character_tables.plot_symbols.at(42), character_tables.plot_symbols.at(38));
  EXPECT_EQ(character_tables.plot_symbols.at(40), character_tables.plot_symbols.at(17));
}

TEST_F(SetCommandTest, PlotScreenAndScale) {
  batch();
  EXPECT_EQ(run("SET PLOT SIZE"), 0);
  // The size packs 38 and 19 above three lower digits: 38 x 1000 + 19 = 38019 after the division.
  // The plot type sits in the last two digits.
  EXPECT_EQ(session_settings.plot_size / 1000, 38019);  // 24 lines, 129 columns: 2 x 24 - 10, 24 - 5
  EXPECT_EQ(run("SET PLOT TYPE NUM FUL"), 0);
  EXPECT_EQ(session_settings.plot_size % 100, 41);
  EXPECT_EQ(run("SET SCREEN W=20"), 1);
  EXPECT_EQ(session_settings.screen[SCR_WIDTH], 129);
  EXPECT_EQ(run("SET SCREEN DUMB"), 0);
  EXPECT_EQ(run("SET SCREEN DUMB"), 0);
  EXPECT_EQ(session_settings.screen[SCR_LINES], 25);  // only the first one adds the line
  // Two equal limits are refused, and the flag stays 0.
  EXPECT_EQ(run("SET CSCALE L=(5,5)"), 1);
  EXPECT_EQ(session_settings.cscale_set, 0);
}

}  // namespace
}  // namespace kav
