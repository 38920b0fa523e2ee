// Fixed-length texts assigned from views of themselves, and cuts that keep UTF-8 sequences whole
// ("ß" is the two bytes C3 9F; DF alone is the same letter in a one-byte code, not UTF-8).
#include "records/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kernel/utilities.h"
#include "records/command_state.h"
#include "records/text_watch.h"

namespace kav {
namespace {

TEST(TextTest, AssignFromItsOwnView) {
  Text<8> t = "abcdefgh";
  t = t.view();
  EXPECT_EQ(t.str(), "abcdefgh");
  t = t.view().substr(2);  // the bytes are read before any is written
  EXPECT_EQ(t.str(), "cdefgh  ");
}

TEST(TextTest, CutsNeverSplitAUtf8Sequence) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  EXPECT_EQ(Text<8>("Größeabc").str(), "Größea");
  EXPECT_EQ(fixed("abcß", 4), "abc ");
  const Text<8> t = "abcß";
  struct {
    std::size_t from, to;
    std::string piece;
  } const cases[] = {{1, 4, "abc"},     {1, 5, "abcß"}, {2, 4, "bc"}, {4, 5, "ß"},
                     {1, 8, "abcß   "}, {5, 8, "   "},  {5, 5, ""}};  // from inside "ß": its tail left out
  for (const auto& c : cases)
    EXPECT_EQ(std::string(t.columns(c.from, c.to)), c.piece) << c.from << ".." << c.to;
  // Bytes that are not UTF-8 are cut where asked.
  EXPECT_EQ(std::string(Text<4>("ab\xDF\xDF").columns(1, 3)), "ab\xDF");
  // A byte-order mark in columns 2..4 of a record: a field from column 3 starts after it.
  EXPECT_EQ(std::string(Text<8>("a\xEF\xBB\xBF"
                                "dBIN")
                            .columns(3, 8)),
            "dBIN");
  EXPECT_EQ(fixed("ab\xDF\xDF", 3), "ab\xDF");
}

TEST(TextTest, PutLeavesNoHalfCharacter) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  struct {
    std::string text;
    std::size_t pos;
    std::string piece;
    std::string result;
  } const cases[] = {
      {"abcdefgh", 6, "xß", "abcdexß"},   // fits whole
      {"abcdefgh", 7, "xß", "abcdefx "},  // the "ß" has no room: a blank
      {"abcdeßg", 7, "*", "abcde *g"},    // the second byte of an "ß": its first is blanked
      {"abcdeßg", 6, "*", "abcde* g"},    // the first byte of an "ß": its second is blanked
      {"abcdeßg", 6, "ß", "abcdeßg"},     // the same character again
      {"abcde\xDF"
       "fg",
       7, "*", "abcde\xDF*g"},  // not UTF-8: as it was
  };
  for (const auto& c : cases) {
    Text<8> t(c.text);
    t.put(c.pos, c.piece);
    EXPECT_EQ(t, c.result) << c.text << " at " << c.pos;
  }
  // The mark in columns 46 to 48 of a descriptor whose "ß" stands in columns 45 and 46.
  Text<48> descriptor(std::string(44, 'd') + "ß");
  descriptor.put(46, "*t*");
  EXPECT_EQ(descriptor, std::string(44, 'd') + " *t*");
}

