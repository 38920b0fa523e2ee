// RESDIF: compares two tables of the work area (the sets before and after "&" of the variable
// list) by similarity analysis, stores the principal components of the differences in C1, C2 and
// the MATRIX, and, right after a finished run, plots or saves the similarity solution. Reads
// current_vlist, wa_limits, option_table, case_selection and the work area; writes resdif_state,
// c1_config, c2_config, config_case_labels, matrix_area and (SAVE) work-area variables.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dimensional/configuration_plot.h"
#include "dimensional/dimensional_commands.h"
#include "dimensional/resdif.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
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

using S = ResdifState;

// Runs the RESDIF command, either as a new analysis or as a look at the last one. A new analysis
// copies two sets of variables into resdif_state, calls the numeric steps in a fixed order, and
// stores the components of the differences in C1, C2 and the MATRIX. The subcommands work from the
// state left behind by that run, not from the work area, and are reached only while its completed
// flag is set. Rows, columns and axes count from 1 throughout.
constexpr std::array<std::string_view, 17> RESDIF_HELP{
    " RESDIF: Compare two tables from a panel using",
    "  (M1, default) Similarity Analysis",
    "  (M2) Rao's PCAIV (PCA on Instrumental Variables)",
    "",
    " RESDIF X1_vlist&X2_vlist [<options>] [NEW]",
    "",
    " <options> [{M1} | M2] [N=n_axes] [EIGEN{=var#}]",
    "           [{STANDARDIZE_X1_X2} | STX1_ONLY | NOSTANDARDIZE",
    "           [FULL] [MEAN] {PFILE_ONLY}",
    "",
    " Subcommands:",
    "",
    " RESDIF dim1,dim2 PLOT | SAVE [WA]",
    "",
    " Stores C1, C2 and MATRIX",
    " Limitation: Table may not contain more than  20 variables",
    "",
};

constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int PRINT = 3;
constexpr int MESSAGE = -8;
constexpr std::int32_t KIND_VARIABLES = 220;
constexpr std::int32_t KIND_CASES = 120;

// Always two digits, so axis 7 becomes "Dim07" and axis 20 \"Dim20\".
std::string axis_name(int d) {
  std::string name = "Dim";
  name += static_cast<char>('0' + (d / 10) % 10);
  name += static_cast<char>('0' + d % 10);
  return name;
}

std::string titled(std::string_view head) {
  return std::string(head) + resdif_state.run_title.str();
}

// The score of the c-th case on axis k of the first table.
double case_score(int c, int k) {
  // After a run first_table holds centred and scaled values, and axes1 is in order of similarity,
  // so the product needs no further adjustment. c is a row of the run's table, not a case number
  // of the work area.
  S& s = resdif_state;
  double sum = 0.0;
  for (int j = 1; j <= s.table_width; ++j)
    sum += static_cast<double>(S::at(s.axes1, j, k)) * S::at(s.first_table, c, j);
  return sum;
}

ResultVariable similarity_result(std::span<const float> values, int n, const std::string& label) {
  return result_variable(0, values, n, titled("Similarities "), label, 1, 0, 1);
}

