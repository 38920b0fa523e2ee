// SUMMARY: the letter-value summary of the first variable of the list as a small ruled table
// (median, hinges, eighths, .., extremes), with spreads, mids and the trimean on request, and the
// copy of the letter values into work-area variables. Reads current_vlist, option_table and the
// selected cases; writes $5..$9 (median, hinges, extremes), $0 (the var# stored last), number
// format 7, and the stored variables "letval" or "lv_low", "lv_high", "lv_depth".
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "explore/boxplot_kernel.h"
#include "explore/explore_commands.h"
#include "kernel/analysis_checks.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Works as one pass driven by summarize, which turns the options into a detail level and copy
// flags, fetches and checks the values, and has a single LetterValues filled from them. The table
// writer and the copier both read that record and never change it, so either can run without the
// other. Helpers return nonzero once output or storing fails, and callers pass this up at once, so
// later steps are skipped.
constexpr std::array<std::string_view, 14> HELP_LINES{
    " Display numerical summaries (default 5-Number-Summary)",
    "",
    " SUMMARY v [MIDS] [<detail>] [<lvals>]",
    "",
    " MIDS or SPREAD     Adds mids, spreads and trimean",
    "",
    "  <detail>  EIGHTS  Add eights",
    "            ALL     Show all possible letter values",
    "            DETAILS=level show summaries up to <level>",
    "",
    " Advanced option for letter value copying: ",
    "",
    "   <lvals> {ONLY}  LVALUES{=var#} | COMPLETE]",
    "",
};

constexpr int OUT = 1;  // window and print output

// Entries of the letter-value tables: more than 3000 cases never need more than twelve.
constexpr int LETTER_VALUE_BOUND = 750;
// Larger than any usable level; write_table cuts it down to count - 1.
constexpr int ALL_LEVELS = 750;
constexpr int EIGHTS_LEVEL = 3;
constexpr int HINGES_LEVEL = 2;
// Labels of the letter rows 2, 3, ..; the extremes row is "O".
constexpr std::string_view ROW_LETTERS = "HEDCBAZYXW";
constexpr int TABLE_FORMAT = 7;
constexpr int MIDS_COLUMN_GAP = 13;  // R = 4w + 13 with mids
constexpr int PLAIN_COLUMN_GAP = 9;  // R = 2w + 9 without
constexpr int RULE_START = 5;

// Parallel one-based tables in which entry 1 is the median, entry 2 the hinges and entry count the
// extremes. Slot 0 stays unused, so callees that take a plain array get the address of element 1.
struct LetterValues {
  std::array<float, LETTER_VALUE_BOUND + 1> depth{};  // [1..count]
  std::array<float, LETTER_VALUE_BOUND + 1> lower{};
  std::array<float, LETTER_VALUE_BOUND + 1> upper{};
  int count = 0;
};

// The separator between the columns: blank, plot symbol 2, blank.
std::string separator() {
  return std::string(" ") + get_plot_symbol(2) + " ";
}

// One table row: label, lower and upper letter value, with mids the spread and the mid.
int print_letter_value_row(bool mids, float lower, float upper, char label) {
  // The negative channel keeps the line open for the next piece; only the closing separator, sent
  // on OUT, ends the row.
  const std::string sep = separator();
  if (put_text(-OUT, std::string(" ") + label + " " + sep) != 0 ||
      put_real(-OUT, TABLE_FORMAT, lower, 0, "") != 0 || put_real(-OUT, TABLE_FORMAT, upper, 1, " ") != 0)
    return 1;
  if (mids && (put_real(-OUT, TABLE_FORMAT, upper - lower, 1, sep) != 0 ||
               put_real(-OUT, TABLE_FORMAT, (lower + upper) * 0.5f, 1, " ") != 0))
    return 1;
  return put_text(OUT, sep);
}

