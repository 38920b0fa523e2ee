// The document store: the level filter, taking a document out and committing it (an edited
// document moves last; a commit that cannot be written keeps the old files and offers the
// salvage dialogue), the 9230-line limit, out-of-step files and the link-file cleaning.
// Expected file contents worked out by hand from the small fixtures.
#include "documents/document_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/documents_commands.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "platform/system.h"
#include "records/document_state.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Exercises the document store on a pair of scratch files: the T-file lists the documents as #
// records and the D-file holds the same records, each followed by its text. SetUp writes both,
// copy_document_to_scratch takes one document out into a DocumentSplit, update_document_files
// rebuilds the pair from that split and a new body, and read() fetches the result for comparison.
// A split belongs to the files as they stood when it was made, so the copy has to come before the
// commit. The derived fixture adds archives reached through the link file and works through
// cmd_doc.
class DocumentStoreTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // A # in the first column starts a document, and further text may follow the name on that
    // record. The line " Weight: 70" is therefore plain text of INCOME and does not begin the
    // document WEIGHT.
    put_files({"#AGE", "#INCOME", "#WEIGHT"}, {"#AGE      age", " Age: 45", "#INCOME", " Weight: 70",
                                               " Age: 52", "#WEIGHT", " Age: unknown"});
    session_settings.document_status = 1;
  }
  void put_files(const std::vector<std::string>& toc, const std::vector<std::string>& text) {
    write('T', toc);
    write('D', text);
  }
  static void write(char letter, const std::vector<std::string>& lines) {
    int number = 0;
    std::string name;
    int unit = file_units[UE_GENERAL_INPUT];
    ASSERT_EQ(open_scratch_file(-1, unit, number, 1, letter, name), 0);
    // Ending the file right after opening it drops what it held, so a second, shorter put_files
    // leaves no records of the first behind.
    end_file(unit);
    for (const std::string& l : lines) write_record(unit, l);
    close_unit(unit);
  }
  static std::vector<std::string> read(char letter) {
    std::vector<std::string> lines;
    EXPECT_EQ(read_document_scratch_file(letter, lines, "test"), 0);
    // Trailing blanks are removed so that expected lines can be written without padding. For a
    // line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased to an empty string.
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return lines;
  }
  // The helpers do not empty the captured text between commands, so a negative check also covers
  // what earlier commands of the same test wrote, unless the test clears it.
  bool said(std::string_view text) {
    for (const auto* v : {&io->output, &io->messages})
      for (const std::string& s : *v)
        if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DocumentStoreTest, LevelFilter) {
  // The character c becomes the first column of the tested line, the one the filter looks at.
  // Modes 3 and 4 compare by character order: with level 3 the blank sorts before the digit and
  // passes mode 3, while 4 passes only mode 4. Mode 0 lets the line through whatever the level.
  struct Case {
    int mode;
    const char* level;
    char c;
    bool passes;
  };
  // "ab" keeps its two blanks: INCLUDE passes blank lines, EXCLUDE drops them. DOWNTO is strict.
  const Case cases[] = {
      {1, "ab", 'a', true},  {1, "ab", 'b', true},  {1, "ab", ' ', true}, {1, "ab", 'c', false},
      {2, "ab", 'a', false}, {2, "ab", ' ', false}, {2, "ab", 'c', true}, {3, "3", '3', true},
      {3, "3", '2', true},   {3, "3", ' ', true},   {3, "3", '4', false}, {4, "3", '3', false},
      {4, "3", '4', true},   {0, "", 'x', true},
  };
  for (const Case& c : cases) {
    doc_limit.mode = c.mode;
    doc_limit.level = Text<4>(c.level);
    EXPECT_EQ(line_passes_doc_limit(std::string(1, c.c) + "text"), c.passes) << c.mode << c.level << c.c;
  }
}

TEST_F(DocumentStoreTest, ChangedMiddleDocumentMovesLast) {
  DocumentSplit split;
  ASSERT_EQ(copy_document_to_scratch(false, "INCOME", true, split), 0);
  EXPECT_EQ(split.status, 0);
  // The body holds the text lines only. The #INCOME record is not part of it, and the commit
  // writes that record back itself.
  ASSERT_EQ(split.body.size(), 2u);
  EXPECT_EQ(update_document_files(false, split, {doc_fit(" Income: 9")}), 0);
  EXPECT_EQ(read('T'), (std::vector<std::string>{"#AGE", "#WEIGHT", "#INCOME"}));
  EXPECT_EQ(read('D'), (std::vector<std::string>{"#AGE      age", " Age: 45", "#WEIGHT", " Age: unknown",
                                                 "#INCOME", " Income: 9"}));
}

