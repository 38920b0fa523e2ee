// Cluster and group analysis: clusterings, trees, group summaries and profiles.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// CLUSTER (code 202) and its save sub-commands.
int cmd_cluster(int previous_code);
// Mode 1 GSUMMARY (code 119), mode 2 GANALYSIS (code 120).
int cmd_gsummary(int mode);
// HIERARCHY (code 201): clusters; fills the fusion steps and the third word.
int cmd_hierarchy(std::int32_t& steps, std::int32_t& third_word);
// PROFILE (code 114).
int cmd_profile();
// Draws the tree of the last clustering.
int cmd_tree(int code, int previous_code, std::int32_t& steps, std::int32_t& kind, std::int32_t& third_word);
// VHIERARCHY (code 205) on the MATRIX; sign -1 similarities, 1 distances.
int cmd_vhierarchy(int similarity_sign, std::int32_t& third_word);

}  // namespace kav
