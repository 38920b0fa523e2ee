// DISPLAY: one univariate statistic (with its companion value) per variable of the list or per
// group of one variable, the homogeneity and homotoneity indices CESKA and MORAVEC of a list of
// presence/absence variables, and the case identifications of a variable (CASID). Options trim
// first, sort the list by the statistic (VSA, VSB), copy the values into variables (ASTAT, BSTAT)
// and make the statistic the variables' stored center (STORE).
// Reads current_vlist, option_table, the selected cases and the GVAR; writes $0, $1, $2, $5, $6,
// the stored centers with directory entry 102, the ASTAT and BSTAT variables and, with VSA or
// VSB, the current variable list.
#include "explore/display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 18> HELP_LINES{
    " Display univariate statistics",
    " DISPLAY vlist <stat> [<options>] [STORE_CENTER]",
    " DISPLAY v BYGVAR | GVAR=var# <stat> [<options>]",
    " DISPLAY v CASID",
    " DISPLAY vlist CESKA | MORAVEC [CUTOFF=val]  **)",
    "",
    " <options> [TRIM=%cases] ",
    "           [ASTAT{=var#}] [BSTAT{=var#}][VSA | VSB {DESC|ASC}]",
    "",
    " <stat> | MEAN    | [MEDIAN ] | HINGES | CENTER | IFENCES ",
    "        | OFENCES | RANGE     | SHAPE  | PERCENTILES=p",
    "        | SUM     | MAD       | DURBIN_WATSON   |",
    "        | BIWEIGHT [Cut=val] [EPSI=va]",
    "",
    " *  STOREs center estimates (valid only for center estimates)",
    "",
    "  **) ALLVARS sensitive",
    "",
};

// Channels.
constexpr int OUT = 1;       // window and print output
constexpr int SCREEN = 2;    // window only
constexpr int ORDINARY = 6;  // the ordinary output channel

// Item kinds of item_text.
constexpr int ITEM_VARIABLE_WORD = 1;
constexpr int ITEM_CASE_WORD = 2;
constexpr int ITEM_GVAR = 5;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr int ITEM_LABEL_TIE = 16;
constexpr int ITEM_CASE = 20;

constexpr int NAME_LENGTH = 10;
constexpr float DEFAULT_CUT = 4.0f;
constexpr float DEFAULT_EPSILON = 0.01f;
constexpr float DEFAULT_CUTOFF = 61.0f;
constexpr float MAX_TRIM = 49.9f;
constexpr int MIN_TRIMMED = 3;
constexpr int DEFAULTS_ENTRY = NDIR;  // directory entry 102 names what the centers are

enum Statistic {
  STAT_MEAN,
  STAT_MEDIAN,
  STAT_RANGE,
  STAT_HINGES,
  STAT_CENTER,
  STAT_IFENCES,
  STAT_OFENCES,
  STAT_BIWEIGHT,
  STAT_CASID,
  STAT_SUM,
  STAT_SHAPE,
  STAT_DURBIN_WATSON,
  STAT_MAD,
  STAT_PERCENTILE,
  STAT_CESKA,
  STAT_MORAVEC,
};

struct StatisticRow {
  Statistic statistic;
  std::string_view keyword;  // as keyword_given compares it; empty: chosen otherwise
  std::string_view first;    // the first name
  std::string_view second;   // "#": no second value
  int format;                // REAL number-format code of the values
  bool centers;              // STORE may make it the stored center
};

