// The item-text services of the information commands; expected texts worked out by hand from the
// rules of the accent notation, the numbered series and the keyword search.
#include "output/info_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

TEST(InfoItems, AccentMarksAfterVowelsAreDropped) {
  const std::pair<std::string, std::string> cases[] = {
      {"e'", "e"},
      {"fac\\on", "facon"},
      {"n~", "n~"},
      {"E'", "E'"},
      {"'start", "'start"},
      {"a`e^i\"o~u\\", "aeiou"},
      {"say \"hi\"", "say \"hi"},  // the closing quote follows a vowel
      {"   ", " "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(strip_accent_notation(in), out) << in;
}

TEST(InfoItems, NumberedSeries) {
  const std::pair<std::string, std::string> cases[] = {
      {"tar/ITEM9", "tar/ITEM10"}, {"LESSON9", ""}, {"LESSONXY", ""}, {"LESSONX", "LESSONX1"},
      {"dir/A.txt", "dir/A1.txt"}, {"P99", "P100"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(next_item_name(in), out) << in;
}

TEST(InfoItems, KeywordSearch) {
  std::vector<std::string> block{"BOX PLOTS", "K WORDS"};
  EXPECT_TRUE(find_keywords_in_lines(false, block, {"BOX", "WORD"}));
  EXPECT_FALSE(find_keywords_in_lines(false, block, {"BOX", "BAR"}));
  EXPECT_TRUE(find_keywords_in_lines(true, block, {"BAR", "PLOT"}));
  EXPECT_FALSE(find_keywords_in_lines(true, block, {"BAR"}));
  EXPECT_TRUE(find_keywords_in_lines(false, block, {}));
  EXPECT_FALSE(find_keywords_in_lines(true, block, {}));
  // A plain substring test: case counts.
  EXPECT_FALSE(find_keywords_in_lines(false, block, {"box"}));
}

}  // namespace
}  // namespace kav
