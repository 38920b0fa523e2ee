// TED's line buffer, line primitives, reference parsing and inline line correction.
#include "documents/ted/ted_buffer.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

// Holds the edited text as two parallel arrays sorted by line number, which map a position to a
// line number and to a slot, while the strings stay put in their slots. Inserting or deleting a
// line therefore shifts integers, and unused slots wait blank on a stack. Functions here share
// ted_buffer and ted_state. Insert and delete work on the line named by ted_buffer.current_line,
// so a caller sets that first. The free stack must have been built for the loaded text before the
// first insert. The parsers use columns counted from 1 and move the caller's position past what
// they accept.
TedBuffer ted_buffer;
TedState ted_state;

namespace {

// Pads to five digits but does not cut: 10 becomes "00010", while 123456 stays six digits long and
// pushes the text behind it one column right.
std::string five_digits(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
  return s;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A position outside the text reads as a blank, so the parsers can look one or two columns ahead,
// and digit loops end at the end of the text, without a length check.
char at(std::string_view text, int p) {
  return p >= 1 && static_cast<std::size_t>(p) <= text.size() ? text[p - 1] : ' ';
}

// Unsigned digits at p; false when there are none (or too many for a line number).
bool read_number(std::string_view text, int& p, int& value) {
  value = 0;
  int digits = 0;
  while (is_digit(at(text, p))) {
    // Stops adding digits once value has nine of them, so it cannot overflow an int. Further
    // digits are still consumed: 1234567890 gives 123456789 with p behind the last 0.
    if (value < 100000000) value = value * 10 + (at(text, p) - '0');
    ++p;
    ++digits;
  }
  return digits > 0;
}

// The length test is what ends the loop, since at() reports blanks past the end. For a text with
// nothing left, p stops one past its size.
void skip_blanks(std::string_view text, int& p) {
  while (static_cast<std::size_t>(p) <= text.size() && at(text, p) == ' ') ++p;
}

void line_not_found(int number) {
  put_text(2, "<110> Line not found " + std::to_string(number));
}

}  // namespace

std::string ted_rtrim(std::string_view text) {
  std::size_t n = text.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string() : std::string(text.substr(0, n + 1));
}

std::string ted_fit(std::string text, std::size_t n) {
  return fixed(text, n);
}

std::vector<std::string> ted_columns(std::string_view text, std::size_t n) {
  std::vector<std::string> columns;
  columns.reserve(std::max(n, text.size()));
  for (std::size_t i = 0; i < text.size();) {
    // The minimum of 1 guarantees that i advances, so the loop ends even if a byte is reported as
    // having length 0.
    const std::size_t k = std::max<std::size_t>(character_length(text, i), 1);
    columns.emplace_back(text.substr(i, k));
    i += k;
  }
  if (columns.size() < n) columns.resize(n, " ");
  return columns;
}

std::string ted_joined(const std::vector<std::string>& columns, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < std::min(to, columns.size()); ++k) text += columns[k];
  return text;
}

std::string ted_body(int position) {
  return fixed(ted_line_text(position), static_cast<std::size_t>(ted_state.line_length));
}

void ted_set_body(int position, std::string_view text) {
  std::string& slot = ted_line_text(position);
  const auto n = static_cast<std::size_t>(ted_state.line_length);
  // What the slot holds behind its L bytes stays, without the end of a character cut at L.
  std::string behind = slot.size() > n ? slot.substr(n) : std::string();
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character lies on bytes L
  // and L+1, its second byte would start the kept part as a stray, so it is blanked.
  for (std::size_t i = 0; i < behind.size() && (static_cast<unsigned char>(behind[i]) & 0xC0) == 0x80; ++i)
    behind[i] = ' ';
  slot = fixed(text, n) + behind;
  slot.resize(std::max<std::size_t>(slot.size(), TED_SLOT_WIDTH), ' ');
}

int ted_window(std::string_view text) {
  return put_text(2, text);
}

std::string ted_quoted_name() {
  return option_table.quoted_count > 0 ? ted_rtrim(option_table.quoted_text.view()) : std::string();
}

