// SET and ASSUME (codes 801, 802) and STATUS (803): the group dispatcher, the item lookup, the
// switch items, naming words and analysis defaults, the built-in help pages and the
// control-character notation. Reads and writes session_settings, session_switches,
// numeric_constants, work_area (naming words, $0) and output_line (item kinds, message mode).
#include "session/set_command.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/results.h"
#include "kernel/upper_services.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "session/set_group.h"
#include "session/set_items.h"
#include "session/status.h"

namespace kav {

namespace set_detail {
// The word's own length goes along as the number of characters to compare, and just a result of 1
// counts as a match. Items therefore choose how far a word may be shortened by the length of the
// text they pass, such as "OF" for OFF.
bool keyword(std::string_view word) {
  return keyword_given(word, static_cast<int>(word.size())) == 1;
}
// Channel 2 puts out a whole line, ending one begun with add. A non-zero result means output must
// stop, so callers with more lines to write return 1 at once.
int show(std::string_view text) {
  return put_text(2, text);
}
// The negative channel number collects a piece of a line without ending it. The pieces must be
// followed by show or by emit_line for the same channel, or the text stays pending.
int add(std::string_view text) {
  return put_text(-2, text);
}
}  // namespace set_detail

namespace {

using set_detail::add;
using set_detail::keyword;
using set_detail::show;

constexpr int HELP_CHANNEL = 20;  // the help output unit (current_output_unit)
// A slot number is the letter's place in the alphabet (A=1, D=4, Y=25), so the value typed as D=3
// is read from slot 4.
constexpr int SLOT_A = 1, SLOT_D = 4, SLOT_F = 6, SLOT_H = 8, SLOT_I = 9, SLOT_L = 12, SLOT_O = 15,
              SLOT_P = 16, SLOT_R = 18, SLOT_T = 20, SLOT_U = 21, SLOT_Y = 25;
// Power and root are packed into one integer as power*100+root, so neither may need more than two
// digits.
constexpr int POWER_MAX = 99;

// Hands out the stored word itself, not a copy: assigning to the result changes the session
// setting. Several words hold more than one setting in separate columns, so assign the whole word
// only where one item owns all four.
Text<4>& word(int w) {
  return session_settings.switch_words[static_cast<std::size_t>(w)];
}
// Columns count from 1, as in Text::at, so word_char(2, 4) is the last character of word 2.
char& word_char(int w, int c) {
  return word(w).at(static_cast<std::size_t>(c));
}
std::string word_text(int w) {
  return std::string(word(w).trimmed());
}
bool given(int slot) {
  return named_value_given(slot) != 0;
}

// ---- Switch items ----------------------------------------------------------------------------

int item_allvars(int sf) {
  // As in the other items, sf 0 (SET, ASSUME) first changes the setting and sf 1 (STATUS) skips
  // that; both then show the value now in force. Here only OFF is looked for, so the bare item
  // word switches the mode on.
  if (sf == 0) {
    word(1) = keyword("OF") ? "OFF" : "ON";
    show_wa_status();
  }
  return show("Allvars mode " + word_text(1));
}

int item_echo(int sf) {
  // Columns 1 to 3 only, because column 4 of this word holds the default sort order. "ON " carries
  // its blank so that going from OFF to ON does not leave "ONF".
  if (sf == 0) word(2).put(1, keyword("OF") ? "OFF" : "ON ");
  return show("Echo " + std::string(trimmed(word(2).columns(1, 3))));
}

int item_page(int sf) {
  // NEVER is kept as "NEVE" because a switch word has four characters; the comparison below must
  // use that cut form. With neither ON nor NEVER, paging goes off. The pause flag is set anew each
  // time, so a later ON or OFF brings the pauses back.
  if (sf == 0) {
    word(5) = keyword("ON") ? "ON" : keyword("NEV") ? "NEVE" : "OFF";
    // NEVER asked for (not the start value of a scrolling screen) stops the help's pauses too.
    session_settings.pauses_off = word(5) == "NEVE" ? 1 : 0;
  }
  return show("Paging " + word_text(5));
}

int item_error(int sf) {
  if (sf == 0) word(3) = keyword("OF") ? "OFF" : "ON";
  return show("Macro error termination " + word_text(3));
}

// Word 4 is shared by three items: column 1 is this one, column 2 computational details, column 3
// variable documentation. Each writes its own column so that the others survive.
int item_message(int sf) {
  if (sf == 0) word_char(4, 1) = keyword("OF") ? 'F' : 'O';
  return show(word_char(4, 1) == 'O' ? "Show informational/warning messages."
                                     : "Do not show informational/warning messages.");
}

// Columns 1 and 2 of word 6; column 3 belongs to the option repeat setting and column 4 to
// variable list checking. "OF" is therefore stored and shown without its second F.
int item_autorepeat(int sf) {
  if (sf == 0) word(6).put(1, keyword("OF") ? "OF" : "ON");
  return show("Autorepeat mode " + std::string(word(6).columns(1, 2)) + " (blank command lines)");
}

// The test is for ON, the reverse of item_message: the item word without ON switches the details
// off.
int item_cdetail(int sf) {
  if (sf == 0) word_char(4, 2) = keyword("ON") ? 'O' : 'F';
  return show(word_char(4, 2) == 'O' ? "Show computational details" : "Do not show computational details");
}

// Column 2 of word 8, between the security letter in column 1 and the document saving letter in
// column 3. A blank means that the user is asked.
int item_overwrite(int sf) {
  if (sf == 0) word_char(8, 2) = keyword("ON") ? 'O' : ' ';
  return show(word_char(8, 2) == 'O' ? "Overwrite existing files without asking"
                                     : "Ask, if existing files should be overwritten");
}

int item_secure(int sf) {
  if (sf == 0) {
    // MAX is looked at only once ON has been found. Any command without ON ends in the blank,
    // meaning off.
    if (keyword("ON")) {
      word_char(8, 1) = keyword("MAX") ? 'M' : 'O';
      // Switching security on also takes back OVERWRITE, so existing files are asked about again.
      // Switching it off later does not restore the former overwrite setting.
      word_char(8, 2) = ' ';
    } else {
      word_char(8, 1) = ' ';
    }
  }
  char c = word_char(8, 1);
  if (c == ' ') return show("Security off");
  return show(std::string(c == 'M' ? "Maximal " : "") + "security on");
}

int item_debug(int sf) {
  if (sf == 0) session_switches.switches[SW_DEBUG] = keyword("OFF") ? 0 : 1;
  return show(session_switches.switches[SW_DEBUG] != 0 ? "Debug on." : "Debug off.");
}

// Two independent settings share this item: PUT selects the saving of documents, and without PUT
// the reading is changed. The command changes one of them but shows both, and without ON the
// selected one goes back to normal handling.
int item_nodoc(int sf) {
  if (sf == 0) {
    if (keyword("PUT"))
      word_char(8, 3) = keyword("ON") ? 'N' : ' ';
    else
      session_switches.switches[SW_NODOC_GET] = keyword("ON") ? 1 : 0;
  }
  if (show(session_switches.switches[SW_NODOC_GET] != 0 ? "Documents will NOT be read."
                                                        : "Documents will be read.") != 0)
    return 1;
  return show(word_char(8, 3) == ' ' ? "Documents saved." : "Documents NOT saved.");
}

int item_sort(int sf) {
  // Column 4 of word 2, whose first three columns hold the echo state; item_echo leaves this
  // column alone.
  if (sf == 0) word_char(2, 4) = keyword("DES") ? 'D' : ' ';
  return show(word_char(2, 4) == 'D' ? "Default sort order is descending"
                                     : "Default sort order is ascending");
}

int item_pdoc(int sf) {
  if (sf == 0) word_char(4, 3) = keyword("OF") ? 'F' : ' ';
  return show(word_char(4, 3) == 'F' ? "Variable documentation is only displayed"
                                     : "Print variable documentation");
}

// The letters run against the usual sense: 'O' records NOREPEAT and 'F' the normal repeating. A
// bare SET OPTIONS therefore brings repeating back.
int item_options(int sf) {
  if (sf == 0) word_char(6, 3) = keyword("NORE") ? 'O' : 'F';
  return show(word_char(6, 3) == 'O' ? "Options are not kept (same command in a sequence)"
                                     : "Options are repeated (same command in a sequence)");
}

int item_selection(int sf) {
  int& sticky = session_switches.switches[SW_SELECTION_STICKY];
  // NOT is checked as a separate word, so SELECTION NOT STICKY clears the flag although STICKY was
  // typed. The bare item word clears it too.
  if (sf == 0) sticky = keyword("STI") && !keyword("NOT") ? 1 : 0;
  if (sticky != 0)
    return show("INCLUDE/EXCLUDE commands are sticky (add/remove from current case selection).");
  if (show("INCLUDE/EXCLUDE commands are not sticky, i.e. define a new case selection.") != 0) return 1;
  return show("(An active case selection is replaced by the new selection.)");
}

int item_compatible(int sf) {
  int& on = session_switches.switches[SW_COMPATIBLE];
  if (sf == 0) on = keyword("ON") ? 1 : 0;
  return show(on != 0 ? "Compatibility with older versions."
                      : "Some commands not compatible with previous versions.");
}

// Column 4 of word 6: 'E' demands the exact number, 'I' drops excess variables silently, and
// blank, which follows from any other wording, warns.
int item_vlist(int sf) {
  if (sf == 0) word_char(6, 4) = keyword("EXA") ? 'E' : keyword("IGN") ? 'I' : ' ';
  char c = word_char(6, 4);
  return show(std::string("Variable list checking (excess variables): ") +
              (c == 'E'   ? "Error. Exact number required."
               : c == 'I' ? "Ignore. No message."
                          : "Ignore. Issue warning message."));
}

int item_emessage(int sf) {
  // This letter lives in output_line rather than in the session settings. ACKNOWLEDGE is stored as
  // 'O', not 'A'; blank is the plain message.
  char& letter = output_line.message_mode_letter;
  if (sf == 0) letter = keyword("BEE") ? 'B' : keyword("ACK") ? 'O' : ' ';
  return show(std::string("Error message signal:") + (letter == 'B' ? " Message and beep [system dependent]"
                                                      : letter == 'O'
                                                          ? " Message and user acknowledge [system dependent]"
                                                          : " Message shown in standard location."));
}

int item_window_style(int sf) {
  if (sf == 0) session_settings.window_style = keyword("LEA") ? "L" : "N";
  return show(session_settings.window_style.at(1) == 'L' ? "Teach/learn mode active" : "Normal user mode.");
}

int item_interaction(int sf) {
  int& mode = session_settings.screen[SCR_INTERACTION];
  // Stored values are 0 on, 1 off, 2 batch and -1 always. The words are tried in this order, so
  // OFF wins if several are given, and no known word means on.
  if (sf == 0) mode = keyword("OFF") ? 1 : keyword("BAT") ? 2 : keyword("ALW") ? -1 : 0;
  return show(std::string("Interactive mode is ") + (mode == 1   ? "OFF."
                                                     : mode == 2 ? "BATCH."
                                                     : mode < 0  ? "ALWAYS."
                                                                 : "ON."));
}

int item_archive(int sf) {
  // STATUS leaves before the mode is touched and hands over to the archive display. Past this
  // point the command is a SET, with 1 stored for off and 2 for on; the bare item word switches
  // on.
  if (sf == 1) return show_archive_status();
  int& mode = session_settings.screen[SCR_ARCHIVE_MODE];
  mode = keyword("OFF") ? 1 : 2;
  return show(std::string("WA archives turned o") + (mode == 1 ? "ff" : "n"));
}

// ---- Value items -----------------------------------------------------------------------------

int item_expression(int sf) {
  // Word 7 by column: 2 is label generation (blank default, S same, Q query, N no query), 3 is the
  // missing target (blank error, D display, C copy, d both), 4 is append. Column 1 is not touched
  // here.
  Text<4>& w = word(7);
  if (sf == 0) {
    // DEFAULT comes first so that other words in the same command act on the cleared columns. The
    // order of these tests, not the typed order, decides between conflicting words: SAME with
    // QUERY leaves 'Q'.
    if (keyword("DEFA")) w.put(2, "   ");
    if (keyword("SAME")) w.at(2) = 'S';
    if (keyword("NOSA")) w.at(2) = ' ';
    if (keyword("APPE")) w.at(4) = 'A';
    if (keyword("QUER")) w.at(2) = 'Q';
    if (keyword("NOQ")) w.at(2) = 'N';
    if (keyword("DISP")) w.at(3) = 'D';
    // Must follow the DISPLAY test, since the two combine in one column. DISPLAY COPY goes from
    // blank to 'D' to 'd', which later reports both actions. COPY also joins a 'D' kept from an
    // earlier command, but turns a stored 'd' into 'C'.
    if (keyword("COPY")) w.at(3) = w.at(3) == 'D' ? 'd' : 'C';
  }
  if (show("Expression evaluation:") != 0) return 1;
  std::string generation = "Label/Descriptor generation: ";
  char c2 = w.at(2);
  if (c2 == ' ') {
    generation += " (Default) Query with LET, automatic otherwise.";
  } else {
    generation += c2 == 'S' ? " Same (no changes)." : c2 == 'Q' ? " Query always " : " No query ";
    // Append is reported only beside an explicit label mode; with column 2 blank the default text
    // stands alone even if 'A' is stored.
    if (w.at(4) == 'A') generation += " append ";
  }
  if (show(generation) != 0) return 1;
  std::string target = "Target var# not specified  : ";
  char c3 = w.at(3);
  if (c3 == ' ') target += " Issue error message.";
  if (c3 == 'D' || c3 == 'd') target += " Display.";
  if (c3 == 'C' || c3 == 'd') target += " Copy as new variable.";
  return show(target);
}

int item_editor(int sf) {
  int& flag = session_settings.system_editor_in_use;
  if (sf == 0) {
    if (keyword("SYS")) {
      // The switch is refused with a message when the system reports no editor. The flag then
      // keeps its former value, and the lines below show what is really in use.
      if (system_capability(5) != 0)
        flag = 1;
      else
        write_message(751, "No system editor installed for KAV.");
    } else {
      flag = 0;
    }
  }
  if (flag == 0) return show("Text editor is KAV specific TED.");
  std::string value;
  std::string record;
  // "SED=" takes four characters, so a longer record is needed before the name behind it can be
  // cut out. Without such an entry the general text below is shown.
  if (find_profile_entry(0, "SED=", value, record) == 0 && record.size() > 4) {
    return show("Text editor is " + std::string(trimmed(std::string_view(record).substr(4, 76))));
  }
  return show("Text editor is system editor.");
}

// Naming word k (1 ROWNAME, 2 COLNAME, 3 XNAME, 4 YNAME).
int item_naming(int k, int sf) {
  if (sf == 0) {
    // The four names belong to the work area, not to the session settings, so changing one needs
    // the writable work area.
    Text<20>& name = writable_work_area().naming_word(k);
    // A text in quotes wins over the defaults. The length is raised to at least 1, so empty quotes
    // still ask for a valid column range instead of one that ends before it begins.
    if (option_table.quoted_count > 0) {
      name = option_table.quoted_text.columns(
          1, static_cast<std::size_t>(std::max(option_table.quoted_length, 1)));
    } else if (k <= 2) {
      std::string value;
      std::string record;
      std::string fallback = k == 1 ? "variable" : "case";
      // The profile record holds both names behind its four-character tag, 20 columns each: the
      // row name from column 5, the column name from column 25. Without the record, the built-in
      // words are used.
      if (find_profile_entry(0, "NRC=", value, record) == 0) {
        // Padding to the full line length is needed because substr throws when its start lies
        // beyond the end, which a short record could cause for the column name at offset 24.
        record.resize(LINE_LENGTH, ' ');
        name = std::string_view(record).substr(k == 1 ? 4 : 24, 20);
      } else {
        name = fallback;
      }
    } else {
      name = k == 3 ? "independent" : "dependent";
    }
  }
  if (item_text(-2, k, 0) != 0 || add(",") != 0 || item_text(-2, k, 1) != 0) return 1;
  return emit_line(2);
}

int item_casid_labels(bool casid, int sf) {
  // One integer carries both display kinds: hundreds for cases (12 plain, 13 with group number),
  // the last two digits for variables (10 plain, 14 with number, 16 with tie).
  int case_kind = output_line.id_item_kinds / 100;
  int var_kind = output_line.id_item_kinds % 100;
  if (sf == 0) {
    if (casid)
      case_kind = keyword("GVA") ? 13 : 12;
    else
      var_kind = keyword("VAR") ? 14 : keyword("TIE") ? 16 : 10;
    // Both halves are put back together, so a command changes its own half only: CASID GVAR on
    // 1210 gives 13 and 10, hence 1310, with the label kind unchanged.
    output_line.id_item_kinds = 100 * case_kind + var_kind;
  }
  if (add("Show") != 0 || item_text(-2, casid ? 2 : 1, 0) != 0) return 1;
  if (casid) {
    return show(std::string(" names (CASIDS) ") +
                (case_kind == 13 ? " with group numbers (if GVAR defined)" : "alone."));
  }
  return show(var_kind == 14   ? " label plus variable number."
              : var_kind == 16 ? " label plus tie."
                               : " label alone.");
}

int item_dlanguage(int sf) {
  Text<2>& lang = session_settings.dialog_language;
  if (sf == 0) {
    // Just the first two characters count, in upper case: "fs" is stored as "FS", F being the
    // first preference and S the second. Without a quoted text both are blanked, which the display
    // below reports as none.
    lang = option_table.quoted_count > 0 ? upper_copy(option_table.quoted_text.columns(1, 2))
                                         : std::string("  ");
  }
  std::string text = "Data documentation language: ";
  if (lang.at(1) == ' ') {
    text += "None (default).";
  } else {
    text += lang.at(1);
    if (lang.at(2) == ' ')
      text += ". ";
    else
      text += std::string(" (1st preference) ") + lang.at(2) + " (2nd).";
  }
  return show(text);
}

int item_help(int sf) {
  // The tens digit is the level (0 beginner, 1 experienced, 2 advanced) and the units digit is the
  // mode (0 built-in, 1 replace, 2 all).
  int& settings = session_settings.help_settings;
  if (sf == 0) {
    // The word after HELP is read by its position, since it decides what the remaining words mean.
    // Three letters are enough for each choice.
    std::string second(option_table.keywords[2].columns(1, 3));
    if (second == "DES") {
      if (keyword("PF")) {
        // Help can go to the print file only while one is open; otherwise the destination stays as
        // it was and nothing is shown.
        if (session_switches.print_file_open == 0) {
          write_message(25, "No print file open.");
          return 1;
        }
        session_switches.current_output_unit = file_units[UE_PRINT_FILE];
      } else {
        session_switches.current_output_unit = file_units[UE_SCREEN];
      }
    } else if (second == "LEV") {
      int tens = keyword("BEG") ? 0 : keyword("ADV") ? 2 : 1;
      // Replaces the tens and keeps the mode: 12 with ADVANCED becomes 2*10+2 = 22. LEVEL with
      // neither BEGINNER nor ADVANCED means experienced.
      settings = tens * 10 + settings % 10;
    } else if (second == "MOD") {
      int units = keyword("ALL") ? 2 : keyword("REP") ? 1 : 0;
      // The integer division drops the old units, so the level stays: 12 with REPLACE becomes 10+1
      // = 11.
      settings = (settings / 10) * 10 + units;
    } else {
      // Nothing is changed in this case, but the item does not fail: the present settings are
      // still shown after the message.
      write_message(5, "HELP DESTINATION, LEVEL or MODE required.");
    }
  }
  bool to_pf = session_switches.current_output_unit == file_units[UE_PRINT_FILE];
  if (show(std::string("HELP DESTINATION: Help texts ") + (to_pf ? "written to PF." : "shown on screen.")) !=
      0)
    return 1;
  int units = settings % 10;
  if (show(std::string("HELP MODE: ") + (units == 2   ? "Show ALL available help."
                                         : units == 1 ? "Extended help REPLACES built in help."
                                                      : "Show built-in help only.")) != 0)
    return 1;
  int tens = (settings / 10) % 10;
  return show(std::string("HELP LEVEL: ") + (tens == 2   ? "Advanced (hacker)."
                                             : tens == 1 ? "Experienced user."
                                                         : "Beginner."));
}

int item_defoutliers(int sf) {
  if (sf == 0) {
    // With neither IN= nor OUT= both factors return to their defaults, 1.0 and 1.5. If only one is
    // given the other keeps its value. Signs are dropped.
    if (!given(SLOT_I) && !given(SLOT_O)) {
      session_settings.inner_fence_factor = 1.0f;
      session_settings.outer_fence_factor = 1.5f;
    }
    if (given(SLOT_I)) session_settings.inner_fence_factor = std::fabs(named_value(SLOT_I));
    if (given(SLOT_O)) session_settings.outer_fence_factor = std::fabs(named_value(SLOT_O));
  }
  if (put_real(2, 4, session_settings.inner_fence_factor, 1, "Inner fences at step multiplied by ") != 0)
    return 1;
  return put_real(2, 4, session_settings.outer_fence_factor, 1, "Outer fences at step multiplied by ");
}

int item_power(int sf) {
  int& w = session_settings.distance_power;
  if (sf == 0) {
    if (!given(SLOT_P) && !given(SLOT_R)) {
      // 202 means power 2 and root 2, the default when neither value is given.
      w = 202;
    } else if (!given(SLOT_R)) {
      int p = 0;
      if (get_int_option(SLOT_P, OPTION_REQUIRED, 1, 2, 1, POWER_MAX, "P", p) != 0) return 1;
      // P alone sets the root to the same number: P=3 gives 3*101 = 303, power 3 and root 3.
      w = p * 101;
    } else {
      // With R given, the packed value is split first so that an omitted P keeps its present
      // number: R=1 on 202 gives 201. The setting is written only after both values were accepted,
      // so an error leaves it whole.
      int p = (w % 10000) / 100;
      int r = w % 100;
      if (get_int_option(SLOT_P, OPTION_UNCHANGED, 1, p, 1, POWER_MAX, "P", p) != 0) return 1;
      if (get_int_option(SLOT_R, OPTION_UNCHANGED, 1, r, 1, POWER_MAX, "R", r) != 0) return 1;
      w = p * 100 + r;
    }
  }
  if (add("Power metric: ") != 0 || put_int(-2, 1, (w % 10000) / 100, 1, "power= ") != 0 ||
      put_int(-2, 1, w % 100, 1, " root= ") != 0)
    return 1;
  return emit_line(8);
}

int item_crange(int sf) {
  SessionSettings& st = session_settings;
  if (sf == 0) {
    // Any limit switches the check on, and a limit not given keeps its former value. U= and H=
    // both set the upper limit; with both present H= is read last and wins.
    if (given(SLOT_L) || given(SLOT_U) || given(SLOT_H)) {
      if (given(SLOT_L)) st.crange_low = named_value(SLOT_L);
      if (given(SLOT_U)) st.crange_high = named_value(SLOT_U);
      if (given(SLOT_H)) st.crange_high = named_value(SLOT_H);
      st.crange_on = 1;
    } else if (keyword("OFF")) {
      // The limits stay stored while the check is off, so a later CRANGE ON works with them again.
      st.crange_on = 0;
    } else if (keyword("ON")) {
      st.crange_on = 1;
    } else {
      // The bare item word is a full reset: both limits go to the unbounded values and the check
      // is off.
      st.crange_low = -numeric_constants.unbounded;
      st.crange_high = numeric_constants.unbounded;
      st.crange_on = 0;
    }
  }
  if (st.crange_on == 0) return show("Data range checking not active");
  if (put_real(-2, 8, st.crange_low, 1, "Data values entered must lie in the range ") != 0) return 1;
  return put_real(2, 8, st.crange_high, 1, " through ");
}

// ---- Settings chosen by a named value ----------------------------------------------------------

int setting_replacement(int sf) {
  if (sf == 0) {
    // The default is written first, so REP without a value returns to -1.
    session_settings.replacement_value = -1.0f;
    if (given(SLOT_R)) session_settings.replacement_value = named_value(SLOT_R);
  }
  return put_real(2, 8, session_settings.replacement_value, 1, "Replacement value=");
}

int setting_fuzz(int sf) {
  if (sf == 0) {
    // FUZZ without a value takes over the present atom. It is a copy: a later SET ATOM does not
    // move the fuzz. If the value is rejected, the old fuzz stays.
    float f = numeric_constants.atom;
    if (get_real_option(SLOT_F, OPTION_DEFAULT, 0, numeric_constants.atom, 0.0f, 0.0f, "FUZZ", f) != 0)
      return 1;
    session_settings.fuzz = std::fabs(f);
  }
  return put_real(2, 10, session_settings.fuzz, 8, "Fuzz=");
}

int setting_atom(int sf) {
  // Without a value the atom returns to 0.001. A negative value loses its sign.
  if (sf == 0) numeric_constants.atom = given(SLOT_A) ? std::fabs(named_value(SLOT_A)) : 0.001f;
  return put_real(2, 10, numeric_constants.atom, 8, "Atom=");
}

int setting_yvar(int sf) {
  int& y = session_settings.y_variable;
  if (sf == 0) {
    // Either the item word or a Y= value that truncates to 0 clears the choice, without looking
    // for a variable.
    if (keyword("YVA") || (given(SLOT_Y) && truncate_to_int(named_value(SLOT_Y)) == 0)) {
      y = 0;
    } else {
      int v = 0;
      if (get_int_option(SLOT_Y, OPTION_REQUIRED, 1, 0, 1, NVAR, "Y", v) != 0) return 1;
      int length = 0;
      // The variable must exist in the work area before its number is stored; a failure leaves the
      // former choice in place.
      if (check_var_exists(length, v, 1) != 0) return 1;
      y = v;
    }
  }
  // Leaves the number in the result variables, for STATUS as well as for SET, with 0 when no
  // Y-variable is defined.
  work_area.result_ints[1] = y;
  if (y == 0) return show("No Y-variable defined.");
  int length = 0;
  // The number was valid when it was set, but the work area may have changed since then. It is
  // therefore checked again before label and descriptor are fetched, and a vanished variable is
  // reported below without being cleared.
  if (y >= 1 && y <= NVAR && var_exists_with_length(y, length)) {
    Text<48> descriptor;
    Text<8> label = get_var_label_descriptor(y, descriptor);
    if (item_text(-1, 4, 0) != 0 || put_text(-1, " ") != 0 || item_text(-1, 1, 0) != 0 ||
        put_text(-1, " is ") != 0 || put_text(-1, label.shown()) != 0 || put_int(-1, 1, y, 1, "(") != 0 ||
        put_text(-1, ") ") != 0 || put_trimmed_text(-1, descriptor.shown()) != 0)
      return 1;
    return emit_line(1);
  }
  if (item_text(-2, 4, 0) != 0 || add(" ") != 0 || put_int(-2, 1, y, 0, "") != 0) return 1;
  return show(" does not exist in current WA.");
}

int setting_decimals(int sf) {
  if (sf == 0) {
    int d = 2;
    if (get_int_option(SLOT_D, OPTION_DEFAULT, 1, 2, 0, 9, "DECIMALS", d) != 0) return 1;
    session_settings.number_decimals = d;
    // Follows the new number so that the summary is rebuilt with it; a rejected number returns
    // earlier and leaves both alone.
    refresh_wa_summary();
  }
  return put_int(2, 1, session_settings.number_decimals, 1, "Number of decimals (default format):");
}

// No item word matched: T= means SCREEN, then the named-value settings; else the unknown word.
int named_value_setting(int sf) {
  // The first match wins and just one setting is handled per command, so the order matters: T=
  // goes ahead of the rest, and R=1 with D=3 sets the replacement value, not the decimals.
  if (given(SLOT_T)) return set_screen(sf);
  if (given(SLOT_R) || keyword("REP")) return setting_replacement(sf);
  if (given(SLOT_F) || keyword("FUZZ")) return setting_fuzz(sf);
  if (given(SLOT_A) || keyword("ATOM")) return setting_atom(sf);
  if (given(SLOT_Y) || keyword("YVA")) return setting_yvar(sf);
  if (given(SLOT_D) || keyword("DEC")) return setting_decimals(sf);
  // The word as typed, four characters of it.
  write_message(1, "Unknown SET/STATUS option " +
                       fixed_columns(column_range(option_table.first_keyword.view(), 1, 4), 4));
  // cmd_set clears the options only after status 0, so this failing path has to do it itself.
  reset_command_options();
  return 1;
}

// The case numbers are the positions in SET_ITEM_WORDS that find_set_item returns. Table and
// switch must change together: inserting a word in the middle of the table would shift the later
// items to wrong functions. Two numbers on one function are two words for the same item.
int run_item(int item, int sf) {
  switch (item) {
    case 1:
      return item_allvars(sf);
    case 2:
      return item_echo(sf);
    case 3:
      return item_page(sf);
    case 4:
      return item_error(sf);
    case 5:
    case 55:
      return item_message(sf);
    case 6:
      return item_naming(1, sf);
    case 7:
      return item_naming(2, sf);
    case 8:
      return item_crange(sf);
    case 9:
      return set_wap(sf);
    case 10:
      return set_seed(sf);
    case 11:
      return set_format(sf);
    case 12:
      return item_interaction(sf);
    case 13:
      return set_special_characters(sf);
    case 14:
      return item_defoutliers(sf);
    case 15:
      return item_autorepeat(sf);
    case 16:
      // The status flag is not passed on, so SET and STATUS do the same here. The argument 0 asks
      // for the display; the help pages call the function with 1.
      return status_system(0);
    case 17:
      return item_expression(sf);
    case 18:
      return item_cdetail(sf);
    case 19:
      return item_overwrite(sf);
    case 20:
    case 47:
      return set_screen(sf);
    case 21:
      return item_secure(sf);
    case 22:
      return set_raw_file(1, sf);
    case 23:
      return set_log(sf);
    case 24:
      return item_debug(sf);
    case 25:
      return item_nodoc(sf);
    case 26:
      return set_out(sf);
    case 27:
      return set_raw_file(0, sf);
    case 28:
    case 33:
      // These words are accepted without any action or output. The 0 makes cmd_set clear the
      // options as after a normal item.
      return 0;
    case 29:
    case 50:
      return item_archive(sf);
    case 30:
      return set_graph_characters(sf);
    case 31:
      return item_sort(sf);
    case 32:
      return item_pdoc(sf);
    case 34:
      return set_printer(sf);
    case 35:
      return item_options(sf);
    case 36:
      return item_help(sf);
    case 37:
      return item_naming(3, sf);
    case 38:
      return item_naming(4, sf);
    case 39:
      return item_power(sf);
    case 40:
      return set_plot(sf);
    case 41:
      return item_selection(sf);
    case 42:
      return item_compatible(sf);
    case 43:
      return set_quote(sf);
    case 44:
      return set_separator(sf);
    case 45:
      return set_path(sf);
    case 46:
      return item_editor(sf);
    case 48:
      return item_casid_labels(true, sf);
    case 49:
      return item_casid_labels(false, sf);
    case 51:
      return item_dlanguage(sf);
    case 52:
      return set_cscale(sf);
    case 53:
      return set_vtype(sf);
    case 54:
      return item_vlist(sf);
    case 56:
      return item_emessage(sf);
    case 57:
      return item_window_style(sf);
    default:
      // An item number without a case fails without a message of its own.
      return 1;
  }
}

// ---- Help pages ------------------------------------------------------------------------------

constexpr std::array<std::string_view, 6> STATUS_HELP{
    " Display various switches, working conditions etc.",
    " STAtus <item>   default: WA information and main switches",
    "   FILES MACROS VARIABLES RESultvars c$ DATE TIME USER|PROFILE",
    "   LIMITS WAArchive LINKFILE",
    "   <SET_item>   any item you can change with SET",
    " ?STAT STRING (string variables) ?STAT SYSTEM (system specific)"};

// The defaults listed are plain text, not read from the settings. REP -1, DECIMALS 2 and POWER P=2
// R=2 repeat constants in the item functions above, so a change there has to be made here too. The
// array size is part of the type: too many lines do not compile, and missing ones become empty
// entries that print as blank lines.
constexpr std::array<std::string_view, 33> SET_HELP_PAGE1{" SET switches and default values",
                                                          " >>>  Note: defaults are installation dependent.",
                                                          " item                default    alternative",
                                                          " ALLVARS             ON         OFF",
                                                          " ERROR               ON         OFF",
                                                          " AUTOREPEAT          ON         OFF",
                                                          " CDETAIL             OFF        ON",
                                                          " MESSAGE/WARN        ON         OFF",
                                                          " PDOC                ON         OFF",
                                                          " PAGE                OFF        ON/NEVER",
                                                          " REP[=val]           -1         val",
                                                          " OVERWRITE           OFF        ON",
                                                          " SECURE [MAX]        OFF        ON",
                                                          " NODOC GET           OFF        ON",
                                                          " EDITOR              KAV        SYSTEM",
                                                          " NODOC PUT           OFF        ON",
                                                          " COMPATIBLE          OFF        ON",
                                                          " SELECTION           NOT        STICKY",
                                                          " SORT                ASCEND     DESCEND",
                                                          " OPTIONS             REPEAT     NOREP",
                                                          " ROWNAME             variable   \"str\"",
                                                          " COLNAME             case       \"str\"",
                                                          " XNAME               indep.     \"str\"",
                                                          " YNAME               dep.       \"str\"",
                                                          " SEED                           [NEW]",
                                                          " YVAR=               none       #var",
                                                          " POWER               P=2 R=2    P=/R=",
                                                          " DLANGUAGE           blank      \"fs\"",
                                                          " DECIMALS[=n]        2          n",
                                                          " VLIST               warn       EXACT|IGNORE",
                                                          " EMESSAGE            MSG        BEEP/ACKNOWDLEGDE",
                                                          "",
                                                          ""};

// The empty entries at the end are printed as blank lines before the pause that follows this page.
constexpr std::array<std::string_view, 17> SET_HELP_PAGE2{
    " SET (continued)",
    " CASID [GVAR]",
    " LABELS [VARNUM | TIE]",
    " ATOM[=val]",
    " FUZZ[=val]",
    " DEFOUTLIERS [OUT=mult] [IN=mult]",
    " CRANGE [OFF] | ON {LOWLIMIT=val} {HIGHLIMIT=val}",
    " PLOT SIZE [S=(x,y)] | TSIZE [T=(x,y)] | TYPE [DOTS|NUMBER|GVAR|CASID] [S=w|FULL]",
    " [vlist] CSCALE [LIMIT=(low,high)]",
    " PRINTER [\"printername\"]",
    " EXPRESSION [DEFAULT] [SAME|NOSAME] [APPEND] [QUERY|NOQUERY] [DISPLAY] [COPY]",
    " RAWIN  [OPEN] [\"file\"] | CLOSE | DELETE | REWIND",
    " RAWOUT [OPEN] [\"file\"] [OUTFILE] | CLOSE | DELETE | REWIND",
    " LOG [ON] [\"file\"] | OFF | DELETE",
    " OUT [ON|RAWOUT] | PF | SCREEN  [QUOTE] [SEPARATOR] [NOQUOTE] [NOSEPARATOR]",
    "",
    ""};

// The last page, so no pause follows it. Its final two lines point to the other pages, which
// show_set_status_help selects by the words ST and SYS.
constexpr std::array<std::string_view, 13> SET_HELP_PAGE3{
    " SET (continued)",
    " FORMAT VSMALL|SMALL|NORMAL|BIG|VBIG [INTEGER] \"(fmt)\" [TEST=val] | RESET",
    " SPECialChar <which> \"c\"   (VAriable CONtrol COMment CLed CANcel SYstem SUbst PRefix MULtiple FF)",
    " GRAPH_chars \"s\" [AT=n] | DISTRIBUTIONAL \"7 symbols\" | SIMPLE | RESET|SET|STANDARD [\"set\"]",
    " SEPARATOR [TAB] [\"c\"]",
    " QUOTE [DOUBLE] [\"c\"]",
    " PATH <area> [\"path\"]",
    " SCREEN [LINES=n] [WIDTH=n] | DUMB | RESET",
    " INTERACTION [OFF|BATCH|ALWAYS]",
    " vlist VTYPE INTEGER|NOMINAL|ORDINAL|NORMAL [LEGEND]",
    " HELP DESTINATION [PF] | MODE [ALL|REPLACE] | LEVEL [BEGINNER|ADVANCED]",
    " s$      --> ?SET STRING_Variables",
    " SYSTEM  --> ?SET SYSTEM (System specific items)"};

constexpr std::array<std::string_view, 12> STRING_HELP_PAGE1{
    " String variables (Z$, A$ .. F$, O$)",
    " STATUS s$              show one string variable",
    " STATUS STRINGS         show all string variables",
    " STATUS VARIABLES       letter and string variables",
    " STATUS s$ LOOK/ANALYSE look up or analyse the text of s$",
    "",
    " SET s$=[<item>] [<mod>] [<op>]",
    " SET s$& <item>  [<mod>] [<op>]",
    "   <item>  a text in quotes, a label, descriptor, casid or value of the WA,",
    "           a record of RAWIN, or a value in KAVDATA format",
    "",
    ""};

constexpr std::array<std::string_view, 9> STRING_HELP_PAGE2{
    " SET s$ (continued): modifiers and operations",
    "   <mod>   position and length of the part to take",
    "   <op>    &E  edit        &D  delete",
    "           &P  position    &H  head",
    "           &R  replace     &O  overlay",
    "",
    " Results are left in s$ and in the result variables.",
    "",
    ""};

constexpr std::array<std::string_view, 8> STRING_HELP_PAGE3{
    " STATUS s$ LOOKUP CASID | LABEL | ITEM | ANYWHERE",
    "   looks the text of s$ up among the casids, the labels or the items of the WA",
    "   $0 = the case or var# found (0 = not found)",
    "   $1 = the position of the text in the item",
    " STATUS s$ ANALYSE",
    "   $0 = length of s$, $1 = number of words",
    "",
    ""};

// A template because each page has its own array length. An empty entry is written as one blank so
// that it still gives a line. The first failing line ends the page with 1, which also stops the
// pages after it.
template <std::size_t N>
int write_help(const std::array<std::string_view, N>& lines) {
  for (std::string_view line : lines) {
    if (put_text(HELP_CHANNEL, line.empty() ? std::string_view(" ") : line) != 0) return 1;
  }
  return 0;
}

// A non-zero result from a page or from the pause after it skips the remaining pages. The last
// page has no pause.
int string_help_pages() {
  if (write_help(STRING_HELP_PAGE1) != 0 || page_pause(0) != 0) return 1;
  if (write_help(STRING_HELP_PAGE2) != 0 || page_pause(0) != 0) return 1;
  return write_help(STRING_HELP_PAGE3);
}

}  // namespace

// Keyword slots are tried in order, and for each slot the item words in table order, so an item in
// an earlier slot wins over one in a later slot. 0 means that no slot names an item, and cmd_set
// then tries the named values.
int find_set_item() {
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    const Text<4>& slot = option_table.keywords[static_cast<std::size_t>(k)];
    if (slot.is_blank()) continue;
    for (int item = 1; item <= SET_ITEM_COUNT; ++item) {
      std::string_view w = SET_ITEM_WORDS[static_cast<std::size_t>(item)];
      // The table word's length sets how much must agree: a three-letter entry accepts any fourth
      // letter. An entry longer than the four-character slot could not match, an empty one would
      // match everything, and where one entry begins another the first in the table is taken.
      if (slot.view().substr(0, w.size()) == w) {
        // Marks just the slot that named the item; its other words, such as ON or OFF, are looked
        // up later by the item itself.
        option_table.keyword_used[static_cast<std::size_t>(k)] = 1;
        return item;
      }
    }
  }
  return 0;
}

