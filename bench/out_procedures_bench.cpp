// The OUT procedures on a full work area with the OUT destination connected to a RAWOUT file:
// the listing LST("$I",#1,#2,#3) of 3000 rows and the character plot PLT(#1,#2) of 3000 points,
// each statement under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "bench_session.h"
#include "expressions/expressions_commands.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "records/session_records.h"

namespace {

constexpr int OUT = 1301;

// OUT writes on RAWOUT, a file in the temporary directory, emptied before each run.
struct RawoutFile {
  RawoutFile() {
    path = (std::filesystem::temp_directory_path() / "kav_out_bench.txt").string();
    kav::install_upper_services();
    kav::command_line.text = "SET RAWOUT \"" + path + "\" OUT";
    kav::interpret_command_line();
  }
  ~RawoutFile() {
    kav::close_unit(kav::file_units[kav::UE_RAWOUT], false);
    std::filesystem::remove(path);
  }
  static void empty() {
    kav::rewind_unit(kav::file_units[kav::UE_RAWOUT]);
    kav::end_file(kav::file_units[kav::UE_RAWOUT]);
  }
  std::string path;
};

void run_out(benchmark::State& state, std::string_view line) {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  for (int c = 1; c <= kav::MCAS; ++c)
    kav::work_area.casids[static_cast<std::size_t>(c)] = "C" + std::to_string(c);
  RawoutFile file;
  if (kav::session_settings.out_channel != 11) state.SkipWithError("RAWOUT not connected");
  for (auto _ : state) {
    state.PauseTiming();
    RawoutFile::empty();
    state.ResumeTiming();
    kav::command_line.text = line;
    if (kav::cmd_expression_statement(OUT, 1) != 0) state.SkipWithError("OUT stopped");
  }
}

void BM_ListingOfThreeVariables(benchmark::State& state) {
  run_out(state, "OUT LST(\"$I\",#1,#2,#3)");
}
BENCHMARK(BM_ListingOfThreeVariables)->Unit(benchmark::kMillisecond);

void BM_PlotOfThreeThousandPoints(benchmark::State& state) {
  run_out(state, "OUT PLT(#1,#2)");
}
BENCHMARK(BM_PlotOfThreeThousandPoints)->Unit(benchmark::kMillisecond);

}  // namespace
