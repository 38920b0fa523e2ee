// Variable coding and the character-plot helpers.
#include "kernel/coding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/text.h"

namespace kav {
namespace {

// Letters of the named values read here.

// Relations of a named value written with one (option table).
constexpr int RELATION_EQUAL = 0;
constexpr int RELATION_ABOVE = 1;
constexpr int RELATION_BELOW = 2;

constexpr int SCREEN = 2;  // channel of the cutpoint prompt's line

// Guards the division when all values are equal, since the range is then 0. For ranges of 256 and
// more the addition is lost to single-precision rounding, and the clamp in scale_position alone
// keeps the maximum on the line.
constexpr float WIDTH_GUARD = 1.0e-5f;  // keeps the maximum inside the schematic line

std::string plot_symbols(std::initializer_list<int> numbers) {
  std::string s;
  for (int k : numbers) s += get_plot_symbol(k);
  return s;
}

// The quoted string of the command, all its characters (blanks count as symbols).
bool quoted_symbols(std::string& text) {
  if (option_table.quoted_count == 0) return false;
  // The count is held to 0..60 before it becomes an unsigned length; a negative one would
  // otherwise turn into a huge length.
  const auto n = static_cast<std::size_t>(std::clamp(option_table.quoted_count, 0, 60));
  text = std::string(option_table.quoted_text.view().substr(0, n));
  return true;
}

// Mark coding: the kind from M= or I= and its relation.
int choose_mark(int& kind, bool quoted, std::string& symbols, int& count, std::array<float, 3>& parameters) {
  // code_mark gives code 1 where the condition holds and 2 elsewhere, so the default pair shows a
  // symbol for a marked value and a blank for the rest. With a quoted string, symbols and count
  // stay as the caller set them.
  if (!quoted) {
    symbols = std::string(1, get_plot_symbol(6)) + " ";
    count = 2;
  }
  // M= takes precedence over I= and tests for equality whatever relation it was written with; only
  // I= looks at the relation.
  if (named_value_given(letter_slot('M')) != 0) {
    kind = CODING_MARK_EQUAL;
    parameters[1] = named_value(letter_slot('M'));
  } else if (named_value_given(letter_slot('I')) != 0) {
    switch (named_value_relation()) {
      case RELATION_EQUAL:
        kind = CODING_MARK_EQUAL;
        break;
      case RELATION_ABOVE:
        kind = CODING_MARK_ABOVE;
        break;
      case RELATION_BELOW:
        kind = CODING_MARK_BELOW;
        break;
      default:
        kind = CODING_MARK_OUTSIDE;
    }
    parameters[1] = named_value(letter_slot('I'));
  } else {
    write_message(3, "MARK requires condition.");
    return 1;
  }
  return 0;
}

// The largest magnitude of cut[1..m].
double cutpoint_scale(std::span<const float> cut, int m) {
  double scale = 0.0;
  for (int j = 1; j <= m; ++j)
    scale = std::max(scale, std::fabs(static_cast<double>(cut[static_cast<std::size_t>(j)])));
  return scale;
}

// codes[i] := the first j with value below cut[j], m + 1 when there is none: a value on a
// cutpoint goes to the bin above it. scale is the magnitude the cutpoints were computed from.
void code_by_cutpoints(std::span<const float> values, int n, std::span<std::int32_t> codes,
                       std::span<const float> cut, int m, double scale = 0.0, double spacing = 0.0) {
  // The search stops at the first cutpoint above the value, so the cutpoints have to ascend. With
  // cutpoints 10 and 20 the values 5, 10 and 25 get the codes 1, 2 and 3. With m = 0 the inner
  // loop never runs and each value gets code 1.
  for (int i = 1; i <= n; ++i) {
    const float v = values[static_cast<std::size_t>(i)];
    int code = m + 1;
    for (int j = 1; j <= m; ++j) {
      if (below_limit(v, cut[static_cast<std::size_t>(j)], scale, spacing)) {
        code = j;
        break;
      }
    }
    codes[static_cast<std::size_t>(i)] = code;
  }
}

// Cuts at the j/k quantiles, so k = 4 takes the 0.25, 0.5 and 0.75 points. Equal values always
// share a bin, which is why the counts come out only roughly equal; code_exact_counts makes the
// opposite choice.
void code_fractiles(std::span<const float> values, int n, int k, std::span<std::int32_t> codes,
                    std::span<float> cut, int m) {
  // The sort works on a copy because codes[i] must belong to values[i] in the caller's order.
  // Element 0 is unused here as in the other arrays, so the copy starts at element 1.
  std::vector<float> copy(values.begin() + 1, values.begin() + 1 + n);
  sort_values(copy.data(), n);
  for (int j = 1; j <= m; ++j) {
    cut[static_cast<std::size_t>(j)] =
        quantile_sorted(copy.data(), n, static_cast<float>(j) / static_cast<float>(k));
  }
  code_by_cutpoints(values, n, codes, cut, m, cutpoint_scale(cut, m));
}

// The cutpoints lo + j (hi - lo) / k, computed in double and stored rounded.
void code_equal_width(std::span<const float> values, int n, int k, std::span<std::int32_t> codes,
                      std::span<float> cut, int m, float lo, float hi) {
  // For lo = 0, hi = 10 and k = 4 the width is 2.5 and the cutpoints are 2.5, 5 and 7.5; the value
  // 5 then gets code 3. The absolute value keeps the cutpoints ascending from lo even when a given
  // range has its ends swapped.
  const double low = lo;
  const double width = std::fabs(static_cast<double>(hi) - low) / static_cast<double>(k);
  for (int j = 1; j <= m; ++j)
    cut[static_cast<std::size_t>(j)] = narrowed_real(low + static_cast<double>(j) * width);
  code_by_cutpoints(values, n, codes, cut, m, std::max(std::fabs(low), std::fabs(static_cast<double>(hi))),
                    width);
}

// Codes by rank instead of by cutpoint: the i-th smallest value gets the bin whose running limit
// covers i, and order leads back to its case. For n = 10 and k = 4, w is 2.5 and the limits are 2,
// 5, 7 and 10, giving bins of 2, 3, 2 and 3 values. Equal values can land in different bins, and
// no cutpoints are stored.
void code_exact_counts(std::span<const float> values, int n, int k, std::span<std::int32_t> codes) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1, 0);
  sort_index(0, n, n, &values[1], 0, &order[1]);
  const float w = static_cast<float>(n) / static_cast<float>(k);
  float bound = w;
  int limit = truncate_to_int(w);
  int code = 1;
  for (int i = 1; i <= n; ++i) {
    if (i > limit) {
      bound += w;
      limit = truncate_to_int(bound);
      // The running sum can round to just below n. With n = 10 and k = 3, a third limit truncated
      // to 9 would make the tenth value open a fourth bin; its new limit, 13, lies beyond n, so
      // the code stays 3.
      if (limit <= n) ++code;
    }
    codes[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = code;
  }
}

// Bins placed symmetrically around a reference value, the middle one reaching one width to each
// side. With reference 100, width 10 and k = 5 the cutpoints are 80, 90, 110 and 120.
void code_reference(std::span<const float> values, int n, int k, std::span<std::int32_t> codes,
                    std::span<float> cut, int room) {
  // cut brings in the reference value and the width in elements 1 and 2, and the loop below
  // overwrites both, so they are read first.
  const double r = cut[1];
  const double w = cut[2];
  int m = k - 1;
  // An even number of cutpoints is needed for symmetry, so an even k loses one: k = 4 gives the
  // same two cutpoints as k = 3.
  if (m % 2 != 0) m -= 1;
  m = std::max(m, 0);
  // At least one pair is computed even when m is 0 (k of 1 or 2). The coding then uses none of
  // them and each value gets code 1.
  const int h = std::max(m / 2, 1);
  for (int j = 1; j <= h; ++j) {
    // The pairs are filled from the middle outwards, which leaves them ascending: for h = 2, j = 1
    // sets elements 2 and 3, and j = 2 sets elements 1 and 4.
    const int low = h + 1 - j;
    const int high = h + j;
    if (low >= 1 && low <= room)
      cut[static_cast<std::size_t>(low)] = narrowed_real(r - static_cast<double>(j) * w);
    if (high <= room) cut[static_cast<std::size_t>(high)] = narrowed_real(r + static_cast<double>(j) * w);
  }
  code_by_cutpoints(values, n, codes, cut, std::min(m, room),
                    std::fabs(r) + static_cast<double>(h) * std::fabs(w));
}

// Codes 1 to 7 run from below the lower outer fence to above the upper one, with 4 for the box
// between the hinges. The fences and hinges are handed back in cut.
void code_zones(std::span<float> values, int n, std::span<std::int32_t> codes, std::span<float> cut) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(n) + 1, 0);
  // The order has to be taken before hinges_and_fences is called. The loop below reads values[i]
  // as the i-th smallest and writes its code to order[i], so values is relied on to be in
  // ascending order by then and order to describe the caller's sequence.
  sort_index(0, n, n, &values[1], 0, &order[1]);
  std::array<float, FENCE_VALUES + 1> f{};
  hinges_and_fences(0, &values[1], n, &f[1]);
  for (int j = 1; j <= FENCE_VALUES; ++j) cut[static_cast<std::size_t>(j)] = f[static_cast<std::size_t>(j)];
  const double hs = hinge_scale(f[LOWER_HINGE], f[UPPER_HINGE]);
  for (int i = 1; i <= n; ++i) {
    const float v = values[static_cast<std::size_t>(i)];
    // The tests go from the outer fences inwards, because a value beyond an outer fence is also
    // beyond the inner fence and the hinge. With upper hinge 20 and upper fences 35 and 50, the
    // value 40 fails the test against 50, passes the one against 35 and gets code 6.
    int code = 4;
    // A value on a fence or hinge lies inside it.
    if (below_limit(v, f[LOWER_OUTER_FENCE], hs)) {
      code = 1;
    } else if (above_limit(v, f[UPPER_OUTER_FENCE], hs)) {
      code = 7;
    } else if (below_limit(v, f[LOWER_INNER_FENCE], hs)) {
      code = 2;
    } else if (above_limit(v, f[UPPER_INNER_FENCE], hs)) {
      code = 6;
    } else if (below_limit(v, f[LOWER_HINGE], hs)) {
      code = 3;
    } else if (above_limit(v, f[UPPER_HINGE], hs)) {
      code = 5;
    }
    codes[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = code;
  }
}

