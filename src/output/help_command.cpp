// HELP (code 0) and the help of the statements typed with "?" (codes 1301..1312): the syntax
// pages of ?HELP, the topic menus with their sub-menus, the mini manual into the print file, and
// the hand-over of HELP's other forms (documents, result variables, message explanations) to the
// services of output/help.h. Reads the option table, the help-request flag, the previous
// command's keyword and the print-file state; writes on the help output unit (channel 20), the
// screen (channel 2), the status bar (channel 5) and the print output unit.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "output/help.h"
#include "output/help_topics.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int HELP_CHANNEL = 20;
constexpr int SCREEN = 2;
constexpr int STATUS_BAR = 5;
constexpr int PLAIN_PAUSE = 0;
constexpr std::size_t KEY_LENGTH = 4;

// The syntax pages of ?HELP, with a pause after the second and the third.
constexpr auto HELP_SYNTAX_1 = std::to_array<std::string_view>({
    " HELP              Enters HELP and displays help menu.",
    " HELP item         Displays help on <item> and shows menu.",
    " HELP HELP         Info on how to obtain help in KAV.",
    " HELP &MINI_MANUAL Writes basic help texts to the print file",
    "                   (requires an open print file).",
    "",
    " Note: The HELP command shows general information on the",
    "    various aspects of KAV (including command lists),",
    "    but it DOES NOT show information on individual",
    "    commands: Use ?<command> (e.g. ?PLOT) instead.",
    "",
    "",
});
constexpr auto HELP_SYNTAX_2 = std::to_array<std::string_view>({
    " Within HELP select an item from the menu. Type <return>",
    " to return to previous menu (<return> exits HELP when at",
    " top menu). Type // to exit HELP at any level.",
    "",
});
constexpr auto HELP_SYNTAX_3 = std::to_array<std::string_view>({
    " (HELP continued)",
    "",
    " HELP ERROR       Explains the last error that occurred.",
    " HELP ERROR=num   Explains error <num>",
    "",
    " Error messages and warnings usually contain a <err> number.",
    " If you do not understand the message you might ask for further",
    " explanation with HELP ERROR.",
    "",
    " Note that HELP ERROR only explains the last error, i.e. the",
    " error causing the last command to terminate abnormally.",
    " Warnings do not terminate a command, therefore you will have",
    " to use the HELP ERROR=err command form for an explanation.",
    "",
    " HELP RESVARS      List ResVars for the current command",
    " HELP RESVAR cmd   List ResBars for command <cmd>",
    "",
});
constexpr auto HELP_SYNTAX_4 = std::to_array<std::string_view>({
    "",
    " HELP: (Advanced options)",
    "",
    " In addition to providing basic information on KAV, HELP is",
    " also used to provide additional (technical) information not",
    " found in the manual.",
    "",
    " HELP SECTIONS          Show available sections",
    " HELP \"<doc>\" [<opt>]   Displays a information item.",
    "",
    " <doc> [section:][document][/item]",
    "",
    "  <section>   Document section (default global section)",
    "  <document>  Document name (defaults to CONTENTS)",
    "  <item>      Item to show from document (use first without",
    "              item to list items (if document has items)",
    "",
    "       ALL        Show all items in <doc>",
    "",
    " - Change SET HELP DESTINATION to write/print help documents.",
    " - See HELP \"FMT:HDOCFOR\" to write your own documents.",
    "",
});

// The menu tree. An entry shows texts, enters a sub-menu or does one of the special steps.
enum class Action { texts, menu, syntax, system_hint, status_line, last_minute };

struct Menu;

struct Entry {
  Action action;
  std::array<HelpTopic, 2> topics;
  int count;  // topics shown by Action::texts
  const Menu* menu;
};

struct Menu {
  HelpTopic menu_text;
  std::string_view prompt;
  std::span<const std::string_view> keys;
  std::span<const Entry> entries;
};

