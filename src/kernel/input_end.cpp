// The end of the run's input: who has been given it, and the end of the run at a further request.
#include "kernel/input_end.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kernel/output_line.h"
#include "records/command_state.h"

namespace kav {

namespace {

constexpr int NO_MODE = -1;

// The prompts a run's end may pass through one after the other (a question that leads to the
// next, as a print file's action to its name) before the run ends all the same.
constexpr int MOST_PROMPT_ENDS = 8;

struct InputEndState {
  bool prompt_given = false;        // a prompt has taken the end as a cancel
  std::vector<std::string> taken;   // the prompts that took it
  int prompt_ends = 0;              // how many prompts took it
  int command_loop_mode = NO_MODE;  // the input mode in which the command loop was last given it
  bool session_closed = false;      // the session's own closing line has been offered
  bool closing = false;             // QUIT is settling the session's files
};

InputEndState state;

RunEnder run_ender = nullptr;

bool source_end_taken = false;  // a source inside the session gave its end to the running command
int command_guards = 0;         // guarded command calls running (CommandInputGuard)

}  // namespace

std::string input_end_line(std::string_view where, bool mode) {
  if (mode) return ">>> No more input in " + std::string(where) + ": the run ends.";
  return ">>> No more input for the prompt \"" + std::string(where) + "\": the run ends.";
}

void take_input_end(InputReader reader, std::string_view where, int mode) {
  if (state.closing && reader == InputReader::prompt) return;
  bool may_take = false;
  if (reader == InputReader::prompt) {
    // A prompt that took the end once and asks again can only be a question asked until it is
    // answered; another prompt is where the cancel of the last one leads.
    const bool again = std::find(state.taken.begin(), state.taken.end(), where) != state.taken.end();
    may_take = !state.session_closed && !again && state.prompt_ends < MOST_PROMPT_ENDS;
    state.prompt_given = true;
    if (!again) state.taken.emplace_back(where);
    ++state.prompt_ends;
  } else {
    may_take = state.command_loop_mode != mode;
    state.command_loop_mode = mode;
    if (mode == INPUT_MODE_NORMAL) state.session_closed = true;
  }
  if (may_take || run_ender == nullptr) return;
  run_ender(input_end_line(where, reader == InputReader::command_loop));
}

std::string source_end_line(std::string_view where) {
  return ">>> No more input for the prompt \"" + std::string(where) + "\": the command ends.";
}

bool take_source_end(std::string_view where) {
  if (state.closing) return true;
  if (!std::exchange(source_end_taken, true)) return true;
  put_text(2, source_end_line(where));
  if (command_guards > 0) throw CommandEndedByInput{};
  return false;
}

void forget_source_end() {
  source_end_taken = false;
}

CommandInputGuard::CommandInputGuard() {
  ++command_guards;
}

CommandInputGuard::~CommandInputGuard() {
  --command_guards;
}

bool input_end_given() {
  return state.prompt_given || state.command_loop_mode != NO_MODE;
}

void note_session_closing(bool closing) {
  state.closing = closing;
}

void reset_input_end() {
  state = InputEndState{};
  source_end_taken = false;
}

void set_run_ender(RunEnder ender) {
  run_ender = ender;
}

}  // namespace kav
