// SELECT (the case selection made permanent), SELMANAGER (the selection saved as a variable)
// and TRANSPOSE (cases and variables exchange places, with their identifiers).
// Reads case_selection and current_vlist; writes the WA (values, directory, labels, casids, GVAR,
// naming words), $0 and $1 (SELECT).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {
namespace {

// Rearranges the stored matrix in place or records which cases are selected. SELECT moves the
// chosen cases to the front of every existing variable, SELMANAGER stores the selection through
// store_result, and TRANSPOSE exchanges the two axes. Casids, labels, groups and ties have to move
// together with the values, or they would describe the wrong rows and columns. SELECT turns the
// selection off at its end, since it needs the case list until then, while TRANSPOSE does so
// before it moves anything.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
// Word numbers for item_text, called with 0 after them for one item and 1 for several.
constexpr int CASE_WORD = 2;
constexpr int VARIABLE_WORD = 1;

constexpr std::array<std::string_view, 6> SELECT_HELP{
    " Apply the current selection permanently to the WA, i.e. all",
    " observations currently not selected are removed from the WA.",
    "",
    " SELECT ",
    " SELECT vlist   (specify a vlist if selection is MISSVAL)",
    "",
};
constexpr std::array<std::string_view, 3> SELMANAGER_HELP{
    " Various advanced selection management tasks",
    "",
    " SELMANAGER [vlist] SAVESELECTION [LOGICAL] [VAR=targetVar#]",
};
constexpr std::array<std::string_view, 2> TRANSPOSE_HELP{
    " TRANSPOSE [NODESCRIPTION]  (transposes WA)",
    " requires a packed, rectangular WA",
};

bool wa_holds_data() {
  if (session_switches.switches[SW_WA_HAS_DATA] != 0) return true;
  write_message(15, "WA empty - no data.");
  return false;
}

bool selection_on() {
  if (case_selection.selection_in_force != 0 || case_selection.missval_active != 0) return true;
  write_message(61, "No active selection.");
  return false;
}

int select_command() {
  if (!wa_holds_data() || !check_wa_content(0, 0, 0) || !selection_on()) return 1;
  int n = 0;
  int base = 0;
  if (check_analysis_variables(current_vlist, n, base, 9) != 0) return 1;
  WorkArea& wa = writable_work_area();
  // The list addresses cases of its own length only: a variable of another length has no
  // values at the listed cases.
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length) && length != base) {
      write_message(38, "WA should be rectangular.");
      return 1;
    }
  }
  const CaseSelection& cs = case_selection;
  if (cs.missval_active != 0 &&
      (put_int(-SCREEN, 1, current_vlist.count, 1, "MISSVAL selection based on ") != 0 ||
       item_text(SCREEN, VARIABLE_WORD, current_vlist.count == 1 ? 0 : 1) != 0))
    return 1;
  std::vector<int> list(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i)
    list[static_cast<std::size_t>(i)] = cs.selected_cases[static_cast<std::size_t>(i)];
  // Each variable is gathered in full before it is written back, because the list need not ascend.
  // With cases 3, 1 a direct copy would put old case 3 into place 1 and then read it again for
  // place 2.
  std::vector<float> gathered(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (!var_exists_with_length(v, length)) continue;
    for (int i = 1; i <= n; ++i)
      gathered[static_cast<std::size_t>(i)] = wa.x(v, list[static_cast<std::size_t>(i)]);
    for (int i = 1; i <= n; ++i) wa.x(v, i) = gathered[static_cast<std::size_t>(i)];
    // The new length is entered before update_var_summary, which is given only the variable
    // number.
    set_var_entry(v, n, 0, 0, 2);
    if (update_var_summary(v, 0) != 0) return 1;
  }
  std::vector<Text<4>> casids(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    casids[static_cast<std::size_t>(i)] =
        wa.casids[static_cast<std::size_t>(list[static_cast<std::size_t>(i)])];
  for (int i = 1; i <= n; ++i) wa.casids[static_cast<std::size_t>(i)] = casids[static_cast<std::size_t>(i)];
  if (wa.gvar_length != 0) {
    std::vector<std::int32_t> groups(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
      const int c = list[static_cast<std::size_t>(i)];
      // Selected cases beyond the end of the GVAR get group 0: with a GVAR of 10 cases, case 12
      // does.
      groups[static_cast<std::size_t>(i)] =
          c <= wa.gvar_length ? wa.gvar_groups[static_cast<std::size_t>(c)] : 0;
    }
    for (int i = 1; i <= n; ++i)
      wa.gvar_groups[static_cast<std::size_t>(i)] = groups[static_cast<std::size_t>(i)];
    wa.gvar_length = n;
  }
  if (put_int(-OUT, 8, n, 1, "WA contains now ") != 0 || item_text(OUT, CASE_WORD, n == 1 ? 0 : 1) != 0)
    return 1;
  // Keeping 12 of 40 cases leaves 12 and 40 here.
  wa.result_ints[1] = n;
  wa.result_ints[2] = base;
  refresh_wa_summary();
  // The listed case numbers refer to the old positions; left on, the selection would pick wrong
  // cases from the compacted WA.
  return turn_selection_off();
}

