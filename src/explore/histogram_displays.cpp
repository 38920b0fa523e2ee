// HISTOGRAM's two displays: one leaf per case (its casid, group number or coding symbols),
// horizontal after the bin's midpoint or upright in columns; and bars of one symbol per data
// value (or per p of them) with the points of a gaussian reference.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "explore/histogram.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/limits.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr std::size_t LEAF = 5;  // characters of a leaf
constexpr int MAX_CODING_VARIABLES = 4;
constexpr int MAX_SYMBOL_WIDTH = 5;
constexpr int BAR_SYMBOL = 3;
constexpr int AXIS_SYMBOL = 1;
constexpr int SEPARATOR_SYMBOL = 2;
// The square root of two pi to four decimals, the divisor that scales show_bars' gaussian density
// to unit area.
constexpr double GAUSS_ROOT_TWO_PI = 2.5066;
constexpr int CUTPOINT_ROOM = 61;

enum LeafKind { CASIDS, GROUPS, CASID_AND_GROUP, CODING };

// Value indices in display order: selected-case order with SEQUENCE, else sorted by value.
std::vector<int> value_order(const HistogramRun& run) {
  const int n = static_cast<int>(run.values.size());
  std::vector<int> order(static_cast<std::size_t>(n));
  if (keyword_given("SEQ", 3) == 1) {
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    return order;
  }
  std::vector<std::int32_t> index(static_cast<std::size_t>(n));
  // sort_index numbers the values from 1, while assign_bin and the leaves count from 0, hence the
  // 1 taken off each index below.
  sort_index(0, n, n, run.values.data(), run.descending ? 1 : 0, index.data());
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = index[static_cast<std::size_t>(i)] - 1;
  return order;
}

// Value i (from 0) belongs to the case in slot i + 1 of selected_cases, so this holds only under
// the selection that was in force when run.values was fetched.
std::string casid_of_value(int i) {
  return get_casid(case_selection.selected_cases[static_cast<std::size_t>(i + 1)]).shown();
}

// The group number of each value: from GVAR=var# or the stored GVAR, with the "Groups are:" line.
int fetch_groups(const HistogramRun& run, std::vector<int>& groups) {
  const int n = static_cast<int>(run.values.size());
  groups.assign(static_cast<std::size_t>(n), 0);
  std::string label = "GVAR";
  std::string description;
  if (named_value_given(letter_slot('G')) != 0) {
    int g = 0;
    if (get_int_option(letter_slot('G'), OPTION_REQUIRED, 3, 0, 1, NVAR, "GVAR=var#", g) != 0) return 1;
    int total = 0;
    int count = 0;
    if (fetch_selected_values(total, count, g) != 0) return 1;
    // Groups and values are paired by position, so a variable that yields another number of
    // selected values cannot be matched to the leaves.
    if (count != n) {
      write_message(83, "GVAR length disagrees.");
      return 1;
    }
    // The fetched values lie in the shared scratch vector from slot 1 and the next fetch replaces
    // them, so they are turned into integers and kept at once.
    for (int i = 0; i < n; ++i)
      groups[static_cast<std::size_t>(i)] =
          truncate_to_int(scratch_vectors.analysis_values[static_cast<std::size_t>(i + 1)]);
    Text<48> descriptor;
    label = std::string(get_var_label_descriptor(g, descriptor).view());
    description = std::string(descriptor.view());
  } else {
    if (!check_gvar_stored()) return 1;
    // The stored GVAR is indexed by case number, not by position among the selected values, so
    // each value goes through selected_cases first. A case beyond the stored length gets group 0
    // instead of a read past the groups.
    for (int i = 0; i < n; ++i) {
      const int c = case_selection.selected_cases[static_cast<std::size_t>(i + 1)];
      groups[static_cast<std::size_t>(i)] =
          c >= 1 && c <= work_area.gvar_length ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0;
    }
    description = std::string(work_area.gvar_description.view());
  }
  return put_trimmed_text(SCREEN, "Groups are:" + fixed_columns(label, 8) + description);
}

