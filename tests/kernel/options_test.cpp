// Option retrieval: defaults, required options, range kinds and the message-5 wordings, and the
// small text helpers of the parsers.
#include "kernel/options.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/option_queries.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

constexpr int L = 12;  // slot of LIMIT=, LOW=, ...

class OptionsTest : public testing::SessionTest {
 protected:
  // Commands read from a command file: nobody can be asked.
  void from_command_file() { file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE]; }
  void give(int slot, float value) {
    option_table.value[static_cast<std::size_t>(slot)] = value;
    option_table.value_given[static_cast<std::size_t>(slot)] = 1;
  }
};

TEST_F(OptionsTest, IntegerValuesAreTruncatedBeforeTheRangeCheck) {
  from_command_file();
  struct Case {
    float given;
    int kind, lo, hi;
    int status, result;
    const char* message;  // expected message line, or "" for none
  };
  // Expected lines composed by hand from the message layout "<5> name k not in range lo to hi".
  const Case cases[] = {
      {3.9f, 1, 1, 3, 0, 3, ""},
      {0.5f, 1, 1, 10, 1, -1, "<5> LIMIT 0 not in range 1 to 10"},
      {-7.6f, 0, 1, 3, 0, -7, ""},
      {101.0f, 3, 0, 0, 1, -1, "<5> LIMIT 101 not in range 1 to 100"},
      {3000.0f, 4, 0, 0, 0, 3000, ""},
      {3001.0f, 6, 0, 0, 1, -1, "<5> LIMIT 3001 not in range 1 to 3000"},
      {2147483647.0f, 2, 5, 0, 0, 2147483647, ""},  // the float rounds up to 2^31; held at the top
  };
  for (const Case& c : cases) {
    io->messages.clear();
    give(L, c.given);
    int result = -1;
    EXPECT_EQ(get_int_option(L, OPTION_DEFAULT, c.kind, 0, c.lo, c.hi, "LIMIT", result), c.status) << c.given;
    EXPECT_EQ(result, c.result) << c.given;
    if (*c.message == '\0') {
      EXPECT_TRUE(io->messages.empty()) << c.given;
    } else {
      ASSERT_EQ(io->messages.size(), 1u) << c.given;
      EXPECT_EQ(io->messages[0], c.message);
    }
  }
}

TEST_F(OptionsTest, NotANumberIsOutOfEveryRange) {
  from_command_file();
  give(L, std::nanf(""));
  int result = 7;
  EXPECT_EQ(get_int_option(L, OPTION_DEFAULT, 1, 0, 1, 10, "LIMIT", result), 1);
  EXPECT_EQ(result, 7);
  float real = 7.0f;
  EXPECT_EQ(get_real_option(L, OPTION_DEFAULT, 1, 0.0f, 1.0f, 10.0f, "LIMIT", real), 1);
  EXPECT_EQ(real, 7.0f);
}

TEST_F(OptionsTest, MissingRequiredOptionsInACommandFile) {
  from_command_file();
  int n = 0;
  EXPECT_EQ(get_int_option(14, OPTION_REQUIRED, 1, 0, 1, 10, "N", n), 1);
  float f = 0.0f;
  EXPECT_EQ(get_real_option(6, OPTION_REQUIRED, 1, 0.0f, 0.0f, 1.0f, "F", f), 1);
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0], "<5> Option/value N required.");
  EXPECT_EQ(io->messages[1], "<5> Option F= required.");
}

TEST_F(OptionsTest, ModesOfAnOptionNotGiven) {
  int result = 42;
  EXPECT_EQ(get_int_option(L, OPTION_UNCHANGED, 1, 5, 1, 10, "LIMIT", result), 0);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(get_int_option(L, OPTION_KEYWORD, 1, 5, 1, 10, "LIMIT", result), 0);
  EXPECT_EQ(result, 42);
  option_table.keywords[1] = "LIMI";
  EXPECT_EQ(get_int_option(L, OPTION_KEYWORD, 1, 50, 1, 10, "LIMIT", result), 0);
  EXPECT_EQ(result, 50);  // the keyword alone takes the default, unchecked
  EXPECT_EQ(get_int_option(L, OPTION_DEFAULT, 1, 5, 1, 10, "LIMIT", result), 0);
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(io->messages.empty());
}

