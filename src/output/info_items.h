// Small services of the information commands' item texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kav {

// The text without the marks of the two-character accent notation: a mark (' ` ^ " ~ \) after a
// lower-case vowel, or a backslash after c, is dropped; the first character is always kept. The
// result is at least one character.
std::string strip_accent_notation(std::string_view text);
// Whether every word (with any_word: at least one word) occurs in one of lines; true for no words
// in all-words mode.
bool find_keywords_in_lines(bool any_word, const std::vector<std::string>& lines,
                            const std::vector<std::string>& words);
// The next item of a numbered series: the trailing number grows by one (ITEM9 -> ITEM10), a name
// without one gets "1"; empty when the new base name would reach 8 characters (or, for a name
// without a number, when it has 8 already).
std::string next_item_name(const std::string& path);

}  // namespace kav
