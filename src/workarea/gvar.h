// GVAR and MEMBERS: the command that builds, changes, stores, shows and drops the grouping
// variable (the GVAR part of the WorkArea, kernel/work_area.h).
#pragma once

namespace kav {

// mode 2 GVAR (code 44), mode 1 MEMBERS (code 45). 0 done; 1 stopped (help shown, or an error
// with its message written).
int cmd_gvar(int mode);

// "<60> Invalid group number " and the value: a value that cannot be a group number. Status 1.
int invalid_group_number(double value);

}  // namespace kav
