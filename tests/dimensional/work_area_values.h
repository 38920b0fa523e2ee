// Test helpers of the dimensional tests: a work-area variable with the given values, and whether
// a text was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/results.h"
#include "kernel/work_area.h"
#include "platform/scripted.h"
#include "records/work_area.h"

namespace kav::testing {

// Variable v := values (cases 1..n), type 1, with its summary and the WA totals refreshed.
inline void fill_variable(int v, const std::vector<float>& values) {
  set_var_entry(v, static_cast<std::int32_t>(values.size()), 1, 0, 0);
  for (std::size_t c = 0; c < values.size(); ++c)
    writable_work_area().x(v, static_cast<int>(c) + 1) = values[c];
  update_var_summary(v, 0);
  refresh_wa_summary();
}

// Whether a line of the output or of the messages holds text.
inline bool written_somewhere(const platform::ScriptedBackend& io, std::string_view text) {
  for (const auto& l : io.output)
    if (l.find(text) != std::string::npos) return true;
  for (const auto& l : io.messages)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace kav::testing
