// *READ DICT and *READ LABEL: line i of the file (default DICTIN) gives variable i of the list
// its label (the first word) and its descriptor (the rest of the line).
#include "datafiles/dictionary_file.h"

#include <array>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Pairs the variables of a list with the lines of a text file, in order, and stores the label and
// descriptor that each line yields. read_dictionary first settles the list in current_vlist, then
// opens the file and takes one line per variable: cut out the columns, substitute strings, split,
// store. A variable is stored as soon as its line is done, so a failure further down leaves the
// earlier variables changed.
constexpr std::array<std::string_view, 19> DICT_HELP{
    "",
    " Reads labels/descriptors from a file (default name DICTIN).",
    " *READ [vlist] DICT [ or LABEL] [\"filename\"] [<opt>]",
    "",
    " <opt> NODESCRIPTOR  Do not read/change descriptors.",
    "       DESONLY       Read only descriptors (labels no changed)",
    "       Start_col=c   Labels on a input line start in column c.",
    "       NOSUBSTITUTE  (*) Inhibit string substitution",
    "",
    " With a vlist labels are only read for the specified variables.",
    " No vlist means all variables in the WA.",
    "",
    " File format: Each line contains a label and descriptor for a' variable.",
    "   The first word is read as label, the remainder of the line is the",
    "   the descriptor. Recognized separators",
    " are spaces, commas and tabs.",
    "",
    " See ?LABEL for more information on how to change/edit labels.",
    "",
};

constexpr std::size_t LINE_WIDTH = 132;
constexpr std::size_t TEXT_WIDTH = 80;

// The destructor closes the unit on each way out of read_dictionary, error returns included. unit
// stays 0 until the open has succeeded.
struct DictionaryFile {
  int unit = 0;
  std::string name;
  ~DictionaryFile() { close_unit(unit); }
  int file_error(int status) const {
    write_file_error(status, "file " + name);
    return 1;
  }
};

bool is_separator(char c) {
  return c == ' ' || c == ',' || c == get_special_character(8);
}

// The list of variables to label into current_vlist. 0, or 1 after a message.
int variables_to_label() {
  // With this flag set, the list in current_vlist stands and is checked as a whole before a
  // variable is changed; the first unusable one stops the command. Otherwise the list is rebuilt
  // in ascending order from the variables that exist and pass the type test.
  if (global_option_flag(2) != 0) {
    for (int k = 1; k <= current_vlist.count; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      int length = 0;
      if (!var_exists_with_length(v, length) || type_digit(work_area.directory[v].type_code) == 0) {
        item_text(-2, 1, 0);
        put_int(2, 1, v, 1, " does not exist.");
        return 1;
      }
    }
    return 0;
  }
  current_vlist.count = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length) && var_has_type(v, 1))
      current_vlist.variables[static_cast<std::size_t>(++current_vlist.count)] = v;
  }
  if (current_vlist.count == 0) {
    write_message(3, "Variable list is empty.");
    return 1;
  }
  return 0;
}

// The text of one line: columns start..132, its first 80 characters.
std::string line_text(const std::string& record, int start) {
  // With start 11 and single-byte text, the slice is columns 11 to 132 and its first 80 characters
  // are kept, so text past column 90 is dropped.
  const std::string_view line = whole_characters(record, static_cast<std::size_t>(start), LINE_WIDTH);
  return std::string(utf8_prefix(line, TEXT_WIDTH));
}

