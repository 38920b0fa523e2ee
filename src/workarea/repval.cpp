// REPVAL (mode 6 of cmd_weight_code): missing observations. Counts them per variable or
// listwise, fills them from other variables, replaces them by a constant, or imputes the
// median or mean of the variable, of the case's group or of the case's other variables.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/weight_code.h"

namespace kav {

namespace {

// Throughout this file a negated channel is passed for the pieces of a line and the positive one
// for its last piece. Swapping the sign breaks a line in two or runs two together.
constexpr int SCREEN = 2;
constexpr int NOTES = 6;
// Takes the place of SCREEN for the lines about single variables when SHORT is given; the totals
// still go to SCREEN.
constexpr int DROPPED = 12;

constexpr std::array<std::string_view, 20> REPVAL_HELP{
    " Changes observations with system replacement values",
    " REPVAL <opt> [MISS=v | GREATER=v | LESS=v | OUTSIDE=(min,max)]",
    "              [SHORT]",
    " <opt>",
    " vlist [DISPLAY] [MONLY]  Missing value count",
    " vlist LISTWISE           Count valid N after listwise deletion",
    "                            of missing observations.",
    " v,vlist UPDATE           Update v from vlist if an observation",
    "                            is missing in vs.",
    " vlist VALUE=val          Replace with val",
    "",
    " vlist [MEDIAN | MEAN]    Replace with variable MEDIAN or MEAN",
    "          [NMIN=min_n]",
    " vlist GROUPWISE <opt1>   Replace with group MEDIAN (MEAN)",
    " v,vlist CASEWISE <opt1>  Replace with median (mean) accross",
    "                          the case",
    "",
    "   <opt1> [{MEDIAN} | MEAN] [NMIN=min_n]",
    "",
    " See also CHECK.",
};

// Turns a list position, counted from 1, into a variable number.
int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

// Turns a position among the selected cases, counted from 1, into a case number of the work area.
// If cases 2, 5 and 9 are selected, case_at(2) is 5; a write using the position itself would hit
// the wrong case.
int case_at(int i) {
  return case_selection.selected_cases[static_cast<std::size_t>(i)];
}

// The rule that decides which values count as missing. mode is 0 for equal to a, 1 for greater
// than a, 2 for less than a and 3 for outside a to b; b is used by mode 3 alone.
struct Missing {
  int mode = 0;
  float a = 0.0f;
  float b = 0.0f;
  bool is(float x) const { return compare_reals(x, mode, a, b); }
};

// Takes the first rule given, in the order MISS, GREATER, LESS, OUTSIDE, and prints it, so the
// user sees what is treated as missing before any value is changed.
int read_missing(Missing& m) {
  // The position in this table becomes the mode handed to compare_reals, so the entries must not
  // be reordered.
  const std::array<std::pair<char, std::string_view>, 3> single{{{'M', "="}, {'G', ">"}, {'L', "<"}}};
  for (std::size_t k = 0; k < single.size(); ++k) {
    const int slot = letter_slot(single[k].first);
    if (named_value_given(slot) == 0) continue;
    m.mode = static_cast<int>(k);
    m.a = named_value(slot);
    return put_text(-SCREEN, "Missing values ") | put_real(SCREEN, 8, m.a, 1, single[k].second);
  }
  const int o_slot = letter_slot('O');
  if (named_value_given(o_slot) != 0 || option_table.list_owner == o_slot) {
    // The list is filled from index 1, hence the extra element and the reads of values[1] and
    // values[2].
    std::array<float, MAX_LIST_VALUES + 1> values{};
    int count = 0;
    if (get_value_list(o_slot, 2, "outside=(min,max)", values, MAX_LIST_VALUES, count) != 0) return 1;
    m.mode = 3;
    m.a = values[1];
    m.b = values[2];
    return put_text(-SCREEN, "Missing values ") | put_real(-SCREEN, 8, m.a, 1, "outside range ") |
           put_real(SCREEN, 8, m.b, 1, "<-->");
  }
  // Without an option, missing means equal to the replacement value of the session.
  m.mode = 0;
  m.a = session_settings.replacement_value;
  return put_text(-SCREEN, "Missing values ") | put_real(-SCREEN, 8, m.a, 1, "=") |
         put_text(SCREEN, " (RepVal).");
}

// Settings read once by repval_command and passed unchanged to whichever form runs. nmin is the
// least number of valid values from which a median or mean may be formed.
struct Options {
  Missing missing;
  int channel = SCREEN;
  bool mean = false;
  int nmin = 2;
};

// Median or mean of values, as the command asks.
float statistic(const Options& o, std::vector<float>& values) {
  // The callers compare the size with nmin beforehand, so this is not reached with an empty
  // vector. The standard deviation is computed along with the mean and discarded.
  const int n = static_cast<int>(values.size());
  if (o.mean) {
    float sd = 0.0f;
    return mean_and_sd(sd, values.data(), n);
  }
  return quantile(values.data(), n, 0.5f);
}

// Fetches the selected values of v into a vector of its own: the values at positions 1..n.
int fetch(int v, std::vector<float>& values, int& length) {
  int n = 0;
  if (fetch_selected_values(length, n, v) != 0) return 1;
  // The scratch vector is shared and counts from 1, while the copy counts from 0: values[i]
  // belongs to case_at(i + 1). The copy also keeps the original values readable while the work
  // area is being changed.
  values.assign(scratch_vectors.analysis_values.begin() + 1, scratch_vectors.analysis_values.begin() + 1 + n);
  return 0;
}

// Reports only and changes no data. result_ints[1] holds the missing count of the last variable;
// slot 2 is set when several variables are listed, and slots 3 and 4 when at least two of them
// have missing values.
int count_form(const Options& o) {
  const bool monly = keyword_given("MON", 3) == 1;
  const int nv = current_vlist.count;
  int with_missing = 0;
  int smallest = 0;
  int largest = 0;
  std::vector<float> x;
  for (int j = 1; j <= nv; ++j) {
    const int v = listed(j);
    int length = 0;
    if (fetch(v, x, length) != 0) return 1;
    const int n = static_cast<int>(x.size());
    const int c =
        static_cast<int>(std::count_if(x.begin(), x.end(), [&](float value) { return o.missing.is(value); }));
    // MONLY hides the line of a variable without missing values, but the variable still enters the
    // totals below.
    if (!(monly && c == 0)) {
      if (item_text(-o.channel, 14, v) != 0 || put_int(-o.channel, 8, n, 1, " N=") != 0) return 1;
      // Shown when fewer values were fetched than the variable has.
      if (n < length && put_int(-o.channel, 8, length, 1, " out of ") != 0) return 1;
      if (c != 0 && put_int(-o.channel, 8, c, 1, "; missing N=") != 0) return 1;
      if (put_text(o.channel, "") != 0) return 1;
    }
    work_area.result_ints[1] = c;
    if (c > 0) {
      // The first variable with missing values seeds the minimum; starting from 0 would keep it at
      // 0. Counts 0, 4, 2 give smallest 2, largest 4 and two variables with missing values.
      smallest = with_missing == 0 ? c : std::min(smallest, c);
      largest = std::max(largest, c);
      ++with_missing;
    }
  }
  if (nv > 1) {
    if (put_int(-SCREEN, 8, with_missing, 1, "") != 0 || put_int(-SCREEN, 8, nv, 1, "/") != 0 ||
        put_text(SCREEN, " with missing values.") != 0)
      return 1;
    // A smallest and largest count tell something new only when two or more variables have missing
    // values.
    if (with_missing >= 2) {
      if (put_int(-SCREEN, 8, smallest, 1, "Smallest/largest missing values count in any variable ") != 0 ||
          put_int(SCREEN, 8, largest, 1, "/") != 0)
        return 1;
      work_area.result_ints[3] = smallest;
      work_area.result_ints[4] = largest;
    }
    work_area.result_ints[2] = with_missing;
  }
  return 0;
}

// Counts the cases that would be lost if one missing value in any listed variable excluded the
// whole case. Nothing is changed.
int listwise(const Options& o) {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  int lost = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= current_vlist.count; ++j) {
      if (o.missing.is(work_area.x(listed(j), case_at(i)))) {
        ++lost;
        // A case is lost once, however many of its values are missing; without the break, n - lost
        // would come out too small.
        break;
      }
    }
  }
  if (put_int(-SCREEN, 8, n, 1, "Total N=") != 0 || put_int(-SCREEN, 8, lost, 1, ";") != 0 ||
      put_text(SCREEN, "missing with listwise deletion.") != 0)
    return 1;
  work_area.result_ints[1] = lost;
  work_area.result_ints[2] = n - lost;
  return 0;
}

