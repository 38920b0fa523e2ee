// Emptying the work area: at session start, before a data file is read, and by ERASE.
#pragma once

namespace kav {

// Empties the work area: every directory entry free, GVAR and case selection cleared, casid and
// map identifiers back to their defaults, WA name "Noname". keep_naming 0 takes naming words 1 and
// 2 from the session profile's NRC= record (unchanged when there is none); clear_link 1 clears the
// WA-links switch; relabel 1 gives labels V00001.., blank descriptors and casids 1.. . The values
// of X are kept. Writes no message.
void reset_work_area(int keep_naming, int clear_link, int relabel);

// ERASE [ZERO]: empties the WA on request (ZERO also sets every value to 0.0). 0 erased; 1 help
// shown, refused (protected WA or variable) or not confirmed.
int cmd_erase();

}  // namespace kav
