// Answers of the expressions routines that are not built yet.
#include "expressions/expression_compiler.h"
#include "expressions/expression_functions.h"
#include "expressions/expression_machine.h"
#include "expressions/expressions_commands.h"
#include "expressions/macro_commands.h"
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

int cmd_vif(int mode) {
  return pending_command("cmd_vif", mode);
}

int cmd_stack() {
  return pending_command("cmd_stack");
}

int cmd_skip() {
  return pending_command("cmd_skip");
}

int cmd_fmg() {
  return pending_command("cmd_fmg");
}

int cmd_parse(int entry) {
  return pending_command("cmd_parse", entry);
}

int cmd_input() {
  return pending_command("cmd_input");
}

int cmd_load() {
  return pending_command("cmd_load");
}

int cmd_rawout() {
  return pending_command("cmd_rawout");
}

int cmd_mmg() {
  return pending_command("cmd_mmg");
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
