// The GVAR sub-commands that work on a stored GVAR without building a new one: group names,
// the comparison with a second grouping, small groups, renumbering, GINFO and the member lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/limits.h"

namespace kav {

// The distinct group numbers of the GVAR, ascending, into ids[1..count]; 1 when no GVAR is stored.
int sorted_group_ids(int& count, std::array<std::int32_t, MCAS + 1>& ids);
// GVAR COMPARE_WITH=v: the cases of each value of v, shown with their GVAR groups. 0 or 1.
int compare_with_variable(int v);
// Asks the name of a group (default_text when the answer and current are blank); 1 cancelled.
int prompt_group_name(const std::string& default_text, const std::string& current, std::string& answer);

// The sub-commands; each returns 0 done or 1 stopped after its message. The GVAR is stored.
int gvar_name();
int gvar_compare_with();
int gvar_check();
int gvar_renumber();
int gvar_recode();
int gvar_ginfo();
int gvar_members();
// The MEMBERS command's help screen; status 1.
int members_help();

}  // namespace kav
