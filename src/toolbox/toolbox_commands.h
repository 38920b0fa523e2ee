// The toolbox: one tool line in input mode 1, every line in toolbox input mode 4.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// The toolbox.
int cmd_tool(std::int32_t& input_mode);

}  // namespace kav
