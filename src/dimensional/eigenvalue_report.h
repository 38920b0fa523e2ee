// The eigenvalue table of the factoring commands and the choice of the number of factors.
#pragma once

#include <span>

namespace kav {

// Sets every |d(k)| <= 1.0E-5 of d[0..n-1] (descending) to 0, writes the counts of negative and
// zero eigenvalues ($4, $3), the table of the first min(n, 8) with their share of the sum of the
// non-negative ones, a cumulative share and its bar, and takes N= (1..min(n, 8), asked for when
// missing) into nfac. More factors than non-negative eigenvalues: refused. With positive_only
// (each factor divides by its eigenvalue) N= ranges over 1..min(8, the positive eigenvalues).
// EIGEN[=v] stores all n as the variable "eigvals" ($2 := its var#). Number format 7 stays
// "(F14.7)". Status 0 or 1.
int report_eigenvalues(std::span<float> d, int n, int& nfac, bool positive_only = false);

}  // namespace kav
