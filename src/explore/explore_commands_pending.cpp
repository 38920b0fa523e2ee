// Answers of the explore routines that are not built yet.
#include "explore/explore_commands.h"
#include "kernel/pending_command.h"

namespace kav {

int cmd_bert() {
  return pending_command("cmd_bert");
}

int cmd_bistat() {
  return pending_command("cmd_bistat");
}

int cmd_diagnostic() {
  return pending_command("cmd_diagnostic");
}

int cmd_show(int&) {
  return pending_command("cmd_show");
}

int cmd_marcom() {
  return pending_command("cmd_marcom");
}

int cmd_regress() {
  return pending_command("cmd_regress");
}

int dispatch_plot_commands(int selector, int) {
  return pending_command("dispatch_plot_commands", selector);
}

}  // namespace kav
