// The handlers of the built-in expression functions, reached through the one table by opcode in
// expression_functions.cpp, and the small helpers they share: operand access on the stack levels,
// the fixed texts of the argument-error exit, and the rounding of a double result to a REAL.
#pragma once

#include <cstdint>
#include <string_view>

#include "expressions/expression_machine.h"

namespace kav {

// What a handler works on. One-operand functions: top on entry, the level of the result on
// return. Two-operand functions: left level a (receives the result; IDX lowers it), right level
// b; n is the common length of the elementwise functions 92..101.
struct FunctionCall {
  int opcode = 0;
  int top = 0;
  int a = 0;
  int b = 0;
  int n = 0;
};

using FunctionRoutine = int (*)(FunctionCall&);

// Texts of the argument-error exit.
constexpr std::string_view SCALAR_EXPECTED = "Scalar argument(s) expected.";
constexpr std::string_view VECTOR_EXPECTED = "Vector argument expected.";
constexpr std::string_view LENGTH_MISMATCH = "Vector arguments length mismatch.";
constexpr std::string_view STRING_NOT_EXPECTED = "String argument not expected.";
constexpr std::string_view STRING_EXPECTED = "String argument expected.";
constexpr std::string_view NO_CASES_LEFT = "No cases selected/left.";

inline std::int32_t& level_length(int k) {
  return expression_stack.length[static_cast<std::size_t>(k)];
}
// Value 1 of level k at [0]; positions 1..MCAS follow.
inline float* level_values(int k) {
  return expression_stack.level(k);
}
// The work vector w (1..4), 1-based: [1..MCAS].
inline float* work_vector(int w) {
  return expression_work_vectors.vectors[static_cast<std::size_t>(w)].data();
}
// Level k holds one value.
inline bool is_scalar(int k) {
  return level_length(k) == 1;
}
// Level k := the single value v.
inline void set_scalar(int k, float v) {
  level_values(k)[0] = v;
  level_length(k) = 1;
}

// A double result as a REAL: beyond the REAL range it becomes an infinity of its sign and raises
// the overflow exception that the after-command warning reports.
float to_real(double v);
// The code of a value: v truncated toward zero, in double (so 1.0E30 stays 1.0E30); -0 is 0.
double code_of(float v);
// Lowers the one-operand call's top by extra levels: the "Incorrect use" error when fewer than
// extra + 1 levels are in use, "String argument not expected." when the data level it reaches
// holds a string. 0 when the data level is top.
int drop_to_data(FunctionCall& call, int extra);

// Vector summary statistics, flags, whole-variable and distribution functions.
int statistic_of_one(FunctionCall& call);         // SDV MED MEA MID LHI UHI MIN MAX LAD HAD LIF LOF HIF HOF
int sum_or_squares(FunctionCall& call);           // SUM SSQ
int percentile(FunctionCall& call);               // PER
int sign_flag(FunctionCall& call);                // BOO NOT
int fence_flag(FunctionCall& call);               // ADJ OUT FAR WIA WHI EXT
int between_flag(FunctionCall& call);             // BTW
int whole_variable(FunctionCall& call);           // ALL OTH
int distribution(FunctionCall& call);             // GAU CHI STU FIS
int inverse_gauss(FunctionCall& call);            // GIN
int distance_or_correlation(FunctionCall& call);  // DIS COR

// Elementwise mathematics.
int plain_function(FunctionCall& call);        // SIN COS TAN ABS ATA EXP SNH CSH TNH
int checked_function(FunctionCall& call);      // SQR LN LOG ASI ACO
int truncate_or_round(FunctionCall& call);     // TRU ROU
int folded_power(FunctionCall& call);          // FOL
int elementwise_function(FunctionCall& call);  // AND OR XOR GT LT EQ MOD NEA SIG POW

// Order, sequence, selection, random and group functions.
int sort_family(FunctionCall& call);     // UGR DGR UGI DGI
int rank(FunctionCall& call);            // RNK
int cumulate(FunctionCall& call);        // CUM
int count_of(FunctionCall& call);        // TCN LNG
int positions_true(FunctionCall& call);  // SLI
int lag(FunctionCall& call);             // LAG
int sub_range(FunctionCall& call);       // SUB
int trim(FunctionCall& call);            // TRM
int concatenate(FunctionCall& call);     // CC
int select_values(FunctionCall& call);   // SEL
int drop_value(FunctionCall& call);      // DRP
int index_sequence(FunctionCall& call);  // IDX
int random_values(FunctionCall& call);   // RAN
int draw_sample(FunctionCall& call);     // DRA ROL
int group_flag(FunctionCall& call);      // GRP
int distinct_codes(FunctionCall& call);  // FDG
int make_groups(FunctionCall& call);     // MKG
int code_counts(FunctionCall& call);     // FRQ
int code_members(FunctionCall& call);    // MEM
int code_positions(FunctionCall& call);  // GRM

// Input and lookup functions reached with a number: "String argument expected.".
int string_expected(FunctionCall& call);  // QRY QRL QRA RDV VNU CNU

}  // namespace kav
