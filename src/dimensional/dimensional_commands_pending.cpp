// Answers of the dimensional routines that are not built yet.
#include "dimensional/dimensional_commands.h"
#include "kernel/pending_command.h"

namespace kav {

int cmd_cfit() {
  return pending_command("cmd_cfit");
}

int cmd_cfix() {
  return pending_command("cmd_cfix");
}

int cmd_resdif(int, int) {
  return pending_command("cmd_resdif");
}

void show_vhierarchy_help(int) {
  pending_command("show_vhierarchy_help");
}

}  // namespace kav
