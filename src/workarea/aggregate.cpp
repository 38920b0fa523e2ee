// AGGREGATE (group 1, code 18). Reads current_vlist, option_table, the WA data, GVAR and its
// labels; rewrites the listed (or new) variables, casids, GVAR, the case naming word, $0..$4
// and Z$. Every statistic is computed from the old values before anything is written, and the
// case states are settled first, so a refused or empty result leaves the WA as it was.
#include "workarea/aggregate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "workarea/gvar.h"

namespace kav {
namespace {

// Puts one case in the place of each group of cases, its values a statistic over the group.
// aggregate fills a Plan step by step: variables and statistic, a code for each case, group
// numbers and first cases, target variables and the final case states. compute_columns then works
// out the new columns, and write_results moves the kept cases up and stores them. This order is
// needed because the targets may be the source variables themselves. The steps return 0 to go on
// and 1 to stop the command.
constexpr std::array<std::string_view, 15> HELP_LINES{
    " Aggregates WA on specified criterion (by default groups are",
    " defined by GVAR). Command is ALLVARS sensitive.",
    "",
    " AGGREGATE [vlist] <on> <stat> [NEW {MODIFYDOC}]",
    "                    [NAGDROP] [FREQMIN=n] [\"checklab\"]",
    "                    KEEP_CASID] [LEAVEDOC][COUNT]",
    "",
    "                    [NOGVAR_DROP]",
    " <on>    | [GVAR] [SLIDE=decimals] [GRP=g#]",
    "         | VAR=aggvar# [SLIDE=decimals] [GRP=g#]",
    "         | LIMIT=(begcas,endcas)]",
    "",
    " <stat>  [MEDIAN]    | MEAN | MIN | MAX | SUM | CENTIL=val",
    "                     | BIWEIGHT {CUT=val}{PARAM=epsi}",
    "",
};

// Output units. The negated unit starts a line that a later call completes, as check_group_length
// does.
constexpr int OUT = 1;
constexpr int SCREEN = 2;

// Letters of the named values.

constexpr int STAT_MEDIAN = 1;
constexpr int STAT_MEAN = 2;
constexpr int STAT_MIN = 3;
constexpr int STAT_MAX = 4;
constexpr int STAT_SUM = 5;
constexpr int STAT_BIWEIGHT = 6;
constexpr int STAT_CENTILE = 7;

// The order is tied to the codes above: the position that choose_keyword reports is used directly
// as the code, so MEDI must be first and BIWE sixth. The centile has no word because a named value
// selects it.
constexpr std::array<std::string_view, 6> STAT_WORDS{"MEDI", "MEAN", "MIN", "MAX", "SUM", "BIWE"};
// Indexed by statistic code; entry 0 is a filler. The names are eight characters wide, which
// update_directory counts on when it builds a descriptor.
constexpr std::array<std::string_view, 8> STAT_NAMES{"",         "MEDIAN  ", "MEAN    ", "MIN     ",
                                                     "MAX     ", "SUM     ", "BIWEIG  ", "CENTIL  "};

// Case states.
constexpr int REMOVED = -1;
// A case outside the groups stays as a case with its own values unless NAGDROP removes it.
constexpr int NO_GROUP = 0;
// This case gives its place to the group's result; the other members stay REMOVED.
constexpr int FIRST_OF_GROUP = 1;

constexpr int MAX_SLIDE = 20;
constexpr double LOWEST_CODE = -2147483648.0;  // group codes are 32-bit integers
constexpr double HIGHEST_CODE = 2147483647.0;

// The chosen statistic with its parameters: cut and tolerance matter only for the biweight, and
// fraction, a share of 1, only for the centile.
struct Statistic {
  int code = STAT_MEDIAN;
  float cut = 4.0f;
  float tolerance = 0.01f;
  float fraction = 0.5f;
};

// The working state of one command.
struct Plan {
  int n = 0;                                     // cases of the listed variables
  int listed = 0;                                // entries of the variable list
  std::array<std::int32_t, NVAR + 1> vars{};     // [1..listed] listed var#s
  std::array<std::int32_t, NVAR + 1> targets{};  // [1..listed] var#s receiving the results
  std::vector<std::int32_t> code;                // [1..n] group code of each case, 0 = none
  std::vector<std::int32_t> state;               // [1..n] REMOVED, NO_GROUP, FIRST_OF_GROUP
  // Index 0 is a filler here and in the vectors below, so the number of groups is groups.size() -
  // 1, and a group number of 0 can mean none.
  std::vector<std::int32_t> groups;              // [1..] distinct codes by first case
  std::vector<std::int32_t> sizes;               // [1..] cases of each group
  std::vector<std::int32_t> first_case;          // [1..] first case of each group
  std::vector<std::int32_t> group_of;  // [1..n] group number (index into groups) of each case, 0 none
  bool new_vars = false;
  // 1 rewrites casids, GVAR and the case naming word, 0 leaves them alone. LEAVEDOC decides it at
  // first, but with NEW choose_targets sets it again from MODIFYDOC.
  int document = 1;
  int count_var = 0;  // COUNT: the var# that receives the group sizes
  Statistic stat;
};

// Turns the 1-based int indexes into the index type of the containers; the index must not be
// negative.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The letter C has two uses. With BIWEIGHT it is the cut; otherwise its presence selects the
// centile, even when a word such as MEAN was given as well.
int read_statistic(Statistic& st) {
  int position = 0;
  choose_keyword(0, position, STAT_WORDS, "");
  // No keyword at all means the median.
  st.code = position == 0 ? STAT_MEDIAN : position;
  if (st.code == STAT_BIWEIGHT) {
    if (get_real_option(letter_slot('C'), OPTION_DEFAULT, 0, 4.0f, 0.0f, 0.0f, "Cut=", st.cut) != 0) return 1;
    if (get_real_option(letter_slot('P'), OPTION_DEFAULT, 0, 0.01f, 0.0f, 0.0f, "Epsi=", st.tolerance) != 0)
      return 1;
  } else if (named_value_given(letter_slot('C')) != 0) {
    st.code = STAT_CENTILE;
    float centile = 0.0f;
    if (get_real_option(letter_slot('C'), OPTION_REQUIRED, 1, 0.0f, 1.0f, 100.0f, "Centile=", centile) != 0)
      return 1;
    // Centile 25 becomes the fraction 0.25 that quantile takes.
    st.fraction = centile * 0.01f;
  }
  return 0;
}

// The statistic of values[0..count-1] (sorted in place by some statistics).
float group_statistic(const Statistic& st, float* values, int count) {
  // A single value is its own result for every statistic, the sum included. Groups reach this
  // point with at least one member.
  if (count == 1) return values[0];
  switch (st.code) {
    case STAT_MEAN:
    case STAT_SUM: {
      // Adding up in double keeps float rounding from piling up over a large group.
      double sum = 0.0;
      for (int i = 0; i < count; ++i) sum += values[i];
      return static_cast<float>(st.code == STAT_SUM ? sum : sum * (1.0 / count));
    }
    case STAT_MIN:
    case STAT_MAX: {
      float lo = 0.0f;
      float hi = 0.0f;
      vector_min_max(values, count, lo, hi);
      return st.code == STAT_MIN ? lo : hi;
    }
    case STAT_BIWEIGHT: {
      std::vector<float> weights(static_cast<std::size_t>(count));
      float estimate = 0.0f;
      biweight_location(values, estimate, count, st.cut, st.tolerance, weights.data());
      return estimate;
    }
    case STAT_CENTILE:
      return quantile(values, count, st.fraction);
    default:
      return quantile(values, count, 0.5f);
  }
}

// Groups from one range of cases (LIMIT=).
int groups_from_limit(Plan& plan) {
  std::array<float, MAX_LIST_VALUES + 1> limits{};
  int count = 0;
  if (get_value_list(letter_slot('L'), 2, "Limit=(begcase,endcase)", limits, 2, count) != 0) return 1;
  int first = 0;
  int last = 0;
  if (check_int_range(first, limits[1], 1, plan.n, "start=") != 0) return 1;
  // The start is the lower bound for the end, so the range cannot run backwards.
  if (check_int_range(last, limits[2], first, plan.n, "end=") != 0) return 1;
  for (int i = 1; i <= plan.n; ++i) {
    const bool in = i >= first && i <= last;
    plan.code[at(i)] = in ? 1 : 0;
    // With limits 3 and 5 over 8 cases, cases 3 to 5 form the group and the other five stay as
    // they are. Members begin as REMOVED, and settle_groups then raises case 3 to first of the
    // group.
    plan.state[at(i)] = in ? REMOVED : NO_GROUP;
  }
  plan.groups.push_back(1);
  return 0;
}

// "<83> Cannot aggregate." after the line on a grouping variable of the wrong length.
int check_group_length(int available, const std::string& group_text, Plan& plan) {
  // A grouping variable that is too short is refused, since its last cases would have no code. One
  // that is too long only brings a warning, because no more than n values are read from it.
  if (available == plan.n) return 0;
  if (put_text(-OUT, ">>> Group var " + std::string(trimmed(group_text))) != 0) return 1;
  if (available < plan.n) {
    if (put_text(OUT, " not defined for all cases.") == 0) write_message(83, "Cannot aggregate.");
    return 1;
  }
  if (put_text(OUT, " is longer than vars. to aggregate.") != 0) return 1;
  return put_text(OUT, ">>> Only n first used.");
}

// Groups from GVAR or from the values of VAR=; SLIDE= and GRP= applied.
int groups_from_codes(Plan& plan) {
  double factor = 1.0;
  if (named_value_given(letter_slot('S')) != 0) {
    int slide = 0;
    if (get_int_option(letter_slot('S'), OPTION_REQUIRED, 1, 0, -MAX_SLIDE, MAX_SLIDE, "Slide=decimals",
                       slide) != 0)
      return 1;
    // With two cases in mind: SLIDE=1 multiplies by 10, so 2.57 ends as code 25, and SLIDE=-1
    // divides by 10, so 27 ends as code 2.
    factor = std::pow(10.0, slide);
  }
  std::string description;
  std::string group_text;
  int available = 0;
  std::vector<float> source(at(plan.n) + 1, 0.0f);
  if (named_value_given(letter_slot('V')) != 0) {
    int v = 0;
    if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 3, 0, 1, NVAR, "Var=", v) != 0) return 1;
    int total = 0;
    if (fetch_selected_values(total, available, v) != 0) return 1;
    // The shorter length bounds the copy, as source has room for just the n cases; a difference in
    // length is dealt with further down.
    for (int i = 1; i <= std::min(available, plan.n); ++i)
      source[at(i)] = scratch_vectors.analysis_values[at(i)];
    Text<48> descriptor;
    group_text = get_var_label_descriptor(v, descriptor).str();
    description = descriptor.str();
  } else {
    if (!check_gvar_stored()) return 1;
    if (get_session_name(4, 0, "", description, DESCRIPTOR_LENGTH) != 0 && trimmed_length(description) == 0) {
      write_message(0, "\"labcheck\" error (short or truncated.");
      return 1;
    }
    available = std::clamp(work_area.gvar_length, 0, MCAS);
    for (int i = 1; i <= std::min(available, plan.n); ++i)
      source[at(i)] = static_cast<float>(work_area.gvar_groups[at(i)]);
    group_text = "GVAR";
  }
  if (put_text(OUT, "Groups defined by:" + std::string(trimmed(description))) != 0) return 1;
  // The quoted text has to equal the beginning of the description, so "AGE" accepts "AGE IN
  // YEARS". A quoted text longer than DESCRIPTOR_LENGTH can never match.
  if (option_table.quoted_count != 0) {
    const std::size_t length = option_table.quoted_text.trimmed_length();
    const std::string padded = fixed(description, DESCRIPTOR_LENGTH);
    if (padded.substr(0, std::min(length, DESCRIPTOR_LENGTH)) !=
        option_table.quoted_text.view().substr(0, length)) {
      if (put_text(SCREEN, ">>> (name check) Incorrect group variable") == 0)
        write_message(83, "Cannot Aggregate");
      return 1;
    }
  }
  if (check_group_length(available, group_text, plan) != 0) return 1;
  // Every code is tested before any is used: one past the integer range would merge groups.
  for (int i = 1; i <= plan.n; ++i) {
    // Decimals are cut toward zero, so 0.9 and -0.9 both become 0, which means no group.
    const double code = std::trunc(static_cast<double>(source[at(i)]) * factor);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(code >= LOWEST_CODE && code <= HIGHEST_CODE)) return invalid_group_number(code);
    plan.code[at(i)] = static_cast<std::int32_t>(code);
  }

  if (named_value_given(letter_slot('G')) != 0) {
    int g = 0;
    if (get_int_option(letter_slot('G'), OPTION_REQUIRED, 0, 0, 0, 0, "Group=", g) != 0) return 1;
    bool present = false;
    for (int i = 1; i <= plan.n; ++i) {
      // The wanted group is compared with the code after SLIDE. Since 0 stands for no group, GRP=0
      // finds nothing and ends in the empty group message.
      if (plan.code[at(i)] == g && g != 0) {
        present = true;
      } else {
        plan.code[at(i)] = 0;
        plan.state[at(i)] = NO_GROUP;
      }
    }
    if (!present) {
      if (put_int(-SCREEN, 8, g, 1, "<48> empty group#  ") == 0) finish_message(48);
      return 1;
    }
    plan.groups.push_back(g);
    return 0;
  }
  // emplace succeeds only for a code not met before, so the groups are numbered in the order of
  // their first cases: codes 5, 2, 5, 0, 7 give groups 5, 2 and 7, and the fourth case belongs to
  // none.
  std::unordered_map<std::int32_t, int> seen;
  for (int i = 1; i <= plan.n; ++i) {
    const std::int32_t c = plan.code[at(i)];
    if (c == 0) {
      plan.state[at(i)] = NO_GROUP;
    } else if (seen.emplace(c, static_cast<int>(plan.groups.size())).second) {
      plan.groups.push_back(c);
    }
  }
  return 0;
}

