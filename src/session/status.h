// STATUS: the items that exist only for STATUS (connected files, program limits, the profile,
// date and time, line macros, result variables, the link file, letter and string variables), the
// general display of the session state, the WA-archive display and the SYSTEM values.
#pragma once

namespace kav {

// The STATUS-only item named by the command's keywords, or the general display when there is no
// keyword. handled := 0 when the keywords name none of them (the SET item lookup runs next).
// Status 0 or 1.
int status_only_item(int& handled);
// The display of STATUS WAARCHIVE. Status 0 or 1.
int show_archive_status();
// SET/STATUS SYSTEM: with help_flag set its help lines, otherwise the option chosen by the
// keywords (TTICKS, DIRECTORY, FREE). Status 0, or 1 after a message or an interrupted output.
int status_system(int help_flag);

}  // namespace kav