// In the order the keywords are tried.
constexpr std::array<StatisticRow, 12> KEYWORD_STATISTICS{{
    {STAT_MEAN, "MEA", "Mean", "SD", 1, true},
    {STAT_RANGE, "RA", "minimum", "maximum", 1, false},
    {STAT_HINGES, "HI", "L-hinge", "U-hinge", 1, false},
    {STAT_CENTER, "CE", "Center", "#", 1, false},
    {STAT_IFENCES, "IF", "I-fenc-L", "I-fenc-U", 8, false},
    {STAT_OFENCES, "OF", "O-fen-L", "O-fen-U", 8, false},
    {STAT_BIWEIGHT, "BI", "Biweight", "#", 1, true},
    {STAT_CASID, "CA", "", "#", 1, false},
    {STAT_SUM, "SU", "Sum", "#", 8, false},
    {STAT_SHAPE, "SH", "Skewness", "Kurtosis", 1, false},
    {STAT_DURBIN_WATSON, "DU", "DurbWatson", "#", 1, false},
    {STAT_MAD, "MA", "Median", "MAD", 1, false},
}};
constexpr StatisticRow MEDIAN_ROW{STAT_MEDIAN, "", "Median", "Midspread", 1, true};
constexpr StatisticRow PERCENTILE_ROW{STAT_PERCENTILE, "", "", "#", 1, true};
constexpr StatisticRow CESKA_ROW{STAT_CESKA, "CESK", "Ceska", "#", 8, false};
constexpr StatisticRow MORAVEC_ROW{STAT_MORAVEC, "MORA", "Moravec", "corrected", 8, false};

// The statistic of the command and how it is taken.
struct Choice {
  StatisticRow row = MEDIAN_ROW;
  std::string first;   // first name (the percentile's is built)
  std::string second;  // empty: no second value
  float probability = 0.5f;
  float cut = DEFAULT_CUT;
  float epsilon = DEFAULT_EPSILON;
  bool groups = false;           // by group of one variable
  bool numbered_groups = false;  // GVAR=var#: groups labelled "Group " and the number
  bool store = false;            // STORE: the first values become the centers
  float trim = 0.0f;             // fraction trimmed at each end
  bool trimmed = false;          // TRIM= given
  int trim_percent = 0;
};

// One item's results.
struct Item {
  float first = 0.0f;
  float second = 0.0f;
  int count = 0;  // values after trimming
  int variable = 0;
};

std::string name_field(std::string_view name) {
  return fixed(name, NAME_LENGTH);
}

// ---- Choosing ---------------------------------------------------------------------------------------

int choose_statistic(Choice& choice) {
  const bool moravec = keyword_given("MORA", 4) == 1;
  const bool ceska = keyword_given("CESK", 4) == 1;
  bool chosen = false;
  if (moravec || ceska) {
    choice.row = moravec ? MORAVEC_ROW : CESKA_ROW;
    chosen = true;
  }
  for (const StatisticRow& row : KEYWORD_STATISTICS) {
    if (chosen) break;
    if (keyword_given(row.keyword, static_cast<int>(row.keyword.size())) == 1) {
      choice.row = row;
      chosen = true;
    }
  }
  const int p_slot = letter_slot('P');
  if (!chosen && named_value_given(p_slot) != 0) {
    int p = 0;
    if (check_int_range(p, named_value(p_slot), 1, 100, "P") != 0) return 1;
    choice.row = PERCENTILE_ROW;
    choice.probability = std::fabs(named_value(p_slot)) / 100.0f;
    std::string number = std::to_string(p);
    choice.first = std::string(3 - std::min<std::size_t>(number.size(), 3), ' ') + number + "-tile";
  }
  if (choice.row.statistic != STAT_PERCENTILE) choice.first = std::string(choice.row.first);
  choice.second = choice.row.second == "#" ? std::string() : std::string(choice.row.second);
  if (choice.row.statistic == STAT_CENTER) {
    const std::string label(work_area.labels[DEFAULTS_ENTRY].trimmed());
    const std::string descriptor(work_area.descriptors[DEFAULTS_ENTRY].trimmed());
    if (put_text(OUT, "Centers are " + label + " " + descriptor) != 0) return 1;
  }
  if (choice.row.statistic == STAT_BIWEIGHT) {
    if (named_value_given(letter_slot('C')) != 0) choice.cut = named_value(letter_slot('C'));
    if (named_value_given(letter_slot('E')) != 0) choice.epsilon = named_value(letter_slot('E'));
    if (put_text(-OUT, "Compute Tukey's biweight: ") != 0 || put_real(-OUT, 8, choice.cut, 1, " Cut=") != 0 ||
        put_real(-OUT, 8, choice.epsilon, 1, ", epsilon= ") != 0 || put_text(OUT, ")") != 0)
      return 1;
  }
  return 0;
}

// ---- Forms that end at once -----------------------------------------------------------------------

