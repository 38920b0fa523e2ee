// The character plot of a two-dimensional configuration.
#pragma once

#include <span>

namespace kav {

// Draws points 1..n at (x[i-1], y[i-1]); points 1..split form the first set (cases, labelled by
// config_case_labels), the rest the second (variables, MATRIX labels). Mode 0 all, 1 first set,
// 2 second set, 3 all numbered, 4 "A"/"B", 5 and 6 letters, 7 GVAR groups, 8 variable locations.
// Options of the command line: DETAIL [OVER], NUM, LAB, BIG, FULL, NOLEGEND. A coordinate range
// of 0 is drawn as 1. The line width is the screen width on return.
void plot_configuration(int mode, std::span<const float> x, std::span<const float> y, int n, int split);

}  // namespace kav
