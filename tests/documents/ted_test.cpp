// TED: the line buffer and its primitives, line-number, range and column parsing, the commands
// that change lines and the "," corrections. Expected texts worked out by hand from the small
// buffers each test loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/documents_commands.h"
#include "documents/ted/ted_buffer.h"
#include "records/command_state.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Tests call the parsers directly or send command lines through run_ted, then read the result back
// from the shared ted_buffer and the session's captured io. Because that state is global, each
// scenario starts with load, and io->output or io->messages is cleared where an earlier text could
// satisfy a later check.
class TedTest : public testing::SessionTest {
 protected:
  // Loads texts as lines 10, 20, ... of a plain text of line length length and enters TED.
  void load(const std::vector<std::string>& texts, int length = 130) {
    ted_state = TedState{};
    ted_state.line_length = length;
    ted_state.renumber_on_entry = 1;
    ted_state.source_kind = 3;
    ted_state.source_name = "t.txt";
    ted_buffer.line_count = static_cast<int>(texts.size());
    // Slots count from 1, so text i goes to slot i + 1. That leaves 0 free as the lookup's answer
    // for a line that does not exist.
    for (std::size_t i = 0; i < texts.size(); ++i) ted_buffer.text_slots[i + 1] = texts[i];
    // Mode 1 enters TED on the buffer just filled, and the tests then send their command lines in
    // mode 3. The assertion ends only load when it fails, not the calling test, and mode_ is then
    // not set to 3.
    mode_ = 1;
    ASSERT_EQ(run_ted(mode_), 0);
    mode_ = 3;
  }
  // Returns run_ted's status: 0 for a command carried out, 1 for a refusal or a cancelled
  // correction. mode_ carries over from one line to the next.
  int line(std::string_view text) {
    command_line.text = text;
    return run_ted(mode_);
  }
  std::string text_of(int number) {
    int position = 0;
    int slot = ted_lookup_line(number, position, ted_buffer.line_count);
    if (slot == 0) return "<none>";
    std::string t = ted_buffer.text_slots[slot].substr(0, ted_state.line_length);
    // On an all-blank line the search returns npos, and npos + 1 wraps to 0, so the result is the
    // empty string.
    return t.substr(0, t.find_last_not_of(' ') + 1);
  }
  // Entry 0 of line_numbers is not a line. The numbers in use are entries 1 to line_count.
  std::vector<int> numbers() {
    return {ted_buffer.line_numbers.begin() + 1, ted_buffer.line_numbers.begin() + 1 + ted_buffer.line_count};
  }
  // Looks for a part of a text in both output and messages, over everything collected since they
  // were last cleared.
  bool said(std::string_view text) {
    auto has = [&](const std::vector<std::string>& v) {
      return std::any_of(v.begin(), v.end(),
                         [&](const std::string& s) { return s.find(text) != std::string::npos; });
    };
    return has(io->output) || has(io->messages);
  }
  std::int32_t mode_ = 1;
};

TEST_F(TedTest, TypedLineNumbers) {
  struct Case {
    const char* text;
    int status;
    int number;
    int position;
  };
  // The highest number accepted is 9999, the lowest refused is 0. position is the column, counted
  // from 1, where the text starts: one blank after the number is skipped, so "9999 x" gives 6 and
  // "10  abc" gives 4, its second blank.
  const Case cases[] = {
      {"123456 x", 1, 0, 0}, {"10000 x", 1, 0, 0}, {"9999 x", 0, 9999, 6},
      {"10  abc", 0, 10, 4}, {"10abc", 0, 10, 3},  {"0 x", 1, 0, 0},
  };
  for (const Case& c : cases) {
    int number = 0;
    int position = 0;
    EXPECT_EQ(ted_parse_line_number(c.text, number, position), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(number, c.number) << c.text;
      EXPECT_EQ(position, c.position) << c.text;
    }
  }
  load({"a"});
  // Only the first blank separates number and text. The second belongs to the line, hence " abc"
  // here and "abc" for the form without a blank.
  line("10  abc");
  EXPECT_EQ(text_of(10), " abc");
  line("10abc");
  EXPECT_EQ(text_of(10), "abc");
}

