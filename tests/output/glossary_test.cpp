// Message explanations, glossary look-ups, GLOSSARY and the help of a line macro, on files of
// the test's own help area: the entry formats, the messages of malformed and missing files, and
// the file closed on every way out.
#include <string>
#include <vector>

#include "kernel/option_queries.h"
#include "output/help.h"
#include "output/help_fixture.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"

namespace kav {
namespace {

using testing::parse_command;

using testing::Lines;

// Each entry covers one way a header can be written: a comma or semicolon after the number,
// several blanks before it, a decimal part, a repeated number, and an entry with no text. The
// tests below expect exact output, so a changed blank or a reordered entry here changes their
// results.
constexpr std::string_view ERRORS =
    ".ID message file\n"
    " A note before the first entry, never shown.\n"
    ".ERROR 12, Result not scalar\n"
    " First line of 12.\n"
    "   Indented line of 12.   \n"
    ".ERROR 1 Unknown command\n"
    " Text of 1.\n"
    ".ERROR 1 A second entry 1\n"
    " Never shown.\n"
    ".ERROR   7;Letter expected\n"
    ".ERROR 23.9 Truncated number\n"
    " Text of 23.\n"
    ".ERROR 905 Installation file missing\n"
    " Text of 905.\n";

class ErrorFileTest : public testing::HelpTest {
 protected:
  // Each test starts with a fresh copy of the message file, so tests may overwrite or remove it.
  void SetUp() override {
    HelpTest::SetUp();
    write_file("glo/errors.glo", ERRORS);
  }
  // HELP E=n.
  int explain(int n) {
    // explain_error takes no argument: the number reaches it through the option state that
    // parse_command fills, so the parse has to come first.
    parse_command("HELP E=" + std::to_string(n));
    return explain_error();
  }
};

TEST_F(ErrorFileTest, EntryHeadersGiveNumberAndTitle) {
  struct Case {
    int number;
    Lines expected;
  };
  // The separator after the number is not part of the title. In ".ERROR 23.9 Truncated number" the
  // number ends at 23 and ".9" appears nowhere. Leading blanks of a text line are kept, while the
  // trailing ones after "Indented line of 12." are not expected.
  const Case cases[] = {
      {12, {"Error <12> Result not scalar", "", " First line of 12.", "   Indented line of 12."}},
      {1, {"Error <1> Unknown command", "", " Text of 1."}},  // the first of two entries
      {7, {"Error <7> Letter expected", ""}},                 // blanks before the number, ";"
      {23, {"Error <23> Truncated number", "", " Text of 23."}},
  };
  for (const Case& c : cases) {
    // The whole output is compared, so lines of the previous case must go first.
    io->output.clear();
    EXPECT_EQ(explain(c.number), 0);
    EXPECT_EQ(output(), c.expected) << c.number;
    EXPECT_TRUE(help_unit_closed());
  }
}

TEST_F(ErrorFileTest, InstallationErrorsEndWithTheAdministratorLines) {
  // 905 is the last entry of the file: the two lines still follow it.
  EXPECT_EQ(explain(905), 0);
  EXPECT_EQ(output(), (Lines{"Error <905> Installation file missing", "", " Text of 905.",
                             "--> This is an installation error. Please bring it to the",
                             "    the attention of the KAV system administrator."}));
}

TEST_F(ErrorFileTest, NumberWithoutEntry) {
  // A number without an entry is no failure: the status is 0 and the notice goes to the messages,
  // leaving the output empty. Only a malformed header gives 1 in these tests.
  EXPECT_EQ(explain(77), 0);
  EXPECT_TRUE(output().empty());
  EXPECT_TRUE(message_written("<41> No explanation for this error message."));
  EXPECT_TRUE(help_unit_closed());
}

TEST_F(ErrorFileTest, WithoutE_TheMessageOfThePreviousCommand) {
  parse_command("HELP ERROR");
  // Without E= the number comes from last_status. 12 has an entry, 0 means there is nothing to
  // explain, and 9999 stands for a message without a number, which gets a fixed answer instead of
  // a search.
  interpreter_state.last_status = 12;
  EXPECT_EQ(explain_error(), 0);
  ASSERT_FALSE(output().empty());
  EXPECT_EQ(output()[0], "Error <12> Result not scalar");

  io->output.clear();
  interpreter_state.last_status = 0;
  EXPECT_EQ(explain_error(), 0);
  EXPECT_EQ(output(), Lines{">>> No current error."});

  io->output.clear();
  interpreter_state.last_status = 9999;
  EXPECT_EQ(explain_error(), 0);
  EXPECT_EQ(output(), Lines{">>> Message should be selfexplanatory."});
}

TEST_F(ErrorFileTest, MalformedHeadersStopWithTheRecord) {
  for (std::string header : {".ERROR", ".ERROR   ", ".ERROR abc title", ".ERROR ,12 title"}) {
    // The second record is a valid entry for the very number asked for. If reading went on after
    // the bad header, entry 3 would be found and the status would be 0.
    write_file("glo/errors.glo", header + "\n.ERROR 3 never reached\n");
    io->output.clear();
    io->messages.clear();
    EXPECT_EQ(explain(3), 1) << header;
    EXPECT_TRUE(message_written("<906> Bad number in message file (installation)")) << header;
    // The faulty record itself is shown, without its trailing blanks: ".ERROR   " appears as
    // ".ERROR".
    EXPECT_EQ(output(), Lines{std::string(trimmed(header)).empty() ? "" : std::string(trimmed(header))});
    EXPECT_TRUE(help_unit_closed());
  }
}

TEST_F(ErrorFileTest, MissingAndOddFiles) {
  std::filesystem::remove(area_ / "glo/errors.glo");
  EXPECT_EQ(explain(1), 0);
  // With no file the text goes to the output, number included, and the status is still 0.
  EXPECT_EQ(output(), Lines{"<905> No error file found (Installation error!!)"});

  // Empty, CRLF lines, a very long line and binary bytes.
  struct Case {
    std::string text;
    Lines expected;
  };
  // The 10000-character line comes out as 126 characters and a ">" that marks the cut. The binary
  // case gives its lengths, 16 and 4, because a string built from a plain literal would end at the
  // zero byte.
  const Case cases[] = {
      {"", {}},
      {".ERROR 4 Crlf title\r\n Crlf text\r\n", {"Error <4> Crlf title", "", " Crlf text"}},
      {".ERROR 4 T\n" + std::string(10000, 'x') + "\n", {"Error <4> T", "", std::string(126, 'x') + ">"}},
      {std::string(".ERROR 4 B\n\x01\xff\x00z\n", 16), {"Error <4> B", "", std::string("\x01\xff\x00z", 4)}},
  };
  for (const Case& c : cases) {
    write_file("glo/errors.glo", c.text);
    io->output.clear();
    EXPECT_EQ(explain(4), 0);
    EXPECT_EQ(output(), c.expected);
    EXPECT_TRUE(help_unit_closed());
  }
}

// Everything before the first .DEFINE is the introduction. MEDIAN stands before MEDIAN_POLISH on
// purpose: both begin with "MED", so the order decides which one a short term finds.
constexpr std::string_view GLOSSARY =
    ".ID glossary\n"
    " Terms: MEDIAN MEDIAN_POLISH\n"
    ".\n"
    " end of introduction\n"
    ".DEFINE MEDIAN, the middle value\n"
    " The middle value.\n"
    ".SE HINGES\n"
    ".SS FENCES\n"
    ".PA\n"
    " Last line of MEDIAN.\n"
    ".DEFINE MEDIAN_POLISH\n"
    " Fit by medians.\n"
    ".DEFINE    TRIMEAN;x\n"
    " (LH + 2M + UH) / 4\n";

class GlossaryTest : public testing::HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    write_file("glo/glossary.glo", GLOSSARY);
  }
  // Both lists are cleared here, so a check after look_up sees the results of that one call.
  int look_up(std::string_view term, bool intro = false) {
    io->output.clear();
    io->messages.clear();
    return lookup_glossary("glossary", "glo", term, intro);
  }
};

