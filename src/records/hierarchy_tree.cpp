/*
 * Builds the merge history as a linked tree: start clears the links, then record runs once per
 * level in ascending order, tying each level to the ones that last formed its two clusters.
 */
#include "records/hierarchy_tree.h"

#include <cstddef>

namespace kav {

HierarchyTree hierarchy_tree;
TreeDisplayState tree_display_state;

void HierarchyTree::start(int n) {
  object_count = n;
  tree_display_state.forget_drawing();
  for (int x = 1; x <= n; ++x) {
    object_last_level[static_cast<std::size_t>(x)] = 0;
    next_merge[static_cast<std::size_t>(x)] = 0;
  }
}

void HierarchyTree::record(int m, int j, int i, double coefficient) {
  const auto at = [](int k) { return static_cast<std::size_t>(k); };
  merge_coefficient[at(m)] = coefficient;
  // Read before j's entry becomes m; 0 means a still single object. After record(1, 1, 2),
  // record(2, 1, 3) sets last_merge_who[2] to 1 and next_merge[1] to 2.
  last_merge_with_whom[at(m)] = object_last_level[at(i)];
  last_merge_who[at(m)] = object_last_level[at(j)];
  merge_with_whom[at(m)] = i;
  merge_who[at(m)] = j;
  object_last_level[at(j)] = m;
  if (last_merge_who[at(m)] != 0) next_merge[at(last_merge_who[at(m)])] = m;
  if (last_merge_with_whom[at(m)] != 0) next_merge[at(last_merge_with_whom[at(m)])] = m;
  next_merge[at(m)] = 0;
}

void TreeDisplayState::forget_drawing() {
  canvas.clear();
  row_object.clear();
  placed_count = 0;
  drawn_start = 1;
  drawn_end = 0;
}

}  // namespace kav
