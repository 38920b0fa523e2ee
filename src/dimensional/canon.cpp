// CANON: canonical correlations between a left and a right set of MATRIX rows, with Bartlett's
// chi-square test of the remaining roots, the structure correlations of both sets as C1 and C2,
// the variances and redundancies, and the canonical variate scores as work-area variables. Reads
// matrix_area, option_table, CORRELATE's working copy in matrix_work and the current list; writes
// matrix_work.inversion and .work, c1_config, c2_config, the MATRIX labels and order, $0..$2 (and
// $8, $9 by the inversion), number format 7 and the score variables.
#include "dimensional/canon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "dimensional/dimensional_commands.h"
#include "kernel/distributions.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Channels 1, 2 and 8 are handed to the output calls as they stand; the same number with a minus
// sign, or APPEND, adds a piece to a line that a later call completes.
constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int MESSAGES = 8;
constexpr int HELP_UNIT = 20;
constexpr int APPEND = 0;
// LDA is the row stride of the Block matrices and MAX_SET the largest set let through, so MAX_SET
// must not exceed LDA. Raising the limit means raising both, and compute_canonical_roots accepts
// no stride other than LDA.
constexpr int LDA = 50;
constexpr int MAX_SET = 50;
// CFIT keeps only the hundreds of C1's kind when it derives its own code: 210 becomes 209 or 299
// there, so the hundreds digit carries over into stored residuals and fits.
constexpr std::int32_t KIND_LEFT = 210;
constexpr std::int32_t KIND_RIGHT = 310;
constexpr int LEFT_SCORE_LIST = 100;
constexpr int RIGHT_SCORE_LIST = 99;
constexpr int CHI_SQUARE = 2;

constexpr std::array<std::string_view, 12> CANON_HELP{
    " Performs a canonical analysis,",
    "",
    " CANONICAL | vlist1&vlist2 [<corr>] [FACT=nfact][SCORES{=v#}]",
    "           | NOCOMPUTE [NCAS=n] ",
    "",
    "   vlist1: Left variable set",
    "   vlist2: Right variable set (smaller set)",
    "",
    " Stores left set into C1, right set into C2.",
    " Stores a new MATRIX (or uses MATRIX with NOCOMPUTE).",
    "",
    " --> ?CORRELATE for <corr>",
};

// An eigenvalue within this fraction of the largest is zero up to the rounding of REAL
// correlations: the matrix counts as singular.
constexpr float SINGULAR_FRACTION = 1.0E-6f;

using Block = std::array<float, LDA * LDA>;

// Whether the smallest of the descending eigenvalues d[0..n-1] is zero up to rounding.
bool singular(std::span<const float> d, int n) {
  // Needs n of at least 1 and values in descending order. Both tests are written as negated
  // comparisons so that a NaN also counts as singular. With a largest root of 2.0 the smallest
  // must exceed 0.000002.
  const float largest = d[0];
  return !(largest > 0.0f) || !(d[static_cast<std::size_t>(n - 1)] > SINGULAR_FRACTION * largest);
}

int refuse_inversion() {
  write_message(85, "Matrix inversion not possible.");
  return 1;
}

// R11 is refused when it is singular up to rounding, which the diagonal pivots of the
// inversion do not see.
int check_left_block(int l) {
  // The diagonalisation gets a copy, so that matrix_work.inversion still holds R11 when
  // invert_matrix works on it afterwards. The static arrays keep the blocks off the stack, which
  // also makes the function non-reentrant.
  static Block r11{};
  static Block vectors{};
  static std::array<float, LDA> values{};
  for (int i = 1; i <= l; ++i)
    for (int j = 1; j <= l; ++j)
      r11[static_cast<std::size_t>((i - 1) * LDA + (j - 1))] = matrix_work.inversion(i, j);
  if (diagonalize_symmetric_matrix(r11, l, LDA, vectors, values) != 0) return 1;
  return singular(values, l) ? refuse_inversion() : 0;
}

// Subscripts start at 1 and rows are contiguous: cell(m, 2, 3) is element 1 * 50 + 2 = 52. The
// layout matches what compute_canonical_roots expects at stride LDA.
float& cell(Block& m, int i, int j) {
  return m[static_cast<std::size_t>(i - 1) * LDA + static_cast<std::size_t>(j - 1)];
}

