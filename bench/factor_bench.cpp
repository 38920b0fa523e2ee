// Factor analysis on a full work area (100 variables of 3000 cases): FACTOR 1-100 N=8 with its
// correlations, decomposition and 3000 x 8 scores (goal: under 60 ms), and SCORES and ROTATE
// of the 100 x 8 loadings (each under 10 ms).
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"

namespace {

void prepare() {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  bench::parse("FACTOR 1-100 N=8");
  if (kav::cmd_correlate() != 0) return;
  kav::cmd_factor(213);
}

void BM_Factor100N8(benchmark::State& state) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  for (auto _ : state) {
    bench::parse("FACTOR 1-100 N=8");
    if (kav::cmd_correlate() != 0 || kav::cmd_factor(213) != 0) state.SkipWithError("FACTOR failed");
    bench::scripted_backend().output.clear();
  }
}
BENCHMARK(BM_Factor100N8)->Unit(benchmark::kMillisecond);

void BM_Scores100x8(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    bench::parse("SCORES");
    if (kav::cmd_scores(0) != 0) state.SkipWithError("SCORES failed");
    bench::scripted_backend().output.clear();
  }
}
BENCHMARK(BM_Scores100x8)->Unit(benchmark::kMillisecond);

// Each iteration rotates the unrotated loadings (restored outside the timing).
void BM_Rotate100x8(benchmark::State& state) {
  prepare();
  static kav::Configuration<kav::C1_POINTS> saved;
  saved = kav::c1_config;
  for (auto _ : state) {
    state.PauseTiming();
    kav::c1_config = saved;
    bench::parse("ROTATE");
    state.ResumeTiming();
    if (kav::cmd_rotate(1) != 0) state.SkipWithError("ROTATE failed");
    bench::scripted_backend().output.clear();
  }
}
BENCHMARK(BM_Rotate100x8)->Unit(benchmark::kMillisecond);

}  // namespace
