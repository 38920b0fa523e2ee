// Data files and exchange formats: the group-10 file and document commands.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// Codes 1001..1019 (PUT ... ENV); TED sets the input mode to 3.
int dispatch_file_commands(int code, int previous_code, std::int32_t& input_mode);

}  // namespace kav
