// The macro run time: the line supply of the running macro and of a LOOP, the set-up and the
// advance of the loop levels, and the abandoning of them all. Reads and writes macro_loop_levels,
// macro_execution_state, letter_variables, the history slots of a LOOP body, the read position of
// the current macro and the temporary variable of a list INDEX loop.
#include <algorithm>
#include <cmath>
#include <string>

#include "expressions/macro_loops.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int TYPE_NONE = -1;
constexpr int TYPE_SINGLE_PASS = 0;
constexpr int TYPE_FOR = 1;
constexpr int TYPE_INDEX = 2;
constexpr int TYPE_FOREVER = 3;
constexpr float LOOP_BOUND = 1.0e10f;  // START= and END= lie within +-1.0E10
constexpr int TOP_SLOT = HISTORY_SLOTS - 1;

MacroLoopLevel& level_of(int level) {
  return macro_loop_levels.levels[static_cast<std::size_t>(level)];
}

LetterVariable& letter_of(int n) {
  return letter_variables.letters[static_cast<std::size_t>(n)];
}

bool steps_a_letter(const MacroLoopLevel& l) {
  return (l.loop_type == TYPE_FOR || l.loop_type == TYPE_INDEX) && l.loop_letter >= 1 && l.loop_letter <= 26;
}

bool error_setting_off() {
  return session_settings.switch_words[3].at(2) == 'F';
}

void supply(const Text<80>& line) {
  command_line.text = line;
}

void clear_loop_body() {
  MacroExecutionState& ms = macro_execution_state;
  command_history.ring_size = HISTORY_SLOTS;
  ms.loop_line_count = 0;
  ms.loop_body_position = 0;
  ms.loop_mode = 0;
}

int abandon_macro_and_loops() {
  stop_macros_and_loops();
  return put_text(8, "Macro aborted.");
}

// The end of a macro (level 1) or of a loop (2, 3) that has run out. Always 1: no line.
int end_level_run(int level) {
  end_loop_level(level, true);
  if (level == 1) {
    macro_execution_state.macro_mode = macro_execution_state.macro_running = 0;
    put_text(6, "Macro terminated.");
  } else {
    clear_loop_body();
  }
  return 1;
}

// The end of one pass through the macro or the body. advanced: this call began the pass, so that
// the whole pass supplied no line. Always 1: no line at this call.
int end_pass(int level, bool advanced) {
  MacroExecutionState& ms = macro_execution_state;
  MacroLoopLevel& l = level_of(level);
  l.end_pending = 1;
  // The macro's own block, or one opened in the body of this loop, must be closed by now.
  if (level == 1 ? ms.if_do_state != 0 : ms.if_do_state < 0) {
    write_message(MESSAGE_BLOCK_LEFT_OPEN, "&END missing.");
    abandon_macro_and_loops();
    return 1;
  }
  if (level != 1) {
    ms.loop_body_position = 0;
    return 1;
  }
  rewind_macro_file();
  // A FOREVER macro whose pass supplies no line could never give a command the chance to leave.
  if (l.loop_type > TYPE_SINGLE_PASS && !(advanced && l.loop_type == TYPE_FOREVER)) return 1;
  return end_level_run(1);
}

// A stored LOOP body line or the single line of a single-line loop.
const Text<80>& body_line(int index) {
  return command_history.lines[static_cast<std::size_t>(TOP_SLOT - index)];
}

// The named value of slot as a loop bound: within +-1.0E10, and INCREMENT= not zero.
int loop_value(char slot, std::string_view name, float& value) {
  if (check_real_range(value, named_value(letter_slot(slot)), -LOOP_BOUND, LOOP_BOUND, name) != 0) return 1;
  if (slot != 'I' || value != 0.0f) return 0;
  if (put_text(-8, "<5> ") == 0 && put_text(-8, name) == 0 && put_real(-8, 8, value, 1, " ") == 0 &&
      put_text(-8, " not in range (0 excluded)") == 0) {
    finish_message(5);
  }
  return 1;
}

