// The command being interpreted, the command history with its replay queue, and the
// interpreter's flag words and last statuses.
#pragma once

#include <array>
#include <cstdint>

#include "records/text.h"

namespace kav {

constexpr int HISTORY_SLOTS = 10;

struct CommandLine {
  Text<80> text;               // the line being interpreted
  Text<80> split_remainder;    // what followed the command separator of a split line
  Text<4> help_word;           // keyword of the current command, upper case
  Text<4> previous_help_word;  // keyword of the command before
};

struct CommandHistory {
  std::array<Text<80>, HISTORY_SLOTS> lines{};  // slots 0..9; line n lives in slot n mod ring_size
  std::int32_t history_index = 100;             // number of the most recent line
  std::int32_t queued_count = 0;                // lines waiting in the replay queue
  std::int32_t ring_size = HISTORY_SLOTS;       // slots in use (LOOP lowers it while it keeps a body)
  // 1 for a /DO= run: STOP KAV is the next line once the lines its command queued, the rest of a
  // split line and the macros and loops it started are done.
  std::int32_t stop_when_done = 0;
};

// Flag words of `InterpreterState::flags`.
enum InterpreterFlag : int {
  FLAG_VALUE_OMITTED = 1,  // the last named value was written with "=" but no value
  FLAG_VLIST_GIVEN = 2,
  FLAG_DISPLAY_ON = 3,
  FLAG_PRINT_ON = 4,
  FLAG_STACK_RESULT = 5,
  FLAG_SPLIT_PENDING = 6,
  FLAG_OPTIONS_GIVEN = 7,
  FLAG_RESET_PENDING = 9,
  FLAG_ECHO_CANDIDATE = 10,
};

constexpr std::int32_t INPUT_MODE_NORMAL = 1;  // the input mode at the command level

struct InterpreterState {
  std::array<std::int32_t, 11> flags{};  // [1..10], see InterpreterFlag
  std::int32_t last_message_number = 0;  // last numbered message; 9999 unnumbered; -1 exception
  std::int32_t input_mode = 1;           // 1 normal, 2 EDIT, 3 TED, 4 toolbox
  std::int32_t last_status = 0;          // last message number of the previous command
  std::int32_t last_code = 39;           // code of the last recognised command
  std::int32_t last_group = 0;           // group of the last recognised command
  // The previous line when it was a help request ("?word ..."), blank otherwise. A help request
  // leaves last_code, last_group and the help words as the last command that ran left them; a
  // blank line right after it asks for the same help again.
  Text<80> help_line;
  std::int32_t previous_lines_written = 0;  // window lines of the previous command
  std::int32_t log_unit = 0;                // unit of the command log; 0 = no log
  std::int32_t log_failed = 0;              // 1 once a write into the command log failed: it lost lines
  std::int32_t html_print_file = 0;         // the print file was opened with HTML (TEXT draws no rules)
  Text<4> help_topic = "HELP";              // help-topic words
  Text<4> previous_help_topic = "HELP";
  // Commands dispatched so far, and the count when result variables were last stored: a store
  // refused for room after an earlier store of the same command is a fault the test build
  // stops on.
  std::uint64_t command_serial = 0;
  std::uint64_t last_store_serial = 0;

  std::int32_t& display_on() { return flags[FLAG_DISPLAY_ON]; }
  std::int32_t& print_on() { return flags[FLAG_PRINT_ON]; }
};

extern CommandLine command_line;
extern CommandHistory command_history;
extern InterpreterState interpreter_state;

}  // namespace kav