// Codes 1 where the condition holds and 2 where it does not. With m = 5 and t = 0.5, the equal
// kind accepts 5.3 and refuses 6, and the outside kind does the reverse. The above and below kinds
// compare with m alone and ignore t.
void code_mark(int kind, std::span<const float> values, int n, std::span<std::int32_t> codes, float m,
               float t) {
  for (int i = 1; i <= n; ++i) {
    const double v = values[static_cast<std::size_t>(i)];
    // The distance from the mark against the tolerance, at the magnitude of the value and the mark.
    const LimitSide distance =
        limit_side(std::fabs(v - m), t, std::max(std::fabs(v), std::fabs(static_cast<double>(m))));
    bool holds = false;
    if (std::isnan(v)) kind = 0;  // a missing value meets no condition
    switch (kind) {
      case 0:
        break;
      case CODING_MARK_EQUAL:
        holds = distance != LimitSide::above;
        break;
      case CODING_MARK_OUTSIDE:
        holds = distance == LimitSide::above;
        break;
      case CODING_MARK_ABOVE:
        holds = above_limit(v, m);
        break;
      default:
        holds = below_limit(v, m);
    }
    codes[static_cast<std::size_t>(i)] = holds ? 1 : 2;
  }
}

// Kind 11: the user types k - 1 cutpoints after a line with the data range.
int code_user_cutpoints(std::span<const float> values, int n, std::span<std::int32_t> codes,
                        std::span<float> cut, int m) {
  float lo = 0.0f;
  float hi = 0.0f;
  vector_min_max(&values[1], n, lo, hi);
  if (put_int(-SCREEN, 8, m, 1, "Enter ") != 0 || put_text(-SCREEN, " cutpoints.") != 0 ||
      put_real(-SCREEN, 1, lo, 1, " Data range is:") != 0 || put_real(SCREEN, 1, hi, 1, " to ") != 0) {
    return 1;
  }
  // The prompt may change wanted, so the coding below uses the smaller of it and m. With m = 0
  // nothing is asked and each value gets code 1.
  int wanted = m;
  if (m > 0 && prompt_value_list(cut, m, wanted, 0, 0, 0) != 0) return 1;
  // No scale is passed, unlike for the cutpoints computed above: these were typed and carry no
  // rounding from a computation on the data.
  code_by_cutpoints(values, n, codes, cut, std::min(wanted, m));
  return 0;
}

}  // namespace

