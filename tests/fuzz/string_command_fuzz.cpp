// Feeds arbitrary bytes to the string-variable commands: each line (at most eight) becomes a
// SET s$, SET s$&, STATUS s$ or OUT command whose form the line's first byte chooses, run through
// line interpretation, so that the item table, the modifiers, ITEMIZE, the list helpers, LOOKUP
// and the OUT line see the input. Lines that &E queues are dropped, not run.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/out_buffer.h"
#include "records/session_records.h"

namespace {

using namespace kav;

constexpr std::array<std::string_view, 16> KEYWORDS{
    "SET A$",           "SET A$= ",   "SET B$& ",    "SET O$= ",
    "SET Z$ ",          "STATUS A$ ", "STATUS O$ ",  "STATUS B$ LOOKUP ",
    "SET A$= ITEMIZE ", "OUT ",       "SET C$= A$ ", "ASSUME D$=",
    "SET A$= \"a,b\" ", "STATUS ",    "SET ",        "SET E$= O$ ",
};

template <typename Record>
void renew(Record& record) {
  std::destroy_at(&record);
  std::construct_at(&record);
}

void fill_session() {
  renew(letter_variables);
  renew(macro_execution_state);
  renew(macro_loop_levels);
  renew(macro_scratch_file);
  renew(option_table);
  renew(command_history);
  renew(interpreter_state);
  clear_case_selection();
  init_character_tables(character_tables);
  file_units = FileUnits{};
  apply_start_values();
  reset_work_area(1, 1, 1);
  file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
  session_settings.system_call_prefix = '\x7f';
  session_settings.switch_words[7].at(2) = 'N';  // no label questions
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int v = 1; v <= 3; ++v) {
    set_var_entry(v, 10, 1, 0, 0);
    for (int c = 1; c <= 10; ++c) work_area.x(v, c) = static_cast<float>(v * c);
  }
  set_var_entry(4, 6, 1, 1, 0);
  const std::array<float, 6> odd{nan, inf, -inf, 0.0f, -0.0f, 1.0e38f};
  for (int c = 1; c <= 6; ++c) work_area.x(4, c) = odd[static_cast<std::size_t>(c - 1)];
  work_area.labels[2] = "AGE";
  refresh_wa_summary();
  for (int c = 1; c <= 10; ++c) work_area.gvar_groups[static_cast<std::size_t>(c)] = c % 3 + 1;
  work_area.gvar_length = 10;
  matrix_area.order = 3;
  for (int i = 1; i <= 3; ++i) {
    matrix_area.row_labels[static_cast<std::size_t>(i)] = "R" + std::to_string(i);
    for (int j = 1; j <= 3; ++j)
      matrix_area.values[static_cast<std::size_t>((i - 1) * MATRIX_ORDER + j - 1)] = i + j;
  }
  c1_config.points = 3;
  c1_config.dimensions = 2;
  c1_config.kind = 200;
  c2_config.points = 10;
  c2_config.dimensions = 2;
  c2_config.kind = 100;
  for (std::size_t k = 0; k < 20; ++k) c2_config.coordinates[k] = static_cast<float>(k);
  letter_variables.letters[1] = LetterVariable{1, 0.0f, 5.0f, 0.0f, 0.0f};  // A = 5
  string_variables.values[1] = "text";
  string_variables.values[2] = "1.5;x;;2 red,green";
  for (int c = 1; c <= 10; ++c) config_case_labels[static_cast<std::size_t>(c)] = "K" + std::to_string(c);
  out_buffer = OutBuffer{};
  out_buffer.text = "out line";
  out_buffer.fill = 8;
}

void run_line(const std::string& text) {
  command_line.text = text;
  interpreter_state.flags[FLAG_RESET_PENDING] = 1;
  interpret_command_line();
  // The split remainder runs next, as the reader would take it.
  for (int guard = 0; guard < 8; ++guard) {
    if (interpreter_state.flags[FLAG_SPLIT_PENDING] != 0) {
      command_line.text = command_line.split_remainder;
    } else {
      break;
    }
    interpret_command_line();
  }
  command_history.queued_count = 0;
  interpreter_state.input_mode = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::platform::allow_process_starts(false);
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  fill_session();
  std::string line;
  int lines = 0;
  auto flush = [&]() {
    if (line.empty() || ++lines > 8) return;
    std::string_view keyword = KEYWORDS[static_cast<unsigned char>(line[0]) % KEYWORDS.size()];
    std::string text = std::string(keyword) + line.substr(1);
    for (char& c : text) {
      if (c == session_settings.system_call_prefix) c = '?';
    }
    run_line(text);
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      flush();
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  flush();
  platform::set_backend(std::move(previous));
  return 0;
}
