// PLOT of six variables over 3000 cases at its largest size (X=118, Y=95) and MARCOM of two
// 3000-case variables, on a full work area. Each must stay under 20 ms.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "plots/plot_commands.h"

namespace {

template <typename Command>
void run_command(benchmark::State& state, std::string_view line, Command command) {
  bench::run_on_full_work_area(state, 23, 113, line, command);
}

void BM_Plot6Variables3000(benchmark::State& state) {
  run_command(state, "PLOT 1-6 X=118 Y=95", [] { return kav::dispatch_plot_commands(1, 0); });
}
BENCHMARK(BM_Plot6Variables3000)->Unit(benchmark::kMillisecond);

void BM_Marcom3000(benchmark::State& state) {
  run_command(state, "MARCOM 1,2", kav::cmd_marcom);
}
BENCHMARK(BM_Marcom3000)->Unit(benchmark::kMillisecond);

}  // namespace