// The coding symbols of up to four coding variables into the leaves.
int code_leaves(const HistogramRun& run, std::vector<std::string>& leaves) {
  const int n = static_cast<int>(run.values.size());
  std::array<float, MAX_CODING_VARIABLES + 2> list{};
  int count = 0;
  if (get_value_list(letter_slot('C'), 1, "code=(vars)", list, MAX_CODING_VARIABLES, count) != 0) return 1;
  int kind = 0;
  std::string symbols;
  std::string description;
  int symbol_count = 0;
  std::array<float, 3> parameters{};
  // Asked for once, before the loop: kind, symbols and symbol count are shared by all the coding
  // variables, and only the reference value may differ between them.
  if (code_variable(kind, CODING_FRACTILES, symbols, description, symbol_count, parameters) != 0) return 1;
  // The coding vectors are used from slot 1, hence the extra element; value i is in slot i + 1.
  std::vector<float> values(static_cast<std::size_t>(n) + 1);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(n) + 1);
  std::vector<float> cutpoints(CUTPOINT_ROOM);
  // Variable j writes character j of every leaf, so with two coding variables a leaf holds two
  // symbols followed by three blanks.
  for (int j = 1; j <= count; ++j) {
    int cv = 0;
    if (check_var_range(cv, list[static_cast<std::size_t>(j)], "Code=var#") != 0) return 1;
    int total = 0;
    int fetched = 0;
    // The flag is cleared before the status is tested, so that a failed fetch does not leave the
    // note suppressed for later commands.
    session_switches.suppress_case_note = 1;
    const int status = fetch_selected_values(total, fetched, cv);
    session_switches.suppress_case_note = 0;
    if (status != 0) return 1;
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(cv, descriptor);
    // Pieces sent to the negated channel gather on one line, and the last one, sent to OUT itself,
    // completes it.
    if (put_int(-OUT, 1, j, 1, "Position#") != 0 || put_int(-OUT, 1, cv, 1, " is (") != 0 ||
        put_text(-OUT, ") ") != 0 || put_text(-OUT, label.shown()) != 0 ||
        put_trimmed_text(OUT, descriptor.view()) != 0)
      return 1;
    // Both lengths must agree with the analysed variable, since symbols are matched to values by
    // position alone.
    if (total != run.total || fetched != n) {
      write_message(83, "Coded variable(s)/HISTO var# length mismatch");
      return 1;
    }
    std::copy(&scratch_vectors.analysis_values[1], &scratch_vectors.analysis_values[1] + n,
              values.begin() + 1);
    // Without a given reference value each coding variable is compared with its own median, so
    // this is worked out again on every pass.
    if (kind == CODING_REFERENCE) {
      float minimum = 0.0f;
      float maximum = 0.0f;
      float median = 0.0f;
      get_var_summary(cv, minimum, maximum, median);
      parameters[1] = named_value_given(letter_slot('R')) != 0 ? named_value(letter_slot('R')) : median;
    }
    // Every variable starts from the same state, with the two parameters in slots 1 and 2 and
    // zeros elsewhere, so nothing carries over from the variable before.
    std::fill(cutpoints.begin(), cutpoints.end(), 0.0f);
    cutpoints[1] = parameters[1];
    cutpoints[2] = parameters[2];
    if (apply_coding(kind, values, n, symbol_count, codes, cutpoints) != 0) return 1;
    for (int i = 0; i < n; ++i) {
      const int code = codes[static_cast<std::size_t>(i + 1)];
      // A code outside the symbol string leaves a blank: with three symbols, codes 1 to 3 are
      // drawn and 0 or 4 are not.
      const bool drawn = code >= 1 && static_cast<std::size_t>(code) <= symbols.size();
      leaves[static_cast<std::size_t>(i)][static_cast<std::size_t>(j - 1)] =
          drawn ? symbols[static_cast<std::size_t>(code - 1)] : ' ';
    }
  }
  return put_text(OUT, trimmed_copy(description) + "; Symbols: (lo)\"" + trimmed_copy(symbols) + "\"(hi).");
}

