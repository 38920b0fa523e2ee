// HIERARCHY: agglomerative clustering of the selected cases, the listed variables (VAR_WISE) or
// the points of C1 or C2 by Ward's method and six relatives on squared Euclidean geometry. The
// merge history goes into hierarchy_tree for the TREE pass that follows.
#include "cluster/hierarchy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cluster/cluster_commands.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "platform/large_memory.h"
#include "platform/system.h"
#include "platform/workers.h"
#include "records/case_selection.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;

constexpr std::array<std::string_view, 15> HELP{
    " Hierachical clustering on cases or variables(VAR_WISE)",
    "",
    " HIERARCHY [vlist {VAR_WISE} | C1 | C2] <method> [<tree>]",
    "",
    " <method>::= [WARD] | CENTROID | WITHIN | WWARD | MWARD | CWARD | MEAN",
    "",
    " <tree> most options from the TREE (sub)command can be used on",
    "        the main command line (options for group definition,",
    "        tree display or tree analysis). See ?TREE for details.",
    "",
    " Command is ALLVARS sensitive.",
    "",
    " The TREE (sub)command may be used for further manipulation",
    " of the hierarchical tree (see ?TREE).",
    " >> See also CLUSTER, VHIERARCHY",
};

struct MethodName {
  std::string_view title;
  std::string_view short_name;
};

constexpr std::array<MethodName, 8> METHODS{{
    {"", ""},
    {"Ward's method", "WARD"},
    {"Centroid method", "CENTROID"},
    {"Minimal mean within group deviations", "MEAN"},
    {"minimal within group sum of squares", "WITHIN"},
    {"mean within group deviation(WARD criterion reported)", "MWARD"},
    {"within group sum of squares but WARD reported", "WWARD"},
    {"Centroid but Ward criterion reported", "CWARD"},
}};

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

double HierarchyWork::squared_gap(int a, int b) const {
  const double* x = centroid(a);
  const double* y = centroid(b);
  double sum = 0.0;
  for (int k = 0; k < p; ++k) {
    const double d = x[k] - y[k];
    sum += d * d;
  }
  return sum;
}

double HierarchyWork::criterion(int a, int b) const {
  const double na = size[at(a)];
  const double nb = size[at(b)];
  const double gap = squared_gap(a, b);
  const double increase = na * nb / (na + nb) * gap;
  // The within sum of squares of the union about its centroid.
  const double united = within[at(a)] + within[at(b)] + increase;
  switch (method) {
    case 2:
      return gap;
    case 3:
    case 5:
      return united / (na + nb);
    case 4:
    case 7:
      return united;
    default:
      return increase;
  }
}

double HierarchyWork::merge(int a, int b, double d) {
  const double na = size[at(a)];
  const double nb = size[at(b)];
  const double united = within[at(a)] + within[at(b)] + na * nb / (na + nb) * squared_gap(a, b);
  double coefficient = d;
  if (method == 1 || method == 5 || method == 7) {
    total += united - within[at(a)] - within[at(b)];
    coefficient = total;
  }
  double* x = centroid(a);
  const double* y = centroid(b);
  for (int k = 0; k < p; ++k) x[k] = (na * x[k] + nb * y[k]) / (na + nb);
  within[at(a)] = united;
  size[at(a)] = na + nb;
  return coefficient;
}

void HierarchyWork::load(int objects, int coordinates, int method_code) {
  n = objects;
  p = coordinates;
  method = method_code;
  centroids.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(p) + 1, 0.0);
  size.assign(at(n) + 1, 1.0);
  within.assign(at(n) + 1, 0.0);
  total = 0.0;
}

