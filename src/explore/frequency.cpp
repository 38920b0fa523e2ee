// FREQUENCY: the codes (integer parts, after SLIDE=) of the first listed variable with their
// counts and percentages, as a table, a bar chart (BARCHART), the cases of each code (HISTOGRAM,
// IDENTIFY) or counts by GVAR group (BYGVAR); VAR keeps counts, percentages or codes.
// Reads current_vlist, option_table, case_selection, GVAR and the WA; writes a variable, $0 to
// $3 and result value 1.
#include "explore/frequency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 6> HELP_LINES{
    " Frequency table. Only the integer part of a variable is used.",
    " FREQUENCY v [<opt>] [BARCHART | HISTOGRAM {NOFREQTABLE}]",
    " FREQUENCY v [<opt>] BYGVAR",
    " <opt>  [FREQMIN=min] [SLIDE=decimals] ",
    "        [CODES=var# | RANGE=maxcod | RANGE=(mincod,maxcod)",
    "        [NOTABLE] [VAR{=target#} {CODES|PERCENT}{KDLAB}]",
};

// As -OUT, a call adds to the line being built; as OUT, it ends that line.
constexpr int OUT = 1;
constexpr int NOTE = 6;

// A slot number is the alphabet position of the option's first letter: CODES= 3, FREQMIN= 6,
// RANGE= 18, SLIDE= 19, VAR= 22.
constexpr int SLOT_C = 3;
constexpr int SLOT_F = 6;
constexpr int SLOT_R = 18;
constexpr int SLOT_S = 19;
constexpr int SLOT_V = 22;

constexpr int MAX_SLIDE = 20;
// CODE_FORMAT and COUNT_FORMAT index the integer formats of output_line, PERCENT_FORMAT the real
// ones.
constexpr int CODE_FORMAT = 7;
constexpr int COUNT_FORMAT = 1;
constexpr int PERCENT_FORMAT = 2;
constexpr int BAR_SYMBOL = 3;
constexpr int ITEM_GVAR = 5;
constexpr int ITEM_CASE = 20;
constexpr std::size_t DESCRIPTOR = 48;

enum class Display { table, bars, cases };

// The codes of one command with their counts.
struct FrequencyTable {
  int v = 0;
  int n = 0;                      // analysed cases
  // Counted from 0, while selected_cases counts from 1: the case behind case_codes[i] is
  // selected_cases[i + 1].
  std::vector<float> case_codes;  // [i] code of analysed case i
  // Parallel to counts. Ascending for RANGE= and for the data's own codes, but in stored order for
  // CODES=, where a code may repeat.
  std::vector<float> codes;       // the code list
  std::vector<int> counts;        // one per code
  int min_count = 1;              // only codes with at least this count are shown
  Display display = Display::table;
  bool no_freq_columns = false;  // NOFREQTABLE
  bool by_gvar = false;
  std::vector<std::int32_t> groups;  // BYGVAR: the group numbers, ascending
};

// The codes of values x (SLIDE=k moves the decimal point first), truncated toward zero.
int code_values(FrequencyTable& t, const float* x) {
  int slide = 0;
  if (get_int_option(SLOT_S, OPTION_DEFAULT, 1, 0, -MAX_SLIDE, MAX_SLIDE, "Slide=", slide) != 0) return 1;
  // The exponent is never negative; the sign of slide picks multiplying or dividing. 12.7 becomes
  // 127 at SLIDE=1 and 1 at SLIDE=-1.
  const auto factor = static_cast<float>(std::pow(10.0, std::abs(slide)));
  t.case_codes.resize(static_cast<std::size_t>(t.n));
  for (int i = 0; i < t.n; ++i) {
    // v enters only by its absolute value; the number to be classed is worked out in double, which
    // keeps digits a float product would round away.
    const float v = slide >= 0 ? x[i] * factor : x[i] / factor;
    // A value on a class limit (a whole number as a decimal, 0.7 at SLIDE=1) is in that class.
    t.case_codes[static_cast<std::size_t>(i)] = std::trunc(nearest_whole_on_limit(
        static_cast<double>(x[i]) * (slide >= 0 ? factor : 1.0 / factor), std::fabs(v)));
  }
  return 0;
}