// FOR letter [START=s] END=e [INCREMENT=i] on letter n.
int setup_for(int n) {
  LetterVariable& x = letter_of(n);
  x.step = 1.0f;
  x.value = 1.0f;
  x.end = 0.0f;
  if (named_value_given(letter_slot('E')) == 0) {
    write_message(5, std::string("FOR ") + index_letter(n) + " requires an END=.");
    return 1;
  }
  if (loop_value('E', "END=", x.end) != 0) return 1;
  if (named_value_given(letter_slot('S')) != 0 && loop_value('S', "START=", x.value) != 0) return 1;
  if (named_value_given(letter_slot('I')) != 0 && loop_value('I', "INCREMENT=", x.step) != 0) return 1;
  x.value -= x.step;
  return 0;
}

// vlist INDEX letter (a temporary variable holds the var#s of the list) or INDEX letter
// VARIABLE=v (the values of the user's variable v) on letter n.
int setup_index(MacroLoopLevel& l, int n) {
  LetterVariable& x = letter_of(n);
  if (named_value_given(letter_slot('V')) != 0) {
    int v = 0;
    int length = 0;
    if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 3, 0, 1, NVAR, "VAR=", v) != 0) return 1;
    if (check_var_exists(length, v, 1) != 0) return 1;
    x.step = static_cast<float>(v);
    x.end = static_cast<float>(length);
    l.user_index_variable = 1;
    return 0;
  }
  int v = 0;
  if (find_free_var(v) != 0) return 1;
  set_var_entry(v, RESERVED_TYPE_CODE, 0, 0, 1);
  const int count = std::clamp(current_vlist.count, 0, NVAR);
  for (int k = 1; k <= count; ++k)
    writable_work_area().x(v, k) = static_cast<float>(current_vlist.variables[static_cast<std::size_t>(k)]);
  x.step = static_cast<float>(v);
  x.end = static_cast<float>(count);
  l.user_index_variable = 0;
  return 0;
}

}  // namespace

void stop_macros_and_loops() {
  MacroExecutionState& ms = macro_execution_state;
  if (ms.macro_active()) rewind_macro_file();
  for (int l = 1; l <= 3; ++l) end_loop_level(l, true);
  clear_loop_body();
  ms.if_do_state = 0;
  ms.macro_mode = ms.macro_running = 0;
}

void end_loop_level(int level, bool letter_undefined) {
  MacroLoopLevel& l = level_of(level);
  if (steps_a_letter(l)) {
    LetterVariable& x = letter_of(l.loop_letter);
    if (l.loop_type == TYPE_INDEX && l.user_index_variable == 0) {
      int v = truncate_to_int(x.step);
      if (v >= 1 && v <= NVAR && work_area.directory[v].type_code == RESERVED_TYPE_CODE)
        set_var_entry(v, 0, 0, 0, 0);
    }
    if (letter_undefined) x.defined = 0;
  }
  l.loop_type = TYPE_NONE;
  l.loop_letter = 0;
  l.end_pending = 1;
  l.user_index_variable = 0;
}

int setup_for_loop(int level) {
  MacroLoopLevel& l = level_of(level);
  const std::string first(option_table.keywords[1].view());
  l.iteration = 0;
  l.end_pending = 1;
  l.loop_letter = 0;
  l.user_index_variable = 0;
  if (first.compare(0, 4, "FORE") == 0) {
    l.loop_type = TYPE_FOREVER;
    option_table.keyword_used[1] = 1;
    return 0;
  }
  if (first.compare(0, 3, "FOR") == 0) {
    l.loop_type = TYPE_FOR;
  } else if (first.compare(0, 4, "INDE") == 0) {
    l.loop_type = TYPE_INDEX;
  } else {
    l.loop_type = TYPE_SINGLE_PASS;
    return 0;
  }
  option_table.keyword_used[1] = 1;
  option_table.keyword_used[2] = 1;
  const int type = l.loop_type;
  l.loop_type = TYPE_NONE;
  const char c = option_table.keywords[2].at(1);
  int n = 0;
  if (c == ' ' || letter_index(option_table.keywords[2].view(), 0, n, false) != 0) {
    write_message(5, "FOR/INDEX <index_variable> required.");
    return 1;
  }
  if ((type == TYPE_FOR ? setup_for(n) : setup_index(l, n)) != 0) return 1;
  LetterVariable& x = letter_of(n);
  x.kind = 0.0f;
  x.defined = 1;
  l.loop_letter = n;
  l.loop_type = type;
  return 0;
}

