// FREQUENCY: how often each integer code of one variable occurs, as a table of codes, counts and
// percentages, a bar chart, a list of the cases of each code, or counts by the groups of GVAR;
// the codes, counts or percentages can be kept as a variable. Reads the variable list, the
// option table, the case selection, GVAR and the WA; writes a variable, $0 to $3 and result
// value 1.
#pragma once

namespace kav {

// Most codes of one table.
constexpr int MAX_FREQUENCY_CODES = 3000;

// FREQUENCY. 0 done; 1 stopped early (help shown, an error reported, output interrupted).
int cmd_frequency();

// The unit of a bar chart: the largest count over the columns left on the line, rounded up, at
// least 1 (columns below 1 count as 1).
int bar_unit(int largest_count, int columns_left);

}  // namespace kav
