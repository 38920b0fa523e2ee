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
  kav::bench::fill_work_area(true);
  kav::platform::ScriptedBackend& io = kav::bench::captured();
  for (auto _ : state) {
    state.PauseTiming();
    // Each command clears the options it has used.
    kav::bench::parse(line);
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
