// The directory entry editor DED and its one-shot forms PROTECT, UNPROTECT and FILE.
#include "datafiles/directory_editor.h"

#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/line_correction.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {

namespace {

// An entry is a list of fixed-column records numbered from 1: the head with "$" and the name, then
// the data records, then a closing record with "O". edit_directory_entry picks one route by
// keyword: switch the protection mark, rebuild the entry from DEDINPT, or start command_loop,
// which hands the typed commands to an Editor. The Editor works directly on the caller's entry, so
// changes are in memory at once and only changed tells the caller whether they count. Head and
// closing record must keep their places, and the checks in Editor and read_entry_file guard that.
constexpr std::string_view DED_HELP[] = {" Directory_Entry_editor (Advanced use only!)",
                                         "",
                                         " DED \"name\" [NOASK] [SILENT] [FILE {WA | WAM}] [FORCE]",
                                         "            [PROTECT | UNPROTECT]",
                                         "",
                                         "  NOASK     Do not ask for confirmation with new items",
                                         "  FORCE     Override protection",
                                         "  SILENT    Silent operation mode (for macros)",
                                         "",
                                         " Command line operations (DED not entered)",
                                         "",
                                         "  FILE      Read entry from file DEDINPT (delete it when done)",
                                         "            Options: set entry to type WA or WAM",
                                         "  PROTECT   protect item",
                                         "  UNPROTECT) unprotect item",
                                         ""};

constexpr std::string_view DED_COMMAND_HELP[] = {" DED Commands: ",
                                                 " W[write]   Write directory entry and quit DED",
                                                 " Q[uit]     Quit DED; do not apply changes.",
                                                 " L[IST]     List all lines for this entry.",
                                                 " C<des>     Replace the current descriptor by <des>.",
                                                 "",
                                                 " T<typ>     Set the current WA type",
                                                 " P          Protect/unprotect toggle.",
                                                 " All editing commands below change the current line. Type",
                                                 " a line number to set the current line. You cannot change",
                                                 " the first ($ record) and last record (O record).",
                                                 "   <num>     Set current line to line <num>",
                                                 "   I<text>   Insert <text> as new record after current.",
                                                 "   R<text>   Replace current line by <text>",
                                                 "   D[elete]  Delete current line",
                                                 "   E[DIT]    Edit current line using CLED",
                                                 ""};

// Serves both for opening the file and as the name handed back to the caller for deletion.
constexpr std::string_view INPUT_FILE = "DEDINPT";
constexpr std::string_view KEEP_ENDS = "You cannot change the first ($ record) and last record (O record).";

// The result is exactly width bytes long whatever utf8_cut_length returns: where the cut falls
// short of width, blanks fill the gap, so the columns behind the field do not shift.
std::string fixed_text(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, utf8_cut_length(text, width)));
  s.resize(width, ' ');
  return s;
}

std::string& record(DirectoryEntryBuffer& e, int i) {
  return e.records[static_cast<std::size_t>(i)];
}

// Columns from..to of record i become text (cut or blank-padded to fit).
void set_columns(DirectoryEntryBuffer& e, int i, int from, int to, std::string_view text) {
  std::string& r = record(e, i);
  // As many bytes go in as come out, so later columns stay put. For the descriptor, columns 14 to
  // 61, this replaces 48 bytes from index 13. The record must reach column from - 1 at least, or
  // std::string::replace throws.
  r.replace(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1),
            fixed_text(text, static_cast<std::size_t>(to - from + 1)));
}

// "O", the date and time, the user and tail (columns 30 on).
std::string closing_record(std::string_view user, std::string_view tail) {
  std::string who(trimmed(user));
  if (who.empty()) who = "?";
  // 1 + 16 + 12 gives 29 columns, which is why tail starts at column 30.
  return "O" + fixed_text(date_time_text(3).view(), 16) + fixed_text(who, 12) + std::string(tail);
}

// Yields exactly 9 characters, for example "$AB" and six blanks for "ab". New heads are built from
// it and Editor::acceptable compares against it, so both must keep the same form.
std::string head_name(std::string_view wa_name) {
  return "$" + fixed_text(upper_copy(trimmed(wa_name)), 8);
}

