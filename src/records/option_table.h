// The parsed options of the current command: keywords, named values by first letter, the quoted
// string, the parenthesised expression and the value list. Reset before each command.
#pragma once

#include <array>
#include <cstdint>

#include "records/text.h"

namespace kav {

constexpr int MAX_KEYWORDS = 6;
constexpr int MAX_LIST_VALUES = 8;

struct OptionTable {
  Text<60> quoted_text;                        // the last quoted string of the line
  Text<8> first_keyword;                       // the first keyword in full, upper case
  Text<4> expression_word;                     // the word before a parenthesised expression
  Text<30> expression_text;                    // the text between the parentheses
  std::int32_t quoted_length = 0;              // length of quoted_text without trailing blanks
  std::int32_t quoted_count = 0;               // characters between the quotes
  std::int32_t quoted_cut = 0;                 // 1 when the quoted string was longer than quoted_text,
                                               // 2 once a file open refused it and said why
  std::int32_t expression_length = 0;          // minus the characters between the parentheses; 0 = none
  std::array<std::int32_t, 27> value_given{};  // [1..26] slots A..Z
  std::array<float, 27> value{};               // [1..26]
  std::int32_t list_owner = 0;                 // letter index of the named value given as a list; 0 = none
  std::int32_t list_count = 0;                 // values in that list (at most 8)
  std::int32_t relation = 0;                   // 0 "=", 1 ">", 2 "<", 3 "~" of the last I... named value
  std::array<float, MAX_LIST_VALUES + 1> list_values{};       // [1..8]
  std::array<Text<4>, MAX_KEYWORDS + 1> keywords{};           // [1..6]
  std::array<std::int32_t, MAX_KEYWORDS + 1> keyword_used{};  // [1..6]
};

extern OptionTable option_table;

}  // namespace kav