// Maps positions in the analysis to rows of MATRIX, so the numeric steps need not know whether the
// sets came from a variable list or from typed row numbers. Slot 0 of index is unused.
struct Sets {
  int left = 0;
  int right = 0;
  std::array<std::int32_t, NVAR + 1> index{};  // [1..left] left rows, [left+1..left+right] right rows
  int row(int a) const { return index[static_cast<std::size_t>(a)]; }
};

// The work of one analysis, kept in fixed storage.
struct CanonWork {
  // Here q holds R21 R11^-1 R12 and a holds R22, both r x r in the leading corner of the block.
  // Mind the two conventions below: roots2 starts at 0, so root k is roots2[k - 1], while
  // lambda[k] starts at 1 and needs one slot past the last root.
  Block q{};
  Block a{};
  Block b{};  // right weights b_k in the columns
  Block left_weights{};
  std::array<float, LDA> roots2{};
  std::array<double, NVAR + 2> lambda{};
};

// Filled by canonical_analysis and read by write_roots_table and store_scores. It is not cleared
// between commands, so elements outside the current set sizes and dimensions may be left from an
// earlier run and must not be read.
CanonWork work;

// The status is 1 even when the whole help was written, so a help request ends the command like a
// refusal does.
int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(CANON_HELP) != 0 || put_text(HELP_UNIT, "Limitation: No set may contain more") != 0)
    return 1;
  put_int(HELP_UNIT, 8, MAX_SET, 3, "than ");
  return 1;
}

// The statuses of the pieces are not looked at because the result is 1 either way; finish_message
// closes the message that the pieces built up.
int set_error(int number, std::string_view reason) {
  put_int(-MESSAGES, 1, number, 1, "<92> v#");
  put_text(-MESSAGES, reason);
  finish_message(92);
  return 1;
}

int too_many(bool left) {
  write_message(17,
                left ? "Left set contains too many variables." : "Right set contains too many variables.");
  put_int(MESSAGES, 8, MAX_SET, 1, "Max. number allowed:");
  return 1;
}

// Has to pass before anything is copied into a Block, since a set of more than 50 would run past
// its rows.
int check_set_sizes(const Sets& s) {
  if (s.left > MAX_SET) return too_many(true);
  if (s.right > MAX_SET) return too_many(false);
  return 0;
}

int computed_sets(Sets& s) {
  const int count = std::clamp(current_vlist.count, 0, NVAR);
  // The current list holds both sets one after the other, and second_list_start is the position
  // where the right one begins. With 5 variables and a start of 4, left is 3 and right is 2. The
  // clamps keep both sizes non-negative for a start outside the list.
  s.left = std::clamp(wa_limits.second_list_start - 1, 0, count);
  s.right = count - s.left;
  if (check_set_sizes(s) != 0) return 1;
  // A variable in both sets would correlate perfectly with itself and force a canonical
  // correlation of 1. Repeats inside one set are not looked for here; they make R11 or R22
  // singular, which the later checks refuse.
  for (int j = 1; j <= s.right; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(s.left + j)];
    for (int i = 1; i <= s.left; ++i)
      if (current_vlist.variables[static_cast<std::size_t>(i)] == v)
        return set_error(v, " appears in both sets ");
  }
  // The identity mapping rests on MATRIX having its rows in the order of the current list, with
  // the left set first.
  for (int a = 1; a <= count; ++a) s.index[static_cast<std::size_t>(a)] = a;
  return 0;
}

int prompted_sets(Sets& s) {
  if (put_text(WINDOW, "NOCOMPUTE option, enter variable numbers in MATRIX") != 0 ||
      put_text(WINDOW, "(Only numbers, names not permitted)") != 0)
    return 1;
  std::array<std::int32_t, NVAR + 1> left{};
  std::array<std::int32_t, NVAR + 1> right{};
  if (prompt_canonical_set(left, "*left  set?:", s.left) != 0) return 1;
  if (prompt_canonical_set(right, "*right set?:", s.right) != 0) return 1;
  if (check_set_sizes(s) != 0) return 1;
  // The typed numbers are checked against the order of the stored MATRIX before they go into
  // index, because canonical_analysis uses them as subscripts without a further test.
  const int order = matrix_area.stored_order();
  for (int i = 1; i <= s.left; ++i)
    for (int j = 1; j <= s.right; ++j)
      if (left[static_cast<std::size_t>(i)] == right[static_cast<std::size_t>(j)])
        return set_error(left[static_cast<std::size_t>(i)], " appears in both sets");
  for (int i = 1; i <= s.left; ++i)
    if (left[static_cast<std::size_t>(i)] > order)
      return set_error(left[static_cast<std::size_t>(i)], " not in MATRIX");
  for (int j = 1; j <= s.right; ++j)
    if (right[static_cast<std::size_t>(j)] > order)
      return set_error(right[static_cast<std::size_t>(j)], " not in MATRIX");
  for (int i = 1; i <= s.left; ++i) s.index[static_cast<std::size_t>(i)] = left[static_cast<std::size_t>(i)];
  for (int j = 1; j <= s.right; ++j)
    s.index[static_cast<std::size_t>(s.left + j)] = right[static_cast<std::size_t>(j)];
  return 0;
}

