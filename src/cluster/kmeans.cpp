// CLUSTER: K-means clustering of the selected cases or of the listed variables by FORGY, JANCEY,
// CONVERGENCE or MACQUEEN, the initial configuration, the membership list, the explanation
// report, LOADCENTROID and the storage of the partition (also as a sub-command right after a run).
#include "cluster/kmeans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/cluster_commands.h"
#include "cluster/group_summaries.h"
#include "kernel/channels.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/cluster_partition.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// A channel number passed with a minus sign leaves the output line open, so later pieces join it
// until emit_line or a call with the plain number ends it.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT_ONLY = 3;
constexpr int INFO = 7;
// Compared with the previous command's code in cmd_cluster to recognise a storing sub-command
// right after a run.
constexpr int CLUSTER_CODE = 202;
// Upper bound on 2 * coordinates * clusters, tested in problem_size: 100 coordinates allow 180
// clusters, since 2 * 100 * 180 is exactly 36000.
constexpr int PROBLEM_LIMIT = 36000;
// trace_line adds this word to 2, so a casewise run passes 4 and a variablewise run 3, the same 3
// that method_line passes with a count of variables.
constexpr int CASE_WORD = 2;
constexpr int VARIABLE_WORD = 1;

constexpr std::array<std::string_view, 19> HELP{
    " Non hierarchical cluster analysis on observations (default)",
    " or variables (VARIABLEWISE option)",
    "",
    "  CLUSTER [vlist] <method> [VARIABLEWISE] ",
    "           [NCLUSTERS=number]  [<save_classif> {NEW}] [R=metric]",
    "           [INIT=(cas1,..casn)  | SIZES{=(s1,..,sn)} | RANDOM |*",
    "           [MIN=Min_reloc]* [R2] [LOADCENTROID {\"symbols\"}]",
    "",
    " <method>::= [FORGY] | JANCEY | MACQUEEN | CONVERGENCE",
    "",
    " *) option not available for MACQUEEN",
    " Command is ALLVARS sensitive.",
    "",
    " Subcommand: CLUSTER <save_classif>",
    "",
    " <save_classif> | StoreGVAR       Save classification as GVAR",
    "                | StoreTie        as variable tie",
    "                | GVAR[=var#]     as variable",
    "                | TIES[=var#]    as variable",
};

// Indexed by Run::method, whose codes start at 1, so slot 0 is a filler. The order must match the
// codes chosen in analyse, because the name also goes into the stored description.
constexpr std::array<std::string_view, 5> METHOD_NAMES{"", "Forgy", "Jancey", "CONVERG", "McQUEEN"};

// Objects, clusters and variables are numbered from 1 here, and slot 0 of their arrays is left
// unused. Nothing is range checked, so a negative number would turn into a huge index.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// Without an active print file this reports success, so callers can test the result like that of
// another output call.
int print_file_line(std::string_view text) {
  if (session_switches.print_file_active() == 0) return 0;
  return put_text(PRINT_ONLY, text);
}

// The number of clusters from C= (then N=, which wins) on the roads that read both.
int clusters_from_both(int& k) {
  // Stays 0 when neither option is given, which sizes_road and prompt_road take to mean that the
  // number of clusters is left open.
  k = 0;
  if (named_value_given(letter_slot('C')) != 0 &&
      get_int_option(letter_slot('C'), OPTION_REQUIRED, 1, 0, 1, MAX_CLUSTERS, "Clusters=", k) != 0)
    return 1;
  if (named_value_given(letter_slot('N')) != 0 &&
      get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, MAX_CLUSTERS, "Clusters=", k) != 0)
    return 1;
  return 0;
}

// C= when given, else N= with the default 4.
int clusters_c_or_n(int& k) {
  // C= wins here, the reverse of clusters_from_both: with C=3 and N=5 this yields 3, while that
  // one yields 5.
  if (named_value_given(letter_slot('C')) != 0)
    return get_int_option(letter_slot('C'), OPTION_REQUIRED, 1, 0, 1, MAX_CLUSTERS, "Clusters=", k);
  return get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 4, 1, MAX_CLUSTERS, "NClusters=", k);
}

int refuse_more_clusters(int k, int n) {
  // Equality is allowed: n clusters of n objects pass.
  if (k <= n) return 0;
  write_message(83, "More clusters than objects.");
  return 1;
}

std::string casid_of(int c) {
  // init_road passes numbers as the user typed them, so one outside the case range is shown as
  // plain digits instead of being looked up.
  if (c < 1 || c > MCAS) return std::to_string(c);
  return std::string(get_casid(c).trimmed());
}

// Sizes from the prompt, exactly `wanted` of them when that is not 0.
int prompt_sizes(int wanted, std::array<float, MAX_CLUSTERS + 1>& values, int& k) {
  if (put_text(SCREEN, "enter number of members of for each cluster") != 0) return 1;
  k = wanted;
  if (prompt_value_list(values, MAX_CLUSTERS, k, 0, 0, 0) != 0) return 1;
  // An empty answer counts as failure, which gives the user a way out of the retry loop in
  // sizes_road.
  return k == 0 ? 1 : 0;
}

