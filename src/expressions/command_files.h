// Command files, as the command loop calls them.
#pragma once

namespace kav {

// action 0 starts the command file named by the quoted string of a line that begins with a
// double quote ("name" [/D]); action 1 closes the one that has ended and returns to the previous
// input (the end of a batch command file queues QUIT KAV instead). Status 1 when the command file
// could not be started (a command file already running, no name, no such file, not readable) or
// help was shown: the line is a failed command. Action 1 returns 0.
int run_command_file(int action);
// Closes the running command file and makes the saved input the command input again
// (command-file mode 0); nothing is written.
void close_command_file();

}  // namespace kav
