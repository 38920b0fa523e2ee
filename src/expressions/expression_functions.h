// The built-in functions of the expression language as the evaluator calls them: the one-operand
// functions 21..91 on the top level, the two-operand functions 92..113 on the two levels of the
// two-operand step, and the functions applied to a string operand. Each returns 0 to continue the
// evaluation, or 1 to stop it after its message (the argument-error exit of expression_machine.h
// or a message of its own).
#pragma once

namespace kav {

// Function opcode (21..91) on level top, whose length is the operand's; the result replaces it.
// Functions with further operands below (PER BTW CHI STUD FISH FOLD LAG SUB TRM) lower top to
// the level of their result.
int eval_function(int opcode, int& top);
// Functions 102..113 (DIST CORR DRAW DRP IDX ROLL CC SEL MKG FRQ MEM GRM): left operand at level a
// (which receives the result), right operand at level b = a + 1; lengths as pushed. IDX, whose
// first operand lies below a, lowers a to it.
int eval_whole_operand_function(int opcode, int& a, int b);
// Functions 92..101 (AND OR XOR GT LT EQ MOD NEAR SIGN POWER) over positions 1..n of levels a
// (which receives the result) and b, both already of length n.
int eval_elementwise_function(int opcode, int a, int b, int n);
// Any function or operator below 114 whose top operand is a string: QRY QRL QRA RDV VNUM CNUM,
// and "String argument not expected." for the others. top may be lowered by the function.
int eval_query_function(int opcode, int& top);

}  // namespace kav