// Reads cluster sizes from SIZES= or from the prompt and repeats until they add up to n. With
// INITIAL_SIZES, s.start holds member counts, not object positions as it does with
// INITIAL_OBJECTS.
int sizes_road(KMeansSetup& s, int n) {
  s.kind = INITIAL_SIZES;
  std::array<float, MAX_CLUSTERS + 1> values{};
  int k = 0;
  int wanted = 0;
  const bool listed = named_value_given(letter_slot('S')) != 0;
  if (listed) {
    if (get_value_list(letter_slot('S'), 2, "Cluster sizes", values, MAX_CLUSTERS, k) != 0) return 1;
  } else {
    if (put_text(SCREEN, "enter number of members of for each cluster") != 0) return 1;
    if (clusters_from_both(wanted) != 0) return 1;
    k = wanted;
    if (prompt_value_list(values, MAX_CLUSTERS, k, 0, 0, 0) != 0) return 1;
    if (k == 0) return 1;
  }
  for (;;) {
    // Summed in 64 bits, so that a list of very large sizes cannot overflow before it is compared
    // with n.
    long long sum = 0;
    bool negative = false;
    for (int j = 1; j <= k; ++j) {
      s.start[at(j)] = truncate_to_int(values[at(j)]);
      negative = negative || s.start[at(j)] < 0;
      sum += s.start[at(j)];
    }
    // start_from_sizes hands out objects 1 to n by these sizes, so a smaller sum would leave
    // objects unassigned and a larger one would read past the data. The sign needs its own test:
    // 12 and -2 also add up to 10. A size of 0 is accepted.
    if (!negative && sum == n) break;
    write_message(70, "total # of members <> # of cases.");
    // A batch run has nobody to correct the sizes, so it stops instead of asking again.
    if (!is_interactive()) return 1;
    // After a SIZES= list the new answer may have another number of clusters; after a prompt the
    // number from C= or N= still holds.
    if (prompt_sizes(listed ? 0 : wanted, values, k) != 0) return 1;
  }
  s.k = k;
  if (session_switches.print_file_active() != 0) {
    if (put_text(-PRINT_ONLY, "Initial congiguration: members in each cluster:") != 0) return 1;
    for (int j = 1; j <= k; ++j)
      if (put_int(-PRINT_ONLY, 1, s.start[at(j)], 1, " ") != 0) return 1;
    if (emit_line(PRINT_ONLY) != 0) return 1;
  }
  return 0;
}

int random_road(KMeansSetup& s, int n, bool casewise, const VariableList& list) {
  if (clusters_c_or_n(s.k) != 0) return 1;
  // Must come before the draw: with more clusters than objects the loop below would run out of
  // untaken positions and not end.
  if (refuse_more_clusters(s.k, n) != 0) return 1;
  for (int i = 1; i <= s.k; ++i) {
    int pick = 0;
    bool taken = true;
    while (taken) {
      // Maps a uniform draw to a position from 1 to n: 0.37 with 20 objects gives floor(7.4) + 1 =
      // 8. The clamp keeps a draw that rounds up to 1.0 from giving n + 1.
      pick = std::clamp(static_cast<int>(std::floor(static_cast<double>(uniform_random()) * n)) + 1, 1, n);
      // Searches the positions drawn so far, start[1] to start[i-1], and draws again on a repeat,
      // so the starting objects are distinct.
      taken = std::find(s.start.begin() + 1, s.start.begin() + i, pick) != s.start.begin() + i;
    }
    s.start[at(i)] = pick;
  }
  if (put_text(-OUT, casewise ? "Random start cases : " : "Random start variables: ") != 0) return 1;
  for (int i = 1; i <= s.k; ++i) {
    // start holds positions among the objects, so the label has to be found through the selection
    // or the variable list.
    const int o = s.start[at(i)];
    const std::string item = casewise ? get_casid(case_selection.selected_cases[at(o)]).shown()
                                      : get_var_label(list.variables[at(o)]).shown();
    if (put_text(-OUT, item + " ") != 0) return 1;
  }
  s.kind = INITIAL_OBJECTS;
  return emit_line(OUT);
}

// INIT= names case or variable numbers, while the run needs positions among its objects. With
// cases 4, 9 and 12 selected, INIT=(9,12) becomes start 2 and 3. A number that is not among the
// objects ends the command.
int init_road(KMeansSetup& s, int n, bool casewise, const VariableList& list) {
  std::array<float, MAX_CLUSTERS + 1> values{};
  if (get_value_list(letter_slot('I'), 2, "initial configuration", values, MAX_CLUSTERS, s.k) != 0) return 1;
  for (int j = 1; j <= s.k; ++j) {
    const int v = truncate_to_int(values[at(j)]);
    int found = 0;
    for (int i = 1; i <= n && found == 0; ++i) {
      const int object = casewise ? case_selection.selected_cases[at(i)] : list.variables[at(i)];
      if (object == v) found = i;
    }
    if (found == 0) {
      write_message(5, (casewise ? casid_of(v) : std::to_string(v)) + " not found");
      return 1;
    }
    s.start[at(j)] = found;
  }
  s.kind = INITIAL_OBJECTS;
  return 0;
}

// Asks for the starting cases by case-id. It is reached for casewise runs only, as
// set_cluster_initial_config turns variablewise runs away before it.
int prompt_road(KMeansSetup& s) {
  s.kind = INITIAL_OBJECTS;
  if (print_file_line(" Initial configuration: ") != 0) return 1;
  int k = 0;
  if (clusters_from_both(k) != 0) return 1;
  if (k == 0) {
    if (put_int(-SCREEN, 1, MAX_CLUSTERS, 1, "Enter up to ") != 0) return 1;
  } else if (put_int(-SCREEN, 1, k, 1, "Enter ") != 0) {
    return 1;
  }
  if (put_text(SCREEN, " case-ids as starting configuration.") != 0) return 1;
  std::array<std::int32_t, MAX_CLUSTERS + 1> cases{};
  int count = 0;
  // A number from C= or N= limits the list to k entries; without one, up to MAX_CLUSTERS are taken
  // and their count becomes k.
  if (prompt_casid_list(0, k != 0 ? 1 : 0, cases, k != 0 ? k : MAX_CLUSTERS, count) != 0) return 1;
  if (count == 0) return 1;
  if (count == 1) {
    write_message(83, "Need at least two case-ids.");
    return 1;
  }
  if (session_switches.print_file_active() != 0) {
    if (put_text(-PRINT_ONLY, "Casids entered:") != 0) return 1;
    for (int j = 1; j <= count; ++j)
      if (put_text(-PRINT_ONLY, get_casid(cases[at(j)]).shown() + " ") != 0) return 1;
    if (emit_line(PRINT_ONLY) != 0) return 1;
  }
  s.k = count;
  // Turns case numbers into positions within the selection, the form in which start_from_objects
  // reads them.
  for (int j = 1; j <= count; ++j) s.start[at(j)] = case_index_in_selection(cases[at(j)]);
  return 0;
}

}  // namespace

