// COMPARE, TRACES, DLINE and REEXPRESS on a full work area of 100 variables of 3000 cases. Goal:
// each run under 50 ms: COMPARE of 24 variables, TRACES of 3000 cases in 124 groups sorted by
// midspread, DLINE of all 100 variables, and one REEXPRESS run (fetch, display, the sub-command,
// display, quit) per sub-command, LADDER included.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"

namespace {

// Variable 1 stays gaussian, with 400 at the 30 case numbers divisible by 97 (97, 194, ... 2910).
// Variable 2 loses its gaussian values to the codes, so COMPARE 1-24 and DLINE 1-100 read codes
// there too.
void fill() {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  // Variable 2: 124 group codes, 0..123.
  for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(2, c) = static_cast<float>(c % 124);
  // The summary formed during the full fill describes the overwritten values, so it is formed
  // again. As 3000 = 24 * 124 + 24, codes 1 to 24 get 25 cases and the others 24.
  kav::update_var_summary(2, 0);
}

// The selector has to fit the command word of line: 2 COMPARE, 3 TRACES, 4 DLINE. The fill happens
// once, before timing starts; parsing is inside the timed loop.
void run(benchmark::State& state, std::string_view line, int selector) {
  fill();
  // Taken after fill, which installs a new backend; a pointer from before would refer to the old
  // one.
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse(line);
    io->output.clear();
    if (kav::dispatch_boxplot_commands(selector) != 0) state.SkipWithError("the command stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_Compare24(benchmark::State& state) {
  run(state, "COMPARE 1-24", 2);
}
void BM_Traces124GroupsSortedByMidspread(benchmark::State& state) {
  run(state, "TRACES 1 GVAR=2 SORT MIDSPREAD", 3);
}
void BM_TracesMedianTrace124Groups(benchmark::State& state) {
  run(state, "TRACES 1 GVAR=2 TRACE=3 LINK", 3);
}
void BM_Dline100(benchmark::State& state) {
  run(state, "DLINE 1-100", 4);
}

void BM_ReexpressSubcommand(benchmark::State& state, const std::string& sub) {
  fill();
  // Must follow fill, whose session start sets this screen value to 2.
  kav::session_settings.screen[kav::SCR_INTERACTION] = 0;  // the sub-commands are typed
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse("REEXPRESS 1");
    io->output.clear();
    // Both replies are set anew on each pass, so every run has its own Q to end on.
    io->input = {sub, "Q"};
    if (kav::dispatch_boxplot_commands(5) != 0) state.SkipWithError("REEXPRESS stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

}  // namespace

BENCHMARK(BM_Compare24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Traces124GroupsSortedByMidspread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracesMedianTrace124Groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dline100)->Unit(benchmark::kMillisecond);
// The second argument only names the case in the report, as BM_ReexpressSubcommand/empty; the
// third is the reply passed as sub.
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, empty, std::string(""))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, log, std::string("LO"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, power, std::string("P=0.5"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, add, std::string("+ 5"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, standardize, std::string("ST"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, nice, std::string("NICE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, replace, std::string("REP OUT MEDIAN"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, summary, std::string("SU PLOT"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, dc, std::string("DC"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, ladder, std::string("LA"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, history, std::string("HI"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReexpressSubcommand, info, std::string("INFO"))->Unit(benchmark::kMillisecond);
