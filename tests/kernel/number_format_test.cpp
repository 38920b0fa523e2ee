// The number-format engine against gfortran 12: every expected text below was produced by writing
// the same value with the same format from a small Fortran program (real(8) values; "double(x f)"
// rows wrote the REAL value converted to real(8)), unless a comment says otherwise.
#include "kernel/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kav {
namespace {

const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const double INF_VALUE = std::numeric_limits<double>::infinity();

struct OutputCase {
  const char* format;
  double value;
  bool integer;
  bool ok;
  const char* expected;
};

const OutputCase output_cases[] = {
    {"(F5.2)", 0.125, false, true, " 0.12"},
    {"(F5.2)", 0.375, false, true, " 0.38"},
    {"(F3.0)", 2.5, false, true, " 2."},
    {"(F4.1)", 0.5, false, true, " 0.5"},
    {"(F4.2)", -0.5, false, true, "-.50"},
    {"(F3.2)", 0.5, false, true, ".50"},
    {"(F5.2)", -0.0, false, true, "-0.00"},
    {"(F5.2)", -0.001, false, true, "-0.00"},
    {"(F8.2)", 0, false, true, "    0.00"},
    {"(F1.0)", 0.4, false, true, "*"},
    {"(F2.0)", 0.4, false, true, "0."},
    {"(F2.1)", 0.04, false, true, ".0"},
    {"(F2.1)", -0.04, false, true, "**"},
    {"(F8.2)", 1e-5, false, true, "    0.00"},
    {"(F8.0)", -1e-5, false, true, "     -0."},
    {"(F8.2)", 1e10, false, true, "********"},
    {"(F15.2)", 1e10, false, true, " 10000000000.00"},
    {"(F8.2)", 1e38, false, true, "********"},
    {"(F10.3)", 123456.789, false, true, "123456.789"},
    {"(F9.3)", 123456.789, false, true, "*********"},
    {"(F6.0)", 99999.5, false, true, "******"},
    {"(F4.1)", 9.96, false, true, "10.0"},
    {"(F5.1)", 0.35, false, true, "  0.3"},
    {"(F5.1)", 0.05, false, true, "  0.1"},
    {"(F6.2)", 2.675, false, true, "  2.67"},
    {"(F5.2)", 0.995, false, true, " 0.99"},
    {"(F0.2)", -0.5, false, true, "-.50"},
    {"(F0.0)", 0, false, true, "0."},
    {"(F0.2)", 0, false, true, ".00"},
    {"(f8.2)", 1.5, false, true, "    1.50"},
    {"  (  F 8 . 2 )  ", 1.5, false, true, "    1.50"},
    {"(F8.2,)", 1.5, false, true, "    1.50"},
    {"(2X,F8.2)", 1.5, false, true, "      1.50"},
    {"(F8.2,5X)", 1.5, false, true,
     "    1.50"},  // trailing X writes nothing (gfortran, advancing write to a file)
    {"(F8.2,TR3,'ab')", 1.5, false, true, "    1.50   ab"},
    {"(F8.2,'@')", 1.0, false, true, "    1.00@"},
    {"('x'F8.2)", 1.5, false, true, "x    1.50"},
    {"(F8.2,:,'x')", 1.5, false, true, "    1.50"},
    {"(F8.2,2(F4.1,'x'))", 1.5, false, true, "    1.50"},
    {"(E10.4)", 1.23456, false, true, "0.1235E+01"},
    {"(E9.4)", 1.23456, false, true, ".1235E+01"},
    {"(E8.4)", 1.23456, false, true, "********"},
    {"(E10.4)", -1.23456, false, true, "-.1235E+01"},
    {"(E11.4)", -1.23456, false, true, "-0.1235E+01"},
    {"(E10.4)", 0, false, true, "0.0000E+00"},
    {"(E10.4)", -0.0, false, true, "-.0000E+00"},
    {"(E12.4)", 1e100, false, true, "  0.1000+101"},
    {"(E12.4)", 1e-100, false, true, "  0.1000E-99"},
    {"(E12.4)", 1e99, false, true, "  0.1000+100"},
    {"(E12.4)", 1e300, false, true, "  0.1000+301"},
    {"(E12.4)", 1e-310, false, true, "  0.1000-309"},
    {"(E12.4E3)", 1e-310, false, true, " 0.1000E-309"},
    {"(E12.4E3)", 1.5, false, true, " 0.1500E+001"},
    {"(E12.4E1)", 1.5, false, true, "   0.1500E+1"},
    {"(E12.4E1)", 1.5e10, false, true, "************"},
    {"(E10.3)", 0.125, false, true, " 0.125E+00"},
    {"(E6.1)", 1.0, false, true, ".1E+01"},
    {"(E5.1)", 1.0, false, true, "*****"},
    {"(E10.4)", 9.99996, false, true, "0.1000E+02"},
    {"(E0.4)", 1e100, false, true, "0.1000E+101"},
    {"(E0.4)", -1e-5, false, true, "-0.1000E-4"},
    {"(E0.4)", 0.5, false, true, "0.5000"},
    {"(E12.4E0)", 1.0, false, true, "   0.1000E+1"},
    {"(G15.4)", 0, false, true, "      0.000    "},
    {"(G15.4)", -0.0, false, true, "     -0.000    "},
    {"(G15.4)", 0.1, false, true, "     0.1000    "},
    {"(G15.4)", 0.09999, false, true, "     0.9999E-01"},
    {"(G15.4)", 0.099995, false, true, "     0.1000    "},
    {"(G15.4)", 1e4, false, true, "     0.1000E+05"},
    {"(G15.4)", 9999.4, false, true, "      9999.    "},
    {"(G15.4)", 9999.5, false, true, "     0.1000E+05"},
    {"(G15.4)", 1000, false, true, "      1000.    "},
    {"(G15.4)", 123.456, false, true, "      123.5    "},
    {"(G15.4)", -1.5, false, true, "     -1.500    "},
    {"(G15.4)", 1e10, false, true, "     0.1000E+11"},
    {"(G15.4)", 1e-5, false, true, "     0.1000E-04"},
    {"(G15.4)", 1e100, false, true, "     0.1000+101"},
    {"(G10.4)", -0.5, false, true, "-.5000    "},
    {"(G9.4)", -0.5, false, true, "*********"},
    {"(G8.4)", 1.5, false, true, "********"},
    {"(G15.4E3)", 1.5, false, true, "     1.500     "},
    {"(G15.4E3)", 1e10, false, true, "    0.1000E+011"},
    {"(G12.4E0)", 1.5, false, true, "   1.500    "},
    {"(G0.4)", 1.5, false, true, "1.500"},
    {"(G0.4)", 1e10, false, true, "0.1000E+11"},
    {"(G10.2)", 0.995, false, true, "   1.0    "},
    {"(G10.2)", 99.5, false, true, "  0.10E+03"},
    {"(G10.1)", 0.25, false, true, "   0.2    "},
    {"(G12.3)", -999.5, false, true, "  -0.100E+04"},
    {"(F5.2)", NAN_VALUE, false, true, "  NaN"},
    {"(F2.0)", NAN_VALUE, false, true, "**"},
    {"(E12.4)", NAN_VALUE, false, true, "         NaN"},
    {"(G15.4)", NAN_VALUE, false, true, "            NaN"},
    {"(F0.3)", NAN_VALUE, false, true, "NaN"},
    {"(E10.0)", NAN_VALUE, false, true, "       NaN"},
    {"(G15.0)", NAN_VALUE, false, true, "            NaN"},
    {"(F8.2)", INF_VALUE, false, true, "Infinity"},
    {"(F7.2)", INF_VALUE, false, true, "    Inf"},
    {"(F3.1)", INF_VALUE, false, true, "Inf"},
    {"(F0.3)", INF_VALUE, false, true, "Inf"},
    {"(E12.4)", INF_VALUE, false, true, "    Infinity"},
    {"(G15.4)", INF_VALUE, false, true, "       Infinity"},
    {"(F8.2)", -INF_VALUE, false, true, "    -Inf"},
    {"(F9.2)", -INF_VALUE, false, true, "-Infinity"},
    {"(F5.2)", -INF_VALUE, false, true, " -Inf"},
    {"(F3.2)", -INF_VALUE, false, true, "***"},
    {"(F0.3)", -INF_VALUE, false, true, "-Inf"},
    {"(E12.4)", -INF_VALUE, false, true, "   -Infinity"},
    {"(G15.4)", -INF_VALUE, false, true, "      -Infinity"},
    {"(F8.2)", double(0.1f), false, true, "    0.10"},
    {"(F12.9)", double(0.1f), false, true, " 0.100000001"},
    {"(F45.2)", double(3.4028235e38f), false, true, "   340282346638528859811704183484516925440.00"},
    {"(E15.8)", double(0.1f), false, true, " 0.10000000E+00"},
    {"(E15.8)", double(3.4028235e38f), false, true, " 0.34028235E+39"},
    {"(G15.4)", double(0.1f), false, true, "     0.1000    "},
    {"(G15.4)", double(3.4028235e38f), false, true, "     0.3403E+39"},
    {"(G15.4)", double(123456.789f), false, true, "     0.1235E+06"},
    {"(F8.2)", double(-0.004f), false, true, "   -0.00"},
    {"(E12.4)", double(1e-5f), false, true, "  0.1000E-04"},
    {"(G10.1)", double(0.95f), false, true, "   0.9    "},
    {"(G15.4)", double(0.099999994f), false, true, "     0.1000    "},
    {"(I5)", -15, true, true, "  -15"},
    {"(I5.3)", -15, true, true, " -015"},
    {"(I5.3)", 7, true, true, "  007"},
    {"(I5.0)", 0, true, true, "     "},
    {"(I0.0)", 0, true, true, " "},
    {"(I5.5)", -15, true, true, "*****"},
    {"(I2)", -15, true, true, "**"},
    {"(I3)", -15, true, true, "-15"},
    {"(I0)", -15, true, true, "-15"},
    {"(I12)", -2147483648, true, true, " -2147483648"},
    {"(G8.2)", 12, true, true, "      12"},
    {"(G8.2)", 1234567890, true, true, "********"},
    {"(I4)", 3000, true, true, "3000"},
    {"(G0.4)", -12, true, true, "-12"},
};

TEST(FormatValue, MatchesGfortran) {
  for (const OutputCase& c : output_cases) {
    std::string field = "left over";
    bool ok = format_value(c.format, c.value, c.integer, field);
    EXPECT_EQ(ok, c.ok) << c.format << " " << c.value;
    if (ok && c.ok) {
      EXPECT_EQ(field, c.expected) << c.format << " " << c.value;
    }
  }
}

// Values that the item cannot take, and writes that need a second record: gfortran stops with a
// run-time error when it writes them into a one-line character variable.
TEST(FormatValue, FailsWhereFortranStops) {
  const struct {
    const char* format;
    double value;
    bool integer;
  } cases[] = {
      {"(I5)", 1.5, false},        {"(F8.2)", 1, true},          {"(E8.2)", 1, true},
      {"(E10.0)", 1.5, false},     {"(G15.0)", 1.5, false},      {"(G15.0)", 0, false},
      {"(A8)", 1.5, false},        {"(F8.2,/,'x')", 1.5, false}, {"(F8.2/)", 1.5, false},
      {"(/F8.2)", 1.5, false},     {"('abc')", 1.5, false},      {"()", 1.5, false},
      {"(F4.1/F4.0)", 1.5, false},  // the "/" comes before the format is done with the value
  };
  for (const auto& c : cases) {
    std::string field;
    std::string error;
    EXPECT_FALSE(format_value(c.format, c.value, c.integer, field, &error)) << c.format;
    EXPECT_FALSE(error.empty()) << c.format;
  }
}

TEST(FormatParse, RefusesInvalidTexts) {
  const char* invalid[] = {
      "",       "   ",          "F8.2",     "(F8.2",       "(F8.2))",          "(F8.2)xyz",     "(F8)",
      "(I)",    "(G15)",        "(G0)",     "(A0)",        "(0X,F8.2)",        "(T0,F8.2)",     "(TL,F8.2)",
      "(Q8.2)", "(F8.2.3)",     "(E12.4E)", "(F-8.2)",     "(F8.-2)",          "(F257.2)",      "(F8.257)",
      "(I5.6)", "(F8.2,,F3.0)", "(,F8.2)",  "(F8.2,'abc)", "(2P,F8.2)",        "(0F8.2)",       "(3T5)",
      "(2:)",   "(2'x')",       "(D12.4)",  "(ES12.4)",    "(1000(1000(2X)))", "(2000000F8.2)", "(257X)",
  };
  for (const char* text : invalid) {
    std::string error;
    EXPECT_FALSE(Format::parse(text, FormatDirection::output, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
    std::string field;
    EXPECT_FALSE(format_value(text, 1.0, false, field)) << text;
  }
  // The outer parentheses and FORMAT_MAX_DEPTH groups inside them.
  std::string deep(FORMAT_MAX_DEPTH + 2, '(');
  deep += "F8.2" + std::string(FORMAT_MAX_DEPTH + 2, ')');
  EXPECT_FALSE(Format::parse(deep, FormatDirection::output).has_value());
  std::string deepest(FORMAT_MAX_DEPTH + 1, '(');
  deepest += "F8.2" + std::string(FORMAT_MAX_DEPTH + 1, ')');
  EXPECT_TRUE(Format::parse(deepest, FormatDirection::output).has_value());
}

TEST(FormatParse, RefusesOutputItemsOnInput) {
  std::string error;
  EXPECT_FALSE(Format::parse("(A4,2I8)", FormatDirection::input, &error).has_value());
  EXPECT_NE(error.find("I format not allowed for real data"), std::string::npos) << error;
  for (const char* text : {"('x',F8.2)", "(F0.2)", "(E0.4)", "(G0.4)", "(A0)"}) {
    EXPECT_FALSE(Format::parse(text, FormatDirection::input).has_value()) << text;
  }
  EXPECT_TRUE(
      Format::parse("(a4, 2f8.2, t1, e8.2 / g8.1, tl3, tr2, 3x)", FormatDirection::input).has_value());
}

// A format longer than the items format_value keeps on its stack.
TEST(FormatValue, LongFormat) {
  std::string text = "(";
  for (int i = 0; i < 40; ++i) text += "1X,";
  text += "F5.1)";
  std::string field;
  ASSERT_TRUE(format_value(text, 2.25, false, field));
  EXPECT_EQ(field, std::string(40, ' ') + "  2.2");  // 2.25 is a tie: to even
}

std::vector<std::string> write(std::string_view text, const std::vector<FormatValue>& values) {
  auto format = Format::parse(text, FormatDirection::output);
  EXPECT_TRUE(format.has_value()) << text;
  if (!format) return {"failed: invalid format"};
  std::vector<std::string> records;
  std::string error;
  if (!write_records(*format, values, records, &error)) return {"failed: " + error};
  return records;
}

std::vector<FormatValue> one_to(int n) {
  std::vector<FormatValue> v;
  for (int i = 1; i <= n; ++i) v.push_back(FormatValue::of_real(i));
  return v;
}

// Records written to a file by gfortran with the values 1, 2, ... (format reversion, "/", ":").
TEST(WriteRecords, ReversionAndRecords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(write("(F4.1,2(F4.1),'b')", one_to(7)), (V{" 1.0 2.0 3.0b", " 4.0 5.0b", " 6.0 7.0b"}));
  EXPECT_EQ(write("(F4.1,2(F4.1,'x'),'b')", one_to(7)), (V{" 1.0 2.0x 3.0xb", " 4.0x 5.0xb", " 6.0x 7.0xb"}));
  EXPECT_EQ(write("(F4.0,2(F3.0,2(F3.0,'y')),'b')", one_to(7)), (V{"  1. 2. 3.y 4.y 5. 6.y 7.yb"}));
  EXPECT_EQ(write("('h',3(F3.0))", one_to(7)), (V{"h 1. 2. 3.", " 4. 5. 6.", " 7."}));
  EXPECT_EQ(write("(2F3.0,:,'x')", one_to(7)), (V{" 1. 2.x", " 3. 4.x", " 5. 6.x", " 7."}));
  EXPECT_EQ(write("(F3.0,5X)", one_to(2)), (V{" 1.", " 2."}));
  EXPECT_EQ(write("(F3.0,T10,'a',T2)", one_to(2)), (V{" 1.      a", " 2.      a"}));
  EXPECT_EQ(write("(F3.0,TL1,'ab')", one_to(2)), (V{" 1ab", " 2ab"}));
  EXPECT_EQ(write("(F3.0/F3.0,/)", one_to(7)),
            (V{" 1.", " 2.", "", " 3.", " 4.", "", " 5.", " 6.", "", " 7.", ""}));
  EXPECT_EQ(write("('a',F3.0,'b')", {}), (V{"a"}));
  EXPECT_EQ(write("('a',:,F3.0,'b')", {}), (V{"a"}));
  EXPECT_EQ(write("()", {}), (V{""}));
  // The part of the format that reversion repeats has no data item.
  EXPECT_EQ(write("(F3.0,2(/))", one_to(2))[0].substr(0, 7), "failed:");
  EXPECT_EQ(write("('a',2(F3.0),2('x'))", one_to(4))[0].substr(0, 7), "failed:");
}

// Writes into a character variable of 40 blanks by gfortran: tabs move back and overwrite.
TEST(WriteRecords, Tabs) {
  using V = std::vector<std::string>;
  EXPECT_EQ(write("(F8.2,T3,'ab')", one_to(1)), (V{"  ab1.00"}));
  EXPECT_EQ(write("(F8.2,TL3,'ab')", one_to(1)), (V{"    1ab0"}));
  EXPECT_EQ(write("(F8.2,TL30,'ab')", one_to(1)), (V{"ab  1.00"}));
  EXPECT_EQ(write("(T20,F8.2,T1,'x')", one_to(1)), (V{"x" + std::string(22, ' ') + "1.00"}));
  EXPECT_EQ(write("('a''b',F8.2,\"c\"\"d\")", one_to(1)), (V{"a'b    1.00c\"d"}));
}

TEST(WriteRecords, MixedValues) {
  using V = std::vector<std::string>;
  std::vector<FormatValue> values = {FormatValue::of_integer(7), FormatValue::of_real(1.5),
                                     FormatValue::of_text("ab"), FormatValue::of_text("hello")};
  // gfortran: (I3,F6.2,A4,A3) gives "  7  1.50  abhel".
  EXPECT_EQ(write("(I3,F6.2,A4,A3)", values), (V{"  7  1.50  abhel"}));
  // gfortran: A without width writes the whole text; G writes a text as A.
  EXPECT_EQ(write("(A)", {FormatValue::of_text("hello")}), (V{"hello"}));
  EXPECT_EQ(write("(A8)", {FormatValue::of_text("hello")}), (V{"   hello"}));
  EXPECT_EQ(write("(G10.3)", {FormatValue::of_text("abc")}), (V{"       abc"}));
  EXPECT_EQ(write("(F8.2)", {FormatValue::of_text("abc")})[0].substr(0, 7), "failed:");
  EXPECT_EQ(write("(I3)", {FormatValue::of_text("abc")})[0].substr(0, 7), "failed:");
}

TEST(WriteRecords, OutputIsBounded) {
  // 700 x 700 literals of 40 characters would be about 20 MB.
  std::string text = "(700(700('1234567890123456789012345678901234567890')),F3.0)";
  EXPECT_EQ(write(text, one_to(1))[0].substr(0, 7), "failed:");
}

// ---- Input ----

struct ReadCase {
  const char* format;
  std::vector<std::string_view> records;
  std::vector<float> expected;  // a value of -999 is a target left as it was
  ReadResult::Status status;
};

constexpr float KEPT = -999.0f;
constexpr auto DONE = ReadResult::Status::done;
constexpr auto END = ReadResult::Status::end_of_file;
constexpr auto ERROR = ReadResult::Status::error;
const float INF_REAL = std::numeric_limits<float>::infinity();

// Read by gfortran from a file holding the records, into REAL variables preset to -999.
const ReadCase read_cases[] = {
    {"(F8.2)", {"     150"}, {1.5f}, DONE},
    {"(F8.2)", {"    1.5"}, {1.5f}, DONE},
    {"(F8.2)", {"  1 5 0"}, {1.5f}, DONE},
    {"(F8.2)", {""}, {0.0f}, DONE},
    {"(F8.2)", {"   15E3"}, {150.0f}, DONE},
    {"(F8.2)", {"  1.5D3"}, {1500.0f}, DONE},
    {"(F8.2)", {"  1.5d3"}, {1500.0f}, DONE},
    {"(F8.2)", {"  1.5+3"}, {1500.0f}, DONE},
    {"(F8.2)", {"  1.5-3"}, {0.0015f}, DONE},
    {"(F8.2)", {" -1.5E-3"}, {-0.0015f}, DONE},
    {"(F8.2)", {"  1.5E 3"}, {1500.0f}, DONE},
    {"(F8.2)", {"1.5 e2"}, {150.0f}, DONE},
    {"(F8.2)", {"    1e39"}, {1e37f}, DONE},
    {"(F8.2)", {"  1e999"}, {INF_REAL}, DONE},
    {"(F8.2)", {" -1e999"}, {-INF_REAL}, DONE},
    {"(F8.2)", {"  1e-99"}, {0.0f}, DONE},
    {"(F8.2)", {"infinity"}, {INF_REAL}, DONE},
    {"(F8.2)", {"    -Inf"}, {-INF_REAL}, DONE},
    {"(F8.2)", {"     ."}, {0.0f}, DONE},
    {"(F8.2)", {"   1,5"}, {0.01f}, DONE},  // the comma ends the field: "1" with 2 implied decimals
    {"(F8.2)", {"     abc"}, {KEPT}, ERROR},
    {"(F8.2)", {"  1.5x"}, {KEPT}, ERROR},
    {"(F8.2)", {"   1.2.3"}, {KEPT}, ERROR},
    {"(F8.2)", {"   1E"}, {KEPT}, ERROR},
    {"(F8.2)", {"  1.5e-"}, {KEPT}, ERROR},
    {"(F8.2)", {"   1.5-"}, {KEPT}, ERROR},
    {"(F8.2)", {"  1.5  -"}, {KEPT}, ERROR},
    {"(F8.2)", {"\t1.5"}, {KEPT}, ERROR},
    {"(F8.2)", {"   nanx"}, {KEPT}, ERROR},
    {"(F16.2)", {"  1.71704479Q+20"}, {KEPT}, ERROR},  // only E and D are exponent letters
    {"(F8.2)", {"  1.5q3"}, {KEPT}, ERROR},
    {"(2F8.2)", {"1.5,2.5"}, {1.5f, 2.5f}, DONE},
    {"(2F8.2)", {"1.5"}, {1.5f, 0.0f}, DONE},
    {"(2F8.2)", {"      1.5"}, {1.0f, 0.05f}, DONE},
    {"(E8.2)", {"     150"}, {1.5f}, DONE},
    {"(E8.2)", {"    15e1"}, {1.5f}, DONE},
    {"(G8.2)", {"     150"}, {1.5f}, DONE},
    {"(F8.0)", {"     150"}, {150.0f}, DONE},
    {"(F8.5)", {"     150"}, {0.0015f}, DONE},
    {"(F3.0)", {"12345"}, {123.0f}, DONE},
    {"(F3.0,F3.1)", {"12345"}, {123.0f, 4.5f}, DONE},
    {"(F3.0,T2,F3.1)", {"12345"}, {123.0f, 23.4f}, DONE},
    {"(F3.0,TL2,F3.1)", {"12345"}, {123.0f, 23.4f}, DONE},
    {"(F3.0,X,F3.1)", {"1234567"}, {123.0f, 56.7f}, DONE},
    {"(F3.0,TR1,F3.1)", {"1234567"}, {123.0f, 56.7f}, DONE},
    {"(F3.0/F3.1)", {"123", "456"}, {123.0f, 45.6f}, DONE},
    {"(F3.0)", {"1", "2", "3"}, {1.0f, 2.0f, 3.0f}, DONE},
    {"(2F3.0)", {"1  2", "3  4"}, {1.0f, 2.0f, 3.0f}, DONE},
    {"(F3.0)", {"1", "2"}, {1.0f, 2.0f, KEPT}, END},
    {"(F3.0,/)", {"1", "2", "3", "4", "5"}, {1.0f, 3.0f, 5.0f}, END},  // the "/" after the last value
    {"(F3.0,/)", {"1", "2", "3", "4", "5", "6"}, {1.0f, 3.0f, 5.0f}, DONE},
};

TEST(ReadValues, MatchesGfortran) {
  for (const ReadCase& c : read_cases) {
    auto format = Format::parse(c.format, FormatDirection::input);
    ASSERT_TRUE(format.has_value()) << c.format;
    std::vector<float> values(c.expected.size(), KEPT);
    std::vector<FormatTarget> targets;
    for (float& v : values) targets.push_back(FormatTarget::of_real(v));
    LineRecords source(c.records);
    ReadResult r = read_values(*format, source, targets);
    EXPECT_EQ(r.status, c.status) << c.format << " [" << c.records[0] << "]";
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i], c.expected[i]) << c.format << " [" << c.records[0] << "] value " << i + 1;
    }
  }
}