// Places the variables on two similarity axes and, by mode, plots them (1), stores them as result
// variables (2) or copies them to C1 (3). The second table's scores on the two axes may be
// correlated, so the coordinates are turned to show that angle before they are used.
int variables_subcommand(int mode, int d1, int d2) {
  S& s = resdif_state;
  const int n = s.case_count;
  const int p = s.table_width;
  double cross = 0.0;
  for (int c = 1; c <= n; ++c) cross += static_cast<double>(S::at(s.score2, c, d2)) * S::at(s.score2, c, d1);
  const double v21 = S::at(s.score2_variance, d1);
  const double v22 = S::at(s.score2_variance, d2);
  // The cosine between the two axes, taken as the correlation of their second-table scores, which
  // are centred. With cross / n = 3 and variances 4 and 9 it is 3 / 6 = 0.5. An axis without
  // variance gives 0 instead of a division by zero.
  const double r = v21 * v22 > 0.0 ? (cross / n) / std::sqrt(v22 * v21) : 0.0;
  // The standard deviation of the first-table scores times the couple correlation, which equals
  // the square root of the axis's similarity. With sigma 2 and score variances 9 and 1 the
  // correlation is 2/3, so sx = 3 * 2/3 = 2, and the similarity is 4 / 1.
  const double sx =
      std::sqrt(static_cast<double>(S::at(s.score1_variance, d1))) * S::at(s.couple_correlation, d1);
  const double sy =
      std::sqrt(static_cast<double>(S::at(s.score1_variance, d2))) * S::at(s.couple_correlation, d2);
  // The 2 x 2 correlation matrix of the two axes, put in the top left corner of a full Square
  // because the diagonalisation expects rows of RESDIF_WIDTH.
  S::Square g{};
  S::at(g, 1, 1) = 1.0f;
  S::at(g, 2, 2) = 1.0f;
  S::at(g, 1, 2) = static_cast<float>(r);
  S::at(g, 2, 1) = static_cast<float>(r);
  std::array<float, RESDIF_WIDTH> roots{};
  if (diagonalize_resdif_matrix(2, g, roots) != 0) return 1;
  double h[2][2] = {};
  // Builds h, the symmetric square root of g, from its eigenvectors and the roots of its
  // eigenvalues. Its rows have length 1 and their inner product is r: for r = 0.5, h has 0.966 on
  // the diagonal and 0.259 beside it, and 2 * 0.966 * 0.259 = 0.5. Rounding can leave an
  // eigenvalue just below 0, as when d1 equals d2 and g is singular, hence the max.
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= 2; ++b)
      for (int k = 1; k <= 2; ++k)
        h[a - 1][b - 1] +=
            static_cast<double>(S::at(g, a, k)) *
            std::sqrt(std::max(0.0, static_cast<double>(roots[static_cast<std::size_t>(k - 1)]))) *
            S::at(g, b, k);
  static std::array<float, RESDIF_WIDTH + 1> x{};
  static std::array<float, RESDIF_WIDTH + 1> y{};
  for (int j = 1; j <= p; ++j) {
    const double u1 = S::at(s.axes1, j, d1);
    const double u2 = S::at(s.axes1, j, d2);
    // With r = 0, h is the identity and the point is simply (sx * u1, sy * u2).
    x[static_cast<std::size_t>(j)] = static_cast<float>(sx * (h[0][0] * u1 + h[0][1] * u2));
    y[static_cast<std::size_t>(j)] = static_cast<float>(sy * (h[1][0] * u1 + h[1][1] * u2));
  }
  if (mode == 1) {
    if (put_text(0, "Variables: Plot of similarity :") != 0 || put_text(0, axis_name(d1)) != 0 ||
        put_text(0, "(across) by ") != 0 || put_text(0, axis_name(d2)) != 0 ||
        put_real(OUT, 8, static_cast<float>(r), 1, " (down). Cos=") != 0)
      return 1;
    // Slot 0 of x and y is unused, so the spans start at the second element.
    plot_configuration(2, std::span<const float>(x.data() + 1, static_cast<std::size_t>(p)),
                       std::span<const float>(y.data() + 1, static_cast<std::size_t>(p)), p, 0);
    return 0;
  }
  if (mode == 2) {
    std::vector<ResultVariable> results{similarity_result(x, p, axis_name(d1)),
                                        similarity_result(y, p, axis_name(d2))};
    // This is the overload that takes a list of results, not the parameterless store_results
    // below, which fills C1, C2 and the MATRIX.
    return store_results(results);
  }
  // Replaces the difference loadings that the run itself left in C1. The labels in matrix_area are
  // not touched, and still name the first set's variables if no other command has changed them.
  for (int j = 1; j <= p; ++j) {
    c1_config.at(j, 1) = x[static_cast<std::size_t>(j)];
    c1_config.at(j, 2) = y[static_cast<std::size_t>(j)];
  }
  c1_config.points = p;
  c1_config.dimensions = 2;
  c1_config.kind = KIND_VARIABLES;
  c1_config.title = Text<24>(titled("Similarities "));
  return put_text(OUT, ">>> Similarities copied to C1.");
}