int ted_write_lines(const std::string& name, const std::vector<std::string>& lines, bool formatted,
                    bool ask) {
  int iostat = 0;
  // A nonzero result means the file must not be replaced: a nonzero iostat is the reason, and zero
  // stands for the user's refusal.
  if (ask && confirm_file_replace(name, iostat) != 0) return iostat != 0 ? iostat : IOSTAT_CANCELLED;
  int unit = file_units[UE_REVIEW_OUTPUT];
  // Raised to at least 1, because callers take 0 as success.
  if (open_unit_provisional(unit, name, formatted ? 1 : 2, iostat) != 0) return std::max(iostat, 1);
  for (const std::string& l : lines) {
    int s = write_record(unit, formatted && l.empty() ? std::string(" ") : l, false);
    // Returns before the commit, so a partly written file does not take the place of the old one.
    if (s != 0) {
      close_unit(unit, false);
      return s;
    }
  }
  int s = commit_unit_file(unit);
  close_unit(unit);
  return s;
}

std::string ted_blank_line() {
  return std::string(TED_SLOT_WIDTH, ' ');
}

void ted_clear_buffer() {
  ted_buffer.line_count = 0;
  ted_number_loaded_lines();
}

void ted_number_loaded_lines() {
  TedBuffer& b = ted_buffer;
  for (int i = 1; i <= b.line_count; ++i) {
    // Steps of ten leave nine free numbers between neighbours, so lines can be typed in between
    // without renumbering.
    b.line_numbers[i] = 10 * i;
    b.line_slots[i] = i;
    b.text_slots[i].resize(TED_SLOT_WIDTH, ' ');
  }
  // Rebuilds the free stack from scratch, which is valid only while the loaded lines occupy slots
  // 1..line_count. With 3 lines, slots 4..9230 are pushed, free_count is 9227 and slot 9230 is
  // handed out first.
  b.free_count = 0;
  for (int s = b.line_count + 1; s <= TED_MAX_LINES; ++s) {
    b.text_slots[s] = ted_blank_line();
    b.free_slots[++b.free_count] = s;
  }
}

int ted_lookup_line(int number, int& position, int count) {
  for (int i = 1; i <= count; ++i) {
    if (ted_buffer.line_numbers[i] == number) {
      position = i;
      return ted_buffer.line_slots[i];
    }
    // The numbers ascend, so the first larger one proves that the line is absent. Slot numbers
    // start at 1, which leaves 0 free to mean none.
    if (ted_buffer.line_numbers[i] > number) break;
  }
  position = 0;
  return 0;
}

// Does no range check: position must lie in 1..line_count. The reference belongs to the slot, so
// it still names the same text after an insert or delete has moved the line to another position.
std::string& ted_line_text(int position) {
  return ted_buffer.text_slots[ted_buffer.line_slots[position]];
}

int ted_insert_line(int& slot) {
  TedBuffer& b = ted_buffer;
  int position = 0;
  slot = ted_lookup_line(b.current_line, position, b.line_count);
  // An existing line is handed back with its text untouched; overwriting it is up to the caller.
  if (slot != 0) return 0;
  if (b.line_count >= TED_MAX_LINES || b.free_count <= 0) {
    write_message(111, "Text buffer full. No more space");
    return 1;
  }
  slot = b.free_slots[b.free_count--];
  int at_position = b.line_count + 1;
  for (int i = 1; i <= b.line_count; ++i)
    if (b.line_numbers[i] > b.current_line) {
      at_position = i;
      break;
    }
  // Runs from the end down, so that no entry is overwritten before it has been copied.
  for (int i = b.line_count; i >= at_position; --i) {
    b.line_numbers[i + 1] = b.line_numbers[i];
    b.line_slots[i + 1] = b.line_slots[i];
  }
  b.line_numbers[at_position] = b.current_line;
  b.line_slots[at_position] = slot;
  ++b.line_count;
  return 0;
}

