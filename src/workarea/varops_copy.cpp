// COPY, MOVE (DCOPY), SWAP, COMBINE, CUTOUT and CTRANS: operations of cmd_varops that move values
// between variables (and, for CUTOUT CASES, between casids) without computing new ones.
// Reads current_vlist, the option table and the case selection; writes variables, casids and $0
// (COPY, MOVE).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/fetch.h"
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
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/varops.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int RANGE_LO_HI = 1;

// Entry i of the current list, or 0 when the list is shorter, so that a value left beyond count is
// never taken for a variable.
int listed(int i) {
  return i >= 1 && i <= current_vlist.count ? current_vlist.variables[static_cast<std::size_t>(i)] : 0;
}

// The variable entry, label and descriptor of from become those of to.
void copy_entry(int from, int to) {
  // The values are not part of this step; the caller copies them itself.
  WorkArea& wa = writable_work_area();
  wa.directory[to] = wa.directory[from];
  wa.labels[static_cast<std::size_t>(to)] = wa.labels[static_cast<std::size_t>(from)];
  wa.descriptors[static_cast<std::size_t>(to)] = wa.descriptors[static_cast<std::size_t>(from)];
  session_settings.wa_modified = 1;
}

// Clears the switch that holds back the case-count notes; status passes through.
int end_quiet(int status) {
  // Handing the status back lets an error exit clear the switch and return in one statement.
  session_switches.suppress_case_note = 0;
  return status;
}

// Columns 24..48 of a descriptor: the start of the command line and the mark "*t*".
void mark_cut(int v) {
  Text<48>& d = writable_work_area().descriptors[static_cast<std::size_t>(v)];
  // The 21 columns fill 24 to 44, the added blank is column 45 and the mark takes 46 to 48, the
  // end of the descriptor. Callers do this after the descriptor is set, because setting it later
  // would wipe out the mark.
  std::string part(command_line.text.columns(1, 21));
  d.put(24, part + " ");
  d.put(46, "*t*");
}

// Cuts positions s to e out of the selected values of v1 and stores them from row 1 of v2: S=3 and
// E=7 give m = 5, and rows 1 to 5 receive values 3 to 7. Positions count selected values, not case
// numbers, when a selection is active.
int cutout(int v1, int v2) {
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v1) != 0) return 1;
  const bool casids = keyword_given("CASE", 4) == 1;
  int s = 1;
  int e = n;
  if (named_value_given(letter_slot('S')) != 0 &&
      check_int_range(s, named_value(letter_slot('S')), 1, MCAS, "S=  ") != 0)
    return 1;
  // The end must lie between the start and the last value there is to cut.
  const float end_value = named_value_given(letter_slot('E')) != 0 ? named_value(letter_slot('E')) : n;
  // This also catches a start beyond the data: with 10 values and S=20 the default end 10 lies
  // below the start. After it m is at least 1.
  if (check_int_range(e, end_value, s, casids ? MCAS : n, "E=  ") != 0) return 1;
  const int m = e - s + 1;
  WorkArea& wa = writable_work_area();
  if (casids) {
    if (put_text(SCREEN, ">>> Warning: changing sequence of casids for WA") != 0) return 1;
    // The casids are collected first because source and target are the same array; writing
    // directly could overwrite one that is still to be read.
    std::vector<Text<4>> taken(static_cast<std::size_t>(m) + 1);
    for (int k = 1; k <= m; ++k) {
      int c = case_selection.selected_cases[static_cast<std::size_t>(s + k - 1)];
      if (c >= 1 && c <= MCAS) taken[static_cast<std::size_t>(k)] = wa.casids[static_cast<std::size_t>(c)];
    }
    for (int k = 1; k <= m; ++k) wa.casids[static_cast<std::size_t>(k)] = taken[static_cast<std::size_t>(k)];
    // Positions after the cut get their own number as casid, such as 0012 for position 12.
    for (int k = m + 1; k <= MCAS; ++k) {
      std::array<char, 16> digits{};
      std::snprintf(digits.data(), digits.size(), "%04d", k);
      wa.casids[static_cast<std::size_t>(k)] = digits.data();
    }
    return varops_common_end();
  }
  // The source is the fetched copy, so v2 may be v1 itself.
  for (int k = 1; k <= m; ++k)
    wa.x(v2, k) = scratch_vectors.analysis_values[static_cast<std::size_t>(s + k - 1)];
  // A new target takes over label, descriptor and tie from v1. A cut in place keeps its own label
  // and records the shorter length.
  if (v2 != v1) {
    wa.labels[static_cast<std::size_t>(v2)] = wa.labels[static_cast<std::size_t>(v1)];
    wa.descriptors[static_cast<std::size_t>(v2)] = wa.descriptors[static_cast<std::size_t>(v1)];
    set_var_entry(v2, m, 1, wa.directory[v1].tie, 0);
  } else {
    set_var_entry(v1, m, 0, 0, 2);
  }
  mark_cut(v2);
  // The summary comes after the values and the length it depends on.
  if (update_var_summary(v2, 0) != 0) return 1;
  return varops_common_end();
}

