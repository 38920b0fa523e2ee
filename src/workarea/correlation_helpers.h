// Helpers of the variable-list commands: the correlations of the R criterion, computed on the
// pairs that the matrix fetch left in the first two columns of `scratch_buffer` (Pearson's from
// the kernel, the resistant one here), and the index sort by text keys that ALPHABETIZE uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kernel/correlation.h"
#include "records/text.h"

namespace kav {

constexpr std::size_t SORT_KEY_LENGTH = 56;  // label, a blank and the descriptor, cut to 56

// The resistant correlation of the same n pairs: with m1 and m2 the medians of y and x, c counts
// 1 for a pair on the same side of both medians and 1/2 for a pair not so placed that lies
// within 0.001 of a median; the result is sin(pi sin(c / n - 0.5)) in single precision. Uses
// scratch_vectors.work1 for the medians. NaN when n < 1.
float resistant_correlation(int n);

// index(k) := k for k = 1..n, then the index is sorted by Shell's method (gaps n/2, n/4, ..., 1)
// so that keys(index(1)), keys(index(2)), ... ascend (descending = 0) or descend; characters
// compare as unsigned bytes over the whole 56 characters and equal keys are never swapped.
// keys and index are 1-based (slot 0 unused); n is held to both spans. key_length is accepted
// for the callers' sake: the keys are always taken in full.
void sort_index_by_text(int n, std::span<const Text<SORT_KEY_LENGTH>> keys, int descending,
                        std::span<std::int32_t> index, int key_length = static_cast<int>(SORT_KEY_LENGTH));

}  // namespace kav