int ted_delete_line() {
  TedBuffer& b = ted_buffer;
  int position = 0;
  int slot = ted_lookup_line(b.current_line, position, b.line_count);
  if (slot == 0) return 1;
  // Blanked before it goes on the free stack, because ted_insert_line hands slots out without
  // clearing them. current_line still names the deleted number afterwards, and the caller has to
  // move it.
  b.text_slots[slot] = ted_blank_line();
  b.free_slots[++b.free_count] = slot;
  for (int i = position; i < b.line_count; ++i) {
    b.line_numbers[i] = b.line_numbers[i + 1];
    b.line_slots[i] = b.line_slots[i + 1];
  }
  --b.line_count;
  return 0;
}

int ted_parse_line_number(std::string_view text, int& number, int& position) {
  int p = 1;
  while (p <= 6 && is_digit(at(text, p))) ++p;
  // p is 7 after six digits and 1 when there are none. Five digits pass here, so "00010" is
  // accepted as 10, while 12345 fails the limit below.
  if (p > 6 || p == 1) {
    write_message(4, "Line number error");
    return 1;
  }
  number = 0;
  for (int q = 1; q < p; ++q) number = number * 10 + (at(text, q) - '0');
  if (number == 0 || number > TED_MAX_TYPED_NUMBER) {
    write_message(4, "Line number error");
    return 1;
  }
  // One blank separates number and text, and further blanks belong to the text: "20  abc" stores "
  // abc", and "20abc" stores "abc".
  position = at(text, p) == ' ' ? p + 1 : p;
  return 0;
}

int ted_parse_line_range(std::string_view text, int& position, int mode, int& first, int& last) {
  TedBuffer& b = ted_buffer;
  int p = position;
  const char all = special_characters.chars.at(1);
  int n = b.current_line;
  int m = b.current_line;
  bool positions_known = false;
  int current_position = 0;
  ted_lookup_line(b.current_line, current_position, b.line_count);
  if (at(text, p) == all) {
    ++p;
    if (mode >= 2) {
      n = b.line_count > 0 ? b.line_numbers[1] : 1;
      m = b.line_count > 0 ? b.line_numbers[b.line_count] : 1;
    } else {
      if (b.line_count == 0) {
        write_message(118, "Empty, no text.");
        return 1;
      }
      first = 1;
      last = b.line_count;
      positions_known = true;
    }
  } else if (at(text, p) == '+' && (at(text, p + 1) == ' ' || is_digit(at(text, p + 1)))) {
    ++p;
    int k = 0;
    bool counted = read_number(text, p, k);
    if (current_position == 0) {
      write_message(119, "Current line is top or bottom.");
      return 1;
    }
    // Clipped to the last line: "+3" on position 5 of 6 covers positions 5 and 6, and a bare "+"
    // runs to the end.
    int end_position = counted ? std::min(b.line_count, current_position + k) : b.line_count;
    if (mode >= 1) {
      n = b.current_line;
      m = b.line_numbers[end_position];
    } else {
      first = current_position;
      last = end_position;
      positions_known = true;
    }
  } else {
    // Scans with q, so that p stays where it was when no number follows. The range is then the
    // current line.
    int q = p;
    if (at(text, q) == '\'') ++q;
    int value = 0;
    if (read_number(text, q, value)) {
      p = q;
      n = value;
      // Mode 3 reports a missing second number as 0, which renumber() replaces by its default
      // increment.
      m = mode == 3 ? 0 : value;
      if (at(text, p) == ',' || (at(text, p) == ' ' && false)) {
        ++p;
        if (at(text, p) == '\'') ++p;
        int second = 0;
        if (read_number(text, p, second)) m = second;
      }
    } else if (mode == 3) {
      m = b.current_line;
    }
  }
  skip_blanks(text, p);
  position = p;
  if (positions_known) return 0;
  if (mode >= 2) {
    first = n;
    last = m;
    return 0;
  }
  int fp = 0;
  if (ted_lookup_line(n, fp, b.line_count) == 0) {
    line_not_found(n);
    return 1;
  }
  first = fp;
  if (mode == 1) {
    last = m;
    return 0;
  }
  if (m < n) {
    write_message(115, "ending linenumber >  starting line");
    return 1;
  }
  int lp = fp;
  for (int i = fp; i <= b.line_count && b.line_numbers[i] <= m; ++i) lp = i;
  last = lp;
  return 0;
}

