// The documents made from the session's text: the HTML document from the print file, and the
// output window saved as RTF or HTML. What is written is read back with a parser (libxml2's HTML
// parser, a reader of RTF's grammar); expected texts are worked out by hand from the lines given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/html.h"
#include "output/documents_support.h"
#include "output/output_commands.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text_watch.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using testing::parse_html;
using testing::parse_rtf;
using Lines = std::vector<std::string>;

// An echo line as the command loop writes it into the print file.
std::string echo(const std::string& wa, const std::string& command) {
  std::string name = wa;
  name.resize(8, ' ');
  return "         [" + name + "] >>>" + command;
}

class DocumentsTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    saved_ = fs::current_path();
    dir_ = fs::path(::testing::TempDir()) / ("kav_docs_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    environment_paths.paths[AREA_OUT] = dir_.string() + "/";
  }
  void TearDown() override {
    SessionTest::TearDown();
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  // The print file pf.kpf with the header line, the echo of the PRINT that opened it, then lines.
  void open_print_file(const Lines& lines) {
    int unit = file_units[UE_PRINT_FILE];
    int iostat = 0;
    ASSERT_EQ(open_file_checked(unit, (dir_ / "pf.kpf").string(), 3, 1, iostat), 0);
    write_record(unit, " Print file started :02:01:2026 03:04:05");
    write_record(unit, echo("Noname", "PRINT ALL"));
    for (const std::string& l : lines) write_record(unit, l);
    end_file(unit);
    session_switches.print_file_open = 1;
  }
  // PRINT HTML with options; the document is out.htm of the OUT area. Returns the status.
  int make_html(const std::string& options = "") {
    testing::parse_command("PRINT HTML \"out\" " + options);
    return build_html_from_print_file(1, message_);
  }
  std::string document() const { return testing::read_text(dir_ / "out.htm"); }
  bool shown(std::string_view text) const {
    for (const std::string& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    for (const std::string& l : io->messages)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // The review's output file: the print file of the OUT area other than pf.kpf.
  fs::path review_output() const {
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".kpf" && e.path().filename() != "pf.kpf") return e.path();
    return {};
  }

  fs::path dir_, saved_;
  std::string message_;
};

// Each link into the page finds its anchor; each block holds exactly the lines of its image.
void expect_links_resolve(const testing::ParsedHtml& page) {
  for (const std::string& href : page.hrefs)
    if (!href.empty() && href[0] == '#') {
      EXPECT_EQ(page.anchors.count(href.substr(1)), 1u) << href;
    }
}

TEST_F(DocumentsTest, TwoImagesOfTwoWorkAreas) {
  open_print_file({" box line 1", " box line 2", echo("A", "BOXPLOT 1"), " xtab 1", " xtab 2", " xtab 3",
                   echo("B", "XTAB 1,2")});
  ASSERT_EQ(make_html(), 0);
  std::string name = (dir_ / "out.htm").string();
  EXPECT_EQ(message_, "HTML file " + name + " contains 2 output images.");
  EXPECT_EQ(string_variables.values[0].trimmed(), name);
  std::string text = document();
  EXPECT_EQ(text.substr(0, 16), "<!DOCTYPE html>\n");
  testing::ParsedHtml page = parse_html(text);
  ASSERT_TRUE(page.parsed);
  EXPECT_EQ(page.encoding, "utf-8");
  expect_links_resolve(page);
  ASSERT_EQ(page.pre_blocks.size(), 2u);
  EXPECT_EQ(page.pre_blocks[0], (Lines{" box line 1", " box line 2"}));
  EXPECT_EQ(page.pre_blocks[1], (Lines{" xtab 1", " xtab 2", " xtab 3"}));
  EXPECT_EQ(page.h4, (Lines{"BOXPLOT 1", "XTAB 1,2"}));
  EXPECT_EQ(page.anchors["D0000001"], "Analyzing data from WA:A");
  EXPECT_EQ(page.anchors["D0000002"], "Analyzing data from WA:B");
  // Two data sets: the summary counts images in 8 columns and data sets in 5.
  EXPECT_NE(text.find("\nThe        2 output images below analyse\n    2 datasets (WA):\nA\nB\n<P>\n"),
            std::string::npos);
  EXPECT_NE(text.find("<LI><A HREF=\"#D0000001\">Dataset: A</A>"), std::string::npos);
  EXPECT_NE(text.find("<LI><A HREF=\"#D0000002\">Dataset: B</A>"), std::string::npos);
  // The document is complete: the print file is gone.
  EXPECT_FALSE(fs::exists(dir_ / "pf.kpf"));
}

TEST_F(DocumentsTest, LinesReadBackUnchanged) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  std::string long_line = " " + std::string(10000, 'x') + "<&>";
  open_print_file({" a<b & c", " \xC3\xA9t\xC3\xA9", " byte \x82 and \xD5", " crlf\r", long_line,
                   echo("A", "TEXT \"<x>\" & more")});
  ASSERT_EQ(make_html(), 0);
  testing::ParsedHtml page = parse_html(document());
  ASSERT_EQ(page.pre_blocks.size(), 1u);
  // Byte 130 is e acute, 213 dotless i in code page 850.
  EXPECT_EQ(page.pre_blocks[0],
            (Lines{" a<b & c", " \xC3\xA9t\xC3\xA9", " byte \xC3\xA9 and \xC4\xB1", " crlf", long_line}));
  EXPECT_EQ(page.h4, (Lines{"TEXT \"<x>\" & more"}));
  std::string text = document();
  EXPECT_NE(text.find(" a&lt;b &amp; c\n"), std::string::npos);
  EXPECT_NE(text.find(" byte &#0233; and &#0305;\n"), std::string::npos);
}

