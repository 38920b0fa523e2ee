// The small commands of the macro group: VIF and ERROR (test one condition of the session's state),
// STACK (gather a result variable after each /S command into a WA variable), SKIP (jump over lines
// of the running macro), LOAD (copy an internal vector into a variable) and RAWOUT (one line on
// the raw output file). Reads the option table, the WA and the macro state; writes the stack
// words, WA variables and the macro read position.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "expressions/macro_commands.h"
#include "expressions/macro_results.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/limits.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Runs the small macro commands, whose entry functions answer a help request first and then read
// keywords and named values from the option table. A command that finishes normally clears the
// command options and returns 0, but for ERROR the return of 1 is the expected outcome when its
// condition holds. STACK extends over several commands: the stack words in the work area carry its
// state from switching on to switching off, when the gathered variable is completed. SKIP acts
// through the shared read position of the macro, and LOAD and STACK OFF leave the variable number
// in $0 and its length in $1.
constexpr int SCREEN = 2;
constexpr int PRINT_AND_WINDOW = 6;
constexpr int RAWOUT_CHANNEL = 11;

bool help_requested() {
  return session_switches.help_request() != 0;
}

// The quoted string as typed (at most 60 characters); empty when none was given.
std::string quoted_string() {
  // The count is held to 0..60 before it serves as a width. A string that was given but has the
  // count 0 comes back as one column.
  const int n = std::clamp(static_cast<int>(option_table.quoted_count), 0, 60);
  if (option_table.quoted_length <= 0 && n == 0) return {};
  return std::string(option_table.quoted_text.columns(1, static_cast<std::size_t>(std::max(n, 1))));
}

bool selection_active() {
  return case_selection.selection_in_force != 0 || case_selection.missval_active != 0;
}

int first_listed_variable() {
  // The list counts from 1. An empty one gives 0, a number that variable_exists rejects.
  return current_vlist.count > 0 ? current_vlist.variables[1] : 0;
}

bool variable_exists(int v) {
  // The range is tested first because v indexes the directory. A type code of 0 marks a free
  // entry.
  return v >= 1 && v <= NVAR && work_area.directory[v].type_code != 0;
}

// ---- VIF and ERROR --------------------------------------------------------------------------

constexpr std::array<std::string_view, 9> VIF_HELP{
    " Verify IF: If condition is true <command> executed.",
    "",
    " VIF <condition> DO \"<command>\"",
    " <condition> | NORECTANGULAR   | NODATA ",
    "             | v# EXIST        | v# NOEXIST",
    "             | SELECTION       | NPFILE ",
    "             | NOGVAR          | VERSION=MinVersion",
    "             | NOMATRIX        | NOC1",
    "             | NOC2            | v# NREQ=ncas",
};

constexpr std::array<std::string_view, 8> ERROR_HELP{
    " ERROR   [\"msg\"]                Terminate macro (with message)",
    " ERRORIF [\"msg\"] <condition>",
    " <condition> | NORECTANGULAR   | NODATA ",
    "             | v# EXIST        | v# NOEXIST",
    "             | SELECTION       | NPFILE ",
    "             | NOGVAR          | VERSION=MinVersion",
    "             | NOMATRIX        | NOC1",
    "             | NOC2            | v# NREQ=ncas",
};

// The named flag tells a command without a condition from one whose condition is false, which
// cmd_vif treats differently. The number and message serve ERROR when it has no text of its own;
// the view points at string literals, so it stays valid after the return.
struct Condition {
  bool named = false;
  bool holds = false;
  int number = 0;
  std::string_view message;
};

