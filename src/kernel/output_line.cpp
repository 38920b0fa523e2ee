#include "kernel/output_line.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "kernel/channels.h"
#include "kernel/number_format.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

OutputLine output_line;

namespace {

constexpr int LINE_CAP = static_cast<int>(OUTPUT_LENGTH);

// Bytes of the line being composed before column col.
std::size_t bytes_before(int col) {
  return character_prefix_length(output_line.line_text.view(),
                                 static_cast<std::size_t>(std::max(col - 1, 0)));
}

// Writes piece (of count characters; ascii: all_ascii(piece)) at the next column; blanks the rest
// of the line; advances the column. A column is a character; what falls outside columns
// 1..LINE_CAP is dropped.
void place_piece(std::string_view piece, std::size_t count, bool ascii) {
  OutputLine& ol = output_line;
  const int col = ol.next_column;
  // An ASCII piece after ASCII columns: a column is a byte, and the piece is written in place.
  if (col >= 1 && ascii) {
    const std::size_t keep = static_cast<std::size_t>(std::min(col - 1, LINE_CAP));
    char* text = ol.line_text.data();
    if (all_ascii(std::string_view(text, keep))) {
      std::fill(text + keep, text + OUTPUT_BYTES, ' ');
      std::copy_n(piece.data(), std::min(piece.size(), static_cast<std::size_t>(LINE_CAP) - keep),
                  text + keep);
      ol.next_column = col + static_cast<int>(count);
      return;
    }
  }
  std::string line(ol.line_text.view().substr(0, bytes_before(col)));
  if (col > 1) line = fixed_columns(line, static_cast<std::size_t>(col - 1));
  line += piece.substr(col < 1 ? character_prefix_length(piece, static_cast<std::size_t>(1 - col)) : 0);
  if (character_count(line) > static_cast<std::size_t>(LINE_CAP))
    line.resize(character_prefix_length(line, static_cast<std::size_t>(LINE_CAP)));
  ol.line_text = line;
  ol.next_column = col + static_cast<int>(count);
}

// The text as placed: cut to line_width - 2 characters ending in ">" when it cannot fit even
// from the start of a line.
std::string shortened(std::string_view text) {
  int keep = std::max(output_line.line_width - 3, 0);
  std::string out(text.substr(0, character_prefix_length(text, static_cast<std::size_t>(keep))));
  out.push_back('>');
  return out;
}

bool fits(std::size_t length) {
  return static_cast<long>(output_line.next_column) + static_cast<long>(length) - 1 <= output_line.line_width;
}

// Plural or singular form of naming word k.
std::string naming_form(int k, bool plural) {
  std::string word(trimmed(work_area.naming_word(k).view()));
  std::string form;
  std::size_t slash = word.find('/');
  if (slash == std::string::npos) {
    form = plural ? word + "s" : word;
  } else {
    std::string head = word.substr(0, slash);
    std::string plural_end = word.substr(slash + 1);
    std::size_t blank = head.rfind(' ');
    std::string stem = blank == std::string::npos ? std::string() : head.substr(0, blank);
    std::string single_end = blank == std::string::npos ? head : head.substr(blank + 1);
    form = stem + (plural ? plural_end : single_end);
  }
  if (form.size() > 22) form.resize(22);
  return form;
}

// text "(" sep number ")" with every blank removed; the text alone (blanks removed) for 0.
std::string composed(std::string_view text, char sep, std::int64_t number) {
  if (number == 0) return trimmed_copy(justify_text(4, text, text.size()));
  std::string field = format_field(output_line.formats.int_format[1].view(), static_cast<double>(number),
                                   true, output_line.formats.int_width[1]);
  std::string all = std::string(text) + "(" + std::string(1, sep) + field + ")";
  return trimmed_copy(justify_text(4, all, std::max<std::size_t>(all.size(), 20)));
}

char reference_char() {
  return special_characters.chars.at(1);
}

int case_group(int i) {
  return i >= 1 && i <= MCAS ? work_area.gvar_groups[static_cast<std::size_t>(i)] : 0;
}

// Display text and fixed length of item kind k (5 and above) for index i.
bool item_for_kind(int k, int i, std::string& text, int& fixed_length) {
  int w = output_line.formats.int_width[1];
  bool var_ok = i >= 1 && i <= NDIR;
  bool case_ok = i >= 1 && i <= MCAS;
  auto label = [&] {
    return var_ok ? std::string(work_area.labels[static_cast<std::size_t>(i)].view()) : std::string(8, ' ');
  };
  auto descriptor = [&] {
    return var_ok ? std::string(work_area.descriptors[static_cast<std::size_t>(i)].view())
                  : std::string(48, ' ');
  };
  auto casid = [&] {
    return case_ok ? std::string(work_area.casids[static_cast<std::size_t>(i)].view()) : std::string(4, ' ');
  };
  auto tie = [&] { return var_ok ? work_area.directory[i].tie : 0; };
  switch (k) {
    case 5:
      text = "GVAR:" + std::string(work_area.gvar_description.view());
      fixed_length = 53;
      return true;
    case 6:
      text = std::string(option_table.expression_text.view());
      fixed_length = 30;
      return true;
    case 10:
      text = label();
      fixed_length = 8;
      return true;
    case 11:
      text = descriptor();
      fixed_length = 48;
      return true;
    case 12:
      text = casid();
      fixed_length = 4;
      return true;
    case 13:
      if (work_area.gvar_length > 0) {
        text = composed(casid(), ' ', case_group(i));
        fixed_length = 4 + w + 2;
      } else {
        text = casid();
        fixed_length = 4;
      }
      return true;
    case 14:
      text = composed(label(), ' ', i);
      fixed_length = 8 + w + 2;
      return true;
    case 15:
      text = composed(label(), ' ', i) + " " + descriptor();
      fixed_length = 8 + w + 2 + 48;
      return true;
    case 16:
      text = composed(label(), reference_char(), tie());
      fixed_length = 10 + w + 2;
      return true;
    case 17:
      text = composed(label(), reference_char(), tie()) + " " + descriptor();
      fixed_length = 10 + w + 2 + 50;
      return true;
    case 18:
      text = std::string(group_label(i, 0).view());
      fixed_length = 8;
      return true;
    default:
      return false;
  }
}

constexpr int MESSAGE_CHANNEL = 8;

// A message starts a line of its own: text of another channel still being composed (a heading
// whose line a refusal interrupts) goes out on that channel first. 1 when that output stopped.
int separate_message(int n) {
  OutputLine& ol = output_line;
  if (std::abs(n) != MESSAGE_CHANNEL || ol.next_column <= ol.left_margin) return 0;
  const int pending = ol.pending_channel;
  // Channel 4 keeps its line; 9 and 12 show nothing.
  if (pending < 0 || pending == MESSAGE_CHANNEL || pending == 4 || pending == 9 || pending == 12) return 0;
  return emit_line(pending);
}

// Field, item and text of a formatted number, placed as put_int and put_real place them.
int place_number_field(int n, int mode, int item_kind, std::string_view field, std::string_view text,
                       std::int64_t item_index) {
  int an = std::abs(n);
  long extra = mode != 0 ? static_cast<long>(character_count(text)) : 0;
  if (static_cast<long>(output_line.next_column) + static_cast<long>(field.size()) + extra >
      output_line.line_width) {
    if (emit_line(an) != 0) return 1;
  }
  auto item = [&]() -> int {
    return item_kind != 0 ? item_text(-an, item_kind,
                                      static_cast<int>(std::clamp<std::int64_t>(item_index, -1, 1000000)))
                          : 0;
  };
  if (mode < 0) {
    if (put_text(-an, field) || item() || put_text(-an, " ") || put_text(-an, text)) return 1;
  } else if (mode == 0) {
    if (put_text(-an, field)) return 1;
  } else {
    if (put_text(-an, text) || put_text(-an, field) || item()) return 1;
  }
  return n > 0 ? emit_line(n) : 0;
}

// Whether a formatted field is the mark of a number its field cannot hold.
bool overflowed(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view shown = trimmed(field.substr(first));
  return shown.find_first_not_of('*') == std::string_view::npos ||
         shown.find_first_not_of('!') == std::string_view::npos;
}

// The first item of a format text: its letter (upper case, 0 when none) and its decimals (-1 when
// not given). "(2X,F8.2)" gives F and 2.
char first_data_item(std::string_view format, int& decimals) {
  decimals = -1;
  bool quoted = false;
  char quote = 0;
  for (std::size_t k = 0; k < format.size(); ++k) {
    const char c = format[k];
    if (quoted) {
      if (c == quote) quoted = false;
      continue;
    }
    if (c == '\'' || c == '"') {
      quoted = true;
      quote = c;
      continue;
    }
    const char u = upper_char(c);
    if (u != 'I' && u != 'F' && u != 'E' && u != 'G') continue;
    const std::size_t dot = format.find('.', k);
    const std::size_t stop = format.find_first_of(",)", k);
    if (dot != std::string_view::npos && dot < stop) {
      int d = 0;
      std::size_t p = dot + 1;
      for (; p < format.size() && format[p] >= '0' && format[p] <= '9'; ++p) d = d * 10 + (format[p] - '0');
      if (p > dot + 1) decimals = d;
    }
    return u;
  }
  return 0;
}

// The significant digits before the decimal point of a fixed-point or integer field: from the
// first digit to the last one that is not zero ("-12300.50": 3, "10000000000.": 1,
// "1000000015047466219876688855040.00": 31).
int whole_digit_count(std::string_view field) {
  const std::size_t point = std::min(field.find('.'), field.size());
  const std::string_view whole = field.substr(0, point);
  const std::size_t first = whole.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<int>(whole.find_last_of("123456789") - first + 1);
}

constexpr int VBIG_FORMAT = 6;   // the display format of very big numbers
constexpr int FLOAT_DIGITS = 9;  // significant whole digits a field may show: those that tell floats apart

// value in the display format of very big numbers; when even that format cannot hold it (SET
// FORMAT made it narrow), in G15.4.
std::string very_big_field(double value) {
  std::string field;
  if (format_value(output_line.formats.real_format[VBIG_FORMAT].view(), value, false, field) &&
      !overflowed(field) && field.size() <= WORK_FIELD && field.find_first_of("Ee") != std::string::npos)
    return field;
  format_value("(G15.4)", value, false, field);
  return field;
}

// The text of a value of no number: a result past the range of single precision, or undefined.
std::string_view no_number_text(double value) {
  if (std::isnan(value)) return "Undefined";
  return std::signbit(value) ? "-Overflow" : "Overflow";
}

// Right-justified in width columns; a longer text is kept whole.
std::string right_justified(std::string_view text, int width) {
  std::string out;
  if (static_cast<int>(text.size()) < width) out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  out += text;
  return out;
}

}  // namespace

