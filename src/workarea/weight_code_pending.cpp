// Modes of cmd_weight_code whose files are not in the tree yet.
#include <string_view>

#include "kernel/pending_command.h"
#include "workarea/weight_code.h"

namespace kav {

// No help lines yet: the frame answers the help request as not available.
const std::span<const std::string_view> CODE_HELP_LINES{};

int code_command() {
  return pending_command("cmd_weight_code", 2);
}

}  // namespace kav
