// The HTML document from a print file of arbitrary bytes: the first line holds PRINT HTML's
// options (CUTOFF=, POPUP_TOC, IGNORE_STYLE, ...), the rest is the print file. Whatever the
// bytes, no crash, the document (when made) is complete and every unit is closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "help_fuzz_common.h"
#include "kernel/file_units.h"
#include "language/parser.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::start_help_session();
  std::string options, file;
  fuzzing::split_first_line(std::string_view(reinterpret_cast<const char*>(data), size), options, file);
  const std::string dir = fuzzing::help_scratch_directory();
  fuzzing::write_bytes(dir + "pf.kpf", file);
  environment_paths.paths[AREA_OUT] = dir;
  int iostat = 0;
  int unit = file_units[UE_PRINT_FILE];
  if (open_file_checked(unit, dir + "pf.kpf", 2, 1, iostat) != 0) return 0;
  session_switches.print_file_open = 1;
  command_line.text = "HTML \"out\" " + std::string(utf8_prefix(options, 60));  // whole characters
  int position = 1, end = 0;
  parse_command_tail(position, end);
  std::string message;
  build_html_from_print_file(1, message);
  if (unit_is_open(unit) || unit_is_open(file_units[UE_REVIEW_OUTPUT])) __builtin_trap();
  std::remove((dir + "out.htm").c_str());
  std::remove((dir + "pf.htm").c_str());
  close_all_units();
  return 0;
}