int advance_macro_loop(int level) {
  MacroLoopLevel& l = level_of(level);
  // A stop asked for by SIGINT ends the loop before its next pass.
  if (platform::interrupt_pending()) {
    end_loop_level(level, true);
    return 1;
  }
  l.iteration += 1;
  if (!steps_a_letter(l)) return 0;
  LetterVariable& x = letter_of(l.loop_letter);
  bool ended = false;
  if (l.loop_type == TYPE_FOR) {
    const float next = x.value + x.step;
    // The end is passed in the step's direction. A step too small to move the value any more
    // ends the loop too, before the end: that is said.
    const bool passed = x.step > 0.0f ? next > x.end : next < x.end;
    if (!passed && next == x.value) {
      write_message(164, std::string("FOR ") + index_letter(l.loop_letter) +
                             ": INCREMENT= no longer changes the index value. Loop ended.");
    }
    ended = passed || next == x.value || !std::isfinite(next);
    x.value = next;
  } else {
    const int v = truncate_to_int(x.step);
    ended = l.iteration > truncate_to_int(x.end) || v < 1 || v > NVAR || l.iteration > MCAS;
    if (!ended) x.value = work_area.x(v, l.iteration);
  }
  if (!ended) return 0;
  end_loop_level(level, true);
  return 1;
}

int check_loop_letter(int level) {
  const MacroLoopLevel& l = level_of(level);
  const MacroLoopLevel& other = level_of(level == 1 ? 2 : 1);
  if (!steps_a_letter(l) || !steps_a_letter(other) || l.loop_letter != other.loop_letter) return 0;
  write_message(165, std::string("Index ") + index_letter(l.loop_letter) + "in use by outer loop");
  bool stops = !error_setting_off();
  abort_macro();
  return stops ? 1 : 0;
}

int get_next_macro_line(int start, int level) {
  MacroExecutionState& ms = macro_execution_state;
  if (level < 1 || level > 3) return 1;
  MacroLoopLevel& l = level_of(level);
  if (start != 0) {
    l.loop_type = TYPE_SINGLE_PASS;
    ms.macro_mode = ms.macro_running = 1;
    rewind_macro_file();
    return 0;
  }
  // A loop whose level was set up anew and failed runs no more.
  if (level != 1 && l.loop_type <= TYPE_SINGLE_PASS) return end_level_run(level);
  bool advanced = false;
  if (l.loop_type > TYPE_SINGLE_PASS && l.end_pending != 0) {
    if (advance_macro_loop(level) != 0) return end_level_run(level);
    l.end_pending = 0;
    advanced = true;
  }
  const char comment = special_characters.chars.at(3);
  const bool skipping = ms.if_do_state != 0 && ms.branch_active == 0;
  if (level == 1) {
    Text<80> line;
    for (;;) {
      if (read_macro_line(line) != 0) return end_pass(1, advanced);
      if (line.at(1) == comment) continue;
      if (line.at(1) == '&') {
        if (line.at(2) == '/') return end_pass(1, advanced);
        supply(line);
        return 0;
      }
      if (skipping) continue;
      supply(line);
      return 0;
    }
  }
  if (ms.loop_line_count == 0) {
    l.end_pending = 1;
    supply(body_line(0));
    return 0;
  }
  while (ms.loop_body_position < ms.loop_line_count) {
    const Text<80>& line = body_line(ms.loop_body_position);
    ms.loop_body_position += 1;
    if (line.at(1) != '&' && skipping) continue;
    supply(line);
    return 0;
  }
  return end_pass(level, advanced);
}

int abort_macro() {
  if (error_setting_off()) return 0;
  return abandon_macro_and_loops();
}

}  // namespace kav
