// The ANACOR lines that follow a computation: PLOT of two dimensions, HELP, SUPVARS
// (supplementary variables as new C1 points), VCON and CCON (contributions listed, copied to the
// work area or replacing C1 or C2). Reads anacor_state, c1_config, c2_config, the MATRIX labels
// and the work area; writes C1 and the MATRIX labels (SUPVARS), C1 or C2 (CONFIG), work-area
// variables (COPY_to_WA) and number format 7.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dimensional/anacor.h"
#include "dimensional/configuration_plot.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Answers one line typed after an ANACOR run: run_anacor_subcommand matches keywords in a fixed
// order, refuses when the coordinates a request needs were not written or have been overwritten,
// and otherwise calls one worker. The workers combine the masses, distances, eigenvalues and case
// numbers in anacor_state with the coordinates in C1 and C2. Supplementary variables append rows
// to C1, while contributions are listed, stored or written back over the coordinates. Writing back
// sets c1_replaced or c2_replaced, which blocks later lines that need the real coordinates.
// Points, cases and dimensions are numbered from 1.
constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int MESSAGES = 8;
constexpr int APPEND = 0;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr std::int32_t KIND_VARIABLE_CONTRIBUTIONS = 211;
constexpr std::int32_t KIND_CASE_CONTRIBUTIONS = 111;

int refuse_noscore() {
  write_message(5, ">>> NOSCORE option used, subcommand not done.");
  return 1;
}

int refuse_modified() {
  write_message(5, ">>> C1/C2 modified, subcommand not possible.");
  return 1;
}

// The clamp keeps the index inside the array for whatever k is passed. Callers still have to test
// the result, since they divide by it or by its root.
float eigenvalue(int k) {
  return anacor_state.eigenvalue[static_cast<std::size_t>(std::clamp(k, 0, MATRIX_ORDER))];
}

// The dimension entry of the line's list: entries 1 and 2 when two were typed, else dimensions
// 1 and 2.
float dimension_entry(int entry) {
  // With 3 and 5 typed, entries 1 and 2 give dimensions 3 and 5. A single typed number is ignored
  // and the plot falls back to dimensions 1 and 2.
  if (interpreter_state.flags[FLAG_VLIST_GIVEN] != 0 && current_vlist.count >= 2)
    return static_cast<float>(current_vlist.variables[static_cast<std::size_t>(entry)]);
  return static_cast<float>(entry);
}

int plot_anacor_dimensions(int mode) {
  const int dims = std::clamp(static_cast<int>(c1_config.dimensions), 0, MXFAC);
  int d1 = 0;
  int d2 = 0;
  // Both dimensions must lie in 1..dims before they are used as column indexes into C1 and C2
  // below.
  if (check_int_range(d1, dimension_entry(1), 1, dims, "dimX") != 0 ||
      check_int_range(d2, dimension_entry(2), 1, dims, "dimY") != 0)
    return 1;
  static std::array<float, C2_POINTS + C1_POINTS> x{};
  static std::array<float, C2_POINTS + C1_POINTS> y{};
  // The two clamps bound n + points by C2_POINTS + C1_POINTS, the size of x and y.
  const int n = std::clamp(static_cast<int>(anacor_state.case_count), 0, C2_POINTS);
  const int points = std::clamp(static_cast<int>(c1_config.points), 0, C1_POINTS);
  for (int i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i - 1)] = c2_config.at(i, d1);
    y[static_cast<std::size_t>(i - 1)] = c2_config.at(i, d2);
  }
  // The variables follow the cases in the same arrays: with n = 10, variable 1 lands at index 10.
  // The plot gets n as well as m, so it can tell where the cases end.
  for (int j = 1; j <= points; ++j) {
    x[static_cast<std::size_t>(n + j - 1)] = c1_config.at(j, d1);
    y[static_cast<std::size_t>(n + j - 1)] = c1_config.at(j, d2);
  }
  if (put_int(APPEND, 2, d1, 1, "Anacor plot dim") != 0 || put_int(OUT, 2, d2, 1, " against dim") != 0)
    return 1;
  const int m = n + points;
  plot_configuration(mode, std::span<const float>(x.data(), static_cast<std::size_t>(m)),
                     std::span<const float>(y.data(), static_cast<std::size_t>(m)), m, n);
  return 0;
}