TEST_F(GlossaryTest, TermsMatchByTheirBeginning) {
  struct Case {
    std::string_view term;
    Lines expected;
  };
  // "MED" fits two entries and the first in the file wins, alone. Its three empty lines come from
  // the .SE, .SS and .PA records, one each. "MEDIAN_P" is long enough to pass over MEDIAN. Blanks
  // that pad the term are ignored.
  const Case cases[] = {
      {"MED", {" The middle value.", "", "", "", " Last line of MEDIAN."}},
      {"MEDIAN_P", {" Fit by medians."}},
      {"TRIMEAN             ", {" (LH + 2M + UH) / 4"}},  // leading blanks and ";" around the term
  };
  for (const Case& c : cases) {
    EXPECT_EQ(look_up(c.term), 0) << c.term;
    EXPECT_EQ(output(), c.expected) << c.term;
    EXPECT_TRUE(help_unit_closed());
  }
}

TEST_F(GlossaryTest, NoTermBeginsWithALongerText) {
  // The term may be shorter than the entry's word but not longer, and case counts: "median" does
  // not find MEDIAN.
  for (std::string_view term : {"MEDIANS", "median", "X"}) {
    EXPECT_EQ(look_up(term), 0) << term;
    EXPECT_TRUE(output().empty()) << term;
    EXPECT_TRUE(message_written("<41> No definition found.")) << term;
  }
}

