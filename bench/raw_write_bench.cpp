// *WRITE of a full work area: 100 variables of 3000 cases as fixed-column records (8 records per
// case at the default record length) and as delimited text. Each must stay under 100 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bench_session.h"
#include "datafiles/raw_write.h"

namespace {

struct OutputDirectory {
  std::string path;
  OutputDirectory() {
    char pattern[] = "/tmp/kav-write-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp";
  }
  ~OutputDirectory() {
    std::remove((path + "/w.txt").c_str());
    rmdir(path.c_str());
  }
};

void run_write(benchmark::State& state, std::string_view options) {
  static OutputDirectory dir;
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  // Each pass replaces the file of the pass before without a question.
  kav::session_settings.switch_words[8].at(2) = 'O';
  std::string line = "*WRITE 1-100 \"" + dir.path + "/w.txt\" " + std::string(options);
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse(line);
    io->output.clear();
    if (kav::cmd_write() != 0) state.SkipWithError("*WRITE stopped");
  }
}

void BM_WriteFormattedFullWorkArea(benchmark::State& state) {
  run_write(state, "D=2");
}
BENCHMARK(BM_WriteFormattedFullWorkArea)->Unit(benchmark::kMillisecond);

void BM_WriteDelimitedFullWorkArea(benchmark::State& state) {
  run_write(state, "DELIMITED D=2");
}
BENCHMARK(BM_WriteDelimitedFullWorkArea)->Unit(benchmark::kMillisecond);

}  // namespace
