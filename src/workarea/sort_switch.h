// SORT and SWITCH (the keywords "!SOR" and "!SWI") and the multi-key index sort of SORT.
#pragma once

#include <cstdint>

namespace kav {

// Sorts an index of n items by nkeys keys: key k of item i is keys[(k - 1) * ld + (i - 1)];
// index[0..n-1] receives the items 1..n in order (ascending, descending when direction is 1).
// Keys are compared in order; two keys within 1.0E-4 pass the decision on to the next key,
// except that an earlier item whose key is greater always goes after the later one.
void sort_index_multikey(int n, int nkeys, int ld, const float* keys, int direction, std::int32_t* index);

}  // namespace kav
