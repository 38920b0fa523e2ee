// The worker pool as the clustering's levels use it: jobs of a few pieces of a few microseconds
// each, one after another, with a little work of the calling thread's own between them. Prints
// the time of a job and the processor time of the whole process (every thread's): threads that
// have no piece in a job, or wait longer than a short while, must not take a processor. Goal: a
// job of k pieces on a pool of all processors costs no more processor time than k threads busy
// for its wall time and a little more.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/workers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Busy for about the given microseconds (a piece's work, or the calling thread's own).
void busy(double microseconds) {
  const auto end = Clock::now() + std::chrono::duration<double, std::micro>(microseconds);
  while (Clock::now() < end) {
  }
}

// Jobs of state.range(0) pieces of 3 µs each on a pool of state.range(1) threads, 2 µs of the
// calling thread's own between jobs.
void BM_PoolJobs(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  kav::platform::WorkerPool pool(static_cast<int>(state.range(1)));
  auto piece = [](int, int) { busy(3.0); };
  for (auto _ : state) {
    pool.run(pieces, piece);
    busy(2.0);
  }
}

}  // namespace

BENCHMARK(BM_PoolJobs)
    ->ArgsProduct({{1, 2, 4, 8, 15}, {15}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