// Chooses the coding kind, its symbols and its description from the command. ASI, DIC and DIS are
// settled first and return early with default symbols of their own. For the rest a quoted string
// wins over the symbols the caller passed in, and these win over four defaults. Returns 1 only
// when a mark coding has no condition.
int code_variable(int& kind, int default_kind, std::string& symbols, std::string& description,
                  int& symbol_count, std::array<float, 3>& parameters) {
  std::string quoted;
  const bool has_quoted = quoted_symbols(quoted);
  description.clear();
  if (keyword_given("ASI", 3) == 1) {
    kind = CODING_AS_IS;
    description = "as is";
    symbols = has_quoted ? quoted : std::string("0123456789");
    // Counted before the two extra symbols are added. They stand for values below and above the
    // range: with k equal to this count, apply_coding gives those values the codes k + 1 and k +
    // 2.
    symbol_count = static_cast<int>(character_count(symbols));
    symbols += plot_symbols({35, 37});
    return 0;
  }
  if (keyword_given("DIC", 3) == 1) {
    kind = CODING_DICHOTOMY;
    symbol_count = 2;
    symbols = has_quoted ? quoted : std::string("01");
    if (character_count(symbols) < 2) symbols = fixed_columns(symbols, 2);
    description = "as is (dichotomous)";
    return 0;
  }
  if (keyword_given("DIS", 3) == 1) {
    kind = CODING_ZONES;
    description = "Distributional coding";
    symbols = has_quoted ? quoted : plot_symbols({42, 41, 40, 18, 17, 39, 38});
    if (character_count(symbols) < 7) symbols = fixed_columns(symbols, 7);
    if (keyword_given("SIM", 3) == 1) {
      std::string simple;
      // Folds the symbols so that both sides look alike, using the upper half for the lower one:
      // "abcdefg" becomes "gfedefg". Characters after the seventh are kept.
      for (std::size_t k : {7, 6, 5, 4, 5, 6, 7}) simple += character_at(symbols, k);
      symbols = simple + symbols.substr(character_prefix_length(symbols, 7));
    }
    symbol_count = 7;
    return 0;
  }
  if (has_quoted) {
    symbols = quoted;
    symbol_count = static_cast<int>(character_count(quoted));
  } else if (trimmed_length(symbols) > 0) {
    // Trailing blanks of the caller's symbols are padding and are dropped before counting, whereas
    // blanks in a quoted string count as symbols.
    symbols.resize(trimmed_length(symbols));
    symbol_count = static_cast<int>(character_count(symbols));
  } else {
    symbols = plot_symbols({7, 8, 9, 10});
    symbol_count = 4;
  }
  // The first match wins. An I= or M= value selects the mark coding without its keyword, and does
  // so ahead of a reference coding.
  if (keyword_given("EXA", 3) == 1) {
    kind = CODING_EXACT_COUNTS;
    description = "Bins: equal counts (exact)";
  } else if (keyword_given("REA", 3) == 1) {
    kind = CODING_USER_CUTS;
    description = "bins: user defined boundaries";
  } else if (keyword_given("MAR", 3) == 1 || named_value_given(letter_slot('I')) != 0 ||
             named_value_given(letter_slot('M')) != 0) {
    if (choose_mark(kind, has_quoted, symbols, symbol_count, parameters) != 0) return 1;
    description = "Mark values (condition)";
  } else if (keyword_given("REF", 3) == 1 || named_value_given(letter_slot('R')) != 0) {
    kind = CODING_REFERENCE;
    description = "Reference coding";
    if (!has_quoted) {
      symbols = plot_symbols({35, 36, 37});
      symbol_count = 3;
    }
  } else if (keyword_given("FRA", 3) == 1) {
    kind = CODING_FRACTILES;
  } else if (keyword_given("BINS", 4) == 1) {
    kind = CODING_EQUAL_WIDTH;
  } else {
    kind = default_kind;
  }
  // Decided by the kind, not by the keyword, since default_kind can also bring in a reference or
  // mark coding. F= gives the tolerance or width, its sign ignored; otherwise the session value
  // applies.
  if (kind == CODING_REFERENCE || (kind >= CODING_MARK_EQUAL && kind <= CODING_MARK_BELOW)) {
    parameters[2] = named_value_given(letter_slot('F')) != 0 ? std::fabs(named_value(letter_slot('F')))
                                                             : get_session_real(3, 0);
  }
  if (kind == CODING_FRACTILES) description = "Bins: equal counts (approx.)";
  if (kind == CODING_EQUAL_WIDTH) description = "Bins of of equal width";
  return 0;
}

