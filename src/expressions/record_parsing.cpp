// RAWIN, PARSE and INPUT: the next record of the RAWIN file into Z$, and the text of Z$ split into
// items that become a case of a list of variables, a new variable, or single values for a
// letter, a result variable, a WA cell, a casid, a label or a descriptor. Reads the RAWIN unit,
// Z$ and the option table; writes Z$, $0..$9, letter variables and WA variables.
#include "expressions/record_parsing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "expressions/macro_commands.h"
#include "expressions/macro_results.h"
#include "kernel/fetch.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// A limit in bytes for what Z$ holds, but the positional search of RAWIN uses the same 80 as its
// last character column.
constexpr std::size_t Z_LENGTH = 80;
constexpr int OUTPUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTE = 7;
// As a string budget this can never be exceeded, so with IGNORESTRINGS no string is turned into a
// missing number; parse_line then drops the strings it has no place for.
constexpr int UNLIMITED = std::numeric_limits<int>::max();

constexpr std::array<std::string_view, 8> RAWIN_HELP{
    " Read a record from file RAWIN into Z$.",
    " RAWIN",
    " RAWIN  <opt>",
    " <opt>  [NOMESSAGE] [NOCLOSE] [NOABORT] ",
    "        [BLANKSKIP] [SKIP=n.of.records] [UPPERCASE]",
    "        [SEARCH \"str\" {ANY | POS=col} {REWINDBEFORE}]",
    " This command requires the RAWIN file to be open.",
    " See also the PARSE, INPUT and SET RAWIN commands",
};

constexpr std::array<std::string_view, 2> INPUT_HELP{
    " INPUT command",
    " Same as RAWIN followed by PARSE (same options).",
};

constexpr std::array<std::string_view, 14> PARSE_HELP{
    " Parse the current Z$ (See also the RAWIN and INPUT commands)",
    " Parse all of Z$:",
    "  PARSE vlist LINE CASE[=cas#] [NOCASID] [IGNORESTRINGS]",
    "              [NOCOMPUTE] [FIRST=position] <opt>",
    "  PARSE LINE VARIABLE[=v# {APPEND}] [NOLABEL] [NODESCRIPT] ",
    "              [FIRST=position] [IGNORESTRINGS] <opt>",
    " Extract single values:",
    "  PARSE [<target>] [PULL] [<opt>] ",
    "                   [FORMAT=(Position[,width{,ndecimals}])]",
    " Extract Casids, Labels and Descriptors:",
    "   PARSE <targ1> [PULL] [Format=(position[,width])] <opt>",
    " <target> lvar | $n | VARIABLE=var# [Case=cas#] [NOCOMPUTE]",
    " <targ1>  CASID=cas# | LABEL=var# | DESCRIPTOR=var#",
    " <opt>    [Error=value] [NOMESSAGE | ABORT] [\"separators\"]",
};

// The quoted string at its full length (blanks included), at most 60 characters.
std::string quoted_full() {
  // The lower bound 0 matters as much as the 60: a negative count cast to size_t would become a
  // huge length.
  const int n = std::clamp(std::max(option_table.quoted_count, option_table.quoted_length), 0, 60);
  return std::string(option_table.quoted_text.view().substr(0, static_cast<std::size_t>(n)));
}

bool no_message_keyword() {
  return keyword_given("NOM", 3) != 0 || keyword_given("NOE", 3) != 0;
}

// ---- RAWIN ----------------------------------------------------------------------------------

void close_rawin() {
  // Unit and switch change together: read_rawin trusts the switch alone, so a closed unit with the
  // switch still set would be read again instead of giving message 67.
  close_unit(file_units[UE_RAWIN]);
  session_switches.switches[SW_RAWIN_OPEN] = 0;
}

// The note on a record that Z$ cannot hold whole: its 80 bytes take 80 characters of ASCII, fewer
// of characters of more bytes.
std::string long_record_note(std::string_view record) {
  // Example: a record of 50 two-byte characters takes 100 bytes; 40 characters fit in 80 bytes, so
  // the second message names 40.
  const std::size_t held = character_count(utf8_prefix(record, Z_LENGTH));
  if (held == Z_LENGTH) return ">>> RAWIN record longer than 80 characters; Z$ holds its first 80.";
  return ">>> RAWIN record longer than Z$ holds (80 bytes); Z$ holds its first " + std::to_string(held) +
         " characters.";
}

// Reads records until one is accepted (Z$, $1), or to the end of the file or an error.
// 0: a record was accepted; 2: RAWIN ended or failed and the command ends with result; result.
struct RawinOutcome {
  // False with result 0 is a normal end, such as the end of the file. INPUT must test this and not
  // only result, or it would parse the Z$ left from an earlier command.
  bool accepted = false;
  int result = 0;
};

