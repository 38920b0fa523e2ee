// MINISSA (code 223): the smallest space analysis of the MATRIX into C1. This file holds the
// command's flow, its options, checks and heading, the two set-up branches (the standard one and
// the missing-data one of INLR) with the coefficient order, the tied blocks and the start
// configuration, the dimensionality estimate of CHECK, the common set-up tail and the start of
// each dimensionality run. Reads option_table, matrix_area and c2_config; the results phase
// writes c1_config, the MATRIX (RDIST) and the result variables $0..$2, $5..$7.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "dimensional/minissa.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

// One object serves every call of the command, so its fields keep their values from the previous
// call. Whatever a later phase reads must first be set by read_options or a set-up step.
MinissaState minissa_state;

namespace {

constexpr std::array<std::string_view, 7> MINISSA_HELP{
    " MINISSA: smallest space analysis",
    " MINISSA [NDIM=dim | ELBOW {KEEP=dim} | CHECK]",
    "      [SIMILAR | DISSIMIAR] [KRUSKAL] [SILENT |{DISP=freq}",
    "      [LOCAL] [CBLOCK] [SHEPARD] [RDIST] [MAXIT=mxit]",
    "      [ICONF] [INLR] [TOL=min] [CUT=val {LARGE}] [STRMIN=val",
    " Requires MATRIX, produces CONFIGUR, RDIST option replaces old MATRIX ",
    " ICONF takes initial configuration from C2",
};

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr float MISSING_CODE = -999999.0f;

int too_few_pairs() {
  write_message(83, "Number of variables too small");
  return 1;
}

// Phase 1: help aside, the options, checks and heading lines. Status 1 stops the command.
int read_options(MinissaState& s) {
  const int order = matrix_area.order;
  if (order > MATRIX_ORDER) {
    write_message(17, "MATRIX is too big");
    return 1;
  }
  define_number_format(2, "(F8.5)", 8);
  // This becomes the default of the TOL option further down; ELBOW replaces it by the coarser
  // 1.0E-4 before that option is read.
  s.tolerance = 1.0E-6f;
  if (get_real_option(letter_slot('S'), OPTION_DEFAULT, 1, 1.0E-6f, 1.0E-6f, 0.8f,
                      "Stress=", s.stress_minimum) != 0)
    return 1;
  s.silent_flag = keyword_given("SILE", 4);
  s.iconf_flag = keyword_given("ICON", 4);
  const bool elbow = keyword_given("ELBO", 4) == 1;
  s.kruskal_flag = keyword_given("KRUS", 4);
  s.monotone_mode = keyword_given("LOCA", 4) == 1 ? 1 : 0;
  s.cblock_flag = keyword_given("CBLO", 4);
  s.check_flag = 0;
  s.elbow_mode = 0;
  s.keep_dim = 2;
  if (order <= 0) {
    write_message(43, "No MATRIX stored");
    return 1;
  }
  const int n = order;
  s.n_objects = n;
  // -1 stands for an unknown type. It is refused only after the option words have been read, since
  // SIMILAR or DISSIMILAR can still settle it.
  s.similarity_flag = matrix_area.type == 'D' ? 0 : matrix_area.type == 'S' ? 1 : -1;
  const int top_dim = std::min(n - 2, MXFAC);
  if (s.iconf_flag == 0 && !elbow) {
    if (keyword_given("CHEC", 4) == 1) {
      // 0 marks the dimensionality as unknown. estimate_dimensionality replaces it, while
      // requested_dim keeps the 0 and so leads the report to the lower bound.
      s.start_dim = 0;
      s.max_dim = top_dim;
      s.silent_flag = 1;
      s.check_flag = 1;
    } else {
      int ndim = 0;
      if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, top_dim,
                         "Number of dimensions (NFAC) :", ndim) != 0)
        return 1;
      s.start_dim = ndim;
      s.max_dim = ndim;
    }
  }
  if (keyword_given("DISS", 4) == 1) s.similarity_flag = 0;
  // Read second, so it wins when both words are given.
  if (keyword_given("SIMI", 4) == 1) s.similarity_flag = 1;
  if (elbow) {
    s.elbow_mode = 1;
    s.start_dim = 1;
    s.max_dim = top_dim;
    s.tolerance = 1.0E-4f;
    if (named_value_given(letter_slot('K')) != 0 &&
        check_int_range(s.keep_dim, named_value(letter_slot('K')), 1, n - 2, "keep") != 0)
      return 1;
  }
  if (put_text(OUT, "MINISSA Smallest Space Analysis (Guttman-Lingoes)") != 0 ||
      put_int(APPEND, 1, n, 1, " ") != 0 || put_text(APPEND, " elements in MATRIX ") != 0 ||
      put_text(OUT, matrix_area.title_and_type().shown()) != 0)
    return 1;
  if (named_value_given(letter_slot('C')) != 0) {
    s.cut_value = named_value(letter_slot('C'));
    // A cut takes the place of LOCAL. The mode also tells setup_tail which end of the order holds
    // the pooled block.
    s.monotone_mode = keyword_given("LARG", 4) == 1 ? -2 : -1;
  }
  if (s.iconf_flag != 0) {
    if (c2_config.points <= 0) {
      write_message(43, "No C2 stored.");
      return 1;
    }
    if (c2_config.points != n || c2_config.dimensions < 1 || c2_config.dimensions > MXFAC) {
      write_message(86, "C2/MATRIX length do not conform");
      return 1;
    }
    if (put_text(APPEND, "Initial configuration in C2 is ") != 0 ||
        put_text(OUT, c2_config.title.shown()) != 0)
      return 1;
    // The columns of C2 fix the dimensionality, so ELBOW is turned off again and a single run is
    // made.
    s.start_dim = c2_config.dimensions;
    s.max_dim = c2_config.dimensions;
    s.elbow_mode = 0;
    double spread = 0.0;
    for (int d = 1; d <= s.max_dim; ++d) {
      double sum = 0.0;
      for (int i = 1; i <= n; ++i) sum += c2_config.at(i, d);
      const double mean = sum * (1.0 / n);
      for (int i = 1; i <= n; ++i) {
        s.working_configuration(i, d) = c2_config.at(i, d) - mean;
        spread += s.working_configuration(i, d) * s.working_configuration(i, d);
      }
    }
    // The negated test refuses a NaN as well as a spread of 0, which arises when all points
    // coincide; isfinite refuses an overflowed sum.
    if (!(spread > 0.0) || !std::isfinite(spread)) {
      write_message(83, "Initial configuration has no spread.");
      return 1;
    }
  }
  if (s.similarity_flag == -1) {
    write_message(96, "MATRIX type unknown, specify SIMI or DISSimilar");
    return 1;
  }
  // The iteration limit has to be settled before DISP is read, because it is the upper limit of
  // that option.
  s.max_iterations = 50;
  if (named_value_given(letter_slot('M')) != 0 &&
      check_int_range(s.max_iterations, named_value(letter_slot('M')), 6, 900, "mxit") != 0)
    return 1;
  s.display_frequency = 2;
  if (named_value_given(letter_slot('D')) != 0 &&
      check_int_range(s.display_frequency, named_value(letter_slot('D')), 1, s.max_iterations, "disp") != 0)
    return 1;
  s.missing_mode = 0;
  s.missing_code = 0.0f;
  if (keyword_given("INLR", 4) == 1) {
    if (put_text(OUT, "Lingoes-Roskam initial configuration") != 0) return 1;
    s.missing_mode = 1;
    s.missing_code = MISSING_CODE;
  }
  if (get_real_option(letter_slot('T'), OPTION_DEFAULT, 1, s.tolerance, 1.0E-10f, 0.1f,
                      "Tolerance=", s.tolerance) != 0)
    return 1;
  s.single_phase_flag = s.kruskal_flag != 0 ? 1 : 0;
  if (put_text(OUT, s.single_phase_flag == 1
                        ? "Kruskal's (monotone regression) single phase"
                        : "G-L double phase, followed by single phase(rank images)") != 0)
    return 1;
  // With CBLOCK, CHECK gets no estimate: the start at 1 makes estimate_dimensionality return at
  // once, and the runs go from one dimension upwards.
  if (s.cblock_flag != 0 && s.start_dim == 0) s.start_dim = 1;
  // Side 1 pools values at or above the cut, side 2 those at or below it. Dissimilarities (0) with
  // mode -1 and similarities (1) with mode -2 both add up to -1 and take side 1; similarities with
  // mode -1 give 0 and take side 2. A plain cut thus pools the least similar pairs, and LARGE the
  // most similar ones.
  s.cut_side = s.similarity_flag + s.monotone_mode == -1 ? 1 : 2;
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      // Pooling and filling work on this copy and leave the MATRIX as it is. The missing code is a
      // finite number and passes the test.
      const float v = matrix_area.at(i, j);
      if (!std::isfinite(v)) {
        write_message(83, "MATRIX holds coefficients that are not finite numbers.");
        return 1;
      }
      s.work(i, j) = v;
    }
  }
  // Every route needs two pairs or more to order.
  if (n < 3) return too_few_pairs();
  return 0;
}

