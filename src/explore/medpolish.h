// MEDPOLISH (median polish) and ADDFIT (an iterated weighted additive fit): every cell of a
// two-way table = typical value + row effect + column effect + residual. Both print the
// residuals with the effects in the margins and can keep the effects, the residual table and the
// comparison values, plot the comparison values against the residuals and show coded residuals.
// Reads the variable list, the option table and the WA (a table variable, or a plain variable
// read with TABLE=(rows,cols)); writes stored variables, $0 to $2 and result values 1 to 4.
#pragma once

#include <cstdint>

namespace kav {

// The largest table of the coded residual display, rows and columns.
constexpr int MAX_CODED_SIZE = 99;
// ADDFIT stops after this many iterations at most.
constexpr int MAX_ADDFIT_ITERATIONS = 1000;

// ADDFIT (mode 1) and MEDPOLISH (mode 2). 0 done; 1 stopped early (help shown, an error
// reported, output interrupted).
int cmd_medpolish(int mode);

// Median polish of the rows x columns values (table-variable order) from the effects given:
// residuals := values, then up to half_steps sweeps alternate between rows and columns (columns
// first when columns_first), each adding the median of every row's (column's) residuals to its
// effect and subtracting it from those residuals. The sweeps are carried out in double. Once
// every median of a sweep after the first lies within rounding of 0 (4 REAL epsilons of the
// table's largest magnitude), the sweeps that would follow change nothing a REAL value can show
// and are skipped. Returns the number of sweeps done.
std::int64_t polish_half_steps(const float* values, int rows, int columns, float* row_effects,
                               float* column_effects, float* residuals, std::int64_t half_steps,
                               bool columns_first);

}  // namespace kav
