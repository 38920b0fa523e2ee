// Command files and the macro reader, as the command loop calls them.
#pragma once

namespace kav {

// action 0 starts the command file named by the line's quoted string; action 1 closes the one
// that has ended and returns to the previous input.
void run_command_file(int action);
// Delivers the next line of the running macro (level 1) or LOOP body (level 2) into the command
// line; 1 when the macro or loop pass has ended.
int get_next_macro_line(int start, int level);
// Abandons a running macro or loop after an error (unless ERROR is OFF); 1 when interrupted.
int abort_macro();

}  // namespace kav