TEST_F(DocumentsTest, RawBlocksPassUnchanged) {
  open_print_file({" <!-- $EHON", " <b>raw</b> & more", " <!-- $EHOF", " <b>escaped</b>", echo("A", "TEXT")});
  ASSERT_EQ(make_html(), 0);
  std::string text = document();
  EXPECT_NE(text.find("\n <b>raw</b> & more\n"), std::string::npos);
  EXPECT_NE(text.find("\n &lt;b&gt;escaped&lt;/b&gt;\n"), std::string::npos);
}

struct SplitCase {
  int lines;
  std::vector<std::size_t> blocks;
  Lines titles;
};

TEST_F(DocumentsTest, LongImagesAreSplitAt8450Lines) {
  const SplitCase cases[] = {
      {8460, {8450, 10}, {"See below (long image split)", "LIST"}},
      {8450, {8450}, {"LIST"}},
  };
  for (const SplitCase& c : cases) {
    Lines lines;
    for (int k = 1; k <= c.lines; ++k) lines.push_back(" line " + std::to_string(k));
    lines.push_back(echo("A", "LIST"));
    open_print_file(lines);
    fs::remove(dir_ / "out.htm");
    io->output.clear();
    ASSERT_EQ(make_html(), 0);
    testing::ParsedHtml page = parse_html(document());
    ASSERT_EQ(page.pre_blocks.size(), c.blocks.size()) << c.lines;
    for (std::size_t k = 0; k < c.blocks.size(); ++k) EXPECT_EQ(page.pre_blocks[k].size(), c.blocks[k]);
    EXPECT_EQ(page.pre_blocks.back().back(), " line " + std::to_string(c.lines));
    EXPECT_EQ(page.h4, c.titles);
    EXPECT_EQ(shown(">>> Long image split into 2 images."), c.blocks.size() == 2);
    expect_links_resolve(page);
  }
}

TEST_F(DocumentsTest, ShortImagesJoinTheNextOne) {
  open_print_file({" one", echo("A", "FIRST"), " two", " three", echo("A", "SECOND")});
  ASSERT_EQ(make_html(), 0);
  testing::ParsedHtml page = parse_html(document());
  ASSERT_EQ(page.pre_blocks.size(), 1u);
  EXPECT_EQ(page.pre_blocks[0], (Lines{" one", " two", " three"}));
  EXPECT_EQ(page.h4, (Lines{"SECOND"}));
  // One data set: the summary names it.
  EXPECT_NE(document().find("All        1 output images below analyse the A WA.<P>"), std::string::npos);
}