int write_roots_table(const Sets& s, int cases) {
  const int l = s.left;
  const int r = s.right;
  if (put_text(OUT, " Roots removed  Canonical R   R-square    Lambda    Chi-2     df     Prob") != 0)
    return 1;
  define_number_format(0, "(F9.4)", 9);
  // Row k tests whether roots k to r, taken together, differ from zero, which is why its first
  // column shows k - 1 roots removed.
  for (int k = 1; k <= r; ++k) {
    const float r2 = work.roots2[static_cast<std::size_t>(k - 1)];
    const auto lambda = static_cast<float>(work.lambda[static_cast<std::size_t>(k)]);
    if (put_text(APPEND, "      ") != 0 || put_int(APPEND, 1, k - 1, 1, " ") != 0 ||
        put_real(APPEND, 7, std::sqrt(std::max(r2, 0.0f)), 1, "    ") != 0 ||
        put_real(APPEND, 7, r2, 1, "    ") != 0 || put_real(APPEND, 7, lambda, 1, "   ") != 0)
      return 1;
    // A root of 1 makes lambda 0 and its logarithm infinite, so the row ends early. Later rows are
    // still tried because they no longer contain that root: with squared roots 1.0 and 0.25, row 1
    // is not computed but row 2 has lambda 0.75.
    if (!(lambda > 0.0f)) {
      if (put_text(OUT, "    <<<not computed>>>") != 0) return 1;
      continue;
    }
    // Bartlett's approximation. With 100 cases, l = 3 and r = 2 the factor is 99 - 3 = 96, so a
    // lambda of 0.8 gives a chi-square of about 21.42. The degrees of freedom are 3 * 2 = 6 for
    // the first row and 2 * 1 = 2 for the second.
    const double factor = (cases - 1.0) - (l + r + 1.0) / 2.0;
    const auto chi = static_cast<float>(-factor * std::log(static_cast<double>(lambda)));
    const int df = (l - k + 1) * (r - k + 1);
    const float p = 1.0f - probability_by_code(CHI_SQUARE, chi, df, 0);
    if (put_real(APPEND, 7, chi, 1, " ") != 0 || put_int(APPEND, 4, df, 1, " ") != 0 ||
        put_real(OUT, 7, p, 1, "  ") != 0)
      return 1;
  }
  return 0;
}

// Indexed by factor from 1, slot 0 unused. A variance is the mean squared structure correlation of
// a set on one factor; the redundancy is that share times the squared canonical correlation.
struct Shares {
  std::array<float, MXFAC + 1> left_variance{};
  std::array<float, MXFAC + 1> left_redundancy{};
  std::array<float, MXFAC + 1> right_variance{};
  std::array<float, MXFAC + 1> right_redundancy{};
};

// A positive k prints the factor number and k = 0 prints head instead. The fixed columns 7 and 32
// keep both halves aligned whatever the width of the first field, and the last value completes the
// line.
int summary_line(std::string_view head, int k, float vl, float rl, float vr, float rr) {
  if (k > 0 ? put_int(APPEND, 1, k, 1, " ") != 0 : put_text(APPEND, head) != 0) return 1;
  set_column(7);
  if (put_real(APPEND, 3, vl, 1, "| ") != 0 || put_real(APPEND, 3, rl, 1, " ") != 0) return 1;
  set_column(32);
  return put_real(APPEND, 3, vr, 1, "| ") != 0 || put_real(OUT, 3, rr, 1, " ") != 0 ? 1 : 0;
}

