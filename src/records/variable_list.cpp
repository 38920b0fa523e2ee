/*
 * Defines the session's shared variable list, empty at start, and its range limits.
 */
#include "records/variable_list.h"

namespace kav {

VariableList current_vlist;
WaLimits wa_limits;

}  // namespace kav