int too_many_codes() {
  write_message(17, "Too many categories.");
  return 1;
}

// The code list and the counts: a range, the values of a code variable, or the data's own codes.
int list_codes(FrequencyTable& t) {
  // A sorted copy, because case_codes must stay in case order to pair with selected_cases, while
  // the counting below needs ascending values.
  std::vector<float> sorted = t.case_codes;
  sort_values(sorted.data(), t.n);
  const bool freqmin_given = named_value_given(SLOT_F) != 0;
  int default_min = 1;
  if (named_value_given(SLOT_R) != 0) {
    std::array<float, 3> range{};
    int given = 0;
    if (get_value_list(SLOT_R, 1, "Series=", range, 2, given) != 0) return 1;
    // The values start at range[1]. RANGE=5 gives codes 1 to 5; RANGE=(2,5) gives 5 - 2 + 1 = 4
    // codes, 2 to 5.
    const double low = given == 1 ? 1.0 : std::trunc(static_cast<double>(range[1]));
    const double high = std::trunc(static_cast<double>(range[static_cast<std::size_t>(given)]));
    if (freqmin_given && put_text(NOTE, ">>> FREQMIN= ignored with RANGE=") != 0) return 1;
    // Tested in double before the cast below, since a huge span would not fit an int.
    if (high - low + 1.0 > MAX_FREQUENCY_CODES) return too_many_codes();
    // A reversed range leaves the code list empty, which the later steps accept.
    const int count = high < low ? 0 : static_cast<int>(high - low) + 1;
    for (int k = 0; k < count; ++k) t.codes.push_back(static_cast<float>(low + k));
    // Codes without cases stay visible.
    t.min_count = 0;
  } else if (named_value_given(SLOT_C) != 0) {
    int c = 0;
    if (check_var_range(c, named_value(SLOT_C), "Codes=var#") != 0) return 1;
    int count = 0;
    if (copy_var_values(c, scratch_vectors.work1, count) != 0) return 1;
    // These codes are truncated but not moved by SLIDE=, so they have to be given as they stand
    // after the shift.
    for (int k = 1; k <= count; ++k)
      t.codes.push_back(std::trunc(scratch_vectors.work1[static_cast<std::size_t>(k)]));
    default_min = 0;
  } else {
    // Equal neighbours in the sorted values collapse: 1, 1, 2, 4, 4 gives 1, 2, 4.
    for (float c : sorted)
      if (t.codes.empty() || c != t.codes.back()) t.codes.push_back(c);
  }
  t.counts.resize(t.codes.size());
  for (std::size_t k = 0; k < t.codes.size(); ++k) {
    // The length of the run is the count, 0 for a code without cases. Exact comparison works
    // because both sides are truncated. Data outside the code list is counted in no row but stays
    // in t.n.
    const auto run = std::equal_range(sorted.begin(), sorted.end(), t.codes[k]);
    t.counts[k] = static_cast<int>(run.second - run.first);
  }
  // Without FREQMIN=, the minimum is 0 for a CODES= list, so its empty codes show, and 1 for the
  // data's own codes.
  if (named_value_given(SLOT_R) == 0 &&
      get_int_option(SLOT_F, OPTION_DEFAULT, 1, default_min, 0, MCAS, "Freq_min=", t.min_count) != 0)
    return 1;
  return 0;
}

// BYGVAR: the groups, ascending, and the "GVAR:" line. A case beyond the stored GVAR has no group.
int prepare_groups(FrequencyTable& t) {
  std::array<std::int32_t, MCAS + 1> groups{};
  int count = 0;
  if (list_groups(count, groups) != 0) return 1;
  // list_groups fills from index 1. The ascending order set up here is what the binary search in
  // put_group_counts relies on.
  t.groups.assign(groups.begin() + 1, groups.begin() + 1 + count);
  std::sort(t.groups.begin(), t.groups.end());
  for (int i = 1; i <= t.n; ++i) {
    // Has to pass before the table is printed: put_group_counts indexes gvar_groups by these case
    // numbers without a test of its own.
    if (case_selection.selected_cases[static_cast<std::size_t>(i)] > work_area.gvar_length) {
      write_message(98, "GVAR and variable length mismatch.");
      return 1;
    }
  }
  return item_text(OUT, ITEM_GVAR, 0);
}

