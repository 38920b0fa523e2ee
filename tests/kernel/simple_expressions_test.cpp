// Simple expressions: operands, the one operator, $-references, letter variables and the
// correction loop.
#include "kernel/simple_expressions.h"

#include <cfenv>
#include <string>

#include "kernel/option_queries.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class SimpleExpressionsTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Commands from a command file: errors return at once instead of asking for a correction.
    file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];
    // Variable 2 holds 10, 20, 30, 40, 50; variable 5 holds 7 values.
    set_var_entry(2, 5, 1, 0, 0);
    for (int c = 1; c <= 5; ++c) writable_work_area().x(2, c) = 10.0f * static_cast<float>(c);
    set_var_entry(5, 7, 1, 0, 0);
    writable_work_area().labels[2] = "INCOME";
  }
  int eval(const std::string& text, float& value) { return evaluate_value_list(text, value, 0, 0, 0); }
};

TEST_F(SimpleExpressionsTest, ValuesOfGoodExpressions) {
  work_area.result_ints[5] = 17;     // $4
  work_area.result_reals[1] = 2.5f;  // $5
  struct Case {
    const char* text;
    float expected;  // worked out by hand
  };
  const Case cases[] = {
      {"3.5", 3.5f},
      {"10%40", 25.0f},
      {"1 0 0", 100.0f},
      {"5*-3", -15.0f},
      {"-2", -2.0f},
      {"8/2", 4.0f},
      {"7-10", -3.0f},
      {"1E5", 100000.0f},
      {"2.5D1", 25.0f},
      {"$4", 17.0f},
      {"$5", 2.5f},
      {"$NOC.5", 7.0f},
      {"$NOCASES.5", 7.0f},
      {"$NVAR", 100.0f},
      {"$MCA", 3000.0f},
      {"$DAT.2.3", 30.0f},
      {"$DAT.INCOME.2", 20.0f},
      {"$NOC.INCOME", 5.0f},
      {"$NOC.5+1", 8.0f},
      {"$MIS", -1.0f},
  };
  for (const Case& c : cases) {
    float value = -999.0f;
    EXPECT_EQ(eval(c.text, value), 0) << c.text;
    EXPECT_FLOAT_EQ(value, c.expected) << c.text;
  }
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(SimpleExpressionsTest, ErrorsGiveTheirMessagesAndLeaveTheValue) {
  struct Case {
    const char* text;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"7/0", {"<83> Zero divide"}},
      {"7%0", {"<83> Zero divide"}},
      {"1+2+3", {"<4> s-expression too complex."}},
      {"", {"<4> s-expression missing"}},
      {"+5", {"<7> Found + instead of letter A..Z.", "<54> +5 not found or defined."}},
      {"1.2.3", {"<4> Badly formed number:1.2.3"}},
      {"1E", {"<4> Badly formed number:1E"}},
      {"1E99", {"<53> Number out of range:1E99"}},  // well formed, beyond a REAL
      {"$XYZ", {"<76> Unknown $XYZ"}},
      {"$NOC", {"<76> $NOC requires .argument"}},
      {"$DATA.2", {"<76> $DAT 2nd argument bad or missing"}},
      {"$NOC.2.3", {"<76> $NOC 2nd argument bad or missing"}},
      {"$NOC.200", {"<5> var# 200 not in range 1 to 100"}},
      {"$DAT.2.4000", {"<5> cas# 4000 not in range 1 to 3000"}},
      {"$NOC.NOSUCH", {"<23> 'NOSUCH  ' not found."}},
      {"$.", {"<23> $. bad reference."}},
      {"1E-", {"<4> Badly formed number:1E-"}},  // a sign without exponent digits
      {"Q", {"<54> Q not found or defined."}},
      {"$MDI", {"<43> No MATRIX stored."}},
      {"$NGR", {"<57> No GVAR stored."}},
  };
  for (const Case& c : cases) {
    io->messages.clear();
    float value = -999.0f;
    EXPECT_EQ(eval(c.text, value), 1) << c.text;
    EXPECT_EQ(value, -999.0f) << c.text;
    EXPECT_EQ(io->messages, c.messages) << c.text;
  }
}

