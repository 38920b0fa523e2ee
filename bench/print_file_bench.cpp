// The print file's cost: BOXPLOT 1-100 PARALLEL of a full work area with no print file and in ALL
// mode (every line also written to the print file; at most 10% more), and P of a 10,000-line
// command image (under 20 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "explore/explore_commands.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/print_file.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace {

std::filesystem::path bench_directory() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kav-print-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// A fresh session whose screen output is captured (and dropped), with 100 x 3000 values.
void fresh_session() {
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::init_character_tables(kav::character_tables);
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
}

void fill_work_area() {
  fresh_session();
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(v, c) = c % 97 == 0 ? 400.0f : dist(gen);
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

// A print file open in ALL mode (or, with image, in REQUEST mode with its image scratch).
void open_print_file(bool image) {
  int iostat = 0;
  std::string name = (bench_directory() / "bench.kpf").string();
  kav::open_file_checked(kav::file_units[kav::UE_PRINT_FILE], name, 3, 1, iostat);
  kav::session_switches.print_file_open = 1;
  kav::session_switches.print_file_active() = 1;
  kav::session_switches.print_output_unit = kav::file_units[kav::UE_PRINT_FILE];
  if (image) {
    kav::open_file_checked(kav::file_units[kav::UE_IMAGE_SCRATCH], "", 4, 1, iostat);
    kav::session_switches.print_output_unit = kav::file_units[kav::UE_IMAGE_SCRATCH];
  }
}

void close_print_file() {
  kav::close_unit(kav::file_units[kav::UE_IMAGE_SCRATCH], false);
  kav::close_unit(kav::file_units[kav::UE_PRINT_FILE], false);
  kav::reset_print_file_flags();
}

void parse(std::string_view line) {
  kav::command_line.text = line;
  kav::command_line.help_word = "BOXP";
  kav::reset_command_options();
  int position = 1;
  int end = 0;
  kav::next_token(kav::command_line.text.view(), position, end);
  kav::parse_variable_list(0, position, end);
  if (end == 0) kav::parse_command_tail(position, end);
}

void run_parallel_boxplots(benchmark::State& state, bool all_mode) {
  fill_work_area();
  if (all_mode) open_print_file(false);
  parse("BOXPLOT 1-100 PARALLEL");
  auto* io = static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
  int print_unit = kav::file_units[kav::UE_PRINT_FILE];
  for (auto _ : state) {
    io->output.clear();
    if (all_mode) {
      state.PauseTiming();
      kav::rewind_unit(print_unit);
      kav::end_file(print_unit);
      state.ResumeTiming();
    }
    if (kav::dispatch_boxplot_commands(1) != 0) state.SkipWithError("BOXPLOT stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
  close_print_file();
}

void BM_BoxplotParallelNoPrintFile(benchmark::State& state) {
  run_parallel_boxplots(state, false);
}
BENCHMARK(BM_BoxplotParallelNoPrintFile)->Unit(benchmark::kMillisecond);

void BM_BoxplotParallelAllMode(benchmark::State& state) {
  run_parallel_boxplots(state, true);
}
BENCHMARK(BM_BoxplotParallelAllMode)->Unit(benchmark::kMillisecond);

// P of an image of 10,000 lines of 100 characters (with trailing blanks to drop).
void BM_CopyImageOf10000Lines(benchmark::State& state) {
  fresh_session();
  open_print_file(true);
  int image = kav::file_units[kav::UE_IMAGE_SCRATCH];
  int print_unit = kav::file_units[kav::UE_PRINT_FILE];
  std::string line = " " + std::string(90, 'x') + std::string(10, ' ');
  for (int k = 0; k < 10000; ++k) kav::write_record(image, line);
  kav::end_file(image);
  for (auto _ : state) {
    state.PauseTiming();
    kav::rewind_unit(print_unit);
    kav::end_file(print_unit);
    state.ResumeTiming();
    if (kav::copy_image_to_print_file(0) != 0) state.SkipWithError("copy failed");
  }
  close_print_file();
}
BENCHMARK(BM_CopyImageOf10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
