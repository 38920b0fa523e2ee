/*
 * Tests the session's shared records in two passes that read them and change nothing in them. The
 * first compares counts, lengths and positions with their limits and returns a text for the first
 * one out of range. The second hands the kept texts one by one to check_whole_text, each with a
 * short description telling what kind of text is concerned. Neither pass relies on the other, so
 * either can run alone between two commands.
 */
#include "interpreter/invariants.h"

#include <cstdlib>

#include "documents/ted/ted_buffer.h"
#include "interpreter/command_loop.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/document_state.h"
#include "records/hierarchy_tree.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/text_value_table.h"
#include "records/text_watch.h"
#include "records/work_area.h"

namespace kav {

// The tests stop at the first fault, so the result describes one fault even when several records
// are wrong. Their order matters: a count is known to be within its limits before a loop uses it
// as a bound.
std::string check_record_invariants() {
  for (int v = 1; v <= NVAR; ++v) {
    // The sign of a directory length is dropped before the test: -20 is judged as 20, so only the
    // magnitude has to stay within MCAS.
    int length = std::abs(work_area.directory[v].length);
    if (length > MCAS) return "variable " + std::to_string(v) + " has length " + std::to_string(length);
  }
  const CaseSelection& s = case_selection;
  if (s.selected_count < 0 || s.selected_count > MCAS)
    return "selected count " + std::to_string(s.selected_count);
  // selected_count was bounded just above, so the index stays inside the array. A count of 0 skips
  // the loop: an empty selection is consistent.
  for (int i = 1; i <= s.selected_count; ++i) {
    int c = s.selected_cases[static_cast<std::size_t>(i)];
    if (c < 1 || c > MCAS) return "selected case " + std::to_string(i) + " is " + std::to_string(c);
  }
  // The fetch reads the columns straight when nothing is in force.
  if (s.selection_in_force == 0 && s.missval_active == 0) {
    // The list has to be the identity over all MCAS entries here, not just over the first
    // selected_count: entry 7 must hold 7 even when fewer cases are counted as selected.
    for (int i = 1; i <= MCAS; ++i) {
      if (s.selected_cases[static_cast<std::size_t>(i)] != i)
        return "selected case " + std::to_string(i) + " is " +
               std::to_string(s.selected_cases[static_cast<std::size_t>(i)]) + " with no selection in force";
    }
  }
  if (current_vlist.count < 0 || current_vlist.count > NVAR)
    return "variable list count " + std::to_string(current_vlist.count);
  // ring_size is a variable that start-up sets to HISTORY_SLOTS, so the queue is measured against
  // its present value and not against the constant.
  if (command_history.queued_count < 0 || command_history.queued_count > command_history.ring_size)
    return "replay queue count " + std::to_string(command_history.queued_count);
  if (output_line.next_column < 1) return "next column " + std::to_string(output_line.next_column);
  if (work_area.gvar_length < 0 || work_area.gvar_length > MCAS)
    return "GVAR length " + std::to_string(work_area.gvar_length);
  return {};
}

namespace {

// Serves containers whose elements convert to std::string_view by an explicit cast; texts that
// offer view() are passed on directly instead.
template <typename Texts>
void sweep(const Texts& texts, std::string_view what) {
  for (const auto& t : texts) check_whole_text(std::string_view(t), what);
}

}  // namespace

// Labels and descriptors are swept up to NDIR, while the length test above ends at NVAR. The
// counted loops start at 1 and leave slot 0 out; the range-based ones take in the whole container,
// string variable 0 included.
void sweep_kept_texts() {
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
  for (const auto& n : line_macro_table.names) check_whole_text(n.view(), "a line macro's name");
  for (const auto& l : macro_scratch_file.lines) check_whole_text(l.view(), "a line of the current macro");
  for (const auto& l : command_history.lines) check_whole_text(l.view(), "a line of the command history");
  check_whole_text(command_line.split_remainder.view(), "the rest of a split line");
  check_whole_text(special_characters.chars.view(), "the special characters");
  const CharacterTables& c = character_tables;
  for (const auto* t : {&c.upper_alphabet, &c.lower_alphabet}) check_whole_text(t->view(), "an alphabet");
  check_whole_text(c.digits.view(), "the digits");
  check_whole_text(c.plot_symbols.view(), "the plot symbol table");
  check_whole_text(c.charset_name.view(), "the character set's name");
  for (int k = 1; k <= 4; ++k) check_whole_text(work_area.naming_word(k).view(), "a naming word");
  for (const auto& t : work_area.casid_state) check_whole_text(t.view(), "a casid state word");
  for (const auto& t : text_value_table.texts) check_whole_text(t.view(), "a text value");
  check_whole_text(doc_limit.level.view(), "the document limit");
  check_whole_text(matrix_area.title.view(), "the matrix title");
  for (const auto& l : matrix_area.row_labels) check_whole_text(l.view(), "a matrix row label");
  check_whole_text(c1_config.title.view(), "a configuration title");
  check_whole_text(c2_config.title.view(), "a configuration title");
  for (const auto& l : config_case_labels) check_whole_text(l.view(), "a configuration point label");
  for (const auto& l : hierarchy_tree.object_label) check_whole_text(l.view(), "a tree object label");
  const DocumentEditState& d = document_edit_state;
  for (std::string_view t :
       {std::string_view(d.name), std::string_view(d.header_line), std::string_view(d.toc_line)})
    check_whole_text(t, "the document being edited");
  sweep(d.new_toc, "a document's contents line");
  sweep(d.new_text, "a document line");
  sweep(ted_buffer.text_slots.all(), "a TED line");
  check_whole_text(ted_state.title, "TED's title");
}

}  // namespace kav
