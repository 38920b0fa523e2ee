// The number-format engine: parsing format texts, writing values through them and reading
// records through them; free-field reading.
#include "kernel/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "records/text.h"

namespace kav {

namespace {

constexpr std::size_t FIELD_BUFFER = 1024;         // holds any formatted number (F0.256 of 1E308 included)
constexpr std::size_t INLINE_ITEMS = 8;            // items format_value parses without the heap
constexpr std::size_t MAX_NUMBER_TEXT = 600;       // longest number text accepted on input
constexpr std::int64_t NUMBER_CLAMP = 1000000000;  // numbers in a format text stop growing here
// Numbers read with at most 8 digits that make at most 2^24, scaled by at most 10^10: the digits
// and the power of ten are exact floats (see exact_scaled).
constexpr std::size_t EXACT_DIGITS = 8;
constexpr std::uint64_t EXACT_MANTISSA = 1u << 24;
constexpr std::int64_t EXACT_POWER = 10;
constexpr std::array<float, 11> EXACT_POWERS{1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                             1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

bool is_data(FormatCode code) {
  return code == FormatCode::integer || code == FormatCode::fixed || code == FormatCode::exponent ||
         code == FormatCode::general || code == FormatCode::text;
}

bool is_repeatable(FormatCode code) {
  return is_data(code) || code == FormatCode::new_record;
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

struct Shape {
  int reversion = 0;
  bool reversion_has_data = false;
};

// Parses a format text into out (at most capacity items are stored; count tells how many the
// text has, so a caller with too small a buffer can parse again into a larger one).
class Parser {
 public:
  Parser(std::string_view text, FormatDirection direction, FormatItem* out, std::size_t capacity)
      : text_(text),
        input_(direction != FormatDirection::output),
        integers_(direction != FormatDirection::input),
        out_(out),
        capacity_(capacity) {}

  bool run(std::size_t& count, Shape& shape, std::string* error) {
    bool ok = parse_all();
    if (!ok) {
      if (error) *error = std::string(why_) + " (column " + std::to_string(where_ + 1) + ")";
      return false;
    }
    count = count_;
    shape.reversion = reversion_;
    shape.reversion_has_data = reversion_has_data_;
    return true;
  }

 private:
  bool parse_all() {
    if (peek() != '(') return fail("missing initial left parenthesis");
    ++pos_;
    if (!list(0)) return false;
    if (peek() != 0) return fail("text after the closing parenthesis");
    return true;
  }

  // Next character that is not a blank (0 at the end); pos_ is left on it.
  char peek() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ < text_.size() ? text_[pos_] : 0;
  }

  bool fail(const char* why) {
    why_ = why;
    where_ = std::min(pos_, text_.size());
    return false;
  }

  // An unsigned number, blanks allowed between its digits; false when no digit comes.
  bool number(std::int64_t& value) {
    if (!is_digit(peek())) return false;
    value = 0;
    while (is_digit(peek())) {
      value = std::min(value * 10 + (text_[pos_] - '0'), NUMBER_CLAMP);
      ++pos_;
    }
    return true;
  }

  std::size_t emit(const FormatItem& item) {
    if (count_ < capacity_) out_[count_] = item;
    if (is_data(item.code) && count_ >= static_cast<std::size_t>(reversion_)) reversion_has_data_ = true;
    return count_++;
  }

  bool count_uses(std::int64_t uses) {
    expanded_ += uses;
    if (expanded_ > FORMAT_MAX_EXPANDED) return fail("format too large");
    return true;
  }

  // Items up to and including the ")" that closes the list opened just before.
  bool list(int depth) {
    bool first = true;
    bool after_comma = false;
    for (;;) {
      char c = peek();
      if (c == 0) return fail("missing closing parenthesis");
      if (c == ')') {
        ++pos_;
        return true;
      }
      if (c == ',') {
        if (first || after_comma) return fail("unexpected comma");
        ++pos_;
        after_comma = true;
        continue;
      }
      if (!item(depth)) return false;
      first = false;
      after_comma = false;
    }
  }

  bool width(std::int64_t& w, std::int64_t least) {
    if (!number(w)) return fail("width required");
    if (w < least) return fail(least == 0 ? "width required" : "positive width required");
    if (w > FORMAT_MAX_WIDTH) return fail("width too large");
    return true;
  }

  bool decimals(std::int64_t& d) {
    if (peek() != '.') return fail("period required");
    ++pos_;
    if (!number(d)) return fail("number of decimals required");
    if (d > FORMAT_MAX_WIDTH) return fail("too many decimals");
    return true;
  }

  bool item(int depth) {
    std::size_t start = pos_;
    std::int64_t r = -1;
    number(r);
    char c = upper(peek());
    bool has_repeat = r >= 0;
    if (has_repeat && c != 'X') {
      if (r == 0) return fail("zero repeat count");
      if (r > FORMAT_MAX_REPEAT) return fail("repeat count too large");
    }
    std::int64_t repeat = has_repeat ? r : 1;
    FormatItem it;
    it.repeat = static_cast<std::int32_t>(repeat);
    std::int64_t w = 0, d = -1, e = -1;
    std::int64_t least = input_ ? 1 : 0;  // w = 0 only on output
    switch (c) {
      case '(': {
        ++pos_;
        if (depth + 1 > FORMAT_MAX_DEPTH) return fail("groups nested too deeply");
        it.code = FormatCode::group_open;
        if (depth == 0) {
          reversion_ = static_cast<int>(count_);
          reversion_has_data_ = false;
        }
        std::size_t open = emit(it);
        std::int64_t outer = multiplier_;
        multiplier_ *= repeat;
        if (!count_uses(multiplier_)) return false;
        if (!list(depth + 1)) return false;
        multiplier_ = outer;
        FormatItem close;
        close.code = FormatCode::group_close;
        close.offset = static_cast<std::int32_t>(open);
        std::size_t closed = emit(close);
        if (open < capacity_) out_[open].offset = static_cast<std::int32_t>(closed);
        return true;
      }
      case 'I':
        ++pos_;
        if (!integers_) return fail("I format not allowed for real data");
        if (!width(w, least)) return false;
        if (peek() == '.') {
          ++pos_;
          if (!number(d)) return fail("minimum digits required");
          if (w > 0 && d > w) return fail("minimum digits exceed the field width");
          if (d > FORMAT_MAX_WIDTH) return fail("minimum digits too large");
        }
        it.code = FormatCode::integer;
        break;
      case 'F':
        ++pos_;
        if (!width(w, least) || !decimals(d)) return false;
        it.code = FormatCode::fixed;
        break;
      case 'E':
      case 'G':
        ++pos_;
        if (!width(w, least) || !decimals(d)) return false;
        if (upper(peek()) == 'E') {
          ++pos_;
          if (!number(e)) return fail("exponent width required");
          if (e > FORMAT_MAX_WIDTH) return fail("exponent width too large");
        }
        it.code = c == 'E' ? FormatCode::exponent : FormatCode::general;
        break;
      case 'A':
        ++pos_;
        w = -1;
        if (is_digit(peek()) && !width(w, 1)) return false;
        it.code = FormatCode::text;
        break;
      case 'X':
        ++pos_;
        if (has_repeat && r == 0) return fail("positive column count required");
        if (has_repeat && r > FORMAT_MAX_WIDTH) return fail("column count too large");
        w = has_repeat ? r : 1;
        it.repeat = 1;
        it.code = FormatCode::skip;
        has_repeat = false;
        break;
      case 'T': {
        ++pos_;
        char next = upper(peek());
        it.code = FormatCode::tab;
        if (next == 'L' || next == 'R') {
          ++pos_;
          it.code = next == 'L' ? FormatCode::tab_left : FormatCode::skip;
        }
        if (!number(w) || w < 1) return fail("positive column required");
        if (w > FORMAT_MAX_WIDTH) return fail("column too large");
        if (has_repeat) return fail("repeat count not allowed here");
        break;
      }
      case '/':
        ++pos_;
        it.code = FormatCode::new_record;
        break;
      case ':':
        ++pos_;
        if (has_repeat) return fail("repeat count not allowed here");
        it.code = FormatCode::colon;
        break;
      case '\'':
      case '"': {
        if (has_repeat) return fail("repeat count not allowed here");
        if (input_) return fail("quoted text in an input format");
        char q = text_[pos_];
        std::size_t first = ++pos_;
        for (;;) {
          if (pos_ >= text_.size()) {
            pos_ = start;
            return fail("quoted text not closed");
          }
          if (text_[pos_] == q) {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == q) {
              pos_ += 2;
              continue;
            }
            break;
          }
          ++pos_;
        }
        it.code = FormatCode::literal;
        it.quote = q;
        it.offset = static_cast<std::int32_t>(first);
        it.length = static_cast<std::int32_t>(pos_ - first);
        ++pos_;
        break;
      }
      case 'P':
        return fail("scale factors are not supported");
      case 0:
        return fail("missing closing parenthesis");
      default:
        return fail("unknown item in format");
    }
    if (has_repeat && !is_repeatable(it.code)) return fail("repeat count not allowed here");
    it.width = static_cast<std::int32_t>(w);
    it.digits = static_cast<std::int32_t>(d);
    it.exponent = static_cast<std::int32_t>(e);
    if (!count_uses(multiplier_ * it.repeat)) return false;
    emit(it);
    return true;
  }

  std::string_view text_;
  bool input_;
  bool integers_;  // I items allowed
  FormatItem* out_;
  std::size_t capacity_;
  std::size_t count_ = 0;
  std::size_t pos_ = 0;
  std::int64_t multiplier_ = 1;
  std::int64_t expanded_ = 0;
  int reversion_ = 0;
  bool reversion_has_data_ = false;
  const char* why_ = "";
  std::size_t where_ = 0;
};

// Walks the items of a format in execution order: groups repeated, repeat counts unrolled.
class Cursor {
 public:
  explicit Cursor(std::span<const FormatItem> items) : items_(items) {}

