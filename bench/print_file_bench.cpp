// P of a command image of 10,000 lines: the copy into the print file must stay under 20 ms.
// (BOXPLOT in ALL mode, with every line also written to the print file, is in boxplot_bench.)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/print_file.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/session_records.h"

namespace {

// A print file (an unnamed scratch file) in REQUEST mode, its image holding 10,000 lines of 100
// characters, 10 of them trailing blanks that the copy drops.
void BM_CopyImageOf10000Lines(benchmark::State& state) {
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  int print_unit = kav::file_units[kav::UE_PRINT_FILE];
  int image = kav::file_units[kav::UE_IMAGE_SCRATCH];
  int iostat = 0;
  kav::open_file_checked(print_unit, "", 4, 1, iostat);
  kav::open_file_checked(image, "", 4, 1, iostat);
  kav::session_switches.print_file_open = 1;
  kav::session_switches.print_file_active() = 1;
  kav::session_switches.print_output_unit = image;
  std::string line = " " + std::string(89, 'x') + std::string(10, ' ');
  for (int k = 0; k < 10000; ++k) kav::write_record(image, line, false);
  kav::end_file(image);
  for (auto _ : state) {
    state.PauseTiming();
    kav::rewind_unit(print_unit);
    kav::end_file(print_unit);
    state.ResumeTiming();
    if (kav::copy_image_to_print_file(0) != 0) state.SkipWithError("copy failed");
  }
  kav::close_unit(image, false);
  kav::close_unit(print_unit, false);
  kav::reset_print_file_flags();
}
BENCHMARK(BM_CopyImageOf10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
