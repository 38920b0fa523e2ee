// Expression functions of the statistics kind: summaries of one vector (SDV MED MEAN MID PER SUM
// SSQ, the hinges, fences, extremes and adjacent values), DIST and CORR of two, the logical and
// outlier flags (BOOL NOT ADJ OUT FAR WIA WHI EXT BTW), the whole-variable functions ALL and OTH
// and the distribution functions (GAUS CHI STUD FISH GIN). Every statistic comes from the kernel;
// each handler copies its operand into work vector 1 (3 for a second operand) before sorting.
// Reads the fence factors and the power metric of session_settings.
#include <algorithm>
#include <cmath>
#include <vector>

#include "expressions/function_handlers.h"
#include "kernel/distributions.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {
namespace {

enum StatisticCode : int {
  SDV = 27,
  MED = 28,
  MEAN = 29,
  MID = 33,
  BOOL = 34,
  PER = 36,
  SUM = 38,
  ADJ = 39,
  OUT = 40,
  FAR = 41,
  LHI = 42,
  UHI = 43,
  MIN = 44,
  MAX = 45,
  GAUS = 52,
  CHI = 53,
  STUD = 54,
  FISH = 55,
  WIA = 57,
  LAD = 58,
  HAD = 59,
  SSQ = 71,
  LIF = 72,
  LOF = 73,
  HIF = 74,
  HOF = 75,
  WHI = 76,
  ALL = 80,
  DIST = 102,
};

constexpr float PERCENT_FACTOR = 0.01f;  // a percentage times this REAL is the fraction
constexpr float PERCENT_LOW = 1.0f;
constexpr float PERCENT_HIGH = 100.0f;
// The power metric holds P x 100 + R: P in the hundreds (of the last four digits), R below.
constexpr int METRIC_DIGITS = 10000;
constexpr int ROOT_DIGITS = 100;

// Copies level k (n values) into work vector w and returns its position 1.
float* work_copy(int w, int k, int n) {
  float* v = work_vector(w);
  copy_stack_vector(v, k, n);
  return v + 1;
}

// Degrees of freedom of a scalar level: trunc(|d|), held to the INTEGER range.
int degrees_of_freedom(int k) {
  return truncate_to_int(std::fabs(static_cast<double>(level_values(k)[0])));
}

// Adjacent values: the first value from below not under LIF, from above not over UIF. With a
// negative inner factor a scan may find none: LAD then gives x(n), HAD x(1).
float adjacent_value(int opcode, const float* sorted, int n, const float* fences) {
  const double hs = hinge_scale(fences[LOWER_HINGE - 1], fences[UPPER_HINGE - 1]);
  if (opcode == LAD) {
    for (int i = 0; i < n; ++i) {
      if (!below_limit(sorted[i], fences[LOWER_INNER_FENCE - 1], hs)) return sorted[i];
    }
    return sorted[n - 1];
  }
  for (int i = n - 1; i >= 0; --i) {
    if (!above_limit(sorted[i], fences[UPPER_INNER_FENCE - 1], hs)) return sorted[i];
  }
  return sorted[0];
}

}  // namespace

int statistic_of_one(FunctionCall& call) {
  const int n = level_length(call.top);
  if (n <= 0) return argument_error(NO_CASES_LEFT);
  float* x = work_copy(1, call.top, n);
  float result = 0.0f;
  if (call.opcode == SDV || call.opcode == MEAN) {
    float sd = 0.0f;
    const float mean = mean_and_sd(sd, x, n);
    result = call.opcode == SDV ? sd : mean;
  } else if (call.opcode == MED) {
    result = quantile(x, n, 0.5f);
  } else {
    float f[FENCE_VALUES] = {};
    hinges_and_fences(0, x, n, f);
    switch (call.opcode) {
      case MID:
        result = f[UPPER_HINGE - 1] - f[LOWER_HINGE - 1];
        break;
      case LHI:
        result = f[LOWER_HINGE - 1];
        break;
      case UHI:
        result = f[UPPER_HINGE - 1];
        break;
      case MIN:
        result = x[0];
        break;
      case MAX:
        result = x[n - 1];
        break;
      case LIF:
        result = f[LOWER_INNER_FENCE - 1];
        break;
      case LOF:
        result = f[LOWER_OUTER_FENCE - 1];
        break;
      case HIF:
        result = f[UPPER_INNER_FENCE - 1];
        break;
      case HOF:
        result = f[UPPER_OUTER_FENCE - 1];
        break;
      default:
        result = adjacent_value(call.opcode, x, n, f);
        break;
    }
  }
  set_scalar(call.top, result);
  return 0;
}