// The same three modes for the cases. The plot uses the two chosen axes, while modes 2 and 3 take
// all axes up to axis_count and ignore d1 and d2.
int cases_subcommand(int mode, int d1, int d2) {
  S& s = resdif_state;
  const int n = s.case_count;
  static std::array<float, MCAS + 1> x{};
  static std::array<float, MCAS + 1> y{};
  if (mode == 1) {
    for (int c = 1; c <= n; ++c) {
      x[static_cast<std::size_t>(c)] = static_cast<float>(case_score(c, d1));
      y[static_cast<std::size_t>(c)] = static_cast<float>(case_score(c, d2));
    }
    if (put_text(0, "Cases: Plot of similarity :") != 0 || put_text(0, axis_name(d1)) != 0 ||
        put_text(0, "(across) by ") != 0 || put_text(0, axis_name(d2)) != 0 || put_text(OUT, "(down).") != 0)
      return 1;
    plot_configuration(1, std::span<const float>(x.data() + 1, static_cast<std::size_t>(n)),
                       std::span<const float>(y.data() + 1, static_cast<std::size_t>(n)), n, n);
    return 0;
  }
  if (mode == 2) {
    std::vector<ResultVariable> results;
    for (int k = 1; k <= s.axis_count; ++k) {
      for (int c = 1; c <= n; ++c) x[static_cast<std::size_t>(c)] = static_cast<float>(case_score(c, k));
      // Each row's score goes to its own case.
      ResultVariable r = similarity_result(x, n, axis_name(k));
      r.placement = Placement::given_cases;
      r.total = s.case_total;
      // The whole 1-based array is copied, slot 0 included, so that cases[c] matches x[c]. The
      // numbers come from the run and not from the current selection, which may have changed
      // since.
      r.cases.assign(s.case_numbers.begin(), s.case_numbers.end());
      results.push_back(std::move(r));
    }
    return store_results(results);
  }
  for (int c = 1; c <= n; ++c)
    for (int k = 1; k <= s.axis_count; ++k) c2_config.at(c, k) = static_cast<float>(case_score(c, k));
  c2_config.points = n;
  c2_config.dimensions = s.axis_count;
  c2_config.kind = KIND_CASES;
  c2_config.title = Text<24>(titled("Similarities "));
  return put_text(OUT, ">>> Similarities copied into C2.");
}

int subcommand() {
  const bool listed = global_option_flag(2) != 0;
  // The axis numbers are typed where a variable list would stand, so they arrive as entries of
  // current_vlist. Without a list the axes are 1 and 2.
  const float first =
      listed && current_vlist.count >= 1 ? static_cast<float>(current_vlist.variables[1]) : 1.0f;
  const float second =
      listed && current_vlist.count >= 2 ? static_cast<float>(current_vlist.variables[2]) : 2.0f;
  const int axes = std::max(static_cast<int>(resdif_state.axis_count), 1);
  int d1 = 0;
  int d2 = 0;
  if (check_int_range(d1, first, 1, axes, "ResDif dim#1") != 0 ||
      check_int_range(d2, second, 1, axes, "ResDif dim#2") != 0)
    return 1;
  int mode = 0;
  // PLOT is tested first and wins if SAVE is given too.
  if (keyword_given("PLO", 3) == 1) {
    mode = 1;
  } else if (keyword_given("SAV", 3) == 1) {
    mode = keyword_given("WA", 2) == 1 ? 3 : 2;
  } else {
    write_message(2, "Subcommands: PLOT SAVE or NEW");
    return 1;
  }
  if (keyword_given("CAS", 3) == 1) return cases_subcommand(mode, d1, d2);
  return variables_subcommand(mode, d1, d2);
}

