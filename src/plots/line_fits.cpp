// Straight lines through a cloud of points and the sharpness of their residuals.
#include "plots/line_fits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>

#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "records/limits.h"
#include "records/scratch.h"
#include "records/variable_list.h"

namespace kav {
namespace {

// Fits straight lines to paired x and y by four methods (resistant, Tukey, least squares, least
// absolute values) and sums up how far the largest residuals weigh. fetch_line_pair or
// take_plot_points first copies the pairs out of the shared scratch storage; a fit then reads them
// unchanged and hands its line back through reference parameters. The fits keep no state between
// calls. A return of 1 means that no usable result was left, while the resistant fit can also
// return 0 with a nonzero fit.code and no line. report_residual_sharpness works on residuals
// alone, whichever line they came from.
constexpr float EPS = 1.0e-5f;
constexpr float TUKEY_CONVERGED = 0.001f;
constexpr int MOST_DOUBLINGS = 100;
// Values below this magnitude keep a slope (at most 2 |y| / EPS) times an x within the floats.
constexpr float SINGLE_LINE_LIMIT = 1.0e15f;
constexpr int CURVE_WIDTH = 40;
constexpr int CURVE_LINES = 14;
constexpr int CURVE_LINE_LENGTH = 72;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The median of v[first..last] (1-based positions of the sorted cases): the kernel's quantile of
// the sorted copy, in the precision of the fit.
template <typename Real>
Real median_of_range(const std::vector<Real>& v, int first, int last) {
  // An empty range gives 0 rather than an error, so a caller that must tell "no cases" from
  // "median 0" has to test the range itself.
  if (last < first) return Real(0);
  // The copy matters: sorting v in place would break the pairing of its positions with the sorted
  // x.
  std::vector<Real> work(v.begin() + first - 1, v.begin() + last);
  if constexpr (std::is_same_v<Real, float>) {
    sort_values(work.data(), static_cast<int>(work.size()));
    return quantile_sorted(work.data(), static_cast<int>(work.size()), 0.5f);
  } else {
    return quantile(work.data(), static_cast<int>(work.size()), 0.5);
  }
}

// The cases sorted by x, and the thirds of the resistant line, in the precision of the fit.
template <typename Real>
struct Thirds {
  // xs and ys are stored from index 0, while nl and r0 below are 1-based positions in the same
  // order.
  std::vector<Real> xs;
  std::vector<Real> ys;
  int n = 0;
  // The left third is positions 1..nl and the right third r0..n; whatever lies between them is the
  // middle third, which may be empty.
  int nl = 0;
  int r0 = 0;
};

// d(slope): the median residual of the right third less that of the left third.
template <typename Real>
Real third_residual_medians(const Thirds<Real>& t, Real slope) {
  std::vector<Real> r(at(t.n));
  // No x is shared by the two thirds and those on the right are larger, so raising the slope
  // lowers the right median more than the left one. The difference therefore falls steadily with
  // the slope and has a single zero, which is what the search in resistant_line_in relies on.
  for (int i = 0; i < t.n; ++i) r[at(i)] = t.ys[at(i)] - slope * t.xs[at(i)];
  return median_of_range(r, t.r0, t.n) - median_of_range(r, 1, t.nl);
}

// Tests the sign bit, so -0.0 counts as negative; the slope search tests for an exact zero before
// it relies on this.
bool negative(double v) {
  return std::signbit(v);
}

int trace_slope(int channel, int iteration, double slope) {
  // The parts of one output line go to -channel and its last part to channel; keep that order when
  // adding a part.
  if (put_int(-channel, 3, iteration, 1, "Slope ") != 0) return 1;
  return put_real(channel, 5, narrowed_real(slope), 1, ":");
}

// Reports only: a return of 0 means the lines were written, and the caller then carries on with
// the last slope it has.
int not_converged_lines(int channel, int iterations, double low, double high) {
  if (put_int(-channel, 4, iterations, 1, "Resistant line did not converge in ") != 0 ||
      put_text(channel, " steps ") != 0)
    return 1;
  if (put_real(-channel, 5, narrowed_real(low), 1, "Last slopes lower :") != 0 ||
      put_real(channel, 5, narrowed_real(high), 1, " upper ") != 0)
    return 1;
  if (put_text(channel, ">> Have a closer look at your data set.") != 0) return 1;
  return put_text(channel, ">> Interpret results with care!");
}

}  // namespace

int fetch_line_pair(int& vx, int& vy, std::vector<float>& x, std::vector<float>& y) {
  if (current_vlist.count < 2) {
    write_message(3, "Variable list is empty.");
    return 1;
  }
  // Entries of the variable list count from 1, as do the rows and cases of the scratch matrix read
  // below.
  vx = current_vlist.variables[1];
  vy = current_vlist.variables[2];
  const std::array<std::int32_t, 3> vars{0, vx, vy};
  int total = 0;
  int n = 0;
  if (fetch_selected_matrix(total, n, 2, vars, 0) != 0) return 1;
  x.clear();
  y.clear();
  for (int i = 1; i <= n; ++i) {
    x.push_back(scratch_buffer.matrix(1, i));
    y.push_back(scratch_buffer.matrix(2, i));
  }
  // Checked after copying, so on a refusal x and y are already filled and only the return value
  // tells that they must not be used.
  if (!all_finite(x.data(), n)) return refuse_non_finite(vx);
  if (!all_finite(y.data(), n)) return refuse_non_finite(vy);
  return 0;
}

void take_plot_points(int n, std::vector<float>& x, std::vector<float>& y) {
  // Keeps a negative or too large n from reading outside the scratch vectors, whose element 0 is
  // skipped because cases count from 1. The points are copied, so a command may later overwrite
  // those vectors, as cmd_lowess does with its results.
  n = std::clamp(n, 0, MCAS);
  x.assign(scratch_vectors.analysis_values.begin() + 1, scratch_vectors.analysis_values.begin() + 1 + n);
  y.assign(scratch_vectors.work1.begin() + 1, scratch_vectors.work1.begin() + 1 + n);
}

float median_of(std::vector<float> values) {
  if (values.empty()) return 0.0f;
  shell_sort_real(values.data(), static_cast<int>(values.size()));
  return quantile_sorted(values.data(), static_cast<int>(values.size()), 0.5f);
}

namespace {

template <typename Real>
int resistant_line_in(int channel, const std::vector<float>& x, const std::vector<float>& y, int maxsteps,
                      float tolerance, bool trace, ResistantFit& fit) {
  const int n = static_cast<int>(x.size());
  fit = ResistantFit{};
  if (n <= 5) {
    write_message(83, "Not enough cases for resistant line.");
    return 1;
  }
  // One element more than n, so that index[i] for i = 1..n is the 1-based case number at sorted
  // position i.
  std::vector<std::int32_t> index(at(n) + 1);
  std::vector<float> keys(x.begin(), x.end());
  sort_index(0, n, n, keys.data(), 0, &index[1]);
  Thirds<Real> t;
  t.n = n;
  t.xs.resize(at(n));
  t.ys.resize(at(n));
  for (int i = 1; i <= n; ++i) {
    t.xs[at(i - 1)] = x[at(index[at(i)] - 1)];
    t.ys[at(i - 1)] = y[at(index[at(i)] - 1)];
  }
  const auto xs = [&t](int i) { return t.xs[at(i - 1)]; };
  // The median split, with tied x kept together.
  const int h = n / 2 + 1;
  // For n = 9, h is 5 and position 5 is averaged with itself; for n = 10, h is 6 and positions 6
  // and 5 are averaged. jl then becomes the last position below this median and jr the first one
  // above it.
  const Real xmed = (xs(h) + xs(n - h + 1)) / Real(2);
  int jl = 0;
  for (int i = h - 1; i >= 1; --i) {
    if (xs(i) != xmed) {
      jl = i;
      break;
    }
  }
  int jr = 0;
  for (int i = n - h + 2; i <= n; ++i) {
    if (xs(i) != xmed) {
      jr = i;
      break;
    }
  }
  // No x lies above the median, so the cases tied at the median become the right part. The
  // mirrored case is handled after it, and if both sides are missing there is only one x value and
  // no slope.
  if (jr == 0) {
    if (jl == 0) {
      fit.code = LINE_ALL_X_EQUAL;
      return 0;
    }
    jr = jl + 1;
  }
  if (jl == 0) jl = jr - 1;
  // The thirds hold (n + 1) / 3 cases, 3 for n = 10 and 4 for n = 11, unless the median tie block
  // leaves fewer on a side. Widening over equal x cannot pass jl or jr, because the x at t3
  // differs from the median, so the thirds never overlap.
  const int t3 = (n + 1) / 3;
  int nl = jl;
  if (t3 <= jl) {
    nl = t3;
    while (nl < n && xs(nl + 1) == xs(t3)) ++nl;
  }
  int r0 = jr;
  if (n - t3 + 1 > jr) {
    r0 = n - t3 + 1;
    while (r0 > 1 && xs(r0 - 1) == xs(n - t3 + 1)) --r0;
  }
  int nr = n - r0 + 1;
  int nm = n - nl - nr;
  // Six distinct x split 2, 2, 2 and get no line; seven split 2, 3, 2, the one split accepted with
  // two cases on both sides.
  if (nl <= 2 && nr <= 2) {
    if (!(nl == 2 && nm == 3 && nr == 2)) {
      fit.code = LINE_SPLIT_TOO_UNEVEN;
      return 0;
    }
  } else if (nl <= 2 || nr <= 2) {
    // The short side takes in the whole middle third: a split of 2, 4, 3 becomes 6, 0, 3. With no
    // middle left, the half slopes are not computed.
    if (nl <= 2) nl = r0 - 1;
    if (nr <= 2) r0 = nl + 1;
    nr = n - r0 + 1;
    nm = 0;
  }
  t.nl = nl;
  t.r0 = r0;
  fit.left = nl;
  fit.middle = nm;
  fit.right = nr;
  // The x are sorted, so a third's median is read by position: nl = 3 takes position 2 twice, nl =
  // 4 averages positions 2 and 3. The y are not in order within a third and need median_of_range.
  const int m = (nl + 1) / 2;
  const Real xl = (xs(m) + xs(nl - m + 1)) / Real(2);
  const int mr = (nr + 1) / 2;
  const Real xr = (xs(nl + nm + mr) + xs(n - mr + 1)) / Real(2);
  Real xm = Real(0);
  if (nm > 0) {
    const int mm = (nm + 1) / 2;
    xm = (xs(nl + mm) + xs(nl + nm - mm + 1)) / Real(2);
  }
  Real dx = xr - xl;
  // Bounds the starting slope: with |y| below 1e15 it stays within 2e15 / 1e-5 = 2e20, and times
  // an x below 1e15 within 2e35, inside the float range.
  if (std::fabs(dx) < EPS) dx = std::copysign(static_cast<Real>(EPS), dx);
  const Real yl = median_of_range(t.ys, 1, nl);
  const Real yr = median_of_range(t.ys, r0, n);
  if (nm > 0) {
    const Real ym = median_of_range(t.ys, nl + 1, r0 - 1);
    // Neither divisor can be zero, because equal x are kept in one third.
    const Real bl = (ym - yl) / (xm - xl);
    const Real br = (yr - ym) / (xr - xm);
    fit.middle_third = true;
    // A left half slope this flat cannot serve as divisor, so the ratio is set to 0, and hsr1 to 1
    // only when the right half is flat as well.
    if (std::fabs(bl) <= EPS) {
      fit.hsr = Real(0);
      fit.hsr1 = std::fabs(br) <= EPS ? Real(1) : Real(0);
    } else {
      fit.hsr = br / bl;
      // The smaller slope over the larger keeps hsr1 within -1 and 1 whichever half is steeper:
      // half slopes of 0.5 and 2 give hsr = 4 but hsr1 = 0.25. The sign is negative when the
      // halves run in opposite directions.
      fit.hsr1 = std::copysign(
          std::min(std::fabs(bl), std::fabs(br)) / std::max(std::fabs(bl), std::fabs(br)), fit.hsr);
    }
    if (trace) {
      if (put_text(channel, "Straightness check:") != 0 ||
          put_real(-channel, 5, narrowed_real(bl), 1, "left & right half slopes: ") != 0 ||
          put_real(channel, 5, narrowed_real(br), 1, " ") != 0 ||
          put_real(-channel, 5, narrowed_real(fit.hsr), 1, "Halfslope ratio") != 0 ||
          put_real(channel, 6, narrowed_real(fit.hsr1), 1, "  HSR1=") != 0)
        return 1;
    }
  }
  // The slope: secant and bisection on d(slope), from the slope of the outer thirds.
  const Real b0 = (yr - yl) / dx;
  int iterations = 1;
  const Real d0 = third_residual_medians(t, b0);
  // The remaining difference of medians spread over the distance between the thirds: d0 = 2 with
  // dx = 4 moves the slope by 0.5. If d0 is already 0 the step is 0, d1 is 0 too, and the search
  // ends at b0.
  Real s = d0 / dx;
  if (trace && trace_slope(channel, iterations, b0) != 0) return 1;
  iterations = 2;
  Real b1 = b0 + s;
  Real prev_b = b0;
  Real prev_d = d0;
  Real d1 = third_residual_medians(t, b1);
  Real slope = b1;
  bool done = d1 == Real(0);
  // Moves the trial slope out from b0 by s, 2s, 4s and so on until the difference changes sign, so
  // that prev_b and b1 enclose the zero. The widening does not count towards iterations.
  for (int doubling = 0; !done && negative(d1) == negative(prev_d); ++doubling) {
    // Giving up here is not a failure: the lines are written, the last slope is kept and the fit
    // still returns 0.
    if (doubling == MOST_DOUBLINGS) {
      if (not_converged_lines(channel, iterations, std::min(prev_b, b1), std::max(prev_b, b1)) != 0) return 1;
      slope = b1;
      done = true;
      break;
    }
    prev_b = b1;
    prev_d = d1;
    b1 = b0 + s;
    s *= Real(2);
    d1 = third_residual_medians(t, b1);
    slope = b1;
    done = d1 == Real(0);
  }
  if (!done) {
    if (trace && trace_slope(channel, iterations, b1) != 0) return 1;
    Real a = prev_b;
    Real fa = prev_d;
    Real b = b1;
    Real fb = d1;
    Real c = a;
    Real fc = fa;
    Real step = b - a;
    Real e = step;
    bool reset = true;
    for (;;) {
      // Invariant of the loop: b is the best slope so far, a the one before it, and c a slope
      // whose difference has the opposite sign to that of b, so the zero lies between b and c.
      // step is the last move and e the one before.
      if (reset) {
        c = a;
        fc = fa;
        step = b - a;
        e = step;
      }
      // Swaps so that b has the smaller difference of the two ends; the slope returned is b.
      if (std::fabs(fc) < std::fabs(fb)) {
        a = b;
        b = c;
        c = a;
        fa = fb;
        fb = fc;
        fc = fa;
      }
      // Running out of steps also keeps b and returns 0; a and c are shown as the last limits.
      if (iterations >= maxsteps) {
        if (not_converged_lines(channel, iterations, std::min(a, c), std::max(a, c)) != 0) return 1;
        break;
      }
      const Real tol1 =
          Real(0.5) * static_cast<Real>(tolerance) + Real(2) * static_cast<Real>(EPS) * std::fabs(b);
      const Real half = (c - b) / Real(2);
      if (std::fabs(half) <= tol1 || fb == Real(0)) break;
      const Real sr = fb / fa;
      Real p = Real(2) * half * sr;
      Real q = Real(1) - sr;
      if (p > Real(0)) q = -q;
      p = std::fabs(p);
      // The interpolated step is taken only if it stays within about three quarters of the way to
      // c and is under half the move before last; otherwise the interval is halved. When q is 0
      // the test fails, so p / q never divides by zero.
      if (Real(2) * p < Real(3) * half * q - std::fabs(tol1 * q) && p < std::fabs(Real(0.5) * e * q)) {
        e = step;
        step = p / q;
      } else {
        step = half;
        e = half;
      }
      a = b;
      fa = fb;
      // Moves by at least tol1 towards c, so that a tiny step cannot stall the search.
      b = std::fabs(step) > tol1 ? b + step : b + std::copysign(tol1, half);
      ++iterations;
      if (trace && trace_slope(channel, iterations, b) != 0) return 1;
      fb = third_residual_medians(t, b);
      // True when the new b has the sign of c: the zero then lies between b and the previous slope
      // a, which replaces c in the next round.
      reset = !(fc != Real(0) && fb * (fc / std::fabs(fc)) <= Real(0));
    }
    slope = b;
  }
  std::vector<Real> r(at(n));
  for (int i = 0; i < n; ++i) r[at(i)] = t.ys[at(i)] - slope * t.xs[at(i)];
  fit.b = slope;
  // The intercept is the median residual over all cases, not only the outer thirds that set the
  // slope.
  fit.a = median_of_range(r, 1, n);
  fit.iterations = iterations;
  return 0;
}

}  // namespace

// The Part's steps in single precision for data that the single range holds; in double where
// the slopes and residuals of values beyond SINGLE_LINE_LIMIT could overflow a float.
int fit_resistant_line(int channel, const std::vector<float>& x, const std::vector<float>& y, int maxsteps,
                       float tolerance, bool trace, ResistantFit& fit) {
  // The comparison is strict and false for NaN, so one value at or beyond the limit in either
  // vector sends the whole fit to double.
  const auto held = [](const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::fabs(f) < SINGLE_LINE_LIMIT; });
  };
  if (held(x) && held(y)) return resistant_line_in<float>(channel, x, y, maxsteps, tolerance, trace, fit);
  return resistant_line_in<double>(channel, x, y, maxsteps, tolerance, trace, fit);
}