// The editor's session over one entry.
struct Editor {
  DirectoryEntryBuffer& e;
  std::string wa;  // "$" and the WA name, as record 1 must begin
  bool exists;
  // Highest record count, head and closing record included: with 39, an insert into 38 records
  // still passes and the next one is refused.
  int limit;
  // 2 for an existing entry, whose head cannot be selected by number; 1 for a new one, where the
  // head can be replaced as long as it keeps "$" and the name.
  int first;         // first editable record
  // When set, it lies between first and count() - 1, so the closing record is never current. The
  // editing methods rely on this when they touch position or position + 1.
  int position = 0;  // current record, 0 none
  bool modified = false;

  int count() const { return e.count(); }

  // Whether text may stand as record at: record 1 keeps "$" and the name; no record but the last
  // is a closing record, which would end the entry early.
  bool acceptable(int at, std::string_view text) const {
    // The text is padded before the test, so the comparison covers the blanks behind a short name
    // too. It is exact: a head with the name in lower case is refused, and a record starting with
    // a small "o" passes.
    std::string r = padded_record(text);
    if (at == 1) return r.compare(0, 9, wa) == 0;
    return r[0] != 'O';
  }

  bool need_position() const {
    if (position != 0) return true;
    write_message(218, "Position first, type a line number.");
    return false;
  }

  // The old position stays when the answer cannot be evaluated or is out of range. The upper bound
  // count() - 1 leaves out the closing record: an existing entry of 5 records accepts 2 to 4.
  void set_position(std::string_view answer) {
    float value = 0.0f;
    if (evaluate_value_list(answer, value, 0, 0, 0) != 0) return;
    int at = 0;
    if (check_int_range(at, value, first, count() - 1, "<pos>") != 0) return;
    position = at;
    put_trimmed_text(2, record(e, at));
  }

  void insert(std::string_view text) {
    if (!need_position()) return;
    if (count() + 1 > limit) {
      write_message(5, "Can't: too many records.");
      return;
    }
    if (!acceptable(position + 1, text)) {
      write_message(5, KEEP_ENDS);
      return;
    }
    // With position 2 of 4 records the new one becomes record 3 and the old 3 and 4 move to 4 and
    // 5. As position is at most count() - 1, the closing record stays last.
    e.records.insert(e.records.begin() + position + 1, padded_record(text));
    ++position;
    modified = true;
  }

  void replace(std::string_view text) {
    if (!need_position()) return;
    if (!acceptable(position, text)) {
      write_message(5, KEEP_ENDS);
      return;
    }
    record(e, position) = padded_record(text);
    modified = true;
  }

  // After the erase, position names the record that followed. The head is refused here even for a
  // new entry, where set_position can reach it.
  void remove() {
    if (!need_position()) return;
    if (position == 1) {
      write_message(5, KEEP_ENDS);
      return;
    }
    e.records.erase(e.records.begin() + position);
    // If the last data record went, position would now name the closing record, so it steps back
    // by one. In an existing entry of 3 records, deleting record 2 leaves 2 records: position
    // becomes 1, which is below first, and so 0.
    if (position > count() - 1) position = count() - 1;
    if (position < first) position = 0;
    modified = true;
  }

  void edit() {
    if (!need_position()) return;
    // The correction works on a copy, because its result must still pass the checks in replace
    // before it may enter the entry. A nonzero return drops the copy and leaves the record as it
    // was.
    std::string line = record(e, position);
    std::string answer;
    if (line_correction_edit(line, answer, DIRECTORY_RECORD_LENGTH, LINE_LENGTH) != 0) return;
    replace(line);
  }

  // Shows the head and the closing record as well, with the numbers that set_position accepts for
  // the records between them. A nonzero return from an output call ends the list and leads back to
  // the prompt.
  void list() const {
    for (int i = 1; i <= count(); ++i) {
      if (put_int(0, 1, i, 0, "") != 0) return;
      if (put_text(0, " :") != 0) return;
      if (put_trimmed_text(2, e.records[static_cast<std::size_t>(i)]) != 0) return;
    }
  }
};

