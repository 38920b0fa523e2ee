// DG and TG: the numbers that follow given strings in the records of a text file become WA
// variables, one per string; with TAGGED, "@" lines start the cases and give their casids.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/limits.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Runs one pass over a text file for a set of search strings. run_grabber reads the options and
// the strings; for each record grab_record hands the first matching string to take_value, which
// appends a number or the Miss value to that string's list. The WA is untouched during the pass:
// create_variables turns the lists into variables after the last record, and store_casids follows.
// The steps share one Grabber, whose flags must be set before the strings are read, because
// add_string upper-cases them under IGNORE. A helper's status 1 ends the tool.
constexpr int MAX_GRAB_STRINGS = 97;
constexpr std::size_t NUMBER_LENGTH = 20;

// Printed after the help of either tool, so an option described here shows up for both DG and TG.
constexpr std::array<std::string_view, 8> SHARED_OPTION_HELP{
    "          SAME_N variables which have a different n of cases",
    "                than the first variable will be ignored",
    "          FIXED seach strings start in column 1",
    "          TAGGED cases start with a '@' tag in column 1",
    "                (used to check if all variables have a case)",
    "                string after tag is read as casid",
    "          Miss=value cases missing or in error are set to value",
    "                (default repval)",
};

constexpr std::array<std::string_view, 11> DG_HELP{
    " Syntax : DG",
    "          DG in [grab] ",
    " Fspecs   in(c1,c2,r1,r2) grab",
    " Purpose  data grabber",
    "          Each string in the grab file (if not present strings",
    "          are read from the keyboad) defines a variable in the",
    "          current WA: each occurrence of the string on a record",
    "          of the in file will be treated as a case, built from",
    "          the numerical item found after the string on the same",
    "          record.",
    " Options  IGNORE case insensitve search.",
};

constexpr std::array<std::string_view, 11> TG_HELP{
    " Syntax : TG",
    "          TG in [grab] ",
    " Fspecs   in(c1,c2,r1,r2) grab",
    " Purpose  Table grabber (Grab data from a text file)",
    "          The grab file contains strings to look for in the",
    "          input file (if no grab file is present, you will be",
    "          asked to type in the directives from the keyboard).",
    "          The input file is a table (rows=cases, cols=",
    "          variables. Each string in the grab file defines a",
    "           case.",
    " Options  IGNORE case: upper/lower case not distinguished.",
};

// One search string with its growing list of values. Element 0 of values is a filler that lets
// case numbers start at 1, so a new string has size 1 and count() 0. The found flag only steers
// the search under TAGGED, where it limits a string to one value per case.
struct GrabString {
  std::string text;  // 264 characters
  int length = 1;
  int found = 0;
  std::vector<float> values{0.0f};  // values[1..n]
  int count() const { return static_cast<int>(values.size()) - 1; }
};

struct Grabber {
  bool ignore = false, same_n = false, fixed = false, tagged = false, sil = false;
  float miss = 0.0f;
  std::vector<GrabString> strings;
  std::vector<std::string> casids;  // of the tagged cases 1, 2, ..., given to the WA at the end
  // Raised only after store_results has succeeded, so 0 tells early_end that no variable went in.
  int created = 0;
};

// Cuts or blank-fills to exactly TOOL_RECORD_LENGTH, so that callers can index any column up to
// that length without looking at the size.
std::string padded(std::string_view text) {
  std::string s(text.substr(0, std::min<std::size_t>(text.size(), TOOL_RECORD_LENGTH)));
  s.resize(TOOL_RECORD_LENGTH, ' ');
  return s;
}

// A view into g.text without its padding, valid only while that string is alive and unchanged.
std::string_view shown(const GrabString& g) {
  return std::string_view(g.text).substr(0, static_cast<std::size_t>(g.length));
}

void add_string(Grabber& grab, std::string_view text) {
  GrabString g;
  g.text = padded(text);
  if (grab.ignore) g.text = upper_copy(g.text);
  // A length of at least 1 keeps a blank text from becoming an empty search string, which would
  // match any record.
  g.length = std::max<int>(1, static_cast<int>(trimmed_length(g.text)));
  grab.strings.push_back(std::move(g));
}

// Adds a value to string g; false after the MCAS report.
bool add_value(GrabString& g, float value) {
  // Tested before the push, so a list holds at most MCAS values, filler not counted.
  if (g.count() >= MCAS) {
    put_text(2, "Directive " + std::string(shown(g)));
    write_message(17, "Too many cases (MCAS limit)");
    return false;
  }
  g.values.push_back(value);
  return true;
}