// The leaves of the values (5 characters each, in selected-case order); casids := whether they
// hold casids.
int make_leaves(const HistogramRun& run, std::vector<std::string>& leaves, bool& casids) {
  const int n = static_cast<int>(run.values.size());
  LeafKind kind = CASIDS;
  // The order of the tests decides when several options are given. BOTH must come before GVAR=,
  // because BOTH may be typed together with GVAR=var# and would otherwise show bare group numbers.
  if (keyword_given("GVA", 3) == 1) {
    kind = GROUPS;
  } else if (keyword_given("BOT", 3) == 1) {
    kind = CASID_AND_GROUP;
  } else if (named_value_given(letter_slot('G')) != 0) {
    kind = GROUPS;
  } else if (named_value_given(letter_slot('C')) != 0) {
    kind = CODING;
  }
  // Every leaf starts as five blanks because code_leaves only overwrites single characters and
  // relies on the positions being there.
  leaves.assign(static_cast<std::size_t>(n), std::string(LEAF, ' '));
  casids = kind == CASIDS || kind == CASID_AND_GROUP;
  if (kind == CODING) return code_leaves(run, leaves);
  if (kind == CASIDS) {
    for (int i = 0; i < n; ++i) leaves[static_cast<std::size_t>(i)] = casid_of_value(i) + " ";
    return 0;
  }
  std::vector<int> groups;
  if (fetch_groups(run, groups) != 0) return 1;
  for (int i = 0; i < n; ++i)
    leaves[static_cast<std::size_t>(i)] = group_leaf(
        kind == GROUPS ? 1 : 2, groups[static_cast<std::size_t>(i)], kind == GROUPS ? "" : casid_of_value(i));
  return 0;
}

// One bin of the horizontal layout: midpoint, " | " and the bin's leaves, continued under the
// first leaf when the line is full.
int show_horizontal_bin(HistogramRun& run, int j, const std::vector<int>& order,
                        const std::vector<std::string>& leaves, int width) {
  if (page_break_if_needed(2) != 0) return 1;
  const std::string gap = std::string(" ") + get_plot_symbol(SEPARATOR_SYMBOL) + " ";
  if (put_text(-OUT, " ") != 0 || put_real(-OUT, 1, bin_midpoint(run, j), 0, "") != 0 ||
      put_text(-OUT, gap) != 0)
    return 1;
  // Marks the column after the separator; set_column(0) returns to it after a full line, which
  // puts the continued leaves under the first one.
  set_column(-1);
  int status = 0;
  // Drawing and binning are one pass: assign_bin writes run.bin, which end_steps later reads, and
  // calls back for each value placed. The callback cannot stop it, so after a failed write the
  // status is kept and the remaining calls do nothing.
  assign_bin(run, j, !run.descending, order, [&](int i) {
    if (status != 0) return;
    // A leaf is not split: when fewer than width columns are left, the line is written out and the
    // leaf starts the next one.
    if (get_line_metric(1, 0) < width) {
      status = emit_line(OUT);
      set_column(0);
    }
    if (status == 0)
      status = put_text(
          -OUT, column_range(leaves[static_cast<std::size_t>(i)], 1, static_cast<std::size_t>(width)));
  });
  if (status != 0) return 1;
  return emit_line(OUT);
}

