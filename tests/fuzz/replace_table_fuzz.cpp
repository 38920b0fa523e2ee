// Feeds arbitrary bytes to RC as a conversion table: the first line gives up to two set names
// (or a built-in conversion word), the rest is the table file, run over a small input file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav::fuzzing;
  std::string names = tame(take_line(data, size, 12));
  std::string table(reinterpret_cast<const char*>(data), size);
  run_tool_lines(
      "kav-replace-table",
      {{"in.txt", std::string("yes and no\nabcabc\n\ttab\t%41+\n\0x\xe9\n", 29)}, {"t.tbl", table}},
      {"RC in.txt out.txt \\ \"t.tbl\" " + names});
  return 0;
}