// CASID: the identifications of the selected cases of the first variable.
int list_casids() {
  const int v = current_vlist.count >= 1 ? current_vlist.variables[1] : 0;
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  if (item_text(-OUT, ITEM_LABEL_NUMBER, v) != 0 || put_text(-OUT, "contains the following") != 0 ||
      item_text(OUT, ITEM_CASE_WORD, 1) != 0)
    return 1;
  for (int i = 1; i <= n; ++i) {
    if (item_text(-OUT, ITEM_CASE, case_selection.selected_cases[static_cast<std::size_t>(i)]) != 0) return 1;
  }
  return end_pending_line(OUT);
}

// CESKA and MORAVEC over the variables of the list: presence is a value above 0.
int presence_indices(const Choice& choice) {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 9) != 0) return 1;
  const int v = std::clamp(current_vlist.count, 0, NVAR);
  if (show_item_line("", v, ITEM_VARIABLE_WORD, "") != 0) return 1;
  if (v < 2) {
    write_message(83, "Not enough variables.");
    return 1;
  }
  float cutoff = DEFAULT_CUTOFF;
  if (choice.row.statistic == STAT_MORAVEC &&
      get_real_option(letter_slot('C'), OPTION_DEFAULT, 1, DEFAULT_CUTOFF, 1.0f, 100.0f, "Cutoff=", cutoff) !=
          0)
    return 1;
  std::vector<int> present(static_cast<std::size_t>(v) + 1, 0);
  std::vector<int> per_case(static_cast<std::size_t>(n) + 1, 0);
  for (int j = 1; j <= v; ++j) {
    const int var = current_vlist.variables[static_cast<std::size_t>(j)];
    for (int i = 1; i <= n; ++i) {
      if (work_area.x(var, case_selection.selected_cases[static_cast<std::size_t>(i)]) > 0.0f) {
        ++present[static_cast<std::size_t>(j)];
        ++per_case[static_cast<std::size_t>(i)];
      }
    }
  }
  double first = 0.0;
  double second = 0.0;
  if (choice.row.statistic == STAT_CESKA) {
    double s0 = 0.0;
    double s1 = 0.0;
    for (int j = 1; j <= v; ++j) {
      const double nj = present[static_cast<std::size_t>(j)];
      s0 += nj;
      s1 += nj * (nj - 1.0);
    }
    first = s0 == 0.0 || n < 2 ? 0.0 : s1 / ((n - 1.0) * s0);
    second = s0;
  } else {
    double m = 0.0;
    for (int j = 1; j <= v; ++j) {
      const double constancy = 100.0 * present[static_cast<std::size_t>(j)] / n;
      if (constancy > cutoff) m += constancy;
    }
    double sum = 0.0;
    int most = 0;
    int least = v;
    for (int i = 1; i <= n; ++i) {
      const int r = per_case[static_cast<std::size_t>(i)];
      sum += r;
      most = std::max(most, r);
      least = std::min(least, r);
    }
    const double mean = sum / n;
    if (mean != 0.0) {
      first = m / mean;
      second = first / (1.0 + 0.5 * (most - least) / mean);
    }
  }
  if (put_text(-OUT, name_field(choice.first) + " ") != 0 ||
      put_real(choice.second.empty() ? OUT : -OUT, 8, static_cast<float>(first), 0, "") != 0)
    return 1;
  if (!choice.second.empty() && (put_text(-OUT, "," + name_field(choice.second) + " ") != 0 ||
                                 put_real(OUT, 8, static_cast<float>(second), 0, "") != 0))
    return 1;
  work_area.result_reals[1] = static_cast<float>(first);
  work_area.result_reals[2] = static_cast<float>(second);
  work_area.result_ints[1] = v;
  return 0;
}

// ---- Items -------------------------------------------------------------------------------------------

// ">>> Statistic not computed. Data value=" and the value end the item's line.
int not_computed(float value) {
  return put_real(OUT, 1, value, 1, ">>> Statistic not computed. Data value=");
}

