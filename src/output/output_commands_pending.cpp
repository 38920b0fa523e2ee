// Answers of the output routines that are not built yet.
#include "kernel/pending_command.h"
#include "output/output_commands.h"

namespace kav {

int cmd_man(int code) {
  return pending_command("cmd_man", code);
}

}  // namespace kav
