// The criterion step of VARS, DS and DESCRIBE: choosing the criterion, computing one value per
// listed variable, then IF and SORT on those values; IFVAL and the plain SORT without one.
// Reads current_vlist, option_table, the WA, MATRIX and C1; writes current_vlist and
// vars_command_state.
#include "workarea/variable_criteria.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {

// Working state shared by the steps of one command. choose_criterion fills the description and
// percentile fraction, the value routines fill criterion_values, and select_and_order turns those
// into order_index and listed_values. Its per-variable arrays are used from element 1, in step
// with current_vlist.variables.
VarsCommandState vars_command_state;

namespace {

constexpr int SCREEN = 2;

// Letters of the named values read here.

// Relations of the named value I (option table).
constexpr int RELATION_ABOVE = 1;
constexpr int RELATION_BELOW = 2;
constexpr int RELATION_OUTSIDE = 3;

// The criterion keywords by code; blank entries (16, 20, 22) are chosen by P=, V= and C= only.
constexpr std::array<std::string_view, 23> CRITERION_WORDS{
    "MED ", "MID ", "MEA ", "SD  ", "CEN ", "RAN ", "MIN ", "MAX ", "UHI ", "LHI ", "UIF ", "LIF ",
    "UOF ", "LOF ", "SUM ", "    ", "KURT", "SKEW", "MAT ", "    ", "C1  ", "    ", "R   "};

// Indexed by criterion code, so the order must follow CRITERION_WORDS shifted by one: "MID " is
// the second word there and "midspread" is element 2 here. Code 16 stays empty because
// choose_criterion composes the percentile text itself; later codes get their text from the
// routine that computes them.
constexpr std::array<std::string_view, 19> DESCRIPTIONS{"",
                                                        "median",
                                                        "midspread",
                                                        "mean",
                                                        "std-deviation",
                                                        "center",
                                                        "range",
                                                        "minimum",
                                                        "maximum",
                                                        "upper hinges",
                                                        "lower hinges",
                                                        "upper inner fences",
                                                        "lower inner fences",
                                                        "upper outer fences",
                                                        "lower outer fences",
                                                        "sum",
                                                        "",
                                                        "kurtosis",
                                                        "skewness"};

// The other words of VARS, DS and DESCRIBE; a keyword outside these and the criterion table is
// not understood when a criterion was asked for.
constexpr std::array<std::string_view, 18> COMMAND_WORDS{"SOR", "ASC",  "DES", "OVD", "UNI",  "PRI",
                                                         "WRI", "ALPH", "EXA", "NOS", "INTO", "AS",
                                                         "ADD", "REM",  "ALL", "ANY", "SEA",  "RES"};

VarsCommandState& state() {
  return vars_command_state;
}

// Sets suppress_case_note for the lifetime of the guard.
class CaseNoteSilence {
 public:
  // Being a guard, it lifts the suppression on the early error returns of the fetch loops as well.
  CaseNoteSilence() { session_switches.suppress_case_note = 1; }
  // Sets 0 rather than a remembered value, so guards must not be nested: the inner one would end
  // the outer one's suppression.
  ~CaseNoteSilence() { session_switches.suppress_case_note = 0; }
  CaseNoteSilence(const CaseNoteSilence&) = delete;
  CaseNoteSilence& operator=(const CaseNoteSilence&) = delete;
};

// Fuzz widens only the equality test and its opposite. With v = 5 and fuzz = 0.5 the default case
// accepts 4.5 to 5.5 with both ends, and RELATION_OUTSIDE accepts what lies below 4.5 or above
// 5.5. Above and below are strict and ignore fuzz. A NaN x satisfies none of them.
bool relation_holds(int relation, float x, float v, float fuzz) {
  switch (relation) {
    case RELATION_ABOVE:
      return x > v;
    case RELATION_BELOW:
      return x < v;
    case RELATION_OUTSIDE:
      return x < v - fuzz || x > v + fuzz;
    default:
      return v - fuzz <= x && x <= v + fuzz;
  }
}

std::string label8(int v) {
  return get_var_label(v).str();
}

// "<83> Criterion undefined for LABEL": a value that the formula cannot give (no spread,
// values that are not numbers).
int undefined_value(int v) {
  // Returns 1 so that a caller can write the message and stop in one return statement.
  write_message(83, "Criterion undefined for " + std::string(get_var_label(v).trimmed()));
  return 1;
}

// First MATRIX row carrying exactly the 8-character label of v; 0 when none.
int matrix_row_of(int v) {
  const Text<8> label = get_var_label(v);
  // The clamp keeps the row loop inside the label table whatever order is stored. When two rows
  // carry the same label, the lower row is found.
  const int order = std::clamp(matrix_area.order, 0, MATRIX_ORDER);
  for (int r = 1; r <= order; ++r) {
    if (matrix_area.row_labels[static_cast<std::size_t>(r)].view() == label.view()) return r;
  }
  return 0;
}

int not_in(int v, std::string_view name) {
  write_message(93, "Variable " + label8(v) + " " + " not in " + std::string(name));
  return 1;
}

// Keywords of the command that neither the command nor the criterion table knows.
int refuse_unknown_keywords() {
  for (int k = 1; k <= MAX_KEYWORDS; ++k) {
    const Text<4>& slot = option_table.keywords[static_cast<std::size_t>(k)];
    // Keywords are taken as packed from slot 1, so the first blank slot ends the scan.
    if (slot.is_blank()) break;
    bool known = false;
    // Each word is compared over its own length only: "SORT" passes through "SOR", while "ALPH"
    // and "INTO" need all four characters. The two-letter "AS" accepts every keyword that begins
    // with AS.
    for (std::string_view w : COMMAND_WORDS) known = known || slot.view().substr(0, w.size()) == w;
    if (!known) {
      write_message(3, "Unknown criterion " + std::string(slot.trimmed()) + ".");
      return 1;
    }
  }
  return 0;
}

// Chooses the criterion code (0 none) and its description.
int choose_criterion(int& code) {
  // Named values outrank keywords, in the order P=, V=, C=, R=. The keyword table is consulted
  // only when none of these is given, so P=25 together with MEAN yields the percentile.
  VarsCommandState& s = state();
  code = 0;
  s.criterion_description.clear();
  if (named_value_given(letter_slot('P')) != 0) {
    float p = 0.0f;
    if (get_real_option(letter_slot('P'), OPTION_REQUIRED, 1, 0.0f, 1.0f, 100.0f, "P=", p) != 0) return 1;
    // The fraction keeps the decimals but the description shows the whole part: P=12.5 gives 0.125
    // and " 12th percentile". The number is padded to three characters, so 5 gets two leading
    // blanks and 100 none.
    s.percentile_fraction = 0.01f * p;
    std::string number = std::to_string(truncate_to_int(p));
    s.criterion_description =
        std::string(3 - std::min<std::size_t>(number.size(), 3), ' ') + number + "th percentile";
    code = CRIT_PERCENTILE;
  } else if (named_value_given(letter_slot('V')) != 0) {
    code = CRIT_VALUES_FROM;
  } else if (named_value_given(letter_slot('C')) != 0) {
    code = CRIT_CASE;
  } else if (named_value_given(letter_slot('R')) != 0) {
    code = CRIT_CORRELATION;
  } else {
    int position = 0;
    // The position in CRITERION_WORDS, counted from 1, is itself the criterion code; 0 remains
    // when no criterion word was given, which apply_variable_criteria treats as a command without
    // a criterion.
    choose_keyword(0, position, CRITERION_WORDS, "");
    code = position;
  }
  // The size test leaves out the codes past the statistics, whose descriptions are set while their
  // values are computed. The percentile is excepted so that its text from above is not replaced by
  // the empty entry.
  if (code >= 1 && code < static_cast<int>(DESCRIPTIONS.size()) && code != CRIT_PERCENTILE)
    s.criterion_description = DESCRIPTIONS[static_cast<std::size_t>(code)];
  return 0;
}

// VARS SORT without a criterion: the list by var# ascending.
void sort_by_number() {
  // The numbers travel through a float array because shell_sort_real sorts floats; integers up to
  // 2^24 survive that exactly. Duplicates in the list are kept, and an empty list stays empty.
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  std::array<float, NVAR + 1> numbers{};
  for (int k = 1; k <= n; ++k)
    numbers[static_cast<std::size_t>(k)] =
        static_cast<float>(current_vlist.variables[static_cast<std::size_t>(k)]);
  shell_sort_real(&numbers[1], n);
  for (int k = 1; k <= n; ++k)
    current_vlist.variables[static_cast<std::size_t>(k)] =
        truncate_to_int(numbers[static_cast<std::size_t>(k)]);
}

// IFVAL: keeps the variables with at least MinFreq selected values in the relation.
int test_values() {
  VarsCommandState& s = state();
  const float v = named_value(letter_slot('I'));
  const int relation = named_value_relation();
  float fuzz = 0.0f;
  int min_freq = 1;
  if (get_real_option(letter_slot('F'), OPTION_DEFAULT, 0, 0.0f, 0.0f, 0.0f, "Fuzz=", fuzz) != 0) return 1;
  if (get_int_option(letter_slot('M'), OPTION_DEFAULT, 1, 1, 1, MCAS, "MinFreq=val", min_freq) != 0) return 1;
  // No single value per variable results from this test, so there is no criterion column to show.
  s.show_criterion = 0;
  CaseNoteSilence silence;
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  int kept = 0;
  for (int k = 1; k <= n; ++k) {
    const int var = current_vlist.variables[static_cast<std::size_t>(k)];
    int total = 0;
    int count = 0;
    if (fetch_selected_values(total, count, var) != 0) return 1;
    int hits = 0;
    // Counting stops as soon as min_freq is reached. With MinFreq=2 and the condition x > 10, the
    // values 12, 3, 15, 20 are settled at the third value.
    for (int i = 1; i <= count && hits < min_freq; ++i) {
      if (relation_holds(relation, scratch_vectors.analysis_values[static_cast<std::size_t>(i)], v, fuzz))
        ++hits;
    }
    // Survivors are moved forward in the same array. That works because kept never exceeds k, so
    // no unread entry is overwritten. When nothing survives, the list and its count are left as
    // they were.
    if (hits >= min_freq) current_vlist.variables[static_cast<std::size_t>(++kept)] = var;
  }
  if (kept == 0) {
    put_text(SCREEN, ">>> No variables selected");
    return 1;
  }
  current_vlist.count = kept;
  s.new_count = 0;
  return 0;
}

// Codes 1..18: a statistic of each variable's selected values.
int statistic_values(int code) {
  VarsCommandState& s = state();
  CaseNoteSilence silence;
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  for (int k = 1; k <= n; ++k) {
    const int var = current_vlist.variables[static_cast<std::size_t>(k)];
    int total = 0;
    int count = 0;
    // Each fetch refills the same scratch vector, so the statistic must be taken before the next
    // variable is fetched.
    if (fetch_selected_values(total, count, var) != 0) return 1;
    const float value = variable_criterion(code, var, scratch_vectors.analysis_values, count);
    // A NaN or infinite value stops the whole command here; in select_and_order a NaN would fail
    // every relation and have no defined place in the sort.
    if (!std::isfinite(value)) return undefined_value(var);
    s.criterion_values[static_cast<std::size_t>(k)] = value;
  }
  return 0;
}

// Takes one row of MATRIX, that of the first listed variable, and gives every listed variable the
// cell in its own column. The first variable therefore receives its diagonal cell. Relies on the
// caller having refused an empty list, since variables[1] is read unconditionally.
int matrix_values() {
  VarsCommandState& s = state();
  if (!check_wa_content(1, 1, 0)) return 1;
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  const int first = current_vlist.variables[1];
  const int r = matrix_row_of(first);
  if (r == 0) return not_in(first, "MATRIX");
  s.criterion_description = "MATRIX row/column " + label8(first) + " ";
  for (int k = 1; k <= n; ++k) {
    const int var = current_vlist.variables[static_cast<std::size_t>(k)];
    const int j = matrix_row_of(var);
    if (j == 0) return not_in(var, "MATRIX");
    s.criterion_values[static_cast<std::size_t>(k)] = matrix_area.at(r, j);
  }
  return 0;
}

// Pairs by position: the k-th selected value of the source variable becomes the criterion of the
// k-th listed variable. A list of 3 variables thus needs a source with exactly 3 selected values,
// and the case selection counts towards that.
int values_from_variable() {
  VarsCommandState& s = state();
  int source = 0;
  if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 3, 0, 1, NVAR, "VarFrom=var#", source) != 0) return 1;
  int total = 0;
  int count = 0;
  {
    // The block ends the suppression right after the fetch, before the length check and its
    // message.
    CaseNoteSilence silence;
    if (fetch_selected_values(total, count, source) != 0) return 1;
  }
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  if (count != n) {
    write_message(76, "<vlist> and V= length mismatch");
    return 1;
  }
  s.criterion_description = "values from variable " + label8(source) + " ";
  for (int k = 1; k <= n; ++k)
    s.criterion_values[static_cast<std::size_t>(k)] =
        scratch_vectors.analysis_values[static_cast<std::size_t>(k)];
  return 0;
}