// The statistic of x(1..n) (sorted: ascending already) into item; computed := false when the
// line was ended by the not-computed note instead.
void compute(const Choice& choice, float* x, int n, bool sorted, int v, Item& item, bool& computed) {
  computed = true;
  const Statistic stat = choice.row.statistic;
  const bool ordered = stat == STAT_MEDIAN || stat == STAT_HINGES || stat == STAT_IFENCES ||
                       stat == STAT_OFENCES || stat == STAT_PERCENTILE || stat == STAT_MAD;
  if (ordered && !sorted) {
    // The order statistics of a long list: one O(n log n) sort instead of the Shell sorts.
    sort_values(x, n);
    sorted = true;
  }
  const int s = sorted ? 1 : 0;
  std::array<float, FENCE_VALUES> f{};
  switch (choice.row.statistic) {
    case STAT_MEAN:
      item.first = mean_and_sd(item.second, x, n);
      break;
    case STAT_MEDIAN: {
      item.first = sorted ? quantile_sorted(x, n, 0.5f) : quantile(x, n, 0.5f);
      float lower = 0.0f;
      float upper = 0.0f;
      hinges(1, x, n, lower, upper);
      item.second = upper - lower;
      break;
    }
    case STAT_RANGE:
      vector_min_max(x, n, item.first, item.second);
      // The range shown runs from the least to the greatest value as fields show them: of the
      // zeros, -0 is the minimum and +0 the maximum.
      for (int i = 0; i < n; ++i) {
        if (x[i] != 0.0f) continue;
        if (item.first == 0.0f && std::signbit(x[i])) item.first = x[i];
        if (item.second == 0.0f && !std::signbit(x[i])) item.second = x[i];
      }
      break;
    case STAT_HINGES:
      hinges(s, x, n, item.first, item.second);
      break;
    case STAT_CENTER: {
      float minimum = 0.0f;
      float maximum = 0.0f;
      get_var_summary(v, minimum, maximum, item.first);
      break;
    }
    case STAT_IFENCES:
    case STAT_OFENCES: {
      hinges_and_fences(s, x, n, f.data());
      const bool inner = choice.row.statistic == STAT_IFENCES;
      item.first = f[static_cast<std::size_t>((inner ? LOWER_INNER_FENCE : LOWER_OUTER_FENCE) - 1)];
      item.second = f[static_cast<std::size_t>((inner ? UPPER_INNER_FENCE : UPPER_OUTER_FENCE) - 1)];
      break;
    }
    case STAT_BIWEIGHT:
      biweight_location(x, item.first, n, choice.cut, choice.epsilon, &scratch_vectors.work2[1]);
      break;
    case STAT_PERCENTILE:
      item.first = sorted ? quantile_sorted(x, n, choice.probability) : quantile(x, n, choice.probability);
      break;
    case STAT_SUM:
      item.first = narrowed_real(compensated_sum(x, n));
      break;
    case STAT_SHAPE: {
      float sd = 0.0f;
      const double mean = mean_and_sd(sd, x, n);
      if (sd == 0.0f) {
        item.first = x[0];
        computed = false;
        break;
      }
      double cubes = 0.0;
      double fourths = 0.0;
      for (int k = 0; k < n; ++k) {
        const double z = (x[k] - mean) / sd;
        cubes += z * z * z;
        fourths += z * z * z * z;
      }
      // A moment below the smallest normal float is shown as 0 (its rounding is no fault of the data).
      const auto moment = [](double m) { return static_cast<float>(std::fabs(m) < 1e-30 ? 0.0 : m); };
      item.first = moment(cubes / n);
      item.second = moment(fourths / n - 3.0);
      break;
    }
    case STAT_DURBIN_WATSON: {
      double differences = 0.0;
      double squares = 0.0;
      for (int k = 0; k < n; ++k) {
        squares += static_cast<double>(x[k]) * x[k];
        if (k > 0)
          differences += (static_cast<double>(x[k]) - x[k - 1]) * (static_cast<double>(x[k]) - x[k - 1]);
      }
      if (squares == 0.0) {
        item.first = 0.0f;
        computed = false;
        break;
      }
      item.first = static_cast<float>(differences / squares);
      break;
    }
    case STAT_MAD: {
      item.first = sorted ? quantile_sorted(x, n, 0.5f) : quantile(x, n, 0.5f);
      for (int k = 0; k < n; ++k) x[k] = std::fabs(x[k] - item.first);
      item.second = quantile(x, n, 0.5f);
      break;
    }
    default:
      break;
  }
}

