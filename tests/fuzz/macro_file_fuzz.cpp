// Feeds arbitrary bytes as a macro file through the macro readers of a fresh session: the first
// byte chooses the form, the rest is the file. Forms: a line-macro file read by DEFMAC &READ (its
// macros then typed, written by DEFMAC &WRITE and read back), or a macro file made the current
// macro by MACRO "file", listed, written by MACRO WRITE and run by EXECUTE under one of the loop
// controls, through the line reader and the interpreter. The session starts no program; files
// that macro lines name without a directory land in the current directory, so run the fuzzer
// in a scratch directory.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace {

// The loop controls of EXECUTE, chosen by bits 2-4 of the first byte.
constexpr std::array<const char*, 8> CONTROLS{"",
                                              " FOR A END=3",
                                              " FOR A START=3 END=1 INCREMENT=-1",
                                              " 1 2 3 INDEX B",
                                              " INDEX C VARIABLE=2",
                                              " FOREVER",
                                              " FOR A END=2 \"CALC A\"",
                                              " FOR A END=1E30"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // Fuzzed macro lines reach "$" lines, QUIT DO and profile commands: nothing may start a program.
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = [] {
    char pattern[] = "/tmp/kav-macro-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  auto backend = std::make_unique<platform::ScriptedBackend>();
  platform::ScriptedBackend* io = backend.get();
  auto previous = platform::set_backend(std::move(backend));
  init_character_tables(character_tables);
  apply_start_values();
  install_upper_services();
  reset_work_area(1, 1, 1);
  begin_session();
  // Lines of the fuzzer are never handed to the shell.
  session_settings.system_call_prefix = '\x7f';
  for (int v = 1; v <= 3; ++v) {
    set_var_entry(v, 4, 1, 0, 0);
    for (int c = 1; c <= 4; ++c) writable_work_area().x(v, c) = static_cast<float>(v + c);
  }

  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = dir + "/fuzz.mac";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
  }
  std::remove((dir + "/written.mac").c_str());
  const std::string control = CONTROLS[static_cast<std::size_t>((data[0] >> 2) & 7)];
  if ((data[0] & 1) == 0) {
    io->input = {"DEFMAC &READ \"" + path + "\"", "DEFMAC &WRITE \"" + dir + "/written.mac\"",
                 "DEFMAC &READ \"" + dir + "/written.mac\"", "STATUS MACROS"};
    // Each line of the file may name a macro: its first word typed as a command.
    std::size_t start = 0;
    for (int k = 0; k < 12 && start < body.size(); ++k) {
      std::size_t end = body.find('\n', start);
      std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
      io->input.push_back(line.substr(0, line.find_first_of(" ,")));
      start = end == std::string::npos ? body.size() : end + 1;
    }
  } else {
    io->input = {"MACRO \"" + path + "\"",
                 "MACRO LIST",
                 "MACRO WRITE \"" + dir + "/written.mac\"",
                 "MACRO \"" + dir + "/written.mac\"",
                 "EXECUTE" + control,
                 "MACRO LIST",
                 "EXECUTE"};
    if ((data[0] & 2) != 0) io->input.push_front("SET ERROR OFF");
  }
  for (int guard = 0; guard < 300 && !session_ended(); ++guard) {
    int end = 0;
    int status = read_command_line(end);
    if (session_ended()) break;
    if (status != 0) {
      if (session_switches.help_request() == 0)
        recover_after_error(interpreter_state.flags[FLAG_SPLIT_PENDING], command_history.queued_count);
      finish_command_status();
    } else if (end == 0) {
      interpret_command_line();
    }
    interpreter_state.input_mode = 1;  // an editor or toolbox line would keep every later line
  }
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
