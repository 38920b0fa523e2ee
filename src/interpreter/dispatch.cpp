// The group dispatchers of data-management and exploration (group 1), tables and group
// summaries (group 5) and the multivariate commands (group 6).
#include "interpreter/dispatch.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "cluster/cluster_commands.h"
#include "dimensional/dimensional_commands.h"
#include "explore/explore_commands.h"
#include "kernel/input_end.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "language/variable_list.h"
#include "plots/plot_commands.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "workarea/workarea_commands.h"

namespace kav {

// Written by hierarchy and vhierarchy and read by draw_tree, so a later TREE command can draw the
// last clustering without computing it again.
TreeHandover tree_handover;

namespace {

// Adapters from the command routines' own signatures to a table row's.
template <int (*F)()>
int plain(int, int) {
  return F();
}
// The wrapped routine is a template parameter, so each instantiation is a function of its own
// whose address fits CommandRoutine: row {13, with_argument<cmd_revert_center>, 1} ends in
// cmd_revert_center(1).
template <int (*F)(int)>
int with_argument(int argument, int) {
  return F(argument);
}
template <int (*F)(int, int)>
int with_previous(int argument, int previous_code) {
  return F(argument, previous_code);
}
// The row's argument is dropped here, which is why the rows using this adapter carry 0.
template <int (*F)(int)>
int previous_only(int, int previous_code) {
  return F(previous_code);
}

// SHOW falls back to the plain listing when no criterion was given.
int show_or_list(int, int) {
  int fallback = 0;
  int status = cmd_show(fallback);
  // The listing runs only after a successful cmd_show that set fallback, and its status then
  // replaces the first one; a failed SHOW lists nothing.
  if (status == 0 && fallback != 0) status = cmd_list(1);
  return status;
}

// CASID and GVAR leave no options behind for the next command.
int casid_then_reset(int, int) {
  int status = cmd_casid();
  // A failed command skips the reset and its status goes back unchanged.
  if (status == 0) reset_command_options();
  return status;
}
// Used by row 44 with argument 2; row 45 calls cmd_gvar with 1 through the ordinary adapter and
// gets no reset here.
int gvar_then_reset(int argument, int) {
  int status = cmd_gvar(argument);
  if (status == 0) reset_command_options();
  return status;
}

// Rows are found by code, not by position, and the first match wins, so a code must stand only
// once. Two codes may share an action: 48 and 51 both run cmd_varops(111). The array length must
// follow the number of rows, as a surplus element would be a row with code 0 and a null routine.
constexpr std::array<DispatchRow, 64> GROUP1{{
    {1, with_previous<dispatch_plot_commands>, 1},
    {2, with_argument<dispatch_boxplot_commands>, 1},
    {3, with_argument<dispatch_univariate_displays>, 3},
    {4, with_argument<dispatch_boxplot_commands>, 2},
    {5, plain<cmd_label>, 0},
    {6, with_argument<dispatch_univariate_displays>, 6},
    {7, plain<cmd_smooth>, 0},
    {8, with_argument<dispatch_boxplot_commands>, 5},
    {9, with_previous<dispatch_plot_commands>, 2},
    {10, with_argument<dispatch_univariate_displays>, 10},
    {11, plain<cmd_bert>, 0},
    {12, with_argument<cmd_list>, 0},
    {13, with_argument<cmd_revert_center>, 1},
    {14, plain<cmd_count>, 0},
    {15, with_argument<cmd_weight_code>, 4},
    {16, with_argument<cmd_varops>, 123},
    {17, with_argument<cmd_tie>, 0},
    {18, plain<cmd_aggregate>, 0},
    {19, with_argument<cmd_revert_center>, 2},
    {20, plain<cmd_generate>, 0},
    {21, plain<cmd_rearrange>, 0},
    {22, plain<cmd_marcom>, 0},
    {23, with_argument<cmd_weight_code>, 2},
    {24, with_argument<dispatch_boxplot_commands>, 4},
    {25, plain<cmd_qsummary>, 0},
    {26, plain<cmd_summary>, 0},
    {27, show_or_list, 0},
    {28, with_previous<dispatch_plot_commands>, 4},
    {29, plain<cmd_cmpt>, 0},
    {30, plain<cmd_map>, 0},
    {31, with_previous<dispatch_plot_commands>, 3},
    {32, casid_then_reset, 0},
    {33, with_argument<cmd_varops>, 1},
    {34, with_argument<cmd_varops>, 2},
    {35, with_argument<cmd_varops>, 7},
    {36, with_argument<cmd_varops>, 4},
    {37, with_argument<dispatch_boxplot_commands>, 3},
    {38, with_argument<cmd_sort_switch>, 1},
    {39, with_argument<cmd_sort_switch>, 2},
    {40, plain<cmd_display>, 0},
    {41, with_argument<cmd_varops>, 104},
    {42, with_argument<cmd_varops>, 105},
    {43, plain<cmd_match>, 0},
    {44, gvar_then_reset, 2},
    {45, with_argument<cmd_gvar>, 1},
    {46, plain<cmd_bistat>, 0},
    {47, plain<cmd_reshape>, 0},
    {48, with_argument<cmd_varops>, 111},
    {49, with_argument<cmd_varops>, 112},
    {50, with_argument<cmd_tie>, 1},
    {51, with_argument<cmd_varops>, 111},
    {52, with_argument<cmd_varops>, 114},
    {53, with_argument<cmd_varops>, 113},
    {54, with_argument<cmd_varops>, 6},
    {55, with_argument<cmd_weight_code>, 1},
    {56, with_argument<cmd_varops>, 118},
    {57, with_argument<cmd_varops>, 119},
    {58, with_argument<cmd_weight_code>, 3},
    {59, with_argument<cmd_weight_code>, 5},
    {60, with_argument<cmd_varops>, 125},
    {61, with_argument<cmd_varops>, 115},
    {62, with_argument<cmd_varops>, 116},
    {63, with_argument<cmd_varops>, 119},
    {64, with_argument<cmd_weight_code>, 6},
}};

// dispatch_group5 has no previous code to give, so a routine added here would receive 0 for it.
constexpr std::array<DispatchRow, 14> GROUP5{{
    {109, with_argument<cmd_association>, 1},
    {110, with_argument<cmd_select>, 1},
    {111, with_argument<cmd_association>, 0},
    {112, with_argument<dispatch_table_commands>, 1},
    {113, with_argument<dispatch_table_commands>, 3},
    {114, plain<cmd_profile>, 0},
    {115, plain<cmd_regress>, 0},
    {116, with_argument<dispatch_table_commands>, 5},
    {117, plain<cmd_transpose>, 0},
    {118, with_argument<dispatch_table_commands>, 4},
    {119, with_argument<cmd_gsummary>, 1},
    {120, with_argument<cmd_gsummary>, 2},
    {121, with_argument<dispatch_table_commands>, 2},
    {122, with_argument<cmd_select>, 2},
}};

bool help_requested() {
  return session_switches.help_request() != 0;
}

// Takes the level count, writer and object kind from tree_handover, so a clustering must have
// stored them before it calls this.
int draw_tree(int code, int previous_code) {
  return cmd_tree(code, previous_code, tree_handover.tree_level_count, tree_handover.tree_writer,
                  tree_handover.tree_object_kind);
}

int hierarchy(int code, int previous_code) {
  // With TRE straight after another HIERARCHY the clustering is skipped and the stored tree is
  // drawn again.
  if (keyword_given("TRE", 3) == 1 && previous_code == 201) {
    session_switches.switches[SW_TREE_STATE] = 1;
    return draw_tree(code, previous_code);
  }
  // Cleared before the work and set only after success, so a failed clustering leaves the mark at
  // 0.
  hierarchy_tree.mark = 0;
  if (cmd_hierarchy(tree_handover.tree_level_count, tree_handover.tree_object_kind) != 0) return 1;
  hierarchy_tree.mark = 1;
  tree_handover.tree_writer = 1;
  // 0 goes with a tree just computed, 1 with one drawn from an earlier clustering.
  session_switches.switches[SW_TREE_STATE] = 0;
  return draw_tree(code, previous_code);
}

int vhierarchy(int code, int previous_code) {
  // Only a preceding 205 counts: after HIERARCHY (201) the TRE keyword does not take this shortcut
  // and the variables are clustered afresh.
  if (keyword_given("TRE", 3) == 1 && previous_code == 205) {
    session_switches.switches[SW_TREE_STATE] = 1;
    return draw_tree(code, previous_code);
  }
  hierarchy_tree.mark = 0;
  if (help_requested()) {
    show_vhierarchy_help(session_switches.current_output_unit);
    return 1;
  }
  session_switches.switches[SW_FACTOR_STATE] = 0;
  int sign = 0;
  // With NOC the matrix already in the work area is used, and its direction has to be found: -1
  // for similarities, 1 for distances.
  if (keyword_given("NOC", 3) == 1) {
    if (!check_wa_content(1, 1, 0)) return 1;
    if (keyword_given("SIM", 3) == 1) sign = -1;
    if (keyword_given("DIS", 3) == 1) sign = 1;
    // The matrix's own type is tested last and so overrides the options: DIS with a matrix of type
    // 'S' sets 1 first and ends as -1.
    if (matrix_area.type == 'S') sign = -1;
    if (matrix_area.type == 'D') sign = 1;
    if (sign == 0) {
      write_message(5, "DIS/SIMILARITIES option required.");
      return 1;
    }
  } else {
    if (cmd_distance() != 0) return 1;
    // cmd_distance has just produced distances, so the direction is known without an option.
    sign = 1;
  }
  if (cmd_vhierarchy(sign, tree_handover.tree_object_kind) != 0) return 1;
  hierarchy_tree.mark = 1;
  tree_handover.tree_writer = -1;
  // One less than the session value: 10 gives 9 levels.
  tree_handover.tree_level_count = get_session_value(8, 1) - 1;
  session_switches.switches[SW_TREE_STATE] = 0;
  return draw_tree(code, previous_code);
}

int tree(int code, int previous_code) {
  session_switches.switches[SW_TREE_STATE] = 1;
  return draw_tree(code, previous_code);
}

int tscale(int, int) {
  // The order of the tests matters: a help request or NOC ends the condition before cmd_distance
  // is called.
  if (!help_requested() && keyword_given("NOC", 3) == 0 && cmd_distance() != 0) return 1;
  return cmd_tscale();
}

int canon(int, int) {
  if (help_requested()) return cmd_canon();
  // Set before the correlations are computed; the NOC branch, which computes none, puts it back to
  // 0.
  session_switches.switches[SW_FACTOR_STATE] = 1;
  if (keyword_given("NOC", 3) == 1) {
    session_switches.switches[SW_FACTOR_STATE] = 0;
    if (!check_wa_content(1, 1, 0)) return 1;
  } else if (wa_limits.second_list_start == 0) {
    // Reached only without NOC, since the two variable lists are needed just for computing the
    // correlations.
    write_message(31, "Two vlists required: CANON lset&rset");
    return 1;
  } else if (correlate_for_canon() != 0) {
    return 1;
  }
  return cmd_canon();
}

int mds(int, int) {
  if (help_requested()) return show_mds_help();
  // Tested on four characters, where tscale and canon test NOC on three.
  if (keyword_given("NOCO", 4) == 1) {
    if (!check_wa_content(1, 1, 0)) return 1;
  } else if (cmd_distance() != 0) {
    return 1;
  }
  if (cmd_mds() != 0) return 1;
  // Every failure has returned before this point, so the options are cleared only after a
  // completed run.
  reset_command_options();
  return 0;
}

int factor(int, int previous_code) {
  // Three cases go to cmd_factor without new correlations: help, a due subcommand and NOCO. In the
  // other cases cmd_correlate must succeed first.
  bool direct = help_requested() || factor_subcommand_due(previous_code) || keyword_given("NOCO", 4) == 1;
  if (!direct && cmd_correlate() != 0) return 1;
  return cmd_factor(previous_code);
}

int resdif(int code, int previous_code) {
  return cmd_resdif(code, previous_code);
}

// MINISSA is reached as group 7 only.
int minissa_in_group6(int, int) {
  // The row for 223 is still needed: without it dispatch_group6 would not find the code and would
  // run it as 201, a HIERARCHY.
  return 1;
}

// Where a routine serves several commands or passes its code on, the argument repeats the row's
// code: cmd_config tells 203 and 215 to 218 apart by it.
constexpr std::array<DispatchRow, 24> GROUP6{{
    {201, hierarchy, 201},
    {202, previous_only<cmd_cluster>, 0},
    {203, with_argument<cmd_config>, 203},
    {204, tscale, 0},
    {205, vhierarchy, 205},
    {206, previous_only<cmd_anacor>, 0},
    {207, plain<cmd_distance>, 0},
    {208, plain<cmd_cfix>, 0},
    {209, plain<cmd_cfit>, 0},
    {210, plain<cmd_diagnostic>, 0},
    {211, canon, 0},
    {212, mds, 0},
    {213, plain<cmd_correlate>, 0},
    {214, factor, 0},
    {215, with_argument<cmd_config>, 215},
    {216, with_argument<cmd_config>, 216},
    {217, with_argument<cmd_config>, 217},
    {218, with_argument<cmd_config>, 218},
    {219, plain<cmd_matrix>, 0},
    {220, plain<cmd_mdiagnostic>, 0},
    {221, tree, 221},
    {222, resdif, 222},
    {223, minissa_in_group6, 0},
    {224, plain<cmd_disc>, 0},
}};

// The pointer refers into the caller's rows, which are constant tables of static lifetime here;
// nullptr means the code is not listed.
const DispatchRow* find_row(std::span<const DispatchRow> rows, int code) {
  auto it = std::find_if(rows.begin(), rows.end(), [code](const DispatchRow& r) { return r.code == code; });
  return it == rows.end() ? nullptr : &*it;
}

// A null routine marks a free slot, whatever its code holds.
struct Override {
  int code = 0;
  CommandRoutine routine = nullptr;
};
// Shared by the three groups, so at most four codes can be overridden at one time.
std::array<Override, 4> overrides{};

int dispatch_in(std::span<const DispatchRow> rows, int code, int previous_code) {
  const DispatchRow* row = find_row(rows, code);
  if (row == nullptr) return 1;
  CommandRoutine routine = row->routine;
  // An override replaces the routine only: the row's argument is still passed, and a code without
  // a row has already returned 1. No break is needed, because override_command_routine keeps one
  // slot per code.
  for (const Override& o : overrides) {
    if (o.routine != nullptr && o.code == code) routine = o.routine;
  }
  return run_guarded(routine, row->argument, previous_code);
}

}  // namespace

std::span<const DispatchRow> group1_rows() {
  return GROUP1;
}
std::span<const DispatchRow> group5_rows() {
  return GROUP5;
}
std::span<const DispatchRow> group6_rows() {
  return GROUP6;
}

int run_guarded(CommandRoutine routine, int argument, int previous_code) {
  try {
    // Declared inside the try block, so on an exception the guard is destroyed before a handler
    // writes its message.
    CommandInputGuard guard;
    return routine(argument, previous_code);
  } catch (const CommandEndedByInput&) {
    // Its source of lines ended under a question asked again: said where it ended.
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, its base class, which would
    // otherwise catch it. An exception of a type not derived from std::exception, other than
    // CommandEndedByInput, passes through to the caller.
    write_message(0, "Not enough memory for this command.");
  } catch (const std::exception&) {
    write_message(0, "Command stopped by an internal error.");
  }
  return 1;
}

int dispatch_group1(int code, int previous_code) {
  return dispatch_in(GROUP1, code, previous_code);
}

int dispatch_group5(int code) {
  return dispatch_in(GROUP5, code, 0);
}

int dispatch_group6(int code, int previous_code) {
  // The replacement happens before the lookup, so an unlisted code such as 230 runs row 201, and
  // an override is then sought under 201 too.
  int c = find_row(GROUP6, code) == nullptr ? 201 : code;
  return dispatch_in(GROUP6, c, previous_code);
}

CommandRoutine override_command_routine(int code, CommandRoutine routine) {
  for (Override& o : overrides) {
    // A code already overridden keeps its slot; storing nullptr there frees it, and the table's
    // own routine runs again.
    if (o.routine != nullptr && o.code == code) {
      CommandRoutine before = o.routine;
      o.routine = routine;
      return before;
    }
  }
  // Nothing was set for this code, so there is nothing to remove and no slot may be taken.
  if (routine == nullptr) return nullptr;
  for (Override& o : overrides) {
    if (o.routine == nullptr) {
      o = {code, routine};
      break;
    }
  }
  return nullptr;
}

}  // namespace kav
