// The resistant smoothers of a sequence: running medians of 3 (plain and local), repeated to
// convergence; running medians, low and high medians and means of spans 2 to 9 and 12 with their
// end windows and the half-position bookkeeping of even spans; splitting of two-point plateaus;
// hanning of spans 3, 5, 7 and 9; and the end-point rule. Each smoother replaces the current
// series by the new one and leaves its change (the sum of absolute differences) in d.
#pragma once

#include <string_view>
#include <vector>

#include "records/limits.h"

namespace kav {

// Statistic of a window.
enum WindowStatistic : int {
  WINDOW_MEDIAN = 0,
  WINDOW_HIGH_MEDIAN = 1,
  WINDOW_LOW_MEDIAN = 2,
  WINDOW_MEAN = 3
};

// End-point modes: 0 only when the always-flag is set, 1 always, 2 never.
constexpr int END_RULE_IF_ALWAYS = 0;
constexpr int END_RULE_APPLY = 1;
constexpr int END_RULE_NEVER = 2;

// An even span lengthens the series by one, so the buffers hold one value more than a variable.
constexpr int SERIES_CAPACITY = MCAS + 1;

struct SmoothSeries {
  std::vector<float> v = std::vector<float>(SERIES_CAPACITY + 2, 0.0f);  // [1..n] current series
  std::vector<float> w = std::vector<float>(SERIES_CAPACITY + 2, 0.0f);  // [1..n] new series
  int n = 0;
  float d = 0.0f;      // change of the last step
  float thr = 0.001f;  // convergence threshold of the repeated smoothers
  int evenshift = 0;   // an odd number of even spans has been applied
  float lastv = 0.0f;  // last value before the current step
  int end_mode = END_RULE_APPLY;
  int always = 0;  // the end rule also after every running-median pass
  int local = 0;   // local variant of running medians of 3
};

float median_of_three(float a, float b, float c);
// Whether a or b lies near an end of the single range, where sums and differences of such values
// are worked out in double.
bool near_range_end(float a, float b);

// One pass of running medians of 3.
void running_median_3(SmoothSeries& s);
// Passes of running medians of 3 until a pass changes at most thr, at most n passes; d := the
// change against the input. False when the passes did not converge.
bool repeated_median_3(SmoothSeries& s);
// Hanning of span 3, 5, 7 or 9. 1 after message 83 when the series is too short for the span's
// windows (the series is unchanged).
int hanning(SmoothSeries& s, int span);
void split_plateaus(SmoothSeries& s);
void apply_end_rule(SmoothSeries& s, int mode);

// The span smoother of span character c (a digit 2..9, or the variable-reference character for
// span 12) with the statistic of median mode (0..3). 0 done; 1 after its message, the series
// unchanged.
int run_smoother_by_mode(SmoothSeries& s, int median_mode, char c);
int run_span_smoother(SmoothSeries& s, int statistic, char c);

// The statistic of values[0..k-1] (k >= 1); values is sorted in place unless it is the mean.
float window_statistic(int statistic, float* values, int k);

// The title line, then the n values in number format 7, each after a blank (channel 1).
int list_series(std::string_view title, const std::vector<float>& values, int n);

}  // namespace kav