int write_summary(const Shares& t, int dims) {
  if (put_int(APPEND, 1, dims, 1, "Summary table: Variances and redundancies (") != 0 ||
      put_text(OUT, " factors)") != 0 || put_text(OUT, "         Left set               Right set ") != 0 ||
      put_text(OUT, "Fac   |    Var.     Red.       |    Var.     Red.") != 0)
    return 1;
  // The totals cover only the factors kept. The right variance total reaches 1, up to rounding,
  // when dims equals r, because the variates then account for the whole right set.
  std::array<float, 4> total{};
  for (int k = 1; k <= dims; ++k) {
    const auto f = static_cast<std::size_t>(k);
    total[0] += t.left_variance[f];
    total[1] += t.left_redundancy[f];
    total[2] += t.right_variance[f];
    total[3] += t.right_redundancy[f];
    if (summary_line("", k, t.left_variance[f], t.left_redundancy[f], t.right_variance[f],
                     t.right_redundancy[f]) != 0)
      return 1;
  }
  return summary_line("Total", 0, total[0], total[1], total[2], total[3]);
}

// Step 20: the scores of the canonical variates as new variables.
int store_scores(const Sets& s, int dims) {
  if (keyword_given("NOC", 3) == 1) {
    put_text(WINDOW, ">>> NOCOMPUTE option, no SCORES possible,");
    return 1;
  }
  // With a start number given, v moves on before each result and is not reset between the sides,
  // so the right scores are numbered directly after the left ones. Otherwise step stays 0 and each
  // result is passed number 0.
  int v = 0;
  int step = 0;
  if (named_value_given(letter_slot('S')) != 0) {
    if (check_var_range(v, named_value(letter_slot('S')), "SCORES=") != 0) return 1;
    step = 1;
  }
  const int n = std::clamp(static_cast<int>(matrix_area.cases), 0, MCAS);
  // The weights fit only the data from which this MATRIX was computed. The stamp, the number of
  // cases and the number of variables must therefore all agree, or the scores would mix weights
  // and data of different analyses.
  if (matrix_work.correlate_stamp != matrix_area.stamp || matrix_work.correlate_cases != n ||
      matrix_work.correlate_variables < s.left + s.right) {
    write_message(83, "Scores need the data of the correlations just computed.");
    return 1;
  }
  static std::array<float, MCAS + 1> values{};
  std::vector<ResultVariable> results;
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    const int count = left ? s.left : s.right;
    for (int k = 1; k <= dims; ++k) {
      v += step;
      // Each score is the weighted sum of the case's values over one set. The weights give the
      // variate unit variance in terms of the correlations, so the scores have unit variance where
      // the working copy holds standard scores.
      for (int c = 1; c <= n; ++c) {
        double sum = 0.0;
        for (int i = 1; i <= count; ++i) {
          const float weight = left ? cell(work.left_weights, i, k) : cell(work.b, i, k);
          sum += static_cast<double>(weight) * matrix_work.data(s.row(left ? i : s.left + i), c);
        }
        values[static_cast<std::size_t>(c)] = static_cast<float>(sum);
      }
      // Three digits keep the labels at eight characters: factor 7 of the left set becomes
      // cscol007, factor 12 of the right set cscor012.
      std::string label = left ? "cscol" : "cscor";
      label += static_cast<char>('0' + k / 100);
      label += static_cast<char>('0' + k / 10 % 10);
      label += static_cast<char>('0' + k % 10);
      const std::string descriptor = label + (left ? " (canonical, left set)" : " (canonical, right set)");
      // One score per case in use: each at its own case, the cases left out holding a value
      // the case filter leaves out again.
      ResultVariable r = result_variable(step == 0 ? 0 : v, values, n, descriptor, label, 1,
                                         left ? LEFT_SCORE_LIST : RIGHT_SCORE_LIST, 1);
      r.placement = Placement::given_cases;
      r.total = matrix_work.correlate_total;
      r.cases.assign(matrix_work.correlate_case_numbers.begin(), matrix_work.correlate_case_numbers.end());
      results.push_back(std::move(r));
    }
    // The list message hangs on the last score of each side. The side is captured by value because
    // the callable is kept in results after this loop pass has ended.
    if (!results.empty() && dims > 0) {
      results.back().then = [left] {
        return put_int(OUT, 1, left ? LEFT_SCORE_LIST : RIGHT_SCORE_LIST, 1,
                       left ? "Left set scores copied as list #" : "Right set scores copied as list #");
      };
    }
  }
  return store_results(results);
}