// Turns one case into a variable by collecting its value from variables s to e. With S=2, E=5 and
// case 7, a variable 4 of only 6 values is skipped and the target receives three values, from 2, 3
// and 5. t = 0 accepts each tie, otherwise only variables with tie t take part.
int ctrans(int target) {
  int s = 1;
  int e = NVAR;
  int t = 0;
  if (named_value_given(letter_slot('S')) != 0 &&
      check_int_range(s, named_value(letter_slot('S')), 1, NVAR, "V#  ") != 0)
    return 1;
  // The end is not compared with the start. If it lies before it, the loop below does not run and
  // the empty list is reported.
  if (named_value_given(letter_slot('E')) != 0 &&
      check_int_range(e, named_value(letter_slot('E')), 1, NVAR, "Vend") != 0)
    return 1;
  if (named_value_given(letter_slot('T')) != 0 &&
      check_int_range(t, named_value(letter_slot('T')), 1, NVAR, "#l  ") != 0)
    return 1;
  int c = 0;
  if (get_int_option(letter_slot('C'), OPTION_REQUIRED, RANGE_LO_HI, 0, 1, MCAS, "Case#", c) != 0) return 1;
  // The rectangular mark tested next is read from the totals entry, so the totals are brought up
  // to date first.
  refresh_wa_summary();
  if (work_area.directory[NVAR + 1].tie != 1 && put_text(SCREEN, ">>> Warning WA not rectangular") != 0)
    return 1;
  WorkArea& wa = writable_work_area();
  // Collected here before anything is stored, because the target may itself lie between s and e
  // and its value at case c must be read before its rows are overwritten.
  std::array<float, NVAR + 1> vector{};
  int m = 0;
  for (int v = s; v <= e; ++v) {
    int length = 0;
    // A variable without a value at case c has nothing to give.
    if (var_exists_with_length(v, length) && length >= c && (t == 0 || wa.directory[v].tie == t))
      vector[static_cast<std::size_t>(++m)] = wa.x(v, c);
  }
  if (m == 0) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  for (int k = 1; k <= m; ++k) wa.x(target, k) = vector[static_cast<std::size_t>(k)];
  set_var_entry(target, m, 1, 0, 0);
  const std::string casid(wa.casids[static_cast<std::size_t>(c)].view());
  set_var_label_descriptor(target, casid + "-t-", casid + "case-trans");
  mark_cut(target);
  if (update_var_summary(target, 0) != 0) return 1;
  return varops_common_end();
}

}  // namespace

int varops_copy_move(int code) {
  const int v1 = listed(1);
  int n = 0;
  if (check_var_exists(n, v1, 1) != 0) return 1;
  int target = listed(2);
  // With one variable named, the copy goes to a free variable.
  if (current_vlist.count < 2 && find_free_var(target) != 0) return 1;
  WorkArea& wa = writable_work_area();
  // Tested before the copying, since a MOVE would otherwise end by clearing the very variable it
  // had just written.
  if (target == v1) {
    // A variable copied or moved onto itself stays as it is.
    wa.result_ints[1] = target;
    return varops_common_end();
  }
  if (!check_var_writable(target, 0)) return 1;
  wa.result_ints[1] = target;
  // Copies the stored rows directly, so the case selection has no effect here, unlike in CUTOUT
  // and COMBINE.
  for (int c = 1; c <= n; ++c) wa.x(target, c) = wa.x(v1, c);
  // The directory entry brings the minimum and maximum along, so the summary is not computed
  // again.
  copy_entry(v1, target);
  if (code == 119) {
    set_var_entry(v1, 0, 0, 0, 0);
    set_var_label_descriptor(v1, "", "");
  }
  return varops_common_end();
}

