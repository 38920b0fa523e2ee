// MATRIX LIST and MATRIX SUMMARY: readable pictures of a stored MATRIX without its numbers.
// Reads matrix_area and option_table; LIST VALUE writes $0.
#include "dimensional/matrix_listings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Turns the matrix into one character per coefficient, or into counts per interval, and only reads
// it. Both listings start from matrix_coefficient_range, which settles the cutoff, the limits and
// whether the coefficients lie on a unit scale. list_matrix calls choose_scale before its cell
// loop because CODED replaces the cutoff used there, and display_order supplies the permutation
// for rows, columns and header alike. interval_level turns magnitudes into levels for both
// listings, except that summarize_matrix rounds by itself on the unit scale.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int APPEND = 0;
constexpr float CUTOFF_DEFAULT = 0.01f;
// Lets a coefficient that rounding has pushed just above 1 still count as lying on the unit scale.
constexpr float UNIT_LIMIT = 1.001f;
constexpr int LABEL_COLUMN = 10;
constexpr int HEADER_LINES_DEFAULT = 4;
constexpr int CODED_LEVELS = 4;
constexpr int SUMMARY_LEVELS = 5;
constexpr int SYMBOL_VALUE_MARK = 6;
constexpr int SYMBOL_CODED_FIRST = 7;
constexpr int SYMBOL_BAR = 2;

int order() {
  return matrix_area.stored_order();
}

// Half up, or truncated with NOROUND.
int interval_level(float magnitude, float width, bool truncate) {
  if (!(magnitude > 0.0f)) return 0;
  if (!(width > 0.0f)) return 10;
  const double q = static_cast<double>(magnitude) / static_cast<double>(width);
  if (!std::isfinite(q)) return 10;
  return truncate_to_int(truncate ? q : q + 0.5);
}

enum class ListMode { plain, coded, value };

// The plain and CODED modes use width; VALUE uses low and high, which are limits on the magnitude.
struct ListScale {
  ListMode mode = ListMode::plain;
  float width = 0.0f;
  std::string symbols;  // CODED symbols
  float low = 0.0f;     // VALUE range
  float high = 0.0f;
};

// With code 8 the line is finished here; with any other code it stays open so that
// summarize_matrix can add the interval width.
int write_range_line(const CoefficientRange& range, int code) {
  if (put_real(APPEND, code, range.min, 1, "Coefficient min=") != 0) return 1;
  return put_real(code == 8 ? OUT : APPEND, code, range.max, 1, " max=");
}

// Step 4: the mode, its scale and its line.
int choose_scale(CoefficientRange& range, ListScale& scale) {
  if (keyword_given("COD", 3) == 1) {
    scale.mode = ListMode::coded;
    if (option_table.quoted_length > 0) {
      scale.symbols = std::string(
          option_table.quoted_text.columns(1, static_cast<std::size_t>(option_table.quoted_length)));
    } else {
      for (int k = 0; k < CODED_LEVELS; ++k) scale.symbols += get_plot_symbol(SYMBOL_CODED_FIRST + k);
    }
    // One interval more than there are symbols, because magnitudes below the first width stay
    // blank. Four symbols and a largest value of 1 give width 0.2, and that width also replaces
    // the cutoff, whatever CUTOFF= said.
    scale.width = range.largest / static_cast<float>(scale.symbols.size() + 1);
    range.cutoff = scale.width;
    if (put_real(APPEND, 8, scale.width, 1, "Each symbol corresponds to an interval of width=") != 0)
      return 1;
    return put_text(OUT, " : " + scale.symbols);
  }
  if (named_value_given(letter_slot('V')) != 0) {
    scale.mode = ListMode::value;
    std::array<float, 3> values{};
    int count = 0;
    if (get_value_list(letter_slot('V'), 1, "VALUE=", values, 2, count) != 0) return 1;
    // Signs are dropped, so VALUE=-0.5 with FUZZ=0.1 marks magnitudes from 0.4 through 0.6. FUZZ
    // is read only for a single value; two values are taken as low and high in the order given.
    if (count == 1) {
      const float fuzz = named_value_given(letter_slot('F')) != 0 ? named_value(letter_slot('F')) : 0.0f;
      scale.low = std::fabs(values[1]) - fuzz;
      scale.high = std::fabs(values[1]) + fuzz;
    } else {
      scale.low = std::fabs(values[1]);
      scale.high = std::fabs(values[2]);
    }
    if (put_real(APPEND, 8, scale.low, 1, "Marking coeffs in ") != 0) return 1;
    return put_real(OUT, 8, scale.high, 1, " through ");
  }
  // Ten intervals up to the largest value; on the unit scale a digit therefore reads as tenths.
  scale.width = 0.1f * range.largest;
  if (range.unit == 1) return put_text(SCREEN, "\"2\" represents a coefficient of approx 0.2");
  return put_real(OUT, 8, scale.width, 1, "\"2\" represents a coeff. in the 2nd interval, interval width=");
}