int cmd_set(int status_flag) {
  // STATUS has items of its own that SET lacks, and they are tried before the common table. The
  // separate handled flag is needed because a status of 0 or 1 alone would not tell whether the
  // item was recognised.
  if (status_flag == 1) {
    int handled = 0;
    int status = status_only_item(handled);
    if (handled != 0) {
      if (status == 0) reset_command_options();
      return status;
    }
  }
  int item = find_set_item();
  int status = item == 0 ? named_value_setting(status_flag) : run_item(item, status_flag);
  // An item can ask for its options to be kept. The caller then gets the normal 0, but the
  // clearing below is skipped.
  if (status == SET_KEEP_OPTIONS) return 0;
  // After an error the options are left as parsed; dispatch_set_group clears them anyway before it
  // reads the next command of this group.
  if (status == 0) reset_command_options();
  return status;
}

int show_set_status_help(int kind, int unit, int status_flag, int help_flag) {
  (void)status_flag;
  (void)help_flag;
  if (show_command_help() != 0) return 1;
  // The help channel writes to the current output unit, so that is switched for the pages and put
  // back at the end. The branches below store their status instead of returning, so the old unit
  // also comes back when the pages are broken off.
  int saved_unit = session_switches.current_output_unit;
  session_switches.current_output_unit = unit;
  int status = 0;
  // Tested before the words, so help for ASSUME is this one line whatever else was typed. SYS and
  // ST lead to the same pages for SET and STATUS; without them the kind decides.
  if (kind == 2) {
    status = put_text(HELP_CHANNEL, "ASSUME = Synonym for SET.");
  } else if (keyword("SYS")) {
    status = status_system(1);
  } else if (keyword("ST")) {
    status = string_help_pages();
  } else if (kind == 3) {
    status = write_help(STATUS_HELP);
  } else {
    // The chain stops at the first non-zero result, so leaving at a pause skips the later pages.
    status = write_help(SET_HELP_PAGE1) != 0 || page_pause(0) != 0 || write_help(SET_HELP_PAGE2) != 0 ||
                     page_pause(0) != 0 || write_help(SET_HELP_PAGE3) != 0
                 ? 1
                 : 0;
  }
  session_switches.current_output_unit = saved_unit;
  return status;
}

