// Storing results, variable summaries, WA totals and status line, GVAR and selection questions.
#include "kernel/results.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Each test drives the storing calls and then reads the shared session state (work_area,
// case_selection, session_settings, io) to see what they did. The tests count on an empty work
// area at the start: the first store into var# 7 must find it free, and a search for a free
// location must begin at 1.
class ResultsTest : public testing::SessionTest {
 protected:
  // The base set-up runs first, so the two screen settings below are the last ones written before
  // the test body.
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 0;  // prompting session with a status bar
    session_settings.screen[SCR_STATUS_BAR] = 1;
  }
  // Data are 1-based throughout: element 0 is a filler, so values({1, 2}) gives {0, 1, 2} and x[1]
  // is the first value.
  static std::vector<float> values(std::initializer_list<float> list) {
    std::vector<float> v{0.0f};
    v.insert(v.end(), list);
    return v;
  }
  // The length passed on is size() - 1 because of the filler, so x has to come from values() or
  // carry its own element 0. v is a reference because a store may replace a request such as -1 or
  // 0 with the location it chose.
  static int store(int& v, const std::vector<float>& x, std::string_view label, int mode) {
    return store_result(v, x, static_cast<int>(x.size()) - 1, "result", label, 1, 0, mode);
  }
};

// A positive v names the location itself, so the different label does not send the second store
// elsewhere; it replaces both the data and the label of var# 7.
TEST_F(ResultsTest, OverwriteIsWarnedAbout) {
  auto x = values({1.0f, 2.0f});
  int v = 7;
  ASSERT_EQ(store(v, x, "FIRST", 0), 0);
  EXPECT_TRUE(io->output.empty());
  ASSERT_EQ(store(v, x, "SECOND", 0), 0);
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], ">>> Warning: var#   7 overwritten.");
  EXPECT_EQ(work_area.labels[7], "SECOND");
}

TEST_F(ResultsTest, SecureRefusesAnOverwriteAndWritesNothing) {
  auto x = values({1.0f, 2.0f});
  int v = 7;
  ASSERT_EQ(store(v, x, "FIRST", 0), 0);
  session_settings.switch_words[8] = "M";
  // One value instead of two, and 5 instead of 1, so a write of either the length or the data
  // would show in the checks below.
  auto y = values({5.0f});
  EXPECT_EQ(store(v, y, "SECOND", 0), 1);
  EXPECT_EQ(io->messages.at(0), "<65> Security: Can't overwrite var#   7");
  EXPECT_EQ(work_area.directory[7].length, 2);
  EXPECT_EQ(work_area.x(7, 1), 1.0f);
}

// Every location is checked before the first store: a refused second one leaves the first free.
TEST_F(ResultsTest, ARefusedLocationStoresNoneOfTheResults) {
  auto x = values({1.0f, 2.0f});
  int v = 7;
  ASSERT_EQ(store(v, x, "OLD", 0), 0);
  struct Case {
    const char* what;
    char secure;
    int protected_length;  // var# 7 made protected with this length; 0 leaves it
  };
  // The order of the cases matters: the first leaves var# 7 as it was, while the second changes
  // its directory entry for good.
  const Case cases[] = {{"occupied under SECURE MAX", 'M', 0}, {"protected", ' ', -2}};
  for (const Case& c : cases) {
    // The blank in the second case lifts SECURE again, so that refusal can come only from the
    // protection.
    session_settings.switch_words[8] = std::string(1, c.secure);
    // A negative length marks a variable as protected; its magnitude is still the number of
    // values, here 2.
    if (c.protected_length != 0) writable_work_area().directory[7].length = c.protected_length;
    // The free location 5 comes before the refused 7. Storing one by one would fill var# 5 before
    // the refusal was found, and its length would no longer be 0.
    std::vector<ResultVariable> results{result_variable(5, x, 2, "first", "FIRST", 1, 0, 0),
                                        result_variable(7, x, 2, "second", "SECOND", 1, 0, 0)};
    EXPECT_EQ(store_results(results), 1) << c.what;
    EXPECT_EQ(work_area.directory[5].length, 0) << c.what;
    EXPECT_EQ(work_area.labels[7], "OLD") << c.what;
  }
}