// The cut's edge cases that a slip in the helpers would pass unseen: a sequence that ends exactly
// at the cut is kept (a stray continuation byte after it does not count), and the remains of a
// four-byte character are found however far into it an overwrite begins.
TEST(TextTest, CutAndOverwriteEdges) {
  note_input_text("\xFF");  // the first text is no valid UTF-8
  // "a", a whole "é" (C3 A9), and a stray A9 past the cut of 3: the cut keeps all 3 bytes.
  EXPECT_EQ(utf8_cut_length("a\xC3\xA9\xA9", 3), 3U);
  EXPECT_EQ(utf8_cut_length("a\xC3\xA9", 2), 1U);  // the cut would split the "é"
  EXPECT_EQ(utf8_cut_length("ab\xF0\x9D\x84\x9E", 6), 6U);
  EXPECT_EQ(utf8_cut_length("ab\xF0\x9D\x84\x9E", 5), 2U);
  // Bytes 2..4 (from 0) of "ab𝄞c" overwritten: the 𝄞's last byte, three bytes after its first,
  // is blanked too.
  const std::string before =
      "ab\xF0\x9D\x84\x9E"
      "c";
  std::string text = before;
  text.replace(2, 3, "xyz");
  blank_split_edges(text.data(), text.size(), before, 2, 5);
  EXPECT_EQ(text, "abxyz c");
  // Overwritten from its last byte on: the three bytes before are blanked.
  text = before;
  text[5] = 'q';
  blank_split_edges(text.data(), text.size(), before, 5, 6);
  EXPECT_EQ(text, "ab   qc");
}

