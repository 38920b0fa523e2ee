// BOXPLOT of a full work area: 100 variables of 3000 cases, in PARALLEL form (one scale, one
// sort and one code line per variable) and one after the other with the case lists. The
// parallel display of the whole WA must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"

namespace {

void run_boxplot(benchmark::State& state, std::string_view line) {
  kav::bench::fill_work_area();
  kav::bench::parse(line);
  kav::platform::ScriptedBackend& io = kav::bench::captured();
  for (auto _ : state) {
    io.output.clear();
    if (kav::dispatch_boxplot_commands(1) != 0) state.SkipWithError("BOXPLOT stopped");
    benchmark::DoNotOptimize(io.output.data());
  }
}

void BM_BoxplotParallelFullWorkArea(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100 PARALLEL");
}
BENCHMARK(BM_BoxplotParallelFullWorkArea)->Unit(benchmark::kMillisecond);

void BM_BoxplotWithCaseListsFullWorkArea(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100");
}
BENCHMARK(BM_BoxplotWithCaseListsFullWorkArea)->Unit(benchmark::kMillisecond);

}  // namespace
