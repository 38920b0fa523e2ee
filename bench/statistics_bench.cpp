// Sorting and quantiles of a full work-area variable (MCAS = 3000 values). Every analysis sorts
// at least once per variable, so one sort or quantile must stay well under a millisecond.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kernel/statistics.h"
#include "records/limits.h"

namespace {

std::vector<float> random_values(int n) {
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (float& v : x) v = dist(gen);
  return x;
}

// Each iteration works on a fresh unsorted copy, as callers pass a scratch copy.
void BM_ShellSortReal(benchmark::State& state) {
  const std::vector<float> data = random_values(kav::MCAS);
  std::vector<float> x;
  for (auto _ : state) {
    x = data;
    kav::shell_sort_real(x.data(), kav::MCAS);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_ShellSortReal)->Unit(benchmark::kMicrosecond);

void BM_Quantile(benchmark::State& state) {
  const std::vector<float> data = random_values(kav::MCAS);
  std::vector<float> x;
  for (auto _ : state) {
    x = data;
    benchmark::DoNotOptimize(kav::quantile(x.data(), kav::MCAS, 0.95f));
  }
}
BENCHMARK(BM_Quantile)->Unit(benchmark::kMicrosecond);

void BM_HingesAndFences(benchmark::State& state) {
  const std::vector<float> data = random_values(kav::MCAS);
  std::vector<float> x;
  float out[kav::FENCE_VALUES];
  for (auto _ : state) {
    x = data;
    kav::hinges_and_fences(0, x.data(), kav::MCAS, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_HingesAndFences)->Unit(benchmark::kMicrosecond);

void BM_SortIndex(benchmark::State& state) {
  const std::vector<float> keys = random_values(kav::MCAS);
  std::vector<std::int32_t> index(static_cast<std::size_t>(kav::MCAS));
  for (auto _ : state) {
    kav::sort_index(0, kav::MCAS, kav::MCAS, keys.data(), 0, index.data());
    benchmark::DoNotOptimize(index.data());
  }
}
BENCHMARK(BM_SortIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
