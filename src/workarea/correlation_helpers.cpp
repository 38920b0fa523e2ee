// The resistant correlation of the R criterion and the text-key index sort of ALPHABETIZE.
#include "workarea/correlation_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/statistics.h"
#include "records/scratch.h"

namespace kav {
namespace {

constexpr float PI_SINGLE = 3.1415929f;  // pi as the single-precision constant of the formula
constexpr float MEDIAN_TOLERANCE = 0.001f;

// Median of column j of the fetched pairs, taken on a scratch copy.
float column_median(int j, int n) {
  float* copy = scratch_vectors.work1.data();
  for (int i = 1; i <= n; ++i) copy[i] = scratch_buffer.matrix(j, i);
  return quantile(&copy[1], n, 0.5f);
}

// key a comes after key b in the byte order.
bool greater_key(const Text<SORT_KEY_LENGTH>& a, const Text<SORT_KEY_LENGTH>& b) {
  for (std::size_t k = 1; k <= SORT_KEY_LENGTH; ++k) {
    auto ca = static_cast<unsigned char>(a.at(k));
    auto cb = static_cast<unsigned char>(b.at(k));
    if (ca != cb) return ca > cb;
  }
  return false;
}

}  // namespace

float resistant_correlation(int n) {
  n = std::min(n, MCAS);
  if (n < 1) return std::numeric_limits<float>::quiet_NaN();
  const float m1 = column_median(1, n);
  const float m2 = column_median(2, n);
  float c = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float y = scratch_buffer.matrix(1, i);
    const float x = scratch_buffer.matrix(2, i);
    if ((y < m1 && x < m2) || (y > m1 && x > m2)) {
      c += 1.0f;
    } else if (std::fabs(y - m1) < MEDIAN_TOLERANCE || std::fabs(x - m2) < MEDIAN_TOLERANCE) {
      c += 0.5f;
    }
  }
  const float inner = std::sin(c / static_cast<float>(n) - 0.5f);
  return std::sin(PI_SINGLE * inner);
}

void sort_index_by_text(int n, std::span<const Text<SORT_KEY_LENGTH>> keys, int descending,
                        std::span<std::int32_t> index, int /*key_length*/) {
  const int room = static_cast<int>(std::min(keys.size(), index.size())) - 1;
  n = std::min(n, room);
  if (n < 1) return;
  for (int k = 1; k <= n; ++k) index[static_cast<std::size_t>(k)] = k;
  auto key = [&](int j) -> const Text<SORT_KEY_LENGTH>& {
    return keys[static_cast<std::size_t>(index[static_cast<std::size_t>(j)])];
  };
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 1; i <= n - gap; ++i) {
      for (int j = i; j >= 1; j -= gap) {
        const bool out_of_order =
            descending == 0 ? greater_key(key(j), key(j + gap)) : greater_key(key(j + gap), key(j));
        if (!out_of_order) break;
        std::swap(index[static_cast<std::size_t>(j)], index[static_cast<std::size_t>(j + gap)]);
      }
    }
  }
}

}  // namespace kav
