// HISTOGRAM (mode 0) and ROOTOGRAM (mode 1): the range and the bins of the first variable of
// the list, then a histogram whose leaves are casids, group numbers or coding symbols, a
// histogram of bars with a gaussian reference, or a suspended rootogram with its fit and
// residuals. Reads current_vlist, option_table, case_selection, the GVAR and the session's
// screen width, sort order and plot symbols; writes result values 1 to 5 (range, bin width,
// rootogram sigma and mu), $0 to $4 (bins, cases not included or stored var#s, data values per
// symbol), the GVAR (STORE_GVAR) and stored variables (boundaries, counts, fit and residuals).
//
// histogram.cpp holds the shared steps and the entry, histogram_displays.cpp the leaf and bar
// forms, rootogram.cpp the rootogram form.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/limit_side.h"

namespace kav {

constexpr int MAX_BINS = 2998;           // bins of one display
constexpr int BAR_FIELD = 65;            // columns of a histogram bar
constexpr double BIN_EXTENSION = 0.001;  // the top bin reaches this far beyond its boundary

// Everything one HISTOGRAM or ROOTOGRAM command works on. Vectors are 0-based: values[i] is
// value i + 1, b[j] boundary j + 1, counts[j] the count of bin j + 1.
struct HistogramRun {
  enum Form { LEAVES, BARS, ROOTOGRAM } form = LEAVES;
  int v = 0;                  // the analysed variable
  std::vector<float> values;  // its selected values
  int total = 0;              // its length
  std::vector<int> bin;       // bin number (1..k) of each value, 0 while it is active
  float xmin = 0.0f;
  float xmax = 0.0f;
  bool limits_given = false;  // GLOBAL, LOWLIM=, UPLIM= or BINWIDTH=
  bool width_given = false;   // BINWIDTH=: w is the given width, not the range over k
  int k = 0;                  // number of bins
  float w = 0.0f;             // bin width (0 with VBOUNDARIES)
  std::vector<float> b;       // boundaries b(1..k + 1)
  std::vector<int> counts;    // bar and rootogram forms
  bool descending = false;
  bool freq = false;  // ROOTOGRAM FREQ=: the counts are the frequencies
  std::vector<float> frequencies;
  std::string label;  // label the stored results carry (trimmed)
};

// HISTOGRAM (mode 0) or ROOTOGRAM (mode 1). 0 done; 1 stopped early.
int cmd_histogram(int mode);

// Shared steps (histogram.cpp).

// k of the default rule: int(2 sqrt(n)) with VELLEMAN, else int(10 log10(n)).
int default_bin_count(int n, bool velleman);
// k for BINWIDTH=w over xmin..xmax: the quotient rounded half away from zero; -1 when it is
// more than MAX_BINS.
int bin_count_for_width(float xmin, float xmax, float w);
// The boundaries: from VBOUNDARIES= (with its line) or from the range and w. 0 or 1.
int fix_boundaries(HistogramRun& run);
// Assigns the active values that fall into bin j (1..k) by the ascending or the descending rule,
// visiting them in order (0-based value indices); calls placed(i) for each. Returns their number.
template <typename Placed>
int assign_bin(HistogramRun& run, int j, bool ascending_rule, const std::vector<int>& order, Placed placed);
// Counts of bins 1..k by the ascending rule, in run.counts.
void count_bins(HistogramRun& run);
// The midpoint of bin j (1..k).
float bin_midpoint(const HistogramRun& run, int j);

// The leaf and bar forms (histogram_displays.cpp). 0 or 1.
int show_leaves(HistogramRun& run);
int show_bars(HistogramRun& run);
// The symbol width of leaves (5-character texts, in selected-case order) by the rule of their
// first five, last six and middle ones; one more in the horizontal layout for a separating
// blank, unless it is 1 and the leaves are no casids (one-digit group numbers, one symbol).
int leaf_symbol_width(std::span<const std::string> leaves, bool horizontal, bool casids);
// The leaf of a group number: kind 1 the number alone (4 columns), kind 2 the casid's first two
// characters and the number (2 columns); asterisks when it does not fit.
std::string group_leaf(int kind, int code, std::string_view casid);

// The rootogram form (rootogram.cpp). 0 or 1.
int show_rootogram(HistogramRun& run);
// The integer at or below x, taking a negative x within 1.0E-5 of an integer as that integer.
int floor_with_tolerance(float x);
// The bar of a double-root residual d after " | ": 5 columns a unit about a zero line between
// columns 16 and 17, dots at d = -2 and +2, cut at 3 units and marked with "*".
std::string rootogram_bar(float d);

template <typename Placed>
int assign_bin(HistogramRun& run, int j, bool ascending_rule, const std::vector<int>& order, Placed placed) {
  const std::size_t at = static_cast<std::size_t>(j - 1);
  const float lo = ascending_rule ? run.b[at] : run.b[at + 1];
  const float hi = ascending_rule ? run.b[at + 1] : run.b[at];
  // A value on an inner boundary goes to the bin above it.
  const double scale =
      std::max(std::fabs(static_cast<double>(run.b.front())), std::fabs(static_cast<double>(run.b.back())));
  // The top bin reaches BIN_EXTENSION beyond its boundary, and always holds the boundary itself
  // (for large values the extension is lost in a float).
  const bool top = ascending_rule ? j == run.k : j == 1;
  const double reach = static_cast<double>(hi) + BIN_EXTENSION;
  const double spacing = std::fabs(static_cast<double>(hi) - lo);
  int placed_count = 0;
  for (int i : order) {
    const std::size_t e = static_cast<std::size_t>(i);
    if (run.bin[e] != 0) continue;
    const float x = run.values[e];
    if (!below_limit(x, lo, scale, spacing) &&
        (below_limit(x, hi, scale, spacing) || (top && (x < reach || !above_limit(x, hi, scale, spacing))))) {
      run.bin[e] = j;
      ++placed_count;
      placed(i);
    }
  }
  return placed_count;
}

}  // namespace kav