// The heading line; groups_shown := the groups that fit.
int put_heading(const FrequencyTable& t, int& groups_shown) {
  const NumberFormats& nf = output_line.formats;
  const int w7 = nf.int_width[CODE_FORMAT];
  const int w1 = nf.int_width[COUNT_FORMAT];
  groups_shown = 0;
  if (t.no_freq_columns) return put_text(OUT, "");
  if (put_text(-OUT, "Codes") != 0) return 1;
  // Adds up the start of a row: a blank, the code field, " : " and the count field, or 1 + w7 + 3
  // + w1.
  const int count_column = w7 + 4 + w1;
  set_column(count_column);
  if (put_text(-OUT, "#") != 0) return 1;
  if (t.by_gvar) {
    const int group_column = count_column + 3 + nf.real_width[PERCENT_FORMAT];
    // Each group takes a blank and a count field. With a line of 80, group_column 30 and w1 5, (80
    // - 30 - 2) / 6 = 8 groups fit; the clamp turns negative room into 0.
    const int room = (output_line.line_width - group_column - 2) / (w1 + 1);
    groups_shown = std::clamp(room, 0, static_cast<int>(t.groups.size()));
    set_column(group_column);
    if (put_text(-OUT, "g#") != 0) return 1;
    for (int g = 0; g < groups_shown; ++g) {
      if (put_int(-OUT, COUNT_FORMAT, t.groups[static_cast<std::size_t>(g)], 1, " ") != 0) return 1;
    }
  }
  return emit_line(OUT);
}

int put_code(float code) {
  const NumberFormats& nf = output_line.formats;
  return put_text(-OUT, " " + format_field(nf.int_format[CODE_FORMAT].view(), static_cast<double>(code), true,
                                           nf.int_width[CODE_FORMAT]));
}

int put_count_and_percent(const FrequencyTable& t, int count) {
  // t.n is at least 1, as cmd_frequency stops on an empty fetch. 3 of 8 cases give 37.5. The base
  // is all analysed cases, so the rows of a RANGE= or CODES= list need not add up to 100.
  const float percent = static_cast<float>(static_cast<double>(count) / t.n * 100.0);
  if (put_text(-OUT, " : ") != 0 || put_int(-OUT, COUNT_FORMAT, count, 0, "") != 0) return 1;
  if (put_real(-OUT, PERCENT_FORMAT, percent, 1, " ") != 0) return 1;
  return put_text(-OUT, "%");
}

// BYGVAR: the cases of code k in each shown group, a zero blank.
int put_group_counts(const FrequencyTable& t, std::size_t k, int groups_shown) {
  if (put_text(-OUT, " |") != 0) return 1;
  std::vector<int> counts(static_cast<std::size_t>(groups_shown), 0);
  // The search ends at the last group shown, so a case whose group was cut off for lack of room is
  // not counted.
  const auto shown = t.groups.begin() + groups_shown;
  for (int i = 1; i <= t.n; ++i) {
    if (t.case_codes[static_cast<std::size_t>(i - 1)] != t.codes[k]) continue;
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    const auto g =
        std::lower_bound(t.groups.begin(), shown, work_area.gvar_groups[static_cast<std::size_t>(c)]);
    // lower_bound may stop at the next larger group, hence the test for equality.
    if (g != shown && *g == work_area.gvar_groups[static_cast<std::size_t>(c)])
      ++counts[static_cast<std::size_t>(g - t.groups.begin())];
  }
  for (int count : counts) {
    if (put_text(-OUT, " ") != 0 || put_int(-OUT, COUNT_FORMAT, count, 2, "") != 0) return 1;
  }
  return 0;
}