TEST_F(GlossaryTest, TheIntroductionAlone) {
  // With intro set the term plays no part: "ANYTHING" is in no entry, yet no lack is reported. The
  // lone "." becomes an empty line and the .ID record is not shown.
  EXPECT_EQ(look_up("ANYTHING", true), 0);
  EXPECT_EQ(output(), (Lines{" Terms: MEDIAN MEDIAN_POLISH", "", " end of introduction"}));
}

TEST_F(GlossaryTest, HeaderWithoutTermAndMissingFile) {
  // The shortened ".DEFIN" is taken as a header too, and in ".DEFINE ,X" the comma ends the term
  // before it has begun. The valid MEDIAN entry that follows must not be reached.
  for (std::string header : {".DEFINE", ".DEFINE   ", ".DEFIN", ".DEFINE ,X"}) {
    write_file("glo/glossary.glo", header + "\n.DEFINE MEDIAN\n");
    EXPECT_EQ(look_up("MEDIAN"), 1) << header;
    EXPECT_TRUE(message_written("<906> .DEFINE without definition (installation)")) << header;
    EXPECT_EQ(output(), Lines{std::string(trimmed(header))});
    EXPECT_TRUE(help_unit_closed());
  }
  io->output.clear();
  // Called directly because look_up has the glossary's name built in. A missing glossary gives
  // status 1, unlike a missing message file, which gives 0.
  EXPECT_EQ(lookup_glossary("nothing", "glo", "X", false), 1);
  EXPECT_EQ(output(), Lines{"<905> Cannot find glossary (Installation error?)"});
}

TEST_F(GlossaryTest, GlossaryCommand) {
  parse_command("GLOSSARY \"MEDIAN_\"");
  EXPECT_EQ(cmd_glossary(), 0);
  EXPECT_EQ(output(), Lines{" Fit by medians."});

  // The options come from the command line itself, not from the last command.
  for (std::string line : {"GLOSSARY", "GLOSSARY &INFO"}) {
    // This leaves a quoted string in the option state, and the next line replaces only the command
    // text. A cmd_glossary that relied on the old options would look up "stale" and return 0
    // instead of asking for a string.
    parse_command("HELP \"stale\"");
    command_line.text = line;
    io->messages.clear();
    EXPECT_EQ(cmd_glossary(), 1) << line;
    EXPECT_TRUE(message_written("<5> GLOSSARY requires a \"look-up-string\".")) << line;
  }

  command_line.text = "GLOSSARY \"x\" &INFO";
  io->output.clear();
  EXPECT_EQ(cmd_glossary(), 0);
  EXPECT_EQ(output(), (Lines{" Terms: MEDIAN MEDIAN_POLISH", "", " end of introduction"}));

  // The command line still holds the valid request from above, so this also shows that a help
  // request takes precedence: the syntax is printed, nothing is looked up, and the status is 1.
  session_switches.help_request() = 1;
  session_settings.help_settings = 0;
  io->output.clear();
  EXPECT_EQ(cmd_glossary(), 1);
  EXPECT_EQ(output(), (Lines{" Look up KAV glossary for a term or concept.", "",
                             " GLOSSARY \"look-up-string\"", " GLOSSARY &INFO"}));
}

TEST_F(GlossaryTest, LineMacroDefinition) {
  // Name and definition share one index, and code 503 in the call below goes with slot 3.
  line_macro_table.names[3] = "BX";
  line_macro_table.definitions[3] = "BOXPLOT 1 NOTCHED";
  session_settings.help_settings = 0;
  command_line.help_word = "BX";
  show_line_macro_definition(503);
  // The comparison uses io->output itself, so trailing blanks count, as in "    BX  ".
  EXPECT_EQ(
      io->output,
      (Lines{" BX   Is a user-defined single line macro (abbreviation).", " General syntax:", "    BX  ",
             "    BX   <vlist> <options>", " ", " Note that <vlist> and <options> are only effective if the",
             " macro definition does not use them (as macro defined vlists",
             " and <options> take precedence over command line options).",
             " >>> See manual for more information.", " ", "BX is defined as...", "BOXPLOT 1 NOTCHED"}));
}

}  // namespace
}  // namespace kav
