// VHIERARCHY: agglomerative clustering of the objects of MATRIX by single, complete, average
// and between-group linkage, the centroid and median methods, Ward's method and the flexible
// method, on dissimilarities or similarities. The merge history goes into hierarchy_tree.
#include "cluster/vhierarchy.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/cluster_commands.h"
#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"

namespace kav {
namespace {

// The command copies the matrix into a ProximityRun, picks a method number from the keywords and
// hands the run to the merge loop, which overwrites that copy in place. The loop caches the
// nearest lower-numbered neighbour of each active object, so a merge step scans these distances
// instead of the whole matrix. The merged group keeps the lower number j, while i leaves the
// active list before update rewrites the proximities to j. Multiplying by sign lets similarities
// use the same test as dissimilarities. The flexible coefficients must be set before the loop
// starts.
constexpr int OUT = 1;
constexpr double LIMIT = 1.0E10;

struct MethodName {
  std::string_view short_name;
  std::string_view title;
};

constexpr std::array<MethodName, 9> METHODS{{
    {"", ""},
    {"Centroid", " Centroid method- be aware of reversal"},
    {"Complink", "Complete linkage"},
    {"AveLink", "Average linkage within the new group"},
    {"SingLink", "Single Linkage"},
    {"LinkMG", "Average linkage between merged group"},
    {"Median", "Median method of GOWER, be aware of reversal"},
    {"WARD", "Ward's method"},
    {"Flexible", "Flexible method (Lance and Williams)"},
}};

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The merge loop's state over one run.
struct Loop {
  ProximityRun& r;
  int m = 0;
  // Object numbers at positions 1..m, kept ascending. The other vectors are indexed by object
  // number, and element 0 of each is unused.
  std::vector<int> active;
  std::vector<int> neighbour;
  std::vector<double> distance;
  // Object counts, kept up for methods 1, 3, 5 and 7; the others leave them at 1.
  std::vector<double> size;
  // Sum of the pair proximities inside each group, kept up for method 3.
  std::vector<double> within;
  double ward_total = 0.0;
  double start = 0.0;  // the start value of every search: farther than any proximity

  explicit Loop(ProximityRun& run) : r(run) {}

  double& w(int x, int y) { return r.at(x, y); }
  // What is compared and recorded for the pair (x, y).
  double value(int x, int y) {
    // For methods 3 and 5 the matrix holds sums over object pairs, not averages: groups of 2 and 3
    // objects with a sum of 30 compare at 30 / 6 = 5.
    if (r.method == 5) return w(x, y) / (size[at(x)] * size[at(y)]);
    if (r.method == 3) {
      // Groups of 2 and 1 objects give t = 3 and 3 pairs, two between the groups and one within.
      // The wide integer keeps t * (t - 1) from overflowing an int.
      const long long t = static_cast<long long>(size[at(x)] + size[at(y)]);
      const long long pairs = t * (t - 1) / 2;
      return (within[at(y)] + within[at(x)] + w(x, y)) / static_cast<double>(pairs);
    }
    return w(x, y);
  }
  // With sign -1, 0.9 is nearer than 0.7 because -(0.9 - 0.7) is negative. Equal values and NaN
  // give false.
  bool nearer(double v, double than) const { return r.sign * (v - than) < 0.0; }
  int position_of(int x) const {
    for (int p = 1; p <= m; ++p)
      if (active[at(p)] == x) return p;
    return 0;
  }
  // The nearest earlier neighbour of the object at position p; equal values keep the first.
  void rescan(int p) {
    const int g = active[at(p)];
    distance[at(g)] = start;
    neighbour[at(g)] = active[1];
    for (int t = 1; t < p; ++t) {
      const int x = active[at(t)];
      const double v = value(g, x);
      if (nearer(v, distance[at(g)])) {
        neighbour[at(g)] = x;
        distance[at(g)] = v;
      }
    }
  }

  // Single linkage can only bring the merged group nearer, so the cached neighbours are patched
  // here without a rescan.
  void update_single(int i, int j) {
    for (int t = 1; t <= m; ++t) {
      const int k = active[at(t)];
      if (k == j) continue;
      if (r.sign * w(k, i) < r.sign * w(k, j)) {
        w(k, j) = w(j, k) = w(k, i);
        if (k < j) {
          if (r.sign * (w(k, j) - distance[at(j)]) <= 0.0) {
            neighbour[at(j)] = k;
            distance[at(j)] = w(k, j);
          }
        } else if (k < i && nearer(w(k, j), distance[at(k)])) {
          neighbour[at(k)] = j;
          distance[at(k)] = w(k, j);
        }
      }
      // Object i is gone, so links to it move to j; w(k, j) now equals the old distance, being the
      // nearer of the two.
      if (k > i && neighbour[at(k)] == i) {
        neighbour[at(k)] = j;
        distance[at(k)] = w(k, j);
      }
    }
  }