// Gives each variable its coordinate on one dimension of C1. The points are located through the
// row labels of MATRIX, so row j there must stand for point j here; a label that is absent, or
// whose row lies beyond the stored points, stops the command.
int c1_values() {
  VarsCommandState& s = state();
  if (!check_wa_content(2, 1, 0)) return 1;
  // At least 1, so that the default dimension 1 always lies within the permitted range.
  const int dimensions = std::clamp(c1_config.dimensions, 1, MXFAC);
  int d = 1;
  if (get_int_option(letter_slot('D'), OPTION_DEFAULT, 1, 1, 1, dimensions, "C1=dim#", d) != 0) return 1;
  s.criterion_parameter = d;
  s.criterion_description = "dimension #" + std::to_string(d) + " from C1";
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  const int points = std::clamp(c1_config.points, 0, C1_POINTS);
  for (int k = 1; k <= n; ++k) {
    const int var = current_vlist.variables[static_cast<std::size_t>(k)];
    const int j = matrix_row_of(var);
    if (j == 0 || j > points) return not_in(var, "C1    ");
    s.criterion_values[static_cast<std::size_t>(k)] = c1_config.at(j, d);
  }
  return 0;
}

// Uses the value of one case in each variable, read directly from the WA by position and not
// through the selected values. Every listed variable must exist and reach that case: C=30 with one
// variable of 25 cases ends the command with a message.
int case_values() {
  VarsCommandState& s = state();
  int c = 0;
  if (get_int_option(letter_slot('C'), OPTION_REQUIRED, 4, 0, 1, MCAS, "Case=casid", c) != 0) return 1;
  s.criterion_parameter = c;
  s.criterion_description = "case id =" + get_casid(c).str();
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  for (int k = 1; k <= n; ++k) {
    const int var = current_vlist.variables[static_cast<std::size_t>(k)];
    int length = 0;
    if (check_var_exists(length, var, 1) != 0) return 1;
    if (c > length) {
      write_message(16, "Case not found in " + label8(var));
      return 1;
    }
    s.criterion_values[static_cast<std::size_t>(k)] = work_area.x(var, c);
  }
  return 0;
}

