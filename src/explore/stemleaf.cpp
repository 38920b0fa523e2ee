// STEMLEAF: the steps every form shares (options, the values set apart at the fences, the
// line-width rule, the line table, the legend, leaf rows and hi/lo rows), the one-variable
// layout and the command's entry; and the entry of the univariate displays, which hands
// STEMLEAF, HISTOGRAM and ROOTOGRAM to their routines. The group forms are in
// stemleaf_groups.cpp.
#include "explore/stemleaf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "explore/histogram.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 21> HELP_LINES{
    " Stem and leaf plots",
    "   STEMLEAF v <opt>",
    "",
    " Groupwise stemleafs (back-to-back with 2 groups)",
    "   STEMLEAF v BYGVAR | GVAR=g# [NGR=ng|ALL] [PARALLEL] <opt>",
    "",
    " Back to back stemleaf of split specified by a simple logical expression",
    "   STEMLEAF v SPLIT (log) [PARALLEL] <opt>",
    "",
    " Back to back stemleaf of two variables",
    "   STEMLEAF v1,v2 BACKTOBACK <opt>",
    "",
    " <opt> [SCALE=value]     val<1 decreases number of stems",
    "                         val>1 increases number of stems",
    "       [WIDTH=chars]     Width of the display",
    "       [ASC|DESCENDING]  Define sort order",
    "       [FARONLY]         Only FAR values on hi/lo stems",
    "       [NOHILOSTEM]      Suppress hi/lo stems",
    "       [NOLINE]          No line separating hi/lo stems",
    "",
    " See also HISTOGRAM, FREQUENCY HISTOGRAM, DLINE",
};

constexpr int OUT = 1;  // window and print output

constexpr int SEPARATOR_SYMBOL = 2;  // plot symbol of the stem separator
// Used twice: a smaller spread is refused as no variation, and the same amount is added to the
// scaled range so that its logarithm stays at about -3 or above, however large SCALE= is.
constexpr float LEAST_RANGE = 0.001f;
constexpr float SINGLE_FACTOR = 0.04f;  // the line-width factor, single precision on purpose
constexpr int SINGLE_WIDTH = 40;        // default W of the one-variable form
// This lets WIDTH= exceed the room behind the five-character prefix by one. On a screen of 80 the
// width may be 76 but the room is 75, so 76 leaves are cut by the room test in leaf_row_text and
// print as 73 leaves and "+3".
constexpr int SINGLE_MARGIN = 4;        // WIDTH= up to W0 - 4
constexpr int LINE_PREFIX = 5;          // blank, label and separator before a leaf row
constexpr float SCALE_LOW = 0.1f;
constexpr float SCALE_HIGH = 5000.0f;
constexpr int MIN_WIDTH = 10;

// Returns 1 in every case, so a caller can report the empty list and fail in one return statement.
int list_is_empty() {
  write_message(3, "Variable list is empty (none specified or all wrong types.)");
  return 1;
}

// Number of decimal digits of e >= 1.
int digit_count(int e) {
  return static_cast<int>(std::to_string(e).size());
}

// The settings of step 4: separator, SCALE, NOLINE, order, FARONLY, NOHILOSTEM.
int read_settings(StemRun& run) {
  run.separator = get_plot_symbol(SEPARATOR_SYMBOL);
  if (get_real_option(letter_slot('S'), OPTION_DEFAULT, 1, 1.0f, SCALE_LOW, SCALE_HIGH,
                      "Scale=", run.scale) != 0)
    return 1;
  // The sense is inverted: the flag is true unless NOLINE was given, so the separating lines are
  // the default.
  run.separator_line = keyword_given("NOL", 3) != 1;
  run.descending = descending_order_chosen();
  run.far_only = keyword_given("FAR", 3) == 1;
  run.no_hilo = keyword_given("NOH", 3) == 1;
  return 0;
}

// One variable of the list (also the source of the group forms): fetched, checked, captioned;
// its values become entries 0..n-1 with their positions. total := its length.
int fetch_one_variable(StemRun& run, int& total) {
  int taken = 0;
  if (check_list_count(0, 1, taken) != 0) return 1;
  if (current_vlist.count < 1) return list_is_empty();
  const int v = current_vlist.variables[1];
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  if (n < 1) return list_is_empty();
  // The scratch vector is filled from index 1, while the entries of the run count from 0.
  const float* x = &scratch_vectors.analysis_values[1];
  if (!all_finite(x, n)) return refuse_non_finite(v);
  put_caption_item("Stemleaf", v);
  run.values.assign(x, x + n);
  // Positions count from 1 and are recorded before any sorting. hilo_row uses them later to get
  // from an entry back to its selected case, so they must stay parallel to run.values, which is
  // never reordered here.
  run.positions.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) run.positions[static_cast<std::size_t>(i)] = i + 1;
  run.groups.assign(static_cast<std::size_t>(n), 0);
  return 0;
}

