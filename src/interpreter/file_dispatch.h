// The file-command dispatcher (group 10).
#pragma once

#include <cstdint>

namespace kav {

// Runs file command code (1001..1019); previous_code is the command before it. Status 0 or 1.
int dispatch_file_commands(int code, int previous_code, std::int32_t& input_mode);

}  // namespace kav