// Checks the options first, then reads in a loop that ends in one of three ways: end of file
// (negative status), read error (positive status) or a record that passes SKIP, BLANKSKIP and the
// search, in that order. Z$ and $1 change only for an accepted record, while $0 takes the status
// of every read.
RawinOutcome read_rawin() {
  if (session_switches.switches[SW_RAWIN_OPEN] == 0) {
    write_message(67, "RAWIN not open. Use SET RAWIN first.");
    return {false, 1};
  }
  const bool upper = keyword_given("UPP", 3) != 0;
  int skip = 0;
  if (named_value_given(letter_slot('S')) != 0 &&
      check_int_range(skip, named_value(letter_slot('S')), 0, std::numeric_limits<int>::max(), "SKIP=n") != 0)
    return {false, 1};
  const bool blank_skip = keyword_given("BLA", 3) != 0;
  // A quoted string switches the search on by itself; the keyword SEARCH without a string is
  // refused below.
  const bool search = quoted_string_given() || keyword_given("SEA", 3) != 0;
  std::string pattern;
  bool anywhere = false;
  int column = 1;
  if (search) {
    if (!quoted_string_given()) {
      write_message(0, "\"str\" search string missing.");
      return {false, 1};
    }
    pattern = quoted_full();
    // The record is folded in the same way inside the loop. Both sides must be folded, or a
    // lower-case pattern could not be found in an upper-cased record.
    if (upper) pattern = upper_copy(pattern);
    anywhere = keyword_given("ANY", 3) != 0;
    if (!anywhere && named_value_given(letter_slot('P')) != 0 &&
        check_int_range(column, named_value(letter_slot('P')), 1, 80, "POS=col") != 0)
      return {false, 1};
  }
  const bool quiet = no_message_keyword();
  const int unit = file_units[UE_RAWIN];
  // The rewind comes before the first read, so SKIP then counts from the start of the file;
  // without it SKIP counts from the current position.
  if (keyword_given("REW", 3) != 0) rewind_unit(unit);
  if (search && !anywhere) set_wildcard_pattern(pattern);
  // A view into pattern, which must therefore stay unchanged during the loop. ANY searches without
  // the trailing blanks; a pattern of blanks only leaves an empty needle, which find() meets in
  // every record.
  const std::string_view needle = trimmed(pattern);
  long long count = 0;
  std::string record;
  for (;;) {
    const int status = read_record(unit, record);
    result_int(0) = status;
    if (status < 0) {
      if (!quiet) {
        if (search && put_text(NOTE, "Search string not found.") != 0) return {false, 1};
        const bool keep_open = keyword_given("NOCL", 4) != 0;
        if (put_text(NOTE, std::string("End of file reached. ") +
                               (keep_open ? "RAWIN rewound." : "RAWIN closed.")) != 0)
          return {false, 1};
      }
      // The end of the file is no error for the caller: result 0, with the negative status left in
      // $0 for a macro to test. NOCLOSE keeps the unit usable from its first record; otherwise the
      // next RAWIN needs a new SET RAWIN.
      if (keyword_given("NOCL", 4) != 0)
        rewind_unit(unit);
      else
        close_rawin();
      return {false, 0};
    }
    if (status > 0) {
      // After a read error the file is closed whether NOCLOSE is given or not. NOABORT only
      // changes the result to 0; $0 still holds the positive status.
      close_rawin();
      if (!quiet) write_file_error(status, "RAWIN file");
      const bool no_abort = keyword_given("NOA", 3) != 0 || keyword_given("NOCH", 4) != 0;
      return {false, no_abort ? 0 : 1};
    }
    // Counted before any other test, so SKIP=2 drops records 1 and 2 whatever they hold, blank
    // ones included.
    ++count;
    if (count <= skip) continue;
    // Measured on the record as read, because the copy in z is already cut and could not show that
    // something was lost. The blank test below sees only the cut copy.
    const bool long_record = record.size() > Z_LENGTH;
    const Text<80> z(record);
    if (blank_skip && z.is_blank()) continue;
    std::string text = z.str();
    if (upper) text = upper_copy(text);
    if (search) {
      if (anywhere) {
        if (text.find(needle) == std::string::npos) continue;
      } else {
        // Columns col .. col + length - 1 of the record, a column a character, cut at column 80.
        const std::string columns = fixed_columns(text, Z_LENGTH);
        const std::size_t from = static_cast<std::size_t>(column);
        // Example: POS=10 with a pattern of 3 characters compares columns 10 to 12; POS=79 would
        // reach 81 and is held at 80, so two columns are compared.
        const std::size_t to = std::min(from + character_count(pattern) - 1, Z_LENGTH);
        if (!match_wildcard(column_range(columns, from, to))) continue;
      }
    }
    // The note waits until the record has passed all tests, so skipped records cause none. If the
    // output is interrupted here, Z$ and $1 keep their former contents.
    if (long_record && !quiet && put_text(SCREEN, long_record_note(record)) != 0) return {false, 1};
    set_result_string(text);
    result_int(1) = static_cast<int>(character_count(trimmed(text)));
    return {true, 0};
  }
}