// The interactive loop. changed := modified on W.
void command_loop(Editor& ed, int& changed) {
  for (;;) {
    std::string answer;
    if (prompt_input("*DED command?:", answer, LINE_LENGTH) != 0) {
      // The test for a blank signal matters: an empty string would match any answer, and at the
      // end of the input the loop would then go on forever.
      std::string cancel(trimmed(get_cancel_signal()));
      // The cancel signal asks again; the end of the input leaves the editor as Q does.
      if (!cancel.empty() && answer.compare(0, cancel.size(), cancel) == 0) continue;
      return;
    }
    char c = answer.empty() ? ' ' : upper_char(answer[0]);
    // Only the first letter selects the command and the rest is its text, unchanged. "LIST"
    // therefore works like "L", but "INSERT X" inserts "NSERT X".
    std::string text = answer.size() > 1 ? answer.substr(1) : std::string();
    if (!answer.empty() && starts_number(answer[0])) {
      ed.set_position(answer);
      continue;
    }
    switch (c) {
      case 'W':
        // W without any edit leaves changed at 0, so an existing entry is not written back.
        changed = ed.modified ? 1 : 0;
        show_wa_status();
        return;
      case 'Q':
        // Edits made so far remain in the entry in memory; changed stays 0, and that alone keeps
        // them out of the directory.
        return;
      case '?':
      case 'H':
        write_help_lines(DED_COMMAND_HELP);
        break;
      case 'I':
        ed.insert(text);
        break;
      case 'L':
        ed.list();
        break;
      case 'C':
        // C, T and P act on the head whatever the current position is, so they need no line number
        // first. They write only behind column 9 and cannot damage the name.
        set_columns(ed.e, 1, 14, 61, text);
        ed.modified = true;
        break;
      case 'T':
        set_columns(ed.e, 1, 10, 12, text);
        ed.modified = true;
        break;
      case 'P': {
        // Index 12 is column 13, the protection mark between the type and the descriptor.
        char& mark = record(ed.e, 1)[12];
        mark = mark == '#' ? ' ' : '#';
        put_text(2, mark == '#' ? "Protected." : "Unprotected.");
        ed.modified = true;
        break;
      }
      case 'R':
        ed.replace(text);
        break;
      case 'D':
        ed.remove();
        break;
      case 'E':
        ed.edit();
        break;
      default:
        write_message(5, "No such command. Type ? for help.");
        break;
    }
  }
}

// DED FILE: the entry becomes the lines of DEDINPT.
void read_entry_file(DirectoryEntryBuffer& e, bool exists, int limit, int& changed, std::string_view wa_name,
                     std::string_view user, std::string& input_file) {
  if (!file_exists(std::string(INPUT_FILE))) {
    put_text(2, "File DEDINPT does not exist.");
    return;
  }
  const int unit = file_units[UE_TEXT_SCRATCH];
  // Every failure after this point leaves through here. The lines are gathered in built, so e,
  // changed and input_file are still untouched and the old entry survives.
  auto not_done = [&](int status) {
    write_file_error(status, INPUT_FILE);
    write_message(217, "DED FILE not done.");
    close_unit(unit);
  };
  int iostat = 0;
  // A failed open with iostat 0 is reported as -1, so that the message does not get a status of 0.
  if (open_file_checked(unit, INPUT_FILE, 2, 1, iostat) != 0) return not_done(iostat != 0 ? iostat : -1);
  std::string line;
  // The first line of DEDINPT is the descriptor, not a record, so an empty file is refused.
  int status = read_record(unit, line);
  if (status != 0) return not_done(status);
  // WAM is asked for before WA and wins if both apply. Without either keyword an existing entry
  // keeps its type and a new one gets blanks.
  std::string type = keyword_given("WAM", 3) == 1  ? "WAM"
                     : keyword_given("WA", 2) == 1 ? "WA "
                     : exists                      ? std::string(record_columns(record(e, 1), 10, 12))
                                                   : "   ";
  char mark = exists ? record(e, 1)[12] : ' ';
  DirectoryEntryBuffer built;
  // 9 + 3 + 1 + 48 columns make up the head, up to column 61. The protection mark is carried over,
  // so a forced replacement of a protected entry stays protected.
  built.append(head_name(wa_name) + fixed_text(type, 3) + mark + fixed_text(line, 48));
  for (;;) {
    status = read_record(unit, line);
    if (status == -1) break;
    if (status != 0) return not_done(status);
    // One place is kept for the closing record: with limit 39 the lines stop at 38 records. The
    // test comes after the read, so a file that fits exactly brings no message.
    if (built.count() + 1 >= limit) {
      write_message(216, "Exceeding records in DEDINPT ignored.");
      break;
    }
    line.resize(utf8_cut_length(line, DIRECTORY_RECORD_LENGTH));
    // A closing record inside would end the entry there and break the directory behind it.
    if (!line.empty() && line[0] == 'O') return not_done(0);
    built.append(line);
  }
  built.append(closing_record(user, "via DEDINPT"));
  close_unit(unit);
  // Only now, with the file read and the closing record in place, does the old entry give way.
  e = built;
  changed = 1;
  input_file = std::string(INPUT_FILE);
}

}  // namespace

