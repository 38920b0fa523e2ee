// Plot Inspect on a full work area (3000 cases): PLOT 1,2 draws and shows the plot, then one
// sub-command at a time on the same plot, each with the redisplay that follows it (each under
// 50 ms): WI HINGES, ID (3000 case lines), XT LO, LI and TY THIRD=3.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench_session.h"
#include "plots/plot_commands.h"
#include "records/scratch.h"

namespace {

void BM_PlotTwoVariables(benchmark::State& state) {
  bench::fill_full_work_area(29, 50.0f, 10.0f, 131, 150.0f);
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse("PLOT 1,2");
    io->output.clear();
    if (kav::dispatch_plot_commands(1, 0) != 0) state.SkipWithError("PLOT stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}
BENCHMARK(BM_PlotTwoVariables)->Unit(benchmark::kMillisecond);

// One sub-command at the prompt of PI on the plot PLOT 1,2 drew, then the empty line that leaves.
void subcommand(benchmark::State& state, std::string_view line) {
  bench::fill_full_work_area(29, 50.0f, 10.0f, 131, 150.0f);
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  bench::parse("PLOT 1,2");
  if (kav::dispatch_plot_commands(1, 0) != 0) state.SkipWithError("PLOT stopped");
  for (auto _ : state) {
    bench::parse("PI");
    io->input.emplace_back(line);
    io->input.emplace_back("");
    io->output.clear();
    if (kav::dispatch_plot_commands(2, 9) != 0) state.SkipWithError("PI stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_PiWindowHinges(benchmark::State& state) {
  subcommand(state, "WI HINGES");
}
BENCHMARK(BM_PiWindowHinges)->Unit(benchmark::kMillisecond);

void BM_PiIdentify(benchmark::State& state) {
  subcommand(state, "ID");
}
BENCHMARK(BM_PiIdentify)->Unit(benchmark::kMillisecond);

void BM_PiLogOfX(benchmark::State& state) {
  subcommand(state, "XP LO");
}
BENCHMARK(BM_PiLogOfX)->Unit(benchmark::kMillisecond);

void BM_PiLine(benchmark::State& state) {
  subcommand(state, "LI");
}
BENCHMARK(BM_PiLine)->Unit(benchmark::kMillisecond);

void BM_PiThirdVariable(benchmark::State& state) {
  subcommand(state, "TY THIRD=3");
}
BENCHMARK(BM_PiThirdVariable)->Unit(benchmark::kMillisecond);

}  // namespace
