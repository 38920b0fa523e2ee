// STATUS (code 803): the STATUS-only items, the general display, the WA-archive display and the
// SYSTEM values. Reads the session records, file_units, line_macro_table, letter_variables,
// string_variables and the WA totals; writes the result variables $0..$9 and Z$.
#include "session/status.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/limits.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "session/set_command.h"

namespace kav {

namespace {

using set_detail::add;
using set_detail::keyword;
using set_detail::show;

// Start of the right half of the general display. The left texts are a 27-character label plus a
// switch word of at most 4 characters, 31 in all, so a gap remains before this column.
constexpr int RIGHT_COLUMN = 35;

// Maps $0..$4 to their slots: the stored array is used from index 1, so $0 is element 1 and $4 is
// element 5. No range check is made; k must stay within 0..4.
std::int32_t& int_result(int k) {
  return work_area.result_ints[static_cast<std::size_t>(k + 1)];
}
// The real result variables are $5..$9, again stored from index 1: $5 is element 1 and $9 is
// element 5. Passing k below 5 would miss the slots that status_results prints.
float& real_result(int k) {
  return work_area.result_reals[static_cast<std::size_t>(k - 4)];
}
// Returns a reference to the stored four-character word; single settings are read from its
// columns, which count from 1.
Text<4>& word(int w) {
  return session_settings.switch_words[static_cast<std::size_t>(w)];
}

// Builds each row piece by piece in the pending output line: add and the put calls with -2 leave
// the line open, and the closing show writes it out. A non-zero return from any step stops the
// listing.
int status_files() {
  if (show(" Connected files:") != 0 || show(" Generic pos form external name") != 0) return 1;
  struct Row {
    const char* generic;
    int sw;
    int entry;
    bool has_form;
  };
  // Only the last two files can be formatted or unformatted here, so only they get an F or U; for
  // the others the form column stays blank to keep the names aligned.
  static constexpr Row rows[4] = {{"RAWIN   ", SW_RAWIN_OPEN, UE_RAWIN, false},
                                  {"RAWOUT  ", SW_RAWOUT_OPEN, UE_RAWOUT, false},
                                  {"KAVOUT  ", SW_KAVOUT_OPEN, UE_KAVOUT, true},
                                  {"ZEDEV   ", SW_ZEDEV_OPEN, UE_ZEDEV, true}};
  for (const Row& row : rows) {
    // A file whose switch is 0 is not open, so its unit is not looked up and no row appears.
    if (session_switches.switches[static_cast<std::size_t>(row.sw)] == 0) continue;
    int unit = file_units[row.entry];
    std::string form = "    ";
    if (row.has_form) form = is_formatted_unit(unit) ? " F  " : " U  ";
    if (add(row.generic) != 0 || put_int(-2, 1, 0, 2, "") != 0 || add(form) != 0 ||
        show(std::string(trimmed(unit_file_name(unit)))) != 0)
      return 1;
  }
  return 0;
}

// Shows each limit and also leaves it in $0..$4 in the same order, so a macro can use it: $0 is
// the number of variables, $4 the number of line macros. The five rows fill the integer result
// variables exactly; a sixth would not fit.
int status_limits() {
  if (put_text(1, "Program limits (implementation constants)") != 0) return 1;
  static constexpr const char* labels[5] = {"Number of variables    ", "Number of cases        ",
                                            "Number of dimensions   ", "Number of clusters     ",
                                            "Number of line macros  "};
  static constexpr int values[5] = {NVAR, MCAS, MXFAC, MXCLUS, NLMAC};
  for (int k = 0; k < 5; ++k) {
    if (put_int(2, 1, values[k], 1, labels[k]) != 0) return 1;
    int_result(k) = values[k];
  }
  return 0;
}

// Lists the session profile from its start, whatever the read position was, and leaves the unit
// positioned after the last record read. End of file (-1) and a record starting with // both end
// the listing normally; any other read status returns 1.
int status_profile() {
  arm_listing_paging(1);
  if (show("Contents of current profile:") != 0) return 1;
  int unit = file_units[UE_SESSION_PROFILE];
  if (rewind_unit(unit) != 0) return 1;
  for (;;) {
    std::string record;
    int status = read_record(unit, record);
    if (status == -1) return 0;
    if (status != 0) return 1;
    if (record.compare(0, 2, "//") == 0) return 0;
    // A record holds more than 80 characters where a folder's path was put in its place; one
    // longer than the output line goes on on the next lines, so that it is shown whole.
    std::string_view rest(record);
    // Trailing blanks are dropped, but a blank record keeps one character. An empty one stays
    // empty and still gives a blank line, because the loop below writes before it tests.
    rest = rest.substr(0, std::max<std::size_t>(trimmed_length(rest), 1));
    // The lower bound of 1 matters: a width of 0 would take nothing off the record and the loop
    // would not end, and a negative one would turn into a huge unsigned value.
    const auto width = static_cast<std::size_t>(std::max(output_line.line_width, 1));
    do {
      // The piece is cut by characters, so a multi-byte character is not split over two lines.
      // With width 80, a plain record of 200 characters goes out as 80, 80 and 40.
      const std::size_t piece = character_prefix_length(rest, width);
      if (put_text(2, rest.substr(0, piece)) != 0) return 1;
      rest.remove_prefix(piece);
    } while (!rest.empty());
  }
}

// The number in text; false when it is not one.
bool read_number(std::string_view text, double& value) {
  // The view need not end in a null character, which strtod requires, hence the copy.
  std::string s(text);
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  // The first test rejects text with no digits, the second rejects anything left after the number:
  // "07" gives 7, "7:" is refused. value is overwritten in both cases, so callers must look at the
  // return first.
  return end != s.c_str() && *end == '\0';
}

// Shows the stamp, keeps it in Z$ and splits it by fixed positions: the three date fields go to
// $0..$2, the time to $3..$5. A piece that does not read as a number leaves its result variable
// unchanged.
int status_date_time() {
  Text<20> stamp = date_time_text(1);
  if (show(stamp.trimmed()) != 0) return 1;
  set_result_string(stamp.view());
  std::string_view s = stamp.view();
  double v = 0.0;
  // Fields start at 0, 3 and 6, with one separator between them: a stamp beginning 05.03.2024
  // gives $0=5, $1=3 and $2=2024.
  if (read_number(s.substr(0, 2), v)) int_result(0) = static_cast<std::int32_t>(v);
  if (read_number(s.substr(3, 2), v)) int_result(1) = static_cast<std::int32_t>(v);
  if (read_number(s.substr(6, 4), v)) int_result(2) = static_cast<std::int32_t>(v);
  Text<8> time = time_of_day_text();
  std::string_view t = time.view();
  if (read_number(t.substr(0, 2), v)) int_result(3) = static_cast<std::int32_t>(v);
  if (read_number(t.substr(3, 2), v)) int_result(4) = static_cast<std::int32_t>(v);
  // $5 joins minutes and seconds as digits around a decimal point, not as a fraction of a minute:
  // 14:27:45 gives $3=14, $4=27 and $5=27.45.
  if (read_number(std::string(t.substr(3, 2)) + "." + std::string(t.substr(6, 2)), v))
    real_result(5) = static_cast<float>(v);
  return 0;
}

// Walks the whole table by slot number, so the numbers shown are the slots themselves and may have
// gaps where slots are free.
int status_macros() {
  if (line_macro_table.any_defined == 0) return show(">>> No defined abbreviations");
  if (show("Line macros (abbreviations):") != 0) return 1;
  char comment = special_characters.chars.at(3);
  for (int k = 1; k <= NLMAC; ++k) {
    const Text<4>& name = line_macro_table.names[static_cast<std::size_t>(k)];
    // A name beginning with the current comment character marks a slot that is not in use.
    if (name.at(1) == comment) continue;
    if (add(" ") != 0 || put_int(-2, 1, k, 0, "") != 0 ||
        show(". " + name.shown() + " : " +
             std::string(line_macro_table.definitions[static_cast<std::size_t>(k)].trimmed())) != 0)
      return 1;
  }
  return 0;
}

// Pairs each integer result with the real one five places on, so the row for k=2 reads $2 and then
// $7. It only reads the variables, and Z$ follows on its own line.
int status_results() {
  if (show("Result variables:") != 0) return 1;
  for (int k = 0; k <= 4; ++k) {
    if (put_int(-2, 2, k, 1, "$") != 0 || put_int(-2, 6, int_result(k), 1, " = ") != 0 ||
        put_int(-2, 2, k + 5, 1, " | $") != 0 || put_real(2, 8, real_result(k + 5), 1, " = ") != 0)
      return 1;
  }
  return show("Z$=" + std::string(string_variables.values[0].trimmed()));
}

// The switch is tested first, so the link file is touched only when links exist. The loop leaves
// with the status that ended it: -1 is the normal end of file, anything else is reported as a file
// error.
int status_links() {
  if (session_switches.switches[SW_DOC_LINKS] == 0) return show("No links defined.");
  if (show("Listing links ...") != 0) return 1;
  int unit = file_units[UE_LINK_FILE];
  int status = rewind_unit(unit);
  while (status == 0) {
    std::string record;
    status = read_record(unit, record);
    if (status == 0) {
      // Cuts the record to the line length at a character boundary, so no partial UTF-8 character
      // is written.
      record.resize(utf8_cut_length(record, LINE_LENGTH));
      if (put_trimmed_text(2, record) != 0) return 1;
    }
  }
  if (status == -1) return 0;
  write_file_error(status, "link scratch");
  return 1;
}

// With letters true the defined letter variables come first; the string variables are listed in
// both cases. Slot 1 is A, slot 26 is Z.
int status_variables(bool letters) {
  if (letters) {
    if (show("Defined letter (scalar) variables") != 0) return 1;
    for (int k = 1; k <= 26; ++k) {
      const LetterVariable& lv = letter_variables.letters[static_cast<std::size_t>(k)];
      if (lv.defined == 0) continue;
      std::string letter(1, static_cast<char>('A' + k - 1));
      int status = 0;
      // The kind value tells three sorts apart: above 1000 is a letter indexed on a variable, 0 a
      // plain scalar, and anything else an autoincrement letter. step and end change meaning with
      // it: current and maximum index for the first, increment and end value for the last.
      if (lv.kind > 1000.0f) {
        // The remainder is the variable number, so a kind of 1012 refers to variable 12.
        int v = truncate_to_int(lv.kind) % 1000;
        // The range test keeps the label lookup inside the table; a number outside 1..NDIR is
        // still shown, with a blank label.
        Text<8> label = v >= 1 && v <= NDIR ? work_area.labels[static_cast<std::size_t>(v)] : Text<8>();
        status = add(letter) != 0 || put_int(-2, 1, v, 1, " indexed on v#") != 0 ||
                 add(" (" + label.shown() + ") value=") != 0 || put_real(-2, 8, lv.value, 0, "") != 0 ||
                 put_int(-2, 8, truncate_to_int(lv.step), 1, ", index: current=") != 0 ||
                 put_int(2, 8, truncate_to_int(lv.end), 1, ", max.=") != 0;
      } else if (lv.kind == 0.0f) {
        status = add(letter) != 0 || put_real(2, 8, lv.value, 1, " = ") != 0;
      } else {
        status = add(letter) != 0 || put_real(-2, 8, lv.value, 1, " (autoincrement) value=") != 0 ||
                 put_real(-2, 8, lv.step, 1, " increment=") != 0 ||
                 put_real(2, 8, lv.end, 1, " end value=") != 0;
      }
      if (status != 0) return 1;
    }
  }
  if (show("String variables...") != 0) return 1;
  if (show("Z$ =" + std::string(string_variables.values[0].trimmed())) != 0) return 1;
  // Element 0 is Z$, printed above; elements 1 to 6 are A$ to F$.
  for (int k = 1; k <= 6; ++k) {
    std::string line(1, static_cast<char>('A' + k - 1));
    line += "$ =" + std::string(string_variables.values[static_cast<std::size_t>(k)].trimmed());
    if (show(line) != 0) return 1;
  }
  return 0;
}

// One line of the two-column part of the general display.
int two_columns(const std::string& left, const std::string& right) {
  // The left text waits in the pending line until show adds the right one and writes both, so
  // nothing else may be written in between.
  if (add(left) != 0) return 1;
  set_column(RIGHT_COLUMN);
  return show(right);
}

// Writes the display from top to bottom: WA totals, documents, selection and print file, switch
// words, number layout, and last the WA status. Every checked output step returns 1 on failure,
// leaving out the rest.
int general_display() {
  // Must run before the totals are read, since the summary entry at NDIR - 1 is what the next
  // lines show.
  refresh_wa_summary();
  const DirectoryEntry& totals = work_area.directory[NDIR - 1];
  std::string head = "WA:" + work_area.labels[NDIR - 1].shown() + " " + work_area.descriptors[NDIR - 1].str();
  if (show(trimmed(head)) != 0) return 1;
  if (put_int(-2, 1, totals.length, 1, "Number of variables in WA:") != 0) return 1;
  // In the summary entry, length holds the number of variables and median the common number of
  // cases; 0 means there is no common number, and the rectangular remark is left out.
  int common = truncate_to_int(totals.median);
  if (common != 0 && put_int(-2, 1, common, 1, " Rectangular WA, N=") != 0) return 1;
  if (emit_line(2) != 0) return 1;

  if (session_settings.document_status != 0 && add("Documents available") != 0) return 1;
  if ((case_selection.selection_in_force != 0 || case_selection.missval_active != 0) &&
      add("Selection  : " + session_settings.selection_text.str()) != 0)
    return 1;
  if (session_switches.print_file_open != 0) {
    std::string state = "OFF";
    // An open print file may still be inactive, which stays OFF. When active, output directed to
    // the print file's own unit means ALL; otherwise a blank query letter means printing on
    // request, and any other letter a query.
    if (session_switches.print_file_active() != 0) {
      state = session_switches.print_output_unit == file_units[UE_PRINT_FILE] ? "ALL"
              : session_settings.print_query_letter == ' '                    ? "Print on REQUEST"
                                                                              : "Print QUERY";
    }
    std::string printer = session_settings.printer_name.is_blank() ? std::string("(default printer)")
                                                                   : session_settings.printer_name.str();
    if (add("Print file " + std::string(trimmed(unit_file_name(file_units[UE_PRINT_FILE]))) +
            " open, status=" + state + "; current printer " + printer) != 0)
      return 1;
  }
  if (emit_line(2) != 0) return 1;

  auto chars = [](int w, int from, int to) { return std::string(word(w).columns(from, to)); };
  // Word 4 packs three settings, one per column: 1 for informational messages, 2 for computational
  // details, 3 for variable documentation. Word 6 is shared too: columns 1-2 hold the autorepeat
  // state, column 3 the option repeat.
  char message = word(4).at(1);
  if (two_columns("PAGE (screen paging) is    " + word(5).str(),
                  message == 'O' ? "Show informational messages" : "Do not show informationals") != 0)
    return 1;
  if (two_columns("ALLVARS is                 " + word(1).str(),
                  word(4).at(3) == 'F' ? "Variable documentation is only displayed"
                                       : "Print variable documentation") != 0)
    return 1;
  if (two_columns(
          std::string("AUTOrepeat is              ") + (chars(6, 1, 2) == "OF" ? "OFF" : "ON"),
          word(4).at(2) == 'O' ? "Show computational details" : "Do not show computational details") != 0)
    return 1;
  if (add(std::string("Options (same commands)    ") + (word(6).at(3) == 'F' ? "REPE" : "NORE")) != 0)
    return 1;
  // Same layout as two_columns, done by hand because the right half is a number; put_real with 2
  // ends the line.
  set_column(RIGHT_COLUMN);
  if (put_real(2, 8, session_settings.fuzz, 1, "Fuzz=") != 0) return 1;
  if (add("Command line ECHO is       " + chars(2, 1, 3)) != 0) return 1;
  set_column(RIGHT_COLUMN);
  if (put_real(2, 8, session_settings.replacement_value, 1, "Repval=") != 0) return 1;
  if (show("Macro in ERROR termination " + std::string(word(3).trimmed())) != 0) return 1;
  if (emit_line(2) != 0) return 1;
  if (put_int(-2, 1, session_settings.number_width, 1, "Numerical output field width=") != 0 ||
      put_int(2, 1, session_settings.number_decimals, 1, "  Number of decimals ") != 0)
    return 1;
  show_wa_status();
  return 0;
}

}  // namespace

// Tries the items in a fixed order and the first match wins. handled goes back to 0 only when
// nothing matched, so the caller must test it before taking the 0 return as success.
int status_only_item(int& handled) {
  handled = 1;
  if (keyword("FIL")) return status_files();
  if (keyword("LIM")) return status_limits();
  if (keyword("USE") || keyword("PROF")) return status_profile();
  if (keyword("DAT") || keyword("TIM")) return status_date_time();
  if (keyword("MACR")) return status_macros();
  if (keyword("ZVA") || keyword("RES")) return status_results();
  if (keyword("LINK")) return status_links();
  // When both VARI and STR are given, only the strings are listed.
  if (keyword("VARI") || keyword("STR")) return status_variables(keyword("VARI") && !keyword("STR"));
  if (option_table.keywords[1].is_blank()) return general_display();
  handled = 0;
  return 0;
}

int show_archive_status() {
  if (session_settings.screen[SCR_ARCHIVE_MODE] != 2) return show("WA archives are inactive");
  if (show("WA archives are active") != 0 || show("Directories in:") != 0) return 1;
  std::string value;
  std::string record;
  // The first call searches with 0, the later ones with 1 to go on after the entry just found; a
  // non-zero return ends the list.
  for (int continue_search = 0; find_profile_entry(continue_search, "DIR=", value, record) == 0;
       continue_search = 1) {
    // Padding makes the fixed columns below exist even in a short record: name in 4-11, type
    // letter at 12, path from 13. DIR=MYDATA  L/data/lib is shown as MYDATA  (Library)/data/lib.
    record.resize(LINE_LENGTH, ' ');
    std::string line = record.substr(4, 8) + (record[12] == 'L' ? "(Library)" : "(User)   ") +
                       std::string(trimmed(std::string_view(record).substr(13)));
    if (show(line) != 0) return 1;
  }
  if (show("User files will be saved to the first User-directory in the list, ") != 0 ||
      show("unless you specifya directory name with the WA name.") != 0 ||
      show("To save to a library-directory you must be administrator.") != 0)
    return 1;
  return 0;
}

// Answers one SYSTEM option and leaves the value in $0 or Z$ for macros. Help is handled before
// any option and changes no result variable here; a missing or unknown option ends at the message
// below.
int status_system(int help_flag) {
  if (help_flag != 0) {
    if (show_command_help() != 0) return 1;
    static constexpr const char* lines[5] = {"STAT SYSTEM <opt>", "<opt>", " TTICKS       Timer ticks [$0]",
                                             " FREE [drv]   Free disk space [$0]",
                                             " DIRECTORY    Show curr. directory [Z$]"};
    for (const char* line : lines) {
      if (put_text(20, line) != 0) return 1;
    }
    return 0;
  }
  if (keyword("TT") || keyword("TI")) {
    std::int64_t ticks = platform::clock_hundredths();
    int_result(0) = static_cast<std::int32_t>(ticks);
    return put_int(2, 8, ticks, 1, "Ticks=");
  }
  if (keyword("DIR")) {
    std::string dir = platform::current_directory();
    // Removes a trailing slash, so /home/data/ becomes /home/data, while the length test keeps the
    // root directory as a single slash.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    set_result_string(dir);
    return show(dir.empty() ? std::string(" ") : dir);
  }
  if (keyword("FR")) {
    char drive = option_table.keywords[3].at(1);
    int kilobytes = free_disk_space();
    // Stored before the error codes are tested, so after a failure $0 holds -1 or -2 and a macro
    // can tell the two apart.
    int_result(0) = kilobytes;
    if (kilobytes == -1) {
      write_message(799, "No such drive.");
      return 1;
    }
    if (kilobytes == -2) {
      write_message(1, "Function not implemented yet.");
      return 1;
    }
    if (add(" ") != 0 || put_int(-2, 8, kilobytes, 0, "") != 0) return 1;
    return show(std::string("K Bytes free on drive ") + drive);
  }
  write_message(1, "No such SYSTEM option.");
  return 1;
}

}  // namespace kav
