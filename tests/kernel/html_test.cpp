// HTML escaping and page lines, the see-also list and its menu, documentation display and the
// outside viewer (run against stand-in scripts that record their arguments).
#include "kernel/html.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "kernel/file_units.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Writes pages, help files and small shell scripts to a temporary directory, calls the HTML,
// see-also and viewer functions, and compares the lines that come back. Page output is read from
// the closed file, menu and help output from the session's recorded io, and viewer calls from logs
// the scripts write. The see-also list, the configured viewer programs and the environment
// variables are process-wide, so the fixture or the test itself puts them back. Result variables
// often start at the opposite of the expected value, which makes a call that sets nothing fail.
constexpr int PAGE_UNIT = 43;
constexpr int DOC_UNIT = 44;

using Lines = std::vector<std::string>;

// A file that cannot be opened gives an empty list, because the first getline fails; callers then
// see a mismatch, not an exception.
Lines read_lines(const std::string& path) {
  Lines lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class HtmlTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the path, so TearDown has to empty it.
    dir_ = std::filesystem::temp_directory_path() / ("kav_html_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    page_ = (dir_ / "page.htm").string();
    std::string unused;
    int found = 0;
    // Mode 0 empties the see-also list, which would otherwise carry documents over from an earlier
    // test.
    choose_document(0, ' ', unused, unused, found);
  }
  void TearDown() override {
    // Runs after a failed ASSERT too, and mostly on units already closed or never opened.
    close_unit(PAGE_UNIT);
    close_unit(DOC_UNIT);
    // Without this the next test would inherit paths to scripts deleted below, and the desktop
    // opener test relies on no program being configured.
    viewer_programs = ViewerPrograms{};
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }
  // Lines that write_html_page writes for one call.
  Lines page(int mode, int variant, std::string_view text, std::string_view target) {
    // Replace mode lets one test call this repeatedly without seeing the lines of the previous
    // call.
    EXPECT_EQ(open_unit(PAGE_UNIT, page_, OpenMode::replace), 0);
    int status = -1;
    EXPECT_EQ(write_html_page(mode, variant, PAGE_UNIT, text, target, status), 0);
    EXPECT_EQ(status, 0);
    // Must come before the read, so that buffered lines have reached the file.
    close_unit(PAGE_UNIT);
    return read_lines(page_);
  }
  std::string write_file(const std::filesystem::path& path, const Lines& lines) {
    return testing::write_lines(path, lines);
  }
  // Passes local strings because choose_document also writes to these arguments, as mode 3 does.
  // The result is not checked, so adding to a full list would go unnoticed here.
  void add(std::string_view name) {
    std::string n(name);
    std::string d = "dir/";
    int found = 0;
    choose_document(1, 'F', n, d, found);
  }
  std::filesystem::path dir_;
  std::string page_;
};

struct EscapeCase {
  const char* text;
  const char* expected;
};

// The UTF-8 literals are split after \x9f because the "e" that follows is a hexadecimal digit and
// would be taken into the escape.
const EscapeCase ESCAPES[] = {
    {"a < b & c", "a &lt; b &amp; c"},
    {"say \"hi\"", "say &quot;hi&quot;"},
    {"it's > 2   ", "it&#39;s &gt; 2"},  // trailing blanks are not copied
    {"Gr\xc3\xb6\xc3\x9f"
     "e <",
     "Gr\xc3\xb6\xc3\x9f"
     "e &lt;"},  // UTF-8 passes unchanged
    {"", ""},
};

TEST_F(HtmlTest, EscapingReplacesTheMarkupCharacters) {
  for (const EscapeCase& c : ESCAPES) EXPECT_EQ(escape_html(c.text), c.expected) << c.text;
}

// Lengths count bytes: the last row has 2 + 2 + 1 = 5, its escaped form 8. Cutting at 5 would keep
// a lone "&", so that is dropped and one blank restores the length.
const EscapeCase CUT_ESCAPES[] = {
    {"a<b&c ", "a&lt;b"},  // 12 characters escaped, cut to 6 at the end of an entity
    {"a<bc", "a   "},      // "a&lt" would leave half an entity: it is dropped
    {"ab  ", "ab  "},
    {"\xc3\xa9\xc3\xa9>", "\xc3\xa9\xc3\xa9 "},  // cut before the entity, blank padded
};

