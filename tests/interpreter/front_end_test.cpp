// The front end: the leftover question, the session output file bound to the output text
// region, Exit with its save, the options file and the menu routines.
#include "interpreter/front_end.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/front_end_menus.h"
#include "interpreter/session_start.h"
#include "interpreter/window_menus.h"
#include "platform/system.h"
#include "records/macro_state.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// A session in a fresh directory of its own, left again afterwards.
class FrontEndTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    saved_cwd_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "kav-front-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    fs::current_path(dir_);
    session_output_file = SessionOutputFile{};
    front_end_options = FrontEndOptions{};
    platform::set_program_arguments(std::vector<std::string>{});
  }
  void TearDown() override {
    close_session_output(false);
    session_output_file = SessionOutputFile{};
    front_end_options = FrontEndOptions{};
    platform::set_program_arguments(std::vector<std::string>{});
    fs::current_path(saved_cwd_);
    fs::remove_all(dir_);
    SessionTest::TearDown();
  }

  // Starts the front end and writes lines into the output text region.
  void start_and_write(std::initializer_list<std::string_view> lines) {
    start_front_end();
    for (std::string_view line : lines) platform::backend().write_output(line);
  }

  std::string output_file() const { return dir_ + "C_KAV_OUT.TXT"; }
  bool asked(std::string_view question) const {
    for (const std::string& p : io->prompts)
      if (p.find(question) != std::string::npos) return true;
    return false;
  }

  std::string dir_;

 private:
  fs::path saved_cwd_;
};

TEST_F(FrontEndTest, LeftoverQuestionDecidesBetweenNewFileAndAppending) {
  struct Case {
    std::vector<Answer> answers;
    std::string expected;
  };
  // No (or a cancel) keeps the old file, and the person who answered is told where it is.
  const std::vector<Case> cases = {
      {{Answer::yes}, "new\n"},
      {{Answer::no}, "old\nnew\n"},
      {{Answer::cancel}, "old\nnew\n"},
      {{Answer::help, Answer::no}, "old\nnew\n"},
  };
  const std::string kept =
      "The old output is kept in " + output_file() + "; this session's output is added after it.";
  for (const Case& c : cases) {
    write_file(output_file(), "old\n");
    io->answers.assign(c.answers.begin(), c.answers.end());
    io->prompts.clear();
    io->messages.clear();
    start_and_write({"new"});
    EXPECT_TRUE(asked("Previous session aborted. Delete old output file?"));
    EXPECT_EQ(read_file(output_file()), c.expected);
    const bool said = std::find(io->messages.begin(), io->messages.end(), kept) != io->messages.end();
    EXPECT_EQ(said, c.answers.back() != Answer::yes);
    // The lines still reach the output text region itself.
    EXPECT_EQ(io->output.back(), "new");
    if (c.answers.front() == Answer::help) {
      // The first help line, a blank line, the other two.
      ASSERT_GE(io->messages.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(io->messages.begin(), io->messages.begin() + 4),
                (std::vector<std::string>{"A session from a previous session exists.", "",
                                          "Yes to delete it and start a new one.",
                                          "No to append the output of the current session to it"}));
    }
    close_session_output(false);
  }
}

TEST_F(FrontEndTest, NoQuestionWhenNoFileWasLeftOrNobodyTypes) {
  start_and_write({"first", "second"});
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_EQ(read_file(output_file()), "first\nsecond\n");
  close_session_output(false);

  // Input from a pipe or file: the old lines stay and the new ones follow, unasked.
  io->askable = false;
  start_and_write({"third"});
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_EQ(read_file(output_file()), "first\nsecond\nthird\n");
}

TEST_F(FrontEndTest, SymbolicLinkIsNeverWrittenThrough) {
  write_file(dir_ + "target", "kept\n");
  fs::create_symlink(dir_ + "target", output_file());
  io->answers = {Answer::yes};
  start_and_write({"line"});
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_EQ(io->messages.back(),
            "C_KAV_OUT.TXT is a symbolic link: the session output is not kept in a file.");
  EXPECT_EQ(read_file(dir_ + "target"), "kept\n");
  // Exit has nothing to save and leaves the link alone.
  EXPECT_EQ(exit_session(true), 0);
  EXPECT_TRUE(fs::is_symlink(output_file()));

  fs::remove(output_file());
  fs::create_directory(output_file());
  start_and_write({"line"});
  EXPECT_EQ(io->messages.back(),
            "C_KAV_OUT.TXT is not a regular file: the session output is not kept in a file.");
}