// The line table over the sorted values (all groups together): lines, leaves, last_u. 0, or 1
// after message 17.
int build_line_table(StemRun& run) {
  // Needs run.kept in ascending order and not empty. One pass moves position through it, so each
  // line owns a consecutive stretch, and run.leaves is parallel to kept, not to run.values.
  const int n = static_cast<int>(run.kept.size());
  // The power of ten exactly: below 1 the float f lies just under it, which would put a value
  // such as 1150 at 11.4999997 leaf units instead of 11.5 and round its leaf down.
  const double f = std::pow(10.0, std::round(std::log10(static_cast<double>(run.f))));
  // u counts in tens of leaf units, so a line of L = 5, 10 or 20 units advances it by 0.5, 1 or 2.
  // With 0.5, two successive lines share the stem trunc(u).
  const double step = run.L / 10.0;
  const double lo = run.sorted_value(0);
  bool negative = lo < 0.0;
  const double start = std::trunc(nearest_whole_on_limit(lo * f / run.L));
  // A negative start goes one line lower because rounding can push a value there. With f = 1 and L
  // = 10, -19.8 gives start -1, yet it rounds to -20 and belongs on stem -2. For -12 that extra
  // line stays empty and is dropped below.
  double u = negative ? step * (start - 1.0) : step * start;
  run.lines.clear();
  run.leaves.assign(static_cast<std::size_t>(n), '0');
  int position = 0;
  bool first = true;
  while (position < n) {
    if (static_cast<int>(run.lines.size()) >= STEM_MAX_LINES) {
      write_message(17, "Stemleaf: too many stems. Shorten with SCALE=.");
      return 1;
    }
    // Zero has two lines when there are negative values. After the negative zero line u has just
    // become positive, so it is stepped back once and the same stem is used again for the positive
    // side. Without this the positive values below the first step would land on the next stem.
    if (negative && u > 0.0) {
      negative = false;
      u -= step;
    }
    StemLine line;
    line.first = position;
    // The limits lie half a leaf unit off the whole numbers so that they agree with the rounding
    // of the leaves. With L = 10, stem 1 takes values below 19.5 and stem -1 values below -9.5.
    // The negative zero line ends at 0.5, so an exact zero goes there if the smallest value is
    // negative.
    const double limit = negative ? 0.5 : run.L - 0.5;
    const double stem = std::trunc(u);
    while (position < n) {
      const double w = static_cast<double>(run.sorted_value(position)) * f;
      // A value on the line's limit (the same decimal) opens the next line.
      if (!below_limit(w, 10.0 * u + limit, std::fabs(w))) break;
      // The leaf is the value rounded to whole leaf units (a half upward, as the line test
      // takes it) less the stem's: 9.5 on stem 1 has leaf 0, not 1.
      const double half = std::floor(w) + 0.5;
      const double whole = below_limit(w, half, std::fabs(w)) ? std::floor(w) : std::floor(w) + 1.0;
      // The distance from the stem can exceed 9 when L is 20: on the line u = 2 a value of 35 is
      // 15 units from 20, and the remainder makes its leaf 5.
      const auto d = static_cast<std::int64_t>(std::fabs(whole - 10.0 * stem));
      run.leaves[static_cast<std::size_t>(position)] = static_cast<char>('0' + d % 10);
      ++position;
    }
    line.count = position - line.first;
    line.label = stem_label(u, negative);
    // The table begins with the line of the smallest value: an empty first line is dropped.
    if (!(first && line.count == 0)) {
      run.lines.push_back(line);
      // Kept for the result reals: it is the u of the line with the largest values, whichever
      // order the lines are shown in.
      run.last_u = u;
    }
    first = false;
    if (position < n) u += step;
  }
  return 0;
}

