// SET items FORMAT, SPECIALCHAR, QUOTE, SEPARATOR, GRAPH_chars, PLOT, SCREEN (TERM), OUT, PRINTER,
// LOG, RAWIN, RAWOUT, PATH, SEED, CSCALE, VTYPE and WAP. Writes number_formats, special_characters,
// character_tables, session_settings (screen, sizes, printer, OUT state, common scale),
// environment_paths, file_units entries 7, 17, 19 with their switches, random_seeds and the
// variable directory.
#include "session/set_items.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "session/set_command.h"

namespace kav {

namespace {

using set_detail::add;
using set_detail::keyword;
using set_detail::show;

// Slot numbers of the named values, each equal to the place of its letter in the alphabet (A is 1,
// W is 23). Items share them with different meanings: T is the trial number in FORMAT, the time
// series size in PLOT and the line count in SCREEN.
constexpr int SLOT_A = 1, SLOT_L = 12, SLOT_S = 19, SLOT_T = 20, SLOT_W = 23;
constexpr std::size_t QUOTED_CAPACITY = 60;
// Longer than either format slot (12 columns for real, 8 for integer), so an oversized text still
// arrives long enough to get the message "Format too long." and is not silently cut to something
// that fits.
constexpr std::size_t FORMAT_TEXT_LENGTH = 21;  // longest format text a command passes
constexpr int OUT_SCREEN = 1, OUT_PF = 3, OUT_RAWOUT = 11;
constexpr int SEED_MAX = 30000;
constexpr int PATH_LENGTH = 60;
// The two width limits serve twice in set_screen: they clamp the widths read from the profile and
// they bound the WIDTH option.
constexpr int MIN_SCREEN_LINES = 10, MIN_SCREEN_WIDTH = 40, MAX_SCREEN_WIDTH = 130;

bool quoted() {
  return option_table.quoted_count > 0;
}
// A special character is one byte, compared with the bytes of the lines: one of more bytes is
// refused (its first byte alone would split it). True after the message.
bool refuse_wide_character(std::string_view text) {
  if (all_ascii(text)) return false;
  write_message(5, "Special characters must be ASCII characters.");
  return true;
}

// The length is held at 0 or above before the cast, because a negative value turned into size_t
// would ask for a huge number of columns.
std::string quoted_text() {
  return std::string(
      option_table.quoted_text.columns(1, static_cast<std::size_t>(std::max(option_table.quoted_length, 0))));
}
// Positions count from 1. The uses below reach from 1 (variable reference) to 12 (output
// separator), with 10 holding the tab character, 11 the output quote and 3 the comment character
// that starts the log records.
char special(int k) {
  return special_characters.chars.at(static_cast<std::size_t>(k));
}
// Pass continue_search 0 for the first entry with the key and 1 for the following ones. found is 1
// on a hit and 0 otherwise, the reverse of the status that find_profile_entry returns. The record
// is padded with blanks to LINE_LENGTH because the callers cut fixed columns out of it, and substr
// throws when its start lies beyond the end.
std::string profile_record(std::string_view key, int continue_search, int& found) {
  std::string value;
  std::string record;
  found = find_profile_entry(continue_search, key, value, record) == 0 ? 1 : 0;
  record.resize(LINE_LENGTH, ' ');
  return record;
}
// Returns 0 only when the whole field is a number. A blank field or trailing letters give 1 and
// leave value as it was, so callers can keep a default in it. "12" stores 12, while "1x" is
// refused because the conversion stops at the x.
int read_int_field(std::string_view field, int& value) {
  std::string f(trimmed(field));
  std::size_t p = f.find_first_not_of(' ');
  if (p == std::string::npos) return 1;
  char* end = nullptr;
  long v = std::strtol(f.c_str() + p, &end, 10);
  if (*end != '\0') return 1;
  value = static_cast<int>(v);
  return 0;
}

// ---- FORMAT ----------------------------------------------------------------------------------

constexpr std::array<std::string_view, 5> FORMAT_SIZES{"VS", "SM", "NO", "BI", "VB"};
// Runs parallel to FORMAT_SIZES. Size codes go from 2 to 6, so code 4 is index 2, "NORM". The
// names are blank-padded to 7 columns to line up the listing.
constexpr std::array<std::string_view, 5> FORMAT_NAMES{"VSMALL ", "SMALL  ", "NORM   ", "BIG    ", "VBIG   "};

// The FMT= entries of the profile into the table; nothing changes unless all three are there
// and readable.
int reset_formats() {
  // Three successive FMT= records are expected: the first holds five real formats, the second the
  // other two, and the third all seven integer formats.
  std::array<std::string, 3> records;
  for (int k = 0; k < 3; ++k) {
    int found = 0;
    records[static_cast<std::size_t>(k)] = profile_record("FMT=", k == 0 ? 0 : 1, found);
    if (found == 0) {
      write_message(126, "Profile error, cannot reset");
      return 0;
    }
  }
  // The entries go into a copy that replaces the live table after the last one has been read. An
  // unreadable width in the middle therefore cannot leave old and new formats mixed.
  NumberFormats next = output_line.formats;
  // Cuts entry i from a record: after the 4 key columns come a 2-column width and the format text.
  // With 12-column texts an entry takes 14 columns, so entry 1 has its width at offset 18 and its
  // text at offset 20. With 8-column texts an entry takes 10 columns, and entry 6 starts at offset
  // 64.
  auto pair = [&](const std::string& record, int i, int text_length, int& width, std::string& text) {
    std::size_t at = 4 + static_cast<std::size_t>(i) * static_cast<std::size_t>(2 + text_length);
    text = record.substr(at + 2, static_cast<std::size_t>(text_length));
    return read_int_field(std::string_view(record).substr(at, 2), width);
  };
  for (int i = 0; i < 7; ++i) {
    // Real formats 0 to 4 come from the first record. Formats 5 and 6 are entries 0 and 1 of the
    // second, which is why the call below subtracts 5.
    const std::string& record = records[i < 5 ? 0 : 1];
    int width = 0;
    std::string text;
    if (pair(record, i < 5 ? i : i - 5, 12, width, text) != 0) {
      write_message(126, "Profile error, cannot reset");
      return 0;
    }
    next.real_format[static_cast<std::size_t>(i + 1)] = text;
    next.real_width[static_cast<std::size_t>(i + 1)] = width;
    if (pair(records[2], i, 8, width, text) != 0) {
      write_message(126, "Profile error, cannot reset");
      return 0;
    }
    next.int_format[static_cast<std::size_t>(i + 1)] = text;
    next.int_width[static_cast<std::size_t>(i + 1)] = width;
  }
  output_line.formats = next;
  return 0;
}

// Lists the five sizes a user can set, codes 2 to 6. The table also has entries 1 and 7, which
// reset_formats loads but which do not appear here. A nonzero result means that the display was
// stopped, and the caller passes it on.
int list_formats() {
  const NumberFormats& nf = output_line.formats;
  if (show("display formats for numeric values") != 0 || show("        real         integer") != 0) return 1;
  for (int code = 2; code <= 6; ++code) {
    std::string line = std::string(FORMAT_NAMES[static_cast<std::size_t>(code - 2)]) +
                       std::string(nf.real_format[static_cast<std::size_t>(code)].view()) + " " +
                       std::string(nf.int_format[static_cast<std::size_t>(code)].view());
    if (show(trimmed(line)) != 0) return 1;
  }
  // Entry 0 of the real formats is the OUTFMT one. It lies outside the range 1 to 7 that
  // reset_formats fills, so a reset leaves it as it is.
  return show("OUTFMT " + std::string(nf.real_format[0].trimmed()));
}

// ---- GRAPH_chars -----------------------------------------------------------------------------

constexpr std::array<int, 7> CODING_SYMBOLS{38, 39, 17, 18, 40, 41, 42};

// Collects the seven symbols in the order of CODING_SYMBOLS, from far high to far low. Their
// positions in the plot table are not consecutive, so the table cannot simply be sliced.
std::string coding_symbols() {
  std::string s;
  for (int k : CODING_SYMBOLS) s += character_tables.plot_symbols.at(static_cast<std::size_t>(k));
  return s;
}

// ---- PLOT ------------------------------------------------------------------------------------

constexpr std::array<std::string_view, 4> SYMBOL_TYPES{"DOTS    ", "NUMBER  ", "GVAR    ", "CASID   "};

// A size word packs x * 1000000 + y * 1000 + a rest below 1000. The word 38019042 unpacks to X=38
// and Y=19; the rest, 42, is split by set_plot into symbol width and type. The four sizes are also
// left in result_ints 1 to 4.
int show_plot_sizes() {
  const SessionSettings& st = session_settings;
  int x = st.plot_size / 1000000, y = (st.plot_size / 1000) % 1000;
  int tx = st.time_plot_size / 1000000, ty = (st.time_plot_size / 1000) % 1000;
  if (put_int(-2, 1, x, 1, "Plot size X=") != 0 || put_int(-2, 1, y, 1, ", Y=") != 0 ||
      show(" characters.") != 0)
    return 1;
  if (put_int(-2, 1, tx, 1, "Time series plot X=") != 0 || put_int(-2, 1, ty, 1, ", Y=") != 0 ||
      show(" characters.") != 0)
    return 1;
  work_area.result_ints[1] = x;
  work_area.result_ints[2] = y;
  work_area.result_ints[3] = tx;
  work_area.result_ints[4] = ty;
  return 0;
}

// ---- OUT -------------------------------------------------------------------------------------

void out_to_screen() {
  // Channel and width are changed together, since the line width of OUT depends on where it
  // writes: the screen width here, the printer width for PF and 80 for RAWOUT.
  session_settings.out_channel = OUT_SCREEN;
  session_settings.out_width = session_settings.screen[SCR_WIDTH];
}

int show_out() {
  const SessionSettings& st = session_settings;
  std::string text = "OUT command writes to ";
  if (st.out_channel == OUT_PF) return show(text + "PF only.");
  if (st.out_channel != OUT_RAWOUT) return show(text + "Screen and PF if open (normal).");
  if (show(text + "RAWOUT file.") != 0) return 1;
  // The item word holds quote code * 1000 + separator code, with 0 for "none". An apostrophe (39)
  // and a comma (44) give 39044, which splits back into 39 and 44. Character codes stay below 256,
  // so the two parts cannot run into each other.
  int quote = st.out_item_word / 1000;
  int separator = st.out_item_word % 1000;
  return show(std::string("Items: ") + (separator == 0 ? "No separator. " : "Use separator.") +
              (quote == 0 ? " Not quoted." : " Quote."));
}

// ---- LOG, RAWIN, RAWOUT ----------------------------------------------------------------------

constexpr std::string_view FILE_ERROR_NAME = "RAWIN, RAWOUT or LOG file.";

int show_log_state() {
  // The sign carries the state: positive is the unit being written, negative is a log that is
  // switched off but still connected, and 0 means that no log file is connected.
  int u = interpreter_state.log_unit;
  return show(u > 0 ? "Logging is ON." : u < 0 ? "Logging inactive." : "Logging is OFF.");
}

// ---- VTYPE -----------------------------------------------------------------------------------

char type_letter(int digit) {
  // Indexed by type digit. 1 (normal) shows as a blank, 2 to 4 are the types that set_vtype can
  // assign, 5 is binary, and 6 and 7 are tables. The letters must agree with the legend printed by
  // set_vtype.
  static constexpr char letters[10] = {'?', ' ', 'I', 'n', 'o', 'b', 't', 'T', '?', '?'};
  return digit >= 0 && digit <= 9 ? letters[digit] : '?';
}

}  // namespace

// Checks a format by using it and asks again until one works. kind 1 is an integer format of at
// most 8 characters, any other kind a real one of at most 12. The two output arguments are written
// only on success. Returns 1 when the user cancels, when output is stopped, or when a bad format
// comes up in a session that cannot prompt.
int prompt_number_format(int kind, std::string_view text, std::string& format_slot, int& width_slot) {
  const std::size_t slot_length = kind == 1 ? 8 : 12;
  const bool integer = kind == 1;
  std::string work(text.substr(0, std::min(text.size(), FORMAT_TEXT_LENGTH)));
  for (;;) {
    std::size_t n = trimmed_length(work);
    if (n <= 1) {
      if (show(">>> Format too short. Reenter.") != 0) return 1;
    } else if (n > slot_length) {
      write_message(5, "Format too long.");
    } else {
      std::string given(work.substr(0, n));
      // The last character is replaced by a literal marker and a closing parenthesis, so that the
      // marker prints right after the number and shows how wide the format is. "(F8.2)" becomes
      // "(F8.2,'@')".
      std::string trial = given.substr(0, n - 1) + ",'@')";
      double value = 1.0;
      // The user can give a number under T to try the format with, otherwise 1 is used. For an
      // integer format its fraction is dropped first.
      if (named_value_given(SLOT_T) != 0) {
        value = integer ? static_cast<double>(truncate_to_int(named_value(SLOT_T))) : named_value(SLOT_T);
      }
      std::string field;
      std::string error;
      // The format is tried as given before the marked version, so that the error text describes
      // what the user typed and not the altered trial. A result longer than a line is refused as
      // well.
      if (!format_value(given, value, integer, field, &error) || field.size() > LINE_LENGTH) {
        write_message(5, "Incorrect format " + given);
        write_message(799, error.empty() ? std::string("Invalid format.") : error);
      } else if (format_value(trial, value, integer, field) && field.find('@') != std::string::npos) {
        format_slot = given;
        // The marker's index equals the number of columns before it: with "(F8.2,'@')" the number
        // fills columns 0 to 7, the marker is at 8, and the width is 8.
        width_slot = static_cast<int>(field.find('@'));
        return 0;
      } else {
        write_message(5, "Incorrect format " + given);
      }
    }
    // Without a user to ask, the same text would fail again on the next pass, so the loop has to
    // end here.
    if (!is_interactive()) {
      write_message(5, "Format error.");
      return 1;
    }
    for (;;) {
      std::string answer;
      if (prompt_input("*Format?:", answer, FORMAT_TEXT_LENGTH) != 0) return 1;
      if (!answer.empty() && answer[0] == '?') {
        if (show("Specify a format or cancel with " + get_cancel_signal()) != 0 ||
            show("Check the manual for details.") != 0)
          return 1;
        continue;
      }
      work = answer;
      break;
    }
  }
}

// SET stores one format, or reloads them all with RES, and then lists the table. STATUS goes
// straight to the list. A reset that fails has already given its message and still ends in the
// list, which then shows the unchanged table.
int set_format(int sf) {
  if (sf == 0) {
    if (keyword("RES")) {
      reset_formats();
    } else {
      int position = 0;
      if (choose_keyword(1, position, FORMAT_SIZES, "*") != 0) return 1;
      if (position < 1) return 1;
      // choose_keyword counts the sizes from 1 while the table codes start at 2: "NO" is position
      // 3 and becomes code 4.
      int code = position + 1;
      std::string text;
      if (quoted()) {
        text = quoted_text();
      } else if (is_interactive()) {
        for (;;) {
          if (show(">>> Please specify a format") != 0) return 1;
          std::string answer;
          if (prompt_input("*format?:", answer, FORMAT_TEXT_LENGTH) != 0) return 1;
          if (trimmed_length(answer) == 0 || answer[0] == '?') continue;
          text = answer;
          break;
        }
      } else {
        write_message(5, "Format missing.");
        return 1;
      }
      NumberFormats& nf = output_line.formats;
      // The format is received in local variables and copied once it has been accepted, so a
      // cancelled prompt leaves the stored format and its width as a matching pair.
      std::string format;
      int width = 0;
      std::size_t c = static_cast<std::size_t>(code);
      if (keyword("INT")) {
        if (prompt_number_format(1, text, format, width) != 0) return 1;
        nf.int_format[c] = format;
        nf.int_width[c] = width;
      } else {
        if (prompt_number_format(2, text, format, width) != 0) return 1;
        nf.real_format[c] = format;
        nf.real_width[c] = width;
      }
    }
  }
  return list_formats();
}

// SET changes one character, then SET and STATUS both show the full list. The words are tested in
// sequence and the first match wins. FF is tested first because it has its own named choices and
// can do without a quoted text.
int set_special_characters(int sf) {
  if (sf == 0) {
    std::string text = quoted_text();
    // Only the first byte matters for most of these characters, so only that byte is tested. The
    // first byte of a multi-byte character is not ASCII, so this is enough to refuse one.
    if (refuse_wide_character(text.substr(0, 1))) return 1;
    char first = text.empty() ? ' ' : text[0];
    if (keyword("FF")) {
      if (keyword("NONE")) {
        // The form feed character doubles as a mode: a blank stands for none and '1' for Fortran
        // carriage control. The display at the end reads it the same way, so a quoted "1" is shown
        // as Fortran too.
        session_settings.form_feed_char = ' ';
      } else if (keyword("FORT")) {
        session_settings.form_feed_char = '1';
      } else if (keyword("STAN")) {
        session_settings.form_feed_char = '\f';
      } else if (quoted()) {
        session_settings.form_feed_char = first;
      } else {
        write_message(5, "New character missing.");
        return 1;
      }
    } else {
      if (!quoted()) {
        write_message(5, "New character missing.");
        return 1;
      }
      Text<12>& chars = special_characters.chars;
      if (keyword("VA")) {
        if (show(">>> Serious warning:this might be dangerous to your health") != 0) return 1;
        chars.at(1) = first;
      } else if (keyword("MUL")) {
        chars.at(9) = first;
      } else if (keyword("CON")) {
        chars.at(2) = first;
      } else if (keyword("COM")) {
        chars.at(3) = first;
      } else if (keyword("CL")) {
        chars.at(4) = first;
      } else if (keyword("EN") || keyword("CA")) {
        // The cancel signal can have two characters, so the second byte is tested as well. With
        // one character given, the second position becomes a blank.
        if (refuse_wide_character(text.substr(0, 2))) return 1;
        chars.at(5) = first;
        chars.at(6) = text.size() > 1 ? text[1] : ' ';
      } else if (keyword("SY")) {
        session_settings.system_call_prefix = first;
      } else if (keyword("SU")) {
        chars.at(7) = first;
      } else if (keyword("PR")) {
        chars.at(8) = first;
      } else {
        write_message(5, "No such special character.");
        return 1;
      }
    }
  }
  const Text<12>& c = special_characters.chars;
  auto one = [](char ch) { return std::string(1, ch); };
  if (show("Special characters. Change carefully!") != 0 ||
      show("VAriable reference         :" + one(c.at(1))) != 0 ||
      show("CONtrol-param-delimiter    :" + one(c.at(2))) != 0 ||
      show("COMment-character          :" + one(c.at(3))) != 0 ||
      show("CLed string delimiter      :" + one(c.at(4))) != 0 ||
      show("CANncel signal             :" + std::string(c.columns(5, 6))) != 0 ||
      show("SUbstitution character     :" + one(c.at(7))) != 0 ||
      show("Control character PRefix   :" + one(c.at(8))) != 0 ||
      show("SYstem interface call      :" + one(session_settings.system_call_prefix)) != 0 ||
      show("MULtiple command separator :" + one(c.at(9))) != 0)
    return 1;
  char ff = session_settings.form_feed_char;
  if (ff == '1') return show("Form feed character is     :Fortran");
  if (ff == ' ') return show("Form feed character is     :None");
  // The remaining values are shown by code and not as a character, since a control character such
  // as the standard form feed (12) would act on the display. The unsigned cast keeps codes above
  // 127 from printing as negative numbers.
  return put_int(2, 1, static_cast<unsigned char>(ff), 1, "Form feed character is     :Special: ASCII");
}

namespace {

// QUOTE (position 11) and SEPARATOR (position 12).
int quote_or_separator(bool separator, int sf) {
  // Both characters share the table with the special characters. set_out reads positions 11 and 12
  // when its QUO or SEP option is given, so a change made here reaches OUT with the next such
  // command and not at once.
  const std::size_t pos = separator ? 12 : 11;
  if (sf == 0) {
    char next = 0;
    if (!separator && keyword("DOU")) {
      next = '"';
    } else if (separator && keyword("TAB")) {
      next = special(10);
    } else if (!quoted()) {
      // With neither a keyword nor a quoted text, the command restores the default: a comma as
      // separator, an apostrophe as quote.
      next = separator ? ',' : '\'';
    } else {
      std::string text = quoted_text();
      // The control-character notation is resolved before the length is tested, because a single
      // control character takes several characters to write.
      if (check_control_character(text, QUOTED_CAPACITY) != 0) return 1;
      // This counts characters, not bytes. One multi-byte character passes here and is refused by
      // the ASCII test below, so the user gets the message that fits the mistake.
      if (character_count(trimmed(text)) > 1) {
        write_message(
            0, separator ? "Separator must be a single character" : "Quote char must be a single character");
        return 1;
      }
      if (refuse_wide_character(text)) return 1;
      next = text[0];
    }
    special_characters.chars.at(pos) = next;
  }
  char c = special_characters.chars.at(pos);
  // A tab would be invisible in the output, so it is shown by name. The decimal code that follows
  // identifies the character in either case.
  std::string shown = separator && c == special(10) ? std::string("<tab>") : std::string(1, c);
  if (add(std::string(separator ? "Output separator is:" : "Output quote character is:") + shown) != 0)
    return 1;
  if (put_int(-2, 1, static_cast<unsigned char>(c), 1, " (=") != 0) return 1;
  return show(" decimal).");
}

}  // namespace

int set_quote(int sf) {
  return quote_or_separator(false, sf);
}
int set_separator(int sf) {
  return quote_or_separator(true, sf);
}

// Works on the plot symbol table in several ways: load a named set from the profile, set the seven
// distributional symbols, set one position with AT, or overwrite from a text. STATUS only shows
// the symbols. Either way the symbols shown become the result string.
int set_graph_characters(int sf) {
  Text<50>& g = character_tables.plot_symbols;
  bool distributional = keyword("DIS");
  if (sf == 0) {
    if (session_switches.print_file_open != 0 &&
        show(">>> WARNING: print file open. (Can you print this?)") != 0)
      return 1;
    if (keyword("RES") || keyword("SET") || keyword("STA")) {
      std::string name = keyword("STA") ? std::string("STANDARD")
                         : quoted()     ? upper_copy(fixed(quoted_text(), 8))
                                        : "DEFAULT";
      // The name is brought to exactly 8 columns because it is compared with an 8-column field of
      // the record, blanks included.
      name = fixed(name, 8);
      int found = 0;
      int continue_search = 0;
      for (;;) {
        // Steps through the SYC= entries until the name matches. found stays 1 after a match and
        // becomes 0 when the entries run out, so the test after the loop tells the two exits
        // apart. On a miss the symbols keep their old values.
        std::string record = profile_record("SYC=", continue_search, found);
        continue_search = 1;
        if (found == 0) break;
        if (record.substr(4, 8) == name) {
          g = std::string_view(record).substr(12, 50);
          break;
        }
      }
      if (found == 0) write_message(126, "No such character set:" + std::string(trimmed(name)));
    } else if (distributional) {
      if (keyword("SIM")) {
        // Mirrors the high side onto the low side: far, out and adjacent take the symbols of their
        // high counterparts, and the middle one at 18 stays. If the high side and middle are
        // "#*+.", the seven read "#*+.+*#".
        g.at(42) = g.at(38);
        g.at(41) = g.at(39);
        g.at(40) = g.at(17);
      } else {
        std::string text = quoted_text();
        if (trimmed_length(text) < 7) {
          write_message(2, "7 symbols required.");
          return 1;
        }
        if (check_control_character(text, QUOTED_CAPACITY) != 0) return 1;
        if (refuse_wide_character(text)) return 1;
        for (std::size_t k = 0; k < CODING_SYMBOLS.size(); ++k)
          g.at(static_cast<std::size_t>(CODING_SYMBOLS[k])) = text[k];
      }
    } else {
      if (!quoted()) {
        write_message(5, "specify \"s\" or (RE)SET");
        return 1;
      }
      std::string text = quoted_text();
      if (check_control_character(text, QUOTED_CAPACITY) != 0) return 1;
      // A plot symbol is one stored byte, as a special character is.
      if (refuse_wide_character(text)) return 1;
      // AT addresses a single position from 1 to 45, which goes beyond the 40 positions that the
      // full-text form below writes.
      if (named_value_given(SLOT_A) != 0) {
        int at = 0;
        if (get_int_option(SLOT_A, OPTION_REQUIRED, 1, 1, 1, 45, "AT", at) != 0) return 1;
        g.at(static_cast<std::size_t>(at)) = text[0];
      } else {
        for (std::size_t k = 1; k <= 40; ++k)
          if (text[k - 1] != ' ') g.at(k) = text[k - 1];
      }
    }
  }
  if (distributional) {
    std::string symbols = coding_symbols();
    if (show("Symbols for distributional coding:") != 0 ||
        show("(high) far out adj in adj out far (low):" + symbols) != 0)
      return 1;
    set_result_string(symbols);
    return 0;
  }
  if (show(g.trimmed()) != 0) return 1;
  set_result_string(g.view());
  return 0;
}

// TYP sets symbol width and type, while SIZ and TSI set the dimensions. Both kinds of data live in
// the same packed word, so each branch replaces its own digits and keeps the rest.
int set_plot(int sf) {
  SessionSettings& st = session_settings;
  if (keyword("TYP")) {
    // The last three digits hold width * 10 + type: 042 means symbol width 4 and type 2, GVAR.
    // Taking the stored width first lets STATUS show it and lets SET keep it when S is not given.
    int width = (st.plot_size % 1000) / 10;
    int type = 0;
    if (sf == 0) {
      if (get_int_option(SLOT_S, OPTION_UNCHANGED, 1, width, 1, 4, "SymbolWidth", width) != 0) return 1;
      if (keyword("FUL")) width = 4;
      // type starts at 0, so a command that names no type, for instance one that gives only a
      // width, stores DOTS.
      if (keyword("DOT")) type = 0;
      if (keyword("NUM")) type = 1;
      if (keyword("GVA")) type = 2;
      if (keyword("CAS")) type = 3;
      st.plot_size = (st.plot_size / 1000) * 1000 + 10 * width + type;
    }
    // The digit could be anything up to 9 while there are four names, so it is clamped before it
    // is used as an index.
    type = std::clamp(st.plot_size % 10, 0, 3);
    if (add("Default plot symbols " + std::string(SYMBOL_TYPES[static_cast<std::size_t>(type)])) != 0)
      return 1;
    return put_int(2, 1, width, 1, " Symbol width ");
  }
  bool time_series = keyword("TSI") || named_value_given(SLOT_T) != 0;
  bool standard = keyword("SIZ") || named_value_given(SLOT_S) != 0;
  if (!time_series && !standard) {
    write_message(1, "Unknown SET PLOT option (use TYPE/SIZE)");
    return 0;
  }
  if (sf == 0) {
    // A reference, so the code below updates whichever word was chosen. When both kinds are named,
    // the time series one wins.
    int& word = time_series ? st.time_plot_size : st.plot_size;
    int lines = st.screen[SCR_LINES];
    int screen_width = st.screen[SCR_WIDTH];
    std::array<float, 3> values{};
    int count = 0;
    if (get_value_list(time_series ? SLOT_T : SLOT_S, -1, time_series ? "TSIZE" : "SIZE", values, 2, count) !=
        0)
      return 1;
    int x = 0;
    // The stored height is the starting value, so a command that gives x alone keeps the present
    // y.
    int y = (word / 1000) % 1000;
    if (count == 0) {
      // Default sizes follow the screen. With 24 lines and 80 columns y is 19, and x is the
      // smaller of 72 and 38, so 38. A time series plot takes 72 columns whatever the screen
      // width.
      y = lines - 5;
      x = time_series ? 72 : std::min(screen_width - 8, 2 * lines - 10);
    } else {
      if (check_int_range(x, values[1], 8, screen_width - 8, "Plot Size=x") != 0) return 1;
      if (count > 1 && check_int_range(y, values[2], 8, 999, "Plot Size=y") != 0) return 1;
    }
    // Keeps the low three digits, so a new size does not disturb symbol width and type. 38 by 19
    // on a word ending in 042 gives 38019042.
    word = x * 1000000 + y * 1000 + word % 1000;
  }
  return show_plot_sizes();
}

// Sets the screen size from the profile (RES), from the options, or by giving up the status bar
// (DUMB), then shows the screen and printer sizes. output_line.line_width must follow SCR_WIDTH,
// so both branches that change the width set the two together.
int set_screen(int sf) {
  SessionSettings& st = session_settings;
  if (sf == 0) {
    if (keyword("RES")) {
      int found = 0;
      std::string record = profile_record("SCR=", 0, found);
      std::array<int, 4> v{};
      bool ok = found != 0;
      // Four 3-column numbers start at offset 16: screen lines, screen width, printer lines,
      // printer width. They are stored only when all four can be read.
      for (std::size_t k = 0; ok && k < 4; ++k)
        ok = read_int_field(std::string_view(record).substr(16 + 3 * k, 3), v[k]) == 0;
      if (ok) {
        st.screen[SCR_LINES] = v[0];
        st.screen[SCR_WIDTH] = std::clamp(v[1], MIN_SCREEN_WIDTH, MAX_SCREEN_WIDTH);
        st.screen[SCR_PRINT_LINES] = v[2];
        st.screen[SCR_PRINT_WIDTH] = std::clamp(v[3], MIN_SCREEN_WIDTH, MAX_SCREEN_WIDTH);
        output_line.line_width = st.screen[SCR_WIDTH];
      }
      if (show("Reset to defaults.") != 0) return 1;
    } else if (keyword("DUMB")) {
      // Giving up the status bar frees its line for output, so 24 lines become 25. The test on the
      // flag keeps a repeated DUMB from adding another line.
      if (st.screen[SCR_STATUS_BAR] != 0) {
        st.screen[SCR_LINES] += 1;
        st.screen[SCR_STATUS_BAR] = 0;
        if (show("DUMB terminal mode set.") != 0) return 1;
      }
    } else {
      int lines = st.screen[SCR_LINES];
      int width = st.screen[SCR_WIDTH];
      // The line count may be given under T or L, and T wins when both are present.
      int slot = named_value_given(SLOT_T) != 0 ? SLOT_T : SLOT_L;
      if (named_value_given(slot) != 0 &&
          get_int_option(slot, OPTION_REQUIRED, 2, lines, MIN_SCREEN_LINES, 0, "LINES", lines) != 0)
        return 1;
      if (get_int_option(SLOT_W, OPTION_UNCHANGED, 1, width, MIN_SCREEN_WIDTH, MAX_SCREEN_WIDTH, "WIDTH",
                         width) != 0)
        return 1;
      st.screen[SCR_LINES] = lines;
      st.screen[SCR_WIDTH] = width;
      output_line.line_width = width;
    }
  }
  if (st.screen[SCR_STATUS_BAR] == 0 && show("Dumb terminal mode.") != 0) return 1;
  if (put_int(-2, 1, st.screen[SCR_LINES], 1, "Screen:      Lines =") != 0 ||
      put_int(2, 1, st.screen[SCR_WIDTH], 1, ", width (columns)=") != 0)
    return 1;
  if (put_int(-2, 1, st.screen[SCR_PRINT_LINES], 1, "Printer(PF): Lines =") != 0 ||
      put_int(2, 1, st.screen[SCR_PRINT_WIDTH], 1, ", width (columns)=") != 0)
    return 1;
  return show(">>> Use SET SCREEN RESET to set to default.");
}

// Chooses where OUT writes and how RAWOUT items are quoted and separated. RAWOUT and PF must be
// open before OUT can be sent there. Words that match none of the options send OUT to the screen
// and clear the item word.
int set_out(int sf) {
  SessionSettings& st = session_settings;
  if (sf == 0) {
    if (keyword("QUO") || keyword("SEP")) {
      if (st.out_channel != OUT_RAWOUT) {
        write_message(27, "Invalid option: OUT does not write to RAWOUT.");
        return 1;
      }
      int quote = st.out_item_word / 1000;
      int separator = st.out_item_word % 1000;
      // Copies the present quote and separator characters into the item word. A later SET QUOTE or
      // SET SEPARATOR does not touch this copy. The NO forms are tested last, so they win over QUO
      // and SEP in the same command.
      if (keyword("QUO")) quote = static_cast<unsigned char>(special(11));
      if (keyword("SEP")) separator = static_cast<unsigned char>(special(12));
      if (keyword("NOQ")) quote = 0;
      if (keyword("NOS")) separator = 0;
      st.out_item_word = quote * 1000 + separator;
    } else if (keyword("ON") || keyword("RAW")) {
      if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
        write_message(37, "RAWOUT not open.");
        return 1;
      }
      st.out_channel = OUT_RAWOUT;
      st.out_width = 80;
    } else if (keyword("PF") || keyword("PRI")) {
      if (session_switches.print_file_open == 0) {
        write_message(37, "PF not open.");
        return 1;
      }
      st.out_channel = OUT_PF;
      st.out_width = st.screen[SCR_PRINT_WIDTH];
    } else {
      out_to_screen();
      st.out_item_word = 0;
    }
  }
  return show_out();
}

