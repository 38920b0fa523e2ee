// The current multi-line macro (macro_scratch_file): its lines with a read position. MACRO, the
// text editor's TED MACRO, the manual's &M option and the macro sections of data files define it
// here; the macro line supply, LOOP, SKIP, MACRO LIST and MACRO WRITE read it.
#pragma once

#include <cstddef>
#include <vector>

#include "records/text.h"

namespace kav {

// Starts of the running macro in a row (EXECUTE, CYCLE SAME, a new current macro while it runs)
// with no line from the user or a command file in between; one more stops the macro as one
// that runs itself.
constexpr int MAX_MACRO_RESTARTS = 100;

// Positions the current macro at its first line.
void rewind_macro_file();
// The next line of the current macro into line: 0, or -1 at its end (line unchanged).
int read_macro_line(Text<80>& line);
// Number of lines of the current macro (0 when none is defined).
std::size_t macro_line_count();
// Makes lines (at least one) the current macro, rewound, and sets macro_defined. While the macro
// runs this starts it again from its first line (a restart, see MAX_MACRO_RESTARTS). 0, or 1
// after "<160> Macro runs itself. Stopped." when the running macro has restarted itself too
// often; the old lines then stay.
// from_file: the lines come from a text file and answer the prompts of their commands.
int define_macro(std::vector<Text<80>> lines, bool from_file = false);
// No current macro any more: the lines are dropped and macro_defined is cleared.
void drop_macro();
// Counts one restart of the running macro. 0, or 1 after "<160> Macro runs itself. Stopped."
// when it has restarted itself MAX_MACRO_RESTARTS times without a line from outside.
int count_macro_restart();

}  // namespace kav
