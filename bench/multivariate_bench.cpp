// Correspondence, canonical and discriminant analysis on a full work area (100 variables of 3000
// cases): ANACOR 1-100 N=8 on non-negative values (goal: under 100 ms), CANON 1-50&51-100 FACT=8
// with its correlations (under 50 ms) and DISC 1-100 for 8 groups (under 50 ms).
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/limits.h"
#include "records/work_area.h"

namespace {

void BM_Anacor100N8(benchmark::State& state) {
  bench::fill_patterned_work_area();
  auto& io = bench::scripted_backend();
  for (auto _ : state) {
    bench::parse("ANACOR 1-100 N=8");
    if (kav::cmd_anacor(0) != 0) state.SkipWithError("ANACOR failed");
    io.output.clear();
  }
}
BENCHMARK(BM_Anacor100N8)->Unit(benchmark::kMillisecond);

void BM_Canon50x50Fact8(benchmark::State& state) {
  bench::run_on_full_work_area(state, 45, 97, "CANON 1-50&51-100 FACT=8",
                               [] { return kav::correlate_for_canon() != 0 ? 1 : kav::cmd_canon(); });
}
BENCHMARK(BM_Canon50x50Fact8)->Unit(benchmark::kMillisecond);

void BM_Disc100Groups8(benchmark::State& state) {
  bench::fill_full_work_area(45, 50.0f, 10.0f, 97, 150.0f);
  for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.gvar_groups[static_cast<std::size_t>(c)] = c % 8 + 1;
  kav::work_area.gvar_length = kav::MCAS;
  auto& io = bench::scripted_backend();
  for (auto _ : state) {
    bench::parse("DISC 1-100");
    if (kav::cmd_disc() != 0) state.SkipWithError("DISC failed");
    io.output.clear();
  }
}
BENCHMARK(BM_Disc100Groups8)->Unit(benchmark::kMillisecond);

}  // namespace