// Reads a number of at most 20 characters the way a 20-character field without implied decimals
// is read: sign, digits with an optional point and, after a mantissa with a point, an exponent of
// a sign and digits. False when the text does not form such a number or no REAL holds it.
bool read_number_text(std::string_view text, float& value) {
  // The text is rebuilt in a form strtod understands: "-.5" becomes "-0.5" and "1.5-3" becomes
  // "1.5e-3". Text left over that is not a complete exponent, as in "1.2.3" or "1.5+", makes the
  // whole number invalid.
  std::size_t i = 0;
  auto digits = [&](std::string& out) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') out += text[i++];
  };
  std::string mantissa;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) mantissa += text[i++];
  std::string whole;
  digits(whole);
  bool point = false;
  std::string fraction;
  if (i < text.size() && text[i] == '.') {
    point = true;
    ++i;
    digits(fraction);
  }
  // A lone sign or a lone point has no digits and is no number.
  if (whole.empty() && fraction.empty()) return false;
  std::string number = mantissa + (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
  if (i < text.size()) {
    // Without a point a sign after the digits starts no exponent, so "12-3" is refused.
    if (!point || (text[i] != '+' && text[i] != '-')) return false;
    std::string exponent(1, text[i++]);
    std::string exponent_digits;
    digits(exponent_digits);
    if (exponent_digits.empty() || i != text.size()) return false;
    number += "e" + exponent + exponent_digits;
  }
  double v = std::strtod(number.c_str(), nullptr);
  // The range is tested on the double, because converting a value that a float cannot hold is
  // undefined.
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234e38) return false;
  value = static_cast<float>(v);
  return true;
}

// The number after string g, which matched the record at column position (from 1). Status 0 with
// the value stored, 1 to end the tool.
int take_value(Grabber& grab, GrabString& g, const std::string& record, int position) {
  // Set before a number is looked for, so a string without data gets its one Miss here and not a
  // second one at the next tag line.
  g.found = 1;
  // The first column after the string. With "Mean" matched at column 3, pos is 3 + 4 = 7; if
  // columns 7 to 9 are blank, the skip below moves it to 10.
  int pos = position + g.length;
  bool none = pos > TOOL_RECORD_LENGTH;
  if (!none && record[static_cast<std::size_t>(pos - 1)] == ' ') {
    int flag = 0;
    skip_word_and_blanks(record, pos, flag);
    none = flag != 0;
  }
  // none is tested first, so a column past the end of the record is not looked at. Anything but a
  // number character here means no data: "Mean=5" yields Miss, as "=" is not skipped.
  if (none || is_number_char(record[static_cast<std::size_t>(pos - 1)]) == 0) {
    if (put_text(1, "No data on:" + std::string(shown(g))) != 0) return 1;
    return add_value(g, grab.miss) ? 0 : 1;
  }
  std::string number;
  while (pos <= TOOL_RECORD_LENGTH && is_number_char(record[static_cast<std::size_t>(pos - 1)]) != 0) {
    // A 21st number character ends the tool instead of storing a cut value.
    if (number.size() == NUMBER_LENGTH) {
      put_text(2, ">>>> number too big");
      return 1;
    }
    number += record[static_cast<std::size_t>(pos - 1)];
    ++pos;
  }
  // A whole number gets a closing point: "12" becomes "12.". A run such as "10-20" becomes
  // "10-20.", which read_number_text refuses, so Miss is stored.
  if (number.find('.') == std::string::npos && number.size() < NUMBER_LENGTH) number += '.';
  float value = grab.miss;
  if (!read_number_text(number, value)) {
    value = grab.miss;
    if (put_text(1, "Error converting:" + std::string(shown(g))) != 0) return 1;
  }
  return add_value(g, value) ? 0 : 1;
}

