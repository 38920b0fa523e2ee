// SET s$ / STATUS s$: not built yet; answers "not available yet" with status 1.
#include "expressions/string_commands.h"

#include "kernel/messages.h"

namespace kav {

int cmd_set_string(int& kind, int& column) {
  (void)kind;
  (void)column;
  return not_available_yet("SET/STATUS of string variables");
}

}  // namespace kav