// STATUS shows the current printer and, with LIS, the SPR= entries of the profile. SET accepts a
// name only if one of these entries has it, and a blank name stands for the default printer.
int set_printer(int sf) {
  Text<8>& printer = session_settings.printer_name;
  if (sf == 1) {
    if (show("Current printer is " +
             (printer.is_blank() ? std::string("<default printer>") : printer.str())) != 0)
      return 1;
    if (!keyword("LIS")) return 0;
    // Notes whether the profile defines its own DEFAULT printer. If it does not, the closing line
    // says that the built-in method applies.
    bool named_default = false;
    int found = 0;
    for (int continue_search = 0;; continue_search = 1) {
      std::string record = profile_record("SPR=", continue_search, found);
      if (found == 0) break;
      if (record.substr(4, 8) == "DEFAULT ") named_default = true;
      if (show(trimmed(std::string_view(record).substr(4, 76))) != 0) return 1;
    }
    if (!named_default) return show("default printing method: built-in.");
    return 0;
  }
  // The printer cannot change while a print file is open. This ends with the status of the message
  // display, so it does not count as an error.
  if (session_switches.print_file_open != 0) return show("Cannot change printers with open print file.");
  if (!quoted()) {
    printer.clear();
    return show("Printer set to default.");
  }
  std::string name = upper_copy(fixed(quoted_text(), 8));
  int found = 0;
  for (int continue_search = 0;; continue_search = 1) {
    std::string record = profile_record("SPR=", continue_search, found);
    if (found == 0) break;
    if (record.substr(4, 8) == name) break;
  }
  if (found == 0) {
    write_message(27, "No such printer " + std::string(trimmed(name)));
    show("Use STAT PRINTER LIST to see a list of printers");
    return 1;
  }
  printer = name;
  return show("Printer set to " + std::string(trimmed(name)));
}