int dispatch_set_group(int code) {
  // 801 gives 1 (SET), 802 gives 2 (ASSUME) and 803 gives 3 (STATUS). Only kind 3 sets the status
  // flag, so ASSUME runs exactly like SET except for its help and the kind passed on for string
  // variables.
  int kind = code - 800;
  // Must come before any parsing, or words and values left from an earlier command would be taken
  // as given in this one.
  reset_command_options();
  int status_flag = kind == 3 ? 1 : 0;
  std::string_view line = command_line.text.view();
  int position = 1;
  int end = 0;
  // Steps over the command word to the next token. A non-zero end means that nothing follows, and
  // the item lookup then runs with empty options.
  next_token(line, position, end);
  if (end == 0 && position <= static_cast<int>(LINE_LENGTH)) {
    char c = command_line.text.at(static_cast<std::size_t>(position));
    // A variable list may stand before the item word, as in "vlist CSCALE". It is recognised by a
    // plus sign or the start of a number, and parsing moves the position behind it; a bad list
    // ends the command.
    if ((c == '+' || starts_number(c)) && parse_variable_list(0, position, end) != 0) return 1;
    bool help = session_switches.help_request() != 0;
    // A character followed by $ names a string variable, whose syntax is not that of the option
    // parser, so it is passed on before parse_command_tail sees it. The strict comparison keeps
    // position + 1 inside the line, and a help request goes on to the help pages instead.
    if (end == 0 && position < static_cast<int>(LINE_LENGTH) &&
        command_line.text.at(static_cast<std::size_t>(position) + 1) == '$' && !help) {
      return upper_services.set_string_variable(kind, position) == 1 ? 1 : 0;
    }
    // The end is tested again because the variable list may have used up the line.
    if (end == 0 && parse_command_tail(position, end) != 0) return 1;
  }
  // Checked after parsing because the help pages are chosen by the parsed keywords. The command
  // itself is not carried out, and 1 is returned whether or not the pages were shown to the end.
  if (session_switches.help_request() != 0) {
    show_set_status_help(kind, session_switches.current_output_unit, status_flag, 1);
    return 1;
  }
  // Only a status of exactly 1 is passed on as failure; other values are reported as 0.
  return cmd_set(status_flag) == 1 ? 1 : 0;
}

}  // namespace kav
