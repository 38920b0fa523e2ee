// Feeds arbitrary bytes as a label and descriptor file through *READ DICT; the first byte
// chooses the options and how many variables the work area holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/work_area.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

// Writes the bytes after the first to a scratch file, defines 1 to 16 variables and builds one
// *READ DICT command that names the file. The interpreter runs that command as if it were a typed
// line, under a batch session whose earlier backend is put back at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-dictionary-fuzz");
  auto previous = fuzzing::start_batch_session();
  const std::string path = dir + "/DICTIN";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  // The first byte splits into three fields. For 0x2B the high half gives 1 + 2 = 3 variables, bit
  // 8 adds the list "3 1 ", and the low three bits pick options[3], START_COL=5.
  int vars = 1 + (data[0] >> 4);
  for (int v = 1; v <= vars; ++v) set_var_entry(v, 1, 1, 0, 0);
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  static const char* options[] = {"",
                                  "NODESCRIPTOR",
                                  "DESONLY",
                                  "START_COL=5",
                                  "NOSUBSTITUTE",
                                  "START_COL=132",
                                  "DESONLY NOSUBSTITUTE",
                                  "NODESCRIPTOR START_COL=2"};
  // The list is independent of vars, so 0x08 names variable 3 when only variable 1 was set.
  std::string list = (data[0] & 8) != 0 ? "3 1 " : "";
  command_line.text = "*READ " + list + "DICT \"" + path + "\" " + options[data[0] & 7];
  interpret_command_line();
  platform::set_backend(std::move(previous));
  return 0;
}
