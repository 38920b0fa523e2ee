// Answers of the expressions routines that are not built yet.
#include "expressions/expressions_commands.h"
#include "expressions/macro_commands.h"
#include "kernel/pending_command.h"

namespace kav {
// Each entry passes its own name, plus its mode or entry number where it takes one, to
// pending_command and returns that result unchanged, so these bodies touch no option, result or
// record themselves.
int cmd_vif(int mode) {
  return pending_command("cmd_vif", mode);
}

int cmd_stack() {
  return pending_command("cmd_stack");
}

int cmd_skip() {
  return pending_command("cmd_skip");
}

int cmd_fmg() {
  return pending_command("cmd_fmg");
}

int cmd_parse(int entry) {
  return pending_command("cmd_parse", entry);
}

int cmd_input() {
  return pending_command("cmd_input");
}

int cmd_load() {
  return pending_command("cmd_load");
}

int cmd_rawout() {
  return pending_command("cmd_rawout");
}

int cmd_mmg() {
  return pending_command("cmd_mmg");
}

}  // namespace kav
