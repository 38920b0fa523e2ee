// Answers of the workarea routines that are not built yet.
#include "kernel/pending_command.h"
#include "workarea/workarea_commands.h"

namespace kav {

int cmd_count() {
  return pending_command("cmd_count");
}

int cmd_edit(VariableList&, std::int32_t& input_mode) {
  return pending_command("cmd_edit", input_mode);
}

int cmd_generate() {
  return pending_command("cmd_generate");
}

int cmd_match() {
  return pending_command("cmd_match");
}

int cmd_rearrange() {
  return pending_command("cmd_rearrange");
}

int cmd_reshape() {
  return pending_command("cmd_reshape");
}

int cmd_revert_center(int mode) {
  return pending_command("cmd_revert_center", mode);
}

int cmd_select(int mode) {
  return pending_command("cmd_select", mode);
}

int cmd_sort_switch(int mode) {
  return pending_command("cmd_sort_switch", mode);
}

int cmd_transpose() {
  return pending_command("cmd_transpose");
}

int cmd_varops(int operation) {
  return pending_command("cmd_varops", operation);
}

int cmd_weight_code(int mode) {
  return pending_command("cmd_weight_code", mode);
}

int edit_immediate_command(VariableList&) {
  return pending_command("edit_immediate_command");
}

}  // namespace kav
