// QUIT and STOP (codes 807, 808). Reads session_switches, session_settings, file_units, the log
// unit and macro_execution_state; closes file_units entries 3 to 20.
#include "session/quit.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/printing.h"
#include "kernel/prompts.h"
#include "kernel/substitution.h"
#include "kernel/upper_services.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 7> PRINT_ACTIONS{"DEL", "REV", "KEE", "NOP", "EDI", "PRI", "HTM"};

constexpr std::string_view HELP_PAGE_1[] = {
    " Terminate KAV (return to the operating system)",
    " ",
    "QUIT or STOP [<options>]",
    " ",
    " In interactive mode you are asked what to do with an open print file,",
    " an open log file and a protected WA. The options answer these",
    " questions in advance.",
    " ",
    " Print file: KEEP or NOPRINT  keep it; (1) KEEP/NOPRINT \"newname\"",
    "             HTML <opt>       produce a HTML file from PF",
    "             DELETE           no printing",
    "             REVIEW <opt>     call the review processor",
    "             EDIT             (1) quit KAV and edit print file",
    " (*)   Not available on all systems.",
    " <opt> See ?PRINT for more information",
};
constexpr std::string_view HELP_PAGE_2[] = {
    " Log File:             KLOG | DLOG  keep or delete log file",
    " Protected WA:         PROTECTED_WA  no question about a protected WA",
    " ",
    "QUIT/STOP [KAV] <options> [DO system-command]",
    " ",
    " In macros or command files QUIT/STOP is ignored unless the KAV option",
    " is present.",
    " With DO, KAV terminates and the system command is called automatically",
    " (chaining).",
};

// A command to run once the session has ended: a shell line (DO) or an argument vector (EDIT).
struct AfterCommand {
  bool given = false;
  std::string shell_line;
  std::vector<std::string> arguments;
};

AfterCommand after_command;
// What the print file's settling has to say at the end ("Print file deleted.", the name it is
// kept under); shown before the closing line.
std::string closing_message;
// The batch listing is to be kept (under the quoted name when one was given) once its closing
// line is in it.
bool keep_listing = false;
bool exit_requested = false;

// A question whose help lines are shown with it; asking for help asks again. A question nobody
// can answer any more (the input has ended) counts as Yes. A cancel typed at the terminal
// (Ctrl-C, Ctrl-D, "//") gives QUIT up: nothing has been closed yet.
enum class Reply { yes, no, give_up };
Reply confirm(std::string_view question, std::string_view help) {
  const platform::Answer answer = ask_past_help(help, question);
  if (answer == platform::Answer::no) return Reply::no;
  if (answer == platform::Answer::yes) return Reply::yes;
  return platform::interrupt_pending() || platform::backend().can_ask() ? Reply::give_up : Reply::yes;
}

bool wa_protected() {
  return session_settings.switch_words[8].at(1) != ' ' || session_switches.switches[SW_WA_PROTECTED] != 0;
}

void say_protected_wa_lost() {
  put_text(2, ">>> Protected WA lost in non interactive mode");
}

int show_help() {
  for (std::string_view line : HELP_PAGE_1)
    if (put_text(20, line) != 0) return 1;
  if (page_pause(0) != 0) return 1;
  for (std::string_view line : HELP_PAGE_2)
    if (put_text(20, line) != 0) return 1;
  return 1;
}

std::string closing_date() {
  return std::string(date_time_text(1).trimmed());
}

bool batch_listing() {
  return macro_execution_state.command_file_mode == 3;
}

void close_session_files() {
  for (int e = 3; e <= 20; ++e) {
    int unit = file_units[e];
    if (!unit_is_open(unit) || is_screen_unit(unit)) continue;
    // A file still being written (a staged *WRITE KAV output) takes its place now; a failure is
    // said, and the run fails.
    std::string name = unit_file_name(unit);
    if (int status = close_unit(unit); status > 0) platform::report_write_failure(name, status);
  }
}

void remove_scratch_files() {
  std::string letters(scratch_file_state.letters.trimmed());
  for (char letter : letters) {
    int number = 0;
    std::string name;
    if (!file_exists(system_file_path(std::string(standard_file_ending(3)) + letter + "SC"))) continue;
    if (open_scratch_file(-3, file_units[UE_SPARE_9], number, 1, letter, name) == 0)
      open_scratch_file(5, file_units[UE_SPARE_9], number, 1, letter, name);
  }
}

