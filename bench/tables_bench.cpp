// The table commands on a full work area (100 variables of 3000 cases): XTAB of 60 x 50
// categories with and without a cell statistic, BREAK with the most intervals and a statistic,
// MEDPOLISH of a 50 x 60 table with 100 half-steps, and FREQUENCY of 3000 distinct values. Each
// must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <random>
#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/limits.h"

namespace {

// A fresh session whose output is captured (and dropped): variable 1 has 60 codes, 2 has 50,
// 3 is a measurement, 4 a 50 x 60 table by columns, 5 holds 3000 distinct codes, and the rest
// are filled so that the work area is full.
void fill_work_area() {
  bench::start_session();
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) {
      float x = dist(gen);
      if (v == 1) x = static_cast<float>(gen() % 60);
      if (v == 2) x = static_cast<float>(gen() % 50);
      if (v == 4) x = static_cast<float>((c - 1) % 50) + static_cast<float>((c - 1) / 50) + dist(gen) / 10.0f;
      if (v == 5) x = static_cast<float>(c);
      kav::work_area.x(v, c) = x;
    }
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

void run_table_command(benchmark::State& state, std::string_view line, int code) {
  fill_work_area();
  auto* io = static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
  for (auto _ : state) {
    bench::parse(line);  // WITH= clears the options when it ends
    io->output.clear();
    io->messages.clear();
    if (kav::dispatch_table_commands(code) != 0) state.SkipWithError("the command stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_XtabSixtyByFifty(benchmark::State& state) {
  run_table_command(state, "XTAB 1,2", 4);
}
BENCHMARK(BM_XtabSixtyByFifty)->Unit(benchmark::kMillisecond);

void BM_XtabWithMedians(benchmark::State& state) {
  run_table_command(state, "XTAB 1,2 WITH=3", 4);
}
BENCHMARK(BM_XtabWithMedians)->Unit(benchmark::kMillisecond);

void BM_BreakTwentyByTwentyWithMidspreads(benchmark::State& state) {
  run_table_command(state, "BREAK 3,6 X=20 Y=20 WITH=7 MIDSPREAD", 3);
}
BENCHMARK(BM_BreakTwentyByTwentyWithMidspreads)->Unit(benchmark::kMillisecond);

void BM_MedpolishFiftyBySixty(benchmark::State& state) {
  run_table_command(state, "MEDPOLISH 4 TABLE=(50,60) H=100", 2);
}
BENCHMARK(BM_MedpolishFiftyBySixty)->Unit(benchmark::kMillisecond);

void BM_FrequencyOfThreeThousandCodes(benchmark::State& state) {
  run_table_command(state, "FREQUENCY 5", 5);
}
BENCHMARK(BM_FrequencyOfThreeThousandCodes)->Unit(benchmark::kMillisecond);

void BM_FrequencyBarChart(benchmark::State& state) {
  run_table_command(state, "FREQUENCY 1 BARCHART", 5);
}
BENCHMARK(BM_FrequencyBarChart)->Unit(benchmark::kMillisecond);

}  // namespace
