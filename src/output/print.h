// The print commands PRINT, P, LAST and TEXT: the routines their two files share.
#pragma once

namespace kav {

// PRINT (code 101): the print file's modes and life cycle; previous_code is the code of the
// command before, which PRINT leaves as the last command. Status 0 or 1.
int cmd_print(int previous_code);
// P (code 102): the current image into the print file. Status 0 or 1.
int cmd_p();
// LAST (code 103): shows, writes, prints or views the current image beside a file. Status 0 or 1.
int cmd_last();
// TEXT (code 104): a quoted string, or lines typed until the cancel signal, into the print file.
int cmd_text();
// The common end of the print commands: the status line, the echo line when print output goes
// to the print file itself, and the image ended at its current position. Status 0.
int finish_print_command();

}  // namespace kav
