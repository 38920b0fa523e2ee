// The message-explanation file on arbitrary bytes: the first line gives the message number asked
// for (HELP E=n), the rest is the file errors.glo. The number is asked for with E= and as the
// message of the previous command; whatever the bytes, no crash and the file is closed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "help_fuzz_common.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "output/help.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::start_help_session();
  std::string first;
  std::string file;
  fuzzing::split_first_line(std::string_view(reinterpret_cast<const char*>(data), size), first, file);
  const int number = static_cast<int>(std::strtol(first.substr(0, 9).c_str(), nullptr, 10));
  const std::string dir = fuzzing::help_scratch_directory() + "hlp/";
  fuzzing::write_bytes(dir + "glo/errors.glo", file);
  environment_paths.paths[AREA_HLP] = dir;
  option_table.value_given[static_cast<std::size_t>(letter_slot('E'))] = 1;
  option_table.value[static_cast<std::size_t>(letter_slot('E'))] = static_cast<float>(number);
  explain_error();
  option_table = OptionTable{};
  interpreter_state.last_status = number;
  explain_error();
  if (unit_is_open(file_units[UE_GENERAL_INPUT])) __builtin_trap();
  close_all_units();
  return 0;
}
