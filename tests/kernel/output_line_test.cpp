// Composition of the output line: texts, numbers, items and the column controls.
#include "kernel/output_line.h"

#include <cmath>
#include <string>
#include <vector>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/work_area.h"
#include "records/text_watch.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class OutputLineTest : public testing::SessionTest {};

TEST_F(OutputLineTest, AutomaticIntegerTakesItsDigitsAndSign) {
  ASSERT_EQ(put_int(0, 8, -305, 0, ""), 0);
  EXPECT_EQ(pending_line(), "-305");
  EXPECT_EQ(output_line.formats.int_width[8], 4);
  EXPECT_TRUE(io->output.empty());
}

TEST_F(OutputLineTest, AutomaticIntegerOfEightNinesGetsAColumnMore) {
  // 99999999 becomes 1.0E8 as a single-precision value: nine digits.
  put_int(0, 8, 99999999, 0, "");
  EXPECT_EQ(output_line.formats.int_width[8], 9);
  EXPECT_EQ(pending_line(), " 99999999");
}

struct RealCase {
  int code;
  float value;
  int d;
  const char* text;
  const char* expected;
};

// Widths from the automatic rule: digits of |v| + 0.5, the sign, the point and the decimals.
constexpr RealCase REALS[] = {
    {8, -0.5f, 0, "", "-0.50"},      // 1 + 1 + 2 + 1 = 5 columns
    {8, 150.0f, 0, "", "150.00"},    // 3 + 0 + 2 + 1
    {9, 1.25f, 0, "", "1.25"},       // at least two decimals
    {10, 2.9f, 0, "X", "3."},        // no decimals: the field ends in the point; d = 0 drops the text
    {10, 2.9f, -1, "cm", "2.9 cm"},  // negative d: text after the field with one blank
    {11, 2.9f, 0, "N=", "N=2"},      // truncated, placed as an integer with the text before it
    {11, -2.9f, 0, "", "-2"},         {1, 3.14159f, 0, "", "    3.14"},  // table code 1 is (F8.2)
    {12, 0.125f, 3, "p=", "p=0.125"},
};

TEST_F(OutputLineTest, RealRuleCodes) {
  for (const RealCase& c : REALS) {
    output_line.line_text.clear();
    output_line.next_column = 1;
    ASSERT_EQ(put_real(0, c.code, c.value, c.d, c.text), 0);
    EXPECT_EQ(pending_line(), c.expected) << "code " << c.code << " value " << c.value;
  }
}

// A value with more whole digits than tell floats apart takes the very-big format (gfortran's G15.4)
// in a field as wide as that format, not 42 columns of marks.
TEST_F(OutputLineTest, HugeAutomaticRealTakesTheVeryBigFormat) {
  put_real(0, 8, 1.0e38f, 0, "");
  EXPECT_EQ(output_line.formats.real_width[8], 15);
  EXPECT_EQ(pending_line(), "     0.1000E+39");
}

TEST_F(OutputLineTest, OverlongTextIsCutWithAMark) {
  std::string text(200, 'a');
  put_text(0, text);
  std::string line = pending_line();
  EXPECT_EQ(line.size(), 127u);
  EXPECT_EQ(line.substr(0, 126), std::string(126, 'a'));
  EXPECT_EQ(line.back(), '>');
  EXPECT_EQ(output_line.next_column, 128);
}

TEST_F(OutputLineTest, TextThatDoesNotFitEmitsTheLineFirst) {
  output_line.next_column = 125;
  put_text(-1, "0123456789");
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(pending_line(), "0123456789");
}

TEST_F(OutputLineTest, NumberFieldEndingAtTheWidthEmitsFirst) {
  output_line.next_column = 129 - 8 + 1;  // an 8-column field would end exactly at column 129
  put_real(-1, 1, 1.0f, 0, "");
  EXPECT_EQ(io->output.size(), 1u);
  EXPECT_EQ(pending_line(), "    1.00");
}

TEST_F(OutputLineTest, TrimmedBlankTextAppendsOneBlank) {
  put_text(0, "a");
  put_trimmed_text(0, "     ");
  EXPECT_EQ(output_line.next_column, 3);
}

TEST_F(OutputLineTest, ZeroBlankedAndNamingWordItems) {
  put_int(0, 4, 0, 2, "");
  EXPECT_EQ(pending_line(), "     ");
  output_line.line_text.clear();
  output_line.next_column = 1;
  put_int(0, 8, 1, 3, "");
  EXPECT_EQ(pending_line(), "1 variable");
  output_line.line_text.clear();
  output_line.next_column = 1;
  put_int(0, 8, 7, 3, "");
  EXPECT_EQ(pending_line(), "7 variables");
  output_line.line_text.clear();
  output_line.next_column = 1;
  put_int(0, 8, 2, -4, "selected");
  EXPECT_EQ(pending_line(), "2 cases selected");
}

