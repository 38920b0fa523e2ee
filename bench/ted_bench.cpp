// TED over a file of 9230 lines of 130 columns: loading it, a repeated change over every line,
// renumbering and writing it back. Each should stay under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "records/command_state.h"

namespace {

// Every line holds the same 130 characters, 23 of them a's: 19 where c is a multiple of 7, and 4
// more where c is 26, 52, 78 or 104. The stream closes on return, so the file is complete before
// TED opens it.
std::string make_file() {
  std::string path = (std::filesystem::temp_directory_path() / "kav-ted-bench.txt").string();
  std::ofstream out(path);
  std::string line;
  for (int c = 0; c < 130; ++c) line.push_back(static_cast<char>(c % 7 == 0 ? 'a' : 'a' + c % 26));
  for (int i = 0; i < 9230; ++i) out << line << '\n';
  return path;
}

int run(const std::string& line) {
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

// Mode 1 is set first so that a 3 left by an earlier pass can't be taken for success. The mode
// after the command decides, not its return code.
bool enter(const std::string& path) {
  kav::interpreter_state.input_mode = 1;
  run("TED \"" + path + "\"");
  return kav::interpreter_state.input_mode == 3;
}

void leave() {
  kav::interpreter_state.input_mode = 1;
}

void BM_TedLoad(benchmark::State& state) {
  bench::start_session();
  std::string path = make_file();
  for (auto _ : state) {
    if (!enter(path)) state.SkipWithError("TED not entered");
    leave();
  }
}

// Each pass loads the file afresh, outside the timing, so that the change meets the original a's
// and not the text the last pass altered.
void BM_TedChangeRepeated(benchmark::State& state) {
  bench::start_session();
  std::string path = make_file();
  for (auto _ : state) {
    state.PauseTiming();
    if (!enter(path)) state.SkipWithError("TED not entered");
    state.ResumeTiming();
    run("CR /a/b/ #");
    state.PauseTiming();
    leave();
    state.ResumeTiming();
  }
}

void BM_TedRenumber(benchmark::State& state) {
  bench::start_session();
  std::string path = make_file();
  if (!enter(path)) state.SkipWithError("TED not entered");
  for (auto _ : state) run("RE 10,10");
  leave();
}

// Only the W command is timed. No leave() is needed between passes, because enter() sets the mode
// back to 1 itself.
void BM_TedWrite(benchmark::State& state) {
  bench::start_session();
  std::string path = make_file();
  for (auto _ : state) {
    state.PauseTiming();
    if (!enter(path)) state.SkipWithError("TED not entered");
    state.ResumeTiming();
    run("W");
  }
  leave();
}

}  // namespace

BENCHMARK(BM_TedLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TedChangeRepeated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TedRenumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TedWrite)->Unit(benchmark::kMillisecond);