// ---- The item scanner -----------------------------------------------------------------------

enum class MessageMode { silent = 0, warn = 1, abort = 2 };

// One scanned item. number says that value may be used; it is also true for a surplus string,
// which then has missing set and carries the error value. A string within the budget leaves both
// flags false. text is filled in each case, so a caller can take a number as text.
struct Item {
  std::string text;
  bool number = false;
  bool missing = false;
  float value = 0.0f;
};

// A cursor over Z$ in which columns are 1-based byte positions. Each next() leaves p behind the
// item, so parse_line calls it until p passes e, while the single-value forms call it once and
// take p - 1 as the bytes used. Callers initialize it by position in braces, so the order of the
// fields must not change without changing them.
struct Scanner {
  std::string z;           // Z$, 80 columns
  std::string separators;  // item separators
  int p = 1;               // next column
  int e = 80;              // last column scanned
  int budget = 0;          // string items that stay strings
  int strings = 0;         // string items met
  float error_value = -1.0f;
  MessageMode mode = MessageMode::warn;

  // A column outside the stored text reads as a blank, which lets callers scan to column 80 even
  // when z is shorter.
  char at(int k) const {
    return k >= 1 && k <= static_cast<int>(z.size()) ? z[static_cast<std::size_t>(k - 1)] : ' ';
  }
  // Bytes of the separator that starts at column k (a separator is a character); 0 for none.
  int separator_at(int k) const {
    if (k < 1 || k > static_cast<int>(z.size())) return separators.find(' ') != std::string::npos ? 1 : 0;
    for (std::size_t i = 0; i < separators.size();) {
      // The minimum of 1 keeps the loop moving and avoids comparing zero bytes, which would match
      // at any column. Comparing whole characters prevents a match on just one byte of a longer
      // separator.
      const std::size_t n = std::max<std::size_t>(character_length(separators, i), 1);
      if (z.compare(static_cast<std::size_t>(k - 1), n, separators, i, n) == 0) return static_cast<int>(n);
      i += n;
    }
    return 0;
  }

  // The next item; 1 when the command must stop (ABORT after a bad item).
  int next(Item& item) {
    item = Item{};
    // After a quoted item p stands on the separator behind the closing quote. This step passes it;
    // in \"A\",5 the comma would otherwise come back as an empty item before the 5.
    if (p <= e) p += separator_at(p);
    if (p <= e && at(p) == ' ') {
      while (p <= e && (at(p) == ' ' || at(p) == ',')) ++p;
    }
    // Nothing left still yields an item: an empty string, counted like any other, so with no
    // budget left the caller gets the error value.
    if (p > e) return count_string(item);
    const char c = at(p);
    if (c == '"' || c == '\'') {
      // Only the same kind of quote closes the string, so separators and the other quote may stand
      // inside. Without a closing quote the text runs to column e. A quoted item is a string even
      // when it holds only digits.
      int q = p + 1;
      while (q <= e && at(q) != c) ++q;
      item.text = z.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(std::max(q - p - 1, 0)));
      p = q + 1;
      return count_string(item);
    }
    int q = p;
    while (q <= e && separator_at(q) == 0) ++q;
    item.text = z.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(q - p));
    // Steps over the separator that ended the item. When the item ran up to e there may be none,
    // and the minimum of 1 still moves p beyond e so that the loop of parse_line ends.
    p = q + std::max(separator_at(q), 1);
    float value = 0.0f;
    if (!item.text.empty() && starts_number(item.text[0]) && parse_number(item.text, value, 0) == 0) {
      item.number = true;
      item.value = value;
      return 0;
    }
    return count_string(item);
  }

  // The first budget strings stay strings; later ones become the error value. Example with budget
  // 1 and the line abc 5 xyz: abc remains a string, 5 is a number, xyz is the second string and
  // turns into a missing value. In warn mode a nonzero status of the output also stops the
  // command.
  int count_string(Item& item) {
    ++strings;
    if (strings <= budget) return 0;
    item.number = true;
    item.missing = true;
    item.value = error_value;
    if (mode == MessageMode::warn) return put_text(OUTPUT, ">>> Missing value assigned for " + item.text);
    if (mode == MessageMode::abort) {
      put_text(OUTPUT, ">>> Incorrect number:" + item.text);
      write_message(27, "Not parsed.");
      return 1;
    }
    return 0;
  }
};