// Moves the log between its three states. OFF makes the unit negative without closing the file, so
// a later plain SET LOG or ON resumes the same file. DEL closes and deletes it. A quoted name, or
// no log so far, starts a new file.
int set_log(int sf) {
  int& log = interpreter_state.log_unit;
  const int unit = file_units[UE_LOG];
  if (sf == 0) {
    // True when the command has a second keyword. Together with the test for ON it separates the
    // words that act on an existing log from those that start or resume one.
    bool second = !option_table.keywords[2].is_blank();
    if (second && !keyword("ON")) {
      if (log == 0) {
        if (show(">>> LOG not ON.") != 0) return 1;
      } else if (keyword("OFF")) {
        log = -1;
        if (show(">>> Logging turned off.") != 0) return 1;
      } else if (keyword("DEL")) {
        int iostat = 0;
        close_unit(unit, 2, iostat);
        log = 0;
        if (show(">>> Log file deleted.") != 0) return 1;
      } else {
        write_message(5, "Invalid SET LOG option.");
      }
    } else if (!quoted() && log != 0) {
      if (log > 0) {
        if (show(">>> Already Logging.") != 0) return 1;
      } else {
        log = unit;
        if (show(">>> Logging turned on.") != 0) return 1;
      }
    } else {
      if (log != 0) {
        // The closing record is written only while logging is active; a log that was switched off
        // is closed without it. Like the opening record below, it starts with the comment
        // character.
        if (log > 0) write_record(unit, std::string(1, special(3)) + " Normal termination");
        int iostat = 0;
        close_unit(unit, 0, iostat);
        // Cleared before the new file is opened, so that a failed open leaves the state at "no
        // log" and not pointing at a closed unit.
        log = 0;
        if (show(">>> Previous log file closed") != 0) return 1;
      }
      std::string name = quoted() ? quoted_text() : std::string("KAVLOG");
      int iostat = 0;
      if (open_file_kept(unit, name, iostat) != 0) {
        write_file_error(iostat, FILE_ERROR_NAME);
        return 1;
      }
      log = unit;
      interpreter_state.log_failed = 0;
      if (show("Log file started.") != 0) return 1;
      write_record(unit, std::string(1, special(3)) + " Command log, started at " +
                             std::string(date_time_text(1).trimmed()));
    }
    show_wa_status();
  }
  return show_log_state();
}

