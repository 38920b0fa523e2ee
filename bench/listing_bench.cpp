// The listings and summaries of a full work area (100 variables of 3000 cases, values cut to
// tenths so that the case sort meets its later keys): LIST 1-100 SORT ALL must stay under 200 ms,
// DISPLAY and QSUMMARY of the 100 variables and SUMMARY ALL of 3000 values under 50 ms each.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"

namespace {

template <typename Command>
void run(benchmark::State& state, std::string_view line, Command command) {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c)
      kav::work_area.x(v, c) = static_cast<float>(static_cast<int>(kav::work_area.x(v, c) * 10.0f)) / 10.0f;
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
  kav::platform::ScriptedBackend& io = bench::scripted_backend();
  for (auto _ : state) {
    state.PauseTiming();
    // Each command clears the options it has used.
    bench::parse(line);
    io.output.clear();
    state.ResumeTiming();
    if (command() != 0) state.SkipWithError("the command stopped");
    benchmark::DoNotOptimize(io.output.data());
  }
}

void BM_ListSortAllFullWorkArea(benchmark::State& state) {
  run(state, "LIST 1-100 SORT ALL", [] { return kav::cmd_list(0); });
}
BENCHMARK(BM_ListSortAllFullWorkArea)->Unit(benchmark::kMillisecond);

void BM_Display100Variables(benchmark::State& state) {
  run(state, "DISP 1-100", [] { return kav::cmd_display(); });
}
BENCHMARK(BM_Display100Variables)->Unit(benchmark::kMillisecond);

void BM_Qsummary100Variables(benchmark::State& state) {
  run(state, "QSUM 1-100", [] { return kav::cmd_qsummary(); });
}
BENCHMARK(BM_Qsummary100Variables)->Unit(benchmark::kMillisecond);

void BM_SummaryAll3000Values(benchmark::State& state) {
  run(state, "SUMM 1 ALL MIDS", [] { return kav::cmd_summary(); });
}
BENCHMARK(BM_SummaryAll3000Values)->Unit(benchmark::kMillisecond);

}  // namespace