TEST_F(TedTest, LineRanges) {
  load({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});  // lines 10..120
  ted_buffer.current_line = 30;
  struct Case {
    const char* text;
    int status;
    int first;
    int last;
  };
  // first and last are places in the buffer, not line numbers: "20,50" gives 2 and 5. A blank
  // range is the current line, 30, at place 3. "+2" adds two lines to it, and "+50" stops at the
  // last line, 12. An end past the last line is cut to it, as in "50,300", but "25,45" is refused.
  const Case cases[] = {
      {"#", 0, 1, 12},    {"+ ", 0, 3, 12},   {"+2", 0, 3, 5},      {"+50", 0, 3, 12},
      {"20", 0, 2, 2},    {"20,50", 0, 2, 5}, {"50,300", 0, 5, 12}, {"25,45", 1, 0, 0},
      {"50,30", 1, 0, 0}, {" ", 0, 3, 3},     {"'40", 0, 4, 4},     {"7", 1, 0, 0},
  };
  for (const Case& c : cases) {
    int p = 1;
    int first = 0;
    int last = 0;
    EXPECT_EQ(ted_parse_line_range(c.text, p, 0, first, last), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(first, c.first) << c.text;
      EXPECT_EQ(last, c.last) << c.text;
    }
  }
  EXPECT_TRUE(said("<110> Line not found 7"));
  EXPECT_TRUE(said("<115> ending linenumber >  starting line"));
}

TEST_F(TedTest, ColumnLimits) {
  load({"abcdef"}, 60);
  struct Case {
    const char* text;
    int mode;
    int status;
    int c1;
    int c2;
    const char* said;
  };
  // Mode 0 wants both columns, mode 1 accepts the first alone. For "(5)" the second is then 60,
  // which is both the line length and the value passed in.
  const Case cases[] = {
      {"(5)", 0, 1, 0, 0, "missing from column limits"},
      {"(5)", 1, 0, 5, 60, ""},
      {"(30,20)", 0, 1, 0, 0, "col1 > col2"},
      {"(0,20)", 0, 1, 0, 0, "col1 0 not in range 1 to 60"},
      {"(5,20", 0, 1, 0, 0, "closing ) missing"},
      {"(3,61)", 0, 1, 0, 0, "col2 61 not in range"},
      {"(3,4)", 0, 0, 3, 4, ""},
  };
  for (const Case& c : cases) {
    int p = 1;
    int c1 = 1;
    int c2 = 60;
    // Without clearing, a message from an earlier case could satisfy the check of this one.
    io->output.clear();
    io->messages.clear();
    EXPECT_EQ(ted_parse_column_limits(c.text, p, c.mode, c1, c2), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(c1, c.c1) << c.text;
      EXPECT_EQ(c2, c.c2) << c.text;
    } else {
      EXPECT_TRUE(said(c.said)) << c.text;
    }
  }
}

TEST_F(TedTest, FullBufferRefusesTheNextLineAndReusesAFreedSlot) {
  load(std::vector<std::string>(TED_MAX_LINES, "x"));
  EXPECT_EQ(ted_buffer.line_count, TED_MAX_LINES);
  EXPECT_EQ(line("5 new"), 1);
  EXPECT_TRUE(said("<111> Text buffer full. No more space"));
  EXPECT_EQ(ted_buffer.line_count, TED_MAX_LINES);
  EXPECT_EQ(line("10 replaced"), 0);
  EXPECT_EQ(text_of(10), "replaced");
  EXPECT_EQ(line("D 20"), 0);
  EXPECT_EQ(line("5 "), 0);  // takes the slot line 20 had: it comes back blank
  EXPECT_EQ(text_of(5), "");
  EXPECT_EQ(ted_buffer.line_count, TED_MAX_LINES);
}

TEST_F(TedTest, ChangeCommands) {
  struct Case {
    const char* command;
    const char* before;
    int status;
    const char* after;
  };
  // The first character after the command is the separator, so "C xaxbx" changes a to b, and "C
  // abc" fails because a does not occur again. C changes the first match, CR each one without
  // searching the text it put in: a to aa turns aXa into aaXaa. An empty search text inserts at
  // the start of the line.
  const Case cases[] = {
      {"C //X/", "abc", 0, "Xabc"},       {"C /ab//", "xabyab", 0, "xyab"},
      {"C xaxbx", "banana", 0, "bbnana"}, {"CR /a/b/", "banana", 0, "bbnbnb"},
      {"CR /a/aa/", "aXa", 0, "aaXaa"},   {"C abc", "abc", 1, "abc"},
      {"C /q/r/", "abc", 1, "abc"},       {"CR /a//", "aaa", 0, ""},
  };
  for (const Case& c : cases) {
    load({c.before});
    EXPECT_EQ(line(c.command), c.status) << c.command;
    EXPECT_EQ(text_of(10), c.after) << c.command;
  }
  EXPECT_TRUE(said("<5> Separator a missing from C or CR."));
  EXPECT_TRUE(said("<109> String not found."));
}