bool on_cut_side(const MinissaState& s, float v) {
  return s.cut_side == 1 ? v >= s.cut_value : v <= s.cut_value;
}

// Pools the coefficients on the cut side (missing ones left out) into their mean.
void pool_cut_side(MinissaState& s) {
  if (s.monotone_mode >= 0) return;
  const int n = s.n_objects;
  s.cut_count = 0;
  double sum = 0.0;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const float v = s.work(j, i);
      // The missing code is a large negative number that could otherwise fall below the cut and
      // distort the mean.
      if (s.missing_mode == 1 && nearly_equal(0, v, s.missing_code)) continue;
      if (on_cut_side(s, v)) {
        ++s.cut_count;
        sum += v;
      }
    }
  }
  // Pooling one coefficient into its own mean changes nothing, so the cut is dropped. Mode 0 also
  // keeps setup_tail from marking a cut block.
  if (s.cut_count < 2) {
    s.monotone_mode = 0;
    s.cut_count = 0;
    return;
  }
  // With dissimilarities 1, 2, 6 and 8 and a cut of 5, both 6 and 8 become 7. The pooled values
  // are then the same float, so find_tied_blocks meets them as one tied block.
  const auto mean = static_cast<float>(sum / s.cut_count);
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      float& v = s.work(j, i);
      if (s.missing_mode == 1 && nearly_equal(0, v, s.missing_code)) continue;
      if (on_cut_side(s, v)) v = mean;
    }
  }
}

