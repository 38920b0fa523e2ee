// AGGREGATE: every group of cases (GVAR, the values of a variable, or one range of cases)
// collapses into its first case, which receives the group's median, mean, minimum, maximum,
// sum, centile or biweight location for each listed variable; the other cases are removed.
#pragma once

namespace kav {

// Status 0, or 1 after help or a message (checks that can fail come before any change).
// Results: $0 cases left, $1 statistic code, $2 COUNT var#, $3 cases dropped by NAGDROP, $4
// groups dropped by FREQMIN=, Z$ the statistic's name.
int cmd_aggregate();

}  // namespace kav
