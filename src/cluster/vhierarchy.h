// The merge loop of VHIERARCHY on a proximity matrix, for the command and its tests.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kav {

// Method numbers: 1 CENTROID, 2 COMPLETE, 3 AVERAGE, 4 SINGLE, 5 LINK, 6 MEDIAN, 7 WARD,
// 8 FLEXIBLE.
struct ProximityRun {
  int n = 0;
  int method = 4;
  double sign = 1.0;                 // +1 dissimilarities, -1 similarities
  std::array<double, 4> flexible{};  // alpha1, alpha2, beta, gamma
  std::vector<double> proximity;     // n x n, (x, y) at (x-1)*n + (y-1)

  void load(int order, int method_code, double proximity_sign);
  double& at(int x, int y) {
    return proximity[static_cast<std::size_t>(x - 1) * static_cast<std::size_t>(n) +
                     static_cast<std::size_t>(y - 1)];
  }
};

// Runs the merge loop and fills hierarchy_tree (levels, links and coefficients; not the labels).
// Status 1 when a fusion level is not a finite number (nothing usable is left).
int agglomerate_proximities(ProximityRun& run);

}  // namespace kav