// Fills s with the number of clusters and the starting configuration. Mode 0 reads just the number
// and leaves kind at INITIAL_NONE. Otherwise RANDOM is looked at before SIZES, SIZES before INIT,
// and the prompt comes last, so with several given the earliest wins. After a return of 1 the
// contents of s are not to be used.
int set_cluster_initial_config(int mode, int n, bool casewise, const VariableList& list, KMeansSetup& s) {
  s.kind = INITIAL_NONE;
  s.k = 0;
  s.start.fill(0);
  int status = 0;
  if (mode == 0) {
    status = clusters_c_or_n(s.k);
  } else if (keyword_given("RAND", 4) == 1) {
    status = random_road(s, n, casewise, list);
  } else if (keyword_given("SIZ", 3) == 1 || named_value_given(letter_slot('S')) != 0) {
    status = sizes_road(s, n);
  } else if (named_value_given(letter_slot('I')) != 0) {
    status = init_road(s, n, casewise, list);
  } else if (!casewise) {
    // The prompt asks for case-ids, which cannot name variables, so a variablewise run must bring
    // its configuration as an option.
    put_text(SCREEN, ">>> VARIABLEWISE: Specify an initial configuration...");
    write_message(5, " Add an INIT=(), SIZES=() or RANDOM option.");
    status = 1;
  } else {
    status = prompt_road(s);
  }
  // Sizes, INIT= lists and prompted cases meet the k <= n limit here; run_macqueen_kmeans also
  // relies on it, as it takes the first k objects as seeds.
  if (status != 0 || refuse_more_clusters(s.k, n) != 0) return 1;
  work_area.result_ints[1] = s.k;
  return 0;
}

// Sums |x - y| to the power p_exp and takes the r_exp-th root. For differences 3 and 4, exponents
// 2 and 2 give 5, 2 and 1 give the squared distance 25, and 1 and 1 give 7.
double cluster_distance(const float* x, const double* y, int p, int p_exp, int r_exp) {
  double largest = 0.0;
  // High powers can leave the range of double: 4 to the power 1000 overflows. Dividing by the
  // largest difference keeps each term at or below 1, and differences 3 and 4 then give 4. The
  // final multiplication undoes the division exactly only when both exponents are equal, so other
  // pairs are not scaled.
  if (p_exp == r_exp && p_exp > 2) {
    for (int m = 0; m < p; ++m) largest = std::max(largest, std::fabs(static_cast<double>(x[m]) - y[m]));
    if (largest == 0.0) return 0.0;
  }
  const double scale = largest > 0.0 ? largest : 1.0;
  double sum = 0.0;
  for (int m = 0; m < p; ++m) {
    const double d = std::fabs(static_cast<double>(x[m]) - y[m]) / scale;
    switch (p_exp) {
      case 1:
        sum += d;
        break;
      case 2:
        sum += d * d;
        break;
      default:
        sum += std::pow(d, p_exp);
    }
  }
  double root = 0.0;
  if (r_exp == 1) {
    root = sum;
  } else if (r_exp == 2) {
    root = std::sqrt(sum);
  } else if (r_exp == 0) {
    // The exponent 1/0 is taken as its limit: a sum above 1 grows to infinity, 1 stays 1 and a
    // smaller sum falls to 0.
    root = sum > 1.0 ? HUGE_VAL : (sum == 1.0 ? 1.0 : 0.0);
  } else {
    root = std::pow(sum, 1.0 / r_exp);
  }
  return root * scale;
}