// The line head of an item: the variable, or the group's label and size.
int item_head(const Choice& choice, int v, int group, int size) {
  if (!choice.groups) return item_text(-OUT, -ITEM_LABEL_NUMBER, v) != 0 || put_text(-OUT, ": ") != 0 ? 1 : 0;
  if (put_text(-OUT, group_label(group, choice.numbered_groups ? 1 : 0).shown()) != 0) return 1;
  return put_int(-OUT, 1, size, 1, " (N=") != 0 || put_text(-OUT, ") ") != 0 ? 1 : 0;
}

// One item of variable v (group mode: of group g): trimming, the statistic and its line.
// x(1..n) holds its values.
int run_item(const Choice& choice, float* x, int n, int v, int g, Item& item) {
  item.variable = v;
  item.count = n;
  if (!all_finite(x, n)) return refuse_non_finite(v);
  if (choice.groups && n == 1) {
    item.first = x[0];
    item.second = 0.0f;
    return item_head(choice, v, g, n) != 0 || not_computed(x[0]) != 0 ? 1 : 0;
  }
  bool sorted = false;
  if (choice.trimmed) {
    shell_sort_real(x, n);
    sorted = true;
    const int k = truncate_to_int(n * static_cast<double>(choice.trim));
    x += k;
    n -= 2 * k;
    item.count = n;
    if (n < MIN_TRIMMED) {
      write_message(83, "Less than 3 cases after trimming");
      return 1;
    }
  }
  if (item_head(choice, v, g, item.count) != 0) return 1;
  bool computed = true;
  compute(choice, x, n, sorted, v, item, computed);
  if (!computed) return not_computed(item.first);
  const int code = choice.row.format;
  if (put_text(-OUT, name_field(choice.first) + " ") != 0 || put_real(-OUT, code, item.first, 0, "") != 0)
    return 1;
  if (!choice.second.empty() && (put_text(-OUT, " " + name_field(choice.second) + " ") != 0 ||
                                 put_real(-OUT, code, item.second, 0, "") != 0))
    return 1;
  if (choice.trimmed && (put_int(-OUT, 3, choice.trim_percent, 1, " (Trimmed by ") != 0 ||
                         put_int(-OUT, 1, n, 1, "%, N=") != 0 || put_text(-OUT, ")") != 0))
    return 1;
  return emit_line(OUT);
}

// GVAR=var#: the integer parts of the group variable's values in the selected cases.
int group_variable_numbers(std::vector<std::int32_t>& groups) {
  int g = 0;
  if (check_var_range(g, named_value(letter_slot('G')), "GVAR=groupvar#") != 0) return 1;
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, g) != 0) return 1;
  groups.clear();
  for (int i = 1; i <= n; ++i)
    groups.push_back(truncate_to_int(scratch_vectors.analysis_values[static_cast<std::size_t>(i)]));
  if (put_text(-OUT, "Groups are:") != 0 || item_text(OUT, ITEM_LABEL_TIE, g) != 0) return 1;
  return 0;
}

// Group mode: the group number of every fetched value of the first variable (with BYGVAR from
// the GVAR; with GVAR=var# already in groups); the first variable's values into values.
int group_values(const Choice& choice, std::vector<float>& values, std::vector<std::int32_t>& groups) {
  if (current_vlist.count > 1 && put_text(SCREEN, ">>> BYGVAR only first variable taken.") != 0) return 1;
  if (!choice.numbered_groups) {
    groups.clear();
    const int length = std::clamp(work_area.gvar_length, 0, MCAS);
    for (int i = 1; i <= length; ++i) {
      const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
      groups.push_back(c >= 1 && c <= MCAS ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0);
    }
  }
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, current_vlist.variables[1]) != 0) return 1;
  if (static_cast<std::size_t>(n) != groups.size()) {
    write_message(76, "Groupvar/variable length mismatch");
    return 1;
  }
  values.assign(scratch_vectors.analysis_values.begin() + 1, scratch_vectors.analysis_values.begin() + 1 + n);
  return 0;
}

