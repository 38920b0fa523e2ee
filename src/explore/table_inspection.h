// The inspection of a BREAK or XTAB table (INSPECT, IDENTIFY): the user names a cell, sees its
// cases, stores their index or selects them.
#pragma once

namespace kav {

// TEMPORARY stand-in: the inspection loop is built later. It answers "not available yet" with
// status 1 (the command then stops); the real loop replaces this declaration and definition.
int inspect_table_cells(int mode);

}  // namespace kav
