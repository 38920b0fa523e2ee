// Checks that the exploration commands make on fetched values before they compute.
#pragma once

namespace kav {

// True when x[0..n-1] are all finite numbers.
bool all_finite(const float* x, int n);

// "<error> label(v#) holds values that are not finite numbers." in the message region. Always 1.
int refuse_non_finite(int v);

// "<3> Variable list is empty (none specified or all wrong types.)". Always 1.
int list_is_empty();

}  // namespace kav
