// Profile records: settings applied at once, directives, symbols and control characters.
#include "session/profiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class ProfilesTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav-profiles-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    profile_state = ProfileState{};
  }
  void TearDown() override {
    SessionTest::TearDown();  // closes the units before their directory goes
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // Runs a main profile made of lines; returns the stopped flag.
  int run(const std::string& text) {
    std::ofstream("profile.kav") << text;
    std::string path = "profile.kav";
    int failed = 0;
    return process_profiles(path, true, failed);
  }

 private:
  std::filesystem::path dir_, old_;
};

TEST_F(ProfilesTest, SwitchWordsKeepBlankGroups) {
  session_settings.switch_words[2] = "ON";
  int status = 0;
  apply_profile_setting("DF1$OFF     ON", status);
  EXPECT_EQ(session_settings.switch_words[1], "OFF");
  EXPECT_EQ(session_settings.switch_words[2], "ON");
  EXPECT_EQ(session_settings.switch_words[3], "ON");
}

TEST_F(ProfilesTest, ScreenRecordSetsSizes) {
  int status = 0;
  apply_profile_setting("SCR$            040100060132", status);
  EXPECT_EQ(session_settings.screen[SCR_LINES], 40);
  EXPECT_EQ(session_settings.screen[SCR_WIDTH], 100);
  EXPECT_EQ(session_settings.screen[SCR_PRINT_LINES], 60);
  EXPECT_EQ(session_settings.screen[SCR_PRINT_WIDTH], 130);
  // Y = 40 - 5 = 35, X = min(100 - 8, 70) = 70.
  EXPECT_EQ(session_settings.plot_size, 70035020);
  EXPECT_EQ(session_settings.time_plot_size, 72035000);
}

TEST_F(ProfilesTest, LineMacroByNumberedName) {
  int status = 0;
  apply_profile_setting("LMC$FN3 LIST ALL", status);
  EXPECT_EQ(line_macro_table.names[3], "FN3");
  EXPECT_EQ(line_macro_table.definitions[3], "LIST ALL");
  EXPECT_EQ(line_macro_table.any_defined, 1);
  EXPECT_EQ(line_macro_slot("FN10", 10), 10);
  EXPECT_EQ(line_macro_slot("FN11", 10), 0);
  EXPECT_EQ(line_macro_slot("XY", 10), 0);
}

TEST_F(ProfilesTest, DateValues) {
  EXPECT_EQ(profile_date_value("31.12.99"), 991231);
  EXPECT_EQ(profile_date_value("05.03"), 305);
  EXPECT_EQ(profile_date_value("x.03.01"), 10300);
}

TEST_F(ProfilesTest, ConditionalDoAppliesForOneUser) {
  EXPECT_EQ(run("$KAVPRO$\nUSR$SMITH\n$IF VARU=SMITH $DO DF1$OFF\n$IF VARU=JONES $DO DF1$    XX\n"), 0);
  EXPECT_EQ(session_settings.switch_words[1], "OFF");
  EXPECT_EQ(session_settings.switch_words[2], "ON");
}

TEST_F(ProfilesTest, AbortWhenLockFileExists) {
  std::ofstream("lock") << "x\n";
  EXPECT_EQ(run("$KAVPRO$\n$IF FEXI=lock $DO $ABORT Site closed.\nDF1$OFF\n"), 1);
  ASSERT_GE(io->output.size(), 2u);
  EXPECT_EQ(io->output[io->output.size() - 2], " Site closed.");
  EXPECT_EQ(io->output.back(), "KAV stopped.");
  EXPECT_EQ(session_settings.switch_words[1], "ON");
}

TEST_F(ProfilesTest, ElseSkipsAndNestingIsAnError) {
  EXPECT_EQ(run("$KAVPRO$\n$IF FEXI/nothing\nDF1$AAA\n$ELSE\nDF1$BBB\n$END\n$IF FEXI/x\n$IF FEXI/y\n$END\n"),
            0);
  EXPECT_EQ(session_settings.switch_words[1], "AAA");
  EXPECT_EQ(io->messages.back(), "<904> Cannot nest $IF blocks.");
}

TEST_F(ProfilesTest, StoredAndAppliedDirectoryKeys) {
  EXPECT_EQ(run("$KAVPRO$\nWRK=/data/work/\nLRN=/first/\nLRN=/second/\nWRK$/other/\n"), 0);
  EXPECT_EQ(environment_paths.paths[AREA_WRK], "/data/work/");
  EXPECT_EQ(environment_paths.paths[AREA_LRN], "/first/");
  std::string value, record;
  rewind_unit(file_units[UE_SESSION_PROFILE]);
  int found = 0;
  for (;;) {
    std::string r;
    if (read_record(file_units[UE_SESSION_PROFILE], r) != 0) break;
    if (r.compare(0, 4, "LRN=") == 0) ++found;
  }
  EXPECT_EQ(found, 2);
}

