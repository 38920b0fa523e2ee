// The merge loops of HIERARCHY and VHIERARCHY against R: hclust on the same data (single,
// complete, average = LINK, centroid, median, ward.D as cumsum(height / 2)) and cluster::agnes
// for the flexible method; the levels are compared in merge order. The small tables are checked
// by hand as noted.
#include "cluster/hierarchy.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cluster/hierarchy_tables.h"
#include "cluster/vhierarchy.h"
#include "platform/workers.h"
#include "records/hierarchy_tree.h"

namespace kav {
namespace {

// Nine random points (R: set.seed(49), round(runif(18) * 10, 1)), their Euclidean distances by row.
const std::vector<std::vector<double>> LOWER{
    {5.727128425310541},
    {3.9293765408776991, 2.8425340807103794},
    {7.3054773971315514, 1.7691806012954128, 4.6010868281309367},
    {3.5341194094144583, 6.0141499815019577, 3.1827660925679098, 7.7794601355106892},
    {1.8384776310850246, 7.5432088662584444, 5.5081757415681647, 9.1416628684282593, 4.0607881008493907},
    {8.0622577482985491, 3.2557641192199416, 4.2000000000000002, 3.5735136770411273, 6.8622153857191046,
     9.7046380664092791},
    {3.190611226708763, 5.5154328932550705, 2.7018512172212592, 7.2835430938520576, 0.53851648071345048,
     3.9446165846632044, 6.5253352404301799},
    {6.3063460101710245, 0.64031242374328456, 3.471310991541956, 1.131370849898476, 6.6483080554378642,
     8.1320354155647898, 3.2202484376209233, 6.1522353661088101},
};

std::vector<double> proximity_levels(int method, std::array<double, 4> flexible = {}) {
  ProximityRun run;
  run.load(9, method, 1.0);
  run.flexible = flexible;
  for (int x = 2; x <= 9; ++x)
    for (int y = 1; y < x; ++y)
      run.at(x, y) = run.at(y, x) = LOWER[static_cast<std::size_t>(x - 2)][static_cast<std::size_t>(y - 1)];
  EXPECT_EQ(agglomerate_proximities(run), 0);
  std::vector<double> levels;
  for (int k = 1; k <= 8; ++k)
    levels.push_back(hierarchy_tree.merge_coefficient[static_cast<std::size_t>(k)]);
  return levels;
}

struct MethodCase {
  const char* name;
  int method;
  std::vector<double> r_levels;
};

TEST(ProximityClustering, LevelsAsR) {
  const std::vector<MethodCase> cases{
      {"single",
       4,
       {0.538516481, 0.640312424, 1.13137085, 1.83847763, 2.70185122, 2.84253408, 3.19061123, 3.22024844}},
      {"complete",
       2,
       {0.538516481, 0.640312424, 1.7691806, 1.83847763, 3.18276609, 3.57351368, 5.50817574, 9.70463807}},
      {"link",
       5,
       {0.538516481, 0.640312424, 1.45027573, 1.83847763, 2.94230865, 3.34984208, 4.02794793, 6.49091834}},
      {"centroid",
       1,
       {0.538516481, 0.640312424, 1.29019762, 1.83847763, 2.80767953, 2.85464699, 2.95641276, 4.344347}},
      {"median",
       6,
       {0.538516481, 0.640312424, 1.29019762, 1.83847763, 2.80767953, 2.97180113, 3.00317152, 4.50271596}},
      {"ward",
       7,
       {0.26925824, 0.589414452, 1.4495462, 2.36878501, 4.24057137, 6.45788094, 9.88345733, 19.5375618}},
  };
  for (const MethodCase& c : cases) {
    const std::vector<double> levels = proximity_levels(c.method);
    for (std::size_t k = 0; k < levels.size(); ++k)
      EXPECT_NEAR(levels[k], c.r_levels[k], 1e-6) << c.name << " level " << k + 1;
  }
  // PAR=-0.25: alpha1 = alpha2 = 0.625; agnes par.method = 0.625 (its heights sorted).
  const std::vector<double> r_flexible{0.538516481, 0.640312424, 1.65276655, 1.83847763,
                                       3.5432567,   4.249898,    5.71725087, 12.3600205};
  const std::vector<double> levels = proximity_levels(8, {0.625, 0.625, -0.25, 0.0});
  for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], r_flexible[k], 1e-6) << k + 1;
}

