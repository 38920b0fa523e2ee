// CODE (mode 2 of cmd_weight_code): a continuous variable recoded into numbered bins. The
// cutpoint methods, the coding, the report and the storing of the codes; the play mode that
// changes the coding step by step lives in code_play.cpp.
#include "workarea/code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/weight_code.h"

namespace kav {

namespace {

// A CodeState carries one coding from start to finish. code_command loads it with a copy of the
// selected values and their sort order, choose_method puts in the cutpoints, recode turns them
// into a bin, a code and a count, code_report prints the table, and store_codes writes the outcome
// to the work area. choose_method also renews the bin ids, so it has to come before recode, and
// code_report and store_codes use what recode left. Values, bins, codes and ids are 1-based with
// slot 0 unused, while the cutpoints are a plain 0-based vector.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTES = 6;
constexpr int BOX_WIDTH = 30;
constexpr float GAP_OFFSET = 0.002f;  // twice the comparison constant 0.001

// The array size must follow the text: one line too many does not compile, and one too few leaves
// an empty line at the end.
constexpr std::array<std::string_view, 16> CODE_HELP{
    " Recode continuous variables into categories or create a GVAR",
    " from a variable by coding.",
    "",
    " CODE v <how> <opt>",
    "",
    " <opt>  [NBINS=nint]  (default: 3 groups)",
    "        [GVAR | VAR=v# | REPLACE | NOCOPY] [NOREPORT]",
    "        [SAVECUTPOINTS{=var#}]",
    " <how> [FRACTILE] | EXACT_FRACTILES | INTERVALS | READ ",
    "       FROM=var#  | GAPS {WEIGHTED} | CUT=(val1,..)",
    "",
    " CODE v <how> <opt> [PLAY [{PRINT}]",
    "",
    " The PLAY option lets you interactively explore the effect of",
    " coding before actually changinf the variable. The PLAY module",
    " offers additional functionalities. Type ? within PLAY mode.",
};

// Returns a copy, so store_codes can go on using the old label after the variable has been given a
// new one.
std::string label_of(int v) {
  return std::string(work_area.labels[static_cast<std::size_t>(v)].view());
}

// The upper limit is kept at 1 or more, because GAPS on a single value would otherwise ask for a
// number between 1 and 0.
int nbins_option(int default_value, int hi, int& result) {
  return get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, default_value, 1, std::max(hi, 1),
                        "Nbins=", result);
}

int read_cutpoints(CodeState& s) {
  if (put_text(-SCREEN, "Enter cutpoints for " + trimmed_copy(label_of(s.v)) + " range :") != 0 ||
      put_real(-SCREEN, 1, s.xmin, 1, "") != 0 || put_real(SCREEN, 1, s.xmax, 1, " to ") != 0)
    return 1;
  // The prompt fills the vector from slot 1, so MCAS elements have room for MCAS - 1 cutpoints.
  std::vector<float> values(MCAS);
  int count = 0;
  if (prompt_value_list(values, MCAS - 1, count, 0, 0, 0) != 0) return 1;
  // Moves the 1-based answers into the 0-based cutpoints; the clamp keeps the copy inside the
  // vector whatever count comes back.
  s.cuts.assign(values.begin() + 1, values.begin() + 1 + std::clamp(count, 0, MCAS - 1));
  s.method = "User supplied cutpoints";
  return 0;
}

// Cuts in the ncut largest gaps between neighbouring sorted values, so the values must already be
// sorted through idx. With fewer than ncut gaps, each gap gets a cut.
void gap_cutpoints(CodeState& s, int ncut) {
  const int n = s.n;
  const bool weighted = keyword_given("WEI", 3) == 1;
  const int count = std::max(n - 1, 0);
  std::vector<float> gaps(static_cast<std::size_t>(count));
  for (int i = 1; i <= n - 1; ++i) {
    double g = std::fabs(static_cast<double>(s.sorted_value(i + 1)) - s.sorted_value(i));
    // The weight favours gaps that divide the cases evenly: among 10 values a gap of 1 after the
    // fifth gives sqrt(5*5*1) = 5, the same gap after the first only sqrt(1*9*1) = 3. The product
    // is formed in double, so it cannot overflow an int.
    if (weighted) g = std::sqrt(static_cast<double>(i) * (n - i) * g);
    gaps[static_cast<std::size_t>(i - 1)] = static_cast<float>(g);
  }
  std::vector<std::int32_t> order(gaps.size());
  sort_index(0, count, count, gaps.data(), 1, order.data());
  s.cuts.clear();
  for (int k = 0; k < ncut && k < count; ++k) {
    // order holds 1-based gap numbers, so i names the gap between sorted values i and i + 1.
    const int i = order[static_cast<std::size_t>(k)];
    const float lower = s.sorted_value(i);
    const float upper = s.sorted_value(i + 1);
    // The cut goes just above the lower value, not in the middle: a gap from 4 to 7 is cut at
    // 4.002, which leaves 4 below it and 7 above. From 4 to 4.001 the offset would overshoot, and
    // the cut becomes 4.0005.
    float cut = lower + GAP_OFFSET;
    // A gap narrower than the offset would be left uncut: it is cut at its middle instead.
    if (upper > lower && cut > upper) cut = static_cast<float>((static_cast<double>(lower) + upper) / 2.0);
    s.cuts.push_back(cut);
  }
  // The cuts were collected in order of gap size, but recode takes the first cutpoint above a
  // value and so needs them rising.
  sort_values(s.cuts.data(), static_cast<int>(s.cuts.size()));
}

}  // namespace