  // The next item to act on; nullptr at the end of the format.
  const FormatItem* next() {
    if (left_ > 0) {
      --left_;
      return current_;
    }
    while (index_ < items_.size()) {
      const FormatItem& it = items_[index_];
      if (it.code == FormatCode::group_open) {
        opens_[depth_] = index_;
        counts_[depth_] = it.repeat;
        ++depth_;
        ++index_;
        continue;
      }
      if (it.code == FormatCode::group_close) {
        if (--counts_[depth_ - 1] > 0) {
          index_ = opens_[depth_ - 1] + 1;
        } else {
          --depth_;
          ++index_;
        }
        continue;
      }
      ++index_;
      current_ = &it;
      left_ = is_repeatable(it.code) ? it.repeat - 1 : 0;
      return current_;
    }
    return nullptr;
  }

  // Takes up to most of the repeats of the current item that are still to come, for the caller
  // to act on as next() would have returned them; returns how many it took.
  std::int32_t take_repeats(std::int32_t most) {
    const std::int32_t n = std::min(left_, most);
    left_ -= n;
    return n;
  }

  // Starts again at item at (format reversion).
  void revert(int at) {
    index_ = static_cast<std::size_t>(at);
    depth_ = 0;
    left_ = 0;
  }

 private:
  std::span<const FormatItem> items_;
  std::size_t index_ = 0;
  const FormatItem* current_ = nullptr;
  std::int32_t left_ = 0;
  int depth_ = 0;
  std::array<std::size_t, FORMAT_MAX_DEPTH + 1> opens_;  // set before use
  std::array<std::int32_t, FORMAT_MAX_DEPTH + 1> counts_;
};

// ---- Output fields. Each writer puts its field into out and returns its length. ----

std::size_t fill(char* out, std::size_t n, char c) {
  std::memset(out, c, n);
  return n;
}

// s right-justified in w columns (w = 0: s as it is); asterisks when it does not fit.
std::size_t justify(std::string_view s, int w, char* out) {
  if (w == 0) {
    std::memcpy(out, s.data(), s.size());
    return s.size();
  }
  std::size_t width = static_cast<std::size_t>(w);
  if (s.size() > width) return fill(out, width, '*');
  std::size_t lead = width - s.size();
  fill(out, lead, ' ');
  std::memcpy(out + lead, s.data(), s.size());
  return width;
}

// NaN and the infinities.
std::size_t write_special(double v, int w, char* out) {
  if (std::isnan(v)) return justify("NaN", w, out);
  if (std::signbit(v)) return justify(w == 0 || w < 9 ? "-Inf" : "-Infinity", w, out);
  return justify(w == 0 || w < 8 ? "Inf" : "Infinity", w, out);
}

std::size_t write_integer(std::int64_t v, int w, int m, char* out) {
  std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char digits[32];
  std::size_t nd = 0;
  if (!(a == 0 && m == 0)) nd = static_cast<std::size_t>(std::to_chars(digits, digits + 32, a).ptr - digits);
  std::size_t zeros = m > 0 && static_cast<std::size_t>(m) > nd ? static_cast<std::size_t>(m) - nd : 0;
  char text[FIELD_BUFFER];
  std::size_t n = 0;
  if (v < 0) text[n++] = '-';
  n += fill(text + n, zeros, '0');
  std::memcpy(text + n, digits, nd);
  n += nd;
  if (n == 0 && w == 0) text[n++] = ' ';  // I0.0 of zero: one blank
  return justify({text, n}, w, out);
}

// The fixed-point text of |v| with d decimals into text: "12.50", "0.12", or "3" when d = 0.
// A REAL value (a double that holds a float) times 10^d for d <= EXACT_DECIMALS is exact in double
// precision (24 bits of the float times 5^d of at most 28 bits), so rounding that product to an
// integer (ties to even) gives the same digits as the correctly rounded conversion. Up to
// EXACT_LIMIT the integer is exact too.
constexpr int EXACT_DECIMALS = 12;
constexpr double EXACT_LIMIT = 9.0e15;

std::size_t fixed_digits(double v, int d, char* text) {
  double a = std::fabs(v);
  if (d <= EXACT_DECIMALS && static_cast<double>(static_cast<float>(a)) == a) {
    static constexpr double powers[EXACT_DECIMALS + 1] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                                          1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    double scaled = a * powers[d];
    if (scaled < EXACT_LIMIT) {
      char digits[32];
      auto end =
          std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(std::nearbyint(scaled)))
              .ptr;
      std::size_t nd = static_cast<std::size_t>(end - digits);
      std::size_t whole = nd > static_cast<std::size_t>(d) ? nd - static_cast<std::size_t>(d) : 0;
      std::size_t n = 0;
      if (whole == 0) {
        text[n++] = '0';
      } else {
        std::memcpy(text, digits, whole);
        n = whole;
      }
      if (d > 0) {
        text[n++] = '.';
        std::size_t zeros = static_cast<std::size_t>(d) - (nd - whole);
        std::memset(text + n, '0', zeros);
        n += zeros;
        std::memcpy(text + n, digits + whole, nd - whole);
        n += nd - whole;
      }
      return n;
    }
  }
  auto r = std::to_chars(text, text + FIELD_BUFFER, a, std::chars_format::fixed, d);
  return static_cast<std::size_t>(r.ptr - text);
}

// Fw.d of a finite v. minimal: the narrowest form (w ignored); keep_zero keeps the zero before the
// point of a value below 1 in the narrowest form. false when the value does not fit in w.
bool fixed_text(double v, int w, int d, bool minimal, bool keep_zero, char* out, std::size_t& n) {
  char digits[FIELD_BUFFER];
  std::size_t nd = fixed_digits(v, d, digits);
  bool negative = std::signbit(v);
  bool optional_zero = d > 0 && digits[0] == '0';
  std::size_t need = (negative ? 1 : 0) + nd + (d == 0 ? 1 : 0);
  std::size_t skip = 0;
  if (optional_zero && (minimal ? !keep_zero : need > static_cast<std::size_t>(w))) {
    skip = 1;
    --need;
  }
  if (!minimal && need > static_cast<std::size_t>(w)) return false;
  n = 0;
  if (!minimal) n = fill(out, static_cast<std::size_t>(w) - need, ' ');
  if (negative) out[n++] = '-';
  std::memcpy(out + n, digits + skip, nd - skip);
  n += nd - skip;
  if (d == 0) out[n++] = '.';
  return true;
}

std::size_t write_fixed(double v, int w, int d, char* out) {
  if (!std::isfinite(v)) return write_special(v, w, out);
  std::size_t n = 0;
  if (!fixed_text(v, w, d, w == 0, false, out, n)) return fill(out, static_cast<std::size_t>(w), '*');
  return n;
}

// The d significant digits of a finite v into digits and the Fortran exponent (0.ddd x 10^exp).
int significant_digits(double v, int d, char* digits) {
  if (v == 0) {
    fill(digits, static_cast<std::size_t>(d), '0');
    return 0;
  }
  char text[FIELD_BUFFER];
  auto r = std::to_chars(text, text + FIELD_BUFFER, std::fabs(v), std::chars_format::scientific, d - 1);
  std::string_view s(text, static_cast<std::size_t>(r.ptr - text));
  std::size_t e = s.find('e');
  std::size_t n = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] != '.') digits[n++] = s[i];
  }
  int x = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), x);
  return x + 1;
}