namespace {

// The coordinates of the active clusters lie in blocks of EIGHT slots: coordinate k of slot s at
// place(p, s) + k * EIGHT, so that the criteria of a run of slots read one stretch of memory.
constexpr std::size_t EIGHT = 8;
inline std::size_t place(std::size_t p, std::size_t s) {
  return s / EIGHT * EIGHT * p + s % EIGHT;
}

// out[t] := the squared gap between the point x (coordinate k at x[k * stride]) and the point in
// slot t, of p coordinates each, for t in [from, to): each sum is taken over the coordinates in
// their order, sixteen slots at a time where the blocks allow. The processor's widest vectors
// that are sure to give the same sums are used.
__attribute__((target_clones("avx2", "default"))) void squared_gaps(const double* coordinates, std::size_t p,
                                                                    const double* x, std::size_t stride,
                                                                    std::size_t from, std::size_t to,
                                                                    double* out) {
  using Quad = double __attribute__((vector_size(32)));
  auto one = [&](std::size_t t) {
    const double* y = coordinates + place(p, t);
    double sum = 0.0;
    for (std::size_t k = 0; k < p; ++k) {
      const double d = y[k * EIGHT] - x[k * stride];
      sum += d * d;
    }
    out[t] = sum;
  };
  std::size_t t = from;
  for (; t < to && t % EIGHT != 0; ++t) one(t);
  for (; t + 2 * EIGHT <= to; t += 2 * EIGHT) {
    Quad s0{}, s1{}, s2{}, s3{};
    const double* block = coordinates + place(p, t);
    const double* next = block + EIGHT * p;
    for (std::size_t k = 0; k < p; ++k) {
      const double xk = x[k * stride];
      const Quad c = {xk, xk, xk, xk};
      Quad d0, d1, d2, d3;
      std::memcpy(&d0, block + k * EIGHT, sizeof d0);
      std::memcpy(&d1, block + k * EIGHT + 4, sizeof d1);
      std::memcpy(&d2, next + k * EIGHT, sizeof d2);
      std::memcpy(&d3, next + k * EIGHT + 4, sizeof d3);
      d0 -= c;
      d1 -= c;
      d2 -= c;
      d3 -= c;
      s0 += d0 * d0;
      s1 += d1 * d1;
      s2 += d2 * d2;
      s3 += d3 * d3;
    }
    std::memcpy(out + t, &s0, sizeof s0);
    std::memcpy(out + t + 4, &s1, sizeof s1);
    std::memcpy(out + t + 8, &s2, sizeof s2);
    std::memcpy(out + t + 12, &s3, sizeof s3);
  }
  for (; t < to; ++t) one(t);
}

// The same for four points at a time, in slots rows[0..3], into out[0..3]: each block of
// coordinates is loaded once for the four. Each sum is that of squared_gaps, term by term.
__attribute__((target_clones("avx2", "default"))) void squared_gaps_4(const double* coordinates,
                                                                      std::size_t p, const std::size_t* rows,
                                                                      std::size_t from, std::size_t to,
                                                                      double* const* out) {
  using Quad = double __attribute__((vector_size(32)));
  const double* x0 = coordinates + place(p, rows[0]);
  const double* x1 = coordinates + place(p, rows[1]);
  const double* x2 = coordinates + place(p, rows[2]);
  const double* x3 = coordinates + place(p, rows[3]);
  std::size_t t = from;
  if (t % EIGHT != 0) {
    const std::size_t head = std::min(to, (t / EIGHT + 1) * EIGHT);
    for (std::size_t r = 0; r < 4; ++r)
      squared_gaps(coordinates, p, coordinates + place(p, rows[r]), EIGHT, t, head, out[r]);
    t = head;
  }
  for (; t + EIGHT <= to; t += EIGHT) {
    Quad s00{}, s01{}, s10{}, s11{}, s20{}, s21{}, s30{}, s31{};
    const double* block = coordinates + place(p, t);
    for (std::size_t k = 0; k < p; ++k) {
      Quad c0, c1;
      std::memcpy(&c0, block + k * EIGHT, sizeof c0);
      std::memcpy(&c1, block + k * EIGHT + 4, sizeof c1);
      const std::size_t at_k = k * EIGHT;
      Quad d0 = c0 - x0[at_k], d1 = c1 - x0[at_k];
      s00 += d0 * d0;
      s01 += d1 * d1;
      d0 = c0 - x1[at_k];
      d1 = c1 - x1[at_k];
      s10 += d0 * d0;
      s11 += d1 * d1;
      d0 = c0 - x2[at_k];
      d1 = c1 - x2[at_k];
      s20 += d0 * d0;
      s21 += d1 * d1;
      d0 = c0 - x3[at_k];
      d1 = c1 - x3[at_k];
      s30 += d0 * d0;
      s31 += d1 * d1;
    }
    std::memcpy(out[0] + t, &s00, sizeof s00);
    std::memcpy(out[0] + t + 4, &s01, sizeof s01);
    std::memcpy(out[1] + t, &s10, sizeof s10);
    std::memcpy(out[1] + t + 4, &s11, sizeof s11);
    std::memcpy(out[2] + t, &s20, sizeof s20);
    std::memcpy(out[2] + t + 4, &s21, sizeof s21);
    std::memcpy(out[3] + t, &s30, sizeof s30);
    std::memcpy(out[3] + t + 4, &s31, sizeof s31);
  }
  if (t < to)
    for (std::size_t r = 0; r < 4; ++r)
      squared_gaps(coordinates, p, coordinates + place(p, rows[r]), EIGHT, t, to, out[r]);
}

// out[t] := the criterion of method (not the centroid method's, which is the squared gap itself)
// of joining a cluster of size nb and within sum of squares wb with the cluster of na[t] and
// wa[t], from their squared gap out[t], for t in [from, to): the operations of
// HierarchyWork::criterion in its order, four criteria at a time.
__attribute__((target_clones("avx2", "default"))) void criteria_from_gaps(int method, double nb, double wb,
                                                                          const double* na, const double* wa,
                                                                          std::size_t from, std::size_t to,
                                                                          double* out) {
  using Quad = double __attribute__((vector_size(32)));
  const Quad b = {nb, nb, nb, nb};
  const Quad w = {wb, wb, wb, wb};
  std::size_t t = from;
  for (; t + 4 <= to; t += 4) {
    Quad a, v, g;
    std::memcpy(&a, na + t, sizeof a);
    std::memcpy(&v, wa + t, sizeof v);
    std::memcpy(&g, out + t, sizeof g);
    const Quad increase = a * b / (a + b) * g;
    const Quad united = v + w + increase;
    const Quad c = method == 3 || method == 5   ? united / (a + b)
                   : method == 4 || method == 7 ? united
                                                : increase;
    std::memcpy(out + t, &c, sizeof c);
  }
  for (; t < to; ++t) {
    const double increase = na[t] * nb / (na[t] + nb) * out[t];
    const double united = wa[t] + wb + increase;
    out[t] = method == 3 || method == 5   ? united / (na[t] + nb)
             : method == 4 || method == 7 ? united
                                          : increase;
  }
}

// The active clusters in their order of scanning, their coordinates in blocks of eight slots, for the
// criteria of one cluster against a run of others at a time. A cluster keeps its slot until the
// gaps left by merged ones are many; then the columns close up in order. Every criterion is
// computed with the same operations in the same order as HierarchyWork::criterion, so that ties
// fall alike.
class ActiveColumns {
 public:
  // The coordinates are not yet in place: fill() puts them there.
  explicit ActiveColumns(const HierarchyWork& w)
      : n_(at(w.n)),
        p_(at(w.p)),
        slots_(n_),
        values_((n_ + EIGHT - 1) / EIGHT * EIGHT * p_),
        coordinates_(std::make_unique_for_overwrite<double[]>(values_)),
        size_(n_),
        within_(n_),
        object_(n_) {
    for (std::size_t q = 0; q < n_; ++q) object_[q] = static_cast<int>(q) + 1;
  }

