// PUT, GET and REPLACE of a full work area (100 variables of 3000 cases) through a data directory
// of 1,000 entries, and DIR, DIR SEARCH and DIR CHECK over that directory (goal: under 50 ms each).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

struct BenchDirectory {
  fs::path path;
  BenchDirectory() {
    char pattern[] = "/tmp/kav-directory-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp";
  }
  ~BenchDirectory() {
    for (const auto& f : fs::directory_iterator(path))
      fs::permissions(f.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(path);
  }
};

BenchDirectory& directory() {
  static BenchDirectory dir;
  return dir;
}

int run(const std::string& line) {
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

// A fresh session with a full work area, WA archives on and a user directory of 1,000 entries.
void prepare() {
  using namespace kav;
  bench::fill_patterned_work_area();
  session_settings.screen[SCR_ARCHIVE_MODE] = 2;
  fs::path dir = directory().path;
  fs::path table = dir / "bench.dir";
  // A benchmark may be run more than once: each run starts without the WA file of the last.
  for (const auto& f : fs::directory_iterator(dir)) {
    fs::permissions(f.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::remove(f.path());
  }
  {
    std::ofstream out(table);
    out << "$$KAVDIR\n//\n$TABLE\n";
    for (int i = 0; i < 1000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "E%04d", i < 500 ? i : i + 9000);
      out << "$" << name << std::string(8 - std::string(name).size(), ' ') << "WA  entry " << i << "\n";
      out << "F   0*" << name << ".KB\nO02:01:202603:04:?              0\n";
    }
    out << "//\n";
  }
  std::ofstream(dir / "profile.kav") << "DIR=BENCH   U" << table.string() << "\n";
  close_unit(file_units[UE_SESSION_PROFILE]);
  int iostat = 0;
  open_file_checked(file_units[UE_SESSION_PROFILE], (dir / "profile.kav").string(), 5, 1, iostat);
}

void BM_Put(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    if (run("PUT VOTES NODESCRIPTOR") != 0) state.SkipWithError("PUT failed");
    state.PauseTiming();
    run("DROP VOTES NOASK");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Put)->Unit(benchmark::kMillisecond);

void BM_Get(benchmark::State& state) {
  prepare();
  run("PUT VOTES NODESCRIPTOR");
  for (auto _ : state)
    if (run("GET VOTES") != 0) state.SkipWithError("GET failed");
}
BENCHMARK(BM_Get)->Unit(benchmark::kMillisecond);

void BM_Replace(benchmark::State& state) {
  prepare();
  run("PUT VOTES NODESCRIPTOR");
  for (auto _ : state)
    if (run("REPLACE VOTES NOASK") != 0) state.SkipWithError("REPLACE failed");
}
BENCHMARK(BM_Replace)->Unit(benchmark::kMillisecond);

// One listing per iteration; the captured output lines are dropped between iterations.
void run_listing(benchmark::State& state, const std::string& line) {
  for (auto _ : state) {
    if (run(line) != 0) state.SkipWithError("DIR failed");
    state.PauseTiming();
    bench::scripted_backend().output.clear();
    bench::scripted_backend().messages.clear();
    state.ResumeTiming();
  }
}

void BM_Dir(benchmark::State& state) {
  prepare();
  run_listing(state, "DIR");
}
BENCHMARK(BM_Dir)->Unit(benchmark::kMillisecond);

void BM_DirSearch(benchmark::State& state) {
  prepare();
  run_listing(state, "DIR \"E0*\" SEARCH");
}
BENCHMARK(BM_DirSearch)->Unit(benchmark::kMillisecond);

// Every entry's file exists: each one is looked up.
void BM_DirCheck(benchmark::State& state) {
  prepare();
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "E%04d.KB", i < 500 ? i : i + 9000);
    std::ofstream(directory().path / name) << "x";
  }
  run_listing(state, "DIR CHECK");
}
BENCHMARK(BM_DirCheck)->Unit(benchmark::kMillisecond);

}  // namespace