int last_column(const std::string& z) {
  // Leaving out the trailing blanks ends parse_line after its last real item; scanning on to
  // column 80 would add an empty one, counted as missing.
  return static_cast<int>(trimmed_length(z));
}

// ---- PARSE LINE -----------------------------------------------------------------------------

struct ParseSettings {
  std::string separators;
  float error_value = -1.0f;
  MessageMode mode = MessageMode::warn;
  std::array<float, 6> format{};  // [1..5]
  int format_count = 0;
  int position = 1;  // the FORMAT position, a column a character
  int start = 1;     // the byte of Z$ where that column begins
  bool compute = true;
};

int set_summary(int v, const ParseSettings& s) {
  return s.compute ? update_var_summary(v, 0) : 0;
}

// The options are reset only on success; the error paths return 1 directly and leave them as they
// are.
int finish(int status) {
  if (status == 0) reset_command_options();
  return status;
}

// Scans the whole line into values before it stores anything, so an item that stops the scan
// leaves the variables as they were. The numbers then become either one variable or one case
// across the variable list. Strings are placed by their order among the strings, not by column: in
// 12 abc 14 the casid is abc.
int parse_line(const std::string& z, const ParseSettings& s) {
  const bool variable_form = keyword_given("VAR", 3) != 0 || named_value_given(letter_slot('V')) != 0;
  Scanner scan{z, s.separators, s.start, last_column(z), 0, 0, s.error_value, s.mode};
  bool no_first = false;
  bool no_second = true;
  if (variable_form) {
    // Two strings may stay strings, the label and the descriptor: wt \"body weight\" 61.5 70 gives
    // both texts and two values. NODESCRIPT lowers this to one. NOLABEL is tested last and lowers
    // it to none, so it also switches the descriptor off.
    scan.budget = 2;
    no_second = false;
    if (keyword_given("NODE", 4) != 0) {
      scan.budget = 1;
      no_second = true;
    }
    if (keyword_given("NOLA", 4) != 0) {
      scan.budget = 0;
      no_first = true;
      no_second = true;
    }
  } else {
    scan.budget = 1;
    if (keyword_given("NOCA", 4) != 0) {
      scan.budget = 0;
      no_first = true;
    }
  }
  // Must follow the choices above, since it replaces their budget. The flags no_first and
  // no_second stay in force, so a casid or label is still taken unless it was switched off.
  if (keyword_given("IGNO", 4) != 0) scan.budget = UNLIMITED;
  std::string first_text = "??";
  std::string second_text = "?? PARSE ??";
  // Static, so MCAS + 1 floats do not lie on the stack. Old contents survive from call to call,
  // but only elements 1 to n, filled in this call, are used; element 0 is unused.
  static std::array<float, MCAS + 1> values;
  int n = 0;
  int missing = 0;
  int strings = 0;
  const std::string_view what_first = variable_form ? "label (PARSE LINE)" : "casid (PARSE LINE)";
  while (scan.p <= scan.e) {
    Item item;
    if (scan.next(item) != 0) return 1;
    if (item.missing) ++missing;
    if (!item.number) {
      ++strings;
      std::string* target = nullptr;
      std::string_view what;
      if (strings == 1 && !no_first) {
        target = &first_text;
        what = what_first;
      } else if (strings == 2 && variable_form && !no_second) {
        target = &second_text;
        what = "descriptor (PARSE LINE)";
      }
      // Reached only with IGNORESTRINGS, because under a normal budget each string that stays a
      // string has a target.
      if (target == nullptr) continue;
      if (trimmed(item.text).empty()) {
        if (report_blank_string(static_cast<int>(s.mode), what) != 0) return 1;
        *target = "??";
      } else {
        *target = item.text;
      }
      continue;
    }
    if (n >= MCAS) {
      write_message(83, "Too many data items. MCAS reached");
      return 1;
    }
    values[static_cast<std::size_t>(++n)] = item.value;
  }
  // Items replaced by the error value count as data, so this is met only when the line held
  // nothing but strings that stayed strings.
  if (n == 0) {
    put_text(SCREEN, "<27> No data found in string:" + std::string(trimmed(z)));
    record_message_number(27);
    return 1;
  }
  if (variable_form) {
    int target = 0;
    if (named_value_given(letter_slot('V')) != 0 &&
        check_var_range(target, named_value(letter_slot('V')), "VARIABLE=var#") != 0)
      return 1;
    // APPEND stores the old values and the new ones as one series: 3 old and 2 parsed values fill
    // 4 and 5 and give a length of 5. The variable keeps its own label and descriptor; those found
    // in the line are not used.
    if (target > 0 && keyword_given("APP", 3) != 0) {
      static std::array<float, MCAS + 1> old;
      int count = 0;
      if (copy_var_values(target, old, count) != 0) return 1;
      if (count + n > MCAS) {
        write_message(83, "Cannot append. MCAS exceeded.");
        return 1;
      }
      for (int k = 1; k <= n; ++k)
        old[static_cast<std::size_t>(count + k)] = values[static_cast<std::size_t>(k)];
      Text<48> descriptor;
      const Text<8> label = get_var_label_descriptor(target, descriptor);
      if (store_result(target, old, count + n, descriptor.view(), label.view(), 1, 0, 1) != 0) return 1;
      return finish(0);
    }
    const std::string_view label = utf8_prefix(first_text, 8);
    if (store_result(target, values, n, utf8_prefix(second_text, 48), label, 1, 0, 1) != 0) return 1;
  } else {
    const VariableList& list = current_vlist;
    if (list.count != n) {
      write_message(174, "<vlist>/parsed data length mismatch");
      return 1;
    }
    // The variables' own common length: a case selection does not apply to what PARSE writes.
    int existing = 0;
    int length = -1;
    bool same_length = true;
    for (int k = 1; k <= list.count; ++k) {
      const int v = list.variables[static_cast<std::size_t>(k)];
      if (v < 1 || v > NVAR) {
        write_message(174, "<vlist>/parsed data length mismatch");
        return 1;
      }
      // An entry with neither type nor length does not exist yet. It is left out of existing,
      // which decides below whether the list is all old, all new or mixed.
      if (work_area.directory[v].type_code == 0 && work_area.directory[v].length == 0) continue;
      ++existing;
      int l = 0;
      if (check_var_exists(l, v, 1) != 0) return 1;
      if (work_area.directory[v].length < 0) {
        if (!check_var_writable(v, 1)) return 1;
      }
      if (length >= 0 && l != length) same_length = false;
      length = std::max(length, l);
    }
    const bool use_case = named_value_given(letter_slot('C')) != 0;
    if (existing != 0 && !same_length) {
      write_message(174, "PARSE vlist: variables differ in length.");
      return 1;
    }
    int target_case = 0;
    if (use_case) {
      // Writing into a given case needs every variable of the list, so the existence check is
      // repeated here over all of them, including those passed over above.
      if (existing != list.count) {
        int l = 0;
        for (int k = 1; k <= list.count; ++k)
          if (check_var_exists(l, list.variables[static_cast<std::size_t>(k)], 1) != 0) return 1;
      }
      if (check_int_range(target_case, named_value(letter_slot('C')), 1, std::max(length, 0), "Case=cas#") !=
          0)
        return 1;
    } else {
      if (existing != 0 && existing != list.count) {
        write_message(174, "PARSE vlist: Some variables do not exist, some do!");
        return 1;
      }
      // length is still -1 when no variable exists; set to 0 it makes the new case number 1. With
      // existing variables of length 10 the new case is 11.
      if (existing == 0) length = 0;
      target_case = length + 1;
      // Tested before any variable is created, so a refusal leaves no empty variables behind.
      if (target_case > MCAS) {
        write_message(83, "output variable reached MCAS.");
        return 1;
      }
      if (existing == 0) {
        for (int k = 1; k <= list.count; ++k) {
          const int v = list.variables[static_cast<std::size_t>(k)];
          set_var_entry(v, 0, 1, 0, 0);
          set_var_label_descriptor(v, "PARSE", "Var. created by PARSE");
        }
        session_switches.switches[SW_WA_HAS_DATA] = 1;
      }
    }
    set_casid(target_case, no_first ? std::string("??") : first_text);
    for (int k = 1; k <= list.count; ++k) {
      const int v = list.variables[static_cast<std::size_t>(k)];
      // Value k belongs to variable k of the list. The value and the new length must be in place
      // before the summary of the variable is computed; the summary of the work area follows once,
      // after the loop.
      writable_work_area().x(v, target_case) = values[static_cast<std::size_t>(k)];
      if (!use_case) set_var_entry(v, target_case, 2, 0, 2);
      if (set_summary(v, s) != 0) return 1;
    }
    refresh_wa_summary();
  }
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  // $1 is the number of values, $0 how many of them are missing: abc 5 x 7 with the casid abc
  // gives 3 and 1.
  result_int(1) = n;
  result_int(0) = missing;
  return finish(0);
}

