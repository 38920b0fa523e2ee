// Answers of the cluster routines that are not built yet.
#include "cluster/cluster_commands.h"
#include "kernel/pending_command.h"

namespace kav {

int cmd_hierarchy(std::int32_t&, std::int32_t&) {
  return pending_command("cmd_hierarchy");
}

int cmd_tree(int code, int, std::int32_t&, std::int32_t&, std::int32_t&) {
  return pending_command("cmd_tree", code);
}

int cmd_vhierarchy(int similarity_sign, std::int32_t&) {
  return pending_command("cmd_vhierarchy", similarity_sign);
}

}  // namespace kav
