// What the platform offers (the capability digits) and starting outside programs.
#pragma once

#include <string_view>

namespace kav {

// Decimal digit n (from the right, from 1) of the platform capability constant.
int system_capability(int n);
// Runs an outside program: mode 1 started directly from an argument vector, other modes through
// the shell and waited for (-1 not waited for). failed := 1 when it could not be started (mode 0:
// when the shell could not be started or was killed).
void start_program(int mode, std::string_view command, int& failed);

}  // namespace kav