TEST_F(ProfilesTest, SymbolBringingBackItselfIsExpandedOnce) {
  profile_state.variables[0] = "$$X";
  std::string r = "DIS$A $$X B";
  EXPECT_EQ(substitute_profile_symbols(r, ""), 0);
  EXPECT_EQ(std::string(trimmed(r)), "DIS$A $$X B");
}

TEST_F(ProfilesTest, ArgumentItemsQuotedInShellCommands) {
  std::string r = "SYS$ echo $$2";
  substitute_profile_symbols(r, "a,b;rm");
  EXPECT_EQ(std::string(trimmed(r)), "SYS$ echo 'b;rm'");
  r = "DIS$$$1";
  substitute_profile_symbols(r, "a,b;rm");
  EXPECT_EQ(std::string(trimmed(r)), "DIS$a");
}

// A value from outside the profile keeps its mark when a record stores it in a profile variable,
// and a SYS command receives it as one word: the shell neither runs what it holds nor splits it.
// Text of the profile itself goes into the command as written.
TEST_F(ProfilesTest, OutsideValuesStayOneWordInShellCommands) {
  ::setenv("KAV_TEST_OUTSIDE", "e;touch pwned-env", 1);
  profile_state.arguments = "x;touch${IFS}pwned-arg";
  EXPECT_EQ(run("$KAVPRO$\n"
                "STX$$$1\n"
                "SYS$ printf '%s|' $$X > x.txt\n"
                "SYS$P$EVKAV_TEST_OUTSIDE\n"
                "STY$<$$Z>\n"
                "SYS$ printf '%s|' $$Y $$Z > yz.txt\n"
                "STX$printf literal > literal.txt\n"
                "SYS$ $$X\n"),
            0);
  ::unsetenv("KAV_TEST_OUTSIDE");
  EXPECT_FALSE(std::filesystem::exists("pwned-arg"));
  EXPECT_FALSE(std::filesystem::exists("pwned-env"));
  EXPECT_FALSE(std::filesystem::exists("touch"));
  std::ifstream x("x.txt");
  std::string text;
  std::getline(x, text);
  EXPECT_EQ(text, "x;touch${IFS}pwned-arg|");
  std::ifstream yz("yz.txt");
  std::getline(yz, text);
  EXPECT_EQ(text, "<e;touch pwned-env>|e;touch pwned-env|");
  std::ifstream literal("literal.txt");
  std::getline(literal, text);
  EXPECT_EQ(text, "literal");
}

TEST_F(ProfilesTest, TypedAnswerStaysOneWord) {
  io->input = {"a b;touch pwned-typed"};
  EXPECT_EQ(run("$KAVPRO$\n"
                "STX$$$?Project name:\n"
                "SYS$ printf '%s|' $$X > x.txt\n"),
            0);
  EXPECT_FALSE(std::filesystem::exists("pwned-typed"));
  std::ifstream x("x.txt");
  std::string text;
  std::getline(x, text);
  EXPECT_EQ(text, "a b;touch pwned-typed|");
  EXPECT_TRUE(profile_symbol_outside('X'));
  EXPECT_TRUE(profile_symbol_outside('Z'));
}

// A SYS request that fails: "A" stops start-up, "P" says nothing, any other letter warns; an
// operation the system does not know is reported as not implemented.
TEST_F(ProfilesTest, FailedSysRequests) {
  struct Case {
    const char* record;
    int stopped;
    std::vector<std::string> messages;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"SYS$A$MD/nonexistent-root/a/b",
       1,
       {"<904> Could not complete SYS request."},
       {"Please contact administrator.", "KAV stopped."}},
      {"SYS$A$DFmissing-file",
       1,
       {"<904> Could not complete SYS request."},
       {"Please contact administrator.", "KAV stopped."}},
      {"SYS$P$MD/nonexistent-root/a/b", 0, {}, {}},
      {"SYS$P$DFmissing-file", 0, {}, {}},
      {"SYS$ $MD/nonexistent-root/a/b", 0, {"<904> Warning: SYS request failed."}, {}},
      {"SYS$A$RFno-comma",
       1,
       {"<904> Could not complete SYS request."},
       {"Please contact administrator.", "KAV stopped."}},
      {"SYS$A$ZZanything", 0, {"<904> Function not implemented..."}, {"SYS$A$ZZanything"}},
      {"SYS$A$MDmade", 0, {}, {}},
  };
  for (const Case& c : cases) {
    io->messages.clear();
    io->output.clear();
    session_settings.switch_words[1] = "ON";
    EXPECT_EQ(run("$KAVPRO$\n" + std::string(c.record) + "\nDF1$OFF\n"), c.stopped) << c.record;
    EXPECT_EQ(io->messages, c.messages) << c.record;
    EXPECT_EQ(io->output, c.output) << c.record;
    // Start-up goes on after the record unless it stopped.
    EXPECT_EQ(session_settings.switch_words[1] == "OFF", c.stopped == 0) << c.record;
  }
  EXPECT_TRUE(std::filesystem::is_directory("made"));
}