// Members, first cases and sizes of the groups; each case's group number.
void settle_groups(Plan& plan) {
  const int count = static_cast<int>(plan.groups.size()) - 1;
  plan.sizes.assign(at(count) + 1, 0);
  plan.first_case.assign(at(count) + 1, 0);
  plan.group_of.assign(at(plan.n) + 1, 0);
  std::unordered_map<std::int32_t, int> number;
  // Maps each code back to its group number, so the pass over the cases needs no search through
  // the list.
  for (int j = 1; j <= count; ++j) number.emplace(plan.groups[at(j)], j);
  for (int i = 1; i <= plan.n; ++i) {
    const std::int32_t c = plan.code[at(i)];
    if (c == 0) continue;
    auto it = number.find(c);
    if (it == number.end()) continue;
    const int j = it->second;
    plan.group_of[at(i)] = j;
    // The size is still 0 only at the first member met, and as the cases are taken in rising order
    // that is the lowest one. Later members just raise the size and stay REMOVED, which leaves one
    // case for each group.
    if (plan.sizes[at(j)]++ == 0) {
      plan.first_case[at(j)] = i;
      plan.state[at(i)] = FIRST_OF_GROUP;
    }
  }
}

// Free var#s for NEW, one after the other.
int find_new_targets(Plan& plan) {
  // v is not reset between entries, so no two get the same var#. If 1, 2 and 4 are in use, two new
  // variables get 3 and 5. The test against NVAR stands before the directory lookup to keep the
  // index in range.
  int v = 0;
  for (int k = 1; k <= plan.listed; ++k) {
    do {
      ++v;
    } while (v <= NVAR && work_area.directory[v].length != 0);
    if (v > NVAR) {
      if (put_int(-SCREEN, 1, plan.listed, 1, "<36> cannot aggregate ") == 0 &&
          put_text(SCREEN, " variables. Not enough space in WA") == 0) {
        put_text(SCREEN, "for new variables");
      }
      // The number is recorded even when the output of the message was interrupted.
      record_message_number(36);
      return 1;
    }
    plan.targets[at(k)] = v;
  }
  return 0;
}

