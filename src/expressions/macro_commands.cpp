// The macro command group (codes 401-413 and 422) with its multi-line macro command MACRO and
// RUN. Reads the option table and the current macro; writes the current macro
// (kernel/macro_file.h), macro_defined and the replay queue.
#include "expressions/macro_commands.h"

#include <array>
#include <string>
#include <vector>

#include "expressions/expressions_commands.h"
#include "expressions/line_macros.h"
#include "kernel/command_lines.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/text_file_reader.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr int OUTPUT = 1;            // window and print file
constexpr int SCREEN = 2;            // window only
constexpr int PRINT_AND_WINDOW = 6;  // window and print file, unless messages are off
constexpr std::size_t LINE_WIDTH = 80;
constexpr std::string_view DEFAULT_MACRO_FILE = "KAVMAC";

constexpr std::array<std::string_view, 9> MACRO_HELP{
    " Multiline macro",
    " MACRO                 Enter a multiline macro from the terminal",
    " MACRO \"fnam\"          Make the contents of fnam the current macro",
    " MACRO LIST            List current macro on the screen",
    " MACRO WRITE [\"fnam\"]  write current macro to file fnam",
    "   Use EXECUTE to execute the current macro",
    "   TED MACRO to edit or create",
    " See also RUN, EXECUTE and macro-specific commands (LOOP,",
    "   IF .. DO &ELSE &END)",
};

constexpr std::array<std::string_view, 4> RUN_HELP{
    " Load and run a macro",
    " RUN name              run a macro from the macro library",
    " RUN &DIR              show contents of macro library",
    " RUN \"file\"            load and run macro from file",
};

struct GroupRow {
  int code;
  int (*routine)(int);
  int argument;
};

// Codes 401-413 and 422 and the routines they reach.
constexpr std::array<GroupRow, 14> GROUP_ROWS{{
    {401, cmd_defmac, 401},
    {402, [](int) { return cmd_delmac(); }, 0},
    {403, cmd_vif, 3},
    {404, cmd_macro, 4},
    {405, [](int) { return cmd_stack(); }, 0},
    {406, [](int) { return cmd_skip(); }, 0},
    {407, [](int) { return cmd_fmg(); }, 0},
    {408, [](int) { return cmd_run(); }, 0},
    {409, cmd_parse, 9},
    {410, cmd_parse, 10},
    {411, [](int) { return cmd_input(); }, 0},
    {412, [](int) { return cmd_load(); }, 0},
    {413, cmd_vif, 13},
    {422, [](int) { return cmd_rawout(); }, 0},
}};

bool macro_defined() {
  return macro_execution_state.macro_defined != 0;
}

int no_macro_defined() {
  write_message(79, "No MACRO defined.");
  return 1;
}

std::string quoted_name(std::string_view fallback) {
  std::string name(option_table.quoted_text.trimmed());
  return option_table.quoted_length == 0 || name.empty() ? std::string(fallback) : name;
}

// MACRO WRITE ["fnam"]: the lines without trailing blanks (a blank line as one blank).
int write_macro() {
  if (!macro_defined()) return no_macro_defined();
  const std::string name = quoted_name(DEFAULT_MACRO_FILE);
  std::vector<std::string> records;
  for (const Text<80>& line : macro_scratch_file.lines)
    records.emplace_back(line.is_blank() ? std::string_view(" ") : line.trimmed());
  int iostat = 0;
  if (write_text_file(name, records, iostat) != 0) {
    write_file_error(iostat, "Output file for macro.");
    return 1;
  }
  if (put_text(PRINT_AND_WINDOW, "Macro written to file:" + name) != 0) return 1;
  reset_command_options();
  return 0;
}

int list_macro() {
  if (!macro_defined()) return no_macro_defined();
  int count = 0;
  for (const Text<80>& line : macro_scratch_file.lines) {
    if (put_text(OUTPUT, line.trimmed()) != 0) return 1;
    ++count;
  }
  if (put_int(OUTPUT, 8, count, 1, "Lines=") != 0) return 1;
  reset_command_options();
  return 0;
}

