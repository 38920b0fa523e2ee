// Feeds arbitrary bytes as a structured raw file through *READ RAW: the file always begins with
// a "$$KAV" header, the first byte chooses the options (DICT, a selection, a rule number, TALK)
// and the rest is the file after its header: lead-in lines, sections and data. A second file
// beside it is named by "$$LAB" or "$$DAT" lines that ask for one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // "S" lines start programs: nothing may be started while fuzzing.
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-structured-fuzz");
  auto previous = fuzzing::start_batch_session();
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = dir + "/fuzz.dat";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::string header = "$$KAV                   FUZZ    Fuzzed structured file\n";
    std::fwrite(header.data(), 1, header.size(), f);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen((dir + "/other.dat").c_str(), "wb")) {
    std::fwrite(body.data(), 1, body.size() / 2, f);
    std::fclose(f);
  }
  static const char* options[] = {
      "",          "DICT",         "TIE=2",       "TIE=(1,24,25)", "SELECTVARS=(2,3)",
      "R=1",       "TALK REPLACE", "NODOCUMENTS", "PICK A$",       "PICK ANY Z$",
      "APPEND",    "R=2 IGNORE",   "VARS=3",      "BINARY",        "FREEFIELD",
      "MATCHCASES"};
  string_variables.values[1] = "V*";
  string_variables.values[0] = "A";
  command_line.text = "*READ RAW \"" + path + "\" " + options[data[0] & 15];
  interpret_command_line();
  close_unit(file_units[UE_RAWIN]);
  close_unit(file_units[UE_GENERAL_INPUT]);
  platform::set_backend(std::move(previous));
  return 0;
}