// Correlates each listed variable with one fixed variable y, taken from R= or, when only the
// keyword is given, from the session's Y variable. There 0 means that none is defined.
int correlation_values() {
  VarsCommandState& s = state();
  int y = 0;
  if (named_value_given(letter_slot('R')) != 0) {
    if (get_int_option(letter_slot('R'), OPTION_REQUIRED, 3, 0, 1, NVAR, "R=var#", y) != 0) return 1;
  } else {
    y = session_settings.y_variable;
    if (y == 0) {
      write_message(129, "No Y variable defined for R=.");
      return 1;
    }
  }
  s.criterion_parameter = y;
  const bool resistant = keyword_given("RES", 3) == 1;
  s.criterion_description = resistant ? "Resistant correlation" : "(Pearsonian) correlation";
  CaseNoteSilence silence;
  const int n = std::clamp(current_vlist.count, 0, NVAR);
  for (int k = 1; k <= n; ++k) {
    const int var = current_vlist.variables[static_cast<std::size_t>(k)];
    // Element 0 is a placeholder because the variable numbers are counted from 1: y is the first
    // column and var the second.
    const std::array<std::int32_t, 3> pair{0, y, var};
    int total = 0;
    int count = 0;
    if (fetch_selected_matrix(total, count, 2, pair, 0) != 0) return 1;
    // Both routines receive only the number of cases, so they must follow the fetch directly,
    // before anything else refills the scratch data.
    const float r = resistant ? resistant_correlation(count) : pearson_correlation(count);
    if (!std::isfinite(r)) return undefined_value(var);
    s.criterion_values[static_cast<std::size_t>(k)] = r;
  }
  return 0;
}

