// The expression machine: the postfix code that the compiler emits, the operand stack with the
// operands the compiler preloads, the case list over which numeric operands are gathered, the
// result vector and the evaluator that runs the code over whole vectors (constants, operands, the
// operators + - * / % ^ = < > & |, the two-operand step that widens a scalar against a vector,
// and the hand-over to the function handlers and the output procedures). Nothing here has
// meaning between two statements; the statement processor sets the case list and the words.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr int MAX_CODE_ITEMS = 80;  // items of one compiled expression
constexpr int STACK_LEVELS = 100;   // levels of the operand stack
constexpr int MESSAGE_BUFFER_LENGTH = 130;

// Item kinds of the code.
constexpr std::int32_t ITEM_CONSTANT = 0;
constexpr std::int32_t ITEM_OPERAND = -2;  // any negative kind is an operand
constexpr std::int32_t ITEM_OPERATION = 1;

// Opcodes: the operators are numbered by their character's place in OPERATOR_CHARACTERS.
constexpr std::string_view OPERATOR_CHARACTERS = "+-*/%^() ,]=<>&|";
constexpr int OP_PLUS = 1;
constexpr int OP_MINUS = 2;
constexpr int OP_TIMES = 3;
constexpr int OP_DIVIDE = 4;
constexpr int OP_PERCENT = 5;
constexpr int OP_POWER = 6;
constexpr int OP_OPEN = 7;
constexpr int OP_CLOSE = 8;
constexpr int OP_BLANK = 9;
constexpr int OP_COMMA = 10;
constexpr int OP_BRACKET = 11;
constexpr int OP_EQUAL = 12;
constexpr int OP_LESS = 13;
constexpr int OP_GREATER = 14;
constexpr int OP_AND = 15;
constexpr int OP_OR = 16;
constexpr int FIRST_FUNCTION = 21;  // 21..91 take one operand
constexpr int LAST_ONE_OPERAND = 91;
constexpr int FIRST_ELEMENTWISE = 92;  // 92..101 combine two operands position by position
constexpr int LAST_ELEMENTWISE = 101;
constexpr int LAST_TWO_OPERAND = 113;  // 102..113 take their operands' lengths themselves
constexpr int FIRST_PROCEDURE = 114;   // 114..131 the output procedures of OUT
constexpr int LAST_PROCEDURE = 131;
constexpr int LST_PROCEDURE = 126;
constexpr int PLT_PROCEDURE = 127;

struct CodeItem {
  float value = 0.0f;          // constant: its value; operand: its preload level; else the opcode
  std::int32_t kind = 0;       // 0 constant, negative operand, positive operation
  Text<3> token;               // text of messages: the operator or the function's three letters
  std::int32_t arguments = 0;  // an output procedure: the arguments written between its parentheses
};

struct ExpressionCode {
  std::array<CodeItem, MAX_CODE_ITEMS + 1> items{};  // [1..80] in the order emitted
};

struct ExpressionStack {
  // Level k (1..100), position i (1..3000) at (k - 1) x MCAS + i - 1.
  std::array<float, static_cast<std::size_t>(STACK_LEVELS) * MCAS> values{};
  // [1..100] 1 a scalar, n >= 0 a vector of n values, -n a string of n character codes.
  std::array<std::int32_t, STACK_LEVELS + 1> length{};

  float& at(int level, int i) { return values[static_cast<std::size_t>(level - 1) * MCAS + (i - 1)]; }
  // Position 1 of level k; positions 1..MCAS follow it.
  float* level(int k) { return &values[static_cast<std::size_t>(k - 1) * MCAS]; }
};

struct ExpressionWorkVectors {
  std::array<std::array<float, MCAS + 1>, 5> vectors{};  // [1..4], positions [1..3000]
};

extern ExpressionCode expression_code;
extern ExpressionStack expression_stack;
extern ExpressionWorkVectors expression_work_vectors;

// [1..3000] the cases over which numeric operands are gathered (ascending); 1, 2, ... when no list
// is in force.
extern std::array<std::int32_t, MCAS + 1> expression_case_list;
extern std::int32_t expression_case_count;  // entries of the list in force; 0 = no list
extern std::int32_t
    expression_gathered_length;                // length of the last gathered operand; at the end the result's
extern std::int32_t expression_source_length;  // full length of the last numeric operand pushed
extern std::int32_t expression_operand_level;  // preload level of the last numeric operand pushed
extern std::int32_t procedure_used_flag;       // 1 once an output procedure ran
extern std::int32_t expression_item;           // number of the code item being run
extern std::int32_t expression_code_length;    // items of the code being run
extern std::array<float, MCAS + 1> expression_result;  // [1..n] the result of the last evaluation
extern Text<MESSAGE_BUFFER_LENGTH> evaluator_message;  // argument-error text a handler leaves

// Runs items 1..code_length of expression_code; the run stack may use levels 1..boundary - 1.
// Status 0: expression_result holds result_length values (1 a scalar, negative a string) unless
// an output procedure ran (result_length then unchanged). Status 1: stopped, message written.
int evaluate_expression(int code_length, int boundary, int& result_length);

// destination[1..n] := positions 1..n of a level (nothing for n below 1).
void copy_stack_vector(float* destination, int level, int n);

// The argument-error exit: "<83> " + the current item's token + ": " + text, as message 83.
// Returns 1, the status with which the evaluation stops.
int argument_error(std::string_view text);

// "<83> Incorrect use of operator/function after " + the token of the code's last item, for an
// operation that finds too few levels. Returns 1.
int incorrect_use_error();

// Operator op (1..16) on levels left and right, positions 1..n, into left. The division and the
// percentage replace zero divisors of vectors by REPVAL (one warning line); a scalar zero divisor,
// a refused percentage or power stops with message 83. Status 0 or 1.
int apply_operator(int op, int left, int right, int n);

}  // namespace kav
