// Feeds arbitrary bytes, one line per newline, straight into line interpretation (command_line
// filled as the reader would leave it) of a fresh session holding a few variables, so that every
// prefix, the variable-list parser, the option parser and simple expressions see the input.
// System-command lines are kept from the shell. Files that the input names (print files, LAST
// WRITE, logs) are made in a directory of the input's own, removed afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "interpreter_session.h"
#include "kernel/work_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::InterpreterSession session("input-files");
  for (int v = 1; v <= 4; ++v) {
    set_var_entry(v, 5, 1, v % 2, 0);
    for (int c = 1; c <= 5; ++c) writable_work_area().x(v, c) = static_cast<float>(v * c);
  }
  writable_work_area().labels[2] = "AGE";
  int lines = 0;
  fuzzing::for_each_input_line(data, size, 0, [&](const std::string& text) {
    if (++lines > 64) return;
    fuzzing::InterpreterSession::run(text);
    // The rest of a split line comes back as the next line, as the reader would do it.
    for (int guard = 0; guard < 8 && interpreter_state.flags[FLAG_SPLIT_PENDING] != 0; ++guard) {
      command_line.text = command_line.split_remainder;
      interpret_command_line();
    }
    interpreter_state.input_mode = 1;  // an editor or toolbox line would keep every later line
  });
  return 0;
}