TEST_F(ProfilesTest, ControlCharacters) {
  std::string r = "DIS$a~~b~065~c";
  EXPECT_EQ(convert_profile_control_characters(r), 0);
  EXPECT_EQ(std::string(trimmed(r)), std::string("DIS$a~bA\x03"));
  r = "DIS$x~#";
  EXPECT_EQ(convert_profile_control_characters(r), 1);
  EXPECT_EQ(io->output.back(), "Profile line ignored");
}

// Special and plot-symbol characters are single bytes: a profile line setting one outside ASCII is
// refused whole, as SET refuses it, naming the line; the codes 128..255 of the control notation
// are their Latin-1 characters, whole.
TEST_F(ProfilesTest, SpecialAndSymbolCharactersStayAscii) {
  const std::string special = special_characters.chars.str();
  const std::string symbols = character_tables.plot_symbols.str();
  for (const std::string record : {"SYC$DEFAULT é日𝄞ñ+++", "SPC$é", "DF2$é", "SPC$#é"}) {
    int status = 0;
    io->output.clear();
    io->messages.clear();
    apply_profile_setting(record, status);
    EXPECT_EQ(special_characters.chars.str(), special) << record;
    EXPECT_EQ(character_tables.plot_symbols.str(), symbols) << record;
    std::string shown;
    for (const auto& l : io->messages) shown += l + "|";
    for (const auto& l : io->output) shown += l + "|";
    EXPECT_NE(shown.find("Special characters must be ASCII characters."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Profile line ignored: " + record), std::string::npos) << shown;
  }
  int status = 0;
  apply_profile_setting("SYC$DEFAULT abc", status);
  EXPECT_EQ(character_tables.plot_symbols.str().substr(0, 3), "abc");
  std::string r = "DIS$x~200y~233";
  EXPECT_EQ(convert_profile_control_characters(r), 0);
  EXPECT_EQ(std::string(trimmed(r)), "DIS$xÈyé");
}

// A line macro's name takes columns 5-8 and its definition columns 9 on: a character across
// columns 8 and 9 belongs to neither field whole, and neither keeps a part of it.
TEST_F(ProfilesTest, LineMacroFieldsKeepWholeCharacters) {
  int status = 0;
  apply_profile_setting(
      "LMC$FN\xC3\xA9"
      "LIST ALL",
      status);  // "é" in columns 7-8
  bool found = false;
  for (const auto& name : line_macro_table.names) found = found || name == "FNé";
  EXPECT_TRUE(found);
  apply_profile_setting("LMC$FN2\xC3\xA9LIST ALL", status);  // "é" in columns 8-9
  EXPECT_EQ(line_macro_table.names[2], "FN2");
  EXPECT_EQ(line_macro_table.definitions[2], "LIST ALL");
}

TEST_F(ProfilesTest, QueuedCommandAndBadHeader) {
  EXPECT_EQ(run("$KAVPRO$\nXQT$LIST 1\n"), 0);
  EXPECT_EQ(command_history.queued_count, 1);
  EXPECT_EQ(run("NOT A PROFILE\n"), 0);
  EXPECT_EQ(io->messages.back(), "<904> Profile header check fails.");
}

// MSG and MSD hand an HTML page to the web browser (the page stays); another file is shown and,
// for MSD, deleted.
TEST_F(ProfilesTest, MessagePagesGoToTheBrowser) {
  {
    std::ofstream script("browser.sh");
    script << "#!/bin/sh\necho \"$@\" >> shown.tmp\n";
  }
  ::chmod("browser.sh", 0755);
  viewer_programs.browser = (std::filesystem::current_path() / "browser.sh").string();
  std::ofstream("page.htm") << "<HTML>\n";
  std::ofstream("note.txt") << "A note line\n";
  EXPECT_EQ(run("$KAVPRO$\nMSG$page.htm\nMSD$page.htm\nMSD$note.txt\n"), 0);
  std::string shown;
  for (int k = 0; k < 500; ++k) {  // the browser runs apart: wait for its two lines
    std::ifstream in("shown.tmp");
    std::string l;
    shown.clear();
    while (std::getline(in, l)) shown += l + "\n";
    if (shown == "page.htm\npage.htm\n") break;
    usleep(10000);
  }
  EXPECT_EQ(shown, "page.htm\npage.htm\n");
  EXPECT_TRUE(std::filesystem::exists("page.htm"));
  EXPECT_FALSE(std::filesystem::exists("note.txt"));
  EXPECT_EQ(io->output.back(), "A note line");
}

}  // namespace
}  // namespace kav
