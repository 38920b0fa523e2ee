// The expression compiler, the bracket references and the evaluator: text -> code items -> value,
// and text -> message. Expected values worked out by hand.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "expressions/engine_fixture.h"
#include "expressions/expression_compiler.h"
#include "expressions/expression_machine.h"
#include "expressions/selection_merge.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/option_table.h"

namespace kav {
namespace {

struct CodeCase {
  const char* text;
  const char* code;
  float value;
};

class CompileTest : public EngineTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CompileTest, CodeAndValue) {
  // A+1 and a*a both read this entry, and render() shows it as 5 rather than v: the letter is
  // already a constant in the code, so its value has to be set before evaluate() is called.
  letter_variables.letters[1] = LetterVariable{1, 0.0f, 5.0f, 0.0f, 0.0f};  // A = 5
  Evaluation ev = evaluate(GetParam().text);
  // When preparing or compiling fails, evaluate() returns status 1 with empty code and result.
  // Stopping here shows the engine's own message instead of follow-on mismatches.
  ASSERT_EQ(ev.status, 0) << last_message();
  EXPECT_EQ(ev.code, GetParam().code);
  ASSERT_EQ(ev.result.size(), 1u);
  // Compared to within a few float steps, since 0.2 - 0.1 and 0.4 * 2 are not exact in float. The
  // row (-2)^2.0005 expects 4: with a negative base, an exponent just above a whole number counts
  // as that number.
  EXPECT_FLOAT_EQ(ev.result[0], GetParam().value);
}

// Unary minus is 0 and a negation between "*" and "^": 2*-3 is -6, -2^2 still -4, and "^" binds
// from the left, so 2^3^2 is (2^3)^2.
INSTANTIATE_TEST_SUITE_P(
    Texts, CompileTest,
    ::testing::Values(CodeCase{"1+2*3", "1 2 3 * +", 7.0f}, CodeCase{"(1+2)*3", "1 2 + 3 *", 9.0f},
                      CodeCase{"2*-3", "2 0 3 - *", -6.0f}, CodeCase{"6/-2", "6 0 2 - /", -3.0f},
                      CodeCase{"2^-1", "2 0 1 - ^", 0.5f}, CodeCase{"-2^2", "0 2 2 ^ -", -4.0f},
                      CodeCase{"-2*3", "0 2 - 3 *", -6.0f}, CodeCase{"2^3^2", "2 3 ^ 2 ^", 64.0f},
                      CodeCase{"1--1", "1 0 1 - -", 2.0f}, CodeCase{"---3", "0 0 0 3 - - -", -3.0f},
                      CodeCase{"1 0 0", "100", 100.0f}, CodeCase{"A+1", "5 1 +", 6.0f},
                      CodeCase{"a*a", "5 5 *", 25.0f}, CodeCase{"10%40", "10 40 %", 25.0f},
                      CodeCase{"50%200", "50 200 %", 25.0f}, CodeCase{"(-8)^3", "0 8 - 3 ^", -512.0f},
                      CodeCase{"(-2)^(-2)", "0 2 - 0 2 - ^", 0.25f},
                      CodeCase{"(-2)^2.0005", "0 2 - 2.0005 ^", 4.0f}, CodeCase{"-3&4", "0 3 - 4 &", 0.0f},
                      CodeCase{"0|2", "0 2 |", 1.0f}, CodeCase{"1<2&3>2", "1 2 < 3 2 > &", 1.0f},
                      CodeCase{"2=2", "2 2 =", 1.0f}, CodeCase{"1.5E2", "150", 150.0f},
                      CodeCase{"1.5E-3", "0.0015", 0.0015f}, CodeCase{"2.5E+2", "250", 250.0f},
                      CodeCase{"2E-1-1E-1", "0.2 0.1 -", 0.1f}, CodeCase{"4D-1*2", "0.4 2 *", 0.8f},
                      CodeCase{"1e-2+1", "0.01 1 +", 1.01f}, CodeCase{"2-1E+1", "2 10 -", -8.0f},
                      CodeCase{"$NVAR+$MCAS", "100 3000 +", 3100.0f},
                      CodeCase{"(1+5)/2", "1 5 + 2 /", 3.0f}));

// lookup_function_name gives 0 for an unknown name such as FOO. Letter case is ignored and letters
// after the third do not count, so MEAN and mea both give 29; the two-letter names LN and CC are
// found as well.
TEST_F(EngineTest, FunctionNamesCountByTheirFirstThreeLetters) {
  EXPECT_EQ(lookup_function_name("MEAN"), 29);
  EXPECT_EQ(lookup_function_name("mea"), 29);
  EXPECT_EQ(lookup_function_name("LN"), 31);
  EXPECT_EQ(lookup_function_name("CC"), 108);
  EXPECT_EQ(lookup_function_name("HTML"), 131);
  EXPECT_EQ(lookup_function_name("FOO"), 0);
  fill(1, {1, 2, 3});
  ExpressionText a("MEAN(#1)");
  ExpressionText b("MEA(#1)");
  int flag = 0;
  int la = 0;
  int lb = 0;
  int boundary = 0;
  ASSERT_EQ(prepare_expression_text(a, flag, la), 0);
  ASSERT_EQ(compile_expression(la, boundary, a), 0);
  // Both compilations write to the shared expression_code, so the first rendering is copied to a
  // string before the second text overwrites the items.
  std::string first = render(la);
  ASSERT_EQ(prepare_expression_text(b, flag, lb), 0);
  ASSERT_EQ(compile_expression(lb, boundary, b), 0);
  EXPECT_EQ(first, "v MEA");
  EXPECT_EQ(render(lb), first);
}

struct MessageCase {
  const char* text;
  const char* message;
};

class MessageTest : public EngineTest, public ::testing::WithParamInterface<MessageCase> {};

// message_of() drops the status and returns the last message alone, so an earlier message of the
// same text is not checked here. Variables 1 and 2 have five and six values to make #1+#SIX a
// length mismatch.
TEST_P(MessageTest, StopsWithTheMessage) {
  fill(1, {1, 2, 3, 4, 5});
  fill(2, {1, 2, 3, 4, 5, 6}, "SIX");
  EXPECT_EQ(message_of(GetParam().text), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTest,
    ::testing::Values(
        MessageCase{"(1+2", "<14> Parentheses mismatch."}, MessageCase{"1+2)", "<14> Parentheses mismatch."},
        MessageCase{"FOO(1)", "<14> Bad syntax in FOO missing ) or unknown function"},
        MessageCase{"MEANVALUE(#1)", "<75> Invalid symbol(s) MEANVAL"},
        MessageCase{"1,2", "<83> Incorrect use of operator/function after"},
        MessageCase{"1)", "<83> Incorrect use of operator/function after )"},
        MessageCase{"+", "<83> Incorrect use of operator/function after +"},
        MessageCase{"5/0", "<83> Zero divide"}, MessageCase{"5%-0", "<83> Zero divide"},
        MessageCase{"(-8)^(1/3)", "<83> neg. arg. for non-integer exponent"},
        MessageCase{"(-2)^2.9995", "<83> neg. arg. for non-integer exponent"},
        MessageCase{"\"abc", "<71> String not closed."},
        MessageCase{"123456789012345678901", "<53> Number too big"},
        MessageCase{"1.2.3", "<4> Badly formed number:1.2.3"},
        MessageCase{"1E", "<4> Badly formed number:1E"}, MessageCase{"1E-", "<4> Badly formed number:1E-"},
        MessageCase{"1E-+2", "<4> Badly formed number:1E-"}, MessageCase{"#9", "<11> Incorrect var#9"},
        MessageCase{"# 3", "<11> Incorrect var#"}, MessageCase{"#NOSUCH+1", "<23> 'NOSUCH  ' not found."},
        MessageCase{"$ABCDEFGHIJKLMNOPQRSTU", "<4> Bad $ reference."},
        MessageCase{"B+1", "<23> B not defined."},
        MessageCase{"G$", "<125> $G is an invalid string variable."},
        MessageCase{"#1+#SIX", "<83> +  : Vector arguments length mismatch."},
        MessageCase{"\"a\"+1", "<83> +  : String argument not expected."},
        MessageCase{"----------------------------------------1", "<83> Expression too complex."},
        MessageCase{"D[1,1", "<29> Closing ] missing."}, MessageCase{"X[1,1]", "<29> Unknown matrix X"},
        MessageCase{"SIN(\"a\")", "<83> String argument not expected."}));

// A scalar is repeated to the length of the vector beside it, on either side of the operator.
// Comparisons go case by case: #2>#3 sets 1 against 1 and 5 against 2, giving 0 and 1.
TEST_F(EngineTest, ScalarWidensAgainstAVectorAndComparisonsGiveOneOrZero) {
  fill(1, {1, 2, 3});
  fill(2, {1, 5});
  fill(3, {1, 2});
  EXPECT_EQ(evaluate("2*#1").result, (std::vector<float>{2, 4, 6}));
  EXPECT_EQ(evaluate("#1-10").result, (std::vector<float>{-9, -8, -7}));
  EXPECT_EQ(evaluate("#2>#3").result, (std::vector<float>{0, 1}));
  EXPECT_EQ(evaluate("#2=#3").result, (std::vector<float>{1, 0}));
  EXPECT_EQ(evaluate("#1").code, "v");
}

// Here 5/1 stays 5, while 6/0 and 7/-0 become -1 and the status is still 0; the scalar 5/0 of
// MessageTest stops instead. Negative zero has to count as zero, or the last case would be -inf.
TEST_F(EngineTest, ZeroDivisorsOfAVectorBecomeRepvalWithOneWarning) {
  fill(1, {5, 6, 7});
  fill(2, {1, 0, -0.0f});
  Evaluation ev = evaluate("#1/#2");
  ASSERT_EQ(ev.status, 0);
  EXPECT_EQ(ev.result, (std::vector<float>{5, -1, -1}));
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.back(), ">>>    2 values replaced by-1.00 to avoid zero divison");
  // A percentage keeps the replaced values at REPVAL, also under CHECK.
  fill(3, {1, 6, 7});
  // CHECK refuses a percentage below 0, as the next test shows, so the -1 put in for a zero
  // divisor has to bypass that range test. 1%1 is 100; 6%0 and 7%-0 stay -1.
  option_table.keywords[1] = "CHEC";
  ev = evaluate("#3%#2");
  ASSERT_EQ(ev.status, 0);
  EXPECT_EQ(ev.result, (std::vector<float>{100, -1, -1}));
}

// A percentage slightly over the limit is cut back and a larger one refused: 100.5%100 becomes
// 100, while 102 and -1 stop with a message. With the keyword cleared, 102 comes through
// unchanged.
TEST_F(EngineTest, CheckHoldsPercentagesToTheRange) {
  option_table.keywords[1] = "CHEC";
  EXPECT_EQ(evaluate("100.5%100").result, std::vector<float>{100});
  EXPECT_EQ(evaluate("100%100").result, std::vector<float>{100});
  EXPECT_EQ(message_of("102%100"), "<83> %: < 0 or > 100");
  EXPECT_EQ(message_of("-1%100"), "<83> %: < 0 or > 100");
  option_table.keywords[1].clear();
  EXPECT_EQ(evaluate("102%100").result, std::vector<float>{102});
}

// Of the listed cases 2, 4, 6, 8, the operand of five cases has 2 and 4, so 20 and 40 are gathered
// and give 21 and 41. expression_source_length keeps the operand's own 5, not the 2 gathered.
TEST_F(EngineTest, OperandsAreGatheredOnlyAtListedCasesWithinTheirLength) {
  fill(1, {10, 20, 30, 40, 50});
  for (int i = 1; i <= 4; ++i) expression_case_list[static_cast<std::size_t>(i)] = 2 * i;  // 2 4 6 8
  expression_case_count = 4;
  Evaluation ev = evaluate("#1+1");
  ASSERT_EQ(ev.status, 0);
  EXPECT_EQ(ev.result, (std::vector<float>{21, 41}));
  EXPECT_EQ(expression_source_length, 5);
}

// Found by the fuzzer: a scalar widened against an empty vector wrote past the stack.
TEST_F(EngineTest, AScalarAgainstAnEmptyVectorGivesAnEmptyVector) {
  fill(1, {10, 20, 30});
  expression_case_list[1] = 6;  // a case list beyond the operand gathers nothing
  expression_case_count = 1;
  Evaluation ev = evaluate("1+#1");
  ASSERT_EQ(ev.status, 0);
  EXPECT_TRUE(ev.result.empty());
  // evaluate() does not reset the case list, so it still applies to these two texts. The scalar
  // may stand on either side of the empty operand, and a misplaced comma list must still be
  // refused when the vectors are empty.
  EXPECT_TRUE(evaluate("#1*2").result.empty());
  EXPECT_EQ(message_of("#1+#1+(1,2)"), "<83> Incorrect use of operator/function after +");
}

// The items are written straight into the code, bypassing the compiler, so that length and
// boundary can be chosen freely. evaluate_expression takes both from its caller and must answer
// four constants under a boundary of 4 with status 1.
TEST_F(EngineTest, TheFrameRefusesAPushIntoThePreloadedLevels) {
  for (int i = 1; i <= 4; ++i)
    expression_code.items[static_cast<std::size_t>(i)] = CodeItem{1.0f, ITEM_CONSTANT, ""};
  int n = 0;
  EXPECT_EQ(evaluate_expression(4, 4, n), 1);
  EXPECT_EQ(last_message(), "<83> Stack overflow, expression too complex.");
}

// A string's length carries a minus sign, which is why the fixture loops to abs(n). A doubled
// quote stands for one quote character, so the first text is a, quote, b: 97, 34, 98 with length
// -3.
TEST_F(EngineTest, StringsAreCharacterCodesWithANegativeLength) {
  string_variables.values[1] = "xy";
  Evaluation ev = evaluate("\"a\"\"b\"");
  ASSERT_EQ(ev.status, 0);
  EXPECT_EQ(ev.result, (std::vector<float>{97, 34, 98}));
  EXPECT_EQ(expression_gathered_length, -3);
  EXPECT_EQ(evaluate("A$").result, (std::vector<float>{120, 121}));
  EXPECT_EQ(evaluate("\"\"").result, std::vector<float>{32});               // an empty string is one blank
  EXPECT_EQ(evaluate("\"a b\"").result, (std::vector<float>{97, 32, 98}));  // kept inside quotes
}

// MATRIX of order 5 with M(i, j) = 10 i + j and labels R1..R5; variables 1, 2 and 4, variable 2
// shorter than case 5.
class ReferenceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    matrix_area.order = 5;
    for (int i = 1; i <= 5; ++i) {
      matrix_area.row_labels[static_cast<std::size_t>(i)] = "R" + std::to_string(i);
      // Rows lie MATRIX_ORDER apart, not matrix_area.order apart, so M(2,3) is at index
      // MATRIX_ORDER + 2. Using the order as the stride would misplace the rows after the first
      // whenever the two differ.
      for (int j = 1; j <= 5; ++j)
        matrix_area.values[static_cast<std::size_t>((i - 1) * MATRIX_ORDER + j - 1)] =
            static_cast<float>(10 * i + j);
    }
    fill(1, {1, 2, 3, 4, 5, 6, 7, 8}, "ONE");
    fill(2, {9, 8, 7});
    fill(4, {0, 0, 0, 0, 40, 0, 0, 0}, "FOUR");
  }
};