TEST_F(OutputLineTest, NamingWordWithSlashHasStemAndEndings) {
  writable_work_area().column_name = "matri x/ces";
  item_text(0, 1, 0);
  EXPECT_EQ(pending_line(), " matrix");
  output_line.line_text.clear();
  output_line.next_column = 1;
  item_text(0, 1, 3);
  EXPECT_EQ(pending_line(), " matrices");
}

TEST_F(OutputLineTest, ItemTextsOfLabelsAndCasids) {
  writable_work_area().labels[12] = "AGE";
  writable_work_area().directory[12].tie = 12;
  item_text(0, -10, 12);
  EXPECT_EQ(pending_line(), "AGE     ");
  output_line.line_text.clear();
  output_line.next_column = 1;
  item_text(0, 10, 12);
  EXPECT_EQ(pending_line(), "AGE ");
  output_line.line_text.clear();
  output_line.next_column = 1;
  item_text(0, 14, 12);
  EXPECT_EQ(pending_line(), "AGE(12) ");
  output_line.line_text.clear();
  output_line.next_column = 1;
  item_text(0, 16, 12);
  EXPECT_EQ(pending_line(), "AGE(#12) ");
  output_line.line_text.clear();
  output_line.next_column = 1;
  writable_work_area().casids[5] = "A05";
  writable_work_area().gvar_groups[5] = 3;
  writable_work_area().gvar_length = 6;
  item_text(0, 13, 5);
  EXPECT_EQ(pending_line(), "A05(3) ");
}

TEST_F(OutputLineTest, ColumnControls) {
  put_text(0, "abc");
  set_column(-1);
  put_text(0, "def");
  set_column(0);
  EXPECT_EQ(output_line.next_column, 4);
  set_column(-3);
  EXPECT_EQ(output_line.left_margin, 4);
  set_column(-2);
  EXPECT_EQ(output_line.left_margin, 1);
  output_line.line_text.clear();
  output_line.next_column = 1;
  EXPECT_EQ(get_line_metric(1, 0), 129);
  EXPECT_EQ(get_line_metric(5, 0), 4);
  EXPECT_EQ(get_line_metric(6, 0), 8);
}

TEST_F(OutputLineTest, TakeLineTextClearsTheLine) {
  put_text(0, "hello world");
  std::string text;
  int old = 0;
  take_line_text(text, 5, old, 7);
  EXPECT_EQ(text, "world");
  EXPECT_EQ(old, 12);
  EXPECT_EQ(output_line.next_column, 1);
  EXPECT_TRUE(output_line.line_text.is_blank());
}

struct HeldCase {
  bool integer;
  double value;
  const char* expected;
};

// The table formats sized from data in 0..9: (F4.2) and (I4). A value inside the range keeps the
// field; one that the field cannot hold gets the field it needs, with the same decimals, and past
// the width of the display format of very big numbers that format (G15.4). Checked with gfortran:
// F5.2 of -1.5 is "-1.50", F6.2 of 12.5 " 12.50" (9.999 rounds to 10.00, a column more too), G15.4 of 1e30 "
// 0.1000E+31", I5 of 18000 "18000" and of -1234 "-1234".
constexpr HeldCase HELD[] = {
    {false, 3.14159, "3.14"}, {false, 0.0, "0.00"},    {false, -1.5, "-1.50"},
    {false, 12.5, "12.50"},   {false, 9.999, "10.00"}, {false, 1.0e30, "     0.1000E+31"},
    {true, 3000, "3000"},     {true, -123, "-123"},    {true, 18000, "18000"},
    {true, -1234, "-1234"},
};

TEST_F(OutputLineTest, TableFieldsHoldValuesOutsideTheirRange) {
  output_line.formats.real_format[1] = "(F4.2)";
  output_line.formats.real_width[1] = 4;
  output_line.formats.int_format[1] = "(I4)";
  output_line.formats.int_width[1] = 4;
  for (const HeldCase& c : HELD) {
    output_line.line_text.clear();
    output_line.next_column = 1;
    if (c.integer)
      ASSERT_EQ(put_int(0, 1, static_cast<std::int64_t>(c.value), 0, ""), 0);
    else
      ASSERT_EQ(put_real(0, 1, static_cast<float>(c.value), 0, ""), 0);
    EXPECT_EQ(pending_line(), c.expected) << c.value;
  }
}

