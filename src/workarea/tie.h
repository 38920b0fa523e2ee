// TIE and TABLE: the command that defines, removes, stores, loads and shows variable ties (the
// tie numbers of the variable directory and the WA's tie description).
#pragma once

#include "kernel/text.h"

namespace kav {

// mode 1 TIE (code 50), mode 0 TABLE (code 17), which warns first and then works as TIE.
// 0 done; 1 stopped (help shown, or an error with its message written).
int cmd_tie(int mode);

// TEMPORARY STAND-IN: the WA's one tie description (48 characters) belongs in the WorkArea
// beside the GVAR description. Until the record carries it, it lives here; the WA reset blanks
// it all the same.
extern Text<48> tie_description;

}  // namespace kav