// In a batch run the closing line belongs in the listing: it is written there before the
// listing is closed (and kept under its new name). A listing that is gone leaves the line to the
// end of the program, after the closing message.
void close_and_exit() {
  int listing = file_units[UE_PRINT_FILE];
  if (batch_listing() && unit_is_open(listing)) {
    // The closing line is written whatever the display switch of the last command says; from
    // here on a signal adds nothing.
    platform::forget_listing_for_signals();
    interpreter_state.display_on() = 1;
    if (output_line.next_column > 1) emit_line(2);
    if (keep_listing) {
      std::string listing_name = unit_file_name(listing);
      int status = flush_unit(listing);
      if (status > 0) platform::report_write_failure(listing_name, status);
      std::string name;
      rename_print_file(listing, name, closing_message);
      // A listing that could not be written whole is not announced as kept: standard error has
      // said why.
      if (platform::write_failed(listing_name)) closing_message.clear();
      command_line.text = closing_message;
    }
  }
  keep_listing = false;
  close_session_files();
  platform::remove_scratch_directory();
  request_program_exit(after_command.given ? 1 : 0, after_command.shell_line);
}

void settle_log(bool keep) {
  if (interpreter_state.log_unit == 0) return;
  if (interpreter_state.log_unit > 0) {
    write_log_line('/', std::string(1, get_special_character(3)) + " Terminated at " + closing_date());
  }
  interpreter_state.log_unit = 0;
  int iostat = 0;
  close_unit(file_units[UE_LOG], keep ? 1 : 2, iostat);
  if (iostat > 0 && keep) {
    write_file_error(iostat, "Log file.");
    interpreter_state.log_failed = 1;
    if (session_settings.run_mode() == 2) platform::mark_run_failed();
  }
  // A log that lost lines is not announced as kept: its failure has been said.
  if (keep && interpreter_state.log_failed == 0) put_text(1, ">>> Command logfile kept.");
}

// The print-file action as a letter: from the keywords (answered := false), the question, or K
// without anyone to ask. 0 when the question was cancelled.
char print_action(bool has_editor, bool& answered) {
  answered = false;
  int position = 0;
  choose_keyword(0, position, PRINT_ACTIONS, "");
  if (position >= 1 && position <= 7) return "DRKKEPH"[position - 1];
  if (!is_interactive()) return 'K';
  answered = true;
  for (;;) {
    std::string answer;
    std::string question = has_editor
                               ? "*>>Printfile P[rint]*,E[dit], D[elete] K[eep], H[TML-File], R[eview]?:"
                               : "*>>Printfile P[rint]*,D[elete] K[eep], H[TML-File], R[eview]?:";
    if (prompt_input(question, answer, 4) != 0) return 0;
    if (!answer.empty() && answer[0] == '?') {
      put_text(2, "There is an open print file. KAV needs to now what to with it.");
      put_text(2, "Default (hit the return key) is to print the file.");
      put_text(2, "Type K to keep it, D to delete it or R to review.");
      put_text(2, "Type H to produce a HTML file from it.");
      if (has_editor) put_text(2, "Type E to quit and enter a text editor with the print file");
      continue;
    }
    char c = answer.empty() ? 'P' : upper_char(answer[0]);
    if (c == ' ') c = 'P';
    if (std::string_view("EKRHDP").find(c) != std::string_view::npos) return c;
    write_message(5, "Invalid PRINT option.");
  }
}

// The editor command of EPF= as an argument vector: "&P&" stands for the print file's name,
// else the name is the last argument.
std::vector<std::string> editor_arguments(std::string_view epf, const std::string& file) {
  std::vector<std::string> words;
  bool placed = false;
  std::string_view t = trimmed(epf);
  std::size_t p = 0;
  while (p < t.size()) {
    while (p < t.size() && t[p] == ' ') ++p;
    std::size_t q = t.find(' ', p);
    if (q == std::string_view::npos) q = t.size();
    if (q > p) {
      std::string word(t.substr(p, q - p));
      std::size_t at = word.find("&P&");
      if (!placed && at != std::string::npos) {
        word.replace(at, 3, file);
        placed = true;
      }
      words.push_back(word);
    }
    p = q;
  }
  if (!placed) words.push_back(file);
  return words;
}

