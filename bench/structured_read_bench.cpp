// Structured raw files and the matched and random reads of *READ RAW. Goals: a column-layout
// structured file of 100 variables and 3000 cases under 100 ms; MATCHCASES of 3000 records
// against 3000 casids (every tenth casid twice, so that the duplicate pass has work) under
// 100 ms; RANDOM NCASES=3000 FROM=3000 under 10 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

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

std::string directory() {
  static std::string path = [] {
    char pattern[] = "/tmp/kav-structured-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return path;
}

std::string casid(int c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04d", c % 10000);
  return buffer;
}

// ID in columns 1-4, then 100 fields of F8.2.
std::string structured_file() {
  std::string path = directory() + "/s.dat";
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "%-24s%-8s%s\n", "$$KAV", "BENCH", "Benchmark file");
  std::fprintf(f, "$$LAB COL\n");
  std::fprintf(f, "$ID        1  1  4A             Identifier\n");
  for (int v = 1; v <= kav::NVAR; ++v)
    std::fprintf(f, "$V%-7d  1%3d%3d2             Variable %d\n", v, 5 + 8 * (v - 1), 4 + 8 * v, v);
  std::fprintf(f, "$$DAT\n");
  for (int c = 1; c <= kav::MCAS; ++c) {
    std::fputs(casid(c).c_str(), f);
    for (int v = 1; v <= kav::NVAR; ++v)
      std::fprintf(f, "%8.2f", static_cast<double>((c * 7 + v * 13) % 10000) / 100.0);
    std::fputc('\n', f);
  }
  std::fclose(f);
  return path;
}

// 3000 records with casids in reverse order, one value each.
std::string match_file() {
  std::string path = directory() + "/m.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("(A4,F8.2)\n", f);
  for (int c = kav::MCAS; c >= 1; --c) std::fprintf(f, "%s%8.2f\n", casid(c).c_str(), c / 10.0);
  std::fclose(f);
  return path;
}

std::string random_file() {
  std::string path = directory() + "/r.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("(F8.2)\n", f);
  for (int c = 1; c <= kav::MCAS; ++c) std::fprintf(f, "%8.2f\n", c / 10.0);
  std::fclose(f);
  return path;
}

void start() {
  using namespace kav;
  // Short relative names keep the command lines within 80 columns.
  if (chdir(directory().c_str()) != 0) return;
  platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  reset_work_area(1, 1, 1);
}

int run(const std::string& line) {
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

void BM_StructuredColumns(benchmark::State& state) {
  static const std::string path = structured_file();
  start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(run("*READ RAW \"s.dat\" NODOCUMENTS"));
    if (kav::work_area.directory[kav::NVAR].length != kav::MCAS) state.SkipWithError("the read failed");
  }
}
BENCHMARK(BM_StructuredColumns)->Unit(benchmark::kMillisecond);

void BM_MatchCasids(benchmark::State& state) {
  static const std::string path = match_file();
  start();
  for (int c = 1; c <= kav::MCAS; ++c) {
    kav::work_area.x(1, c) = static_cast<float>(c);
    // Every tenth case repeats the casid of the case before it.
    kav::work_area.casids[static_cast<std::size_t>(c)] = casid(c % 10 == 0 ? c - 1 : c);
  }
  kav::set_var_entry(1, kav::MCAS, 1, 0, 0);
  kav::session_switches.switches[kav::SW_WA_HAS_DATA] = 1;
  kav::refresh_wa_summary();
  for (auto _ : state) {
    kav::set_var_entry(2, 0, 0, 0, 0);
    benchmark::DoNotOptimize(run("*READ RAW \"m.txt\" VARS=1 MATCHCASES NOREPORT"));
    if (kav::work_area.directory[2].length != kav::MCAS) state.SkipWithError("the read failed");
  }
}
BENCHMARK(BM_MatchCasids)->Unit(benchmark::kMillisecond);

void BM_RandomAll(benchmark::State& state) {
  static const std::string path = random_file();
  start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(run("*READ RAW \"r.txt\" VARS=1 RANDOM NCASES=3000 FROM=3000"));
    if (kav::work_area.directory[1].length != kav::MCAS) state.SkipWithError("the read failed");
  }
}
BENCHMARK(BM_RandomAll)->Unit(benchmark::kMillisecond);

}  // namespace
