// Data directory files: locating a directory through the DIR= records, the header check, entries
// (long ones kept whole, broken ones refused), item names, entry file paths and entry languages.
#include "datafiles/data_directory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

class DirectoryTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kav_dirtest_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SessionTest::TearDown();
    fs::remove_all(dir_);
  }
  // A profile of the given records opened as the session profile.
  void use_profile(const std::vector<std::string>& records) {
    // The ASSERT needs a function returning void, and when it fails it leaves only this helper:
    // the calling test runs on with no profile open.
    std::string path = testing::write_lines(dir_ / "profile.kav", records);
    int iostat = 0;
    ASSERT_EQ(open_file_checked(file_units[UE_SESSION_PROFILE], path, 5, 1, iostat), 0);
  }
  std::string file(const std::string& name, const std::vector<std::string>& lines) {
    return testing::write_lines(dir_ / name, lines);
  }
  // Ends each message with a newline, so that one comparison covers the wording, the order and the
  // number of messages.
  std::string joined_messages() const {
    std::string all;
    for (const std::string& m : io->messages) all += m + "\n";
    return all;
  }
  fs::path dir_;
};

TEST_F(DirectoryTest, LocatesDirectoriesInProfileOrderAndByName) {
  std::string lib = file("lib.dir", {"$$KAVDIR", "//", "$TABLE", "//"});
  std::string mine = file("my.dir", {"$$KAVDIR", "free", "//", "$TABLE", "//"});
  // After "DIR=" come the name in eight columns, the kind letter and then the path. The NRC=
  // record in between must not count as a directory, which is why MYDATA is expected at position
  // 2.
  use_profile({"DIR=LIB     L" + lib, "NRC=x", "DIR=MYDATA  U" + mine});
  DirectorySearch s;
  // The search object carries the position from call to call: each call goes on after the
  // directory found last, so one object must be used for the whole walk and a new one starts again
  // at the top.
  read_directory_file(0, s);
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(s.name.trimmed(), "LIB");
  EXPECT_EQ(s.kind, 'L');
  EXPECT_EQ(s.folder, dir_.string() + "/");
  EXPECT_NE(s.unit, 0);
  read_directory_file(0, s);
  EXPECT_EQ(s.position, 2);
  EXPECT_EQ(s.name.trimmed(), "MYDATA");
  EXPECT_EQ(s.kind, 'U');
  // Running off the end of an unnamed walk is the normal way to finish: position -1, no unit and
  // no message.
  read_directory_file(0, s);
  EXPECT_EQ(s.position, -1);
  EXPECT_EQ(s.unit, 0);
  EXPECT_TRUE(io->messages.empty());

  DirectorySearch named;
  named.by_name = true;
  named.name = "MYDATA";
  read_directory_file(0, named);
  // The position counts the DIR= records and not the matches, so the first hit by name is already
  // at 2. The next call searches on behind it, and running out is reported with message 203
  // because a name was asked for.
  EXPECT_EQ(named.position, 2);
  read_directory_file(0, named);
  EXPECT_EQ(named.position, -1);
  EXPECT_EQ(joined_messages(), "<203> No such directory MYDATA\n");
}

TEST_F(DirectoryTest, MissingFilesByKindAndMode) {
  use_profile(
      {"DIR=USER    U" + (dir_ / "none.dir").string(), "DIR=LIB     L" + (dir_ / "gone.dir").string()});
  DirectorySearch s;
  read_directory_file(1, s);  // locating only: the file need not exist
  EXPECT_EQ(s.position, 1);
  EXPECT_NE(s.unit, 0);
  DirectorySearch t;
  // In this mode a missing file gives position -2 and no unit, but the walk is not over: the next
  // call moves on to LIB, and only after that comes -1. A caller must therefore tell -2 (skip this
  // one) from -1 (stop).
  read_directory_file(2, t);
  EXPECT_EQ(t.position, -2);
  EXPECT_EQ(t.unit, 0);
  EXPECT_TRUE(io->messages.empty());  // a missing user directory is not reported
  read_directory_file(2, t);
  EXPECT_EQ(t.position, -2);
  EXPECT_EQ(joined_messages(), "<202> No such directory LIB\n");
  read_directory_file(2, t);
  EXPECT_EQ(t.position, -1);
}

