// The fetch of analysis data under the case selection, the MISSVAL filter and the case note.
#include "kernel/fetch.h"

#include <limits>
#include <vector>

#include "interpreter/command_loop.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// The helpers write straight into the global records that the fetch reads, so each test builds its
// state before the call. Several tests set only some entries of selected_cases and rely on the
// rest starting as the identity list, where entry i holds i.
class FetchTest : public testing::SessionTest {
 protected:
  // Variable v with the given values (type 1) and the WA totals refreshed.
  static void make_var(int v, const std::vector<float>& values, int type = 1) {
    // Cases count from 1 while the vector counts from 0, so values[0] becomes case 1.
    for (std::size_t c = 1; c <= values.size(); ++c)
      writable_work_area().x(v, static_cast<int>(c)) = values[c - 1];
    set_var_entry(v, static_cast<int>(values.size()), type, 0, 0);
    refresh_wa_summary();
  }
  // Each value equals its case number, so a fetched value shows directly which case it was read
  // from.
  static std::vector<float> ramp(int n) {
    std::vector<float> x;
    for (int i = 1; i <= n; ++i) x.push_back(static_cast<float>(i));
    return x;
  }
  // Sets only the count and the length the selection was made for. The list itself is not touched,
  // so this means the first cases only while selected_cases is still the identity; tests that need
  // other cases overwrite entries afterwards.
  static void select_first(int count, int basis) {
    case_selection.selection_in_force = 1;
    case_selection.selected_count = count;
    case_selection.selection_basis_length = basis;
  }
  // Switches on the filter alone; selection_in_force stays as it is, so the filter can be tested
  // without a selection.
  static void missval(float value, int mode) {
    case_selection.missval_active = 1;
    case_selection.missval_value = value;
    case_selection.missval_mode = mode;
  }
};

TEST_F(FetchTest, WithoutSelectionAllCasesAndTheNote) {
  make_var(1, ramp(30));
  int total = 0, count = 0;
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  EXPECT_EQ(total, 30);
  EXPECT_EQ(count, 30);
  EXPECT_EQ(scratch_vectors.analysis_values[30], 30.0f);
  // " " caption, 30 in I4, the plural case word.
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "   30 cases");
}

TEST_F(FetchTest, NoNoteWhenInformationalMessagesAreOffOrSuppressed) {
  make_var(1, ramp(30));
  int total = 0, count = 0;
  session_settings.switch_words[4] = "F";
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  // The switch goes back to ON so that the second fetch can stay silent only because of
  // suppress_case_note.
  session_settings.switch_words[4] = "ON";
  session_switches.suppress_case_note = 1;
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  EXPECT_TRUE(io->output.empty());
}

TEST_F(FetchTest, SelectionMadeForThisLength) {
  make_var(1, ramp(30));
  select_first(25, 30);
  // The list now reads 30, 2, 3, ..., 25. Value 1 must therefore be 30 and value 25 still 25; a
  // fetch that sorted the cases would put 2 first.
  case_selection.selected_cases[1] = 30;  // selection order is kept
  int total = 0, count = 0;
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  EXPECT_EQ(count, 25);
  EXPECT_EQ(total, 30);
  EXPECT_EQ(scratch_vectors.analysis_values[1], 30.0f);
  EXPECT_EQ(scratch_vectors.analysis_values[25], 25.0f);
  ASSERT_EQ(io->output.size(), 1u);
  // Both numbers are four characters wide. The note without a selection has one more blank in
  // front, from its caption.
  EXPECT_EQ(io->output[0], "  25 cases out of   30");
}

TEST_F(FetchTest, SelectionMadeForAnotherLength) {
  make_var(2, ramp(40));
  // Cases 1 to 25 all exist in the 40 values, yet the fetch must refuse them, because the basis
  // length of 30 has to equal the length of the variable.
  select_first(25, 30);
  int total = 0, count = 0;
  EXPECT_EQ(fetch_selected_values(total, count, 2), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<18> Case selection not based on this variable/these variables.");
}

TEST_F(FetchTest, ListEntryOutsideTheVariableIsRefused) {
  make_var(1, ramp(30));
  select_first(3, 30);
  case_selection.selected_cases[2] = 31;  // a damaged list must not read case 31
  int total = 0, count = 0;
  EXPECT_EQ(fetch_selected_values(total, count, 1), 1);
  EXPECT_EQ(io->messages.at(0).substr(0, 5), "<18> ");
}

TEST_F(FetchTest, MissvalDropsTheFilterValue) {
  std::vector<float> x = ramp(12);
  x[1] = x[4] = x[8] = -1.0f;  // values 2, 5 and 9
  make_var(1, x);
  missval(-1.0f, 0);
  int total = 0, count = 0;
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  EXPECT_EQ(count, 9);
  // The filter writes the surviving case numbers back into selected_cases. As the values equal
  // their case numbers, one array checks both the list and the fetched data.
  const int kept[] = {1, 3, 4, 6, 7, 8, 10, 11, 12};
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(case_selection.selected_cases[i], kept[i - 1]);
    EXPECT_EQ(scratch_vectors.analysis_values[i], static_cast<float>(kept[i - 1]));
  }
  EXPECT_EQ(io->output.at(0), "   9 cases out of   12");
}