// Step 5: the display order into shown[1..n]; status 1 when S= is refused.
int display_order(std::array<std::int32_t, MATRIX_ORDER + 1>& shown) {
  const int n = order();
  for (int k = 1; k <= n; ++k) shown[static_cast<std::size_t>(k)] = k;
  const bool keyword = keyword_given("SORT", 4) == 1;
  if (!keyword && named_value_given(letter_slot('S')) == 0) return 0;
  int s = 1;
  if (!keyword && check_int_range(s, named_value(letter_slot('S')), 1, n, "sortvar=") != 0) return 1;
  std::array<float, MATRIX_ORDER> keys{};
  std::array<std::int32_t, MATRIX_ORDER> index{};
  // The keys are the coefficients of element s with each element, sign included, so the others
  // line up by their relation to s.
  for (int j = 1; j <= n; ++j) keys[static_cast<std::size_t>(j - 1)] = matrix_area.at(s, j);
  sort_index(0, n, n, keys.data(), descending_order_chosen() ? 1 : 0, index.data());
  // Element s goes first whatever its own key, and is skipped in the loop so that it is not shown
  // twice. With s = 3 and the sorted index 2 3 4 1 the order becomes 3 2 4 1.
  shown[1] = s;
  int next = 2;
  for (int k = 0; k < n; ++k) {
    if (index[static_cast<std::size_t>(k)] != s)
      shown[static_cast<std::size_t>(next++)] = index[static_cast<std::size_t>(k)];
  }
  return 0;
}

// Label i in its 8 columns before the row's cells, whatever bytes its characters take.
std::string row_label(int i) {
  const auto& label = matrix_area.row_labels[static_cast<std::size_t>(i)];
  return fixed_columns(label.view(), label.capacity);
}

int write_header(const std::array<std::int32_t, MATRIX_ORDER + 1>& shown, int lines) {
  for (int c = 1; c <= lines; ++c) {
    std::string text;
    // Line c holds character c of each label, in its column.
    for (int j = 1; j <= order(); ++j)
      text += character_cell(
          matrix_area.row_labels[static_cast<std::size_t>(shown[static_cast<std::size_t>(j)])].view(),
          static_cast<std::size_t>(c));
    // The cells start in column 10, after the 8 columns of the label and one blank, so the header
    // characters stand above their cells.
    set_column(LABEL_COLUMN);
    if (put_text(OUT, text) != 0) return 1;
  }
  return 0;
}

}  // namespace

CoefficientRange matrix_coefficient_range() {
  CoefficientRange range;
  range.cutoff =
      named_value_given(letter_slot('C')) != 0 ? std::fabs(named_value(letter_slot('C'))) : CUTOFF_DEFAULT;
  const int n = order();
  // Only the cells below the diagonal are searched, so the self-coefficients and the upper half
  // have no influence on the range.
  if (n >= 2) {
    range.min = range.max = matrix_area.at(2, 1);
    for (int i = 2; i <= n; ++i) {
      for (int j = 1; j < i; ++j) {
        const float v = matrix_area.at(i, j);
        if (v < range.min) {
          range.min = v;
        } else if (v > range.max) {
          range.max = v;
        }
      }
    }
  }
  // Unless NOADJUST is given, the limits are widened to round ones: 0.12 to 0.87 becomes 0 to 1
  // with unit set. A minimum below -1 is kept and rules out the unit scale: -3 to 0.5 becomes -3
  // to 1, with largest 3. The sign of the minimum survives, and list_matrix relies on it.
  if (keyword_given("NOAD", 4) == 0) {
    bool candidate = false;
    if (!(range.min < 0.0f)) {
      range.min = 0.0f;
      candidate = true;
    } else if (range.min >= -1.0f) {
      range.min = -1.0f;
      candidate = true;
    }
    if (range.max <= UNIT_LIMIT) {
      range.max = 1.0f;
      if (candidate) range.unit = 1;
    }
  }
  range.largest = std::max(std::fabs(range.min), std::fabs(range.max));
  return range;
}