const std::span<const std::string_view> CODE_HELP_LINES{CODE_HELP};

// j is a rank from 1 to n. x stays in the order of the selected cases, and idx leads from the rank
// to the place there.
float CodeState::sorted_value(int j) const {
  return x[static_cast<std::size_t>(idx[static_cast<std::size_t>(j)])];
}

// The options are tested in a fixed order and the first one present decides; with none the
// approximate fractiles are used. In play mode FROM= is passed over.
int choose_method(CodeState& s, bool play) {
  const int n = s.n;
  // The state may still hold an exact coding from an earlier choice, and cut_count would then
  // ignore the new cutpoints.
  s.exact = false;
  if (keyword_given("REA", 3) == 1) {
    if (read_cutpoints(s) != 0) return 1;
  } else if (!play && named_value_given(letter_slot('F')) != 0) {
    int from = 0;
    if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 3, 0, 1, NVAR, "FROM=var#", from) != 0) return 1;
    std::array<float, MCAS + 1>& values = scratch_vectors.work2;
    int count = 0;
    if (copy_var_values(from, values, count) != 0) return 1;
    s.cuts.assign(values.begin() + 1, values.begin() + 1 + count);
    // The variable's values come in case order and must be made rising for recode; a single value
    // needs no sorting.
    if (count > 1) sort_values(s.cuts.data(), static_cast<int>(s.cuts.size()));
    s.method = "from var. " + label_of(from);
  } else if (named_value_given(letter_slot('C')) != 0 || option_table_list_is('C')) {
    // Slot 0 is unused, so nine elements hold the eight cutpoints the call allows.
    std::array<float, 9> values{};
    int count = 0;
    if (get_value_list(letter_slot('C'), 1, "cutpoints=(val1,...)", values, 8, count) != 0) return 1;
    s.cuts.assign(values.begin() + 1, values.begin() + 1 + count);
    s.method = "User supplied cutpoints";
  } else if (keyword_given("EXA", 3) == 1) {
    // The number read here is used as the number of cuts, so the default of 2 makes three bins.
    int ncut = 0;
    if (nbins_option(2, n, ncut) != 0) return 1;
    s.exact = true;
    s.exact_cuts = ncut;
    // Exact fractiles divide by rank and have no cut values, so the vector stays empty and
    // exact_cuts carries the number.
    s.cuts.clear();
    s.method = "Exact fractiles";
  } else if (keyword_given("GAP", 3) == 1) {
    int ncut = 0;
    if (nbins_option(2, n - 1, ncut) != 0) return 1;
    gap_cutpoints(s, ncut);
    s.method = "Gaps define cutpoints";
  } else if (keyword_given("INT", 3) == 1) {
    int bins = 0;
    if (nbins_option(3, n, bins) != 0) return 1;
    if (put_text(OUT, "Intervals of equal width, ") != 0) return 1;
    // Each cutpoint the point k/bins of the way over the range, in double from its ends.
    s.cuts.clear();
    const double low = std::min(s.xmin, s.xmax);
    const double high = std::max(s.xmin, s.xmax);
    // For a range of 0 to 12 and 3 bins the cutpoints are (2*0 + 1*12)/3 = 4 and (1*0 + 2*12)/3 =
    // 8. One bin gives no cutpoint.
    for (int k = 1; k <= bins - 1; ++k) s.cuts.push_back(narrowed_real(((bins - k) * low + k * high) / bins));
    s.method = "Intervals of equal width";
  } else {
    int bins = 0;
    if (nbins_option(3, n, bins) != 0) return 1;
    std::vector<float> sorted(static_cast<std::size_t>(n));
    // The quantile routine gets the values in rising order from index 0, so the ranks are moved
    // down by one.
    for (int j = 1; j <= n; ++j) sorted[static_cast<std::size_t>(j - 1)] = s.sorted_value(j);
    s.cuts.clear();
    float p = 0.0f;
    const float step = 1.0f / static_cast<float>(bins);
    for (int k = 1; k <= bins - 1; ++k) {
      // p steps through the shares between the bins: with 4 bins it is 0.25, 0.5 and 0.75.
      p += step;
      s.cuts.push_back(quantile_sorted(sorted.data(), n, p));
    }
    s.method = "(Approx.) fractiles define cutpoints";
  }
  // The number of bins may have changed, and recode looks up an id for each bin; ids left from a
  // coding with fewer bins would be too short a table.
  s.reset_ids();
  return 0;
}