// A sign right after the exponent letter of a number belongs to the exponent, not to an operator.
TEST_F(SimpleExpressionsTest, SignedExponents) {
  struct Case {
    const char* text;
    float expected;  // worked out by hand
  };
  const Case cases[] = {
      // 1E-2*3 is 0.01 times 3; in 2E-1-1E-1 the middle "-" is the operator (0.2 minus 0.1);
      // 4E-3%2E-2 is 0.004 as a percentage of 0.02.
      {"1E-2", 0.01f},     {"-2.5E+1", -25.0f},  {"1E-2*3", 0.03f},
      {"2E-1-1E-1", 0.1f}, {"4E-3%2E-2", 20.0f}, {".5D-1", 0.05f},
  };
  for (const Case& c : cases) {
    float value = -999.0f;
    EXPECT_EQ(eval(c.text, value), 0) << c.text;
    EXPECT_FLOAT_EQ(value, c.expected) << c.text;
  }
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(SimpleExpressionsTest, ReadingANumberRaisesNoNumericException) {
  float value = 0.0f;
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(eval("1E-40", value), 0);  // below the normal single-precision range, still a value
  EXPECT_GT(value, 0.0f);
  EXPECT_EQ(eval("1E99999", value), 1);
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO), 0);
}

// A case past the length of the variable holds no value of it.
TEST_F(SimpleExpressionsTest, DataReferenceChecksTheCaseAgainstTheLength) {
  writable_work_area().x(2, 7) = 123.0f;  // stale data past the five values
  float value = -1.0f;
  EXPECT_EQ(eval("$DAT.2.7", value), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<5> cas# 7 not in range 1 to 5");
  io->messages.clear();
  EXPECT_EQ(eval("$DAT.9.1", value), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<23> variable 9 does not exist.");
}

TEST_F(SimpleExpressionsTest, OperandLengthLimits) {
  float value = 0.0f;
  const std::string twenty = "0000000000000000001.";   // 20 characters
  const std::string nineteen = "000000000000000001.";  // 19 characters
  EXPECT_EQ(eval(twenty, value), 0);
  EXPECT_EQ(eval(nineteen + "+1", value), 0);
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_EQ(eval(twenty + "+1", value), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<53> Too many digits in number");
}

TEST_F(SimpleExpressionsTest, EmptyRulesAndTheDataRange) {
  float value = 3.0f;
  EXPECT_EQ(evaluate_value_list("   ", value, 1, 0, 0), 0);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(evaluate_value_list("", value, 4, 0, 0), 0);
  EXPECT_EQ(value, -1.0f);
  session_settings.crange_on = 1;
  session_settings.crange_low = 5.0f;
  session_settings.crange_high = 10.0f;
  EXPECT_EQ(evaluate_value_list("", value, 2, 0, 0), 0);
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(evaluate_value_list("10", value, 0, 1, 0), 0);  // a limit itself is inside
  EXPECT_EQ(evaluate_value_list("11", value, 0, 0, 0), 0);  // no range check asked
  EXPECT_EQ(evaluate_value_list("1 1", value, 0, 1, 0), 1);
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.back().substr(0, 16), "11 should be in ");
}

TEST_F(SimpleExpressionsTest, CounterRunsToItsEndAndBecomesAConstant) {
  LetterVariable& k = letter_variables.letters[11];  // K
  k = LetterVariable{1, 1000.0f, 1.0f, 1.0f, 3.0f};
  float value = 0.0f;
  for (float expected : {1.0f, 2.0f, 3.0f}) {
    EXPECT_EQ(eval("K", value), 0);
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(eval("K", value), 1);
  EXPECT_EQ(k.kind, 0.0f);
  EXPECT_EQ(k.value, 3.0f);
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.back(), "<23I>K redefined as constant, END value reached.");
  EXPECT_EQ(eval("k+1", value), 0);  // lower case names the same letter
  EXPECT_EQ(value, 4.0f);
}

TEST_F(SimpleExpressionsTest, SequenceNeverReadsPastTheLastCase) {
  LetterVariable& s = letter_variables.letters[19];  // S over variable 2
  s = LetterVariable{1, 1002.0f, 0.0f, 2999.0f, 5000.0f};
  writable_work_area().x(2, 3000) = 7.0f;
  float value = 0.0f;
  EXPECT_EQ(eval("S", value), 0);  // the value of case 2999; case 3000 is loaded
  EXPECT_EQ(eval("S", value), 0);  // case 3000 is delivered; case 3001 does not exist
  EXPECT_EQ(value, 7.0f);
  EXPECT_EQ(eval("S", value), 1);  // the end is reached
  EXPECT_EQ(s.kind, 0.0f);
}

// After its last value a sequence loads nothing (LET A=5 VAR End=2: 10, 20, then the end).
TEST_F(SimpleExpressionsTest, SequenceLoadsNothingAfterItsLastCase) {
  writable_work_area().x(5, 1) = 10.0f;
  writable_work_area().x(5, 2) = 20.0f;
  writable_work_area().x(5, 3) = 30.0f;
  LetterVariable& a = letter_variables.letters[1];
  a = LetterVariable{1, 1005.0f, 10.0f, 1.0f, 2.0f};
  float value = 0.0f;
  EXPECT_EQ(eval("A", value), 0);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(eval("A", value), 0);
  EXPECT_EQ(value, 20.0f);
  EXPECT_EQ(a.value, 20.0f);  // case 3 is beyond the end: not loaded
  EXPECT_EQ(eval("A", value), 1);
}

TEST_F(SimpleExpressionsTest, QuotedCaseIdentifiers) {
  writable_work_area().casids[4] = "AB";
  float value = 0.0f;
  EXPECT_EQ(eval("'AB'", value), 0);
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(eval("'ZZ'", value), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<54> 'ZZ  not found or defined.");
}

TEST_F(SimpleExpressionsTest, TheUserCorrectsAWrongItem) {
  file_units[UE_COMMAND_INPUT] = session_switches.command_input_unit;
  io->input = {"?", "4*2"};
  float value = 0.0f;
  EXPECT_EQ(eval("7/0", value), 0);
  EXPECT_EQ(value, 8.0f);
  io->input = {"//"};
  EXPECT_EQ(eval("7/0", value), 1);
}

TEST_F(SimpleExpressionsTest, LettersAndOperators) {
  int n = 0;
  EXPECT_EQ(letter_index('Z', n), 0);
  EXPECT_EQ(n, 26);
  EXPECT_EQ(letter_index('a', n), 1);
  EXPECT_EQ(index_letter(3), 'C');
  EXPECT_EQ(operator_index('%'), 5);
  EXPECT_EQ(operator_index('.'), 0);
  int v = 0;
  EXPECT_EQ(find_var_by_quoted_label(v, "'INCOME'", 1), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(find_var_by_quoted_label(v, "INCOME", 1), 0);
  EXPECT_EQ(v, 2);
}

TEST_F(SimpleExpressionsTest, SetLetterVariableStoresAPlainValue) {
  reset_command_options();
  letter_variables.letters[3].kind = 1002.0f;
  ASSERT_EQ(set_letter_variable(1, 3, 2.5f), 0);
  const LetterVariable& c = letter_variables.letters[3];
  EXPECT_EQ(c.defined, 1);
  EXPECT_EQ(c.value, 2.5f);
  EXPECT_EQ(c.kind, 0.0f);
  EXPECT_EQ(c.step, 0.0f);
  EXPECT_EQ(c.end, 1.0e10f);
  float value = 0.0f;
  EXPECT_EQ(letter_variable_value(value, "C", 1), 0);
  EXPECT_EQ(value, 2.5f);
  EXPECT_EQ(set_letter_variable(1, 27, 1.0f), 1);
  EXPECT_EQ(set_letter_variable(1, 0, 1.0f), 1);
}

TEST_F(SimpleExpressionsTest, SetLetterVariableWithASequenceOverAVariable) {
  reset_command_options();
  option_table.keywords[1] = "VAR";
  // D runs over variable 2 (10, 20, ... 50) from its first case.
  EXPECT_EQ(set_letter_variable(0, 4, 2.0f), 0);
  EXPECT_EQ(letter_variables.letters[4].defined, 1);
  EXPECT_EQ(letter_variables.letters[4].value, 10.0f);
  EXPECT_EQ(letter_variables.letters[4].end, 5.0f);
  // A variable that does not exist leaves the letter undefined.
  EXPECT_EQ(set_letter_variable(0, 4, 9.0f), 1);
  EXPECT_EQ(letter_variables.letters[4].defined, 0);
  // With skip_options 1 the keyword is not looked at: a plain value.
  EXPECT_EQ(set_letter_variable(1, 4, 2.0f), 0);
  EXPECT_EQ(letter_variables.letters[4].defined, 1);
  EXPECT_EQ(letter_variables.letters[4].value, 2.0f);
  reset_command_options();
}

}  // namespace
}  // namespace kav
