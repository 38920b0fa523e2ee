// Feeds arbitrary bytes to PF: the first byte chooses the options (type detection, the four
// type keywords, the cleaning and blank-line operations, PREPARE, NCOL1, NREM, C=), the rest is
// the listing or print file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav::fuzzing;
  if (size == 0) return 0;
  unsigned choice = data[0];
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  static const char* const TYPES[] = {"", " SPSS", " SAS", " LIST", " KAV", " KAV C=3", " NCOL1", " NREM"};
  static const char* const OPERATIONS[] = {
      "", " CLEAN", " CLEAN FULL", " BLANK", " EXCEPT_ONE", " PREPARE", " BLANK EXCEPT_ONE", " CLEAN NREM"};
  std::string line = "PF in.txt out.txt \\";
  line += TYPES[choice % 8];
  line += OPERATIONS[(choice / 8) % 8];
  run_tool_lines("kav-prepare-file", {{"in.txt", input}}, {line});
  return 0;
}