// A tag line: the strings without a value in the case just finished get Miss, the text after
// the tag becomes the case text and the casid of the next case. Status 1 ends the tool.
int start_tagged_case(Grabber& grab, const std::string& record, bool& first_tag, std::string& case_text) {
  // One casid is kept per tag line read so far, so the size is also the number of the case that
  // this line finishes.
  int tags = static_cast<int>(grab.casids.size());
  if (first_tag) {
    first_tag = false;
    for (GrabString& g : grab.strings) g.found = 0;
  } else {
    // Brings each string to one value for the finished case: those found are only reset, the
    // others get Miss. This keeps the value positions of the strings in step with each other.
    for (GrabString& g : grab.strings) {
      if (g.found != 0) {
        g.found = 0;
        continue;
      }
      put_int(0, 1, tags, 1, "Case ");
      if (put_trimmed_text(1, case_text) != 0) return 1;
      if (put_text(1, "Missing" + std::string(shown(g))) != 0) return 1;
      if (!add_value(g, grab.miss)) return 1;
    }
  }
  // Tested after the finished case has been filled up and before a new casid is added, so casids
  // never exceeds MCAS entries.
  if (tags >= MCAS) {
    write_message(17, "Too many cases (MCAS limit)");
    return 1;
  }
  // The record is padded by the caller, so there is text to take after the "@" even on a bare tag
  // line.
  case_text = record.substr(1, 80);
  grab.casids.push_back(fixed(case_text, 4));
  return 0;
}

// Finds the first string that matches the record and takes its value. Status 1 ends the tool.
int grab_record(Grabber& grab, const std::string& record) {
  // The order of the strings matters: a record gives at most one value, and the earlier string
  // wins. With "AB" listed before "ABC", a record holding "ABC" goes to "AB".
  for (GrabString& g : grab.strings) {
    // In a tagged case a string that already has its value is passed over, which lets a later
    // string match the same record.
    if (grab.tagged && g.found != 0) continue;
    std::string_view s = shown(g);
    std::size_t at = std::string::npos;
    if (grab.fixed) {
      if (record.compare(0, s.size(), s) == 0) at = 0;
    } else {
      at = record.find(s);
    }
    if (at == std::string::npos) continue;
    // find counts from 0, take_value counts columns from 1.
    return take_value(grab, g, record, static_cast<int>(at) + 1);
  }
  return 0;
}

// Reads the grab strings from the grab file or the keyboard. Status 0; 1 to end the tool early;
// none read leaves the table empty.
int read_grab_strings(Grabber& grab, int grab_slot, bool from_file) {
  if (from_file) {
    for (;;) {
      int status = read_second_record(grab_slot);
      if (status == 1) return 0;
      if (status != 0) return 1;
      if (trimmed_length(tool_records.second) == 0) {
        put_text(2, ">>> Blank directives skipped");
        continue;
      }
      // Reached only by a non-blank line beyond the limit; the strings already read are kept and
      // the run goes on with them.
      if (static_cast<int>(grab.strings.size()) == MAX_GRAB_STRINGS) {
        put_int(2, 2, MAX_GRAB_STRINGS, 1, ">>> Too many directives in file, last read is #");
        return 0;
      }
      add_string(grab, tool_records.second);
    }
  }
  // The keyboard gives at most one string: an answer other than "?" ends the loop, and a blank one
  // adds nothing.
  for (;;) {
    std::string answer;
    if (prompt_input("*Enter a grab directive:", answer, TOOL_RECORD_LENGTH) != 0) return 1;
    if (trimmed_length(answer) > 0 && trimmed(answer) == "?") {
      put_text(2, " What do you want to grab? Enter a search string.");
      continue;
    }
    if (trimmed_length(answer) != 0) add_string(grab, answer);
    return 0;
  }
}

int create_variables(Grabber& grab) {
  // The count of the first string that has data; strings without data do not set it. Under SAME_N,
  // counts of 0, 12, 12 and 10 give a reference of 12, and the last string is skipped.
  int reference = -1;
  std::vector<ResultVariable> results;
  for (GrabString& g : grab.strings) {
    int n = g.count();
    if (n == 0) {
      if (put_text(1, "No data for " + std::string(shown(g))) != 0) return 1;
      continue;
    }
    if (reference < 0) reference = n;
    if (grab.same_n && n != reference) {
      put_int(0, 1, n, 1, "N is ");
      put_int(0, 1, reference, 1, " instead of ");
      put_text(2, "for " + std::string(shown(g)));
      if (put_text(2, ">>> skipped (same option)") != 0) return 1;
      continue;
    }
    std::string descriptor = g.text.substr(0, utf8_cut_length(g.text, 48));
    results.push_back(result_variable(0, g.values, n, descriptor, "grab", 1, 0, grab.sil ? 1 : 0));
  }
  // The grabbed variables are stored all or none.
  if (!results.empty() && store_results(results) != 0) return 1;
  grab.created += static_cast<int>(results.size());
  return 0;
}

