// What the *READ dispatcher and the readers share: the *READ help and the overwrite question.
#pragma once

namespace kav {

// The *READ help text on the current output unit.
void show_read_help();

// The overwrite question asked before a reader replaces data in the WA; asked only when SET SECURE
// is on. mode 1 about the whole WA, any other mode about some variables. 0 go on, 1 cancelled
// (">>> Command cancelled.").
int confirm_overwrite_wa(int mode);

}  // namespace kav
