// The macro control group (codes 414-421): EXECUTE and LOOP start the running macro or a loop,
// LEAVE, CYCLE, &END, &ELSE and &LOOPEND steer them; the line supply follows the state they
// leave. Reads the option table and the command line; writes macro_execution_state, the loop
// levels, the LOOP body in the top history slots, the replay queue and the command-file state.
#include <array>
#include <string>

#include "expressions/command_files.h"
#include "expressions/expressions_commands.h"
#include "expressions/macro_commands.h"
#include "expressions/macro_loops.h"
#include "kernel/command_queue.h"
#include "kernel/help_display.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr int SCREEN = 2;
constexpr int WINDOW_ONLY = 16;
constexpr int PRINT_AND_WINDOW = 6;
constexpr int MACRO_LEVEL = 1;
constexpr int LOOP_LEVEL = 2;
constexpr int BATCH_COMMAND_FILE = 3;
constexpr int TOP_SLOT = HISTORY_SLOTS - 1;
constexpr std::size_t QUOTED_WIDTH = 60;

constexpr std::array<std::string_view, 10> EXECUTE_HELP{
    " Execute current macro (defined by MACRO)",
    "     EXECUTE  [<control>] ",
    "",
    " Execute single line macro",
    "     EXECUTE  <control> \"cmd-line\" (same as LOOP \"cmd\")",
    "",
    " <control> | FOR letter [START=val] END=val [INCR=val]",
    "           | vlist INDEX letter",
    "           | INDEX letter VARIABLE=indexvar#",
    "           | FOREVER",
};

constexpr std::array<std::string_view, 14> LOOP_HELP{
    " Control repeated execution of commands in macros.",
    " Control a sequence of command lines terminated by &LOOPEND:",
    "  LOOP <control> ",
    "  - Command not valid outside macros. ",
    "  - Sequence terminated by &LOOPEND.",
    "  - Number of command-lines limited to 8 command lines.",
    " Control execution of a single command line",
    "  LOOP <control> \"cmd-line\" ",
    "  - Valid outside macros.",
    "  - Not allowed in LOOP ... &LOOPEND sequence.",
    " <control> | FOR letter [START=val] END=val [INCREMENT=val]",
    "           | vlist INDEX letter",
    "           | INDEX letter VARIABLE=indexvar#",
    "           | FOREVER",
};

constexpr std::array<std::string_view, 6> LEAVE_HELP{
    " LEAVE              Exit a command file, macro or loop",
    " LEAVE DO <command> Exit and perform <command> ",
    " LEAVE MACRO        Exit macro, even within a loop",
    " LEAVE ALL          Exit macro, loop, and command file",
    "",
    " >>> Use QUIT or STOP to leave KAV",
};

constexpr std::array<std::string_view, 2> CYCLE_HELP{
    " CYCLE [SAME] [OUTER] terminates the current iteration of ",
    " a loop (=next iteration). Only valid in macros.",
};

constexpr std::array<std::string_view, 1> END_HELP{" &END (MACRO) terminate conditional execution"};
constexpr std::array<std::string_view, 1> ELSE_HELP{" &ELSE (MACRO) alternative in conditional execution"};
constexpr std::array<std::string_view, 1> LOOPEND_HELP{" &LOOPEND terminates a LOOP (macros)"};

MacroExecutionState& state() {
  return macro_execution_state;
}

MacroLoopLevel& level_of(int level) {
  return macro_loop_levels.levels[static_cast<std::size_t>(level)];
}

bool help_requested() {
  return session_switches.help_request() != 0;
}

bool quoted_given() {
  return option_table.quoted_length > 0;
}

// The LOOP body or single line leaves the top history slots: the ring has all ten again.
void release_loop_slots() {
  command_history.ring_size = HISTORY_SLOTS;
  state().loop_line_count = 0;
  state().loop_body_position = 0;
}

void end_loop_mode() {
  release_loop_slots();
  state().loop_mode = 0;
}

// The help of EXECUTE goes on with the current macro.
int list_current_macro() {
  const auto& lines = macro_scratch_file.lines;
  std::size_t k = 0;
  while (k < lines.size() && lines[k].columns(1, 2) == "&/") ++k;
  if (k >= lines.size()) return 1;
  if (put_text(-WINDOW_ONLY, "Current macro :") != 0 || put_text(WINDOW_ONLY, lines[k].trimmed()) != 0 ||
      put_text(WINDOW_ONLY, " ") != 0) {
    return 1;
  }
  for (++k; k < lines.size(); ++k) {
    if (put_text(SCREEN, lines[k].trimmed()) != 0) return 1;
  }
  return 1;
}

int execute_help(int index) {
  if (index != 1) return answer_help_request(LOOP_HELP);
  if (show_command_help() != 0) return 1;
  if (write_help_lines(EXECUTE_HELP) != 0) return 1;
  if (state().macro_defined != 0) return list_current_macro();
  return 1;
}

// Refuses a loop whose body would leave the replay queue fewer slots than it holds lines.
int loop_slots_free(int ring_size) {
  if (command_history.queued_count <= ring_size) return 0;
  write_message(173, "Command stack full.");
  return 1;
}

