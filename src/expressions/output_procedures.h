// The output procedures of the OUT statement as the evaluator and the statement call them: LST,
// PLT and the general procedure (PRT FMT SPC LAB DES CAS FLU TAB CHA CLB KLB BXP IFY NAM SCD HTM),
// which compose into the OUT line; and the write of that line when the statement ends.
#pragma once

#include <string_view>

namespace kav {

// Appends the first n characters of text to the OUT line: mode 0 plain, 1 a text (quoted when
// SET OUT QUOTE is in force, then the separator), 2 a number (the separator only). A field that
// reaches the line width writes the line first; the text holds 132 characters and a longer
// field is cut there. 0, or 1 when the write of the full line failed or was interrupted.
int append_out_field(int mode, std::string_view text, int n);

// Each may pop its extra arguments and leaves top at the level of its result. 0 to continue the
// evaluation, 1 to stop it (message written).
int eval_lst_procedure(int& top);
int eval_plt_procedure(int& top);
// Procedure number 1..18 (opcode - 113).
int eval_output_procedure(int procedure, int& top);

// Writes the OUT line on its channel and clears it when it holds text (a fill above 0). 0, or 1 when the
// write failed or was interrupted.
int write_out_line();

}  // namespace kav
