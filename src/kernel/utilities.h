// Small services that nearly every routine calls: case and pattern matching of texts,
// justification, the choice of a number format for a range of values, plot symbols, the syntax
// characters, session values by code and character-set conversions.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

char upper_char(char c);
char to_lower_char(char c);
// dst := src upper-cased (a..z only), blank padded to dst's length.
void upper_copy(std::string& dst, std::string_view src);
std::string upper_copy(std::string_view src);
// Same length and equal after upper-casing.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Stores a name pattern, in which "*" (at the start, the end or inside) stands for any run of
// characters, none included; true when it holds a "*". Trailing blanks of the pattern and of a
// name do not count.
bool set_wildcard_pattern(std::string_view pattern);
bool match_wildcard(std::string_view name);

char get_plot_symbol(int k);
void sort_int_vector(std::int32_t* v, int n);
// out(1..m) := the distinct values of in(1..n), ascending; returns m.
int distinct_sorted_ints(const std::int32_t* in, int n, std::int32_t* out);

// Chooses a field for values between lo and hi: an F (integer = false) or I descriptor. mode 0 the
// bare descriptor, 1 and 2 in parentheses; mode 2 also installs it as the redefinable format.
// decimals < 0 takes the display decimals. Returns the text; width receives the field width.
std::string choose_number_format(int mode, float lo, float hi, int decimals, bool integer, int& width);

// A result computed in double, as the single-precision value a field shows or a result holds:
// past the float range +-infinity (a field says "Overflow"), below the normal floats the rounded
// denormal or zero; no floating-point exception is raised, since the command computed the value
// whole and a field says what it is.
float narrowed_real(double value);

// Appends add after the last non-blank of text: loc 0 one blank between, loc < 0 |loc| - 1 fewer.
void strop1(int loc, std::string& text, std::string_view add);
// Places src into a field of dst_length by mode (1 right, 2 centre, 3 no leading blanks, 4 no
// blanks, 5 single blanks, other plain copy).
std::string justify_text(int mode, std::string_view src, std::size_t dst_length);
// The same for a field of columns characters on the screen (a UTF-8 sequence is one): what lines
// up a column of texts in a listing.
std::string justify_columns(int mode, std::string_view src, std::size_t columns);
// The word whose unsigned order is the order of the float values, -0 before +0 (NaN aside: the
// negative NaNs come below -infinity, the positive ones above +infinity), and back.
inline std::uint32_t float_order_word(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return bits ^ (static_cast<std::uint32_t>(std::bit_cast<std::int32_t>(bits) >> 31) | 0x80000000u);
}
inline float float_of_order_word(std::uint32_t word) {
  return std::bit_cast<float>(
      word ^ (static_cast<std::uint32_t>(std::bit_cast<std::int32_t>(~word) >> 31) | 0x80000000u));
}
// The least and greatest of x[0..n-1] (both 0 for n < 1) as a scan in order finds them: a NaN
// is passed over unless x[0] is one, and of +0 and -0 the one met first is kept.
void vector_min_max(const float* x, int n, float& min, float& max);

std::string get_cancel_signal();
char get_special_character(int k);
float get_session_real(int code, int i);
bool get_session_flag(int code, int i);
int get_session_value(int code, int i);
// text/length as described for the codes; status 0 ok, 1 empty, 2 cut to capacity.
int get_session_name(int code, int i, std::string_view what, std::string& text, std::size_t capacity);
void set_wa_header_text(int k, std::string_view text);
void convert_to_ansi(std::string& text);
bool char_matches_setting(int mode, char c);
int cp850_to_unicode(int c);

}  // namespace kav
