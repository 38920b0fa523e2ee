// Small helpers of the tools: help pages, the record buffers, columns of a slot's window.
#pragma once

#include <span>
#include <string_view>

namespace kav {

// Writes the lines on the help output unit (an empty line as one blank); 0, or 1 when interrupted.
int write_tool_help(std::span<const std::string_view> lines);
// Help pages with the paging prompt between them (Q there ends the help). Always 1.
int write_help_pages(std::span<const std::span<const std::string_view>> pages);
// The output record := text, cut or blank padded to 264 characters.
void set_output_record(std::string_view text);
// Columns of the slot's window (last - first + 1).
int window_width(int slot);

}  // namespace kav
