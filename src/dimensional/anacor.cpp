// ANACOR: simple correspondence analysis of the selected cases (rows) by the listed variables
// (columns) of a table of non-negative counts. Reads option_table, current_vlist, the case
// selection and the work area; writes matrix_area (the chi-square cross-products), c1_config
// (variables), c2_config and config_case_labels (cases, unless NOSCORE), $0, $1, $5..$7 and the
// stored distance and weight variables, and anacor_state for the sub-commands.
#include "dimensional/anacor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "dimensional/eigenvalue_report.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

// Shared between commands: compute_anacor_solution fills it and cmd_anacor reads solved to decide
// whether a sub-command can run on the earlier result. The masses, distances, eigenvalues and case
// list are indexed from 1, like the loops that fill them.
AnacorState anacor_state;

namespace {

constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int APPEND = 0;
constexpr int ANACOR_CODE = 206;
constexpr int ALLVARS_SENSITIVE = 9;
constexpr std::int32_t KIND_CHI_SQUARE = 110;
constexpr std::int32_t KIND_VARIABLES = 203;
constexpr std::int32_t KIND_CASES = 103;
// Floor for row and column totals, which are used as divisors and under square roots.
constexpr float SMALL_TOTAL = 0.001f;

constexpr std::array<std::string_view, 5> SYNTAX_LINES{
    " Simple correspondance Analysis",
    "",
    " ANACOR [vlist] [NDIM=dim] [EIGEN{=var#}] [NOScore]",
    "               [CWEIGHTS] [VWEIGHTS] [VDIST2] [CDIST2]",
    "",
};

constexpr std::array<std::string_view, 10> SUBCOMMAND_LINES{
    " subcommands:",
    "",
    "    ANACOR vlist SUPVARS ",
    "           d1,d2 PLOT [BOTH] | CASES | VARIABLES <opt>",
    "                 <opts> --> see C1/C2",
    "           VCONtribution [RELATIVE] [COPY_to_WA | CONFIG]",
    "           CCONTtribution [RELATIVE] [COPY_to_WA | CONFIG]",
    "           NEW",
    "",
    " ALLVARS mode sensitive, produces C1 and C2",
};

// The table of the computation, row i (case) and column j (variable), both from 1.
struct Table {
  // Row stride is always MATRIX_ORDER, whatever the number of variables in use. Cells outside the
  // current n by p block may hold values from an earlier run, so loops must stay within n and p.
  std::array<float, static_cast<std::size_t>(MCAS) * MATRIX_ORDER> values{};
  float& at(int i, int j) {
    return values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
};

// These buffers are overwritten by each run, and the functions below pass data through them rather
// than through arguments. The order of calls in compute_anacor_solution therefore matters.
Table table;
std::array<float, MATRIX_ORDER * MATRIX_ORDER> vectors{};
std::array<float, MATRIX_ORDER> decomposition_values{};
std::array<float, MCAS + 1> row_total{};
std::array<float, MATRIX_ORDER + 1> column_total{};

// Component i of eigenvector k, both from 1. Vector k belongs to decomposition_values[k - 1],
// because that array is read from 0.
float vector_component(int i, int k) {
  return vectors[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(k - 1)];
}

int refuse_negative(int v) {
  write_message(83, "ANACOR needs non-negative values: " + std::string(get_var_label(v).trimmed()));
  return 1;
}

// Steps 5 and the checks that must pass before anything is changed: the values of the table.
int read_table(int p, int n) {
  static std::array<float, MCAS + 1> column{};
  for (int j = 1; j <= p; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(j)];
    copy_selected_case_values(v, n, column);
    // The finite check has to come before the sign test: a NaN compares false with x < 0 and would
    // pass into the sums.
    if (!all_finite(&column[1], n)) return refuse_non_finite(v);
    for (int i = 1; i <= n; ++i) {
      const float x = column[static_cast<std::size_t>(i)];
      if (x < 0.0f) return refuse_negative(v);
      table.at(i, j) = x;
    }
  }
  return 0;
}

// Step 9: totals below 0.001 in magnitude become 0.001.
int replace_zero_totals(int p, int n) {
  for (int i = 1; i <= n; ++i) {
    float& r = row_total[static_cast<std::size_t>(i)];
    if (std::fabs(r) >= SMALL_TOTAL) continue;
    r = SMALL_TOTAL;
    const int c = anacor_state.cases[static_cast<std::size_t>(i)];
    if (put_text(APPEND, "Case ") != 0 || put_text(APPEND, get_casid(c).shown()) != 0 ||
        put_text(WINDOW, " has zero sum (set to small value)") != 0)
      return 1;
  }
  for (int j = 1; j <= p; ++j) {
    float& c = column_total[static_cast<std::size_t>(j)];
    if (std::fabs(c) >= SMALL_TOTAL) continue;
    if (put_text(APPEND, "Variable ") != 0 ||
        put_text(APPEND, matrix_area.row_labels[static_cast<std::size_t>(j)].shown()) != 0 ||
        put_text(WINDOW, " has zero sum (set to small value)") != 0)
      return 1;
    c = SMALL_TOTAL;
  }
  return 0;
}

// Element (j, k) is the sum over cases of x(i,j) * x(i,k) / row total, divided by the root of the
// product of the two column totals. For rows (3, 1) and (1, 3) all totals are 4, so the diagonal
// is (9/4 + 1/4) / 4 = 0.625 and the off-diagonal (3/4 + 3/4) / 4 = 0.375, with eigenvalues 1 and
// 0.25. The matrix is symmetric, so one triangle is computed and mirrored.
void fill_chi_square_matrix(int p, int n) {
  for (int j = 1; j <= p; ++j) {
    for (int k = 1; k <= j; ++k) {
      float sum = 0.0f;
      for (int i = 1; i <= n; ++i)
        sum += table.at(i, j) * table.at(i, k) / row_total[static_cast<std::size_t>(i)];
      const float s = sum / std::sqrt(column_total[static_cast<std::size_t>(j)] *
                                      column_total[static_cast<std::size_t>(k)]);
      matrix_area.at(j, k) = s;
      matrix_area.at(k, j) = s;
    }
  }
  matrix_area.set_title_and_type(Text<24>("Chi square (ANACOR)    D"));
  renew_matrix_stamp();
}

// The squared chi-square distance of a profile (values x(1..count) of a point of mass m) to the
// average profile, whose masses are other[1..count].
template <typename Value>
float profile_distance2(Value x, int count, float m, const float* other, float total) {
  float d2 = 0.0f;
  for (int k = 1; k <= count; ++k) {
    // m * total turns the mass back into the point's own total, so the first term is a profile
    // share. With values (10, 30), m = 0.4, total = 100 and average masses (0.4, 0.6), the shares
    // are 0.25 and 0.75, and the result is 0.0225/0.4 + 0.0225/0.6 = 0.09375. An all-zero point
    // gives the sum of the other masses.
    const float e = x(k) / (m * total) - other[k];
    d2 += e * e / other[k];
  }
  return d2;
}

// Both sets of masses must be complete before the distances, since each distance divides by the
// masses of the other side. The totals used here already have the small-value replacement.
void compute_masses_and_distances(int p, int n, double grand_total) {
  AnacorState& s = anacor_state;
  const auto total = static_cast<float>(grand_total);
  for (int j = 1; j <= p; ++j)
    s.column_mass[static_cast<std::size_t>(j)] = column_total[static_cast<std::size_t>(j)] / total;
  for (int i = 1; i <= n; ++i)
    s.row_mass[static_cast<std::size_t>(i)] = row_total[static_cast<std::size_t>(i)] / total;
  for (int i = 1; i <= n; ++i)
    s.row_distance2[static_cast<std::size_t>(i)] =
        profile_distance2([i](int j) { return table.at(i, j); }, p, s.row_mass[static_cast<std::size_t>(i)],
                          s.column_mass.data(), total);
  for (int j = 1; j <= p; ++j)
    s.column_distance2[static_cast<std::size_t>(j)] =
        profile_distance2([j](int i) { return table.at(i, j); }, n,
                          s.column_mass[static_cast<std::size_t>(j)], s.row_mass.data(), total);
}

// One vector that can be stored: the keyword and letter count handed to keyword_given, then the
// label and descriptor of the new variable.
struct StoredVector {
  std::string_view keyword;
  int letters;
  std::string_view label;
  std::string_view descriptor;
};

// Step 15: the vectors asked for, as new work-area variables.
int store_vectors(int p, int n) {
  AnacorState& s = anacor_state;
  const WorkArea& wa = work_area;
  // -1 marks a vector that was not stored; the numbers of those that were are filled in after
  // store_results succeeds.
  wa.result_ints[1] = -1;
  wa.result_ints[2] = -1;
  wa.result_reals[2] = -1.0f;
  wa.result_reals[3] = -1.0f;
  static std::array<float, MCAS + 1> values{};
  // The position in this list is the k tested below: even entries describe variables, odd ones
  // cases. Reordering it means changing those tests too.
  const std::array<StoredVector, 4> stores{{{"VDIS", 4, "VDIST2", "ANACOR VDist2"},
                                            {"CDIS", 4, "CDIST2", "ANACOR CDist2"},
                                            {"VW", 2, "VWeig", "ANACOR variable weights"},
                                            {"CW", 2, "CWeig", "ANACOR case weights"}}};
  std::vector<ResultVariable> results;
  // Runs parallel to results, so that each stored variable can be traced back to its entry
  // although entries not asked for are skipped.
  std::vector<std::size_t> kinds;
  for (std::size_t k = 0; k < stores.size(); ++k) {
    if (keyword_given(stores[k].keyword, stores[k].letters) != 1) continue;
    const bool of_variables = k == 0 || k == 2;
    const int count = of_variables ? p : n;
    const float* source = k == 0   ? s.column_distance2.data()
                          : k == 1 ? s.row_distance2.data()
                          : k == 2 ? s.column_mass.data()
                                   : s.row_mass.data();
    std::copy_n(source + 1, count, values.begin() + 1);
    results.push_back(result_variable(0, values, count, stores[k].descriptor, stores[k].label, 1, 0, 1));
    // The case vectors go to the cases of the table rows.
    if (!of_variables) {
      results.back().placement = Placement::given_cases;
      results.back().cases.assign(s.cases.begin(), s.cases.end());
      results.back().total = s.variable_length;
    }
    kinds.push_back(k);
  }
  // The variable numbers in results[i].v are read only after this call succeeds.
  if (store_results(results) != 0) return 1;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const int v = results[i].v;
    const std::size_t k = kinds[i];
    if (k == 0) wa.result_reals[2] = static_cast<float>(v);
    if (k == 1) wa.result_reals[3] = static_cast<float>(v);
    if (k == 2) wa.result_ints[2] = v;
    if (k == 3) wa.result_ints[1] = v;
  }
  return 0;
}