// The first condition of the fixed order that the command names, evaluated.
Condition first_condition() {
  // The tests stop at the first match, so with NOMATRIX and NODATA on one line NOMATRIX decides
  // alone. Without a variable list v is 0, which makes EXIST false and NOEXIST true.
  const int v = first_listed_variable();
  if (keyword_given("NOR", 3) != 0)
    return {true, work_area.directory[101].tie == 0, 38, "WA is not rectangular."};
  if (keyword_given("NOG", 3) != 0) return {true, work_area.gvar_length == 0, 57, "No GVAR stored."};
  if (keyword_given("NOM", 3) != 0) return {true, !check_wa_content(1, 1, 1), 57, "No MATRIX stored."};
  if (keyword_given("NOC1", 4) != 0) return {true, !check_wa_content(2, 1, 1), 57, "No C1 stored."};
  if (keyword_given("NOC2", 4) != 0) return {true, !check_wa_content(3, 1, 1), 57, "No C2 stored."};
  // Holds when the program is older than the version asked for: VERSION=5 against a program
  // version of 4 is true, equal versions are not.
  if (named_value_given(letter_slot('V')) != 0)
    return {true, named_value(letter_slot('V')) > session_settings.program_version, 128, "Bad KAV version."};
  if (keyword_given("NPF", 3) != 0)
    return {true, session_switches.print_file_active() == 0, 25, "No print file active."};
  if (keyword_given("NOD", 3) != 0)
    return {true, session_switches.switches[SW_WA_HAS_DATA] == 0, 15, "WA is empty."};
  if (keyword_given("EXI", 3) != 0) return {true, variable_exists(v), 23, "Variable already exists."};
  if (keyword_given("NOE", 3) != 0) return {true, !variable_exists(v), 23, "Variable does not exist."};
  if (keyword_given("SEL", 3) != 0 || keyword_given("CAS", 3) != 0)
    return {true, selection_active(), 27, "Selection is active."};
  if (named_value_given(letter_slot('N')) != 0) {
    if (!variable_exists(v)) return {true, true, 23, "Variable does not exist."};
    // The required count loses its fraction and the stored length its sign: NREQ=10.9 asks for 10,
    // so the condition is false for a length of 10 or -10 and true for 9.
    const double need = std::trunc(static_cast<double>(named_value(letter_slot('N'))));
    const int length = std::abs(work_area.directory[v].length);
    return {true, length < need, 27, "Not enough cases in variable."};
  }
  return {};
}

}  // namespace

// Serves VIF when mode is 13, and ERROR or ERRORIF otherwise. A true condition makes VIF queue its
// quoted command, while ERROR writes its text and returns 1.
int cmd_vif(int mode) {
  const bool vif = mode == 13;
  if (help_requested()) {
    if (vif) return answer_help_request(VIF_HELP);
    return answer_help_request(ERROR_HELP);
  }
  const std::string text = quoted_string();
  const bool quoted = quoted_string_given();
  const bool standard_message = !vif && !quoted;
  const Condition condition = first_condition();
  // A missing condition is a usage error for VIF, but makes ERROR unconditional. Without a quoted
  // text ERROR then returns 1 and writes nothing.
  if (!condition.named) {
    if (vif) {
      write_message(5, "VIF requires <condition>");
    } else if (quoted) {
      put_text(SCREEN, "<ERROR> " + text);
    }
    return 1;
  }
  // A false condition is a normal end. The test for a missing VIF command comes later, so it is
  // reached only when the condition holds.
  if (!condition.holds) {
    reset_command_options();
    return 0;
  }
  if (standard_message) write_message(condition.number, condition.message);
  if (vif) {
    if (!quoted) {
      write_message(3, "No \"<command>\" for VIF.");
      return 1;
    }
    // The command text was copied into a local string above, so it outlives the clearing of the
    // options.
    reset_command_options();
    return push_command(text) != 0 ? 1 : 0;
  }
  if (quoted) put_text(SCREEN, text);
  return 1;
}

// ---- STACK ----------------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 4> STACK_HELP{
    " Stack a ResVar after a command using the /S switch",
    " STACK                    Information on stack status",
    " STACK $n [\"label descr\"] Activate stacking",
    " STACK   OFF              Turn stacking off",
};

