// Structured raw files: a "$$KAV" header, lead-in lines (parameters, access rules, commands,
// messages, questions, the identification) and the sections "$$LAB" (the dictionary, with the
// format built from the variables' columns and their documents), "$$DOC", "$$FOR", "$$BIN" and
// "$$DAT", read up to the first data record.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/raw_read.h"
#include "datafiles/raw_read_plan.h"
#include "datafiles/read_common.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/text_formatter.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr int TEXT_FILE = 1;
constexpr int UNFORMATTED_FILE = 2;
constexpr int MAX_RULES = MAX_FORMAT_LINES;
constexpr std::size_t LINK_NAME_LENGTH = 60;

// Selection kinds of the dictionary.
enum Selection : int { NONE = 0, BY_TIE = 1, BY_RANGE = 2, BY_NAME = 3, BY_TEXT = 4 };

// Result of a step: go on, or leave the reader with its result.
enum class Flow { next, done, failed };

struct StructuredRead {
  Text<RAW_RECORD_LENGTH> record;
  int line_mode = READ_FORMATTED;  // mode of the lines of RAWIN up to the data
  int dictionary_mode = READ_FORMATTED;
  int dictionary_unit = 0;
  bool separate_dictionary = false;
  char marker = '$';
  int layout = 0;  // 0 none, 1 columns, 2 binary
  int file_variables = 0;
  int selection = NONE;
  int wanted_tie = 0;
  int range_first = 0;
  int range_last = 0;
  std::string pattern;
  int tie_first = 20;
  int tie_last = 22;
  // Building the format of a column layout: where the format stands (the deck and the last
  // column read), and where the file's previous variable lies, for the blank fields of the next.
  int format_line = 1;
  int format_column = 1;
  int deck = 1;
  int end_column = 0;
  int file_deck = 1;
  int file_end_column = 0;
  int previous_width = 0;
  int previous_decimals = 0;
  std::string pending;
  int repeat = 0;
  bool documents_open = false;
  bool header_lost = false;
  bool not_selected = false;
  int binary_count = 0;
};

std::string rawin_name() {
  return std::string(raw_read_plan.file_name.trimmed());
}

int disconnected() {
  put_text(7, ">>> File disconnected.");
  return 1;
}

// The report of an unreadable structured file.
int search_failed(int iostat) {
  write_file_error(iostat, "structured input file");
  write_message(37, "error while searching a $$ mark");
  return 1;
}

int read_line(int mode, int unit, Text<RAW_RECORD_LENGTH>& record) {
  int iostat = 0;
  if (read_raw_record(mode, unit, record, iostat) != 0) return search_failed(iostat);
  return 0;
}

bool section_line(const Text<RAW_RECORD_LENGTH>& record) {
  return record.columns(1, 2) == "$$";
}

// Reads lines of RAWIN until one begins "$$".
int skip_section(StructuredRead& s) {
  do {
    if (read_line(s.line_mode, raw_read_plan.data_unit, s.record) != 0) return 1;
  } while (!section_line(s.record));
  return 0;
}

// The named file of columns 20-80 of a "$$" line, beside the structured file.
std::string beside_rawin(const Text<RAW_RECORD_LENGTH>& record) {
  std::string name(trimmed(record.columns(20, 80)));
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (!name.empty() && name.front() == '/') return name;
  return path_directory(rawin_name()) + name;
}

// Columns 6-12 as a count: unreadable, or outside 0..MAX_VARS_ON_FILE, is 0.
std::int32_t section_count(const Text<RAW_RECORD_LENGTH>& record) {
  std::int32_t n = 0;
  if (!integer_field(record.columns(6, 12), n) || n < 0 || n > MAX_VARS_ON_FILE) return 0;
  return n;
}

int bad_record(const StructuredRead& s, std::string_view problem) {
  write_message(37, "Bad variable information: record is:");
  put_text(2, s.record.shown());
  put_text(-2, "Problem with: ");
  put_text(2, problem);
  return 1;
}

int format_overflow() {
  write_message(83, "Too many Format lines, simplify!");
  write_file_error(0, rawin_name());
  return disconnected();
}

int append_pending(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  if (s.repeat <= 0) return 0;
  if (append_format_item(s.repeat, s.pending, s.format_line, s.format_column, p.format_lines,
                         MAX_FORMAT_LINES) != 0)
    return format_overflow();
  return 0;
}

