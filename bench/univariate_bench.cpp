// STEMLEAF, HISTOGRAM (bars, and the leaf form with 2998 bins) and ROOTOGRAM of one 3000-case
// variable of a full work area (100 variables of 3000 cases). Each display must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"

namespace {

constexpr int STEMLEAF = 3;
constexpr int HISTOGRAM = 6;
constexpr int ROOTOGRAM = 10;

void run_display(benchmark::State& state, std::string_view line, int code) {
  // Gaussian values with a few far ones, as real data sets of this size have.
  bench::fill_full_work_area(21, 50.0f, 10.0f, 211, 150.0f);
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse(line);
    io->output.clear();
    if (kav::dispatch_univariate_displays(code) != 0) state.SkipWithError("display stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_Stemleaf3000(benchmark::State& state) {
  run_display(state, "STEMLEAF 7", STEMLEAF);
}
BENCHMARK(BM_Stemleaf3000)->Unit(benchmark::kMillisecond);

void BM_HistogramBars3000(benchmark::State& state) {
  run_display(state, "HISTOGRAM 7 BARS GAUSS", HISTOGRAM);
}
BENCHMARK(BM_HistogramBars3000)->Unit(benchmark::kMillisecond);

void BM_HistogramLeaves2998Bins(benchmark::State& state) {
  run_display(state, "HISTOGRAM 7 DETAILS=2998", HISTOGRAM);
}
BENCHMARK(BM_HistogramLeaves2998Bins)->Unit(benchmark::kMillisecond);

void BM_Rootogram3000(benchmark::State& state) {
  run_display(state, "ROOTOGRAM 7", ROOTOGRAM);
}
BENCHMARK(BM_Rootogram3000)->Unit(benchmark::kMillisecond);

}  // namespace