// Refuses coefficients that leave nothing to order: all equal.
int check_spread(int count, const float* values) {
  // The values count from 1. Fewer than two of them end in the refusal as well.
  for (int k = 2; k <= count; ++k)
    if (values[k] != values[1]) return 0;
  write_message(83, "All coefficients are equal: nothing to scale.");
  return 1;
}

// The ranks of the ordered coefficients: position p of order gets p.
void assign_ranks(int count, const std::int32_t* order, float* ranks) {
  // This inverts the order: with order 3, 1, 2 the pairs 3, 1 and 2 get the ranks 1, 2 and 3.
  // Equal coefficients still differ in rank here until find_tied_blocks averages them.
  for (int p = 1; p <= count; ++p) ranks[order[p]] = static_cast<float>(p);
}

// The scaled eigenvectors and eigenvalues of the start matrix in work_matrix.
int decompose_start_matrix(MinissaState& s) {
  return build_minissa_initial_config(std::span<const float>(s.work_matrix), s.n_objects, MATRIX_ORDER,
                                      std::span<float>(s.eigenvectors),
                                      std::span<float>(s.eigenvalues.data() + 1, MINISSA_POINTS));
}

// Standard start configuration from the ranks: the constant first axis dropped.
int standard_start(MinissaState& s) {
  const int n = s.n_objects;
  build_standard_start_matrix(s, n, s.pair_values.data());
  if (decompose_start_matrix(s) != 0) return 1;
  for (int k = 1; k <= s.max_dim; ++k) {
    // Eigenvector 1 is the dropped axis, so dimension k comes from k + 1. The eigenvalues move
    // down with it, which lets estimate_dimensionality read from entry 1; counting upwards, each
    // value is read before it is overwritten.
    for (int i = 1; i <= n; ++i) s.working_configuration(i, k) = s.vector(i, k + 1);
    s.eigenvalues[static_cast<std::size_t>(k)] = s.eigenvalues[static_cast<std::size_t>(k + 1)];
  }
  return 0;
}