TEST_F(FrontEndTest, ExitDeletesOnlyAfterNoOrASuccessfulSave) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    std::vector<std::string> input;  // answers of the file-name prompt
    bool may_go_on;
    int status;         // 0 the program ends, 1 the session goes on
    bool file_kept;     // C_KAV_OUT.TXT still there
    const char* saved;  // file that must hold the output afterwards, or nullptr
  };
  const std::vector<Case> cases = {
      {"no", {Answer::no}, {}, true, 0, false, nullptr},
      {"yes and a name", {Answer::yes}, {"kept"}, true, 0, false, "kept.txt"},
      {"yes, name with extension", {Answer::yes}, {"out.lst"}, true, 0, false, "out.lst"},
      {"yes, backslash path", {Answer::yes}, {"sub\\x"}, true, 0, false, "sub/x.txt"},
      {"yes, prompt cancelled", {Answer::yes}, {"//"}, true, 0, true, nullptr},
      {"yes, empty name", {Answer::yes}, {""}, true, 0, true, nullptr},
      {"yes, into a missing directory", {Answer::yes}, {"nodir/x"}, true, 0, true, nullptr},
      {"yes, onto the session file", {Answer::yes}, {"C_KAV_OUT.TXT"}, true, 0, true, nullptr},
      {"cancelled question", {Answer::cancel}, {}, true, 1, true, nullptr},
      {"cancelled, start-up end", {Answer::cancel}, {}, false, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "sub");
    fs::current_path(dir_);
    start_and_write({"result 1", "result 2"});
    io->answers.assign(c.answers.begin(), c.answers.end());
    io->input.assign(c.input.begin(), c.input.end());
    io->prompts.clear();
    io->messages.clear();
    EXPECT_EQ(exit_session(c.may_go_on), c.status);
    EXPECT_TRUE(asked("Save output file?"));
    EXPECT_EQ(exists(output_file()), c.file_kept);
    if (c.saved != nullptr) {
      EXPECT_EQ(read_file(dir_ + c.saved), "result 1\nresult 2\n");
    }
    if (c.status == 1) {
      // The session goes on, and so does the file.
      platform::backend().write_output("result 3");
      EXPECT_EQ(read_file(output_file()), "result 1\nresult 2\nresult 3\n");
    }
    close_session_output(false);
  }
}

TEST_F(FrontEndTest, FailedSaveIsReportedAndKeepsTheOutput) {
  start_and_write({"x"});
  io->answers = {Answer::yes};
  io->input = {"nodir/x"};
  // The question was answered: the program ends, with the file kept.
  EXPECT_EQ(exit_session(true), 0);
  ASSERT_GE(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[io->messages.size() - 2], "Save failed.");
  // Where the output stays is said, and it outlives the session's end.
  EXPECT_EQ(io->messages.back(), "The session output is kept in " + output_file() + ".");
  EXPECT_TRUE(exists(output_file()));
  finish_front_end();
  EXPECT_TRUE(exists(output_file()));
}

TEST_F(FrontEndTest, ExitWithoutAnyoneToAskOrUnattended) {
  // The input has ended: nothing is asked, the program ends normally and the file goes.
  start_and_write({"x"});
  io->askable = false;
  EXPECT_EQ(exit_session(true), 0);
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_FALSE(exists(output_file()));
  // An earlier session's file that it appended to stays.
  write_file(output_file(), "old\n");
  start_and_write({"x"});
  EXPECT_EQ(exit_session(true), 0);
  EXPECT_EQ(read_file(output_file()), "old\nx\n");
  fs::remove(output_file());

  // A batch run ends like No: the file goes, unasked.
  io->askable = true;
  fs::remove(output_file());
  start_and_write({"x"});
  session_settings.screen[SCR_INTERACTION] = 2;
  EXPECT_EQ(exit_session(true), 0);
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_FALSE(exists(output_file()));

  // ... except when it appended to what an earlier session left.
  write_file(output_file(), "old\n");
  platform::set_program_arguments(std::vector<std::string>{"/BATCH"});
  start_and_write({"x"});
  EXPECT_TRUE(io->prompts.empty());
  EXPECT_EQ(exit_session(true), 0);
  EXPECT_EQ(read_file(output_file()), "old\nx\n");
}