int append_item(StructuredRead& s, const std::string& item) {
  RawReadPlan& p = raw_read_plan;
  int once = 1;
  if (append_format_item(once, item, s.format_line, s.format_column, p.format_lines, MAX_FORMAT_LINES) != 0)
    return format_overflow();
  return 0;
}

// Where a variable lies on the file's records: its deck, columns, width and decimals.
struct FieldColumns {
  int deck = 1;
  int start = 0;
  int end = 0;
  int width = 0;
  int decimals = 0;
  bool casid = false;
};

// The columns of the current variable-information record, its blank fields taken from the
// variable before it on the file, selected or not: a selection never moves a field. 0, or 1
// after the report.
int resolve_columns(StructuredRead& s, FieldColumns& f) {
  const Text<RAW_RECORD_LENGTH>& r = s.record;
  std::int32_t d = 0;
  if (!integer_field(r.columns(10, 12), d)) return bad_record(s, "deck number");
  if (d != 0 && d != s.file_deck) {
    if (d < s.file_deck) return bad_record(s, "deck number descends");
    s.file_end_column = 0;
    s.file_deck = d;
  }
  std::int32_t start = 0;
  std::int32_t end = 0;
  if (!integer_field(r.columns(13, 15), start)) return bad_record(s, "starting column");
  if (!integer_field(r.columns(16, 18), end)) return bad_record(s, "ending column");
  if (end < 0) end = -end;
  if (start == 0) {
    start = s.file_end_column + 1;
    if (end == 0) end = s.file_end_column + s.previous_width;
  } else if (end == 0) {
    end = start;
  }
  if (end < start || start < 1) return bad_record(s, "start col. larger than end col");
  f.deck = s.file_deck;
  f.start = start;
  f.end = end;
  f.width = end - start + 1;
  f.casid = upper_char(r.at(19)) == 'A';
  f.decimals = s.previous_decimals;
  if (!f.casid && r.at(19) != ' ') {
    if (r.at(19) < '0' || r.at(19) > '9') return bad_record(s, "number of decimals");
    f.decimals = r.at(19) - '0';
  }
  s.previous_width = f.width;
  if (!f.casid) s.previous_decimals = f.decimals;
  s.file_end_column = end;
  return 0;
}

// Moves the format on to the first record of deck: one "/" for each deck passed.
int advance_to_deck(StructuredRead& s, int deck) {
  if (deck == s.deck) return 0;
  s.end_column = 0;
  if (append_pending(s) != 0) return 1;
  for (int k = s.deck; k < deck; ++k)
    if (append_item(s, "/") != 0) return 1;
  s.deck = deck;
  return 0;
}

// The items that read an accepted variable lying at f. 0, or 1 after the report.
int format_columns(StructuredRead& s, const FieldColumns& f) {
  RawReadPlan& p = raw_read_plan;
  if (advance_to_deck(s, f.deck) != 0) return 1;
  if (f.casid && p.append_mode != 0) {
    // The casid column is not read.
    p.vars_to_read -= 1;
    return 0;
  }
  if (f.start != s.end_column + 1) {
    if (append_pending(s) != 0) return 1;
    if (append_item(s, "T" + std::to_string(f.start)) != 0) return 1;
  }
  if (f.casid) {
    if (p.vars_to_read != 1) return bad_record(s, "Alpha var. must be first variable");
    if (f.width > 80) {
      write_message(0, "Alpha var too long");
      return 1;
    }
    p.casid_length = f.width;
    if (append_item(s, "A" + std::to_string(f.width)) != 0) return 1;
    p.has_casids = 1;
    p.vars_to_read -= 1;
    s.end_column = f.end;
    return 0;
  }
  std::string item = "F" + std::to_string(f.width) + "." + std::to_string(f.decimals);
  if (s.repeat > 0 && item == s.pending) {
    s.repeat += 1;
  } else {
    if (append_pending(s) != 0) return 1;
    s.pending = item;
    s.repeat = 1;
  }
  s.end_column = f.end;
  return 0;
}