int selmanager_command() {
  if (!wa_holds_data() || !selection_on()) return 1;
  const CaseSelection& cs = case_selection;
  int count = std::clamp(cs.selected_count, 0, MCAS);
  int base = std::clamp(cs.selection_basis_length, 0, MCAS);
  if (global_option_flag(FLAG_VLIST_GIVEN) != 0 &&
      check_analysis_variables(current_vlist, count, base, 9) != 0)
    return 1;
  std::array<float, MCAS + 1> vector{};
  std::string label;
  std::string descriptor;
  int n = 0;
  const std::string selection(session_settings.selection_text.trimmed());
  // LOGICAL gives one value per case, the other form one per selected case. With cases 2 and 4 of
  // 5 selected, the results are 0 1 0 1 0 and 2 4.
  if (keyword_given("LOGICAL", 4) == 1) {
    n = base;
    for (int i = 1; i <= count; ++i) {
      const int c = cs.selected_cases[static_cast<std::size_t>(i)];
      if (c >= 1 && c <= base) vector[static_cast<std::size_t>(c)] = 1.0f;
    }
    label = "SelIndL";
    descriptor = "Select (Log):" + selection;
  } else {
    n = count;
    for (int i = 1; i <= count; ++i)
      vector[static_cast<std::size_t>(i)] =
          static_cast<float>(cs.selected_cases[static_cast<std::size_t>(i)]);
    label = "SelInd";
    descriptor = "Select:" + selection;
  }
  int target = 0;
  if (get_int_option(letter_slot('V'), OPTION_DEFAULT, 3, 0, 1, NVAR, "VAR=", target) != 0) return 1;
  // Cut to the 48 columns of a WA descriptor, so a long selection text loses its end.
  return store_result(target, vector, n, descriptor.substr(0, 48), label, 1, 0, 1);
}

// "<64> Cannot transpose..." with the text's end.
int cannot_transpose(std::string_view text, int number, bool with_number) {
  // The message is finished only when all its pieces were written; the result is 1 either way, so
  // callers can return it directly.
  if (put_text(-8, "<64> Cannot transpose") == 0 && put_text(-8, text) == 0 &&
      (!with_number || put_int(-8, 1, number, 1, "") == 0))
    finish_message(64);
  return 1;
}

}  // namespace

int cmd_select(int mode) {
  if (session_switches.help_request() != 0) {
    if (mode == 2) return answer_help_request(SELMANAGER_HELP);
    return answer_help_request(SELECT_HELP);
  }
  return mode == 2 ? selmanager_command() : select_command();
}