TEST_F(DocumentStoreTest, HeaderRecordsAreTheHeaderDocument) {
  put_files({"#AGE"}, {" head one", "#AGE", " Age: 45"});
  DocumentSplit split;
  // The header is asked for by the flag, with an empty name. It consists of the records before the
  // first # record, is not listed in the T-file, and stays at the front after a change, whereas a
  // changed named document moves last.
  ASSERT_EQ(copy_document_to_scratch(true, "", true, split), 0);
  ASSERT_EQ(split.body.size(), 1u);
  EXPECT_EQ(update_document_files(true, split, {doc_fit(" new head"), doc_fit(" second")}), 0);
  EXPECT_EQ(read('D'), (std::vector<std::string>{" new head", " second", "#AGE", " Age: 45"}));
  EXPECT_EQ(read('T'), (std::vector<std::string>{"#AGE"}));
}

TEST_F(DocumentStoreTest, MissingDocumentAndOutOfStepFiles) {
  DocumentSplit split;
  ASSERT_EQ(copy_document_to_scratch(false, "X4", true, split), 0);
  // A name found in neither file is no error: the call returns 0 and status -1 reports the
  // absence. Only a name that the T-file has and the D-file lacks gives -2 and a failing return.
  EXPECT_EQ(split.status, -1);
  // The T-file names a fourth document that the D-file lacks.
  put_files({"#AGE", "#INCOME", "#WEIGHT", "#X4"}, {"#AGE", " a", "#INCOME", " b", "#WEIGHT", " c"});
  EXPECT_EQ(copy_document_to_scratch(false, "X4", true, split), 1);
  EXPECT_EQ(split.status, -2);
  EXPECT_TRUE(said("Doc file inconsistency (var is in TOC, but not in DOC)"));
}

TEST_F(DocumentStoreTest, BodyOverTheBufferIsRefused) {
  std::vector<std::string> text{"#AGE"};
  for (int i = 0; i < 9231; ++i) text.push_back(" line");
  put_files({"#AGE"}, text);
  DocumentSplit split;
  EXPECT_EQ(copy_document_to_scratch(false, "AGE", true, split), 1);
  EXPECT_TRUE(said("<112> Text buffer too small. Use system editor."));
  // One line less is the exact limit. The #AGE record does not count: the file now has 9231
  // records, of which 9230 are body.
  text.pop_back();
  put_files({"#AGE"}, text);
  EXPECT_EQ(copy_document_to_scratch(false, "AGE", true, split), 0);
  EXPECT_EQ(split.body.size(), 9230u);
}

TEST_F(DocumentStoreTest, FailedCommitKeepsTheOldFilesAndSalvages) {
  DocumentSplit split;
  ASSERT_EQ(copy_document_to_scratch(false, "AGE", true, split), 0);
  // The next numbered scratch name is taken by a directory: the new D-file cannot be written.
  int number = 0;
  std::string next;
  // This call is made only to learn the next scratch name. Lowering the counter afterwards hands
  // the number out again, so the commit meets the same name, now occupied by a directory. It has
  // to follow the copy, which may use scratch numbers of its own.
  open_scratch_file(2, file_units[UE_REVIEW_SCRATCH], number, 1, ' ', next);
  scratch_file_state.counter -= 1;
  fs::create_directory(system_file_path(next));
  // The replies must be queued before the commit asks: first yes to the salvage offer, then the
  // file name.
  io->answers.push_back(platform::Answer::yes);
  fs::path salvage = fs::temp_directory_path() / "kav_salvage_test.txt";
  // A file left by an earlier run is removed, so the text read back below can only come from this
  // commit.
  fs::remove(salvage);
  io->input.push_back(salvage.string());
  EXPECT_EQ(update_document_files(false, split, {doc_fit(" Age: 46")}), 1);
  fs::remove(system_file_path(next));
  EXPECT_TRUE(said("KAV could not update your last document."));
  EXPECT_TRUE(said("Modified document successfully saved."));
  // The salvaged file holds the new text alone, without the #AGE record and without trailing
  // blanks.
  EXPECT_EQ(testing::read_text(salvage), " Age: 46\n");
  fs::remove(salvage);
  // Order and number of records are those of SetUp. AGE is still first, so neither file was
  // replaced on its own.
  EXPECT_EQ(read('T'), (std::vector<std::string>{"#AGE", "#INCOME", "#WEIGHT"}));
  EXPECT_EQ(read('D').size(), 7u);
}