std::string field_or_very_big(std::string_view format, double value, int width) {
  return format_field(format, value, false, width);
}

std::string trimmed_copy(std::string_view s) {
  return std::string(trimmed(s));
}

std::string format_field(std::string_view format_text, double value, bool integer, int width) {
  width = std::max(width, 0);
  std::string field;
  int decimals = -1;
  const char letter = first_data_item(format_text, decimals);
  const bool formatted = format_value(format_text, value, integer, field);
  // A number no format can give: said as a word, never as Inf or NaN.
  if (!std::isfinite(value) && letter != 0) return right_justified(no_number_text(value), width);
  // A format text that formats nothing (invalid, or a value that does not suit it): the marks.
  if (!formatted && !(integer && letter == 'I' && value == std::trunc(value))) {
    std::string out(static_cast<std::size_t>(width), ' ');
    std::copy_n("!!!!!", std::min<std::size_t>(5, out.size()), out.begin());
    return out;
  }
  const bool fixed_form = letter == 'F' || letter == 'I' ||
                          (letter == 'G' && formatted && field.find_first_of("Ee") == std::string::npos);
  // A work field wider than WORK_FIELD is no field of a number: it is widened from the narrowest.
  // A fixed-point field that had to leave out the zero before the point (".50", "-.00") is widened
  // too, so that every field of a number shows that zero.
  const std::size_t shown = field.find_first_not_of(' ');
  const bool zero_left_out = fixed_form && letter != 'I' && shown != std::string::npos &&
                             (field.compare(shown, 1, ".") == 0 || field.compare(shown, 2, "-.") == 0);
  const bool whole = formatted && !overflowed(field) && field.size() <= WORK_FIELD && !zero_left_out;
  // Digits a float does not hold: an integer of the system's own (exact in double) has none.
  const bool exact_integer = integer && std::fabs(value) < 9.0e15;
  const auto held = [&](std::string_view text) {
    return exact_integer || whole_digit_count(text) <= FLOAT_DIGITS;
  };
  // A field that holds the number, without digits a float does not hold.
  if (whole && (!fixed_form || held(field))) {
    // The first width characters of the work field, padded with blanks to width; a number that
    // would lose characters to that cut is kept whole, right-justified.
    const std::size_t w = static_cast<std::size_t>(width);
    if (field.size() > w && field.find_first_not_of(' ', w) != std::string::npos)
      return right_justified(trimmed(std::string_view(field).substr(field.find_first_not_of(' '))), width);
    field.resize(w, ' ');
    return field;
  }
  if (letter == 'F' || letter == 'I' || letter == 'G') {
    // Widened: the narrowest field of the same decimals (an integer as an integer).
    std::string wide;
    const bool as_integer = letter == 'I' && exact_integer;
    const std::string narrow =
        as_integer ? std::string("(I0)") : "(F0." + std::to_string(std::max(decimals, 0)) + ")";
    if (format_value(narrow, value, as_integer, wide) && !overflowed(wide) && held(wide)) {
      // F0.d leaves out the zero before the point; a widened field keeps it.
      if (!as_integer && (wide.starts_with(".") || wide.starts_with("-."))) wide.insert(wide.find('.'), "0");
      return right_justified(wide, width);
    }
  }
  return right_justified(very_big_field(value), width);
}