// COUNT: the free var# for the group sizes, one that no new variable takes, found before the WA
// changes. 0, or 1 after message 36 (no room).
int find_count_target(Plan& plan) {
  // The targets chosen for NEW are not yet entered in the directory, so find_free_var can still
  // offer one of them. This range lets the loop pass over those.
  const auto first = plan.targets.begin() + 1;
  const auto last = first + plan.listed;
  int v = 0;
  do {
    // The search goes on from the negated last var#. The loop counts on getting a different var#
    // each time, as a repeated answer would keep it running.
    v = -v;
    if (find_free_var(v) != 0) return 1;
  } while (plan.new_vars && std::find(first, last, v) != last);
  plan.count_var = v;
  return 0;
}

// The var#s that receive the results, and the one for COUNT: every store has its room before
// the first change of the WA. The line about casids and GVAR follows, so that a refused command
// never claims a change. 0, or 1 after the message.
int choose_targets(Plan& plan) {
  if (plan.new_vars) {
    plan.document = keyword_given("MOD", 3) == 1 ? 1 : 0;
    if (find_new_targets(plan) != 0) return 1;
    if (keyword_given("COU", 3) == 1 && find_count_target(plan) != 0) return 1;
    return put_text(OUT, plan.document == 1 ? "Casid/GVAR updated." : "Casid/GVAR not modified.") != 0 ? 1
                                                                                                       : 0;
  } else {
    for (int k = 1; k <= plan.listed; ++k) {
      const int v = plan.vars[at(k)];
      // Every listed variable is tested here, so one protected variable refuses the command before
      // another has been overwritten.
      if (!check_var_writable(v, 1)) {
        write_message(83, "Cannot aggregate. Protected variable(s)");
        return 1;
      }
      plan.targets[at(k)] = v;
    }
  }
  return keyword_given("COU", 3) == 1 ? find_count_target(plan) : 0;
}

