// Keyword recognition: the command word (first four characters, upper case) becomes a command
// group and code through the line macros and eight packed keyword tables.
#pragma once

#include <string_view>

namespace kav {

struct KeywordTable {
  std::string_view words;  // n words of width characters, one after the other
  int width;
  int group;
  int base;  // the word at position i has code base + i
};

// The tables in the order they are searched.
extern const KeywordTable KEYWORD_TABLES[8];

// Searches one packed table; on a hit sets code and group and returns true.
bool search_keyword_table(std::string_view word, const KeywordTable& table, int& code, int& group);
// 0 with group and code set, or 1 after "<1> Unknown command WORD" (code -1).
int find_command_code(std::string_view word, int& group, int& code);
// The command word of a line: its first characters up to a blank, at most four, upper case.
std::string command_word(std::string_view line);

}  // namespace kav