// Fills gaps in the first listed variable from the others. The list order is the order of
// preference: the first variable with a valid value supplies it. If v is missing and the next two
// hold missing and 7, v becomes 7.
int update(const Options& o) {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  if (current_vlist.count < 2) {
    write_exempt_message(5, "Requires at least a 2nd variable.");
    return 1;
  }
  const int v = listed(1);
  if (!check_var_writable(v, 1)) return 1;
  int updates = 0;
  int still = 0;
  for (int i = 1; i <= n; ++i) {
    const int c = case_at(i);
    if (!o.missing.is(work_area.x(v, c))) continue;
    bool done = false;
    for (int j = 2; j <= current_vlist.count && !done; ++j) {
      const float x = work_area.x(listed(j), c);
      // A missing value must not be copied; it would count as an update while the gap remained.
      if (o.missing.is(x)) continue;
      writable_work_area().x(v, c) = x;
      done = true;
    }
    // Each case in which v was missing ends up in exactly one of the two counters, so together
    // they give the number of gaps found.
    done ? ++updates : ++still;
  }
  if (put_int(SCREEN, 8, updates, -1, " updated.") != 0) return 1;
  work_area.result_ints[1] = updates;
  work_area.result_ints[2] = still;
  session_settings.wa_modified = 1;
  return update_var_summary(v, 1);
}