// NAGDROP and FREQMIN=: the final case states, with their reports.
int drop_cases(Plan& plan, int& kept) {
  if (keyword_given("NAGD", 4) == 1) {
    int dropped = 0;
    for (int i = 1; i <= plan.n; ++i) {
      // Only cases outside the groups have this state by now. Members that are not first are
      // REMOVED already and do not enter the count.
      if (plan.state[at(i)] == NO_GROUP) {
        plan.state[at(i)] = REMOVED;
        ++dropped;
      }
    }
    work_area.result_ints[4] = dropped;
    if (put_int(OUT, 1, dropped, -4, "dropped (not in any group).") != 0) return 1;
  }
  if (named_value_given(letter_slot('F')) != 0) {
    int freq_min = 0;
    if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 1, 0, 1, plan.n, "FreqMin=n", freq_min) != 0)
      return 1;
    int dropped = 0;
    const int count = static_cast<int>(plan.groups.size()) - 1;
    for (int j = 1; j <= count; ++j) {
      // With FREQMIN=3, groups of 5, 2 and 1 cases lose the last two.
      if (plan.sizes[at(j)] >= freq_min || plan.sizes[at(j)] == 0) continue;
      // The first case is the only one of its group still kept, so removing it drops the whole
      // group.
      plan.state[at(plan.first_case[at(j)])] = REMOVED;
      ++dropped;
    }
    work_area.result_ints[5] = dropped;
    if (put_int(OUT, 1, dropped, -1, "groups dropped (FreqMin: n too small).") != 0) return 1;
  }
  kept = 0;
  // Counts the groups that remain plus the ungrouped cases that were not dropped. The later steps
  // size their arrays by this number.
  for (int i = 1; i <= plan.n; ++i) kept += plan.state[at(i)] != REMOVED ? 1 : 0;
  return 0;
}

