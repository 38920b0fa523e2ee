// The end of the run's input: who has been given it, and the end of the run at a further request.
#include "kernel/input_end.h"

#include <cstdlib>
#include <string>

#include "platform/system.h"

namespace kav {

namespace {

constexpr int NO_MODE = -1;

struct InputEndState {
  bool prompt_given = false;         // a prompt has taken the end as a cancel
  int command_loop_mode = NO_MODE;   // the input mode in which the command loop was last given it
  bool session_closed = false;       // the session's own closing line has been offered
};

InputEndState state;

[[noreturn]] void end_at_once(std::string_view line) {
  platform::write_standard_output(std::string(line) + "\n");
  platform::mark_run_failed();
  platform::remove_scratch_directory();
  std::exit(platform::exit_status());
}

RunEnder run_ender = nullptr;

}  // namespace

std::string input_end_line(std::string_view where, bool mode) {
  if (mode) return ">>> No more input in " + std::string(where) + ": the run ends.";
  return ">>> No more input for the prompt \"" + std::string(where) + "\": the run ends.";
}

void take_input_end(InputReader reader, std::string_view where, int mode) {
  bool may_take = false;
  if (reader == InputReader::prompt) {
    may_take = !state.prompt_given && !state.session_closed;
    state.prompt_given = true;
  } else {
    may_take = state.command_loop_mode != mode;
    state.command_loop_mode = mode;
    if (mode == 0) state.session_closed = true;
  }
  if (may_take) return;
  const std::string line = input_end_line(where, reader == InputReader::command_loop);
  if (run_ender != nullptr) run_ender(line);
  end_at_once(line);
}

bool input_end_given() {
  return state.prompt_given || state.command_loop_mode != NO_MODE;
}

void set_run_ender(RunEnder ender) {
  run_ender = ender;
}

}  // namespace kav
