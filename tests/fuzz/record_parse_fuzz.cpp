// Feeds arbitrary bytes to RAWIN, PARSE and INPUT: the bytes before the first 0x01 become the
// RAWIN file, each line after it (at most twelve) a command whose form its first byte chooses,
// run through line interpretation over the shared statement session. The file is read through
// SET RAWIN, so that long, binary and CR-ended records reach the record reader, and Z$ is set
// from the input so that the item scanner, the fixed-field reader and every target see it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "kernel/file_units.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "statement_session.h"

namespace {

using namespace kav;

constexpr std::array<std::string_view, 16> KEYWORDS{
    "PARSE ",
    "INPUT ",
    "RAWIN ",
    "SET Z$ ",
    "PARSE LINE ",
    "PARSE 5 6 LINE ",
    "PARSE LINE VARIABLE ",
    "PARSE FORMAT=",
    "PARSE CASID=",
    "INPUT 7 LINE ",
    "RAWIN SEARCH ",
    "PARSE A ",
    "PARSE $",
    "INPUT LINE VARIABLE=8 APPEND ",
    "RAWIN NOCLOSE SKIP=",
    "PARSE VARIABLE=9 ",
};

constexpr const char* RAWIN_NAME = "fuzz_rawin.txt";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  kav::platform::allow_process_starts(false);
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  fuzzing::fill_statement_session();
  std::size_t split = 0;
  while (split < size && data[split] != 0x01) ++split;
  // In the process's own scratch directory: forked runs never share the file.
  const std::string path = platform::scratch_directory() + RAWIN_NAME;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(split));
  }
  fuzzing::run_statement_line("SET RAWIN \"" + path + "\"", false);
  if (split < size) {
    fuzzing::run_keyword_line_texts(data + split + 1, size - split - 1, KEYWORDS, false, 12);
  }
  close_unit(file_units[UE_RAWIN]);
  session_switches.switches[SW_RAWIN_OPEN] = 0;
  platform::set_backend(std::move(previous));
  return 0;
}
