// MO: rewrites a text file record by record under a modification specification, a short program
// of one-letter commands that move a column pointer over the input record, copy, quote,
// capitalise, insert and overlay text into the output record, test the input, break, join and
// remove records.
#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// The input side works on records of exactly this many columns. Shorter lines are filled with
// blanks, so a search or a test can run past the last real character of a line.
constexpr int MO_RECORD = 1000;  // input records are read up to this length
// Bounds the specification typed at the prompt; one given in quotes with the command is not held
// to it here.
constexpr int MO_SPEC = 60;
// Bounds each answer to ? and '?', which are asked for while a record is being worked on.
constexpr int MO_ARGUMENT = 40;

constexpr std::array<std::string_view, 17> MO_HELP_1{
    " Syntax:   MOD",
    "           MOD in out [out1]",
    " Fspecs    in out(c1,c2,r1,r2) out1",
    " Purpose:  File modification. The modification specification",
    "           (a string of mod commands from the list below) is",
    "           applied to each input record.",
    " Options:  \"mod\"     the modification commands (see below).",
    "           NOCONTROL do not translate control characters (~X, ~nn)",
    "           UPCAS     convert input records to upper case first",
    "           RECL=rl   input record length (264 to 1000; records",
    "                     are always read up to 1000 characters)",
    "           SPLIT     write removed records (R) to out1",
    "           BRIEF     no <not found> messages",
    "           NOFIND=n  at most n <not found> messages (default 10)",
    "           DNF       delete records with a not found condition",
    "           KNF       keep records unchanged that have a not",
    "                   found condition.",
};
constexpr std::array<std::string_view, 20> MO_HELP_2{
    " Modification specification: string of modification commands",
    " (n a number, 's' a string in single quotes):",
    " Tn    set pointer to column n (+n, -n: relative move)",
    " T's'  set pointer to the next occurrence of s",
    " Mn Dn move pointer n columns; M's' D's' as T's'",
    " Cn    copy n characters to out",
    " C's'  copy up to (not including) the next occurrence of s",
    " Kn    copy n characters converted to upper case",
    " Qn    copy n characters enclosed in quotes",
    " I's'  insert s into out (In inserts the digits of n)",
    " O's'  overlay: insert s and move the pointer over length(s)",
    " S     set pointer to column 1",
    " E $   set pointer to the end of the record",
    " B     break: write out record, start a new one",
    " R     remove record (with SPLIT: write it to out1)",
    " n may be $ (rest of the record) or ? (ask for each record)",
    " 's' may be '?' (ask for the string for each record)",
    " Control characters: ~A .. ~Z (codes 1..26), ~nn (code nn)",
    " Letters may be given in upper or lower case.",
    " N     Next (read next record from input)",
};
constexpr std::array<std::string_view, 11> MO_HELP_3{
    " Tests: test input string at current position. If test fails",
    "    the rest of the specification is skipped (not found).",
    " ='s'  input at pointer equal to s",
    " /'s'  input at pointer not equal to s",
    " <'s'  input at pointer lower than or equal to s",
    " >'s'  input at pointer greater than or equal to s",
    " Notes: searches (T M D C with 's') that fail and tests that",
    "    fail give a <not found> condition. The options DNF",
    "    (delete record) and KNF (keep record unchanged) decide",
    "    what happens with the record; without them the part built",
    "    and what KAV writes to out in such an event.",
};
constexpr std::array<std::string_view, 6> MO_HELP_4{
    " Important notice: MOD lets you read longer records than the",
    "    other tools: input records are read up to 1000 characters,",
    "    output records are at most 264 characters long.",
    "    Columns beyond the end of a record read as blanks, so",
    "    $ and E (end of record) refer to the last non-blank and not",
    "    the real record length of the file.",
};