  // Slots [from, to) take the objects of their number (slot s object s + 1) before the first
  // criteria, in parts on any thread: the threads write the table's new pages side by side.
  void fill(const HierarchyWork& w, std::size_t from, std::size_t to) {
    for (std::size_t s = from; s < to; ++s) set(s, w, static_cast<int>(s) + 1);
  }

  std::size_t slots() const { return slots_; }
  std::size_t coordinates() const { return p_; }
  // The object in slot s, 0 when its cluster has been merged into another.
  int object(std::size_t s) const { return object_[s]; }

  // Slot s takes cluster a of w.
  void set(std::size_t s, const HierarchyWork& w, int a) {
    const double* x = w.centroid(a);
    double* y = coordinates_.get() + place(p_, s);
    for (std::size_t k = 0; k < p_; ++k) y[k * EIGHT] = x[k];
    size_[s] = w.size[at(a)];
    within_[s] = w.within[at(a)];
  }

  void drop(std::size_t s) {
    object_[s] = 0;
    ++dropped_;
  }

  // The slots are closed up when an eighth of them are empty: their coordinates are copied in
  // order into a second table (in parts, each part on any thread), which then takes the first's
  // place. True when the slots are to be closed up now, and then the plan is made: the slots the
  // active clusters take (each in its old order) are closed_slots().
  bool plan_close_up() {
    if (dropped_ * 8 < slots_) return false;
    source_.clear();
    for (std::size_t s = 0; s < slots_; ++s)
      if (object_[s] != 0) source_.push_back(s);
    if (!spare_) spare_ = std::make_unique_for_overwrite<double[]>(values_);
    return true;
  }
  std::size_t closed_slots() const { return source_.size(); }
  // The coordinates of the closed-up slots [from, to) into the second table.
  void close_up_part(std::size_t from, std::size_t to) {
    for (std::size_t t = from; t < to; ++t) {
      double* y = spare_.get() + place(p_, t);
      const double* x = coordinates_.get() + place(p_, source_[t]);
      for (std::size_t k = 0; k < p_; ++k) y[k * EIGHT] = x[k * EIGHT];
    }
  }
  // Ends the closing up once every part is copied.
  void close_up() {
    std::swap(coordinates_, spare_);
    for (std::size_t t = 0; t < source_.size(); ++t) {
      const std::size_t s = source_[t];
      size_[t] = size_[s];
      within_[t] = within_[s];
      object_[t] = object_[s];
    }
    slots_ = source_.size();
    dropped_ = 0;
  }

  // out[t] := the method's criterion of joining the cluster in slot t with the cluster in slot f,
  // for t in [from, to) (empty slots included).
  void criteria(int method, std::size_t f, std::size_t from, std::size_t to, double* out) const {
    squared_gaps(coordinates_.get(), p_, coordinates_.get() + place(p_, f), EIGHT, from, to, out);
    finish(method, size_[f], within_[f], from, to, out);
  }

  // The same of cluster a of w, whose slot may not hold it yet: its coordinates and size are
  // read from w, the same numbers that set() copies.
  void criteria_of(int method, const HierarchyWork& w, int a, std::size_t from, std::size_t to,
                   double* out) const {
    squared_gaps(coordinates_.get(), p_, w.centroid(a), 1, from, to, out);
    finish(method, w.size[at(a)], w.within[at(a)], from, to, out);
  }

  // The same for the clusters in slots rows[0..3] at once, into out[0..3].
  void criteria_4(int method, const std::size_t* rows, std::size_t from, std::size_t to,
                  double* const* out) const {
    squared_gaps_4(coordinates_.get(), p_, rows, from, to, out);
    for (std::size_t r = 0; r < 4; ++r) finish(method, size_[rows[r]], within_[rows[r]], from, to, out[r]);
  }

 private:
  // The criteria from the squared gaps in out, of a cluster of size nb and within sum of squares
  // wb.
  void finish(int method, double nb, double wb, std::size_t from, std::size_t to, double* out) const {
    if (method != 2) criteria_from_gaps(method, nb, wb, size_.data(), within_.data(), from, to, out);
  }

