// Feeds arbitrary bytes, one line per newline, as the sub-commands typed at the REEXPRESS prompt
// of a small work area (a variable with a zero, a constant and one of three cases): every word,
// option, number and answer to the prompts it opens. Nothing may crash or read out of bounds,
// and the work area may change only by APPLY and MARK.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "explore/explore_commands.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/work_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  platform::allow_process_starts(false);
  auto backend = std::make_unique<platform::ScriptedBackend>();
  platform::ScriptedBackend* io = backend.get();
  auto previous = platform::set_backend(std::move(backend));
  init_character_tables(character_tables);
  file_units = FileUnits{};
  apply_start_values();
  reset_work_area(1, 1, 1);
  session_settings.screen[SCR_INTERACTION] = 0;  // the lines are typed answers
  const float values[3][6] = {{0, 1, 2, 3, 40, -5}, {7, 7, 7, 7, 7, 7}, {1, 2, 3, 0, 0, 0}};
  const int lengths[3] = {6, 6, 3};
  for (int v = 1; v <= 3; ++v) {
    for (int c = 1; c <= lengths[v - 1]; ++c) writable_work_area().x(v, c) = values[v - 1][c - 1];
    set_var_entry(v, lengths[v - 1], 1, 0, 0);
    update_var_summary(v, 0);
  }
  refresh_wa_summary();
  std::string line;
  int lines = 0;
  for (std::size_t i = 0; i < size && lines < 64; ++i) {
    if (data[i] == '\n') {
      io->input.push_back(line);
      line.clear();
      ++lines;
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  if (lines < 64) io->input.push_back(line);
  command_line.text = "REEXPRESS 1-3";
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  parse_variable_list(0, position, end);
  fuzzing::run_watched([] { return dispatch_boxplot_commands(5); });
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
