// MINISSA, the smallest space analysis of the MATRIX into C1: its working state and the routines
// of its phases (set-up, start configuration, iteration, block monotone regression, results and
// elbow diagram). Arrays are used from index 1, as the pair and point numbers count; pairs
// (i, j), i < j, are numbered (1,2), (1,3) ... (1,n), (2,3) ... (n-1,n). Distances, fitted
// values, sums and criteria are kept in double; C1 and the MATRIX hold REAL values.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "records/limits.h"
#include "records/matrix_area.h"

namespace kav {

constexpr int MINISSA_POINTS = 100;                                       // largest n
constexpr int MINISSA_PAIRS = MINISSA_POINTS * (MINISSA_POINTS - 1) / 2;  // 4950
constexpr int MINISSA_COLUMNS = MXFAC + 1;                                // 9
constexpr int TIE_TABLE_WORDS = 3000;                                     // 1500 blocks
constexpr int MINISSA_CONFIG_KIND = 212;

template <typename T, int N>
using Vector1 = std::array<T, static_cast<std::size_t>(N) + 1>;  // used from [1]

// Point i (1..101), axis k (1..9) of a working configuration.
struct MinissaConfiguration {
  std::array<double, static_cast<std::size_t>(MINISSA_POINTS + 1) * MINISSA_COLUMNS> values{};
  double& operator()(int i, int k) {
    return values[static_cast<std::size_t>(i - 1) * MINISSA_COLUMNS + static_cast<std::size_t>(k - 1)];
  }
  double operator()(int i, int k) const {
    return values[static_cast<std::size_t>(i - 1) * MINISSA_COLUMNS + static_cast<std::size_t>(k - 1)];
  }
};

struct MinissaState {
  // Options and modes.
  int similarity_flag = -1;  // 0 dissimilarities, 1 similarities, -1 undecided
  int kruskal_flag = 0;
  int single_phase_flag = 0;  // 1 KRUSKAL: monotone regression, one correction per iteration
  int cblock_flag = 0;
  int monotone_mode = 0;  // 1 LOCAL, -1 CUT, -2 CUT with LARGE, 0 neither
  float cut_value = 0.0f;
  int cut_side = 2;  // 1 coefficients >= cut_value are pooled, 2 those <= it
  int iconf_flag = 0;
  int missing_mode = 0;  // set-up: 1 INLR; from the set-up tail: 1 all pairs, 2 pairs missing
  float missing_code = 0.0f;
  int all_present_flag = 0;
  int elbow_mode = 0;
  int check_flag = 0;
  int keep_dim = 2;
  int start_dim = 0;
  int requested_dim = 0;
  int max_dim = 0;
  int max_iterations = 50;
  int display_frequency = 2;
  float tolerance = 1.0E-6f;
  float stress_minimum = 1.0E-6f;
  int silent_flag = 0;
  int n_objects = 0;

  // Counts.
  int pair_count = 0;
  int missing_count = 0;
  int present_count = 0;
  int ordered_count = 0;  // pairs in the fit
  int rank_limit = 0;
  int tie_table_length = 0;
  int cut_count = 0;
  int cut_block_first = 0;
  int cut_block_last = 0;
  double estimate_threshold = 0.0;

  // Set-up arrays.
  MinissaConfiguration working_configuration;
  Vector1<float, MINISSA_PAIRS> pair_values{};       // coefficients, then their ranks
  Vector1<float, MINISSA_PAIRS> pair_values_copy{};  // the coefficients
  Vector1<std::int32_t, MINISSA_PAIRS> data_order{};
  Vector1<float, MINISSA_PAIRS> present_values{};
  Vector1<std::int32_t, MINISSA_PAIRS> missing_pair{};
  Vector1<std::int32_t, TIE_TABLE_WORDS> tied_block_table{};
  Vector1<float, MINISSA_POINTS> eigenvalues{};
  std::array<float, static_cast<std::size_t>(MATRIX_ORDER) * MATRIX_ORDER> eigenvectors{};
  std::array<float, static_cast<std::size_t>(MATRIX_ORDER) * MATRIX_ORDER> work_matrix{};
  // The two points of fit pair r (1..ordered_count), and the fit pair of points (i, j) (0 for
  // a missing pair), filled by the set-up tail.
  Vector1<std::int16_t, MINISSA_PAIRS> pair_first{};
  Vector1<std::int16_t, MINISSA_PAIRS> pair_second{};
  std::array<std::int16_t, static_cast<std::size_t>(MINISSA_POINTS + 1) * (MINISSA_POINTS + 1)> fit_pair{};

  // Run and iteration.
  int current_dim = 0;
  int iteration_count = 0;
  double criterion = 1.0;
  double best_criterion = 1.0;
  int substep = 0;
  int substeps_per_iteration = 5;
  Vector1<double, MINISSA_PAIRS> distances{};
  Vector1<double, 2 * MINISSA_PAIRS> fitted_values{};
  Vector1<std::int32_t, MINISSA_PAIRS> distance_order{};
  Vector1<std::int32_t, MINISSA_PAIRS> block_counts{};
  int distance_order_started = 0;
  MinissaConfiguration best_configuration;
  double sum_squared_distances = 0.0;
  double sum_distance_products = 0.0;
  double best_sum_squared_distances = 0.0;
  double best_sum_distance_products = 0.0;
  std::array<double, 6> criterion_ring{};  // [1..5]
  int ring_position = 5;
  double ring_sum = 0.0;
  int worsening_count = 0;
  double local_phi = 0.0;