// Compares entry -1 of the named values with the slot of the letter. choose_method takes a match
// as a second sign that cutpoints were given.
bool option_table_list_is(char letter) {
  return named_value(-1) == static_cast<float>(letter_slot(letter));
}

// Bins are counted through this, not through the size of cuts, which is 0 for exact fractiles.
int CodeState::cut_count() const {
  return exact ? exact_cuts : static_cast<int>(cuts.size());
}

// Gives each bin its own number as id: two cutpoints make ids 1, 2 and 3. The vector has one more
// element for the unused slot 0.
void CodeState::reset_ids() {
  const int nb = cut_count() + 1;
  gid.assign(static_cast<std::size_t>(nb) + 1, 0);
  for (int k = 1; k <= nb; ++k) gid[static_cast<std::size_t>(k)] = k;
}

// Rebuilds bin, code and count from scratch, so it can be run again after the cutpoints or ids
// change. It expects an id for each bin, which reset_ids provides.
void recode(CodeState& s) {
  const int ncut = s.cut_count();
  const int nb = ncut + 1;
  s.count.assign(static_cast<std::size_t>(nb) + 1, 0);
  s.bin.assign(static_cast<std::size_t>(s.n) + 1, 0);
  s.code.assign(static_cast<std::size_t>(s.n) + 1, 0);
  if (s.exact) {
    // The bin size is held in single precision, and so are its multiples.
    const float per_bin = static_cast<float>(s.n) / static_cast<float>(nb);
    // limit is the last rank of bin k. With 10 values and 3 bins the size is 3.33, the limits are
    // 3, 7 and 10, and the bins hold 3, 4 and 3 values.
    long limit = std::lround(per_bin);
    int k = 1;
    for (int j = 1; j <= s.n; ++j) {
      if (j > limit) {
        ++k;
        // The last bin ends at n itself, not at a rounded multiple, so no rank is left over.
        limit = k > ncut ? s.n : std::lround(static_cast<float>(k) * per_bin);
      }
      // j is a rank; idx turns it into the place of the value, so bin stays in the order of x.
      const int i = s.idx[static_cast<std::size_t>(j)];
      s.bin[static_cast<std::size_t>(i)] = k;
    }
  } else {
    // A value on a cutpoint goes to the bin above it.
    double scale = std::max(std::fabs(static_cast<double>(s.xmin)), std::fabs(static_cast<double>(s.xmax)));
    // The scale is the largest magnitude among the data and the cutpoints, and the same one serves
    // each comparison.
    for (int c = 1; c <= ncut; ++c)
      scale = std::max(scale, std::fabs(static_cast<double>(s.cuts[static_cast<std::size_t>(c - 1)])));
    for (int i = 1; i <= s.n; ++i) {
      const float y = s.x[static_cast<std::size_t>(i)];
      // A value that is below no cutpoint stays in the last bin. With cutpoints 4 and 8, 4 goes to
      // bin 2 and 9 to bin 3.
      int k = nb;
      for (int c = 1; c <= ncut; ++c) {
        if (below_limit(y, s.cuts[static_cast<std::size_t>(c - 1)], scale)) {
          k = c;
          break;
        }
      }
      s.bin[static_cast<std::size_t>(i)] = k;
    }
  }
  for (int i = 1; i <= s.n; ++i) {
    const int k = s.bin[static_cast<std::size_t>(i)];
    // The code is the id of the bin, not its number, so bins that share an id share a code. The
    // counts are still kept per bin.
    s.code[static_cast<std::size_t>(i)] = s.gid[static_cast<std::size_t>(k)];
    ++s.count[static_cast<std::size_t>(k)];
  }
}

