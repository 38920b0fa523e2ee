// FACTOR: principal components, principal axes (MAXROW) or Gabriel's factorization of the MATRIX,
// the loadings stored as C1 and the case scores as C2, and the sub-commands VSCORES and PLOT of a
// finished analysis. Reads option_table, current_vlist, case_selection, matrix_area and CORRELATE's
// working copy in matrix_work; writes c1_config, c2_config, config_case_labels, the eigenvectors
// in matrix_work.inversion, Gabriel's variable scores in matrix_work.work and (MAXROW) the MATRIX
// diagonal.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dimensional/configuration_plot.h"
#include "dimensional/dimensional_commands.h"
#include "dimensional/eigenvalue_report.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Diagonalizes the stored MATRIX and scales the eigenvectors into the loadings of C1, the optional
// Gabriel variable scores and the case scores of C2. cmd_factor sends a call either to a new
// analysis or to a sub-command. The sub-commands diagonalize nothing; they reuse state,
// matrix_work.work, C1 and C2 as the analysis left them. An analysis clears state.finished at its
// start and sets it only after its results are stored, so one that breaks off cannot be followed
// by a sub-command.
constexpr std::array<std::string_view, 10> FACTOR_HELP{
    " FACTOR [vlist] <corr> [N=nfact] [MAXROW] [EIGEN{=var#}]",
    "       [NNORM] [GABRIEL {EUCLID} {VSCORES}] [NOSCORES] [NOCOMP]",
    "",
    " Subcommands :",
    " *  FACTOR VSCORES [C1]",
    " *  FACTOR dim1,dim2 PLOT [BOTH* | CASES | VARIABLES <opt>",
    "    FACTOR NEW",
    " *) GABRIEL option only",
    " Uses (defines) MATRIX, Produces C1 (loadings) and C2 (scores)",
    " <opt> --> C1/C2",
};

constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int APPEND = 0;
constexpr int CORRELATE_CODE = 213;
constexpr int FACTOR_CODE = 214;
// The last two digits name the method and are shared with the scores: compute_scores subtracts
// 100, so loadings of kind 202 give scores of kind 102. SCORES picks its formula by kind % 100 ==
// 2.
constexpr std::int32_t KIND_AXES = 201;
constexpr std::int32_t KIND_COMPONENTS = 202;
constexpr std::int32_t KIND_GABRIEL = 203;
constexpr int VSCORES_TIE = 99;

// What the sub-commands need of the last analysis; finished only when it ran to its end.
struct FactorState {
  bool finished = false;
  // True only once matrix_work.work holds the variable scores; VSCORES and the biplot read that
  // area on the strength of this flag.
  bool gabriel = false;
  // Starts as "not NOCOMPUTE" and is cleared by NOSCORES; PLOT refuses to run while it is false.
  bool scores = false;
  int p = 0;
  int nfac = 0;
  int cases = 0;
};

FactorState state;

std::array<float, MATRIX_ORDER> eigenvalues{};

// The vectors lie in the area that SCORES uses for its matrix inversion, so they last only until
// then. Variable i on factor f is at (i-1) * MATRIX_ORDER + (f-1), whatever the order of the
// MATRIX.
std::span<float> eigenvectors() {
  return {matrix_work.inversion_values.data(), matrix_work.inversion_values.size()};
}

// Columns 17..24 of the title become "(gabr.)" and a blank.
void mark_gabriel(Text<24>& title) {
  title.put(17, "(gabr.) ");
}

// Replaces the loadings in C1, so the loadings are gone afterwards. Needs state.p, state.nfac and
// matrix_work.work to be set.
void store_variable_scores_as_c1() {
  for (int i = 1; i <= state.p; ++i)
    for (int f = 1; f <= state.nfac; ++f) c1_config.at(i, f) = matrix_work.work(i, f);
  c1_config.points = state.p;
  c1_config.dimensions = state.nfac;
  c1_config.kind = KIND_GABRIEL;
  mark_gabriel(c1_config.title);
}

// Step 6: whether the loadings are divided by CORRELATE's spreads.
int decide_normalisation(int previous_code, bool& normalise) {
  normalise = false;
  // The hundreds digit sorts the MATRIX kinds, with the sign ignored: 202 gives 2, 101 gives 1 and
  // 20 gives 0. A digit of 1 passes without a message and leaves the loadings undivided.
  const int hundreds = (std::abs(matrix_area.kind) / 100) % 10;
  if (hundreds == 2) {
    // Without a computing run the spreads count only while they belong to the stored MATRIX.
    const bool spreads_fit =
        matrix_work.correlate_stamp != 0 && matrix_work.correlate_stamp == matrix_area.stamp;
    normalise =
        state.scores ? (previous_code == CORRELATE_CODE || previous_code == FACTOR_CODE) : spreads_fit;
    // Coming straight from CORRELATE or FACTOR is not enough; the stamps must match as well, or
    // the spreads of another MATRIX would divide these loadings.
    if (normalise && !spreads_fit) normalise = false;
    if (!normalise)
      return put_text(OUT, ">>> MATRIX not normalized") != 0 ||
             put_text(OUT, ">>> C1 will not be normalized") != 0;
  } else if (hundreds == 0) {
    return put_text(OUT, ">>> Type of MATRIX not known") != 0 ||
           put_text(OUT, ">>> C1 will not be normalized") != 0;
  }
  return 0;
}