// A field taken from a record by columns: its start moves past a character begun before it, its
// end back to a whole character.
TEST(TextTest, RecordFieldsByColumnsHoldWholeCharacters) {
  struct {
    std::string record;
    std::size_t from, to;
    std::string field;
  } const cases[] = {
      {"\xE8\xAA\x9E"
       "abc def",
       2, 80, "abc def"},  // *READ DICT START_COL=2 on "語abc def"
      {"\xE8\xAA\x9E"
       "abc def",
       1, 80, "語abc def"},
      {"abcdefg\xC3\xA9xy", 1, 8, "abcdefg"},  // an 8-byte label whose "é" crosses its end
      {"abcdefg\xC3\xA9xy", 9, 16, "xy"},      // the next field starts after the "é"
      {"abcdefg\xC3\xA9xy", 8, 9, "é"},
      {"\xF0\x9D\x84\x9E"
       "z",
       4, 5, "z"},  // from the 𝄞's last byte on
      {"ab", 3, 8, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(whole_characters(c.record, c.from, c.to)), c.field) << c.record << " " << c.from;
}

TEST(TextTest, Latin1CodesAreWholeCharacters) {
  EXPECT_EQ(latin1_character(65), "A");
  EXPECT_EQ(latin1_character(127), "\x7F");
  EXPECT_EQ(latin1_character(128), "\xC2\x80");
  EXPECT_EQ(latin1_character(200), "È");  // U+00C8
  EXPECT_EQ(latin1_character(233), "é");
  EXPECT_EQ(latin1_character(255), "ÿ");
}

TEST(TextTest, JustifiedCutsKeepWholeCharacters) {
  EXPECT_EQ(justify_text(1, "abcß", 4), "abc ");
  EXPECT_EQ(justify_text(3, "  abcß", 4), "abc ");
  EXPECT_EQ(justify_text(3, "  abß", 4), "abß");
}

// "é" is 2 bytes, "日" 3 and "𝄞" 4; "\xC3" alone and "\x97" alone are bytes of no character.
TEST(TextTest, CharactersAreWholeSequences) {
  struct {
    std::string text;
    std::size_t count;
    std::string second;  // character 2
  } const cases[] = {
      {"aé日𝄞", 4, "é"},
      {"日本", 2, "本"},
      {"𝄞x", 2, "x"},
      {"a\xC3", 2, "\xC3"},
      {"\x97\x97", 2, "\x97"},
      {"\xE6\x97x", 3, "\x97"},  // a sequence cut short: its bytes count one each
      {"a", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(character_count(c.text), c.count) << c.text;
    EXPECT_EQ(std::string(character_at(c.text, 2)), c.second) << c.text;
  }
  EXPECT_EQ(character_prefix_length("aé日𝄞", 3), 6u);
  EXPECT_EQ(character_prefix_length("aé", 9), 3u);
}

TEST(TextTest, ColumnsPadAndCutByCharacters) {
  struct {
    std::string text;
    std::size_t n;
    std::string result;
  } const cases[] = {
      {"aé", 4, "aé  "}, {"日本語", 2, "日本"}, {"ab", 2, "ab"}, {"𝄞", 3, "𝄞  "}, {"", 2, "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed_columns(c.text, c.n), c.result) << c.text;
  // Bytes 3..8 of "ab日本" ("日" is bytes 3-5, "本" 6-8), narrowed to whole characters.
  EXPECT_EQ(std::string(whole_characters("ab日本", 3, 8)), "日本");
  EXPECT_EQ(std::string(whole_characters("ab日本", 4, 8)), "本");
  EXPECT_EQ(std::string(whole_characters("ab日本", 3, 7)), "日");
  EXPECT_EQ(std::string(whole_characters("ab日本", 1, 4)), "ab");
}

TEST(TextTest, PutAtColumnCountsCharacters) {
  struct {
    std::string line;
    std::size_t column;
    std::string text;
    std::string result;
  } const cases[] = {
      {"......", 2, "é", ".é...."},       // one column, two bytes
      {"日本語...", 2, "xy", "日xy..."},  // over "本" and "語"
      {"ab", 2, "日本", "a日"},           // what falls past the end is dropped
      {"ab", 3, "x", "ab"},
      {"a日c", 2, "é", "aéc"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    put_at_column(line, c.column, c.text);
    EXPECT_EQ(line, c.result) << c.line << " @" << c.column;
  }
}

// Character counts and column writes over ASCII runs of every length about the eight bytes the
// counting takes at a time, with UTF-8 characters, stray bytes and cut sequences after them.
TEST(TextTest, LongAsciiRunsCountAndPlaceByCharacters) {
  const std::string a7(7, 'a'), a8(8, 'a'), a9(9, 'a'), a16(16, 'a'), a17(17, 'a');
  struct {
    std::string text;
    std::size_t count;
    std::size_t prefix9;  // bytes of the first 9 characters
  } const cases[] = {
      {a8, 8, 8},
      {a16, 16, 9},
      {a7 + "é", 8, 9},
      {a8 + "é", 9, 10},
      {a9 + "日", 10, 9},
      {"é" + a16, 17, 10},
      {a7 + "日" + a8, 16, 11},
      {a16 + "𝄞" + a7, 24, 9},
      {a8 + "\xC3" + a8, 17, 9},      // a lead byte alone: a character of one byte
      {a7 + "\xE6\x97" + a8, 17, 9},  // a sequence cut short: one character a byte
      {a8 + "\x97\x97" + a9, 19, 9},
      {std::string(5, 'a') + "ééé" + a17, 25, 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(character_count(c.text), c.count) << c.text;
    EXPECT_EQ(character_prefix_length(c.text, 9), c.prefix9) << c.text;
    EXPECT_EQ(fixed_columns(c.text, c.count + 2), c.text + "  ") << c.text;
  }
  struct {
    std::string line;
    std::size_t column;
    std::string text;
    std::string result;
  } const writes[] = {
      {a16, 9, "XYZ", a8 + "XYZ" + std::string(5, 'a')},
      {a16, 15, "XYZ", std::string(14, 'a') + "XY"},                    // cut at the line's end
      {a9 + "日本", 3, "XYZ", "aaXYZ" + std::string(4, 'a') + "日本"},  // the UTF-8 after it stays
      {a9 + "日本", 10, "XY", a9 + "XY"},                               // over two 3-byte characters
      {"日本" + a9, 3, "XY", "日本XY" + a7},                            // columns after UTF-8 ones
      {a8 + "é" + a8, 9, "X", a8 + "X" + a8},
      {a8 + "é" + a8, 10, "X", a8 + "éX" + a7},
      {a16, 17, "X", a16},  // past the end: nothing
  };
  for (const auto& w : writes) {
    std::string line = w.line;
    put_at_column(line, w.column, w.text);
    EXPECT_EQ(line, w.result) << w.line << " @" << w.column;
  }
}

TEST(TextTest, JustifiedByColumnsLineUpUtf8) {
  struct {
    int mode;
    std::string text;
    std::size_t columns;
    std::string result;
  } const cases[] = {
      {1, "aé", 4, "  aé"},   {1, "ab", 4, "  ab"},     {2, "日本", 6, "  日本  "},
      {3, "  é", 3, "é  "},   {1, "日本語", 2, "日本"},  // too long: cut to the columns
      {0, "x日本", 2, "x日"},
  };
  for (const auto& c : cases) EXPECT_EQ(justify_columns(c.mode, c.text, c.columns), c.result) << c.text;
}

TEST(TextTest, ShownFieldsAndColumnRangesCountCharacters) {
  // A label of 8 bytes holding "aéé" (5 bytes) is shown as 8 columns: 5 blanks after 3 characters.
  EXPECT_EQ(Text<8>("aéé").shown(), "aéé     ");
  EXPECT_EQ(Text<8>("abc").shown(), Text<8>("abc").str());
  EXPECT_EQ(Text<4>("x日").shown(), "x日  ");
  struct {
    std::string text;
    std::size_t from, to;
    std::string result;
  } const cases[] = {
      {"aé日𝄞 line", 2, 4, "é日𝄞"},
      {"aé日𝄞 line", 1, 5, "aé日𝄞 "},
      {"abcdef", 2, 4, "bcd"},
      {"日本", 2, 9, "本"},
      {"日本", 3, 9, ""},
      {"aé", 2, 1, ""},
      {"aé", 0, 1, "a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(column_range(c.text, c.from, c.to)), c.result)
        << c.text << " " << c.from << ".." << c.to;
  // Byte 12 of "'aé日',1,\"x\"" (the quote) is its character 9; bytes past the end count one each.
  EXPECT_EQ(character_column("'aé日',1,\"x\"", 12), 9u);
  EXPECT_EQ(character_column("abc", 2), 2u);
  EXPECT_EQ(character_column("é", 5), 4u);
}

TEST(TextTest, CellsHoldWholeCharacters) {
  std::array<CharacterCell, 6> cells{};
  EXPECT_EQ(put_cells(cells.data(), 4, "aé日𝄞xyz"), 4u);  // room for four characters
  EXPECT_EQ(cells_text(cells.data(), 6), "aé日𝄞  ");
  EXPECT_EQ(static_cast<char>(cells[1]), '\xC3');  // compared as its first byte
  EXPECT_NE(static_cast<char>(cells[1]), ' ');
  cells[1] = '*';  // an overprint replaces the whole character
  EXPECT_EQ(cells_text(cells.data(), 3), "a*日");
  // A byte that starts no whole sequence is a cell of its own.
  EXPECT_EQ(put_cells(cells.data(), 6, "\xC3z"), 2u);
  EXPECT_EQ(cells_text(cells.data(), 2), "\xC3z");
}

// The test build stops on a split character, naming the command, as long as all input was
// UTF-8; once input from outside held other bytes, their remains may go anywhere.
TEST(TextWatchDeathTest, SplitCharacterStopsTheTestBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  reset_text_watch();
  EXPECT_TRUE(whole_utf8("aé日𝄞"));
  EXPECT_FALSE(whole_utf8("a\xC3"));
  EXPECT_FALSE(whole_utf8("\xA9\xC3\xA9"));
#ifndef KAV_TEXT_WATCH
  GTEST_SKIP() << "only the test and fuzz builds watch the texts";
#endif
  check_whole_text("aé日𝄞 whole", "a line");  // no stop
  command_line.text = "CASID PERIOD";
  EXPECT_DEATH(check_whole_text("\xC3", "a casid"),
               "split UTF-8 character in a casid of the command \"CASID PERIOD\"");
  Text<4> casid;
  EXPECT_DEATH(casid = std::string("\xE6\x97"), "a stored text");
  note_input_text("caf\xE9");  // a Latin-1 line read
  EXPECT_FALSE(input_was_whole());
  check_whole_text("\xC3", "a casid");  // no stop
  reset_text_watch();
}

}  // namespace
}  // namespace kav