TEST_F(HtmlTest, EscapingInPlaceIsCutToTheTextsLengthAtAWholeEntity) {
  for (const EscapeCase& c : CUT_ESCAPES) {
    std::string text = c.text;
    std::string work;
    escape_html(text, work);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST_F(HtmlTest, PageHeadCarriesTheTitleAndPreWithVariantOne) {
  EXPECT_EQ(page(1, 0, "Results   ", ""),
            (Lines{"<HTML>", "<HEAD>", "<TITLE>Results</TITLE>", "</HEAD>", "<BODY>"}));
  EXPECT_EQ(page(1, 1, "Results", ""),
            (Lines{"<HTML>", "<HEAD>", "<TITLE>Results</TITLE>", "</HEAD>", "<BODY>", "<PRE>"}));
}

TEST_F(HtmlTest, PageEndCarriesTheDateAndTime) {
  const char* before = std::getenv("KAV_TEST_CLOCK");
  // Copied at once, since setenv may invalidate the pointer from getenv; afterwards the pointer is
  // only compared with null, to tell an unset variable from an empty one.
  std::string saved = before != nullptr ? before : "";
  ::setenv("KAV_TEST_CLOCK", "2024-03-05 09:07:30", 1);
  // Layout 1 is dd:mm:yyyy at hh:mm, 20 characters with its trailing blank.
  Lines with_text = page(2, 1, "KAV Output", "");
  // Blank text drops the text line and variant 0 drops the closing PRE, leaving one line of the
  // three.
  Lines plain = page(2, 0, "   ", "");
  if (before != nullptr)
    ::setenv("KAV_TEST_CLOCK", saved.c_str(), 1);
  else
    ::unsetenv("KAV_TEST_CLOCK");
  EXPECT_EQ(with_text,
            (Lines{"</PRE>", "<BR>KAV Output<BR>", "<BR><BR>05:03:2024 at 09:07 <BR></BODY></HTML>"}));
  EXPECT_EQ(plain, (Lines{"<BR><BR>05:03:2024 at 09:07 <BR></BODY></HTML>"}));
}

// One call that yields a single line. The target is a tag name in mode 3 and a link address or
// anchor name in mode 4.
struct PageCase {
  int mode;
  int variant;
  const char* text;
  const char* target;
  const char* expected;
};

// In mode 3, variant 1 encloses the text, 2 only opens the tag, 3 only closes it and 4 writes the
// tag alone; 7 ignores the target. The quotes in the last row must not end the HREF value early.
const PageCase LINES[] = {
    {3, 1, "Heading", "H1", "<H1>Heading</H1>"},
    {3, 2, "Start", "PRE", "<PRE>Start"},
    {3, 3, "Stop", "PRE", "Stop</PRE>"},
    {3, 4, "", "HR", "<HR>"},
    {3, 7, "Just text", "B", "Just text"},
    {4, 1, "Data", "data.htm", "<LI><A HREF=\"data.htm\">Data</A>"},
    {4, 2, "Start", "sec1", "<A NAME=\"sec1\">Start</A>"},
    {4, 0, "Next", "b.htm", "<A HREF=\"b.htm\">Next</A>"},
    // Texts and attribute values are escaped on the way out.
    {3, 1, "a < b & 'c'", "P", "<P>a &lt; b &amp; &#39;c&#39;</P>"},
    {4, 0, "x", "a.htm\" onclick=\"y", "<A HREF=\"a.htm&quot; onclick=&quot;y\">x</A>"},
};

TEST_F(HtmlTest, TagAndLinkLines) {
  for (const PageCase& c : LINES) {
    EXPECT_EQ(page(c.mode, c.variant, c.text, c.target), (Lines{c.expected})) << c.mode << "/" << c.variant;
  }
}

TEST_F(HtmlTest, LongLinesAreWrittenWhole) {
  std::string title(200, 'T');
  Lines lines = page(1, 0, title, "");
  // Stops the test before the index below could run past a shorter list.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "<TITLE>" + title + "</TITLE>");
}

TEST_F(HtmlTest, FailedWriteGivesStatusOneAndTheIoStatus) {
  int status = 0;
  // The return value only says that writing failed; the I/O error number comes back separately in
  // status.
  EXPECT_EQ(write_html_page(1, 0, 99, "T", "", status), 1);  // unit 99 is not connected
  EXPECT_GT(status, 0);
}

TEST_F(HtmlTest, SeeAlsoListHoldsTenDocuments) {
  for (int k = 1; k <= SEE_ALSO_ENTRIES; ++k) add("DOC" + std::to_string(k));
  std::string n = "ONE_MORE";
  std::string d;
  int found = 1;
  choose_document(1, 'F', n, d, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(see_also_list.count, SEE_ALSO_ENTRIES);
  // Mode 4 tells whether the list holds anything: 1 while it is full, 0 once mode 0 has cleared
  // it.
  choose_document(4, ' ', n, d, found);
  EXPECT_EQ(found, 1);
  choose_document(0, ' ', n, d, found);
  EXPECT_EQ(see_also_list.count, 0);
  choose_document(4, ' ', n, d, found);
  EXPECT_EQ(found, 0);
}

TEST_F(HtmlTest, FollowSeeReferenceTakesOnlyTheSeeLine) {
  int found = 0;
  // One letter short of the keyword, so nothing is added; the trailing blanks in the next call do
  // no harm.
  follow_see_reference(".SE", "X", "/a/b/file.hlp", found);
  EXPECT_EQ(see_also_list.count, 0);
  follow_see_reference(".SEE  ", "Guide", "/a/b/file.hlp", found);
  ASSERT_EQ(see_also_list.count, 1);
  EXPECT_EQ(found, 1);
  // Entries count from 1, and the directory is the file's path up to and including its last slash.
  EXPECT_EQ(see_also_list.entries[1].directory, "/a/b/");
}

TEST_F(HtmlTest, ChoosingPicksTheFirstNameThatBeginsWithTheAnswer) {
  add("XYZ");
  add("ABOUT");
  add("abacus");
  // "?" repeats the prompt without a new menu. "ab" then fits both ABOUT and abacus regardless of
  // case, and the one added first wins, spelled as stored.
  io->input = {"?", "ab"};
  std::string name, directory;
  int found = 0;
  choose_document(3, ' ', name, directory, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(name, "ABOUT");
  EXPECT_EQ(directory, "dir/");
  EXPECT_EQ(io->prompts, (Lines{"Select (first letters):?", "Select (first letters):?"}));
  EXPECT_EQ(io->output, (Lines{"Select document to display:XYZ ABOUT abacus  <return> to Quit."}));
}

TEST_F(HtmlTest, ChoosingWithABadAnswerShowsTheMenuAgain) {
  add("ABOUT");
  // "zz" fits no entry and brings the menu back; the empty answer leaves it with nothing found.
  io->input = {"zz", ""};
  std::string name, directory;
  int found = 1;
  choose_document(3, ' ', name, directory, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(io->output, (Lines{"Select document to display:ABOUT  <return> to Quit.", "Bad answer...",
                               "Select document to display:ABOUT  <return> to Quit."}));
}

TEST_F(HtmlTest, ChoosingFromAnEmptyListOrACancelledPromptFindsNothing) {
  std::string name, directory;
  int found = 1;
  choose_document(3, ' ', name, directory, found);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(io->prompts.empty());
  add("ABOUT");
  // Set again because the call above left 0, which would let the next check pass without any work
  // being done.
  found = 1;
  choose_document(3, ' ', name, directory, found);  // no input left: the prompt is cancelled
  EXPECT_EQ(found, 0);
}

TEST_F(HtmlTest, DocumentationIsShownAndItsSeeAlsoDocumentsOffered) {
  environment_paths.paths[AREA_HLP] = dir_.string() + "/";
  // The .TI line becomes an indented title underlined with asterisks, .ID shows nothing, and .SS
  // puts "other" on the menu.
  write_file(dir_ / "tbx" / "guide.hlp", {".ID guide", ".TI Guide", "Guide text.", ".SS other"});
  write_file(dir_ / "tbx" / "other.hlp", {"Other text.", ".TI not a command here"});
  // The first answer opens other.hlp, after which the menu returns; the empty one ends the
  // display.
  io->input = {"oth", ""};
  int found = 0;
  show_documentation(DOC_UNIT, "guide", "hlp", "tbx", 2, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(io->output,
            (Lines{"    Guide", "    *****", " ", "Guide text.",
                   "Select document to display:other  <return> to Quit.", "Other text.",
                   ".TI not a command here", "Select document to display:other  <return> to Quit."}));
  EXPECT_EQ(see_also_list.count, 0);
  EXPECT_FALSE(unit_is_open(DOC_UNIT));
}

TEST_F(HtmlTest, DocumentationPrefersTheLanguageVariant) {
  environment_paths.paths[AREA_HLP] = dir_.string() + "/";
  session_settings.dialog_language = "DE";
  write_file(dir_ / "guide.hlp", {"English."});
  write_file(dir_ / "E" / "guide.hlp", {"Second language."});
  int found = 0;
  show_documentation(DOC_UNIT, "guide", "hlp", "", 2, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(io->output, (Lines{"Second language."}));
}

TEST_F(HtmlTest, MissingDocumentationFindsNothingAndSaysNothing) {
  environment_paths.paths[AREA_HLP] = dir_.string() + "/";
  // The caller learns of the missing file from this value alone, as neither output nor a message
  // is produced.
  int found = 1;
  show_documentation(DOC_UNIT, "absent", "hlp", "", 2, found);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(io->output.empty());
  EXPECT_TRUE(io->messages.empty());
}

// A stand-in program that writes its argument count and arguments, one a line, to log.
std::string recording_script(const std::filesystem::path& path, const std::filesystem::path& log) {
  {
    // The inner block closes the script before it is made executable: its text must be on disk,
    // and Linux refuses to run a file still open for writing.
    std::ofstream out(path);
    // The log is written under a temporary name and then renamed, so a reader waiting for it to
    // exist cannot catch it half written.
    out << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << log.string()
        << ".tmp'\nmv '" << log.string() << ".tmp' '" << log.string() << "'\n";
  }
  ::chmod(path.c_str(), 0755);
  return path.string();
}

// The lines the stand-in recorded, waiting up to five seconds for the program that runs apart.
Lines recorded(const std::filesystem::path& log) {
  // If the log never appears, the loop gives up and the empty list fails the caller's comparison.
  for (int k = 0; k < 500 && !std::filesystem::exists(log); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return read_lines(log.string());
}

TEST_F(HtmlTest, ViewerRunsExactlyTheConfiguredProgramWithTheFileAsOneArgument) {
  std::filesystem::path browser_log = dir_ / "browser.log";
  std::filesystem::path viewer_log = dir_ / "viewer.log";
  viewer_programs.browser = recording_script(dir_ / "browser.sh", browser_log);
  viewer_programs.viewer = recording_script(dir_ / "viewer.sh", viewer_log);
  // The blanks and the semicolon would split this name if a shell parsed it; a count of 1 and the
  // full path show it arrived whole.
  std::string file = (dir_ / "my report; rm x.htm").string();
  write_file(file, {"<HTML>"});
  int status = -1;
  open_document_viewer(0, file, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(recorded(browser_log), (Lines{"1", file}));

  // The upper-case extension still selects the viewer, and status is 0 although this file was
  // never created.
  std::string pdf = (dir_ / "Paper.PDF").string();
  open_document_viewer(0, pdf, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(recorded(viewer_log), (Lines{"1", pdf}));

  // The old log would satisfy the wait at once and hide whether the second call ran the browser.
  std::filesystem::remove(browser_log);
  open_document_viewer(1, pdf, status);  // kind 1 is the browser whatever the extension
  EXPECT_EQ(recorded(browser_log), (Lines{"1", pdf}));
}

TEST_F(HtmlTest, WithoutAProgramTheDesktopOpenerGetsTheFile) {
  std::filesystem::path bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::path log = dir_ / "opener.log";
  recording_script(bin / "xdg-open", log);
  // The script's directory goes in front to win over an installed opener; the rest of PATH stays
  // because the script needs mv.
  std::string saved_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  int status = -1;
  std::string file = (dir_ / "index.htm").string();
  open_document_viewer(0, file, status);
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(recorded(log), (Lines{"1", file}));
}

// A relative name that begins with "-" reaches the program as a file, not as an option.
TEST_F(HtmlTest, AFileNamedLikeAnOptionIsPassedAsAFile) {
  std::filesystem::path log = dir_ / "browser.log";
  viewer_programs.browser = recording_script(dir_ / "browser.sh", log);
  // The working directory belongs to the whole process, so it is restored before the checks and
  // before TearDown deletes dir_.
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  write_file((dir_ / "-new-window.htm").string(), {"<HTML>"});
  int status = -1;
  open_document_viewer(0, "-new-window.htm", status);
  std::filesystem::current_path(saved);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(recorded(log), (Lines{"1", "./-new-window.htm"}));
}

TEST_F(HtmlTest, ViewerThatCannotStartGivesStatusOne) {
  viewer_programs.browser = (dir_ / "no-such-browser").string();
  // Starts at 0 so that the failed start has to be reported by the call itself.
  int status = 0;
  open_document_viewer(1, "a.htm", status);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace kav
