// The text formatter's fill buffer and its MML line converters. Every expected line was worked
// out by hand with the column positions written beside the case: the blanks at or left of column
// W+1 are b1 > b2 > ... > bn; a line of length L = b1 - 1 gets E = W - L more blanks, q = E div n
// to each blank and r = E mod n of them one more (b1..br after alternation 0, the leftmost r after
// alternation 1); b1's share trails the line and is not written.
#include "toolbox/tools/text_formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

std::vector<std::string> fill(const std::vector<std::string>& input, int width, bool no_justify) {
  std::vector<std::string> lines;
  FillSink sink = [&lines](std::string_view text) {
    std::string line(text);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    return 0;
  };
  TextFiller filler;
  filler.reset(width, no_justify);
  for (const std::string& line : input)
    if (filler.add_line(line, sink) != 0) ADD_FAILURE() << "write failed";
  if (filler.flush(sink) != 0) ADD_FAILURE() << "write failed";
  return lines;
}

TEST(TextFiller, FillsAndJustifiesByTheBlankShares) {
  struct Case {
    const char* what;
    std::vector<std::string> input;
    int width;
    bool no_justify;
    std::vector<std::string> lines;
  };
  const std::string x45(45, 'x');
  const Case cases[] = {
      // aaa..eee end at 19, blanks 20 16 12 8 4: n 5, L 19, E 1, r 1 goes to b1 (alternation 0)
      // and is lost, so the first line stays 19 long.
      {"surplus on the break blank",
       {"aaa bbb ccc ddd eee fff ggg hhh"},
       20,
       false,
       {"aaa bbb ccc ddd eee", "fff ggg hhh"}},
      // Second line "ff gg hh ii jjjjjj kk": blanks 19 12 9 6 3, L 18, E 2, r 2; alternation 1
      // gives them to the leftmost two (3 and 6): "ff  gg  hh ii jjjjjj", 20 long.
      {"alternation gives the leftmost blanks more",
       {"aaa bbb ccc ddd eee ff gg hh ii jjjjjj kk"},
       20,
       false,
       {"aaa bbb ccc ddd eee", "ff  gg  hh ii jjjjjj", "kk"}},
      // Blanks 16 6 3: L 15, E 5, q 1, r 2: b1 and b2 (6) get 3, b3 (3) gets 2.
      {"every blank widened", {"aa bb ccccccccc dddddddd"}, 20, false, {"aa  bb   ccccccccc", "dddddddd"}},
      // One blank (6) left of column 11: the first 10 columns, cut at 10.
      {"one blank only: cut at the width", {"aaaaa bbbbbbbbbb"}, 10, false, {"aaaaa bbbb", "bbbbbb"}},
      {"a word longer than the width",
       {x45},
       20,
       false,
       {std::string(20, 'x'), std::string(20, 'x'), "xxxxx"}},
      // No justification: column 21 is "k", the last blank at or before 20 is 19.
      {"unjustified: cut at the last blank",
       {"ff gg hh ii jjjjjj kk ll"},
       20,
       true,
       {"ff gg hh ii jjjjjj", "kk ll"}},
      // Column 21 is a blank: cut at 20, and that blank does not start the next line.
      {"unjustified: the break blank at W+1",
       {"aaa bbb ccc ddd eeee fff"},
       20,
       true,
       {"aaa bbb ccc ddd eeee", "fff"}},
      // Blanks before , . ; : ' " - and runs of blanks go; the lines join with one blank.
      {"blanks squeezed",
       {"Text , more and a - b ;", "c :   d 'e' \"f\" ."},
       60,
       false,
       {"Text, more and a- b; c: d'e'\"f\"."}},
      {"leading blanks of a line", {"first", "   second"}, 30, false, {"first second"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fill(c.input, c.width, c.no_justify), c.lines) << c.what;
}

TEST(TextFiller, KeepsWhatFitsIntoTheBuffer) {
  // "ab" pends (P 3); a 264-column line is copied from column 4, so 257 of its characters stay.
  // Width 20: the first line is "ab" and 17 x (one blank, at 3), then 240 x make 12 full lines
  // and nothing is left over.
  std::vector<std::string> lines = fill({"ab", std::string(264, 'x')}, 20, false);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "ab " + std::string(17, 'x'));
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], std::string(20, 'x')) << i;
}

TEST(TextFiller, ANewParagraphStartsTheAlternationAgain) {
  // The second paragraph's line "ff gg hh ii jjjjjj kk": blanks 19 12 9 6 3, E 2, r 2; after the
  // new paragraph (alternation 0) b1 (19) and b2 (12) get them: "ff gg hh ii  jjjjjj".
  std::vector<std::string> lines;
  FillSink sink = [&lines](std::string_view text) {
    lines.emplace_back(text.substr(0, text.find_last_not_of(' ') + 1));
    return 0;
  };
  TextFiller filler;
  filler.reset(20, false);
  filler.add_line("aaa bbb ccc ddd eee fff", sink);
  filler.flush(sink);
  filler.new_paragraph();
  filler.add_line("ff gg hh ii jjjjjj kk", sink);
  filler.flush(sink);
  // Without the new paragraph the alternation would be 1 and the line "ff  gg  hh ii jjjjjj".
  EXPECT_EQ(lines, (std::vector<std::string>{"aaa bbb ccc ddd eee", "fff", "ff gg hh ii  jjjjjj", "kk"}));
}

TEST(TextFiller, AFailedWriteStopsTheFilling) {
  TextFiller filler;
  filler.reset(20, false);
  int calls = 0;
  FillSink failing = [&calls](std::string_view) { return ++calls, 1; };
  EXPECT_EQ(filler.add_line(std::string(60, 'x'), failing), 1);
  EXPECT_EQ(calls, 1);
}

TEST(MmlLines, EscapeTheMarkupCharacters) {
  struct Case {
    std::string text, text_line, table_line;
  };
  const Case cases[] = {
      {"a<b>\\c", "a\\<b\\>\\\\c", "a\\<b\\>\\\\c<par>"},
      {"x  y   ", "x  y", "x<s><s>y<par>"},
      {"", "", "<HardSpace><par>"},
      {"a\tb", "a\tb", "a\\tb<par>"},
      {"R&D \"q\"", "R&D \"q\"", "R&D<s>\"q\"<par>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mml_text_line(c.text), c.text_line) << c.text;
    EXPECT_EQ(mml_table_line(c.text, '\t'), c.table_line) << c.text;
  }
}

TEST(MmlLines, PrologueCarriesTheFontSizes) {
  auto lines = mml_prologue("in.txt", 12, true);
  EXPECT_EQ(lines[0], "<MML file written by KAV tool TF. Input file was:in.txt> <Units cm>");
  EXPECT_EQ(lines[2], "<!DefineFont cs <Family Courier> <pts  12> <bold> <noitalic>>");
  EXPECT_EQ(lines[9],
            "<!DefinePar HL <tsb> <LeftIndent 0.00><Hyphenate No> <Alignment l><SpaceBefore  17 pt> "
            "<SpaceAfter  12 pt> >");
  EXPECT_EQ(lines[14], "<PageHeight 21><PageWidth 29.7>");
  EXPECT_EQ(lines[15], "<Normal>");
}

}  // namespace
}  // namespace kav