// Codes values[1..n] into codes[1..n]. On entry cutpoints holds the parameters of some kinds
// (range, reference and width, mark and tolerance), and on return the cutpoints of the kinds that
// compute them. Returns 1 for the kinds 21 to 29, for too little cutpoint room, or when the user
// prompt fails.
int apply_coding(int kind, std::span<float> values, int n, int k, std::span<std::int32_t> codes,
                 std::span<float> cutpoints) {
  // Element 0 is unused, so an array of size s holds s - 1 values; n and the cutpoint room are
  // limited accordingly.
  n = std::clamp(n, 0, static_cast<int>(std::min(values.size(), codes.size())) - 1);
  const int room = static_cast<int>(cutpoints.size()) - 1;
  k = std::max(k, 1);
  const int m = std::clamp(k - 1, 0, std::max(room, 0));
  if (kind >= 21 && kind <= 29) return 1;
  if (kind >= 34) {
    for (int i = 1; i <= n; ++i) codes[static_cast<std::size_t>(i)] = 2;
    return 0;
  }
  // Kinds without a coding of their own fall back on a neighbour: those below 10 on fractiles, 15
  // to 19 on equal widths.
  if (kind < 10 && kind != CODING_AS_IS && kind != CODING_DICHOTOMY && kind != CODING_EXACT_COUNTS) {
    kind = CODING_FRACTILES;
  } else if (kind >= 15 && kind <= 19) {
    kind = CODING_EQUAL_WIDTH;
  }
  const bool small_cut_room = room < 2;
  switch (kind) {
    case CODING_AS_IS:
      for (int i = 1; i <= n; ++i) {
        const int v = truncate_to_int(values[static_cast<std::size_t>(i)]);
        // With k = 10, the value 0 gets code 1, 9 gets 10, -1 gets 11 and 10 gets 12.
        codes[static_cast<std::size_t>(i)] = v < 0 ? k + 1 : v >= k ? k + 2 : v + 1;
      }
      return 0;
    case CODING_DICHOTOMY:
      for (int i = 1; i <= n; ++i)
        codes[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)] > 0.0f ? 2 : 1;
      return 0;
    case CODING_EXACT_COUNTS:
      code_exact_counts(values, n, k, codes);
      return 0;
    case CODING_FRACTILES:
      code_fractiles(values, n, k, codes, cutpoints, m);
      return 0;
    case CODING_EQUAL_WIDTH: {
      float lo = 0.0f;
      float hi = 0.0f;
      vector_min_max(&values[1], n, lo, hi);
      code_equal_width(values, n, k, codes, cutpoints, m, lo, hi);
      return 0;
    }
    case CODING_GIVEN_RANGE:
      if (small_cut_room) return 1;
      // The range ends are passed by value, so the function can write its cutpoints over the two
      // elements they came from.
      code_equal_width(values, n, k, codes, cutpoints, m, cutpoints[1], cutpoints[2]);
      return 0;
    case CODING_USER_CUTS:
      return code_user_cutpoints(values, n, codes, cutpoints, m);
    case CODING_GIVEN_CUTS:
      // Here k counts the cutpoints themselves, not the bins, so codes run up to k + 1.
      code_by_cutpoints(values, n, codes, cutpoints, std::clamp(k, 0, std::max(room, 0)));
      return 0;
    case CODING_REFERENCE:
      if (small_cut_room) return 1;
      code_reference(values, n, k, codes, cutpoints, room);
      return 0;
    case CODING_ZONES:
      if (room < FENCE_VALUES) return 1;
      code_zones(values, n, codes, cutpoints);
      return 0;
    default:
      if (small_cut_room) return 1;
      code_mark(kind, values, n, codes, cutpoints[1], cutpoints[2]);
      return 0;
  }
}