// The messages field holds only the start of what is expected; the note 988 that follows is looked
// for separately, so its remaining text is not fixed here.
struct HeaderCase {
  const char* what;
  std::vector<std::string> lines;
  const char* messages;
};

TEST_F(DirectoryTest, BadHeadersMakeTheDirectoryUnusable) {
  // One character over the limit of 80, the shortest record that must be refused.
  const std::string long_record(81, 'x');
  const std::vector<HeaderCase> cases{
      {"no $$KAVDIR", {"$$KAVDIX", "//", "$TABLE", "//"}, "<998> header error in directory file\n"},
      {"no //", {"$$KAVDIR", "free"}, "<998> header error in directory file\n"},
      {"no $TABLE",
       {"$$KAVDIR", "//", "$TABLX", "//"},
       "<903> directory format error, please report\n<998> header error in directory file\n"},
      {"record over 80",
       {"$$KAVDIR", long_record, "//", "$TABLE", "//"},
       "<998> header error in directory file\n"},
      {"empty file", {}, "<998> header error in directory file\n"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    io->messages.clear();
    std::string path = file("bad.dir", c.lines);
    use_profile({"DIR=BAD     U" + path});
    DirectorySearch s;
    read_directory_file(0, s);
    EXPECT_EQ(s.unit, 0);
    std::string all = joined_messages();
    EXPECT_EQ(all.substr(0, std::string(c.messages).size()), c.messages);
    EXPECT_NE(all.find("<988> problem with directory file."), std::string::npos);
    // The next case opens the profile unit again and rewrites bad.dir, so nothing may stay open
    // from this one.
    close_all_units();
  }
}

TEST_F(DirectoryTest, CrlfDirectoryReadsLikeLf) {
  std::string path = (dir_ / "crlf.dir").string();
  {
    // Binary mode keeps the \r\n pairs exactly as written on platforms that translate line ends.
    std::ofstream out(path, std::ios::binary);
    out << "$$KAVDIR\r\n//\r\n$TABLE\r\n$A       WA  d\r\nF   0*A.KB\r\nO x\r\n//\r\n";
  }
  use_profile({"DIR=C       U" + path});
  DirectorySearch s;
  read_directory_file(0, s);
  ASSERT_NE(s.unit, 0);
  // Starts at a value that is expected from neither read, so the 0 checked below must have been
  // set by the call.
  int status = 9;
  ASSERT_EQ(read_directory_entry(s.unit, status), 0);
  EXPECT_EQ(status, 0);
  // Records count from 1: the head is 1, the F record 2 and the closing O record 3. The comparison
  // with a padded record also proves that no carriage return is left at the end of the line.
  ASSERT_EQ(directory_entry.count(), 3);
  EXPECT_EQ(directory_entry.records[2], padded_record("F   0*A.KB"));
  EXPECT_TRUE(is_wa_entry(directory_entry));
  // Meeting the final "//" is not a failure: the call returns 0 as for an entry, and only status 1
  // tells that there are no more entries.
  ASSERT_EQ(read_directory_entry(s.unit, status), 0);
  EXPECT_EQ(status, 1);
}

TEST_F(DirectoryTest, EntriesKeepEveryRecordAndBrokenOnesFail) {
  std::vector<std::string> lines{"$$KAVDIR", "//", "$TABLE", "$BIG     XX  many"};
  for (int i = 0; i < 40; ++i) lines.push_back("D line " + std::to_string(i));
  lines.push_back("O closing");
  lines.push_back("$NEXT    WA  after");
  lines.push_back("F   0*NEXT.KB");
  lines.push_back("O");
  lines.push_back("//");
  std::string path = file("big.dir", lines);
  use_profile({"DIR=BIG     U" + path});
  DirectorySearch s;
  read_directory_file(0, s);
  int status = 0;
  ASSERT_EQ(read_directory_entry(s.unit, status), 0);
  EXPECT_EQ(directory_entry.count(), 42);  // head, 40 lines, closing record
  EXPECT_EQ(directory_entry.records[42].substr(0, 9), "O closing");
  // Reading says nothing: the command that acts on the entry says what it ignores.
  EXPECT_EQ(joined_messages(), "");
  ASSERT_EQ(read_directory_entry(s.unit, status), 0);
  // All reads fill the same global directory_entry, so the 42 records of the long entry are gone
  // now. A caller that needs an entry later must copy it before reading the next.
  EXPECT_EQ(directory_entry.records[1].substr(0, 5), "$NEXT");
  EXPECT_TRUE(is_wa_entry(directory_entry));

  // An entry cut off is a file error; a bad record has its own message 903 and no file error.
  // Either way the note says that the command stops there.
  struct Broken {
    const char* what;
    std::vector<std::string> entry;
    bool file_error;
  };
  // The first case runs into the end of the file because neither an O record nor a closing "//"
  // follows. The other two are complete but contain a record that cannot be accepted.
  const std::vector<Broken> broken{
      {"no closing record", {"$A       WA  x", "F   0*A.KB"}, true},
      {"not a head", {"F   0*A.KB", "O"}, false},
      {"record over 80", {"$A       WA  x", std::string(90, 'F'), "O"}, false},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    close_all_units();
    io->messages.clear();
    std::vector<std::string> all{"$$KAVDIR", "//", "$TABLE"};
    all.insert(all.end(), b.entry.begin(), b.entry.end());
    use_profile({"DIR=BAD     U" + file("broken.dir", all)});
    DirectorySearch t;
    read_directory_file(0, t);
    ASSERT_NE(t.unit, 0);
    EXPECT_EQ(read_directory_entry(t.unit, status), 1);
    EXPECT_EQ(status, -1);
    // Comparing with the flag checks both directions: the note must appear for a cut-off entry and
    // must be absent for a bad record.
    EXPECT_EQ(joined_messages().find("WA_directory: Contact directory manager") != std::string::npos,
              b.file_error);
    EXPECT_EQ(joined_messages().find("End of file") != std::string::npos, b.file_error);
  }
}

struct ItemCase {
  const char* typed;
  int result;
  const char* wa;
  const char* dir;
  const char* type;
  const char* message;
};

TEST_F(DirectoryTest, ItemNamesAreSplitAndChecked) {
  // A name is split as directory:name.type and put in upper case. A directory part over 8
  // characters gives the same message as a long WA name, while the 23 characters of digits get the
  // message for the whole input instead. In the last case only the ASCII t is raised; the bytes of
  // é stay as they are.
  const std::vector<ItemCase> cases{
      {"lib:votes.wa", 0, "VOTES", "LIB", "WA", ""},
      {"votes", 0, "VOTES", "", "", ""},
      {":VOTES", 1, "", "", "", "<5> Error in directory name.\n"},
      {"VERYLONGNAME", 1, "", "", "", "<5> WA name: no name or too long (max. 8 characters).\n"},
      {"LIB:", 1, "", "", "", "<5> WA name: no name or too long (max. 8 characters).\n"},
      {"LONGDIRNAME:A", 1, "", "", "", "<5> WA name: no name or too long (max. 8 characters).\n"},
      {"A.TYPES", 1, "", "", "", "<5> Type > 4 chars\n"},
      {"12345678901234567890123", 1, "", "", "", "<5> Name too long.\n"},
      {"\xc3\xa9t\xc3\xa9", 0, "\xc3\xa9T\xc3\xa9", "", "", ""},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.typed);
    io->messages.clear();
    // A fresh table for each case, so that neither the text nor its length is carried over from
    // the one before.
    option_table = OptionTable{};
    option_table.quoted_text = c.typed;
    option_table.quoted_count = static_cast<int>(std::string(c.typed).size());
    ItemName item;
    EXPECT_EQ(prompt_item_name(0, "", item), c.result);
    EXPECT_EQ(joined_messages(), c.message);
    if (c.result == 0) {
      EXPECT_EQ(item.wa_name.trimmed(), c.wa);
      EXPECT_EQ(item.directory.trimmed(), c.dir);
      EXPECT_EQ(item.type.trimmed(), c.type);
    }
  }
}

