// PUSH, SETL, ANALYSE and MISSVAL: the commands that set the case selection (a case list or
// value screening, kernel/case_selection.h) and PUSH, which moves the selected cases to the top
// of the WA.
#pragma once

#include "language/variable_list.h"

namespace kav {

// code 105 PUSH, 106 SETL, 107 ANALYSE, 108 MISSVAL; vlist is the current variable list (its
// first var# is the lead variable whose length becomes the list base for most forms).
// 0 done; 1 stopped (help shown, or an error with its message written).
int cmd_case_selection(const VariableList& vlist, int code);

}  // namespace kav
