// Text archives: header fields, reading across volume files, member search in archives with and
// without a table of contents, "$$M" and "$$D" members, and damaged archives.
#include "kernel/archives.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "interpreter/command_loop.h"
#include "kernel/file_units.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Each test writes small archive files into a scratch directory, opens one on a single unit and
// runs the header check, the record reader or the member search over it. The calls share the
// fixture's marker, title, record and volume, so what one call sets is passed on to the next. A
// header check or a search has to come before the first body record is read, because either one
// moves the unit past the header. Messages and output collect in io, which tests that compare
// exact messages for several files clear between them.
constexpr int ARC_UNIT = 42;

using Lines = std::vector<std::string>;

// A header: marker in column 10, width in columns 11-12, title in columns 13-32.
std::string header(char marker, std::string_view width, std::string_view title) {
  // The literal has nine characters, trailing blank included; without that blank marker, width and
  // title would all move one column left.
  std::string h = "KAV$TARC ";
  h.push_back(marker);
  h += fixed(width, 2);
  h += fixed(title, 20);
  return h;
}

// Titles whose 10th character is blank (table of contents) or set (scatter).
constexpr std::string_view TOC_TITLE = "Manual";
// Five letters and four blanks put the S at character 10. TOC_TITLE has only six characters, so
// its tenth is padding.
constexpr std::string_view SCATTER_TITLE = "Notes    S";

class ArchivesTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav_tar_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The unit is closed before its directory is removed, and the base TearDown runs last, in the
    // reverse order of SetUp.
    close_unit(ARC_UNIT);
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }
  std::string write_file(const std::string& name, const Lines& lines) {
    return testing::write_lines(dir_ / name, lines);
  }
  // Tests call this repeatedly without closing the unit, so they count on open_unit taking over a
  // unit that may still be connected. A failed ASSERT leaves only this helper; the calling test
  // goes on.
  void open(const std::string& name, const Lines& lines) {
    ASSERT_EQ(open_unit(ARC_UNIT, write_file(name, lines), OpenMode::read), 0);
  }
  // The return value is only the error status: a member that is missing still gives 0, and found
  // and done tell the outcome. Mode 2 starts from a freshly opened file, mode 1 after the caller's
  // own header check.
  int search(std::string_view member, int mode = 2) {
    return search_tar_archive(mode, ARC_UNIT, volume, member, found, marker, done, record, title, scatter);
  }
  // The next body record's text without trailing blanks; "<end>" at the end of the archive.
  std::string next_record() {
    int end = 0;
    // The status is tested before end, so a failed read is not taken for the end of the archive.
    if (read_archive_record(ARC_UNIT, volume, record, end, marker, width, title) != 0) return "<error>";
    return end != 0 ? "<end>" : std::string(record.trimmed());
  }

  std::filesystem::path dir_;
  std::string volume;
  Text<ARCHIVE_RECORD> record;
  Text<ARCHIVE_TITLE> title;
  char marker = ' ';
  int width = 0;
  // The flags start at -1, which no test expects, so a flag that a first search leaves unset shows
  // up as a mismatch.
  int found = -1;
  int done = -1;
  int scatter = -1;
};

struct HeaderCase {
  std::string line;
  char marker;
  int width;
};

TEST_F(ArchivesTest, HeaderGivesMarkerWidthAndTitle) {
  const HeaderCase cases[] = {
      {header(' ', "  ", "Manual"), '$', 8},  // blank columns 10-12: "$" and 8
      {header('#', "12", "Manual"), '#', 12},
      {header('$', " 5", "Manual"), '$', 5},
      {header('$', "x1", "Manual"), '$', 8},  // not a number: 8
  };
  // Neighbouring rows expect different widths (8, 12, 5, 8), so a width left over from the
  // previous row would fail.
  for (const HeaderCase& c : cases) {
    open("h.tar", {c.line});
    EXPECT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0) << c.line;
    EXPECT_EQ(marker, c.marker) << c.line;
    EXPECT_EQ(width, c.width) << c.line;
    EXPECT_EQ(title.trimmed(), "Manual");
  }
  // An unreadable width is no error: the row with "x1" falls back to 8 without a message.
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(ArchivesTest, BadHeadersAreReported) {
  // The first row is wrong only in its identifying text; its width and title stand in the right
  // columns. The empty file fails at the read itself and so gives two messages.
  const std::pair<Lines, Lines> cases[] = {
      {{"KAV$TEXT  08Manual"}, {"<150> Bad archive header"}},
      {{header('$', "99", "Wide")}, {"<150> Bad archive header"}},  // names would not fit in a record
      {{header('$', "00", "Empty")}, {"<150> Bad archive header"}},
      {{}, {"<799> End of file.", "<37> Error on Archive header"}},
  };
  for (const auto& [file, messages] : cases) {
    io->messages.clear();
    open("bad.tar", file);
    EXPECT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 1);
    EXPECT_EQ(io->messages, messages);
  }
}

