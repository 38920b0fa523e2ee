// run_ted: TED's edit mode. Every line while the interpreter's input mode is 3 comes here: a
// numbered text line, a "," correction of the current line, or one of the two-letter commands;
// input mode reads consecutive lines through the prompt until the cancel signal.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_store.h"
#include "documents/documents_commands.h"
#include "documents/ted/ted_buffer.h"
#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/document_state.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Puts text into the window columns of a buffer line, a column a character. What does not fit
// into the window's width, or into the line's bytes, is dropped, and that is said in one line.
void put_window_text(std::string& slot, std::string_view text) {
  const TedState& st = ted_state;
  // Zero-based index of the window's first column: 0 on the left page, 70 on the right one.
  const auto left = static_cast<std::size_t>(st.window_left - 1);
  const auto width = static_cast<std::size_t>(st.window_right - st.window_left + 1);
  const std::vector<std::string> typed = ted_columns(text);
  std::size_t kept = std::min(width, typed.size());
  std::string line;
  // Each pass rebuilds the line from the untouched slot with one typed character fewer, until its
  // bytes fit. Columns and bytes differ once a character takes several bytes, so a text that fits
  // the window can still be too long for the slot.
  for (;; --kept) {
    std::vector<std::string> columns = ted_columns(slot, left + width);
    // Window columns behind the typed text are blanked, so retyping a line replaces this page of
    // it completely, while the columns outside the window are kept.
    for (std::size_t k = 0; k < width; ++k) columns[left + k] = k < kept ? typed[k] : " ";
    line = ted_joined(columns);
    if (trimmed_length(line) <= TED_SLOT_WIDTH || kept == 0) break;
  }
  const std::string rest(trimmed(ted_joined(typed, kept)));
  if (!rest.empty()) {
    // kept below the column limit means that the bytes ran out first; otherwise the window was too
    // narrow.
    if (kept < std::min(width, typed.size()))
      ted_window(">>> Line cut to its " + std::to_string(TED_SLOT_WIDTH) + " bytes; dropped: " + rest);
    else
      ted_window(">>> Line cut to the window's " + std::to_string(width) + " columns; dropped: " + rest);
  }
  slot = fixed(line, TED_SLOT_WIDTH);
}

// Number of the output window that status_bar() writes to; ordinary TED output goes to window 2
// through ted_window().
constexpr int STATUS = 5;

// cls tells command_line_ted() what to parse before the command runs: 1 nothing, 2 a line range
// with optional column limits, 3 options, 4 a range with mandatory column limits. Classes 2 and 4
// also demand a non-empty buffer. "I ", "IB", "RE", "M ", "DI" and "AD" depart from this and are
// singled out there by code.
struct TedCommand {
  std::string_view code;
  int cls;
};
// Codes are compared as exactly two characters, so a one-letter command carries a blank. "Q " and
// "QU" are separate entries, as are "W " and "WR".
constexpr std::array<TedCommand, 41> COMMANDS{{
    {"Q ", 1}, {"W ", 3}, {"ST", 1}, {"P ", 2}, {"D ", 2}, {"LI", 1}, {"ND", 3}, {"C ", 1}, {"M ", 2},
    {"L ", 1}, {"RE", 2}, {"RI", 1}, {"LE", 1}, {"AD", 3}, {"HE", 3}, {"PF", 3}, {"SE", 3}, {"SC", 1},
    {"I ", 2}, {"LC", 2}, {"IB", 2}, {"CR", 1}, {"DI", 2}, {"MC", 4}, {"IN", 4}, {"RO", 2}, {"LJ", 2},
    {"RJ", 2}, {"PP", 2}, {"FO", 3}, {"CD", 3}, {"DD", 3}, {"PD", 3}, {"ED", 3}, {"UC", 2}, {"SA", 2},
    {"CE", 2}, {"QU", 1}, {"WR", 3}, {"CC", 2}, {"AL", 2},
}};

// Blank outside the text, so a caller can test the column behind the last argument directly.
char col(std::string_view text, int p) {
  return p >= 1 && static_cast<std::size_t>(p) <= text.size() ? text[p - 1] : ' ';
}

std::string rest_of(std::string_view text, int p) {
  return p >= 1 && static_cast<std::size_t>(p) <= text.size() ? std::string(text.substr(p - 1))
                                                              : std::string();
}

int L() {
  return ted_state.line_length;
}

std::string body(int position) {
  return ted_body(position);
}

void set_body(int position, std::string_view text) {
  ted_set_body(position, text);
}

// Columns c1..c2 (from 1, clipped) of a line, a column a character. A line's columns are the
// characters of its L bytes, blanks included: a command that moves or justifies columns keeps the
// line's bytes, so that nothing is pushed past its end.
std::string columns_text(const std::vector<std::string>& columns, int c1, int c2) {
  // Converts inclusive columns from 1 into a half-open range from 0. An empty range such as 1..0
  // gives an empty string, which the callers use for the part before a limit that starts in column
  // 1.
  return ted_joined(columns, static_cast<std::size_t>(c1 - 1), static_cast<std::size_t>(c2));
}

// The fifth and sixth special characters form the signal, read at each call, so prompts and tests
// follow the current setting.
std::string cancel_signal() {
  return std::string(special_characters.chars.view().substr(4, 2));
}

