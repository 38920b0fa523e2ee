// GVAR and MEMBERS: the command that builds, changes, stores, shows and drops the grouping
// variable (the GVAR part of the WorkArea, kernel/work_area.h).
#pragma once

#include "kernel/results.h"  // invalid_group_number

namespace kav {

// mode 2 GVAR (code 44), mode 1 MEMBERS (code 45). 0 done; 1 stopped (help shown, or an error
// with its message written).
int cmd_gvar(int mode);

}  // namespace kav
