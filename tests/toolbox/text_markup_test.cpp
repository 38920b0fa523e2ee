// The small text routines of the bibliography and HTML tools; every expected value worked out by
// hand from the rules of the routines.
#include <gtest/gtest.h>

#include <string>

#include "toolbox/tools/tools.h"

namespace kav {
namespace {

TEST(ReferenceLineSearch, FindsTheStringInTheUpperCasedText) {
  struct Case {
    int mode;
    std::string text, string;
    int text_length;
    int expected;
  };
  const Case cases[] = {
      {1, "Brown, Bob", "BROWN", 10, 1},  // upper-cased first
      {1, "Brown, Bob", "brown", 10, 0},  // the string is taken as typed
      {0, "Brown, Bob", "BROWN", 10, 0},  // mode 0 keeps the case
      {1, "Brown, Bob", "BOB", 10, 8},    // position from 1
      {1, "Brown, Bob", "BOB", 9, 0},     // only the first text_length characters
      {1, "Brown, Bob", "", 10, 1},       // an empty string is found at once
      {1, "x", "X", 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        find_in_reference_line(c.mode, c.text, c.string, c.text_length, static_cast<int>(c.string.size())),
        c.expected)
        << c.text << " / " << c.string;
  EXPECT_TRUE(is_command_line(".br"));
  EXPECT_TRUE(is_command_line(":note"));
  EXPECT_FALSE(is_command_line("1Smith"));
  EXPECT_FALSE(is_command_line(""));
}

TEST(HtmlTag, OnlyATagCountsAndOnlyTheFirstOccurrence) {
  struct Case {
    std::string text, name;
    int expected;
  };
  const Case cases[] = {
      {"<TABLE>", "TABLE", 1},       {"  <table border=1>", "TABLE", 3},
      {"x<TABLE", "TABLE", 2},        // the end of the text closes the name
      {"TABLE <TABLE>", "TABLE", 0},  // the first occurrence is not a tag
      {"<TABLES>", "TABLE", 0},       // a longer name
      {"<TD></TABLE>", "/TABLE", 5}, {"none", "TABLE", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(find_html_tag(c.text, c.name), c.expected) << c.text;
}

TEST(HtmlCells, EntitiesAndClassification) {
  EXPECT_EQ(decode_html_entities("&lt;5&gt;"), "<5>");
  EXPECT_EQ(decode_html_entities("R&D"), "R+D");
  EXPECT_EQ(decode_html_entities("a&amp;b"), "a+b");
  EXPECT_EQ(decode_html_entities("a&nbsp;b&copy;"), "a b ");
  EXPECT_EQ(decode_html_entities("&Lt;"), "<");  // names in any case
  // A ";" 20 characters after the "&" is too far: the "&" alone is decoded.
  EXPECT_EQ(decode_html_entities("&abcdefghijklmnopqrs;"), "+abcdefghijklmnopqrs;");
  EXPECT_EQ(decode_html_entities("&abcdefghijklmnopqr;"), " ");

  struct Case {
    std::string chars, cell;
    int kind;
    std::string after;
  };
  const Case cases[] = {
      {".0123456789-+", "", 0, ""},
      {".0123456789-+", "-", 21, "-"},
      {".0123456789-+", ".", 20, "."},
      {".0123456789-+", "..", 20, ".."},
      {".0123456789-+", "31", 10, "31"},
      {".0123456789-+", "-2.5", 10, "-2.5"},
      {".0123456789-+", "1 000", 1, "1 000"},  // an inner blank is text
      {".0123456789-+", "3,5", 1, "3,5"},
      {",0123456789-+", "3,5", 10, "3.5"},      // a decimal comma
      {",0123456789-+ ", "1 000", 10, "1000"},  // an ignored character
      {".0123456789-+", "1-2", 22, "1-2"},      // number characters, no number
  };
  for (const Case& c : cases) {
    std::string cell = c.cell;
    EXPECT_EQ(classify_cell_value(c.chars, cell), c.kind) << c.cell;
    EXPECT_EQ(cell, c.after) << c.cell;
  }
  EXPECT_EQ(escape_markup_chars("a<b>&c\"'"), "a&lt;b&gt;&amp;c\"'");
}

}  // namespace
}  // namespace kav