// Writes one constant over the missing values of each listed variable, with no regard to nmin
// since nothing is estimated.
int replace_by_value(const Options& o) {
  float value = 0.0f;
  if (get_real_option(letter_slot('V'), OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f, "Value=", value) != 0) return 1;
  if (put_real(SCREEN, 8, value, 1, "RepValues replaced with ") != 0) return 1;
  int changed = 0;
  std::vector<float> x;
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = listed(j);
    int length = 0;
    if (fetch(v, x, length) != 0) return 1;
    if (!check_var_writable(v, 1)) continue;
    int c = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!o.missing.is(x[i])) continue;
      // x counts from 0 and the selected cases from 1, hence the + 1.
      writable_work_area().x(v, case_at(static_cast<int>(i) + 1)) = value;
      ++c;
    }
    // Overwritten for each variable, so the last one remains; result_ints[2] counts the variables
    // changed, not the values.
    work_area.result_ints[1] = c;
    if (c > 0) {
      ++changed;
      session_settings.wa_modified = 1;
    }
    if (item_text(-o.channel, 14, v) != 0 || put_int(o.channel, 8, c, -1, " replaced.") != 0) return 1;
    if (update_var_summary(v, 1) != 0) return 1;
  }
  work_area.result_ints[2] = changed;
  return put_int(SCREEN, 8, changed, -1, " changed.");
}

std::string_view statistic_name(const Options& o) {
  return o.mean ? "mean" : "median";
}

