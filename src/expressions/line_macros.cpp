// DEFMAC and DELMAC: the ten line macros of line_macro_table (define, edit, delete), and the
// line-macro files that DEFMAC &WRITE writes and DEFMAC &READ reads. Reads the command line and
// the option table; writes line_macro_table.
#include "expressions/line_macros.h"

#include <array>
#include <string>
#include <vector>

#include "kernel/command_lines.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/line_correction.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/text_file_reader.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

namespace {

// cmd_delmac passes this code to cmd_defmac; any other code there means DEFMAC.
constexpr int CODE_DELMAC = 402;
constexpr int SCREEN = 2;
constexpr int PRINT_AND_WINDOW = 6;
// These two lengths must agree with the Text<4> and Text<80> fields of the table: they bound what
// the prompts accept and what is cut from a file record.
constexpr std::size_t NAME_LENGTH = 4;
constexpr std::size_t DEFINITION_LENGTH = 80;
constexpr std::string_view DEFAULT_FILE = "DEFMAC";

constexpr std::array<std::string_view, 10> DEFMAC_HELP{
    " Line macros (single command-line macros)",
    " DEFMAC name \"definition\"   define a line macro",
    " DEFMAC &READ [\"filename\"]  read line macros from a file (&F is accepted for &READ)",
    " DEFMAC &WRITE [\"filename\"] write line macros to a file",
    " DEFMAC name &EDIT          edit macro",
    " DELMAC name                delete a line macro",
    " Use STAT MACROS to see the currently defined macros",
    " Up to  10 line macros may be defined.",
    " Macros named FN1 .. FN10 can be run with function keys",
    " where the front end offers them.",
};

using MacroNames = std::array<Text<4>, NLMAC + 1>;
using MacroDefinitions = std::array<Text<80>, NLMAC + 1>;

char comment_char() {
  // One character has two uses here: as the first character of a name it marks the slot empty, and
  // in the first column of a file record it marks a comment.
  return special_characters.chars.at(3);
}

bool slot_empty(const MacroNames& names, int k) {
  // Only the name tells whether a slot is free. The definition is not consulted, so old text may
  // remain in an empty slot.
  return names[static_cast<std::size_t>(k)].at(1) == comment_char();
}

// The first slot (1..10) whose name is name; 0 when none.
int slot_of(const MacroNames& names, const Text<4>& name) {
  // Slots count from 1 and entry 0 of the arrays is never one, which leaves 0 free to mean "none".
  for (int k = 1; k <= NLMAC; ++k) {
    if (!slot_empty(names, k) && names[static_cast<std::size_t>(k)] == name) return k;
  }
  return 0;
}

int first_empty_slot(const MacroNames& names) {
  for (int k = 1; k <= NLMAC; ++k) {
    if (slot_empty(names, k)) return k;
  }
  return 0;
}

std::string name_text(const Text<4>& name) {
  return std::string(name.trimmed());
}

// An "&" two columns before a "$" becomes "$": &Z$ is stored as $Z$, substituted when the line runs.
void apply_substitution_escape(Text<80>& definition) {
  // The bound keeps j + 2 within the 80 columns. A "$" written at j is never taken for the closing
  // one, since later steps look only further right.
  for (std::size_t j = 1; j + 2 <= DEFINITION_LENGTH; ++j) {
    if (definition.at(j) == '&' && definition.at(j + 2) == '$') definition.at(j) = '$';
  }
}

// The file of &READ and &WRITE: the quoted string, else DEFMAC (no file area is added).
std::string macro_file_name() {
  std::string name(option_table.quoted_text.trimmed());
  // A quoted string of blanks trims to nothing and counts as not given.
  return option_table.quoted_length == 0 || name.empty() ? std::string(DEFAULT_FILE) : name;
}

// Writes one record for each used slot: the name, a blank, the definition. Slot numbers are not
// saved, so ordinary macros from slots 1 and 3 come back in slots 1 and 2 when the file is read.
int write_line_macros() {
  const std::string name = macro_file_name();
  std::vector<std::string> records;
  for (int k = 1; k <= NLMAC; ++k) {
    if (slot_empty(line_macro_table.names, k)) continue;
    records.push_back(line_macro_table.names[static_cast<std::size_t>(k)].str() + " " +
                      line_macro_table.definitions[static_cast<std::size_t>(k)].str());
  }
  int iostat = 0;
  if (write_text_file(name, records, iostat) != 0) {
    write_file_error(iostat, name);
    return 1;
  }
  if (put_text(PRINT_AND_WINDOW, "Line macros written to file " + name) != 0) return 1;
  reset_command_options();
  line_macro_table.any_defined = 1;
  return 0;
}

bool is_token_end(char c) {
  // A run of these characters is passed over as one gap, so a definition in a file cannot begin
  // with a blank or a comma.
  return c == ' ' || c == ',';
}

// One record of a line-macro file into the table being built. 0 goes on, 1 ends the reading
// (no slot left for an ordinary name), 2 fails it (a definition past the 80 columns, refused).
int read_macro_record(const std::string& record, MacroNames& names, MacroDefinitions& definitions) {
  // The test looks at the first column only and comes before leading blanks are passed over;
  // comment records are skipped without a note.
  if (!record.empty() && record[0] == comment_char()) return 0;
  std::string_view r(record);
  std::size_t start = r.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    put_text(SCREEN, ">>> Empty line skipped.");
    return 0;
  }
  // start, stop and definition are offsets from 0. For "  AB  LIST X" they become 2, 4 and 6,
  // giving the name AB and the definition "LIST X". For "AB" alone the last one reaches the end of
  // the record, which is then skipped.
  std::size_t stop = start;
  while (stop < r.size() && !is_token_end(r[stop])) ++stop;
  std::size_t definition = stop;
  while (definition < r.size() && is_token_end(r[definition])) ++definition;
  if (definition >= r.size()) {
    put_text(SCREEN, ">>> Macro without definition skipped:" + std::string(trimmed(r)));
    return 0;
  }
  // The definition is a command line of its own: one past the 80 columns is refused, not cut.
  if (refuse_overlong_line(r.substr(definition), LineKind::command,
                           " of the definition of " + std::string(trimmed(r.substr(start, stop - start)))) !=
      0)
    return 2;
  std::string field(trimmed(r.substr(start, definition - start)));
  if (field.size() > NAME_LENGTH) put_text(SCREEN, ">>> Long name truncated to 4 chars:" + field);
  // Names are cut and put in upper case before any comparison, so MACRO1 and MACRO2 both become
  // MACR and count as the same name below.
  Text<4> name(upper_copy(field.substr(0, std::min(field.size(), NAME_LENGTH))));
  int slot = 0;
  // An FN number out of range costs only this record; the reading goes on.
  if (check_macro_name(name, NLMAC, slot) != 0) return 0;
  if (slot == 0) {
    slot = first_empty_slot(names);
    if (slot == 0) {
      put_text(PRINT_AND_WINDOW, ">>> Too many macros, some not read.");
      return 1;
    }
  } else if (!slot_empty(names, slot)) {
    // An FN name owns the slot of its number even when an ordinary name got there first: if ABC
    // took slot 1 earlier in the file, a later FN1 replaces it and ABC is lost.
    put_text(SCREEN, ">>> Macro " + name_text(name) + " erases macro " +
                         name_text(names[static_cast<std::size_t>(slot)]));
  }
  // Within a file the first macro of a name stands, unlike in define_line_macro, where the new one
  // replaces the old. The check must stay ahead of the two stores below.
  if (slot_of(names, name) != 0) {
    put_text(SCREEN, ">>> duplicate macro " + name_text(name) + " ignored");
    return 0;
  }
  names[static_cast<std::size_t>(slot)] = name;
  // The text goes in as the file has it; the change of "&" to "$" is made in define_line_macro.
  definitions[static_cast<std::size_t>(slot)] = r.substr(definition, DEFINITION_LENGTH);
  return 0;
}