// Applies one line to variable v.
void label_variable(int v, std::string_view text, bool labels, bool descriptors) {
  std::size_t at = 0;
  while (at < text.size() && is_separator(text[at])) ++at;
  // Begins with the stored values, so a part that is switched off is written back unchanged.
  Text<8> label = work_area.labels[static_cast<std::size_t>(v)];
  Text<48> descriptor = work_area.descriptors[static_cast<std::size_t>(v)];
  if (labels) {
    std::size_t end = at;
    while (end < text.size() && !is_separator(text[end]) && end - at < 8) ++end;
    // The label's eight bytes end before a character they cannot hold whole; the rest of the
    // word begins the descriptor.
    end = at + utf8_cut_length(text.substr(at), end - at);
    // "INCOME, yearly income" gives the label INCOME and the descriptor "yearly income".
    // "POPULATION total" fills the label with POPULATI, and the descriptor becomes "ON total".
    label = text.substr(at, end - at);
    std::size_t rest = end;
    if (end < text.size() && is_separator(text[end])) {
      while (rest < text.size() && is_separator(text[rest])) ++rest;
    }
    // A line with a label only keeps the descriptor, whatever the label's length.
    std::string_view tail = text.substr(rest);
    if (descriptors && !trimmed(tail).empty()) descriptor = tail;
  } else if (descriptors) {
    // Without labels no word is split off: the whole text after the leading separators becomes the
    // descriptor.
    descriptor = text.substr(at);
  }
  set_var_label_descriptor(v, label.view(), descriptor.view());
}

}  // namespace

int read_dictionary() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    write_help_lines(DICT_HELP);
    return 1;
  }
  if (!check_wa_content(0, 0, 0)) return 1;
  if (variables_to_label() != 0) return 1;
  DictionaryFile f;
  f.name = "DICTIN";
  get_session_name(5, 0, "Label file", f.name, 60);
  if (!file_exists(f.name)) return 1;
  const bool labels = keyword_given("DESO", 4) == 0;
  const bool descriptors = keyword_given("NODE", 4) == 0;
  const int n = current_vlist.count;
  put_text(-1, labels && descriptors ? "Looking for labels/descriptors for "
               : labels              ? "Looking for labels (only) for "
                                     : "Looking for descriptors (only) for ");
  put_int(-1, 8, n, 0, "");
  item_text(1, 1, n != 1 ? 1 : 0);
  int iostat = 0;
  if (open_file_checked(file_units[UE_REVIEW_SCRATCH], f.name, 5, 1, iostat) != 0)
    return f.file_error(iostat);
  f.unit = file_units[UE_REVIEW_SCRATCH];
  int start = 1;
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, static_cast<int>(LINE_WIDTH),
                     "Start_col=", start) != 0)
    return 1;
  const bool substitute = keyword_given("NOSU", 4) == 0;
  int lines_read = 0;
  std::string record;
  for (int k = 1; k <= n; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    int s = read_record(f.unit, record);
    // -1 is the end of the file. It is no error here: lines_read stays below n, which brings the
    // message after the loop.
    if (s == -1) break;
    if (s != 0) return f.file_error(s);
    // Blank lines count too, since each uses up its variable's turn.
    lines_read += 1;
    std::string text = line_text(record, start);
    // Done before the blank test and the split, so substituted text can supply the label as well
    // as the descriptor.
    if (substitute && substitute_strings(text, TEXT_WIDTH) != 0) return 1;
    // A line of nothing but separators is blank as well, so label_variable is called with a word
    // to start from.
    bool blank = true;
    for (char c : text)
      if (!is_separator(c)) blank = false;
    if (blank) {
      put_int(-2, 1, v, 1, " Warning: blank line#");
      Text<48> descriptor = work_area.descriptors[static_cast<std::size_t>(v)];
      Text<8> label = work_area.labels[static_cast<std::size_t>(v)];
      // A blank line resets its variable instead of leaving it alone: the label becomes "?" and
      // the descriptor empty, each only if that part is being read.
      if (labels) {
        label = "?";
        put_text(-2, ", label set to '?'");
      }
      emit_line(2);
      if (descriptors) descriptor.clear();
      set_var_label_descriptor(v, label.view(), descriptor.view());
      continue;
    }
    label_variable(v, text, labels, descriptors);
  }
  // One more read shows whether the file goes on; -1 means that it fitted exactly. With 3 lines
  // for 5 variables the last two keep their labels and descriptors, and the result is still 0.
  if (lines_read == n) {
    int s = read_record(f.unit, record);
    if (s > 0) return f.file_error(s);
    if (s == 0) put_text(2, ">>> More labels on file, ignored");
  } else {
    put_text(1, ">>> Not enough labels for all variables.");
  }
  put_int(1, 8, lines_read, 1, "Labels/descriptors read: ");
  return 0;
}

}  // namespace kav
