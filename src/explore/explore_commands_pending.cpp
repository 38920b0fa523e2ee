// Answers of the explore routines that are not built yet.
#include "explore/explore_commands.h"
#include "kernel/pending_command.h"

namespace kav {

int cmd_regress() {
  return pending_command("cmd_regress");
}

}  // namespace kav