// The new macros are built aside; the table changes only when the whole file was read.
int read_line_macros() {
  const std::string name = macro_file_name();
  MacroNames names;
  // slot_empty knows a free slot only by this mark, so every entry needs it before the first
  // record is placed.
  for (Text<4>& n : names) n = std::string(1, comment_char());
  MacroDefinitions definitions{};
  auto take = [&](std::string& record) {
    // Must come before the record is split, because is_token_end does not know tabs.
    blank_tabs_outside_quotes(record);
    const int status = read_macro_record(record, names, definitions);
    return status == 0 ? RecordStep::next : status == 1 ? RecordStep::stop : RecordStep::fail;
  };
  if (read_text_records(file_units[UE_GENERAL_INPUT], name, name, true, take) != 0) return 1;
  // The file replaces the table and is not merged into it: macros defined earlier and not in the
  // file are gone.
  line_macro_table.names = names;
  line_macro_table.definitions = definitions;
  if (put_text(PRINT_AND_WINDOW, "New line macros defined. Read from file " + name) != 0) return 1;
  reset_command_options();
  line_macro_table.any_defined = 1;
  return 0;
}

// The macro name: the first keyword, or asked for. 0 with name set, 1 when there is none.
int macro_name(Text<4>& name) {
  name = option_table.keywords[1];
  if (!name.is_blank()) return 0;
  // With nobody to ask, a missing name is an error instead of a prompt.
  if (!is_interactive()) {
    write_message(5, "Macro should have a name.");
    return 1;
  }
  for (;;) {
    std::string answer;
    if (prompt_input("*Macro name?:", answer, NAME_LENGTH) != 0) return 1;
    if (trimmed(answer) == "?") {
      if (put_text(SCREEN, "A line macro needs a name.") != 0) return 1;
      continue;
    }
    if (trimmed(answer).empty()) continue;
    // slot_of compares names exactly and names from files are in upper case, so a typed answer is
    // converted too.
    name = upper_copy(answer);
    return 0;
  }
}