// ---- Single values --------------------------------------------------------------------------

// Z$ without what was parsed (its first end bytes, at most 79 characters), the rest moved to
// column 1; $1 its length.
void pull(std::string& z, int end) {
  // The scanner can report more than the line holds: an item ending in column 80 leaves p at 82
  // and end at 81. The clamp brings this back to the bytes of the first 79 characters.
  end = std::clamp(end, 0, static_cast<int>(character_prefix_length(z, 79)));
  std::string rest = z.substr(static_cast<std::size_t>(end));
  set_result_string(rest);
  // Read back after storing, so the caller's copy agrees with what Z$ now holds.
  z = string_variables.values[0].str();
  result_int(1) = static_cast<int>(character_count(string_variables.values[0].trimmed()));
}

// The fixed field of FORMAT=(position,width): its width, checked against the characters of Z$
// from the position to its last non-blank one, and its text; end is the last byte it takes.
int fixed_field(const std::string& z, const ParseSettings& s, int& width, std::string& field, int& end) {
  // Example: Z$ is AB 123 XY and FORMAT=(4,3). The last character is 9, so widths 1 to 6 are
  // allowed; the field is 123 and end is 3 + 3 = 6, after which PULL leaves the blank and XY.
  const int last = static_cast<int>(character_count(trimmed(z)));
  if (check_int_range(width, s.format[2], 1, last - s.position + 1, "format=(,wid,") != 0) return 1;
  field = std::string(column_range(z, static_cast<std::size_t>(s.position),
                                   static_cast<std::size_t>(s.position + width - 1)));
  end = s.start - 1 + static_cast<int>(field.size());
  return 0;
}

