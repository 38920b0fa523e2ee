// Emptying the work area: at session start, before a data file is read, and by ERASE.
#pragma once

namespace kav {

// Empties the work area. keep_naming 0 takes the naming words for variables and cases from the
// session profile (NRC=); clear_link also clears the document-link switch; relabel gives labels
// V00001.. and casids 1.. .
void reset_work_area(int keep_naming, int clear_link, int relabel);

}  // namespace kav
