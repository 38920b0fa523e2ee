// Feeds arbitrary bytes, one line per newline, to TED: a session loads a text file of a few
// lines (the input's first line decides the line length) and enters TED, and every line goes
// through the interpreter in TED's input mode: numbered lines, "," corrections, input mode and
// the commands. The input itself is also the file that ADD reads. Nothing may crash or write
// outside a line or the buffer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::platform::allow_process_starts(false);
  using namespace kav;
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  std::error_code ec;
  const std::filesystem::path home = std::filesystem::current_path(ec);
  const std::filesystem::path work = home / "ted-files";
  std::filesystem::create_directories(work, ec);
  std::filesystem::current_path(work, ec);
  {
    std::ofstream add("ADDFILE", std::ios::binary);
    add.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ofstream text("TEXT.TXT");
    text << "alpha beta\n  gamma~065\n\nabcdefgh\nlast line\n";
  }
  init_character_tables(character_tables);
  file_units = FileUnits{};
  apply_start_values();
  reset_work_area(1, 1, 1);
  file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
  constexpr char NO_SHELL = '\x7f';
  session_settings.system_call_prefix = NO_SHELL;
  auto run = [&](const std::string& text) {
    command_line.text = text;
    interpreter_state.flags[FLAG_RESET_PENDING] = 1;
    interpret_command_line();
  };
  const int length = size > 0 ? 10 + data[0] % 121 : 130;
  run("TED \"TEXT.TXT\" L=" + std::to_string(length));
  std::string line;
  int lines = 0;
  auto feed = [&]() {
    if (++lines > 64) return;
    if (interpreter_state.input_mode != 3) run("TED \"TEXT.TXT\"");
    run(line);
    line.clear();
  };
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == '\n') {
      feed();
    } else {
      char c = static_cast<char>(data[i]);
      line.push_back(c == NO_SHELL ? '?' : c);
    }
  }
  feed();
  interpreter_state.input_mode = 1;
  close_all_units();
  std::filesystem::current_path(home, ec);
  std::filesystem::remove_all(work, ec);
  platform::set_backend(std::move(previous));
  return 0;
}