// A cell is resolved while compiling, so its code is the number itself. The values 10 i + j tell
// the indices apart: 23 is row 2, column 3, and a swapped pair would read 32.
TEST_F(ReferenceTest, CellsAreConstantsAndSlicesVectors) {
  Evaluation ev = evaluate("M[2,3]");
  EXPECT_EQ(ev.code, "23");
  EXPECT_EQ(evaluate("M[,3]").result, (std::vector<float>{13, 23, 33, 43, 53}));
  EXPECT_EQ(evaluate("M[2,]").result, (std::vector<float>{21, 22, 23, 24, 25}));
  EXPECT_EQ(evaluate("M['R4',2]").result, std::vector<float>{42});
  EXPECT_EQ(evaluate("M[R4,R2]").result, std::vector<float>{42});
  // A bracket without a letter refers to the work area like D: case 3 of variable 1 is 3 and case
  // 5 of variable 4 is 40, together 43.
  EXPECT_EQ(evaluate("D[1,3]+[4,5]").result, std::vector<float>{43});
  EXPECT_EQ(evaluate("D[#FOUR,5]").result, std::vector<float>{40});
  EXPECT_EQ(evaluate("D[FOUR,5]").result, std::vector<float>{40});
  // A row of the work area takes the variables that reach the case: 1 and 4, not 2.
  EXPECT_EQ(evaluate("D[,5]").result, (std::vector<float>{5, 40}));
  EXPECT_EQ(evaluate("D[2,]").result, (std::vector<float>{9, 8, 7}));
  EXPECT_EQ(evaluate("S[7]").code, "7");
  EXPECT_EQ(evaluate("T[#ONE]").result, std::vector<float>{0});
  EXPECT_EQ(evaluate("Z[]").result, (std::vector<float>{4.5f, 8, 0}));
}

