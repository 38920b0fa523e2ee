// Variable coding for displays (a coding chosen from the command's options, then values coded
// into categories 1..k, each drawn with one symbol) and three character-plot helpers: the
// schematic plot line of a sorted variable, the column of a value, and a character scatter plot.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kav {

// Coding kinds.
constexpr int CODING_AS_IS = -1;         // the value itself: 0, 1, 2, ...
constexpr int CODING_DICHOTOMY = -2;     // positive / not positive
constexpr int CODING_FRACTILES = 1;      // bins of approximately equal counts
constexpr int CODING_EXACT_COUNTS = 2;   // bins of exactly equal counts
constexpr int CODING_EQUAL_WIDTH = 10;   // bins of equal width over the data range
constexpr int CODING_USER_CUTS = 11;     // cutpoints typed by the user
constexpr int CODING_GIVEN_CUTS = 12;    // cutpoints given by the caller
constexpr int CODING_GIVEN_RANGE = 13;   // equal widths over a range given by the caller
constexpr int CODING_REFERENCE = 14;     // bands around a reference value
constexpr int CODING_ZONES = 20;         // hinges and fences of the boxplot
constexpr int CODING_MARK_EQUAL = 30;    // |value - mark| <= tolerance
constexpr int CODING_MARK_OUTSIDE = 31;  // |value - mark| > tolerance
constexpr int CODING_MARK_ABOVE = 32;    // value > mark
constexpr int CODING_MARK_BELOW = 33;    // value < mark

// Chooses the coding from the options of the current command (ASI, DIC, DIS, SIM, EXA, REA, MAR,
// REF, FRA, BINS, F=, I= with its relation, M=, R= and the quoted string). default_kind applies
// when no option chooses; symbols holds the caller's symbols on entry (blank = none) and the
// chosen ones on return (a symbol is a character), symbol_count how many categories they draw (as is: two
// more symbols follow for values below 0 and too large). parameters[1] is the mark or reference value (the
// caller supplies the reference for REF), parameters[2] the tolerance or band width.
// Status 0, or 1 after message 3 "MARK requires condition.".
int code_variable(int& kind, int default_kind, std::string& symbols, std::string& description,
                  int& symbol_count, std::array<float, 3>& parameters);

// Codes values[1..n] into codes[1..n] with k categories. cutpoints[1..] holds the cutpoints used
// on return (the six hinges and fences for kind 20); on entry kinds 12 (k cutpoints), 13 (low
// and high), 14 (reference and width) and 30..33 (mark and tolerance) read it. Kind 20 leaves
// values sorted ascending. Spans are 1-based (slot 0 unused) and n and the cutpoints written are
// held to them. Status 1 for kinds 21..29 and when the cutpoint prompt of kind 11 is cancelled.
int apply_coding(int kind, std::span<float> values, int n, int k, std::span<std::int32_t> codes,
                 std::span<float> cutpoints);

// Column of v on a character scale: INT(scale v - offset) + 1, held to 1..width.
int scale_position(float v, float scale, float offset, int width);

// The box plot of x[1..n] (ascending) across the whole of line (its width W = line.size()):
// whisker symbols[2], outside values symbols[3], box symbols[1], median symbols[0]; later marks
// overwrite earlier ones. fences[1..6] receive the hinges and fences.
void schematic_plot_line(std::span<float> x, int n, std::array<float, 7>& fences, std::string& line,
                         std::string_view symbols);

// What a scatter plot draws into and how.
struct ScatterCanvas {
  std::span<std::string> lines;  // [1..L] canvas lines (slot 0 unused); widened as needed
  int left_offset = 1;           // column o of the vertical axis
  int print = 0;                 // 1: each row is built in line 1 and written on the channel
};

// A character scatter plot of (x[i], y[i]), i = 1..n, in L = canvas.lines rows: the range line,
// rows 2..L-1 from the top and the axis in line L. mode: ones digit 1 blanks the canvas first,
// tens digit 1 takes ranges[1..4] (x min, x max, y min, y max) as given, otherwise they are
// computed. The plot is requested_width columns wide (5 .. line_length - 1). Status 0; 1 after
// message 83 "X or Y has no variance" or when the output was stopped.
int draw_scatter_plot(int channel, int mode, std::span<const float> x, std::span<const float> y,
                      int requested_width, int n, ScatterCanvas& canvas, char point_symbol,
                      std::array<float, 5>& ranges, int line_length);

}  // namespace kav
