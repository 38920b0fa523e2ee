// Small helpers that the tools share.
#include "toolbox/tools/tool_text.h"

#include <algorithm>

#include "kernel/channels.h"
#include "kernel/output_line.h"
#include "toolbox/tool_files.h"

namespace kav {

// Writes help line by line and page by page, fills the shared output record, asks for an input
// file and measures a slot's window.
int write_tool_help(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    if (put_text(20, line.empty() ? std::string_view(" ") : line) != 0) return 1;
  }
  return 0;
}

int write_help_pages(std::span<const std::span<const std::string_view>> pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (write_tool_help(pages[i]) != 0) return 1;
    // The pause comes between pages only: three pages ask twice, and nothing is asked after the
    // last one.
    if (i + 1 < pages.size() && page_pause(0) != 0) return 1;
  }
  return 1;
}

void set_output_record(std::string_view text) {
  tool_records.output = fixed_columns(text, TOOL_RECORD_LENGTH);
}

int get_tool_input(std::string_view prompt, std::string& name, int& slot) {
  int present = 0;
  int iostat = 0;
  return get_tool_file_name(2, 4, 1, 1, prompt, present, name, slot, -2, 1, iostat);
}

int window_width(int slot) {
  // Both end columns belong to the window, so columns 5 to 10 give 6.
  return file_slot_unit(slot, 6) - file_slot_unit(slot, 5) + 1;
}

}  // namespace kav