// Variable 2 has three cases against eight in variables 1 and 4, so there is no common length and
// S[] runs to MCAS. Refilled with eight values, it lets the sequence end at 8.
TEST_F(ReferenceTest, TheSequenceRunsOverTheCommonLength) {
  EXPECT_EQ(evaluate("S[]").result.size(), static_cast<std::size_t>(MCAS));  // not rectangular
  testing::WaTest::fill(2, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(evaluate("S[]").result, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The order of the steps matters: GVAR is asked for before gvar() stores one, to get the
// not-stored message, and the kinds that let points be named are set after the plain index
// references.
TEST_F(ReferenceTest, ConfigurationColumnsAndTheGvar) {
  c1_config.points = 3;
  c1_config.dimensions = 2;
  for (int p = 1; p <= 3; ++p) {
    for (int d = 1; d <= 2; ++d)
      c1_config.coordinates[static_cast<std::size_t>((p - 1) * MXFAC + d - 1)] = 10.0f * p + d;
  }
  EXPECT_EQ(evaluate("C2+0").result, (std::vector<float>{12, 22, 32}));
  EXPECT_EQ(evaluate("C[2,]").result, (std::vector<float>{21, 22}));
  EXPECT_EQ(message_of("C12+1"), "<75> Invalid symbol(s) C12+1");  // not a reference
  EXPECT_EQ(message_of("C3"), "<29> C[,]/Cn (C1) reference error in:C3");
  EXPECT_EQ(io->messages.front(), "<29> Y-index not in 1..2");
  EXPECT_EQ(message_of("GVAR"), "<43> Not stored or defined:G[]/GVAR");
  gvar({1, 2, 2});
  EXPECT_EQ(evaluate("GVAR*2").result, (std::vector<float>{2, 4, 4}));
  EXPECT_EQ(evaluate("G[2]").code, "2");
  // Names of points: C1 of variables by the MATRIX labels, C2 of cases by the casids.
  c1_config.kind = 200;
  EXPECT_EQ(evaluate("C['R3',1]").code, "31");
  EXPECT_EQ(message_of("C[R4,1]"), "<29> C[,]/Cn (C1) reference error in:C[R4,1]");  // C1 has 3 points
  c2_config.points = 2;
  c2_config.dimensions = 1;
  c2_config.kind = 100;
  c2_config.coordinates[MXFAC] = 7.0f;  // point 2, dimension 1
  casids({"AB01", "AB02"});
  EXPECT_EQ(evaluate("K[AB02,1]").code, "7");
  // These are the two messages of C[R4,1] above. message_of() clears the list but evaluate() does
  // not, so the count shows that the resolved K reference added none.
  EXPECT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(message_of("K[ZZ,1]"), "<29> K[,]/Kn (C2) reference error in:K[ZZ,1]");
  EXPECT_EQ(io->messages.front(), "<29> ZZ not found in C[] or K[]");
}

struct ReferenceError {
  const char* text;
  const char* first;
  const char* second;
};

class ReferenceErrorTest : public ReferenceTest, public ::testing::WithParamInterface<ReferenceError> {};

TEST_P(ReferenceErrorTest, MessageAndTheFollowUpLine) {
  io->messages.clear();
  evaluate(GetParam().text);
  // Asserted before the subtraction below, because size() - 2 on a shorter list would wrap round
  // to a huge unsigned index.
  ASSERT_GE(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[io->messages.size() - 2], GetParam().first);
  EXPECT_EQ(io->messages.back(), GetParam().second);
}

// The upper limits come from SetUp: 5 is the matrix order and 8 the length of variable 1. Indices
// start at 1, so 0 is refused too, and 1E30, which does not fit an int, must get the same range
// message. D[3,1] relies on SetUp leaving variable 3 unfilled.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReferenceErrorTest,
    ::testing::Values(
        ReferenceError{"M[6,1]", "<29> X-index not in 1..5", "<29> M[] (MATRIX) reference error in:M[6,1]"},
        ReferenceError{"D[1,9]", "<29> Y-index not in 1..8", "<29> D[,] (WA) reference error in:D[1,9]"},
        ReferenceError{"D[1,0]", "<29> Y-index not in 1..8", "<29> D[,] (WA) reference error in:D[1,0]"},
        ReferenceError{"M[0,1]", "<29> X-index not in 1..5", "<29> M[] (MATRIX) reference error in:M[0,1]"},
        ReferenceError{"M[1,1E30]", "<29> Y-index not in 1..5",
                       "<29> M[] (MATRIX) reference error in:M[1,1E30]"},
        ReferenceError{"D[1]", "<20> Two arguments required.", "<29> D[,] (WA) reference error in:D[1]"},
        ReferenceError{"T[1,2]", "<29> Too many arguments.", "<29> T[] (Tie) reference error in:T[1,2]"},
        ReferenceError{"M[#ONE,1]", "<29> #name not allowed with M",
                       "<29> M[] (MATRIX) reference error in:M[#ONE,1]"},
        // The follow-up line shows a "#name" as typed, also after other "#name" references.
        ReferenceError{"D[1,#ONE]", "<29> #name not allowed in 2nd [] field",
                       "<29> D[,] (WA) reference error in:D[1,#ONE]"},
        ReferenceError{"#1+D[1,#ONE]", "<29> #name not allowed in 2nd [] field",
                       "<29> D[,] (WA) reference error in:D[1,#ONE]"},
        ReferenceError{"[,]", "<29> [,] not allowed.", "<29> D[,] (WA) reference error in:[,]"},
        ReferenceError{"M[R9,1]", "<29> R9 not found in MATRIX[",
                       "<29> M[] (MATRIX) reference error in:M[R9,1]"},
        ReferenceError{"D[3,1]", "<23> variable 3 does not exist.",
                       "<29> D[,] (WA) reference error in:D[3,1]"}));

// complement_list works in place from element 1 and leaves element 0 out of use. Of 4, 2, 9, 2
// within 1..6 the duplicate counts once, so 1, 3, 5, 6 replace the list. The vector needs room for
// a result longer than its input: an empty list within 1..3 returns three numbers.
TEST(ComplementList, TheNumbersNotListedAscending) {
  std::vector<std::int32_t> list{0, 4, 2, 9, 2};
  std::int32_t count = 4;
  complement_list(list.data(), count, 6);
  EXPECT_EQ(count, 4);  // 2 and 4 were listed; 9 lies beyond 6
  EXPECT_EQ(std::vector<std::int32_t>(list.begin() + 1, list.begin() + 5),
            (std::vector<std::int32_t>{1, 3, 5, 6}));
  std::vector<std::int32_t> none(4, 0);
  count = 0;
  complement_list(none.data(), count, 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(none[3], 3);
}

}  // namespace
}  // namespace kav