// Fills the result reals before any output, so they are set even when printing is interrupted.
// Letter rows run from 2 to level, and the extremes row always follows, so a level below 2 leaves
// just that row.
int write_table(const LetterValues& lv, bool mids, int level) {
  const int count = lv.count;
  // Entry count is printed separately as the "O" row; stopping at count - 1 keeps it from
  // appearing twice. With count 5, ALL gives rows 2 to 4 and then "O".
  if (level != 0) level = std::min(level, count - 1);
  work_area.result_reals[1] = lv.lower[1];
  work_area.result_reals[2] = lv.lower[2];
  work_area.result_reals[3] = lv.upper[2];
  work_area.result_reals[4] = lv.lower[static_cast<std::size_t>(count)];
  work_area.result_reals[5] = lv.upper[static_cast<std::size_t>(count)];
  // Median counted twice plus both hinges, over four: median 10 with hinges 6 and 16 gives (20 + 6
  // + 16) / 4 = 10.5.
  const float trimean = (2.0f * lv.lower[1] + lv.lower[2] + lv.upper[2]) * 0.25f;
  int w = 0;
  // Must come before the first number is printed: the extremes fix the format and the width w from
  // which all column positions below are derived.
  choose_number_format(2, lv.lower[static_cast<std::size_t>(count)],
                       lv.upper[static_cast<std::size_t>(count)], -1, false, w);
  if (put_text(-OUT, std::string(static_cast<std::size_t>(w / 2 + 5), ' ')) != 0 ||
      put_real(mids ? -OUT : OUT, TABLE_FORMAT, lv.lower[1], 0, "") != 0)
    return 1;
  if (mids && (put_text(-OUT, std::string(static_cast<std::size_t>(w), ' ')) != 0 ||
               put_text(OUT, " spread    mid") != 0))
    return 1;
  // These columns must match print_letter_value_row. The label and first separator take 6 columns,
  // two numbers with a blank between take 2w + 1, and the next plot symbol is the second character
  // after that, at 2w + 9. For w = 6 this is column 21, and with mids the last symbol is at 37.
  const int junction = 2 * w + PLAIN_COLUMN_GAP;
  const int right = mids ? 4 * w + MIDS_COLUMN_GAP : junction;
  std::string rule(static_cast<std::size_t>(right), ' ');
  for (int c = RULE_START; c <= right; ++c) rule[static_cast<std::size_t>(c - 1)] = get_plot_symbol(1);
  // Junction and corners overwrite the plain rule, so they come after the fill. Without mids
  // junction equals right, and the right corner, written last, replaces the junction symbol.
  rule[RULE_START - 1] = get_plot_symbol(11);
  rule[static_cast<std::size_t>(junction - 1)] = get_plot_symbol(32);
  rule[static_cast<std::size_t>(right - 1)] = get_plot_symbol(12);
  if (put_trimmed_text(OUT, rule) != 0) return 1;
  for (int k = 2; k <= level; ++k) {
    const auto letter = static_cast<std::size_t>(k - 2);
    // Row 2 takes "H" and row 11 "W"; deeper rows run out of letters and show "?".
    const char label = letter < ROW_LETTERS.size() ? ROW_LETTERS[letter] : '?';
    if (print_letter_value_row(mids, lv.lower[static_cast<std::size_t>(k)],
                               lv.upper[static_cast<std::size_t>(k)], label) != 0)
      return 1;
  }
  if (print_letter_value_row(mids, lv.lower[static_cast<std::size_t>(count)],
                             lv.upper[static_cast<std::size_t>(count)], 'O') != 0)
    return 1;
  return mids ? put_real(OUT, TABLE_FORMAT, trimean, 1, "    Trimean=") : 0;
}

// Shifts the n values up by one so that they start at element 1, with element 0 left at zero. The
// longest input, 2 x 750 - 1 = 1499 values, fills the array exactly.
ResultVariable letter_result(int v, const float* values, int n, const std::string& descriptor,
                             std::string_view label) {
  std::array<float, 2 * LETTER_VALUE_BOUND> copy{};
  std::copy(values, values + n, copy.begin() + 1);
  return result_variable(v, std::span<const float>(copy.data(), static_cast<std::size_t>(n) + 1), n,
                         descriptor, label, 1, 0, 1);
}

// v carries the requested var# in and the var# actually used out.
int store(int& v, const float* values, int n, const std::string& descriptor, std::string_view label) {
  std::vector<ResultVariable> results{letter_result(v, values, n, descriptor, label)};
  const int status = store_results(results);
  v = results[0].v;
  return status;
}