// Fills the tables from the work area: refusals of the list first, nothing changed by them.
int take_tables() {
  S& s = resdif_state;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 9) != 0) return 1;
  // The position of the first variable after the \"&\". With 6 variables and a start of 4, the
  // first set is entries 1 to 3 and the second entries 4 to 6; a start of 0 means there was no
  // second set.
  const int start = wa_limits.second_list_start;
  if (start <= 0) {
    write_message(0, "Two sets required on <vlist>");
    return 1;
  }
  const int first_count = std::min(start - 1, static_cast<int>(current_vlist.count));
  const int second_count = current_vlist.count - first_count;
  if (first_count != second_count) {
    write_message(0, "Tables have different size.");
    return 1;
  }
  // The tables have rows of RESDIF_WIDTH, so a wider set would run into the next case's row.
  if (first_count > RESDIF_WIDTH) {
    write_message(0, "Tables too big. Reduce size");
    return 1;
  }
  // Equal sizes have been established above, so this catches two empty sets.
  if (first_count < 1) {
    write_message(0, "Two sets required on <vlist>");
    return 1;
  }
  const auto var = [](int k) {
    return static_cast<int>(current_vlist.variables[static_cast<std::size_t>(k)]);
  };
  // Compares across the sets only; a variable repeated within one set passes this test.
  for (int k2 = first_count + 1; k2 <= current_vlist.count; ++k2)
    for (int k1 = 1; k1 <= first_count; ++k1)
      if (var(k1) == var(k2)) {
        // The message is put together from pieces and finished only if each piece was accepted;
        // the run is refused in either case.
        if (put_text(MESSAGE, "<92> v#") == 0 && put_int(MESSAGE, 1, var(k1), 1, "") == 0 &&
            put_text(MESSAGE, " appears in both sets") == 0)
          finish_message(92);
        return 1;
      }
  if (n < 2) {
    write_message(83, "RESDIF needs at least 2 cases.");
    return 1;
  }
  // Both sets are scanned completely before the first write to the state, since one infinite or
  // NaN value would spread through the means into every later sum of its column.
  for (int k = 1; k <= current_vlist.count; ++k)
    for (int i = 1; i <= n; ++i)
      if (!std::isfinite(work_area.x(var(k), case_selection.selected_cases[static_cast<std::size_t>(i)])))
        return refuse_non_finite(var(k));
  s.case_count = n;
  s.case_total = total;
  // A copy of the selection, kept so that a later SAVE can put each score back to the case it was
  // computed from.
  s.case_numbers = case_selection.selected_cases;
  s.table_width = first_count;
  for (int k = 1; k <= first_count; ++k) {
    s.first_vars[static_cast<std::size_t>(k)] = var(k);
    for (int i = 1; i <= n; ++i) {
      const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
      // Column k of both tables forms a pair: the k-th variable of the first set is compared with
      // the k-th of the second, so the order within the sets matters.
      S::at(s.first_table, i, k) = work_area.x(var(k), c);
      S::at(s.second_table, i, k) = work_area.x(var(first_count + k), c);
    }
  }
  return 0;
}

// Publishes the result of a finished analysis. It needs fitted1, the difference axes and their
// eigenvalues, so it can run only after analyse_resdif_differences.
void store_results() {
  S& s = resdif_state;
  const int n = s.case_count;
  const int p = s.table_width;
  const int nax = s.axis_count;
  const Text<24> title(titled("Differences "));
  for (int c = 1; c <= n; ++c)
    for (int k = 1; k <= nax; ++k) {
      // The case's score is its difference, observed minus fitted, projected on the k-th
      // difference axis.
      double sum = 0.0;
      for (int j = 1; j <= p; ++j)
        sum += (static_cast<double>(S::at(s.first_table, c, j)) - S::at(s.fitted1, c, j)) *
               S::at(s.difference_axes, j, k);
      c2_config.at(c, k) = static_cast<float>(sum);
    }
  for (int j = 1; j <= p; ++j)
    for (int k = 1; k <= nax; ++k) {
      // Loadings are the axis weights times the root of the eigenvalue: a weight of 0.6 with
      // eigenvalue 4 gives 1.2. An eigenvalue that rounding made negative gives 0 rather than NaN.
      const float e = S::at(s.difference_eigen, k);
      c1_config.at(j, k) = e > 0.0f ? S::at(s.difference_axes, j, k) * std::sqrt(e) : 0.0f;
    }
  for (int j = 1; j <= p; ++j)
    matrix_area.row_labels[static_cast<std::size_t>(j)] =
        get_var_label(s.first_vars[static_cast<std::size_t>(j)]);
  c1_config.points = p;
  c1_config.dimensions = nax;
  c1_config.kind = KIND_VARIABLES;
  c1_config.title = title;
  for (int c = 1; c <= n; ++c)
    config_case_labels[static_cast<std::size_t>(c)] =
        get_casid(case_selection.selected_cases[static_cast<std::size_t>(c)]);
  c2_config.points = n;
  c2_config.dimensions = nax;
  c2_config.kind = KIND_CASES;
  c2_config.title = title;
  // The MATRIX receives all p axes as unscaled columns, even when C1 and C2 keep fewer. Rows are
  // variables and columns are axes, so it is not symmetric.
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= p; ++j) matrix_area.at(i, j) = S::at(s.difference_axes, i, j);
  matrix_area.order = p;
  matrix_area.cases = n;
  matrix_area.kind = 0;
  matrix_area.set_title_and_type(Text<24>("ResDif Matrix"));
  renew_matrix_stamp();
}

