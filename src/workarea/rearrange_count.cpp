// REARRANGE renumbers the integer categories of variables in place (contiguous codes, or rare
// categories merged into one code); COUNT counts case by case how many variables of a list meet
// a criterion, or how many different values they hold, into a new variable.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {

namespace {

// Channel number passed to put_text for the notes of both commands, including the closing "done"
// of REARRANGE.
constexpr int NOTES = 6;

constexpr std::array<std::string_view, 5> REARRANGE_HELP{
    " REARRANGE vlist <opt> : rearrange categorical variables",
    "",
    " <opt>  AUTORECODE [START=val] recode into contiguous codes",
    "        NLE=n1 [VAL=v] codes appearing n1 times or less are",
    "            set to v (defaults to 0)",
};
// The options are read below by slot letter (EQUAL through E, IN through I, VAR through V) or by
// keyword prefix (DIF, POS, NOI), so a change to a name here needs the matching change there.
constexpr std::array<std::string_view, 11> COUNT_HELP{
    " Count accross the variables of an observation.",
    " COUNT vlist <crit> [VAR=target#] ",
    "             [NOINTEGER] [NOLABEL_QUERY] [DELETE_VARS]",
    "",
    " <crit> ::=  | EQUAL=v {FUZZ=fv}",
    "             | NOTEQ=v {FUZZ=fv}",
    "             | GREATER=v",
    "             | LESS=v",
    "             | IN=(low,high)",
    "             | DIFFERENT_VALUES [NONZERO | POSITIVE] ",
    "                    [NOINTEGER FUZZ=fv]",
};

// Positions in the variable list run from 1 to current_vlist.count; the result is the variable
// number that indexes the work area.
int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

// The default applies only when the option was not given at all: an explicit START=0 yields 0, not
// the default 1. A fractional value is cut to its integer part.
int named_int(char letter, int default_value) {
  const int slot = letter_slot(letter);
  return named_value_given(slot) != 0 ? truncate_to_int(named_value(slot)) : default_value;
}

// One distinct integer code and the number of cases holding it. Vectors of these are kept
// ascending by code, which category_index depends on.
struct Category {
  std::int32_t code;
  int frequency;
};

// The distinct categories (values truncated toward zero) of x, ascending, with frequencies.
std::vector<Category> categories_of(const std::vector<std::int32_t>& codes) {
  // Sorting works on a copy because the caller still needs codes in case order to write the
  // results back.
  std::vector<std::int32_t> sorted = codes;
  std::sort(sorted.begin(), sorted.end());
  std::vector<Category> out;
  for (const std::int32_t c : sorted) {
    // Equal codes are adjacent after the sort, so comparing with the last entry is enough to
    // detect a new category. Codes 5, 2, 5 become {2, 1} and {5, 2}; an empty input gives an empty
    // result.
    if (out.empty() || out.back().code != c) out.push_back({c, 0});
    ++out.back().frequency;
  }
  return out;
}

// Zero-based rank of a code by binary search. The code must be present in cats: for an absent one
// the search returns the position of the next larger code, or cats.size(), which is no valid
// index.
std::size_t category_index(const std::vector<Category>& cats, std::int32_t code) {
  const auto it = std::lower_bound(cats.begin(), cats.end(), code,
                                   [](const Category& c, std::int32_t value) { return c.code < value; });
  return static_cast<std::size_t>(it - cats.begin());
}

}  // namespace

