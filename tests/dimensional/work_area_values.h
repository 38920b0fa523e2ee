// Test helper of the dimensional tests: a work-area variable with the given values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/work_area.h"

namespace kav::testing {

// Variable v := values (cases 1..n), type 1, with its summary and the WA totals refreshed.
inline void fill_variable(int v, const std::vector<float>& values) {
  set_var_entry(v, static_cast<std::int32_t>(values.size()), 1, 0, 0);
  for (std::size_t c = 0; c < values.size(); ++c) work_area.x(v, static_cast<int>(c) + 1) = values[c];
  update_var_summary(v, 0);
  refresh_wa_summary();
}

}  // namespace kav::testing