// "Legend:" with the first and the last sorted value and their lines.
int write_legend(const StemRun& run) {
  // Both ends are taken by value, not by display order, so DESCENDING leaves the legend unchanged.
  // The leaves must already be in place from build_line_table.
  const StemLine& first = run.lines.front();
  const StemLine& last = run.lines.back();
  const int n = static_cast<int>(run.kept.size());
  std::string head = "Legend:" + first.label + run.separator + run.leaves.front();
  std::string tail = "; " + last.label + run.separator + run.leaves.back();
  if (put_text(-OUT, head) != 0 || put_real(-OUT, 8, run.sorted_value(0), 1, " stands for ") != 0 ||
      put_text(-OUT, tail) != 0 || put_real(OUT, 8, run.sorted_value(n - 1), 1, " for ") != 0)
    return 1;
  return 0;
}

// The hi/lo row of one side as a whole output line: blank, label, separator, row.
int emit_hilo_line(const StemRun& run, int which) {
  bool produced = false;
  const std::string row = hilo_row(run, which, GroupPick{}, false, produced);
  if (!produced) return 0;
  // The blank line always falls between the hi/lo row and the stems: before the row at the bottom,
  // after the row at the top. A side without values has already returned, so it leaves no stray
  // blank line.
  if (which == 2 && run.separator_line && emit_text("") != 0) return 1;
  if (emit_text(" " + hilo_label(run, which) + run.separator + row) != 0) return 1;
  if (which == 1 && run.separator_line && emit_text("") != 0) return 1;
  return 0;
}

// The one-variable layout after the legend.
int show_single(const StemRun& run) {
  // A row starts behind the label; it may not pass the screen width.
  const int room = run.screen_width - LINE_PREFIX;
  if (run.limited && emit_hilo_line(run, 1) != 0) return 1;
  for (int k : display_order(run)) {
    const StemLine& line = run.lines[static_cast<std::size_t>(k)];
    std::string text = " " + line.label + run.separator;
    // A line without values still prints its label and separator, which keeps gaps in the
    // distribution visible.
    if (line.count > 0) text += leaf_row(run, line, GroupPick{}, room);
    if (emit_text(text) != 0) return 1;
  }
  if (run.limited && emit_hilo_line(run, 2) != 0) return 1;
  return 0;
}

// Called only after the display has succeeded, so a failed run leaves the earlier results in these
// slots untouched by this routine.
void set_stem_results(const StemRun& run) {
  work_area.result_reals[1] = run.f;
  work_area.result_reals[2] = static_cast<float>(run.last_u);
  work_area.result_ints[1] = static_cast<std::int32_t>(run.lines.size());
  work_area.result_ints[2] = run.nlo;
  work_area.result_ints[3] = run.nhi;
  work_area.result_ints[4] = run.L;
}

// The one-variable and group forms up to the layout: values, settings, the values set apart.
int prepare_one_variable(StemRun& run, StemLayout& layout) {
  const bool grouped = keyword_given("BYG", 3) == 1 || named_value_given(letter_slot('B')) != 0 ||
                       named_value_given(letter_slot('G')) != 0 || get_session_value(9, 0) != 0;
  if (keyword_given("SPL", 3) == 1 && get_session_value(9, 0) == 0) {
    write_message(5, "STEM SPLIT requires (log-expression).");
    return 1;
  }
  int total = 0;
  if (fetch_one_variable(run, total) != 0) return 1;
  // The settings must be read before the values are set apart, since FARONLY and NOHILOSTEM decide
  // which values leave the stems.
  if (read_settings(run) != 0) return 1;
  std::vector<int> sorted(run.values.size());
  for (std::size_t e = 0; e < sorted.size(); ++e) sorted[e] = static_cast<int>(e);
  sort_entries(run, sorted);
  std::vector<int> low;
  std::vector<int> high;
  set_hilo_values_apart(run, sorted, low, high);
  run.kept = sorted;
  // The low values come first and the high ones follow, both ascending. hilo_row relies on this
  // and finds the high side at index nlo.
  run.outliers = low;
  run.outliers.insert(run.outliers.end(), high.begin(), high.end());
  run.nlo = static_cast<int>(low.size());
  run.nhi = static_cast<int>(high.size());
  run.limited = !run.outliers.empty();
  if (grouped) return choose_group_layout(run, total, layout);
  layout.kind = StemLayout::SINGLE;
  return read_stem_width(run, SINGLE_WIDTH, run.screen_width - SINGLE_MARGIN);
}

