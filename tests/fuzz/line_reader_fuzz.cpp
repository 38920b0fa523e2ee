// Feeds arbitrary bytes, split into lines, through the line reader, keyword recognition and line
// interpretation of a fresh session.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // Fuzzed lines reach "$" lines, QUIT DO and profile commands: nothing may start a program.
  kav::platform::allow_process_starts(false);
  using namespace kav;
  auto backend = std::make_unique<platform::ScriptedBackend>();
  platform::ScriptedBackend* io = backend.get();
  auto previous = platform::set_backend(std::move(backend));
  init_character_tables(character_tables);
  apply_start_values();
  reset_work_area(1, 1, 1);
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      io->input.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  io->input.push_back(line);
  for (int guard = 0; guard < 200 && !io->input.empty(); ++guard) {
    int end = 0;
    if (read_command_line(end) == 0 && end == 0) interpret_command_line();
  }
  platform::set_backend(std::move(previous));
  return 0;
}
