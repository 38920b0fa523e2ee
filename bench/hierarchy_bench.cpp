// HIERARCHY, TREE and VHIERARCHY on the largest problems they take. Goals: HIERARCHY WARD on
// 3000 cases x 100 variables under 3 s, on 3000 cases x 10 variables under 0.3 s; TREE with
// DETAIL of the 3000 objects (and a new drawing of them) under 50 ms; VHIERARCHY of 100 objects
// under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string_view>

#include "bench_session.h"
#include "cluster/cluster_commands.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"

namespace {

// Shared by the commands of this file: cmd_tree is given the same two variables that the
// clustering before it was given, so they have to outlive a single call.
std::int32_t level_count = 0;
std::int32_t object_kind = 0;

void BM_HierarchyWard(benchmark::State& state) {
  bench::fill_full_work_area(2049, 50.0f, 10.0f, 97, 150.0f);
  // The argument is the number of variables: 100 gives "HIERARCHY 1-100 NOTREE". The number of
  // cases stays the same in both runs.
  const std::string line = "HIERARCHY 1-" + std::to_string(state.range(0)) + " NOTREE";
  for (auto _ : state) {
    // Parsed anew in each pass because a command clears the options it has used.
    bench::parse(line);
    bench::scripted_backend().output.clear();
    if (kav::cmd_hierarchy(level_count, object_kind) != 0) state.SkipWithError("command stopped");
  }
}

// The clustering runs once before the loop, and only the drawing of its tree is timed. The line
// decides which form of drawing is measured.
void tree_pass(benchmark::State& state, std::string_view line) {
  bench::fill_full_work_area(2049, 50.0f, 10.0f, 97, 150.0f);
  bench::parse("HIERARCHY 1-10 NOTREE");
  if (kav::cmd_hierarchy(level_count, object_kind) != 0) state.SkipWithError("clustering stopped");
  kav::hierarchy_tree.mark = 1;
  // Declared outside the loop, so any value cmd_tree leaves in it goes into the next pass.
  std::int32_t writer = 1;
  kav::session_switches.switches[kav::SW_TREE_STATE] = 1;
  for (auto _ : state) {
    bench::parse(line);
    bench::scripted_backend().output.clear();
    if (kav::cmd_tree(221, 221, level_count, writer, object_kind) != 0) state.SkipWithError("TREE stopped");
  }
  // The output is cleared before each command, so what remains here is that of the last pass
  // alone, and the count does not depend on the number of iterations.
  state.counters["lines"] = static_cast<double>(bench::scripted_backend().output.size());
}

void BM_TreeDetail(benchmark::State& state) {
  tree_pass(state, "TREE DETAIL");
}

void BM_TreeNewDrawing(benchmark::State& state) {
  tree_pass(state, "TREE NEWTREE");
}

void BM_VhierarchyHundred(benchmark::State& state) {
  bench::start_session();
  std::mt19937 gen(2049);
  std::uniform_real_distribution<float> u(0.0f, 100.0f);
  kav::matrix_area.order = 100;
  kav::matrix_area.type = 'D';
  for (int i = 1; i <= 100; ++i) {
    kav::matrix_area.row_labels[static_cast<std::size_t>(i)] = kav::Text<8>("O" + std::to_string(i));
    // One draw fills both halves, which keeps the matrix symmetric: i = 3 sets (3,1) with (1,3)
    // and (3,2) with (2,3). That makes 4,950 draws for 100 objects; the diagonal is not written
    // here.
    for (int j = 1; j < i; ++j) kav::matrix_area.at(i, j) = kav::matrix_area.at(j, i) = u(gen);
  }
  // The empty first entry lets the arguments 1 and 2 serve directly as indexes. A further line
  // needs its own Arg below, and an argument above the last index would read past the array.
  const char* lines[] = {"", "VHIERARCHY NOCOMPUTE", "VHIERARCHY NOCOMPUTE WARD"};
  for (auto _ : state) {
    bench::parse(lines[state.range(0)]);
    bench::scripted_backend().output.clear();
    if (kav::cmd_vhierarchy(1, object_kind) != 0) state.SkipWithError("command stopped");
  }
}

}  // namespace

BENCHMARK(BM_HierarchyWard)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDetail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeNewDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VhierarchyHundred)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
