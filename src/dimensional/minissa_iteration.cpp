// MINISSA's iteration for one dimensionality: normalisation, distances, the order of the
// distances and of the tied data, rank images (Guttman-Lingoes) or monotone regression
// (KRUSKAL), the criterion, the CUT block, the best configuration and the stop rules, damping,
// and the three corrections (Guttman's C-matrix, the local form and the city-block form) with
// the sub-steps of the double phase. Also the block monotone regression itself.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dimensional/minissa.h"
#include "kernel/output_line.h"
#include "platform/system.h"

namespace kav {

// Works through the data order one block at a time. Every entry of y in a finished or working
// block holds that block's mean, so a neighbour check needs only the adjacent y. work and result
// must not overlap in [1..count], as both are in use during the fit.
void fit_block_monotone_regression(int count, const double* values, const std::int32_t* order, double* work,
                                   double* result, std::int32_t* counts) {
  if (count <= 0) return;
  double* y = work;  // y[1..count]: the values in order, then their fitted values
  for (int p = 1; p <= count; ++p) y[p] = values[order[p]];
  // The block sums live in result[1..nb] while the fit runs.
  double* sum = result;
  auto fill = [y](int first, int last, double m) {
    for (int q = first; q <= last; ++q) y[q] = m;
  };
  int nb = 0;
  int p = 1;
  while (p <= count) {
    ++nb;
    int first = p;
    int last = p;
    sum[nb] = y[p];
    counts[nb] = 1;
    bool up = false;
    bool down = false;
    while (!(up && down)) {
      if (!up) {
        // Equal neighbours count as out of order and are pooled, which leaves their values
        // unchanged.
        if (last == count || y[last] < y[last + 1]) {
          up = true;
        } else {
          // Entries above the working block belong to no block yet, so the upward step takes them
          // in one at a time. The downward step merges a whole finished block.
          ++last;
          sum[nb] += y[last];
          counts[nb] += 1;
          fill(first, last, sum[nb] * (1.0 / counts[nb]));
          up = false;
          down = false;
        }
      }
      if (!down) {
        if (first == 1 || y[first - 1] < y[first]) {
          down = true;
        } else {
          // The block below becomes the receiver. first must move back by that block's own size
          // before the size of the upper block is added to it.
          --nb;
          first -= counts[nb];
          counts[nb] += counts[nb + 1];
          sum[nb] += sum[nb + 1];
          fill(first, last, sum[nb] * (1.0 / counts[nb]));
          up = false;
          down = false;
        }
      }
    }
    p = last + 1;
  }
  // The sums in result are no longer needed and are overwritten. Values 1, 3, 2 in natural order
  // end as 1, 2.5, 2.5.
  for (int q = 1; q <= count; ++q) result[order[q]] = y[q];
}

// x is the index from its first used position, while its entries stay 1-based item numbers into
// keys. A nonzero init keeps the permutation already there, which must be valid; one that is
// nearly in order needs few moves.
void sort_index_by_distance(int init, int count, const double* keys, std::int32_t* index) {
  if (count <= 0) return;
  std::int32_t* x = index + 1;
  if (init == 0)
    for (int i = 0; i < count; ++i) x[i] = i + 1;
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int j = gap; j < count; ++j) {
      if (!(keys[x[j - gap]] > keys[x[j]])) continue;
      // The first shift needs no test, as the check above has already found this pair out of
      // order. The moving item is written once, when its place is found.
      const std::int32_t moving = x[j];
      int i = j;
      do {
        x[i] = x[i - gap];
        i -= gap;
      } while (i >= gap && keys[x[i - gap]] > keys[moving]);
      x[i] = moving;
    }
  }
}

void assign_rank_images(int count, const double* distances, const std::int32_t* data_order,
                        const std::int32_t* distance_order, double* fitted) {
  // With distances 0.5, 0.2, 0.9 and data order 1, 2, 3 the distance order is 2, 1, 3, and the
  // fitted values become 0.2, 0.5, 0.9. They are a rearrangement of the distances, so their sum of
  // squares is the same.
  for (int r = 1; r <= count; ++r) fitted[data_order[r]] = distances[distance_order[r]];
}