// Returns 1 on every path, also when all pages were shown, so tool_mo ends with 1 after help and
// opens no file. A nonzero page_pause drops the pages that follow.
int write_help() {
  if (write_help_lines(MO_HELP_1) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(MO_HELP_2) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(MO_HELP_3) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(MO_HELP_4);
  return 1;
}

// What one record's run of the specification ended with.
enum class Outcome { done, not_found, removed, input_end, stop };

// State shared by the functions below. The specification stays the same for the whole file, while
// the rest is renewed in three places: tool_mo resets position, clear_output resets out_column,
// and read_input replaces record, starts, end and pointer. Text that read_input stores must keep
// record and starts in step, since column() and search() rely on both.
struct ModifyRun {
  std::string spec;
  std::size_t position = 0;         // characters of spec consumed
  std::string record;               // MO_RECORD columns, a column a character
  std::vector<std::size_t> starts;  // byte where column c + 1 starts, [MO_RECORD] the end
  // Zero for a blank record, in which case E and T$ put the pointer at 0.
  int end = 0;                      // trimmed length of record
  // Between commands this may be 0 to MO_RECORD + 1. Zero comes from E on a blank record, and the
  // upper value from copying the last column; both read as blanks.
  int pointer = 1;
  // Next free column of tool_records.output, counted in characters from 1.
  int out_column = 1;
  std::string argument;
  bool upcase = false;
  std::int64_t line = 0;
  int input_slot = 0;
  int width = 129;
  // Text for report_spec_error. It stays empty when a run stops for something that is no fault of
  // the specification, such as a failed write or prompt, and tool_mo then prints nothing more.
  std::string reason;
};

// The input record's column c (1..): blank outside 1..MO_RECORD.
std::string_view column(const ModifyRun& r, int c) {
  if (c < 1 || c > MO_RECORD) return " ";
  const auto k = static_cast<std::size_t>(c - 1);
  return std::string_view(r.record).substr(r.starts[k], r.starts[k + 1] - r.starts[k]);
}

// A count of zero or less gives an empty string. Columns beyond the record come back as blanks:
// from 999 with n = 4 yields columns 999 and 1000 and two blanks.
std::string columns(const ModifyRun& r, int from, int n) {
  std::string text;
  for (int k = 0; k < n; ++k) text += column(r, from + k);
  return text;
}

int column_count(std::string_view text) {
  return static_cast<int>(character_count(text));
}

// 0 a record, 1 end of input, 2 read error (reported).
int read_input(ModifyRun& r) {
  std::string text;
  if (r.input_slot == KEYBOARD_SLOT) {
    int status = read_tool_record(r.input_slot);
    if (status != 0) return status == 1 ? 1 : 2;
    text = tool_records.input;
  } else {
    // The two readers report differently: here a negative status is the end and a positive one an
    // error, while read_tool_record gives 1 for the end. Both are mapped to the same 0, 1 and 2.
    int status = read_tool_line(file_slot_unit(r.input_slot, 0), text);
    if (status < 0) return 1;
    if (status > 0) {
      write_file_error(status, "Input file");
      put_text(2, "The trouble might be record length.");
      put_text(2, "Check the RLEN option");
      return 2;
    }
  }
  // The steps depend on each other: the record takes its full width first, is then converted, and
  // is measured and indexed last, so that end and starts describe the bytes finally stored.
  text = fixed_columns(text, MO_RECORD);
  if (r.upcase) text = upper_copy(text);
  r.end = column_count(trimmed(text));
  r.record = std::move(text);
  // Builds one entry more than there are columns, so that column() can take starts[k + 1] for the
  // last column too. Characters of 1, 2 and 1 bytes give 0, 1, 3, 4, and column 2 is then bytes 1
  // and 2.
  r.starts.assign(1, 0);
  for (std::size_t i = 0; i < r.record.size(); i += character_length(r.record, i))
    r.starts.push_back(i + character_length(r.record, i));
  // The output column is left alone, so after the command N text from the new input record goes on
  // in the same output record.
  r.pointer = 1;
  // Records fetched by N are counted as well, which keeps the numbers in the messages equal to
  // input line numbers.
  r.line += 1;
  return 0;
}

void echo_record(const ModifyRun& r) {
  put_int(2, 6, r.line, 1, "Line :");
  // Cut to the terminal width. A blank record has no columns to show and is echoed as one blank.
  int n = std::min(r.end, r.width);
  put_text(2, n > 0 ? column_range(r.record, 1, static_cast<std::size_t>(n)) : " ");
}

// Appends text to the output record; false after the overflow message.
bool put_out(ModifyRun& r, std::string_view text) {
  const int n = column_count(text);
  // The last column used would be out_column + n - 1. With the limit of 264 named in the help, 5
  // characters at column 260 end at 264 and fit, while 6 would end at 265 and are refused before
  // anything is stored.
  if (r.out_column + n - 1 > TOOL_RECORD_LENGTH) {
    put_text(2, "Output record full. MOD creates too many columns.");
    return false;
  }
  put_at_column(tool_records.output, static_cast<std::size_t>(r.out_column), text);
  r.out_column += n;
  return true;
}

void clear_output(ModifyRun& r) {
  // Full width of blanks, so that put_out can lay text over existing columns and whatever is not
  // reached stays blank.
  tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
  r.out_column = 1;
}

// Reads the digits and signs of text as an integer of its own width.
bool read_integer(std::string_view text, int& n) {
  std::string_view v = trimmed(text);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  // std::from_chars accepts a minus but no plus, so the plus goes first. The caller has to look at
  // its own copy of the text to know that a sign was there.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  auto result = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be used up: "12" passes, "5-" leaves a character over and fails, and a
  // value too big for int fails through the error code.
  return result.ec == std::errc() && result.ptr == v.data() + v.size();
}

// Tells a numeric argument from a quoted one by its first character, and is also used to gather
// the characters that follow.
bool is_number_start(char c) {
  return c == '-' || c == '+' || c == '?' || c == '$' || (c >= '0' && c <= '9');
}

// Position of s in the record at or after the pointer; 0 when absent.
int search(const ModifyRun& r, std::string_view s) {
  // Pointer 0 searches from column 1. A match at the pointer itself counts, so repeating T's'
  // stays where it is.
  int from = std::max(r.pointer, 1);
  if (from > MO_RECORD) return 0;
  std::size_t found = std::string_view(r.record).find(s, r.starts[static_cast<std::size_t>(from - 1)]);
  if (found == std::string_view::npos) return 0;
  // Turns the byte offset into a column. With starts 0, 1, 3, 4 a match at byte 3 is entry 2,
  // hence column 3.
  const auto at = std::lower_bound(r.starts.begin(), r.starts.end(), found);
  return static_cast<int>(at - r.starts.begin()) + 1;
}

// Runs the specification over the current record. The output record is written as the
// specification says; the caller writes it at the end of a done run.
Outcome run_spec(ModifyRun& r, int out_slot, int split_slot, int& deleted) {
  const std::size_t n = r.spec.size();
  while (r.position < n) {
    // Tested before each command, so a move that leaves the record is reported when the next
    // command begins, and one made by the last command has no effect.
    if (r.pointer < 0 || r.pointer > MO_RECORD + 1) {
      r.reason = "Pointer outside record";
      return Outcome::stop;
    }
    char letter = upper_char(r.spec[r.position]);
    r.position += 1;
    // Commands without an argument are finished here and go straight to the next letter. The
    // others fall out of the switch to have their argument read first.
    switch (letter) {
      case 'B':
        // The input pointer keeps its place, so the commands after B continue with the rest of the
        // same input record in a fresh output record.
        if (write_tool_record(out_slot) != 0) return Outcome::stop;
        clear_output(r);
        continue;
      case 'N': {
        int status = read_input(r);
        // At the end of input the whole run ends, and the output record being built is not
        // written.
        if (status == 1) return Outcome::input_end;
        if (status != 0) return Outcome::stop;
        continue;
      }
      case 'S':
        r.pointer = 1;
        continue;
      case 'E':
      case '$':
        r.pointer = r.end;
        continue;
      case 'R':
        deleted += 1;
        if (split_slot != 0) {
          // Replaces whatever was built by the input record, cut to the output length. tool_mo
          // clears the output before the next record, so nothing of it carries over.
          tool_records.output = fixed_columns(r.record, TOOL_RECORD_LENGTH);
          if (write_tool_record(split_slot) != 0) return Outcome::stop;
        }
        return Outcome::removed;
      default:
        break;
    }
    if (r.position >= n) {
      r.reason = "Argument missing";
      return Outcome::stop;
    }
    char first = r.spec[r.position];
    bool number = is_number_start(first);
    int value = 0;  // n
    int place = 0;  // the position value
    bool relative = false;
    r.argument.clear();
    if (number) {
      if (first == '$') {
        r.position += 1;
        // Counts the columns from the pointer through the last non-blank: end 10 and pointer 4
        // give 7. Once the pointer is past end + 1 the count is negative, and C refuses it.
        value = r.end - r.pointer + 1;
        // T takes this absolute column instead of the count, so T$ lands on the last non-blank,
        // while M$ moves by the count and lands one column after it.
        place = r.end;
        r.argument = std::to_string(value);
      } else {
        if (first == '?') {
          r.position += 1;
          echo_record(r);
          std::string answer;
          if (prompt_input(std::string("*") + letter + "?:", answer, MO_ARGUMENT) != 0) return Outcome::stop;
          r.argument = std::string(trimmed(answer));
          while (!r.argument.empty() && r.argument.front() == ' ') r.argument.erase(0, 1);
        } else {
          std::size_t k = r.position;
          while (k < n && k - r.position < 5 && is_number_start(r.spec[k])) ++k;
          // At most five characters are taken, enough for a sign and the four digits of 1000.
          // T12345 is therefore read whole and turned down as too large.
          r.argument = r.spec.substr(r.position, k - r.position);
          r.position = k;
        }
        if (!read_integer(r.argument, value)) {
          r.reason = "Bad number";
          return Outcome::stop;
        }
        if (value > MO_RECORD) {
          r.reason = "Number too large";
          return Outcome::stop;
        }
        // Matters to T alone. With the pointer at 10, T5 goes to 5 and T+5 to 15; M and D add
        // their number with or without a sign.
        relative = !r.argument.empty() && (r.argument.front() == '+' || r.argument.front() == '-');
        place = value;
      }
    } else {
      if (first != '\'') {
        // Steps over the offending character, because report_spec_error marks the last one
        // consumed.
        r.position += 1;
        r.reason = "Invalid spec syntax";
        return Outcome::stop;
      }
      // The next quote closes the string; there is no way to write a quote inside it.
      std::size_t close = r.spec.find('\'', r.position + 1);
      if (close == std::string::npos) {
        r.position = n;
        r.reason = "End quote missing";
        return Outcome::stop;
      }
      r.argument = r.spec.substr(r.position + 1, close - r.position - 1);
      r.position = close + 1;
      // An empty string would match at once in any search and pass as equal in any test, so it is
      // refused, here and again for a prompted answer.
      if (r.argument.empty()) {
        r.reason = "Empty quoted string";
        return Outcome::stop;
      }
      if (r.argument == "?") {
        echo_record(r);
        std::string answer;
        if (prompt_input(std::string("'") + letter + "?:", answer, MO_ARGUMENT) != 0) return Outcome::stop;
        r.argument = std::string(trimmed(answer));
        if (r.argument.empty()) {
          r.reason = "Empty quoted string";
          return Outcome::stop;
        }
      }
    }
    auto incorrect = [&] {
      r.reason = std::string("Incorrect mod command: ") + letter;
      return Outcome::stop;
    };
    switch (letter) {
      case 'T':
      case 'M':
      case 'D':
        if (!number) {
          int found = search(r, r.argument);
          // The output keeps what was built so far. Whether it is written, replaced or dropped is
          // decided in tool_mo.
          if (found == 0) return Outcome::not_found;
          r.pointer = found;
        } else if (letter == 'T') {
          r.pointer = relative ? r.pointer + value : place;
        } else {
          r.pointer += value;
        }
        break;
      case 'C':
        if (!number) {
          int found = search(r, r.argument);
          if (found == 0) return Outcome::not_found;
          // Stops before the match: pointer 3 and a match at 7 copy columns 3 to 6, and the
          // pointer then stands on the match. A match at the pointer copies nothing.
          if (!put_out(r, columns(r, r.pointer, found - r.pointer))) return Outcome::stop;
          r.pointer = found;
          break;
        }
        if (value < 0) return incorrect();
        if (!put_out(r, columns(r, r.pointer, value))) return Outcome::stop;
        r.pointer += value;
        break;
      case 'K':
      case 'Q': {
        if (!number || value <= 0) return incorrect();
        std::string text = columns(r, r.pointer, value);
        if (letter == 'K') text = upper_copy(text);
        // The quotes take two output columns but no input columns: Q3 on abc puts out five
        // characters and moves the pointer by 3.
        if (letter == 'Q') text = "'" + text + "'";
        if (!put_out(r, text)) return Outcome::stop;
        r.pointer += value;
        break;
      }
      case 'I':
        // A numeric argument goes out as its text, so I7 inserts 7 and I$ the count worked out
        // above. The input pointer does not move.
        if (!put_out(r, r.argument)) return Outcome::stop;
        break;
      case 'O':
        if (number) return incorrect();
        if (!put_out(r, r.argument)) return Outcome::stop;
        // Skips as many input columns as were written, so the inserted text stands in place of the
        // input it covers.
        r.pointer += column_count(r.argument);
        break;
      case '=':
      case '/':
      case '<':
      case '>': {
        if (number) return incorrect();
        int length = column_count(r.argument);
        // The compared stretch must end within the record: at column 998 three characters end at
        // 1000 and are tested, four stop the run.
        if (r.pointer + length - 1 > MO_RECORD) {
          r.reason = "outside record";
          return Outcome::stop;
        }
        std::string here = columns(r, r.pointer, length);
        // Compares byte by byte over equal numbers of characters, so order follows the character
        // codes, with capitals before small ASCII letters.
        int order = here.compare(r.argument);
        bool pass = letter == '='   ? order == 0
                    : letter == '/' ? order != 0
                    : letter == '<' ? order <= 0
                                    : order >= 0;
        if (!pass) return Outcome::not_found;
        break;
      }
      default:
        // Unknown letters get here only after an argument was read. A blank counts as a letter
        // too, so commands must follow each other without spaces.
        return incorrect();
    }
  }
  return Outcome::done;
}

void report_spec_error(const ModifyRun& r) {
  put_text(2, r.reason);
  put_text(2, "Error in mod spec near:" + r.spec);
  // The position counts consumed characters, which makes it the column of the last one read. The
  // prefix above is 23 characters long, so position 4 gives 26 blanks and sets the mark under the
  // fourth character.
  std::size_t at = std::clamp<std::size_t>(r.position, 1, std::max<std::size_t>(r.spec.size(), 1));
  put_text(2, std::string(23 + at - 1, ' ') + "|");
}

// Replaces the control-character notation of spec; false after "Bad control character:".
bool translate_controls(std::string& spec) {
  char prefix = get_special_character(6);
  for (;;) {
    std::size_t p = spec.find(prefix);
    if (p == std::string::npos) return true;
    // A prefix at the very end is treated like one followed by a blank, which leaves code at -1
    // and ends in the error message.
    char a = p + 1 < spec.size() ? spec[p + 1] : ' ';
    int code = -1;
    std::size_t used = 0;
    if (!starts_number(a)) {
      int n = 0;
      if (a != ' ' && letter_index(spec, p + 1, n, false) == 0) {
        code = n;
        used = 1;
      }
    } else if (p + 2 < spec.size() && starts_number(spec[p + 2])) {
      int n = 0;
      if (read_integer(spec.substr(p + 1, 2), n) && n >= 0) {
        code = n;
        used = 2;
      }
    }
    if (code < 0) {
      put_text(2, "Bad control character:" + spec.substr(p));
      return false;
    }
    // The whole notation shrinks to one character, three for one in the case of ~12, so later
    // error marks refer to the translated specification.
    spec.replace(p, used + 1, 1, static_cast<char>(code));
  }
}

}  // namespace

