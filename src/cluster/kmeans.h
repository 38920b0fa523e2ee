// The initial configuration and the distance of CLUSTER, for the command and its tests.
#pragma once

#include <array>
#include <cstdint>

#include "records/variable_list.h"

namespace kav {

constexpr int MAX_CLUSTERS = 8;
constexpr int MAX_PASSES = 1000;  // relocation passes of the methods that repeat

enum InitialKind : int { INITIAL_NONE = 0, INITIAL_OBJECTS = 1, INITIAL_SIZES = 2 };

struct KMeansSetup {
  int kind = INITIAL_NONE;
  int k = 0;
  std::array<std::int32_t, MAX_CLUSTERS + 1> start{};  // [1..k] start objects (positions) or sizes
};

// Mode 0: the number of clusters only; 1: start objects or sizes from INIT=, SIZES=, RANDOM or
// the casid prompt. n objects; list the variables (the objects of a variablewise run). $0 := k.
int set_cluster_initial_config(int mode, int n, bool casewise, const VariableList& list, KMeansSetup& s);

// (sum |x - y|^p_exp)^(1 / r_exp) over p coordinates, in double; with p_exp = r_exp above 2 the
// differences are scaled by the largest one first, so that high powers stay finite. y is a
// centroid, held in double.
double cluster_distance(const float* x, const double* y, int p, int p_exp, int r_exp);

}  // namespace kav
