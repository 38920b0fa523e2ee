// Printing through the print-command template: the argument vector of a template, the choice of
// the template for the printer, and what each kind of template does with the file.
#include "kernel/printing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kernel/file_units.h"
#include "kernel/substitution.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Covers the way from a print-command template to a program, the spooler, a message or a queued
// command. The first test splits templates into argument vectors without running anything. The
// others write a small print file, pick a template through the profile and the printer name, and
// send it. Scripts standing in for the programs log their arguments, so a test can compare the
// log, the message, string variable 0 and whether the file still exists. The log and the "fail"
// file are found relative to the current directory, which the fixture sets.
TEST(PrintCommandArguments, WordsAndTheFileAsOneArgument) {
  struct Case {
    const char* value;
    const char* tag;
    const char* file;
    std::vector<std::string> expected;
  };
  // Blanks part words, and double quotes join: pr"x y"z becomes the one word prx yz, and "" an
  // empty argument. The file name goes in whole, so its blanks, quotes and backquotes neither
  // split it nor mean anything. A template that starts with the tag or lacks it gives an empty
  // vector, which callers can take as an error.
  const Case cases[] = {
      {"lpr -P x &F&", "&F&", "f.kpf", {"lpr", "-P", "x", "f.kpf"}},
      {"lpr  &F&   ", "&F&", "a b;c `x` $(y) 'q\"", {"lpr", "a b;c `x` $(y) 'q\""}},
      {"pr --file=&K&.txt -n", "&K&", "a b", {"pr", "--file=a b.txt", "-n"}},
      {"\"my printer\" &F& \"-o a=b\"", "&F&", "f", {"my printer", "f", "-o a=b"}},
      {"pr\"x y\"z &F&", "&F&", "f", {"prx yz", "f"}},
      {"prog \"\" &F&", "&F&", "f", {"prog", "", "f"}},
      {"cp &F& &F&.bak", "&F&", "f", {"cp", "f", "&F&.bak"}},  // only the first tag
      {"prog \"&F&\"", "&F&", "a b", {"prog", "a b"}},
      {"lpr | &F&", "&F&", "f", {"lpr", "|", "f"}},  // no pipes: a word like any other
      {"&F& lpr", "&F&", "f", {}},                   // the tag in column 1
      {"lpr", "&F&", "f", {}},                       // no tag
      {"&K&", "&K&", "f", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(print_command_arguments(c.value, c.tag, c.file), c.expected) << c.value;
}

// Gives a test its own directory with two logging scripts, and puts bin at the front of PATH so
// that lp means the script and not the system's spooler.
class PrintingTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav-printing-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "bin");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // Stand-ins for a print program and the spooler: each records its arguments one a line and
    // fails while the file "fail" exists.
    for (const char* program : {"printer.sh", "bin/lp"}) {
      // The test for "fail" comes last because a script's exit status is that of its last command.
      // The log is written before it, so a failing run is logged too.
      std::ofstream(program) << "#!/bin/sh\n{ for a in \"$@\"; do echo \"$a\"; done; } > " << program
                             << ".log\n[ ! -e fail ]\n";
      ::chmod(program, 0755);
    }
    const char* path = std::getenv("PATH");
    // A copy is kept, since setenv on the next line may invalidate the pointer from getenv.
    path_ = path != nullptr ? path : "";
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + path_).c_str(), 1);
  }
  void TearDown() override {
    SessionTest::TearDown();
    ::setenv("PATH", path_.c_str(), 1);
    // The directory is left before it is removed.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // A print file f.kpf open on unit 31, sent with the show flag set.
  int send(std::string& message) {
    int iostat = 0;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(open_file_checked(31, "f.kpf", 3, 1, iostat), 0);
    write_record(31, " result");
    return send_print_file_to_printer(0, 31, 32, 1, message);
  }

 private:
  std::filesystem::path dir_, old_;
  std::string path_;
};

TEST_F(PrintingTest, ProgramTemplates) {
  // The printer name starts in column 5 and the template in column 14. The tag decides what
  // becomes of the file: &F& deletes it after printing, &K& keeps it.
  testing::fill_session_profile(
      {"SPR=DEFAULT  ./printer.sh -x &F&", "SPR=KEEP     ./printer.sh &K&", "PFE=         Xbye"});
  std::string message;
  EXPECT_EQ(send(message), 0);
  EXPECT_EQ(testing::read_text("printer.sh.log"), "-x\nf.kpf\n");
  EXPECT_FALSE(std::filesystem::exists("f.kpf"));  // "&F&": printed and deleted
  // The message is compared with its trailing blanks, while the line shown to the user has none.
  EXPECT_EQ(message, "File sent to printer         ");
  EXPECT_EQ(io->output.back(), "File sent to printer");
  EXPECT_EQ(get_string_variable(0), "f.kpf");
  EXPECT_FALSE(unit_is_open(31));

  session_settings.printer_name = "KEEP";
  EXPECT_EQ(send(message), 0);
  EXPECT_EQ(message, "File f.kpf printed and kept.");
  EXPECT_EQ(testing::read_text("f.kpf"), " result\n");  // the epilogue is for the default printer only
}