TEST_F(TedTest, MoveDittoRenumberDelete) {
  load({"one", "two", "three"});
  // Moving a line onto itself must neither lose nor renumber it.
  EXPECT_EQ(line("M 10,10"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(line("DI 10,25"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{10, 20, 25, 30}));
  EXPECT_EQ(text_of(25), "one");
  EXPECT_EQ(line("M 10,35"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{20, 25, 30, 35}));
  EXPECT_EQ(text_of(35), "one");
  EXPECT_EQ(line("RE 100,10"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{100, 110, 120, 130}));
  // Given only a start, the numbers go up by 10.
  EXPECT_EQ(line("RE 5"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{5, 15, 25, 35}));
  EXPECT_EQ(line("D 15,25"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{5, 35}));
  EXPECT_EQ(ted_buffer.current_line, 35);  // the first line after the deleted range
}

TEST_F(TedTest, ColumnCommands) {
  struct Case {
    int length;
    const char* before;
    const char* command;
    const char* after;
  };
  // The line length decides the RO, RJ and CE results: CE on 10 columns puts (10 - 2) / 2 = 4
  // blanks before "ab". MC puts the columns before column 5 as counted in the old line. AL with
  // INCR=12 RIGHT ends the words in columns 12, 24 and 36, and INCR=5 starts them in 1, 6 and 11.
  const Case cases[] = {
      {6, "abcdef", "RO 10 (3)", "defabc"},
      {60, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", "D 10 (20,40)",
       "abcdefghijklmnopqrsOPQRSTUVWXYZ"},
      {60, "abcdef", "D 10 (1,2)", "cdef"},
      {60, "  abc", "LJ", "abc"},
      {10, "abc", "RJ", "       abc"},
      {10, "ab", "CE", "    ab"},
      {60, "aBc", "UC", "ABC"},
      {60, "aBc", "LC 10 (1,2)", "abc"},
      {60, "abcdef", "MC 10 (1,2) COL=5", "cdabef"},
      {60, "abcdef", "IN 10 (3) \"XY\"", "abXYcdef"},
      {60, "one two three", "AL 10 INCR=12 RIGHT", "         one         two       three"},
      {60, "one two three", "AL INCR=5", "one  two  three"},
  };
  for (const Case& c : cases) {
    load({c.before}, c.length);
    EXPECT_EQ(line(c.command), 0) << c.command;
    EXPECT_EQ(text_of(10), c.after) << c.command;
  }
}

TEST_F(TedTest, ControlCharacters) {
  // ~065 is the character with decimal code 65, A. A doubled ~ stands for one ~, and ~Z is
  // control-Z, code 26.
  load({"a~065b~~c~Z"}, 60);
  EXPECT_EQ(line("CC"), 0);
  EXPECT_EQ(text_of(10), std::string("aAb~c") + '\x1a');
}

TEST_F(TedTest, Corrections) {
  struct Case {
    const char* correction;
    int status;
    const char* after;
  };
  const Case cases[] = {
      {",   Rxyz@", 0, "abcxyzgh"},  {",   D  @", 0, "abcfgh"}, {",   Ixy@", 0, "abcxydefgh"},
      {",Atail", 0, "abcdefghtail"}, {",   Q", 1, "abcdefgh"},  {",   Q@", 0, "abcdefgh"},
      {",   Oxy z@", 0, "abcxyfzh"},
  };
  for (const Case& c : cases) {
    load({"abcdefgh"});
    // Cleared after load, so that the check on "Q@" sees only what the correction itself printed.
    io->output.clear();
    EXPECT_EQ(line(c.correction), c.status) << c.correction;
    EXPECT_EQ(text_of(10), c.after) << c.correction;
    if (std::string(c.correction) == ",   Q@") {
      EXPECT_TRUE(io->output.empty());
    }
    if (std::string(c.correction) == ",   Q") {
      EXPECT_TRUE(said("Not a legal edit character:Q"));
    }
  }
}

TEST_F(TedTest, InteractiveCorrectionEndsOnEmptyLineOrEndOfInput) {
  load({"abcdefgh"});
  io->input = {"Atail", ""};
  EXPECT_EQ(line(","), 0);
  EXPECT_EQ(text_of(10), "abcdefghtail");
  // Typed at the prompt, a correction has no leading comma, so three blanks again mean column 4.
  // The status is 1 although the change stays.
  io->input = {"   Rxy@"};  // then the end of input: the cancel signal, the correction is kept
  EXPECT_EQ(line(","), 1);
  EXPECT_EQ(text_of(10), "abcxyfghtail");
}

TEST_F(TedTest, InputModeAndUnknownCommands) {
  load({"10", "20", "30"});
  io->input = {"x", "y", "z", "//"};
  EXPECT_EQ(line("I 10"), 0);
  EXPECT_EQ(numbers(), (std::vector<int>{10, 11, 12, 20, 30}));
  EXPECT_EQ(text_of(12), "z");
  EXPECT_EQ(line("XY"), 1);
  EXPECT_TRUE(said("<1> XY is not a valid TED command."));
  // After RI typed text starts at column 71, which is why 70 blanks stand before "right".
  line("RI");
  EXPECT_EQ(line("25 right"), 0);
  int position = 0;
  int slot = ted_lookup_line(25, position, ted_buffer.line_count);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(ted_buffer.text_slots[slot].substr(0, 75), std::string(70, ' ') + "right");
  io->input.clear();  // the end of input leaves input mode as the cancel signal does
  EXPECT_EQ(line("IB"), 0);
  EXPECT_EQ(mode_, 3);
}

TEST_F(TedTest, SaveAndAdd) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  auto dir = std::filesystem::temp_directory_path() / ("kav-ted-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string src = testing::write_lines(dir / "src.txt", {"r1", "r2", "r3", "r4", "r5"});
  load({"a", "b", "c", "d", "e"});
  line("P 50");
  EXPECT_EQ(line("ADD 3,4 \"" + src + "\""), 0);
  EXPECT_EQ(text_of(51), "r3");
  EXPECT_EQ(text_of(52), "r4");
  EXPECT_EQ(line("ADD \"" + (dir / "none.txt").string() + "\""), 1);
  std::string out = (dir / "out.txt").string();
  EXPECT_EQ(line("SAVE 10,30 (1,1) \"" + out + "\""), 0);
  EXPECT_EQ(testing::read_text(out), "a\nb\nc\n");
  // A column window gives records of c2-c1+1 characters, trailing blanks kept; whole lines go
  // without theirs.
  load({"abcdefgh", "xy  ", ""});
  const std::string window = (dir / "window.txt").string();
  EXPECT_EQ(line("SAVE 10,30 (2,5) \"" + window + "\""), 0);
  EXPECT_EQ(testing::read_text(window), "bcde\ny   \n    \n");
  const std::string whole = (dir / "whole.txt").string();
  EXPECT_EQ(line("SAVE 10,30 \"" + whole + "\""), 0);
  EXPECT_EQ(testing::read_text(whole), "abcdefgh\nxy\n\n");
  std::filesystem::remove_all(dir);
}

// The columns of a line are its characters: the commands above on lines of 2-, 3- and 4-byte
// characters, each result worked out by hand from the rule. A line keeps its L bytes, blanks
// included, so a command that justifies or moves columns moves the blanks the line has.
TEST_F(TedTest, ColumnsAreCharacters) {
  struct Case {
    int length;
    const char* before;
    const char* command;
    const char* after;
  };
  // The length counts bytes, the columns count characters. The first line fills its 12 bytes
  // exactly (2+1+3+1+4+1), so RO turns it by three characters with no blanks coming in.
  const Case cases[] = {
      {12, "éb日d𝄞f", "RO 10 (3)", "d𝄞féb日"},
      {60, "aé日𝄞bcdef", "D 10 (2,4)", "abcdef"},
      {60, "ab日𝄞", "D 10 (3,3)", "ab𝄞"},
      {12, "é日", "RJ", "       é日"},  // 12 bytes: é, 日 and 7 blanks are 9 columns
      {10, "日本", "CE", "  日本"},     // 日本 and 4 blanks: 6 columns
      {60, "  é日x", "LJ", "é日x"},
      {60, "aé日z", "UC", "Aé日Z"},  // the case of ASCII letters only
      {60, "é日𝄞ab", "MC 10 (1,2) COL=5", "𝄞aé日b"},
      {60, "éa日", "IN 10 (2) \"ü€\"", "éü€a日"},
      {60, "öne twö 日日日", "AL 10 INCR=5", "öne  twö  日日日"},
      {60, "ééé日 x", "AL 10 INCR=6 RIGHT", "  ééé日     x"},
      {60, "日本 日本", "C /本/語/", "日語 日本"},
      {60, "日本 日本", "CR /本/€€/", "日€€ 日€€"},
      {60, "日本 日本", "C 日本日語日", "日語 日本"},  // the separator is the character 日
  };
  for (const Case& c : cases) {
    load({c.before}, c.length);
    EXPECT_EQ(line(c.command), 0) << c.command;
    EXPECT_EQ(text_of(10), c.after) << c.before << " " << c.command;
  }
}

TEST_F(TedTest, CorrectionsCountCharacters) {
  // The corrections of the table above on the twin of abcdefgh (a é, c 日, e 𝄞, g ß).
  struct Case {
    const char* correction;
    int status;
    const char* after;
  };
  const Case cases[] = {
      {",   Rxyz@", 0, "éb日xyzßh"},  {",   D  @", 0, "éb日fßh"},     {",   Ixy@", 0, "éb日xyd𝄞fßh"},
      {",Atail", 0, "éb日d𝄞fßhtail"}, {",   Q", 1, "éb日d𝄞fßh"},      {",   Q@", 0, "éb日d𝄞fßh"},
      {",   Oxy z@", 0, "éb日xyfzh"}, {",   Rü日@", 0, "éb日ü日fßh"}, {",  I€@", 0, "éb€日d𝄞fßh"},
      {",   é", 1, "éb日d𝄞fßh"},
  };
  for (const Case& c : cases) {
    load({"éb日d𝄞fßh"});
    io->output.clear();
    EXPECT_EQ(line(c.correction), c.status) << c.correction;
    EXPECT_EQ(text_of(10), c.after) << c.correction;
  }
  EXPECT_TRUE(said("Not a legal edit character:é"));
  EXPECT_EQ(line("C é"), 1);
  EXPECT_TRUE(said("<5> Separator é missing from C or CR."));
  // Ten columns in, on a line of 25 two-byte characters: the eleventh to thirteenth change.
  std::string line25;
  // The line is 50 bytes long. If corrections counted bytes, column 11 would fall on the sixth é
  // instead of the eleventh.
  for (int i = 0; i < 25; ++i) line25 += "é";
  load({line25});
  EXPECT_EQ(line(",          Rxyz@"), 0);
  // 10 kept, 3 replaced and 12 kept make up the 25 columns.
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "é";
  expected += "xyz";
  for (int i = 0; i < 12; ++i) expected += "é";
  EXPECT_EQ(text_of(10), expected);
}

TEST_F(TedTest, TypedTextTakesWindowColumns) {
  load({"é日"});
  line("RI");
  EXPECT_EQ(line("10 ü𝄞"), 0);
  int position = 0;
  const int slot = ted_lookup_line(10, position, ted_buffer.line_count);
  ASSERT_NE(slot, 0);
  // Column 71 is the 71st character, whatever bytes the columns before it take.
  EXPECT_EQ(ted_buffer.text_slots[slot].substr(0, 5 + 68 + 6), "é日" + std::string(68, ' ') + "ü𝄞");
  // An unknown command names its two columns whole.
  EXPECT_EQ(line("é日x"), 1);
  EXPECT_TRUE(said("<1> é日 is not a valid TED command."));
}

TEST_F(TedTest, LabelLineWithoutSeparatorEndsAtAWholeCharacter) {
  // 日本語 does not fit the label's 8 bytes: the label is 日本, 語 begins the descriptor.
  ASSERT_TRUE(ted_store_label_line(6, 1, "日本語x rest", false));
  // 日本 takes 6 bytes and a third character would need 9. A plain cut at 8 would split it, so it
  // moves whole to the descriptor.
  EXPECT_EQ(std::string(work_area.labels[1].trimmed()), "日本");
  EXPECT_EQ(std::string(work_area.descriptors[1].trimmed()), "語x rest");
}

}  // namespace
}  // namespace kav