TEST_F(DocumentStoreTest, LinkFileLosesDuplicatesThatDifferInCase) {
  int link = file_units[UE_LINK_FILE];
  int iostat = 0;
  ASSERT_EQ(open_file_checked(link, "", 4, 2, iostat), 0);
  write_record(link, ":WA record");
  write_record(link, ":DOC  arch.tar");
  write_record(link, ":DOC  ARCH.TAR");
  // The status here stands for two linked archives, counted in the hundreds, plus the editable
  // files in the last digit. Removing one :DOC record therefore turns 201 into 101.
  session_settings.document_status = 201;
  EXPECT_EQ(check_link_file(), 0);
  EXPECT_EQ(session_settings.document_status, 101);
  rewind_unit(link);
  std::vector<std::string> records;
  std::string r;
  while (read_record(link, r) == 0) records.push_back(r);
  // Names are compared without regard to case, and of two equal ones the later record survives.
  // The :WA record is left alone.
  EXPECT_EQ(records, (std::vector<std::string>{":WA record", ":DOC  ARCH.TAR"}));
}

// Two archives behind the link file, both holding AGE: shown from the first; DOC CHECK marks the
// variable; an archive without its header is refused.
class DocumentArchiveTest : public DocumentStoreTest {
 protected:
  void SetUp() override {
    DocumentStoreTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kav_doc_archives_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // An archive starts with its header record, then lists its documents up to the // record, and
    // then holds their texts in the same form as the D-file.
    first_ = testing::write_lines(dir_ / "first.tar", {"KAV$TARC", "#AGE", "//", "#AGE", " from the first"});
    second_ = testing::write_lines(dir_ / "second.tar", {"KAV$TARC", "#AGE", "#WEIGHT", "//", "#AGE",
                                                         " from the second", "#WEIGHT", " w"});
    std::array<float, 4> values{0.0f, 1.0f, 2.0f, 3.0f};
    int v = 1;
    ASSERT_EQ(store_result(v, values, 3, "age", "AGE", 1, 0, 0), 0);
    v = 2;
    ASSERT_EQ(store_result(v, values, 3, "weight", "WEIGHT", 1, 0, 0), 0);
    // Only the entry of variable 1 is changed here. WEIGHT stays unmarked, and the refusal of DOC
    // 2 ahead of DOC CHECK depends on that.
    set_var_entry(1, -1, 0, 0, 1);
    int link = file_units[UE_LINK_FILE];
    int iostat = 0;
    ASSERT_EQ(open_file_checked(link, "", 4, 2, iostat), 0);
    write_record(link, "*WA  ");
    // The order of the :DOC records decides which archive answers for a name that both hold, so
    // first_ has to be written before second_.
    write_record(link, ":DOC  " + first_);
    write_record(link, ":DOC  " + second_);
    // Two archives and no editable documents: the T and D files of the base fixture exist, but
    // this status leaves them out of use.
    session_settings.document_status = 200;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    DocumentStoreTest::TearDown();
  }
  // The tests pass the command code along with the line: 11 for DOC, 14 for SEARCH and 16 for
  // RENAME. The mode starts at 1 on each call, so nothing is carried over from the line before.
  int doc(std::string_view line, int code = 11) {
    testing::parse_command(line);
    std::int32_t mode = 1;
    return cmd_doc(code, mode);
  }
  fs::path dir_;
  std::string first_;
  std::string second_;
};

TEST_F(DocumentArchiveTest, NameInBothArchivesIsShownFromTheFirst) {
  EXPECT_EQ(doc("DOC 1"), 0);
  EXPECT_TRUE(said("from the first"));
  EXPECT_FALSE(said("from the second"));
  // Not documented yet: WEIGHT is only in the second archive's table.
  EXPECT_EQ(doc("DOC 2"), 1);
  EXPECT_EQ(doc("DOC CHECK"), 0);
  // A negative type code marks a variable as documented. DOC CHECK finds #WEIGHT in the second
  // archive's table and sets the mark, after which the DOC 2 that failed above succeeds.
  EXPECT_LT(work_area.directory[2].type_code, 0);
  EXPECT_EQ(doc("DOC 2"), 0);
  EXPECT_TRUE(said("Document:WEIGHT"));
}

