// Worker threads for one long computation that splits into independent pieces (the criteria of
// the clustering loop): the pieces only read data that stays put while they run and each writes
// its own slots. The program's interpreter keeps its one thread: a pool lives only as long as
// the computation that made it, its threads block every signal (signals reach the interpreter's
// thread as before) and run nothing but the pieces they are given.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kav::platform {

// The processors this process may run on (its affinity mask), at least 1.
int usable_processors();
// Of those, the ones the rest of the machine leaves idle: the usable processors less the
// system's load (runnable tasks other than this one: over the last minute, or now when fewer are
// now), at least 1. Threads beyond them would wait for a processor, and a piece of work whose
// thread waits holds up all the others.
int idle_processors();

class WorkerPool {
 public:
  // workers in all, counting the calling thread (at least 1; 1 makes no thread).
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int workers() const { return static_cast<int>(threads_.size()) + 1; }

  // Runs piece(k, worker) for every k in [0, pieces) and returns when all have ended; worker
  // (0 for the calling thread, 1 .. workers() - 1 for the others) tells which thread runs the
  // piece, for a scratch area of its own. Each thread first takes the pieces k with k %
  // workers() its own number, then any left: a computation that hands out the same pieces job
  // after job finds each one's data in the cache of the thread that last took it; piece 0 of
  // each job of up to 256 pieces is always the calling thread's. A job of fewer pieces than
  // threads is taken by the threads of the first numbers alone: the others are not woken, so a
  // computation that hands out fewer pieces as it goes leaves the threads it no longer needs
  // asleep. The calling thread takes pieces too, so the work gets done even while the other
  // threads wait for a processor. Pieces must not throw.
  template <typename Piece>
  void run(int pieces, Piece& piece) {
    if (pieces <= 0) return;
    if (threads_.empty() || pieces == 1) {
      for (int k = 0; k < pieces; ++k) piece(k, 0);
      return;
    }
    dispatch(
        pieces, [](void* context, int k, int worker) { (*static_cast<Piece*>(context))(k, worker); }, &piece);
  }

 private:
  using Call = void (*)(void*, int, int);
  // Pieces handed out in one job at most; a run of more is handed out in jobs of this many.
  static constexpr int JOB_PIECES = 256;
  void dispatch(int pieces, Call call, void* context);
  void serve(int worker);
  // Takes and runs pieces of the current job (job, as read) until none is left.
  void take_pieces(int worker, std::uint64_t job);
  bool take(int k, std::uint32_t epoch, int worker);
  // Whether every piece of the job of that number and count has ended.
  bool ended(std::uint32_t epoch, int count) const;

  // The job: its number (the epoch) in the high half and its count of pieces in the low half, read
  // in one load. Piece k is taken by setting its claim to the job's number, from a smaller one, so
  // that a thread that comes late to a finished job finds every piece of it taken, and marked done
  // by setting its done to that number. Each piece has a cache line of its own: threads that take
  // and end neighbouring pieces at once do not pass one line between them.
  struct alignas(64) PieceState {
    std::atomic<std::uint32_t> claim{0};
    std::atomic<std::uint32_t> done{0};
  };
  // A thread's sleep: a thread that has waited a short while for work says it is asleep and
  // sleeps on its bell until the bell is rung (by a job it takes part in, or the end). The
  // calling thread has one too, for the last pieces of a job that others still run.
  struct alignas(64) Sleep {
    std::atomic<std::uint32_t> bell{0};
    std::atomic<bool> asleep{false};
  };
  // Rings the bell of one that sleeps.
  static void wake(Sleep& sleep);
  // The job and what its pieces run, in one cache line: a thread that learns of a new job has
  // all it needs to start in the one line it waited for.
  alignas(64) std::atomic<std::uint64_t> job_{0};
  std::atomic<Call> call_{nullptr};
  std::atomic<void*> context_{nullptr};
  int offset_ = 0;  // the number of the job's first piece in the run
  std::atomic<bool> stop_{false};
  PieceState pieces_[JOB_PIECES];
  Sleep caller_;
  std::vector<Sleep> sleeps_;  // by worker (0 unused)
  std::vector<std::thread> threads_;
};

}  // namespace kav::platform
