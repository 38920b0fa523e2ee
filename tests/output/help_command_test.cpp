// HELP: the menu choice and its matching rule, the walk through the menus with direct selection
// by the command line's keywords, the syntax pages of ?HELP, the help of the statements, and the
// mini manual into the print file.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "output/help.h"
#include "output/help_fixture.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/option_table.h"

namespace kav {
namespace {

using testing::parse_command;

using testing::Lines;

constexpr std::array<std::string_view, 16> TOPIC_KEYS{"SYN", "PR", "COM", "SYM", "SYS", "CL", "HE",  "ST",
                                                      "SO",  "SP", "N",   "D",   "G",   "B",  "CON", "L"};

class HelpCommandTest : public testing::HelpTest {
 protected:
  // HELP with the rest of the line, the answers typed to its prompts.
  int help(std::string_view rest, Lines answers) {
    parse_command("HELP " + std::string(rest));
    io->input.assign(answers.begin(), answers.end());
    io->output.clear();
    io->messages.clear();
    io->prompts.clear();
    return cmd_help(0);
  }
  int prompts_with(std::string_view prompt) const {
    int n = 0;
    for (const std::string& p : io->prompts)
      if (p == prompt) ++n;
    return n;
  }
};

TEST_F(HelpCommandTest, AnswersMatchTheFirstKeyTheyBeginWith) {
  struct Case {
    std::string answer;
    int status;
    int choice;
  };
  const Case cases[] = {
      {"SYSTEM", 0, 5},        // SYS, not SYN
      {"CONCEPTS", 0, 15},     // CON, not COM
      {"HELP", 0, 7},          // HE
      {"LAST_MINUTE", 0, 16},  // L
      {"syn", 0, 1},           // upper-cased
      {"S", 0, 0},             // no key is just "S"
      {"", 0, -1},
      {"  SYN", 0, -1},  // a blank first character
      {"//", 1, 0},
  };
  for (const Case& c : cases) {
    io->input = {c.answer};
    io->output.clear();
    int choice = 99;
    EXPECT_EQ(pick_help_item("*Help for?:", TOPIC_KEYS, choice), c.status) << c.answer;
    if (c.status == 0) {
      EXPECT_EQ(choice, c.choice) << c.answer;
    }
    EXPECT_EQ(count_output("No such item. Select..."), c.status == 0 && c.choice == 0 ? 1 : 0) << c.answer;
  }
}

TEST_F(HelpCommandTest, PlainHelpShowsTheTopicMenu) {
  EXPECT_EQ(help("", {""}), 0);
  EXPECT_EQ(output(), (Lines{"", " Topics available:", "  Commands  Printfile   System_specific  Status_Line",
                             "  Syntax    Concepts    Symbols          Specify     CL_editor",
                             "  Help      GeneralInfo News             Last_Minute",
                             "  SOS (I'am lost)       Beginning        DataEntry"}));
  EXPECT_EQ(io->prompts, Lines{"Help for?:"});
  ASSERT_GE(io->status.size(), 1u);
  EXPECT_EQ(io->status.front(), "HELP: Type // to exit. <return> to exit sub-topic");
  EXPECT_EQ(io->status.back().substr(0, 3), "WA:");  // the status line comes back at the end
}

TEST_F(HelpCommandTest, KeywordsOfTheLineSelectDirectly) {
  // HELP SYSTEM: the system hint, then the topic menu.
  EXPECT_EQ(help("SYSTEM", {""}), 0);
  EXPECT_EQ(count_output(" Use $ prefix to execute a DOS command."), 1);
  EXPECT_EQ(count_output(" General command syntax:"), 0);
  EXPECT_EQ(count_output(" Topics available:"), 1);

  // A word that matches no key: only the menu.
  EXPECT_EQ(help("XYZ", {""}), 0);
  EXPECT_EQ(count_output(" Topics available:"), 1);
  EXPECT_EQ(output().size(), 6u);

  // The keywords select again each time the sub-menu is entered.
  EXPECT_EQ(help("COMMANDS SELECTION", {"", "COM", "", ""}), 0);
  EXPECT_EQ(count_output(" Selection commands:"), 2);
  EXPECT_EQ(count_output(" Groups of commands:"), 2);
  EXPECT_EQ(prompts_with("Select from list:"), 2);
  EXPECT_EQ(prompts_with("Help for?:"), 2);
}

TEST_F(HelpCommandTest, EmptyAnswersClimbAndTheCancelSignalLeaves) {
  // Topic menu -> commands -> analysis -> exploration text, then back up one level at a time.
  EXPECT_EQ(help("", {"COM", "AN", "E", "", "", ""}), 0);
  EXPECT_EQ(count_output(" Exploration commands:"), 1);
  EXPECT_EQ(prompts_with("Select from list:"), 4);  // two in analysis, two in commands
  EXPECT_EQ(prompts_with("Help for?:"), 2);
  EXPECT_TRUE(io->input.empty());

  // "//" three levels down ends HELP at once.
  EXPECT_EQ(help("", {"COM", "EX", "//", "never read"}), 0);
  ASSERT_EQ(io->input.size(), 1u);
  EXPECT_EQ(io->input.front(), "never read");
  EXPECT_EQ(count_output(" Topics available:"), 1);

  // An answer that matches nothing shows the same menu again.
  EXPECT_EQ(help("", {"XYZ", ""}), 0);
  EXPECT_EQ(count_output("No such item. Select..."), 1);
  EXPECT_EQ(count_output(" Topics available:"), 2);
}

TEST_F(HelpCommandTest, SyntaxTopicHasItsOwnPrompt) {
  EXPECT_EQ(help("SYNTAX", {"O", "V", "Q", "", ""}), 0);
  EXPECT_EQ(count_output(" General command syntax:"), 1);
  EXPECT_EQ(count_output(" Four types of options"), 1);
  EXPECT_EQ(count_output(" Variable lists (vlist)"), 1);
  EXPECT_EQ(count_output("No such item. Select..."), 1);
  EXPECT_EQ(prompts_with(" More on O(ptions) and V(lists):"), 4);
}

TEST_F(HelpCommandTest, StatusLineTopicFollowsTheStatusBar) {
  EXPECT_EQ(help("STATUS", {""}), 0);
  EXPECT_EQ(count_output(" Status line:"), 1);
  session_settings.screen[SCR_STATUS_BAR] = 0;  // SET SCREEN DUMB
  EXPECT_EQ(help("STATUS", {""}), 0);
  EXPECT_EQ(count_output(" Status line:"), 0);
  EXPECT_EQ(count_output("Status line not implemented on this system"), 1);
}

TEST_F(HelpCommandTest, LastMinuteShowsTheDocumentWhenThereIsOne) {
  EXPECT_EQ(help("LAST_MINUTE", {""}), 0);
  EXPECT_EQ(output().size(), 6u);  // no document: the menu alone
  write_file("lastmin", " Last minute news.\n");
  EXPECT_EQ(help("LAST_MINUTE", {""}), 0);
  EXPECT_EQ(output()[0], " Last minute news.");
}

TEST_F(HelpCommandTest, SyntaxPagesOfQuestionMarkHelp) {
  session_switches.help_request() = 1;
  EXPECT_EQ(help("", {"", ""}), 1);
  EXPECT_EQ(count_output(" HELP              Enters HELP and displays help menu."), 1);
  EXPECT_EQ(count_output(" (HELP continued)"), 1);
  EXPECT_EQ(count_output(" HELP: (Advanced options)"), 1);
  EXPECT_EQ(output().back(), "");
  EXPECT_EQ(prompts_with("Press <return> to continue:"), 2);

  // Cancelled at the first pause: the rest is not shown, and that is no failure.
  EXPECT_EQ(help("", {"//"}), 0);
  EXPECT_EQ(count_output(" (HELP continued)"), 0);
}

TEST_F(HelpCommandTest, StatementsShowTheirSyntax) {
  struct Case {
    int code;
    std::string_view title;
  };
  const Case cases[] = {{1301, " Expression syntax:"},  {1303, " Expression syntax:"},
                        {1304, " Expression syntax:"},  {1305, " Expression syntax:"},
                        {1302, " Selection commands:"}, {1306, " Selection commands:"},
                        {1312, " Selection commands:"}};
  for (const Case& c : cases) {
    // The statement's own options are never parsed: a quoted string left by another command
    // must not turn the help into a document display.
    parse_command("HELP \"contents\" RESVARS ERROR");
    session_switches.help_request() = 1;
    io->output.clear();
    EXPECT_EQ(cmd_help(c.code), 0) << c.code;
    ASSERT_FALSE(output().empty());
    EXPECT_EQ(output()[0], c.title) << c.code;
  }
  special_characters.chars.at(1) = '%';
  special_characters.chars.at(2) = '|';
  io->output.clear();
  cmd_help(1303);
  EXPECT_EQ(count_output("   LET target = expression [| options]"), 1);
  EXPECT_EQ(count_output("   LET %4 = LOG(%1)         stores the logarithms of variable 1"), 1);
}

TEST_F(HelpCommandTest, OtherFormsGoToTheirServices) {
  write_file("glo/resvars.glo", ".DEFINE BOXPLOT\n boxplot results\n.DEFINE XTAB\n xtab results\n");
  write_file("glo/errors.glo", ".ERROR 1 Unknown\n");
  write_file("contents", " The contents.\n");
  command_line.previous_help_word = "BOXP";
  EXPECT_EQ(help("RESVARS", {}), 0);
  EXPECT_EQ(output(), Lines{" boxplot results"});
  EXPECT_EQ(help("RESVAR XTAB", {}), 0);
  EXPECT_EQ(output(), Lines{" xtab results"});
  EXPECT_EQ(help("ERRORS E=1", {}), 0);
  EXPECT_EQ(output(), (Lines{"Error <1> Unknown", ""}));
  EXPECT_EQ(help("E=1", {}), 0);
  EXPECT_EQ(output(), (Lines{"Error <1> Unknown", ""}));
  EXPECT_EQ(help("\":\"", {}), 0);
  EXPECT_EQ(output(), Lines{" The contents."});
  // Every form leaves the options cleared.
  EXPECT_EQ(option_table.quoted_count, 0);
  EXPECT_TRUE(option_table.keywords[1].is_blank());
}

class MiniManualTest : public HelpCommandTest {
 protected:
  void SetUp() override {
    HelpCommandTest::SetUp();
    print_path_ = (area_ / "print.kpf").string();
  }
  // A print file open on the print-file unit, in ALL mode.
  void open_print_file() {
    ASSERT_EQ(open_unit(file_units[UE_PRINT_FILE], print_path_, OpenMode::write_new), 0);
    session_switches.print_file_open = 1;
    session_switches.print_file_active() = 1;
    session_switches.print_output_unit = file_units[UE_PRINT_FILE];
  }
  Lines print_file() {
    close_unit(file_units[UE_PRINT_FILE]);
    Lines lines;
    std::ifstream in(print_path_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::string print_path_;
};

TEST_F(MiniManualTest, RefusedWithoutAnActivePrintFile) {
  EXPECT_EQ(help("&MINI_MANUAL", {""}), 1);
  EXPECT_TRUE(message_written("<25> No print file active. Required for HELP &MINI_MANUAL."));
  EXPECT_TRUE(io->prompts.empty());
}

TEST_F(MiniManualTest, TheTextsGoToThePrintFileAndThenTheMenuComes) {
  open_print_file();
  special_characters.chars.at(1) = '%';
  EXPECT_EQ(help("&MINI_MANUAL", {""}), 0);
  EXPECT_EQ(io->prompts, Lines{"Help for?:"});
  Lines pf = print_file();
  ASSERT_GT(pf.size(), 4u);
  EXPECT_EQ(pf[0], "        KAV mini manual");
  EXPECT_EQ(pf[1], "        ***************");
  EXPECT_EQ(pf[4], "        General information:");
  auto at = [&](std::string_view line) {
    for (std::size_t k = 0; k < pf.size(); ++k)
      if (pf[k] == line) return static_cast<int>(k);
    return -1;
  };
  // The sections in order, each under its heading.
  int last = 0;
  for (std::string_view title : {"Syntax of KAV commands", "How to specify", "KAV commands", "Concepts"}) {
    int k = at(" " + std::string(title));
    ASSERT_GT(k, last) << title;
    EXPECT_EQ(pf[static_cast<std::size_t>(k - 1)], " ");
    EXPECT_EQ(pf[static_cast<std::size_t>(k + 1)], " " + std::string(title.size(), '*'));
    EXPECT_EQ(pf[static_cast<std::size_t>(k + 2)], " ");
    last = k;
  }
  EXPECT_GT(at("  KAV News"), at(" Concepts"));
  // The current syntax characters, no placeholders; every line behind one blank column.
  int references = 0;
  for (const std::string& line : pf) {
    EXPECT_EQ(line.substr(0, 1), " ");
    EXPECT_EQ(line.find("{#}"), std::string::npos) << line;
    if (line.find("%AGE") != std::string::npos) ++references;
  }
  EXPECT_GT(references, 0);
}

TEST_F(MiniManualTest, AWriteErrorStopsTheManualAsAFailure) {
  session_switches.print_file_active() = 1;
  session_switches.print_output_unit = 77;  // no file behind it
  EXPECT_EQ(help("&MINI_MANUAL", {""}), 1);
  EXPECT_TRUE(message_written("<37> Error on (print file)"));
  EXPECT_TRUE(message_written("<37> Mini manual not completely printed."));
  EXPECT_TRUE(io->prompts.empty());
}

}  // namespace
}  // namespace kav
