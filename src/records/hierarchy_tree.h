// The merge history of the last HIERARCHY or VHIERARCHY run, and what the TREE command keeps of
// its last drawing. Both are meaningful only while the previous command was HIERARCHY,
// VHIERARCHY or TREE and the tree mark is set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

// Levels 1..n-1 and objects 1..n, n at most MCAS (slot 0 unused). The numeric arrays have no
// initialiser: the one tree lives in static storage, which starts as zeros, so that a session
// without a clustering never writes their pages.
struct HierarchyTree {
  std::int32_t mark = 0;          // 1 from a successful clustering until TREE refuses or one starts
  std::int32_t object_count = 0;  // n
  std::int32_t selected = 0;      // 1 when the objects are WA cases of a selection short of all
  std::array<std::int32_t, MCAS + 1> merge_who;
  std::array<std::int32_t, MCAS + 1> merge_with_whom;
  std::array<std::int32_t, MCAS + 1> last_merge_who;
  std::array<std::int32_t, MCAS + 1> last_merge_with_whom;
  std::array<std::int32_t, MCAS + 1> next_merge;
  std::array<double, MCAS + 1> merge_coefficient;
  std::array<Text<8>, MCAS + 1> object_label{};
  std::array<std::int32_t, MCAS + 1> object_last_level;  // writer's work vector

  // Clears the links of objects 1..n before the first merge.
  void start(int n);
  // Records level m: j (the survivor, earlier in the active list) absorbs i.
  void record(int m, int j, int i, double coefficient);
};

// The display state of TREE and its canvas.
struct TreeDisplayState {
  std::int32_t start_level = 1;   // S
  std::int32_t full_levels = 0;   // F
  std::int32_t width = 0;         // W in columns
  std::int32_t inspection = 0;    // 1 inside the prompt loop
  std::int32_t tree_pass = 0;     // 0 in the pass right after a clustering
  std::int32_t partial = 0;       // START or END given
  std::int32_t single_style = 0;  // one character per column
  std::int32_t produced = 0;      // a listing, a store or a cut was made in this pass
  std::int32_t placed_count = 0;  // rows placed by the last drawing
  std::int32_t drawn_start = 1;   // S and E of the last drawing
  std::int32_t drawn_end = 0;
  std::vector<std::string> canvas;            // [1..placed rows], characters from index 1
  std::vector<std::int32_t> row_object;       // object shown on row r
  std::vector<std::int32_t> object_row;       // row of object o (of its cluster while drawing)
  std::vector<std::int32_t> level_column;     // display column of level l
  std::vector<std::int32_t> row_last_column;  // last column drawn on row r
  std::vector<double> column_threshold;       // [1..W]

  // Forgets the last drawing: a new tree has been written.
  void forget_drawing();
};

extern HierarchyTree hierarchy_tree;
extern TreeDisplayState tree_display_state;

}  // namespace kav