int list_matrix() {
  const int n = order();
  if (put_text(APPEND, "MATRIX ") != 0 || put_text(APPEND, matrix_area.title.shown()) != 0 ||
      put_text(APPEND, " contains ") != 0 || (matrix_area.type == 'D' && put_text(APPEND, "dis") != 0) ||
      put_text(OUT, "similarities") != 0)
    return 1;
  CoefficientRange range = matrix_coefficient_range();
  if (write_range_line(range, 8) != 0) return 1;
  const bool all_positive = !(range.min < 0.0f);
  const char plus = all_positive ? ' ' : '+';
  const char minus = all_positive ? ' ' : '-';
  if (put_text(OUT, all_positive ? "All coefficients are positive" : "Upper triangle shows sign of coeff.") !=
      0)
    return 1;
  ListScale scale;
  if (choose_scale(range, scale) != 0) return 1;
  std::array<std::int32_t, MATRIX_ORDER + 1> shown{};
  if (display_order(shown) != 0) return 1;
  int lines = HEADER_LINES_DEFAULT;
  if (named_value_given(letter_slot('W')) != 0 &&
      check_int_range(lines, named_value(letter_slot('W')), 1, 8, "W=") != 0)
    return 1;
  const bool truncate = keyword_given("NOR", 3) == 1;
  static std::array<std::string, MATRIX_ORDER + 1> rows;
  // The rows are static, so each call refills them with blanks and the diagonal mark; otherwise
  // cells skipped below would show the previous listing.
  for (int i = 1; i <= n; ++i) {
    rows[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(n), ' ');
    rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(i - 1)] = '\\';
  }
  int marked = 0;
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      // i and j are display positions. With the order 3 1, position (2,1) reads stored cell (1,3),
      // so a sorted listing can take values from either half of the matrix.
      const float r = matrix_area.at(shown[static_cast<std::size_t>(i)], shown[static_cast<std::size_t>(j)]);
      const float magnitude = std::fabs(r);
      // The negated test skips NaN as well as small coefficients, leaving both cells blank.
      if (!(magnitude >= range.cutoff)) continue;
      char cell = ' ';
      if (scale.mode == ListMode::value) {
        // Both limits are included. The cutoff has already been applied, so a range reaching below
        // it marks nothing there.
        if (magnitude < scale.low || magnitude > scale.high) continue;
        cell = get_plot_symbol(SYMBOL_VALUE_MARK);
        ++marked;
      } else if (scale.mode == ListMode::coded) {
        // With four symbols of width 0.2, magnitude 0.95 rounds to level 5 and is held at 4, the
        // last symbol. Level 0 has no symbol, and the test below keeps its index from falling
        // before the string.
        const int level = std::min({interval_level(magnitude, scale.width, truncate), CODED_LEVELS,
                                    static_cast<int>(scale.symbols.size())});
        cell = level >= 1 ? scale.symbols[static_cast<std::size_t>(level - 1)] : ' ';
      } else {
        const int level = interval_level(magnitude, scale.width, truncate);
        // A single character holds only 0 to 9: at width 0.1, 0.24 shows as 2 and 0.96 rounds to
        // 10, shown as an asterisk.
        cell = level < 10 ? static_cast<char>('0' + level) : '*';
      }
      // The pair fills two cells: its sign above the diagonal, at row j and column i, and its size
      // below, at row i and column j.
      rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i - 1)] = r <= 0.0f ? minus : plus;
      rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j - 1)] = cell;
    }
  }
  if (write_header(shown, lines) != 0) return 1;
  for (int i = 1; i <= n; ++i) {
    const std::string_view text = trimmed(rows[static_cast<std::size_t>(i)]);
    if (put_text(APPEND, row_label(shown[static_cast<std::size_t>(i)])) != 0 || put_text(APPEND, " ") != 0 ||
        put_text(APPEND, text) != 0 || emit_line(OUT) != 0)
      return 1;
  }
  if (scale.mode == ListMode::value) work_area.result_ints[1] = marked;
  return 0;
}

