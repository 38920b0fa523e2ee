// Answers of the expressions routines that are not built yet.
#include "expressions/expressions_commands.h"
#include "kernel/pending_command.h"

namespace kav {

int cmd_expression_statement(int code, int) {
  return pending_command("cmd_expression_statement", code);
}

int macro_control_dispatch(int selector) {
  return pending_command("macro_control_dispatch", selector);
}

int macro_group_dispatch(int code) {
  return pending_command("macro_group_dispatch", code);
}

void collect_result_value() {}

}  // namespace kav
