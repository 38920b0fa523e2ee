// Answers of the computing operations of cmd_varops that are not built yet.
#include "kernel/pending_command.h"
#include "workarea/varops.h"

namespace kav {

int varops_standardize_normalize(int code) {
  return pending_command("cmd_varops", code);
}

int varops_addvars_min_max(int code) {
  return pending_command("cmd_varops", code);
}

int varops_dichotomize() {
  return pending_command("cmd_varops", 105);
}

}  // namespace kav