// The letter values into "letval" (lower extreme .. median .. upper extreme) or, COMPLETE, into
// "lv_low", "lv_high" and "lv_depth". stored := the var# stored last.
int copy_letter_values(const LetterValues& lv, int var, int& stored) {
  const std::string label(work_area.labels[static_cast<std::size_t>(var)].trimmed());
  const int count = lv.count;
  if (keyword_given("COM", 3) == 1) {
    // Stored in one call, with var# 0 since no number is requested; the number reported is that of
    // the last entry, "lv_depth".
    std::vector<ResultVariable> results{
        letter_result(0, &lv.lower[1], count, "letter values (low) for " + label, "lv_low"),
        letter_result(0, &lv.upper[1], count, "letter values (high) for " + label, "lv_high"),
        letter_result(0, &lv.depth[1], count, "letter values (depth) for " + label, "lv_depth")};
    if (store_results(results) != 0) return 1;
    stored = results.back().v;
    return 0;
  }
  // Lower values run from the extreme inward and upper ones outward from entry 2, so the median
  // enters once: count 4 gives 4 + 3 = 7 values.
  std::array<float, 2 * LETTER_VALUE_BOUND> values{};
  int n = 0;
  for (int k = count; k >= 1; --k)
    values[static_cast<std::size_t>(n++)] = lv.lower[static_cast<std::size_t>(k)];
  for (int k = 2; k <= count; ++k)
    values[static_cast<std::size_t>(n++)] = lv.upper[static_cast<std::size_t>(k)];
  const int slot = letter_slot('L');
  int v = named_value_given(slot) != 0 ? truncate_to_int(named_value(slot)) : 0;
  if (store(v, values.data(), n, "letter values for " + label + " 1..M..1", "letval") != 0) return 1;
  stored = v;
  return 0;
}

int summarize() {
  const bool mids = keyword_given("MID", 3) == 1 || keyword_given("SPR", 3) == 1;
  int level = HINGES_LEVEL;
  const int level_slot = letter_slot('D');
  // A given DETAILS= level wins over ALL, which wins over EIGHTS; with none of them the table
  // stops at the hinges.
  if (named_value_given(level_slot) != 0) {
    level = truncate_to_int(named_value(level_slot));
  } else if (keyword_given("FUL", 3) == 1 || keyword_given("ALL", 3) == 1) {
    level = ALL_LEVELS;
  } else if (keyword_given("EIG", 3) == 1) {
    level = EIGHTS_LEVEL;
  }
  const bool only = keyword_given("ONL", 3) == 1;
  // ONLY and COMPLETE imply copying, even when LVALUES is not given.
  const bool copy = named_value_given(letter_slot('L')) != 0 || keyword_given("LV", 2) == 1 || only ||
                    keyword_given("COM", 3) == 1;
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  const int var = current_vlist.variables[1];
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, var) != 0) return 1;
  float* x = &scratch_vectors.analysis_values[1];
  put_caption_item("Summary", var);
  if (n < 3) {
    write_message(83, "Less than three cases for SUMMARY.");
    return 1;
  }
  // Checked before the computation, because NaN has no place in an ordering and an infinity would
  // spoil spreads and mids.
  if (!all_finite(x, n)) return refuse_non_finite(var);
  LetterValues lv;
  compute_letter_values(n, &lv.depth[1], &lv.lower[1], &lv.upper[1], x, lv.count, LETTER_VALUE_BOUND);
  // ONLY skips the table and with it the result reals set there.
  if (!only && write_table(lv, mids, level) != 0) return 1;
  int stored = 0;
  if (copy && copy_letter_values(lv, var, stored) != 0) return 1;
  // Stays 0 when no copy was asked for; a failed copy returns before this line.
  work_area.result_ints[1] = stored;
  return 0;
}

}  // namespace

// On a help request, a nonzero return from show_command_help ends the command with 0 and without
// the built-in lines; otherwise those are written and 1 is returned. No data is touched on either
// path.
int cmd_summary() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() != 0) return 0;
    write_help_lines(HELP_LINES);
    return 1;
  }
  return summarize();
}

}  // namespace kav