// Each routine fills criterion_values[1..n] in list order and returns 0, or writes its message and
// returns 1. Code 0 must not reach this point, as the default branch would take it for a
// statistic.
int compute_values(int code) {
  switch (code) {
    case CRIT_MATRIX:
      return matrix_values();
    case CRIT_VALUES_FROM:
      return values_from_variable();
    case CRIT_C1:
      return c1_values();
    case CRIT_CASE:
      return case_values();
    case CRIT_CORRELATION:
      return correlation_values();
    default:
      return statistic_values(code);
  }
}

// IF and SORT on the criterion values; the new list into current_vlist.
int select_and_order() {
  VarsCommandState& s = state();
  // Reverses the default that apply_variable_criteria chose for the criterion: it turns absolute
  // comparison off for correlations and on for means.
  if (keyword_given("OVD", 3) == 1) s.absolute_values = 1 - s.absolute_values;
  const int n = s.value_count;
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // The signed value is saved before the absolute one replaces it. Correlations of -0.9 and 0.3
    // are then tested and sorted as 0.9 and 0.3, yet the first is still listed as -0.9.
    s.shown_values[i] = s.criterion_values[i];
    if (s.absolute_values == 1) s.criterion_values[i] = std::fabs(s.criterion_values[i]);
    s.candidate_list[i] = current_vlist.variables[i];
  }
  if (named_value_given(letter_slot('I')) != 0) {
    const float v = named_value(letter_slot('I'));
    const int relation = named_value_relation();
    float fuzz = 0.0f;
    if (get_real_option(letter_slot('F'), OPTION_DEFAULT, 0, 0.0f, 0.0f, 0.0f, "Fuzz=", fuzz) != 0) return 1;
    int kept = 0;
    for (int k = 1; k <= n; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (!relation_holds(relation, s.criterion_values[i], v, fuzz)) continue;
      // The three arrays are compacted together so that one position keeps describing one
      // variable. The relation sees the absolute value when that is switched on: with values -0.9
      // and 0.3 and the condition above 0.5, the first is kept.
      const auto to = static_cast<std::size_t>(++kept);
      s.criterion_values[to] = s.criterion_values[i];
      s.shown_values[to] = s.shown_values[i];
      s.candidate_list[to] = s.candidate_list[i];
    }
    s.value_count = kept;
  }
  // Leaves before current_vlist is written, so a condition that nothing meets does not change the
  // list.
  if (s.value_count == 0) {
    put_text(SCREEN, ">>> No variables selected");
    return 1;
  }
  const int m = s.value_count;
  if (keyword_given("SOR", 3) == 1) {
    // The session setting gives the direction, and a keyword on the command overrides it. DES is
    // tested last and so wins if both are present.
    int descending = session_settings.switch_words[2].at(4) == 'D' ? 1 : 0;
    if (keyword_given("ASC", 3) == 1) descending = 0;
    if (keyword_given("DES", 3) == 1) descending = 1;
    sort_index(0, m, m, &s.criterion_values[1], descending, &s.order_index[1]);
  } else {
    // Without SORT the identity order lets the loop below serve both cases.
    for (int k = 1; k <= m; ++k) s.order_index[static_cast<std::size_t>(k)] = k;
  }
  for (int k = 1; k <= m; ++k) {
    // order_index holds positions, not variable numbers. Values 0.2, 0.9, 0.5 sorted descending
    // give 2, 3, 1, so the second candidate is listed first. The list is read from candidate_list
    // because current_vlist is being overwritten in this loop.
    const auto from = static_cast<std::size_t>(s.order_index[static_cast<std::size_t>(k)]);
    current_vlist.variables[static_cast<std::size_t>(k)] = s.candidate_list[from];
    s.listed_values[static_cast<std::size_t>(k)] = s.shown_values[from];
  }
  current_vlist.count = m;
  s.new_count = m;
  return 0;
}

}  // namespace