TEST_F(ArchivesTest, ReadingFollowsTheVolumeRecordIntoTheNextFile) {
  write_file("second.tar", {header('#', "12", "Second part"), "B1", "B2"});
  // The volume record gives a bare file name, so the reader has to find second.tar in dir_ without
  // being told the directory.
  open("first.tar", {header(' ', "  ", "First part"), "A1", "//second.tar", "never read"});
  ASSERT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0);
  EXPECT_EQ(next_record(), "A1");
  // One call passes the volume record, opens the next file, takes its header and returns the first
  // body record. Marker, width, title and volume then describe the second file.
  EXPECT_EQ(next_record(), "B1");
  EXPECT_EQ(marker, '#');
  EXPECT_EQ(width, 12);
  EXPECT_EQ(title.trimmed(), "Second part");
  EXPECT_EQ(volume, "second.tar");
  EXPECT_EQ(next_record(), "B2");
  // second.tar has no closing "//": running out of body records is a normal end here and leaves no
  // message.
  EXPECT_EQ(next_record(), "<end>");
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(ArchivesTest, EmptyVolumeRecordEndsTheArchive) {
  open("a.tar", {header(' ', "", "A"), "A1", "//", "A2"});
  ASSERT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0);
  EXPECT_EQ(next_record(), "A1");
  EXPECT_EQ(next_record(), "<end>");
  // The reader has closed the unit itself, so close_unit in TearDown must accept a unit that is no
  // longer open.
  EXPECT_FALSE(unit_is_open(ARC_UNIT));
}

TEST_F(ArchivesTest, MissingOrDamagedVolumeIsReportedAsTar) {
  open("a.tar", {header(' ', "", "A"), "//nowhere.tar"});
  ASSERT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0);
  EXPECT_EQ(next_record(), "<error>");
  // The text of the first message is left open; the count is asserted because the next line
  // indexes the second one.
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[1], "<37> Error on TAR");

  io->messages.clear();
  write_file("broken.tar", {"not a header"});
  open("b.tar", {header(' ', "", "B"), "//broken.tar"});
  ASSERT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0);
  EXPECT_EQ(next_record(), "<error>");
  EXPECT_EQ(io->messages, (Lines{"<150> Bad archive header"}));
}

TEST_F(ArchivesTest, VolumesThatNameEachOtherEndWithAnError) {
  write_file("two.tar", {header(' ', "", "T"), "T1", "//one.tar"});
  open("one.tar", {header(' ', "", "O"), "O1", "//two.tar"});
  ASSERT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0);
  EXPECT_EQ(next_record(), "O1");
  EXPECT_EQ(next_record(), "T1");
  // The volume record in two.tar leads back to one.tar. Without a check for this, the reads would
  // go round O1 and T1 without end.
  EXPECT_EQ(next_record(), "<error>");
  ASSERT_EQ(io->messages.size(), 1u);
  // rfind with position 0 can match only at the start, so this compares the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(io->messages[0].rfind("<37> Error on TAR volume one.tar", 0), 0u);
}

