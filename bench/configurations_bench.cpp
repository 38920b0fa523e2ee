// The displays of a 3000-point C2 with 8 dimensions, LIST, HIGHLIGHT and PROFILE (each under
// 50 ms), and MDIAGNOSTIC 1-100 on a full work area (under 50 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"

namespace {

void fill_c2() {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  kav::c2_config.points = kav::C2_POINTS;
  kav::c2_config.dimensions = kav::MXFAC;
  kav::c2_config.kind = 101;
  kav::c2_config.title = "Bench scores";
  for (int p = 1; p <= kav::C2_POINTS; ++p) {
    kav::config_case_labels[static_cast<std::size_t>(p)] = kav::Text<4>(std::to_string(p));
    for (int d = 1; d <= kav::MXFAC; ++d)
      kav::c2_config.at(p, d) = static_cast<float>(std::sin(p * 0.37 + d * 1.1));
  }
}

// The bench parser reads a variable list first: the lines start with one.
void run_c2(benchmark::State& state, const char* line) {
  fill_c2();
  for (auto _ : state) {
    bench::parse(line);
    if (kav::cmd_config(216) != 0) state.SkipWithError(line);
    bench::scripted_backend().output.clear();
  }
}

void BM_ListC2_3000x8(benchmark::State& state) {
  run_c2(state, "C2 1 LIST");
}
BENCHMARK(BM_ListC2_3000x8)->Unit(benchmark::kMillisecond);

void BM_HighlightC2_3000x8(benchmark::State& state) {
  run_c2(state, "C2 1 HIGHLIGHT");
}
BENCHMARK(BM_HighlightC2_3000x8)->Unit(benchmark::kMillisecond);

void BM_ProfileC2_3000x8(benchmark::State& state) {
  run_c2(state, "C2 1 PROFILE");
}
BENCHMARK(BM_ProfileC2_3000x8)->Unit(benchmark::kMillisecond);

void BM_Mdiagnostic100(benchmark::State& state) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  for (auto _ : state) {
    bench::parse("MDIAGNOSTIC 1-100");
    if (kav::cmd_mdiagnostic() != 0) state.SkipWithError("MDIAGNOSTIC failed");
    bench::scripted_backend().output.clear();
  }
}
BENCHMARK(BM_Mdiagnostic100)->Unit(benchmark::kMillisecond);

}  // namespace
