// The exchange sort of the data list and Kruskal's monotone fit by up-and-down block pooling.
#include "dimensional/mds_fit.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kav {
namespace {

// A nonzero sign is stored before the length check, so even a call with fewer than two keys sets
// the direction for later zero-sign calls.
bool sort_descending = false;  // the direction a zero sign repeats

// order[k] names the old position of the entry that ends at k, so the values are read from a copy
// that the writes cannot disturb. With v = 30, 10, 20 and order = 1, 2, 0 the result is 10, 20,
// 30.
template <typename T>
void permute(std::span<T> v, const std::vector<int>& order, std::vector<T>& work, int n) {
  if (static_cast<int>(v.size()) < n) return;
  work.assign(v.begin(), v.begin() + n);
  for (int k = 0; k < n; ++k)
    v[static_cast<std::size_t>(k)] = work[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
}

}  // namespace

void sort_with_companions(std::span<double> keys, int n, std::span<std::int32_t> codes,
                          std::span<double> first, std::span<double> second, int companions, double sign) {
  if (sign < 0.0) sort_descending = true;
  if (sign > 0.0) sort_descending = false;
  n = std::min(n, static_cast<int>(keys.size()));
  if (n < 2) return;
  // The buffers stay allocated between calls to save repeated allocation, and all callers share
  // them, so two calls must not overlap in time.
  static std::vector<int> order;
  static std::vector<double> reals;
  static std::vector<std::int32_t> ints;
  order.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
  // An exchange sort that swaps only keys out of order is stable; a stable sort gives its order.
  if (sort_descending) {
    // Only positions are sorted here. The comparison reads keys through them, so keys must stay
    // unmoved until the order is complete.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)];
    });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
  }
  permute(keys, order, reals, n);
  const bool all = companions < 0 || companions > 2;
  if (companions >= 1 || all) permute(codes, order, ints, n);
  if (companions >= 2 || all) permute(first, order, reals, n);
  if (all) permute(second, order, reals, n);
}

void fit_mds_monotone_regression(std::span<double> value, std::span<std::int32_t> codes,
                                 std::span<double> distance, std::span<double> fitted,
                                 std::span<std::int32_t> block_size, std::span<double> weight, int m,
                                 int approach) {
  // Entries are numbered from 1 as in the data list's own description.
  auto w = [&](int k) -> double& { return weight[static_cast<std::size_t>(k - 1)]; };
  auto d = [&](int k) -> double& { return distance[static_cast<std::size_t>(k - 1)]; };
  auto f = [&](int k) -> double& { return fitted[static_cast<std::size_t>(k - 1)]; };
  auto s = [&](int k) -> std::int32_t& { return block_size[static_cast<std::size_t>(k - 1)]; };
  // The shortest span bounds m, which keeps the 1-based accessors in range.
  const auto size = static_cast<int>(std::min(
      {value.size(), codes.size(), distance.size(), fitted.size(), block_size.size(), weight.size()}));
  m = std::min(m, size);
  if (m < 1) return;

  // Initial blocks from the tie blocks.
  for (int b = 1; b <= m;) {
    // Integer division drops the pair part of the code: 3 x 262144 + 2 x 512 + 5 = 787461 gives
    // length 3. It is read before the primary approach reorders the codes of the block.
    const int length = codes[static_cast<std::size_t>(b - 1)] / TIE_BLOCK_UNIT;
    const int e = b + length - 1;
    // A length below 1 would keep b from advancing, and an end beyond m would index past the data.
    if (length < 1 || e > m) return;
    if (approach == 2) {
      double sum = 0.0;
      double total = 0.0;
      for (int t = b; t <= e; ++t) {
        sum += w(t) * d(t);
        total += w(t);
      }
      // A block keeps its length at both ends, its weighted sum in f at the first entry and its
      // total weight in f at the last. A single entry has room for the sum only, so its weight is
      // read from w. Distances 2 and 4 with weights 1 and 3 give sum 14, weight 4 and mean 3.5.
      s(b) = length;
      s(e) = length;
      f(b) = sum;
      if (length > 1) f(e) = total;
    } else {
      if (length > 1) {
        const auto from = static_cast<std::size_t>(b - 1);
        const auto count = static_cast<std::size_t>(length);
        // The weights move with the distances, so the products formed below still pair each
        // distance with its own weight.
        sort_with_companions(distance.subspan(from, count), length, codes.subspan(from, count),
                             value.subspan(from, count), weight.subspan(from, count), 3, 1.0);
      }
      for (int t = b; t <= e; ++t) {
        s(t) = 1;
        f(t) = w(t) * d(t);
      }
    }
    b = e + 1;
  }

  // Total weight and mean of the working block b..e.
  auto total_weight = [&](int b, int e) { return b == e ? w(e) : f(e); };
  auto mean = [&](int b, int e) { return f(b) / total_weight(b, e); };

  int b = 1;
  for (;;) {
    bool up = true;
    int satisfied = 0;
    // Upward and downward checks alternate until two in a row succeed. Pooling resets the count,
    // because the new mean may break the order on the side already checked.
    while (satisfied < 2) {
      const int e = b + s(b) - 1;
      if (up) {
        if (e < m) {
          const int nb = e + 1;
          const int ne = nb + s(nb) - 1;
          // The comparison is strict, so neighbouring blocks with equal means are pooled too.
          if (mean(b, e) < mean(nb, ne)) {
            ++satisfied;
          } else {
            // The weights are added before f and s change, since total_weight reads f at the block
            // ends. f(ne) is written last: for a single upper entry it is also f(nb), the sum just
            // added.
            const double pooled = total_weight(b, e) + total_weight(nb, ne);
            const int joined = s(b) + s(nb);
            f(b) += f(nb);
            s(b) = joined;
            s(ne) = joined;
            f(ne) = pooled;
            satisfied = 0;
          }
        } else {
          ++satisfied;
        }
      } else if (b == 1) {
        ++satisfied;
      } else {
        const int pe = b - 1;
        // The length stored at a block's last entry is what lets the pass step back to its first.
        const int pb = pe - s(pe) + 1;
        if (mean(pb, pe) < mean(b, e)) {
          ++satisfied;
        } else {
          const double pooled = total_weight(pb, pe) + total_weight(b, e);
          const int joined = s(b) + s(pe);
          f(pb) += f(b);
          s(pb) = joined;
          s(e) = joined;
          f(e) = pooled;
          satisfied = 0;
          b = pb;
        }
      }
      up = !up;
    }
    const int e = b + s(b) - 1;
    if (e >= m) break;
    b = e + 1;
  }

  // Expansion of the final blocks.
  for (int t = 1; t <= m;) {
    const int e = t + s(t) - 1;
    // A single entry takes its distance directly, with no division by its weight.
    if (e == t) {
      f(t) = d(t);
    } else {
      // The average is taken before the loop overwrites both ends. Distances 1, 3, 2 with unit
      // weights leave a last block of sum 5 and weight 2, so the fit is 1, 2.5, 2.5.
      const double average = f(t) / f(e);
      for (int k = t; k <= e; ++k) f(k) = average;
    }
    t = e + 1;
  }
}

}  // namespace kav