// The cases of code k, in case order, each by its identification; continuation lines line up.
int put_cases(const FrequencyTable& t, std::size_t k) {
  set_column(-3);
  for (int i = 1; i <= t.n; ++i) {
    if (t.case_codes[static_cast<std::size_t>(i - 1)] != t.codes[k]) continue;
    // Identified by the number in selected_cases, since i counts only the analysed cases.
    if (item_text(-OUT, ITEM_CASE, case_selection.selected_cases[static_cast<std::size_t>(i)]) != 0) return 1;
  }
  return 0;
}

int print_table(const FrequencyTable& t) {
  // These starts keep low at 1 or less and high at 0 or more: codes 5 to 12 hand over 1 and 12,
  // codes -3 to -1 hand over -3 and 0.
  float high = 0.0f;
  float low = 1.0f;
  for (float c : t.codes) {
    high = std::max(high, c);
    low = std::min(low, c);
  }
  int width = 0;
  choose_number_format(2, low, high, 0, true, width);
  int groups_shown = 0;
  if (put_heading(t, groups_shown) != 0) return 1;
  // Taken over all codes, even those min_count hides. An empty list has no largest element to
  // dereference.
  const int largest = t.counts.empty() ? 0 : *std::max_element(t.counts.begin(), t.counts.end());
  int unit = 0;  // fixed at the first bar drawn
  for (std::size_t k = 0; k < t.codes.size(); ++k) {
    const int count = t.counts[k];
    if (count < t.min_count) continue;
    if (put_code(t.codes[k]) != 0) return 1;
    if ((t.display == Display::table || !t.no_freq_columns) && put_count_and_percent(t, count) != 0) return 1;
    if (t.display == Display::table) {
      if (t.by_gvar && put_group_counts(t, k, groups_shown) != 0) return 1;
    } else {
      if (put_text(-OUT, " |") != 0) return 1;
      if (t.display == Display::bars) {
        // The room is measured once, when code, counts and bar edge are already on the line, so
        // all bars share one scale. bar_unit returns at least 1, so 0 can mean "not yet set" and
        // the division below is defined.
        if (unit == 0) unit = bar_unit(largest, get_line_metric(1, 0));
        // Whole symbols only: with unit 3, a count of 8 draws 2 symbols and a count of 2 draws
        // none.
        if (count / unit > 0 && put_symbols(-OUT, BAR_SYMBOL, count / unit) != 0) return 1;
      } else if (put_cases(t, k) != 0) {
        return 1;
      }
    }
    set_column(-2);
    if (emit_line(OUT) != 0) return 1;
  }
  if (t.by_gvar && groups_shown < static_cast<int>(t.groups.size()) &&
      put_text(OUT, ">>> Not all groups shown.") != 0)
    return 1;
  // unit is still 0 when no row was printed, and then the note is left out too.
  if (t.display == Display::bars && unit > 1) {
    if (put_int(-OUT, 8, unit, 1, "Barchart: One symbol represents ") != 0) return 1;
    return put_text(OUT, " occurrences.");
  }
  return 0;
}

// VAR[=v]: the counts, PERCENT the percentages or CODES the codes of every code; $3 := the var#.
int store_frequencies(const FrequencyTable& t) {
  int target = 0;
  // VAR=v names the target, a bare VAR passes target 0 on to store_result, and with neither
  // nothing is stored.
  const bool named = named_value_given(SLOT_V) != 0;
  if (named) {
    if (check_var_range(target, named_value(SLOT_V), "VAR=") != 0) return 1;
  } else if (keyword_given("VAR", 3) != 1) {
    return 0;
  }
  if (t.codes.empty()) return 0;
  std::string prefix = "Freq:";
  // PERCENT wins over CODES when both are given.
  const bool percent = keyword_given("PER", 3) == 1;
  const bool codes = !percent && keyword_given("COD", 3) == 1;
  if (percent) prefix = "Freq%:";
  if (codes) prefix = "Codes:";
  // Element 0 is filler, as the stored values start at index 1. Codes hidden by min_count are
  // stored too.
  std::vector<float> values(t.codes.size() + 1, 0.0f);
  for (std::size_t k = 0; k < t.codes.size(); ++k) {
    const double count = t.counts[k];
    values[k + 1] = codes     ? t.codes[k]
                    : percent ? static_cast<float>(count / t.n * 100.0)
                              : static_cast<float>(count);
  }
  // KDLAB keeps the target's own label and descriptor, so they have to be read before store_result
  // writes to it.
  const int source = named && target != 0 && keyword_given("KDLA", 4) == 1 ? target : t.v;
  Text<48> descriptor;
  const Text<8> label = get_var_label_descriptor(source, descriptor);
  const std::string text = fixed(prefix + std::string(descriptor.view()), DESCRIPTOR);
  if (store_result(target, values, static_cast<int>(t.codes.size()), text, label.view(), 1, 0, 1) != 0)
    return 1;
  work_area.result_ints[4] = target;
  return 0;
}