// The new columns of every list entry at the kept positions, computed from the old values.
std::vector<float> compute_columns(const Plan& plan, int kept) {
  // One block of kept values for each list entry, one after the other: with 10 cases kept, the
  // third entry starts at offset 20.
  std::vector<float> columns(at(plan.listed) * at(kept));
  const int count = static_cast<int>(plan.groups.size()) - 1;
  // The member lists are built once and serve every variable, in place of a search through the
  // cases for each one.
  std::vector<std::vector<std::int32_t>> members(at(count) + 1);
  for (int i = 1; i <= plan.n; ++i) {
    if (plan.group_of[at(i)] != 0) members[at(plan.group_of[at(i)])].push_back(i);
  }
  std::vector<float> values;
  for (int k = 1; k <= plan.listed; ++k) {
    const int v = plan.vars[at(k)];
    float* column = &columns[at(k - 1) * at(kept)];
    int position = 0;
    for (int i = 1; i <= plan.n; ++i) {
      const int s = plan.state[at(i)];
      if (s == REMOVED) continue;
      if (s == FIRST_OF_GROUP) {
        const auto& cases = members[at(plan.group_of[at(i)])];
        values.resize(cases.size());
        // The statistic gets a copy because it may reorder the values it is given.
        for (std::size_t m = 0; m < cases.size(); ++m) values[m] = work_area.x(v, cases[m]);
        // position moves on for each case that is not REMOVED, so it ends at kept. write_results
        // walks the states by the same rule, which keeps values and casids in step.
        column[position++] = group_statistic(plan.stat, values.data(), static_cast<int>(values.size()));
      } else {
        // A case without a group keeps its old value.
        column[position++] = work_area.x(v, i);
      }
    }
  }
  return columns;
}