namespace {

// State of one run over n objects of p coordinates, where an object is a case or, variablewise, a
// variable. The run functions keep sums, counts and member in step by hand: a change of cluster
// must reach all three before mean_step is called.
struct Run {
  int n = 0;
  int p = 0;
  int k = 0;
  int method = 1;
  int p_exp = 2;
  int r_exp = 2;
  // A pass that moves this many objects or fewer ends the loop; 0 demands a pass without a move.
  int min_reloc = 0;
  int naming = CASE_WORD;
  std::vector<float> data;  // object i coordinate m at (i-1)p + m - 1
  // Cluster j coordinate m at (j-1)p + m - 1, in double: the reflection step of FORGY can carry a
  // centroid past the float range, which the next pass must still measure from.
  std::vector<double> centroids;
  // Undivided coordinate sums laid out like centroids, so that an object can be added or taken out
  // without going through its cluster again.
  std::vector<double> sums;
  std::array<std::int32_t, MAX_CLUSTERS + 1> counts{};
  // Refers to the shared partition itself, so assignments land there while the run is still going.
  // That is why analyse marks the partition invalid first.
  std::array<std::int32_t, MCAS + 1>& member = cluster_partition.membership;
  const float* object(int i) const { return data.data() + static_cast<std::size_t>(i - 1) * p; }
  double* centroid(int j) { return centroids.data() + static_cast<std::size_t>(j - 1) * p; }
  double* sum(int j) { return sums.data() + static_cast<std::size_t>(j - 1) * p; }
  double distance(int i, int j) { return cluster_distance(object(i), centroid(j), p, p_exp, r_exp); }
  // Nearest centroid: the highest number wins ties when `highest`, else the lowest.
  int nearest(int i, bool highest, double& d) {
    // For distances 2, 1, 1 the answer is 3 with highest and 2 without. If every distance is
    // infinite, highest ends on cluster k and the other rule stays on cluster 1.
    d = distance(i, 1);
    int c = 1;
    for (int j = 2; j <= k; ++j) {
      const double e = distance(i, j);
      if (highest ? e <= d : e < d) {
        d = e;
        c = j;
      }
    }
    return c;
  }
  // A sign of -1 takes the object out again. The count is not touched, so the caller must adjust
  // counts itself.
  void add(int j, int i, double sign) {
    double* s = sum(j);
    const float* x = object(i);
    for (int m = 0; m < p; ++m) s[m] += sign * x[m];
  }
  void clear_sums() {
    std::fill(sums.begin(), sums.end(), 0.0);
    counts.fill(0);
  }
  // Centroid j := its cluster's mean; an empty cluster keeps its centroid.
  void mean_step(int j) {
    if (counts[at(j)] == 0) return;
    double* c = centroid(j);
    const double* s = sum(j);
    for (int m = 0; m < p; ++m) c[m] = s[m] / counts[at(j)];
  }
  // Moves the centroid through the mean to the same distance on the other side: new = mean + (mean
  // - old). An old value of 1 with mean 3 gives 5. An empty cluster has no mean and stays put.
  void reflection_step(int j) {
    if (counts[at(j)] == 0) return;
    double* c = centroid(j);
    const double* s = sum(j);
    for (int m = 0; m < p; ++m) c[m] = 2.0 * s[m] / counts[at(j)] - c[m];
  }
  // Deals out the objects in their stored order: sizes 2 and 3 put objects 1 and 2 in cluster 1
  // and objects 3 to 5 in cluster 2. Sums and counts are left filled, and run_convergent_kmeans
  // goes on from them.
  void start_from_sizes(const KMeansSetup& s) {
    clear_sums();
    int i = 0;
    for (int j = 1; j <= k; ++j) {
      for (int t = 0; t < s.start[at(j)]; ++t) {
        ++i;
        member[at(i)] = j;
        add(j, i, 1.0);
      }
      // Has to be set before mean_step, which divides by it and does nothing while it is 0.
      counts[at(j)] = s.start[at(j)];
      mean_step(j);
    }
  }
  void start_from_objects(const KMeansSetup& s) {
    for (int j = 1; j <= k; ++j) std::copy_n(object(s.start[at(j)]), p, centroid(j));
    // No cluster has number 0, so in the first pass of run_kmeans_pass each object counts as
    // moved.
    for (int i = 1; i <= n; ++i) member[at(i)] = 0;
    clear_sums();
  }
};

int trace_line(const Run& r, int moved, int pass, double deviation) {
  return put_int(-INFO, 1, moved, 2 + r.naming, "") != 0 || put_text(-INFO, " moved.") != 0 ||
         put_int(-INFO, 4, pass, 1, " Iteration#") != 0 ||
         put_real(INFO, 8, narrowed_real(deviation), 1, ", summed deviations=") != 0;
}

int stopped_at_cap() {
  return put_text(OUT, ">>> Stopped after 1000 passes.");
}

// Leaves the summed deviation and the pass count in the result slots; run_macqueen_kmeans passes
// -1, as it has no repeated passes to count.
void finish_run(double deviation, int passes) {
  work_area.result_reals[1] = narrowed_real(deviation);
  work_area.result_ints[3] = passes;
}

// Batch form for methods 1 and 2: a pass assigns the objects against fixed centroids, and the
// centroids change only between passes. The order of the objects therefore does not steer an
// assignment within a pass.
int run_kmeans_pass(Run& r, const KMeansSetup& s) {
  if (s.kind == INITIAL_SIZES) {
    r.start_from_sizes(s);
  } else {
    r.start_from_objects(s);
  }
  for (int t = 1;; ++t) {
    if (platform::interrupt_pending()) return 1;
    // Sums and counts are gathered afresh in each pass; what is left from the start or the pass
    // before would be counted twice.
    r.clear_sums();
    int moved = 0;
    double deviation = 0.0;
    for (int i = 1; i <= r.n; ++i) {
      double d = 0.0;
      const int c = r.nearest(i, true, d);
      deviation += d;
      ++r.counts[at(c)];
      if (c != r.member[at(i)]) {
        ++moved;
        r.member[at(i)] = c;
      }
      r.add(c, i, 1.0);
    }
    if (trace_line(r, moved, t, deviation) != 0) return 1;
    const bool stop = moved <= r.min_reloc;
    if (stop || t == MAX_PASSES) {
      // The run ends on true means, also for method 1, which reflects between passes. Under method
      // 2 with no move, the centroids are already the means of this same membership, from the pass
      // before or from start_from_sizes, so the step is skipped.
      if (!(r.method == 2 && moved == 0))
        for (int j = 1; j <= r.k; ++j) r.mean_step(j);
      finish_run(deviation, t);
      // Reaching the cap still counts as success once the notice is printed, so the partition
      // found so far is kept.
      return stop ? 0 : stopped_at_cap();
    }
    for (int j = 1; j <= r.k; ++j) {
      // Method 1 overshoots the mean between passes, while method 2 goes exactly to it.
      if (r.method == 1) {
        r.reflection_step(j);
      } else {
        r.mean_step(j);
      }
    }
  }
}

// Incremental form for method 3: when an object changes cluster, both centroids are updated at
// once, and the next object is measured against the new ones. The result can therefore depend on
// the order of the objects.
int run_convergent_kmeans(Run& r, const KMeansSetup& s) {
  if (s.kind == INITIAL_SIZES) {
    r.start_from_sizes(s);
  } else {
    r.start_from_objects(s);
    // Starting objects give only centroids, so one pass with these held fixed builds the
    // membership, counts and sums that the loop below needs. start_from_objects has just cleared
    // the sums and counts.
    for (int i = 1; i <= r.n; ++i) {
      double d = 0.0;
      const int c = r.nearest(i, false, d);
      r.member[at(i)] = c;
      ++r.counts[at(c)];
      r.add(c, i, 1.0);
    }
    for (int j = 1; j <= r.k; ++j) r.mean_step(j);
  }
  for (int t = 1;; ++t) {
    if (platform::interrupt_pending()) return 1;
    int moved = 0;
    // Each distance is taken against the centroids of that moment, so the sum mixes positions from
    // before and after moves within the pass.
    double deviation = 0.0;
    for (int i = 1; i <= r.n; ++i) {
      double d = 0.0;
      const int c = r.nearest(i, false, d);
      deviation += d;
      const int o = r.member[at(i)];
      if (c == o) continue;
      // Counts and sums of both clusters are corrected before either mean is taken. A cluster of 3
      // with sum 12 that loses the value 6 goes from mean 4 to 6 / 2 = 3. One that loses its last
      // member keeps its centroid.
      --r.counts[at(o)];
      ++r.counts[at(c)];
      r.member[at(i)] = c;
      ++moved;
      r.add(c, i, 1.0);
      r.add(o, i, -1.0);
      r.mean_step(c);
      r.mean_step(o);
    }
    if (trace_line(r, moved, t, deviation) != 0) return 1;
    if (moved <= r.min_reloc || t == MAX_PASSES) {
      finish_run(deviation, t);
      return moved <= r.min_reloc ? 0 : stopped_at_cap();
    }
  }
}

// Runs through the data twice without iterating: the first k objects are the seeds, the others
// join one by one and pull their centroid along, and then all objects are reassigned to the
// centroids reached.
int run_macqueen_kmeans(Run& r) {
  r.clear_sums();
  for (int j = 1; j <= r.k; ++j) {
    std::copy_n(r.object(j), r.p, r.centroid(j));
    r.add(j, j, 1.0);
    r.counts[at(j)] = 1;
  }
  for (int i = r.k + 1; i <= r.n; ++i) {
    double d = 0.0;
    const int c = r.nearest(i, false, d);
    ++r.counts[at(c)];
    r.add(c, i, 1.0);
    // Only the receiving centroid moves, and it does so before the next object is looked at, so
    // the order of the objects matters.
    r.mean_step(c);
  }
  // The second run-through collects all n objects again, seeds included, so the earlier sums and
  // counts have to go.
  r.clear_sums();
  double deviation = 0.0;
  for (int i = 1; i <= r.n; ++i) {
    double d = 0.0;
    const int c = r.nearest(i, false, d);
    r.member[at(i)] = c;
    ++r.counts[at(c)];
    r.add(c, i, 1.0);
    deviation += d;
  }
  if (put_real(OUT, 8, narrowed_real(deviation), 1, "Summed deviations about seed point=") != 0) return 1;
  finish_run(deviation, -1);
  // Done after the deviation is summed: the printed figure is about the seed points, while the
  // centroids left for LOADCENTROID are the means of the final clusters.
  for (int j = 1; j <= r.k; ++j) r.mean_step(j);
  return 0;
}

// Object data, the title line and n, p (checks the variable list).
int print_cluster_title(Run& r, bool casewise, int& total) {
  int selected = 0;
  if (check_analysis_variables(current_vlist, selected, total, 9) != 0) return 1;
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = current_vlist.variables[at(j)];
    for (int i = 1; i <= selected; ++i) {
      const float x = work_area.x(v, case_selection.selected_cases[at(i)]);
      // One infinite or NaN value would spoil distances and means alike, so the data are checked
      // in full before the title is printed or anything is copied.
      if (!std::isfinite(x)) return refuse_non_finite(v);
    }
  }
  if (put_text(-OUT, "Non hierarchical clustering") != 0 ||
      put_text(OUT, casewise ? " (casewise)" : " (variablewise)") != 0)
    return 1;
  const int nv = current_vlist.count;
  // Casewise, cases are the objects and variables the coordinates; variablewise the two change
  // places. The code after this works on n and p without asking which.
  r.n = casewise ? selected : nv;
  r.p = casewise ? nv : selected;
  r.data.assign(static_cast<std::size_t>(r.n) * static_cast<std::size_t>(r.p), 0.0f);
  for (int j = 1; j <= nv; ++j) {
    const int v = current_vlist.variables[at(j)];
    for (int i = 1; i <= selected; ++i) {
      const float x = work_area.x(v, case_selection.selected_cases[at(i)]);
      // Puts an object's coordinates side by side. With 3 variables and 10 cases, case 2 of
      // variable 3 goes to 1 * 3 + 2 = 5 casewise and to 2 * 10 + 1 = 21 variablewise.
      const std::size_t where = casewise ? static_cast<std::size_t>(i - 1) * nv + (j - 1)
                                         : static_cast<std::size_t>(j - 1) * selected + (i - 1);
      r.data[where] = x;
    }
  }
  return 0;
}