// Opens, closes, deletes or rewinds RAWIN (rawout 0) or RAWOUT. The connected switch must follow
// the real state of the unit, because set_out relies on it before sending OUT to RAWOUT.
int set_raw_file(int rawout, int sf) {
  if (sf == 1) return show("Use STAT FILES");
  const int unit = file_units[rawout != 0 ? UE_RAWOUT : UE_RAWIN];
  int& connected = session_switches.switches[rawout != 0 ? SW_RAWOUT_OPEN : SW_RAWIN_OPEN];
  const std::string generic = rawout != 0 ? "RAWOUT" : "RAWIN";
  // A quoted name means open whatever other words are given, and so does a command without a
  // second keyword. The remaining words are looked at only when neither holds.
  if (keyword("OPE") || quoted() || option_table.keywords[2].is_blank()) {
    if (connected != 0) {
      int iostat = 0;
      close_unit(unit, 1, iostat);
      connected = 0;
      // OUT is moved to the screen as soon as its file is disconnected. If the new file then
      // cannot be opened, OUT does not point at a closed unit.
      if (rawout != 0) out_to_screen();
      if (show(">>> Previous file connection replaced.") != 0) return 1;
    }
    std::string name = quoted() ? quoted_text() : generic;
    int iostat = 0;
    const int refused =
        rawout != 0 ? open_file_kept(unit, name, iostat) : open_file_checked(unit, name, 5, 1, iostat);
    if (refused != 0) {
      write_file_error(iostat, FILE_ERROR_NAME);
      return 1;
    }
    connected = 1;
    if (rawout != 0) session_settings.rawout_record_length = -80;
    if (show(">>> " + name + " opened.") != 0) return 1;
    if (rawout != 0 && keyword("OUT")) {
      // RAWOUT opened with the OUT keyword becomes the OUT destination at once, starting without
      // quotes or separator. SET OUT ON, in contrast, keeps the item word it finds.
      session_settings.out_channel = OUT_RAWOUT;
      session_settings.out_width = 80;
      session_settings.out_item_word = 0;
    }
    return 0;
  }
  if (connected == 0) return show(">>>" + fixed_columns(generic, 12) + " not open");
  int iostat = 0;
  if (keyword("CLO") || keyword("DEL")) {
    // CLO wins when both words are given, so the file is deleted only when DEL stands alone.
    bool del = !keyword("CLO");
    close_unit(unit, del ? 2 : 1, iostat);
    connected = 0;
    if (rawout != 0) out_to_screen();
    return show(del ? ">>> Deleted." : ">>> Closed.");
  }
  if (keyword("REW")) {
    rewind_unit(unit);
    return show(">>> Rewound.");
  }
  write_message(5, "Invalid SET RAWIN/RAWOUT option.");
  return 0;
}