  std::size_t n_;
  std::size_t p_;
  std::size_t slots_;
  std::size_t dropped_ = 0;
  std::size_t values_;                     // of the table of coordinates
  std::unique_ptr<double[]> coordinates_;  // coordinate k of slot s at place(p_, s) + k * EIGHT
  std::unique_ptr<double[]> spare_;        // the second table, for closing up
  std::vector<std::size_t> source_;        // of closing up: the old slot of each new one
  std::vector<double> size_;
  std::vector<double> within_;
  std::vector<int> object_;
};

// Slots of criteria a piece of the start takes: about this many coordinates of differences, a
// few microseconds, so that pieces are many enough to share and few enough to cost little to
// hand out.
constexpr std::size_t PIECE_WORK = 32768;
// A level's criteria are shared among as many threads as have at least this many coordinates of
// differences each: a level is short, and each thread that takes part costs its hand-out, its
// wait for the slowest of the level and its spin through the loop's own work between levels.
// Where the level is smaller than two such shares, the loop's thread takes it alone. Measured on
// 1000 and 3000 objects of 100 coordinates: against 16384, this takes a seventh less processor
// time for at most a tenth more of the loop's own time (on 3000 hardly any); larger shares save
// hardly more processor time and take more time.
constexpr std::size_t LEVEL_THREAD_WORK = 20480;
// The start (the criteria of every pair) takes a thread for each this many coordinates of
// differences: below it a thread costs more to start and wake than it saves.
constexpr std::size_t START_THREAD_WORK = 1 << 20;
// A batch of pieces with less work than this (coordinates of differences) runs on the loop's own
// thread: handing it out would cost more than it saves.
constexpr std::size_t SHARED_BATCH = 2 * LEVEL_THREAD_WORK;
// The criteria of every pair are kept from this many coordinates on.
constexpr int KEEP_COORDINATES = 16;
// With the criteria kept, the loop is bound by the memory of their table more than by its
// threads: on 1000 and 3000 objects of 100 coordinates, 15 threads took at most a fifteenth less
// time than this many, for a tenth more processor time (measured on 15 processors).
constexpr std::size_t KEPT_THREADS = 10;
// Clusters whose nearest earlier neighbours are searched together, four at a time.
constexpr std::size_t GROUP = 4;

// A search for the nearest earlier neighbours of up to four clusters, in increasing slots: the
// four take the criteria against the slots before the last of them together, and each keeps
// those before its own slot.
struct Search {
  std::array<std::size_t, GROUP> rows;
  std::size_t count;
  std::size_t first_piece;
};

// One piece of the start's searches, over the slots [from, to): it keeps the criteria of each
// cluster of its search against the slots before it and finds the earliest slot of the smallest.
struct Piece {
  std::size_t search;  // index of the search
  std::size_t from;
  std::size_t to;
};
constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);

struct Nearest {
  double distance;
  std::size_t slot;
};

// The earliest u in [0, count) of the smallest d[u] + gate[u] below infinity, and that sum (a gate is
// 0 or infinity: an entry whose gate is infinity is never taken; a NaN is never smaller than
// anything); {infinity, count} when none is below infinity. Eight at a time, each lane of the
// vectors keeping the earliest of its smallest: the sums are only compared, so that the order in
// which they are looked at changes nothing.
__attribute__((target_clones("avx2", "default"))) std::pair<double, std::size_t> smallest_open(
    const double* d, const double* gate, std::size_t count) {
  using Quad = double __attribute__((vector_size(32)));
  using Index = long long __attribute__((vector_size(32)));
  constexpr double INF = std::numeric_limits<double>::infinity();
  Quad best0 = {INF, INF, INF, INF};
  Quad best1 = best0;
  Index at0 = {-1, -1, -1, -1};
  Index at1 = at0;
  Index here0 = {0, 1, 2, 3};
  Index here1 = {4, 5, 6, 7};
  const Index step = {8, 8, 8, 8};
  std::size_t u = 0;
  for (; u + 8 <= count; u += 8) {
    Quad v0, v1, g0, g1;
    std::memcpy(&v0, d + u, sizeof v0);
    std::memcpy(&v1, d + u + 4, sizeof v1);
    std::memcpy(&g0, gate + u, sizeof g0);
    std::memcpy(&g1, gate + u + 4, sizeof g1);
    v0 += g0;
    v1 += g1;
    const Index smaller0 = v0 < best0;
    const Index smaller1 = v1 < best1;
    best0 = smaller0 ? v0 : best0;
    best1 = smaller1 ? v1 : best1;
    at0 = smaller0 ? here0 : at0;
    at1 = smaller1 ? here1 : at1;
    here0 += step;
    here1 += step;
  }
  double result = INF;
  std::size_t where = count;
  auto take = [&](double v, long long k) {
    if (k < 0) return;
    const auto at = static_cast<std::size_t>(k);
    if (v < result || (v == result && at < where)) {
      result = v;
      where = at;
    }
  };
  for (int k = 0; k < 4; ++k) {
    take(best0[k], at0[k]);
    take(best1[k], at1[k]);
  }
  for (; u < count; ++u) {
    const double v = d[u] + gate[u];
    if (v < result) {
      result = v;
      where = u;
    }
  }
  return {result, where};
}

// The criteria of every pair of active clusters, by object number: row i holds those of object i
// against objects 1 .. i-1. A criterion depends on its two clusters alone, so an entry stays
// true until one of them is merged; the loop then writes the merged cluster's row and column
// afresh, and an object whose neighbour must be found again reads its row instead of computing
// it. Entries of clusters merged into others are left as they are and skipped. Worth its
// memory only where a criterion takes many coordinates: with few, computing a row again costs
// less than writing each level's column.
class KnownCriteria {
 public:
  KnownCriteria(int n, bool kept)
      : values_(kept ? at(n) * at(n - 1) / 2 : 0), gate_(at(n) + 1, 0.0), kept_(kept) {
    gate_[0] = std::numeric_limits<double>::infinity();
  }

  bool kept() const { return kept_; }
  // The table's memory in pages, which threads take one by one before the table is written.
  std::size_t pages() const { return values_.huge_pages(); }
  void take_page(std::size_t k) { values_.take_huge_page(k); }

  // Row i: the criterion of objects i and u (u < i) at [u - 1].
  double* row(int i) { return values_.data() + at(i - 1) * at(i - 2) / 2; }
  const double* row(int i) const { return values_.data() + at(i - 1) * at(i - 2) / 2; }

  void drop(int i) { gate_[at(i)] = std::numeric_limits<double>::infinity(); }

  // The earliest active object before i of the smallest criterion with i, and the criterion;
  // {infinity, 0} when none is smaller than infinity.
  std::pair<double, int> nearest_earlier(int i) const {
    const double* d = row(i);
    const auto [best, u] = smallest_open(d, gate_.data() + 1, at(i - 1));
    if (!(best < std::numeric_limits<double>::infinity())) return {best, 0};
    return {d[u], static_cast<int>(u) + 1};
  }