int method_line(const Run& r, bool casewise) {
  if (r.method <= 2) {
    if (put_text(-OUT, std::string(METHOD_NAMES[at(r.method)]) + "'s method.") != 0) return 1;
  } else if (put_text(-OUT, r.method == 3 ? "Convergent K-means method. " : "MacQueen's K-means method. ") !=
             0) {
    return 1;
  }
  // The count is the number of variables in both modes: the coordinates casewise, the objects
  // variablewise.
  return put_int(-OUT, 1, casewise ? r.p : r.n, 3, "") != 0 ||
         put_text(OUT, casewise ? " included." : " classified.");
}

int problem_size(const Run& r, bool casewise) {
  // The LL constant makes the product 64-bit, so a large problem cannot overflow int and slip
  // under the limit.
  if (2LL * r.p * r.k <= PROBLEM_LIMIT) return 0;
  write_message(17, "Program limits reached (problem size).");
  const std::string word = casewise ? " variable" : " case";
  put_text(SCREEN, " -->  Reduce number of clusters or number of" + word + "s");
  put_int(SCREEN, 8, PROBLEM_LIMIT, 1, "--> 2*clusters*" + word.substr(1) + "s should not exceed ");
  return 1;
}

// A row of items on one output line that wraps; emitted at the end.
int put_item(std::string_view text) {
  return put_text(-OUT, text);
}

std::string centroid_casid(int j, int k) {
  std::string symbols;
  get_session_name(1, 0, "", symbols, 60);
  // The symbols serve only if there is one for each cluster. With "ABC" cluster 3 is named "C*",
  // otherwise "C03*". The closing asterisk is the character load_centroids sets as centroid
  // marker.
  if (static_cast<int>(symbols.size()) >= k && get_session_flag(2, 0))
    return std::string(1, symbols[at(j - 1)]) + "*";
  return std::string("C") + (j < 10 ? "0" : "") + std::to_string(j) + "*";
}

