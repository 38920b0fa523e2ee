// The scales of character plots: a start value and a label step made of a mantissa from a short
// table times a power of ten, so that every value lies within the positions of an axis, and the
// label values to print with their decimals, a common power of ten and a common offset when the
// plain labels would not fit a narrow field. Pure single-precision computations.
#pragma once

#include <span>

namespace kav {

// Status bits of compute_nice_scale: 1 low > high, 2 positions outside 2..10000, 4 interval
// outside 1..positions - 1, 8 a range that is not finite or a search that found no scale; -1 on
// success after a range of (almost) zero width was widened. Results are set only on 0 and -1.
constexpr int SCALE_RANGE_TOO_LARGE = 8;

// Position p (1..positions) stands for start + (p - 1) unit / interval; ticks positions are
// labelled, interval positions apart; exponent is the number of decimals the labels need.
int compute_nice_scale(float low, float high, int positions, int interval, float& start, float& unit,
                       int& ticks, int& exponent);

// labels[1..ticks] (slot 0 unused, ticks <= max_labels) printed with decimals decimals stand for
// (label + offset) x 10^power. Status bits: 1 ticks < 2, 2 the last label not above start, 4 width
// outside 2..20, 8 ticks > max_labels, 16 exponent > 20 or no fit found. 0 on success.
int format_scale_labels(float start, float unit, int ticks, int width, int exponent, int& decimals,
                        float& offset, int& power, std::span<float> labels, int max_labels);

}  // namespace kav