int parse_strings(std::string& z, const ParseSettings& s) {
  std::string text;
  int end = 0;
  int missing = 0;
  if (s.format_count < 2) {
    Scanner scan{z, s.separators, s.start, 80, 1, 0, s.error_value, s.mode};
    Item item;
    if (scan.next(item) != 0) return 1;
    text = item.text;
    // Includes the separator behind the item, so PULL removes it too: from AB,CD the item is AB, p
    // is 4, end is 3 and CD remains.
    end = scan.p - 1;
    if (trimmed(text).empty()) {
      ++missing;
      if (report_blank_string(static_cast<int>(s.mode), "PARSE CASID, LABEL or DESCR") != 0) return 1;
      text = "??";
    }
  } else {
    int width = 0;
    if (fixed_field(z, s, width, text, end) != 0) return 1;
    if (trimmed(text).empty()) {
      ++missing;
      text = "??";
    }
  }
  if (named_value_given(letter_slot('C')) != 0) {
    int c = 0;
    if (check_int_range(c, named_value(letter_slot('C')), 1, MCAS, "CASID=cas#") != 0) return 1;
    set_casid(c, text);
  } else if (named_value_given(letter_slot('D')) != 0) {
    int v = 0;
    if (check_var_range(v, named_value(letter_slot('D')), "DESCRIPTOR=var#") != 0) return 1;
    Text<48> unused;
    // Label and descriptor can only be set together here, so the one that stays is read first and
    // handed back; the LABEL branch does the same the other way round.
    const Text<8> label = get_var_label_descriptor(v, unused);
    set_var_label_descriptor(v, label.view(), text);
  } else {
    int v = 0;
    if (check_var_range(v, named_value(letter_slot('L')), "LABEL=var#") != 0) return 1;
    Text<48> descriptor;
    get_var_label_descriptor(v, descriptor);
    set_var_label_descriptor(v, text, descriptor.view());
  }
  (void)missing;
  if (keyword_given("PUL", 3) != 0) pull(z, end);
  return finish(0);
}

// Appends value as case length + 1 of v (or stores it at case c when c > 0).
int store_in_variable(int v, int c, float value, const ParseSettings& s, std::string_view full_message) {
  // The directory may hold a negative length, so its size is taken. With c = 0 a variable of
  // length 5 gets its value at case 6, and the entry is extended before the write. A caller that
  // passes a case must have checked it against the length.
  int length = std::abs(work_area.directory[v].length);
  if (c == 0) {
    if (length + 1 > MCAS) {
      write_message(83, full_message);
      return 1;
    }
    c = ++length;
    set_var_entry(v, length, 0, 0, 2);
  }
  writable_work_area().x(v, c) = value;
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  if (set_summary(v, s) != 0) return 1;
  refresh_wa_summary();
  return 0;
}

