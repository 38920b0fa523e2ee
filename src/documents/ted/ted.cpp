// TED, the line text editor: the TED command with its sources (files, the current macro, the
// print-file notebook, labels, descriptors and casids), the outside editor road, and run_ted, which
// takes every line while the interpreter's input mode is 3: numbered lines, "," corrections, input
// mode and the two-letter commands.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "documents/documents_commands.h"
#include "documents/ted/ted_buffer.h"
#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/pending_command.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/document_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

namespace {

// A reference into the session state, so the loaders below follow whatever width the chosen source
// has. cmd_ted sets that width before it calls any of them.
int& line_length() {
  return ted_state.line_length;
}

// Appends text as the next loaded line: false after message 112 when the buffer is full.
bool append_loaded(std::string_view text, std::string_view full_message) {
  TedBuffer& b = ted_buffer;
  if (b.line_count >= TED_MAX_LINES) {
    write_message(112, full_message);
    return false;
  }
  // Slots count from 1: the count goes up first and then names the slot to fill, so the first line
  // lands in slot 1. The full check comes before this, so a refused line leaves the count
  // unchanged.
  ++b.line_count;
  // The text is cut to L first and only then fitted to the slot's fixed width. With L at 80, a
  // text of 95 bytes keeps its first 80.
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(line_length()));
  b.text_slots[b.line_count] = ted_fit(std::string(text.substr(0, n)), TED_SLOT_WIDTH);
  return true;
}

// Second message after the one that gives the reason. It always returns 1, so a caller can leave
// with it in a single return statement.
int not_entered() {
  write_message(113, "TED not entered.");
  return 1;
}

// ------------------------------------------------------------------ file sources

bool read_lines(const std::string& name, bool formatted, std::vector<std::string>& lines, int& iostat) {
  lines.clear();
  iostat = 0;
  // The general input unit is shared, so it is closed again both after the end of the file and
  // after a read error.
  int unit = file_units[UE_GENERAL_INPUT];
  if (open_file_checked(unit, name, 5, formatted ? 1 : 2, iostat) != 0) return false;
  std::string record;
  while (true) {
    int s = read_record(unit, record);
    // A status of -1 is the normal end of the file. Any other nonzero status is a failure that
    // goes back through iostat; the lines read before it stay in the vector.
    if (s == -1) break;
    if (s != 0) {
      iostat = s;
      close_unit(unit);
      return false;
    }
    lines.push_back(record);
  }
  close_unit(unit);
  return true;
}

// The records of an open unit from its start, cut to width; the unit is rewound after. 0, or 1
// after the message.
int read_unit_lines(int unit, int width, std::vector<std::string>& lines) {
  lines.clear();
  // The unit belongs to the session and is already open, so it is rewound rather than opened and
  // closed. Without this, reading would begin wherever the last user of the unit stopped.
  rewind_unit(unit);
  std::string record;
  for (;;) {
    int s = read_record(unit, record);
    if (s == -1) break;
    if (s != 0) {
      rewind_unit(unit);
      write_message(37, "error in accessing input file");
      ted_window(io_status_text(s));
      return 1;
    }
    lines.push_back(
        ted_rtrim(record.substr(0, std::min<std::size_t>(record.size(), static_cast<std::size_t>(width)))));
  }
  rewind_unit(unit);
  return 0;
}

// Loads the lines of a file source; the longer-than-L refusal keeps W from cutting text.
int load_lines(const std::vector<std::string>& lines) {
  // Both refusals, too many lines and a line that is too long, are decided before the first
  // append, so a refused source puts nothing into the buffer.
  if (lines.size() > static_cast<std::size_t>(TED_MAX_LINES)) {
    write_message(112, "Text buffer to small, use system TEXT editor");
    return not_entered();
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Trailing blanks do not count: with L at 80, a line of 78 characters followed by 10 blanks is
    // accepted. Lines from read_unit_lines are already cut to the width and cannot fail here.
    if (ted_rtrim(lines[i]).size() > static_cast<std::size_t>(line_length())) {
      ted_window("Line " + std::to_string(i + 1) + " is longer than " + std::to_string(line_length()) +
                 " bytes.");
      return not_entered();
    }
  }
  // The message is empty and the result ignored because the size was checked above and cmd_ted has
  // set the line count to 0, so the buffer cannot fill up here.
  for (const std::string& l : lines) append_loaded(l, "");
  return 0;
}