TEST(ReadValues, NanAndSignedZero) {
  auto format = Format::parse("(F8.2)", FormatDirection::input);
  for (std::string_view text : {"     nan", "     NaN", "  nan()"}) {
    float v = 0;
    std::vector<std::string_view> records = {text};
    LineRecords source(records);
    FormatTarget t = FormatTarget::of_real(v);
    EXPECT_EQ(read_values(*format, source, {&t, 1}).status, DONE) << text;
    EXPECT_TRUE(std::isnan(v)) << text;  // gfortran reads NaN
  }
  float v = 1;
  std::vector<std::string_view> records = {"     -."};
  LineRecords source(records);
  FormatTarget t = FormatTarget::of_real(v);
  read_values(*format, source, {&t, 1});
  EXPECT_TRUE(v == 0 && std::signbit(v));  // gfortran reads -0.0
}

// The casid and the values of one case, as gfortran reads them into CHARACTER(4) and REAL.
class CasidRead : public ::testing::Test {
 protected:
  ReadResult read(const char* text, std::vector<std::string_view> records) {
    auto format = Format::parse(text, FormatDirection::input);
    EXPECT_TRUE(format.has_value()) << text;
    std::fill(std::begin(casid), std::end(casid), '#');
    values[0] = values[1] = KEPT;
    FormatTarget targets[] = {FormatTarget::of_text(casid, 4), FormatTarget::of_real(values[0]),
                              FormatTarget::of_real(values[1])};
    LineRecords source(records);
    return read_values(*format, source, targets);
  }
  std::string_view id() const { return {casid, 4}; }
  char casid[4];
  float values[2];
};

