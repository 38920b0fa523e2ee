// Feeds arbitrary bytes to CF and CD as a QL script, with a few answers for the dialogue: the
// header checks, the init section, command words, number fields, levels, IF depths and flags.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav::fuzzing;
  if (size == 0) return 0;
  bool documents = (data[0] & 1) != 0;
  std::string script(reinterpret_cast<const char*>(data + 1), size - 1);
  run_tool_lines("kav-ql-script", {{"s.ql", "$$SCHEMA F\n/\n" + script}},
                 {documents ? "CD s.ql out.doc" : "CF s.ql out.txt"});
  return 0;
}
