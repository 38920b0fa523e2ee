// The helpers of the rewriting tools: URL decoding, pseudo-accent removal, substitution lines,
// member file names and the time and date fields of usage logs. Expected values worked out by
// hand from the character codes.
#include <string>
#include <string_view>

#include "support/session_fixture.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tools.h"

namespace kav {
namespace {

// Each in must fit 20 characters, because the test pads it to that length before decoding. out
// leaves the padding off, since the comparison stops at the returned length.
struct UrlCase {
  const char* in;
  const char* out;
};

class UrlTest : public testing::SessionTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlTest, DecodesInPlace) {
  std::string text = GetParam().in;
  text.resize(20, ' ');
  int length = 0;
  decode_url_hex(text, length, 20);
  std::string expected = GetParam().out;
  // decode_url_hex works in place and reports how much of the buffer counts. For "a+b%41%2C" the 9
  // input characters shrink to the 5 of "a bA,", so columns 6 to 20 must be blank; a leftover
  // piece of a code there fails the last check.
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), expected);
  EXPECT_EQ(text.size(), 20u);
  EXPECT_EQ(text.find_first_not_of(' ', static_cast<std::size_t>(length)), std::string::npos);
}

// In the last case the tab and 160 become blanks and 133 becomes "?", while code 1 adds nothing to
// the counted length, which ends at the final "|".
INSTANTIATE_TEST_SUITE_P(Codes, UrlTest,
                         ::testing::Values(UrlCase{"a+b%41%2C", "a bA,"},           // + and two codes
                                           UrlCase{"%0D%0Ax", ";x"},                // CR LF: one ";"
                                           UrlCase{"x;%0A", "x;"},                  // after ";": nothing
                                           UrlCase{"%e9", "\xe9"},                  // lower-case digits
                                           UrlCase{"%4g", "%4g"},                   // not two hex digits
                                           UrlCase{"ab%4", "ab%4"},                 // "%" near the end
                                           UrlCase{"%", "%"},                       // "%" alone
                                           UrlCase{"%09|%85|%A0|%01", " |?| |"}));  // tab, 133, 160, 1

struct AccentCase {
  const char* in;
  const char* out;
};

class AccentTest : public testing::SessionTest, public ::testing::WithParamInterface<AccentCase> {};

TEST_P(AccentTest, DropsMarksAfterVowels) {
  std::string text = GetParam().in;
  text.resize(TOOL_RECORD_LENGTH, ' ');
  std::string result;
  int length = 0;
  // The cleaned text goes into a second string and text serves as the padded source. Only the
  // first length characters are compared: the 11 of u"ber o~ a` come back as 8.
  strip_accent_marks(result, text, length);
  EXPECT_EQ(result.substr(0, static_cast<std::size_t>(length)), GetParam().out);
}

// Marks go after lower-case vowels, and a backslash goes after c. A capital, a consonant such as
// b, or a mark with no letter before it stays as typed.
INSTANTIATE_TEST_SUITE_P(Marks, AccentTest,
                         ::testing::Values(AccentCase{"cafe'", "cafe"}, AccentCase{"e^te'", "ete"},
                                           AccentCase{"A'", "A'"}, AccentCase{"c\\a", "ca"},
                                           AccentCase{"u\"ber o~ a`", "uber o a"}, AccentCase{"'a", "'a"},
                                           AccentCase{"b'", "b'"}));

// in and out number the strings of the line from 1. from and to matter only where status is 0.
struct SubstitutionCase {
  const char* line;
  int in;
  int out;
  int status;
  const char* from;
  const char* to;
};

class SubstitutionTest : public testing::SessionTest,
                         public ::testing::WithParamInterface<SubstitutionCase> {};

TEST_P(SubstitutionTest, ParsesTheChosenStrings) {
  const SubstitutionCase& c = GetParam();
  std::string from;
  std::string to;
  // Starting at -1 shows that the parser really sets the lengths: the empty second string of
  // "/a//" must give 0.
  int from_length = -1;
  int to_length = -1;
  EXPECT_EQ(parse_substitution_string(c.line, from, from_length, to, to_length, c.in, c.out), c.status);
  if (c.status == 0) {
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(from_length, static_cast<int>(std::string_view(c.from).size()));
    EXPECT_EQ(to_length, static_cast<int>(std::string_view(c.to).size()));
  }
}

// The first character of the line is the delimiter, whichever it is, except a blank. The strings
// may be picked in any order: 3 and 1 of "/yes/oui/ja/" replace "ja" by "yes". Refused are a last
// string without its closing delimiter, a number beyond the strings present and an overlong
// string.
INSTANTIATE_TEST_SUITE_P(
    Lines, SubstitutionTest,
    ::testing::Values(
        SubstitutionCase{"/abc/xyz/", 1, 2, 0, "abc", "xyz"}, SubstitutionCase{"/a//", 1, 2, 0, "a", ""},
        SubstitutionCase{"//> /", 1, 2, 0, "", "> "}, SubstitutionCase{"#a b#c#", 1, 2, 0, "a b", "c"},
        SubstitutionCase{"/yes/oui/ja/", 3, 1, 0, "ja", "yes"},
        SubstitutionCase{"/yes/oui/ja/", 2, 3, 0, "oui", "ja"}, SubstitutionCase{" /a/b/", 1, 2, 1, "", ""},
        SubstitutionCase{"/abc", 1, 2, 1, "", ""}, SubstitutionCase{"/abc/def", 1, 2, 1, "", ""},
        SubstitutionCase{"/a/b/", 1, 3, 1, "", ""},
        SubstitutionCase{"/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/b/", 1, 2, 1, "", ""}));

TEST(MemberFileNameTest, TitleCharacterStandsForTheDot) {
  EXPECT_EQ(make_member_file_name("REPORT_TXT", "ab_       archive"), "REPORT.TXT");
  EXPECT_EQ(make_member_file_name("REPORT_TXT", "ab        archive"), "REPORT_TXT");
  EXPECT_EQ(make_member_file_name("A_B_C", "xx_"), "A.B_C");
  EXPECT_EQ(make_member_file_name("NOTES", "ab_"), "NOTES");
}

// Rounding may reach 1440 at the end of the day (1439 + 1); it does not wrap to 0. A date becomes
// day + month / 100, so 1 February is 1.02 with either separator, and the year has no part in it.
TEST(UsageLogFieldsTest, MinutesAndDates) {
  EXPECT_EQ(minutes_of_day("10:10:30"), 611);  // 600 + 10 + half a minute rounded up
  EXPECT_EQ(minutes_of_day("10:10:29"), 610);
  EXPECT_EQ(minutes_of_day("23:59:40"), 1440);
  EXPECT_EQ(minutes_of_day("00:00:10"), 0);
  EXPECT_FLOAT_EQ(day_month_value("20.12.26"), 20.12f);
  EXPECT_FLOAT_EQ(day_month_value("01/02/26"), 1.02f);
}

}  // namespace
}  // namespace kav
