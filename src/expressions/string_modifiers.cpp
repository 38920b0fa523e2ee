// SET s$ modifiers, ITEMIZE and the item helpers of lists.
#include "expressions/string_modifiers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/file_areas.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Rewrites string values under the control of the option table, which must already hold the parsed
// command. apply_string_modifiers pads the value and passes it through the given modifiers in a
// fixed order, each working on the result of the one before. ITEMIZE goes through itemize_string,
// which splits the text at separators and joins it again as a plain list, as data items or as a
// label with numbers. justify_string_result is a separate last step, so that a caller can append
// text in between. List separator, string quote and one default input separator come from the
// shared special characters.
constexpr std::size_t VALUE_LENGTH = STRING_VALUE_LENGTH;
constexpr int MAX_SEPARATORS = 10;

char list_separator() {
  return special_characters.chars.at(12);
}

char string_quote() {
  return special_characters.chars.at(11);
}

// The resize pads a short text and also cuts a longer one at 132, so lengths that matter must be
// checked beforehand, as itemize_string does.
std::string padded(std::string s) {
  s.resize(VALUE_LENGTH, ' ');
  return s;
}

bool is_numeric_start(char c, bool euro) {
  static constexpr std::string_view NUMERIC = ".0123456789+-";
  // With EURO the leading point is dropped from the set and a comma takes its place: ",5" starts a
  // number and ".5" does not.
  if (euro) return c == ',' || NUMERIC.substr(1).find(c) != std::string_view::npos;
  return NUMERIC.find(c) != std::string_view::npos;
}

// Whether the character c is one of the separators, each a character.
bool is_separator(std::string_view separators, std::string_view c) {
  for (std::size_t i = 0; i < separators.size();) {
    // Steps by whole characters, so that a separator of several bytes cannot match on one of its
    // bytes.
    const std::size_t n = character_length(separators, i);
    if (separators.substr(i, n) == c) return true;
    i += n;
  }
  return false;
}

// The fields of text (no leading blanks): separators close fields, so two in a row leave an
// empty field; a run of blanks between two other characters also separates; blanks next to a
// separator count for nothing. Blanks are never copied.
std::vector<std::string> split_fields(std::string_view text, std::string_view separators) {
  // Starts with one empty field, so the result has at least one. "A, B  C" gives A, B and C;
  // "A,,B" gives A, an empty field and B; "A," ends with an empty field.
  std::vector<std::string> fields(1);
  bool pending_blank = false;
  bool after_character = false;  // the last non-blank was not a separator
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view c = text.substr(i, character_length(text, i));
    i += c.size();
    if (c == " ") {
      if (after_character) pending_blank = true;
      continue;
    }
    if (is_separator(separators, c)) {
      fields.emplace_back();
      // A blank before the separator is forgotten here. Otherwise "A , B" would open a second
      // field at B and leave an empty one between them.
      pending_blank = false;
      after_character = false;
      continue;
    }
    if (pending_blank) fields.emplace_back();
    pending_blank = false;
    after_character = true;
    fields.back() += c;
  }
  return fields;
}

// The split text with a blank as output separator: separators kept as they stand, a run of blanks
// between two other characters as one blank.
std::string split_with_blank(std::string_view text, std::string_view separators) {
  std::string out;
  bool pending_blank = false;
  bool after_character = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view c = text.substr(i, character_length(text, i));
    i += c.size();
    if (c == " ") {
      if (after_character) pending_blank = true;
      continue;
    }
    const bool separator = is_separator(separators, c);
    // The held blank is written only before an ordinary character: "A  B , C" becomes "A B,C". As
    // the separators stay in the text, an empty field remains visible in "A,,B".
    if (pending_blank && !separator) out.push_back(' ');
    pending_blank = false;
    after_character = !separator;
    out += c;
  }
  return out;
}

std::string joined(const std::vector<std::string>& fields, char separator) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out += fields[i];
  }
  return out;
}

// The replacement value for unreadable data as put_real composes it in the automatic format
// (whole values without decimals).
std::string replacement_text() {
  const float v = session_settings.replacement_value;
  const bool whole = std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1.0e9f;
  // The shared output line serves as the work space for put_real, so whatever was being composed
  // there is lost. take_line_text then fetches the formatted number back.
  output_line.line_text.clear();
  output_line.next_column = 1;
  put_real(-9, whole ? 11 : 8, v, whole ? 0 : session_settings.number_decimals, "");
  std::string text;
  int next = 1;
  take_line_text(text, OUTPUT_LENGTH, next, 1);
  std::string_view t = trimmed(text);
  std::size_t first = t.find_first_not_of(' ');
  // Formatting may leave blanks before the number. They are removed because data_items puts a
  // single one of its own in front.
  return first == std::string_view::npos ? std::string() : std::string(t.substr(first));
}

