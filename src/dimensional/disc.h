// The determinant line of DISC.
#pragma once

#include <string>

namespace kav {

// A REAL as a list-directed write shows it: a blank, then 9 significant digits in a field of 16,
// fixed-point (with four trailing blanks) from 0.1 up to 1.0E9, else with an exponent; infinity
// and NaN as "Overflow", "-Overflow" and "Undefined", right-justified.
std::string list_directed_real(float value);

}  // namespace kav