// Defines or shows one of the fourteen paths. The names count from 0 and the paths from 1, so area
// 4 is the name "CUR" at index 3 and the path at index 4.
int set_path(int sf) {
  static constexpr std::array<std::string_view, 14> names{"KAV", "GRP", "USR", "CUR", "WRK", "MAC", "HLP",
                                                          "DOC", "INF", "OUT", "HTS", "HTG", "HTU", "LRN"};
  int area = 0;
  if (choose_keyword(sf == 0 ? 1 : 0, area, names, "Select one of the path names to define") != 0) return 1;
  if (sf == 0 && area >= 1) {
    std::string& path = environment_paths.paths[static_cast<std::size_t>(area)];
    if (quoted()) {
      if (option_table.quoted_count > PATH_LENGTH) {
        write_message(5, "Path name too long.");
        return 1;
      }
      path = quoted_text();
    } else if (is_interactive()) {
      for (;;) {
        std::string answer;
        if (prompt_input("*Enter path name:", answer, LINE_LENGTH) != 0) return 1;
        if (!answer.empty() && answer[0] == '?') continue;
        // An empty answer keeps the present path and goes on to show it. A question mark or a path
        // of more than 60 characters asks again.
        if (trimmed_length(answer) == 0) {
          if (show("Path name not changed.") != 0) return 1;
          break;
        }
        if (trimmed_length(answer) > static_cast<std::size_t>(PATH_LENGTH)) {
          write_message(5, "Path name too long.");
          continue;
        }
        path = std::string(trimmed(answer));
        break;
      }
    } else {
      write_message(5, "Path name required.");
      return 1;
    }
  }
  if (area >= 1) {
    const std::string& path = environment_paths.paths[static_cast<std::size_t>(area)];
    if (show(std::string(names[static_cast<std::size_t>(area - 1)]) + "  " + path) != 0) return 1;
    set_result_string(path);
    return 0;
  }
  // Reached when no area was chosen, as with a plain STATUS PATH: all paths are listed with their
  // numbers.
  if (show("Current path names...") != 0) return 1;
  for (int k = 1; k <= 14; ++k) {
    if (add(" ") != 0 || put_int(-2, 1, k, 0, "") != 0 ||
        show(". " + std::string(names[static_cast<std::size_t>(k - 1)]) + " " +
             environment_paths.paths[static_cast<std::size_t>(k)]) != 0)
      return 1;
  }
  return 0;
}