int canonical_analysis() {
  Text<48> descriptor;
  get_var_label_descriptor(NVAR + 1, descriptor);
  if (put_text(APPEND, "Canonical Analysis of WA ") != 0 || put_text(OUT, descriptor.shown()) != 0 ||
      put_text(APPEND, "MATRIX analyzed is ") != 0 ||
      put_text(APPEND, matrix_area.title_and_type().shown()) != 0 ||
      put_int(OUT, 1, matrix_area.stored_order(), 3, ", contains ") != 0)
    return 1;
  // Only the chi-square test uses this local count. It is asked for when MATRIX carries none, and
  // at least 2 cases are required.
  int cases = matrix_area.cases;
  if (cases <= 0 &&
      get_int_option(letter_slot('N'), OPTION_REQUIRED, 2, 1, 1, MCAS, "Number of cases", cases) != 0)
    return 1;
  Sets s;
  if ((keyword_given("NOC", 3) == 1 ? prompted_sets(s) : computed_sets(s)) != 0) return 1;
  const int l = s.left;
  const int r = s.right;
  // Q is r x r with rank at most l, so a right set larger than the left would only add zero roots.
  // As this test comes first, an empty left set beside a filled right one is reported here, and
  // the next test catches an empty right set.
  if (l < r) {
    write_message(97, "The right set set must be smaller set.");
    return 1;
  }
  if (l < 1 || r < 1) {
    write_message(92, "Left or right set contains no variables.");
    return 1;
  }
  const int order = l + r;
  // Rearranges the correlations so that the left set takes positions 1 to l and the right set
  // follows. With left rows 4 and 7 and right row 2, element (1, 3) is the correlation of rows 4
  // and 2. MATRIX itself is left alone, as its correlations are needed again below.
  for (int a = 1; a <= order; ++a)
    for (int b = 1; b <= order; ++b) matrix_work.inversion(a, b) = matrix_area.at(s.row(a), s.row(b));
  float det = 0.0f;
  // Only the leading l x l block is inverted in place. The products below read R12, R21 and R22
  // from the same array, so they rely on the inversion leaving the elements beyond l as they were.
  if (check_left_block(l) != 0 || invert_matrix(det, l) != 0) return 1;
  // Q = R21 R11^-1 R12 and A = R22; T = R11^-1 R12 is kept for the left weights.
  static Block t{};
  for (int i = 1; i <= l; ++i) {
    for (int j = 1; j <= r; ++j) {
      double sum = 0.0;
      for (int m = 1; m <= l; ++m)
        sum += static_cast<double>(matrix_work.inversion(i, m)) * matrix_work.inversion(m, l + j);
      cell(t, i, j) = static_cast<float>(sum);
    }
  }
  for (int i = 1; i <= r; ++i) {
    for (int j = 1; j <= r; ++j) {
      double sum = 0.0;
      for (int m = 1; m <= l; ++m)
        sum += static_cast<double>(matrix_work.inversion(l + i, m)) * cell(t, m, j);
      cell(work.q, i, j) = static_cast<float>(sum);
      cell(work.a, i, j) = matrix_work.inversion(l + i, l + j);
    }
  }
  if (compute_canonical_roots(LDA, work.q, r, work.a, work.b, work.roots2) != 0) return 1;
  // Lambda is built up from the last root, starting from the empty product 1. Squared roots 0.5
  // and 0.2 give lambda[2] = 0.8 and lambda[1] = 0.5 * 0.8 = 0.4.
  work.lambda[static_cast<std::size_t>(r + 1)] = 1.0;
  for (int k = r; k >= 1; --k)
    work.lambda[static_cast<std::size_t>(k)] =
        (1.0 - work.roots2[static_cast<std::size_t>(k - 1)]) * work.lambda[static_cast<std::size_t>(k + 1)];
  if (write_roots_table(s, cases) != 0) return 1;
  int dims = 0;
  if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 1, 1, 1, std::min(MXFAC, r),
                     "Enter number of desired factors", dims) != 0)
    return 1;
  work_area.result_ints[1] = dims;
  work_area.result_ints[2] = r;
  work_area.result_ints[3] = l;
  // These read the original correlations from MATRIX, since the left block of
  // matrix_work.inversion now holds the inverse.
  auto r22 = [&](int i, int j) { return matrix_area.at(s.row(l + i), s.row(l + j)); };
  auto r11 = [&](int i, int j) { return matrix_area.at(s.row(i), s.row(j)); };
  // The kernel returns right weights of unit length; here they are rescaled so that the variate
  // has variance 1. A variance of 4 halves the weights. This must come before the left weights,
  // which take over the scale.
  for (int k = 1; k <= dims; ++k) {
    double variance = 0.0;
    for (int i = 1; i <= r; ++i)
      for (int j = 1; j <= r; ++j)
        variance += static_cast<double>(cell(work.b, i, k)) * r22(i, j) * cell(work.b, j, k);
    const double scale = variance > 0.0 ? 1.0 / std::sqrt(variance) : 0.0;
    for (int i = 1; i <= r; ++i) cell(work.b, i, k) = static_cast<float>(cell(work.b, i, k) * scale);
  }
  // The left weights are R11^-1 R12 b divided by the canonical correlation, which gives the left
  // variate variance 1 as well. A zero root has no defined left direction and gets zero weights
  // instead of a division by zero. Only the first dims columns carry the unit-variance scale, and
  // the later steps read no others.
  for (int k = 1; k <= r; ++k) {
    const double root =
        std::sqrt(std::max(static_cast<double>(work.roots2[static_cast<std::size_t>(k - 1)]), 0.0));
    for (int i = 1; i <= l; ++i) {
      double sum = 0.0;
      for (int j = 1; j <= r; ++j) sum += static_cast<double>(cell(t, i, j)) * cell(work.b, j, k);
      cell(work.left_weights, i, k) = root > 0.0 ? static_cast<float>(sum / root) : 0.0f;
    }
  }
  // Because the variates have variance 1, the product of a set's correlations with its weights is
  // directly the correlation of each variable with the variate. For two variables at 0.6 and 0.8
  // the variance share is (0.36 + 0.64) / 2 = 0.5; a squared root of 0.4 makes the redundancy 0.2.
  Shares shares;
  for (int k = 1; k <= dims; ++k) {
    const auto f = static_cast<std::size_t>(k);
    const float r2 = work.roots2[f - 1];
    double vl = 0.0;
    for (int i = 1; i <= l; ++i) {
      double sum = 0.0;
      for (int m = 1; m <= l; ++m) sum += static_cast<double>(r11(i, m)) * cell(work.left_weights, m, k);
      c1_config.at(i, k) = static_cast<float>(sum);
      vl += sum * sum;
    }
    shares.left_variance[f] = static_cast<float>(vl / l);
    shares.left_redundancy[f] = r2 * shares.left_variance[f];
    double vr = 0.0;
    for (int j = 1; j <= r; ++j) {
      double sum = 0.0;
      for (int m = 1; m <= r; ++m) sum += static_cast<double>(r22(j, m)) * cell(work.b, m, k);
      c2_config.at(j, k) = static_cast<float>(sum);
      vr += sum * sum;
    }
    shares.right_variance[f] = static_cast<float>(vr / r);
    shares.right_redundancy[f] = r2 * shares.right_variance[f];
  }
  c1_config.points = l;
  c1_config.dimensions = dims;
  c1_config.kind = KIND_LEFT;
  c1_config.title = Text<24>("Left set (canonical)");
  c2_config.points = r;
  c2_config.dimensions = dims;
  c2_config.kind = KIND_RIGHT;
  c2_config.title = Text<24>("Right set(canonical)");
  // The reordering reads from a copy, since in place it could overwrite a label still needed: with
  // left rows 3 and 1, position 1 receives label 3 before position 2 asks for label 1. Afterwards
  // label i belongs to point i of C1 and label l + j to point j of C2.
  const auto labels = matrix_area.row_labels;
  for (int a = 1; a <= order; ++a)
    matrix_area.row_labels[static_cast<std::size_t>(a)] = labels[static_cast<std::size_t>(s.row(a))];
  if (put_text(OUT, "Can.corr:Left set in C1, right set in C2, MATRIX dropped") != 0) return 1;
  // MATRIX may be dropped only now that the correlations and labels have been used; its cases and
  // stamp are still read by store_scores.
  matrix_area.order = 0;
  if (write_summary(shares, dims) != 0) return 1;
  if (keyword_given("SCO", 3) == 0 && named_value_given(letter_slot('S')) == 0) return 0;
  return store_scores(s, dims);
}

}  // namespace

