// HISTOGRAM and ROOTOGRAM: the steps the three displays share (options, the range, the number
// and the boundaries of the bins, the bin rule, the display order and the end steps that store
// bin numbers, boundaries and counts) and the entry. The displays are in histogram_displays.cpp
// (leaves and bars) and rootogram.cpp.
#include "explore/histogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/limits.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 18> HISTOGRAM_HELP_1{
    " Display a histogram showing casids as leaves",
    "   HISTOGRAM v [<opt>] ",
    "",
    " Histogram showing group id numbers as leaves",
    "   HISTOGRAM v GVAR | GVAR=var# | BOTH[GVAR=var#] [<opt>]",
    "",
    " Histogram showing coded variables as leaves",
    "   HISTOGRAM v CODING=(vlist1) <code.opt> [<opt>]",
    "",
    " \"Classical\" histogram",
    "   HISTOGRAM v BARS [GAUSS] [NSAVE] [<opt>] ",
    "",
    " <opt> Options common to all forms",
    "    Control number of bins:",
    "     DETAILS=nbins    Define number of bins",
    "     BINWIDTH=wid     Define bin width",
    "     VELLEMAN         Use Velleman's rule (2*sqrt(n))",
    "     VBOUNDARIES=var# Take bind boudaries from a variable",
};

constexpr std::array<std::string_view, 20> HISTOGRAM_HELP_2{
    " (Common options continued)",
    "   [UPLIM=val][LOWLIM=val] Set upper/lower data limits",
    "   {DE|AS}CENDING          Define sort order",
    "   STORE_GVAR              Store bins as GVAR",
    "   SAVE_BOUNDARIES         Save boundaries into a variable",
    "   GLOBAL                  Global min/max with selections",
    " Common to all forms, except BARS",
    "   VERTICAL                Show leaves vertically",
    "   Symbolwidth=n           Control n. of chars/symbol",
    "   SEQUENCE                Shows tied cases in original order",
    "",
    " <code.opt> Coding options",
    "   BINS | [FRACTIONS] | EXACT | READ [\"symbols\"]",
    "   DISTRIBUTIONAL [SIMPLE] [\"symbols\"]",
    "   ASIS [\"symbols\"] | DICHOTOMY [\"symbols\"]",
    "   REFERENCE{=value} [\"Symbols\"] [FUZZ=val]",
    "   MARK|=val | IF>val |IF=val| IF<val | IF~val",
    "            [\"symbols\"] [FUZZ=val]",
    "",
    " See also STEMLEAF, FREQUENCY HISTOGRAM and DLINE.",
};