// The sum of w over the cases of the table; the values into values[1..n].
double supplementary_values(int w, std::array<float, MCAS + 1>& values) {
  const int n = anacor_state.case_count;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    // Table row i need not be work-area case i. Going through cases[] lines the value up with row
    // i of C2, which the projection in add_anacor_supplementary relies on.
    const int c = anacor_state.cases[static_cast<std::size_t>(i)];
    const float value = work_area.x(w, c);
    values[static_cast<std::size_t>(i)] = value;
    sum += value;
  }
  return sum;
}

// Why w cannot be a supplementary variable; empty when it can.
std::string_view supplementary_refusal(int w) {
  static std::array<float, MCAS + 1> values{};
  // The type is tested first, before the values are read as numbers; the value tests come last.
  if (!var_has_type(w, 1)) return "invalid variable type.";
  if (get_var_attribute(w, 2) != anacor_state.variable_length) return "has another length.";
  const Text<8> label = get_var_label(w);
  const int points = std::clamp(static_cast<int>(c1_config.points), 0, C1_POINTS);
  for (int j = 1; j <= points; ++j) {
    const Text<8>& point = matrix_area.row_labels[static_cast<std::size_t>(j)];
    if (point.at(1) != '+' && point.view() == label.view()) return "is an active variable.";
    // A supplementary point keeps only six columns of the name behind its '+', so INCOME matches
    // the point +INCOME. A name that goes on in column 7 is not matched, because INCOME1 and
    // INCOME2 would both have been cut to +INCOME.
    if (point.at(1) == '+' && label.columns(1, 6) == point.columns(2, 7) && label.at(7) == ' ')
      return "already added.";
  }
  const double sum = supplementary_values(w, values);
  if (!all_finite(&values[1], anacor_state.case_count)) return "holds values that are not finite numbers.";
  // The projection divides by this sum, so a variable adding up to zero has no profile to project.
  if (sum == 0.0) return "has zero sum.";
  return {};
}

