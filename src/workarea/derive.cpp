// The computing operations of cmd_varops: STANDARDIZE and NORMALIZE against a location and a
// scale, ADDVARS, MIN and MAX across a list case by case, and DICHOTOMIZE into 0/1 dummies.
// Reads current_vlist, the option table and the case selection; writes WA variables and $0.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/varops.h"

namespace kav {

namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int DESCRIPTOR_COLUMNS = 48;
// 45 columns of text and a three-character mark such as "*s*" make up the 48 of a descriptor, so
// the mark stands in columns 46 to 48.
constexpr int MARK_COLUMN = 45;  // the descriptor keeps its first 45 columns before a mark

constexpr std::array<std::string_view, 1> STANDARDIZE_HELP{
    " STANDARDIZE vlist [NEWVAR] [MEDIAN] | RESCALE | MEAN"};
constexpr std::array<std::string_view, 1> NORMALIZE_HELP{
    " NORMALIZE vlist  [NEWVAR]  [MEDIAN] | RESCALE | MEAN | CENTER"};
constexpr std::array<std::string_view, 2> ADDVARS_HELP{" ADDVARS vlist [VAR{=dest}] [DELETE] [NOLAB]",
                                                       " ADDVARS vlist [COLLAPS_INTO{=dest}] [NODELETE]"};
constexpr std::array<std::string_view, 1> MIN_HELP{" MIN vlist [VAR{=dest}] [DELETE] [NOLAB] [IGNORE{=val}]"};
constexpr std::array<std::string_view, 1> MAX_HELP{" MAX vlist [VAR{=dest}] [DELETE] [NOLAB] [IGNORE{=val}]"};
constexpr std::array<std::string_view, 1> DICHOTOMIZE_HELP{" DICHOTOMIZE vlist [DELETE] [MAXCAT=limit]"};

bool help_requested() {
  return session_switches.help_request() != 0;
}

int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

// The result has exactly width bytes: a longer text is cut and a shorter one is filled with
// blanks, so whatever is appended next starts at a fixed column.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// Unlike padded, this only shortens; a text that already fits keeps its length.
std::string cut(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

// Because the text is brought to 45 columns first, a variable that is standardized twice gets its
// old mark overwritten instead of a second one behind it.
std::string marked_descriptor(int v, std::string_view mark) {
  return padded(work_area.descriptors[static_cast<std::size_t>(v)].view(), MARK_COLUMN) + std::string(mark);
}

// Location and scale of one form, with the names the header line shows.
enum class Basis { kCenter, kRescale, kMean, kMedian };

// The order of the tests is the precedence when several forms are given: with both RESCALE and
// MEAN the range is used. The median form needs no keyword and is what remains.
Basis chosen_basis() {
  if (keyword_given("CEN", 3) == 1) return Basis::kCenter;
  if (keyword_given("RES", 3) == 1) return Basis::kRescale;
  if (keyword_given("MEAN", 4) == 1) return Basis::kMean;
  return Basis::kMedian;
}

// Location and scale in double: a range or spread of values near the ends of the float range lies
// past it, and the standardized values are floats again.
void location_and_scale(Basis basis, int v, float* x, int n, double& location, double& scale) {
  // The center form leaves the scale at 0; its caller does not divide in that form, so the value
  // is not used there.
  scale = 0.0f;
  switch (basis) {
    case Basis::kCenter: {
      float minimum = 0.0f;
      float maximum = 0.0f;
      float center = 0.0f;
      get_var_summary(v, minimum, maximum, center);
      location = center;
      break;
    }
    case Basis::kRescale: {
      float minimum = 0.0f;
      float maximum = 0.0f;
      vector_min_max(x, n, minimum, maximum);
      // Worked through for the values 2, 4, 6: scale is 4 and location is 2 - 1 = 1, so
      // subtracting alone gives 1, 3, 5 and dividing as well gives 0.25, 0.75, 1.25. The cast
      // makes the subtraction run in double.
      scale = std::fabs(static_cast<double>(maximum) - minimum);
      location = static_cast<double>(minimum) - 1.0;
      break;
    }
    case Basis::kMean: {
      double variance = 0.0;
      // A single value is its own mean, and variance stays 0, so the scale is 0 and STANDARDIZE
      // passes the variable over. With n = 0 the location keeps what the caller put in.
      if (n == 1) {
        location = x[0];
      } else if (n > 1) {
        mean_and_variance(x, n, location, variance);
        // The mean as the float it is shown and kept as.
        location = narrowed_real(location);
      }
      scale = std::sqrt(variance);
      break;
    }
    case Basis::kMedian: {
      // The work is done on a copy, so x keeps its case order; the caller pairs x with the cases
      // again when it fills y.
      std::vector<float> sorted(x, x + n);
      location = quantile(sorted.data(), n, 0.5f);
      float lower = 0.0f;
      float upper = 0.0f;
      hinges(1, sorted.data(), n, lower, upper);
      scale = static_cast<double>(upper) - lower;
      break;
    }
  }
}

// Only names the form in words. The caller writes it once before the loop, so it appears even when
// every variable is then passed over.
int write_header(bool dividing, Basis basis) {
  std::string_view location = "median";
  std::string_view scale = "midspread";
  if (basis == Basis::kCenter) location = "center";
  if (basis == Basis::kRescale) {
    location = "Minimum";
    scale = "range (rescale)";
  }
  if (basis == Basis::kMean) {
    location = "mean";
    scale = "standard deviation";
  }
  std::string line = dividing ? "Standardize: subtract " : "Normalize: subtract ";
  line += location;
  line += dividing ? " from each value and divide by " + std::string(scale) : " from each value";
  return put_text(SCREEN, line);
}

// The fetch loops set the case-count echo switch; every exit clears it.
int end_quiet(int status) {
  session_switches.suppress_case_note = 0;
  return status;
}

}  // namespace

// Code 4 is STANDARDIZE, anything else NORMALIZE. Without NEWVAR each variable is overwritten at
// its own turn in the loop; with it the results are gathered and handed to store_results in one
// call after the loop, so no listed variable changes.
int varops_standardize_normalize(int code) {
  if (help_requested())
    return answer_help_request(code == 4 ? std::span<const std::string_view>(STANDARDIZE_HELP)
                                         : std::span<const std::string_view>(NORMALIZE_HELP));
  const Basis basis = chosen_basis();
  // STANDARDIZE with CENTER only subtracts, since that form has no scale; such a variable then
  // gets the mark "*n*" just as under NORMALIZE.
  const bool dividing = code == 4 && basis != Basis::kCenter;
  const bool newvar = keyword_given("NEW", 3) == 1;
  if (refuse_unused_keyword(code == 4 ? "STANDARDIZE" : "NORMALIZE") != 0) return 1;
  if (newvar) {
    // A new variable for each listed one: room for all of them before anything is said.
    std::size_t count = 0;
    // Empty variables need no room. A counted variable may still be passed over later, for a zero
    // scale for instance, so the count is an upper limit and not the number that will be made.
    for (int i = 1; i <= current_vlist.count; ++i)
      if (work_area.directory[listed(i)].length != 0) ++count;
    if (check_free_locations(static_cast<int>(count)) != 0) return 1;
  }
  if (write_header(dividing, basis) != 0) return 1;
  std::vector<ResultVariable> results;
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  WorkArea& wa = writable_work_area();
  for (int i = 1; i <= current_vlist.count; ++i) {
    const int v = listed(i);
    // An unwritable variable is passed over and the rest of the list goes on. The test also
    // applies with NEWVAR, although the source variable is then only read.
    if (!check_var_writable(v, 0)) continue;
    int n = 0;
    if (check_var_exists(n, v, 1) != 0) return 1;
    // x counts from 0 and y from 1, hence the c - 1 in the loops below. All of x is read before
    // anything is stored, so writing in place cannot disturb the computation.
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int c = 1; c <= n; ++c) x[static_cast<std::size_t>(c - 1)] = wa.x(v, c);
    double location = 0.0;
    double scale = 0.0;
    location_and_scale(basis, v, x.data(), n, location, scale);
    std::string descriptor;
    if (dividing) {
      // Also a NaN scale: nothing sensible can be divided by it.
      if (!(scale >= 0.001)) {
        // Only this variable is given up. The loop goes on, and the command can still succeed for
        // the others; it fails here only when the message cannot be written.
        if (put_int(SCREEN, 1, v, 1, "Zero divide, nothing done to variable #") != 0) return 1;
        continue;
      }
      for (int c = 1; c <= n; ++c)
        y[static_cast<std::size_t>(c)] =
            narrowed_real((x[static_cast<std::size_t>(c - 1)] - location) / scale);
      descriptor = marked_descriptor(v, "*s*");
    } else {
      for (int c = 1; c <= n; ++c)
        y[static_cast<std::size_t>(c)] = narrowed_real(x[static_cast<std::size_t>(c - 1)] - location);
      descriptor = marked_descriptor(v, "*n*");
    }
    // A centred or standardized value past the float range is never stored: the variable is left.
    if (!std::all_of(y.begin() + 1, y.begin() + 1 + n, [](float value) { return std::isfinite(value); })) {
      if (put_int(SCREEN, 1, v, 1, "Values beyond the range of numbers, nothing done to variable #") != 0)
        return 1;
      continue;
    }
    // In place, the label stays and the descriptor and values are replaced. The summary is brought
    // up to date last, because it has to describe the new values and not the old ones.
    if (!newvar) {
      wa.descriptors[static_cast<std::size_t>(v)] = descriptor;
      for (int c = 1; c <= n; ++c) wa.x(v, c) = y[static_cast<std::size_t>(c)];
      session_settings.wa_modified = 1;
      if (update_var_summary(v, 0) != 0) return 1;
      continue;
    }
    const std::string label(wa.labels[static_cast<std::size_t>(v)].view());
    results.push_back(result_variable(0, y, n, descriptor, label, 1, 0, 1));
  }
  // When every variable was passed over there is nothing to store and result_ints[1] keeps its
  // earlier value. Otherwise it gets the number of the last result, read after store_results has
  // run.
  if (!results.empty()) {
    if (store_results(results) != 0) return 1;
    wa.result_ints[1] = results.back().v;
  }
  return varops_common_end();
}

