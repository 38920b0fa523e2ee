/*
 * Turns an empty variable list into one message and status 1.
 */
#include "kernel/analysis_checks.h"

#include "kernel/messages.h"

namespace kav {

int list_is_empty() {
  write_message(3, "Variable list is empty (none specified or all wrong types.)");
  return 1;
}

}  // namespace kav
