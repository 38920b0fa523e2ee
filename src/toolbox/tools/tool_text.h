// Small helpers of the tools: help pages, the record buffers, columns of a slot's window.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kav {

// Writes the lines on the help output unit (an empty line as one blank); 0, or 1 when interrupted.
int write_tool_help(std::span<const std::string_view> lines);
// Help pages with the paging prompt between them (Q there ends the help). Always 1.
int write_help_pages(std::span<const std::span<const std::string_view>> pages);
// The output record := text, cut or blank padded to 264 characters.
void set_output_record(std::string_view text);
// The tool's input file (it must exist; its window applies), asked with prompt when the line
// names none; name and slot receive it. 0, or 1 when cancelled.
int get_tool_input(std::string_view prompt, std::string& name, int& slot);
// Columns of the slot's window (last - first + 1).
int window_width(int slot);

}  // namespace kav
