/*
 * Keeps the current macro as a list of lines with one shared read position, which defining,
 * dropping and rewinding reset and each successful read moves on, while macro_defined is kept in
 * step with the list.
 */
#include "kernel/macro_file.h"

#include <utility>

#include "kernel/messages.h"
#include "records/macro_state.h"

namespace kav {

void rewind_macro_file() {
  macro_scratch_file.position = 0;
}

int read_macro_line(Text<80>& line) {
  MacroScratchFile& m = macro_scratch_file;
  if (m.position >= m.lines.size()) return -1;
  line = m.lines[m.position++];
  return 0;
}

std::size_t macro_line_count() {
  return macro_execution_state.macro_defined != 0 ? macro_scratch_file.lines.size() : 0;
}

int count_macro_restart() {
  std::int32_t& restarts = macro_execution_state.macro_restarts;
  if (restarts >= MAX_MACRO_RESTARTS) {
    write_message(160, "Macro runs itself. Stopped.");
    return 1;
  }
  ++restarts;
  return 0;
}

int define_macro(std::vector<Text<80>> lines, bool from_file) {
  // Counting comes before the old lines are touched, so a refused restart leaves them and their
  // position as they were.
  if (macro_execution_state.macro_active() && count_macro_restart() != 0) return 1;
  macro_scratch_file.lines = std::move(lines);
  macro_scratch_file.position = 0;
  macro_scratch_file.from_file = from_file;
  // An empty list leaves no macro defined.
  macro_execution_state.macro_defined = macro_scratch_file.lines.empty() ? 0 : 1;
  return 0;
}

void drop_macro() {
  macro_scratch_file.lines.clear();
  macro_scratch_file.position = 0;
  macro_scratch_file.from_file = false;
  macro_execution_state.macro_defined = 0;
}

}  // namespace kav