// The end of the session without Exit (the input ended, start-up stopped) deletes the session's
// own file; one that holds an earlier session's output and was not deleted at the question
// stays, with this session's lines below the old ones.
TEST_F(FrontEndTest, NormalEndDeletesTheSessionsOwnFile) {
  struct Case {
    const char* what;
    bool leftover;
    std::vector<Answer> answers;  // to the leftover question
    std::optional<std::string> left;
  };
  const std::vector<Case> cases = {
      {"own file", false, {}, std::nullopt},
      {"earlier file deleted at the question", true, {Answer::yes}, std::nullopt},
      {"earlier file appended to after No", true, {Answer::no}, "old\nx\n"},
      {"earlier file, nobody asked", true, {}, "old\nx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.leftover) write_file(output_file(), "old\n");
    io->answers.assign(c.answers.begin(), c.answers.end());
    io->askable = !c.answers.empty();
    start_and_write({"x"});
    finish_front_end();
    if (c.left) {
      EXPECT_EQ(read_file(output_file()), *c.left);
    } else {
      EXPECT_FALSE(exists(output_file()));
    }
    fs::remove(output_file());
  }
}

TEST_F(FrontEndTest, UnattendedRunsFromTheArguments) {
  write_file(dir_ + "jobs.cmd", "STATUS\n");
  write_file(dir_ + "data.ks", "");
  struct Case {
    std::vector<std::string> arguments;
    bool unattended;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"/BATCH"}, true},
      {{"-batch"}, true},
      {{"/DO=STATUS"}, true},
      {{"/NOPROF", "/DO=", "STATUS"}, true},
      {{"jobs.cmd"}, true},
      {{dir_ + "jobs.cmd"}, true},  // a path is a file, not a switch
      {{"/P=prof/", "jobs.cmd"}, true},
      {{"missing.cmd"}, false},  // start-up takes it as a data file name for GET
      {{"jobs.cmd", "/STARTUP"}, false},
      {{"data.ks"}, false},
      {{"/ARG", "jobs.cmd"}, false},  // after /ARG words go to the profiles
      {{"/HELP"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(program_runs_unattended(c.arguments), c.unattended) << shown;
  }
}

TEST_F(FrontEndTest, WelcomeStatusAtStart) {
  start_front_end();
  ASSERT_FALSE(io->status.empty());
  EXPECT_EQ(io->status.front(), " Welcome to KAV  ");
}

TEST_F(FrontEndTest, OptionsFileEntries) {
  struct Case {
    const char* record;
    const char* font;     // screen font after mode 1
    const char* browser;  // browser after mode 1
  };
  const std::vector<Case> cases = {
      {"ScreenFont=010,T,Courier New", "010,T,Courier New", ""},
      {"ScreenFont  =   010,T,Courier", "010,T,Courier", ""},  // blanks before "=" do not count
      {"ScreenFont=10,T,Courier", "009,F,Terminal", ""},       // unreadable: blanked, then the default
      {"ScreenFont=010,X,Courier", "009,F,Terminal", ""},
      {" ScreenFont=010,T,Courier", "009,F,Terminal", ""},  // a blank before the name is not ignored
      {"Browser =/usr/bin/b", "009,F,Terminal", "/usr/bin/b"},
      {"browser=/usr/bin/b", "009,F,Terminal", ""},  // case counts
      {"Browser /usr/bin/b", "009,F,Terminal", ""},  // no "="
      {"Browser=/usr/bin/b\r", "009,F,Terminal", "/usr/bin/b"},
      {"\xEF\xBB\xBF"
       "Browser=/usr/bin/b",
       "009,F,Terminal", "/usr/bin/b"},  // an editor's byte-order mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    front_end_options = FrontEndOptions{};
    viewer_programs = ViewerPrograms{};
    write_file(dir_ + "kav_win.opt", std::string(c.record) + "\n");
    EXPECT_EQ(manage_options_file(1), 0);
    EXPECT_EQ(front_end_options.screen_font, c.font);
    EXPECT_EQ(viewer_programs.browser, c.browser);
  }
}

TEST_F(FrontEndTest, OverlongRecordsAreSkippedWithAMessage) {
  // 80 characters are a record; 81 are too many (a trailing CR does not count).
  std::string browser80 = "Browser=/" + std::string(71, 'b');
  ASSERT_EQ(browser80.size(), 80u);
  write_file(dir_ + "kav_win.opt",
             "Browser=" + std::string(10000, 'x') + "\nClipboard=c1\n" + browser80 + "\r\n");
  EXPECT_EQ(manage_options_file(1), 0);
  EXPECT_EQ(io->messages.back(), "kav_win.opt: records longer than 80 characters are ignored.");
  EXPECT_EQ(front_end_options.clipboard, "c1");
  EXPECT_EQ(viewer_programs.browser, browser80.substr(8));

  io->messages.clear();
  write_file(dir_ + "kav_win.opt", "Clipboard=" + std::string(71, 'c') + "\n");
  manage_options_file(1);
  EXPECT_EQ(io->messages.back(), "kav_win.opt: records longer than 80 characters are ignored.");
}

TEST_F(FrontEndTest, OptionsFileThatCannotBeUsed) {
  fs::create_directory(dir_ + "kav_win.opt");
  EXPECT_EQ(manage_options_file(1), 1);
  EXPECT_EQ(io->messages.back(), "Problem with options file! Probably readonly");
  EXPECT_EQ(front_end_options.screen_font, "009,F,Terminal");
  fs::remove(dir_ + "kav_win.opt");

  write_file(dir_ + "elsewhere", "Browser=/x\n");
  fs::create_symlink(dir_ + "elsewhere", dir_ + "kav_win.opt");
  EXPECT_EQ(manage_options_file(2), 1);
  EXPECT_EQ(io->messages.back(), "kav_win.opt is a symbolic link: it is not used.");
  EXPECT_EQ(read_file(dir_ + "elsewhere"), "Browser=/x\n");
  EXPECT_TRUE(viewer_programs.browser.empty());
}

TEST_F(FrontEndTest, DefaultOptionsFileIsCopiedFromTheKavArea) {
  // Neither file: the default font, and nothing is written.
  environment_paths.paths[AREA_KAV] = dir_ + "area/";
  fs::create_directory(dir_ + "area");
  EXPECT_EQ(manage_options_file(1), 0);
  EXPECT_EQ(front_end_options.screen_font, "009,F,Terminal");
  EXPECT_FALSE(exists(dir_ + "kav_win.opt"));

  write_file(dir_ + "area/winopt.opt", "ScreenFont=012,F,Mono\n");
  EXPECT_EQ(manage_options_file(1), 0);
  EXPECT_EQ(read_file(dir_ + "kav_win.opt"), "ScreenFont=012,F,Mono\n");
  EXPECT_EQ(front_end_options.screen_font, "012,F,Mono");
}

TEST_F(FrontEndTest, OptionsKeepsViewersTheFileDoesNotHold) {
  viewer_programs.browser = "/usr/bin/profile-browser";
  viewer_programs.viewer = "/usr/bin/profile-viewer";
  write_file(dir_ + "kav_win.opt", "ScreenFont=010,T,Courier\nClipboard=keep me\nBrowser=   \n");
  io->input = {"", ""};  // both fields kept
  EXPECT_EQ(manage_options_file(2), 0);
  EXPECT_EQ(viewer_programs.browser, "/usr/bin/profile-browser");
  EXPECT_EQ(viewer_programs.viewer, "/usr/bin/profile-viewer");
  EXPECT_EQ(read_file(dir_ + "kav_win.opt"),
            "ScreenFont=010,T,Courier\nClipboard=keep me\nBrowser=/usr/bin/profile-browser\n");
}

TEST_F(FrontEndTest, OptionsDialogChangesAndWrites) {
  io->input = {"012,F,Lucida Console", "/opt/browser"};
  EXPECT_EQ(manage_options_file(2), 0);
  EXPECT_EQ(io->messages.front(),
            "Screen Font <not set>\nWeb Browser <none>\nThese settings will be saved to kav_win.opt");
  EXPECT_EQ(read_file(dir_ + "kav_win.opt"), "ScreenFont=012,F,Lucida Console\nBrowser=/opt/browser\n");

  // A font not in the three-part form is refused and the old one stays; cancel writes nothing.
  io->input = {"big", "//"};
  EXPECT_EQ(manage_options_file(2), 1);
  EXPECT_EQ(front_end_options.screen_font, "012,F,Lucida Console");
  EXPECT_EQ(read_file(dir_ + "kav_win.opt"), "ScreenFont=012,F,Lucida Console\nBrowser=/opt/browser\n");

  // A browser path too long for an 80-character record is refused.
  io->input = {"", std::string(73, 'p')};
  EXPECT_EQ(manage_options_file(2), 0);
  EXPECT_EQ(viewer_programs.browser, "/opt/browser");
}

TEST_F(FrontEndTest, ValidScreenFonts) {
  EXPECT_TRUE(valid_screen_font("009,F,Terminal"));
  EXPECT_TRUE(valid_screen_font("010,T," + std::string(40, 'f')));
  EXPECT_FALSE(valid_screen_font("010,T," + std::string(41, 'f')));
  EXPECT_FALSE(valid_screen_font("010,T,"));
  EXPECT_FALSE(valid_screen_font("0a0,T,Face"));
  EXPECT_FALSE(valid_screen_font("010;T,Face"));
}

// Chose fonts at the terminal asks for a ScreenFont value: it holds for the session and the
// options file is left alone; a value not in the three-part form is refused, cancel keeps all.
TEST_F(FrontEndTest, ChoseFontsSetsTheScreenFontForTheSession) {
  manage_options_file(1);
  io->input = {"012,T,Courier"};
  EXPECT_EQ(handle_menu_command(MENU_FONTS), 0);
  EXPECT_EQ(io->prompts.back(), "Screen font: ");
  EXPECT_EQ(front_end_options.screen_font, "012,T,Courier");
  EXPECT_FALSE(exists(dir_ + "kav_win.opt"));

  io->input = {"big"};
  EXPECT_EQ(handle_menu_command(MENU_FONTS), 0);
  EXPECT_EQ(io->messages.back(), "A screen font is written like 009,F,Terminal; not changed.");
  EXPECT_EQ(front_end_options.screen_font, "012,T,Courier");

  io->input = {"//"};
  EXPECT_EQ(handle_menu_command(MENU_FONTS), 1);
  EXPECT_EQ(front_end_options.screen_font, "012,T,Courier");
}

// The saves as RTF and HTML take the output window's lines, the command line "[BOXPLOT 1]"
// emphasised; a target that is a directory fails with the kind's message box.
TEST_F(FrontEndTest, RtfAndHtmlSavingConvertTheOutputLines) {
  start_and_write({"[BOXPLOT 1]", "a{b}\\c", "x<\"y\">&"});
  io->input = {"report"};
  ASSERT_EQ(save_output(1), 0);
  std::string rtf = read_file(dir_ + "report.rtf");
  EXPECT_EQ(rtf.substr(0, 5), "{\\rtf");
  EXPECT_NE(rtf.find("\\b BOXPLOT 1\\b0\\par\n"), std::string::npos);
  EXPECT_NE(rtf.find("\na\\{b\\}\\\\c\\par\n"), std::string::npos);
  io->input = {"report"};
  ASSERT_EQ(save_output(2), 0);
  std::string html = read_file(dir_ + "report.html");
  EXPECT_NE(html.find("<H6>BOXPLOT 1</H6>"), std::string::npos);
  EXPECT_NE(html.find("\nx&lt;&quot;y&quot;&gt;&amp;\n"), std::string::npos);
  fs::create_directory(dir_ + "adir.rtf");
  io->input = {"adir.rtf"};
  io->messages.clear();
  EXPECT_EQ(save_output(1), 1);
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "RTF save failed.");
  EXPECT_TRUE(exists(output_file()));
}