int fit_tukey_line(int channel, const std::vector<float>& x, const std::vector<float>& y, int steps,
                   bool short_form, float& b, float& a) {
  const int n = static_cast<int>(x.size());
  std::vector<float> v(x);
  // quantile leaves v sorted, which the quantile_sorted calls after it need, so it has to come
  // first. The sixths q1 and q4 stand for the middles of the outer thirds, and q2 and q3 are the
  // cuts that bound those thirds.
  const float q1 = quantile(v.data(), n, 1.0f / 6.0f);
  const float q2 = quantile_sorted(v.data(), n, 1.0f / 3.0f);
  const float q3 = quantile_sorted(v.data(), n, 2.0f / 3.0f);
  const float q4 = quantile_sorted(v.data(), n, 5.0f / 6.0f);
  const double spread = static_cast<double>(q4) - q1;
  if (!(spread != 0.0)) {
    write_message(83, "x spread too small for a Tukey line.");
    return 1;
  }
  // The line in double: residuals of values near the ends of the float range keep the parts
  // a float sum would round away. The slope has converged when its step is small, or when the
  // step no longer changes it as the float it is shown and kept as.
  const auto median_in_double = [](std::vector<double> values) {
    return values.empty() ? 0.0 : quantile(values.data(), static_cast<int>(values.size()), 0.5);
  };
  std::vector<double> e(y.begin(), y.end());
  double slope = 0.0;
  double intercept = 0.0;
  for (int step = 1;; ++step) {
    std::vector<double> left;
    std::vector<double> right;
    for (int i = 0; i < n; ++i) {
      // Cases tied with a cut belong to the third, so when q2 equals q3 the cases at that x count
      // on both sides.
      if (x[at(i)] <= q2) left.push_back(e[at(i)]);
      if (x[at(i)] >= q3) right.push_back(e[at(i)]);
    }
    // Each step corrects the slope by what the residuals still show: medians of 6 on the right and
    // 2 on the left over a spread of 4 add 1.
    const double db = (median_in_double(right) - median_in_double(left)) / spread;
    const bool settled = narrowed_real(slope + db) == narrowed_real(slope);
    slope += db;
    std::vector<double> r(at(n));
    // Residuals are recomputed from y with the full slope instead of being adjusted step by step,
    // so rounding does not build up.
    for (int i = 0; i < n; ++i) r[at(i)] = y[at(i)] - slope * x[at(i)];
    intercept = median_in_double(r);
    for (int i = 0; i < n; ++i) e[at(i)] = (y[at(i)] - intercept) - slope * x[at(i)];
    b = narrowed_real(slope);
    a = narrowed_real(intercept);
    // Tested after b and a are set, so at least one step is always taken, even with steps of 0.
    // Only steps that are followed by another are printed here.
    if (std::fabs(db) < TUKEY_CONVERGED || settled || step >= steps || short_form) break;
    if (step == 1 && put_text(channel, "Legend: Step,Slope,(slope improve),intercept") != 0) return 1;
    if (put_int(-channel, 3, step, 1, "Step ") != 0 || put_real(-channel, 5, b, 1, " slope ") != 0 ||
        put_real(-channel, 5, narrowed_real(db), 1, "(") != 0 ||
        put_real(channel, 5, a, 1, ") intercept ") != 0)
      return 1;
  }
  return 0;
}