// ------------------------------------------------------------------ WA sources

bool wa_has_data() {
  for (int v = 1; v <= NVAR; ++v)
    if (var_has_type(v, 0)) return true;
  return false;
}

// Cases of the WA: the longest variable.
int case_count() {
  // Variables may differ in length: lengths of 20, 50 and 30 give 50 cases. The cap at MCAS keeps
  // the result usable as the last casid index.
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length)) n = std::max(n, length);
  }
  return std::min(n, MCAS);
}

// Kind 7 gives the casid, 8 the descriptor and 9 the label of item k. The remaining kind, 6, gives
// label and descriptor on one line.
std::string wa_text(int kind, int k) {
  if (kind == 7) return work_area.casids[k].str();
  if (kind == 8) return work_area.descriptors[k].str();
  if (kind == 9) return work_area.labels[k].str();
  // The label padded to its 8 columns, as far as the line's bytes hold the padding beside the
  // descriptor (the 8 bytes of the field always fit).
  const std::string label(trimmed(work_area.labels[k].view()));
  const std::string descriptor(trimmed(work_area.descriptors[k].view()));
  // Bytes left for the label field after the separating blank and the descriptor. A label of 5
  // characters in 7 bytes needs 7 + 8 - 5 = 10 bytes to fill 8 columns. Beside a 40-byte
  // descriptor there is room for 16, so it gets 10; beside a 48-byte one the room is 8, so the
  // field stays at 8 bytes.
  const std::size_t room = static_cast<std::size_t>(std::max(line_length(), 57)) - 1 - descriptor.size();
  const std::size_t width =
      std::max<std::size_t>(8, std::min(room, label.size() + 8 - character_count(label)));
  return fixed(fixed_columns(label, 8), width) + " " + descriptor;
}

// Fills the buffer from the WA for kinds 6 to 9, from the whole range or the part given by Seq=.
// The buffer's line numbers are the casid or variable numbers, not running numbers.
int load_wa_source(int kind) {
  int last_number = kind == 7 ? MCAS : NVAR;
  int first = 1;
  int last = last_number;
  std::array<float, 3> values{};
  int count = 0;
  if (named_value_given(letter_slot('S')) != 0) {
    if (get_value_list(letter_slot('S'), 2, "Seq=(begin,end)", values, 2, count) != 0) return 1;
    // The values are used from index 1: begin must lie in 1 to last_number, and end is then
    // checked against the begin just accepted, so the range holds at least one number.
    if (check_int_range(first, values[1], 1, last_number, "begin") != 0) return 1;
    if (check_int_range(last, values[2], first, last_number, "end") != 0) return 1;
  }
  TedBuffer& b = ted_buffer;
  for (int k = first; k <= last; ++k) {
    if (kind == 7 ? k > case_count() : !var_has_type(k, 0)) continue;
    if (!append_loaded(wa_text(kind, k), "Buffer to small, use SEQ=() to edit partially"))
      return not_entered();
    b.line_slots[b.line_count] = b.line_count;
    b.line_numbers[b.line_count] = k;
  }
  // cmd_ted has set this flag to 1. It is cleared because renumbering would break the link between
  // a line number and its variable or case.
  ted_state.renumber_on_entry = 0;
  return 0;
}

// ------------------------------------------------------------------ help