struct FilterCase {
  float value;
  int mode;
  float x;
  bool kept;
};

TEST_F(FetchTest, MissvalTests) {
  // |x - value| < 1.0E-5 is equal; mode 1 drops x > value, mode 2 drops x < value.
  const FilterCase cases[] = {
      {-1.0f, 0, -0.999995f, false}, {-1.0f, 0, -0.9999f, true}, {5.0f, 1, 5.0f, true},
      {5.0f, 1, 5.5f, false},        {5.0f, 2, 4.5f, false},     {5.0f, 2, 5.0f, true},
  };
  for (const FilterCase& f : cases) {
    // Without a second value that passes, a dropped x would leave no cases and the fetch would
    // return 1 instead of a count. In mode 0, 100 differs from the filter value; in modes 1 and 2
    // the filter value itself is neither above nor below the limit.
    make_var(1, {f.x, f.mode == 0 ? 100.0f : f.value});  // the second value always passes
    missval(f.value, f.mode);
    int total = 0, count = 0;
    ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
    EXPECT_EQ(count, f.kept ? 2 : 1) << f.x << " mode " << f.mode;
  }
}

TEST_F(FetchTest, MatrixFetchDropsACaseForAllVariables) {
  make_var(1, ramp(6));
  std::vector<float> y = ramp(6);
  y[3] = -1.0f;  // case 4 of the second variable only
  make_var(2, y);
  missval(-1.0f, 0);
  // Variable lists count from 1, so slot 0 is a filler.
  const std::int32_t vars[] = {0, 1, 2};
  int total = 0, count = 0;
  ASSERT_EQ(fetch_selected_matrix(total, count, 2, vars, 0), 0);
  EXPECT_EQ(count, 5);
  // Cases 1, 2, 3, 5 and 6 remain, so position 4 holds case 5. Variable 1 has a valid value in
  // case 4 but must lose it too, or the rows of the two variables would no longer belong to the
  // same case.
  EXPECT_EQ(scratch_buffer.matrix(1, 4), 5.0f);
  EXPECT_EQ(scratch_buffer.matrix(2, 4), 5.0f);
}

TEST_F(FetchTest, MatrixOfDifferentLengthsOrTooManyVariables) {
  make_var(1, ramp(6));
  make_var(2, ramp(7));
  const std::int32_t vars[] = {0, 1, 2, 1, 1, 1, 1, 1};
  int total = 0, count = 0;
  EXPECT_EQ(fetch_selected_matrix(total, count, 2, vars, 0), 1);
  EXPECT_EQ(io->messages.at(0), "<76> variables have different lengths.");
  // The list still mixes lengths 6 and 7, but the answer is <42>, not <76>: the number of
  // variables is checked before their lengths.
  EXPECT_EQ(fetch_selected_matrix(total, count, 7, vars, 0), 1);
  EXPECT_EQ(io->messages.at(1).substr(0, 5), "<42> ");
  EXPECT_EQ(fetch_selected_matrix(total, count, 8, vars, 0), 1);  // more than the array holds
}

TEST_F(FetchTest, FilterThatRejectsEveryCaseTurnsTheSelectionOff) {
  make_var(1, {-1.0f, -1.0f, -1.0f});
  missval(-1.0f, 0);
  int total = 0, count = 0;
  // Besides failing, the fetch resets the selection: the filter goes off, the list is the identity
  // again and the count returns to MCAS, so that a later fetch is not stuck with zero cases.
  EXPECT_EQ(fetch_selected_values(total, count, 1), 1);
  EXPECT_EQ(io->messages.at(0), "<39>    0 cases remaining for analysis.");
  EXPECT_EQ(io->output.at(0), ">>> Selection turned off.");
  EXPECT_EQ(case_selection.missval_active, 0);
  EXPECT_EQ(case_selection.selected_cases[2], 2);
  EXPECT_EQ(case_selection.selected_count, MCAS);
}

TEST_F(FetchTest, EmptyWaAndMissingVariable) {
  int total = 0, count = 0;
  EXPECT_EQ(fetch_selected_values(total, count, 1), 1);
  EXPECT_EQ(io->messages.at(0), "<15> WA empty - no data.");
  // Once one variable exists the work area is no longer empty, so asking for variable 4 gives a
  // different message.
  make_var(1, ramp(3));
  EXPECT_EQ(fetch_selected_values(total, count, 4), 1);
  EXPECT_EQ(io->messages.at(1).substr(0, 5), "<23> ");
}