// Variables get root(eigenvalue) * vector / root(mass). Cases are then placed from the finished C1
// as the profile-weighted mean of the variable points, divided by root(eigenvalue). For rows (3,
// 1) and (1, 3) with eigenvalue 0.25, the variables lie at +0.5 and -0.5 (up to sign), and case 1
// at (0.75 * 0.5 - 0.25 * 0.5) / 0.5 = 0.5.
void store_configurations(int p, int n, int dims, double grand_total) {
  AnacorState& s = anacor_state;
  for (int k = 1; k <= dims; ++k) {
    // Clamped at 0 because rounding can make a vanishing eigenvalue slightly negative, and its
    // root would be NaN.
    const float root = std::sqrt(std::max(s.eigenvalue[static_cast<std::size_t>(k)], 0.0f));
    for (int j = 1; j <= p; ++j)
      c1_config.at(j, k) =
          root * vector_component(j, k + 1) / std::sqrt(s.column_mass[static_cast<std::size_t>(j)]);
  }
  c1_config.points = p;
  c1_config.dimensions = dims;
  c1_config.kind = KIND_VARIABLES;
  c1_config.title = Text<24>("Anacor config.");
  // With NOSCORE the function stops here, so c2_config and the case labels keep their former
  // contents.
  if (s.scores_suppressed) return;
  const auto total = static_cast<float>(grand_total);
  for (int i = 1; i <= n; ++i) {
    const float r = s.row_mass[static_cast<std::size_t>(i)];
    for (int k = 1; k <= dims; ++k) {
      const float lambda = s.eigenvalue[static_cast<std::size_t>(k)];
      float sum = 0.0f;
      for (int j = 1; j <= p; ++j) sum += table.at(i, j) / (r * total) * c1_config.at(j, k);
      // A dimension without inertia places every case at its origin.
      c2_config.at(i, k) = lambda > 0.0f ? sum / std::sqrt(lambda) : 0.0f;
    }
    config_case_labels[static_cast<std::size_t>(i)] = get_casid(s.cases[static_cast<std::size_t>(i)]);
  }
  c2_config.points = n;
  c2_config.dimensions = dims;
  c2_config.kind = KIND_CASES;
  c2_config.title = Text<24>("Ancor. config (cases)");
}

}  // namespace