// The product R22^-1 Q is not symmetric, so the problem is turned into a symmetric one with the
// same roots. From R22 = U E U' it forms M = U E^-1/2, diagonalises H = M' Q M and carries the
// eigenvectors back as M Y.
int compute_canonical_roots(int lda, std::span<float> q, int n, std::span<float> a, std::span<float> v,
                            std::span<float> d) {
  static std::array<float, LDA * LDA> u{};
  static std::array<float, LDA * LDA> m{};
  static std::array<float, LDA * LDA> h{};
  static std::array<float, LDA * LDA> y{};
  static std::array<float, LDA> e{};
  // The scratch arrays are laid out at stride LDA and share one subscript function with the
  // arguments, hence the exact match.
  if (n < 1 || n > LDA || lda != LDA) {
    write_message(83, "Matrix cannot be diagonalized. Check it.");
    return 1;
  }
  auto at = [lda](std::span<float> x, int i, int j) -> float& {
    return x[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(lda) +
             static_cast<std::size_t>(j - 1)];
  };
  if (diagonalize_symmetric_matrix(a, n, lda, u, e) != 0) return 1;
  // R22 must be positive definite (up to rounding): its inverse square root weighs the right set.
  if (singular(e, n)) return refuse_inversion();
  // Each eigenvector is divided by the root of its eigenvalue, so that M' R22 M is the identity;
  // an eigenvalue of 4 halves its column. The singularity test above keeps the divisor away from
  // zero.
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k)
      at(m, i, k) = static_cast<float>(
          at(u, i, k) / std::sqrt(std::fabs(static_cast<double>(e[static_cast<std::size_t>(k - 1)]))));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int r = 1; r <= n; ++r)
        for (int s = 1; s <= n; ++s) sum += static_cast<double>(at(m, r, i)) * at(q, r, s) * at(m, s, j);
      at(h, i, j) = static_cast<float>(sum);
    }
  }
  if (diagonalize_symmetric_matrix(h, n, lda, y, d) != 0) return 1;
  // M y has variance 1 under R22, but the columns are returned at unit length, so a caller that
  // wants unit variance has to rescale them.
  for (int k = 1; k <= n; ++k) {
    double length = 0.0;
    for (int i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int j = 1; j <= n; ++j) sum += static_cast<double>(at(m, i, j)) * at(y, j, k);
      at(v, i, k) = static_cast<float>(sum);
      length += sum * sum;
    }
    const double scale = length > 0.0 ? 1.0 / std::sqrt(length) : 0.0;
    for (int i = 1; i <= n; ++i) at(v, i, k) = static_cast<float>(at(v, i, k) * scale);
  }
  return 0;
}