int fit_lsq_line(int mode, const std::vector<float>& x, const std::vector<float>& y, float xc, float yc,
                 float& b, float& a, float& r, double& sse, double& whole_b, double& whole_a) {
  const int n = static_cast<int>(x.size());
  double cx = xc;
  double cy = yc;
  // Modes other than 0 ignore xc and yc. In mode 0 the line passes through the given centre, and r
  // is measured about that centre rather than about the means.
  if (mode != 0) {
    cx = std::accumulate(x.begin(), x.end(), 0.0) / n;
    cy = std::accumulate(y.begin(), y.end(), 0.0) / n;
  }
  double sxy = 0.0;
  double syy = 0.0;
  double sxx = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dxi = x[at(i)] - cx;
    const double dyi = y[at(i)] - cy;
    sxy += dxi * dyi;
    syy += dyi * dyi;
    sxx += dxi * dxi;
  }
  // Also catches an empty input, for which no sums were added; b, a, r and the other outputs are
  // then left unset.
  if (sxx == 0.0) {
    write_message(83, "All x-values equal. No line possible.");
    return 1;
  }
  double slope = 0.0;
  if (syy == 0.0) {
    r = 0.0f;
  } else {
    r = static_cast<float>(sxy / std::sqrt(syy * sxx));
    // With sxx = 4, syy = 16 and sxy = 6, r is 0.75 and the usual slope 1.5, while mode 2 gives 2:
    // the ratio of the two spreads with the sign of r.
    slope = mode == 2 ? std::copysign(std::sqrt(syy) / std::sqrt(sxx), static_cast<double>(r)) : sxy / sxx;
  }
  // A slope or intercept past the float range is said as Overflow; the residuals take it in
  // double, and the shown float where it is one.
  b = narrowed_real(slope);
  const double b_used = std::isfinite(b) ? static_cast<double>(b) : slope;
  // Taken from the slope as rounded, not the exact one, so the reported pair still passes through
  // the centre up to rounding.
  const double intercept = cy - b_used * cx;
  a = narrowed_real(intercept);
  const double a_used = std::isfinite(a) ? static_cast<double>(a) : intercept;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double e = y[at(i)] - (b_used * x[at(i)] + a_used);
    sum += e * e;
  }
  sse = sum;  // in double: the sum of squares can lie past the float range where its root does not
  whole_b = b_used;
  whole_a = a_used;
  return 0;
}

