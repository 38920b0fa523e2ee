// TIE and TABLE: the command that defines, removes, stores, loads and shows variable ties (the
// tie numbers of the variable directory and the WA's tie description).
#pragma once

namespace kav {

// mode 1 TIE (code 50), mode 0 TABLE (code 17), which warns first and then works as TIE.
// 0 done; 1 stopped (help shown, or an error with its message written).
int cmd_tie(int mode);

}  // namespace kav
