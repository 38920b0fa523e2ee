// A macro of one INPUT 1 2 LINE run by EXECUTE FOR I END=3000 over a RAWIN file of 3000 records
// (a casid and two numbers each), through the line reader and the interpreter as typed: under
// 2 s, under 0.3 s with NOCOMPUTE. And 3000 passes of CALC I \ /S gathered by STACK $5 into a
// variable: under 0.3 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/macro_file.h"
#include "kernel/work_area_reset.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace {

constexpr int PASSES = 3000;

std::string rawin_file() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "kav_input_bench.txt").string();
    std::ofstream out(p);
    for (int k = 1; k <= PASSES; ++k) out << "C" << k << " " << k * 0.5 << " " << (k % 97) << "\n";
    return p;
  }();
  return path;
}

void run(const std::string& line) {
  kav::command_line.text = line;
  kav::interpret_command_line();
}

// Runs the current macro under EXECUTE FOR I END=3000; the number of lines run.
int execute_passes() {
  return bench::run_macro_lines("EXECUTE FOR I END=" + std::to_string(PASSES));
}

void input_lines(benchmark::State& state, const std::string& command) {
  bench::start_session();
  kav::session_settings.switch_words[7].at(2) = 'N';  // no label questions
  const std::string path = rawin_file();
  for (auto _ : state) {
    state.PauseTiming();
    kav::reset_work_area(1, 1, 1);
    run("SET RAWIN \"" + path + "\"");
    if (kav::define_macro({kav::Text<80>(command)}) != 0) state.SkipWithError("MACRO failed");
    state.ResumeTiming();
    if (execute_passes() != PASSES) state.SkipWithError("the macro did not run 3000 lines");
    if (std::abs(kav::work_area.directory[2].length) != PASSES) state.SkipWithError("not 3000 cases");
  }
}

void BM_InputLineOverThreeThousandRecords(benchmark::State& state) {
  input_lines(state, "INPUT 1 2 LINE");
}
BENCHMARK(BM_InputLineOverThreeThousandRecords)->Unit(benchmark::kMillisecond);

void BM_InputLineNoComputeOverThreeThousandRecords(benchmark::State& state) {
  input_lines(state, "INPUT 1 2 LINE NOCOMPUTE");
}
BENCHMARK(BM_InputLineNoComputeOverThreeThousandRecords)->Unit(benchmark::kMillisecond);

void BM_StackThreeThousandResults(benchmark::State& state) {
  bench::start_session();
  for (auto _ : state) {
    state.PauseTiming();
    kav::reset_work_area(1, 1, 1);
    run("STACK $5 VAR=1");
    if (kav::define_macro({kav::Text<80>("CALC I \\ /S")}) != 0) state.SkipWithError("MACRO failed");
    state.ResumeTiming();
    if (execute_passes() != PASSES) state.SkipWithError("the macro did not run 3000 lines");
    run("STACK OFF");
    if (kav::work_area.directory[1].length != PASSES) state.SkipWithError("not 3000 values");
  }
}
BENCHMARK(BM_StackThreeThousandResults)->Unit(benchmark::kMillisecond);

}  // namespace
