// The bivariate median of BISTAT: the point P that minimises the sum, over all pairs of data
// points, of the areas of the triangles P forms with the pair.
#pragma once

#include <span>

namespace kav {

// The median of the points (x[k], y[k]) into (mx, my) by line searches along the lines through
// pairs of data points; points on one line give the middle point in the order of y. The work
// grows with the fourth power of the number of points. 1 after message 93 "Could not find local
// minimum.".
int find_bivariate_median(std::span<const double> x, std::span<const double> y, double& mx, double& my);

}  // namespace kav