int parse_value(std::string& z, const ParseSettings& s) {
  float value = s.error_value;
  int end = 0;
  if (s.format_count < 2) {
    // With a budget of 0 any string, or nothing at all, becomes the error value, so item.value can
    // be used without looking at the flags.
    Scanner scan{z, s.separators, s.start, 80, 0, 0, s.error_value, s.mode};
    Item item;
    if (scan.next(item) != 0) return 1;
    value = item.value;
    end = scan.p - 1;
  } else {
    int width = 0;
    std::string field;
    if (fixed_field(z, s, width, field, end) != 0) return 1;
    int decimals = 0;
    // A width of 5 allows 0 to 3 decimals, a width of 12 at most 9; with a width of 1 no value
    // passes.
    if (s.format_count >= 3 &&
        check_int_range(decimals, s.format[3], 0, std::min(width - 2, 9), "format=(,,dec,)") != 0)
      return 1;
    // The edit descriptor reads the field's bytes: a character outside ASCII makes it unreadable
    // whatever its width.
    if (parse_z_number(field, static_cast<int>(field.size()), decimals, value, static_cast<int>(s.mode),
                       s.error_value) != 0)
      return 1;
  }
  // A fourth FORMAT value names the target variable and takes precedence over every other target.
  // Unlike VARIABLE=, it does not create the variable. The fifth value picks an existing case;
  // without it the value is appended.
  if (s.format_count >= 4) {
    int v = 0;
    if (check_int_range(v, s.format[4], 1, NVAR, "F=(,#var,)") != 0) return 1;
    if (work_area.directory[v].type_code == 0) {
      write_message(23, "PARSE target var# must be created before using it.");
      return 1;
    }
    if (!check_var_writable(v, 1)) return 1;
    int c = 0;
    if (s.format_count >= 5) {
      if (check_int_range(c, s.format[5], 1, MCAS, "F=(,#val)") != 0) return 1;
      if (c > std::abs(work_area.directory[v].length)) {
        write_message(27, "Target cas# outside variable length");
        return 1;
      }
    }
    if (store_in_variable(v, c, value, s, "output variable reached MCAS") != 0) return 1;
  } else {
    const std::string first(option_table.first_keyword.trimmed());
    if (first.size() == 1 && first[0] >= 'A' && first[0] <= 'Z') {
      if (set_letter_variable(0, first[0] - 'A' + 1, value) != 0) return 1;
    } else if (first.size() == 2 && first[0] == '$' && first[1] >= '0' && first[1] <= '9') {
      const int n = first[1] - '0';
      // $0 and $1 are refused because the parsing commands report through them; PULL, for one,
      // would overwrite $1 right after the store.
      if (n <= 1) {
        write_message(27, "Cannot use $0 or $1 as target");
        return 1;
      }
      if (n <= 4) {
        // $2 to $4 are integers: 2.9 becomes 2, -2.9 becomes -2, and a value that is not finite
        // becomes 0. The clamp must come before the cast, since converting a number outside the
        // int range is undefined.
        const double t = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
        result_int(n) = static_cast<int>(std::clamp(t, -2147483647.0, 2147483647.0));
      } else {
        // $5 to $9 lie in elements 1 to 5 of the reals. Element 1, that is $5, is also the target
        // when the command names none.
        work_area.result_reals[static_cast<std::size_t>(n - 4)] = value;
      }
    } else if (named_value_given(letter_slot('V')) != 0) {
      int v = 0;
      if (check_var_range(v, named_value(letter_slot('V')), "VARIABLE=var#") != 0) return 1;
      int c = 0;
      // A variable that does not exist is created empty and c stays 0, so the value becomes its
      // case 1 and CASE= is not looked at. For an existing one CASE= overwrites a case within its
      // length, and without CASE= the value is appended.
      if (work_area.directory[v].type_code == 0) {
        if (!check_var_writable(v, 0)) return 1;
        set_var_entry(v, 0, 1, 0, 0);
        set_var_label_descriptor(v, "PARSE", "Var. created by PARSE");
      } else if (named_value_given(letter_slot('C')) != 0) {
        if (!check_var_writable(v, 1)) return 1;
        if (check_int_range(c, named_value(letter_slot('C')), 1, std::abs(work_area.directory[v].length),
                            "Case=cas#") != 0)
          return 1;
      } else if (!check_var_writable(v, 1)) {
        return 1;
      }
      if (store_in_variable(v, c, value, s, "output variable reached MCAS.") != 0) return 1;
    } else {
      work_area.result_reals[5 - 4] = value;
    }
  }
  if (keyword_given("PUL", 3) != 0) pull(z, end);
  return finish(0);
}

