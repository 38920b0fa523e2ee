#include "interpreter/quit.h"

#include "interpreter/command_loop.h"

namespace kav {

// Settling the work area, the print file and the log comes with the session files; until then
// the end of input ends the session as it is.
int cmd_quit(int) {
  end_session();
  return 0;
}

}  // namespace kav
