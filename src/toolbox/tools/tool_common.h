// What several tools share: the input and output file of a tool line asked with the usual
// prompts and "(c1,c2,r1,r2)" windows, and help lines made of a label and a text column.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kernel/help_display.h"

namespace kav {

// The tool line's input file ("*Enter input file:", an existing file) into slot. 0, or 1 when
// cancelled or failed (reported).
int get_input_file(int& slot, std::string& name);
// The tool line's output file ("*Enter output file:", a new file) into slot; 0 or 1.
int get_output_file(int& slot, std::string& name);

// A help line: a label from column 1 and a text from the given column (0: right after it).
struct LabelledLine {
  std::string_view label;
  int column;
  std::string_view text;
};
std::string labelled(const LabelledLine& line);

// Writes the lines on the help output (an empty one as a blank); 1 when the output was
// interrupted, else 0. (Plain lines: the kernel's write_help_lines.)
int write_help_lines(std::span<const LabelledLine> lines);

}  // namespace kav
