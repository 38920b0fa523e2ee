// Checks that the analysis commands make on fetched values before they compute.
#pragma once

#include "kernel/fetch.h"  // all_finite, refuse_non_finite

namespace kav {

// "<3> Variable list is empty (none specified or all wrong types.)". Always 1.
int list_is_empty();

}  // namespace kav
