// Expression functions on the order and the shape of vectors: sorting and ranks (UGRD DGRD UGI
// DGI RNK), running sums (CUM), counts (TCN LNG), positions of true values (SLI), shifts (LAG),
// sub-ranges (SUB), trimming (TRM), and the builders CC, SEL, DRP and IDX. Sorts come from the
// kernel. The functions whose result no longer matches the operand case by case clear
// expression_source_length, so a stored result claims only the cases it wrote. Reads the
// replacement value of session_settings (LAG).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "expressions/function_handlers.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/statistics.h"
#include "records/session_records.h"

namespace kav {
namespace {

enum VectorCode : int {
  TCN = 46,
  UGRD = 82,
  DGRD = 83,
  UGI = 86,
  DGI = 87,
};

constexpr float TRIM_FACTOR = 0.01f;  // the percentage times this REAL is the fraction trimmed
constexpr float TRIM_HIGH = 49.9f;

// The index vector of the sorting functions, 1-based.
std::array<std::int32_t, MCAS + 1> sort_positions{};

}  // namespace

int sort_family(FunctionCall& call) {
  const int n = level_length(call.top);
  if (n == 1) return argument_error(VECTOR_EXPECTED);
  float* x = level_values(call.top);
  float* keys = work_vector(1);
  copy_stack_vector(keys, call.top, n);
  const bool descending = call.opcode == DGRD || call.opcode == DGI;
  sort_index(0, n, n, keys + 1, descending ? 1 : 0, sort_positions.data() + 1);
  const bool positions = call.opcode == UGI || call.opcode == DGI;
  for (int i = 1; i <= n; ++i) {
    const std::int32_t j = sort_positions[static_cast<std::size_t>(i)];
    x[i - 1] = positions ? static_cast<float>(j) : keys[j];
  }
  return 0;
}

int rank(FunctionCall& call) {
  const int n = level_length(call.top);
  float* x = level_values(call.top);
  float* keys = work_vector(1);
  copy_stack_vector(keys, call.top, n);
  sort_index(0, n, n, keys + 1, 0, sort_positions.data() + 1);
  for (int i = 1; i <= n; ++i) x[sort_positions[static_cast<std::size_t>(i)] - 1] = static_cast<float>(i);
  return 0;
}

int cumulate(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    sum += x[i];
    x[i] = to_real(sum);
  }
  return 0;
}

int count_of(FunctionCall& call) {
  const int n = level_length(call.top);
  if (call.opcode != TCN) {
    set_scalar(call.top, static_cast<float>(n));
    return 0;
  }
  const float* x = level_values(call.top);
  set_scalar(call.top,
             static_cast<float>(std::count_if(x, x + std::max(n, 0), [](float v) { return v > 0.0f; })));
  return 0;
}

int positions_true(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (x[i] > 0.0f) x[k++] = static_cast<float>(i + 1);
  }
  if (k == 0) return argument_error(NO_CASES_LEFT);
  level_length(call.top) = k;
  expression_source_length = 0;
  return 0;
}