// Stores the centroids in the shape that fits the mode. Variablewise, a centroid has one value per
// selected case and becomes a new variable, CTROID01 and so on. Casewise, it has one value per
// variable and is appended as a case after the existing ones.
int load_centroids(Run& r, bool casewise, int total) {
  const std::string description(cluster_partition.description.view());
  if (!casewise) {
    std::vector<ResultVariable> results;
    for (int j = 1; j <= r.k; ++j) {
      std::vector<float> values(static_cast<std::size_t>(r.p) + 1, 0.0f);
      std::transform(r.centroid(j), r.centroid(j) + r.p, values.begin() + 1, narrowed_real);
      const std::string label = std::string("CTROID") + (j < 10 ? "0" : "") + std::to_string(j);
      results.push_back(result_variable(0, values, r.p, description, label, 1, 0, 1));
    }
    return store_results(results);
  }
  std::string symbols;
  get_session_name(1, 0, "", symbols, 60);
  if (get_session_flag(2, 0) && static_cast<int>(symbols.size()) < r.k)
    if (put_text(SCREEN, ">>> Not enough symbols in \"s\". Default used") != 0) return 1;
  const std::vector<std::int32_t> vars(current_vlist.variables.begin() + 1,
                                       current_vlist.variables.begin() + 1 + r.p);
  std::vector<float> centres;
  std::vector<std::string> casids;
  for (int j = 1; j <= r.k; ++j) {
    const double* centre = r.centroid(j);
    for (int m = 1; m <= r.p; ++m) centres.push_back(narrowed_real(centre[m - 1]));
    casids.push_back(centroid_casid(j, r.k));
    // The appended centroids join the partition as members of their own clusters: after 50 cases
    // and 3 clusters, objects 51 to 53 get 1 to 3. The partition must be stored after this step to
    // include them. analyse has checked beforehand that there is room.
    ++cluster_partition.object_count;
    cluster_partition.membership[at(cluster_partition.object_count)] = j;
  }
  if (store_appended_cases(vars, total, centres, casids) != 0) return 1;
  for (int m = 1; m <= r.p; ++m) {
    const int v = current_vlist.variables[at(m)];
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(v, descriptor);
    // Marks the descriptor of each clustered variable from position 46 on, and the label is
    // written back unchanged.
    descriptor.put(46, "*+*");
    set_var_label_descriptor(v, label.view(), descriptor.view());
  }
  refresh_wa_summary();
  const int status = put_text(OUT, ">>> Group centroids added to variables.");
  // Plot Inspect shows the cases whose casid ends in "*" as centroids from now on.
  session_settings.centroid_marker = '*';
  return status;
}

int list_cluster_membership(Run& r, bool casewise, int total) {
  // Counting sort by cluster: start[j] is the first place of cluster j in order. Counts 3, 0, 2
  // give 1, 4, 4, 6, so the empty cluster 2 has an empty range. The extra slot holds the end of
  // the last cluster.
  std::array<std::int32_t, MAX_CLUSTERS + 2> start{};
  start[1] = 1;
  for (int j = 1; j <= r.k; ++j) start[at(j + 1)] = start[at(j)] + r.counts[at(j)];
  std::vector<std::int32_t> order(static_cast<std::size_t>(r.n) + 1, 0);
  // A copy is advanced while filling, because start is still needed for the listing. Objects keep
  // their own order within a cluster.
  std::array<std::int32_t, MAX_CLUSTERS + 2> next = start;
  for (int i = 1; i <= r.n; ++i) order[at(next[at(r.member[at(i)])]++)] = i;
  if (put_text(OUT, "Membership list:") != 0) return 0;
  for (int j = 1; j <= r.k; ++j) {
    if (put_int(-OUT, 1, j, 1, "Cluster:") != 0 || put_int(-OUT, 1, r.counts[at(j)], 1, " (") != 0 ||
        put_text(OUT, " members)") != 0)
      return 0;
    for (int t = start[at(j)]; t < start[at(j + 1)]; ++t) {
      const int o = order[at(t)];
      const std::string item = casewise ? get_casid(case_selection.selected_cases[at(o)]).shown()
                                        : get_var_label(current_vlist.variables[at(o)]).shown();
      if (put_item(" " + item) != 0) return 0;
    }
    if (emit_line(OUT) != 0) return 0;
  }
  if (keyword_given("LOA", 3) == 1 && load_centroids(r, casewise, total) != 0) return 1;
  return 0;
}