// A message interrupting a line still being composed (a heading) starts a line of its own: the
// heading goes out first on the channel it was composed for, on every route a message takes.
TEST_F(OutputLineTest, MessageStartsItsOwnLine) {
  ASSERT_EQ(put_text(0, "Plot of:"), 0);
  write_message(76, "Variable length mismatch.");
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "Plot of:");
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<76> Variable length mismatch.");
  io->output.clear();
  // A message composed piece by piece, as the range messages are.
  ASSERT_EQ(put_text(-2, "Plot of:dim1 against "), 0);
  ASSERT_EQ(put_int(-8, 8, 5, 1, "<"), 0);
  ASSERT_EQ(put_text(8, "> Xdim 3 not in range 1 to 2"), 0);
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "Plot of:dim1 against ");
  EXPECT_EQ(io->messages.back(), "<5> Xdim 3 not in range 1 to 2");
}

TEST_F(OutputLineTest, DefaultFormatsFollowMcas) {
  EXPECT_EQ(output_line.formats.int_format[1], "(I4)");
  EXPECT_EQ(output_line.formats.int_width[1], 4);
  EXPECT_EQ(output_line.formats.real_format[6], "(G15.4)");
  EXPECT_EQ(output_line.formats.real_format[0], "undefined");
}

// A list of 30 items of 7 columns at width 40: behind "List:" five items end exactly at column
// 40; then five a line (a sixth would end at column 42); every item whole, the last line emitted.
TEST_F(OutputLineTest, ListItemsWrapBetweenItems) {
  output_line.line_width = 40;
  std::vector<std::string> items;
  for (int k = 1; k <= 30; ++k)
    items.push_back("ITEM" + std::string(k < 10 ? "0" : "") + std::to_string(k) + " ");
  ASSERT_EQ(put_text(-1, "List:"), 0);
  ASSERT_EQ(put_list_items(1, items), 0);
  ASSERT_EQ(io->output.size(), 6u);
  EXPECT_EQ(io->output[0], "List:ITEM01 ITEM02 ITEM03 ITEM04 ITEM05 ");
  EXPECT_EQ(io->output[1], "ITEM06 ITEM07 ITEM08 ITEM09 ITEM10 ");
  EXPECT_EQ(io->output[5], "ITEM26 ITEM27 ITEM28 ITEM29 ITEM30 ");
  EXPECT_EQ(output_line.next_column, 1);
}

// A composed item is one piece: composed away from the line being built, which keeps its text,
// column and margin, and put whole on the next line when it does not fit behind them.
TEST_F(OutputLineTest, ComposedItemIsOnePiece) {
  output_line.line_width = 20;
  ASSERT_EQ(put_text(-1, "Head "), 0);
  set_column(-3);  // following lines start under the item
  auto item = [](int v) {
    return [v](int ch) {
      return put_text(ch, "V") != 0 || put_int(ch, 1, v, 1, "(") != 0 || put_text(ch, ") ") != 0;
    };
  };
  ASSERT_EQ(put_composed_item(-1, item(1)), 0);
  EXPECT_EQ(pending_line(), "Head V(   1) ");
  ASSERT_EQ(put_composed_item(-1, item(2)), 0);  // 9 columns from column 14 would end at 22
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "Head V(   1) ");
  EXPECT_EQ(pending_line(), "     V(   2) ");
  EXPECT_EQ(output_line.left_margin, 6);
  set_column(-2);
}

TEST_F(OutputLineTest, ComposedItemStopsWithItsComposition) {
  ASSERT_EQ(put_text(-1, "Head "), 0);
  EXPECT_EQ(put_composed_item(-1, [](int ch) { return put_text(ch, "lost") != 0 ? 1 : 1; }), 1);
  EXPECT_EQ(pending_line(), "Head ");
  EXPECT_TRUE(io->output.empty());
}

