// The comparison of a value with a limit computed from the data.
#include "kernel/limit_side.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kav {

double limit_slack(double value, double limit, double scale, double spacing) {
  const double magnitude = std::max({std::fabs(value), std::fabs(limit), std::fabs(scale)});
  // One unit of single precision at the magnitude, the least normal float's unit at the least.
  const double unit = std::max(magnitude * static_cast<double>(FLT_EPSILON),
                               static_cast<double>(FLT_MIN) * static_cast<double>(FLT_EPSILON));
  const double slack = LIMIT_SLACK_UNITS * unit;
  constexpr double MOST_OF_SPACING = 0.25;
  return spacing > 0.0 ? std::min(slack, MOST_OF_SPACING * spacing) : slack;
}

LimitSide limit_side(double value, double limit, double scale, double spacing) {
  if (!(value == value) || !(limit == limit)) return LimitSide::on;
  if (value == limit) return LimitSide::on;
  if (std::isinf(value) || std::isinf(limit)) return value < limit ? LimitSide::below : LimitSide::above;
  const double slack = limit_slack(value, limit, scale, spacing);
  const double d = value - limit;
  if (d < -slack) return LimitSide::below;
  if (d > slack) return LimitSide::above;
  return LimitSide::on;
}

double nearest_whole_on_limit(double q, double scale) {
  if (!std::isfinite(q)) return q;
  const double whole = std::round(q);
  return limit_side(q, whole, scale) == LimitSide::on ? whole : q;
}

}  // namespace kav
