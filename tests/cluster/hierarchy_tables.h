// The data sets of the merge-table test and the text of a merge table. The expected tables in
// tests/cluster/hierarchy_tables/ were written by make_tables.cpp (beside them) linked with the
// library of the build before the merge loop was shared among threads: the tables must stay those,
// byte for byte, whatever the loop's threads and vectors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cluster/hierarchy.h"
#include "records/hierarchy_tree.h"

namespace kav::hierarchy_tables {

struct DataSet {
  const char* name;
  int n;
  int p;
  // How the coordinates are made: 0 the corners of the unit square in turn (0,0) (1,0) (1,1)
  // (0,1), 1 integers 0 to 3 (many equal criteria and duplicate cases), 2 uniform numbers from
  // 0 to 100 rounded to single precision (as work-area values are), 3 eight distinct cases, each
  // repeated.
  int kind;
};

inline const std::vector<DataSet>& data_sets() {
  static const std::vector<DataSet> sets{
      {"square", 4, 2, 0},
      {"square, each corner twice", 8, 2, 0},
      {"duplicate cases", 64, 3, 3},
      {"grid 300 x 3", 300, 3, 1},
      {"grid 3000 x 4", 3000, 4, 1},
      {"uniform 3000 x 10", 3000, 10, 2},
      {"uniform 3000 x 100", 3000, 100, 2},
      // Criteria of many coordinates are kept between levels: ties there too.
      {"grid 300 x 16", 300, 16, 1},
      {"duplicate cases, 16 coordinates", 64, 16, 3},
  };
  return sets;
}

inline const char* const METHOD_NAMES[] = {"",       "WARD",  "CENTROID", "MEAN",
                                           "WITHIN", "MWARD", "WWARD",    "CWARD"};

// Tables of at most this many objects are kept whole in the expected file, larger ones as a
// checksum of their text.
constexpr int WHOLE_TABLE_OBJECTS = 300;

inline void load(const DataSet& d, int method, HierarchyWork& w) {
  w.load(d.n, d.p, method);
  std::uint64_t seed = 20261229;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int i = 1; i <= d.n; ++i)
    for (int k = 0; k < d.p; ++k) {
      double x = 0.0;
      switch (d.kind) {
        case 0: {
          const int corner = (i - 1) % 4;
          x = k == 0 ? (corner == 1 || corner == 2 ? 1.0 : 0.0) : (corner >= 2 ? 1.0 : 0.0);
          break;
        }
        case 1:
          x = static_cast<double>(static_cast<int>(next() * 4.0));
          break;
        case 2:
          x = static_cast<double>(static_cast<float>(100.0 * next()));
          break;
        default:
          x = static_cast<double>(((i - 1) % 8) * (k + 1) % 5);
          break;
      }
      w.centroid(i)[k] = x;
    }
}

// Level, who, with whom and the coefficient's exact value (hexadecimal), a line per level.
inline std::string table_text(int n) {
  std::string text;
  char line[96];
  for (int level = 1; level < n; ++level) {
    const auto l = static_cast<std::size_t>(level);
    std::snprintf(line, sizeof line, "%d %d %d %a\n", level, hierarchy_tree.merge_who[l],
                  hierarchy_tree.merge_with_whom[l], hierarchy_tree.merge_coefficient[l]);
    text += line;
  }
  return text;
}

// FNV-1a, 64 bits.
inline std::uint64_t checksum(const std::string& text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace kav::hierarchy_tables