// Pieces placed one after another, over earlier ones (the next column set back) and from before
// the first column, in ASCII and in UTF-8 ("日" is one column of three bytes, "é" one of two;
// "\xC3" and "\xA9" alone are bytes of no character, but together the "é"): the line emitted, and
// the column after the last piece.
TEST_F(OutputLineTest, PiecesTakeOneColumnACharacter) {
  // Its bytes are not all UTF-8, as input from outside may be: no split character is a fault.
  note_input_text("\xFF");
  struct Piece {
    int column;  // 0: the next column; else the next column is set to it first
    std::string text;
  };
  const std::string a10 = "0123456789";
  const std::string e8 = "éééééééé";
  struct {
    const char* name;
    int width;
    std::vector<Piece> pieces;
    std::string line;
    int next;
  } const cases[] = {
      {"ASCII after UTF-8", 129, {{0, "日本"}, {0, "abc"}}, "日本abc", 6},
      {"UTF-8 between ASCII", 129, {{0, "abc"}, {0, "日本"}, {0, "xyz"}}, "abc日本xyz", 9},
      {"ASCII over UTF-8", 129, {{0, "ab日本cd"}, {4, "X"}}, "ab日X", 5},
      {"UTF-8 over ASCII", 129, {{0, "abcdefghij"}, {3, "é"}}, "abé", 4},
      {"ASCII over ASCII", 129, {{0, a10 + a10}, {3, "Z"}}, "01Z", 4},
      {"ASCII after a long UTF-8 run", 129, {{0, e8}, {0, a10}}, e8 + a10, 19},
      {"bytes that join", 129, {{0, "ab"}, {0, "\xC3"}, {0, "\xA9"}}, "abé ", 5},
      {"from before column 1, ASCII", 129, {{-2, "abcdef"}}, "def", 4},
      {"from before column 1, UTF-8", 129, {{-2, "日本語abc"}}, "abc", 4},
      {"twelve ASCII pieces", 129, std::vector<Piece>(12, Piece{0, a10}),
       [&] {
         std::string l;
         for (int k = 0; k < 12; ++k) l += a10;
         return l;
       }(),
       121},
      {"past the last column, ASCII",
       200,
       {{0, std::string(140, 'a')}},
       std::string(130, 'a') + std::string(10, ' '),
       141},
      {"past the last column, UTF-8",
       200,
       {{0,
         [] {
           std::string l;
           for (int k = 0; k < 140; ++k) l += "é";
           return l;
         }()}},
       [] {
         std::string l;
         for (int k = 0; k < 130; ++k) l += "é";
         return l + std::string(10, ' ');
       }(),
       141},
      {"after the last column",
       200,
       {{0, std::string(130, 'a')}, {0, "bc"}},
       std::string(130, 'a') + "  ",
       133},
  };
  for (const auto& c : cases) {
    output_line.line_width = c.width;
    for (const Piece& p : c.pieces) {
      if (p.column != 0) output_line.next_column = p.column;
      ASSERT_EQ(put_text(-1, p.text), 0) << c.name;
    }
    EXPECT_EQ(output_line.next_column, c.next) << c.name;
    ASSERT_EQ(emit_line(1), 0);
    ASSERT_FALSE(io->output.empty());
    EXPECT_EQ(io->output.back(), c.line) << c.name;
    io->output.clear();
  }
}

// A piece taken from the line being composed is placed as it was, over the columns it came from.
TEST_F(OutputLineTest, PieceFromTheLineItselfKeepsItsText) {
  for (const std::string text : {"abcdef", "ab日本ef"}) {
    ASSERT_EQ(put_text(-1, text), 0);
    output_line.next_column = 1;
    ASSERT_EQ(put_text(-1, composed_columns(6)), 0);
    EXPECT_EQ(output_line.next_column, 7);
    ASSERT_EQ(emit_line(1), 0);
    EXPECT_EQ(io->output.back(), text);
  }
}

// The automatic width counts the digits of the value as shown with its decimals: 999999 shows six
// before the point (999999.00), 99999.99 five, 999999.5 six (999999.50); 999999.6 with no decimals
// rounds to 1000000. (printf("%.2f") and R's sprintf give the same texts.)
constexpr RealCase ROUNDED_WIDTHS[] = {
    {8, 999999.0f, 0, "", "999999.00"},   {8, 999998.0f, 0, "", "999998.00"},
    {8, 99999.99f, 0, "", "99999.99"},    {8, 999999.5f, 0, "", "999999.50"},
    {8, 9999999.0f, 0, "", "9999999.00"}, {10, 999999.6f, 0, "", "1000000."},
    {8, 9.999f, 0, "", "10.00"},          {8, -9.999f, 0, "", "-10.00"},
};

TEST_F(OutputLineTest, AutomaticWidthCountsTheShownDigits) {
  for (const RealCase& c : ROUNDED_WIDTHS) {
    output_line.line_text.clear();
    output_line.next_column = 1;
    ASSERT_EQ(put_real(0, c.code, c.value, c.d, c.text), 0);
    EXPECT_EQ(pending_line(), c.expected) << c.value;
  }
}

