// The work-area reset: the start of every WA's life. Session start-up, the system data file, raw
// data and spreadsheet readers, and ERASE call it.
#pragma once

namespace kav {

// Empties the work area: every directory entry free, GVAR and case selection cleared, casid and
// map identifiers back to their defaults, WA name "Noname". keep_naming 0 takes naming words 1 and
// 2 from the session profile's NRC= record (unchanged when there is none); clear_link 1 clears the
// WA-links switch; relabel 1 gives labels V00001.., blank descriptors and casids 1.. . The values
// of X are kept. Writes no message.
void reset_work_area(int keep_naming, int clear_link, int relabel);

}  // namespace kav