int add_anacor_supplementary() {
  const int q = std::clamp(current_vlist.count, 0, NVAR);
  if (q < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  // The whole list is checked before anything is written, so one unsuitable variable leaves C1 and
  // the labels as they were.
  for (int e = 1; e <= q; ++e) {
    const int w = current_vlist.variables[static_cast<std::size_t>(e)];
    const std::string_view reason = supplementary_refusal(w);
    if (reason.empty()) continue;
    write_message(83, "Cannot add supplementary variable...");
    if (item_text(-MESSAGES, ITEM_LABEL_NUMBER, w) != 0) return 1;
    put_text(MESSAGES, reason);
    return 1;
  }
  // Room is needed for the complete list; otherwise no point is added at all.
  if (c1_config.points + q > C1_POINTS) {
    write_message(17, "C1 is limited to " + std::to_string(NVAR) + " coordinates.");
    return 1;
  }
  static std::array<float, MCAS + 1> values{};
  const int n = anacor_state.case_count;
  const int dims = std::clamp(static_cast<int>(c1_config.dimensions), 0, MXFAC);
  for (int e = 1; e <= q; ++e) {
    const int w = current_vlist.variables[static_cast<std::size_t>(e)];
    // The new point takes the next free row. The point count, the row label and the coordinates
    // must advance together, as the plot and the duplicate check go by c1_config.points.
    const int point = ++c1_config.points;
    Text<8> label("+");
    label.put(2, get_var_label(w).columns(1, 6));
    matrix_area.row_labels[static_cast<std::size_t>(point)] = label;
    const auto total = static_cast<float>(supplementary_values(w, values));
    for (int k = 1; k <= dims; ++k) {
      float sum = 0.0f;
      // This is the mean of the case coordinates weighted by the variable's profile. Values 1 and
      // 3 (total 4) on coordinates 0.2 and 0.6 give 0.05 + 0.45 = 0.5; with an eigenvalue of 0.25
      // the point then lands at 0.5 / 0.5 = 1.
      for (int i = 1; i <= n; ++i) sum += c2_config.at(i, k) * values[static_cast<std::size_t>(i)] / total;
      const float lambda = eigenvalue(k);
      // A dimension without a positive eigenvalue gets coordinate 0 instead of a division by zero
      // or the root of a negative number.
      c1_config.at(point, k) = lambda > 0.0f ? sum / std::sqrt(lambda) : 0.0f;
    }
  }
  return 0;
}

// What mode 1 (variables) or 2 (cases) works on.
struct ContributionSource {
  // The mass and distance pointers are borrowed from anacor_state and indexed from 1. They must
  // belong to the same side as the variables flag, which decides whether coordinate reads C1 or
  // C2.
  int points = 0;
  const float* mass = nullptr;
  const float* distance2 = nullptr;
  float coordinate(int i, int k) const { return variables ? c1_config.at(i, k) : c2_config.at(i, k); }
  bool variables = true;
};

float contribution(const ContributionSource& s, bool relative, int i, int k) {
  const float x = s.coordinate(i, k);
  // The relative form is a fraction of the point's own squared distance: 0.3 with distance 0.36
  // gives 0.09 / 0.36 = 0.25. A point at distance 0 gets 0.
  if (relative) {
    const float d2 = s.distance2[i];
    return d2 > 0.0f ? x * x / d2 : 0.0f;
  }
  const float lambda = eigenvalue(k);
  // The absolute form is a percentage of the dimension's eigenvalue: coordinate 0.5, mass 0.2 and
  // eigenvalue 0.1 give 100 * 0.25 * 0.2 / 0.1 = 50.
  return lambda > 0.0f ? 100.0f * x * x * s.mass[i] / lambda : 0.0f;
}

int list_contributions(const ContributionSource& s, bool relative, int dims) {
  const int w = get_line_metric(3, 2);
  define_number_format(1, "(I1)", 1);
  for (int k = 1; k <= dims; ++k) {
    // Headings are spaced by the number width plus one blank. With w = 8 and two dimensions they
    // start at 12 and 21, Weight at 30 and Disto2 at 40; the extra column before Disto2 makes up
    // for the two-character "| " printed ahead of the weight.
    set_column(12 + (k - 1) * (1 + w));
    if (put_int(APPEND, 7, k, 1, "Dim") != 0) return 1;
  }
  set_column(12 + dims * (1 + w));
  if (put_text(APPEND, "Weight") != 0) return 1;
  set_column(13 + (dims + 1) * (1 + w));
  if (put_text(OUT, "Disto2") != 0) return 1;
  for (int i = 1; i <= s.points; ++i) {
    Text<8> label = s.variables ? matrix_area.row_labels[static_cast<std::size_t>(i)]
                                : Text<8>(config_case_labels[static_cast<std::size_t>(i)].view());
    if (put_text(APPEND, label.shown()) != 0) return 1;
    for (int k = 1; k <= dims; ++k)
      if (put_real(APPEND, 2, contribution(s, relative, i, k), 1, " ") != 0) return 1;
    if (put_real(APPEND, 2, s.mass[i], 1, "| ") != 0 || put_real(OUT, 2, s.distance2[i], 1, " ") != 0)
      return 1;
  }
  return 0;
}

int show_anacor_contributions(int mode) {
  ContributionSource s;
  s.variables = mode == 1;
  // The count is that of the analysed variables, not c1_config.points, so supplementary points are
  // neither listed nor replaced; anacor_state has no mass or distance set for them here.
  s.points = s.variables ? anacor_state.variable_count : anacor_state.case_count;
  s.mass = s.variables ? anacor_state.column_mass.data() : anacor_state.row_mass.data();
  s.distance2 = s.variables ? anacor_state.column_distance2.data() : anacor_state.row_distance2.data();
  const bool relative = keyword_given("REL", 3) == 1;
  const std::string_view title = relative ? "ANACOR rel.cont." : "ANACOR abs.cont.";
  if (put_text(APPEND, relative ? "Relative " : "Absolute ") != 0 ||
      put_text(OUT, s.variables ? " contributions for C1 (variables)" : " contributions for C2 (cases)") != 0)
    return 1;
  const int dims = std::clamp(static_cast<int>(c1_config.dimensions), 0, MXFAC);
  // CONFIG is tested before COPY and returns, so a line with both keywords replaces the
  // configuration and stores nothing in the work area.
  if (keyword_given("CONF", 4) == 1) {
    // The results are completed in this buffer before the first coordinate is overwritten, so no
    // contribution is computed from a replaced value. Point i, dimension k sits at (i - 1) * MXFAC
    // + k - 1.
    static std::array<float, MCAS * MXFAC> replaced{};
    for (int i = 1; i <= s.points; ++i)
      for (int k = 1; k <= dims; ++k)
        replaced[static_cast<std::size_t>(i - 1) * MXFAC + static_cast<std::size_t>(k - 1)] =
            contribution(s, relative, i, k);
    for (int i = 1; i <= s.points; ++i) {
      for (int k = 1; k <= dims; ++k) {
        const float value =
            replaced[static_cast<std::size_t>(i - 1) * MXFAC + static_cast<std::size_t>(k - 1)];
        if (s.variables)
          c1_config.at(i, k) = value;
        else
          c2_config.at(i, k) = value;
      }
    }
    if (put_text(OUT, s.variables ? "copied to C1" : "copied to C2") != 0) return 1;
    if (s.variables) {
      c1_config.kind = KIND_VARIABLE_CONTRIBUTIONS;
      c1_config.title = Text<24>(title);
      // From here on C1 holds contributions, so VCON, PLOT and SUPVARS are refused; CCON reads C2
      // and stays available.
      anacor_state.c1_replaced = true;
    } else {
      c2_config.kind = KIND_CASE_CONTRIBUTIONS;
      c2_config.title = Text<24>(title);
      anacor_state.c2_replaced = true;
    }
    return 0;
  }
  if (keyword_given("COPY", 4) == 1) {
    static std::array<float, MCAS + 1> values{};
    std::vector<ResultVariable> results;
    for (int k = 1; k <= dims; ++k) {
      std::string label = relative ? "RlC" : "AbC";
      label += s.variables ? "Vr" : "Cs";
      label += "D";
      // Two digits keep the label at eight characters: relative contributions of variables on
      // dimension 3 become RlCVrD03.
      label += static_cast<char>('0' + k / 10);
      label += static_cast<char>('0' + k % 10);
      for (int i = 1; i <= s.points; ++i)
        values[static_cast<std::size_t>(i)] = contribution(s, relative, i, k);
      const std::string descriptor = label + ":" + std::string(title);
      results.push_back(result_variable(0, values, s.points, descriptor, label, 1, 0, 1));
      // The contributions of the cases go to the cases of the table rows.
      if (!s.variables) {
        // Row numbers alone would put the values on the wrong cases when the table skips some, so
        // the case numbers travel with the result.
        results.back().placement = Placement::given_cases;
        results.back().cases.assign(anacor_state.cases.begin(), anacor_state.cases.end());
        results.back().total = anacor_state.variable_length;
      }
    }
    return store_results(results);
  }
  return list_contributions(s, relative, dims);
}

}  // namespace