float read_back_number(const std::string& text) {
  // Reading back a value near the ends of the range is no numeric exception of the command;
  // the volatile store keeps the conversion before the restore.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  volatile float read_back = std::strtof(text.c_str(), nullptr);
  const float back = read_back;
  std::fesetenv(&environment);
  return back;
}

std::string written_number(float value, int d, int width) {
  d = std::clamp(d, 0, 9);
  const double x = static_cast<double>(value);
  std::string text;
  if (!std::isfinite(value)) {
    format_value("(F0." + std::to_string(d) + ")", x, false, text);
    return right_justified(text, width);
  }
  // The narrowest F field of d decimals, with the zero before the point kept.
  if (format_value("(F0." + std::to_string(d) + ")", x, false, text) && !overflowed(text)) {
    if (text.starts_with(".") || text.starts_with("-.")) text.insert(text.find('.'), "0");
    const bool zero_shown = text.find_first_of("123456789") == std::string::npos;
    if (whole_digit_count(text) <= FLOAT_DIGITS && (value == 0.0f || !zero_shown)) {
      if (d == 0 && text.ends_with(".")) text.pop_back();
      return right_justified(text, width);
    }
  }
  // The exponent form: the fewest significant digits that read back as the same value.
  for (int digits = 1; digits <= 9; ++digits) {
    std::string e;
    if (!format_value("(E0." + std::to_string(digits) + "E2)", x, false, e)) break;
    if (e.starts_with(".") || e.starts_with("-.")) e.insert(e.find('.'), "0");
    const float back = read_back_number(e);
    text = e;
    if (back == value && std::signbit(back) == std::signbit(value)) break;
  }
  return right_justified(text, width);
}