// Mode 0 prints the command syntax followed by the sub-commands; any other mode prints the
// sub-commands only.
int show_anacor_syntax(int mode) {
  if (mode == 0 && write_help_lines(SYNTAX_LINES) != 0) return 1;
  return write_help_lines(SUBCOMMAND_LINES);
}

int compute_anacor_solution(bool& scores_suppressed, bool& subset_analysed) {
  AnacorState& s = anacor_state;
  // Cleared first and set again only at the very end, so a failure at any step in between leaves
  // no solution for the sub-commands to work on.
  s.solved = false;
  scores_suppressed = keyword_given("NOS", 3) == 1;
  if (put_text(OUT, "Analyse factorielle des correspondances") != 0) return 1;
  refresh_wa_summary();
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, ALLVARS_SENSITIVE) != 0) return 1;
  // Variables beyond MATRIX_ORDER are left out of the analysis.
  const int p = std::clamp(current_vlist.count, 0, MATRIX_ORDER);
  if (p < 2 || n < 2) {
    write_message(3, "ANACOR needs at least 2 variables and 2 cases.");
    return 1;
  }
  // Runs before the matrix area and the rest of the state are touched, so refused data leaves
  // those as they were.
  if (read_table(p, n) != 0) return 1;
  subset_analysed = p != get_var_attribute(NVAR + 1, 2);
  s.scores_suppressed = scores_suppressed;
  s.subset_analysed = subset_analysed;
  s.case_count = n;
  s.variable_count = p;
  s.variable_length = total;
  for (int i = 1; i <= n; ++i)
    s.cases[static_cast<std::size_t>(i)] = case_selection.selected_cases[static_cast<std::size_t>(i)];
  for (int j = 1; j <= p; ++j)
    matrix_area.row_labels[static_cast<std::size_t>(j)] =
        get_var_label(current_vlist.variables[static_cast<std::size_t>(j)]);
  Text<48> descriptor;
  get_var_label_descriptor(NVAR + 1, descriptor);
  if (put_int(APPEND, 1, p, -3, "from WA ") != 0 || put_text(OUT, descriptor.shown()) != 0) return 1;
  matrix_area.order = p;
  matrix_area.cases = n;
  matrix_area.kind = KIND_CHI_SQUARE;
  // Summed in double from the raw row totals, before the small-value replacement, so replaced
  // totals do not enter it.
  double grand_total = 0.0;
  for (int i = 1; i <= n; ++i) {
    float r = 0.0f;
    for (int j = 1; j <= p; ++j) r += table.at(i, j);
    row_total[static_cast<std::size_t>(i)] = r;
    grand_total += r;
  }
  for (int j = 1; j <= p; ++j) {
    float c = 0.0f;
    for (int i = 1; i <= n; ++i) c += table.at(i, j);
    column_total[static_cast<std::size_t>(j)] = c;
  }
  work_area.result_reals[1] = static_cast<float>(grand_total);
  if (replace_zero_totals(p, n) != 0) return 1;
  fill_chi_square_matrix(p, n);
  if (diagonalize_symmetric_matrix(std::span<const float>(matrix_area.values), p, MATRIX_ORDER, vectors,
                                   decomposition_values) != 0)
    return 1;
  // Clears entries left by an earlier, larger analysis. Index 0 of the decomposition is the
  // trivial eigenvalue, so the copy starts at 1 and yields p - 1 values: 4 variables give at most
  // 3 dimensions.
  s.eigenvalue.fill(0.0f);
  for (int k = 1; k < p; ++k)
    s.eigenvalue[static_cast<std::size_t>(k)] = decomposition_values[static_cast<std::size_t>(k)];
  compute_masses_and_distances(p, n, grand_total);
  if (store_vectors(p, n) != 0) return 1;
  int dims = 0;
  // dims is set by this call and fixes how many dimensions store_configurations writes.
  if (report_eigenvalues(std::span<float>(s.eigenvalue).subspan(1), p - 1, dims) != 0) return 1;
  store_configurations(p, n, dims, grand_total);
  s.c1_replaced = false;
  s.c2_replaced = false;
  s.solved = true;
  return put_int(OUT, 1, dims, -1, "Factor solution computed (results in C1 and C2)");
}

// Returns 1 on failure and also after help, which computes nothing.
int cmd_anacor(int previous_code) {
  // Any other command in between may have changed C1, C2 or the MATRIX labels.
  if (previous_code != ANACOR_CODE) anacor_state.solved = false;
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    show_anacor_syntax(0);
    return 1;
  }
  // A sub-command needs three things: the preceding command was ANACOR, its solution was
  // completed, and NEW was not given. Otherwise a full analysis runs.
  if (previous_code == ANACOR_CODE && anacor_state.solved && keyword_given("NEW", 3) == 0)
    return run_anacor_subcommand();
  bool scores_suppressed = false;
  bool subset_analysed = false;
  if (compute_anacor_solution(scores_suppressed, subset_analysed) != 0) return 1;
  return put_text(WINDOW, "Subcommands available.");
}

}  // namespace kav
