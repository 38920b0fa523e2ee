// The one table from function opcode (21..113) to its handler, the three entries through which
// the evaluator reaches it, and the helpers the handlers share. The handlers live by topic in
// functions_statistics.cpp, functions_mathematics.cpp and functions_vectors.cpp; the string
// path in query_functions.cpp.
#include "expressions/expression_functions.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <limits>

#include "expressions/function_handlers.h"

namespace kav {
namespace {

// Dispatches a function opcode to its handler through a table indexed by the opcode. The evaluator
// calls one of three entries, which packs the levels it was given into a FunctionCall, runs the
// handler through run_handler and, where the handler may move the result to a lower level, copies
// that level back. The operands themselves stay in expression_stack, so just level numbers and a
// length travel in the call. The remaining helpers do the conversions and level checks that
// handlers need.
struct FunctionEntry {
  int opcode;
  FunctionRoutine routine;
};

// The place of a row selects the handler; its opcode number serves the order check below and the
// reader. A new function therefore needs its row at the position of its opcode, and both limits
// must agree with the table.
constexpr std::array<FunctionEntry, LAST_TWO_OPERAND - FIRST_FUNCTION + 1> function_handlers{{
    {21, plain_function},
    {22, plain_function},
    {23, plain_function},
    {24, truncate_or_round},
    {25, plain_function},
    {26, truncate_or_round},
    {27, statistic_of_one},
    {28, statistic_of_one},
    {29, statistic_of_one},
    {30, checked_function},
    {31, checked_function},
    {32, checked_function},
    {33, statistic_of_one},
    {34, sign_flag},
    {35, sign_flag},
    {36, percentile},
    {37, random_values},
    {38, sum_or_squares},
    {39, fence_flag},
    {40, fence_flag},
    {41, fence_flag},
    {42, statistic_of_one},
    {43, statistic_of_one},
    {44, statistic_of_one},
    {45, statistic_of_one},
    {46, count_of},
    {47, group_flag},
    {48, plain_function},
    {49, rank},
    {50, folded_power},
    {51, cumulate},
    {52, distribution},
    {53, distribution},
    {54, distribution},
    {55, distribution},
    {56, inverse_gauss},
    {57, fence_flag},
    {58, statistic_of_one},
    {59, statistic_of_one},
    {60, lag},
    {61, string_expected},
    {62, string_expected},
    {63, string_expected},
    {64, string_expected},
    {65, checked_function},
    {66, checked_function},
    {67, plain_function},
    {68, plain_function},
    {69, plain_function},
    {70, plain_function},
    {71, sum_or_squares},
    {72, statistic_of_one},
    {73, statistic_of_one},
    {74, statistic_of_one},
    {75, statistic_of_one},
    {76, fence_flag},
    {77, fence_flag},
    {78, between_flag},
    {79, sub_range},
    {80, whole_variable},
    {81, whole_variable},
    {82, sort_family},
    {83, sort_family},
    {84, trim},
    {85, positions_true},
    {86, sort_family},
    {87, sort_family},
    {88, string_expected},
    {89, string_expected},
    {90, distinct_codes},
    {91, count_of},
    {92, elementwise_function},
    {93, elementwise_function},
    {94, elementwise_function},
    {95, elementwise_function},
    {96, elementwise_function},
    {97, elementwise_function},
    {98, elementwise_function},
    {99, elementwise_function},
    {100, elementwise_function},
    {101, elementwise_function},
    {102, distance_or_correlation},
    {103, distance_or_correlation},
    {104, draw_sample},
    {105, drop_value},
    {106, index_sequence},
    {107, draw_sample},
    {108, concatenate},
    {109, select_values},
    {110, make_groups},
    {111, code_counts},
    {112, code_members},
    {113, code_positions},
}};

// Evaluated while compiling. A forgotten row is caught as well: the rows after it move up and the
// last one is filled with opcode 0, which does not match.
constexpr bool table_in_opcode_order() {
  for (std::size_t i = 0; i < function_handlers.size(); ++i) {
    if (function_handlers[i].opcode != FIRST_FUNCTION + static_cast<int>(i)) return false;
  }
  return true;
}
static_assert(table_in_opcode_order(), "one row per opcode 21..113, in order");

int run_handler(FunctionCall& call) {
  // Keeps the index inside the table. Opcodes outside the range, such as those of the output
  // procedures, give status 1 without a message.
  if (call.opcode < FIRST_FUNCTION || call.opcode > LAST_TWO_OPERAND) return 1;
  // Opcode 28 takes row 7.
  return function_handlers[static_cast<std::size_t>(call.opcode - FIRST_FUNCTION)].routine(call);
}

}  // namespace

float to_real(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  // Converting a finite double beyond the float range is undefined in C++, so 1e39 is turned into
  // infinity by hand. NaN and infinities skip this branch and convert normally.
  if (std::isfinite(v) && std::fabs(v) > largest) {
    // Raises the flag that an overflowing float operation would set, so a check of the
    // floating-point status still notices it.
    std::feraiseexcept(FE_OVERFLOW);
    return v > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(v);
}

double code_of(float v) {
  // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. Adding 0.0 turns the -0.0 that comes from
  // -0.4 into plain 0.
  return std::trunc(static_cast<double>(v)) + 0.0;
}

int drop_to_data(FunctionCall& call, int extra) {
  // extra is the number of parameter levels above the data, and at least one level must remain
  // beneath them: with top 3 and extra 2 the data is at level 1, with top 2 the call is refused.
  if (call.top <= extra) return incorrect_use_error();
  // Just the index moves. The parameters keep their values in the levels above, where the handler
  // can still read them.
  call.top -= extra;
  if (level_length(call.top) < 0) return argument_error(STRING_NOT_EXPECTED);
  return 0;
}

int string_expected(FunctionCall&) {
  // The evaluator sends string operands to eval_query_function, so an opcode that arrives here has
  // a numeric operand on top.
  return argument_error(STRING_EXPECTED);
}

int eval_function(int opcode, int& top) {
  FunctionCall call;
  call.opcode = opcode;
  call.top = top;
  int status = run_handler(call);
  // Copied back on failure too; the evaluator then stops without using it.
  top = call.top;
  return status;
}

int eval_whole_operand_function(int opcode, int& a, int b) {
  FunctionCall call;
  call.opcode = opcode;
  call.a = a;
  call.b = b;
  int status = run_handler(call);
  // a is the evaluator's own stack top, so the level written here is where the next item finds the
  // result.
  a = call.a;
  return status;
}

// a is passed by value because the result stays at that level. The two-operand step has already
// widened a scalar to the other operand's length, so with a vector of 5 and a single number n is 5
// and both levels hold 5 values.
int eval_elementwise_function(int opcode, int a, int b, int n) {
  FunctionCall call;
  call.opcode = opcode;
  call.a = a;
  call.b = b;
  call.n = n;
  return run_handler(call);
}

}  // namespace kav