int prompt_canonical_set(std::array<std::int32_t, NVAR + 1>& indices, std::string_view prompt, int& count) {
  count = 0;
  std::string answer;
  for (;;) {
    // A cancel here returns before any shared state has been replaced, so nothing needs restoring
    // on this path.
    if (prompt_input(prompt, answer, LINE_LENGTH) != 0) return 1;
    const std::size_t first = answer.find_first_not_of(' ');
    if (first != std::string::npos && answer[first] == '?') {
      if (put_text(WINDOW, "Enter the variables in corresponding set") != 0) return 1;
      continue;
    }
    answer.erase(0, first == std::string::npos ? answer.size() : first);
    break;
  }
  // The answer is parsed as a list in place of the command line; the line and the current list
  // are restored afterwards.
  const Text<80> line = command_line.text;
  const VariableList list = current_vlist;
  const std::int32_t given = interpreter_state.flags[FLAG_VLIST_GIVEN];
  const std::int32_t second = wa_limits.second_list_start;
  command_line.text = Text<80>(answer);
  int position = 1;
  // A blank answer skips the parser and yields an empty set with status 0; refusing it is left to
  // the caller.
  int end = answer.empty() ? 1 : 0;
  current_vlist.count = 0;
  const int status = end == 0 ? parse_variable_list(1, position, end) : 0;
  // The numbers are copied out before the saved list goes back. The restoring below runs whatever
  // the parser's status was, so a faulty answer does not disturb the command being interpreted.
  count = std::clamp(current_vlist.count, 0, NVAR);
  for (int i = 1; i <= count; ++i)
    indices[static_cast<std::size_t>(i)] = current_vlist.variables[static_cast<std::size_t>(i)];
  command_line.text = line;
  current_vlist = list;
  interpreter_state.flags[FLAG_VLIST_GIVEN] = given;
  wa_limits.second_list_start = second;
  return status;
}

int cmd_canon() {
  if (session_switches.help_request() != 0) return show_help();
  return canonical_analysis();
}

}  // namespace kav
