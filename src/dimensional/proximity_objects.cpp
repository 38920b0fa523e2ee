// Gathering the objects of a proximity matrix and storing the matrix as a whole. Reads the work
// area, current_vlist and case_selection; writes tem2 (the rows) and matrix_area.
#include "dimensional/proximity_objects.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/scratch.h"
#include "records/variable_list.h"

namespace kav {
namespace {

// Turns the variable list and the selected cases into rows of tem2, spaced MCAS apart, and later
// commits a finished matrix to matrix_area. The calls depend on each other: gathering fills the
// rows and new_labels, the command reads rows and sets coefficients in new_values, and storing
// copies labels and coefficients out together. These buffers are shared by the proximity commands,
// so a new gathering replaces the rows and labels of the last one.
constexpr int SCREEN = 2;
constexpr int ALLVARS_SENSITIVE = 9;

std::array<Text<8>, MATRIX_ORDER + 1> new_labels{};
std::array<float, MATRIX_ORDER * MATRIX_ORDER> new_values{};

float* row(int i) {
  return &tem2.reals[static_cast<std::size_t>(i - 1) * MCAS];
}

}  // namespace

// The length is clamped to one row of MCAS values, but i is not checked and must be at least 1.
std::span<const float> proximity_row(int i, int attributes) {
  return {row(i), static_cast<std::size_t>(std::clamp(attributes, 0, MCAS))};
}

int gather_proximity_objects(bool casewise, ProximityObjects& objects) {
  refresh_wa_summary();
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, ALLVARS_SENSITIVE) != 0) return 1;
  const int p = std::clamp(current_vlist.count, 0, MATRIX_ORDER);
  static std::array<float, MCAS + 1> column{};
  if (casewise) {
    if (put_text(SCREEN, "Computations done casewise") != 0) return 1;
    // Each case becomes a row and a column of the MATRIX, so the number of cases is bounded here;
    // in the other branch p is already clamped.
    if (n > MATRIX_ORDER) {
      write_message(17, "MATRIX size too small to store this distance matrix");
      return 1;
    }
    for (int j = 1; j <= p; ++j) {
      const int v = current_vlist.variables[static_cast<std::size_t>(j)];
      copy_selected_case_values(v, n, column);
      if (!all_finite(&column[1], n)) return refuse_non_finite(v);
      // Transposes while reading: the value of case 5 on the third listed variable goes to
      // row(5)[2].
      for (int c = 1; c <= n; ++c) row(c)[j - 1] = column[static_cast<std::size_t>(c)];
    }
    for (int c = 1; c <= n; ++c)
      new_labels[static_cast<std::size_t>(c)] =
          get_casid(case_selection.selected_cases[static_cast<std::size_t>(c)]);
    objects.count = n;
    objects.attributes = p;
    return 0;
  }
  for (int i = 1; i <= p; ++i) {
    const int v = current_vlist.variables[static_cast<std::size_t>(i)];
    copy_selected_case_values(v, n, column);
    if (!all_finite(&column[1], n)) return refuse_non_finite(v);
    std::copy_n(&column[1], n, row(i));
    new_labels[static_cast<std::size_t>(i)] = get_var_label(v);
  }
  // The counts are set only on success, so a refusal leaves the caller's objects as they were.
  objects.count = p;
  objects.attributes = n;
  return 0;
}

Text<8> proximity_label(int i) {
  return new_labels[static_cast<std::size_t>(std::clamp(i, 0, MATRIX_ORDER))];
}

void set_new_proximity(int i, int j, float value) {
  // Only the one cell is written, with no mirroring, so the command must set (i, j) and (j, i) as
  // well as the diagonal.
  new_values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)] = value;
}

void store_proximity_matrix(const ProximityObjects& objects, std::int32_t kind, std::string_view title,
                            char type) {
  const int n = std::clamp(objects.count, 0, MATRIX_ORDER);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      matrix_area.at(i, j) =
          new_values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
    matrix_area.row_labels[static_cast<std::size_t>(i)] = new_labels[static_cast<std::size_t>(i)];
  }
  matrix_area.order = n;
  matrix_area.cases = objects.attributes;
  matrix_area.kind = kind;
  matrix_area.title = Text<23>(title);
  matrix_area.type = type;
  // Renewed last, when the values, labels and description all belong to the new matrix.
  renew_matrix_stamp();
}

}  // namespace kav
