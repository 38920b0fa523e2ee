// The case-selection service of the selection statements: a new list, AND, OR, REMOVEIF/BUTNOT,
// the complement (ELSE) and END, the report line and the selection text. Reads the true cases
// left by the statement in expression_case_list; writes case_selection, the selection text, Z$,
// $0, $1, and for IF .. DO the split-pending flag and the queued END.
#include "expressions/selection_merge.h"

#include <algorithm>
#include <array>
#include <string>

#include "expressions/expression_machine.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;
constexpr std::size_t TEXT_LENGTH = 30;   // the selection text
constexpr std::size_t GROWTH_LIMIT = 28;  // a text this long takes no further condition
constexpr std::string_view ELSE_PREFIX = "(else)";

// The list being built; committed to case_selection only when the statement succeeds.
std::array<std::int32_t, MCAS + 1> new_list{};
std::array<unsigned char, MCAS + 1> marks{};

int no_active_selection() {
  write_message(61, "No active selection. Not done.");
  return 1;
}

bool expression_selection() {
  return case_selection.selection_in_force != 0 && case_selection.made_by_statement != 0;
}
bool command_list() {
  return case_selection.selection_in_force != 0 && case_selection.made_by_statement == 0;
}

bool valid_case(std::int32_t c) {
  return c >= 1 && c <= MCAS;
}

// marks[c] := 1 for the true cases of the condition.
void mark_true_cases() {
  marks.fill(0);
  const int m = std::clamp(expression_case_count, 0, MCAS);
  for (int i = 1; i <= m; ++i) {
    std::int32_t c = expression_case_list[static_cast<std::size_t>(i)];
    if (valid_case(c)) marks[static_cast<std::size_t>(c)] = 1;
  }
}

// Keeps the entries of the current list whose mark is keep; count := their number.
int keep_marked(int current, unsigned char keep) {
  int n = 0;
  for (int i = 1; i <= current; ++i) {
    std::int32_t c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    if (valid_case(c) && marks[static_cast<std::size_t>(c)] == keep)
      new_list[static_cast<std::size_t>(++n)] = c;
  }
  return n;
}

// The union of the current list and the true cases, each case once, ascending.
int union_with_true_cases(int current, int& added) {
  mark_true_cases();
  std::array<unsigned char, MCAS + 1> selected{};
  for (int i = 1; i <= current; ++i) {
    std::int32_t c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    if (valid_case(c)) selected[static_cast<std::size_t>(c)] = 1;
  }
  added = 0;
  int n = 0;
  for (int c = 1; c <= MCAS; ++c) {
    if (selected[static_cast<std::size_t>(c)] == 0 && marks[static_cast<std::size_t>(c)] == 0) continue;
    if (selected[static_cast<std::size_t>(c)] == 0) ++added;
    new_list[static_cast<std::size_t>(++n)] = c;
  }
  return n;
}

std::string selection_text() {
  return std::string(session_settings.selection_text.trimmed());
}

void grow_text(std::string_view condition) {
  std::string text = selection_text();
  if (text.size() < GROWTH_LIMIT)
    session_settings.selection_text = text + ";" + std::string(trimmed(condition));
}

void toggle_else_prefix() {
  std::string text = selection_text();
  if (text.compare(0, ELSE_PREFIX.size(), ELSE_PREFIX) == 0) {
    session_settings.selection_text = text.substr(ELSE_PREFIX.size());
  } else {
    session_settings.selection_text = std::string(ELSE_PREFIX) + text;
  }
}

// The report line, and the new list put in force (or the selection turned off when it covers no
// case or all of base). in_force := whether a selection is in force afterwards.
int report_and_commit(int count, int base, bool& in_force) {
  in_force = false;
  if (put_int(-SCREEN, 1, count, -1, "selected.") != 0) return 1;
  if (count == 0 || count == base) {
    if (count == base && put_text(-SCREEN, " All cases.") != 0) return 1;
    if (put_text(SCREEN, " Selection turned off.") != 0) return 1;
    if (turn_selection_off() != 0) return 1;
    show_wa_status();
    return 0;
  }
  if (emit_line(SCREEN) != 0) return 1;
  CaseSelection& cs = case_selection;
  std::copy_n(new_list.begin() + 1, count, cs.selected_cases.begin() + 1);
  cs.selected_count = count;
  cs.selection_basis_length = base;
  cs.selection_in_force = 1;
  cs.made_by_statement = 1;
  cs.missval_active = 0;
  in_force = true;
  set_result_string(session_settings.selection_text.view());
  work_area.result_ints[1] = count;
  work_area.result_ints[2] = base;
  show_wa_status();
  return 0;
}