// NEW derives three seeds from the clock and returns without listing them. Otherwise three numbers
// are asked for, and the seeds in use are shown and left in result_ints 1 to 3.
int set_seed(int sf) {
  std::array<std::int32_t, 4>& seeds = output_line.random_seeds;
  if (sf == 0) {
    if (keyword("NEW")) {
      // Drops the separators from the time, so 14:25:36 becomes "142536". The first seed takes the
      // first five digits, 14253, and the second takes minutes and seconds, 2536.
      std::string t(time_of_day_text().view());
      std::string digits = t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2);
      int s1 = 12345;
      int s2 = 3233;
      if (read_int_field(digits.substr(0, 5), s1) == 0) {
        if (s1 % 2 == 0) s1 += 1;
      } else {
        s1 = 12345;
      }
      if (read_int_field(digits.substr(2, 4), s2) == 0) {
        // An even number becomes odd, as with the first seed: 2536 turns into 2539.
        if (s2 % 2 == 0) s2 += 3;
      } else {
        s2 = 3233;
      }
      // The third seed is a third of the sum of the other two, made odd if needed. With 14253 and
      // 2539 the sum is 16792 and the seed is 5597.
      int s3 = std::min((s1 + s2) / 3, SEED_MAX - 1);
      if (s3 % 2 == 0) s3 -= 1;
      seeds[1] = s1;
      seeds[2] = s2;
      seeds[3] = s3;
      return SET_KEEP_OPTIONS;
    }
    if (show("random seed, enter 3 values (range 1..30000)") != 0) return 1;
    std::array<float, 4> values{};
    int n = 3;
    if (prompt_value_list(values, 3, n, 1, 0, 0) != 0) return 1;
    // The numbers are checked into a separate array and stored after all three pass, so one bad
    // value does not leave a mixture of old and new seeds.
    std::array<int, 4> next{};
    static constexpr std::array<std::string_view, 4> names{"", "seed1", "seed2", "seed3"};
    for (std::size_t k = 1; k <= 3; ++k) {
      if (check_int_range(next[k], values[k], 1, SEED_MAX, names[k]) != 0) return 1;
    }
    for (std::size_t k = 1; k <= 3; ++k) seeds[k] = next[k];
  }
  if (add("Random seed ") != 0 || put_int(-2, 6, seeds[1], 0, "") != 0 || add(" ") != 0 ||
      put_int(-2, 6, seeds[2], 0, "") != 0 || add(" ") != 0 || put_int(2, 6, seeds[3], 0, "") != 0)
    return 1;
  for (std::size_t k = 1; k <= 3; ++k) work_area.result_ints[k] = seeds[k];
  return 0;
}