// Finds for each coordinate the share of the total sum of squares that lies between clusters, then
// averages the shares. Values 1, 2 | 5, 6 have mean 3.5, total 17 and between part 16, so about
// 94.1%. The shares are computed without R2 too, as the averages need them.
int report_cluster_explanation(Run& r, bool casewise) {
  const bool r2 = keyword_given("R2", 2) == 1;
  if (r2 && put_text(OUT, "Explanation ratios") != 0) return 1;
  double total_ratio = 0.0;
  const int n = r.n;
  for (int m = 1; m <= r.p; ++m) {
    double mean = 0.0;
    for (int i = 1; i <= n; ++i) mean += r.object(i)[m - 1];
    mean /= n;
    double tss = 0.0;
    std::array<double, MAX_CLUSTERS + 1> w{};
    for (int i = 1; i <= n; ++i) {
      const double x = r.object(i)[m - 1];
      tss += (x - mean) * (x - mean);
      w[at(r.member[at(i)])] += x;
    }
    double bss = 0.0;
    for (int j = 1; j <= r.k; ++j) {
      // An empty cluster has no mean and adds nothing to the between part.
      if (r.counts[at(j)] == 0) continue;
      const double d = w[at(j)] / r.counts[at(j)] - mean;
      bss += r.counts[at(j)] * d * d;
    }
    // A coordinate that hardly varies has no usable ratio. It enters the average as 0 and still
    // counts among the p coordinates.
    const bool determined = std::fabs(tss) >= numeric_constants.atom;
    const double ratio = determined ? 100.0 * bss / tss : 0.0;
    total_ratio += ratio;
    if (!r2) continue;
    std::string name = casewise ? get_var_label(current_vlist.variables[at(m)]).shown()
                                : get_casid(case_selection.selected_cases[at(m)]).shown();
    std::string item = fixed_columns(" " + name, 10);
    item += determined ? real_field(3, narrowed_real(ratio)) : " cannot be determined (VT is zero)";
    if (put_item(item) != 0) return 1;
  }
  if (r2 && emit_line(OUT) != 0) return 1;
  const double a = total_ratio / r.p;
  // Rescales the average so that the random part maps to 0 and 100 stays 100. With n = 50 and k =
  // 6 the random part is 10, and an average of 55 gives 100 * 45 / 90 = 50. As k <= n, the random
  // part stays below 100 and the divisor above 0.
  const double random_part = 100.0 * (r.k - 1) / n;
  const double e = 100.0 * (a - random_part) / (100.0 - random_part);
  // The reference level for the structure coefficient: n = 50, k = 2 and p = 4 give 7 * (1.5 + 5)
  // = 45.5.
  const double s =
      0.1 * (1500.0 / n + 40.0) * (r.k * (std::sqrt(static_cast<double>(r.p)) + 1.0) / r.p + 20.0 / r.p);
  // A level of exactly 100 would divide by zero, so the coefficient is set to 0 there.
  const double structure = s == 100.0 ? 0.0 : 100.0 * (a - s) / (100.0 - s);
  work_area.result_reals[2] = narrowed_real(a);
  work_area.result_reals[3] = narrowed_real(e);
  work_area.result_reals[4] = narrowed_real(structure);
  auto number = [](double v) { return real_field(4, narrowed_real(v)); };
  return put_text(OUT, "  Average explanation:" + number(a) + "%") != 0 ||
         put_text(OUT, "  Explanation coeff. :" + number(e) + "% (random part." + number(random_part) +
                           "%)") != 0 ||
         put_text(OUT, "  Structure coeff.   :" + number(structure) + "% (random part." + number(s) + "%)") !=
             0;
}

int refuse_gvar_under_selection() {
  write_message(0, "STOREGVAR not available with active SELECTION.");
  return 1;
}

// The var# that TIE= or GVAR= names for the partition, 0 when neither is given.
int partition_target(int& v) {
  v = 0;
  if (named_value_given(letter_slot('T')) != 0)
    return get_int_option(letter_slot('T'), OPTION_REQUIRED, 3, 0, 1, NVAR, "TIE=var#", v);
  if (named_value_given(letter_slot('G')) != 0)
    return get_int_option(letter_slot('G'), OPTION_REQUIRED, 3, 0, 1, NVAR, "GVAR=var#", v);
  return 0;
}

// Everything the run is about to store finds its place, before any of it is stored: the
// centroids (as cases of the clustered variables, or as new variables) and the partition (ties,
// GVAR, or a variable). 0, or 1 after the refusal's message with nothing stored.
int check_cluster_stores(const Run& r, bool casewise, bool save, bool target) {
  const bool centroids = keyword_given("LOA", 3) == 1;
  std::vector<std::int32_t> taken;
  // Counts the new variables to be created. A variablewise LOADCENTROID with 4 clusters plus a
  // GVAR without a number needs 5 free places.
  int needed = 0;
  if (centroids && casewise) {
    // The centroids become cases of every clustered variable.
    for (int m = 1; m <= r.p; ++m)
      if (!check_var_writable(current_vlist.variables[at(m)], 1)) return 1;
  } else if (centroids) {
    needed += r.k;
  }
  if (save && target) {
    int v = 0;
    if (partition_target(v) != 0) return 1;
    if (v == 0) {
      ++needed;
    } else {
      if (!check_var_writable(v, 1)) return 1;
      // A variable named for the partition is passed on to the search for free places, as the
      // partition is going to occupy it.
      taken.push_back(v);
    }
  } else if (save && casewise && centroids && cluster_partition.selected != 0) {
    // store_partition makes the same refusal, but load_centroids runs before it, so with
    // LOADCENTROID the refusal has to come here or the centroid cases would already be stored.
    return refuse_gvar_under_selection();
  } else if (save && !casewise) {
    const std::vector<std::int32_t> vars(current_vlist.variables.begin() + 1,
                                         current_vlist.variables.begin() + 1 + current_vlist.count);
    if (check_ties_writable(vars) != 0) return 1;
  }
  return needed > 0 ? check_free_locations(needed, taken) : 0;
}

// Works from cluster_partition alone, not from a Run, so that a sub-command can store the
// partition after the run's data are gone. Without a target, a casewise partition becomes the GVAR
// and a variablewise one becomes ties.
int store_partition(bool target, bool sub_command) {
  ClusterPartition& part = cluster_partition;
  const std::string description(part.description.view());
  const int n = part.object_count;
  if (!target) {
    if (part.casewise != 0) {
      if (part.selected != 0) return refuse_gvar_under_selection();
      std::vector<std::int32_t> groups(part.membership.begin(), part.membership.begin() + n + 1);
      return store_gvar(groups, n, description);
    }
    // The ties belong to the variables remembered from the run, so a new variable list on the
    // sub-command is refused.
    if (sub_command && global_option_flag(2) != 0) {
      write_message(5, "Do not specify a vlist on subcommand.");
      put_text(SCREEN, ">>> You must re-run the CLUSTER analysis.");
      return 1;
    }
    // Takes the variables recorded with the partition, not the current list. Both vectors start
    // from slot 1, while the groups vector above keeps the unused slot 0.
    const int count = std::min(n, static_cast<int>(part.variable_count));
    const std::vector<std::int32_t> vars(part.variables.begin() + 1, part.variables.begin() + 1 + count);
    const std::vector<std::int32_t> ties(part.membership.begin() + 1, part.membership.begin() + 1 + count);
    if (store_ties(vars, ties, description) != 0) return 1;
    return put_text(OUT, ">>> Ties stored.");
  }
  int v = 0;
  if (partition_target(v) != 0) return 1;
  std::vector<float> values(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) values[at(i)] = static_cast<float>(part.membership[at(i)]);
  if (store_result(v, values, n, description, part.casewise != 0 ? "GVAR" : "TIE", 1, 0, 1) != 0) return 1;
  // Only a partition of cases can serve as a groups variable; a partition of variables is stored
  // without this note.
  if (part.casewise != 0 && note_groups_variable(v) != 0) return 1;
  work_area.result_ints[4] = v;
  return 0;
}