// Performs a complete run. Options are settled first, because the numeric steps change the tables
// in place and each one relies on what the step before it left in the state.
int new_analysis() {
  S& s = resdif_state;
  // Cleared before anything can fail, so after a refused or broken-off run the next RESDIF starts
  // afresh instead of showing a half-changed state.
  s.completed = false;
  if (take_tables() != 0) return 1;
  if (put_text(OUT, "Compare two tables from a panel.") != 0) return 1;
  const bool m2 = keyword_given("M2", 2) == 1;
  s.run_title = m2 ? "ResDif (M2" : "ResDif (M1";
  if (put_text(0, m2 ? "Method: Rao's PCAVI (M2)" : "Method: Lafosse's similarity analysis (M1)") != 0)
    return 1;
  // Standardising both tables is the default. STX1 is tested before NOST and wins if both are
  // given.
  int mode = 2;
  std::string_view text = " (Standardize table (X1,X2)).";
  std::string_view tag = ",St12)";
  if (keyword_given("STX1", 4) == 1) {
    mode = 1;
    text = " (Standardize table X1).";
    tag = ",StX1)";
  } else if (keyword_given("NOST", 4) == 1) {
    mode = 0;
    text = " (No standardization)";
    tag = ",NoSt)";
  }
  if (put_text(OUT, text) != 0) return 1;
  // The tag goes to a fixed position behind the ten characters of the method part, so a longer
  // method text would collide with it.
  s.run_title.put(12, tag);
  bool mean = keyword_given("MEA", 3) == 1;
  if (mean && m2) {
    if (put_text(WINDOW, ">>> MEAN option ignored with M2") != 0) return 1;
    mean = false;
  }
  const bool full = keyword_given("FUL", 3) == 1;
  int destination = OUT;
  if (keyword_given("PF", 2) == 1) {
    // Without an open print file the option is reported and dropped, and the table goes to the
    // normal output channel.
    if (session_switches.print_file_active() != 0) {
      destination = PRINT;
    } else if (put_text(WINDOW, ">>> PFILE option ignored. No PF open.") != 0) {
      return 1;
    }
  }
  if (standardize_resdif_tables(mode) != 0) return 1;
  // Sphering must follow the standardisation, which computes cov2, and precede the rotation, which
  // reads the changed second table. M1 skips it.
  if (m2 && sphere_resdif_table() != 0) return 1;
  if (compute_resdif_rotation(full, destination, mean) != 0) return 1;
  fit_resdif_similarity();
  if (analyse_resdif_differences() != 0) return 1;
  store_results();
  // Set only when everything is stored; this is what opens the subcommands.
  s.completed = true;
  if (put_text(OUT, "C1 and C2 contain differences information.") != 0) return 1;
  return put_text(OUT, ">>> Use subcommands to inspect similarity.");
}

}  // namespace

int cmd_resdif(int code, int previous_code) {
  if (session_switches.help_request() != 0) return answer_help_request(RESDIF_HELP);
  // The previous command must also have been RESDIF, so any number of subcommands can follow one
  // another but another command in between ends the series. Right after a run, a fresh variable
  // list without NEW is therefore taken as a subcommand.
  if (previous_code == code && resdif_state.completed && keyword_given("NEW", 3) == 0) return subcommand();
  return new_analysis();
}

}  // namespace kav
