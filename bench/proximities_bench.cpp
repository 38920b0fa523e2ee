// The proximity commands on a full work area (100 variables of 3000 cases): DISTANCE 1-100 and
// BASSOCIATION 1-100 (goals: under 50 ms each); on the order-100 distance matrix MDS NOCOMP
// NDIM=2 MAXIT=200 (under 100 ms), MDS NOCOMP ELBOW (under 1 s) and TSCALE NOCOMPUTE N=2
// (under 20 ms).
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"

namespace {

void proximity(benchmark::State& state, const char* line, int (*command)()) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  for (auto _ : state) {
    bench::parse(line);
    if (command() != 0) state.SkipWithError(line);
    bench::scripted_backend().output.clear();
  }
}

int bassociation() {
  return kav::cmd_association(0);
}

void BM_Distance100(benchmark::State& state) {
  proximity(state, "DISTANCE 1-100", kav::cmd_distance);
}
BENCHMARK(BM_Distance100)->Unit(benchmark::kMillisecond);

void BM_Bassociation100(benchmark::State& state) {
  proximity(state, "BASSOCIATION 1-100 DIVISION=50", bassociation);
}
BENCHMARK(BM_Bassociation100)->Unit(benchmark::kMillisecond);

// The scaling commands on the distances of the 100 variables; the MATRIX is made once.
void scaling(benchmark::State& state, const char* line, int (*command)()) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  bench::parse("DISTANCE 1-100");
  kav::cmd_distance();
  for (auto _ : state) {
    bench::parse(line);
    if (command() != 0) state.SkipWithError(line);
    bench::scripted_backend().output.clear();
  }
}

void BM_Mds100(benchmark::State& state) {
  scaling(state, "MDS NOCOMP NDIM=2 MAXIT=200", kav::cmd_mds);
}
BENCHMARK(BM_Mds100)->Unit(benchmark::kMillisecond);

void BM_MdsElbow100(benchmark::State& state) {
  scaling(state, "MDS NOCOMP ELBOW", kav::cmd_mds);
}
BENCHMARK(BM_MdsElbow100)->Unit(benchmark::kMillisecond);

void BM_Tscale100(benchmark::State& state) {
  scaling(state, "TSCALE NOCOMPUTE N=2", kav::cmd_tscale);
}
BENCHMARK(BM_Tscale100)->Unit(benchmark::kMillisecond);

}  // namespace
