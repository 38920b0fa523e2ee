// DELETE and KEEP of cases: the cases named by C=, by the groups of G=, by the condition IF= on
// a variable list, by casids typed at the prompt, or by CHECK CLEANUP's own list are removed from
// every variable, the casids and the GVAR, and the remaining cases are numbered 1, 2, ... again.
// The case selection is turned off first.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/varops.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;
constexpr int NOTE = 6;

// The case count: the common length of a rectangular WA, else the longest variable.
int case_count() {
  const DirectoryEntry& totals = work_area.directory[NVAR + 1];
  if (totals.tie == 1) return std::clamp(get_session_value(6, 0), 0, MCAS);
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) n = std::max(n, std::abs(work_area.directory[v].length));
  put_text(NOTE, ">>> Warning: WA is not rectangular.");
  return std::clamp(n, 0, MCAS);
}

// G=(g1,..): the cases of each group of the stored GVAR.
int cases_of_groups(std::vector<int>& list) {
  std::array<float, MAX_LIST_VALUES + 1> values{};
  int count = 0;
  if (get_value_list(letter_slot('G'), 1, "Group=grp#", values, MAX_LIST_VALUES, count) != 0) return 1;
  std::array<std::int32_t, MCAS + 1> members{};
  for (int i = 1; i <= count; ++i) {
    int g = truncate_to_int(std::fabs(values[static_cast<std::size_t>(i)]));
    if (!check_gvar_stored()) return 1;
    int n = 0;
    if (cases_of_group(n, g, members) != 0) return 1;
    for (int k = 1; k <= n; ++k) list.push_back(members[static_cast<std::size_t>(k)]);
  }
  return 0;
}

// IF[=|>|<|~]t [AND] [FUZZ=f] over the variables of the command's own list.
int cases_meeting_condition(int n, std::vector<int>& list) {
  if (global_option_flag(FLAG_VLIST_GIVEN) == 0) {
    write_message(0, "Explicit vlist required for IF.");
    return 1;
  }
  const int use_given = named_value_given(letter_slot('F')) != 0 ? 1 : 0;
  const float tolerance = use_given != 0 ? named_value(letter_slot('F')) : 0.0f;
  const float t = named_value(letter_slot('I'));
  const int relation = named_value_relation();
  std::vector<int> counter(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= current_vlist.count; ++i) {
    int v = current_vlist.variables[static_cast<std::size_t>(i)];
    int total = 0;
    int count = 0;
    if (fetch_selected_values(total, count, v) != 0) return 1;
    const DirectoryEntry& entry = work_area.directory[v];
    for (int j = 1; j <= std::min(count, n); ++j) {
      float x = scratch_vectors.analysis_values[static_cast<std::size_t>(j)];
      bool meets = false;
      switch (relation) {
        case 1:
          meets = x > t;
          break;
        case 2:
          meets = x < t;
          break;
        case 3:
          meets = !equal_within_tolerance(x, t, entry.minimum, entry.maximum, use_given, tolerance);
          break;
        default:
          meets = equal_within_tolerance(x, t, entry.minimum, entry.maximum, use_given, tolerance);
          break;
      }
      if (meets) ++counter[static_cast<std::size_t>(j)];
    }
  }
  const int need = keyword_given("AND", 3) == 1 ? current_vlist.count : 1;
  for (int c = 1; c <= n; ++c) {
    if (counter[static_cast<std::size_t>(c)] >= need) list.push_back(c);
  }
  return 0;
}

// C=(c1,..) or the casids typed at the prompt; every number must lie in 1..n.
int named_cases(int n, std::vector<int>& list) {
  if (named_value_given(letter_slot('C')) != 0) {
    std::array<float, MAX_LIST_VALUES + 1> values{};
    int count = 0;
    if (get_value_list(letter_slot('C'), 1, "case=cas#", values, MAX_LIST_VALUES, count) != 0) return 1;
    for (int i = 1; i <= count; ++i) list.push_back(truncate_to_int(values[static_cast<std::size_t>(i)]));
  } else {
    if (put_text(SCREEN, "Enter ids for cases to delete") != 0) return 1;
    std::array<std::int32_t, MCAS + 1> cases{};
    int count = 0;
    if (prompt_casid_list(0, 0, cases, MCAS, count) != 0) return 1;
    for (int i = 1; i <= count; ++i) list.push_back(cases[static_cast<std::size_t>(i)]);
  }
  bool bad = false;
  for (int c : list) {
    if (c >= 1 && c <= n) continue;
    bad = true;
    std::string tail = ")";
    tail += c >= 1 && c <= MCAS ? work_area.casids[static_cast<std::size_t>(c)].shown() : "    ";
    if (show_item_line("Invalid (", c, 0, tail) != 0) return 1;
  }
  if (bad) {
    write_message(5, "Incorrect case=#cas reference");
    return 1;
  }
  return 0;
}