// Handles the listed variables one after another, writing into the work area as it goes. Variables
// finished before an error return therefore stay rearranged. The counts in result_ints are
// overwritten for each variable, so after the loop they describe the last one that set them.
int cmd_rearrange() {
  if (session_switches.help_request() != 0) return answer_help_request(REARRANGE_HELP);
  const bool autorecode = keyword_given("AUT", 3) == 1;
  const bool rare = named_value_given(letter_slot('N')) != 0;
  if (!autorecode && !rare) {
    write_message(5, "Option required");
    return 1;
  }
  // Kept apart from the value of start because an explicit START=1 also switches off the "already
  // contiguous" shortcut below, which the same default value does not.
  const bool start_given = named_value_given(letter_slot('S')) != 0;
  const int start = named_int('S', 1);
  const int limit = named_int('N', 0);
  const float replacement = static_cast<float>(named_int('V', 0));
  WorkArea& wa = writable_work_area();
  int last_label_var = 0;
  for (int i = 1; i <= current_vlist.count; ++i) {
    const int v = listed(i);
    // Passed to check_var_exists and used afterwards as the number of cases of v, so that check
    // has to come before the loops over the cases.
    int n = 0;
    // A variable missing, of another type or not writable is skipped with its message, and the
    // others are rearranged.
    const auto mark = failure_mark();
    if (check_var_exists(n, v, 1) != 0) {
      go_on_from(mark);
      continue;
    }
    if (type_digit(wa.directory[v].type_code) != 1) {
      if (show_item_line("V#", v, 0, " has wrong type.") != 0) return 1;
      continue;
    }
    if (!check_var_writable(v, 1)) {
      go_on_from(mark);
      continue;
    }
    // Snapshot of the truncated codes in case order. The loops below overwrite x in place, while
    // ranks and frequencies must still be looked up by the old codes.
    std::vector<std::int32_t> codes(static_cast<std::size_t>(n));
    for (int c = 1; c <= n; ++c) codes[static_cast<std::size_t>(c - 1)] = truncate_to_int(wa.x(v, c));
    const std::vector<Category> cats = categories_of(codes);
    const int k = static_cast<int>(cats.size());
    last_label_var = v;
    // AUTORECODE takes precedence when NLE is given as well; the merging branch is then not run.
    if (autorecode) {
      // Contiguous here means exactly 1, 2, ..., k. Codes 2, 3, 4 have no gap but do not start at
      // 1, so they are recoded; a variable without cases has k = 0 and never counts as contiguous.
      bool contiguous = !start_given && k > 0 && cats.front().code == 1;
      for (int j = 1; j < k && contiguous; ++j)
        contiguous = cats[static_cast<std::size_t>(j)].code == cats[static_cast<std::size_t>(j - 1)].code + 1;
      wa.result_ints[1] = k;
      // Nothing is written in this case, so the modified flag and the variable summary are left
      // alone too.
      if (contiguous) {
        if (put_text(NOTES,
                     std::string(wa.labels[static_cast<std::size_t>(v)].view()) + " already contiguous") != 0)
          return 1;
        continue;
      }
      // The new code is start plus the rank of the old one, which preserves the order of the
      // categories. Codes 3, 7, 7, 12 become 1, 2, 2, 3, or 10, 11, 11, 12 with START=10.
      for (int c = 1; c <= n; ++c)
        wa.x(v, c) = static_cast<float>(
            start + static_cast<int>(category_index(cats, codes[static_cast<std::size_t>(c - 1)])));
    } else {
      int rare_count = 0;
      int replaced = 0;
      for (const Category& cat : cats)
        if (cat.frequency <= limit) ++rare_count;
      for (int c = 1; c <= n; ++c) {
        const std::int32_t code = codes[static_cast<std::size_t>(c - 1)];
        // The frequencies are those counted before any replacement, so merging does not make a
        // rare code frequent halfway through. With NLE=2, codes 1, 1, 1, 2, 3, 3 become 1, 1, 1,
        // 0, 0, 0, and three cases count as replaced.
        if (cats[category_index(cats, code)].frequency <= limit) {
          wa.x(v, c) = replacement;
          ++replaced;
        } else {
          // Kept codes are written back too, which drops fractional parts: a stored 4.7 becomes 4.
          wa.x(v, c) = static_cast<float>(code);
        }
      }
      wa.result_ints[2] = k;
      // When every category is rare, k - rare_count is 0, yet the merged code is still there; the
      // lower bound of 1 accounts for it.
      wa.result_ints[1] = std::max(1, k - rare_count);
      wa.result_ints[3] = replaced;
    }
    // Set as soon as the values are written, before the summary update that may return early.
    session_settings.wa_modified = 1;
    if (update_var_summary(v, 0) != 0) return 1;
  }
  // A last_label_var of 0 means no variable passed the checks, and result_ints[1] could then stem
  // from an earlier command. The label is taken from the same variable that last set the count.
  if (rare && last_label_var != 0 && wa.result_ints[1] == 1 &&
      put_text(NOTES, std::string(wa.labels[static_cast<std::size_t>(last_label_var)].shown()) +
                          " : only one category remains ") != 0)
    return 1;
  refresh_wa_summary();
  return put_text(NOTES, "done");
}