constexpr Entry text(HelpTopic t) {
  return {Action::texts, {t, t}, 1, nullptr};
}
constexpr Entry texts(HelpTopic t, HelpTopic u) {
  return {Action::texts, {t, u}, 2, nullptr};
}
constexpr Entry submenu(const Menu& m) {
  return {Action::menu, {}, 0, &m};
}
constexpr Entry step(Action a) {
  return {a, {}, 0, nullptr};
}

constexpr auto ANALYSIS_KEYS = std::to_array<std::string_view>({"E", "D", "C"});
constexpr auto ANALYSIS_ENTRIES = std::to_array<Entry>({
    text(HelpTopic::exploration),
    text(HelpTopic::dimensional),
    text(HelpTopic::cluster),
});
constexpr Menu ANALYSIS{HelpTopic::analysis_menu, "*Select from list:", ANALYSIS_KEYS, ANALYSIS_ENTRIES};

constexpr auto EXPRESSION_KEYS = std::to_array<std::string_view>({"COM", "F", "SYM", "SYN", "O", "CON"});
constexpr auto EXPRESSION_ENTRIES = std::to_array<Entry>({
    text(HelpTopic::expression_commands),
    text(HelpTopic::expression_functions),
    text(HelpTopic::expression_elements),
    text(HelpTopic::expression_syntax),
    text(HelpTopic::expression_options),
    text(HelpTopic::expression_constants),
});
constexpr Menu EXPRESSIONS{HelpTopic::expressions_menu, "*Sub-topic (expressions)?:", EXPRESSION_KEYS,
                           EXPRESSION_ENTRIES};

constexpr auto COMMAND_KEYS =
    std::to_array<std::string_view>({"IO", "SE", "AN", "TR", "GE", "MA", "DO", "EX"});
constexpr auto COMMAND_ENTRIES = std::to_array<Entry>({
    text(HelpTopic::input_output),
    text(HelpTopic::selection),
    submenu(ANALYSIS),
    text(HelpTopic::transformations),
    text(HelpTopic::general_utility),
    text(HelpTopic::macros),
    text(HelpTopic::documents),
    submenu(EXPRESSIONS),
});
constexpr Menu COMMANDS{HelpTopic::commands_menu, "*Select from list:", COMMAND_KEYS, COMMAND_ENTRIES};

constexpr auto SPECIFY_KEYS = std::to_array<std::string_view>({"C", "LA", "V", "D", "F"});
constexpr auto SPECIFY_ENTRIES = std::to_array<Entry>({
    text(HelpTopic::specify_casids),
    text(HelpTopic::specify_labels),
    text(HelpTopic::specify_variables),
    text(HelpTopic::specify_data),
    text(HelpTopic::specify_formats),
});
constexpr Menu SPECIFY{HelpTopic::specify_menu, "*Select item:", SPECIFY_KEYS, SPECIFY_ENTRIES};

constexpr auto CONCEPT_KEYS =
    std::to_array<std::string_view>({"W", "CA", "C1", "C2", "G", "M", "I", "O", "T", "L", "DE", "DO"});
constexpr auto CONCEPT_ENTRIES = std::to_array<Entry>({
    text(HelpTopic::concept_work_area),
    text(HelpTopic::concept_casid),
    text(HelpTopic::concept_c1),
    text(HelpTopic::concept_c2),
    text(HelpTopic::concept_gvar),
    text(HelpTopic::concept_matrix),
    text(HelpTopic::concept_introduction),
    text(HelpTopic::concept_overview),
    text(HelpTopic::concept_ties),
    text(HelpTopic::concept_labels),
    text(HelpTopic::concept_descriptor),
    text(HelpTopic::concept_documents),
});
constexpr Menu CONCEPTS{HelpTopic::concepts_menu, "*Sub-topic (concepts)?:", CONCEPT_KEYS, CONCEPT_ENTRIES};

constexpr auto TOPIC_KEYS = std::to_array<std::string_view>(
    {"SYN", "PR", "COM", "SYM", "SYS", "CL", "HE", "ST", "SO", "SP", "N", "D", "G", "B", "CON", "L"});