// Computes one statistic from x[1..n]; element 0 of the span is not used. NaN reports a value that
// cannot be formed, and the caller has to test for it. For the percentile,
// vars_command_state.percentile_fraction must have been set beforehand.
float variable_criterion(int code, int v, std::span<float> x, int n) {
  n = std::clamp(n, 0, static_cast<int>(x.size()) - 1);
  constexpr float none = std::numeric_limits<float>::quiet_NaN();
  // Answered ahead of the empty check because it comes from the variable's stored summary and
  // needs neither x nor n.
  if (code == CRIT_CENTER) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float median = 0.0f;
    get_var_summary(v, minimum, maximum, median);
    return median;
  }
  if (n < 1) return none;
  // The kernel routines take a pointer to the first value, so from here on the values are counted
  // from 0.
  float* values = &x[1];
  switch (code) {
    case CRIT_MIDSPREAD:
    case CRIT_UPPER_HINGE:
    case CRIT_LOWER_HINGE: {
      float lower = 0.0f;
      float upper = 0.0f;
      hinges(0, values, n, lower, upper);
      return code == CRIT_MIDSPREAD ? upper - lower : code == CRIT_UPPER_HINGE ? upper : lower;
    }
    case CRIT_MEAN:
    case CRIT_SD: {
      float sd = 0.0f;
      const float mean = mean_and_sd(sd, values, n);
      return code == CRIT_MEAN ? mean : sd;
    }
    case CRIT_RANGE:
    case CRIT_MINIMUM:
    case CRIT_MAXIMUM: {
      float lo = 0.0f;
      float hi = 0.0f;
      vector_min_max(values, n, lo, hi);
      return code == CRIT_RANGE ? std::fabs(hi - lo) : code == CRIT_MINIMUM ? lo : hi;
    }
    case CRIT_UPPER_INNER:
    case CRIT_LOWER_INNER:
    case CRIT_UPPER_OUTER:
    case CRIT_LOWER_OUTER: {
      // The fence constants are positions counted from 1, hence the extra element and the start at
      // &f[1].
      std::array<float, FENCE_VALUES + 1> f{};
      hinges_and_fences(0, values, n, &f[1]);
      const int at = code == CRIT_UPPER_INNER   ? UPPER_INNER_FENCE
                     : code == CRIT_LOWER_INNER ? LOWER_INNER_FENCE
                     : code == CRIT_UPPER_OUTER ? UPPER_OUTER_FENCE
                                                : LOWER_OUTER_FENCE;
      return f[static_cast<std::size_t>(at)];
    }
    case CRIT_SUM: {
      // Summed in double so that rounding does not build up over many cases; only the result is
      // narrowed to float.
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += values[i];
      return static_cast<float>(sum);
    }
    case CRIT_PERCENTILE:
      return quantile(values, n, vars_command_state.percentile_fraction);
    case CRIT_KURTOSIS:
    case CRIT_SKEWNESS: {
      float sd = 0.0f;
      const float mean = mean_and_sd(sd, values, n);
      // Written as a negation so that a NaN spread is caught as well as zero, before the division
      // by sd.
      if (!(sd > 0.0f)) return none;
      double sum = 0.0;
      for (int i = 0; i < n; ++i) {
        const double z = (static_cast<double>(values[i]) - mean) / sd;
        sum += code == CRIT_KURTOSIS ? z * z * z * z : z * z * z;
      }
      // The mean of the third or fourth powers of the standardized values. Subtracting 3 puts the
      // kurtosis of a normal distribution at 0, so a fourth-power mean of 4.2 is returned as 1.2.
      const double m = sum / n;
      return static_cast<float>(code == CRIT_KURTOSIS ? m - 3.0 : m);
    }
    default:
      // The median, which also serves any code that has no case of its own.
      return quantile(values, n, 0.5f);
  }
}

