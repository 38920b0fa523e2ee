// BOXPLOT of a full work area: 100 variables of 3000 cases, in PARALLEL form (one scale, one
// sort and one code line per variable) and one after the other with the case lists, where the
// 30 equal outliers of each variable are listed in the order of sort_index. Goals: the whole WA
// with its case lists under 15 ms (about 8 ms here), the parallel display under 10 ms (3 to
// 6 ms).
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"

namespace {

void run_boxplot(benchmark::State& state, std::string_view line) {
  // A tail of outliers in each variable.
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  bench::parse(line);
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    io->output.clear();
    if (kav::dispatch_boxplot_commands(1) != 0) state.SkipWithError("BOXPLOT stopped");
    benchmark::DoNotOptimize(io->output.data());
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
