// The variable and case operations of cmd_varops: the steps its operations share (the frame's
// common end, the explicit-list rule, the deletion of variables and of cases) and the entries of
// the operations that live in files of their own. Every routine returns 0 when done and 1 when it
// stopped with its message written.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/limits.h"

namespace kav {

// The working words of one cmd_varops call: cleared on entry, nothing carries over.
struct VaropsState {
  int result_variable = 0;  // var# that ADDVARS, MIN or MAX made in this command; never deleted
  int prepared_list = 0;    // 1 while CHECK CLEANUP hands its own case list to the case deletion
  int prepared_count = 0;   // cases in prepared_cases[1..prepared_count]
  std::array<std::int32_t, MCAS + 1> prepared_cases{};
};

extern VaropsState varops_state;

// The end of the operations that change the WA: the WA totals and the status line; 0.
int varops_common_end();
// The command carried its own variable list or the keyword FORCE; otherwise message 5 with the
// text and status 1.
int explicit_list_rule(std::string_view text);
// Deletes the variables of the current list (QUERY, NOQUERY and ZERO of the command line),
// sparing the result variable; then the common end.
int delete_listed_variables();
// DELETE (keep 0) or KEEP (keep 1) of cases: by C=, G=, IF= or typed casids, or the prepared list.
int delete_cases(int keep);

// COPY (118) and MOVE/DCOPY (119).
int varops_copy_move(int code);
int varops_swap();
int varops_combine();
// CUTOUT (113) and CTRANS (114).
int varops_cutout_ctrans(int code);
int varops_check();

// STANDARDIZE (4) and NORMALIZE (7).
int varops_standardize_normalize(int code);
// ADDVARS (104), MIN (115) and MAX (116).
int varops_addvars_min_max(int code);
int varops_dichotomize();

}  // namespace kav