constexpr std::array<std::string_view, 8> ROOTOGRAM_HELP{
    "",
    " Displays a suspended rootogram.",
    "",
    " ROOTOGRAM v [SIGMA=sd] [MU=mean] [FREQ=var#]",
    "             [Details=nlin | VELLEMAN | BINWIDTH=wid] [GLOBAL] ",
    "             [UPLIM=val] [LOWLIM=val] [VBOUNDARIES=var#]",
    "             [{DE|AS}CENDING] [STORE_GVAR] [SAVE_BOUNDARIES]",
    "             [RESID{=var#}] [YHAT{=var#}] [TDRRS{=var}]",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr float LEAST_WIDTH = 0.001f;
constexpr int STORED_LABEL_PART = 6;  // "N_" or "B_" and six characters of the label

int show_help(int mode) {
  if (show_command_help() != 0) return 1;
  if (mode == 1) {
    write_help_lines(ROOTOGRAM_HELP);
    return 1;
  }
  if (write_help_lines(HISTOGRAM_HELP_1) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(HISTOGRAM_HELP_2);
  return 1;
}

// The first variable of the list with its caption. 0 or 1.
int fetch_variable(HistogramRun& run, int mode) {
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  run.v = current_vlist.variables[1];
  int n = 0;
  if (fetch_selected_values(run.total, n, run.v) != 0) return 1;
  const float* x = &scratch_vectors.analysis_values[1];
  if (!all_finite(x, n)) return refuse_non_finite(run.v);
  run.values.assign(x, x + n);
  run.bin.assign(static_cast<std::size_t>(n), 0);
  run.label = trimmed_copy(get_var_label(run.v).view());
  if (mode == 0) {
    put_caption_item("Histogram", run.v);
  } else if (named_value_given(letter_slot('F')) == 0) {
    put_caption_item("Rootogram", run.v);
  }
  return 0;
}

// xmin and xmax: the selected values' range or the directory's (GLOBAL), then LOWLIM= and UPLIM=.
int fix_range(HistogramRun& run) {
  const int n = static_cast<int>(run.values.size());
  if (keyword_given("GLOB", 4) == 1) {
    float center = 0.0f;
    get_var_summary(run.v, run.xmin, run.xmax, center);
    run.limits_given = true;
  } else {
    vector_min_max(run.values.data(), n, run.xmin, run.xmax);
  }
  for (const char letter : {'L', 'U'}) {
    if (named_value_given(letter_slot(letter)) == 0) continue;
    float& end = letter == 'L' ? run.xmin : run.xmax;
    if (get_real_option(letter_slot(letter), OPTION_UNCHANGED, 0, end, 0.0f, 0.0f,
                        letter == 'L' ? "LOWLIM=" : "UPLIM=", end) != 0)
      return 1;
    run.limits_given = true;
  }
  if (!(run.xmax > run.xmin)) {
    write_message(83, "xmin > xmax.");
    return 1;
  }
  return 0;
}

// k and w from BINWIDTH=, DETAILS=, VELLEMAN or the default rule.
int fix_bins(HistogramRun& run) {
  const int n = static_cast<int>(run.values.size());
  const double range = static_cast<double>(run.xmax) - run.xmin;
  if (named_value_given(letter_slot('B')) != 0) {
    run.limits_given = true;
    run.width_given = true;
    if (get_real_option(letter_slot('B'), OPTION_UNCHANGED, 0, 0.0f, 0.0f, 0.0f, "BINWIDTH=", run.w) != 0)
      return 1;
    if (!(run.w >= LEAST_WIDTH)) {
      write_message(83, "BINWIDTH= too small.");
      return 1;
    }
    run.k = bin_count_for_width(run.xmin, run.xmax, run.w);
  } else {
    if (named_value_given(letter_slot('D')) != 0) {
      if (get_int_option(letter_slot('D'), OPTION_UNCHANGED, 1, 0, 1, MAX_BINS, "Details=", run.k) != 0)
        return 1;
    } else {
      run.k = default_bin_count(n, keyword_given("VELL", 4) == 1);
    }
    // With no bin (a single value) the width is 0.
    run.w = run.k > 0 ? static_cast<float>(range / run.k) : 0.0f;
  }
  if (run.k < 0 || run.k > MAX_BINS) {
    write_message(83, "Too many bins produced. Reduce.");
    return 1;
  }
  return 0;
}

// The label of a stored result: prefix and the start of the label, 8 characters in all.
std::string stored_label(std::string_view prefix, const HistogramRun& run) {
  return std::string(prefix) +
         run.label.substr(0, std::min<std::size_t>(run.label.size(), STORED_LABEL_PART));
}

// values (0-based) as the result of a new variable.
ResultVariable values_result(const std::vector<float>& values, std::string_view label,
                             std::string_view descriptor) {
  std::vector<float> stored(values.size() + 1, 0.0f);
  std::copy(values.begin(), values.end(), stored.begin() + 1);
  return result_variable(0, stored, static_cast<int>(values.size()), descriptor, label, 1, 0, 1);
}

// NSAVE, STORE_GVAR, the cases not included, SAVE_BOUNDARIES; then the result values and $0.
// The counts and the boundaries are stored both or neither.
int end_steps(HistogramRun& run, int mode) {
  const WorkArea& wa = work_area;
  std::vector<ResultVariable> results;
  bool counts_stored = false;
  if (run.form != HistogramRun::LEAVES && keyword_given("NSA", 3) == 1) {
    std::vector<float> counts = run.frequencies;
    if (!run.freq) counts.assign(run.counts.begin(), run.counts.end());
    // No bin, nothing to store.
    if (!counts.empty()) {
      results.push_back(values_result(counts, stored_label("N_", run), "N_cases per interval " + run.label));
      counts_stored = true;
    }
  }
  // The GVAR and the count of the cases left out, said after the counts' note.
  auto middle_steps = [&run, mode]() {
    if (keyword_given("STO", 3) == 1) {
      if (run.freq) {
        if (put_text(SCREEN, ">>> No GVAR with FREQ=var# option") != 0) return 1;
      } else {
        std::vector<std::int32_t> groups(run.bin.size() + 1, 0);
        std::copy(run.bin.begin(), run.bin.end(), groups.begin() + 1);
        if (store_gvar(groups, static_cast<int>(run.bin.size()), "Histogram intervals of " + run.label) != 0)
          return 1;
      }
    }
    if (mode == 0) {
      const int missing = static_cast<int>(std::count(run.bin.begin(), run.bin.end(), 0));
      if (missing != 0 && put_int(OUT, 1, missing, 1, "Cases not included=") != 0) return 1;
      work_area.result_ints[2] = missing;
    }
    return 0;
  };
  const bool boundaries = keyword_given("SAV", 3) == 1;
  if (boundaries)
    results.push_back(values_result(run.b, stored_label("B_", run), "Bin_boundaries for " + run.label));
  if (results.empty()) {
    if (middle_steps() != 0) return 1;
  } else {
    if (counts_stored) results.front().then = middle_steps;
    if (store_results(results, counts_stored ? std::function<int()>() : std::function<int()>(middle_steps)) !=
        0)
      return 1;
    if (counts_stored) wa.result_ints[5] = results.front().v;
    if (boundaries) wa.result_ints[3] = results.back().v;
  }
  wa.result_reals[1] = run.xmin;
  wa.result_reals[2] = run.xmax;
  wa.result_reals[3] = run.w;
  wa.result_ints[1] = mode == 1 ? run.k + 2 : run.k;
  return 0;
}

int run_histogram(int mode) {
  HistogramRun run;
  if (mode == 1) {
    run.form = HistogramRun::ROOTOGRAM;
  } else if (keyword_given("BAR", 3) == 1 || keyword_given("STA", 3) == 1) {
    run.form = HistogramRun::BARS;
  }
  // The bin numbers are stored one per selected value, so they would land on the wrong cases
  // while a selection is active.
  if (keyword_given("STO", 3) == 1 &&
      (case_selection.selection_in_force != 0 || case_selection.missval_active != 0)) {
    write_message(0, "STOREGVAR not available with active SELECTION.");
    return 1;
  }
  arm_listing_paging(1);
  if (fetch_variable(run, mode) != 0) return 1;
  if (fix_range(run) != 0 || fix_bins(run) != 0) return 1;
  run.descending = descending_order_chosen();
  int status = 0;
  switch (run.form) {
    case HistogramRun::LEAVES:
      status = show_leaves(run);
      break;
    case HistogramRun::BARS:
      status = show_bars(run);
      break;
    case HistogramRun::ROOTOGRAM:
      status = show_rootogram(run);
      break;
  }
  if (status != 0) return 1;
  return end_steps(run, mode);
}

}  // namespace

int default_bin_count(int n, bool velleman) {
  if (n < 1) return 0;
  const double k =
      velleman ? 2.0 * std::sqrt(static_cast<double>(n)) : 10.0 * std::log10(static_cast<double>(n));
  return static_cast<int>(k);
}

int bin_count_for_width(float xmin, float xmax, float w) {
  // The quotient of the typed numbers in single precision: 1 / 0.4 is 2.5 there (3 bins), but
  // 2.4999999627 from the float 0.4 in double. Only a range beyond the floats is taken in double.
  const double range = static_cast<double>(xmax) - xmin;
  const float quotient = static_cast<float>(range) / w;
  const double k = std::round(std::isfinite(quotient) ? static_cast<double>(quotient) : range / w);
  if (!(k <= MAX_BINS)) return -1;
  return static_cast<int>(k);
}

int fix_boundaries(HistogramRun& run) {
  const bool leaves = run.form == HistogramRun::LEAVES;
  if (named_value_given(letter_slot('V')) != 0) {
    if (run.limits_given && put_text(SCREEN, "VBOUNDARIES overides scaling option(s).") != 0) return 1;
    int bv = 0;
    if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 3, 0, 1, NVAR, "VBOUNDARIES=", bv) != 0) return 1;
    auto copy = std::make_unique<std::array<float, MCAS + 1>>();
    int count = 0;
    if (copy_var_values(bv, *copy, count) != 0) return 1;
    if (!leaves && count > MAX_BINS) {
      write_message(17, "Too may boundaries.");
      return 1;
    }
    if (!all_finite(&(*copy)[1], count)) return refuse_non_finite(bv);
    run.b.assign(copy->begin() + 1, copy->begin() + 1 + count);
    run.k = count - 1;
    if (run.b.front() > run.b.back()) run.descending = true;
    if (!leaves) {
      shell_sort_real(run.b.data(), count);
    } else if (run.descending && run.b.front() < run.b.back()) {
      // Increasing boundaries under a descending order would place no value.
      std::reverse(run.b.begin(), run.b.end());
    }
    Text<48> descriptor;
    get_var_label_descriptor(bv, descriptor);
    if (put_text(OUT, "Boundaries from " + std::string(descriptor.trimmed())) != 0) return 1;
    run.w = 0.0f;
    return 0;
  }
  const bool down = leaves && run.descending;
  const std::size_t k = static_cast<std::size_t>(run.k);
  run.b.assign(k + 1, 0.0f);
  // Each inner boundary is computed in double from the ends: j widths from the start, or the
  // point j/k of the way (so the middle boundary of a symmetric range is 0 however wide it is).
  const double from = down ? run.xmax : run.xmin;
  const double to = down ? run.xmin : run.xmax;
  const double step = down ? -static_cast<double>(run.w) : static_cast<double>(run.w);
  run.b[0] = static_cast<float>(from);
  for (std::size_t j = 1; j < k; ++j) {
    const auto jd = static_cast<double>(j);
    const auto kd = static_cast<double>(k);
    run.b[j] = narrowed_real(run.width_given ? from + jd * step : ((kd - jd) * from + jd * to) / kd);
  }
  run.b[k] = static_cast<float>(to);
  return 0;
}

void count_bins(HistogramRun& run) {
  std::vector<int> order(run.values.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  run.counts.assign(static_cast<std::size_t>(std::max(run.k, 0)), 0);
  for (int j = 1; j <= run.k; ++j)
    run.counts[static_cast<std::size_t>(j - 1)] = assign_bin(run, j, true, order, [](int) {});
}

// Taken in double: the sum of two bounds near the ends of the float range lies past it, their
// midpoint does not.
float bin_midpoint(const HistogramRun& run, int j) {
  const std::size_t at = static_cast<std::size_t>(j - 1);
  return narrowed_real((static_cast<double>(run.b[at]) + run.b[at + 1]) * 0.5);
}

int cmd_histogram(int mode) {
  if (session_switches.help_request() != 0) return show_help(mode);
  return run_histogram(mode);
}

}  // namespace kav
