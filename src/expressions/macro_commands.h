// The commands of the macro group that macro_group_dispatch and macro_control_dispatch reach.
// Those whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

namespace kav {

// MACRO: enter, copy from a file, list or write the current multi-line macro.
int cmd_macro(int code);
// RUN name, RUN &DIR, RUN "file": queue the lines that load and run a macro.
int cmd_run();
// ERROR (mode 3) and VIF (mode 13).
int cmd_vif(int mode);
int cmd_stack();
int cmd_skip();
int cmd_fmg();
// PARSE, and RAWIN through its second entry (entry 9).
int cmd_parse(int entry);
int cmd_input();
int cmd_load();
int cmd_rawout();
int cmd_mmg();

// EXECUTE (1) and LOOP (2): the current macro or a LOOP body under loop control, or one command
// line under loop control (a quoted string).
int cmd_execute(int index);
int cmd_leave();
int cmd_cycle();
int cmd_macro_end();
int cmd_macro_else();
int cmd_loopend();

}  // namespace kav
