// Plots, fitted lines and smoothers: the plot router (PLOT, PI, LINE, LOWESS), MARCOM, REGRESS and
// SMOOTH as the interpreter calls them, and the routines behind the router: the character plotter
// of three to six variables (or SCAT), Plot Inspect, LINE and LOWESS, and the help lines of PLOT
// that Plot Inspect also shows.
#pragma once

#include <string>

#include "records/text.h"

namespace kav {

// 1 PLOT, 2 PI, 3 LINE, 4 LOWESS.
int dispatch_plot_commands(int selector, int previous_code);
// MARCOM (code 22).
int cmd_marcom();
// REGRESS (code 115).
int cmd_regress();
// SMOOTH (code 7).
int cmd_smooth();

// PLOT of one to six variables as a grid of characters. 0, or 1 after its message.
int draw_character_plot();
// The PLOT help lines (help output). 0, or 1 when the output was stopped.
int show_plot_help();

// Plot Inspect: mode 0 after PLOT, 1 the PI command.
int run_plot_inspect(int mode, int previous_code);
// LINE: mode 0 the command; labels receive the labels of its variables.
int cmd_line(int mode, int channel, Text<8>& x_label, Text<8>& y_label);
// LOWESS: mode 0 the command.
int cmd_lowess(int mode, int channel);

// The singular of the work area's naming word k (1 variable .. 4 dependent).
std::string naming_singular(int k);

}  // namespace kav