// Two results under one new label are one variable: the second overwrites the first there, and
// the next result takes the next free location.
TEST_F(ResultsTest, ResultsUnderOneNewLabelShareOneLocation) {
  auto x = values({1.0f, 2.0f});
  auto y = values({3.0f, 4.0f, 5.0f});
  // The lengths 2 and 3 tell the two results apart: var# 1 ends with length 3 and 5.0 as its third
  // value, so the later one won. The third result asks with 0 and gets location 2, not 3, because
  // the shared label used up only one location.
  std::vector<ResultVariable> results{result_variable(-1, x, 2, "one", "SAME", 1, 0, 0),
                                      result_variable(-1, y, 3, "two", "SAME", 1, 0, 0),
                                      result_variable(0, x, 2, "other", "OTHER", 1, 0, 0)};
  ASSERT_EQ(store_results(results), 0);
  EXPECT_EQ(results[0].v, 1);
  EXPECT_EQ(results[1].v, 1);
  EXPECT_EQ(results[2].v, 2);
  EXPECT_EQ(work_area.directory[1].length, 3);
  EXPECT_EQ(work_area.x(1, 3), 5.0f);
  EXPECT_EQ(work_area.directory[3].length, 0);
}

// With -1 the label decides. MYLAB is found at 7 and stored there again, while OTHER matches
// nothing and gets the lowest free location, 1.
TEST_F(ResultsTest, NegativeVarTakesTheLabelledVariableOrAFreeSlot) {
  auto x = values({1.0f});
  int v = 7;
  ASSERT_EQ(store(v, x, "MYLAB", 0), 0);
  v = -1;
  ASSERT_EQ(store(v, x, "MYLAB", 0), 0);
  EXPECT_EQ(v, 7);
  v = -1;
  ASSERT_EQ(store(v, x, "OTHER", 0), 0);
  EXPECT_EQ(v, 1);
}

