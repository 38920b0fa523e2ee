// Profile processing on arbitrary bytes: whatever the file holds, no crash and no read out of
// bounds; prompts get no answer.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "session/profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // Fuzzed lines reach "$" lines, QUIT DO and profile commands: nothing may start a program.
  kav::platform::allow_process_starts(false);
  static bool ready = [] {
    auto backend = std::make_unique<kav::platform::ScriptedBackend>();
    backend->askable = false;
    kav::platform::set_backend(std::move(backend));
    return true;
  }();
  (void)ready;
  // Records that would run shell commands or delete files named by the input are defused: the
  // keys SYS, RDD and MSD (in any case, also when spelt with "~" codes) become harmless ones.
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t k = 0; k + 2 < text.size(); ++k) {
    std::string three = text.substr(k, 3);
    for (char& c : three) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (three == "SYS" || three == "RDD" || three == "MSD") text[k] = 'Q';
  }
  for (std::size_t k = 0; k + 1 < text.size(); ++k)
    if (text[k] == '~' && text[k + 1] >= '0' && text[k + 1] <= '9') text[k] = '^';
  std::string path = kav::platform::scratch_directory() + "fuzz.kav";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "$KAVPRO$\n" << text;
  }
  kav::apply_start_values();
  kav::profile_state = kav::ProfileState{};
  int failed = 0;
  std::string p = path;
  kav::process_profiles(p, true, failed);
  kav::close_all_units();
  return 0;
}