int summarize_matrix() {
  const int n = order();
  const CoefficientRange range = matrix_coefficient_range();
  // Five intervals of a fifth each reach the largest magnitude, or 1 on the unit scale.
  const float width = range.unit == 1 ? 0.2f : 0.2f * range.largest;
  if (put_text(APPEND, "Matrix :") != 0 || put_text(APPEND, matrix_area.title.trimmed()) != 0 ||
      put_text(OUT, ". Count of coefficients in each interval") != 0 ||
      put_text(OUT, "1st, 2nd number =# of positive, negative coefficients") != 0 ||
      write_range_line(range, 7) != 0 ||
      (range.unit == 0 && put_real(APPEND, 7, width, 1, ", interval width=") != 0) || emit_line(OUT) != 0)
    return 1;
  const int c1 = get_line_metric(2, 1);
  set_column(13);
  if (put_text(APPEND, "0") != 0) return 1;
  for (int k = 1; k <= SUMMARY_LEVELS; ++k) {
    // The step equals what each level takes in the rows below: a bar, two counts of c1 columns and
    // a blank. A change to that layout must be made here too.
    set_column(c1 + 14 + (k - 1) * (2 * c1 + 2));
    if (put_real(APPEND, 7, static_cast<float>(k) * width, 1, "<") != 0) return 1;
  }
  if (emit_line(OUT) != 0) return 1;
  for (int i = 1; i <= n; ++i) {
    // One slot for each level from -5 to 5, with zero in the middle at index 5: level -2 is
    // counted at index 3 and level 2 at index 7.
    std::array<int, 2 * SUMMARY_LEVELS + 1> counts{};
    int overflow = 0;
    for (int j = 1; j <= n; ++j) {
      // The full row is counted apart from the diagonal, so each pair appears in the rows of both
      // its elements.
      if (j == i) continue;
      float v = matrix_area.at(i, j);
      // Coefficients under the cutoff are counted in the zero column, not left out.
      if (std::fabs(v) < range.cutoff) v = 0.0f;
      int level = 0;
      if (range.unit == 0) {
        const int magnitude = interval_level(std::fabs(v), width, false);
        level = v < 0.0f ? -magnitude : magnitude;
      } else {
        // Rounds to tenths, then halves toward zero, so both signs behave alike: 0.37 gives 4 and
        // level 2, -0.37 gives -4 and level -2, 0.14 gives 1 and level 0.
        level = truncate_to_int(std::round(10.0 * static_cast<double>(v))) / 2;
      }
      // interval_level gives NaN level 0, so finiteness is tested separately to keep it out of the
      // zero count. On the unit scale 1.2 gives level 6 and goes to the overflow.
      if (!std::isfinite(v) || level < -SUMMARY_LEVELS || level > SUMMARY_LEVELS) {
        ++overflow;
      } else {
        ++counts[static_cast<std::size_t>(level + SUMMARY_LEVELS)];
      }
    }
    if (put_text(APPEND, row_label(i)) != 0 || put_text(APPEND, " : ") != 0 ||
        put_int(APPEND, 1, counts[SUMMARY_LEVELS], 2, "") != 0)
      return 1;
    // For each level the positive count comes first and the negative one second, read outward from
    // the middle slot.
    for (int m = 1; m <= SUMMARY_LEVELS; ++m) {
      if (put_symbols(APPEND, SYMBOL_BAR, 1) != 0 ||
          put_int(APPEND, 1, counts[static_cast<std::size_t>(SUMMARY_LEVELS + m)], 2, "") != 0 ||
          put_text(APPEND, " ") != 0 ||
          put_int(APPEND, 1, counts[static_cast<std::size_t>(SUMMARY_LEVELS - m)], 2, "") != 0)
        return 1;
    }
    if (put_symbols(APPEND, SYMBOL_BAR, 1) != 0) return 1;
    if (overflow != 0 && (put_int(APPEND, 1, overflow, 1, "(") != 0 || put_text(APPEND, ")") != 0)) return 1;
    if (emit_line(OUT) != 0) return 1;
  }
  return 0;
}

}  // namespace kav