// The four-object table: d(2,1) = 3, d(3,1) = 2, d(3,2) = 5, d(4,1) = 9, d(4,2) = 6, d(4,3) = 1.
TEST(ProximityClustering, CompleteLinkageRecord) {
  ProximityRun run;
  run.load(4, 2, 1.0);
  const std::array<std::array<double, 3>, 3> lower{{{3, 0, 0}, {2, 5, 0}, {9, 6, 1}}};
  for (int x = 2; x <= 4; ++x)
    for (int y = 1; y < x; ++y)
      run.at(x, y) = run.at(y, x) = lower[static_cast<std::size_t>(x - 2)][static_cast<std::size_t>(y - 1)];
  ASSERT_EQ(agglomerate_proximities(run), 0);
  const HierarchyTree& t = hierarchy_tree;
  // Level 1: 4 into 3 at 1; level 2: 2 into 1 at 3; level 3: 3 into 1 at 9 (both sides clusters).
  const std::array<std::array<int, 5>, 3> expected{{{3, 4, 0, 0, 3}, {1, 2, 0, 0, 3}, {1, 3, 2, 1, 0}}};
  const std::array<double, 3> levels{1.0, 3.0, 9.0};
  for (int m = 1; m <= 3; ++m) {
    const auto& e = expected[static_cast<std::size_t>(m - 1)];
    const auto i = static_cast<std::size_t>(m);
    EXPECT_EQ(t.merge_who[i], e[0]) << m;
    EXPECT_EQ(t.merge_with_whom[i], e[1]) << m;
    EXPECT_EQ(t.last_merge_who[i], e[2]) << m;
    EXPECT_EQ(t.last_merge_with_whom[i], e[3]) << m;
    EXPECT_EQ(t.next_merge[i], e[4]) << m;
    EXPECT_DOUBLE_EQ(t.merge_coefficient[i], levels[static_cast<std::size_t>(m - 1)]) << m;
  }
}

// Similarities: the largest first; MEDIAN's similarity form adds a quarter of 1 - s(i,j):
// s(k,i) = 0.5, s(k,j) = 0.3, s(i,j) = 0.9 gives 0.4 + 0.025 = 0.425 (by hand).
TEST(ProximityClustering, MedianOnSimilarities) {
  ProximityRun run;
  run.load(3, 6, -1.0);
  run.at(2, 1) = run.at(1, 2) = 0.9;
  run.at(3, 1) = run.at(1, 3) = 0.3;
  run.at(3, 2) = run.at(2, 3) = 0.5;
  ASSERT_EQ(agglomerate_proximities(run), 0);
  EXPECT_EQ(hierarchy_tree.merge_who[1], 1);
  EXPECT_EQ(hierarchy_tree.merge_with_whom[1], 2);
  EXPECT_DOUBLE_EQ(hierarchy_tree.merge_coefficient[1], 0.9);
  EXPECT_NEAR(hierarchy_tree.merge_coefficient[2], 0.425, 1e-12);
}

// Twelve points in three dimensions (R: the same seed, next 36 uniform numbers).
const std::vector<double> POINTS{4.7, 6.7, 2.1,  4.6, 7.1, 2.8, 2.9, 1.0, 8.5, 8.4, 5.5, 7.7,
                                 4.8, 0.7, 9.8,  8.0, 5.4, 3.6, 1.3, 9.0, 9.8, 8.8, 5.7, 4.0,
                                 8.8, 6.0, 10.0, 1.7, 2.1, 4.4, 9.5, 5.6, 4.1, 1.5, 8.2, 7.6};

