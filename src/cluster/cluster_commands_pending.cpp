// Answers of the cluster routines that are not built yet.
#include "cluster/cluster_commands.h"
#include "kernel/pending_command.h"

namespace kav {}  // namespace kav