int ted_parse_column_limits(std::string_view text, int& position, int mode, int& c1, int& c2) {
  std::string_view rest = position <= static_cast<int>(text.size()) ? text.substr(position - 1) : "";
  std::size_t close = rest.find(')');
  if (close == std::string_view::npos) {
    put_text(2, "closing ) missing from column limits");
    return 1;
  }
  std::string_view inside = rest.substr(1, close - 1);
  std::size_t comma = inside.find(',');
  if (comma == std::string_view::npos && mode == 0) {
    put_text(2, "missing from column limits");
    return 1;
  }
  auto value_of = [&](std::string_view part, std::string_view name, int& result) {
    std::string t(part);
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    // At most six digits reach std::stoi, so it can neither throw nor overflow. Anything else
    // becomes -1 and fails the range test, whose message then shows the text as typed.
    bool digits = !t.empty() && t.size() <= 6 && std::all_of(t.begin(), t.end(), is_digit);
    int v = digits ? std::stoi(t) : -1;
    if (v < 1 || v > ted_state.line_length) {
      write_message(5, std::string(name) + " " + (digits ? std::to_string(v) : t) + " not in range 1 to " +
                           std::to_string(ted_state.line_length));
      return false;
    }
    result = v;
    return true;
  };
  // Works on copies, so c1 and c2 keep the caller's values on failure. With "(c1)" alone, the
  // incoming c2 remains the right limit.
  int a = c1;
  int z = c2;
  if (!value_of(inside.substr(0, comma), "col1", a)) return 1;
  if (comma != std::string_view::npos && !value_of(inside.substr(comma + 1), "col2", z)) return 1;
  if (z < a) {
    put_text(2, "col1 > col2");
    return 1;
  }
  c1 = a;
  c2 = z;
  // close counts from the "(": for "D 10 (20,40)" position is 6 and close is 6, so parsing goes on
  // at column 13.
  position += static_cast<int>(close) + 1;
  skip_blanks(text, position);
  return 0;
}

int ted_show_line(int position, int c1, int c2) {
  const std::string& t = ted_line_text(position);
  // Columns c1..c2 of the line, a column a character.
  std::string shown(
      column_range(t, static_cast<std::size_t>(std::max(c1, 1)), static_cast<std::size_t>(std::max(c2, 0))));
  shown.erase(shown.find_last_not_of(' ') + 1);
  return put_text(2, five_digits(ted_buffer.line_numbers[position]) + " " + shown);
}

bool ted_store_label_line(int kind, int v, std::string_view text, bool blank_label) {
  std::string t(text);
  t.erase(t.find_last_not_of(' ') + 1);
  // Drops a single blank or comma in front, the separator left behind a line number.
  std::size_t from = t.empty() || (t[0] != ' ' && t[0] != ',') ? 0 : 1;
  std::string rest = t.substr(std::min(from, t.size()));
  Text<48>& descriptor = writable_work_area().descriptors[static_cast<std::size_t>(v)];
  if (kind == 8) {
    if (t.empty()) put_text(2, ">>> Warning Line " + std::to_string(v) + " contains an empty descriptor");
    descriptor = Text<48>(rest);
    session_settings.wa_modified = 1;
    return true;
  }
  if (t.find_first_not_of(' ') == std::string::npos) {
    put_text(2, "Line " + std::to_string(v) + " is empty (blank labels not permitted).");
    if (blank_label) rename_variable_label(v, Text<8>("?????"), 0);
    return false;
  }
  if (kind == 9) {
    rename_variable_label(v, Text<8>(rest.substr(0, std::min<std::size_t>(rest.size(), 8))), 0);
    session_settings.wa_modified = 1;
    return true;
  }
  // For label and descriptor together, a blank or comma within the first 8 bytes ends the label:
  // "AGE,Age in years" gives "AGE" and "Age in years". Without one, the label is cut at 8 bytes
  // and the remainder becomes the descriptor.
  std::size_t cut = rest.find_first_of(" ,");
  // A label without a separator in its 8 bytes ends before the character they cannot hold.
  std::size_t label_end = cut == std::string::npos || cut > 8 ? utf8_cut_length(rest, 8) : cut;
  std::string label = rest.substr(0, label_end);
  std::string after = rest.substr(label_end);
  std::size_t d = after.find_first_not_of(" ,");
  if (cut != std::string::npos && cut <= 8) {
    after = d == std::string::npos ? std::string() : after.substr(d);
  } else if (!after.empty() && (after[0] == ' ' || after[0] == ',')) {
    after = after.substr(1);
  }
  rename_variable_label(v, Text<8>(label), 0);
  writable_work_area().descriptors[static_cast<std::size_t>(v)] = Text<48>(after);
  session_settings.wa_modified = 1;
  return true;
}

