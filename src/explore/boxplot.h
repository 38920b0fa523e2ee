// BOXPLOT (schematic plots one after the other or on a common scale, with notches, density lines
// and the cases of the extreme and outlying values; the ladder of powers) and the entry of the
// boxplot family. Reads the variable list, the option table, the case selection and the session's
// widths, fence factors, plot symbols and common scale; writes $5 and $6 (PARALLEL) and, with
// DLINE, Z$, $0 and $1.
#pragma once

namespace kav {

// The ladder rungs, cube to reciprocal square.
constexpr int LADDER_RUNGS = 8;
// Rows of each rung's vertical boxplot.
constexpr int LADDER_ROWS = 18;

// BOXPLOT. 0 done; 1 stopped early (help shown, an option refused, an error reported, output
// interrupted).
int cmd_boxplot();

// The ladder display of x(1..n) (n >= 1; shifted in place so that its minimum is 1 when a value is
// 0 or negative, with a note on the channel): eight vertical boxplots side by side, each rung on
// its own scale; work(1..n) receives each rung. 1 when output was interrupted.
int show_ladder_boxplots(int channel, float* x, int n, float* work);

// Rung 1..8 of x(1..n) into out(1..n): x^3, x^2, x, sqrt(x + 0.001), log10(x + 0.001),
// -1 / sqrt(x + 0.001), -1 / x, -1 / x^2 (computed in double, rounded when stored).
void apply_ladder_power(int rung, const float* x, float* out, int n);

}  // namespace kav
