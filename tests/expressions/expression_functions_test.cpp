// The built-in expression functions: values (checked with R 4.x or by hand, as noted per row),
// messages, the string path, the whole-variable functions in a THEN part and the random draws.
// Data: variable 1 = 1..9, 30 and variable 2 = 1, 2, 1, 3, 1, 2, 1, 3, 1, 2.
#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "expressions/engine_fixture.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

class FunctionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 30});
    fill(2, {1, 2, 1, 3, 1, 2, 1, 3, 1, 2});
  }
  // The overflows and invalid operations tested here are not left for the next test's command.
  void TearDown() override {
    std::feclearexcept(FE_ALL_EXCEPT);
    EngineTest::TearDown();
  }
  // The three seeds sit in elements 1 to 3. Drawing moves them on, so a test that compares two
  // streams has to set them again before the second.
  static void seeds(int a, int b, int c) {
    output_line.random_seeds[1] = a;
    output_line.random_seeds[2] = b;
    output_line.random_seeds[3] = c;
  }
};

// The float result is compared in double. A tolerance of 0 asks for exact equality, so it suits
// expected values that a float holds exactly, such as 5.5 or -4.5.
struct ScalarCase {
  const char* text;
  double expected;
  double tolerance;
};

class ScalarTest : public FunctionTest, public ::testing::WithParamInterface<ScalarCase> {};

TEST_P(ScalarTest, GivesTheValue) {
  Evaluation ev = evaluate(GetParam().text);
  ASSERT_EQ(ev.status, 0) << last_message();
  // After a wrong result the vector may be empty, and result[0] below would then read past its
  // end.
  ASSERT_EQ(ev.result.size(), 1u);
  EXPECT_NEAR(ev.result[0], GetParam().expected, GetParam().tolerance) << GetParam().text;
}