TEST_F(ResultsTest, ModeOneWritesTheNoteAndRefreshesTotals) {
  auto x = values({1.0f, 2.0f});
  int v = 0;
  ASSERT_EQ(store(v, x, "NEW", 0), 0);
  EXPECT_EQ(work_area.directory[NDIR - 1].length, 0);  // mode 0 leaves the totals
  // The first store left its location in v. Without this reset the second would go to var# 1 again
  // instead of the next free location, 2.
  v = 0;
  ASSERT_EQ(store(v, x, "NEW2", 1), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(io->output.back(), "NEW2 copied into var#   2");
  EXPECT_EQ(work_area.directory[NDIR - 1].length, 2);
  EXPECT_FALSE(io->status.empty());
}

// Mode 0 stores -1001 as 1001, mode 10 keeps it as -1001. Both stores go to var# 3, so the second
// check also shows that an overwrite replaces the type code.
TEST_F(ResultsTest, TypeCodeSignKeptOnlyWithTensDigitOne) {
  auto x = values({1.0f});
  int v = 3;
  ASSERT_EQ(store_result(v, x, 1, "", "T", -1001, 0, 0), 0);
  EXPECT_EQ(work_area.directory[3].type_code, 1001);
  ASSERT_EQ(store_result(v, x, 1, "", "T", -1001, 0, 10), 0);
  EXPECT_EQ(work_area.directory[3].type_code, -1001);
}

// Values of the cases in use go back to their cases; the other cases get the replacement value
// of the session (here -9), the length is that of the source.
TEST_F(ResultsTest, PerCaseValuesUnderASelection) {
  session_settings.replacement_value = -9.0f;
  auto x = values({10.0f, 20.0f, 30.0f});
  struct Case {
    std::vector<std::int32_t> cases;  // [0] unused; empty: no selection
    int missval;
    std::vector<float> stored;
  };
  // In the second row the source values 10, 20, 30 belong to cases 5, 1, 3 in that order, so 20
  // lands in place 1, 30 in place 3 and 10 in place 5; places 2 and 4 get -9.
  const std::vector<Case> table{
      {{}, 0, {10, 20, 30}},                    // no selection: as they stand
      {{0, 5, 1, 3}, 0, {20, -9, 30, -9, 10}},  // a case list in any order
      {{0, 2, 4, 5}, 1, {-9, 10, -9, 20, 30}},  // the MISSVAL filter
      {{0, 2, 2, 4}, 0, {-9, 20, -9, 30, -9}},  // a case listed twice keeps its last value
      {{0, 1, 9, 3}, 0, {10, -9, 30, -9, -9}},  // a case beyond the source is dropped
  };
  for (const Case& c : table) {
    // The flags and the case list outlive a row, so they are cleared first; otherwise a row that
    // sets one flag would still have the other from the row before.
    clear_case_selection();
    if (!c.cases.empty()) {
      for (std::size_t i = 1; i < c.cases.size(); ++i) case_selection.selected_cases[i] = c.cases[i];
      case_selection.selected_count = static_cast<int>(c.cases.size()) - 1;
      (c.missval != 0 ? case_selection.missval_active : case_selection.selection_in_force) = 1;
      case_selection.missval_value = -9.0f;  // MISSVAL EXCLUDE: the replacement value
    }
    int v = 4;
    ASSERT_EQ(store_case_result(v, x, 3, c.cases.empty() ? 3 : 5, "d", "R", 1, 0, 0), 0);
    std::vector<float> got;
    // The stored length sets how many values are read back, so a wrong length fails the vector
    // comparison just as a wrong value does.
    for (int k = 1; k <= work_area.directory[4].length; ++k) got.push_back(work_area.x(4, k));
    EXPECT_EQ(got, c.stored) << c.cases.size();
  }
  clear_case_selection();
}

// The value a left-out case holds is one the filter in force leaves out again.
TEST_F(ResultsTest, LeftOutValueFitsTheFilterInForce) {
  struct Case {
    int active;
    int mode;
    float compare;
    float replacement;
    float expected;
  };
  // Neighbouring floats are far more than 1 apart at this size, so big + 1 is big again and would
  // not pass a strict comparison. The next representable float does, and it is still finite.
  const float big = 3.0e38f;
  const Case cases[] = {
      {0, 0, 5.0f, -1.0f, -1.0f},                            // no filter: the replacement value
      {1, 0, -99.0f, -1.0f, -99.0f},                         // VALUE=-99
      {1, 1, 50.0f, -1.0f, 51.0f},                           // GREATER=50: -1 is kept, 51 is not
      {1, 1, -5.0f, -1.0f, -1.0f},                           // GREATER=-5: -1 is left out
      {1, 1, 2.5f, -1.0f, 3.0f},                             // the next whole number above
      {1, 2, -50.0f, -1.0f, -51.0f},                         // LESS=-50
      {1, 2, 0.0f, -1.0f, -1.0f},                            // LESS=0: -1 is left out
      {1, 1, -1.0f, -1.0f, 0.0f},                            // GREATER=-1 keeps -1: 0 is left out
      {1, 2, 1.0f, 1.0f, 0.0f},                              // LESS=1 keeps 1: 0 is left out
      {1, 1, big, -1.0f, std::nextafter(big, INFINITY)},     // no whole number fits above
      {1, 2, -big, -1.0f, std::nextafter(-big, -INFINITY)},  // nor below
  };
  for (const Case& c : cases) {
    clear_case_selection();
    case_selection.missval_active = c.active;
    case_selection.missval_mode = c.mode;
    case_selection.missval_value = c.compare;
    session_settings.replacement_value = c.replacement;
    EXPECT_EQ(left_out_value(), c.expected) << c.mode << " " << c.compare;
  }
  clear_case_selection();
}

// The input is out of order on purpose: if the summary sorted the stored data in place, x(1, 1)
// would read 1 instead of 4.
TEST_F(ResultsTest, SummaryOfAVariable) {
  auto x = values({4.0f, 1.0f, 3.0f, 2.0f, 9.0f});
  int v = 1;
  ASSERT_EQ(store(v, x, "S", 0), 0);
  // median of 1 2 3 4 9 is 3 (by hand)
  EXPECT_EQ(work_area.directory[1].median, 3.0f);
  EXPECT_EQ(work_area.directory[1].minimum, 1.0f);
  EXPECT_EQ(work_area.directory[1].maximum, 9.0f);
  EXPECT_EQ(work_area.x(1, 1), 4.0f);  // the stored values keep their order
}

// The note on a constant variable appears even in mode 0, which writes no "copied into" note.
TEST_F(ResultsTest, ConstantVariableNote) {
  auto x = values({3.5f, 3.5f, 3.5f});
  int v = 1;
  ASSERT_EQ(store(v, x, "C", 0), 0);
  EXPECT_EQ(work_area.directory[1].median, 3.5f);
  EXPECT_EQ(work_area.directory[1].minimum, 3.5f);
  EXPECT_EQ(work_area.directory[1].maximum, 3.5f);
  // 1 in I4, 3.5 in the automatic F4.2 (display decimals 2)
  EXPECT_EQ(io->output.back(), ">>> V#   1 is constant: 3.50");
}

// A negative v gives the location after which the search starts: -10 skips 1 to 10 and finds 11.
// From -100 there is nothing left to search, which yields return code 1 and the message.
TEST_F(ResultsTest, FindFreeVar) {
  int v = -10;
  ASSERT_EQ(find_free_var(v), 0);
  EXPECT_EQ(v, 11);
  v = -100;
  EXPECT_EQ(find_free_var(v), 1);
  EXPECT_EQ(io->messages.at(0), "<36> WA full. No free locations.");
}

TEST_F(ResultsTest, RefreshOnAProtectedRectangularWa) {
  // Var# 3 is protected by its negative length. Its magnitude equals the other two lengths, so the
  // work area still counts as rectangular, and this one variable is enough to set the protected
  // switch.
  for (int v = 1; v <= 3; ++v) set_var_entry(v, v == 3 ? -30 : 30, 1, 0, 0);
  refresh_wa_summary();
  const DirectoryEntry& t = work_area.directory[NDIR - 1];
  EXPECT_EQ(t.length, 3);
  EXPECT_EQ(t.tie, 1);
  EXPECT_EQ(t.median, 30.0f);
  EXPECT_EQ(session_switches.switches[SW_WA_PROTECTED], 1);
  EXPECT_EQ(session_switches.switches[SW_WA_HAS_DATA], 1);
  show_wa_status();
  ASSERT_FALSE(io->status.empty());
  // The letters after the count come from the refreshed state: R for rectangular, P for protected.
  EXPECT_EQ(io->status.back(), "WA:*Noname  | V=   3RP ALL=ON  Print=off NoSelect");
}

TEST_F(ResultsTest, RefreshOnAnEmptyWa) {
  // The text is copied into a string before the refresh, so the last check compares with the old
  // format and not with whatever the buffer holds afterwards.
  std::string before(output_line.formats.real_format[1].view());
  refresh_wa_summary();
  const DirectoryEntry& t = work_area.directory[NDIR - 1];
  EXPECT_EQ(t.length, 0);
  EXPECT_EQ(t.tie, 1);
  EXPECT_EQ(t.median, 0.0f);
  EXPECT_EQ(session_switches.switches[SW_WA_HAS_DATA], 0);
  EXPECT_EQ(output_line.formats.real_format[1].view(), before);
}

// A caller may be halfway through building an output line when the status is shown; the pending
// text has to survive that or its line would be lost.
TEST_F(ResultsTest, StatusLineKeepsTheCallersLine) {
  put_text(-1, "partial");
  show_wa_status();
  EXPECT_EQ(pending_line(), "partial");
}

TEST_F(ResultsTest, GroupsOfTheGvar) {
  // Element 0 is unused: cases 1 to 5 belong to groups 2, 1, 2, 3, 1. Groups are listed in order
  // of first appearance, hence 2, 1, 3 and not sorted, and group 1 consists of cases 2 and 5.
  const std::int32_t groups[] = {0, 2, 1, 2, 3, 1};
  ASSERT_EQ(store_gvar(groups, 5, "by region"), 0);
  EXPECT_EQ(io->output.back(), ">>> GVAR stored.");
  std::array<std::int32_t, MCAS + 1> out{};
  int count = 0;
  ASSERT_EQ(list_groups(count, out), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], 3);
  ASSERT_EQ(cases_of_group(count, 1, out), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 5);
  EXPECT_EQ(cases_of_group(count, 4, out), 1);
  EXPECT_EQ(io->output.back(), "Empty group #   4");
}

