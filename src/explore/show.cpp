// SHOW: the cases whose value of the first listed variable lies beyond the fences, outside or
// inside the hinges, or meets a comparison with a value; named (plain, LONG, SPLIT) for one
// variable, handed to LIST's listing for several; SAVINDEX and SELECTION. Without a criterion
// every selected case, sorted, goes to the listing. The ranking forms are in show_ranked.cpp.
// Reads current_vlist, the option table, the case selection and the WA; writes $0, $1, the case
// order list (index_buffer, listing_count, listing_total), a SHOWINDX variable and the selection.
#include "explore/show.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// First of two help pages. Both are plain text tables whose size is part of the array type, so
// adding or dropping a line means changing the number in the type as well.
constexpr std::array<std::string_view, 27> HELP_CONDITIONAL{
    " Conditional lists (numerical and coded) ",
    "",
    "   SHOW v [<crit>] [LONG] [<opt>]",
    "   SHOW v SPLIT <crit> [SORT] [<opt>]",
    "   SHOW vlist [<crit>] [CODED] [Width=w] [<list-opt>]",
    "",
    " <crit>  FAR      far out values (beyond the outer fences)",
    "         OUT      out values (between inner and outer fences)",
    "         ADJ      adjacent values (between hinges and inner fences)",
    "         EXTREME  far out or out values",
    "         OUTSIDE  values outside the hinges",
    "         INSIDE   values inside the hinges",
    "         IF>v | IF<v | IF=v | IF~v   greater, less, equal, not equal",
    "         IF=(a,b) values from a to b",
    "         G=v | L=v | E=v   greater than, less than, equal to v",
    "",
    " <opt>   FUZZ=f   tolerance of IF=v, IF~v and E=v (SET FUZZ=)",
    "         LONG     casid, group and value of each case",
    "         SPLIT    all cases in two columns: chosen ones left",
    "         SAVINDEX[=v]  save the case numbers as variable SHOWINDX",
    "         SELECTION | CASE  make the shown cases the case selection",
    "         CODED, Width=, any LIST format option (several variables)",
    "",
    " <crit> is always applied to the first variable of the vlist.",
    " Without <crit> SHOW is identical to LIST SORTED, except",
    " that the first variable of the vlist is the sort key.",
    "",
};

constexpr std::array<std::string_view, 20> HELP_RANKINGS{
    " (SHOW continued)",
    "",
    "   SHOW vlist TOPVARS | TOPCASES | TOPRANKS [ASC] [ShowItems=n] [NOALIGN]",
    "   SHOW vlist BOTVARS | BOTCASES | BOTRANKS [DES] [ShowItems=n] [NOALIGN]",
    "   SHOW vlist RANKS_FOR=cas# [ASC]",
    "   SHOW vlist CloseTo=cas#  [<dist>] [FUZZ=f] [DETAILS [COUNTSONLY]] [NOMARK]",
    "   SHOW vlist AwayFrom=cas# [<dist>] [DETAILS [COUNTSONLY]]",
    "",
    " <dist>  N=n          the n closest (most different) cases",
    "         DISTANCE=d   within (outside) distance d of the case",
    "         [Unit=u] [SDV]  u midspreads (std-devs); default 0.5",
    "                      for CloseTo, 2.0 for AwayFrom",
    "",
    " TOPVARS  names per case the variables with the largest values",
    " TOPCASES names per variable the cases with the largest values",
    " TOPRANKS the top cases of the 1st variable, ranked on the others",
    " RANKS_FOR the rank of one case on every variable",
    " NOALIGN  names without fixed width   NODISPLAY  print file only",
    " BERT is an empty command (writes nothing).",
    "",
};

// The pieces of an output line go to -OUT, and the last piece goes to OUT or is followed by
// end_pending_line. A line that ends on a negative channel stays open, and the next output runs on
// behind it.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int ITEM_CASE_WORD = 2;
constexpr int ITEM_CASID = 12;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr int ITEM_CASE = 20;
constexpr std::size_t COMMAND_TEXT = 25;