TEST_F(DirectoryTest, ItemNameFromTheFirstKeywordFreesItsSlot) {
  option_table = OptionTable{};
  // The name is taken from first_keyword, which holds all five letters, and not from the slot,
  // which has only VOTE. Slot 1 is then blanked while NODE stays in slot 2: the slots are not
  // moved up.
  option_table.first_keyword = "VOTES";
  option_table.keywords[1] = "VOTE";
  option_table.keywords[2] = "NODE";
  ItemName item;
  ASSERT_EQ(prompt_item_name(0, "", item), 0);
  EXPECT_EQ(item.wa_name.trimmed(), "VOTES");
  EXPECT_TRUE(option_table.keywords[1].is_blank());
  EXPECT_EQ(option_table.keywords[2].trimmed(), "NODE");
  // given 1 splits a name and may leave the WA name empty
  ASSERT_EQ(prompt_item_name(1, "lib:", item), 0);
  EXPECT_EQ(item.directory.trimmed(), "LIB");
  EXPECT_TRUE(item.wa_name.is_blank());
}

TEST_F(DirectoryTest, EntryFilePaths) {
  // The folder is passed as a variable because the call may change it. A leading "*" stands for
  // the folder and leaves it alone; any other path replaces it with its own directory part, which
  // is empty when the path has no slash.
  std::string folder = "/data/";
  EXPECT_EQ(entry_file_path("*VOTES.KB", folder), "/data/VOTES.KB");
  std::string blank;
  EXPECT_EQ(entry_file_path("*VOTES", blank), "VOTES");
  std::string f = "/data/";
  EXPECT_EQ(entry_file_path("/other/dir/OLD.KS   ", f), "/other/dir/OLD.KS");
  EXPECT_EQ(f, "/other/dir/");
  std::string g = "/x/";
  EXPECT_EQ(entry_file_path("c:old.ks", g), "c:old.ks");  // ":" is no separator
  EXPECT_EQ(g, "");
}

