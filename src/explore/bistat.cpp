// BISTAT MEDIAN: the bivariate median of two variables, the point that minimises the summed
// areas of the triangles it forms with every pair of data points, found by line searches along
// the lines through pairs of data points. Reads current_vlist, the option table, the case
// selection and the WA; writes output and result values 1 and 2 ($5, $6).
#include "explore/bistat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "language/variable_list.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 3> HELP{
    " Display bivariate statistics",
    " BISTAT v1,v2 <stat>",
    " <stat> | MEDIAN ",
};

constexpr int OUT = 1;
constexpr double NEAR = 0.000001;  // parameters closer than this are one point
constexpr double FAR = 1.0e38;
constexpr int MAX_FAILURES = 4;

// The search of one command. Points are numbered from 1.
class MedianSearch {
 public:
  MedianSearch(std::span<const double> x, std::span<const double> y)
      : x_(x), y_(y), n_(static_cast<int>(x.size())) {}

  int run(double& mx, double& my);

 private:
  double px(int k) const { return x_[static_cast<std::size_t>(k - 1)]; }
  double py(int k) const { return y_[static_cast<std::size_t>(k - 1)]; }

  // The line through p(i) and p(j): P(t) = p(j) + t (p(i) - p(j)); D and the parameter where the
  // line through p(r) and p(s) crosses it.
  void crossing(int i, int j, int r, int s, double& d, double& t) const {
    const double ux = px(i) - px(j);
    const double uy = py(i) - py(j);
    d = ux * (py(s) - py(r)) - uy * (px(s) - px(r));
    t = d == 0.0 ? 0.0 : ((px(j) - px(s)) * (py(r) - py(s)) - (py(j) - py(s)) * (px(r) - px(s))) / d;
  }

  // Slope g and kink weight h of the summed areas along line (i, j) at t; with record the pairs
  // whose lines pass through P(t) are kept.
  void area_slope_on_line(int i, int j, double t, bool record, double& g, double& h) {
    g = 0.0;
    h = 0.0;
    if (record) records_.clear();
    for (int r = 1; r < n_; ++r) {
      for (int s = r + 1; s <= n_; ++s) {
        double d = 0.0;
        double trs = 0.0;
        crossing(i, j, r, s, d, trs);
        if (!(std::fabs(d) > tol_)) continue;
        if (std::fabs(t - trs) > NEAR) {
          g += (t > trs ? 1.0 : -1.0) * std::fabs(d);
        } else {
          h += std::fabs(d);
          if (!record) continue;
          if (static_cast<int>(records_.size()) < n_)
            records_.push_back({r, s});
          else
            records_.back() = {r, s};
        }
      }
    }
  }

  // The parameter range of line (i, j) inside the bounding box.
  void line_range_in_box(int i, int j) {
    const double ux = px(i) - px(j);
    const double uy = py(i) - py(j);
    auto ends = [this](double u, double high, double low, double base, double& a, double& b) {
      if (std::fabs(u) > tol_) {
        a = (high - base) / u;
        b = (low - base) / u;
      } else {
        a = FAR;
        b = -FAR;
      }
    };
    double ax = 0.0;
    double bx = 0.0;
    double ay = 0.0;
    double by = 0.0;
    ends(ux, xmax_, xmin_, px(j), ax, bx);
    ends(uy, ymax_, ymin_, py(j), ay, by);
    tmax_ = std::min(std::max(ax, bx), std::max(ay, by)) + tol_;
    tmin_ = std::max(std::min(ax, bx), std::min(ay, by)) - tol_;
  }

  // The line search along (i_, j_) between tmin_ and tmax_: true when a minimum along it was
  // found at t_.
  bool line_search() {
    for (int a = 1; a < n_; ++a) {
      for (int b = a + 1; b <= n_; ++b) {
        double d = 0.0;
        double t = 0.0;
        crossing(i_, j_, a, b, d, t);
        if (!(std::fabs(d) >= tol_) || d == 0.0) continue;
        if (!(tmin_ < t && t < tmax_)) continue;
        double g = 0.0;
        double h = 0.0;
        t_ = t;
        area_slope_on_line(i_, j_, t, true, g, h);
        if (std::fabs(g) - ntol_ <= h) return true;
        if (g + h < 0.0)
          tmin_ = t;
        else if (g + h > 0.0)
          tmax_ = t;
      }
    }
    return false;
  }

  std::span<const double> x_;
  std::span<const double> y_;
  int n_;
  double xmin_ = 0.0, xmax_ = 0.0, ymin_ = 0.0, ymax_ = 0.0;
  double tol_ = 0.0, ntol_ = 0.0;
  int i_ = 0, j_ = 0;  // the current line
  double tmin_ = 0.0, tmax_ = 0.0, t_ = 0.0;
  std::vector<std::array<int, 2>> records_;
};

