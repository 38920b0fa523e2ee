// The fetch of analysis data: one procedure with three entries (one variable, a matrix of up to
// six variables, the case list of a variable list) and two plain copies without the selection.
#include "kernel/fetch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int VARIABLE_WORD = 1;       // naming word of variables
constexpr int ITEM_LABEL_NUMBER = 14;  // label with the var# in parentheses

bool notes_hidden() {
  return session_settings.switch_words[4].at(1) == 'F' || session_switches.suppress_case_note != 0;
}

// True when value x of a fetched variable passes the MISSVAL test.
bool passes_filter(float x) {
  const CaseSelection& cs = case_selection;
  if (cs.missval_mode == 1) return !(x > cs.missval_value);
  if (cs.missval_mode >= 2) return !(x < cs.missval_value);
  return !nearly_equal(0, x, cs.missval_value);
}

// "<76> variables have different lengths."
int different_lengths() {
  if (put_text(-8, "<76>") == 0 && item_text(-8, VARIABLE_WORD, 1) == 0 &&
      put_text(-8, " have different lengths.") == 0) {
    finish_message(76);
  }
  return 1;
}

// vars[1..nv] exist with one common length; total := that length.
int check_common_length(std::span<const std::int32_t> vars, int nv, int& total) {
  if (check_var_exists(total, vars[1], 1) != 0) return 1;
  for (int j = 2; j <= nv; ++j) {
    int length = 0;
    if (check_var_exists(length, vars[static_cast<std::size_t>(j)], 1) != 0) return 1;
    if (length != total) return different_lengths();
  }
  return 0;
}

// Fixes the cases in use for vars[1..nv] of length total (steps common to the three entries from
// the basis check on) and writes the case-count note. count := the number of cases in use.
int select_cases(std::span<const std::int32_t> vars, int nv, int total, int& count) {
  CaseSelection& cs = case_selection;
  const WorkArea& wa = work_area;
  total = std::clamp(total, 0, MCAS);
  if (cs.selection_in_force != 0 && total != cs.selection_basis_length) {
    write_message(18, "Case selection not based on this variable/these variables.");
    return 1;
  }
  if (cs.missval_active != 0) {
    int k = 0;
    for (int c = 1; c <= total; ++c) {
      bool keep = true;
      for (int j = 1; j <= nv && keep; ++j) keep = passes_filter(wa.x(vars[static_cast<std::size_t>(j)], c));
      if (keep) cs.selected_cases[static_cast<std::size_t>(++k)] = c;
    }
    count = k;
  } else if (cs.selection_in_force == 0) {
    count = total;  // the identity list: cases 1..total
  } else {
    count = std::clamp(cs.selected_count, 0, MCAS);
    // A list entry outside the variables' cases would read another variable's slot: such a list
    // was not made for these variables.
    for (int i = 1; i <= count; ++i) {
      std::int32_t c = cs.selected_cases[static_cast<std::size_t>(i)];
      if (c < 1 || c > total) {
        write_message(18, "Case selection not based on this variable/these variables.");
        return 1;
      }
    }
  }

  bool in_force = cs.selection_in_force != 0 || cs.missval_active != 0;
  if (!in_force) {
    if (notes_hidden()) return 0;
    return put_int(1, 1, count, 4, " ");
  }
  if (count <= 0) {
    if (put_text(-8, "<39> ") == 0 && put_int(-8, 1, count, 4, "") == 0 &&
        put_text(-8, " remaining for analysis.") == 0) {
      finish_message(39);
    }
    turn_selection_off();
    return 1;
  }
  if (notes_hidden()) return 0;
  if (put_int(-1, 1, count, 4, "") != 0 || put_text(-1, " out of ") != 0) return 1;
  return put_int(1, 1, total, 0, "");
}

bool wa_holds_data() {
  return check_wa_content(0, 1, 0);
}

// Whether a case list or the MISSVAL filter is in force; without either the list is the identity.
bool selection_in_use() {
  return case_selection.selection_in_force != 0 || case_selection.missval_active != 0;
}

// out[1..n] := the values of var# v (1..NVAR) at cases 1..n (n <= MCAS): one column of the matrix.
void copy_first_cases(int v, int n, float* out) {
  const float* column = work_area.values.data() + (v - 1);
  for (int i = 1; i <= n; ++i) out[i] = column[static_cast<std::size_t>(i - 1) * NVAR];
}

}  // namespace

int fetch_selected_values(int& total, int& count, int v) {
  count = 0;
  if (!wa_holds_data()) return 1;
  if (check_var_exists(total, v, 1) != 0) return 1;
  const std::array<std::int32_t, 2> vars{0, v};
  if (select_cases(vars, 1, total, count) != 0) return 1;
  float* out = scratch_vectors.analysis_values.data();
  if (!selection_in_use()) {
    copy_first_cases(v, count, out);
    return 0;
  }
  const std::int32_t* cases = case_selection.selected_cases.data();
  for (int i = 1; i <= count; ++i) out[i] = work_area.x(v, cases[i]);
  return 0;
}

