// The deriving commands on a full work area (100 variables of 3000 cases): STANDARDIZE of every
// variable, REPVAL GROUPWISE MEDIAN with 300 groups (each group's median formed once per
// variable), COUNT DIFFERENT_VALUES across 100 variables and GENERATE SAMPLE of 3000 cases. Each
// must stay under 50 ms. The fill is not timed.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/work_area.h"

namespace {

// Small integer codes in a fixed pattern (every 7th value the replacement value -1) and a GVAR
// of 300 groups.
void fill() {
  bench::start_session();
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) {
      const int k = (c * 7919 + v * 104729) % 10007;
      kav::work_area.x(v, c) = k % 7 == 0 ? -1.0f : static_cast<float>(k % 50);
    }
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
  }
  for (int c = 1; c <= kav::MCAS; ++c)
    kav::work_area.gvar_groups[static_cast<std::size_t>(c)] = (c - 1) % 300 + 1;
  kav::work_area.gvar_length = kav::MCAS;
  for (int v = 1; v <= kav::NVAR; ++v) kav::update_var_summary(v, 0);
  kav::refresh_wa_summary();
}

template <typename Prepare>
void timed(benchmark::State& state, std::string_view line, Prepare prepare) {
  bench::timed_line(state, line, fill, prepare);
}

void nothing() {}

// Room for one new variable.
void free_last() {
  kav::set_var_entry(kav::NVAR, 0, 0, 0, 0);
  kav::refresh_wa_summary();
}

void BM_Standardize(benchmark::State& state) {
  timed(state, "STANDARDIZE 1-100", nothing);
}
BENCHMARK(BM_Standardize)->Unit(benchmark::kMillisecond);

void BM_RepvalGroupwiseMedian(benchmark::State& state) {
  timed(state, "REPVAL 1-100 GROUPWISE MEDIAN", nothing);
}
BENCHMARK(BM_RepvalGroupwiseMedian)->Unit(benchmark::kMillisecond);

void BM_CountDifferentValues(benchmark::State& state) {
  timed(state, "COUNT 1-99 DIFFERENT_VALUES NOLABEL_QUERY", free_last);
}
BENCHMARK(BM_CountDifferentValues)->Unit(benchmark::kMillisecond);

void BM_GenerateSample(benchmark::State& state) {
  timed(state, "GENERATE SAMPLE N=3000", free_last);
}
BENCHMARK(BM_GenerateSample)->Unit(benchmark::kMillisecond);

}  // namespace
