// The data editor's parts shared by its four files: the save area (the copy of the WA taken on
// entering EDIT and by SAVE), the line reading services, the item display and the sub-command
// routines. Every routine returns 0 when done and 1 when it stopped (message written, or the
// output was interrupted).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/limits.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

// A copy of the WA: all values, casids, labels, descriptors, the directory and the GVAR group
// numbers with their length (ICAS and DCAS move the group numbers with the cases). The value
// arrays have no initialiser: the one save area lives in static storage, which starts as zeros,
// so that a session that never edits never writes their pages.
struct EditSaveArea {
  std::array<float, NVAR * MCAS> values;           // var# varying fastest, as in the WA
  std::array<Text<4>, MCAS + 1> casids{};          // [1..3000]
  std::array<Text<8>, NDIR + 1> labels{};          // [1..102]
  std::array<Text<48>, NDIR + 1> descriptors{};    // [1..102]
  VariableDirectory directory;                     // entries [1..102]
  std::array<std::int32_t, MCAS + 1> gvar_groups;  // [1..3000] group number of each case
  std::int32_t gvar_length = 0;                    // cases with a group number

  float x(int v, int c) const { return values[static_cast<std::size_t>(c - 1) * NVAR + (v - 1)]; }
};

extern EditSaveArea edit_save_area;

// Output channels of the editor.
constexpr int EDIT_OUT = 1;     // results, also to the print file
constexpr int EDIT_SCREEN = 2;  // screen lines
constexpr int EDIT_STATUS = 5;  // the status bar
constexpr int EDIT_HELP = 20;   // the help output

// Sub-command codes (positions in the word table).
enum EditCode : int {
  EC_VAL = 1,
  EC_DES,
  EC_CEN,
  EC_NCA,
  EC_TIE,
  EC_TYP,
  EC_CAS,
  EC_L,
  EC_N,
  EC_WAL,
  EC_BLA,
  EC_BDE,
  EC_P,
  EC_WAD,
  EC_GVA,
  EC_LAB,
  EC_MIN,
  EC_MAX,
  EC_EXI,
  EC_EDI,
  EC_HEL,
  EC_VAR,
  EC_COM,
  EC_STA,
  EC_TAB,
  EC_Q,
  EC_QUI,
  EC_SOR,
  EC_NEW,
  EC_APP,
  EC_SET,
  EC_REC,
  EC_QUESTION,
  EC_PUT,
  EC_COP,
  EC_AGR,
  EC_DGR,
  EC_ICA,
  EC_DCA,
  EC_CRE,
  EC_UND,
  EC_SAV,
  EC_MOV,
  EC_REO,
  EC_BANGS,
  EC_CON,
  EC_COR,
  EC_CLD
};
constexpr int EDIT_WORDS = 48;
constexpr int EDIT_ITEMS = 18;        // codes 1..18 are items
constexpr int EDIT_MACRO_BASE = 500;  // a line macro in slot k has code 500 + k

// Line reading.

// The sub-command word at column of the command line: its code (1..48 or 501..510), column
// moved to the next token. 1 after "Invalid EDIT command" for an unknown word.
int edit_parse_subcommand(int& column, int& end_flag, int& code);
// One value at column (a simple expression), column moved to the next token. 1 on error.
int edit_read_value(float& value, int& column, int& end_flag);
// The status line in the status bar (nothing in immediate mode).
int edit_show_status(int immediate);
int edit_show_help();
// The sub-command's syntax lines after its extended help; always 1.
int edit_answer_help(int code);

// Small helpers.

// |length| of v (0 for v outside 1..NVAR).
int edit_length(int v);
// Columns 46..48 of v's descriptor := stamp ("*e*", "*r*", "*d*", "*i*").
void edit_stamp(int v, std::string_view stamp);
// The n cases word (kind 2) after count, one line: "3 cases modified.".
int edit_count_line(int count);
// True when the value of v at case c differs from the saved copy (not in immediate mode).
bool edit_modified(int v, int c, int immediate);
// Whether the command line holds nothing more from column on.
bool edit_at_end(int column, int end_flag);

// Items, case movement, CORR and STATISTICS.

// Mode 1 shows the item of code with its operands at column; mode 2 alters the item of code
// with the new value or text beginning at column.
int edit_show_item(int mode, int code, int immediate, int column);
int edit_corr(int immediate);
int edit_statistics();

// Transformations.
int edit_recode_command(int column, int end_flag);
int edit_put_command(int column, int end_flag);
int edit_copy_command(int column, int end_flag);
int edit_sort();
int edit_create();
int edit_move();
int edit_reorder();
int edit_construct();

// Cases, groups and data entry.
int edit_icas();
int edit_dcas();
int edit_dgroup();
int edit_agroup();
// NEW on the current variable list; n_given the N= of the line (0 none).
int edit_new();
int edit_append();

}  // namespace kav