// CC joins two arguments, so longer vectors are nested. The nested SDV row is 2, 4, 4, 4, 5, 5, 7,
// 9: mean 5, squared deviations 32, divided by n = 8 gives 4 and the root 2. STUD cuts 5.9 degrees
// of freedom to 5, and CHI takes 0-10 as 10. FOLD with a third argument of 0 sets 25 against 100 -
// 25. A 10 % trim of 20 values drops one at each end and leaves 18. ROUN(0.49999997) must be 0,
// although adding 0.5 in float arithmetic would round up to 1.
INSTANTIATE_TEST_SUITE_P(
    Values, ScalarTest,
    ::testing::Values(
        // R fivenum(x): 1 3 5.5 8 30; boxplot.stats(x, coef = 1): whiskers 1 and 9.
        ScalarCase{"MED(#1)", 5.5, 0}, ScalarCase{"LHI(#1)", 3, 0}, ScalarCase{"UHI(#1)", 8, 0},
        ScalarCase{"MID(#1)", 5, 0}, ScalarCase{"LAD(#1)", 1, 0}, ScalarCase{"HAD(#1)", 9, 0},
        ScalarCase{"MIN(#1)", 1, 0}, ScalarCase{"MAX(#1)", 30, 0},
        // Fences by hand: H = 5, inner 1.0 H, outer 1.5 H.
        ScalarCase{"LIF(#1)", -2, 0}, ScalarCase{"HIF(#1)", 13, 0}, ScalarCase{"LOF(#1)", -4.5, 0},
        ScalarCase{"HOF(#1)", 15.5, 0},
        // R sd(x) * sqrt(0.9) = 7.8898669; mean 7.5; sum 75; sum(x^2) 1185.
        ScalarCase{"SDV(#1)", 7.8898669, 1e-5}, ScalarCase{"MEAN(#1)", 7.5, 0}, ScalarCase{"SUM(#1)", 75, 0},
        ScalarCase{"SSQ(#1)", 1185, 0},
        ScalarCase{"SDV(CC(CC(CC(2,4),CC(4,4)),CC(CC(5,5),CC(7,9))))", 2, 1e-6},
        // PER is quantile type 2 but at 10 %: 0.1 as a REAL is below 0.1, so x(1) alone (R gives 1.5).
        ScalarCase{"PER(#1,10)", 1, 0}, ScalarCase{"PER(#1,25)", 3, 0}, ScalarCase{"PER(#1,50)", 5.5, 0},
        ScalarCase{"PER(#1,100)", 30, 0},
        // n p / 100 = 1.2 has a fraction below 0.25: the mean of x(1) and x(2), where R type 2 gives 2.
        ScalarCase{"PER(#1,12)", 1.5, 0},
        // Scalars: every summary is the value, SDV and MID 0, SSQ its square.
        ScalarCase{"MED(4)", 4, 0}, ScalarCase{"HAD(4)", 4, 0}, ScalarCase{"SDV(4)", 0, 0},
        ScalarCase{"MID(4)", 0, 0}, ScalarCase{"SSQ(4)", 16, 0},
        // Empty vectors: SUM and SSQ 0.
        ScalarCase{"SUM(OTH(#1))", 0, 0}, ScalarCase{"SSQ(OTH(#1))", 0, 0},
        // R cor(x, g) = 0.15416614; by hand 5 and 7.
        ScalarCase{"CORR(#1,#2)", 0.15416614, 1e-6}, ScalarCase{"CORR(#1,0-#1)", -1, 1e-6},
        ScalarCase{"DIST(CC(0,0),CC(3,4))", 5, 1e-6},
        // R pnorm(1.96) = 0.9750021, qnorm(0.975) = 1.959964 (the rational form is within 0.003).
        ScalarCase{"GAUS(1.96)", 0.9750021, 1e-6}, ScalarCase{"GAUS(0)", 0.5, 0},
        ScalarCase{"GAUS(0-1.96)", 0.0249979, 1e-6}, ScalarCase{"GIN(0.975)", 1.959964, 0.003},
        ScalarCase{"GIN(0.5)", 0, 1e-5},
        // Paulson's formula with the kernel's constants evaluated in R (and within 0.01 of pt,
        // pchisq, pf: 0.963306, 0.09695184, 0.8282029, 0.7149435, 0.9276768, 0.7703603).
        ScalarCase{"STUD(2,10)", 0.9644778, 2e-5}, ScalarCase{"STUD(0-1.5,5.9)", 0.09632551, 2e-5},
        ScalarCase{"CHI(5,3)", 0.8300133, 2e-5}, ScalarCase{"CHI(12,0-10)", 0.7154569, 2e-5},
        ScalarCase{"FISH(3,4,10)", 0.927843, 2e-5}, ScalarCase{"FISH(2.5,2,3)", 0.7703035, 2e-5},
        ScalarCase{"STUD(0,5)", 0.5, 0}, ScalarCase{"CHI(0,3)", 0, 0}, ScalarCase{"STUD(0-50,30)", 0, 0},
        ScalarCase{"CHI(0.0001,10)", 0, 0},
        // R x - trunc(x / y) * y; by hand for SIGN, NEAR (fuzz 0.01), POWER, XOR.
        ScalarCase{"MOD(0-7,3)", -1, 0}, ScalarCase{"MOD(7,0-3)", 1, 0}, ScalarCase{"MOD(7.5,2)", 1.5, 0},
        ScalarCase{"SIGN(3,0-2)", -3, 0}, ScalarCase{"SIGN(0-3,0)", 3, 0}, ScalarCase{"NEAR(1.005,1)", 1, 0},
        ScalarCase{"NEAR(1.02,1)", 0, 0}, ScalarCase{"POWER(2,3)", 8, 0}, ScalarCase{"XOR(1,0-1)", 1, 0},
        ScalarCase{"XOR(1,2)", 0, 0}, ScalarCase{"GT(2,1)", 1, 0}, ScalarCase{"EQ(2,2)", 1, 0},
        // R sign(x) * floor(abs(x) + 0.5) (not round); trunc; asin(1), acos(-1), sinh(2).
        ScalarCase{"ROUN(0-2.5)", -3, 0}, ScalarCase{"ROUN(2.5)", 3, 0}, ScalarCase{"ROUN(0-0.5)", -1, 0},
        ScalarCase{"ROUN(0.49999997)", 0, 0}, ScalarCase{"TRUN(0-2.7)", -2, 0},
        ScalarCase{"TRUN(0-0.3)", 0, 0}, ScalarCase{"TRUN(20000000)", 20000000, 0},
        ScalarCase{"SQRT(0-0)", 0, 0}, ScalarCase{"LN(1)", 0, 0}, ScalarCase{"LOG(1000)", 3, 1e-6},
        ScalarCase{"ASIN(1)", 1.5707963, 1e-6}, ScalarCase{"ACOS(0-1)", 3.1415927, 1e-6},
        ScalarCase{"SNH(2)", 3.6268604, 1e-5}, ScalarCase{"ATAN(1)", 0.7853982, 1e-6},
        ScalarCase{"EXP(1)", 2.7182818, 1e-6},
        // R log(25 / 75), log(75 / 25), 0.5 - sqrt(0.75).
        ScalarCase{"FOLD(25,0,0)", -1.0986123, 1e-6}, ScalarCase{"FOLD(75,0,0)", 1.0986123, 1e-6},
        ScalarCase{"FOLD(0.25,0.5,1)", -0.3660254, 1e-6},
        // Counts by hand.
        ScalarCase{"TCN(CC(CC(0-1,0),CC(2,5)))", 2, 0}, ScalarCase{"LNG(5)", 1, 0},
        ScalarCase{"LNG(#1)", 10, 0}, ScalarCase{"LNG(TRM(IDX(1,100,1),10))", 82, 0},
        ScalarCase{"LNG(TRM(IDX(1,20,1),10))", 18, 0}, ScalarCase{"LNG(DRAW(0,5))", 0, 0},
        ScalarCase{"VNUM(\"v00002\")", 2, 0}, ScalarCase{"VNUM(\"nolabel\")", 0, 0},
        ScalarCase{"MED(ALL(#1))", 5.5, 0},
        // Huge values are compared in double, never converted: a step of 1.0E30 from 1.0E30 to 0.
        ScalarCase{"LNG(IDX(1E30,0,1E30))", 2, 0}, ScalarCase{"TRUN(1E30)", 1e30, 1e24}));

