// The rules every command line keeps on its way into the interpreter, whatever route it takes
// (typed, piped, a batch job or command file, /DO=, a macro or loop line, the replay queue, a
// line-macro expansion, a macro typed at "*m:" or read from a file): a tab outside double quotes
// is a blank, and a line holds LINE_LENGTH bytes, so a line with text past them is refused whole
// (message 26) rather than cut; string substitution that makes a line longer is refused in turn.
#pragma once

#include <string>
#include <string_view>

#include "records/limits.h"

namespace kav {

// How a line's text past the 80 columns is judged. command: a comment (the comment character at
// the start of a command or after a blank or comma, outside quotes) may go on past them, up to
// the next command separator outside quotes, which starts a command that keeps the rule again;
// a ">" print line has no comments. text: every character counts (TED's lines, which are never
// split and hold no comments).
enum class LineKind { command, text };

// The column (in characters, from 1) of the first character that does not fit into the limit
// bytes of a line (LINE_LENGTH for a command line), where only blanks and tabs and a comment may
// go past them; 0 when the line fits.
int overlong_line_column(std::string_view line, LineKind kind = LineKind::command,
                         std::size_t limit = LINE_LENGTH);
// "what: text in column N[where] (limit bytes at most).": the words of every line refused or cut
// for its length.
std::string overlong_line_text(std::string_view what, int column, std::string_view where, std::size_t limit);
// Each tab outside double quotes becomes a blank.
void blank_tabs_outside_quotes(std::string& line);
// 0 when the line fits; otherwise "<26> Command line too long: text in column N (80 bytes at
// most)." (where, when not empty, goes after the column: " of line 3") and 1.
int refuse_overlong_line(std::string_view line, LineKind kind = LineKind::command,
                         std::string_view where = {});
// The line as the interpreter is to see it: tabs outside quotes blanked, the 80-column rule, then
// string substitution and the rule again on its result. On 0 the line is in command_line.text; 1
// after the messages (nothing of the line is to run). Lines are judged as LineKind::text while
// TED's input mode takes every line.
int take_command_line(std::string line);
// Asks prompt (prompt_input) for a line that must fit into limit bytes. A longer answer is
// refused and nothing of it kept: a command line (kind command) with message 26, a data or text
// line with "<22> Input line too long: text in column N (limit bytes at most).". The question is then asked
// again where the user answers it; where the answers come from a batch job or a command file the result is 2
// (the command is to fail). 0 with answer, or 1 as prompt_input (cancelled, the end of the input).
int prompt_bounded_line(std::string_view prompt, std::string& answer, std::size_t limit, LineKind kind);

}  // namespace kav
