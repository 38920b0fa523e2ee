// Work-area data-management commands: variable and case operations, selections, the data
// editor, AGGREGATE and the variable-list commands.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

#include "language/variable_list.h"
#include "workarea/case_selection_commands.h"  // cmd_case_selection: PUSH, SETL, ANALYSE, MISSVAL
#include "workarea/gvar.h"                     // cmd_gvar: GVAR, MEMBERS
#include "workarea/tie.h"                      // cmd_tie: TIE, TABLE

namespace kav {

// CASID (code 32).
int cmd_casid();
// COUNT (code 14).
int cmd_count();
// The data editor: EDIT in input mode 1, every line in input mode 2.
int cmd_edit(VariableList& vlist, std::int32_t& input_mode);
// GENERATE (code 20).
int cmd_generate();
// LABEL (code 5).
int cmd_label();
// MAP (code 30).
int cmd_map();
// MATCH (code 43).
int cmd_match();
// REARRANGE (code 21).
int cmd_rearrange();
// RESHAPE (code 47).
int cmd_reshape();
// Mode 1 REVERT (code 13), mode 2 CENTER (code 19).
int cmd_revert_center(int mode);
// Mode 1 SELECT (code 110), mode 2 SELMANAGER (code 122).
int cmd_select(int mode);
// Mode 1 SORT (code 38), mode 2 SWITCH (code 39).
int cmd_sort_switch(int mode);
// TRANSPOSE (code 117).
int cmd_transpose();
// Variable and case operations by operation number (DELETE 1, PACK 2, ...).
int cmd_varops(int operation);
// 1 WEIGHT, 2 CODE, 3 PERCENT, 4 PCTCHECK, 5 MAKE, 6 REPVAL.
int cmd_weight_code(int mode);
// A line beginning with "/": one editor subcommand on the current variable.
int edit_immediate_command(VariableList& vlist);
// AGGREGATE (code 18).
int cmd_aggregate();
// VARS, DESCRIBE, DS (codes 804..806).
int cmd_vars(int code);

}  // namespace kav
