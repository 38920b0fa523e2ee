// QUIT and STOP: the end of the session.
#pragma once

namespace kav {

// mode 0: the normal end of a batch session or of the input; 1: a batch run aborted after an
// error. Returns 1 when the session goes on.
int cmd_quit(int mode);

}  // namespace kav
