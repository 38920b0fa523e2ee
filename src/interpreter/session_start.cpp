#include "interpreter/session_start.h"

#include <algorithm>

#include "dimensional/matrix_area.h"
#include "expressions/macro_state.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/option_table.h"
#include "interpreter/session_records.h"
#include "interpreter/variable_list.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "platform/clock.h"
#include "workarea/reset.h"

namespace kav {
namespace {

constexpr int PLATFORM_CAPABILITIES = 113111;
constexpr int MAX_PRINT_WIDTH = 130;

// Seeds of the uniform generator from the time of day, each in 1..30000.
void seed_from_clock() {
  std::int64_t t = platform::clock_hundredths();
  output_line.random_seeds[1] = static_cast<std::int32_t>(t % 30000 + 1);
  output_line.random_seeds[2] = static_cast<std::int32_t>((t / 7) % 30000 + 1);
  output_line.random_seeds[3] = static_cast<std::int32_t>((t / 13) % 30000 + 1);
}

}  // namespace

int system_capability(int n) {
  int v = PLATFORM_CAPABILITIES;
  for (int k = 1; k < n; ++k) v /= 10;
  return v % 10;
}

void compute_plot_sizes(int lines, int width, int& plot_size, int& time_plot_size) {
  int y = std::min(lines - 5, 21);
  int x = std::min(width - 8, 2 * y);
  plot_size = x * 1000000 + y * 1000 + 20;
  time_plot_size = 72000000 + y * 1000;
}

void apply_start_values() {
  SessionSwitches& sw = session_switches;
  sw.switches.fill(0);
  sw.current_output_unit = file_units[UE_SCREEN];
  sw.print_output_unit = file_units[UE_PRINT_FILE];
  sw.print_file_open = 0;
  sw.suppress_case_note = 0;
  sw.command_input_unit = file_units[UE_COMMAND_INPUT];

  SessionSettings& st = session_settings;
  st.screen[SCR_PRINT_WIDTH] = std::min(st.screen[SCR_PRINT_WIDTH], MAX_PRINT_WIDTH);
  st.screen[SCR_STATUS_BAR] = st.run_mode() == 2 ? 0 : 1;
  static constexpr const char* words[9] = {"", "ON", "ON", "ON", "OF ", "OFF", "ONF", "", ""};
  for (int k = 1; k <= 8; ++k) st.switch_words[static_cast<std::size_t>(k)] = words[k];
  st.switch_words[5] = system_capability(4) >= 2 ? "NEVE" : "OFF";
  compute_plot_sizes(st.screen[SCR_LINES], st.screen[SCR_WIDTH], st.plot_size, st.time_plot_size);
  st.fuzz = 0.01f;
  st.crange_on = 0;
  st.crange_low = -1.0e10f;
  st.crange_high = 1.0e10f;
  st.document_status = 0;
  st.system_editor_in_use = 0;
  st.wa_modified = 0;
  st.selection_text.clear();

  for (int a = 1; a <= 14; ++a) environment_paths.paths[static_cast<std::size_t>(a)] = "?";

  InterpreterState& is = interpreter_state;
  is.input_mode = 1;
  is.flags[FLAG_SPLIT_PENDING] = 0;
  is.flags[FLAG_DISPLAY_ON] = 1;
  is.flags[FLAG_PRINT_ON] = 1;
  is.last_message_number = 0;
  is.log_unit = 0;
  is.last_code = 39;
  is.last_group = 0;
  is.help_topic = "HELP";
  is.previous_help_topic = "HELP";
  for (auto& line : command_history.lines) line = "!";
  command_history.history_index = 100;
  command_history.queued_count = 0;
  command_history.ring_size = HISTORY_SLOTS;
  command_line.split_remainder.clear();

  reset_command_options();
  option_table.quoted_text.clear();
  current_vlist.count = 1;
  current_vlist.variables[1] = 1;
  wa_limits = WaLimits{};

  OutputLine& ol = output_line;
  ol.line_text.clear();
  ol.next_column = 1;
  ol.left_margin = 1;
  ol.line_width = st.screen[SCR_WIDTH];
  ol.id_item_kinds = 1210;
  ol.message_mode_letter = ' ';
  set_default_number_formats(MCAS);
  seed_from_clock();

  WorkArea& wa = work_area;
  wa.column_name = "variable";
  wa.row_name = "case";
  wa.x_name = "independent";
  wa.y_name = "dependent";
  for (int k = 1; k <= 5; ++k) {
    wa.result_reals[static_cast<std::size_t>(k)] = 0.0f;
    wa.result_ints[static_cast<std::size_t>(k)] = 0;
  }
  wa.stack_source = -1;

  c1_config.kind = c1_config.points = c1_config.dimensions = 0;
  c2_config.kind = c2_config.points = c2_config.dimensions = 0;

  MacroExecutionState& ms = macro_execution_state;
  ms.loop_line_count = ms.macro_defined = ms.macro_mode_1 = ms.macro_mode_2 = ms.if_do_state = 0;
  for (int l = 1; l <= 3; ++l) macro_loop_levels.levels[static_cast<std::size_t>(l)] = MacroLoopLevel{};
  for (auto& letter : letter_variables.letters) letter.defined = 0;
  line_macro_table.any_defined = 0;
  for (int k = 1; k <= NLMAC; ++k)
    line_macro_table.names[static_cast<std::size_t>(k)] = std::string(1, special_characters.chars.at(3));

  for (auto& s : string_variables.values) s.clear();
}

void start_session(std::string_view) {
  init_character_tables(character_tables);
  apply_start_values();
  reset_work_area(1, 1, 1);
  put_text(2, " ");
  put_text(5, "Welcome to KAV. * Type HELP for assistance.");
}

}  // namespace kav
