// The joining tools on a 100 MB text file (1,000,000 lines of 100 characters): CO and DD as one
// tool line each, and the pipe PI, DD, EN. Goals: CO and DD under 1 s each, the pipe under 2 s,
// and a peak resident size (counter peak_rss_mb) that does not grow with the file, under 32 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "toolbox/toolbox_commands.h"

namespace {

using namespace kav;
namespace fs = std::filesystem;

void write_big_file() {
  std::ofstream out("big.txt");
  std::string line(100, 'x');
  for (int i = 0; i < 1000000; ++i) {
    // Every tenth line repeats the one before, so that DD has something to drop.
    if (i % 10 != 0) {
      std::string number = std::to_string(i);
      line.replace(0, number.size(), number);
    }
    out << line << '\n';
  }
}

void bench_directory() {
  static const bool made = [] {
    bench::enter_fixture_directory("kav_toolbox_bench_", write_big_file);
    return true;
  }();
  (void)made;
}

void run_line(const char* line) {
  command_line.text = line;
  interpret_command_line();
}

// Runs the lines once an iteration, each on a fresh output file.
void run_lines(benchmark::State& state, std::initializer_list<const char*> lines) {
  bench_directory();
  for (auto _ : state) {
    fs::remove("out.txt");
    for (const char* line : lines) run_line(line);
  }
  state.counters["out_mb"] = static_cast<double>(fs::file_size("out.txt")) / 1e6;
  state.counters["peak_rss_mb"] = bench::peak_rss_mb();
}

void BM_Concatenate(benchmark::State& state) {
  run_lines(state, {"TOOL CO big.txt out.txt"});
}
BENCHMARK(BM_Concatenate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteDuplicates(benchmark::State& state) {
  run_lines(state, {"TOOL DD big.txt out.txt"});
}
BENCHMARK(BM_DeleteDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PipeDeleteDuplicates(benchmark::State& state) {
  run_lines(state, {"TOOL", "PI big.txt", "DD", "EN out.txt", "Q"});
}
BENCHMARK(BM_PipeDeleteDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