TEST_F(PrintingTest, AFailedPrintKeepsTheFile) {
  testing::fill_session_profile({"SPR=DEFAULT  ./printer.sh &F&", "SPR=GONE     ./no-such-program &F&",
                                 "SPR=TAG      &F& x", "PFE=         Xbye"});
  // Creates an empty file, which is enough to make the scripts exit with status 1.
  std::ofstream("fail") << "";
  std::string message;
  EXPECT_EQ(send(message), 1);
  // The epilogue is written before the program is started, so the kept file ends with it although
  // the print failed.
  EXPECT_EQ(testing::read_text("f.kpf"), " result\nbye\n");
  EXPECT_EQ(message, "File f.kpf not printed.");
  EXPECT_EQ(get_string_variable(0), "<print error>");
  EXPECT_FALSE(unit_is_open(31));

  session_settings.printer_name = "GONE";
  EXPECT_EQ(send(message), 1);
  // A program that cannot be started gives this system message besides the usual "not printed"
  // line; a program that ran and failed is told by its status.
  EXPECT_EQ(io->messages.back(), "<210> System interface error.");
  EXPECT_EQ(io->output.back(), "File f.kpf not printed.");

  // The template "&F& x" has the tag in column 1, so it yields no arguments. This ends in the tag
  // error, and the file stays.
  session_settings.printer_name = "TAG";
  EXPECT_EQ(send(message), 1);
  EXPECT_EQ(io->messages.back(), "<998> (SPR tag error) Please contact KAV Administrator");
  EXPECT_EQ(message, "<998> (SPR tag error) Please contact KAV Administrator");
  EXPECT_TRUE(std::filesystem::exists("f.kpf"));
  EXPECT_EQ(get_string_variable(0), "<print error>");
}

TEST_F(PrintingTest, MessageAndCommandTemplates) {
  testing::fill_session_profile(
      {"SPR=NONE     &N&", "SPR=NOTE     &N&Take &F& to room 2", "SPR=CMD      &E&STATUS PRINTER"});
  std::string message;
  session_settings.printer_name = "NONE";
  EXPECT_EQ(send(message), 0);
  EXPECT_EQ(message, "File f.kpf not printed (no printer).");
  session_settings.printer_name = "NOTE";
  EXPECT_EQ(send(message), 0);
  EXPECT_EQ(message, "Take f.kpf to room 2");
  EXPECT_TRUE(std::filesystem::exists("f.kpf"));
  session_settings.printer_name = "CMD";
  // The count is taken first, so the check holds whatever the queue held before.
  int queued = command_history.queued_count;
  EXPECT_EQ(send(message), 0);
  EXPECT_EQ(command_history.queued_count, queued + 1);
  EXPECT_EQ(message, "");
}

TEST_F(PrintingTest, TheSpoolerAndTheChoiceOfTemplate) {
  struct Case {
    const char* printer;
    const char* lp_arguments;  // "" when the spooler is not used
    const char* message;
  };
  // With the default printer, an entry of another name ahead of DEFAULT ends the search.
  testing::fill_session_profile(
      {"SPR=LJ4      &P&LJ4X", "SPR=BLANKPRN", "SPR=DEFAULT  &N&", "SPR=OTHER    &N&other"});
  // &P& names the spooler's destination, LJ4X. With a blank template or no entry it is the printer
  // name cut to four characters: NOWHERE becomes NOWH.
  const Case cases[] = {
      {"", "--\nf.kpf\n", "File sent to printer."},
      {"LJ4", "-d\nLJ4X\n--\nf.kpf\n", "File sent to printer."},
      {"BLANKPRN", "-d\nBLAN\n--\nf.kpf\n", "File sent to printer."},
      {"OTHER", "", "other"},
      {"NOWHERE", "-d\nNOWH\n--\nf.kpf\n", "File sent to printer."},  // no entry: the spooler
  };
  for (const Case& c : cases) {
    // Without this, a case that does not use the spooler would read the log of the case before it.
    std::filesystem::remove("bin/lp.log");
    session_settings.printer_name = c.printer;
    std::string message;
    EXPECT_EQ(send(message), 0) << c.printer;
    EXPECT_EQ(message, c.message) << c.printer;
    EXPECT_EQ(testing::read_text("bin/lp.log"), c.lp_arguments) << c.printer;
    // The file stays after spooling, unlike after a program template with &F&.
    EXPECT_TRUE(std::filesystem::exists("f.kpf")) << c.printer;
  }
  std::ofstream("fail") << "";
  session_settings.printer_name = "LJ4";
  std::string message;
  EXPECT_EQ(send(message), 1);
  EXPECT_EQ(message, "File f.kpf not printed.");
}

TEST_F(PrintingTest, SpoolerNamesTheFileAfterItsOptions) {
  std::ofstream("-x.kpf") << "x\n";
  // The blank printer name gives no -d. The -- ends the options, so lp takes -x.kpf as a file and
  // not as an option.
  EXPECT_EQ(print_hook(0, 31, "-x.kpf", "    "), 0);
  EXPECT_EQ(testing::read_text("bin/lp.log"), "--\n-x.kpf\n");
}

}  // namespace
}  // namespace kav