// Ew.dEe of a finite v (d > 0); e < 0 when not given, 0 for the fewest exponent digits.
std::size_t write_exponent_form(double v, int w, int d, int e, char* out) {
  char digits[FIELD_BUFFER];
  int exp = significant_digits(v, d, digits);
  unsigned ae = static_cast<unsigned>(exp < 0 ? -exp : exp);
  char ed[16];
  std::size_t nd = static_cast<std::size_t>(std::to_chars(ed, ed + 16, ae).ptr - ed);
  char tail[FIELD_BUFFER];
  std::size_t nt = 0;
  char sign = exp < 0 ? '-' : '+';
  if (w == 0 && exp == 0) {
    nd = 0;  // the narrowest form leaves out an exponent of 0
  } else if (e < 0 && w > 0) {
    if (ae <= 99) {
      tail[nt++] = 'E';
      tail[nt++] = sign;
      if (nd < 2) tail[nt++] = '0';
    } else {
      tail[nt++] = sign;  // three exponent digits take the place of the letter
    }
  } else {
    std::size_t want = e > 0 ? static_cast<std::size_t>(e) : nd;
    if (nd > want)
      return fill(out, w > 0 ? static_cast<std::size_t>(w) : want + static_cast<std::size_t>(d) + 4, '*');
    tail[nt++] = 'E';
    tail[nt++] = sign;
    nt += fill(tail + nt, want - nd, '0');
  }
  std::memcpy(tail + nt, ed, nd);
  nt += nd;
  bool negative = std::signbit(v);
  std::size_t need = (negative ? 1 : 0) + 2 + static_cast<std::size_t>(d) + nt;  // sign, "0.", digits
  bool zero = true;
  if (w > 0 && need > static_cast<std::size_t>(w)) {
    zero = false;
    --need;
    if (need > static_cast<std::size_t>(w)) return fill(out, static_cast<std::size_t>(w), '*');
  }
  std::size_t n = w > 0 ? fill(out, static_cast<std::size_t>(w) - need, ' ') : 0;
  if (negative) out[n++] = '-';
  if (zero) out[n++] = '0';
  out[n++] = '.';
  std::memcpy(out + n, digits, static_cast<std::size_t>(d));
  n += static_cast<std::size_t>(d);
  std::memcpy(out + n, tail, nt);
  return n + nt;
}

