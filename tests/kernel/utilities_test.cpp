// Name patterns, justification, format choice and the small text services.
#include "kernel/utilities.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/session_fixture.h"

namespace kav {
namespace {

class UtilitiesTest : public testing::SessionTest {};

struct Match {
  const char* pattern;
  const char* name;
  bool matches;
};

// "*" stands for any run of characters, none included, wherever it stands.
constexpr Match MATCHES[] = {
    {"*", "ANYTHING", true},    {"*", "        ", true},   {"AGE*", "AGE", true},    {"AGE*", "AGE1", true},
    {"AGE*", "AGEGROUP", true}, {"AGE*", "AG", false},     {"A*E", "AGE", true},     {"A*E", "ACE", true},
    {"A*E", "AGEE", true},      {"A*E", "AE", true},       {"A*E", "AGEX", false},   {"A*C", "ABBC", true},
    {"*BC", "XBC", true},       {"*BC", "XXBC", true},     {"*BC", "BC", true},      {"*BC", "XBCD", false},
    {"*1", "A1", true},         {"*1", "1", true},         {"*1", "AB01    ", true}, {"*1", "A12", false},
    {"*D0*", "CD02", true},     {"*D0*", "D0", true},      {"*D0*", "CDX0", false},  {"A*C*", "ABC", true},
    {"A*C*", "ABCDEF", true},   {"A*C*", "ABD", false},    {"A**B", "AB", true},     {"A*B*A", "ABXBA", true},
    {"A*B*A", "ABXB", false},   {"AGE", "AGE     ", true}, {"AGE", "AGE1", false},   {"AGE", "age", false},
    {"", "        ", true},     {"", "A", false},
};

TEST_F(UtilitiesTest, Wildcards) {
  for (const Match& m : MATCHES) {
    set_wildcard_pattern(m.pattern);
    EXPECT_EQ(match_wildcard(m.name), m.matches) << m.pattern << " ~ " << m.name;
  }
}

struct Justify {
  int mode;
  const char* src;
  std::size_t width;
  const char* expected;
};

constexpr Justify JUSTIFY[] = {
    {1, "ABC", 6, "   ABC"},          {2, "ABC", 8, "  ABC   "},
    {3, "  ABC", 6, "ABC   "},        {4, " A B  C", 6, "ABC   "},
    {5, "  A   B  C", 8, "A B C   "}, {1, "     ", 10, "          "},
    {1, "ABCDEFGH", 4, "ABCD"},       {9, "XY", 4, "XY  "},
};

TEST_F(UtilitiesTest, JustifyModes) {
  for (const Justify& j : JUSTIFY) EXPECT_EQ(justify_text(j.mode, j.src, j.width), j.expected) << j.mode;
}

TEST_F(UtilitiesTest, ChooseNumberFormat) {
  int width = 0;
  EXPECT_EQ(choose_number_format(0, -3.2f, 150.0f, 2, false, width), "F6.2");
  EXPECT_EQ(width, 6);
  EXPECT_EQ(choose_number_format(0, 0.0f, 0.0f, 2, false, width), "F4.2");
  // A negative zero writes "-0.00": its sign takes a column (F4.2 would give "****").
  EXPECT_EQ(choose_number_format(0, -0.0f, 5.0f, 2, false, width), "F5.2");
  EXPECT_EQ(width, 5);
  EXPECT_EQ(choose_number_format(1, 0.0f, 12345.0f, 0, true, width), "(I5)");
  EXPECT_EQ(choose_number_format(0, -5.0f, 5.0f, 3, false, width), "F6.3");
  choose_number_format(2, 0.0f, 1000.0f, 1, false, width);
  EXPECT_EQ(output_line.formats.real_format[7], "(F6.1)");
  EXPECT_EQ(output_line.formats.real_width[7], 6);
}

// A double result as a float: past the float range +-infinity, below the normal floats the
// rounded denormal (or a zero of the same sign), and no floating-point flag in any case.
TEST_F(UtilitiesTest, NarrowedRealRaisesNoFlag) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    double value;
    float expected;
  };
  const std::vector<Case> cases{
      {1.5, 1.5f},
      {-2.5e38, -2.5e38f},
      {3.4028234663852886e38, std::numeric_limits<float>::max()},  // the greatest float itself
      {3.5e38, inf},
      {-6.8e38, -inf},
      {1e300, inf},
      {0x1p-140, 0x1p-140f},  // a denormal float, exact
      {1e-50, 0.0f},
      {-1e-50, -0.0f},
      {-0.0, -0.0f},
  };
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const float got = narrowed_real(c.value);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW)) << c.value;
    EXPECT_EQ(got, c.expected) << c.value;
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.value;
  }
  EXPECT_TRUE(std::isnan(narrowed_real(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(UtilitiesTest, CaseAndSymbolsAndSpecialCharacters) {
  EXPECT_TRUE(equal_ignoring_case("abc", "ABC"));
  EXPECT_FALSE(equal_ignoring_case("abc", "ABC "));
  EXPECT_EQ(get_plot_symbol(60), get_plot_symbol(50));
  EXPECT_EQ(get_plot_symbol(1), '-');
  EXPECT_EQ(get_special_character(1), '#');
  EXPECT_EQ(get_special_character(3), '!');
  EXPECT_EQ(get_special_character(7), ';');
  EXPECT_EQ(get_special_character(8), '\t');
  EXPECT_EQ(get_special_character(12), '$');
  EXPECT_EQ(get_cancel_signal(), "//");
}

TEST_F(UtilitiesTest, Ansi) {
  std::string text = "a\x82z";
  convert_to_ansi(text);
  EXPECT_EQ(static_cast<unsigned char>(text[1]), 233);
  EXPECT_EQ(cp850_to_unicode(130), 233);
  EXPECT_EQ(cp850_to_unicode(176), 9617);  // light shade
}

// Code points of code page 850 as a second table (a codec's decoding) gives them, at the places
// where a wrong entry once stood.
TEST_F(UtilitiesTest, CodePage850CodePoints) {
  const std::pair<int, int> cases[] = {{159, 0x0192}, {203, 0x2566}, {213, 0x0131}, {231, 0x00FE},
                                       {232, 0x00DE}, {240, 0x00AD}, {242, 0x2017}, {254, 0x25A0},
                                       {255, 0x00A0}, {65, 65},      {128, 0x00C7}};
  for (auto [code, point] : cases) EXPECT_EQ(cp850_to_unicode(code), point) << code;
}

TEST_F(UtilitiesTest, DistinctSortedInts) {
  std::int32_t in[] = {5, 3, 5, 1, 3};
  std::int32_t out[5] = {};
  ASSERT_EQ(distinct_sorted_ints(in, 5, out), 3);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(out[2], 5);
}

TEST_F(UtilitiesTest, Strop1) {
  std::string text = "ABC       ";
  strop1(0, text, "XY");
  EXPECT_EQ(text, "ABC XY    ");
  text = "ABC       ";
  strop1(-1, text, "XY");
  EXPECT_EQ(text, "ABCXY     ");
}

constexpr float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// The ends as a scan in order finds them, each value compared with the ends so far.
void scanned_ends(const std::vector<float>& x, float& min, float& max) {
  min = max = x.empty() ? 0.0f : x[0];
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (x[i] < min) min = x[i];
    if (max < x[i]) max = x[i];
  }
}

std::uint32_t bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

struct Ends {
  std::vector<float> x;
  float min;
  float max;
};

TEST_F(UtilitiesTest, VectorMinMaxKeepsTheEndsAScanFinds) {
  // Long rows pass the vectorised loop and its tail; NaN and the two zeros take the scan.
  std::vector<float> long_nan(21, 5.0f);
  long_nan[3] = -2.0f;
  long_nan[10] = NAN_VALUE;
  long_nan[20] = 9.0f;
  std::vector<float> zeros_plus_first(13, 1.0f);
  zeros_plus_first[4] = 0.0f;
  zeros_plus_first[9] = -0.0f;
  std::vector<float> zeros_minus_first(13, -1.0f);
  zeros_minus_first[2] = -0.0f;
  zeros_minus_first[12] = 0.0f;
  const Ends cases[] = {
      {{}, 0.0f, 0.0f},
      {{5.0f}, 5.0f, 5.0f},
      {{3.0f, -1.0f, 7.0f, 2.0f}, -1.0f, 7.0f},
      {{1.5f, 2.5f, -3.5f, 8.0f, 8.0f, -3.5f, 0.25f, 6.0f, 1.0f}, -3.5f, 8.0f},
      {{1.0f, INF, 2.0f, 3.0f, -INF, 4.0f, 5.0f, 6.0f}, -INF, INF},
      {{-1.0e-40f, 2.0f, 3.0f, 4.0f, 5.0f, 1.0e-40f}, -1.0e-40f, 5.0f},
      {long_nan, -2.0f, 9.0f},
      {zeros_plus_first, 0.0f, 1.0f},
      {zeros_minus_first, -1.0f, -0.0f},
  };
  for (const Ends& c : cases) {
    float min = 1.0f;
    float max = 1.0f;
    vector_min_max(c.x.data(), static_cast<int>(c.x.size()), min, max);
    EXPECT_EQ(bits(min), bits(c.min)) << c.x.size() << " values, min " << min;
    EXPECT_EQ(bits(max), bits(c.max)) << c.x.size() << " values, max " << max;
  }
  // A NaN in first place stays the result.
  const std::vector<float> nan_first{NAN_VALUE, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
  float min = 0.0f;
  float max = 0.0f;
  vector_min_max(nan_first.data(), 9, min, max);
  EXPECT_TRUE(std::isnan(min) && std::isnan(max));
}

TEST_F(UtilitiesTest, VectorMinMaxAgreesWithTheScanOnRandomRows) {
  // Few distinct values, so that ends repeat, zeros of both signs meet and NaN turns up.
  std::mt19937 gen(2027);
  std::uniform_int_distribution<int> pick(0, 11);
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -2.5f, 1.0e30f, -7.0f, 3.0f, INF, -INF, NAN_VALUE};
  for (int round = 0; round < 2000; ++round) {
    std::vector<float> x(static_cast<std::size_t>(1 + round % 40));
    const int spread = round % 3 == 0 ? 11 : round % 3 == 1 ? 8 : 1;
    for (float& v : x) v = values[pick(gen) % (spread + 1)];
    float want_min = 0.0f;
    float want_max = 0.0f;
    scanned_ends(x, want_min, want_max);
    float min = 0.0f;
    float max = 0.0f;
    vector_min_max(x.data(), static_cast<int>(x.size()), min, max);
    ASSERT_EQ(bits(min), bits(want_min)) << "round " << round;
    ASSERT_EQ(bits(max), bits(want_max)) << "round " << round;
  }
}

}  // namespace
}  // namespace kav