double fit_criterion(int count, const double* distances, const double* fitted, bool local, double& a,
                     double& b) {
  a = 0.0;
  b = 0.0;
  double below = 0.0;
  double above = 0.0;
  for (int k = 1; k <= count; ++k) {
    const double d = distances[k];
    const double t = fitted[k];
    a += d * d;
    b += d * t;
    if (local) {
      // Each pair counts by the ratio of distance to fitted value, so fitted values must not be
      // zero. A single pair with d = 3 and t = 2 gives 0.25 / 6.25 = 0.04.
      const double q = d / t;
      below += (q - 1.0) * (q - 1.0);
      above += (q + 1.0) * (q + 1.0);
    }
  }
  if (local) return above > 0.0 ? below / above : 0.0;
  // An empty fit has a = 0 and reports a perfect criterion instead of dividing by zero.
  return a > 0.0 ? 1.0 - b / a : 0.0;
}

namespace {

// Re-sorts the stretch of each tied block of data_order by increasing distance.
void sort_tied_blocks(MinissaState& s) {
  // A zero size in the first word means that there are no tied blocks.
  if (s.tied_block_table[1] == 0) return;
  for (int w = 1; w + 1 <= s.tie_table_length; w += 2) {
    const int size = s.tied_block_table[static_cast<std::size_t>(w)];
    const int first = s.tied_block_table[static_cast<std::size_t>(w + 1)];
    // The sort works from index + 1, so the pointer is set one position before the block. Init 1
    // keeps the block's own pairs; 0 would replace them by 1..size.
    sort_index_by_distance(1, size, s.distances.data(), s.data_order.data() + (first - 1));
  }
}

void copy_columns(const MinissaConfiguration& from, MinissaConfiguration& to, int n, int p) {
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= p; ++m) to(i, m) = from(i, m);
}

void normalise(MinissaState& s) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= p; ++m) sum += s.working_configuration(i, m) * s.working_configuration(i, m);
  // A configuration with all points at the origin is left as it is, since it has no scale to
  // divide by.
  if (!(sum > 0.0)) return;
  // The squared coordinates then sum to 1, so the fixed tolerance of the distances applies to the
  // same scale in each counted iteration.
  const double factor = 1.0 / std::sqrt(sum);
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= p; ++m) s.working_configuration(i, m) *= factor;
}

void compute_distances(MinissaState& s) {
  const int p = s.current_dim;
  // On one axis the city-block and Euclidean distances are equal, so the Euclidean path serves
  // both.
  const bool cblock = s.cblock_flag != 0 && p > 1;
  const double tolerance = s.tolerance;
  const MinissaConfiguration& x = s.working_configuration;
  for (int r = 1; r <= s.ordered_count; ++r) {
    const int i = s.pair_first[static_cast<std::size_t>(r)];
    const int j = s.pair_second[static_cast<std::size_t>(r)];
    const double d = point_distance(x, i, j, p, cblock);
    // The floor keeps distances positive, because the corrections and the local criterion divide
    // by them or by fitted values made from them.
    s.distances[static_cast<std::size_t>(r)] = d < tolerance ? tolerance : d;
  }
}

// The fitted values of the cut-side pairs become their mean.
void pool_cut_block(MinissaState& s) {
  // Only the CUT modes are negative, and a block of fewer than two pairs is its own mean.
  if (s.monotone_mode >= 0 || s.cut_count < 2) return;
  double sum = 0.0;
  // The block is a run of positions in data_order, not of pair numbers, so each position is
  // translated before the fitted value is read.
  for (int r = s.cut_block_first; r <= s.cut_block_last; ++r)
    sum += s.fitted_values[static_cast<std::size_t>(s.data_order[static_cast<std::size_t>(r)])];
  const double mean = sum / (s.cut_block_last - s.cut_block_first + 1);
  for (int r = s.cut_block_first; r <= s.cut_block_last; ++r)
    s.fitted_values[static_cast<std::size_t>(s.data_order[static_cast<std::size_t>(r)])] = mean;
}

