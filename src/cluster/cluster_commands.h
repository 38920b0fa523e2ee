// Cluster and group analysis: clusterings, trees, group summaries and profiles.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// CLUSTER (code 202) and its save sub-commands.
int cmd_cluster(int previous_code);
// Mode 1 GSUMMARY (code 119), mode 2 GANALYSIS (code 120).
int cmd_gsummary(int mode);
// HIERARCHY (code 201): clusters; returns the number of merge levels and the object kind.
int cmd_hierarchy(std::int32_t& tree_level_count, std::int32_t& tree_object_kind);
// PROFILE (code 114).
int cmd_profile();
// TREE (code 221), and the tree pass after HIERARCHY and VHIERARCHY.
int cmd_tree(int code, int previous_code, std::int32_t& tree_level_count, std::int32_t& tree_writer,
             std::int32_t& tree_object_kind);
// VHIERARCHY (code 205) on the MATRIX; sign -1 similarities, 1 dissimilarities. Returns the
// object kind (1 variables, 0 cases).
int cmd_vhierarchy(int proximity_sign, std::int32_t& tree_object_kind);

}  // namespace kav
