// LINE by each of its methods and LOWESS over 3000 cases (each under 50 ms), and REGRESS of one
// variable on 99 others without the constant (under 100 ms per iteration; the iteration count is
// reported), on a full work area. The stores go over variable 100 (REGRESS: none).
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "plots/plot_commands.h"
#include "records/work_area.h"

namespace {

template <typename Command>
void run_command(benchmark::State& state, std::string_view line, Command command) {
  bench::run_on_full_work_area(state, 29, 131, line, command);
}

void line(benchmark::State& state, std::string_view text) {
  run_command(state, text, [] { return kav::dispatch_plot_commands(3, 0); });
}

void BM_LineResistant(benchmark::State& state) {
  line(state, "LINE 1,2 RESIDUAL=100");
}
BENCHMARK(BM_LineResistant)->Unit(benchmark::kMillisecond);

void BM_LineTukey(benchmark::State& state) {
  line(state, "LINE 1,2 TUKEY");
}
BENCHMARK(BM_LineTukey)->Unit(benchmark::kMillisecond);

void BM_LineLav(benchmark::State& state) {
  line(state, "LINE 1,2 LAV");
}
BENCHMARK(BM_LineLav)->Unit(benchmark::kMillisecond);

void BM_LineLsq(benchmark::State& state) {
  line(state, "LINE 1,2 LSQ TRASH");
}
BENCHMARK(BM_LineLsq)->Unit(benchmark::kMillisecond);

void BM_LineLsq2(benchmark::State& state) {
  line(state, "LINE 1,2 LSQ2");
}
BENCHMARK(BM_LineLsq2)->Unit(benchmark::kMillisecond);

void BM_LineLsqOrthogonal(benchmark::State& state) {
  line(state, "LINE 1,2 LSQO");
}
BENCHMARK(BM_LineLsqOrthogonal)->Unit(benchmark::kMillisecond);

void BM_Lowess(benchmark::State& state) {
  run_command(state, "LOWESS 1,2 SMOOTHED=100 NOPLOT", [] { return kav::dispatch_plot_commands(4, 0); });
}
BENCHMARK(BM_Lowess)->Unit(benchmark::kMillisecond);

void BM_Regress99(benchmark::State& state) {
  run_command(state, "REGRESS 1-99 Y=100 NOCONSTANT", kav::cmd_regress);
  state.counters["iterations"] = kav::work_area.result_reals[4];
}
BENCHMARK(BM_Regress99)->Unit(benchmark::kMillisecond);

}  // namespace
