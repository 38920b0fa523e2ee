// The evaluator of compiled expressions: the main loop over the code items, the gathering of
// operands through the case list, the two-operand step with its widening rule, the operators and
// the error reports of the frame. Reads expression_code and the preloaded levels of
// expression_stack; writes the run levels, expression_result and the machine's words.
#include "expressions/expression_machine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "expressions/expression_functions.h"
#include "expressions/output_procedures.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "language/parser.h"
#include "records/session_records.h"

namespace kav {

ExpressionCode expression_code;
ExpressionStack expression_stack;
ExpressionWorkVectors expression_work_vectors;
std::array<std::int32_t, MCAS + 1> expression_case_list{};
std::int32_t expression_case_count = 0;
std::int32_t expression_gathered_length = 0;
std::int32_t expression_source_length = 0;
std::int32_t expression_operand_level = 0;
std::int32_t procedure_used_flag = 0;
std::int32_t expression_item = 0;
std::int32_t expression_code_length = 0;
std::array<float, MCAS + 1> expression_result{};
Text<MESSAGE_BUFFER_LENGTH> evaluator_message;

namespace {

constexpr float PERCENT_TOLERANCE = 100.9f;  // a percentage up to this is taken as 100 under CHECK

int stack_overflow() {
  write_message(83, "Stack overflow, expression too complex.");
  return 1;
}

// "Incorrect use" names the last item of the code, not the item being run.
int incorrect_use(int code_length) {
  std::string text = "Incorrect use of operator/function after ";
  if (code_length >= 1) text += expression_code.items[static_cast<std::size_t>(code_length)].token.trimmed();
  write_message(83, trimmed(text));
  return 1;
}

int rounded_value(float value) {
  if (!std::isfinite(value) || std::fabs(value) > 1.0e6f) return -1;
  return static_cast<int>(std::lround(value));
}

// Pushes the operand preloaded at level p onto level top: a string whole, numbers gathered
// through the case list. With a list in force only the entries that lie within the operand are
// taken (the list ascends), so a shorter operand is never read past its end.
int push_operand(int top, int p) {
  ExpressionStack& st = expression_stack;
  if (p <= top || p > STACK_LEVELS) return 1;
  const int length = st.length[static_cast<std::size_t>(p)];
  const float* source = st.level(p);
  float* target = st.level(top);
  if (length < 0) {
    int n = std::min(-length, MCAS);
    std::copy_n(source, n, target);
    st.length[static_cast<std::size_t>(top)] = -n;
    return 0;
  }
  const int whole = std::min(length, MCAS);
  expression_operand_level = p;
  expression_source_length = whole;
  int m = whole;
  if (expression_case_count != 0) {
    const int count = std::clamp(expression_case_count, 0, MCAS);
    m = 0;
    for (int i = 1; i <= count; ++i) {
      int c = expression_case_list[static_cast<std::size_t>(i)];
      if (c < 1 || c > whole) break;
      target[i - 1] = source[c - 1];
      m = i;
    }
  } else {
    std::copy_n(source, whole, target);
  }
  st.length[static_cast<std::size_t>(top)] = m;
  expression_gathered_length = m;
  return 0;
}

// a raised to b: a real power for a >= 0; for a < 0 only an integer exponent (within the atom,
// 0.001),
// taken by repeated squaring. refused is set for a negative base with another exponent.
float power_of(float a, float b, bool& refused) {
  refused = false;
  double x = a;
  double y = b;
  if (a >= 0.0f || std::isnan(a) || std::isnan(b) || std::isinf(b)) return static_cast<float>(std::pow(x, y));
  double t = std::trunc(y);
  if (std::fabs(y - t) >= numeric_constants.atom) {
    refused = true;
    return 0.0f;
  }
  double base = t < 0.0 ? 1.0 / x : x;
  double e = std::fabs(t);
  double r = 1.0;
  while (e > 0.0) {
    if (std::fmod(e, 2.0) == 1.0) r *= base;
    base *= base;
    e = std::floor(e / 2.0);
  }
  return static_cast<float>(r);
}

// "/" and "%": a x (1 / b); zero divisors of a vector get REPVAL and one warning line. A value
// replaced so stays REPVAL: the percentage and its CHECK pass it by.
int divide(bool percent, float* a, const float* b, int n) {
  const float repval = session_settings.replacement_value;
  const bool check = percent && keyword_given("CHECK", 4) == 1;
  int replaced = 0;
  for (int i = 0; i < n; ++i) {
    if (b[i] == 0.0f) {
      if (n == 1) {
        write_message(83, "Zero divide");
        return 1;
      }
      a[i] = repval;
      ++replaced;
      continue;
    }
    float r = a[i] * (1.0f / b[i]);
    if (percent) {
      r = r * 100.0f;
      if (check) {
        if (r < 0.0f || r > PERCENT_TOLERANCE) {
          write_message(83, "%: < 0 or > 100");
          return 1;
        }
        if (r > 100.0f) r = 100.0f;
      }
    }
    a[i] = r;
  }
  if (replaced == 0) return 0;
  if (put_int(-6, 1, replaced, 1, ">>> ") != 0 || put_real(-6, 8, repval, 1, " values replaced by") != 0)
    return 1;
  return put_text(6, " to avoid zero divison");
}

// The two-operand step of operators and of the functions 92..113.
int two_operand_step(int k, int& top, int code_length) {
  ExpressionStack& st = expression_stack;
  if (top < 2) return incorrect_use(code_length);
  const int b = top;
  const int a = top - 1;
  top = a;
  std::int32_t& la = st.length[static_cast<std::size_t>(a)];
  std::int32_t& lb = st.length[static_cast<std::size_t>(b)];
  if (la < 0 || lb < 0) return argument_error("String argument not expected.");
  if (k > LAST_ELEMENTWISE && k <= LAST_TWO_OPERAND) return eval_whole_operand_function(k, top, b);
  // A scalar against a vector takes the vector's length (an empty vector included).
  if (la == 1 && lb != 1) {
    if (lb > 1) std::fill(st.level(a) + 1, st.level(a) + lb, st.at(a, 1));
    la = lb;
  } else if (lb == 1 && la != 1) {
    if (la > 1) std::fill(st.level(b) + 1, st.level(b) + la, st.at(b, 1));
    lb = la;
  } else if (la != lb) {
    return argument_error("Vector arguments length mismatch.");
  }
  const int n = la;
  if (k >= OP_PLUS && k <= OP_OR) return apply_operator(k, a, b, n);
  if (k >= FIRST_ELEMENTWISE && k <= LAST_ELEMENTWISE) return eval_elementwise_function(k, a, b, n);
  return 1;
}

}  // namespace

int incorrect_use_error() {
  return incorrect_use(expression_code_length);
}

int argument_error(std::string_view text) {
  int i = std::clamp(expression_item, 1, MAX_CODE_ITEMS);
  std::string line = "<83> ";
  line += expression_code.items[static_cast<std::size_t>(i)].token.view();
  line += ": ";
  line += trimmed(text);
  if (put_text(-8, line) == 0) finish_message(83);
  return 1;
}

void copy_stack_vector(float* destination, int level, int n) {
  if (n < 1 || level < 1 || level > STACK_LEVELS) return;
  std::copy_n(expression_stack.level(level), std::min(n, MCAS), destination + 1);
}

int apply_operator(int op, int left, int right, int n) {
  float* a = expression_stack.level(left);
  const float* b = expression_stack.level(right);
  n = std::clamp(n, 0, MCAS);
  switch (op) {
    case OP_PLUS:
      for (int i = 0; i < n; ++i) a[i] = a[i] + b[i];
      return 0;
    case OP_MINUS:
      for (int i = 0; i < n; ++i) a[i] = a[i] - b[i];
      return 0;
    case OP_TIMES:
      for (int i = 0; i < n; ++i) a[i] = a[i] * b[i];
      return 0;
    case OP_DIVIDE:
    case OP_PERCENT:
      return divide(op == OP_PERCENT, a, b, n);
    case OP_POWER:
      for (int i = 0; i < n; ++i) {
        bool refused = false;
        a[i] = power_of(a[i], b[i], refused);
        if (refused) {
          write_message(83, "neg. arg. for non-integer exponent");
          return 1;
        }
      }
      return 0;
    case OP_EQUAL:
      for (int i = 0; i < n; ++i) a[i] = a[i] - b[i] == 0.0f ? 1.0f : 0.0f;
      return 0;
    case OP_LESS:
      for (int i = 0; i < n; ++i) a[i] = a[i] - b[i] < 0.0f ? 1.0f : 0.0f;
      return 0;
    case OP_GREATER:
      for (int i = 0; i < n; ++i) a[i] = a[i] - b[i] > 0.0f ? 1.0f : 0.0f;
      return 0;
    case OP_AND:
      for (int i = 0; i < n; ++i) a[i] = a[i] > 0.0f && b[i] > 0.0f ? 1.0f : 0.0f;
      return 0;
    case OP_OR:
      for (int i = 0; i < n; ++i) a[i] = a[i] > 0.0f || b[i] > 0.0f ? 1.0f : 0.0f;
      return 0;
    default:
      // Parentheses, blank, comma and "]" never reach the evaluator as operators.
      return 1;
  }
}

int evaluate_expression(int code_length, int boundary, int& result_length) {
  ExpressionStack& st = expression_stack;
  code_length = std::clamp(code_length, 0, MAX_CODE_ITEMS);
  expression_code_length = code_length;
  boundary = std::clamp(boundary, 1, STACK_LEVELS + 1);
  int top = 0;
  for (int i = 1; i <= code_length; ++i) {
    expression_item = i;
    const CodeItem& item = expression_code.items[static_cast<std::size_t>(i)];
    if (item.kind <= ITEM_CONSTANT) {
      if (top + 1 >= boundary) return stack_overflow();
      ++top;
      if (item.kind == ITEM_CONSTANT) {
        st.length[static_cast<std::size_t>(top)] = 1;
        st.at(top, 1) = item.value;
      } else if (push_operand(top, rounded_value(item.value)) != 0) {
        return 1;
      }
      continue;
    }
    const int k = rounded_value(item.value);
    if (top == 0) return incorrect_use(code_length);
    if (k >= FIRST_PROCEDURE) {
      // Its arguments are the whole stack: one value for each argument written, no more.
      if (item.arguments != 0 && top != item.arguments) return incorrect_use(code_length);
      procedure_used_flag = 1;
      int status = k == LST_PROCEDURE   ? eval_lst_procedure(top)
                   : k == PLT_PROCEDURE ? eval_plt_procedure(top)
                                        : eval_output_procedure(k - (FIRST_PROCEDURE - 1), top);
      if (status != 0) return 1;
      top = std::clamp(top, 0, boundary - 1);
      continue;
    }
    if (st.length[static_cast<std::size_t>(top)] < 0) {
      if (eval_query_function(k, top) != 0) return 1;
      top = std::clamp(top, 0, boundary - 1);
      continue;
    }
    if (k >= FIRST_FUNCTION && k <= LAST_ONE_OPERAND) {
      if (eval_function(k, top) != 0) return 1;
      top = std::clamp(top, 1, boundary - 1);
      continue;
    }
    if (two_operand_step(k, top, code_length) != 0) return 1;
    top = std::clamp(top, 1, boundary - 1);
  }
  if (procedure_used_flag != 0) return 0;
  if (top != 1) return incorrect_use(code_length);
  const int n = std::clamp(st.length[1], -MCAS, MCAS);
  std::copy_n(st.level(1), std::abs(n), expression_result.begin() + 1);
  result_length = n;
  expression_gathered_length = n;
  return 0;
}

}  // namespace kav