 private:
  platform::LargeArray<double> values_;
  std::vector<double> gate_;  // by object: 0, infinity once merged into another
  bool kept_;
};

class MergeLoop {
 public:
  MergeLoop(HierarchyWork& w, int workers)
      : w_(w),
        n_(w.n),
        columns_(w),
        known_(w.n, w.p >= KEEP_COORDINATES),
        pool_(workers),
        neighbour_(at(n_) + 1, 0),
        distance_(at(n_) + 1, std::numeric_limits<double>::infinity()),
        slot_of_(at(n_) + 1),
        criteria_(at(n_)),
        scratch_(std::make_unique_for_overwrite<double[]>(at(pool_.workers()) * GROUP * at(n_))) {
    for (int x = 1; x <= n_; ++x) slot_of_[at(x)] = at(x - 1);
    const std::size_t p = std::max<std::size_t>(1, columns_.coordinates());
    span_ = std::max<std::size_t>(16, (PIECE_WORK / p + 15) / 16 * 16);
  }

  void run();

 private:
  // A choice of the next merge: the cluster in slot, whose neighbour is distance away; slot is
  // NO_SLOT while none is chosen.
  struct Choice {
    double distance = std::numeric_limits<double>::infinity();
    std::size_t slot = NO_SLOT;
  };
  // One piece of a level, over the slots [from, to): the merged cluster's criteria against them,
  // its nearest among those before it, and the choice of the next merge among those before it
  // and among those after it. Each slice has a cache line of its own: the threads write their
  // slices' choices as they go.
  struct alignas(64) Slice {
    std::size_t from;
    std::size_t to;
    Nearest nearest;
    Choice before;
    Choice after;
  };

  // Runs piece(k, worker) for k in [0, pieces): on the pool's threads, or on the loop's own
  // thread when the work (coordinates of differences) is too little to hand out.
  template <typename Run>
  void share(std::size_t pieces, std::size_t work, Run& piece) {
    if (pieces == 1 || work < SHARED_BATCH) {
      for (std::size_t k = 0; k < pieces; ++k) piece(static_cast<int>(k), 0);
    } else {
      pool_.run(static_cast<int>(pieces), piece);
    }
  }
  // Searches for the clusters in slots rows (increasing), grouped by four of near slots.
  void add_searches(const std::vector<std::size_t>& rows);
  void run_searches();
  void search_piece(const Piece& p, int worker, std::array<Nearest, GROUP>& nearest);
  // Settles each search: the nearest earlier neighbour of each of its clusters.
  void settle_searches();
  // The next merge, as the loop over the active clusters in order takes it: the last of those
  // (the first one aside, which has no earlier neighbour) whose distance is not above that of
  // any before it.
  void choose(std::size_t from, std::size_t to, Choice& choice) const;
  static void take(const Choice& part, Choice& choice) {
    if (part.slot != NO_SLOT && part.distance <= choice.distance) choice = part;
  }
  // The slots of a slice of a level of slots in all (also those of a part of closing up).
  std::size_t level_span(std::size_t slots) const;
  // Closes up the slots (columns_.plan_close_up() said so), in parts shared as a level's slices
  // are.
  void close_up();
  // The level after the merge of absorbed_ into merged_ (in slot row_), shared in slices.
  void run_level();
  void level_slice(Slice& slice, int worker);
  // The choice of the next merge when no distance is below infinity or equal to it.
  std::size_t first_choice() const;

  HierarchyWork& w_;
  int n_;
  ActiveColumns columns_;
  KnownCriteria known_;
  platform::WorkerPool pool_;
  std::vector<int> neighbour_;
  std::vector<double> distance_;
  std::vector<std::size_t> slot_of_;
  std::vector<double> criteria_;       // of a level, by slot
  std::unique_ptr<double[]> scratch_;  // of a search piece, four rows by slot for each worker
  std::vector<Search> searches_;
  std::vector<Piece> pieces_;
  std::vector<std::array<Nearest, GROUP>> nearest_;  // per piece
  std::vector<std::size_t> rows_;                    // the slots to search
  std::vector<Slice> slices_;
  std::size_t span_ = 16;
  std::size_t row_ = 0;
  bool set_in_slice_ = false;  // the merged cluster's slot takes it in the level's slice
  int merged_ = 0;
  int absorbed_ = 0;
  Choice next_;
};

void MergeLoop::add_searches(const std::vector<std::size_t>& rows) {
  for (std::size_t r = 0; r < rows.size();) {
    Search search{{}, 0, pieces_.size()};
    // A cluster joins the search when the criteria the others take for it are few.
    while (r < rows.size() && search.count < GROUP &&
           (search.count == 0 || rows[r] - search.rows[0] <= std::max<std::size_t>(64, search.rows[0] / 8)))
      search.rows[search.count++] = rows[r++];
    const std::size_t last = search.rows[search.count - 1];
    for (std::size_t from = 0; from < last; from += span_)
      pieces_.push_back({searches_.size(), from, std::min(last, from + span_)});
    searches_.push_back(search);
  }
}