// One bin of the vertical layout: rows of width characters, the midpoint in row 1.
int show_vertical_bin(HistogramRun& run, int j, const std::vector<int>& order,
                      const std::vector<std::string>& leaves, int width) {
  const int last = session_settings.screen[SCR_WIDTH] - 1;
  // A row is a column a character: a leaf's UTF-8 character takes one.
  std::vector<std::vector<CharacterCell>> rows(static_cast<std::size_t>(width),
                                               std::vector<CharacterCell>(OUTPUT_LENGTH));
  // The midpoint is formatted in the output line and then taken back as text, so that it can be
  // laid into the first row of cells before anything is printed.
  if (put_text(-OUT, " ") != 0 || put_real(-OUT, 1, bin_midpoint(run, j), 0, "") != 0) return 1;
  int next = 1;
  std::string text;
  take_line_text(text, OUTPUT_LENGTH, next, 1);
  put_cells(rows[0].data(), OUTPUT_LENGTH, text);
  // From here c is the last column in use, shared by all rows; the axis goes there and each leaf
  // moves it one further.
  int c = std::min(next + 1, last);
  for (std::size_t r = 0; r < rows.size(); ++r)
    rows[r][static_cast<std::size_t>(c - 1)] = get_plot_symbol(r == 0 ? AXIS_SYMBOL : SEPARATOR_SYMBOL);
  assign_bin(run, j, !run.descending, order, [&](int i) {
    // Each leaf takes one column, its character r + 1 going to row r. Once the line is full,
    // further leaves stay in the last column and turn it into '>': with last = 79, the leaf meant
    // for column 80 overwrites column 79. Those values still get their bin number.
    ++c;
    const bool full = c > last;
    if (full) c = last;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      CharacterCell& cell = rows[r][static_cast<std::size_t>(c - 1)];
      if (full)
        cell = '>';
      else
        put_cells(&cell, 1, character_cell(leaves[static_cast<std::size_t>(i)], r + 1));
    }
  });
  for (const auto& row : rows) {
    if (put_text(OUT, cells_text(row.data(), static_cast<std::size_t>(c))) != 0) return 1;
  }
  return 0;
}

}  // namespace

// The result has five characters in either kind. Kind 1 turns 12 into "12" and three blanks, and
// 12345 into "****" and a blank; kind 2 with a casid starting "AB" turns 7 into "AB7" and two
// blanks, and 123 into "AB**" and a blank. A minus sign counts as a column.
std::string group_leaf(int kind, int code, std::string_view casid) {
  const std::size_t columns = kind == 1 ? 4 : 2;
  std::string number = std::to_string(code);
  if (number.size() > columns) number.assign(columns, '*');
  if (kind == 1) {
    number.resize(LEAF, ' ');
    return number;
  }
  std::string leaf = fixed_columns(casid, 2);
  number.resize(2, ' ');
  return leaf + number + " ";
}

// Only a sample is measured: of 20 leaves, positions 1 to 5, 15 to 20 and 10. The displays cut
// every leaf to the width found here.
int leaf_symbol_width(std::span<const std::string> leaves, bool horizontal, bool casids) {
  const int n = static_cast<int>(leaves.size());
  int width = 0;
  auto take = [&](int p) {  // position p from 1
    // With no leaves the middle position still comes out as 1, and this test keeps it from being
    // read.
    if (p >= 1 && p <= n)
      width = std::max(width,
                       static_cast<int>(character_count(trimmed(leaves[static_cast<std::size_t>(p - 1)]))));
  };
  for (int p = 1; p <= std::min(n, 5); ++p) take(p);
  for (int p = std::max(n - 5, 1); p <= n; ++p) take(p);
  take(std::max(n / 2, 1));
  // Leaves that are all blank still need one column.
  width = std::max(width, 1);
  // One-character casids written without blanks would read as one longer casid.
  if (horizontal && (width != 1 || casids)) ++width;
  return std::min(width, static_cast<int>(LEAF));
}

int show_leaves(HistogramRun& run) {
  const std::vector<int> order = value_order(run);
  std::vector<std::string> leaves;
  bool casids = false;
  if (make_leaves(run, leaves, casids) != 0) return 1;
  const bool vertical = keyword_given("VER", 3) == 1;
  int width = 0;
  // A given width is used as typed, with no column added for a separating blank.
  if (named_value_given(letter_slot('S')) != 0) {
    if (get_int_option(letter_slot('S'), OPTION_UNCHANGED, 1, 0, 1, MAX_SYMBOL_WIDTH,
                       "Symbol_width=", width) != 0)
      return 1;
  } else {
    width = leaf_symbol_width(leaves, !vertical, casids);
  }
  // Must precede the loop, since VBOUNDARIES= replaces run.k as well as the boundaries: 7
  // boundaries make 6 bins.
  if (fix_boundaries(run) != 0) return 1;
  if (put_text(OUT, "midpoint") != 0) return 1;
  // A value belongs to the first bin that takes it, as assign_bin passes over values already
  // placed. Values outside all the bins keep number 0, and end_steps reports them as not included.
  for (int j = 1; j <= run.k; ++j) {
    const int status = vertical ? show_vertical_bin(run, j, order, leaves, width)
                                : show_horizontal_bin(run, j, order, leaves, width);
    if (status != 0) return 1;
  }
  return 0;
}