int ted_apply_correction(std::string& line, std::string_view correction) {
  // The line's first 80 columns and the correction line, a column a character.
  constexpr std::size_t WIDTH = 80;
  std::vector<std::string> saved = ted_columns(column_range(line, 1, WIDTH), WIDTH);
  if (correction.empty()) return 0;
  std::vector<std::string> c = ted_columns(correction);
  if (c[0] == "A" || c[0] == "a") {
    while (!saved.empty() && saved.back() == " ") saved.pop_back();
    saved.insert(saved.end(), c.begin() + 1, c.end());
  } else if (c[0] == "?") {
    put_text(2, "Inline editor commands:");
    put_text(2, "A(ppend) O(verlay) R(eplace) D(delete) I(nsert)");
    put_text(2, "<return> to exit. (-> HELP CLED in KAV mode)");
    return 1;
  } else {
    std::size_t k0 = 0;
    while (k0 < c.size() && c[k0] == " ") ++k0;
    if (k0 == c.size()) return 0;
    // The letter's own column k is the first column edited, and the characters typed behind the
    // letter are the operand. So c[j], counted from 0, belongs to line column j.
    const int k = static_cast<int>(k0) + 1;
    const std::string e = c[k0].size() == 1 ? std::string(1, upper_char(c[k0][0])) : c[k0];
    const auto at_sign = std::find(c.begin(), c.end(), std::string("@"));
    // "@" ends the operand, and last is its column minus 2, because the operand sits one column
    // right of its target. On "ABCDEF", "  RXY@" has k = 3 and last = 4 and gives "ABXYEF"; "
    // IXY@" gives "ABXYCDEF". Without "@" the edit runs through column 80.
    const int last = at_sign == c.end()
                         ? static_cast<int>(WIDTH)
                         : std::min(static_cast<int>(at_sign - c.begin()) + 1 - 2, static_cast<int>(WIDTH));
    if (last < k) return 0;
    // Padding gives the loops and the insert below columns to read up to c[80], however short the
    // typed correction is.
    c.resize(std::max<std::size_t>(c.size(), WIDTH + 2), " ");
    auto from = [](int j) { return static_cast<std::ptrdiff_t>(j - 1); };
    if (e == "R") {
      for (int j = k; j <= last; ++j) saved[j - 1] = c[j];
    } else if (e == "O") {
      for (int j = k; j <= last; ++j)
        if (c[j] != " ") saved[j - 1] = c[j];
    } else if (e == "D") {
      saved.erase(saved.begin() + from(k), saved.begin() + from(last + 1));
    } else if (e == "I") {
      saved.insert(saved.begin() + from(k), c.begin() + k, c.begin() + last + 1);
    } else {
      put_text(2, "Not a legal edit character:" + e);
      return 1;
    }
  }
  // Brings the line back to 80 columns: an insert loses what it pushed beyond, and a delete gets
  // blanks at the end.
  saved.resize(WIDTH, " ");
  line = fixed(ted_joined(saved), TED_SLOT_WIDTH);
  return 0;
}

}  // namespace kav