TEST_F(CasidRead, Widths) {
  EXPECT_EQ(read("(A4,2F4.1)", {"ABCD 1.5 2.5"}).status, DONE);
  EXPECT_EQ(id(), "ABCD");
  EXPECT_EQ(values[1], 2.5f);
  EXPECT_EQ(read("(A6,2F4.1)", {"ABCDEF 1.5 2.5"}).status, DONE);
  EXPECT_EQ(id(), "CDEF");  // a wider field keeps its rightmost characters
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(read("(A4,2F4.1)", {"AB"}).status, DONE);
  EXPECT_EQ(id(), "AB  ");
  EXPECT_EQ(values[0], 0.0f);
  ReadResult r = read("(A2,2F4.1)", {"ABCD 1.5 2.5"});  // F4.1 then meets "CD 1"
  EXPECT_EQ(r.status, ERROR);
  EXPECT_EQ(id(), "AB  ");
  EXPECT_EQ(r.error, ReadError::bad_number);
  EXPECT_EQ(r.item, 2u);
  EXPECT_EQ(r.record, 1u);
  EXPECT_EQ(r.column, 3u);
  EXPECT_EQ(read("(A,2F4.1)", {"ABCDEF 1.5 2.5"}).status, ERROR);  // A takes the casid's 4 characters
  EXPECT_EQ(id(), "ABCD");
}