void command_help() {
  static constexpr std::array<std::string_view, 14> TEXT{
      " TED : text editor",
      " (enter TED and use HELP, if you need assistance)",
      " TED ",
      "    | MACRO         Edit current macro",
      "    | PRINT         Print image (request mode)",
      "    | LABELS        Labels and descriptors",
      "    | LABELS ONLY   Labels only. ",
      "    | DESCRIPTOR    Descriptors only",
      "    | CASID         Case identifiers",
      "    | PFILE or TEXT Write to print file (notebook function)",
      "    | \"file\" <opt>  edit any file",
      "    | PROFILE       User profile (use with care!)",
      "",
      "  <opt>  [NEW] [L=length] [UNFORMATTED]",
  };
  if (session_settings.system_editor_in_use == 0) {
    for (std::string_view l : TEXT) ted_window(l);
    return;
  }
  std::string value;
  std::string record;
  // The profile's SED= value is shown as the editor that is called; when the entry is not found or
  // is blank, a general sentence takes its place.
  std::string calls = find_profile_entry(0, "SED=", value, record) == 0 && !ted_rtrim(value).empty()
                          ? ted_rtrim(value)
                          : std::string("System text editor. Check the appropriate documentation.");
  static constexpr std::array<std::string_view, 14> SYSTEM_TEXT{
      "",
      " TED ",
      "    | MACRO                Current macro",
      "    | PRINT                Print image (request mode)",
      "    | LABEL <opt>          Labels and descriptors",
      "    | LABEL ONLY <opt>     Labels only. ",
      "    | DESCRIPTOR <opt>     Descriptors",
      "    | CASID <opt>          Case identifiers",
      "    | PFILE or TEXT        Write to print file (notebook)",
      "    | \"file\" <opt1>        Edit any file",
      "    | PROFILE              User profile(use with care!)",
      "",
      "  <opt>   [SEQUENCE=(first,last)]",
      "  <opt1>  [NEW] [L=length] [UNFORMATTED]",
  };
  ted_window(" TED: KAV text editor");
  ted_window(" Calls: " + calls);
  for (std::string_view l : SYSTEM_TEXT) ted_window(l);
}

// ------------------------------------------------------------------ outside editor