namespace {

// Writes one table row from pieces and closes it at the end. column_saved is passed on from row to
// row, since the last bin lines up with a column noted by an earlier one.
int bin_line(const CodeState& s, int k, int ch, const std::string& symbols, bool& column_saved) {
  const int ncut = s.cut_count();
  const int nb = ncut + 1;
  const int count = s.count[static_cast<std::size_t>(k)];
  // An empty bin gets blanks as wide as the id and its leading space, so the counts stay in line.
  if (count == 0) {
    if (put_text_repeated(-ch, " ", output_line.formats.int_width[1] + 1) != 0) return 1;
  } else if (put_int(-ch, 1, s.gid[static_cast<std::size_t>(k)], 1, " ") != 0) {
    return 1;
  }
  if (put_int(-ch, 1, count, 1, " : ") != 0) return 1;
  if (!s.exact) {
    // The last bin has no upper bound, so a plus sign stands in place of the number. For exact
    // fractiles there are no bounds at all and the part is left out.
    if (k <= ncut) {
      if (put_real(-ch, 7, s.cuts[static_cast<std::size_t>(k - 1)], 1, " | - ") != 0) return 1;
    } else if (put_text(-ch, " | + ") != 0) {
      return 1;
    }
  }
  // One or two values give no useful box, so such a row ends after its bound.
  if (count > 2) {
    if (put_text(-ch, " ") != 0) return 1;
    // The last row is shorter because it lacks the number. It goes to the column noted by the
    // latest earlier bin that had a box; if there was none, its box follows directly.
    if (k < nb) {
      set_column(-1);
      column_saved = true;
    } else if (column_saved) {
      set_column(0);
    }
    // The plot routine takes the values from slot 1, the quantile routine from index 0, hence the
    // two vectors.
    std::vector<float> values(1, 0.0f);
    for (int i = 1; i <= s.n; ++i)
      if (s.bin[static_cast<std::size_t>(i)] == k) values.push_back(s.x[static_cast<std::size_t>(i)]);
    std::sort(values.begin() + 1, values.end());
    std::vector<float> copy(values.begin() + 1, values.end());
    const int held = static_cast<int>(copy.size());
    const float median = quantile_sorted(copy.data(), held, 0.5f);
    double deviations = 0.0;
    for (const float y : copy) deviations += std::fabs(static_cast<double>(y) - median);
    std::array<float, 7> fences{};
    std::string line(BOX_WIDTH, ' ');
    schematic_plot_line(values, held, fences, line, symbols);
    // The sum of deviations is divided by the number of values in the whole coding, not in the
    // bin: 1, 2 and 6 out of 10 values have median 2 and deviations 1 + 0 + 4, which shows as 0.5.
    if (put_text(-ch, line) != 0 || put_real(-ch, 1, static_cast<float>(deviations / s.n), 1, "| ") != 0)
      return 1;
  }
  return put_text(ch, "");
}

int list_bins(std::string_view title, const std::vector<int>& bins) {
  if (bins.empty()) return 0;
  if (put_text(-NOTES, title) != 0) return 1;
  for (const int k : bins)
    if (put_int(-NOTES, 8, k, 1, " ") != 0) return 1;
  return put_text(NOTES, "");
}

}  // namespace