// Fills a missing value with the median or mean of the valid values in the same group. A group
// with fewer than nmin valid values leaves its gaps as they are, each reported by case. The first
// variable that cannot be fetched or written, or whose length differs, ends the command; those
// before it stay changed.
int groupwise(const Options& o) {
  if (!check_gvar_stored()) return 1;
  if (put_text(SCREEN, "RepValues replaced by group " + std::string(statistic_name(o)) + "s.") != 0) return 1;
  int changed = 0;
  std::vector<float> x;
  std::vector<float> pool;
  const WorkArea& wa = work_area;
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = listed(j);
    int length = 0;
    if (fetch(v, x, length) != 0) return 1;
    if (!check_var_writable(v, 1)) return 1;
    // Groups are looked up by case number, so the grouping must cover the same cases as the
    // variable.
    if (length != wa.gvar_length) {
      write_message(76, "Var/GVAR length mismatch.");
      return 1;
    }
    const int n = static_cast<int>(x.size());
    // Takes a position among the selected cases, not a case number; case_at does the conversion.
    auto group_at = [&](int i) { return wa.gvar_groups[static_cast<std::size_t>(case_at(i))]; };
    // The values of each group are pooled once, on first need; each statistic is formed once.
    std::unordered_map<std::int32_t, std::vector<float>> by_group;
    bool pooled = false;
    std::unordered_map<std::int32_t, std::pair<bool, float>> statistics;
    int count = 0;
    for (int i = 1; i <= n; ++i) {
      if (!o.missing.is(x[static_cast<std::size_t>(i - 1)])) continue;
      const std::int32_t g = group_at(i);
      // The cache belongs to one variable, as do the pooled values; it has to start empty for the
      // next.
      auto it = statistics.find(g);
      if (it == statistics.end()) {
        if (!pooled) {
          for (int k = 1; k <= n; ++k) {
            // Read from the fetched copy, not from the work area, so values already filled in
            // cannot enter a statistic.
            const float value = x[static_cast<std::size_t>(k - 1)];
            if (!o.missing.is(value)) by_group[group_at(k)].push_back(value);
          }
          pooled = true;
        }
        // The lookup creates an empty entry for a group without valid values, which then fails the
        // nmin test. The copy keeps by_group intact, since statistic takes a vector it may alter.
        pool = by_group[g];
        const bool enough = static_cast<int>(pool.size()) >= o.nmin;
        // A refusal is cached as well, so a group that is too small is judged once; the 0.0 beside
        // a false flag is never written to a case. With nmin 2, valid values 3, 5, 10 give a
        // median of 5 or a mean of 6, while a lone 3 gives a refusal.
        it = statistics.emplace(g, std::make_pair(enough, enough ? statistic(o, pool) : 0.0f)).first;
      }
      if (it->second.first) {
        writable_work_area().x(v, case_at(i)) = it->second.second;
        ++count;
        continue;
      }
      if (put_text(-SCREEN, "Not enough valid cases for") != 0 || item_text(-SCREEN, 2, 0) != 0 ||
          put_text(-SCREEN, " \"") != 0 || item_text(-SCREEN, -12, case_at(i)) != 0 ||
          put_text(-SCREEN, " in group ") != 0 || item_text(-SCREEN, 18, g) != 0 ||
          put_text(SCREEN, "\".") != 0)
        return 1;
    }
    work_area.result_ints[1] = count;
    if (count != 0) {
      ++changed;
      session_settings.wa_modified = 1;
      if (put_int(-o.channel, 8, count, 1, "") != 0 || put_text(-o.channel, " values replaced in ") != 0 ||
          item_text(o.channel, 14, v) != 0)
        return 1;
      if (update_var_summary(v, 1) != 0) return 1;
    }
  }
  work_area.result_ints[2] = changed;
  return 0;
}

// Fills a missing value of the first listed variable from the other listed variables of the same
// case. The first variable is only the target and never enters the pool.
int casewise(const Options& o) {
  if (put_text(SCREEN, "RepValues replaced by " + std::string(statistic_name(o)) + "s accross case.") != 0)
    return 1;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  // The target plus two sources: with a single source there would be no median or mean to form.
  if (current_vlist.count < 3) {
    write_exempt_message(5, "Requires at least 2 other variables.");
    return 1;
  }
  const int v = listed(1);
  if (!check_var_writable(v, 1)) return 1;
  int replaced = 0;
  int not_replaced = 0;
  std::vector<float> pool;
  for (int i = 1; i <= n; ++i) {
    const int c = case_at(i);
    if (!o.missing.is(work_area.x(v, c))) continue;
    pool.clear();
    for (int j = 2; j <= current_vlist.count; ++j) {
      const float x = work_area.x(listed(j), c);
      if (!o.missing.is(x)) pool.push_back(x);
    }
    // The pool holds only the valid values of this case, so the test can pass for one case and
    // fail for the next. With nmin 2, sources 4, missing, 8 give 6; sources 4, missing, missing
    // leave the gap and print a message.
    if (static_cast<int>(pool.size()) >= o.nmin) {
      writable_work_area().x(v, c) = statistic(o, pool);
      ++replaced;
      continue;
    }
    ++not_replaced;
    if (put_text(-SCREEN, "Not enough valid cases for ") != 0 || item_text(SCREEN, -12, c) != 0) return 1;
  }
  if (put_int(SCREEN, 8, replaced, -1, "replaced.") != 0) return 1;
  work_area.result_ints[1] = replaced;
  work_area.result_ints[2] = not_replaced;
  session_settings.wa_modified = 1;
  return update_var_summary(v, 1);
}