std::string data_items(const std::vector<std::string>& fields, bool euro) {
  const char sep = list_separator();
  const char quote = string_quote();
  const bool skip = keyword_given("NSKIP", 3) != 0;
  const bool as_string = keyword_given("NSTRING", 3) != 0;
  const bool keep = keyword_given("NKEEP", 3) != 0;
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    const bool last = i + 1 == fields.size();
    // An empty field is dealt with by NSKIP first, then NSTRING, then NKEEP. Without any of them
    // the replacement value goes in: with separator comma, quote ' and replacement -9, the fields
    // of "5,,ab" become "5, -9,'ab'". NSKIP leaves the loop step before the separator is added, so
    // no gap remains.
    if (f.empty()) {
      if (skip) continue;
      if (as_string) {
        out += std::string{quote, ' ', quote};
      } else if (!keep) {
        out += " " + replacement_text();
      }
    } else if (is_numeric_start(f[0], euro)) {
      std::string number = f;
      if (euro) std::replace(number.begin(), number.end(), ',', '.');
      out += number;
    } else {
      out += quote + f + quote;
    }
    if (!last) out.push_back(sep);
  }
  return out;
}

std::string kav_data_items(std::string_view text, std::string_view separators, bool euro) {
  const char quote = string_quote();
  std::string out;
  std::string_view numeric = text;
  // Text that does not start like a number is split into a label and the numbers behind it: "Total
  // cost 12 7" gives the quoted label Total cost followed by ,12,7.
  if (!text.empty() && !is_numeric_start(text[0], euro)) {
    std::size_t p = 0;
    std::size_t separator_bytes = 1;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (!is_numeric_start(text[i], euro)) continue;
      // A number starts only behind a blank or a separator, so the 1 in "A1 5" stays in the label.
      // The whole character before it is fetched, since the preceding byte may be the end of a
      // longer one, and its size is what the label has to lose.
      const std::string_view before = character_holding(text, i - 1);
      if (before == " " || is_separator(separators, before)) {
        p = i;
        separator_bytes = before.size();
        break;
      }
    }
    // The search starts at 1, so 0 can stand for no number found. The whole text then becomes one
    // quoted string.
    if (p == 0) return quote + std::string(text) + quote;
    std::string label(trimmed(text.substr(0, p - separator_bytes)));
    // A text that begins with a separator, such as ",5", has no label, and a quoted blank takes
    // its place.
    if (label.empty()) label = " ";
    out = quote + label + quote + ",";
    numeric = text.substr(p);
  }
  std::string part(numeric);
  // Every comma can be turned into a point before splitting because itemize_string refuses a comma
  // as separator together with EURO. The numeric test below therefore uses the point form.
  if (euro) std::replace(part.begin(), part.end(), ',', '.');
  std::vector<std::string> kept;
  for (const std::string& f : split_fields(part, separators)) {
    // Behind the label only numbers and empty fields are kept, so "3,x,,4" gives "3,,4".
    if (f.empty() || is_numeric_start(f[0], false)) kept.push_back(f);
  }
  return out + joined(kept, ',');
}

}  // namespace