void MergeLoop::search_piece(const Piece& p, int worker, std::array<Nearest, GROUP>& nearest) {
  const Search& search = searches_[p.search];
  double* out[GROUP];
  for (std::size_t r = 0; r < GROUP; ++r) out[r] = scratch_.get() + (at(worker) * GROUP + r) * at(n_);
  if (search.count == 1) {
    columns_.criteria(w_.method, search.rows[0], p.from, p.to, out[0]);
  } else {
    std::array<std::size_t, GROUP> rows = search.rows;
    for (std::size_t r = search.count; r < GROUP; ++r) rows[r] = rows[0];
    columns_.criteria_4(w_.method, rows.data(), p.from, p.to, out);
  }
  for (std::size_t r = 0; r < search.count; ++r) {
    const double* d = out[r];
    Nearest best{std::numeric_limits<double>::infinity(), search.rows[r]};
    const std::size_t to = std::min(p.to, search.rows[r]);
    if (known_.kept()) {
      double* kept = known_.row(columns_.object(search.rows[r]));
      for (std::size_t t = p.from; t < to; ++t)
        if (const int u = columns_.object(t); u != 0) kept[u - 1] = d[t];
    }
    for (std::size_t t = p.from; t < to; ++t) {
      if (columns_.object(t) != 0 && d[t] < best.distance) best = {d[t], t};
    }
    nearest[r] = best;
  }
}

void MergeLoop::run_searches() {
  nearest_.resize(pieces_.size());
  auto piece = [this](int k, int worker) { search_piece(pieces_[at(k)], worker, nearest_[at(k)]); };
  std::size_t work = 0;
  for (const Piece& p : pieces_) work += (p.to - p.from) * searches_[p.search].count * columns_.coordinates();
  share(pieces_.size(), work, piece);
}

void MergeLoop::settle_searches() {
  for (std::size_t index = 0; index < searches_.size(); ++index) {
    const Search& search = searches_[index];
    for (std::size_t r = 0; r < search.count; ++r) {
      const std::size_t row = search.rows[r];
      Nearest best{std::numeric_limits<double>::infinity(), row};
      for (std::size_t k = search.first_piece; k < pieces_.size() && pieces_[k].search == index; ++k)
        if (nearest_[k][r].distance < best.distance) best = nearest_[k][r];
      const int i = columns_.object(row);
      distance_[at(i)] = best.distance;
      neighbour_[at(i)] = best.slot < row ? columns_.object(best.slot) : 0;
    }
  }
}

void MergeLoop::choose(std::size_t from, std::size_t to, Choice& choice) const {
  for (std::size_t t = std::max<std::size_t>(from, 1); t < to; ++t) {
    const int i = columns_.object(t);
    if (i != 0 && distance_[at(i)] <= choice.distance) choice = {distance_[at(i)], t};
  }
}

std::size_t MergeLoop::first_choice() const {
  std::size_t t = 1;
  while (columns_.object(t) == 0) ++t;
  return t;
}

void MergeLoop::level_slice(Slice& slice, int worker) {
  const std::size_t row = row_;
  // The merged cluster's slot takes it on the thread of the slice that holds the slot, whose
  // cache holds the slot's coordinates; no other slice reads them in this level.
  if (set_in_slice_ && slice.from <= row && row < slice.to) columns_.set(row, w_, merged_);
  columns_.criteria_of(w_.method, w_, merged_, slice.from, slice.to, criteria_.data());
  // Those before the merged cluster: its criteria against them, and its nearest among them.
  Nearest best{std::numeric_limits<double>::infinity(), row};
  const std::size_t before = std::min(slice.to, row);
  if (known_.kept()) {
    double* kept = known_.row(merged_);
    for (std::size_t t = slice.from; t < before; ++t)
      if (columns_.object(t) != 0) kept[columns_.object(t) - 1] = criteria_[t];
  }
  for (std::size_t t = slice.from; t < before; ++t) {
    const double d = criteria_[t];
    if (columns_.object(t) != 0 && d < best.distance) best = {d, t};
  }
  slice.nearest = best;
  choose(slice.from, before, slice.before);
  // Those after it compare it with their neighbour; those whose neighbour it was, or the
  // cluster merged into it, and that it is no longer nearest to find theirs again (among the
  // criteria kept, or computed afresh).
  for (std::size_t t = std::max(slice.from, row + 1); t < slice.to; ++t) {
    const int i = columns_.object(t);
    if (i == 0) continue;
    const double d = criteria_[t];
    if (known_.kept()) known_.row(i)[merged_ - 1] = d;
    if (d <= distance_[at(i)]) {
      neighbour_[at(i)] = merged_;
      distance_[at(i)] = d;
    } else if ((neighbour_[at(i)] == merged_ || neighbour_[at(i)] == absorbed_) && known_.kept()) {
      const auto [nearest, who] = known_.nearest_earlier(i);
      distance_[at(i)] = nearest;
      neighbour_[at(i)] = who;
    } else if (neighbour_[at(i)] == merged_ || neighbour_[at(i)] == absorbed_) {
      double* earlier = scratch_.get() + at(worker) * GROUP * at(n_);
      columns_.criteria(w_.method, t, 0, t, earlier);
      Nearest nearest{std::numeric_limits<double>::infinity(), t};
      for (std::size_t s = 0; s < t; ++s)
        if (columns_.object(s) != 0 && earlier[s] < nearest.distance) nearest = {earlier[s], s};
      distance_[at(i)] = nearest.distance;
      neighbour_[at(i)] = nearest.slot < t ? columns_.object(nearest.slot) : 0;
    }
    if (distance_[at(i)] <= slice.after.distance) slice.after = {distance_[at(i)], t};
  }
}

std::size_t MergeLoop::level_span(std::size_t slots) const {
  const std::size_t work = slots * columns_.coordinates();
  const std::size_t shares = std::clamp<std::size_t>(work / LEVEL_THREAD_WORK, 1, at(pool_.workers()));
  return std::max<std::size_t>(16, ((slots + shares - 1) / shares + 15) / 16 * 16);
}

