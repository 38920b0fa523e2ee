// EDIT, the line-oriented data editor: entering and leaving EDIT, immediate "/" lines, one EDIT
// line (blank-line repeat, "=" alteration, the sub-command word table, line macros) and the
// control sub-commands EXIT, Q, QUIT, EDIT var#, HELP, ?, VAR, COMPUTE, SET, SAVE, UNDO, TABLE,
// "!!!" and CLDESCRIPTOR. Reads and writes editor_state, the WA and the editor's save area; the
// interpreter's input mode is 2 while EDIT runs.
#include "workarea/edit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/editor_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "workarea/workarea_commands.h"

namespace kav {

// One copy of the WA as it was at the last SAVE or on entering EDIT. UNDO copies it back and
// edit_modified compares against it; each save replaces the one before, so there is a single level
// to return to.
EditSaveArea edit_save_area;

namespace {

constexpr std::array<std::string_view, 3> ENTRY_HELP{
    " EDIT v  [HACK]",
    " Enter the EDITor, set v as current variable",
    " Use HELP within EDIT for assistance",
};

constexpr std::array<std::string_view, 19> SUMMARY_HELP{
    "Edit commands:",
    "",
    "Commands to edit the current variable",
    "",
    "    Items:    VALUE DESCRIPTOR LABEL CENTER CASID GVAR TIE",
    "              and others (type any ?item for information)",
    "    Edit:     L (locate) N (next) P (print)",
    "    Correction precessor:CORR",
    "",
    "  Commands available within edit: (?<command> for help)",
    "",
    "   Transform    SORT RECODE PUT COPY ICAS DCAS DGROUP",
    "                MOVE REORGANIZE CONSTRUCT",
    "   Data entry   NEW APPEND AGROUP",
    "   Information  HELP VAR STAT",
    "   Other        SAVE   UNDO   EXIT QUIT EDIT COMP",
    "                CREATE CLDES  SET",
    "",
    "",
};

// The 48 sub-command words; the position is the code.
constexpr std::array<std::string_view, EDIT_WORDS> WORDS{
    "VAL", "DES", "CEN", "NCA", "TIE", "TYP", "CAS", "L",   "N",   "WAL", "BLA", "BDE",
    "P",   "WAD", "GVA", "LAB", "MIN", "MAX", "EXI", "EDI", "HEL", "VAR", "COM", "STA",
    "TAB", "Q",   "QUI", "SOR", "NEW", "APP", "SET", "REC", "?",   "PUT", "COP", "AGR",
    "DGR", "ICA", "DCA", "CRE", "UND", "SAV", "MOV", "REO", "!!!", "CON", "COR", "CLD",
};

// Syntax lines of the sub-commands 19..48, by code (empty where a code has none of its own).
struct SubcommandHelp {
  int code;
  // Unused places stay empty, and edit_answer_help stops at the first empty one. An empty string
  // can therefore not serve as a spacing line inside a help text.
  std::array<std::string_view, 6> lines;
};

// Searched by code, so the order of the entries is free. Several codes may carry the same text, as
// the three ways of leaving EDIT do. CORR and CLDESCRIPTOR are answered from their own arrays
// before this table is searched.
constexpr std::array<SubcommandHelp, 24> SUBCOMMAND_HELP{{
    {EC_EXI, {" Leave EDIT, return to KAV."}},
    {EC_Q, {" Leave EDIT, return to KAV."}},
    {EC_QUI, {" Leave EDIT, return to KAV."}},
    {EC_EDI, {" EDIT var# : change current variable"}},
    {EC_VAR, {" VAR   display the current variable name "}},
    {EC_COM,
     {" Compute and store min/max/center attributes", " COMPUTE [vlist] [NOCENTER or NOREFERENCE]  "}},
    {EC_STA,
     {" STATISTICS [Start=case#] [End=case#]",
      " Show min,max and sum for the current variable (full variable",
      "    and up to current case). Options: Specify a range of cases"}},
    {EC_SOR,
     {" Sort whole WA (ALL mode) or a single variable (ONE)", " Sort key is current variable",
      " SORT [GVAR | CASID]"}},
    {EC_NEW,
     {" NEW vlist [N=cas]", " Create (NEW) variables. Enter variables casewise.",
      " (cf. KAV command NEWVAR: enters data variable-wise.)"}},
    {EC_APP,
     {" APPEND vlist [N=ncas] ", " APPEnd cases to existing variables. ", " (Enter variables casewise)"}},
    {EC_SET,
     {" SET FUZZ=val       Sets fuzz value (precision for comparisons.",
      " SET ALL [OFF]      Turn ALL mode on or off", " SET CASID [NOMOD]  do not modify casids (NOMOD)",
      " SET CASID [ONLY]   modify only casids", " SET STATUS         show status of switches",
      "  (not available in immediate mode)"}},
    {EC_REC,
     {" Recodes current variable:", " RECODE oldval INTO newval (fuzz sensitive).",
      " Not available in immediate mode. ", " oldval from initial copy of the variable",
      " newval changes current version of the variable."}},
    {EC_PUT,
     {" PUT newval IF var# [EQUAL=crit* | NOTEQUAL=crit* |", "                     GT=crit | LESS=crit] ",
      " COPY var#  IF var# [EQUAL=crit* | NOTEQUAL=crit* |", "                     GT=crit | LESS=crit] ",
      " * fuzz sensitive", "  (Commands not available in immediate mode)"}},
    {EC_COP,
     {" PUT newval IF var# [EQUAL=crit* | NOTEQUAL=crit* |", "                     GT=crit | LESS=crit] ",
      " COPY var#  IF var# [EQUAL=crit* | NOTEQUAL=crit* |", "                     GT=crit | LESS=crit] ",
      " * fuzz sensitive", "  (Commands not available in immediate mode)"}},
    {EC_AGR, {" AGROUP N=ncas [G=group#] [FILE {\"fnam\"}]", " Add a new group of cases."}},
    {EC_DGR, {" DGROUP G=group#  Delete a group.", " Sensitive to the CASID switch settings."}},
    {EC_ICA,
     {" ICAS [At=cas#]", " Insert a case after cas#, at the end if AT is not present",
      " Sensitive to the CASID switch settings."}},
    {EC_DCA, {" DCAS At=cas#  Deletes specified case.", " Sensitive to the CASID switch settings."}},
    {EC_CRE,
     {" CREATE Var=var# N=Ncas [Const=value]", " create a new variable with Ncas cases (set to 0 initially",
      " or to value if present)"}},
    {EC_UND,
     {" UNDO : undoes all modifications since last SAVE (or",
      "        initial call to EDIT). Not in Immediate mode."}},
    {EC_SAV, {" SAVE current state (see undo)", "  (not available in immediate mode)"}},
    {EC_MOV,
     {" MOVE  | DATA I=iind J=jjind K=kind ", "       | LABEL I=iind J=jjind",
      "       | DESCRIPTOR I=iind J=jjind", "       | CASID I=iind J=jjind ",
      "  (not available in immediate mode)"}},
    {EC_REO,
     {" REORDER  vlist [At=startvar#]", " Put vlist into sequential postion starting at A=. ",
      "   (not available in immediate mode)"}},
    {EC_CON,
     {" CONSTRUCT ROW=var# COLR=var# I=indx J=indy [V=targetvar#]",
      " (Advanced low level command; not available in immediate mode)"}},
}};

constexpr std::array<std::string_view, 3> CORR_HELP{
    " Invokes the CORRection processor (Utility using correction ",
    " statements for individual cases). Enter CORR and type ? for",
    " more information.",
};
constexpr std::array<std::string_view, 1> CLD_HELP{
    " CLDESCRIPTOR clear modification stamp from all descriptors",
};

// Item help, shown for "?" followed by an item word or by TABLE's help.
constexpr std::array<std::string_view, 19> ITEM_HELP_1{
    " (This explains all items you may edit. <item> means the command",
    "  you used to get here or any other item listed below)",
    "",
    "  Note: You are editing the current variable only.",
    "",
    "  <Item>  Displays <item> for the current variable.",
    "  To edit an item, display it, and then then on the very next",
    "   line type =<new> to replace the current value of <item> with",
    "   the <new> value.",
    "",
    "  Case edit commands: (edit the current case)",
    "",
    "    VAL [cas#] (show current value)",
    "    P <k>   Display value(s) and sets the current case.",
    "    N <k>   Next, advance current case",
    "    L val   Locate <val> (value) and set the current case.",
    "      <k> may be cas# or +n or -n (+10 means advance +10 cases",
    "",
    "",
};
constexpr std::array<std::string_view, 14> ITEM_HELP_2{
    "  Other <items> available are",
    "",
    "   LABEL, DESCRriptor     Change the label or Descriptor",
    "   TIE, CENTER            Variable tie or Center",
    "   CASID cas#             Casid of case cas#",
    "   GVAR cas#              Group membership of case cas#",
    "   WADESCRIPTOR WALABEL   Label/descriptor of the WA",
    "",
    "  Caution, advanced usage (see manual) Do not change any of",
    "  the items below if you do not understand what they do.",
    "  Incorrect use can damage the data in your WA.",
    "",
    "  TYPE (variable type)  MIN  MAX  NCAS (number of cases).",
    "",
};

// Sub-commands refused in immediate mode.
bool refused_in_immediate(int code) {
  // RECODE, PUT and COPY are also stopped earlier, in edit_line_passes, because they branch off
  // before this test is reached. A new sub-command is allowed in immediate mode unless it is added
  // here.
  switch (code) {
    case EC_EXI:
    case EC_Q:
    case EC_QUI:
    case EC_SET:
    case EC_REC:
    case EC_PUT:
    case EC_COP:
    case EC_UND:
    case EC_SAV:
    case EC_MOV:
    case EC_REO:
    case EC_CON:
      return true;
    default:
      return false;
  }
}

// Items whose "=" takes a text.
bool text_item(int code) {
  return code == EC_DES || code == EC_LAB || code == EC_CAS || code == EC_WAL || code == EC_BLA ||
         code == EC_BDE || code == EC_WAD;
}

// Columns outside the line read as blank, so the scanning code may step to LINE_LENGTH + 1 and
// look there without a range test of its own.
char column_char(int column) {
  return column >= 1 && column <= static_cast<int>(LINE_LENGTH)
             ? command_line.text.at(static_cast<std::size_t>(column))
             : ' ';
}

int show_item_help() {
  // The status is 1 on every path, even when all the text was shown: the line ends here and the
  // item it named is not displayed.
  if (show_command_help() != 0) return 1;
  if (write_help_lines(ITEM_HELP_1) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(ITEM_HELP_2);
  return 1;
}

// The variable check: var_status and all_mode of v.
void check_variable(int v) {
  EditorState& es = editor_state;
  std::int32_t length = work_area.directory[v].length;
  // A negative length marks a protected variable: length 40 gives status 0, length 0 gives 1
  // (empty) and -40 gives 2. Callers refuse 2 and treat 1 according to their own rules.
  es.var_status = length == 0 ? 1 : length < 0 ? 2 : 0;
  refresh_wa_summary();
  // Slot NVAR + 1 of the directory belongs to the WA as a whole and is read after the refresh, so
  // the flag fits the present data. It also means that checking a variable replaces an ALL mode
  // chosen with SET.
  es.all_mode = work_area.directory[NVAR + 1].tie == 1 ? 1 : 0;
}

// The first listed var# (asked again or refused when it is no var#).
int first_listed(const VariableList& vlist, int& v) {
  // An empty list is passed on as 0, which lies below the range 1 to NVAR, so it is handled like
  // any other number that is no var#.
  return check_int_range(v, static_cast<float>(vlist.count >= 1 ? vlist.variables[1] : 0), 1, NVAR, "var#");
}

// SAVE step 2 in one direction or the other.
void copy_save_area(bool to_save) {
  // The two branches must name the same fields. A field added to the saving side alone would be
  // kept but never come back with UNDO.
  WorkArea& wa = writable_work_area();
  EditSaveArea& sa = edit_save_area;
  if (to_save) {
    sa.values = wa.values;
    sa.casids = wa.casids;
    sa.labels = wa.labels;
    sa.descriptors = wa.descriptors;
    sa.directory = wa.directory;
    sa.gvar_groups = wa.gvar_groups;
    sa.gvar_length = wa.gvar_length;
  } else {
    wa.values = sa.values;
    wa.casids = sa.casids;
    wa.labels = sa.labels;
    wa.descriptors = sa.descriptors;
    wa.directory = sa.directory;
    wa.gvar_groups = sa.gvar_groups;
    wa.gvar_length = sa.gvar_length;
  }
}

int save_command() {
  // The warning does not prevent the save; the WA is copied either way. Only a message that cannot
  // be written stops it, and the earlier saved state then remains.
  if (editor_state.all_mode == 0) {
    if (put_text(EDIT_SCREEN, "Warning: WA is not rectangular") != 0 ||
        put_text(EDIT_SCREEN, "By default all commands are applied to the current variable only") != 0 ||
        put_text(EDIT_SCREEN, "Modified casids are only correct for the current variable") != 0)
      return 1;
  }
  copy_save_area(true);
  return 0;
}

// Puts the WA back but not the editor's own state: current variable, current case and switches
// stay as they are. The save area is only read, so a second UNDO restores the same state again.
int undo_command() {
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  copy_save_area(false);
  return 0;
}

// The label, a blank and the descriptor without trailing blanks.
std::string label_and_descriptor(int v) {
  const WorkArea& wa = work_area;
  return wa.labels[static_cast<std::size_t>(v)].shown() + " " +
         std::string(wa.descriptors[static_cast<std::size_t>(v)].trimmed());
}

int entry_header() {
  // Shows mode_word as it stands, so the caller must have set current_var, all_mode and the word
  // before.
  const EditorState& es = editor_state;
  int v = es.current_var;
  if (put_text(-EDIT_SCREEN, "KAV edit&recode: ") != 0 || put_text(-EDIT_SCREEN, " mode=") != 0 ||
      put_text(-EDIT_SCREEN, es.mode_word.shown()) != 0 ||
      put_real(EDIT_SCREEN, 3, session_settings.fuzz, 1, "Fuzz=") != 0)
    return 1;
  if (put_text(-EDIT_SCREEN, "Var:") != 0 || put_text(-EDIT_SCREEN, label_and_descriptor(v)) != 0) return 1;
  return put_int(EDIT_SCREEN, 3, type_digit(work_area.directory[v].type_code), 1, " type=");
}

// Setting input_mode to 1 is what ends EDIT, as cmd_edit treats a line as an EDIT line only while
// it is 2. The changes made so far stay in the WA; leaving undoes nothing.
int exit_command(std::int32_t& input_mode) {
  refresh_wa_summary();
  show_wa_status();
  input_mode = 1;
  return put_text(EDIT_SCREEN, "Return to KAV.");
}

// EDIT var#: the first entry of the current list becomes the current variable.
int edit_var_command() {
  EditorState& es = editor_state;
  int v = 0;
  if (first_listed(current_vlist, v) != 0) return 1;
  // check_variable stores its findings in the editor state, and the new number is entered before
  // the tests. The old one is kept so that a refusal can put it back.
  int old = es.current_var;
  es.current_var = v;
  check_variable(v);
  if (es.var_status == 2) {
    write_message(21, "Variable is protected. Current variable not changed");
    es.current_var = old;
    return 1;
  }
  if (es.var_status == 1) {
    // Hack mode accepts an empty variable as the current one. Otherwise the old variable returns,
    // and the status is that of the message, so an empty variable does not count as a failed
    // command while a protected one does.
    if (es.hack_mode == 1) return 0;
    es.current_var = old;
    return put_text(EDIT_SCREEN, ">>> New variable does not exist, current var. not changed");
  }
  es.current_case = 1;
  if (put_text(-EDIT_SCREEN, "New current variable:") != 0 ||
      put_text(EDIT_SCREEN, label_and_descriptor(v)) != 0)
    return 1;
  return edit_show_status(0);
}

int var_command() {
  int v = editor_state.current_var;
  std::string line = "Current variable is #" + std::to_string(v) + ": " + label_and_descriptor(v);
  return put_text(EDIT_SCREEN, line);
}

// vlist_given tells whether this line had a list of its own. Without the flag, the list left in
// current_vlist by an earlier command could be taken for this one's.
int compute_command(bool vlist_given) {
  int mode = keyword_given("NOC", 3) == 1 || keyword_given("NOR", 3) == 1 ? 1 : 0;
  if (vlist_given) {
    for (int k = 1; k <= current_vlist.count; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      // Numbers outside 1 to NVAR are passed over silently. The first failing variable ends the
      // command, with those before it already updated.
      if (v >= 1 && v <= NVAR && update_var_summary(v, mode) != 0) return 1;
    }
  } else if (update_var_summary(editor_state.current_var, mode) != 0) {
    return 1;
  }
  // The WA summary follows the variables' summaries, once, after the whole list is done.
  refresh_wa_summary();
  return 0;
}

// The switches are changed first and then shown, whatever was given. A line with none of the
// tested keywords, such as SET STATUS, thus changes nothing and simply displays them.
int set_command() {
  EditorState& es = editor_state;
  if (keyword_given("ALL", 3) == 1) {
    // ALL by itself turns the mode on; it goes off only together with OFF.
    es.all_mode = keyword_given("OFF", 3) == 1 ? 0 : 1;
  } else if (keyword_given("CASI", 4) == 1) {
    if (keyword_given("NOMO", 4) == 1) {
      es.casid_modify = 0;
    } else if (keyword_given("ONLY", 4) == 1) {
      // ONLY turns modification on as well, because changing nothing but casids makes no sense
      // with casid changes switched off.
      es.casid_only = 1;
      es.casid_modify = 1;
    } else {
      // Plain SET CASID returns to the state that entering EDIT sets: casids are modified along
      // with the data.
      es.casid_modify = 1;
      es.casid_only = 0;
    }
  }
  // The fuzz belongs to the session and not to the editor, and nothing here puts it back, so the
  // new value stays in force after EDIT is left.
  if (named_value_given(letter_slot('F')) != 0) session_settings.fuzz = named_value(letter_slot('F'));
  auto on_off = [](int x) { return x != 0 ? "ON" : "OFF"; };
  if (put_int(-EDIT_SCREEN, 8, es.current_var, 1, "Current var#") != 0 ||
      put_real(-EDIT_SCREEN, 8, session_settings.fuzz, 1, ", Fuzz=") != 0 ||
      put_text(-EDIT_SCREEN, " ALL switch ") != 0 || put_text(EDIT_SCREEN, on_off(es.all_mode)) != 0)
    return 1;
  if (put_text(-EDIT_SCREEN, std::string("Case id modification switch ") + on_off(es.casid_modify)) != 0 ||
      put_text(EDIT_SCREEN, std::string(" Only switch ") + on_off(es.casid_only)) != 0)
    return 1;
  return edit_show_status(0);
}

int clear_stamps() {
  for (int v = 1; v <= NVAR; ++v) {
    Text<48>& d = writable_work_area().descriptors[static_cast<std::size_t>(v)];
    // A stamp is recognised by an asterisk in column 48 alone, and columns 46 to 48 are then
    // blanked. The marks "*s*" and "*n*" that STANDARDIZE and NORMALIZE put there end the same
    // way, so they are cleared too.
    if (d.at(48) == '*') d.put(46, "   ");
  }
  return put_text(EDIT_SCREEN, ">>> modification stamps cleared");
}

// Codes 19..48 after the options of the line were read.
int run_subcommand(int code, int immediate, int column, int end_flag, bool vlist_given,
                   std::int32_t& input_mode) {
  // Items and line macros have been dealt with before this point, so the default catches a code
  // without a case and ends the line with status 1. Only the three leaving commands are given
  // input_mode, as no other may end EDIT.
  switch (code) {
    case EC_EXI:
    case EC_Q:
    case EC_QUI:
      return exit_command(input_mode);
    case EC_EDI:
      return edit_var_command();
    case EC_HEL:
    case EC_QUESTION:
      return edit_show_help();
    case EC_VAR:
      return var_command();
    case EC_COM:
      return compute_command(vlist_given);
    case EC_STA:
      return edit_statistics();
    case EC_TAB:
      if (put_text(EDIT_SCREEN, ">>> TABLE is obsolete; use TIE instead.") != 0) return 1;
      return edit_show_item(1, EC_TIE, immediate, column);
    case EC_SOR:
      return edit_sort();
    case EC_NEW:
      return edit_new();
    case EC_APP:
      return edit_append();
    case EC_SET:
      return set_command();
    case EC_REC:
      return edit_recode_command(column, end_flag);
    case EC_PUT:
      return edit_put_command(column, end_flag);
    case EC_COP:
      return edit_copy_command(column, end_flag);
    case EC_AGR:
      return edit_agroup();
    case EC_DGR:
      return edit_dgroup();
    case EC_ICA:
      return edit_icas();
    case EC_DCA:
      return edit_dcas();
    case EC_CRE:
      return edit_create();
    case EC_UND:
      return undo_command();
    case EC_SAV:
      return save_command();
    case EC_MOV:
      return edit_move();
    case EC_REO:
      return edit_reorder();
    case EC_BANGS:
      return put_text(EDIT_SCREEN, "Use LABEL in normal KAV mode");
    case EC_CON:
      return edit_construct();
    case EC_COR:
      return edit_corr(immediate);
    case EC_CLD:
      return clear_stamps();
    default:
      return 1;
  }
}

// An "=" line: the item of last_code takes the new value at column.
int alteration(int immediate, int column) {
  // The item comes from an earlier line, because an "=" line branches off before a word is read.
  // Right after entering EDIT last_code is 0, and after a sub-command it lies above EDIT_ITEMS;
  // both get the question instead of an alteration.
  const EditorState& es = editor_state;
  // After an empty line that showed a case, a text item has no text to take.
  if (es.last_code < 1 || es.last_code > EDIT_ITEMS || (text_item(es.last_code) && es.item_kind == 0)) {
    return put_text(EDIT_SCREEN, "altering what, PLEASE????");
  }
  return edit_show_item(2, es.last_code, immediate, column);
}

// One EDIT line (immediate 0, from column 1) or an immediate line (immediate 1, from column 2).
int edit_line_passes(int immediate, std::int32_t& input_mode) {
  EditorState& es = editor_state;
  bool expanded = false;
  // In an immediate line the "/" occupies column 1, so the word starts in column 2.
  int start = immediate != 0 ? 2 : 1;
  // Goes round at most twice: a line macro replaces the command line and the loop reads the new
  // text from the top. Every other path returns.
  for (;;) {
    int column = start;
    int end_flag = 0;
    char first = column_char(column);
    // A line starting with a blank repeats L or N if that was the last command and otherwise acts
    // as P, with the rest of the line as its argument. last_code is not changed, so after N a row
    // of blank lines keeps stepping on.
    if (immediate == 0 && first == ' ') {
      int code = es.last_code == EC_L ? EC_L : es.last_code == EC_N ? EC_N : EC_P;
      next_token(command_line.text.view(), column, end_flag);
      return edit_show_item(1, code, immediate, end_flag != 0 ? static_cast<int>(LINE_LENGTH) + 1 : column);
    }
    if (first == '=') return alteration(immediate, column + 1);
    int code = 0;
    if (edit_parse_subcommand(column, end_flag, code) != 0) return 1;
    // Remembered before the command is checked or run, since the next line may be a blank or "="
    // line that depends on it.
    es.last_code = code;
    // LINE_LENGTH + 1 stands for "nothing more on the line": column_char reads a blank there and
    // edit_at_end reports the end.
    if (end_flag != 0) column = static_cast<int>(LINE_LENGTH) + 1;
    if (code >= 1 && code <= EDIT_ITEMS) {
      if (session_switches.help_request() != 0) return show_item_help();
      return edit_show_item(1, code, immediate, column);
    }
    // These three read the rest of the line themselves, from column on. They must leave before the
    // list and option parsing below, which would use up the text they need.
    if (code == EC_REC || code == EC_PUT || code == EC_COP) {
      if (session_switches.help_request() != 0) return edit_answer_help(code);
      if (immediate != 0) {
        write_message(8, "Command not allowed in immediate mode");
        return 1;
      }
      return run_subcommand(code, immediate, column, end_flag, false, input_mode);
    }
    // Options of the previous command have to go before this line's are read; otherwise a value
    // named there could be taken as given here.
    reset_command_options();
    bool vlist_given = false;
    // A variable list is read only when the text begins like a number. Anything else goes straight
    // to the option reading, and the command knows from vlist_given that no list came.
    if (end_flag == 0 && starts_number(column_char(column))) {
      if (parse_variable_list(0, column, end_flag) != 0) return 1;
      vlist_given = true;
    }
    if (end_flag == 0 && column <= static_cast<int>(LINE_LENGTH) && parse_command_tail(column, end_flag) != 0)
      return 1;
    if (code > EDIT_MACRO_BASE) {
      // One expansion per line: a second macro code ends the line, which rules out an endless
      // chain of macros.
      if (expanded) return 1;
      expanded = true;
      start = 1;
      // While this flag is 1, edit_parse_subcommand does not look up macro names, so a definition
      // may use a built-in word that is also the macro's own name.
      line_macro_table.expansion_running = 1;
      // The typed line is overwritten, arguments included, and the definition is read from column
      // 1 even in immediate mode. The immediate flag itself stays, so a macro cannot reach a
      // command that immediate mode refuses.
      command_line.text = line_macro_table.definitions[static_cast<std::size_t>(code - EDIT_MACRO_BASE)];
      continue;
    }
    bool help = session_switches.help_request() != 0;
    if (help && code == EC_TAB) return show_item_help();
    // HELP, ? and !!! run normally even when help was asked for, since running them only shows
    // text.
    if (help && code != EC_HEL && code != EC_QUESTION && code != EC_BANGS) return edit_answer_help(code);
    if (immediate != 0 && refused_in_immediate(code)) {
      write_message(8, "Command not allowed in immediate mode");
      return 1;
    }
    return run_subcommand(code, immediate, column, end_flag, vlist_given, input_mode);
  }
}

// One line; the expansion flag of the line macros is as before afterwards.
int edit_line(int immediate, std::int32_t& input_mode) {
  const std::int32_t running = line_macro_table.expansion_running;
  const int status = edit_line_passes(immediate, input_mode);
  // The function above returns from many places, and this single line covers them all. If the flag
  // stayed at 1, macro names would no longer be found on the following lines.
  line_macro_table.expansion_running = running;
  return status;
}

// Entering EDIT with the EDIT command.
int enter_edit(VariableList& vlist, std::int32_t& input_mode) {
  EditorState& es = editor_state;
  if (session_switches.help_request() != 0) return answer_help_request(ENTRY_HELP);
  int v = 0;
  if (first_listed(vlist, v) != 0) return 1;
  es.current_var = v;
  es.current_case = 1;
  es.locate_value = 0.0f;
  es.correction_value = 0.0f;
  es.hack_mode = 0;
  es.last_code = 0;
  if (keyword_given("HACK", 4) == 1) {
    if (put_text(EDIT_SCREEN, "Warning: Hack mode turned on") != 0) return 1;
    es.hack_mode = 1;
  }
  // The status must be known before input_mode is set to 2 below, so that a protected variable
  // leaves the user in normal KAV mode.
  check_variable(v);
  if (es.var_status == 2) {
    write_message(21, "Variable is protected. Cannot EDIT.");
    return 1;
  }
  input_mode = 2;
  es.casid_only = 0;
  es.casid_modify = 1;
  // The word follows all_mode as check_variable has just set it, and entry_header shows it on the
  // next line.
  es.mode_word = es.all_mode == 1 ? "ALL " : "ONE ";
  // The save comes before any editing, so UNDO and edit_modified have a state of this session to
  // refer to from the first command on.
  if (entry_header() != 0 || edit_show_status(0) != 0 || save_command() != 0) return 1;
  if (es.var_status == 1) {
    if (es.hack_mode == 1) {
      // In hack mode the empty variable is to be edited as it is, so its status is set as for one
      // with data and no data entry starts.
      es.var_status = 0;
      return 0;
    }
    if (put_int(-EDIT_SCREEN, 8, v, 1, ">>>Var# ") != 0 ||
        put_text(EDIT_SCREEN, " is empty, enter data...") != 0)
      return 1;
    // Outside hack mode an empty variable goes straight to NEW. EDIT is already entered at this
    // point, whatever status NEW returns.
    return edit_new();
  }
  return 0;
}

}  // namespace

// Only the first three characters count, in capitals and filled with blanks: "recode" becomes
// "REC". One-letter commands match only when typed alone, since "N" gives "N" and two blanks while
// "NEW" stays "NEW". On success column is where next_token left it, ready for the arguments.
int edit_parse_subcommand(int& column, int& end_flag, int& code) {
  std::string word;
  std::string typed;
  for (int p = column; p <= static_cast<int>(LINE_LENGTH) && column_char(p) != ' '; ++p) {
    if (word.size() < 3) word += upper_char(column_char(p));
    typed += column_char(p);
  }
  word.resize(3, ' ');
  next_token(command_line.text.view(), column, end_flag);
  const LineMacroTable& lm = line_macro_table;
  // Macro names are searched before the built-in words, so a macro named REC hides RECODE. If two
  // macros share a name, the one with the lower number is taken.
  if (lm.any_defined != 0 && lm.expansion_running == 0) {
    for (int k = 1; k <= NLMAC; ++k) {
      if (lm.names[static_cast<std::size_t>(k)].columns(1, 3) == word) {
        code = EDIT_MACRO_BASE + k;
        return 0;
      }
    }
  }
  for (int k = 1; k <= EDIT_WORDS; ++k) {
    std::string entry(WORDS[static_cast<std::size_t>(k - 1)]);
    entry.resize(3, ' ');
    if (entry == word) {
      code = k;
      return 0;
    }
  }
  // The message shows the first three characters of the word, whole.
  std::string shown;
  for (std::size_t k = 1; k <= 3; ++k) {
    const std::string_view c = character_at(typed, k);
    // Only a character of one byte is turned into a capital; a longer one is added unchanged,
    // because upper_char works on a single byte.
    shown += c.size() == 1 ? std::string(1, upper_char(c[0])) : std::string(c);
  }
  write_message(1, "Invalid EDIT command " + fixed_columns(shown, 3) + " ");
  return 1;
}

// Takes the text up to a blank or comma and evaluates it as an expression. From "2*3, 4" it hands
// over "2*3" and then moves column on with next_token. A blank at the start means that the value
// is absent, which is an error here.
int edit_read_value(float& value, int& column, int& end_flag) {
  if (column_char(column) == ' ') {
    write_message(5, "value required.");
    return 1;
  }
  std::string text;
  const int start = column;
  while (column <= static_cast<int>(LINE_LENGTH) && column_char(column) != ' ' &&
         column_char(column) != ',') {
    text += column_char(column);
    ++column;
    // Reaching EXPRESSION_LENGTH is already refused, so the longest text accepted has one
    // character less. The test inside the loop also keeps a long line from being gathered to its
    // end.
    if (text.size() == static_cast<std::size_t>(EXPRESSION_LENGTH)) {
      // Shown up to its last whole character.
      write_message(
          4, "Expression too complex: " +
                 std::string(utf8_prefix(command_line.text.view().substr(static_cast<std::size_t>(start - 1)),
                                         text.size())));
      return 1;
    }
  }
  if (evaluate_value_list(text, value, 0, 0, 0) != 0) return 1;
  next_token(command_line.text.view(), column, end_flag);
  return 0;
}

int edit_show_status(int immediate) {
  // Immediate lines belong to normal KAV mode, so they leave the status line alone and report
  // success.
  if (immediate != 0) return 0;
  const EditorState& es = editor_state;
  std::string line = "Edit:";
  const std::string label =
      fixed_columns(work_area.labels[static_cast<std::size_t>(es.current_var)].view(), 13);
  line += label + "(" + std::to_string(es.current_var) + ") Mode :" + (es.all_mode == 1 ? " ALL " : " ONE ");
  return put_text(EDIT_STATUS, line);
}

int edit_show_help() {
  return write_help_lines(SUMMARY_HELP);
}

int edit_answer_help(int code) {
  // These two have their texts outside the table; without the tests they would fall through to the
  // general command help at the end.
  if (code == EC_COR) return answer_help_request(CORR_HELP);
  if (code == EC_CLD) return answer_help_request(CLD_HELP);
  for (const SubcommandHelp& h : SUBCOMMAND_HELP) {
    if (h.code != code) continue;
    std::size_t n = 0;
    while (n < h.lines.size() && !h.lines[n].empty()) ++n;
    // The span points into the table itself, which exists for the whole run, so it is still valid
    // while the help is shown. n counts the filled lines, for example 3 of 6 for APPEND.
    return answer_help_request(std::span<const std::string_view>(h.lines.data(), n));
  }
  show_command_help();
  return 1;
}

// Protected variables have a negative length, so the sign is dropped: -40 counts as 40 cases. A
// number that is no var# gives 0, which makes a loop over its cases do nothing.
int edit_length(int v) {
  return v >= 1 && v <= NVAR ? std::abs(work_area.directory[v].length) : 0;
}

// Writes from column 46, the place clear_stamps looks at. A stamp needs three characters with an
// asterisk last to be cleared by CLDESCRIPTOR later.
void edit_stamp(int v, std::string_view stamp) {
  if (v >= 1 && v <= NVAR) writable_work_area().descriptors[static_cast<std::size_t>(v)].put(46, stamp);
}

int edit_count_line(int count) {
  return put_int(EDIT_SCREEN, 8, count, -4, "modified.");
}

// A value counts as changed when it differs from the saved one by more than nearly_equal allows.
// Immediate lines make no save, so the comparison would be with the state of some earlier EDIT;
// the answer there is always no. Only the case number is checked, so v must be a valid var#.
bool edit_modified(int v, int c, int immediate) {
  if (immediate != 0 || c < 1 || c > MCAS) return false;
  return !nearly_equal(0, work_area.x(v, c), edit_save_area.x(v, c));
}

// The order of the tests matters: the text is looked at only once column is known to lie within
// the line. A rest consisting of blanks counts as the end.
bool edit_at_end(int column, int end_flag) {
  return end_flag != 0 || column > static_cast<int>(LINE_LENGTH) ||
         command_line.text.columns(static_cast<std::size_t>(column), LINE_LENGTH).find_first_not_of(' ') ==
             std::string_view::npos;
}

// The same entry serves both uses: with input_mode 2 the line is an EDIT line and vlist is
// ignored, otherwise the EDIT command starts the editor with the first variable of vlist.
int cmd_edit(VariableList& vlist, std::int32_t& input_mode) {
  if (input_mode != 2) return enter_edit(vlist, input_mode);
  return edit_line(0, input_mode);
}

int edit_immediate_command(VariableList& vlist) {
  EditorState& es = editor_state;
  if (session_switches.help_request() != 0) {
    put_text(EDIT_SCREEN, ">>> No help in immediate mode. Enter EDIT.");
    return 1;
  }
  int v = 0;
  if (first_listed(vlist, v) != 0) return 1;
  es.current_var = v;
  check_variable(v);
  if (es.var_status == 2) {
    write_message(21, "Variable is protected. Cannot EDIT.");
    return 1;
  }
  // An empty variable is allowed here with a warning, because commands such as CREATE or NEW can
  // still fill it.
  if (es.var_status == 1 && put_text(EDIT_SCREEN, " Warning: editing empty variable") != 0) return 1;
  // The switches start from the same values as on entering EDIT, so settings left from an earlier
  // session have no effect on this line.
  es.casid_only = 0;
  es.hack_mode = 0;
  es.casid_modify = 1;
  // A local copy is passed, so the interpreter's input mode cannot change through an immediate
  // line and the user stays in normal KAV mode.
  std::int32_t mode = interpreter_state.input_mode;
  return edit_line(1, mode);
}

}  // namespace kav