void replace_diagonal_by_largest_row(int p) {
  for (int i = 1; i <= p; ++i) {
    float largest = 0.0f;
    for (int j = 1; j <= p; ++j)
      if (j != i) largest = std::max(largest, std::fabs(matrix_area.at(j, i)));
    matrix_area.at(i, i) = largest;
  }
}

// Each score is the sum over the variables of data times eigenvector element, multiplied by a
// scale per factor. Relies on matrix_work.data holding the variables in MATRIX order and the cases
// in the order of selected_cases, and on state.p and state.nfac being set.
int compute_scores(const Text<24>& c1_title, bool gabriel, bool euclid, bool nnorm) {
  if (put_text(OUT, "Factor scores computed (stored as C2).") != 0) return 1;
  const int p = state.p;
  const int n = std::clamp(static_cast<int>(matrix_area.cases), 0, C2_POINTS);
  const auto v = eigenvectors();
  for (int f = 1; f <= state.nfac; ++f) {
    const double d = nnorm && !gabriel ? 1.0 : eigenvalues[static_cast<std::size_t>(f - 1)];
    // With p = 4, n = 100 and eigenvalue 2.25 the scale is sqrt(4 / 225) = 0.133; NNORM replaces
    // the eigenvalue by 1 and gives 0.2. NNORM has no effect with GABRIEL, and EUCLID leaves the
    // sums unscaled. The division is why only positive eigenvalues may become factors.
    const double scale = gabriel && euclid ? 1.0 : std::sqrt(std::fabs(p / (n * d)));
    for (int k = 1; k <= n; ++k) {
      double sum = 0.0;
      for (int i = 1; i <= p; ++i)
        sum += static_cast<double>(matrix_work.data(i, k)) *
               static_cast<double>(
                   v[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(f - 1)]);
      c2_config.at(k, f) = static_cast<float>(sum * scale);
    }
  }
  // Score k belongs to the k-th selected case, so its label must be looked up through the
  // selection and not by k itself.
  for (int k = 1; k <= n; ++k)
    config_case_labels[static_cast<std::size_t>(k)] =
        get_casid(case_selection.selected_cases[static_cast<std::size_t>(k)]);
  c2_config.points = n;
  c2_config.dimensions = state.nfac;
  // Taken from C1 as it stands now: when VSCORES has already put the variable scores there, 203
  // gives 103.
  c2_config.kind = c1_config.kind - 100;
  std::string title = "scores ";
  // Both texts are 8 characters wide, so the C1 title starts at the same column either way.
  title += nnorm && !gabriel ? "(nnorm) " : "        ";
  title += utf8_prefix(c1_title.view(), 16);
  c2_config.title = Text<24>(std::string_view(title));
  return 0;
}