// Column from 1 of a value on a line of width columns. With scale 2, offset 2 and width 10, the
// value 3.5 gives 5 and column 6, while 6 gives 10 and column 11, which is held to 10.
int scale_position(float v, float scale, float offset, int width) {
  const float t = scale * v - offset;
  const int column = truncate_to_int(t) + 1;
  return std::clamp(column, 1, std::max(width, 1));
}

// Draws in layers, later ones over earlier: whisker, values beyond the inner fences, box between
// the hinges, median. The length of line sets the width, and line stays blank when there are no
// values or fewer than four symbols.
void schematic_plot_line(std::span<float> x, int n, std::array<float, 7>& fences, std::string& line,
                         std::string_view symbols) {
  std::fill(line.begin(), line.end(), ' ');
  n = std::clamp(n, 0, static_cast<int>(x.size()) - 1);
  const int width = static_cast<int>(line.size());
  if (n < 1 || width < 1 || symbols.size() < 4) return;
  hinges_and_fences(1, &x[1], n, &fences[1]);
  const double hs = hinge_scale(fences[LOWER_HINGE], fences[UPPER_HINGE]);
  // The ends of x are taken as its extremes, so x must be in ascending order here; the whisker
  // search and the median below rely on it too.
  const float lowest = x[1];
  const float highest = x[static_cast<std::size_t>(n)];
  const float scale = static_cast<float>(width) / (std::fabs(highest - lowest) + WIDTH_GUARD);
  const float offset = scale * lowest;
  auto mark = [&](float v, char c) {
    line[static_cast<std::size_t>(scale_position(v, scale, offset, width) - 1)] = c;
  };
  int first = 0;
  int last = 0;
  for (int i = 1; i <= n; ++i) {
    const float v = x[static_cast<std::size_t>(i)];
    // A value on an inner fence is inside it: the whisker reaches it.
    if (first == 0 && !below_limit(v, fences[LOWER_INNER_FENCE], hs)) first = i;
    if (!above_limit(v, fences[UPPER_INNER_FENCE], hs)) last = i;
  }
  if (first != 0 && last >= first) {
    const int a = scale_position(x[static_cast<std::size_t>(first)], scale, offset, width);
    const int b = scale_position(x[static_cast<std::size_t>(last)], scale, offset, width);
    for (int c = a; c <= b; ++c) line[static_cast<std::size_t>(c - 1)] = symbols[2];
  }
  for (int i = 1; i <= n; ++i) {
    const float v = x[static_cast<std::size_t>(i)];
    if (below_limit(v, fences[LOWER_INNER_FENCE], hs) || above_limit(v, fences[UPPER_INNER_FENCE], hs))
      mark(v, symbols[3]);
  }
  const int a = scale_position(fences[LOWER_HINGE], scale, offset, width);
  const int b = scale_position(fences[UPPER_HINGE], scale, offset, width);
  for (int c = a; c <= b; ++c) line[static_cast<std::size_t>(c - 1)] = symbols[1];
  mark(quantile_sorted(&x[1], n, 0.5f), symbols[0]);
}

