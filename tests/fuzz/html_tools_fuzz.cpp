// Feeds arbitrary bytes to HT: the first byte chooses the conversion and its options (CREATE,
// KAV, STRIP, DATA with NOQ, NOV, SLI, SPS or NUM), the rest is the input file.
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
  static const char* const LINES[] = {"HT in.txt out.txt \\ CREATE \"T\" ASIS",
                                      "HT in.txt out.txt \\ CREATE NOQ",
                                      "HT in.txt out.txt \\ KAV",
                                      "HT in.html out.txt \\ STRIP",
                                      "HT in.html out.txt \\ DATA",
                                      "HT in.html out.txt \\ DATA NOQ NOV",
                                      "HT in.html out.txt \\ DATA SLI",
                                      "HT in.html out.txt \\ DATA SPS NUM \",.\""};
  run_tool_lines("kav-html-tools", {{"in.txt", input}, {"in.html", input}}, {LINES[mode % 8]});
  return 0;
}
