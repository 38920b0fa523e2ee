// Elementwise mathematical expression functions: the plain ones (SIN COS TAN ABS ATAN EXP SNH CSH
// TNH), those that refuse arguments outside their domain (SQRT LN LOG ASIN ACOS), truncation and
// rounding (TRUN ROUN), the folded re-expression FOLD, and the two-operand functions 92..101
// (AND OR XOR GT LT EQ MOD NEAR SIGN POWER). Values are computed in double and stored as REALs;
// a result beyond the REAL range is stored as infinite (the after-command warning reports it).
// Reads the session fuzz and the command's FUZZ= option (NEAR).
#include <cmath>
#include <string_view>

#include "expressions/function_handlers.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "records/session_records.h"

namespace kav {
namespace {

enum MathCode : int {
  SIN = 21,
  COS = 22,
  TAN = 23,
  ROUN = 24,
  ABS = 25,
  LOG = 30,
  LN = 31,
  SQRT = 32,
  ATAN = 48,
  ASIN = 65,
  ACOS = 66,
  SNH = 67,
  CSH = 68,
  TNH = 69,
  AND = 92,
  OR = 93,
  XOR = 94,
  GT = 95,
  LT = 96,
  EQ = 97,
  MOD = 98,
  NEAR = 99,
  SIGN = 100,
};

constexpr double WHOLE_REAL = 16777216.0;     // 2^24: a REAL this large has no fraction
constexpr float WHOLE_QUOTIENT = 8388608.0f;  // 2^23: MOD takes such a quotient as whole
constexpr float PERCENT_RANGE = 100.0f;       // FOLD's range when none is given
constexpr float POWER_LIMIT = 1000.0f;        // largest power of FOLD

double plain_value(int opcode, double x) {
  switch (opcode) {
    case SIN:
      return std::sin(x);
    case COS:
      return std::cos(x);
    case TAN:
      return std::tan(x);
    case ABS:
      return std::fabs(x);
    case ATAN:
      return std::atan2(x, 1.0);
    case SNH:
      return std::sinh(x);
    case CSH:
      return std::cosh(x);
    case TNH:
      return std::tanh(x);
    default:  // EXP
      return std::exp(x);
  }
}

// Truncation toward zero of a value held in double: whole already from 2^24 on, +0 below 1.
double truncated(double v) {
  if (std::fabs(v) >= WHOLE_REAL) return v;
  if (std::fabs(v) < 1.0) return 0.0;
  return std::trunc(v);
}

bool positive(float v) {
  return v > 0.0f;
}

}  // namespace

int plain_function(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) x[i] = to_real(plain_value(call.opcode, x[i]));
  return 0;
}

int checked_function(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) {
    const double v = x[i];
    switch (call.opcode) {
      case SQRT:
        if (v < 0.0) {
          write_message(83, "SQRT of number <0");
          return 1;
        }
        x[i] = static_cast<float>(std::sqrt(v));
        break;
      case LN:
      case LOG:
        if (!(v > 0.0)) {
          write_message(83, call.opcode == LN ? "LN of number <= 0" : "Log of number <= 0");
          return 1;
        }
        x[i] = static_cast<float>(call.opcode == LN ? std::log(v) : std::log10(v));
        break;
      default: {  // ASIN ACOS
        if (v < -1.0 || v > 1.0) {
          write_message(83, "ASIN/ACOS arg not in -1 - +1");
          return 1;
        }
        const double r = std::sqrt((1.0 + v) * (1.0 - v));
        x[i] = static_cast<float>(call.opcode == ASIN ? std::atan2(v, r) : std::atan2(r, v));
        break;
      }
    }
  }
  return 0;
}

// TRUN; ROUN adds 0.5 to a value with its sign bit clear and subtracts it otherwise, in double,
// and truncates the exact sum (so 0.49999997 rounds to 0).
int truncate_or_round(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) {
    double v = x[i];
    if (call.opcode == ROUN) {
      if (std::fabs(v) >= WHOLE_REAL) continue;
      v += std::signbit(x[i]) ? -0.5 : 0.5;
    }
    x[i] = static_cast<float>(truncated(v));
  }
  return 0;
}

int folded_power(FunctionCall& call) {
  if (call.top < 3) return incorrect_use_error();
  const int power_level = call.top - 1;
  if (!is_scalar(power_level) || !is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  float p = level_values(power_level)[0];
  const float range = level_values(call.top)[0];
  if (drop_to_data(call, 2) != 0) return 1;
  const float c = range > 0.0f ? range : PERCENT_RANGE;
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  const bool logarithm = p == 0.0f;
  if (!logarithm && check_real_range(p, p, 0.0f, POWER_LIMIT, "pwr ") != 0) return 1;
  for (int i = 0; i < n; ++i) {
    const float v = x[i];
    const bool refused = logarithm ? !(v > 0.0f) || !(v < c) : v < 0.0f || !(v < c);
    if (refused) {
      write_message(83, "FOLD arg: <=0 or <=C");
      return 1;
    }
    if (logarithm) {
      x[i] = static_cast<float>(std::log(static_cast<double>(v) / (static_cast<double>(c) - v)));
    } else {
      const double e = p;
      x[i] = to_real(std::pow(static_cast<double>(v), e) - std::pow(static_cast<double>(c - v), e));
    }
  }
  return 0;
}

int elementwise_function(FunctionCall& call) {
  if (call.opcode == LAST_ELEMENTWISE) return apply_operator(OP_POWER, call.a, call.b, call.n);
  float* a = level_values(call.a);
  const float* b = level_values(call.b);
  const int n = call.n;
  float fuzz = session_settings.fuzz;
  if (call.opcode == NEAR && named_value_given(letter_slot('F')) != 0) fuzz = named_value(letter_slot('F'));
  for (int i = 0; i < n; ++i) {
    const float x = a[i];
    const float y = b[i];
    switch (call.opcode) {
      case AND:
        a[i] = positive(x) && positive(y) ? 1.0f : 0.0f;
        break;
      case OR:
        a[i] = positive(x) || positive(y) ? 1.0f : 0.0f;
        break;
      case XOR:
        a[i] = positive(x) != positive(y) ? 1.0f : 0.0f;
        break;
      case GT:
        a[i] = x - y > 0.0f ? 1.0f : 0.0f;
        break;
      case LT:
        a[i] = x - y < 0.0f ? 1.0f : 0.0f;
        break;
      case EQ:
        a[i] = x - y == 0.0f ? 1.0f : 0.0f;
        break;
      case MOD: {
        if (y == 0.0f) {
          write_message(83, "MOD of 0");
          return 1;
        }
        const float q = (1.0f / y) * x;
        float t = q;
        if (std::fabs(q) < 1.0f) {
          t = 0.0f;
        } else if (std::fabs(q) < WHOLE_QUOTIENT) {
          t = std::trunc(q);
        }
        a[i] = x - t * y;
        // A quotient past the single range's whole numbers leaves a - t b without meaning: the
        // remainder is then the exact one, with the sign of a and less than b in magnitude.
        if ((a[i] != 0.0f && std::signbit(a[i]) != std::signbit(x)) || !(std::fabs(a[i]) < std::fabs(y)))
          a[i] = static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
        break;
      }
      case NEAR:
        a[i] = y - fuzz < x && x < y + fuzz ? 1.0f : 0.0f;
        break;
      default:  // SIGN
        a[i] = std::signbit(x) == std::signbit(y) ? x : -x;
        break;
    }
  }
  return 0;
}

}  // namespace kav