struct VectorCase {
  const char* text;
  std::vector<float> expected;
};

class VectorTest : public FunctionTest, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(VectorTest, GivesTheValues) {
  Evaluation ev = evaluate(GetParam().text);
  ASSERT_EQ(ev.status, 0) << last_message();
  // Compared with ==, so length, order and values must match exactly. An empty expected list is a
  // valid result, reached with status 0, as in EXT(OTH(#1)).
  EXPECT_EQ(ev.result, GetParam().expected) << GetParam().text;
}

// MKG sorts its bounds, and a value on a bound belongs to the group above it: with 10 and 5, the
// values 1, 5, 10 fall in groups 1, 2, 3. FRQ and FDG go by whole parts, so 3.7 counts for code 3.
// MEM lists positions in the order of the codes sought: 8 and 7 in 7, 8, 7 give 2, then 1 and 3.
// GRM gives the place of the value in the code list, the last one for a repeated code, and 0
// without a match. IDX takes its direction from the bounds, whatever the sign of the step.
INSTANTIATE_TEST_SUITE_P(
    Values, VectorTest,
    ::testing::Values(
        // Flags of 1..9, 30 by hand from LH 3, UH 8, LIF -2, UIF 13, LOF -4.5, UOF 15.5.
        VectorCase{"EXT(#1)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        VectorCase{"FAR(#1)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        VectorCase{"OUT(#1)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        VectorCase{"ADJ(#1)", {1, 1, 0, 0, 0, 0, 0, 0, 1, 0}},
        VectorCase{"WIA(#1)", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        VectorCase{"WHI(#1)", {0, 0, 1, 1, 1, 1, 1, 1, 0, 0}},
        VectorCase{"BTW(#1,2,5)", {0, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        VectorCase{"BTW(#1,5,2)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        VectorCase{"BOOL(CC(CC(0-1,0),0.5))", {0, 0, 1}}, VectorCase{"NOT(CC(CC(0-1,0),0.5))", {1, 1, 0}},
        VectorCase{"WHI(4)", {1}}, VectorCase{"EXT(4)", {0}}, VectorCase{"EXT(OTH(#1))", {}},
        // R rank(c(3, 1, 2)) and order(c(3, 1, 2)); by hand for the rest.
        VectorCase{"RNK(CC(CC(3,1),2))", {3, 1, 2}}, VectorCase{"UGI(CC(CC(3,1),2))", {2, 3, 1}},
        VectorCase{"DGI(CC(CC(3,1),2))", {1, 3, 2}}, VectorCase{"UGRD(CC(CC(3,1),2))", {1, 2, 3}},
        VectorCase{"DGRD(CC(CC(3,1),2))", {3, 2, 1}}, VectorCase{"RNK(7)", {1}},
        VectorCase{"CUM(IDX(1,3,1))", {1, 3, 6}}, VectorCase{"LAG(IDX(1,4,1),1)", {-1, 1, 2, 3}},
        VectorCase{"LAG(IDX(1,4,1),0-2)", {3, 4, -1, -1}}, VectorCase{"LAG(IDX(1,4,1),0)", {1, 2, 3, 4}},
        VectorCase{"SUB(#1,3,5)", {3, 4, 5}}, VectorCase{"SUB(#1,5,3)", {5, 4, 3}},
        VectorCase{"SUB(#1,4,4)", {4}}, VectorCase{"SLI(CC(CC(0,1),CC(0,1)))", {2, 4}},
        VectorCase{"SLI(#1>5)", {6, 7, 8, 9, 10}},
        VectorCase{"TRM(IDX(1,20,1),25)", {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        VectorCase{"TRM(IDX(10,1,1),0)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, VectorCase{"TRM(7,10)", {7}},
        VectorCase{"CC(1,CC(2,3))", {1, 2, 3}}, VectorCase{"SEL(CC(CC(5,6),7),CC(CC(1,0),1))", {5, 7}},
        VectorCase{"SEL(CC(CC(5,6),7),1)", {5, 6, 7}}, VectorCase{"DRP(CC(CC(5,6),7),2.9)", {5, 7}},
        VectorCase{"IDX(1,5,1)", {1, 2, 3, 4, 5}}, VectorCase{"IDX(5,1,1)", {5, 4, 3, 2, 1}},
        VectorCase{"IDX(5,1,0-1)", {5, 4, 3, 2, 1}}, VectorCase{"IDX(1,2,0.5)", {1, 1.5, 2}},
        VectorCase{"IDX(3,1,0.5)", {3, 2.5, 2, 1.5, 1}}, VectorCase{"IDX(1,1,1)", {1}},
        VectorCase{"IDX(1,3,1)+1", {2, 3, 4}},
        // Groups by hand.
        VectorCase{"MKG(CC(CC(1,5),10),CC(10,5))", {1, 2, 3}},
        VectorCase{"MKG(#1,CC(10,5))", {1, 1, 1, 1, 2, 2, 2, 2, 2, 3}}, VectorCase{"FRQ(#2,CC(2,4))", {3, 0}},
        VectorCase{"FRQ(CC(CC(1,1),CC(2,3.7)),CC(CC(1,3),9))", {2, 1, 0}},
        VectorCase{"FRQ(CC(CC(1,2),CC(2,3)),CC(2,2))", {2, 2}}, VectorCase{"MEM(#2,3)", {4, 8}},
        VectorCase{"MEM(CC(CC(7,8),7),CC(8,7))", {2, 1, 3}}, VectorCase{"MEM(CC(CC(7,8),7),9)", {}},
        VectorCase{"GRM(#2,CC(3,1))", {2, 0, 2, 1, 2, 0, 2, 1, 2, 0}},
        VectorCase{"GRM(CC(CC(7,8),9),CC(7,7))", {2, 0, 0}},
        VectorCase{"FDG(CC(CC(3,1.5),CC(3.9,1)))", {1, 3}}, VectorCase{"FDG(OTH(#1))", {}},
        VectorCase{"FDG(CC(0-0.5,0.5))", {0}},
        // Outside a THEN or ELSE part ALL is the variable and OTH empty.
        VectorCase{"ALL(#2)", {1, 2, 1, 3, 1, 2, 1, 3, 1, 2}}, VectorCase{"OTH(#2)", {}},
        VectorCase{"ALL(#2+1)", {1, 2, 1, 3, 1, 2, 1, 3, 1, 2}},
        // A string loaded after the variable is not what ALL reaches.
        VectorCase{"#2*0+VNUM(\"ab\")+ALL(3)", {1, 2, 1, 3, 1, 2, 1, 3, 1, 2}}));

struct MessageCase {
  const char* text;
  const char* message;
};

class MessageTable : public FunctionTest, public ::testing::WithParamInterface<MessageCase> {};

// Unlike message_of(), this checks the status too, so a text that reports a message and still
// yields a value fails. Clearing first keeps an older message from passing for the expected one.
TEST_P(MessageTable, StopsWithTheMessage) {
  io->messages.clear();
  Evaluation ev = evaluate(GetParam().text);
  EXPECT_EQ(ev.status, 1);
  EXPECT_EQ(last_message(), GetParam().message) << GetParam().text;
}

// The size limit is MCAS, 3000 cases: IDX(1,3001,1) is one too many, two vectors of 2000 join to
// 4000, and 2000 zeros matched against two codes of 0 also make 4000 positions. A step of 0 would
// never reach the end and gets the same message. FOLD refuses 100 because 100 - 100 leaves nothing
// to compare with. The sample size may not exceed the population, for ROLL as for DRAW. Arguments
// of 1E30 do not fit an int and must still end in the ordinary range messages.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTable,
    ::testing::Values(MessageCase{"PER(#1,101)", "<5> PERC 101.00 not in range 1.00 to 100.00"},
                      MessageCase{"PER(#1,CC(1,2))", "<83> PER: Scalar argument(s) expected."},
                      MessageCase{"PER(5,50)", "<83> PER: Vector argument expected."},
                      MessageCase{"MEAN(OTH(#1))", "<83> MEA: No cases selected/left."},
                      MessageCase{"MED(OTH(#1))", "<83> MED: No cases selected/left."},
                      MessageCase{"CORR(#1,IDX(1,11,1))", "<83> COR: Vector arguments length mismatch."},
                      MessageCase{"CORR(#1,3)", "<83> COR: Vector argument expected."},
                      MessageCase{"BTW(#1,2)", "<83> Incorrect use of operator/function after BTW"},
                      MessageCase{"BTW(#1,2,#1)", "<83> BTW: Scalar argument(s) expected."},
                      MessageCase{"GIN(0)", "<83> 0.0 <= ginv or => 1.0"},
                      MessageCase{"GIN(CC(0.5,1))", "<83> 0.0 <= ginv or => 1.0"},
                      MessageCase{"CHI(#1,#2)", "<83> CHI: Scalar argument(s) expected."},
                      MessageCase{"FISH(#1,3)", "<83> Incorrect use of operator/function after FIS"},
                      MessageCase{"SQRT(0-1)", "<83> SQRT of number <0"},
                      MessageCase{"SQRT(0-0.0001)", "<83> SQRT of number <0"},
                      MessageCase{"LN(0)", "<83> LN of number <= 0"},
                      MessageCase{"LOG(0-0)", "<83> Log of number <= 0"},
                      MessageCase{"ASIN(1.0000001)", "<83> ASIN/ACOS arg not in -1 - +1"},
                      MessageCase{"FOLD(CC(25,100),0,0)", "<83> FOLD arg: <=0 or <=C"},
                      MessageCase{"FOLD(CC(25,100),2,100)", "<83> FOLD arg: <=0 or <=C"},
                      MessageCase{"FOLD(50,1001,0)", "<5> pwr 1001.00 not in range 0.00 to 1000.00"},
                      MessageCase{"FOLD(50,CC(1,2),0)", "<83> FOL: Scalar argument(s) expected."},
                      MessageCase{"FOLD(\"ab\",1,0)", "<83> FOL: String argument not expected."},
                      MessageCase{"UGI(5)", "<83> UGI: Vector argument expected."},
                      MessageCase{"LAG(5,1)", "<83> LAG: Vector argument expected."},
                      MessageCase{"LAG(#1,11)", "<5> LAG 2nd arg 11 not in range -10 to 10"},
                      MessageCase{"SUB(#1,0,3)", "<83> SUB: start outside range"},
                      MessageCase{"SUB(#1,11,12)", "<83> SUB: end outside range"},
                      MessageCase{"SUB(#1,1E30,2)", "<83> SUB: start outside range"},
                      MessageCase{"TRM(#1,50)", "<5> trim=%cases 50.00 not in range 0.00 to 49.90"},
                      MessageCase{"SLI(CC(0,0))", "<83> SLI: No cases selected/left."},
                      MessageCase{"IDX(1,5,0)", "<83> IDX generates more than MCAS cases."},
                      MessageCase{"IDX(1,3001,1)", "<83> IDX generates more than MCAS cases."},
                      MessageCase{"IDX(0,1E30,1)", "<83> IDX generates more than MCAS cases."},
                      MessageCase{"IDX(\"a\",2,1)", "<83> IDX: String argument not expected."},
                      MessageCase{"IDX(1,CC(2,3),1)", "<83> IDX: Scalar argument(s) expected."},
                      MessageCase{"CC(IDX(1,2000,1),IDX(1,2000,1))", "<83> CC: result exceeds MCAS."},
                      MessageCase{"SEL(CC(5,6),CC(CC(1,0),1))",
                                  "<83> SEL: Vector arguments length mismatch."},
                      MessageCase{"SEL(CC(5,6),0)", "<83> SEL: No cases selected/left."},
                      MessageCase{"SEL(5,1)", "<83> SEL: Vector argument expected."},
                      MessageCase{"DRP(CC(CC(5,6),7),4)", "<83> DRP cas# out of range"},
                      MessageCase{"DRP(CC(CC(5,6),7),0)", "<83> DRP cas# out of range"},
                      MessageCase{"DRP(#1,1E30)", "<83> DRP cas# out of range"},
                      MessageCase{"DRP(5,1)", "<83> DRP: Vector argument expected."},
                      MessageCase{"MKG(5,1)", "<83> MKG: Vector argument expected."},
                      MessageCase{"MEM(IDX(1,2000,1)*0,CC(0,0))", "<83> MEM: result exceeds MCAS."},
                      MessageCase{"DRAW(6,5)", "<83> DRAW/ROLL sample size too large"},
                      MessageCase{"ROLL(10,6)", "<83> DRAW/ROLL sample size too large"},
                      MessageCase{"DRAW(1E30,1E30)", "<83> DRAW/ROLL sample size too large"},
                      MessageCase{"DRAW(CC(1,2),5)", "<83> DRA: Scalar argument(s) expected."},
                      MessageCase{"MOD(4,0)", "<83> MOD of 0"}, MessageCase{"GRP(1)", "<57> No GVAR stored."},
                      MessageCase{"QRY(5)", "<83> QRY: String argument expected."},
                      MessageCase{"VNUM(3)", "<83> VNU: String argument expected."},
                      MessageCase{"SIN(\"a\")", "<83> String argument not expected."},
                      MessageCase{"QRL(1,CC(2,3),\"n\")", "<83> QRL() requires scalar arguments."}));

TEST_F(FunctionTest, FenceFlagsFollowTheFenceFactors) {
  // By hand: 1..9 and 18.5 with the factors 2 and 1: LH 3, UH 8, H 5, UIF 18, UOF 13, so OUT's
  // upper interval becomes (18, 19] and 18.5 is OUT, FAR and EXT.
  fill(3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 18.5f});
  session_settings.inner_fence_factor = 2.0f;
  session_settings.outer_fence_factor = 1.0f;
  // Under the usual factors a value beyond both fences is FAR and EXT but not OUT, as 30 shows in
  // VectorTest. With the factors reversed, the same case carries all three flags.
  EXPECT_EQ(evaluate("OUT(#3)").result, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(evaluate("FAR(#3)").result, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(evaluate("EXT(#3)").result, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  // A negative inner factor puts LIF above and UIF below every value: LAD gives x(n), HAD x(1).
  session_settings.inner_fence_factor = -5.0f;
  // Hinges 3 and 8 with the factor -5 give LIF = 3 + 25 = 28 and UIF = 8 - 25 = -17. Both
  // functions must still return a value of the variable: 30 is the one not below 28, and with none
  // as low as -17, HAD ends at x(1) = 1.
  EXPECT_EQ(evaluate("LAD(#1)").result, (std::vector<float>{30}));
  EXPECT_EQ(evaluate("HAD(#1)").result, (std::vector<float>{1}));
}

TEST_F(FunctionTest, PowerMetricAndFuzzOption) {
  // With this setting the points (0,0) and (3,4) are 3 + 4 = 7 apart, where the same text gives 5
  // in ScalarTest.
  session_settings.distance_power = 101;
  EXPECT_EQ(evaluate("DIST(CC(0,0),CC(3,4))").result, (std::vector<float>{7}));
  const auto fuzz = static_cast<std::size_t>(letter_slot('F'));
  // The option needs both fields: value_given marks it as set, and value then replaces the usual
  // fuzz of 0.01. With 0.1, the values 1.05 and 1 are near.
  option_table.value_given[fuzz] = 1;
  option_table.value[fuzz] = 0.1f;
  EXPECT_EQ(evaluate("NEAR(1.05,1)").result, (std::vector<float>{1}));
  option_table.value[fuzz] = 0.0f;
  // A given fuzz of 0 is used as it stands, not taken as unset. The comparison is strict, so even
  // equal values are not near: a difference of 0 is not below 0.
  EXPECT_EQ(evaluate("NEAR(1,1)").result, (std::vector<float>{0}));
}

// These commands run through go(), so the case list comes from the IF condition and not from the
// fixture. MED(OTH(#1)) and SUM(ALL(#1)) are single numbers, spread over the cases that hold.
TEST_F(FunctionTest, ThenPartReachesTheOtherCases) {
  ASSERT_EQ(go("SET EXPRESSION NOQUERY"), 0);
  // Cases 6-10 hold; the other cases 1..5 have median 3. Cases 1-5 of the new variable get REPVAL.
  ASSERT_EQ(go("IF #1>5 THEN #3=MED(OTH(#1))"), 0) << last_message();
  EXPECT_EQ(values(3), (std::vector<float>{-1, -1, -1, -1, -1, 3, 3, 3, 3, 3}));
  ASSERT_EQ(go("IF #1>5 THEN #4=SUM(ALL(#1))"), 0) << last_message();
  // The sum covers all ten cases although the condition holds for five; those five alone would
  // give 6 + 7 + 8 + 9 + 30 = 60.
  EXPECT_EQ(values(4), (std::vector<float>{-1, -1, -1, -1, -1, 75, 75, 75, 75, 75}));
  // SLI clears the source length: the stored variable has the 5 positions only.
  ASSERT_EQ(go("LET #5=SLI(#1>5)"), 0) << last_message();
  // These are positions in variable 1, not its values: case 10 holds 30 but is listed as 10.
  EXPECT_EQ(values(5), (std::vector<float>{6, 7, 8, 9, 10}));
}

TEST_F(FunctionTest, GroupFlagReadsTheGvarOverTheOperandsCases) {
  gvar({1, 2, 1, 3, 1, 2, 1, 3, 1, 2});
  EXPECT_EQ(evaluate("GRP(1)").result, (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
  // The group number is cut to a whole number, so 1.9 asks for group 1. A number that no group
  // has, even one too large for an int, gives zeros and no message.
  EXPECT_EQ(evaluate("GRP(1.9)").result, (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(evaluate("GRP(1E30)").result, (std::vector<float>(10, 0.0f)));
  // A GVAR of 4 cases against an operand of 10: refused, not read past the GVAR.
  gvar({1, 2, 1, 3});
  io->messages.clear();
  EXPECT_EQ(evaluate("#1+GRP(1)").status, 1);
  EXPECT_EQ(last_message(), "<98> GVAR and variable length mismatch.");
  // The refused expression worked with the ten cases of variable 1. Setting the shared lengths
  // back to 0 lets GRP(1) stand on the four cases of the GVAR.
  no_case_list();
  EXPECT_EQ(evaluate("GRP(1)").result, (std::vector<float>{1, 0, 1, 0}));
}

TEST_F(FunctionTest, RandomStreamOfFixedSeeds) {
  // R: RNGkind("Wichmann-Hill"); .Random.seed[2:4] <- c(123, 456, 789); runif(3).
  seeds(123, 456, 789);
  // The argument gives the number of draws; its zeros do not enter the result. The seeds step to
  // 171 * 123 mod 30269 = 21033, 172 * 456 mod 30307 = 17818 and 170 * 789 mod 30323 = 12838.
  // Divided by their moduli they are 0.694869, 0.587917 and 0.423375, which add to 1.706161, and
  // the part after the point is the first number.
  Evaluation ev = evaluate("RAND(CC(CC(0,0),0))");
  ASSERT_EQ(ev.result.size(), 3u);
  EXPECT_NEAR(ev.result[0], 0.7061613, 1e-6);
  EXPECT_NEAR(ev.result[1], 0.9181272, 1e-6);
  EXPECT_NEAR(ev.result[2], 0.1477225, 1e-6);
  // The same seeds through ROLL(3, 10): floor(u * 10) + 1 of that stream is 8, 10, 2.
  seeds(123, 456, 789);
  EXPECT_EQ(evaluate("ROLL(3,10)").result, (std::vector<float>{8, 10, 2}));
}

TEST_F(FunctionTest, DrawGivesDistinctPositions) {
  seeds(11, 22, 33);
  // A draw as large as the population must return each position once, so a single repeat would
  // leave the set short of five members.
  Evaluation ev = evaluate("DRAW(5,5)");
  EXPECT_EQ(std::set<float>(ev.result.begin(), ev.result.end()), (std::set<float>{1, 2, 3, 4, 5}));
  // A vector as population is sampled by its values, so 30 appears and not its position 10.
  ev = evaluate("DRAW(10,#1)");
  EXPECT_EQ(std::set<float>(ev.result.begin(), ev.result.end()),
            (std::set<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 30}));
  ev = evaluate("DRAW(3000,IDX(1,3000,1))");
  EXPECT_EQ(std::set<float>(ev.result.begin(), ev.result.end()).size(), 3000u);
  // A scalar population may be far larger than MCAS. Above 2^24 a float skips whole numbers, so
  // two positions near 1E9 could be stored as one value; the fixed seeds keep the outcome the same
  // from run to run.
  ev = evaluate("DRAW(50,1E9)");
  EXPECT_EQ(std::set<float>(ev.result.begin(), ev.result.end()).size(), 50u);
  EXPECT_EQ(evaluate("DRAW(1,1)").result, (std::vector<float>{1}));
  EXPECT_EQ(evaluate("ROLL(1,1)").result, (std::vector<float>{1}));
  // A one-value vector counts as a scalar population: case numbers 1..7.
  ev = evaluate("DRAW(2,CC(7,8))");
  for (float v : ev.result) EXPECT_TRUE(v == 7 || v == 8);
}

TEST_F(FunctionTest, RollHitsEveryPositionEqually) {
  // 30,000 draws of ROLL(1, 3) (as ROLL(3, 3), whose size may not pass 3): chi-square with 2 degrees of
  // freedom below 13.8 (p = 0.001). Drawing by the rounded product would give about 15,000, 10,000, 5,000
  // (chi-square near 5,000).
  seeds(4711, 815, 2024);
  // Elements 1 to 3 count the positions and element 0 stays unused, so a value serves as the index
  // directly. The range check in the loop has to come before that use, since a 4 would write past
  // the array.
  std::array<int, 4> counts{};
  for (int round = 0; round < 10000; ++round) {
    // The stream runs on from round to round; seeding inside the loop would repeat the same three
    // values 10,000 times.
    Evaluation ev = evaluate("ROLL(3,3)");
    ASSERT_EQ(ev.result.size(), 3u);
    for (float v : ev.result) {
      ASSERT_TRUE(v >= 1 && v <= 3);
      ++counts[static_cast<std::size_t>(v)];
    }
  }
  double chi = 0.0;
  // Equal chances put 10,000 of the draws on each position. Counts of 10,100, 10,000 and 9,900
  // would give 1 + 0 + 1 = 2, well under the limit.
  for (int k = 1; k <= 3; ++k) chi += (counts[k] - 10000.0) * (counts[k] - 10000.0) / 10000.0;
  EXPECT_LT(chi, 13.8);
}

TEST_F(FunctionTest, NonFiniteValuesGiveDefinedResults) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  fill(3, {1, nan, inf, -inf, 2});
  // NaN compares false with everything, itself included, so a sort or search that relies on an
  // ordering can go astray on it. For these texts it is enough that the evaluation ends with
  // status 0; some of the values are checked below.
  for (const char* text : {"MED(#3)", "SDV(#3)", "EXT(#3)", "RNK(#3)", "UGRD(#3)", "FDG(#3)", "FRQ(#3,#3)",
                           "MEM(#3,#3)", "GRM(#3,#3)", "MKG(#3,#3)", "TRM(#3,10)", "CORR(#3,#3)", "ROUN(#3)",
                           "CUM(#3)", "GAUS(#3)", "STUD(#3,3)", "FISH(#3,2,2)", "DRAW(5,#3)"}) {
    Evaluation ev = evaluate(text);
    EXPECT_EQ(ev.status, 0) << text << ": " << last_message();
  }
  EXPECT_EQ(evaluate("FDG(#3)").result, (std::vector<float>{-inf, 1, 2, inf}));
  EXPECT_EQ(evaluate("FRQ(#3,CC(1,2))").result, (std::vector<float>{1, 1}));
  // A NaN code matches nothing, neither as a value sought nor as a value searched.
  EXPECT_EQ(evaluate("FRQ(#3,#3)").result, (std::vector<float>{1, 0, 1, 1, 1}));
  // One count comes back per code, so the result is as long as the second argument, with 0 for the
  // NaN and for the infinities that the data lack.
  EXPECT_EQ(evaluate("FRQ(CC(1,2),#3)").result, (std::vector<float>{1, 0, 0, 0, 1}));
  EXPECT_EQ(evaluate("MEM(#3,#3)").result, (std::vector<float>{1, 3, 4, 5}));
  EXPECT_EQ(evaluate("MEM(CC(1,2),#3)").result, (std::vector<float>{1, 2}));
  // GRM keeps one result per case, so the NaN case stays as a 0, whereas MEM lists matches and
  // leaves position 2 out.
  EXPECT_EQ(evaluate("GRM(#3,#3)").result, (std::vector<float>{1, 0, 3, 4, 5}));
  // Both must stop: -inf is not above 0 for LN, and the first value, 1, already lies outside the
  // open range of GIN.
  EXPECT_EQ(evaluate("LN(#3)").status, 1);
  EXPECT_EQ(evaluate("GIN(#3)").status, 1);
  EXPECT_EQ(evaluate("EXP(1000)").result, (std::vector<float>{inf}));
  // sinh(-100) is about -1.3E43, which a double holds and a float does not, so the result is -inf.
  // Like EXP(1000), the overflow is a value and does not stop the evaluation.
  EXPECT_EQ(evaluate("SNH(0-100)").result, (std::vector<float>{-inf}));
}

// Answers are queued before evaluate() runs: text lines go to io->input, yes or no for QRA to
// io->answers. A typed answer is itself evaluated as an expression, so 2*3 arrives as 6.
TEST_F(FunctionTest, QueriesReadTheAnswer) {
  io->input.push_back("2*3");
  Evaluation ev = evaluate("QRY(\"\")");
  ASSERT_EQ(ev.status, 0) << last_message();
  EXPECT_EQ(ev.result, (std::vector<float>{6}));
  // QRL's result replaces the first bound: the +1 adds to the answer.
  io->input.push_back("4");
  ev = evaluate("QRL(1,10,\"n\")+1");
  ASSERT_EQ(ev.status, 0) << last_message();
  EXPECT_EQ(ev.result, (std::vector<float>{5}));
  // Unattended, an answer outside the bounds stops with the range message.
  io->input.push_back("12");
  io->messages.clear();
  EXPECT_EQ(evaluate("QRL(1,10,\"n\")").status, 1);
  EXPECT_EQ(last_message(), "<5> Answer 12.00 not in range 1.00 to 10.00");
  io->answers.push_back(platform::Answer::yes);
  EXPECT_EQ(evaluate("QRA(\"go\")").result, (std::vector<float>{1}));
  io->answers.push_back(platform::Answer::no);
  EXPECT_EQ(evaluate("QRA(\"go\")").result, (std::vector<float>{0}));
  // Blanks and commas both separate values, and the empty line queued after them ends the reading.
  io->input.push_back("4 5,6");
  io->input.push_back("");
  ev = evaluate("RDV(\"\")");
  ASSERT_EQ(ev.status, 0) << last_message();
  EXPECT_EQ(ev.result, (std::vector<float>{4, 5, 6}));
  casids({"AB", "CD"});
  // The lookup ignores letter case, so cd finds CD, and the result is its place among the case
  // ids, counted from 1.
  EXPECT_EQ(evaluate("CNUM(\"cd\")").result, (std::vector<float>{2}));
}

}  // namespace
}  // namespace kav
