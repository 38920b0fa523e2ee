// The case selection in force: a case list (ANALYSE, INCLUDE, ...) or the MISSVAL filter. Every
// fetch of analysis data reads values through `selected_cases`, the identity when nothing is set.
#pragma once

#include <array>
#include <cstdint>

#include "kernel/limits.h"

namespace kav {

struct CaseSelection {
  std::array<std::int32_t, MCAS + 1> selected_cases{};  // [1..selected_count] case numbers in use
  std::int32_t missval_active = 0;                      // non-zero while the MISSVAL filter is in force
  std::int32_t selection_in_force = 0;                  // non-zero while a case-list selection is in force
  float missval_value = 0.0f;                           // comparison value of the MISSVAL filter
  std::int32_t selected_count = MCAS;                   // valid entries of selected_cases
  std::int32_t selection_basis_length = MCAS;           // cases of the variables the list was made for
  std::int32_t selection_word = 0;                      // kept by the selection commands
  std::int32_t missval_mode = 0;                        // 0 equal, 1 greater than, 2 less than missval_value
};

extern CaseSelection case_selection;

// Turns every selection and filter off: identity list, counts MCAS, both flags 0.
void clear_case_selection();

}  // namespace kav