// The document scratch files ("D" and "T") at the first document line. 0, or 1 after the report.
int open_document_files(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  int& status = session_settings.document_status;
  const int d_unit = file_units[UE_TEXT_SCRATCH];
  const int t_unit = file_units[UE_REVIEW_OUTPUT];
  int number = 0;
  std::string name;
  auto open_part = [&](int unit, char letter, bool append) {
    if (open_scratch_file(-1, unit, number, TEXT_FILE, letter, name) != 0) return 1;
    if (!append) {
      end_file(unit);
      return 0;
    }
    int spare = 0;
    int u = unit;
    return reopen_for_append(u, spare, 0, TEXT_FILE);
  };
  if ((p.append_mode == 1 || p.append_mode == 2) && status % 10 != 0) {
    if (open_part(d_unit, 'D', true) != 0 || open_part(t_unit, 'T', true) != 0) {
      write_file_error(0, "doc file");
      return 1;
    }
    s.header_lost = true;
  } else {
    if (status % 10 == 1) {
      for (auto [unit, letter] : {std::pair{d_unit, 'D'}, std::pair{t_unit, 'T'}}) {
        open_scratch_file(-2, unit, number, TEXT_FILE, letter, name);
        if (file_exists(name) && open_scratch_file(-3, unit, number, TEXT_FILE, letter, name) == 0)
          close_unit(unit, false);
      }
      status -= 1;
    }
    if (open_part(d_unit, 'D', false) != 0 || open_part(t_unit, 'T', false) != 0) {
      write_file_error(0, "doc file");
      return 1;
    }
    s.header_lost = false;
    status += 1;
  }
  s.documents_open = true;
  p.documents_written = 1;
  return 0;
}

void close_document_files(StructuredRead& s) {
  if (!s.documents_open) return;
  close_unit(file_units[UE_TEXT_SCRATCH]);
  close_unit(file_units[UE_REVIEW_OUTPUT]);
  s.documents_open = false;
}

// A document line as it is kept: a line that would read as a document title gets one more mark.
std::string document_line(const Text<RAW_RECORD_LENGTH>& record) {
  const char mark = get_special_character(1);
  std::string line(record.view());
  if (!line.empty() && line[0] == mark && (line.size() < 2 || line[1] != mark)) line.insert(0, 1, mark);
  line.resize(RAW_RECORD_LENGTH, ' ');
  std::string_view t = trimmed(line);
  return t.empty() ? std::string(" ") : std::string(t);
}

bool ends_document(const StructuredRead& s) {
  return s.record.at(1) == s.marker || section_line(s.record);
}

// Document lines from the current one on; the line that ends them is left in the record.
int read_document(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  if (!s.documents_open && open_document_files(s) != 0) return 1;
  const int d_unit = file_units[UE_TEXT_SCRATCH];
  const int t_unit = file_units[UE_REVIEW_OUTPUT];
  bool write = true;
  bool skip_current = false;
  if (p.vars_to_read == 0) {
    if (s.header_lost) {
      put_text(2, ">>> Header lost with APPEND");
      write = false;
    }
  } else {
    FileLabel& f = p.file_labels[static_cast<std::size_t>(p.vars_to_read)];
    Text<RAW_RECORD_LENGTH> title;
    title.put(1, std::string(1, get_special_character(1)) + upper_copy(f.label.view()) +
                     std::string(f.descriptor.view()));
    std::string t(trimmed(title.view()));
    if (write_record(t_unit, t) != 0 || write_record(d_unit, t) != 0) {
      write_file_error(0, "doc file");
      return 1;
    }
    f.document = 1;
    skip_current = true;
  }
  for (;;) {
    if (write && !skip_current && write_record(d_unit, document_line(s.record)) != 0) {
      write_file_error(0, "doc file");
      return 1;
    }
    skip_current = false;
    if (read_line(s.dictionary_mode, s.dictionary_unit, s.record) != 0) return 1;
    if (ends_document(s)) return 0;
  }
}

// Whether the variable of the current record is selected.
Flow accept_variable(StructuredRead& s, bool& accepted) {
  const Text<RAW_RECORD_LENGTH>& r = s.record;
  accepted = true;
  std::int32_t tie = 0;
  if (!integer_field(r.columns(static_cast<std::size_t>(s.tie_first), static_cast<std::size_t>(s.tie_last)),
                     tie)) {
    bad_record(s, "Var. tie not numeric");
    return Flow::failed;
  }
  if (s.selection != NONE) {
    std::string label = upper_copy(r.columns(2, 9));
    std::string work;
    switch (s.selection) {
      case BY_TIE:
        accepted = tie == s.wanted_tie;
        break;
      case BY_RANGE:
        accepted = s.file_variables >= s.range_first && s.file_variables <= s.range_last;
        break;
      case BY_NAME:
        accepted = match_wildcard(label);
        break;
      default:
        accepted = find_upper_substring(r.columns(2, 9), work, s.pattern) != 0 ||
                   find_upper_substring(r.columns(33, 80), work, s.pattern) != 0;
    }
  }
  return Flow::next;
}

