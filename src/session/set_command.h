// SET, ASSUME and STATUS: the item routine shared by the three commands, the item table and the
// built-in help pages. The dispatcher `dispatch_set_group` is declared in set_group.h; the
// control-character notation of texts given to SET is `check_control_character` (kernel/options.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kav {

constexpr int SET_ITEM_COUNT = 57;

// The item words in table order; a word of 3 letters matches any keyword that begins with them.
constexpr std::array<std::string_view, SET_ITEM_COUNT + 1> SET_ITEM_WORDS{
    "",     "ALL",  "ECHO", "PAGE", "ERRO", "MESS", "ROWN", "COLN", "CRAN", "WAP",  "SEED", "FORM",
    "INTE", "SPEC", "DEFO", "AUTO", "SYS",  "EXPR", "CDET", "OVER", "TERM", "SECU", "RAWO", "LOG",
    "DEBU", "NODO", "OUT",  "RAWI", "SEAR", "WAAR", "GRAP", "SORT", "PDOC", "EVLO", "PRIN", "OPT",
    "HELP", "XNAM", "YNAM", "POWE", "PLOT", "SEL",  "COMP", "QUO",  "SEP",  "PAT",  "EDI",  "SCR",
    "CASI", "LAB",  "WAD",  "DLA",  "CSC",  "VTY",  "VLI",  "WAR",  "EMES", "WSTY"};

// Item number (1..57) of the first keyword of the command that matches an item word, 0 when none.
int find_set_item();

// Runs the item the command names: status_flag 1 = STATUS (display only), 0 = SET or ASSUME.
// 0 done, 1 stopped (error reported, cancelled, or output interrupted).
int cmd_set(int status_flag);

// Built-in help pages of kind 1 SET, 2 ASSUME, 3 STATUS on unit. 0, or 1 when the extended help
// handled the request or the user stopped at a page pause.
int show_set_status_help(int kind, int unit, int status_flag, int help_flag);

// Helpers the item files share.
namespace set_detail {
// True when a keyword of the command begins with word (as many letters as word has, at most 4).
bool keyword(std::string_view word);
// The display line: text appended and emitted on channel 2.
int show(std::string_view text);
// Text appended on channel -2 (no emit).
int add(std::string_view text);
}  // namespace set_detail

}  // namespace kav