int fit_lav_line(const std::vector<float>& x, const std::vector<float>& y, float& sum_abs, float& a, float& b,
                 std::vector<float>& r, int& iterations) {
  const int n = static_cast<int>(x.size());
  iterations = 0;
  int q = -1;
  for (int k = 1; k < n; ++k) {
    // The starting line needs two cases with different x. Case 0 is one of them, and q the first
    // case at least EPS away from it.
    if (std::fabs(x[at(k)] - x[0]) >= EPS) {
      q = k;
      break;
    }
  }
  if (n < 2 || q < 0) {
    write_message(83, "All values are equal.");
    return 1;
  }
  // The line through the defining cases p and o; s[i] the sign of every other case's residual.
  std::vector<double> xd(x.begin(), x.end());
  std::vector<double> yd(y.begin(), y.end());
  double slope = 0.0;
  double intercept = 0.0;
  const auto through = [&](int i, int j) {
    // The two cases must differ in x. The start guarantees it through q, and rotate through its
    // threshold on candidates.
    slope = (yd[at(j)] - yd[at(i)]) / (xd[at(j)] - xd[at(i)]);
    intercept = yd[at(i)] - slope * xd[at(i)];
  };
  const auto residual = [&](int i) { return yd[at(i)] - (slope * xd[at(i)] + intercept); };
  int p = 0;
  int o = q;
  through(p, o);
  std::vector<int> s(at(n), 1);
  for (int i = 0; i < n; ++i) s[at(i)] = residual(i) < 0.0 ? -1 : 1;
  // The directional figure of a rotation about pivot releasing other.
  const auto figure = [&](int pivot, int other) {
    // Raising the line by t at other while it stays fixed at pivot lowers the summed absolute
    // residuals of the remaining cases by d times t and costs t at other. So turning pays only
    // when |d| exceeds 1; with pivot at x = 0, other at 1 and a positive residual at 3, d is 3.
    double d = 0.0;
    for (int i = 0; i < n; ++i) {
      if (i == pivot || i == other) continue;
      d += s[at(i)] * (xd[at(i)] - xd[at(pivot)]) / (xd[at(other)] - xd[at(pivot)]);
    }
    return d;
  };
  // The small excess over 1 keeps rounding from causing endless turns between lines of equal sum.
  constexpr double ROTATES = 1.0 + 2.0e-5;
  // Rotates about pivot, releasing other; returns the case that enters.
  const auto rotate = [&](int pivot, int other, double d) {
    const double sigma = d < 0.0 ? -1.0 : 1.0;
    std::vector<std::pair<double, double>> candidates;  // ratio, |w|
    std::vector<int> cases;
    for (int i = 0; i < n; ++i) {
      if (i == pivot || i == other) continue;
      const double w = sigma * (xd[at(i)] - xd[at(pivot)]) / (xd[at(other)] - xd[at(pivot)]);
      // Only residuals that shrink in the direction of turning can reach zero. The threshold also
      // leaves out cases with the x of the pivot, which could not define a line with it.
      if (s[at(i)] * w > 1.0e-5) {
        candidates.emplace_back(residual(i) / w, std::fabs(w));
        cases.push_back(i);
      }
    }
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r2) {
      return candidates[l].first < candidates[r2].first;
    });
    // Each crossing raises the rate of change, which starts at 1 - |d|, by 2|w|. The sum is least
    // where that rate stops being negative, that is where 0.5 plus the crossed |w| reaches |d| /
    // 2. With |d| = 4 and weights 1, 1, 2 the totals 1.5 and 2.5 make the second case enter.
    double weight = 0.5 + 1.0e-5;
    int entering = cases.empty() ? -1 : cases[order.back()];
    std::size_t chosen = order.size();
    for (std::size_t k = 0; k < order.size(); ++k) {
      weight += candidates[order[k]].second;
      if (weight >= std::fabs(d) / 2.0) {
        chosen = k;
        entering = cases[order[k]];
        break;
      }
    }
    if (entering < 0) return -1;
    const double ratio = candidates[order[std::min(chosen, order.size() - 1)]].first;
    for (std::size_t k = 0; k < order.size(); ++k) {
      // Only cases passed before the entering one change sign; those tied with it end up on the
      // line and keep theirs.
      if (candidates[order[k]].first < ratio) s[at(cases[order[k]])] = -s[at(cases[order[k]])];
    }
    // The released case now lies below a raised line or above a lowered one. The sign of the
    // entering case goes stale, but figure skips it until it is released and set here.
    s[at(other)] = sigma > 0.0 ? -1 : 1;
    through(pivot, entering);
    ++iterations;
    return entering;
  };
  const int most = 10 * n + 100;
  int pivot = -1;
  int released = -1;
  // Both ways of turning the first line are tried; if neither pays, pivot stays -1 and the line is
  // already a least one.
  double d = figure(q, p);
  if (std::fabs(d) >= ROTATES) {
    pivot = q;
    released = p;
  } else {
    d = figure(p, q);
    if (std::fabs(d) >= ROTATES) {
      pivot = p;
      released = q;
    }
  }
  bool stopped = false;
  while (pivot >= 0) {
    if (iterations >= most) {
      stopped = true;
      break;
    }
    const int entering = rotate(pivot, released, d);
    if (entering < 0) break;
    // The next turn is about the case just entered and releases the old pivot. The opposite turn
    // needs no test, since rotate already stopped at the best point about the old pivot.
    released = pivot;
    pivot = entering;
    d = figure(pivot, released);
    if (!(std::fabs(d) >= ROTATES)) break;
  }
  b = static_cast<float>(slope);
  a = static_cast<float>(intercept);
  r.assign(at(n), 0.0f);
  double total = 0.0;
  // In double: on values near the ends of the float range a residual, or their sum, lies past it.
  for (int i = 0; i < n; ++i) {
    // Uses the rounded b and a, so r and sum_abs belong to the line handed back, not to the exact
    // one.
    const double e = y[at(i)] - (static_cast<double>(b) * x[at(i)] + a);
    r[at(i)] = narrowed_real(e);
    total += std::fabs(e);
  }
  sum_abs = narrowed_real(total);
  if (stopped) {
    put_int(-1, 8, iterations, 1, ">>> LAV stopped after ");
    put_text(1, " rotations.");
  }
  return 0;
}

