// What the benchmarks share: a fresh session whose output is captured (and dropped) by the
// scripted back end, and a command line parsed as the interpreter parses it.
#pragma once

#include <memory>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/parser.h"
#include "interpreter/session_records.h"
#include "interpreter/session_start.h"
#include "interpreter/variable_list.h"
#include "kernel/options.h"
#include "platform/scripted.h"
#include "workarea/reset.h"

namespace kav::bench {

// Start values, an empty work area and batch mode (nothing is asked).
inline void start_session() {
  platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  reset_work_area(1, 1, 1);
  session_settings.screen[SCR_INTERACTION] = 2;
}

// The variable list and options of line, with help_word the command's first four characters.
inline void parse_line(std::string_view line) {
  command_line.text = line;
  command_line.help_word = line.substr(0, 4);
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  parse_variable_list(0, position, end);
  if (end == 0) parse_command_tail(position, end);
}

}  // namespace kav::bench