// Runs in a fixed order: diagonal, eigenvalues, number of factors, normalisation, C1, Gabriel's
// scores, C2. A failure returns 1 at once and leaves what was already stored, for instance a new
// C1, in place.
int new_analysis(int previous_code) {
  state.finished = false;
  const bool gabriel = keyword_given("GABR", 4) == 1;
  const bool euclid = gabriel && keyword_given("EUCL", 4) == 1;
  const bool nocomp = keyword_given("NOCO", 4) == 1;
  const bool maxrow = keyword_given("MAXR", 4) == 1;
  if (nocomp && !check_wa_content(1, 1, 0)) return 1;
  state.scores = !nocomp;
  // Cleared early and set again only after the variable scores are computed, so an old flag cannot
  // vouch for another analysis.
  state.gabriel = false;
  Text<48> descriptor;
  // The descriptor one past the last variable serves as the heading text for the whole work area.
  get_var_label_descriptor(NVAR + 1, descriptor);
  if (put_text(APPEND, "Factor Analysis of WA: ") != 0 || put_text(OUT, descriptor.shown()) != 0) return 1;
  const int p = matrix_area.stored_order();
  if (put_text(APPEND, "Matrix analyzed: ") != 0 ||
      put_text(APPEND, matrix_area.title_and_type().shown()) != 0 ||
      put_int(OUT, 1, p, 1, ",# of variables=") != 0)
    return 1;
  if (p < 2) {
    write_message(3, "FACTOR needs a MATRIX of at least 2 variables.");
    return 1;
  }
  if (put_text(OUT, maxrow ? " Principal factor analysis" : "Principal component analysis") != 0) return 1;
  // Must come before the diagonalization, which reads the diagonal.
  if (maxrow) replace_diagonal_by_largest_row(p);
  if (diagonalize_symmetric_matrix(std::span<const float>(matrix_area.values), p, MATRIX_ORDER,
                                   eigenvectors(), eigenvalues) != 0)
    return 1;
  int nfac = 0;
  // The scores divide by the eigenvalue: every factor needs a positive one.
  if (report_eigenvalues(eigenvalues, p, nfac, true) != 0) return 1;
  bool normalise = false;
  if (decide_normalisation(previous_code, normalise) != 0) return 1;
  // compute_scores and store_variable_scores_as_c1 take their sizes from state, so these are set
  // before either is called.
  state.p = p;
  state.nfac = nfac;
  state.cases = matrix_area.cases;
  const auto v = eigenvectors();
  // A loading is sqrt(eigenvalue) times the eigenvector element: 2.25 and 0.6 give 0.9, and a
  // spread of 1.5 then makes it 0.6. A spread of 0 leaves the loading undivided.
  for (int i = 1; i <= p; ++i) {
    const double spread = normalise ? matrix_work.correlate_spread[static_cast<std::size_t>(i)] : 1.0;
    for (int f = 1; f <= nfac; ++f) {
      const double value =
          std::sqrt(static_cast<double>(eigenvalues[static_cast<std::size_t>(f - 1)])) *
          v[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(f - 1)];
      c1_config.at(i, f) = static_cast<float>(normalise && spread > 0.0 ? value / spread : value);
    }
  }
  c1_config.points = p;
  c1_config.dimensions = nfac;
  c1_config.kind = maxrow ? KIND_AXES : KIND_COMPONENTS;
  c1_config.title = Text<24>(maxrow ? "Principal Axes" : "Princ components");
  // Copied before VSCORES can mark the C1 title, so the title of C2 is built from the plain one.
  const Text<24> c1_title = c1_config.title;
  if (put_int(APPEND, 1, nfac, 1, " ") != 0 ||
      put_text(OUT, " Factor solution computed (stored as C1).") != 0)
    return 1;
  if (gabriel) {
    const int n = matrix_area.cases;
    if (n <= 0) {
      write_message(88, "Gabriel not possible with unknown N");
      return 1;
    }
    if (put_text(OUT, euclid ? "Gabriel's factorization (euclid. Dist)"
                             : "Gabriel's factorization (Mahal. Dist)") != 0)
      return 1;
    // With n = 100, eigenvalue 2.25 and element 0.6, EUCLID gives sqrt(225) * 0.6 = 9. Otherwise
    // the division by sqrt(n) = 10 cancels the n under the root and gives 0.9, the loading before
    // any division by spreads.
    const double c = euclid ? 1.0 : std::sqrt(static_cast<double>(n));
    for (int i = 1; i <= p; ++i)
      for (int f = 1; f <= nfac; ++f)
        matrix_work.work(i, f) = static_cast<float>(
            std::sqrt(n * static_cast<double>(eigenvalues[static_cast<std::size_t>(f - 1)])) *
            v[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(f - 1)] / c);
    // Ties the work area to the MATRIX its contents were computed from.
    matrix_work.work_stamp = matrix_area.stamp;
    state.gabriel = true;
    if (keyword_given("VSC", 3) == 1) {
      store_variable_scores_as_c1();
      if (put_text(OUT, "C1 contains variable scores (Gabriel)") != 0) return 1;
    }
  }
  // NOSCORES drops the scores silently, while NOCOMPUTE is answered with a message. It is read
  // only here, so decide_normalisation still saw state.scores as true.
  if (keyword_given("NOSC", 4) == 1) {
    state.scores = false;
  } else if (!state.scores) {
    if (put_text(OUT, ">>> No scores computed") != 0) return 1;
  } else if (compute_scores(c1_title, gabriel, euclid, keyword_given("NNOR", 4) == 1) != 0) {
    return 1;
  }
  state.finished = true;
  reset_command_options();
  return 0;
}

// Puts Gabriel's variable scores into C1, or, without the C1 keyword, into one new variable per
// factor. Refused unless the last analysis used GABRIEL.
int store_variable_scores() {
  if (!state.gabriel) {
    put_text(WINDOW, ">>> No variable scores, use C1 for loadings");
    return 1;
  }
  if (keyword_given("C1", 2) == 1) {
    store_variable_scores_as_c1();
    return put_text(OUT, "C1 stored.");
  }
  static std::array<float, MCAS + 1> values{};
  std::vector<ResultVariable> results;
  for (int f = 1; f <= state.nfac; ++f) {
    for (int i = 1; i <= state.p; ++i) values[static_cast<std::size_t>(i)] = matrix_work.work(i, f);
    std::string label = "VSCOR";
    // Two digits are written for every factor, so factor 3 becomes VSCOR03.
    label += static_cast<char>('0' + f / 10);
    label += static_cast<char>('0' + f % 10);
    Text<8> label_text(label);
    std::string descriptor(label_text.view());
    descriptor += "Gabriel's factorization";
    results.push_back(result_variable(0, values, state.p, descriptor, label, 1, VSCORES_TIE, 1));
  }
  return store_results(results,
                       [] { return put_int(OUT, 1, VSCORES_TIE, 1, "Variable scores copied with tie#"); });
}