// Step 8 on an open print file or the batch listing. 0 go on, 1 QUIT ends with status 1.
int settle_open_print_file(int unit) {
  if (unit_is_open(unit)) {
    write_print_file_end_line(unit);
    // The batch listing still receives the closing line; its end is where it stands.
    if (!batch_listing()) end_file(unit);
  }
  session_switches.switches[SW_PRINT_FILE_ACTIVE] = 0;
  std::string epf, record;
  bool has_editor = find_profile_entry(0, "EPF=", epf, record) == 0;
  if (has_editor) epf = record.size() > 4 ? record.substr(4) : std::string();
  // An HTML print file becomes its document first; the file is settled after it only when the
  // document kept it.
  if (interpreter_state.html_print_file != 0 && !batch_listing()) {
    upper_services.print_file_html(2, closing_message);
    if (!unit_is_open(unit)) {
      session_switches.print_file_open = 0;
      return 0;
    }
  }
  for (;;) {
    bool answered = false;
    char action = print_action(has_editor, answered);
    switch (action) {
      case 0:
        return 1;
      case 'E': {
        if (!has_editor) {
          write_message(901, "&EDIT not active.");
          return 1;
        }
        after_command.given = true;
        after_command.shell_line.clear();
        after_command.arguments = editor_arguments(epf, unit_file_name(unit));
        return 0;
      }
      case 'K': {
        if (batch_listing()) {
          keep_listing = true;
          return 0;
        }
        write_print_file_frame("PFE=", unit, file_units[UE_REVIEW_OUTPUT]);
        std::string name;
        rename_print_file(unit, name, closing_message);
        // A Ctrl-C at the name question keeps the current name; it answers only that question,
        // not the session-output question that follows.
        platform::take_interrupt();
        session_switches.print_file_open = 0;
        return 0;
      }
      case 'D': {
        close_unit(unit, false);
        session_switches.print_file_open = 0;
        closing_message = "Print file deleted.";
        return 0;
      }
      case 'P': {
        // A print that fails has said so and left the file where it was: QUIT keeps it under its
        // name and goes on to its end.
        std::string name(trimmed(unit_file_name(unit)));
        std::string message;
        int failed = send_print_file_to_printer(1, unit, file_units[UE_REVIEW_OUTPUT], 0, message);
        session_switches.print_file_open = 0;
        closing_message = failed != 0 ? "Print file terminated. Its name is " + name : message;
        return 0;
      }
      case 'R':
        if (upper_services.print_review() != 0) return 1;
        session_switches.print_file_open = 0;
        return 0;
      case 'H':
        // A cancelled name leaves the file open: the question comes again; after the keyword
        // HTML the same keyword would only answer it again, so QUIT stops there.
        upper_services.print_file_html(2, closing_message);
        if (unit_is_open(unit)) {
          if (!answered) return 1;
          break;
        }
        session_switches.print_file_open = 0;
        return 0;
      default:
        write_message(5, "Invalid PRINT option.");
        break;
    }
  }
}

// Step 8: the print file or the batch listing. 0 go on, 1 QUIT ends with status 1. A QUIT that
// stops there leaves the print file as it was: without the end line, active as before, and
// written on at its end.
int settle_print_file() {
  int unit = file_units[UE_PRINT_FILE];
  if (session_switches.print_file_open == 0 && !batch_listing()) return 0;
  long end = unit_is_open(unit) ? unit_position(unit) : -1;
  int active = session_switches.print_file_active();
  int status = settle_open_print_file(unit);
  if (status != 0 && !batch_listing() && session_switches.print_file_open != 0 && unit_is_open(unit) &&
      end >= 0) {
    truncate_unit(unit, end);
    session_switches.print_file_active() = active;
  }
  return status;
}

}  // namespace

void request_program_exit(int do_flag, std::string_view do_command) {
  std::string_view line = command_line.text.trimmed();
  if (!line.empty()) {
    platform::write_standard_output(std::string(line) + "\n");
  }
  if (output_line.next_column > 1) {
    int n = output_line.next_column - 1;
    write_output_line(file_units[UE_SCREEN], composed_columns(n));
    output_line.line_text.clear();
    output_line.next_column = output_line.left_margin;
  }
  platform::flush_standard_output();
  if (do_flag != 0) {
    if (!after_command.arguments.empty())
      platform::start_process(after_command.arguments, true);
    else if (!trimmed(do_command).empty())
      platform::run_shell_command(std::string(trimmed(do_command)));
  }
  after_command = AfterCommand{};
  // The front end's last question (the session output): QUIT and start-up have closed the
  // session's files by now, so the program ends whatever the answer.
  if (upper_services.exit_session(false) != 0) return;
  exit_requested = true;
  end_session();
}

bool program_exit_requested() {
  return exit_requested;
}

void clear_program_exit() {
  exit_requested = false;
}