void MergeLoop::close_up() {
  const std::size_t slots = columns_.closed_slots();
  const std::size_t span = level_span(slots);
  auto piece = [this, span, slots](int k, int) {
    const std::size_t from = at(k) * span;
    columns_.close_up_part(from, std::min(slots, from + span));
  };
  share((slots + span - 1) / span, slots * columns_.coordinates(), piece);
  columns_.close_up();
  for (std::size_t s = 0; s < columns_.slots(); ++s) slot_of_[at(columns_.object(s))] = s;
}

void MergeLoop::run_level() {
  const std::size_t slots = columns_.slots();
  const std::size_t work = slots * columns_.coordinates();
  const std::size_t span = level_span(slots);
  slices_.clear();
  for (std::size_t from = 0; from < slots; from += span)
    slices_.push_back({from, std::min(slots, from + span), {}, {}, {}});
  auto piece = [this](int k, int worker) { level_slice(slices_[at(k)], worker); };
  share(slices_.size(), work, piece);
  Nearest best{std::numeric_limits<double>::infinity(), row_};
  for (const Slice& slice : slices_)
    if (slice.nearest.distance < best.distance) best = slice.nearest;
  distance_[at(merged_)] = best.distance;
  neighbour_[at(merged_)] = best.slot < row_ ? columns_.object(best.slot) : 0;
  next_ = {};
  for (const Slice& slice : slices_) take(slice.before, next_);
  if (row_ != 0) take({distance_[at(merged_)], row_}, next_);
  for (const Slice& slice : slices_) take(slice.after, next_);
}

void MergeLoop::run() {
  HierarchyTree& tree = hierarchy_tree;
  tree.start(n_);
  // The new pages of the tables are had side by side, each thread its own: the criteria table's
  // (written first by the searches, all in one band of rows at a time, they would come one after
  // another) and the coordinates', in the parts that the levels' slices take.
  const std::size_t pages = known_.pages();
  const std::size_t span = level_span(columns_.slots());
  const std::size_t parts = (columns_.slots() + span - 1) / span;
  auto first = [this, pages, span, parts](int k, int) {
    if (at(k) < pages) known_.take_page(at(k));
    if (at(k) < parts) columns_.fill(w_, at(k) * span, std::min(columns_.slots(), at(k) * span + span));
  };
  pool_.run(static_cast<int>(std::max(pages, parts)), first);
  // Every object's criteria against the earlier ones and its nearest earlier neighbour, a band
  // of objects at a time so that a stop asked for (Ctrl-C) is seen within milliseconds.
  const std::size_t band_work = 256 * PIECE_WORK;
  for (std::size_t first = 1; first < at(n_);) {
    if (platform::interrupt_pending()) return;
    rows_.clear();
    std::size_t row = first;
    for (std::size_t work = 0; row < at(n_) && (work < band_work || rows_.size() % GROUP != 0); ++row) {
      rows_.push_back(row);
      work += row * columns_.coordinates();
    }
    searches_.clear();
    pieces_.clear();
    add_searches(rows_);
    run_searches();
    settle_searches();
    first = row;
  }
  next_ = {};
  choose(0, columns_.slots(), next_);
  for (int level = 1; level <= n_ - 1; ++level) {
    // A stop asked for (Ctrl-C) is taken between levels; the caller drops the unfinished tree.
    if (platform::interrupt_pending()) return;
    const std::size_t chosen = next_.slot != NO_SLOT ? next_.slot : first_choice();
    const int who_with = columns_.object(chosen);
    const int who = neighbour_[at(who_with)];
    const double coefficient = w_.merge(who, who_with, distance_[at(who_with)]);
    tree.record(level, who, who_with, coefficient);
    if (level == n_ - 1) break;
    columns_.drop(chosen);
    known_.drop(who_with);
    // The merged cluster's slot takes it here when the slots are closed up now, or when the
    // clusters that look for their neighbour again compute their criteria against every slot;
    // else in its slice of the level.
    const bool sparse = columns_.plan_close_up();
    set_in_slice_ = !sparse && known_.kept();
    if (!set_in_slice_) columns_.set(slot_of_[at(who)], w_, who);
    if (sparse) close_up();
    merged_ = who;
    absorbed_ = who_with;
    row_ = slot_of_[at(who)];
    run_level();
  }
}

}  // namespace

int hierarchy_workers(const HierarchyWork& w) {
  // As many as the larger of the start's criteria and the first levels' pay for, and no more than
  // the memory of the criteria kept lets work.
  const std::size_t start = at(w.n) * at(w.n - 1) / 2 * at(w.p);
  const std::size_t level = at(w.n) * at(w.p);
  const std::size_t most = w.p >= KEEP_COORDINATES ? KEPT_THREADS : 1024;
  const std::size_t wanted = std::min(most, std::max(start / START_THREAD_WORK, level / LEVEL_THREAD_WORK));
  return wanted <= 1 ? 1 : std::min(static_cast<int>(wanted), platform::idle_processors());
}

void agglomerate_hierarchy(HierarchyWork& w, int workers) {
  MergeLoop loop(w, workers > 0 ? workers : hierarchy_workers(w));
  loop.run();
}