int run_outside_editor(int kind, const std::string& file, bool unformatted,
                       const std::vector<std::string>& source = {}) {
  // The lines that come back are matched to variables or cases by position, starting at 1, so a
  // partial range could not be put back in its place.
  if (named_value_given(letter_slot('S')) != 0 && kind >= 6) {
    write_message(5, "Seq= option meaningless with system editor.");
    return 1;
  }
  const std::string& dir = platform::scratch_directory();
  if (dir.empty()) {
    write_file_error(IOSTAT_FAILED, "writing edit scratch file");
    return 1;
  }
  std::string edit_file = dir + "ted_edit.txt";
  std::vector<std::string> lines;
  if (kind >= 6) {
    static constexpr std::array<std::string_view, 4> FIRST{
        "Each line is a label and descriptor. ", "Each line is a case id.",
        "Each line is a differtent variable descriptor. ", "Each line is a label for a different variable. "};
    lines.push_back("!! " + std::string(FIRST[kind == 6 ? 0 : kind - 6]));
    lines.push_back("!! Beware! Do not change the sequence.");
    lines.push_back("!!  All lines starting with \"!! \" will be removed automatically.");
    // Counts how many lines to offer. For casids that is the case count; for the variable kinds it
    // is the unbroken run of variables with data from 1 on.
    int n = kind == 7 ? case_count() : 0;
    if (kind != 7) {
      while (n < NVAR && var_has_type(n + 1, 0)) ++n;
      // A variable with data beyond the run means a gap, and line k would no longer stand for
      // variable k. With variables 1, 2 and 4, n stops at 2 and finding 4 leads to message 47.
      for (int v = n + 1; v <= NVAR; ++v)
        if (var_has_type(v, 0)) {
          write_message(47, "WA is not contiguous. Use PACK first.");
          return not_entered();
        }
    }
    for (int k = 1; k <= n; ++k) lines.push_back(ted_rtrim(wa_text(kind, k)));
  } else if (kind == 1 && ted_state.source_name == "MACRO") {
    lines.push_back("!! Editing KAV macro");
    lines.push_back("!!  All lines starting with \"!! \" will be removed automatically.");
    // Rewound before and after reading, so the copy starts at the first macro line and the next
    // reader does too.
    rewind_macro_file();
    Text<80> l;
    while (read_macro_line(l) == 0) lines.push_back(ted_rtrim(l.view()));
    rewind_macro_file();
  } else if (kind == 1 || kind == 2 || kind == 5) {
    // The profile and the print image arrive in source, already read by load_unit_source. For the
    // print-file notebook source is empty, and the editor opens with just these two remark lines.
    lines.push_back("!! " + ted_state.title);
    lines.push_back("!!  All lines starting with \"!! \" will be removed automatically.");
    for (const std::string& l : source) lines.push_back(ted_rtrim(l));
  } else {
    int iostat = 0;
    // A file that does not exist yet is no error here: the edit file then starts out empty, and
    // the named file is first written after the editor returns.
    if (file_exists(file) && !read_lines(file, !unformatted, lines, iostat)) {
      write_file_error(iostat, file);
      return 1;
    }
  }
  for (std::string& l : lines)
    if (l.empty()) l = " ";
  std::string content;
  for (const std::string& l : lines) content += l + "\n";
  if (platform::replace_file_contents(edit_file, content) != 0) {
    write_file_error(IOSTAT_FAILED, "writing edit scratch file");
    return 1;
  }
  // The edit file is read back as soon as this call returns, so the call has to last until the
  // user has finished editing.
  bool started = start_text_editor(edit_file);
  show_wa_status();
  reset_command_options();
  std::vector<std::string> back;
  int iostat = 0;
  bool read = started && read_lines(edit_file, true, back, iostat);
  // The edit file is removed whether or not it could be read, but only after its lines are in
  // memory.
  remove_file(edit_file);
  if (!read) {
    write_file_error(iostat, edit_file);
    return 1;
  }
  std::vector<std::string> kept;
  for (std::string& l : back)
    if (l.rfind("!! ", 0) != 0) kept.push_back(ted_rtrim(l));
  if (kind == 7) {
    if (kept.size() > static_cast<std::size_t>(MCAS))
      ted_window(">>> More than MCAS casids. Excess ignored.");
    // Line k becomes casid k, so a line deleted in the editor shifts all later ones up by one.
    // When fewer lines come back, the casids past the last one keep their old values.
    for (std::size_t k = 1; k <= kept.size() && k <= static_cast<std::size_t>(MCAS); ++k)
      writable_work_area().casids[k] = Text<4>(justify_text(3, kept[k - 1], 4));
    return 0;
  }
  if (kind >= 6) {
    if (kept.size() > static_cast<std::size_t>(NVAR)) ted_window(">>> More than NVAR lines. Excess ignored.");
    // Lines are stored by position as above, and a line whose variable has no data is passed over.
    for (std::size_t k = 1; k <= kept.size() && k <= static_cast<std::size_t>(NVAR); ++k)
      if (var_has_type(static_cast<int>(k), 0))
        ted_store_label_line(kind, static_cast<int>(k), kept[k - 1], true);
    return 0;
  }
  if (kind == 1 && ted_state.source_name == "PROFILE") {
    int unit = file_units[UE_SESSION_PROFILE];
    // The profile is rewritten in place from its first record, and end_file then ends it after the
    // last new line.
    rewind_unit(unit);
    for (const std::string& l : kept)
      if (int s = write_record(unit, ted_fit(l, 80), false); s != 0) {
        write_file_error(s, "Writing output file.");
        return 1;
      }
    end_file(unit);
    return 0;
  }
  // The edited print image goes to the print file, as the notebook text does; the image scratch
  // unit is not changed. There is no rewind, so the lines follow from the unit's current position.
  if (kind == 2 || kind == 5) {
    int unit = file_units[UE_PRINT_FILE];
    for (const std::string& l : kept)
      if (int s = write_record(unit, l.empty() ? std::string(" ") : l); s != 0) {
        write_file_error(s, "Writing output file.");
        return 1;
      }
    return 0;
  }
  if (kind == 1) {
    std::vector<Text<80>> m;
    for (const std::string& l : kept) m.emplace_back(l);
    // When everything was deleted, the macro is defined with one blank line, so define_macro never
    // gets an empty list.
    if (m.empty()) m.emplace_back(" ");
    return define_macro(std::move(m));
  }
  int s = ted_write_lines(file, kept, !unformatted, false);
  if (s != 0) {
    write_file_error(s, file);
    return 1;
  }
  return 0;
}

