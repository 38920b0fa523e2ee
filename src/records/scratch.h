// Shared work space without meaning between commands.
#pragma once

#include <array>
#include <cstddef>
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
  // (j, i) at (i-1)*6 + (j-1), j = 1..6. No initialiser: the one buffer lives in static storage,
  // which starts as zeros, so that start-up writes none of its pages.
  std::array<float, 6 * MCAS> analysis_matrix;
  Text<264> line_buffer;
  float& matrix(int j, int i) { return analysis_matrix[static_cast<std::size_t>(i - 1) * 6 + (j - 1)]; }
};

struct IndexBuffer {
  std::array<std::int32_t, MCAS + 1> index{};  // [1..3000]
};

// The large shared scratch area of 1,200,000 bytes, seen as REAL values: a case sort of LIST keeps
// its 3000 x 100 keys here.
constexpr std::size_t TEM2_BYTES = 1200000;
struct Tem2 {
  std::array<float, TEM2_BYTES / sizeof(float)> reals{};
};

// Set while no Plot Inspect plot is in place: at start-up, after a plot of the character plotter
// and after every command that uses the work space the plot lies in.
struct PlotInspectWords {
  std::int32_t plot_unavailable = 1;
  // 1 while the axes of the plot show the loaded X and Y columns (not a re-expression,
  // residuals or another variable): LINE's centred least squares takes their medians then.
  std::int32_t axes_show_loaded_columns = 1;
};

extern ScratchVectors scratch_vectors;
extern ScratchBuffer scratch_buffer;
extern IndexBuffer index_buffer;
extern Tem2 tem2;
extern PlotInspectWords plot_inspect_words;

}  // namespace kav
