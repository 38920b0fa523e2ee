#include "records/command_state.h"

namespace kav {

CommandLine command_line;
CommandHistory command_history;
InterpreterState interpreter_state;

}  // namespace kav
