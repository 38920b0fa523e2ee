// The worker pool: every piece of a job runs once, on whichever thread takes it, and a pool ends
// cleanly whether it was given jobs or not (a thread may start only after the pool has ended).
#include "platform/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kav::platform {
namespace {

TEST(WorkerPoolTest, EveryPieceRunsOnce) {
  for (int workers : {1, 2, 3, 8}) {
    WorkerPool pool(workers);
    EXPECT_EQ(pool.workers(), workers);
    for (int pieces : {0, 1, 2, 7, 1000}) {
      std::vector<int> runs(static_cast<std::size_t>(pieces), 0);
      std::vector<std::atomic<int>> by_worker(static_cast<std::size_t>(workers));
      auto piece = [&](int k, int worker) {
        ++runs[static_cast<std::size_t>(k)];
        ASSERT_GE(worker, 0);
        ASSERT_LT(worker, workers);
        // The first piece of every job of 256 is the calling thread's own.
        if (k % 256 == 0) {
          EXPECT_EQ(worker, 0) << k;
        }
        by_worker[static_cast<std::size_t>(worker)].fetch_add(1);
      };
      pool.run(pieces, piece);
      for (int k = 0; k < pieces; ++k) EXPECT_EQ(runs[static_cast<std::size_t>(k)], 1) << workers << " " << k;
      int total = 0;
      for (const auto& n : by_worker) total += n.load();
      EXPECT_EQ(total, pieces);
    }
  }
}

// Jobs of a few pieces one after another, as a clustering's levels come: a thread that comes
// late to a job that has ended takes nothing from it or from the next, so no piece runs twice
// and none is left out.
TEST(WorkerPoolTest, ShortJobsInARowRunEachPieceOnce) {
  for (int workers : {2, 4, 8}) {
    WorkerPool pool(workers);
    for (int job = 0; job < 20000; ++job) {
      const int pieces = 1 + job % 5;
      std::atomic<int> runs[5] = {};
      auto piece = [&](int k, int) { runs[k].fetch_add(1, std::memory_order_relaxed); };
      pool.run(pieces, piece);
      for (int k = 0; k < 5; ++k) ASSERT_EQ(runs[k].load(), k < pieces ? 1 : 0) << workers << " " << job;
    }
  }
}

// A job of fewer pieces than threads goes to the threads of the first numbers alone (the others
// are left asleep), and every piece still runs once, in jobs that grow and shrink in turn.
TEST(WorkerPoolTest, FewPiecesGoToTheFirstThreads) {
  WorkerPool pool(6);
  for (int job = 0; job < 3000; ++job) {
    const int pieces = 1 + (job * 7) % 9;
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(pieces));
    std::atomic<int> outside{0};
    auto piece = [&](int k, int worker) {
      // Some work, so that threads that should not take part have a piece left to take.
      std::atomic<int> spin{0};
      while (spin.load(std::memory_order_relaxed) < 2000) spin.fetch_add(1, std::memory_order_relaxed);
      runs[static_cast<std::size_t>(k)].fetch_add(1, std::memory_order_relaxed);
      if (worker >= pieces) outside.fetch_add(1);
    };
    pool.run(pieces, piece);
    for (int k = 0; k < pieces; ++k)
      ASSERT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << job << " " << k;
    ASSERT_EQ(outside.load(), 0) << job;
  }
}

// Threads that waited long enough to sleep are woken for the next job that has pieces for them,
// and a calling thread that sleeps while another thread ends a long piece is woken by it: no
// job is lost or waits for ever.
TEST(WorkerPoolTest, SleepingThreadsWake) {
  WorkerPool pool(4);
  for (int round = 0; round < 40; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
    const int pieces = round % 2 == 0 ? 2 : 8;
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(pieces));
    auto piece = [&](int k, int worker) {
      // A long piece on another thread: the calling thread runs out of pieces and sleeps.
      if (worker != 0 && round % 4 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      runs[static_cast<std::size_t>(k)].fetch_add(1, std::memory_order_relaxed);
    };
    pool.run(pieces, piece);
    for (int k = 0; k < pieces; ++k)
      ASSERT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << round << " " << k;
  }
}

TEST(WorkerPoolTest, EndsWithoutAnyJob) {
  for (int k = 0; k < 200; ++k) {
    WorkerPool pool(4);
  }
  SUCCEED();
}

TEST(WorkerPoolTest, UsableProcessorsAtLeastOne) {
  EXPECT_GE(usable_processors(), 1);
}

}  // namespace
}  // namespace kav::platform
