// Answers of the workarea routines that are not built yet.
#include "kernel/pending_command.h"
#include "workarea/workarea_commands.h"

namespace kav {

<<<<<<< HEAD
int cmd_count() {
  return pending_command("cmd_count");
}

int cmd_generate() {
  return pending_command("cmd_generate");
}

int cmd_rearrange() {
  return pending_command("cmd_rearrange");
}

int cmd_revert_center(int mode) {
  return pending_command("cmd_revert_center", mode);
}

int cmd_weight_code(int mode) {
  return pending_command("cmd_weight_code", mode);
=======
int cmd_casid() {
  return pending_command("cmd_casid");
}

int cmd_label() {
  return pending_command("cmd_label");
}

int cmd_map() {
  return pending_command("cmd_map");
>>>>>>> i26
}

}  // namespace kav