TEST_F(FrontEndTest, CopyLastOutputTakesThePreviousCommandsLines) {
  // 12 lines written by the previous command, the region at line 40: lines 28 to 40.
  interpreter_state.previous_lines_written = 12;
  int first = 0, last = 0;
  copy_last_output_range(40, first, last);
  EXPECT_EQ(first, 28);
  EXPECT_EQ(last, 40);
  copy_last_output_range(5, first, last);
  EXPECT_EQ(first, 1);
}

TEST_F(FrontEndTest, RunClipboardRunsItsLinesAsACommandFile) {
  EXPECT_EQ(run_clipboard_commands("ZZZZ\nZZZY\nZZZX"), 0);
  // The file is in the session's scratch directory, which goes with the session.
  const std::string scratch = platform::scratch_directory();
  EXPECT_EQ(read_file(scratch + "kavclip"), "ZZZZ\nZZZY\nZZZX\n");
  EXPECT_FALSE(exists(dir_ + "kavclip"));
  std::vector<std::string> unknown;
  for (const std::string& m : io->messages)
    if (m.find("Unknown command") != std::string::npos) unknown.push_back(m);
  EXPECT_EQ(unknown, (std::vector<std::string>{"<1> Unknown command ZZZZ", "<1> Unknown command ZZZY",
                                               "<1> Unknown command ZZZX"}));
  EXPECT_EQ(macro_execution_state.command_file_mode, 0);
  platform::remove_scratch_directory();
  EXPECT_FALSE(exists(scratch + "kavclip"));
}