constexpr auto TOPIC_ENTRIES = std::to_array<Entry>({
    step(Action::syntax),
    text(HelpTopic::print_file),
    submenu(COMMANDS),
    texts(HelpTopic::metasymbols, HelpTopic::abbreviations),
    step(Action::system_hint),
    text(HelpTopic::line_editor),
    text(HelpTopic::online_assistance),
    step(Action::status_line),
    text(HelpTopic::trouble),
    submenu(SPECIFY),
    text(HelpTopic::news),
    text(HelpTopic::data_entry),
    text(HelpTopic::general_information),
    text(HelpTopic::beginning),
    submenu(CONCEPTS),
    step(Action::last_minute),
});
constexpr Menu TOPICS{HelpTopic::topic_menu, "*Help for?:", TOPIC_KEYS, TOPIC_ENTRIES};

constexpr bool keys_match_entries(const Menu& m) {
  return m.keys.size() == m.entries.size();
}
static_assert(keys_match_entries(ANALYSIS) && keys_match_entries(EXPRESSIONS) &&
              keys_match_entries(COMMANDS) && keys_match_entries(SPECIFY) && keys_match_entries(CONCEPTS) &&
              keys_match_entries(TOPICS));

// The prompt of the general-syntax topic and its two further texts.
constexpr std::string_view SYNTAX_PROMPT = "* More on O(ptions) and V(lists):";
constexpr auto SYNTAX_KEYS = std::to_array<std::string_view>({"O", "V"});
constexpr auto SYNTAX_TOPICS =
    std::to_array<HelpTopic>({HelpTopic::syntax_options, HelpTopic::syntax_vlists});

// The mini manual: sections of topic texts, in this order.
struct ManualSection {
  std::string_view title;
  std::span<const HelpTopic> topics;
};
constexpr auto MANUAL_SYNTAX = std::to_array<HelpTopic>({
    HelpTopic::general_syntax,
    HelpTopic::syntax_vlists,
    HelpTopic::syntax_options,
    HelpTopic::metasymbols,
    HelpTopic::abbreviations,
    HelpTopic::online_assistance,
    HelpTopic::print_file,
    HelpTopic::beginning,
    HelpTopic::data_entry,
    HelpTopic::trouble,
    HelpTopic::line_editor,
});
constexpr auto MANUAL_SPECIFY = std::to_array<HelpTopic>({
    HelpTopic::specify_casids,
    HelpTopic::specify_labels,
    HelpTopic::specify_variables,
    HelpTopic::specify_data,
    HelpTopic::specify_formats,
});
constexpr auto MANUAL_COMMANDS = std::to_array<HelpTopic>({
    HelpTopic::exploration,
    HelpTopic::dimensional,
    HelpTopic::cluster,
    HelpTopic::general_utility,
    HelpTopic::transformations,
    HelpTopic::input_output,
    HelpTopic::selection,
    HelpTopic::documents,
    HelpTopic::macros,
    HelpTopic::expression_commands,
    HelpTopic::expression_syntax,
    HelpTopic::expression_functions,
    HelpTopic::expression_options,
    HelpTopic::expression_elements,
    HelpTopic::expression_constants,
});
constexpr auto MANUAL_CONCEPTS = std::to_array<HelpTopic>({
    HelpTopic::concept_introduction,
    HelpTopic::concept_overview,
    HelpTopic::concept_work_area,
    HelpTopic::concept_c1,
    HelpTopic::concept_c2,
    HelpTopic::concept_gvar,
    HelpTopic::concept_matrix,
    HelpTopic::concept_ties,
    HelpTopic::concept_labels,
    HelpTopic::concept_descriptor,
    HelpTopic::concept_documents,
    HelpTopic::status_line,
    HelpTopic::news,
});
constexpr auto MANUAL_SECTIONS = std::to_array<ManualSection>({
    {"Syntax of KAV commands", MANUAL_SYNTAX},
    {"How to specify", MANUAL_SPECIFY},
    {"KAV commands", MANUAL_COMMANDS},
    {"Concepts", MANUAL_CONCEPTS},
});
constexpr auto MANUAL_TITLE = std::to_array<std::string_view>({
    "       KAV mini manual ",
    "       *************** ",
    "",
    "",
});