int save_step(bool save, bool target, bool sub_command) {
  if (!save) {
    put_text(SCREEN, cluster_partition.casewise != 0 ? ">>> Type CLUSTER STORE_GVAR now to store GVAR."
                                                     : ">>> Type CLUSTER STORE_TIE now to store ties.");
    return 0;
  }
  if (store_partition(target, sub_command) != 0) return 1;
  // Clears the command's options once the partition is stored; a failed store returns before this.
  reset_command_options();
  return 0;
}

// Runs a fresh analysis in a fixed order: options, data, starting configuration, size checks, the
// run, store checks, listing with centroids, report, saving. Each step relies on those before it,
// and what is stored comes after the store checks.
int analyse(bool save, bool target) {
  ClusterPartition& part = cluster_partition;
  // The run writes straight into the shared membership, so the old partition is lost from here on.
  // Until the new one is complete, a sub-command must not store it.
  part.valid = 0;
  Run r;
  // If several methods are named, JANCEY wins over MACQUEEN and MACQUEEN over CONVERGENCE; method
  // 1 is the default.
  r.method = keyword_given("JAN", 3) == 1   ? 2
             : keyword_given("MAC", 3) == 1 ? 4
             : keyword_given("CON", 3) == 1 ? 3
                                            : 1;
  const bool casewise = keyword_given("VAR", 3) != 1;
  r.naming = casewise ? CASE_WORD : VARIABLE_WORD;
  if (get_int_option(letter_slot('M'), OPTION_DEFAULT, 1, 0, 0, MCAS, "MinReloc=", r.min_reloc) != 0)
    return 1;
  if (named_value_given(letter_slot('R')) != 0) {
    int metric = 0;
    if (get_int_option(letter_slot('R'), OPTION_REQUIRED, 1, 0, 1, 1000, "R=metric", metric) != 0) return 1;
    r.p_exp = r.r_exp = metric;
  } else {
    // The session setting packs both exponents into one number, two digits each: 201 gives power 2
    // and root 1, the squared distance. R= sets both to the same value instead.
    r.p_exp = (session_settings.distance_power % 10000) / 100;
    r.r_exp = session_settings.distance_power % 100;
  }
  int total = 0;
  if (print_cluster_title(r, casewise, total) != 0) return 1;
  if (method_line(r, casewise) != 0) return 1;
  KMeansSetup setup;
  // MACQUEEN seeds itself from the first k objects, so mode 0 asks for the number of clusters
  // only.
  if (set_cluster_initial_config(r.method == 4 ? 0 : 1, r.n, casewise, current_vlist, setup) != 0) return 1;
  r.k = setup.k;
  if (problem_size(r, casewise) != 0) return 1;
  // Centroid cases go after all existing cases, selected or not, so the room is measured from
  // total and not from r.n.
  if (casewise && keyword_given("LOA", 3) == 1 && total + r.k > MCAS) {
    write_message(19, "No room for the centroid cases.");
    return 1;
  }
  part.object_count = r.n;
  part.casewise = casewise ? 1 : 0;
  part.method = r.method;
  part.selected = casewise && r.n < total ? 1 : 0;
  part.variable_count = current_vlist.count;
  part.variables = current_vlist.variables;
  // The zeros matter for a start by sizes: a cluster of size 0 has no mean to take and begins at
  // the origin.
  r.centroids.assign(static_cast<std::size_t>(r.k) * r.p, 0.0f);
  r.sums.assign(static_cast<std::size_t>(r.k) * r.p, 0.0);
  int status = 0;
  if (r.method <= 2) {
    status = run_kmeans_pass(r, setup);
  } else if (r.method == 3) {
    status = run_convergent_kmeans(r, setup);
  } else {
    status = run_macqueen_kmeans(r);
  }
  if (status != 0) return 1;
  Text<48> wa_descriptor;
  get_var_label_descriptor(101, wa_descriptor);
  const std::string description = std::string(casewise ? "CLUST:" : "CLUST(V):") +
                                  std::string(METHOD_NAMES[at(r.method)]) + " of " + wa_descriptor.str();
  part.description = description;
  // Set before the store checks, so that after a refused store the finished partition can still be
  // saved by a sub-command.
  part.valid = 1;
  // A refused store stops the command before anything is stored.
  if (check_cluster_stores(r, casewise, save, target) != 0) return 1;
  if (list_cluster_membership(r, casewise, total) != 0) return 1;
  if (report_cluster_explanation(r, casewise) != 0) return 1;
  work_area.result_ints[2] = r.method;
  set_result_string(part.description.trimmed());
  return save_step(save, target, false);
}

}  // namespace

int cmd_cluster(int previous_code) {
  if (session_switches.help_request() != 0) {
    if (show_command_help() != 0) return 1;
    write_help_lines(HELP);
    return 1;
  }
  const bool target = keyword_given("GVA", 3) == 1 || keyword_given("TIE", 3) == 1 ||
                      keyword_given("TAB", 3) == 1 || named_value_given(letter_slot('G')) != 0 ||
                      named_value_given(letter_slot('T')) != 0;
  const bool save = keyword_given("STO", 3) == 1 || target;
  // Reuses the last partition only if CLUSTER was the previous command, storing is asked for and a
  // complete partition exists. NEW forces a new analysis in that situation.
  if (previous_code == CLUSTER_CODE && save && keyword_given("NEW", 3) != 1 && cluster_partition.valid != 0)
    return save_step(save, target, true);
  return analyse(save, target);
}

}  // namespace kav