// The keyword that names the result variable ("$n", or "Zn"); empty when none.
std::string stack_keyword() {
  // The words hold 4 characters, so the first keyword is returned in its longer form when it
  // starts with $ or Z itself. If the result variable is named in a later position, the short word
  // is returned.
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    const Text<4>& word = option_table.keywords[static_cast<std::size_t>(k)];
    const char c = word.at(1);
    if (c == '$' || c == 'Z') {
      option_table.keyword_used[static_cast<std::size_t>(k)] = 1;
      std::string first(option_table.first_keyword.trimmed());
      return first.empty() || (first[0] != '$' && first[0] != 'Z') ? std::string(word.trimmed()) : first;
    }
  }
  return {};
}

int stack_information() {
  // The source word carries the state: -1 is off, -2 is full, and 0 to 9 is the number of the
  // result variable being gathered.
  const WorkArea& wa = work_area;
  if (wa.stack_source == -1) {
    if (put_text(SCREEN, "No stack active") != 0) return 1;
  } else if (wa.stack_source == -2) {
    if (put_text(SCREEN, "Stack full. Turn it off.") != 0) return 1;
  } else {
    if (put_text(SCREEN, "Stacking $" + std::to_string(wa.stack_source) + " on var#" +
                             std::to_string(wa.stack_target)) != 0)
      return 1;
    if (put_text(SCREEN, "Top of stack at " + std::to_string(wa.stack_next_case)) != 0) return 1;
  }
  reset_command_options();
  return 0;
}

int stack_on(const std::string& keyword) {
  WorkArea& wa = writable_work_area();
  // A full stack (-2) counts as active too and must be turned off before a new one starts.
  if (wa.stack_source != -1) {
    write_message(163, "Stack already active.");
    return 1;
  }
  // A keyword of one character is read as having a blank in second place, which fails the digit
  // tests. Z$ fails as well, its second character being $.
  const char c = keyword.size() > 1 ? keyword[1] : ' ';
  if (!starts_number(c)) {
    write_message(5, "$n: second position must be numeric");
    return 1;
  }
  // Needed besides starts_number, because the subtraction below gives a variable number for the
  // characters 0 to 9 alone.
  if (c < '0' || c > '9') {
    write_message(5, "$n: Bad numeric char. in pos 2");
    return 1;
  }
  const int n = c - '0';
  int target = 0;
  if (named_value_given(letter_slot('V')) != 0) {
    const float value = named_value(letter_slot('V'));
    // Finiteness and size are tested before the cast, which is undefined for values outside int. A
    // refused value becomes 0 and is left to check_var_writable.
    target = std::isfinite(value) && std::fabs(value) < 1.0e6f ? static_cast<int>(value) : 0;
    if (!check_var_writable(target, 0)) return 1;
  } else if (find_free_var(target) != 0) {
    return 1;
  }
  // This entry is provisional: stack_off replaces it with one for the cases gathered, or clears it
  // when there are none.
  set_var_entry(target, -1, RESERVED_TYPE_CODE, 0, 0);
  std::string label = "$-Stack";
  std::string descriptor = "Stacking " + std::string(utf8_prefix(keyword, 4));
  if (quoted_string_given()) {
    const std::string text(option_table.quoted_text.trimmed());
    // The first blank splits the text: "Mean of x" gives the label Mean and the descriptor "of x".
    // Without a blank the split is by length, so Temperature gives Temperat and ure.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) {
      // The label takes the first 8 bytes, never half of a UTF-8 character.
      const std::size_t cut = utf8_cut_length(text, 8);
      label = text.substr(0, cut);
      descriptor = text.substr(cut);
    } else {
      label = text.substr(0, blank);
      descriptor = text.substr(blank + 1);
    }
  }
  set_var_label_descriptor(target, label, descriptor);
  // Set after the checks have passed, so a refused STACK $n does not start stacking. A failure of
  // the message below no longer undoes it.
  wa.stack_source = n;
  wa.stack_target = target;
  wa.stack_next_case = 1;
  if (put_text(PRINT_AND_WINDOW, "Stacking $" + std::to_string(n) + " on var#" + std::to_string(target)) != 0)
    return 1;
  reset_command_options();
  return 0;
}

