// The string-variable commands: SET s$, SET s$& and STATUS s$ on Z$, A$ to F$ and O$.
#pragma once

namespace kav {

// Runs the whole SET, ASSUME or STATUS command whose first operand is a string variable. kind 1
// SET, 2 ASSUME, 3 STATUS; column is the operand's column on the command line. 0 done, 1 stopped
// with its message written.
int cmd_set_string(int& kind, int& column);

}  // namespace kav
