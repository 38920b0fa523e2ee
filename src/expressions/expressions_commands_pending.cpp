// Answers of the expressions routines that are not built yet.
#include "expressions/expression_compiler.h"
#include "expressions/expression_functions.h"
#include "expressions/expression_machine.h"
#include "expressions/expressions_commands.h"
#include "expressions/macro_loops.h"
#include "expressions/output_procedures.h"
#include "kernel/pending_command.h"

namespace kav {
namespace {

// The three-letter name of a function or procedure opcode, for the answer.
std::string_view function_name(int opcode) {
  int i = opcode - FIRST_FUNCTION;
  if (i < 0 || i >= FUNCTION_COUNT) return "function";
  return trimmed(function_name_table[static_cast<std::size_t>(i)]);
}

}  // namespace

int macro_control_dispatch(int selector) {
  return pending_command("macro_control_dispatch", selector);
}

int macro_group_dispatch(int code) {
  return pending_command("macro_group_dispatch", code);
}

void collect_result_value() {}

int setup_for_loop(int level) {
  return pending_command("setup_for_loop", level);
}

int advance_macro_loop(int level) {
  return pending_command("advance_macro_loop", level);
}

int eval_function(int opcode, int) {
  return pending_command(function_name(opcode));
}

int eval_whole_operand_function(int opcode, int, int) {
  return pending_command(function_name(opcode));
}

int eval_elementwise_function(int opcode, int, int, int) {
  return pending_command(function_name(opcode));
}

int eval_query_function(int, int&) {
  return pending_command("string argument");
}

int eval_lst_procedure(int&) {
  return pending_command("LST");
}

int eval_plt_procedure(int&) {
  return pending_command("PLT");
}

int eval_output_procedure(int procedure, int&) {
  return pending_command(function_name(procedure + FIRST_PROCEDURE - 1));
}

int write_out_line() {
  return pending_command("OUT line");
}

}  // namespace kav
