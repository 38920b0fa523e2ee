// DISC: the canonical discriminant functions of the listed variables for the groups of the GVAR,
// over the selected cases. The eigen-problem is solved in the space of the groups (at most 8).
// Reads current_vlist, the case selection, the GVAR and the work area; writes the MATRIX labels
// 1..p, c1_config (coefficients), c2_config and config_case_labels (scores). The determinant and
// the two tables go to the window only.
#include "dimensional/disc.h"

#include <Eigen/LU>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int MESSAGES = 8;
constexpr int MAX_GROUPS = 8;
constexpr int ANALYSIS_CHECK = 9;
constexpr double SMALLEST_DETERMINANT = 1.0E-6;
constexpr std::int32_t KIND_COEFFICIENTS = 230;
constexpr std::int32_t KIND_SCORES = 130;
constexpr std::array<std::string_view, 1> DISC_HELP{" DISC"};

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MATRIX_ORDER, MATRIX_ORDER>;

struct Groups {
  int count = 0;
  std::array<std::int32_t, MAX_GROUPS + 1> numbers{};  // [1..count] ascending
  std::array<int, MAX_GROUPS + 1> sizes{};
  std::array<double, MAX_GROUPS + 1> weight{};  // sqrt(n_g / n)
  std::array<int, MCAS + 1> row{};              // [1..n] group row of each selected case
};