// Copy and Cut take the marked lines, or the whole region when nothing is marked; Cut deletes
// what it copied, Copy nothing. The session output file keeps every line either way.
TEST_F(FrontEndTest, CopyAndCutTakeTheMarkedLinesOrTheWholeRegion) {
  struct Case {
    const char* what;
    int menu;
    std::optional<std::pair<int, int>> mark;
    const char* clipboard;
    std::vector<std::string> left;  // lines left in the output text region
  };
  const std::vector<std::string> all = {"a", "b", "c", "d"};
  const std::vector<Case> cases = {
      {"copy, nothing marked", MENU_COPY, std::nullopt, "a\nb\nc\nd\n", all},
      {"copy, lines 2-3 marked", MENU_COPY, std::pair{2, 3}, "b\nc\n", all},
      {"cut, lines 2-3 marked", MENU_CUT, std::pair{2, 3}, "b\nc\n", {"a", "d"}},
      {"cut, last line marked", MENU_CUT, std::pair{4, 4}, "d\n", {"a", "b", "c"}},
      {"cut, nothing marked", MENU_CUT, std::nullopt, "a\nb\nc\nd\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    close_session_output(true);
    io->output.clear();
    start_and_write({"a", "b", "c", "d"});
    io->clipboard = "old";
    io->mark = c.mark;
    EXPECT_EQ(handle_menu_command(c.menu), 0);
    EXPECT_EQ(io->clipboard, c.clipboard);
    EXPECT_EQ(io->output, c.left);
    EXPECT_FALSE(io->mark.has_value());
    EXPECT_EQ(read_file(output_file()), "a\nb\nc\nd\n");
  }
}

TEST_F(FrontEndTest, ClearDeletesTheRegionsLinesButNotTheSessionOutput) {
  start_and_write({"a", "b"});
  EXPECT_EQ(handle_menu_command(MENU_CLEAR), 0);
  EXPECT_TRUE(io->output.empty());
  platform::backend().write_output("c");
  EXPECT_EQ(io->output, std::vector<std::string>{"c"});
  EXPECT_EQ(read_file(output_file()), "a\nb\nc\n");
}

// Without a clipboard each clipboard action says so, returns 1 and deletes nothing.
TEST_F(FrontEndTest, WithoutAClipboardNothingIsCopiedCutOrRun) {
  start_and_write({"a", "b"});
  for (int menu : {MENU_COPY, MENU_CUT, MENU_COPY_LAST, MENU_RUN_CLIPBOARD}) {
    SCOPED_TRACE(menu);
    io->messages.clear();
    EXPECT_EQ(handle_menu_command(menu), 1);
    ASSERT_FALSE(io->messages.empty());
    EXPECT_EQ(io->messages.back(), "No clipboard is at hand: nothing was copied or run.");
    EXPECT_EQ(io->output, (std::vector<std::string>{"a", "b"}));
  }
  EXPECT_FALSE(exists(dir_ + "kavclip"));
}

// The previous command wrote 2 lines: those two, the last of the region's 5, are copied.
TEST_F(FrontEndTest, CopyLastOutputCopiesThePreviousCommandsLines) {
  start_and_write({"l1", "l2", "l3", "l4", "l5"});
  io->clipboard = "";
  interpreter_state.previous_lines_written = 2;
  EXPECT_EQ(handle_menu_command(MENU_COPY_LAST), 0);
  EXPECT_EQ(io->clipboard, "l4\nl5\n");
  // More lines than the region holds (it was cleared since): what it holds.
  interpreter_state.previous_lines_written = 9;
  EXPECT_EQ(handle_menu_command(MENU_COPY_LAST), 0);
  EXPECT_EQ(io->clipboard, "l1\nl2\nl3\nl4\nl5\n");
  interpreter_state.previous_lines_written = 0;
  EXPECT_EQ(handle_menu_command(MENU_COPY_LAST), 0);
  EXPECT_EQ(io->clipboard, "");
}

TEST_F(FrontEndTest, RunClipboardMenuRunsTheClipboardsLinesInOrder) {
  start_and_write({});
  io->clipboard = "ZZZZ\nCALC 1+2\nZZZY\n";
  EXPECT_EQ(handle_menu_command(MENU_RUN_CLIPBOARD), 0);
  std::vector<std::string> unknown;
  for (const std::string& m : io->messages)
    if (m.find("Unknown command") != std::string::npos) unknown.push_back(m);
  EXPECT_EQ(unknown, (std::vector<std::string>{"<1> Unknown command ZZZZ", "<1> Unknown command ZZZY"}));
  bool three = false;
  for (const std::string& line : io->output)
    if (line.find("3.00") != std::string::npos) three = true;
  EXPECT_TRUE(three);
  EXPECT_EQ(macro_execution_state.command_file_mode, 0);
}

// The save-file dialog gives the target; a cancelled dialog ends the action without a message.
TEST_F(FrontEndTest, SaveOutputTakesTheFileDialogsChoice) {
  using Choice = platform::Backend::FileChoice;
  start_and_write({"r1", "r2"});
  io->file_choices = {Choice{Choice::Kind::chosen, dir_ + "chosen.txt"}};
  EXPECT_EQ(handle_menu_command(MENU_SAVE_OUTPUT), 0);
  EXPECT_EQ(read_file(dir_ + "chosen.txt"), "r1\nr2\n");
  EXPECT_EQ(io->file_dialogs, std::vector<std::string>{"Save Output"});

  io->messages.clear();
  io->file_choices = {Choice{Choice::Kind::cancelled, {}}};
  EXPECT_EQ(handle_menu_command(MENU_SAVE_HTML), 1);
  EXPECT_TRUE(io->messages.empty());
  EXPECT_TRUE(io->input.empty());

  // An unwritable target (nobody, not even root, creates files at the top of /sys): "Save failed.", and the
  // session output and the session go on.
  io->file_choices = {Choice{Choice::Kind::chosen, "/sys/kav-save-target.txt"}};
  EXPECT_EQ(handle_menu_command(MENU_SAVE_OUTPUT), 1);
  EXPECT_EQ(io->messages.back(), "Save failed.");
  platform::backend().write_output("r3");
  EXPECT_EQ(read_file(output_file()), "r1\nr2\nr3\n");
}

// Save Output, plain and as RTF, over the files in the way: a file keeps its mode, a link stays a
// link and its target gets the text, both hard links see it, /dev/null takes it; /dev/full and a
// directory fail with the kind's message box and change nothing.
TEST_F(FrontEndTest, SaveOutputKeepsWhatTheReplacedFileWas) {
  using Choice = platform::Backend::FileChoice;
  start_and_write({"r1", "r2"});
  struct Kind {
    int number;
    const char* failure;
  };
  for (Kind kind : {Kind{MENU_SAVE_OUTPUT, "Save failed."}, Kind{MENU_SAVE_RTF, "RTF save failed."}}) {
    SCOPED_TRACE(kind.failure);
    auto save = [&](const std::string& target) {
      io->messages.clear();
      io->file_choices = {Choice{Choice::Kind::chosen, target}};
      return handle_menu_command(kind.number);
    };
    auto saved_text = [&](const std::string& path) {
      std::string text = read_file(path);
      return kind.number == MENU_SAVE_OUTPUT ? text == "r1\nr2\n" : text.rfind("{\\rtf", 0) == 0;
    };
    for (mode_t mode : {mode_t{0600}, mode_t{0755}}) {
      write_file(dir_ + "mode.txt", "old\n");
      ASSERT_EQ(chmod((dir_ + "mode.txt").c_str(), mode), 0);
      EXPECT_EQ(save(dir_ + "mode.txt"), 0);
      EXPECT_TRUE(saved_text(dir_ + "mode.txt"));
      struct stat st {};
      ASSERT_EQ(stat((dir_ + "mode.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
    }
    write_file(dir_ + "real.txt", "old\n");
    fs::create_symlink("real.txt", dir_ + "link.txt");
    EXPECT_EQ(save(dir_ + "link.txt"), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ + "link.txt"));
    EXPECT_TRUE(saved_text(dir_ + "real.txt"));
    write_file(dir_ + "first.txt", "old\n");
    fs::create_hard_link(dir_ + "first.txt", dir_ + "second.txt");
    EXPECT_EQ(save(dir_ + "first.txt"), 0);
    EXPECT_TRUE(saved_text(dir_ + "second.txt"));
    EXPECT_EQ(save("/dev/null"), 0);
    EXPECT_EQ(save("/dev/full"), 1);
    EXPECT_EQ(io->messages.back(), kind.failure);
    fs::create_directory(dir_ + "dir.txt");
    EXPECT_EQ(save(dir_ + "dir.txt"), 1);
    EXPECT_EQ(io->messages.back(), kind.failure);
    EXPECT_TRUE(fs::is_empty(dir_ + "dir.txt"));
    for (const char* name : {"mode.txt", "real.txt", "link.txt", "first.txt", "second.txt", "dir.txt"})
      fs::remove(dir_ + name);
  }
  EXPECT_EQ(read_file(output_file()), "r1\nr2\n");
}

// Run Clipboard from the window runs commands only at the command prompt: inside a running
// command's question it is refused, and while its own commands run it is not at the prompt.
TEST_F(FrontEndTest, RunClipboardFromTheWindowOnlyAtTheCommandPrompt) {
  start_and_write({});
  io->clipboard = "ZZZZ\n";
  waiting_at_command_prompt() = false;
  EXPECT_FALSE(window_menu_action(MENU_RUN_CLIPBOARD));
  EXPECT_EQ(io->messages.back(),
            "A command is waiting for an answer: the clipboard runs at the command prompt.");
  EXPECT_FALSE(exists(dir_ + "kavclip"));

  waiting_at_command_prompt() = true;
  io->messages.clear();
  EXPECT_FALSE(window_menu_action(MENU_RUN_CLIPBOARD));
  EXPECT_NE(std::find(io->messages.begin(), io->messages.end(), "<1> Unknown command ZZZZ"),
            io->messages.end());
  EXPECT_TRUE(waiting_at_command_prompt());
  waiting_at_command_prompt() = false;
}

TEST_F(FrontEndTest, MenuMessageBoxes) {
  EXPECT_EQ(handle_menu_command(MENU_ABOUT), 0);
  EXPECT_EQ(io->messages.back(), "KAV for Windows");
  EXPECT_EQ(handle_menu_command(77), 1);
  EXPECT_EQ(io->messages.back(), "Command not implemented");
}

}  // namespace
}  // namespace kav