int MedianSearch::run(double& mx, double& my) {
  const int n = n_;
  if (n < 1) return 1;
  const auto [xlow, xhigh] = std::minmax_element(x_.begin(), x_.end());
  const auto [ylow, yhigh] = std::minmax_element(y_.begin(), y_.end());
  xmin_ = *xlow;
  xmax_ = *xhigh;
  ymin_ = *ylow;
  ymax_ = *yhigh;
  tol_ = 0.000001 * (xmax_ - xmin_) * (ymax_ - ymin_);
  ntol_ = n * tol_;
  // The starting line: a pair whose line has about as many points on either side.
  bool found = false;
  bool collinear = false;
  for (int k = 1; k <= n && !found && !collinear; ++k) {
    double sum = 0.0;
    for (int i = 1; i < n && !found; ++i) {
      for (int j = i + 1; j <= n && !found; ++j) {
        const double ux = px(i) - px(j);
        const double uy = py(i) - py(j);
        int positive = 0;
        if (std::fabs(ux) + std::fabs(uy) >= tol_) {
          for (int m = 1; m <= n; ++m) {
            const double c = (py(m) - py(j)) * ux - (px(m) - px(j)) * uy;
            sum += std::fabs(c);
            if (c > 0.0) ++positive;
          }
        }
        if (sum > ntol_ && std::abs(2 * positive - n + 2) <= k) {
          found = true;
          i_ = i;
          j_ = j;
        }
      }
    }
    if (!found && !(sum > ntol_)) collinear = true;
  }
  if (collinear || !found) {
    // On one line: the middle point (or the midpoint of the middle two) in the order of y, and
    // of x between equal y.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return px(a) < px(b); });
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return py(a) < py(b); });
    auto q = [&](int k) { return order[static_cast<std::size_t>(k - 1)]; };
    if (n % 2 == 0) {
      mx = 0.5 * (px(q(n / 2)) + px(q(n / 2 + 1)));
      my = 0.5 * (py(q(n / 2)) + py(q(n / 2 + 1)));
    } else {
      mx = px(q((n + 1) / 2));
      my = py(q((n + 1) / 2));
    }
    return 0;
  }
  line_range_in_box(i_, j_);
  int failures = 0;
  // Each round is one line search and the check of the point it found.
  const long long max_rounds = 100LL * n * n;
  for (long long round = 0; round < max_rounds; ++round) {
    if (!line_search()) {
      if (++failures >= MAX_FAILURES) break;
      i_ = n;
      j_ = n - 1;
    }
    // The point: P(t_) on the reference line (i_, j_).
    mx = px(j_) + t_ * (px(i_) - px(j_));
    my = py(j_) + t_ * (py(i_) - py(j_));
    bool improved = false;
    const std::vector<std::array<int, 2>> records = records_;
    for (const auto& [r, s] : records) {
      double d = 0.0;
      double t = 0.0;
      crossing(r, s, i_, j_, d, t);
      if (std::fabs(d) < tol_ || d == 0.0) continue;
      double g = 0.0;
      double h = 0.0;
      area_slope_on_line(r, s, t, false, g, h);
      mx = px(s) + t * (px(r) - px(s));
      my = py(s) + t * (py(r) - py(s));
      if (std::fabs(g) - tol_ > h) {
        i_ = r;
        j_ = s;
        line_range_in_box(r, s);
        if (g + h < 0.0)
          tmin_ = t;
        else
          tmax_ = t;
        improved = true;
        break;
      }
    }
    if (!improved) return 0;
  }
  write_message(93, "Could not find local minimum.");
  return 1;
}

int run_bistat() {
  if (keyword_given("MED", 3) != 1) {
    write_message(5, "Option required");
    return 1;
  }
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  std::array<std::int32_t, 3> vars{0, current_vlist.variables[1], current_vlist.variables[2]};
  int total = 0;
  int n = 0;
  // The list is held to its first two variables (one alone is refused).
  if (fetch_selected_matrix(total, n, 2, vars, 1) != 0) return 1;
  std::vector<double> x(static_cast<std::size_t>(n));
  std::vector<double> y(static_cast<std::size_t>(n));
  std::vector<float> check(static_cast<std::size_t>(n));
  for (int j = 1; j <= 2; ++j) {
    for (int i = 1; i <= n; ++i) check[static_cast<std::size_t>(i - 1)] = scratch_buffer.matrix(j, i);
    if (!all_finite(check.data(), n)) return refuse_non_finite(vars[static_cast<std::size_t>(j)]);
  }
  for (int i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i - 1)] = scratch_buffer.matrix(1, i);
    y[static_cast<std::size_t>(i - 1)] = scratch_buffer.matrix(2, i);
  }
  double mx = 0.0;
  double my = 0.0;
  if (find_bivariate_median(x, y, mx, my) != 0) return 1;
  if (put_text(OUT, "Bivariate median:") != 0 || item_text(-OUT, 15, vars[1]) != 0 ||
      put_real(OUT, 1, static_cast<float>(mx), 1, " = ") != 0 || item_text(-OUT, 15, vars[2]) != 0 ||
      put_real(OUT, 1, static_cast<float>(my), 1, " = ") != 0)
    return 1;
  work_area.result_reals[1] = static_cast<float>(mx);
  work_area.result_reals[2] = static_cast<float>(my);
  return 0;
}

}  // namespace

int find_bivariate_median(std::span<const double> x, std::span<const double> y, double& mx, double& my) {
  mx = 0.0;
  my = 0.0;
  if (x.size() != y.size() || x.empty()) {
    write_message(93, "Could not find local minimum.");
    return 1;
  }
  MedianSearch search(x, y);
  return search.run(mx, my);
}

int cmd_bistat() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) write_help_lines(HELP);
    return 1;
  }
  const int status = run_bistat();
  if (status == 0) reset_command_options();
  return status;
}

}  // namespace kav
