// The partition the last CLUSTER run left for its save sub-commands: valid only once the run
// reached its reports, and meaningful only to a CLUSTER line typed right after it.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

struct ClusterPartition {
  std::int32_t valid = 0;         // 1 once a run reached its reports
  std::int32_t object_count = 0;  // objects classified (casewise LOADCENTROID adds the centroids)
  std::int32_t method = 0;        // 1 FORGY, 2 JANCEY, 3 CONVERGENCE, 4 MACQUEEN
  std::int32_t casewise = 1;      // 1 the objects are cases, 0 variables
  std::int32_t selected = 0;      // 1 when the case selection left out cases of the variables
  // [1..object_count] cluster 1..k. No initialiser: the one partition lives in static storage,
  // which starts as zeros, so that a session without a clustering never writes its pages.
  std::array<std::int32_t, MCAS + 1> membership;
  std::array<std::int32_t, NVAR + 1> variables{};  // [1..count] the variables classified (variablewise)
  std::int32_t variable_count = 0;
  Text<48> description;  // "CLUST:" or "CLUST(V):", the method and the WA descriptor
};

extern ClusterPartition cluster_partition;

}  // namespace kav
