// The check that the values an exploration command orders or sums are finite numbers: sorts,
// quantiles and moments give no meaning to NaN or the infinities.
#pragma once

namespace kav {

// True when every value of x(1..n) (x[0] is value 1) is a finite number.
bool all_finite(const float* x, int n);

// "<error> label(v#) holds values that are not finite numbers." in the message region. Status 1.
int refuse_non_finite(int v);

}  // namespace kav