  // Results.
  double secondary_criterion = 0.0;
  double display_scale = 0.0;
  std::array<float, MXFAC + 1> elbow_criteria{};  // [1..8], REAL as the diagram reads them
  std::array<int, MXFAC + 1> elbow_iterations{};

  float& work(int i, int j) {
    return work_matrix[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
  std::int16_t& fit_pair_of(int i, int j) {
    return fit_pair[static_cast<std::size_t>(i) * (MINISSA_POINTS + 1) + static_cast<std::size_t>(j)];
  }
  float& vector(int i, int k) {
    return eigenvectors[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(k - 1)];
  }
};

extern MinissaState minissa_state;

// The distance of points i and j on axes 1..p: city-block (sum of the absolute differences) or
// Euclidean.
inline double point_distance(const MinissaConfiguration& x, int i, int j, int p, bool cblock) {
  double d = 0.0;
  for (int k = 1; k <= p; ++k) {
    const double e = x(i, k) - x(j, k);
    d += cblock ? std::fabs(e) : e * e;
  }
  return cblock ? d : std::sqrt(d);
}

// Set-up (minissa_setup.cpp).

// The tied blocks of values(order(1..count)): runs of exactly equal values of two or more
// positions enter (size, first position) into the tied-block table of s; with ranks set, each
// run's entries of ranks (by item) receive the mean of their ranks. Status 1 after the "<17> More
// than 1500 tied blocks" line at a 1501st block.
int find_tied_blocks(MinissaState& s, int count, const float* values, const std::int32_t* order, float* ranks,
                     bool record);
// Start configuration (minissa_start.cpp).

// The standard start matrix of ranks r (by pair, N pairs) for n points into s.work_matrix:
// 1 - r/N off the diagonal, each row summing to n.
void build_standard_start_matrix(MinissaState& s, int n, const float* ranks);
// The Lingoes-Roskam start matrix of ranks: the double-centred ranks with the sign reversed.
void build_lingoes_roskam_start_matrix(MinissaState& s, int n, const float* ranks);

// The eigen-decomposition of the symmetric n x n matrix (leading dimension lda): eigenvalues in
// decreasing order, orthonormal vectors as columns. Status 1 after its message.
int diagonalize_minissa_matrix(std::span<const float> matrix, int n, int lda, std::span<float> vectors,
                               std::span<float> values);
// The decomposition, then the vectors scaled by the roots of their positive eigenvalues (up to
// the first that is not positive).
int build_minissa_initial_config(std::span<const float> matrix, int n, int lda, std::span<float> vectors,
                                 std::span<float> values);

// Iteration (minissa_iteration.cpp).

// Least-squares monotone regression of values (by item) in the order of order(1..count): the
// fitted values by item into result; work holds y in order, counts the block sizes.
void fit_block_monotone_regression(int count, const double* values, const std::int32_t* order, double* work,
                                   double* result, std::int32_t* counts);
// Shell sort of index(1..count) by ascending keys (by item), gaps count/2, count/4 ... 1, equal
// keys never exchanged; init 0 starts from 1..count.
void sort_index_by_distance(int init, int count, const double* keys, std::int32_t* index);
// Rank images: the pair at position r of data_order receives the r-th smallest distance.
void assign_rank_images(int count, const double* distances, const std::int32_t* data_order,
                        const std::int32_t* distance_order, double* fitted);
// 1 - B/A with A the sum of squared distances and B the sum of distance times fitted value, or
// under local the phi criterion; a and b receive A and B.
double fit_criterion(int count, const double* distances, const double* fitted, bool local, double& a,
                     double& b);
// The correction of the configuration by the distances and fitted values of the pass: the
// city-block form (CBLOCK, two or more dimensions), the local form (LOCAL) or Guttman's C-matrix.
void correct_configuration(MinissaState& s);
// What the stop rules decide after the criterion of a counted iteration.
enum class StopDecision { Go, Stop, Restart };
StopDecision judge_counted_iteration(MinissaState& s);
// The start of a counted iteration: the count grows, and the trace line is written when due.
int start_counted_iteration(MinissaState& s);
// One dimensionality run from its start (trace lines included). Status 1 when the output was
// interrupted.
int run_minissa_iteration(MinissaState& s);

// Results (minissa_results.cpp).

// The centrality list of n points: three entries a line.
int write_centrality_lines(int n, std::span<const double> centrality);
// Line d of the elbow diagram, without trailing blanks.
std::string elbow_line(int d, float criterion, int iterations, int max_iterations);
// The results of one run. next := true when the next dimensionality is to run.
int report_minissa_run(MinissaState& s, bool& next);
// The elbow diagram of the runs 1..p.
int write_elbow_diagram(const MinissaState& s, int p);

}  // namespace kav
