#include "kernel/substitution.h"

namespace kav {

// String variables and the command log arrive with the file services; until then lines pass
// unchanged and nothing is logged.
int substitute_strings(std::string&) {
  return 0;
}

void write_log_line(char, std::string_view) {}

}  // namespace kav
