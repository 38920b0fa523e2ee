// The texts of HELP as data: each within one screen, its title line as the menus promise it,
// and the syntax characters named by placeholders wherever the examples use them.
#include "output/help_topics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/help_display.h"
#include "records/session_records.h"

namespace kav {
namespace {

// Checks the built-in help texts against the screen size, against fixed titles and menus, and for
// the use of placeholders. help_topic_text gives the raw lines of a topic, and
// fill_special_characters turns them into what the user sees by putting in the characters now held
// in the global special_characters. Tests that depend on filled text therefore set that global
// first, and those that change it put the defaults back at the end. Sizes are measured on filled
// lines, while titles and placeholder counts are taken from raw ones.
constexpr std::size_t SCREEN_TEXT_LINES = 22;  // a screen of 24 lines less the prompt and a spare
constexpr std::size_t SCREEN_TEXT_WIDTH = 78;

// Counts matches that do not overlap, as each search starts just after the last match: for
// "{#}{#}" and "{#}" it finds 0 and 3, then nothing from 6 on, and returns 2. The text searched
// for must not be empty, or the position would never advance.
int count(std::string_view text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// Works on the raw lines, where the placeholders still stand, and line by line, so a match cannot
// run across a line end.
int count_in(HelpTopic topic, std::string_view what) {
  int n = 0;
  for (std::string_view line : help_topic_text(topic)) n += count(line, what);
  return n;
}

TEST(HelpTopics, EachFitsOneScreen) {
  special_characters = SpecialCharacters{};
  for (HelpTopic topic : all_help_topics()) {
    auto lines = help_topic_text(topic);
    EXPECT_FALSE(lines.empty()) << static_cast<int>(topic);
    EXPECT_LE(lines.size(), SCREEN_TEXT_LINES) << static_cast<int>(topic);
    for (std::string_view line : lines) {
      // The width counts after filling: "{#}" takes three characters in the raw line but one on
      // the screen with the default characters.
      std::string shown = fill_special_characters(line);
      EXPECT_LE(shown.size(), SCREEN_TEXT_WIDTH) << shown;
      // The empty test comes first because back() needs at least one character; blank lines are
      // allowed.
      EXPECT_TRUE(shown.empty() || shown.back() != ' ') << "trailing blank in: " << shown;
    }
  }
  // The one topic that shows two texts together fits as well.
  EXPECT_LE(help_topic_text(HelpTopic::metasymbols).size() + help_topic_text(HelpTopic::abbreviations).size(),
            SCREEN_TEXT_LINES);
}

TEST(HelpTopics, TitleLines) {
  struct Case {
    HelpTopic topic;
    std::size_t line;
    std::string_view title;
  };
  // Line numbers count from 0 and the text must match exactly, leading blanks included. The title
  // of online_assistance is at 1 because an empty line comes first, and news is listed twice, for
  // its title and for a line further down.
  const Case cases[] = {
      {HelpTopic::general_syntax, 0, " General command syntax:"},
      {HelpTopic::syntax_options, 0, " Four types of options"},
      {HelpTopic::syntax_vlists, 0, " Variable lists (vlist)"},
      {HelpTopic::print_file, 0, " PRINT File (PF): keeps track of results"},
      {HelpTopic::metasymbols, 0, " Notation used to describe syntax (metasymbols):"},
      {HelpTopic::abbreviations, 0, " Common abbreviations:"},
      {HelpTopic::line_editor, 0, " Command Line Edit commands:  :<c>   or :<n><c>"},
      {HelpTopic::online_assistance, 0, ""},
      {HelpTopic::online_assistance, 1, " On line assistance (syntactical information)"},
      {HelpTopic::status_line, 0, " Status line:"},
      {HelpTopic::trouble, 0, " You are in trouble?"},
      {HelpTopic::news, 0, " KAV News"},
      {HelpTopic::data_entry, 0, " Want to enter your own data for starting with KAV?"},
      {HelpTopic::general_information, 0, "       General information:"},
      {HelpTopic::beginning, 0, " Getting started: explore KAV"},
      {HelpTopic::input_output, 0, " Input output commands"},
      {HelpTopic::selection, 0, " Selection commands:"},
      {HelpTopic::dimensional, 0, " Dimensional analysis"},
      {HelpTopic::cluster, 0, " Cluster analysis"},
      {HelpTopic::general_utility, 0, " General utility commands (miscellaneous)"},
      {HelpTopic::macros, 0, " Macros and letter variables:"},
      {HelpTopic::documents, 0, " Document related commands:"},
      {HelpTopic::expression_commands, 0, " Commands using expressions:"},
      {HelpTopic::expression_functions, 0, " Built-in functions (expressions):"},
      {HelpTopic::expression_elements, 0, " The following elements may be part of an expression:"},
      {HelpTopic::expression_syntax, 0, " Expression syntax:"},
      {HelpTopic::expression_options, 0, " <control> options used to control expressions and macros"},
      {HelpTopic::expression_constants, 0, " $Constants: may be part of any expression, including simple"},
      {HelpTopic::specify_casids, 0, " Specify cases (CASIDS)"},
      {HelpTopic::specify_labels, 0, " Specify labels and descriptors"},
      {HelpTopic::specify_variables, 0, " Specify variables (variable lists)"},
      {HelpTopic::specify_data, 0, " Specify data (simple expressions)"},
      {HelpTopic::specify_formats, 0, "Specify formats"},
      {HelpTopic::concept_work_area, 0, " Work area (WA). The KAV data matrix."},
      {HelpTopic::concept_casid, 0, " CASID Case identifiers"},
      {HelpTopic::concept_c1, 0, " C1 (Configuration 1)"},
      {HelpTopic::concept_c2, 0, " C2 (Configuration 2)"},
      {HelpTopic::concept_gvar, 0, " GVAR (grouping variable)"},
      {HelpTopic::concept_matrix, 0, " MATRIX"},
      {HelpTopic::concept_introduction, 0, " Introduction"},
      {HelpTopic::concept_overview, 0, " Overview of KAV Data Structure"},
      {HelpTopic::concept_ties, 0, " Ties: variable groups (bundles, predefined lists)"},
      {HelpTopic::concept_labels, 0, " LABELS: Each variable has a variable label (name)."},
      {HelpTopic::concept_descriptor, 0, " DESCRIPTOR: A descriptor (48 characters) describes a variable."},
      {HelpTopic::news, 7, " Check LAST_MINUTE for last minute informations"},
  };
  for (const Case& c : cases) {
    auto lines = help_topic_text(c.topic);
    ASSERT_GT(lines.size(), c.line) << c.title;
    EXPECT_EQ(lines[c.line], c.title);
  }
}

TEST(HelpTopics, MenuTexts) {
  using Lines = std::vector<std::string_view>;
  // Puts the lines of a topic into a vector so that a whole menu is compared at once, its number
  // of lines and its empty first or last lines included.
  auto lines = [](HelpTopic t) {
    auto s = help_topic_text(t);
    return Lines(s.begin(), s.end());
  };
  EXPECT_EQ(lines(HelpTopic::topic_menu),
            (Lines{"", " Topics available:", "  Commands  Printfile   System_specific  Status_Line",
                   "  Syntax    Concepts    Symbols          Specify     CL_editor",
                   "  Help      GeneralInfo News             Last_Minute",
                   "  SOS (I'am lost)       Beginning        DataEntry"}));
  EXPECT_EQ(lines(HelpTopic::commands_menu),
            (Lines{"", " Groups of commands:", "        Analysis         Io (input/output)   Selection",
                   "        Expressions      Transformations     Macros",
                   "        General_utility  Documents", ""}));
  EXPECT_EQ(lines(HelpTopic::analysis_menu),
            (Lines{" Analysis commands:", " Exploration DimensionalAnalysis ClusterAnalsysis", ""}));
  EXPECT_EQ(lines(HelpTopic::expressions_menu),
            (Lines{"", " Information available on commands using expressions",
                   "          COMmands SYNtax Functions Options SYMbols CONstants", ""}));
  EXPECT_EQ(
      lines(HelpTopic::specify_menu),
      (Lines{"", "         Specify:", "         Casids  Labels  Variables  Data(numbers)  Formats", ""}));
  EXPECT_EQ(lines(HelpTopic::concepts_menu),
            (Lines{" Basic concepts", " Introduction  Overview   WA       CASID      C1       C2",
                   " MATRIX        GVAR       TIE      LABELS     Descript Doc"}));
}

TEST(HelpTopics, SyntaxCharactersArePlaceholders) {
  struct Case {
    HelpTopic topic;
    int references;  // "{#}"
    int delimiters;  // "{\}"
  };
  // These counts are exact, so an edit that adds or drops a placeholder in one of these topics
  // must change its row. The zeros matter too: such a topic may not contain "{\}" at all.
  const Case cases[] = {
      {HelpTopic::syntax_vlists, 5, 0},     {HelpTopic::expression_elements, 2, 0},
      {HelpTopic::expression_syntax, 6, 4}, {HelpTopic::specify_labels, 2, 0},
      {HelpTopic::specify_variables, 7, 0}, {HelpTopic::concept_ties, 1, 0},
      {HelpTopic::concept_labels, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count_in(c.topic, "{#}"), c.references) << static_cast<int>(c.topic);
    EXPECT_EQ(count_in(c.topic, "{\\}"), c.delimiters) << static_cast<int>(c.topic);
  }
  // From here on one placeholder is enough, so these two topics can gain more without a change to
  // the test.
  EXPECT_GE(count_in(HelpTopic::line_editor, "{@}"), 1);
  EXPECT_GE(count_in(HelpTopic::expression_options, "{#}"), 1);
  EXPECT_GE(count_in(HelpTopic::expression_options, "{\\}"), 1);
  // No text writes the default delimiters where a placeholder belongs.
  special_characters = SpecialCharacters{};
  // Entry 2 fills "{\}" and entry 4 fills "{@}". With both moved away from their defaults, a
  // placeholder comes out as | or ^, so a backslash or @ still found in the filled line must have
  // been written into the text directly.
  special_characters.chars.at(2) = '|';
  special_characters.chars.at(4) = '^';
  for (HelpTopic topic : all_help_topics()) {
    for (std::string_view line : help_topic_text(topic)) {
      std::string shown = fill_special_characters(line);
      EXPECT_EQ(shown.find_first_of("\\@"), std::string::npos) << line;
    }
  }
  // The global outlives this test, so the defaults go back for whatever runs next in the process.
  // The checks above are EXPECTs, which do not return early, so a failure still reaches this line.
  special_characters = SpecialCharacters{};
}

TEST(HelpTopics, PlaceholdersTakeTheCurrentCharacters) {
  special_characters = SpecialCharacters{};
  // With the defaults each known placeholder gives its own inner text. Unknown names such as {x},
  // a lone brace and a "{#" that is never closed pass through unchanged.
  EXPECT_EQ(fill_special_characters("{#}1 {\\} {@} {//} {x} { {#"), "#1 \\ @ // {x} { {#");
  special_characters.chars.at(1) = '%';
  special_characters.chars.at(2) = '|';
  special_characters.chars.at(4) = '^';
  special_characters.chars.at(5) = '?';
  special_characters.chars.at(6) = '?';
  EXPECT_EQ(fill_special_characters("LET {#}3 = {#}1 {\\} FOR I  {@} {//}"), "LET %3 = %1 | FOR I  ^ ??");
  special_characters = SpecialCharacters{};
}

}  // namespace
}  // namespace kav
