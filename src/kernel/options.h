// Option retrieval: INTEGER and REAL named values with their default, required/optional rule and
// range (message 5 or the value dialog), the range checks themselves, and the small text helpers
// that the parsers share (token steps, searches, the first word, date and time texts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// Modes of get_int_option / get_real_option: what happens when the option was not given.
constexpr int OPTION_DEFAULT = 0;    // result := default
constexpr int OPTION_REQUIRED = 1;   // asked for (interactive) or message 5 and status 1
constexpr int OPTION_UNCHANGED = 2;  // result left as it is
constexpr int OPTION_KEYWORD = 3;    // default when the option's name is given as a keyword

// Range kinds: 0 none, 1 lo..hi, 2 lo..largest, 3 1..NVAR, 4 1..MCAS, 5 1..100, 6 1..3000
// (kinds 3..6 only for INTEGER options; REAL options check lo..hi).

// The named value of letter slot (1..26; 0 none) as an INTEGER (truncated toward zero). Status 0,
// or 1 after message 5 or a cancelled dialog.
int get_int_option(int slot, int mode, int kind, int default_value, int lo, int hi, std::string_view name,
                   int& result);
int get_real_option(int slot, int mode, int kind, float default_value, float lo, float hi,
                    std::string_view name, float& result);
// result := value truncated when it lies in lo..hi; otherwise "<5> name k not in range lo to hi"
// and, when the user can be asked, the value dialog. Status 0 or 1.
int check_int_range(int& result, float value, int lo, int hi, std::string_view name);
int check_real_range(float& result, float value, float lo, float hi, std::string_view name);
// check_int_range over 1..NVAR.
int check_var_range(int& result, float value, std::string_view name);

// |x - y| below 0.001 (mode non-zero) or 1.0E-5 (mode 0).
bool nearly_equal(int mode, float x, float y);
// First position (from 1) of c outside double-quoted parts; 0 when none.
int find_char_outside_quotes(std::string_view text, char c);
int find_last_char(std::string_view text, char c);
// Position of pattern in text upper-cased into work; 0 when absent.
int find_upper_substring(std::string_view text, std::string& work, std::string_view pattern);
// For the characters in list order, the position of the first one that occurs; index its place
// in the list (both 0 when none occurs).
int find_first_of(std::string_view text, std::string_view characters, int& index);
// A digit, "-", "." or the variable-reference character.
bool starts_number(char c);
// Converts the control-character notation of text in place (its first length characters): the
// prefix doubled, the prefix and three digits (a decimal code), the prefix and a letter (A = 1 ..
// Z = 26). 0, or 1 after "Bad control character:" (the text is then partly converted).
int check_control_character(std::string& text, std::size_t length);
// The first word of text (up to a blank, else a comma, else a semicolon) and the position after
// it (0 when the text starts with its separator).
void split_first_word(std::string_view text, std::string& work, std::string& word, int& word_length,
                      int& next_position);
// Moves position (from 1) over the token there and the blanks and commas after it; end := 1 at
// the end of the line or before a comment.
void next_token(std::string_view line, int& position, int& end);

// "hh:mm:ss" of the session clock.
Text<8> time_of_day_text();
// Day and month with the continuation chosen by code (1..4).
Text<20> date_time_text(int code);

// value truncated toward zero and held within the 32-bit range (NaN gives 0).
std::int32_t truncate_to_int(double value);

}  // namespace kav