int tool_mo(int& help, int& announce, int& result) {
  if (help != 0) return write_help();
  if (announce != 0) put_text(2, "File modification");
  write_tool_title("File modification");
  int record_length = 0;
  if (get_int_option(letter_slot('R'), OPTION_DEFAULT, 1, MO_RECORD, 264, MO_RECORD, "RECL", record_length) !=
      0)
    return 1;
  ModifyRun r;
  int present = 0;
  int iostat = 0;
  std::string name;
  if (get_tool_file_name(2, 0, 0, 1, "*Enter input file:", present, name, r.input_slot, -2, 1, iostat) != 0)
    return 1;
  std::string out_name;
  if (get_output_file(result, out_name) != 0) return 1;
  int split_slot = 0;
  std::string split_name;
  // Without SPLIT the slot stays 0, which run_spec and the closing message take to mean that
  // removed records are just dropped.
  if (keyword_given("SPL", 3) != 0 && get_tool_file_name(0, 0, 0, 1, "*Split file name :?", present,
                                                         split_name, split_slot, -1, 1, iostat) != 0)
    return 1;
  bool no_control = keyword_given("NOCO", 4) != 0;
  if (option_table.quoted_count != 0) {
    // A negative length is raised to 0 first, since the cast would turn it into a huge count.
    r.spec = std::string(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::max(0, option_table.quoted_length))));
  } else {
    for (;;) {
      std::string answer;
      if (prompt_input("*Enter mod specification:", answer, MO_SPEC) != 0) return 1;
      std::string_view v = trimmed(answer);
      if (v.empty()) {
        put_text(2, "MOD specification is empty!");
        if (!may_ask_again()) return 1;
        continue;
      }
      if (v == "?") {
        if (write_help_lines(MO_HELP_2) == 0 && page_pause(0) == 0) write_help_lines(MO_HELP_3);
        continue;
      }
      r.spec = std::string(v);
      break;
    }
  }
  // Can be true for quoted text only, because the prompt loop ends with a non-empty specification.
  if (r.spec.empty()) {
    write_message(5, "MOD requires a modification specification.");
    return 1;
  }
  if (!no_control && !translate_controls(r.spec)) return 1;
  // announce also switches the <not found> messages, so BRIEF silences them by clearing it, and
  // the caller sees the change.
  if (keyword_given("BRI", 3) != 0) announce = 0;
  r.upcase = keyword_given("UP", 2) != 0;
  bool dnf = keyword_given("DNF", 3) != 0;
  // When both options are given, DNF wins.
  bool knf = keyword_given("KNF", 3) != 0 && !dnf;
  int nofind = 10;
  if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 2, 10, 0, 0, "NOFIND", nofind) != 0) return 1;
  r.width = get_session_value(5, 3);
  if (r.width <= 0) r.width = 129;
  int deleted = 0;
  int not_found = 0;
  for (;;) {
    // Both resets are due for every record: the last one may have left a partly built output, and
    // position stands where its run ended.
    clear_output(r);
    r.position = 0;
    int status = read_input(r);
    if (status == 1) break;
    if (status != 0) return 1;
    Outcome outcome = run_spec(r, result, split_slot, deleted);
    if (outcome == Outcome::stop) {
      // An empty reason means that the specification is not to blame, so no position is marked.
      if (!r.reason.empty()) report_spec_error(r);
      return 1;
    }
    if (outcome == Outcome::input_end) break;
    if (outcome == Outcome::removed) continue;
    if (outcome == Outcome::not_found) {
      if (announce != 0) {
        not_found += 1;
        // With the default of 10, ten messages appear; the eleventh miss prints the notice and
        // turns the rest off. Misses are counted only while messages are on.
        if (not_found > nofind) {
          announce = 0;
          put_text(2, ">>> too many <not found>. BRIEF mode set");
        } else {
          put_int(2, 6, r.line, 1, "Not found:" + r.argument + " in line :");
          int n = std::min(r.end, r.width);
          put_text(2, n > 0 ? column_range(r.record, 1, static_cast<std::size_t>(n)) : " ");
        }
      }
      // Records dropped here are not included in deleted, which counts the command R.
      if (dnf) continue;
      // Undoes the partly built output. With neither option that part is written as it stands;
      // records already written by B remain in both cases.
      if (knf) tool_records.output = fixed_columns(r.record, TOOL_RECORD_LENGTH);
    }
    if (write_tool_record(result) != 0) return 1;
  }
  if (deleted == 0) {
    if (split_slot != 0) put_text(2, "No records copied to split file.");
    return 0;
  }
  if (split_slot == 0) {
    put_int(2, 6, deleted, 1, "Lines deleted =");
  } else {
    put_int(-2, 6, deleted, 1, "Lines deleted =");
    put_text(2, " to split file " + split_name);
  }
  return 0;
}

}  // namespace kav
