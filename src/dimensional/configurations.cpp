// The configuration services of C1 and C2: the label of a point by the kind code, and STORE of a
// user-defined configuration from the current variable list and case selection. Reads
// current_vlist, option_table, case_selection and the work area; writes c1_config or c2_config,
// config_case_labels or the MATRIX labels.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dimensional/configuration_services.h"
#include "dimensional/dimensional_commands.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int WINDOW = 2;
constexpr int BOTH = 7;

template <int Points>
int store_configuration(Configuration<Points>& config, bool c1) {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  if (n > Points) {
    write_message(17, c1 ? "C1 is limited to NVAR coordinates." : "C2 is limited to MCAS coordinates");
    return 1;
  }
  int dims = current_vlist.count;
  if (dims > MXFAC) {
    if (put_text(WINDOW, c1 ? ">>> more than MXFAC variables, excess ignored"
                            : ">>>more than MXFAC variables, excess ignored") != 0)
      return 1;
    dims = MXFAC;
  }
  // C2 takes VARLABEL as well as VARI for variable points.
  const bool cases =
      c1 ? keyword_given("CASL", 4) == 1 : keyword_given("VARI", 4) == 0 && keyword_given("VARL", 4) == 0;
  config.points = n;
  config.dimensions = dims;
  config.kind = cases ? 199 : 299;
  config.title = option_table.quoted_count > 0 ? Text<24>(option_table.quoted_text.view())
                                               : Text<24>(c1 ? "User defined C1" : "User defined C2");
  for (int i = 1; i <= n; ++i) {
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    const Text<4> casid = get_casid(c);
    if (cases) {
      config_case_labels[static_cast<std::size_t>(i)] = casid;
    } else if (i <= MATRIX_ORDER) {
      // Variable points beyond the MATRIX labels keep no label; they show their number.
      matrix_area.row_labels[static_cast<std::size_t>(i)] = Text<8>(casid.view());
    }
    for (int d = 1; d <= dims; ++d)
      config.at(i, d) = work_area.x(current_vlist.variables[static_cast<std::size_t>(d)], c);
  }
  return put_text(BOTH, c1 ? "C1 stored" : "C2 stored.");
}

// Modes 3, 5, 6 and 7: the point labels, then the listing, profile or highlight.
int run_display(int which, int mode) {
  const ConfigView c = config_view(which);
  for (int i = 1; i <= c.points; ++i)
    config_point_labels[static_cast<std::size_t>(i)] = config_point_label(c.kind, i);
  switch (mode) {
    case 3:
    case 7:
      return list_configuration(mode, c);
    case 5:
      return profile_configuration(c);
    case 6:
      return highlight_configuration(c);
    default:
      return 1;
  }
}

}  // namespace

std::array<Text<8>, C2_POINTS + 1> config_point_labels{};

std::string dimension_label(int d) {
  return std::string("Dim") + (d >= 0 && d < 10 ? "0" : "") + std::to_string(d);
}

ConfigView config_view(int which) {
  ConfigView c;
  c.which = which == 2 ? 2 : 1;
  const int capacity = c.which == 2 ? C2_POINTS : C1_POINTS;
  c.points = std::clamp(static_cast<int>(c.which == 2 ? c2_config.points : c1_config.points), 0, capacity);
  c.dims = std::clamp(static_cast<int>(c.which == 2 ? c2_config.dimensions : c1_config.dimensions), 0, MXFAC);
  c.kind = c.which == 2 ? c2_config.kind : c1_config.kind;
  c.coordinates = c.which == 2 ? c2_config.coordinates.data() : c1_config.coordinates.data();
  c.title = c.which == 2 ? c2_config.title : c1_config.title;
  return c;
}

Text<8> config_point_label(int kind, int i) {
  const int m = (std::abs(kind) / 100) % 10;
  if (m == 1) {
    if (i < 1 || i > C2_POINTS) return Text<8>(std::to_string(i));
    return Text<8>(config_case_labels[static_cast<std::size_t>(i)].view());
  }
  const int j = m == 3 ? std::clamp(static_cast<int>(c1_config.points), 0, C1_POINTS) + i : i;
  if (j < 1 || j > MATRIX_ORDER) return Text<8>(std::to_string(i));
  return matrix_area.row_labels[static_cast<std::size_t>(j)];
}

int define_c1(int mode) {
  if (mode == 1) return store_configuration(c1_config, true);
  if (mode == 2 || mode == 4) return 1;
  return run_display(1, mode);
}

int define_c2(int mode) {
  if (mode == 1) return store_configuration(c2_config, false);
  if (mode == 2 || mode == 4) return 1;
  return run_display(2, mode);
}

}  // namespace kav
