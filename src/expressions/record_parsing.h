// The fixed-field number reader and the blank-string reporter of PARSE (also for INPUT).
#pragma once

#include <string_view>

namespace kav {

// Reads field (width columns) as an Iw item (decimals 0) or an Fw.d item, so that a field without
// a decimal point has d implied decimals. A field that cannot be read gives error_value; mode 1
// warns, mode 2 reports and returns 1 (the command stops), mode 0 is silent. Otherwise 0.
int parse_z_number(std::string_view field, int width, int decimals, float& value, int mode,
                   float error_value);
// A blank string where a text was wanted: mode 1 a ">>> " note, mode 2 a report and 1 (the
// command stops), mode 0 nothing. Otherwise 0.
int report_blank_string(int mode, std::string_view what);

}  // namespace kav