// Fills the gaps of each variable with one median or mean taken over its own valid selected
// values. A variable with too few of them is reported and passed over, and the others are still
// processed.
int variable_imputation(const Options& o) {
  if (put_text(SCREEN, "RepValues replaced by variable " + std::string(statistic_name(o)) + "s.") != 0)
    return 1;
  int modified = 0;
  std::vector<float> x;
  std::vector<float> pool;
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = listed(j);
    int length = 0;
    if (fetch(v, x, length) != 0) return 1;
    if (!check_var_writable(v, 1)) return 1;
    pool.clear();
    for (const float value : x)
      if (!o.missing.is(value)) pool.push_back(value);
    // The pool is smaller than x exactly when some value was left out as missing. A complete
    // variable thus skips the nmin test and draws no message, even if it has few cases.
    const bool any_missing = pool.size() < x.size();
    if (any_missing && static_cast<int>(pool.size()) < o.nmin) {
      if (item_text(-NOTES, 14, v) != 0 || put_text(NOTES, " has not enough valid cases.") != 0) return 1;
      continue;
    }
    int count = 0;
    if (any_missing) {
      // Formed once before the first write, so each gap gets the same value. Valid values 4, 6, 11
      // give 6 as the median and 7 as the mean.
      const float fill = statistic(o, pool);
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!o.missing.is(x[i])) continue;
        writable_work_area().x(v, case_at(static_cast<int>(i) + 1)) = fill;
        ++count;
      }
    }
    work_area.result_ints[1] = count;
    if (count != 0) {
      ++modified;
      session_settings.wa_modified = 1;
      if (put_int(-NOTES, 8, count, 1, "") != 0 || put_text(-NOTES, " values replaced in ") != 0 ||
          item_text(NOTES, 14, v) != 0)
        return 1;
      if (update_var_summary(v, 1) != 0) return 1;
    }
  }
  work_area.result_ints[2] = modified;
  return put_int(SCREEN, 8, modified, -1, "modified.");
}

// Picks the form, and the order of the tests matters. GROUPWISE and CASEWISE come before the test
// for MEDIAN or MEAN, because with them these words only choose the statistic; tested first, they
// would turn each such command into a plain variable imputation. With no form named, the missing
// values are just counted.
int run_form(const Options& o) {
  if (keyword_given("UPD", 3) == 1) return update(o);
  if (named_value_given(letter_slot('V')) != 0) return replace_by_value(o);
  if (keyword_given("LIS", 3) == 1) return listwise(o);
  if (keyword_given("GRO", 3) == 1) return groupwise(o);
  if (keyword_given("CAS", 3) == 1) return casewise(o);
  if (keyword_given("MED", 3) == 1 || o.mean) return variable_imputation(o);
  return count_form(o);
}

}  // namespace

// A view of the array above, which has static storage, so it stays valid for users in other source
// files.
const std::span<const std::string_view> REPVAL_HELP_LINES{REPVAL_HELP};

// Reads the settings shared by the forms, runs the chosen one and clears the command options at
// the end. The options must stay in place until then, since the forms query keywords and values
// themselves.
int repval_command() {
  Options o;
  if (read_missing(o.missing) != 0) return 1;
  o.channel = keyword_given("SHO", 3) == 1 ? DROPPED : SCREEN;
  o.mean = keyword_given("MEA", 3) == 1;
  // NMIN defaults to 2 when it is not given.
  if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 2, 2, MCAS, "NMin=", o.nmin) != 0) return 1;
  session_switches.suppress_case_note = 1;
  if (run_form(o) != 0) return 1;
  reset_command_options();
  session_switches.suppress_case_note = 0;
  return 0;
}

}  // namespace kav
