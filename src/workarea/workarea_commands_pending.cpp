// Answers of the workarea routines that are not built yet.
#include "kernel/pending_command.h"
#include "workarea/workarea_commands.h"

namespace kav {

int cmd_casid() {
  return pending_command("cmd_casid");
}

int cmd_label() {
  return pending_command("cmd_label");
}

int cmd_map() {
  return pending_command("cmd_map");
}

}  // namespace kav