int parse_z() {
  ParseSettings s;
  if (quoted_string_given()) {
    s.separators = quoted_full();
    if (character_count(s.separators) > 10) {
      write_message(17, "More than 10 separators.");
      return 1;
    }
  } else {
    s.separators = std::string(" ,;:\t");
  }
  s.error_value = named_value_given(letter_slot('E')) != 0 ? named_value(letter_slot('E'))
                                                           : session_settings.replacement_value;
  // ABORT is tested first and so wins when NOMESSAGE is given as well.
  s.mode = keyword_given("ABO", 3) != 0   ? MessageMode::abort
           : keyword_given("NOM", 3) != 0 ? MessageMode::silent
                                          : MessageMode::warn;
  s.compute = keyword_given("NOCO", 4) == 0;
  std::string z = string_variables.values[0].str();
  if (trimmed(z).empty()) {
    // 999 in $0 lets a macro tell an empty Z$ from a parsed one, as the command itself fails only
    // with ABORT.
    result_int(0) = 999;
    if (s.mode == MessageMode::warn) {
      put_text(SCREEN, ">>> Empty Z$. Not parsed.");
      return finish(0);
    }
    if (s.mode == MessageMode::abort) {
      write_message(27, "Empty Z$. Cannot parse. Aborted.");
      return 1;
    }
    return finish(0);
  }
  const int f = letter_slot('F');
  if (named_value_given(f) != 0 || option_table.list_owner == f) {
    if (get_value_list(f, -1, "FORMAT=(...)", s.format, 5, s.format_count) != 0) return 1;
    if (s.format_count >= 1 && check_int_range(s.position, s.format[1], 1, 80, "format=(pos,..)") != 0)
      return 1;
  }
  // Turns a character column into a byte position. If the first character of Z$ takes two bytes,
  // position 4 has 4 bytes before it and start is 5.
  s.start = static_cast<int>(character_prefix_length(z, static_cast<std::size_t>(s.position - 1))) + 1;
  if (keyword_given("LINE", 4) != 0) return parse_line(z, s);
  // CASE together with VARIABLE means a case of that variable and goes to parse_value; the same
  // letter alone means CASID and takes a text.
  const bool strings =
      (named_value_given(letter_slot('C')) != 0 && named_value_given(letter_slot('V')) == 0) ||
      named_value_given(letter_slot('D')) != 0 || named_value_given(letter_slot('L')) != 0;
  if (strings) return parse_strings(z, s);
  return parse_value(z, s);
}

}  // namespace

int parse_z_number(std::string_view field, int width, int decimals, float& value, int mode,
                   float error_value) {
  const std::string format_text = decimals == 0
                                      ? "(I" + std::to_string(width) + ")"
                                      : "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
  const std::optional<Format> format =
      Format::parse(format_text, decimals == 0 ? FormatDirection::input_integers : FormatDirection::input);
  // Stays false when the format text itself is not accepted, so an unusable width or decimals is
  // treated like an unreadable number.
  bool good = false;
  float read = 0.0f;
  if (format.has_value()) {
    std::int32_t integer = 0;
    const std::array<FormatTarget, 1> targets{decimals == 0 ? FormatTarget::of_integer(integer)
                                                            : FormatTarget::of_real(read)};
    const std::array<std::string_view, 1> lines{field};
    LineRecords source(lines);
    const ReadResult result = read_values(*format, source, targets);
    good = result.status == ReadResult::Status::done;
    if (good && decimals == 0) read = static_cast<float>(integer);
  }
  if (good && std::isfinite(read)) {
    value = read;
    return 0;
  }
  // mode carries the numbers of MessageMode: 0 and 1 go on with the error value, 1 with a message,
  // and only 2 stops the command.
  value = error_value;
  if (mode == 2) {
    put_text(OUTPUT, "Incorrect number :" + std::string(field));
    write_file_error(IOSTAT_FAILED, "parsing Z$: Aborted.");
    return 1;
  }
  if (mode == 1) put_text(OUTPUT, ">>> Incorrect number \"" + std::string(field) + "\" <missing> assigned.");
  return 0;
}

int report_blank_string(int mode, std::string_view what) {
  if (mode == 1) return put_text(SCREEN, ">>> Blank string set to ?? " + std::string(what)) != 0 ? 1 : 0;
  if (mode == 2) {
    put_text(SCREEN, ">>> Blank string found " + std::string(what));
    write_message(27, "Not parsed.");
    return 1;
  }
  return 0;
}

int cmd_parse(int entry) {
  if (session_switches.help_request() != 0) {
    if (entry == 9) return answer_help_request(RAWIN_HELP);
    if (entry == 11) return answer_help_request(INPUT_HELP);
    return answer_help_request(PARSE_HELP);
  }
  if (entry == 9 || entry == 11) {
    const RawinOutcome read = read_rawin();
    // RAWIN ends here, and so does INPUT when no record was accepted. After an accepted record
    // INPUT goes on with its options untouched, because parse_z reads the same option table;
    // resetting them here would lose FORMAT, LINE and the targets.
    if (!read.accepted || entry == 9) {
      if (read.result == 0) reset_command_options();
      return read.result;
    }
  }
  return parse_z();
}

int cmd_input() {
  return cmd_parse(11);
}

}  // namespace kav
