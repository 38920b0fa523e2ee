// The text formatter: shows a text file (help text, document, a section of a help file, a menu
// text) line by line on an output channel. Its formatting modes interpret the dot commands
// (titles, headings, examples, lists, page breaks, see-also references) and the colon commands
// (queue a command, status text, run a program, switch paging); its plain modes copy the lines.
#pragma once

#include <string>
#include <string_view>

namespace kav {

// Display modes of format_text_file.
constexpr int FORMAT_ONE_SECTION = 1;     // formatted; stops at the first end marker
constexpr int FORMAT_ALL_SECTIONS = 2;    // formatted; after an end marker looks for the next start marker
constexpr int FORMAT_PLAIN_PAGED = 3;     // plain listing with listing paging armed
constexpr int FORMAT_PLAIN = 0;           // plain listing, paging left as it is
constexpr int FORMAT_LIST_INDENT = 4;     // indent column of bulleted and open lists
constexpr int FORMAT_EXAMPLE_COLUMN = 5;  // column of titles and example lines

// Shows the file open for reading on unit on channel. The markers are compared over their trimmed
// length (blank: none): lines up to and including the one that begins with the start marker are
// skipped, a line that begins with the end marker ends the section. line receives each record read.
// At the end of the file, at the end marker or when the user stops at a pause the unit is closed
// and 0 returned; 1 after a read error (reported) or when the output was interrupted or a queued
// command did not fit (the unit stays open). The session's paging flag is restored either way.
int format_text_file(int unit, int channel, std::string_view start_marker, std::string_view end_marker,
                     int mode, std::string& line);

// Whether a command that a file carries (a document's ":X" or ":Q" line, an archive's "$$D"
// member) may run. Commands of files inside the installation's own areas (KAV, HLP, INF, LRN) run
// without asking; for any other file the user is asked with the command shown, and when nobody can
// be asked the command is skipped with a ">>> " warning on the output window.
bool file_command_allowed(std::string_view file, std::string_view command);
// Whether file lies in one of the installation's own areas (KAV, HLP, INF, LRN).
bool file_in_installation_area(std::string_view file);

}  // namespace kav
