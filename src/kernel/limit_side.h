// Where a value lies against a limit computed from the data: a fence, a cell or bin edge, a class
// limit, a cut point, a band, a mark's tolerance, a percentage limit. The limit is computed in
// double from the stored values; a value that equals it as the decimal the command means (within
// a few units of single precision of it) counts as on it, and each caller puts a value on the limit
// where its rule says (inside a fence, in the bin above an edge, ...). Every comparison of a value
// with such a limit goes through here.
#pragma once

#include <algorithm>
#include <cmath>

namespace kav {

// Units of single precision (of the largest magnitude involved) within which a value is on a limit.
constexpr double LIMIT_SLACK_UNITS = 4.0;

enum class LimitSide : int { below = -1, on = 0, above = 1 };

// The side of the limit that value lies on. scale is the magnitude of the quantities the limit
// was computed from (the data range of an edge, the reference of a band); the slack is
// LIMIT_SLACK_UNITS units of single precision of the largest of |value|, |limit| and scale.
// spacing, when above 0, is the distance between neighbouring limits (cells or bins narrower than
// the single precision of their values): the slack is then at most a quarter of it. A NaN value
// or limit is below nothing and above nothing: it is on the limit.
LimitSide limit_side(double value, double limit, double scale = 0.0, double spacing = 0.0);

// The slack around limit (as limit_side applies it).
double limit_slack(double value, double limit, double scale = 0.0, double spacing = 0.0);

// value lies below the limit, past its slack.
inline bool below_limit(double value, double limit, double scale = 0.0, double spacing = 0.0) {
  return limit_side(value, limit, scale, spacing) == LimitSide::below;
}
// value lies above the limit, past its slack.
inline bool above_limit(double value, double limit, double scale = 0.0, double spacing = 0.0) {
  return limit_side(value, limit, scale, spacing) == LimitSide::above;
}

// The scale of a fence computed from the hinges: their larger magnitude (a fence near 0 of
// hinges far from it carries their rounding).
inline double hinge_scale(double lower_hinge, double upper_hinge) {
  return std::max(std::fabs(lower_hinge), std::fabs(upper_hinge));
}

// q, or the whole number nearest it when q is on that number (a count of steps that is whole as a
// decimal), so that a truncation or a floor of it takes the whole number.
double nearest_whole_on_limit(double q, double scale = 0.0);

}  // namespace kav