std::size_t write_exponent(double v, int w, int d, int e, char* out) {
  if (!std::isfinite(v)) return write_special(v, w, out);
  return write_exponent_form(v, w, d, e, out);
}

// 10^n computed as the run-time library of Fortran computes it (repeated products, then a quotient).
double power_of_ten(int n) {
  double r = 1.0;
  for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10;
  return n >= 0 ? r : 1.0 / r;
}

// Gw.dEe of a real (d > 0). The F form with d - k decimals followed by 4 blanks (e + 2 with Ee)
// is taken when 10^(k-1) (1 - 0.5 10^-d) <= |v| < 10^k (1 - 0.5 10^-d) for some k in 0..d, and
// for zero (d - 1 decimals); otherwise the E form. The bounds are computed in double precision
// as gfortran does, so 0.995 in G10.2 gives "1.0" although its binary value is below 0.995.
std::size_t write_general(double v, int w, int d, int e, char* out) {
  if (!std::isfinite(v)) return write_special(v, w, out);
  double m = std::fabs(v);
  int decimals = d - 1;
  if (m != 0) {
    const double r = 0.5;
    double exp_d = power_of_ten(d);
    double r_sc = 1 - r / exp_d;
    if (m < 0.1 * r_sc || r >= exp_d - m) return write_exponent_form(v, w, d, e, out);
    int mid = 0;
    while (mid <= d + 1 && !(m < power_of_ten(mid - 1) * r_sc)) ++mid;
    decimals = d + 1 - mid;
  }
  int blanks = w == 0 ? 0 : (e <= 0 ? 4 : e + 2);
  std::size_t n = 0;
  if (w > 0 && w - blanks < 1) return fill(out, static_cast<std::size_t>(w), '*');
  if (!fixed_text(v, w - blanks, decimals, w == 0, true, out, n)) {
    return fill(out, static_cast<std::size_t>(w), '*');
  }
  return n + fill(out + n, static_cast<std::size_t>(blanks), ' ');
}

// ---- Records being written. ----

class RecordWriter {
 public:
  // One record into first; with more, further records are appended there (first is its last).
  RecordWriter(std::string* first, std::vector<std::string>* more) : record_(first), more_(more) {}

