// The coding of one group difference and the DIV text of the coded group summaries.
#pragma once

#include <string>

#include "records/text.h"

namespace kav {

// The 8-character field: one symbol per whole 1/div of the spread (0.01 when the spread is 0) by
// which the group value lies above (above symbol) or below (below symbol) the grand value; more
// than 8 give the overflow symbol followed by 7 symbols.
std::string code_group_difference(float grand, float spread, float group, float div, char above, char below,
                                  char overflow);

// div in REAL format 4 without its leading blanks, trailing zeros and a trailing point (8 at most).
std::string div_text(float div);

// value in REAL format code (1..7) of the number-format table, exactly its width.
std::string real_field(int code, float value);

// After a partition was stored as a WA variable labelled GVAR (v): one screen line says that v
// holds the groups and is not the GVAR, and how GSUMMARY takes it. 0, or 1 when interrupted.
int note_groups_variable(int v);

// The stored label of group g (stored GVAR, group_variable 0), else "Group " and g in two digits.
Text<8> cluster_group_label(int g, int group_variable);

}  // namespace kav
