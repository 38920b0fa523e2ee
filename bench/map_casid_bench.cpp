// MAP of a variable of 3000 cases on a map of 3000 case references, and CASID CONVERT of 3000
// values. Each must stay under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"

namespace {

constexpr int REFERENCES_PER_LINE = 25;

int run(std::string_view line) {
  kav::interpreter_state.flags[kav::FLAG_VLIST_GIVEN] = 0;
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

// A WA of one variable of 3000 values with the case numbers as casids, and a map file of 3000
// references (25 to a line) stored by MAP CREATE.
std::filesystem::path prepare_map() {
  bench::start_session();
  for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(1, c) = static_cast<float>(c % 977) / 10.0f;
  kav::set_var_entry(1, kav::MCAS, 1, 0, 0);
  kav::update_var_summary(1, 0);
  kav::refresh_wa_summary();
  run("CASID NUMBER");
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kav-map-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "big.map";
  std::ofstream out(file);
  out << "$N=3000\n";
  for (int c = 1; c <= kav::MCAS; ++c) {
    out << "[" << c << "]";
    if (c % REFERENCES_PER_LINE == 0) out << "\n";
  }
  out.close();
  if (run("MAP CREATE \"" + file.string() + "\"") != 0) return {};
  return dir;
}

void BM_Map3000(benchmark::State& state) {
  std::filesystem::path dir = prepare_map();
  if (dir.empty()) {
    state.SkipWithError("MAP CREATE failed");
    return;
  }
  for (auto _ : state) {
    if (run("MAP 1") != 0) state.SkipWithError("MAP failed");
  }
  kav::close_all_units();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Map3000)->Unit(benchmark::kMillisecond);

void BM_CasidConvert3000(benchmark::State& state) {
  bench::fill_patterned_work_area();
  for (auto _ : state) {
    if (run("CASID 1 CONVERT") != 0) state.SkipWithError("CASID failed");
  }
}
BENCHMARK(BM_CasidConvert3000)->Unit(benchmark::kMillisecond);

}  // namespace