int cmd_transpose() {
  if (session_switches.help_request() != 0) return answer_help_request(TRANSPOSE_HELP);
  if (!wa_holds_data()) return 1;
  // Brings entry NVAR + 1 up to date before its tie and length are relied on below.
  refresh_wa_summary();
  WorkArea& wa = writable_work_area();
  if (wa.directory[NVAR + 1].tie != 1) {
    write_message(38, "WA should be rectangular.");
    return 1;
  }
  const int m = std::clamp(wa.directory[NVAR + 1].length, 0, NVAR);
  const int n = get_session_value(6, 0);
  // Each case turns into a variable, so there may be no more cases than variable locations.
  if (n > NVAR) {
    if (put_int(-8, 1, NVAR, 1, "<64> Cannot transpose. More than ") == 0 && item_text(-8, CASE_WORD, 1) == 0)
      finish_message(64);
    return 1;
  }
  if (turn_selection_off() != 0) return 1;
  for (int v = 1; v <= m; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length)) continue;
    // The first location in 1..m that fails the existence test decides the message: a type digit
    // of 2 or more is reported as a wrong type, anything else as a gap.
    if (type_digit(wa.directory[v].type_code) >= 2)
      return cannot_transpose(". Wrong variable type in var# ", v, true);
    return cannot_transpose(", WA not packed.", 0, false);
  }
  // Swaps each pair of the whole NVAR by NVAR square once, with j > i, so no second matrix is
  // needed and m and n may differ. With 2 variables of 3 cases, x(1,3) trades places with x(3,1).
  for (int i = 1; i <= NVAR; ++i) {
    for (int j = i + 1; j <= NVAR; ++j) std::swap(wa.x(i, j), wa.x(j, i));
  }
  // The old tie is passed through because the identifier exchange below still has to turn it into
  // a group.
  for (int v = 1; v <= n; ++v) {
    set_var_entry(v, m, 1, wa.directory[v].tie, 0);
  }
  for (int v = 1; v <= n; ++v) {
    if (update_var_summary(v, 0) != 0) return 1;
  }
  if (keyword_given("NOD", 3) == 1) {
    if (put_text(OUT, "Only data matrix transposed.") != 0) return 1;
  } else {
    // The larger count covers both directions, m labels becoming casids and n casids becoming
    // labels. Casids and groups are copied first since the loop overwrites them.
    const int k = std::max(m, n);
    std::vector<Text<4>> old_casids(static_cast<std::size_t>(k) + 1);
    std::vector<std::int32_t> old_groups(static_cast<std::size_t>(k) + 1, 0);
    for (int i = 1; i <= k; ++i) {
      old_casids[static_cast<std::size_t>(i)] = wa.casids[static_cast<std::size_t>(i)];
      old_groups[static_cast<std::size_t>(i)] =
          i <= wa.gvar_length ? wa.gvar_groups[static_cast<std::size_t>(i)] : 0;
    }
    for (int i = 1; i <= k; ++i) {
      const std::string casid(old_casids[static_cast<std::size_t>(i)].view());
      // The label must be read before the next statement replaces it. Only its first four columns
      // fit a casid, so "Income" becomes "Inco".
      wa.casids[static_cast<std::size_t>(i)] = wa.labels[static_cast<std::size_t>(i)].columns(1, 4);
      set_var_label_descriptor(i, casid + "    ", casid + " * transposed * ");
      // Ties and groups change roles; the tie is read before the old group is written to the
      // entry.
      wa.gvar_groups[static_cast<std::size_t>(i)] = wa.directory[i].tie;
      set_var_entry(i, old_groups[static_cast<std::size_t>(i)], 0, 0, 3);
    }
    std::swap(wa.column_name, wa.row_name);
    std::swap(wa.gvar_description, writable_tie_description());
    // The first group decides for all: ties 1, 1, 2 give a GVAR of length 3, while a first tie of
    // 0 leaves no GVAR.
    wa.gvar_length = wa.gvar_groups[1] == 0 ? 0 : m;
    if (put_text(SCREEN, "WA transposed.") != 0) return 1;
  }
  // Frees the locations past the new variables. This has to wait until here: with m = 5 and n = 3,
  // entries 4 and 5 still held ties needed above.
  for (int v = n + 1; v <= NVAR; ++v) set_var_entry(v, 0, 0, 0, 0);
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

}  // namespace kav
