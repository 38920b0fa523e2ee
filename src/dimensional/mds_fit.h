// The monotone fit of nonmetric scaling: Kruskal's up-and-down block pooling of the current
// distances along the data order, with the primary or secondary approach to tied data, and the
// exchange sort that orders the data list with its companion vectors.
#pragma once

#include <cstdint>
#include <span>

namespace kav {

// Pair codes of the data list: block length x TIE_BLOCK_UNIT + i x POINT_UNIT + j.
constexpr std::int32_t TIE_BLOCK_UNIT = 262144;
constexpr std::int32_t POINT_UNIT = 512;

// Sorts keys[0..n-1] in place, stably (equal keys keep their order), and applies the same
// permutation to the first `companions` companion vectors (0 none, 1 codes, 2 codes and first,
// 3 or any other count all three). sign < 0 descending, > 0 ascending, 0 the direction of the
// previous call (ascending at the first). Companion spans shorter than n are left alone.
void sort_with_companions(std::span<double> keys, int n, std::span<std::int32_t> codes,
                          std::span<double> first, std::span<double> second, int companions, double sign);

// Weighted least-squares monotone fit of distance[0..m-1] along the data list into fitted[0..m-1]
// (non-decreasing). The tie blocks come from the pair codes. approach 2 is secondary (a tie
// block gets one fitted value); any other is primary: the entries of each tie block are first
// reordered by distance (value, codes and weight move with them). block_size is work space.
// Inconsistent block lengths end the fit early with fitted incomplete.
void fit_mds_monotone_regression(std::span<double> value, std::span<std::int32_t> codes,
                                 std::span<double> distance, std::span<double> fitted,
                                 std::span<std::int32_t> block_size, std::span<double> weight, int m,
                                 int approach);

}  // namespace kav