// Step 7: one variable-information record. 0, or 1 after the report.
int variable_record(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  s.file_variables += 1;
  bool accepted = true;
  if (accept_variable(s, accepted) != Flow::next) return 1;
  s.not_selected = !accepted;
  FieldColumns columns;
  const bool column_layout = s.layout == 1 && p.dictionary_only == 0;
  if (column_layout && resolve_columns(s, columns) != 0) return 1;
  if (!accepted) return 0;
  const Text<RAW_RECORD_LENGTH>& r = s.record;
  if (p.dictionary_only != 0) {
    p.dictionary_entries += 1;
    const int ch = p.dictionary_channel;
    put_int(-ch, 8, s.file_variables, 1, "#");
    put_text(-ch, " " + std::string(r.columns(2, 9)) + " ");
    put_text(ch, trimmed(r.columns(33, 80)));
    return 0;
  }
  p.vars_to_read += 1;
  if (p.vars_to_read > NVAR) {
    write_message(17, "Too may variables in file.");
    put_text(2, " >>> Use a selection option");
    return 1;
  }
  std::int32_t tie = 0;
  integer_field(r.columns(static_cast<std::size_t>(s.tie_first), static_cast<std::size_t>(s.tie_last)), tie);
  FileLabel& f = p.file_labels[static_cast<std::size_t>(p.vars_to_read)];
  f.label = r.columns(2, 9);
  f.descriptor = r.columns(33, 80);
  f.tie = tie;
  f.document = 0;
  p.file_selection[static_cast<std::size_t>(p.vars_to_read)] = s.file_variables;
  if (column_layout) return format_columns(s, columns);
  return 0;
}

// The selection options of "$$LAB". 0, or 1 after a message.
int dictionary_selection(StructuredRead& s) {
  s.selection = NONE;
  s.tie_first = 20;
  s.tie_last = 22;
  const bool tie_given = named_value_given(letter_slot('T')) != 0;
  if (tie_given || named_value_given(letter_slot('L')) != 0) {
    std::array<float, 4> v{};
    int n = 0;
    if (get_value_list(letter_slot(tie_given ? 'T' : 'L'), 1, "Tie=", v, 3, n) != 0) return 1;
    if (check_int_range(s.wanted_tie, v[1], 1, MCAS, "list") != 0) return 1;
    if (n >= 2) {
      if (check_int_range(s.tie_first, v[2], 20, 25, "List=(,start.pos)") != 0) return 1;
      if (n == 3) {
        if (check_int_range(s.tie_last, v[3], s.tie_first, 25, "List=(,,end.pos)") != 0) return 1;
      } else {
        s.tie_last = std::min(s.tie_first + 1, 25);
      }
    }
    s.selection = BY_TIE;
  } else if (keyword_given("PICK", 4) == 1) {
    s.selection = BY_NAME;
    std::string pattern;
    if (keyword_given("A$", 2) == 1) {
      pattern = get_string_variable(1);
    } else if (keyword_given("Z$", 2) == 1) {
      pattern = get_string_variable(0);
    } else {
      for (;;) {
        std::string answer;
        if (prompt_input("*pick what?:", answer, 8) != 0) return 1;
        if (answer.empty() || answer[0] == ' ') {
          put_text(8, ">>> Supply a non-empty string");
          if (!is_interactive()) return 1;
          continue;
        }
        if (answer[0] == '?') {
          put_text(16, "Enter a variable name or wild card reference or");
          put_text(16, "any string to look for with ANY option");
          continue;
        }
        pattern = answer;
        break;
      }
    }
    pattern = upper_copy(trimmed(pattern.substr(0, std::min<std::size_t>(pattern.size(), 8))));
    if (pattern.empty()) pattern = " ";
    if (keyword_given("ANY", 3) == 1) {
      s.selection = BY_TEXT;
      s.pattern = pattern;
    } else {
      set_wildcard_pattern(pattern);
    }
  } else if (named_value_given(letter_slot('S')) != 0) {
    std::array<float, 3> v{};
    int n = 0;
    if (get_value_list(letter_slot('S'), 1, "SelectVars=()", v, 2, n) != 0) return 1;
    s.range_first = truncate_to_int(v[1]);
    s.range_last = n == 2 ? truncate_to_int(v[2]) : s.range_first;
    s.selection = BY_RANGE;
  }
  if (s.selection != NONE && raw_read_plan.talk != 0) put_text(2, "Selection activated");
  return 0;
}

