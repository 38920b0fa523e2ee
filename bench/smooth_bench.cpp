// SMOOTH of one 3000-case variable of a full work area: 3RSSH and 4253H with twicing, without
// and with the plot, the smooth stored over variable 100. Each run must stay under 20 ms.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "plots/plot_commands.h"

namespace {

void run_smooth(benchmark::State& state, std::string_view line) {
  bench::run_on_full_work_area(state, 17, 97, line, kav::cmd_smooth);
}

void BM_Smooth3RSSH(benchmark::State& state) {
  run_smooth(state, "SMOOTH 7 \"3RSSH\" NOPLOT SMOOTH=100");
}
BENCHMARK(BM_Smooth3RSSH)->Unit(benchmark::kMillisecond);

void BM_Smooth3RSSHPlotted(benchmark::State& state) {
  run_smooth(state, "SMOOTH 7 \"3RSSH\" SMOOTH=100");
}
BENCHMARK(BM_Smooth3RSSHPlotted)->Unit(benchmark::kMillisecond);

void BM_Smooth4253HTwice(benchmark::State& state) {
  run_smooth(state, "SMOOTH 7 \"4253H\" TWICE NOPLOT SMOOTH=100");
}
BENCHMARK(BM_Smooth4253HTwice)->Unit(benchmark::kMillisecond);

void BM_Smooth4253HTwicePlotted(benchmark::State& state) {
  run_smooth(state, "SMOOTH 7 \"4253H\" TWICE SMOOTH=100");
}
BENCHMARK(BM_Smooth4253HTwicePlotted)->Unit(benchmark::kMillisecond);

}  // namespace