// The common scale comes from explicit limits or, failing these, from the range of the listed
// variables. A SET with neither removes it. When a scale is defined, the two limits are also left
// in result_reals 1 and 2.
int set_cscale(int sf) {
  SessionSettings& st = session_settings;
  if (sf == 0) {
    if (named_value_given(SLOT_L) != 0 || option_table.list_owner == SLOT_L) {
      std::array<float, 3> values{};
      int count = 0;
      if (get_value_list(SLOT_L, 2, "Limit=(low,high)", values, 2, count) != 0) return 1;
      // Written as a negation so that equal limits are refused, and also values that are not
      // numbers, for which every comparison is false.
      if (!(values[2] > values[1])) {
        write_message(83, "Low limit must be smaller than high limit.");
        return 1;
      }
      st.cscale_low = values[1];
      st.cscale_high = values[2];
      st.cscale_set = 1;
    } else if (global_option_flag(FLAG_VLIST_GIVEN) != 0) {
      int count = 0;
      int total = 0;
      if (check_analysis_variables(current_vlist, count, total, 0) != 0) return 1;
      float low = 0.0f;
      float high = 0.0f;
      for (int k = 1; k <= current_vlist.count; ++k) {
        std::array<float, MCAS + 1>& values = scratch_vectors.analysis_values;
        copy_selected_case_values(current_vlist.variables[static_cast<std::size_t>(k)], count, values);
        float lo = 0.0f;
        float hi = 0.0f;
        vector_min_max(&values[1], count, lo, hi);
        // The first variable supplies the starting range, so that the initial zeros do not take
        // part. Ranges 3 to 9 and 5 to 12 give 3 to 12, not 0 to 12.
        low = k == 1 ? lo : std::min(low, lo);
        high = k == 1 ? hi : std::max(high, hi);
      }
      st.cscale_low = low;
      st.cscale_high = high;
      st.cscale_set = 1;
    } else {
      st.cscale_set = 0;
    }
  }
  if (st.cscale_set == 0) return show("No common scale defined.");
  if (put_real(-2, 8, st.cscale_low, 1, "Common scale: Low=") != 0 ||
      put_real(2, 8, st.cscale_high, 1, " high=") != 0)
    return 1;
  work_area.result_reals[1] = st.cscale_low;
  work_area.result_reals[2] = st.cscale_high;
  return 0;
}