// Step 5 and 6: the dictionary, up to the "$$" line that ends it (left in the record).
int dictionary_section(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  s.dictionary_mode = s.line_mode;
  s.dictionary_unit = p.data_unit;
  if (p.talk != 0) put_text(2, "$LAB section found");
  if (dictionary_selection(s) != 0) return 1;
  const Text<RAW_RECORD_LENGTH> header = s.record;
  if (!trimmed(header.columns(20, 80)).empty()) {
    int form = p.file_form;
    if (header.at(10) == 'B') {
      s.dictionary_mode = READ_BINARY;
      form = UNFORMATTED_FILE;
    } else if (header.at(10) == 'F') {
      s.dictionary_mode = READ_FORMATTED;
      form = TEXT_FILE;
    }
    s.dictionary_unit = file_units[UE_GENERAL_INPUT];
    int iostat = 0;
    if (open_file_checked(s.dictionary_unit, beside_rawin(header), 5, form, iostat) != 0) {
      write_file_error(iostat, rawin_name());
      return disconnected();
    }
    s.separate_dictionary = true;
    p.dictionary_unit = s.dictionary_unit;
  }
  s.marker = header.at(6) == ' ' ? '$' : header.at(6);
  s.layout = 0;
  if (header.columns(7, 9) == "COL") {
    s.layout = 1;
    s.previous_width = s.previous_decimals = s.end_column = s.file_end_column = s.repeat = 0;
    s.pending.clear();
    p.format_line_count = 1;
    s.format_line = 1;
    s.format_column = 1;
    s.deck = s.file_deck = 1;
    for (auto& line : p.format_lines) line.clear();
    p.format_lines[1] = "(";
  } else if (header.at(7) == 'B') {
    s.layout = 2;
    p.selection_active = 1;
    if (header.at(8) == 'C') p.has_casids = 1;
  }
  s.not_selected = false;
  if (read_line(s.dictionary_mode, s.dictionary_unit, s.record) != 0) return 1;
  for (;;) {
    if (section_line(s.record)) break;
    if (s.record.at(1) == s.marker) {
      if (variable_record(s) != 0) return 1;
    } else if (p.dictionary_only == 0 && !s.not_selected && p.no_documents == 0) {
      if (read_document(s) != 0) return 1;
      continue;
    }
    if (read_line(s.dictionary_mode, s.dictionary_unit, s.record) != 0) return 1;
  }
  close_document_files(s);
  if (s.separate_dictionary) {
    close_unit(s.dictionary_unit);
    p.dictionary_unit = p.data_unit;
    s.separate_dictionary = false;
    // The sections go on in the structured file after its "$$LAB" line.
    do {
      if (read_line(s.line_mode, p.data_unit, s.record) != 0) return 1;
    } while (!section_line(s.record));
  }
  if (s.layout == 1) {
    // A case takes every deck of the file, also those after the last variable read.
    if (advance_to_deck(s, s.file_deck) != 0) return 1;
    if (append_pending(s) != 0) return 1;
    if (append_item(s, ")") != 0) return 1;
    p.format_line_count = s.format_line;
  }
  p.dictionary_read = 1;
  if (s.selection != NONE && p.dictionary_only == 0 && p.vars_to_read == 0) {
    write_message(3, "Variable list is empty.");
    return 1;
  }
  return 0;
}

