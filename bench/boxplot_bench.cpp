// BOXPLOT of a full work area: 100 variables of 3000 cases, in PARALLEL form (one scale, one
// sort and one code line per variable) and one after the other with the case lists, where the
// 30 equal outliers of each variable are listed in the order of sort_index. Goals: the whole WA
// with its case lists under 15 ms (about 8 ms here), the parallel display under 10 ms (3 to
// 6 ms); with a print file in ALL
// mode (every line written there too) it may cost at most 10% more.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "bench_session.h"
#include "explore/explore_commands.h"
#include "kernel/file_units.h"
#include "kernel/print_file.h"

namespace {

// A print file in ALL mode, emptied before each run.
struct AllModePrintFile {
  AllModePrintFile() {
    int iostat = 0;
    kav::open_file_checked(unit, "", 4, 1, iostat);
    kav::session_switches.print_file_open = 1;
    kav::session_switches.print_file_active() = 1;
    kav::session_switches.print_output_unit = unit;
  }
  ~AllModePrintFile() {
    kav::close_unit(unit, false);
    kav::reset_print_file_flags();
  }
  void empty() const {
    kav::rewind_unit(unit);
    kav::end_file(unit);
  }
  int unit = kav::file_units[kav::UE_PRINT_FILE];
};

void run_boxplot(benchmark::State& state, std::string_view line, bool all_mode = false) {
  // A tail of outliers in each variable.
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  bench::parse(line);
  std::unique_ptr<AllModePrintFile> print_file;
  if (all_mode) print_file = std::make_unique<AllModePrintFile>();
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    io->output.clear();
    if (print_file) {
      state.PauseTiming();
      print_file->empty();
      state.ResumeTiming();
    }
    if (kav::dispatch_boxplot_commands(1) != 0) state.SkipWithError("BOXPLOT stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_BoxplotParallelFullWorkArea(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100 PARALLEL");
}
BENCHMARK(BM_BoxplotParallelFullWorkArea)->Unit(benchmark::kMillisecond);

void BM_BoxplotParallelFullWorkAreaAllMode(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100 PARALLEL", true);
}
BENCHMARK(BM_BoxplotParallelFullWorkAreaAllMode)->Unit(benchmark::kMillisecond);

void BM_BoxplotWithCaseListsFullWorkArea(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100");
}
BENCHMARK(BM_BoxplotWithCaseListsFullWorkArea)->Unit(benchmark::kMillisecond);

}  // namespace