// Both branches must leave run.kept sorted and not empty, because everything after them works on
// it. The line width comes first, then the table that uses f and L, then the legend that reads the
// table, and last the layout. Each step returns 1 at once on failure.
int run_stemleaf() {
  StemRun run;
  run.screen_width = get_session_value(5, SCR_WIDTH);
  StemLayout layout;
  if (keyword_given("BAC", 3) == 1) {
    std::array<std::int32_t, 3> vars{0, current_vlist.variables[1], current_vlist.variables[2]};
    int total = 0;
    int n = 0;
    if (fetch_selected_matrix(total, n, 2, vars, 1) != 0) return 1;
    if (n < 1) return list_is_empty();
    // The two variables lie one after the other: with n = 50, entries 0 to 49 belong to the first
    // and 50 to 99 to the second. Each half is checked by itself so that a refusal can name the
    // right variable.
    run.values.resize(static_cast<std::size_t>(2 * n));
    for (int j = 1; j <= 2; ++j) {
      for (int i = 1; i <= n; ++i)
        run.values[static_cast<std::size_t>((j - 1) * n + i - 1)] = scratch_buffer.matrix(j, i);
      if (!all_finite(&run.values[static_cast<std::size_t>((j - 1) * n)], n))
        return refuse_non_finite(vars[static_cast<std::size_t>(j)]);
    }
    put_caption_item("Stemleaf", vars[1]);
    put_caption_item("with    ", vars[2]);
    if (read_settings(run) != 0) return 1;
    if (choose_back_to_back_layout(run, vars[1], vars[2], layout) != 0) return 1;
  } else if (prepare_one_variable(run, layout) != 0) {
    return 1;
  }

  const int n = static_cast<int>(run.kept.size());
  // The range comes from the kept values only, so values set apart on hi/lo rows do not widen the
  // lines.
  if (choose_line_width(run.sorted_value(0), run.sorted_value(n - 1), run.scale, n, run.f, run.L) != 0)
    return 1;
  if (build_line_table(run) != 0) return 1;
  if (write_legend(run) != 0) return 1;
  int status = 0;
  switch (layout.kind) {
    case StemLayout::SINGLE:
      status = show_single(run);
      break;
    case StemLayout::BACK_TO_BACK:
      status = show_back_to_back(run, layout);
      break;
    case StemLayout::PARALLEL:
      status = show_parallel(run, layout);
      break;
  }
  if (status != 0) return 1;
  set_stem_results(run);
  return 0;
}

}  // namespace

// Chooses the leaf unit and the line width from the range and the number of values. Values from 12
// to 87 with n = 100 and scale 1 give a range of 75.001, k = 11 and f = 1; then m = 3, g = 2, d =
// 1 and t = 7, so L = 10 and the stems are the tens.
int choose_line_width(float lo, float hi, float scale, int n, float& f, int& L) {
  // Written as a negated comparison so that a NaN difference is refused as well.
  if (!(hi - lo >= LEAST_RANGE)) {
    write_message(83, "No variation in variable. STEM not done");
    return 1;
  }
  // A range beyond the floats (values near their limits) is taken in double.
  const double difference = static_cast<double>(hi) - lo;
  const double wide = difference / scale + LEAST_RANGE;
  const bool finite =
      difference < std::numeric_limits<float>::max() && wide < std::numeric_limits<float>::max();
  const float range = finite ? (hi - lo) / scale + LEAST_RANGE : 0.0f;
  const double r = finite ? static_cast<double>(range) : wide;
  // Adding 10 keeps the sum positive, so truncation rounds down for ranges below 1 too. With f =
  // 10^(11-k) the range times f falls between about 10 and 100: a range of 750 gives k = 12, f =
  // 0.1 and 75.
  const int k = static_cast<int>(std::trunc(std::log10(r) + 10.0));
  f = static_cast<float>(std::pow(10.0, 11 - k));
  const int m =
      static_cast<int>(finite ? SINGLE_FACTOR * range * f : SINGLE_FACTOR * static_cast<float>(wide * f));
  // With the range between 10 and 100 leaf units, g is 0 below about 25, 1 up to about 50 and 2
  // beyond.
  const int g = m <= 0 ? 0 : m > 2 ? 2 : m;
  // Integer division makes three classes of sample size: 2 up to 25 values, 1 up to 100, and 0
  // above that. More values thus raise t within its group of three and give narrower lines.
  const int d = 150 / (n + 50);
  const int t = 3 * g + 2 - d;
  // These cases need lines of 2 or 1 of the first leaf units. The unit is made ten times finer and
  // L becomes 20 or 10, so that each leaf remains a single digit.
  if (t == 1 || t == 2 || t == 5) f = static_cast<float>(10.0 * f);
  if (t == 0 || t == 4 || t == 8) {
    L = 5;
  } else if (t == 1 || t == 5 || t == 6) {
    L = 20;
  } else {
    L = 10;
  }
  return 0;
}