// Criterion codes.
enum Criterion : int {
  // The numbers carry meaning: run_show takes everything below GREATER as a hinge or fence
  // criterion and the rest as a comparison with a value. A new criterion has to get a code on the
  // right side of 10.
  NONE = 0,
  OUT_VALUES = 1,
  FAR_OUT = 2,
  ADJACENT = 3,
  EXTREME = 4,
  INSIDE = 5,
  OUTSIDE = 6,
  GREATER = 10,
  LESS = 11,
  EQUAL = 12,
  RANGE = 13,
  NOT_EQUAL = 14,
};

// read_criterion fills the criterion and its values; the fuzz is set later by run_show, and only
// EQUAL and NOT_EQUAL use it.
struct ShowRequest {
  int criterion = NONE;
  float value = 0.0f;  // v of 10, 11, 12, 14; a of 13
  float upper = 0.0f;  // b of 13
  float fuzz = 0.0f;
};

// The result is 1 on every path, so a help request reaches the caller as a stopped command with
// nothing left to list. The second page appears only if the first was written and the pause after
// it returned 0.
int write_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_CONDITIONAL) == 0 && page_pause(0) == 0) write_help_lines(HELP_RANKINGS);
  return 1;
}

// The criterion from the options (first of IF, G=, L=, E=, then the keywords).
int read_criterion(ShowRequest& r) {
  // One criterion at most is taken, and the first match wins: with G=3 and L=5 both given, G=3 is
  // used and L=5 has no effect. Finding nothing is no error; the criterion stays NONE and the
  // result is 0.
  const int slot_i = letter_slot('I');
  if (named_value_given(slot_i) != 0 || option_table.list_owner == slot_i) {
    const int relation = named_value_relation();
    std::array<float, 3> values{};
    int count = 0;
    if (relation == 0) {
      // The values arrive from position 1 on, hence three elements for two values. IF=(2,5) gives
      // count 2 and the range from 2 to 5; IF=3 gives count 1 and becomes EQUAL with value 3.
      if (get_value_list(slot_i, 1, "IF=(a,b)", values, 2, count) != 0) return 1;
      r.criterion = count == 2 ? RANGE : EQUAL;
      r.value = values[1];
      r.upper = values[2];
      return 0;
    }
    r.value = named_value(slot_i);
    // Relation 0 was dealt with above; 1 is greater, 2 is less and whatever remains is taken as
    // not equal.
    r.criterion = relation == 1 ? GREATER : relation == 2 ? LESS : NOT_EQUAL;
    return 0;
  }
  constexpr std::array<std::pair<char, int>, 3> compared{{{'G', GREATER}, {'L', LESS}, {'E', EQUAL}}};
  for (const auto& [letter, code] : compared) {
    if (named_value_given(letter_slot(letter)) != 0) {
      r.criterion = code;
      r.value = named_value(letter_slot(letter));
      return 0;
    }
  }
  // OUTS has to stand before OUT: each word is tested by its own length, so the three letters of
  // OUT would also fit OUTSIDE and choose the wrong criterion.
  constexpr std::array<std::pair<std::string_view, int>, 6> words{{{"OUTS", OUTSIDE},
                                                                   {"OUT", OUT_VALUES},
                                                                   {"FAR", FAR_OUT},
                                                                   {"ADJ", ADJACENT},
                                                                   {"EXT", EXTREME},
                                                                   {"INS", INSIDE}}};
  for (const auto& [word, code] : words) {
    if (keyword_given(word, static_cast<int>(word.size())) == 1) {
      r.criterion = code;
      return 0;
    }
  }
  return 0;
}

