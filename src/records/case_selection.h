// The case selection in force: a case list (ANALYSE, SETL, INCLUDE, PUSH, ...) or the MISSVAL
// filter, never both. Every fetch of analysis data (kernel/fetch.h) reads values through
// `selected_cases`, which is the identity 1, 2, ..., MCAS when nothing is in force.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"

namespace kav {

struct CaseSelection {
  // [1..selected_count] case numbers in use, in selection order (a case list may repeat a case;
  // the MISSVAL filter rebuilds the list ascending at every fetch). Identity when nothing is set.
  std::array<std::int32_t, MCAS + 1> selected_cases{};
  std::int32_t missval_active = 0;             // non-zero while the MISSVAL filter is in force
  std::int32_t selection_in_force = 0;         // non-zero while a case-list selection is in force
  float missval_value = 0.0f;                  // comparison value of the MISSVAL filter
  std::int32_t selected_count = MCAS;          // valid entries of selected_cases
  std::int32_t selection_basis_length = MCAS;  // cases of the variables the list was made for
  std::int32_t selection_word = 0;             // kept by the selection commands; the fetch ignores it
  // MISSVAL test: 0 drops values equal to missval_value (within 1.0E-5), 1 drops values greater
  // than it (keeps x <= value), 2 and more drop values less than it (keeps x >= value).
  std::int32_t missval_mode = 0;
  // Non-zero while the case list in force was made by a selection statement (INCLUDE, AND, ...);
  // any other case list, and the MISSVAL filter, count as a command's selection. Commands that
  // set a case list of their own clear it.
  std::int32_t made_by_statement = 0;
  // Hand a case order over to a listing: the entries of index_buffer in use and the number of
  // selected cases they were chosen from. Other commands use both words between commands.
  std::int32_t listing_count = 0;
  std::int32_t listing_total = 0;
};

extern CaseSelection case_selection;

// Turns every selection and filter off without a note: identity list, counts MCAS, both flags 0.
// (turn_selection_off in kernel/results.h does the same with the note and the status line.)
void clear_case_selection();

}  // namespace kav
