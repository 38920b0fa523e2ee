// DLINE: the density line of one variable across the line, or one labelled line per variable of
// a list.
#include "explore/dline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "explore/boxplot_kernel.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/substitution.h"
#include "language/variable_list.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 4> HELP_LINES{
    " Displays a density line (a one-line histogram)",
    " DLINE vlist",
    " DLINE vlist CODED [\"alt.symbols\"] [FREQMIN=min.freq]",
    "",
};

constexpr int OUT = 1;
constexpr int SINGLE_WIDTH = 76;  // one variable: the line across the screen
constexpr int LIST_WIDTH = 66;    // a list: behind the 10-character label column
constexpr int MARKED_COUNT = 5;   // a list line with a cell of this many values is marked "*"
constexpr int ITEM_LABEL = 10;

// The line of the fetched values(1..n) in width w; largest := the largest cell count.
int draw_line(int mode, int n, int w, std::string& line, int& largest) {
  std::array<std::int32_t, MAX_PLOT_WIDTH> counts{};
  std::array<CharacterCell, MAX_PLOT_WIDTH> cells{};
  if (draw_density_line(mode, 0, &scratch_vectors.analysis_values[1], n, counts.data(), cells.data(), w, w,
                        0.0f, 0.0f) != 0)
    return 1;
  largest = mode == 2 ? work_area.result_ints[1] : *std::max_element(counts.begin(), counts.begin() + w);
  line = cells_text(cells.data(), static_cast<std::size_t>(w));
  return 0;
}

// Fetches v: status 0 with n values, 1 after its message.
int fetch(int v, int& n, bool note) {
  int total = 0;
  if ((note ? fetch_selected_values(total, n, v) : fetch_values_without_note(total, n, v)) != 0) return 1;
  if (n < 1) return list_is_empty();
  if (!all_finite(&scratch_vectors.analysis_values[1], n)) return refuse_non_finite(v);
  return 0;
}

int one_variable(int mode, int v) {
  int n = 0;
  if (fetch(v, n, true) != 0) return 1;
  put_caption_item("Density line for ", v);
  std::string line;
  int largest = 0;
  if (draw_line(mode, n, SINGLE_WIDTH, line, largest) != 0) return 1;
  if (put_trimmed_text(OUT, line) != 0) return 1;
  if (mode != 2 || work_area.result_ints[2] == 1) return 0;
  const std::string symbols(string_variables.values[0].view());
  const char first = symbols.size() > 1 ? symbols[1] : ' ';
  if (put_text(-OUT, std::string("A \"") + first + "\" symbol corresponds approx. to ") != 0) return 1;
  return put_int(-OUT, 8, work_area.result_ints[2], 0, "") != 0 || put_text(OUT, " occurrences.") != 0;
}

int variable_list(int mode) {
  if (put_text(OUT, "Density line:") != 0) return 1;
  for (int k = 1; k <= current_vlist.count; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    int n = 0;
    if (fetch(v, n, false) != 0) return 1;
    std::string line;
    int largest = 0;
    if (draw_line(mode, n, LIST_WIDTH, line, largest) != 0) return 1;
    if (put_text(-OUT, largest >= MARKED_COUNT ? "*" : " ") != 0) return 1;
    if (item_text(-OUT, -ITEM_LABEL, v) != 0 || put_text(-OUT, ":") != 0) return 1;
    if (emit_plot_line_with_descriptor(v, line) != 0) return 1;
  }
  return 0;
}

}  // namespace

int cmd_dline() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  const int mode = keyword_given("COD", 3) == 1 ? 2 : 1;
  if (current_vlist.count < 1) return list_is_empty();
  const int status =
      current_vlist.count == 1 ? one_variable(mode, current_vlist.variables[1]) : variable_list(mode);
  set_line_width(1);
  return status;
}

}  // namespace kav