// Is x chosen by a hinge and fence criterion? f holds the six values of hinges_and_fences.
bool chosen_by_fences(int criterion, float x, const std::array<float, FENCE_VALUES>& f) {
  const float lh = f[LOWER_HINGE - 1];
  const float uh = f[UPPER_HINGE - 1];
  const float lif = f[LOWER_INNER_FENCE - 1];
  const float uif = f[UPPER_INNER_FENCE - 1];
  const float lof = f[LOWER_OUTER_FENCE - 1];
  const float uof = f[UPPER_OUTER_FENCE - 1];
  const double hs = hinge_scale(lh, uh);
  // Two bands [low1, high1) and (low2, high2]; a band turned over by unusual fence factors is
  // one unit wide.
  auto in_bands = [x, hs](float low1, float high1, float low2, float high2) {
    // The edge nearer the middle is kept and the outer one moved. A lower band from 5 to 3 becomes
    // [2, 3), and an upper band from 20 to 18 becomes (20, 21].
    if (high1 < low1) low1 = high1 - 1.0f;
    if (high2 < low2) high2 = low2 + 1.0f;
    return (!below_limit(x, low1, hs) && below_limit(x, high1, hs)) ||
           (above_limit(x, low2, hs) && !above_limit(x, high2, hs));
  };
  switch (criterion) {
    case OUT_VALUES:
      return in_bands(lof, lif, uif, uof);
    case FAR_OUT:
      return below_limit(x, lof, hs) || above_limit(x, uof, hs);
    case ADJACENT:
      return in_bands(lif, lh, uh, uif);
    // This is out and far out together: everything beyond the inner fences, with no outer limit,
    // so no band is needed.
    case EXTREME:
      return below_limit(x, lif, hs) || above_limit(x, uif, hs);
    case INSIDE:
      return !below_limit(x, lh, hs) && !above_limit(x, uh, hs);
    // OUTSIDE comes here; it is the exact opposite of INSIDE, and a value on a hinge counts as
    // inside.
    default:
      return below_limit(x, lh, hs) || above_limit(x, uh, hs);
  }
}

// The text completes the result line "The k cases shown are ... in" of run_show; the caller trims
// it, so the blank after "Out" does not show.
std::string_view fence_criterion_name(int criterion) {
  switch (criterion) {
    case OUT_VALUES:
      return "Out ";
    case FAR_OUT:
      return "Far-Out";
    case ADJACENT:
      return "Adjacent";
    case EXTREME:
      return "Far-Out or Out";
    case INSIDE:
      return "inside the hinges";
    default:
      return "outside the hinges";
  }
}

// With value 3 and fuzz 0.5, EQUAL takes 2.5 to 3.5 with both ends and NOT_EQUAL exactly the rest.
// RANGE includes both ends but ignores the fuzz, and chooses nothing if the first value is the
// larger one. The values compared are finite, because run_show has refused the others.
bool chosen_by_value(const ShowRequest& r, float x) {
  switch (r.criterion) {
    case GREATER:
      return x > r.value;
    case LESS:
      return x < r.value;
    case EQUAL:
      return r.value - r.fuzz <= x && x <= r.value + r.fuzz;
    case RANGE:
      return r.value <= x && x <= r.upper;
    default:
      return x < r.value - r.fuzz || x > r.value + r.fuzz;
  }
}

// The result line of the value criteria.
int value_result_line(const ShowRequest& r, int k, int v) {
  switch (r.criterion) {
    case GREATER:
    case LESS:
      return put_int(-OUT, 8, k, 1, "The ") != 0 || item_text(-OUT, ITEM_CASE_WORD, 1) != 0 ||
             put_text(-OUT, " shown are ") != 0 ||
             put_trimmed_text(-OUT, r.criterion == GREATER ? "greater than " : "less than ") != 0 ||
             put_real(-OUT, 8, r.value, 1, " ") != 0 || put_text(-OUT, " in ") != 0 ||
             item_text(OUT, ITEM_LABEL_NUMBER, v) != 0;
    case RANGE:
      // Here the case word is asked for in the singular (0), and the plural s comes with the text
      // that follows it. The other lines ask for the plural form (1).
      return put_int(-OUT, 1, k, 1, "shown ") != 0 || item_text(-OUT, ITEM_CASE_WORD, 0) != 0 ||
             put_real(-OUT, 8, r.value, 1, "s are in ") != 0 || put_real(OUT, 8, r.upper, 1, " to ") != 0;
    default:
      return put_int(-OUT, 8, k, 1, "The ") != 0 || put_text(-OUT, " shown") != 0 ||
             item_text(-OUT, ITEM_CASE_WORD, 1) != 0 ||
             put_text(-OUT, r.criterion == EQUAL ? " are equal" : " are not equal") != 0 ||
             put_real(-OUT, 8, r.value, 1, " ") != 0 || put_real(-OUT, 9, r.fuzz, 1, " (Fuzz=") != 0 ||
             put_text(OUT, ").") != 0;
  }
}

