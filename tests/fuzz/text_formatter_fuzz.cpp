// Feeds arbitrary bytes to TF: the first byte chooses the output form and the options (width, no
// justification, a tag file, only mode, initial table mode), the rest is both the input text and
// the tag file.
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
  static const char* const LINES[] = {"TF in.txt out.txt",
                                      "TF in.txt out.txt \\ WIDTH=20 NOA CON",
                                      "TF in.txt out.html \\ CON",
                                      "TF in.txt out.mml \\ CON LAN SLI",
                                      "TF in.txt out.txt \\ \"tags.txt\" CON",
                                      "TF in.txt out.txt \\ \"tags.txt\" ONLY CON",
                                      "TF in.txt out.txt \\ TABLE WIDTH=130 CON NON",
                                      "TF in.txt out.html \\ \"tags.txt\" MML CON"};
  run_tool_lines("kav-text-formatter", {{"in.txt", input}, {"tags.txt", input}}, {LINES[mode % 8]});
  return 0;
}
