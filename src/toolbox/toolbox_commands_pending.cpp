// Answers of the toolbox routines that are not built yet.
#include "kernel/pending_command.h"
#include "toolbox/toolbox_commands.h"

namespace kav {

int cmd_tool(std::int32_t&) {
  return pending_command("cmd_tool");
}

}  // namespace kav
