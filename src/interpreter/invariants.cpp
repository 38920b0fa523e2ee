#include "interpreter/invariants.h"

#include <cstdlib>

#include "interpreter/command_loop.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/text_watch.h"
#include "records/work_area.h"

namespace kav {

std::string check_record_invariants() {
  for (int v = 1; v <= NVAR; ++v) {
    int length = std::abs(work_area.directory[v].length);
    if (length > MCAS) return "variable " + std::to_string(v) + " has length " + std::to_string(length);
  }
  const CaseSelection& s = case_selection;
  if (s.selected_count < 0 || s.selected_count > MCAS)
    return "selected count " + std::to_string(s.selected_count);
  for (int i = 1; i <= s.selected_count; ++i) {
    int c = s.selected_cases[static_cast<std::size_t>(i)];
    if (c < 1 || c > MCAS) return "selected case " + std::to_string(i) + " is " + std::to_string(c);
  }
  // The fetch reads the columns straight when nothing is in force.
  if (s.selection_in_force == 0 && s.missval_active == 0) {
    for (int i = 1; i <= MCAS; ++i) {
      if (s.selected_cases[static_cast<std::size_t>(i)] != i)
        return "selected case " + std::to_string(i) + " is " +
               std::to_string(s.selected_cases[static_cast<std::size_t>(i)]) + " with no selection in force";
    }
  }
  if (current_vlist.count < 0 || current_vlist.count > NVAR)
    return "variable list count " + std::to_string(current_vlist.count);
  if (command_history.queued_count < 0 || command_history.queued_count > command_history.ring_size)
    return "replay queue count " + std::to_string(command_history.queued_count);
  if (output_line.next_column < 1) return "next column " + std::to_string(output_line.next_column);
  if (work_area.gvar_length < 0 || work_area.gvar_length > MCAS)
    return "GVAR length " + std::to_string(work_area.gvar_length);
  return {};
}

void check_stored_texts() {
  for (int v = 1; v <= NDIR; ++v) {
    check_whole_text(work_area.labels[static_cast<std::size_t>(v)].view(), "a label");
    check_whole_text(work_area.descriptors[static_cast<std::size_t>(v)].view(), "a descriptor");
  }
  for (int i = 1; i <= MCAS; ++i)
    check_whole_text(work_area.casids[static_cast<std::size_t>(i)].view(), "a casid");
  for (const auto& g : work_area.group_labels) check_whole_text(g.view(), "a group name");
  check_whole_text(work_area.gvar_description.view(), "the GVAR description");
  check_whole_text(tie_description.view(), "the tie description");
  for (const auto& s : string_variables.values) check_whole_text(s.view(), "a string variable");
  for (const auto& d : line_macro_table.definitions) check_whole_text(d.view(), "a line macro");
}

}  // namespace kav
