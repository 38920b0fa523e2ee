// MINISSA on a MATRIX of order 100 (the distances of 100 points drawn in 6 dimensions, fixed
// seed, so that no low dimensionality fits them exactly): NDIM=3 (goal: under 100 ms), KRUSKAL NDIM=3 (under
// 200 ms) and ELBOW (under 1 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench_session.h"
#include "dimensional/dimensional_commands.h"
#include "records/matrix_area.h"

namespace {

void fill_matrix() {
  bench::start_session();
  std::mt19937 generator(2026);
  std::normal_distribution<double> gauss(0.0, 1.0);
  double x[100][6];
  for (auto& point : x)
    for (double& c : point) c = gauss(generator);
  kav::matrix_area.order = 100;
  kav::matrix_area.type = 'D';
  kav::matrix_area.title = kav::Text<23>("Bench distances");
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 6; ++k) sum += (x[i][k] - x[j][k]) * (x[i][k] - x[j][k]);
      kav::matrix_area.at(i + 1, j + 1) = static_cast<float>(std::sqrt(sum));
    }
  }
}

void run(benchmark::State& state, const char* line) {
  fill_matrix();
  bench::run_on_options(state, line, [] { return kav::cmd_minissa(); });
}

void BM_MinissaNdim3(benchmark::State& state) {
  run(state, "MINISSA NDIM=3");
}
BENCHMARK(BM_MinissaNdim3)->Unit(benchmark::kMillisecond);

void BM_MinissaKruskalNdim3(benchmark::State& state) {
  run(state, "MINISSA NDIM=3 KRUSKAL");
}
BENCHMARK(BM_MinissaKruskalNdim3)->Unit(benchmark::kMillisecond);

void BM_MinissaElbow(benchmark::State& state) {
  run(state, "MINISSA ELBOW");
}
BENCHMARK(BM_MinissaElbow)->Unit(benchmark::kMillisecond);

}  // namespace