namespace {

// Columns from..to (from 1) of text, blank padded.
bool continues(char c) {
  // In UTF-8 the bytes after the first of a character have the form 10xxxxxx.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes from..to of text (from 1) padded with blanks; a character the edges cut into becomes
// blanks, never half a character.
std::string columns_of(const std::string& text, int from, int to) {
  std::string out(static_cast<std::size_t>(std::max(to - from + 1, 0)), ' ');
  for (int c = from; c <= to; ++c) {
    if (c >= 1 && static_cast<std::size_t>(c) <= text.size())
      out[static_cast<std::size_t>(c - from)] = text[static_cast<std::size_t>(c - 1)];
  }
  // Leading continuation bytes belong to a character that began before the first column.
  for (std::size_t k = 0; k < out.size() && continues(out[k]); ++k) out[k] = ' ';
  std::size_t last = out.size();
  while (last > 0 && continues(out[last - 1])) --last;
  // last - 1 is now the first byte of the final character. In a text of 10 bytes, a three-byte
  // character starting at index 8 would need index 10, so indexes 8 and 9 become blanks.
  if (last > 0 && last - 1 + character_length(out, last - 1) > out.size() &&
      static_cast<unsigned char>(out[last - 1]) >= 0xC0)
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(last - 1), out.end(), ' ');
  return out;
}

// Writes the byte c at text[i]; a character of more bytes that held that byte becomes blanks.
void put_cell(std::string& text, std::size_t i, char c) {
  // The bytes are blanked, not removed, so the text keeps its length and later columns do not
  // shift. i must lie inside text.
  if (static_cast<unsigned char>(text[i]) >= 0x80) {
    std::size_t start = i;
    while (start > 0 && continues(text[start])) --start;
    std::size_t end = start + 1;
    while (end < text.size() && continues(text[end])) ++end;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(start),
              text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
  }
  text[i] = c;
}

// Grows text to length when shorter, never shrinks it, and blanks everything from column to its
// end, also past length.
void blank_from(std::string& text, int column, std::size_t length) {
  if (text.size() < length) text.resize(length, ' ');
  // A character that begins before the column goes whole.
  if (column >= 1 && static_cast<std::size_t>(column) <= text.size())
    put_cell(text, static_cast<std::size_t>(column - 1), ' ');
  for (std::size_t c = static_cast<std::size_t>(std::max(column, 1)); c <= text.size(); ++c)
    text[c - 1] = ' ';
}

// The rows of a scatter plot between its range line and its axis, its scales in Real.
struct ScatterRows {
  // Holds spans and references into the caller's data, so it must not outlive the
  // draw_scatter_plot call that fills it.
  int channel;
  std::span<const float> x;
  std::span<const float> y;
  int n;
  ScatterCanvas& canvas;
  char point_symbol;
  const std::array<float, 5>& ranges;
  int width;
  int o;
  std::size_t length;
  bool blank_rows;
  int lines;
};

// Walks the rows from the top down, giving each a band of y values and scanning all points for
// those inside it. Bands include their lower limit and exclude the upper one, so a point is drawn
// in one row only.
template <typename Real>
int draw_scatter_rows(const ScatterRows& p) {
  const Real x_range = static_cast<Real>(p.ranges[2]) - static_cast<Real>(p.ranges[1]);
  const Real y_range = static_cast<Real>(p.ranges[4]) - static_cast<Real>(p.ranges[3]);
  const Real x_scale = static_cast<Real>(p.width) / std::fabs(x_range);
  const Real offset = x_scale * static_cast<Real>(p.ranges[1]);
  const Real h = std::fabs(y_range) / static_cast<Real>(p.lines - 2);
  auto column_of = [&](float v) {
    const Real t = x_scale * static_cast<Real>(v) - offset;
    if (std::isnan(t)) return 1;
    // The limits are applied before the conversion, because converting a floating value outside
    // the range of int is undefined.
    const Real held = std::clamp(std::trunc(t), static_cast<Real>(-1), static_cast<Real>(p.width));
    return std::clamp(static_cast<int>(held) + 1, 1, p.width);
  };
  // The top band takes every value from its lower limit up: a fixed margin above ymax would be
  // lost to rounding for large values, and the largest value never drawn.
  Real upper = std::numeric_limits<Real>::infinity();
  Real lower = static_cast<Real>(p.ranges[4]) - h;
  for (int row = 2; row <= p.lines - 1; ++row) {
    // Repeated subtraction of h gathers rounding error, so the last row reaches a whole band below
    // the minimum. For y from 0 to 20 in 12 lines, h is 2 and row 11 takes -2 up to 2, which
    // surely includes 0.
    if (row == p.lines - 1) lower = static_cast<Real>(p.ranges[3]) - h;
    std::string& s = p.canvas.lines[static_cast<std::size_t>(p.canvas.print == 1 ? 1 : row)];
    // A printed row reuses line 1, which holds the previous row (or the range text).
    if (p.blank_rows || p.canvas.print == 1) blank_from(s, p.o, p.length);
    put_cell(s, static_cast<std::size_t>(p.o - 1), get_plot_symbol(2));
    for (int i = 1; i <= p.n; ++i) {
      const Real yi = p.y[static_cast<std::size_t>(i)];
      // A missing y fails the comparison and is not drawn.
      if (!(lower <= yi && yi < upper)) continue;
      const int c = p.o + column_of(p.x[static_cast<std::size_t>(i)]);
      const auto cell = static_cast<std::size_t>(c - 1);
      // A cell already in use gets the overlap symbol, whether from another point of this call or
      // from text left in rows that were not blanked.
      put_cell(s, cell, s[cell] == ' ' ? p.point_symbol : get_plot_symbol(5));
    }
    if (p.canvas.print == 1 && put_trimmed_text(p.channel, columns_of(s, p.o, p.o + p.width)) != 0) return 1;
    upper = lower;
    lower -= h;
  }
  return 0;
}

// Whether every quantity the rows work out from the ranges lies well within the normal floats:
// the scales, the band height and the band limits down to one band below the lowest value. The
// test is made in double, so that it raises no exception of its own.
bool scales_fit_single(const std::array<float, 5>& ranges, int width, int lines) {
  constexpr double LARGEST = 0.25 * static_cast<double>(std::numeric_limits<float>::max());
  constexpr double SMALLEST = static_cast<double>(std::numeric_limits<float>::min());
  const double x_range = std::fabs(static_cast<double>(ranges[2]) - ranges[1]);
  const double y_range = std::fabs(static_cast<double>(ranges[4]) - ranges[3]);
  const double x_scale = width / x_range;
  const double h = y_range / (lines - 2);
  const double x_extent = x_scale * std::max(std::fabs(ranges[1]), std::fabs(ranges[2]));
  const double y_extent = std::max(std::fabs(ranges[3]), std::fabs(ranges[4])) + 2.0 * h;
  auto normal = [&](double v) { return v >= SMALLEST && v <= LARGEST; };
  return normal(x_range) && normal(y_range) && normal(x_scale) && normal(h) && x_extent <= LARGEST &&
         y_extent <= LARGEST;
}

}  // namespace

