// Feeds arbitrary bytes to the toolbox as tool lines: each line (at most eight, 80 columns) is
// run by the toolbox driver in toolbox mode, so that the code lookup, the file-part splitter, the
// index specifications of files and of the line, the options and the joining tools and pipes
// see the input; a line that starts with "?" asks for help. Slashes become underscores, so that
// every file stays in the scratch directory, which is emptied of all but its fixtures after each
// input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  std::vector<std::string> lines;
  std::size_t i = 0;
  for (int n = 0; n < 8 && i < size; ++n) {
    std::string line;
    while (i < size && data[i] != '\n' && line.size() < 80) {
      char c = static_cast<char>(data[i++]);
      line += c == '/' || c == '\\' ? '_' : c;
    }
    if (i < size && data[i] == '\n') ++i;
    lines.push_back(line);
  }
  kav::fuzzing::run_tool_lines(
      "kav-tool-line", {{"in.txt", "A\nA\nB\nA\n"}, {"k.txt", std::string("AB1\r\nAB2\r\nAC\0x\n", 15)}},
      lines, true);
  return 0;
}