int lag(FunctionCall& call) {
  if (!is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  const float shift = level_values(call.top)[0];
  if (drop_to_data(call, 1) != 0) return 1;
  const int n = level_length(call.top);
  if (n <= 1) return argument_error(VECTOR_EXPECTED);
  int k = 0;
  if (check_int_range(k, shift, -n, n, "LAG 2nd arg") != 0) return 1;
  float* x = level_values(call.top);
  const float repval = session_settings.replacement_value;
  if (k >= 0) {
    for (int i = n; i > k; --i) x[i - 1] = x[i - 1 - k];
    std::fill(x, x + k, repval);
  } else {
    const int m = -k;
    for (int i = 1; i <= n - m; ++i) x[i - 1] = x[i - 1 + m];
    std::fill(x + (n - m), x + n, repval);
  }
  return 0;
}

int sub_range(FunctionCall& call) {
  if (call.top < 3) return incorrect_use_error();
  const int start_level = call.top - 1;
  if (!is_scalar(start_level) || !is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  const double a = code_of(level_values(start_level)[0]);
  const double b = code_of(level_values(call.top)[0]);
  if (drop_to_data(call, 2) != 0) return 1;
  const int n = level_length(call.top);
  // Compared in double: NaN and huge positions fail here and are never converted.
  if (!(b >= 1.0 && b <= n)) {
    write_message(83, "SUB: end outside range");
    return 1;
  }
  if (!(a >= 1.0 && a <= n)) {
    write_message(83, "SUB: start outside range");
    return 1;
  }
  const int first = static_cast<int>(a);
  const int last = static_cast<int>(b);
  float* x = level_values(call.top);
  float* w = work_vector(1);
  const int step = last >= first ? 1 : -1;
  int k = 0;
  for (int i = first;; i += step) {
    w[++k] = x[i - 1];
    if (i == last) break;
  }
  std::copy_n(w + 1, k, x);
  level_length(call.top) = k;
  expression_source_length = 0;
  return 0;
}

int trim(FunctionCall& call) {
  if (!is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  float p = 0.0f;
  if (check_real_range(p, level_values(call.top)[0], 0.0f, TRIM_HIGH, "trim=%cases") != 0) return 1;
  const float q = p * TRIM_FACTOR;
  if (drop_to_data(call, 1) != 0) return 1;
  const int n = level_length(call.top);
  float* x = level_values(call.top);
  sort_values(x, n);
  const int k = static_cast<int>(static_cast<double>(n) * static_cast<double>(q));
  const int kept = n - 2 * k;
  if (kept <= 0) return argument_error(NO_CASES_LEFT);
  std::copy(x + k, x + k + kept, x);
  level_length(call.top) = kept;
  expression_source_length = 0;
  return 0;
}

int concatenate(FunctionCall& call) {
  const int la = level_length(call.a);
  const int lb = level_length(call.b);
  if (la + lb > MCAS) {
    write_message(83, "CC: result exceeds MCAS.");
    return 1;
  }
  float* w = work_vector(1);
  copy_stack_vector(w, call.a, la);
  copy_stack_vector(w + la, call.b, lb);
  std::copy_n(w + 1, la + lb, level_values(call.a));
  level_length(call.a) = la + lb;
  expression_source_length = 0;
  return 0;
}

// A scalar condition holds for every value; a condition of another length is refused.
int select_values(FunctionCall& call) {
  const int n = level_length(call.a);
  if (n == 1) return argument_error(VECTOR_EXPECTED);
  expression_source_length = 0;
  const int lc = level_length(call.b);
  if (lc != 1 && lc != n) return argument_error(LENGTH_MISMATCH);
  float* x = level_values(call.a);
  const float* c = level_values(call.b);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (c[lc == 1 ? 0 : i] > 0.0f) x[k++] = x[i];
  }
  if (k == 0) return argument_error(NO_CASES_LEFT);
  level_length(call.a) = k;
  return 0;
}

int drop_value(FunctionCall& call) {
  const int n = level_length(call.a);
  if (n == 1) return argument_error(VECTOR_EXPECTED);
  if (!is_scalar(call.b)) return argument_error(SCALAR_EXPECTED);
  const double k = code_of(level_values(call.b)[0]);
  if (!(k >= 1.0 && k <= n)) {
    write_message(83, "DRP cas# out of range");
    return 1;
  }
  float* x = level_values(call.a);
  std::copy(x + static_cast<int>(k), x + n, x + static_cast<int>(k) - 1);
  level_length(call.a) = n - 1;
  expression_source_length = 0;
  return 0;
}

// IDX(s, e, st) with s one level below a: s, s + step, ... while not past e, the running value in
// double; more than MCAS values within e are refused.
int index_sequence(FunctionCall& call) {
  if (call.a < 2) return incorrect_use_error();
  const int s_level = call.a - 1;
  if (level_length(s_level) < 0) return argument_error(STRING_NOT_EXPECTED);
  if (!is_scalar(s_level) || !is_scalar(call.a) || !is_scalar(call.b)) return argument_error(SCALAR_EXPECTED);
  const double start = level_values(s_level)[0];
  const double end = level_values(call.a)[0];
  const bool descending = end < start;
  const double step = descending ? -std::fabs(static_cast<double>(level_values(call.b)[0]))
                                 : std::fabs(static_cast<double>(level_values(call.b)[0]));
  float* x = level_values(s_level);
  double v = start;
  int k = 0;
  for (;;) {
    x[k++] = to_real(v);
    v += step;
    const bool within = descending ? v >= end : v <= end;
    if (!within) break;
    if (k == MCAS) {
      write_message(83, "IDX generates more than MCAS cases.");
      return 1;
    }
  }
  level_length(s_level) = k;
  call.a = s_level;
  expression_source_length = 0;
  return 0;
}

}  // namespace kav