// Case values x(i, j) of the selected cases, i = 1..n, j = 1..p.
struct Data {
  std::array<float, static_cast<std::size_t>(MCAS) * MATRIX_ORDER> values{};
  float& at(int i, int j) {
    return values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
};

Data data;
Groups groups;
std::array<std::int32_t, MCAS> case_groups{};
std::array<std::int32_t, MCAS> distinct{};

// "0" as carriage control: an empty line before the heading, another after it.
int table_heading(std::string_view heading) {
  return put_text(WINDOW, " ") != 0 || put_text(WINDOW, heading) != 0 || put_text(WINDOW, " ") != 0 ? 1 : 0;
}

int read_groups(int n) {
  for (int i = 1; i <= n; ++i) {
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    const std::int32_t g = c >= 1 && c <= MCAS ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0;
    if (g == 0) {
      write_message(0, " GVAR contains zeroes.");
      return 1;
    }
    case_groups[static_cast<std::size_t>(i - 1)] = g;
  }
  const int count = distinct_sorted_ints(case_groups.data(), n, distinct.data());
  if (count > MAX_GROUPS) {
    put_int(-MESSAGES, 8, MAX_GROUPS, 1, "<error>  Too many groups. Max=");
    finish_message(0);
    return 1;
  }
  groups = Groups{};
  groups.count = count;
  for (int g = 1; g <= count; ++g)
    groups.numbers[static_cast<std::size_t>(g)] = distinct[static_cast<std::size_t>(g - 1)];
  for (int i = 1; i <= n; ++i) {
    const std::int32_t number = case_groups[static_cast<std::size_t>(i - 1)];
    const auto* first = groups.numbers.data() + 1;
    const int row = static_cast<int>(std::find(first, first + count, number) - first) + 1;
    groups.row[static_cast<std::size_t>(i)] = row;
    ++groups.sizes[static_cast<std::size_t>(row)];
  }
  for (int g = 1; g <= count; ++g)
    groups.weight[static_cast<std::size_t>(g)] =
        std::sqrt(static_cast<double>(groups.sizes[static_cast<std::size_t>(g)]) / n);
  return 0;
}

int discriminant_analysis() {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, ANALYSIS_CHECK) != 0) return 1;
  const int p = std::clamp(current_vlist.count, 0, MATRIX_ORDER);
  static std::array<float, MCAS + 1> column{};
  std::array<double, MATRIX_ORDER + 1> mean{};
  for (int j = 1; j <= p; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(j)];
    copy_selected_case_values(v, n, column);
    if (!all_finite(&column[1], n)) return refuse_non_finite(v);
    float sd = 0.0f;
    mean[static_cast<std::size_t>(j)] = mean_and_sd(sd, &column[1], n);
    for (int i = 1; i <= n; ++i) data.at(i, j) = column[static_cast<std::size_t>(i)];
  }
  Matrix t(p, p);
  for (int j = 1; j <= p; ++j) {
    for (int k = j; k <= p; ++k) {
      double sum = 0.0;
      for (int i = 1; i <= n; ++i)
        sum += (data.at(i, j) - mean[static_cast<std::size_t>(j)]) *
               (data.at(i, k) - mean[static_cast<std::size_t>(k)]);
      t(j - 1, k - 1) = static_cast<float>(sum / n);
      t(k - 1, j - 1) = t(j - 1, k - 1);
    }
  }
  // A covariance past the range of REAL numbers (one variable a huge multiple of another) cannot
  // be taken on: nothing is computed from it and nothing stored.
  if (!t.allFinite()) {
    write_message(83, "Covariances beyond the range of numbers: DISC not done.");
    return 1;
  }
  if (!check_gvar_stored()) return 1;
  if (work_area.gvar_length != total) {
    write_message(98, "GVAR and variable length mismatch.");
    return 1;
  }
  if (put_text(OUT, "Discriminant") != 0) return 1;
  if (read_groups(n) != 0) return 1;
  const int g_count = groups.count;
  Matrix group_mean = Matrix::Zero(g_count, p);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= p; ++j)
      group_mean(groups.row[static_cast<std::size_t>(i)] - 1, j - 1) += data.at(i, j);
  for (int g = 1; g <= g_count; ++g) group_mean.row(g - 1) /= groups.sizes[static_cast<std::size_t>(g)];
  // T by full pivoting: the determinant first, the inverse only when it is large enough.
  const Eigen::FullPivLU<Matrix> lu(t);
  const double det = lu.determinant();
  if (put_text(WINDOW, list_directed_real(narrowed_real(det))) != 0) return 1;
  if (!(det >= SMALLEST_DETERMINANT)) return 1;
  const Matrix ti = lu.inverse();
  // Weighted deviations of the group means: row g is w_g (m(g, .) - m(.)).
  Matrix dev(g_count, p);
  for (int g = 1; g <= g_count; ++g)
    for (int j = 1; j <= p; ++j)
      dev(g - 1, j - 1) = groups.weight[static_cast<std::size_t>(g)] *
                          (group_mean(g - 1, j - 1) - mean[static_cast<std::size_t>(j)]);
  const Matrix between = dev * ti * dev.transpose();
  std::array<float, MAX_GROUPS * MAX_GROUPS> d_matrix{};
  std::array<float, MAX_GROUPS * MAX_GROUPS> vectors{};
  std::array<float, MAX_GROUPS> values{};
  for (int a = 0; a < g_count; ++a)
    for (int b = 0; b < g_count; ++b)
      d_matrix[static_cast<std::size_t>(a * MAX_GROUPS + b)] = static_cast<float>(between(a, b));
  if (diagonalize_symmetric_matrix(d_matrix, g_count, MAX_GROUPS, vectors, values) != 0) {
    write_message(0, " Eigen-analysis did not converge.");
    return 1;
  }
  // Ascending: eigenvalue k of the table is d(k), vector column k of u.
  auto d = [&](int k) { return values[static_cast<std::size_t>(g_count - k)]; };
  auto u = [&](int r, int k) {
    return vectors[static_cast<std::size_t>((r - 1) * MAX_GROUPS + (g_count - k))];
  };
  if (table_heading("EIGENVALUES FOLLOW.") != 0 ||
      put_text(WINDOW, " Eigenvalues       As Percentages    Cumul. Percentages") != 0 ||
      put_text(WINDOW, " -----------       --------------    ------------------") != 0)
    return 1;
  double s = 0.0;
  for (int k = 2; k <= g_count; ++k) s += d(k);
  const double share = s != 0.0 ? 100.0 / s : 0.0;
  double cumulative = 0.0;
  for (int k = g_count; k >= 2; --k) {
    cumulative += d(k);
    // Each number through the field rule: an eigenvalue its F10.4 cannot hold (a near-perfect
    // separation) is widened rather than written as asterisks.
    const std::string line = format_field("(F10.4)", d(k), false, 10) + std::string(9, ' ') +
                             format_field("(F10.4)", d(k) * share, false, 10) + std::string(10, ' ') +
                             format_field("(F10.4)", cumulative * share, false, 10);
    if (put_text(WINDOW, line) != 0) return 1;
  }
  if (table_heading("EIGENVECTORS FOLLOW.") != 0 ||
      put_text(WINDOW, "  VBLE.   EV-1    EV-2    EV-3    EV-4    EV-5    EV-6     EV-7") != 0 ||
      put_text(WINDOW, " ------  ------  ------  ------  ------  ------  ------ ------") != 0)
    return 1;
  // EV-k belongs to row k of the eigenvalue table, the largest first.
  const int shown = std::min(g_count - 1, 7);
  for (int r = 1; r <= g_count; ++r) {
    std::string line = format_field("(I5)", r, true, 5) + "  ";
    for (int k = 1; k <= shown; ++k) line += format_field("(F8.4)", u(r, g_count + 1 - k), false, 8);
    if (put_text(WINDOW, line) != 0) return 1;
  }
  // Coefficients: C1(j, f) = (Ti dev' U)(j, G + 1 - f); scores from the centred data.
  for (int j = 1; j <= p; ++j)
    matrix_area.row_labels[static_cast<std::size_t>(j)] =
        get_var_label(current_vlist.variables[static_cast<std::size_t>(j)]);
  Matrix projected(p, g_count);
  for (int j = 1; j <= p; ++j) {
    for (int f = 1; f <= g_count; ++f) {
      double sum = 0.0;
      for (int a = 1; a <= g_count; ++a) sum += dev(a - 1, j - 1) * u(a, g_count + 1 - f);
      projected(j - 1, f - 1) = sum;
    }
  }
  const Matrix coefficients = ti * projected;
  for (int j = 1; j <= p; ++j)
    for (int f = 1; f <= g_count; ++f) c1_config.at(j, f) = static_cast<float>(coefficients(j - 1, f - 1));
  c1_config.points = p;
  c1_config.dimensions = g_count;
  c1_config.kind = KIND_COEFFICIENTS;
  for (int i = 1; i <= n; ++i) {
    for (int f = 1; f <= g_count; ++f) {
      double sum = 0.0;
      for (int j = 1; j <= p; ++j)
        sum += (data.at(i, j) - mean[static_cast<std::size_t>(j)]) * c1_config.at(j, f);
      c2_config.at(i, f) = static_cast<float>(sum);
    }
    config_case_labels[static_cast<std::size_t>(i)] =
        get_casid(case_selection.selected_cases[static_cast<std::size_t>(i)]);
  }
  c2_config.points = n;
  c2_config.dimensions = g_count;
  c2_config.kind = KIND_SCORES;
  return 0;
}

}  // namespace

std::string list_directed_real(float value) {
  const double x = value;
  std::array<char, 40> buffer{};
  if (!std::isfinite(x)) {
    // A determinant past the float range is said in the words of every other field.
    const std::string word = std::isnan(x) ? "Undefined" : x < 0.0 ? "-Overflow" : "Overflow";
    return " " + std::string(16 - word.size(), ' ') + word;
  }
  std::snprintf(buffer.data(), buffer.size(), "%.8E", x);
  const std::string scientific(buffer.data());
  const int exponent = std::stoi(scientific.substr(scientific.find('E') + 1));
  std::string field;
  if (x == 0.0 || (exponent >= -1 && exponent <= 8)) {
    const int decimals = x == 0.0 ? 8 : 8 - exponent;
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, x);
    field = std::string(buffer.data()) + (decimals == 0 ? "." : "") + "    ";
  } else {
    field = scientific;
  }
  if (field.size() < 16) field.insert(0, 16 - field.size(), ' ');
  return " " + field;
}

int cmd_disc() {
  if (session_switches.help_request() != 0) return answer_help_request(DISC_HELP);
  return discriminant_analysis();
}

}  // namespace kav
