// Numeric fields of formatted records: the reader that takes the usual fields a word at a time
// against the character-by-character reader it stands in for, kept below as the reference. A
// table of edge fields (values checked by hand, literals rounded by the compiler), then random
// fields of every width, alone and in runs of fields, with the value, the outcome and the column
// where the next item starts compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/number_format.h"
#include "records/text.h"

namespace kav {
namespace {

// ---- The reference: fields read one character at a time. ----
namespace reference {

constexpr std::size_t MAX_NUMBER_TEXT = 600;
constexpr std::size_t EXACT_DIGITS = 8;
constexpr std::uint64_t EXACT_MANTISSA = 1u << 24;
constexpr std::int64_t EXACT_POWER = 10;
constexpr std::array<float, 11> EXACT_POWERS{1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                             1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool equal_letters(std::string_view s, std::string_view word) {
  if (s.size() != word.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (upper(s[i]) != word[i]) return false;
  }
  return true;
}

float exact_scaled(std::uint64_t m, std::int64_t scale, bool negative) {
  const float f = static_cast<float>(m);
  const float v = scale >= 0 ? f * EXACT_POWERS[static_cast<std::size_t>(scale)]
                             : f / EXACT_POWERS[static_cast<std::size_t>(-scale)];
  return negative ? -v : v;
}

bool read_plain_number(std::string_view text, int implied, float& value, std::size_t& comma) {
  constexpr std::ptrdiff_t MOST_DIGITS = 18;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  comma = std::string_view::npos;
  while (p < end && *p == ' ') ++p;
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
  while (p < end && *p == ' ') ++p;
  if (p < end) {
    if (*p != ',') return false;
    comma = static_cast<std::size_t>(p - begin);
  }
  const std::int64_t scale = -(point ? fraction : implied);
  if (m > EXACT_MANTISSA || scale < -EXACT_POWER || scale > EXACT_POWER) return false;
  value = m == 0 ? (negative ? -0.0f : 0.0f) : exact_scaled(m, scale, negative);
  return true;
}

bool parse_real(std::string_view text, int implied, float& value) {
  std::size_t comma = std::string_view::npos;
  float plain = 0.0f;
  if (read_plain_number(text, implied, plain, comma) && comma == std::string_view::npos) {
    value = plain;
    return true;
  }
  char s[MAX_NUMBER_TEXT];
  std::size_t n = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (n == MAX_NUMBER_TEXT) return false;
    s[n++] = c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest(s + i, n - i);
  if (rest.empty()) {
    value = 0.0f;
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
  std::uint64_t mantissa = 0;
  bool point = false;
  bool any_digit = false;
  std::int64_t fraction = 0;
  for (; i < n; ++i) {
    char c = s[i];
    if (is_digit(c)) {
      any_digit = true;
      if (nd > 0 || c != '0') {
        digits[nd++] = c;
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
  if (!any_digit && !point) return false;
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

// The field of w columns at column pos (0-based): its value and the columns it takes; false for
// a field that holds no number.
bool read_field(std::string_view record, std::size_t pos, std::size_t w, int implied, float& value,
                std::size_t& taken) {
  std::string_view field = pos < record.size() ? record.substr(pos, w) : std::string_view();
  std::size_t comma = std::string_view::npos;
  if (!read_plain_number(field, implied, value, comma)) {
    comma = field.find(',');
    if (comma != std::string_view::npos) field = field.substr(0, comma);
    if (!parse_real(field, implied, value)) return false;
  }
  taken = comma != std::string_view::npos ? comma + 1 : w;
  return true;
}

}  // namespace reference

constexpr float KEPT = -999.0f;
constexpr std::size_t FOLLOWING = 3;  // characters an A item reads after the numeric fields

bool same_value(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;  // -0 and 0 differ
}

// What reading fields of w columns with implied decimals from column pos of record gave: the
// values, the outcome, and the characters the A item after the last field took.
struct Outcome {
  std::vector<float> values;
  ReadResult::Status status = ReadResult::Status::done;
  ReadError error = ReadError::none;
  std::size_t item = 0;
  std::size_t column = 0;
  std::string following;
};

// Through the format "(Tp,nFw.d,A3)" (p = pos + 1).
Outcome read_through_format(std::string_view record, std::size_t pos, std::size_t n, int w, int implied) {
  const std::string text = "(T" + std::to_string(pos + 1) + "," + std::to_string(n) + "F" +
                           std::to_string(w) + "." + std::to_string(implied) + ",A" +
                           std::to_string(FOLLOWING) + ")";
  auto format = Format::parse(text, FormatDirection::input);
  EXPECT_TRUE(format.has_value()) << text;
  Outcome out;
  out.values.assign(n, KEPT);
  std::string following(FOLLOWING, '#');
  std::vector<FormatTarget> targets;
  for (float& v : out.values) targets.push_back(FormatTarget::of_real(v));
  targets.push_back(FormatTarget::of_text(following.data(), following.size()));
  std::vector<std::string_view> records = {record};
  LineRecords source(records);
  const ReadResult r = read_values(*format, source, targets);
  out.status = r.status;
  out.error = r.error;
  out.item = r.item;
  out.column = r.column;
  if (r.status == ReadResult::Status::done) out.following = following;
  return out;
}

// The same by the reference (records of one-byte characters).
Outcome read_by_reference(std::string_view record, std::size_t pos, std::size_t n, int w, int implied) {
  Outcome out;
  out.values.assign(n, KEPT);
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t taken = 0;
    if (!reference::read_field(record, pos, static_cast<std::size_t>(w), implied, out.values[k], taken)) {
      out.status = ReadResult::Status::error;
      out.error = ReadError::bad_number;
      out.item = k + 1;
      out.column = character_column(record, pos + 1);  // the column as the user counts characters
      return out;
    }
    pos += taken;
  }
  for (std::size_t k = 0; k < FOLLOWING; ++k)
    out.following += pos + k < record.size() ? record[pos + k] : ' ';
  return out;
}

std::string shown(std::string_view record) {
  std::string s = "[";
  for (unsigned char c : record) {
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      s += "\\x";
      s += "0123456789abcdef"[c >> 4];
      s += "0123456789abcdef"[c & 15];
    }
  }
  return s + "]";
}

void expect_same(const Outcome& got, const Outcome& want, std::string_view record, std::size_t pos, int w,
                 int implied) {
  const std::string where = shown(record) + " from column " + std::to_string(pos + 1) + " as F" +
                            std::to_string(w) + "." + std::to_string(implied);
  ASSERT_EQ(got.status, want.status) << where;
  ASSERT_EQ(got.error, want.error) << where;
  ASSERT_EQ(got.item, want.item) << where;
  ASSERT_EQ(got.column, want.column) << where;
  ASSERT_EQ(got.following, want.following) << where;
  for (std::size_t k = 0; k < want.values.size(); ++k)
    ASSERT_TRUE(same_value(got.values[k], want.values[k]))
        << where << " value " << k + 1 << ": " << got.values[k] << " against " << want.values[k];
}

// ---- Edge fields, checked by hand. ----

struct FieldCase {
  const char* record;
  int width;
  int implied;
  bool ok;
  float value;          // when ok
  const char* follows;  // the three characters after the field (after a comma that ends it)
};

const FieldCase field_cases[] = {
    {"  154.29xyz", 8, 2, true, 154.29f, "xyz"},
    {"-154.29 xyz", 8, 2, true, -154.29f, "xyz"},
    {"+15429xyz", 6, 2, true, 154.29f, "xyz"},  // implied decimals
    {"   15429xyz", 8, 0, true, 15429.0f, "xyz"},
    {"15429   xyz", 8, 3, true, 15.429f, "xyz"},  // blanks after the digits
    {"   -0.00xyz", 8, 2, true, -0.0f, "xyz"},
    {"    +0  xyz", 8, 2, true, 0.0f, "xyz"},
    {"        xyz", 8, 2, true, 0.0f, "xyz"},          // a blank field reads 0
    {"12345678xyz", 8, 0, true, 12345678.0f, "xyz"},   // eight digits, below 2^24: exact
    {"16777217xyz", 8, 0, true, 16777216.0f, "xyz"},   // halfway between floats: to even
    {"99999999xyz", 8, 0, true, 100000000.0f, "xyz"},  // 1 from 10^8, 7 from the float below
    {"1.2345678xyz", 9, 0, true, 1.2345678f, "xyz"},
    {".5xyz", 2, 0, true, 0.5f, "xyz"},
    {"5.xyz", 2, 3, true, 5.0f, "xyz"},  // a point: no implied decimals
    {"-.5xyz", 3, 0, true, -0.5f, "xyz"},
    {"7xyz", 1, 0, true, 7.0f, "xyz"},
    {"7xyz", 1, 1, true, 0.7f, "xyz"},
    {"1 5xyz", 3, 1, true, 1.5f, "xyz"},  // a blank inside is ignored
    {"- 5xyz", 3, 0, true, -5.0f, "xyz"},
    {"  -  xyz", 5, 0, true, 0.0f, "xyz"},  // a sign alone: an unsigned zero
    {"  -. xyz", 5, 0, true, -0.0f, "xyz"},
    {"  1.5,xyz", 8, 2, true, 1.5f, "xyz"},  // a comma ends the field
    {"  15 ,xyz", 8, 2, true, 0.15f, "xyz"},
    {" 1,5    ", 8, 2, true, 0.01f, "5  "},
    {"  12e1xyz", 6, 0, true, 120.0f, "xyz"},
    {"   1.5d1xyz", 8, 0, true, 15.0f, "xyz"},
    {"  1", 8, 2, true, 0.01f, "   "},  // the record ends inside the field
    {"", 4, 0, true, 0.0f, "   "},
    {"1234567890xyz", 10, 0, true, 1234567936.0f, "xyz"},  // ten digits: 2^30 + 2^27 + ... rounded
    {"     1234.56xyz", 12, 2, true, 1234.56f, "xyz"},
    {"   123456.7     xyz", 16, 1, true, 123456.7f, "xyz"},    // across the two words of the field
    {"       1234567.8xyz", 16, 1, true, 1234567.75f, "xyz"},  // nine characters: 0.125 apart
    {"12345678        xyz", 16, 0, true, 12345678.0f, "xyz"},
    {"               1xyz", 16, 0, true, 1.0f, "xyz"},
    {"        -0.00001xyz", 16, 0, true, -0.00001f, "xyz"},
    {"                 2.5xyz", 20, 0, true, 2.5f, "xyz"},
    {"0.0000000001xyz", 12, 0, true, 1e-10f, "xyz"},
    {"  1.5.1 xyz", 8, 2, false, 0.0f, ""},
    {"  1.5x  xyz", 8, 2, false, 0.0f, ""},
    {"  1.5-  xyz", 8, 2, false, 0.0f, ""},
    {"  +-1   xyz", 8, 2, false, 0.0f, ""},
    {" \t1.5  xyz", 8, 2, false, 0.0f, ""},
    {"  1\xc3\xa9   xyz", 8, 2, false, 0.0f, ""},
    {"   1.5 1xyz", 8, 2, true, 1.51f, "xyz"},  // a blank inside, after the point
};

TEST(NumericFields, EdgeFields) {
  for (const FieldCase& c : field_cases) {
    const std::string_view record = c.record;
    const Outcome got = read_through_format(record, 0, 1, c.width, c.implied);
    const std::string where =
        shown(record) + " F" + std::to_string(c.width) + "." + std::to_string(c.implied);
    if (!c.ok) {
      EXPECT_EQ(got.status, ReadResult::Status::error) << where;
      EXPECT_EQ(got.error, ReadError::bad_number) << where;
      EXPECT_EQ(got.column, 1u) << where;
      EXPECT_TRUE(same_value(got.values[0], KEPT)) << where;
      continue;
    }
    EXPECT_EQ(got.status, ReadResult::Status::done) << where;
    EXPECT_TRUE(same_value(got.values[0], c.value)) << where << " read as " << got.values[0];
    EXPECT_EQ(got.following, c.follows) << where;
    // And as the reference reads it.
    expect_same(got, read_by_reference(record, 0, 1, c.width, c.implied), record, 0, c.width, c.implied);
  }
}

TEST(NumericFields, NonFieldTargetStopsARun) {
  // The second of three F items meets a text target: the run stops there, the first value read.
  auto format = Format::parse("(3F4.1)", FormatDirection::input);
  ASSERT_TRUE(format.has_value());
  float a = KEPT;
  float c = KEPT;
  char text[4] = {'#', '#', '#', '#'};
  FormatTarget targets[] = {FormatTarget::of_real(a), FormatTarget::of_text(text, 4),
                            FormatTarget::of_real(c)};
  std::vector<std::string_view> records = {" 1.5 2.5 3.5"};
  LineRecords source(records);
  const ReadResult r = read_values(*format, source, targets);
  EXPECT_EQ(r.status, ReadResult::Status::error);
  EXPECT_EQ(r.error, ReadError::type_mismatch);
  EXPECT_EQ(r.item, 2u);
  EXPECT_EQ(r.column, 5u);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(c, KEPT);
}

// ---- Random fields against the reference. ----

// A field of about w columns: mostly a number as data files hold it (blanks, a sign, digits and a
// point, sometimes too many digits or decimals for the word-at-a-time reader), otherwise random
// characters of a numeric field's alphabet; sometimes one character replaced by another.
std::string random_field(std::mt19937& gen, int w) {
  static constexpr std::string_view alphabet = "     ++--..,0123456789eEdDxN\t";
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  std::string f;
  if (pick(0, 9) < 7) {
    std::string number;
    if (pick(0, 3) == 0) number += pick(0, 1) != 0 ? '-' : '+';
    const int whole = pick(0, 10);
    for (int i = 0; i < whole; ++i)
      number += static_cast<char>('0' + (i == 0 && pick(0, 2) == 0 ? 0 : pick(0, 9)));
    if (pick(0, 2) != 0) {
      number += '.';
      const int fraction = pick(0, 9);
      for (int i = 0; i < fraction; ++i) number += static_cast<char>('0' + pick(0, 9));
    }
    const int room = std::max(0, w - static_cast<int>(number.size()));
    const int before = pick(0, 3) == 0 ? pick(0, room) : room;
    f = std::string(static_cast<std::size_t>(before), ' ') + number;
    if (static_cast<int>(f.size()) < w) f += std::string(static_cast<std::size_t>(w) - f.size(), ' ');
    if (pick(0, 9) == 0) f.resize(static_cast<std::size_t>(std::max(0, w + pick(-3, 1))), ' ');
  } else {
    for (int i = 0; i < w; ++i)
      f += alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
  }
  if (!f.empty() && pick(0, 4) == 0) {
    static constexpr std::string_view odd = " ,.+-0eE\x80\xc3\t\x01z";
    f[static_cast<std::size_t>(pick(0, static_cast<int>(f.size()) - 1))] =
        odd[static_cast<std::size_t>(pick(0, static_cast<int>(odd.size()) - 1))];
  }
  return f;
}

TEST(NumericFields, RandomFieldsReadAsTheReferenceReadsThem) {
  std::mt19937 gen(20260102);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int w = 1; w <= 20; ++w) {
    for (int implied : {0, 1, 2, 5, 10, 11}) {
      for (int trial = 0; trial < 400; ++trial) {
        // Some columns before the field, the field, characters after it; sometimes the record
        // ends early, so that its last columns read as blanks.
        const std::size_t pos = static_cast<std::size_t>(pick(0, 3));
        std::string record = std::string(pos, 'q') + random_field(gen, w) + "abc";
        if (pick(0, 5) == 0)
          record.resize(static_cast<std::size_t>(pick(0, static_cast<int>(record.size()))));
        const Outcome want = read_by_reference(record, pos, 1, w, implied);
        const Outcome got = read_through_format(record, pos, 1, w, implied);
        expect_same(got, want, record, pos, w, implied);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(NumericFields, RandomRunsReadAsTheReferenceReadsThem) {
  // Records of several fields read by one repeated item: a field in error stops the run there,
  // and a comma moves the fields after it.
  std::mt19937 gen(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int trial = 0; trial < 6000; ++trial) {
    const int w = pick(1, 18);
    const int implied = pick(0, 4);
    const std::size_t n = static_cast<std::size_t>(pick(1, 12));
    std::string record;
    for (std::size_t k = 0; k < n; ++k) record += random_field(gen, w);
    record += "abc";
    const Outcome want = read_by_reference(record, 0, n, w, implied);
    const Outcome got = read_through_format(record, 0, n, w, implied);
    expect_same(got, want, record, 0, w, implied);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace kav