// The chosen cases of one variable: plain, LONG or SPLIT.
int name_chosen_cases(const std::vector<std::int32_t>& chosen, const std::vector<std::int32_t>& sorted_cases,
                      const std::vector<char>& is_chosen, int v, bool split) {
  const bool long_form = keyword_given("LON", 3) == 1;
  if (split) {
    const bool sorted = keyword_given("SOR", 3) == 1;
    if (put_text(OUT, "Split:left column contains selected cases") != 0) return 1;
    const int n = static_cast<int>(sorted_cases.size());
    // An unchosen case gets this many blanks between its group and its value. The names therefore
    // stay in one column on the left, and only the value moves to the right-hand column.
    const int indent = get_line_metric(3, 1);
    for (int i = 1; i <= n; ++i) {
      // In selection order the i-th selected case; sorted the i-th in value order.
      const int c = sorted ? sorted_cases[static_cast<std::size_t>(i - 1)]
                           : case_selection.selected_cases[static_cast<std::size_t>(i)];
      // Without a grouping variable the length is 0 and the group is shown as 0; the group array
      // is then not read.
      const int group = work_area.gvar_length > 0 ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0;
      // The negative kind asks for the name in fixed width, which the two value columns need to
      // line up.
      if (item_text(-OUT, -ITEM_CASID, c) != 0 || put_int(-OUT, 1, group, 2, " ") != 0) return 1;
      if (is_chosen[static_cast<std::size_t>(c)] == 0 && put_text_repeated(-OUT, " ", indent) != 0) return 1;
      if (put_real(OUT, 1, work_area.x(v, c), 1, " ") != 0) return 1;
    }
    return 0;
  }
  for (const std::int32_t c : chosen) {
    if (long_form) {
      const int group = work_area.gvar_length > 0 ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0;
      // One case is one piece, so that the line wraps between cases.
      const int status = put_composed_item(-OUT, [&](int ch) {
        return item_text(ch, ITEM_CASID, c) != 0 || put_int(ch, 1, group, 2, "[") != 0 ||
                       put_real(ch, 1, work_area.x(v, c), 1, ",") != 0 || put_text(ch, "] ") != 0
                   ? 1
                   : 0;
      });
      if (status != 0) return 1;
    } else if (item_text(-OUT, ITEM_CASE, c) != 0) {
      return 1;
    }
  }
  return end_pending_line(OUT);
}

