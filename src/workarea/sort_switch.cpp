// SORT (mode 1) and SWITCH (mode 2), reached by the keywords "!SOR" and "!SWI", with mode 3, the
// help lines of a MOVE of lists. SORT checks a rectangular, packed WA (offering to PACK first),
// builds the keys of the selected cases from variables, the GVAR and the casids, computes their
// order and orders the current variable list by the values of one case (VAR ORDER_VARS_ON=);
// the case order is kept in the index buffer and not applied to the WA. The keys stay in TEM2
// for a SECONDARY sort.
#include "workarea/sort_switch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/command_queue.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 3> SORT_HELP{
    " SORT",
    " SORT vlist [SECONDARY] <case-opt>",
    " SORT VARIABLES [SECONDARY] <variable-opt>",
};
constexpr std::array<std::string_view, 2> SWITCH_HELP{" SWITCH v1,v2", " SWITCH CASE=(cas1,cas2)"};
constexpr std::array<std::string_view, 2> MOVE_LIST_HELP{
    " MOVE vlist1;vtarget",
    "  if target list is not present, beginning of WA is assumed",
};

constexpr int MAX_KEYS = TEM2_BYTES / sizeof(float) / MCAS;  // keys TEM2 holds
constexpr float KEY_TIE = 1.0e-4f;

// Key k (1..) of item i (1..) in TEM2.
float& key(int k, int i) {
  return tem2.reals[static_cast<std::size_t>(k - 1) * MCAS + static_cast<std::size_t>(i - 1)];
}

// Appends one key; false after the message when TEM2 holds no more keys.
bool room_for_key(int nkeys) {
  if (nkeys < MAX_KEYS) return true;
  write_message(17, "Too many keys.");
  return false;
}

int sort_command() {
  refresh_wa_summary();
  const WorkArea& wa = work_area;
  const DirectoryEntry& totals = wa.directory[NVAR + 1];
  if (totals.tie != 1) {
    write_message(38, "WA should be rectangular.");
    return 1;
  }
  for (int v = 1; v <= totals.length && v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length)) continue;
    if (!is_interactive()) {
      write_message(64, "Cannot SORT, WA not packed");
      return 1;
    }
    int answer = 0;
    confirm_dialog(answer, "*WA not packed. Proceed to packing?", 1,
                   "The WA should be packed for this operation.", "Yes to proceed.", "No to cancel command.");
    if (answer != CONFIRM_YES) return 1;
    if (push_command("PACK") != 0 || push_command(command_line.text.trimmed()) != 0) return 1;
    return 0;
  }
  const int length = get_session_value(6, 0);
  const CaseSelection& cs = case_selection;
  const bool selected = cs.selection_in_force != 0 || cs.missval_active != 0;
  const int n = std::clamp(selected ? cs.selected_count : length, 0, MCAS);
  auto case_at = [&](int i) {
    const int c = cs.selected_cases[static_cast<std::size_t>(i)];
    return c >= 1 && c <= MCAS ? c : 1;
  };
  const bool variables = keyword_given("VAR", 3) == 1;
  int nkeys = 0;
  if (keyword_given("SEC", 3) == 1) nkeys = 1;  // the first key of the previous SORT stays first
  std::vector<float> variable_keys;
  if (named_value_given(letter_slot('K')) != 0) {
    std::array<float, MAX_LIST_VALUES + 1> listed{};
    int count = 0;
    if (get_value_list(letter_slot('K'), 1, "Key(s)=", listed, MAX_LIST_VALUES, count) != 0) return 1;
    if (variables && named_value_given(letter_slot('O')) != 0) {
      int c = 0;
      if (check_int_range(c, named_value(letter_slot('O')), 1, length, "ORDER_VARS_ON=") != 0) return 1;
      for (int j = 1; j <= current_vlist.count; ++j)
        variable_keys.push_back(wa.x(current_vlist.variables[static_cast<std::size_t>(j)], c));
    }
    for (int k = 1; k <= count; ++k) {
      const float listed_key = listed[static_cast<std::size_t>(k)];
      const int code = truncate_to_int(listed_key);
      if (code == 0) {
        if (!check_gvar_stored() || !room_for_key(nkeys)) return 1;
        ++nkeys;
        for (int i = 1; i <= n; ++i) {
          const int c = case_at(i);
          key(nkeys, i) =
              c <= wa.gvar_length ? static_cast<float>(wa.gvar_groups[static_cast<std::size_t>(c)]) : 0.0f;
        }
      } else if (code == -1) {
        for (int p = 1; p <= 4; ++p) {
          if (!room_for_key(nkeys)) return 1;
          ++nkeys;
          for (int i = 1; i <= n; ++i)
            key(nkeys, i) = static_cast<float>(static_cast<unsigned char>(
                wa.casids[static_cast<std::size_t>(case_at(i))].at(static_cast<std::size_t>(p))));
        }
      } else {
        int v = 0;
        int var_length = 0;
        if (check_int_range(v, listed_key, 1, NVAR, "Key= ") != 0 ||
            check_var_exists(var_length, v, 1) != 0 || !room_for_key(nkeys))
          return 1;
        ++nkeys;
        for (int i = 1; i <= n; ++i) key(nkeys, i) = wa.x(v, case_at(i));
      }
    }
  }
  if (turn_selection_off() != 0) return 1;
  const int direction = descending_order_chosen() ? 1 : 0;
  if (nkeys > 0 && n > 0)
    sort_index_multikey(n, nkeys, MCAS, tem2.reals.data(), direction, &index_buffer.index[1]);
  if (!variable_keys.empty()) {
    const int nv = static_cast<int>(variable_keys.size());
    std::vector<std::int32_t> order(static_cast<std::size_t>(nv));
    sort_index_multikey(nv, 1, nv, variable_keys.data(), direction, order.data());
    std::vector<std::int32_t> old(current_vlist.variables.begin() + 1,
                                  current_vlist.variables.begin() + 1 + nv);
    for (int j = 1; j <= nv; ++j)
      current_vlist.variables[static_cast<std::size_t>(j)] =
          old[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)] - 1)];
  }
  return 0;
}

}  // namespace

void sort_index_multikey(int n, int nkeys, int ld, const float* keys, int direction, std::int32_t* index) {
  for (int i = 1; i <= n; ++i) index[i - 1] = i;
  // Whether item a, standing before item b, must go after it.
  auto out_of_order = [&](std::int32_t a, std::int32_t b) {
    if (direction == 1) std::swap(a, b);
    for (int k = 1; k <= nkeys; ++k) {
      const float ka = keys[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(ld) +
                            static_cast<std::size_t>(a - 1)];
      const float kb = keys[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(ld) +
                            static_cast<std::size_t>(b - 1)];
      if (ka > kb) return true;
      if (!(std::fabs(ka - kb) < KEY_TIE)) return false;
    }
    return false;
  };
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 1; i <= n - gap; ++i) {
      for (int j = i; j >= 1; j -= gap) {
        if (!out_of_order(index[j - 1], index[j + gap - 1])) break;
        std::swap(index[j - 1], index[j + gap - 1]);
      }
    }
  }
}

int cmd_sort_switch(int mode) {
  if (session_switches.help_request() != 0) {
    if (mode == 1) return answer_help_request(SORT_HELP);
    if (mode == 2) return answer_help_request(SWITCH_HELP);
    return answer_help_request(MOVE_LIST_HELP);
  }
  if (mode != 1) return 0;
  return sort_command();
}

}  // namespace kav
