// Help documents through HELP "name": which part of which file each form of the name shows, the
// path number, the see-also offer, and the odd files and specs that must neither crash nor
// leave the file open.
#include <string>
#include <vector>

#include "output/help.h"
#include "output/help_fixture.h"
#include "output/output_commands.h"
#include "records/option_table.h"

namespace kav {
namespace {

using testing::parse_command;

using testing::Lines;

// Runs HELP command lines on small documents and compares the lines shown. Before each test the
// fixture empties the help area and writes INTRO there; a test adds its own files and calls
// help(), which parses the line into the shared option table and then reads the document. What
// comes back is a status, the captured output and messages, and the state of the input unit. Each
// text line of INTRO is worded differently, so the output tells which part was shown.
constexpr std::string_view INTRO =
    ".ID\n"
    " Introduction. Items: OPTIONS, VLISTS.\n"
    ".ENDINTRO\n"
    " Between the introduction and the items.\n"
    ".BEGITEM OPTIONS\n"
    " The options item.\n"
    ".ENDITEM OPTIONS\n"
    ".BEGITEM VLISTS\n"
    " The vlists item.\n"
    ".ENDITEM VLISTS\n";

class HelpDocumentTest : public testing::HelpTest {
 protected:
  // The base class must run first: it empties and recreates area_, into which write_file then puts
  // the document.
  void SetUp() override {
    HelpTest::SetUp();
    write_file("intro", INTRO);
  }
  // HELP with the rest of a command line; the document is read on unit 8 to channel 20.
  int help(std::string_view rest) {
    // Parsing comes first because it fills the quoted text read below. Clearing afterwards drops
    // what parsing or an earlier case wrote, so a comparison sees this one call.
    parse_command("HELP " + std::string(rest));
    io->output.clear();
    io->messages.clear();
    return read_help_document(file_units[UE_GENERAL_INPUT], 20, option_table.quoted_text.view());
  }
};

TEST_F(HelpDocumentTest, TheSpecChoosesThePartShown) {
  struct Case {
    std::string_view rest;
    Lines expected;
  };
  // An item that is not found shows nothing and still returns 0. Of these cases only ALL shows the
  // line between .ENDINTRO and the first item.
  const Case cases[] = {
      {"\"intro\"", {" Introduction. Items: OPTIONS, VLISTS."}},
      {"\" i n t r o \"", {" Introduction. Items: OPTIONS, VLISTS."}},  // blanks go, case too
      {"\"intro/options\"", {" The options item."}},
      {"\"intro/VL\"", {" The vlists item."}},  // the first item that begins so
      {"\"intro\" ALL",
       {" Introduction. Items: OPTIONS, VLISTS.", " Between the introduction and the items.",
        " The options item.", " The vlists item."}},
      {"\"intro/none\"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help(c.rest), 0) << c.rest;
    EXPECT_EQ(output(), c.expected) << c.rest;
    EXPECT_TRUE(help_unit_closed()) << c.rest;
  }
}

TEST_F(HelpDocumentTest, SectionsAndDefaultNames) {
  write_file("man/intro", ".ID\n In section MAN.\n.ENDINTRO\n.BEGITEM OPTIONS\n MAN options.\n");
  write_file("contents", " The contents.\n.ENDINTRO\n after\n");
  write_file("sections", ".ID\n The sections.\n.ENDINTRO\n");
  struct Case {
    std::string_view rest;
    Lines expected;
  };
  // SECTIONS wins over a quoted name. An empty name, with or without the colon, falls back to
  // contents.
  const Case cases[] = {
      {"\"man:intro\"", {" In section MAN."}},
      {"\"man:intro/options\"", {" MAN options."}},  // an item without its .ENDITEM runs to the end
      {"\":\"", {" The contents."}},
      {"\"\"", {" The contents."}},
      {"SECTIONS", {" The sections."}},
      {"\"intro\" SECTIONS", {" The sections."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help(c.rest), 0) << c.rest;
    EXPECT_EQ(output(), c.expected) << c.rest;
  }
}

TEST_F(HelpDocumentTest, MissingDocuments) {
  struct Case {
    std::string_view rest;
    std::string_view note;
  };
  // The note goes to the output with status 0. It leaves out the item, but a spec that starts with
  // a slash is taken whole as the name.
  const Case cases[] = {
      {"\"nothing\"", "Cannot find HELP document NOTHING"},
      {"\"ab:nothing/item\"", "Cannot find HELP document NOTHING in section AB."},
      {"\"a:nothing\"", "Cannot find HELP document NOTHING"},  // a one-character section is no section
      {"\"/\"", "Cannot find HELP document /"},
      {"\"/x\"", "Cannot find HELP document /X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help(c.rest), 0) << c.rest;
    EXPECT_EQ(output(), Lines{std::string(c.note)}) << c.rest;
    EXPECT_TRUE(help_unit_closed());
  }
}

TEST_F(HelpDocumentTest, PathNumber) {
  std::filesystem::create_directories(area_ / "cur");
  // P=4 reads from here. The help area has an intro too, with other text, so the output shows
  // which one was opened.
  environment_paths.paths[AREA_CUR] = (area_ / "cur").string() + "/";
  write_file("cur/intro", " The current directory's intro.\n");
  EXPECT_EQ(help("\"intro\" P=4"), 0);
  EXPECT_EQ(output(), Lines{" The current directory's intro."});

  session_settings.screen[SCR_INTERACTION] = 1;  // nobody to correct the value
  for (std::string_view rest : {"SECTIONS P=11", "\"intro\" P=0"}) {
    EXPECT_EQ(help(rest), 1) << rest;
    EXPECT_TRUE(message_written("<5> PathNumber=")) << rest;
    EXPECT_TRUE(output().empty());
  }
}

TEST_F(HelpDocumentTest, PlainDocumentsShowDotLines) {
  write_file("plain", " First.\n.TI not a command here\n:Q LIST\n.ENDINTRO\n hidden\n");
  // Without .ID on the first line, the lines with a leading dot or colon are text, yet .ENDINTRO
  // still ends the display.
  EXPECT_EQ(help("\"plain\""), 0);
  EXPECT_EQ(output(), (Lines{" First.", ".TI not a command here", ":Q LIST"}));
}

TEST_F(HelpDocumentTest, SeeLinesOfferMoreDocuments) {
  write_file("first", ".ID\n The first.\n.SEE second\n.ENDINTRO\n");
  write_file("second", " The second.\n.ENDINTRO\n");
  // S picks second by its first letter and the empty answer quits. The offer returns after second,
  // which has no .SEE of its own.
  io->input = {"S", ""};
  EXPECT_EQ(help("\"first\""), 0);
  EXPECT_EQ(output(),
            (Lines{" The first.", "   >>> See second", "Select document to display:second  <return> to Quit.",
                   " The second.", "Select document to display:second  <return> to Quit."}));
  EXPECT_TRUE(help_unit_closed());
}

TEST_F(HelpDocumentTest, OddFiles) {
  struct Case {
    std::string text;
    std::string rest;
    Lines expected;
  };
  const std::string long_name(35, 'L');
  // The 10000-character line is cut to 126 characters plus a > mark. The byte case passes its
  // length, 9, because the zero byte would otherwise end the string. In the last case names of 35
  // and 36 characters all become the same 30 Ls, so the X and Z make no difference.
  const Case cases[] = {
      {"", "\"odd\"", {}},
      {".ID\r\n Crlf intro.\r\n.ENDINTRO\r\n.BEGITEM A\r\n Crlf item.\r\n.ENDITEM A\r\n",
       "\"odd/a\"",
       {" Crlf item."}},
      {".ID\n" + std::string(10000, 'y') + "\n", "\"odd\"", {std::string(126, 'y') + ">"}},
      {std::string(".ID\n\x01\xfe\x00q\n", 9), "\"odd\"", {std::string("\x01\xfe\x00q", 4)}},
      // Item names are cut to 30 characters, the markers with them.
      {".ID\n.BEGITEM " + long_name + "\n Long item.\n.ENDITEM " + long_name + "X\n after\n",
       "\"odd/" + long_name + "Z\"",
       {" Long item."}},
  };
  for (const Case& c : cases) {
    write_file("odd", c.text);
    EXPECT_EQ(help(c.rest), 0) << c.rest;
    EXPECT_EQ(output(), c.expected) << c.rest;
    EXPECT_TRUE(help_unit_closed()) << c.rest;
  }
}

}  // namespace
}  // namespace kav