// SAVINDEX: the chosen case numbers as variable SHOWINDX; $1 := its var#.
int save_index(const std::vector<std::int32_t>& chosen) {
  const int slot_s = letter_slot('S');
  int v = 0;
  // The slot of the letter S also serves ShowItems= in the ranking forms. They do not meet,
  // because run_show goes off to show_ranked long before it comes here.
  if (named_value_given(slot_s) != 0) {
    if (get_int_option(slot_s, OPTION_DEFAULT, 1, 0, 1, NVAR, "SAVINDEX=", v) != 0) return 1;
  } else if (keyword_given("SAVI", 4) == 1) {
    // SAVINDEX without a number: -1 lies outside the 1 to NVAR that a given number may have and
    // tells store_result that no variable was named.
    v = -1;
  } else {
    return 0;
  }
  const int k = static_cast<int>(chosen.size());
  // The result vector counts from 1 and element 0 stays unused. The chosen cases 7 and 3 are
  // stored as {0, 7, 3} with k = 2, so the order by value is kept in SHOWINDX.
  std::vector<float> values(static_cast<std::size_t>(k) + 1, 0.0f);
  for (int i = 1; i <= k; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(chosen[i - 1]);
  const std::string descriptor = "Show:" + fixed(command_line.text.view(), COMMAND_TEXT);
  if (store_result(v, values, k, descriptor, "SHOWINDX", 1, 0, 1) != 0) return 1;
  work_area.result_ints[2] = v;  // $1
  return 0;
}

// Control runs in one line: the ranking forms leave first, then the criterion is read, the first
// variable is fetched and sorted, and the cases are chosen, shown, saved and selected. With out =
// 1 the listing buffer is filled and the caller still has the listing to do.
int run_show(int& out) {
  // Both results are cleared before anything can stop, so a command that ends early leaves no
  // numbers of an earlier one behind.
  work_area.result_ints[1] = 0;  // $0
  work_area.result_ints[2] = 0;  // $1
  refresh_wa_summary();
  out = 0;
  // TOP and BOT are tested before RANKS_FOR=, CloseTo= and AwayFrom=, so they win if several are
  // given. None of these forms comes back here, so SAVINDEX and SELECTION are not read for them.
  if (keyword_given("TOP", 3) == 1 || keyword_given("BOT", 3) == 1) return show_ranked(1);
  if (named_value_given(letter_slot('R')) != 0) return show_ranked(2);
  if (named_value_given(letter_slot('C')) != 0) return show_ranked(11);
  if (named_value_given(letter_slot('A')) != 0) return show_ranked(12);
  const bool split = keyword_given("SPL", 3) == 1;
  if (split && current_vlist.count > 1) {
    write_message(5, "SHOW SPLIT not valid with more than 1 variable.");
    return 1;
  }
  ShowRequest r;
  if (read_criterion(r) != 0) return 1;
  if (split && r.criterion == NONE) {
    write_message(5, "Split requires a split criterion.");
    return 1;
  }
  int n = 0;
  int m = 0;
  // Gives n, the number of selected cases, and m, the length of the variables; m is needed only at
  // the end, for a new selection.
  if (check_analysis_variables(current_vlist, n, m, 0) != 0) return 1;
  const int v = current_vlist.variables[1];
  // At least one element is kept so that data() points to storage even when n is 0.
  std::vector<float> values(static_cast<std::size_t>(std::max(n, 1)));
  for (int i = 1; i <= n; ++i)
    values[static_cast<std::size_t>(i - 1)] =
        work_area.x(v, case_selection.selected_cases[static_cast<std::size_t>(i)]);
  // This must come before the sort and the comparisons, since a NaN has no place in an order and
  // would fail every comparison except through NOT.
  if (!all_finite(values.data(), n)) return refuse_non_finite(v);
  put_caption_item("Showing ", v);
  std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(n, 1)));
  // The order holds positions from 1 to n. For selected cases 4, 7, 9 with values 5, 1, 3 it is 2,
  // 3, 1, which gives the sorted cases 7, 9, 4. The case selection counts from 1 and takes such a
  // position as it is; values counts from 0 and needs it less 1.
  sort_index(0, n, n, values.data(), 0, order.data());
  std::vector<std::int32_t> sorted_cases(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    sorted_cases[static_cast<std::size_t>(i)] =
        case_selection.selected_cases[static_cast<std::size_t>(order[i])];
  // The options are left in place here because the listing that follows still reads its format
  // options. The list starts at element 1 of the index buffer.
  if (r.criterion == NONE) {
    case_selection.listing_count = n;
    case_selection.listing_total = n;
    std::copy(sorted_cases.begin(), sorted_cases.end(), index_buffer.index.begin() + 1);
    out = 1;
    return 0;
  }
  // Runs parallel to sorted_cases: element i of both belongs to the same case. That is why chosen
  // comes out in ascending order of value without another sort.
  std::vector<float> sorted(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    sorted[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(order[i] - 1)];
  std::vector<std::int32_t> chosen;
  // Indexed by case number and not by position, hence the room for MCAS and the unused element 0.
  std::vector<char> is_chosen(MCAS + 1, 0);
  if (r.criterion < GREATER) {
    const float median = quantile(sorted.data(), n, 0.5f);
    std::array<float, FENCE_VALUES> f{};
    hinges_and_fences(1, sorted.data(), n, f.data());
    const float lh = f[LOWER_HINGE - 1];
    const float uh = f[UPPER_HINGE - 1];
    if (put_real(-OUT, 1, median, 1, "Median=") != 0 || put_real(-OUT, 1, lh, 1, " LHinge= ") != 0 ||
        put_real(-OUT, 1, uh, 1, " UHinge=") != 0 || put_real(OUT, 1, uh - lh, 1, " Step=") != 0)
      return 1;
    for (int i = 0; i < n; ++i)
      if (chosen_by_fences(r.criterion, sorted[static_cast<std::size_t>(i)], f))
        chosen.push_back(sorted_cases[i]);
    if (put_int(-OUT, 8, static_cast<int>(chosen.size()), 1, "The ") != 0 ||
        item_text(-OUT, ITEM_CASE_WORD, 1) != 0 ||
        put_text(-OUT, split ? " shown in the left column are " : " shown are ") != 0 ||
        put_trimmed_text(-OUT, fence_criterion_name(r.criterion)) != 0 || put_text(-OUT, " in ") != 0 ||
        item_text(OUT, ITEM_LABEL_NUMBER, v) != 0)
      return 1;
  } else {
    // The session's fuzz is the starting value, and FUZZ= replaces it for this command only.
    r.fuzz = session_settings.fuzz;
    if (r.criterion == EQUAL || r.criterion == NOT_EQUAL) {
      if (get_real_option(letter_slot('F'), OPTION_UNCHANGED, 0, r.fuzz, 0.0f, 0.0f, "FUZZ=", r.fuzz) != 0)
        return 1;
    }
    for (int i = 0; i < n; ++i)
      if (chosen_by_value(r, sorted[static_cast<std::size_t>(i)])) chosen.push_back(sorted_cases[i]);
    if (value_result_line(r, static_cast<int>(chosen.size()), v) != 0) return 1;
  }
  const int k = static_cast<int>(chosen.size());
  // The result line has already reported 0 cases. Leaving here keeps $0 at 0, stores no SHOWINDX
  // and leaves the present selection alone instead of replacing it with an empty one.
  if (k == 0) {
    reset_command_options();
    return 0;
  }
  for (const std::int32_t c : chosen) is_chosen[static_cast<std::size_t>(c)] = 1;
  if (current_vlist.count == 1) {
    if (name_chosen_cases(chosen, sorted_cases, is_chosen, v, split) != 0) return 1;
  } else {
    // The count is what the listing shows, the total what it was chosen from: 5 of 40 cases give 5
    // and 40.
    case_selection.listing_count = k;
    case_selection.listing_total = n;
    std::copy(chosen.begin(), chosen.end(), index_buffer.index.begin() + 1);
    out = 1;
  }
  if (save_index(chosen) != 0) return 1;
  if (keyword_given("SEL", 3) == 1 || keyword_given("CASE", 4) == 1) {
    const std::string text = "Show:" + fixed(command_line.text.view(), COMMAND_TEXT);
    if (select_case_list(chosen, k, m, text, "Old Selection replaced.") != 0) return 1;
  }
  // Cleared only if no listing follows; otherwise the listing would lose options such as Width=
  // and CODED.
  if (out == 0) reset_command_options();
  // Set last, so that a failed save or selection leaves $0 at 0.
  work_area.result_ints[1] = k;  // $0
  return 0;
}

}  // namespace

