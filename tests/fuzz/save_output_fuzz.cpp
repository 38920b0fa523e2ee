// The output window's text of arbitrary bytes saved as RTF and as HTML: no crash, and both files
// are closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "help_fuzz_common.h"
#include "kernel/file_units.h"
#include "output/output_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::start_help_session();
  const std::string dir = fuzzing::help_scratch_directory();
  fuzzing::write_bytes(dir + "out.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  for (int kind : {1, 2}) {
    int status = 0;
    save_output_as_rtf_html(kind, dir + "out.txt", dir + "saved", status);
    if (unit_is_open(file_units[UE_GENERAL_OUTPUT]) || unit_is_open(file_units[UE_GENERAL_INPUT]))
      __builtin_trap();
  }
  close_all_units();
  return 0;
}
