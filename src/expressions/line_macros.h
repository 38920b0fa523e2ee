// DEFMAC and DELMAC: the line macros, short names that stand for one command line.
#pragma once

#include "records/text.h"

namespace kav {

// DEFMAC (code 401: define, &EDIT, &READ, &WRITE) and DELMAC (code 402). 0 done, 1 stopped.
int cmd_defmac(int code);
int cmd_delmac();
// The fixed slot of a name FN1 .. FN<highest> into slot (0 for an ordinary name); 1 after
// ">>> Invalid name ... <num> exceeds limits" for FNn with n above highest.
int check_macro_name(const Text<4>& name, int highest, int& slot);

}  // namespace kav