// Number of entries of the ascending list that are not greater than length.
int entries_up_to(const std::vector<int>& ascending, int length) {
  return static_cast<int>(std::upper_bound(ascending.begin(), ascending.end(), length) - ascending.begin());
}

}  // namespace

int delete_cases(int keep) {
  if (session_switches.switches[SW_WA_PROTECTED] != 0) {
    write_message(45, "WA is protected.");
    return 1;
  }
  if (turn_selection_off() != 0) return 1;
  const int n = case_count();

  std::vector<int> listed;
  if (varops_state.prepared_list != 0) {
    for (int i = 1; i <= varops_state.prepared_count; ++i)
      listed.push_back(varops_state.prepared_cases[static_cast<std::size_t>(i)]);
  } else if (named_value_given(letter_slot('G')) != 0) {
    if (cases_of_groups(listed) != 0) return 1;
  } else if (named_value_given(letter_slot('I')) != 0) {
    if (cases_meeting_condition(n, listed) != 0) return 1;
  } else if (named_cases(n, listed) != 0) {
    return 1;
  }

  // Each case once, ascending, and only cases that exist.
  std::vector<int> deletion;
  std::vector<bool> named(static_cast<std::size_t>(n) + 1, false);
  for (int c : listed) {
    if (c >= 1 && c <= n) named[static_cast<std::size_t>(c)] = true;
  }
  std::vector<int> kept;
  for (int c = 1; c <= n; ++c) (named[static_cast<std::size_t>(c)] ? deletion : kept).push_back(c);
  if (keep != 0) deletion.swap(kept);
  const int nkeep = static_cast<int>(kept.size());
  const int ndeleted = static_cast<int>(deletion.size());

  WorkArea& wa = writable_work_area();
  const bool per_variable = type_digit(wa.directory[NVAR + 1].type_code) == 0;
  for (int v = 1; v <= NVAR; ++v) {
    const int length = std::abs(wa.directory[v].length);
    if (length == 0) continue;
    const int cnt = per_variable ? entries_up_to(deletion, length) : ndeleted;
    const int new_length = length - cnt;
    if (new_length <= 0) {
      if (put_int(-SCREEN, 1, v, 1, ">>> Variable ") != 0 ||
          put_text(SCREEN, " removed, no cases left.") != 0)
        return 1;
      set_var_entry(v, 0, 0, 0, 0);
      continue;
    }
    for (int k = 1; k <= new_length && k <= nkeep; ++k)
      wa.x(v, k) = wa.x(v, kept[static_cast<std::size_t>(k - 1)]);
    set_var_entry(v, new_length, 0, 0, 2);
    if (update_var_summary(v, 0) != 0) return 1;
  }
  for (int k = 1; k <= nkeep; ++k)
    wa.casids[static_cast<std::size_t>(k)] =
        wa.casids[static_cast<std::size_t>(kept[static_cast<std::size_t>(k - 1)])];
  if (wa.gvar_length != 0) {
    // The GVAR loses the deleted cases it covers, as a variable of its length does.
    const int old_length = std::clamp(wa.gvar_length, 0, MCAS);
    const int new_length = std::min(nkeep, old_length - entries_up_to(deletion, old_length));
    for (int k = 1; k <= new_length; ++k)
      wa.gvar_groups[static_cast<std::size_t>(k)] =
          wa.gvar_groups[static_cast<std::size_t>(kept[static_cast<std::size_t>(k - 1)])];
    wa.gvar_length = std::max(new_length, 0);
  }
  if (put_text(SCREEN, "Done.") != 0) return 1;
  return varops_common_end();
}

}  // namespace kav