// Step 9: a document file named on the link file. 0, or 1 after the report.
int register_document_file(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  const std::string name = beside_rawin(s.record);
  if (name.size() > LINK_NAME_LENGTH) {
    write_message(37, "Document file name longer than 60 characters: " + name);
    return 1;
  }
  const int link = file_units[UE_LINK_FILE];
  int iostat = 0;
  if (p.append_mode == 0 || session_switches.switches[SW_DOC_LINKS] == 0 || !unit_is_open(link)) {
    close_unit(link);
    if (open_file_checked(link, "", 4, UNFORMATTED_FILE, iostat) != 0) {
      write_file_error(iostat, "link file");
      return 1;
    }
    session_switches.switches[SW_DOC_LINKS] = 1;
  } else {
    std::string record;
    rewind_unit(link);
    while ((iostat = read_record(link, record)) == 0) {
    }
    if (iostat != -1) {
      write_file_error(iostat, "link file");
      return 1;
    }
  }
  Text<80> record(" DOC  ");
  record.put(7, name);
  if ((iostat = write_record(link, record.view())) != 0) {
    write_file_error(iostat, "link file");
    return 1;
  }
  int& status = session_settings.document_status;
  status = 100 * (status / 100) + 110 + status % 10;
  end_file(link);
  p.documents_registered = 1;
  return 0;
}

// Step 10: the data format. Flow::done with DICT.
Flow format_section(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  if (p.talk != 0) put_text(2, "$$FOR section found");
  p.vars_to_read = section_count(s.record);
  if (p.dictionary_only != 0) return Flow::done;
  for (;;) {
    if (read_line(s.line_mode, p.data_unit, s.record) != 0) return Flow::failed;
    if (section_line(s.record)) break;
    if (p.format_line_count >= MAX_FORMAT_LINES) {
      format_overflow();
      return Flow::failed;
    }
    p.format_lines[static_cast<std::size_t>(++p.format_line_count)] = s.record.view();
  }
  if (check_format_lines(p.format_lines, p.format_line_count, p.has_casids) != 0) {
    write_file_error(0, rawin_name());
    disconnected();
    return Flow::failed;
  }
  return Flow::next;
}

// Step 12: the data. 0, or 1 after the report.
int data_section(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  if (p.talk != 0) put_text(2, "$$DAT section found");
  if (!trimmed(s.record.columns(20, 80)).empty()) {
    const int unit = file_units[UE_RAWIN];
    if (s.record.at(6) == 'B') {
      p.read_mode = READ_BINARY;
      p.file_form = UNFORMATTED_FILE;
    } else if (s.record.at(6) == 'F') {
      if (p.read_mode == READ_BINARY) p.read_mode = READ_FORMATTED;
      p.file_form = TEXT_FILE;
    }
    const std::string name = beside_rawin(s.record);
    const std::string structured_name = rawin_name();
    close_unit(unit);
    session_switches.switches[SW_RAWIN_OPEN] = 0;
    int iostat = 0;
    if (open_file_checked(unit, name, 5, p.file_form, iostat) != 0) {
      write_file_error(iostat, structured_name);
      return disconnected();
    }
    session_switches.switches[SW_RAWIN_OPEN] = 1;
    p.file_name = name.substr(0, utf8_cut_length(name, 60));
    p.file_name_length = static_cast<std::int32_t>(p.file_name.trimmed_length());
    p.data_unit = unit;
  }
  if (p.read_mode == READ_BINARY)
    p.vars_on_file = s.file_variables != 0 ? s.file_variables : s.binary_count;
  else
    p.vars_on_file = p.vars_to_read;
  return 0;
}

// Step 4: the sections from the current "$$" line on. 0 at the data, 1 after an error.
int read_sections(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  for (;;) {
    const std::string tag(s.record.columns(1, 5));
    if (tag == "$$LAB") {
      if (dictionary_section(s) != 0) return 1;
      continue;
    }
    if (tag == "$$DOC") {
      if (register_document_file(s) != 0) return 1;
    } else if (tag == "$$FOR") {
      Flow f = format_section(s);
      if (f == Flow::done) return 0;
      if (f == Flow::failed) return 1;
      continue;
    } else if (tag == "$$BIN") {
      if (p.talk != 0) put_text(2, "$$BIN section found");
      s.binary_count = section_count(s.record);
    } else if (tag == "$$DAT") {
      if (p.dictionary_only != 0) return 0;
      return data_section(s);
    } else {
      put_text(2, ">>> Skipping " + tag + " section");
    }
    if (skip_section(s) != 0) return 1;
  }
}