// Lingoes-Roskam start configuration: no axis dropped, every axis centred.
int lingoes_roskam_start(MinissaState& s) {
  const int n = s.n_objects;
  build_lingoes_roskam_start_matrix(s, n, s.pair_values.data());
  if (decompose_start_matrix(s) != 0) return 1;
  for (int k = 1; k <= s.max_dim; ++k) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += s.vector(i, k);
    const double mean = sum / n;
    for (int i = 1; i <= n; ++i) s.working_configuration(i, k) = s.vector(i, k) - mean;
  }
  return 0;
}

int standard_branch(MinissaState& s) {
  const int n = s.n_objects;
  // Pooling comes before the copies below, so that ranks and ties follow the pooled values.
  pool_cut_side(s);
  for (int i = 1; i <= n; ++i) s.work(i, i) = 0.0f;
  // Pairs are numbered row by row: for four points 1-2, 1-3, 1-4, 2-3, 2-4 and 3-4 get 1 to 6.
  // missing_data_branch and setup_tail count the same way, and the loops must stay in step.
  int k = 0;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      ++k;
      s.pair_values[static_cast<std::size_t>(k)] = s.work(j, i);
      s.pair_values_copy[static_cast<std::size_t>(k)] = s.work(j, i);
    }
  }
  s.pair_count = k;
  s.ordered_count = k;
  s.all_present_flag = 1;
  s.present_count = k;
  s.missing_count = 0;
  for (int q = 1; q <= k; ++q) s.missing_pair[static_cast<std::size_t>(q)] = 0;
  if (check_spread(k, s.pair_values_copy.data()) != 0) return 1;
  sort_index(0, k, k, s.pair_values.data() + 1, s.similarity_flag, s.data_order.data() + 1);
  const bool ranked = s.iconf_flag == 0;
  // The ranks overwrite pair_values, so ties are looked up in pair_values_copy. With ICONF no
  // start matrix is built and no ranks are needed.
  if (ranked) assign_ranks(k, s.data_order.data(), s.pair_values.data());
  if (find_tied_blocks(s, k, s.pair_values_copy.data(), s.data_order.data(),
                       ranked ? s.pair_values.data() : nullptr, true) != 0)
    return 1;
  s.requested_dim = s.start_dim;
  if (!ranked) return 0;
  if (standard_start(s) != 0) return 1;
  s.estimate_threshold = n;
  return 0;
}

