// Line correction: ":" lines that show, list, select and correct lines of the command history.
#pragma once

namespace kav {

// Handles the ":" line in the command line; leaves the selected history line there. 0 when a
// line is to be interpreted, 1 when nothing is to run.
int cmd_cled();

}  // namespace kav
