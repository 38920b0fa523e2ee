// Shared work space without meaning between commands.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

struct ScratchVectors {
  std::array<float, MCAS + 1> analysis_values{};  // [1..3000] values of the last single fetch
  std::array<float, MCAS + 1> work1{};
  std::array<float, MCAS + 1> work2{};
  std::array<float, MCAS + 1> work3{};
};

struct ScratchBuffer {
  std::array<float, 6 * MCAS> analysis_matrix{};  // (j, i) at (i-1)*6 + (j-1), j = 1..6
  Text<264> line_buffer;
  float& matrix(int j, int i) { return analysis_matrix[static_cast<std::size_t>(i - 1) * 6 + (j - 1)]; }
};

struct IndexBuffer {
  std::array<std::int32_t, MCAS + 1> index{};  // [1..3000]
};

extern ScratchVectors scratch_vectors;
extern ScratchBuffer scratch_buffer;
extern IndexBuffer index_buffer;

}  // namespace kav