int edit_line_macro(const Text<4>& name) {
  int slot = slot_of(line_macro_table.names, name);
  if (slot == 0) {
    put_text(SCREEN, ">>> Macro " + name_text(name) + " not found");
    return 1;
  }
  Text<80>& definition = line_macro_table.definitions[static_cast<std::size_t>(slot)];
  // The editor works on a string copy, which is then put back into the same slot; the name and the
  // slot stay as they were.
  std::string line = definition.str();
  std::string answer;
  int status = line_correction_edit(line, answer, DEFINITION_LENGTH, DEFINITION_LENGTH);
  definition = line;
  return status;
}

int delete_line_macro(const Text<4>& name) {
  int slot = slot_of(line_macro_table.names, name);
  if (slot == 0) {
    put_text(SCREEN, ">>> Macro " + name_text(name) + " not found.");
    return 1;
  }
  // Only the name is overwritten. The other macros keep their slots, which FN names depend on, and
  // first_empty_slot can give this one out again.
  line_macro_table.names[static_cast<std::size_t>(slot)] = std::string(1, comment_char());
  return 0;
}

// The quoted definition read from the command line itself (up to 80 characters); false when the
// line has none or only blanks between the quotes.
bool quoted_definition(Text<80>& definition) {
  const std::string_view line = command_line.text.view();
  std::size_t quote = line.find('"');
  if (quote == std::string_view::npos) return false;
  int position = static_cast<int>(quote) + 1;
  std::string text;
  int length = 0;
  int count = 0;
  int end = 0;
  read_quoted_string(line, position, text, length, count, end, DEFINITION_LENGTH);
  // An empty string counts as no definition, so define_line_macro goes on to ask for one or, when
  // not interactive, refuses the command.
  if (length == 0) return false;
  definition = text;
  return true;
}

// The definition typed at "*Definition?:". 0 with definition set, 1 when cancelled.
int asked_definition(Text<80>& definition) {
  for (;;) {
    std::string answer;
    if (prompt_bounded_line("*Definition?:", answer, DEFINITION_LENGTH, LineKind::command) != 0) return 1;
    if (trimmed(answer) == "?") {
      if (put_text(SCREEN, "Enter the command line the macro stands for") != 0) return 1;
      continue;
    }
    if (trimmed(answer).empty()) {
      write_message(5, "Empty macros not allowed.");
      // Asking again needs someone to answer; without this exit, empty input could repeat the loop
      // for ever.
      if (!is_interactive()) return 1;
      continue;
    }
    definition = answer;
    return 0;
  }
}

