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
    bench::scripted_backend().input = {"!"};  // what the reader takes once the macro has ended
    kav::command_line.text = "EXECUTE FOR A END=1000";
    kav::interpret_command_line();
    int passes = 0;
    while (kav::macro_execution_state.macro_active()) {
      int end = 0;
      if (kav::read_command_line(end) != 0 || end != 0) break;
      if (!kav::macro_execution_state.macro_active()) break;
      kav::interpret_command_line();
      ++passes;
      bench::scripted_backend().output.clear();
      bench::scripted_backend().messages.clear();
      bench::scripted_backend().status.clear();
    }
    if (passes != 3000) state.SkipWithError("the macro did not run 3000 lines");
  }
}
BENCHMARK(BM_ExecuteForThousandPassesOfThreeLets)->Unit(benchmark::kMillisecond);

}  // namespace
