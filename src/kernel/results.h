// Storing results, the GVAR services and the work-area summary.
#pragma once

#include "kernel/text.h"

namespace kav {

// Label of group g: the stored label when number_flag is 0 and 1 <= g <= group_label_count,
// otherwise "Group " and g right-aligned in two columns ("**" when it does not fit).
Text<8> group_label(int g, int number_flag);

}  // namespace kav