namespace {

int report_hierarchy_classification(const HierarchyWork& w, int object_kind) {
  const MethodName& name = METHODS[at(w.method)];
  if (put_text(-OUT, std::string(name.title) + ". ") != 0) return 1;
  int status = 0;
  if (object_kind == 1) {
    status = put_int(-OUT, 1, w.n, 3, "") != 0 || put_text(OUT, " classified.") != 0;
  } else if (object_kind != 0) {
    status = put_int(-OUT, 1, w.n, 1, "") != 0 || put_text(OUT, " objects classified.") != 0;
  } else {
    status = put_int(-OUT, 1, w.p, 3, "") != 0 || put_text(OUT, " analysed.") != 0;
  }
  if (status != 0) return 1;
  set_result_string(fixed(name.short_name, 9) + std::string(name.title));
  return 0;
}

int refuse_few_objects() {
  write_message(83, "At least two objects needed.");
  return 1;
}

// Loads the objects of the WA: cases over the list (kind 0) or the listed variables (kind 1).
int load_wa_objects(HierarchyWork& w, int object_kind, int method) {
  int selected = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, selected, total, 9) != 0) return 1;
  const int nv = current_vlist.count;
  for (int j = 1; j <= nv; ++j) {
    const int v = current_vlist.variables[at(j)];
    for (int i = 1; i <= selected; ++i)
      if (!std::isfinite(work_area.x(v, case_selection.selected_cases[at(i)]))) return refuse_non_finite(v);
  }
  const bool casewise = object_kind == 0;
  const int n = casewise ? selected : nv;
  if (n < 2) return refuse_few_objects();
  w.load(n, casewise ? nv : selected, method);
  for (int j = 1; j <= nv; ++j) {
    const int v = current_vlist.variables[at(j)];
    for (int i = 1; i <= selected; ++i) {
      const double x = work_area.x(v, case_selection.selected_cases[at(i)]);
      if (casewise)
        w.centroid(i)[j - 1] = x;
      else
        w.centroid(j)[i - 1] = x;
    }
  }
  HierarchyTree& tree = hierarchy_tree;
  tree.selected = casewise && selected < total ? 1 : 0;
  for (int o = 1; o <= n; ++o) {
    tree.object_label[at(o)] = casewise ? Text<8>(get_casid(case_selection.selected_cases[at(o)]).view())
                                        : get_var_label(current_vlist.variables[at(o)]);
  }
  return 0;
}

template <int Points>
int load_configuration(HierarchyWork& w, const Configuration<Points>& c, int method, int& object_kind) {
  const int n = c.points;
  const int p = c.dimensions;
  for (int o = 1; o <= n; ++o)
    for (int k = 1; k <= p; ++k)
      if (!std::isfinite(c.at(o, k))) {
        write_message(83, "Configuration holds values that are not finite numbers.");
        return 1;
      }
  if (n < 2) return refuse_few_objects();
  w.load(n, p, method);
  for (int o = 1; o <= n; ++o)
    for (int k = 1; k <= p; ++k) w.centroid(o)[k - 1] = c.at(o, k);
  const bool cases = (c.kind / 100) % 10 == 1;
  if (!cases) object_kind = -object_kind;
  HierarchyTree& tree = hierarchy_tree;
  tree.selected = 0;
  for (int o = 1; o <= n; ++o) {
    tree.object_label[at(o)] = cases               ? Text<8>(config_case_labels[at(o)].view())
                               : o <= MATRIX_ORDER ? matrix_area.row_labels[at(o)]
                                                   : Text<8>();
  }
  return 0;
}

}  // namespace

int cmd_hierarchy(std::int32_t& tree_level_count, std::int32_t& tree_object_kind) {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) write_help_lines(HELP);
    return 1;
  }
  int method = 1;
  if (keyword_given("CENT", 4) == 1) method = 2;
  if (keyword_given("MEAN", 4) == 1) method = 3;
  if (keyword_given("WITH", 4) == 1) method = 4;
  if (keyword_given("WWAR", 4) == 1) method = 6;
  if (keyword_given("MWAR", 4) == 1) method = 5;
  if (keyword_given("CWAR", 4) == 1) method = 7;
  int object_kind = 0;
  if (keyword_given("VAR", 3) == 1)
    object_kind = 1;
  else if (keyword_given("C2", 2) == 1)
    object_kind = 2;
  else if (keyword_given("C1", 2) == 1)
    object_kind = 3;
  HierarchyWork w;
  Text<48> descriptor;
  get_var_label_descriptor(101, descriptor);
  if (object_kind == 2 || object_kind == 3) {
    const bool c2 = object_kind == 2;
    if (!check_wa_content(c2 ? 3 : 2, 1, 0)) return 1;
    const int dims = c2 ? c2_config.dimensions : c1_config.dimensions;
    const std::string title(c2 ? c2_config.title.trimmed() : c1_config.title.trimmed());
    if (put_text(-OUT, "Hierarchical clustering. ") != 0 || put_int(-OUT, 8, dims, 1, "") != 0 ||
        put_text(-OUT, std::string(c2 ? " dimensions from C2:" : " dimensions from C1:") + title) != 0)
      return 1;
    const int status = c2 ? load_configuration(w, c2_config, method, object_kind)
                          : load_configuration(w, c1_config, method, object_kind);
    if (status != 0) return 1;
  } else {
    if (put_text(OUT, "Hierarchical clustering on WA:" + std::string(descriptor.trimmed())) != 0) return 1;
    if (load_wa_objects(w, object_kind, method) != 0) return 1;
  }
  if (report_hierarchy_classification(w, object_kind) != 0) return 1;
  agglomerate_hierarchy(w);
  if (platform::interrupt_pending()) {
    tree_level_count = 0;
    return 1;
  }
  for (int level = 1; level < w.n; ++level) {
    if (!(std::fabs(hierarchy_tree.merge_coefficient[at(level)]) <= std::numeric_limits<float>::max())) {
      write_message(83, "Fusion level beyond the range of numbers: no tree.");
      return 1;
    }
  }
  tree_level_count = w.n - 1;
  tree_object_kind = object_kind;
  return 0;
}

}  // namespace kav
