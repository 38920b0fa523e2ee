// Pearson's correlation of the pairs a matrix fetch left in scratch_buffer.
#pragma once

namespace kav {

// Pearson's r of the n pairs (y in column 1, x in column 2 of scratch_buffer.matrix):
// (n Sxy - Sx Sy) / sqrt((n Syy - Sy Sy)(n Sxx - Sx Sx)), computed from centred sums in double.
// NaN when n < 1 or when either column has no spread (a constant variable).
float pearson_correlation(int n);

}  // namespace kav