TEST_F(CasidRead, ErrorsTellWhere) {
  ReadResult r = read("(A4/2F4.1)", {"ABCD", " 1.5 x.5"});
  EXPECT_EQ(r.status, ERROR);
  EXPECT_EQ(r.item, 3u);
  EXPECT_EQ(r.record, 2u);
  EXPECT_EQ(r.column, 5u);
  EXPECT_EQ(values[0], 1.5f);
  r = read("(F4.1,2F4.1)", {"ABCD 1.5 2.5"});
  EXPECT_EQ(r.error, ReadError::type_mismatch);
  EXPECT_EQ(r.item, 1u);
  r = read("(3A4)", {"ABCD 1.5 2.5"});
  EXPECT_EQ(r.error, ReadError::type_mismatch);
  EXPECT_EQ(r.item, 2u);
  EXPECT_EQ(read("(A4,2F4.1)", {}).status, END);
  EXPECT_FALSE(read_error_text(ReadError::bad_number).empty());
}

class FailingSource : public RecordSource {
 public:
  int next_record(std::string_view& record) override {
    if (calls_++ > 0) return 2;
    record = "   1.5";
    return 0;
  }

 private:
  int calls_ = 0;
};

TEST(ReadValues, RecordErrorsAndFormatsWithoutData) {
  auto format = Format::parse("(F6.1)", FormatDirection::input);
  float v[2] = {0, 0};
  FormatTarget t[] = {FormatTarget::of_real(v[0]), FormatTarget::of_real(v[1])};
  FailingSource failing;
  ReadResult r = read_values(*format, failing, t);
  EXPECT_EQ(r.status, ERROR);
  EXPECT_EQ(r.error, ReadError::record_error);
  EXPECT_EQ(r.item, 2u);
  EXPECT_EQ(v[0], 1.5f);

  auto no_data = Format::parse("(2X)", FormatDirection::input);
  std::vector<std::string_view> records = {"1", "2"};
  LineRecords source(records);
  EXPECT_EQ(read_values(*no_data, source, {t, 1}).error, ReadError::no_data_item);
}