TEST_F(FetchTest, AllvarsExpansionTakesTheVectorVariables) {
  make_var(1, ramp(4));
  make_var(2, ramp(4));
  make_var(5, ramp(4), 2006);  // a table variable
  session_settings.switch_words[1] = "ON";
  interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
  VariableList list;
  int total = 0, count = 0;
  // The arguments go in as count, then total, the reverse of the fetch calls. Variable 5 has the
  // same four cases as the others, so only its type keeps it off the list.
  ASSERT_EQ(check_analysis_variables(list, count, total, 9), 0);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.variables[1], 1);
  EXPECT_EQ(list.variables[2], 2);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(total, 4);
  // Variable 3 is an ordinary vector and joins the list, where its five cases clash with the four
  // of variables 1 and 2.
  make_var(3, ramp(5));
  EXPECT_EQ(check_analysis_variables(list, count, total, 9), 1);
  EXPECT_EQ(io->messages.back(), "<38> WA should be rectangular.");
}

TEST_F(FetchTest, EmptyListWithoutExpansion) {
  make_var(1, ramp(4));
  VariableList list;
  list.count = 0;
  int total = 0, count = 0;
  EXPECT_EQ(check_analysis_variables(list, count, total, 0), 1);
  EXPECT_EQ(io->messages.at(0), "<3> Variable list is empty (none specified or all wrong types.)");
}

TEST_F(FetchTest, CopiesReadThroughTheCaseList) {
  make_var(1, {10.0f, 20.0f, 30.0f});
  make_var(2, {-1.0f, -2.0f, -3.0f});
  std::array<float, MCAS + 1> v{};
  copy_selected_case_values(1, 3, v);  // identity when nothing is in force
  EXPECT_EQ(v[1], 10.0f);
  EXPECT_EQ(v[2], 20.0f);
  EXPECT_EQ(v[3], 30.0f);
  select_first(3, 3);
  // The list 3, 3, 1 is neither ascending nor free of repeats; each entry is looked up on its own,
  // giving -3, -3, -1 from variable 2.
  case_selection.selected_cases[1] = 3;
  case_selection.selected_cases[2] = 3;
  case_selection.selected_cases[3] = 1;
  copy_selected_case_values(2, 3, v);
  EXPECT_EQ(v[1], -3.0f);
  EXPECT_EQ(v[2], -3.0f);
  EXPECT_EQ(v[3], -1.0f);
  // Only the two requested places are zeroed, so v[3] keeps the -1 of the previous call.
  copy_selected_case_values(NVAR + 1, 2, v);  // no such variable: zeros
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[3], -1.0f);
  int count = 0;
  // The selection is still in force, but copy_var_values goes past it: v[1] is case 1 with 10,
  // where the list would give case 3 with 30.
  ASSERT_EQ(copy_var_values(1, v, count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(v[1], 10.0f);
  EXPECT_EQ(copy_var_values(9, v, count), 1);
}

TEST_F(FetchTest, FetchReadsTheListOnlyWhenASelectionIsInForce) {
  make_var(1, ramp(6));
  int total = 0, count = 0;
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  EXPECT_EQ(count, 6);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(scratch_vectors.analysis_values[static_cast<std::size_t>(i)], static_cast<float>(i));
  select_first(3, 6);
  // Case 6 is listed twice and must be delivered twice, so count follows the length of the list,
  // not the number of different cases.
  case_selection.selected_cases[1] = 6;
  case_selection.selected_cases[2] = 2;
  case_selection.selected_cases[3] = 6;
  ASSERT_EQ(fetch_selected_values(total, count, 1), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(scratch_vectors.analysis_values[1], 6.0f);
  EXPECT_EQ(scratch_vectors.analysis_values[2], 2.0f);
  EXPECT_EQ(scratch_vectors.analysis_values[3], 6.0f);
}

struct FiniteRow {
  std::vector<float> x;
  bool finite;
};

// Uses plain TEST because all_finite works on an array and a length alone and needs no session
// records.
TEST(AllFinite, InfinityOrNaNAnywhere) {
  constexpr float INF = std::numeric_limits<float>::infinity();
  constexpr float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
  // 37 is not a multiple of 4, 8 or 16, so a scan in blocks that forgot the remainder would miss
  // the bad value at index 36.
  std::vector<float> long_tail(37, 1.0f);
  long_tail[36] = -INF;
  std::vector<float> long_middle(37, 1.0f);
  long_middle[17] = NAN_VALUE;
  // The largest floats and a subnormal still count as finite, and an empty array does too.
  const FiniteRow rows[] = {
      {{}, true},
      {{0.0f, -0.0f, 1.0f}, true},
      {{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1.0e-45f}, true},
      {{1.0f, INF}, false},
      {{-INF}, false},
      {{2.0f, 3.0f, NAN_VALUE, 4.0f}, false},
      {{-NAN_VALUE, 2.0f}, false},
      {std::vector<float>(37, 5.0f), true},
      {long_tail, false},
      {long_middle, false},
  };
  // data() of the empty vector may be null, so with length 0 nothing may be read through the
  // pointer.
  for (const FiniteRow& r : rows)
    EXPECT_EQ(all_finite(r.x.data(), static_cast<int>(r.x.size())), r.finite) << r.x.size() << " values";
}

}  // namespace
}  // namespace kav
