// Answers of the dimensional routines that are not built yet.
#include "dimensional/dimensional_commands.h"
#include "kernel/pending_command.h"

namespace kav {

void show_vhierarchy_help(int) {
  pending_command("show_vhierarchy_help");
}

}  // namespace kav
