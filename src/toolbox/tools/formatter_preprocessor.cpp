// FP: the pre-processor of runoff texts. It copies the input to the output and carries out a few
// dot commands on the way: ".ins" inserts a file (nested up to five levels), ".FTN" ... ".EF"
// moves a footnote into a footnote section at the end and leaves "(n)" in its place, ".BIB" ...
// ".EB" collects references into a bibliography section (or a file of their own), ".TODO" ...
// ".ET" is dropped, and so are the lines that start with ":" and the INCLUDE lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr int MAX_LEVEL = 5;
constexpr int MAX_ITEMS = 5;
constexpr std::size_t NAME_LENGTH = 60;

constexpr std::array<std::string_view, 15> FP_HELP{
    "Syntax:   FP",
    "          FP in out",
    " Purpose   runoff pre-processor",
    " Currently available:",
    "  .ins [name]  insert a file name form outside",
    "  .FTN  .EF    footnote start, footnote end",
    "  .BIB  .EB    bibliographic reference start, end",
    "  .TODO .ET    todo start/end",
    " Options:  BIBLIO create a biblio file, instead of adding",
    "                it automatically at the end",
    "           FOOT=n  start footnote counter at n",
    "           IASK .INS directive: ask whether to include or not",
    "           DEBUG displays command line warnings",
    " Note lines starting with : (screen formatter commands) are",
    "      removed",
};

// The command table, in this order; EF, EB and ET compare two characters, the others three.
constexpr std::array<std::string_view, 7> FP_COMMANDS{"INS", "FTN", "EF", "BIB", "EB", "TOD", "ET"};
enum Command { INS = 1, FTN, EF, BIB, EB, TOD, ET };

// A footnote or bibliography scratch file.
struct Section {
  int slot = 0;
  bool open = false;
  bool emitted = false;  // its lines have been handed to the main loop (or the BIBLIO file)
};

enum class Inside { text, footnote, bibliography, todo };

struct Run {
  int out_slot = 0;
  int current = 0;
  int level = 1;
  std::array<int, MAX_LEVEL + 1> stack{};
  Section footnotes;
  Section bibliography;
  Inside inside = Inside::text;
  std::int64_t footnote = 0;
  std::int64_t todo_skipped = 0;
  std::int64_t written = 0;
  std::int64_t ignored = 0;
  bool iask = false;
  bool debug = false;
  bool biblio = false;
};

bool free_slot_exists() {
  for (int s = 1; s <= tool_file_table.slot_count; ++s)
    if (tool_file_table.slot_in_use[static_cast<std::size_t>(s)] == 0) return true;
  return false;
}

// The command word of a dot line: up to three characters after the "." of its first item,
// upper-cased and blank padded.
std::string command_word(std::string_view item) {
  std::string word = item.size() > 1 ? upper_copy(item.substr(1, 3)) : std::string();
  word.resize(3, ' ');
  return word;
}

// The first item of a line that starts with ".": up to the first blank, before the comment.
std::string_view first_item(std::string_view line) {
  std::size_t end = line.find_first_of(std::string{' ', get_special_character(3)});
  return line.substr(0, end);
}

int write_fp_record(Run& run) {
  set_output_record(tool_records.input);
  if (write_tool_record(run.out_slot) != 0) return 1;
  run.written += 1;
  return 0;
}

int write_output_line(Run& run, std::string_view text) {
  tool_records.input.assign(TOOL_RECORD_LENGTH, ' ');
  tool_records.input.replace(0, std::min<std::size_t>(text.size(), TOOL_RECORD_LENGTH),
                             text.substr(0, TOOL_RECORD_LENGTH));
  return write_fp_record(run);
}

// One line to a scratch section. Once the section is being read back, a line written to it
// ends the file there, as for any sequential file: what follows the reading position is gone.
int write_section_line(const Section& section, std::string_view text) {
  int unit = file_slot_unit(section.slot, 0);
  int status = 0;
  if (section.emitted) status = truncate_unit(unit, unit_position(unit));
  if (status == 0) status = write_tool_line(unit, trimmed(text), false);
  if (status != 0) {
    put_text(2, "Error on writing, foot or biblio file");
    return 1;
  }
  return 0;
}

void report_nesting() {
  put_text(7, ">>> Too many .inserts nested");
  put_text(7, ">>> This level not processed");
}

// Opens the scratch file of a section on its first use; 0, or 1 after the messages of a failed
// insertion (the dot line then goes to the output).
int open_section(Section& section) {
  if (section.open) return 0;
  int slot = 0;
  int unit = 0;
  if (!free_slot_exists() || allocate_file_slot(slot, unit) != 0) {
    report_nesting();
    return 1;
  }
  int iostat = 0;
  if (open_file_checked(unit, "", 4, 1, iostat) != 0) {
    discard_file_slot(slot);
    write_file_error(iostat, "on .insert file ");
    put_text(7, ">>> continue processing");
    return 1;
  }
  section.slot = slot;
  section.open = true;
  return 0;
}