// The label is three characters wide in every case, which LINE_PREFIX counts on: "-12", " -3" or "
// 3". The sign comes from the flag because the negative zero line has u = 0. Only the last two
// digits of the stem are shown, so 103 appears as 3.
std::string stem_label(double u, bool negative) {
  const std::int64_t a = static_cast<std::int64_t>(std::fabs(std::trunc(u))) % 100;
  const char sign = negative ? '-' : ' ';
  const char units = static_cast<char>('0' + a % 10);
  if (a >= 10) return {sign, static_cast<char>('0' + a / 10), units};
  return {' ', sign, units};
}

std::string leaf_row_text(std::string_view leaves, int width, int room) {
  const int m = static_cast<int>(leaves.size());
  if (m <= width && m <= room) return std::string(leaves);
  // Three places are reserved for the plus sign and a two-digit count. With width 40, 60 leaves
  // become 37 and "+23". A longer count may pass the width by a character, as 37 and "+163" do,
  // but the loop below then drops leaves until the text fits the room or none are left.
  int shown = std::max(width - 3, 0);
  while (shown > 0 && shown + 1 + digit_count(m - shown) > room) --shown;
  return std::string(leaves.substr(0, static_cast<std::size_t>(shown))) + "+" + std::to_string(m - shown);
}

std::string hilo_row_text(std::span<const std::string> casids, int room) {
  std::string row;
  const int count = static_cast<int>(casids.size());
  // The row is all or nothing: once the identifiers no longer fit, the whole list is replaced by
  // the count of all of them, such as "(*12)" or "(* 5)", and "(***)" above 99.
  for (const std::string& casid : casids) {
    row += casid + " ";
    if (static_cast<int>(row.size()) + 1 >= room) {
      std::string number = count > 99 ? "**" : std::to_string(count);
      if (number.size() < 2) number.insert(0, 1, ' ');
      row = "(*" + number + ")";
      break;
    }
  }
  row = trimmed_copy(row);
  // Identifiers may all be blank; the single blank then still marks a row with values, unlike the
  // empty string hilo_row returns when no entry matches.
  return row.empty() ? std::string(" ") : row;
}