// Builds one list of points, the n cases first and the p variables after them, and passes n along
// so that the two groups can be told apart.
int plot_factor_scores() {
  if (!state.scores) {
    write_message(49, "No scores computed, NOCOMPUTE parameter");
    return 1;
  }
  // 0 means both groups, 1 cases and 2 variables; CASES wins when both keywords are given. Without
  // GABRIEL there are no variable points, so the choice is forced to 1.
  int selection = keyword_given("CASE", 4) == 1 ? 1 : keyword_given("VARI", 4) == 1 ? 2 : 0;
  if (!state.gabriel && selection != 1) {
    if (put_text(WINDOW, "Only cases may be plotted (No biplot)") != 0) return 1;
    selection = 1;
  }
  const int dims = std::clamp(static_cast<int>(c1_config.dimensions), 0, MXFAC);
  // The two dimensions arrive as the variable list of the command. A missing one becomes 0, which
  // lies outside the range checked below.
  const float first = current_vlist.count >= 1 ? static_cast<float>(current_vlist.variables[1]) : 0.0f;
  const float second = current_vlist.count >= 2 ? static_cast<float>(current_vlist.variables[2]) : 0.0f;
  int d1 = 0;
  int d2 = 0;
  if (check_int_range(d1, first, 1, std::max(dims, 1), "dimX") != 0 ||
      check_int_range(d2, second, 1, std::max(dims, 1), "dimY") != 0)
    return 1;
  // Needed after the range checks because their upper limit is at least 1 even when C1 has no
  // dimensions, and because C2 may have fewer dimensions than C1.
  if (d1 > dims || d2 > dims || d1 > c2_config.dimensions || d2 > c2_config.dimensions) {
    write_message(5, "dimX/dimY not in range of the stored scores");
    return 1;
  }
  static std::array<float, C2_POINTS + MATRIX_ORDER> x{};
  static std::array<float, C2_POINTS + MATRIX_ORDER> y{};
  const int n = std::clamp(static_cast<int>(c2_config.points), 0, C2_POINTS);
  const int p = state.p;
  for (int k = 1; k <= n; ++k) {
    x[static_cast<std::size_t>(k - 1)] = c2_config.at(k, d1);
    y[static_cast<std::size_t>(k - 1)] = c2_config.at(k, d2);
  }
  for (int j = 1; j <= p; ++j) {
    // Variable j follows the last case, at index n + j - 1. Without GABRIEL zeros only fill the
    // places, since the selection is cases.
    x[static_cast<std::size_t>(n + j - 1)] = state.gabriel ? matrix_work.work(j, d1) : 0.0f;
    y[static_cast<std::size_t>(n + j - 1)] = state.gabriel ? matrix_work.work(j, d2) : 0.0f;
  }
  if (put_text(OUT, state.gabriel ? "Gabriel's Biplot" : "Plot of factor scores") != 0 ||
      put_int(APPEND, 1, d1, 1, "Plotting dim") != 0 || put_int(OUT, 1, d2, 1, " against dim") != 0)
    return 1;
  plot_configuration(selection, std::span<const float>(x.data(), static_cast<std::size_t>(n + p)),
                     std::span<const float>(y.data(), static_cast<std::size_t>(n + p)), n + p, n);
  return 0;
}

int subcommand() {
  if (keyword_given("VSCO", 4) == 1) return store_variable_scores();
  if (keyword_given("PLOT", 4) == 1) return plot_factor_scores();
  write_message(2, "Valid subcommands: NEW PLOT VSCOR(Gabriel)");
  return 1;
}

}  // namespace

// Only a finished FACTOR run as the previous command opens the sub-commands. After another
// command, a broken-off analysis or the keyword NEW, the same call starts a new analysis.
bool factor_subcommand_due(int previous_code) {
  return previous_code == FACTOR_CODE && state.finished && keyword_given("NEW", 3) == 0;
}

// Help is answered first, so asking for it leaves the finished analysis untouched.
int cmd_factor(int previous_code) {
  if (session_switches.help_request() != 0) return answer_help_request(FACTOR_HELP);
  if (factor_subcommand_due(previous_code)) return subcommand();
  return new_analysis(previous_code);
}

}  // namespace kav