// Uses the label stored for the group when its code has one. Otherwise the code is right-aligned
// in three columns after a G: 7 gives G, two blanks and 7, while 1234 and -100 are too wide and
// give "G***".
std::string group_casid(std::int32_t code) {
  if (code >= 1 && code <= work_area.group_label_count && code <= GVAR_LABELS)
    return std::string(work_area.group_labels[at(code)].columns(1, CASID_LENGTH));
  const std::string digits = std::to_string(code);
  if (digits.size() > 3) return "G***";
  return "G" + std::string(3 - digits.size(), ' ') + digits;
}

// Moves the kept cases up and writes the new columns; casids and GVAR move with them when the
// case documentation is rewritten.
void write_results(Plan& plan, int kept, const std::vector<float>& columns,
                   std::vector<std::int32_t>& kept_group) {
  kept_group.assign(at(kept) + 1, 0);
  int position = 0;
  for (int i = 1; i <= plan.n; ++i) {
    if (plan.state[at(i)] == REMOVED) continue;
    ++position;
    // Remembers which group each new case stands for, as the old positions are no longer valid
    // after the move; 0 marks a case outside the groups.
    kept_group[at(position)] = plan.state[at(i)] == FIRST_OF_GROUP ? plan.group_of[at(i)] : 0;
    if (plan.document == 1) {
      // position never passes i, so a move overwrites only a case already dealt with, and the copy
      // can be done in place.
      writable_work_area().casids[at(position)] = writable_work_area().casids[at(i)];
      writable_work_area().gvar_groups[at(position)] = writable_work_area().gvar_groups[at(i)];
    }
  }
  for (int k = 1; k <= plan.listed; ++k) {
    const int t = plan.targets[at(k)];
    const float* column = &columns[at(k - 1) * at(kept)];
    for (int p = 1; p <= kept; ++p) writable_work_area().x(t, p) = column[p - 1];
  }
}