std::vector<double> coordinate_levels(int method) {
  HierarchyWork w;
  w.load(12, 3, method);
  // The list holds the points one after the other (R printed t(x)).
  for (int i = 1; i <= 12; ++i)
    for (int k = 0; k < 3; ++k) w.centroid(i)[k] = POINTS[static_cast<std::size_t>(3 * (i - 1) + k)];
  agglomerate_hierarchy(w);
  std::vector<double> levels;
  for (int k = 1; k <= 11; ++k)
    levels.push_back(hierarchy_tree.merge_coefficient[static_cast<std::size_t>(k)]);
  return levels;
}

TEST(CoordinateClustering, WardAndCentroidAsR) {
  const std::vector<double> ward{0.255,      0.585,  1.64333333, 4.33833333, 7.09833333, 9.94833333,
                                 29.1133333, 54.106, 101.097143, 170.777143, 284.566667};
  const std::vector<double> centroid{0.51,       0.66,    1.5875,  5.39,       5.52,   5.7,
                                     20.8272222, 28.7475, 32.8938, 48.9594558, 48.3928};
  std::vector<double> levels = coordinate_levels(1);
  for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], ward[k], 1e-5) << "ward " << k + 1;
  levels = coordinate_levels(2);
  for (std::size_t k = 0; k < levels.size(); ++k)
    EXPECT_NEAR(levels[k], centroid[k], 1e-5) << "centroid " << k + 1;
  // WWARD records the increases: successive differences of the WARD totals.
  levels = coordinate_levels(6);
  double total = 0.0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    total += levels[k];
    EXPECT_NEAR(total, ward[k], 1e-5) << "wward " << k + 1;
  }
}

// The merge loop written plainly, one criterion at a time in the order of its scans: the
// blocked loop of agglomerate_hierarchy must make the same merges at the same levels, to the
// last bit, ties included.
struct Merge {
  int who;
  int with_whom;
  double coefficient;
  bool operator==(const Merge&) const = default;
};

std::vector<Merge> plain_merges(HierarchyWork w) {
  const int n = w.n;
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<int> active(static_cast<std::size_t>(n) + 1);
  std::vector<int> neighbour(active.size(), 0);
  std::vector<double> distance(active.size(), inf);
  for (int x = 1; x <= n; ++x) active[static_cast<std::size_t>(x)] = x;
  auto nearest_earlier = [&](int q) {
    const int i = active[static_cast<std::size_t>(q)];
    distance[static_cast<std::size_t>(i)] = inf;
    neighbour[static_cast<std::size_t>(i)] = 0;
    for (int t = 1; t < q; ++t) {
      const int k = active[static_cast<std::size_t>(t)];
      const double d = w.criterion(i, k);
      if (d < distance[static_cast<std::size_t>(i)]) {
        neighbour[static_cast<std::size_t>(i)] = k;
        distance[static_cast<std::size_t>(i)] = d;
      }
    }
  };
  for (int q = 2; q <= n; ++q) nearest_earlier(q);
  std::vector<Merge> merges;
  int m = n;
  for (int level = 1; level < n; ++level) {
    int chosen = 2;
    double smallest = inf;
    for (int q = 2; q <= m; ++q)
      if (distance[static_cast<std::size_t>(active[static_cast<std::size_t>(q)])] <= smallest) {
        smallest = distance[static_cast<std::size_t>(active[static_cast<std::size_t>(q)])];
        chosen = q;
      }
    const int who_with = active[static_cast<std::size_t>(chosen)];
    const int who = neighbour[static_cast<std::size_t>(who_with)];
    merges.push_back({who, who_with, w.merge(who, who_with, distance[static_cast<std::size_t>(who_with)])});
    active.erase(active.begin() + chosen);
    --m;
    bool after = false;
    for (int q = 1; q <= m; ++q) {
      const int i = active[static_cast<std::size_t>(q)];
      if (i == who) {
        nearest_earlier(q);
        after = true;
      } else if (after) {
        const double d = w.criterion(i, who);
        if (d <= distance[static_cast<std::size_t>(i)]) {
          neighbour[static_cast<std::size_t>(i)] = who;
          distance[static_cast<std::size_t>(i)] = d;
        } else if (neighbour[static_cast<std::size_t>(i)] == who ||
                   neighbour[static_cast<std::size_t>(i)] == who_with) {
          nearest_earlier(q);
        }
      }
    }
  }
  return merges;
}