TEST_F(DocumentsTest, NoImageKeepsThePrintFile) {
  open_print_file({});
  EXPECT_EQ(make_html(), 0);
  EXPECT_EQ(message_, ">>> No image in output file. Not created.");
  EXPECT_TRUE(shown(">>> No image in output file. Not created."));
  EXPECT_TRUE(shown("Raw PrintFile " + (dir_ / "pf.kpf").string() + " kept."));
  EXPECT_FALSE(fs::exists(dir_ / "out.htm"));
  EXPECT_TRUE(fs::exists(dir_ / "pf.kpf"));
}

TEST_F(DocumentsTest, FailedDocumentKeepsThePrintFile) {
  fs::create_directory(dir_ / "out.htm");
  open_print_file({" a", " b", echo("A", "LIST")});
  EXPECT_EQ(make_html(), 1);
  EXPECT_TRUE(fs::exists(dir_ / "pf.kpf"));
  EXPECT_TRUE(shown("Raw PrintFile " + (dir_ / "pf.kpf").string() + " kept."));
}

TEST_F(DocumentsTest, NodeletePopupAndCutoff) {
  open_print_file({" a", " b", echo("A", "LIST"), " c", " d", " e", echo("A", "SHOW")});
  ASSERT_EQ(make_html("NODELETE_PF POPUP_TOC CUTOFF=2"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "pf.kpf"));
  std::string text = document();
  testing::ParsedHtml page = parse_html(text);
  // CUTOFF=2 drops the two-line image into the next one.
  ASSERT_EQ(page.pre_blocks.size(), 1u);
  EXPECT_EQ(page.pre_blocks[0].size(), 5u);
  // The first option is the prompt of the box.
  EXPECT_EQ(page.options, (Lines{"", "#I0000001"}));
  EXPECT_LT(text.find("<SCRIPT"), text.find("</HEAD>"));
  // The selection box lies in one form, opened once and closed once.
  auto count = [&text](std::string_view tag) {
    std::size_t n = 0;
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<FORM"), 1u);
  EXPECT_EQ(count("</FORM>"), 1u);
  expect_links_resolve(page);
}

TEST_F(DocumentsTest, ReviewNeedsSomeoneToAnswer) {
  open_print_file({" a", " b", echo("A", "LIST")});
  session_settings.screen[SCR_INTERACTION] = 2;
  testing::parse_command("PRINT REVIEW");
  EXPECT_EQ(start_print_review(), 1);
  EXPECT_TRUE(shown("<83> REVIEW not available in non-interactive mode."));
  EXPECT_TRUE(fs::exists(dir_ / "pf.kpf"));
}

// A review broken off at its first question keeps the reviewed print file.
TEST_F(DocumentsTest, CancelledReviewKeepsThePrintFile) {
  open_print_file({" a", " b", echo("A", "LIST")});
  testing::parse_command("PRINT REVIEW");
  io->input.clear();
  EXPECT_EQ(start_print_review(), 0);
  EXPECT_TRUE(shown("Input file " + (dir_ / "pf.kpf").string() + " kept."));
  EXPECT_TRUE(shown("Nothing kept, output file empty."));
  EXPECT_TRUE(fs::exists(dir_ / "pf.kpf"));
}

// Tags of the profile: "##" with the next character is a placeholder, any other character (also
// the blank that follows a "##" at the end of a tag) gives one blank; a tag ends at its last
// non-blank character.
TEST_F(DocumentsTest, ReviewTagPlaceholders) {
  testing::fill_session_profile({"BEF=a ##", "BEF=[##I] ##", "BEF=x##Qy", "AFT=end##", "AFT=##"});
  open_print_file({" a", " b", echo("A", "LIST")});
  testing::parse_command("PRINT REVIEW FORMAT");
  io->input = {"G", "K", ""};
  EXPECT_EQ(start_print_review(), 0);
  EXPECT_EQ(testing::read_text(review_output()),
            " Print file started :02:01:2026 03:04:05\na\n[1]\nx y\n a\n b\nend\n \n");
}

// A review whose output cannot be printed says so once.
TEST_F(DocumentsTest, ReviewOutputNotPrintedSaysSoOnce) {
  testing::fill_session_profile({"SPR=DEFAULT  ./no-such-program &F&"});
  open_print_file({" a", " b", echo("A", "LIST")});
  testing::parse_command("PRINT REVIEW");
  io->input = {"", "P"};
  EXPECT_EQ(start_print_review(), 0);
  fs::path kept = review_output();
  ASSERT_FALSE(kept.empty());
  std::string failed = "File " + kept.string() + " not printed.";
  EXPECT_EQ(std::count(io->output.begin(), io->output.end(), failed), 1) << failed;
}

// The escapes of one line: RTF and HTML.
struct EscapeCase {
  std::string line, rtf, html;
};

TEST(EscapeLines, RtfAndHtml) {
  const EscapeCase cases[] = {
      {"a{b}\\c", "a\\{b\\}\\\\c", "a{b}\\c"},
      {"x<\"y\">&", "x<\"y\">&", "x&lt;&quot;y&quot;&gt;&amp;"},
      {"\x82", "\\u0233?", "&#0233;"},                                  // code page 850 e acute
      {"\xC3\xA9", "\\u0233?", "\xC3\xA9"},                             // UTF-8 e acute
      {"\xE2\x82\xAC", "\\u8364?", "\xE2\x82\xAC"},                     // euro sign
      {"\xEF\xBF\xBD", "\\u-0003?", "\xEF\xBF\xBD"},                    // U+FFFD: above 32767
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?", "\xF0\x9F\x98\x80"},  // past U+FFFF: surrogates
      {"\xC0\x80", "\\u9492?\\u0199?", "&#9492;&#0199;"},               // overlong: two bytes
      {"tail   ", "tail", "tail"},
      {"", "", ""},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(escape_rtf_line(c.line), c.rtf) << c.line;
    EXPECT_EQ(escape_html_line(c.line), c.html) << c.line;
  }
}

TEST_F(DocumentsTest, OutputSavedAsRtfAndHtml) {
  std::string source = testing::write_lines(
      dir_ / "out.txt", {"[BOXPLOT 1]", "a{b}\\c", "", "x<\"y\">&", "\x82 and \xC3\xA9", "[]"});
  int status = 1;
  save_output_as_rtf_html(1, source, (dir_ / "o.rtf").string(), status);
  ASSERT_EQ(status, 0);
  testing::ParsedRtf rtf = parse_rtf(testing::read_text(dir_ / "o.rtf"));
  ASSERT_TRUE(rtf.ok);
  // The header's "\par" gives the first, empty line.
  EXPECT_EQ(rtf.lines, (Lines{"", "BOXPLOT 1", "a{b}\\c", "", "x<\"y\">&", "\xC3\xA9 and \xC3\xA9", "", ""}));
  EXPECT_EQ(rtf.bold, (Lines{"BOXPLOT 1"}));
  EXPECT_NE(testing::read_text(dir_ / "o.rtf").find("\n\\b BOXPLOT 1\\b0\\par\n"), std::string::npos);

  // An existing file is replaced without a question.
  testing::write_lines(dir_ / "o.htm", {"old"});
  save_output_as_rtf_html(2, source, (dir_ / "o.htm").string(), status);
  ASSERT_EQ(status, 0);
  std::string text = testing::read_text(dir_ / "o.htm");
  testing::ParsedHtml page = parse_html(text);
  ASSERT_TRUE(page.parsed);
  EXPECT_EQ(page.encoding, "utf-8");
  EXPECT_EQ(page.h6, (Lines{"BOXPLOT 1", ""}));
  ASSERT_EQ(page.pre_blocks.size(), 3u);
  EXPECT_EQ(page.pre_blocks[1], (Lines{"a{b}\\c", "", "x<\"y\">&", "\xC3\xA9 and \xC3\xA9"}));
  EXPECT_NE(text.find("\nx&lt;&quot;y&quot;&gt;&amp;\n"), std::string::npos);
  EXPECT_NE(text.find("\n&#0233; and \xC3\xA9\n"), std::string::npos);
}

TEST_F(DocumentsTest, SaveFailuresLeaveNoFile) {
  int status = 0;
  save_output_as_rtf_html(1, (dir_ / "missing.txt").string(), (dir_ / "o.rtf").string(), status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "o.rtf"));
  std::string source = testing::write_lines(dir_ / "out.txt", {"x"});
  fs::create_directory(dir_ / "d.rtf");
  save_output_as_rtf_html(1, source, (dir_ / "d.rtf").string(), status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "d.rtf"));
}

}  // namespace
}  // namespace kav
