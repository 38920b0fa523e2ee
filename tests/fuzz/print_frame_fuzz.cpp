// The print file's readers of outside text on arbitrary bytes: the first line is a print-command
// template (an SPR= value), the rest a prologue file with "$$D" and "$$S" lines. The template is
// split into its argument vector and used to print a small print file; the prologue is copied
// into it. No program is ever started, and nobody answers a question.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "fuzz_input.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/print_file.h"
#include "kernel/printing.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  platform::allow_process_starts(false);
  static bool ready = [] {
    auto backend = std::make_unique<platform::ScriptedBackend>();
    backend->askable = false;
    platform::set_backend(std::move(backend));
    return true;
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t newline = text.find('\n');
  std::string value = text.substr(0, newline);
  std::string frame = newline == std::string::npos ? std::string() : text.substr(newline + 1);
  print_command_arguments(value, "&F&", "a b;c");
  print_command_arguments(value, "&K&", "");

  std::error_code ec;
  const std::filesystem::path home = std::filesystem::current_path(ec);
  const std::filesystem::path work = home / "input-files";
  std::filesystem::create_directories(work, ec);
  std::filesystem::current_path(work, ec);
  std::ofstream("frame.txt", std::ios::binary) << frame;

  apply_start_values();
  int iostat = 0;
  int profile = file_units[UE_SESSION_PROFILE];
  open_file_checked(profile, "", 4, 2, iostat);
  // A value that names a command of the command language only queues it: "&E&" is kept out, so
  // that the queue does not fill over the runs.
  if (value.compare(0, 3, "&E&") == 0) value[1] = 'N';
  write_record(profile, "SPR=DEFAULT  " + value);
  write_record(profile, "PFP=         @frame.txt");
  write_record(profile, "//");
  int unit = file_units[UE_PRINT_FILE];
  if (open_file_checked(unit, "f.kpf", 3, 1, iostat) == 0) {
    write_print_file_frame("PFP=", unit, file_units[UE_REVIEW_OUTPUT]);
    std::string message;
    send_print_file_to_printer(0, unit, file_units[UE_REVIEW_OUTPUT], 1, message);
  }
  close_all_units();
  std::filesystem::current_path(home, ec);
  std::filesystem::remove_all(work, ec);
  return 0;
}