// Gives each target its new length and summary. Overwritten variables keep their label and get a
// mark in the descriptor, while new ones get a label and a descriptor derived from their source.
int update_directory(const Plan& plan, int kept) {
  const std::string_view name = STAT_NAMES[at(plan.stat.code)];
  for (int k = 1; k <= plan.listed; ++k) {
    const int t = plan.targets[at(k)];
    if (!plan.new_vars) {
      set_var_entry(t, kept, 0, 0, 2);
      if (update_var_summary(t, 0) != 0) return 1;
      writable_work_area().descriptors[at(t)].put(46, "*a*");
    } else {
      const int v = plan.vars[at(k)];
      Text<48> descriptor;
      const Text<8> label = get_var_label_descriptor(v, descriptor);
      // The parts fill the fields exactly: 2 + 6 characters for the label of 8, and 2 + 8 + 1 + 37
      // for the descriptor of 48.
      set_var_label_descriptor(t, "A_" + std::string(label.columns(1, 6)),
                               "A_" + std::string(name) + " " + std::string(descriptor.columns(1, 37)));
      set_var_entry(t, kept, 1, 0, 0);
      if (update_var_summary(t, 0) != 0) return 1;
    }
  }
  return 0;
}

int rewrite_documentation(const Plan& plan, int kept, const std::vector<std::int32_t>& kept_group) {
  if (put_text(0, " Groups=new cases: ") != 0) return 1;
  // Here nothing more is needed for the casids, as write_results has already moved the first
  // case's casid to the new position.
  if (keyword_given("KEE", 3) == 1) {
    if (put_text(OUT, " new casids: casid of first (old) case in grp") != 0) return 1;
  } else {
    if (put_text(OUT, " new casids Gxxx defined") != 0) return 1;
    for (int p = 1; p <= kept; ++p) {
      const int j = kept_group[at(p)];
      // A case outside the groups keeps the casid and GVAR code it came with.
      if (j == 0) continue;
      const std::int32_t code = plan.groups[at(j)];
      writable_work_area().casids[at(p)] = group_casid(code);
      writable_work_area().gvar_groups[at(p)] = code;
    }
  }
  if (work_area.gvar_length > 0 && keyword_given("NOG", 3) == 0) {
    // Sorting is done on a copy, since GVAR itself has to stay in case order.
    std::vector<std::int32_t> codes(work_area.gvar_groups.begin() + 1,
                                    work_area.gvar_groups.begin() + 1 + kept);
    std::sort(codes.begin(), codes.end());
    const auto distinct = std::unique(codes.begin(), codes.end()) - codes.begin();
    // As many distinct codes as cases means that GVAR groups nothing any more. Codes 5, 2, 7 over
    // three cases drop it; 5, 2, 0, 0 give three codes over four cases, so it stays with the new
    // length.
    if (distinct == kept) {
      if (put_text(OUT, ">>> GVAR dropped (each case is in a different group).") != 0) return 1;
      writable_work_area().gvar_length = 0;
      writable_work_area().group_label_count = 0;
      for (auto& label : writable_work_area().group_labels) label.clear();
    } else {
      writable_work_area().gvar_length = kept;
    }
  }
  writable_work_area().row_name = "ag_" + std::string(writable_work_area().row_name.columns(1, 10));
  return 0;
}

