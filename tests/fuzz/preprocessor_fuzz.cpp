// Feeds arbitrary bytes to FP: the first byte chooses the options (none, E=, DEBUG, BIBLIO,
// IASK), the rest up to the first 0x1E byte is the input file and what follows it part.txt, which
// the input (or part.txt itself) may insert.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav::fuzzing;
  if (size == 0) return 0;
  unsigned mode = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t cut = rest.find('\x1e');
  std::string input = rest.substr(0, cut);
  std::string part = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  static const char* const LINES[] = {"FP in.txt out.txt",          "FP in.txt out.txt \\ E=3",
                                      "FP in.txt out.txt \\ DEBUG", "FP in.txt out.txt \\ BIBLIO",
                                      "FP in.txt out.txt \\ IASK",  "FP in.txt out.txt \\ FOOT=-7.5 DEBUG"};
  run_tool_lines("kav-preprocessor", {{"in.txt", input}, {"part.txt", part}}, {LINES[mode % 6]});
  return 0;
}
