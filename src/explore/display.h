// DISPLAY (cmd_display, in explore_commands.h) and its one routine of its own.
#pragma once

#include <cstdint>

namespace kav {

// positions(1..count) (positions[0] is entry 1) := the positions k, ascending, of the n group
// numbers groups(1..n) that equal group.
void count_group_members(int& count, int group, std::int32_t* positions, const std::int32_t* groups, int n);

}  // namespace kav