int select_case_list(std::span<const std::int32_t> cases, int k, int base_length, std::string_view text,
                     std::string_view replaced) {
  CaseSelection& cs = case_selection;
  // The message comes first: if writing it is interrupted, the function returns before the old
  // selection has been touched.
  if ((cs.selection_in_force != 0 || cs.missval_active != 0) &&
      put_text(SCREEN, ">>> " + std::string(replaced)) != 0)
    return 1;
  // Holds k within 0 and what both the list and the selection can take. The cases are copied in
  // the order given, without sorting or a test for duplicates, so SHOW SELECTION leaves a
  // selection in order of value.
  k = std::clamp(k, 0, std::min(MCAS, static_cast<int>(cases.size())));
  for (int i = 1; i <= k; ++i)
    cs.selected_cases[static_cast<std::size_t>(i)] = cases[static_cast<std::size_t>(i - 1)];
  cs.selected_count = k;
  cs.selection_basis_length = base_length;
  // The filter is switched off along with the old selection, and the case list alone is in force
  // afterwards, even with k = 0.
  cs.missval_active = 0;
  cs.selection_word = 0;
  cs.selection_in_force = 1;
  cs.made_by_statement = 0;
  session_settings.selection_text = text;
  show_wa_status();
  return 0;
}

int cmd_show(int& out) {
  out = 0;
  if (session_switches.help_request() != 0) return write_help();
  const int status = run_show(out);
  // Reached whether run_show succeeded or stopped, so no path through it leaves another line width
  // behind.
  set_line_width(1);
  return status;
}

}  // namespace kav
