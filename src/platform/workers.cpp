// The worker pool: threads that sleep between jobs, claim the pieces of a job one by one and never
// take a signal.
#include "platform/workers.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/file_open.h"

namespace kav::platform {
namespace {

// A thread that waits for work (or for the last pieces of its job) spins this long before it
// sleeps: the jobs of one computation follow each other within microseconds, and a sleep and a
// wake-up cost more than that; past it the wait is long and the processor is left to others.
constexpr auto SPIN_BOUND = std::chrono::microseconds(50);
// Spins between two looks at the clock.
constexpr int SPINS_PER_LOOK = 64;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

using Clock = std::chrono::steady_clock;

// Spins until done() holds or the time is past the deadline; false when it is past.
template <typename Done>
bool spin_until(Done done, Clock::time_point deadline) {
  for (;;) {
    for (int k = 0; k < SPINS_PER_LOOK; ++k) {
      if (done()) return true;
      relax();
    }
    if (Clock::now() >= deadline) return done();
  }
}

}  // namespace

int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

namespace {

// The system's load from /proc/loadavg: the average of runnable tasks over the last minute, and
// the tasks runnable at this moment, the calling thread among them (its fourth field,
// "running/all"). False when it cannot be read.
bool read_load(double& minute, int& running) {
  std::string text;
  if (read_file_content("/proc/loadavg", text) != 0) return false;
  std::istringstream fields(text);
  double five = 0.0;
  double fifteen = 0.0;
  char slash = 0;
  return static_cast<bool>(fields >> minute >> five >> fifteen >> running >> slash) && slash == '/' &&
         minute >= 0.0 && running >= 1;
}

}  // namespace

int idle_processors() {
  const int usable = usable_processors();
  double minute = 0.0;
  int running = 0;
  if (!read_load(minute, running)) return usable;
  // The minute's average lags: it still counts the tasks of a moment ago, this program's own
  // threads among them. When fewer want a processor now, the count of now holds.
  const double load = std::min(minute, static_cast<double>(running - 1));
  const double idle = static_cast<double>(usable) - load;
  return idle < 1.0 ? 1 : idle >= usable ? usable : static_cast<int>(idle);
}

WorkerPool::WorkerPool(int workers) : sleeps_(static_cast<std::size_t>(std::max(workers, 1))) {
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
  job_.fetch_add(std::uint64_t{1} << 32);
  for (std::size_t w = 1; w <= threads_.size(); ++w) wake(sleeps_[w]);
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::wake(Sleep& sleep) {
  // The sleeper says it is asleep before it looks at what it waits for, and that has changed
  // before this look: either it sees the change, or it is seen asleep and its bell rings.
  if (!sleep.asleep.load()) return;
  sleep.bell.fetch_add(1);
  sleep.bell.notify_one();
}

bool WorkerPool::take(int k, std::uint32_t epoch, int worker) {
  PieceState& piece = pieces_[k];
  std::uint32_t seen = piece.claim.load(std::memory_order_relaxed);
  if (seen >= epoch || !piece.claim.compare_exchange_strong(seen, epoch, std::memory_order_acq_rel))
    return false;
  call_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), offset_ + k, worker);
  piece.done.store(epoch);
  wake(caller_);
  return true;
}

void WorkerPool::take_pieces(int worker, std::uint64_t job) {
  const auto epoch = static_cast<std::uint32_t>(job >> 32);
  const auto count = static_cast<int>(job & 0xffffffffU);
  const int step = workers();
  for (int k = worker; k < count; k += step) take(k, epoch, worker);
  for (int k = 0; k < count; ++k) take(k, epoch, worker);
}

bool WorkerPool::ended(std::uint32_t epoch, int count) const {
  // The marks are read all in one pass, so that the reads of the lines other threads wrote
  // overlap; in the order of every thread's marks and sleeps (a thread that ends a piece then
  // looks whether the calling thread sleeps, which says so before it reads the marks again).
  int ends = 0;
  for (int k = 0; k < count; ++k) ends += pieces_[k].done.load() == epoch ? 1 : 0;
  return ends == count;
}

void WorkerPool::dispatch(int pieces, Call call, void* context) {
  // The job's line is written only where it changes (a computation hands out the same pieces
  // job after job): each write takes the line back from the threads that spin on it.
  if (call_.load(std::memory_order_relaxed) != call) call_.store(call, std::memory_order_relaxed);
  if (context_.load(std::memory_order_relaxed) != context) context_.store(context, std::memory_order_relaxed);
  if (offset_ != 0) offset_ = 0;
  for (; offset_ < pieces; offset_ += JOB_PIECES) {
    const int count = std::min(JOB_PIECES, pieces - offset_);
    const std::uint64_t job =
        ((job_.load(std::memory_order_relaxed) >> 32) + 1) << 32 | static_cast<std::uint32_t>(count);
    const auto epoch = static_cast<std::uint32_t>(job >> 32);
    // The calling thread's first piece is its own before the job is known to any other thread, so
    // it starts at once, with no claim to wait for while the others learn of the job.
    pieces_[0].claim.store(epoch, std::memory_order_relaxed);
    job_.store(job);
    // Only the threads that have pieces of their own in the job are woken.
    const int helpers = std::min(count, workers());
    for (int w = 1; w < helpers; ++w) wake(sleeps_[static_cast<std::size_t>(w)]);
    call(context, offset_, 0);
    pieces_[0].done.store(epoch, std::memory_order_release);
    take_pieces(0, job);
    // The last pieces may still run on other threads: a short spin, then sleep until the thread
    // that ends the last one rings.
    while (!spin_until([&] { return ended(epoch, count); }, Clock::now() + SPIN_BOUND)) {
      const std::uint32_t bell = caller_.bell.load();
      caller_.asleep.store(true);
      if (!ended(epoch, count)) caller_.bell.wait(bell);
      caller_.asleep.store(false);
    }
  }
}

void WorkerPool::serve(int worker) {
  // The job the pool was made with: a thread may start only after the first job, or the end.
  std::uint64_t seen = 0;
  Sleep& sleep = sleeps_[static_cast<std::size_t>(worker)];
  // The spin's bound counts from the thread's last piece: a job without a piece of this thread's
  // own is passed over (the threads of the first numbers take it), and jobs that keep coming
  // without work for it do not keep it awake.
  Clock::time_point idle_since = Clock::now();
  for (;;) {
    if (!spin_until([&] { return job_.load(std::memory_order_acquire) != seen; }, idle_since + SPIN_BOUND)) {
      const std::uint32_t bell = sleep.bell.load();
      sleep.asleep.store(true);
      if (job_.load() == seen) sleep.bell.wait(bell);
      sleep.asleep.store(false);
    }
    const std::uint64_t job = job_.load(std::memory_order_acquire);
    if (job == seen) continue;
    seen = job;
    if (stop_.load()) return;
    if (worker < static_cast<int>(job & 0xffffffffU)) {
      take_pieces(worker, job);
      idle_since = Clock::now();
    }
  }
}

}  // namespace kav::platform
