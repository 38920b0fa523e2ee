// Sorting and quantiles of a full work-area variable (MCAS = 3000 values). Every analysis sorts
// at least once per variable, so one sort or quantile must stay well under a millisecond; the
// fast sort and the quantiles of data in order take a few microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kernel/limits.h"
#include "kernel/statistics.h"

namespace {

std::vector<float> random_values(int n) {
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (float& v : x) v = dist(gen);
  return x;
}

// Values as a raw data file gives them: two decimals, so that a full variable holds ties.
std::vector<float> two_decimal_values(int n) {
  std::vector<float> x = random_values(n);
  for (float& v : x) v = std::round(v * 100.0f) / 100.0f;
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

void BM_SortValues(benchmark::State& state) {
  const std::vector<float> data = random_values(kav::MCAS);
  std::vector<float> x;
  for (auto _ : state) {
    x = data;
    kav::sort_values(x.data(), kav::MCAS);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_SortValues)->Unit(benchmark::kMicrosecond);

void BM_Quantile(benchmark::State& state) {
  const std::vector<float> data = random_values(kav::MCAS);
  std::vector<float> x;
  for (auto _ : state) {
    x = data;
    benchmark::DoNotOptimize(kav::quantile(x.data(), kav::MCAS, 0.95f));
  }
}
BENCHMARK(BM_Quantile)->Unit(benchmark::kMicrosecond);

// The caller has sorted the values already: no sorting work is left.
void BM_QuantileOfSortedData(benchmark::State& state) {
  std::vector<float> x = random_values(kav::MCAS);
  kav::sort_values(x.data(), kav::MCAS);
  for (auto _ : state) benchmark::DoNotOptimize(kav::quantile(x.data(), kav::MCAS, 0.95f));
}
BENCHMARK(BM_QuantileOfSortedData)->Unit(benchmark::kMicrosecond);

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

// The same with ties: the gapped passes decide the order of equal keys.
void BM_SortIndexWithTies(benchmark::State& state) {
  const std::vector<float> keys = two_decimal_values(kav::MCAS);
  std::vector<std::int32_t> index(static_cast<std::size_t>(kav::MCAS));
  for (auto _ : state) {
    kav::sort_index(0, kav::MCAS, kav::MCAS, keys.data(), 0, index.data());
    benchmark::DoNotOptimize(index.data());
  }
}
BENCHMARK(BM_SortIndexWithTies)->Unit(benchmark::kMicrosecond);

// The ends a boxplot lists: the 5 % lowest and highest entries, distinct keys and tied ones.
void sort_index_ends(benchmark::State& state, const std::vector<float>& keys) {
  std::vector<float> sorted = keys;
  kav::sort_values(sorted.data(), kav::MCAS);
  std::vector<std::int32_t> index(static_cast<std::size_t>(kav::MCAS));
  for (auto _ : state) {
    kav::sort_index_ends(kav::MCAS, keys.data(), sorted.data(), 150, 150, index.data());
    benchmark::DoNotOptimize(index.data());
  }
}
void BM_SortIndexEnds(benchmark::State& state) {
  sort_index_ends(state, random_values(kav::MCAS));
}
BENCHMARK(BM_SortIndexEnds)->Unit(benchmark::kMicrosecond);
void BM_SortIndexEndsWithTies(benchmark::State& state) {
  sort_index_ends(state, two_decimal_values(kav::MCAS));
}
BENCHMARK(BM_SortIndexEndsWithTies)->Unit(benchmark::kMicrosecond);

}  // namespace
