// The end of a run's input, kept in one place for every reader of it: the command loop and every
// prompt. Once the input of a job (a batch file, /BATCH, /DO=, piped input; not an end typed at a
// terminal, which only cancels the prompt it was typed at) has ended, its end is given once: to a
// prompt as a cancel, to the command loop as the closing line (a mode's leaving line, then the
// session's QUIT). A further request for a line can never be answered: the run ends there with
// status 1 and a line that names the prompt or the mode it ended in.
#pragma once

#include <string_view>

namespace kav {

enum class InputReader { prompt, command_loop };

// A reader found the input ended. where names it: the prompt's text, or the mode of the command
// loop (mode is the interpreter's input mode). Returns when this reader may take the end; else
// ends the run and does not return.
void take_input_end(InputReader reader, std::string_view where, int mode = 0);

// Whether the end of the input has been given to a reader.
bool input_end_given();

// The ending itself: the line, then the run ends with status 1 (set by the interpreter; the
// default, before it is set, ends the program at once).
using RunEnder = void (*)(std::string_view line);
void set_run_ender(RunEnder ender);

// The text of the line said when the run ends, for tests.
std::string input_end_line(std::string_view where, bool mode);

}  // namespace kav