  void update(int i, int j) {
    if (r.method == 4) {
      update_single(i, j);
      return;
    }
    const double wij = w(i, j);
    const double ni = size[at(i)];
    const double nj = size[at(j)];
    if (r.method == 3) within[at(j)] = within[at(i)] + within[at(j)] + wij;
    // Must precede the rescans below, where value() divides by the new sizes.
    if (r.method == 3 || r.method == 5) size[at(j)] = ni + nj;
    for (int t = 1; t <= m; ++t) {
      const int k = active[at(t)];
      if (k == j) continue;
      const double ki = w(k, i);
      const double kj = w(k, j);
      double v = kj;
      switch (r.method) {
        case 1:
          // Two single objects merged at 4, with k at 4 from both, give 2 + 2 - 1 = 3, which is
          // below the level just recorded: the reversal the title warns of.
          v = ni / (ni + nj) * ki + nj / (ni + nj) * kj - ni / (ni + nj) * (nj / (ni + nj)) * wij;
          break;
        case 2:
          if (r.sign * ki > r.sign * kj) v = ki;
          break;
        case 3:
        case 5:
          v = ki + kj;
          break;
        case 6:
          // The similarity form is the dissimilarity form applied to 1 - s and turned back, hence
          // the term 0.25 * (1.0 - wij).
          v = r.sign > 0 ? 0.5 * (kj + ki) - 0.25 * wij : 0.5 * (kj + ki) + 0.25 * (1.0 - wij);
          break;
        case 7: {
          const double nk = size[at(k)];
          v = ((nk + ni) * ki + (nk + nj) * kj - nk * wij) / (nk + ni + nj);
          break;
        }
        default:
          v = r.flexible[0] * ki + r.flexible[1] * kj + r.flexible[2] * wij +
              r.flexible[3] * std::fabs(kj - ki);
          break;
      }
      w(k, j) = w(j, k) = v;
    }
    if (r.method == 1 || r.method == 7) size[at(j)] = ni + nj;
    const int q = position_of(j);
    if (q > 1) rescan(q);
    for (int p = q + 1; p <= m; ++p) {
      const int g = active[at(p)];
      // A neighbour that took part in the merge may now be farther away, so another object can be
      // nearest. Objects before j need no check, as their neighbours have lower numbers than j.
      if (neighbour[at(g)] == i || neighbour[at(g)] == j) {
        rescan(p);
        continue;
      }
      // Only the proximity to the merged group changed: it may have come nearer.
      const double v = value(g, j);
      // On a tie the lower number wins, as in rescan, which keeps the first of equal values.
      if (nearer(v, distance[at(g)]) || (v == distance[at(g)] && j < neighbour[at(g)])) {
        neighbour[at(g)] = j;
        distance[at(g)] = v;
      }
    }
  }
};

}  // namespace

void ProximityRun::load(int order, int method_code, double proximity_sign) {
  n = order;
  method = method_code;
  sign = proximity_sign;
  proximity.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
}

int agglomerate_proximities(ProximityRun& run) {
  const int n = run.n;
  Loop l(run);
  l.start = run.sign * std::numeric_limits<double>::infinity();
  l.m = n;
  l.active.assign(at(n) + 1, 0);
  l.neighbour.assign(at(n) + 1, 1);
  l.distance.assign(at(n) + 1, l.start);
  l.size.assign(at(n) + 1, 1.0);
  l.within.assign(at(n) + 1, 0.0);
  HierarchyTree& tree = hierarchy_tree;
  tree.start(n);
  for (int x = 1; x <= n; ++x) l.active[at(x)] = x;
  for (int x = 2; x <= n; ++x) {
    for (int y = 1; y < x; ++y) {
      // Raw proximities serve here since value() of two single objects is w itself for every
      // method. Of equal values the last y wins.
      if (run.sign * (l.w(x, y) - l.distance[at(x)]) <= 0.0) {
        l.neighbour[at(x)] = y;
        l.distance[at(x)] = l.w(x, y);
      }
    }
  }
  for (int k = 1; k <= n - 1; ++k) {
    double c = l.start;
    int chosen = 2;
    for (int p = 2; p <= l.m; ++p) {
      const int x = l.active[at(p)];
      if (run.sign * (l.distance[at(x)] - c) <= 0.0) {
        c = l.distance[at(x)];
        chosen = p;
      }
    }
    const int i = l.active[at(chosen)];
    const int j = l.neighbour[at(i)];
    c = l.distance[at(i)];
    if (run.method == 7) {
      // Ward levels accumulate: merges at 4 and then 10 are recorded as 2 and 2 + 5 = 7.
      c = 0.5 * c + l.ward_total;
      l.ward_total = c;
    }
    // The negated test makes NaN fail as well as infinity; finite values too large for a float are
    // refused too.
    if (!(std::fabs(c) <= std::numeric_limits<float>::max())) return 1;
    tree.record(k, j, i, c);
    if (k == n - 1) break;
    // Closing the gap keeps the list ascending, and doing it before update keeps i out of the
    // loops there, though its matrix entries are still read.
    for (int p = chosen; p < l.m; ++p) l.active[at(p)] = l.active[at(p + 1)];
    --l.m;
    l.update(i, j);
  }
  return 0;
}

namespace {

int report_cluster_method(int method) {
  const MethodName& name = METHODS[at(method)];
  if (put_text(OUT, name.title) != 0) return 1;
  set_result_string(fixed(name.short_name, 9) + std::string(name.title));
  return 0;
}

int flexible_start(ProximityRun& run) {
  if (run.sign < 0) {
    write_message(83, "Incorrect method with correlation coefficients");
    return 1;
  }
  if (report_cluster_method(8) != 0) return 1;
  std::array<float, 5> values{};
  int count = 0;
  std::array<double, 4>& f = run.flexible;
  if (keyword_given("FREE", 4) != 1) {
    if (get_value_list(letter_slot('P'), 1, "Specify PAR=beta", values, 1, count) != 0) return 1;
    const double beta = values[1];
    if (beta >= 1.0) {
      write_message(83, "BETA should be less than 1.0");
      return 1;
    }
    // The alphas and beta add up to 1: beta = -0.25 gives 0.625, 0.625, -0.25 and gamma 0.
    f = {(1.0 - beta) * 0.5, (1.0 - beta) * 0.5, beta, 0.0};
  } else {
    if (get_value_list(letter_slot('P'), 4, "Specify: alpha1,alpha2,beta,gamma", values, 4, count) != 0)
      return 1;
    f = {values[1], values[2], values[3], values[4]};
    // Coefficients summing to less than 1 can put a merged group below the level just reached. The
    // warning does not stop the run, but a failure to print it does.
    if (f[3] == 0.0 && f[1] + f[0] + f[2] < 1.0 && put_text(OUT, ">>> Beware of reversal") != 0) return 1;
  }
  return put_real(-OUT, 3, static_cast<float>(f[0]), 1, "Parameters: alpha1=") != 0 ||
         put_real(-OUT, 3, static_cast<float>(f[1]), 1, " alpha2=") != 0 ||
         put_real(-OUT, 3, static_cast<float>(f[2]), 1, " beta=") != 0 ||
         put_real(OUT, 3, static_cast<float>(f[3]), 1, " gamma=") != 0;
}

}  // namespace

int cmd_vhierarchy(int proximity_sign, std::int32_t& tree_object_kind) {
  const bool casewise = keyword_given("CAS", 3) == 1;
  Text<48> descriptor;
  get_var_label_descriptor(101, descriptor);
  if (put_text(-OUT, "Hierarchical clustering of") != 0 || item_text(-OUT, casewise ? 2 : 1, 1) != 0 ||
      put_text(OUT, ". WA:" + std::string(descriptor.trimmed()) + " ") != 0)
    return 1;
  const int n = matrix_area.stored_order();
  if (put_text(-OUT, "MATRIX:" + std::string(matrix_area.title.trimmed()) + "; contains ") != 0 ||
      put_int(-OUT, 1, n, 3, "") != 0 || emit_line(OUT) != 0)
    return 1;
  int method = 4;
  // Each later keyword overrides the earlier ones, so COMP with WARD runs method 7; with none of
  // them, single linkage stays.
  if (keyword_given("COMP", 4) == 1) method = 2;
  if (keyword_given("AVER", 4) == 1) method = 3;
  if (keyword_given("CENT", 4) == 1) method = 1;
  if (keyword_given("LINK", 4) == 1) method = 5;
  if (keyword_given("MEDI", 4) == 1) method = 6;
  if (keyword_given("WARD", 4) == 1) method = 7;
  if (keyword_given("FLEX", 4) == 1) method = 8;
  if (n < 2) {
    write_message(83, "At least two objects needed.");
    return 1;
  }
  ProximityRun run;
  run.load(n, method, proximity_sign < 0 ? -1.0 : 1.0);
  for (int x = 1; x <= n; ++x) {
    for (int y = 1; y <= n; ++y) {
      const double v = matrix_area.at(x, y);
      // The diagonal is exempt since the merge loop never reads it. The negated test also refuses
      // NaN.
      if (x != y && !(std::fabs(v) < LIMIT)) {
        write_message(83, "MATRIX values must be finite and within -1.0E10 to 1.0E10.");
        return 1;
      }
      // Both halves are copied because update reads w(k, i) with k on either side of i.
      run.at(x, y) = v;
    }
  }
  HierarchyTree& tree = hierarchy_tree;
  for (int x = 1; x <= n; ++x) tree.object_label[at(x)] = matrix_area.row_labels[at(x)];
  // Cases clustered under a selection are not WA cases 1..n: NCUT may not store them as GVAR.
  tree.selected =
      casewise && (case_selection.selection_in_force != 0 || case_selection.missval_active != 0) ? 1 : 0;
  if (method == 8 ? flexible_start(run) != 0 : report_cluster_method(method) != 0) return 1;
  if (agglomerate_proximities(run) != 0) {
    write_message(83, "Fusion level beyond the range of numbers: no tree.");
    return 1;
  }
  // Set on success only; a failed run leaves the caller's value.
  tree_object_kind = casewise ? 0 : 1;
  return 0;
}

}  // namespace kav
