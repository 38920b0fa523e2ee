// ENVIRONMENT: starts the session over from the default or a named profile without leaving the
// program (the session files are closed by QUIT NWWW, then session start-up runs again).
#pragma once

namespace kav {

// The command routine (group 10, code 1019). Status 0, or 1 after help or an error.
int cmd_environment();

}  // namespace kav
