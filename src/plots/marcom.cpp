// MARCOM (code 22): marginal comparisons. One variable is compared with perfect equality (the
// Gini coefficient), two variables with each other (discrepancy and inequality of their
// cumulative shares), through a Lorenz curve drawn as a small character plot and the area under
// it. Reads current_vlist and option_table; writes $5 (one variable) or $6 and $7 (two).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/work_area.h"
#include "plots/plot_commands.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int CURVE_WIDTH = 45;
constexpr int CURVE_LINES = 18;

constexpr std::array<std::string_view, 2> HELP_LINES{
    " MARCOM v1[,v2] [GINI | INEQUAL | LORENZ_CURVE]",
    "",
};

enum Choice { BOTH, INDEX_ONLY, CURVE_ONLY, HEADING_ONLY };

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// Later tests overwrite earlier ones, so the order sets the precedence: GINI together with LORE
// gives just the curve, and SELE or OPTI beats the other three.
Choice choice_of_keywords() {
  Choice choice = BOTH;
  if (keyword_given("INEQ", 4) == 1) choice = INDEX_ONLY;
  if (keyword_given("GINI", 4) == 1) choice = INDEX_ONLY;
  if (keyword_given("LORE", 4) == 1) choice = CURVE_ONLY;
  if (keyword_given("SELE", 4) == 1) choice = HEADING_ONLY;
  if (keyword_given("OPTI", 4) == 1) choice = HEADING_ONLY;
  return choice;
}

int zero_total(int v) {
  write_message(83, "Total of " + trimmed_copy(get_var_label(v).view()) + " is 0; shares undefined.");
  return 1;
}

// One and two variables differ only in how a and b are filled. From there both take the same path:
// totals, cumulative shares, optional curve, area. A single variable is paired with a column of
// ones, whose shares rise evenly and so stand for perfect equality.
int run() {
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty.");
    return 1;
  }
  const Choice choice = choice_of_keywords();
  const bool two = current_vlist.count >= 2;
  const int v1 = current_vlist.variables[1];
  const int v2 = two ? current_vlist.variables[2] : 0;
  int total = 0;
  int n = 0;
  std::vector<double> a;
  std::vector<double> b;
  if (!two) {
    if (fetch_selected_values(total, n, v1) != 0) return 1;
    float* x = &scratch_vectors.analysis_values[1];
    if (!all_finite(x, n)) return refuse_non_finite(v1);
    put_caption_item("Marcom ", v1);
    shell_sort_real(x, n);
    // Walking the sorted values backwards mirrors the curve about its centre; for non-negative
    // values that turns the area into 1 minus the area, which leaves the distance from 0.5
    // unchanged.
    for (int i = n - 1; i >= 0; --i) a.push_back(x[i]);
    b.assign(at(n), 1.0);
  } else {
    const std::array<std::int32_t, 3> vars{0, v1, v2};
    if (fetch_selected_matrix(total, n, 2, vars, 1) != 0) return 1;
    std::vector<float> first(at(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) first[at(i)] = scratch_buffer.matrix(1, i);
    if (!all_finite(&first[1], n)) return refuse_non_finite(v1);
    std::vector<float> second(at(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) second[at(i)] = scratch_buffer.matrix(2, i);
    if (!all_finite(&second[1], n)) return refuse_non_finite(v2);
    if (put_text(OUT, "MARCOM: Marginal comparisons") != 0) return 1;
    put_caption_item("Variable    ", v1);
    put_caption_item("compared to ", v2);
    std::vector<std::int32_t> index(at(n) + 1, 0);
    sort_index(0, n, n, &first[1], 0, &index[1]);
    // Both columns are read through the one index, so the two values of a case stay paired while
    // the first variable sets the order.
    for (int i = 1; i <= n; ++i) {
      a.push_back(first[at(index[at(i)])]);
      b.push_back(second[at(index[at(i)])]);
    }
  }
  if (choice == HEADING_ONLY) return 0;
  // With n = 1 the small-sample divisor 1 - 1/n of the Gini coefficient would be 0. The
  // two-variable result has no such divisor and needs no such test.
  if (!two && n < 2) {
    write_message(83, "Too few cases for MARCOM.");
    return 1;
  }
  double sum_a = 0.0;
  double sum_b = 0.0;
  for (int i = 0; i < n; ++i) {
    sum_a += a[at(i)];
    sum_b += b[at(i)];
  }
  // The totals divide the shares below. Positive and negative values that cancel out are caught
  // here too, not just columns of zeros.
  if (sum_a == 0.0) return zero_total(v1);
  if (sum_b == 0.0) return zero_total(v2);
  std::vector<float> cx(at(n) + 1, 0.0f);
  std::vector<float> cy(at(n) + 1, 0.0f);
  double run_a = 0.0;
  double run_b = 0.0;
  // Element 0 stays 0, the curve's origin. The running sums add in the same order as the totals
  // did, so the last share is exactly 1.
  for (int i = 1; i <= n; ++i) {
    run_a += a[at(i - 1)];
    run_b += b[at(i - 1)];
    cx[at(i)] = static_cast<float>(run_a / sum_a);
    cy[at(i)] = static_cast<float>(run_b / sum_b);
  }
  if (choice != INDEX_ONLY) {
    if (put_text(OUT, "Lorenz curve") != 0) return 1;
    std::vector<std::string> lines(at(CURVE_LINES) + 1);
    ScatterCanvas canvas{lines, 1, 0};
    std::array<float, 5> ranges{};
    // A curve without spread is reported ("X or Y has no variance"); the index is still given.
    if (draw_scatter_plot(OUT, 1, cx, cy, CURVE_WIDTH, n, canvas, '*', ranges, CURVE_WIDTH) == 0) {
      for (int l = 1; l <= CURVE_LINES; ++l) {
        if (put_trimmed_text(SCREEN, lines[at(l)]) != 0) return 1;
      }
    }
    // Leaves before the result slots are written, so they keep their earlier contents.
    if (choice == CURVE_ONLY) return 0;
  }
  // Trapezoids under the curve, the first being a triangle from the origin. Values 3 and 1 give cx
  // 0.75, 1 and cy 0.5, 1, so the area is 0.1875 + 0.125 + 0.0625 = 0.375.
  double area = static_cast<double>(cx[1]) * cy[1] * 0.5;
  for (int i = 2; i <= n; ++i) {
    const double dx = static_cast<double>(cx[at(i)]) - cx[at(i - 1)];
    area += std::fabs(dx * cy[at(i - 1)]) +
            std::fabs((static_cast<double>(cy[at(i)]) - cy[at(i - 1)]) * dx) * 0.5;
  }
  const auto discrepancy = static_cast<float>(std::fabs(0.5 - area));
  const float inequality = 2.0f * discrepancy;
  if (two) {
    work_area.result_reals[2] = inequality;
    work_area.result_reals[3] = discrepancy;
    return put_real(-OUT, 4, inequality, 1, "Inequality=") != 0 ||
                   put_real(OUT, 4, discrepancy, 1, " Discrepancy=") != 0
               ? 1
               : 0;
  }
  // Scales by n/(n-1). For the values 3 and 1 the discrepancy is 0.125 and the inequality 0.25,
  // which divided by 1 - 1/2 gives 0.5.
  const float gini = inequality / (1.0f - 1.0f / static_cast<float>(n));
  work_area.result_reals[1] = gini;
  return put_real(OUT, 4, gini, 1, "Gini coefficient=") != 0 ? 1 : 0;
}

}  // namespace

int cmd_marcom() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  return run();
}

}  // namespace kav
