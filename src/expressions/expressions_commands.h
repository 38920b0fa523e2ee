// Expressions, selection and macros: statements, macro commands, letter variables, STACK.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// Statements 1300..1312 read from the command line at column position.
int cmd_expression_statement(int code, int position);
// EXECUTE, LOOP, LEAVE, CYCLE, &END, &ELSE, MMG, &LOOPEND (selector 1..8).
int macro_control_dispatch(int selector);
// Codes 401..413 and 422 (DEFMAC ... RAWOUT).
int macro_group_dispatch(int code);
// The run time of STACK: appends the stacked result variable after a command.
void collect_result_value();

}  // namespace kav