// The items of variable or group mode; items(1..m).
int run_items(const Choice& choice, std::vector<std::int32_t>& groups, std::vector<Item>& items) {
  items.clear();
  if (!choice.groups) {
    for (int k = 1; k <= std::clamp(current_vlist.count, 0, NVAR); ++k) {
      const int v = current_vlist.variables[static_cast<std::size_t>(k)];
      int total = 0;
      int n = 0;
      if (fetch_selected_values(total, n, v) != 0) return 1;
      Item item;
      if (run_item(choice, &scratch_vectors.analysis_values[1], n, v, 0, item) != 0) return 1;
      items.push_back(item);
    }
    return 0;
  }
  std::vector<float> values;
  if (group_values(choice, values, groups) != 0) return 1;
  std::vector<std::int32_t> distinct;
  for (std::int32_t g : groups) {
    if (std::find(distinct.begin(), distinct.end(), g) == distinct.end()) distinct.push_back(g);
  }
  std::vector<std::int32_t> members(groups.size() + 1);
  std::vector<float> x(groups.size() + 1);
  for (std::int32_t g : distinct) {
    int count = 0;
    count_group_members(count, g, &members[1], groups.data(), static_cast<int>(groups.size()));
    for (int k = 1; k <= count; ++k)
      x[static_cast<std::size_t>(k)] =
          values[static_cast<std::size_t>(members[static_cast<std::size_t>(k)] - 1)];
    Item item;
    if (run_item(choice, &x[1], count, current_vlist.variables[1], g, item) != 0) return 1;
    items.push_back(item);
  }
  return 0;
}

// ---- After the items ---------------------------------------------------------------------------------

int sort_list(const Choice& choice, const std::vector<Item>& items) {
  const bool vsa = keyword_given("VSA", 3) == 1;
  const bool vsb = keyword_given("VSB", 3) == 1;
  if (!vsa && !vsb) return 0;
  if (choice.groups) return put_text(SCREEN, ">>> VSA/VSB ignored with BYGVAR.");
  int descending = session_settings.switch_words[2].at(4) == 'D' ? 1 : 0;
  if (keyword_given("ASC", 3) == 1) descending = 0;
  if (keyword_given("DES", 3) == 1) descending = 1;
  const bool by_second = !vsa;
  if (by_second && choice.second.empty()) {
    write_message(5, "No second statistic for this <stat>.");
    return 0;
  }
  const int m = static_cast<int>(items.size());
  std::vector<float> keys(static_cast<std::size_t>(m) + 1);
  for (int i = 1; i <= m; ++i)
    keys[static_cast<std::size_t>(i)] = by_second ? items[static_cast<std::size_t>(i - 1)].second
                                                  : items[static_cast<std::size_t>(i - 1)].first;
  std::vector<std::int32_t> order(static_cast<std::size_t>(m) + 1);
  sort_index(0, m, m, &keys[1], descending, &order[1]);
  for (int i = 1; i <= m; ++i)
    current_vlist.variables[static_cast<std::size_t>(i)] =
        items[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)].variable;
  const std::string name = by_second ? choice.second : choice.first;
  return put_text(ORDINARY, std::string(by_second ? "vlist sorted on " : "vlist var# sorted on ") +
                                std::string(trimmed(fixed(name, LABEL_LENGTH))));
}

// ASTAT or BSTAT: the first or second values of the items as a result variable, into results.
// wanted := whether it was asked for and can be stored.
void copy_values(const Choice& choice, const std::vector<Item>& items, bool second,
                 std::vector<ResultVariable>& results, bool& wanted) {
  wanted = false;
  const char letter = second ? 'B' : 'A';
  if (keyword_given(second ? "BST" : "AST", 3) != 1 && named_value_given(letter_slot(letter)) == 0) return;
  if (second && choice.second.empty()) {
    write_message(5, "BSTAT: No second statistics with this <stat>");
    return;
  }
  const int m = static_cast<int>(items.size());
  std::vector<float> values(static_cast<std::size_t>(m) + 1);
  for (int i = 1; i <= m; ++i) {
    const Item& item = items[static_cast<std::size_t>(i - 1)];
    values[static_cast<std::size_t>(i)] = second ? item.second : item.first;
  }
  int v = named_value_given(letter_slot(letter)) != 0 ? truncate_to_int(named_value(letter_slot(letter))) : 0;
  const std::string descriptor =
      fixed("for groups:" + std::string(work_area.gvar_description.view()), DESCRIPTOR_LENGTH);
  const std::string label = fixed(second ? choice.second : choice.first, LABEL_LENGTH);
  results.push_back(result_variable(v, values, m, descriptor, label, 1, 0, 1));
  wanted = true;
}