TEST_F(DocumentArchiveTest, SearchReadsTheArchives) {
  EXPECT_EQ(doc("SEARCH 1 \"from\"", 14), 0);
  EXPECT_TRUE(said("AGE        from the first"));
  // The second archive has a matching line under AGE too, but that name was already answered by
  // the first.
  EXPECT_FALSE(said("from the second"));
}

TEST_F(DocumentArchiveTest, ArchiveWithoutItsHeaderIsRefused) {
  testing::write_lines(first_, {"NOTATAR", "#AGE", "//", "#AGE", " x"});
  EXPECT_EQ(doc("DOC 1"), 1);
  EXPECT_TRUE(said("<150> Bad archive header"));
  fs::remove(first_);
  EXPECT_EQ(doc("DOC 1"), 1);
  EXPECT_TRUE(said("Document file."));
}

TEST_F(DocumentArchiveTest, ArchiveGoesOnInItsNextVolume) {
  // The closing record //vol2.tar names the volume to go on with, unlike the bare // that ends the
  // table. ##VOL is listed in the first volume while its text lies in the second, which has a
  // header but no table. The request in small letters still finds it.
  testing::write_lines(first_, {"KAV$TARC", "#AGE", "##VOL", "//", "#AGE", " from the first", "//vol2.tar"});
  testing::write_lines(dir_ / "vol2.tar", {"KAV$TARC", "##VOL", " in volume two"});
  EXPECT_EQ(doc("DOC \"vol\""), 0);
  EXPECT_TRUE(said("in volume two"));
  // A volume that names itself again is refused.
  testing::write_lines(dir_ / "vol2.tar", {"KAV$TARC", "##VOL", " in volume two", "//vol2.tar"});
  EXPECT_EQ(doc("DOC \"vol\""), 1);
  EXPECT_TRUE(said("named twice"));
}

TEST_F(DocumentArchiveTest, ArchivesAreNotEditable) {
  EXPECT_EQ(doc("DOC 1 DELETE"), 1);
  EXPECT_TRUE(said("<65> No (editable) documents for this WA."));
  EXPECT_EQ(doc("DOC 1 EDIT"), 1);
}

// RENAME of a variable whose document lies only in a linked archive while the WA also has editable
// documents: without FORCE the label stays ("not editable (link)"), with FORCE the link goes; an
// editable document is renamed with its variable either way.
TEST_F(DocumentArchiveTest, RenameOfADocumentOnlyInAnArchiveNeedsForce) {
  testing::write_lines(first_,
                       {"KAV$TARC", "#AGE", "#X4", "//", "#AGE", " from the first", "#X4", " X4 text."});
  std::array<float, 4> values{0.0f, 1.0f, 2.0f, 3.0f};
  int v = 3;
  ASSERT_EQ(store_result(v, values, 3, "x4", "X4", -1, 0, 10), 0);
  v = 4;
  ASSERT_EQ(store_result(v, values, 3, "income", "INCOME", -1, 0, 10), 0);
  session_settings.document_status = 201;  // the editable AGE, INCOME and WEIGHT, and two archives
  struct Rename {
    const char* line;
    const char* label;  // of variable 3 afterwards
    const char* said;
  };
  // The row without FORCE comes first because it must leave the label X4 as it was; after the
  // second row the variable is called X4NEW and its link is gone.
  for (const Rename& r : {Rename{"RENAME 3 \"X4NEW\"", "X4", "Names for 1 not changed."},
                          Rename{"RENAME 3 \"X4NEW\" FORCE", "X4NEW", "Document links for 1 removed."}}) {
    SCOPED_TRACE(r.line);
    io->output.clear();
    EXPECT_EQ(doc(r.line, 16), 0);
    EXPECT_EQ(work_area.labels[3], r.label);
    EXPECT_TRUE(said(r.said));
    EXPECT_FALSE(said("consistency"));
  }
  EXPECT_TRUE(said(">>> Document for X4"));
  EXPECT_TRUE(said(" unlinked."));
  EXPECT_EQ(doc("RENAME 4 \"EARN\"", 16), 0);
  EXPECT_EQ(work_area.labels[4], "EARN");
  // Renaming keeps the document's place: EARN stands where INCOME stood, while an edited document
  // would have moved last.
  EXPECT_EQ(read('T'), (std::vector<std::string>{"#AGE", "#EARN", "#WEIGHT"}));
}

}  // namespace
}  // namespace kav
