// Feeds arbitrary bytes to FG: the first byte chooses the layout and options (URL-encoded replies
// with or without a template file, NOVAR, NOTAB, NORAW with a list of reply files), the rest is
// split at the first NUL into the input file and a second file (template or reply).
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
  const auto [input, second] = two_files(data, size, "a=\n");
  static const char* const LINES[] = {"FG in.txt out.txt",
                                      "FG in.txt out.txt \\ \"t.txt\"",
                                      "FG in.txt out.txt \\ NOVAR NOTAB",
                                      "FG list.txt out.txt \\ NORAW",
                                      "FG list.txt out.txt \\ NORAW \"t.txt\" NOVAR",
                                      "FG in.txt out.txt \\ NORAW"};
  run_tool_lines("kav-form-reply", {{"in.txt", input}, {"t.txt", second}, {"list.txt", "t.txt\nin.txt\n"}},
                 {LINES[mode % 6]});
  return 0;
}