int put_text(int n, std::string_view text) {
  return put_text_repeated(n, text, 1);
}

int put_text_repeated(int n, std::string_view text, int count) {
  if (separate_message(n) != 0) return 1;
  output_line.pending_channel = std::abs(n);
  if (count <= 0) return n > 0 ? emit_line(n) : 0;
  if (text.empty()) {
    place_piece("", 0, true);
    return n > 0 ? emit_line(n) : 0;
  }
  std::string_view piece = text;
  std::string cut;  // the piece as shortened, once it could not fit a line
  // A text taken from the line itself is copied first, since placing it rewrites the line.
  const char* line = output_line.line_text.data();
  const std::less<const char*> before;
  if (!before(text.data(), line) && before(text.data(), line + OUTPUT_BYTES)) {
    cut = text;
    piece = cut;
  }
  bool ascii = all_ascii(piece);
  std::size_t length = ascii ? piece.size() : character_count(piece);
  for (int r = 0; r < count; ++r) {
    if (!fits(length) && output_line.next_column > 1) {
      if (emit_line(n) != 0) return 1;
    }
    if (!fits(length)) {
      cut = shortened(piece);
      piece = cut;
      ascii = all_ascii(piece);
      length = character_count(piece);
    }
    place_piece(piece, length, ascii);
  }
  return n > 0 ? emit_line(n) : 0;
}

int put_trimmed_text(int n, std::string_view text) {
  std::size_t len = std::max<std::size_t>(trimmed_length(text), 1);
  return put_text(n, text.empty() ? std::string_view(" ") : text.substr(0, len));
}

int put_char_after_text(int n, char c) {
  const std::size_t bytes = output_line.line_text.trimmed_length();
  const int last = static_cast<int>(character_count(output_line.line_text.view().substr(0, bytes)));
  if (last + 1 > output_line.line_width) {
    if (emit_line(std::abs(n)) != 0) return 1;
    return n > 0 ? emit_line(n) : 0;
  }
  output_line.line_text.put(bytes + 1, std::string_view(&c, 1));
  output_line.next_column = last + 2;
  return n > 0 ? emit_line(n) : 0;
}

