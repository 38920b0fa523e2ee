// What the fuzz targets that feed whole command lines share: a fresh session on a scripted back
// end that nobody answers, run in a directory of the input's own below the current one (removed
// afterwards), with no way to start a program or to reach the shell.
#pragma once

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
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav::fuzzing {

// Lines of the fuzzer are never handed to the shell: the system-command prefix becomes a byte
// that the input cannot hold (input lines have it replaced).
constexpr char NO_SHELL = '\x7f';

class InterpreterSession {
 public:
  explicit InterpreterSession(const char* directory) {
    // Fuzzed lines reach "$" lines, QUIT DO and profile commands: nothing may start a program.
    platform::allow_process_starts(false);
    auto backend = std::make_unique<platform::ScriptedBackend>();
    io_ = backend.get();
    io_->askable = false;
    previous_ = platform::set_backend(std::move(backend));
    home_ = std::filesystem::current_path(ec_);
    work_ = home_ / directory;
    std::filesystem::create_directories(work_, ec_);
    std::filesystem::current_path(work_, ec_);
    init_character_tables(character_tables);
    file_units = FileUnits{};
    apply_start_values();
    reset_work_area(1, 1, 1);
    // No MATRIX of an earlier input: its title and row labels hold that input's bytes.
    matrix_area.order = 0;
    matrix_area.title.clear();
    for (auto& label : matrix_area.row_labels) label.clear();
    file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
    // The session profile that every started session holds (here an empty one, as after /NOPROF):
    // commands read it again (the reset of the WA its naming words).
    int iostat = 0;
    if (open_file_checked(file_units[UE_SESSION_PROFILE], "", 4, 1, iostat) == 0) {
      write_record(file_units[UE_SESSION_PROFILE], "//");
      end_file(file_units[UE_SESSION_PROFILE]);
    }
    session_settings.system_call_prefix = NO_SHELL;
  }
  InterpreterSession(const InterpreterSession&) = delete;
  InterpreterSession& operator=(const InterpreterSession&) = delete;
  ~InterpreterSession() {
    interpreter_state.input_mode = 1;
    close_all_units();
    std::filesystem::current_path(home_, ec_);
    std::filesystem::remove_all(work_, ec_);
    platform::set_backend(std::move(previous_));
  }

  platform::ScriptedBackend& io() { return *io_; }

  // One line interpreted as the command loop hands it over.
  static void run(const std::string& text) {
    command_line.text = text;
    interpreter_state.flags[FLAG_RESET_PENDING] = 1;
    interpret_command_line();
  }

 private:
  platform::ScriptedBackend* io_ = nullptr;
  std::unique_ptr<platform::Backend> previous_;
  std::error_code ec_;
  std::filesystem::path home_;
  std::filesystem::path work_;
};

// Calls take(line) for each newline-ended line of data from byte first on (the first whole
// character there) and for the rest after the last newline, NO_SHELL bytes read as '?'.
template <class Take>
void for_each_input_line(const std::uint8_t* data, std::size_t size, std::size_t first, Take&& take) {
  // The lines start at a whole character: the rest of one that byte first cuts into is skipped.
  while (first < size && (data[first] & 0xC0) == 0x80) ++first;
  std::string line;
  for (std::size_t i = first; i < size; ++i) {
    if (data[i] == '\n') {
      take(line);
      line.clear();
    } else {
      const char c = static_cast<char>(data[i]);
      line.push_back(c == NO_SHELL ? '?' : c);
    }
  }
  take(line);
}

}  // namespace kav::fuzzing