// Level 2 after its set-up: a loop control is required, and its letter must be free.
int start_loop_level() {
  if (setup_for_loop(LOOP_LEVEL) != 0) {
    release_loop_slots();
    return 1;
  }
  if (level_of(LOOP_LEVEL).loop_type == 0) {
    write_message(171, "Control options required.");
    release_loop_slots();
    return 1;
  }
  if (check_loop_letter(LOOP_LEVEL) != 0) return 1;
  state().loop_mode = 1;
  reset_command_options();
  return 0;
}

// EXECUTE or LOOP with a quoted command line: that line runs once per pass of level 2.
int single_line_loop() {
  if (state().loop_line_count != 0) {
    write_message(168, "LOOP \"cmd\" not allowed within LOOP.");
    return 1;
  }
  if (loop_slots_free(TOP_SLOT) != 0) return 1;
  state().loop_line_count = 0;
  state().loop_body_position = 0;
  command_history.ring_size = TOP_SLOT;
  command_history.lines[TOP_SLOT] = fixed(option_table.quoted_text.view(), QUOTED_WIDTH);
  return start_loop_level();
}

// LOOP <control> with its body: the next lines of the macro up to &LOOPEND go into the top
// history slots (line 1 in the top slot), comment lines left out.
int loop_with_body() {
  MacroExecutionState& ms = state();
  if (ms.macro_mode == 0) {
    write_message(166, "LOOP not allowed outside macros");
    return 1;
  }
  if (ms.loop_line_count != 0) {
    write_message(168, "Nested LOOP.");
    return 1;
  }
  const char comment = special_characters.chars.at(3);
  for (;;) {
    Text<80> line;
    if (read_macro_line(line) != 0 || line.columns(1, 2) == "&/") {
      write_message(172, "&LOOPEND not found for LOOP.");
      release_loop_slots();
      return 1;
    }
    if (line.at(1) == comment) continue;
    if (line.at(1) == '&' && upper_char(line.at(2)) == 'L') break;
    if (ms.loop_line_count + 1 > MAXLOOPLINES) {
      write_message(170, "Too many commands in LOOP.");
      release_loop_slots();
      return 1;
    }
    if (loop_slots_free(command_history.ring_size - 1) != 0) {
      release_loop_slots();
      return 1;
    }
    ms.loop_line_count += 1;
    command_history.ring_size -= 1;
    command_history.lines[static_cast<std::size_t>(command_history.ring_size)] = line;
  }
  ms.loop_body_position = 0;
  const bool empty_body = ms.loop_line_count == 0;
  if (start_loop_level() != 0) return 1;
  // A body without lines runs nothing: the loop is over at once.
  if (empty_body) {
    end_loop_level(LOOP_LEVEL, true);
    end_loop_mode();
  }
  return 0;
}

// EXECUTE without a quoted string: the current macro runs under the loop control of level 1.
int execute_macro() {
  MacroExecutionState& ms = state();
  if (ms.macro_defined == 0) {
    write_message(79, "No macro defined.");
    return 1;
  }
  if (count_macro_restart() != 0) return 1;
  ms.if_do_state = 0;
  if (setup_for_loop(MACRO_LEVEL) != 0) return 1;
  if (check_loop_letter(MACRO_LEVEL) != 0) return 1;
  if (!ms.macro_active()) rewind_macro_file();
  ms.macro_mode = ms.macro_running = 1;
  reset_command_options();
  return 0;
}

// The DO command of LEAVE DO: the line as typed from the token after DO, with the rest of a split
// line after the separator (the rest is then no longer pending). Empty when there is none.
std::string leave_do_command() {
  std::string upper = upper_copy(command_line.text.view());
  std::size_t at = upper.find(" DO ");
  if (at == std::string::npos) return {};
  int position = static_cast<int>(at) + 2;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  if (end != 0 || position > static_cast<int>(LINE_LENGTH)) {
    write_message(3, "No <command> after DO.");
    return {};
  }
  std::string command(trimmed(command_line.text.columns(static_cast<std::size_t>(position), LINE_LENGTH)));
  std::int32_t& split = interpreter_state.flags[FLAG_SPLIT_PENDING];
  if (split == 1) {
    command += special_characters.chars.at(9);
    command += command_line.split_remainder.trimmed();
    split = 0;
  }
  return command;
}

// The end of LEAVE after a loop: the DO command queued and the quoted text shown.
int finish_leave_loop(const std::string& do_command) {
  if (!do_command.empty() && push_command(do_command) != 0) return 1;
  if (quoted_given()) return put_text(SCREEN, option_table.quoted_text.trimmed());
  return 0;
}

// The end of LEAVE after a macro or a command file: the DO command queued, else the quoted text
// shown, else the closing text.
int finish_leave(const std::string& do_command, std::string_view closing) {
  if (!do_command.empty()) return push_command(do_command);
  if (quoted_given()) return put_text(SCREEN, option_table.quoted_text.trimmed());
  return put_text(PRINT_AND_WINDOW, trimmed(closing));
}

