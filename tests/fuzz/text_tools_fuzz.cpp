// Feeds arbitrary bytes to the text tools: the bytes after the first empty line become the file
// f.txt (and its copy CPSTRINGS, the copy tool's default string file), the lines before it (at most
// four, 80 columns) are run as tool lines, so that the sort, copy, display, sniff, split, slide
// and print tools read files of any content under any options. Slashes become underscores, so
// that every file stays in the scratch directory, which is emptied after each input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tool_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find("\n\n");
  std::string text = input.substr(0, split);
  std::string file = split == std::string::npos ? std::string() : input.substr(split + 2);
  std::vector<std::string> lines;
  std::size_t i = 0;
  for (int n = 0; n < 4 && i < text.size(); ++n) {
    std::string line;
    while (i < text.size() && text[i] != '\n' && line.size() < 80) {
      char c = text[i++];
      line += c == '/' || c == '\\' ? '_' : c;
    }
    if (i < text.size() && text[i] == '\n') ++i;
    // The control-parameter delimiter is written "|" in the input.
    for (char& c : line) {
      if (c == '|') c = '\\';
    }
    lines.push_back(line);
  }
  kav::fuzzing::run_tool_lines("kav-text-tools", {{"f.txt", file}, {"CPSTRINGS", file}}, lines);
  return 0;
}