// Finds the slot in this order: the number of an FN name, the slot already holding this name, the
// first empty one. The table is written only after the last possible refusal, so a cancelled
// prompt or a full table leaves it unchanged.
int define_line_macro(const Text<4>& name) {
  Text<80> definition;
  const bool quoted = quoted_definition(definition);
  if (!quoted && !is_interactive()) {
    write_message(5, "Line macro is empty.");
    return 1;
  }
  int slot = 0;
  if (check_macro_name(name, NLMAC, slot) != 0) return 1;
  MacroNames& names = line_macro_table.names;
  if (slot != 0) {
    if (!slot_empty(names, slot)) {
      put_text(SCREEN, "Macro " + name_text(name) + " overwrites macro " +
                           name_text(names[static_cast<std::size_t>(slot)]));
    }
  } else if ((slot = slot_of(names, name)) != 0) {
    put_text(SCREEN, ">>> Macro " + name_text(name) + " overwritten");
  } else if ((slot = first_empty_slot(names)) == 0) {
    // Only a new ordinary name can end here. With all ten slots in use, FN3 still goes in,
    // replacing whatever slot 3 holds.
    write_message(100, "No macro space left. Use DELMAC to delete.");
    return 1;
  }
  // Asked for only once a slot is certain, so nobody types a definition that has no room. The
  // escape below then covers quoted and typed text alike.
  if (!quoted && asked_definition(definition) != 0) return 1;
  apply_substitution_escape(definition);
  line_macro_table.definitions[static_cast<std::size_t>(slot)] = definition;
  line_macro_table.any_defined = 1;
  names[static_cast<std::size_t>(slot)] = name;
  reset_command_options();
  return 0;
}

}  // namespace

// Tells FN names from ordinary ones. A return of 0 with slot 0 means an ordinary name, for which
// the caller finds a place; 0 with slot above 0 means that fixed slot; 1 means a refused number.
// With highest 10, "FN7" and "FN07" give 7, "FN10" gives 10 and "FN12" is refused.
int check_macro_name(const Text<4>& name, int highest, int& slot) {
  slot = 0;
  if (name.columns(1, 2) != "FN") return 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char third = name.at(3);
  const char fourth = name.at(4);
  int n = 0;
  if (digit(third) && digit(fourth)) {
    n = (third - '0') * 10 + (fourth - '0');
  } else if (digit(third) && fourth == ' ') {
    n = third - '0';
  } else {
    // FN followed by anything but one or two digits, such as FNX or FN1A, is an ordinary name.
    return 0;
  }
  if (n > highest) {
    put_text(SCREEN, ">>> Invalid name " + name.shown() + " <num> exceeds limits");
    return 1;
  }
  // Set only after the limit check, so a refused name leaves slot at 0. FN0 also gives 0 and is
  // therefore placed like an ordinary name.
  slot = n;
  return 0;
}

int cmd_defmac(int code) {
  if (session_switches.help_request() != 0) return answer_help_request(DEFMAC_HELP);
  if (code != CODE_DELMAC) {
    // Reading and writing files need no macro name, so they are settled before macro_name can ask
    // for one. &W is tested first and wins if both are given.
    if (keyword_given("&W", 2) == 1) return write_line_macros();
    if (keyword_given("&R", 2) == 1 || keyword_given("&F", 2) == 1) return read_line_macros();
  }
  Text<4> name;
  if (macro_name(name) != 0) return 1;
  if (code == CODE_DELMAC) return delete_line_macro(name);
  if (keyword_given("&E", 2) == 1) return edit_line_macro(name);
  return define_line_macro(name);
}

int cmd_delmac() {
  // Going through cmd_defmac gives DELMAC the same help text and the same way of getting its name.
  return cmd_defmac(CODE_DELMAC);
}

}  // namespace kav