int missing_data_branch(MinissaState& s) {
  const int n = s.n_objects;
  s.missing_count = 0;
  double present_sum = 0.0;
  int k = 0;
  for (int i = 1; i < n; ++i) {
    s.work(i, i) = 0.0f;
    for (int j = i + 1; j <= n; ++j) {
      ++k;
      const float v = s.work(j, i);
      const bool missing = nearly_equal(0, v, s.missing_code);
      s.missing_pair[static_cast<std::size_t>(k)] = missing ? 1 : 0;
      if (missing)
        ++s.missing_count;
      else
        present_sum += v;
    }
  }
  s.pair_count = k;
  if (k - s.missing_count < 2) return too_few_pairs();
  pool_cut_side(s);
  s.all_present_flag = s.missing_count == 0 ? 1 : 0;
  // Missing pairs take this mean so that the start matrix can be built. The sum was formed before
  // pooling, which changes it by no more than rounding, since each pooled value becomes the mean
  // of its group.
  const auto mean = static_cast<float>(present_sum / (k - s.missing_count));
  s.present_count = 0;
  k = 0;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      ++k;
      if (s.missing_pair[static_cast<std::size_t>(k)] == 1) {
        s.work(j, i) = mean;
      } else {
        ++s.present_count;
        // present_values closes the gaps. Its index is the number r that setup_tail gives the same
        // pair, so the final data_order fits the pair lists.
        s.present_values[static_cast<std::size_t>(s.present_count)] = s.work(j, i);
      }
      s.pair_values[static_cast<std::size_t>(k)] = s.work(j, i);
      s.pair_values_copy[static_cast<std::size_t>(k)] = s.work(j, i);
    }
  }
  s.work(n, n) = 0.0f;
  s.requested_dim = s.start_dim;
  if (check_spread(s.present_count, s.present_values.data()) != 0) return 1;
  if (s.iconf_flag == 0) {
    // This order covers the filled pairs too and serves the start configuration alone. Its ties
    // are averaged in the ranks but not recorded, because the fit must not see them.
    sort_index(0, k, k, s.pair_values.data() + 1, s.similarity_flag, s.data_order.data() + 1);
    assign_ranks(k, s.data_order.data(), s.pair_values.data());
    if (find_tied_blocks(s, k, s.pair_values_copy.data(), s.data_order.data(), s.pair_values.data(), false) !=
        0)
      return 1;
    if (lingoes_roskam_start(s) != 0) return 1;
    s.estimate_threshold = s.present_count + 1;
  }
  s.ordered_count = s.present_count;
  // data_order is written anew for the present pairs, so the start configuration has to be
  // finished before this. These ties are recorded for the fit.
  sort_index(0, s.present_count, s.present_count, s.present_values.data() + 1, s.similarity_flag,
             s.data_order.data() + 1);
  return find_tied_blocks(s, s.present_count, s.present_values.data(), s.data_order.data(), nullptr, true);
}

// CHECK without CBLOCK: the number of start eigenvalues at or above half the threshold.
int estimate_dimensionality(MinissaState& s) {
  if (s.start_dim != 0) return 0;
  // The threshold is n in the standard branch and the number of present pairs plus 1 with INLR.
  // For n = 10 the bound is 5, so eigenvalues 7, 5.5 and 3 give c = 2. At least one dimension is
  // kept.
  const double bound = 0.5 * s.estimate_threshold;
  int c = 0;
  while (c < s.max_dim && s.eigenvalues[static_cast<std::size_t>(c + 1)] >= bound) ++c;
  s.max_dim = std::max(c, 1);
  s.start_dim = s.max_dim;
  if (put_int(OUT, 1, s.max_dim, 1, "estimate of dimensionality, upper bounds: ") != 0) return 1;
  // This replaces a MAXIT value given by the user.
  s.max_iterations = 25;
  return 0;
}

int setup_tail(MinissaState& s) {
  // start_run adds 1 before each run, so the first one gets start_dim.
  s.current_dim = s.start_dim - 1;
  s.rank_limit = s.ordered_count + 1;
  // INLR on a matrix without gaps is treated as complete data from here on.
  if (s.all_present_flag == 1) s.missing_mode = 0;
  if (s.cblock_flag != 0 || s.missing_mode == 1) {
    if (s.monotone_mode == 1) s.monotone_mode = 0;
  }
  // After this shift 1 means complete data and 2 missing pairs; the pair loop below tests the
  // shifted value.
  ++s.missing_mode;
  if (s.monotone_mode == -1) {
    // With 10 ordered pairs and 3 pooled ones the block covers positions 8 to 10; under LARGE it
    // covers 1 to 3.
    s.cut_block_first = s.ordered_count - s.cut_count + 1;
    s.cut_block_last = s.ordered_count;
  } else if (s.monotone_mode == -2) {
    s.cut_block_first = 1;
    s.cut_block_last = s.cut_count;
  }
  // The points of each fit pair, and the fit pair of each two points.
  const int n = s.n_objects;
  int k = 0;
  int r = 0;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      ++k;
      std::int16_t number = 0;
      if (s.missing_mode == 1 || s.missing_pair[static_cast<std::size_t>(k)] == 0) {
        // Present pairs get consecutive numbers and a missing one keeps 0: if 1-3 of three points
        // is missing, 1-2 gets 1 and 2-3 gets 2. The 16-bit type holds the 32640 pairs of 256
        // points, but not the 32896 of 257.
        number = static_cast<std::int16_t>(++r);
        s.pair_first[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(i);
        s.pair_second[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(j);
      }
      s.fit_pair_of(i, j) = number;
      s.fit_pair_of(j, i) = number;
    }
  }
  if (s.tie_table_length != 0 &&
      put_int(OUT, 6, s.tie_table_length / 2, 1, "Number of ties in input matrix ") != 0)
    return 1;
  work_area.result_ints[2] = s.tie_table_length;
  return 0;
}

