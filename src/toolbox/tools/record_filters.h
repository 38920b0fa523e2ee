// The record filters of the copy and display tools: a string at a column or anywhere, a comparison
// with a string, every n-th record, or a list of strings read from a string file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct RecordFilter {
  int mode = 0;  // 0 none, 1 string (IF), 2 every n-th record (EACH=), 3 string list (WITH)
  bool negate = false;
  std::string search;  // the IF string, its trailing blanks counted
  int column = 1;      // 0: anywhere in the record
  int end_column = 1;
  int compare = 0;  // 0 equality, 1 greater than, 2 less than
  bool wildcard = false;
  std::int64_t each = 1;
  std::vector<std::string> strings;  // WITH: the search strings, without trailing blanks
  std::vector<char> used;            // WITH ONCE: the strings that have hit
  bool once = false;
};

// Texts by which the tools word the IF string's dialog.
struct FilterTexts {
  std::string_view search_help;   // "?" at the search prompt
  std::string_view empty_answer;  // an empty answer
  std::string_view column_name;   // Col= in the range message
};

// The IF filter from the current tool line: the quoted string or the answer to "*Search for :",
// SOMEWHERE, Col=, GT, LT and NOWILD. 0, or 1 (cancel, an empty answer, Col= out of range).
int read_string_filter(RecordFilter& filter, const FilterTexts& texts);
// The EACH filter from EACH= taken as k; a k of 0 gets the range message. 0 or 1.
int set_each_filter(RecordFilter& filter, float value, std::string_view name);
// Whether record (264 characters) number n passes the filter (NOT not applied).
bool record_selected(RecordFilter& filter, std::string_view record, std::int64_t n);

}  // namespace kav