int stack_off() {
  WorkArea& wa = writable_work_area();
  if (wa.stack_source == -1) return 1;
  // Overflow is a warning here, and the cases gathered so far are still made into a variable.
  if (wa.stack_source == -2) put_text(SCREEN, "<161> Warning: Stack overflow.");
  const int target = wa.stack_target;
  // The next case is one past the last one gathered, so 4 means 3 cases.
  const int count = std::clamp(wa.stack_next_case - 1, 0, MCAS);
  // Switched off before the test for an empty stack, so that stacking ends on that path too.
  wa.stack_source = -1;
  if (count == 0) {
    write_message(162, "Stack is empty.");
    set_var_entry(target, 0, 0, 0, 0);
    refresh_wa_summary();
    return 1;
  }
  set_var_entry(target, count, 1, 0, 0);
  update_var_summary(target, 0);
  refresh_wa_summary();
  show_wa_status();
  result_int(0) = target;
  result_int(1) = count;
  if (put_int(PRINT_AND_WINDOW, 8, target, 1, "Stack variable defined, var=#") != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace

// Words that are not OFF and do not start with $ or Z lead to the status text, as does STACK
// alone.
int cmd_stack() {
  if (help_requested()) return answer_help_request(STACK_HELP);
  if (keyword_given("OFF", 3) != 0) return stack_off();
  const std::string keyword = stack_keyword();
  if (!keyword.empty()) return stack_on(keyword);
  return stack_information();
}

// ---- SKIP -----------------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 2> SKIP_HELP{
    " SKIP Commands=n [\"msg\"]",
    " skip n lines in a macro (and issue a message)",
};

}  // namespace

int cmd_skip() {
  if (help_requested()) return answer_help_request(SKIP_HELP);
  const MacroExecutionState& state = macro_execution_state;
  if (state.macro_mode == 0 || state.macro_running == 0) {
    write_message(79, "Not in MACRO mode.");
    return 1;
  }
  // One line is skipped by default. A fraction is cut off, an infinite or NaN count becomes 0, and
  // a negative count goes back.
  double n = 1.0;
  if (named_value_given(letter_slot('C')) != 0)
    n = std::trunc(static_cast<double>(named_value(letter_slot('C'))));
  if (!std::isfinite(n)) n = 0.0;
  std::size_t& position = macro_scratch_file.position;
  // Computed in double, since a negative or very large count would wrap the unsigned position.
  // From position 12, Commands=3 gives 15 and Commands=-4 gives 8.
  const double target = static_cast<double>(position) + n;
  const auto end = static_cast<double>(macro_scratch_file.lines.size());
  // A target exactly at the end takes the normal path and still prints the message; one beyond it
  // does not.
  if (target > end) {
    // The end of the macro reached while skipping ends the command at once.
    position = macro_scratch_file.lines.size();
    reset_command_options();
    return 0;
  }
  if (target < 0.0) {
    // There is no line that far back: the jump would run the first lines again for ever. In a
    // LOOP body of the macro the macro has been read past &LOOPEND: the SKIP's own line is the
    // LOOP line's number and its place in the body.
    std::size_t line = position;
    const auto body = static_cast<std::size_t>(std::max(state.loop_line_count, 0));
    if (state.loop_mode != 0 && body > 0 && position >= body + 1)
      line = position - body - 1 + static_cast<std::size_t>(std::max(state.loop_body_position, 0));
    write_message(5, "SKIP in line " + std::to_string(line) + " goes back past the first line of the macro.");
    return 1;
  }
  // The target now lies between 0 and the number of lines, so the cast cannot go out of range.
  position = static_cast<std::size_t>(target);
  if (quoted_string_given() && put_text(SCREEN, quoted_string()) != 0) return 1;
  reset_command_options();
  return 0;
}

// ---- LOAD -----------------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 5> LOAD_HELP{
    " Copies internal vectors to a variable for macro use.",
    " LOAD <what> [VAR=TargetVar#]",
    " <what> | v INDEX   Use SELMANAGER SAVESELECTION instead",
    "        | VLIST     Use VARS AS{=var#} instead",
    "        | GREFE     Use GVAR GINFO instead",
};

}  // namespace

