// Named-value retrieval with defaults and range checks, and the text helpers of the parsers.
#include "kernel/options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "kernel/work_area_watch.h"
#include "platform/clock.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"

namespace kav {

namespace {

constexpr std::string_view BAD_VALUE_CAPTION = "Bad value. Please correct (or cancel)";

// Fixes the INTEGER bounds of a range kind; false when the kind checks nothing.
bool int_bounds(int kind, int& lo, int& hi) {
  // The bounds are replaced in the caller's variables, so the range check and the dialog use the
  // same ones. Kind 1 keeps both as passed. Kind 2, like a kind not listed, keeps lo and raises hi
  // to the largest integer.
  switch (kind) {
    case 0:
      return false;
    case 1:
      return true;
    case 3:
      lo = wa_limits.first_variable;
      hi = wa_limits.last_variable;
      return true;
    case 4:
      lo = wa_limits.first_case;
      hi = wa_limits.last_case;
      return true;
    case 5:
      lo = 1;
      hi = NVAR;
      return true;
    case 6:
      lo = 1;
      hi = MCAS;
      return true;
    default:
      hi = numeric_constants.largest_int;
      return true;
  }
}

// Only kinds 0 and 2 are special here; with another kind the caller's lo and hi apply unchanged.
bool real_bounds(int kind, float& hi) {
  if (kind == 0) return false;
  if (kind == 2) hi = numeric_constants.unbounded;
  return true;
}

bool option_given(int slot) {
  return slot >= 1 && slot <= 26 && option_table.value_given[static_cast<std::size_t>(slot)] != 0;
}

// There is no bounds check, so option_given must have accepted the slot first.
float option_value(int slot) {
  return option_table.value[static_cast<std::size_t>(slot)];
}

// The name is reduced to what a keyword slot can hold: "STEPS=" loses its "=" and is looked up as
// "STEP". A match also marks the keyword as used.
bool name_given_as_keyword(std::string_view name) {
  std::string_view word = trimmed(name);
  if (!word.empty() && word.back() == '=') word.remove_suffix(1);
  word = word.substr(0, std::min<std::size_t>(word.size(), 4));
  return !word.empty() && keyword_given(word, static_cast<int>(word.size())) == 1;
}

void missing_option(std::string_view before, std::string_view name, std::string_view after) {
  write_message(5, std::string(before) + std::string(trimmed(name)) + std::string(after));
}

// "<5> name k not in range lo to hi" composed on the message channel.
bool is_blank_or_comma(char c) {
  return c == ' ' || c == ',';
}

}  // namespace

std::int32_t truncate_to_int(double value) {
  if (std::isnan(value)) return 0;
  double t = std::trunc(value);
  if (t >= 2147483647.0) return 2147483647;
  if (t <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(t);
}

// The range applies to the truncated number: with 1 to 10, 10.9 is accepted as 10 and 0.9 is
// refused as 0. result is written only on success.
int check_int_range(int& result, float value, int lo, int hi, std::string_view name) {
  // A value the user corrected is no failure of the command that takes it.
  const auto mark = failure_mark();
  float v = value;
  for (;;) {
    std::int32_t k = truncate_to_int(v);
    // NaN truncates to 0, so without its own test it would pass a range that contains 0.
    if (!std::isnan(v) && lo <= k && k <= hi) {
      result = k;
      go_on_from(mark);
      return 0;
    }
    range_message_int(name, k, lo, hi);
    // An empty range (lo above hi) is never asked: no answer could fit it.
    if (lo > hi || !is_interactive()) return 1;
    int asked = k;
    int flag = 0;
    if (ask_int_value(1, BAD_VALUE_CAPTION, lo, hi, asked, flag, name) != 0) return 1;
    // The answer goes back through the same test, so result never receives a number that has not
    // passed it.
    v = static_cast<float>(asked);
  }
}

int check_real_range(float& result, float value, float lo, float hi, std::string_view name) {
  const auto mark = failure_mark();
  float v = value;
  for (;;) {
    if (!std::isnan(v) && v >= lo && v <= hi) {
      result = v;
      go_on_from(mark);
      return 0;
    }
    range_message_real(name, v, lo, hi);
    // Written as a negation so that a NaN bound also ends the check; lo > hi would be false for it
    // and the user would be asked without end.
    if (!(lo <= hi) || !is_interactive()) return 1;
    int flag = 0;
    // The dialog writes its answer into v, which the top of the loop tests next.
    if (ask_real_value(1, BAD_VALUE_CAPTION, lo, hi, v, flag, name) != 0) return 1;
  }
}

int check_var_range(int& result, float value, std::string_view name) {
  return check_int_range(result, value, wa_limits.first_variable, wa_limits.last_variable, name);
}

// A given value comes first, and mode matters only without one. result is left alone on failure,
// with OPTION_UNCHANGED and when an OPTION_KEYWORD name was not typed, so the caller must set it
// beforehand in those cases.
int get_int_option(int slot, int mode, int kind, int default_value, int lo, int hi, std::string_view name,
                   int& result) {
  bool checked = int_bounds(kind, lo, hi);
  if (slot != 0 && option_given(slot)) {
    float v = option_value(slot);
    if (!checked) {
      // Kind 0 has no range, but the value is still truncated and held within 32 bits.
      result = truncate_to_int(v);
      return 0;
    }
    return check_int_range(result, v, lo, hi, name);
  }
  if (mode == OPTION_REQUIRED) {
    if (is_interactive()) {
      // The default is what the dialog starts from. Its answer is stored directly, bounded only by
      // the kind, lo and hi passed along.
      int value = default_value;
      int flag = 0;
      if (ask_int_value(kind, name, lo, hi, value, flag) != 0) return 1;
      result = value;
      return 0;
    }
    missing_option("Option/value ", name, " required.");
    return 1;
  }
  if (mode == OPTION_KEYWORD) {
    // The default stands for the bare keyword and is stored without a range check.
    if (name_given_as_keyword(name)) result = default_value;
    return 0;
  }
  if (mode == OPTION_DEFAULT) {
    // Without a named value the default itself is what the command gets: it is checked.
    if (slot == 0 && checked) return check_int_range(result, static_cast<float>(default_value), lo, hi, name);
    // For an option with a letter the default is not checked, so it may lie outside lo to hi.
    result = default_value;
  }
  return 0;
}

// The same order of decisions as get_int_option, without truncation. real_bounds can change only
// hi, so lo is used as passed even for kind 2.
int get_real_option(int slot, int mode, int kind, float default_value, float lo, float hi,
                    std::string_view name, float& result) {
  bool checked = real_bounds(kind, hi);
  if (slot != 0 && option_given(slot)) {
    float v = option_value(slot);
    if (!checked) {
      result = v;
      return 0;
    }
    return check_real_range(result, v, lo, hi, name);
  }
  if (mode == OPTION_REQUIRED) {
    if (is_interactive()) {
      float value = default_value;
      int flag = 0;
      if (ask_real_value(kind, name, lo, hi, value, flag) != 0) return 1;
      result = value;
      return 0;
    }
    missing_option("Option ", name, "= required.");
    return 1;
  }
  if (mode == OPTION_KEYWORD) {
    if (name_given_as_keyword(name)) result = default_value;
    return 0;
  }
  if (mode == OPTION_DEFAULT) {
    if (slot == 0 && checked) return check_real_range(result, default_value, lo, hi, name);
    result = default_value;
  }
  return 0;
}

// The difference must be strictly below the tolerance. NaN is near nothing, and two equal
// infinities also give false because their difference is NaN.
bool nearly_equal(int mode, float x, float y) {
  float tolerance = mode != 0 ? numeric_constants.atom : numeric_constants.small_tolerance;
  // In double: the difference of two floats can lie past the float range (or below its normal numbers).
  return std::fabs(static_cast<double>(x) - static_cast<double>(y)) < static_cast<double>(tolerance);
}

// Each double quote switches the state and is never compared with c, so searching for a quote
// gives 0. An unclosed quote hides the rest of the text. In A"B,C",D the comma found is at 7, not
// 4.
int find_char_outside_quotes(std::string_view text, char c) {
  bool inside = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      inside = !inside;
      continue;
    }
    if (!inside && text[i] == c) return static_cast<int>(i) + 1;
  }
  return 0;
}