// The file name of ".ins" without one; 0, or 1 when cancelled.
int ask_insert_name(std::string& name) {
  for (;;) {
    std::string answer;
    if (prompt_input("*file name for .insert:", answer, NAME_LENGTH) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') {
      put_text(2, "Enter the name of the file you wish to insert at this point");
      continue;
    }
    name = std::string(trimmed(answer));
    return 0;
  }
}

// ".ins": 0 going on (inserted, declined or refused with the line copied), 1 to stop.
int insert_file(Run& run, const std::vector<std::string>& items) {
  std::string name;
  if (items.size() >= 2) {
    name = items[1].substr(0, NAME_LENGTH);
  } else if (ask_insert_name(name) != 0) {
    return 1;
  }
  if (run.iask) {
    int answer = CONFIRM_NO;
    confirm_dialog(answer, "Insert file " + name, 1, " Y (default) to insert, N do not insert this file", "",
                   "");
    if (answer != CONFIRM_YES) return 0;
  }
  if (run.level >= MAX_LEVEL || !free_slot_exists()) {
    report_nesting();
  } else {
    int slot = 0;
    int unit = 0;
    int iostat = 0;
    if (allocate_file_slot(slot, unit) == 0 && open_file_checked(unit, name, 5, 1, iostat) == 0) {
      run.stack[static_cast<std::size_t>(run.level)] = run.current;
      run.current = slot;
      run.level += 1;
      return 0;
    }
    if (slot != 0) discard_file_slot(slot);
    write_file_error(iostat, "on .insert file " + name);
    put_text(7, ">>> continue processing");
  }
  put_text(7, ">>> insert command copied to outfile");
  return write_fp_record(run);
}

// ".FTN" and ".BIB": the section's scratch file takes the lines up to the closing command.
int start_section(Run& run, Section& section, Inside inside) {
  if (open_section(section) != 0) {
    put_text(7, ">>> insert command copied to outfile");
    return write_fp_record(run);
  }
  if (write_section_line(section, "") != 0) return 1;
  if (inside == Inside::footnote) {
    run.footnote += 1;
    std::string marker = "(" + std::to_string(run.footnote) + ")";
    if (write_output_line(run, marker) != 0) return 1;
    if (write_section_line(section, marker) != 0 || write_section_line(section, "") != 0) return 1;
  }
  run.inside = inside;
  return 0;
}

// A dot line of the text; 0 going on, 1 to stop.
int dot_line(Run& run) {
  std::vector<std::string> items;
  int count = 0;
  std::vector<int> starts;
  std::vector<int> ends;
  split_line_items(tool_records.input, count, starts, ends, MAX_ITEMS, run.debug, TOOL_RECORD_LENGTH);
  for (int k = 0; k < count; ++k) {
    auto s = static_cast<std::size_t>(starts[static_cast<std::size_t>(k)]);
    auto e = static_cast<std::size_t>(ends[static_cast<std::size_t>(k)]);
    items.push_back(e >= s ? tool_records.input.substr(s - 1, e - s + 1) : std::string());
  }
  if (items.empty() || items[0] == ".") return write_fp_record(run);
  std::string word = command_word(items[0]);
  if (is_fp_command(word, INS)) return insert_file(run, items);
  if (is_fp_command(word, FTN)) return start_section(run, run.footnotes, Inside::footnote);
  if (is_fp_command(word, TOD)) {
    run.todo_skipped += 1;
    run.inside = Inside::todo;
    return 0;
  }
  if (is_fp_command(word, BIB)) return start_section(run, run.bibliography, Inside::bibliography);
  // INS or INC over the whole word: dropped; any other dot line goes out as it stands.
  if (word == "INS" || word == "INC") return 0;
  return write_fp_record(run);
}

// A line inside a section; 0 going on, 1 to stop.
int section_line(Run& run) {
  const std::string& line = tool_records.input;
  if (line[0] == ':') return 0;
  bool dot = line[0] == '.';
  std::string word = dot ? command_word(first_item(line)) : std::string();
  switch (run.inside) {
    case Inside::footnote:
      if (dot && is_fp_command(word, EF)) break;
      return write_section_line(run.footnotes, line);
    case Inside::bibliography:
      if (dot && is_fp_command(word, EB)) break;
      return write_section_line(run.bibliography, line);
    default:
      if (dot && is_fp_command(word, ET)) break;
      return 0;
  }
  run.inside = Inside::text;
  return 0;
}

// Puts the collected section in front of the main loop: ended, rewound and the current slot.
void read_back(Run& run, Section& section) {
  end_file(file_slot_unit(section.slot, 0));
  rewind_file_slot(section.slot);
  section.emitted = true;
  run.current = section.slot;
}