int find_separator(std::string_view text, char separator) {
  bool in_double = false;
  bool in_single = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside one kind of quote the other is ordinary text. A quote left open hides all separators
    // after it: "it's,b" has none. A quote character given as the separator itself is therefore
    // not found.
    if (c == '"' && !in_single) {
      in_double = !in_double;
    } else if (c == '\'' && !in_double) {
      in_single = !in_single;
    } else if (c == separator && !in_double && !in_single) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

bool extract_item(int k, std::string_view list, std::string& item) {
  item.clear();
  // Numbers below 1 are refused. Item 1 exists even in an empty list, as an empty text.
  if (k < 1) return false;
  const char sep = list_separator();
  std::string_view rest = list;
  for (int i = 1; i < k; ++i) {
    const int p = find_separator(rest, sep);
    if (p == 0) return false;
    // The position counts from 1, so it is also the offset just behind the separator: for item 2
    // of "a,b,c" the rest becomes "b,c". The quote state can start afresh here, because a
    // separator is found only outside quotes.
    rest = rest.substr(static_cast<std::size_t>(p));
  }
  const int p = find_separator(rest, sep);
  item = std::string(p == 0 ? rest : rest.substr(0, static_cast<std::size_t>(p - 1)));
  return true;
}

int itemize_string(std::string_view value, std::string_view quoted, std::string& result) {
  const bool euro = keyword_given("EURO", 3) != 0;
  std::string separators;
  const std::string_view given = trimmed(quoted);
  if (!given.empty()) {
    if (character_count(given) > static_cast<std::size_t>(MAX_SEPARATORS)) {
      // Told, and the value passes unchanged: the command goes on.
      write_message(17, "More than 10 separators.");
      result = std::string(value);
      return 0;
    }
    separators = std::string(given);
    // With EURO the comma is the decimal sign, so it cannot divide fields as well.
    if (euro && separators.find(',') != std::string::npos) {
      put_text(2, "Cannot use \",\" as separator with European number format.");
      return 1;
    }
    // Blanks already separate fields in split_fields by their own rule, so they may not be listed
    // here. Trailing ones have been trimmed off and pass.
    if (separators.find(' ') != std::string::npos) {
      put_text(2, "  Common separator blank may not be specified.");
      return 1;
    }
  } else {
    separators = euro ? ";" : ",;";
    separators.push_back(special_characters.chars.at(10));
  }
  std::string_view text = trimmed(value);
  const std::size_t first = text.find_first_not_of(' ');
  // A blank value becomes one blank instead of an empty text, so KAVDATA still yields a quoted
  // blank and DATA one empty field.
  text = first == std::string_view::npos ? std::string_view(" ") : text.substr(first);

  std::string out;
  // KAVDATA is tested before DATA and wins when both are given. A blank list separator needs its
  // own routine, since joining with blanks would lose the field borders.
  if (keyword_given("KAVDATA", 3) != 0) {
    out = kav_data_items(text, separators, euro);
  } else if (keyword_given("DATA", 3) != 0) {
    out = data_items(split_fields(text, separators), euro);
  } else if (list_separator() == ' ') {
    out = split_with_blank(text, separators);
  } else {
    out = joined(split_fields(text, separators), list_separator());
  }
  // Checked before padded, which would otherwise cut the list in the middle of an item. On failure
  // result is not written.
  if (trimmed_length(out) > VALUE_LENGTH) {
    write_message(17, "ITEMIZE result longer than 132 characters.");
    return 1;
  }
  result = padded(out);
  return 0;
}

int apply_string_modifiers(std::string& value, int limit, std::string_view quoted) {
  // The padding makes all positions up to limit exist, so the cut below needs no check against the
  // text's own length.
  value = padded(value);
  // Values may arrive as a list, which is recognised by its owner. They start at index 1 of range,
  // hence three elements for two values.
  if (named_value_given(letter_slot('S')) != 0 || option_table.list_owner == letter_slot('S')) {
    std::array<float, 3> range{};
    int count = 0;
    if (get_value_list(letter_slot('S'), 1, "SubString=", std::span<float>(range), 2, count) != 0) return 1;
    int st = 0;
    int end = limit;
    if (check_int_range(st, range[1], 1, limit, "SubString=") != 0) return 1;
    // The second bound may not lie below the first, which keeps the cut at least one character
    // long. With a single value the cut runs up to limit.
    if (count >= 2 && check_int_range(end, range[2], st, limit, "Substring=") != 0) return 1;
    // Positions count characters: a UTF-8 sequence is one.
    const std::string_view rest =
        std::string_view(value).substr(character_prefix_length(value, static_cast<std::size_t>(st - 1)));
    // For "ABCDEF" with 2,4 one character is skipped and the next three are taken, giving "BCD".
    value = padded(
        std::string(rest.substr(0, character_prefix_length(rest, static_cast<std::size_t>(end - st + 1)))));
  }
  const std::size_t length = trimmed_length(value);
  // UPPERCASE wins when both are given. The padding behind the last non-blank is left out of the
  // loop.
  if (keyword_given("UPPERCASE", 3) != 0) {
    for (std::size_t i = 0; i < length; ++i) value[i] = upper_char(value[i]);
  } else if (keyword_given("LOWERCASE", 3) != 0) {
    for (std::size_t i = 0; i < length; ++i) value[i] = to_lower_char(value[i]);
  }
  if (keyword_given("REMCHARS", 4) != 0) {
    // The single quoted string also gives ITEMIZE its separators, so with both modifiers these
    // characters are gone before the split. "A-B-C" with "-" closes up to "ABC".
    const std::string_view chars = trimmed(quoted);
    if (chars.empty()) {
      write_message(5, "REMCHARS requires \"chars\".");
      return 1;
    }
    // Whole characters are compared and removed.
    auto among = [&](std::string_view c) {
      for (std::size_t i = 0; i < chars.size(); i += character_length(chars, i))
        if (chars.substr(i, character_length(chars, i)) == c) return true;
      return false;
    };
    std::string kept;
    for (std::size_t i = 0; i < value.size(); i += character_length(value, i)) {
      const std::string_view c = std::string_view(value).substr(i, character_length(value, i));
      if (!among(c)) kept += c;
    }
    value = padded(kept);
  }
  if (keyword_given("REMSPACES", 4) != 0) {
    // Inner blanks and padding go together, so the value is padded again. This precedes ITEMIZE,
    // which then sees "A B,C" as "AB,C" with two fields instead of three.
    value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
    value = padded(value);
  }
  if (keyword_given("ITEMIZE", 3) != 0) {
    std::string result;
    if (itemize_string(value, quoted, result) != 0) return 1;
    value = result;
  }
  // Works on the list that ITEMIZE has just written, if it was given. The padding is trimmed first
  // so that it does not become part of the last item.
  if (named_value_given(letter_slot('I')) != 0) {
    int k = 0;
    if (get_int_option(letter_slot('I'), OPTION_DEFAULT, 2, 1, 1, 0, "item=", k) != 0) return 1;
    std::string item;
    const bool found = extract_item(k, trimmed(value), item);
    // A missing item is no error: the value becomes blank and this result is 1, or 0 when the item
    // exists. It replaces a number that an earlier step, such as a YESNO answer, left in the same
    // slot.
    work_area.result_ints[1] = found ? 0 : 1;
    value = padded(found ? item : std::string());
  }
  // At most one of the three flags is true, with FNAME before FNPATH before FNEXTENSION.
  const bool name = keyword_given("FNAME", 3) != 0;
  const bool path = !name && keyword_given("FNPATH", 3) != 0;
  const bool extension = !name && !path && keyword_given("FNEXTENSION", 3) != 0;
  if (name || path || extension) {
    std::string directory, file, ext;
    split_file_name(trimmed(value), directory, file, ext);
    value = padded(name ? file : path ? directory : ext);
  }
  return 0;
}

void justify_string_result(std::string& result, int width) {
  const auto w = static_cast<std::size_t>(width);
  result = padded(result);
  // The argument picks the mode and is no count: SIZE_MAX places the text at the right, any other
  // value in the middle.
  auto placed = [&](std::size_t before) {
    std::string_view t = trimmed(result);
    const std::size_t first = t.find_first_not_of(' ');
    t = first == std::string_view::npos ? std::string_view() : t.substr(first);
    if (t.empty()) t = " ";
    // Placed by characters, so far as the target's w bytes hold the blanks and the whole text.
    const std::size_t length = character_count(t);
    // A text that already fills the target is left as it stands, including its leading blanks.
    if (length >= w || t.size() >= w) return;
    // For "ABC" and width 80, centring puts (80 - 3) / 2 = 38 blanks in front and right
    // justification 77. The second bound counts bytes: a single character of two bytes gets 78
    // blanks instead of 79, so that its last byte still fits.
    const std::size_t blanks = std::min(before == SIZE_MAX ? w - length : (w - length) / 2, w - t.size());
    result = padded(std::string(blanks, ' ') + std::string(t));
  };
  if (keyword_given("CENTER", 3) != 0) placed(0);
  // The three steps run in this order and each discards the leading blanks of the one before, so
  // LEFTJUSTIFY overrides CENTER and RIGHTJUSTIFY overrides both.
  if (keyword_given("LEFTJUSTIFY", 3) != 0) {
    const std::size_t first = result.find_first_not_of(' ');
    result = padded(first == std::string::npos ? std::string() : result.substr(first));
  }
  if (keyword_given("RIGHTJUSTIFY", 3) != 0) placed(SIZE_MAX);
}

}  // namespace kav
