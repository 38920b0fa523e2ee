// The record filters that the copy and display tools share.
#include "toolbox/tools/record_filters.h"

#include <algorithm>
#include <cstring>

#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "records/option_table.h"
#include "records/text.h"
#include "toolbox/tool_files.h"

namespace kav {

namespace {

// Columns from..from + n - 1 of the record (a column a character); columns past its end are
// blanks.
std::string field_of(std::string_view record, int from, std::size_t n) {
  // Columns count from 1, so a start below 1 is raised to 1 before the cast; a negative int would
  // otherwise become a huge unsigned number.
  const auto start = static_cast<std::size_t>(std::max(from, 1));
  return fixed_columns(column_range(record, start, start + n - 1), n);
}

// Returns -1, 0 or 1 by the first differing byte. Bytes compare as unsigned, so codes from 128 up
// sort after ASCII. When one text is the start of the other the result is 0, which fails both GT
// and LT.
int compare_bytes(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// A "*" at the end of the pattern takes any rest of the field, a "*" elsewhere one character;
// without a final "*" the field's last character must not be blank.
bool wildcard_field_matches(std::string_view pattern, std::string_view field) {
  const std::size_t n = character_count(pattern);
  for (std::size_t k = 1; k <= n; ++k) {
    const std::string_view c = character_at(pattern, k);
    // Pattern "AB*" accepts the field "AB " at k = 3 without looking at the blank, while "*B"
    // accepts "XB" but not "X ", which fails at k = 2.
    if (c == "*") {
      if (k == n) return true;
      continue;
    }
    if (character_at(field, k) != c) return false;
  }
  return character_count(trimmed(field)) == n;
}

}  // namespace

int read_string_filter(RecordFilter& filter, const FilterTexts& texts) {
  filter.mode = 1;
  if (option_table.quoted_count > 0) {
    auto n = static_cast<std::size_t>(std::clamp(option_table.quoted_count, 1, 60));
    // The quoted string keeps its trailing blanks, unlike the prompted answer, which is trimmed
    // below.
    filter.search = std::string(option_table.quoted_text.view().substr(0, n));
  } else {
    for (;;) {
      std::string answer;
      if (prompt_input("*Search for :", answer, 60) != 0) return 1;
      if (!answer.empty() && answer[0] == '?') {
        put_text(2, texts.search_help);
        continue;
      }
      filter.search = std::string(trimmed(answer));
      break;
    }
    if (filter.search.empty()) {
      put_text(2, texts.empty_answer);
      return 1;
    }
  }
  auto n = static_cast<int>(character_count(filter.search));
  // This returns before compare and wildcard are set; record_selected tests column 0 first and so
  // does not read them.
  if (keyword_given("SOME", 4) != 0) {
    filter.column = 0;
    filter.end_column = 0;
    return 0;
  }
  filter.column = 1;
  if (named_value_given(letter_slot('C')) != 0 &&
      check_int_range(filter.column, named_value(letter_slot('C')), 1, TOOL_RECORD_LENGTH,
                      texts.column_name) != 0)
    return 1;
  // The end column is inclusive: three characters from column 5 end at column 7.
  filter.end_column = filter.column + n - 1;
  filter.compare = keyword_given("GT", 2) != 0 ? 1 : keyword_given("LT", 2) != 0 ? 2 : 0;
  // With GT or LT a "*" is an ordinary character, since record_selected tests compare before
  // wildcard.
  if (filter.compare == 0) {
    filter.wildcard = filter.search.find('*') != std::string::npos;
    if (keyword_given("NOW", 3) != 0) filter.wildcard = false;
  }
  return 0;
}

int set_each_filter(RecordFilter& filter, float value, std::string_view name) {
  filter.mode = 2;
  std::int64_t k = truncate_to_int(value);
  // A zero must not reach record_selected, which divides by each. A negative k passes here and
  // selects the same records as its positive value.
  if (k == 0) {
    int checked = 0;
    if (check_int_range(checked, value, 1, 2147483647, name) != 0) return 1;
    k = checked;
  }
  filter.each = k;
  return 0;
}

// The filter is not const because a WITH ONCE hit is marked in used, which therefore needs an
// entry for each of the strings.
bool record_selected(RecordFilter& filter, std::string_view record, std::int64_t n) {
  switch (filter.mode) {
    case 1: {
      if (filter.column == 0) return record.find(filter.search) != std::string_view::npos;
      // The field is as many characters wide as the search string and blank-filled, so "AB " at
      // column 1 equals the record "AB".
      std::string field = field_of(record, filter.column, character_count(filter.search));
      if (filter.compare == 1) return compare_bytes(field, filter.search) > 0;
      if (filter.compare == 2) return compare_bytes(field, filter.search) < 0;
      if (filter.wildcard) return wildcard_field_matches(filter.search, field);
      return field == filter.search;
    }
    case 2:
      return n % filter.each == 0;
    case 3: {
      // The strings end in a non-blank, so they can only occur before the record's trailing blanks.
      std::string_view text = trimmed(record);
      for (std::size_t i = 0; i < filter.strings.size(); ++i) {
        // A record uses up only the first unused string it contains: with "A" and "B" both in it,
        // "B" stays available for a later record.
        if (filter.once && filter.used[i] != 0) continue;
        if (text.find(filter.strings[i]) != std::string_view::npos) {
          if (filter.once) filter.used[i] = 1;
          return true;
        }
      }
      return false;
    }
    default:
      return true;
  }
}

}  // namespace kav