// Work storage of the corrections: the new column and the per-point weights.
struct CorrectionWork {
  std::array<double, static_cast<std::size_t>(MINISSA_POINTS + 1) * (MINISSA_POINTS + 1)> c{};
  Vector1<double, MINISSA_POINTS> column{};
  double& at(int i, int j) {
    return c[static_cast<std::size_t>(i) * (MINISSA_POINTS + 1) + static_cast<std::size_t>(j)];
  }
};
// One shared work area serves all corrections, which therefore must not run at the same time.
CorrectionWork correction;

void correct_euclidean(MinissaState& s) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  // Pairs outside the fit keep this zero, the same entry as a pair whose distance equals its
  // fitted value, so they pull neither point.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) correction.at(i, j) = 0.0;
  for (int r = 1; r <= s.ordered_count; ++r) {
    const int i = s.pair_first[static_cast<std::size_t>(r)];
    const int j = s.pair_second[static_cast<std::size_t>(r)];
    const double c =
        1.0 - s.fitted_values[static_cast<std::size_t>(r)] / s.distances[static_cast<std::size_t>(r)];
    correction.at(i, j) = c;
    correction.at(j, i) = c;
  }
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j)
      if (j != i) sum += correction.at(i, j);
    // Each row sums to n, so after the division by n the new coordinate is a weighted mean with
    // weights summing to 1. If all pairs fit, the row is n on the diagonal and zero elsewhere, and
    // the point stays put.
    correction.at(i, i) = n - sum;
  }
  MinissaConfiguration& x = s.working_configuration;
  for (int m = 1; m <= p; ++m) {
    for (int i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int j = 1; j <= n; ++j) sum += correction.at(i, j) * x(j, m);
      correction.column[static_cast<std::size_t>(i)] = sum / n;
    }
    // The new column is written back only when complete, as every point's sum needs the old
    // coordinates of the others.
    for (int i = 1; i <= n; ++i) x(i, m) = correction.column[static_cast<std::size_t>(i)];
  }
}

// The weighted form of the local and city-block corrections, column by column: new x(i,m) =
// [(1 + sum u) x(i,m) + sum (v - u) x(j,m)] / (1 + sum v) over j other than i, weights(i, j, m,
// u, v) giving the weights of the pair.
template <typename Weights>
void correct_by_weights(MinissaState& s, Weights weights) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  MinissaConfiguration& x = s.working_configuration;
  for (int m = 1; m <= p; ++m) {
    for (int i = 1; i <= n; ++i) {
      // The starting 1 is the point's own share. It keeps the denominator at 1 or more while the
      // weights v are not negative.
      double own = 1.0;
      double others = 0.0;
      double denominator = 1.0;
      for (int j = 1; j <= n; ++j) {
        if (j == i) continue;
        double u = 0.0;
        double v = 0.0;
        weights(i, j, m, u, v);
        own += u;
        others += (v - u) * x(j, m);
        denominator += v;
      }
      correction.column[static_cast<std::size_t>(i)] = (own * x(i, m) + others) / denominator;
    }
    // The city-block weights read the coordinates of this axis while the loop runs, so the old
    // column must stand until all points are done.
    for (int i = 1; i <= n; ++i) x(i, m) = correction.column[static_cast<std::size_t>(i)];
  }
}

// LOCAL: u = 1/d, v = 1/t (a missing pair, which LOCAL never has, would weigh nothing).
void correct_local(MinissaState& s) {
  correct_by_weights(s, [&s](int i, int j, int, double& u, double& v) {
    const int r = s.fit_pair_of(i, j);
    if (r == 0) return;
    // With d = 2 and t = 4 on one axis, points at 2 and 0 give u = 0.5 and v = 0.25. The first
    // moves to 1.5 x 2 / 1.25 = 2.4, away from the other, because the fitted value is larger than
    // the distance.
    u = 1.0 / s.distances[static_cast<std::size_t>(r)];
    v = 1.0 / s.fitted_values[static_cast<std::size_t>(r)];
  });
}

