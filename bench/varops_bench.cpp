// The reorganising commands on a full work area (100 variables of 3000 cases): DELETE of the
// cases meeting a condition, PACK, SELECT of 1500 cases, MATCH of 99 variables, CHECK CODES with
// 3000 codes and CHECK CASIDS. Each must stay under 50 ms. The fill is not timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/work_area.h"

namespace {

// Values in 0..1 in a fixed pattern, distinct casids, and variable 100 = the cases backwards.
void fill() {
  bench::start_session();
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c)
      kav::work_area.x(v, c) = static_cast<float>((c * 7919 + v * 104729) % 10007) / 10007.0f;
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
  }
  for (int c = 1; c <= kav::MCAS; ++c) {
    kav::work_area.x(kav::NVAR, c) = static_cast<float>(kav::MCAS + 1 - c);
    char id[8];
    std::snprintf(id, sizeof id, "%04d", c);
    kav::work_area.casids[static_cast<std::size_t>(c)] = id;
  }
  for (int v = 1; v <= kav::NVAR; ++v) kav::update_var_summary(v, 0);
  kav::refresh_wa_summary();
}

template <typename Prepare>
void timed(benchmark::State& state, std::string_view line, Prepare prepare) {
  bench::timed_line(state, line, fill, prepare);
}

void nothing() {}

void BM_DeleteCasesIf(benchmark::State& state) {
  fill();
  timed(state, "DELETE 1-100 CASES IF>0.5", nothing);
}
BENCHMARK(BM_DeleteCasesIf)->Unit(benchmark::kMillisecond);

// Every other variable freed first: PACK moves 50 variables.
void BM_Pack(benchmark::State& state) {
  fill();
  timed(state, "PACK", [] {
    for (int v = 1; v <= kav::NVAR; v += 2) kav::set_var_entry(v, 0, 0, 0, 0);
    kav::refresh_wa_summary();
  });
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond);

void BM_Select1500(benchmark::State& state) {
  fill();
  timed(state, "SELECT", [] {
    bench::run_command_line("ANALYSE 1 START=1001 END=2500");
    kav::interpreter_state.flags[kav::FLAG_VLIST_GIVEN] = 0;
  });
}
BENCHMARK(BM_Select1500)->Unit(benchmark::kMillisecond);

void BM_Match99(benchmark::State& state) {
  fill();
  timed(state, "MATCH 1-99 BY=100 SORT", nothing);
}
BENCHMARK(BM_Match99)->Unit(benchmark::kMillisecond);

// Variables 1..99 hold the 3000 whole numbers 0..2999 in other orders; variable 100 is freed
// for the CODES variable.
void BM_CheckCodes3000(benchmark::State& state) {
  fill();
  timed(state, "CHECK 1-99 CODES", [] {
    kav::set_var_entry(kav::NVAR, 0, 0, 0, 0);
    kav::refresh_wa_summary();
    for (int v = 1; v <= 99; ++v) {
      for (int c = 1; c <= kav::MCAS; ++c)
        kav::work_area.x(v, c) = static_cast<float>((c * 7 + v) % kav::MCAS);
    }
  });
}
BENCHMARK(BM_CheckCodes3000)->Unit(benchmark::kMillisecond);

void BM_CheckCasids(benchmark::State& state) {
  fill();
  timed(state, "CHECK CASIDS", nothing);
}
BENCHMARK(BM_CheckCasids)->Unit(benchmark::kMillisecond);

}  // namespace