int sum_or_squares(FunctionCall& call) {
  double sum = 0.0;
  double squares = 0.0;
  value_sums(level_values(call.top), level_length(call.top), sum, squares);
  // The sums are computed whole in double: one past the float range is said as Overflow, no
  // numeric exception of the command.
  set_scalar(call.top, narrowed_real(call.opcode == SUM ? sum : squares));
  return 0;
}

int percentile(FunctionCall& call) {
  if (!is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  float p = 0.0f;
  if (check_real_range(p, level_values(call.top)[0], PERCENT_LOW, PERCENT_HIGH, "PERC") != 0) return 1;
  if (drop_to_data(call, 1) != 0) return 1;
  const int n = level_length(call.top);
  if (n < 2) return argument_error(VECTOR_EXPECTED);
  const float f = p * PERCENT_FACTOR;
  set_scalar(call.top, quantile(work_copy(1, call.top, n), n, f));
  return 0;
}

int sign_flag(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) {
    const bool flag = call.opcode == BOOL ? x[i] > 0.0f : x[i] <= 0.0f;
    x[i] = flag ? 1.0f : 0.0f;
  }
  return 0;
}

int fence_flag(FunctionCall& call) {
  const int n = level_length(call.top);
  if (n <= 0) return 0;
  float* x = level_values(call.top);
  float* sorted = work_copy(1, call.top, n);
  float f[FENCE_VALUES] = {};
  hinges_and_fences(0, sorted, n, f);
  const float low = sorted[0];
  const double hs = hinge_scale(f[LOWER_HINGE - 1], f[UPPER_HINGE - 1]);
  const float high = sorted[n - 1];
  if (call.opcode == WIA || call.opcode == WHI) {
    const float b1 = call.opcode == WIA ? f[LOWER_INNER_FENCE - 1] : f[LOWER_HINGE - 1];
    const float b2 = call.opcode == WIA ? f[UPPER_INNER_FENCE - 1] : f[UPPER_HINGE - 1];
    for (int i = 0; i < n; ++i)
      x[i] = x[i] == x[i] && !below_limit(x[i], b1, hs) && !above_limit(x[i], b2, hs) ? 1.0f : 0.0f;
    return 0;
  }
  float b[4] = {};
  switch (call.opcode) {
    case ADJ:
      b[0] = f[LOWER_INNER_FENCE - 1], b[1] = f[LOWER_HINGE - 1];
      b[2] = f[UPPER_HINGE - 1], b[3] = f[UPPER_INNER_FENCE - 1];
      break;
    case OUT:
      b[0] = f[LOWER_OUTER_FENCE - 1], b[1] = f[LOWER_INNER_FENCE - 1];
      b[2] = f[UPPER_INNER_FENCE - 1], b[3] = f[UPPER_OUTER_FENCE - 1];
      break;
    case FAR:
      b[0] = low, b[1] = f[LOWER_OUTER_FENCE - 1];
      b[2] = f[UPPER_OUTER_FENCE - 1], b[3] = high;
      break;
    default:  // EXT
      b[0] = low, b[1] = f[LOWER_INNER_FENCE - 1];
      b[2] = f[UPPER_INNER_FENCE - 1], b[3] = high;
      break;
  }
  if (b[0] > b[1]) b[0] = b[1] - 1.0f;
  if (b[3] < b[2]) b[3] = b[2] + 1.0f;
  for (int i = 0; i < n; ++i) {
    const float v = x[i];
    // A value on a fence lies inside it.
    x[i] = (!below_limit(v, b[0], hs) && below_limit(v, b[1], hs)) ||
                   (above_limit(v, b[2], hs) && !above_limit(v, b[3], hs))
               ? 1.0f
               : 0.0f;
  }
  return 0;
}