// How a walk through the menus ended: back to the level above, or out of HELP.
enum class Walk { back, leave };

int write_topic(HelpTopic topic) {
  return write_help_lines(help_topic_text(topic));
}

Walk run_menu(const Menu& menu);

// The general-syntax topic: its text, then its own prompt for the two texts that go with it.
Walk run_syntax() {
  if (write_topic(HelpTopic::general_syntax) != 0) return Walk::leave;
  for (;;) {
    int choice = 0;
    if (pick_help_item(SYNTAX_PROMPT, SYNTAX_KEYS, choice) != 0) return Walk::leave;
    if (choice < 0) return Walk::back;
    if (choice > 0 && write_topic(SYNTAX_TOPICS[static_cast<std::size_t>(choice - 1)]) != 0)
      return Walk::leave;
  }
}

Walk show_entry(const Entry& entry) {
  switch (entry.action) {
    case Action::texts:
      for (int k = 0; k < entry.count; ++k) {
        if (write_topic(entry.topics[static_cast<std::size_t>(k)]) != 0) return Walk::leave;
      }
      return Walk::back;
    case Action::menu:
      return run_menu(*entry.menu);
    case Action::syntax:
      return run_syntax();
    case Action::system_hint:
      show_dos_prefix_hint();
      return Walk::back;
    case Action::status_line:
      if (session_settings.screen[SCR_STATUS_BAR] != 0) {
        return write_topic(HelpTopic::status_line) == 0 ? Walk::back : Walk::leave;
      }
      return put_text(SCREEN, "Status line not implemented on this system") == 0 ? Walk::back : Walk::leave;
    case Action::last_minute: {
      int found = 0;
      show_documentation(file_units[UE_GENERAL_INPUT], "LASTMIN", "", "", SCREEN, found);
      return Walk::back;
    }
  }
  return Walk::back;
}

// One menu level: on entering, the first keyword option of the HELP line that matches a key
// selects that entry at once; then the menu text and its prompt until an empty answer.
Walk run_menu(const Menu& menu) {
  int direct = 0;
  choose_keyword(0, direct, menu.keys, "");
  if (direct > 0 && show_entry(menu.entries[static_cast<std::size_t>(direct - 1)]) == Walk::leave)
    return Walk::leave;
  for (;;) {
    if (write_topic(menu.menu_text) != 0) return Walk::leave;
    int choice = 0;
    if (pick_help_item(menu.prompt, menu.keys, choice) != 0) return Walk::leave;
    if (choice < 0) return Walk::back;
    if (choice == 0) continue;
    if (show_entry(menu.entries[static_cast<std::size_t>(choice - 1)]) == Walk::leave) return Walk::leave;
  }
}

// ?HELP: the syntax pages. 1 when all were shown, 0 when the user cancelled at a pause.
int show_help_syntax() {
  if (write_help_lines(HELP_SYNTAX_1) != 0 || write_help_lines(HELP_SYNTAX_2) != 0) return 0;
  if (page_pause(PLAIN_PAUSE) != 0) return 0;
  if (write_help_lines(HELP_SYNTAX_3) != 0) return 0;
  if (page_pause(PLAIN_PAUSE) != 0) return 0;
  if (write_help_lines(HELP_SYNTAX_4) != 0) return 0;
  return 1;
}

// One line of the mini manual to the print output unit; 0, or 1 after the file error.
int manual_line(std::string_view line) {
  std::string record = " " + std::string(trimmed(fill_special_characters(line)));
  int status = write_record(session_switches.print_output_unit, record);
  if (status == 0) return 0;
  write_file_error(status, "(print file)");
  write_message(37, "Mini manual not completely printed.");
  return 1;
}

