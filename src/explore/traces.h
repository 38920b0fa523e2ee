// TRACES: one variable group by group, as vertical strip boxplots or density lines on one scale,
// or as the trace of one letter value across the groups, with the boxplot of all values at the
// left. The groups come from the GVAR, from a group variable, or from a second variable broken
// into strips. Reads current_vlist, option_table, case_selection, the GVAR and the session's
// widths, plot symbols and sort order; writes the GVAR or a variable (STOREGVAR) and Z$, $0, $1
// (density lines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kav {

// The groups of one TRACES command.
struct TracesGroups {
  int n = 0;                              // cases in use
  std::vector<float> values;              // [0..n-1] the variable, after the re-expressions
  std::vector<float> break_values;        // [0..n-1] the break variable (BREAK only)
  std::vector<std::int32_t> case_groups;  // [0..n-1] the group code of each case
  std::vector<std::int32_t> codes;        // the groups shown, in display order
  std::vector<std::int32_t> sizes;        // their sizes
  int source = 0;                         // 0 the stored GVAR, a var# for GVAR=, -1 for BREAK=
  bool from_break = false;
  std::string description;  // the groups (70 characters at most)
  std::string heading;      // power and mode texts
};

// TRACES. 0 done; 1 stopped early (help shown, a group message, a refused option, a cancelled
// prompt, output interrupted). The command's options are cleared at the end.
int cmd_traces();

// Forms the groups of the first list variable, at most maximum of them: the source, the strips
// and the codes, small groups dropped, medians removed or groups standardised, the power
// re-expression and the order. 1 when it stopped (message written or cancelled), else 0.
int make_traces_groups(int maximum, TracesGroups& groups);

// The positions 0..n-1 of the cases of group code, ascending.
void collect_group_members(int code, std::vector<int>& members, const std::vector<std::int32_t>& case_groups);

}  // namespace kav