int find_last_char(std::string_view text, char c) {
  std::size_t p = text.rfind(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Only the text is put in capitals, so pattern must already be. work keeps the length of text,
// which makes positions valid in both. text must not be a view of work, which is blanked before
// text is read.
int find_upper_substring(std::string_view text, std::string& work, std::string_view pattern) {
  work.assign(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) work[i] = upper_char(text[i]);
  if (pattern.empty()) return 0;
  std::size_t p = work.find(pattern);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// The order of characters decides, not the place in the text: for "a,b c" and the list " ,;" the
// result is 4 with index 1, although the comma comes earlier.
int find_first_of(std::string_view text, std::string_view characters, int& index) {
  for (std::size_t k = 0; k < characters.size(); ++k) {
    std::size_t p = text.find(characters[k]);
    if (p != std::string_view::npos) {
      index = static_cast<int>(k) + 1;
      return static_cast<int>(p) + 1;
    }
  }
  index = 0;
  return 0;
}

bool starts_number(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == special_characters.chars.at(1);
}

void split_first_word(std::string_view text, std::string& work, std::string& word, int& word_length,
                      int& next_position) {
  work = justify_text(3, text, text.size());
  // Trailing blanks are left out of the search, or the padding would count as a separator. At
  // least one character is kept so that a blank text is seen to start with one.
  std::size_t n = std::max<std::size_t>(trimmed_length(work), 1);
  int index = 0;
  // A blank is preferred to an earlier comma: "A,B C" gives the word "A,B" and next position 5.
  // Positions refer to work, not to the text passed in.
  int p = find_first_of(std::string_view(work).substr(0, std::min(n, work.size())), " ,;", index);
  if (p == 0) {
    word = work;
    // 1 means that no separator was found and the whole text is the word.
    next_position = 1;
  } else if (p == 1) {
    word = " ";
    next_position = 0;
  } else {
    word = work.substr(0, static_cast<std::size_t>(p - 1));
    next_position = p + 1;
  }
  word_length = static_cast<int>(trimmed_length(word));
}

// From position 1 in "LIST A, B" the first call moves to 6 and the second to 9. end is only ever
// set to 1, so the caller must clear it before the first call.
void next_token(std::string_view line, int& position, int& end) {
  const int last = static_cast<int>(LINE_LENGTH);
  // Positions past the end of line read as blanks, so a short line behaves as if padded to
  // LINE_LENGTH.
  auto at = [&](int p) { return p >= 1 && p <= static_cast<int>(line.size()) ? line[p - 1] : ' '; };
  if (position < 1) position = 1;
  if (position > last) {
    end = 1;
    return;
  }
  if (!is_blank_or_comma(at(position))) {
    while (position <= last && !is_blank_or_comma(at(position)) && at(position) != '"') ++position;
    if (position > last) {
      end = 1;
      return;
    }
    // The position stops on a double quote, also when it started there. The caller must step over
    // the quoted part itself, or the next call will not advance.
    if (at(position) == '"') return;
  }
  while (position <= last && is_blank_or_comma(at(position))) ++position;
  if (position > last) {
    end = 1;
    return;
  }
  // A comment character counts as the end, with position left on it.
  if (at(position) == special_characters.chars.at(3)) end = 1;
}

Text<8> time_of_day_text() {
  platform::DateTime t = platform::now();
  char buf[16];
  // The remainders keep each field to two digits, so the text fills the eight characters exactly.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return Text<8>(buf);
}

// The longest form is that of code 2, such as "05:03:24 at 14:07:09", which takes all 20
// characters. Codes 3 and 4 put the time straight after the date without a separator, and another
// code gives only day and month.
Text<20> date_time_text(int code) {
  platform::DateTime t = platform::now();
  char buf[48];
  int year4 = t.year % 10000;
  int year2 = t.year % 100;
  int d = t.day % 100, m = t.month % 100, hh = t.hour % 100, mm = t.minute % 100, ss = t.second % 100;
  switch (code) {
    case 1:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%04d at %02d:%02d", d, m, year4, hh, mm);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d at %02d:%02d:%02d", d, m, year2, hh, mm, ss);
      break;
    case 3:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%04d%02d:%02d:", d, m, year4, hh, mm);
      break;
    case 4:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%02d:%02d:%02d", d, m, year2, hh, mm, ss);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%02d:%02d:", d, m);
      break;
  }
  return Text<20>(buf);
}

// The text is compacted in place, r reading and w writing. Each notation is longer than its result
// (two characters become one byte, four become at most two), so w never passes r and unread text
// is not overwritten.
int check_control_character(std::string& text, std::size_t length) {
  text.resize(length, ' ');
  const char prefix = special_characters.chars.at(8);
  std::size_t n = trimmed_length(text);
  // Only the part before the trailing blanks is searched. Without a prefix the text is returned
  // with nothing changed but its length.
  std::size_t first = std::string_view(text).substr(0, n).find(prefix);
  if (first == std::string_view::npos) return 0;
  std::size_t r = first;
  std::size_t w = first;
  auto at = [&](std::size_t p) { return p < n ? text[p] : ' '; };
  while (r < n) {
    char c = text[r];
    if (c != prefix) {
      text[w++] = c;
      ++r;
      continue;
    }
    char next = at(r + 1);
    // This test comes first, so a doubled prefix is one literal prefix and its second half cannot
    // start another notation.
    if (r + 1 < n && next == prefix) {
      text[w++] = prefix;
      r += 2;
      continue;
    }
    if (r + 3 < n + 1 && starts_number(at(r + 1)) && starts_number(at(r + 2)) && starts_number(at(r + 3))) {
      std::string digits = text.substr(r + 1, 3);
      char* end = nullptr;
      long code = std::strtol(digits.c_str(), &end, 10);
      // starts_number also lets signs and points through, so the conversion must use all three
      // characters and give 0 to 255. "-12" and "1.5" fail here and reach the error message.
      if (end == digits.c_str() + 3 && code >= 0 && code <= 255) {
        // A code from 128 on is the Latin-1 character, in its two bytes of UTF-8.
        for (char b : latin1_character(static_cast<unsigned char>(code))) text[w++] = b;
        r += 4;
        continue;
      }
    } else if (r + 1 < n && ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z'))) {
      // Either case gives the same code: C and c both become 3.
      text[w++] = static_cast<char>(upper_char(next) - 'A' + 1);
      r += 2;
      continue;
    }
    put_text(-2, "Bad control character:");
    // Everything from r on is still as it was passed in, so the message shows the faulty notation
    // itself.
    put_trimmed_text(2, std::string_view(text).substr(r));
    return 1;
  }
  // The result is shorter than the input, and the leftover bytes are blanked to keep the length.
  // With ^ as the prefix, "^065B" becomes "AB" and three blanks.
  for (std::size_t p = w; p < length; ++p) text[p] = ' ';
  return 0;
}

}  // namespace kav