int put_list_items(int n, std::span<const std::string> items) {
  for (const std::string& item : items)
    if (put_text(-std::abs(n), item) != 0) return 1;
  return n > 0 ? emit_line(n) : 0;
}

std::string composed_apart(const std::function<int(int)>& compose, int& status) {
  constexpr int DISCARD = 9;
  OutputLine& ol = output_line;
  const Text<OUTPUT_BYTES> saved_text = ol.line_text;
  const int saved_column = ol.next_column;
  const int saved_margin = ol.left_margin;
  const int saved_channel = ol.pending_channel;
  ol.line_text.clear();
  ol.next_column = 1;
  ol.left_margin = 1;
  status = compose(-DISCARD);
  std::string text;
  int end_column = 1;
  take_line_text(text, OUTPUT_BYTES, end_column, 1);
  text.resize(static_cast<std::size_t>(std::clamp(end_column - 1, 0, static_cast<int>(OUTPUT_BYTES))));
  ol.line_text = saved_text;
  ol.next_column = saved_column;
  ol.left_margin = saved_margin;
  ol.pending_channel = saved_channel;
  return text;
}

int put_composed_item(int n, const std::function<int(int)>& compose) {
  int status = 0;
  const std::string item = composed_apart(compose, status);
  if (status != 0) return 1;
  return put_text(n, item);
}

int put_symbols(int n, int k, int count) {
  return put_text_repeated(n, std::string(1, get_plot_symbol(k)), count);
}

int put_int(int n, int code, std::int64_t value, int mode, std::string_view text) {
  NumberFormats& nf = output_line.formats;
  std::string format;
  int width = 0;
  if (code < 1 || code > 7) {
    format = choose_number_format(1, static_cast<float>(value), static_cast<float>(value), 0, true, width);
    nf.int_width[8] = width;
  } else {
    format = std::string(nf.int_format[static_cast<std::size_t>(code)].view());
    width = nf.int_width[static_cast<std::size_t>(code)];
  }
  std::string field;
  if (std::abs(mode) == 2 && value == 0)
    field.assign(static_cast<std::size_t>(std::max(width, 0)), ' ');
  else
    field = format_field(format, static_cast<double>(value), true, width);
  int item_kind = std::abs(mode) > 2 ? std::abs(mode) - 2 : 0;
  return place_number_field(n, mode, item_kind, field, text, value - 1);
}

int put_real(int n, int code, float value, int d, std::string_view text) {
  NumberFormats& nf = output_line.formats;
  std::string format;
  int width = 0;
  if (code >= 1 && code <= 7) {
    format = std::string(nf.real_format[static_cast<std::size_t>(code)].view());
    width = nf.real_width[static_cast<std::size_t>(code)];
  } else {
    int decimals = session_settings.number_decimals;
    if (code == 9) decimals = std::max(decimals, 2);
    if (code == 10) decimals = std::abs(d);
    if (code >= 11) {
      if (d == 0) {
        double t = std::trunc(static_cast<double>(value));
        std::int64_t iv = std::isfinite(t) && std::fabs(t) < 9.0e18 ? static_cast<std::int64_t>(t) : 0;
        return put_int(n, 8, iv, 1, text);
      }
      decimals = std::abs(d);
    }
    format = choose_number_format(1, value, value, decimals, false, width);
    nf.real_width[8] = width;
  }
  std::string field = format_field(format, static_cast<double>(value), false, width);
  return place_number_field(n, d, 0, field, text, 0);
}

int item_text(int n, int kind, int i) {
  int k = std::abs(kind);
  if (k >= 1 && k <= 4) return put_text(n, " " + naming_form(k, i != 0));
  if (k == 20 || k == 21) {
    int sub = k == 20 ? output_line.id_item_kinds / 100 : output_line.id_item_kinds % 100;
    if (sub == 20 || sub == 21) return 0;
    return item_text(n, kind < 0 ? -sub : sub, i);
  }
  std::string text;
  int fixed_length = 0;
  if (!item_for_kind(k, i, text, fixed_length)) return 0;
  if (kind > 0) return put_text(n, std::string(trimmed(text)) + " ");
  // A fixed-length item takes its length in columns, whatever bytes its characters take.
  return put_text(n, fixed_columns(text, static_cast<std::size_t>(fixed_length)));
}

void put_caption_item(std::string_view caption, int i) {
  if (put_text(-1, caption) || put_text(-1, ":")) return;
  item_text(1, 15, i);
}

