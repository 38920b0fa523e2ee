// Prompts, questions and value dialogs; the prompting test and the mode guards.
#pragma once

#include <string>
#include <string_view>

namespace kav {

// Whether the system may ask the user now (keyboard input and prompting allowed).
bool is_interactive();
// Asks one line on unit (0 = the command input entry); 0 with answer set, 1 when cancelled, at
// the end of input or after a failed substitution. A leading "*" of the prompt is not shown;
// "**" reads the input line without showing the prompt. answer is cut to capacity.
int prompt_input(std::string_view prompt, std::string& answer, std::size_t capacity, int unit = 0);

}  // namespace kav
