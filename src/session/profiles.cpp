/*
 * Builds a session from its profiles: it opens the session profile, reads the main profile, then
 * the user profile, then what the main profile holds after EGL$. Records come from
 * run_profile_directive, which substitutes $$ symbols and works off $IF blocks; take_record then
 * either applies a record at once ("$" in column 4) or writes it to the session profile. The
 * symbol values in profile_state tie the records together, since one record sets a value that a
 * later one inserts or tests, so the order of the lines matters. A fatal profile error sets the
 * flag stopped instead of unwinding, and the loops have to test it after the steps that can raise
 * it.
 */
#include "session/profiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kernel/command_lines.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace kav {

// Shared by the whole run. process_profiles resets the directories, names, variables and marks on
// entry, but only reads profile_path_outside; arguments and batch_file are likewise only read here
// and have to be set before.
ProfileState profile_state;

namespace {

constexpr std::size_t RECORD = 80;
constexpr int PROFILE_ERROR = 904;
constexpr int MAX_MENU_ITEMS = 10;
constexpr std::string_view HEADER = "$KAVPRO$";
constexpr std::string_view MENU_HEADER = "$KAVMEN$";

// Set by stop_on_profile_error and cleared on entry to process_profiles. Control returns to the
// caller after a stop, so a loop that did not test this would go on applying records.
bool stopped = false;

// The units are looked up at each use. This one carries the menu, then the chosen profile, and
// stays open across the user profile when EGL$ interrupts the main profile.
int main_unit() {
  return file_units[UE_GENERAL_INPUT];
}
int user_unit() {
  return file_units[UE_TEXT_SCRATCH];
}
int side_unit() {
  return file_units[UE_SPARE_9];
}

// Columns from..to of a record: the whole characters in them.
std::string col(std::string_view r, std::size_t from, std::size_t to) {
  // Columns count from 1 and both ends are included: col(r, 5, 8) covers r[4] to r[7].
  return std::string(whole_characters(r, from, to));
}

// Special and plot-symbol characters are single bytes compared with the bytes of the lines: a
// profile line that sets one outside ASCII is refused whole, as SET refuses it, and named. True
// after the message.
bool refuse_wide_characters(std::string_view field, std::string_view r) {
  if (all_ascii(field)) return false;
  write_message(5, "Special characters must be ASCII characters.");
  put_text(2, "Profile line ignored: " + std::string(trimmed(r)));
  return true;
}

// A record is 80 columns, or longer when a symbol ($$L, $$P, ...) put a longer path into it: the
// program's own paths are never cut to the record.
std::size_t record_length(std::string_view r) {
  // Gives 80 for a short record and 95 for one whose text ends in column 95, so fixed() with this
  // length pads but does not cut.
  return std::max(RECORD, trimmed_length(r));
}

std::string trim_both(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(trimmed(s.substr(b)));
}

// Turns backslashes into slashes and ends the name with one: "C:\KAV" becomes "C:/KAV/". An empty
// value stays empty, because a lone "/" would make an unset directory the root.
std::string as_directory(std::string_view value) {
  std::string d = trim_both(value);
  for (char& c : d)
    if (c == '\\') c = '/';
  if (!d.empty() && d.back() != '/') d.push_back('/');
  return d;
}

// Noted by store and reported once at the end of process_profiles, so a failed write does not keep
// the remaining records from being applied.
bool write_failed = false;

// Notes whether the value of symbol letter x came from outside the profile.
void mark_symbol(char x, bool outside) {
  // outside_symbols is a set kept as a string of upper-case letters, each at most once. Setting a
  // symbol again from the profile itself takes its letter out, so the mark describes the current
  // value and not an earlier one.
  char letter = upper_char(x);
  std::string& marks = profile_state.outside_symbols;
  std::size_t at = marks.find(letter);
  if (outside && at == std::string::npos) marks.push_back(letter);
  if (!outside && at != std::string::npos) marks.erase(at, 1);
}

// The first four columns are the key, such as "SED=". A record with nothing but blanks after the
// key is dropped without a message.
void store(std::string_view record) {
  std::string_view r = trimmed(record);
  if (r.size() <= 4 || trimmed(r.substr(4)).empty()) return;
  if (write_session_profile_record(r) != 0) write_failed = true;
}

// Reads a 3-digit integer in columns from..from+2; false when unreadable.
bool read_int3(std::string_view r, std::size_t from, int& value) {
  // Blanks around the number are allowed, so " 80" gives 80. A blank field or a trailing
  // character, as in "8x", gives false and leaves value as it was.
  std::string field = trim_both(col(fixed(r, RECORD), from, from + 2));
  if (field.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(field.c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

// A missing file is passed over silently, so a profile may name a message file that exists only at
// times.
void show_file(std::string_view name, bool remove) {
  std::string file = trim_both(name);
  if (!file_exists(file)) return;
  if (has_file_extension(file, "HTM") || has_file_extension(file, "HTML")) {
    // A page goes to the web browser, and stays (also for MSD).
    int status = 0;
    open_document_viewer(1, file, status);
    return;
  }
  int iostat = 0;
  if (open_file_checked(side_unit(), file, 5, 1, iostat) != 0) {
    write_file_error(iostat, file);
    return;
  }
  std::string line;
  while (read_record(side_unit(), line) == 0) {
    // An empty line is shown as one blank. A nonzero put_text ends the display early, but the file
    // is still closed, and removed if asked.
    if (put_text(2, line.empty() ? std::string_view(" ") : std::string_view(line)) != 0) break;
  }
  close_unit(side_unit());
  if (remove) remove_file(file);
}

// Puts the first line into string variable 0, the one DFZ$ sets too. It keeps its old value when
// the file is missing, cannot be opened or has no record.
void read_first_record_into_z(std::string_view name, bool remove) {
  std::string file = trim_both(name);
  if (!file_exists(file)) return;
  int iostat = 0;
  if (open_file_checked(side_unit(), file, 5, 1, iostat) != 0) return;
  std::string line;
  if (read_record(side_unit(), line) == 0) string_variables.values[0] = line;
  close_unit(side_unit());
  if (remove) remove_file(file);
}

// The letter in column 5 of the SYS$ record decides how a failure is met: P passes over it
// silently, A stops the whole run, and another character gives a warning and lets the profile go
// on.
void sys_failure(char how, std::string_view record) {
  if (how == 'P') return;
  if (how == 'A') {
    write_message(PROFILE_ERROR, "Could not complete SYS request.");
    stop_on_profile_error("Please contact administrator.");
    return;
  }
  write_message(PROFILE_ERROR, "Warning: SYS request failed.");
  (void)record;
}

void apply_sys(const std::string& r) {
  char how = upper_char(r[4]);
  // A "$" in column 6 selects a built-in file operation, with its two-letter code in columns 7 and
  // 8 and the argument from column 9. Without it the text from column 6 on is a shell command.
  if (r[5] == '$') {
    std::string code = upper_copy(col(r, 7, 8));
    std::string argument = trim_both(col(r, 9, RECORD));
    if (code == "EV") {
      std::string value;
      file_operation("EV", argument, value);
      // The result becomes symbol Z. It is marked as coming from outside the profile, so a later
      // shell line that inserts $$Z gets it quoted.
      profile_state.variables[2] = value;
      mark_symbol('Z', true);
      return;
    }
    if (code == "RF") {
      // The two arguments are split at the first comma; a second comma stays part of the second
      // argument. A missing comma counts as a failure and follows the letter in column 5.
      std::size_t comma = argument.find(',');
      if (comma == std::string::npos) return sys_failure(how, r);
      std::string second = trim_both(argument.substr(comma + 1));
      if (file_operation("RF", trim_both(argument.substr(0, comma)), second) != 0) sys_failure(how, r);
      return;
    }
    if (!is_file_operation(code)) {
      write_message(PROFILE_ERROR, "Function not implemented...");
      put_text(2, trimmed(r));
      return;
    }
    std::string second;
    if (file_operation(code, argument, second) != 0) sys_failure(how, r);
    return;
  }
  // Where system capability 2 is absent, the line is answered with a message and the profile goes
  // on with the next record.
  if (system_capability(2) == 0) {
    write_message(PROFILE_ERROR, "Function not implemented...");
    put_text(2, trimmed(r));
    return;
  }
  std::string command = trim_both(col(r, 6, RECORD));
  if (!command.empty()) platform::run_shell_command(command);
}

// The 128 entries of the upper half come in two records with the same name in columns 5 to 12 and
// the part number in column 15. Part 1 fills entries 0 to 64 from columns 16 to 80, part 2 entries
// 65 to 127 from columns 16 to 78.
void apply_sya(const std::string& r) {
  char part = r[14];
  std::string name = col(r, 5, 12);
  if (part == '1') {
    character_tables.charset_name = name;
    // Blanks the whole table first, so entries of an earlier set do not show through when part 2
    // does not follow.
    character_tables.upper_half.fill(' ');
    for (std::size_t k = 0; k < 65; ++k)
      character_tables.upper_half[k] = static_cast<unsigned char>(r[15 + k]);
    return;
  }
  // Part 2 is accepted only under the name that part 1 left in charset_name, so part 1 has to come
  // first. A wrong name or part number ends in the message below and clears the name.
  if (part == '2' && character_tables.charset_name == name) {
    for (std::size_t k = 0; k < 63; ++k)
      character_tables.upper_half[65 + k] = static_cast<unsigned char>(r[15 + k]);
    return;
  }
  put_text(2, "Alt.char set error (SYA$). Use default.");
  put_text(2, "Profile error. Tell administrator.");
  character_tables.charset_name.clear();
}

void apply_syd(const std::string& r) {
  static constexpr std::size_t from[4] = {5, 10, 15, 25};
  static constexpr std::size_t to[4] = {9, 14, 24, 64};
  float* targets[4] = {&session_settings.inner_fence_factor, &session_settings.outer_fence_factor,
                       &session_settings.fuzz, &session_settings.replacement_value};
  for (int k = 0; k < 4; ++k) {
    std::string field = trim_both(col(r, from[k], to[k]));
    // A blank field keeps the value in force, so a record may set just one of the four.
    if (field.empty()) continue;
    float value = 0.0f;
    // The first field that cannot be evaluated ends the record. Fields before it keep their new
    // values, those after it are not looked at.
    if (evaluate_value_list(field, value, 0, 0, 1) != 0) return;
    *targets[k] = value;
  }
}

// A name such as FN12 goes to slot 12 directly. Any other name takes the first slot whose stored
// name begins with the comment character, which is how a free slot is told here.
void apply_lmc(const std::string& r) {
  std::string name = upper_copy(col(r, 5, 8));
  int slot = line_macro_slot(name, NLMAC);
  if (slot == 0) {
    char comment = get_special_character(3);
    for (int k = 1; k <= NLMAC && slot == 0; ++k)
      if (line_macro_table.names[static_cast<std::size_t>(k)].at(1) == comment) slot = k;
  }
  // Neither a number in range nor a free slot: the definition is dropped without a message.
  if (slot == 0) return;
  line_macro_table.names[static_cast<std::size_t>(slot)] = name;
  line_macro_table.definitions[static_cast<std::size_t>(slot)] = col(r, 9, RECORD);
  line_macro_table.any_defined = 1;
}

void apply_special_characters(const std::string& r) {
  // Tested before the first assignment, so a refused line changes none of the characters.
  if (refuse_wide_characters(std::string_view(r).substr(4, 10), r)) return;
  // Columns 5..14 of the record; positions of the syntax characters they set.
  static constexpr int positions[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Columns 5 to 12 set positions 1 to 8, and a blank column leaves its character alone. Column 13
  // goes to the system call prefix instead, which is why column 14 sets position 9 and not 10.
  for (int k = 0; k < 4; ++k)
    if (r[static_cast<std::size_t>(4 + k)] != ' ')
      special_characters.chars.at(static_cast<std::size_t>(positions[k])) =
          r[static_cast<std::size_t>(4 + k)];
  if (r[8] != ' ') special_characters.chars.at(5) = r[8];
  if (r[9] != ' ') special_characters.chars.at(6) = r[9];
  if (r[10] != ' ') special_characters.chars.at(7) = r[10];
  if (r[11] != ' ') special_characters.chars.at(8) = r[11];
  if (r[12] != ' ') session_settings.system_call_prefix = r[12];
  if (r[13] != ' ') special_characters.chars.at(9) = r[13];
}

// Only three characters count, so $ELSE and $EL are the same directive. Settings keys have their
// "$" in column 4 and do not match.
bool is_directive(std::string_view r) {
  std::string head = upper_copy(r.substr(0, 3));
  return head == "$IF" || head == "$EL" || head == "$EN" || head == "$EX" || head == "$AB";
}

// A directive error is not fatal: the callers see error set, drop the record and read on.
void directive_error(std::string_view text, int& error) {
  write_message(PROFILE_ERROR, text);
  error = 1;
}

// Skips records until $ELSE (when else_ends) or $END; a $IF (or a second $ELSE) on the way is
// the nesting error. Returns the new block state.
int skip_block(int unit, bool else_ends, int& end, int& error, int& read_status) {
  // The state returned is 0 when the block is over and 2 when its $ELSE part begins and is to be
  // applied. Lines are read raw here, without symbol substitution, so a $$? question inside a
  // skipped part is not asked.
  for (;;) {
    std::string line;
    read_status = read_record(unit, line);
    if (read_status == -1) {
      end = 1;
      return 0;
    }
    if (read_status > 0) {
      error = 1;
      return 0;
    }
    std::string head = upper_copy(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 3)));
    // A "//" line ends the profile even inside a part that is being skipped, just as
    // run_profile_directive ends on it elsewhere.
    if (line.compare(0, 2, "//") == 0) {
      end = 1;
      return 0;
    }
    // An $IF with "$DO " on its line is complete in itself and opens no block, so it is skipped
    // like any other record.
    if (head == "$IF" && line.find("$DO ") == std::string::npos) {
      directive_error("Cannot nest $IF blocks.", error);
      return 0;
    }
    if (head == "$EL") {
      // While skipping from a false $IF the first $ELSE is the goal. While skipping the $ELSE part
      // itself, another $ELSE is an error.
      if (!else_ends) {
        directive_error("Cannot nest $IF blocks.", error);
        return 0;
      }
      return 2;
    }
    if (head == "$EN") return 0;
  }
}

// Handles one directive record r. Returns true when r (possibly replaced by the record after
// "$DO ") is a settings record for the caller.
bool handle_directive(int unit, std::string& r, int& end, int& error, int& if_state, int& read_status) {
  // if_state belongs to the caller and lives across records: 0 outside a block, 1 in the part
  // after a true $IF, 2 in the $ELSE part after a false one. There is only this one level, so a
  // block inside a block is refused.
  std::string head = upper_copy(std::string_view(r).substr(0, 3));
  if (head == "$IF") {
    std::string text = col(r, 5, RECORD);
    std::size_t d = text.find("$DO ");
    if (d != std::string::npos) {
      // The one-line form leaves if_state alone, so it may stand inside a block.
      if (!evaluate_profile_condition(text.substr(0, d))) return false;
      std::string rest = fixed(text.substr(d + 4), RECORD);
      // What follows $DO may itself be a directive, which is handled by calling this method again:
      // "$IF FEXI=x.dat $DO $EXIT" ends the profile when x.dat exists.
      if (rest[0] == '$' && is_directive(rest)) {
        r = rest;
        return handle_directive(unit, r, end, error, if_state, read_status);
      }
      r = rest;
      return !trimmed(r).empty();
    }
    if (if_state != 0) {
      directive_error("Cannot nest $IF blocks.", error);
      return false;
    }
    if (evaluate_profile_condition(text)) {
      if_state = 1;
    } else {
      if_state = skip_block(unit, true, end, error, read_status);
    }
    return false;
  }
  if (head == "$EL") {
    if (if_state == 0) {
      directive_error("$ELSE or $END not in $IF block.", error);
      return false;
    }
    // Meeting $ELSE here means that the part before it was applied, so everything up to $END is
    // skipped.
    if_state = skip_block(unit, false, end, error, read_status);
    return false;
  }
  if (head == "$EN") {
    if (if_state == 0) directive_error("$ELSE or $END not in $IF block.", error);
    if_state = 0;
    return false;
  }
  if (head == "$EX") {
    std::string text(trimmed(col(r, 7, RECORD)));
    if (!text.empty()) put_text(2, text);
    // Ends the profile being read, not the whole run: after $EXIT in the main profile,
    // process_profiles still goes on to the user profile.
    end = 1;
    return false;
  }
  // $AB is the one directive left at this point. It stops the run with the text from column 7,
  // where $EXIT just ends the profile.
  stop_on_profile_error(trimmed(col(r, 7, RECORD)));
  end = 1;
  return false;
}

// Applies or stores one settings record r of a profile (the main profile when main is true).
void take_record(std::string r, bool apply_msg) {
  // Control characters are converted before the key is looked at. A line with a bad one has
  // already been reported and is dropped whole.
  if (convert_profile_control_characters(r) != 0) return;
  std::string key = upper_copy(r.substr(0, 4));
  // "$" in column 4 means apply now and do not keep. Other records set a directory where the key
  // names one and are written to the session profile. MSG= is shown at once from the main profile,
  // but stored when apply_msg is false.
  if (r[3] == '$' || (apply_msg && key == "MSG=")) {
    int status = 0;
    apply_profile_setting(r, status);
    return;
  }
  // The value is taken to the full record length, since a substituted path may reach past column
  // 80.
  set_environment_directories(key, col(r, 5, record_length(r)));
  store(r);
}

bool check_header(int unit, std::string& header, int& status) {
  status = read_record(unit, header);
  // Pads even after a failed read, so the header has its 80 columns whatever the read returned.
  header = fixed(header, RECORD);
  return status == 0 && header.compare(0, HEADER.size(), HEADER) == 0;
}

// Reads the records of a profile on unit and applies or stores them (the user profile, the rest
// of the main profile after EGL$). Returns false after a read error.
bool copy_profile(int unit, std::string_view name) {
  // Kept outside the loop because a block spans several records. UAF$, USR$ and EGL$ have no
  // effect when read through here: take_record hands them to apply_profile_setting, which has no
  // branch for them.
  int if_state = 0;
  for (;;) {
    std::string r;
    int end = 0, error = 0, status = 0;
    run_profile_directive(unit, r, end, error, if_state, status);
    if (stopped) return true;
    // A read error also sets error, so it has to be tested first; the test on error further down
    // would read on.
    if (status > 0) {
      write_file_error(status, name);
      return false;
    }
    if (end != 0) return true;
    if (error != 0) continue;
    take_record(r, false);
  }
}

// Looks the user up in the user file: name in columns 1 to 12, rights in 13 to 16, group in 17 to
// 20, user profile from 21. The first matching line wins.
void login(std::string_view file_name, bool required) {
  std::string file = trim_both(file_name);
  if (!file_exists(file)) return;
  int iostat = 0;
  if (open_file_checked(side_unit(), file, 5, 1, iostat) != 0) {
    write_file_error(iostat, file);
    return;
  }
  bool asked = false;
  std::string name;
  char comment = get_special_character(3);
  for (;;) {
    std::string line;
    if (read_record(side_unit(), line) != 0) break;
    line = fixed(line, RECORD);
    // Blank, comment and "$" lines hold no user, so a file made of nothing else does not lead to a
    // question.
    if (trimmed(line).empty() || line[0] == comment || line[0] == '$') continue;
    // "?" is the mark process_profiles sets for a user not yet known. The name is asked for once,
    // at the first user line, and then compared with this and the following lines.
    if (!asked && profile_state.user_name == "?") {
      asked = true;
      for (;;) {
        std::string answer;
        // A refused name is not asked again in a batch run.
        if (prompt_input("*Enter your name:", answer, 12) != 0 ||
            (trimmed(answer).empty() && required && !may_ask_again())) {
          close_unit(side_unit());
          stop_on_profile_error("<996> You are not a registered KAV user.");
          return;
        }
        if (!answer.empty() && answer[0] == '?') {
          put_text(20, "Please enter your user (login) name.");
          put_text(20, required ? "You cannot use KAV without being a registered user."
                                : "Just type <return> if you are not a registered KAV user.");
          continue;
        }
        // With a required login an empty answer is asked again. Otherwise it leaves name empty,
        // which matches no line, and user_name stays "?" so that a later USR$ record can still set
        // it.
        if (trimmed(answer).empty() && required) continue;
        name = upper_copy(trim_both(answer));
        break;
      }
    }
    if (asked && !name.empty() && blank_padded_equal(col(line, 1, 12), name)) {
      // The whole user line goes into the session profile as its USR= record.
      store("USR=" + std::string(trimmed(line)));
      profile_state.user_name = name;
      session_settings.user_rights = col(line, 13, 16);
      profile_state.group_word = col(line, 17, 20);
      // User and group now come from the user file and not from outside, so later shell lines take
      // them without quoting.
      mark_symbol('U', false);
      mark_symbol('G', false);
      // A "*" in column 21 means no user profile. Blanks in columns 21 and 22 keep the one named
      // earlier, for instance in the profile header, and other text replaces it.
      if (line[20] == '*')
        profile_state.user_profile_name.clear();
      else if (!(line[20] == ' ' && line[21] == ' '))
        profile_state.user_profile_name = trim_both(col(line, 21, RECORD));
      close_unit(side_unit());
      return;
    }
  }
  close_unit(side_unit());
  if (required) stop_on_profile_error("<996> You are not a registered KAV user.");
}

// The profile menu on the main unit; on success the chosen profile is open there in its place.
bool choose_profile_from_menu() {
  // Items are stored from index 1, so the index is the number the user types; entry 0 stays
  // unused.
  std::array<std::string, MAX_MENU_ITEMS + 1> names{}, paths{};
  int items = 0;
  for (;;) {
    std::string line;
    int status = read_record(main_unit(), line);
    if (status == -1) break;
    if (status > 0) {
      write_file_error(status, "Profile Menu file.");
      return false;
    }
    line = fixed(line, RECORD);
    char kind = upper_char(line[0]);
    if (kind == 'D') {
      put_text(2, trimmed(col(line, 2, RECORD)).empty() ? std::string(" ")
                                                        : std::string(trimmed(col(line, 2, RECORD))));
    } else if (kind == 'M') {
      // The eleventh item ends the reading altogether, so D lines after it are not shown either.
      if (items == MAX_MENU_ITEMS) {
        put_text(2, ">>> Remaining menu items ignored.");
        break;
      }
      std::size_t dollar = line.find('$');
      if (dollar == std::string::npos) {
        write_message(0, "Bad menu item in menu file.");
        continue;
      }
      // The name is the first word within columns 2 to 5, and the path follows the first "$", cut
      // to 60 characters. "MLAB  Laboratory$/kav/lab.pro" gives the name LAB and the path
      // /kav/lab.pro.
      std::string name = upper_copy(col(line, 2, 5));
      name = name.substr(0, name.find(' '));
      ++items;
      names[static_cast<std::size_t>(items)] = name;
      paths[static_cast<std::size_t>(items)] = trim_both(line.substr(dollar + 1)).substr(0, 60);
    } else if (kind != '!') {
      put_text(2, ">>> Bad line in Menu file.");
    }
  }
  // The chosen profile is opened on this same unit below, so the menu has to be closed first.
  close_unit(main_unit());
  if (items == 0) return false;
  int chosen = 0;
  while (chosen == 0) {
    std::string answer;
    if (prompt_input("*Select profile:", answer, 4) != 0) {
      // A prompt that fails selects the first profile, as an empty answer does.
      chosen = 1;
      break;
    }
    std::string a = upper_copy(trim_both(answer));
    if (!a.empty() && a[0] == '?') {
      put_text(2, "Select one of the profiles.");
      put_text(2, "Enter either its number or first word (up to 4 letters).");
      put_text(2, "Default is the first profile.");
      continue;
    }
    if (a.empty()) {
      chosen = 1;
    } else if (a[0] >= '0' && a[0] <= '9') {
      // An answer that begins with a digit is taken as a number, so an item whose name starts with
      // a digit can be chosen by its number only.
      int n = std::atoi(a.c_str());
      if (n < 1 || n > MAX_MENU_ITEMS || n > items) {
        write_message(5, "Profile number " + std::to_string(n) + " not in range 1 to " +
                             std::to_string(std::min(items, MAX_MENU_ITEMS)));
        // Without a user to ask, a repeated prompt could meet the same bad answer again, so the
        // menu is given up.
        if (!is_interactive()) return false;
        continue;
      }
      chosen = n;
    } else {
      for (int k = 1; k <= items && chosen == 0; ++k)
        if (names[static_cast<std::size_t>(k)] == a) chosen = k;
      if (chosen == 0) {
        put_text(2, ">>> Bad selection. Re-select please.");
        if (!is_interactive()) return false;
      }
    }
  }
  const std::string& path = paths[static_cast<std::size_t>(chosen)];
  int iostat = 0;
  if (open_file_checked(main_unit(), path, 5, 1, iostat) != 0) {
    write_file_error(iostat, "Profile Menu file.");
    return false;
  }
  // Symbol L follows the profile that was chosen. Its path came from the menu, so the outside mark
  // is taken off.
  profile_state.library_directory = path_directory(path);
  mark_symbol('L', false);
  return true;
}

// An unknown letter gives an empty text, so a mistyped symbol vanishes from the record without a
// message. D and E are not served here; substitute_profile_symbols takes them from the session
// settings.
std::string state_text(char x) {
  switch (upper_char(x)) {
    case 'U':
      return std::string(profile_state.user_name.trimmed());
    case 'L':
      return profile_state.library_directory;
    case 'P':
      return profile_state.program_directory;
    case 'G':
      return std::string(profile_state.group_word.trimmed());
    case 'X':
      return profile_state.variables[0];
    case 'Y':
      return profile_state.variables[1];
    case 'Z':
      return profile_state.variables[2];
    case 'R':
      return profile_state.user_directory;
    case 'M':
      return profile_state.macro_directory;
    default:
      return std::string();
  }
}

// Counts from 1 and treats a run of blanks and commas as one separator: in "a,,b c" item 2 is b
// and item 3 is c. Empty when there are fewer items.
std::string argument_item(std::string_view arguments, int n) {
  int k = 0;
  std::size_t p = 0;
  while (p < arguments.size()) {
    while (p < arguments.size() && (arguments[p] == ' ' || arguments[p] == ',')) ++p;
    std::size_t q = p;
    while (q < arguments.size() && arguments[q] != ' ' && arguments[q] != ',') ++q;
    if (q > p && ++k == n) return std::string(arguments.substr(p, q - p));
    p = q;
  }
  return std::string();
}

int sign_compare(long a, long b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// "/" stands for not equal. An unknown operator sets bad and leaves the message to the caller,
// whereas string_relation writes its own.
bool relation(char op, long actual, long wanted, bool& bad) {
  switch (op) {
    case '=':
      return actual == wanted;
    case '/':
      return actual != wanted;
    case '>':
      return sign_compare(actual, wanted) > 0;
    case '<':
      return sign_compare(actual, wanted) < 0;
    default:
      bad = true;
      return false;
  }
}

// "=" and "/" compare over the length of the actual value s, with the wanted text padded to at
// least that length: actual "ABCD" does not equal wanted "ABC". "?" asks whether s contains the
// wanted text, and "!" whether s is not blank, without using the wanted text.
bool string_relation(char op, std::string_view s_full, std::string_view v_full) {
  std::string_view s = trimmed(s_full);
  std::string v = fixed(v_full, std::max(s.size(), v_full.size()));
  switch (op) {
    case '=':
      return v.compare(0, s.size(), s) == 0;
    case '/':
      return v.compare(0, s.size(), s) != 0;
    case '?':
      return s.find(trimmed(v_full)) != std::string_view::npos;
    case '!':
      return !s.empty();
    default:
      write_message(PROFILE_ERROR, std::string("Invalid string op ") + op);
      return false;
  }
}

}  // namespace

// k has to be 4, 5 or 6. The string variable holds 80 characters, so the full path is kept beside
// it for process_profiles to pick up.
void hand_directory_to_profiles(int k, const std::string& directory) {
  string_variables.values[static_cast<std::size_t>(k)] = directory;
  profile_state.handed_directories[static_cast<std::size_t>(k - 4)] = directory;
}

bool profile_stopped() {
  return stopped;
}

int write_session_profile_record(std::string_view record) {
  return write_record(file_units[UE_SESSION_PROFILE], record);
}

// The flag is set before the session is ended. This returns to its caller, which has to leave
// through its own test of stopped.
void stop_on_profile_error(std::string_view text) {
  put_text(2, trimmed(text).empty() ? std::string_view(" ") : trimmed(text));
  put_text(2, "KAV stopped.");
  platform::mark_run_failed();
  stopped = true;
  end_session();
}

// Turns day.month.year into a number that sorts by date: "24.12.25" gives 25 * 10000 + 12 * 100 +
// 24 = 251224. A missing or non-numeric part counts as 0, and each part is read from its first two
// characters.
int profile_date_value(std::string_view text) {
  int parts[3] = {0, 0, 0};
  std::size_t p = 0;
  for (int k = 0; k < 3 && p <= text.size(); ++k) {
    std::size_t dot = text.find('.', p);
    std::string field =
        trim_both(text.substr(p, dot == std::string_view::npos ? std::string_view::npos : dot - p));
    field = field.substr(0, 2);
    bool digits = !field.empty();
    for (char c : field) digits = digits && c >= '0' && c <= '9';
    parts[k] = digits ? std::atoi(field.c_str()) : 0;
    if (dot == std::string_view::npos) break;
    p = dot + 1;
  }
  return parts[2] * 10000 + parts[1] * 100 + parts[0];
}

// Accepts FN and one or two digits in either case: "fn7" gives 7 and "FN12" gives 12. 0 means no
// such slot, which also covers FN0 and numbers above count.
int line_macro_slot(std::string_view name, int count) {
  std::string n = upper_copy(trim_both(name));
  if (n.size() < 3 || n.size() > 4 || n.compare(0, 2, "FN") != 0) return 0;
  int value = 0;
  for (std::size_t k = 2; k < n.size(); ++k) {
    if (n[k] < '0' || n[k] > '9') return 0;
    value = value * 10 + (n[k] - '0');
  }
  return value >= 1 && value <= count ? value : 0;
}

bool evaluate_profile_condition(std::string_view condition) {
  // The layout is fixed: keyword in columns 1 to 4, operator in column 5, value from column 6.
  // "DATE>31.12.25" compares today, in the form 260115 for 15 January 2026, with 251231.
  std::string c = fixed(condition, RECORD);
  std::string keyword = upper_copy(c.substr(0, 4));
  char op = c[4];
  std::string value(trimmed(c.substr(5)));
  bool bad = false;
  bool result = false;
  if (keyword == "DATE") {
    platform::DateTime t = platform::now();
    long today = (t.year % 100) * 10000L + t.month * 100L + t.day;
    result = relation(op, today, profile_date_value(value), bad);
  } else if (keyword == "VERS") {
    float wanted = 0.0f;
    if (parse_number(trim_both(value), wanted, 0) != 0) wanted = 0.0f;
    // Versions are compared as whole tenths, because a float such as 3.1 is not exact and would
    // fail a test for equality. Both sides become 31.
    result =
        relation(op, std::lround(session_settings.program_version * 10.0), std::lround(wanted * 10.0), bad);
  } else if (keyword == "OSYS") {
    // Tests string variable 2 (B$) from column 4 on, and OSYN its first three columns. ENVIRONMENT
    // refills that variable from the SYM= records before it queues a restart.
    result = string_relation(op, string_variables.values[2].columns(4, 80), value);
  } else if (keyword == "OSYN") {
    result = string_relation(op, string_variables.values[2].columns(1, 3), value);
  } else if (keyword == "FEXI") {
    bool there = file_exists(trim_both(value));
    if (op == '=')
      result = there;
    else if (op == '/')
      result = !there;
    else
      bad = true;
  } else if (keyword.compare(0, 3, "VAR") == 0 &&
             std::string("ULPGXYZRM").find(keyword[3]) != std::string::npos) {
    result = string_relation(op, state_text(keyword[3]), value);
  } else {
    write_message(PROFILE_ERROR, "Unrecognized $IF condition.");
    // A condition that is not understood counts as false after the message, so its block is
    // skipped up to $ELSE or $END.
    return false;
  }
  if (bad) {
    write_message(PROFILE_ERROR, std::string("Unrecognized/inappropriate $IF rel.operator:") + op);
    return false;
  }
  return result;
}

bool profile_symbol_outside(char x) {
  return profile_state.outside_symbols.find(upper_char(x)) != std::string::npos;
}

int substitute_profile_symbols(std::string& record, std::string_view arguments, bool* outside) {
  std::string r = fixed(record, RECORD);
  // A SYS$ record without "$" in column 6 will be run by the shell. In such a line, values from
  // outside the profile are passed through shell_quote, while the profile's own values go in as
  // they are.
  bool shell_line = upper_copy(r.substr(0, 3)) == "SYS" && r[3] == '$' && r[5] != '$';
  bool any_outside = false;
  if (outside != nullptr) *outside = false;
  // The search starts behind the four key columns, so a "$" that ends the key is not taken as part
  // of a symbol.
  std::size_t p = 4;
  for (;;) {
    std::size_t at = r.find("$$", p);
    if (at == std::string::npos || at + 2 >= r.size()) break;
    char x = r[at + 2];
    std::string value;
    bool typed = false;
    if (x == '?') {
      // The rest of the record is the question, so the answer replaces all of it and the scan ends
      // here. A "?" typed as the answer repeats the question.
      std::string question(trimmed(r.substr(at + 3)));
      std::string answer;
      for (;;) {
        if (prompt_input("*" + question, answer, RECORD) != 0) {
          record = r;
          return 1;
        }
        if (!answer.empty() && answer[0] == '?') {
          put_text(2, "Please answer...");
          continue;
        }
        break;
      }
      // The answer is kept as symbol Z, so later records can insert it with $$Z or test it with
      // VARZ without asking again.
      profile_state.variables[2] = answer;
      mark_symbol('Z', true);
      any_outside = true;
      value = std::string(trimmed(answer));
      if (shell_line) value = platform::shell_quote(value);
      r = fixed(r.substr(0, at) + value, RECORD);
      break;
    }
    // $$1 to $$9 are items of the argument text and count as coming from outside in every case;
    // the other symbols do so according to their mark.
    if (x >= '1' && x <= '9') {
      value = argument_item(arguments, x - '0');
      typed = true;
    } else if (upper_char(x) == 'D' || upper_char(x) == 'E') {
      value = std::string(1, session_settings.dialog_language.at(upper_char(x) == 'D' ? 1 : 2));
      typed = profile_symbol_outside(x);
    } else {
      value = state_text(x);
      typed = profile_symbol_outside(x);
    }
    value = std::string(trimmed(value));
    if (typed) any_outside = true;
    if (shell_line && typed) value = platform::shell_quote(value);
    // The three characters of the symbol give way to the value: with P = "/opt/kav/",
    // "HLP=$$Phelp/" becomes "HLP=/opt/kav/help/".
    r = r.substr(0, at) + value + r.substr(at + 3);
    // The scan goes on behind the inserted value, so a "$$" inside a value is left as text and
    // cannot make the loop endless.
    p = at + value.size();
    // Fitted anew after each symbol: the record grows when a long path went in and is padded back
    // to 80 when the value was short.
    r = fixed(r, record_length(r));
  }
  record = r;
  if (outside != nullptr) *outside = any_outside;
  return 0;
}

// Three forms follow the prefix character: the prefix again for itself, three digits for a
// character code, or a letter for a control character. The result is built apart, so record is
// unchanged when 1 is returned.
int convert_profile_control_characters(std::string& record) {
  char prefix = get_special_character(6);
  std::string r = fixed(record, record_length(record));
  std::string out;
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (r[k] != prefix) {
      out.push_back(r[k]);
      continue;
    }
    // A prefix in the last column is followed by a blank, which fits none of the forms and refuses
    // the line.
    char next = k + 1 < r.size() ? r[k + 1] : ' ';
    if (next == prefix) {
      out.push_back(prefix);
      k += 1;
    } else if (k + 3 < r.size() && starts_number(next) && starts_number(r[k + 2]) &&
               starts_number(r[k + 3])) {
      int code = std::atoi(r.substr(k + 1, 3).c_str());
      // Only the low eight bits of the code count: 065 gives "A", and 300 gives code 44. A code
      // above 127 may add more than one byte, so the record can grow.
      out += latin1_character(static_cast<unsigned char>(code & 0xFF));
      k += 3;
    } else if ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z')) {
      // A gives code 1 and Z gives 26, in either case; J is thus a line feed.
      out.push_back(static_cast<char>(upper_char(next) - 'A' + 1));
      k += 1;
    } else {
      put_text(2, " Bad control character:" + std::string(trimmed(r.substr(k))));
      put_text(2, "Profile line ignored");
      return 1;
    }
  }
  record = fixed(out, record_length(out));
  return 0;
}

void set_environment_directories(std::string_view key, std::string_view value) {
  std::string k = upper_copy(key.substr(0, std::min<std::size_t>(key.size(), 4)));
  auto area = [&](int a, const std::string& dir) {
    environment_paths.paths[static_cast<std::size_t>(a)] = dir;
  };
  std::string dir = as_directory(value);
  // A record that took in an outside value passes the mark on to the symbol it sets. Without this,
  // the origin would be lost when one symbol is built from another.
  bool outside = profile_state.record_outside;
  if (k == "USR=" || k == "UED=") {
    profile_state.user_directory = dir;
    mark_symbol('R', outside);
    area(AREA_USR, dir);
  } else if (k == "WRK=") {
    area(AREA_WRK, dir);
  } else if (k == "GRP=") {
    area(AREA_GRP, dir);
  } else if (k == "MAC=") {
    // The value of MAC= is the path of a file, and the area gets the directory it lies in.
    area(AREA_MAC, path_directory(trim_both(value)));
  } else if (k == "LRN=") {
    // "?" marks the area as not yet set, so the first LRN= record wins and a directory set earlier
    // is kept.
    if (environment_paths.paths[AREA_LRN] == "?") area(AREA_LRN, dir);
  } else if (k == "EMD=") {
    profile_state.macro_directory = dir;
    mark_symbol('M', outside);
  } else if (k == "ELD=") {
    profile_state.library_directory = dir;
    profile_state.library_directory_given = true;
    mark_symbol('L', outside);
  } else if (k == "EPD=") {
    profile_state.program_directory = dir;
    mark_symbol('P', outside);
  } else {
    static constexpr std::pair<const char*, int> simple[] = {
        {"HLP=", AREA_HLP}, {"DOC=", AREA_DOC}, {"INF=", AREA_INF}, {"OUT=", AREA_OUT},
        {"HTS=", AREA_HTS}, {"HTG=", AREA_HTG}, {"HTU=", AREA_HTU}};
    // A key that is not in the table changes no directory and is no error; take_record stores the
    // record all the same.
    for (const auto& [name, a] : simple)
      if (k == name) area(a, dir);
  }
}

// Works on the first three letters and ignores an unknown key silently. status becomes 1 only when
// a SYS$ record stopped the run; a bad value is reported or passed over with status 0.
void apply_profile_setting(std::string_view record, int& status) {
  status = 0;
  std::string r = fixed(record, record_length(record));
  std::string key = upper_copy(r.substr(0, 3));
  std::string value = col(r, 5, r.size());
  SessionSettings& st = session_settings;
  bool quiet = profile_state.batch_file;
  if (key == "DF1") {
    // Eight groups of four columns: group 1 is columns 5 to 8, group 8 columns 33 to 36. A blank
    // group keeps its switch word.
    for (int k = 1; k <= 8; ++k) {
      std::string group = col(r, static_cast<std::size_t>(4 * k + 1), static_cast<std::size_t>(4 * k + 4));
      if (!trimmed(group).empty()) st.switch_words[static_cast<std::size_t>(k)] = group;
    }
  } else if (key == "DF2") {
    if (refuse_wide_characters(std::string_view(r).substr(4, 2), r)) return;
    special_characters.chars.at(11) = r[4];
    special_characters.chars.at(12) = r[5];
  } else if (key == "PCL") {
    st.form_feed_char = r[13];
  } else if (key == "SCI") {
    if (!quiet) put_text(2, trimmed(col(r, 13, RECORD)).empty() ? " " : trimmed(col(r, 13, RECORD)));
  } else if (key == "DIS") {
    if (!quiet) put_trimmed_text(2, trimmed(value).empty() ? " " : value);
  } else if (key == "HTM") {
    st.html_mode = 1;
  } else if (key == "WBR" || key == "WB1") {
    std::string path = trim_both(value).substr(0, 76);
    (key == "WBR" ? viewer_programs.browser : viewer_programs.viewer) = path;
    if (!file_exists(path))
      put_text(2, key == "WBR" ? ">>> WBR error: Browser not found." : ">>> WB1 error: no application.");
  } else if (key == "DLG") {
    // A letter is taken only while its place is still blank, so one given at program start, or by
    // an earlier DLG$ record, is kept.
    if (st.dialog_language.at(1) == ' ') {
      st.dialog_language.at(1) = upper_char(r[4]);
      mark_symbol('D', profile_state.record_outside);
    }
    if (st.dialog_language.at(2) == ' ') {
      st.dialog_language.at(2) = upper_char(r[5]);
      mark_symbol('E', profile_state.record_outside);
    }
  } else if (key == "WST") {
    Text<8> before = st.window_style;
    st.alternate_language = col(r, 5, 6);
    st.window_style = col(r, 7, 14);
    // The first two style characters that were already set win over the record; the others come
    // from it.
    for (std::size_t k = 1; k <= 2; ++k)
      if (before.at(k) != ' ') st.window_style.at(k) = before.at(k);
    std::string lrn = trim_both(col(r, 15, RECORD));
    // Sets the area whatever it held. A later LRN= record then has no effect, because the area no
    // longer holds "?".
    if (!lrn.empty()) environment_paths.paths[AREA_LRN] = as_directory(lrn.substr(0, 60));
  } else if (key == "ERS") {
    output_line.message_mode_letter = upper_char(r[4]);
  } else if (key == "SCR") {
    int lines = 0, width = 0, print_lines = 0, print_width = 0;
    // All four numbers have to be readable or the record changes nothing. After that, a value that
    // is too small keeps the old setting and one above 130 is cut to 130.
    if (!read_int3(r, 17, lines) || !read_int3(r, 20, width) || !read_int3(r, 23, print_lines) ||
        !read_int3(r, 26, print_width))
      return;
    if (lines > 9) st.screen[SCR_LINES] = std::min(lines, 130);
    if (width > 40) st.screen[SCR_WIDTH] = std::min(width, 130);
    if (print_lines > 9) st.screen[SCR_PRINT_LINES] = std::min(print_lines, 130);
    if (print_width > 40) st.screen[SCR_PRINT_WIDTH] = std::min(print_width, 130);
    output_line.line_width = st.screen[SCR_WIDTH];
    // Plot sizes are packed as x * 1000000 + y * 1000 + symbol. A screen of 24 lines by 80 columns
    // gives y = 19 and x = min(72, 38) = 38, hence 38019020. Since this overwrites both sizes, a
    // PLT$ record has to follow SCR$ to last.
    int y = st.screen[SCR_LINES] - 5;
    int x = std::min(st.screen[SCR_WIDTH] - 8, 2 * y);
    st.plot_size = x * 1000000 + y * 1000 + 20;
    st.time_plot_size = 72000000 + y * 1000;
  } else if (key == "PLT") {
    for (int g = 0; g < 2; ++g) {
      int x = 0, y = 0, symbol = 0;
      // The plot size is read from columns 14 to 22 and the time plot size from 23 to 31, three
      // columns for each number. A group that cannot be read keeps its size.
      std::size_t at = static_cast<std::size_t>(14 + 9 * g);
      if (!read_int3(r, at, x) || !read_int3(r, at + 3, y) || !read_int3(r, at + 6, symbol)) continue;
      // The inner max keeps the upper bound from falling below 8, which std::clamp requires. y is
      // held to 999 so that it stays within its three digits of the packed number.
      x = std::clamp(x, 8, std::max(8, st.screen[SCR_WIDTH] - 8));
      y = std::clamp(y, 8, 999);
      (g == 0 ? st.plot_size : st.time_plot_size) = x * 1000000 + y * 1000 + symbol;
    }
  } else if (key == "SED") {
    if (system_capability(5) != 0) {
      st.system_editor_in_use = 1;
      if (!trimmed(value).empty()) store("SED=" + value);
    }
  } else if (key == "SYC") {
    if (refuse_wide_characters(std::string_view(r).substr(12, 50), r)) return;
    // Columns 13 to 62 set plot symbols 1 to 50, and a blank keeps the symbol. The record is also
    // stored under the name DEFAULT, beside the STANDARD set that process_profiles wrote first.
    for (std::size_t k = 0; k < 50; ++k)
      if (r[12 + k] != ' ') character_tables.plot_symbols.at(k + 1) = r[12 + k];
    store("SYC=DEFAULT " + col(r, 13, RECORD));
  } else if (key == "SYA") {
    apply_sya(r);
  } else if (key == "DFZ") {
    string_variables.values[0] = value;
  } else if (key == "RDZ" || key == "RDD") {
    read_first_record_into_z(value, key == "RDD");
  } else if (key.compare(0, 2, "ST") == 0 && key[2] >= 'X' && key[2] <= 'Z') {
    // STX$, STY$ and STZ$ set variables 0 to 2 in any case. The SD forms below fill a variable
    // only while it is blank and so serve as defaults.
    profile_state.variables[static_cast<std::size_t>(key[2] - 'X')] = std::string(trimmed(value));
    mark_symbol(key[2], profile_state.record_outside);
  } else if (key.compare(0, 2, "SD") == 0 && key[2] >= 'X' && key[2] <= 'Z') {
    std::string& v = profile_state.variables[static_cast<std::size_t>(key[2] - 'X')];
    if (trimmed(v).empty()) {
      v = std::string(trimmed(value));
      mark_symbol(key[2], profile_state.record_outside);
    }
  } else if (key == "SYD") {
    apply_syd(r);
  } else if (key == "LMC") {
    apply_lmc(r);
  } else if (key == "XQT") {
    // The command is only put in the queue here; the profile is read on first.
    push_command(trimmed(value));
  } else if (key == "NRC" || key == "NXY") {
    // NRC$ sets naming words 1 and 2, NXY$ words 3 and 4, from columns 5 to 24 and 25 to 44. A
    // field that starts with two blanks is taken as not given.
    int first = key == "NRC" ? 1 : 3;
    for (int k = 0; k < 2; ++k) {
      std::string field = col(r, static_cast<std::size_t>(5 + 20 * k), static_cast<std::size_t>(24 + 20 * k));
      if (field.substr(0, 2) != "  ") writable_work_area().naming_word(first + k) = field;
    }
  } else if (key == "SPC") {
    apply_special_characters(r);
  } else if (key == "NPF") {
    // Replaces the name from the header or the user file. It counts when it is read before
    // process_profiles opens the user profile.
    profile_state.user_profile_name = trim_both(value);
  } else if (key == "SYS") {
    apply_sys(r);
    if (stopped) status = 1;
  } else if (key == "HLM") {
    int v = 0;
    std::string field = col(r, 5, 6);
    // One or two digits from column 5 on are accepted; anything else leaves the help settings
    // alone.
    if (field[0] >= '0' && field[0] <= '9' && (field[1] == ' ' || (field[1] >= '0' && field[1] <= '9'))) {
      v = std::atoi(field.c_str());
      st.help_settings = v;
    }
  } else if (key == "MSG" || key == "MSD") {
    if (!quiet) show_file(value, key == "MSD");
  }
}

void run_profile_directive(int unit, std::string& record, int& end, int& error, int& if_state,
                           int& read_status) {
  end = 0;
  error = 0;
  read_status = 0;
  // Fetched anew for each record delivered, because an SPC$ record applied in between may change
  // the special characters.
  char comment = get_special_character(3);
  for (;;) {
    if (stopped) {
      end = 1;
      return;
    }
    std::string line;
    read_status = read_record(unit, line);
    if (read_status == -1) {
      // The end of the file is reported through end alone, so the callers can take a positive
      // read_status as a real read error.
      read_status = 0;
      end = 1;
      return;
    }
    if (read_status > 0) {
      error = 1;
      return;
    }
    // A profile line is never cut to its 80 columns: one with text past them is refused whole.
    blank_tabs_outside_quotes(line);
    // Comment lines may run past column 80, since they are dropped anyway. Tabs have been dealt
    // with before the column is counted.
    if (line.empty() || line[0] != comment) {
      if (const int column = overlong_line_column(line, LineKind::text, RECORD); column != 0) {
        write_message(26, "Profile line too long: text in column " + std::to_string(column) + " (" +
                              std::to_string(RECORD) + " bytes at most).");
        continue;
      }
    }
    std::string r = fixed(line, RECORD);
    if (trimmed(r).empty() || r[0] == comment) continue;
    if (r.compare(0, 2, "//") == 0) {
      end = 1;
      return;
    }
    // Describes the current record only. The substitution sets it, and the settings and
    // directories read it when they mark a symbol.
    profile_state.record_outside = false;
    if (r.find("$$", 4) != std::string::npos)
      substitute_profile_symbols(r, profile_state.arguments, &profile_state.record_outside);
    // Directives come after the substitution, so conditions and $EXIT texts may contain symbols.
    if (r[0] == '$' && is_directive(r)) {
      if (!handle_directive(unit, r, end, error, if_state, read_status)) {
        // A false result has two meanings: the profile ended or failed, which goes back to the
        // caller, or the directive is done and the next record is wanted.
        if (end != 0 || read_status > 0 || stopped) return;
        if (error != 0) return;
        continue;
      }
    }
    record = r;
    return;
  }
}

// Returns 1 when a profile stopped the run and 0 otherwise. failed is separate: it is set when the
// session profile could not be opened or written. main_profile is emptied once the main profile is
// taken up.
int process_profiles(std::string& main_profile, bool exists, int& failed) {
  failed = 0;
  stopped = false;
  write_failed = false;
  int iostat = 0;
  if (open_file_checked(file_units[UE_SESSION_PROFILE], "", 4, 2, iostat) != 0) {
    for (std::string_view line :
         {"Watch-out!", "> KAV cannot build your session profile.",
          "> This means that KAV will not work as expected.",
          "> WA directories, macro libraries etc. will not be available ", " ",
          "Possible reasons:", " - You do not have write access to the current directory.",
          " - There is not enough disk space available.", "Check the message below:"})
      put_text(2, line);
    write_file_error(iostat, " Problem on user profile.");
    // Without a session profile there is nowhere to store records, so no profile is read at all,
    // yet the session may go on.
    failed = 1;
    return 0;
  }
  ProfileState& ps = profile_state;
  // A directory handed over in full, unless the string variable no longer holds its cut.
  auto handed = [](int k) {
    const std::string& full = profile_state.handed_directories[static_cast<std::size_t>(k - 4)];
    const Text<80>& text = string_variables.values[static_cast<std::size_t>(k)];
    // The full path counts only while its first 80 characters still match the string variable. If
    // the variable was changed after the hand-over, its own text is used.
    return !full.empty() && fixed(full, 80) == fixed(text.view(), 80) ? full : std::string(text.view());
  };
  ps.library_directory = as_directory(handed(4));
  ps.program_directory = as_directory(handed(5));
  ps.user_directory = trim_both(handed(6));
  // Emptied once used, so that a later start cannot pick up a path from this one.
  ps.handed_directories = {};
  for (int k = 4; k <= 6; ++k) string_variables.values[static_cast<std::size_t>(k)].clear();
  ps.macro_directory.clear();
  ps.user_name.clear();
  ps.group_word.clear();
  ps.variables = {};
  // The profile file's directory may come from the arguments or the environment (/P=, KAVLIB),
  // the user directory from the environment (KAVWORK); the language letters from /L=.
  ps.outside_symbols.clear();
  ps.record_outside = false;
  mark_symbol('L', ps.profile_path_outside && !ps.library_directory.empty());
  mark_symbol('R', !ps.user_directory.empty());
  mark_symbol('D', session_settings.dialog_language.at(1) != ' ');
  mark_symbol('E', session_settings.dialog_language.at(2) != ' ');
  ps.user_profile_name.clear();
  ps.library_directory_given = false;
  if (!ps.library_directory.empty()) store("ELB=         " + ps.library_directory);
  store("SYC=STANDARD " + character_tables.plot_symbols.str());

  bool interrupted = false;
  if (exists) {
    std::string path = main_profile;
    main_profile.clear();
    if (open_file_checked(main_unit(), path, 5, 1, iostat) != 0) {
      write_file_error(iostat, "Main profile.");
      put_text(2, ">>> KAV may not run as expected.");
    } else {
      std::string header;
      int status = read_record(main_unit(), header);
      header = fixed(header, RECORD);
      if (status == 0 && header.compare(0, MENU_HEADER.size(), MENU_HEADER) == 0 && header[8] == ' ') {
        if (choose_profile_from_menu()) {
          // The menu left the chosen profile open on the main unit, and its own header is read in
          // place of the menu's. It then has to pass the same check as a main profile opened
          // directly.
          status = read_record(main_unit(), header);
          header = fixed(header, RECORD);
        } else {
          status = 1;
          header.clear();
        }
      }
      if (stopped) return 1;
      if (status != 0 || header.compare(0, HEADER.size(), HEADER) != 0) {
        write_message(PROFILE_ERROR, "Profile header check fails.");
        put_text(2, ">>> KAV may not run as expected.");
        close_unit(main_unit());
      } else {
        // Any character in column 9 of the header makes the login required. Columns 21 to 40 name
        // the user profile, which the user file or NPF$ may still replace.
        bool login_required = header[8] != ' ';
        ps.user_profile_name = trim_both(col(header, 21, 40));
        // Marks the user as not yet known; login asks for a name, and USR$ is accepted, only while
        // this stands.
        ps.user_name = "?";
        bool had_login = false;
        int if_state = 0;
        for (;;) {
          std::string r;
          int end = 0, error = 0, read_status = 0;
          run_profile_directive(main_unit(), r, end, error, if_state, read_status);
          if (stopped) return 1;
          if (read_status > 0) {
            write_file_error(read_status, "Main profile.");
            put_text(2, ">>> KAV may not run as expected.");
            break;
          }
          if (end != 0) break;
          if (error != 0) continue;
          std::string key = upper_copy(r.substr(0, 4));
          if (key == "UAF$") {
            if (had_login) {
              write_message(PROFILE_ERROR, "2nd UAF$ record ignored.");
            } else {
              had_login = true;
              login(col(r, 5, RECORD), login_required);
              if (stopped) return 1;
            }
          } else if (key == "EGL$") {
            // The main unit stays open at this place. The user profile is read next and the rest
            // of the main profile after it, so settings behind EGL$ have the last word over the
            // user's.
            interrupted = true;
            break;
          } else if (key == "USR$") {
            // Once a name is known, from the user file or an earlier USR$, the record is ignored.
            // Its columns are name 5 to 16, rights 17 to 20 and group 21 to 24, and blank ones
            // keep what was set.
            if (ps.user_name == "?") {
              std::string value = trim_both(col(r, 5, RECORD));
              store(value.empty() ? std::string("USR=?") : "USR=" + col(r, 5, RECORD));
              if (!trimmed(col(r, 5, 16)).empty()) {
                ps.user_name = trim_both(col(r, 5, 16));
                mark_symbol('U', ps.record_outside);
              }
              if (!trimmed(col(r, 17, 20)).empty()) session_settings.user_rights = col(r, 17, 20);
              if (!trimmed(col(r, 21, 24)).empty()) {
                ps.group_word = col(r, 21, 24);
                mark_symbol('G', ps.record_outside);
              }
            }
          } else {
            take_record(r, true);
          }
          if (stopped) return 1;
        }
        if (!interrupted) close_unit(main_unit());
      }
    }
  }
  if (!ps.user_profile_name.empty()) {
    std::string name = ps.user_profile_name;
    // The name is tried as it stands first, then in the user directory: "my.pro" with "/home/u"
    // gives "/home/u/my.pro". If neither exists, there is simply no user profile.
    if (!file_exists(name))
      name = ps.user_directory + (ps.user_directory.empty() || ps.user_directory.back() == '/' ? "" : "/") +
             ps.user_profile_name;
    if (file_exists(name)) {
      std::string label = "User profile:" + name;
      if (open_file_checked(user_unit(), name, 5, 1, iostat) != 0) {
        write_file_error(iostat, label);
      } else {
        std::string header;
        int status = 0;
        if (!check_header(user_unit(), header, status)) {
          put_text(2, "Not a profile ($KAVPRO$ header check)");
          // A file that reads well but has the wrong header has no error status of its own, so the
          // cancelled status stands in for it.
          write_file_error(status > 0 ? status : IOSTAT_CANCELLED, label);
          put_text(2, ">>> Definitions not copied/partially copied.");
        } else {
          copy_profile(user_unit(), label);
        }
        close_unit(user_unit());
      }
    }
  }
  if (stopped) return 1;
  if (interrupted) {
    // Reads on from the record behind EGL$, with the block state starting again at 0.
    copy_profile(main_unit(), "system profile after EGL$");
    close_unit(main_unit());
  }
  if (stopped) return 1;
  if (write_failed) {
    put_text(2, "Disk space problem??? Please check.");
    write_file_error(IOSTAT_FAILED, " Problem on user profile.");
    // A failed write is reported through failed; the return value stays 0, because the run was not
    // stopped.
    failed = 1;
  }
  return 0;
}

}  // namespace kav
