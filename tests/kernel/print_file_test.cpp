// The print file service: default names, prologue and epilogue, keeping under a new name and the
// copy of the command image.
#include "kernel/print_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kernel/file_units.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Runs the print file routines against real files in a scratch directory that is made the current
// one, so relative names such as pf.txt land there. A test fills shared session state (profile
// entries, option table, settings, switches or paths), writes lines to a unit and calls a routine.
// It then compares the text on disk, the changed state and what io recorded as prompts, output and
// messages. ImageCopyTest builds on the same directory and adds an open print file and an image on
// a scratch unit, from which the lines are copied.
class PrintFileTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's directory;
    // within one process the name repeats from test to test, so TearDown has to empty it.
    dir_ = std::filesystem::temp_directory_path() / ("kav-print-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const char* clock = std::getenv("KAV_TEST_CLOCK");
    // The value is copied because the pointer from getenv may not outlive the setenv calls of the
    // tests. An empty clock_ stands for "was not set".
    clock_ = clock != nullptr ? clock : "";
  }
  void TearDown() override {
    SessionTest::TearDown();
    if (clock_.empty())
      ::unsetenv("KAV_TEST_CLOCK");
    else
      ::setenv("KAV_TEST_CLOCK", clock_.c_str(), 1);
    // The working directory is left before it is deleted; otherwise the process would stay in a
    // directory that no longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // A file of the lines on unit (formatted, written from the start).
  static void open_with(int unit, const std::string& name, std::initializer_list<const char*> lines) {
    int iostat = 0;
    // A failing ASSERT returns from this helper only, not from the test that called it. It also
    // needs a function returning void.
    ASSERT_EQ(open_file_checked(unit, name, 3, 1, iostat), 0);
    for (const char* l : lines) write_record(unit, l);
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_;
  std::string clock_;
};

TEST_F(PrintFileTest, DefaultNameTakesTheNextFreeSecond) {
  struct Case {
    const char* clock;
    std::vector<const char*> taken;
    const char* expected;
  };
  // The name is K, the last digit of the hour, then minutes and seconds: 14:05:09 gives K40509. A
  // taken name moves on by a second with clock carries, so with K40559 and K40600 taken the result
  // is K40601.
  const Case cases[] = {
      {"2026-01-02 14:05:09", {}, "K40509.kpf"},
      {"2026-01-02 04:05:09", {}, "K40509.kpf"},  // one digit of the hour: every ten hours alike
      {"2026-01-02 14:05:09", {"K40509.kpf"}, "K40510.kpf"},
      {"2026-01-02 14:05:59", {"K40559.kpf", "K40600.kpf"}, "K40601.kpf"},
      {"2026-01-02 19:59:59", {"K95959.kpf"}, "K00000.kpf"},  // the cycle wraps
  };
  for (const Case& c : cases) {
    ::setenv("KAV_TEST_CLOCK", c.clock, 1);
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // name is asked for.
    for (const char* t : c.taken) std::ofstream(t) << "x\n";
    EXPECT_EQ(default_print_file_name(), c.expected) << c.clock;
    // Cases share names: K40509.kpf left behind here would change the result of another case with
    // the same clock.
    for (const char* t : c.taken) std::filesystem::remove(t);
  }
  // A directory of that name counts as taken; the OUT area is joined on.
  ::setenv("KAV_TEST_CLOCK", "2026-01-02 14:05:09", 1);
  // The directory lies in the current directory, so it blocks K40509 there but not under out/,
  // where the same second is free again.
  std::filesystem::create_directory("K40509.kpf");
  EXPECT_EQ(default_print_file_name(), "K40510.kpf");
  environment_paths.paths[AREA_OUT] = "out/";
  EXPECT_EQ(default_print_file_name(), "out/K40509.kpf");
}

TEST_F(PrintFileTest, FrameTextFromColumn15ForThePrinter) {
  // An entry has its key in columns 1 to 4, the printer from column 5 and the text from column 15,
  // after the X in column 14. An entry with a blank printer serves the session without a printer
  // name, and LJ gets its own; trailing blanks of "plain  " are not written.
  testing::fill_session_profile({"PFP=LJ       Xfor LJ", "PFP=         Xplain  ", "PFE=         X"});
  open_with(31, "pf.txt", {"first"});
  EXPECT_EQ(write_print_file_frame("PFP=", 31, 32), 0);
  session_settings.printer_name = "LJ";
  EXPECT_EQ(write_print_file_frame("PFP=", 31, 32), 0);
  session_settings.printer_name = "";
  EXPECT_EQ(write_print_file_frame("PFE=", 31, 32), 0);  // an empty text is one blank
  session_settings.printer_name = "OTHER";
  EXPECT_EQ(write_print_file_frame("PFE=", 31, 32), 0);  // no entry: nothing
  close_unit(31);
  // The four calls add three lines: the plain text, the LJ text and one blank. The call for OTHER
  // adds none, yet returns 0 like the rest.
  EXPECT_EQ(testing::read_text("pf.txt"), "first\nplain\nfor LJ\n \n");
}

TEST_F(PrintFileTest, FrameAfterTheLastLineOfAnEndedFile) {
  // QUIT ends the print file (end mark, rewind) before the epilogue: it must not overwrite.
  testing::fill_session_profile({"PFE=         Xthe end"});
  open_with(31, "pf.txt", {"line 1", "line 2"});
  end_file(31);
  EXPECT_EQ(write_print_file_frame("PFE=", 31, 32), 0);
  close_unit(31);
  EXPECT_EQ(testing::read_text("pf.txt"), "line 1\nline 2\nthe end\n");
}

TEST_F(PrintFileTest, FrameFileLines) {
  std::string long_line(10000, 'y');
  std::ofstream("pro.txt") << "one  \r\n$$D shown "
                           << "\n\n"
                           << long_line << "\n$$S touch never\nlast\n";
  // An entry text starting with @ names a file whose lines become the frame.
  testing::fill_session_profile({"PFP=         @pro.txt", "PFE=         @missing.txt"});
  open_with(31, "pf.txt", {});
  io->askable = false;  // the "$$S" line of a file outside the installation's areas is skipped
  EXPECT_EQ(write_print_file_frame("PFP=", 31, 32), 0);
  EXPECT_EQ(write_print_file_frame("PFE=", 31, 32), 0);
  close_unit(31);
  // The CR and trailing blanks of "one" are gone, an empty line becomes one blank, and the line of
  // 10000 characters is cut to 80 without its rest running on. The two $$ lines are acted on, not
  // copied.
  EXPECT_EQ(testing::read_text("pf.txt"), "one\n \n" + long_line.substr(0, 80) + "\nlast\n");
  EXPECT_FALSE(std::filesystem::exists("never"));
  // An ASSERT, because the next lines index the first two outputs.
  ASSERT_GE(io->output.size(), 2u);
  EXPECT_EQ(io->output[0], " shown");
  EXPECT_EQ(io->output[1].rfind(">>> Command from ", 0), 0u) << io->output[1];
  // The front() after << is evaluated only when the expectation fails, that is when there is a
  // message to show.
  EXPECT_TRUE(io->messages.empty()) << io->messages.front();  // the missing epilogue file is silent
  EXPECT_FALSE(unit_is_open(32));
}

TEST_F(PrintFileTest, FrameCommandOfAnInstallationFileRuns) {
  std::filesystem::create_directory("kav");
  std::ofstream("kav/pro.txt") << "$$S touch ran\nkept\n";
  // The area is an absolute path while the profile names the file relative to the current
  // directory; the command runs, so the two forms have to be matched as the same place.
  environment_paths.paths[AREA_KAV] = (dir_ / "kav").string() + "/";
  testing::fill_session_profile({"PFP=         @kav/pro.txt"});
  open_with(31, "pf.txt", {});
  EXPECT_EQ(write_print_file_frame("PFP=", 31, 32), 0);
  close_unit(31);
  // The command's "ran" appears in the scratch directory because the command runs in the current
  // directory.
  EXPECT_TRUE(std::filesystem::exists("ran"));
  EXPECT_EQ(testing::read_text("pf.txt"), "kept\n");
}

TEST_F(PrintFileTest, RenameUnderTheQuotedName) {
  open_with(31, "old.kpf", {"text"});
  option_table.quoted_text = "new.kpf";
  // The length goes with the text and is set by hand: "new.kpf" has 7 characters.
  option_table.quoted_length = 7;
  std::string name, message;
  EXPECT_EQ(rename_print_file(31, name, message), 0);
  EXPECT_EQ(name, "new.kpf");
  EXPECT_EQ(message, "Print file kept as file new.kpf");
  EXPECT_FALSE(unit_is_open(31));
  EXPECT_FALSE(std::filesystem::exists("old.kpf"));
  EXPECT_EQ(testing::read_text("new.kpf"), "text\n");
}

TEST_F(PrintFileTest, RenameKeepsAnExistingFileWhenNobodyIsAsked) {
  std::ofstream("taken.kpf") << "precious\n";
  open_with(31, "old.kpf", {"text"});
  option_table.quoted_text = "taken.kpf";
  option_table.quoted_length = 9;
  session_settings.screen[SCR_INTERACTION] = 2;
  std::string name, message;
  rename_print_file(31, name, message);
  // The name handed back is the one the file still has, not the one wished for, and both files
  // keep their text.
  EXPECT_EQ(name, "old.kpf");
  EXPECT_EQ(testing::read_text("taken.kpf"), "precious\n");
  EXPECT_EQ(testing::read_text("old.kpf"), "text\n");
  EXPECT_EQ(io->output.back(), "File already exists.");
}

TEST_F(PrintFileTest, RenameAsksForTheName) {
  std::ofstream("taken.kpf") << "precious\n";
  open_with(31, "old.kpf", {"text"});
  // "?" shows the help, No to replacing asks again, a directory cannot be renamed over, and Yes
  // replaces the file by the renamed one.
  std::filesystem::create_directory("adir");
  io->input = {"?", "taken.kpf", "adir", "taken.kpf"};
  // The two answers belong to the two times taken.kpf is typed: No the first time, Yes the second.
  // The directory uses up no answer, or the last question would have none left.
  io->answers = {platform::Answer::no, platform::Answer::yes};
  std::string name, message;
  rename_print_file(31, name, message);
  EXPECT_EQ(name, "taken.kpf");
  EXPECT_EQ(testing::read_text("taken.kpf"), "text\n");
  EXPECT_FALSE(std::filesystem::exists("old.kpf"));
  EXPECT_NE(std::find(io->output.begin(), io->output.end(), "Cannot rename. Type ? for help."),
            io->output.end());
  EXPECT_NE(std::find(io->output.begin(), io->output.end(), " Enter a new name for the print file."),
            io->output.end());
  // An empty answer keeps the name.
  open_with(31, "again.kpf", {"x"});
  io->input = {""};
  rename_print_file(31, name, message);
  // The variable still held "taken.kpf" from the call before, so the kept name is written to it
  // even when nothing is renamed.
  EXPECT_EQ(name, "again.kpf");
  EXPECT_EQ(io->prompts.back(), "Name for print file [again.kpf]* ?:");
}

class ImageCopyTest : public PrintFileTest {
 protected:
  void SetUp() override {
    // The base comes first: it changes the directory, so that pf.kpf is created in the scratch
    // directory and removed with it.
    PrintFileTest::SetUp();
    int iostat = 0;
    ASSERT_EQ(open_file_checked(file_units[UE_PRINT_FILE], "pf.kpf", 1, 1, iostat), 0);
    ASSERT_EQ(open_file_checked(file_units[UE_IMAGE_SCRATCH], "", 4, 1, iostat), 0);
    session_switches.print_file_open = 1;
    session_switches.print_file_active() = 1;
    // Output goes to the scratch unit, not straight to the print file; the copy is what brings it
    // over.
    session_switches.print_output_unit = file_units[UE_IMAGE_SCRATCH];
  }
  // The image holds these lines, ended and rewound as the command loop leaves it.
  static void image(std::initializer_list<const char*> lines) {
    int unit = file_units[UE_IMAGE_SCRATCH];
    for (const char* l : lines) write_record(unit, l);
    end_file(unit);
  }
  std::string print_file() {
    // Closing ends the use of the print file, so this is called once, after the last copy.
    close_unit(file_units[UE_PRINT_FILE]);
    return testing::read_text("pf.kpf");
  }
};

TEST_F(ImageCopyTest, CopiesTrimmedLinesAndRewinds) {
  // The line is 204 characters long: a blank, 200 letters and three blanks. The leading blank
  // stays, the trailing ones go, and nothing is cut at 80 as in a frame file.
  std::string wide(" " + std::string(200, 'w') + "   ");
  image({" a  ", "", wide.c_str()});
  EXPECT_EQ(copy_image_to_print_file(0), 0);
  EXPECT_EQ(copy_image_to_print_file(0), 0);  // rewound: the same image again
  std::string once = " a\n \n " + std::string(200, 'w') + "\n";
  EXPECT_EQ(print_file(), once + once);
}

TEST_F(ImageCopyTest, QueryAnswers) {
  struct Case {
    char letter;
    bool askable;
    std::vector<platform::Answer> answers;
    bool copied;
  };
  // Where someone can be asked, the answer decides and the letter does not: N with yes is copied,
  // Y with no is not. Help leads to a second question, and cancel counts as no.
  const Case cases[] = {
      {'Y', false, {}, true},  // nobody to ask: the default answer
      {'N', false, {}, false},
      {'N', true, {platform::Answer::yes}, true},
      {'Y', true, {platform::Answer::no}, false},
      {'Y', true, {platform::Answer::help, platform::Answer::yes}, true},
      {'Y', true, {platform::Answer::cancel}, false},
  };
  // The print file stays open over the cases, so its text adds up: three of the six cases copy,
  // giving three lines.
  std::string expected;
  for (const Case& c : cases) {
    // A refused image must not linger: if this one were added behind it, the next copy would bring
    // two lines instead of one.
    image({" out"});
    session_settings.print_query_letter = c.letter;
    io->askable = c.askable;
    io->answers.assign(c.answers.begin(), c.answers.end());
    // Declining is no error; the status is 0 whether or not the image was copied.
    EXPECT_EQ(copy_image_to_print_file(1), 0);
    if (c.copied) expected += " out\n";
  }
  EXPECT_EQ(print_file(), expected);
  EXPECT_EQ(io->prompts.back(), "PRINT image");
}

TEST_F(ImageCopyTest, WriteErrorNamesThePrintFile) {
  image({" out"});
  // SetUp left the unit open for writing, so it is closed before it is opened again on the same
  // file.
  close_unit(file_units[UE_PRINT_FILE]);
  int iostat = 0;
  ASSERT_EQ(open_file_checked(file_units[UE_PRINT_FILE], "pf.kpf", 5, 1, iostat), 0);  // read-only
  EXPECT_EQ(copy_image_to_print_file(0), 1);
  EXPECT_EQ(io->messages.back(), "<37> Error on Print file");
}

TEST_F(PrintFileTest, ResetFlagsBringsTheOutDestinationBack) {
  session_switches.print_file_open = 1;
  session_switches.print_file_active() = 1;
  session_settings.out_channel = 3;
  session_settings.out_width = 132;
  reset_print_file_flags();
  EXPECT_EQ(session_switches.print_file_open, 0);
  EXPECT_EQ(session_switches.print_file_active(), 0);
  EXPECT_EQ(session_settings.out_channel, 1);
  // The width of 132 went with channel 3; back on channel 1 the width is that of the screen.
  EXPECT_EQ(session_settings.out_width, session_settings.screen[SCR_WIDTH]);
  // Channel 11 is left as it is by a reset; the print file flags are already 0 at this point.
  session_settings.out_channel = 11;
  reset_print_file_flags();
  EXPECT_EQ(session_settings.out_channel, 11);
}

}  // namespace
}  // namespace kav
