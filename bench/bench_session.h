// What the whole-work-area benchmarks share: a fresh session whose output is captured (and
// dropped) holding 100 variables of 3000 values, and the parse of a command line as the
// interpreter does it.
#pragma once

#include <memory>
#include <random>
#include <string_view>

#include "interpreter/session_start.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace kav::bench {

// Normal values (mean 100, SD 15) with a tail of outliers (400 at every 97th case); with tenths
// the values are cut to one decimal, so that ties are common.
inline void fill_work_area(bool tenths = false) {
  platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  reset_work_area(1, 1, 1);
  session_settings.screen[SCR_INTERACTION] = 2;
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= NVAR; ++v) {
    for (int c = 1; c <= MCAS; ++c) {
      const float x = c % 97 == 0 ? 400.0f : dist(gen);
      work_area.x(v, c) = tenths ? static_cast<float>(static_cast<int>(x * 10.0f)) / 10.0f : x;
    }
    set_var_entry(v, MCAS, 1, 0, 0);
    update_var_summary(v, 0);
  }
  refresh_wa_summary();
}

// The line's variable list and options into the option table.
inline void parse(std::string_view line) {
  command_line.text = line;
  command_line.help_word = line.substr(0, 4);
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  parse_variable_list(0, position, end);
  if (end == 0) parse_command_tail(position, end);
}

inline platform::ScriptedBackend& captured() {
  return static_cast<platform::ScriptedBackend&>(platform::backend());
}

}  // namespace kav::bench