int run_anacor_subcommand() {
  const AnacorState& s = anacor_state;
  // PLOT and SUPVARS use C1 and C2 together, so a replacement of either one rules them out.
  const bool modified = s.c1_replaced || s.c2_replaced;
  if (keyword_given("PLO", 3) == 1) {
    if (s.scores_suppressed) return refuse_noscore();
    if (modified) return refuse_modified();
    // VAR is tested before CAS and wins when both are given; with neither the mode is 0.
    const int mode = keyword_given("VAR", 3) == 1 ? 2 : keyword_given("CAS", 3) == 1 ? 1 : 0;
    return plot_anacor_dimensions(mode);
  }
  if (keyword_given("HEL", 3) == 1) {
    show_anacor_syntax(1);
    return 0;
  }
  if (keyword_given("SUP", 3) == 1) {
    if (s.scores_suppressed) return refuse_noscore();
    if (modified) return refuse_modified();
    // Supplementary variables must come from outside the analysis, and there are none when it took
    // in the whole work area.
    if (!s.subset_analysed) {
      put_text(WINDOW, ">>> Anacor performed on whole WA. No SUPVARS available");
      return 1;
    }
    return add_anacor_supplementary();
  }
  if (keyword_given("VCO", 3) == 1) {
    // Only C1 matters here, so variable contributions remain possible after NOSCORE or after C2
    // was replaced.
    if (s.c1_replaced) return refuse_modified();
    return show_anacor_contributions(1);
  }
  if (keyword_given("CCO", 3) == 1) {
    if (s.c2_replaced) return refuse_modified();
    if (s.scores_suppressed) return refuse_noscore();
    return show_anacor_contributions(2);
  }
  if (put_text(WINDOW, ">>> Valid sub-commands: NEW PLOT SUPVAR VCON CCON HELP") == 0)
    put_text(WINDOW, "--> NEW starts a new ANACOR");
  return 1;
}

}  // namespace kav