int cmd_load() {
  if (help_requested()) return answer_help_request(LOAD_HELP);
  if (put_text(SCREEN, "This command is obsolete! Removed from next version!") != 0) return 1;
  int target = 0;
  if (named_value_given(letter_slot('V')) != 0) {
    const float value = named_value(letter_slot('V'));
    // Tested as a float, before the cast. The upper bound is NVAR + 1 so that a fraction on the
    // last number still passes and is cut off, as 7.9 means variable 7.
    if (!std::isfinite(value) || value < 1.0f || value >= NVAR + 1.0f) {
      write_message(5, "VAR= out of range.");
      return 1;
    }
    target = static_cast<int>(value);
  }
  // Being static, the array stays off the call stack but keeps old entries from an earlier LOAD,
  // so n must go with it. Index 0 is unused.
  static std::array<float, MCAS + 1> values;
  int n = 0;
  std::string label;
  std::string descriptor;
  if (keyword_given("IN", 2) != 0) {
    if (!selection_active()) {
      write_message(61, "No active selection.");
      return 1;
    }
    int total = 0;
    if (fetch_selected_values(total, n, first_listed_variable()) != 0) return 1;
    n = std::clamp(n, 0, MCAS);
    // The numbers of the selected cases are stored, not the values of the variable; the fetch
    // above supplies n.
    for (int k = 1; k <= n; ++k)
      values[static_cast<std::size_t>(k)] =
          static_cast<float>(case_selection.selected_cases[static_cast<std::size_t>(k)]);
    label = "index";
    descriptor = "case selec:" + std::string(utf8_prefix(session_settings.selection_text.view(), 30));
  } else if (keyword_given("GR", 2) != 0) {
    if (!check_gvar_stored()) return 1;
    static std::array<std::int32_t, MCAS + 1> groups;
    if (list_groups(n, groups) != 0) return 1;
    n = std::clamp(n, 0, MCAS);
    // Sorting starts at index 1 like the list and ends one past entry n, so n = 0 is an empty
    // range.
    std::sort(groups.begin() + 1, groups.begin() + 1 + n);
    for (int k = 1; k <= n; ++k)
      values[static_cast<std::size_t>(k)] = static_cast<float>(groups[static_cast<std::size_t>(k)]);
    label = "Groupids";
    descriptor = "Group identifications";
  } else if (keyword_given("VL", 2) != 0) {
    n = std::clamp(static_cast<int>(current_vlist.count), 0, NVAR);
    for (int k = 1; k <= n; ++k)
      values[static_cast<std::size_t>(k)] =
          static_cast<float>(current_vlist.variables[static_cast<std::size_t>(k)]);
    label = "vlist";
    descriptor = "variable list";
  } else {
    write_message(5, "LOAD requires an option.");
    return 1;
  }
  // On failure $0 and $1 keep their old contents, as they are set after this.
  if (store_result(target, values, n, descriptor, label, 1, 0, 1) != 0) return 1;
  result_int(0) = target;
  result_int(1) = n;
  reset_command_options();
  return 0;
}

// ---- RAWOUT ---------------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, 2> RAWOUT_HELP{
    "",
    " RAWOUT' Requires an open rawout file. See SET RAWOUT for details.",
};

}  // namespace

int cmd_rawout() {
  if (help_requested()) return answer_help_request(RAWOUT_HELP);
  if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
    write_message(37, "RAWOUT not open.");
    return 1;
  }
  // Without a quoted text the line consists of one blank.
  const std::string text = quoted_string_given() ? quoted_string() : std::string(" ");
  const bool html = keyword_given("HTM", 3) != 0;
  const bool part = keyword_given("HEA", 3) != 0 || keyword_given("TRA", 3) != 0;
  // HTM together with HEA or TRA writes nothing and still ends normally. HTM alone, or HEA or TRA
  // without it, writes the line.
  if (!(html && part) && put_text(RAWOUT_CHANNEL, text) != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace kav
