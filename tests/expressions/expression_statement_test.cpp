// LET, CALC, IF, the keyword-less statement and the selection statements through the interpreter,
// on variable 1 = 1..10. Expected values worked out by hand.
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "kernel/substitution.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Values = std::vector<float>;
using Cases = std::vector<std::int32_t>;

// Variable 1 holds its own case numbers, so the cases picked by a condition on #1 can be read
// straight off the condition: #1>7 means cases 8, 9 and 10.
class StatementTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Column 2 of switch word 7 decides how labels and descriptors are handled. With 'N' a stored
    // variable gets generated ones and no prompt interrupts a test; LabelModesKeepAppendOrAsk goes
    // through the other settings.
    session_settings.switch_words[7].at(2) = 'N';  // SET EXPRESSION NOQUERY
  }
  // The result words are numbered from 0 in these tests but sit one element further on in the
  // array, so result_int(0) reads element 1.
  static int result_int(int k) { return work_area.result_ints[static_cast<std::size_t>(k + 1)]; }
  // Letters are stored from element 1: 'A' is 1 and 'X' is 24. Only capitals A to Z give a valid
  // index.
  static float letter(char c) {
    return letter_variables.letters[static_cast<std::size_t>(c - 'A' + 1)].value;
  }
  static bool letter_defined(char c) {
    return letter_variables.letters[static_cast<std::size_t>(c - 'A' + 1)].defined != 0;
  }
};

TEST_F(StatementTest, CalcShowsAScalarAndSetsTheResultWords) {
  ASSERT_EQ(go("CALC 1+2*3"), 0);
  EXPECT_EQ(io->output.front(), "7.00");
  EXPECT_EQ(work_area.result_reals[1], 7.0f);
  // For a scalar, word 0 is 1 and word 4 stays 0. A CALC that creates a variable sets word 4 to 1,
  // as VectorResultsWithoutTargetByTheNoTargetMode expects.
  EXPECT_EQ(result_int(0), 1);
  EXPECT_EQ(result_int(4), 0);
  ASSERT_EQ(go("A=5"), 0);
  EXPECT_EQ(letter('A'), 5.0f);
  ASSERT_EQ(go("CALC A+1"), 0);
  EXPECT_EQ(io->output.front(), "6.00");
  ASSERT_EQ(go("LET X = 1 2"), 0);  // blanks are squeezed out
  EXPECT_EQ(letter('X'), 12.0f);
  EXPECT_EQ(go("1+1"), 0);  // a line that starts with a number
  EXPECT_EQ(io->output.front(), "2.00");
}

