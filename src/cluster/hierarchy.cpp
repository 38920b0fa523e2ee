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
#include <string>
#include <string_view>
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
#include "platform/system.h"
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

// out[t] := the squared gap between the points at positions f and t of p columns of stride
// numbers each, for t in [from, to): each sum is taken over the coordinates in their order, a
// block of positions at a time. The processor's widest vectors that are sure to give the same
// sums are used.
__attribute__((target_clones("avx2", "default"))) void squared_gaps(const double* coordinates,
                                                                    std::size_t stride, std::size_t p,
                                                                    std::size_t f, std::size_t from,
                                                                    std::size_t to, double* out) {
  using Quad = double __attribute__((vector_size(32)));
  constexpr std::size_t BLOCK = 16;
  const double* x = coordinates + f;
  std::size_t t = from;
  for (; t + BLOCK <= to; t += BLOCK) {
    Quad s0{}, s1{}, s2{}, s3{};
    for (std::size_t k = 0; k < p; ++k) {
      const double* column = coordinates + k * stride + t;
      const double xk = x[k * stride];
      const Quad c = {xk, xk, xk, xk};
      Quad d0, d1, d2, d3;
      std::memcpy(&d0, column, sizeof d0);
      std::memcpy(&d1, column + 4, sizeof d1);
      std::memcpy(&d2, column + 8, sizeof d2);
      std::memcpy(&d3, column + 12, sizeof d3);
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
  for (; t < to; ++t) {
    double sum = 0.0;
    for (std::size_t k = 0; k < p; ++k) {
      const double d = coordinates[k * stride + t] - x[k * stride];
      sum += d * d;
    }
    out[t] = sum;
  }
}

// The active clusters in their order of scanning, each coordinate one contiguous column, for the
// criteria of one cluster against a run of others at a time. Every criterion is computed with
// the same operations in the same order as HierarchyWork::criterion, so that ties fall alike.
class ActiveColumns {
 public:
  explicit ActiveColumns(const HierarchyWork& w)
      : n_(at(w.n)), p_(at(w.p)), coordinates_(n_ * p_), size_(n_), within_(n_) {
    for (std::size_t q = 0; q < n_; ++q) set(q, w, static_cast<int>(q) + 1);
  }

  // Position q (from 0) takes cluster a of w.
  void set(std::size_t q, const HierarchyWork& w, int a) {
    const double* x = w.centroid(a);
    for (std::size_t k = 0; k < p_; ++k) coordinates_[k * n_ + q] = x[k];
    size_[q] = w.size[at(a)];
    within_[q] = w.within[at(a)];
  }

  // Position q of the first m goes; those after it move up one.
  void remove(std::size_t q, std::size_t m) {
    auto close_up = [&](double* column) { std::copy(column + q + 1, column + m, column + q); };
    for (std::size_t k = 0; k < p_; ++k) close_up(coordinates_.data() + k * n_);
    close_up(size_.data());
    close_up(within_.data());
  }

  // out[t] := the method's criterion of joining the cluster at position t with the cluster at
  // position f, for t in [from, to).
  void criteria(int method, std::size_t f, std::size_t from, std::size_t to, double* out) const {
    squared_gaps(coordinates_.data(), n_, p_, f, from, to, out);
    const double nb = size_[f];
    const double wb = within_[f];
    const double* na = size_.data();
    const double* wa = within_.data();
    switch (method) {
      case 2:
        return;
      case 3:
      case 5:
        for (std::size_t t = from; t < to; ++t)
          out[t] = (wa[t] + wb + na[t] * nb / (na[t] + nb) * out[t]) / (na[t] + nb);
        return;
      case 4:
      case 7:
        for (std::size_t t = from; t < to; ++t) out[t] = wa[t] + wb + na[t] * nb / (na[t] + nb) * out[t];
        return;
      default:
        for (std::size_t t = from; t < to; ++t) out[t] = na[t] * nb / (na[t] + nb) * out[t];
        return;
    }
  }

 private:
  std::size_t n_;
  std::size_t p_;
  std::vector<double> coordinates_;  // coordinate k of position q at k * n_ + q
  std::vector<double> size_;
  std::vector<double> within_;
};

}  // namespace

void agglomerate_hierarchy(HierarchyWork& w) {
  const int n = w.n;
  HierarchyTree& tree = hierarchy_tree;
  std::vector<int> active(at(n) + 1);
  std::vector<int> neighbour(at(n) + 1, 0);
  std::vector<double> distance(at(n) + 1, std::numeric_limits<double>::infinity());
  for (int x = 1; x <= n; ++x) active[at(x)] = x;
  tree.start(n);
  ActiveColumns columns(w);
  // The criteria of one cluster against others, by position (from 0).
  std::vector<double> criteria(at(n));
  int m = n;
  for (int i = 2; i <= n; ++i) {
    if (platform::interrupt_pending()) return;
    columns.criteria(w.method, at(i - 1), 0, at(i - 1), criteria.data());
    for (int j = 1; j < i; ++j) {
      const double d = criteria[at(j - 1)];
      if (d < distance[at(i)]) {
        neighbour[at(i)] = j;
        distance[at(i)] = d;
      }
    }
  }
  // The nearest earlier neighbour of the object at position q, from scratch.
  std::vector<double> earlier(at(n));
  auto recompute = [&](int q) {
    const int i = active[at(q)];
    distance[at(i)] = std::numeric_limits<double>::infinity();
    neighbour[at(i)] = 0;
    columns.criteria(w.method, at(q - 1), 0, at(q - 1), earlier.data());
    for (int t = 1; t < q; ++t) {
      const int k = active[at(t)];
      const double d = earlier[at(t - 1)];
      if (d < distance[at(i)]) {
        neighbour[at(i)] = k;
        distance[at(i)] = d;
      }
    }
  };
  for (int level = 1; level <= n - 1; ++level) {
    // A stop asked for (Ctrl-C) is taken between levels; the caller drops the unfinished tree.
    if (platform::interrupt_pending()) return;
    int chosen = 2;
    double smallest = std::numeric_limits<double>::infinity();
    for (int q = 2; q <= m; ++q) {
      const int x = active[at(q)];
      if (distance[at(x)] <= smallest) {
        smallest = distance[at(x)];
        chosen = q;
      }
    }
    const int who_with = active[at(chosen)];
    const int who = neighbour[at(who_with)];
    const double coefficient = w.merge(who, who_with, distance[at(who_with)]);
    tree.record(level, who, who_with, coefficient);
    if (level == n - 1) break;
    for (int q = chosen; q < m; ++q) active[at(q)] = active[at(q + 1)];
    columns.remove(at(chosen - 1), at(m));
    --m;
    // The merged cluster, and the criteria of those after it against it.
    int merged = 1;
    while (active[at(merged)] != who) ++merged;
    columns.set(at(merged - 1), w, who);
    columns.criteria(w.method, at(merged - 1), at(merged), at(m), criteria.data());
    bool after = false;
    for (int q = 1; q <= m; ++q) {
      const int i = active[at(q)];
      if (i == who) {
        recompute(q);
        after = true;
        continue;
      }
      if (!after) continue;
      const double d = criteria[at(q - 1)];
      if (d <= distance[at(i)]) {
        neighbour[at(i)] = who;
        distance[at(i)] = d;
      } else if (neighbour[at(i)] == who || neighbour[at(i)] == who_with) {
        recompute(q);
      }
    }
  }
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