std::string padded_number(int n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

void status_bar(std::string_view text) {
  put_text(STATUS, text);
}

// Parsed arguments of the current command.
struct Arguments {
  // first and last are buffer positions, not line numbers, so they go stale once a line is
  // inserted or deleted.
  int first = 0;
  int last = 0;
  // Inclusive columns counted from 1. command_line_ted() sets c2 to the line length before
  // parsing, so without typed limits a command covers the whole line.
  int c1 = 1;
  int c2 = 130;
  // Set when limits were typed; it distinguishes deleting columns from deleting whole lines, and
  // fixed-width from trimmed records when saving.
  bool columns = false;
  // Column of the command line at which the next argument is parsed; the range and limit parsers
  // move it on.
  int position = 1;
};

void empty_text() {
  write_message(118, "Empty, no text.");
}

// ------------------------------------------------------------------ leaving

int leave(std::int32_t& input_mode) {
  show_wa_status();
  reset_command_options();
  // Any value other than 3 ends edit mode: run_ted() would take its next call as a new entry. The
  // buffer itself is left as it is.
  input_mode = 1;
  status_bar(" ");
  return 0;
}

int quit(std::int32_t& input_mode) {
  // A refusal returns 0 with input_mode still 3, so editing goes on.
  if (!ted_may_quit()) return 0;
  if (ted_state.source_kind == 4) {
    // The document files stay as they were: the edit is dropped.
    document_edit_state = DocumentEditState{};
    return leave(input_mode);
  }
  ted_window("Nothing written.");
  return leave(input_mode);
}

std::vector<std::string> lines_of_buffer(bool padded, int width) {
  std::vector<std::string> out;
  for (int i = 1; i <= ted_buffer.line_count; ++i) {
    std::string t = body(i);
    if (padded) {
      out.push_back(ted_fit(t, static_cast<std::size_t>(width)));
    } else {
      t = ted_rtrim(t);
      // An empty line is kept as one blank, so the result has one entry per buffer line and entry
      // i - 1 belongs to position i. write_back() relies on this to find line numbers.
      out.push_back(t.empty() ? std::string(" ") : t);
    }
  }
  return out;
}

int count_line(int n, std::string_view text) {
  return ted_window(" " + std::to_string(n) + " " + std::string(text));
}

int write_wa_target(int kind, std::int32_t& input_mode) {
  TedBuffer& b = ted_buffer;
  int limit = kind == 7 ? MCAS : NVAR;
  // Line numbers serve as case or variable numbers here and index the work area directly. The
  // numbers are checked before the first store, so a number that is too large changes nothing, and
  // the user stays in the editor to correct it.
  for (int i = 1; i <= b.line_count; ++i) {
    if (b.line_numbers[i] > limit) {
      if (kind == 7) {
        ted_window("Line number " + std::to_string(b.line_numbers[i]) + " exceeds MCAS");
        ted_window(">>> For CASID line numbers are case seq.numbers");
      } else {
        ted_window("Line number " + std::to_string(b.line_numbers[i]) + " exceeds NVAR");
        ted_window(">>> For LABEL/DESCR line numbers are variable numbers");
      }
      return 0;
    }
  }
  if (kind == 7) {
    for (int i = 1; i <= b.line_count; ++i) writable_work_area().casids[b.line_numbers[i]] = Text<4>(body(i));
    count_line(b.line_count, "Case identifiers");
    session_settings.wa_modified = 1;
    return leave(input_mode);
  }
  int written = 0;
  for (int i = 1; i <= b.line_count; ++i) {
    // A refused line ends the loop with TED still active. Lines before it are already stored, and
    // the variable of the refused line keeps its label because blank_label is false.
    if (!ted_store_label_line(kind, b.line_numbers[i], body(i), false)) return 0;
    ++written;
  }
  count_line(written, kind == 8 ? "descriptors" : (kind == 9 ? "Labels" : "Labels and descriptors"));
  return leave(input_mode);
}

// The edited print image goes into the print file. 0, or 1 after the file error.
int write_print_image(const std::vector<std::string>& lines) {
  int unit = file_units[UE_PRINT_FILE];
  for (const std::string& l : lines)
    if (int s = write_record(unit, l, false); s != 0) {
      write_file_error(s, "Writing output file.");
      return 1;
    }
  // A failing flush counts like a failing write, so write_back() does not leave TED while the
  // output is incomplete.
  if (int s = flush_unit(unit); s != 0) {
    write_file_error(s, "Writing output file.");
    return 1;
  }
  return 0;
}

// The session profile rewritten with lines (80 columns each), ended there. 0, or 1 after the
// file error.
int write_profile(const std::vector<std::string>& lines) {
  int unit = file_units[UE_SESSION_PROFILE];
  if (int s = rewind_unit(unit); s != 0) {
    write_file_error(s, "Writing output file.");
    return 1;
  }
  for (const std::string& l : lines)
    if (int s = write_record(unit, l, false); s != 0) {
      write_file_error(s, "Writing output file.");
      return 1;
    }
  // Ends the file behind the last new line; otherwise a shorter profile would be followed by the
  // remaining lines of the longer one it replaces.
  end_file(unit);
  return 0;
}

int write_back(std::int32_t& input_mode) {
  TedState& st = ted_state;
  if (ted_buffer.line_count == 0) {
    empty_text();
    return 0;
  }
  std::string name = ted_quoted_name();
  bool new_name = !name.empty();
  // The target defaults to where the text came from. Options override it, later tests win over
  // earlier ones, and a quoted file name wins over them all: W LABELS gives 6, W LABELS ONLY gives
  // 9, and W LABELS with a name writes that file.
  int kind = st.source_kind;
  if (keyword_given("LAB", 3) == 1) kind = keyword_given("ONL", 3) == 1 ? 9 : 6;
  if (keyword_given("DES", 3) == 1) kind = 8;
  if (keyword_given("CAS", 3) == 1) kind = 7;
  if (new_name) kind = 3;
  // A document written elsewhere is not committed: a later DWB finds no edit.
  if (st.source_kind == 4 && kind != 4) document_edit_state = DocumentEditState{};
  if (kind >= 6 && kind <= 9) return write_wa_target(kind, input_mode);
  if (kind == 4) {
    // The refusals in this branch return 0 without leave(), so the text stays in the buffer and
    // the user can still choose another target.
    if (st.read_only != 0) {
      ted_window(">>> READONLY cannot update document.");
      ted_window(">>> Use QUIT or W <opt>");
      return 0;
    }
    // A line that begins with the marker would split the document: the edit stays in the buffer.
    if (std::size_t line = first_marker_line(lines_of_buffer(false, 0)); line != 0) {
      // line counts from 1, and the checked list has one entry per position, so it can index
      // line_numbers.
      ted_window(">>> " + marker_line_text(static_cast<std::size_t>(ted_buffer.line_numbers[line])) +
                 " Document not updated.");
      ted_window(">>> Change the line, or use QUIT or W <opt>");
      return 0;
    }
    // The document is not written here: the command is queued and TED is left, with buffer and
    // edit state kept for it.
    if (push_command("DWBK") != 0) return 1;
    return leave(input_mode);
  }
  if (kind == 2) {
    if (write_print_image(lines_of_buffer(false, 0)) != 0) return 1;
  } else if (kind == 1) {
    // Kind 1 covers two sources, and the name tells them apart: "MACRO" redefines the macro,
    // anything else rewrites the session profile.
    if (st.source_name == "MACRO") {
      // A macro line holds 80 columns as any command line: a longer one is refused, not cut, and
      // the buffer stays for it to be changed.
      std::vector<Text<80>> m;
      for (const std::string& l : lines_of_buffer(false, 0)) {
        // m holds the lines accepted so far, so the line under test has position m.size() + 1.
        const int number = ted_buffer.line_numbers[m.size() + 1];
        if (refuse_overlong_line(l, LineKind::command, " of line " + std::to_string(number)) != 0) return 1;
        m.emplace_back(l);
      }
      if (define_macro(std::move(m)) != 0) return 1;
    } else if (write_profile(lines_of_buffer(true, 80)) != 0) {
      return 1;
    }
  } else if (kind == 5) {
    for (const std::string& l : lines_of_buffer(false, 0)) {
      int s = write_record(file_units[UE_PRINT_FILE], l);
      if (s != 0) {
        write_file_error(s, "Writing output file.");
        return 1;
      }
    }
  } else if (kind == 3) {
    // A typed name becomes the source of this buffer and is written as formatted text, whatever
    // the old source was.
    if (new_name) {
      st.source_name = name;
      st.formatted = 1;
      st.source_kind = 3;
    }
    bool formatted = st.formatted != 0;
    // Unformatted files get records of exactly 80 bytes, formatted ones trimmed lines.
    // Confirmation is asked for a typed name, not when the file goes back to where it was read
    // from.
    int s = ted_write_lines(st.source_name, lines_of_buffer(!formatted, 80), formatted, new_name);
    if (s != 0) {
      // The user's own refusal is not reported as a file error, but it still returns 1 and keeps
      // TED open.
      if (s != IOSTAT_CANCELLED) write_file_error(s, "Writing output file.");
      return 1;
    }
  } else {
    return not_available_yet("W of this text");
  }
  ted_window(" " + std::to_string(ted_buffer.line_count) + " lines :" + ted_rtrim(st.source_name));
  return leave(input_mode);
}

// ------------------------------------------------------------------ displays and help

int show_range(const Arguments& a, bool both) {
  for (int i = a.first; i <= a.last; ++i) {
    if (both) {
      // Prints two output lines with the same number, one for each page. A nonzero result means
      // that the output was stopped, which ends the listing.
      if (ted_show_line(i, 1, 70) != 0 || ted_show_line(i, 71, 130) != 0) return 1;
    } else if (ted_show_line(i, a.columns ? a.c1 : ted_state.window_left,
                             a.columns ? a.c2 : ted_state.window_right) != 0) {
      return 1;
    }
  }
  return 0;
}

// The limit 9230 is spelled out in the message and has to be changed together with TED_MAX_LINES.
void show_status() {
  const TedState& st = ted_state;
  const TedBuffer& b = ted_buffer;
  if (st.text_type == 4) ted_window("Text type: KAV document");
  ted_window((st.source_kind == 4 ? "Edit DOC: " : "Edit:") + ted_rtrim(st.source_name));
  if (b.line_count == 0)
    ted_window("No lines.");
  else
    ted_window("# of lines=" + std::to_string(b.line_count) + "(first=" + std::to_string(b.line_numbers[1]) +
               ", last=" + std::to_string(b.line_numbers[b.line_count]) + ") max#=9230");
  ted_window("Line length is=" + std::to_string(st.line_length));
}

void show_scale() {
  // Index c - 1 stands for column c, so the marks sit above the columns they count: "1" at column
  // 10, "7" at column 70.
  std::string ruler(130, ' ');
  for (int c : {4, 15, 25, 35, 45, 55}) ruler[c - 1] = '>';
  for (int d = 1; d <= 6; ++d) ruler[d * 10 - 1] = static_cast<char>('0' + d);
  ruler[69] = '7';
  ruler[79] = '8';
  ruler[89] = '9';
  for (int c : {100, 110, 120}) ruler[c - 1] = '*';
  for (int c : {75, 85, 95, 105, 115, 125}) ruler[c - 1] = '<';
  ruler.resize(127);
  std::string digits;
  while (digits.size() < 130) digits += "1234567890";
  int l = ted_state.window_left;
  // The ruler is 127 characters long while the right page reaches column 130, so the cut length is
  // limited to what the ruler has.
  int r = std::min(ted_state.window_right, 127);
  // The six blanks match the five-digit number and the blank that ted_show_line() puts before the
  // text, so scale and lines align.
  ted_window("      " + ted_rtrim(ruler.substr(l - 1, r - l + 1)));
  ted_window("      " + digits.substr(l - 1, ted_state.window_right - l + 1));
}

constexpr std::array<std::string_view, 5> HELP_INTRO{
    " TED KAV text editor for macros, documents, print images,",
    " labels, descriptors, casids and text files; also a notebook for the print file.",
    "   HELP LIST     For a list of TED commands",
    "   HELP SYNTAX   For details on the TED command syntax",
    "   HELP OPER     Operational information",
};

// The array size is fixed at 40; the empty entries at the end are skipped by show_help().
constexpr std::array<std::string_view, 40> HELP_LIST{
    "* The following TED commands are available:",
    ". See HELP SYNTAX for an explanation of symbols",
    " Leaving TED: Write W [\"fnam\" | CASID | LABELS {ONLY} | DESC]",
    "              Quit  Q",
    " ,                    Inline editor on current line",
    " ADD <L> \"fnam\"      Add lines from a file",
    " AL <L> [(c1,c2)]    Align on fixed columns",
    "      [Incr=] [RIGHT | CENTER]",
    " L s1                Locate (Search) string",
    " C  /s1/s2/ <L>      Change (once per line)",
    " CR /s1/s2/ <L>      Change repeatedly",
    " M n,m               Move a line",
    " CE <L> [(c1,c2)]    Center line(s)",
    " CC <L> [(c1,c2)]    Convert control characters in line(s)",
    " D <L> [(c1,c2)]     Delete line(s)",
    " DItto n,m           Ditto (duplicate) a line",
    " HELP or ?           Get help",
    " I <L>               Insert mode at line",
    " IBottom             Insert at end",
    " INsrt <L> (c1) \"s\"  Insert a string",
    " LC <L> [(c1,c2)]    Lower case line(s)",
    " LEft                Show left page",
    " LJ <L> [(c1,c2)]    Left justify line(s)",
    " MCol <L> (c1,c2) [Col=pos] Move columns",
    " P <L>               Display line(s)",
    " PPrint <L>          Display lines (left + right)",
    " REnum n[,inc]       Renumber (resequence) lines",
    " RIght               Show right page",
    " RJ <L> [(c1,c2)]    Right justifiy line(s)",
    " ROtate <L> (c)      Rotate lines c columns to the left",
    " SAVE <L> [(c1,c2)]  Save line(s)",
    " SET LINELENGTH=l    Set line length",
    " SET TYPE [DOC]      Set text type",
    " SCALE               Show column scale",
    " STATUS              Show editor status",
    " UC <L> [(c1,c2)]    Upper case line(s)",
    "",
    "",
    "",
    "",
};

void show_help() {
  char k = ' ';
  // The first keyword from index 1 on with a visible initial decides the topic by that letter
  // alone: L, S or O. With none, or another letter, the introduction is shown.
  for (std::size_t i = 1; i < option_table.keywords.size(); ++i) {
    char c = option_table.keywords[i].at(1);
    if (c != ' ' && c != '\0') {
      k = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      break;
    }
  }
  if (k == 'L') {
    for (std::size_t i = 0; i < HELP_LIST.size(); ++i) {
      if (HELP_LIST[i].empty()) continue;
      // Pauses after 22 lines, just before the entry at index 22; a nonzero answer ends the list
      // there.
      if (i == 22 && page_pause(1) != 0) return;
      if (ted_window(HELP_LIST[i]) != 0) return;
    }
  } else if (k == 'S') {
    // The sign for all lines is a setting, so the help shows the current one and not a fixed
    // character.
    std::string all(1, special_characters.chars.at(1));
    for (std::string_view l : {std::string_view(" Only the first two letters of a TED command count."),
                               std::string_view(" Line references <L>:"),
                               std::string_view("   n       line n            n,m   lines n to m"),
                               std::string_view("   + n     current and next n lines"),
                               std::string_view("   +       current line to the last line"),
                               std::string_view("   blank   the current line")})
      ted_window(l);
    ted_window("   " + all + "       all lines");
    ted_window(" (c1,c2) or (c1) are column references.");
  } else if (k == 'O') {
    for (std::string_view l : {
             " TED edits documents, macros, labels, descriptors, casids, text files",
             " and command output (TED PRINT in print request mode).",
             " All lines are numbered; a line is created or replaced by typing",
             " its number and its text.",
             " Commands work on line references and may be limited to columns:",
             " D 10,100 (20,40) deletes columns 20 through 40 of lines 10 through 100.",
         })
      ted_window(l);
  } else {
    for (std::string_view l : HELP_INTRO) ted_window(l);
  }
}

// ------------------------------------------------------------------ input mode

int input_mode_at(int number) {
  TedState& st = ted_state;
  ted_window("input (/? for help)");
  status_bar("TED (input mode):" + cancel_signal() + " returns to edit mode; /? for help");
  std::string level = " ";  // the document level: one character, taken whole
  while (true) {
    std::string prompt = "*" + padded_number(number, 4) + st.page_marker;
    if (st.text_type == 4) prompt += level;
    prompt += "!";
    std::string answer;
    bool cancelled = prompt_input(prompt, answer, MAX_TEXT_RECORD) != 0;
    // Both a cancelled prompt and the typed signal end input mode. input_mode stays 3, so the next
    // line is taken as an edit command.
    if (cancelled || answer.rfind(cancel_signal(), 0) == 0) {
      status_bar("TED :" + ted_rtrim(st.source_name));
      ted_window("edit");
      st.modified = 1;
      st.start_in_input = 0;
      return 0;
    }
    // Has to come before the level test, which would otherwise read "/?" as setting the level to
    // "?". Neither of the two uses up a line number.
    if (answer.rfind("/?", 0) == 0) {
      ted_window("TED input mode");
      ted_window(cancel_signal() + " return to edit mode");
      ted_window("/l set new level with documents");
      continue;
    }
    if (st.text_type == 4 && answer.size() >= 2 && answer[0] == '/') {
      level = std::string(character_holding(answer, 1));
      continue;
    }
    ted_buffer.current_line = number;
    int slot = 0;
    if (ted_insert_line(slot) != 0) return 0;
    // The level becomes the first character of the stored line, and thus takes one of the window's
    // columns.
    if (st.text_type == 4) answer = level + answer;
    put_window_text(ted_buffer.text_slots[slot], answer);
    st.modified = 1;
    ++number;
  }
}

// ------------------------------------------------------------------ commands that change lines

int change(const std::string& line, int p, bool repeat) {
  // The separator is the first character of the arguments, whole.
  const std::string sep = p >= 1 && static_cast<std::size_t>(p) <= line.size()
                              ? std::string(character_holding(line, static_cast<std::size_t>(p - 1)))
                              : std::string(" ");
  // Skips the separator by its byte length, as it may be a multi-byte character. "/old/new/ 10,20"
  // splits into "old", "new" and the range " 10,20".
  std::string rest = rest_of(line, p + static_cast<int>(sep.size()));
  std::size_t second = rest.find(sep);
  if (sep == " " || second == std::string::npos) {
    write_message(5, "Separator " + sep + " missing from C or CR.");
    return 1;
  }
  std::string s1 = rest.substr(0, second);
  std::string after = rest.substr(second + sep.size());
  std::size_t third = after.find(sep);
  std::string s2;
  std::string tail;
  // The closing separator may be missing. The rest of the line is then the new string, trimmed
  // because the command line is padded with blanks; a range cannot follow in this form.
  if (third == std::string::npos) {
    s2 = ted_rtrim(after);
  } else {
    s2 = after.substr(0, third);
    tail = after.substr(third + sep.size());
  }
  Arguments a;
  int q = 1;
  while (col(tail, q) == ' ' && static_cast<std::size_t>(q) <= tail.size()) ++q;
  // Without a range the change applies to the current line, which must exist.
  if (ted_rtrim(tail).empty()) {
    int pos = 0;
    if (ted_lookup_line(ted_buffer.current_line, pos, ted_buffer.line_count) == 0) {
      write_message(119, "Current line is top or bottom.");
      return 1;
    }
    a.first = a.last = pos;
  } else if (ted_parse_line_range(tail, q, 0, a.first, a.last) != 0) {
    return 1;
  }
  bool changed_any = false;
  for (int i = a.first; i <= a.last; ++i) {
    std::string t = body(i);
    bool changed = false;
    // An empty search string means insertion at the start of the line: "C //abc/" puts "abc" in
    // front. With both strings empty nothing changes, and the command reports that nothing was
    // found.
    if (s1.empty()) {
      if (!s2.empty()) {
        t = s2 + t;
        changed = true;
      }
    } else {
      std::size_t start = 0;
      while (start < t.size()) {
        std::size_t k = t.find(s1, start);
        // A match must end within the line length, so text that earlier replacements pushed past
        // it is not matched.
        if (k == std::string::npos || k + s1.size() > static_cast<std::size_t>(L())) break;
        t = t.substr(0, k) + s2 + t.substr(k + s1.size());
        changed = true;
        if (!repeat) break;
        // Goes on behind the inserted text. Searching it again would let "CR /a/aa/" match its own
        // output without end.
        start = k + s2.size();
        if (s2.empty() && start == k && t.find(s1, start) == k) continue;
      }
    }
    if (changed) {
      set_body(i, t);
      changed_any = true;
      if (ted_show_line(i, ted_state.window_left, ted_state.window_right) != 0) return 1;
    }
  }
  if (!changed_any) {
    write_message(109, "String not found.");
    return 1;
  }
  ted_state.modified = 1;
  return 0;
}

int locate(const std::string& line, int p) {
  std::string s = ted_rtrim(rest_of(line, p));
  if (s.empty()) {
    write_message(5, "No string specified.");
    return 1;
  }
  int pos = 0;
  if (ted_lookup_line(ted_buffer.current_line, pos, ted_buffer.line_count) == 0) {
    write_message(119, "Current line is top or bottom.");
    return 1;
  }
  // Begins with the current line itself and does not wrap around to the top. The hit becomes the
  // current line, so repeating the same search stops there again.
  for (int i = pos; i <= ted_buffer.line_count; ++i) {
    if (ted_line_text(i).find(s) != std::string::npos) {
      ted_buffer.current_line = ted_buffer.line_numbers[i];
      return ted_show_line(i, ted_state.window_left, ted_state.window_right);
    }
  }
  write_message(109, "String not found.");
  return 1;
}

int move_or_ditto(const std::string& line, int p, bool move) {
  int first = 0;
  int target = 0;
  // Mode 1 yields the position of the source line, which must exist, but the raw number of the
  // target, which need not.
  if (ted_parse_line_range(line, p, 1, first, target) != 0) return 1;
  int n = ted_buffer.line_numbers[first];
  // Covers a missing second number too, since the parser then repeats the first one.
  if (target == n || target <= 0) return 0;
  // Copied before the insert, which may move the source line to another position.
  std::string copy = ted_line_text(first);
  ted_buffer.current_line = target;
  int slot = 0;
  if (ted_insert_line(slot) != 0) return 1;
  {
    int position = 0;
    ted_lookup_line(target, position, ted_buffer.line_count);
    // If the target number already existed, that line's first L columns are overwritten.
    set_body(position, fixed(copy, static_cast<std::size_t>(L())));
  }
  if (move) {
    ted_buffer.current_line = n;
    ted_delete_line();
  }
  ted_buffer.current_line = target;
  ted_state.modified = 1;
  return 0;
}

int renumber(const std::string& line, int p) {
  int n = 0;
  int inc = 0;
  if (ted_parse_line_range(line, p, 3, n, inc) != 0) return 1;
  // Zero stands for not given: "RE 500" numbers 500, 510, 520, and "RE 0,5" numbers 100, 105, 110.
  if (n == 0) n = 100;
  if (inc == 0) inc = 10;
  TedBuffer& b = ted_buffer;
  // Computed in 64 bits and checked before the first number changes, so a refused command leaves
  // the numbering intact and the int arithmetic below cannot overflow.
  long long last = static_cast<long long>(n) + static_cast<long long>(b.line_count - 1) * inc;
  if (last > 99999999) {
    write_message(4, "Line number error");
    return 1;
  }
  for (int i = 1; i <= b.line_count; ++i) b.line_numbers[i] = n + (i - 1) * inc;
  // The old current number may no longer exist, so the first line becomes current.
  if (b.line_count > 0) b.current_line = b.line_numbers[1];
  return 0;
}

int delete_lines(const Arguments& a) {
  if (!a.columns) {
    // Remembered before the deletion, as the positions behind the block move afterwards.
    int number_after = a.last < ted_buffer.line_count ? ted_buffer.line_numbers[a.last + 1] : 0;
    for (int i = a.first; i <= a.last; ++i) {
      // Each deletion moves the next line to a.first, so the same position is deleted again and
      // again. Deleting 20 and 30 from 10, 20, 30, 40 makes 40 current; deleting 30 and 40 makes
      // 20 current, since nothing follows the block.
      ted_buffer.current_line = ted_buffer.line_numbers[a.first];
      ted_delete_line();
    }
    ted_buffer.current_line =
        number_after != 0 ? number_after
                          : (ted_buffer.line_count > 0 ? ted_buffer.line_numbers[ted_buffer.line_count] : 0);
  } else {
    for (int i = a.first; i <= a.last; ++i) {
      const std::vector<std::string> t = ted_columns(body(i));
      // Closes the gap: with (20,40) the text from column 41 moves to column 20, and
      // ted_set_body() fills the end with blanks.
      set_body(i, columns_text(t, 1, a.c1 - 1) + columns_text(t, a.c2 + 1, L()));
    }
  }
  ted_state.modified = 1;
  return 0;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// The words of text placed on fields of inc columns within width columns (a column a character).
std::string align(std::string_view text, int mode, int inc, int width) {
  std::vector<std::string> out(static_cast<std::size_t>(width), " ");
  int k = 0;
  for (const std::string& w : words_of(text)) {
    // Word k, counted from 0, starts at column 1 + k * inc, whatever the length of the words
    // before it. In mode 0 a word longer than its field runs into the next one and is overwritten
    // there: with inc 10, "abcdefghijkl xy" becomes "abcdefghijxy". Words that would start beyond
    // width are dropped.
    int at = 1 + k * inc;
    ++k;
    if (at > width) break;
    const std::vector<std::string> field =
        ted_columns(mode == 0 ? w : justify_columns(mode, w, static_cast<std::size_t>(inc)));
    for (std::size_t j = 0; j < field.size() && at - 1 + static_cast<int>(j) < width; ++j)
      out[at - 1 + j] = field[j];
  }
  return ted_joined(out);
}

// Applies fn to columns c1..c2 of each line of the range; fn's result takes the same columns.
template <typename F>
int each_columns(const Arguments& a, F fn) {
  for (int i = a.first; i <= a.last; ++i) {
    const std::vector<std::string> t = ted_columns(body(i));
    // A line with multi-byte characters has fewer columns than the line length, so the right limit
    // is clipped for each line. A line that ends before c1 is skipped.
    const int c2 = std::min(a.c2, static_cast<int>(t.size()));
    if (a.c1 > c2) continue;
    const auto width = static_cast<std::size_t>(c2 - a.c1 + 1);
    std::string part = columns_text(t, a.c1, c2);
    // A nonzero result ends the command; lines already processed keep their change.
    if (fn(part, width) != 0) return 1;
    // The result is brought back to the old width, so the columns behind c2 stay in place even if
    // fn returns shorter or longer text.
    set_body(i, columns_text(t, 1, a.c1 - 1) + fixed_columns(part, width) + columns_text(t, c2 + 1, L()));
  }
  ted_state.modified = 1;
  return 0;
}

int add_lines(const std::string& line, int p) {
  int first = 0;
  int last = 0;
  // The range selects records of the file, not lines of the buffer: 5,20 adds records 5 to 20, and
  // 5 alone adds that one record. Without a range, reading stops after 10000 records at the
  // latest.
  bool ranged = std::isdigit(static_cast<unsigned char>(col(line, p))) != 0;
  if (ranged) {
    if (ted_parse_line_range(line, p, 2, first, last) != 0) return 1;
  } else {
    first = 1;
    last = 10000;
  }
  int end = 0;
  reset_command_options();
  // Options are parsed from p, which the range parser has already moved behind the numbers.
  if (parse_command_tail(p, end) != 0) return 1;
  std::string name = ted_quoted_name();
  if (name.empty()) {
    write_message(5, "File name required for ADD");
    return 1;
  }
  int unit = file_units[UE_REVIEW_OUTPUT];
  int iostat = 0;
  if (platform::is_directory(name) || open_file_checked(unit, name, 5, 1, iostat) != 0) {
    write_message(37, "error on file " + name);
    return 1;
  }
  int added = 0;
  std::string record;
  for (int r = 1; r <= last; ++r) {
    int s = read_record(unit, record);
    // Status -1 is the normal end of the file. Other errors also end the loop, but lines added
    // before them stay and are counted.
    if (s == -1) break;
    if (s != 0) {
      write_message(37, "error on file " + name);
      break;
    }
    // Records are read in sequence, so those before the range are read and dropped.
    if (r < first) continue;
    // New lines take the numbers following the current line one by one. A number already in use
    // has its text replaced, so a gap of nine numbers takes nine records before the next line is
    // overwritten.
    ted_buffer.current_line += 1;
    int slot = 0;
    if (ted_insert_line(slot) != 0) {
      // Steps back, so that the current line is again the one before the failed insert.
      ted_buffer.current_line -= 1;
      write_message(112, "Text buffer full");
      break;
    }
    int position = 0;
    ted_lookup_line(ted_buffer.current_line, position, ted_buffer.line_count);
    set_body(position, record);
    ++added;
  }
  close_unit(unit);
  count_line(added, "lines added");
  ted_state.modified = 1;
  return 0;
}

int save_lines(const Arguments& a) {
  std::string name = ted_quoted_name();
  if (name.empty()) {
    write_message(5, "\"filename\" required.");
    return 1;
  }
  // A column window makes records of exactly its width, blanks included; whole lines are saved
  // without their trailing blanks.
  const auto width = static_cast<std::size_t>(a.c2 - a.c1 + 1);
  std::vector<std::string> lines;
  for (int i = a.first; i <= a.last; ++i) {
    std::string record = columns_text(ted_columns(body(i)), a.c1, a.c2);
    if (a.columns) {
      record = fixed_columns(record, width);
    } else {
      record = ted_rtrim(record);
    }
    lines.push_back(record);
  }
  int iostat = 0;
  if (write_text_file(name, lines, iostat) != 0) {
    // A refused replacement gives no file error, but the command still reports failure.
    if (iostat != IOSTAT_CANCELLED) write_message(37, "error on file " + name);
    return 1;
  }
  ted_window("Lines saved:" + std::to_string(lines.size()));
  return 0;
}

// ------------------------------------------------------------------ one line

int command_line_ted(std::int32_t& input_mode) {
  // Padding lets the code below read line[0] and line[1] even when nothing was typed.
  std::string line = ted_fit(command_line.text.str(), LINE_LENGTH);
  TedState& st = ted_state;
  TedBuffer& b = ted_buffer;
  // The request is cleared once it is served, so the next line is handled normally.
  if (session_switches.help_request() != 0) {
    session_switches.help_request() = 0;
    show_help();
    return 0;
  }
  if (starts_number(line[0])) {
    int number = 0;
    int p = 0;
    if (ted_parse_line_number(line, number, p) != 0) return 1;
    b.current_line = number;
    int slot = 0;
    if (ted_insert_line(slot) != 0) return 1;
    // A number without text stores blanks in the window columns; it creates or blanks the line and
    // does not delete it.
    put_window_text(b.text_slots[slot], rest_of(line, p));
    st.modified = 1;
    return 0;
  }
  if (line[0] == ',') {
    int pos = 0;
    if (ted_lookup_line(b.current_line, pos, b.line_count) == 0) {
      write_message(119, "Current line is top or bottom.");
      return 1;
    }
    // Corrections are tried on a copy, so a rejected one leaves the buffer line as it was.
    std::string copy = ted_line_text(pos);
    std::string correction = ted_rtrim(line.substr(1));
    // Text behind the comma is applied once and the command ends. A bare comma starts a dialogue
    // that shows the line after each correction until a blank answer.
    if (!correction.empty()) {
      if (ted_apply_correction(copy, correction) != 0) return 1;
      ted_line_text(pos) = copy;
      st.modified = 1;
      return 0;
    }
    while (true) {
      std::string shown = ted_rtrim(column_range(copy, 1, 79));
      std::string answer;
      if (prompt_input(":" + shown, answer, LINE_LENGTH) != 0) return 1;
      if (ted_rtrim(answer).empty()) return 0;
      if (ted_apply_correction(copy, answer) == 0) {
        ted_line_text(pos) = copy;
        st.modified = 1;
      }
    }
  }
  std::string code;
  code += static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  code += static_cast<char>(std::toupper(static_cast<unsigned char>(line[1])));
  int p = 0;
  // Lets a number or apostrophe follow a one-letter command directly: "P10" is read as "P " with
  // its arguments from column 2. In other cases the first two letters count, so "LIST" is "LI".
  if (starts_number(line[1]) || line[1] == '\'') {
    code[1] = ' ';
    p = 2;
  } else {
    int end = 0;
    p = 1;
    next_token(line, p, end);
  }
  int index = -1;
  for (std::size_t i = 0; i < COMMANDS.size(); ++i)
    if (COMMANDS[i].code == code) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0) {
    // The message shows the typed characters whole where the two columns hold more than ASCII.
    std::string shown = code;
    if (!all_ascii(line.substr(0, 2))) {
      shown.clear();
      for (const std::string& c : ted_columns(column_range(line, 1, 2)))
        shown += c.size() == 1 ? std::string(1, upper_char(c[0])) : c;
    }
    write_message(1, shown + " is not a valid TED command.");
    return 1;
  }
  int cls = COMMANDS[static_cast<std::size_t>(index)].cls;
  Arguments a;
  a.c2 = L();
  a.position = p;
  // These commands read the second number as a target or increment, so the generic parse into two
  // positions would be wrong for them.
  bool own = code == "RE" || code == "M " || code == "DI";
  if ((cls == 2 && code != "I " && code != "IB") || cls == 4) {
    if (b.line_count == 0) {
      empty_text();
      return 1;
    }
    if (!own) {
      if (ted_parse_line_range(line, a.position, 0, a.first, a.last) != 0) return 1;
      if (col(line, a.position) == '(') {
        // For "IN" and "RO" a single number suffices, as an insert column or a rotation count.
        if (ted_parse_column_limits(line, a.position, code == "IN" || code == "RO" ? 1 : 0, a.c1, a.c2) != 0)
          return 1;
        a.columns = true;
      } else if (cls == 4) {
        write_message(5, "Column reference required.");
        return 1;
      }
      // Options are parsed last, from behind the range and the limits. "AD" is left out of the
      // branch below for the same reason: add_lines() must read its record range first.
      reset_command_options();
      int end = 0;
      if (parse_command_tail(a.position, end) != 0) return 1;
    }
  } else if (cls == 3 && code != "AD") {
    reset_command_options();
    int end = 0;
    if (parse_command_tail(a.position, end) != 0) return 1;
  }
  int status = 0;
  // After a successful range command the last line of the range becomes current. "D " and the
  // commands in own are excluded because they choose the current line themselves.
  bool set_current = cls == 2 && !own && code != "I " && code != "IB" && code != "D ";
  if (code == "Q " || code == "QU") return quit(input_mode);
  if (code == "W " || code == "WR") return write_back(input_mode);
  if (code == "ST") {
    show_status();
  } else if (code == "P " || code == "PP") {
    status = show_range(a, code == "PP");
  } else if (code == "LI") {
    if (b.line_count == 0) {
      empty_text();
      return 1;
    }
    // Listing the whole buffer needs no typed range; the first line becomes current afterwards,
    // not the last.
    Arguments all;
    all.first = 1;
    all.last = b.line_count;
    status = show_range(all, false);
    b.current_line = b.line_numbers[1];
  } else if (code == "D ") {
    status = delete_lines(a);
  } else if (code == "C " || code == "CR") {
    if (b.line_count == 0) {
      empty_text();
      return 1;
    }
    status = change(line, p, code == "CR");
  } else if (code == "M " || code == "DI") {
    status = move_or_ditto(line, p, code == "M ");
  } else if (code == "L ") {
    status = locate(line, p);
  } else if (code == "RE") {
    status = renumber(line, p);
  } else if (code == "RI") {
    // Switches the page: display, input and retyped lines then use columns 71 to 130, and the
    // marker appears in the input prompt.
    st.window_left = 71;
    st.window_right = 130;
    st.page_marker = '>';
  } else if (code == "LE") {
    st.window_left = 1;
    st.window_right = 70;
    st.page_marker = '<';
  } else if (code == "AD") {
    status = add_lines(line, p);
  } else if (code == "HE") {
    show_help();
  } else if (code == "PF") {
    if (b.line_count == 0) {
      empty_text();
      return 1;
    }
    if (session_switches.print_file_open == 0) {
      ted_window("No print file open");
    } else if (keyword_given("FO", 2) == 1) {
      ted_window("Formatting moved to toolbox (TF tool)");
    } else {
      for (int i = 1; i <= b.line_count; ++i)
        if (write_record(file_units[UE_PRINT_FILE], " " + body(i)) != 0) return 1;
    }
  } else if (code == "SE") {
    if (keyword_given("TY", 2) == 1) {
      st.text_type = keyword_given("DO", 2) == 1 ? 4 : 0;
    } else if (get_int_option(letter_slot('L'), 0, 1, st.line_length, 10, 130,
                              "LINELENGTH=", st.line_length) != 0) {
      return 1;
    }
  } else if (code == "SC") {
    show_scale();
  } else if (code == "I " || code == "IB") {
    int n = 1;
    if (b.line_count > 0) {
      if (code == "IB") {
        // "IB" continues one past the last number, while "I " takes a typed number as it is, so
        // the line need not exist. An empty buffer starts at 1.
        n = b.line_numbers[b.line_count] + 1;
      } else {
        int first = 0;
        int last = 0;
        if (ted_parse_line_range(line, a.position, 2, first, last) != 0) return 1;
        n = first > 0 ? first : 1;
      }
    }
    return input_mode_at(n);
  } else if (code == "LC" || code == "UC") {
    bool up = code == "UC";
    status = each_columns(a, [up](std::string& s, std::size_t) {
      for (char& c : s) c = up ? upper_char(c) : to_lower_char(c);
      return 0;
    });
  } else if (code == "LJ" || code == "RJ" || code == "CE") {
    // Justification codes: 1 right, 2 centred, 3 left. "AL" uses the same 1 and 2, with 0 for
    // leaving words as they are.
    int mode = code == "LJ" ? 3 : (code == "RJ" ? 1 : 2);
    status = each_columns(a, [mode](std::string& s, std::size_t width) {
      s = justify_columns(mode, s, width);
      return 0;
    });
  } else if (code == "RO") {
    for (int i = a.first; i <= a.last; ++i) {
      const std::vector<std::string> t = ted_columns(body(i));
      // The number in parentheses is a count of columns here, 1 by default. With (3) a line
      // "abcdef" starts with "def", and "abc" moves to the end of its columns, behind the trailing
      // blanks.
      const int n = std::min(a.columns ? a.c1 : 1, static_cast<int>(t.size()));
      set_body(i, columns_text(t, n + 1, L()) + columns_text(t, 1, n));
    }
    st.modified = 1;
  } else if (code == "CC") {
    status =
        each_columns(a, [](std::string& s, std::size_t) { return check_control_character(s, s.size()); });
  } else if (code == "AL") {
    int inc = 10;
    if (get_int_option(letter_slot('I'), 0, 1, 10, 2, 50, "Increment=", inc) != 0) return 1;
    int mode = keyword_given("RI", 2) == 1 ? 1 : (keyword_given("CE", 2) == 1 ? 2 : 0);
    status = each_columns(a, [mode, inc](std::string& s, std::size_t width) {
      s = align(s, mode, inc, static_cast<int>(width));
      return 0;
    });
  } else if (code == "MC") {
    int pcol = 1;
    if (get_int_option(letter_slot('C'), 0, 1, 1, 1, L(), "Column=", pcol) != 0) return 1;
    int width = a.c2 - a.c1 + 1;
    // The target counts columns before the move. Taking the block out shifts everything right of
    // it to the left: for (5,8) with target 20 the width is 4, so the block goes in at 16, in
    // front of what was column 20.
    if (pcol > a.c2) pcol -= width;
    for (int i = a.first; i <= a.last; ++i) {
      std::vector<std::string> t = ted_columns(body(i));
      // Clipped to the columns the line has, so the iterators stay in range when multi-byte
      // characters make it shorter than the limits.
      const auto c1 = std::min<std::ptrdiff_t>(a.c1 - 1, static_cast<std::ptrdiff_t>(t.size()));
      const auto c2 = std::min<std::ptrdiff_t>(a.c2, static_cast<std::ptrdiff_t>(t.size()));
      const std::vector<std::string> block(t.begin() + c1, t.begin() + c2);
      t.erase(t.begin() + c1, t.begin() + c2);
      t.insert(t.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(t.size()), pcol - 1),
               block.begin(), block.end());
      set_body(i, ted_joined(t));
    }
    st.modified = 1;
  } else if (code == "IN") {
    if (option_table.quoted_count <= 0) {
      write_message(5, "\"string\" required.");
      return 1;
    }
    // Takes the string by its count instead of trimming it as ted_quoted_name() does, so blanks
    // typed at its end are inserted too.
    std::string s(option_table.quoted_text.view().substr(
        0, std::min<std::size_t>(option_table.quoted_text.view().size(), option_table.quoted_count)));
    for (int i = a.first; i <= a.last; ++i) {
      const std::vector<std::string> t = ted_columns(body(i));
      // Text from c1 on moves right, and what passes the line length is cut by ted_set_body().
      set_body(i, columns_text(t, 1, a.c1 - 1) + s + columns_text(t, a.c1, L()));
    }
    st.modified = 1;
  } else if (code == "SA") {
    status = save_lines(a);
    // Saving changes no line, and the current line stays where it was.
    set_current = false;
  } else if (code == "FO") {
    ted_window("Formatting moved to toolbox (TF tool)");
  } else {
    ted_window("No longer available in TED. See DOC.");
    ted_window("All document editing commands have been moved to the DOC");
    ted_window("command. See there for details. If you need details read");
    ted_window("the release notes of KAV.");
  }
  if (set_current && status == 0 && a.last >= 1 && a.last <= b.line_count)
    b.current_line = b.line_numbers[a.last];
  return status;
}

