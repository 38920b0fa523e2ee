// String substitution in command lines and answers, the string variables Z$ and A$ to F$, the
// command log and the paging test of long listings.
#pragma once

#include <string>
#include <string_view>

namespace kav {

// Replaces each $X$ reference (X = Z, A..F, or "<" for the next RAWIN record) by the value of
// that string variable, scanning on after each inserted value. line is taken as a text of at
// least n columns; the result keeps at most that many. 0, or 1 after the error messages (or at
// the end of the RAWIN file, silently).
int substitute_strings(std::string& line, std::size_t n = 80);
// Z$ := text (padded or cut to 80 characters).
void set_result_string(std::string_view text);
// String variable n (0 Z$, 1..6 A$..F$) without trailing blanks.
std::string get_string_variable(int n);
// Appends one record (the text without trailing blanks, at least one blank) to the command log
// while logging is on; origin tells where the line came from ("C", "O", "L", "/").
void write_log_line(char origin, std::string_view text);
// Pauses before n more lines when the page would overflow; 1 when the user stopped.
int page_break_if_needed(int n);

}  // namespace kav