// Leaving out the table does not leave out the rest: the numbers of empty and small bins are
// stored and their lists written with or without report.
int code_report(const CodeState& s, bool report) {
  const int ncut = s.cut_count();
  const int nb = ncut + 1;
  if (report) {
    const int ch = s.channel;
    if (put_text(ch, trimmed_copy(s.method)) != 0) return 1;
    float lo = s.xmin;
    float hi = s.xmax;
    // The table prints cutpoints, so the number format is fitted to their range. Without cutpoints
    // the range of the data serves instead.
    if (!s.exact && ncut > 0) {
      lo = s.cuts.front();
      hi = s.cuts.front();
      for (const float c : s.cuts) {
        lo = std::min(lo, c);
        hi = std::max(hi, c);
      }
    }
    int width = 0;
    choose_number_format(2, lo, hi, session_settings.number_decimals, false, width);
    if (put_text(ch, "(Id, count, upper bound, boxplot, MAD)") != 0) return 1;
    const std::string symbols{get_plot_symbol(21), get_plot_symbol(22), get_plot_symbol(1),
                              get_plot_symbol(24)};
    bool column_saved = false;
    for (int k = 1; k <= nb; ++k)
      if (bin_line(s, k, ch, symbols, column_saved) != 0) return 1;
  }
  std::vector<int> empty;
  std::vector<int> small;
  for (int k = 1; k <= nb; ++k) {
    const int c = s.count[static_cast<std::size_t>(k)];
    if (c == 0) empty.push_back(k);
    // Empty bins are kept out of this list, so no bin appears in both.
    if (c == 1 || c == 2) small.push_back(k);
  }
  work_area.result_ints[3] = static_cast<std::int32_t>(empty.size());
  work_area.result_ints[4] = static_cast<std::int32_t>(small.size());
  if (list_bins("0 count categories (#):", empty) != 0) return 1;
  return list_bins("count less than 3 in categories:", small);
}

// Encodes the target in dest: -1 stores no codes, -2 makes a group variable, 0 asks for a new
// location, and a positive number names a variable. Without any of these options dest keeps the
// value it came with.
int read_destination(int& dest, bool play) {
  if (keyword_given("NOC", 3) == 1) {
    dest = -1;
  } else if (keyword_given("GVA", 3) == 1) {
    dest = -2;
  } else if (keyword_given("REP", 3) == 1) {
    dest = current_vlist.variables[1];
  } else if (named_value_given(letter_slot('V')) != 0) {
    return get_int_option(letter_slot('V'), play ? OPTION_REQUIRED : OPTION_DEFAULT, 3, 0, 1, NVAR,
                          play ? "Var=" : "VAR", dest);
  } else if (keyword_given("VAR", 3) == 1) {
    dest = 0;
  }
  return 0;
}

