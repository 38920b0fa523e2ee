// QUIT and STOP: settle what the session leaves behind (protected WA, command log, scratch files,
// the print file or batch listing), write the closing line, close the session files and end the
// program, optionally running a command after the end (DO, EDIT).
#pragma once

#include <string_view>

namespace kav {

// mode 0: QUIT or STOP (also the end of a batch run); 1: a batch run aborted after an error.
// Returns 1 when the program end was requested, after help, or when QUIT was refused or
// abandoned; 0 after QUIT NWWW (files closed, the session goes on).
int cmd_quit(int mode);
// The end of the input with a print file open, when nobody can settle it any more: its end line
// and epilogue are written and it is kept under its name, with "Print file kept as file <name>".
void keep_print_file_at_input_end();
// Whether the session's files can be closed for a restart (QUIT NWWW, ENVIRONMENT) without
// closing the running command input: not in a batch run nor while a command file runs.
bool restart_keeps_command_input();
// Writes the command line (when not blank) to standard output and the pending closing line to
// the output window, runs the DO command through the shell when do_flag is set, and ends the
// program.
void request_program_exit(int do_flag, std::string_view do_command);
// True once the program end has been requested (a second QUIT then does nothing); start-up clears it.
bool program_exit_requested();
void clear_program_exit();

}  // namespace kav
