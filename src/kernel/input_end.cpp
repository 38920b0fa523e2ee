// The end of the run's input: who has been given it, and the end of the run at a further request.
#include "kernel/input_end.h"

#include <string>

namespace kav {

namespace {

constexpr int NO_MODE = -1;

// The prompts a run's end may pass through one after the other (a question that leads to the
// next, as a print file's action to its name) before the run ends all the same.
constexpr int MOST_PROMPT_ENDS = 8;

struct InputEndState {
  bool prompt_given = false;        // a prompt has taken the end as a cancel
  std::string last_prompt;          // the prompt that took it last
  int prompt_ends = 0;              // how many prompts took it
  int command_loop_mode = NO_MODE;  // the input mode in which the command loop was last given it
  bool session_closed = false;      // the session's own closing line has been offered
  bool closing = false;             // QUIT is settling the session's files
};

InputEndState state;

RunEnder run_ender = nullptr;

}  // namespace

std::string input_end_line(std::string_view where, bool mode) {
  if (mode) return ">>> No more input in " + std::string(where) + ": the run ends.";
  return ">>> No more input for the prompt \"" + std::string(where) + "\": the run ends.";
}

void take_input_end(InputReader reader, std::string_view where, int mode) {
  if (state.closing && reader == InputReader::prompt) return;
  bool may_take = false;
  if (reader == InputReader::prompt) {
    // The same prompt asked again can only be a question asked until it is answered; another
    // prompt is where the cancel of the last one leads.
    may_take = !state.session_closed && !(state.prompt_given && state.last_prompt == where) &&
               state.prompt_ends < MOST_PROMPT_ENDS;
    state.prompt_given = true;
    state.last_prompt = std::string(where);
    ++state.prompt_ends;
  } else {
    may_take = state.command_loop_mode != mode;
    state.command_loop_mode = mode;
    if (mode == 0) state.session_closed = true;
  }
  if (may_take || run_ender == nullptr) return;
  run_ender(input_end_line(where, reader == InputReader::command_loop));
}

bool input_end_given() {
  return state.prompt_given || state.command_loop_mode != NO_MODE;
}

void note_session_closing(bool closing) {
  state.closing = closing;
}

void reset_input_end() {
  state = InputEndState{};
}

void set_run_ender(RunEnder ender) {
  run_ender = ender;
}

}  // namespace kav