int complement_selection() {
  CaseSelection& cs = case_selection;
  if (cs.selection_in_force == 0 || cs.missval_active != 0) return no_active_selection();
  const int base = std::clamp(cs.selection_basis_length, 0, MCAS);
  std::int32_t count = std::clamp(cs.selected_count, 0, MCAS);
  std::copy_n(cs.selected_cases.begin() + 1, count, new_list.begin() + 1);
  complement_list(new_list.data(), count, base);
  toggle_else_prefix();
  bool in_force = false;
  return report_and_commit(count, base, in_force);
}

// IF .. DO: the command runs next over the true cases, and a queued END ends the selection. A
// condition true for no case runs nothing; one true for all runs the command without a selection.
int select_for_command(int count, int base) {
  std::int32_t& split = interpreter_state.flags[FLAG_SPLIT_PENDING];
  const bool partial = count != 0 && count != base;
  if (partial && push_command("END") != 0) return 1;
  bool in_force = false;
  if (report_and_commit(count, base, in_force) != 0) return 1;
  if (count != 0) split = 1;
  return 0;
}

}  // namespace

void complement_list(std::int32_t* list, std::int32_t& count, int n) {
  n = std::clamp(n, 0, MCAS);
  const int old = std::clamp(count, 0, MCAS);
  std::array<unsigned char, MCAS + 1> present{};
  for (int i = 1; i <= old; ++i) {
    std::int32_t c = list[i];
    if (c >= 1 && c <= n) present[static_cast<std::size_t>(c)] = 1;
  }
  int k = 0;
  for (int c = 1; c <= n; ++c) {
    if (present[static_cast<std::size_t>(c)] == 0) list[++k] = c;
  }
  count = k;
}

int apply_case_selection(int code, std::string_view condition) {
  CaseSelection& cs = case_selection;
  if (code == CODE_END) {
    if (cs.selection_in_force == 0 && cs.missval_active == 0) return no_active_selection();
    return turn_selection_off();
  }
  if (code == CODE_ELSE) return complement_selection();

  const int base = std::clamp(expression_source_length, 0, MCAS);
  const int m = std::clamp(expression_case_count, 0, MCAS);
  int c = code;
  if (c == CODE_INCLUDE || c == CODE_EXCLUDE) {
    const bool sticky = session_switches.switches[SW_SELECTION_STICKY] != 0;
    const bool fresh = cs.missval_active != 0 || (!command_list() && !(expression_selection() && sticky));
    if (fresh) {
      c = c == CODE_INCLUDE ? SELECT_INCLUDE : SELECT_EXCLUDE;
    } else {
      c = c == CODE_INCLUDE ? CODE_OR : CODE_REMOVEIF;
    }
  }
  if (c == SELECT_INCLUDE || c == SELECT_EXCLUDE || c == SELECT_FOR_COMMAND) {
    std::int32_t count = m;
    std::copy_n(expression_case_list.begin() + 1, m, new_list.begin() + 1);
    if (c == SELECT_EXCLUDE) complement_list(new_list.data(), count, base);
    if (c == SELECT_FOR_COMMAND) return select_for_command(count, base);
    session_settings.selection_text = condition.substr(0, std::min(condition.size(), TEXT_LENGTH));
    bool in_force = false;
    return report_and_commit(count, base, in_force);
  }
  if (cs.missval_active != 0) return no_active_selection();

  const int current = std::clamp(cs.selection_in_force != 0 ? cs.selected_count : base, 0, MCAS);
  int count = 0;
  if (c == CODE_OR) {
    int added = 0;
    count = union_with_true_cases(current, added);
    if (added == 0 && put_text(SCREEN, ">>> No cases added.") != 0) return 1;
  } else {
    mark_true_cases();
    count = keep_marked(current, c == CODE_AND ? 1 : 0);
    if (count == current && put_text(SCREEN, ">>> No cases removed.") != 0) return 1;
  }
  grow_text(condition);
  bool in_force = false;
  return report_and_commit(count, base, in_force);
}

}  // namespace kav
