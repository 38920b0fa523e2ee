// The everyday text tools on a 100 MB text file (1,000,000 lines of 100 characters, random keys in
// columns 1-10). Goals: SO under 15 s with a peak resident size under 64 MB, its output checked in
// order and complete (counter sorted 1); SO of sorted input under 3 s; CP IF, TY NODISPLAY, SN,
// SF EACH=10000 MAXFILES=100 and PR NOPRINT under 2 s each; CP WITH of 100 strings under 10 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace {

using namespace kav;
namespace fs = std::filesystem;

constexpr int LINES = 1000000;

const fs::path& bench_directory() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kav_text_tools_bench_" + std::to_string(::getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    std::ofstream out("big.txt");
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::string line(100, 'x');
    for (int i = 0; i < LINES; ++i) {
      for (int k = 0; k < 10; ++k) line[static_cast<std::size_t>(k)] = static_cast<char>(letter(random));
      std::string number = std::to_string(i);
      line.replace(20, number.size(), number);
      out << line << '\n';
    }
    std::ofstream strings("strings.txt");
    for (int i = 0; i < 100; ++i)
      strings << "Q" << static_cast<char>('A' + i % 26) << "Z" << (i / 26) << '\n';
    platform::set_backend(std::make_unique<platform::ScriptedBackend>());
    apply_start_values();
    session_settings.screen[SCR_INTERACTION] = 2;
    reset_work_area(1, 1, 1);
    // The print tool reads the prologue and epilogue entries of the session profile.
    std::ofstream("profile.kav") << "$KAVPRO$\n";
    open_unit(file_units[UE_SESSION_PROFILE], "profile.kav", OpenMode::read);
    return d;
  }();
  return dir;
}

double peak_rss_mb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void run_line(const char* line) {
  command_line.text = line;
  interpret_command_line();
}

void remove_outputs() {
  for (const auto& entry : fs::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name != "big.txt" && name != "strings.txt" && name != "sorted.txt" && name != "profile.kav")
      fs::remove(entry.path());
  }
}

void run_lines(benchmark::State& state, std::initializer_list<const char*> lines) {
  bench_directory();
  for (auto _ : state) {
    state.PauseTiming();
    remove_outputs();
    state.ResumeTiming();
    for (const char* line : lines) run_line(line);
  }
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

// 1 when the file holds LINES lines in non-decreasing order whose line numbers (columns 21 on)
// add up to those of the input.
double sorted_and_complete(const char* name) {
  std::ifstream in(name);
  std::string line, last;
  std::int64_t count = 0, sum = 0;
  bool ordered = true;
  while (std::getline(in, line)) {
    if (count > 0 && line < last) ordered = false;
    sum += std::stoll(line.substr(20));
    last.swap(line);
    ++count;
  }
  std::int64_t expected = static_cast<std::int64_t>(LINES) * (LINES - 1) / 2;
  return ordered && count == LINES && sum == expected ? 1.0 : 0.0;
}

void BM_SortRandom(benchmark::State& state) {
  run_lines(state, {"TOOL SO big.txt(1,100) out.txt"});
  state.counters["sorted"] = sorted_and_complete("out.txt");
  fs::rename("out.txt", "sorted.txt");
}
BENCHMARK(BM_SortRandom)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortSorted(benchmark::State& state) {
  run_lines(state, {"TOOL SO sorted.txt(1,100) out.txt"});
  state.counters["sorted"] = sorted_and_complete("out.txt");
}
BENCHMARK(BM_SortSorted)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopyIf(benchmark::State& state) {
  run_lines(state, {"TOOL CP big.txt out.txt \\ IF \"A*\""});
}
BENCHMARK(BM_CopyIf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyWith(benchmark::State& state) {
  run_lines(state, {"TOOL CP big.txt out.txt \\ WITH \"strings.txt\""});
}
BENCHMARK(BM_CopyWith)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TypeNodisplay(benchmark::State& state) {
  run_lines(state, {"PRINT ALL \"bench\"", "TOOL TY big.txt \\ NODISPLAY", "PRINT DROP"});
}
BENCHMARK(BM_TypeNodisplay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sniff(benchmark::State& state) {
  run_lines(state, {"TOOL SN big.txt \\ CHECK"});
}
BENCHMARK(BM_Sniff)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SplitEach(benchmark::State& state) {
  run_lines(state, {"TOOL SF big.txt \\ EACH=10000 AUTOMATIC MAXFILES=100"});
}
BENCHMARK(BM_SplitEach)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintNoprint(benchmark::State& state) {
  run_lines(state, {"TOOL PR big.txt \\ NOPRINT"});
}
BENCHMARK(BM_PrintNoprint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
