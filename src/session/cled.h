// Line correction: ":" lines that show, list, select, extend and correct the lines of the command
// history, and the inline editor that corrects a line through O, R, D and I correction lines.
#pragma once

#include <cstddef>
#include <string>

#include "kernel/line_correction.h"

namespace kav {

// The ":" line in command_line.text: acts on the history and leaves the selected history line in
// the command line. execute_flag := 1 for the actions X and E. Status 0, or 1 when a range check,
// a cancelled correction or an output write stopped it (the command line then still holds the
// ":" line).
int cmd_cled(int& execute_flag);

// The entry of the line reader for a typed ":" line: 0 when the selected line is to be
// interpreted now, which every action leaves it to be (a mistyped action after its message too),
// 1 when a range check, a cancelled correction or an output write stopped it.
int cmd_cled();

}  // namespace kav