std::span<const std::string_view> ded_help_lines() {
  return DED_HELP;
}

int show_ded_help() {
  return write_help_lines(DED_HELP);
}

// The order of the checks matters. PROTECT and UNPROTECT come before the test of the protection
// mark, so a protected entry can be unprotected without FORCE. That test in turn comes before FILE
// and the command loop, so it covers both.
int edit_directory_entry(bool exists, DirectoryEntryBuffer& entry, int limit, int& changed,
                         std::string_view wa_name, std::string_view user, std::string& input_file) {
  changed = 0;
  std::string wa(trimmed(upper_copy(trimmed(wa_name))));
  bool unprotect = keyword_given("UNP", 3) == 1;
  bool protect = keyword_given("PRO", 3) == 1;
  if (unprotect || protect) {
    if (!exists) {
      write_message(219, "Cannot PROTECT/UNPROTECT new entries.");
      return 0;
    }
    // UNPROTECT wins when both keywords are given.
    record(entry, 1)[12] = unprotect ? ' ' : '#';
    put_text(2, unprotect ? "Entry unprotected." : "Entry protected.");
    changed = 1;
    return 0;
  }
  if (!exists && keyword_given("NOA", 3) == 0) {
    int answer = 0;
    confirm_dialog(answer, "Entry " + wa + " does not exist. Ok to create", 1,
                   "This entry does not exist in the directory.",
                   " Y(es)   creates a new entry. Add items with DED.",
                   " N(o)    (default) do not enter DED. No entry is created.");
    if (answer != CONFIRM_YES) {
      put_text(7, ">>> DED not entered.");
      return 0;
    }
  }
  if (exists && record(entry, 1)[12] == '#' && keyword_given("FOR", 3) == 0) {
    write_message(0, "Directory entry is protected.");
    return 0;
  }
  if (keyword_given("FIL", 3) == 1) {
    read_entry_file(entry, exists, limit, changed, wa, user, input_file);
    return 0;
  }
  // SILENT drops only the introductory lines; the question about a new entry has its own keyword,
  // NOASK.
  bool silent = keyword_given("SIL", 3) == 1;
  if (!silent) {
    put_text(17, "Edit directory entry for " + wa + " Careful! Beware!");
    put_text(2, ">>> This is for advanced users only.Q now, if unsure what DED does.");
  }
  Editor ed{entry, head_name(wa), exists, limit, exists ? 2 : 1};
  if (!exists) {
    if (!silent) put_text(2, "Creating new entry...");
    entry.clear();
    entry.append(head_name(wa));
    entry.append("F    insert_a_filename or delete_record");
    // Head, one "F" record and the closing record are the smallest frame to edit. The placeholder
    // starts in column 6, where DIR looks for the file name.
    entry.append(closing_record(user, ""));
    // A new entry counts as changed from the start, so W alone writes it.
    ed.modified = true;
  }
  command_loop(ed, changed);
  return 0;
}

}  // namespace kav
