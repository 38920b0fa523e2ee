// Feeds arbitrary bytes to DG: the first byte chooses the options (IGNORE, SAME_N, FIXED, TAGGED,
// Miss=), the rest is split at the first NUL into the input file and the grab file.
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
  const auto [input, grab] = two_files(data, size, "X\nA=\n");
  static const char* const LINES[] = {"DG in.txt g.txt", "DG in.txt g.txt \\ IGNORE SAME_N",
                                      "DG in.txt g.txt \\ FIXED M=9", "DG in.txt g.txt \\ TAGGED",
                                      "TG in.txt g.txt \\ TAGGED IGNORE SAME_N SIL"};
  run_tool_lines("kav-text-grab", {{"in.txt", input}, {"g.txt", grab}}, {LINES[mode % 5]});
  return 0;
}