int varops_swap() {
  const int v1 = listed(1);
  int na = 0;
  if (check_var_exists(na, v1, 1) != 0 || !check_var_writable(v1, 0)) return 1;
  if (current_vlist.count < 2) {
    write_message(27, "SWAP requires two variables.");
    return 1;
  }
  const int v2 = listed(2);
  int nb = 0;
  if (check_var_exists(nb, v2, 1) != 0 || !check_var_writable(v2, 0)) return 1;
  if (v1 == v2) return 0;
  WorkArea& wa = writable_work_area();
  // Goes to the longer of the two lengths: with 3 and 10 values, 10 rows change places, otherwise
  // the last 7 of the longer variable would be lost to it.
  for (int c = 1; c <= std::max(na, nb); ++c) std::swap(wa.x(v1, c), wa.x(v2, c));
  std::swap(wa.directory[v1], wa.directory[v2]);
  std::swap(wa.labels[static_cast<std::size_t>(v1)], wa.labels[static_cast<std::size_t>(v2)]);
  std::swap(wa.descriptors[static_cast<std::size_t>(v1)], wa.descriptors[static_cast<std::size_t>(v2)]);
  session_settings.wa_modified = 1;
  return 0;
}

// Appends the selected values of v2 to those of v1: 30 and 20 values give 50, rows 1 to 30 from v1
// and 31 to 50 from v2. The target is the third variable, or v2 when two are listed.
int varops_combine() {
  if (current_vlist.count < 2) {
    write_message(42, "2 or 3 variables required");
    return 1;
  }
  // From here until the switch is cleared below, each early return goes through end_quiet so that
  // the notes do not stay held back.
  session_switches.suppress_case_note = 1;
  const int v1 = listed(1);
  const int v2 = listed(2);
  const int target = current_vlist.count >= 3 ? listed(3) : v2;
  if (!check_var_writable(target, 0)) return end_quiet(1);
  const CaseSelection& cs = case_selection;
  if ((cs.selection_in_force != 0 || cs.missval_active != 0) &&
      put_text(SCREEN, ">>>> case selection active: casids are meaningless for new var") != 0)
    return end_quiet(1);
  int total = 0;
  int nb = 0;
  if (fetch_selected_values(total, nb, v2) != 0) return end_quiet(1);
  // The next fetch reuses the same scratch vector, so the values of v2 are copied out first. The
  // scratch vector counts from 1 and this copy from 0.
  std::vector<float> second(scratch_vectors.analysis_values.begin() + 1,
                            scratch_vectors.analysis_values.begin() + 1 + nb);
  int na = 0;
  if (fetch_selected_values(total, na, v1) != 0) return end_quiet(1);
  const int sum = na + nb;
  if (put_int(-OUT, 1, na, 1, " ") != 0 || put_int(-OUT, 1, nb, 1, " cases from v1 and ") != 0 ||
      put_int(-OUT, 1, sum, 1, " cases from v2 --> ") != 0 || put_text(OUT, " cases ") != 0)
    return end_quiet(1);
  // Checked before the first write, so a target that would be too long stays unchanged.
  if (sum > MCAS) {
    write_message(83, "variable to be constructed exceeds mcas");
    return end_quiet(1);
  }
  WorkArea& wa = writable_work_area();
  // Read before the target's entry is set, because the target may be v1.
  const std::int32_t tie = wa.directory[v1].tie;
  for (int k = 1; k <= na; ++k)
    wa.x(target, k) = scratch_vectors.analysis_values[static_cast<std::size_t>(k)];
  for (int k = 1; k <= nb; ++k) wa.x(target, na + k) = second[static_cast<std::size_t>(k - 1)];
  session_switches.suppress_case_note = 0;
  // Built before the target is relabelled, since the target may be v1 or v2 and its old label is
  // needed here.
  const std::string descriptor = std::string(wa.labels[static_cast<std::size_t>(v1)].view()) + "&" +
                                 std::string(wa.labels[static_cast<std::size_t>(v2)].view());
  set_var_entry(target, sum, 1, tie, 0);
  set_var_label_descriptor(target, "trans", descriptor);
  if (update_var_summary(target, 0) != 0) return 1;
  return varops_common_end();
}

int varops_cutout_ctrans(int code) {
  const int v1 = std::abs(listed(1));
  // With a single variable listed, CUTOUT works in place and CTRANS uses it as its target.
  const int v2 = current_vlist.count >= 2 ? std::abs(listed(2)) : v1;
  if (!check_var_writable(v2, 0)) return 1;
  // ctrans takes no source variable; its values come from the range S= to E=.
  const int status = code == 114 ? ctrans(v2) : cutout(v1, v2);
  return end_quiet(status);
}

}  // namespace kav
