// Line interpretation: prefixes, keyword recognition and the jump to the command's routine.
#pragma once

namespace kav {

// Interprets command_line.text; returns the command's status.
int interpret_command_line();
// Clears the option table before a command.
void reset_command_options();

}  // namespace kav