// ---- Free field ----

struct FreeCase {
  std::vector<std::string_view> records;
  std::vector<float> expected;  // KEPT: a null value left the target as it was
  FreeFieldStatus status;       // after the last record given
};

// gfortran's list-directed READ of three REALs preset to -999 from a file of these records.
const FreeCase free_cases[] = {
    {{"1 2,3"}, {1, 2, 3}, FreeFieldStatus::done},
    {{"1 2 , 3"}, {1, 2, 3}, FreeFieldStatus::done},
    {{"1\t2\t3"}, {1, 2, 3}, FreeFieldStatus::done},
    {{"2*5 6"}, {5, 5, 6}, FreeFieldStatus::done},
    {{"1 2* 6"}, {1, KEPT, KEPT}, FreeFieldStatus::done},
    {{"1,,3"}, {1, KEPT, 3}, FreeFieldStatus::done},
    {{",2,3"}, {KEPT, 2, 3}, FreeFieldStatus::done},
    {{"1 , , 3"}, {1, KEPT, 3}, FreeFieldStatus::done},
    {{"1,", ",3"}, {1, KEPT, 3}, FreeFieldStatus::done},
    {{"1,", "2,3"}, {1, 2, 3}, FreeFieldStatus::done},
    {{"1", "2", "3"}, {1, 2, 3}, FreeFieldStatus::done},
    {{"1 / 5 6"}, {1, KEPT, KEPT}, FreeFieldStatus::done},
    {{"1 2/"}, {1, 2, KEPT}, FreeFieldStatus::done},
    {{"1,2,"}, {1, 2, KEPT}, FreeFieldStatus::need_more},  // gfortran: end of file
    {{"1 2"}, {1, 2, KEPT}, FreeFieldStatus::need_more},   // gfortran: end of file
    {{"   "}, {KEPT, KEPT, KEPT}, FreeFieldStatus::need_more},
    {{"1e999 1e-99 -inf"}, {INF_REAL, 0, -INF_REAL}, FreeFieldStatus::done},
    {{"1 2 3 4"}, {1, 2, 3}, FreeFieldStatus::done},
    {{"3*"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::done},
    {{"1.5d2 1.5+2 .5"}, {150, 150, 0.5f}, FreeFieldStatus::done},
    {{"abc 1 2"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::error},
    {{"0*5 1 2"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::error},
    {{"2*5*6 1"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::error},
    {{"'1' 2 3"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::error},
    {{"+ 1 2"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::error},
    {{"1.2.3 1 2"}, {KEPT, KEPT, KEPT}, FreeFieldStatus::error},
};

TEST(FreeField, MatchesGfortran) {
  for (const FreeCase& c : free_cases) {
    float v[3] = {KEPT, KEPT, KEPT};
    FormatTarget t[] = {FormatTarget::of_real(v[0]), FormatTarget::of_real(v[1]),
                        FormatTarget::of_real(v[2])};
    FreeFieldState state;
    FreeFieldStatus status = FreeFieldStatus::need_more;
    for (std::string_view record : c.records) {
      ASSERT_EQ(status, FreeFieldStatus::need_more) << c.records[0];
      status = read_free_field(record, state, t);
    }
    EXPECT_EQ(status, c.status) << c.records[0];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.expected[i]) << c.records[0] << " value " << i + 1;
  }
}

TEST(FreeField, CasidsAndErrors) {
  // gfortran: a CHARACTER(4) and two REALs.
  const struct {
    std::string_view record;
    std::string_view casid;
    FreeFieldStatus status;
  } cases[] = {
      {"'ABCD' 1 2", "ABCD", FreeFieldStatus::done},  {"\"AB\"\"C\" 1 2", "AB\"C", FreeFieldStatus::done},
      {"'AB''C' 1 2", "AB'C", FreeFieldStatus::done}, {"'ABCDEF' 1 2", "ABCD", FreeFieldStatus::done},
      {"ABCD 1 2", "ABCD", FreeFieldStatus::done},    {"'AB CD',1,2", "AB C", FreeFieldStatus::done},
      {"1.5 1 2", "1.5 ", FreeFieldStatus::done},     {",1,2", "####", FreeFieldStatus::done},
      {"'AB' 1 2", "AB  ", FreeFieldStatus::done},    {"2*'AB' 1", "AB  ", FreeFieldStatus::error},
      {"'AB", "####", FreeFieldStatus::error},  // not closed on its record (gfortran reads on)
  };
  for (const auto& c : cases) {
    char casid[4] = {'#', '#', '#', '#'};
    float v[2] = {KEPT, KEPT};
    FormatTarget t[] = {FormatTarget::of_text(casid, 4), FormatTarget::of_real(v[0]),
                        FormatTarget::of_real(v[1])};
    FreeFieldState state;
    EXPECT_EQ(read_free_field(c.record, state, t), c.status) << c.record;
    EXPECT_EQ(std::string_view(casid, 4), c.casid) << c.record;
    if (c.status == FreeFieldStatus::done) {
      EXPECT_EQ(v[1], 2.0f) << c.record;
    }
  }
  char casid[4];
  float v = 0;
  FormatTarget t[] = {FormatTarget::of_text(casid, 4), FormatTarget::of_real(v)};
  FreeFieldState state;
  EXPECT_EQ(read_free_field("'AB' 1 'x'", state, t), FreeFieldStatus::done);
  state = {};
  EXPECT_EQ(read_free_field("'AB' 'x'", state, t), FreeFieldStatus::error);
  EXPECT_EQ(state.error, ReadError::text_for_number);
  EXPECT_EQ(state.column, 6u);
  state = {};
  EXPECT_EQ(read_free_field("'AB' 0*1", state, t), FreeFieldStatus::error);
  EXPECT_EQ(state.error, ReadError::zero_repeat);
}

// The nulls of "r*" are noted as empty places, as an empty place between commas is: the caller
// gives them its missing value. The values keep what they held.
TEST(FreeField, NullRepeatsAreEmptyPlaces) {
  const struct {
    std::string_view record;
    std::vector<std::size_t> empty;
  } cases[] = {
      {"1 2* 4", {1, 2}}, {"3*,", {0, 1, 2, 3}}, {"1,,2*", {1, 2, 3}}, {"9*", {0, 1, 2, 3}}, {"1 2 3 4", {}},
  };
  for (const auto& c : cases) {
    float v[4] = {KEPT, KEPT, KEPT, KEPT};
    FormatTarget t[] = {FormatTarget::of_real(v[0]), FormatTarget::of_real(v[1]), FormatTarget::of_real(v[2]),
                        FormatTarget::of_real(v[3])};
    FreeFieldState state;
    state.record_fields = true;
    EXPECT_EQ(read_free_field(c.record, state, t), FreeFieldStatus::done) << c.record;
    EXPECT_EQ(state.empty_targets, c.empty) << c.record;
    for (std::size_t k : c.empty) EXPECT_EQ(v[k], KEPT) << c.record;
  }
}

TEST(FreeFieldTest, TextsKeepWholeCharactersInTheirField) {
  // A 4-byte text field: "日" is 3 bytes, "é" 2; what does not fit whole becomes blanks.
  struct {
    const char* record;
    const char* text;
  } const cases[] = {
      {"'日本語' 3", "日 "}, {"'aéé' 5", "aé "},  {"'xx日' 11", "xx  "}, {"'xxx日' 12", "xxx "},
      {"xxé 1", "xxé"},      {"'a''é' 1", "a'é"}, {"'ab' 1", "ab  "},
  };
  for (const auto& c : cases) {
    char casid[4];
    float v = 0;
    FormatTarget t[] = {FormatTarget::of_text(casid, 4), FormatTarget::of_real(v)};
    FreeFieldState state;
    EXPECT_EQ(read_free_field(c.record, state, t), FreeFieldStatus::done) << c.record;
    EXPECT_EQ(std::string(casid, 4), c.text) << c.record;
  }
}

// ---- INTEGER input (the header records of the system's own files) ----

// The header record format read into a tag, three counts, a text and two integers; checked with
// gfortran (a line that ends early reads blanks, so the missing fields are 0).
TEST(ReadIntegers, HeaderRecordFormat) {
  auto format = Format::parse("(A8,I4,I5,I4,A48,I3:i3)", FormatDirection::input_integers);
  ASSERT_TRUE(format.has_value());
  char tag[8];
  char text[48];
  std::int32_t n[5] = {-7, -7, -7, -7, -7};
  FormatTarget targets[] = {FormatTarget::of_text(tag, 8),   FormatTarget::of_integer(n[0]),
                            FormatTarget::of_integer(n[1]),  FormatTarget::of_integer(n[2]),
                            FormatTarget::of_text(text, 48), FormatTarget::of_integer(n[3]),
                            FormatTarget::of_integer(n[4])};
  std::vector<std::string_view> records = {"KAV$FILS   0    8   2"};
  LineRecords source(records);
  EXPECT_EQ(read_values(*format, source, targets).status, DONE);
  EXPECT_EQ(std::string_view(tag, 8), "KAV$FILS");
  EXPECT_EQ(n[1], 8);
  EXPECT_EQ(n[2], 2);
  EXPECT_EQ(n[3], 0);
  EXPECT_EQ(n[4], 0);
  // Six targets stop at the colon after the sixth field.
  std::vector<std::string_view> six = {
      "V          3    2   3x                                                 5"};
  LineRecords six_source(six);
  EXPECT_EQ(read_values(*format, six_source, {targets, 6}).status, DONE);
  EXPECT_EQ(n[0], 3);
  EXPECT_EQ(n[3], 5);
}

TEST(ReadIntegers, Fields) {
  struct Case {
    const char* field;
    bool ok;
    std::int32_t value;
  };
  // Checked with gfortran's I4 and I11 reads.
  const Case cases[] = {
      {" 1 2", true, 12},
      {" -12", true, -12},
      {"    ", true, 0},
      {"12.5", false, 0},
      {"  + ", false, 0},
      {"-1-2", false, 0},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
  };
  for (const Case& c : cases) {
    std::string text = "(I" + std::to_string(std::strlen(c.field)) + ")";
    auto format = Format::parse(text, FormatDirection::input_integers);
    ASSERT_TRUE(format.has_value());
    std::int32_t v = -99;
    FormatTarget t = FormatTarget::of_integer(v);
    std::vector<std::string_view> records = {c.field};
    LineRecords source(records);
    ReadResult r = read_values(*format, source, {&t, 1});
    EXPECT_EQ(r.status == DONE, c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.field;
    }
  }
  // A REAL target under I, an INTEGER target under F: the item does not suit the value.
  auto i_format = Format::parse("(I4)", FormatDirection::input_integers);
  float real = 0;
  FormatTarget real_target = FormatTarget::of_real(real);
  std::vector<std::string_view> records = {"  12"};
  LineRecords source(records);
  EXPECT_EQ(read_values(*i_format, source, {&real_target, 1}).error, ReadError::type_mismatch);
  auto f_format = Format::parse("(F4.0)", FormatDirection::input_integers);
  std::int32_t whole = 0;
  FormatTarget int_target = FormatTarget::of_integer(whole);
  LineRecords again(records);
  EXPECT_EQ(read_values(*f_format, again, {&int_target, 1}).error, ReadError::type_mismatch);
}

// Iw.0 writes a zero as blanks and the multi-value layout (k(cXw:/),cXw) ends its last line
// after the last value (checked with gfortran).
TEST(WriteIntegers, ZeroDigitsAndValueLines) {
  auto format = Format::parse("(1(3I4.0:/),3I4.0)", FormatDirection::output);
  ASSERT_TRUE(format.has_value());
  std::vector<FormatValue> values;
  for (int v : {0, -2, 7, 12, 0}) values.push_back(FormatValue::of_integer(v));
  std::vector<std::string> records;
  ASSERT_TRUE(write_records(*format, values, records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "      -2   7");
  EXPECT_EQ(records[1], "  12    ");
}

// REAL values in F fields agree with the correctly rounded decimal conversion of C++ (to_chars),
// ties to even included, for every number of decimals up to 12.
TEST(WriteFixed, RealValuesAgreeWithCorrectRounding) {
  std::vector<float> values{0.125f,    0.375f, 2.5f,  0.5f,   1.005f,     99.995f,
                            123456.0f, 0.05f,  1e-7f, 3.0e9f, 16777215.0f};
  std::uint32_t bits = 0x3f800000u;
  for (int k = 0; k < 4000; ++k) {
    bits = bits * 1664525u + 1013904223u;
    float f = 0;
    std::uint32_t b = (bits & 0x807fffffu) | (0x30000000u + ((bits >> 7) % 0x1b000000u & 0x7f800000u));
    std::memcpy(&f, &b, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }
  for (float f : values) {
    for (int d = 0; d <= 12; ++d) {
      char expected[400];
      auto end = std::to_chars(expected, expected + sizeof expected, static_cast<double>(f),
                               std::chars_format::fixed, d);
      std::string want(expected, end.ptr);
      if (d == 0) want += ".";
      if (want.size() > 60) continue;
      std::string field;
      ASSERT_TRUE(format_value("(F0." + std::to_string(d) + ")", f, false, field));
      std::string got = field;
      // F0.d (d > 0) leaves out the zero before the point.
      if (d > 0 && want.rfind("0.", 0) == 0) want.erase(0, 1);
      if (d > 0 && want.rfind("-0.", 0) == 0) want.erase(1, 1);
      EXPECT_EQ(got, want) << f << " F0." << d;
    }
  }
}

// Numbers of every size a data file holds, as text: digits with a point somewhere or none, a
// sign, blanks around; the value each stands for is what strtof (correctly rounded) reads from
// the same digits with the implied decimals placed.
struct NumberText {
  std::string field;    // as it stands in the record
  std::string decimal;  // the same number for strtof
};

NumberText random_number(std::mt19937& gen, int implied) {
  std::uniform_int_distribution<int> length(1, 12);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> coin(0, 3);
  std::string digits;
  for (int k = length(gen); k > 0; --k) digits.push_back(static_cast<char>('0' + digit(gen)));
  const bool point = coin(gen) != 0;
  std::string sign = coin(gen) == 0 ? "-" : coin(gen) == 0 ? "+" : "";
  NumberText t;
  std::string body = digits;
  if (point) {
    std::uniform_int_distribution<std::size_t> at(0, digits.size());
    body.insert(at(gen), ".");
    t.decimal = sign + body;
  } else {
    t.decimal = sign + digits + "e-" + std::to_string(implied);
  }
  t.field = std::string(static_cast<std::size_t>(coin(gen)), ' ') + sign + body;
  return t;
}

float strtof_of(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);
}

bool same_bits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ReadValues, EveryFieldReadsTheCorrectlyRoundedValue) {
  std::mt19937 gen(59);
  for (int implied : {0, 2, 5}) {
    const std::string text = "(F20." + std::to_string(implied) + ")";
    auto format = Format::parse(text, FormatDirection::input);
    ASSERT_TRUE(format.has_value());
    for (int trial = 0; trial < 20000; ++trial) {
      const NumberText t = random_number(gen, implied);
      std::vector<std::string_view> records = {t.field};
      LineRecords source(records);
      float v = KEPT;
      FormatTarget target = FormatTarget::of_real(v);
      ASSERT_EQ(read_values(*format, source, {&target, 1}).status, DONE) << t.field;
      ASSERT_TRUE(same_bits(v, strtof_of(t.decimal))) << text << " [" << t.field << "] " << v;
      // Free field reads the same digits without implied decimals.
      if (t.field.find('.') == std::string::npos) continue;
      FreeFieldState state;
      float w = KEPT;
      FormatTarget free_target = FormatTarget::of_real(w);
      ASSERT_EQ(read_free_field(t.field, state, {&free_target, 1}), FreeFieldStatus::done) << t.field;
      ASSERT_TRUE(same_bits(w, strtof_of(t.decimal))) << "free field [" << t.field << "] " << w;
    }
  }
}

TEST(ReadValues, ValuesAtTheEdgesOfExactArithmetic) {
  // 2^24 and its neighbours, ten and eleven decimals, digits past single precision, halfway
  // cases of rounding: each against strtof of the same text.
  auto format = Format::parse("(F30.0)", FormatDirection::input);
  ASSERT_TRUE(format.has_value());
  for (std::string text : {"16777216", "16777217", "16777218", "167772.17", "1.6777217", "0.0000000001",
                           "1234567.0123", "0.00000000001", "99999999", "123456789012", "-0.1",
                           "3.4028235e38", "0.3", "2.5e-45", "-0", "-0.000"}) {
    std::vector<std::string_view> records = {text};
    LineRecords source(records);
    float v = KEPT;
    FormatTarget target = FormatTarget::of_real(v);
    ASSERT_EQ(read_values(*format, source, {&target, 1}).status, DONE) << text;
    EXPECT_TRUE(same_bits(v, strtof_of(text))) << text << " read as " << v;
  }
}

}  // namespace
}  // namespace kav
