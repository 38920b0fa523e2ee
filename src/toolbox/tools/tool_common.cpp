// What several tools share: the usual input and output files and the help lines.
#include "toolbox/tools/tool_common.h"

#include "kernel/output_line.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_text.h"

namespace kav {

// Asks for a tool's input and output files through get_tool_file_name, folding any nonzero status
// into 1, and builds and prints help lines of two columns, stopping at the first line that the
// output refuses.
int get_input_file(int& slot, std::string& name) {
  int present = 0;
  int iostat = 0;
  return get_tool_file_name(2, 4, 1, 1, "*Enter input file:", present, name, slot, -2, 1, iostat) != 0 ? 1
                                                                                                       : 0;
}

int get_output_file(int& slot, std::string& name) {
  int present = 0;
  int iostat = 0;
  return get_tool_file_name(1, 4, 1, 1, "*Enter output file:", present, name, slot, -1, 1, iostat) != 0 ? 1
                                                                                                        : 0;
}

std::string labelled(const LabelledLine& line) {
  std::string text(line.label);
  // Column 20 resizes the label to 19 characters, so the text starts in column 20; a longer label
  // is cut there, and column 0 leaves it whole.
  if (line.column > 0) text.resize(static_cast<std::size_t>(line.column - 1), ' ');
  text += line.text;
  return text;
}

int write_help_lines(std::span<const LabelledLine> lines) {
  for (const LabelledLine& line : lines) {
    std::string text = labelled(line);
    if (put_text(20, text.empty() ? std::string(" ") : text) != 0) return 1;
  }
  return 0;
}

}  // namespace kav
