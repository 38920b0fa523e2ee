// The drawing kernel of the boxplot family (BOXPLOT, COMPARE, TRACES, DLINE, REEXPRESS): the code
// line of a schematic plot, its three symbol templates, the vertical boxplot of a vector, the
// one-line density display, letter values, the standardisation before plotting and the range of a
// variable over the selected cases. Reads the fence factors and the plot symbols of the session;
// writes only the result string and $0, $1 (density line). Nothing survives a call.
//
// Vectors follow the statistics kernel: a pointer to value 1 followed by n values (pass `&v[1]`
// of a 1-based std::array). Code lines likewise: codes[0] holds position 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

// Widest plot line a caller may ask for.
constexpr int MAX_PLOT_WIDTH = static_cast<int>(OUTPUT_LENGTH);
// Characters of one symbol template: character c + 1 is drawn for code c (0..29).
constexpr int SYMBOL_TEMPLATE_LENGTH = 30;
// Longest display template of a density line (a blank for level 0, then one symbol per level).
constexpr int DENSITY_TEMPLATE_LENGTH = 60;

// What stands at one position of a code line.
enum BoxplotCode : std::int32_t {
  CODE_MEDIAN = 1,
  CODE_LOWER_HINGE = 2,    // 3: lower hinge and median at one position
  CODE_UPPER_HINGE = 4,    // 5: upper hinge and median at one position
  CODE_BOX = 6,            // inside the box, between the hinges
  CODE_ALL_IN_ONE = 7,     // both hinges and the median at one position
  CODE_WHISKER = 8,        // between an adjacent value and its hinge
  CODE_ADJACENT = 9,       // the most extreme value within its inner fence
  CODE_INSIDE_SPAN = 10,   // empty within the outer fences; 11..19: 1..9 outside values
  CODE_MAX_OUTSIDE = 19,   // 9 or more outside values
  CODE_OUTSIDE_SPAN = 20,  // empty beyond the outer fences; 21..29: 1..9 far-out values
  CODE_MAX_FAR_OUT = 29,   // 9 or more far-out values
};

// Template styles and box variants of `build_boxplot_symbols`.
constexpr int STYLE_HORIZONTAL = 1;  // three lines: s1 top, s2 middle, s3 bottom
constexpr int STYLE_VERTICAL = 2;    // one row per position: s1 left, s2 middle, s3 right
constexpr int VARIANT_SHORT = 2;     // one-line box filled with symbol 22; any other value: full box

// The three templates of one style and variant.
struct BoxplotSymbols {
  Text<SYMBOL_TEMPLATE_LENGTH> s1;  // top line (horizontal) or left character (vertical)
  Text<SYMBOL_TEMPLATE_LENGTH> s2;  // middle line or middle character
  Text<SYMBOL_TEMPLATE_LENGTH> s3;  // bottom line or right character; counts of coinciding outliers
};

// Scale and offset that map low..high onto positions 1..w: scale = (w - 1) / ((high + 1.0E-5) -
// low), offset = 1 - low * scale, in double. A range that is not positive after the widening (a
// constant vector of large magnitude) or not finite gives scale 0 and offset 1: every value then
// stands at position 1.
void plot_scale(float low, float high, int w, double& scale, double& offset);
// value * scale + offset held to 1..w (a value that is not a number stands at 1).
float plot_position(float value, double scale, double offset, int w);
// The column of plot position p: the integer part of p + 0.5, held to 1..w.
int plot_column(float p, int w);

// Fills codes(1..w) (1 <= w <= MAX_PLOT_WIDTH) for the n >= 1 values x(1..n), ascending: box,
// median, whiskers, adjacent values and the counts of outside and far-out values. Each value and
// statistic stands at the column of its plot position (value * scale + offset); whether a value is
// inside, outside or far out is decided by the value itself against the hinges and fences of x,
// never by its rounded position, so a value exactly on a fence is inside it.
void draw_boxplot_line(const float* x, int n, double scale, double offset, std::int32_t* codes, int w);

// The templates of a style (STYLE_HORIZONTAL, any other value vertical) and variant, from the
// session's plot symbols.
void build_boxplot_symbols(int style, int variant, BoxplotSymbols& symbols);

// Sorts x(1..n) (n >= 1), returns its minimum and maximum in low and high, maps the values onto
// positions 1..w (1 <= w <= MAX_PLOT_WIDTH; x is left holding them) and writes the vertical
// boxplot into out(1..3w): position p takes characters 3(w - p) + 1 .. 3(w - p) + 3, the
// characters of its code in s1, s2 and s3, so the highest position comes first.
void scale_and_draw_boxplot(float* x, int n, char* out, float& low, float& high,
                            const BoxplotSymbols& symbols, int w);

// Density line of the n >= 1 values x(1..n) (sorted in place) in line(1..w), 1 <= w <=
// MAX_PLOT_WIDTH: counts(1..w) receives the values per cell over the values' own range
// (range_flag 0) or over low..high (range_flag not 0, which also clears counts(1..cells_to_clear);
// counts must hold max(w, cells_to_clear) entries). Display mode 1 shows the counts as digits,
// "*" (10..19) and "#" (20 or more); mode 2 as levels of a symbol template (the quoted string of
// the command, else plot symbols 7..10), thinned by FREQMIN=, with $0 := the largest count and
// $1 := the occurrences per level; both modes set Z$ to the template. Other modes only count.
// 1 when FREQMIN= was refused (the line is not drawn), else 0.
// A cell of the line is a whole character (a template symbol may be any character).
int draw_density_line(int display_mode, int range_flag, float* x, int n, std::int32_t* counts,
                      CharacterCell* line, int w, int cells_to_clear, float low, float high);

// Letter values of x(1..n) (sorted in place) by depth: entry 1 the median, then hinges, eighths,
// ... while the depth stays above 2 (entry 2 always), the last entry the extremes with depth 1.
// depth, lower and upper receive entries 1..count; count never exceeds bound (bound >= 3; a
// smaller bound, or n <= 0, gives count 0 and writes nothing).
void compute_letter_values(int n, float* depth, float* lower, float* upper, float* x, int& count, int bound);

// Standardises x(1..n) in place, mode 0: x - median; 1: (x - median) / H-spread; 10: x - (minimum
// - 1); 11: (x - (minimum - 1)) / range. work(1..n) receives a sorted copy. label := the tag of
// the transformation ("NormMedi", "StanMedi", "NormResc", "StanResc"). A dividing mode with a
// spread below 0.001 writes "Zero divide, variance too small" on channel 2, leaves x as it was
// and returns 1; else 0.
int standardize_for_boxplot(int mode, float* x, float* work, int n, Text<8>& label);

// Emits line (trailing blanks dropped) behind what the output line holds already (a label
// column) on channel 1; while a print file is active the line is shown and kept at the print
// width, and the print file alone receives it followed by ":" and the descriptor of v. The line
// width is the screen width afterwards. 0, or 1 when the output was interrupted.
int emit_plot_line_with_descriptor(int v, std::string_view line);

// CSCALE: low and high become the session's common scale. 1 after message 59 when none is set or
// 63 when it would exclude low..high (left unchanged then); else 0.
int use_common_scale(float& low, float& high);

// The text that compose() appends to the output line (trailing blanks dropped); what the line held
// before stays on it.
std::string composed_text(const std::function<void()>& compose);

// Minimum and maximum of variable v over the first n cases of the selected-case list while a
// selection or the MISSVAL filter is in force; otherwise the range kept in its directory entry.
void find_minmax_over_cases(int v, int n, float& low, float& high);

}  // namespace kav