int store_counts(const Plan& plan, int kept, const std::vector<std::int32_t>& kept_group) {
  std::vector<float> sizes(at(kept) + 1, 0.0f);
  for (int p = 1; p <= kept; ++p) {
    const int j = kept_group[at(p)];
    // A kept case outside the groups stands for itself and counts 1. Groups show their full size,
    // taken before the members were removed.
    sizes[at(p)] = j == 0 ? 1.0f : static_cast<float>(plan.sizes[at(j)]);
  }
  int v = plan.count_var;
  if (store_result(v, sizes, kept, "Number of cases in each group", "AggNCOU", 1, 0, 1) != 0) return 1;
  work_area.result_ints[3] = v;
  return 0;
}

int write_summary(const Plan& plan, int kept) {
  const std::string_view name = STAT_NAMES[at(plan.stat.code)];
  if (put_int(-OUT, 1, plan.listed, -3, "aggregated on " + std::string(name)) != 0) return 1;
  if (put_int(0, 8, kept, 1, "forming ") != 0) return 1;
  return put_text(OUT, " groups.");
}

// Runs the steps in the one order that works: each needs what the steps before it put into the
// Plan, and the options that can be refused are read before write_results changes data.
int aggregate() {
  if (!check_wa_content(0, 0, 0)) return 1;
  if (turn_selection_off() != 0) return 1;
  Plan plan;
  VariableList list = current_vlist;
  int count = 0;
  if (check_analysis_variables(list, count, plan.n, 9) != 0) return 1;
  // The clamps here and below keep n and listed within the fixed arrays that they index.
  plan.n = std::clamp(plan.n, 0, MCAS);
  plan.listed = std::clamp(list.count, 0, NVAR);
  for (int k = 1; k <= plan.listed; ++k) plan.vars[at(k)] = list.variables[at(k)];
  if (read_statistic(plan.stat) != 0) return 1;
  plan.code.assign(at(plan.n) + 1, 0);
  // All cases start as REMOVED. The grouping step turns those without a group to NO_GROUP and
  // settle_groups marks the first of each group, so the remaining members need no step of their
  // own.
  plan.state.assign(at(plan.n) + 1, REMOVED);
  plan.groups.assign(1, 0);
  plan.document = keyword_given("LEAV", 4) == 1 ? 0 : 1;
  plan.new_vars = keyword_given("NEW", 3) == 1;
  // LIMIT may arrive as a named value or as a value list. Either way it takes precedence over GVAR
  // and VAR=.
  const bool by_limit =
      named_value_given(letter_slot('L')) != 0 || option_table.list_owner == letter_slot('L');
  if ((by_limit ? groups_from_limit(plan) : groups_from_codes(plan)) != 0) return 1;
  settle_groups(plan);
  if (choose_targets(plan) != 0) return 1;
  int kept = 0;
  if (drop_cases(plan, kept) != 0) return 1;
  // This has to be caught before write_results, which would otherwise shrink the variables to no
  // cases.
  if (kept == 0) {
    if (put_text(OUT, ">>> No observations left!") == 0) write_message(83, "Cannot aggregate.");
    return 1;
  }

  const std::vector<float> columns = compute_columns(plan, kept);
  std::vector<std::int32_t> kept_group;
  write_results(plan, kept, columns, kept_group);
  if (update_directory(plan, kept) != 0) return 1;
  if (plan.document == 1 && rewrite_documentation(plan, kept, kept_group) != 0) return 1;
  if (keyword_given("COU", 3) == 1 && store_counts(plan, kept, kept_group) != 0) return 1;
  if (write_summary(plan, kept) != 0) return 1;
  // The code and the number of cases are set only after the steps that can still fail.
  work_area.result_ints[2] = plan.stat.code;
  work_area.result_ints[1] = kept;
  set_result_string(STAT_NAMES[at(plan.stat.code)]);
  refresh_wa_summary();
  show_wa_status();
  reset_command_options();
  return 0;
}

}  // namespace

// A help request is answered without running any part of the aggregation.
int cmd_aggregate() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  return aggregate();
}

}  // namespace kav
