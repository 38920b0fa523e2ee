// Documents and the text editor TED.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// TED: every line while the input mode is 3; sets it back to 1 on leaving.
int run_ted(std::int32_t& input_mode);

}  // namespace kav
