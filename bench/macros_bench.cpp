// A macro of three LET statements run by EXECUTE FOR A END=1000 on a full work area (100
// variables of 3000 cases), through the line reader and the interpreter as typed: the whole
// run must stay under 0.5 s.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "kernel/command_queue.h"
#include "kernel/macro_file.h"
#include "records/macro_state.h"

namespace {

void BM_ExecuteForThousandPassesOfThreeLets(benchmark::State& state) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 500.0f);
  kav::session_settings.switch_words[7].at(2) = 'N';  // no label questions
  std::vector<kav::Text<80>> lines{"LET #98=#1+A", "LET #99=#2*A", "LET #100=#98-#99/A"};
  for (auto _ : state) {
    if (kav::define_macro(lines) != 0) state.SkipWithError("MACRO failed");
    const int passes = bench::run_macro_lines("EXECUTE FOR A END=1000");
    if (passes != 3000) state.SkipWithError("the macro did not run 3000 lines");
  }
}
BENCHMARK(BM_ExecuteForThousandPassesOfThreeLets)->Unit(benchmark::kMillisecond);

}  // namespace
