// Feeds arbitrary bytes to MO: the first line is the modification specification (quotes kept as
// they come, only the tool line's own delimiters are replaced), the first byte of the second line
// chooses the options, the rest is the input file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav::fuzzing;
  std::string spec = tame(take_line(data, size, 48));
  std::string options = take_line(data, size, 1);
  unsigned bits = options.empty() ? 0u : static_cast<unsigned char>(options[0]);
  std::string words;
  if (bits & 1u) words += " UPCAS";
  if (bits & 2u) words += " DNF";
  if (bits & 4u) words += " KNF";
  if (bits & 8u) words += " NOCO";
  if (bits & 16u) words += " N=1";
  std::string split = (bits & 32u) ? " s.txt" : "";
  if (bits & 32u) words += " SPL";
  std::string input(reinterpret_cast<const char*>(data), size);
  run_tool_lines("kav-modify-spec", {{"in.txt", input}},
                 {"MO in.txt out.txt" + split + " \\" + words + " \"" + spec + "\""});
  return 0;
}
