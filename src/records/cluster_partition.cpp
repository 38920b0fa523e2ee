/*
 * Defines the one program-wide partition object, in zero-initialised static storage.
 */
#include "records/cluster_partition.h"

namespace kav {

ClusterPartition cluster_partition;

}  // namespace kav