// Code 104 is ADDVARS, 115 is MIN and the remaining code is MAX. One value per selected case is
// built in y, then stored under the target, and only after a successful store are the listed
// variables deleted, so a failure on the way leaves the sources alone.
int varops_addvars_min_max(int code) {
  if (help_requested()) {
    if (code == 104) return answer_help_request(ADDVARS_HELP);
    return answer_help_request(code == 115 ? MIN_HELP : MAX_HELP);
  }
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  // IGNORE may stand alone or carry a value. Standing alone it ignores 0, the value that
  // ignore_value takes when none is named. ADDVARS never ignores.
  const bool ignoring =
      code != 104 && (named_value_given(letter_slot('I')) != 0 || keyword_given("IGN", 3) == 1);
  const float ignore_value = named_value_given(letter_slot('I')) != 0 ? named_value(letter_slot('I')) : 0.0f;
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  const WorkArea& wa = work_area;
  for (int i = 1; i <= n; ++i) {
    // y is packed while the variables are read at their own case numbers: with cases 2, 5 and 9
    // selected, y[1] to y[3] hold their results.
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    if (code == 104) {
      // The sum runs in double and is rounded once at the end: 16777216 + 1 + 1 gives 16777218,
      // where a float sum would stay at 16777216.
      double sum = 0.0;
      for (int j = 1; j <= current_vlist.count; ++j) sum += wa.x(listed(j), c);
      y[static_cast<std::size_t>(i)] = static_cast<float>(sum);
      continue;
    }
    // The extreme starts from the first value that is not ignored.
    bool found = false;
    float current = 0.0f;
    for (int j = 1; j <= current_vlist.count; ++j) {
      const float x = wa.x(listed(j), c);
      if (ignoring && nearly_equal(0, x, ignore_value)) continue;
      // With 9 ignored and the values 9, 3, 5, current becomes 3 at the second variable; MIN keeps
      // 3 and MAX moves on to 5. Without found, the initial 0 would win the MIN of positive
      // values.
      if (!found || (code == 115 ? x < current : x > current)) current = x;
      found = true;
    }
    // A case in which every value was ignored gets the ignored value itself, so it can still be
    // recognised in the result.
    y[static_cast<std::size_t>(i)] = found ? current : ignore_value;
  }
  const std::string_view name = code == 104 ? "Sum" : code == 115 ? "Min" : "Max";
  // The result takes over the tie of the first listed variable. It is read here, before the store
  // or a deletion can change the directory.
  const std::int32_t tie = wa.directory[listed(1)].tie;
  int target = 0;
  const bool collapse =
      code == 104 && (named_value_given(letter_slot('C')) != 0 || keyword_given("COL", 3) == 1);
  if (collapse) {
    if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 3, 0, 1, NVAR, "COLLAPS_INTO=", target) != 0)
      return 1;
    std::string descriptor;
    bool all_fitted = true;
    for (int j = 1; j <= current_vlist.count; ++j) {
      // Labels A, B, C build "A+B+C+" and the last plus becomes a blank. When 48 columns are full
      // and labels are still waiting, all_fitted turns false and the text keeps its end, so a
      // closing plus shows that more variables went in.
      if (descriptor.size() >= DESCRIPTOR_COLUMNS) {
        all_fitted = false;
        break;
      }
      descriptor += trimmed_copy(wa.labels[static_cast<std::size_t>(listed(j))].view()) + "+";
    }
    if (descriptor.size() > DESCRIPTOR_COLUMNS) {
      descriptor.resize(DESCRIPTOR_COLUMNS);
    } else if (all_fitted && !descriptor.empty()) {
      descriptor.back() = ' ';
    }
    if (store_case_result(target, y, n, total, descriptor, "ADDV", 1, tie, 1) != 0) return 1;
    varops_state.result_variable = target;
    work_area.result_ints[1] = target;
    // This form deletes the sources unless NODELETE is given, and DELETE wins when both are. The
    // VAR form below is the other way round and deletes only on request.
    if (keyword_given("NOD", 3) != 1 || keyword_given("DEL", 3) == 1) return delete_listed_variables();
    return varops_common_end();
  }
  if (get_int_option(letter_slot('V'), OPTION_DEFAULT, 3, 0, 1, NVAR, "VAR=", target) != 0) return 1;
  Text<8> label;
  Text<48> descriptor;
  if (keyword_given("NOL", 3) == 1) {
    label = name;
    descriptor = cut(std::string(name) + ": " + trimmed_copy(command_line.text.view()), DESCRIPTOR_COLUMNS);
  } else {
    label = name;
    if (prompt_label_descriptor(descriptor, label) != 0) return 1;
  }
  if (store_case_result(target, y, n, total, descriptor.view(), label.view(), 1, tie, 1) != 0) return 1;
  varops_state.result_variable = target;
  work_area.result_ints[1] = target;
  if (keyword_given("DEL", 3) == 1) return delete_listed_variables();
  return varops_common_end();
}