// Without a named value the check applies to this call's default, not to a value kept from
// an earlier call.
TEST_F(OptionsTest, WithoutASlotTheDefaultOfThisCallIsChecked) {
  from_command_file();
  int result = 0;
  EXPECT_EQ(get_int_option(0, OPTION_DEFAULT, 1, 50, 1, 10, "N", result), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<5> N 50 not in range 1 to 10");
  io->messages.clear();
  EXPECT_EQ(get_int_option(0, OPTION_DEFAULT, 1, 5, 1, 10, "N", result), 0);
  EXPECT_EQ(result, 5);
  float f = 0.0f;
  EXPECT_EQ(get_real_option(0, OPTION_DEFAULT, 1, 0.5f, 0.0f, 1.0f, "F", f), 0);
  EXPECT_EQ(f, 0.5f);
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(OptionsTest, BadValueIsAskedForAgainWhenTheUserCanAnswer) {
  give(L, 0.5f);
  io->input = {"20", "4"};  // the dialog asks again until the value fits
  int result = 0;
  EXPECT_EQ(get_int_option(L, OPTION_DEFAULT, 1, 0, 1, 10, "LIMIT", result), 0);
  EXPECT_EQ(result, 4);
  io->input = {"//"};
  EXPECT_EQ(get_int_option(L, OPTION_DEFAULT, 1, 0, 1, 10, "LIMIT", result), 1);
}

// A correction answered by no number (a command line typed, or piped, at the question; an empty
// line) is refused with the value still to correct in the message, never the answer's text in
// the number's place; a number is named as given.
TEST_F(OptionsTest, ACorrectionThatIsNoNumberNamesTheValueNotTheAnswer) {
  struct Case {
    bool integer;
    float given;
    std::vector<std::string> answers;
    float result;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {true,
       0.0f,
       {"DISPLAY 1 2 P=50 SU", "50"},
       50.0f,
       {"<5> P 0 not in range 1 to 100", "<5> P 0 not in range 1 to 100"}},
      {true,
       0.0f,
       {"", "500", "7"},
       7.0f,
       {"<5> P 0 not in range 1 to 100", "<5> P 0 not in range 1 to 100", "<5> P 500 not in range 1 to 100"}},
      {false,
       2.0f,
       {"LIST 1", "0.5"},
       0.5f,
       {"<5> F 2.00 not in range 0.00 to 1.00", "<5> F 2.00 not in range 0.00 to 1.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    io->messages.clear();
    io->input.assign(c.answers.begin(), c.answers.end());
    if (c.integer) {
      give(L, c.given);
      int result = 0;
      ASSERT_EQ(get_int_option(L, OPTION_DEFAULT, 1, 0, 1, 100, "P", result), 0);
      EXPECT_EQ(result, static_cast<int>(c.result));
    } else {
      give(L, c.given);
      float result = 0.0f;
      ASSERT_EQ(get_real_option(L, OPTION_DEFAULT, 1, 0.25f, 0.0f, 1.0f, "F", result), 0);
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(io->messages, c.messages);
  }
}

TEST_F(OptionsTest, EmptyRangeIsRefusedWithoutAsking) {
  io->input = {"1", "0"};  // would be read if the value were asked for
  int result = 7;
  EXPECT_EQ(check_int_range(result, 1.0f, 1, 0, "begpos="), 1);
  EXPECT_EQ(result, 7);
  float f = 7.0f;
  EXPECT_EQ(check_real_range(f, 2.0f, 3.0f, 2.5f, "LOW"), 1);
  EXPECT_EQ(f, 7.0f);
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0], "<5> begpos= 1 not in range 1 to 0");
  EXPECT_EQ(io->input.size(), 2u);
}

// The order of a sorting display: the SET SORT letter, overridden by ASC, DES winning over both.
TEST_F(OptionsTest, SortOrderFromTheSettingAndTheKeywords) {
  struct Case {
    char setting;
    const char* first;
    const char* second;
    bool descending;
  };
  const Case cases[] = {
      {' ', "", "", false},        {'D', "", "", true},         {'D', "ASCE", "", false},
      {' ', "DESC", "", true},     {' ', "ASCE", "DESC", true}, {'D', "DESC", "ASC", true},
      {' ', "ASCE", "ASC", false}, {' ', "DEPT", "", false},
  };
  for (const Case& c : cases) {
    reset_command_options();
    session_settings.switch_words[2].at(4) = c.setting;
    option_table.keywords[1] = c.first;
    option_table.keywords[2] = c.second;
    EXPECT_EQ(descending_order_chosen(), c.descending) << c.setting << c.first << c.second;
  }
  // Both keywords are taken as used.
  reset_command_options();
  option_table.keywords[1] = "ASCE";
  option_table.keywords[2] = "DESC";
  descending_order_chosen();
  EXPECT_EQ(option_table.keyword_used[1], 1);
  EXPECT_EQ(option_table.keyword_used[2], 1);
  reset_command_options();
}

TEST_F(OptionsTest, TextHelpers) {
  EXPECT_TRUE(nearly_equal(0, 1.0f, 1.000001f));
  EXPECT_FALSE(nearly_equal(0, 1.0f, 1.0001f));
  EXPECT_TRUE(nearly_equal(1, 1.0f, 1.0001f));
  EXPECT_EQ(find_char_outside_quotes("A\"=\"B", '='), 0);
  EXPECT_EQ(find_char_outside_quotes("A\"=\"B=", '='), 6);
  int index = -1;
  EXPECT_EQ(find_first_of("ab,defg h", " ,;", index), 8);  // the blank is first in the list
  EXPECT_EQ(index, 1);
  EXPECT_EQ(find_first_of("abc", " ,;", index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(find_last_char("a.b.c", '.'), 4);
  std::string work;
  EXPECT_EQ(find_upper_substring("list coded", work, "CODE"), 6);
  std::string word;
  int length = -1;
  int next = -1;
  split_first_word(",abc", work, word, length, next);
  EXPECT_EQ(word, " ");
  EXPECT_EQ(next, 0);
  split_first_word("  SET ALL", work, word, length, next);
  EXPECT_EQ(word, "SET");
  EXPECT_EQ(length, 3);
  EXPECT_EQ(next, 5);
}

TEST_F(OptionsTest, NextTokenStepsOverTokensAndStopsAtComments) {
  std::string line = fixed("BOXPLOT 1,, CODED ! note", 80);
  int p = 1;
  int end = 0;
  next_token(line, p, end);
  EXPECT_EQ(p, 9);
  next_token(line, p, end);
  EXPECT_EQ(p, 13);
  EXPECT_EQ(end, 0);
  next_token(line, p, end);
  EXPECT_EQ(end, 1);  // the comment character follows
  std::string full(80, 'x');
  p = 75;
  end = 0;
  next_token(full, p, end);
  EXPECT_EQ(end, 1);
  std::string quoted = fixed("T\"abc\"", 80);
  p = 1;
  end = 0;
  next_token(quoted, p, end);
  EXPECT_EQ(p, 2);  // stops at the quote
  EXPECT_EQ(end, 0);
}

TEST_F(OptionsTest, DateAndTimeTexts) {
  const char* before = std::getenv("KAV_TEST_CLOCK");
  std::string kept = before != nullptr ? before : "";
  setenv("KAV_TEST_CLOCK", "2026-01-02 03:04:05", 1);
  EXPECT_EQ(date_time_text(1), "02:01:2026 at 03:04");
  EXPECT_EQ(date_time_text(2), "02:01:26 at 03:04:05");
  EXPECT_EQ(date_time_text(3), "02:01:202603:04:");
  EXPECT_EQ(date_time_text(4), "02:01:2603:04:05");
  EXPECT_EQ(date_time_text(9), "02:01:");
  EXPECT_EQ(time_of_day_text(), "03:04:05");
  if (before != nullptr) {
    setenv("KAV_TEST_CLOCK", kept.c_str(), 1);
  } else {
    unsetenv("KAV_TEST_CLOCK");
  }
}

}  // namespace
}  // namespace kav