void keep_print_file_at_input_end() {
  SessionClosing closing;
  if (wa_protected()) say_protected_wa_lost();
  int unit = file_units[UE_PRINT_FILE];
  if (session_switches.print_file_open == 0 || batch_listing() || !unit_is_open(unit)) return;
  write_print_file_end_line(unit);
  reset_print_file_flags();
  write_print_file_frame("PFE=", unit, file_units[UE_REVIEW_OUTPUT]);
  // The last command's quoted string names no print file here.
  reset_command_options();
  std::string name, message;
  rename_print_file(unit, name, message);
  put_text(2, message);
}

bool restart_keeps_command_input() {
  return session_settings.run_mode() != 2 && macro_execution_state.command_file_mode == 0 &&
         session_switches.command_input_unit == file_units[UE_COMMAND_INPUT];
}

int cmd_quit(int mode) {
  if (exit_requested) return 1;
  if (session_switches.help_request() != 0) return show_help();
  // QUIT's own questions are asked once each, also after the end of the input.
  SessionClosing closing;
  after_command = AfterCommand{};
  closing_message.clear();
  keep_listing = false;
  bool html = session_settings.html_mode != 0;
  if (mode == 1) {
    platform::mark_run_failed();
    if (!html) put_text(-2, "KAV aborted (batch mode) " + closing_date());
    remove_scratch_files();
    close_and_exit();
    return 1;
  }
  reset_command_options();
  std::string_view line = command_line.text.view();
  int position = 1;
  int end = 0;
  next_token(line, position, end);
  if (end == 0) {
    char c = line[static_cast<std::size_t>(position - 1)];
    if ((c == '+' || starts_number(c)) && parse_variable_list(0, position, end) != 0) return 1;
    if (end == 0 && parse_command_tail(position, end) != 0) return 1;
  }
  // NWWW closes the session's files for a restart; a batch job or a command file would lose its
  // own command input with them.
  if (keyword_given("NWWW", 4) != 0 && !restart_keeps_command_input()) {
    write_message(27, "QUIT NWWW is not possible in batch mode or in a command file.");
    return 1;
  }
  bool kav_given = keyword_given("KAV", 3) != 0;
  int file_mode = macro_execution_state.command_file_mode;
  if (file_mode != 0 && file_mode != 3 && !kav_given) {
    write_message(27, "QUIT/STOP ignored in command file (Use QUIT KAV if intended.)");
    return 1;
  }
  if (macro_execution_state.macro_active() && !kav_given) {
    write_message(27, "QUIT/STOP ignored in macro mode.");
    return 1;
  }
  // Every question comes before anything is closed: a cancel gives QUIT up with the session whole.
  if (wa_protected() && keyword_given("PROT", 4) == 0) {
    if (is_interactive()) {
      if (confirm(
              "Leave protected WA",
              "WA contains unsaved data or SECURITY is ON to protect valuable data\nYes means that you do "
              "not care.\nNo  returns you to KAV (do not QUIT).") != Reply::yes)
        return 1;
    } else {
      say_protected_wa_lost();
    }
  }
  bool keep_log = true;
  if (interpreter_state.log_unit != 0) {
    if (keyword_given("DL", 2) != 0) {
      keep_log = false;
    } else if (keyword_given("KL", 2) == 0 && is_interactive()) {
      Reply reply =
          confirm("Keep the log file?", "There is an active log file.\nYes to keep it.\nNo to discard it.");
      if (reply == Reply::give_up) return 1;
      keep_log = reply == Reply::yes;
    }
  }
  if (settle_print_file() != 0) return 1;
  settle_log(keep_log);
  remove_scratch_files();
  if (keyword_given("DO", 2) != 0) {
    if (after_command.given) {
      write_message(3, "DO and EDIT options are incompatible.");
    } else {
      std::string typed(command_line.text.view());
      std::size_t at = upper_copy(typed).find(" DO ");
      std::string rest = at == std::string::npos ? std::string() : std::string(trimmed(typed.substr(at + 4)));
      std::size_t lead = rest.find_first_not_of(' ');
      rest = lead == std::string::npos ? std::string() : rest.substr(lead);
      if (rest.empty()) {
        write_message(3, "No <command> after DO");
      } else {
        after_command.given = true;
        after_command.shell_line = rest;
      }
    }
  }
  if (keyword_given("NWWW", 4) != 0) {
    close_session_files();
    after_command = AfterCommand{};
    keep_listing = false;
    return 0;
  }
  command_line.text = closing_message;
  if (!html) put_text(-2, "KAV terminated " + closing_date());
  close_and_exit();
  return 1;
}

}  // namespace kav