// Changes the type of the variables in the current list and then shows the type letter of each.
// Names without a stored variable (length 0) or outside the directory are passed over in both
// loops.
int set_vtype(int sf) {
  if (sf == 0) {
    if (show(">>> Beware: Make sure to know what you do!") != 0) return 1;
    // The first match counts when several types are named. Three letters are needed to tell NOM
    // from NOR.
    int type = keyword("INT") ? 2 : keyword("NOM") ? 3 : keyword("ORD") ? 4 : keyword("NOR") ? 1 : 0;
    if (type == 0) {
      write_message(3, "Type required.");
      return 1;
    }
    for (int k = 1; k <= current_vlist.count; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      if (v < 1 || v > NVAR || work_area.directory[v].length == 0) continue;
      std::int32_t code = work_area.directory[v].type_code;
      int digit = type_digit(code);
      // Only types up to 4 can be exchanged for one another. Binary variables and tables keep
      // theirs, and the user is told the present type.
      if (digit <= 4) {
        // Replaces the last digit and keeps the higher digits and the sign. Code -121 set to
        // integer gives 120 + 2 = 122, stored as -122.
        std::int32_t magnitude = (std::abs(code) / 10) * 10 + type;
        set_var_entry(v, code < 0 ? -magnitude : magnitude, 0, 0, 1);
      } else {
        if (item_text(-2, 14, v) != 0 || show(std::string("not changed. Type is ") + type_letter(digit)) != 0)
          return 1;
      }
    }
  }
  if (show("Variable types:") != 0) return 1;
  if (keyword("LEG")) {
    if (show(" <none> = normal; \"I\" = integer; \"n\" = nominal; \"o\" =ordinal") != 0 ||
        show(" \"b\" = binary; \"t\" or \"T\" =Table") != 0)
      return 1;
  }
  for (int k = 1; k <= current_vlist.count; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    if (v < 1 || v > NVAR || work_area.directory[v].length == 0) continue;
    if (item_text(-2, -14, v) != 0 ||
        show(std::string(1, type_letter(type_digit(work_area.directory[v].type_code)))) != 0)
      return 1;
  }
  return 0;
}

// Turns the protection of the work area on, or off with OF. Turning it off also unprotects the
// single variables, which needs a confirmation unless FORC is given.
int set_wap(int sf) {
  int& wap = session_switches.switches[SW_WA_PROTECTED];
  if (sf == 0) {
    if (!keyword("OF")) {
      wap = 1;
    } else {
      bool asked = keyword("FORC");
      for (int v = 1; v <= NVAR; ++v) {
        int length = work_area.directory[v].length;
        // A negative length marks a protected variable. Zero and positive lengths need no change.
        if (length >= 0) continue;
        if (!asked) {
          // The question comes up at the first protected variable, before anything has been
          // changed, and is asked once. A refusal therefore leaves every variable and the switch
          // as they were.
          asked = true;
          if (put_text(7, "There are protected variables in the WA.") != 0) return 1;
          if (!is_interactive()) {
            write_message(83, "Not done.");
            return 1;
          }
          int answer = 0;
          confirm_dialog(answer, "Remove protection from the variables?.", 1,
                         "There are protected variables in the WA.",
                         "Yes to unprotect all variables in the WA.", "No to keep them protected.");
          if (answer != CONFIRM_YES) {
            put_text(7, ">>> Not done.");
            return 1;
          }
        }
        // Turning the sign back removes the mark and keeps the size: -120 becomes 120.
        set_var_entry(v, -length, 0, 0, 2);
      }
      wap = 0;
      refresh_wa_summary();
      show_wa_status();
    }
  }
  return show(wap != 0 ? "WA is protected." : "WA is not protected.");
}

}  // namespace kav
