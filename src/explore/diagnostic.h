// The two routines of DIAGNOSTIC of its own: the power transformation with its label, and the
// confidence intervals of eigenvalues (ANDERSON).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kav {

// TRANSFORM=power (named value T, not below -10): values[1..n] shifted so that the smallest is 1
// when it is 0 or below, then log10 (|power| < 0.001) or sign(power) x value^power; label := the
// transformation's text. 1 after the range message or an interruption.
int format_power_label(std::vector<float>& values, int n, std::string& label);

// The intervals e x exp(+-1.96 sqrt(2 / (sample - 1))) of the first min(count, 8) eigenvalues
// (largest first) and their graphical summary in 79 columns. sample >= 2. 1 when interrupted.
int show_confidence_summary(int sample, int count, std::span<const float> eigenvalues);

}  // namespace kav