// STORE: the first values become the stored centers and entry 102 names the statistic.
int store_centers(const Choice& choice, const std::vector<Item>& items) {
  for (const Item& item : items) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float center = 0.0f;
    get_var_summary(item.variable, minimum, maximum, center);
    set_var_summary(item.variable, minimum, maximum, item.first);
  }
  if (put_text(OUT, "CENTER set to " + std::string(trimmed(choice.first))) != 0) return 1;
  set_var_label_descriptor(DEFAULTS_ENTRY, fixed(choice.first, LABEL_LENGTH),
                           std::string(trimmed(choice.first)) + " (set by DISP)");
  return 0;
}

int display() {
  Choice choice;
  if (choose_statistic(choice) != 0) return 1;
  if (choice.row.statistic == STAT_CASID) return list_casids();
  const Statistic stat = choice.row.statistic;
  choice.numbered_groups = named_value_given(letter_slot('G')) != 0;
  choice.groups = keyword_given("BYG", 3) == 1 || choice.numbered_groups;
  std::vector<std::int32_t> groups;
  if (choice.groups) {
    if (choice.numbered_groups) {
      if (group_variable_numbers(groups) != 0) return 1;
    } else {
      if (!check_gvar_stored()) return 1;
      if (item_text(OUT, ITEM_GVAR, 0) != 0) return 1;
    }
    if (stat == STAT_CENTER || stat == STAT_CESKA || stat == STAT_MORAVEC) {
      write_message(5, "Statistic not available with BYGVAR.");
      return 1;
    }
  }
  if (keyword_given("STO", 3) == 1) {
    if (choice.groups) {
      if (put_text(SCREEN, ">>> STORE ignored with BYGVAR.") != 0) return 1;
    } else if (choice.row.centers) {
      choice.store = true;
    } else if (put_text(SCREEN, ">>> STORE ignored for this statistic") != 0) {
      return 1;
    }
  }
  if (stat == STAT_CESKA || stat == STAT_MORAVEC) return presence_indices(choice);
  const int t_slot = letter_slot('T');
  if (named_value_given(t_slot) != 0) {
    float t = 0.0f;
    if (get_real_option(t_slot, OPTION_DEFAULT, 1, 0.0f, 0.0f, MAX_TRIM, "trim=%cases", t) != 0) return 1;
    choice.trimmed = true;
    choice.trim = t * 0.01f;
    choice.trim_percent = truncate_to_int(t);
  }
  std::vector<Item> items;
  if (run_items(choice, groups, items) != 0) return 1;
  if (items.empty()) return 0;
  const Item& last = items.back();
  work_area.result_reals[1] = last.first;
  if (!choice.second.empty()) work_area.result_reals[2] = last.second;
  work_area.result_ints[3] = last.count;
  if (sort_list(choice, items) != 0) return 1;
  // ASTAT and BSTAT are stored both or neither.
  std::vector<ResultVariable> results;
  bool first = false;
  bool second = false;
  copy_values(choice, items, false, results, first);
  copy_values(choice, items, true, results, second);
  if (!results.empty() && store_results(results) != 0) return 1;
  work_area.result_ints[1] = first ? results.front().v : 0;
  work_area.result_ints[2] = second ? results.back().v : 0;
  return choice.store ? store_centers(choice, items) : 0;
}

}  // namespace

void count_group_members(int& count, int group, std::int32_t* positions, const std::int32_t* groups, int n) {
  count = 0;
  for (int k = 1; k <= n; ++k) {
    if (groups[k - 1] == group) positions[count++] = k;
  }
}

int cmd_display() {
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  return display();
}

}  // namespace kav