TEST_F(DirectoryTest, EntryLanguageChoosesFirstThenSecondLetter) {
  DirectoryEntryBuffer e;
  e.append("$VOTES   WA  main descriptor");
  e.append("F   0*VOTES.KB");
  e.append("XE english descriptor");
  // Three characters and 48 of descriptor put the label file name at column 52 of the record.
  e.append("XF " + padded_record("french descriptor").substr(0, 48) + "french.lab");
  e.append("O");
  struct LanguageCase {
    char first, second;
    const char* descriptor;
    char letter;
  };
  // With D and E there is no XD record, so the second letter decides and E is found. With D and G
  // neither exists, and the main descriptor stays with a blank language letter.
  const std::vector<LanguageCase> cases{
      {'F', 'E', "french descriptor", 'F'},
      {'D', 'E', "english descriptor", 'E'},
      {'D', 'G', "main descriptor", ' '},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.first) + c.second);
    EntryLanguage l = apply_entry_language(e, c.first, c.second);
    EXPECT_EQ(l.head.substr(0, 13), "$VOTES   WA  ");
    EXPECT_EQ(trimmed(l.head.substr(13)), c.descriptor);
    EXPECT_EQ(l.file[2], c.letter);
    EXPECT_EQ(l.head.size(), 80u);
  }
  EntryLanguage f = apply_entry_language(e, 'F', 'E');
  EXPECT_TRUE(f.has_label_file);
  EXPECT_EQ(trimmed(f.label_file), "french.lab");

  // Here the English descriptor has an F record of its own. That record replaces the main file,
  // with the E written into its third column, and so no label file is reported.
  DirectoryEntryBuffer with_file;
  with_file.append("$VOTES   WA  main");
  with_file.append("F   0*VOTES.KB");
  with_file.append("XE english");
  with_file.append("F   2/eng/VOTES.KB");
  with_file.append("O");
  EntryLanguage l = apply_entry_language(with_file, 'E', ' ');
  EXPECT_FALSE(l.has_label_file);
  EXPECT_EQ(trimmed(l.file), "F E 2/eng/VOTES.KB");
  // an entry already in the first language is left alone
  with_file.records[2][2] = 'E';
  EXPECT_EQ(trimmed(apply_entry_language(with_file, 'E', ' ').head.substr(13)), "main");
}

}  // namespace
}  // namespace kav
