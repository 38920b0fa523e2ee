// DIR and DED over a user directory MYDATA and a library LIB whose files are written here record
// by record, so that every expected directory below is the hand-made text plus the change.
#include "datafiles/directory_editor.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/directory_test_support.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Entries as PUT writes them; the closing records carry the fixed test clock.
const std::vector<std::string> A_ENTRY{"$A       WA  first one", "F   0*A.KB",
                                       "O02:01:202603:04:?              0"};
// DED numbers the records of an entry from 1, so in this one the "$" record is 1, the "F" record 2
// and the closing "O" record 3.
const std::vector<std::string> INCOME_ENTRY{"$INCOME  WA  income per year", "F   0*INCOME.KB",
                                            "O02:01:202603:04:?              0"};
// The one entry here with an "X" record, a descriptor in another language whose letter follows the
// X. Its four records leave 2 and 3 as the editable ones, which the DED tests below rely on.
const std::vector<std::string> VOTES_ENTRY{"$VOTES   WA  Votes cast, with Income", "F   0*VOTES.KB",
                                           "XF French votes", "O02:01:202603:04:?              0"};

// Builds the whole text of a directory file: three header lines of 19 bytes together, the records
// of the entries in the order given, and the closing "//". Nothing is sorted here, so a test must
// list the entries in the name order it expects.
std::string directory_text(std::initializer_list<std::vector<std::string>> entries) {
  std::string text = "$$KAVDIR\n//\n$TABLE\n";
  for (const auto& e : entries)
    for (const std::string& r : e) text += r + "\n";
  return text + "//\n";
}

class DirectoryEditorTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // An empty saved_clock_ means that the variable was not set, and TearDown then unsets it
    // instead of restoring it.
    if (const char* clock = std::getenv("KAV_TEST_CLOCK")) saved_clock_ = clock;
    // The closing records show this time as day:month:year and hour:minute, so 2026-01-02 03:04:05
    // appears as "02:01:2026" followed by "03:04:". The expected texts depend on it.
    setenv("KAV_TEST_CLOCK", "2026-01-02 03:04:05", 1);
    previous_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("kav_ded_" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id would bring its old files into the
    // test.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "lib");
    fs::current_path(dir_);
    // The letter before each path is the one that DIR shows in its headers, as in MYDATA(U) and
    // LIB(L). The order of the two lines is also the order in which DIR lists the directories.
    testing::write_lines("profile.kav", {"DIR=MYDATA  U" + (dir_ / "mydata.dir").string(),
                                         "DIR=LIB     L" + (dir_ / "lib" / "lib.dir").string()});
    int iostat = 0;
    ASSERT_EQ(open_file_checked(file_units[UE_SESSION_PROFILE], "profile.kav", 5, 1, iostat), 0);
    // With 0 here DIR is refused as not active, see DirWithArchivesOffIsNotActive.
    session_settings.screen[SCR_ARCHIVE_MODE] = 2;
    write_text("mydata.dir", directory_text({A_ENTRY, INCOME_ENTRY, VOTES_ENTRY}));
    // MENU is no WA and has no "F" record, so it is the one entry without a file on disk. DIR
    // CHECK must pass over it.
    write_text("lib/lib.dir", directory_text({{"$MENU    MNU a menu", "MHello", "O"},
                                              {"$VALUES  WA  values", "F   0*VALUES.KB", "O"},
                                              {"$VOTERS  WA  the voters", "F   0*VOTERS.KB", "O"}}));
    for (const char* f : {"A.KB", "INCOME.KB", "VOTES.KB", "lib/VALUES.KB", "lib/VOTERS.KB"})
      write_text(f, "x");
  }
  void TearDown() override {
    SessionTest::TearDown();
    if (saved_clock_.empty())
      unsetenv("KAV_TEST_CLOCK");
    else
      setenv("KAV_TEST_CLOCK", saved_clock_.c_str(), 1);
    // The process has to leave the scratch folder before that folder is removed.
    fs::current_path(previous_dir_);
    for (const auto& f : fs::recursive_directory_iterator(dir_))
      fs::permissions(f.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  static void write_text(const std::string& name, const std::string& text) {
    // A file that exists write-protected could not be opened for writing, and the stream would
    // fail silently. For a file that does not exist yet this call fails, and ec_ takes the error
    // in place of an exception.
    fs::permissions(name, fs::perms::owner_write, fs::perm_options::add, ec_);
    std::ofstream(name, std::ios::binary) << text;
  }
  // One command as the command loop runs it: the keywords of the last command count as unused.
  static int run(const std::string& line) {
    option_table.keyword_used.fill(0);
    command_line.text = line;
    return interpret_command_line();
  }
  // Runs line with typed as the answers of its prompts.
  int run_typed(const std::string& line, std::initializer_list<const char*> typed) {
    // The answers are consumed in order by whatever prompts the command shows, so one refused
    // command does not stop the ones after it.
    for (const char* t : typed) io->input.emplace_back(t);
    int status = run(line);
    // Answers that the command did not read must not reach the prompts of the next one.
    io->input.clear();
    return status;
  }
  // Reads MYDATA only; a change to LIB would not show here.
  static std::string directory() { return testing::read_text("mydata.dir"); }
  bool message_seen(const std::string& text) const {
    for (const std::string& m : io->messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  bool output_seen(const std::string& text) const {
    for (const std::string& m : io->output)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // The output lines of the command, without trailing blanks: not the echo of the command line
  // and not the empty lines after it.
  std::vector<std::string> output() const {
    std::vector<std::string> lines;
    // Echo lines are known by their leading "[". Empty lines pass this test on purpose, because
    // those between the lists are part of the expected output.
    for (const std::string& l : io->output)
      if (l.empty() || l[0] != '[') lines.emplace_back(trimmed(l));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  static int run_limited(const std::string& line, rlim_t limit) {
    return testing::run_with_file_size_limit(line, limit);
  }

 private:
  // Static because write_text is static. Its value is not looked at.
  static inline std::error_code ec_;
  std::string saved_clock_;
  fs::path previous_dir_;
  fs::path dir_;
};

// ---- DIR ----

TEST_F(DirectoryEditorTest, DirListsEveryDirectoryUnderItsHeader) {
  ASSERT_EQ(run("DIR"), 0);
  std::vector<std::string> expected{"Directory: MYDATA(U)",
                                    "A        first one",
                                    "INCOME   income per year",
                                    "VOTES    Votes cast, with Income",
                                    "Directory: LIB(L)",
                                    "MENU     a menu",
                                    "VALUES   values",
                                    "VOTERS   the voters",
                                    "   6 items."};
  EXPECT_EQ(output(), expected);
  // DIR leaves the number of listed entries in result_ints[1], the same 6 that the last line
  // prints.
  EXPECT_EQ(work_area.result_ints[1], 6);
}

TEST_F(DirectoryEditorTest, DirChoosesEntriesByDirectoryPatternAndText) {
  struct Case {
    std::string command;
    std::vector<std::string> names;  // the entry lines' names, in order
  };
  // In "Income" SEARCH, INCOME is found by its name, as its descriptor has a small "i", and VOTES
  // by "with Income" in its descriptor. In "lib:*ers" neither the directory name nor the pattern
  // depends on case.
  const std::vector<Case> cases{
      {"DIR \"LIB:\"", {"MENU", "VALUES", "VOTERS"}},
      {"DIR \"LIB:V*\"", {"VALUES", "VOTERS"}},
      {"DIR \"lib:*ers\"", {"VOTERS"}},
      {"DIR VOTES", {"VOTES"}},
      {"DIR \"*\"", {"A", "INCOME", "VOTES", "MENU", "VALUES", "VOTERS"}},
      // The descriptor is searched as typed: "Income" of VOTES does not match.
      {"DIR \"income\" SEARCH", {"INCOME"}},
      // A text of up to 8 characters also matches the item name in upper case.
      {"DIR \"Income\" SEARCH", {"INCOME", "VOTES"}},
      {"DIR \"cast, with\" SEARCH", {"VOTES"}},
      // Without quotes the name is searched for in upper case.
      {"DIR income SEARCH", {"INCOME"}},
      {"DIR \"NOSUCH\"", {}},
  };
  for (const Case& c : cases) {
    // io->output grows from command to command, so without this the names of the earlier cases
    // would be counted again.
    io->output.clear();
    ASSERT_EQ(run(c.command), 0) << c.command;
    std::vector<std::string> names;
    // Leaves out the headers and the line with the total; in the remaining lines the name ends at
    // the first blank.
    for (const std::string& l : output())
      if (l.rfind("Directory: ", 0) != 0 && l.find("items.") == std::string::npos)
        names.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(names, c.names) << c.command;
    // A search that finds nothing is no error: "NOSUCH" returns 0 and a count of 0.
    EXPECT_EQ(work_area.result_ints[1], static_cast<int>(c.names.size())) << c.command;
  }
}

TEST_F(DirectoryEditorTest, DirRefusesBadNames) {
  EXPECT_EQ(run("DIR \"MYDATA:ABCDEFGHIJKLMNOPQRSTU\""), 1);
  EXPECT_TRUE(message_seen("<5> Name too long."));
  // A colon with no directory name before it is an error and does not mean "all directories".
  EXPECT_EQ(run("DIR \":VOTES\""), 1);
  EXPECT_TRUE(message_seen("<5> Error in directory name."));
  // Nine letters, one more than a name may have. The 21 letters after "MYDATA:" above get a
  // different message.
  EXPECT_EQ(run("DIR \"ABCDEFGHI\""), 1);
  EXPECT_TRUE(message_seen("<5> WA name: no name or too long (max. 8 characters)."));
  EXPECT_EQ(run("DIR DICT"), 1);
  EXPECT_TRUE(message_seen("<5> DIR DICT requires \"WAname\""));
}

TEST_F(DirectoryEditorTest, DirShortPacksNamesNineColumnsApartWithinTheLineWidth) {
  std::string text = "$$KAVDIR\n//\n$TABLE\n";
  // The names N10 to N39 all have three characters and are already in name order.
  for (int i = 10; i < 40; ++i) text += "$N" + std::to_string(i) + "      WA  n\nF   0*N.KB\nO\n";
  write_text("mydata.dir", text + "//\n");
  output_line.line_width = 40;
  ASSERT_EQ(run("DIR SHORT"), 0);
  std::vector<std::string> lines = output();
  // An empty line, the header, 30 names four to a line (4 x 9 = 36 columns; a fifth would pass 40).
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Directory: MYDATA(U)");
  EXPECT_EQ(lines[2], "N10      N11      N12      N13");
  // Thirty names at four to a line fill seven lines, lines[2] to lines[8], and leave two names for
  // lines[9].
  EXPECT_EQ(lines[9], "N38      N39");
  // Measured on the raw output, because output() strips the trailing blanks and these count
  // towards the width too.
  for (std::size_t i = 2; i <= 9; ++i) EXPECT_LE(io->output[i].size(), 40u) << i;
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "Directory: LIB(L)");
  EXPECT_EQ(lines[12], "MENU     VALUES   VOTERS");
  // 30 entries of MYDATA and 3 of LIB.
  EXPECT_EQ(lines.back(), "  33 items.");
}

TEST_F(DirectoryEditorTest, DirFullShowsTypesLanguagesAndDescriptions) {
  // NOTE carries the protection mark "#" in the column after its three-character type, and has one
  // "X" record without a language letter and one for E.
  write_text("mydata.dir",
             directory_text({A_ENTRY, {"$NOTE    TXT#a note", "DLine one", "X", "XE", "O"}, VOTES_ENTRY}));
  ASSERT_EQ(run("DIR \"MYDATA:\" FULL"), 0);
  // FULL adds the type, the mark "#" and the "D" text without its D. The languages share one line,
  // where "?" stands for the "X" record that has no letter.
  std::vector<std::string> expected{"Directory: MYDATA(U)",      "A        WA      first one",
                                    "NOTE     TXT # a note",     "Line one",
                                    "Additional languages: ? E", "VOTES    WA      Votes cast, with Income",
                                    "Additional languages: F",   "   3 items."};
  EXPECT_EQ(output(), expected);
  io->output.clear();
  ASSERT_EQ(run("DIR \"A\" FULL ALL"), 0);
  // ALL adds the records themselves, each without its first letter: "$A       WA  first one"
  // becomes "A       WA  first one", and the closing record loses its "O".
  expected = {"Directory: MYDATA(U)",
              "A        WA      first one",
              "A       WA  first one",
              "   0*A.KB",
              "02:01:202603:04:?              0",
              "   1 items."};
  EXPECT_EQ(output(), expected);
}

TEST_F(DirectoryEditorTest, DirCheckCountsMissingFiles) {
  ASSERT_EQ(run("DIR CHECK"), 0);
  EXPECT_TRUE(output_seen("File:" + (fs::current_path() / "INCOME.KB").string() + " ok."));
  EXPECT_TRUE(output_seen("No check. Non-WA entry."));
  // VOTERS.KB and VALUES.KB exist only in lib, so a plain file name in an "F" record is looked up
  // beside the directory file that holds it, not in the current directory.
  EXPECT_TRUE(output_seen(">>> All files can be found (CHECK)."));
  EXPECT_EQ(work_area.result_ints[2], 0);
  fs::remove("INCOME.KB");
  fs::remove("lib/VOTERS.KB");
  io->output.clear();
  // Missing files do not make the command fail. They are counted in result_ints[2], while
  // result_ints[1] still counts all six entries.
  ASSERT_EQ(run("DIR CHECK"), 0);
  EXPECT_TRUE(output_seen("File:" + (fs::current_path() / "INCOME.KB").string() + " >>> File not found!"));
  EXPECT_TRUE(output_seen("2 files could not be found (CHECK)"));
  EXPECT_TRUE(output_seen(" >>> Check file system. ===> Manual for details/instructions."));
  EXPECT_EQ(work_area.result_ints[2], 2);
  EXPECT_EQ(work_area.result_ints[1], 6);
}

TEST_F(DirectoryEditorTest, DirWriteNeedsRawoutAndWritesTheNames) {
  EXPECT_EQ(run("DIR WRITE"), 1);
  EXPECT_TRUE(message_seen("<37> RAWOUT not open."));
  // The refusal comes before the listing, so nothing is shown.
  EXPECT_TRUE(output().empty());
  ASSERT_EQ(run("SET RAWOUT \"names.txt\""), 0);
  ASSERT_EQ(run("DIR \"LIB:\" WRITE"), 0);
  ASSERT_EQ(run("DIR \"LIB:V*\" WRITE FULL"), 0);
  // Closing the units makes sure that the text has reached names.txt before it is read back.
  close_all_units();
  // Plain WRITE gives the bare names, while with FULL each line has the name, the directory and
  // the descriptor. The second command adds to the file that the first one began.
  EXPECT_EQ(testing::read_text("names.txt"),
            "MENU\nVALUES\nVOTERS\nVALUES    LIB      values\nVOTERS    LIB      the voters\n");
}

TEST_F(DirectoryEditorTest, DirWithArchivesOffIsNotActive) {
  session_settings.screen[SCR_ARCHIVE_MODE] = 0;
  EXPECT_EQ(run("DIR"), 1);
  // The help request is refused as well.
  EXPECT_EQ(run("?DIR"), 1);
  EXPECT_TRUE(message_seen("<901> Command not active."));
  EXPECT_TRUE(output().empty());
}

// ---- DED ----

TEST_F(DirectoryEditorTest, NewEntryTakesItsPlaceInNameOrder) {
  std::string before = directory();
  // DED asks before it creates an entry. With "no" the editor is not entered and the command
  // returns 1.
  io->answers.push_back(platform::Answer::no);
  EXPECT_EQ(run("DED NEW1"), 1);
  EXPECT_TRUE(output_seen(">>> DED not entered."));
  EXPECT_EQ(directory(), before);
  io->answers.push_back(platform::Answer::yes);
  ASSERT_EQ(run_typed("DED NEW1", {"W"}), 0);
  // W straight away stores the entry as DED sets it up: a bare "$" record, a placeholder for the
  // file name and a closing record. NEW1 lands between INCOME and VOTES.
  EXPECT_EQ(directory(),
            directory_text({A_ENTRY,
                            INCOME_ENTRY,
                            {"$NEW1", "F    insert_a_filename or delete_record", "O02:01:202603:04:?"},
                            VOTES_ENTRY}));
}

TEST_F(DirectoryEditorTest, QuitAndRefusalsLeaveTheDirectoryByteForByte) {
  std::string before = directory();
  // 1 and the closing record's number 4 are not editable; I needs a current record; P then Q.
  EXPECT_EQ(run_typed("DED VOTES", {"1", "//", "4", "//", "I new", "2", "P", "Z", "Q"}), 1);
  EXPECT_TRUE(message_seen("<5> <pos> 1 not in range 2 to 3"));
  EXPECT_TRUE(message_seen("<5> <pos> 4 not in range 2 to 3"));
  EXPECT_TRUE(message_seen("<218> Position first, type a line number."));
  EXPECT_TRUE(message_seen("<5> No such command. Type ? for help."));
  // P changed only the editor's copy of the entry. Nothing reaches the file without W, so Q drops
  // the mark again.
  EXPECT_TRUE(output_seen("Protected."));
  EXPECT_EQ(directory(), before);
  // The end of the input leaves the editor as Q does.
  EXPECT_EQ(run_typed("DED VOTES", {"2", "D"}), 1);
  EXPECT_EQ(directory(), before);
}

TEST_F(DirectoryEditorTest, EditingCommandsChangeTheEntry) {
  ASSERT_EQ(run_typed("DED VOTES", {"2", "IDA description", "3", "RDThe description", "CNew descriptor",
                                    "TWAM", "P", "L", "W"}),
            0);
  EXPECT_EQ(directory(), directory_text({A_ENTRY,
                                         INCOME_ENTRY,
                                         {"$VOTES   WAM#New descriptor", "F   0*VOTES.KB", "DThe description",
                                          "XF French votes", "O02:01:202603:04:?              0"}}));
  EXPECT_TRUE(output_seen("   3 :DThe description"));
}

TEST_F(DirectoryEditorTest, DeleteKeepsTheClosingRecordLast) {
  // VOTES: $, F, X, O. 2, D, D leaves $ and O; a third D has no current record.
  ASSERT_EQ(run_typed("DED VOTES", {"2", "D", "D", "D", "I late", "W"}), 0);
  // After the first D the "X" record moves up to number 2 and is current, so the second D removes
  // it without a new position. With only "$" and "O" left there is no current record any more.
  EXPECT_TRUE(message_seen("<218> Position first, type a line number."));
  EXPECT_EQ(directory(),
            directory_text({A_ENTRY,
                            INCOME_ENTRY,
                            {"$VOTES   WA  Votes cast, with Income", "O02:01:202603:04:?              0"}}));
  // Deleting the last editable record makes the one before it current: I inserts before the "O".
  write_text("mydata.dir", directory_text({A_ENTRY, INCOME_ENTRY, VOTES_ENTRY}));
  ASSERT_EQ(run_typed("DED VOTES", {"3", "D", "IDafter", "W"}), 0);
  EXPECT_EQ(directory(), directory_text({A_ENTRY,
                                         INCOME_ENTRY,
                                         {"$VOTES   WA  Votes cast, with Income", "F   0*VOTES.KB", "Dafter",
                                          "O02:01:202603:04:?              0"}}));
}

TEST_F(DirectoryEditorTest, FirstAndClosingRecordsCannotBeBroken) {
  // Answers the question whether the new entry is to be created.
  io->answers.push_back(platform::Answer::yes);
  // Record 1 of a new entry: D refused, R must keep "$" and the name; no record may become an "O".
  ASSERT_EQ(run_typed("DED NEW1",
                      {"1", "D", "R$OTHER", "RXF", "2", "ROops", "IOops", "1", "R$NEW1    WA  mine", "W"}),
            0);
  int refusals = 0;
  // The whole message is compared, so other refusals that also begin with <5> are not counted.
  for (const std::string& m : io->messages)
    if (m == "<5> You cannot change the first ($ record) and last record (O record).") ++refusals;
  // The five are D, R$OTHER and RXF on record 1, then ROops and IOops on record 2. R$NEW1 keeps
  // the "$" and the name and is accepted. Record 1 can be chosen here because the entry is new; in
  // the existing VOTES the range starts at 2.
  EXPECT_EQ(refusals, 5);
  EXPECT_EQ(
      directory(),
      directory_text({A_ENTRY,
                      INCOME_ENTRY,
                      {"$NEW1    WA  mine", "F    insert_a_filename or delete_record", "O02:01:202603:04:?"},
                      VOTES_ENTRY}));
}

TEST_F(DirectoryEditorTest, InsertStopsAtTheRecordLimit) {
  // Filled up to 37 records, each "Dline" carrying its own record number, and the "O" makes 38.
  std::vector<std::string> big{"$BIG     WA  big", "F   0*BIG.KB"};
  while (big.size() < 37) big.push_back("Dline " + std::to_string(big.size() + 1));
  big.push_back("O");
  write_text("mydata.dir", directory_text({A_ENTRY, big}));
  // 38 records: one insert makes 39, the next is refused.
  ASSERT_EQ(run_typed("DED BIG", {"2", "Ione", "Itwo", "W"}), 0);
  EXPECT_TRUE(message_seen("<5> Can't: too many records."));
  std::string text = directory();
  EXPECT_NE(text.find("\none\n"), std::string::npos);
  EXPECT_EQ(text.find("Dtwo"), std::string::npos);
  // An entry of 39 records reads without the warning about records beyond the limit.
  io->messages.clear();
  // Reads the entry again through DIR, which shows that what the editor wrote at its limit can be
  // read in full.
  ASSERT_EQ(run("DIR BIG"), 0);
  EXPECT_FALSE(message_seen("<998>"));
}

TEST_F(DirectoryEditorTest, LongerEntryIsShownAndWrittenBackWhole) {
  // 44 records and the "O" make 45, more than the editor lets an entry grow to by inserting. Such
  // an entry can still be edited, and no record may be lost.
  std::vector<std::string> big{"$BIG     WA  big", "F   0*BIG.KB"};
  while (big.size() < 44) big.push_back("Dline " + std::to_string(big.size() + 1));
  big.push_back("O");
  write_text("mydata.dir", directory_text({A_ENTRY, big, VOTES_ENTRY}));
  ASSERT_EQ(run_typed("DED BIG", {"L", "Cbigger", "W"}), 0);
  EXPECT_TRUE(output_seen("  45 :O"));
  big[0] = "$BIG     WA  bigger";
  EXPECT_EQ(directory(), directory_text({A_ENTRY, big, VOTES_ENTRY}));
}

TEST_F(DirectoryEditorTest, ProtectionOneShots) {
  ASSERT_EQ(run("DED VOTES PROTECT"), 0);
  EXPECT_TRUE(output_seen("Entry protected."));
  // The type WA is padded to three columns, so the mark stands after a blank: "WA #".
  EXPECT_NE(directory().find("$VOTES   WA #Votes cast, with Income\n"), std::string::npos);
  EXPECT_EQ(run("DROP VOTES NOASK"), 1);
  EXPECT_TRUE(message_seen("<211> Cannot DROP proteced WA."));
  std::string before = directory();
  EXPECT_EQ(run_typed("DED VOTES", {"W"}), 1);
  EXPECT_TRUE(message_seen("<error> Directory entry is protected."));
  EXPECT_EQ(directory(), before);
  // FORCE edits it anyway.
  ASSERT_EQ(run_typed("DED VOTES FORCE", {"P", "W"}), 0);
  EXPECT_NE(directory().find("$VOTES   WA  Votes"), std::string::npos);
  ASSERT_EQ(run("DED VOTES PROTECT"), 0);
  ASSERT_EQ(run("DED VOTES UNPROTECT"), 0);
  EXPECT_TRUE(output_seen("Entry unprotected."));
  // PROTECT followed by UNPROTECT gives back the original text byte for byte.
  EXPECT_EQ(directory(), directory_text({A_ENTRY, INCOME_ENTRY, VOTES_ENTRY}));
  EXPECT_EQ(run("DED NEW2 PROTECT"), 1);
  EXPECT_TRUE(message_seen("<219> Cannot PROTECT/UNPROTECT new entries."));
  EXPECT_EQ(directory(), directory_text({A_ENTRY, INCOME_ENTRY, VOTES_ENTRY}));
}

TEST_F(DirectoryEditorTest, FileReplacesTheEntryAndDeletesDedinpt) {
  // The lines end in CR LF; the expected records below have no CR.
  write_text("DEDINPT", "Alpha from DEDINPT\r\nXF French alpha\r\nDA description line\r\n");
  ASSERT_EQ(run("DED A FILE WA"), 0);
  EXPECT_FALSE(fs::exists("DEDINPT"));
  // The first line becomes the descriptor behind the name and the type, the others become records,
  // and a closing record is added. The old "F" record is gone: the entry is replaced, not merged.
  EXPECT_EQ(directory(), directory_text({{"$A       WA  Alpha from DEDINPT", "XF French alpha",
                                          "DA description line", "O02:01:202603:04:?           via DEDINPT"},
                                         INCOME_ENTRY,
                                         VOTES_ENTRY}));
  std::string before = directory();
  EXPECT_EQ(run("DED A FILE"), 1);
  EXPECT_TRUE(output_seen("File DEDINPT does not exist."));
  EXPECT_EQ(directory(), before);
  // A new entry of type WAM, the file found in lower case.
  write_text("dedinpt", "Beta\n");
  // B is new, and NOASK spares the question, so no answer is queued.
  ASSERT_EQ(run("DED B FILE WAM NOASK"), 0);
  EXPECT_FALSE(fs::exists("dedinpt"));
  EXPECT_NE(directory().find("$A       WA  Alpha"), std::string::npos);
  EXPECT_NE(
      directory().find("via DEDINPT\n$B       WAM Beta\nO02:01:202603:04:?           via DEDINPT\n$INCOME"),
      std::string::npos);
}

TEST_F(DirectoryEditorTest, FileRefusalsKeepDedinptAndTheDirectory) {
  std::string before = directory();
  struct Case {
    std::string text;
    std::string message;
  };
  // The second text has an "O" record with another line after it, which would close the entry too
  // early.
  const std::vector<Case> cases{
      {"", "<217> DED FILE not done."},
      {"first\nOclosing too early\nDmore\n", "<217> DED FILE not done."},
  };
  for (const Case& c : cases) {
    write_text("DEDINPT", c.text);
    io->messages.clear();
    EXPECT_EQ(run("DED A FILE"), 1);
    EXPECT_TRUE(message_seen(c.message)) << c.text;
    EXPECT_TRUE(fs::exists("DEDINPT"));
    EXPECT_EQ(directory(), before);
  }
  // A failed commit keeps DEDINPT, so that the user's input is not lost.
  write_text("DEDINPT", "Alpha\nDone\n");
  // 60 bytes are too few for the directory: the header with the first two records of INCOME alone
  // takes 19 + 29 + 16 = 64. The write therefore breaks off and the old directory has to stay.
  EXPECT_EQ(run_limited("DED A FILE", 60), 1);
  EXPECT_TRUE(message_seen("<208>"));
  EXPECT_TRUE(fs::exists("DEDINPT"));
  EXPECT_EQ(directory(), before);
}

TEST_F(DirectoryEditorTest, FileStopsAtTheRecordLimit) {
  std::string text;
  // Each line is also more than 10000 characters long, so the test covers very long records along
  // with too many of them.
  for (int i = 1; i <= 100; ++i) text += "Dline " + std::to_string(i) + std::string(10000, 'x') + "\n";
  write_text("DEDINPT", text);
  ASSERT_EQ(run("DED A FILE"), 0);
  EXPECT_TRUE(message_seen("<216> Exceeding records in DEDINPT ignored."));
  std::string d = directory();
  // Record 1 from line 1, records 2..38 from lines 2..38, the closing record 39; INCOME follows.
  EXPECT_NE(d.find("\nDline 38xxx"), std::string::npos);
  EXPECT_EQ(d.find("\nDline 39"), std::string::npos);
  std::size_t head = d.find("$A       WA  Dline 1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n");
  ASSERT_NE(head, std::string::npos);
  std::size_t closing = d.find("O02:01:202603:04:?           via DEDINPT\n$INCOME");
  ASSERT_NE(closing, std::string::npos);
  int records = 0;
  // Counts the line ends from the "$" record up to the closing record, which gives 38; the closing
  // record itself is added below and makes 39.
  for (std::size_t i = head; i < closing; ++i) records += d[i] == '\n';
  EXPECT_EQ(records + 1, DED_RECORD_LIMIT);
  // Skips the 19 bytes of the header, so that the two entries after A and the final "//" are
  // compared as one piece.
  EXPECT_NE(d.find(directory_text({INCOME_ENTRY, VOTES_ENTRY}).substr(19)), std::string::npos);
}

TEST_F(DirectoryEditorTest, HelpListsTheCommands) {
  EXPECT_EQ(run("?DED"), 1);
  EXPECT_TRUE(output_seen(" Directory_Entry_editor (Advanced use only!)"));
  EXPECT_TRUE(output_seen("  UNPROTECT) unprotect item"));
  io->output.clear();
  // run() resets only the keywords, so the help switch is cleared here before the next command.
  session_switches.help_request() = 0;
  // Inside the editor "?" lists its commands and the editing goes on; Q then ends it with 1.
  EXPECT_EQ(run_typed("DED VOTES", {"?", "Q"}), 1);
  EXPECT_TRUE(output_seen("   E[DIT]    Edit current line using CLED"));
}

}  // namespace
}  // namespace kav