// The WA changes only with the variables: the casids of the tagged cases go in with them.
void store_casids(const Grabber& grab) {
  for (std::size_t c = 0; c < grab.casids.size(); ++c) set_casid(static_cast<int>(c) + 1, grab.casids[c]);
  refresh_wa_summary();
}

// Ends with 1 on both paths; the casids are stored only if variables were.
int early_end(const Grabber& grab) {
  if (grab.created == 0) return 1;
  store_casids(grab);
  put_int(0, 1, grab.created, 1, "Partially done. Created ");
  put_text(2, " variables.");
  return 1;
}

// The table flag selects the help and the announcement only; the search is the same for both
// tools.
int run_grabber(bool table, int& help, int& announce) {
  if (help != 0) {
    std::span<const std::string_view> lines =
        table ? std::span<const std::string_view>(TG_HELP) : std::span<const std::string_view>(DG_HELP);
    for (std::string_view line : lines) put_text(20, line);
    for (std::string_view line : SHARED_OPTION_HELP) put_text(20, line);
    return 1;
  }
  if (announce != 0) put_text(2, table ? "Table grabber" : "Data grabber");
  write_tool_title("DG Data grabber");
  Grabber grab;
  int present = 0;
  int iostat = 0;
  int in_slot = 0;
  std::string name;
  if (get_input_file(in_slot, name) != 0) return 1;
  int grab_slot = 0;
  if (get_tool_file_name(0, 4, 1, 0, "*Enter file with grab directives:", present, name, grab_slot, -2, 1,
                         iostat) != 0)
    return 1;
  grab.sil = keyword_given("SIL", 3) != 0;
  grab.ignore = keyword_given("IGN", 3) != 0;
  grab.same_n = keyword_given("SAM", 3) != 0;
  grab.fixed = keyword_given("FIX", 3) != 0;
  // Without a Miss option the replacement value of the session is used.
  if (get_real_option(letter_slot('M'), OPTION_DEFAULT, 0, session_settings.replacement_value, 0.0f, 0.0f,
                      "Miss", grab.miss) != 0)
    return 1;
  grab.tagged = keyword_given("TAG", 3) != 0;
  if (read_grab_strings(grab, grab_slot, present != 0) != 0) return 1;
  if (!grab.strings.empty()) {
    std::string case_text = "begin";
    bool first_tag = true;
    for (;;) {
      int status = read_tool_record(in_slot);
      if (status == 1) break;
      if (status != 0) return early_end(grab);
      std::string record = padded(tool_records.input);
      // Comes before the upper-casing, so casids keep their case under IGNORE. The tag line is
      // then searched like any other record, and a string found on it counts for the new case.
      if (grab.tagged && record[0] == '@' && start_tagged_case(grab, record, first_tag, case_text) != 0)
        return early_end(grab);
      // The strings were upper-cased in add_string; both sides must be treated alike or nothing in
      // lower case would match.
      if (grab.ignore) record = upper_copy(record);
      if (grab_record(grab, record) != 0) return early_end(grab);
    }
    if (create_variables(grab) != 0) return early_end(grab);
  }
  put_int(0, 1, grab.created, 1, "Done. Created ");
  put_text(2, " variables.");
  store_casids(grab);
  return 0;
}

}  // namespace

int is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' ? 1 : 0;
}

// Moves pos, a column counted from 1, past the rest of a word and the blanks after it: in "AB  12"
// it goes from 1 to 5. Columns beyond the text count as blanks. If nothing follows, pos is put
// back on the last column, a valid index, and only none_flag tells the caller.
void skip_word_and_blanks(std::string_view text, int& pos, int& none_flag) {
  none_flag = 0;
  auto at = [&](int p) {
    return p <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(p - 1)] : ' ';
  };
  while (pos <= TOOL_RECORD_LENGTH && at(pos) != ' ') ++pos;
  while (pos <= TOOL_RECORD_LENGTH && at(pos) == ' ') ++pos;
  if (pos > TOOL_RECORD_LENGTH) {
    pos = TOOL_RECORD_LENGTH;
    none_flag = 1;
  }
}

int tool_dg(int& help, int& announce) {
  return run_grabber(false, help, announce);
}

int tool_tg(int& help, int& announce) {
  return run_grabber(true, help, announce);
}

}  // namespace kav
