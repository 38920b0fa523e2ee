// The SET items that do more than flip a switch: number formats with their trial check, special
// characters, output quote and separator, graph characters, plot sizes, screen, the OUT
// destination, the printer, the command log, RAWIN and RAWOUT, file-area paths, random seeds, the
// common plot scale, variable types and WA protection. Each routine takes the STATUS flag (1:
// display only), returns 0 done or 1 stopped, and leaves the reset of the option table to cmd_set.
#pragma once

#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// Status of an item that keeps the option table (SET SEED NEW).
constexpr int SET_KEEP_OPTIONS = 2;

int set_format(int status_flag);
int set_special_characters(int status_flag);
int set_quote(int status_flag);
int set_separator(int status_flag);
int set_graph_characters(int status_flag);
int set_plot(int status_flag);
int set_screen(int status_flag);
int set_out(int status_flag);
int set_printer(int status_flag);
int set_log(int status_flag);
// rawout 1 for RAWOUT, 0 for RAWIN.
int set_raw_file(int rawout, int status_flag);
int set_path(int status_flag);
int set_seed(int status_flag);
int set_cscale(int status_flag);
int set_vtype(int status_flag);
int set_wap(int status_flag);

// Checks a format text (kind 1 INTEGER, 2 REAL) by writing a test value through it and, when it
// is good, stores it with the width it gives. Re-asks when prompting is possible. 0 stored, 1 not.
int prompt_number_format(int kind, std::string_view text, std::string& format_slot, int& width_slot);

}  // namespace kav