int enter(std::int32_t& input_mode) {
  TedState& st = ted_state;
  TedBuffer& b = ted_buffer;
  // Two ways of loading meet here: plain texts in slots 1..line_count that still need numbers, or
  // lines already numbered by the loader, for which just the free stack is built. Both need the
  // texts in the first line_count slots, since the others are blanked.
  if (st.renumber_on_entry != 0) {
    ted_number_loaded_lines();
    st.renumber_on_entry = 0;
  } else {
    // the loader numbered the lines itself: the slots behind them are free
    b.free_count = 0;
    for (int s = b.line_count + 1; s <= TED_MAX_LINES; ++s) {
      b.text_slots[s] = ted_blank_line();
      b.free_slots[++b.free_count] = s;
    }
    for (int i = 1; i <= b.line_count; ++i) b.text_slots[i].resize(TED_SLOT_WIDTH, ' ');
  }
  st.text_type = st.source_kind == 4 ? 4 : 0;
  if (st.take_over_input != 0) {
    ted_window("TED, KAV text editor");
    ted_window(ted_rtrim(st.title.substr(0, std::min<std::size_t>(st.title.size(), 70))));
    st.take_over_input = 0;
    // From now on run_ted() treats incoming lines as edit commands. Without take_over_input the
    // mode stays as the caller had it.
    input_mode = 3;
  }
  if (b.line_count > 0) count_line(b.line_count, "lines from " + ted_rtrim(st.source_name));
  status_bar("TED :" + ted_rtrim(st.source_name));
  // Back to the left page, as an earlier edit may have ended on the right one.
  st.window_left = 1;
  st.window_right = 70;
  st.page_marker = '<';
  if (st.start_in_input != 0) return input_mode_at(b.line_count > 0 ? b.line_numbers[1] : 1);
  // 0 means that there is no current line; commands that need one then report it.
  b.current_line = b.line_count > 0 ? b.line_numbers[1] : 0;
  return 0;
}

}  // namespace

