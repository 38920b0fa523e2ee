#include "records/command_state.h"

#include <string>

#include "platform/text_watch.h"

namespace kav {

CommandLine command_line;
CommandHistory command_history;
InterpreterState interpreter_state;

namespace {

// The command as the text watch names it: its line and its keyword.
std::string watched_command() {
  return "\"" + std::string(command_line.text.trimmed()) + "\" (" +
         std::string(command_line.help_word.trimmed()) + ")";
}

[[maybe_unused]] const bool watch_names_commands =
    (platform::set_watched_command_namer(&watched_command), true);

}  // namespace

}  // namespace kav
