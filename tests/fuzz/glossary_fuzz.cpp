// A glossary on arbitrary bytes: the first line is the term looked up, the rest is the file
// glossary.glo. The term is looked up and the introduction shown; whatever the bytes, no crash
// and the file is closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "help_fuzz_common.h"
#include "kernel/file_units.h"
#include "output/help.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::start_help_session();
  std::string term;
  std::string file;
  fuzzing::split_first_line(std::string_view(reinterpret_cast<const char*>(data), size), term, file);
  const std::string dir = fuzzing::help_scratch_directory() + "hlp/";
  fuzzing::write_bytes(dir + "glo/glossary.glo", file);
  environment_paths.paths[AREA_HLP] = dir;
  lookup_glossary("glossary", "glo", term.substr(0, 20), false);
  lookup_glossary("glossary", "glo", term.substr(0, 20), true);
  if (unit_is_open(file_units[UE_GENERAL_INPUT])) __builtin_trap();
  close_all_units();
  return 0;
}
