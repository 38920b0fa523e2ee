// String substitution in command lines and answers, string variables and the command log.
#pragma once

#include <string>
#include <string_view>

namespace kav {

// Replaces $X$ references by string variables in line; 0, or 1 after "String substitution error.".
int substitute_strings(std::string& line);
// Appends one trimmed record of kind ("C" command, "O" answer) to the command log when it is on.
void write_log_line(char kind, std::string_view line);

}  // namespace kav