TEST_F(StatementTest, LetStoresAVariableWithGeneratedLabelAndDescriptor) {
  ASSERT_EQ(go("LET #5=#1*2"), 0);
  EXPECT_EQ(values(5), (Values{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_EQ(work_area.labels[5], "T0005");
  // The statement text is padded to 45 columns, so the mark "*t*" always lands in columns 46 to
  // 48. A cell assignment puts "*c*" in the same columns.
  EXPECT_EQ(work_area.descriptors[5].view(), std::string(fixed("#5=#1*2", 45)) + "*t*");
  EXPECT_EQ(work_area.directory[5].type_code, 1);
  // The directory statistics belong to the new values: the middle two of 2..20 are 10 and 12,
  // which gives the median 11.
  EXPECT_EQ(work_area.directory[5].median, 11.0f);
  // After a store, word 0 holds the number of the target variable and word 1 the count of cases
  // stored.
  EXPECT_EQ(result_int(0), 5);
  EXPECT_EQ(result_int(1), 10);
  EXPECT_EQ(work_area.directory[NDIR - 1].length, 2);  // the WA totals follow
}

TEST_F(StatementTest, ATargetNamedByALabelMakesANewVariable) {
  ASSERT_EQ(go("LET #DOUBLE=#1+#1"), 0);
  // No label DOUBLE exists yet, so the statement takes number 2, the first one free after variable
  // 1.
  EXPECT_EQ(values(2), (Values{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_EQ(work_area.labels[2], "DOUBLE");
  ASSERT_EQ(go("LET #DOUBLE=1"), 0);  // now it exists: overwritten with a warning
  EXPECT_TRUE(output_seen(">>> Warning: var#   2 overwritten."));
  EXPECT_EQ(values(2), Values(10, 1.0f));
}

TEST_F(StatementTest, ZeroDivisorsAreReplacedInTheStoredVariable) {
  // The comparison gives 0 for cases 1 to 5 and 1 for the others. The whole quotient is replaced,
  // not the divisor: case 3 becomes -1, whereas dividing by -1 would give -3.
  ASSERT_EQ(go("LET #4=#1/(#1>5)"), 0);
  EXPECT_EQ(values(4), (Values{-1, -1, -1, -1, -1, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(output_seen(">>>    5 values replaced by-1.00 to avoid zero divison"));
}

TEST_F(StatementTest, AScalarIsWidenedByNcaseTheCommonLengthOrTheTarget) {
  // Variable 3 gets 8 cases while variable 1 has 10. The two lengths cause the mismatch below and
  // leave no common length to widen a scalar to.
  ASSERT_EQ(go("LET #3=3 \\ NCASE=8"), 0);
  EXPECT_EQ(values(3), Values(8, 3.0f));
  EXPECT_EQ(go("CALC #1+#3"), 1);
  EXPECT_EQ(last_message(), "<83> +  : Vector arguments length mismatch.");
  EXPECT_EQ(go("CALC D[3,9]"), 1);
  // A bad index gives two messages: first the range that was broken, 1..8 for variable 3, then the
  // reference it occurred in.
  EXPECT_EQ(io->messages.front(), "<29> Y-index not in 1..8");
  EXPECT_EQ(last_message(), "<29> D[,] (WA) reference error in:D[3,9]");
  // Not rectangular now: the target's own length.
  ASSERT_EQ(go("LET #3=4"), 0);
  EXPECT_EQ(values(3), Values(8, 4.0f));
  // No length anywhere: N= is required (nobody is asked during a statement).
  ASSERT_EQ(go("LET #9=1"), 1);
  EXPECT_EQ(last_message(), "<5> Option/value N= required.");
  // The refused statement must not leave a half-made variable behind.
  EXPECT_EQ(work_area.directory[9].length, 0);
}

TEST_F(StatementTest, IfThenElseStoresBothParts) {
  // Both parts store into the same variable. ELSE may write only the cases where the condition
  // failed, or it would wipe out the ones that THEN stored in cases 6 to 10.
  ASSERT_EQ(go("IF #1>5 THEN #2=1 ELSE #2=0"), 0);
  EXPECT_EQ(values(2), (Values{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
  // Words 0 and 1 are overwritten by the second store, so the target and count of the THEN part
  // are kept in words 2 and 3.
  EXPECT_EQ(result_int(2), 2);  // the THEN part, while ELSE was pending
  EXPECT_EQ(result_int(3), 5);
  EXPECT_EQ(result_int(0), 2);  // the ELSE part
  EXPECT_EQ(result_int(1), 5);
  // A new variable stored by a THEN part alone holds REPVAL where the condition failed.
  ASSERT_EQ(go("IF #1>7 THEN #6=#1*10"), 0);
  EXPECT_EQ(values(6), (Values{-1, -1, -1, -1, -1, -1, -1, 80, 90, 100}));
  // No true case: the ELSE part runs over all of them.
  ASSERT_EQ(go("IF #1>100 THEN #7=1 ELSE #7=#1"), 0);
  EXPECT_EQ(values(7), values(1));
}

TEST_F(StatementTest, AScalarConditionStoresNoVariableButSetsLetters) {
  ASSERT_EQ(go("A=5"), 0);
  // The condition is true and the line succeeds, yet variable 3 is not created: a condition
  // without a variable gives no cases to store into. Letters need no cases and are set.
  ASSERT_EQ(go("IF A>1 THEN #3=1"), 0);
  EXPECT_EQ(work_area.directory[3].length, 0);
  ASSERT_EQ(go("IF A>1 THEN B=2"), 0);
  EXPECT_EQ(letter('B'), 2.0f);
  ASSERT_EQ(go("A=0"), 0);
  ASSERT_EQ(go("IF A>1 THEN B=1 ELSE B=7"), 0);  // the ELSE part runs with no case list
  EXPECT_EQ(letter('B'), 7.0f);
  ASSERT_EQ(go("IF A>1 THEN B=1"), 0);
  EXPECT_EQ(io->output.front(), " false ");
  // With a variable in the condition the ELSE part runs over its cases.
  ASSERT_EQ(go("IF A+#1>100 THEN #4=1 ELSE #4=2"), 0);
  EXPECT_EQ(values(4), Values(10, 2.0f));
}

TEST_F(StatementTest, VectorResultsWithoutTargetByTheNoTargetMode) {
  EXPECT_EQ(go("CALC #1"), 1);
  EXPECT_EQ(last_message(), "<12> Result not scalar.");
  EXPECT_EQ(go("CALC \"abc\""), 1);
  EXPECT_EQ(last_message(), "<12> Result not scalar.");
  // Column 3 of switch word 7 decides what becomes of a vector result without a target: refused by
  // default, shown with 'D', stored in a new variable with 'C'.
  session_settings.switch_words[7].at(3) = 'D';
  ASSERT_EQ(go("CALC #1*1.5"), 0);
  // Each value takes six columns with two decimals, so the ten values fill 60 columns.
  EXPECT_EQ(io->output.front(), "  1.50  3.00  4.50  6.00  7.50  9.00 10.50 12.00 13.50 15.00");
  session_settings.switch_words[7].at(3) = 'C';
  ASSERT_EQ(go("CALC #1-1"), 0);
  EXPECT_EQ(io->output.front(), "Created v#   2");
  EXPECT_EQ(values(2), (Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(result_int(4), 1);
}

TEST_F(StatementTest, LabelModesKeepAppendOrAsk) {
  fill(3, Values(10, 0.0f), "KEEP", "old descriptor");
  // Under 'S' only the values change; the old label and descriptor stay.
  session_settings.switch_words[7].at(2) = 'S';
  ASSERT_EQ(go("LET #3=#1"), 0);
  EXPECT_EQ(work_area.labels[3], "KEEP");
  EXPECT_EQ(work_area.descriptors[3], "old descriptor");
  session_settings.switch_words[7].at(2) = 'N';
  // 'A' in column 4 adds the statement text to the old descriptor instead of replacing it. The
  // label is not protected by this and becomes the generated T0003.
  session_settings.switch_words[7].at(4) = 'A';
  ASSERT_EQ(go("LET #3=#1"), 0);
  EXPECT_EQ(work_area.labels[3], "T0003");
  EXPECT_EQ(work_area.descriptors[3].trimmed(), "old descriptor #3=#1");
  // QUERY: the descriptor of a new name is asked; "?" explains first.
  session_settings.switch_words[7].at(2) = 'Q';
  session_settings.switch_words[7].at(4) = ' ';
  session_settings.screen[SCR_INTERACTION] = 0;
  // Two answers are queued because the question is put again after the explanation that "?"
  // brings.
  io->input = {"?", "my own words"};
  ASSERT_EQ(go("CALC #NEW=#1"), 0);
  EXPECT_TRUE(output_seen("Enter descriptor for NEW"));
  int v = find_var_by_label("NEW", 0);
  ASSERT_GT(v, 0);
  EXPECT_EQ(work_area.descriptors[static_cast<std::size_t>(v)], "my own words");
  // DEFAULT: LET offers label and descriptor of a numbered target; two blanks keep them.
  session_settings.switch_words[7].at(2) = ' ';
  io->input = {"SCORE2  doubled scores"};
  ASSERT_EQ(go("LET #3=#1*2"), 0);
  EXPECT_EQ(work_area.labels[3], "SCORE2");
  EXPECT_EQ(work_area.descriptors[3], "doubled scores");
  // The blanks accept what is offered, and the offer is the generated label and the statement
  // text, not the SCORE2 and its descriptor from the statement before.
  io->input = {"  "};
  ASSERT_EQ(go("LET #3=#1"), 0);
  EXPECT_EQ(work_area.labels[3], "T0003");
  EXPECT_EQ(work_area.descriptors[3].columns(1, 5), "#3=#1");
  io->input = {"  "};
  ASSERT_EQ(go("CALC #3=#1"), 0);  // other statements ask only under QUERY
  // The queued answer is still there, which proves that no prompt read it.
  EXPECT_EQ(io->input.size(), 1u);
}

TEST_F(StatementTest, BadTargetsAreRefused) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each line must fail with status 1 and with its text as the last message. The line is added to
  // the failure output, since all cases share the same two checks.
  for (const Case& c :
       {Case{"LET #0=1", "<65> var#   0 out of range, copy not done/incomplete."},
        Case{"LET #101=1", "<65> var# 101 out of range, copy not done/incomplete."},
        Case{"LET AB=1", "<13> Incorrect target specification."},
        Case{"LET 2=2", "<13> Incorrect target specification."},
        Case{"LET S[1]=3", "<13> Incorrect target specification."},
        Case{"LET A=#1", "<12> Result not scalar."}, Case{"LET #2=", "<4> Expression required."},
        Case{"CALC 1 \\ FOREVER", "<5> FOREVER invalid with expressions."},
        Case{"IF #1>2 #2=1", "<5> THEN/INCLUDE/EXCLUDE missing from IF"},
        Case{"IF #1>2 THEN", "<4> Expression required."}, Case{"IF #1>2 DO", "<5> DO without command"}}) {
    EXPECT_EQ(go(c.line), 1) << c.line;
    EXPECT_EQ(last_message(), c.message) << c.line;
  }
  // A statement that stops with an error must clear column 1 as well, otherwise the next line
  // would find a statement still marked as running.
  EXPECT_EQ(session_settings.switch_words[7].at(1), ' ');  // the running letter is cleared
}

TEST_F(StatementTest, CellsRowsAndColumnsAsTargets) {
  matrix_area.order = 3;
  // A nonzero kind is set beforehand so that the 0 expected after the assignment shows that
  // storing into a cell resets it.
  matrix_area.kind = 101;
  ASSERT_EQ(go("LET M[2,3]=7"), 0);
  // Rows are MATRIX_ORDER elements apart whatever the current order is, so M[2,3] is element
  // 1*MATRIX_ORDER+2 and not 1*3+2.
  EXPECT_EQ(matrix_area.values[1 * MATRIX_ORDER + 2], 7.0f);
  EXPECT_EQ(matrix_area.kind, 0);
  EXPECT_EQ(work_area.result_reals[1], 7.0f);
  ASSERT_EQ(go("LET M[,1]=5"), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(matrix_area.values[static_cast<std::size_t>(i * MATRIX_ORDER)], 5.0f);
  ASSERT_EQ(go("LET D[1,4]=40"), 0);
  EXPECT_EQ(work_area.x(1, 4), 40.0f);
  EXPECT_EQ(work_area.descriptors[1].columns(46, 48), "*c*");
  // Changing one cell must also renew the statistics: the maximum was 10 before case 4 became 40.
  EXPECT_EQ(work_area.directory[1].maximum, 40.0f);
  EXPECT_EQ(go("LET M[1,]=#1"), 1);
  EXPECT_EQ(io->output.back(), "Matrix index in target expression exceeds 3");
  fill(2, {1, 2, 3});
  ASSERT_EQ(go("LET D[,2]=S[]*0+9"), 1);  // a vector of 3000 values cannot go into 2 variables
  ASSERT_EQ(go("LET D[,2]=9"), 0);        // variables 1 and 2 both reach case 2
  EXPECT_EQ(work_area.x(1, 2), 9.0f);
  EXPECT_EQ(work_area.x(2, 2), 9.0f);
  // A negative length marks a protected variable; its size is the absolute value, here still 3
  // cases.
  writable_work_area().directory[2].length = -3;  // protected: neither a cell nor a row may change it
  EXPECT_EQ(go("LET D[2,1]=5"), 1);
  EXPECT_EQ(last_message(), "<65> Protected var#   2");
  EXPECT_EQ(go("LET D[,1]=5"), 1);
  // Variable 1 is not protected, but the row also runs through variable 2. The check has to come
  // before the first write, or the row would be left half changed.
  EXPECT_EQ(work_area.x(1, 1), 1.0f);
  writable_work_area().directory[2].length = 3;
  ASSERT_EQ(go("LET D[2,]=#2*2"), 0);  // the whole variable
  // The row assignment above had set case 2 to 9, so 1, 9, 3 is doubled.
  EXPECT_EQ(values(2), (Values{2, 18, 6}));
  gvar({1, 1, 1});
  ASSERT_EQ(go("LET G[2]=7.9"), 0);  // group numbers are truncated
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{1, 7, 1}));
  ASSERT_EQ(go("LET G[]=-3"), 0);  // a slice stores the absolute value
  EXPECT_EQ(gvar_groups(), (std::vector<std::int32_t>{3, 3, 3}));
  ASSERT_EQ(go("LET T[2]=4"), 0);
  EXPECT_EQ(work_area.directory[2].tie, 4);
  ASSERT_EQ(go("LET Z[1]=9.5"), 0);
  EXPECT_EQ(work_area.directory[1].median, 9.5f);
  c1_config.points = 2;
  c1_config.dimensions = 2;
  ASSERT_EQ(go("LET C[,2]=S[]*0+5"), 1);  // 3000 values for 2 points
  ASSERT_EQ(go("LET C[2,2]=6"), 0);
  // Coordinates are stored point by point, MXFAC elements apart: point 2, dimension 2 is
  // (2-1)*MXFAC + (2-1), even with only two dimensions in use.
  EXPECT_EQ(c1_config.coordinates[MXFAC + 1], 6.0f);
}

class SelectionStatementTest : public StatementTest {};

TEST_F(SelectionStatementTest, IncludeAndElseAndEnd) {
  session_settings.screen[SCR_INTERACTION] = 0;  // the status bar shows
  ASSERT_EQ(go("INCLUDE #1>7"), 0);
  EXPECT_EQ(io->output.front(), "   3 selected.");
  EXPECT_EQ(selected(), (Cases{8, 9, 10}));
  // The basis is the length of the condition, not the count selected. ELSE needs it to know which
  // cases lie outside the list.
  EXPECT_EQ(case_selection.selection_basis_length, 10);
  EXPECT_EQ(get_string_variable(0), "#1>7");
  EXPECT_EQ(result_int(0), 3);
  EXPECT_EQ(result_int(1), 10);
  ASSERT_FALSE(io->status.empty());
  EXPECT_NE(io->status.back().find(" S:#1>7"), std::string::npos);
  // AND keeps the cases found in both lists: 8, 9, 10 and 9, 10 leave 9 and 10.
  ASSERT_EQ(go("AND #1>8"), 0);
  EXPECT_EQ(selected(), (Cases{9, 10}));
  EXPECT_EQ(session_settings.selection_text.trimmed(), "#1>7;#1>8");
  ASSERT_EQ(go("ELSE"), 0);
  // ELSE takes the complement within the basis, 10 - 2 = 8 cases.
  EXPECT_EQ(io->output.front(), "   8 selected.");
  EXPECT_EQ(session_settings.selection_text.trimmed(), "(else)#1>7;#1>8");
  ASSERT_EQ(go("ELSE"), 0);  // twice gives back the selection and its text
  EXPECT_EQ(selected(), (Cases{9, 10}));
  EXPECT_EQ(session_settings.selection_text.trimmed(), "#1>7;#1>8");
  ASSERT_EQ(go("END"), 0);
  EXPECT_EQ(io->output.front(), ">>> Selection turned off.");
  EXPECT_TRUE(selection_off());
  EXPECT_EQ(go("END"), 1);
  EXPECT_EQ(last_message(), "<61> No active selection. Not done.");
  EXPECT_EQ(go("ELSE"), 1);
  EXPECT_EQ(last_message(), "<61> No active selection. Not done.");
}

TEST_F(SelectionStatementTest, MergingRules) {
  ASSERT_EQ(go("EXCLUDE #1>7"), 0);
  EXPECT_EQ(selected(), (Cases{1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(go("AND #1<9"), 0);
  // The condition holds for cases 1 to 8, which covers the whole list of 1 to 7. A merge without
  // effect still succeeds and only says so.
  EXPECT_EQ(io->output.front(), ">>> No cases removed.");
  EXPECT_EQ(selected(), (Cases{1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(go("OR #1<3"), 0);
  EXPECT_EQ(io->output.front(), ">>> No cases added.");
  ASSERT_EQ(go("OR #1=9"), 0);
  EXPECT_EQ(selected(), (Cases{1, 2, 3, 4, 5, 6, 7, 9}));
  ASSERT_EQ(go("BUTNOT #1<3"), 0);
  EXPECT_EQ(selected(), (Cases{3, 4, 5, 6, 7, 9}));
  // Each merge adds its condition to the text.
  EXPECT_EQ(session_settings.selection_text.trimmed(), "#1>7;#1<9;#1<3;#1=9;#1<3");
  ASSERT_EQ(go("OR #1>0"), 0);
  // A list that reaches all ten cases of the basis is the same as no selection, so it is switched
  // off and the AND below finds nothing to merge with.
  EXPECT_EQ(io->output.front(), "  10 selected. All cases. Selection turned off.");
  EXPECT_TRUE(selection_off());
  EXPECT_EQ(go("AND #1>1"), 1);
  EXPECT_EQ(io->output.front(), "No active selection.");
  EXPECT_EQ(go("INCLUDE 1"), 1);
  EXPECT_EQ(last_message(), "<35> Scalar result for INCL/EXCL");
  // An empty result is no error: the line returns 0, but the selection is turned off instead of
  // being kept with no cases.
  ASSERT_EQ(go("INCLUDE #1>20"), 0);
  EXPECT_EQ(io->output.front(), "   0 selected. Selection turned off.");
}

TEST_F(SelectionStatementTest, StickyDecidesWhetherIncludeStartsAfresh) {
  ASSERT_EQ(go("INCLUDE #1<3"), 0);
  ASSERT_EQ(go("INCLUDE #1>8"), 0);
  EXPECT_EQ(selected(), (Cases{9, 10}));
  // With the switch on, INCLUDE adds to the existing list and EXCLUDE takes away from it, so cases
  // 9 and 10 survive both statements below.
  session_switches.switches[SW_SELECTION_STICKY] = 1;
  ASSERT_EQ(go("INCLUDE #1<3"), 0);
  EXPECT_EQ(selected(), (Cases{1, 2, 9, 10}));
  ASSERT_EQ(go("EXCLUDE #1=2"), 0);
  EXPECT_EQ(selected(), (Cases{1, 9, 10}));
}

TEST_F(SelectionStatementTest, AnotherCommandsSelection) {
  ASSERT_EQ(go("ANALYSE 1 START=2 END=4"), 0);
  ASSERT_EQ(go("REMOVEIF #1>3"), 0);  // the list of ANALYSE, not its first ten entries
  EXPECT_EQ(selected(), (Cases{2, 3}));
  ASSERT_EQ(go("ANALYSE 1 START=2 END=4"), 0);
  ASSERT_EQ(go("INCLUDE #1=9"), 0);  // acts as OR on a command's list
  EXPECT_EQ(selected(), (Cases{2, 3, 4, 9}));
  // A list with repeats: OR takes each case once.
  fill(2, {1, 1, 1, 3});
  ASSERT_EQ(go("ANALYSE 1 VAR=2"), 0);
  // ANALYSE takes the values of variable 2 as case numbers, so its list may hold a case more than
  // once.
  EXPECT_EQ(selected(), (Cases{1, 1, 1, 3}));
  ASSERT_EQ(go("OR #1=2"), 0);
  EXPECT_EQ(selected(), (Cases{1, 2, 3}));
  // Value screening: INCLUDE starts a new list, the merging statements refuse.
  ASSERT_EQ(go("MISSVAL VALUE=3"), 0);
  EXPECT_EQ(go("AND #1>1"), 1);
  EXPECT_EQ(last_message(), "<61> No active selection. Not done.");
  EXPECT_EQ(go("ELSE"), 1);
  EXPECT_EQ(case_selection.missval_active, 1);
  ASSERT_EQ(go("INCLUDE #1>8"), 0);
  EXPECT_EQ(case_selection.missval_active, 0);
  EXPECT_EQ(selected(), (Cases{9, 10}));
  // With no selection REMOVEIF works on all cases of the condition.
  ASSERT_EQ(go("END"), 0);
  ASSERT_EQ(go("REMOVEIF #1>2"), 0);
  EXPECT_EQ(selected(), (Cases{1, 2}));
}

TEST_F(SelectionStatementTest, IfIncludeAndExcludeStartANewList) {
  ASSERT_EQ(go("INCLUDE #1<3"), 0);
  ASSERT_EQ(go("IF #1>8 INCLUDE"), 0);
  EXPECT_EQ(selected(), (Cases{9, 10}));
  // Starting from the previous list would leave nothing, since 9 and 10 both exceed 2. Cases 1 and
  // 2 appear because EXCLUDE starts from all cases.
  ASSERT_EQ(go("IF #1>2 EXCLUDE"), 0);
  EXPECT_EQ(selected(), (Cases{1, 2}));
}

TEST_F(SelectionStatementTest, IfDoRunsItsCommandUnderTheTrueCases) {
  // A reference, so each check reads the flag as the latest line left it.
  std::int32_t& split = interpreter_state.flags[FLAG_SPLIT_PENDING];
  ASSERT_EQ(go("IF #1>5 DO BOXPLOT 1"), 0);
  EXPECT_EQ(split, 1);
  // The command is not run within the line: it is left as the pending remainder with the flag set,
  // and the selection is already in place for it.
  EXPECT_EQ(command_line.split_remainder.trimmed(), "BOXPLOT 1");
  EXPECT_EQ(selected(), (Cases{6, 7, 8, 9, 10}));
  EXPECT_EQ(command_history.queued_count, 1);
  // The queued END switches the selection off again after the command. It sits in the slot after
  // history_index, and the remainder wraps the index round at the end of the ring.
  EXPECT_EQ(
      command_history.lines[static_cast<std::size_t>((command_history.history_index + 1) % HISTORY_SLOTS)],
      "END");
  // Both are cleared by hand so that the zeros expected next come from the statement under test.
  command_history.queued_count = 0;
  split = 0;
  // True for no case: nothing runs. True for all: the command runs without a selection.
  ASSERT_EQ(go("IF #1>100 DO BOXPLOT 1"), 0);
  EXPECT_EQ(split, 0);
  EXPECT_EQ(command_history.queued_count, 0);
  EXPECT_TRUE(selection_off());
  ASSERT_EQ(go("IF #1>0 DO BOXPLOT 1"), 0);
  EXPECT_EQ(split, 1);
  // No selection was made, so no END may be queued; END without a selection is an error.
  EXPECT_EQ(command_history.queued_count, 0);
  EXPECT_TRUE(selection_off());
  split = 0;
}

TEST_F(SelectionStatementTest, IfDoWithAScalarConditionDecidesTheRestOfTheLine) {
  std::int32_t& split = interpreter_state.flags[FLAG_SPLIT_PENDING];
  ASSERT_EQ(go("A=0"), 0);
  ASSERT_EQ(go("IF A>1 DO CALC 1;CALC 2"), 0);
  // A false condition drops everything after DO, including CALC 2 behind the semicolon, not just
  // the first command.
  EXPECT_EQ(split, 0);
  ASSERT_EQ(go("A=5"), 0);
  ASSERT_EQ(go("IF A>1 DO CALC 1;CALC 2"), 0);
  EXPECT_EQ(split, 1);
  EXPECT_EQ(command_line.split_remainder.trimmed(), "CALC 1;CALC 2");
  split = 0;
}

}  // namespace
}  // namespace kav