int show_bars(HistogramRun& run) {
  const char bar = get_plot_symbol(BAR_SYMBOL);
  const bool gauss = keyword_given("GAU", 3) == 1;
  const int n = static_cast<int>(run.values.size());
  double mean = 0.0;
  double variance = 0.0;
  if (gauss) {
    if (put_text(OUT, "+ (&) is gaussian reference curve") != 0) return 1;
    mean_and_variance(run.values.data(), n, mean, variance);
  }
  // Without GAUSS the variance stays 0, and so does sd.
  const double sd = std::sqrt(variance);
  if (fix_boundaries(run) != 0) return 1;
  // Needs the final boundaries and k. Besides the counts it fills run.bin, from which end_steps
  // stores the groups and counts the cases left out.
  count_bins(run);
  const int largest = run.counts.empty() ? 0 : *std::max_element(run.counts.begin(), run.counts.end());
  // The smallest p whose whole quotient fits the field. A largest count of 200 gives 66 at p = 3,
  // still above 65, so p becomes 4 and the longest bar has 50 symbols.
  int p = 1;
  while (largest / p > BAR_FIELD) ++p;
  if (p != 1 && put_int(OUT, 4, p, 1, "Data values per symbol") != 0) return 1;
  work_area.result_ints[4] = p;
  if (put_text(OUT, "midpoint") != 0) return 1;
  const std::string gap = std::string(" ") + get_plot_symbol(SEPARATOR_SYMBOL) + " ";
  for (int step = 1; step <= run.k; ++step) {
    // Bars keep their boundaries and counts ascending, so a descending display only walks the bins
    // from the last to the first.
    const int j = run.descending ? run.k + 1 - step : step;
    // The remainder is dropped, so a bin of 3 values at p = 4 has an empty bar.
    const int length = run.counts[static_cast<std::size_t>(j - 1)] / p;
    std::string field(static_cast<std::size_t>(length), bar);
    // A point needs a spread and a bin width; one beyond the field is drawn at its end.
    if (gauss && sd > 0.0 && run.w > 0.0f) {
      const double x = run.xmin + (j - 0.5) * run.w;
      const double density = std::exp(-(x - mean) * (x - mean) / (2.0 * variance)) / (GAUSS_ROOT_TWO_PI * sd);
      // The expected count of the bin, in symbols and rounded to the nearest: 100 values with sd
      // 1, w = 0.5 and p = 1 give 19.95 for a bin centred on the mean, so the point goes to column
      // 20.
      const int g = std::min(truncate_to_int(n * density * run.w / p + 0.5), BAR_FIELD);
      if (g > 0) {
        // A bar shorter than the point is filled up with blanks, so the character found there
        // tells the two cases apart. For a point at column 20, a bar of 12 gets seven blanks and
        // '+', while a bar of 25 has its symbol 20 replaced by '&'.
        if (static_cast<int>(field.size()) < g) field.resize(static_cast<std::size_t>(g), ' ');
        char& point = field[static_cast<std::size_t>(g - 1)];
        point = point == ' ' ? '+' : '&';
      }
    }
    if (put_text(-OUT, " ") != 0 || put_real(-OUT, 1, bin_midpoint(run, j), 0, "") != 0 ||
        put_text(OUT, gap + field) != 0)
      return 1;
  }
  return 0;
}

}  // namespace kav