// The lines of the text file name, each padded to 80 columns. A line with text past them is
// refused (message 26 with its line number) and no line is taken. 0, or 1 after the message.
int read_macro_text_file(const std::string& name, std::vector<Text<80>>& lines) {
  if (!file_exists(name)) {
    if (!report_not_a_file(name, name)) write_message(79, "Macro file " + name + " not found.");
    return 1;
  }
  std::size_t number = 0;
  int status = read_text_records(
      file_units[UE_GENERAL_INPUT], name, "input file for MACRO.", true, [&](std::string& record) {
        ++number;
        blank_tabs_outside_quotes(record);
        if (refuse_overlong_line(record, LineKind::command, " of line " + std::to_string(number)) != 0)
          return RecordStep::fail;
        lines.emplace_back(record);
        return RecordStep::next;
      });
  if (status != 0) lines.clear();
  return status;
}

// Lines typed at "*m:" up to the cancel signal; &Z$ is stored as $Z$. A line with text past the
// 80 columns is refused and asked again; 1 when it cannot be (a batch job or command file).
int enter_macro_lines(std::vector<Text<80>>& lines) {
  const std::string cancel(special_characters.chars.columns(5, 6));
  if (put_text(SCREEN, "Enter commands for macro, terminate with " + cancel) != 0) return 0;
  for (;;) {
    std::string answer;
    // A refused line ends the entry as a failed command; the cancel signal ends it normally.
    if (const int status = prompt_bounded_line("*m:", answer, LINE_WIDTH, LineKind::command); status != 0)
      return status == 2 ? 1 : 0;
    Text<80> line(answer);
    for (std::size_t j = 1; j + 2 <= LINE_WIDTH; ++j) {
      if (line.at(j) == '&' && line.at(j + 2) == '$') line.at(j) = '$';
    }
    lines.push_back(line);
  }
}

// MACRO and MACRO "fnam": the new lines are gathered aside and replace the current macro only
// when there is at least one.
int define_current_macro() {
  std::vector<Text<80>> lines;
  if (option_table.quoted_length > 0) {
    if (read_macro_text_file(std::string(option_table.quoted_text.trimmed()), lines) != 0) return 1;
  } else if (enter_macro_lines(lines) != 0) {
    return 1;
  }
  if (lines.empty()) {
    if (macro_defined()) {
      put_text(PRINT_AND_WINDOW, ">>> No commands. Old macro unchanged");
      return 1;
    }
    write_message(27, "No commands for macro. Not defined.");
    drop_macro();
    return 1;
  }
  if (define_macro(std::move(lines), option_table.quoted_length > 0) != 0) return 1;
  if (put_text(SCREEN, "MACRO defined. Execute with EXECUTE.") != 0) return 1;
  reset_command_options();
  return 0;
}

// A quoted string for a command line: the text between double quotes, a quote doubled.
std::string quoted_for_line(std::string_view text) {
  std::string q = "\"";
  for (char c : text) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

// The lines of RUN queued; its options are then cleared, so that a RUN right after it does not
// take them over.
int queue_run_lines() {
  if (keyword_given("&D", 2) == 1) {
    if (put_text(SCREEN, "Show contents of macro library") != 0) return 1;
    return push_command("TAR &M &S");
  }
  if (option_table.quoted_length > 0) {
    // The file named is run only under the whole name typed.
    if (quoted_name_too_long()) return 1;
    if (push_command("MACRO " + quoted_for_line(option_table.quoted_text.trimmed())) != 0) return 1;
    return push_command("EXECUTE");
  }
  const Text<8>& name = option_table.first_keyword;
  if (name.is_blank()) {
    write_message(5, "Name required.");
    return 1;
  }
  return push_command("TAR " + name.str() + " &MX");
}

}  // namespace

int macro_group_dispatch(int code) {
  for (const GroupRow& row : GROUP_ROWS) {
    if (row.code == code) return row.routine(row.argument);
  }
  return 1;
}

int cmd_macro(int) {
  if (session_switches.help_request() != 0) return answer_help_request(MACRO_HELP);
  if (keyword_given("WRI", 3) == 1) return write_macro();
  if (keyword_given("LIS", 3) == 1) return list_macro();
  return define_current_macro();
}

int cmd_run() {
  if (session_switches.help_request() != 0) return answer_help_request(RUN_HELP);
  if (queue_run_lines() != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace kav