// The profile (kind 1, unformatted lines of 80) or the print image (kind 2, formatted lines of
// 130) from the records of unit, for TED or the outside editor.
int load_unit_source(int kind, int unit, std::string_view name, std::string_view title, bool outside) {
  TedState& st = ted_state;
  // Kind, width and title are set before anything is read, because read_unit_lines, load_lines and
  // the outside editor all take them from the state.
  st.source_kind = kind;
  st.line_length = kind == 1 ? 80 : 130;
  st.formatted = kind == 1 ? 0 : 1;
  st.source_name = std::string(name);
  st.title = std::string(title);
  std::vector<std::string> lines;
  if (read_unit_lines(unit, st.line_length, lines) != 0) return 1;
  if (outside) return run_outside_editor(kind, "", false, lines);
  return load_lines(lines);
}

}  // namespace

// ------------------------------------------------------------------ TED command

int cmd_ted() {
  TedState& st = ted_state;
  if (session_switches.help_request() != 0) {
    if (show_command_help() != 0) return 1;
    command_help();
    return 1;
  }
  // Returning 0 means run_ted takes over with the buffer as filled here, or that the outside
  // editor has already finished the edit.
  bool outside = session_settings.system_editor_in_use != 0;
  document_edit_state = DocumentEditState{};
  // Everything left from an earlier edit is dropped before a source is chosen. The branches below
  // set only what differs from these defaults, so the reset has to come first.
  st = TedState{};
  st.take_over_input = 1;
  st.renumber_on_entry = 1;
  ted_buffer.line_count = 0;
  ted_buffer.current_line = 0;
  std::string name = ted_quoted_name();
  bool unformatted = false;
  if (keyword_given("MAC", 3) == 1) {
    st.source_kind = 1;
    st.line_length = 80;
    st.formatted = 0;
    st.source_name = "MACRO";
    st.title = "Editing KAV macro";
    if (outside) return run_outside_editor(1, "", false);
    // With no macro to load, the buffer stays empty and TED begins in input mode. The outside
    // editor road has already left above and starts with its remark lines instead.
    if (macro_execution_state.macro_defined == 0 || macro_line_count() == 0) {
      st.start_in_input = 1;
      ted_window(">>> Creating new macro....");
      return 0;
    }
    rewind_macro_file();
    Text<80> l;
    while (read_macro_line(l) == 0) append_loaded(l.view(), "Text buffer to small, use system TEXT editor");
    rewind_macro_file();
    return 0;
  }
  if (keyword_given("PROF", 4) == 1) {
    return load_unit_source(1, file_units[UE_SESSION_PROFILE], "PROFILE", "Edit profile file: Use with care!",
                            outside);
  }
  if (keyword_given("LAB", 3) == 1 || keyword_given("CAS", 3) == 1 || keyword_given("DES", 3) == 1) {
    if (!wa_has_data()) {
      write_message(1, "WA empty - No data.");
      return 1;
    }
    int kind = 6;
    // When several keywords are given, CASID wins over DESCRIPTOR, and DESCRIPTOR over ONLY.
    // LABELS alone keeps kind 6.
    if (keyword_given("CAS", 3) == 1) {
      kind = 7;
      st.line_length = 4;
      st.source_name = "case identifiers";
      st.title = "Note: line numbers are case sequence numbers,";
    } else {
      if (keyword_given("DES", 3) == 1) {
        kind = 8;
        st.line_length = 48;
        st.source_name = "Variable descriptors";
      } else if (keyword_given("ONL", 3) == 1) {
        kind = 9;
        st.line_length = 8;
        st.source_name = "Variable labels (no descriptors)";
      } else {
        // 57 columns are the 8 of the label, one blank and the 48 of the descriptor.
        st.line_length = 57;
        st.source_name = "Var labels and descriptors";
      }
      st.title = "Note: Line numbers are variable number references";
    }
    st.source_kind = kind;
    if (outside) return run_outside_editor(kind, "", false);
    return load_wa_source(kind);
  }
  if (keyword_given("PRIN", 4) == 1) {
    // The print image can be edited only while print output goes to the image scratch unit and a
    // print file is open; the second is needed because the result is written to that file.
    if (session_switches.print_output_unit != file_units[UE_IMAGE_SCRATCH] ||
        session_switches.print_file_open == 0) {
      write_message(25, "Not in print request mode.");
      return not_entered();
    }
    return load_unit_source(2, file_units[UE_IMAGE_SCRATCH], "PRINT",
                            "Note: result is written to the print file", outside);
  }
  // A quoted name together with DOC is not taken as a file; it falls through to the message about
  // DOC EDIT further down.
  if (!name.empty() && keyword_given("DOC", 3) != 1) {
    st.source_kind = 3;
    st.source_name = name;
    unformatted = keyword_given("UNF", 3) == 1;
    // The default width, 80 unformatted or 130 formatted, is set first because the L= query takes
    // it as its default; a given L must lie in 10 to 130.
    st.line_length = unformatted ? 80 : 130;
    st.formatted = unformatted ? 0 : 1;
    if (get_int_option(letter_slot('L'), 0, 1, st.line_length, 10, 130, "Length=", st.line_length) != 0)
      return 1;
    // A folder, a named pipe, a socket or a device is no text to edit: said for what it is.
    if (report_not_a_file(name, name)) return not_entered();
    bool exists = file_exists(name);
    if (keyword_given("NEW", 3) == 1) {
      if (exists) {
        write_message(37, "(NEW) File already exists.");
        return not_entered();
      }
      st.start_in_input = 1;
    } else if (!exists) {
      // A Yes creates nothing at this point: it lets the command go on, with TED starting in input
      // mode on an empty buffer.
      int answer = CONFIRM_NO;
      confirm_dialog(answer, name + " does not exist. Create it?", 0,
                     "The file does not exist. Do you want to create it.", "Yes to create a new file.",
                     "No to cancel command.");
      if (answer != CONFIRM_YES) return not_entered();
      st.start_in_input = 1;
    }
    std::string digits = std::to_string(st.line_length);
    // The number is padded to three places, so a width of 80 appears with one extra blank before
    // it and 130 with none.
    st.title = "Number of characters/line set to " +
               std::string(3 - std::min<std::size_t>(3, digits.size()), ' ') + digits;
    if (outside) return run_outside_editor(3, name, unformatted);
    if (st.start_in_input != 0) return 0;
    std::vector<std::string> lines;
    int iostat = 0;
    if (!read_lines(name, !unformatted, lines, iostat)) {
      write_message(37, "error in accessing input file");
      ted_window(io_status_text(iostat));
      return 1;
    }
    return load_lines(lines);
  }
  if (keyword_given("DO", 2) == 1) {
    ted_window("Invalid TED option DOC.");
    ted_window("All document editing is now done with the DOC EDIT command");
    return 1;
  }
  if (keyword_given("PF", 2) != 1 && keyword_given("TEX", 3) != 1) {
    write_message(5, "Nothing to edit. TED requires an option.");
    return 1;
  }
  if (session_switches.print_file_open == 0) {
    write_message(25, "No print file open.");
    return 1;
  }
  st.source_kind = 5;
  st.source_name = "printfile";
  st.title = "Output to print file";
  st.start_in_input = 1;
  if (outside) return run_outside_editor(5, "", false);
  return 0;
}

}  // namespace kav
