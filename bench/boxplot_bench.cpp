// BOXPLOT of a full work area: 100 variables of 3000 cases, in PARALLEL form (one scale, one
// sort and one code line per variable) and one after the other with the case lists. The
// parallel display of the whole WA must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"
#include "kernel/limits.h"
#include "kernel/results.h"
#include "kernel/work_area.h"

namespace {

// A fresh session whose output is captured (and dropped), with 100 x 3000 values, a tail of
// outliers in each variable.
void fill_work_area() {
  kav::bench::start_session();
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(v, c) = c % 97 == 0 ? 400.0f : dist(gen);
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

void run_boxplot(benchmark::State& state, std::string_view line) {
  fill_work_area();
  kav::bench::parse_line(line);
  auto* io = static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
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
