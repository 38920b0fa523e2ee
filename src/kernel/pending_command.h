// The answer of a command routine that is not built yet: "<word> (routine argument) is not
// available yet." in the message region, status 1. The word is the command as typed.
#pragma once

#include <string_view>

namespace kav {

constexpr int NO_ARGUMENT = -99999;

int pending_command(std::string_view routine, int argument = NO_ARGUMENT);

}  // namespace kav
