// The record filters of the copy and display tools, one table of records and outcomes each; every
// outcome worked out by hand from the rules of the filters.
#include "toolbox/tools/record_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

std::string record(const std::string& text) {
  std::string r = text;
  r.resize(264, ' ');
  return r;
}

RecordFilter string_filter(const std::string& s, int column, int compare, bool wildcard) {
  RecordFilter f;
  f.mode = 1;
  f.search = s;
  f.column = column;
  f.end_column = column == 0 ? 0 : column + static_cast<int>(s.size()) - 1;
  f.compare = compare;
  f.wildcard = wildcard;
  return f;
}

struct Case {
  std::string search;
  int column;
  int compare;
  bool wildcard;
  std::string text;
  int at_column;  // where the text stands in the record (1 = from column 1)
  bool selected;
};

TEST(RecordFilters, StringFilters) {
  const std::vector<Case> cases{
      // A final "*" takes any rest of the field, a blank one too.
      {"AB*", 1, 0, true, "ABC one", 1, true},
      {"AB*", 1, 0, true, "AB", 1, true},
      {"AB*", 1, 0, true, "AXB", 1, false},
      // A "*" inside stands for one character; without a final "*" the field may not end blank.
      {"A*C", 1, 0, true, "ABC", 1, true},
      {"A*C", 1, 0, true, "A C", 1, true},
      {"A*C", 1, 0, true, "AB", 1, false},
      {"A*", 1, 0, true, "A", 1, true},
      {"*", 1, 0, true, "", 1, true},
      // Without wildcards the "*" is a character; trailing blanks of the string must match blanks.
      {"A*C", 1, 0, false, "ABC", 1, false},
      {"A*C", 1, 0, false, "A*C", 1, true},
      {"AB ", 1, 0, false, "AB", 1, true},
      {"AB ", 1, 0, false, "ABC", 1, false},
      // The field starts at the column; columns past 264 compare as blanks.
      {"xy", 5, 0, false, "abcdxy", 1, true},
      {"A ", 264, 0, false, "A", 264, true},
      {"AZ", 263, 0, false, "AZ", 263, true},
      {"A*C", 263, 0, true, "AZ", 263, false},
      // GT and LT by character codes; a blank field is below every letter.
      {"B", 1, 1, false, "C", 1, true},
      {"B", 1, 1, false, "B", 1, false},
      {"B", 1, 2, false, "A", 1, true},
      {"B", 1, 2, false, "", 1, true},
      {"b", 1, 2, false, "Z", 1, true},
      // SOMEWHERE: anywhere in the 264 columns, trailing blanks of the string included.
      {"x ", 0, 0, false, "abx", 1, true},
      {"x ", 0, 0, false, "xab", 1, false},
      {"ba", 0, 0, false, "abc", 1, false},
  };
  for (const Case& c : cases) {
    RecordFilter f = string_filter(c.search, c.column, c.compare, c.wildcard);
    std::string r = std::string(static_cast<std::size_t>(c.at_column - 1), ' ') + c.text;
    r.resize(264, ' ');
    EXPECT_EQ(record_selected(f, r, 1), c.selected) << c.search << " col " << c.column << " on " << c.text;
  }
}

TEST(RecordFilters, EveryNthRecord) {
  RecordFilter f;
  f.mode = 2;
  f.each = 3;
  std::vector<int> passed;
  for (int n = 1; n <= 10; ++n) {
    if (record_selected(f, record("x"), n)) passed.push_back(n);
  }
  EXPECT_EQ(passed, (std::vector<int>{3, 6, 9}));
}

TEST(RecordFilters, StringListWithOnce) {
  RecordFilter f;
  f.mode = 3;
  f.strings = {"AB", "CD"};
  f.used.assign(2, 0);
  EXPECT_TRUE(record_selected(f, record("xAB"), 1));
  EXPECT_TRUE(record_selected(f, record("xAB"), 2));
  EXPECT_FALSE(record_selected(f, record("ab"), 3));
  f.once = true;
  EXPECT_TRUE(record_selected(f, record("ABCD"), 4));   // AB hits first and is used up
  EXPECT_TRUE(record_selected(f, record("ABCD"), 5));   // CD still there
  EXPECT_FALSE(record_selected(f, record("ABCD"), 6));  // both used
}

}  // namespace
}  // namespace kav