namespace {

// REPLACE (or VAR= naming the coded variable) under a selection: 1 after a message when a case
// left out holds a value that the codes would stand beside.
int refuse_replace_under_selection(const CodeState& s, int dest) {
  if (dest != s.v) return 0;
  // Codes in place under a selection would leave the other cases' values beside the codes.
  std::vector<bool> coded(static_cast<std::size_t>(s.length) + 1, false);
  for (int i = 1; i <= s.n; ++i) {
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    if (c >= 1 && c <= s.length) coded[static_cast<std::size_t>(c)] = true;
  }
  // A case left out of the coding is no obstacle when it already holds the replacement value; any
  // other value there refuses the command.
  for (int c = 1; c <= s.length; ++c) {
    if (!coded[static_cast<std::size_t>(c)] && work_area.x(s.v, c) != session_settings.replacement_value) {
      write_message(5, "REPLACE under a case selection would lose the values of the other cases.");
      return 1;
    }
  }
  return 0;
}

}  // namespace

// Saves the cutpoints and codes that were asked for, then publishes the location, the number of
// bins and the method. It relies on recode having filled code.
int store_codes(CodeState& s) {
  const std::string label = label_of(s.v);
  std::string descriptor = label;
  // Padding the label to 8 columns puts the word "coded" at the same place in each descriptor,
  // whatever the length of the label.
  descriptor.resize(8, ' ');
  descriptor += " coded " + trimmed_copy(s.method);
  if (descriptor.size() > 48) descriptor.resize(48);
  WorkArea& wa = writable_work_area();
  // The prefix takes two of the eight places, so PRESSURE becomes C_PRESSU.
  const std::string code_label(utf8_prefix("C_" + label, 8));
  int dest = s.dest;
  // In place: refused before anything is stored.
  if (dest >= 0 && dest == s.v &&
      (refuse_replace_under_selection(s, dest) != 0 || !check_var_writable(dest, 1)))
    return 1;
  std::vector<ResultVariable> results;
  // -2 means that saving was not asked for. Exact fractiles have no cut values to save.
  const bool cut_points = s.scp != -2 && !s.exact;
  if (cut_points) {
    std::array<float, MCAS + 1>& y = scratch_vectors.work1;
    const int ncut = static_cast<int>(s.cuts.size());
    for (int k = 1; k <= ncut; ++k) y[static_cast<std::size_t>(k)] = s.cuts[static_cast<std::size_t>(k - 1)];
    results.push_back(
        result_variable(s.scp, y, ncut, descriptor, std::string(utf8_prefix("CP_" + label, 8)), 1, 0, 1));
  }
  const bool codes = dest >= 0 && dest != s.v;
  if (codes) {
    // Each code goes to its case, as WEIGHT stores its weights: the cases outside a selection
    // are left out again.
    std::array<float, MCAS + 1>& y = scratch_vectors.work1;
    for (int i = 1; i <= s.n; ++i)
      y[static_cast<std::size_t>(i)] = static_cast<float>(s.code[static_cast<std::size_t>(i)]);
    results.push_back(
        case_result_variable(dest, y, s.n, s.length, descriptor, code_label, 3, wa.directory[s.v].tie, 1));
  }
  if (!results.empty() && store_results(results) != 0) return 1;
  // The cutpoints are pushed before the codes, so they are the front entry and the codes the back
  // one; changing that order would swap the two locations reported.
  if (s.scp != -2) wa.result_ints[5] = cut_points ? results.front().v : 0;
  if (codes) dest = results.back().v;
  if (dest == -2) {
    // Code i belongs to case i of the selected-case list; cases outside it are in no group.
    std::vector<std::int32_t> groups(static_cast<std::size_t>(s.length) + 1, 0);
    // Codes are numbered by place in the selection and groups by case, so each code moves to its
    // case. Cases outside the selection keep 0.
    for (int i = 1; i <= s.n; ++i) {
      const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
      if (c >= 1 && c <= s.length) groups[static_cast<std::size_t>(c)] = s.code[static_cast<std::size_t>(i)];
    }
    if (store_gvar(groups, s.length, descriptor) != 0) return 1;
    dest = 0;
  } else if (dest >= 0 && dest == s.v) {
    // In place: the coded cases get their codes; the others hold the replacement value already.
    for (int i = 1; i <= s.n; ++i)
      wa.x(dest, case_selection.selected_cases[static_cast<std::size_t>(i)]) =
          static_cast<float>(s.code[static_cast<std::size_t>(i)]);
    // The entry, label and summary are renewed after the codes are in place, so the summary is
    // made from the codes and not from the old values.
    set_var_entry(dest, 3, 0, 0, 1);
    set_var_label_descriptor(dest, code_label, descriptor);
    if (update_var_summary(dest, 0) != 0) return 1;
    // Said as a store into another location is: the variable replaced and what it holds now.
    if (!check_var_writable(dest, 0) || put_trimmed_text(-6, code_label) != 0 ||
        put_int(6, 1, dest, 1, " copied into var#") != 0)
      return 1;
    refresh_wa_summary();
    show_wa_status();
  }
  // -1 remains here when no codes were stored, and a group variable gives 0.
  wa.result_ints[1] = dest;
  wa.result_ints[2] = s.cut_count() + 1;
  set_result_string(s.method);
  return 0;
}

