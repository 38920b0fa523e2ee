// *READ RAW of a full work area: 100 variables of 3000 cases in F8.2 fields (a 2.4 MB file of
// values scattered as measurements are), formatted and free field, with the summary of every
// variable at the end. Goals: formatted under 15 ms, free field under 25 ms (about 10 and 13 ms
// here).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace {

// The data files of one run, removed at its end.
struct DataDirectory {
  std::string path;
  DataDirectory() {
    char pattern[] = "/tmp/kav-raw-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp";
  }
  ~DataDirectory() {
    std::remove((path + "/f.txt").c_str());
    std::remove((path + "/ff.txt").c_str());
    rmdir(path.c_str());
  }
};

std::string write_data_file(bool with_format, char separator) {
  static DataDirectory dir;
  std::string path = dir.path + (with_format ? "/f.txt" : "/ff.txt");
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (with_format) std::fputs("(100F8.2)\n", f);
  std::mt19937 gen(2026);
  std::normal_distribution<double> dist(100.0, 15.0);
  for (int c = 1; c <= kav::MCAS; ++c) {
    for (int v = 1; v <= kav::NVAR; ++v)
      std::fprintf(f, "%7.2f%c", dist(gen), v == kav::NVAR ? '\n' : separator);
  }
  std::fclose(f);
  return path;
}

void read_file(benchmark::State& state, const std::string& path, const char* options) {
  using namespace kav;
  auto previous = platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  reset_work_area(1, 1, 1);
  for (auto _ : state) {
    command_line.text = "*READ RAW \"" + path + "\" VARS=100 " + options;
    benchmark::DoNotOptimize(interpret_command_line());
    if (work_area.directory[NVAR].length != MCAS) state.SkipWithError("the read failed");
  }
  platform::set_backend(std::move(previous));
}

void BM_ReadFormatted(benchmark::State& state) {
  static const std::string path = write_data_file(true, ' ');
  read_file(state, path, "");
}
BENCHMARK(BM_ReadFormatted)->Unit(benchmark::kMillisecond);

void BM_ReadFreeField(benchmark::State& state) {
  static const std::string path = write_data_file(false, ',');
  read_file(state, path, "FREEFIELD");
}
BENCHMARK(BM_ReadFreeField)->Unit(benchmark::kMillisecond);

}  // namespace