bool ted_may_quit() {
  if (ted_state.modified == 0) return true;
  // Starts as no, so the text is kept unless the dialog sets an explicit yes.
  int answer = CONFIRM_NO;
  confirm_dialog(answer, "Buffer modified. Quit?", 0, "You have modified text in the current buffer.",
                 "Yes means that you accept to loose the modifications.",
                 "No means that you do not want to quit TED now.");
  if (answer != CONFIRM_YES) return false;
  // The modifications are given up: the question is not asked again on the way out.
  ted_state.modified = 0;
  return true;
}

int run_ted(std::int32_t& input_mode) {
  // The caller's mode is the only switch: the first call enters the editor, and once enter() has
  // set the mode to 3, later calls handle one line each.
  if (input_mode != 3) return enter(input_mode);
  return command_line_ted(input_mode);
}

int end_ted_at_input_end(std::int32_t& input_mode) {
  if (input_mode != 3) return 0;
  // Read before the flag is cleared below, since both the message and the result depend on it. No
  // question is put here, unlike in quit(); a result of 1 tells the caller that changed text was
  // lost.
  const bool lost = ted_state.modified != 0;
  // A document edit is dropped as Q drops it: the document files stay as they were.
  if (ted_state.source_kind == 4) document_edit_state = DocumentEditState{};
  ted_state.modified = 0;
  if (lost) ted_window(">>> TED ended at the end of the input: the changed text was not saved.");
  leave(input_mode);
  return lost ? 1 : 0;
}

}  // namespace kav