// BIBLIO: the bibliography copied into a file of its own, asked again until it can be opened.
int write_bibliography_file(Run& run) {
  for (;;) {
    std::string answer;
    if (prompt_input("*Output file for bibliography:", answer, NAME_LENGTH) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') continue;
    std::string name(trimmed(answer));
    int slot = 0;
    int unit = 0;
    if (allocate_file_slot(slot, unit) != 0) return 1;
    int iostat = 0;
    if (name.empty() || open_file_staged(unit, name, iostat) != 0) {
      discard_file_slot(slot);
      write_file_error(iostat, "on .insert file " + name);
      if (!may_ask_again()) return 1;
      continue;
    }
    tool_file_table.slot_staged[static_cast<std::size_t>(slot)] = 1;
    int source = run.bibliography.slot;
    if (copy_file_slot(source, slot, 0) != 0) {
      discard_file_slot(slot);
      put_text(2, "Error on writing, foot or biblio file");
      return 1;
    }
    run.bibliography.slot = 0;
    close_file_slot(slot);
    return 0;
  }
}

// The end of the current slot: 0 going on with another slot, 1 to stop, 2 done.
int end_of_slot(Run& run) {
  if (run.inside != Inside::text) {
    put_text(2, "EOF found: .EF, resp. .EB. assumed");
    run.inside = Inside::text;
  }
  if (run.level > 1) {
    close_file_slot(run.current);
    run.level -= 1;
    run.current = run.stack[static_cast<std::size_t>(run.level)];
    return 0;
  }
  if (run.footnotes.open && !run.footnotes.emitted) {
    read_back(run, run.footnotes);
    put_int(2, 6, run.footnote, 1, "Footnotes:");
    if (write_output_line(run, ".page;.hl 1 Footnotes") != 0) return 1;
    return 0;
  }
  if (run.bibliography.open && !run.bibliography.emitted) {
    if (run.biblio) {
      run.bibliography.emitted = true;
      end_file(file_slot_unit(run.bibliography.slot, 0));
      return write_bibliography_file(run) != 0 ? 1 : 2;
    }
    read_back(run, run.bibliography);
    put_text(2, "Processing bibliography");
    if (write_output_line(run, ".page;.hl 1 Bibliography") != 0) return 1;
    return 0;
  }
  return 2;
}

std::int64_t footnote_start() {
  for (char letter : {'E', 'F'}) {
    int slot = letter_slot(letter);
    if (named_value_given(slot) == 0) continue;
    float value = std::fabs(named_value(slot));
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(std::min(value, 2.0e9f));
  }
  return 0;
}

}  // namespace

bool is_fp_command(std::string_view word, int k) {
  if (k < 1 || k > static_cast<int>(FP_COMMANDS.size())) return false;
  std::string_view entry = FP_COMMANDS[static_cast<std::size_t>(k - 1)];
  return word.size() >= entry.size() && word.substr(0, entry.size()) == entry;
}

void split_line_items(std::string_view line, int& count, std::vector<int>& starts, std::vector<int>& ends,
                      int n, bool debug, int length) {
  count = 0;
  starts.clear();
  ends.clear();
  std::string_view text = line.substr(0, static_cast<std::size_t>(std::max(0, length)));
  std::size_t comment = text.find(get_special_character(3));
  text = trimmed(text.substr(0, comment));
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (count == n) {
      if (debug) {
        put_text(2, ">>> too many items on line");
        put_text(2, trimmed(line));
      }
      return;
    }
    std::size_t start = i;
    std::size_t end = 0;
    if (text[i] == '\'' || text[i] == '"') {
      std::size_t close = text.find_first_of("'\"", i + 1);
      if (close == std::string_view::npos) close = text.size();
      start = i + 1;
      end = close;  // one past the item
      i = close + 1;
    } else {
      std::size_t blank = text.find(' ', i);
      end = blank == std::string_view::npos ? text.size() : blank;
      i = end;
    }
    count += 1;
    starts.push_back(static_cast<int>(start) + 1);
    ends.push_back(static_cast<int>(end));
  }
}

int tool_fp(int& help, int& announce, int& result) {
  if (help != 0) {
    write_tool_help(FP_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, "Formatter preprocessor");
  write_tool_title("Format preprocessor");
  Run run;
  std::string name;
  if (get_input_file(run.current, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  run.out_slot = result;
  run.iask = keyword_given("IASK", 4) != 0;
  run.debug = keyword_given("DEB", 3) != 0;
  run.biblio = keyword_given("BIB", 3) != 0;
  run.footnote = footnote_start();
  for (;;) {
    int status = read_tool_record(run.current);
    if (status > 1) return 1;
    if (status == 1) {
      status = end_of_slot(run);
      if (status == 1) return 1;
      if (status == 2) break;
      continue;
    }
    const std::string& line = tool_records.input;
    if (run.inside != Inside::text) {
      status = section_line(run);
    } else if (line[0] == ':') {
      run.ignored += 1;
    } else if (line[0] != '.') {
      status = write_fp_record(run);
    } else {
      status = dot_line(run);
    }
    if (status != 0) return 1;
  }
  if (run.todo_skipped != 0) put_int(1, 6, run.todo_skipped, 1, "to_do sections skipped");
  put_int(1, 6, run.written, 1, "Records output:");
  if (run.ignored != 0) put_int(1, 6, run.ignored, 1, "Ignored records:");
  return 0;
}

}  // namespace kav
