// Sorting and quantiles of a full work-area variable (MCAS = 3000 values). Every analysis sorts
// at least once per variable, so one sort or quantile must stay well under a millisecond; the
// fast sort and a quantile take some 20 us, a quantile of data in order about 1 us, the ends of
// sort_index's order that a boxplot lists 20 to 70 us (its whole order some 300 us, which only
// the Shell sort's passes give for equal keys). Each iteration takes
// the next of 64 different vectors, as an analysis of a work area meets a new variable each
// time: sorting one vector over and over lets the processor learn its branches and flatters the
// sorts that compare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kernel/statistics.h"
#include "records/limits.h"

namespace {

constexpr std::size_t VECTORS = 64;

// Normal values about 100 with an SD of 15, or the same with two decimals as a raw data file
// gives them (so that a full variable holds ties).
std::vector<std::vector<float>> random_vectors(bool two_decimals) {
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  std::vector<std::vector<float>> vectors(VECTORS, std::vector<float>(static_cast<std::size_t>(kav::MCAS)));
  for (std::vector<float>& x : vectors) {
    for (float& v : x) v = two_decimals ? std::round(dist(gen) * 100.0f) / 100.0f : dist(gen);
  }
  return vectors;
}

// Runs work on a fresh copy of the next vector, as callers pass a scratch copy.
template <typename Work>
void on_copies(benchmark::State& state, bool two_decimals, Work work) {
  const std::vector<std::vector<float>> vectors = random_vectors(two_decimals);
  std::vector<float> x;
  std::size_t next = 0;
  for (auto _ : state) {
    x = vectors[next++ % VECTORS];
    work(x.data());
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_ShellSortReal(benchmark::State& state) {
  on_copies(state, true, [](float* x) { kav::shell_sort_real(x, kav::MCAS); });
}
BENCHMARK(BM_ShellSortReal)->Unit(benchmark::kMicrosecond);

void BM_SortValues(benchmark::State& state) {
  on_copies(state, true, [](float* x) { kav::sort_values(x, kav::MCAS); });
}
BENCHMARK(BM_SortValues)->Unit(benchmark::kMicrosecond);

// The median by selection, as every stored variable's summary takes it.
void BM_QuantileSelected(benchmark::State& state) {
  on_copies(state, true,
            [](float* x) { benchmark::DoNotOptimize(kav::quantile_selected(x, kav::MCAS, 0.5f)); });
}
BENCHMARK(BM_QuantileSelected)->Unit(benchmark::kMicrosecond);

void BM_Quantile(benchmark::State& state) {
  on_copies(state, true, [](float* x) { benchmark::DoNotOptimize(kav::quantile(x, kav::MCAS, 0.95f)); });
}
BENCHMARK(BM_Quantile)->Unit(benchmark::kMicrosecond);

// The caller has sorted the values already: no sorting work is left.
void BM_QuantileOfSortedData(benchmark::State& state) {
  std::vector<float> x = random_vectors(true)[0];
  kav::sort_values(x.data(), kav::MCAS);
  for (auto _ : state) benchmark::DoNotOptimize(kav::quantile(x.data(), kav::MCAS, 0.95f));
}
BENCHMARK(BM_QuantileOfSortedData)->Unit(benchmark::kMicrosecond);

void BM_HingesAndFences(benchmark::State& state) {
  float out[kav::FENCE_VALUES];
  on_copies(state, true, [&out](float* x) { kav::hinges_and_fences(0, x, kav::MCAS, out); });
}
BENCHMARK(BM_HingesAndFences)->Unit(benchmark::kMicrosecond);

// The index of the keys; with two decimals the gapped passes decide the order of equal keys.
void sort_index(benchmark::State& state, bool two_decimals) {
  const std::vector<std::vector<float>> vectors = random_vectors(two_decimals);
  std::vector<std::int32_t> index(static_cast<std::size_t>(kav::MCAS));
  std::size_t next = 0;
  for (auto _ : state) {
    kav::sort_index(0, kav::MCAS, kav::MCAS, vectors[next++ % VECTORS].data(), 0, index.data());
    benchmark::DoNotOptimize(index.data());
  }
}
void BM_SortIndex(benchmark::State& state) {
  sort_index(state, false);
}
BENCHMARK(BM_SortIndex)->Unit(benchmark::kMicrosecond);
void BM_SortIndexWithTies(benchmark::State& state) {
  sort_index(state, true);
}
BENCHMARK(BM_SortIndexWithTies)->Unit(benchmark::kMicrosecond);

// The ends a boxplot lists: the 5 % lowest and highest entries, of distinct keys or of keys with
// ties.
void sort_index_ends(benchmark::State& state, bool two_decimals) {
  const std::vector<std::vector<float>> vectors = random_vectors(two_decimals);
  std::vector<std::vector<float>> sorted = vectors;
  for (std::vector<float>& x : sorted) kav::sort_values(x.data(), kav::MCAS);
  std::vector<std::int32_t> index(static_cast<std::size_t>(kav::MCAS));
  std::size_t next = 0;
  for (auto _ : state) {
    const std::size_t k = next++ % VECTORS;
    kav::sort_index_ends(kav::MCAS, vectors[k].data(), sorted[k].data(), 150, 150, index.data());
    benchmark::DoNotOptimize(index.data());
  }
}
void BM_SortIndexEnds(benchmark::State& state) {
  sort_index_ends(state, false);
}
BENCHMARK(BM_SortIndexEnds)->Unit(benchmark::kMicrosecond);
void BM_SortIndexEndsWithTies(benchmark::State& state) {
  sort_index_ends(state, true);
}
BENCHMARK(BM_SortIndexEndsWithTies)->Unit(benchmark::kMicrosecond);

}  // namespace