// The start of a dimensionality run.
int start_run(MinissaState& s) {
  // Only counters and criteria are reset here; working_configuration stays as the set-up or the
  // previous run left it.
  ++s.current_dim;
  if (s.silent_flag == 0 && put_int(OUT, 1, s.current_dim, 1, "Number of dimensions: ") != 0) return 1;
  s.substeps_per_iteration = s.current_dim == 1 ? 1 : 5;
  s.iteration_count = 0;
  s.criterion = 1.0;
  s.best_criterion = 1.0;
  s.distance_order_started = 0;
  s.worsening_count = 0;
  s.ring_sum = 0.0;
  s.ring_position = 5;
  return 0;
}

}  // namespace

int find_tied_blocks(MinissaState& s, int count, const float* values, const std::int32_t* order, float* ranks,
                     bool record) {
  // The first word is cleared along with the length, because fit_other_kind tests that word to see
  // whether there are blocks.
  if (record) {
    s.tie_table_length = 0;
    s.tied_block_table[1] = 0;
  }
  int blocks = 0;
  int p = 1;
  while (p <= count) {
    // The run grows while neighbours in the order are exactly equal. Sorted values 2, 4, 4, 4, 7
    // give p = 2 and last = 4, recorded as size 3 and position 2.
    int last = p;
    while (last < count && values[order[last + 1]] == values[order[p]]) ++last;
    const int size = last - p + 1;
    if (size >= 2) {
      if (record) {
        // Tested before the two words are written, so a full table ends the command instead of
        // being overrun.
        if (s.tie_table_length + 2 > TIE_TABLE_WORDS) {
          if (put_int(-8, 1, TIE_TABLE_WORDS / 2, 1, "<17> More than ") == 0 &&
              put_text(-8, " tied blocks") == 0)
            finish_message(17);
          return 1;
        }
        s.tied_block_table[static_cast<std::size_t>(s.tie_table_length + 1)] = size;
        s.tied_block_table[static_cast<std::size_t>(s.tie_table_length + 2)] = p;
        s.tie_table_length += 2;
      }
      ++blocks;
      if (ranks != nullptr) {
        // Each member gets the mean rank of its block: 2, 3 and 4 all become 3, which leaves the
        // sum of the ranks unchanged.
        double sum = 0.0;
        for (int q = p; q <= last; ++q) sum += ranks[order[q]];
        const auto mean = static_cast<float>(sum / size);
        for (int q = p; q <= last; ++q) ranks[order[q]] = mean;
      }
    }
    p = last + 1;
  }
  return 0;
}

int cmd_minissa() {
  if (session_switches.help_request() != 0) return answer_help_request(MINISSA_HELP);
  MinissaState& s = minissa_state;
  if (read_options(s) != 0) return 1;
  const int status = s.missing_mode == 1 ? missing_data_branch(s) : standard_branch(s);
  if (status != 0) return 1;
  // The estimate has to precede setup_tail, which derives current_dim from start_dim. With ICONF
  // there are no start eigenvalues to count, and C2 has set the dimension.
  if (s.iconf_flag == 0 && estimate_dimensionality(s) != 0) return 1;
  if (setup_tail(s) != 0) return 1;
  bool next = true;
  // Each pass handles one dimensionality, and the report alone decides through next whether a
  // higher one follows.
  while (next) {
    if (start_run(s) != 0 || run_minissa_iteration(s) != 0) return 1;
    if (report_minissa_run(s, next) != 0) return 1;
  }
  reset_command_options();
  return 0;
}

}  // namespace kav
