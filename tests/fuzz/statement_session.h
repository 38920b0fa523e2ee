// What the statement fuzz targets share: a session whose work area holds variables with ordinary,
// NaN and infinite values, a MATRIX, C1, C2, a GVAR, a letter and a string variable, and the run
// of one line through line interpretation with its split remainder (and, when asked, the lines
// it queued).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav::fuzzing {

template <typename Record>
inline void renew(Record& record) {
  std::destroy_at(&record);
  std::construct_at(&record);
}

inline void fill_statement_session() {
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
    for (int c = 1; c <= 10; ++c) writable_work_area().x(v, c) = static_cast<float>(v * c);
  }
  set_var_entry(4, 6, 1, 1, 0);
  const std::array<float, 6> odd{nan, inf, -inf, 0.0f, -0.0f, 1.0e38f};
  for (int c = 1; c <= 6; ++c) writable_work_area().x(4, c) = odd[static_cast<std::size_t>(c - 1)];
  writable_work_area().labels[2] = "AGE";
  refresh_wa_summary();
  for (int c = 1; c <= 10; ++c) writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = c % 3 + 1;
  writable_work_area().gvar_length = 10;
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
}

inline void run_statement_line(const std::string& text, bool run_queued) {
  // The line is the session's input (a keyword put before a byte's continuation may split it).
  note_input_text(text);
  command_line.text = text;
  interpreter_state.flags[FLAG_RESET_PENDING] = 1;
  interpret_command_line();
  // The split remainder and (run_queued) the queued lines run next, as the reader would take them.
  for (int guard = 0; guard < 8; ++guard) {
    if (interpreter_state.flags[FLAG_SPLIT_PENDING] != 0) {
      command_line.text = command_line.split_remainder;
    } else if (run_queued && command_history.queued_count > 0) {
      command_history.history_index += 1;
      command_history.queued_count -= 1;
      int ring = command_history.ring_size > 0 ? command_history.ring_size : HISTORY_SLOTS;
      command_line.text =
          command_history.lines[static_cast<std::size_t>(command_history.history_index % ring)];
    } else {
      break;
    }
    interpret_command_line();
  }
  command_history.queued_count = 0;
  interpreter_state.input_mode = 1;
}

// Runs the bytes as at most most_lines lines (empty ones not counted): each line's first byte
// chooses its keyword from keywords, the rest follows it; the system-command prefix is taken out.
inline void run_keyword_line_texts(const std::uint8_t* data, std::size_t size,
                                   std::span<const std::string_view> keywords, bool run_queued,
                                   int most_lines) {
  std::string line;
  int lines = 0;
  auto flush = [&]() {
    if (line.empty() || ++lines > most_lines) return;
    std::string_view keyword = keywords[static_cast<unsigned char>(line[0]) % keywords.size()];
    std::string text = std::string(keyword) + line.substr(1);
    for (char& c : text) {
      if (c == session_settings.system_call_prefix) c = '?';
    }
    run_statement_line(text, run_queued);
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
}

// Runs the bytes as at most eight keyword lines (run_keyword_line_texts). The session is made by
// fill before the first line, on a scripted back end that nobody can answer.
template <typename Fill>
inline void run_keyword_lines(const std::uint8_t* data, std::size_t size,
                              std::span<const std::string_view> keywords, bool run_queued, Fill fill) {
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  fill();
  run_keyword_line_texts(data, size, keywords, run_queued, 8);
  platform::set_backend(std::move(previous));
}

}  // namespace kav::fuzzing
