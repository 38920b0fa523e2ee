// Session start-up: the start values of the session records, the work-area reset and the
// welcome line. A text whose first character is a blank is the first start.
#pragma once

#include <string_view>

namespace kav {

void start_session(std::string_view text);
// The start values that the session records take at every start and restart.
void apply_start_values();
// Standard and time-series plot sizes for a screen of lines x width.
void compute_plot_sizes(int lines, int width, int& plot_size, int& time_plot_size);
// Decimal digit n (from the right, from 1) of the platform capability constant.
int system_capability(int n);

}  // namespace kav
