// Feeds arbitrary bytes, one line per newline, straight into line interpretation (command_line
// filled as the reader would leave it) of a fresh session holding a few variables, so that every
// prefix, the variable-list parser, the option parser and simple expressions see the input.
// System-command lines are kept from the shell. Files that the input names (print files, LAST
// WRITE, logs) are made in a directory of the input's own, removed afterwards.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fuzzed lines reach "$" lines, QUIT DO and profile commands: nothing may start a program.
  kav::platform::allow_process_starts(false);
  using namespace kav;
  auto backend = std::make_unique<platform::ScriptedBackend>();
  platform::ScriptedBackend* io = backend.get();
  io->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  std::error_code ec;
  const std::filesystem::path home = std::filesystem::current_path(ec);
  const std::filesystem::path work = home / "input-files";
  std::filesystem::create_directories(work, ec);
  std::filesystem::current_path(work, ec);
  init_character_tables(character_tables);
  file_units = FileUnits{};
  apply_start_values();
  reset_work_area(1, 1, 1);
  file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
  // Lines of the fuzzer are never handed to the shell: the system-command prefix becomes a byte
  // that the input cannot hold.
  constexpr char NO_SHELL = '\x7f';
  session_settings.system_call_prefix = NO_SHELL;
  for (int v = 1; v <= 4; ++v) {
    set_var_entry(v, 5, 1, v % 2, 0);
    for (int c = 1; c <= 5; ++c) work_area.x(v, c) = static_cast<float>(v * c);
  }
  work_area.labels[2] = "AGE";
  std::string line;
  int lines = 0;
  auto run = [&](const std::string& text) {
    if (++lines > 64) return;
    command_line.text = text;
    interpreter_state.flags[FLAG_RESET_PENDING] = 1;
    interpret_command_line();
    // The rest of a split line comes back as the next line, as the reader would do it.
    for (int guard = 0; guard < 8 && interpreter_state.flags[FLAG_SPLIT_PENDING] != 0; ++guard) {
      command_line.text = command_line.split_remainder;
      interpret_command_line();
    }
    interpreter_state.input_mode = 1;  // an editor or toolbox line would keep every later line
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      run(line);
      line.clear();
    } else {
      char c = static_cast<char>(data[i]);
      line.push_back(c == NO_SHELL ? '?' : c);
    }
  }
  run(line);
  close_all_units();
  std::filesystem::current_path(home, ec);
  std::filesystem::remove_all(work, ec);
  platform::set_backend(std::move(previous));
  return 0;
}