int between_flag(FunctionCall& call) {
  if (call.top < 3) return incorrect_use_error();
  const int lo_level = call.top - 1;
  if (!is_scalar(lo_level) || !is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  const float lo = level_values(lo_level)[0];
  const float hi = level_values(call.top)[0];
  if (drop_to_data(call, 2) != 0) return 1;
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) x[i] = lo <= x[i] && x[i] <= hi ? 1.0f : 0.0f;
  return 0;
}

// ALL and OTH read the preload level of the last variable operand with its full length; with no
// variable loaded (or after a function that cleared the length) the result is empty.
int whole_variable(FunctionCall& call) {
  const int m = std::clamp(expression_source_length, 0, MCAS);
  const int p = expression_operand_level;
  float* target = level_values(call.top);
  if (m == 0 || p <= call.top || p > STACK_LEVELS) {
    level_length(call.top) = 0;
    return 0;
  }
  const float* source = level_values(p);
  if (call.opcode == ALL) {
    std::copy_n(source, m, target);
    level_length(call.top) = m;
    return 0;
  }
  // OTH: the cases 1..m not among the first n entries of the case list (1..n without a list).
  const int n = std::clamp(level_length(call.top), 0, MCAS);
  std::vector<char> listed(static_cast<std::size_t>(m) + 1, 0);
  const int entries =
      expression_case_count != 0 ? std::min(n, std::clamp(expression_case_count, 0, MCAS)) : n;
  for (int i = 1; i <= entries; ++i) {
    const int c = expression_case_count != 0 ? expression_case_list[static_cast<std::size_t>(i)] : i;
    if (c >= 1 && c <= m) listed[static_cast<std::size_t>(c)] = 1;
  }
  int k = 0;
  for (int j = 1; j <= m; ++j) {
    if (listed[static_cast<std::size_t>(j)] == 0) target[k++] = source[j - 1];
  }
  level_length(call.top) = k;
  return 0;
}

int distribution(FunctionCall& call) {
  int code = DIST_NORMAL;
  int df1 = 0;
  int df2 = 0;
  if (call.opcode == CHI || call.opcode == STUD) {
    if (call.top < 2) return incorrect_use_error();
    if (!is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
    code = call.opcode == CHI ? DIST_CHI_SQUARE : DIST_STUDENT_T;
    df1 = degrees_of_freedom(call.top);
    if (drop_to_data(call, 1) != 0) return 1;
  } else if (call.opcode == FISH) {
    if (call.top < 3) return incorrect_use_error();
    if (!is_scalar(call.top - 1) || !is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
    code = DIST_F;
    df1 = degrees_of_freedom(call.top - 1);
    df2 = degrees_of_freedom(call.top);
    if (drop_to_data(call, 2) != 0) return 1;
  }
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) x[i] = probability_by_code(code, x[i], df1, df2);
  return 0;
}

int inverse_gauss(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) {
    if (!(x[i] > 0.0f && x[i] < 1.0f)) {
      write_message(83, "0.0 <= ginv or => 1.0");
      return 1;
    }
    x[i] = inverse_normal(x[i]);
  }
  return 0;
}

int distance_or_correlation(FunctionCall& call) {
  const int n = level_length(call.a);
  if (n == 1 || level_length(call.b) == 1) return argument_error(VECTOR_EXPECTED);
  if (n != level_length(call.b)) return argument_error(LENGTH_MISMATCH);
  const float* x = work_copy(1, call.a, n);
  const float* y = work_copy(3, call.b, n);
  float result = 0.0f;
  if (call.opcode == DIST) {
    const int w = session_settings.distance_power;
    // Computed whole in double, as the sums: a distance past the float range is Overflow.
    result =
        narrowed_real(minkowski_distance_whole(x, y, n, (w % METRIC_DIGITS) / ROOT_DIGITS, w % ROOT_DIGITS));
  } else {
    result = to_real(product_moment_correlation(x, y, n));
  }
  set_scalar(call.a, result);
  return 0;
}

}  // namespace kav
