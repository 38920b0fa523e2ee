// Feeds arbitrary bytes, one line per newline, to TED: a session loads a text file of a few
// lines (the input's first line decides the line length) and enters TED, and every line goes
// through the interpreter in TED's input mode: numbered lines, "," corrections, input mode and
// the commands. The input itself is also the file that ADD reads. Nothing may crash or write
// outside a line or the buffer.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "interpreter_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::InterpreterSession session("ted-files");
  {
    std::ofstream add("ADDFILE", std::ios::binary);
    add.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ofstream text("TEXT.TXT");
    text << "alpha beta\n  gamma~065\n\nabcdefgh\nlast line\n";
  }
  auto run = fuzzing::InterpreterSession::run;
  const int length = size > 0 ? 10 + data[0] % 121 : 130;
  run("TED \"TEXT.TXT\" L=" + std::to_string(length));
  int lines = 0;
  fuzzing::for_each_input_line(data, size, 1, [&](const std::string& line) {
    if (++lines > 64) return;
    if (interpreter_state.input_mode != 3) run("TED \"TEXT.TXT\"");
    run(line);
  });
  return 0;
}
