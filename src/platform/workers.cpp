// The worker pool: threads that sleep between jobs, take pieces by one shared counter and never
// take a signal.
#include "platform/workers.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>

#include <mutex>
#include <system_error>

namespace kav::platform {
namespace {

// Spins of a waiting thread before it sleeps: the pieces of one computation follow each other
// within microseconds, and a sleep and wake-up costs more than that.
constexpr int SPINS_BEFORE_SLEEP = 4000;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

int idle_processors() {
  const int usable = usable_processors();
  double load = 0.0;
  if (getloadavg(&load, 1) != 1 || !(load >= 0.0)) return usable;
  const double idle = static_cast<double>(usable) - load;
  return idle < 1.0 ? 1 : idle >= usable ? usable : static_cast<int>(idle);
}

WorkerPool::WorkerPool(int workers) {
  if (workers <= 1) return;
  // The threads start with every signal blocked, so that the interpreter's thread alone takes
  // Ctrl-C and the ending signals.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  threads_.reserve(static_cast<std::size_t>(workers - 1));
  for (int w = 1; w < workers; ++w) {
    try {
      threads_.emplace_back([this, w] { serve(w); });
    } catch (const std::system_error&) {
      break;  // fewer threads: the work is the same
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WorkerPool::~WorkerPool() {
  stop_.store(true);
  epoch_.fetch_add(1);
  wake_sleepers(true);
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::wake_sleepers(bool always) {
  // A thread counts itself asleep before it looks at the epoch, and the epoch has changed before
  // the count is read here: either it sees the new epoch, or it is counted and woken (its wait
  // holds the lock from its look to its sleep).
  if (!always && sleepers_.load() == 0) return;
  { std::lock_guard<std::mutex> hold(sleep_lock_); }
  wake_.notify_all();
}

void WorkerPool::take_pieces(int worker) {
  for (;;) {
    const std::uint64_t t = ticket_.fetch_add(1, std::memory_order_acq_rel);
    const auto count = static_cast<std::uint32_t>(t >> 32);
    const auto k = static_cast<std::uint32_t>(t);
    if (k >= count) return;
    call_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), static_cast<int>(k),
                                          worker);
    done_.fetch_add(1, std::memory_order_release);
  }
}

void WorkerPool::dispatch(int pieces, Call call, void* context) {
  call_.store(call, std::memory_order_relaxed);
  context_.store(context, std::memory_order_relaxed);
  done_.store(0, std::memory_order_relaxed);
  ticket_.store(static_cast<std::uint64_t>(pieces) << 32, std::memory_order_release);
  epoch_.fetch_add(1);
  wake_sleepers(false);
  take_pieces(0);
  // The last pieces may still run on other threads.
  for (int spins = 0; done_.load(std::memory_order_acquire) != pieces; ++spins) {
    if (spins < SPINS_BEFORE_SLEEP)
      relax();
    else
      std::this_thread::yield();
  }
}

void WorkerPool::serve(int worker) {
  // The epoch the pool was made with: a thread may start only after the first job, or the end.
  std::uint32_t seen = 0;
  for (;;) {
    int spins = 0;
    while (epoch_.load(std::memory_order_acquire) == seen && spins < SPINS_BEFORE_SLEEP) {
      relax();
      ++spins;
    }
    if (epoch_.load() == seen) {
      std::unique_lock<std::mutex> hold(sleep_lock_);
      sleepers_.fetch_add(1);
      wake_.wait(hold, [&] { return epoch_.load() != seen; });
      sleepers_.fetch_sub(1);
    }
    seen = epoch_.load();
    if (stop_.load()) return;
    take_pieces(worker);
  }
}

}  // namespace kav::platform
