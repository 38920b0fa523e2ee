// Feeds arbitrary bytes to BT: the first byte chooses the mode and options (copy, SELECT,
// NOLEVEL, REFERENCE, PRODUCE, IF), the rest is the bibliography file.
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
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  static const char* const LINES[] = {"BT in.txt out.txt",
                                      "BT in.txt out.txt \\ SELECT",
                                      "BT in.txt out.txt \\ NOLEVEL",
                                      "BT in.txt out.txt \\ REFERENCE",
                                      "BT in.txt out.txt \\ PRODUCE",
                                      "BT in.txt out.txt \\ SELECT PRODUCE IF \"A\""};
  run_tool_lines("kav-bibliography", {{"in.txt", input}}, {LINES[mode % 6]});
  return 0;
}