// A "P" line: a fixed parameter line or an access-rule block, parsed into the option table.
// next_read: false when the line that ended a rule block is already in the record.
int parameter_line(StructuredRead& s, bool& next_read) {
  RawReadPlan& p = raw_read_plan;
  const Text<80> saved = command_line.text;
  next_read = true;
  if (s.record.columns(2, 3) == "$M") {
    command_line.text = s.record.columns(2, 80);
  } else {
    int iostat = 0;
    const int chosen =
        select_access_rule(p.format_lines, s.line_mode, p.data_unit, 0, s.record, command_line.text, iostat);
    if (chosen != 0) {
      command_line.text = saved;
      return chosen == 2 ? 1 : search_failed(iostat);
    }
    if (iostat == -1) {
      command_line.text = saved;
      return 1;
    }
    next_read = false;
  }
  reset_command_options();
  int position = 1;
  int end = 0;
  std::string_view line = command_line.text.view();
  while (position <= static_cast<int>(line.size()) && line[static_cast<std::size_t>(position - 1)] == ' ')
    ++position;
  int status = position > static_cast<int>(line.size()) ? 0 : parse_command_tail(position, end);
  command_line.text = saved;
  if (status != 0) return 1;
  if (option_table.quoted_length > 0) {
    set_result_string(option_table.quoted_text.trimmed());
    p.answer_in_z = 1;
  }
  std::int32_t add_cases = p.add_cases;
  std::int32_t match_mode = p.match_mode;
  std::int32_t append_mode = 0;
  if (parse_raw_read_options(p.no_documents, add_cases, append_mode, match_mode) != 0) return 1;
  p.append_mode = append_mode;
  return 0;
}

// Decision on a command the file carries.
bool command_allowed(std::string_view command) {
  return file_command_allowed(rawin_name(), command);
}

// Step 2: the lead-in lines up to the first "$$" line. 0, or 1 after an error.
int read_lead_in(StructuredRead& s) {
  RawReadPlan& p = raw_read_plan;
  bool read_next = true;
  for (;;) {
    if (read_next && read_line(s.line_mode, p.data_unit, s.record) != 0) return 1;
    read_next = true;
    if (section_line(s.record)) return 0;
    const std::string text(s.record.columns(2, 80));
    switch (upper_char(s.record.at(1))) {
      case 'P':
        if (parameter_line(s, read_next) != 0) return 1;
        break;
      case 'C':
        if (p.dictionary_only == 0 && command_allowed(trimmed(text)) && push_command(text) != 0) return 1;
        break;
      case 'S':
        if (command_allowed(trimmed(text))) {
          int failed = 0;
          start_program(0, trimmed(text), failed);
          if (failed != 0) {
            write_message(210, "System interface error.");
            return 1;
          }
        }
        break;
      case 'M':
        put_text(1, trimmed(text));
        break;
      case 'Q': {
        std::string answer;
        if (prompt_input("*" + std::string(trimmed(text)), answer, 80) != 0) return 1;
        set_result_string(answer);
        p.answer_in_z = 1;
        break;
      }
      case 'I':
        p.file_casid_identifier = s.record.columns(2, 5);
        p.file_naming_word2 = s.record.columns(16, 25);
        p.file_naming_word1 = s.record.columns(6, 15);
        break;
      default:
        break;
    }
  }
}

}  // namespace

int append_format_item(int& repeat, std::string_view item, int& line, int& column,
                       std::array<Text<80>, MAX_FORMAT_LINES + 1>& lines, int max_lines) {
  std::string work;
  if (repeat > 1) {
    std::string count = std::to_string(repeat);
    work = std::string(count.size() < 3 ? 3 - count.size() : 0, ' ') + count;
  }
  const char here = line >= 1 && line <= MAX_FORMAT_LINES && column >= 1 && column <= 80
                        ? lines[static_cast<std::size_t>(line)].at(static_cast<std::size_t>(column))
                        : ' ';
  if (here != '(' && here != '/' && (item.empty() || item.front() != ')')) work.insert(0, 1, ',');
  work += item;
  for (char c : work) {
    if (c == ' ') continue;
    column += 1;
    if (column > 80) {
      column = 1;
      line += 1;
    }
    if (line > std::min(max_lines, MAX_FORMAT_LINES)) {
      repeat = 0;
      return 1;
    }
    lines[static_cast<std::size_t>(line)].at(static_cast<std::size_t>(column)) = c;
  }
  repeat = 0;
  return 0;
}

