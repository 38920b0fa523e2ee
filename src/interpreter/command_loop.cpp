#include "interpreter/command_loop.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "documents/documents_commands.h"
#include "expressions/command_files.h"
#include "expressions/macro_loops.h"
#include "expressions/string_commands.h"
#include "interpreter/front_end.h"
#include "interpreter/front_end_menus.h"
#include "interpreter/interpret.h"
#include "interpreter/invariants.h"
#include "interpreter/session_start.h"
#include "interpreter/window_menus.h"
#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/prompts.h"
#include "kernel/substitution.h"
#include "kernel/upper_services.h"
#include "kernel/work_area.h"
#include "output/output_commands.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text_watch.h"
#include "session/cled.h"
#include "session/quit.h"

namespace kav {

namespace {

constexpr std::string_view COMMAND_PROMPT = "KAV> ";

// The current command line (a queued, macro or loop line) as the interpreter is to see it; 1
// when it is refused or its substitution failed.
int substitute_command_line() {
  return take_command_line(command_line.text.str());
}

// The per-command resets that run before every line but the one after a ">" print line.
void reset_for_next_command() {
  reset_line_counter();
  for (int k = 1; k <= MAX_KEYWORDS; ++k) option_table.keyword_used[static_cast<std::size_t>(k)] = 0;
  interpreter_state.flags[FLAG_PRINT_ON] = 1;
  interpreter_state.flags[FLAG_DISPLAY_ON] = 1;
  interpreter_state.flags[FLAG_STACK_RESULT] = 0;
  session_settings.paging_flag = session_settings.switch_words[5] == "ON" ? 1 : 0;
  interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
  output_line.left_margin = 1;
  session_switches.help_request() = 0;
  interpreter_state.flags[FLAG_OPTIONS_GIVEN] = 0;
}

// Reads the next record of the batch or command-file input.
// The input modes in which every line goes to one processor: the line that leaves the mode, and
// what a stop or a cancel at the prompt says about it.
struct InputModeExit {
  std::int32_t mode;
  std::string_view leave_line;
  std::string_view still_in;
  std::string_view name;  // what the mode is called where the input ends in it
};
constexpr InputModeExit INPUT_MODE_EXITS[] = {
    {2, "EXIT", ">>> Still in EDIT mode: EXIT returns to KAV.", "EDIT mode"},
    {3, "QUIT", ">>> Still in TED mode: QUIT returns to KAV.", "TED mode"},
    {4, "Q", ">>> Still in toolbox mode: Q returns to KAV.", "toolbox mode"},
};

const InputModeExit* current_input_mode_exit() {
  for (const InputModeExit& e : INPUT_MODE_EXITS)
    if (e.mode == interpreter_state.input_mode) return &e;
  return nullptr;
}

// The input of the job has ended where the command loop asks for a line: it is given its closing
// line once in each mode. While a mode takes every line that is the mode's own leaving line
// (true, in command_line); at the command level the caller gives the session's end (false). Asked
// again in the same mode, the run ends there (take_input_end).
bool offer_closing_line() {
  const InputModeExit* e = current_input_mode_exit();
  take_input_end(InputReader::command_loop, e != nullptr ? e->name : "command mode",
                 interpreter_state.input_mode);
  if (e == nullptr) return false;
  command_line.text = e->leave_line;
  return true;
}

// A further request for a line after the end of the input: line is said, and the run ends with
// status 1, its files settled as at any failed end.
[[noreturn]] void end_run_after_input(std::string_view line) {
  put_text(2, line);
  platform::mark_run_failed();
  command_line.text.clear();  // the line offered last is not the run's last word
  if (session_settings.run_mode() == 2) {
    cmd_quit(1);
  } else {
    keep_print_file_at_input_end();
    finish_front_end();
  }
  close_all_units();
  platform::remove_scratch_directory();
  platform::flush_standard_output();
  std::exit(platform::exit_status());
}

int read_batch_line(int& end) {
  for (;;) {
    std::string record;
    int status = read_record(file_units[UE_COMMAND_INPUT], record);
    if (status == 0) {
      blank_tabs_outside_quotes(record);
      if (trimmed_length(record) == 0) continue;
      if (take_command_line(std::move(record)) != 0) return 1;
      write_log_line('C', command_line.text.trimmed());
      interpreter_state.flags[FLAG_ECHO_CANDIDATE] = 1;
      return 0;
    }
    if (status > 0) write_file_error(status, "Command file.");
    // An unattended run whose input ends inside TED ends TED; changed text dropped there fails
    // the run instead of leaving TED to refuse the closing QUIT for ever.
    if (session_settings.run_mode() == 2 && end_ted_at_input_end(interpreter_state.input_mode) != 0) {
      cmd_quit(1);
      return 1;
    }
    // The job's own input (not a command file run from a session) has ended: a mode is left by
    // its own line first.
    if (macro_execution_state.command_file_mode != 1 && macro_execution_state.command_file_mode != 2 &&
        offer_closing_line())
      return 0;
    if (macro_execution_state.command_file_mode != 0) {
      run_command_file(1);
    } else if (!is_interactive() && !macro_execution_state.macro_active()) {
      // The end of the input ends the session as a QUIT without options: nothing of the last
      // record is read again as QUIT's options.
      command_line.text.clear();
      if (cmd_quit(0) != 0) return 1;
    }
    finish_command_status();
    end = 1;
    return 0;
  }
}

// After a stop, the user is told which mode the next typed line still goes to.
void say_input_mode() {
  if (const InputModeExit* e = current_input_mode_exit()) put_text(2, e->still_in);
}

// A stop asked for by SIGINT, taken before the next line: the macro and loop levels, the queued
// and split lines and a command file stop; the work area stays as it is. Status 1.
int stop_on_interrupt() {
  write_message(169, "Interrupted.");
  stop_macros_and_loops();
  int file_mode = macro_execution_state.command_file_mode;
  if (file_mode == 1 || file_mode == 2) close_command_file();
  command_history.queued_count = 0;
  interpreter_state.flags[FLAG_SPLIT_PENDING] = 0;
  say_input_mode();
  return 1;
}

}  // namespace

void install_upper_services() {
  upper_services.restart_session = start_session;
  upper_services.exit_session = exit_session;
  upper_services.set_string_variable = cmd_set_string;
  upper_services.next_macro_line = get_next_macro_line;
  upper_services.print_file_html = build_html_from_print_file;
  upper_services.print_review = start_print_review;
}

void start_interpreter() {
  install_upper_services();
  set_run_ender(end_run_after_input);
  run_command_loop();
}

void run_command_loop() {
  begin_session();
  interpreter_state.flags[FLAG_RESET_PENDING] = 1;
  run_session_startup(" ");
  // In a batch run nobody waits for the prompt: SIGINT ends the run.
  platform::set_interrupt_ends_run(session_settings.run_mode() == 2);
  while (!session_ended()) {
    int end = 0;
    int status = read_command_line(end);
    if (session_ended()) break;
    if (status == 1) {
      if (session_switches.help_request() == 0)
        recover_after_error(interpreter_state.flags[FLAG_SPLIT_PENDING], command_history.queued_count);
      finish_command_status();
      continue;
    }
    if (end == 1) continue;
    interpret_command_line();
#ifdef KAV_CHECK_INVARIANTS
    if (std::string fault = check_record_invariants(); !fault.empty()) {
      std::fprintf(stderr, "kav: record invariant broken after \"%s\": %s\n",
                   std::string(command_line.text.trimmed()).c_str(), fault.c_str());
      std::abort();
    }
#endif
#ifdef KAV_TEXT_WATCH
    sweep_kept_texts();
#endif
  }
}

int read_command_line(int& end) {
  if (interpreter_state.flags[FLAG_RESET_PENDING] == 1) reset_for_next_command();
  interpreter_state.flags[FLAG_RESET_PENDING] = 1;
  line_macro_table.expansion_running = 0;
  interpreter_state.flags[FLAG_ECHO_CANDIDATE] = 0;

  if (platform::take_interrupt()) return stop_on_interrupt();
  // Exit chosen while a line ran takes effect before the next line of a file, a clipboard, a macro
  // or a loop; when its questions let the session go on, the next line is read as usual.
  if (platform::backend().take_exit_request() && window_menu_action(MENU_EXIT)) return 1;
  if (take_typed_end()) say_input_mode();
  if (interpreter_state.flags[FLAG_SPLIT_PENDING] == 1) {
    command_line.text = command_line.split_remainder;
    return 0;
  }
  if (command_history.queued_count > 0) {
    command_history.history_index += 1;
    command_history.queued_count -= 1;
    command_line.text =
        command_history.lines[static_cast<std::size_t>(history_slot(command_history.history_index))];
    return substitute_command_line();
  }
  // A running loop or macro supplies the line; when it has none at this request (a pass or the
  // level ended), it is asked again, and once nothing runs any more the next source follows.
  while (macro_execution_state.loop_mode != 0 || macro_execution_state.macro_active()) {
    int level = macro_execution_state.loop_mode != 0 ? 2 : 1;
    if (get_next_macro_line(0, level) == 0) return substitute_command_line();
    // A macro abandoned while its next line was sought fails as a failing line does: a batch run
    // ends there.
    if (interpreter_state.last_message_number == MESSAGE_BLOCK_LEFT_OPEN) return 1;
  }
  macro_execution_state.macro_restarts = 0;
  if (command_history.stop_when_done != 0 && macro_execution_state.command_file_mode == 0) {
    // A mode still open is left by its own line (TED with changed text ends as at the end of a
    // job's input); STOP KAV follows at the command level.
    if (session_settings.run_mode() == 2 && end_ted_at_input_end(interpreter_state.input_mode) != 0) {
      cmd_quit(1);
      return 1;
    }
    if (offer_closing_line()) return 0;
    command_history.stop_when_done = 0;
    command_line.text = "STOP KAV";
    return 0;
  }
  if (!is_interactive()) return read_batch_line(end);

  int drop = 0;
  accept_command_line(interpreter_state.input_mode, drop);
  if (drop == 1) return 1;
  interpreter_state.flags[FLAG_ECHO_CANDIDATE] = 1;
  if (command_line.text.at(1) == ':') return cmd_cled();
  command_history.history_index += 1;
  command_history.lines[static_cast<std::size_t>(history_slot(command_history.history_index))] =
      command_line.text;
  return 0;
}

std::string_view still_in_input_mode() {
  const InputModeExit* e = current_input_mode_exit();
  if (e == nullptr) return {};
  std::string_view note = e->still_in;
  note.remove_prefix(note.find_first_not_of(" >"));
  return note;
}

bool& waiting_at_command_prompt() {
  static bool waiting = false;
  return waiting;
}

void accept_command_line(int, int& drop) {
  bool& waiting = waiting_at_command_prompt();
  bool was_waiting = std::exchange(waiting, true);
  auto line = platform::read_input_line(platform::backend(), COMMAND_PROMPT);
  if (line) note_input_text(*line);
  waiting = was_waiting;
  // SIGINT at the prompt drops the typed line and the session goes on.
  if (platform::take_interrupt() && !line) {
    drop = 1;
    say_input_mode();
    return;
  }
  // The end of input typed at a terminal (Ctrl-D) in the editor's or the toolbox's mode leaves
  // that mode as its own leaving line does; the session goes on at the command prompt.
  if (const InputModeExit* e = current_input_mode_exit();
      !line && e != nullptr && platform::backend().can_ask())
    line = std::string(e->leave_line);
  if (!line) {
    // Nothing more can be typed: the session ends here, an open print file kept.
    platform::backend().end_input();
    drop = 1;
    keep_print_file_at_input_end();
    end_session();
    return;
  }
  if (take_command_line(std::move(*line)) != 0) {
    drop = 1;
    return;
  }
  write_log_line('C', command_line.text.trimmed());
  drop = 0;
}

void finish_command_status() {
  check_numeric_exceptions(interpreter_state.last_message_number);
  interpreter_state.last_status = interpreter_state.last_message_number;
  interpreter_state.last_message_number = 0;
}

void recover_after_error(std::int32_t& split_flag, std::int32_t& queue_count) {
  // A line that ended the session (QUIT KAV, STOP KAV in a loop or a macro) leaves nothing to
  // recover, and nothing is written after the session's end.
  if (session_ended()) return;
  if (macro_execution_state.loop_mode != 0 || macro_execution_state.macro_active()) {
    if (abort_macro() != 0) return;
  }
  if (session_settings.run_mode() == 2) {
    if (cmd_quit(1) != 0) return;
  }
  queue_count = 0;
  split_flag = 0;
  reset_command_options();
}

int end_command_image() {
  if (!print_output_to_image()) return 0;
  end_file(file_units[UE_IMAGE_SCRATCH]);
  if (session_settings.print_query_letter == ' ') return 0;
  return copy_image_to_print_file(1);
}

void reset_line_counter() {
  interpreter_state.previous_lines_written = session_settings.lines_written;
  session_settings.lines_written = 0;
  output_line.next_column = 1;
}

void run_session_startup(std::string_view text) {
  start_session(text);
}

}  // namespace kav
