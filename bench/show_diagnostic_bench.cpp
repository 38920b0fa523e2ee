// SHOW, DIAGNOSTIC and BIVA on a full work area (100 variables of 3000 cases): SHOW 1 FAR,
// SHOW 1-100 TOPCASES, CloseTo= over 100 variables and DIAGNOSTIC NORMAL of 3000 values must each
// stay under 50 ms; the bivariate median of 50 points under 1 s, with 100 and 200 points
// reported (its search grows with the fourth power of the number of points).
#include <benchmark/benchmark.h>

#include <random>
#include <string_view>
#include <vector>

#include "bench_session.h"
#include "explore/bistat.h"
#include "explore/explore_commands.h"
#include "language/variable_list.h"

namespace {

void run_command(benchmark::State& state, std::string_view line, int (*command)()) {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  auto& io = bench::scripted_backend();
  for (auto _ : state) {
    bench::parse(line);
    io.output.clear();
    io.messages.clear();
    if (command() != 0) state.SkipWithError("the command stopped");
    benchmark::DoNotOptimize(io.output.data());
  }
}

int show() {
  int fallback = 0;
  return kav::cmd_show(fallback);
}

void BM_ShowFar(benchmark::State& state) {
  run_command(state, "SHOW 1 FAR", show);
}
BENCHMARK(BM_ShowFar)->Unit(benchmark::kMillisecond);

void BM_ShowTopCasesOfAllVariables(benchmark::State& state) {
  run_command(state, "SHOW 1-100 TOPCASES", show);
}
BENCHMARK(BM_ShowTopCasesOfAllVariables)->Unit(benchmark::kMillisecond);

void BM_ShowCloseToOverAllVariables(benchmark::State& state) {
  run_command(state, "SHOW 1-100 CloseTo=17", show);
}
BENCHMARK(BM_ShowCloseToOverAllVariables)->Unit(benchmark::kMillisecond);

void BM_DiagnosticNormal(benchmark::State& state) {
  run_command(state, "DIAG 1 NORMAL", kav::cmd_diagnostic);
}
BENCHMARK(BM_DiagnosticNormal)->Unit(benchmark::kMillisecond);

void BM_BivariateMedian(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 gen(7);
  std::normal_distribution<double> dist(0.0, 1.0);
  std::vector<double> x(n);
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = dist(gen);
    y[i] = 0.5 * x[i] + dist(gen);
  }
  bench::start_session();
  for (auto _ : state) {
    double mx = 0.0;
    double my = 0.0;
    if (kav::find_bivariate_median(x, y, mx, my) != 0) state.SkipWithError("no minimum found");
    benchmark::DoNotOptimize(mx);
  }
}
BENCHMARK(BM_BivariateMedian)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