struct FieldCase {
  const char* format;
  double value;
  bool integer;
  int width;
  const char* expected;
};

// The one field rule (format_field). Fixed and exponent texts checked with gfortran: F9.2 of
// 123456.78 "123456.78" (F8.2 gives asterisks), F14.2 of 1e10 "10000000000.00", G15.4 of 1e12
// (a float: 999999995904) "     0.1000E+13", of 1e30 "     0.1000E+31", of -3.4e38 "    -0.3400E+39",
// F8.2 of -0.0 "   -0.00". A field that holds the value only by leaving out the zero before the
// point (gfortran: F4.2 of -0.0 "-.00", F3.2 of 0.5 ".50", F4.2 of -0.25 "-.25") is widened to
// the form with the zero (F5.2 of -0.0 "-0.00").
const FieldCase FIELDS[] = {
    {"(F4.2)", -0.0, false, 4, "-0.00"},
    {"(F3.2)", 0.5, false, 3, "0.50"},
    {"(F4.2)", -0.25, false, 4, "-0.25"},
    {"(F8.2)", 3.25, false, 8, "    3.25"},
    {"(F4.2)", 0.5, false, 8, "0.50    "},  // a stored width wider than the format: padded right
    {"(F8.2)", 123456.78f, false, 8, "123456.78"},
    {"(F5.2)", 0.5, false, 3, "0.50"},  // a stored width narrower than the number: kept whole
    {"(F8.2)", 16777217.0f, false, 8, "16777216.00"},
    {"(F8.2)", 1e10f, false, 8, "10000000000.00"},      // one significant whole digit
    {"(F16.2)", 1e12f, false, 16, "      0.1000E+13"},  // 12 significant digits: the float holds 9
    {"(F8.2)", 1e30f, false, 8, "     0.1000E+31"},
    {"(F44.2)", -3.4e38f, false, 44, "                                 -0.3400E+39"},
    {"(F8.2)", -0.0, false, 8, "   -0.00"},
    {"(I4)", 123456, true, 4, "123456"},
    {"(I4)", 2147483647, true, 4, "2147483647"},  // an integer keeps every digit
    {"(I8)", 1e30f, true, 8, "     0.1000E+31"},  // a code past the integers
    {"(F8.2)", HUGE_VAL, false, 8, "Overflow"},
    {"(F8.2)", -HUGE_VAL, false, 10, " -Overflow"},
    {"(F8.2)", std::nan(""), false, 10, " Undefined"},
    {"(Q8.2)", 1.0, false, 8, "!!!!!   "},
};

TEST_F(OutputLineTest, OneRuleForEveryField) {
  for (const FieldCase& c : FIELDS)
    EXPECT_EQ(format_field(c.format, c.value, c.integer, c.width), c.expected) << c.format << " " << c.value;
}

struct WrittenCase {
  float value;
  int d;
  int width;
  const char* expected;
};

// Values written for other programs: d decimals where they hold the value, else the exponent form
// with the fewest digits that read back as the same float (R: as.numeric("0.34E+39") is 3.4e38;
// gfortran: E8.1E2 of 1e-30 " 0.1E-29", of 1e-42 " 0.1E-41", E10.2E2 of 3.4e38 "  0.34E+39",
// F10.3 of -0.0 "    -0.000", F8.3 of -15 " -15.000"; the narrowest exponent form leaves out an
// exponent of 0, as E0.1 writes 0.3).
const WrittenCase WRITTEN[] = {
    {3.4e38f, 3, 0, "0.34E+39"}, {-3.4e38f, 9, 0, "-0.34E+39"},       {1e30f, 3, 0, "0.1E+31"},
    {1e-30f, 3, 0, "0.1E-29"},   {1e-42f, 3, 0, "0.1E-41"},           {-0.0f, 3, 10, "    -0.000"},
    {-15.0f, 3, 8, " -15.000"},  {16777217.0f, 3, 0, "16777216.000"}, {123456789.0f, 0, 0, "123456792"},
    {0.001f, 3, 0, "0.001"},     {0.001f, 2, 0, "0.1E-02"},           {0.3f, 0, 0, "0.3"},
    {7.5f, 0, 0, "8"},           {1e10f, 2, 0, "10000000000.00"},     {0.0f, 2, 6, "  0.00"},
};

TEST_F(OutputLineTest, WrittenNumbersKeepEveryValueWhole) {
  for (const WrittenCase& c : WRITTEN)
    EXPECT_EQ(written_number(c.value, c.d, c.width), c.expected) << c.value;
}

}  // namespace
}  // namespace kav
