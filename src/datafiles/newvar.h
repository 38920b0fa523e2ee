// NEWVAR: values of new variables typed at the keyboard, then their labels and descriptors.
#pragma once

#include <span>

namespace kav {

// NEWVAR [vlist] [DICT_ONLY|NODICT] [DMISS|DMIN|DMAX] [NCAS=n] [CENTER[=value]]. 0 done, 1 when
// cancelled or when no variable reached its label step.
int cmd_newvar();

// Values of one variable as simple expressions, several to a line, into values[1..]. count: on
// entry the number wanted (0: up to maximum, ended by a blank line), on return the number read.
// empty_mode, range_check and correction go to the value evaluation. 0 done, 1 cancelled, 2 a
// line past its 80 columns refused where it cannot be typed again (a batch job, a command file).
int enter_variable_values(std::span<float> values, int maximum, int& count, int empty_mode, int range_check,
                          int correction, int help_unit);

}  // namespace kav
