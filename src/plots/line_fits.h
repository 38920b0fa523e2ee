// The straight lines of LINE and the residual report LINE and REGRESS share: the resistant line
// by thirds with its half slopes, the iterated Tukey line, least squares (plain, centred,
// orthogonal), least absolute values, and the sharpness of the residuals with the TRASH curve.
// x and y are in case order, x[0..n-1] and y[0..n-1].
#pragma once

#include <vector>

namespace kav {

// Return codes of fit_resistant_line besides 0.
constexpr int LINE_ALL_X_EQUAL = 53;
constexpr int LINE_SPLIT_TOO_UNEVEN = 54;

// The line and its half-slope ratios in double: on values near the ends of the float range they
// may lie past it, which the command then says.
struct ResistantFit {
  double b = 0.0;
  double a = 0.0;
  double hsr = 0.0;
  double hsr1 = 0.0;
  bool middle_third = false;  // the half slopes were computed
  int left = 0;               // cases of the thirds
  int middle = 0;
  int right = 0;
  int code = 0;
  int iterations = 0;
};

// The resistant line; TRACE lines and the non-convergence lines on channel. 0 when the fit ran
// (fit.code tells whether a line exists), 1 when stopped (too few cases, output stopped).
int fit_resistant_line(int channel, const std::vector<float>& x, const std::vector<float>& y, int maxsteps,
                       float tolerance, bool trace, ResistantFit& fit);

// The iterated Tukey line by outer thirds; its step lines on channel. 0, or 1 after a message or
// when the output was stopped.
int fit_tukey_line(int channel, const std::vector<float>& x, const std::vector<float>& y, int steps,
                   bool short_form, float& b, float& a);

// Least squares: mode 0 centred on xc, yc; 1 plain (the means); 2 orthogonal. r and the sum of
// squared residuals sse. 1 after "<83> All x-values equal. No line possible.". b and a as
// shown (past the float range +-infinity); whole_b and whole_a the line the residuals take.
int fit_lsq_line(int mode, const std::vector<float>& x, const std::vector<float>& y, float xc, float yc,
                 float& b, float& a, float& r, double& sse, double& whole_b, double& whole_a);

// Least absolute values; residuals into r. 1 after "<83> All values are equal.".
int fit_lav_line(const std::vector<float>& x, const std::vector<float>& y, float& sum_abs, float& a, float& b,
                 std::vector<float>& r, int& iterations);

// "Residuals: Sharpness (overall,-1,-2)" with its three values in number format code, and the
// TRASH curve. 0, or 1 when the output was stopped.
int report_residual_sharpness(int channel, int code, const std::vector<float>& residuals);

// The variables of entries 1 and 2 of the current list (vx, vy) for the selected cases into x and
// y. 1 after "Variable list is empty.", the fetch's message or the refusal of values that are
// not finite.
int fetch_line_pair(int& vx, int& vy, std::vector<float>& x, std::vector<float>& y);
// The n points Plot Inspect left in the x and y vectors (held to MCAS).
void take_plot_points(int n, std::vector<float>& x, std::vector<float>& y);

// The median of values (copied).
float median_of(std::vector<float> values);

}  // namespace kav