// City-block: u = t/a, v = d/a with a the coordinate difference (at least the tolerance); a
// missing pair weighs 1 and 1, as one that fits.
void correct_city_block(MinissaState& s) {
  const double tolerance = s.tolerance;
  const MinissaConfiguration& x = s.working_configuration;
  correct_by_weights(s, [&s, &x, tolerance](int i, int j, int m, double& u, double& v) {
    const int r = s.fit_pair_of(i, j);
    u = 1.0;
    v = 1.0;
    if (r == 0) return;
    // The floor prevents division by zero when two points share a coordinate on this axis.
    const double a = std::max(std::fabs(x(i, m) - x(j, m)), tolerance);
    u = s.fitted_values[static_cast<std::size_t>(r)] / a;
    v = s.distances[static_cast<std::size_t>(r)] / a;
  });
}

}  // namespace

// CBLOCK takes precedence over LOCAL from two dimensions on. With one dimension the choice falls
// to the other two forms.
void correct_configuration(MinissaState& s) {
  if (s.cblock_flag != 0 && s.current_dim > 1)
    correct_city_block(s);
  else if (s.monotone_mode == 1)
    correct_local(s);
  else
    correct_euclidean(s);
}

namespace {

// The criterion and its sums return together with the coordinates, so they describe the same
// configuration. Distances and fitted values are not saved; a restarted pass computes them again.
void restore_best(MinissaState& s) {
  copy_columns(s.best_configuration, s.working_configuration, s.n_objects, s.current_dim);
  s.criterion = s.best_criterion;
  s.sum_squared_distances = s.best_sum_squared_distances;
  s.sum_distance_products = s.best_sum_distance_products;
  if (s.monotone_mode == 1) s.local_phi = s.best_criterion;
}

}  // namespace

int start_counted_iteration(MinissaState& s) {
  s.substep = 0;
  ++s.iteration_count;
  // The count has already grown, so the line shows the number of iterations completed and the
  // criterion from before this pass. A frequency of 2 writes at counts 1, 3, 5 as iterations 0, 2,
  // 4. The frequency must not be zero unless the run is silent.
  if (s.silent_flag != 0 || (s.iteration_count - 1) % s.display_frequency != 0) return 0;
  return put_int(-15, 6, s.iteration_count - 1, 1, " iteration ") != 0 ||
         put_real(15, 7, static_cast<float>(std::sqrt(s.criterion)), 1, " stress=") != 0;
}