namespace {

enum class Criterion { kNone, kGreater, kLess, kEqual, kNotEqual, kIn, kDifferent };

// The criterion decides which fields matter: value for the four single-value tests, low and high
// for kIn, nonzero and positive for kDifferent. fuzz widens kEqual and kNotEqual, and serves
// kDifferent only when integer is false.
struct CountRule {
  Criterion criterion = Criterion::kNone;
  float value = 0.0f;
  float low = 0.0f;
  float high = 0.0f;
  float fuzz = 0.0f;
  bool integer = true;
  bool nonzero = false;
  bool positive = false;
};

// Fills rule from the options and returns 1 after a message if they give no usable criterion. The
// first match wins, in the order GREATER, LESS, EQUAL, NOTEQ, IN, DIFFERENT_VALUES; later ones are
// ignored without notice.
int read_count_rule(CountRule& rule) {
  // FUZZ and NOINTEGER are read ahead of the criterion because each branch below returns as soon
  // as it has found its own.
  if (get_real_option(letter_slot('F'), OPTION_DEFAULT, 0, session_settings.fuzz, 0.0f, 0.0f,
                      "FUZZ=", rule.fuzz) != 0)
    return 1;
  rule.integer = keyword_given("NOI", 3) != 1;
  const std::array<std::pair<char, Criterion>, 4> valued{{{'G', Criterion::kGreater},
                                                          {'L', Criterion::kLess},
                                                          {'E', Criterion::kEqual},
                                                          {'N', Criterion::kNotEqual}}};
  for (const auto& [letter, criterion] : valued) {
    if (named_value_given(letter_slot(letter)) != 0) {
      rule.criterion = criterion;
      rule.value = named_value(letter_slot(letter));
      return 0;
    }
  }
  const int in_slot = letter_slot('I');
  if (named_value_given(in_slot) != 0 || option_table.list_owner == in_slot) {
    // get_value_list fills from index 1, so two bounds need three elements and bounds[0] is
    // unused.
    std::array<float, 3> bounds{};
    int count = 0;
    if (get_value_list(in_slot, 2, "in=(low,high)", bounds, 2, count) != 0) return 1;
    // Equal bounds are accepted: IN=(3,3) selects exactly the value 3.
    if (bounds[2] < bounds[1]) {
      write_message(5, "in=(low,high): high is smaller than low");
      return 1;
    }
    rule.criterion = Criterion::kIn;
    rule.low = bounds[1];
    rule.high = bounds[2];
    return 0;
  }
  if (keyword_given("DIF", 3) == 1) {
    rule.criterion = Criterion::kDifferent;
    rule.nonzero = keyword_given("NONZ", 4) == 1;
    rule.positive = keyword_given("POS", 3) == 1;
    return 0;
  }
  write_message(5, "Criterion required.");
  return 1;
}

// Tests one value against the single-value and range criteria. Both ends of IN are inclusive,
// while GREATER and LESS are strict and take no account of fuzz. kDifferent concerns a whole case,
// not one value, and so falls to the default.
bool meets(const CountRule& rule, float x) {
  switch (rule.criterion) {
    case Criterion::kGreater:
      return x > rule.value;
    case Criterion::kLess:
      return x < rule.value;
    case Criterion::kEqual:
      // EQUAL=2 with FUZZ=0.5 accepts 1.5 to 2.5, ends included; NOTEQ with the same numbers
      // accepts what lies outside.
      return rule.value - rule.fuzz <= x && x <= rule.value + rule.fuzz;
    case Criterion::kNotEqual:
      return x < rule.value - rule.fuzz || x > rule.value + rule.fuzz;
    case Criterion::kIn:
      return rule.low <= x && x <= rule.high;
    default:
      return false;
  }
}

// The number of different values among xs[0..n-1], the left-out ones not counted.
int different_values(const CountRule& rule, std::vector<float>& list, const float* xs, int n) {
  // The caller passes the same vector for every case; clearing keeps its capacity, so no memory is
  // allocated per case.
  list.clear();
  for (int j = 0; j < n; ++j) {
    const float x = xs[j];
    // With a tolerance, a value is compared only with the entries already kept, not with those
    // dropped as duplicates. A value close to a dropped one but to no kept one opens an entry of
    // its own, so the count can depend on the order of the variables.
    const bool known = std::any_of(list.begin(), list.end(), [&](float e) {
      return rule.integer ? e == x : within_tolerance(x, e, rule.fuzz, true);
    });
    if (!known) list.push_back(x);
  }
  int kept = 0;
  for (const float e : list) {
    if (rule.positive && (rule.integer ? e < 1.0f : e < -rule.fuzz)) continue;
    if (rule.nonzero && (rule.integer ? e == 0.0f : std::fabs(e) < session_settings.fuzz)) continue;
    ++kept;
  }
  return kept;
}

}  // namespace