int manual_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    if (manual_line(line) != 0) return 1;
  }
  return 0;
}

// HELP &MINI_MANUAL: the topic texts into the print file. 0 when written completely, 1 when
// refused (no print file active) or stopped by a write error.
int write_mini_manual() {
  if (session_switches.print_file_active() == 0) {
    write_message(25, "No print file active. Required for HELP &MINI_MANUAL.");
    return 1;
  }
  if (manual_lines(MANUAL_TITLE) != 0 || manual_lines(help_topic_text(HelpTopic::general_information)) != 0)
    return 1;
  for (const ManualSection& section : MANUAL_SECTIONS) {
    std::string stars(section.title.size(), '*');
    if (manual_line("") != 0 || manual_line(section.title) != 0 || manual_line(stars) != 0 ||
        manual_line("") != 0)
      return 1;
    bool first = true;
    for (HelpTopic topic : section.topics) {
      if (!first && manual_line("") != 0) return 1;
      first = false;
      if (manual_lines(help_topic_text(topic)) != 0) return 1;
    }
  }
  return 0;
}

// The help of a statement typed with "?": the expression syntax for OUT, LET, CALC and IF, the
// selection commands for the others.
void show_statement_help(int code) {
  bool expression = code == 1301 || code == 1303 || code == 1304 || code == 1305;
  write_topic(expression ? HelpTopic::expression_syntax : HelpTopic::selection);
}

void show_help_hint() {
  put_text(STATUS_BAR, "HELP: Type " + get_cancel_signal() + " to exit. <return> to exit sub-topic");
}

// RESVARS: the entry of the command named after RESVAR, else of the previous command.
int show_result_variables() {
  Text<KEY_LENGTH> word = option_table.keywords[2];
  if (word.is_blank()) word = command_line.previous_help_word;
  return lookup_glossary("resvars", "glo", word.view(), keyword_given("&I", 2) != 0);
}

}  // namespace

int pick_help_item(std::string_view prompt, std::span<const std::string_view> keys, int& choice) {
  choice = 0;
  std::string answer;
  // The answer is matched on its first KEY_LENGTH letters: a whole keyword is a good answer.
  if (prompt_input(prompt, answer, LINE_LENGTH) != 0) return 1;
  redisplay_status_text();
  if (answer.empty() || answer[0] == ' ') {
    choice = -1;
    return 0;
  }
  std::string word = upper_copy(fixed(answer, KEY_LENGTH));
  int found = 0;
  match_keyword_in_set(keys, word, choice, found);
  if (found == 0) {
    choice = 0;
    if (put_text(SCREEN, "No such item. Select...") != 0) return 1;
  }
  return 0;
}

int cmd_help(int code) {
  if (session_switches.help_request() != 0 && code == 0) return show_help_syntax();
  // A document, result-variable list or explanation that could not be shown (a bad option value,
  // a file that cannot be read) fails the command; leaving the menus does not.
  int status = 0;
  if (code != 0) {
    // A statement typed with "?": its own options were never parsed, so those in the table are
    // another command's and must not choose a form of HELP.
    show_help_hint();
    show_statement_help(code);
  } else if (option_table.quoted_length > 0 || keyword_given("SECT", 4) != 0) {
    status = read_help_document(file_units[UE_GENERAL_INPUT], HELP_CHANNEL, option_table.quoted_text.view());
  } else if (keyword_given("RESV", 4) != 0) {
    status = show_result_variables();
  } else if (keyword_given("ERR", 3) != 0 || named_value_given(letter_slot('E')) != 0) {
    status = explain_error();
  } else if (keyword_given("&MIN", 4) != 0) {
    if (write_mini_manual() != 0) return 1;
    show_help_hint();
    run_menu(TOPICS);
  } else {
    show_help_hint();
    run_menu(TOPICS);
  }
  reset_command_options();
  show_wa_status();
  return status;
}

}  // namespace kav