TEST(CoordinateClustering, BlockedCriteriaMergeAsThePlainLoop) {
  // Points of a small integer grid (many equal criteria), and scattered points from a fixed
  // linear congruential sequence; counts of points about the blocks of 16 the loop takes.
  struct Data {
    const char* name;
    int n;
    int p;
    bool grid;
  } const data[] = {{"grid", 70, 3, true},
                    {"grid in one dimension", 33, 1, true},
                    {"scattered", 150, 5, false},
                    {"scattered, 17", 17, 2, false},
                    {"two points", 2, 4, false}};
  for (const Data& d : data) {
    std::uint64_t seed = 20261229;
    HierarchyWork start;
    start.load(d.n, d.p, 1);
    for (int i = 1; i <= d.n; ++i)
      for (int k = 0; k < d.p; ++k) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(seed >> 11) / 9007199254740992.0;
        start.centroid(i)[k] = d.grid ? std::floor(u * 4.0) : 100.0 * u - 30.0;
      }
    for (int method = 1; method <= 7; ++method) {
      HierarchyWork w = start;
      w.method = method;
      const std::vector<Merge> expected = plain_merges(w);
      agglomerate_hierarchy(w);
      for (int level = 1; level < d.n; ++level) {
        const Merge got{hierarchy_tree.merge_who[static_cast<std::size_t>(level)],
                        hierarchy_tree.merge_with_whom[static_cast<std::size_t>(level)],
                        hierarchy_tree.merge_coefficient[static_cast<std::size_t>(level)]};
        ASSERT_EQ(got, expected[static_cast<std::size_t>(level - 1)])
            << d.name << ", method " << method << ", level " << level;
      }
    }
  }
}

// The merge tables of every method on the square, duplicate cases, integer grids (ties
// everywhere) and uniform data of 3000 cases, on one thread, on three and on every processor
// (3000 x 100 on one and on every processor): each is that of the build before the criteria were
// shared among threads, byte for byte (tests/cluster/hierarchy_tables/expected.txt, written by
// make_tables.cpp with that build).
TEST(CoordinateClustering, MergeTablesAsTheBuildBefore) {
  using namespace hierarchy_tables;
  std::ifstream file(KAV_SOURCE_DIR "/tests/cluster/hierarchy_tables/expected.txt");
  ASSERT_TRUE(file) << "expected.txt";
  std::map<std::string, std::string> expected;  // "name: METHOD" -> the header line and the table
  std::string line;
  std::string key;
  while (std::getline(file, line)) {
    if (line.starts_with("== ")) {
      key = line.substr(3, line.rfind(' ') - 3);
      expected[key] = line + "\n";
    } else {
      expected[key] += line + "\n";
    }
  }
  const int all = platform::usable_processors();
  for (const DataSet& d : data_sets()) {
    for (int method = 1; method <= 7; ++method) {
      // The problem of 3000 x 100 runs on one thread and on every processor; three take the others
      // too.
      const std::vector<int> workers = d.p == 100 ? std::vector<int>{1, all} : std::vector<int>{1, 3, all};
      for (int count : workers) {
        HierarchyWork w;
        load(d, method, w);
        agglomerate_hierarchy(w, count);
        const std::string text = table_text(d.n);
        std::ostringstream got;
        got << "== " << d.name << ": " << METHOD_NAMES[method] << ' ';
        char sum[17];
        std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum(text)));
        got << sum << "\n";
        if (d.n <= WHOLE_TABLE_OBJECTS) got << text;
        EXPECT_EQ(got.str(), expected[std::string(d.name) + ": " + METHOD_NAMES[method]])
            << d.name << ", " << METHOD_NAMES[method] << ", " << count << " threads";
      }
    }
  }
}

}  // namespace
}  // namespace kav
