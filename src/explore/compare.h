// COMPARE (the variables of a list as vertical boxplots on one scale) and the two helpers that
// TRACES shares with it: the three-character symbols of a vertical boxplot by style and the
// power re-expression of one group of values. Reads current_vlist, option_table, case_selection
// and the session's line width, plot symbols and common scale; writes $5 and $6 (the range shown).
#pragma once

#include <array>
#include <string>

namespace kav {

// Codes 0..29 of a boxplot code line.
constexpr int PLOT_SYMBOL_CODES = 30;
// The three characters drawn for each code of a vertical code line: entry c for code c.
using PlotSymbolTable = std::array<std::array<char, 3>, PLOT_SYMBOL_CODES>;

// Styles of build_plot_symbol_table.
constexpr int SYMBOLS_FULL = 1;        // box with corners, whiskers, adjacent and outlying values
constexpr int SYMBOLS_FILLED = 2;      // one-character box, whiskers and outliers
constexpr int SYMBOLS_BOX_ONLY = 3;    // one-character box alone
constexpr int SYMBOLS_HINGE_LINE = 4;  // the box drawn as a line
constexpr int SYMBOLS_MEDIAN = 5;      // the median alone

// COMPARE. 0 done; 1 stopped early (help shown, a refused list or option, an error reported,
// output interrupted).
int cmd_compare();

// The symbols of style 1..5 from the session's plot symbols.
void build_plot_symbol_table(int style, PlotSymbolTable& table);

// Re-expresses x(1..n) by the power of REEXPRESS_POWER= (R) or else POWER= (P): shifted first so
// that its minimum is 1 when a value is 0 or negative, then x^p (negated for p < 0) or log10(x)
// for |p| < 0.001. text := its description ("Trans.Power=..."). 1 when the power was refused
// or cancelled (x unchanged), else 0.
int reexpress_group_power(float* x, int n, std::string& text);

// The report of refuse_non_finite for values a re-expression left without a finite value, with
// the floating-point exception flags of that overflow cleared. Always 1.
int refuse_overflow(int v);

// p with 0, 1 or 2 decimals: none when 100 |p| truncated is a multiple of 100, one when it is a
// multiple of 10, else two.
std::string power_number_text(float p);

}  // namespace kav