namespace {
int item_line(int channel, std::string_view text1, std::int64_t value, int kind, std::string_view text2) {
  if (put_text(-channel, text1)) return 1;
  if (put_text(-channel, " ")) return 1;
  if (put_int(-channel, 1, value, kind != 0 ? kind + 2 : 0, "")) return 1;
  return put_text(channel, text2);
}
}  // namespace

int write_item_line(std::string_view text1, std::int64_t value, int kind, std::string_view text2) {
  return item_line(1, text1, value, kind, text2);
}

int show_item_line(std::string_view text1, std::int64_t value, int kind, std::string_view text2) {
  return item_line(2, text1, value, kind, text2);
}

std::string_view composed_columns(int columns) {
  return output_line.line_text.view().substr(0, bytes_before(columns + 1));
}

void take_line_text(std::string& text, std::size_t length, int& old_column, int col) {
  col = std::clamp(col, 1, LINE_CAP + 1);
  const std::size_t from = bytes_before(col);
  text = fixed(output_line.line_text.view().substr(from), length);
  // Past the line's LINE_CAP columns the blanks count one byte each.
  const std::size_t end = bytes_before(output_line.next_column);
  const std::size_t beyond = static_cast<std::size_t>(
      std::max(output_line.next_column - 1 -
                   static_cast<int>(character_count(output_line.line_text.view().substr(0, end))),
               0));
  old_column = static_cast<int>(end + beyond) + 1;
  output_line.line_text.clear();
  output_line.next_column = 1;
}

void set_column(int col) {
  OutputLine& ol = output_line;
  if (col > 0) {
    ol.next_column = col;
    ol.saved_column = col;
  } else if (col == 0) {
    ol.next_column = ol.saved_column;
  } else if (col == -1) {
    ol.saved_column = ol.next_column;
  } else if (col == -2) {
    ol.left_margin = 1;
  } else if (col == -3) {
    ol.left_margin = ol.next_column;
  }
}

void set_line_width(int kind) {
  output_line.line_width =
      kind == 2 ? session_settings.screen[SCR_PRINT_WIDTH] : session_settings.screen[SCR_WIDTH];
}

int get_line_metric(int kind, int code) {
  const OutputLine& ol = output_line;
  int c = std::clamp(code, 0, 8);
  switch (kind) {
    case 0:
      return ol.next_column;
    case 1:
      return ol.line_width - ol.next_column + 1;
    case 2:
      return ol.formats.int_width[static_cast<std::size_t>(c)];
    case 3:
      return ol.formats.real_width[static_cast<std::size_t>(c)];
    case 4:
      return ol.line_width;
    case 5:
      return ol.id_item_kinds / 100 == 12 ? 4 : ol.formats.int_width[1] + 6;
    case 6:
      return ol.id_item_kinds % 100 == 10 ? 8 : ol.formats.int_width[1] + 10;
    default:
      return 0;
  }
}

void define_number_format(int kind, std::string_view format, int width) {
  if (kind == 1) {
    output_line.formats.int_format[7] = format;
    output_line.formats.int_width[7] = width;
  } else {
    output_line.formats.real_format[7] = format;
    output_line.formats.real_width[7] = width;
  }
}

void set_default_number_formats(int mcas) {
  NumberFormats& nf = output_line.formats;
  static constexpr const char* reals[8] = {"undefined", "(F8.2)",  "(F6.2)",  "(F8.3)",
                                           "(F8.2)",    "(F12.2)", "(G15.4)", "(F8.2)"};
  static constexpr int real_widths[8] = {0, 8, 6, 8, 8, 12, 15, 8};
  static constexpr const char* ints[8] = {"", "", "(I1)", "(I3)", "(I5)", "(I8)", "(I12)", "(I3)"};
  static constexpr int int_widths[8] = {0, 0, 1, 3, 5, 8, 12, 3};
  int digits = static_cast<int>(std::to_string(std::abs(mcas)).size());
  for (int k = 0; k <= 7; ++k) {
    nf.real_format[static_cast<std::size_t>(k)] = reals[k];
    nf.real_width[static_cast<std::size_t>(k)] = real_widths[k];
    nf.int_format[static_cast<std::size_t>(k)] = ints[k];
    nf.int_width[static_cast<std::size_t>(k)] = int_widths[k];
  }
  nf.int_format[1] = "(I" + std::to_string(digits) + ")";
  nf.int_width[1] = digits;
  nf.real_width[8] = 0;
  nf.int_width[8] = 0;
}

}  // namespace kav
