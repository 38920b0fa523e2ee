// *WRITE KAV and *READ KAV of a full work area (100 variables of 3000 cases), in the binary form
// (goal: under 10 ms each) and in the text form with F8.2 values (goal: under 30 ms each).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_session.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace {

// The files of one run, removed at its end.
struct BenchDirectory {
  std::string path;
  BenchDirectory() {
    char pattern[] = "/tmp/kav-sysfile-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp";
  }
  ~BenchDirectory() {
    std::remove((path + "/wa.KB").c_str());
    std::remove((path + "/wa.KS").c_str());
    rmdir(path.c_str());
  }
};

BenchDirectory& directory() {
  static BenchDirectory dir;
  return dir;
}

// A fresh session with 100 x 3000 values of two decimals.
void fill_work_area() {
  using namespace kav;
  bench::fill_patterned_work_area();
}

int run(const std::string& line) {
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

std::string write_command(bool text) {
  return "*WRITE KAV " + std::string(text ? "EXPORT " : "") + "\"" + directory().path +
         "/wa\" F=8 D=2 NODESCRIPTOR";
}

void write_block(benchmark::State& state, bool text) {
  fill_work_area();
  kav::session_settings.switch_words[8] = " O";  // the file is replaced without asking
  for (auto _ : state) {
    if (run(write_command(text)) != 0) state.SkipWithError("the write failed");
    run("*WRITE KAV CLOSE");
  }
}

void read_block(benchmark::State& state, bool text) {
  fill_work_area();
  kav::session_settings.switch_words[8] = " O";
  run(write_command(text));
  run("*WRITE KAV CLOSE");
  std::string line = "*READ KAV \"" + directory().path + (text ? "/wa.KS\"" : "/wa.KB\"");
  for (auto _ : state) {
    if (run(line) != 0 || kav::work_area.directory[kav::NVAR].length != kav::MCAS)
      state.SkipWithError("the read failed");
  }
}

void BM_WriteBinary(benchmark::State& state) {
  write_block(state, false);
}
BENCHMARK(BM_WriteBinary)->Unit(benchmark::kMillisecond);

void BM_ReadBinary(benchmark::State& state) {
  read_block(state, false);
}
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);

void BM_WriteText(benchmark::State& state) {
  write_block(state, true);
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);

void BM_ReadText(benchmark::State& state) {
  read_block(state, true);
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

}  // namespace