int report_residual_sharpness(int channel, int code, const std::vector<float>& residuals) {
  const int n = static_cast<int>(residuals.size());
  std::vector<float> w(at(n));
  long double sum = 0.0L;
  for (int i = 0; i < n; ++i) {
    w[at(i)] = std::fabs(residuals[at(i)]);
    sum += w[at(i)];
  }
  shell_sort_real(w.data(), n);
  std::vector<float> curve(at(n) + 1, 0.0f);
  // Needs at least one residual. This first value is the mean absolute residual of all cases.
  curve[1] = static_cast<float>(sum / n);
  long double t = sum;
  for (int k = 2; k <= n; ++k) {
    // w is sorted upwards, so each k drops the next largest value. Absolute residuals of 1, 2, 3
    // give 6 / 3 = 2, then 3 / 3 = 1, then 1 / 2 = 0.5.
    t -= w[at(n - k + 1)];
    curve[at(k)] = static_cast<float>(t / (n - k + 2));
  }
  if (put_text(-channel, "Residuals: Sharpness (overall,-1,-2)") != 0 ||
      put_real(-channel, code, curve[1], 1, ": ") != 0 ||
      put_real(-channel, code, n >= 2 ? curve[2] : 0.0f, 1, ", ") != 0 ||
      put_real(channel, code, n >= 3 ? curve[3] : 0.0f, 1, ", ") != 0)
    return 1;
  std::vector<float> k(at(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) k[at(i)] = static_cast<float>(i);
  if (put_text(channel, "TRASH curve") != 0) return 1;
  std::vector<std::string> lines(at(CURVE_LINES) + 1);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  // A curve without spread is only reported ("X or Y has no variance").
  const int status = draw_scatter_plot(1, 1, k, curve, CURVE_WIDTH, n, canvas, get_plot_symbol(4), ranges,
                                       CURVE_LINE_LENGTH);
  // ranges starts at zero, so a plot call that leaves it unset counts as flat too. A flat curve
  // returns 0 whatever the plot's status, so it does not stop the command.
  const bool flat = ranges[4] - ranges[3] == 0.0f || ranges[2] - ranges[1] == 0.0f;
  return flat ? 0 : status;
}

}  // namespace kav