int draw_scatter_plot(int channel, int mode, std::span<const float> x, std::span<const float> y,
                      int requested_width, int n, ScatterCanvas& canvas, char point_symbol,
                      std::array<float, 5>& ranges, int line_length) {
  const int lines = static_cast<int>(canvas.lines.size()) - 1;
  // One line for the ranges, at least one row and the axis.
  if (lines < 3) return 1;
  n = std::clamp(n, 0, static_cast<int>(std::min(x.size(), y.size())) - 1);
  const int width = std::clamp(requested_width, 5, std::max(line_length - 1, 5));
  const int o = std::max(canvas.left_offset, 1);
  const auto length = static_cast<std::size_t>(o + width);
  const bool blank_rows = mode % 10 == 1;
  for (int l = 1; l <= lines; ++l) {
    std::string& s = canvas.lines[static_cast<std::size_t>(l)];
    if (s.size() < length) s.resize(length, ' ');
  }
  std::string& first = canvas.lines[1];
  if (blank_rows) blank_from(first, o, length);
  if ((mode / 10) % 10 != 1 && n >= 1) {
    vector_min_max(&x[1], n, ranges[1], ranges[2]);
    vector_min_max(&y[1], n, ranges[3], ranges[4]);
  }
  if (put_real(-9, 8, ranges[1], 1, "Range X=(") != 0 || put_real(-9, 8, ranges[2], 1, ",") != 0 ||
      put_real(-9, 8, ranges[3], 1, ") Y=(") != 0 || put_real(-9, 8, ranges[4], 1, ",") != 0 ||
      put_text(-9, ")") != 0) {
    return 1;
  }
  std::string range_text;
  int old_column = 0;
  take_line_text(range_text, OUTPUT_LENGTH, old_column, 1);
  // A range line longer than the plot is cut after its last whole item: no number is cut.
  const auto room = static_cast<std::size_t>(width + 1);
  if (trimmed_length(range_text) > room) {
    std::size_t keep = room;
    while (keep > 0 && std::string_view(",()=").find(range_text[keep - 1]) == std::string_view::npos) --keep;
    std::fill(range_text.begin() + static_cast<std::ptrdiff_t>(keep), range_text.end(), ' ');
  }
  // The loop below reads width + 1 characters, so a shorter text is padded first.
  range_text.resize(std::max(range_text.size(), room), ' ');
  for (int c = 0; c <= width; ++c)
    put_cell(first, static_cast<std::size_t>(o - 1 + c), range_text[static_cast<std::size_t>(c)]);
  if (canvas.print == 1 && put_text(channel, columns_of(first, o, o + width)) != 0) return 1;
  // Taken in double: the range from -3e38 to 3e38 is finite here but would overflow a float. Zero
  // or non-finite ranges stop here, before the scales divide by them; the range line is already
  // drawn by then.
  const double x_range = static_cast<double>(ranges[2]) - ranges[1];
  const double y_range = static_cast<double>(ranges[4]) - ranges[3];
  if (x_range == 0.0 || y_range == 0.0 || !std::isfinite(x_range) || !std::isfinite(y_range)) {
    write_message(83, "X or Y has no variance");
    return 1;
  }
  // The scales in single precision; in double where a range overflows a float (values near the
  // ends of the single range).
  const ScatterRows rows{channel, x, y, n, canvas, point_symbol, ranges, width, o, length, blank_rows, lines};
  const bool single = scales_fit_single(ranges, width, lines);
  if ((single ? draw_scatter_rows<float>(rows) : draw_scatter_rows<double>(rows)) != 0) return 1;
  std::string& axis = canvas.lines[static_cast<std::size_t>(canvas.print == 1 ? 1 : lines)];
  blank_from(axis, o, length);
  put_cell(axis, static_cast<std::size_t>(o - 1), get_plot_symbol(26));
  for (int c = o + 1; c <= o + width; ++c)
    put_cell(axis, static_cast<std::size_t>(c - 1), get_plot_symbol(1));
  if (canvas.print == 1 && put_text(channel, columns_of(axis, o, o + width)) != 0) return 1;
  return 0;
}

}  // namespace kav
