// VARS, DS and DESCRIBE: show the current variable list (var#s, labels, criterion values or the
// dictionary) and build it anew from a typed list, ALL, a type, the values of a variable, a
// search of labels or descriptors, or the criterion step; then ADD/REMOVE, UNIQUE, ALPHABETIZE,
// PRINT/WRITE and AS/INTO.
#pragma once

#include "workarea/variable_criteria.h"

namespace kav {

// code 804 VARS, 805 DESCRIBE, 806 DS. Status 0, or 1 after help or a message; on 1 the current
// variable list is the one the command started with. Results: $0 the list's count, $1 the var#
// that received the stored list (AS/INTO).
int cmd_vars(int code);

}  // namespace kav