int select_access_rule(std::array<Text<80>, MAX_FORMAT_LINES + 1>& rules, int mode, int unit, int,
                       Text<RAW_RECORD_LENGTH>& record, Text<80>& command, int& iostat) {
  iostat = 0;
  int count = 0;
  while (upper_char(record.at(1)) == 'P') {
    const char kind = upper_char(record.at(2));
    if (kind == 'D') {
      put_text(2, trimmed(record.columns(3, 80)));
    } else if (kind == 'Q') {
      std::size_t dollar = record.view().find('$');
      if (dollar == std::string_view::npos) {
        write_message(127, "No rule on query.");
        return 1;
      }
      if (count == MAX_RULES) {
        write_message(83, "Too many access rules (max. 20).");
        return 2;
      }
      {
        count += 1;
        put_int(-2, 8, count, 1, " ");
        const std::size_t p = dollar + 1;  // column of the "$"
        put_text(2, " - " + std::string(trimmed(record.columns(3, std::max<std::size_t>(p - 1, 3)))));
        rules[static_cast<std::size_t>(count)] = justify_text(3, record.columns(3, 80), 80);
      }
    }
    int status = 0;
    if (read_raw_record(mode, unit, record, status) != 0) {
      iostat = status;
      return 1;
    }
  }
  auto name_of = [&](int k) {
    std::string_view rule = rules[static_cast<std::size_t>(k)].view();
    return std::string(rule.substr(0, rule.find('$')));
  };
  int chosen = 0;
  if (count == 0) {
    write_message(127, "No rule on query.");
    return 1;
  }
  if (named_value_given(letter_slot('R')) != 0) {
    if (check_int_range(chosen, named_value(letter_slot('R')), 1, count, "Rule number") != 0) return 1;
  } else {
    while (chosen == 0) {
      std::string answer;
      if (prompt_input("*Select rule:", answer, 4) != 0) {
        iostat = -1;
        put_text(2, ">>> Cancelled.");
        return 0;
      }
      std::string a(trimmed(answer));
      while (!a.empty() && a.front() == ' ') a.erase(0, 1);
      if (a.empty()) {
        if (!may_ask_again()) return 1;
        continue;
      }
      if (a[0] == '?') {
        put_text(2, "This file contains several access rules");
        put_text(2, "Enter rule number or first 4 letters of rule");
        continue;
      }
      if (starts_number(a[0])) {
        float v = 0;
        if (evaluate_value_item(1, a, v) != 0) {
          if (!may_ask_again()) return 1;
          continue;
        }
        if (check_int_range(chosen, v, 1, count, "Rule number") != 0) return 1;
        break;
      }
      a = upper_copy(a);
      for (int k = 1; k <= count && chosen == 0; ++k) {
        std::string name = upper_copy(trimmed(name_of(k)));
        if (name.size() > 4) name.resize(4);
        if (!name.empty() && name.compare(0, std::min(a.size(), name.size()), a, 0, a.size()) == 0 &&
            a.size() <= name.size())
          chosen = k;
      }
      if (chosen == 0) {
        put_text(2, "No such rule. Try again.");
        if (!is_interactive()) return 1;
      }
    }
  }
  std::string_view rule = rules[static_cast<std::size_t>(chosen)].view();
  std::size_t dollar = rule.find('$');
  command = dollar == std::string_view::npos ? std::string_view() : rule.substr(dollar + 1);
  put_text(1, "Rule selected is:" + std::string(trimmed(name_of(chosen))));
  return 0;
}

int read_structured_file(Text<RAW_RECORD_LENGTH>& first_record) {
  RawReadPlan& p = raw_read_plan;
  StructuredRead s;
  p.structured = 1;
  p.documents_registered = 0;
  p.documents_written = 0;
  p.file_wa_name.clear();
  p.file_wa_descriptor.clear();
  p.file_naming_word1.clear();
  p.file_naming_word2.clear();
  p.file_casid_identifier.clear();
  s.line_mode = p.read_mode == READ_BINARY ? READ_BINARY : READ_FORMATTED;
  if (p.append_mode == 0) {
    p.file_wa_name = first_record.columns(25, 32);
    p.file_wa_descriptor = first_record.columns(33, 80);
  }
  if (p.talk != 0) put_text(2, "Structured file:");
  int status = read_lead_in(s);
  if (status == 0) status = read_sections(s);
  if (status != 0) {
    close_document_files(s);
    if (s.separate_dictionary) close_unit(s.dictionary_unit);
  }
  return status;
}

}  // namespace kav
