// Feeds arbitrary bytes as a system data file to the reader: the first byte chooses the form (bit
// 0: text ".KS" or binary ".KB"), the options of *READ KAV (bits 1-3) and whether a GET of the file
// is read instead and whether the WA read is written back in both forms (bits 4-5); the rest is
// the file.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "datafiles/system_file.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/option_table.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // A macro read from the file must never reach a shell.
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-sysfile-fuzz");
  auto previous = fuzzing::start_batch_session();

  const std::uint8_t control = data[0];
  const bool text = (control & 1) != 0;
  const std::string path = dir + (text ? "/fuzz.KS" : "/fuzz.KB");
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  static const std::array<const char*, 8> options{"",     "APPEND",       "VARS=(2,3)",  "DIC",
                                                  "WA=2", "APPEND MATCH", "PICK ANY Z$", "CONTENTS"};
  if ((control & 0x10) != 0) {
    reset_command_options();
    option_table.quoted_text = path;
    option_table.quoted_length = static_cast<std::int32_t>(path.size());
    Text<75> name;
    int scope = 0;
    std::array<Text<80>, 2> links{Text<80>("LDOC  " + dir + "/archive"), Text<80>("L:x")};
    read_system_file(0, 1, 2, 0, name, " ", scope, 1, "ENTRY", "FILE", "W", links);
  } else {
    command_line.text = "*READ KAV \"" + path + "\" " + options[(control >> 1) & 7];
    interpret_command_line();
  }
  if ((control & 0x20) != 0 && session_switches.switches[SW_WA_HAS_DATA] != 0) {
    command_line.text = "*WRITE KAV \"" + dir + "/back\" MACRO MAP NODESCRIPTOR";
    interpret_command_line();
    command_line.text = "*WRITE KAV EXPORT \"" + dir + "/back\" MACRO MAP NODESCRIPTOR";
    interpret_command_line();
    command_line.text = "*WRITE KAV CLOSE";
    interpret_command_line();
  }
  close_unit(file_units[UE_ZEDEV]);
  session_switches.switches[SW_ZEDEV_OPEN] = 0;
  close_unit(file_units[UE_LINK_FILE]);
  session_switches.switches[SW_DOC_LINKS] = 0;
  platform::set_backend(std::move(previous));
  return 0;
}
