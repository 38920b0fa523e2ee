// Comparing and fitting on full-size inputs: RESDIF 1-20&21-40 FULL MEAN N=8 on 3000 cases (goal:
// under 50 ms), and CFIT with each of its three methods and CFIX on 100 points of 8 dimensions
// (each under 10 ms).
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"
#include "records/work_area.h"

namespace {

constexpr int RESDIF_CODE = 222;

void BM_Resdif3000x20(benchmark::State& state) {
  bench::run_on_full_work_area(state, 46, 97, "RESDIF 1-20&21-40 FULL MEAN N=8",
                               [] { return kav::cmd_resdif(RESDIF_CODE, 0); });
}
BENCHMARK(BM_Resdif3000x20)->Unit(benchmark::kMillisecond);

// C1: 100 points of variables 1-8, C2: the same points of variables 9-16 (the first 100 cases).
void fill_configurations() {
  bench::fill_full_work_area(4646, 50.0f, 10.0f, 97, 120.0f);
  kav::c1_config.points = kav::c2_config.points = 100;
  kav::c1_config.dimensions = kav::c2_config.dimensions = kav::MXFAC;
  kav::c1_config.kind = kav::c2_config.kind = 299;
  for (int i = 1; i <= 100; ++i)
    for (int d = 1; d <= kav::MXFAC; ++d) {
      kav::c1_config.at(i, d) = kav::work_area.x(d, i);
      kav::c2_config.at(i, d) = kav::work_area.x(d, i) + 0.2f * kav::work_area.x(d + 8, i);
    }
}

void run_cfit(benchmark::State& state, const char* line) {
  fill_configurations();
  bench::run_on_options(state, line, [] { return kav::cmd_cfit(); });
}

void BM_CfitSchonemann100x8(benchmark::State& state) {
  run_cfit(state, "CFIT SCHO");
}
BENCHMARK(BM_CfitSchonemann100x8)->Unit(benchmark::kMillisecond);

void BM_CfitKaiser100x8(benchmark::State& state) {
  run_cfit(state, "CFIT KAIS");
}
BENCHMARK(BM_CfitKaiser100x8)->Unit(benchmark::kMillisecond);

void BM_CfitAhamvaara100x8(benchmark::State& state) {
  run_cfit(state, "CFIT AHAM");
}
BENCHMARK(BM_CfitAhamvaara100x8)->Unit(benchmark::kMillisecond);

// CFIX of the eight-factor loadings of the correlations of all 100 variables.
void BM_Cfix100x8(benchmark::State& state) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  bench::parse("FACTOR 1-100 N=8 NOSCORES");
  if (kav::cmd_correlate() != 0 || kav::cmd_factor(213) != 0) state.SkipWithError("FACTOR failed");
  bench::run_on_options(state, "CFIX", [] { return kav::cmd_cfix(); });
}
BENCHMARK(BM_Cfix100x8)->Unit(benchmark::kMillisecond);

}  // namespace