// Expects sorted in ascending order of value and splits it into three parts without loss or
// overlap. With NOHILOSTEM it stays whole and both sides come back empty.
void set_hilo_values_apart(const StemRun& run, std::vector<int>& sorted, std::vector<int>& low,
                           std::vector<int>& high) {
  low.clear();
  high.clear();
  const int n = static_cast<int>(sorted.size());
  if (run.no_hilo || n < 1) return;
  std::vector<float> copy(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    copy[static_cast<std::size_t>(i)] =
        run.values[static_cast<std::size_t>(sorted[static_cast<std::size_t>(i)])];
  std::array<float, FENCE_VALUES> fence{};
  // The routine works on a copy of its own, so the ascending values that the two scans below read
  // cannot be disturbed.
  std::vector<float> work = copy;
  hinges_and_fences(0, work.data(), n, fence.data());
  const float lower = fence[(run.far_only ? LOWER_OUTER_FENCE : LOWER_INNER_FENCE) - 1];
  const float upper = fence[(run.far_only ? UPPER_OUTER_FENCE : UPPER_INNER_FENCE) - 1];
  const double hs = hinge_scale(fence[LOWER_HINGE - 1], fence[UPPER_HINGE - 1]);
  // Only values beyond a fence are set apart; one on the fence stays on the stems. The upper scan
  // stops at ilo, so no value can be taken twice.
  int ilo = 0;
  while (ilo < n && below_limit(copy[static_cast<std::size_t>(ilo)], lower, hs)) ++ilo;
  int ihi = n - 1;
  while (ihi >= ilo && above_limit(copy[static_cast<std::size_t>(ihi)], upper, hs)) --ihi;
  // Both ends must be cut out before sorted is shortened. With n = 10, ilo = 2 and ihi = 7,
  // indexes 0 to 1 are low, 8 to 9 high, and 2 to 7 remain.
  low.assign(sorted.begin(), sorted.begin() + ilo);
  high.assign(sorted.begin() + ihi + 1, sorted.end());
  sorted = std::vector<int>(sorted.begin() + ilo, sorted.begin() + ihi + 1);
}

// Reorders the entry numbers by their values and leaves run.values alone, so positions and groups
// still match. The index from sort_index counts from 1, hence the subtraction.
void sort_entries(const StemRun& run, std::vector<int>& entries) {
  const int n = static_cast<int>(entries.size());
  std::vector<float> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    keys[static_cast<std::size_t>(i)] =
        run.values[static_cast<std::size_t>(entries[static_cast<std::size_t>(i)])];
  std::vector<std::int32_t> index(static_cast<std::size_t>(n));
  sort_index(0, n, n, keys.data(), 0, index.data());
  std::vector<int> sorted(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    sorted[static_cast<std::size_t>(i)] =
        entries[static_cast<std::size_t>(index[static_cast<std::size_t>(i)] - 1)];
  entries = sorted;
}

int read_stem_width(StemRun& run, int default_width, int hi) {
  // The default is capped by the upper limit, so a narrow screen does not get a default outside
  // its own range.
  return get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, std::min(default_width, hi), MIN_WIDTH, hi,
                        "Width=", run.width);
}

std::string leaf_row(const StemRun& run, const StemLine& line, GroupPick pick, int room) {
  std::string leaves;
  for (int j = 0; j < line.count; ++j) {
    const int p = run.descending ? line.first + line.count - 1 - j : line.first + j;
    // Two indexes are in play: the leaf is found by place in the sorted list, the group by the
    // entry number stored at that place.
    const int entry = run.kept[static_cast<std::size_t>(p)];
    if (pick.grouped && run.groups[static_cast<std::size_t>(entry)] != pick.code) continue;
    leaves += run.leaves[static_cast<std::size_t>(p)];
  }
  return leaf_row_text(leaves, run.width, room);
}

std::string hilo_label(const StemRun& run, int which) {
  return (which == 1) == run.descending ? "hi " : "lo ";
}

std::string hilo_row(const StemRun& run, int which, GroupPick pick, bool reverse, bool& produced) {
  // Row 1 is the top of the display and row 2 the bottom, so the top holds the low values in
  // ascending order and the high ones in descending order. hilo_label makes the same choice and
  // must stay in step.
  const bool high = (which == 1) == run.descending;
  const int first = high ? run.nlo : 0;
  const int count = high ? run.nhi : run.nlo;
  // Tells whether this side has values in any group. A picked group without a share gets an empty
  // row while produced stays true, so the caller can tell the two cases apart.
  produced = count > 0;
  if (!produced) return "";
  const bool backwards = run.descending != reverse;
  std::vector<std::string> casids;
  for (int j = 0; j < count; ++j) {
    const int k = first + (backwards ? count - 1 - j : j);
    const int entry = run.outliers[static_cast<std::size_t>(k)];
    if (pick.grouped && run.groups[static_cast<std::size_t>(entry)] != pick.code) continue;
    const int c =
        case_selection
            .selected_cases[static_cast<std::size_t>(run.positions[static_cast<std::size_t>(entry)])];
    casids.push_back(trimmed_copy(get_casid(c).view()));
  }
  if (casids.empty()) return "";
  return hilo_row_text(casids, run.width);
}

// The line table is ascending in every run; DESCENDING only reverses the order in which its
// indexes are visited.
std::vector<int> display_order(const StemRun& run) {
  std::vector<int> order(run.lines.size());
  const int n = static_cast<int>(order.size());
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = run.descending ? n - 1 - k : k;
  return order;
}

int emit_text(std::string_view text) {
  if (trimmed_length(text) == 0) return put_text(OUT, "");
  return put_trimmed_text(OUT, text);
}

// A help request is answered before any data are fetched or options read.
int cmd_stemleaf() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  return run_stemleaf();
}

// A code other than these three does nothing and counts as success. Any nonzero status from a
// routine is returned as 1.
int dispatch_univariate_displays(int code) {
  int status = 0;
  switch (code) {
    case 3:
      status = cmd_stemleaf();
      break;
    case 6:
      status = cmd_histogram(0);
      break;
    case 10:
      status = cmd_histogram(1);
      break;
    default:
      return 0;
  }
  return status != 0 ? 1 : 0;
}

}  // namespace kav
