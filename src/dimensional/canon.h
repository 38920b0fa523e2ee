// The numeric kernel of CANON and its prompt for a set of MATRIX rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/limits.h"

namespace kav {

// The eigen-analysis of R22^-1 Q for the right-set weights: a = R22 and q = R21 R11^-1 R12 (both
// n x n at leading dimension lda = 50), the unit-length weight vectors into the columns of v and
// the squared canonical correlations into d, descending. An R22 that is not positive definite:
// message 85. Status 0 or 1.
int compute_canonical_roots(int lda, std::span<float> q, int n, std::span<float> a, std::span<float> v,
                            std::span<float> d);
// One set of MATRIX row numbers typed at the prompt into indices[1..count]; "?" explains, the
// cancel signal stops. The command line and the current list are as they were on return.
// Status 0 or 1.
int prompt_canonical_set(std::array<std::int32_t, NVAR + 1>& indices, std::string_view prompt, int& count);

}  // namespace kav
