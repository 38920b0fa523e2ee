// TEMPORARY stand-ins: see set_pending.h.
#include "interpreter/set_pending.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "interpreter/session_records.h"
#include "interpreter/variable_list.h"
#include "kernel/case_selection.h"
#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/platform.h"

namespace kav::set_pending {

void refresh_wa_summary() {
  int count = 0;
  // -1 means no variable seen yet and 0 means the lengths differ; a counted length is never 0, so
  // 0 stays. Lengths 20, -20, 15 give 20, 20, 0.
  int common = -1;
  bool protect = false;
  for (int v = 1; v <= NVAR; ++v) {
    int length = work_area.directory[v].length;
    if (length == 0) continue;
    ++count;
    // The sign marks protection; the magnitude is still the length.
    if (length < 0) protect = true;
    int a = std::abs(length);
    common = common == -1 ? a : (common == a ? common : 0);
  }
  DirectoryEntry& totals = work_area.directory[NDIR - 1];
  // The last directory entry carries totals instead of a variable: type_code holds the count, tie
  // the equal-length flag and median the common length.
  totals.type_code = count;
  totals.tie = common > 0 ? 1 : 0;
  totals.median = common > 0 ? static_cast<float>(common) : 0.0f;
  if (protect) session_switches.switches[SW_WA_PROTECTED] = 1;
  session_switches.switches[SW_WA_HAS_DATA] = count > 0 ? 1 : 0;
}

int show_wa_status() {
  return 0;
}

void set_result_string(std::string_view text) {
  string_variables.values[0] = text;
}

int show_command_help() {
  return 0;
}

void confirm_dialog(int& answer, std::string_view question, std::string_view, std::string_view,
                    std::string_view) {
  platform::Answer a = platform::backend().ask_yes_no("Confirm or cancel", question);
  // Cancel counts as No: anything but yes gives 1.
  answer = a == platform::Answer::yes ? 2 : 1;
}

int prompt_value_list(std::span<float> values, int& n, int, int, int casid_mode) {
  // values[0] stays unused, so a span of 11 takes 10 values; a positive n needs n + 1 elements.
  int capacity = static_cast<int>(values.size()) - 1;
  int wanted = n > 0 ? n : capacity;
  int count = 0;
  for (;;) {
    std::string answer;
    if (prompt_input("*d:", answer, 80) != 0) {
      put_text(7, ">>> cancelled");
      return 1;
    }
    std::size_t p = answer.find_first_not_of(' ');
    if (p == std::string::npos) {
      // With n = 0 an empty line ends the input, even before the first value; with a fixed n it
      // only prompts again.
      if (n == 0) {
        n = count;
        return 0;
      }
      put_text(-2, " ");
      put_int(-2, 1, count, 0, "");
      put_int(-2, 1, wanted - count, 1, " values entered, ");
      put_text(2, " more required. Continue...");
      continue;
    }
    while (p < answer.size()) {
      std::size_t e = answer.find_first_of(" ,", p);
      if (e == std::string::npos) e = answer.size();
      float value = 0.0f;
      // A bad item ends the whole prompt: values already stored stay, and n keeps its old value.
      if (evaluate_value_item(casid_mode, std::string_view(answer).substr(p, e - p), value) != 0) return 1;
      values[static_cast<std::size_t>(count + 1)] = value;
      ++count;
      p = answer.find_first_not_of(' ', e);
      // One comma with blanks around it is a single separator, so "1 , 2" gives two items.
      if (p != std::string::npos && answer[p] == ',') p = answer.find_first_not_of(' ', p + 1);
      if (p == std::string::npos) p = answer.size();
      if (count >= wanted) {
        if (p < answer.size())
          put_text(2, "Excess ignored. Starting with: " + std::string(trimmed(answer.substr(p))));
        n = count;
        return 0;
      }
    }
  }
}

int selected_value_range(float& low, float& high) {
  bool any = false;
  for (int k = 1; k <= current_vlist.count; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    int length = 0;
    if (check_var_exists(length, v, 1) != 0) return 1;
    for (int i = 1; i <= case_selection.selected_count; ++i) {
      int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
      // Selected cases beyond a variable's length are skipped, so variables of different lengths
      // can share one selection.
      if (c < 1 || c > length) continue;
      float x = work_area.x(v, c);
      if (!any) {
        // The first value seeds both bounds, so what the caller passed in never enters the result.
        low = high = x;
        any = true;
      }
      low = std::min(low, x);
      high = std::max(high, x);
    }
  }
  if (!any) {
    write_message(3, "No values selected.");
    return 1;
  }
  return 0;
}

int cmd_set_string(int, int) {
  return not_available_yet("SET/STATUS of string variables");
}

}  // namespace kav::set_pending