// The two calls report the same lack in opposite senses: the check returns false, the listing a
// nonzero code.
TEST_F(ResultsTest, NoGvarStored) {
  std::array<std::int32_t, MCAS + 1> out{};
  int count = 0;
  EXPECT_FALSE(check_gvar_stored());
  EXPECT_EQ(list_groups(count, out), 1);
  EXPECT_EQ(io->messages.at(0), "<57> No GVAR stored.");
}

// The stored label is used only for a number within the label count and with a second argument of
// 0. Otherwise the number is written in two columns, so -5 just fits and 100 turns into asterisks.
TEST_F(ResultsTest, GroupLabels) {
  writable_work_area().group_label_count = 2;
  writable_work_area().group_labels[1] = "North";
  EXPECT_EQ(group_label(1, 0), "North");
  EXPECT_EQ(group_label(1, 1).view(), "Group  1");
  EXPECT_EQ(group_label(3, 0).view(), "Group  3");
  EXPECT_EQ(group_label(0, 0).view(), "Group  0");
  EXPECT_EQ(group_label(-5, 0).view(), "Group -5");
  EXPECT_EQ(group_label(100, 0).view(), "Group **");
}

TEST_F(ResultsTest, SelectionQuestions) {
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 2;
  case_selection.selection_basis_length = 10;
  case_selection.selected_cases[1] = 4;
  case_selection.selected_cases[2] = 9;
  EXPECT_EQ(case_index_in_selection(9), 2);
  // Case 5 is not selected and comes back unchanged, whereas case 9 gives its position 2 in the
  // list.
  EXPECT_EQ(case_index_in_selection(5), 5);
  writable_work_area().casids[9] = "NINE";
  writable_work_area().casids[5] = "FIVE";
  int c = 0;
  EXPECT_EQ(find_selected_case_by_casid(c, "NINE"), 0);
  EXPECT_EQ(c, 9);
  // The identifier exists, but at a case outside the selection. That counts as a failure, and c is
  // reset to 0 instead of keeping the 9 from the call before.
  EXPECT_EQ(find_selected_case_by_casid(c, "FIVE"), 1);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(io->messages.at(0), "<72> 'FIVE' removed by case selection.");
  // Turning the selection off also rebuilds the list so that entry 1 is case 1 again, and it
  // widens the basis from 10 to MCAS.
  ASSERT_EQ(turn_selection_off(), 0);
  EXPECT_EQ(io->output.back(), ">>> Selection turned off.");
  EXPECT_EQ(case_selection.selection_in_force, 0);
  EXPECT_EQ(case_selection.selected_cases[1], 1);
  EXPECT_EQ(case_selection.selection_basis_length, MCAS);
}

