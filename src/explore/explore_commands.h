// Exploration: summaries, tables, distributions, the boxplot family and listings.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// BERT (code 11).
int cmd_bert();
// BIVA (code 46).
int cmd_bistat();
// CMPT (code 29).
int cmd_cmpt();
// DIAG (code 210).
int cmd_diagnostic();
// DISPLAY (code 40).
int cmd_display();
// LIST (mode 0); mode 1 the plain listing SHOW falls back to.
int cmd_list(int mode);
// QSUMMARY (code 25).
int cmd_qsummary();
// SHOW (code 27); fallback := non-zero when no criterion was given.
int cmd_show(int& fallback);
// SUMMARY (code 26).
int cmd_summary();
// 1 BOXPLOT, 2 COMPARE, 3 TRACES, 4 DLINE, 5 REEXPRESS.
int dispatch_boxplot_commands(int selector);
// 1 ADDFIT, 2 MEDPOLISH, 3 BREAK, 4 XTAB, 5 FREQUENCY; any other code does nothing. 1 when the
// command stopped early, else 0.
int dispatch_table_commands(int selector);
// 3 STEMLEAF, 6 HISTOGRAM, 10 ROOTOGRAM.
int dispatch_univariate_displays(int code);

}  // namespace kav
