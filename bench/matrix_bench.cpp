// The MATRIX work on a full work area (100 variables of 3000 cases): CORRELATE 1-100 (goal:
// under 30 ms), CORRELATE 1-100 JACKNIFE with 750 groups (under 1 s), and MATRIX EIGENANALYSIS
// and MATRIX INVERSE of the resulting order-100 correlation matrix (each under 10 ms).
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"

namespace {

void prepare() {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  bench::parse("CORRELATE 1-100");
  kav::cmd_correlate();
}

// CORRELATE with the options of line, over and over on one full work area.
void correlate(benchmark::State& state, const char* line) {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 120.0f);
  for (auto _ : state) {
    bench::parse(line);
    if (kav::cmd_correlate() != 0) state.SkipWithError("CORRELATE failed");
    bench::scripted_backend().output.clear();
  }
}

void BM_Correlate100(benchmark::State& state) {
  correlate(state, "CORRELATE 1-100");
}
BENCHMARK(BM_Correlate100)->Unit(benchmark::kMillisecond);

void BM_CorrelateJackknife750(benchmark::State& state) {
  correlate(state, "CORRELATE 1-100 JACKNIFE GROUP=750");
}
BENCHMARK(BM_CorrelateJackknife750)->Unit(benchmark::kMillisecond);

// Each iteration restores the correlation matrix (outside the timing) and replaces it again.
template <const char* Line>
void matrix_command(benchmark::State& state) {
  prepare();
  static kav::MatrixArea saved;
  saved = kav::matrix_area;
  for (auto _ : state) {
    state.PauseTiming();
    kav::matrix_area = saved;
    bench::parse(Line);
    state.ResumeTiming();
    if (kav::cmd_matrix() != 0 || kav::matrix_area.stamp == saved.stamp) state.SkipWithError("MATRIX failed");
    bench::scripted_backend().output.clear();
  }
}

// The list in front only lets the shared parser take the line; these sub-commands ignore it.
constexpr char EIGEN_LINE[] = "MATRIX 1-100 EIGENANALYSIS";
constexpr char INVERSE_LINE[] = "MATRIX 1-100 INVERSE";
BENCHMARK_TEMPLATE(matrix_command, EIGEN_LINE)
    ->Name("BM_MatrixEigenanalysis100")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(matrix_command, INVERSE_LINE)->Name("BM_MatrixInverse100")->Unit(benchmark::kMillisecond);

}  // namespace