// CYCLE at the macro level: the macro starts again from its first line (the next pass, or the
// same one with SAME), or ends when its loop has run out.
int cycle_macro_level(bool same) {
  MacroExecutionState& ms = state();
  MacroLoopLevel& l = level_of(MACRO_LEVEL);
  if (same) {
    if (count_macro_restart() != 0) return 1;
  } else {
    advance_macro_loop(MACRO_LEVEL);
  }
  rewind_macro_file();
  ms.if_do_state = 0;
  if (l.loop_type > 0) {
    l.end_pending = 0;
    return 0;
  }
  end_loop_level(MACRO_LEVEL, true);
  ms.macro_mode = ms.macro_running = 0;
  return put_text(PRINT_AND_WINDOW, "Macro terminated.");
}

// &END and &ELSE act only on the open block of a running macro. 0, or 1 after message 166.
int check_open_block() {
  if (state().macro_mode == 0) {
    write_message(166, "&END/&ELSE ignored outside macro");
    return 1;
  }
  if (state().if_do_state == 0) {
    write_message(166, "&END/&ELSE outside IF .. DO.");
    return 1;
  }
  return 0;
}

}  // namespace

int macro_control_dispatch(int selector) {
  switch (selector) {
    case 1:
    case 2:
      return cmd_execute(selector);
    case 3:
      return cmd_leave();
    case 4:
      return cmd_cycle();
    case 5:
      return cmd_macro_end();
    case 6:
      return cmd_macro_else();
    case 7:
      return cmd_mmg();
    default:
      return cmd_loopend();
  }
}

int cmd_execute(int index) {
  if (help_requested()) return execute_help(index);
  if (quoted_given()) return single_line_loop();
  if (index == 2) return loop_with_body();
  return execute_macro();
}

int cmd_leave() {
  if (help_requested()) return answer_help_request(LEAVE_HELP);
  MacroExecutionState& ms = state();
  std::string do_command = keyword_given("DO", 2) == 1 ? leave_do_command() : std::string();
  const bool all = keyword_given("ALL", 3) == 1;
  const bool macro = keyword_given("MAC", 3) == 1 || all;
  enum class Left { nothing, loop, macro };
  Left left = Left::nothing;
  for (;;) {
    if (ms.loop_mode != 0) {
      end_loop_level(LOOP_LEVEL, false);
      end_loop_mode();
      if (ms.if_do_state < 0) ms.if_do_state = 0;
      left = Left::loop;
      // LEAVE MACRO goes on to the macro only; LEAVE ALL to whatever runs.
      if (!macro || (!all && ms.macro_mode == 0)) return finish_leave_loop(do_command);
    } else if (ms.macro_mode != 0) {
      ms.if_do_state = 0;
      rewind_macro_file();
      ms.macro_mode = ms.macro_running = 0;
      end_loop_level(MACRO_LEVEL, false);
      left = Left::macro;
      if (!all) return finish_leave(do_command, "Macro terminated.");
    } else if (ms.command_file_mode != 0) {
      std::string_view closing = "End of command file.";
      if (ms.command_file_mode == BATCH_COMMAND_FILE) {
        if (push_command("QUIT KAV") != 0) return 1;
        closing = "End of command file (batch mode)";
      } else {
        close_command_file();
      }
      return finish_leave(do_command, closing);
    } else if (left == Left::nothing) {
      write_message(166, "LEAVE used outside macro/command file.");
      return 1;
    } else if (left == Left::loop) {
      return finish_leave_loop(do_command);
    } else {
      return finish_leave(do_command, "Macro terminated.");
    }
  }
}

int cmd_cycle() {
  if (help_requested()) return answer_help_request(CYCLE_HELP);
  MacroExecutionState& ms = state();
  if (ms.macro_mode == 0) {
    write_message(166, "&END/&ELSE ignored outside macro");
    return 1;
  }
  const bool same = keyword_given("SAM", 3) == 1;
  const bool outer = keyword_given("OUT", 3) == 1;
  if (ms.loop_mode == 0) return cycle_macro_level(same);
  MacroLoopLevel& l = level_of(LOOP_LEVEL);
  if (same) {
    if (count_macro_restart() != 0) return 1;
  } else {
    advance_macro_loop(LOOP_LEVEL);
  }
  ms.loop_body_position = 0;
  if (ms.if_do_state < 0) ms.if_do_state = 0;
  if (l.loop_type > 0) {
    l.end_pending = 0;
    return 0;
  }
  end_loop_mode();
  return outer ? cycle_macro_level(false) : 0;
}

int cmd_macro_end() {
  if (help_requested()) return answer_help_request(END_HELP);
  if (check_open_block() != 0) return 1;
  state().if_do_state = 0;
  return 0;
}

int cmd_macro_else() {
  if (help_requested()) return answer_help_request(ELSE_HELP);
  if (check_open_block() != 0) return 1;
  state().branch_active = state().branch_active != 0 ? 0 : 1;
  return 0;
}

int cmd_loopend() {
  if (help_requested()) return answer_help_request(LOOPEND_HELP);
  write_message(172, "&LOOPEND found outside LOOP.");
  return 1;
}

}  // namespace kav
