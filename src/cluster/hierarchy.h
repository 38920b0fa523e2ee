// The merge loop of HIERARCHY and the cluster data it works on, for the command and its tests.
#pragma once

#include <cstddef>
#include <vector>

namespace kav {

// n clusters of p coordinates. Each cluster keeps its centroid, its size and its within sum of
// squares about the centroid, in double.
struct HierarchyWork {
  int n = 0;
  int p = 0;
  int method = 1;                 // 1 WARD, 2 CENTROID, 3 MEAN, 4 WITHIN, 5 MWARD, 6 WWARD, 7 CWARD
  std::vector<double> centroids;  // cluster a's coordinates at centroid(a)
  std::vector<double> size;       // [1..n]
  std::vector<double> within;     // [1..n]
  double total = 0.0;             // running total of the WARD-type coefficients

  void load(int objects, int coordinates, int method_code);
  double* centroid(int a) {
    return centroids.data() + static_cast<std::size_t>(a - 1) * static_cast<std::size_t>(p);
  }
  const double* centroid(int a) const {
    return centroids.data() + static_cast<std::size_t>(a - 1) * static_cast<std::size_t>(p);
  }
  double squared_gap(int a, int b) const;
  // The method's criterion of joining clusters a and b.
  double criterion(int a, int b) const;
  // Joins b into a, whose criterion was d; returns the coefficient to record.
  double merge(int a, int b, double d);
};

// The threads the merge loop of w shares its criteria among: as many as its largest jobs (the
// start's criteria of every pair, the first levels) pay for, and no more than the processors
// this process may run on that the rest of the machine leaves idle; 1 for a small problem.
int hierarchy_workers(const HierarchyWork& w);
// Runs the merge loop over the loaded clusters and fills hierarchy_tree, on workers threads
// (0: hierarchy_workers(w)). The merges and coefficients do not depend on the count.
void agglomerate_hierarchy(HierarchyWork& w, int workers = 0);

}  // namespace kav