// Runs the steps in a fixed order: choose the criterion, compute the values, then select and sort.
// Without a criterion it checks the keywords and either applies the I= test to the raw values or
// sorts by number. Returns 0 when done and 1 when stopped.
int apply_variable_criteria() {
  VarsCommandState& s = state();
  s.show_criterion = 1;
  s.criterion_parameter = 0;
  int code = 0;
  if (choose_criterion(code) != 0) return 1;
  s.criterion_code = code;
  if (code == 0) {
    // Only reached when no criterion was recognized, so a mistyped criterion word is reported
    // instead of silently causing a sort by variable number.
    if (refuse_unknown_keywords() != 0) return 1;
    if (named_value_given(letter_slot('I')) != 0) return test_values();
    sort_by_number();
    s.show_criterion = 0;
    s.new_count = 0;
    return 0;
  }
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  // Makes the count agree with the limit used inside the value routines, so that value_count below
  // covers exactly the entries they filled.
  current_vlist.count = std::min(current_vlist.count, NVAR);
  if (compute_values(code) != 0) return 1;
  // Criteria whose sign shows direction rather than size are compared by magnitude unless OVD is
  // given. This must be set before select_and_order, which toggles it.
  s.absolute_values = code == CRIT_MATRIX || code == CRIT_C1 || code == CRIT_CORRELATION ? 1 : 0;
  s.value_count = current_vlist.count;
  return select_and_order();
}

}  // namespace kav
