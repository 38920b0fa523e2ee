/*
 * Builds a label such as "PLOT (routine 3)", leaving out an argument equal to NO_ARGUMENT, and
 * returns the status of not_available_yet.
 */
#include "kernel/pending_command.h"

#include <string>

#include "kernel/messages.h"
#include "records/command_state.h"

namespace kav {

int pending_command(std::string_view routine, int argument) {
  std::string what(command_line.help_word.trimmed());
  what += what.empty() ? "(" : " (";
  what += routine;
  if (argument != NO_ARGUMENT) what += " " + std::to_string(argument);
  what += ")";
  return not_available_yet(what);
}

}  // namespace kav