// The message numbers rely on the first call failing silently: message 0 then belongs to the
// second call. The last call passes although the protected switch is still on, so protection
// matters only for some values of the first argument.
TEST_F(ResultsTest, ContentChecks) {
  EXPECT_FALSE(check_wa_content(0, 1, 1));
  EXPECT_TRUE(io->messages.empty());
  EXPECT_FALSE(check_wa_content(1, 1, 0));
  EXPECT_EQ(io->messages.at(0), "<43> No MATRIX stored.");
  session_switches.switches[SW_WA_PROTECTED] = 1;
  EXPECT_FALSE(check_wa_content(0, 0, 0));
  EXPECT_EQ(io->messages.at(1), "<45> WA is protected.");
  EXPECT_TRUE(check_wa_content(2, 0, 0));
}

// A negative given tolerance is a fraction of the range lo to hi, a positive one is absolute, and
// it counts only when use_given is nonzero.
struct ToleranceCase {
  float x, y, lo, hi;
  int use_given;
  float given;
  bool equal;
};

// The limit itself still counts as equal: 10 and 15 differ by exactly 5. The last two rows pass
// 9.0 with use_given 0; if it were used, 1 and 1.02 would be equal.
TEST_F(ResultsTest, EqualWithinTolerance) {
  // -0.1 of the range 0..50 is 5.0; FUZZ starts at 0.01.
  const ToleranceCase cases[] = {
      {10.0f, 15.0f, 0.0f, 50.0f, 1, -0.1f, true}, {10.0f, 15.5f, 0.0f, 50.0f, 1, -0.1f, false},
      {10.0f, 9.5f, 0.0f, 0.0f, 1, 0.5f, true},    {10.0f, 10.6f, 0.0f, 0.0f, 1, 0.5f, false},
      {1.0f, 1.005f, 0.0f, 0.0f, 0, 9.0f, true},   {1.0f, 1.02f, 0.0f, 0.0f, 0, 9.0f, false},
  };
  for (const ToleranceCase& t : cases) {
    EXPECT_EQ(equal_within_tolerance(t.x, t.y, t.lo, t.hi, t.use_given, t.given), t.equal)
        << t.x << " " << t.y;
  }
}

TEST_F(ResultsTest, CompareReals) {
  EXPECT_TRUE(compare_reals(1.0f, 0, 1.0005f, 0.0f));
  EXPECT_FALSE(compare_reals(1.0f, 0, 1.002f, 0.0f));
  EXPECT_TRUE(compare_reals(2.0f, 1, 1.0f, 0.0f));
  EXPECT_TRUE(compare_reals(1.0f, 2, 2.0f, 0.0f));
  EXPECT_TRUE(compare_reals(5.0f, 3, 1.0f, 4.0f));
  EXPECT_FALSE(compare_reals(4.0f, 3, 1.0f, 4.0f));
}

}  // namespace
}  // namespace kav
