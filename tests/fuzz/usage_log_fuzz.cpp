// Feeds arbitrary bytes to UM as a log file: the first byte chooses the mode (PROFILE with or
// without FULL, DATA and Count=, ERROR, COMM, BOTH, DPACK), the rest is the log.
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
  std::string log(reinterpret_cast<const char*>(data + 1), size - 1);
  static const char* const LINES[] = {"UM log.txt \\ PROFILE",       "UM log.txt \\ PROFILE FULL DATA C=7",
                                      "UM log.txt out.txt \\ ERROR", "UM log.txt out.txt \\ COMM",
                                      "UM log.txt out.txt \\ BOTH",  "UM log.txt out.txt \\ DPACK",
                                      "UM log.txt \\ PROFILE DATA",  "UM log.txt \\ PROFILE C=12"};
  run_tool_lines("kav-usage-log", {{"log.txt", log}}, {LINES[mode % 8]});
  return 0;
}