int code_command() {
  CodeState s;
  s.v = current_vlist.variables[1];
  int n = 0;
  if (fetch_selected_values(s.length, n, s.v) != 0) return 1;
  // Values that are not finite are refused before the sort and the range, as a NaN has no place in
  // either.
  if (!all_finite(&scratch_vectors.analysis_values[1], n)) return refuse_non_finite(s.v);
  s.n = n;
  // Copied out of the shared scratch vector, slot 0 included, so that the numbering from 1 is kept
  // and later fetches cannot change the values.
  s.x.assign(scratch_vectors.analysis_values.begin(), scratch_vectors.analysis_values.begin() + 1 + n);
  vector_min_max(&s.x[1], n, s.xmin, s.xmax);
  // The Shell sort's order: exact fractiles split ties by it, as every EXACT coding does.
  s.idx.assign(static_cast<std::size_t>(n) + 1, 0);
  sort_index(0, n, n, s.x.data() + 1, 0, s.idx.data() + 1);
  // Replacing in place is checked here already, so a refusal comes before any prompt for cutpoints
  // or any report. store_codes checks again, because dest may have changed by then.
  if (read_destination(s.dest, false) != 0 || refuse_replace_under_selection(s, s.dest) != 0) return 1;
  if (named_value_given(letter_slot('S')) != 0) {
    // S= names the location for the cutpoints; the bare word below gives 0, a new location.
    if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 3, 0, 1, NVAR, "SAV", s.scp) != 0) return 1;
  } else if (keyword_given("SAV", 3) == 1) {
    s.scp = 0;
  }
  const bool play = keyword_given("PLA", 3) == 1;
  // Play writes its tables to the screen unless PRINT is given; without play they go to the output
  // channel.
  s.channel = play && keyword_given("PRI", 3) != 1 ? SCREEN : OUT;
  const bool report = keyword_given("NOR", 3) != 1;
  if (choose_method(s, false) != 0) return 1;
  recode(s);
  if (code_report(s, report) != 0) return 1;
  if (play) {
    int status = 0;
    // A nonzero return ends the command without storing. The status handed back is the one play
    // set, which may be 0.
    if (code_play(s, status) != 0) return status;
  }
  return store_codes(s);
}

}  // namespace kav