// Turns each listed variable into one 0/1 variable per distinct integer code, with no category
// left out: three codes give three dummies, and each case has a 1 in exactly one of them.
int varops_dichotomize() {
  if (help_requested()) return answer_help_request(DICHOTOMIZE_HELP);
  session_switches.suppress_case_note = 1;
  int maxcat = 10;
  if (named_value_given(letter_slot('M')) != 0 &&
      check_int_range(maxcat, named_value(letter_slot('M')), 0, 100, "max binary vars") != 0)
    return end_quiet(1);
  int generated = 0;
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  std::vector<ResultVariable> dummies;
  for (int i = 1; i <= current_vlist.count; ++i) {
    const int v = listed(i);
    int total = 0;
    int n = 0;
    if (fetch_selected_values(total, n, v) != 0) return end_quiet(1);
    // Values are truncated before they are grouped, so 1.2 and 1.9 both fall in category 1. codes
    // stays in case order, because the dummies are filled from it.
    std::vector<std::int32_t> codes(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j)
      codes[static_cast<std::size_t>(j - 1)] =
          truncate_to_int(scratch_vectors.analysis_values[static_cast<std::size_t>(j)]);
    // Codes 3, 1, 3, 2 become 1, 2, 3 with k = 3. unique removes only neighbours, so the sort has
    // to come first; it also makes the dummies follow in ascending order of code.
    std::vector<std::int32_t> distinct = codes;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const int k = static_cast<int>(distinct.size());
    // MAXCAT=0 sets no limit but asks for each variable; any other value is a limit checked
    // without asking. Either way a refusal skips just this variable.
    if (maxcat == 0) {
      int answer = 0;
      std::string question = "Generate " + format_field("(I3)", k, true, 3) + " dummy variables";
      confirm_dialog(answer, question, 1, "  Confirm creation of dummy variables.", "", "");
      if (answer != CONFIRM_YES) {
        write_message(83, "=> Skip to next variable");
        continue;
      }
    } else if (k > maxcat) {
      if (put_int(-SCREEN, 1, k, 1, ">>> ") != 0 ||
          put_int(-SCREEN, 1, maxcat, 1, " categories exceed MAXCAT=") != 0 ||
          put_int(SCREEN, 1, v, 1, " for variable #") != 0)
        return end_quiet(1);
      write_message(83, "=> skip to next variable");
      continue;
    }
    const std::string old_label(work_area.labels[static_cast<std::size_t>(v)].view());
    const std::string trimmed = trimmed_copy(old_label);
    // The stem has at most 6 characters so that "_d" still fits in 8: "SEX" gives "SEX_d",
    // "INCOME12" gives "INCOME_d", and a blank label gives "_d". All dummies of a variable share
    // this label; the category stands in the descriptor.
    const std::size_t p = std::min<std::size_t>(trimmed.size() + 1, 7);
    const std::string label = padded(trimmed, p - 1) + "_d";
    const std::string old_descriptor(work_area.descriptors[static_cast<std::size_t>(v)].view());
    for (const std::int32_t q : distinct) {
      for (int j = 1; j <= n; ++j)
        y[static_cast<std::size_t>(j)] = codes[static_cast<std::size_t>(j - 1)] == q ? 1.0f : 0.0f;
      // Label and category come first, so the cut to 48 columns falls on the end of the old
      // descriptor and the category stays readable.
      const std::string descriptor =
          cut(padded(old_label, 8) + " c=" + format_field("(I4)", q, true, 4) + " " + old_descriptor,
              DESCRIPTOR_COLUMNS);
      dummies.push_back(case_result_variable(0, y, n, total, descriptor, label, 1, 0, 0));
      ++generated;
    }
  }
  // The dummies of every variable are stored all or none.
  if (store_results(dummies) != 0) return end_quiet(1);
  // Cleared by hand, since the exits from here on are plain returns that do not pass through
  // end_quiet.
  session_switches.suppress_case_note = 0;
  if (put_int(OUT, 1, generated, 1, "# of generated variables:") != 0) return 1;
  if (keyword_given("DEL", 3) == 1) {
    if (explicit_list_rule(">>> Use explicit vlist or FORCE option. Command not done.") != 0) return 1;
    return delete_listed_variables();
  }
  return varops_common_end();
}

}  // namespace kav