  bool put(std::string_view s) {
    if (pos_ > FORMAT_MAX_OUTPUT || pos_ + s.size() + done_ > FORMAT_MAX_OUTPUT) return false;
    if (record_->size() < pos_ + s.size()) record_->resize(pos_ + s.size(), ' ');
    std::copy(s.begin(), s.end(), record_->begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ += s.size();
    return true;
  }

  // A literal of the format text, doubled quotes written once.
  bool put_literal(std::string_view body, char quote) {
    std::size_t i = 0;
    while (i < body.size()) {
      std::size_t j = body.find(quote, i);
      if (j == std::string_view::npos) return put(body.substr(i));
      if (!put(body.substr(i, j + 1 - i))) return false;
      i = j + 2;
    }
    return true;
  }

  bool put_blanks(std::size_t n) {
    static constexpr std::string_view blanks = "                                ";
    while (n > 0) {
      std::size_t k = std::min(n, blanks.size());
      if (!put(blanks.substr(0, k))) return false;
      n -= k;
    }
    return true;
  }

  bool new_record() {
    if (!more_) return false;
    done_ += record_->size() + 1;
    if (done_ > FORMAT_MAX_OUTPUT) return false;
    more_->emplace_back();
    record_ = &more_->back();
    pos_ = 0;
    return true;
  }

  std::size_t pos_ = 0;

 private:
  std::string* record_;
  std::vector<std::string>* more_;
  std::size_t done_ = 0;
};

bool set_error(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool write_one(const FormatItem& it, const FormatValue& v, RecordWriter& out, std::string* error) {
  using Kind = FormatValue::Kind;
  char buf[FIELD_BUFFER];
  std::size_t n = 0;
  bool real_d0 = v.kind == Kind::real && it.digits == 0;
  switch (it.code) {
    case FormatCode::integer:
      if (v.kind != Kind::integer) return set_error(error, "I needs an integer value");
      n = write_integer(v.integer, it.width, it.digits, buf);
      break;
    case FormatCode::fixed:
      if (v.kind != Kind::real) return set_error(error, "F needs a real value");
      n = write_fixed(v.real, it.width, it.digits, buf);
      break;
    case FormatCode::exponent:
      if (v.kind != Kind::real) return set_error(error, "E needs a real value");
      if (real_d0 && std::isfinite(v.real)) return set_error(error, "E needs at least one digit");
      n = write_exponent(v.real, it.width, it.digits, it.exponent, buf);
      break;
    case FormatCode::general:
      if (v.kind == Kind::integer) {
        n = write_integer(v.integer, it.width, -1, buf);
        break;
      }
      if (v.kind == Kind::text) {
        FormatItem as_text = it;
        as_text.code = FormatCode::text;
        if (it.width == 0) as_text.width = -1;
        return write_one(as_text, v, out, error);
      }
      if (real_d0 && std::isfinite(v.real)) return set_error(error, "G needs at least one digit");
      n = write_general(v.real, it.width, it.digits, it.exponent, buf);
      break;
    case FormatCode::text: {
      if (v.kind != Kind::text) return set_error(error, "A needs a text value");
      if (it.width < 0) break;
      std::size_t w = static_cast<std::size_t>(it.width);
      if (v.text.size() >= w) {
        if (!out.put(v.text.substr(0, w))) return set_error(error, "output too long");
        return true;
      }
      if (!out.put_blanks(w - v.text.size())) return set_error(error, "output too long");
      break;
    }
    default:
      return true;
  }
  bool ok = it.code == FormatCode::text ? out.put(v.text) : out.put({buf, n});
  return ok || set_error(error, "output too long");
}

bool run_output(std::span<const FormatItem> items, std::string_view text, const Shape& shape,
                std::span<const FormatValue> values, RecordWriter& out, std::string* error) {
  Cursor cursor(items);
  std::size_t next = 0;
  for (;;) {
    const FormatItem* it = cursor.next();
    if (!it) {
      if (next == values.size()) return true;
      if (!shape.reversion_has_data)
        return set_error(error, "no data item in the format for the values left");
      if (!out.new_record()) return set_error(error, "the values need more than one record");
      cursor.revert(shape.reversion);
      continue;
    }
    switch (it->code) {
      case FormatCode::colon:
        if (next == values.size()) return true;
        break;
      case FormatCode::new_record:
        if (!out.new_record()) return set_error(error, "the values need more than one record");
        break;
      case FormatCode::skip:
        out.pos_ += static_cast<std::size_t>(it->width);
        break;
      case FormatCode::tab:
        out.pos_ = static_cast<std::size_t>(it->width) - 1;
        break;
      case FormatCode::tab_left: {
        std::size_t n = static_cast<std::size_t>(it->width);
        out.pos_ = out.pos_ >= n ? out.pos_ - n : 0;
        break;
      }
      case FormatCode::literal:
        if (!out.put_literal(
                text.substr(static_cast<std::size_t>(it->offset), static_cast<std::size_t>(it->length)),
                it->quote)) {
          return set_error(error, "output too long");
        }
        break;
      default:
        if (next == values.size()) return true;
        if (!write_one(*it, values[next], out, error)) return false;
        ++next;
        break;
    }
  }
}

// ---- Reading numbers. ----

bool equal_letters(std::string_view s, std::string_view word) {
  if (s.size() != word.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (upper(s[i]) != word[i]) return false;
  }
  return true;
}

// m * 10^scale correctly rounded, for m <= EXACT_MANTISSA and |scale| <= EXACT_POWER: both
// factors are exact in single precision, so one rounded product or quotient is that value.
float exact_scaled(std::uint64_t m, std::int64_t scale, bool negative) {
  const float f = static_cast<float>(m);
  const float v = scale >= 0 ? f * EXACT_POWERS[static_cast<std::size_t>(scale)]
                             : f / EXACT_POWERS[static_cast<std::size_t>(-scale)];
  return negative ? -v : v;
}

// The plain form of a number, read in one pass: a sign and digits with at most one point; in a
// formatted field (list = false) also blanks before and after, and a comma after that ends the
// field (comma receives its place, npos when there is none). At most 18 digits, for a value that
// exact_scaled gives. false for anything else (value untouched), which parse_real reads in full.
bool read_plain_number(std::string_view text, int implied, bool list, float& value, std::size_t& comma) {
  constexpr std::ptrdiff_t MOST_DIGITS = 18;  // no overflow of the integer below
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  comma = std::string_view::npos;
  if (!list) {
    while (p < end && *p == ' ') ++p;
  }
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t m = 0;
  const char* const first = p;
  while (p < end && is_digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
  std::ptrdiff_t digits = p - first;
  std::int64_t fraction = 0;
  const bool point = p < end && *p == '.';
  if (point) {
    const char* const after = ++p;
    while (p < end && is_digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
    fraction = p - after;
    digits += fraction;
  }
  if (digits == 0 || digits > MOST_DIGITS) return false;
  if (p < end) {
    if (list) return false;
    while (p < end && *p == ' ') ++p;
    if (p < end) {
      if (*p != ',') return false;
      comma = static_cast<std::size_t>(p - begin);
    }
  }
  const std::int64_t scale = -(point ? fraction : implied);
  if (m > EXACT_MANTISSA || scale < -EXACT_POWER || scale > EXACT_POWER) return false;
  value = m == 0 ? (negative ? -0.0f : 0.0f) : exact_scaled(m, scale, negative);
  return true;
}

// ---- The usual numeric field, read a word (8 characters) at a time. ----
//
// Most numeric fields of a data file hold a short number after some blanks. Such a field is
// classified and converted with whole-word arithmetic, without a branch on each character. A word
// holds characters in the order of the record: the first is its lowest byte (little-endian).

constexpr std::size_t WORD = 8;                 // characters of a word
constexpr std::size_t SIMPLE_WIDTH = 2 * WORD;  // widest field read_simple_field reads
constexpr std::uint64_t ONES = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = ONES * 0x80;
constexpr std::uint64_t BLANKS = ONES * ' ';

// The mask of the first count (0 to 8) bytes of a word.
std::uint64_t first_bytes(std::size_t count) {
  return count >= WORD ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// count (0 to 8) characters of record from column from (0-based) as a word; blanks past them and
// past the end of the record.
std::uint64_t field_word(std::string_view record, std::size_t from, std::size_t count) {
  std::uint64_t x = BLANKS;
  if (from + WORD <= record.size())
    std::memcpy(&x, record.data() + from, WORD);
  else if (from < record.size())
    std::memcpy(&x, record.data() + from, record.size() - from);
  const std::uint64_t kept = first_bytes(count);
  return (x & kept) | (BLANKS & ~kept);
}

// Bit 7 of each byte of x that is c, for x and c without bit 7 in any byte.
std::uint64_t bytes_equal(std::uint64_t x, char c) {
  const std::uint64_t y = x ^ (ONES * static_cast<unsigned char>(c));
  return ~(y + ONES * 0x7F) & HIGH_BITS;  // a byte of y above 0 carries into its bit 7
}

// The number of the eight digit values in the bytes of v, the first (highest-order) digit in the
// lowest byte: pairs, then fours, then all eight, each step joining the higher-order half (the
// lower bytes) times its power of ten with the lower-order half.
std::uint64_t eight_digits(std::uint64_t v) {
  v = ((v * (10 * 0x100 + 1)) >> 8) & 0x00FF00FF00FF00FF;
  v = ((v * (100 * 0x10000 + 1)) >> 16) & 0x0000FFFF0000FFFF;
  return ((v * (10000 * 0x100000000 + 1)) >> 32) & 0xFFFFFFFF;
}

// The characters of a field in the word x (blanks where it has none), when they are blanks, or
// blanks around an optional sign and digits with at most one point: the value, as parse_real reads
// it, into value, true. false for any other field or a value that exact_scaled does not give.
bool read_simple_word(std::uint64_t x, int implied, float& value) {
  if ((x & HIGH_BITS) != 0) return false;
  // Bit 7 of each byte marks a character of its class. In t the digits are their values.
  const std::uint64_t t = x ^ (ONES * '0');
  const std::uint64_t digit = ~(t + ONES * (0x80 - 10)) & HIGH_BITS;
  const std::uint64_t blank = bytes_equal(x, ' ');
  const std::uint64_t point = bytes_equal(x, '.');
  const std::uint64_t minus = bytes_equal(x, '-');
  const std::uint64_t sign = minus | bytes_equal(x, '+');
  const std::uint64_t number = digit | point;
  if ((blank | sign | number) != HIGH_BITS) return false;  // another character
  if (blank == HIGH_BITS) {
    value = 0.0f;
    return true;
  }
  if (digit == 0) return false;
  // The number's characters follow each other, the sign right before them, at most one point.
  const std::uint64_t first = number & (0 - number);
  const int ahead = std::countl_zero(number);  // 8 times the bytes after the number
  const std::uint64_t last = (std::uint64_t{1} << 63) >> ahead;
  if (number != (((last << 1) - first) & HIGH_BITS) || (sign & ~(first >> 8)) != 0 ||
      (point & (point - 1)) != 0)
    return false;
  // The digit values in place of the digits, zeros elsewhere; the digits before the point move up
  // into its place, and the last digit into the highest byte.
  std::uint64_t v = t & ((digit >> 7) * 0xFF);
  const std::uint64_t before_point = point != 0 ? (point >> 7) - 1 : 0;
  v = ((v & before_point) << 8) | (v & ~before_point);
  const std::uint64_t m = eight_digits(v << ahead);
  const std::int64_t decimals =
      point != 0 ? static_cast<unsigned>(std::countl_zero(point) - ahead) / 8 : implied;
  if (m > EXACT_MANTISSA || decimals < -EXACT_POWER || decimals > EXACT_POWER) return false;
  value = m == 0 ? (minus != 0 ? -0.0f : 0.0f) : exact_scaled(m, -decimals, minus != 0);
  return true;
}

// A formatted field of w columns of record from column pos (0-based), when it is blank or holds
// blanks, an optional sign and digits with at most one point, then blanks, in at most SIMPLE_WIDTH
// columns, with at most eight characters from the first non-blank to the last: its value (as
// parse_real reads it) into value, true. false (value untouched) for any other field and for a
// value that exact_scaled does not give; the full parser reads those. Columns past the end of the
// record read as blanks.
bool read_simple_field(std::string_view record, std::size_t pos, std::size_t w, int implied, float& value) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (w > SIMPLE_WIDTH) return false;
  std::uint64_t x = field_word(record, pos, std::min(w, WORD));
  if (w > WORD) {
    // The eight characters that end at the last non-blank, which have to hold all non-blanks.
    const std::uint64_t rest = field_word(record, pos + WORD, w - WORD);
    if ((rest & HIGH_BITS) != 0) return false;
    if (const std::uint64_t filled = bytes_equal(rest, ' ') ^ HIGH_BITS; filled != 0) {
      const std::size_t k = WORD - static_cast<std::size_t>(std::countl_zero(filled)) / 8;  // 1 to 8
      const std::uint64_t dropped = first_bytes(k);
      if ((x & dropped) != (BLANKS & dropped)) return false;
      x = k == WORD ? rest : (x >> (8 * k)) | (rest << (8 * (WORD - k)));
    }
  }
  return read_simple_word(x, implied, value);
}

// Reads a real from text. Formatted fields (list = false): blanks are ignored, an empty field or
// one of a sign and/or point only reads 0, and without a point the last implied digits are
// decimals. List-directed values (list = true): at least one digit, no implied decimals.
bool parse_real(std::string_view text, int implied, bool list, float& value) {
  std::size_t comma = std::string_view::npos;
  float plain = 0.0f;
  if (read_plain_number(text, implied, list, plain, comma) && comma == std::string_view::npos) {
    value = plain;
    return true;
  }
  char s[MAX_NUMBER_TEXT];
  std::size_t n = 0;
  for (char c : text) {
    if (c == ' ' && !list) continue;
    if (n == MAX_NUMBER_TEXT) return false;
    s[n++] = c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest(s + i, n - i);
  if (rest.empty()) {
    if (list) return false;
    value = 0.0f;  // a sign alone reads as an unsigned zero
    return true;
  }
  if (equal_letters(rest, "INF") || equal_letters(rest, "INFINITY")) {
    value = negative ? -HUGE_VALF : HUGE_VALF;
    return true;
  }
  if (equal_letters(rest.substr(0, std::min<std::size_t>(rest.size(), 3)), "NAN") &&
      (rest.size() == 3 || (rest[3] == '(' && rest.back() == ')'))) {
    value = std::nanf("");
    return true;
  }
  char digits[MAX_NUMBER_TEXT + 32];
  std::size_t nd = 0;
  std::uint64_t mantissa = 0;  // the digits as an integer while they are few
  bool point = false;
  bool any_digit = false;
  std::int64_t fraction = 0;
  for (; i < n; ++i) {
    char c = s[i];
    if (is_digit(c)) {
      any_digit = true;
      if (nd > 0 || c != '0') {
        digits[nd++] = c;  // leading zeros dropped
        if (nd <= EXACT_DIGITS) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      }
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  std::int64_t exponent = 0;
  if (i < n) {
    char c = upper(s[i]);
    if (c == 'E' || c == 'D')
      ++i;
    else if (c != '+' && c != '-')
      return false;
    bool exp_negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    if (i == n || !any_digit) return false;
    for (; i < n; ++i) {
      if (!is_digit(s[i])) return false;
      exponent = std::min<std::int64_t>(exponent * 10 + (s[i] - '0'), 100000);
    }
    if (exp_negative) exponent = -exponent;
  }
  if (!any_digit && (list || !point)) return false;
  if (nd == 0) {
    value = negative ? -0.0f : 0.0f;
    return true;
  }
  std::int64_t scale = exponent - (point ? fraction : implied);
  if (nd <= EXACT_DIGITS && mantissa <= EXACT_MANTISSA && scale >= -EXACT_POWER && scale <= EXACT_POWER) {
    value = exact_scaled(mantissa, scale, negative);
    return true;
  }
  std::size_t m = nd;
  digits[m++] = 'e';
  m = static_cast<std::size_t>(std::to_chars(digits + m, digits + sizeof digits, scale).ptr - digits);
  float v = 0;
  auto r = std::from_chars(digits, digits + m, v);
  if (r.ec == std::errc::result_out_of_range) {
    v = static_cast<std::int64_t>(nd) + scale - 1 > 0 ? HUGE_VALF : 0.0f;
  } else if (r.ec != std::errc()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// Reads the formatted field of w columns of record from column pos (0-based) with implied
// decimals into value; taken receives the columns it takes (w, or up to a comma that ends it
// early). false when the field holds no number.
bool read_field(std::string_view record, std::size_t pos, std::size_t w, int implied, float& value,
                std::size_t& taken) {
  std::string_view field = pos < record.size() ? record.substr(pos, w) : std::string_view();
  std::size_t comma = std::string_view::npos;
  if (!read_plain_number(field, implied, false, value, comma)) {
    comma = field.find(',');
    if (comma != std::string_view::npos) field = field.substr(0, comma);
    if (!parse_real(field, implied, false, value)) return false;
  }
  taken = comma != std::string_view::npos ? comma + 1 : w;
  return true;
}

// Reads fields of w columns with implied decimals from record at column pos (0-based) into
// targets, one after the other, and moves pos past them. Returns the number of targets read: all
// of them, or fewer when the next is not a REAL (error type_mismatch) or its field holds no number
// (bad_number); pos is then at that field. Kept out of read_values, whose other cases would take
// the registers that the loop needs.
[[gnu::noinline]] std::size_t read_numeric_run(std::string_view record, std::size_t& pos, std::size_t w,
                                               int implied, std::span<const FormatTarget> targets,
                                               ReadError& error) {
  std::size_t at = pos;
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const FormatTarget& target = targets[k];
    if (target.text || target.integer) {
      error = ReadError::type_mismatch;
      pos = at;
      return k;
    }
    float v = 0;
    std::size_t taken = w;  // columns the field takes: a comma ends it early
    if (!read_simple_field(record, at, w, implied, v)) {
      float full = 0;
      if (!read_field(record, at, w, implied, full, taken)) {
        error = ReadError::bad_number;
        pos = at;
        return k;
      }
      v = full;
    }
    at += taken;
    if (target.real) *target.real = v;
  }
  pos = at;
  return targets.size();
}

// Reads an INTEGER field as gfortran does: blanks ignored, an optional sign, then digits; an
// all-blank field reads 0. false for a sign without digits, any other character or a value
// outside the 32-bit range.
bool parse_integer(std::string_view text, std::int32_t& value) {
  std::int64_t v = 0;
  bool negative = false;
  bool sign = false;
  bool digits = false;
  for (char c : text) {
    if (c == ' ') continue;
    if (!sign && !digits && (c == '+' || c == '-')) {
      negative = c == '-';
      sign = true;
      continue;
    }
    if (!is_digit(c)) return false;
    digits = true;
    v = v * 10 + (c - '0');
    if (v > static_cast<std::int64_t>(INT32_MAX) + 1) return false;
  }
  if (sign && !digits) return false;
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// A free-field text into its target: cut (never inside a UTF-8 sequence) or padded with blanks.
void assign_text(const FormatTarget& target, std::string_view s) {
  const std::size_t n = utf8_cut_length(s, target.text_length);
  std::memcpy(target.text, s.data(), n);
  std::memset(target.text + n, ' ', target.text_length - n);
}

char record_char(std::string_view record, std::size_t p) {
  return p < record.size() ? record[p] : ' ';
}

}  // namespace

// ---- Public routines. ----

std::optional<Format> Format::parse(std::string_view text, FormatDirection direction, std::string* error) {
  Format f;
  f.text_ = std::string(text);
  std::size_t count = 0;
  Shape shape;
  if (!Parser(f.text_, direction, nullptr, 0).run(count, shape, error)) return std::nullopt;
  f.items_.resize(count);
  Parser(f.text_, direction, f.items_.data(), count).run(count, shape, error);
  f.reversion_ = shape.reversion;
  f.reversion_has_data_ = shape.reversion_has_data;
  return f;
}

bool write_records(const Format& format, std::span<const FormatValue> values,
                   std::vector<std::string>& records, std::string* error) {
  records.clear();
  records.emplace_back();
  RecordWriter out(&records.back(), &records);
  Shape shape{format.reversion(), format.reversion_has_data()};
  return run_output(format.items(), format.text(), shape, values, out, error);
}

bool format_value(std::string_view format_text, double value, bool integer, std::string& field,
                  std::string* error) {
  std::array<FormatItem, INLINE_ITEMS> inline_items;
  std::vector<FormatItem> heap_items;
  std::size_t count = 0;
  Shape shape;
  if (!Parser(format_text, FormatDirection::output, inline_items.data(), inline_items.size())
           .run(count, shape, error)) {
    return false;
  }
  std::span<const FormatItem> items(inline_items.data(), std::min(count, inline_items.size()));
  if (count > inline_items.size()) {
    heap_items.resize(count);
    Parser(format_text, FormatDirection::output, heap_items.data(), count).run(count, shape, error);
    items = heap_items;
  }
  FormatValue v = FormatValue::of_real(value);
  if (integer) {
    // Integers of the system are 32- or 64-bit; anything outside the 64-bit range is no integer.
    if (!(value >= -9.2e18 && value <= 9.2e18)) return set_error(error, "integer value out of range");
    v = FormatValue::of_integer(static_cast<std::int64_t>(value));
  }
  field.clear();
  RecordWriter out(&field, nullptr);
  return run_output(items, format_text, shape, {&v, 1}, out, error);
}

std::string_view read_error_text(ReadError error) {
  switch (error) {
    case ReadError::none:
      return "";
    case ReadError::bad_number:
      return "Bad value in a numeric field";
    case ReadError::zero_repeat:
      return "Zero repeat count";
    case ReadError::text_for_number:
      return "Quoted text where a number was expected";
    case ReadError::type_mismatch:
      return "Format item does not suit the value read";
    case ReadError::open_quote:
      return "Quoted text not closed on its record";
    case ReadError::no_data_item:
      return "No data item in the format for the values left";
    case ReadError::record_error:
      return "Record could not be read";
  }
  return "";
}

ReadResult read_values(const Format& format, RecordSource& source, std::span<const FormatTarget> targets) {
  ReadResult result;
  std::string_view record;
  std::size_t next = 0;
  std::size_t pos = 0;
  auto stop = [&](ReadResult::Status status, ReadError error, std::size_t column) {
    result.status = status;
    result.error = error;
    result.item = next + 1;
    result.column = character_column(record, column);  // what the user sees: characters
    return result;
  };
  auto take_record = [&]() {
    int r = source.next_record(record);
    if (r == 0) ++result.record;
    pos = 0;
    return r;
  };
  if (int r = take_record(); r != 0) {
    return stop(r == 1 ? ReadResult::Status::end_of_file : ReadResult::Status::error,
                r == 1 ? ReadError::none : ReadError::record_error, 0);
  }
  Cursor cursor(format.items());
  for (;;) {
    const FormatItem* it = cursor.next();
    int r = 0;
    if (!it) {
      if (next == targets.size()) return result;
      if (!format.reversion_has_data()) return stop(ReadResult::Status::error, ReadError::no_data_item, 0);
      r = take_record();
      cursor.revert(format.reversion());
    } else {
      switch (it->code) {
        case FormatCode::colon:
          if (next == targets.size()) return result;
          break;
        case FormatCode::new_record:
          r = take_record();
          break;
        case FormatCode::skip:
          pos += static_cast<std::size_t>(it->width);
          break;
        case FormatCode::tab:
          pos = static_cast<std::size_t>(it->width) - 1;
          break;
        case FormatCode::tab_left: {
          std::size_t n = static_cast<std::size_t>(it->width);
          pos = pos >= n ? pos - n : 0;
          break;
        }
        case FormatCode::fixed:
        case FormatCode::exponent:
        case FormatCode::general: {
          if (next == targets.size()) return result;
          // This field and the repeats of its item that have a target, in one run.
          const std::size_t run = 1 + static_cast<std::size_t>(cursor.take_repeats(static_cast<std::int32_t>(
                                          std::min<std::size_t>(targets.size() - next - 1, INT32_MAX))));
          ReadError error = ReadError::none;
          const std::size_t done = read_numeric_run(record, pos, static_cast<std::size_t>(it->width),
                                                    it->digits, targets.subspan(next, run), error);
          next += done;
          if (done < run) return stop(ReadResult::Status::error, error, pos + 1);
          break;
        }
        case FormatCode::integer: {
          if (next == targets.size()) return result;
          const FormatTarget& target = targets[next];
          if (target.text || target.real)
            return stop(ReadResult::Status::error, ReadError::type_mismatch, pos + 1);
          std::size_t w = static_cast<std::size_t>(it->width);
          std::string_view field = pos < record.size() ? record.substr(pos, w) : std::string_view();
          std::size_t column = pos + 1;
          pos += w;
          std::int32_t v = 0;
          if (!parse_integer(field, v)) return stop(ReadResult::Status::error, ReadError::bad_number, column);
          if (target.integer) *target.integer = v;
          ++next;
          break;
        }
        case FormatCode::text: {
          if (next == targets.size()) return result;
          const FormatTarget& target = targets[next];
          if (!target.text) return stop(ReadResult::Status::error, ReadError::type_mismatch, pos + 1);
          std::size_t len = target.text_length;
          std::size_t w = it->width < 0 ? len : static_cast<std::size_t>(it->width);
          std::size_t from = w >= len ? pos + w - len : pos;
          std::size_t take = std::min(w, len);
          for (std::size_t k = 0; k < len; ++k)
            target.text[k] = k < take ? record_char(record, from + k) : ' ';
          pos += w;
          ++next;
          break;
        }
        default:
          break;
      }
    }
    if (r != 0) {
      return stop(r == 1 ? ReadResult::Status::end_of_file : ReadResult::Status::error,
                  r == 1 ? ReadError::none : ReadError::record_error, 0);
    }
  }
}

int count_outside_quotes(std::string_view text, char c) {
  int n = 0;
  char quote = 0;
  for (char t : text) {
    if (quote != 0) {
      if (t == quote) quote = 0;
    } else if (t == '\'' || t == '"') {
      quote = t;
    } else if (t == c) {
      ++n;
    }
  }
  return n;
}

FreeFieldStatus read_free_field(std::string_view record, FreeFieldState& state,
                                std::span<const FormatTarget> targets) {
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; };
  auto fail = [&](ReadError error, std::size_t at) {
    state.error = error;
    state.column = character_column(record, at + 1);  // what the user sees: characters
    return FreeFieldStatus::error;
  };
  char delimiter = ',';
  bool delimited = false;  // a delimiter was met on this record
  if (state.record_fields) {
    state.value_pending = false;
    if (record.find('\t') != std::string_view::npos && count_outside_quotes(record, ',') == 0)
      delimiter = '\t';
  }
  auto blank = [&](char c) { return c == ' ' || (c == '\t' && delimiter != '\t'); };
  auto empty_place = [&] {
    state.empty_targets.push_back(state.next);
    ++state.next;
  };
  std::size_t i = 0;
  const std::size_t n = record.size();
  while (state.next < targets.size()) {
    while (i < n && blank(record[i])) ++i;
    if (i == n) {
      if (!state.record_fields || !delimited || state.value_pending) return FreeFieldStatus::need_more;
      empty_place();  // after the record's last delimiter
      return state.next < targets.size() ? FreeFieldStatus::need_more : FreeFieldStatus::done;
    }
    char c = record[i];
    if (c == delimiter) {
      if (!state.value_pending) empty_place();
      state.value_pending = false;
      delimited = true;
      ++i;
      continue;
    }
    if (c == '/') return FreeFieldStatus::done;
    std::size_t start = i;
    std::int64_t repeat = 1;
    bool null = false;
    std::size_t j = i;
    while (j < n && is_digit(record[j])) ++j;
    std::size_t scanned = j;  // record[i, scanned) holds no separator
    if (j > i && j < n && record[j] == '*') {
      repeat = 0;
      for (std::size_t k = i; k < j; ++k)
        repeat = std::min<std::int64_t>(repeat * 10 + (record[k] - '0'), NUMBER_CLAMP);
      if (repeat == 0) return fail(ReadError::zero_repeat, start);
      i = j + 1;
      scanned = i;
      null = i == n || separator(record[i]);
    }
    std::string_view token;
    char quote = 0;
    if (!null) {
      if (record[i] == '\'' || record[i] == '"') {
        quote = record[i];
        std::size_t k = i + 1;
        for (;;) {
          if (k >= n) return fail(ReadError::open_quote, i);
          if (record[k] == quote) {
            if (k + 1 < n && record[k + 1] == quote) {
              k += 2;
              continue;
            }
            break;
          }
          ++k;
        }
        token = record.substr(i + 1, k - i - 1);
        i = k + 1;
        if (i < n && !separator(record[i])) return fail(ReadError::bad_number, start);
      } else {
        std::size_t k = scanned;
        while (k < n && !separator(record[k])) ++k;
        token = record.substr(i, k - i);
        i = k;
      }
    }
    float number = 0;
    bool parsed = false;
    for (std::int64_t r = 0; r < repeat && state.next < targets.size(); ++r, ++state.next) {
      if (null) {
        state.empty_targets.push_back(state.next);
        continue;
      }
      const FormatTarget& target = targets[state.next];
      if (target.text) {
        if (!quote) {
          assign_text(target, token);
          continue;
        }
        // Doubled quotes stand for one.
        std::string text;
        for (std::size_t k = 0; k < token.size(); ++k) {
          text.push_back(token[k]);
          if (token[k] == quote) ++k;
        }
        assign_text(target, text);
        continue;
      }
      if (quote) return fail(ReadError::text_for_number, start);
      if (!parsed && !parse_real(token, 0, true, number)) return fail(ReadError::bad_number, start);
      parsed = true;
      if (target.real) *target.real = number;
    }
    state.value_pending = true;
  }
  return FreeFieldStatus::done;
}

}  // namespace kav
