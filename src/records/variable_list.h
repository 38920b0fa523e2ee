// The current variable list (up to NVAR var#s in the order given, duplicates allowed) with the
// limit words that range checks use.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"

namespace kav {

struct VariableList {
  std::array<std::int32_t, NVAR + 1> variables{};  // [1..count] var#s in the order given
  std::int32_t count = 0;                          // positions in use
};

struct WaLimits {
  std::int32_t first_variable = 1;  // range kind [1, NVAR]
  std::int32_t last_variable = NVAR;
  std::int32_t first_case = 1;  // range kind [1, MCAS]
  std::int32_t last_case = MCAS;
  std::int32_t second_list_start = 0;  // 0: one set; else position where the set after "&" begins
};

extern VariableList current_vlist;
extern WaLimits wa_limits;

}  // namespace kav