// The criterion is read and checked before the selection is touched, so a faulty option leaves the
// selection as it was.
int cmd_count() {
  if (session_switches.help_request() != 0) return answer_help_request(COUNT_HELP);
  CountRule rule;
  if (read_count_rule(rule) != 0) return 1;
  // Must precede check_analysis_variables, which supplies the number of cases n for the loop
  // below.
  if (turn_selection_off() != 0) return 1;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  if (put_text(NOTES, rule.integer ? "Integer based comparisons"
                                   : ">>> Non-integer comparison: beware! (precision)") != 0)
    return 1;
  const int nv = current_vlist.count;
  std::vector<float> xs(static_cast<std::size_t>(std::max(nv, 1)));
  std::vector<float> list;
  list.reserve(xs.size());
  // The result is built in a shared scratch vector, indexed from 1. Whatever is called between the
  // loop and store_result must leave work1 alone.
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  for (int i = 1; i <= n; ++i) {
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    for (int j = 1; j <= nv; ++j) {
      const float x = work_area.x(listed(j), c);
      // Truncating once on loading gives all criteria the same integer view: 2.9 is compared as 2.
      // The criterion's own value is not truncated.
      xs[static_cast<std::size_t>(j - 1)] = rule.integer ? static_cast<float>(truncate_to_int(x)) : x;
    }
    int count = 0;
    if (rule.criterion == Criterion::kDifferent) {
      count = different_values(rule, list, xs.data(), nv);
    } else {
      for (int j = 0; j < nv; ++j)
        if (meets(rule, xs[static_cast<std::size_t>(j)])) ++count;
    }
    y[static_cast<std::size_t>(i)] = static_cast<float>(count);
  }
  int target = 0;
  if (get_int_option(letter_slot('V'), OPTION_DEFAULT, 0, 0, 0, 0, "VAR=", target) != 0) return 1;
  Text<8> label;
  Text<48> descriptor;
  // Default for both paths: it is stored as it stands with NOLABEL_QUERY, and otherwise handed to
  // the prompt.
  label = "Count";
  if (keyword_given("NOL", 3) == 1) {
    // The descriptor holds 48 characters; "Count: " takes 7 of them, which leaves 41 for the text
    // of the command.
    std::string text = "Count: " + trimmed_copy(command_line.text.view());
    descriptor = text.substr(0, std::min<std::size_t>(text.size(), 48));
  } else if (prompt_label_descriptor(descriptor, label) != 0) {
    return 1;
  }
  if (store_result(target, y, n, descriptor.view(), label.view(), 1, 0, 1) != 0) return 1;
  work_area.result_ints[1] = target;
  // Queued only after the result is stored, so a failed store does not lead to the deletion.
  if (keyword_given("DEL", 3) == 1 && push_command("DELETE FORCE") != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace kav
