// Line interpretation: the prefixes that make a line something other than a command (">" print
// line, the command separator, "?", the comment character, "$", calculation lines, the input
// modes of EDIT, TED and the toolbox, '"' command files, "/" editor lines, a blank column 1 that
// repeats the last command), keyword recognition, the variable list and options, the jump by
// command group and the steps after every command.
#pragma once

#include <cstdint>

#include "language/parser.h"
#include "records/text.h"

namespace kav {

// What the interpreter keeps from one line to the next.
struct LineInterpreter {
  std::int32_t current_code = 0;     // code of the line being interpreted (or of the repeated command)
  std::int32_t current_group = 0;    // its group
  std::int32_t previous_code = 0;    // code of the command before, for sub-commands
  std::int32_t previous_group = 0;   // its group
  Text<4> command_word;              // the recognised word
  std::int32_t option_position = 1;  // column where option parsing stands
  std::int32_t end_flag = 0;         // 1 when the line has no more tokens
};

extern LineInterpreter line_interpreter;

// Interprets command_line.text. Returns the status of what ran (0 done, 1 stopped); a status 1
// has already gone through error recovery.
int interpret_command_line();

}  // namespace kav