int fetch_values_without_note(int& total, int& count, int v) {
  session_switches.suppress_case_note = 1;
  const int status = fetch_selected_values(total, count, v);
  session_switches.suppress_case_note = 0;
  return status;
}

int fetch_selected_matrix(int& total, int& count, int nv, std::span<const std::int32_t> vars, int check) {
  count = 0;
  if (!wa_holds_data()) return 1;
  if (check != 0) {
    int taken = 0;
    if (check_list_count(1, nv, taken) != 0) return 1;
  }
  if (nv < 1 || static_cast<std::size_t>(nv) >= vars.size()) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  if (nv > MAX_MATRIX_VARIABLES) {
    if (put_text(-8, "<42> Command requires no more than ") == 0 &&
        put_int(-8, 8, MAX_MATRIX_VARIABLES, 1, "") == 0) {
      finish_message(42);
    }
    return 1;
  }
  if (check_common_length(vars, nv, total) != 0) return 1;
  if (select_cases(vars, nv, total, count) != 0) return 1;
  const CaseSelection& cs = case_selection;
  for (int i = 1; i <= count; ++i) {
    int c = cs.selected_cases[static_cast<std::size_t>(i)];
    for (int j = 1; j <= nv; ++j)
      scratch_buffer.matrix(j, i) = work_area.x(vars[static_cast<std::size_t>(j)], c);
  }
  return 0;
}

int check_analysis_variables(VariableList& vlist, int& count, int& total, int code) {
  count = 0;
  total = 0;
  if (!wa_holds_data()) return 1;
  bool allvars = session_settings.switch_words[1] == "ON";
  if (code == 9 && allvars && interpreter_state.flags[FLAG_VLIST_GIVEN] == 0) {
    refresh_wa_summary();
    const DirectoryEntry& totals = work_area.directory[NDIR - 1];
    if (totals.tie != 1) {
      write_message(38, "WA should be rectangular.");
      return 1;
    }
    total = std::clamp(static_cast<int>(std::abs(totals.median)), 0, MCAS);
    int n = 0;
    for (int v = 1; v <= NVAR; ++v) {
      if (var_has_type(v, -1) && type_digit(work_area.directory[v].type_code) != 0) {
        vlist.variables[static_cast<std::size_t>(++n)] = v;
      }
    }
    vlist.count = n;
    if (n <= 0) {
      write_message(3, "Variable list is empty (none specified or all wrong types.)");
      return 1;
    }
  } else {
    if (vlist.count <= 0) {
      write_message(3, "Variable list is empty (none specified or all wrong types.)");
      return 1;
    }
    vlist.count = std::min(vlist.count, NVAR);
    if (check_common_length(vlist.variables, vlist.count, total) != 0) return 1;
  }
  return select_cases(vlist.variables, vlist.count, total, count);
}

int copy_var_values(int v, std::array<float, MCAS + 1>& vector, int& count) {
  count = 0;
  int length = 0;
  if (check_var_exists(length, v, 1) != 0) return 1;
  length = std::min(length, MCAS);
  for (int c = 1; c <= length; ++c) vector[static_cast<std::size_t>(c)] = work_area.x(v, c);
  count = length;
  return 0;
}

void copy_selected_case_values(int v, int n, std::array<float, MCAS + 1>& vector) {
  n = std::clamp(n, 0, MCAS);
  float* out = vector.data();
  if (v < 1 || v > NVAR) {
    std::fill(out + 1, out + 1 + n, 0.0f);
    return;
  }
  if (!selection_in_use()) {
    copy_first_cases(v, n, out);
    return;
  }
  const std::int32_t* cases = case_selection.selected_cases.data();
  for (int i = 1; i <= n; ++i) {
    const std::int32_t c = cases[i];
    out[i] = c >= 1 && c <= MCAS ? work_area.x(v, c) : 0.0f;
  }
}

bool all_finite(const float* x, int n) {
  // An infinity or a NaN has every exponent bit set. Counting them without an early exit lets the
  // compiler vectorise the loop.
  constexpr std::uint32_t EXPONENT = 0x7f800000U;
  int not_finite = 0;
  for (int i = 0; i < n; ++i) not_finite += (std::bit_cast<std::uint32_t>(x[i]) & EXPONENT) == EXPONENT;
  return not_finite == 0;
}

int refuse_non_finite(int v) {
  if (put_text(-8, "<error> ") == 0 && item_text(-8, ITEM_LABEL_NUMBER, v) == 0 &&
      put_text(-8, "holds values that are not finite numbers.") == 0) {
    finish_message(0);
  }
  return 1;
}

}  // namespace kav