// Elements 1 to 3 of result_ints are $0 to $2. With 20 cases, 5 of them in a listed code 0, $1 is
// 15 and result value 1 is 15 / 20 * 100 = 75.
void set_results(const FrequencyTable& t) {
  int not_zero = t.n;
  for (std::size_t k = 0; k < t.codes.size(); ++k) {
    // A code of -0.0, as truncating -0.4 gives, compares equal to 0.0 and is found here.
    if (t.codes[k] == 0.0f) {
      not_zero = t.n - t.counts[k];
      break;
    }
  }
  work_area.result_ints[1] = static_cast<int>(t.codes.size());
  work_area.result_ints[2] = not_zero;
  work_area.result_ints[3] = t.n;
  work_area.result_reals[1] = static_cast<float>(static_cast<double>(not_zero) / t.n * 100.0);
}

}  // namespace

// Cases per bar symbol, rounded up so that the longest bar fits: 120 cases in 50 columns give (120
// + 49) / 50 = 3, a bar of 40. No room counts as one column, and a largest count of 0 gives 1.
int bar_unit(int largest_count, int columns_left) {
  const int columns = std::max(columns_left, 1);
  return std::max(1, (largest_count + columns - 1) / columns);
}

int cmd_frequency() {
  // Answered before the list is checked, so help needs no variable.
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  if (current_vlist.count < 1) return list_is_empty();
  FrequencyTable t;
  t.v = current_vlist.variables[1];
  int total = 0;
  if (fetch_selected_values(total, t.n, t.v) != 0) return 1;
  if (t.n < 1) return list_is_empty();
  // A copy of its own, so the later steps do not depend on what other calls leave in the shared
  // scratch array.
  const std::vector<float> values(&scratch_vectors.analysis_values[1],
                                  &scratch_vectors.analysis_values[1] + t.n);
  // Has to come before list_codes: a NaN would break the ordering that its sort and binary search
  // need.
  if (!all_finite(values.data(), t.n)) return refuse_non_finite(t.v);
  put_caption_item("Frequency", t.v);
  t.by_gvar = keyword_given("BYG", 3) == 1;
  const bool cases = keyword_given("IDE", 3) == 1 || keyword_given("HIS", 3) == 1;
  const bool bars = keyword_given("BAR", 3) == 1;
  if (t.by_gvar && (cases || bars)) {
    write_message(5, "Incompatible BYGVAR and HISTO/BAR options.");
    return 1;
  }
  // IDENTIFY or HISTOGRAM wins over BARCHART, and NOFREQTABLE has no effect on the plain table.
  t.display = cases ? Display::cases : bars ? Display::bars : Display::table;
  t.no_freq_columns = t.display != Display::table && keyword_given("NOF", 3) == 1;
  // The order is fixed: list_codes counts the case_codes that code_values fills, and the steps
  // after it read the counts.
  if (code_values(t, values.data()) != 0 || list_codes(t) != 0) return 1;
  if (t.by_gvar && prepare_groups(t) != 0) return 1;
  // NOTABLE drops only the printout; VAR and the result values still follow. Three letters tell it
  // from NOFREQTABLE. A step that fails returns before set_results.
  if (keyword_given("NOT", 3) != 1 && print_table(t) != 0) return 1;
  if (store_frequencies(t) != 0) return 1;
  set_results(t);
  return 0;
}

}  // namespace kav
