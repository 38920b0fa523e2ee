// BREAK (crossbreak: continuous variables cut into intervals) and XTAB (crosstab: integer codes
// as categories): a table of counts of one or two variables, with the differences from the
// expected count, small cells dropped, a statistic of a further variable per cell (WITH=), the
// table kept as a table variable, the cell of each case as GVAR, and the display of a table
// variable. Reads the variable list, the option table, the case selection and the WA; writes
// table variables, $0 and GVAR.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kernel/results.h"

namespace kav {

// Most categories of one table (all variables together) and most cells.
constexpr int MAX_TABLE_CATEGORIES = 3000;
constexpr int MAX_TABLE_CELLS = 3000;

// BREAK (mode 1) and XTAB (mode 2). 0 done; 1 stopped early (help shown, an error reported, a
// prompt cancelled, output interrupted).
int cmd_break_xtab(int mode);

// The categories of values[0..n-1]: the distinct integer parts (truncated toward zero) in
// ascending order into categories[0..count-1], and for each value the position (from 1) of its
// code into positions[0..n-1]; index[0..n-1] is work space. More than max codes: message 17
// "Too many categories." and 1.
int find_categories(const float* values, int n, int max, std::int32_t* index, float* categories, int& count,
                    std::int32_t* positions);

// WITH=v: the statistic of var# v over the cases of each cell of a table of rows x columns
// cells, cells[0..n-1] holding the cell number (from 1, table-variable order) of each analysed
// case; computed, printed and (COPYTABLE) stored together with the results the table command
// keeps (its counts table), all or none. Reads its own options. 0 done, 1 stopped.
int compute_break_cells(int v, int rows, int columns, std::span<const std::int32_t> cells, int n,
                        std::vector<ResultVariable>& results);

}  // namespace kav