TEST_F(ArchivesTest, ScatterArchiveFindsTheMemberByAPlainScan) {
  open("s.tar", {header(' ', "", SCATTER_TITLE), "$INTRO", "intro text", "$ABC", "abc text", "//"});
  EXPECT_EQ(search("ABC"), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(scatter, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(record.trimmed(), "$ABC");
  // The search stops just behind the member's own record, so the next read gives its first text
  // line.
  EXPECT_EQ(next_record(), "abc text");
}

TEST_F(ArchivesTest, NamesAreComparedOverTheNameWidth) {
  // Width 8: "ABC" matches "$ABC" and five blanks; of LONGNAME9 only LONGNAME counts.
  Lines file{header(' ', "", SCATTER_TITLE), "$ABCD", "$ABC     ", "$LONGNAME", "//"};
  open("w.tar", file);
  EXPECT_EQ(search("ABC"), 0);
  EXPECT_EQ(found, 1);
  // "$ABCD" comes first in the file, so a comparison over the typed letters alone would stop at
  // the wrong member.
  EXPECT_EQ(record.trimmed(), "$ABC");
  open("w.tar", file);
  EXPECT_EQ(search("LONGNAME9"), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(record.trimmed(), "$LONGNAME");
  open("w.tar", file);
  EXPECT_EQ(search("ABCDE"), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(ArchivesTest, MessageMemberShowsItsTextAndReportsDone) {
  // The marker takes column 1 and the name columns 2-9, so "$$M" stands in columns 10-12 and the
  // text starts with the blank in column 13.
  open("m.tar", {header(' ', "", SCATTER_TITLE), "$NEWS    $$M No news today.   ", "text", "//"});
  EXPECT_EQ(search("NEWS"), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(io->output, (Lines{" No news today."}));  // from the character after "$$M" on
}

TEST_F(ArchivesTest, CommandMemberOfAnInstalledArchiveIsQueued) {
  // This path makes d.tar count as installed; the next test searches the same file without it and
  // the command is not queued.
  environment_paths.paths[AREA_INF] = dir_.string() + "/";
  int before = command_history.queued_count;
  open("d.tar", {header(' ', "", SCATTER_TITLE), "$RUN     $$D LIST", "//"});
  EXPECT_EQ(search("RUN"), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(command_history.queued_count, before + 1);
}

TEST_F(ArchivesTest, CommandMemberOfAnyOtherArchiveIsSkippedWhenNobodyCanBeAsked) {
  io->askable = false;
  int before = command_history.queued_count;
  open("d.tar", {header(' ', "", SCATTER_TITLE), "$RUN     $$D LIST", "//"});
  EXPECT_EQ(search("RUN"), 0);
  // A skipped command still counts as done, and the single ">>> " line is all that is shown.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(command_history.queued_count, before);
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0].rfind(">>> ", 0), 0u);
}

TEST_F(ArchivesTest, DollarPairAtTheEndOfTheRecordIsDoneWithoutReadingBeyond) {
  // Padding to 78 puts "$$" in columns 79 and 80, with no letter behind it to choose between
  // message and command.
  std::string line = fixed("$END", 78) + "$$";
  open("e.tar", {header(' ', "", SCATTER_TITLE), line, "//"});
  EXPECT_EQ(search("END"), 0);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(io->output.empty());
}

// The names up to the first "//" are the table of contents; the same names after it head the
// texts, so that "//" does not end the archive.
const Lines TOC_ARCHIVE{
    header(' ', "", TOC_TITLE), "$ALPHA", "$BETA", "//", "$ALPHA", "alpha text", "$BETA", "beta text", "//"};

TEST_F(ArchivesTest, TableOfContentsLeadsToTheMemberInTheBody) {
  open("t.tar", TOC_ARCHIVE);
  EXPECT_EQ(search("BETA"), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(scatter, 0);
  EXPECT_EQ(record.trimmed(), "$BETA");
  // This proves that the body's "$BETA" was reached: the one in the table is followed by "//".
  EXPECT_EQ(next_record(), "beta text");
}

TEST_F(ArchivesTest, ModeOneSearchesTheBodyAfterTheCallersHeader) {
  open("t.tar", TOC_ARCHIVE);
  ASSERT_EQ(check_archive_header(ARC_UNIT, record, marker, width, title), 0);
  EXPECT_EQ(search("ALPHA", 1), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(next_record(), "alpha text");
}

TEST_F(ArchivesTest, MemberNotInTheTableOfContentsIsNotFoundWithoutMessage) {
  open("t.tar", TOC_ARCHIVE);
  EXPECT_EQ(search("GAMMA"), 0);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(ArchivesTest, DamagedTableOfContentsArchivesAreReported) {
  // In the first row the table is never closed; in the second the listed member is missing from
  // the body; in the third it stands only behind the "//" that ends the body.
  const std::pair<Lines, std::string> cases[] = {
      {{header(' ', "", TOC_TITLE), "$ALPHA", "$BETA"}, "<37> Error on TAR archive TOC (manager error)"},
      {{header(' ', "", TOC_TITLE), "$ALPHA", "$BETA", "//", "$ALPHA", "text"},
       "<37> Error on TAR search (manager error)"},
      {{header(' ', "", TOC_TITLE), "$ALPHA", "$BETA", "//", "$ALPHA", "text", "//", "$BETA"},
       "<37> Error on TAR search (manager error)"},
  };
  for (const auto& [file, message] : cases) {
    io->messages.clear();
    open("t.tar", file);
    EXPECT_EQ(search("BETA"), 1);
    ASSERT_FALSE(io->messages.empty());
    EXPECT_EQ(io->messages.back(), message);
  }
}

TEST_F(ArchivesTest, MemberInTheSecondVolumeOfAnArchiveWithContentsIsFound) {
  // The second volume has the same kind of title but no table of its own: the list in t1.tar
  // covers both files, and these records count as body.
  write_file("t2.tar", {header(' ', "", TOC_TITLE), "$BETA", "beta text", "//"});
  open("t1.tar", {header(' ', "", TOC_TITLE), "$ALPHA", "$BETA", "//", "$ALPHA", "alpha text", "//t2.tar"});
  EXPECT_EQ(search("BETA"), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(next_record(), "beta text");
  EXPECT_TRUE(io->messages.empty());
}

}  // namespace
}  // namespace kav