StopDecision judge_counted_iteration(MinissaState& s) {
  const bool kruskal = s.single_phase_flag == 1;
  // An equal criterion also replaces the saved configuration, so the latest of equally good ones
  // is kept.
  if (s.criterion <= s.best_criterion) {
    copy_columns(s.working_configuration, s.best_configuration, s.n_objects, s.current_dim);
    s.best_criterion = s.criterion;
    s.best_sum_squared_distances = s.sum_squared_distances;
    s.best_sum_distance_products = s.sum_distance_products;
  }
  if (s.criterion < s.stress_minimum) {
    if (s.monotone_mode == 1) s.local_phi = s.criterion;
    return StopDecision::Stop;
  }
  // The first five iterations only fill the ring, since the rules below compare with the value of
  // five iterations before.
  if (s.iteration_count < 6) {
    s.criterion_ring[static_cast<std::size_t>(s.iteration_count)] = s.criterion;
    s.ring_sum += s.criterion;
    return StopDecision::Go;
  }
  // The position moves to the oldest entry: starting from 5, iteration 6 looks at slot 1, which
  // holds the criterion of iteration 1.
  s.ring_position = s.ring_position % 5 + 1;
  const double old = s.criterion_ring[static_cast<std::size_t>(s.ring_position)];
  bool restore = false;
  // Monotone regression ends when the criterion is no longer clearly below the mean of the ring.
  // With a ring sum of 0.5 a criterion of 0.0996 gives 0.996 and ends the run.
  if (kruskal && 5.0 * s.criterion / s.ring_sum > 0.995) {
    restore = true;
  } else if (old < s.criterion) {
    ++s.worsening_count;
    restore = true;
  } else if (s.iteration_count >= s.max_iterations) {
    // Setting the count to 2 makes the iteration limit end in the same stop as a second worsening.
    s.worsening_count = 2;
    restore = true;
  }
  if (!restore) {
    s.ring_sum = s.ring_sum - old + s.criterion;
    s.criterion_ring[static_cast<std::size_t>(s.ring_position)] = s.criterion;
    return StopDecision::Go;
  }
  restore_best(s);
  if (s.worsening_count >= 2) return StopDecision::Stop;
  // A first worsening already ends runs of more than 9 points in two or more dimensions. Smaller
  // or one-dimensional runs may go on from the best configuration.
  if (s.worsening_count == 1 && s.n_objects > 9 && s.current_dim != 1) return StopDecision::Stop;
  if (kruskal) return StopDecision::Stop;
  // Nothing was stored in the ring on this path, so the advance is undone and the next pass
  // compares with the same entry again.
  s.ring_position = s.ring_position == 1 ? 5 : s.ring_position - 1;
  return StopDecision::Restart;
}

int run_minissa_iteration(MinissaState& s) {
  const int count = s.ordered_count;
  const bool kruskal = s.single_phase_flag == 1;
  while (true) {
    if (platform::interrupt_pending()) return 1;
    if (start_counted_iteration(s) != 0) return 1;
    normalise(s);
    compute_distances(s);
    if (!kruskal) {
      // The first pass builds the order from 1..count; later passes start from the previous order,
      // which changes little when the distances do.
      sort_index_by_distance(s.distance_order_started, count, s.distances.data(), s.distance_order.data());
      s.distance_order_started = 1;
    }
    // The distances must be current here, and the fit below must see the new order, so that within
    // a tied block larger distances never get smaller fitted values.
    sort_tied_blocks(s);
    if (kruskal) {
      // The upper half of fitted_values is the work area: y[1..count] lies at count + 1 to 2 x
      // count, clear of the result in 1 to count.
      fit_block_monotone_regression(count, s.distances.data(), s.data_order.data(),
                                    s.fitted_values.data() + count, s.fitted_values.data(),
                                    s.block_counts.data());
    } else {
      assign_rank_images(count, s.distances.data(), s.data_order.data(), s.distance_order.data(),
                         s.fitted_values.data());
    }
    s.criterion = fit_criterion(count, s.distances.data(), s.fitted_values.data(), s.monotone_mode == 1,
                                s.sum_squared_distances, s.sum_distance_products);
    // The criterion is taken before this pooling, so the common mean reaches it only through the
    // next configuration.
    pool_cut_block(s);
    const StopDecision decision = judge_counted_iteration(s);
    if (decision == StopDecision::Stop) return 0;
    // The distances and fitted values still belong to the rejected configuration, so no correction
    // is made from them.
    if (decision == StopDecision::Restart) continue;
    if (!kruskal && s.worsening_count == 1) {
      for (int r = 1; r <= count; ++r) {
        double& t = s.fitted_values[static_cast<std::size_t>(s.distance_order[static_cast<std::size_t>(r)])];
        t = 0.5 * (t + s.distances[static_cast<std::size_t>(s.data_order[static_cast<std::size_t>(r)])]);
      }
    }
    correct_configuration(s);
    // After a worsening the double phase also falls back to one correction per iteration.
    if (kruskal || s.worsening_count > 0) continue;
    // The default of 5 gives four more corrections after the first. Each uses fresh distances,
    // while the fitted values stay fixed until the next counted iteration.
    while (++s.substep < s.substeps_per_iteration) {
      compute_distances(s);
      correct_configuration(s);
    }
  }
}

}  // namespace kav
