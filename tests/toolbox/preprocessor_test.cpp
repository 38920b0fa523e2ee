// The line routines of the formatter pre-processor: the items of a dot line and the command
// table; every expected value worked out by hand from the rules of the routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/session_fixture.h"
#include "toolbox/tools/tools.h"

namespace kav {
namespace {

class LineItemsTest : public testing::SessionTest {
 protected:
  // The items of line (at most n), each as the text of its columns.
  std::vector<std::string> items(const std::string& line, int n, bool debug = false) {
    int count = -1;
    std::vector<int> starts, ends;
    split_line_items(line, count, starts, ends, n, debug, static_cast<int>(line.size()));
    std::vector<std::string> result;
    for (int k = 0; k < count; ++k) {
      int s = starts[static_cast<std::size_t>(k)];
      int e = ends[static_cast<std::size_t>(k)];
      result.push_back(e >= s
                           ? line.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(e - s + 1))
                           : std::string());
    }
    return result;
  }
};

TEST_F(LineItemsTest, SplitsAtBlanksAndQuotesBeforeTheComment) {
  struct Case {
    std::string line;
    int n;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {".ins part.txt", 5, {".ins", "part.txt"}},
      {".ins   part.txt   ", 5, {".ins", "part.txt"}},                  // runs of blanks, trailing blanks
      {".ins 'my file.txt' rest", 5, {".ins", "my file.txt", "rest"}},  // quotes excluded
      {".ins \"a b'c", 5, {".ins", "a b", "c"}},                        // either quote closes
      {".ins 'open to the end", 5, {".ins", "open to the end"}},        // unclosed: to the end
      {".ins '' x", 5, {".ins", "", "x"}},                              // an empty quoted item
      {".ins part.txt ! a comment", 5, {".ins", "part.txt"}},
      {".ins a!b", 5, {".ins", "a"}},  // the comment needs no blank
      {"  lead", 5, {"lead"}},
      {".hl 1 a b c d e f", 5, {".hl", "1", "a", "b", "c"}},  // the scan stops at the sixth
      {"", 5, {}},
      {"!", 5, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(items(c.line, c.n), c.expected) << c.line;
}

TEST_F(LineItemsTest, DebugShowsALineWithTooManyItems) {
  items(".hl 1 a b c d e f   ", 5, true);
  ASSERT_GE(io->output.size(), 2u);
  EXPECT_EQ(io->output[io->output.size() - 2], ">>> too many items on line");
  EXPECT_EQ(io->output.back(), ".hl 1 a b c d e f");
  std::size_t shown = io->output.size();
  items(".hl 1 a b c", 5, true);  // five items exactly: nothing shown
  items(".hl 1 a b c d e f", 5, false);
  EXPECT_EQ(io->output.size(), shown);
}

TEST(PreprocessorCommand, EntriesCompareOverTheirOwnLength) {
  struct Case {
    std::string word;
    int k;
    bool expected;
  };
  const Case cases[] = {
      {"INS", 1, true},  {"INC", 1, false}, {"IN ", 1, false}, {"FTN", 2, true},  {"FT ", 2, false},
      {"EF ", 3, true},  {"EFX", 3, true},  {"E  ", 3, false}, {"BIB", 4, true},  {"EB ", 5, true},
      {"EBB", 5, true},  {"TOD", 6, true},  {"TO ", 6, false}, {"ET ", 7, true},  {"ETC", 7, true},
      {"ef ", 3, false}, {"EF ", 5, false}, {"INS", 0, false}, {"INS", 8, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_fp_command(c.word, c.k), c.expected) << c.word << " " << c.k;
}

}  // namespace
}  // namespace kav
